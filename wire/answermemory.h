#pragma once

#include <QtGlobal>

namespace wire {

// Answers of megabytes are made and read over and over: every search of
// thousands of stocks builds its column buffers, packet and frame anew,
// and the program decodes them anew. The C library hands memory of that
// size back to the system as soon as it is freed, so each answer paid for
// the system to map and zero the same pages again (about a tenth of a
// large answer's time). Up to `keptBytes` of freed memory now stays with
// the process for the next answer. Call once, before any thread starts.
void keepFreedMemoryForAnswers(qint64 keptBytes);

} // namespace wire
