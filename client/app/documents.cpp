#include "documents.h"

#include "workstation.h"

#include "wire/streamcopy.h"

#include <QDesktopServices>
#include <QDir>
#include <QSaveFile>
#include <QUrl>

namespace documents {

namespace {

Opener &opener()
{
    static Opener o;
    return o;
}

} // namespace

QString pathInDocuments(const QString &fileName)
{
    return QDir(BelgelerKlasoruAl()).filePath(fileName);
}

bool saveComplete(const QByteArray &stream, qint64 announcedCount, const QString &path)
{
    const std::optional<QByteArray> bytes = wire::takeStream(stream, announcedCount);
    if (!bytes)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // written beside and renamed at the end, so a viewer never sees half a file
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // account summaries and card receipts: for the user who fetched them
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(*bytes);
    return file.commit();
}

void setOpener(Opener o)
{
    opener() = std::move(o);
}

bool open(const QString &path)
{
    if (opener())
        return opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace documents
