/*
 * A label that holds a picture's bytes in m_bytes. Bytes starting with "GIF8" are read through a
 * QBuffer over m_bytes into a QMovie; other bytes, or a GIF the movie rejects, become a still
 * pixmap. followVisibility keeps the movie's state in step with FAnimate and with whether the
 * label is visible. setPicture, setAnimate and the show and hide events all call it.
 */
#include "gifresim.h"

#include <QBuffer>
#include <QImage>
#include <QMovie>
#include <QPixmap>

TGifResim::TGifResim(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    // whatever the bytes hold, a picture control never reads markup
    setTextFormat(Qt::PlainText);
}

TGifResim::~TGifResim() = default;

void TGifResim::dropMovie()
{
    if (!m_movie)
        return;
    m_movie->stop();
    setMovie(nullptr);
    // The movie reads from the buffer, so it goes first; the buffer goes next, before m_bytes can
    // change under it.
    delete m_movie;
    m_movie = nullptr;
    delete m_buffer;
    m_buffer = nullptr;
}

bool TGifResim::setPicture(const QByteArray &bytes)
{
    // The old buffer points into m_bytes, so it must be dropped before m_bytes is replaced.
    dropMovie();
    m_bytes = bytes;
    if (bytes.startsWith("GIF8")) {
        m_buffer = new QBuffer(&m_bytes, this);
        m_buffer->open(QIODevice::ReadOnly);
        m_movie = new QMovie(m_buffer, "gif", this);
        if (m_movie->isValid()) {
            setMovie(m_movie);
            // Shows the first frame at once, even when the animation is off.
            m_movie->jumpToFrame(0);
            followVisibility();
            return true;
        }
        // A GIF that QMovie cannot read falls through to a still image.
        delete m_movie;
        m_movie = nullptr;
        delete m_buffer;
        m_buffer = nullptr;
    }
    QImage image;
    if (!image.loadFromData(bytes))
        return false;
    setPixmap(QPixmap::fromImage(image));
    return true;
}

void TGifResim::clearPicture()
{
    dropMovie();
    m_bytes.clear();
    clear();
}

bool TGifResim::hasGif() const
{
    return m_movie && m_movie->isValid();
}

QSize TGifResim::pictureSize() const
{
    if (hasGif())
        return m_movie->currentPixmap().size();
    // deviceIndependentSize divides by the pixmap's device pixel ratio, so a 2x pixmap of 200x100
    // reports 100x50.
    return pixmap().isNull() ? QSize() : pixmap().deviceIndependentSize().toSize();
}

void TGifResim::setAnimate(bool on)
{
    if (on == FAnimate)
        return;
    FAnimate = on;
    if (!hasGif())
        return;
    setAttribute(Qt::WA_TranslucentBackground);
    followVisibility();
}

void TGifResim::followVisibility()
{
    if (!hasGif())
        return;
    if (!FAnimate) {
        if (m_movie->state() != QMovie::NotRunning)
            m_movie->stop();
    } else if (isVisible()) {
        m_movie->start(); // also resumes a paused one
    } else if (m_movie->state() == QMovie::Running) {
        m_movie->setPaused(true);
    }
}

bool TGifResim::isAnimating() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

void TGifResim::GosterAnim()
{
    setAnimate(true);
    show();
}

void TGifResim::GizleDurdur()
{
    // The label is hidden first, so hideEvent pauses the movie before setAnimate stops it.
    hide();
    setAnimate(false);
}

void TGifResim::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    followVisibility();
}

void TGifResim::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    followVisibility();
}
