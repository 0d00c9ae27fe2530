/*
 * Tests the message boxes and the connection retry. Text is always set as plain text, each message
 * type gets its caption, the buttons get Turkish captions, and Enter picks the default button.
 * BaglantiAc against a closed port reports every attempt on the UI thread, then optionally a final
 * error. A runner stands in for showing a box, and cleanup clears it because the runners capture
 * locals by reference. Where a real modal box must open, pressInNextDialog queues a key press
 * before the blocking call.
 */
#include "client/app/baglantiac.h"
#include "client/app/messages.h"
#include "client/app/texts.h"
#include "client/app/uithread.h"
#include "client/server/serverconnection.h"

#include <QApplication>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// a loopback port with nobody listening
quint16 closedPort()
{
    // Listening on port 0 makes the system pick a free port, which is closed again at once;
    // nothing reserves it afterwards.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// presses a key in whatever modal dialog opens next
void pressInNextDialog(Qt::Key key)
{
    // The single shot fires inside the modal box's own event loop, after the blocking call has
    // opened it; if no modal widget is active by then, nothing is pressed.
    QTimer::singleShot(50, [key] {
        if (QWidget *w = QApplication::activeModalWidget())
            QTest::keyClick(w, key);
    });
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { messages::setRunner(nullptr); }

    // a server's error text that looks like markup is shown as it is: a
    // picture it names is never read
    void textIsNeverMarkup()
    {
        // The image and bold tags would change what is shown if the box took rich text; in plain
        // text they appear as written.
        const QString text = u"<img src=\"/etc/varko.png\"><b>Hata</b>"_s;
        QList<Qt::TextFormat> formats;
        QStringList shown;
        messages::setRunner([&](QMessageBox &box, const messages::Shown &) {
            formats << box.textFormat();
            shown << box.text();
            return int(mrOk);
        });
        // Both entry points go through the runner, and each must leave the box in PlainText with
        // its text unchanged.
        MesajGoster(text, MesajTipi::Hata, kTamam, Dugme::OK);
        DuzMesajGoster(text);
        QCOMPARE(formats, (QList<Qt::TextFormat>{Qt::PlainText, Qt::PlainText}));
        QCOMPARE(shown, (QStringList{text, text}));
    }

    void captionsAndButtons_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("caption");
        QTest::newRow("warning") << int(MesajTipi::Uyari) << u"Uyarı"_s;
        QTest::newRow("error") << int(MesajTipi::Hata) << u"Hata"_s;
        QTest::newRow("information") << int(MesajTipi::Bilgi) << u"Bilgi"_s;
        QTest::newRow("question") << int(MesajTipi::Soru) << u"Soru"_s;
    }
    void captionsAndButtons()
    {
        QFETCH(int, type);
        QFETCH(QString, caption);
        // build returns the box without showing it, so its title and buttons can be read directly;
        // the unique_ptr owns it because its parent is null.
        std::unique_ptr<QMessageBox> box(
            messages::build(u"Metin"_s, MesajTipi(type), kEvetHayir, Dugme::No, nullptr));
        QCOMPARE(box->windowTitle(), caption);
        QStringList captions;
        for (QAbstractButton *b : box->buttons())
            captions << b->text();
        // Sorted so the comparison does not depend on the order in which buttons() returns them.
        captions.sort();
        QCOMPARE(captions, (QStringList{u"Evet"_s, u"Hayır"_s}));
        // No is the default button passed above, so its caption must be "Hayır" whatever the
        // message type.
        QCOMPARE(box->defaultButton()->text(), u"Hayır"_s);
    }

    void turkishButtonCaptions()
    {
        // Every button kind other than Yes and No is asked for once; each must get its own
        // caption, and the sorted list pins all eight.
        std::unique_ptr<QMessageBox> box(messages::build(
            u"x"_s, MesajTipi::Bilgi,
            {Dugme::OK, Dugme::Cancel, Dugme::Abort, Dugme::Retry, Dugme::Ignore, Dugme::YesToAll, Dugme::NoToAll, Dugme::Help},
            Dugme::OK, nullptr));
        QStringList captions;
        for (QAbstractButton *b : box->buttons())
            captions << b->text();
        captions.sort();
        QCOMPARE(captions, (QStringList{u"Atla"_s, u"Tamam"_s, u"Tekrar"_s, u"Tümüne Evet"_s, u"Tümüne Hayır"_s,
                                        u"Vazgeç"_s, u"Yardım"_s, u"İptal"_s}));
    }

    void enterChoosesTheDefault_data()
    {
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("expected");
        QTest::newRow("destructive question defaults to No") << int(Dugme::No) << int(mrNo);
        QTest::newRow("exit question defaults to Yes") << int(Dugme::Yes) << int(mrYes);
    }
    void enterChoosesTheDefault()
    {
        QFETCH(int, defaultButton);
        QFETCH(int, expected);
        // Queued before MesajGoster because that call blocks until the box is closed; Return then
        // closes it with the default button's result.
        pressInNextDialog(Qt::Key_Return);
        QCOMPARE(MesajGoster(u"Satırı silmek istiyor musunuz "_s, MesajTipi::Soru, kEvetHayir, Dugme(defaultButton)),
                 expected);
    }

    void baglantiAcTriesElevenTimes_data()
    {
        QTest::addColumn<bool>("reportFinal");
        QTest::addColumn<bool>("fromBackground");
        QTest::newRow("silent, UI thread") << false << false;
        QTest::newRow("final message, UI thread") << true << false;
        QTest::newRow("final message, background body") << true << true;
    }
    void baglantiAcTriesElevenTimes()
    {
        QFETCH(bool, reportFinal);
        QFETCH(bool, fromBackground);

        QList<messages::Shown> shown;
        bool allOnUiThread = true;
        messages::setRunner([&](QMessageBox &, const messages::Shown &s) {
            allOnUiThread = allOnUiThread && uithread::isUiThread();
            shown << s;
            return int(mrOk);
        });
        // Attempts are 5 ms apart instead of kBaglantiDenemeAraligiMs, so that all the failing
        // attempts end quickly; the last line puts the usual pause back.
        connectionretry::setPauseMs(5);

        ServerConnection connection;
        connection.setHostName(u"127.0.0.1"_s);
        // Nobody listens on this port, so every attempt fails, and the 1000 ms connect timeout
        // bounds each one.
        connection.setPort(closedPort());
        connection.setConnectTimeout(1000);

        bool opened = true;
        if (fromBackground) {
            std::atomic<bool> done = false;
            // From a std::thread, BaglantiAc must still show its boxes on the UI thread; QTRY
            // keeps processing the UI thread's events while it waits, which that hand-over needs.
            std::thread body([&] {
                opened = BaglantiAc(connection, reportFinal);
                done = true;
            });
            QTRY_VERIFY_WITH_TIMEOUT(done.load(), 30000);
            body.join();
        } else {
            opened = BaglantiAc(connection, reportFinal);
        }

        QVERIFY(!opened);
        QVERIFY(!connection.isOpen());
        QVERIFY(allOnUiThread);
        // One box per attempt plus one for the final report: if kBaglantiDenemeSayisi is 11,
        // reportFinal gives 12 boxes and silence gives 11.
        QCOMPARE(shown.size(), kBaglantiDenemeSayisi + (reportFinal ? 1 : 0));
        for (int i = 0; i < kBaglantiDenemeSayisi; ++i) {
            // Each attempt's box is marked plain and carries some text; only the final one is
            // checked word for word.
            QVERIFY(shown[i].plain);
            QVERIFY(!shown[i].text.isEmpty());
        }
        if (reportFinal) {
            QCOMPARE(shown.last().text, texts::kBaglantiKurulamiyor);
            QCOMPARE(shown.last().caption, u"Hata"_s);
        }
        connectionretry::setPauseMs(kBaglantiDenemeAraligiMs);
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
