/*
 * Shows one invoice in a modal dialog: its lines in a read-only grid, the document header in
 * labels below it, and the footer's five totals in a totals panel. FaturaGoster sets the order of
 * calls: the constructor builds the widgets, yukle fetches lines and footer in one server call,
 * EnIyile fills labels and totals, sizes the window and formats money, and exec shows it. Column
 * widths are fitted once the grid is visible, and fillWidth spreads the recorded best-fit widths
 * over the grid on every resize.
 */
#include "ayrintifatura.h"

#include "client/app/errorreport.h"
#include "client/app/helpers.h"
#include "client/app/session.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/excelexport.h"
#include "client/widgets/style.h"
#include "client/widgets/totalspanel.h"
#include "wire/decimal.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// shown columns are visible, number columns visible and numeric, offered columns start hidden, and
// fixedHidden columns are both hidden and fixed; an empty caption leaves the column's default
// caption in place.
QList<widgets::GridColumn> faturaKolonlari()
{
    using widgets::GridColumn;
    auto shown = [](const QString &field, const QString &caption) { return GridColumn(field).caption(caption); };
    auto number = [](const QString &field, const QString &caption) {
        return GridColumn(field).caption(caption).number();
    };
    auto offered = [](const QString &field, const QString &caption) {
        return GridColumn(field).caption(caption).hidden();
    };
    auto fixedHidden = [](const QString &field, const QString &caption) {
        GridColumn c(field);
        if (!caption.isEmpty())
            c.caption(caption);
        return c.hidden().fixed();
    };
    QList<GridColumn> c = {
        shown(u"OEMNO"_s, u"Oem No"_s),
        shown(u"STOKADI"_s, u"Açıklama"_s),
        shown(u"FINISHKOD"_s, u"Finish Kod"_s),
        shown(u"MARKA"_s, u"Marka"_s),
        shown(u"MODEL"_s, u"Model"_s),
        shown(u"ANAGRUP"_s, u"Ana Grup"_s),
        shown(u"BIRIM"_s, u"Birim"_s),
        number(u"STOKHAR_MIKTAR"_s, u"Miktar"_s),
        number(u"STOKHAR_TLBIRIMFIYATI"_s, u"Birim Fiyat"_s),
        number(u"STOKHAR_TLTUTAR"_s, u"Tutar"_s),
        number(u"STOKHAR_INDIRIM1"_s, u"%İnd1 "_s),
        number(u"STOKHAR_INDIRIM2"_s, u"%İnd2"_s),
        number(u"KDV"_s, u"Kdv"_s),
        number(u"STOKHAR_TOPLAMINDIRIM"_s, u"İndirim Tutarı"_s),
        number(u"STOKHAR_TOPLAMMASRAF"_s, u"Masraf Toplamı"_s),
        number(u"STOKHAR_NETTLBIRIMFIYATI"_s, u"Net Birim Fiyat"_s),
        number(u"STOKHAR_NETTLTUTAR"_s, u"Net Tutar"_s),
        offered(u"OZELKOD"_s, u"Özel Kod"_s),
        offered(u"BARKOD"_s, u"Barkod"_s),
        offered(u"STOKHAR_HAREKETTARIHI"_s, u"Tarih"_s),
        offered(u"STOKHAR_HAREKETTIPI2"_s, u"Türü"_s),
        offered(u"EVRAKNO"_s, u"Evrak No"_s),
        offered(u"STOKHAR_TLVERGI"_s, u"Vergi"_s).number(),
        offered(u"IRSALIYEEVRAKNO"_s, u"İrsaliye No"_s),
        offered(u"STOKHAR_IRSTARIHI"_s, u"İrsaliye Tarihi"_s),
        offered(u"SATIRACIKLMASI"_s, u"Açıklama"_s),
        offered(u"STOKHAR_SAAT"_s, u"Saat"_s),
        offered(u"STOKHAR_VADE"_s, u"Vade(Gün)"_s),
        offered(u"SIPARISEVRAKNO"_s, u"Sipariş EvrakNo"_s),
        offered(u"SIPARISTARIHI"_s, u"Sipariş Tarihi"_s),
        offered(u"IRSALIYETIP2"_s, u"İrsaliye Tipi"_s),
    };
    // Adds the six discount columns STOKHAR_INDIRIM3 to STOKHAR_INDIRIM8; i = 3, for example,
    // gives field STOKHAR_INDIRIM3 with caption %İnd3.
    for (int i = 3; i <= 8; ++i)
        c << fixedHidden(u"STOKHAR_INDIRIM%1"_s.arg(i), u"%İnd%1"_s.arg(i));
    const QList<QPair<QString, QString>> notOffered = {
        {u"STOKHAR_DOVIZBIRIMFIYATI"_s, u"Döviz Birim Fiyat"_s},
        {u"STOKHAR_DOVIZVERGI"_s, u"Döviz Vergi"_s},
        {u"STOKHAR_DOVIZTUTAR"_s, u"Döviz Tutar"_s},
        {u"STOKHAR_PARTI"_s, u"Parti"_s},
        {u"STOKHAR_BEDEN"_s, u"Beden"_s},
        {u"STOKHAR_RENK"_s, u"Renk"_s},
        {u"STOKHAR_MASRAF1"_s, u"%Masraf1"_s},
        {u"STOKHAR_MASRAF2"_s, u"%Masraf2"_s},
        {u"STOKHAR_DOVIZTOPLAMINDIRIM"_s, u"Döviz İndirim Tutar"_s},
        {u"STOKHAR_DOVIZTOPLAMMASRAF"_s, u"Döviz Masraf Tutarı"_s},
        {u"STOKHAR_NETDOVIZBIRIMFIYATI"_s, u"Net Döviz Birim Fiyat"_s},
        {u"STOKHAR_NETDOVIZTUTAR"_s, u"Net Döviz Tutar"_s},
        {u"STOKHAR_KURTL"_s, u"KurTL"_s},
        {u"SATICIADI"_s, u"Satıcısı"_s},
    };
    for (const auto &[field, caption] : notOffered)
        c << fixedHidden(field, caption);
    // These twelve fields get no caption of their own.
    for (const QString &field : {u"SIPARISTIPI"_s, u"IRSALIYETIPINO"_s, u"STOKCARIKOD"_s, u"SUBE_NO"_s,
                                 u"STOKHAR_CARINO"_s, u"KUR_KURSIMGE"_s, u"URETICIKODU"_s, u"DPKOD"_s, u"ENADI"_s,
                                 u"PKOD"_s, u"BELGENO"_s, u"IDNO"_s})
        c << fixedHidden(field, {});
    return c;
}

// One header row: the caption text, the objectName given to its value label (what headerLabel
// looks up), and the lines field whose first-row text fills that label.
struct HeaderField
{
    const char16_t *caption;
    const char16_t *label;
    const char16_t *field;
};

// The constructor creates value labels in this order and EnIyile indexes this array by label
// position, so the two must stay parallel.
const HeaderField kHeader[] = {
    {u"Tarih:", u"_tarih", u"STOKHAR_HAREKETTARIHI"},
    {u"Evrak Cinsi:", u"_evrakcinsi", u"STOKHAR_HAREKETTIPI2"},
    {u"Temsilci:", u"_saticiadi", u"SATICIADI"},
    {u"Evrak No:", u"_evrakno", u"EVRAKNO"},
    {u"Vade (Gün):", u"_vadegun", u"STOKHAR_VADE"},
};

// Both tables come back from one callAndWait, so if either fails, neither is loaded.
struct Invoice
{
    wire::Table lines;
    wire::Table footer;
};

} // namespace

Tayrinti_fatura::Tayrinti_fatura(Session &session, QWidget *owner)
    : QDialog(owner)
    , m_session(session)
{
    setObjectName(u"ayrinti_fatura"_s);
    setWindowTitle(u"Evrak Ayrıntısı"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    m_grid = new widgets::DataGrid(this);
    m_grid->setObjectName(u"cxGrid2"_s);
    m_grid->setReadOnly(true);
    m_grid->setIncrementalSearch(true);
    m_grid->setFilterButtons(true);
    m_grid->setColumnCustomisation(true);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setRowHeight(40);
    m_grid->setHeaderHeight(40);
    m_grid->setGridFont(style::tahoma(13));
    m_grid->setRowColours(style::kGridEvenRow, Qt::white);
    m_grid->setSelectionColours(style::kGridSelection, Qt::black);
    // The grid keeps a pointer to fatura, which is why the destructor deletes the grid explicitly.
    m_grid->setDataSet(&fatura, faturaKolonlari());
    // The footer shows the number of lines and the total quantity.
    m_grid->setSummaries({widgets::GridSummary::count(u"OEMNO"_s), widgets::GridSummary::sum(u"STOKHAR_MIKTAR"_s)});
    m_grid->setFooterVisible(true);
    column->addWidget(m_grid, 1);
    // Every grid resize respreads the recorded widths; before fitColumns has run, m_bestWidths is
    // empty and fillWidth returns at once.
    connect(m_grid, &widgets::DataGrid::resized, this, &Tayrinti_fatura::fillWidth);

    auto *bottom = new QWidget(this);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(6, 4, 6, 6);
    auto *bilgi = new QGroupBox(u"Evrak Bilgileri"_s, bottom);
    QFont bold = bilgi->font();
    bold.setBold(true);
    bilgi->setFont(bold);
    auto *pairs = new QGridLayout(bilgi);
    int line = 0;
    for (const HeaderField &h : kHeader) {
        pairs->addWidget(new QLabel(QString::fromUtf16(h.caption), bilgi), line, 0, Qt::AlignRight);
        auto *value = new QLabel(bilgi);
        value->setObjectName(QString::fromUtf16(h.label));
        value->setMinimumWidth(160);
        pairs->addWidget(value, line, 1);
        // Value labels are appended in kHeader order, which EnIyile relies on.
        m_header << value;
        ++line;
    }
    row->addWidget(bilgi);
    row->addStretch(1);
    m_totals = new widgets::TotalsPanel(QString(), 140, bottom);
    row->addWidget(m_totals);
    auto *buttons = new QVBoxLayout;
    auto *kapat = new QPushButton(u"Kapat"_s, bottom);
    kapat->setObjectName(u"kapat"_s);
    auto *excel = new QPushButton(u"Excel Kaydet"_s, bottom);
    excel->setObjectName(u"excelKaydet"_s);
    for (QPushButton *b : {kapat, excel}) {
        b->setFixedWidth(100);
        b->setMinimumHeight(36);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    row->addLayout(buttons);
    column->addWidget(bottom);
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);
    connect(excel, &QPushButton::clicked, this, &Tayrinti_fatura::exportToExcel);
}

// the grid goes before the datasets it reads
Tayrinti_fatura::~Tayrinti_fatura()
{
    // Members are destroyed before the QDialog base deletes its children, so without this the grid
    // would still exist after fatura is gone.
    delete m_grid;
}

QLabel *Tayrinti_fatura::headerLabel(const QString &name) const
{
    // A linear search by objectName; it returns nullptr when no label has that name.
    for (QLabel *l : m_header) {
        if (l->objectName() == name)
            return l;
    }
    return nullptr;
}

bool Tayrinti_fatura::yukle(int idno)
{
    Reply<Invoice> invoice = m_session.callAndWait(
        [idno](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
            Invoice i;
            i.lines = proxy.FaturaGetir(bilgi.CARINO(), idno);
            i.footer = proxy.FaturaAltGetir(idno);
            return i;
        });
    // On failure, neither dataset has changed.
    if (!invoice.ok())
        return false;
    Invoice loaded = invoice.takeValue();
    // Only fatura, which the grid shows, is wrapped in disableControls and enableControls; alt is
    // only ever read through value().
    fatura.disableControls();
    fatura.setTable(std::move(loaded.lines));
    fatura.enableControls();
    alt.setTable(std::move(loaded.footer));
    return true;
}

void Tayrinti_fatura::EnIyile()
{
    // an invoice without a footer row shows zero in every total
    auto total = [this](QStringView field) {
        // Reads row 0 of the footer and formats it with kParaBicimi in the default locale.
        return wire::formatFloat(alt.value(0, field).toDouble(), kParaBicimi, QLocale());
    };
    m_totals->setValues(total(u"TOPLAM"), total(u"TOPLAMINDIRIM"), total(u"MATRAH"), total(u"KDVTUTAR"),
                        total(u"KDVDAHIL"));
    // every line carries the document's header; the first one is read
    for (int i = 0; i < m_header.size(); ++i)
        m_header[i]->setText(fatura.displayText(0, QString::fromUtf16(kHeader[i].field)));

    const QScreen *s = screen();
    // Falls back to 1366x768 when the dialog has no screen. The window keeps 40 pixels at each
    // side and 75 above and below, so a 1920x1080 screen gives 1840x930 placed 40 and 75 pixels in
    // from its corner.
    const QRect area = s ? s->geometry() : QRect(0, 0, 1366, 768);
    setGeometry(area.left() + 40, area.top() + 75, area.width() - 80, area.height() - 150);
    // formatted before the best fit, so that the widths fit what is shown
    ParaBicimiVer(fatura);
    // Cleared so that data loaded again is fitted again; while the dialog is hidden, showEvent
    // does the fit once the grid is laid out.
    m_fitted = false;
    if (isVisible())
        fitColumns();
}

void Tayrinti_fatura::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // the best fit measures the rows the shown grid lays out
    if (!m_fitted)
        fitColumns();
}

void Tayrinti_fatura::fitColumns()
{
    m_fitted = true;
    // bestFit sizes the columns to their content; those widths are then recorded for the visible
    // columns only, each with whether it is numeric.
    m_grid->bestFit();
    m_bestWidths.clear();
    for (const widgets::GridColumn &c : m_grid->columns()) {
        if (m_grid->isColumnVisible(c.key()))
            m_bestWidths.append({c.key(), m_grid->columnWidth(c.key()), c.presentation == widgets::Presentation::Number});
    }
    fillWidth();
}

// The columns fill the grid: widened in proportion to their best fit when
// there is room. When there is not, they narrow in proportion too, but an
// amount never below its widest figure (its caption may be cut, no figure
// of an invoice is); the texts share what is left.
void Tayrinti_fatura::fillWidth()
{
    // The viewport's width leaves out the view's frame and scroll bar.
    const int available = m_grid->view()->viewport()->width();
    int sum = 0;
    for (const Fit &f : std::as_const(m_bestWidths))
        sum += f.width;
    // Nothing is done before the first fit, when the list is empty, or while the viewport has no
    // width.
    if (sum <= 0 || available <= 0)
        return;
    // When there is room, each column scales by available / sum: best widths of 100 and 200 on 601
    // pixels give 200 and 400, and integer division can leave a pixel or two unused.
    if (sum <= available) {
        for (const Fit &f : std::as_const(m_bestWidths))
            m_grid->setColumnWidth(f.key, f.width * available / sum);
        return;
    }
    const QFontMetrics metrics(m_grid->view()->font());
    int numbers = 0;
    int texts = 0;
    QList<int> widths;
    for (const Fit &f : std::as_const(m_bestWidths)) {
        // Suppose 500 pixels, a text column with best width 400 and an amount with best width 200.
        // The amount's share is 200 * 500 / 600 = 166. If its widest figure plus 16 pixels of
        // padding is 136, it keeps 166; if that is 206, the width is capped back at its best width
        // of 200.
        int width = f.width * available / sum;
        if (f.number) {
            // Every row is measured on each call, so the cost grows with the number of invoice
            // lines.
            for (int row = 0; row < fatura.recordCount(); ++row)
                width = std::max(width, metrics.horizontalAdvance(fatura.displayText(row, f.key)) + 16);
            width = std::min(width, f.width);
            numbers += width;
        } else {
            texts += f.width;
        }
        widths << width;
    }
    // The text columns share what the amounts leave, in proportion to their best widths, with at
    // least 40 pixels each; in the example above the text column gets 400 * 334 / 400 = 334.
    const int left = std::max(0, available - numbers);
    for (int i = 0; i < m_bestWidths.size(); ++i) {
        const Fit &f = m_bestWidths[i];
        m_grid->setColumnWidth(f.key, f.number ? widths[i] : std::max(40, texts > 0 ? f.width * left / texts : 40));
    }
}

void Tayrinti_fatura::exportToExcel()
{
    QString error;
    // A failed save that leaves the message empty shows nothing.
    if (!widgets::saveGridAsExcel(*m_grid, this, &error) && !error.isEmpty())
        errorreport::show(error);
}

void FaturaGoster(QWidget *owner, Session &session, int idno)
{
    // The dialog lives on the stack and exec blocks until it closes. EnIyile runs before exec,
    // while the dialog is still hidden, so the column fit waits for showEvent.
    Tayrinti_fatura window(session, owner);
    if (!window.yukle(idno))
        return;
    window.EnIyile();
    window.exec();
}
