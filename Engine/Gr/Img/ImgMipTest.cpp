/*
 * Checks mip generation in two ways: small chains against values worked out by hand, and larger
 * ones by comparing the bytes of every way to run. For the comparison, one set of generated pixels
 * is loaded into a fresh image per run, and the plain level loop on the calling thread gives the
 * reference. Tests that queue jobs use a fixture that starts the job manager before each test and
 * shuts it down afterwards; the others stick to formats and calls that run inline. Refused
 * arguments are observed through an assert catcher that lets the call carry on.
 */
#include "Engine/Gr/Img/ImgMip.h"

#include "Engine/Gr/Img/ImgCvt.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Services/JobManager/JobManager.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestJobManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A chain of levels down to 1x1 in buffers of their own, level 0 set from
// "ARGB 8888" pixels through the registered converter.
class CMipTestImage {
public:
    // Allocates one tight buffer per level until both sides are 1: 8 x 2 gives 8 x 2, 4 x 1, 2 x 1
    // and 1 x 1. The 0xCD fill makes bytes that generation failed to write stand out against the
    // expected ones.
    CMipTestImage(unsigned format, ImgDims dims) : m_format(format), m_dims(dims) {
        ImgDims level = dims;
        for (;;) {
            m_levels.emplace_back(size_t(ImgCalcLevelBytes(format, level, 0)), uint8_t(0xCD));
            if (level.x == 1 && level.y == 1)
                break;
            level = ImgLevelDims(level, 1);
        }
        for (std::vector<uint8_t>& bytes : m_levels)
            m_bits.push_back(bytes.data());
    }

    uint8_t* const* Bits() const { return m_bits.data(); }
    unsigned LevelCount() const { return unsigned(m_levels.size()); }
    const std::vector<std::vector<uint8_t>>& Levels() const { return m_levels; }
    const std::vector<uint8_t>& Level(unsigned level) const { return m_levels[level]; }
    std::vector<uint8_t>& Level(unsigned level) { return m_levels[level]; }

    // argb must hold exactly dims.x * dims.y pixels in tight rows, since the copy takes its length
    // from the vector and the converter its pitch from the width.
    void SetTop(const std::vector<uint32_t>& argb) {
        if (m_format == GR_FORMAT_ARGB_8888) {
            std::memcpy(m_bits[0], argb.data(), argb.size() * 4);
            return;
        }
        const CBltInterface* encoder = ImgCvtFindBlt(m_format, GR_FORMAT_ARGB_8888, 0);
        // A fatal gtest assertion returns from this function only, so after a failure here the
        // calling test goes on with level 0 still at its fill value.
        ASSERT_NE(encoder, nullptr);
        encoder->Blt(m_bits[0], int(ImgCalcPitch(m_format, m_dims.x, 0)),
                     reinterpret_cast<const uint8_t*>(argb.data()), int(m_dims.x * 4), m_dims);
    }

private:
    unsigned m_format;
    ImgDims m_dims;
    std::vector<std::vector<uint8_t>> m_levels;
    // Points into the buffers of m_levels, so no level may be resized after construction, and a
    // copied image would still point at the buffers of the one it was copied from.
    std::vector<uint8_t*> m_bits;
};

// How the alpha of the test pixels varies.
enum class EMipTestAlpha {
    Opaque,
    Tiles,  // one alpha per 32 x 32 tile
    Noise,
};

uint32_t MipTestAlpha(EMipTestAlpha alpha, uint32_t x, uint32_t y, uint32_t noise) {
    switch (alpha) {
    case EMipTestAlpha::Opaque:
        return 0xFF;
    case EMipTestAlpha::Tiles:
        // Steps of 70 across and 20 down, wrapped to a byte: tile (1, 1) gets 90, tile (3, 3) gets
        // 270 & 0xFF = 14. Tile edges stay on the edges of 4 x 4 blocks down to level 3, where a
        // tile is 4 pixels wide, so those blocks have a uniform alpha.
        return (x / 32 * 70 + y / 32 * 20) & 0xFF;
    case EMipTestAlpha::Noise:
        break;
    }
    // Noise leaves the switch to end up here, so every path of the function returns a value.
    return (x * y + noise) & 0xFF;
}

// Pixels with every colour channel varying.
std::vector<uint32_t> MipTestPixels(ImgDims dims, EMipTestAlpha alpha) {
    std::vector<uint32_t> pixels(size_t{dims.x} * dims.y);
    // The fixed seed gives the same pixels on every run, so a failure can be reproduced.
    uint32_t state = 12345;
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Unsigned arithmetic wraps modulo 2^32 by design. The upper 16 bits are used below
        // because the low bits of such a generator repeat after short periods.
        state = state * 1103515245 + 12345;
        const uint32_t x = uint32_t(i % dims.x);
        const uint32_t y = uint32_t(i / dims.x);
        const uint32_t noise = state >> 16;
        // A position ramp plus a few noise bits per channel, each masked to a byte before it is
        // shifted into place. At x = 70 the lowest channel is 280 plus noise, which wraps to 24
        // plus noise. The masks keep one channel from carrying into the next.
        pixels[i] = ((x * 4 + (noise & 15)) & 0xFF) | ((y * 3 + (noise >> 4 & 31)) & 0xFF) << 8 |
                    ((x + y + (noise >> 9 & 15)) & 0xFF) << 16 |
                    MipTestAlpha(alpha, x, y, noise >> 12) << 24;
    }
    return pixels;
}

// dims are level 0's, as ImgMipCountJobs takes them; the size limit is applied to level
// levelsProvided - 1.
struct MipTestCountCase {
    unsigned format;
    unsigned levelsProvided;
    ImgDims dims;
    unsigned levelsRequested;
    unsigned expected;
};

TEST(ImgMip, CountsBandJobsForLargeCommonBlockImages) {
    const MipTestCountCase cases[] = {
        // 32 + 16 + 8 + 4 + 2 + 1 + 1 + 1.
        {GR_FORMAT_DXT1, 1, {1024, 1024}, 9, 65},
        // 64 x 64 is exactly 4096 pixels: 2 + 1 + 1 + 1.
        {GR_FORMAT_DXT5, 1, {64, 64}, 5, 5},
        {GR_FORMAT_DXTL, 1, {256, 16}, 4, 3},
        // Counted from the last provided level: level 1 of 128 x 128 is 64 x 64.
        {GR_FORMAT_DXTN, 2, {128, 128}, 6, 5},
        {GR_FORMAT_DXT5, 3, {128, 128}, 6, 1},
        {GR_FORMAT_DXT5, 1, {32, 32}, 6, 1},
        // Other formats always take one job.
        {GR_FORMAT_DXT3, 1, {1024, 1024}, 9, 1},
        {GR_FORMAT_ARGB_8888, 1, {1024, 1024}, 11, 1},
    };
    // The expected counts follow one job per started 16 pixel rows, at least one per level: level
    // 1 of 1024 x 1024 has 512 rows and takes 32 jobs. Width does not add jobs, as 256 x 16 shows
    // with one for each of its three levels.
    for (const MipTestCountCase& c : cases) {
        EXPECT_EQ(ImgMipCountJobs(c.format, c.levelsProvided, c.dims.x, c.dims.y, c.levelsRequested), c.expected)
            << c.format << " " << c.dims.x << "x" << c.dims.y;
    }
}

struct MipTestChainCase {
    ImgDims dims;
    std::vector<uint32_t> top;
    std::vector<std::vector<uint8_t>> expected;  // levels 1 and on
};

// "L 8" chains to 1x1: halving both sides, then the long side alone, each
// a rounded mean.
TEST(ImgMip, NonSquareChainsHalveTheLongSideDownToOnePixel) {
    // The first pixel of 8 x 2 is the mean of 0, 10, 1 and 11, so 5.5, rounded up to 6. Then 6 and
    // 26 give 16, and 16 and 56 give 36. The three cases cover ShrinkXY followed by ShrinkX,
    // ShrinkXY followed by ShrinkY, and ShrinkY alone.
    const MipTestChainCase cases[] = {
        {{8, 2}, {0, 10, 20, 30, 40, 50, 60, 70, 1, 11, 21, 31, 41, 51, 61, 71}, {{6, 26, 46, 66}, {16, 56}, {36}}},
        {{2, 8}, {0, 1, 10, 11, 20, 21, 30, 31, 40, 41, 50, 51, 60, 61, 70, 71}, {{6, 26, 46, 66}, {16, 56}, {36}}},
        {{1, 8}, {0, 1, 2, 3, 4, 5, 6, 8}, {{1, 3, 5, 7}, {2, 6}, {4}}},
    };
    for (const MipTestChainCase& c : cases) {
        CMipTestImage image(GR_FORMAT_L_8, c.dims);
        // Fatal, because the loop below indexes c.expected by level.
        ASSERT_EQ(image.LevelCount(), c.expected.size() + 1);
        for (size_t i = 0; i < c.top.size(); ++i)
            image.Level(0)[i] = uint8_t(c.top[i]);
        ImgMipGenerateBlocking(image.Bits(), GR_FORMAT_L_8, c.dims, nullptr, 1, image.LevelCount());
        for (unsigned level = 1; level < image.LevelCount(); ++level)
            EXPECT_EQ(image.Level(level), c.expected[level - 1]) << c.dims.x << "x" << c.dims.y << " level " << level;
    }
}

TEST(ImgMip, GivenPitchesAddressEveryLevel) {
    // Level 0 is a 4x2 window of an 8-pixel-wide "ARGB 8888" image, level 1
    // a 2x1 window of a 3-pixel-wide one.
    std::vector<uint32_t> big(8 * 2, 0xDEADBEEF);
    // One pixel more than level 1 needs; it must keep its marker value, which shows that nothing
    // is written past the window.
    std::vector<uint32_t> small(3, 0xDEADBEEF);
    const uint32_t top[] = {0xFF000010, 0xFF000020, 0xFF000030, 0xFF000050,
                            0xFF000012, 0xFF000022, 0xFF000032, 0xFF000052};
    // Row i / 4 starts 8 pixels after the previous one, so top[5] lands at index 9. Reading with a
    // tight pitch of 4 pixels would mix the marker pixels into the means.
    for (unsigned i = 0; i < 8; ++i)
        big[(i / 4) * 8 + i % 4] = top[i];
    uint8_t* bits[] = {reinterpret_cast<uint8_t*>(big.data()), reinterpret_cast<uint8_t*>(small.data())};
    const uint32_t pitches[] = {8 * 4, 3 * 4};
    ImgMipGenerateBlocking(bits, GR_FORMAT_ARGB_8888, {4, 2}, pitches, 1, 2);
    // Lowest channel: 0x10 + 0x20 + 0x12 + 0x22 = 0x64, a quarter of which is 0x19; the right half
    // sums to 0x104 and gives 0x41.
    EXPECT_EQ(small, (std::vector<uint32_t>{0xFF000019, 0xFF000041, 0xDEADBEEF}));
}

// All cases share one image, so the case that writes has to stay last: after it the levels no
// longer equal the copy in before.
TEST(ImgMip, RefusedArgumentsAssertAndWriteNothing) {
    CMipTestImage image(GR_FORMAT_L_8, {6, 4});
    const std::vector<std::vector<uint8_t>> before = image.Levels();
    struct {
        unsigned format;
        ImgDims dims;
        unsigned provided;
        unsigned requested;
        // The source text of the asserted condition in ImgMip.cpp; rewording a condition there
        // means changing it here too.
        const char* text;
        bool writes;
    } cases[] = {
        {GR_FORMAT_RG_1616F, {6, 4}, 1, 2, "shrink", false},
        {GR_FORMAT_P_8, {6, 4}, 1, 2, "!(ImgFmtClassify(format) & IMG_FMT_PALETTED)", false},
        {GR_FORMAT_L_8, {6, 4}, 0, 2, "levelsProvided", false},
        {GR_FORMAT_L_8, {6, 4}, 2, 1, "levelsProvided <= levelsRequested", false},
        // 6x4 halves to 3x2, which cannot be halved again.
        {GR_FORMAT_L_8, {6, 4}, 1, 3, "(prevDims.x == 1) || !(prevDims.x & 1)", true},
    };
    for (const auto& c : cases) {
        // A new catcher for each case, so an assert of an earlier case cannot satisfy this one.
        CAssertCatcher asserts;
        ImgMipGenerateBlocking(image.Bits(), c.format, c.dims, nullptr, c.provided, c.requested);
        EXPECT_TRUE(asserts.Saw(c.text)) << c.text;
        if (!c.writes) {
            EXPECT_EQ(image.Levels(), before) << c.text;
        }
    }
}

TEST(ImgMip, NoLevelBelowOnePixel) {
    std::vector<uint8_t> top{1, 3}, bottom{0};
    // Level 2 is null on purpose: a write below the 1 x 1 level would crash. Level 1 is still
    // made, as the mean of 1 and 3.
    uint8_t* bits[] = {top.data(), bottom.data(), nullptr};
    CAssertCatcher asserts;
    ImgMipGenerateBlocking(bits, GR_FORMAT_A_8, {2, 1}, nullptr, 1, 3);
    EXPECT_TRUE(asserts.Saw("prevDims.y > nextDims.y"));
    EXPECT_EQ(bottom, std::vector<uint8_t>{2});
}

class ImgMipJobs : public testing::Test {
protected:
    void SetUp() override { TestJobManagerStart(); }
    void TearDown() override { JmShutdown(); }

    // The levels after generating them through jobs of the caller's group.
    static std::vector<std::vector<uint8_t>> GenerateInJobs(unsigned format, ImgDims dims,
                                                            const std::vector<uint32_t>& top) {
        CMipTestImage image(format, dims);
        image.SetTop(top);
        const unsigned levels = image.LevelCount();
        // Sized before the call, as ImgMipGenerateJobs fills the array without being told its
        // length. With tight pitches the count matches exactly, which is checked below.
        std::vector<JmJob*> jobs(ImgMipCountJobs(format, 1, dims.x, dims.y, levels));
        unsigned jobCount = 0;
        // Starts at a value other than 0, so the final comparison also proves that
        // ImgMipGenerateJobs clears the flag.
        std::atomic<uint32_t> done{77};
        JmGroup* group = JobManagerGroupCreate();
        ImgMipGenerateJobs(image.Bits(), format, dims, nullptr, 1, levels, group, jobs.data(), &jobCount, &done);
        // Waits for every job; only then may the counter be compared, the jobs freed and the
        // levels read.
        JobManagerGroupSync(group);
        JobManagerGroupDestroy(group);
        EXPECT_EQ(jobCount, jobs.size());
        EXPECT_EQ(done.load(), jobCount);
        for (unsigned i = 0; i < jobCount; ++i)
            JobManagerJobFree(jobs[i]);
        return image.Levels();
    }

    static std::vector<std::vector<uint8_t>> GenerateBlocking(unsigned format, ImgDims dims,
                                                              const std::vector<uint32_t>& top) {
        CMipTestImage image(format, dims);
        image.SetTop(top);
        // No group is passed: large block images go through band jobs in a group made by the call,
        // the rest run inline.
        ImgMipGenerateBlocking(image.Bits(), format, dims, nullptr, 1, image.LevelCount());
        return image.Levels();
    }

    // The level loop itself on this thread: the shrinkers without jobs.
    static std::vector<std::vector<uint8_t>> GenerateLevels(unsigned format, ImgDims dims,
                                                            const std::vector<uint32_t>& top) {
        CMipTestImage image(format, dims);
        image.SetTop(top);
        // With one level provided, the last provided level is level 0, so dims can be passed
        // unchanged.
        ImgMipGenerateLevels(format, image.LevelCount(), dims.x, dims.y, image.Bits(), nullptr, 1);
        return image.Levels();
    }
};

// The first byte where two chains differ, or success.
testing::AssertionResult MipTestSameLevels(const std::vector<std::vector<uint8_t>>& actual,
                                           const std::vector<std::vector<uint8_t>>& expected) {
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << actual.size() << " levels, expected " << expected.size();
    for (size_t level = 0; level < actual.size(); ++level) {
        // The shorter length bounds the index inside both buffers. Reporting a single position
        // keeps a failure readable where comparing whole vectors would print thousands of bytes.
        for (size_t i = 0; i < std::min(actual[level].size(), expected[level].size()); ++i) {
            if (actual[level][i] != expected[level][i]) {
                return testing::AssertionFailure() << "level " << level << " byte " << i << ": "
                                                   << int(actual[level][i]) << ", expected " << int(expected[level][i]);
            }
        }
    }
    return testing::AssertionSuccess();
}

struct MipTestSameCase {
    unsigned format;
    ImgDims dims;
    EMipTestAlpha alpha;
    // Expected job count, which shows which path a case takes: 11 for band jobs on 128 x 128, 1
    // for the single job.
    unsigned jobs;
};

// Inline, one job and band jobs (in the caller's group, or in a group of
// the call's own) write the same bytes.
TEST_F(ImgMipJobs, EveryWayToRunGivesTheSameBytes) {
    const MipTestSameCase cases[] = {
        // Band jobs: 4 + 2 + 1 + 1 + 1 + 1 + 1 over 128 down to 1.
        {GR_FORMAT_DXT5, {128, 128}, EMipTestAlpha::Tiles, 11},
        {GR_FORMAT_DXT5, {128, 128}, EMipTestAlpha::Noise, 11},
        {GR_FORMAT_DXT5, {128, 128}, EMipTestAlpha::Opaque, 11},
        {GR_FORMAT_DXT1, {128, 128}, EMipTestAlpha::Opaque, 11},
        // One job.
        {GR_FORMAT_DXT3, {64, 64}, EMipTestAlpha::Noise, 1},
        {GR_FORMAT_DXT5, {32, 32}, EMipTestAlpha::Noise, 1},
        {GR_FORMAT_ARGB_8888, {64, 32}, EMipTestAlpha::Noise, 1},
    };
    for (const MipTestSameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " " << c.dims.x << "x" << c.dims.y  << " alpha " << int(c.alpha));
        // Made once per case, so all three runs start from identical pixels.
        const std::vector<uint32_t> top = MipTestPixels(c.dims, c.alpha);
        EXPECT_EQ(ImgMipCountJobs(c.format, 1, c.dims.x, c.dims.y, CMipTestImage(c.format, c.dims).LevelCount()),
                  c.jobs);
        const auto reference = GenerateLevels(c.format, c.dims, top);
        EXPECT_TRUE(MipTestSameLevels(GenerateBlocking(c.format, c.dims, top), reference));
        EXPECT_TRUE(MipTestSameLevels(GenerateInJobs(c.format, c.dims, top), reference));
    }
}

// Band jobs compute tight pitches; a window of a larger image takes the
// single-job path and still matches its tight copy.
TEST_F(ImgMipJobs, WindowOfALargerImageUsesItsPitches) {
    const ImgDims dims{64, 64};
    const std::vector<uint32_t> top = MipTestPixels(dims, EMipTestAlpha::Noise);
    const auto reference = GenerateLevels(GR_FORMAT_DXT5, dims, top);

    // The same levels, each level L at the start of rows twice as long.
    CMipTestImage wide(GR_FORMAT_DXT5, {128, 64});
    // Pitches of a 128-pixel-wide chain for a 64-pixel-wide image. "DXT5" stores 16 bytes per 4 x
    // 4 block, so level 0 has 512 bytes per block row, of which the window uses 256.
    std::vector<uint32_t> pitches;
    for (unsigned level = 0; level < wide.LevelCount(); ++level)
        pitches.push_back(ImgCalcPitch(GR_FORMAT_DXT5, 128, level));
    const uint32_t tightTop = ImgCalcPitch(GR_FORMAT_DXT5, 64, 0);
    // 64 pixel rows are 16 rows of blocks. The already encoded top level is copied, so both chains
    // start from the same blocks.
    for (uint32_t row = 0; row < 16; ++row)
        std::memcpy(&wide.Level(0)[row * pitches[0]], &reference[0][row * tightTop], tightTop);
    // The count knows nothing of the pitches and gives the band job number, an ample size for the
    // array. The call itself then creates one job.
    ASSERT_EQ(ImgMipCountJobs(GR_FORMAT_DXT5, 1, dims.x, dims.y, 5), 5u);
    std::vector<JmJob*> jobs(5);
    unsigned jobCount = 0;
    JmGroup* group = JobManagerGroupCreate();
    ImgMipGenerateJobs(wide.Bits(), GR_FORMAT_DXT5, dims, pitches.data(), 1, 5, group, jobs.data(), &jobCount,
                       nullptr);
    JobManagerGroupSync(group);
    JobManagerGroupDestroy(group);
    EXPECT_EQ(jobCount, 1u);
    for (unsigned i = 0; i < jobCount; ++i)
        JobManagerJobFree(jobs[i]);
    // Stops at level 4, where the window is 4 x 4 and still one whole block. At level 5 the row
    // count below would be 2 / 4 = 0, and nothing would be compared.
    for (unsigned level = 1; level < 5; ++level) {
        const uint32_t tight = ImgCalcPitch(GR_FORMAT_DXT5, 64, level);
        for (uint32_t row = 0; row < ImgLevelExtent(64, level) / 4; ++row) {
            // Compares only the window's part of each row; the bytes to its right belong to the
            // wider image.
            EXPECT_EQ(0, std::memcmp(&wide.Level(level)[row * pitches[level]], &reference[level][row * tight], tight))
                << "level " << level << " row " << row;
        }
    }
}

TEST_F(ImgMipJobs, JobArgumentsAreAsserted) {
    CMipTestImage image(GR_FORMAT_L_8, {4, 4});
    JmJob* jobs[1] = {};
    unsigned jobCount = 5;
    CAssertCatcher asserts;
    // Everything but the group is valid, so the refusal is due to the null group alone. The job
    // slot must stay null, as the call returns before it creates anything.
    ImgMipGenerateJobs(image.Bits(), GR_FORMAT_L_8, {4, 4}, nullptr, 1, 3, nullptr, jobs, &jobCount, nullptr);
    EXPECT_TRUE(asserts.Saw("group"));
    EXPECT_EQ(jobs[0], nullptr);
}

}  // namespace
