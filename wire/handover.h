#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <memory>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define VARKO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VARKO_THREAD_SANITIZER 1
#endif
#endif

#ifdef VARKO_THREAD_SANITIZER
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
extern "C" void AnnotateIgnoreWritesBegin(const char *file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char *file, int line);
extern "C" void AnnotateIgnoreReadsBegin(const char *file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char *file, int line);
#endif

namespace wire {

// Runs work on the thread of `context` and waits until it is done.
//
// Qt hands the work over through its own locks, which ThreadSanitizer does
// not see since Qt is not built with it; the calls below tell it that what
// the caller did before happens before the work, and the work before the
// return. Qt's copy of the work, written under those locks, is not
// recorded. Without the sanitizer they compile to nothing.
template<class Work>
void runOnThreadAndWait(QObject *context, Work &&work)
{
    [[maybe_unused]] int token = 0;
#ifdef VARKO_THREAD_SANITIZER
    __tsan_release(&token);
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
#endif
    QMetaObject::invokeMethod(
        context,
        [&] {
#ifdef VARKO_THREAD_SANITIZER
            __tsan_acquire(&token);
#endif
            std::forward<Work>(work)();
#ifdef VARKO_THREAD_SANITIZER
            __tsan_release(&token);
#endif
        },
        Qt::BlockingQueuedConnection);
#ifdef VARKO_THREAD_SANITIZER
    AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
    __tsan_acquire(&token);
#endif
}

namespace detail {

// One hand-over of work through a Qt queue: what the sender did before
// happens before the work runs. Qt's own copy of the work, made under its
// locks while the sender enqueues it, is not recorded. Returns what the
// enqueueing returns (a future, for QtConcurrent).
template<class Enqueue, class Work>
decltype(auto) handOver(Enqueue enqueue, Work &&work)
{
#ifdef VARKO_THREAD_SANITIZER
    auto token = std::make_shared<char>(0);
    __tsan_release(token.get());
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
    struct End
    {
        ~End() { AnnotateIgnoreWritesEnd(__FILE__, __LINE__); }
    } end;
    return enqueue([token, work = std::forward<Work>(work)]() mutable {
        __tsan_acquire(token.get());
        return work();
    });
#else
    return enqueue(std::forward<Work>(work));
#endif
}

} // namespace detail

// Runs work whose accesses Qt orders with other threads by atomics inside
// its library, which ThreadSanitizer does not see: taking a future's
// result, whose store the worker's side frees if it lets go of the future
// last. The accesses are left out of the sanitizer's records; without the
// sanitizer the work just runs.
template<class Work>
decltype(auto) orderedByQt(Work &&work)
{
#ifdef VARKO_THREAD_SANITIZER
    AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
    struct End
    {
        ~End()
        {
            AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
            AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
        }
    } end;
#endif
    return std::forward<Work>(work)();
}

// Runs work later on the thread of `context`, from its event loop.
template<class Work>
void postTo(QObject *context, Work &&work)
{
    detail::handOver(
        [context](auto &&queued) {
            QMetaObject::invokeMethod(context, std::forward<decltype(queued)>(queued), Qt::QueuedConnection);
        },
        std::forward<Work>(work));
}

// Runs work on a thread of `pool`.
template<class Work>
void startOn(QThreadPool &pool, Work &&work)
{
    detail::handOver([&pool](auto &&queued) { pool.start(std::forward<decltype(queued)>(queued)); },
                     std::forward<Work>(work));
}

} // namespace wire
