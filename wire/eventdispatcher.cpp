#include "eventdispatcher.h"

#ifdef Q_OS_LINUX

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QSocketNotifier>
#include <QTimerEvent>

#include <algorithm>
#include <atomic>
#include <limits>
#include <cerrno>
#include <vector>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace wire {

namespace {

// Socket notifiers by descriptor, timers in a short list (a server has a
// handful), posted events by Qt itself; an eventfd wakes the wait.
class EpollDispatcher final : public QAbstractEventDispatcher
{
public:
    EpollDispatcher()
    {
        m_clock.start();
        m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
        m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.fd = m_wake;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &e);
    }

    ~EpollDispatcher() override
    {
        ::close(m_wake);
        ::close(m_epoll);
    }

    bool valid() const { return m_epoll >= 0 && m_wake >= 0; }

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override
    {
        m_interrupted = false;
        emit awake();
        QCoreApplication::sendPostedEvents();
        if (m_interrupted)
            return true;

        int timeout = 0;
        if (flags & QEventLoop::WaitForMoreEvents) {
            // posting an event wakes us through wakeUp(), so waiting is safe
            timeout = timeToNextTimer();
            emit aboutToBlock();
        }
        epoll_event events[256];
        int ready = ::epoll_wait(m_epoll, events, 256, timeout);
        if (ready < 0)
            ready = 0; // EINTR: a signal came; go round again
        emit awake();

        // what is ready is collected first: delivering one activation may
        // close or open other sockets
        std::vector<std::pair<int, QSocketNotifier::Type>> activations;
        for (int i = 0; i < ready; ++i) {
            const int fd = events[i].data.fd;
            const quint32 got = events[i].events;
            if (fd == m_wake) {
                // Read first, then cleared: a wake that finds it still set
                // posted its event before this, and the event is delivered
                // at the start of the next turn. Cleared first, a wake
                // written between the two would be read here while the flag
                // stayed set, and every later wake would be dropped.
                quint64 count = 0;
                [[maybe_unused]] const ssize_t n = ::read(m_wake, &count, sizeof count);
                m_wakePending = false;
                continue;
            }
            if (got & (EPOLLIN | EPOLLHUP | EPOLLERR))
                activations.emplace_back(fd, QSocketNotifier::Read);
            if (got & (EPOLLOUT | EPOLLHUP | EPOLLERR))
                activations.emplace_back(fd, QSocketNotifier::Write);
            if (got & EPOLLPRI)
                activations.emplace_back(fd, QSocketNotifier::Exception);
        }
        int delivered = 0;
        if (!(flags & QEventLoop::ExcludeSocketNotifiers)) {
            for (const auto &[fd, type] : activations) {
                const auto it = m_sockets.constFind(fd);
                if (it == m_sockets.constEnd())
                    continue;
                if (QSocketNotifier *notifier = it->notifiers[type]) {
                    QEvent event(QEvent::SockAct);
                    QCoreApplication::sendEvent(notifier, &event);
                    ++delivered;
                }
                if (m_interrupted)
                    return true;
            }
        }
        delivered += fireTimers();
        return delivered > 0 || ready > 0;
    }

    void registerSocketNotifier(QSocketNotifier *notifier) override
    {
        const int fd = int(notifier->socket());
        Socket &s = m_sockets[fd];
        s.notifiers[notifier->type()] = notifier;
        update(fd, s);
    }

    void unregisterSocketNotifier(QSocketNotifier *notifier) override
    {
        const int fd = int(notifier->socket());
        const auto it = m_sockets.find(fd);
        if (it == m_sockets.end() || it->notifiers[notifier->type()] != notifier)
            return;
        it->notifiers[notifier->type()] = nullptr;
        if (!it->notifiers[0] && !it->notifiers[1] && !it->notifiers[2]) {
            // the descriptor may be closed already; epoll then forgot it itself
            ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
            m_sockets.erase(it);
            return;
        }
        update(fd, *it);
    }

    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject *object) override
    {
        m_timers.push_back({timerId, interval, timerType, object, m_clock.elapsed() + interval, false});
    }

    bool unregisterTimer(int timerId) override
    {
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->id == timerId) {
                m_timers.erase(it);
                return true;
            }
        }
        return false;
    }

    bool unregisterTimers(QObject *object) override
    {
        const auto before = m_timers.size();
        std::erase_if(m_timers, [object](const Timer &t) { return t.object == object; });
        return m_timers.size() != before;
    }

    QList<TimerInfo> registeredTimers(QObject *object) const override
    {
        QList<TimerInfo> out;
        for (const Timer &t : m_timers) {
            if (t.object == object)
                out.append(TimerInfo(t.id, int(t.interval), t.type));
        }
        return out;
    }

    int remainingTime(int timerId) override
    {
        for (const Timer &t : m_timers) {
            if (t.id == timerId)
                return int(std::max<qint64>(0, t.due - m_clock.elapsed()));
        }
        return -1;
    }

    void wakeUp() override
    {
        // many posts between two turns need one wake
        if (m_wakePending.exchange(true))
            return;
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
    }

    void interrupt() override
    {
        m_interrupted = true;
        wakeUp();
    }

private:
    struct Socket
    {
        QSocketNotifier *notifiers[3] = {nullptr, nullptr, nullptr}; // by QSocketNotifier::Type
        bool added = false;
    };

    struct Timer
    {
        int id;
        qint64 interval;
        Qt::TimerType type;
        QObject *object;
        qint64 due;
        bool firing; // its event is being delivered: a nested loop must not fire it again
    };

    void update(int fd, Socket &s)
    {
        epoll_event e{};
        e.data.fd = fd;
        if (s.notifiers[QSocketNotifier::Read])
            e.events |= EPOLLIN;
        if (s.notifiers[QSocketNotifier::Write])
            e.events |= EPOLLOUT;
        if (s.notifiers[QSocketNotifier::Exception])
            e.events |= EPOLLPRI;
        if (s.added && ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &e) == 0)
            return;
        // a descriptor number closed and reused is new to epoll
        if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &e) == 0 || errno != EEXIST
            || ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &e) == 0)
            s.added = true;
    }

    int timeToNextTimer() const
    {
        if (m_timers.empty())
            return -1;
        const qint64 now = m_clock.elapsed();
        qint64 next = std::numeric_limits<qint64>::max();
        for (const Timer &t : m_timers) {
            if (!t.firing)
                next = std::min(next, t.due);
        }
        if (next == std::numeric_limits<qint64>::max())
            return -1;
        return int(std::clamp<qint64>(next - now, 0, std::numeric_limits<int>::max()));
    }

    int fireTimers()
    {
        const qint64 now = m_clock.elapsed();
        std::vector<int> due;
        for (const Timer &t : m_timers) {
            if (!t.firing && t.due <= now)
                due.push_back(t.id);
        }
        int fired = 0;
        for (int id : due) {
            // found again: an earlier timer's handler may have removed it
            auto it = std::find_if(m_timers.begin(), m_timers.end(), [id](const Timer &t) { return t.id == id; });
            if (it == m_timers.end() || it->firing)
                continue;
            // a late timer is not fired several times to catch up
            it->due += it->interval;
            if (it->due <= now)
                it->due = now + it->interval;
            it->firing = true;
            QObject *object = it->object;
            QTimerEvent event(id);
            QCoreApplication::sendEvent(object, &event);
            ++fired;
            it = std::find_if(m_timers.begin(), m_timers.end(), [id](const Timer &t) { return t.id == id; });
            if (it != m_timers.end())
                it->firing = false;
        }
        return fired;
    }

    int m_epoll = -1;
    int m_wake = -1;
    std::atomic<bool> m_wakePending{false};
    std::atomic<bool> m_interrupted{false};
    QElapsedTimer m_clock;
    QHash<int, Socket> m_sockets;
    std::vector<Timer> m_timers;
};

} // namespace

QAbstractEventDispatcher *createServerEventDispatcher()
{
    auto *d = new EpollDispatcher;
    if (!d->valid()) {
        delete d;
        return nullptr;
    }
    return d;
}

} // namespace wire

#else

namespace wire {

QAbstractEventDispatcher *createServerEventDispatcher()
{
    return nullptr;
}

} // namespace wire

#endif
