// Conversions between 8-bit text, UTF-8 and UTF-16.
#include "Core/Basics/Str.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"

#include <cstring>

namespace {

// UTF-16 writes a character from U+10000 as two units: a high one from 0xD800 to 0xDBFF, then a
// low one from 0xDC00 to 0xDFFF.
constexpr char32_t kStrHighSurrogateFirst = 0xD800;
constexpr char32_t kStrLowSurrogateFirst = 0xDC00;
constexpr char32_t kStrSurrogateLast = 0xDFFF;
// From here on a character needs two UTF-16 units and four UTF-8 bytes.
constexpr char32_t kStrFirstSupplementary = 0x10000;

bool StrIsHighSurrogate(char32_t unit) {
    return unit >= kStrHighSurrogateFirst && unit < kStrLowSurrogateFirst;
}

bool StrIsLowSurrogate(char32_t unit) {
    return unit >= kStrLowSurrogateFirst && unit <= kStrSurrogateLast;
}

// Lead byte of a UTF-8 sequence: its length, its value bits and the range
// allowed for the byte after it (which rules out overlong forms and values
// above U+10FFFF). Length 0 for a byte that cannot start a sequence.
struct StrUtf8Lead {
    unsigned length;
    char32_t value;
    // Both bounds are inclusive. They are not used for a length of 0 or 1.
    uint8_t secondLow;
    uint8_t secondHigh;
};

StrUtf8Lead StrUtf8ReadLead(uint8_t lead) {
    if (lead < 0x80)
        return {1, lead, 0, 0};
    // 0xC0 and 0xC1 are left out because they could only spell values below 0x80, which take one
    // byte.
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, lead & 0x1Fu, 0x80, 0xBF};
    // After 0xE0 the second byte starts at 0xA0, since E0 9F BF would be 0x7FF, which fits in two
    // bytes. Surrogates, ED A0 80 and up, are let through on purpose of the round trip with
    // StrUtf16DecodeChar.
    if (lead >= 0xE0 && lead <= 0xEF)
        return {3, lead & 0x0Fu, static_cast<uint8_t>(lead == 0xE0 ? 0xA0 : 0x80), 0xBF};
    // F0 90 80 80 is U+10000 and F4 8F BF BF is U+10FFFF, the two ends of what four bytes may
    // spell.
    if (lead >= 0xF0 && lead <= 0xF4) {
        return {4, lead & 0x07u, static_cast<uint8_t>(lead == 0xF0 ? 0x90 : 0x80),
                static_cast<uint8_t>(lead == 0xF4 ? 0x8F : 0xBF)};
    }
    // What remains is the continuation bytes 0x80 to 0xBF, 0xC0, 0xC1 and everything from 0xF5.
    return {0, 0, 0, 0};
}

enum : unsigned { kStrAsciiBlock = 16 };

// One block of bytes below 0x80 widened; false, writing nothing, when one
// is from 0x80. Whole blocks, so that the compiler makes vector steps of it.
bool StrAsciiWidenBlock(char16_t* dst, const char* src) {
    // Copying through local arrays puts no alignment demand on either pointer.
    uint8_t bytes[kStrAsciiBlock];
    memcpy(bytes, src, sizeof(bytes));
    // The OR has its top bit set exactly when at least one byte does, so one test after the loop
    // covers the block.
    uint8_t seen = 0;
    for (const uint8_t byte : bytes)
        seen |= byte;
    if (seen >= 0x80)
        return false;
    char16_t wide[kStrAsciiBlock];
    for (unsigned i = 0; i < kStrAsciiBlock; ++i)
        wide[i] = bytes[i];
    memcpy(dst, wide, sizeof(wide));
    return true;
}

// Widens bytes below 0x80 of at most srcBytes bytes (stopping at NUL) and
// drops the others; terminates. The stretch that fits before the first NUL
// goes block by block while the blocks hold no byte from 0x80 (the usual
// text), the rest byte by byte.
unsigned StrAsciiWiden(char16_t* dst, const char* src, unsigned dstChars, unsigned srcBytes) {
    if (!dstChars)
        return 0;
    // One unit is kept back for the terminator.
    const unsigned room = srcBytes < dstChars - 1 ? srcBytes : dstChars - 1;
    // An empty source may be null: memchr takes none.
    const void* nul = room ? memchr(src, 0, room) : nullptr;
    const unsigned length = nul ? unsigned(static_cast<const char*>(nul) - src) : room;
    unsigned written = 0;
    // No byte has been dropped so far, so written is the position in both the source and the
    // destination.
    while (written + kStrAsciiBlock <= length && StrAsciiWidenBlock(dst + written, src + written))
        written += kStrAsciiBlock;
    // From here i may run ahead of written. The loop is bounded by srcBytes, not length, because
    // each dropped byte frees room for a later one: with dstChars 3, the bytes E9 61 62 still give
    // "ab", although room is 2.
    for (unsigned i = written; i < srcBytes && src[i] && written + 1 < dstChars; ++i) {
        auto byte = static_cast<uint8_t>(src[i]);
        if (byte < 0x80)
            dst[written++] = byte;
    }
    dst[written] = 0;
    return written;
}

// Units of UTF-16 text with a byte-order mark, swapped when the mark says
// the other byte order; answers the units stored.
unsigned StrUtf16FromBytes(char16_t* dst, const uint8_t* bytes, unsigned byteCount,
                           bool swapped) {
    unsigned units = byteCount / 2;
    for (unsigned i = 0; i < units; ++i) {
        uint8_t low = bytes[2 * i + (swapped ? 1 : 0)];
        uint8_t high = bytes[2 * i + (swapped ? 0 : 1)];
        dst[i] = static_cast<char16_t>(low | (high << 8));
    }
    return units;
}

}  // namespace

// Answers the bytes consumed, or 0 at the end or at NUL, where codePoint is left alone. Ill-formed
// input sets STR_INVALID_CHAR and still consumes at least one byte, so a caller's loop always
// advances.
unsigned StrUtf8DecodeChar(const char* src, unsigned srcBytes, char32_t* codePoint) {
    if (!srcBytes || !*src)
        return 0;
    StrUtf8Lead lead = StrUtf8ReadLead(static_cast<uint8_t>(src[0]));
    *codePoint = STR_INVALID_CHAR;
    if (!lead.length)
        return 1;
    char32_t value = lead.value;
    uint8_t low = lead.secondLow;
    uint8_t high = lead.secondHigh;
    // Each further byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC. Only the first of
    // them has a special range; the rest may be 0x80 to 0xBF.
    for (unsigned i = 1; i < lead.length; ++i) {
        if (i >= srcBytes)
            return i;
        auto byte = static_cast<uint8_t>(src[i]);
        // The offending byte is not consumed, so it can start the next character: E2 82 41 answers
        // 2 and the 'A' survives. A NUL fails this test too and is never skipped.
        if (byte < low || byte > high)
            return i;
        value = (value << 6) | (byte & 0x3Fu);
        low = 0x80;
        high = 0xBF;
    }
    *codePoint = value;
    return lead.length;
}

// A surrogate without its partner is passed on as its own value, not reported as invalid.
unsigned StrUtf16DecodeChar(const char16_t* src, unsigned srcChars, char32_t* codePoint) {
    if (!srcChars || !*src)
        return 0;
    char32_t unit = src[0];
    // The count is tested before src[1] is read. For D83D DE00 the sum is 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600.
    if (StrIsHighSurrogate(unit) && srcChars > 1 && StrIsLowSurrogate(src[1])) {
        *codePoint = kStrFirstSupplementary + ((unit - kStrHighSurrogateFirst) << 10) +
                     (src[1] - kStrLowSurrogateFirst);
        return 2;
    }
    *codePoint = unit;
    return 1;
}

// Writes one to four bytes and no terminator. Surrogates are encoded like other three-byte values.
unsigned StrUtf8EncodeChar(char32_t codePoint, char dst[4]) {
    if (codePoint < 0x80) {
        dst[0] = static_cast<char>(codePoint);
        return 1;
    }
    unsigned length = codePoint < 0x800 ? 2 : codePoint < kStrFirstSupplementary ? 3 : 4;
    static constexpr uint8_t kLeadMarks[5] = {0, 0, 0xC0, 0xE0, 0xF0};
    // Filled from the back, six bits at a time: U+20AC stores AC, then 82, and leaves 2 for the
    // lead byte E2.
    for (unsigned i = length - 1; i > 0; --i) {
        dst[i] = static_cast<char>(0x80 | (codePoint & 0x3F));
        codePoint >>= 6;
    }
    dst[0] = static_cast<char>(kLeadMarks[length] | codePoint);
    return length;
}

unsigned StrUtf16EncodeChar(char32_t codePoint, char16_t dst[2]) {
    if (codePoint < kStrFirstSupplementary) {
        dst[0] = static_cast<char16_t>(codePoint);
        return 1;
    }
    // This leaves 20 bits, ten for each unit: 0x1F600 becomes 0xF600, then D83D and DE00.
    codePoint -= kStrFirstSupplementary;
    dst[0] = static_cast<char16_t>(kStrHighSurrogateFirst + (codePoint >> 10));
    dst[1] = static_cast<char16_t>(kStrLowSurrogateFirst + (codePoint & 0x3FF));
    return 2;
}

// Works unit by unit, so a character stored as a surrogate pair becomes two question marks.
unsigned StrUnicodeToAscii(char* dst, const char16_t* src, unsigned dstBytes) {
    if (!dstBytes)
        return 0;
    unsigned written = 0;
    for (; src[written] && written + 1 < dstBytes; ++written)
        dst[written] = src[written] < 0x80 ? static_cast<char>(src[written]) : '?';
    dst[written] = 0;
    return written;
}

unsigned StrAsciiToUnicode(char16_t* dst, const char* src, unsigned dstChars) {
    // With no byte limit, the terminator or the room ends the copy.
    return StrAsciiWiden(dst, src, dstChars, UINT_MAX);
}

unsigned StrUnicodeToUtf8(char* dst, const char16_t* src, unsigned dstBytes, unsigned srcChars) {
    if (!dstBytes)
        return 0;
    unsigned written = 0;
    char32_t codePoint;
    for (unsigned offset = 0, units;
         (units = StrUtf16DecodeChar(src + offset, srcChars - offset, &codePoint));
         offset += units) {
        char bytes[4];
        unsigned length = StrUtf8EncodeChar(codePoint, bytes);
        // ">=" keeps a byte for the terminator. A character that does not fit whole ends the text,
        // so no partial sequence is stored.
        if (written + length >= dstBytes)
            break;
        memcpy(dst + written, bytes, length);
        written += length;
    }
    dst[written] = 0;
    return written;
}

unsigned StrUtf8ToUnicode(char16_t* dst, const char* src, unsigned dstChars, unsigned srcBytes) {
    if (!dstChars)
        return 0;
    unsigned written = 0;
    char32_t codePoint;
    for (unsigned offset = 0, bytes;
         (bytes = StrUtf8DecodeChar(src + offset, srcBytes - offset, &codePoint));
         offset += bytes) {
        // The loop still steps over the bad bytes; they just leave no output.
        if (codePoint == STR_INVALID_CHAR)
            continue;
        char16_t units[2];
        unsigned length = StrUtf16EncodeChar(codePoint, units);
        if (written + length >= dstChars)
            break;
        memcpy(dst + written, units, length * sizeof(char16_t));
        written += length;
    }
    dst[written] = 0;
    return written;
}

unsigned StrUtf8Bytes(const char16_t* src, unsigned srcChars) {
    // Starts at 1 for the terminator and counts in size_t, so that the assertion can see a total
    // too large for the unsigned result.
    size_t length = 1;
    char32_t codePoint;
    for (unsigned offset = 0, units;
         (units = StrUtf16DecodeChar(src + offset, srcChars - offset, &codePoint));
         offset += units) {
        char bytes[4];
        length += StrUtf8EncodeChar(codePoint, bytes);
    }
    ASSERT(length <= (size_t)(unsigned)-1);
    return static_cast<unsigned>(length);
}

// Unlike StrUtf8ToUnicode, this stops at the first ill-formed sequence. As nothing is skipped,
// written serves as the offset into both texts.
unsigned StrUtf8Copy(char* dst, const char* src, unsigned dstBytes, unsigned srcBytes) {
    if (!dstBytes)
        return 0;
    unsigned written = 0;
    char32_t codePoint;
    for (unsigned bytes; (bytes = StrUtf8DecodeChar(src + written, srcBytes - written, &codePoint));
         written += bytes) {
        if (codePoint == STR_INVALID_CHAR || written + bytes >= dstBytes)
            break;
        memcpy(dst + written, src + written, bytes);
    }
    dst[written] = 0;
    return written;
}

// Counts characters up to the end, NUL or the first ill-formed sequence.
unsigned StrUtf8Chars(const char* src, unsigned srcBytes) {
    unsigned chars = 0;
    char32_t codePoint;
    for (unsigned offset = 0, bytes;
         (bytes = StrUtf8DecodeChar(src + offset, srcBytes - offset, &codePoint));
         offset += bytes) {
        if (codePoint == STR_INVALID_CHAR)
            break;
        ++chars;
    }
    return chars;
}

void StrFileTextToUnicode(const void* bytes, unsigned byteCount, TFArray<char16_t>& dest) {
    const auto* data = static_cast<const uint8_t*>(bytes);
    const auto* text = static_cast<const char*>(bytes);
    // Built from single bytes, so the result does not depend on the machine's byte order: FF FE
    // reads as 0xFEFF.
    const unsigned mark = byteCount >= 2 ? data[0] | (data[1] << 8) : 0;
    if (mark == 0xFEFF || mark == 0xFFFE) {
        dest.SetCount(byteCount / 2 + 1);
        unsigned units = StrUtf16FromBytes(dest.Ptr(), data, byteCount, mark == 0xFFFE);
        dest.Ptr()[units] = 0;
        return;
    }
    if (byteCount >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        // A UTF-8 sequence never gives more units than it has bytes, so one unit per byte plus the
        // terminator is enough.
        dest.SetCount(byteCount + 1);
        unsigned count = StrUtf8ToUnicode(dest.Ptr(), text, byteCount + 1, byteCount) + 1;
        // The mark and longer sequences shrink in decoding, so both the count and the allocation
        // are cut to what was used.
        dest.Trim(count);
        dest.SetAlloc(count, count);
        return;
    }
    // 8-bit text: read only byteCount bytes, since file contents carry no
    // terminator; the count ends at the terminator.
    dest.SetCount(byteCount + 2);
    // A mark is put in front so that the result starts with 0xFEFF whichever way the text was
    // stored.
    dest.Ptr()[0] = 0xFEFF;
    // The 2 stands for the mark and the terminator: "ABC" ends with a count of 5.
    dest.Trim(StrAsciiWiden(dest.Ptr() + 1, text, byteCount + 1, byteCount) + 2);
}
