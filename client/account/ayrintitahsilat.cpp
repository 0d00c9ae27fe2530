/*
 * Shows the payment lines of one collection document in a read-only grid, with buttons to close
 * it, to export the grid to Excel and, when the document has a positive sirano, to fetch a PDF
 * receipt. TahsilatGoster sets the order of calls: the constructor builds and sizes the dialog,
 * yukle fetches the lines and sirano in one call and reports one of three outcomes, EnIyile
 * formats money, and exec shows it. belgeyazClick downloads the receipt to a fixed path under the
 * documents folder and opens it.
 */
#include "ayrintitahsilat.h"

#include "client/app/documents.h"
#include "client/app/errorreport.h"
#include "client/app/helpers.h"
#include "client/app/session.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/excelexport.h"
#include "client/widgets/style.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QList<widgets::GridColumn> tahsilatKolonlari()
{
    using widgets::GridColumn;
    // the server names the columns as they are shown
    return {
        GridColumn(u"Tarih"_s),
        GridColumn(u"Türü"_s),
        GridColumn(u"Cins"_s),
        GridColumn(u"EvrakNo"_s).hidden(),
        GridColumn(u"Vade"_s),
        GridColumn(u"Tutar"_s).number(),
        GridColumn(u"Kur"_s).hidden().fixed(),
        GridColumn(u"KurTL"_s).number().hidden().fixed(),
        GridColumn(u"Açıklama"_s),
        GridColumn(u"Döviz Tutar"_s).number().hidden().fixed(),
        GridColumn(u"Ref"_s).hidden(),
        GridColumn(u"Saat"_s).hidden(),
    };
}

// Both values come back from one callAndWait; a sirano of 0 or less keeps the PDF button hidden.
struct Collection
{
    wire::Table payments;
    int sirano = 0;
};

// size is filled through the second argument of SAnalPosPdfVer, separately from the bytes; a zero
// size is taken to mean there is no receipt, and both values are passed to saveComplete.
struct Receipt
{
    QByteArray bytes;
    qint64 size = 0;
};

} // namespace

Tayrinti_tahsilat::Tayrinti_tahsilat(Session &session, QWidget *owner)
    : QDialog(owner)
    , m_session(session)
{
    setObjectName(u"ayrinti_tahsilat"_s);
    setWindowTitle(u"Evrak Ayrıntı"_s);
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
    m_grid->setDataSet(&TAH, tahsilatKolonlari());
    m_grid->setFooterVisible(true);
    column->addWidget(m_grid, 1);

    auto *bottom = new QWidget(this);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(6, 4, 6, 6);
    // Hidden until yukle finds a positive sirano.
    m_belgeyaz = new QPushButton(u"PDF Al"_s, bottom);
    m_belgeyaz->setObjectName(u"belgeyaz"_s);
    m_belgeyaz->setFixedWidth(100);
    m_belgeyaz->setMinimumHeight(36);
    m_belgeyaz->hide();
    row->addWidget(m_belgeyaz, 0, Qt::AlignTop);
    row->addStretch(1);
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
    row->addLayout(buttons);
    column->addWidget(bottom);
    connect(m_belgeyaz, &QPushButton::clicked, this, &Tayrinti_tahsilat::belgeyazClick);
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);
    connect(excel, &QPushButton::clicked, this, &Tayrinti_tahsilat::exportToExcel);

    // Uses the owner's screen when there is an owner, with a size of at most 1000x520 that shrinks
    // on small screens; the 1366x768 fallback gives min(1000, 1286) by min(520, 618), that is
    // 1000x520.
    const QScreen *s = owner ? owner->screen() : screen();
    const QRect area = s ? s->geometry() : QRect(0, 0, 1366, 768);
    resize(std::min(1000, area.width() - 80), std::min(520, area.height() - 150));
}

// the grid goes before the dataset it reads
Tayrinti_tahsilat::~Tayrinti_tahsilat()
{
    // Members are destroyed before the QDialog base deletes its children, so this keeps the grid
    // from outliving TAH.
    delete m_grid;
}

QString Tayrinti_tahsilat::dekontYolu(int sirano)
{
    // A sirano of 42 gives sanalposodeme42.pdf, so each payment always maps to the same file and
    // belgeyazClick removes a leftover copy before downloading.
    return documents::pathInDocuments(u"sanalposodeme"_s + QString::number(sirano) + u".pdf"_s);
}

Tayrinti_tahsilat::Yukleme Tayrinti_tahsilat::yukle(int idno)
{
    Reply<Collection> collection = m_session.callAndWait([idno](TServerMethods1Client &proxy) {
        Collection c;
        c.payments = proxy.Tahsilat(idno);
        c.sirano = proxy.SanalposSiranoVer(idno);
        return c;
    });
    // A connection failure maps to BaglantiYok and any other failure to Reddedildi; TAH and sirano
    // keep their earlier values.
    if (!collection.ok()) {
        return collection.failure().kind == CallFailure::Kind::Connection ? Yukleme::BaglantiYok
                                                                          : Yukleme::Reddedildi;
    }
    Collection loaded = collection.takeValue();
    TAH.disableControls();
    TAH.setTable(std::move(loaded.payments));
    TAH.enableControls();
    sirano = loaded.sirano;
    m_belgeyaz->setVisible(sirano > 0);
    return Yukleme::Yuklendi;
}

void Tayrinti_tahsilat::EnIyile()
{
    ParaBicimiVer(TAH);
}

void Tayrinti_tahsilat::belgeyazClick()
{
    if (sirano <= 0)
        return;
    const QString path = dekontYolu(sirano);
    // the receipt of an earlier download never passes for this one
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        errorreport::show(u"Eski dekont dosyası silinemedi: %1"_s.arg(QDir::toNativeSeparators(path)));
        return;
    }
    // The lambda captures a copy of the number, not the member.
    const int number = sirano;
    const Reply<Receipt> receipt = m_session.callAndWait(
        [number](TServerMethods1Client &proxy) {
            Receipt r;
            r.bytes = proxy.SAnalPosPdfVer(number, r.size);
            return r;
        },
        CallOptions::once());
    // A failed call returns here without any message of its own.
    if (!receipt.ok())
        return;
    if (receipt.value().size == 0) {
        errorreport::show(u"Bu ödemenin dekontu bulunamadı."_s);
        return;
    }
    if (!documents::saveComplete(receipt.value().bytes, receipt.value().size, path)) {
        errorreport::show(u"Dekont eksik geldi ya da kaydedilemedi; açılmadı."_s);
        return;
    }
    if (!documents::open(path))
        errorreport::show(u"Dekont açılamadı: %1"_s.arg(QDir::toNativeSeparators(path)));
}

void Tayrinti_tahsilat::exportToExcel()
{
    QString error;
    if (!widgets::saveGridAsExcel(*m_grid, this, &error) && !error.isEmpty())
        errorreport::show(error);
}

void TahsilatGoster(QWidget *owner, Session &session, int idno)
{
    Tayrinti_tahsilat window(session, owner);
    // without a connection the window opens empty; a refusal has been reported
    if (window.yukle(idno) == Tayrinti_tahsilat::Yukleme::Reddedildi)
        return;
    window.EnIyile();
    window.exec();
}
