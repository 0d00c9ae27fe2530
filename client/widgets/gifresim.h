#pragma once

#include <QByteArray>
#include <QLabel>

class QBuffer;
class QMovie;

// A picture control that animates GIF pictures (Qt's own GIF reader and
// QMovie); any other picture is shown still. While hidden its animation
// rests, so a strip nobody sees costs no time.
class TGifResim : public QLabel
{
    Q_OBJECT

public:
    explicit TGifResim(QWidget *parent = nullptr);
    ~TGifResim() override;

    // loads a picture from its bytes; a GIF becomes the animation
    bool setPicture(const QByteArray &bytes);
    // the picture is gone; the control shows nothing
    void clearPicture();
    bool hasGif() const;
    // the size of the picture shown (a GIF's frame), empty without one
    QSize pictureSize() const;

    bool Animate() const { return FAnimate; }
    void setAnimate(bool on);
    bool isAnimating() const;

    // start the animation, then show the control
    void GosterAnim();
    // hide the control, then stop the animation
    void GizleDurdur();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void dropMovie();
    void followVisibility();

    bool FAnimate = false;
    QMovie *m_movie = nullptr;
    QBuffer *m_buffer = nullptr;
    QByteArray m_bytes;
};
