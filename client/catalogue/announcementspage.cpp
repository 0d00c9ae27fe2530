#include "announcementspage.h"

#include "shopwindow.h"

#include "client/app/busyindicator.h"
#include "client/app/messages.h"
#include "client/app/texts.h"
#include "client/widgets/style.h"

#include <QHeaderView>
#include <QLayout>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowHeight = 405;
constexpr int kPictureWidth = 605;
enum Column { Duyuru, Baslik, Arama };
constexpr int kPictureRole = Qt::UserRole + 1;

// A row's picture, fitted into the cell; a row without one shows its
// title as plain text in place of the picture. No focus rectangle.
class AnnouncementDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->fillRect(option.rect, Qt::white);
        const QRect area = option.rect.adjusted(2, 2, -2, -2);
        const QPixmap picture = index.data(kPictureRole).value<QPixmap>();
        if (!picture.isNull()) {
            const QSize size = picture.size().scaled(area.size(), Qt::KeepAspectRatio);
            const QRect target(area.left() + (area.width() - size.width()) / 2,
                               area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawPixmap(target, picture);
        } else {
            painter->setPen(style::kText);
            painter->setFont(style::tahoma(20, true));
            painter->drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
                              index.siblingAtColumn(Baslik).data().toString());
        }
        if (option.state & QStyle::State_Selected) {
            painter->setPen(QPen(style::kGridSelection.darker(130), 3));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        }
        painter->restore();
    }
};

QList<DuyuruSatiri> rowsOf(const std::optional<wire::TAcilisEkranlariki> &answer)
{
    QList<DuyuruSatiri> rows;
    if (!answer)
        return rows;
    for (const wire::TAcilisEkran &e : answer->Ekranlar())
        rows.append({announcementPicture(e.Resim()), e.Baslik(), e.Arama()});
    return rows;
}

} // namespace

AnnouncementsPage::AnnouncementsPage(PageHost &host)
    : QObject(&host)
    , m_host(host)
{
    QWidget *page = host.pageWidget(PageHost::Announcements);
    m_grid = new QTableWidget(0, 3, page);
    m_grid->setObjectName(u"cxGridduyuru"_s);
    m_grid->setItemDelegate(new AnnouncementDelegate(m_grid));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionsMovable(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->setColumnWidth(Duyuru, kPictureWidth);
    m_grid->setColumnHidden(Baslik, true);
    m_grid->setColumnHidden(Arama, true);
    m_grid->setSortingEnabled(false);
    m_grid->setShowGrid(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->verticalScrollBar()->setSingleStep(20);
    page->layout()->addWidget(m_grid);

    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { followFocused(); });
    connect(&host, &PageHost::pageShown, this, [this](PageHost::Page shown) {
        if (shown == PageHost::Announcements)
            load();
    });
}

void AnnouncementsPage::load()
{
    if (m_loading) {
        m_showAgain = true;
        return;
    }
    m_loading = true;
    m_host.busyIndicator(PageHost::AnnouncementsLoad)->start();
    m_grid->setEnabled(false);
    m_grid->setUpdatesEnabled(false);
    CallOptions options = CallOptions::withRetries();
    options.connectionMessage = false;
    m_host.session().call(
        this, [](TServerMethods1Client &proxy) { return rowsOf(proxy.AcilisEkranlarVer2()); },
        [this](Reply<QList<DuyuruSatiri>> answer) { showRows(std::move(answer)); }, options);
}

void AnnouncementsPage::showRows(Reply<QList<DuyuruSatiri>> answer)
{
    if (answer.ok()) {
        m_rows = answer.takeValue();
        m_grid->clearContents();
        m_grid->setRowCount(int(m_rows.size()));
        for (int r = 0; r < m_rows.size(); ++r) {
            const DuyuruSatiri &row = m_rows.at(r);
            auto *picture = new QTableWidgetItem;
            if (!row.duyuru.isNull())
                picture->setData(kPictureRole, QPixmap::fromImage(row.duyuru));
            m_grid->setItem(r, Duyuru, picture);
            m_grid->setItem(r, Baslik, new QTableWidgetItem(row.baslik));
            m_grid->setItem(r, Arama, new QTableWidgetItem(row.arama));
        }
    }
    m_grid->setUpdatesEnabled(true);
    m_grid->setEnabled(true);
    m_host.busyIndicator(PageHost::AnnouncementsLoad)->stop();
    m_loading = false;
    const bool again = m_showAgain && answer.ok();
    m_showAgain = false;
    if (!answer.ok() && answer.failure().kind == CallFailure::Kind::Connection)
        MesajGoster(texts::kBaglantiKurulamiyor, MesajTipi::Hata, kTamam, Dugme::OK, m_host.dialogOwner());
    emit loaded();
    if (again)
        load();
}

void AnnouncementsPage::followFocused()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    followAnnouncement(m_host, m_rows.at(row).arama);
}
