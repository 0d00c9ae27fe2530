#pragma once

#include "../app/fakehost.h"
#include "../app/recordingfixture.h"
#include "../app/uidriver.h"

#include "client/app/baglantiac.h"
#include "client/catalogue/stoklistesi.h"
#include "client/orders/sepetsayfasi.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <memory>

// Types text as key presses, letter by letter; QTest's own typing takes
// Latin-1 letters only.
inline void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// The stock list and basket pages in a host of their own, with the session
// of a demo device against the reference distributor. Questions are
// answered Yes unless told otherwise; every dialog is recorded.
class PageFixture
{
public:
    explicit PageFixture(const QString &device = QStringLiteral("VARKO-DEMO-BAYI"))
    {
        connectionretry::setPauseMs(1);
        messages::setRunner([this](QMessageBox &, const messages::Shown &s) {
            fixture.shown << s;
            if (s.type == MesajTipi::Soru)
                return int(answerYes ? mrYes : mrNo);
            return int(mrOk);
        });
        host = std::make_unique<FakePageHost>();
        if (fixture.started())
            host->useServer(fixture.port(), fixture.sessionOf(device));
        sepet = new BasketPage(*host);
        stok = new StockListPage(*host, *sepet);
        host->window()->show();
    }
    ~PageFixture()
    {
        host.reset();
        connectionretry::setPauseMs(500);
    }

    QStringList texts() const { return fixture.texts(); }
    Session &session() { return host->session(); }
    QString caption(PageHost::Page page) const { return host->caption(page); }

    RecordingFixture fixture; // first: the distributor outlives the pages
    std::unique_ptr<FakePageHost> host;
    BasketPage *sepet = nullptr;   // owned by the host
    StockListPage *stok = nullptr; // owned by the host
    bool answerYes = true;
};
