#pragma once

#include <QString>

#include <stdexcept>

namespace wire {

// Every failure of the wire layer (transport, framing, decoding, a server's
// error answer) is raised as this, carrying a text meant for the user.
class WireError : public std::runtime_error
{
public:
    enum class Kind {
        Transient, // the transport or the bytes failed; trying again may help
        // trying again at once does not help: the server said no (busy, too
        // many sign-ins), or it is not the server the program trusts
        Lasting,
    };

    explicit WireError(const QString &message, Kind kind = Kind::Transient)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_kind(kind)
    {}

    const QString &message() const { return m_message; }
    bool isLasting() const { return m_kind == Kind::Lasting; }

private:
    QString m_message;
    Kind m_kind;
};

} // namespace wire
