#pragma once

#include <QtGlobal>

namespace wire {

// The same strict check as isValidUtf8 (no overlong forms, no surrogates,
// nothing above U+10FFFF), 32 bytes per step where the processor has AVX2:
// a data packet's texts are checked in one call per column, so this is
// what loading a large table mostly costs.
bool isValidUtf8Bulk(const char *data, qsizetype size);

} // namespace wire
