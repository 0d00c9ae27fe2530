#pragma once

class QCoreApplication;

namespace distributor {

// Makes SIGTERM and SIGINT quit the application's event loop, from the
// loop itself: the signal handler only writes a byte to a socket pair,
// which a notifier of the main thread reads. The program then stops its
// servers in order. Once per process; false when it cannot be set up.
bool quitOnStopSignals(QCoreApplication &app);

} // namespace distributor
