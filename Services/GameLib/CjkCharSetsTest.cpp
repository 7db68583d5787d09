/*
 * Checks the flags against fixed counts and against the national character sets as iconv decodes
 * them. CjkSetsTestDecode lists a character set's ideographs in code order, CjkSetsTestMembers
 * collects those that carry a flag, and the two are compared as sets. Code order matters where
 * CjkSetsTestFirst takes only the head of a list. The last test needs converters for all the named
 * character sets.
 */
#include "Services/GameLib/CjkCharSets.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

constexpr unsigned CJK_SETS_TEST_IDEOGRAPHS = CJK_IDEOGRAPH_LAST - CJK_IDEOGRAPH_FIRST + 1;

// The ideographs of a double-byte character set in code order, decoded by
// the C library's converter: every lead byte in [leadFirst, leadLast] with
// every trail byte in the given ranges.
std::vector<char16_t> CjkSetsTestDecode(const char* charset, unsigned leadFirst, unsigned leadLast,
                                        std::vector<std::pair<unsigned, unsigned>> trails) {
    std::vector<char16_t> found;
    iconv_t converter = iconv_open("UTF-16LE", charset);
    // A missing converter fails the test here; the empty list lets the caller run on to its
    // comparisons.
    if (converter == iconv_t(-1)) {
        ADD_FAILURE() << "no converter for " << charset;
        return found;
    }
    for (unsigned lead = leadFirst; lead <= leadLast; ++lead) {
        for (const auto& [first, last] : trails) {
            for (unsigned trail = first; trail <= last; ++trail) {
                char in[2] = {char(lead), char(trail)};
                unsigned char out[8] = {};
                char* inAt = in;
                char* outAt = reinterpret_cast<char*>(out);
                size_t inLeft = sizeof(in), outLeft = sizeof(out);
                // Null buffers return the converter to its initial state, so a pair it refused
                // leaves nothing behind for the next.
                iconv(converter, nullptr, nullptr, nullptr, nullptr);
                // Unassigned codes make iconv fail. A result of other than two bytes is not a
                // single UTF-16 unit, so it cannot be one of the ideographs sought.
                if (iconv(converter, &inAt, &inLeft, &outAt, &outLeft) == size_t(-1) ||
                    sizeof(out) - outLeft != 2)
                    continue;
                // Joins the bytes low one first, as UTF-16LE has them, whatever the host's byte
                // order: 0x00, 0x4E gives 0x4E00.
                const char16_t unit = char16_t(out[0] | out[1] << 8);
                // A character with two codes keeps the place of its first, so a count taken from
                // the head of the list counts ideographs, not codes.
                if (unit >= CJK_IDEOGRAPH_FIRST && unit <= CJK_IDEOGRAPH_LAST &&
                    std::find(found.begin(), found.end(), unit) == found.end())
                    found.push_back(unit);
            }
        }
    }
    iconv_close(converter);
    return found;
}

// 0xA1 to 0xFE are the 94 trail bytes of a two-byte EUC code.
std::vector<char16_t> CjkSetsTestEuc(const char* charset, unsigned leadFirst, unsigned leadLast) {
    return CjkSetsTestDecode(charset, leadFirst, leadLast, {{0xA1, 0xFE}});
}

// The ideographs whose flags hold the bit.
std::set<char16_t> CjkSetsTestMembers(uint8_t bit) {
    std::set<char16_t> members;
    for (unsigned unit = CJK_IDEOGRAPH_FIRST; unit <= CJK_IDEOGRAPH_LAST; ++unit) {
        if (CjkCharSets(char16_t(unit)) & bit)
            members.insert(char16_t(unit));
    }
    return members;
}

std::set<char16_t> CjkSetsTestFirst(const std::vector<char16_t>& ordered, size_t count) {
    EXPECT_GE(ordered.size(), count);
    // The smaller count keeps the range inside the list when the expectation above has failed.
    return std::set<char16_t>(ordered.begin(), ordered.begin() + std::min(count, ordered.size()));
}

TEST(CjkCharSetsTest, EachSetHasItsSizeAndTheSetsTheirOverlaps) {
    struct Case {
        uint8_t bit;
        size_t count;
    };
    // 0x20 is no set: that bit of a symbol is turned into 0x40 and must not show in the flags. The
    // last two counts, 6763 and 14139, add up to the 20902 ideographs of the range.
    const Case cases[] = {
        {CJK_SET_KOREAN, 4620},      {CJK_SET_KOREAN_ABSENT, 1794}, {CJK_SET_JAPANESE, 2966},
        {CJK_SET_JAPANESE_SECOND, 3390}, {CJK_SET_TRADITIONAL, 6035}, {0x20, 0},
        {CJK_SET_SIMPLIFIED, 6763},  {CJK_SET_NOT_SIMPLIFIED, 14139},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CjkSetsTestMembers(c.bit).size(), c.count) << unsigned(c.bit);

    for (unsigned unit = CJK_IDEOGRAPH_FIRST; unit <= CJK_IDEOGRAPH_LAST; ++unit) {
        const uint8_t flags = CjkCharSets(char16_t(unit));
        // Exactly one of the simplified set and its complement.
        ASSERT_EQ((flags & CJK_SET_SIMPLIFIED) != 0, (flags & CJK_SET_NOT_SIMPLIFIED) == 0) << unit;
        // The two Japanese levels exclude each other, as do the two Korean flags; an ideograph may
        // have neither of a pair.
        ASSERT_FALSE((flags & CJK_SET_JAPANESE) && (flags & CJK_SET_JAPANESE_SECOND)) << unit;
        ASSERT_FALSE((flags & CJK_SET_KOREAN) && (flags & CJK_SET_KOREAN_ABSENT)) << unit;
    }
    EXPECT_EQ(CJK_SETS_TEST_IDEOGRAPHS, 20902u);
}

TEST(CjkCharSetsTest, UnitsOutsideTheIdeographsHaveNoSet) {
    // Includes the direct neighbours of the range, 0x4DFF and 0x9FA6, where an index off by one
    // would show.
    for (char16_t unit : {char16_t(0), char16_t(u'A'), char16_t(0x4DFF), char16_t(0x9FA6),
                          char16_t(0xAC00), char16_t(0xF900), char16_t(0xFFFF)})
        EXPECT_EQ(CjkCharSets(unit), 0) << unsigned(unit);
    // U+4E00, "one", is in every national set.
    EXPECT_EQ(CjkCharSets(CJK_IDEOGRAPH_FIRST),
              CJK_SET_KOREAN | CJK_SET_JAPANESE | CJK_SET_TRADITIONAL | CJK_SET_SIMPLIFIED);
}

// The sets against the C library's converters of the national character
// sets.
TEST(CjkCharSetsTest, SetsMatchTheNationalCharacterSets) {
    const std::vector<char16_t> gb = CjkSetsTestEuc("GB2312", 0xB0, 0xF7);
    const std::vector<char16_t> hanja = CjkSetsTestEuc("EUC-KR", 0xCA, 0xFD);
    // Starts at 0xA1, ahead of the first-level kanji at 0xB0, so the one ideograph among the
    // symbols, U+4EDD, counts too: 2965 kanji become 2966.
    const std::vector<char16_t> jisFirst = CjkSetsTestEuc("EUC-JP", 0xA1, 0xCF);
    const std::vector<char16_t> jisSecond = CjkSetsTestEuc("EUC-JP", 0xD0, 0xF4);
    const std::vector<char16_t> big5 =
        CjkSetsTestDecode("BIG5", 0xA4, 0xF9, {{0x40, 0x7E}, {0xA1, 0xFE}});
    const std::set<char16_t> hanjaSet(hanja.begin(), hanja.end());
    // A vector, because the comparison with CJK_SET_KOREAN_ABSENT takes the first 1794 in GB 2312
    // order, which a set sorted by unit would lose.
    std::vector<char16_t> gbWithoutHanja;
    for (char16_t unit : gb) {
        if (!hanjaSet.count(unit))
            gbWithoutHanja.push_back(unit);
    }

    EXPECT_EQ(CjkSetsTestMembers(CJK_SET_SIMPLIFIED), std::set<char16_t>(gb.begin(), gb.end()));
    EXPECT_EQ(CjkSetsTestMembers(CJK_SET_KOREAN), hanjaSet);
    EXPECT_EQ(CjkSetsTestMembers(CJK_SET_JAPANESE),
              std::set<char16_t>(jisFirst.begin(), jisFirst.end()));
    EXPECT_EQ(CjkSetsTestMembers(CJK_SET_JAPANESE_SECOND),
              std::set<char16_t>(jisSecond.begin(), jisSecond.end()));
    // Only the head of the Big5 list carries the flag, so the whole list would not match.
    EXPECT_EQ(CjkSetsTestMembers(CJK_SET_TRADITIONAL), CjkSetsTestFirst(big5, 6035));
    EXPECT_EQ(CjkSetsTestMembers(CJK_SET_KOREAN_ABSENT), CjkSetsTestFirst(gbWithoutHanja, 1794));
}

}  // namespace
