/*
 * Checks the UTF-8 and UTF-16 conversions against iconv for valid text, and against fixed tables
 * for ill-formed, cut off or oversized input. Iconv and its two wrappers produce the reference.
 * Decode and Encode run the functions under test in 64-character buffers and check the terminator
 * each time. Text is built in std::string with an explicit size where it holds a NUL. The last
 * tests cover StrFileTextToUnicode, whose result carries a byte-order mark and a counted
 * terminator.
 */
#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iconv.h>
#include <string>

namespace {

// Converts with the C library's iconv; answers the output bytes.
std::string Iconv(const char* to, const char* from, const void* input, size_t bytes) {
    iconv_t conv = iconv_open(to, from);
    EXPECT_NE(conv, reinterpret_cast<iconv_t>(-1));
    // Four output bytes for each input byte, and a few more, cover both directions used here, so
    // iconv does not run out of room.
    std::string output(bytes * 4 + 8, '\0');
    // iconv takes a non-const pointer but does not write to the input.
    char* in = const_cast<char*>(static_cast<const char*>(input));
    char* out = output.data();
    size_t inLeft = bytes;
    size_t outLeft = output.size();
    EXPECT_NE(iconv(conv, &in, &inLeft, &out, &outLeft), static_cast<size_t>(-1));
    iconv_close(conv);
    // outLeft is what iconv left unused; the rest is the result.
    output.resize(output.size() - outLeft);
    return output;
}

std::u16string Utf8ToUtf16ByIconv(const std::string& utf8) {
    // Naming the byte order keeps iconv from adding a byte-order mark. The bytes are then copied
    // straight into units, which relies on a little-endian machine.
    std::string bytes = Iconv("UTF-16LE", "UTF-8", utf8.data(), utf8.size());
    std::u16string units(bytes.size() / 2, u'\0');
    memcpy(units.data(), bytes.data(), bytes.size());
    return units;
}

std::string Utf16ToUtf8ByIconv(const std::u16string& utf16) {
    return Iconv("UTF-8", "UTF-16LE", utf16.data(), utf16.size() * 2);
}

// dstChars must not exceed the 64 units of dst, and must be at least 1 because the terminator is
// read back.
std::u16string Decode(const std::string& utf8, unsigned dstChars = 64) {
    char16_t dst[64];
    unsigned written = StrUtf8ToUnicode(dst, utf8.c_str(), dstChars, unsigned(utf8.size()));
    EXPECT_EQ(dst[written], 0);
    return std::u16string(dst, written);
}

std::string Encode(const std::u16string& utf16, unsigned dstBytes = 64) {
    char dst[64];
    // The size is passed explicitly, so the limit and the terminator fall on the same place.
    unsigned written = StrUnicodeToUtf8(dst, utf16.c_str(), dstBytes, unsigned(utf16.size()));
    EXPECT_EQ(dst[written], 0);
    return std::string(dst, written);
}

TEST(StrUtf, ValidTextMatchesIconvBothWays) {
    // The values lie at the edges where the encoded length changes, such as U+07FF and U+0800, or
    // U+FFFF and U+10000, and on both sides of the surrogates.
    const char16_t* texts[] = {
        u"plain ASCII ~",
        u"\u00E9\u00DF\u07FF\u0080",         // two bytes
        u"\u20AC\u0800\uD7FF\uE000\uFFFD",   // three bytes
        u"\uFFFF",
        u"\U00010000",
        u"\U0001F600 smile",
        u"\U0010FFFF",
        u"mixed \u00E9 \u20AC \U0001D11E end",
    };
    for (const char16_t* text : texts) {
        std::u16string utf16(text);
        std::string reference = Utf16ToUtf8ByIconv(utf16);
        EXPECT_EQ(Encode(utf16), reference);
        // StrUtf8Bytes counts the terminator, the reference does not.
        EXPECT_EQ(StrUtf8Bytes(text), reference.size() + 1);
        EXPECT_EQ(Decode(reference), Utf8ToUtf16ByIconv(reference));
        EXPECT_EQ(Decode(reference), utf16);
    }
}

TEST(StrUtf, IllFormedInputIsSkippedAndDecodingResumes) {
    // Expected results from Python's bytes.decode('utf-8', errors='ignore').
    struct Case {
        const char* utf8;
        const char16_t* expected;
    };
    // A broken sequence costs only the bytes before the one that broke it: C3 C3 A9 loses the
    // first C3 and still gives U+00E9, and E1 80 E1 80 80 gives U+1000. Encoded surrogates are
    // absent because this decoder accepts them where Python drops them.
    const Case cases[] = {
        {"\xC3\x41", u"A"},
        {"\xE2", u""},
        {"\xE2\x82", u""},
        {"\xE2\x82\x41", u"A"},
        {"\x41\x80\x42", u"AB"},
        {"\xC0\x80\x41", u"A"},
        {"\xC1\xBF", u""},
        {"\xE0\x80\x80", u""},
        {"\xE0\x9F\xBF", u""},
        {"\xF0\x80\x80\x80", u""},
        {"\xF4\x90\x80\x80", u""},
        {"\xF5\x80\x80\x80\x41", u"A"},
        {"\xFF\xFE\x41", u"A"},
        {"\xF0\x9F\x98\x41", u"A"},
        {"\xF0\x9F\x98", u""},
        {"\xE2\x41\x82\xAC", u"A"},
        {"\xC3\xC3\xA9", u"\x00E9"},
        {"\x41\xE2\x82\xAC\xC3", u"A\x20AC"},
        {"\xF8\x88\x80\x80\x80\x41", u"A"},
        {"\xC2\xE2\x82\xAC", u"\x20AC"},
        {"\xF0\x9F\x98\x80\x80\xF0\x9F", u"\xD83D\xDE00"},
        {"\xEF\xBF", u""},
        {"\xE1\x80\xE1\x80\x80", u"\x1000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Decode(c.utf8), std::u16string(c.expected)) << testing::PrintToString(c.utf8);
}

TEST(StrUtf, DecodeStopsAtNulAndAtTheByteLimit) {
    char16_t dst[8];
    // The NUL ends the text although five bytes were offered.
    EXPECT_EQ(StrUtf8ToUnicode(dst, "ab\0cd", 8, 5), 2u);
    EXPECT_EQ(std::u16string(dst), u"ab");
    // The limit cuts the three-byte sequence after two bytes, so nothing but the terminator is
    // stored.
    EXPECT_EQ(StrUtf8ToUnicode(dst, "\xE2\x82\xAC" "x", 8, 2), 0u);
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(StrUtf8ToUnicode(dst, "\xE2\x82\xAC" "x", 8, 3), 1u);
    EXPECT_EQ(dst[0], 0x20AC);
    // The NUL is not swallowed as part of the sequence; the lone E2 is dropped and the NUL then
    // ends the text.
    EXPECT_EQ(StrUtf8ToUnicode(dst, "\xE2\0\xAC", 8), 0u);
    EXPECT_EQ(StrUtf8ToUnicode(dst, "abc", 0), 0u);
}

TEST(StrUtf, DecodeStoresAPairOnlyWhenItFitsWithTheTerminator) {
    const std::string text = "a\xF0\x9F\x98\x80" "b";
    // The pair needs 1 + 2 + 1 = 4 units with the 'a' and the terminator. With less room decoding
    // stops there, and the 'b' that would have fitted is not moved up.
    EXPECT_EQ(Decode(text, 2), u"a");
    EXPECT_EQ(Decode(text, 3), u"a");
    EXPECT_EQ(Decode(text, 4), u"a\U0001F600");
    EXPECT_EQ(Decode(text, 5), u"a\U0001F600b");
    EXPECT_EQ(Decode(text, 1), u"");
}

TEST(StrUtf, EncodeStopsBeforeACharacterThatDoesNotFit) {
    // The euro sign takes three bytes, so a destination of 3 has no place left for the terminator.
    EXPECT_EQ(Encode(u"\u20AC", 3), "");
    EXPECT_EQ(Encode(u"\u20AC", 4), "\xE2\x82\xAC");
    EXPECT_EQ(Encode(u"a\U0001F600", 5), "a");
    // 1 + 4 + 1 bytes fit exactly.
    EXPECT_EQ(Encode(u"a\U0001F600", 6), "a\xF0\x9F\x98\x80");
    EXPECT_EQ(Encode(u"abc", 1), "");
    char untouched = '#';
    EXPECT_EQ(StrUnicodeToUtf8(&untouched, u"abc", 0), 0u);
    EXPECT_EQ(untouched, '#');
    char dst[8];
    // The NUL at index 3 ends the text before the limit of 7; in the next call the limit of 2
    // comes first.
    EXPECT_EQ(StrUnicodeToUtf8(dst, u"abc\0def", 8, 7), 3u);
    EXPECT_EQ(StrUnicodeToUtf8(dst, u"abcdef", 8, 2), 2u);
    EXPECT_STREQ(dst, "ab");
}

TEST(StrUtf, LoneSurrogatesTakeThreeBytesAndRoundTrip) {
    // In the wrong order the two halves do not combine, so they are written as two sequences of
    // three bytes and come back as the same two units.
    const std::u16string lone[] = {
        std::u16string(1, char16_t(0xD83D)),
        std::u16string(1, char16_t(0xDE00)),
        std::u16string{char16_t(0xDE00), char16_t(0xD83D)},  // reversed pair
        std::u16string{u'x', char16_t(0xD800), u'y'},
    };
    for (const std::u16string& text : lone) {
        std::string utf8 = Encode(text);
        EXPECT_EQ(StrUtf8Bytes(text.c_str()), utf8.size() + 1);
        EXPECT_EQ(Decode(utf8), text);
    }
    // 0xD83D splits into the bits 1101, 100000 and 111101, which give ED, A0 and BD.
    EXPECT_EQ(Encode(std::u16string(1, char16_t(0xD83D))), "\xED\xA0\xBD");
    // A pair cut by the unit limit leaves a lone high surrogate.
    const char16_t pair[] = u"\U0001F600";
    char dst[8];
    EXPECT_EQ(StrUnicodeToUtf8(dst, pair, 8, 1), 3u);
    EXPECT_EQ(std::string(dst), "\xED\xA0\xBD");
    // Half a pair needs 3 bytes and the terminator, the whole pair 4 and the terminator.
    EXPECT_EQ(StrUtf8Bytes(pair, 1), 4u);
    EXPECT_EQ(StrUtf8Bytes(pair), 5u);
}

TEST(StrUtf, Utf8BytesCountsPerCharacter) {
    EXPECT_EQ(StrUtf8Bytes(u""), 1u);
    // 1 + 2 + 3 + 4 bytes and the terminator make 11.
    EXPECT_EQ(StrUtf8Bytes(u"a\u00E9\u20AC\U00010000"), 11u);
    // The limit counts units of the source: the first two need 1 + 2 bytes, plus the terminator.
    EXPECT_EQ(StrUtf8Bytes(u"a\u00E9\u20AC", 2), 4u);
    EXPECT_EQ(StrUtf8Bytes(u"ab\0cd", 5), 3u);
}

TEST(StrUtf, CopyAndCharsTakeWholeWellFormedCharacters) {
    struct Case {
        const char* src;
        unsigned dstBytes;
        const char* copied;
        unsigned chars;
    };
    // With 10 bytes, the first three characters take 6 and the next would need 4 more besides the
    // terminator, so it is left out. The character count ignores dstBytes, which is why "abc" with
    // size 1 copies nothing but counts 3. Both functions stop at the first ill-formed sequence, so
    // the "cd" after a stray 0x80 is neither copied nor counted.
    const Case cases[] = {
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 16, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 4},
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 10, "a\xC3\xA9\xE2\x82\xAC", 4},
        {"a\xC3\xA9\xE2\x82\xAC", 3, "a", 3},
        {"ab\x80" "cd", 16, "ab", 2},
        {"ab\xC3" "A", 16, "ab", 2},
        {"ab\xC0\x80", 16, "ab", 2},
        {"ab\xF4\x90\x80\x80", 16, "ab", 2},
        {"ab\xE2\x82", 16, "ab", 2},
        {"\xED\xA0\xBD", 16, "\xED\xA0\xBD", 1},
        {"abc", 1, "", 3},
    };
    for (const Case& c : cases) {
        char dst[16];
        unsigned copied = StrUtf8Copy(dst, c.src, c.dstBytes);
        EXPECT_STREQ(dst, c.copied) << testing::PrintToString(c.src);
        EXPECT_EQ(copied, strlen(c.copied));
        EXPECT_EQ(StrUtf8Chars(c.src), c.chars) << testing::PrintToString(c.src);
    }
    char dst[8];
    // The source limit of 4 bytes covers the euro sign and one letter.
    EXPECT_EQ(StrUtf8Copy(dst, "\xE2\x82\xAC" "abc", 8, 4), 4u);
    EXPECT_STREQ(dst, "\xE2\x82\xAC" "a");
    // A character cut by the limit does not count.
    EXPECT_EQ(StrUtf8Chars("\xE2\x82\xAC" "abc", 2), 0u);
    char untouched = '#';
    EXPECT_EQ(StrUtf8Copy(&untouched, "abc", 0), 0u);
    EXPECT_EQ(untouched, '#');
}

TEST(StrUtf, CharacterCodecs) {
    char32_t codePoint = 0;
    // A NUL ends the text whatever size is given.
    EXPECT_EQ(StrUtf8DecodeChar("", 4, &codePoint), 0u);
    EXPECT_EQ(StrUtf8DecodeChar("\xF4\x8F\xBF\xBF", 4, &codePoint), 4u);
    EXPECT_EQ(codePoint, U'\U0010FFFF');
    // Two bytes are consumed and the 0x41 is left for the next call.
    EXPECT_EQ(StrUtf8DecodeChar("\xE2\x82\x41", 3, &codePoint), 2u);
    EXPECT_EQ(codePoint, STR_INVALID_CHAR);
    // A lead byte cut off by the limit is consumed and reported as invalid.
    EXPECT_EQ(StrUtf8DecodeChar("\xC3\xA9", 1, &codePoint), 1u);
    EXPECT_EQ(codePoint, STR_INVALID_CHAR);
    EXPECT_EQ(StrUtf16DecodeChar(u"\U0001F600", 2, &codePoint), 2u);
    EXPECT_EQ(codePoint, U'\U0001F600');
    // With one unit in reach the second half is not read, and the first is returned as it stands.
    EXPECT_EQ(StrUtf16DecodeChar(u"\U0001F600", 1, &codePoint), 1u);
    EXPECT_EQ(codePoint, 0xD83Du);
    char bytes[4];
    EXPECT_EQ(StrUtf8EncodeChar(U'\U0010FFFF', bytes), 4u);
    EXPECT_EQ(std::string(bytes, 4), "\xF4\x8F\xBF\xBF");
    char16_t units[2];
    // 0x10FFFF less 0x10000 is 0xFFFFF, ten set bits for each half, so both units are the last of
    // their range.
    EXPECT_EQ(StrUtf16EncodeChar(U'\U0010FFFF', units), 2u);
    EXPECT_EQ(units[0], 0xDBFF);
    EXPECT_EQ(units[1], 0xDFFF);
}

TEST(StrUtf, AsciiConversions) {
    char narrow[8];
    // This direction puts a question mark for what ASCII lacks, while StrAsciiToUnicode below
    // drops such bytes, so the two are not inverses.
    EXPECT_EQ(StrUnicodeToAscii(narrow, u"\u00E9" "1", sizeof(narrow)), 2u);
    EXPECT_STREQ(narrow, "?1");
    EXPECT_EQ(StrUnicodeToAscii(narrow, u"abc\u20AC", 3), 2u);
    EXPECT_STREQ(narrow, "ab");
    EXPECT_EQ(StrUnicodeToAscii(narrow, u"abc", 1), 0u);
    EXPECT_STREQ(narrow, "");
    char16_t wide[8];
    EXPECT_EQ(StrAsciiToUnicode(wide, "\x41\xE9\x42", 8), 2u);
    EXPECT_EQ(std::u16string(wide), u"AB");
    EXPECT_EQ(StrAsciiToUnicode(wide, "abcdef", 3), 2u);
    EXPECT_EQ(std::u16string(wide), u"ab");
    wide[0] = u'#';
    EXPECT_EQ(StrAsciiToUnicode(wide, "abc", 0), 0u);
    EXPECT_EQ(wide[0], u'#');
    // Texts longer than a vector's worth, with a byte from 0x80 early, late
    // or not at all, ended by their terminator or by the room.
    const std::string letters = "The quick brown fox jumps over the lazy dog, twice: the quick brown fox";
    // The text has 71 letters. A high byte at 0 rules out the first block of 16, one at 20 stops
    // the blocks after the first, and one at 69 lies in the tail behind four whole blocks. With
    // room 40 and the byte at 20, the result still has 39 units because a later letter takes the
    // free place. The byte at 50 is never reached.
    const struct {
        int highAt;  // -1: none
        unsigned room;
        unsigned expected;
    } cases[] = {
        {-1, 100, 71}, {-1, 40, 39}, {0, 100, 70}, {69, 100, 70}, {20, 40, 39}, {50, 40, 39},
    };
    for (const auto& c : cases) {
        std::string text = letters;
        if (c.highAt >= 0)
            text[size_t(c.highAt)] = '\xC4';
        // The expected text is built by a plain loop, which gives the block path something
        // independent to agree with.
        std::u16string expected;
        for (const char ch : text) {
            if (static_cast<uint8_t>(ch) < 0x80 && expected.size() + 1 < c.room)
                expected += char16_t(ch);
        }
        char16_t out[128];
        EXPECT_EQ(StrAsciiToUnicode(out, text.c_str(), c.room), c.expected) << c.highAt << " " << c.room;
        EXPECT_EQ(std::u16string(out), expected) << c.highAt << " " << c.room;
    }
}

std::u16string FileText(const std::string& bytes) {
    TFArray<char16_t> text;
    // The bytes go in with their count, so NUL bytes inside UTF-16 text are kept.
    StrFileTextToUnicode(bytes.data(), unsigned(bytes.size()), text);
    EXPECT_GT(text.Count(), 0u);
    EXPECT_EQ(text[text.Count() - 1], 0) << "the count includes the terminator";
    return std::u16string(text.Ptr(), text.Count() - 1);
}

TEST(StrFileText, DecidesByTheMark) {
    struct Case {
        std::string bytes;
        std::u16string expected;
    };
    // Every result begins with U+FEFF, even for plain or empty input. EF BB alone is not a mark:
    // it is taken as 8-bit text, and both bytes are dropped for being above 0x7F. The NUL ends
    // 8-bit text, so "cd" does not appear.
    const Case cases[] = {
        {std::string("\xFF\xFE\x41\x00", 4), u"\uFEFFA"},
        {std::string("\xFF\xFE\x41\x00\xAC\x20\x42", 7), u"\uFEFFA\u20AC"},  // odd byte dropped
        {std::string("\xFE\xFF\x00\x41\x20\xAC", 6), u"\uFEFFA\u20AC"},
        {std::string("\xFF\xFE", 2), u"\uFEFF"},
        {"\xEF\xBB\xBF\x41", u"\uFEFFA"},
        {"\xEF\xBB\xBF" "a\xC3\xA9\xF0\x9F\x98\x80\xC3", u"\uFEFFa\u00E9\U0001F600"},
        {"\xEF\xBB\xBF", u"\uFEFF"},
        {"ABC", u"\uFEFFABC"},
        {"", u"\uFEFF"},
        {"A", u"\uFEFFA"},
        {"\xEF\xBB", u"\uFEFF"},
        {"A\xE9" "B", u"\uFEFFAB"},
        {std::string("ab\0cd", 5), u"\uFEFFab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileText(c.bytes), c.expected) << testing::PrintToString(c.bytes);
}

TEST(StrFileText, CountsAndCapacity) {
    TFArray<char16_t> text;
    StrFileTextToUnicode("ABC", 3, text);
    // The mark, three letters and the terminator.
    EXPECT_EQ(text.Count(), 5u);
    StrFileTextToUnicode("\xEF\xBB\xBF\x41", 4, text);
    // The same array is used again and its old contents are replaced. The capacity equals the
    // count, since the UTF-8 path trims the allocation too.
    EXPECT_EQ(text.Count(), 3u);
    EXPECT_EQ(text.Capacity(), 3u);
    // The 8-bit path reads only the given bytes: no terminator is needed.
    const char unterminated[3] = {'x', 'y', 'z'};
    // Only two of the three bytes are offered, so 'z' must not show up.
    StrFileTextToUnicode(unterminated, 2, text);
    EXPECT_EQ(std::u16string(text.Ptr()), u"\uFEFFxy");
    EXPECT_EQ(text.Count(), 4u);
}

}  // namespace
