/*
 * Tests the glyph table and the coverage histogram. The table is checked through Find and through
 * the order in which Next walks its array, which shows where each entry was stored. The histogram
 * is built from small packed ranges whose counts can be worked out by hand, then asked for
 * percentiles and peaks.
 */
#include "Engine/Gr/GrGlyphHash.h"
#include "Engine/Gr/GrGlyphHist.h"
#include "Engine/Gr/GrGlyphTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// offset and rangeIndex differ by 100, so a mix-up of the two fields would show.
FntGlyph GrGlyphHashTestEntry(uint32_t offset) {
    FntGlyph entry = {};
    entry.offset = offset;
    entry.rangeIndex = offset + 100;
    return entry;
}

// Lists the codes in array order: home slots by index, then the entries that were moved behind
// them.
std::vector<uint16_t> GrGlyphHashTestOrder(const FntHash& hash) {
    std::vector<uint16_t> order;
    uint16_t code = 0;
    for (const FntGlyph* e = hash.Next(nullptr, &code); e; e = hash.Next(e, &code))
        order.push_back(code);
    return order;
}

// Codes 1, 1 + size / 2 and 1 + size: only the first and the last share a
// slot, so the first moves behind the home slots.
TEST(GrGlyphHashTest, SizeRoundsUpToAPowerOfTwo) {
    const struct {
        uint32_t count;
        uint16_t size;
    } cases[] = {{4, 4}, {5, 8}, {8, 8}, {9, 16}, {2048, 2048}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        FntHash hash;
        hash.SetSize(c.count);
        // For count 5 the codes are 1, 5 and 9. With 8 slots 9 pushes 1 to the end, giving 9, 5,
        // 1. With 4 slots all three would collide, and with 16 none would, so the order proves the
        // size.
        const uint16_t half = uint16_t(1 + c.size / 2);
        const uint16_t wrap = uint16_t(1 + c.size);
        for (uint16_t code : {uint16_t(1), half, wrap})
            hash.Add(code, GrGlyphHashTestEntry(code));
        EXPECT_EQ(GrGlyphHashTestOrder(hash), (std::vector<uint16_t>{wrap, half, 1}));
    }
    FntHash single;
    // One slot means mask 0, so the two codes share it.
    single.SetSize(1);
    single.Add(1, GrGlyphHashTestEntry(1));
    single.Add(2, GrGlyphHashTestEntry(2));
    EXPECT_EQ(GrGlyphHashTestOrder(single), (std::vector<uint16_t>{2, 1}));
    FntHash unsized;  // 2048 slots
    for (uint16_t code : {1, 2049, 1025})
        unsized.Add(code, GrGlyphHashTestEntry(code));
    EXPECT_EQ(GrGlyphHashTestOrder(unsized), (std::vector<uint16_t>{2049, 1025, 1}));
}

TEST(GrGlyphHashTest, SharedSlotsChainNewestFirst) {
    FntHash hash;
    hash.SetSize(16);
    EXPECT_EQ(hash.Find(3), nullptr);  // empty table
    // 3, 19 and 35 all fall on slot 3 of 16. 35 ends up there, with 3 at index 16 and 19 at index
    // 17, while the chain runs 35, 19, 3; 4 has its own slot.
    hash.Add(3, GrGlyphHashTestEntry(30));
    hash.Add(19, GrGlyphHashTestEntry(190));
    hash.Add(35, GrGlyphHashTestEntry(350));
    hash.Add(4, GrGlyphHashTestEntry(40));
    for (uint16_t code : {3, 19, 35, 4}) {
        const FntGlyph* found = hash.Find(code);
        ASSERT_NE(found, nullptr) << code;
        EXPECT_EQ(found->code, code);
        EXPECT_EQ(found->offset, code * 10u);
        EXPECT_EQ(found->rangeIndex, code * 10u + 100);
    }
    // 51 also falls on slot 3, so the search walks the whole chain before it gives up.
    EXPECT_EQ(hash.Find(3 + 48), nullptr);
    EXPECT_EQ(hash.Find(0), nullptr);
    EXPECT_EQ(GrGlyphHashTestOrder(hash), (std::vector<uint16_t>{35, 4, 3, 19}));
}

TEST(GrGlyphHistTest, CountsRunsOfEveryRecord) {
    std::vector<uint8_t> range = GrGlyphTestEncode(0, 4, 1, {0, 0, 15, 7});
    // A record 3 wide that starts opaque: runs of 2 opaque and 1 clear. Together with the first
    // record that makes 3 clear, 3 opaque and one pixel of level 7, which is 189.
    const std::vector<uint8_t> second = GrGlyphTestPack({0, 2, 0, 0xF, 1, 0});
    range.insert(range.end(), second.begin(), second.end());
    FntHist hist;
    ASSERT_TRUE(hist.Build(GrGlyphTestRange(range)));
    EXPECT_EQ(hist.Count(0), 3u);
    EXPECT_EQ(hist.Count(255), 3u);
    EXPECT_EQ(hist.Count(189), 1u);
    range.push_back(0x00);  // a record cut short
    EXPECT_FALSE(hist.Build(GrGlyphTestRange(range)));
}

TEST(GrGlyphHistTest, PercentileAndPeak) {
    FntHist hist;
    const std::vector<uint8_t> one = GrGlyphTestPack({0, 0, 0, 0xF, 0});
    ASSERT_TRUE(hist.Build(GrGlyphTestRange(one)));
    EXPECT_EQ(hist.Percentile(0, 254, 50), 0);  // no count in range: first
    EXPECT_EQ(hist.Percentile(0, 255, 50), 255);
    // 3 pixels of 0, 4 of 102, 3 of 255.
    const std::vector<uint8_t> mixed = GrGlyphTestEncode(0, 10, 1, {0, 0, 0, 1, 1, 1, 1, 15, 15, 15});
    ASSERT_TRUE(hist.Build(GrGlyphTestRange(mixed)));
    // Of 10 pixels, 29 percent gives a target of 2, inside the 3 zeros; 30 percent gives 3, which
    // passes them and lands on 102. At 100 percent nothing exceeds the target, so last is
    // returned, even 200, which no pixel has.
    const struct {
        uint8_t first, last;
        uint32_t percent;
        uint8_t want;
    } cases[] = {
        {0, 255, 0, 0}, {0, 255, 29, 0}, {0, 255, 30, 102}, {0, 255, 69, 102},
        {0, 255, 70, 255}, {0, 255, 100, 255}, {1, 255, 50, 102}, {1, 200, 100, 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hist.Percentile(c.first, c.last, c.percent), c.want) << c.percent;
    EXPECT_EQ(hist.Peak(0, 255), 102);
    EXPECT_EQ(hist.Peak(103, 255), 255);
    EXPECT_EQ(hist.Peak(1, 101), 1);  // all zero: the first
    const std::vector<uint8_t> tie = GrGlyphTestEncode(0, 4, 1, {0, 0, 15, 15});
    ASSERT_TRUE(hist.Build(GrGlyphTestRange(tie)));
    EXPECT_EQ(hist.Peak(0, 255), 0);
}

}  // namespace
