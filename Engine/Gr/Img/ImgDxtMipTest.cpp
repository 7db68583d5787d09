/*
 * Checks levels built by ImgDxtMipPush against a reference that decodes the whole source to one
 * image, averages it and encodes the result. Source levels are encoded from generated blocks, then
 * the same level is built inline and on the workers of a job group, and both must equal the
 * reference byte for byte. Further tests pin the job counts, the clamp for a source one block high
 * and the refusals. Only the test that uses a group starts the job manager, and it destroys the
 * group before shutting the manager down.
 */
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtTestBlocks.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include "Services/JobManager/JobManager.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestJobManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct ImgDxtMipTestFormat {
    // The block size and alpha encoding are written out by hand, so the tests don't take them from
    // the code under test.
    unsigned format;
    unsigned alphaEnc;
    uint32_t blockBytes;
};

const ImgDxtMipTestFormat s_imgDxtMipTestFormats[] = {
    {GR_FORMAT_DXT1, DXT_ALPHA_ONE_BIT, 8},
    {GR_FORMAT_DXT5, DXT_ALPHA_INTERPOLATED, 16},
};

// A level of blocksX x blocksY blocks encoded from the test blocks.
std::vector<uint8_t> ImgDxtMipTestLevel(const ImgDxtMipTestFormat& format, uint32_t blocksX, uint32_t blocksY) {
    // The loop below reads blocksX * blocksY blocks, so the generator has to give at least four
    // for each one asked for: 16 x 22 = 352 blocks ask for 88.
    const std::vector<ImgDxtTestBlock> blocks = ImgDxtTestMakeBlocks((blocksX * blocksY + 3) / 4, true);
    std::vector<uint8_t> level(size_t(blocksX) * blocksY * format.blockBytes);
    for (uint32_t i = 0; i < blocksX * blocksY; ++i) {
        uint32_t pixels[16];
        memcpy(pixels, blocks[i].pixels, sizeof pixels);
        uint32_t words[4];
        unsigned count = 0;
        ImgDxtEncodeBlock(words, &count, pixels, format.alphaEnc, DXT_COLOR_PLAIN);
        // Copies the format's block size rather than all of words: 8 bytes for DXT1 are the first
        // two words.
        memcpy(level.data() + size_t(i) * format.blockBytes, words, format.blockBytes);
    }
    return level;
}

// The expected next level, pixel by pixel: decode all, average, encode.
std::vector<uint8_t> ImgDxtMipTestExpected(const ImgDxtMipTestFormat& format, const std::vector<uint8_t>& source,
                                           uint32_t blocksX, uint32_t blocksY) {
    const uint32_t width = blocksX * 4;
    std::vector<uint32_t> image(size_t(width) * blocksY * 4);
    for (uint32_t b = 0; b < blocksX * blocksY; ++b) {
        uint32_t pixels[16];
        ImgDxtDecodeBlock(pixels, source.data() + size_t(b) * format.blockBytes, format.alphaEnc, DXT_COLOR_PLAIN);
        // Blocks lie in row order, and so do the pixels in each. With 16 blocks across, pixel 6 of
        // block 17 goes to row 1 * 4 + 1 = 5, column 1 * 4 + 2 = 6.
        for (uint32_t i = 0; i < 16; ++i)
            image[(b / blocksX * 4 + i / 4) * width + b % blocksX * 4 + i % 4] = pixels[i];
    }
    // Halving without rounding or clamping fits even block counts only; a source one block high
    // would give an empty level here.
    const uint32_t destBlocksX = blocksX / 2;
    const uint32_t destBlocksY = blocksY / 2;
    std::vector<uint8_t> dest(size_t(destBlocksX) * destBlocksY * format.blockBytes);
    for (uint32_t b = 0; b < destBlocksX * destBlocksY; ++b) {
        uint32_t pixels[16];
        for (uint32_t i = 0; i < 16; ++i) {
            // The top left of the source pixels for this one: with 8 blocks across, pixel 5 of
            // block 9 is at (5, 5) and reads from (10, 10).
            const uint32_t x = (b % destBlocksX * 4 + i % 4) * 2;
            const uint32_t y = (b / destBlocksX * 4 + i / 4) * 2;
            const uint32_t* top = &image[size_t(y) * width + x];
            pixels[i] = ImgDxtAverage2x2(top[0], top[1], top[width], top[width + 1]);
        }
        uint32_t words[4];
        unsigned count = 0;
        ImgDxtEncodeBlock(words, &count, pixels, format.alphaEnc, DXT_COLOR_PLAIN);
        memcpy(dest.data() + size_t(b) * format.blockBytes, words, format.blockBytes);
    }
    return dest;
}

// Builds the level below with jobs: inline without a group, else on workers.
std::vector<uint8_t> ImgDxtMipTestBuild(const ImgDxtMipTestFormat& format, std::vector<uint8_t>& source,
                                        uint32_t destWidth, uint32_t destHeight, JmGroup* group,
                                        unsigned* jobsUsed, uint32_t* completedCount) {
    // Rounded up to whole blocks, so a level of 4 x 2 pixels gets one block.
    std::vector<uint8_t> dest(size_t((destWidth + 3) / 4) * ((destHeight + 3) / 4) * format.blockBytes);
    uint8_t* bits[2] = {source.data(), dest.data()};
    // More jobs than any caller needs, so the count returned shows how the rows were split and not
    // how many jobs were on offer.
    std::vector<JmJob*> jobs(8);
    for (JmJob*& job : jobs)
        job = JobManagerJobCreate();
    std::atomic<uint32_t> completed{0};
    *jobsUsed = ImgDxtMipPush(bits, format.format, destWidth, destHeight, 1, group, jobs.data(),
                              unsigned(jobs.size()), &completed);
    // The workers write to dest and to the local counter, so they must be done before either is
    // read and before the jobs are freed.
    if (group)
        JobManagerGroupSync(group);
    *completedCount = completed.load();
    // Frees the unused jobs too, as ImgDxtMipPush takes only the first ones it needs.
    for (JmJob* job : jobs)
        JobManagerJobFree(job);
    return dest;
}

TEST(ImgDxtMip, JobCounts) {
    struct Row {
        unsigned firstLevel;
        unsigned levelCount;
        uint32_t width;
        uint32_t height;
        unsigned expected;
    };
    // The third row spans levels 64, 32 and 16 pixels high: 16, 8 and 4 block rows, so 4, 2 and 1
    // jobs. The last row's range is empty, as it ends where it starts.
    const Row rows[] = {
        {1, 2, 32, 32, 1},           // a level of 4 x 4 blocks
        {1, 2, 512, 128, 4},         // a level of 64 x 16 blocks
        {1, 4, 512, 128, 4 + 2 + 1},
        {1, 10, 8, 8, 9},            // tiny levels still take one job each
        {2, 2, 64, 64, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ImgDxtMipJobCount(row.firstLevel, row.levelCount, row.width, row.height, nullptr), row.expected)
            << row.width << "x" << row.height;
    }
    // The 99 marks entries not written: level 0 lies before the first level and must keep it.
    unsigned perLevel[4] = {99, 99, 99, 99};
    ImgDxtMipJobCount(1, 4, 512, 128, perLevel);
    EXPECT_EQ(perLevel[0], 99u);
    EXPECT_EQ(perLevel[1], 4u);
    EXPECT_EQ(perLevel[2], 2u);
    EXPECT_EQ(perLevel[3], 1u);
}

// 16 x 22 source blocks: the level below has 11 block rows, three jobs of
// four rows and one of three. Inline, on workers and the reference agree.
TEST(ImgDxtMip, LevelMatchesReferenceAcrossJobCounts) {
    TestJobManagerStart();
    JmGroup* group = JobManagerGroupCreate();
    ASSERT_NE(group, nullptr);
    for (const ImgDxtMipTestFormat& format : s_imgDxtMipTestFormats) {
        std::vector<uint8_t> source = ImgDxtMipTestLevel(format, 16, 22);
        const std::vector<uint8_t> expected = ImgDxtMipTestExpected(format, source, 16, 22);
        // A null group runs the jobs on this thread, the other on the workers; both are held to
        // the same expected bytes.
        for (JmGroup* jobGroup : {static_cast<JmGroup*>(nullptr), group}) {
            unsigned jobs = 0;
            uint32_t completed = 0;
            // 16 x 22 source blocks are 64 x 88 pixels, so the level below is 32 x 44.
            const std::vector<uint8_t> dest = ImgDxtMipTestBuild(format, source, 32, 44, jobGroup, &jobs, &completed);
            // The 11 block rows split into 4, 4 and 3.
            EXPECT_EQ(jobs, 3u);
            EXPECT_EQ(completed, 3u);
            // Both paths use the same decode, average and encode calls on the same pixels, so
            // exact equality can be asked; what differs is the addressing and the split into rows.
            EXPECT_EQ(dest, expected) << "format " << format.format << (jobGroup ? " on workers" : " inline");
        }
    }
    JobManagerGroupDestroy(group);
    JmShutdown();
}

// A level above only one block high: its one row serves both halves.
TEST(ImgDxtMip, SourceOfOneBlockRowStaysInside) {
    const ImgDxtMipTestFormat& format = s_imgDxtMipTestFormats[1];
    // The buffer holds exactly two blocks, so reading a second block row would run past its end.
    std::vector<uint8_t> source = ImgDxtMipTestLevel(format, 2, 1);
    unsigned jobs = 0;
    uint32_t completed = 0;
    // A height of 2 gives (2 + 1) / 2 = 1 source block row, and the lower quadrants clamp to it.
    const std::vector<uint8_t> dest = ImgDxtMipTestBuild(format, source, 4, 2, nullptr, &jobs, &completed);
    EXPECT_EQ(jobs, 1u);
    uint32_t top[16];
    ImgDxtDecodeBlock(top, source.data(), format.alphaEnc, DXT_COLOR_PLAIN);
    uint32_t built[16];
    ImgDxtDecodeBlock(built, dest.data(), format.alphaEnc, DXT_COLOR_PLAIN);
    const uint32_t average = ImgDxtAverage2x2(top[0], top[1], top[4], top[5]);
    // Compares the first pixel only, one byte per channel. The tolerance is there because the
    // built pixel went through lossy block encoding while the average did not.
    for (unsigned shift = 0; shift < 32; shift += 8)
        EXPECT_NEAR(int((built[0] >> shift) & 0xFF), int((average >> shift) & 0xFF), 24) << shift;
}

TEST(ImgDxtMip, RefusesFormatsWithoutJobsAndTooFewJobs) {
    std::vector<uint8_t> source(64 * 16);
    std::vector<uint8_t> dest(16 * 16);
    uint8_t* bits[2] = {source.data(), dest.data()};
    JmJob* job = JobManagerJobCreate();
    std::atomic<uint32_t> completed{0};
    // Both calls below trip asserts on purpose; the catcher records them so that the test can go
    // on to check the return values.
    CAssertCatcher catcher;
    // One job is enough for 16 rows of pixels, so the format alone is at fault and a single assert
    // is expected.
    EXPECT_EQ(ImgDxtMipPush(bits, GR_FORMAT_DXT3, 16, 16, 1, nullptr, &job, 1, &completed), 0u);
    EXPECT_EQ(catcher.Count(), 1u);
    // 32 pixels high make 8 block rows and need two jobs, but one is given.
    EXPECT_EQ(ImgDxtMipPush(bits, GR_FORMAT_DXT5, 16, 32, 1, nullptr, &job, 1, &completed), 0u);
    EXPECT_TRUE(catcher.Saw("jobCount >= needed"));
    // Without a group an accepted call would have run its jobs already, so 0 shows that neither
    // call started one.
    EXPECT_EQ(completed.load(), 0u);
    JobManagerJobFree(job);
}

}  // namespace
