/*
 * Tests number, hex, escape and GUID text conversion in both character widths, using fixed tables
 * for the formatting side and the C library as reference for the parsers. The integer tests share
 * one case table: 32-bit results are compared with 64-bit library conversions clamped by two
 * helpers, 64-bit results with the library directly. Narrow end pointers are compared as they are,
 * while wide ones are compared as offsets, because the wide text is a separate copy. Buffers are
 * prefilled where a test must show that something was left alone or overwritten.
 */
#include "Core/Basics/Str.h"
#include "Core/Common/Guid.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(StrNumber, FromUnsignedKeepsTheLeadingDigits) {
    struct Case {
        uint32_t value;
        unsigned dstChars;
        const char* expected;
    };
    // The last two cases sit on either side of an exact fit: 4294967295 needs ten places and a
    // terminator, so 11 keeps it whole and 10 drops the final 5.
    const Case cases[] = {
        {0, 8, "0"},         {7, 2, "7"},      {12345, 16, "12345"}, {12345, 4, "123"},
        {12345, 1, ""},      {4294967295u, 11, "4294967295"},        {4294967295u, 10, "429496729"},
    };
    for (const Case& c : cases) {
        char narrow[16];
        // The result leaves out the terminator, so it equals the length of the expected text even
        // when digits were cut.
        EXPECT_EQ(StrFromUnsigned(narrow, c.dstChars, c.value), strlen(c.expected));
        EXPECT_STREQ(narrow, c.expected);
        char16_t wide[16];
        EXPECT_EQ(StrFromUnsigned(wide, c.dstChars, c.value), strlen(c.expected));
        EXPECT_EQ(std::u16string(wide), TestWiden(c.expected));
    }
    char untouched = '#';
    // With no room at all not even a terminator may be written; a single char is enough to show
    // it.
    EXPECT_EQ(StrFromUnsigned(&untouched, 0, 5), 0u);
    EXPECT_EQ(untouched, '#');
}

TEST(StrNumber, HexDigitsAndValues) {
    EXPECT_EQ(StrHexDigit(0), '0');
    EXPECT_EQ(StrHexDigit(10), 'A');
    // Only the low four bits count, so 0x1F acts like 15.
    EXPECT_EQ(StrHexDigit(0x1F), 'F');
    const char* text = "0123456789abcdefABCDEF";
    // Runs parallel to text: the values 10 to 15 appear twice, for the lower-case and then the
    // upper-case letters.
    const unsigned values[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                               11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    for (unsigned i = 0; text[i]; ++i) {
        EXPECT_EQ(StrHexValue(text[i]), values[i]);
        EXPECT_EQ(StrHexValue(static_cast<char16_t>(text[i])), values[i]);
    }
    EXPECT_EQ(StrHexValue('g'), 0u);
    EXPECT_EQ(StrHexValue(' '), 0u);
    // A full-width A looks like a digit but lies outside the ASCII ranges; like the other
    // non-digits it gives 0.
    EXPECT_EQ(StrHexValue(u'\uFF21'), 0u);
}

// Outside text cannot forge a log line: controls, DEL, bytes of 0x80 and
// above and the backslash come out as \xNN, never cut in the middle.
TEST(StrNumber, EscapeTextShowsEveryUnprintableByteAsHex) {
    struct Case {
        const char* text;
        unsigned dstChars;
        const char* expected;
    };
    // The pair with "ab\ncd" marks the limit: two letters, a four-character escape and the
    // terminator need 7 places. With 6 the escape is left out whole, and the c and d behind it are
    // not pulled forward.
    const Case cases[] = {
        {"Main archive ~!", 64, "Main archive ~!"},
        {"a\nError: forged", 64, "a\\x0aError: forged"},
        {"\x1b[2J\r\t\x7f", 64, "\\x1b[2J\\x0d\\x09\\x7f"},
        {"caf\xc3\xa9 \x80\xff", 64, "caf\\xc3\\xa9 \\x80\\xff"},
        {"back\\slash", 64, "back\\x5cslash"},
        {" \x1f", 64, " \\x1f"},
        {"ab\ncd", 7, "ab\\x0a"},
        {"ab\ncd", 6, "ab"},
        {"abc", 3, "ab"},
        {"abc", 1, ""},
        {nullptr, 8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // One more than the largest dstChars, so that out[c.dstChars] exists in every case.
        char out[65];
        memset(out, '#', sizeof(out));
        EXPECT_EQ(StrEscapeText(out, c.text, c.dstChars), strlen(c.expected));
        EXPECT_STREQ(out, c.expected);
        // The first place past the stated size must keep its fill.
        EXPECT_EQ(out[c.dstChars], '#');
    }
    char untouched = '#';
    EXPECT_EQ(StrEscapeText(&untouched, "a", 0), 0u);
    EXPECT_EQ(untouched, '#');
}

TEST(StrNumber, HexToBytesReadsDigitsAndSkipsTheSkipSet) {
    uint8_t bytes[4] = {};
    const char* text = "0x12-AB:cd ef rest";
    EXPECT_TRUE(StrHexToBytes(&text, 4, bytes, "-: "));
    // Four bytes are complete after the f, so the space stays unread although it is in the skip
    // set.
    EXPECT_STREQ(text, " rest");
    const uint8_t expected[] = {0x12, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(memcmp(bytes, expected, 4), 0);

    // Covers an upper-case X in the prefix and mixed-case digits; the four digits use up the text,
    // so the cursor ends on the terminator.
    const char16_t* wide = u"0XfF01";
    EXPECT_TRUE(StrHexToBytes(&wide, 2, bytes, nullptr));
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0x01);
    EXPECT_EQ(*wide, 0);

    // Two bytes need four digits. The dash fails because no skip set is given, "123" is one digit
    // short, and "0x" has a prefix but no digits.
    const char* failures[] = {"12-34", "123", "12g4", "", "0x"};
    for (const char* failure : failures) {
        const char* cursor = failure;
        EXPECT_FALSE(StrHexToBytes(&cursor, 2, bytes, nullptr)) << failure;
        // The cursor must not move on failure, not even past the digits or the prefix that were
        // read.
        EXPECT_EQ(cursor, failure);
    }
    const char* zero = "anything";
    // Zero bytes ask for no digits, so any text succeeds.
    EXPECT_TRUE(StrHexToBytes(&zero, 0, bytes, nullptr));
}

TEST(Guid, FromStrReadsTheTextForm) {
    Guid guid;
    // Mixed case is accepted on input, while the printer below answers in lower case.
    EXPECT_TRUE(GuidFromStr(&guid, "01234567-89ab-CDEF-0011-223344556677"));
    EXPECT_EQ(guid.data1, 0x1234567u);
    EXPECT_EQ(guid.data2, 0x89ABu);
    EXPECT_EQ(guid.data3, 0xCDEFu);
    const uint8_t data4[] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
    EXPECT_EQ(memcmp(guid.data4, data4, 8), 0);

    char16_t text[40];
    EXPECT_EQ(GuidToStr(guid, text, 40), 36u);
    EXPECT_EQ(std::u16string(text), u"01234567-89ab-cdef-0011-223344556677");
    Guid back;
    EXPECT_TRUE(GuidFromStr(&back, text));
    EXPECT_EQ(memcmp(&back, &guid, sizeof(Guid)), 0);
    // The bounded printer cuts a short buffer.
    EXPECT_EQ(GuidToStr(guid, text, 9), 8u);
    EXPECT_EQ(std::u16string(text), u"01234567");
}

TEST(Guid, FromStrFailureZeroesTheGuid) {
    // The G is the 31st of 32 digits, so 15 bytes have been read by the time the parse fails; the
    // others run out of digits.
    const char* failures[] = {"01234567-89ab-cdef-0011-2233445566G7", "0123", ""};
    for (const char* failure : failures) {
        Guid guid;
        // The fill proves that failure writes zeros instead of leaving the old content.
        memset(&guid, 0xAB, sizeof(guid));
        EXPECT_FALSE(GuidFromStr(&guid, failure)) << failure;
        const Guid zero = {};
        EXPECT_EQ(memcmp(&guid, &zero, sizeof(Guid)), 0) << failure;
    }
}

// References: the C library's 64-bit conversions clamped the way a 32-bit
// long clamps.
int32_t ReferenceToInt(const char* text, const char** end, int base) {
    char* stop;
    // Beyond 64 bits strtoll saturates at its own limits, which the clamp below turns into the
    // 32-bit ones, so errno is not needed here.
    long long value = strtoll(text, &stop, base);
    *end = stop;
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : int32_t(value);
}

// strtoull applies a minus by wrapping in 64 bits, so the magnitude has to be recovered before it
// can be held against the 32-bit limit. "-1" comes back as 18446744073709551615, negates to 1 and
// ends as 4294967295.
uint32_t ReferenceToUnsigned(const char* text, const char** end, int base) {
    char* stop;
    // The library sets errno on a range error but does not clear it on success, so an old value
    // would look like an overflow.
    errno = 0;
    unsigned long long value = strtoull(text, &stop, base);
    *end = stop;
    // Skips the same blanks as the conversion to find whether a minus was read.
    const char* sign = text + strspn(text, " \t\n\v\f\r");
    bool negative = *sign == '-';
    // Only errno tells a real overflow from "-1", since both return the largest 64-bit value.
    if (errno == ERANGE)
        return UINT32_MAX;
    unsigned long long magnitude = negative ? 0 - value : value;
    // "-4294967296" has the magnitude 4294967296, one past the limit, and saturates instead of
    // wrapping to 0.
    if (magnitude > UINT32_MAX)
        return UINT32_MAX;
    return negative ? uint32_t(0 - uint32_t(magnitude)) : uint32_t(magnitude);
}

struct IntegerCase {
    const char* text;
    int base;
};

// Most numbers come in pairs, the last value that fits a type and the first that does not, on both
// signs. The rest covers prefixes without digits, digits too large for the base, and texts that
// convert nothing.
const IntegerCase kIntegerCases[] = {
    {"0", 10}, {"42", 10}, {"  \t\n-42xyz", 10}, {"+17", 10}, {"2147483647", 10},
    {"2147483648", 10}, {"-2147483648", 10}, {"-2147483649", 10}, {"4294967295", 10},
    {"4294967296", 10}, {"-1", 10}, {"-4294967295", 10}, {"-4294967296", 10},
    {"99999999999999999999999", 10}, {"-99999999999999999999999", 10},
    {"9223372036854775807", 10}, {"9223372036854775808", 10}, {"18446744073709551615", 10},
    {"18446744073709551616", 10}, {"-9223372036854775808", 10}, {"-9223372036854775809", 10},
    {"0x1F", 16}, {"1f", 16}, {"0x", 16}, {"0xg", 16}, {"0x1F", 0}, {"017", 0}, {"08", 0},
    {"0x", 0}, {"z", 36}, {"Zz", 36}, {"777", 8}, {"789", 8}, {"101", 2}, {"", 10},
    {"   ", 10}, {"-", 10}, {"+ 1", 10}, {"abc", 10}, {"-0", 10},
    {"0xFFFFFFFF", 16}, {"-0x80000000", 16}, {"ffffffffffffffffff", 16},
};

TEST(StrNumber, ToIntAndToUnsignedClampTo32Bits) {
    for (const IntegerCase& c : kIntegerCases) {
        const char* expectedEnd;
        int32_t expectedInt = ReferenceToInt(c.text, &expectedEnd, c.base);
        // Starts as null, so a parser that never sets the end fails the comparison below.
        const char* end = nullptr;
        EXPECT_EQ(StrToInt(c.text, &end, c.base), expectedInt) << c.text << " base " << c.base;
        EXPECT_EQ(end, expectedEnd) << c.text;

        uint32_t expectedUnsigned = ReferenceToUnsigned(c.text, &expectedEnd, c.base);
        EXPECT_EQ(StrToUnsigned(c.text, &end, c.base), expectedUnsigned)
            << c.text << " base " << c.base;
        EXPECT_EQ(end, expectedEnd) << c.text;

        // A named string, because wideEnd points into it and is used in later statements.
        std::u16string wide = TestWiden(c.text);
        const char16_t* wideEnd = nullptr;
        EXPECT_EQ(StrToInt(wide.c_str(), &wideEnd, c.base), expectedInt) << c.text;
        EXPECT_EQ(wideEnd - wide.c_str(), expectedEnd - c.text) << c.text;
        EXPECT_EQ(StrToUnsigned(wide.c_str(), &wideEnd, c.base), expectedUnsigned) << c.text;
    }
    // Both calls leave out the end and the base. In the unsigned form the minus wraps: 0 - 1 is
    // 4294967295.
    EXPECT_EQ(StrToInt("123"), 123);
    EXPECT_EQ(StrToUnsigned(u"-1"), 4294967295u);
}

TEST(StrNumber, SixtyFourBitFormsMatchTheCLibrary) {
    for (const IntegerCase& c : kIntegerCases) {
        char* stop;
        // No clamping helper is needed, since long long has the width under test and saturates the
        // same way.
        long long expected = strtoll(c.text, &stop, c.base);
        const char* end = nullptr;
        EXPECT_EQ(StrToInt64(c.text, &end, c.base), expected) << c.text << " base " << c.base;
        EXPECT_EQ(end, stop) << c.text;
        unsigned long long expectedUnsigned = strtoull(c.text, &stop, c.base);
        EXPECT_EQ(StrToUnsigned64(c.text, &end, c.base), expectedUnsigned) << c.text;
        EXPECT_EQ(end, stop) << c.text;

        std::u16string wide = TestWiden(c.text);
        const char16_t* wideEnd = nullptr;
        EXPECT_EQ(StrToInt64(wide.c_str(), &wideEnd, c.base), expected) << c.text;
        EXPECT_EQ(StrToUnsigned64(wide.c_str(), &wideEnd, c.base), expectedUnsigned) << c.text;
        EXPECT_EQ(wideEnd - wide.c_str(), stop - c.text) << c.text;
    }
}

TEST(StrNumber, InvalidBaseConvertsNothing) {
    // The C library leaves the end unset here; ours points at the text.
    const int bases[] = {-1, 1, 37};
    // -1 and 1 are no usable bases and 37 exceeds the ten digits and 26 letters. Base 0 is missing
    // because it is valid and means detection by prefix.
    for (int base : bases) {
        const char* text = "12";
        const char* end = nullptr;
        EXPECT_EQ(StrToInt(text, &end, base), 0);
        EXPECT_EQ(end, text);
        const char16_t* wide = u"12";
        const char16_t* wideEnd = nullptr;
        EXPECT_EQ(StrToUnsigned64(wide, &wideEnd, base), 0u);
        EXPECT_EQ(wideEnd, wide);
    }
}

TEST(StrNumber, WideParsersStopAtNonAsciiCharacters) {
    const char16_t* text = u"12\uFF13";  // a full-width digit is not a digit
    const char16_t* end = nullptr;
    EXPECT_EQ(StrToInt(text, &end), 12);
    // The two ASCII digits are converted and the end is left on the full-width one.
    EXPECT_EQ(end, text + 2);
    // A no-break space is not among the blanks that are skipped, so nothing converts and the end
    // returns to the start. The escape takes exactly four hex digits, so the 7 is a character of
    // its own.
    const char16_t* spaced = u"\u00A07";
    EXPECT_EQ(StrToInt(spaced, &end), 0);
    EXPECT_EQ(end, spaced);
    EXPECT_FLOAT_EQ(StrToFloat(u"2.5\u20AC", &end), 2.5f);
}

TEST(StrNumber, ToFloatMatchesStrtodNarrowed) {
    // Includes values that are ordinary doubles but lie outside the float range, "1e", where the
    // bare exponent is left unread, and 1 + 2^-24, which lies exactly halfway between two floats.
    const char* texts[] = {"0", "1.5", "  -2.25e3xyz", "3.4028236e38", "1e-50", ".5", "5.",
                           "0x1.8p1", "inf", "-Infinity", "nan", "nan(123)", "", "abc", "1e",
                           "1.000000059604644775390625", "-0", "+7e+2"};
    for (const char* text : texts) {
        char* stop;
        // Narrowed from strtod rather than read with strtof, so that the reference rounds in the
        // same two steps as StrToFloat.
        float expected = static_cast<float>(strtod(text, &stop));
        const char* end = nullptr;
        float narrow = StrToFloat(text, &end);
        std::u16string wide = TestWiden(text);
        const char16_t* wideEnd = nullptr;
        float wideValue = StrToFloat(wide.c_str(), &wideEnd);
        // A NaN equals nothing and its bits may differ, so only the kind is checked.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(narrow)) << text;
            EXPECT_TRUE(std::isnan(wideValue)) << text;
        } else {
            // Comparing bytes tells -0 from 0, which == would treat as equal.
            EXPECT_EQ(memcmp(&narrow, &expected, sizeof(float)), 0) << text;
            EXPECT_EQ(memcmp(&wideValue, &expected, sizeof(float)), 0) << text;
        }
        EXPECT_EQ(end, stop) << text;
        EXPECT_EQ(wideEnd - wide.c_str(), stop - text) << text;
    }
    // The digits mean 1e-301 and the exponent scales that to 1. At 307 characters the text exceeds
    // the parser's 128-byte local buffer, and a cut copy would lose both the 1 and the exponent
    // and read as 0.
    std::string longText = "0." + std::string(300, '0') + "1e301";
    std::u16string longWide = TestWiden(longText);
    const char16_t* end = nullptr;
    EXPECT_FLOAT_EQ(StrToFloat(longWide.c_str(), &end), 1.0f);
    // The end must map back to the wide text even when the copy was on the heap.
    EXPECT_EQ(end, longWide.c_str() + longWide.size());
}

}  // namespace
