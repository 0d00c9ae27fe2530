#include "appearance.h"
#include "mainwindow.h"
#include "programstyle.h"
#include "startup.h"

#include "wire/answermemory.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // the embedded browser needs these before the application exists
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // room for a few lists of thousands of rows on their way to the grid
    wire::keepFreedMemoryForAnswers(32 * 1024 * 1024);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("varko"));
    QApplication::setStyle(new ProgramStyle);
    appearance::loadFonts();
    appearance::speakTurkish(app);

    installSignInSteps();
    TForm1 window;
    installPages(window);
    if (!window.GirisYap())
        return 0;
    window.showAtStart();
    window.BaslangicYuklemeleriniBaslat();
    return app.exec();
}
