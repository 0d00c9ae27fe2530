#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTest>

// The offscreen platform's screen is 800 × 600 unless told otherwise; the
// lists that follow the screen's width (not the window's) then always take
// their narrow layout. A test that wants the layout of a dealer's screen
// runs on a screen of that size.
namespace testscreen {

// the screen's description, for the platform to read when the
// application starts; empty when not offscreen
inline QString use(int width, int height)
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return {};
    const QString path = QDir::temp().filePath(
        QStringLiteral("varko-screen-%1x%2-%3.json").arg(width).arg(height).arg(QCoreApplication::applicationPid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(QStringLiteral(R"({"screens": [{"name": "Varko", "x": 0, "y": 0, "width": %1, "height": %2,)"
                              R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    return path;
}

} // namespace testscreen

// QTEST_MAIN on a screen of the given size
#define VARKO_TEST_MAIN_ON_SCREEN(TestObject, width, height)                                                       \
    int main(int argc, char *argv[])                                                                               \
    {                                                                                                              \
        const QString screenFile = testscreen::use(width, height);                                                 \
        QApplication app(argc, argv);                                                                              \
        if (!screenFile.isEmpty())                                                                                 \
            QFile::remove(screenFile);                                                                             \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                   \
        TestObject tc;                                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                                      \
    }
