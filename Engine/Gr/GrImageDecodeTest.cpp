/*
 * Decodes images in memory and compares every level, byte for byte, with the pattern that was
 * written. Most files come from the DDS and texture file writers; cube and volume files are built
 * face by face, and bad ones are made by cutting a file short or patching its header words. The
 * decode helper owns the image it gets back, so a test can read the image-memory counter before
 * and after and take a difference for a leak. Log and assert catchers check the other half of the
 * contract: which failures give exactly one message and which stay silent. All fixtures start the
 * job manager before a test and shut it down afterwards.
 */
#include "Engine/Gr/GrImage.h"

#include "Engine/Gr/GrImageTestUtil.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestJobManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// DDS header words the tests change.
constexpr unsigned GR_IMAGE_DECODE_TEST_SIZE_WORD = 1;
// Words count from the start of the file, magic included, so word 3 is bytes 12 to 15.
constexpr unsigned GR_IMAGE_DECODE_TEST_HEIGHT_WORD = 3;
constexpr unsigned GR_IMAGE_DECODE_TEST_WIDTH_WORD = 4;

// What one decode gave.
struct GrImageDecodeTestResult {
    // The starting values differ from what GrImageDecode writes on failure (GR_FORMATS, a size of
    // 0 x 0, 0 levels), so a failure test can tell a reset output from an untouched one.
    bool decoded = false;
    GrImageTestPtr bits;
    unsigned format = 0;
    ImgDims dims{1, 1};
    unsigned levels = 99;
    uint32_t info = 99;
};

// The result takes over whatever pointer comes back, the caller's own image included. An image
// passed as into must therefore have no other owner, or it would be freed twice.
GrImageDecodeTestResult GrImageDecodeTestRun(const GrImageTestBytes& file, uint32_t decodeFlags = 0,
                                             uint8_t** into = nullptr) {
    GrImageDecodeTestResult result;
    uint8_t** bits = into;
    // The address of bits is never null, so this helper always asks for pixels; reading only the
    // header needs a direct call with a null image output.
    result.decoded = GrImageDecode(uint32_t(file.size()), file.data(), &bits, &result.format, &result.dims,
                                   &result.levels, GR_IMAGE_MEM_CATEGORY, &result.info, TARGET_PLATFORM_WIN32,
                                   decodeFlags);
    result.bits.reset(bits);
    return result;
}

// Every level of the result against the expected levels.
void GrImageDecodeTestExpectLevels(const GrImageDecodeTestResult& result, unsigned format, ImgDims dims,
                                   const std::vector<GrImageTestBytes>& levels, const char* name) {
    ASSERT_TRUE(result.decoded) << name;
    EXPECT_EQ(result.format, format) << name;
    EXPECT_EQ(result.dims, dims) << name;
    // A fatal check, because the loop below indexes levels by the result's count. It leaves only
    // this helper; the calling test goes on.
    ASSERT_EQ(result.levels, levels.size()) << name;
    EXPECT_TRUE(ImgMemValidate(result.bits.get(), format, dims, result.levels)) << name;
    for (unsigned level = 0; level < result.levels; ++level)
        EXPECT_EQ(GrImageTestLevel(result.bits.get(), format, dims, level), levels[level]) << name << " " << level;
}

// Copies count levels from first on as separate byte arrays. dims is always the size of level 0 of
// bits, even when first is above 0; that is how level 1 of a full image can stand as level 0 of a
// halved one.
std::vector<GrImageTestBytes> GrImageDecodeTestLevels(const uint8_t* const* bits, unsigned format, ImgDims dims,
                                                      unsigned first, unsigned count) {
    std::vector<GrImageTestBytes> levels;
    for (unsigned level = first; level < first + count; ++level)
        levels.push_back(GrImageTestLevel(bits, format, dims, level));
    return levels;
}

// Overwrites one 32-bit word of a finished file: word 4 changes bytes 16 to 19. The file must
// already reach that far, as no length is checked.
void GrImageDecodeTestPatch(GrImageTestBytes* file, unsigned word, uint32_t value) {
    ImgStoreU32(file->data() + 4 * word, value);
}

// Texture files with run-length levels decode on a job.
class GrImageDecodeTest : public ::testing::Test {
protected:
    void SetUp() override { TestJobManagerStart(); }
    void TearDown() override { JmShutdown(); }
};

TEST_F(GrImageDecodeTest, DecodesFilesOfTheProgramsWriters) {
    struct Case {
        const char* name;
        GrImageWriter writer;
        unsigned format;
        ImgDims dims;
        unsigned levels;
    };
    // DDS files announce their level count, texture files do not. For the last case the decoder
    // therefore allocates the 4 levels that 8 x 8 allows, receives 2 and trims the image to 2. The
    // whole chain of 64 x 32 has 7 levels, since the longer side halves from 64 to 1 in six steps.
    const Case cases[] = {
        {"DDS ARGB 8888, whole chain", ImgDdsSave, GR_FORMAT_ARGB_8888, {64, 32}, 7},
        {"DDS DXT1, two levels", ImgDdsSave, GR_FORMAT_DXT1, {16, 16}, 2},
        {"DDS L 8, one level", ImgDdsSave, GR_FORMAT_L_8, {8, 8}, 1},
        {"texture file ARGB 8888", ImgQtexSave, GR_FORMAT_ARGB_8888, {16, 16}, 5},
        {"texture file DXT5", ImgQtexSave, GR_FORMAT_DXT5, {32, 32}, 4},
        {"texture file RGB 565, two levels", ImgQtexSave, GR_FORMAT_RGB_565, {8, 8}, 2},
    };
    const int64_t before = ImgMemGetTotalBytes();
    for (const Case& c : cases) {
        GrImageTestPtr image = GrImageTestMake(c.format, c.dims, c.levels);
        const GrImageTestBytes file = GrImageTestWrite(c.writer, image.get(), c.format, c.dims, c.levels);
        GrImageDecodeTestResult result = GrImageDecodeTestRun(file);
        GrImageDecodeTestExpectLevels(result, c.format, c.dims,
                                      GrImageDecodeTestLevels(image.get(), c.format, c.dims, 0, c.levels), c.name);
    }
    // The image and the result of each case are freed at the end of its pass, so only memory the
    // decoder lost could change the counter, such as the larger block that a trim replaces.
    EXPECT_EQ(ImgMemGetTotalBytes(), before);
}

TEST_F(GrImageDecodeTest, TextureFileWithFewerLevelsThanItsSizeAllows) {
    // "DXT5" 16 x 8 has three levels by its width, but the third (4 x 2) is
    // below one block and ends the file: the image holds exactly two.
    GrImageTestPtr image = GrImageTestMake(GR_FORMAT_DXT5, {16, 8}, 0);
    const GrImageTestBytes file = GrImageTestWrite(ImgQtexSave, image.get(), GR_FORMAT_DXT5, {16, 8}, 3);
    // Buffers for 3 levels are made at the header, 2 levels arrive, and GrImageDecodeFinish copies
    // those 2 into a block of exactly that size.
    GrImageDecodeTestResult result = GrImageDecodeTestRun(file);
    GrImageDecodeTestExpectLevels(result, GR_FORMAT_DXT5, {16, 8},
                                  GrImageDecodeTestLevels(image.get(), GR_FORMAT_DXT5, {16, 8}, 0, 2), "DXT5 16 x 8");
}

TEST_F(GrImageDecodeTest, InfoIsTheFilesTextureFlags) {
    GrImageTestPtr image = GrImageTestMake(GR_FORMAT_ARGB_8888, {4, 4}, 1);
    const GrImageTestBytes texture =
        GrImageTestWrite(ImgQtexSave, image.get(), GR_FORMAT_ARGB_8888, {4, 4}, 1, QTEX_TEXTURE_FLAG_NO_AUTO_DOWNSIZE);
    EXPECT_EQ(GrImageDecodeTestRun(texture).info, QTEX_TEXTURE_FLAG_NO_AUTO_DOWNSIZE);
    // The flags are not particular to texture files: a DDS file carries them through its header as
    // well.
    const GrImageTestBytes dds = GrImageTestWrite(ImgDdsSave, image.get(), GR_FORMAT_ARGB_8888, {4, 4}, 1, 0x0C);
    EXPECT_EQ(GrImageDecodeTestRun(dds).info, 0x0Cu);
}

TEST_F(GrImageDecodeTest, TruncatedFileLogsEofAndGivesNoImage) {
    GrImageTestPtr image = GrImageTestMake(GR_FORMAT_ARGB_8888, {16, 16}, 0);
    const GrImageTestBytes file = GrImageTestWrite(ImgDdsSave, image.get(), GR_FORMAT_ARGB_8888, {16, 16}, 5);
    // The pixels start after 128 bytes of magic and header, and level 0 takes 16 x 16 x 4 = 1,024
    // bytes, up to byte 1,151. So 3 and 100 end before any buffer exists, while 1,000 and the last
    // size fail with an image already allocated, which the decoder has to free.
    const int64_t before = ImgMemGetTotalBytes();
    // Cut in the header, in level 0 and in the last level.
    for (size_t size : {size_t(3), size_t(100), size_t(1000), file.size() - 1}) {
        CLogCatcher log;
        GrImageDecodeTestResult result = GrImageDecodeTestRun(GrImageTestBytes(file.begin(), file.begin() + size));
        EXPECT_FALSE(result.decoded) << size;
        // Levels that were already complete do not count: with one byte missing at the end, four
        // whole levels are thrown away too.
        EXPECT_EQ(result.bits.get(), nullptr) << size;
        EXPECT_EQ(result.format, unsigned(GR_FORMATS)) << size;
        EXPECT_EQ(result.dims, (ImgDims{0, 0})) << size;
        EXPECT_EQ(result.levels, 0u) << size;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"EOF while trying to read an image."})
            << size;
        // Checked inside the loop so that a leak is reported with the cut that caused it.
        EXPECT_EQ(ImgMemGetTotalBytes(), before) << size;
    }
}

TEST_F(GrImageDecodeTest, CorruptFileLogsTheDecodersText) {
    GrImageTestPtr image = GrImageTestMake(GR_FORMAT_ARGB_8888, {4, 4}, 1);
    GrImageTestBytes badHeader = GrImageTestWrite(ImgDdsSave, image.get(), GR_FORMAT_ARGB_8888, {4, 4}, 1);
    // A DDS header gives its own size as 124, so 100 is refused before any other field matters.
    GrImageDecodeTestPatch(&badHeader, GR_IMAGE_DECODE_TEST_SIZE_WORD, 100);
    // "ARGB 16161616F" of 16,384 x 16,384 needs more than one allocation holds.
    GrImageTestPtr wide = GrImageTestMake(GR_FORMAT_ARGB_16161616F, {4, 4}, 1);
    GrImageTestBytes huge = GrImageTestWrite(ImgDdsSave, wide.get(), GR_FORMAT_ARGB_16161616F, {4, 4}, 1);
    // At 8 bytes a pixel, level 0 alone comes to 2^31 bytes. The file still holds only 4 x 4
    // pixels, but the allocation is tried at the header, so the size is reported and not the end
    // of the file.
    GrImageDecodeTestPatch(&huge, GR_IMAGE_DECODE_TEST_WIDTH_WORD, IMG_DECODE_MAX_SIDE);
    GrImageDecodeTestPatch(&huge, GR_IMAGE_DECODE_TEST_HEIGHT_WORD, IMG_DECODE_MAX_SIDE);
    struct Case {
        // The unnamed 64-byte file in the table stays alive because a temporary bound to a
        // reference member in a braced aggregate lives as long as the aggregate. Giving Case a
        // constructor would end that and leave the reference dangling.
        const GrImageTestBytes& file;
        const char16_t* message;
    };
    const Case cases[] = {
        {badHeader, u"Image is corrupt: invalid header size."},
        {GrImageTestBytes(64, 0x11), u"Image is corrupt: Unknown image file format."},
        {huge, u"Image is corrupt: image too large."},
    };
    const int64_t before = ImgMemGetTotalBytes();
    for (const Case& c : cases) {
        CLogCatcher log;
        // Bad file contents are an expected input here: they have to end in one log message and
        // must not trip an assertion.
        CAssertCatcher asserts;
        GrImageDecodeTestResult result = GrImageDecodeTestRun(c.file);
        EXPECT_FALSE(result.decoded);
        EXPECT_EQ(result.bits.get(), nullptr);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.message});
        EXPECT_EQ(asserts.Count(), 0u);
    }
    EXPECT_EQ(ImgMemGetTotalBytes(), before);
}

TEST_F(GrImageDecodeTest, NoDataIsAQuietFailure) {
    CLogCatcher log;
    // Any non-null value will do, as it is never followed. It shows that the output is cleared
    // even though the call returns before looking at the data.
    uint8_t** bits = reinterpret_cast<uint8_t**>(&log);
    const uint8_t byte = 0;
    EXPECT_FALSE(GrImageDecodeDefault(0, &byte, &bits, nullptr, nullptr, nullptr));
    EXPECT_EQ(bits, nullptr);
    // Here the length is valid and the data is null; all outputs are null as well, which the
    // decoder has to accept.
    EXPECT_FALSE(GrImageDecodeCategory(1, nullptr, nullptr, nullptr, nullptr, nullptr, GR_IMAGE_MEM_CATEGORY));
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(GrImageDecodeTest, HeaderOnlyWithoutAnImageOutput) {
    GrImageTestPtr image = GrImageTestMake(GR_FORMAT_DXT1, {32, 16}, 0);
    const GrImageTestBytes file = GrImageTestWrite(ImgDdsSave, image.get(), GR_FORMAT_DXT1, {32, 16}, 3);
    const int64_t before = ImgMemGetTotalBytes();
    unsigned format = 0, levels = 0;
    ImgDims dims{};
    EXPECT_TRUE(GrImageDecode(uint32_t(file.size()), file.data(), nullptr, &format, &dims, &levels,
                              GR_IMAGE_MEM_CATEGORY, nullptr, TARGET_PLATFORM_WIN32, GR_IMAGE_DECODE_TOP_LEVEL));
    EXPECT_EQ(format, unsigned(GR_FORMAT_DXT1));
    EXPECT_EQ(dims, (ImgDims{32, 16}));
    // The file announces 3 levels, but the top-level flag limits the reported count to 1 even when
    // no pixels are decoded. Halving would not show here, since it belongs to the steps after a
    // full decode.
    EXPECT_EQ(levels, 1u);
    EXPECT_EQ(ImgMemGetTotalBytes(), before);
}

// --- Decode flags ----------------------------------------------------------------------

// A 256 x 256 "ARGB 8888" image with its own pattern in every level.
class GrImageDecodeFlagsTest : public GrImageDecodeTest {
protected:
    // A side of 256 gives a chain of 9 levels, 256 down to 1; its half starts at level 1 and has
    // 8.
    static constexpr ImgDims DIMS = {256, 256};
    static constexpr ImgDims HALF = {128, 128};

    void SetUp() override {
        // The base goes first so that the job manager is running before any file is written or mip
        // generated.
        GrImageDecodeTest::SetUp();
        m_image = GrImageTestMake(GR_FORMAT_ARGB_8888, DIMS, 0);
        m_full = GrImageTestWrite(ImgDdsSave, m_image.get(), GR_FORMAT_ARGB_8888, DIMS, 9);
        m_single = GrImageTestWrite(ImgDdsSave, m_image.get(), GR_FORMAT_ARGB_8888, DIMS, 1);
        // The chain that mip generation makes from level 0 alone.
        m_generated.reset(GrImageAlloc(GR_FORMAT_ARGB_8888, DIMS, 0));
        // Only level 0 is copied. The file's own lower levels hold different patterns, so a
        // comparison can tell a level read from the file from one that was generated.
        MemCopy(m_generated.get()[0], m_image.get()[0], ImgCalcLevelBytes(GR_FORMAT_ARGB_8888, DIMS, 0));
        // The same call, with the same null argument, that the decoder makes to fill missing
        // levels; the expected bytes match only while the two agree.
        ImgMipGenerateBlocking(m_generated.get(), GR_FORMAT_ARGB_8888, DIMS, nullptr, 1, 9);
    }

    std::vector<GrImageTestBytes> Levels(const GrImageTestPtr& bits, unsigned first, unsigned count) const {
        return GrImageDecodeTestLevels(bits.get(), GR_FORMAT_ARGB_8888, DIMS, first, count);
    }

    GrImageTestPtr m_image;
    GrImageTestPtr m_generated;
    GrImageTestBytes m_full;
    GrImageTestBytes m_single;
};

TEST_F(GrImageDecodeFlagsTest, FlagsLimitGenerateAndHalve) {
    // What a decode gives when it has only level 0 to work from: that level as stored, then levels
    // 1 to 8 generated.
    std::vector<GrImageTestBytes> fileThenGenerated = Levels(m_image, 0, 1);
    for (const GrImageTestBytes& level : Levels(m_generated, 1, 8))
        fileThenGenerated.push_back(level);
    struct Case {
        const char* name;
        const GrImageTestBytes& file;
        uint32_t flags;
        ImgDims dims;
        std::vector<GrImageTestBytes> levels;
    };
    // With the top-level flag the limit is 1 level, or 2 when halving, so that level 1 can be read
    // from the file and become the result. Top level with mips reads level 0 and generates the
    // rest, ignoring the 8 stored levels. Halving a one-level file first generates what it is
    // about to keep: level 1 alone with the top-level flag, else levels 1 to 8, and then drops
    // level 0.
    const Case cases[] = {
        {"no flags", m_full, 0, DIMS, Levels(m_image, 0, 9)},
        {"top level", m_full, GR_IMAGE_DECODE_TOP_LEVEL, DIMS, Levels(m_image, 0, 1)},
        {"top level, half size", m_full, GR_IMAGE_DECODE_TOP_LEVEL | GR_IMAGE_DECODE_HALF_SIZE, HALF,
         Levels(m_image, 1, 1)},
        {"half size", m_full, GR_IMAGE_DECODE_HALF_SIZE, HALF, Levels(m_image, 1, 8)},
        {"mips of a full file", m_full, GR_IMAGE_DECODE_MIPS, DIMS, Levels(m_image, 0, 9)},
        {"one level", m_single, 0, DIMS, Levels(m_image, 0, 1)},
        {"one level, mips", m_single, GR_IMAGE_DECODE_MIPS, DIMS, fileThenGenerated},
        {"top level and mips", m_full, GR_IMAGE_DECODE_TOP_LEVEL | GR_IMAGE_DECODE_MIPS, DIMS, fileThenGenerated},
        {"one level, top level, half size", m_single, GR_IMAGE_DECODE_TOP_LEVEL | GR_IMAGE_DECODE_HALF_SIZE, HALF,
         Levels(m_generated, 1, 1)},
        {"one level, half size", m_single, GR_IMAGE_DECODE_HALF_SIZE, HALF, Levels(m_generated, 1, 8)},
    };
    const int64_t before = ImgMemGetTotalBytes();
    for (const Case& c : cases) {
        GrImageDecodeTestResult result = GrImageDecodeTestRun(c.file, c.flags);
        GrImageDecodeTestExpectLevels(result, GR_FORMAT_ARGB_8888, c.dims, c.levels, c.name);
    }
    EXPECT_EQ(ImgMemGetTotalBytes(), before);
}

TEST_F(GrImageDecodeFlagsTest, DecodesIntoTheCallersImage) {
    // Held as a raw pointer because the result below becomes its owner.
    uint8_t** target = GrImageAlloc(GR_FORMAT_ARGB_8888, DIMS, 0);
    GrImageDecodeTestResult result = GrImageDecodeTestRun(m_full, GR_IMAGE_DECODE_INTO, target);
    // The caller's block must be filled in place. Images the decoder allocates itself may be
    // swapped for a new block when their level count changes.
    EXPECT_EQ(result.bits.get(), target);
    GrImageDecodeTestExpectLevels(result, GR_FORMAT_ARGB_8888, DIMS, Levels(m_image, 0, 9), "into");
}

TEST_F(GrImageDecodeFlagsTest, CallersImageWithFewerLevelsReceivesThoseLevels) {
    uint8_t** target = GrImageAlloc(GR_FORMAT_ARGB_8888, DIMS, 2);
    // The file has 9 levels and the target 2, so the limit becomes min(9, 2) = 2 and decoding
    // stops after the second level.
    GrImageDecodeTestResult result = GrImageDecodeTestRun(m_full, GR_IMAGE_DECODE_INTO, target);
    EXPECT_EQ(result.bits.get(), target);
    GrImageDecodeTestExpectLevels(result, GR_FORMAT_ARGB_8888, DIMS, Levels(m_image, 0, 2), "two levels");
}

TEST_F(GrImageDecodeFlagsTest, CallersImageOfAnotherSizeIsRefused) {
    GrImageTestPtr target = GrImageTestMake(GR_FORMAT_ARGB_8888, HALF, 0, 9);
    const GrImageTestBytes before = GrImageTestLevel(target.get(), GR_FORMAT_ARGB_8888, HALF, 0);
    // The decode is called directly, since the helper would take ownership of an image that target
    // still owns.
    uint8_t** bits = target.get();
    CLogCatcher log;
    EXPECT_FALSE(GrImageDecode(uint32_t(m_full.size()), m_full.data(), &bits, nullptr, nullptr, nullptr,
                               GR_IMAGE_MEM_CATEGORY, nullptr, TARGET_PLATFORM_WIN32, GR_IMAGE_DECODE_INTO));
    // A refusal leaves the caller's pointer and pixels as they were: the layout is checked at the
    // header, before any level is written.
    EXPECT_EQ(bits, target.get());
    EXPECT_EQ(GrImageTestLevel(target.get(), GR_FORMAT_ARGB_8888, HALF, 0), before);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Image is corrupt: image does not fit the destination."});
}

TEST_F(GrImageDecodeFlagsTest, DecodeIntoWithoutAnImageAsserts) {
    uint8_t** bits = nullptr;
    CAssertCatcher asserts;
    EXPECT_FALSE(GrImageDecode(uint32_t(m_full.size()), m_full.data(), &bits, nullptr, nullptr, nullptr,
                               GR_IMAGE_MEM_CATEGORY, nullptr, TARGET_PLATFORM_WIN32, GR_IMAGE_DECODE_INTO));
    // The text is the asserted expression itself, so renaming the parameter in GrImageDecode
    // changes what is expected here.
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"bitsInOut && *bitsInOut"});
}

// --- Cube maps and volumes ---------------------------------------------------------------

TEST_F(GrImageDecodeTest, CubeAndVolumeFiles) {
    const ImgDims dims = {8, 8};
    const GrImageTestBytes cube = GrImageTestDdsFaces(GR_FORMAT_ARGB_8888, dims, 4, 6, GR_IMAGE_TEST_DDS_CUBE, 0);
    // Three slices, each with a full chain of 4 levels: the depth does not shrink from level to
    // level, so the loop below finds a level 3 in every slice.
    const GrImageTestBytes volume =
        GrImageTestDdsFaces(GR_FORMAT_L_8, dims, 4, 3, GR_IMAGE_TEST_DDS_VOLUME, 3);
    const GrImageTestBytes plain = GrImageTestDdsFaces(GR_FORMAT_ARGB_8888, dims, 4, 1, 0, 0);
    const int64_t before = ImgMemGetTotalBytes();
    CLogCatcher log;
    CAssertCatcher asserts;

    ImgCube* faces = nullptr;
    unsigned format = 0, levels = 0;
    ImgDims cubeDims{};
    ASSERT_TRUE(GrImageDecodeCubeDefault(uint32_t(cube.size()), cube.data(), &faces, &format, &cubeDims, &levels));
    EXPECT_EQ(format, unsigned(GR_FORMAT_ARGB_8888));
    EXPECT_EQ(cubeDims, dims);
    EXPECT_EQ(levels, 4u);
    EXPECT_TRUE(ImgMemValidateCube(faces, format, dims, levels));
    for (unsigned face = 0; face < IMG_CUBE_FACES; ++face) {
        // Each face has a pattern of its own, face + 1, so swapped or repeated faces would fail
        // the comparison.
        GrImageTestPtr expected = GrImageTestMake(GR_FORMAT_ARGB_8888, dims, 4, face + 1);
        for (unsigned level = 0; level < 4; ++level)
            EXPECT_EQ(GrImageTestLevel(faces->faces[face], format, dims, level),
                      GrImageTestLevel(expected.get(), format, dims, level))
                << face << " " << level;
    }
    // One call frees all six faces and their levels.
    GrImageFree(faces);

    uint8_t*** slices = nullptr;
    ImgDims3 volumeDims{};
    ASSERT_TRUE(GrImageDecodeVolume(uint32_t(volume.size()), volume.data(), &slices, &format, &volumeDims, &levels,
                                    GR_IMAGE_MEM_CATEGORY));
    EXPECT_EQ(format, unsigned(GR_FORMAT_L_8));
    EXPECT_EQ(volumeDims.x, 8u);
    EXPECT_EQ(volumeDims.y, 8u);
    EXPECT_EQ(volumeDims.n, 3u);
    EXPECT_EQ(levels, 4u);
    for (unsigned slice = 0; slice < 3; ++slice) {
        GrImageTestPtr expected = GrImageTestMake(GR_FORMAT_L_8, dims, 4, slice + 1);
        for (unsigned level = 0; level < 4; ++level)
            EXPECT_EQ(GrImageTestLevel(slices[slice], format, dims, level),
                      GrImageTestLevel(expected.get(), format, dims, level))
                << slice << " " << level;
    }
    GrImageFree(slices);

    // The 2-D decode of a cube file is its first face.
    GrImageDecodeTestResult first = GrImageDecodeTestRun(cube);
    // The first face was written with pattern 1. The 2-D decode gives buffers to that face alone
    // and stops after its 4 levels, before the second face would need any.
    GrImageTestPtr face0 = GrImageTestMake(GR_FORMAT_ARGB_8888, dims, 4, 1);
    GrImageDecodeTestExpectLevels(first, GR_FORMAT_ARGB_8888, dims,
                                  GrImageDecodeTestLevels(face0.get(), GR_FORMAT_ARGB_8888, dims, 0, 4), "first face");
    // Both images would otherwise live until the end of the test and count as leaks in the final
    // comparison.
    first.bits.reset();
    face0.reset();

    // Files of another type fail without a message.
    EXPECT_FALSE(GrImageDecodeCubeDefault(uint32_t(plain.size()), plain.data(), &faces, nullptr, nullptr, nullptr));
    // After the free above, faces still held the old address, so null here shows that a failed
    // decode clears its output.
    EXPECT_EQ(faces, nullptr);
    EXPECT_FALSE(GrImageDecodeCubeDefault(uint32_t(volume.size()), volume.data(), &faces, nullptr, nullptr, nullptr));
    EXPECT_FALSE(GrImageDecodeVolume(uint32_t(cube.size()), cube.data(), &slices, nullptr, nullptr, nullptr,
                                     GR_IMAGE_MEM_CATEGORY));
    EXPECT_EQ(slices, nullptr);
    // The 2-D decoder takes the first face of a cube but refuses a volume, at the header and
    // without a message.
    EXPECT_FALSE(GrImageDecodeTestRun(volume).decoded);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(ImgMemGetTotalBytes(), before);
}

TEST_F(GrImageDecodeTest, CubeAndVolumeFailuresAreLogged) {
    const ImgDims dims = {8, 8};
    // A face of 8 x 8 pixels takes 256 bytes, so cutting 10 bytes off the file ends it inside the
    // sixth face, when all the buffers are allocated and five faces are filled.
    const GrImageTestBytes cube = GrImageTestDdsFaces(GR_FORMAT_ARGB_8888, dims, 1, 6, GR_IMAGE_TEST_DDS_CUBE, 0);
    GrImageTestBytes hugeCube = cube;
    // A face of this size needs 2^30 bytes at 4 bytes a pixel. The size check multiplies by the
    // six faces before it compares with the allocation limit.
    GrImageDecodeTestPatch(&hugeCube, GR_IMAGE_DECODE_TEST_WIDTH_WORD, IMG_DECODE_MAX_SIDE);
    GrImageDecodeTestPatch(&hugeCube, GR_IMAGE_DECODE_TEST_HEIGHT_WORD, IMG_DECODE_MAX_SIDE);
    const GrImageTestBytes blockVolume =
        GrImageTestDdsFaces(GR_FORMAT_DXT1, dims, 1, 2, GR_IMAGE_TEST_DDS_VOLUME, 2);
    const int64_t before = ImgMemGetTotalBytes();
    CAssertCatcher asserts;
    ImgCube* faces = nullptr;
    uint8_t*** slices = nullptr;
    {
        // A catcher for each block, so that each failure must log exactly one message of its own.
        CLogCatcher log;
        EXPECT_FALSE(GrImageDecodeCubeDefault(uint32_t(cube.size() - 10), cube.data(), &faces, nullptr, nullptr,
                                              nullptr));
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"EOF while trying to read an image."});
    }
    {
        CLogCatcher log;
        EXPECT_FALSE(GrImageDecodeCubeDefault(uint32_t(hugeCube.size()), hugeCube.data(), &faces, nullptr, nullptr,
                                              nullptr));
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"Image is corrupt: image too large."});
    }
    {
        CLogCatcher log;
        // The format is checked before the size, so even this small volume is turned away with the
        // message about block formats.
        EXPECT_FALSE(GrImageDecodeVolume(uint32_t(blockVolume.size()), blockVolume.data(), &slices, nullptr, nullptr,
                                         nullptr, GR_IMAGE_MEM_CATEGORY));
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  std::vector<std::u16string>{u"Image is corrupt: volume images of block formats are not supported."});
    }
    EXPECT_EQ(faces, nullptr);
    EXPECT_EQ(slices, nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(ImgMemGetTotalBytes(), before);
}

TEST_F(GrImageDecodeTest, LoadCubeReadsTheFile) {
    CGrImageTestFolder folder;
    const GrImageTestBytes cube = GrImageTestDdsFaces(GR_FORMAT_DXT1, {16, 16}, 3, 6, GR_IMAGE_TEST_DDS_CUBE, 0);
    // The stream is a temporary: it is closed, and the data written out, at the end of this
    // statement, before the file is opened for reading.
    std::ofstream(folder.Path("sky.dds"), std::ios::binary)
        .write(reinterpret_cast<const char*>(cube.data()), std::streamsize(cube.size()));
    ImgCube* faces = nullptr;
    unsigned format = 0, levels = 0;
    ImgDims dims{};
    ASSERT_TRUE(GrImageLoadCube(folder.WidePath("sky.dds").c_str(), &faces, &format, &dims, &levels));
    EXPECT_EQ(format, unsigned(GR_FORMAT_DXT1));
    EXPECT_EQ(dims, (ImgDims{16, 16}));
    EXPECT_EQ(levels, 3u);
    EXPECT_TRUE(ImgMemValidateCube(faces, format, dims, levels));
    GrImageTestPtr lastFace = GrImageTestMake(GR_FORMAT_DXT1, dims, 3, 6);
    // The last level of the last face lies at the very end of the file, so a short read or a wrong
    // offset on the way there would show up here.
    EXPECT_EQ(GrImageTestLevel(faces->faces[5], format, dims, 2), GrImageTestLevel(lastFace.get(), format, dims, 2));
    GrImageFree(faces);

    CLogCatcher log;
    // The cube output is cleared before the file is opened, so the stale pointer from the first
    // load is gone even though nothing is decoded. A missing file adds no error message.
    EXPECT_FALSE(GrImageLoadCube(folder.WidePath("missing.dds").c_str(), &faces, &format, &dims, &levels));
    EXPECT_EQ(faces, nullptr);
    EXPECT_EQ(log.Count(), 0u);
}

}  // namespace
