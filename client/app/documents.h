#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Documents the server sends as byte streams (the representative's PDF
// reports, card-payment receipts), kept as files in the user's documents
// folder and opened with the desktop's viewer.
namespace documents {

// the file name inside the user's documents folder
QString pathInDocuments(const QString &fileName);

// Writes the received stream to path only when it is complete (its length
// equals the announced count, which is not 0); the file appears whole or
// not at all. True when the file was written.
bool saveComplete(const QByteArray &stream, qint64 announcedCount, const QString &path);

// Opens a saved document with the desktop's default viewer; false when
// the desktop refused. Tests replace the opener so that no viewer starts;
// nullptr restores the real one.
using Opener = std::function<bool(const QString &path)>;
void setOpener(Opener opener);
bool open(const QString &path);

} // namespace documents
