/*
 * Tests the PSD reader and writer on files built in memory, then against ImageMagick. Small
 * builders assemble a header, sections and image data, so a case can vary one part while the rest
 * stays valid. Expected pixels are in memory order, blue first, while the planes in the files run
 * red first. Damaged image data must fail in the decode with its exact text, whereas a bad header
 * is refused earlier, as an unknown format.
 */
#include "Engine/Gr/Img/ImgPsd.h"

#include "Engine/Gr/Img/ImgFileTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Appends the low width bytes of value, highest first: 258 in two bytes gives 1, 2. The loop tests
// before it decrements, so the unsigned counter ends cleanly after byte 0.
void ImgPsdTestPutBe(std::vector<uint8_t>* bytes, uint32_t value, unsigned width) {
    for (unsigned i = width; i-- > 0;)
        bytes->push_back(uint8_t(value >> (8 * i)));
}

// A PSD file: header, the three sections with the bytes given, the
// compression and the image data.
std::vector<uint8_t> ImgPsdTestMake(uint32_t channels, ImgDims dims, uint32_t mode, uint32_t compression,
                                    const std::vector<uint8_t>& data,
                                    const std::vector<std::vector<uint8_t>>& sections = {{}, {}, {}}) {
    // Signature, version 1 and six reserved zeros fill bytes 0 to 11, which puts the channel count
    // at 12. Tests that patch a byte by its offset depend on this layout.
    std::vector<uint8_t> bytes = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
    ImgPsdTestPutBe(&bytes, channels, 2);
    ImgPsdTestPutBe(&bytes, dims.y, 4);
    ImgPsdTestPutBe(&bytes, dims.x, 4);
    ImgPsdTestPutBe(&bytes, 8, 2);
    ImgPsdTestPutBe(&bytes, mode, 2);
    // With the default empty sections this writes twelve zero bytes, so the compression word lands
    // at 38 and the image data at 40.
    for (const std::vector<uint8_t>& section : sections) {
        ImgPsdTestPutBe(&bytes, uint32_t(section.size()), 4);
        bytes.insert(bytes.end(), section.begin(), section.end());
    }
    ImgPsdTestPutBe(&bytes, compression, 2);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// Run-length image data: the table of row byte counts, then the rows.
std::vector<uint8_t> ImgPsdTestRows(const std::vector<std::vector<uint8_t>>& rows) {
    // All counts must precede all rows, in the same order, because the reader finds a row by
    // adding up the counts before it.
    std::vector<uint8_t> data;
    for (const std::vector<uint8_t>& row : rows)
        ImgPsdTestPutBe(&data, uint32_t(row.size()), 2);
    for (const std::vector<uint8_t>& row : rows)
        data.insert(data.end(), row.begin(), row.end());
    return data;
}

// Adds nothing to its base; it gives the tests that need ImageMagick a suite name of their own.
class ImgPsdPeerTest : public CImgPeerTest {};

}  // namespace

// A file built byte by byte reads back, and the writer writes the same
// bytes: big-endian header, empty sections, raw planes red, green, blue,
// alpha.
TEST(ImgPsd, GoldenFileReadsAndWritesBack) {
    const std::vector<uint8_t> file = {
        '8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 4,  // signature, version, channels
        0, 0, 0, 1, 0, 0, 0, 2, 0, 8, 0, 3,                // height, width, depth, RGB
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,          // sections, raw
        3, 7, 2, 6, 1, 5, 4, 8,                            // planes
    };
    // The two pixels are 1, 2, 3, 4 and 5, 6, 7, 8 as blue, green, red, alpha. Red is byte 2 of
    // each, so the first plane is 3, 7.
    ImgFileTestExpectGolden(ImgPsdSave, file, {1, 2, 3, 4, 5, 6, 7, 8}, GR_FORMAT_ARGB_8888, {2, 1});
}

TEST(ImgPsd, WriterFormatsReadBackAndOthersAreRefused) {
    const ImgDims dims = {9, 4};
    for (unsigned format : {GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_888, GR_FORMAT_L_8}) {
        const std::vector<uint8_t> bits = ImgFileTestPicture(dims, ImgFmtGetBitsPerPixel(format) / 8, format);
        const std::vector<uint8_t> file = ImgFileTestSaved(ImgPsdSave, bits, format, dims);
        // 40 bytes come before the planes, and rows are not padded: 9 x 4 in "L 8" makes 36 + 40 =
        // 76 bytes.
        EXPECT_EQ(file.size(), 40 + bits.size());
        EXPECT_EQ(ImgFileTestDecodeLevel(file, format, dims), bits) << format;
    }
    // 64 bytes hold a 4 x 4 picture at four bytes per pixel.
    const std::vector<uint8_t> bits(64, 1);
    std::vector<uint8_t> file;
    for (unsigned format : {GR_FORMAT_RGB_565, GR_FORMAT_XRGB_8888, GR_FORMAT_A_8})
        EXPECT_FALSE(ImgFileTestSave(ImgPsdSave, bits, format, {4, 4}, &file)) << format;
    const uint8_t* levels[2] = {bits.data(), bits.data()};
    TFArray<uint8_t> out;
    EXPECT_FALSE(ImgPsdSave(levels, GR_FORMAT_L_8, {4, 4}, 2, &out, TARGET_PLATFORM_WIN32, 0));
    // A refused save must leave the output array empty, not sized and half written.
    EXPECT_EQ(out.Count(), 0u);
    // The palette format trips an assertion and is still refused with false; the catcher records
    // the text so the test can go on and compare it.
    CAssertCatcher catcher;
    EXPECT_FALSE(ImgFileTestSave(ImgPsdSave, bits, GR_FORMAT_P_8, {4, 4}, &file));
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"format != GR_FORMAT_P_8"});
}

// A fourth channel is alpha and later ones are left out; a greyscale file
// of two channels reads its first. Sections are stepped over.
TEST(ImgPsd, Channels) {
    // Lengths 2, 1 and 4 differ, so a section skipped with the wrong length shows. The odd one
    // also fixes that no padding follows a section.
    const std::vector<std::vector<uint8_t>> sections = {{1, 2}, {3}, {4, 5, 6, 7}};
    const struct {
        uint32_t channels;
        uint32_t mode;
        unsigned format;
        std::vector<uint8_t> bits;
    } cases[] = {
        {3, 3, GR_FORMAT_RGB_888, {30, 20, 10, 31, 21, 11}},
        {4, 3, GR_FORMAT_ARGB_8888, {30, 20, 10, 40, 31, 21, 11, 41}},
        {5, 3, GR_FORMAT_ARGB_8888, {30, 20, 10, 40, 31, 21, 11, 41}},
        {2, 1, GR_FORMAT_L_8, {10, 11}},
    };
    // Two pixels per plane, the tens digit naming the plane: 30 and 31 are the third, blue, and so
    // come first in the pixels.
    const std::vector<uint8_t> planes = {10, 11, 20, 21, 30, 31, 40, 41, 50, 51};
    for (const auto& c : cases) {
        const std::vector<uint8_t> raw(planes.begin(), planes.begin() + 2 * c.channels);
        EXPECT_EQ(ImgFileTestDecodeLevel(ImgPsdTestMake(c.channels, {2, 1}, c.mode, PSD_COMP_RAW, raw, sections),
                                         c.format, {2, 1}),
                  c.bits)
            << c.channels;
        std::vector<std::vector<uint8_t>> rows;
        // Code 1 copies two literals, so each row is three bytes. With five channels the table has
        // five counts, and a reader that allowed for only four would start the rows two bytes
        // early.
        for (uint32_t channel = 0; channel < c.channels; ++channel)
            rows.push_back({1, raw[2 * channel], raw[2 * channel + 1]});
        EXPECT_EQ(ImgFileTestDecodeLevel(ImgPsdTestMake(c.channels, {2, 1}, c.mode, PSD_COMP_RLE,
                                                        ImgPsdTestRows(rows), sections),
                                         c.format, {2, 1}),
                  c.bits)
            << c.channels;
    }
}

// Run-length rows: literals and repeats, each row exactly the width and
// exactly its byte count; anything else fails the decode.
TEST(ImgPsd, RunLengthRows) {
    // 128 is no code (ImageMagick ends every row with it).
    EXPECT_EQ(ImgFileTestDecodeLevel(ImgPsdTestMake(1, {4, 2}, 1, PSD_COMP_RLE,
                                                    ImgPsdTestRows({{0x01, 7, 8, 0x80, 0xFF, 9}, {0xFD, 6, 0x80}})),
                                     GR_FORMAT_L_8, {4, 2}),
              (std::vector<uint8_t>{7, 8, 9, 9, 6, 6, 6, 6}));
    const std::vector<uint8_t> wide(128, 5);
    // 0x81 is the longest repeat: 257 - 129 = 128 pixels from two bytes.
    EXPECT_EQ(ImgFileTestDecodeLevel(ImgPsdTestMake(1, {128, 1}, 1, PSD_COMP_RLE, ImgPsdTestRows({{0x81, 5}})),
                                     GR_FORMAT_L_8, {128, 1}),
              wide);
    // The row's count still says 2 after its last byte is dropped, so the row reaches one byte
    // past the file.
    std::vector<uint8_t> pastEnd = ImgPsdTestMake(1, {3, 1}, 1, PSD_COMP_RLE, ImgPsdTestRows({{0xFE, 9}}));
    pastEnd.pop_back();
    // Two rows need four bytes of counts, and only two are there.
    std::vector<uint8_t> tablePastEnd = ImgPsdTestMake(1, {3, 2}, 1, PSD_COMP_RLE, {0, 2});
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        const char* errorText;
    } cases[] = {
        {"longer", ImgPsdTestMake(1, {3, 1}, 1, PSD_COMP_RLE, ImgPsdTestRows({{0x00, 1, 0xFE, 9}})),
         "PSD run-length row is longer than the image width"},
        {"shorter", ImgPsdTestMake(1, {3, 1}, 1, PSD_COMP_RLE, ImgPsdTestRows({{0x01, 1, 2}})),
         "PSD run-length row is shorter than the image width"},
        {"literals past the count", ImgPsdTestMake(1, {3, 1}, 1, PSD_COMP_RLE, ImgPsdTestRows({{0x02, 1, 2}})),
         "PSD run-length row does not end at its byte count"},
        {"repeat past the count", ImgPsdTestMake(1, {3, 1}, 1, PSD_COMP_RLE, ImgPsdTestRows({{0xFE}})),
         "PSD run-length row does not end at its byte count"},
        {"row past the end", pastEnd, "PSD pixel data end early"},
        {"table past the end", tablePastEnd, "PSD pixel data end early"},
        {"raw planes past the end", ImgPsdTestMake(3, {2, 1}, 3, PSD_COMP_RAW, {1, 2, 3, 4, 5}),
         "PSD pixel data end early"},
        {"compression", ImgPsdTestMake(1, {1, 1}, 1, 2, {1}), "PSD compression is neither raw nor run-length"},
        {"section past the end", ImgPsdTestMake(1, {1, 1}, 1, PSD_COMP_RAW, {}, {{}, {}, {}}),
         "PSD sections run past the end of the file"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> file = c.file;
        // The lengths stand at 26, 30 and 34 when the sections are empty, so 37 is the low byte of
        // the third. Setting it to 200 moves the compression word to 238 in a file of 40 bytes.
        if (std::string(c.name) == "section past the end")
            file[34 + 3] = 200;  // the layer section's length
        const ImgDecodeTestRun run = ImgFileTestDecode(file);
        EXPECT_EQ(run.last, IMG_DECODE_FAILED) << c.name;
        EXPECT_EQ(run.errorText, c.errorText) << c.name;
    }
}

// The probe takes 8-bit greyscale and RGB files only.
TEST(ImgPsd, ProbeRefuses) {
    // Each case below changes one byte of this file, so decoding it first shows that the refusals
    // come from that byte alone.
    const std::vector<uint8_t> good = ImgPsdTestMake(3, {1, 1}, 3, PSD_COMP_RAW, {1, 2, 3});
    EXPECT_EQ(ImgFileTestDecodeLevel(good, GR_FORMAT_RGB_888, {1, 1}), (std::vector<uint8_t>{3, 2, 1}));
    const struct {
        const char* name;
        size_t offset;
        uint8_t value;
    } cases[] = {
        {"signature", 3, 'X'}, {"version", 5, 2},    {"depth", 23, 16},      {"indexed", 25, 2},
        {"CMYK", 25, 4},       {"two channels", 13, 2}, {"no channels", 13, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> file = good;
        file[c.offset] = c.value;
        EXPECT_EQ(ImgDecodeTestFeed(file, 64).errorText, "Unknown image file format") << c.name;
    }
    // Greyscale needs only one channel, so its lower limit is tried separately with none.
    std::vector<uint8_t> grey = ImgPsdTestMake(0, {1, 1}, 1, PSD_COMP_RAW, {1});
    EXPECT_EQ(ImgDecodeTestFeed(grey, 64).errorText, "Unknown image file format");
    // 25 bytes is one short of the fixed header.
    EXPECT_EQ(ImgDecodeTestFeed(std::vector<uint8_t>(good.begin(), good.begin() + 25), 64).errorText,
              "Unknown image file format");
}

// ImageMagick's files, raw and run-length, with and without alpha, and in
// grey, hold the source's pixels; it reads ours the same.
TEST_F(ImgPsdPeerTest, ReadsPeerFilesAndPeerReadsOurs) {
    const ImgDims dims = {33, 6};
    const std::string dest = "PSD:" + Path("m.psd");
    ExpectReadsMagickFile(dims, "rgb", GR_FORMAT_RGB_888, "-compress none", dest, 1);
    ExpectReadsMagickFile(dims, "rgb", GR_FORMAT_RGB_888, "-compress RLE", dest, 2);
    ExpectReadsMagickFile(dims, "rgba", GR_FORMAT_ARGB_8888, "-compress RLE", dest, 3);
    ExpectReadsMagickFile(dims, "gray", GR_FORMAT_L_8, "-colorspace gray -compress none", dest, 4);
    ExpectReadsMagickFile(dims, "gray", GR_FORMAT_L_8, "-colorspace gray -compress RLE", dest, 5);

    // ImageMagick takes a fourth channel of the merged image for an extra
    // channel, not for alpha.
    const struct {
        unsigned format;
        unsigned channels;
        const char* map;
    } ours[] = {
        {GR_FORMAT_ARGB_8888, 4, "rgb"},
        {GR_FORMAT_RGB_888, 3, "rgb"},
        {GR_FORMAT_L_8, 1, "gray"},
    };
    for (const auto& c : ours) {
        const std::vector<uint8_t> source = ImgFileTestPicture(dims, c.channels, 6);
        // The picture is made in red, green, blue order, as ImageMagick returns it, while the
        // writer takes blue first.
        const std::vector<uint8_t> file =
            ImgFileTestSaved(ImgPsdSave, ImgFileTestSwapRedBlue(source, c.channels), c.format, dims);
        // The four-channel file is read back as "rgb", so alpha is dropped from the expected
        // pixels too.
        EXPECT_EQ(MagickPixels(file, "ours.psd", c.map), c.channels == 4 ? ImgFileTestDropAlpha(source) : source)
            << c.format;
    }
}
