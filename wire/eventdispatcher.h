#pragma once

#include <QAbstractEventDispatcher>

namespace wire {

// An event dispatcher for a server's network thread, or nullptr where
// the platform has none (the thread then keeps Qt's own). Qt's
// dispatchers poll every socket on each turn of the loop, so thousands of
// idle connections slowed down every call; this one waits with epoll and
// costs per turn only what is ready. Install it before the thread starts:
//
//     thread.setEventDispatcher(wire::createServerEventDispatcher());
QAbstractEventDispatcher *createServerEventDispatcher();

} // namespace wire
