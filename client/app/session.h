#pragma once

#include "await.h"

#include "client/server/connectionpool.h"
#include "client/server/serverconnection.h"
#include "client/server/servermethods.h"
#include "wire/handover.h"
#include "wire/records.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>
#include <type_traits>

// Why a server call gave no value.
struct CallFailure
{
    enum class Kind { Connection, Call };
    Kind kind = Kind::Call;
    QString text;
    // the user has seen it already (the connection message after the retries)
    bool shown = false;
    // the call asked for the error report to show it
    bool toReport = false;
};

// What one server call gave back: its value, or why there is none.
template<class T>
class Reply
{
public:
    static Reply success(T value)
    {
        Reply r;
        r.m_value = std::move(value);
        return r;
    }
    static Reply failed(CallFailure failure)
    {
        Reply r;
        r.m_failure = std::move(failure);
        return r;
    }

    bool ok() const { return m_value.has_value(); }
    const T &value() const { return *m_value; }
    T takeValue() { return std::move(*m_value); }
    // the value, or fallback when the call failed
    T valueOr(T fallback) const { return ok() ? *m_value : std::move(fallback); }
    const CallFailure &failure() const { return m_failure; }
    const QString &error() const { return m_failure.text; }

private:
    std::optional<T> m_value;
    CallFailure m_failure;
};

template<>
class Reply<void>
{
public:
    static Reply success() { return Reply(true); }
    static Reply failed(CallFailure failure)
    {
        Reply r(false);
        r.m_failure = std::move(failure);
        return r;
    }

    bool ok() const { return m_ok; }
    const CallFailure &failure() const { return m_failure; }
    const QString &error() const { return m_failure.text; }

private:
    explicit Reply(bool ok) : m_ok(ok) {}
    bool m_ok = false;
    CallFailure m_failure;
};

// How one call opens its connection and who tells the user about a failure.
struct CallOptions
{
    enum class Opening {
        WithRetries, // BaglantiAc: up to 11 attempts, each failure's text in a plain box
        Once,        // a single attempt, nothing shown
    };
    Opening opening = Opening::WithRetries;
    // after the last failed attempt, the standard connection message
    bool connectionMessage = true;
    // a failure nobody has seen yet goes to the program's error report,
    // after the continuation has run
    bool reportFailure = true;

    static CallOptions withRetries() { return {}; }
    static CallOptions once() { return {Opening::Once, false, true}; }
    // the caller says what went wrong itself (the tab loaders' message)
    CallOptions quiet() const { return {opening, false, false}; }
};

// The one way windows talk to the application server. It owns the main
// connection `bagc` (whose settings every call's connection copies) and the
// session record `sbilgi`, which only the UI thread writes (sign-in and
// customer selection).
//
// Every call runs on a pool thread over a connection opened like `bagc`
// (one kept open from an earlier call when there is one, else a fresh
// clone), with a copy of `sbilgi` taken on the UI thread when the call
// starts, so the UI thread never waits for the network and no connection
// or record is used by two threads at once. A body is a callable taking
// the proxy (and optionally the session record's copy) and returning the
// call's result.
class Session
{
public:
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    wire::TSonucBilgisi &sbilgi() { return m_sbilgi; }
    const wire::TSonucBilgisi &sbilgi() const { return m_sbilgi; }
    ServerConnection &bagc() { return *m_bagc; }

    template<class Body>
    using ResultOf = std::conditional_t<
        std::is_invocable_v<Body &, TServerMethods1Client &, const wire::TSonucBilgisi &>,
        std::invoke_result<Body &, TServerMethods1Client &, const wire::TSonucBilgisi &>,
        std::invoke_result<Body &, TServerMethods1Client &>>::type;

    // Starts the call and returns its future; nothing is shown but the
    // retry boxes the options ask for. UI thread only.
    template<class Body>
    QFuture<Reply<ResultOf<Body>>> call(Body body, CallOptions options = {})
    {
        using T = ResultOf<Body>;
        return await::runInPool([pool = m_pool, like = std::shared_ptr<const ServerConnection>(m_bagc->clone()),
                                  bilgi = m_sbilgi, options, body = std::move(body)]() mutable {
            std::unique_ptr<ServerConnection> connection = pool->take(*like);
            Reply<T> reply = run<T>(*connection, bilgi, options, body, AfterCall::KeepOpen);
            pool->giveBack(std::move(connection));
            return reply;
        });
    }

    // A connection of a window's own, cloned from `bagc` now, for a window
    // that keeps one connection while it is open (the opening
    // advertisements). Its calls go through the call() overloads below;
    // the window must never start one while another still runs.
    std::shared_ptr<ServerConnection> ownConnection() const
    {
        return std::shared_ptr<ServerConnection>(m_bagc->clone());
    }
    template<class Body>
    QFuture<Reply<ResultOf<Body>>> call(std::shared_ptr<ServerConnection> connection, Body body,
                                        CallOptions options = {})
    {
        using T = ResultOf<Body>;
        return await::runInPool(
            [connection = std::move(connection), bilgi = m_sbilgi, options, body = std::move(body)]() mutable {
                return run<T>(*connection, bilgi, options, body, AfterCall::Close);
            });
    }
    template<class Body, class Done>
    void call(std::shared_ptr<ServerConnection> connection, QObject *context, Body body, Done done,
              CallOptions options = {})
    {
        then(call(std::move(connection), std::move(body), options), context, std::move(done));
    }

    // Starts the call; done(Reply) runs on the UI thread unless context is
    // gone by then. A failure the options want reported goes to the error
    // report after done has run.
    template<class Body, class Done>
    void call(QObject *context, Body body, Done done, CallOptions options = {})
    {
        then(call(std::move(body), options), context, std::move(done));
    }

    // Waits for the call where the user's next step needs its result: the
    // window keeps painting and shows the busy cursor, but input waits
    // until the answer is there. A failure the options want reported is
    // shown before this returns.
    template<class Body>
    Reply<ResultOf<Body>> callAndWait(Body body, CallOptions options = {})
    {
        QFuture<Reply<ResultOf<Body>>> future = call(std::move(body), options);
        waitModally(QFuture<void>(future));
        Reply<ResultOf<Body>> reply = wire::orderedByQt([&future] { return future.takeResult(); });
        reportIfWanted(reply.failure(), reply.ok());
        return reply;
    }

    // continuation(Reply) on the UI thread for a future of call(), bound
    // to context; then the report the call asked for
    template<class T, class Done>
    static void then(const QFuture<Reply<T>> &future, QObject *context, Done done)
    {
        await::whenFinished(future, context, [done = std::move(done)](QFuture<Reply<T>> finished) mutable {
            Reply<T> reply = wire::orderedByQt([&finished] { return finished.takeResult(); });
            const CallFailure failure = reply.failure();
            const bool ok = reply.ok();
            done(std::move(reply));
            reportIfWanted(failure, ok);
        });
    }

private:
    // a window's own connection is closed after each call; one from the
    // pool stays open for the next
    enum class AfterCall { Close, KeepOpen };

    // the pool thread's part: open as the options say (a kept connection
    // is open already), call, close unless kept; a failed call always closes
    template<class T, class Body>
    static Reply<T> run(ServerConnection &connection, const wire::TSonucBilgisi &bilgi, const CallOptions &options,
                        Body &body, AfterCall after)
    {
        CallFailure failure;
        if (!open(connection, options, failure))
            return Reply<T>::failed(failure);
        try {
            TServerMethods1Client proxy(&connection);
            if constexpr (std::is_void_v<T>) {
                invoke(body, proxy, bilgi);
                if (after == AfterCall::Close)
                    connection.close();
                return Reply<T>::success();
            } else {
                T value = invoke(body, proxy, bilgi);
                if (after == AfterCall::Close)
                    connection.close();
                return Reply<T>::success(std::move(value));
            }
        } catch (...) {
            connection.close();
            return Reply<T>::failed(callFailure(std::current_exception(), options));
        }
    }

    template<class Body>
    static decltype(auto) invoke(Body &body, TServerMethods1Client &proxy, const wire::TSonucBilgisi &bilgi)
    {
        if constexpr (std::is_invocable_v<Body &, TServerMethods1Client &, const wire::TSonucBilgisi &>)
            return body(proxy, bilgi);
        else
            return body(proxy);
    }

    static bool open(ServerConnection &connection, const CallOptions &options, CallFailure &failure);
    static CallFailure callFailure(std::exception_ptr error, const CallOptions &options);
    static void reportIfWanted(const CallFailure &failure, bool ok);
    static void waitModally(const QFuture<void> &future);

    std::unique_ptr<ServerConnection> m_bagc;
    wire::TSonucBilgisi m_sbilgi;
    // shared with the calls still running: the last one out closes it
    std::shared_ptr<ConnectionPool> m_pool;
};
