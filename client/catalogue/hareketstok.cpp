/*
 * Shows, in a modal read-only grid, the stock movements the server returns for one stock number
 * and the session's customer. StokHareketleriGoster fetches the table synchronously through the
 * session. Only on success does it build Thareket_stok with the table and run it with exec. The
 * constructor binds the grid to m_har with the column list, then loads the table into m_har. The
 * window is sized and placed twice: in the constructor, and again on its first show, once the
 * window frame is known.
 */
#include "hareketstok.h"

#include "client/app/session.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/style.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The client size asked for; place shrinks each side to what the screen's available area leaves
// after the window frame.
constexpr int kGenislik = 1857;
constexpr int kYukseklik = 619;

// every header shows its field's name; every column may be shown or hidden
QList<widgets::GridColumn> hareketKolonlari()
{
    using widgets::GridColumn;
    auto text = [](const QString &field, int width, bool shown) {
        return GridColumn(field).width(width).shown(shown);
    };
    auto number = [](const QString &field, int width, bool shown) {
        return GridColumn(field).width(width).shown(shown).number();
    };
    QList<GridColumn> c;
    c << text(u"BARKOD"_s, 354, false) << text(u"TARIH"_s, 89, true) << text(u"TURU"_s, 171, true)
      << text(u"EVRAKSERI"_s, 97, true) << text(u"EVRAKSIRA"_s, 124, true) << number(u"MIKTAR"_s, 96, true)
      << number(u"TLBIRIMFIYAT"_s, 130, true) << number(u"TLVERGI"_s, 88, true) << number(u"TLTUTAR"_s, 128, true);
    for (int i = 1; i <= 8; ++i)
        c << number(u"INDIRIM%1"_s.arg(i), i == 1 ? 79 : 74, false);
    c << number(u"TOPLAMINDIRIM"_s, 146, true) << number(u"MASRAF1"_s, 74, false)
      << number(u"MASRAF2"_s, 74, false) << number(u"TOPLAMMASRAF"_s, 74, false)
      << number(u"NETBIRIMFIYAT"_s, 169, true) << number(u"NETTLTUTAR"_s, 126, true)
      << number(u"VADE"_s, 62, false) << text(u"STOKCARIKOD"_s, 214, false)
      << number(u"KDVDAHILBIRIMFIYAT"_s, 184, true) << number(u"KDVDAHILTUTAR"_s, 163, true)
      << text(u"SATICI"_s, 354, false);
    return c;
}

} // namespace

Thareket_stok::Thareket_stok(QWidget *owner, wire::Table data)
    : QDialog(owner)
{
    setObjectName(u"hareket_stok"_s);
    setWindowTitle(u"Stok Hareketleri"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_grid = new widgets::DataGrid(this);
    m_grid->setObjectName(u"cxGrid1"_s);
    m_grid->setReadOnly(true);
    m_grid->setIncrementalSearch(true);
    m_grid->setFilterButtons(true);
    m_grid->setGroupByBoxVisible(false);
    m_grid->setColumnCustomisation(true);
    m_grid->setRowIndicator(5, style::kRowIndicator);
    m_grid->setHeaderHeight(40);
    m_grid->setRowHeight(40);
    m_grid->setGridFont(style::arial(13));
    m_grid->setGridLineColour(Qt::white);
    m_grid->setRowColours(style::kGridEvenRow, Qt::white);
    m_grid->setHeaderStyle(style::kGridHeaderSlate, Qt::white, style::arial(13, true));
    m_grid->setSelectionColours(style::kGridSelection, Qt::black);
    // The grid is bound to the still empty m_har here; the rows arrive when the table is set
    // below.
    m_grid->setDataSet(&m_har, hareketKolonlari());
    // averages, not sums, of the prices and amounts
    m_grid->setSummaries({widgets::GridSummary::count(u"MIKTAR"_s), widgets::GridSummary::average(u"NETBIRIMFIYAT"_s),
                          widgets::GridSummary::average(u"NETTLTUTAR"_s),
                          widgets::GridSummary::average(u"KDVDAHILBIRIMFIYAT"_s),
                          widgets::GridSummary::average(u"KDVDAHILTUTAR"_s)});
    m_grid->setFooterVisible(true);
    column->addWidget(m_grid, 1);

    auto *strip = new QWidget(this);
    strip->setFixedHeight(54);
    auto *row = new QHBoxLayout(strip);
    row->addStretch(1);
    auto *kapat = new QPushButton(u"Kapat"_s, strip);
    kapat->setObjectName(u"Button1"_s);
    kapat->setMinimumSize(100, 40);
    row->addWidget(kapat);
    column->addWidget(strip);
    // Kapat rejects the dialog, which ends exec in StokHareketleriGoster.
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);

    // loaded while the grid is told nothing: one reset
    m_har.disableControls();
    m_har.setTable(std::move(data));
    m_har.enableControls();
    // Before the first show the frame size may read as zero, so this placement may leave no room
    // for a frame; showEvent repeats it.
    place(owner);
}

Thareket_stok::~Thareket_stok() = default;

void Thareket_stok::place(QWidget *owner)
{
    // the design size, but never larger than the screen, frame included:
    // on a narrow screen "Kapat" would otherwise lie beyond its right edge
    const QScreen *s = owner ? owner->screen() : screen();
    // Without a screen the area is a rectangle of the design size at the origin, so the client
    // gets the design size less the frame.
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, kGenislik, kYukseklik);
    const QSize frame = frameGeometry().size() - geometry().size();
    // Example: an available area of 1366 by 728 and a frame of 16 by 39 give a client of min(1857,
    // 1350) = 1350 by min(619, 689) = 619.
    const QSize client(qMin(kGenislik, area.width() - frame.width()), qMin(kYukseklik, area.height() - frame.height()));
    QRect outer(QPoint(), client + frame);
    outer.moveCenter(owner ? owner->window()->frameGeometry().center() : area.center());
    // QRect::right() is left + width - 1, hence the + 1, giving the largest left that keeps the
    // frame on the area; a 1350 + 16 = 1366 wide frame on a 1366 wide area starting at 0 is forced
    // to left 0.
    outer.moveLeft(qBound(area.left(), outer.left(), area.right() + 1 - outer.width()));
    outer.moveTop(qBound(area.top(), outer.top(), area.bottom() + 1 - outer.height()));
    // resize takes the client size while move takes the frame's top-left corner, which is why
    // outer includes the frame.
    resize(client);
    move(outer.topLeft());
}

void Thareket_stok::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // the frame is known once the window is on the screen
    if (!m_placed) {
        m_placed = true;
        place(parentWidget());
    }
}

void StokHareketleriGoster(Session &session, QWidget *owner, int stokno)
{
    // the retries' boxes only, no final message; a refused call goes to
    // the error report and opens nothing
    const CallOptions options{CallOptions::Opening::WithRetries, false, true};
    Reply<wire::Table> movements = session.callAndWait(
        [stokno](TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi) {
            // The customer number comes from the TSonucBilgisi the session hands to the call;
            // stokno is captured by value.
            return proxy.StokHareketVer(bilgi.CARINO(), stokno);
        },
        options);
    if (!movements.ok())
        return;
    // The window lives on this stack frame and is destroyed when exec returns.
    Thareket_stok window(owner, movements.takeValue());
    window.exec();
}
