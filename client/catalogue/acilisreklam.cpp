#include "acilisreklam.h"

#include "shopwindow.h"

#include "client/app/busyindicator.h"
#include "client/app/pagehost.h"
#include "client/app/session.h"
#include "client/widgets/style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPictureWidth = 600;
constexpr int kPictureHeight = 400;

// what one load brings
struct Reklam
{
    int adet = 0;
    std::optional<wire::TAcilisEkran> ekran;
    QImage resim;
};

} // namespace

ReklamResmi::ReklamResmi(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_area = new QScrollArea(this);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setAlignment(Qt::AlignCenter);
    m_area->setFocusPolicy(Qt::NoFocus);
    m_picture = new QLabel(m_area);
    m_picture->setObjectName(u"resim"_s);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setCursor(Qt::PointingHandCursor);
    m_picture->installEventFilter(this);
    m_area->setWidget(m_picture);
    layout->addWidget(m_area);
}

void ReklamResmi::setImage(const QImage &image)
{
    m_image = image;
    redraw();
}

void ReklamResmi::setZoom(int percent)
{
    m_zoom = qBound(100, percent, 400);
    redraw();
}

void ReklamResmi::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    redraw();
}

void ReklamResmi::redraw()
{
    if (m_image.isNull()) {
        m_picture->clear();
        m_picture->resize(m_area->viewport()->size());
        return;
    }
    const QSize fitted = m_image.size().scaled(m_area->viewport()->size(), Qt::KeepAspectRatio);
    const QSize size = fitted * (m_zoom / 100.0);
    m_picture->setPixmap(QPixmap::fromImage(m_image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_picture->resize(size.expandedTo(m_area->viewport()->size()));
}

bool ReklamResmi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture) {
        if (event->type() == QEvent::MouseButtonPress)
            m_pressed = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        if (event->type() == QEvent::MouseButtonRelease && m_pressed) {
            m_pressed = false;
            if (m_picture->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                emit clicked();
        }
    }
    return QWidget::eventFilter(watched, event);
}

Tacilisreklam::Tacilisreklam(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(u"acilisreklam"_s);
    setFixedSize(606, 480);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(3, 3, 3, 3);
    column->setSpacing(3);
    Label1 = new QLabel(this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setTextFormat(Qt::PlainText); // the server's title, never markup
    Label1->setFont(style::tahoma(15, true));
    Label1->setAlignment(Qt::AlignCenter);
    column->addWidget(Label1);
    cxImage1 = new ReklamResmi(this);
    cxImage1->setObjectName(u"cxImage1"_s);
    cxImage1->setFixedSize(kPictureWidth, kPictureHeight);
    column->addWidget(cxImage1, 0, Qt::AlignHCenter);

    auto *strip = new QHBoxLayout;
    Button1 = new QPushButton(this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    Button2 = new QPushButton(this);
    Button2->setObjectName(u"Button2"_s);
    Button2->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    gifstokara = new BusyIndicator(this, 24);
    gifstokara->setObjectName(u"gifstokara"_s);
    Label2 = new QLabel(this);
    Label2->setObjectName(u"Label2"_s);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setFont(style::tahoma(13, true));
    Label2->setMinimumWidth(90);
    zoomSlider = new QSlider(Qt::Horizontal, this);
    zoomSlider->setObjectName(u"zoom"_s);
    zoomSlider->setRange(100, 400);
    zoomSlider->setValue(100);
    zoomSlider->setFixedWidth(140);
    zoomSlider->setFocusPolicy(Qt::NoFocus);
    zoomSlider->setToolTip(u"Yakınlaştır"_s);
    Button1xxx = new QPushButton(u"Kapat"_s, this);
    Button1xxx->setObjectName(u"Button1xxx"_s);
    for (QPushButton *b : {Button1, Button2, Button1xxx}) {
        // the keys belong to the window
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
    }
    Button1->setFixedWidth(48);
    Button2->setFixedWidth(48);
    strip->addWidget(Button1);
    strip->addWidget(Button2);
    strip->addWidget(gifstokara);
    strip->addWidget(Label2);
    strip->addStretch();
    strip->addWidget(zoomSlider);
    strip->addWidget(Button1xxx);
    column->addLayout(strip);

    connect(Button1, &QPushButton::clicked, this, &Tacilisreklam::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tacilisreklam::Button2Click);
    connect(Button1xxx, &QPushButton::clicked, this, [this] { done(Closed); });
    connect(zoomSlider, &QSlider::valueChanged, cxImage1, &ReklamResmi::setZoom);
    connect(cxImage1, &ReklamResmi::clicked, this, &Tacilisreklam::pictureClicked);
    setFocusPolicy(Qt::StrongFocus);
}

Tacilisreklam::~Tacilisreklam() = default;

void Tacilisreklam::Ac(Session &session)
{
    m_session = &session;
    con = session.ownConnection();
    m_sirasi = 1;
    load(m_sirasi);
}

void Tacilisreklam::writePosition()
{
    Label2->setText(u"%1 / %2"_s.arg(m_sirasi).arg(m_adet));
}

void Tacilisreklam::Button1Click()
{
    // one load at a time on the window's connection
    if (m_loading || m_sirasi <= 1)
        return;
    --m_sirasi;
    load(m_sirasi);
    writePosition();
}

void Tacilisreklam::Button2Click()
{
    if (m_loading || m_sirasi >= m_adet)
        return;
    ++m_sirasi;
    load(m_sirasi);
    writePosition();
}

void Tacilisreklam::load(int n)
{
    m_loading = true;
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    gifstokara->start();
    // nothing is said when an advertisement cannot be had, beyond the
    // connection's own messages
    CallOptions options = CallOptions::withRetries();
    options.reportFailure = false;
    m_session->call(
        con, this,
        [n](TServerMethods1Client &proxy) {
            Reklam r;
            r.adet = proxy.AcilisReklamAdet();
            r.ekran = proxy.AcilisREklamVer(n - 1);
            if (r.ekran)
                r.resim = announcementPicture(r.ekran->Resim());
            return r;
        },
        [this, n](Reply<Reklam> answer) {
            if (answer.ok()) {
                const Reklam &r = answer.value();
                m_adet = r.adet;
                if (r.ekran) {
                    Label1->setText(r.ekran->Baslik());
                    // a picture that does not decode leaves the previous one
                    if (!r.resim.isNull())
                        cxImage1->setImage(r.resim);
                    m_arama = r.ekran->Arama();
                }
                Label2->setText(u"%1 / %2"_s.arg(n).arg(m_adet));
            }
            Button1->setEnabled(true);
            Button2->setEnabled(true);
            gifstokara->stop();
            m_loading = false;
            emit advertisementLoaded();
        },
        options);
}

void Tacilisreklam::pictureClicked()
{
    done(m_arama.trimmed().isEmpty() ? Closed : Follow);
}

void Tacilisreklam::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        Button1Click();
        return;
    case Qt::Key_Right:
        Button2Click();
        return;
    // a modifier on its own is no key the user pressed to leave
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return;
    default:
        done(Closed);
    }
}

void Tacilisreklam::reject()
{
    done(Closed);
}

void AcilisReklamlariGoster(PageHost &host)
{
    int sonuc = Tacilisreklam::Closed;
    QString arama;
    {
        Tacilisreklam window(host.dialogOwner());
        window.Ac(host.session());
        sonuc = window.exec();
        arama = window.arama();
    }
    // the window is gone before its choice is followed
    if (sonuc == Tacilisreklam::Follow)
        followAnnouncement(host, arama);
}
