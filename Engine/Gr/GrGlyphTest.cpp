/*
 * Tests the reading side of glyph records: FntRle, and the functions that measure, draw, profile
 * and scan ranges with them. Most records are written out as nibbles and packed, so the format is
 * checked independently of the run types an encoder would pick. Malformed and shortened records go
 * through the same calls, which must report failure and stay inside their bytes.
 */
#include "Engine/Gr/GrGlyph.h"
#include "Engine/Gr/GrGlyphTestUtil.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestHeapBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// nibbles is a whole record: top, width - 1, height - 1, run type, then the runs. pixels holds the
// coverage values expected from it, row by row.
struct GrGlyphDecodeCase {
    const char* name;
    std::vector<uint8_t> nibbles;
    uint32_t top, width, height;
    std::vector<uint8_t> pixels;
};

std::vector<uint8_t> GrGlyphTestRepeat(uint8_t value, size_t count) {
    return std::vector<uint8_t>(count, value);
}

// A header number with bit 3 set goes on in a second nibble worth 8 each: 0xE, 1 is 6 + 8 = 14, so
// width 15, and 0x9, 4 is 1 + 32 = 33, so width 34. Run nibbles hold the length minus 1, except
// that 15 asks for another nibble: 15, 15, 3 is 16 + 15 + 3 = 34.
const GrGlyphDecodeCase GR_GLYPH_DECODE_CASES[] = {
    {"one opaque pixel", {0, 0, 0, 0xF, 0}, 0, 1, 1, {255}},
    {"two-level from clear", {0, 3, 0, 0x0, 0, 1, 0}, 0, 4, 1, {0, 255, 255, 0}},
    {"two-level from opaque", {1, 1, 1, 0xF, 0, 1, 0}, 1, 2, 2, {255, 0, 0, 255}},
    {"anti-aliased levels", {0, 4, 0, 0x1, 5, 1, 14, 15, 1}, 0, 5, 1, {165, 102, 247, 255, 255}},
    {"anti-aliased clear run", {0, 2, 0, 0x1, 0, 2}, 0, 3, 1, {0, 0, 0}},
    {"run of 15 is one nibble", {0, 0xE, 1, 0, 0xF, 0xE}, 0, 15, 1, GrGlyphTestRepeat(255, 15)},
    {"run of 16 is 15 then 0", {0, 0xF, 1, 0, 0xF, 0xF, 0}, 0, 16, 1, GrGlyphTestRepeat(255, 16)},
    {"run of 34 is 15, 15, 3", {0, 0x9, 4, 0, 0xF, 0xF, 0xF, 3}, 0, 34, 1, GrGlyphTestRepeat(255, 34)},
    {"two-nibble top", {0xA, 1, 0, 0, 0xF, 0}, 10, 1, 1, {255}},
};

TEST(GrGlyphTest, RecordsDecodeToTheirPixels) {
    for (const GrGlyphDecodeCase& c : GR_GLYPH_DECODE_CASES) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = GrGlyphTestPack(c.nibbles);
        FntRle rle;
        ASSERT_TRUE(rle.Init(bytes.data(), bytes.data() + bytes.size()));
        EXPECT_EQ(rle.Top(), c.top);
        EXPECT_EQ(rle.Width(), c.width);
        EXPECT_EQ(rle.Height(), c.height);
        std::vector<uint8_t> pixels;
        uint8_t value;
        while (rle.ReadPixel(&value))
            pixels.push_back(value);
        EXPECT_EQ(pixels, c.pixels);
        EXPECT_FALSE(rle.Failed());
        // End() and FntGlyphRecordBytes must agree on the length, with an odd last nibble rounded
        // up to its byte.
        EXPECT_EQ(rle.End(), bytes.data() + bytes.size());
        EXPECT_EQ(FntGlyphRecordBytes(GrGlyphTestRange(bytes), 0), bytes.size());
    }
}

TEST(GrGlyphTest, SpansAndSkipsFollowTheRuns) {
    // 3 clear, 2 opaque, 1 clear.
    const std::vector<uint8_t> bytes = GrGlyphTestPack({0, 5, 0, 0x0, 2, 1, 0});
    FntRle rle;
    ASSERT_TRUE(rle.Init(bytes.data(), bytes.data() + bytes.size()));
    uint8_t value;
    uint32_t count;
    ASSERT_TRUE(rle.ReadSpan(&value, &count));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(count, 3u);
    // Skips the first of the two opaque pixels, so the next span holds just the remaining one.
    ASSERT_TRUE(rle.Skip(1));
    ASSERT_TRUE(rle.ReadSpan(&value, &count));
    EXPECT_EQ(value, 255);
    EXPECT_EQ(count, 1u);
    // One pixel is left, so skipping two reports false and uses it up. Running out of pixels is
    // not a malformed record, hence Failed() stays false.
    EXPECT_FALSE(rle.Skip(2));
    EXPECT_FALSE(rle.ReadPixel(&value));
    EXPECT_FALSE(rle.Failed());
}

// Drawing takes the larger of pixel and destination, goes on across runs
// and stops at the glyph's end with what it drew so far.
TEST(GrGlyphTest, DrawLargerGoesAcrossRunsUntilTheEnd) {
    // 3 clear, 2 opaque, 1 clear.
    const std::vector<uint8_t> bytes = GrGlyphTestPack({0, 5, 0, 0x0, 2, 1, 0});
    FntRle rle;
    ASSERT_TRUE(rle.Init(bytes.data(), bytes.data() + bytes.size()));
    // 9 is above clear and below opaque, so clear pixels leave it standing and opaque ones replace
    // it.
    std::vector<uint8_t> dest = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_TRUE(rle.DrawLarger(dest.data(), 4));
    EXPECT_EQ(dest, (std::vector<uint8_t>{9, 9, 9, 255, 9, 9, 9, 9}));
    // Two pixels remain, one opaque and one clear; the last two destination bytes are not touched.
    EXPECT_FALSE(rle.DrawLarger(dest.data() + 4, 4));
    EXPECT_EQ(dest, (std::vector<uint8_t>{9, 9, 9, 255, 255, 9, 9, 9}));
    EXPECT_FALSE(rle.Failed());
}

// initFails tells whether Init already refuses the record or the fault shows only while its pixels
// are read.
struct GrGlyphBadCase {
    const char* name;
    std::vector<uint8_t> nibbles;
    bool initFails;
};

// Init reads the first run as well as the header, so a first run of 6 in a glyph of 2 pixels fails
// there, and so does a run whose 15 has no nibble after it. In the third case the first run is
// whole and the data ends before the 4 pixels are filled.
const GrGlyphBadCase GR_GLYPH_BAD_CASES[] = {
    {"unknown run type", {0, 0, 0, 0x2, 0}, true},
    {"header past the data", {0, 0}, true},
    {"runs past the data", {0, 3, 0, 0xF, 0}, false},
    {"run longer than the glyph", {0, 1, 0, 0xF, 5}, true},
    {"run length past the data", {0, 0xF, 1, 0, 0xF, 0xF}, true},
};

TEST(GrGlyphTest, MalformedRecordsFailInsteadOfReadingOn) {
    for (const GrGlyphBadCase& c : GR_GLYPH_BAD_CASES) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = GrGlyphTestPack(c.nibbles);
        const FntRangeData range = GrGlyphTestRange(bytes);
        FntRle rle;
        EXPECT_EQ(rle.Init(bytes.data(), bytes.data() + bytes.size()), !c.initFails);
        EXPECT_EQ(FntGlyphRecordBytes(range, 0), 0u);
        FntGlyph entry = {};
        // 8 rows of 8 bytes, matching the stride and the clip below.
        uint8_t dest[64] = {};
        EXPECT_FALSE(FntGlyphDraw(entry, range, dest, 8, {0, 0, 8, 8}));
        EXPECT_FALSE(FntGlyphProfile(&entry, range, 8, 1, true));
        // A failed profile must not leave the entry marked as profiled.
        EXPECT_EQ(entry.profile.profiled, 0u);
    }
    // The record is 3 bytes long, so offset 3 is the first one outside the data.
    const std::vector<uint8_t> one = GrGlyphTestPack({0, 0, 0, 0xF, 0});
    EXPECT_EQ(FntGlyphRecordBytes(GrGlyphTestRange(one), 3), 0u);  // offset past the data
}

// Every read stays inside the range: each record, whole, cut short by any
// number of bytes or malformed, lies at the very end of a block of exactly
// its bytes from the C heap, where the sanitizer build sees a read one byte
// past it. A record cut short has no length.
TEST(GrGlyphTest, NoReadPassesTheEndOfTheRange) {
    // recordBytes is the length FntGlyphRecordBytes must answer, 0 for a record that is cut short
    // or malformed.
    struct Range {
        std::vector<uint8_t> bytes;
        uint32_t recordBytes;
    };
    std::vector<Range> ranges;
    for (const GrGlyphDecodeCase& c : GR_GLYPH_DECODE_CASES) {
        const std::vector<uint8_t> whole = GrGlyphTestPack(c.nibbles);
        // A record of 3 bytes yields ranges of 1, 2 and 3 bytes, of which the last one alone has a
        // length.
        for (size_t bytes = 1; bytes <= whole.size(); ++bytes)
            ranges.push_back({{whole.begin(), whole.begin() + ptrdiff_t(bytes)},
                              bytes == whole.size() ? uint32_t(bytes) : 0});
    }
    for (const GrGlyphBadCase& c : GR_GLYPH_BAD_CASES)
        ranges.push_back({GrGlyphTestPack(c.nibbles), 0});
    for (const auto& [bytes, recordBytes] : ranges) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        const TTestHeapBlock<uint8_t> block = TestHeapCopy(bytes);
        const FntRangeData range = {block.get(), uint32_t(bytes.size())};
        FntRle rle;
        // The result is ignored on purpose: reading pixels after a refused Init must stay inside
        // the block too.
        rle.Init(range.data, range.data + range.bytes);
        uint8_t value;
        while (rle.ReadPixel(&value)) {
        }
        EXPECT_LE(rle.End(), range.data + range.bytes);
        EXPECT_EQ(FntGlyphRecordBytes(range, 0), recordBytes);
        FntGlyph entry = {};
        // 64 x 16 is larger than any glyph in the two tables, so the clip does not cut the
        // decoding short.
        std::vector<uint8_t> dest(64 * 16);
        FntGlyphDraw(entry, range, dest.data(), 64, {0, 0, 64, 16});
        FntGlyphProfile(&entry, range, 16, 1, true);
        TFArray<uint32_t> offsets;
        CLogCatcher log;  // a malformed range is refused with a line
        FntRangeScan(range, 1, &offsets);
    }
}

// A 3 x 2 glyph one row below the top of the line: levels by column and row.
const std::vector<uint8_t> GR_GLYPH_DRAW_LEVELS = {15, 1, 0, 5, 15, 15};

// dest is the whole buffer after the draw, with 9 where nothing was drawn.
struct GrGlyphDrawCase {
    const char* name;
    FntRect clip;
    std::vector<uint8_t> dest;  // 4 x 4, stride 4
};

TEST(GrGlyphTest, DrawingKeepsToTheClipAndTakesTheLarger) {
    const std::vector<uint8_t> bytes = GrGlyphTestEncode(1, 3, 2, GR_GLYPH_DRAW_LEVELS);
    const FntRangeData range = GrGlyphTestRange(bytes);
    // The glyph's rows are 255, 102, 0 and 165, 255, 255. The clip's top left corner lands on
    // dest[0], so a clip from row 2 puts 165 first. Its right and bottom edges are exclusive:
    // columns 1 to 2 draw column 1 alone. The clear pixel leaves the 9 in place.
    const GrGlyphDrawCase cases[] = {
        {"whole glyph", {0, 0, 4, 4}, {9, 9, 9, 9, 255, 102, 9, 9, 165, 255, 255, 9, 9, 9, 9, 9}},
        {"from line row 2", {0, 2, 4, 4}, {165, 255, 255, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        {"columns 1 to 2", {1, 0, 2, 4}, {9, 9, 9, 9, 102, 9, 9, 9, 255, 9, 9, 9, 9, 9, 9, 9}},
        {"rows above the glyph", {0, 0, 4, 1}, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        {"columns past the glyph", {3, 0, 4, 4}, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
    };
    for (const GrGlyphDrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> dest(16, 9);
        // A clip that misses the glyph counts as success, with nothing drawn.
        EXPECT_TRUE(FntGlyphDraw({}, range, dest.data(), 4, c.clip));
        EXPECT_EQ(dest, c.dest);
    }
}

TEST(GrGlyphTest, SizeAndProfile) {
    // 4 x 4 at top 0 of a line of 4: ink at columns 1-2 in row 0, 3 in row 2.
    const std::vector<uint8_t> bytes =
        GrGlyphTestEncode(0, 4, 4, {0, 15, 8, 0, 0, 2, 0, 0, 0, 0, 0, 15, 0, 0, 0, 0});
    const FntRangeData range = GrGlyphTestRange(bytes);
    FntGlyph entry = {};
    const FntGlyphDims dims = FntGlyphSize(range, entry);
    EXPECT_EQ(dims.width, 4u);
    EXPECT_EQ(dims.height, 4u);
    ASSERT_TRUE(FntGlyphProfile(&entry, range, 4, 150, true));
    // One entry per row here: first ink column, then ink width. Level 2 in row 1 stays under the
    // threshold of 150, so that row counts as empty like row 3, with start UINT32_MAX and width 0.
    const FntProfile want = {{1, UINT32_MAX, 3, UINT32_MAX}, {2, 0, 1, 0}, 1};
    EXPECT_EQ(memcmp(&entry.profile, &want, sizeof(want)), 0);
    // With the flag off the four entries span the full width and profiled goes back to 0,
    // replacing the earlier result.
    ASSERT_TRUE(FntGlyphProfile(&entry, range, 4, 150, false));
    const FntProfile full = {{0, 0, 0, 0}, {4, 4, 4, 4}, 0};
    EXPECT_EQ(memcmp(&entry.profile, &full, sizeof(full)), 0);
}

TEST(GrGlyphTest, RangeScanRefusesBadRangesWithOneLine) {
    // The sixth nibble only fills up the third byte, so the second record starts at byte 3.
    std::vector<uint8_t> bytes = GrGlyphTestPack({0, 0, 0, 0xF, 0, 0});  // 3 bytes
    const std::vector<uint8_t> second = GrGlyphTestEncode(0, 2, 1, {3, 0});
    bytes.insert(bytes.end(), second.begin(), second.end());
    TFArray<uint32_t> offsets;
    ASSERT_TRUE(FntRangeScan(GrGlyphTestRange(bytes), 2, &offsets));
    ASSERT_EQ(offsets.Count(), 2u);
    EXPECT_EQ(offsets[1], 3u);

    CLogCatcher log;
    // Two records for one character: the scan is refused at the second one, and the offsets
    // already found are dropped.
    EXPECT_FALSE(FntRangeScan(GrGlyphTestRange(bytes), 1, &offsets));
    EXPECT_EQ(offsets.Count(), 0u);
    // Low nibble first, these bytes read 0, 0, 0, 2, and 2 is not a run type. The two good records
    // take 7 bytes, which is the position the message names.
    bytes.insert(bytes.end(), {0x00, 0x20});  // a record of unknown type
    EXPECT_FALSE(FntRangeScan(GrGlyphTestRange(bytes), 3, &offsets));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{
                  u"Font range of 1 characters refused: more glyph records than characters at byte 3.",
                  u"Font range of 3 characters refused: malformed glyph record at byte 7."}));
}

}  // namespace
