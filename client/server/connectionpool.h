#pragma once

#include "serverconnection.h"

#include <QElapsedTimer>

#include <memory>
#include <mutex>
#include <vector>

// Opened connections kept between calls. A call that finds one opened
// like its own does not pay again for TCP, the TLS handshake and the
// opening exchange: two or three round trips and the server's work for
// each, on every call. Thread-safe; a connection goes in on the thread
// that used it and comes out on the thread that uses it next.
//
// A kept connection is given out only while it is younger than the
// server's shortest idle time and the server has not closed it; the rest
// are closed when the pool is next used, or with the pool.
class ConnectionPool
{
public:
    static constexpr int kDefaultMaxIdle = 4;
    // the server closes a connection idle for 30 s (10 min once signed in)
    static constexpr int kDefaultMaxIdleMs = 20'000;

    explicit ConnectionPool(int maxIdle = kDefaultMaxIdle, int maxIdleMs = kDefaultMaxIdleMs);
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool &) = delete;
    ConnectionPool &operator=(const ConnectionPool &) = delete;

    // A kept connection that `like` would open, ready on this thread; when
    // there is none, a closed clone of `like`.
    std::unique_ptr<ServerConnection> take(const ServerConnection &like);
    // Keeps an open connection for a later take(); one that is closed, or
    // more than the pool keeps, is dropped. On the thread that used it.
    void giveBack(std::unique_ptr<ServerConnection> connection);

    int idleCount() const;

private:
    struct Idle
    {
        std::unique_ptr<ServerConnection> connection;
        qint64 keptMs = 0;
    };

    // closes kept connections on the calling thread, outside the lock
    static void close(std::vector<std::unique_ptr<ServerConnection>> connections);

    const int m_maxIdle;
    const int m_maxIdleMs;
    QElapsedTimer m_clock;
    mutable std::mutex m_mutex;
    std::vector<Idle> m_idle; // oldest first
};
