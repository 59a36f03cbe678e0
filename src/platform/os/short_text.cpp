/*
 * Out-of-line parts of ShortText: the general decimal writer behind appendDecimal, and the move of
 * the buffer to the heap. Both write through room(), which grows the buffer when needed and
 * returns the place of the new characters.
 */
#include "platform/os/short_text.h"

#include <algorithm>
#include <cstdint>

namespace {

// "00" to "99", two characters a number.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int decimalLength(unsigned n) {
    int length = 1;
    // bound is 64-bit so that multiplying past the largest unsigned value cannot wrap.
    for (std::uint64_t bound = 10; n >= bound; bound *= 10)
        ++length;
    return length;
}

// Writes n's digits backwards, ending just before end.
void writeDigitsBefore(char16_t* end, unsigned n) {
    // Writes two digits per step from the right: 12345 writes 45, then 23, then the lone 1.
    for (; n >= 100; n /= 100) {
        const unsigned pair = n % 100 * 2;
        *--end = char16_t(kDigitPairs[pair + 1]);
        *--end = char16_t(kDigitPairs[pair]);
    }
    if (n >= 10) {
        *--end = char16_t(kDigitPairs[n * 2 + 1]);
        *--end = char16_t(kDigitPairs[n * 2]);
    } else {
        *--end = char16_t(u'0' + n);
    }
}

} // namespace

void ShortText::appendAnyDecimal(int value, int digits) {
    const int sign = value < 0 ? 1 : 0;
    const unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    const int length = decimalLength(magnitude);
    // digits counts the sign: -7 with digits 3 gives one zero, "-07".
    const int zeros = std::max(0, digits - sign - length);
    char16_t* at = room(sign + zeros + length);
    if (sign != 0)
        *at++ = u'-';
    at = std::fill_n(at, zeros, u'0');
    writeDigitsBefore(at + length, magnitude);
}

void ShortText::grow(qsizetype size) {
    // Doubling keeps repeated appends cheap: 65 characters in 64 slots give a capacity of 128.
    const qsizetype capacity = std::max(size, 2 * m_capacity);
    auto chars = std::make_unique_for_overwrite<char16_t[]>(capacity);
    std::copy_n(m_chars, m_size, chars.get());
    m_heap = std::move(chars);
    m_chars = m_heap.get();
    m_capacity = capacity;
}
