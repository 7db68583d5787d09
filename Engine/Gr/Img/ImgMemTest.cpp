/*
 * Works out the block layout a second time with plain arithmetic and compares it with what the
 * allocators, the resize and the validators make of it. ImgMemTestExpected gives the offsets,
 * ImgMemTestCheckSlots compares the pointer table with them, and ImgMemTestFillAndCheck writes
 * through the pointers to find overlaps. Many tests read the process-wide byte counter first and
 * expect the same value at the end, so they have to free what they allocate. Calls that are meant
 * to assert run while a CAssertCatcher is alive, and the strings looked for repeat the asserted
 * conditions, so rewording a condition means changing them here too.
 */
#include "Engine/Gr/Img/ImgMem.h"

#include "Engine/Gr/Img/ImgSize.h"

#include "Core/Platform/Common/Mem.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// The layout worked out from the rules: a header of slots filling whole
// 16-byte units, then the levels from the smallest, each at a 16-byte
// boundary.
struct ImgMemTestLayout {
    // The count after rounding, so always even with 8-byte pointers.
    unsigned slots;
    std::vector<uint64_t> offsets;  // by level
    uint64_t total;
};

// Uses division where ImgMemAlign uses a mask, so that a slip in one is not repeated in the other.
// 13 slots become 14 and the first level then starts at 112.
ImgMemTestLayout ImgMemTestExpected(unsigned format, ImgDims dims, unsigned levels, unsigned slots) {
    ImgMemTestLayout layout;
    layout.slots = (slots + 1) / 2 * 2;
    layout.offsets.resize(levels);
    uint64_t offset = layout.slots * sizeof(void*);
    for (unsigned level = levels; level-- > 0;) {
        layout.offsets[level] = offset;
        // For a 4-byte level at 96 this is 115 / 16 * 16 = 112.
        offset = (offset + ImgCalcLevelBytes(format, dims, level) + 15) / 16 * 16;
    }
    layout.total = offset;
    return layout;
}

// Restates the rule of ImgMemDefaultSlots with literal numbers; a change to its minimum or spare
// count has to be made here as well.
unsigned ImgMemTestDefaultSlots(unsigned levels) {
    return std::max(levels + 5, 12u);
}

// Checks the slots of one image against the expected layout.
void ImgMemTestCheckSlots(uint8_t* const* bits, const ImgMemTestLayout& layout) {
    const uint8_t* block = reinterpret_cast<const uint8_t*>(bits);
    const unsigned levels = unsigned(layout.offsets.size());
    for (unsigned level = 0; level < levels; ++level) {
        EXPECT_EQ(bits[level], block + layout.offsets[level]) << level;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(bits[level]) % 16, 0u) << level;
    }
    // The slots behind the levels must be null up to the rounded count, including the one that
    // rounding may have added.
    for (unsigned slot = levels; slot < layout.slots; ++slot)
        EXPECT_EQ(bits[slot], nullptr) << slot;
}

// Fills every level with its own byte, then checks that no level overlaps
// another.
void ImgMemTestFillAndCheck(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levels, uint8_t seed) {
    // All levels are filled before the first is counted. Counting right after each fill would miss
    // a later level that overwrites an earlier one.
    for (unsigned level = 0; level < levels; ++level)
        std::fill_n(bits[level], ImgCalcLevelBytes(format, dims, level), uint8_t(seed + level));
    for (unsigned level = 0; level < levels; ++level) {
        const uint64_t bytes = ImgCalcLevelBytes(format, dims, level);
        EXPECT_EQ(std::count(bits[level], bits[level] + bytes, uint8_t(seed + level)), int64_t(bytes)) << level;
    }
}

struct ImgMemTestImage {
    unsigned format;
    ImgDims dims;
    unsigned levels;  // asked for
    // Written by hand instead of taken from ImgCalcLevelCount, so the clamping of the asked count
    // is checked too.
    unsigned expectedLevels;
};

// Plain formats halve the longer side down to 1: 300 x 7 gives 300, 150, 75, 37, 18, 9, 4, 2, 1,
// nine levels. The DXT rows stop at the 4 x 4 block, so 256 x 64 gives seven. Asking for 0 or 50
// levels of 64 x 64 both mean seven.
const ImgMemTestImage s_imgMemTestImages[] = {
    {GR_FORMAT_ARGB_8888, {1, 1}, 0, 1},
    {GR_FORMAT_ARGB_8888, {64, 64}, 0, 7},
    {GR_FORMAT_ARGB_8888, {64, 64}, 3, 3},
    {GR_FORMAT_ARGB_8888, {64, 64}, 50, 7},
    {GR_FORMAT_RGB_888, {300, 7}, 0, 9},
    {GR_FORMAT_AL_44, {5, 3}, 0, 3},
    {GR_FORMAT_DXT1, {2, 1}, 0, 1},
    {GR_FORMAT_DXT1, {4, 4}, 0, 1},
    {GR_FORMAT_DXT5, {8, 8}, 0, 2},
    {GR_FORMAT_DXT3, {256, 64}, 0, 7},
    {GR_FORMAT_L_8, {256, 1}, 0, 9},
    {GR_FORMAT_ARGB_4444, {2048, 2}, 0, 12},
    {GR_FORMAT_L_8, {4096, 4}, 0, 13},
    {GR_FORMAT_P_8, {16, 16}, 0, 5},
};

TEST(ImgMemTest, HeadersFillWholeSixteenByteUnits) {
    // Levels plus 5, at least 12, then rounded up to even: 8 gives 13 and so 14, 9 gives 14, 10
    // gives 15 and so 16. The 8192 x 1 image has 14 levels, enough for the largest count here.
    const std::pair<unsigned, unsigned> levelsToSlots[] = {{1, 12}, {7, 12}, {8, 14}, {9, 14},
                                                           {10, 16}, {11, 16}, {12, 18}, {13, 18}};
    for (auto [levels, slots] : levelsToSlots) {
        unsigned inOut = ImgMemTestDefaultSlots(levels);
        ImgMemCalcLayout(GR_FORMAT_L_8, {8192, 1}, levels, &inOut);
        EXPECT_EQ(inOut, slots) << levels;
    }
}

TEST(ImgMemTest, LayoutTotalsFollowTheLevels) {
    unsigned slots = 12;
    // 96 header bytes, then 1x1 .. 64x64 of 4 bytes per pixel.
    EXPECT_EQ(ImgMemCalcLayout(GR_FORMAT_ARGB_8888, {64, 64}, 7, &slots),
              96u + 16 + 16 + 64 + 256 + 1024 + 4096 + 16384);
    // Twelve slots fill 96 bytes, already whole 16-byte units, so the count comes back unchanged.
    EXPECT_EQ(slots, 12u);
    for (const ImgMemTestImage& image : s_imgMemTestImages) {
        unsigned inOut = ImgMemTestDefaultSlots(image.expectedLevels);
        const ImgMemTestLayout expected =
            ImgMemTestExpected(image.format, image.dims, image.expectedLevels, inOut);
        EXPECT_EQ(ImgMemCalcLayout(image.format, image.dims, image.expectedLevels, &inOut), expected.total);
        EXPECT_EQ(inOut, expected.slots);
    }
}

TEST(ImgMemTest, LayoutsTooLargeForSixtyFourBitsAreRefused) {
    unsigned slots = 12;
    // Nearly 2^64 pixels of 4 bytes cannot be counted in 64 bits, so a single level is already too
    // large.
    EXPECT_EQ(ImgMemCalcLayout(GR_FORMAT_ARGB_8888, {0xFFFFFFFF, 0xFFFFFFFF}, 1, &slots), 0u);
    // Each level fits, their sum does not.
    slots = 12;
    // Level 1 takes about 2^62 bytes and level 0 just under 2^64. The walk places level 1 first
    // and overflows when it adds level 0.
    EXPECT_EQ(ImgMemCalcLayout(GR_FORMAT_L_8, {0xFFFFFFFF, 0xFFFFFFFF}, 2, &slots), 0u);
}

TEST(ImgMemTest, SlotsMustOutnumberLevels) {
    CAssertCatcher catcher;
    // Seven slots for seven levels leave no null slot to end the table.
    unsigned slots = 7;
    ImgMemCalcLayout(GR_FORMAT_ARGB_8888, {64, 64}, 7, &slots);
    EXPECT_TRUE(catcher.Saw("*levelSlots > levels"));
}

TEST(ImgMemTest, AllocatedBitsHaveTheLayout) {
    for (const ImgMemTestImage& image : s_imgMemTestImages) {
        SCOPED_TRACE(image.format);
        SCOPED_TRACE(image.dims.x);
        const int64_t before = ImgMemGetTotalBytes();
        uint8_t** bits = ImgMemAlloc(image.format, image.dims, image.levels, IMG_MEM_CATEGORY, MEM_ARENA_DEFAULT, false);
        ASSERT_NE(bits, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(bits) % 16, 0u);
        const ImgMemTestLayout expected = ImgMemTestExpected(image.format, image.dims, image.expectedLevels,
                                                             ImgMemTestDefaultSlots(image.expectedLevels));
        ImgMemTestCheckSlots(bits, expected);
        // Only a lower bound, because the allocator may hand out more than was asked for. The
        // counter follows that real size, not the layout total.
        EXPECT_GE(MemSize(bits), expected.total);
        EXPECT_EQ(ImgMemGetTotalBytes() - before, int64_t(MemSize(bits)));
        // Passes the count that was asked for, so validation has to clamp 0 and 50 in the same way
        // as the allocation did.
        EXPECT_TRUE(ImgMemValidate(bits, image.format, image.dims, image.levels));
        ImgMemTestFillAndCheck(bits, image.format, image.dims, image.expectedLevels, 0x40);
        ImgMemFree(bits);
        EXPECT_EQ(ImgMemGetTotalBytes(), before);
    }
}

TEST(ImgMemTest, SevenLevelsStartBehindTwelveSlotsAndEndWithLevelZero) {
    uint8_t** bits = ImgMemAllocDefault(GR_FORMAT_ARGB_8888, {64, 64}, 0, IMG_MEM_CATEGORY);
    const uint8_t* block = reinterpret_cast<const uint8_t*>(bits);
    // Level 6 is the 1 x 1 level, which sits directly behind the header at byte 96.
    EXPECT_EQ(bits[6], block + 12 * sizeof(void*));
    for (unsigned slot = 7; slot < 12; ++slot)
        EXPECT_EQ(bits[slot], nullptr);
    unsigned slots = 12;
    // Level 0 ends exactly at the total because its 16384 bytes need no padding.
    EXPECT_EQ(bits[0] + ImgCalcLevelBytes(GR_FORMAT_ARGB_8888, {64, 64}, 0),
              block + ImgMemCalcLayout(GR_FORMAT_ARGB_8888, {64, 64}, 7, &slots));
    ImgMemFree(bits);
}

TEST(ImgMemTest, BlocksThatCannotBeServedAreRefused) {
    const ImgDims huge = {0xFFFFFFFF, 0xFFFFFFFF};
    const ImgDims tooLarge = {0x10000, 0x10000};  // 16 GB of ARGB 8888
    const int64_t before = ImgMemGetTotalBytes();
    {
        CAssertCatcher catcher;
        EXPECT_EQ(ImgMemAlloc(GR_FORMAT_ARGB_8888, huge, 1, IMG_MEM_CATEGORY, MEM_ARENA_DEFAULT, true), nullptr);
        EXPECT_EQ(ImgMemAlloc(GR_FORMAT_ARGB_8888, tooLarge, 1, IMG_MEM_CATEGORY, MEM_ARENA_DEFAULT, true), nullptr);
        // With allowFail a refusal is silent, both for a size beyond 64 bits and for one that is
        // merely too large.
        EXPECT_EQ(catcher.Count(), 0u);
    }
    {
        CAssertCatcher catcher;
        EXPECT_EQ(ImgMemAllocDefault(GR_FORMAT_ARGB_8888, tooLarge, 1, IMG_MEM_CATEGORY), nullptr);
        EXPECT_TRUE(catcher.Saw("allowFail || fits"));
    }
    // Refused blocks must leave the counter alone.
    EXPECT_EQ(ImgMemGetTotalBytes(), before);
}

TEST(ImgMemTest, FreeAcceptsNull) {
    const int64_t before = ImgMemGetTotalBytes();
    ImgMemFree(nullptr);
    EXPECT_EQ(ImgMemGetTotalBytes(), before);
}

TEST(ImgMemTest, ValidationRejectsOtherLayouts) {
    // 32 x 16 has six levels, so asking for 0 or 6 describes the same layout.
    const ImgDims dims = {32, 16};
    uint8_t** bits = ImgMemAllocDefault(GR_FORMAT_ARGB_8888, dims, 0, IMG_MEM_CATEGORY);
    EXPECT_TRUE(ImgMemValidate(bits, GR_FORMAT_ARGB_8888, dims, 0));
    EXPECT_TRUE(ImgMemValidate(bits, GR_FORMAT_ARGB_8888, dims, 6));
    // With five levels expected, slot 5 should be null but still points to the 1 x 1 level.
    EXPECT_FALSE(ImgMemValidate(bits, GR_FORMAT_ARGB_8888, dims, 5));
    // The smallest levels agree because both formats pad them to 16 bytes. The 4 x 2 level takes
    // 16 bytes instead of 32, so level 2 is expected at 144 and found at 160.
    EXPECT_FALSE(ImgMemValidate(bits, GR_FORMAT_RGB_565, dims, 0));
    EXPECT_FALSE(ImgMemValidate(bits, GR_FORMAT_ARGB_8888, {64, 16}, 0));
    EXPECT_FALSE(ImgMemValidate(nullptr, GR_FORMAT_ARGB_8888, dims, 0));

    uint8_t* const level2 = bits[2];
    // Moves the pointer by one whole alignment unit, so it is still aligned and only the
    // comparison of offsets can reject it.
    bits[2] += 16;
    EXPECT_FALSE(ImgMemValidate(bits, GR_FORMAT_ARGB_8888, dims, 0));
    bits[2] = level2;
    // Slot 9 lies behind the six levels but inside the 12-slot header, where a null is required.
    bits[9] = level2;
    EXPECT_FALSE(ImgMemValidate(bits, GR_FORMAT_ARGB_8888, dims, 0));
    bits[9] = nullptr;
    // A null first slot makes the table look empty, which is rejected before the slot count is
    // derived from the last level.
    bits[0] = nullptr;
    EXPECT_FALSE(ImgMemValidate(bits, GR_FORMAT_ARGB_8888, dims, 0));
    // Not null, so the level count looks right again; the address is wrong for level 0.
    bits[0] = level2;
    EXPECT_FALSE(ImgMemValidate(bits, GR_FORMAT_ARGB_8888, dims, 0));
    // Freeing goes by the block address, so the altered pointer table does not matter.
    ImgMemFree(bits);
}

TEST(ImgMemTest, ValidationAllowsALittleSlackAtTheEnd) {
    const unsigned format = GR_FORMAT_ARGB_8888;
    const ImgDims dims = {16, 16};
    const ImgMemTestLayout layout = ImgMemTestExpected(format, dims, 5, 12);
    for (uint64_t extra : {0u, 64u, 4000u, 4096u, 4200u, 9000u}) {
        // Built by hand to control the size of the block. It bypasses the byte counter, so it goes
        // back through MemFree and not ImgMemFree.
        auto* block = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_DEFAULT, unsigned(layout.total + extra), 16, false,
                                                     __FILE__, __LINE__, IMG_MEM_CATEGORY, 0));
        uint8_t** bits = reinterpret_cast<uint8_t**>(block);
        std::fill_n(bits, layout.slots, nullptr);
        for (unsigned level = 0; level < 5; ++level)
            bits[level] = block + layout.offsets[level];
        // Worked out from the real block size, since the allocator may round up. That leaves the
        // outcome for 4000 and 4096 extra bytes open, while more than 4096 must always fail.
        const bool withinSlack = MemSize(block) - layout.total <= IMG_MEM_SLACK_BYTES;
        EXPECT_EQ(ImgMemValidate(bits, format, dims, 0), withinSlack) << extra << " " << MemSize(block);
        if (extra <= 64) {
            EXPECT_TRUE(withinSlack);
        }
        if (extra > 4096) {
            EXPECT_FALSE(withinSlack);
        }
        MemFree(block);
    }
}

struct ImgMemTestResize {
    unsigned format;
    ImgDims from;
    ImgDims to;
};

TEST(ImgMemTest, ChangingTheLevelCountKeepsTheSurvivingLevels) {
    const ImgMemTestResize cases[] = {
        {GR_FORMAT_ARGB_8888, {64, 64}, {128, 128}},  // 7 to 8 levels, room in the header
        {GR_FORMAT_ARGB_8888, {128, 128}, {32, 32}},  // 8 to 6 levels
        {GR_FORMAT_ARGB_8888, {1, 1}, {2048, 1}},     // 1 to 12 levels: the header is too small
        {GR_FORMAT_DXT1, {16, 16}, {64, 64}},         // 3 to 5 levels
        {GR_FORMAT_DXT5, {256, 256}, {4, 4}},         // 7 levels to 1
    };
    for (const ImgMemTestResize& c : cases) {
        SCOPED_TRACE(c.from.x);
        SCOPED_TRACE(c.to.x);
        const int64_t before = ImgMemGetTotalBytes();
        uint8_t** bits = ImgMemAllocDefault(c.format, c.from, 0, IMG_MEM_CATEGORY);
        const unsigned fromLevels = ImgCalcLevelCount(c.format, c.from);
        const unsigned toLevels = ImgCalcLevelCount(c.format, c.to);
        ImgMemTestFillAndCheck(bits, c.format, c.from, fromLevels, 0x10);
        // Copied because the pointer table is rewritten by a resize in place and freed with the
        // block otherwise.
        std::vector<uint8_t*> oldLevels(bits, bits + fromLevels);

        uint8_t** resized = ImgMemSetLevelCount(bits, c.format, c.to, 0);
        ASSERT_NE(resized, nullptr);
        EXPECT_TRUE(ImgMemValidate(resized, c.format, c.to, 0));
        // The smallest levels correspond.
        for (unsigned level = 0; level < toLevels; ++level) {
            // Levels added at the top have no old data to compare with.
            if (level + fromLevels < toLevels)
                continue;
            // From 64 x 64 to 128 x 128, new level 1 is old level 0; from 128 x 128 to 32 x 32,
            // new level 0 is old level 2.
            const unsigned old = level + fromLevels - toLevels;
            const uint64_t bytes = ImgCalcLevelBytes(c.format, c.to, level);
            EXPECT_EQ(bytes, ImgCalcLevelBytes(c.format, c.from, old));
            EXPECT_EQ(std::count(resized[level], resized[level] + bytes, uint8_t(0x10 + old)), int64_t(bytes))
                << level;
            // In place means that the data did not move, only the slot that points to it.
            if (resized == bits) {
                EXPECT_EQ(resized[level], oldLevels[old]) << level;
            }
        }
        // Holds on both paths: one block is left, either resized or new with the old one freed.
        EXPECT_EQ(ImgMemGetTotalBytes() - before, int64_t(MemSize(resized)));
        // Writes every level, the added ones too, to show that they lie apart from each other.
        ImgMemTestFillAndCheck(resized, c.format, c.to, toLevels, 0x80);
        ImgMemFree(resized);
        EXPECT_EQ(ImgMemGetTotalBytes(), before);
    }
}

TEST(ImgMemTest, AHeaderWithoutRoomMovesTheLevels) {
    uint8_t** bits = ImgMemAllocDefault(GR_FORMAT_L_8, {1, 1}, 0, IMG_MEM_CATEGORY);
    bits[0][0] = 0x5A;
    // One level has 12 slots, but 2048 x 1 needs 12 levels and a null slot behind them, so the
    // block cannot be kept.
    uint8_t** resized = ImgMemSetLevelCount(bits, GR_FORMAT_L_8, {2048, 1}, 0);
    EXPECT_NE(resized, bits);
    // The only old level, 1 x 1, is now the last of twelve.
    EXPECT_EQ(resized[11][0], 0x5A);
    // The new block gets the default header for 12 levels: 17 slots, rounded to 18.
    ImgMemTestCheckSlots(resized, ImgMemTestExpected(GR_FORMAT_L_8, {2048, 1}, 12, 17));
    ImgMemFree(resized);
}

TEST(ImgMemTest, TheSameLevelCountKeepsTheBits) {
    uint8_t** bits = ImgMemAllocDefault(GR_FORMAT_ARGB_8888, {8, 8}, 0, IMG_MEM_CATEGORY);
    // 8 x 8 has four levels, so 4 and 0 both ask for the count that is already there.
    EXPECT_EQ(ImgMemSetLevelCount(bits, GR_FORMAT_ARGB_8888, {8, 8}, 4), bits);
    EXPECT_EQ(ImgMemSetLevelCount(bits, GR_FORMAT_ARGB_8888, {8, 8}, 0), bits);
    ImgMemFree(bits);
}

TEST(ImgMemTest, PalettedBitsCannotChangeTheirLevelCount) {
    uint8_t** bits = ImgMemAllocDefault(GR_FORMAT_P_8, {8, 8}, 0, IMG_MEM_CATEGORY);
    CAssertCatcher catcher;
    // The call goes on after the caught assertion and may answer with another block, so the result
    // replaces bits before the free.
    bits = ImgMemSetLevelCount(bits, GR_FORMAT_P_8, {16, 16}, 0);
    EXPECT_TRUE(catcher.Saw("!(ImgFmtClassify(format) & IMG_FMT_PALETTED)"));
    ImgMemFree(bits);
}

TEST(ImgMemTest, CubesHoldSixImagesBehindTheirFacePointers) {
    const unsigned format = GR_FORMAT_DXT1;
    const ImgDims dims = {16, 16};
    const int64_t before = ImgMemGetTotalBytes();
    ImgCube* cube = ImgMemAllocCubeImg(format, dims, 0);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(cube) % 16, 0u);
    // 16 x 16 DXT1 has levels of 8, 32 and 128 bytes. Behind 96 header bytes that makes 96 + 16 +
    // 32 + 128 = 272 per face, so face 1 starts at 48 + 272 = 320.
    const ImgMemTestLayout layout = ImgMemTestExpected(format, dims, 3, 12);
    const uint8_t* block = reinterpret_cast<const uint8_t*>(cube);
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face) {
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(cube->faces[face]), block + 48 + face * layout.total);
        ImgMemTestCheckSlots(cube->faces[face], layout);
        ImgMemTestFillAndCheck(cube->faces[face], format, dims, 3, uint8_t(face * 16));
    }
    // Runs after all faces are filled, so it notices a later face that wrote into an earlier one.
    // The seeds lie 16 apart and each face uses three of them.
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face)
        EXPECT_EQ(cube->faces[face][0][0], uint8_t(face * 16));
    EXPECT_GE(MemSize(cube), 48 + 6 * layout.total);
    EXPECT_EQ(ImgMemGetTotalBytes() - before, int64_t(MemSize(cube)));
    EXPECT_TRUE(ImgMemValidateCube(cube, format, dims, 3));
    EXPECT_FALSE(ImgMemValidateCube(cube, format, dims, 2));
    EXPECT_FALSE(ImgMemValidateCube(cube, GR_FORMAT_DXT5, dims, 3));

    uint8_t** const face4 = cube->faces[4];
    // Points to a well-formed image, but one at the offset of face 3.
    cube->faces[4] = cube->faces[3];
    EXPECT_FALSE(ImgMemValidateCube(cube, format, dims, 3));
    cube->faces[4] = face4;
    // The face pointer is right this time; only a level pointer inside the face is off.
    face4[1] += 16;
    EXPECT_FALSE(ImgMemValidateCube(cube, format, dims, 3));
    face4[1] -= 16;
    // Valid again once both changes are undone, so the rejections came from them alone.
    EXPECT_TRUE(ImgMemValidateCube(cube, format, dims, 3));
    EXPECT_FALSE(ImgMemValidateCube(nullptr, format, dims, 3));
    ImgMemFree(cube);
    EXPECT_EQ(ImgMemGetTotalBytes(), before);
}

TEST(ImgMemTest, PalettedCubesAssert) {
    CAssertCatcher catcher;
    ImgMemFree(ImgMemAllocCube(GR_FORMAT_P_8, {4, 4}, 1, IMG_MEM_CATEGORY));
    EXPECT_TRUE(catcher.Saw("!(ImgFmtClassify(format) & IMG_FMT_PALETTED)"));
}

TEST(ImgMemTest, SliceArraysHoldTheirImagesBehindThePointers) {
    const unsigned format = GR_FORMAT_ARGB_8888;
    const ImgDims dims = {8, 4};
    const ImgMemTestLayout layout = ImgMemTestExpected(format, dims, 4, 12);
    // Odd counts need padding behind the pointers: 3 take 24 bytes rounded to 32, the same header
    // as 4.
    for (uint32_t count : {1u, 3u, 4u}) {
        const int64_t before = ImgMemGetTotalBytes();
        uint8_t*** slices = ImgMemAllocSlices(format, {dims.x, dims.y, count}, 0, IMG_MEM_CATEGORY);
        ASSERT_NE(slices, nullptr);
        const uint8_t* block = reinterpret_cast<const uint8_t*>(slices);
        const uint64_t header = (count * sizeof(void*) + 15) / 16 * 16;
        for (uint32_t i = 0; i < count; ++i) {
            EXPECT_EQ(reinterpret_cast<const uint8_t*>(slices[i]), block + header + i * layout.total);
            ImgMemTestCheckSlots(slices[i], layout);
            ImgMemTestFillAndCheck(slices[i], format, dims, 4, uint8_t(i * 8));
        }
        EXPECT_EQ(ImgMemGetTotalBytes() - before, int64_t(MemSize(slices)));
        ImgMemFree(slices);
        EXPECT_EQ(ImgMemGetTotalBytes(), before);
    }
}

TEST(ImgMemTest, SliceArraysRefuseBlockAndPalettedFormats) {
    for (unsigned format : {unsigned(GR_FORMAT_DXT1), unsigned(GR_FORMAT_P_8)}) {
        // A new catcher for each format, so the assertion of the first cannot pass for that of the
        // second.
        CAssertCatcher catcher;
        ImgMemFree(ImgMemAllocSlices(format, {4, 4, 2}, 1, IMG_MEM_CATEGORY));
        EXPECT_TRUE(catcher.Saw("!(ImgFmtClassify(format) & (IMG_FMT_PALETTED | IMG_FMT_COMPRESSED))"));
    }
}

TEST(ImgMemTest, TheCounterAddsUpAcrossThreads) {
    const int64_t before = ImgMemGetTotalBytes();
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            // Widths run from 1 to 20 and differ between the threads at the same step, so blocks
            // of several sizes are added and subtracted at once.
            for (unsigned i = 0; i < 200; ++i)
                ImgMemFree(ImgMemAllocDefault(GR_FORMAT_ARGB_8888, {1u + t + i % 17, 3}, 0, IMG_MEM_CATEGORY));
        });
    }
    // The counter can be compared only after all threads have freed their last block.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(ImgMemGetTotalBytes(), before);
}

TEST(ImgMemTest, StoresWordsLittleEndianAtAnyAlignment) {
    uint8_t bytes[7] = {};
    ImgStoreU32(bytes + 1, 0x11223344);
    // Overwrites the two high bytes of the first word at 3 and 4. Both offsets are odd, and byte 0
    // must stay 0.
    ImgStoreU32(bytes + 3, 0xA1B2C3D4);
    const uint8_t expected[7] = {0, 0x44, 0x33, 0xD4, 0xC3, 0xB2, 0xA1};
    EXPECT_TRUE(std::equal(bytes, bytes + 7, expected));
}

}  // namespace
