/*
 * Checks the project's printf family against two kinds of reference: the C library's own snprintf
 * where the results should agree, and literal strings where the size prefixes, text conversions or
 * return values are particular to this formatter. Two variadic wrappers feed StrVsnprintf, one per
 * character width, and ExpectLikeC runs one value through both and through snprintf. Later tests
 * cover the bounded result rules, StrPrintf's truncation and StrBufAppendPrintf's growth of an
 * array that carries its own terminator. Many tests reuse one buffer, so each check has to follow
 * its own call directly.
 */
#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies unit by unit without decoding, so it suits ASCII such as formats and numeric output, not
// UTF-8 text.
std::u16string TestWiden(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Turns a variadic call into the va_list that StrVsnprintf takes. The count is passed on as given
// and need not match the real buffer size, which lets tests claim less room than there is.
int Vsn(char* buf, unsigned count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int result = StrVsnprintf(buf, count, format, args);
    va_end(args);
    return result;
}

// Picked by the type of the buffer and format, so a test switches to the wide formatter just by
// passing char16_t arguments.
int Vsn(char16_t* buf, unsigned count, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int result = StrVsnprintf(buf, count, format, args);
    va_end(args);
    return result;
}

// Formats one value with the narrow and the wide formatter and checks both
// against the C library's snprintf of the same conversion.
template <typename T>
void ExpectLikeC(const char* format, T value) {
    // The longest output is 1e300 with "%+f": a sign, 301 digits, the point and 6 decimals make
    // 309 characters, so 400 leaves room.
    char expected[400];
    int length = snprintf(expected, sizeof(expected), format, value);
    // snprintf returns the full length even when it had to cut, so a longer output would make the
    // later comparisons meaningless. ASSERT leaves only this helper, not the calling test.
    ASSERT_LT(length, 400);
    char narrow[400];
    EXPECT_EQ(Vsn(narrow, sizeof(narrow), format, value), length) << format;
    EXPECT_STREQ(narrow, expected) << format;
    char16_t wide[400];
    // The temporary wide format lives until the end of the full expression, so its c_str() stays
    // valid during the call.
    EXPECT_EQ(Vsn(wide, 400, TestWiden(format).c_str(), value), length) << format;
    EXPECT_EQ(std::u16string(wide), TestWiden(expected)) << format;
}

TEST(StrFormat, IntegersMatchTheCLibrary) {
    // The trailing bar in the left-justified formats makes the padding after the digits visible.
    // Several entries combine rules: a precision cancels the 0 flag in "%08.3d", "%.0d" prints
    // nothing for 0, and "%#.0o" still prints one 0.
    const char* formats[] = {
        "%d",    "%i",    "%5d",   "%-5d|", "%05d",  "%+d",   "% d",   "%.3d",  "%8.3d", "%-8.3d|",
        "%08.3d", "%.0d", "%+.0d", "%u",    "%o",    "%#o",   "%#.0o", "%x",    "%X",    "%#x",
        "%#X",   "%#08x", "%-#8x|", "%.0x", "%+u",   "% u",   "%#5.3o",
    };
    // INT32_MIN is here because its magnitude does not fit an int, so a formatter that simply
    // negates the value would go wrong.
    const int values[] = {0, 1, -1, 42, -42, 123456, INT32_MAX, INT32_MIN};
    for (const char* format : formats) {
        for (int value : values)
            ExpectLikeC(format, value);
    }
}

TEST(StrFormat, SizePrefixes) {
    char buf[64];
    // The prefix cuts the promoted int down to its low bits: 70000 - 65536 = 4464, 300 - 256 = 44,
    // and 0x12345 keeps 0x2345.
    EXPECT_EQ(Vsn(buf, 64, "%hd %hu %hhd %hhu %hx", 70000, 70000, 300, 300, 0x12345), 20);
    EXPECT_STREQ(buf, "4464 4464 44 44 2345");
    // l is 32 bits, as on Windows.
    EXPECT_EQ(Vsn(buf, 64, "%ld %lu %lx", -5, 4000000000u, 0xDEADBEEFu), 22);
    EXPECT_STREQ(buf, "-5 4000000000 deadbeef");
    // The extreme values need all 64 bits; taking only 32 bits of an argument would change the
    // printed number.
    Vsn(buf, 64, "%lld %llu %I64d %I64X", INT64_MIN, UINT64_MAX, int64_t{-7},
        uint64_t{0xABCDEF0123});
    EXPECT_STREQ(buf, "-9223372036854775808 18446744073709551615 -7 ABCDEF0123");
    // The shifts by 40, 33 and 50 put the set bit above bit 31, so a size, ptrdiff or intmax
    // argument read as 32 bits would print 0.
    Vsn(buf, 64, "%I32d %I32u %Iu %zu %zd %jd %td", -1, 0xFFFFFFFFu, size_t{1} << 40,
        size_t{1} << 33, ptrdiff_t{-3}, intmax_t{1} << 50, ptrdiff_t{-9});
    EXPECT_STREQ(buf, "-1 4294967295 1099511627776 8589934592 -3 1125899906842624 -9");
    char16_t wide[64];
    // 65535 has all 16 low bits set, which as a signed short is -1.
    Vsn(wide, 64, u"%I64u|%hd", uint64_t{1} << 63, 65535);
    EXPECT_EQ(std::u16string(wide), u"9223372036854775808|-1");
}

TEST(StrFormat, WidthAndPrecisionFromArguments) {
    char buf[64];
    // Star arguments are taken in order before the value: in the last group 5 is the width, 2 the
    // precision and 7 the value, giving "07" padded to five characters.
    Vsn(buf, 64, "[%*d][%-*d][%.*d][%*.*d]", 4, 7, 4, 7, 3, 7, 5, 2, 7);
    EXPECT_STREQ(buf, "[   7][7   ][007][   07]");
    // A negative width means left-justified, a negative precision none.
    Vsn(buf, 64, "[%*d][%.*d]", -4, 7, -1, 7);
    EXPECT_STREQ(buf, "[7   ][7]");
}

TEST(StrFormat, PointerIsSixteenUpperCaseDigits) {
    char buf[64];
    Vsn(buf, 64, "%p", reinterpret_cast<void*>(uintptr_t{0xABCDEF12}));
    EXPECT_STREQ(buf, "00000000ABCDEF12");
    // The sixteen digits are printed for null too, so a width of 20 adds four spaces in front.
    Vsn(buf, 64, "[%20p]", static_cast<void*>(nullptr));
    EXPECT_STREQ(buf, "[    0000000000000000]");
    char16_t wide[32];
    Vsn(wide, 32, u"%p", reinterpret_cast<void*>(uintptr_t{0x1234567890ABCDEFull}));
    EXPECT_EQ(std::u16string(wide), u"1234567890ABCDEF");
}

TEST(StrFormat, NarrowFormatTextArguments) {
    char buf[64];
    // In a narrow format a bare s takes narrow text and a bare S wide text. A prefix overrides the
    // letter: h means narrow, l and w mean wide, so "%hS" reads "n3" as char and "%lS" reads u"w4"
    // as char16_t.
    Vsn(buf, 64, "%s|%S|%hs|%ls|%ws|%hS|%lS", "n1", u"w1", "n2", u"w2", u"w3", "n3", u"w4");
    EXPECT_STREQ(buf, "n1|w1|n2|w2|w3|n3|w4");
    // Wide text becomes UTF-8.
    Vsn(buf, 64, "%S", u"\u00E9\u20AC\U0001F600");
    // The three characters take 2, 3 and 4 bytes; the last one is a surrogate pair in the source
    // and has to be joined before it is encoded.
    EXPECT_STREQ(buf, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    Vsn(buf, 64, "%s|%S", static_cast<const char*>(nullptr), static_cast<const char16_t*>(nullptr));
    EXPECT_STREQ(buf, "(null)|(null)");
}

TEST(StrFormat, WideFormatTextArguments) {
    char16_t buf[64];
    // The bare letters swap meaning here, s being wide and S narrow, while the h, l and w prefixes
    // keep theirs.
    Vsn(buf, 64, u"%s|%S|%hs|%ls|%ws|%hS|%lS", u"w1", "n1", "n2", u"w2", u"w3", "n3", u"w4");
    EXPECT_EQ(std::u16string(buf), u"w1|n1|n2|w2|w3|n3|w4");
    // Narrow text is decoded as UTF-8; ill-formed bytes produce nothing.
    Vsn(buf, 64, u"%S", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "a\xFF" "b");
    // The 0xFF byte vanishes, leaving a and b side by side. The literal is split because a hex
    // escape would otherwise swallow the letters after it as further digits.
    EXPECT_EQ(std::u16string(buf), u"\u00E9\u20AC\U0001F600ab");
    Vsn(buf, 64, u"%s|%S", static_cast<const char16_t*>(nullptr),
        static_cast<const char*>(nullptr));
    EXPECT_EQ(std::u16string(buf), u"(null)|(null)");
}

TEST(StrFormat, TextWidthAndPrecision) {
    char buf[64];
    // Precision cuts first and width pads what is left: "%5.1s" keeps "a" and adds four spaces.
    Vsn(buf, 64, "[%5s][%-5s][%.2s][%5.1s][%.0s]", "ab", "ab", "abc", "abc", "abc");
    EXPECT_STREQ(buf, "[   ab][ab   ][ab][    a][]");
    // Across widths the precision counts output units and never cuts a character.
    Vsn(buf, 64, "[%.2S][%.3S][%4S]", u"\u00E9\u00E9", u"\u00E9\u00E9", u"\u20AC");
    // Each e-acute takes 2 bytes. A precision of 3 leaves one byte after the first, too little for
    // the second, so the result equals that of precision 2. The euro sign takes 3 bytes, so width
    // 4 adds one space.
    EXPECT_STREQ(buf, "[\xC3\xA9][\xC3\xA9][ \xE2\x82\xAC]");
    char16_t wide[64];
    // The emoji needs two char16_t units: precision 1 drops it whole rather than emit half a pair,
    // precision 2 keeps it. Width counts units too, so one e-acute gets three spaces.
    Vsn(wide, 64, u"[%.1S][%.2S][%-4S]", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xC3\xA9");
    EXPECT_EQ(std::u16string(wide), u"[][\U0001F600][\u00E9   ]");
}

// A precision lets the text end without a terminator: nothing past it is read.
TEST(StrFormat, PrecisionBoundsTheTextRead) {
    // A vector rather than a literal, so that no terminator follows the seventh character and a
    // read beyond it leaves the allocation.
    const std::vector<char> vendor = {'G', 'e', 'n', 'u', 'i', 'n', 'e'};
    char buf[16];
    Vsn(buf, 16, "[%.*s]", int(vendor.size()), vendor.data());
    EXPECT_STREQ(buf, "[Genuine]");
}

TEST(StrFormat, Characters) {
    char buf[64];
    Vsn(buf, 64, "[%c][%C][%hc][%lc][%wc][%3c][%-3c]", 'a', u'\u20AC', 'b', u'\u00E9', u'x', 'c',
        'd');
    EXPECT_STREQ(buf, "[a][\xE2\x82\xAC][b][\xC3\xA9][x][  c][d  ]");
    char16_t wide[64];
    // 0xE9 passed as a narrow character is a lone UTF-8 lead byte, which is no complete character
    // and so prints nothing.
    Vsn(wide, 64, u"[%c][%C][%C][%hc][%lc]", u'\u20AC', 'a', 0xE9, 'b', u'\u00E9');
    EXPECT_EQ(std::u16string(wide), u"[\u20AC][a][][b][\u00E9]");
    // A NUL character is written and counted.
    EXPECT_EQ(Vsn(buf, 64, "a%cb", 0), 3);
    // Compared by explicit length, since a C string comparison would stop at the embedded NUL.
    EXPECT_EQ(std::string(buf, 3), std::string("a\0b", 3));
}

TEST(StrFormat, FloatsMatchTheCLibrary) {
    const char* formats[] = {
        "%f",   "%.2f",  "%10.3f", "%-10.3f|", "%+f",   "% f",  "%010.2f", "%#.0f", "%e",
        "%.3E", "%12.4e", "%g",    "%.10g",    "%#g",   "%G",   "%a",      "%.3A",  "%F",
        "%+012.3e",
    };
    // Negative zero checks that the sign survives, and the infinities and NaN check flags that
    // make sense only for digits, such as the zero padding in "%010.2f".
    const double values[] = {0.0, -0.0, 1.5, -2.25, 3.14159265358979, 1e300, -1e-300, 123456789.0,
                             INFINITY, -INFINITY, NAN};
    for (const char* format : formats) {
        for (double value : values)
            ExpectLikeC(format, value);
    }
    // L takes a double, as on Windows.
    char buf[32];
    Vsn(buf, 32, "%Lf|%.2Le", 1.5, 2.5);
    EXPECT_STREQ(buf, "1.500000|2.50e+00");
}

TEST(StrFormat, LongFloatOutput) {
    std::vector<char> expected(2000);
    // The first number takes 602 characters and the second is padded to 700, so with the bar the
    // output is 1303 long, more than a modest scratch buffer could hold.
    int length = snprintf(expected.data(), expected.size(), "%.600f|%700.1f", 1.0 / 3, 2.5);
    ASSERT_GT(length, 1000);
    std::vector<char> narrow(2000);
    EXPECT_EQ(Vsn(narrow.data(), 2000, "%.600f|%700.1f", 1.0 / 3, 2.5), length);
    EXPECT_STREQ(narrow.data(), expected.data());
    // Into a small buffer: the start is written, the rest only counted.
    char small[16];
    EXPECT_EQ(Vsn(small, 16, "%.600f", 1.0 / 3), -1);
    // All 16 places hold text and no terminator is written, hence the string built from an
    // explicit length.
    EXPECT_EQ(std::string(small, 16), std::string(expected.data(), 16));
    std::vector<char16_t> wide(2000);
    EXPECT_EQ(Vsn(wide.data(), 2000, u"%.600f|%700.1f", 1.0 / 3, 2.5), length);
    EXPECT_EQ(std::u16string(wide.data()), TestWiden(expected.data()));
}

TEST(StrFormat, PercentUnknownAndN) {
    char buf[64];
    // An unknown conversion is copied with its flags and width, and so is a percent sign at the
    // end; only "%%" shrinks, which gives 14 characters.
    EXPECT_EQ(Vsn(buf, 64, "100%% %y %-5y %"), 14);
    EXPECT_STREQ(buf, "100% %y %-5y %");
    // %n never stores anything.
    int stored = 12345;
    // The pointer must still be consumed, or %d would print part of it instead of 7.
    EXPECT_EQ(Vsn(buf, 64, "ab%ncd%d", &stored, 7), 5);
    EXPECT_STREQ(buf, "abcd7");
    EXPECT_EQ(stored, 12345);
    char16_t wide[64];
    int wideStored = 5;
    // %n uses up its pointer while the unknown %q takes no argument, so %d reads the 3.
    Vsn(wide, 64, u"%n%q%d", &wideStored, 3);
    EXPECT_EQ(std::u16string(wide), u"%q3");
    EXPECT_EQ(wideStored, 5);
}

TEST(StrFormat, BoundedResultContract) {
    struct Case {
        unsigned count;
        int result;
        const char* stored;  // the first count characters
    };
    // "abcdef" is 6 characters.
    const Case cases[] = {
        {0, -1, ""}, {3, -1, "abc"}, {6, 6, "abcdef"}, {7, 6, "abcdef"}, {10, 6, "abcdef"},
    };
    // Count 6 is the borderline: the text fits, so the result is 6 and not -1, yet there is no
    // room for a terminator.
    for (const Case& c : cases) {
        char narrow[12];
        // The fill character reveals both writes past count and a terminator where none belongs.
        memset(narrow, '#', sizeof(narrow));
        EXPECT_EQ(Vsn(narrow, c.count, "abc%s", "def"), c.result) << c.count;
        EXPECT_EQ(std::string(narrow, strlen(c.stored)), c.stored);
        // Nothing past count; a terminator only when it fits.
        EXPECT_EQ(narrow[c.count > 6 ? 6 : c.count], c.count > 6 ? '\0' : '#') << c.count;
        // With count 10 this position lies inside the buffer and must still hold the fill: the
        // unused rest is not cleared.
        EXPECT_EQ(narrow[c.count > 6 ? 7 : c.count + 1], '#') << c.count;
        char16_t wide[12];
        std::fill(wide, wide + 12, u'#');
        EXPECT_EQ(Vsn(wide, c.count, u"abc%s", u"def"), c.result) << c.count;
        EXPECT_EQ(std::u16string(wide, strlen(c.stored)), TestWiden(c.stored));
        EXPECT_EQ(wide[c.count > 6 ? 6 : c.count], c.count > 6 ? u'\0' : u'#') << c.count;
        EXPECT_EQ(wide[c.count > 6 ? 7 : c.count + 1], u'#') << c.count;
    }
    // Empty output loses nothing even with no room, so the result is 0 rather than -1, and the
    // null buffer is not written.
    EXPECT_EQ(Vsn(static_cast<char*>(nullptr), 0, ""), 0);
}

TEST(StrFormat, HugeWidthIsOnlyCounted) {
    char buf[8];
    // Two billion still fits an int. The eight places receive padding and the rest is counted
    // without being stored.
    EXPECT_EQ(Vsn(buf, 8, "%2000000000d", 1), -1);
    EXPECT_EQ(std::string(buf, 8), std::string(8, ' '));
    EXPECT_EQ(Vsn(buf, 8, "%.2000000000d", 1), -1);
    // A precision pads with zeros instead of spaces, and the digit 1 comes far beyond the buffer.
    EXPECT_EQ(std::string(buf, 8), std::string(8, '0'));
}

TEST(StrPrintf, TruncatesAndTerminates) {
    char buf[10];
    // Unlike StrVsnprintf, the result is the number of characters stored before the terminator,
    // never -1 in these cases.
    EXPECT_EQ(StrPrintf(buf, 10, "%s", "01234567890123456789"), 9u);
    EXPECT_STREQ(buf, "012345678");
    EXPECT_EQ(StrPrintf(buf, 10, "%d-%d", 12, 34), 5u);
    EXPECT_STREQ(buf, "12-34");
    // Exactly count characters is a truncation too.
    EXPECT_EQ(StrPrintf(buf, 5, "%s", "abcde"), 4u);
    EXPECT_STREQ(buf, "abcd");
    buf[0] = '#';
    // With count 0 there is no place even for a terminator, so the buffer must stay as it was.
    EXPECT_EQ(StrPrintf(buf, 0, "%s", "abc"), 0u);
    EXPECT_EQ(buf[0], '#');
    char16_t wide[10];
    EXPECT_EQ(StrPrintf(wide, 10, u"%S", "01234567890123456789"), 9u);
    EXPECT_EQ(std::u16string(wide), u"012345678");
    EXPECT_EQ(StrPrintf(wide, 1, u"abc"), 0u);
    EXPECT_EQ(wide[0], 0);
}

TEST(StrBufAppendPrintf, AppendsAfterTheTextAndKeepsOneTerminator) {
    TFArray<char> text;
    StrBufAppendPrintf(text, "%s=%d", "a", 1);
    // The array's count includes the terminator: three characters and a NUL.
    EXPECT_EQ(text.Count(), 4u);
    EXPECT_STREQ(text.Ptr(), "a=1");
    StrBufAppendPrintf(text, ",%S", u"\u00E9");
    // The old terminator is overwritten, so the comma and the two bytes of the e-acute add exactly
    // three.
    EXPECT_EQ(text.Count(), 7u);
    EXPECT_STREQ(text.Ptr(), "a=1,\xC3\xA9");
    // A text without a terminator keeps its last character.
    text.SetCount(3);
    // The shortened array ends in '1', not NUL, so the new text goes after it instead of over it,
    // and the count becomes 5 with the new terminator.
    StrBufAppendPrintf(text, "!");
    EXPECT_STREQ(text.Ptr(), "a=1!");
    StrBufAppendPrintf(text, "");
    EXPECT_EQ(text.Count(), 5u);
}

TEST(StrBufAppendPrintf, GrowsUntilTheOutputFits) {
    // Outputs around the doubling rooms (128, 256, ...), including exact fits.
    const unsigned lengths[] = {127, 128, 129, 255, 256, 1000, 5000};
    for (unsigned length : lengths) {
        TFArray<char16_t> text;
        StrBufAppendPrintf(text, u"ab");
        // Prints length - 1 spaces and a 7, so one argument sets the exact output size. The cast
        // matters because a star reads an int.
        StrBufAppendPrintf(text, u"%*d", static_cast<int>(length), 7);
        // Two characters from the first append, the new output and one terminator.
        EXPECT_EQ(text.Count(), length + 3) << length;
        EXPECT_EQ(text[length + 2], 0) << length;
        EXPECT_EQ(text[length + 1], u'7') << length;
        // Index 2 held the terminator after the first append; a space there shows that the second
        // one started in the right place.
        EXPECT_EQ(text[2], length > 1 ? u' ' : u'7');
        EXPECT_GE(text.Capacity(), text.Count());
    }
}

}  // namespace
