/*
 * Runs the "Raporlar" window with two date-bounded reports on two tabs: received orders, grouped
 * and collapsed by representative, and sold stocks. "Göster" loads only the report of the current
 * tab. Each load is one waited server call whose answer is copied into a fixed field list, then
 * set into that report's own dataset, which its grid reads. The datasets get those same fields,
 * with no rows, at construction, and the window is placed over its owner and then maximized.
 */
#include "raporform.h"

#include "client/app/errorreport.h"
#include "client/app/helpers.h"
#include "client/app/pagehost.h"
#include "client/app/session.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/excelexport.h"
#include "client/widgets/style.h"

#include "wire/decimal.h"
#include "wire/wireerror.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using wire::FieldType;

namespace {

// These four helpers build field definitions. Only text fields carry a size, and that size later
// cuts the copied strings.
wire::FieldDef text(const QString &name, quint32 size)
{
    return {name, FieldType::String, size};
}
wire::FieldDef real(const QString &name)
{
    return {name, FieldType::Float, 0};
}
wire::FieldDef integer(const QString &name)
{
    return {name, FieldType::Integer, 0};
}
wire::FieldDef date(const QString &name)
{
    return {name, FieldType::DateTime, 0};
}

// Builds a table that has the given fields and no rows.
wire::Table emptyTable(const QList<wire::FieldDef> &fields)
{
    return wire::Table::fromPacket(wire::PacketWriter(fields).finish());
}

// The date at midnight, as an OLE date number.
double oleDay(const QDate &day)
{
    return wire::toOleDate(day.startOfDay());
}

// the received orders: one collapsed row per representative, the order
// dates and amounts under it
QList<widgets::GridColumn> siparisKolonlari()
{
    using widgets::GridColumn;
    QList<GridColumn> c;
    for (const QString &f : {u"TARIH"_s, u"VERGI"_s, u"NETTUTAR"_s, u"TUTAR"_s, u"KARGO"_s, u"TESLIM"_s, u"VEREN"_s,
                             u"CARIKOD"_s, u"CARIADI"_s, u"DURUM"_s, u"KARGOADI"_s}) {
        GridColumn column(f);
        // CARIADI takes twice the share of width of every other column.
        column.weight(f == u"CARIADI"_s ? 4 : 2);
        if (f == u"VERGI"_s || f == u"NETTUTAR"_s || f == u"TUTAR"_s)
            column.number();
        c << column;
    }
    // grouped by, never shown as a column
    c << GridColumn(u"SATICIADI"_s).hidden().fixed();
    c << GridColumn(u"IDNO"_s).number().hidden() << GridColumn(u"CARINO"_s).hidden() << GridColumn(u"KUR"_s).hidden()
      << GridColumn(u"KURTL"_s).number().hidden() << GridColumn(u"VERENIDNO"_s).hidden();
    return c;
}

QList<widgets::GridColumn> stokKolonlari()
{
    using widgets::GridColumn;
    QList<GridColumn> c;
    c << GridColumn(u"BARKOD"_s) << GridColumn(u"KOD"_s) << GridColumn(u"ADI"_s).weight(4)
      << GridColumn(u"DEPARTMAN"_s);
    for (const QString &f : {u"MIKTAR"_s, u"NETTUTAR"_s, u"TLVERGI"_s, u"TUTAR"_s})
        c << GridColumn(f).number();
    return c;
}

widgets::DataGrid *reportGrid(const QString &name, QWidget *parent)
{
    // Each report grid is read-only, customisable, shows the group-by box and a footer, and
    // re-lays its columns by weight on every resize.
    auto *grid = new widgets::DataGrid(parent);
    grid->setObjectName(name);
    grid->setReadOnly(true);
    grid->setColumnCustomisation(true);
    grid->setGroupByBoxVisible(true);
    grid->setFooterVisible(true);
    // the columns share the window's width by their weights
    QObject::connect(grid, &widgets::DataGrid::resized, grid, &widgets::DataGrid::applyWeightedLayout);
    return grid;
}

// one report over the window's own connection options: the connection
// retries without a final message; a failed call goes to the error report
template<class Body>
bool loadReport(Session &session, Body body, widgets::DataSet &into)
{
    // Retries are on and the connection message is off. Whatever Body returns (here a table
    // already cut to the report's fields) becomes the dataset's table, formatted by ParaBicimiVer.
    CallOptions options = CallOptions::withRetries();
    options.connectionMessage = false;
    Reply<wire::Table> answer = session.callAndWait(std::move(body), options);
    if (!answer.ok())
        return false;
    into.disableControls();
    into.setTable(answer.takeValue());
    ParaBicimiVer(into);
    into.enableControls();
    return true;
}

} // namespace

// The field list, names, types and sizes of the received-orders report. The dataset's table is
// built from it at construction and every answer is copied into it.
QList<wire::FieldDef> siparisAlanlari()
{
    return {text(u"SATICIADI"_s, 50), real(u"IDNO"_s),         integer(u"CARINO"_s),  date(u"TARIH"_s),
            text(u"KUR"_s, 5),        real(u"KURTL"_s),        integer(u"VERENIDNO"_s), text(u"KARGO"_s, 50),
            text(u"TESLIM"_s, 50),    text(u"VEREN"_s, 50),    text(u"CARIKOD"_s, 25), text(u"CARIADI"_s, 100),
            text(u"DURUM"_s, 100),    text(u"KARGOADI"_s, 50), real(u"VERGI"_s),       real(u"NETTUTAR"_s),
            real(u"TUTAR"_s)};
}

QList<wire::FieldDef> stokAlanlari()
{
    return {text(u"BARKOD"_s, 50),    text(u"KOD"_s, 50), text(u"ADI"_s, 100),     text(u"DEPARTMAN"_s, 50),
            real(u"MIKTAR"_s),        real(u"NETTUTAR"_s), real(u"TLVERGI"_s), real(u"TUTAR"_s)};
}

// Builds a table with exactly the given fields, in their order, from a server answer. Every field
// is looked up by name first, so a missing one throws before any row is written.
wire::Table copyIntoFields(const wire::Table &answer, const QList<wire::FieldDef> &fields)
{
    QList<int> from;
    for (const wire::FieldDef &f : fields) {
        const int col = answer.indexOf(f.name);
        if (col < 0)
            throw wire::WireError(u"Sunucunun yanıtında %1 alanı yok."_s.arg(f.name));
        from << col;
    }
    wire::PacketWriter out(fields);
    for (int row = 0; row < answer.rowCount(); ++row) {
        for (int i = 0; i < fields.size(); ++i) {
            const int col = from[i];
            const FieldType sent = answer.field(col).type;
            // Null stays null, whatever the field type.
            if (answer.isNull(row, col))
                out.null();
            else if (fields[i].type == FieldType::DateTime
                     && (sent == FieldType::DateTime || sent == FieldType::Float))
                // the day is the whole part of the date, before and after 1899
                out.dateTime(std::trunc(answer.floatValue(row, col)));
            else if (fields[i].type == FieldType::String && fields[i].size > 0)
                out.text(answer.value(row, col).toString().left(int(fields[i].size)));
            else
                out.value(answer.value(row, col));
        }
    }
    return wire::Table::fromPacket(out.finish());
}

Traporform::Traporform(Session &session, QWidget *owner)
    : QDialog(owner)
    , m_session(session)
{
    setObjectName(u"raporform"_s);
    setWindowTitle(u"Raporlar"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // the fields are there before the first load: the grouping holds
    m_siparis.setTable(emptyTable(siparisAlanlari()));
    m_stok.setTable(emptyTable(stokAlanlari()));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(buildTopPanel());

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"sayfalar"_s);
    m_tabsiparis = new QWidget(m_pages);
    m_tabsiparis->setObjectName(u"tabsiparis"_s);
    m_tabstok = new QWidget(m_pages);
    m_tabstok->setObjectName(u"tabstok"_s);
    m_pages->addTab(m_tabsiparis, u"Alınan Siparişler"_s);
    m_pages->addTab(m_tabstok, u"Satılan Stoklar"_s);
    column->addWidget(m_pages, 1);

    m_siparisGrid = reportGrid(u"siparisGrid"_s, m_tabsiparis);
    m_siparisGrid->setRowIndicator(12, style::kRowIndicator);
    m_siparisGrid->setDataSet(&m_siparis, siparisKolonlari());
    using widgets::GridSummary;
    // The same summaries (sum of TUTAR, count of TARIH) go in the footer and in each
    // representative's group.
    const QList<GridSummary> siparisToplamlari = {GridSummary::sum(u"TUTAR"_s), GridSummary::count(u"TARIH"_s)};
    m_siparisGrid->setSummaries(siparisToplamlari);
    m_siparisGrid->setGroupSummaries(siparisToplamlari);
    m_siparisGrid->groupBy(u"SATICIADI");
    (new QVBoxLayout(m_tabsiparis))->addWidget(m_siparisGrid);

    m_stokGrid = reportGrid(u"stokGrid"_s, m_tabstok);
    m_stokGrid->setDataSet(&m_stok, stokKolonlari());
    m_stokGrid->setSummaries({GridSummary::sum(u"MIKTAR"_s), GridSummary::sum(u"NETTUTAR"_s),
                              GridSummary::sum(u"TLVERGI"_s), GridSummary::sum(u"TUTAR"_s)});
    (new QVBoxLayout(m_tabstok))->addWidget(m_stokGrid);
}

// The members are destroyed after this body but before the QWidget base deletes its children, so
// without this delete the grids would outlive the datasets they read.
Traporform::~Traporform()
{
    // the grids read the datasets, which are members: the grids go first
    delete m_pages;
}

QWidget *Traporform::buildTopPanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(new QLabel(u"Tarihler"_s, panel));
    // Both pickers start at today's date and open a calendar popup.
    auto picker = [panel](const QString &name) {
        auto *p = new QDateEdit(QDate::currentDate(), panel);
        p->setObjectName(name);
        p->setCalendarPopup(true);
        p->setDisplayFormat(u"dd.MM.yyyy"_s);
        return p;
    };
    m_tarih1 = picker(u"tarih1"_s);
    m_tarih2 = picker(u"tarih2"_s);
    row->addWidget(m_tarih1);
    row->addWidget(m_tarih2);
    auto *goster = new QPushButton(u"Göster"_s, panel);
    goster->setObjectName(u"Button1"_s);
    auto *excel = new QPushButton(u"Excel Kaydet"_s, panel);
    excel->setObjectName(u"excelKaydet"_s);
    for (QPushButton *b : {goster, excel}) {
        b->setAutoDefault(false);
        b->setMinimumSize(100, 30);
        row->addWidget(b);
    }
    row->addStretch();
    connect(goster, &QPushButton::clicked, this, &Traporform::Button1Click);
    connect(excel, &QPushButton::clicked, this, &Traporform::exportToExcel);
    return panel;
}

// Only the report of the current tab is loaded, and the other keeps whatever it last showed.
void Traporform::Button1Click()
{
    if (m_pages->currentWidget() == m_tabsiparis)
        AlinanSiparislerGetir();
    else if (m_pages->currentWidget() == m_tabstok)
        SatilanStoklarGetir();
}

void Traporform::AlinanSiparislerGetir()
{
    // The dates are read now and captured by value. Both bounds are the start of their day.
    const double t1 = oleDay(m_tarih1->date());
    const double t2 = oleDay(m_tarih2->date());
    const bool loaded = loadReport(
        m_session,
        [t1, t2](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
            return copyIntoFields(proxy.RaporAlinanSiparisler(bilgi, t1, t2), siparisAlanlari());
        },
        m_siparis);
    // one collapsed row per representative, with its footer
    if (loaded)
        m_siparisGrid->collapseAll();
}

void Traporform::SatilanStoklarGetir()
{
    const double t1 = oleDay(m_tarih1->date());
    const double t2 = oleDay(m_tarih2->date());
    const bool loaded = loadReport(
        m_session,
        [t1, t2](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
            return copyIntoFields(proxy.RaporEnCokSatilanStoklar(bilgi, t1, t2), stokAlanlari());
        },
        m_stok);
    // The stock list is collapsed as well, and its first record gets focus when there is one.
    if (loaded) {
        m_stokGrid->collapseAll();
        if (m_stok.recordCount() > 0)
            m_stokGrid->setFocusedRecord(0);
    }
}

void Traporform::exportToExcel()
{
    // Any tab but the stock tab exports the received-orders grid.
    widgets::DataGrid *grid = m_pages->currentWidget() == m_tabstok ? m_stokGrid : m_siparisGrid;
    // a file that could not be written must not pass for saved
    QString error;
    if (!widgets::saveGridAsExcel(*grid, this, &error) && !error.isEmpty())
        errorreport::show(error);
}

// Centres the window over the owner's frame at up to 1100×650, capped by the area. Example: an
// owner of 1600×900 at the origin has its centre at (799, 449), so the window is 1100×650 at (249,
// 124). Without an owner, the screen's available area (or 1280×800) is used instead.
void Traporform::placeOverOwner()
{
    const QWidget *owner = parentWidget();
    const QScreen *s = owner ? owner->screen() : screen();
    const QRect area = owner ? owner->frameGeometry() : (s ? s->availableGeometry() : QRect(0, 0, 1280, 800));
    const QSize size(qMin(1100, area.width()), qMin(650, area.height()));
    setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
}

void RaporlariGoster(PageHost &host)
{
    // The window lives on the stack; exec() blocks until it closes.
    Traporform window(host.session(), host.dialogOwner());
    window.placeOverOwner();
    window.setWindowState(Qt::WindowMaximized);
    window.exec();
}

void installReports(PageHost &host)
{
    // host is both the sender and the context, so the connection goes away together with host.
    QObject::connect(&host, &PageHost::reportsRequested, &host, [&host] { RaporlariGoster(host); });
}
