/*
 * Small helpers shared by the windows: money formatting and rounding, dataset checks, URL
 * encoding, and locating or starting browsers and downloaded programs. The platform parts use the
 * Windows version and shell functions on Windows and QStandardPaths, QProcess and file permissions
 * elsewhere.
 */
#include "helpers.h"

#include "workstation.h"

#include "client/widgets/dataset.h"
#include "wire/decimal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#pragma comment(lib, "version.lib")
#pragma comment(lib, "shell32.lib")
#endif

using namespace Qt::StringLiterals;

void ParaBicimiVer(widgets::DataSet &dataSet)
{
    dataSet.setFloatDisplayFormat(kParaBicimi);
}

bool DoluMu(const widgets::DataSet &dataSet)
{
    return dataSet.hasRows();
}

bool SeciliVarMi(const widgets::DataSet &dataSet)
{
    const int sec = dataSet.fieldIndex(u"SEC");
    // DoluMu is checked on every step; with no SEC column the index is -1 and the result is false
    // without scanning.
    for (int row = 0; DoluMu(dataSet) && sec >= 0 && row < dataSet.recordCount(); ++row) {
        if (dataSet.value(row, sec).toInt() == 1)
            return true;
    }
    return false;
}

double SayiyaCevir(double value)
{
    return wire::round2(value);
}

QString UrlKodla(const QString &url)
{
    // Tolerant parsing accepts blanks and non-ASCII input; the encoded form is ASCII, so reading
    // it as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl(url, QUrl::TolerantMode).toEncoded());
}

QString ChromeYoluBul()
{
#ifdef Q_OS_WIN
    // Checked in this order and the first existing path wins; the last is a per-user install under
    // the profile named by KullaniciAdiAl.
    const QStringList candidates = {
        u"C:\\Program Files (x86)\\Google\\Chrome\\Application\\chrome.exe"_s,
        u"C:\\Program Files (x86)\\Google\\Application\\chrome.exe"_s,
        u"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe"_s,
        u"C:\\Program Files\\Google\\Chrome\\chrome.exe"_s,
        u"C:\\Users\\"_s + KullaniciAdiAl() + u"\\AppData\\Local\\Google\\Chrome\\Application\\chrome.exe"_s,
    };
    for (const QString &path : candidates) {
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
#else
    // The first name found on the search path wins, in this order.
    for (const QString &name : {u"chromium"_s, u"chromium-browser"_s, u"google-chrome"_s, u"google-chrome-stable"_s}) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
#endif
}

int IESurumuAl()
{
#ifdef Q_OS_WIN
    // The 32-bit program folder is tried first, then the 64-bit one.
    QString path = u"C:\\Program Files (x86)\\Internet Explorer\\IEXPLORE.EXE"_s;
    if (!QFileInfo::exists(path))
        path = u"C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE"_s;
    if (!QFileInfo::exists(path))
        return 0;
    const std::wstring file = path.toStdWString();
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
    if (size == 0)
        return 0;
    QByteArray data(int(size), Qt::Uninitialized);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data()))
        return 0;
    VS_FIXEDFILEINFO *info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&info), &length) || !info)
        return 0;
    // The high word of dwFileVersionMS is the major number: file version 11.0.x gives 11.
    return int(HIWORD(info->dwFileVersionMS));
#else
    return 0; // there is no Internet Explorer outside Windows
#endif
}

bool startBrowser(const QString &program, const QString &address, QWidget *owner)
{
#ifdef Q_OS_WIN
    // The owner's top-level window parents any shell dialog; a null owner passes no window.
    const HWND window = owner ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
    const std::wstring file = program.toStdWString();
    const std::wstring parameters = address.toStdWString();
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(window, L"open", file.c_str(), parameters.c_str(), nullptr, SW_SHOWMAXIMIZED));
    // ShellExecuteW returns a value above 32 on success; 32 or less is an error code.
    return result > 32;
#else
    Q_UNUSED(owner);
    return QProcess::startDetached(program, {u"--start-maximized"_s, address});
#endif
}

bool startProgram(const QString &file, const QString &parameter)
{
#ifdef Q_OS_WIN
    const std::wstring path = QDir::toNativeSeparators(file).toStdWString();
    const std::wstring parameters = parameter.toStdWString();
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", path.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL));
    return result > 32;
#else
    QFile program(file);
    // If the owner's execute and read bits cannot be set, the program is not started.
    if (!program.setPermissions(program.permissions() | QFileDevice::ExeOwner | QFileDevice::ReadOwner))
        return false;
    return QProcess::startDetached(file, {parameter});
#endif
}
