/*
 * Checks counted strings through their public calls, comparing text, count and capacity after each
 * step. Count and text are checked separately because the helpers read only up to the first null,
 * so a wrong count would not show in the text. Expected capacities are exact, which ties these
 * tests to GrowAlloc, MIN_ALLOC and PRINTF_ROOM. Several cases depend on the capacity left by the
 * step before, so the order of calls inside a test matters.
 */
#include "Core/Basics/String.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Works without a buffer too, since Str() answers a static empty text where Ptr() would be null.
std::string Text(const TString<char>& str) {
    return std::string(str.Str());
}

std::u16string Text(const TString<char16_t>& str) {
    return std::u16string(str.Str());
}

struct GrowCase {
    unsigned newAlloc;
    unsigned alloc;
    unsigned total;
};

const GrowCase kNarrowGrowCases[] = {
    {7, 0, 7},                            // empty: exactly n
    {150, 100, 256},                      // below the minimum: a power of two
    {10, 3, 16},
    {256, 100, 256},                      // at least the minimum and twice c: exactly n
    {300, 200, 384},                      // n rounded up to a multiple of half its high bit
    {1000, 600, 1024},
    {1025, 600, 1536},
    {0xF0000000, 0x90000000, UINT32_MAX},  // saturates instead of wrapping
};

// The wide minimum is 128, so 150 from 100 already takes the rounding branch: the high bit is 128,
// half of it is 64, and 128 + 64 gives 192.
const GrowCase kWideGrowCases[] = {
    {7, 0, 7},
    {100, 60, 128},
    {128, 60, 128},
    {150, 100, 192},
    {300, 200, 384},
};

TEST(StringTest, GrowAllocCapacities) {
    for (const GrowCase& c : kNarrowGrowCases)
        EXPECT_EQ(TString<char>::GrowAlloc(c.newAlloc, c.alloc), c.total) << c.newAlloc << " from " << c.alloc;
    for (const GrowCase& c : kWideGrowCases) {
        EXPECT_EQ(TString<char16_t>::GrowAlloc(c.newAlloc, c.alloc), c.total)
            << c.newAlloc << " from " << c.alloc;
    }
}

TEST(StringTest, CountIncludesTheTerminator) {
    TString<char> str;
    EXPECT_EQ(str.Count(), 0u);
    EXPECT_EQ(Text(str), "");

    str.Set("abc");
    EXPECT_EQ(str.Count(), 4u);
    EXPECT_EQ(str.Length(), 3u);
    EXPECT_EQ(str.Capacity(), 4u);
    EXPECT_EQ(str.Ptr()[3], 0);

    str.Append("de");
    EXPECT_EQ(Text(str), "abcde");
    EXPECT_EQ(str.Count(), 6u);

    // An empty text takes the Clear path, so the count is 0 rather than 1 for a lone terminator.
    str.Set("");
    EXPECT_EQ(str.Count(), 0u);
    EXPECT_EQ(Text(str), "");

    str.Set("xy");
    str.Clear();
    EXPECT_EQ(str.Count(), 0u);
    EXPECT_EQ(str.Ptr()[0], 0);

    str.Free();
    EXPECT_EQ(str.Ptr(), nullptr);
    EXPECT_EQ(str.Capacity(), 0u);
}

TEST(StringTest, RangesAreClampedToTheText) {
    TString<char16_t> str(u"<");
    str.AppendRange(u"hello", 3, 1);
    EXPECT_EQ(Text(str), u"<ell");
    str.AppendRange(u"hi", 10, 1);
    EXPECT_EQ(Text(str), u"<elli");
    // Start 5 lies past the end of "hi", so nothing is added; the scan stops at the terminator
    // instead of reading on.
    str.AppendRange(u"hi", 2, 5);
    EXPECT_EQ(Text(str), u"<elli");
    EXPECT_EQ(str.Count(), 6u);

    str.SetRange(u"abcdef", 2, 3);
    EXPECT_EQ(Text(str), u"de");
    str.SetRange(u"abc", 5);
    EXPECT_EQ(Text(str), u"abc");
    str.SetRange(nullptr, 5);
    EXPECT_EQ(str.Count(), 0u);
}

// Text taken from the string's own buffer survives reallocation.
TEST(StringTest, OwnTextAsSource) {
    TString<char> str("abc");
    ASSERT_EQ(str.Capacity(), 4u);
    // Needs 7 characters with a capacity of 4, so the buffer is resized to 8 and may move. Replace
    // therefore finds the source again by its offset.
    str.Append(str.Str());
    EXPECT_EQ(Text(str), "abcabc");
    // Source indexes 2 to 4 overlap destination 0 to 2, which is why Replace needs MemMove.
    str.SetRange(str.Str(), 3, 2);
    EXPECT_EQ(Text(str), "cab");
    str.AppendRange(str.Str(), 2, 1);
    EXPECT_EQ(Text(str), "cabab");
}

TEST(StringTest, CopyKeepsArenaAndText) {
    TString<char16_t> source(u"text", MEM_ARENA_TEMP);
    TString<char16_t> copy(source);
    EXPECT_EQ(copy.GetArena(), unsigned(MEM_ARENA_TEMP));
    EXPECT_EQ(Text(copy), u"text");
    EXPECT_NE(copy.Ptr(), source.Ptr());

    TString<char16_t> assigned;
    // Assignment copies only the text; the arena stays the one chosen at construction, unlike in
    // the copy constructor.
    assigned = source;
    EXPECT_EQ(Text(assigned), u"text");
    EXPECT_EQ(assigned.GetArena(), unsigned(MEM_ARENA_DEFAULT));

    TString<char16_t> empty;
    assigned = empty;
    EXPECT_EQ(assigned.Count(), 0u);
}

TEST(StringTest, PopRemovesTheLastCharacter) {
    TString<char> str("ab");
    EXPECT_EQ(str.Pop(), 0);
    EXPECT_EQ(str.Count(), 2u);
    EXPECT_EQ(str.Pop(), 'b');
    EXPECT_EQ(str.Pop(), 'a');
    EXPECT_EQ(str.Count(), 0u);

    CAssertCatcher catcher;
    EXPECT_EQ(str.Pop(), 0);
    // The expected string is the asserted expression as spelled in Pop, so rewording that
    // condition breaks this line.
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"TStringConstPtr<C>::m_count"});
    EXPECT_EQ(str.Count(), 0u);
}

TEST(StringTest, AppendPrintfOntoAWideString) {
    TString<char16_t> str(u"ab");
    ASSERT_EQ(str.Count(), 3u);
    StrAppendPrintf(str, u"%d", 7);
    EXPECT_EQ(Text(str), u"ab7");
    EXPECT_EQ(str.Count(), 4u);
    // The old terminator is dropped first: count 4 becomes 3, five characters are written, and the
    // new terminator makes 9.
    StrAppendPrintf(str, u"-%s-%u", u"x", 12u);
    EXPECT_EQ(Text(str), u"ab7-x-12");
    EXPECT_EQ(str.Count(), 9u);
}

TEST(StringTest, AppendPrintfFirstRoomIs256Narrow) {
    TString<char> str;
    StrAppendPrintf(str, "%d", 7);
    EXPECT_EQ(Text(str), "7");
    EXPECT_EQ(str.Count(), 2u);
    EXPECT_EQ(str.Capacity(), 256u);

    TString<char16_t> wide;
    StrAppendPrintf(wide, u"%d", 7);
    EXPECT_EQ(wide.Capacity(), 128u);
}

// The room doubles until the output and its terminator fit; an output of
// exactly the room fills it without a terminator and needs the next round.
TEST(StringTest, AppendPrintfGrowsUntilTheOutputFits) {
    // The closing ">" adds one, so 255 gives an output of exactly 256, which the first room cannot
    // hold with its terminator. Length 1000 needs rooms of 256, 512 and 1024.
    for (size_t length : {255u, 256u, 257u, 1000u}) {
        const std::string long_text(length, 'x');
        TString<char> str("<");
        StrAppendPrintf(str, "%s>", long_text.c_str());
        EXPECT_EQ(Text(str), "<" + long_text + ">") << length;
        EXPECT_EQ(str.Count(), length + 3) << length;
    }
    const std::u16string wide_text(300, u'y');
    TString<char16_t> wide;
    StrAppendPrintf(wide, u"%s", wide_text.c_str());
    EXPECT_EQ(Text(wide), wide_text);
    EXPECT_EQ(wide.Count(), 301u);
}

TEST(StringTest, SetPrintfReplaces) {
    TString<char> str("old text");
    StrSetPrintf(str, "%s=%d", "n", 5);
    EXPECT_EQ(Text(str), "n=5");
    EXPECT_EQ(str.Count(), 4u);
}

TEST(StringTest, SetUtf8Decodes) {
    TString<char16_t> str(u"xyz");
    str.SetUtf8(TStringConstPtr<char>(nullptr, 0));
    EXPECT_EQ(str.Count(), 0u);
    EXPECT_EQ(str.Ptr()[0], 0);

    const char eAcute[] = {char(0xC3), char(0xA9), 0};
    str.SetUtf8(TStringConstPtr<char>(eAcute, 3));
    EXPECT_EQ(str.Count(), 2u);
    EXPECT_EQ(Text(str), u"\u00E9");

    const char mixed[] = "a\xE2\x82\xAC\xF0\x9F\x98\x80z";
    str.SetUtf8(TStringConstPtr<char>(mixed));
    EXPECT_EQ(Text(str), u"a\u20AC\U0001F600z");
    // The emoji takes a surrogate pair, so five UTF-16 units and the terminator make 6.
    EXPECT_EQ(str.Count(), 6u);
}

// The capacity grows for the current count plus the view's count.
TEST(StringTest, SetUtf8GrowsForCountPlusView) {
    TString<char16_t> str(u"abcd");
    ASSERT_EQ(str.Capacity(), 5u);
    str.SetUtf8(TStringConstPtr<char>("hi"));
    EXPECT_EQ(Text(str), u"hi");
    // Count 5 plus 3 asks for 8, above the capacity of 5; twice 5 is 10, rounded up to 16.
    EXPECT_EQ(str.Capacity(), 16u);
}

// A view without its terminator is read no further than its count.
TEST(StringTest, SetUtf8StaysInsideTheView) {
    char* bytes = static_cast<char*>(MEM_ALLOC(MEM_ARENA_DEFAULT, 2, MEM_CATEGORY_STRING));
    bytes[0] = 'a';
    bytes[1] = 'b';
    TString<char16_t> str;
    str.SetUtf8(TStringConstPtr<char>(bytes, 2));
    EXPECT_EQ(Text(str), u"a");
    EXPECT_EQ(str.Count(), 2u);
    MemFree(bytes);
}

TEST(StringTest, ConstPtrOfATextCountsItsTerminator) {
    EXPECT_EQ(TStringConstPtr<char>("abc").Count(), 4u);
    // A view of an empty text still counts its terminator, whereas a TString set to "" has count
    // 0.
    EXPECT_EQ(TStringConstPtr<char16_t>(u"").Count(), 1u);
    EXPECT_EQ(TStringConstPtr<char>(static_cast<const char*>(nullptr)).Count(), 0u);
}

}  // namespace
