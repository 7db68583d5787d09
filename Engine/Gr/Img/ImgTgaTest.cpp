#include "Engine/Gr/Img/ImgTga.h"

#include "Engine/Gr/Img/ImgFileTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A TGA file put together field by field.
struct ImgTgaTestFile {
    uint8_t header[18] = {};
    std::vector<uint8_t> id;
    std::vector<uint8_t> map;
    std::vector<uint8_t> data;
    bool footer = false;
    uint32_t extension = 0;
    uint32_t developer = 0;
    const char* signature = "TRUEVISION-XFILE.";

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> bytes(header, header + 18);
        bytes[0] = uint8_t(id.size());
        bytes.insert(bytes.end(), id.begin(), id.end());
        bytes.insert(bytes.end(), map.begin(), map.end());
        bytes.insert(bytes.end(), data.begin(), data.end());
        if (footer) {
            for (uint32_t word : {extension, developer})
                for (unsigned i = 0; i < 4; ++i)
                    bytes.push_back(uint8_t(word >> (8 * i)));
            bytes.insert(bytes.end(), signature, signature + 18);
        }
        return bytes;
    }
};

ImgTgaTestFile ImgTgaTestMake(uint8_t type, ImgDims dims, uint8_t depth, uint8_t descriptor,
                              std::vector<uint8_t> data) {
    ImgTgaTestFile file;
    file.header[2] = type;
    file.header[12] = uint8_t(dims.x);
    file.header[13] = uint8_t(dims.x >> 8);
    file.header[14] = uint8_t(dims.y);
    file.header[15] = uint8_t(dims.y >> 8);
    file.header[16] = depth;
    file.header[17] = descriptor;
    file.data = std::move(data);
    return file;
}

class ImgTgaPeerTest : public CImgPeerTest {};

}  // namespace

// A file built byte by byte decodes, and the writer writes the same bytes:
// rows from the bottom up, raw where packets would be longer, and the
// run-length form with its packets where it is shorter.
TEST(ImgTga, GoldenFilesReadAndWriteBack) {
    const std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    ImgTgaTestFile raw =
        ImgTgaTestMake(2, {3, 2}, 24, 0, {10, 11, 12, 13, 14, 15, 16, 17, 18, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    raw.footer = true;
    const std::vector<uint8_t> grey = {5, 5, 5, 5, 5, 9, 1, 2, 3, 3, 3, 3};
    ImgTgaTestFile rle = ImgTgaTestMake(11, {6, 2}, 8, 0, {0x01, 1, 2, 0x83, 3, 0x84, 5, 0x00, 9});
    rle.footer = true;
    ImgFileTestExpectGolden(ImgTgaSave, raw.Bytes(), rgb, GR_FORMAT_RGB_888, {3, 2});
    ImgFileTestExpectGolden(ImgTgaSave, rle.Bytes(), grey, GR_FORMAT_L_8, {6, 2});
}

// Every format the writer takes reads back as itself: the type, depth and
// alpha bits of the header tell them apart.
TEST(ImgTga, WriterFormatsReadBack) {
    const struct {
        unsigned format;
        uint8_t type;
        uint8_t depth;
        uint8_t descriptor;
    } cases[] = {
        {GR_FORMAT_ARGB_8888, 2, 32, 8}, {GR_FORMAT_ARGB_1555, 2, 16, 1}, {GR_FORMAT_RGB_888, 2, 24, 0},
        {GR_FORMAT_RGB_555, 2, 16, 0},   {GR_FORMAT_L_8, 3, 8, 0},        {GR_FORMAT_A_8, 3, 8, 8},
    };
    const ImgDims dims = {23, 5};
    for (const auto& c : cases) {
        const std::vector<uint8_t> bits = ImgFileTestPicture(dims, c.depth / 8, c.format);
        const std::vector<uint8_t> file = ImgFileTestSaved(ImgTgaSave, bits, c.format, dims);
        ASSERT_GE(file.size(), 18u) << c.format;
        EXPECT_EQ(file[2], c.type | 8) << c.format;  // the picture's runs make packets shorter
        EXPECT_EQ(file[16], c.depth);
        EXPECT_EQ(file[17], c.descriptor);
        EXPECT_EQ(ImgFileTestDecodeLevel(file, c.format, dims), bits) << c.format;
    }
}

// Formats, level counts and sizes the header cannot hold are refused
// before anything is written.
TEST(ImgTga, WriterRefuses) {
    const std::vector<uint8_t> wide(65536, 7);
    const struct {
        unsigned format;
        ImgDims dims;
        unsigned levels;
    } cases[] = {
        {GR_FORMAT_RGB_565, {4, 4}, 1},  {GR_FORMAT_XRGB_8888, {4, 4}, 1}, {GR_FORMAT_DXT1, {4, 4}, 1},
        {GR_FORMAT_L_8, {4, 4}, 2},      {GR_FORMAT_L_8, {65536, 1}, 1},   {GR_FORMAT_L_8, {1, 65536}, 1},
    };
    for (const auto& c : cases) {
        const uint8_t* bits[2] = {wide.data(), wide.data()};
        TFArray<uint8_t> out;
        EXPECT_FALSE(ImgTgaSave(bits, c.format, c.dims, c.levels, &out, TARGET_PLATFORM_WIN32, 0)) << c.format;
        EXPECT_EQ(out.Count(), 0u);
    }
    std::vector<uint8_t> file;
    EXPECT_TRUE(ImgFileTestSave(ImgTgaSave, wide, GR_FORMAT_L_8, {65535, 1}, &file));

    CAssertCatcher catcher;
    EXPECT_FALSE(ImgFileTestSave(ImgTgaSave, wide, GR_FORMAT_P_8, {4, 4}, &file));
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"format != GR_FORMAT_P_8", "(fmtFlags & IMG_FMT_PALETTED) == 0"}));
}

// The run-length form is kept only when strictly shorter; packets stop at
// the end of each row and hold at most 128 pixels.
TEST(ImgTga, WriterPackets) {
    const struct {
        std::vector<uint8_t> bits;
        ImgDims dims;
        std::vector<uint8_t> data;
    } cases[] = {
        {{7, 7}, {2, 1}, {7, 7}},                       // a run of two is as long as the pixels
        {{7, 7, 7}, {3, 1}, {0x82, 7}},                 // three are shorter
        {{7, 7, 7, 7, 1, 2, 2, 2}, {4, 2}, {0x00, 1, 0x82, 2, 0x83, 7}},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> file = ImgFileTestSaved(ImgTgaSave, c.bits, GR_FORMAT_L_8, c.dims);
        ASSERT_EQ(file.size(), 18 + c.data.size() + 26);
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + 18, file.end() - 26), c.data);
        EXPECT_EQ(file[2], c.data.size() < c.bits.size() ? 11 : 3);
    }

    // 300 different pixels in a row: raw packets of 128, 128 and 44.
    std::vector<uint8_t> row(300);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = uint8_t(i);
    std::vector<uint8_t> coded(1000);
    ASSERT_EQ(ImgTgaRleEncode(row.data(), {300, 1}, 1, coded.data(), coded.size()), 303u);
    EXPECT_EQ(coded[0], 127);
    EXPECT_EQ(coded[129], 127);
    EXPECT_EQ(coded[258], 43);
    // 300 equal pixels: runs of 128, 128 and 44. The space given bounds
    // what is written, not the length answered.
    row.assign(300, 9);
    coded.assign(8, 0xEE);
    ASSERT_EQ(ImgTgaRleEncode(row.data(), {300, 1}, 1, coded.data(), 4), 6u);
    EXPECT_EQ(coded, (std::vector<uint8_t>{0xFF, 9, 0xFF, 9, 0xEE, 0xEE, 0xEE, 0xEE}));
}

// Packets read by other writers may run on from one row into the next, and
// the descriptor's order bits place the stored rows and columns.
TEST(ImgTga, PacketsSpanRowsAndOrderBitsPlacePixels) {
    // Stored rows 1 2 | 3 9 | 9 9: a raw packet of three and a run of three,
    // each across a row's end.
    const std::vector<uint8_t> data = {0x02, 1, 2, 3, 0x82, 9};
    const struct {
        uint8_t descriptor;
        std::vector<uint8_t> bits;  // top row first
    } cases[] = {
        {0x00, {9, 9, 3, 9, 1, 2}},
        {0x20, {1, 2, 3, 9, 9, 9}},
        {0x10, {9, 9, 9, 3, 2, 1}},
        {0x30, {2, 1, 9, 3, 9, 9}},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> file = ImgTgaTestMake(11, {2, 3}, 8, c.descriptor, data).Bytes();
        EXPECT_EQ(ImgFileTestDecodeLevel(file, GR_FORMAT_L_8, {2, 3}), c.bits) << int(c.descriptor);
        std::vector<uint8_t> raw = ImgTgaTestMake(3, {2, 3}, 8, c.descriptor, {1, 2, 3, 9, 9, 9}).Bytes();
        EXPECT_EQ(ImgFileTestDecodeLevel(raw, GR_FORMAT_L_8, {2, 3}), c.bits) << int(c.descriptor);
    }
    // Whole pixels change places; the middle one stays.
    const std::vector<uint8_t> rgb = ImgTgaTestMake(2, {3, 1}, 24, 0x10, {1, 2, 3, 4, 5, 6, 7, 8, 9}).Bytes();
    EXPECT_EQ(ImgFileTestDecodeLevel(rgb, GR_FORMAT_RGB_888, {3, 1}),
              (std::vector<uint8_t>{7, 8, 9, 4, 5, 6, 1, 2, 3}));
}

// A true-colour file with a colour map has its pixels after the map and
// the image ID; the footer's first named area ends the pixel data.
TEST(ImgTga, PixelDataBetweenMapAndFooter) {
    ImgTgaTestFile file = ImgTgaTestMake(2, {2, 1}, 24, 0x20, {1, 2, 3, 4, 5, 6});
    file.header[1] = 1;
    file.header[5] = 3;   // three entries
    file.header[7] = 16;  // of two bytes
    file.id = {'i', 'd'};
    file.map = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};
    EXPECT_EQ(ImgFileTestDecodeLevel(file.Bytes(), GR_FORMAT_RGB_888, {2, 1}),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

    // A run-length stream stops at the extension area: the pixels it would
    // have given read as 0.
    ImgTgaTestFile rle = ImgTgaTestMake(10, {2, 1}, 24, 0x20, {0x00, 1, 2, 3, 0x00, 4, 5, 6});
    rle.footer = true;
    rle.extension = 18 + 4;
    rle.signature = "truevision-xfile.";
    EXPECT_EQ(ImgFileTestDecodeLevel(rle.Bytes(), GR_FORMAT_RGB_888, {2, 1}),
              (std::vector<uint8_t>{1, 2, 3, 0, 0, 0}));
}

// The probe refuses kinds, depths, alpha bits, maps, sizes and footers it
// cannot take; the decoder then knows no format for the file.
TEST(ImgTga, ProbeRefuses) {
    const std::vector<uint8_t> pixels(4 * 2 * 2, 9);
    const auto make = [&](uint8_t type, uint8_t depth, uint8_t descriptor) {
        return ImgTgaTestMake(type, {2, 2}, depth, descriptor, pixels);
    };
    std::vector<ImgTgaTestFile> files;
    files.push_back(make(1, 8, 0));         // colour-mapped
    files.push_back(make(9, 8, 0));         // colour-mapped, run-length
    files.push_back(make(34, 24, 0));       // unknown coding bits
    files.push_back(make(3, 16, 0));        // grey of 16 bits
    files.push_back(make(2, 12, 0));        // no such depth
    files.push_back(make(2, 24, 2));        // two alpha bits at 24 bits
    files.push_back(make(2, 32, 9));        // more than 8 alpha bits
    files.push_back(make(2, 8, 9));         // alpha bits beyond the depth
    ImgTgaTestFile map = make(2, 24, 0);
    map.header[1] = 1;
    map.header[3] = 200;
    map.header[5] = 100;  // entries 200..299
    map.header[7] = 24;
    map.map.resize(300);
    files.push_back(map);
    map.header[3] = 0;
    map.header[7] = 8;  // no such entry size
    files.push_back(map);
    ImgTgaTestFile shortFile = make(2, 32, 8);
    shortFile.data.pop_back();
    files.push_back(shortFile);
    ImgTgaTestFile extensionInPixels = make(2, 32, 8);
    extensionInPixels.footer = true;
    extensionInPixels.extension = 20;
    files.push_back(extensionInPixels);
    ImgTgaTestFile developerPastEnd = make(2, 32, 8);
    developerPastEnd.footer = true;
    developerPastEnd.developer = 1000;
    files.push_back(developerPastEnd);
    for (size_t i = 0; i < files.size(); ++i) {
        const ImgDecodeTestRun run = ImgDecodeTestFeed(files[i].Bytes(), 64);
        EXPECT_EQ(run.errorText, "Unknown image file format") << i;
    }
    // The same file with the footer's offsets at the end of the pixels.
    ImgTgaTestFile fits = make(2, 32, 8);
    fits.footer = true;
    fits.extension = fits.developer = 18 + 16;
    EXPECT_EQ(ImgFileTestDecodeLevel(fits.Bytes(), GR_FORMAT_ARGB_8888, {2, 2}), pixels);
}

// A run-length stream that ends inside a pixel or before the last packet:
// the bytes it lacks read as 0 and nothing past it is read.
TEST(ImgTga, RunLengthDataThatEndEarly) {
    const struct {
        std::vector<uint8_t> data;
        std::vector<uint8_t> bits;  // top-down
    } cases[] = {
        {{0x01, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}},
        {{0x80, 1, 2}, {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{0x81}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> file = ImgTgaTestMake(10, {2, 2}, 24, 0x20, c.data).Bytes();
        EXPECT_EQ(ImgFileTestDecodeLevel(file, GR_FORMAT_RGB_888, {2, 2}), c.bits);
    }
    // The footer is not pixel data.
    ImgTgaTestFile footer = ImgTgaTestMake(10, {4, 2}, 24, 0x20, {0x00, 1, 2, 3});
    footer.footer = true;
    std::vector<uint8_t> bits(24, 0);
    bits[0] = 1, bits[1] = 2, bits[2] = 3;
    EXPECT_EQ(ImgFileTestDecodeLevel(footer.Bytes(), GR_FORMAT_RGB_888, {4, 2}), bits);
}

// Files of ImageMagick and Pillow, raw and run-length, in either row
// order, hold the source's pixels. ImageMagick writes the rows in the order
// it holds them and tells the order by the orientation it is given.
TEST_F(ImgTgaPeerTest, ReadsPeerFiles) {
    const ImgDims dims = {37, 9};
    const std::string dest = "TGA:" + Path("m.tga");
    ExpectReadsMagickFile(dims, "rgb", GR_FORMAT_RGB_888, "-flip -orient bottom-left -compress RLE", dest, 1);
    ExpectReadsMagickFile(dims, "rgb", GR_FORMAT_RGB_888, "-orient top-left -compress none", dest, 2);
    ExpectReadsMagickFile(dims, "rgba", GR_FORMAT_ARGB_8888, "-orient top-left -compress RLE", dest, 3);
    ExpectReadsMagickFile(dims, "gray", GR_FORMAT_L_8, "-flip -orient bottom-left -compress RLE", dest, 4);

    TEST_REQUIRE(HasPillow(), "Pillow (python3-pil) is missing");
    ExpectReadsPillowFile(dims, "RGB", GR_FORMAT_RGB_888, "p.tga", ", rle=True", 5);
    ExpectReadsPillowFile(dims, "RGBA", GR_FORMAT_ARGB_8888, "p.tga", ", rle=True, orientation=1", 6);
    ExpectReadsPillowFile(dims, "RGBA", GR_FORMAT_ARGB_8888, "p.tga", "", 7);
    ExpectReadsPillowFile(dims, "L", GR_FORMAT_L_8, "p.tga", ", rle=True, orientation=1", 8);
}

// ImageMagick reads our files as their pixels.
TEST_F(ImgTgaPeerTest, MagickReadsOurFiles) {
    const ImgDims dims = {41, 7};
    const struct {
        unsigned format;
        unsigned channels;
        const char* map;
    } cases[] = {
        {GR_FORMAT_ARGB_8888, 4, "rgba"},
        {GR_FORMAT_RGB_888, 3, "rgb"},
        {GR_FORMAT_L_8, 1, "gray"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> source = ImgFileTestPicture(dims, c.channels, 3);
        const std::vector<uint8_t> file =
            ImgFileTestSaved(ImgTgaSave, ImgFileTestSwapRedBlue(source, c.channels), c.format, dims);
        EXPECT_EQ(MagickPixels(file, "ours.tga", c.map), source) << c.map;
    }
    // "RGB 555": five bits a channel, which ImageMagick widens.
    std::vector<uint8_t> bits;
    std::vector<uint8_t> rgb;
    for (uint32_t i = 0; i < dims.x * dims.y; ++i) {
        const uint32_t r = i % 32, g = (i / 3) % 32, b = (i * 7) % 32;
        const uint32_t word = r << 10 | g << 5 | b;
        bits.insert(bits.end(), {uint8_t(word), uint8_t(word >> 8)});
        for (uint32_t v : {r, g, b})
            rgb.push_back(uint8_t((v * 255 + 15) / 31));
    }
    const std::vector<uint8_t> decoded =
        MagickPixels(ImgFileTestSaved(ImgTgaSave, bits, GR_FORMAT_RGB_555, dims), "ours555.tga", "rgb");
    ASSERT_EQ(decoded.size(), rgb.size());
    for (size_t i = 0; i < rgb.size(); ++i)
        ASSERT_NEAR(decoded[i], rgb[i], 1) << i;
}
