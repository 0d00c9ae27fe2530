/*
 * Prepares fonts, locale and Qt's translations at start-up. loadFonts registers whichever wine
 * Tahoma files exist and sets the application font. speakTurkish sets the default locale from
 * formattingLocale and installs Qt's Turkish base translation when it loads.
 */
#include "appearance.h"

#include "client/widgets/style.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace appearance {

void loadFonts()
{
    // The flag is set before the files are checked, so a later call does nothing even if no file
    // was found the first time.
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    for (const QString &file : {u"/usr/share/wine/fonts/tahoma.ttf"_s, u"/usr/share/wine/fonts/tahomabd.ttf"_s}) {
        if (QFile::exists(file))
            QFontDatabase::addApplicationFont(file);
    }
    QGuiApplication::setFont(style::tahoma(11));
}

QLocale formattingLocale(const QLocale &system)
{
    // Both tests are needed to catch the C locale; a system with LANG=C thus formats as Turkish
    // (Turkey).
    if (system.language() == QLocale::C || system.name() == u"C"_s)
        return QLocale(QLocale::Turkish, QLocale::Turkey);
    return system;
}

void speakTurkish(QCoreApplication &app)
{
    QLocale::setDefault(formattingLocale(QLocale::system()));
    // lives as long as the program: the application does not own it
    static QTranslator qtbase;
    // The translator is installed only when the file loads; without it Qt's dialogs keep their
    // built-in texts.
    if (qtbase.load(QLocale(QLocale::Turkish, QLocale::Turkey), u"qtbase"_s, u"_"_s,
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtbase);
}

} // namespace appearance
