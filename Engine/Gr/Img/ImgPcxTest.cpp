#include "Engine/Gr/Img/ImgDcx.h"
#include "Engine/Gr/Img/ImgPcx.h"

#include "Engine/Gr/Img/ImgFileTestUtil.h"
#include "Engine/Gr/Img/ImgSize.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void ImgPcxTestPut16(std::vector<uint8_t>* bytes, size_t offset, uint32_t value) {
    (*bytes)[offset] = uint8_t(value);
    (*bytes)[offset + 1] = uint8_t(value >> 8);
}

// A PCX file of 8 bits per plane with the coded data given.
std::vector<uint8_t> ImgPcxTestMake(ImgDims dims, uint8_t planes, uint32_t paletteInfo,
                                    const std::vector<uint8_t>& data) {
    std::vector<uint8_t> bytes(128, 0);
    bytes[0] = 10;
    bytes[1] = 5;
    bytes[2] = 1;
    bytes[3] = 8;
    ImgPcxTestPut16(&bytes, 8, dims.x - 1);
    ImgPcxTestPut16(&bytes, 10, dims.y - 1);
    bytes[65] = planes;
    ImgPcxTestPut16(&bytes, 66, dims.x);
    ImgPcxTestPut16(&bytes, 68, paletteInfo);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// A DCX file of the pages given, offsets right after the table.
std::vector<uint8_t> ImgDcxTestMake(const std::vector<std::vector<uint8_t>>& pages) {
    std::vector<uint8_t> bytes = {0xB1, 0x68, 0xDE, 0x3A};
    uint32_t offset = uint32_t(4 + 4 * pages.size() + 4);
    for (const std::vector<uint8_t>& page : pages) {
        for (unsigned i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(offset >> (8 * i)));
        offset += uint32_t(page.size());
    }
    bytes.insert(bytes.end(), 4, 0);
    for (const std::vector<uint8_t>& page : pages)
        bytes.insert(bytes.end(), page.begin(), page.end());
    return bytes;
}

std::vector<uint8_t> ImgPcxTestGreyRgb(const std::vector<uint8_t>& grey) {
    std::vector<uint8_t> rgb;
    for (uint8_t value : grey)
        rgb.insert(rgb.end(), {value, value, value});
    return rgb;
}

class ImgPcxPeerTest : public CImgPeerTest {};

}  // namespace

// Files built byte by byte read back and the writer writes the same bytes:
// the header, a line per plane (red first), codes for runs and for single
// bytes of 192 or more, and for grey the 769-byte ramp with its last 16
// entries in the header.
TEST(ImgPcx, GoldenFilesReadAndWriteBack) {
    std::vector<uint8_t> grey = ImgPcxTestMake({2, 2}, 1, 2, {1, 0xC1, 200, 0xC2, 7, 12});
    for (unsigned i = 0; i < 256; ++i)
        grey.insert(grey.end(), 3, uint8_t(i));
    for (unsigned i = 0; i < 16; ++i)
        grey[16 + 3 * i] = grey[17 + 3 * i] = grey[18 + 3 * i] = uint8_t(240 + i);
    std::vector<uint8_t> rgb = ImgPcxTestMake({1, 1}, 3, 1, {1, 2, 3});
    for (std::vector<uint8_t>* file : {&grey, &rgb}) {
        ImgPcxTestPut16(file, 12, 72);
        ImgPcxTestPut16(file, 14, 72);
    }
    ImgFileTestExpectGolden(ImgPcxSave, grey, {1, 200, 7, 7}, GR_FORMAT_L_8, {2, 2});
    ImgFileTestExpectGolden(ImgPcxSave, rgb, {3, 2, 1}, GR_FORMAT_RGB_888, {1, 1});
}

// Both formats read back; other formats, level counts and sizes the
// 16-bit header fields cannot hold are refused.
TEST(ImgPcx, WriterFormatsAndLimits) {
    const ImgDims dims = {70, 5};
    for (unsigned format : {GR_FORMAT_RGB_888, GR_FORMAT_L_8}) {
        const std::vector<uint8_t> bits = ImgFileTestPicture(dims, ImgFmtGetBitsPerPixel(format) / 8, format);
        EXPECT_EQ(ImgFileTestDecodeLevel(ImgFileTestSaved(ImgPcxSave, bits, format, dims), format, dims), bits);
    }
    const std::vector<uint8_t> line(65536, 3);
    const struct {
        unsigned format;
        ImgDims dims;
        bool written;
    } cases[] = {
        {GR_FORMAT_RGB_565, {4, 4}, false}, {GR_FORMAT_ARGB_8888, {4, 4}, false},
        {GR_FORMAT_L_8, {65535, 1}, true},  {GR_FORMAT_L_8, {65536, 1}, false},
        {GR_FORMAT_L_8, {1, 65536}, true},  {GR_FORMAT_L_8, {1, 65537}, false},
        {GR_FORMAT_L_8, {0, 1}, false},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> file;
        std::vector<uint8_t> bits = line;
        bits.resize(std::max<size_t>(line.size(), size_t(c.dims.x) * c.dims.y * 3), 3);
        EXPECT_EQ(ImgFileTestSave(ImgPcxSave, bits, c.format, c.dims, &file), c.written)
            << c.format << " " << c.dims.x << " x " << c.dims.y;
    }
    const uint8_t* levels[2] = {line.data(), line.data()};
    TFArray<uint8_t> out;
    EXPECT_FALSE(ImgPcxSave(levels, GR_FORMAT_L_8, {4, 4}, 2, &out, TARGET_PLATFORM_WIN32, 0));
    CAssertCatcher catcher;
    EXPECT_FALSE(ImgPcxSave(levels, GR_FORMAT_P_8, {4, 4}, 1, &out, TARGET_PLATFORM_WIN32, 0));
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"format != GR_FORMAT_P_8"});
}

// Runs hold at most 63 bytes and stay inside their line.
TEST(ImgPcx, RunLengthCoding) {
    const struct {
        std::vector<uint8_t> bits;
        ImgDims dims;
        uint32_t planes;
        std::vector<uint8_t> coded;
    } cases[] = {
        {std::vector<uint8_t>(64, 7), {64, 1}, 1, {0xFF, 7, 7}},
        {std::vector<uint8_t>(64, 200), {64, 1}, 1, {0xFF, 200, 0xC1, 200}},
        {{5, 5, 5, 5}, {2, 2}, 1, {0xC2, 5, 0xC2, 5}},
        {{1, 2, 3, 1, 2, 3}, {2, 1}, 3, {0xC2, 3, 0xC2, 2, 0xC2, 1}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> coded(200);
        coded.resize(ImgPcxRleEncode(c.bits.data(), c.dims, c.planes, coded.data(), coded.size()));
        EXPECT_EQ(coded, c.coded);
    }
    // Decoding cuts runs at the line's end, writes nothing for a count of
    // 0 and reads 0 past the end of the data.
    const struct {
        std::vector<uint8_t> data;
        uint32_t planes;
        std::vector<uint8_t> bits;
    } decodes[] = {
        {{0xC0, 4, 1, 0xC2, 2, 0xC5, 9}, 1, {1, 2, 2, 9, 9, 9}},
        {{0xC2, 5}, 1, {5, 5, 0, 0, 0, 0}},
        {{0xC3, 10, 20, 21, 22, 0xC3, 30, 11, 12, 13, 0xC3, 40, 0xC3, 50}, 3,
         {30, 20, 10, 30, 21, 10, 30, 22, 10, 50, 40, 11, 50, 40, 12, 50, 40, 13}},
    };
    for (const auto& c : decodes) {
        std::vector<uint8_t> bits(c.bits.size() + 4, 0xEE);  // four bytes that must stay
        ImgPcxRleDecode(c.data.data(), c.data.size(), bits.data(), {3, 2}, c.planes);
        std::vector<uint8_t> expected = c.bits;
        expected.insert(expected.end(), 4, 0xEE);
        EXPECT_EQ(bits, expected);
    }
}

TEST(ImgPcx, ProbeRefuses) {
    const std::vector<uint8_t> good = ImgPcxTestMake({2, 2}, 1, 2, {1, 2, 3, 4});
    EXPECT_EQ(ImgFileTestDecodeLevel(good, GR_FORMAT_L_8, {2, 2}), (std::vector<uint8_t>{1, 2, 3, 4}));
    const struct {
        const char* name;
        size_t offset;
        uint32_t value;
    } cases[] = {
        {"manufacturer", 0, 11}, {"version", 1, 4},     {"encoding", 2, 0},       {"bits per plane", 3, 1},
        {"reserved byte", 64, 1}, {"planes", 65, 4},    {"two planes", 65, 2},    {"padded lines", 66, 4},
        {"palette info", 68, 3}, {"colour palette", 68, 1}, {"x min past x max", 4, 2},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> file = good;
        if (c.offset == 66 || c.offset == 68 || c.offset == 4)
            ImgPcxTestPut16(&file, c.offset, c.value);
        else
            file[c.offset] = uint8_t(c.value);
        EXPECT_EQ(ImgDecodeTestFeed(file, 64).errorText, "Unknown image file format") << c.name;
    }
    // Three planes need three bytes a row at least, and palette information
    // of 1 or 2.
    EXPECT_EQ(ImgDecodeTestFeed(ImgPcxTestMake({2, 2}, 3, 1, {1, 2, 3, 4, 5}), 64).errorText,
              "Unknown image file format");
    EXPECT_EQ(ImgDecodeTestFeed(ImgPcxTestMake({2, 2}, 3, 0, {1, 2, 3, 4, 5, 6}), 64).errorText,
              "Unknown image file format");
}

// DCX: the pages are the levels, each half the size of the one before; our
// writer's file reads back.
TEST(ImgDcx, WriterLevelsReadBack) {
    const ImgDims dims = {12, 5};
    std::vector<std::vector<uint8_t>> levelBytes;
    std::vector<const uint8_t*> bits;
    for (unsigned level = 0; level < 4; ++level) {
        levelBytes.push_back(ImgFileTestPicture(ImgLevelDims(dims, level), 3, level));
        bits.push_back(levelBytes.back().data());
    }
    TFArray<uint8_t> out;
    ASSERT_TRUE(ImgDcxSave(bits.data(), GR_FORMAT_RGB_888, dims, 4, &out, TARGET_PLATFORM_WIN32, 0));
    const std::vector<uint8_t> file(out.begin(), out.end());
    EXPECT_EQ(ImgFileLoadTestU32(file, 0), 0x3ADE68B1u);
    EXPECT_EQ(ImgFileLoadTestU32(file, 4), 24u);  // after four offsets and the zero word
    EXPECT_EQ(ImgFileLoadTestU32(file, 20), 0u);
    const ImgDecodeTestRun run = ImgFileTestDecode(file);
    ASSERT_EQ(run.last, IMG_DECODE_DONE) << run.errorText;
    EXPECT_EQ(run.format, GR_FORMAT_RGB_888);
    EXPECT_EQ(run.levels, 4u);
    EXPECT_EQ(run.levelBytes, levelBytes);

    EXPECT_FALSE(ImgDcxSave(bits.data(), GR_FORMAT_RGB_565, dims, 1, &out, TARGET_PLATFORM_WIN32, 0));
    EXPECT_FALSE(ImgDcxSave(bits.data(), GR_FORMAT_RGB_888, dims, 0, &out, TARGET_PLATFORM_WIN32, 0));
    EXPECT_FALSE(ImgDcxSave(bits.data(), GR_FORMAT_RGB_888, dims, 1025, &out, TARGET_PLATFORM_WIN32, 0));
}

// Tables and pages the probe refuses: sizes that do not halve, formats
// that change, offsets that do not rise or lie past the end, pages inside
// the table, more pages than the image has levels.
TEST(ImgDcx, ProbeRefuses) {
    const std::vector<uint8_t> page4x2 = ImgPcxTestMake({4, 2}, 1, 2, std::vector<uint8_t>(8, 1));
    const std::vector<uint8_t> page2x1 = ImgPcxTestMake({2, 1}, 1, 2, {2, 2});
    const std::vector<uint8_t> page1x1 = ImgPcxTestMake({1, 1}, 1, 2, {3});
    const std::vector<uint8_t> good = ImgDcxTestMake({page4x2, page2x1, page1x1});
    const ImgDecodeTestRun run = ImgFileTestDecode(good);
    ASSERT_EQ(run.last, IMG_DECODE_DONE) << run.errorText;
    EXPECT_EQ(run.levelBytes, (std::vector<std::vector<uint8_t>>{std::vector<uint8_t>(8, 1), {2, 2}, {3}}));

    std::vector<uint8_t> notRising = good;
    notRising[8] = notRising[4];
    std::vector<uint8_t> pastEnd = good;
    pastEnd[9] = 0x10;  // the second page at 4 KiB
    std::vector<uint8_t> inTable = good;
    inTable[4] = 8;
    std::vector<uint8_t> noPages = good;
    noPages[4] = 0;
    std::vector<uint8_t> noEnd = {0xB1, 0x68, 0xDE, 0x3A, 12, 0, 0, 0, 20, 0, 0, 0};  // table runs off the end
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"second page not half", ImgDcxTestMake({page4x2, page1x1})},
        {"format changes", ImgDcxTestMake({page4x2, ImgPcxTestMake({2, 1}, 3, 1, std::vector<uint8_t>(6, 1))})},
        {"more pages than levels", ImgDcxTestMake({page2x1, page1x1, page1x1})},
        {"offsets not rising", notRising},
        {"offset past the end", pastEnd},
        {"page inside the table", inTable},
        {"no pages", noPages},
        {"table past the end", noEnd},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImgDecodeTestFeed(c.file, 64).errorText, "Unknown image file format") << c.name;
}

// Files of ImageMagick and Pillow hold the source's pixels; Pillow pads
// lines of an odd width, and marks its grey files with a colour palette:
// both are refused, the grey file read once marked grey.
TEST_F(ImgPcxPeerTest, ReadsPeerFiles) {
    const ImgDims dims = {36, 7};
    ExpectReadsMagickFile(dims, "rgb", GR_FORMAT_RGB_888, "-type truecolor", "PCX:" + Path("m.pcx"), 6);
    ExpectReadsMagickFile({35, 2}, "rgb", GR_FORMAT_RGB_888, "-type truecolor", "PCX:" + Path("m.pcx"), 7);

    TEST_REQUIRE(HasPillow(), "Pillow (python3-pil) is missing");
    ExpectReadsPillowFile(dims, "RGB", GR_FORMAT_RGB_888, "p.pcx", "", 8);
    const std::vector<uint8_t> odd = ImgFileTestPicture({35, 2}, 3, 6);
    EXPECT_EQ(ImgDecodeTestFeed(PillowWrite(odd, {35, 2}, "RGB", "odd.pcx", ""), 64).errorText,
              "Unknown image file format");
    const std::vector<uint8_t> grey = ImgFileTestPicture(dims, 1, 7);
    std::vector<uint8_t> file = PillowWrite(grey, dims, "L", "p.pcx", "");
    EXPECT_EQ(ImgDecodeTestFeed(file, 64).errorText, "Unknown image file format");
    ASSERT_GT(file.size(), 128u);
    ImgPcxTestPut16(&file, 68, 2);
    EXPECT_EQ(ImgFileTestDecodeLevel(file, GR_FORMAT_L_8, dims), grey);
}

// ImageMagick reads our PCX files, and the pages of our DCX files; its
// DCX files read as their pages' levels.
TEST_F(ImgPcxPeerTest, MagickReadsOurFilesAndDcxBothWays) {
    const ImgDims dims = {31, 6};
    for (unsigned channels : {3u, 1u}) {
        const std::vector<uint8_t> source = ImgFileTestPicture(dims, channels, 8);
        const unsigned format = channels == 3 ? GR_FORMAT_RGB_888 : GR_FORMAT_L_8;
        const std::vector<uint8_t> file =
            ImgFileTestSaved(ImgPcxSave, ImgFileTestSwapRedBlue(source, channels), format, dims);
        EXPECT_EQ(MagickPixels(file, "ours.pcx", "rgb"), channels == 3 ? source : ImgPcxTestGreyRgb(source));
    }

    const ImgDims top = {16, 8};
    std::vector<std::vector<uint8_t>> sources;
    std::vector<std::vector<uint8_t>> levelBytes;
    std::vector<const uint8_t*> bits;
    std::string pages;
    for (unsigned level = 0; level < 3; ++level) {
        const ImgDims levelDims = ImgLevelDims(top, level);
        sources.push_back(ImgFileTestPicture(levelDims, 3, level + 1));
        levelBytes.push_back(ImgFileTestSwapRedBlue(sources.back(), 3));
        bits.push_back(levelBytes.back().data());
        const std::string raw = Path("level" + std::to_string(level) + ".raw");
        Write(raw, sources.back());
        pages += " -size " + Size(levelDims) + " rgb:" + raw;
    }
    ASSERT_TRUE(
        Run(std::string(IMG_FILE_TEST_CONVERT) + " -depth 8" + pages + " -type truecolor DCX:" + Path("m.dcx")));
    const ImgDecodeTestRun run = ImgFileTestDecode(Read(Path("m.dcx")));
    ASSERT_EQ(run.last, IMG_DECODE_DONE) << run.errorText;
    EXPECT_EQ(run.levels, 3u);
    EXPECT_EQ(run.levelBytes, levelBytes);

    TFArray<uint8_t> out;
    ASSERT_TRUE(ImgDcxSave(bits.data(), GR_FORMAT_RGB_888, top, 3, &out, TARGET_PLATFORM_WIN32, 0));
    Write(Path("ours.dcx"), std::vector<uint8_t>(out.begin(), out.end()));
    for (unsigned level = 0; level < 3; ++level) {
        const std::string decoded = Path("page.raw");
        ASSERT_TRUE(Run(std::string(IMG_FILE_TEST_CONVERT) + " " + Path("ours.dcx") + "[" + std::to_string(level) +
                        "] -depth 8 rgb:" + decoded));
        EXPECT_EQ(Read(decoded), sources[level]) << level;
    }
}
