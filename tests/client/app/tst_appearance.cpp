#include "client/app/appearance.h"
#include "client/app/mainwindow.h"

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAppearance : public QObject
{
    Q_OBJECT

private slots:
    void formattingLocale_data()
    {
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QString>("used");
        QTest::newRow("C gets Turkish") << QLocale::c() << u"tr_TR"_s;
        QTest::newRow("POSIX gets Turkish") << QLocale(u"POSIX"_s) << u"tr_TR"_s;
        QTest::newRow("Turkish stays") << QLocale(QLocale::Turkish, QLocale::Turkey) << u"tr_TR"_s;
        QTest::newRow("a real choice is kept") << QLocale(QLocale::German, QLocale::Germany) << u"de_DE"_s;
    }
    void formattingLocale()
    {
        QFETCH(QLocale, system);
        QTEST(appearance::formattingLocale(system).name(), "used");
    }

    // the families the windows ask for resolve to faces of their metrics,
    // not to the much wider fallback
    void namedFacesResolve_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("Tahoma") << u"Tahoma"_s << u"Tahoma"_s;
        QTest::newRow("Arial") << u"Arial"_s << u"Liberation Sans"_s;
        QTest::newRow("Courier New") << u"Courier New"_s << u"Liberation Mono"_s;
    }
    void namedFacesResolve()
    {
        QFETCH(QString, family);
        appearance::loadFonts();
        QFont f(family);
        f.setPixelSize(13);
        QTEST(QFontInfo(f).family(), "resolved");
    }

    void standardDialogsSpeakTurkish()
    {
        appearance::speakTurkish(*QCoreApplication::instance());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"İptal"_s);
        QCOMPARE(QCoreApplication::translate("QFileDialog", "File &name:"), u"Dosya a&dı:"_s);
    }

    // The captions are the windows' own: a display name set on the
    // application is what the window system appends to every caption
    // (" — Varko B2B"), so none may be set.
    void windowTitlesAreExact()
    {
        QCoreApplication::setApplicationName(u"varko"_s);
        TForm1 main;
        QCOMPARE(main.windowTitle(), u"Varko B2B Programı"_s);
        QCOMPARE(QGuiApplication::applicationDisplayName(), u"varko"_s);
    }
};

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
