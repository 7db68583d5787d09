/*
 * Tests the DDS reader and writers against files built word by word, against each other, and
 * against ImageMagick and libsquish. ImgDdsTestArgb and ImgDdsTestFourCC make a valid header with
 * patterned data; a test changes some words, turns the file into bytes and feeds it to
 * ImgDecodeTestFeed, whose run record holds the steps, levels and error text to compare.
 * ImgDdsTestLevels cuts the expected levels out of the same data. Header values are literal
 * numbers here, independent of the reader's own constants, so a wrong constant there fails a test
 * instead of agreeing with itself.
 */
#include "Engine/Gr/Img/ImgDecode.h"

#include "Engine/Gr/Img/ImgDecodeTestDriver.h"
#include "Engine/Gr/Img/ImgFileTestUtil.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Tests/AssertCatcher.h"
#include "Tests/TestRequire.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Word indices of a file, the magic being word 0.
enum : unsigned {
    DDS_TEST_MAGIC = 0,
    DDS_TEST_SIZE = 1,
    DDS_TEST_FLAGS = 2,
    DDS_TEST_HEIGHT = 3,
    DDS_TEST_WIDTH = 4,
    DDS_TEST_PITCH = 5,
    DDS_TEST_DEPTH = 6,
    DDS_TEST_MIP_COUNT = 7,
    DDS_TEST_PF_SIZE = 19,
    DDS_TEST_PF_FLAGS = 20,
    DDS_TEST_FOURCC = 21,
    DDS_TEST_BIT_COUNT = 22,
    DDS_TEST_RED = 23,
    DDS_TEST_GREEN = 24,
    DDS_TEST_BLUE = 25,
    DDS_TEST_ALPHA = 26,
    DDS_TEST_CAPS = 27,
    DDS_TEST_CAPS2 = 28,
    DDS_TEST_WORDS = 32,
};

// The characters in file order from the lowest byte up: 44 58 54 31 is "DXT1".
constexpr uint32_t DDS_TEST_DXT1 = 0x31545844;
constexpr uint32_t DDS_TEST_DXT5 = 0x35545844;
// The cube bit 0x200 together with the six face bits 0xFC00.
constexpr uint32_t DDS_TEST_CUBE_ALL_FACES = 0xFE00;
constexpr uint32_t DDS_TEST_VOLUME = 0x200000;
const char* const DDS_TEST_CONVERT = IMG_FILE_TEST_CONVERT;

// Header and data are kept apart so that a test can change a single word and still cut the
// expected levels from the untouched data.
struct ImgDdsTestFile {
    std::array<uint32_t, DDS_TEST_WORDS> words{};
    std::vector<uint8_t> data;

    // The flag reverses the header words only; the data is appended as it stands, so a big-endian
    // test must supply data already in the order it wants.
    std::vector<uint8_t> Bytes(bool bigEndian = false) const {
        std::vector<uint8_t> bytes(4 * DDS_TEST_WORDS);
        for (unsigned i = 0; i < DDS_TEST_WORDS; ++i)
            ImgStoreU32(&bytes[4 * i], bigEndian ? ImgSwap32(words[i]) : words[i]);
        bytes.insert(bytes.end(), data.begin(), data.end());
        return bytes;
    }
};

std::vector<uint8_t> ImgDdsTestPattern(size_t bytes, unsigned seed) {
    std::vector<uint8_t> pattern(bytes);
    // The i >> 8 term keeps the pattern from repeating every 256 bytes: with seed 1, byte 0 is 31
    // and byte 256 is 32. A level read from the wrong offset therefore tends to differ from the
    // expected one.
    for (size_t i = 0; i < bytes; ++i)
        pattern[i] = uint8_t(i * 7 + seed * 31 + (i >> 8));
    return pattern;
}

// An "ARGB 8888" file as our writer makes it, with a pattern of data for
// levels x faces.
ImgDdsTestFile ImgDdsTestArgb(ImgDims dims, unsigned levels, unsigned faces = 1) {
    ImgDdsTestFile file;
    uint32_t* w = file.words.data();
    w[DDS_TEST_MAGIC] = 0x20534444;
    w[DDS_TEST_SIZE] = 124;
    // 0x100F is caps, height, width, pitch and pixel format; 0x20000 adds the level count.
    w[DDS_TEST_FLAGS] = 0x100F | (levels > 1 ? 0x20000 : 0);
    w[DDS_TEST_HEIGHT] = dims.y;
    w[DDS_TEST_WIDTH] = dims.x;
    w[DDS_TEST_PITCH] = 4 * dims.x;
    // A single level is stored as a count of 0, as the writer does it.
    w[DDS_TEST_MIP_COUNT] = levels > 1 ? levels : 0;
    w[DDS_TEST_PF_SIZE] = 32;
    // 0x41 is colour masks (0x40) with alpha (0x1).
    w[DDS_TEST_PF_FLAGS] = 0x41;
    w[DDS_TEST_BIT_COUNT] = 32;
    w[DDS_TEST_RED] = 0xFF0000;
    w[DDS_TEST_GREEN] = 0xFF00;
    w[DDS_TEST_BLUE] = 0xFF;
    w[DDS_TEST_ALPHA] = 0xFF000000;
    // 0x400008 is the mipmap bit and the complex bit, both set only for more than one level.
    w[DDS_TEST_CAPS] = 0x1000 | (levels > 1 ? 0x400008 : 0);
    uint64_t bytes = 0;
    for (unsigned level = 0; level < levels; ++level)
        bytes += ImgCalcLevelBytes(GR_FORMAT_ARGB_8888, dims, level);
    // One pattern runs through all faces and levels without a restart, so equal-sized levels of
    // different faces hold different bytes.
    file.data = ImgDdsTestPattern(bytes * faces, levels);
    return file;
}

// A file of a four-character code format with data for levels.
ImgDdsTestFile ImgDdsTestFourCC(uint32_t fourCC, unsigned format, ImgDims dims, unsigned levels) {
    // Starts from a one-level packed file and overwrites the words that differ for a coded format.
    // The levels argument changes only the amount of data, not the header.
    ImgDdsTestFile file = ImgDdsTestArgb(dims, 1);
    uint32_t* w = file.words.data();
    // 0x81007 is caps, height, width and pixel format, with linear size (0x80000) in place of the
    // row pitch.
    w[DDS_TEST_FLAGS] = 0x81007;
    w[DDS_TEST_PITCH] = uint32_t(ImgCalcLevelBytes(format, dims, 0));
    w[DDS_TEST_PF_FLAGS] = 0x4;
    w[DDS_TEST_FOURCC] = fourCC;
    w[DDS_TEST_BIT_COUNT] = 0;
    w[DDS_TEST_RED] = w[DDS_TEST_GREEN] = w[DDS_TEST_BLUE] = w[DDS_TEST_ALPHA] = 0;
    uint64_t bytes = 0;
    for (unsigned level = 0; level < levels; ++level)
        bytes += ImgCalcLevelBytes(format, dims, level);
    file.data = ImgDdsTestPattern(bytes, fourCC);
    return file;
}

// The data of each level of each face, cut from the file's data.
std::vector<std::vector<uint8_t>> ImgDdsTestLevels(const ImgDdsTestFile& file, unsigned format, ImgDims dims,
                                                   unsigned fileLevels, unsigned faces, unsigned levels) {
    // The offset moves over every level in the file, but only the first levels of each face are
    // kept. The result runs face by face, the order in which the reader delivers.
    std::vector<std::vector<uint8_t>> result;
    size_t offset = 0;
    for (unsigned face = 0; face < faces; ++face) {
        for (unsigned level = 0; level < fileLevels; ++level) {
            const size_t bytes = ImgCalcLevelBytes(format, dims, level);
            if (level < levels)
                result.emplace_back(file.data.begin() + offset, file.data.begin() + offset + bytes);
            offset += bytes;
        }
    }
    return result;
}

std::vector<uint8_t> ImgDdsTestSave(const std::vector<std::vector<uint8_t>>& levelBytes, unsigned format,
                                    ImgDims dims, unsigned platform = TARGET_PLATFORM_WIN32,
                                    uint32_t textureFlags = 0) {
    std::vector<const uint8_t*> bits;
    for (const std::vector<uint8_t>& level : levelBytes)
        bits.push_back(level.data());
    TFArray<uint8_t> out;
    // A refusal is reported here and the helper still returns, so the caller goes on with an empty
    // file.
    EXPECT_TRUE(ImgDdsSave(bits.data(), format, dims, unsigned(bits.size()), &out, platform, textureFlags));
    return std::vector<uint8_t>(out.begin(), out.end());
}

// The same results and levels whatever the pieces the file comes in.
void ImgDdsTestExpectSameInPieces(const std::vector<uint8_t>& file, const ImgDecodeTestRun& whole,
                                  unsigned platform = TARGET_PLATFORM_WIN32, unsigned presetLevels = 0) {
    // Pieces of 1 and 3 bytes cut through header words; 130 bytes bring the whole header and the
    // first two bytes of pixel data at once.
    for (size_t piece : {size_t(1), size_t(3), size_t(130)}) {
        const ImgDecodeTestRun run = ImgDecodeTestFeed(file, piece, platform, presetLevels);
        EXPECT_EQ(run.steps, whole.steps) << piece;
        EXPECT_EQ(run.levelBytes, whole.levelBytes) << piece;
        EXPECT_EQ(run.inTotal, whole.inTotal) << piece;
    }
}

// The expected run of results when all input arrives: one request for buffers, one result for each
// level of each face, then done.
std::vector<unsigned> ImgDdsTestSteps(unsigned levelSteps) {
    std::vector<unsigned> steps = {IMG_DECODE_NEED_BUFFERS};
    steps.insert(steps.end(), levelSteps, IMG_DECODE_LEVEL_DONE);
    steps.push_back(IMG_DECODE_DONE);
    return steps;
}

// Files shared with ImageMagick.
class ImgDdsMagickTest : public CImgPeerTest {
protected:
    // The picture as ImageMagick decodes it, red, green, blue, alpha bytes.
    std::vector<uint8_t> MagickRgba(const std::string& path) const {
        const std::string out = Path("decoded.rgba");
        // The rgba: output is raw bytes without a header, so the file can be compared directly
        // with pixel data.
        EXPECT_TRUE(Run(std::string(DDS_TEST_CONVERT) + " " + path + " -depth 8 rgba:" + out));
        return Read(out);
    }
};

// "ARGB 8888" pixels (blue, green, red, alpha bytes) as red, green, blue,
// alpha bytes, and back: the same swap of bytes 0 and 2.
std::vector<uint8_t> ImgDdsTestSwapRedBlue(std::vector<uint8_t> pixels) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        std::swap(pixels[i], pixels[i + 2]);
    return pixels;
}

// The flags must name the block format that the data is in. The result has four bytes per pixel in
// red, green, blue, alpha order, without the parts of edge blocks that lie outside the image.
std::vector<uint8_t> ImgDdsTestSquishDecode(const std::vector<uint8_t>& blocks, ImgDims dims, int squishFlags) {
    std::vector<uint8_t> rgba(size_t(dims.x) * dims.y * 4);
    squish::DecompressImage(rgba.data(), int(dims.x), int(dims.y), blocks.data(), squishFlags);
    return rgba;
}

void ImgDdsTestExpectNear(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected, int tolerance) {
    // A fatal check leaves only this helper, not the test that called it. It is needed here
    // because the loop indexes both vectors by the size of the first.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], tolerance) << "byte " << i;
}

}  // namespace

// A file built word by word reads back as its levels and our writer
// writes the same bytes.
TEST(ImgDds, GoldenFileReadsAndWritesBack) {
    // The levels take 32, 8 and 4 bytes, so the file is 128 + 44 = 172 bytes long.
    const ImgDdsTestFile file = ImgDdsTestArgb({4, 2}, 3);
    const std::vector<uint8_t> bytes = file.Bytes();
    const ImgDecodeTestRun run = ImgDecodeTestFeed(bytes, bytes.size());
    ASSERT_EQ(run.last, IMG_DECODE_DONE) << run.errorText;
    EXPECT_EQ(run.steps, ImgDdsTestSteps(3));
    EXPECT_EQ(run.format, GR_FORMAT_ARGB_8888);
    EXPECT_EQ(run.type, IMG_TYPE_2D);
    EXPECT_EQ(run.dims, (ImgDims{4, 2}));
    EXPECT_EQ(run.depth, 1u);
    EXPECT_EQ(run.levels, 3u);
    EXPECT_EQ(run.inTotal, bytes.size());
    EXPECT_EQ(run.levelBytes, ImgDdsTestLevels(file, GR_FORMAT_ARGB_8888, {4, 2}, 3, 1, 3));
    // Compares the header as well as the data, which covers the pitch, level count and caps words
    // that the reader does not use.
    EXPECT_EQ(ImgDdsTestSave(run.levelBytes, run.format, run.dims), bytes);
    ImgDdsTestExpectSameInPieces(bytes, run);
}

// Cube maps hold each face with all its levels; volumes each slice. Levels
// the caller did not ask for are stepped over.
TEST(ImgDds, FacesAndSlicesInFileOrder) {
    const struct {
        uint32_t caps2;
        uint32_t depth;
        unsigned faces;
        unsigned fileLevels;
        // Zero takes all levels in the file. With 1 the reader has to step over the rest between
        // faces: 16 + 4 bytes in the cube map, 16 in the volume.
        unsigned presetLevels;
        unsigned type;
    } cases[] = {
        {DDS_TEST_CUBE_ALL_FACES, 0, 6, 3, 0, IMG_TYPE_CUBE},
        {DDS_TEST_CUBE_ALL_FACES, 0, 6, 3, 1, IMG_TYPE_CUBE},
        {DDS_TEST_VOLUME, 3, 3, 2, 0, IMG_TYPE_VOLUME},
        {DDS_TEST_VOLUME, 3, 3, 2, 1, IMG_TYPE_VOLUME},
    };
    for (const auto& c : cases) {
        ImgDdsTestFile file = ImgDdsTestArgb({4, 4}, c.fileLevels, c.faces);
        file.words[DDS_TEST_CAPS2] = c.caps2;
        // The depth flag 0x800000 is left out of the flags word on purpose of the case: the reader
        // goes by caps 2 alone.
        file.words[DDS_TEST_DEPTH] = c.depth;
        const std::vector<uint8_t> bytes = file.Bytes();
        const unsigned levels = c.presetLevels ? c.presetLevels : c.fileLevels;
        const ImgDecodeTestRun run = ImgDecodeTestFeed(bytes, bytes.size(), TARGET_PLATFORM_WIN32, c.presetLevels);
        ASSERT_EQ(run.last, IMG_DECODE_DONE) << run.errorText;
        EXPECT_EQ(run.type, c.type);
        // A cube map has depth 0 in its header and still reports 1.
        EXPECT_EQ(run.depth, c.depth ? c.depth : 1);
        EXPECT_EQ(run.levels, levels);
        EXPECT_EQ(run.steps, ImgDdsTestSteps(c.faces * levels));
        EXPECT_EQ(run.levelBytes, ImgDdsTestLevels(file, GR_FORMAT_ARGB_8888, {4, 4}, c.fileLevels, c.faces, levels));
        // Small pieces also end in the middle of skipped levels, so this covers resuming a skip.
        ImgDdsTestExpectSameInPieces(bytes, run, TARGET_PLATFORM_WIN32, c.presetLevels);
    }
}

// The cube and volume writers write each face (slice) with all its levels,
// in order, under the header that declares them; the reader gives them back.
TEST(ImgDds, CubeAndVolumeWritersKeepFacesAndSlicesInOrder) {
    const ImgDims dims = {4, 4};
    const unsigned levels = 3;
    for (const bool cube : {true, false}) {
        // Four slices, so that a volume cannot be mistaken for a cube map by its image count.
        const unsigned images = cube ? 6 : 4;
        ImgDdsTestFile expected = ImgDdsTestArgb(dims, levels, images);
        expected.words[DDS_TEST_CAPS2] = cube ? DDS_TEST_CUBE_ALL_FACES : DDS_TEST_VOLUME;
        if (!cube) {
            // The writer declares the depth with flag 0x800000 and stores the slice count in the
            // depth word.
            expected.words[DDS_TEST_FLAGS] |= 0x800000;
            expected.words[DDS_TEST_DEPTH] = images;
        }
        std::vector<std::vector<const uint8_t*>> levelBits(images);
        size_t offset = 0;
        for (unsigned image = 0; image < images; ++image) {
            for (unsigned level = 0; level < levels; ++level) {
                // The pointers refer into expected.data, which must not be resized until the save
                // is done. The offset runs on across images, so the expected file is the header
                // followed by this data unchanged.
                levelBits[image].push_back(expected.data.data() + offset);
                offset += ImgCalcLevelBytes(GR_FORMAT_ARGB_8888, dims, level);
            }
        }
        // Built only after every inner vector is complete, because a later push_back could move
        // the storage that data() points to.
        std::vector<const uint8_t* const*> imageBits;
        for (const std::vector<const uint8_t*>& bits : levelBits)
            imageBits.push_back(bits.data());
        TFArray<uint8_t> out;
        ASSERT_TRUE(cube ? ImgDdsSaveCube(imageBits.data(), GR_FORMAT_ARGB_8888, dims, levels, &out,
                                          TARGET_PLATFORM_WIN32)
                         : ImgDdsSaveVolume(imageBits.data(), GR_FORMAT_ARGB_8888, {dims.x, dims.y, images}, levels,
                                            &out, TARGET_PLATFORM_WIN32));
        const std::vector<uint8_t> bytes(out.begin(), out.end());
        // The whole file is compared, so a wrong order of images or levels shows here even if the
        // reader were to make the same mistake.
        EXPECT_EQ(bytes, expected.Bytes()) << cube;
        const ImgDecodeTestRun run = ImgDecodeTestFeed(bytes, bytes.size());
        ASSERT_EQ(run.last, IMG_DECODE_DONE) << run.errorText;
        EXPECT_EQ(run.type, cube ? unsigned(IMG_TYPE_CUBE) : unsigned(IMG_TYPE_VOLUME));
        EXPECT_EQ(run.depth, cube ? 1u : images);
        EXPECT_EQ(run.levelBytes, ImgDdsTestLevels(expected, GR_FORMAT_ARGB_8888, dims, levels, images, levels));
    }
}

// Levels count while they start inside the file and are not smaller than a
// block both ways.
TEST(ImgDds, LevelCount) {
    // DXT1 8 x 8 with all four levels stored: the 2 x 2 and 1 x 1 levels
    // are smaller than a block.
    const ImgDdsTestFile dxt = ImgDdsTestFourCC(DDS_TEST_DXT1, GR_FORMAT_DXT1, {8, 8}, 4);
    // The two levels that count take 32 and 8 bytes. The last 16 bytes of the file stay unread and
    // the decode still ends as done.
    ImgDecodeTestRun run = ImgDecodeTestFeed(dxt.Bytes(), 64);
    ASSERT_EQ(run.last, IMG_DECODE_DONE) << run.errorText;
    EXPECT_EQ(run.levels, 2u);
    EXPECT_EQ(run.levelBytes, ImgDdsTestLevels(dxt, GR_FORMAT_DXT1, {8, 8}, 2, 1, 2));

    // 8 x 2: the 4 x 1 level is still one block wide.
    run = ImgDecodeTestFeed(ImgDdsTestFourCC(DDS_TEST_DXT1, GR_FORMAT_DXT1, {8, 2}, 3).Bytes(), 64);
    EXPECT_EQ(run.levels, 2u);

    // Four levels declared, the file ends inside the second: two levels,
    // and the decode waits for the missing bytes.
    ImgDdsTestFile shortFile = ImgDdsTestArgb({4, 4}, 4);
    // Level 0 fills 64 bytes and level 1 has 4 of its 16. Level 1 starts at 192 in a file of 196
    // bytes and so counts; level 2 would start at 208 and does not.
    shortFile.data.resize(64 + 4);
    run = ImgDecodeTestFeed(shortFile.Bytes(), 16);
    EXPECT_EQ(run.levels, 2u);
    // Missing data is not an error to the reader, which cannot tell a cut-off file from input
    // still to come.
    EXPECT_EQ(run.last, IMG_DECODE_NEED_INPUT);
    EXPECT_EQ(run.steps, (std::vector<unsigned>{IMG_DECODE_NEED_BUFFERS, IMG_DECODE_LEVEL_DONE}));
}

TEST(ImgDds, HeaderErrors) {
    // Each case changes one word of a valid file. 0x100B lacks the width flag, 0x000F the pixel
    // format flag, 0x7E00 one face bit, and 0x45 adds the fourCC flag while the code stays zero.
    const struct {
        unsigned word;
        uint32_t value;
        const char* errorText;
    } cases[] = {
        {DDS_TEST_SIZE, 123, "invalid header size"},
        {DDS_TEST_SIZE, 0, "invalid header size"},
        {DDS_TEST_FLAGS, 0x100B, "header flags missing height, width, or pixel format"},
        {DDS_TEST_FLAGS, 0x000F, "header flags missing height, width, or pixel format"},
        {DDS_TEST_PF_SIZE, 24, "invalid format size"},
        {DDS_TEST_PF_FLAGS, 0x45, "flags has FOURCC bit set, but fourcc value is none"},
        {DDS_TEST_CAPS2, 0x7E00, "cube map declared without all faces"},
        {DDS_TEST_ALPHA, 0xF0000000, "invalid image format from masks"},
        {DDS_TEST_WIDTH, 16385, "image dimensions too large"},
        {DDS_TEST_HEIGHT, 0x80000000, "image dimensions too large"},
        {DDS_TEST_WIDTH, 0, "image has no pixels"},
    };
    for (const auto& c : cases) {
        ImgDdsTestFile file = ImgDdsTestArgb({4, 4}, 1);
        file.words[c.word] = c.value;
        const ImgDecodeTestRun run = ImgDecodeTestFeed(file.Bytes(), 1000);
        EXPECT_EQ(run.last, IMG_DECODE_FAILED) << c.errorText;
        EXPECT_EQ(run.errorText, c.errorText) << c.word << " = " << c.value;
        // Failure is the first and only result: no buffers are asked for when the header is bad.
        EXPECT_EQ(run.steps, std::vector<unsigned>{IMG_DECODE_FAILED});
    }
}

TEST(ImgDds, FileErrors) {
    ImgDdsTestFile unknownCode = ImgDdsTestFourCC(0x30315844, GR_FORMAT_DXT1, {4, 4}, 1);  // "DX10"
    ImgDdsTestFile badUv = ImgDdsTestArgb({4, 4}, 1);
    // The flag and the bit count are right for this format, but the masks left over from the
    // 32-bit file are not.
    badUv.words[DDS_TEST_PF_FLAGS] = 0x80000;
    badUv.words[DDS_TEST_BIT_COUNT] = 16;
    ImgDdsTestFile deepVolume = ImgDdsTestArgb({4, 4}, 1);
    deepVolume.words[DDS_TEST_CAPS2] = DDS_TEST_VOLUME;
    // The data covers a single slice, yet the error is about the dimensions, because they are
    // checked before the levels are counted.
    deepVolume.words[DDS_TEST_DEPTH] = 2049;
    ImgDdsTestFile noData = ImgDdsTestArgb({4, 4}, 1);
    // The file ends at byte 128, where level 0 would start, so no level counts.
    noData.data.clear();
    const struct {
        std::vector<uint8_t> bytes;
        unsigned presetLevels;
        const char* errorText;
    } cases[] = {
        {unknownCode.Bytes(), 0, "unknown DDS fourCC"},
        {badUv.Bytes(), 0, "invalid dUdV format"},
        {deepVolume.Bytes(), 0, "image dimensions too large"},
        {noData.Bytes(), 0, "file holds no image data"},
        {ImgDdsTestArgb({4, 4}, 2).Bytes(), 3, "file holds fewer levels than requested"},
    };
    for (const auto& c : cases) {
        // In the last case two levels take 64 + 16 bytes; a third would start at byte 208, exactly
        // the end of the file, and is not there to be had.
        const ImgDecodeTestRun run = ImgDecodeTestFeed(c.bytes, 1000, TARGET_PLATFORM_WIN32, c.presetLevels);
        EXPECT_EQ(run.last, IMG_DECODE_FAILED) << c.errorText;
        EXPECT_EQ(run.errorText, c.errorText);
    }
}

// The pixel format from the header's pixel format words.
TEST(ImgDds, FormatFromPixelFormatWords) {
    // Some rows carry values in words that their flags do not declare, such as green 0x12 and blue
    // 0x34 with the luminance flag 0x20000. They must not affect the result.
    const struct {
        uint32_t flags;
        uint32_t fourCC;
        uint32_t bitCount;
        uint32_t red, green, blue, alpha;
        unsigned format;
    } cases[] = {
        {0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0, GR_FORMAT_XRGB_8888},
        {0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, GR_FORMAT_XRGB_8888},
        {0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, GR_FORMAT_ARGB_8888},
        {0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0, GR_FORMAT_RGB_888},
        {0x40, 0, 16, 0xF800, 0x7E0, 0x1F, 0, GR_FORMAT_RGB_565},
        {0x41, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, GR_FORMAT_ARGB_1555},
        {0x41, 0, 16, 0xF00, 0xF0, 0xF, 0xF000, GR_FORMAT_ARGB_4444},
        {0x20000, 0, 8, 0xFF, 0x12, 0x34, 0, GR_FORMAT_L_8},
        {0x20001, 0, 16, 0xFF, 0, 0, 0xFF00, GR_FORMAT_AL_88},
        {0x20001, 0, 8, 0xFF, 0, 0, 0xFF, GR_FORMAT_AL_8},
        {0x2, 0, 8, 0x12, 0x34, 0x56, 0xFF, GR_FORMAT_A_8},
        {0x80000, 0, 16, 0xFF, 0xFF00, 0, 0, GR_FORMAT_VU_88},
        {0x4, 0x31545844, 0, 0, 0, 0, 0, GR_FORMAT_DXT1},
        {0x4, 0x32545844, 0, 0, 0, 0, 0, GR_FORMAT_DXT2},
        {0x4, 0x33545844, 0, 0, 0, 0, 0, GR_FORMAT_DXT3},
        {0x4, 0x34545844, 0, 0, 0, 0, 0, GR_FORMAT_DXT4},
        {0x4, 0x35545844, 0, 0, 0, 0, 0, GR_FORMAT_DXT5},
        {0x4, 0x41545844, 0, 0, 0, 0, 0, GR_FORMAT_DXTA},
        {0x4, 0x4C545844, 0, 0, 0, 0, 0, GR_FORMAT_DXTL},
        {0x4, 0x4E545844, 0, 0, 0, 0, 0, GR_FORMAT_DXTN},
        {0x4, 0x32495441, 0, 0, 0, 0, 0, GR_FORMAT_3DC},
        {0x4, 114, 0, 0, 0, 0, 0, GR_FORMAT_R_32F},
        {0x4, 31, 0, 0, 0, 0, 0, GR_FORMAT_ARGB_2101010},
        {0x4, 113, 0, 0, 0, 0, 0, GR_FORMAT_ARGB_16161616F},
    };
    for (const auto& c : cases) {
        ImgDdsTestFile file = ImgDdsTestArgb({4, 4}, 1);
        uint32_t* w = file.words.data();
        w[DDS_TEST_PF_FLAGS] = c.flags;
        w[DDS_TEST_FOURCC] = c.fourCC;
        w[DDS_TEST_BIT_COUNT] = c.bitCount;
        w[DDS_TEST_RED] = c.red;
        w[DDS_TEST_GREEN] = c.green;
        w[DDS_TEST_BLUE] = c.blue;
        w[DDS_TEST_ALPHA] = c.alpha;
        // Fits the data to the format so that the decode reaches its end: 4 x 4 pixels need 8
        // bytes as DXT1 and 128 as GR_FORMAT_ARGB_16161616F. Only the format is compared, so
        // padding with zeros does no harm.
        file.data.resize(ImgCalcLevelBytes(c.format, {4, 4}, 0));
        const ImgDecodeTestRun run = ImgDecodeTestFeed(file.Bytes(), 1000);
        EXPECT_EQ(run.last, IMG_DECODE_DONE) << c.format << ": " << run.errorText;
        EXPECT_EQ(run.format, c.format) << std::hex << c.flags << " " << c.fourCC;
    }
}

// A header size of 120 is taken, and the header is still 124 bytes long.
TEST(ImgDds, ShortHeaderSizeIsAccepted) {
    ImgDdsTestFile file = ImgDdsTestArgb({2, 2}, 1);
    file.words[DDS_TEST_SIZE] = 120;
    const ImgDecodeTestRun run = ImgDecodeTestFeed(file.Bytes(), 1000);
    ASSERT_EQ(run.last, IMG_DECODE_DONE) << run.errorText;
    // Equal bytes show that the data is taken from byte 128; a header trusted to be 120 bytes long
    // would put it at 124.
    EXPECT_EQ(run.levelBytes[0], file.data);
}

// Every format the writer takes reads back as itself with the same levels
// and texture flags, on little- and big-endian platforms; formats without
// a mask or code the reader knows are refused.
TEST(ImgDds, WriterRoundTrips) {
    const ImgDims dims = {8, 4};
    for (unsigned format = 0; format < GR_FORMATS; ++format) {
        // The writer refuses this format; the end of the test covers it.
        if (format == GR_FORMAT_P_8)
            continue;
        unsigned expected = format;
        if (format == GR_FORMAT_RG_1616F)
            expected = GR_FORMAT_RG_1616;  // the same masks
        // The writer takes these four formats, but the masks it stores for them match nothing in
        // the reader's search.
        const bool readable = format != GR_FORMAT_RG_3232F && format != GR_FORMAT_R_16F &&
                              format != GR_FORMAT_D24 && format != GR_FORMAT_SHADOWMAP;
        const unsigned levels = ImgCalcLevelCount(format, dims);
        std::vector<std::vector<uint8_t>> levelBytes;
        for (unsigned level = 0; level < levels; ++level)
            levelBytes.push_back(ImgDdsTestPattern(ImgCalcLevelBytes(format, dims, level), level + format));
        // Other pixel sizes assert when swapped, so they are left out on the big-endian platform.
        // Compressed formats stay in, since their blocks are not swapped.
        const bool swaps = ImgFmtGetBitsPerPixel(format) == 16 || ImgFmtGetBitsPerPixel(format) == 32 ||
                           (ImgFmtClassify(format) & IMG_FMT_COMPRESSED);
        // Platform 1 is little-endian and 4 is big-endian.
        for (unsigned platform : {1u, 4u}) {
            if (platform == 4 && !swaps)
                continue;
            // 0x3C sets all four texture flag bits that the header can carry, 24 to 27 in the
            // flags word.
            const std::vector<uint8_t> file = ImgDdsTestSave(levelBytes, format, dims, platform, 0x3C);
            const ImgDecodeTestRun run = ImgDecodeTestFeed(file, 1000, platform);
            if (!readable) {
                EXPECT_EQ(run.errorText, "invalid image format from masks") << format;
                continue;
            }
            ASSERT_EQ(run.last, IMG_DECODE_DONE) << format << " " << platform << ": " << run.errorText;
            EXPECT_EQ(run.format, expected);
            // No level count is requested, so the reader's count from the file size has to agree
            // with ImgCalcLevelCount.
            EXPECT_EQ(run.levels, levels) << format;
            EXPECT_EQ(run.textureFlags, 0x3Cu);
            EXPECT_EQ(run.levelBytes, levelBytes) << format << " " << platform;
        }
    }
    TFArray<uint8_t> out;
    // The level pointer is null, which is allowed here because the refusal comes before a level is
    // read.
    const uint8_t* bits[1] = {};
    EXPECT_FALSE(ImgDdsSave(bits, GR_FORMAT_P_8, dims, 1, &out, TARGET_PLATFORM_WIN32, 0));
    EXPECT_EQ(out.Count(), 0u);
}

// Big-endian platforms store the header words and 16- and 32-bit pixels
// with their bytes reversed; blocks stay as they are.
TEST(ImgDds, WriterBigEndianLayout) {
    const struct {
        unsigned format;
        // The unit in which pixel data is reversed; 1 leaves the blocks of DXT5 as they are.
        unsigned elementBytes;
    } cases[] = {
        {GR_FORMAT_RGB_565, 2},
        {GR_FORMAT_ARGB_8888, 4},
        {GR_FORMAT_DXT5, 1},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> level = ImgDdsTestPattern(ImgCalcLevelBytes(c.format, {4, 4}, 0), 9);
        const std::vector<uint8_t> little = ImgDdsTestSave({level}, c.format, {4, 4});
        const std::vector<uint8_t> big = ImgDdsTestSave({level}, c.format, {4, 4}, 4);
        ASSERT_EQ(big.size(), little.size());
        // The expected file is derived from the little-endian one: the 128 header bytes reversed
        // in words of 4, the rest in units of the pixel size.
        std::vector<uint8_t> swapped = little;
        ImgSwapElements(swapped.data(), 128, 4);
        ImgSwapElements(swapped.data() + 128, swapped.size() - 128, c.elementBytes);
        EXPECT_EQ(big, swapped) << c.format;
        // The magic 0x20534444 starts with its high byte, a space, instead of "D".
        EXPECT_EQ(big[0], 0x20);
    }
}

// On a big-endian platform a file of a format without 16- or 32-bit pixels
// asserts, and its bytes land as they are.
TEST(ImgDds, BigEndianOtherPixelSizesAssert) {
    ImgDdsTestFile file = ImgDdsTestArgb({4, 4}, 1);
    // Turns the file into 8-bit luminance. The green, blue and alpha masks of the 32-bit file stay
    // in place and are ignored under this flag.
    file.words[DDS_TEST_PF_FLAGS] = 0x20000;
    file.words[DDS_TEST_BIT_COUNT] = 8;
    file.words[DDS_TEST_RED] = 0xFF;
    file.data.resize(16);
    // Must exist before the decode starts, as it collects the assertion texts raised while it
    // lives.
    CAssertCatcher catcher;
    const ImgDecodeTestRun run = ImgDecodeTestFeed(file.Bytes(true), 1000, 4);
    ASSERT_EQ(run.last, IMG_DECODE_DONE) << run.errorText;
    EXPECT_EQ(run.format, GR_FORMAT_L_8);
    EXPECT_EQ(run.levelBytes[0], file.data);
    // One level means one swap attempt, hence exactly one text.
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"Invalid bit count"});
}

// Header words the writer fills for block formats and mip chains.
TEST(ImgDds, WriterHeaderOfBlockFormats) {
    std::vector<std::vector<uint8_t>> levels;
    for (unsigned level = 0; level < 3; ++level)
        levels.push_back(ImgDdsTestPattern(ImgCalcLevelBytes(GR_FORMAT_DXT5, {16, 8}, level), level));
    const std::vector<uint8_t> file = ImgDdsTestSave(levels, GR_FORMAT_DXT5, {16, 8}, 1, 0x08);
    // Zero levels give the header without data; the three levels are appended below.
    ImgDdsTestFile expected = ImgDdsTestFourCC(DDS_TEST_DXT5, GR_FORMAT_DXT5, {16, 8}, 0);
    // 0x20000 declares the level count, and 0x2000000 is the texture flag 0x08 moved up by 22
    // bits.
    expected.words[DDS_TEST_FLAGS] = 0x81007 | 0x20000 | 0x2000000;
    expected.words[DDS_TEST_MIP_COUNT] = 3;
    // Texture 0x1000, mipmap 0x400000 and complex 0x8.
    expected.words[DDS_TEST_CAPS] = 0x401008;
    // 16 x 8 pixels are 4 x 2 blocks of 16 bytes.
    EXPECT_EQ(expected.words[DDS_TEST_PITCH], 128u);
    for (const std::vector<uint8_t>& level : levels)
        expected.data.insert(expected.data.end(), level.begin(), level.end());
    EXPECT_EQ(file, expected.Bytes());
}

// Uncompressed files of ImageMagick hold the source's pixels.
TEST_F(ImgDdsMagickTest, ReadsUncompressedFiles) {
    const struct {
        // The alpha expression rises from 0 to (15 + 7) / 24 over the picture, so the channel
        // varies along both axes.
        const char* sourceOptions;
        const char* writeOptions;
        unsigned format;
    } cases[] = {
        {"-alpha set -channel A -fx \"(i+j)/24\" +channel", "", GR_FORMAT_ARGB_8888},
        {"-alpha off", "-alpha off", GR_FORMAT_RGB_888},
    };
    for (const auto& c : cases) {
        const std::string source = Path("source.rgba");
        const std::string dds = Path("magick.dds");
        // The picture goes to raw bytes first and the DDS file is made from those, so that both
        // hold the same 8-bit values.
        ASSERT_TRUE(Run(std::string(DDS_TEST_CONVERT) + " -size 16x8 gradient:red-blue " + c.sourceOptions +
                        " -depth 8 rgba:" + source));
        ASSERT_TRUE(Run(std::string(DDS_TEST_CONVERT) + " -size 16x8 -depth 8 rgba:" + source + " " +
                        c.writeOptions + " -define dds:compression=none -define dds:mipmaps=2 DDS:" + dds));
        const ImgDecodeTestRun run = ImgDecodeTestFeed(Read(dds), 100);
        ASSERT_EQ(run.last, IMG_DECODE_DONE) << run.errorText;
        EXPECT_EQ(run.format, c.format);
        // Two mipmaps are asked for on top of the full-size level.
        EXPECT_EQ(run.levels, 3u);
        std::vector<uint8_t> rgba = Read(source);
        if (c.format == GR_FORMAT_RGB_888) {
            std::vector<uint8_t> bgr;
            // 24-bit pixels lie as blue, green, red, so each source pixel is reversed and loses
            // its alpha byte. Only level 0 is compared, as the smaller ones depend on how
            // ImageMagick scales.
            for (size_t i = 0; i < rgba.size(); i += 4)
                bgr.insert(bgr.end(), {rgba[i + 2], rgba[i + 1], rgba[i]});
            EXPECT_EQ(run.levelBytes[0], bgr);
        } else {
            EXPECT_EQ(ImgDdsTestSwapRedBlue(run.levelBytes[0]), rgba);
        }
    }
}

// Block files of ImageMagick: level 0 decodes as ImageMagick decodes it,
// and the levels of a one-colour picture all hold that colour.
TEST_F(ImgDdsMagickTest, ReadsBlockFiles) {
    const struct {
        const char* compression;
        const char* alphaOptions;
        const char* colour;
        unsigned format;
        int squishFlags;
        // 0.6 * 255 = 153 for the half-transparent colour, 255 where there is no alpha.
        int alpha;
    } cases[] = {
        {"dxt1", "-alpha off", "rgb(198,81,41)", GR_FORMAT_DXT1, squish::kDxt1, 255},
        {"dxt5", "-alpha set -channel A -fx \"i/32\" +channel", "rgba(198,81,41,0.6)", GR_FORMAT_DXT5,
         squish::kDxt5, 153},
    };
    for (const auto& c : cases) {
        const std::string dds = Path("magick.dds");
        const std::string options = std::string(" -define dds:compression=") + c.compression;
        // The fixed seed makes the random picture the same on each run; mipmaps=0 leaves the
        // full-size level alone.
        ASSERT_TRUE(Run(std::string(DDS_TEST_CONVERT) + " -seed 7 -size 32x16 plasma:fractal " + c.alphaOptions +
                        options + " -define dds:mipmaps=0 DDS:" + dds));
        ImgDecodeTestRun run = ImgDecodeTestFeed(Read(dds), 100);
        ASSERT_EQ(run.last, IMG_DECODE_DONE) << run.errorText;
        EXPECT_EQ(run.format, c.format);
        EXPECT_EQ(run.levels, 1u);
        // Both sides decode the same blocks, so the compressor's quality does not matter. The
        // tolerance of 3 allows for different rounding in the two decoders.
        ImgDdsTestExpectNear(ImgDdsTestSquishDecode(run.levelBytes[0], {32, 16}, c.squishFlags), MagickRgba(dds), 3);

        // Scaling a single colour gives that colour again, so every level can be checked without
        // knowing the scaling filter.
        ASSERT_TRUE(Run(std::string(DDS_TEST_CONVERT) + " -size 32x16 xc:\"" + c.colour + "\"" + options +
                        " -define dds:mipmaps=4 DDS:" + dds));
        run = ImgDecodeTestFeed(Read(dds), 100);
        ASSERT_EQ(run.last, IMG_DECODE_DONE) << run.errorText;
        EXPECT_EQ(run.format, c.format);
        // The 4 x 2 level is still one block wide and counts; a 2 x 1 level would be smaller than
        // a block both ways.
        EXPECT_EQ(run.levels, 4u);  // 32 x 16 down to 4 x 2
        for (unsigned level = 0; level < run.levels; ++level) {
            const ImgDims dims = ImgLevelDims({32, 16}, level);
            const std::vector<uint8_t> rgba = ImgDdsTestSquishDecode(run.levelBytes[level], dims, c.squishFlags);
            for (size_t i = 0; i < rgba.size(); i += 4) {
                // The colour fits 5:6:5 endpoints exactly: 24, 20 and 5 widen to 198, 81 and 41.
                // The tolerance is left for the decoders' rounding.
                ASSERT_NEAR(rgba[i], 198, 2) << level;
                ASSERT_NEAR(rgba[i + 1], 81, 2) << level;
                ASSERT_NEAR(rgba[i + 2], 41, 2) << level;
                ASSERT_NEAR(rgba[i + 3], c.alpha, 1) << level;
            }
        }
    }
}

// ImageMagick reads our files: packed pixels exactly, blocks as libsquish
// decodes them.
TEST_F(ImgDdsMagickTest, MagickReadsOurFiles) {
    const ImgDims dims = {16, 8};
    std::vector<uint8_t> rgba(dims.x * dims.y * 4);
    // The alpha byte falls from 254 to 0 over the 512 bytes without wrapping, while the colour
    // bytes wrap freely.
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(i % 4 == 3 ? 255 - i / 2 : i * 5);
    const std::string dds = Path("ours.dds");

    Write(dds, ImgDdsTestSave({ImgDdsTestSwapRedBlue(rgba)}, GR_FORMAT_ARGB_8888, dims));
    // Packed pixels involve no rounding, so the match has to be exact.
    EXPECT_EQ(MagickRgba(dds), rgba);

    // Eight blocks of 16 bytes, 128 in all.
    std::vector<uint8_t> blocks(size_t(squish::GetStorageRequirements(int(dims.x), int(dims.y), squish::kDxt5)));
    squish::CompressImage(rgba.data(), int(dims.x), int(dims.y), blocks.data(), squish::kDxt5);
    Write(dds, ImgDdsTestSave({blocks}, GR_FORMAT_DXT5, dims));
    // Compared with the decoded blocks and not with the source pixels, since compression itself
    // loses detail.
    ImgDdsTestExpectNear(MagickRgba(dds), ImgDdsTestSquishDecode(blocks, dims, squish::kDxt5), 3);
}
