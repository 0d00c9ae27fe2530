/*
 * Runs a modal, read-only window listing the order lines of the session's customer for one stock
 * number, with footer totals and an Excel export. TumSiparisleriGoster drives it in this order:
 * the columns are adjusted for the customer type, the lines are loaded in one server call, and
 * only on success is the window placed and run. The grid reads the window's own dataset, which
 * Getir fills.
 */
#include "tumsiparisler.h"

#include "client/app/errorreport.h"
#include "client/app/helpers.h"
#include "client/app/pagehost.h"
#include "client/app/pictures.h"
#include "client/app/session.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/excelexport.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Builds the grid's columns in three runs: first the shown ones, then hidden ones the user may
// show from the header, then hidden fixed ones that stay bound to their fields but are never
// offered.
QList<widgets::GridColumn> tumKolonlari()
{
    using widgets::GridColumn;
    auto shown = [](const QString &field, const QString &caption) {
        GridColumn c(field);
        // An empty caption leaves the caption unset.
        if (!caption.isEmpty())
            c.caption(caption);
        return c;
    };
    QList<GridColumn> c;
    c << shown(u"VERILISTARIHI"_s, u"Sipariş Tarihi"_s) << shown(u"BARKOD"_s, u"Barkod"_s)
      << shown(u"FINISHKOD"_s, u"FinishKod"_s) << shown(u"OEMNO"_s, u"OEMNo"_s)
      << shown(u"STOKADI"_s, u"Stok Açıklama"_s).wrapped() << shown(u"MIKTAR"_s, u"Miktar"_s).number()
      << shown(u"BIRIMFIYAT"_s, u"Birim Fiyat"_s).number() << shown(u"TUTAR"_s, u"Tutar"_s).number()
      // the first rate itself, not the rates' text
      << shown(u"INDIRIMORANI1"_s, u"İn.Oranı%"_s).number()
      << shown(u"NETBIRIMFIYAT"_s, u"Net Fiyat"_s).number() << shown(u"KDV"_s, {}).number()
      << shown(u"VERGITUTARI"_s, u"Vergi Tutarı"_s).number() << shown(u"NETTUTAR"_s, u"Net Tutar"_s).number()
      << shown(u"VEREN"_s, u"Veren"_s) << shown(u"TESLIMEDILEN"_s, u"Teslim Edilen"_s).number()
      << shown(u"KALAN"_s, u"Kalan Bakiye"_s).number()
      << shown(u"ELDEKI"_s, u"Eldeki"_s).number().hidden().fixed()
      << GridColumn(u"DURUM"_s).caption(u"Durum"_s).statusImages(pictures::statusPictures())
      << shown(u"ILKFIYAT"_s, u"İlk Fiyat"_s).number().hidden().fixed()
      << shown(u"ALINANSIPARIS"_s, {}).number().hidden().fixed()
      << shown(u"VERILENSIPARIS"_s, {}).number().hidden().fixed();
    // the user may show these from the header
    c << shown(u"TARIH"_s, u"Tarih"_s).hidden() << shown(u"KUR"_s, u"Kur"_s).hidden()
      << shown(u"SAAT"_s, u"Saat"_s).hidden() << shown(u"ACIKLAMA"_s, u"Açıklama"_s).hidden()
      << shown(u"MARKA"_s, u"Marka"_s).hidden() << shown(u"MODEL"_s, u"Model"_s).hidden()
      << shown(u"ANAGRUP"_s, u"Ana Grup"_s).hidden() << shown(u"OZELKOD"_s, u"Özel Kod"_s).hidden();
    for (const QString &f : {u"OEM1"_s, u"OEM2"_s, u"OEM3"_s, u"OEM4"_s, u"DIGERADI"_s, u"DPKOD"_s, u"PKOD"_s})
        c << shown(f, {}).hidden();
    // bound, never offered
    for (const QString &f : {u"SIRANO"_s, u"STOKHAR_NO"_s, u"STOK_STOKNO"_s, u"STOKNO"_s, u"IDNO"_s,
                             u"SIPARISNO"_s, u"INDIRIMORANI2"_s, u"INDIRIMORANI3"_s, u"INDIRIMORANI4"_s,
                             u"INDIRIMYAZI"_s, u"INDIRIMTUTAR"_s, u"CARINO"_s, u"KURTL"_s, u"VERENIDNO"_s,
                             u"CARIKOD"_s, u"CARIADI"_s, u"URETICIKODU"_s, u"TESLIM"_s, u"KARGO"_s})
        c << shown(f, {}).hidden().fixed();
    return c;
}

} // namespace

// The grid is read-only with incremental search. Its footer holds a count of the order dates and
// the sums of the ordered and remaining quantities.
Ttumsiparisler::Ttumsiparisler(Session &session, int stokno, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_stokno(stokno)
{
    setObjectName(u"tumsiparisler"_s);
    setWindowTitle(u"Sipariş Hareketleri"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    m_grid = new widgets::DataGrid(this);
    m_grid->setObjectName(u"tumGrid"_s);
    m_grid->setReadOnly(true);
    m_grid->setIncrementalSearch(true);
    m_grid->setColumnCustomisation(true);
    m_grid->setRowHeight(40);
    m_grid->setHeaderHeight(40);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setDataSet(&m_bakiyesepet, tumKolonlari());
    m_grid->setAutoWidth(true);
    m_grid->setSummaries({widgets::GridSummary::count(u"VERILISTARIHI"_s), widgets::GridSummary::sum(u"MIKTAR"_s),
                          widgets::GridSummary::sum(u"KALAN"_s)});
    m_grid->setFooterVisible(true);
    column->addWidget(m_grid, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *excel = new QPushButton(u"Excel Kaydet"_s, this);
    excel->setObjectName(u"excelKaydet"_s);
    auto *kapat = new QPushButton(u"Kapat"_s, this);
    kapat->setObjectName(u"kapat"_s);
    for (QPushButton *b : {excel, kapat}) {
        b->setFixedSize(100, 60);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    connect(excel, &QPushButton::clicked, this, &Ttumsiparisler::exportToExcel);
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);
}

Ttumsiparisler::~Ttumsiparisler() = default;

// Customer types 1 and 2 get ELDEKI shown and open to the user's own choice. Type 3 loses DURUM
// and cannot bring it back. Every other type keeps the defaults from tumKolonlari.
void Ttumsiparisler::setUpColumns(int musteriTipi)
{
    if (musteriTipi == 1 || musteriTipi == 2) {
        m_grid->setColumnVisible(u"ELDEKI", true);
        m_grid->setColumnCustomisable(u"ELDEKI", true);
    }
    if (musteriTipi == 3) {
        m_grid->setColumnVisible(u"DURUM", false);
        m_grid->setColumnCustomisable(u"DURUM", false);
    }
}

// The session's customer number (CARINO) comes from the session info handed to the call, and the
// stock number is captured by value. CallOptions::once() makes a single attempt.
bool Ttumsiparisler::Getir()
{
    const int stokno = m_stokno;
    Reply<wire::Table> lines = m_session.callAndWait(
        [stokno](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
            return proxy.TumSiparislerVer(bilgi.CARINO(), stokno);
        },
        CallOptions::once());
    if (!lines.ok())
        return false;
    // The table is replaced and money-formatted by ParaBicimiVer between disableControls and
    // enableControls.
    m_bakiyesepet.disableControls();
    m_bakiyesepet.setTable(lines.takeValue());
    ParaBicimiVer(m_bakiyesepet);
    m_bakiyesepet.enableControls();
    return true;
}

void Ttumsiparisler::Goster()
{
    // The parent's screen is used when there is a parent, otherwise the window's own screen, and
    // 1280×800 only when no screen is known. Example on a 1920×1080 screen at the origin: the
    // window goes to (50, 50) with a size of 1820×930.
    const QScreen *s = parentWidget() ? parentWidget()->screen() : screen();
    const QRect area = s ? s->geometry() : QRect(0, 0, 1280, 800);
    setGeometry(area.left() + 50, area.top() + 50, area.width() - 100, area.height() - 150);
}

void Ttumsiparisler::exportToExcel()
{
    // a file that could not be written must not pass for saved
    QString error;
    // A false result without a message shows nothing.
    if (!widgets::saveGridAsExcel(*m_grid, this, &error) && !error.isEmpty())
        errorreport::show(error);
}

// The window lives on the stack and exec() blocks until it closes. A failed load returns before
// the window is placed or shown.
void TumSiparisleriGoster(PageHost &host, int stokno)
{
    Session &session = host.session();
    Ttumsiparisler window(session, stokno, host.dialogOwner());
    window.setUpColumns(session.sbilgi().MusteriTipi());
    if (!window.Getir())
        return;
    window.Goster();
    window.exec();
}
