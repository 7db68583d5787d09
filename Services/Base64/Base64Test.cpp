/*
 * Checks the Base64 functions in narrow and wide characters against fixed vectors, a second
 * encoder written here, and their own inverse. The helpers in the unnamed namespace size a buffer
 * with the library's size function, call the library and return the result as a string, so most
 * tests compare strings. Tests of misuse fill the output with a marker, put a CAssertCatcher in
 * scope before the call, and then compare the assertion texts, the result and the untouched
 * marker. The last tests cover the forms that write to a TFArray, where the element count is part
 * of the result.
 */
#include "Services/Base64/Base64.h"

#include "Tests/AssertCatcher.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr char kBase64TestAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Encodes with exactly the room the size function asks for; checks the
// result count and the terminator.
std::string Base64TestEncode(const std::string& bytes) {
    // The 'x' fill makes a missing terminator visible. The size is at least 1 even for no bytes,
    // so back() below has an element to read.
    std::vector<char> text(size_t(Base64EncodeSize(unsigned(bytes.size()))), 'x');
    const unsigned written = Base64Encode(bytes.data(), unsigned(bytes.size()), text.data(),
                                          unsigned(text.size()));
    EXPECT_EQ(written, text.size());
    EXPECT_EQ(text.back(), '\0');
    // Building from the pointer stops at the first zero, so a zero written too early shortens the
    // string and fails the caller's comparison.
    return std::string(text.data());
}

std::u16string Base64TestEncodeW(const std::string& bytes) {
    std::vector<char16_t> text(size_t(Base64EncodeSize(unsigned(bytes.size()))), u'x');
    const unsigned written = Base64EncodeW(bytes.data(), unsigned(bytes.size()), text.data(),
                                           unsigned(text.size()));
    EXPECT_EQ(written, text.size());
    EXPECT_EQ(text.back(), u'\0');
    return std::u16string(text.data());
}

std::string Base64TestDecode(const std::string& text) {
    // Fewer than four characters give a size of 0, and data() of an empty vector may be null. The
    // decoder must accept that when there is nothing to write.
    std::vector<char> bytes(Base64DecodeSize(unsigned(text.size())));
    const unsigned written =
        Base64Decode(bytes.data(), text.data(), unsigned(text.size()), unsigned(bytes.size()));
    // The size function gives an upper bound, so the count returned sets the length: "Zg==" gets
    // room for 3 bytes but yields 1.
    return std::string(bytes.data(), written);
}

std::string Base64TestDecodeW(const std::u16string& text) {
    std::vector<char> bytes(Base64DecodeSize(unsigned(text.size())));
    const unsigned written =
        Base64DecodeW(bytes.data(), text.data(), unsigned(text.size()), unsigned(bytes.size()));
    return std::string(bytes.data(), written);
}

// Independent encoder: a bit accumulator, six bits at a time, "=" to a
// multiple of four characters.
std::string Base64TestReferenceEncode(const std::string& bytes) {
    std::string text;
    // Old bits are never masked off; they shift out of the top. At most 4 bits wait when a byte
    // arrives, so 12 bits are the most in use.
    uint32_t rack = 0;
    int held = 0;
    for (char ch : bytes) {
        // Without the cast a negative char would be sign-extended, and its ones would overwrite
        // the bits still waiting.
        rack = rack << 8 | uint8_t(ch);
        for (held += 8; held >= 6; held -= 6)
            text.push_back(kBase64TestAlphabet[(rack >> (held - 6)) & 63]);
    }
    // Left-over bits are padded with zeros on the right. For "f" (0x66) the loop emits 0x66 >> 2 =
    // 25, 'Z', and holds 2 bits; (0x66 << 4) & 63 = 32 gives 'g', and the fill makes "Zg==".
    if (held)
        text.push_back(kBase64TestAlphabet[(rack << (6 - held)) & 63]);
    while (text.size() % 4)
        text.push_back('=');
    return text;
}

// A failed ASSERT_EQ returns from this helper only; a calling loop goes on to its next value.
void Base64TestRoundTrip(const std::string& bytes) {
    const std::string text = Base64TestEncode(bytes);
    ASSERT_EQ(Base64TestDecode(text), bytes);
    ASSERT_EQ(Base64TestEncodeW(bytes), TestWiden(text));
    ASSERT_EQ(Base64TestDecodeW(TestWiden(text)), bytes);
}

}  // namespace

TEST(Base64, Rfc4648VectorsBothWaysInBothWidths) {
    const struct {
        const char* bytes;
        const char* text;
    } vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& vector : vectors) {
        EXPECT_EQ(Base64TestEncode(vector.bytes), vector.text);
        EXPECT_EQ(Base64TestEncodeW(vector.bytes), TestWiden(vector.text));
        EXPECT_EQ(Base64TestDecode(vector.text), vector.bytes);
        EXPECT_EQ(Base64TestDecodeW(TestWiden(vector.text)), vector.bytes);
    }
}

// Encoding takes 4 characters for each started group of 3 bytes, plus the terminator; decoding
// gives 3 bytes for each complete group of 4 characters. For 4 that is 2 * 4 + 1 = 9 and 3.
TEST(Base64, SizesFollowTheGroupArithmetic) {
    const struct {
        unsigned n;
        // The largest count needs 5726623061 characters, which does not fit in 32 bits.
        uint64_t encode;
        unsigned decode;
    } cases[] = {
        {0, 1, 0}, {1, 5, 0}, {2, 5, 0}, {3, 5, 0},  {4, 9, 3},
        {5, 9, 3}, {6, 9, 3}, {7, 13, 3}, {8, 13, 6},
        {UINT32_MAX, 5726623061ull, 3221225469u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64EncodeSize(c.n), c.encode) << c.n;
        EXPECT_EQ(Base64DecodeSize(c.n), c.decode) << c.n;
    }
}

TEST(Base64, DecodeStopsAndSkipsAsTheTextSays) {
    // A third character outside the alphabet acts like fill: the group yields one byte and its
    // fourth character does not matter, so "Zm_v" gives "f". A bad fourth character alone leaves
    // two bytes.
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm9v", "foo"},
        {"Zm9vY", "foo"},        // a partial group is ignored
        {"Zm9vYmE", "foo"},
        {"Zm9", ""},
        {"--8=", "\xFF\xFF"},    // '-' is '/'
        {"//8=", "\xFF\xFF"},
        {"Zm_v", "f"},           // '_' is not in the alphabet
        {"Zm9_", "fo"},
        {"Zm\xE9v", "f"},        // nor is any character above 0x7F
        {"Zm9\x80", "fo"},
        {"Zm v", "f"},
        {"Zg==Zm9v", "f"},       // decoding ends at the first short group
        {"Zm8=Zm9v", "fo"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64TestDecode(c.text), c.bytes) << c.text;
        EXPECT_EQ(Base64TestDecodeW(TestWiden(c.text)), c.bytes) << c.text;
    }
}

// The third and fourth characters decide how many bytes a group yields, so a bad first or second
// character still produces output. The checks cover the byte count and leave the byte values open.
TEST(Base64, FirstTwoCharactersOfAGroupAreNotChecked) {
    for (const char* text : {"=A==", "_A==", "A_==", "===="}) {
        EXPECT_EQ(Base64TestDecode(text).size(), 1u) << text;
        EXPECT_EQ(Base64TestDecodeW(TestWiden(text)).size(), 1u) << text;
    }
    EXPECT_EQ(Base64TestDecode("_AAA").size(), 3u);
}

TEST(Base64, IsCharAcceptsTheAlphabetDashAndFill) {
    // 0x0141 has the low byte of 'A' (0x41), so a test that cut the character to 8 bits would
    // wrongly accept it.
    const struct {
        char16_t ch;
        bool expected;
    } cases[] = {
        {u'A', true},  {u'z', true},  {u'9', true},    {u'+', true},    {u'/', true},
        {u'-', true},  {u'=', true},  {u'_', false},   {u' ', false},   {u'\0', false},
        {0x00E9, false}, {0x0100, false}, {0x0141, false}, {0xFF0B, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64IsChar(c.ch), c.expected) << unsigned(c.ch);

    // The counter is wider than char16_t, which would wrap from 0xFFFF to 0 and never end the
    // loop.
    for (unsigned ch = 0; ch <= 0xFFFF; ++ch) {
        // strchr also finds the string's terminator, so 0 is excluded first. It converts its
        // argument to char, so the 0x80 limit keeps 0x0141 from matching 'A'.
        const bool inAlphabet = ch && ch < 0x80 && std::strchr(kBase64TestAlphabet, int(ch));
        const bool expected = inAlphabet || ch == '-' || ch == '=';
        ASSERT_EQ(Base64IsChar(char16_t(ch)), expected) << ch;
    }
}

TEST(Base64, EveryShortSequenceRoundTrips) {
    Base64TestRoundTrip("");
    for (unsigned b0 = 0; b0 < 256; ++b0) {
        // The count constructor keeps a zero byte as data, where a C string would end at it.
        Base64TestRoundTrip(std::string(1, char(b0)));
        for (unsigned b1 = 0; b1 < 256; ++b1)
            Base64TestRoundTrip(std::string{char(b0), char(b1)});
    }
    // The fixed seed repeats the same sequence in each run. One and two bytes are covered in full;
    // three-byte groups are sampled.
    std::mt19937 rng(127);
    for (int i = 0; i < 20000; ++i) {
        const uint32_t value = rng();
        Base64TestRoundTrip(std::string{char(value), char(value >> 8), char(value >> 16)});
    }
}

TEST(Base64, EncodeMatchesAnIndependentEncoder) {
    std::mt19937 rng(2127);
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 0 to 199, so full groups and both kinds of short last group can occur.
        std::string bytes(rng() % 200, '\0');
        for (char& ch : bytes)
            ch = char(rng());
        const std::string text = Base64TestEncode(bytes);
        // A round trip alone would miss an error that the encoder and decoder share; the separate
        // encoder exposes it.
        ASSERT_EQ(text, Base64TestReferenceEncode(bytes));
        ASSERT_EQ(Base64TestDecode(text), bytes);
        ASSERT_EQ(Base64TestDecodeW(TestWiden(text)), bytes);
    }
}

TEST(Base64, EncodeMisuseAssertsAndWritesNothing) {
    const char bytes[] = "foo";
    char text[8];
    char16_t wide[8];
    // Three bytes need 5 characters, so 4 are too few, and even an empty source needs 1 for the
    // terminator. The size for UINT32_MAX cut to 32 bits would be 1431655765, which would pass the
    // room check and let the call read far beyond the 4-byte source.
    const struct {
        const void* src;
        unsigned srcChars;
        bool hasDst;
        unsigned dstChars;
        const char* assertion;
    } cases[] = {
        {bytes, 3, true, 4, "dstChars >= Base64EncodeSize(srcChars)"},
        {bytes, 0, true, 0, "dstChars >= Base64EncodeSize(srcChars)"},
        // The size of the largest source does not wrap around to a small one.
        {bytes, UINT32_MAX, true, UINT32_MAX, "dstChars >= Base64EncodeSize(srcChars)"},
        {nullptr, 3, true, 8, "srcData"},
        {bytes, 3, false, 8, "dstData"},
    };
    for (const auto& c : cases) {
        std::memset(text, 'x', sizeof(text));
        std::fill(std::begin(wide), std::end(wide), u'x');
        // A new catcher for each case keeps the texts apart: one from the narrow call, then one
        // from the wide call.
        CAssertCatcher catcher;
        EXPECT_EQ(Base64Encode(c.src, c.srcChars, c.hasDst ? text : nullptr, c.dstChars), 0u);
        EXPECT_EQ(Base64EncodeW(c.src, c.srcChars, c.hasDst ? wide : nullptr, c.dstChars), 0u);
        EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{c.assertion, c.assertion}));
        // The lengths are explicit because the marker fill leaves no terminator in the buffer.
        EXPECT_EQ(std::string(text, sizeof(text)), std::string(sizeof(text), 'x'));
        EXPECT_EQ(std::u16string(wide, 8), std::u16string(8, u'x'));
    }
}

TEST(Base64, DecodeMisuseAssertsAndWritesNothing) {
    uint8_t bytes[8];
    // Eight characters need room for 6 bytes, so 5 fail. "Zm9" holds no complete group and needs
    // 0, so a null destination passes without an assertion.
    const struct {
        const char* src;
        unsigned srcChars;
        bool hasDst;
        unsigned dstChars;
        const char* assertion;  // null: none
    } cases[] = {
        {"Zm9vYmFy", 8, true, 5, "dstChars >= Base64DecodeSize(srcChars)"},
        {"Zm9v", 4, true, 0, "dstChars >= Base64DecodeSize(srcChars)"},
        {nullptr, 4, true, 8, "srcData"},
        // A null destination has no room; nothing to write needs none.
        {"Zm9v", 4, false, 8, "dstChars >= Base64DecodeSize(srcChars)"},
        {"Zm9", 3, false, 8, nullptr},
    };
    for (const auto& c : cases) {
        // A std::u16string cannot be built from null, so an empty one stands in, and the wide call
        // below passes null again for that case.
        const std::u16string wide = c.src ? TestWiden(c.src) : u"";
        std::memset(bytes, 0xEE, sizeof(bytes));
        CAssertCatcher catcher;
        EXPECT_EQ(Base64Decode(c.hasDst ? bytes : nullptr, c.src, c.srcChars, c.dstChars), 0u);
        EXPECT_EQ(Base64DecodeW(c.hasDst ? bytes : nullptr, c.src ? wide.data() : nullptr,
                                c.srcChars, c.dstChars),
                  0u);
        const std::vector<std::string> expected =
            c.assertion ? std::vector<std::string>{c.assertion, c.assertion}
                        : std::vector<std::string>{};
        EXPECT_EQ(catcher.Texts(), expected);
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), std::vector<uint8_t>(8, 0xEE));
    }
}

// The bad character is tried at all four positions of a group, and nothing may be written even
// when the characters before it are valid.
TEST(Base64, WideDecodeRejectsCharactersAbove255) {
    for (unsigned at = 0; at < 4; ++at) {
        for (char16_t ch : {char16_t(0x0100), char16_t(0xFFFF)}) {
            std::u16string text = u"Zm9v";
            text[at] = ch;
            uint8_t bytes[3] = {0xEE, 0xEE, 0xEE};
            CAssertCatcher catcher;
            EXPECT_EQ(Base64DecodeW(bytes, text.data(), 4, 3), 0u);
            // The assertion text contains the index, so the expected text follows the position
            // under test.
            const std::string assertion =
                "(unsigned)srcData[" + std::to_string(at) + "] <= MAX_BYTE";
            EXPECT_EQ(catcher.Texts(), std::vector<std::string>{assertion});
            EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 3), std::vector<uint8_t>(3, 0xEE));
        }
    }
    uint8_t bytes[6];
    {
        // The inner block ends this catcher before the next one starts. The bad character is at
        // index 5 of the text, but the assertion says 1: the index counts within the group of
        // four. The result is 0 although the first group was valid.
        CAssertCatcher catcher;
        EXPECT_EQ(Base64DecodeW(bytes, u"Zm9vZ\u0100==", 8, 6), 0u);
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"(unsigned)srcData[1] <= MAX_BYTE"});
    }
    // Characters after the end of the decoded text are not looked at.
    CAssertCatcher catcher;
    EXPECT_EQ(Base64DecodeW(bytes, u"Zg==\u0100AAA", 8, 6), 1u);
    EXPECT_EQ(catcher.Count(), 0u);
}

TEST(Base64, EncodeToArraySetsTheCountWithTheTerminator) {
    TFArray<char16_t> array;
    // Starting with more elements than any result needs shows that the count shrinks as well as
    // grows.
    for (int i = 0; i < 20; ++i)
        array.Add(u'x');
    Base64EncodeToArray("foobar", 6, &array);
    // The length 9 takes in the literal's own terminator: 8 characters and the zero that the array
    // must also count.
    EXPECT_EQ(std::u16string(array.begin(), array.end()), std::u16string(u"Zm9vYmFy", 9));
    Base64EncodeToArray("f", 1, &array);
    EXPECT_EQ(std::u16string(array.begin(), array.end()), std::u16string(u"Zg==", 5));
    Base64EncodeToArray("", 0, &array);
    EXPECT_EQ(std::u16string(array.begin(), array.end()), std::u16string(1, u'\0'));
}

TEST(Base64, EncodeToArrayOfAnImpossibleSizeFails) {
    TFArray<char16_t> array;
    array.Add(u'x');
    // One byte is enough as a source because the call must fail on the size before it reads any
    // data.
    const uint8_t byte = 0;
    CAssertCatcher catcher;
    Base64EncodeToArray(&byte, UINT32_MAX, &array);
    EXPECT_EQ(catcher.Texts(),
              std::vector<std::string>{"dstChars >= Base64EncodeSize(srcChars)"});
    // The earlier element must not survive: a failed encode leaves the array empty.
    EXPECT_EQ(array.Count(), 0u);
}

TEST(Base64, DecodeToArraySetsTheCountToTheBytesWritten) {
    const struct {
        const char* text;
        // -1 means up to the terminator, while 0 means no characters at all. With 4, "Zm9vYg==" is
        // cut after its first group and gives "foo".
        int chars;
        std::string bytes;
    } cases[] = {
        {"Zm9vYg==", -1, "foob"}, {"Zm9vYg==", 4, "foo"}, {"Zm9vYmE=", -1, "fooba"},
        {"Zg==Zm9v", -1, "f"},    {"", -1, ""},          {"Zm9", -1, ""},
        {"Zm9vYmFy", 0, ""},
    };
    for (const auto& c : cases) {
        TFArray<uint8_t> array;
        // The stale elements outnumber the longest result, so a count left at the old value or at
        // the size estimate would show. The wide array below starts empty and has to grow instead.
        for (int i = 0; i < 20; ++i)
            array.Add(0xEE);
        Base64DecodeToArray(c.text, c.chars, &array);
        EXPECT_EQ(std::string(array.begin(), array.end()), c.bytes) << c.text;

        TFArray<uint8_t> wideArray;
        const std::u16string wide = TestWiden(c.text);
        Base64DecodeWToArray(wide.c_str(), c.chars, &wideArray);
        EXPECT_EQ(std::string(wideArray.begin(), wideArray.end()), c.bytes) << c.text;
    }
}

TEST(Base64, DecodeToArrayOfNullTextAssertsAndEmpties) {
    TFArray<uint8_t> array;
    array.Add(1);
    CAssertCatcher catcher;
    // Null is tried with a length to be measured and then with a given one; both must assert
    // before the text is read.
    Base64DecodeToArray(nullptr, -1, &array);
    Base64DecodeWToArray(nullptr, 8, &array);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"srcData", "srcData"}));
    EXPECT_EQ(array.Count(), 0u);
}
