#pragma once

#include <QDialog>
#include <QImage>

#include <memory>

class BusyIndicator;
class PageHost;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class ServerConnection;
class Session;

// The picture of an advertisement, fitted into its area and zoomed by a
// slider (100 % shows it whole); a click on it is a choice.
class ReklamResmi : public QWidget
{
    Q_OBJECT

public:
    explicit ReklamResmi(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    // percent of the fitted size, 100 to 400
    void setZoom(int percent);
    int zoom() const { return m_zoom; }

signals:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();

    QScrollArea *m_area = nullptr;
    QLabel *m_picture = nullptr;
    QImage m_image;
    int m_zoom = 100;
    bool m_pressed = false;
};

// The opening advertisements, shown once after the sign-in: one picture at
// a time with its title, browsed with the arrow buttons or the arrow keys;
// any other key, or "Kapat", closes it. A click on a picture that carries
// a search text or tag closes it with Follow, and the caller follows it.
//
// It talks to the server over a connection of its own, one load at a time:
// while an advertisement loads, the arrows (buttons and keys) do nothing.
class Tacilisreklam : public QDialog
{
    Q_OBJECT

public:
    // the window's results
    enum Sonuc { Follow = 1, Closed = 2 };

    explicit Tacilisreklam(QWidget *owner);
    ~Tacilisreklam() override;

    // takes a connection of its own and starts loading advertisement 1
    void Ac(Session &session);

    int adet() const { return m_adet; }
    int sirasi() const { return m_sirasi; }
    // the search text or tag of the advertisement last loaded
    QString arama() const { return m_arama; }
    bool isLoading() const { return m_loading; }

    // the controls, for tests
    QLabel *Label1 = nullptr;      // title
    ReklamResmi *cxImage1 = nullptr;
    QSlider *zoomSlider = nullptr;
    QPushButton *Button1 = nullptr; // previous
    QPushButton *Button2 = nullptr; // next
    BusyIndicator *gifstokara = nullptr;
    QLabel *Label2 = nullptr;       // position
    QPushButton *Button1xxx = nullptr; // "Kapat"

    void Button1Click(); // previous
    void Button2Click(); // next

signals:
    // an advertisement's load has ended, whatever it brought
    void advertisementLoaded();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    void load(int n);
    void writePosition();
    void pictureClicked();

    Session *m_session = nullptr; // not owned
    std::shared_ptr<ServerConnection> con;
    int m_adet = 0;
    int m_sirasi = 1;
    QString m_arama;
    bool m_loading = false;
};

// After the start-up loads: the window, and where its choice leads.
void AcilisReklamlariGoster(PageHost &host);
