/*
 * Converts bytes to Base64 text and back, with one template per direction serving both narrow and
 * wide characters. Each works group by group, three bytes against four characters, using the
 * alphabet and an inverse table built from it at compile time. Room is checked once at the start,
 * so the loops write without further tests. The array forms reserve the largest size needed, run
 * the same code and trim to the count it answers, which is 0 on failure.
 */
#include "Services/Base64/Base64.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"

#include <array>

namespace {

constexpr char s_base64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of a character that is not in the alphabet ("=" included).
constexpr uint8_t BASE64_NOT_CHAR = 127;

constexpr std::array<uint8_t, 256> Base64MakeDecodeTable() {
    std::array<uint8_t, 256> table{};
    for (uint8_t& value : table)
        value = BASE64_NOT_CHAR;
    for (uint8_t i = 0; i < 64; ++i)
        table[uint8_t(s_base64Alphabet[i])] = i;
    // Shares 63 with "/", so both decode alike; the encoder writes only "/".
    table['-'] = 63;
    return table;
}

constexpr std::array<uint8_t, 256> s_base64DecodeTable = Base64MakeDecodeTable();

// Encodes a group of count (1 to 3) bytes as four characters, "=" filling
// for the missing bytes.
template <class C>
void Base64EncodeGroup(const uint8_t* src, unsigned count, C* dst) {
    const unsigned b0 = src[0];
    // Missing bytes count as zero and are not read from the source.
    const unsigned b1 = count > 1 ? src[1] : 0;
    const unsigned b2 = count > 2 ? src[2] : 0;
    // The bytes 0x4D 0x61 give 19, 22, 4 and 0: "T", "W", "E", and the last place becomes "=".
    const unsigned values[4] = {b0 >> 2, (b0 & 3) << 4 | b1 >> 4, (b1 & 15) << 2 | b2 >> 6,
                                b2 & 63};
    // A group of count bytes needs count + 1 characters; the rest is fill.
    for (unsigned i = 0; i < 4; ++i)
        dst[i] = i <= count ? C(s_base64Alphabet[values[i]]) : C('=');
}

template <class C>
unsigned Base64EncodeText(const void* srcData, unsigned srcChars, C* dstData, unsigned dstChars) {
    ASSERT(srcData);
    ASSERT(dstChars >= Base64EncodeSize(srcChars));
    ASSERT(dstData);
    if (!srcData || !dstData || dstChars < Base64EncodeSize(srcChars))
        return 0;
    const uint8_t* src = static_cast<const uint8_t*>(srcData);
    C* dst = dstData;
    for (unsigned left = srcChars; left; dst += 4) {
        const unsigned count = left < 3 ? left : 3;
        Base64EncodeGroup(src, count, dst);
        src += count;
        left -= count;
    }
    *dst = 0;
    // Counts the terminator: no bytes answer 1, three answer 5 and four answer 9.
    return unsigned(dst - dstData) + 1;
}

// Whether the table can look up every character of a group; the wide form
// reports those above 255.
bool Base64GroupFits(const char*) {
    return true;
}

// Without this test the cast in Base64Value would drop the high byte, and 0x141 would read as
// 0x41, "A".
bool Base64GroupFits(const char16_t* srcData) {
    constexpr unsigned MAX_BYTE = 0xFF;
    ASSERT((unsigned)srcData[0] <= MAX_BYTE);
    ASSERT((unsigned)srcData[1] <= MAX_BYTE);
    ASSERT((unsigned)srcData[2] <= MAX_BYTE);
    ASSERT((unsigned)srcData[3] <= MAX_BYTE);
    return srcData[0] <= MAX_BYTE && srcData[1] <= MAX_BYTE && srcData[2] <= MAX_BYTE &&
           srcData[3] <= MAX_BYTE;
}

template <class C>
uint8_t Base64Value(C ch) {
    return s_base64DecodeTable[uint8_t(ch)];
}

template <class C>
unsigned Base64DecodeText(void* dstData, const C* srcData, unsigned srcChars, unsigned dstChars) {
    if (!dstData)
        dstChars = 0;  // no room behind a null destination
    ASSERT(srcData);
    ASSERT(dstChars >= Base64DecodeSize(srcChars));
    if (!srcData || dstChars < Base64DecodeSize(srcChars))
        return 0;
    uint8_t* dst = static_cast<uint8_t*>(dstData);
    unsigned written = 0;
    // One to three characters left over at the end are ignored: ten characters decode as two
    // groups.
    for (unsigned groups = srcChars / 4; groups; --groups, srcData += 4) {
        // Answers 0 even if earlier groups have already been written to dst.
        if (!Base64GroupFits(srcData))
            return 0;
        const unsigned a = Base64Value(srcData[0]);
        const unsigned b = Base64Value(srcData[1]);
        const unsigned c = Base64Value(srcData[2]);
        const unsigned d = Base64Value(srcData[3]);
        // For "TWE=" the values are 19, 22, 4 and 127: this byte is 76 | 1 = 77, the next is 353
        // cut to 97, and the fill then ends decoding with two bytes.
        dst[written++] = uint8_t(a << 2 | (b >> 4 & 3));
        if (c == BASE64_NOT_CHAR)
            break;
        dst[written++] = uint8_t(b << 4 | (c >> 2 & 15));
        if (d == BASE64_NOT_CHAR)
            break;
        dst[written++] = uint8_t(c << 6 | d);
    }
    return written;
}

template <class C>
void Base64DecodeTextToArray(const C* srcData, int srcChars, TFArray<uint8_t>* dstArray) {
    unsigned chars = unsigned(srcChars);
    // A null text counts as empty instead of being measured.
    if (srcChars < 0)
        chars = srcData ? StrLen(srcData) : 0;
    const unsigned room = Base64DecodeSize(chars);
    dstArray->SetCount(room);
    dstArray->Trim(Base64DecodeText(dstArray->Ptr(), srcData, chars, room));
}

}  // namespace

unsigned Base64Encode(const void* srcData, unsigned srcChars, char* dstData, unsigned dstChars) {
    return Base64EncodeText(srcData, srcChars, dstData, dstChars);
}

unsigned Base64EncodeW(const void* srcData, unsigned srcChars, char16_t* dstData,
                       unsigned dstChars) {
    return Base64EncodeText(srcData, srcChars, dstData, dstChars);
}

unsigned Base64Decode(void* dstData, const char* srcData, unsigned srcChars, unsigned dstChars) {
    return Base64DecodeText(dstData, srcData, srcChars, dstChars);
}

unsigned Base64DecodeW(void* dstData, const char16_t* srcData, unsigned srcChars,
                       unsigned dstChars) {
    return Base64DecodeText(dstData, srcData, srcChars, dstChars);
}

bool Base64IsChar(char16_t ch) {
    // "=" needs its own test because the table marks it as outside the alphabet. The range test
    // must precede the lookup, which sees only the low byte.
    return ch == u'=' || (ch <= 0xFF && Base64Value(ch) != BASE64_NOT_CHAR);
}

void Base64EncodeToArray(const void* srcData, unsigned srcChars, TFArray<char16_t>* dstArray) {
    // A text too long for an array leaves no room, so the encode fails.
    const uint64_t size = Base64EncodeSize(srcChars);
    // The limit is on bytes, not characters: 0x60000000 source bytes need 2147483649 characters,
    // which is 4294967298 bytes and too many.
    const unsigned room = size * sizeof(char16_t) <= UINT32_MAX ? unsigned(size) : 0;
    dstArray->SetCount(room);
    dstArray->Trim(Base64EncodeW(srcData, srcChars, dstArray->Ptr(), room));
}

void Base64DecodeToArray(const char* srcData, int srcChars, TFArray<uint8_t>* dstArray) {
    Base64DecodeTextToArray(srcData, srcChars, dstArray);
}

void Base64DecodeWToArray(const char16_t* srcData, int srcChars, TFArray<uint8_t>* dstArray) {
    Base64DecodeTextToArray(srcData, srcChars, dstArray);
}
