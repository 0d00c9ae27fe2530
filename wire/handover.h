#pragma once

#include <QMetaObject>
#include <QObject>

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

} // namespace wire
