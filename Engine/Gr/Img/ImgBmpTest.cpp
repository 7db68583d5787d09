#include "Engine/Gr/Img/ImgBmp.h"

#include "Engine/Gr/Img/ImgFileTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void ImgBmpTestPut(std::vector<uint8_t>* bytes, size_t offset, uint32_t value, unsigned width = 4) {
    for (unsigned i = 0; i < width; ++i)
        (*bytes)[offset + i] = uint8_t(value >> (8 * i));
}

// A file of a 40-byte information header, the bytes between it and the
// pixels (masks, colour table) and the pixel bytes as given.
std::vector<uint8_t> ImgBmpTestMake(uint32_t bitCount, ImgDims dims, uint32_t compression,
                                    const std::vector<uint8_t>& between, const std::vector<uint8_t>& pixels,
                                    uint32_t colorsUsed = 0) {
    std::vector<uint8_t> bytes(54, 0);
    bytes.insert(bytes.end(), between.begin(), between.end());
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    bytes[0] = 'B';
    bytes[1] = 'M';
    ImgBmpTestPut(&bytes, 2, uint32_t(bytes.size()));
    ImgBmpTestPut(&bytes, 10, uint32_t(54 + between.size()));
    ImgBmpTestPut(&bytes, 14, 40);
    ImgBmpTestPut(&bytes, 18, dims.x);
    ImgBmpTestPut(&bytes, 22, dims.y);
    ImgBmpTestPut(&bytes, 26, 1, 2);
    ImgBmpTestPut(&bytes, 28, bitCount, 2);
    ImgBmpTestPut(&bytes, 30, compression);
    ImgBmpTestPut(&bytes, 34, uint32_t(pixels.size()));
    ImgBmpTestPut(&bytes, 46, colorsUsed);
    return bytes;
}

// A colour table of entries blue, green, red, 0.
std::vector<uint8_t> ImgBmpTestTable(const std::vector<std::vector<uint8_t>>& entries) {
    std::vector<uint8_t> table;
    for (const std::vector<uint8_t>& entry : entries)
        table.insert(table.end(), {entry[0], entry[1], entry[2], 0});
    return table;
}

// Entry i is (i, i, i) but for entry 255, (250, 251, 252).
ImgBmpPalette ImgBmpTestPalette() {
    ImgBmpPalette palette;
    for (unsigned i = 0; i < 256; ++i)
        palette.entries[i][0] = palette.entries[i][1] = palette.entries[i][2] = uint8_t(i);
    palette.entries[255][0] = 250;
    palette.entries[255][1] = 251;
    palette.entries[255][2] = 252;
    return palette;
}

// Indices of stored rows (bottom row first) as "RGB 888" rows from the top.
std::vector<uint8_t> ImgBmpTestExpand(const std::vector<uint8_t>& indices, ImgDims dims,
                                      const ImgBmpPalette& palette) {
    std::vector<uint8_t> bits;
    for (uint32_t y = dims.y; y-- > 0;) {
        for (uint32_t x = 0; x < dims.x; ++x) {
            const uint8_t* entry = palette.entries[indices[y * dims.x + x]];
            bits.insert(bits.end(), entry, entry + 3);
        }
    }
    return bits;
}

// A picture of 40 colours in stretches of four pixels, red, green, blue.
std::vector<uint8_t> ImgBmpTestFewColors(ImgDims dims) {
    std::vector<uint8_t> rgb;
    for (uint32_t y = 0; y < dims.y; ++y) {
        for (uint32_t x = 0; x < dims.x; ++x) {
            const uint32_t color = (x / 4 + y * 3) % 40;
            rgb.insert(rgb.end(), {uint8_t(color * 6), uint8_t(255 - color * 5), uint8_t(color * 37)});
        }
    }
    return rgb;
}

// Pixels of 5- and 6-bit channels: the 16-bit words, and red, green, blue
// bytes that ImageMagick narrows (rounding down) to exactly those words.
struct ImgBmpTestPacked {
    std::vector<uint8_t> words;
    std::vector<uint8_t> rgb;
};

ImgBmpTestPacked ImgBmpTestPackedPicture(ImgDims dims, unsigned greenBits) {
    ImgBmpTestPacked picture;
    const uint32_t greenMax = (1u << greenBits) - 1;
    for (uint32_t i = 0; i < dims.x * dims.y; ++i) {
        const uint32_t r = (i / 3) % 32, g = (i * 5) % (greenMax + 1), b = (i * 11) % 32;
        const uint32_t word = r << (5 + greenBits) | g << 5 | b;
        picture.words.insert(picture.words.end(), {uint8_t(word), uint8_t(word >> 8)});
        picture.rgb.insert(picture.rgb.end(), {uint8_t((r * 255 + 30) / 31),
                                               uint8_t((g * 255 + greenMax - 1) / greenMax),
                                               uint8_t((b * 255 + 30) / 31)});
    }
    return picture;
}

class ImgBmpPeerTest : public CImgPeerTest {};

}  // namespace

// A file built byte by byte reads back, and the writer writes the same
// bytes: two zero bytes after the 54-byte header, rows from the bottom up
// padded to four bytes.
TEST(ImgBmp, GoldenFileReadsAndWritesBack) {
    const std::vector<uint8_t> bits = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    const std::vector<uint8_t> file = {
        'B', 'M', 80, 0, 0, 0, 0, 0, 0, 0, 56, 0, 0, 0,                              // file header
        40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 24, 0, 0, 0,  // information header
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                             //
        0, 0,                                                                        // to offset 56
        10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0,                                 // bottom row
        1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0,                                          // top row
    };
    ImgFileTestExpectGolden(ImgBmpSave, file, bits, GR_FORMAT_RGB_888, {3, 2});
}

// What the writer makes of each format it takes, and how that reads back.
TEST(ImgBmp, WriterFormatsReadBack) {
    const ImgDims dims = {7, 3};
    const struct {
        unsigned format;
        uint32_t offsetBits;
        uint32_t compression;
        uint32_t colorsUsed;
        uint32_t redMask;
        unsigned readFormat;  // GR_FORMATS: the reader refuses it
    } cases[] = {
        {GR_FORMAT_XRGB_8888, 68, 3, 0, 0xFF0000, GR_FORMAT_RGB_888},
        {GR_FORMAT_RGB_888, 56, 0, 0, 0, GR_FORMAT_RGB_888},
        {GR_FORMAT_RGB_565, 68, 3, 0, 0xF800, GR_FORMAT_RGB_565},
        {GR_FORMAT_RGB_555, 56, 0, 0, 0, GR_FORMAT_RGB_555},
        {GR_FORMAT_RG_1616, 68, 3, 0, 0xFFFF0000, GR_FORMAT_RG_1616},
        {GR_FORMAT_RG_1616F, 68, 3, 0, 0xFFFF0000, GR_FORMAT_RG_1616},
        {GR_FORMAT_RG_3232F, 68, 3, 0, 0, GR_FORMATS},
        {GR_FORMAT_P_8, 1080, 0, 256, 0, GR_FORMAT_RGB_888},
    };
    for (const auto& c : cases) {
        const unsigned pixelBytes = ImgFmtGetBitsPerPixel(c.format) / 8;
        const std::vector<uint8_t> bits = ImgFileTestPicture(dims, pixelBytes, c.format);
        const std::vector<uint8_t> file = ImgFileTestSaved(ImgBmpSave, bits, c.format, dims);
        ASSERT_GE(file.size(), 70u);
        EXPECT_EQ(ImgFileLoadTestU32(file, 10), c.offsetBits) << c.format;
        EXPECT_EQ(ImgFileLoadTestU32(file, 30), c.compression) << c.format;
        EXPECT_EQ(ImgFileLoadTestU32(file, 46), c.colorsUsed) << c.format;
        if (c.compression == 3) {
            EXPECT_EQ(ImgFileLoadTestU32(file, 54), c.redMask) << c.format;
        }
        EXPECT_EQ(ImgFileLoadTestU32(file, 34), file.size() - c.offsetBits) << c.format;
        const ImgDecodeTestRun run = ImgFileTestDecode(file);
        if (c.readFormat == GR_FORMATS) {
            EXPECT_EQ(run.errorText, "Unknown image file format");
            continue;
        }
        ASSERT_EQ(run.last, IMG_DECODE_DONE) << c.format << ": " << run.errorText;
        EXPECT_EQ(run.format, c.readFormat);
        if (c.format == GR_FORMAT_P_8)
            EXPECT_EQ(run.levelBytes[0], std::vector<uint8_t>(3 * dims.x * dims.y, 0));  // a zero colour table
        else if (c.format == GR_FORMAT_XRGB_8888)
            EXPECT_EQ(run.levelBytes[0], ImgFileTestDropAlpha(bits));
        else
            EXPECT_EQ(run.levelBytes[0], bits) << c.format;
    }
}

TEST(ImgBmp, WriterRefuses) {
    const std::vector<uint8_t> bits(4 * 16, 1);
    for (unsigned format : {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_1555, GR_FORMAT_A_8, GR_FORMAT_L_8, GR_FORMAT_DXT1}) {
        for (ImgFileTestWriter writer : {ImgBmpSave, ImgBmpRleSave}) {
            std::vector<uint8_t> file;
            EXPECT_FALSE(ImgFileTestSave(writer, bits, format, {4, 4}, &file)) << format;
            EXPECT_TRUE(file.empty());
        }
    }
    const uint8_t* levels[2] = {bits.data(), bits.data()};
    TFArray<uint8_t> out;
    EXPECT_FALSE(ImgBmpSave(levels, GR_FORMAT_RGB_888, {4, 4}, 2, &out, TARGET_PLATFORM_WIN32, 0));
    // Rows whose bytes the 32-bit size fields cannot hold.
    EXPECT_FALSE(ImgBmpSave(levels, GR_FORMAT_RG_3232F, {0x10000000, 1}, 1, &out, TARGET_PLATFORM_WIN32, 0));
    EXPECT_EQ(out.Count(), 0u);
}

// "P 8" is run-length coded when that is shorter, else written plain; the
// other formats are never coded.
TEST(ImgBmp, RunLengthWriter) {
    const ImgDims dims = {12, 3};
    std::vector<uint8_t> runs(dims.x * dims.y);
    for (size_t i = 0; i < runs.size(); ++i)
        runs[i] = uint8_t(i / 6);
    std::vector<uint8_t> noise(dims.x * dims.y);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 7);
    const struct {
        std::vector<uint8_t> bits;
        unsigned format;
        uint32_t offsetBits;
        uint32_t compression;
    } cases[] = {
        {runs, GR_FORMAT_P_8, 1078, 1},
        {noise, GR_FORMAT_P_8, 1080, 0},
        {std::vector<uint8_t>(3 * dims.x * dims.y, 4), GR_FORMAT_RGB_888, 56, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> file = ImgFileTestSaved(ImgBmpRleSave, c.bits, c.format, dims);
        ASSERT_GE(file.size(), 70u);
        EXPECT_EQ(ImgFileLoadTestU32(file, 10), c.offsetBits);
        EXPECT_EQ(ImgFileLoadTestU32(file, 30), c.compression);
        EXPECT_EQ(ImgFileLoadTestU32(file, 2), file.size());
        if (c.format != GR_FORMAT_P_8)
            continue;
        // With a grey table each index reads back as its grey.
        for (unsigned i = 0; i < 256; ++i)
            file[54 + 4 * i] = file[55 + 4 * i] = file[56 + 4 * i] = uint8_t(i);
        std::vector<uint8_t> grey;
        for (uint8_t index : c.bits)
            grey.insert(grey.end(), {index, index, index});
        EXPECT_EQ(ImgFileTestDecodeLevel(file, GR_FORMAT_RGB_888, dims), grey);
    }
}

// The coder's escapes: runs of four or more, three or more literals as an
// absolute run padded to an even length, fewer as runs of one, at most 254
// literals at once, (0, 0) after each row and (0, 1) after the last.
TEST(ImgBmp, RunLengthCoding) {
    const struct {
        std::vector<uint8_t> bits;
        ImgDims dims;
        std::vector<uint8_t> coded;
    } cases[] = {
        {{5, 5, 5, 5, 5, 1, 2, 7, 8, 9, 3, 3, 3, 3}, {14, 1}, {5, 5, 0, 5, 1, 2, 7, 8, 9, 0, 4, 3, 0, 1}},
        {{4, 4, 4, 4, 4, 4, 1, 2, 9, 9, 9, 9}, {6, 2}, {1, 1, 1, 2, 4, 9, 0, 0, 6, 4, 0, 1}},
        {{6, 7, 8, 8, 8}, {5, 1}, {0, 5, 6, 7, 8, 8, 8, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> coded(100, 0xEE);
        ASSERT_EQ(ImgBmpRleEncode(c.bits.data(), c.dims, coded.data(), coded.size()), c.coded.size());
        coded.resize(c.coded.size());
        EXPECT_EQ(coded, c.coded);
    }
    std::vector<uint8_t> row(300);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = uint8_t(i);
    std::vector<uint8_t> coded(400);
    ASSERT_EQ(ImgBmpRleEncode(row.data(), {300, 1}, coded.data(), coded.size()), 2 + 254 + 2 + 46 + 2u);
    EXPECT_EQ(coded[1], 254);
    EXPECT_EQ(coded[256], 0);
    EXPECT_EQ(coded[257], 46);
    // The space given bounds what is written.
    coded.assign(6, 0xEE);
    EXPECT_EQ(ImgBmpRleEncode(row.data(), {300, 1}, coded.data(), 3), 306u);
    EXPECT_EQ(coded, (std::vector<uint8_t>{0, 254, 0, 0xEE, 0xEE, 0xEE}));
}

// The decoder's escapes on a 3 x 3 image: rows filled exactly, rows ended
// early, data that end early, pixels past a filled row, deltas, absolute
// runs and the end of the bitmap. Missing pixels get entry 255.
TEST(ImgBmp, RunLengthDecoding) {
    constexpr uint8_t F = 255;
    const struct {
        const char* name;
        std::vector<uint8_t> data;
        std::vector<uint8_t> indices;  // stored rows, bottom first
    } cases[] = {
        {"rows filled exactly", {3, 1, 0, 0, 3, 2, 0, 0, 3, 3, 0, 1}, {1, 1, 1, 2, 2, 2, 3, 3, 3}},
        {"two ends of line", {3, 1, 0, 0, 0, 0, 3, 3, 0, 1}, {1, 1, 1, F, F, F, 3, 3, 3}},
        {"data end early", {2, 1}, {1, 1, F, F, F, F, F, F, F}},
        {"pixels past a filled row", {3, 1, 2, 7, 0, 0, 3, 2, 0, 1}, {1, 1, 1, 2, 2, 2, F, F, F}},
        {"absolute run", {0, 3, 4, 5, 6, 0, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1}, {4, 5, 6, 1, 2, 3, F, F, F}},
        {"delta", {1, 1, 0, 2, 1, 1, 1, 2, 0, 1}, {1, F, F, F, F, 2, F, F, F}},
        {"delta past the row's end", {1, 1, 0, 2, 5, 0, 1, 7, 0, 1}, {1, F, F, 7, F, F, F, F, F}},
        {"end of bitmap", {1, 4, 0, 1, 3, 3}, {4, F, F, F, F, F, F, F, F}},
        {"run past the image", {255, 6}, {6, 6, 6, F, F, F, F, F, F}},
    };
    const ImgBmpPalette palette = ImgBmpTestPalette();
    for (const auto& c : cases) {
        std::vector<uint8_t> bits(27, 0xEE);
        ImgBmpRleDecode(c.data.data(), c.data.size(), &palette, bits.data(), {3, 3});
        EXPECT_EQ(bits, ImgBmpTestExpand(c.indices, {3, 3}, palette)) << c.name;
    }
    // Without a table an index is the pixel's first byte; deltas skip with
    // index 0.
    std::vector<uint8_t> bits(6, 0xEE);
    const std::vector<uint8_t> data = {0, 2, 1, 0, 1, 7};
    ImgBmpRleDecode(data.data(), data.size(), nullptr, bits.data(), {2, 1});
    EXPECT_EQ(bits, (std::vector<uint8_t>{0, 0, 0, 7, 0, 0}));
    ImgBmpRleDecode(data.data(), 2, nullptr, bits.data(), {2, 1});
    EXPECT_EQ(bits, (std::vector<uint8_t>{F, 0, 0, F, 0, 0}));
}

// Header checks of the probe; the decoder then knows no format.
TEST(ImgBmp, ProbeRefuses) {
    std::vector<uint8_t> good = ImgBmpTestMake(24, {2, 2}, 0, {}, std::vector<uint8_t>(16, 9));
    ImgBmpTestPut(&good, 34, 0);  // no image size: no check of the rows' bytes against it
    EXPECT_EQ(ImgFileTestDecodeLevel(good, GR_FORMAT_RGB_888, {2, 2}).size(), 12u);
    const struct {
        const char* name;
        size_t offset;
        uint32_t value;
        unsigned width;
    } patches[] = {
        {"negative height", 22, uint32_t(-2), 4}, {"negative width", 18, uint32_t(-2), 4},
        {"file size", 2, 71, 4},                  {"reserved word", 6, 1, 4},
        {"planes", 26, 2, 2},                     {"bit count", 28, 4, 2},
        {"RLE4", 30, 2, 4},                       {"RLE8 of 24 bits", 30, 1, 4},
        {"pixels inside the headers", 10, 53, 4}, {"header of 12 bytes", 14, 12, 4},
        {"header past the end", 14, 100, 4},      {"image size past the end", 34, 17, 4},
        {"image size below the rows", 34, 15, 4},
    };
    for (const auto& c : patches) {
        std::vector<uint8_t> file = good;
        ImgBmpTestPut(&file, c.offset, c.value, c.width);
        EXPECT_EQ(ImgDecodeTestFeed(file, 64).errorText, "Unknown image file format") << c.name;
    }
    const std::vector<uint8_t> table = ImgBmpTestTable({{1, 2, 3}, {4, 5, 6}});
    const std::vector<uint8_t> masks = {0x07, 0, 0, 0, 0x38, 0, 0, 0, 0xC0, 0x01, 0, 0};
    const std::vector<uint8_t> masks888 = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } files[] = {
        {"table shorter than its colours", ImgBmpTestMake(8, {4, 1}, 0, table, {0, 1, 1, 0}, 3)},
        {"masks of no format", ImgBmpTestMake(16, {2, 1}, 3, masks, {1, 2, 3, 4})},
        {"masks wider than the pixels", ImgBmpTestMake(16, {2, 1}, 3, masks888, {1, 2, 3, 4})},
    };
    for (const auto& c : files)
        EXPECT_EQ(ImgDecodeTestFeed(c.file, 64).errorText, "Unknown image file format") << c.name;
}

// Pixel data shorter than the rows need fail the decode (the image size
// field may be 0); the last row may lack its padding.
TEST(ImgBmp, ShortPixelData) {
    std::vector<uint8_t> file = ImgBmpTestMake(24, {3, 2}, 0, {}, std::vector<uint8_t>(12 + 9, 9));
    ImgBmpTestPut(&file, 34, 0);
    EXPECT_EQ(ImgFileTestDecodeLevel(file, GR_FORMAT_RGB_888, {3, 2}), std::vector<uint8_t>(18, 9));
    file.pop_back();
    ImgBmpTestPut(&file, 2, uint32_t(file.size()));
    const ImgDecodeTestRun run = ImgFileTestDecode(file);
    EXPECT_EQ(run.last, IMG_DECODE_FAILED);
    EXPECT_EQ(run.errorText, "BMP pixel data end early");
}

// Pixels of 32 bits without bit fields read as "RGB 888", the first three
// bytes of each; 8-bit pixels through the colour table, whose missing
// entries are black; a header of 16 to 39 bytes is read up to its end.
TEST(ImgBmp, PixelsWithoutBitFields) {
    const std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(ImgFileTestDecodeLevel(ImgBmpTestMake(32, {2, 1}, 0, {}, pixels), GR_FORMAT_RGB_888, {2, 1}),
              (std::vector<uint8_t>{1, 2, 3, 5, 6, 7}));
    const std::vector<uint8_t> table = ImgBmpTestTable({{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(ImgFileTestDecodeLevel(ImgBmpTestMake(8, {4, 1}, 0, table, {1, 0, 9, 1}, 2), GR_FORMAT_RGB_888,
                                     {4, 1}),
              (std::vector<uint8_t>{4, 5, 6, 1, 2, 3, 0, 0, 0, 4, 5, 6}));
    // Without a table each index is its pixel's first byte.
    EXPECT_EQ(ImgFileTestDecodeLevel(ImgBmpTestMake(8, {4, 1}, 0, {}, {1, 0, 9, 1}), GR_FORMAT_RGB_888, {4, 1}),
              (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 9, 0, 0, 1, 0, 0}));
    // Bit fields of zero masks on 8 bits: the table follows the masks.
    std::vector<uint8_t> masksAndTable(12, 0);
    masksAndTable.insert(masksAndTable.end(), table.begin(), table.end());
    EXPECT_EQ(ImgFileTestDecodeLevel(ImgBmpTestMake(8, {4, 1}, 3, masksAndTable, {1, 0, 9, 1}, 2),
                                     GR_FORMAT_RGB_888, {4, 1}),
              (std::vector<uint8_t>{4, 5, 6, 1, 2, 3, 0, 0, 0, 4, 5, 6}));
    std::vector<uint8_t> shortHeader = ImgBmpTestMake(16, {2, 1}, 0, {}, {1, 2, 3, 4});
    shortHeader.erase(shortHeader.begin() + 30, shortHeader.begin() + 54);
    ImgBmpTestPut(&shortHeader, 2, uint32_t(shortHeader.size()));
    ImgBmpTestPut(&shortHeader, 10, 30);
    ImgBmpTestPut(&shortHeader, 14, 16);
    EXPECT_EQ(ImgFileTestDecodeLevel(shortHeader, GR_FORMAT_RGB_555, {2, 1}), (std::vector<uint8_t>{1, 2, 3, 4}));
}

// Platforms 4 and 5 get big-endian header fields; pixels are never
// swapped, which asserts for formats that would need it.
TEST(ImgBmp, BigEndianHeaders) {
    const std::vector<uint8_t> bits(32, 3);
    std::vector<uint8_t> file;
    ASSERT_TRUE(ImgFileTestSave(ImgBmpRleSave, bits, GR_FORMAT_P_8, {8, 4}, &file, 4));
    ASSERT_EQ(file.size(), 1078u + 16);
    EXPECT_EQ(file[0], 'M');
    EXPECT_EQ(file[1], 'B');
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 2, file.begin() + 6), (std::vector<uint8_t>{0, 0, 0x04, 0x46}));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 18, file.begin() + 34),
              (std::vector<uint8_t>{0, 0, 0, 8, 0, 0, 0, 4, 0, 1, 0, 8, 0, 0, 0, 1}));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 1078, file.end()),
              (std::vector<uint8_t>{8, 3, 0, 0, 8, 3, 0, 0, 8, 3, 0, 0, 8, 3, 0, 1}));

    CAssertCatcher catcher;
    EXPECT_TRUE(ImgFileTestSave(ImgBmpSave, std::vector<uint8_t>(32, 3), GR_FORMAT_RGB_565, {4, 4}, &file, 5));
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"byteswapData == false"});
}

// Files of ImageMagick and Pillow hold the source's pixels: 24 bits, 8
// bits through the colour table, raw and run-length, bit fields of 32 and
// 16 bits behind long headers, and Pillow's 32-bit files without them.
TEST_F(ImgBmpPeerTest, ReadsPeerFiles) {
    const ImgDims dims = {30, 7};
    const std::vector<uint8_t> rgb = ImgFileTestPicture(dims, 3, 1);
    const std::vector<uint8_t> rgba = ImgFileTestPicture(dims, 4, 2);
    const std::vector<uint8_t> few = ImgBmpTestFewColors(dims);
    const ImgBmpTestPacked packed565 = ImgBmpTestPackedPicture(dims, 6);
    const ImgBmpTestPacked packed555 = ImgBmpTestPackedPicture(dims, 5);
    const struct {
        const std::vector<uint8_t>* source;
        const char* map;
        const char* options;
        const char* dest;
        unsigned format;
        std::vector<uint8_t> bits;
    } magick[] = {
        {&rgb, "rgb", "-type truecolor", "BMP3:", GR_FORMAT_RGB_888, ImgFileTestSwapRedBlue(rgb, 3)},
        {&few, "rgb", "-type palette -compress RLE", "BMP3:", GR_FORMAT_RGB_888, ImgFileTestSwapRedBlue(few, 3)},
        {&few, "rgb", "-type palette -compress none", "BMP3:", GR_FORMAT_RGB_888, ImgFileTestSwapRedBlue(few, 3)},
        {&rgba, "rgba", "-type truecoloralpha", "BMP:", GR_FORMAT_ARGB_8888, ImgFileTestSwapRedBlue(rgba, 4)},
        {&packed565.rgb, "rgb", "-define bmp:subtype=RGB565", "BMP:", GR_FORMAT_RGB_565, packed565.words},
        {&packed555.rgb, "rgb", "-define bmp:subtype=RGB555", "BMP:", GR_FORMAT_RGB_555, packed555.words},
    };
    for (const auto& c : magick) {
        const std::vector<uint8_t> file = MagickWrite(*c.source, dims, c.map, c.options, c.dest + Path("m.bmp"));
        EXPECT_EQ(ImgFileTestDecodeLevel(file, c.format, dims), c.bits) << c.options;
    }

    TEST_REQUIRE(HasPillow(), "Pillow (python3-pil) is missing");
    std::vector<uint8_t> grey(dims.x * dims.y);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = uint8_t(i * 3);
    std::vector<uint8_t> greyRgb;
    for (uint8_t value : grey)
        greyRgb.insert(greyRgb.end(), {value, value, value});
    EXPECT_EQ(ImgFileTestDecodeLevel(PillowWrite(rgb, dims, "RGB", "p.bmp", ""), GR_FORMAT_RGB_888, dims),
              ImgFileTestSwapRedBlue(rgb, 3));
    EXPECT_EQ(ImgFileTestDecodeLevel(PillowWrite(grey, dims, "L", "p.bmp", ""), GR_FORMAT_RGB_888, dims), greyRgb);
    EXPECT_EQ(ImgFileTestDecodeLevel(PillowWrite(rgba, dims, "RGBA", "p.bmp", ""), GR_FORMAT_RGB_888, dims),
              ImgFileTestDropAlpha(ImgFileTestSwapRedBlue(rgba, 4)));
}

// ImageMagick reads our files: plain and bit-field pixels, and run-length
// indices through a colour table.
TEST_F(ImgBmpPeerTest, MagickReadsOurFiles) {
    const ImgDims dims = {29, 6};
    const std::vector<uint8_t> rgb = ImgFileTestPicture(dims, 3, 4);
    EXPECT_EQ(MagickPixels(ImgFileTestSaved(ImgBmpSave, ImgFileTestSwapRedBlue(rgb, 3), GR_FORMAT_RGB_888, dims),
                           "ours.bmp", "rgb"),
              rgb);
    const std::vector<uint8_t> xrgb = ImgFileTestPicture(dims, 4, 5);
    EXPECT_EQ(MagickPixels(ImgFileTestSaved(ImgBmpSave, xrgb, GR_FORMAT_XRGB_8888, dims), "ours.bmp", "rgb"),
              ImgFileTestSwapRedBlue(ImgFileTestDropAlpha(xrgb), 3));
    for (unsigned greenBits : {6u, 5u}) {
        const ImgBmpTestPacked packed = ImgBmpTestPackedPicture(dims, greenBits);
        const unsigned format = greenBits == 6 ? GR_FORMAT_RGB_565 : GR_FORMAT_RGB_555;
        const std::vector<uint8_t> decoded =
            MagickPixels(ImgFileTestSaved(ImgBmpSave, packed.words, format, dims), "ours.bmp", "rgb");
        ASSERT_EQ(decoded.size(), packed.rgb.size());
        for (size_t i = 0; i < decoded.size(); ++i)
            ASSERT_NEAR(decoded[i], packed.rgb[i], 1) << format << " byte " << i;
    }
    std::vector<uint8_t> indices(dims.x * dims.y);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint8_t(i / 5 * 9);
    std::vector<uint8_t> file = ImgFileTestSaved(ImgBmpRleSave, indices, GR_FORMAT_P_8, dims);
    EXPECT_EQ(ImgFileLoadTestU32(file, 30), 1u);
    for (unsigned i = 0; i < 256; ++i)
        file[54 + 4 * i] = file[55 + 4 * i] = file[56 + 4 * i] = uint8_t(i);
    EXPECT_EQ(MagickPixels(file, "ours.bmp", "gray"), indices);
}
