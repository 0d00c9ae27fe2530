/*
 * Keeps idle server connections for reuse, each stamped with the m_clock time it was given back,
 * with m_idle guarded by m_mutex. take drops any that are too old or no longer open like the asked
 * connection, and hands out the newest survivor if it is still idle and alive. Otherwise it
 * returns a clone of the asked one. giveBack keeps open connections and evicts the oldest beyond
 * m_maxIdle. Connections are closed outside the lock, after adoptThread, since idle ones have
 * released their thread.
 */
#include "connectionpool.h"

ConnectionPool::ConnectionPool(int maxIdle, int maxIdleMs)
    : m_maxIdle(maxIdle)
    , m_maxIdleMs(maxIdleMs)
{
    m_clock.start();
}

ConnectionPool::~ConnectionPool()
{
    std::vector<std::unique_ptr<ServerConnection>> all;
    for (Idle &idle : m_idle)
        all.push_back(std::move(idle.connection));
    m_idle.clear();
    close(std::move(all));
}

std::unique_ptr<ServerConnection> ConnectionPool::take(const ServerConnection &like)
{
    std::unique_ptr<ServerConnection> found;
    std::vector<std::unique_ptr<ServerConnection>> stale;
    {
        const std::lock_guard lock(m_mutex);
        const qint64 now = m_clock.elapsed();
        std::vector<Idle> kept;
        // the others stay, unless too old or opened with settings nobody
        // uses any more (a new sign-in)
        for (Idle &idle : m_idle) {
            // With a 30000 ms limit, a connection kept at 1000 is stale from 31001 on.
            if (now - idle.keptMs > m_maxIdleMs || !idle.connection->opensLike(like))
                stale.push_back(std::move(idle.connection));
            else
                kept.push_back(std::move(idle));
        }
        m_idle = std::move(kept);
        // the newest
        if (!m_idle.empty()) {
            found = std::move(m_idle.back().connection);
            m_idle.pop_back();
        }
    }
    close(std::move(stale));
    if (found) {
        found->adoptThread();
        if (found->isIdleAndAlive())
            return found;
        // A connection that fails the check is closed, and a fresh clone of like is returned
        // instead.
        found->close();
    }
    return like.clone();
}

void ConnectionPool::giveBack(std::unique_ptr<ServerConnection> connection)
{
    if (!connection || !connection->isOpen())
        return;
    connection->releaseThread();
    std::vector<std::unique_ptr<ServerConnection>> surplus;
    {
        const std::lock_guard lock(m_mutex);
        m_idle.push_back({std::move(connection), m_clock.elapsed()});
        // Beyond m_maxIdle, the oldest connections at the front go first.
        while (int(m_idle.size()) > m_maxIdle) {
            surplus.push_back(std::move(m_idle.front().connection));
            m_idle.erase(m_idle.begin());
        }
    }
    close(std::move(surplus));
}

int ConnectionPool::idleCount() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_idle.size());
}

void ConnectionPool::close(std::vector<std::unique_ptr<ServerConnection>> connections)
{
    for (std::unique_ptr<ServerConnection> &c : connections) {
        c->adoptThread();
        c->close();
    }
}
