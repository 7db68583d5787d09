/*
 * Tests the PNG probe and decoder and the PNG and JPEG writers against hand-made headers and
 * against other programs. The reading tests feed files to the whole decoder in pieces, or call the
 * probe and the decode callback directly. The writing tests save a small image and read it back
 * with Pillow, djpeg or the module's own decoder. Source pixels from the pattern helpers mostly
 * start with red while level bytes start with blue, so expected data is reordered before it is
 * compared. Arrays that already hold a few junk bytes show whether a writer replaced the content
 * or left it alone.
 */
#include "Engine/Gr/Img/ImgGdiplus.h"

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgDecodeTestDriver.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Kits/Image/ImageKitTestUtil.h"

#include "Services/Crc/Crc.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ImgPngPeer = CImageKitPeerTest;
using ImgGdiplusPeer = CImageKitPeerTest;

// The signature and an IHDR chunk (its CRC left 0: the probe does not
// read it), cut to size bytes when size is given.
std::vector<uint8_t> ImgPngTestHeader(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType,
                                      size_t size = 33) {
    // The offsets that the tests rely on: signature 0 to 7, chunk length 8 to 11 (13 bytes of
    // data), tag 12 to 15, width 16 to 19, height 20 to 23, bit depth 24, colour type 25. A size
    // of 26 thus ends right after the colour type, and 25 cuts it off.
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // High byte first, as PNG has it: 300 becomes 0, 0, 1, 0x2C.
    for (uint32_t value : {width, height})
        bytes.insert(bytes.end(), {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)});
    // The seven zeros are compression, filter and interlace method and the four CRC bytes, which
    // brings the whole to 33 bytes.
    bytes.insert(bytes.end(), {depth, colorType, 0, 0, 0, 0, 0, 0, 0});
    bytes.resize(size);
    return bytes;
}

// Bytes red, green, blue (alpha) as the level bytes of "RGB 888" or
// "ARGB 8888": blue first.
std::vector<uint8_t> ImgPngTestLevel(const std::vector<uint8_t>& rgb, unsigned channels) {
    return ImageKitTestSwapRedBlue(rgb, channels);
}

// A one-level image of format holding bytes.
struct ImgPngTestImage {
    // The level table from the image allocator, owned by this object; bits[0] is the only level.
    uint8_t** bits;

    // Without bytes the level keeps whatever the allocator left in it. With bytes, they must not
    // be longer than the level, as the copy does not check.
    ImgPngTestImage(unsigned format, ImgDims dims, const std::vector<uint8_t>& bytes = {})
        : bits(ImgMemAllocDefault(format, dims, 1, IMG_MEM_CATEGORY)) {
        std::copy(bytes.begin(), bytes.end(), bits[0]);
    }
    ~ImgPngTestImage() { ImgMemFree(bits); }
    // A copy would hold the same pointer, and both destructors would free it.
    ImgPngTestImage(const ImgPngTestImage&) = delete;
    ImgPngTestImage& operator=(const ImgPngTestImage&) = delete;
};

// Turns the engine's array into a vector, which the test macros can compare and print.
std::vector<uint8_t> ImgPngTestBytes(const TFArray<uint8_t>& array) {
    return std::vector<uint8_t>(array.begin(), array.end());
}

// Put into an output array before a call. After a success it must be gone, after a refusal it must
// still be there.
const std::vector<uint8_t> s_imgPngTestJunk = {1, 2, 3};

// Writes the CRC of the chunk whose tag is at tagAt, after changing it.
void ImgPngTestFixCrc(std::vector<uint8_t>* file, size_t tagAt) {
    uint8_t* chunk = file->data() + tagAt;
    // A chunk is length, tag, data, CRC, so the length lies in the four bytes before the tag, high
    // byte first.
    const uint32_t length = (uint32_t(chunk[-4]) << 24) | (uint32_t(chunk[-3]) << 16) | (chunk[-2] << 8) | chunk[-1];
    // The CRC covers the tag and the data but not the length field: 4 + 13 = 17 bytes for IHDR.
    const uint32_t crc = CrcCompute(0, chunk, 4 + length);
    // Stored right after the data with the shifts 24, 16, 8, 0, so the high byte comes first.
    for (unsigned i = 0; i < 4; ++i)
        chunk[4 + length + i] = uint8_t(crc >> (24 - 8 * i));
}

// A copy of file with one byte changed and its chunk's CRC made right.
std::vector<uint8_t> ImgPngTestChange(const std::vector<uint8_t>& file, size_t at, uint8_t value, const char* tag) {
    std::vector<uint8_t> changed = file;
    changed[at] = value;
    // The first occurrence of the tag counts, and it is looked up in the unchanged file. The tag
    // must be present, and at must lie in its chunk, or the new CRC would not cover the change.
    const std::string text(file.begin(), file.end());
    ImgPngTestFixCrc(&changed, text.find(tag));
    return changed;
}

}  // namespace

// The probe reads the first IHDR's fields: 8-bit RGB and RGBA only, and
// only when the fields lie inside the file.
TEST(ImgPng, ProbeReadsTheHeaderChunk) {
    std::vector<uint8_t> later = ImgPngTestHeader(9, 8, 8, 6);
    // Puts a complete chunk of 13 bytes (4 length, 4 tag, 1 data, 4 CRC) between signature and
    // IHDR. The tag moves from offset 12 to 25, which a probe with a fixed offset would miss.
    later.insert(later.begin() + 8, {0, 0, 0, 1, 't', 'E', 'X', 't', 'x', 0, 0, 0, 0});
    std::vector<uint8_t> badSignature = ImgPngTestHeader(4, 4, 8, 2);
    // Byte 3 is the "G" of the signature, so a difference in case alone must be enough to refuse
    // the file.
    badSignature[3] = 'g';
    // The RGBA case has eight different size bytes, so a wrong byte order or swapped width and
    // height cannot pass. Format and dims of a refused case are placeholders and are not compared.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        bool accepted;
        unsigned format;
        ImgDims dims;
    } cases[] = {
        {"RGB", ImgPngTestHeader(300, 7, 8, 2), true, GR_FORMAT_RGB_888, {300, 7}},
        {"RGBA", ImgPngTestHeader(0x01020304, 0x05060708, 8, 6), true, GR_FORMAT_ARGB_8888, {0x01020304, 0x05060708}},
        {"fields end the file", ImgPngTestHeader(5, 6, 8, 2, 26), true, GR_FORMAT_RGB_888, {5, 6}},
        {"IHDR after another chunk", later, true, GR_FORMAT_ARGB_8888, {9, 8}},
        {"16-bit RGB", ImgPngTestHeader(4, 4, 16, 2), false, GR_FORMATS, {}},
        {"16-bit RGBA", ImgPngTestHeader(4, 4, 16, 6), false, GR_FORMATS, {}},
        {"4-bit RGB", ImgPngTestHeader(4, 4, 4, 2), false, GR_FORMATS, {}},
        {"palette", ImgPngTestHeader(4, 4, 8, 3), false, GR_FORMATS, {}},
        {"grey", ImgPngTestHeader(4, 4, 8, 0), false, GR_FORMATS, {}},
        {"grey and alpha", ImgPngTestHeader(4, 4, 8, 4), false, GR_FORMATS, {}},
        {"colour type cut off", ImgPngTestHeader(5, 6, 8, 2, 25), false, GR_FORMATS, {}},
        {"IHDR tag only", ImgPngTestHeader(5, 6, 8, 2, 16), false, GR_FORMATS, {}},
        {"signature only", ImgPngTestHeader(5, 6, 8, 2, 8), false, GR_FORMATS, {}},
        {"short signature", ImgPngTestHeader(5, 6, 8, 2, 7), false, GR_FORMATS, {}},
        {"bad signature", badSignature, false, GR_FORMATS, {}},
    };
    for (const auto& c : cases) {
        // These start values match no accepted case, so the comparisons below also prove that the
        // probe wrote all three outputs.
        unsigned format = GR_FORMATS;
        ImgDims dims = {};
        unsigned levels = 0;
        EXPECT_EQ(ImgPngReadHeader(c.file.data(), uint32_t(c.file.size()), &format, &dims, &levels), c.accepted)
            << c.name;
        // For a refused file only the return value is checked.
        if (c.accepted) {
            EXPECT_EQ(format, c.format) << c.name;
            EXPECT_EQ(dims, c.dims) << c.name;
            EXPECT_EQ(levels, 1u) << c.name;
        }
    }
}

// A file without IHDR is no PNG the decoder takes.
TEST(ImgPng, SignatureAloneIsUnknown) {
    std::vector<uint8_t> file = ImgPngTestHeader(5, 6, 8, 2, 8);
    // Leaves the signature followed by 52 zero bytes, so the file is longer than a full header and
    // still has no IHDR tag to find.
    file.resize(60, 0);
    const ImgDecodeTestRun run = ImgDecodeTestFeed(file, file.size());
    EXPECT_EQ(run.last, IMG_DECODE_FAILED);
    EXPECT_EQ(run.errorText, "Unknown image file format");
}

// Files of Pillow and ImageMagick, interlaced or not, decode to their
// pixels whatever the pieces they come in.
TEST_F(ImgPngPeer, PeerFilesDecodeToTheirPixels) {
    // Neither side is a multiple of 8, so the interlaced files, whose passes work on blocks of 8
    // by 8 pixels, have incomplete blocks at the right and bottom edges.
    constexpr uint32_t width = 37;
    constexpr uint32_t height = 19;
    const std::vector<uint8_t> rgb = ImageKitTestPattern(width, height, 3, 7);
    const std::vector<uint8_t> rgba = ImageKitTestPattern(width, height, 4, 8);
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        unsigned format;
        std::vector<uint8_t> level;
    } cases[] = {
        {"Pillow RGB", PillowPng(rgb, "RGB", width, height, "RGB"), GR_FORMAT_RGB_888, ImgPngTestLevel(rgb, 3)},
        {"Pillow RGBA", PillowPng(rgba, "RGBA", width, height, "RGBA"), GR_FORMAT_ARGB_8888,
         ImgPngTestLevel(rgba, 4)},
        {"ImageMagick RGB interlaced", MagickPng(rgb, "rgb", width, height, "-interlace PNG", "PNG24:"),
         GR_FORMAT_RGB_888, ImgPngTestLevel(rgb, 3)},
        {"ImageMagick RGBA interlaced", MagickPng(rgba, "rgba", width, height, "-interlace PNG", "PNG32:"),
         GR_FORMAT_ARGB_8888, ImgPngTestLevel(rgba, 4)},
    };
    for (const auto& c : cases) {
        // One byte at a time, pieces of 100 bytes, and the whole file at once must all give the
        // same result.
        for (size_t piece : {size_t(1), size_t(100), c.file.size()}) {
            const ImgDecodeTestRun run = ImgDecodeTestFeed(c.file, piece);
            // An ASSERT, because the checks below need a finished image.
            ASSERT_EQ(run.last, IMG_DECODE_DONE) << c.name << ": " << run.errorText;
            // The same two steps are expected for every piece size, so requests for more input do
            // not count as steps.
            EXPECT_EQ(run.steps, (std::vector<unsigned>{IMG_DECODE_NEED_BUFFERS, IMG_DECODE_DONE})) << c.name;
            EXPECT_EQ(run.format, c.format) << c.name;
            EXPECT_EQ(run.dims, (ImgDims{width, height})) << c.name;
            EXPECT_EQ(run.levels, 1u) << c.name;
            // The decoder must have taken the file to its last byte, including the chunks after
            // the pixels.
            EXPECT_EQ(run.inTotal, c.file.size()) << c.name;
            // Guards the index on the next line.
            ASSERT_EQ(run.levelBytes.size(), 1u) << c.name;
            EXPECT_EQ(run.levelBytes[0], c.level) << c.name;
        }
    }
}

// Palette, grey and 16-bit files are not recognised.
TEST_F(ImgPngPeer, OtherKindsAreUnknown) {
    const std::vector<uint8_t> rgb = ImageKitTestPattern(6, 4, 3);
    const std::vector<uint8_t> rgba = ImageKitTestPattern(6, 4, 4);
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"palette", PillowPng(rgb, "RGB", 6, 4, "P")},
        {"grey", PillowPng(rgb, "RGB", 6, 4, "L")},
        {"grey and alpha", PillowPng(rgba, "RGBA", 6, 4, "LA")},
        {"16-bit RGB", MagickPng(rgb, "rgb", 6, 4, "-depth 16", "PNG48:")},
        {"16-bit RGBA", MagickPng(rgba, "rgba", 6, 4, "-depth 16", "PNG64:")},
    };
    for (const auto& c : cases) {
        // Signature and IHDR chunk take 33 bytes. A longer file shows that the other program did
        // write something, so the refusal is not that of an empty file.
        ASSERT_GT(c.file.size(), 33u) << c.name;
        const ImgDecodeTestRun run = ImgDecodeTestFeed(c.file, c.file.size());
        EXPECT_EQ(run.last, IMG_DECODE_FAILED) << c.name;
        EXPECT_EQ(run.errorText, "Unknown image file format") << c.name;
    }
}

// A file that the probe takes but that does not decode ends the decode
// with an error, never as a finished image.
TEST_F(ImgPngPeer, DamagedFilesEndWithAnError) {
    const std::vector<uint8_t> file = PillowPng(ImageKitTestPattern(20, 12, 4), "RGBA", 20, 12, "RGBA");
    ASSERT_GT(file.size(), 100u);
    // The first 4 bytes skip the tag, the other 4 go into the chunk's data. The case below changes
    // the byte 10 further on, which is past the two-byte zlib header and inside the compressed
    // data.
    const size_t dataAt = std::string(file.begin(), file.end()).find("IDAT") + 8;
    std::vector<uint8_t> badCrc = file;
    // The IHDR data ends at offset 28, so its CRC fills 29 to 32. Changing one bit there leaves
    // all the fields as they were.
    badCrc[30] ^= 0x01;  // in the CRC of IHDR
    // The last 12 bytes are the IEND chunk, and the first 33 are signature and IHDR. Offset 23 is
    // the low byte of the height, raised from 12 to 13, and offset 19 that of the width, raised
    // from 20 to 21. These header cases and the data case get a correct CRC, so it is not the CRC
    // check that catches them.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        const char* errorText;
    } cases[] = {
        {"cut after IHDR", std::vector<uint8_t>(file.begin(), file.begin() + 33), "corrupt PNG file"},
        {"cut inside the data", std::vector<uint8_t>(file.begin(), file.end() - 30), "corrupt PNG file"},
        {"cut before IEND", std::vector<uint8_t>(file.begin(), file.end() - 12), "corrupt PNG file"},
        {"a CRC changed", badCrc, "corrupt PNG file"},
        {"the compressed data changed", ImgPngTestChange(file, dataAt + 10, file[dataAt + 10] ^ 0x40, "IDAT"),
         "corrupt PNG file"},
        {"header taller than the data", ImgPngTestChange(file, 23, 13, "IHDR"), "corrupt PNG file"},
        {"header wider than the data", ImgPngTestChange(file, 19, 21, "IHDR"), "corrupt PNG file"},
    };
    for (const auto& c : cases) {
        const ImgDecodeTestRun run = ImgDecodeTestFeed(c.file, c.file.size());
        // The request for buffers shows that the probe accepted the header and that only the
        // decode itself failed. A file that the probe refuses ends with another text, as in the
        // tests above.
        EXPECT_EQ(run.steps, (std::vector<unsigned>{IMG_DECODE_NEED_BUFFERS, IMG_DECODE_FAILED})) << c.name;
        EXPECT_EQ(run.errorText, c.errorText) << c.name;
    }
}

// The decode callback writes only a level of the file's own size and of
// a format it reads; other requests fail with a text.
TEST_F(ImgPngPeer, DecodeChecksTheFileAgainstTheLevel) {
    const std::vector<uint8_t> rgb = ImageKitTestPattern(5, 3, 3);
    const std::vector<uint8_t> file = PillowPng(rgb, "RGB", 5, 3, "RGB");
    std::vector<uint8_t> xrgb;
    // The file has no alpha, so the decoder is expected to fill the fourth byte of each "XRGB
    // 8888" pixel with 255.
    for (size_t i = 0; i < rgb.size(); i += 3)
        xrgb.insert(xrgb.end(), {rgb[i + 2], rgb[i + 1], rgb[i], 255});
    const char* const invalid = "invalid PNG decode request";
    const char* const mismatch = "PNG header does not match the image";
    // errorText is null where the decode must succeed, and assertion is null where none may fire.
    // A size that differs from the file's is an error without an assertion, since it depends on
    // the file and not on the caller alone.
    const struct {
        const char* name;
        unsigned format;
        ImgDims dims;
        unsigned levels;
        unsigned platform;
        const char* errorText;
        const char* assertion;
        std::vector<uint8_t> level;
    } cases[] = {
        {"RGB 888", GR_FORMAT_RGB_888, {5, 3}, 1, TARGET_PLATFORM_WIN32, nullptr, nullptr, ImgPngTestLevel(rgb, 3)},
        {"XRGB 8888", GR_FORMAT_XRGB_8888, {5, 3}, 1, TARGET_PLATFORM_WIN32, nullptr, nullptr, xrgb},
        {"narrower", GR_FORMAT_RGB_888, {4, 3}, 1, TARGET_PLATFORM_WIN32, mismatch, nullptr, {}},
        {"shorter", GR_FORMAT_RGB_888, {5, 2}, 1, TARGET_PLATFORM_WIN32, mismatch, nullptr, {}},
        {"taller", GR_FORMAT_RGB_888, {5, 4}, 1, TARGET_PLATFORM_WIN32, mismatch, nullptr, {}},
        {"two levels", GR_FORMAT_RGB_888, {5, 3}, 2, TARGET_PLATFORM_WIN32, invalid, "levels == 1", {}},
        {"big-endian platform", GR_FORMAT_RGB_888, {5, 3}, 1, 4, invalid, "platform == TARGET_PLATFORM_WIN32", {}},
        {"RGB 565", GR_FORMAT_RGB_565, {5, 3}, 1, TARGET_PLATFORM_WIN32, invalid,
         "(format == GR_FORMAT_RGB_888) || (format == GR_FORMAT_ARGB_8888) || (format == GR_FORMAT_XRGB_8888)", {}},
    };
    for (const auto& c : cases) {
        // Allocated with the size and format of the case, so a decoder that wrongly accepted the
        // request would still have a level of that shape. It has one level even in the case of
        // two, which is refused before a level is written.
        ImgPngTestImage image(c.format, c.dims);
        CAssertCatcher asserts;
        const char* errorText =
            ImgPngDecode(file.data(), uint32_t(file.size()), c.format, c.dims, c.levels, c.platform, image.bits);
        // EXPECT_STREQ takes null on either side: two nulls are equal, and a null never equals a
        // text.
        EXPECT_STREQ(errorText, c.errorText) << c.name;
        // Exactly one assertion for a bad request, so a single wrong argument must not set off the
        // other checks as well.
        EXPECT_EQ(asserts.Count(), c.assertion ? 1u : 0u) << c.name;
        if (c.assertion) {
            EXPECT_TRUE(asserts.Saw(c.assertion)) << c.name;
        }
        // The level is compared only after a success; its content after an error is left open.
        if (!c.errorText) {
            EXPECT_EQ(std::vector<uint8_t>(image.bits[0], image.bits[0] + c.level.size()), c.level) << c.name;
        }
    }
}

// "ARGB 8888" keeps its alpha; "RGB 888" and "XRGB 8888" go as RGB when
// the width is a multiple of 4 and as opaque RGBA otherwise. Pillow and our
// own decoder read the pixels back; the file replaces what out held.
TEST_F(ImgGdiplusPeer, PngWriterPicksTheKindByFormatAndWidth) {
    // Width 6 leaves 2 when divided by 4 and width 8 leaves 0, so each format without alpha is
    // written both ways. "ARGB 8888" must give RGBA at either width.
    const struct {
        unsigned format;
        ImgDims dims;
        const char* mode;
    } cases[] = {
        {GR_FORMAT_ARGB_8888, {6, 4}, "RGBA"}, {GR_FORMAT_ARGB_8888, {8, 3}, "RGBA"},
        {GR_FORMAT_RGB_888, {6, 4}, "RGBA"},   {GR_FORMAT_RGB_888, {8, 4}, "RGB"},
        {GR_FORMAT_XRGB_8888, {6, 4}, "RGBA"}, {GR_FORMAT_XRGB_8888, {8, 4}, "RGB"},
    };
    for (const auto& c : cases) {
        const unsigned pixelBytes = ImgFmtGetBitsPerPixel(c.format) / 8;
        // The pattern also fills the fourth byte of "XRGB 8888", so a writer that took this unused
        // byte for alpha would be found out.
        const std::vector<uint8_t> source = ImageKitTestPattern(c.dims.x, c.dims.y, pixelBytes, c.format);
        std::vector<uint8_t> rgb;  // as Pillow gives it
        std::vector<uint8_t> level;  // as our decoder gives it
        for (size_t i = 0; i < source.size(); i += pixelBytes) {
            // Only "ARGB 8888" carries its own alpha into the file; for the others an RGBA file
            // must say 255.
            const uint8_t alpha = c.format == GR_FORMAT_ARGB_8888 ? source[i + 3] : 255;
            rgb.insert(rgb.end(), {source[i + 2], source[i + 1], source[i]});
            level.insert(level.end(), {source[i], source[i + 1], source[i + 2]});
            // An RGB file has three bytes a pixel, so alpha joins the expected data only in the
            // other mode.
            if (std::string(c.mode) == "RGBA") {
                rgb.push_back(alpha);
                level.push_back(alpha);
            }
        }
        const ImgPngTestImage image(c.format, c.dims, source);
        TFArray<uint8_t> out;
        // If the writer appended instead of replacing, these bytes would stand before the
        // signature and neither reader would find a PNG file.
        out.Add(s_imgPngTestJunk.data(), unsigned(s_imgPngTestJunk.size()));
        ASSERT_TRUE(ImgPngSave(image.bits, c.format, c.dims, 1, &out, TARGET_PLATFORM_WIN32, 0)) << c.format;
        const std::vector<uint8_t> file = ImgPngTestBytes(out);
        const ImageKitTestPicture picture = PillowRead(file);
        EXPECT_EQ(picture.mode, c.mode) << c.format << ", " << c.dims.x;
        EXPECT_EQ(picture.pixels, rgb) << c.format << ", " << c.dims.x;
        const ImgDecodeTestRun run = ImgDecodeTestFeed(file, file.size());
        ASSERT_EQ(run.last, IMG_DECODE_DONE) << run.errorText;
        // The format read back follows the kind of the file, not the source: "XRGB 8888" of width
        // 6 returns as "ARGB 8888", and of width 8 as "RGB 888".
        EXPECT_EQ(run.format, std::string(c.mode) == "RGBA" ? GR_FORMAT_ARGB_8888 : GR_FORMAT_RGB_888);
        EXPECT_EQ(run.levelBytes.at(0), level) << c.format << ", " << c.dims.x;
    }
}

// JPEG files from "XRGB 8888" and "RGB 888" rows are the same file, whatever
// the unused bytes hold; djpeg decodes them near the pixels, and their
// quantisation tables are those of cjpeg at quality 95.
TEST_F(ImgGdiplusPeer, JpegWriterWritesQuality95) {
    TEST_REQUIRE(TestHasProgram("djpeg") && TestHasProgram("cjpeg"), "libjpeg-turbo-progs is missing");
    // Neither side is a multiple of 8, so the JPEG blocks at the right and bottom edges are only
    // partly covered by the image.
    constexpr ImgDims dims = {21, 14};
    // JPEG is lossy, and a smooth gradient survives it with small errors, which the tolerance
    // further down depends on.
    const std::vector<uint8_t> rgb = ImageKitTestGradient(dims.x, dims.y, 3);
    // One byte for each pixel, to fill the unused fourth byte of "XRGB 8888" with changing values.
    const std::vector<uint8_t> unused = ImageKitTestPattern(dims.x, dims.y, 1);
    std::vector<uint8_t> level24;
    std::vector<uint8_t> level32;
    for (size_t i = 0; i < unused.size(); ++i) {
        level24.insert(level24.end(), {rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i]});
        level32.insert(level32.end(), {rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], unused[i]});
    }
    const ImgPngTestImage image24(GR_FORMAT_RGB_888, dims, level24);
    const ImgPngTestImage image32(GR_FORMAT_XRGB_8888, dims, level32);
    TFArray<uint8_t> out24;
    TFArray<uint8_t> out32;
    // Only one of the two arrays starts with junk, so the comparison of the files below also shows
    // that the writer replaced it.
    out32.Add(s_imgPngTestJunk.data(), unsigned(s_imgPngTestJunk.size()));
    ASSERT_TRUE(ImgJpegSave(image24.bits, GR_FORMAT_RGB_888, dims, 1, &out24, TARGET_PLATFORM_WIN32, 0));
    ASSERT_TRUE(ImgJpegSave(image32.bits, GR_FORMAT_XRGB_8888, dims, 1, &out32, TARGET_PLATFORM_WIN32, 0));
    const std::vector<uint8_t> file = ImgPngTestBytes(out32);
    // Equal byte for byte: neither the row size nor the unused bytes may influence the encoder.
    EXPECT_EQ(ImgPngTestBytes(out24), file);

    Write(Path("ours.jpg"), file);
    // The header of a binary PPM file, here "P6", "21 14" and "255" on three lines, 13 bytes in
    // all. The pixels follow it directly, red first.
    const std::string header = "P6\n" + std::to_string(dims.x) + " " + std::to_string(dims.y) + "\n255\n";
    const std::string ppm = Output("djpeg -pnm " + Path("ours.jpg"));
    // Compares only the beginning: the rest of the output is added to the expected header as it
    // is. The minimum keeps substr from throwing when the output is shorter than the header.
    ASSERT_EQ(ppm, header + ppm.substr(std::min(header.size(), ppm.size())));
    // 13 bytes of header and 21 * 14 * 3 = 882 of pixels. The loop below relies on this length.
    ASSERT_EQ(ppm.size(), header.size() + rgb.size());
    for (size_t i = 0; i < rgb.size(); ++i)
        ASSERT_NEAR(uint8_t(ppm[header.size() + i]), rgb[i], 10) << "byte " << i;

    // The same pixels as a PPM file, from which cjpeg makes the file to compare with. Only the
    // quantisation tables are compared, since two encoders may differ in the rest.
    std::vector<uint8_t> reference(header.begin(), header.end());
    reference.insert(reference.end(), rgb.begin(), rgb.end());
    Write(Path("reference.ppm"), reference);
    ASSERT_TRUE(Run("cjpeg -quality 95 -outfile " + Path("reference.jpg") + " " + Path("reference.ppm")));
    // Prints one line for each file, with its tables sorted by number so that their order in the
    // file does not matter.
    const std::string tables = "import sys\n"
                               "from PIL import Image\n"
                               "for path in sys.argv[1:]:\n"
                               "    print(sorted(Image.open(path).quantization.items()))\n";
    const std::string both = Python(tables, Path("ours.jpg") + " " + Path("reference.jpg"));
    // The first newline ends the line of our file. What follows is the line of the reference, with
    // its own newline, so both halves must be equal.
    const size_t newline = both.find('\n');
    ASSERT_NE(newline, std::string::npos) << both;
    EXPECT_EQ(both.substr(0, newline + 1), both.substr(newline + 1));
}

// Formats, level counts and sizes the writers do not take leave out as it
// was.
TEST(ImgGdiplus, WritersRefuseWhatTheyDoNotTake) {
    const ImgPngTestImage argb(GR_FORMAT_ARGB_8888, {4, 4});
    const ImgPngTestImage xrgb(GR_FORMAT_XRGB_8888, {4, 4});
    // A valid table whose only level is null, which differs from a null table.
    const uint8_t* const noBits[] = {nullptr};
    using FSave = bool (*)(const uint8_t* const*, unsigned, ImgDims, unsigned, TFArray<uint8_t>*, unsigned, uint32_t);
    // The bits need not fit the format named in a case, because a refusal comes before any pixel
    // is read. Each case has one argument that the writer does not take.
    const struct {
        const char* name;
        FSave save;
        const uint8_t* const* bits;
        unsigned format;
        ImgDims dims;
        unsigned levels;
        unsigned platform;
    } cases[] = {
        {"PNG of RGB 565", ImgPngSave, argb.bits, GR_FORMAT_RGB_565, {4, 4}, 1, TARGET_PLATFORM_WIN32},
        {"PNG of A 8", ImgPngSave, argb.bits, GR_FORMAT_A_8, {4, 4}, 1, TARGET_PLATFORM_WIN32},
        {"PNG of DXT5", ImgPngSave, argb.bits, GR_FORMAT_DXT5, {4, 4}, 1, TARGET_PLATFORM_WIN32},
        {"PNG of two levels", ImgPngSave, argb.bits, GR_FORMAT_ARGB_8888, {4, 4}, 2, TARGET_PLATFORM_WIN32},
        {"PNG of no levels", ImgPngSave, argb.bits, GR_FORMAT_ARGB_8888, {4, 4}, 0, TARGET_PLATFORM_WIN32},
        {"PNG of width 0", ImgPngSave, argb.bits, GR_FORMAT_ARGB_8888, {0, 4}, 1, TARGET_PLATFORM_WIN32},
        {"PNG of height 0", ImgPngSave, argb.bits, GR_FORMAT_ARGB_8888, {4, 0}, 1, TARGET_PLATFORM_WIN32},
        {"PNG without bits", ImgPngSave, noBits, GR_FORMAT_ARGB_8888, {4, 4}, 1, TARGET_PLATFORM_WIN32},
        {"JPEG of ARGB 8888", ImgJpegSave, argb.bits, GR_FORMAT_ARGB_8888, {4, 4}, 1, TARGET_PLATFORM_WIN32},
        {"JPEG of L 8", ImgJpegSave, argb.bits, GR_FORMAT_L_8, {4, 4}, 1, TARGET_PLATFORM_WIN32},
        {"JPEG of two levels", ImgJpegSave, xrgb.bits, GR_FORMAT_XRGB_8888, {4, 4}, 2, TARGET_PLATFORM_WIN32},
        {"JPEG of width 0", ImgJpegSave, xrgb.bits, GR_FORMAT_XRGB_8888, {0, 4}, 1, TARGET_PLATFORM_WIN32},
        {"JPEG without bits", ImgJpegSave, noBits, GR_FORMAT_XRGB_8888, {4, 4}, 1, TARGET_PLATFORM_WIN32},
    };
    for (const auto& c : cases) {
        TFArray<uint8_t> out;
        out.Add(s_imgPngTestJunk.data(), unsigned(s_imgPngTestJunk.size()));
        EXPECT_FALSE(c.save(c.bits, c.format, c.dims, c.levels, &out, c.platform, 0)) << c.name;
        // The junk survives only if the writer refused before it made its sink, which empties the
        // array.
        EXPECT_EQ(ImgPngTestBytes(out), s_imgPngTestJunk) << c.name;
    }
    // A wrong platform also asserts, so this case stands outside the loop and has a catcher of its
    // own.
    CAssertCatcher asserts;
    TFArray<uint8_t> out;
    EXPECT_FALSE(ImgJpegSave(xrgb.bits, GR_FORMAT_XRGB_8888, {4, 4}, 1, &out, 4, 0));
    EXPECT_TRUE(asserts.Saw("platform == TARGET_PLATFORM_WIN32"));
    EXPECT_EQ(out.Count(), 0u);
    // The same images are accepted once the arguments fit, so the refusals above come from the
    // arguments and not from the images.
    EXPECT_TRUE(ImgJpegSave(xrgb.bits, GR_FORMAT_XRGB_8888, {4, 4}, 1, &out, TARGET_PLATFORM_WIN32, 0));
    EXPECT_TRUE(ImgPngSave(argb.bits, GR_FORMAT_ARGB_8888, {4, 4}, 1, &out, TARGET_PLATFORM_WIN32, 0));
}
