#include "answermemory.h"

#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace wire {

void keepFreedMemoryForAnswers(qint64 keptBytes)
{
#if defined(__GLIBC__)
    // Blocks below the mapping threshold come from the heap and go back to
    // it; the trim threshold is how much free memory at the heap's end is
    // kept. Setting either also stops glibc's own adjusting of both. The
    // threshold's ceiling is 32 MiB on 64-bit systems.
    const int mapAbove = int(qMin<qint64>(keptBytes, 32 * 1024 * 1024));
    const int keep = int(qMin<qint64>(keptBytes, 1 << 30));
    if (mallopt(M_MMAP_THRESHOLD, mapAbove) != 1 || mallopt(M_TRIM_THRESHOLD, keep) != 1)
        qWarning("Bellek ayarı yapılamadı: büyük yanıtlar daha yavaş olabilir.");
#else
    Q_UNUSED(keptBytes)
#endif
}

} // namespace wire
