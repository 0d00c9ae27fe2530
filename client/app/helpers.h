#pragma once

#include <QString>

class QWidget;

namespace widgets {
class DataSet;
}

// The display format of every money column.
inline const QString kParaBicimi = QStringLiteral("#,###,##0.00");

// every Float field of the dataset gets the money display format
void ParaBicimiVer(widgets::DataSet &dataSet);
// open and holding at least one row
bool DoluMu(const widgets::DataSet &dataSet);
// some row's "SEC" is 1
bool SeciliVarMi(const widgets::DataSet &dataSet);
// money rounded to two decimals, halves away from zero
double SayiyaCevir(double value);
// percent-encodes blanks and non-ASCII letters in path and query; scheme,
// host and port stay as they are
QString UrlKodla(const QString &url);
// full path of an installed Chrome (Chromium on Linux), or empty
QString ChromeYoluBul();
// major version of the installed Internet Explorer, or 0
int IESurumuAl();
// Starts the browser program with the address, in a maximized window (the
// shell's "open" with owner on Windows; "--start-maximized" before the
// address elsewhere, which Chromium and Chrome understand). False when the
// program could not be started.
bool startBrowser(const QString &program, const QString &address, QWidget *owner);
// Starts a downloaded program with one parameter in a normal window,
// without waiting for it: the shell's "open" on Windows (which asks for
// elevation where the program needs it); elsewhere the file is made
// executable for its owner first. False when it could not be started.
bool startProgram(const QString &file, const QString &parameter);
