// Workstation facts on Linux, read from the kernel's sysfs tree and the
// udev database rather than from Windows' WMI and NetBIOS.

#include "workstation.h"

#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QStandardPaths>
#include <QSysInfo>

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace workstation {

namespace {

QString &rootPath()
{
    // Every sysfs and udev path is built under this root; it starts as "/" and setSystemInfoRoot
    // replaces it.
    static QString root = u"/"_s;
    return root;
}

QString sysPath(const QString &relative)
{
    // Example: root "/tmp/fake" and "sys/block" give "/tmp/fake/sys/block".
    return QDir(rootPath()).filePath(relative);
}

QString readTrimmed(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty, which every caller takes as no value.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

// whole disks only: no partitions, loop, RAM, device-mapper or optical drives
bool isPhysicalDisk(const QString &name)
{
    // Prefix match: "sda" and "nvme0n1" are kept, while "loop3", "sr0" and "md127" are dropped.
    static const QStringList virtualPrefixes = {u"loop"_s, u"ram"_s, u"dm-"_s, u"zram"_s, u"sr"_s, u"md"_s, u"fd"_s};
    for (const QString &p : virtualPrefixes) {
        if (name.startsWith(p))
            return false;
    }
    return true;
}

// "ID_SERIAL_SHORT" of the disk's udev record, where udev keeps one
QString udevSerial(const QString &disk)
{
    // The dev file holds the device's "major:minor" pair, for example "8:0", which names the udev
    // record "run/udev/data/b8:0".
    const QString dev = readTrimmed(sysPath(u"sys/block/%1/dev"_s.arg(disk)));
    if (dev.isEmpty())
        return QString();
    QFile f(sysPath(u"run/udev/data/b%1"_s.arg(dev)));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QString serial;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        // A short serial wins as soon as it is found; mid(18) drops the 18-character
        // "E:ID_SERIAL_SHORT=" prefix.
        if (line.startsWith(u"E:ID_SERIAL_SHORT="))
            return line.mid(18);
        if (line.startsWith(u"E:ID_SERIAL="))
            serial = line.mid(12);
    }
    // The full ID_SERIAL is used only when no short one exists, and the last such line wins; the
    // result is empty when neither line is there.
    return serial;
}

} // namespace

void setSystemInfoRoot(const QString &root)
{
    rootPath() = root;
}

QString systemInfoRoot()
{
    return rootPath();
}

} // namespace workstation

using workstation::readTrimmed;
using workstation::sysPath;

QString BilgisayarAdiAl()
{
    // Only the part before the first dot is kept, so "pc1.office" gives "pc1".
    const QString name = QSysInfo::machineHostName().section(u'.', 0, 0);
    // A name of 15 characters is kept; one of 16 or more gives an empty name.
    return name.size() > 15 ? QString() : name;
}

QString KullaniciAdiAl()
{
    QString name;
    // The effective user's passwd entry comes first; USER is used only when the lookup fails or
    // gives an empty name.
    if (const passwd *pw = getpwuid(geteuid()))
        name = QString::fromLocal8Bit(pw->pw_name);
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    return name.size() >= 16 ? QString() : name;
}

QString IcIpAl()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &nic : interfaces) {
        const auto flags = nic.flags();
        // The result is the first IPv4 address of the first interface that is up and not loopback,
        // in the order Qt lists them.
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : nic.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return entry.ip().toString();
        }
    }
    return u"127.0.0.1"_s;
}

QString DiskSeriNoAl()
{
    QDir block(sysPath(u"sys/block"_s));
    // A missing block tree raises, as the declaration promises; a tree with no physical disk
    // returns empty instead.
    if (!block.exists())
        throw std::runtime_error("no block device information");
    QStringList disks = block.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    disks.erase(std::remove_if(disks.begin(), disks.end(), [](const QString &d) { return !workstation::isPhysicalDisk(d); }),
                disks.end());
    if (disks.isEmpty())
        return QString();
    // the first disk in name order plays the part of physical drive 0
    const QString disk = disks.first();
    // The two sysfs serial files are tried in turn, then the udev record; the first non-empty one
    // is upper-cased.
    for (const QString &file : {u"sys/block/%1/device/serial"_s, u"sys/block/%1/serial"_s}) {
        const QString serial = readTrimmed(sysPath(file.arg(disk)));
        if (!serial.isEmpty())
            return serial.toUpper();
    }
    return workstation::udevSerial(disk).toUpper();
}

QString MacAdresiAl()
{
    QDir net(sysPath(u"sys/class/net"_s));
    if (!net.exists())
        throw std::runtime_error("no network adapter information");
    QStringList adapters = net.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    // Adapters are tried in name order, with loopback dropped by name.
    adapters.removeAll(u"lo"_s);
    QString result;
    for (const QString &adapter : adapters) {
        const QString raw = readTrimmed(sysPath(u"sys/class/net/%1/address"_s.arg(adapter)));
        const QStringList pairs = raw.split(u':');
        // Example: "eth0" gives "00-00-00-00-00-00" and the next adapter has no address file, so
        // its text splits into one part and the all-zero address is returned.
        if (pairs.size() != 6)
            break; // an adapter that cannot answer ends the search, as with the first status call
        result = pairs.join(u'-').toUpper();
        // The search stops at the first non-zero address; if every adapter answers with zeros, the
        // last one's zeros come back.
        if (result != u"00-00-00-00-00-00")
            break;
    }
    return result;
}

QString VeriKlasoruAl()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString folder = QDir(base).filePath(u"varko"_s);
    QDir().mkpath(folder);
    // "ayar.ini" in it keeps the password: the user's own folder alone
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

QString BelgelerKlasoruAl()
{
    // An empty result is passed on as it is, meaning the system has no documents folder.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString YerelVeriKlasoruAl()
{
    // The generic data location itself is used, without VeriKlasoruAl's "varko" subfolder or its
    // owner-only permissions.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(folder);
    return folder;
}
