#pragma once

#include <QByteArray>
#include <QString>

namespace wire {

// The first frame a client sends on a connection, inside TLS: the
// workstation's device identifier and the user name and password as the
// user typed them. The server proves them once and binds what it proved to
// the connection; the calls that follow need not carry a password.
struct Opening
{
    QString device;
    QString user;
    QString password;

    // longest device identifier, user name or password, in UTF-8 bytes
    static constexpr int kMaxTextBytes = 256;
};

QByteArray encodeOpening(const Opening &opening);
// raises a WireError ("Bozuk açılış: …") on anything malformed
Opening decodeOpening(const QByteArray &payload);

// The server's answer to the opening: whether the device, user and
// password hold. A connection that is not signed in may still ask for the
// session record (its version and whether the device is known).
QByteArray encodeOpened(bool signedIn);
bool decodeOpened(const QByteArray &payload);

} // namespace wire
