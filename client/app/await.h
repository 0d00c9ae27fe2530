#pragma once

#include "errorreport.h"
#include "uithread.h"

#include "wire/handover.h"

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace await {

// Runs continuation(future) on the UI thread once the future has finished,
// unless `context` (the window it works for) is gone by then. The watcher
// that waits is a child of context and is created here, on the UI thread,
// so whether the window still exists is decided where the window dies.
// A null context means the application. Call on the UI thread only.
template<class T, class Continuation>
void whenFinished(const QFuture<T> &future, QObject *context, Continuation continuation)
{
    Q_ASSERT(uithread::isUiThread());
    QObject *owner = context ? context : QCoreApplication::instance();
    auto *watcher = new QFutureWatcher<T>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, continuation = std::move(continuation)]() mutable {
                         watcher->deleteLater();
                         continuation(watcher->future());
                     });
    watcher->setFuture(future);
}

// The program's own pool for server calls and background bodies. Not
// Qt's global pool: the raster paint engine splits a large fill across
// that one and the UI thread waits for the parts, so a call waiting there
// for the network held up the window's repaint. Its threads mostly wait
// for the network, so it has more of them than the machine has cores.
QThreadPool &pool();

// Runs work on the program's pool and returns its future, as
// QtConcurrent::run does: what the caller did before happens before the
// work (told to ThreadSanitizer, which does not see Qt's own locks).
template<class Work>
auto runInPool(Work &&work)
{
    return wire::detail::handOver(
        [](auto &&queued) { return QtConcurrent::run(&pool(), std::forward<decltype(queued)>(queued)); },
        std::forward<Work>(work));
}

// waits until every started body has ended (tests, shutdown)
void waitForBodies();

// whether any body has yet to end (tests)
bool bodiesRunning();

} // namespace await

// A background pair: a body on a pool thread, then a continuation on the
// UI thread that receives what the body returned.
//
//     Async([text] { return lookUp(text); }).Await(this, [this](Answer a) { show(a); });
//
// The body must not touch widgets; the continuation may. An exception that
// escapes the body is shown by the program's error report on the UI
// thread after the continuation has run, which then receives a
// default-constructed value.
template<class T>
class TAwait
{
public:
    explicit TAwait(std::function<T()> body) : FAsync(std::move(body)) {}

    // starts the body and returns at once; continuation(T) (or
    // continuation() for a body without a result) is dropped if context
    // no longer exists by then
    template<class Continuation>
    void Await(QObject *context, Continuation continuation)
    {
        struct Outcome
        {
            std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
            std::exception_ptr escaped;
        };
        QFuture<Outcome> future = await::runInPool([body = std::move(FAsync)]() {
            Outcome outcome;
            try {
                if constexpr (std::is_void_v<T>)
                    body();
                else
                    outcome.value = body();
            } catch (...) {
                outcome.escaped = std::current_exception();
            }
            return outcome;
        });
        await::whenFinished(future, context, [continuation = std::move(continuation)](QFuture<Outcome> done) mutable {
            Outcome outcome = wire::orderedByQt([&done] { return done.takeResult(); });
            if constexpr (std::is_void_v<T>)
                continuation();
            else
                continuation(outcome.value ? std::move(*outcome.value) : T{});
            if (outcome.escaped)
                errorreport::show(outcome.escaped);
        });
    }

private:
    std::function<T()> FAsync;
};

template<class Body>
auto Async(Body body) -> TAwait<std::invoke_result_t<Body &>>
{
    return TAwait<std::invoke_result_t<Body &>>(std::move(body));
}

// Runs one job on a thread of its own (not the pool); the job hands its
// results to the UI thread with uithread::runAndWait.
void TekSeferlikIsParcacigi(std::function<void()> job);
