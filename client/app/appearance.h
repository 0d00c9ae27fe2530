#pragma once

#include <QLocale>

class QCoreApplication;

// How the program looks and speaks on a machine that is not the office PC
// it was drawn for.
namespace appearance {

// Makes the faces the windows name (Tahoma, Arial, Courier New) resolve to
// faces with their metrics: Tahoma from the wine fonts, which live outside
// fontconfig's folders; Arial and Courier New come through fontconfig's
// Liberation aliases. A window that names no face of its own is drawn in
// regular 11-pixel Tahoma, as on the office PC. Safe to call more than once.
void loadFonts();

// The locale to format with: Turkish (Turkey) where the system gives none
// of its own (C or POSIX), else the system's.
QLocale formattingLocale(const QLocale &system);

// Qt's own dialogs (file dialog, standard buttons) in Turkish, and the
// formatting locale as the default.
void speakTurkish(QCoreApplication &app);

} // namespace appearance
