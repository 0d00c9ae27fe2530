/*
 * The customer selection window builds its pipeline buttons, search line, customer grid with a
 * details panel, grid menu and bottom buttons in the constructor, and the opener fills the
 * pipeline counters before showing it. Every server request goes through the session's callAndWait
 * with one opening of the connection, and a failed request leaves the window as it was. Searches
 * and pipeline lists both pass their rows through listed, which refills the dataset and points the
 * details panel at the focused row. Choosing writes the row's number, code and name into the
 * session's record and accepts the dialog. The menu's reports ask for dates and go through
 * RaporAl, which replaces the PDF at the report's path and opens it.
 */
#include "seccari.h"

#include "reportdownload.h"
#include "tarihsec.h"

#include "client/app/documents.h"
#include "client/app/errorreport.h"
#include "client/app/helpers.h"
#include "client/app/messages.h"
#include "client/app/pictures.h"
#include "client/app/process.h"
#include "client/app/session.h"
#include "client/app/uppercaselineedit.h"
#include "client/orders/bakiyesiparisler.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/style.h"

#include "wire/decimal.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The grid shows code, name and seller, then the balance and its DURUM, then the six pipeline
// counters as numbers. The remaining fields are listed as hidden columns: out of sight, while the
// details panel and CariSec read them from the dataset by name.
QList<widgets::GridColumn> customerColumns()
{
    using widgets::GridColumn;
    QList<GridColumn> columns;
    for (const QString &f : {u"CARIKOD"_s, u"CARIADI"_s, u"SATICISI"_s})
        columns << GridColumn(f);
    columns << GridColumn(u"TLBAKIYE"_s).number() << GridColumn(u"DURUM"_s);
    for (const QString &f : {u"SEPET"_s, u"ALINDI"_s, u"ONAYLANDI"_s, u"GORULDU"_s, u"HAZIRLANDI"_s,
                             u"PARCALIHAZIRLANDI"_s})
        columns << GridColumn(f).number();
    for (const QString &f : {u"CARINO"_s, u"YETKILI"_s, u"OZELKOD"_s, u"ANAGRUP"_s, u"ALTGRUP"_s, u"ADRES1"_s,
                             u"ADRES2"_s, u"ILCE"_s, u"IL"_s, u"VERGIDAIRESI"_s, u"VERGINO"_s, u"TEL1"_s, u"TEL2"_s,
                             u"FAX1"_s, u"FAX2"_s, u"GSM"_s, u"EMAIL"_s, u"VADE"_s, u"INDIRIM"_s, u"KOD1"_s,
                             u"KOD2"_s, u"KOD3"_s, u"KOD4"_s, u"KOD5"_s, u"VADEKONTROLGUN"_s, u"VADEKONTROLAY"_s})
        columns << GridColumn(f).hidden();
    return columns;
}

// An invalid variant gives empty text, so a missing field shows as a blank label. Doubles use the
// default locale's separators with at most 15 significant digits, which drops binary noise such as
// the tail of 0.1 and keeps a whole amount free of a decimal part. Anything else is the variant's
// own string.
QString asText(const QVariant &v)
{
    if (!v.isValid())
        return QString();
    if (v.typeId() == QMetaType::Double)
        return QLocale().toString(v.toDouble(), 'g', 15);
    return v.toString();
}

// The day's start in local time, converted by wire::toOleDate, is the date form the report request
// takes for both ends of its range.
double oleDay(const QDate &date)
{
    return wire::toOleDate(date.startOfDay());
}

} // namespace

// The parts are built top to bottom into one column: the pipeline buttons and search line, then
// the grid and details splitter taking the spare height, then Seç and Vazgeç.
Tseccari::Tseccari(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(u"seccari"_s);
    setWindowTitle(u"Cari Seçimi"_s);
    // The flag adds a maximize button, which dialog windows lack by default.
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *column = new QVBoxLayout(this);

    auto *top = new QWidget(this);
    auto *topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    // This button keeps only its magnifier icon; the other pipeline buttons carry their counters
    // as text.
    m_sBitBtn2 = pipelineButton(u"sBitBtn2"_s, u"Tüm Carileri Listeler"_s);
    m_sBitBtn2->setIcon(pictures::magnifier());
    m_sBitBtn2->setIconSize(QSize(32, 32));
    m_sepettus = pipelineButton(u"sepettus"_s, u"Sipariş sepetinde \r\nstok olan carileri listeler."_s);
    m_alinditus = pipelineButton(u"alinditus"_s, u"Yeni Alınan \r\nSiparişleri Listeler"_s);
    m_onaylanditus = pipelineButton(u"onaylanditus"_s, u"Onaylanan Siparişler"_s);
    m_goruldutus = pipelineButton(u"goruldutus"_s, u"Görülen Siparişler"_s);
    // The seen-orders button starts at "0", while the other counters stay empty until
    // SepetSayisiYaz and TusSonuclari write them.
    m_goruldutus->setText(u"0"_s);
    m_parcalihazirlandi = pipelineButton(u"parcalihazirlandi"_s, u"Eksik Hazırlanan siparişler"_s);
    m_hazirlanditus = pipelineButton(u"hazirlanditus"_s, u"Hazırlanan Siparişler"_s);
    m_sevktus = pipelineButton(u"sevktus"_s, u"Sevk Edilen Siparişler"_s);
    for (QPushButton *b : {m_sBitBtn2, m_sepettus, m_alinditus, m_onaylanditus, m_goruldutus, m_parcalihazirlandi,
                           m_hazirlanditus, m_sevktus})
        buttons->addWidget(b);
    buttons->addStretch();
    topColumn->addLayout(buttons);
    m_nedit1 = new UpperCaseLineEdit(top);
    m_nedit1->setObjectName(u"NEdit1"_s);
    m_nedit1->setFixedWidth(620);
    topColumn->addWidget(m_nedit1);
    column->addWidget(top);

    // Listing every customer is a search with the emptied text, so afterwards the search line is
    // blank.
    connect(m_sBitBtn2, &QPushButton::clicked, this, [this] {
        m_nedit1->clear();
        CariBul();
    });
    // Each pipeline button's state number, 1 for the basket through 7 for shipped, goes unchanged
    // to CariSepetVer.
    const QList<QPair<QPushButton *, int>> states = {{m_sepettus, 1},         {m_alinditus, 2},
                                                     {m_onaylanditus, 3},     {m_goruldutus, 4},
                                                     {m_parcalihazirlandi, 5}, {m_hazirlanditus, 6},
                                                     {m_sevktus, 7}};
    for (const auto &[button, n] : states)
        connect(button, &QPushButton::clicked, this, [this, n = n] { CariSepetListele(n); });
    // Enter in the search line runs the same search as the magnifier button, but without clearing
    // the text first.
    connect(m_nedit1, &QLineEdit::returnPressed, this, &Tseccari::CariBul);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter = splitter;
    m_grid = new widgets::DataGrid(splitter);
    m_grid->setObjectName(u"carigrid"_s);
    // The grid only shows the window's dataset, read-only, with incremental search by typing.
    m_grid->setDataSet(&m_cariler, customerColumns());
    m_grid->setReadOnly(true);
    m_grid->setIncrementalSearch(true);
    m_grid->setFooterVisible(true);
    m_grid->setGroupByBoxVisible(false);
    // The footer counts the listed customers by their CARIKOD.
    m_grid->setSummaries({widgets::GridSummary::count(u"CARIKOD"_s)});
    splitter->addWidget(m_grid);
    splitter->addWidget(buildDetails());
    // The grid takes three parts of the width for each part given to the details panel.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    column->addWidget(splitter, 1);
    // Moving the focus refreshes the panel, and a double click chooses the customer just as Seç
    // does.
    connect(m_grid, &widgets::DataGrid::focusedRecordChanged, this, &Tseccari::showDetails);
    connect(m_grid, &widgets::DataGrid::recordDoubleClicked, this, [this] { CariSec(); });

    m_menu = new QMenu(this);
    m_menu->setObjectName(u"carimenu"_s);
    QAction *c1 = m_menu->addAction(u"Cari Özeti Göster"_s);
    c1->setObjectName(u"C1"_s);
    m_menu->addSeparator();
    QAction *b1 = m_menu->addAction(u"Bakiyelerini Göster"_s);
    b1->setObjectName(u"B1"_s);
    m_menu->addSeparator();
    QAction *alSat = m_menu->addAction(u"Cari Alış Satış Tablosu (Satıcılı)"_s);
    alSat->setObjectName(u"CariAlSatTablosuSatcl1"_s);
    QAction *toplu = m_menu->addAction(u"Cari Toplu Alacak Vadeleri"_s);
    toplu->setObjectName(u"CariTopluAlacakVadeleri1"_s);
    connect(c1, &QAction::triggered, this, &Tseccari::showCustomerSummary);
    connect(b1, &QAction::triggered, this, &Tseccari::showBalancesOfFocused);
    connect(alSat, &QAction::triggered, this, &Tseccari::showPurchaseAndSalesTable);
    connect(toplu, &QAction::triggered, this, &Tseccari::showReceivablesDueDates);
    // The four items act on the focused row, except the receivables item, which needs no row.
    m_grid->setContextMenu(m_menu);

    auto *bottom = new QHBoxLayout;
    auto *sec = new QPushButton(u"Seç"_s, this);
    sec->setObjectName(u"sec"_s);
    auto *vazgec = new QPushButton(u"Vazgeç"_s, this);
    vazgec->setObjectName(u"vazgec"_s);
    // Without auto-default, Enter in the search line is left to returnPressed and presses neither
    // of these buttons.
    sec->setAutoDefault(false);
    vazgec->setAutoDefault(false);
    connect(sec, &QPushButton::clicked, this, &Tseccari::CariSec);
    connect(vazgec, &QPushButton::clicked, this, [this] {
        process::end(0);
        reject(); // reached only where the ending is replaced
    });
    bottom->addWidget(sec);
    bottom->addStretch();
    bottom->addWidget(vazgec);
    column->addLayout(bottom);

    m_nedit1->setFocus();
}

Tseccari::~Tseccari() = default;

// Every pipeline button gets the same fixed 155 by 60 size, bold 16-pixel text in the style's
// warning colour, and its meaning only as a tooltip. Auto-default is off for the same Enter reason
// as on Seç and Vazgeç.
QPushButton *Tseccari::pipelineButton(const QString &name, const QString &hint)
{
    auto *b = new QPushButton(this);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setFixedSize(155, 60);
    b->setAutoDefault(false);
    b->setStyleSheet(u"QPushButton { %1 font-weight: bold; font-size: 16px; }"_s.arg(
        style::textColour(style::kWarningText)));
    return b;
}

// Each call of add puts its caption beside the first of its value labels, with one value label per
// name on successive rows. It registers each label under its name in m_values for showDetails, so
// "Adres:" spans three rows. A stretch row under the last keeps them at the top, and the panel
// starts hidden until a valid record is shown.
QWidget *Tseccari::buildDetails()
{
    m_detay = new QGroupBox(u"Cari Bilgileri"_s);
    m_detay->setObjectName(u"cariBilgileri"_s);
    auto *grid = new QGridLayout(m_detay);
    int row = 0;
    // row is captured by reference, so each group continues the numbering where the previous one
    // stopped.
    auto add = [&](const QString &caption, const QStringList &names) {
        grid->addWidget(new QLabel(caption, m_detay), row, 0, Qt::AlignRight | Qt::AlignTop);
        for (const QString &name : names) {
            auto *value = new QLabel(m_detay);
            value->setObjectName(name);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            m_values.insert(name, value);
            grid->addWidget(value, row++, 1);
        }
    };
    add(u"CariKod:"_s, {u"carikod"_s});
    add(u"Cari Adı:"_s, {u"cariadi"_s});
    add(u"Yetkili:"_s, {u"yetkili"_s});
    add(u"Özel Kod:"_s, {u"ozelkod"_s});
    add(u"Ana Grup:"_s, {u"anagrup"_s});
    add(u"Alt Grup:"_s, {u"altgrup"_s});
    add(u"Adres:"_s, {u"adres1"_s, u"adres2"_s, u"ilce"_s});
    add(u"Vergi D.:"_s, {u"vergi"_s});
    add(u"Telefon:"_s, {u"telefon1"_s, u"telefon2"_s});
    add(u"Fax:"_s, {u"fax1"_s, u"fax2"_s});
    add(u"Gsm:"_s, {u"gsm"_s});
    add(u"E-mail:"_s, {u"email"_s});
    add(u"İndirim %:"_s, {u"indirim"_s});
    add(u"Vade (Gün):"_s, {u"vade"_s});
    add(u"Bakiye:"_s, {u"bakiye"_s});
    m_values.value(u"bakiye"_s)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_values.value(u"bakiye"_s)->setFixedWidth(100);
    grid->setRowStretch(row, 1);
    m_detay->hide();
    return m_detay;
}

// Only the first show sizes the window, to the screen's available area less 50 pixels on each
// side. An area of 1920 by 1040 at the origin gives 1820 by 940 at (50, 50), and without a screen
// 1280 by 800 is assumed, giving 1180 by 700. Later shows keep whatever size the user left.
void Tseccari::showEvent(QShowEvent *event)
{
    if (!m_sized) {
        m_sized = true;
        const QScreen *s = screen();
        const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1280, 800);
        setGeometry(area.left() + 50, area.top() + 50, area.width() - 100, area.height() - 100);
    }
    QDialog::showEvent(event);
}

// The basket count is shown on its button only when it is at least 1, so zero or a negative count
// leaves the button blank. A failed request keeps the previous text.
void Tseccari::SepetSayisiYaz()
{
    const Reply<int> count = m_session.callAndWait(
        [](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) { return proxy.SepetSayisi(bilgi); },
        CallOptions::once());
    if (!count.ok())
        return;
    m_sepettus->setText(count.value() < 1 ? QString() : QString::number(count.value()));
}

// An empty optional answer still updates the buttons, from a default-constructed TTusSonuclari. A
// present answer is copied into that object with Kopyala before its counts are read.
void Tseccari::TusSonuclari()
{
    const Reply<std::optional<wire::TTusSonuclari>> answer = m_session.callAndWait(
        [](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) { return proxy.TusSonuclariVer(bilgi); },
        CallOptions::once());
    if (!answer.ok())
        return;
    wire::TTusSonuclari t;
    if (answer.value())
        t.Kopyala(*answer.value());
    m_alinditus->setText(QString::number(t.Alindi()));
    m_onaylanditus->setText(QString::number(t.Onaylandi()));
    m_goruldutus->setText(QString::number(t.Goruldu()));
    m_parcalihazirlandi->setText(QString::number(t.ParcaliHazirlandi()));
    m_hazirlanditus->setText(QString::number(t.Hazirlandi()));
    m_sevktus->setText(QString::number(t.SevkEdildi()));
}

// Controls are disabled while the table is swapped in and given its money format by ParaBicimiVer,
// then enabled again before the columns are fitted. A non-empty list focuses its first row. For an
// empty list, showDetails hides the panel, since no row number is in range.
void Tseccari::listed(wire::Table rows)
{
    m_cariler.disableControls();
    m_cariler.setTable(std::move(rows));
    ParaBicimiVer(m_cariler);
    m_cariler.enableControls();
    m_grid->bestFit();
    if (!m_cariler.isEmpty())
        m_grid->setFocusedRecord(0);
    // the same row number may now be another customer: the panel follows the data
    showDetails(m_grid->focusedRecord());
}

// The search text has each dotless ı turned into i and is trimmed before it is sent, so "  Işık "
// goes out as "Işik". A failed search keeps the old list. After a result, the text is selected and
// focused so the next typing replaces it.
void Tseccari::CariBul()
{
    QString text = m_nedit1->text();
    text.replace(u'ı', u'i');
    text = text.trimmed();
    Reply<wire::Table> rows = m_session.callAndWait(
        [text](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) { return proxy.CariAra(bilgi, text); },
        CallOptions::once());
    if (!rows.ok())
        return;
    listed(rows.takeValue());
    m_nedit1->selectAll();
    m_nedit1->setFocus();
}

// Only the basket list, state 1, sends the focus back to the search line with its text selected;
// the other states leave the focus where it was.
void Tseccari::CariSepetListele(int n)
{
    Reply<wire::Table> rows = m_session.callAndWait(
        [n](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) { return proxy.CariSepetVer(bilgi, n); },
        CallOptions::once());
    if (!rows.ok())
        return;
    listed(rows.takeValue());
    if (n == 1) {
        m_nedit1->selectAll();
        m_nedit1->setFocus();
    }
}

// Every label is filled from the record by field name. The city is joined after the district and
// the tax number after the office, each with "/", and the balance is TLBAKIYE in kParaBicimi
// followed by DURUM. A record outside the dataset, -1 included, hides the panel instead.
void Tseccari::showDetails(int record)
{
    if (record < 0 || record >= m_cariler.recordCount()) {
        m_detay->hide();
        return;
    }
    // Each label name used here must be one that buildDetails registered in m_values.
    auto set = [&](const QString &label, const QString &text) { m_values.value(label)->setText(text); };
    auto field = [&](QStringView name) { return asText(alan(record, name)); };
    set(u"carikod"_s, field(u"CARIKOD"));
    set(u"cariadi"_s, field(u"CARIADI"));
    set(u"yetkili"_s, field(u"YETKILI"));
    set(u"ozelkod"_s, field(u"OZELKOD"));
    set(u"anagrup"_s, field(u"ANAGRUP"));
    set(u"altgrup"_s, field(u"ALTGRUP"));
    set(u"adres1"_s, field(u"ADRES1"));
    set(u"adres2"_s, field(u"ADRES2"));
    set(u"ilce"_s, field(u"ILCE") + u"/"_s + field(u"IL"));
    set(u"vergi"_s, field(u"VERGIDAIRESI") + u"/"_s + field(u"VERGINO"));
    set(u"telefon1"_s, field(u"TEL1"));
    set(u"telefon2"_s, field(u"TEL2"));
    set(u"fax1"_s, field(u"FAX1"));
    set(u"fax2"_s, field(u"FAX2"));
    set(u"gsm"_s, field(u"GSM"));
    set(u"email"_s, field(u"EMAIL"));
    set(u"indirim"_s, field(u"INDIRIM"));
    set(u"vade"_s, field(u"VADE"));
    set(u"bakiye"_s, wire::formatFloat(alan(record, u"TLBAKIYE").toDouble(), kParaBicimi, QLocale()) + u" "_s
                         + field(u"DURUM"));
    m_detay->show();
    // hidden when the splitter was laid out, the panel would keep no width
    const QList<int> sizes = m_splitter->sizes();
    if (sizes.size() == 2 && sizes[1] == 0) {
        const int total = sizes[0];
        // The details take 320 pixels from the grid's width: sizes {1200, 0} become {880, 320}.
        m_splitter->setSizes({total - 320, 320});
    }
}

// Nothing happens, and the window stays open, unless a row is focused and its CARINO is positive.
// Then the session record gets that number, CARIKOD and CARIADI, and accept makes CariSectir
// return true.
void Tseccari::CariSec()
{
    const int r = m_grid->focusedRecord();
    if (r < 0)
        return;
    const int carino = alan(r, u"CARINO").toInt();
    if (carino <= 0)
        return;
    wire::TSonucBilgisi &bilgi = m_session.sbilgi();
    bilgi.setCARINO(carino);
    bilgi.setcarikod(asText(alan(r, u"CARIKOD")));
    bilgi.setCariAdi(asText(alan(r, u"CARIADI")));
    accept();
}

// The balances window opens maximized and modal for the row's CARINO. Its columns are set up for
// being opened from the customer selection and for the session's customer type, and it loads its
// balances before it is shown.
void Tseccari::showBalancesOfFocused()
{
    const int r = m_grid->focusedRecord();
    if (r < 0)
        return;
    // the representative's own record keeps its customer; the window
    // acts for the row's
    Tbakiyesiparisler balances(m_session, alan(r, u"CARINO").toInt(), this);
    balances.setWindowState(Qt::WindowMaximized);
    balances.setUpColumns(Tbakiyesiparisler::OpenedFrom::CustomerSelection, m_session.sbilgi().MusteriTipi());
    balances.BakiyeAlalim();
    balances.exec();
}

// With one date asked, both ends are that date, so callers always get a range.
bool Tseccari::askDates(bool ikiTarih, QDate &tarih1, QDate &tarih2)
{
    Ttarihsec dialog(ikiTarih, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    tarih1 = dialog.tarih1();
    tarih2 = ikiTarih ? dialog.tarih2() : dialog.tarih1();
    return true;
}

// Report 6 for the row's customer, with the row's seller name, covers a single day, as both dates
// are the one chosen.
void Tseccari::showCustomerSummary()
{
    const int r = m_grid->focusedRecord();
    const int carino = alan(r, u"CARINO").toInt();
    if (r < 0 || carino <= 0)
        return;
    QDate d1, d2;
    if (askDates(false, d1, d2))
        RaporAl(6, carino, asText(alan(r, u"SATICISI")), d1, d2);
}

// The row only gates the request and supplies the seller name; the range comes from two dates.
void Tseccari::showPurchaseAndSalesTable()
{
    const int r = m_grid->focusedRecord();
    if (r < 0 || alan(r, u"CARINO").toInt() <= 0)
        return;
    QDate d1, d2;
    // the table is asked for the session's customer, not the row's
    if (askDates(true, d1, d2))
        RaporAl(7, m_session.sbilgi().CARINO(), asText(alan(r, u"SATICISI")), d1, d2);
}

// Report 6 with customer 0 needs no row, and its file is rapor6.pdf. The seller name is the
// session's ADI when MusteriTipi is 1, otherwise ".".
void Tseccari::showReceivablesDueDates()
{
    QDate d1, d2;
    if (askDates(false, d1, d2))
        RaporAl(6, 0, m_session.sbilgi().MusteriTipi() == 1 ? m_session.sbilgi().ADI() : u"."_s, d1, d2);
}

// The steps run in order: delete any file at the report's path, request the PDF, save it with the
// size the server declared, then open it. A failure at any step stops there with nothing opened.
void Tseccari::RaporAl(int raporno, int carino, const QString &saticiadi, const QDate &tarih1, const QDate &tarih2)
{
    const QString path = rapor::dosyaYolu(raporno, carino);
    // an old report of the same name never passes for the new one
    if (QFileInfo::exists(path))
        QFile::remove(path);
    // RaporGetir returns the bytes and writes the declared size into s.size by reference, so both
    // travel back together in one Reply for saveComplete.
    struct Stream
    {
        QByteArray bytes;
        qint64 size = 0;
    };
    // Both dates are converted here, before the request, and captured by value with the other
    // arguments.
    const double gun1 = oleDay(tarih1);
    const double gun2 = oleDay(tarih2);
    const Reply<Stream> report = m_session.callAndWait(
        [=](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
            Stream s;
            s.bytes = proxy.RaporGetir(raporno, raporno, bilgi.Sirano(), carino, saticiadi, gun1, gun2, s.size);
            return s;
        },
        CallOptions::once());
    // A failed request ends here, after any old file at the path has already been removed.
    if (!report.ok())
        return;
    // only what this request wrote is opened: a file that could not be
    // deleted above is an old report
    if (!documents::saveComplete(report.value().bytes, report.value().size, path) || !QFileInfo::exists(path)) {
        errorreport::show(u"Rapor eksik geldi ya da kaydedilemedi; açılmadı."_s);
        return;
    }
    // without a viewer the user must at least learn where the file is
    if (!documents::open(path))
        MesajGoster(u"Rapor kaydedildi ama açılamadı:\r\n%1"_s.arg(QDir::toNativeSeparators(path)), MesajTipi::Bilgi,
                    kTamam, Dugme::OK, this);
}
