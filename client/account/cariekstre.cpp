/*
 * Builds the statement tab: a read-only grid over m_ekstre, a context menu and a double click that
 * open a line's invoice or collection, and an Excel button. Showing the tab, or changing customer
 * while it is shown, goes through sccariekstreShow, which starts EkstreAl unless a load is
 * running. The reply handler drops an answer for a customer that is no longer current and
 * re-issues a load requested meanwhile. Otherwise it fills the dataset, writes the running balance
 * with EkstreBakiyeHesapla, formats the money and re-enables the grid. m_loading and m_loadAgain
 * are shared by these two methods, so only one request is out at a time.
 */
#include "cariekstre.h"

#include "ayrintifatura.h"
#include "ayrintitahsilat.h"

#include "client/app/busyindicator.h"
#include "client/app/errorreport.h"
#include "client/app/helpers.h"
#include "client/app/messages.h"
#include "client/app/session.h"
#include "client/app/texts.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/excelexport.h"
#include "client/widgets/style.h"
#include "wire/decimal.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QPushButton>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The grid's columns in display order; every money column is 130 wide and marked as a number, and
// CARINO and IDNO are present only as hidden, fixed columns.
QList<widgets::GridColumn> ekstreKolonlari()
{
    using widgets::GridColumn;
    auto text = [](const QString &field, const QString &caption, int width) {
        return GridColumn(field).caption(caption).width(width);
    };
    auto money = [](const QString &field, const QString &caption) {
        return GridColumn(field).caption(caption).width(130).number();
    };
    return {
        GridColumn(u"CARINO"_s).width(84).hidden().fixed(),
        text(u"TARIH"_s, u"Tarih"_s, 84),
        text(u"TURADI"_s, u"Tür Adı"_s, 244),
        text(u"EVRAK"_s, u"Evrak No"_s, 180),
        money(u"BORC"_s, u"Borç"_s),
        money(u"ALACAK"_s, u"Alacak"_s),
        text(u"KUR"_s, u"Kur"_s, 57),
        money(u"BAKIYE"_s, u"Bakiye"_s),
        // no caption of its own: the header shows the field name
        GridColumn(u"D"_s).width(51).align(Qt::AlignCenter),
        GridColumn(u"IDNO"_s).width(84).hidden().fixed(),
        text(u"ACIKLAMA"_s, u"Açıklama"_s, 404),
    };
}

// an amount in whole cents, halves away from zero
qint64 cents(const QVariant &amount)
{
    // llround absorbs the error of the scaling: 0.29 * 100 is 28.999999999999996 in double, which
    // llround turns into 29, so each line adds an exact integer to the running total.
    return std::llround(wire::round2(amount.toDouble()) * 100);
}

} // namespace

// Only the two whole texts count as collections: "Tahsilat İptal" is neither one of them nor
// contains "Fatura", so it gives Yok, while "İade Faturası" gives Fatura.
EvrakTuru EvrakTuruBul(const QString &turadi)
{
    if (turadi == u"Tediye"_s || turadi == u"Tahsilat"_s)
        return EvrakTuru::Tahsilat;
    if (turadi.contains(u"Fatura"_s, Qt::CaseSensitive))
        return EvrakTuru::Fatura;
    return EvrakTuru::Yok;
}

// fieldIndex is negative for a missing field; a missing BORC or ALACAK column makes that side zero
// on every row rather than stopping the sum.
void EkstreBakiyeHesapla(widgets::DataSet &ekstre)
{
    const int borc = ekstre.fieldIndex(u"BORC");
    const int alacak = ekstre.fieldIndex(u"ALACAK");
    const int bakiye = ekstre.fieldIndex(u"BAKIYE");
    const int d = ekstre.fieldIndex(u"D");
    // a packet without the columns the balance is written into has nothing to show it in
    if (!ekstre.isActive() || bakiye < 0 || d < 0)
        return;
    ekstre.disableControls();
    qint64 running = 0;
    for (int row = 0; row < ekstre.recordCount(); ++row) {
        // Traced: debit 100.10 gives 10010 cents; a next line with credit 40.05 gives 10010 - 4005
        // = 6005, posted as 60.05 with "B"; a later credit of 60.05 brings it to 0 and a blank
        // side.
        running += (borc >= 0 ? cents(ekstre.value(row, borc)) : 0) - (alacak >= 0 ? cents(ekstre.value(row, alacak)) : 0);
        ekstre.post(row, bakiye, double(running) / 100.0);
        ekstre.post(row, d, running > 0 ? u"B"_s : (running < 0 ? u"A"_s : u" "_s));
    }
    ekstre.enableControls();
}

// The statement page widget must already have a layout: both the grid and the button bar are added
// through page->layout().
StatementPage::StatementPage(PageHost &host)
    : QObject(&host)
    , m_host(host)
{
    QWidget *page = host.pageWidget(PageHost::Statement);
    m_grid = new widgets::DataGrid(page);
    m_grid->setObjectName(u"cxGrid5"_s);
    m_grid->setReadOnly(true);
    // the rows keep the order the balance was summed in
    m_grid->setSortingEnabled(false);
    m_grid->setIncrementalSearch(true);
    m_grid->setFilterButtons(true);
    m_grid->setColumnCustomisation(true);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setRowHeight(40);
    m_grid->setHeaderHeight(40);
    m_grid->setGridFont(style::tahoma(15));
    m_grid->setRowColours(style::kGridEvenRow, Qt::white);
    m_grid->setHeaderStyle(style::kGridHeaderNavy, Qt::white, style::tahoma(15, true));
    m_grid->setSelectionColours(style::kGridSelection, Qt::black);
    m_grid->setRowIndicator(5, style::kRowIndicator);
    m_grid->setDataSet(&m_ekstre, ekstreKolonlari());
    // Only BORC and ALACAK get footer sums; BAKIYE is a running value and its last row already
    // holds the total.
    m_grid->setSummaries({widgets::GridSummary::sum(u"BORC"_s), widgets::GridSummary::sum(u"ALACAK"_s)});
    m_grid->setFooterVisible(true);
    page->layout()->addWidget(m_grid);

    m_popekstre = new QMenu(m_grid);
    m_popekstre->setObjectName(u"popekstre"_s);
    QAction *incele = m_popekstre->addAction(u"Hareket İncele"_s);
    incele->setObjectName(u"H1"_s);
    connect(incele, &QAction::triggered, this, &StatementPage::H1Click);
    m_grid->setContextMenu(m_popekstre);
    // The menu item and the double click share H1Click, so both open the focused line's document.
    connect(m_grid, &widgets::DataGrid::recordDoubleClicked, this, &StatementPage::H1Click);

    auto *bar = new QWidget(page);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->addStretch(1);
    auto *excel = new QPushButton(u"Excel Kaydet"_s, bar);
    excel->setObjectName(u"excelKaydet"_s);
    excel->setFixedWidth(100);
    excel->setMinimumHeight(30);
    row->addWidget(excel);
    page->layout()->addWidget(bar);
    connect(excel, &QPushButton::clicked, this, &StatementPage::exportToExcel);

    // m_shown records whether the tab is visible, so that a change of customer reloads only a
    // visible tab.
    connect(&host, &PageHost::pageShown, this, [this](PageHost::Page page) {
        if (page != PageHost::Statement)
            return;
        m_shown = true;
        sccariekstreShow();
    });
    connect(&host, &PageHost::pageHidden, this, [this](PageHost::Page page) {
        if (page == PageHost::Statement)
            m_shown = false;
    });
    connect(&host, &PageHost::customerChanged, this, [this] {
        // another customer's lines never stay on screen, not even after a
        // failed load of the new customer's
        m_ekstre.close();
        // A hidden tab stays closed and empty; its next pageShown loads the new customer.
        if (m_shown)
            sccariekstreShow();
    });
}

void StatementPage::sccariekstreShow()
{
    // one load fills the dataset at a time; the last showing is honoured
    // by one more load after it
    if (m_loading) {
        m_loadAgain = true;
        return;
    }
    // The busy indicator, the disabled grid and beginUpdate are set once per batch of loads; the
    // re-issued loads inside EkstreAl's reply skip them, and only the final reply ends the update
    // and stops the indicator.
    m_host.busyIndicator(PageHost::StatementLoad)->start();
    m_grid->setEnabled(false);
    m_grid->beginUpdate();
    EkstreAl();
}

void StatementPage::EkstreAl()
{
    m_loading = true;
    // The customer number is captured when the call starts so the reply can tell whether it still
    // belongs to the session's customer.
    const int carino = m_host.session().sbilgi().CARINO();
    m_host.session().call(
        this, [carino](TServerMethods1Client &proxy) { return proxy.CariEkstreVer(carino); },
        [this, carino](Reply<wire::Table> lines) {
            // Cleared first; both re-issue paths below set it again through EkstreAl, and the
            // finishing path leaves it false.
            m_loading = false;
            // an answer for the customer the session no longer acts for is
            // not shown; the current customer's is fetched instead
            if (carino != m_host.session().sbilgi().CARINO()) {
                EkstreAl();
                return;
            }
            // A showing asked for during this load discards this answer and fetches a newer one,
            // for example when the tab was shown again while the first request was out.
            if (m_loadAgain) {
                m_loadAgain = false;
                EkstreAl();
                return;
            }
            // On failure the dataset keeps what it had: after a change of customer it was closed,
            // so the grid stays empty; otherwise the earlier lines remain.
            if (lines.ok()) {
                m_ekstre.disableControls();
                m_ekstre.setTable(lines.takeValue());
                EkstreBakiyeHesapla(m_ekstre);
                ParaBicimiVer(m_ekstre);
                m_ekstre.enableControls();
            }
            m_grid->endUpdate();
            m_grid->setEnabled(true);
            m_host.busyIndicator(PageHost::StatementLoad)->stop();
            // The call is made quiet, so the failure is reported here, after the grid is usable
            // again and the indicator has stopped.
            if (!lines.ok())
                MesajGoster(texts::kBaglantiKurulamiyor, MesajTipi::Hata, kTamam, Dugme::OK, m_host.dialogOwner());
            // Emitted once per batch, on success and failure alike, never from the discarded
            // replies.
            emit loaded();
        },
        CallOptions::withRetries().quiet());
}

void StatementPage::H1Click()
{
    // The bounds check also covers no focused row (negative) and a closed or empty dataset.
    const int record = m_grid->focusedRecord();
    if (record < 0 || record >= m_ekstre.recordCount())
        return;
    const QString turadi = m_ekstre.value(record, u"TURADI").toString();
    const int idno = m_ekstre.value(record, u"IDNO").toInt();
    switch (EvrakTuruBul(turadi)) {
    case EvrakTuru::Fatura: FaturaGoster(m_host.dialogOwner(), m_host.session(), idno); break;
    case EvrakTuru::Tahsilat: TahsilatGoster(m_host.dialogOwner(), m_host.session(), idno); break;
    case EvrakTuru::Yok: break;
    }
}

void StatementPage::exportToExcel()
{
    QString error;
    // A false result with no error text is not reported.
    if (!widgets::saveGridAsExcel(*m_grid, m_host.dialogOwner(), &error) && !error.isEmpty())
        errorreport::show(error);
}
