// Decimal and hexadecimal text, escaped outside text, number parsing and GUID text.
#include "Core/Basics/Str.h"

#include "Core/Common/Guid.h"
#include "Core/Platform/Common/Mem.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

namespace {

// Digits come out lowest first, so they are collected in a scratch array and copied back in
// reverse. A short buffer therefore keeps the leading digits: 12345 with dstChars 4 gives "123"
// and returns 3.
template <typename C>
unsigned StrFromUnsignedT(C* dst, unsigned dstChars, uint32_t value) {
    // The largest value, 4294967295, has ten digits, and no terminator is kept here.
    char digits[10];
    unsigned digitCount = 0;
    // The body runs before the test so that 0 still yields one digit.
    do {
        digits[digitCount++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    if (!dstChars)
        return 0;
    unsigned written = 0;
    // The + 1 keeps the last place for the terminator.
    while (digitCount && written + 1 < dstChars)
        dst[written++] = digits[--digitCount];
    dst[written] = 0;
    return written;
}

// Digit value of ch in the bases up to 36; 36 for anything else.
template <typename C>
unsigned StrDigitValue(C ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'z')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'Z')
        return ch - 'A' + 10;
    // 36 is at least as large as any accepted base, so one comparison against the base rejects
    // non-digits, the terminator and negative char values alike.
    return 36;
}

// Reads exactly 2 * byteCount hex digits after an optional 0x. The cursor moves only on success,
// but dst may already hold some bytes when the result is false.
template <typename C>
bool StrHexToBytesT(const C** cursor, unsigned byteCount, uint8_t* dst, const C* skip) {
    const C* text = *cursor;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    // Only a digit advances nibble, while text advances for skipped characters too. The loop ends
    // right after the last digit, so skip characters behind it stay unread.
    for (unsigned nibble = 0; nibble < 2 * byteCount; ++text) {
        C ch = (*text >= 'A' && *text <= 'Z') ? static_cast<C>(*text + ('a' - 'A')) : *text;
        unsigned value = StrDigitValue(ch);
        if (value >= 16) {
            // Testing ch first makes the terminator end the parse whatever StrChr answers for it;
            // otherwise the loop could run past the text.
            if (ch && skip && StrChr(skip, ch))
                continue;
            return false;
        }
        // The high half assigns the whole byte and the low half is then merged in, so dst needs no
        // clearing: '1' stores 0x10, '2' makes it 0x12.
        if (nibble & 1)
            dst[nibble / 2] = static_cast<uint8_t>(dst[nibble / 2] | value);
        else
            dst[nibble / 2] = static_cast<uint8_t>(value << 4);
        ++nibble;
    }
    *cursor = text;
    return true;
}

// Dashes are skipped wherever they stand, and anything after the 32nd digit is ignored. Another
// character before that, such as a brace, fails.
template <typename C>
bool GuidFromStrT(Guid* guid, const C* text) {
    const C skip[] = {'-', 0};
    uint8_t bytes[16];
    if (!StrHexToBytesT(&text, sizeof(bytes), bytes, skip)) {
        memset(guid, 0, sizeof(*guid));
        return false;
    }
    // The bytes are in text order, most significant first, so shifting gives the same value on any
    // host: 01 23 45 67 becomes 0x01234567.
    guid->data1 = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) |
                  (uint32_t{bytes[2]} << 8) | bytes[3];
    guid->data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    guid->data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    memcpy(guid->data4, bytes + 8, sizeof(guid->data4));
    return true;
}

// The C library's reading of an integer: blanks, a sign, a "0x" prefix for
// bases 16 and 0, the digits; the magnitude saturates at 64 bits.
struct StrParsedInteger {
    uint64_t magnitude = 0;
    bool negative = false;
    // Stays set once a digit did not fit. The magnitude no longer holds the number then, so both
    // converters test this flag as well as the range.
    bool overflow = false;
};

template <typename C>
bool StrIsBlank(C ch) {
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// Answers the first character not converted, or text when nothing was.
template <typename C>
const C* StrParseInteger(const C* text, int base, StrParsedInteger* parsed) {
    if (base < 0 || base == 1 || base > 36)
        return text;
    const C* p = text;
    while (StrIsBlank(*p))
        ++p;
    // The sign is consumed here, but if no digit follows, the function still answers text and the
    // magnitude stays 0.
    if (*p == '+' || *p == '-')
        parsed->negative = *p++ == '-';
    // The prefix counts only with a hex digit behind it: "0xg" reads as 0 and stops at the x. The
    // tests run left to right, so p[2] is not touched when the text ends earlier.
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        StrDigitValue(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        // The leading 0 is left in place as a digit, so "08" in base 0 converts the 0 and stops at
        // the 8.
        base = p[0] == '0' ? 8 : 10;
    }
    const C* digits = p;
    for (unsigned digit; (digit = StrDigitValue(*p)) < static_cast<unsigned>(base); ++p) {
        // Tested before multiplying, so nothing wraps. In base 10, 1844674407370955161 accepts a
        // further 5, giving UINT64_MAX, but not a 6. The scan goes on after an overflow so that
        // the end lies behind all the digits.
        if (parsed->magnitude > (UINT64_MAX - digit) / base)
            parsed->overflow = true;
        else
            parsed->magnitude = parsed->magnitude * base + digit;
    }
    return p == digits ? text : p;
}

// strtol of a T-sized long: out-of-range values saturate.
template <typename T, typename C>
T StrToSigned(const C* text, const C** end, int base) {
    StrParsedInteger parsed;
    const C* stop = StrParseInteger(text, base, &parsed);
    if (end)
        *end = stop;
    // The negative side reaches one further: for 32 bits the limit is 2147483647, or 2147483648
    // after a minus.
    uint64_t limit = static_cast<uint64_t>(std::numeric_limits<T>::max()) + parsed.negative;
    if (parsed.overflow || parsed.magnitude > limit)
        return parsed.negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    // Negating in unsigned arithmetic reaches the minimum without signed overflow.
    return static_cast<T>(parsed.negative ? 0 - parsed.magnitude : parsed.magnitude);
}

// strtoul of a T-sized long: out-of-range magnitudes saturate, a leading
// minus negates the magnitude.
template <typename T, typename C>
T StrToUnsignedT(const C* text, const C** end, int base) {
    StrParsedInteger parsed;
    const C* stop = StrParseInteger(text, base, &parsed);
    if (end)
        *end = stop;
    // The limit applies to the magnitude, before the sign: "-1" becomes 4294967295 in 32 bits by
    // wrapping, and "-4294967296" gives the same value by saturating.
    if (parsed.overflow || parsed.magnitude > std::numeric_limits<T>::max())
        return std::numeric_limits<T>::max();
    auto value = static_cast<T>(parsed.magnitude);
    return parsed.negative ? static_cast<T>(0 - value) : value;
}

double StrToDoubleC(const char* text, char** end) {
    // Created once on first use and kept. Parsing with it keeps the decimal point a '.' whatever
    // locale the program has set.
    static locale_t s_cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(text, end, s_cLocale);
}

// Characters strtod may read: blanks, signs, digits, letters (hexadecimal
// digits, exponents, "inf", "nan(...)"), the point, parentheses, underscore.
bool StrIsFloatChar(char16_t ch) {
    return StrIsBlank(ch) || (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') ||
           (ch >= 'A' && ch <= 'Z') || ch == '+' || ch == '-' || ch == '.' || ch == '(' ||
           ch == ')' || ch == '_';
}

// The wide form reads a narrow copy of the leading characters that can take
// part in a number.
float StrToFloatWide(const char16_t* text, const char16_t** end) {
    unsigned length = 0;
    // The terminator is not a float character, so the scan ends there at the latest.
    while (StrIsFloatChar(text[length]))
        ++length;
    char local[128];
    char* copy = local;
    // Up to 127 characters fit beside the terminator. Longer text is copied to the heap rather
    // than cut, since a lost exponent would change the value.
    if (length >= sizeof(local)) {
        copy = static_cast<char*>(MemAlloc(MEM_ARENA_DEFAULT, length + 1, 0, false, __FILE__,
                                           __LINE__, MEM_CATEGORY_STRING, 0));
    }
    // The filter let only ASCII through, so each unit becomes one char and offsets in the copy
    // equal offsets in text.
    for (unsigned i = 0; i < length; ++i)
        copy[i] = static_cast<char>(text[i]);
    copy[length] = 0;
    char* stop;
    double value = StrToDoubleC(copy, &stop);
    // Has to come before the free, because stop points into the copy.
    if (end)
        *end = text + (stop - copy);
    if (copy != local)
        MemFree(copy);
    return static_cast<float>(value);
}

}  // namespace

unsigned StrFromUnsigned(char* dst, unsigned dstChars, uint32_t value) {
    return StrFromUnsignedT(dst, dstChars, value);
}
unsigned StrFromUnsigned(char16_t* dst, unsigned dstChars, uint32_t value) {
    return StrFromUnsignedT(dst, dstChars, value);
}

char StrHexDigit(unsigned value) {
    return "0123456789ABCDEF"[value & 15];
}

// Output is a prefix of the escaped text, terminated whenever dstChars is not 0. A null src counts
// as empty.
unsigned StrEscapeText(char* dst, const char* src, unsigned dstChars) {
    if (!dstChars)
        return 0;
    unsigned used = 0;
    for (const char* cursor = src ? src : ""; *cursor; ++cursor) {
        const auto byte = static_cast<unsigned char>(*cursor);
        const bool plain = byte >= 0x20 && byte < 0x7F && byte != '\\';
        const unsigned width = plain ? 1 : 4;
        // Needs width places plus the terminator: with two used, an escape fits a buffer of 7 but
        // not of 6. Stopping here, instead of trying later and shorter characters, keeps the
        // output free of gaps.
        if (dstChars - used <= width)
            break;
        if (plain) {
            dst[used++] = char(byte);
            continue;
        }
        dst[used++] = '\\';
        dst[used++] = 'x';
        dst[used++] = "0123456789abcdef"[byte >> 4];
        dst[used++] = "0123456789abcdef"[byte & 15];
    }
    dst[used] = 0;
    return used;
}

// Answers 0 for a character that is no hex digit, the same as for '0', so a caller that cares must
// check beforehand.
unsigned StrHexValue(char ch) {
    unsigned value = StrDigitValue(ch);
    return value < 16 ? value : 0;
}
unsigned StrHexValue(char16_t ch) {
    unsigned value = StrDigitValue(ch);
    return value < 16 ? value : 0;
}

bool StrHexToBytes(const char** cursor, unsigned byteCount, uint8_t* dst, const char* skip) {
    return StrHexToBytesT(cursor, byteCount, dst, skip);
}
bool StrHexToBytes(const char16_t** cursor, unsigned byteCount, uint8_t* dst,
                   const char16_t* skip) {
    return StrHexToBytesT(cursor, byteCount, dst, skip);
}

int StrToInt(const char* text, const char** end, int base) {
    return StrToSigned<int32_t>(text, end, base);
}
int StrToInt(const char16_t* text, const char16_t** end, int base) {
    return StrToSigned<int32_t>(text, end, base);
}
unsigned StrToUnsigned(const char* text, const char** end, int base) {
    return StrToUnsignedT<uint32_t>(text, end, base);
}
unsigned StrToUnsigned(const char16_t* text, const char16_t** end, int base) {
    return StrToUnsignedT<uint32_t>(text, end, base);
}
int64_t StrToInt64(const char* text, const char** end, int base) {
    return StrToSigned<int64_t>(text, end, base);
}
int64_t StrToInt64(const char16_t* text, const char16_t** end, int base) {
    return StrToSigned<int64_t>(text, end, base);
}
uint64_t StrToUnsigned64(const char* text, const char** end, int base) {
    return StrToUnsignedT<uint64_t>(text, end, base);
}
uint64_t StrToUnsigned64(const char16_t* text, const char16_t** end, int base) {
    return StrToUnsignedT<uint64_t>(text, end, base);
}

float StrToFloat(const char* text, const char** end) {
    char* stop;
    double value = StrToDoubleC(text, &stop);
    if (end)
        *end = stop;
    return static_cast<float>(value);
}
float StrToFloat(const char16_t* text, const char16_t** end) {
    return StrToFloatWide(text, end);
}

// The full text is 36 characters, so count must be at least 37 to hold it. Fields print from their
// high digits down, the order GuidFromStrT reads back.
unsigned GuidToStr(const Guid& guid, char16_t* buf, unsigned count) {
    return StrPrintf(buf, count, u"%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                     guid.data1, guid.data2, guid.data3, guid.data4[0], guid.data4[1],
                     guid.data4[2], guid.data4[3], guid.data4[4], guid.data4[5], guid.data4[6],
                     guid.data4[7]);
}

bool GuidFromStr(Guid* guid, const char* text) {
    return GuidFromStrT(guid, text);
}
bool GuidFromStr(Guid* guid, const char16_t* text) {
    return GuidFromStrT(guid, text);
}
