/*
 * Out-of-line helpers for Session's call templates. On the pool thread, run() uses open() to open
 * a call's connection and callFailure() to turn a caught exception into a CallFailure. On the UI
 * thread, then() and callAndWait() pass each finished reply to reportIfWanted() after the
 * continuation has had it. callAndWait() uses waitModally() to block input until its future ends.
 */
#include "session.h"

#include "baglantiac.h"
#include "errorreport.h"
#include "texts.h"

#include <QApplication>
#include <QEventLoop>

Session::Session()
    : m_bagc(std::make_unique<ServerConnection>())
    , m_pool(std::make_shared<ConnectionPool>())
{}

Session::~Session() = default;

bool Session::open(ServerConnection &connection, const CallOptions &options, CallFailure &failure)
{
    // kept open from an earlier call, and proved then
    if (connection.isOpen())
        return true;
    if (options.opening == CallOptions::Opening::WithRetries) {
        if (BaglantiAc(connection, options.connectionMessage))
            return true;
        // After the retries, the failure is never sent to the error report; it counts as already
        // shown exactly when the standard connection message was displayed.
        failure = {CallFailure::Kind::Connection, texts::kBaglantiKurulamiyor, options.connectionMessage, false};
        return false;
    }
    try {
        connection.open();
        return true;
    } catch (...) {
        // Closing here means the isOpen() check above never mistakes a half-opened connection for
        // a proven one when the pool hands it out again.
        connection.close();
        failure = {CallFailure::Kind::Connection, errorreport::textOf(std::current_exception()), false,
                   options.reportFailure};
        return false;
    }
}

CallFailure Session::callFailure(std::exception_ptr error, const CallOptions &options)
{
    // An exception from the call itself has not been shown to anyone yet, so shown is false and
    // only the options decide the report.
    return {CallFailure::Kind::Call, errorreport::textOf(error), false, options.reportFailure};
}

void Session::reportIfWanted(const CallFailure &failure, bool ok)
{
    // Example: a retry failure carries toReport false and is never shown here; a failed Once call
    // with reportFailure true is shown once.
    if (!ok && failure.toReport && !failure.shown)
        errorreport::show(failure.text);
}

void Session::waitModally(const QFuture<void> &future)
{
    // An already finished future needs no event loop and never touches the cursor.
    if (future.isFinished())
        return;
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    // The finished signal is connected before the future is set, so a finish that comes while the
    // watcher is being set up still quits the loop.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // painting and the retry boxes' hand-overs go on; typing and clicks
    // wait until the answer is there
    if (!future.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Pairs with the busy cursor set above, which only a future that was unfinished at entry
    // reaches.
    QApplication::restoreOverrideCursor();
}
