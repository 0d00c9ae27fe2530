/*
 * Runs the stock list page: a read-only grid over the stock data set, its context menu and paste
 * action, and the search that fills it. Ara disables the search box and sends two calls at once,
 * the whole answer and its first page; a first page arriving while the whole answer is awaited is
 * shown at once, and the whole answer then replaces it, keeping the user's row if they have
 * clicked or typed in the grid. KolonYerlesimi switches between the wide layout, with separate
 * price columns, and the narrow one, with one painted price column and taller rows. Adding to the
 * basket opens the quantity dialog, as a line change when the stock is already in the basket.
 */
#include "stoklistesi.h"

#include "basketactions.h"
#include "stokayarinti.h"

#include "client/app/busyindicator.h"
#include "client/app/helpers.h"
#include "client/app/messages.h"
#include "client/app/pictures.h"
#include "client/app/tabbadge.h"
#include "client/app/texts.h"
#include "client/widgets/columnlayout.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/style.h"
#include "wire/decimal.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString kFiyatBilgisi = u"Fiyat Bilgisi"_s;
// Row heights in pixels for the wide and narrow layouts; the narrow one is taller because its
// price column holds several wrapped lines.
constexpr int kGenisSatir = 60;
constexpr int kDarSatir = 100;

// the wide layout's price columns, "Fiyat Bilgisi" the narrow one's
const QStringList &genisFiyatKolonlari()
{
    static const QStringList keys = {u"KDVDAHIL"_s, u"NETFIYAT"_s, u"KAMPFIYAT"_s, u"LISTEFIYAT1"_s};
    return keys;
}

QList<widgets::GridColumn> stokKolonlari()
{
    using widgets::GridColumn;
    auto text = [](const QString &field, const QString &caption, int weight, bool shown) {
        GridColumn c(field);
        if (!caption.isEmpty())
            c.caption(caption);
        return c.weight(weight).shown(shown).wrapped().align(Qt::AlignLeft | Qt::AlignVCenter);
    };
    auto number = [](const QString &field, const QString &caption, int weight, bool shown) {
        return GridColumn(field).caption(caption).weight(weight).shown(shown).number();
    };
    // The Y and K columns show the tick picture for the value 1.
    const QHash<int, QPixmap> tick = {{1, pictures::mark(1)}};
    QList<GridColumn> c;
    c << GridColumn(u"DURUM"_s).caption(u"Durum"_s).weight(1).statusImages(pictures::statusPictures())
             .align(Qt::AlignCenter)
      << text(u"OEM1"_s, u"Oem1"_s, 2, false) << text(u"OEM2"_s, u"Oem2"_s, 2, false)
      << text(u"OEM3"_s, u"Oem3"_s, 2, false) << text(u"BARKOD"_s, u"Barkod"_s, 2, true)
      << text(u"ADI"_s, u"Açıklama"_s, 3, true) << text(u"OEM4"_s, u"Oem4"_s, 2, false)
      << text(u"STOK_STOKNO"_s, {}, 1, false).fixed() << text(u"FINISHKOD"_s, u"Finish Kod"_s, 2, false)
      << text(u"URETICIKODU"_s, u"Üretici Kod"_s, 2, false)
      << GridColumn(u"RESIM"_s).caption(u"Resim"_s).weight(1).image({{1, pictures::camera()}})
      << text(u"BARKOD_BARKODNO"_s, {}, 1, false).fixed() << text(u"DIGERADI"_s, u"Diğer Adı"_s, 3, false)
      << text(u"DPKOD"_s, {}, 2, false).fixed() << text(u"OEMNO"_s, u"Oem No"_s, 2, false)
      << text(u"BIRIM"_s, u"Birim"_s, 1, false) << text(u"MARKA"_s, u"Marka"_s, 2, true)
      << text(u"MODEL"_s, u"Model"_s, 2, true) << text(u"ANAGRUP"_s, u"Ana Grup"_s, 2, false)
      << text(u"OZELKOD"_s, u"Özel Kod"_s, 2, true) << text(u"KALAN"_s, {}, 1, false).fixed()
      << text(u"PKOD"_s, {}, 1, false).fixed() << text(u"KDV"_s, {}, 1, false)
      << text(u"ALINANSIPARIS"_s, {}, 1, false).fixed() << text(u"VERILENSIPARIS"_s, {}, 1, false).fixed()
      << number(u"LISTEFIYAT1"_s, u"Liste Fiyatı"_s, 2, true)
      << number(u"KAMPFIYAT"_s, u"Kampanyalı Fiyat"_s, 2, true)
      << number(u"FIYAT"_s, u"Liste Fiyatı"_s, 2, false)
      << GridColumn(u"Y"_s).caption(u"Yeni"_s).weight(1).image(tick)
      << GridColumn(u"K"_s).caption(u"Kampanyalı"_s).weight(1).image(tick)
      << GridColumn(u"INDIRIMYAZI"_s).caption(u"İndirim Oran"_s).weight(2).align(Qt::AlignCenter)
      << number(u"NETFIYAT"_s, u"Net Fiyatı"_s, 2, true)
      << number(u"KDVDAHIL"_s, u"KDV Dahil Fiyat"_s, 3, true)
      << GridColumn()
             .caption(kFiyatBilgisi)
             .weight(2)
             .shown(false)
             .custom(
                 [](const widgets::CellPaintContext &ctx) {
                     // Paints the cell background itself, then the FiyatBilgisi lines inside a
                     // 10-pixel margin on each side, right-aligned; CRLF becomes LF and the
                     // trailing line break is trimmed so the block centres vertically.
                     ctx.painter->fillRect(ctx.option->rect, ctx.background);
                     const QRect r = ctx.option->rect.adjusted(10, 0, -10, 0);
                     QString lines = FiyatBilgisi(*ctx.dataSet, ctx.record);
                     lines.replace(u"\r\n"_s, u"\n"_s);
                     ctx.painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap,
                                           lines.trimmed());
                 },
                 [](const widgets::DataSet &ds, int record) { return FiyatBilgisi(ds, record); });
    return c;
}

} // namespace

// Maps a single typed Turkish letter to a plain Latin one, e.g. "ş" to "s" and "İ" to "I"; dotless
// "ı" also becomes capital "I". Text of any other length, and characters outside the table, come
// back unchanged.
QString AramaHarfi(const QString &typed)
{
    static const QHash<QChar, QChar> table = {
        {u'ğ', u'g'}, {u'ü', u'u'}, {u'ş', u's'}, {u'ö', u'o'}, {u'ç', u'c'}, {u'Ğ', u'G'},
        {u'Ü', u'U'}, {u'Ş', u'S'}, {u'İ', u'I'}, {u'Ö', u'O'}, {u'Ç', u'C'}, {u'ı', u'I'},
    };
    if (typed.size() != 1)
        return typed;
    const auto it = table.constFind(typed.at(0));
    return it == table.constEnd() ? typed : QString(*it);
}

QString FiyatBilgisi(const widgets::DataSet &stok, int record)
{
    auto value = [&](QStringView field) { return stok.value(record, field).toDouble(); };
    auto money = [&](double v) { return wire::formatFloat(v, kParaBicimi, stok.locale()); };
    QString out = u"Liste Fiyatı: "_s + money(value(u"LISTEFIYAT1")) + u"\r\n"_s;
    const double kampanya = value(u"KAMPFIYAT");
    if (kampanya > 0)
        out += u"Kampanyalı Fiyat: "_s + money(kampanya) + u"\r\n"_s;
    out += u"NetFiyat: "_s + money(value(u"NETFIYAT")) + u"\r\n"_s;
    out += u"KDV li Fiyat: "_s + money(value(u"KDVDAHIL")) + u"\r\n"_s;
    return out;
}

StockListPage::StockListPage(PageHost &host, BasketActions &basket)
    : QObject(&host)
    , m_host(host)
    , m_basket(basket)
{
    QWidget *page = host.pageWidget(PageHost::StockList);
    m_grid = new widgets::DataGrid(page);
    m_grid->setObjectName(u"cxGrid1"_s);
    m_grid->setReadOnly(true);
    m_grid->setIncrementalSearch(true);
    m_grid->setFilterButtons(true);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setRowIndicator(5, style::kRowIndicator);
    m_grid->setHeaderHeight(40);
    m_grid->setColumnCustomisation(true);
    m_grid->setGridFont(style::arial(13));
    m_grid->setRowColours(style::kGridEvenRow, Qt::white);
    m_grid->setHeaderStyle(style::kGridHeaderNavy, Qt::white, style::arial(13, true));
    m_grid->setSelectionColours(style::kGridSelection, Qt::black);
    m_grid->setDataSet(&m_stok, stokKolonlari());
    m_grid->setSummaries({widgets::GridSummary::count(u"OEM1"_s)});
    m_grid->setFooterVisible(true);
    m_grid->setRowHeight(kGenisSatir);
    page->layout()->addWidget(m_grid);

    // The menu items act on the focused record; the order and movement items do nothing while no
    // stock is focused or no handler is set.
    m_popstok = new QMenu(m_grid);
    m_popstok->setObjectName(u"popstok"_s);
    QAction *ekle = m_popstok->addAction(u"Sepete Ekle"_s);
    ekle->setObjectName(u"S2"_s);
    m_popstok->addSeparator();
    // the open balances are the "Bakiyeler" page's; the item takes the user there
    QAction *bakiyeler = m_popstok->addAction(u"Sipariş Bakiyeleriniz"_s);
    bakiyeler->setObjectName(u"SiparisBakiyeleriniz"_s);
    m_popstok->addSeparator();
    QAction *siparisler = m_popstok->addAction(u"Siparişleri Göster"_s);
    siparisler->setObjectName(u"S3"_s);
    m_popstok->addSeparator();
    QAction *hareketler = m_popstok->addAction(u"Stok Hareketleri"_s);
    hareketler->setObjectName(u"StokHareketleri1"_s);
    connect(ekle, &QAction::triggered, this, &StockListPage::SepeteEkle);
    connect(bakiyeler, &QAction::triggered, this, [this] { m_host.showPage(PageHost::Balances); });
    connect(siparisler, &QAction::triggered, this, [this] {
        const int stokno = focusedStokNo();
        if (stokno >= 0 && m_openOrdersOfStock)
            m_openOrdersOfStock(stokno);
    });
    connect(hareketler, &QAction::triggered, this, [this] {
        const int stokno = focusedStokNo();
        if (stokno >= 0 && m_openStockMovements)
            m_openStockMovements(stokno);
    });
    m_grid->setContextMenu(m_popstok);
    // a list pasted on the grid is a quick order; a paste into the search
    // box stays the box's own
    auto *paste = new QAction(m_grid);
    paste->setObjectName(u"hizliSiparisYapistir"_s);
    paste->setShortcut(QKeySequence::Paste);
    // WidgetWithChildrenShortcut makes the paste shortcut fire while the grid or one of its
    // children has the focus; the clipboard text goes out through the host's quickOrderRequested
    // signal.
    paste->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_grid->addAction(paste);
    connect(paste, &QAction::triggered, this,
            [this] { emit m_host.quickOrderRequested(QGuiApplication::clipboard()->text()); });
    connect(m_grid, &widgets::DataGrid::recordDoubleClicked, this, [this] { SepeteEkle(); });
    // Resizes during a search, while the search box is disabled, skip the relayout; showAnswer
    // lays out the columns when the search ends.
    connect(m_grid, &widgets::DataGrid::resized, this, [this] {
        if (m_host.searchBox()->isEnabled())
            KolonYerlesimi();
    });

    connect(&host, &PageHost::searchRequested, this, &StockListPage::Ara);
    connect(&host, &PageHost::userTypeKnown, this, &StockListPage::applyUserType);
    connect(&host, &PageHost::customerChanged, this, [this] {
        m_host.showPage(PageHost::StockList);
        clear(u"0=Stok Listesi"_s);
    });
    connect(&host, &PageHost::stockListCleared, this, [this] {
        if (m_stok.isActive())
            clear(u"Stok Listesi"_s);
        m_grid->clearFilters();
    });
    host.searchBox()->installEventFilter(this);
    // a click or key in the grid while the first rows are shown
    m_grid->view()->installEventFilter(this);
    m_grid->view()->viewport()->installEventFilter(this);
    applyUserType(host.session().sbilgi().MusteriTipi());
}

void StockListPage::clear(const QString &caption)
{
    if (m_stok.isActive())
        m_stok.close();
    m_host.setCaption(PageHost::StockList, caption);
}

bool StockListPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only a mouse press or key in the grid while the first rows are up counts; the flag tells
    // showAnswer to keep the user's row.
    if (m_firstRowsShown && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        && (watched == m_grid->view() || watched == m_grid->view()->viewport()))
        m_userInFirstRows = true;
    // A key whose text AramaHarfi changes is replaced by a new key event with key code 0 and the
    // mapped text, e.g. typing "ç" inserts "c"; m_retyping keeps the resent event, which passes
    // this filter again, from being mapped twice, and the original key is consumed.
    if (watched == m_host.searchBox() && event->type() == QEvent::KeyPress && !m_retyping) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString replaced = AramaHarfi(key->text());
        if (replaced != key->text()) {
            // typed letters only: a paste arrives as no key of its own
            QKeyEvent again(QEvent::KeyPress, 0, key->modifiers(), replaced);
            m_retyping = true;
            QApplication::sendEvent(watched, &again);
            m_retyping = false;
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void StockListPage::applyUserType(int tip)
{
    m_tip = tip;
    // Customer types 1 and 2 see, and may customise, the KALAN and order columns; other types can
    // neither see nor add them.
    const bool temsilci = tip == 1 || tip == 2;
    for (const QString &key : {u"KALAN"_s, u"ALINANSIPARIS"_s, u"VERILENSIPARIS"_s}) {
        m_grid->setColumnVisible(key, temsilci);
        m_grid->setColumnCustomisable(key, temsilci);
    }
    // Type 4 loses both campaign columns and may not bring them back; for other types K is shown
    // here and KAMPFIYAT is left to KolonYerlesimi.
    const bool kampanyasiz = tip == 4;
    m_grid->setColumnCustomisable(u"KAMPFIYAT", !kampanyasiz);
    m_grid->setColumnCustomisable(u"K", !kampanyasiz);
    if (kampanyasiz) {
        m_grid->setColumnVisible(u"KAMPFIYAT", false);
        m_grid->setColumnVisible(u"K", false);
    } else {
        m_grid->setColumnVisible(u"K", true);
    }
    KolonYerlesimi();
}

void StockListPage::KolonYerlesimi()
{
    // The layout follows the dialog owner's width, not the grid's; isWideLayout decides where wide
    // begins.
    m_genis = widgets::isWideLayout(m_host.dialogOwner()->width());
    m_grid->view()->setUpdatesEnabled(false);
    for (const QString &key : genisFiyatKolonlari()) {
        // KAMPFIYAT stays hidden for type 4 even in the wide layout; the other three price columns
        // follow the layout alone.
        const bool gizli = key == u"KAMPFIYAT"_s && m_tip == 4;
        m_grid->setColumnVisible(key, m_genis && !gizli);
    }
    m_grid->setColumnVisible(kFiyatBilgisi, !m_genis);
    const int satir = m_genis ? kGenisSatir : kDarSatir;
    if (m_grid->rowHeight() != satir)
        m_grid->setRowHeight(satir);
    m_grid->applyWeightedLayout();
    // The narrow layout's fixed widths are set after the weighted layout, overriding what it gave
    // those columns.
    if (!m_genis) {
        for (const QString &key : {u"OEM1"_s, u"OEM2"_s, u"OEM3"_s})
            m_grid->setColumnWidth(key, 80);
        m_grid->setColumnWidth(kFiyatBilgisi, 150);
    }
    m_grid->view()->setUpdatesEnabled(true);
}

void StockListPage::Ara(const QString &text)
{
    QLineEdit *araedit = m_host.searchBox();
    m_host.showPage(PageHost::StockList);
    // The search box stays disabled until showAnswer, which also stops the busy indicator; the
    // grid update begun here ends in showFirstRows or showAnswer.
    araedit->setEnabled(false);
    m_host.busyIndicator(PageHost::StockSearch)->start();
    m_grid->beginUpdate();
    m_grid->clearFilters();
    // Each search gets a new number, and m_unansweredSearch marks it as awaiting its whole answer,
    // e.g. search 3 sets both to 3.
    const int search = ++m_lastSearch;
    m_unansweredSearch = search;
    m_firstRowsShown = false;
    // the whole answer first: it takes the connection kept from an earlier
    // call, the first page a second one
    m_host.session().call(
        this,
        [text](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
            return proxy.StokAraGetirBelvo(text, bilgi);
        },
        [this](Reply<wire::Table> answer) { showAnswer(std::move(answer)); }, CallOptions::withRetries().quiet());
    // The first rows of the same answer, asked for beside it: they are on
    // the screen while the whole answer is still priced and sent (on a slow
    // line, seconds before it). Nothing is lost when they fail or come
    // late, or when the server does not know the method.
    m_host.session().call(
        this,
        [text](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
            return proxy.StokAraIlkSayfa(text, bilgi);
        },
        [this, search](Reply<wire::Table> page) {
            // A first page is shown only while its own search still awaits the whole answer: once
            // search 4 has started, or search 3's whole answer has set m_unansweredSearch to 0, a
            // late page of search 3 is dropped.
            if (search == m_unansweredSearch && page.ok())
                showFirstRows(page.takeValue());
        },
        CallOptions::once().quiet());
}

// loaded while the grid is detached: one reset, no repaint per row
void StockListPage::load(wire::Table table)
{
    m_stok.disableControls();
    m_stok.setTable(std::move(table));
    ParaBicimiVer(m_stok);
    m_stok.enableControls();
}

void StockListPage::showFirstRows(wire::Table page)
{
    // An empty first page changes nothing and leaves the grid update open for showAnswer.
    if (page.rowCount() == 0)
        return;
    load(std::move(page));
    m_grid->endUpdate();
    KolonYerlesimi();
    m_firstRowsShown = true;
    m_userInFirstRows = false;
    emit firstRowsShown();
}

void StockListPage::showAnswer(Reply<wire::Table> answer)
{
    // Zero marks no search as awaiting its answer, so a first page arriving after this is dropped.
    m_unansweredSearch = 0;
    QLineEdit *araedit = m_host.searchBox();
    // The first rows are the whole answer's first rows: a user who has
    // clicked or typed among them keeps the row and the focus. (The focus
    // alone says nothing: disabling the search box hands it on.)
    const bool firstRowsShown = std::exchange(m_firstRowsShown, false);
    const bool userInGrid = firstRowsShown && m_userInFirstRows;
    const int focused = userInGrid ? m_grid->focusedRecord() : -1;
    // showFirstRows already ended the update begun in Ara, so a new one is begun to pair with the
    // endUpdate below.
    if (firstRowsShown)
        m_grid->beginUpdate();
    if (answer.ok()) {
        load(answer.takeValue());
        m_host.setCaption(PageHost::StockList, SekmeBasligi(m_stok.recordCount(), u"Stok Listesi"_s));
    }
    araedit->setEnabled(true);
    m_grid->endUpdate();
    KolonYerlesimi();
    if (answer.ok() && focused >= 0)
        m_grid->setFocusedRecord(focused);
    // Otherwise the focus returns to the search box with its text selected, ready for the next
    // search.
    if (!userInGrid) {
        araedit->selectAll();
        araedit->setFocus();
    }
    m_host.busyIndicator(PageHost::StockSearch)->stop();
    // On failure the list is emptied, an error message is shown and the caption loses its count.
    if (!answer.ok()) {
        if (m_stok.isActive())
            m_stok.close();
        MesajGoster(texts::kBaglantiKurulamiyor, MesajTipi::Hata, kTamam, Dugme::OK, m_host.dialogOwner());
        m_host.setCaption(PageHost::StockList, u"Stok Listesi"_s);
    }
    emit searchFinished();
}

int StockListPage::focusedStokNo() const
{
    const int record = m_grid->focusedRecord();
    const QVariant stokno = m_stok.value(record, u"STOK_STOKNO");
    // -1 when the value read for the focused record is not valid.
    return stokno.isValid() ? stokno.toInt() : -1;
}

void StockListPage::SepeteEkle()
{
    const int record = m_grid->focusedRecord();
    const int stokno = focusedStokNo();
    if (stokno < 0)
        return;
    // The basket is loaded first when it is not active; if it is still not active afterwards, the
    // stock counts as not in the basket.
    const widgets::DataSet &sepet = m_basket.sepetVerisi();
    if (!sepet.isActive())
        m_basket.SepetGetir();
    const int line = sepet.isActive() ? sepet.locate(u"STOKNO", stokno) : -1;
    QWidget *owner = m_host.dialogOwner();
    // A stock already in the basket opens its existing line for a change instead of adding a
    // second line.
    if (line >= 0)
        openBasketLineChange(owner, m_host.session(), m_basket, sepet.value(line, u"SIRANO").toInt());
    else
        openAddToBasket(owner, m_host.session(), m_basket, m_stok, record, Tstokayarinti::FromStockList);
}
