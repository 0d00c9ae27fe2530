#include "utf8check.h"

#include "bytes.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VARKO_UTF8_AVX2 1
// the vector helpers are only ever called from code compiled for AVX2 too
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace wire {

#ifdef VARKO_UTF8_AVX2

namespace {

// Keiser and Lemire's table lookups ("Validating UTF-8 in less than one
// instruction per byte", 2021): every error shows in a pair of adjacent
// bytes, told apart by the high nibble of the first, its low nibble and
// the high nibble of the second; three shuffles classify 32 pairs at once.
// The tables mark, per nibble, which error kinds that nibble allows; a
// pair is wrong when all three agree on one kind.
constexpr quint8 kTooShort = 1 << 0;  // lead (or ASCII) followed by a lead or ASCII too early
constexpr quint8 kTooLong = 1 << 1;   // ASCII followed by a continuation
constexpr quint8 kOverlong3 = 1 << 2; // E0 followed by 80..9F
constexpr quint8 kTooLarge = 1 << 3;  // above U+10FFFF
constexpr quint8 kSurrogate = 1 << 4; // ED followed by A0..BF
constexpr quint8 kOverlong2 = 1 << 5; // C0, C1
constexpr quint8 kTooLarge1000 = 1 << 6;
constexpr quint8 kOverlong4 = 1 << 6; // F0 followed by 80..8F
constexpr quint8 kTwoConts = 1 << 7;  // a continuation that no lead asks for
constexpr quint8 kCarry = kTooShort | kTooLong | kTwoConts;

__attribute__((target("avx2"))) inline __m256i table16(quint8 a0, quint8 a1, quint8 a2, quint8 a3, quint8 a4,
                                                       quint8 a5, quint8 a6, quint8 a7, quint8 a8, quint8 a9,
                                                       quint8 a10, quint8 a11, quint8 a12, quint8 a13, quint8 a14,
                                                       quint8 a15)
{
    return _mm256_setr_epi8(char(a0), char(a1), char(a2), char(a3), char(a4), char(a5), char(a6), char(a7),
                            char(a8), char(a9), char(a10), char(a11), char(a12), char(a13), char(a14), char(a15),
                            char(a0), char(a1), char(a2), char(a3), char(a4), char(a5), char(a6), char(a7),
                            char(a8), char(a9), char(a10), char(a11), char(a12), char(a13), char(a14), char(a15));
}

// the 32 bytes ending n bytes before `input` begins, taking the first from
// the end of `previous`
template<int N>
__attribute__((target("avx2"))) inline __m256i earlier(__m256i input, __m256i previous)
{
    return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - N);
}

struct Avx2Checker
{
    __m256i error;
    __m256i previous;

    __attribute__((target("avx2"))) Avx2Checker()
        : error(_mm256_setzero_si256())
        , previous(_mm256_setzero_si256())
    {}

    __attribute__((target("avx2"))) void step(__m256i input)
    {
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        const __m256i prev1 = earlier<1>(input, previous);
        const __m256i byte1High = _mm256_shuffle_epi8(
            table16(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoConts,
                    kTwoConts, kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort,
                    kTooShort | kOverlong3 | kSurrogate, kTooShort | kTooLarge | kTooLarge1000 | kOverlong4),
            _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble));
        const quint8 large = kCarry | kTooLarge | kTooLarge1000;
        const __m256i byte1Low = _mm256_shuffle_epi8(
            table16(kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
                    kCarry | kTooLarge, large, large, large, large, large, large, large, large, large | kSurrogate,
                    large, large),
            _mm256_and_si256(prev1, nibble));
        const quint8 cont = kTooLong | kOverlong2 | kTwoConts;
        const __m256i byte2High = _mm256_shuffle_epi8(
            table16(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
                    cont | kOverlong3 | kTooLarge1000 | kOverlong4, cont | kOverlong3 | kTooLarge,
                    cont | kSurrogate | kTooLarge, cont | kSurrogate | kTooLarge, kTooShort, kTooShort, kTooShort,
                    kTooShort),
            _mm256_and_si256(_mm256_srli_epi16(input, 4), nibble));
        const __m256i special = _mm256_and_si256(_mm256_and_si256(byte1High, byte1Low), byte2High);

        // the second and third byte after a three- or four-byte lead must
        // be continuations, which the pair tables alone cannot see
        const __m256i prev2 = earlier<2>(input, previous);
        const __m256i prev3 = earlier<3>(input, previous);
        const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(char(0xE0 - 0x80)));
        const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(char(0xF0 - 0x80)));
        const __m256i must23 = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(char(0x80)));
        error = _mm256_or_si256(error, _mm256_xor_si256(must23, special));
        previous = input;
    }

    __attribute__((target("avx2"))) bool ok() const { return _mm256_testz_si256(error, error); }
};

__attribute__((target("avx2"))) bool isValidUtf8Avx2(const char *data, qsizetype size)
{
    Avx2Checker checker;
    qsizetype at = 0;
    for (; at + 32 <= size; at += 32) {
        const __m256i input = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + at));
        // a run of ASCII after complete characters needs no tables
        if (_mm256_movemask_epi8(input) == 0 && _mm256_movemask_epi8(checker.previous) == 0) {
            checker.previous = input;
            continue;
        }
        checker.step(input);
    }
    // the tail padded with NULs, then one block of NULs: a character cut off
    // at the end meets ASCII where it needs a continuation
    alignas(32) char tail[32] = {};
    std::memcpy(tail, data + at, size_t(size - at));
    checker.step(_mm256_load_si256(reinterpret_cast<const __m256i *>(tail)));
    checker.step(_mm256_setzero_si256());
    return checker.ok();
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

} // namespace

bool isValidUtf8Bulk(const char *data, qsizetype size)
{
    if (size >= 64 && hasAvx2())
        return isValidUtf8Avx2(data, size);
    return isValidUtf8(data, size);
}

#else

bool isValidUtf8Bulk(const char *data, qsizetype size)
{
    return isValidUtf8(data, size);
}

#endif

} // namespace wire
