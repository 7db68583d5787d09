/*
 * Checks PNG decoding and PNG and JPEG encoding by trading files with Pillow, ImageMagick and
 * djpeg. For decoding, a generated red-first pattern goes to a peer, the peer's file goes through
 * the kit into guarded rows, and those are compared with the same pattern reordered by a helper.
 * For encoding, guarded rows go through the kit into a memory sink, and a peer reads the result
 * back. The two tests outside the fixture run no peer program and use the sink's limit and
 * malformed rows to reach the failure paths.
 */
#include "Kits/Image/ImageKit.h"

#include "Kits/Image/ImageKitTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr unsigned IMAGE_KIT_TEST_CATEGORY = 1;
// Fills the whole buffer before a decode, so a pixel byte the decoder skipped also tends to show
// up as a mismatch.
constexpr uint8_t IMAGE_KIT_TEST_GUARD = 0xA5;

using ImageKitPeer = CImageKitPeerTest;

// Rows of a layout with a few guard bytes after each row.
struct ImageKitTestRows {
    std::vector<uint8_t> bytes;
    ImageKitRows rows;

    ImageKitTestRows(uint32_t width, uint32_t height, EImageKitLayout layout) {
        // The 5 extra bytes make the pitch differ from the row size: 13 BGR pixels take 39 bytes
        // at a pitch of 44. Code that takes rows as tightly packed then goes wrong from the second
        // row on.
        const size_t pitch = size_t(width) * ImageKitPixelBytes(layout) + 5;
        bytes.assign(pitch * height, IMAGE_KIT_TEST_GUARD);
        // rows points into bytes, so bytes must not be resized afterwards, and a copy of this
        // struct would still point at the first one's buffer.
        rows = {bytes.data(), pitch, width, height, layout};
    }

    // The pixels without the guard bytes, which must be untouched.
    std::vector<uint8_t> Pixels() const {
        std::vector<uint8_t> pixels;
        const size_t rowBytes = size_t(rows.width) * ImageKitPixelBytes(rows.layout);
        for (uint32_t y = 0; y < rows.height; ++y) {
            const uint8_t* row = bytes.data() + y * rows.pitch;
            pixels.insert(pixels.end(), row, row + rowBytes);
            for (size_t guard = rowBytes; guard < rows.pitch; ++guard)
                EXPECT_EQ(row[guard], IMAGE_KIT_TEST_GUARD) << "row " << y;
        }
        return pixels;
    }

    ImageKitConstRows Const() const { return {rows.pixels, rows.pitch, rows.width, rows.height, rows.layout}; }
};

// Red, green, blue (and alpha) pixels as rows of a layout: blue first; an
// absent alpha becomes 255, an unwanted one is left out.
std::vector<uint8_t> ImageKitTestExpectedRows(const std::vector<uint8_t>& rgb, unsigned channels,
                                              EImageKitLayout layout) {
    std::vector<uint8_t> rows;
    // A trailing part of a pixel is dropped. The RGB pixel 10, 20, 30 becomes 30, 20, 10 for BGR
    // and 30, 20, 10, 255 for a four-byte layout. BGRX is handled like BGRA, so its fourth byte is
    // expected to hold the file's alpha.
    for (size_t i = 0; i + channels <= rgb.size(); i += channels) {
        rows.insert(rows.end(), {rgb[i + 2], rgb[i + 1], rgb[i]});
        if (ImageKitPixelBytes(layout) == 4)
            rows.push_back(channels == 4 ? rgb[i + 3] : 255);
    }
    return rows;
}

// Keeps what the kit hands out; refuses once limit bytes have come.
struct ImageKitTestSink {
    std::vector<uint8_t> bytes;
    size_t limit = SIZE_MAX;

    static bool Write(void* context, const uint8_t* bytes, size_t count) {
        ImageKitTestSink* sink = static_cast<ImageKitTestSink*>(context);
        // The stored size never exceeds limit, so the subtraction cannot wrap. A chunk is kept
        // whole or not at all: with a limit of 40 and 33 bytes held, a chunk of 8 is refused and
        // 33 remain.
        if (count > sink->limit - sink->bytes.size())
            return false;
        sink->bytes.insert(sink->bytes.end(), bytes, bytes + count);
        return true;
    }
    // The result carries a pointer to this object, which must stay in place until the encoder
    // returns.
    ImageKitSink Sink() { return {Write, this}; }
};

std::vector<uint8_t> ImageKitTestEncodePng(const ImageKitConstRows& rows) {
    ImageKitTestSink sink;
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that returns
    // a value. After a failure the caller gets whatever bytes had arrived.
    EXPECT_TRUE(ImageKitPngEncode(rows, sink.Sink(), IMAGE_KIT_TEST_CATEGORY));
    return sink.bytes;
}

}  // namespace

// RGB and RGBA files of both peers, interlaced or not, land in rows of
// every layout, each row within its pitch.
TEST_F(ImageKitPeer, DecodesPeerFilesIntoEachLayout) {
    // Neither side is a multiple of 8, so the interlaced files have incomplete 8 by 8 tiles at the
    // right and bottom edges.
    constexpr uint32_t width = 13;
    constexpr uint32_t height = 9;
    const std::vector<uint8_t> rgb = ImageKitTestPattern(width, height, 3);
    const std::vector<uint8_t> rgba = ImageKitTestPattern(width, height, 4);
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        const std::vector<uint8_t>* pixels;
        unsigned channels;
    } files[] = {
        {"Pillow RGB", PillowPng(rgb, "RGB", width, height, "RGB"), &rgb, 3},
        {"Pillow RGBA", PillowPng(rgba, "RGBA", width, height, "RGBA"), &rgba, 4},
        {"ImageMagick RGB interlaced", MagickPng(rgb, "rgb", width, height, "-interlace PNG", "PNG24:"), &rgb, 3},
        {"ImageMagick RGBA interlaced", MagickPng(rgba, "rgba", width, height, "-interlace PNG", "PNG32:"), &rgba,
         4},
    };
    for (const auto& file : files) {
        for (EImageKitLayout layout : {IMAGE_KIT_BGR, IMAGE_KIT_BGRA, IMAGE_KIT_BGRX}) {
            // Fresh rows for each decode, so pixels left by an earlier one cannot make a later one
            // pass.
            ImageKitTestRows rows(width, height, layout);
            ASSERT_EQ(ImageKitPngDecode(file.file.data(), file.file.size(), rows.rows, IMAGE_KIT_TEST_CATEGORY),
                      IMAGE_KIT_OK)
                << file.name << ", layout " << layout;
            EXPECT_EQ(rows.Pixels(), ImageKitTestExpectedRows(*file.pixels, file.channels, layout))
                << file.name << ", layout " << layout;
        }
    }
}

// Kinds the kit does not read, and rows that do not match the file.
TEST_F(ImageKitPeer, RefusesOtherKindsAndOtherSizes) {
    const std::vector<uint8_t> rgb = ImageKitTestPattern(6, 4, 3);
    // Six BGR pixels take exactly 18 bytes, so the first four cases offer rows that fit and can
    // fail only for their kind. The pitch of 17 is one byte short, and the 5 pixel case keeps a
    // pitch of 18 so that only its width is wrong.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        uint32_t width;
        uint32_t height;
        size_t pitch;
        EImageKitResult result;
    } cases[] = {
        {"palette", PillowPng(rgb, "RGB", 6, 4, "P"), 6, 4, 18, IMAGE_KIT_UNSUPPORTED},
        {"grey", PillowPng(rgb, "RGB", 6, 4, "L"), 6, 4, 18, IMAGE_KIT_UNSUPPORTED},
        {"grey and alpha", PillowPng(rgb, "RGB", 6, 4, "LA"), 6, 4, 18, IMAGE_KIT_UNSUPPORTED},
        {"16-bit RGB", MagickPng(rgb, "rgb", 6, 4, "-depth 16", "PNG48:"), 6, 4, 18, IMAGE_KIT_UNSUPPORTED},
        {"narrower rows", PillowPng(rgb, "RGB", 6, 4, "RGB"), 5, 4, 18, IMAGE_KIT_MISMATCH},
        {"more rows", PillowPng(rgb, "RGB", 6, 4, "RGB"), 6, 5, 18, IMAGE_KIT_MISMATCH},
        {"pitch below the row", PillowPng(rgb, "RGB", 6, 4, "RGB"), 6, 4, 17, IMAGE_KIT_MISMATCH},
    };
    for (const auto& c : cases) {
        // The 64 spare bytes give a decoder that ignores the mismatch room to overrun, so the test
        // reports a wrong result instead of corrupting the heap.
        std::vector<uint8_t> bytes(c.pitch * c.height + 64, IMAGE_KIT_TEST_GUARD);
        const ImageKitRows rows = {bytes.data(), c.pitch, c.width, c.height, IMAGE_KIT_BGR};
        EXPECT_EQ(ImageKitPngDecode(c.file.data(), c.file.size(), rows, IMAGE_KIT_TEST_CATEGORY), c.result)
            << c.name;
    }
}

// libpng's errors at every point of a file, cut or damaged, come back as
// a result.
TEST_F(ImageKitPeer, CutAndDamagedFilesFail) {
    const std::vector<uint8_t> rgba = ImageKitTestPattern(7, 5, 4);
    const std::vector<uint8_t> file = PillowPng(rgba, "RGBA", 7, 5, "RGBA");
    // An empty file would make both loops below run zero times.
    ASSERT_GT(file.size(), 60u);
    ImageKitTestRows rows(7, 5, IMAGE_KIT_BGRA);
    for (size_t size = 0; size < file.size(); ++size)
        EXPECT_EQ(ImageKitPngDecode(file.data(), size, rows.rows, IMAGE_KIT_TEST_CATEGORY), IMAGE_KIT_CORRUPT)
            << "cut to " << size;
    // Starts after the 8 byte PNG signature; from there on each byte belongs to a chunk, whose
    // type and data are covered by a CRC. Flipping 0x10 keeps the case of a type letter, as in I
    // (0x49) to Y (0x59), so a critical chunk does not turn into an ancillary one that readers may
    // skip. The kind of failure may vary, hence EXPECT_NE.
    for (size_t at = 8; at < file.size(); ++at) {
        std::vector<uint8_t> damaged = file;
        damaged[at] ^= 0x10;
        EXPECT_NE(ImageKitPngDecode(damaged.data(), damaged.size(), rows.rows, IMAGE_KIT_TEST_CATEGORY),
                  IMAGE_KIT_OK)
            << "byte " << at;
    }
    EXPECT_EQ(ImageKitPngDecode(nullptr, 0, rows.rows, IMAGE_KIT_TEST_CATEGORY), IMAGE_KIT_CORRUPT);
    // The intact file still decodes into the same rows, so the failures above came from the damage
    // and did not spoil later calls.
    EXPECT_EQ(ImageKitPngDecode(file.data(), file.size(), rows.rows, IMAGE_KIT_TEST_CATEGORY), IMAGE_KIT_OK);
}

// Each layout as a PNG: BGRA keeps its alpha, BGRX leaves its fourth byte
// out; rows are read through their pitch.
TEST_F(ImageKitPeer, PngFilesOfEachLayoutReadBackInPillow) {
    constexpr uint32_t width = 11;
    constexpr uint32_t height = 6;
    const struct {
        EImageKitLayout layout;
        const char* mode;
    } cases[] = {
        {IMAGE_KIT_BGR, "RGB"},
        {IMAGE_KIT_BGRA, "RGBA"},
        {IMAGE_KIT_BGRX, "RGB"},
    };
    for (const auto& c : cases) {
        const unsigned pixelBytes = ImageKitPixelBytes(c.layout);
        ImageKitTestRows rows(width, height, c.layout);
        // Here the pattern is taken as already being in the layout's byte order, and the expected
        // red-first pixels are derived from it below.
        const std::vector<uint8_t> source = ImageKitTestPattern(width, height, pixelBytes);
        const size_t rowBytes = size_t(width) * pixelBytes;
        for (uint32_t y = 0; y < height; ++y)
            std::copy_n(source.begin() + y * rowBytes, rowBytes, rows.bytes.begin() + y * rows.rows.pitch);
        std::vector<uint8_t> expected;
        for (size_t i = 0; i < source.size(); i += pixelBytes) {
            expected.insert(expected.end(), {source[i + 2], source[i + 1], source[i]});
            // Tests the layout and not the pixel size, since BGRX also has four bytes but must
            // come back as RGB.
            if (c.layout == IMAGE_KIT_BGRA)
                expected.push_back(source[i + 3]);
        }
        const ImageKitTestPicture picture = PillowRead(ImageKitTestEncodePng(rows.Const()));
        EXPECT_EQ(picture.mode, c.mode) << c.layout;
        EXPECT_EQ(picture.width, width);
        EXPECT_EQ(picture.height, height);
        EXPECT_EQ(picture.pixels, expected) << c.layout;
    }
}

// djpeg decodes the kit's JPEG files near their pixels; a fourth byte
// never reaches the file.
TEST_F(ImageKitPeer, JpegFilesDecodeNearTheirPixels) {
    constexpr uint32_t width = 24;
    // 17 rows do not fill whole 8 by 8 JPEG blocks, so the encoder has to pad the bottom edge.
    constexpr uint32_t height = 17;
    TEST_REQUIRE(TestHasProgram("djpeg"), "djpeg (libjpeg-turbo-progs) is missing");
    const std::vector<uint8_t> rgb = ImageKitTestGradient(width, height, 3);
    std::vector<uint8_t> files[2];
    for (EImageKitLayout layout : {IMAGE_KIT_BGR, IMAGE_KIT_BGRX}) {
        ImageKitTestRows rows(width, height, layout);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                uint8_t* pixel = rows.bytes.data() + y * rows.rows.pitch + x * ImageKitPixelBytes(layout);
                const uint8_t* source = &rgb[(size_t(y) * width + x) * 3];
                pixel[0] = source[2];
                pixel[1] = source[1];
                pixel[2] = source[0];
                // The fourth byte varies from pixel to pixel, so if it leaked into the encoding
                // the two files compared below would differ.
                if (layout == IMAGE_KIT_BGRX)
                    pixel[3] = uint8_t(x * 31 + y * 7);
            }
        }
        ImageKitTestSink sink;
        ASSERT_TRUE(ImageKitJpegEncode(rows.Const(), 90, sink.Sink(), IMAGE_KIT_TEST_CATEGORY)) << layout;
        files[layout == IMAGE_KIT_BGRX] = sink.bytes;
    }
    // Equal files also mean that decoding the first one covers both layouts.
    EXPECT_EQ(files[0], files[1]);
    Write(Path("kit.jpg"), files[0]);
    const std::string ppm = Output("djpeg -pnm " + Path("kit.jpg"));
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    // The header is 13 bytes and the pixels 24 * 17 * 3 = 1224, so 1237 in all. This must hold
    // before the loop indexes ppm by the size of rgb.
    ASSERT_EQ(ppm.size(), header.size() + rgb.size());
    EXPECT_EQ(ppm.substr(0, header.size()), header);
    uint64_t errorSum = 0;
    for (size_t i = 0; i < rgb.size(); ++i) {
        // The cast to uint8_t matters where char is signed: a sample of 200 would otherwise read
        // as -56.
        const int error = abs(int(uint8_t(ppm[header.size() + i])) - int(rgb[i]));
        ASSERT_LE(error, 10) << "byte " << i;
        errorSum += unsigned(error);
    }
    // The mean error may be at most 2 per byte, a sum of 2448 here, while single bytes may be off
    // by up to 10. Swapped red and blue would fail at once: the first pixel has red 40 and blue
    // 200.
    EXPECT_LE(errorSum, 2 * rgb.size());
}

// A sink that refuses ends either encoder with false, wherever it stops.
TEST(ImageKit, RefusingSinkStopsTheEncoders) {
    constexpr uint32_t side = 64;
    const std::vector<uint8_t> pixels = ImageKitTestPattern(side, side, 4);
    const ImageKitConstRows rows = {pixels.data(), side * 4, side, side, IMAGE_KIT_BGRA};
    // The unlimited runs give the full lengths, so a limit one byte below them makes the encoder
    // fail only near its end. The limited runs must use the same rows and JPEG quality for those
    // lengths to apply.
    ImageKitTestSink whole;
    ASSERT_TRUE(ImageKitPngEncode(rows, whole.Sink(), IMAGE_KIT_TEST_CATEGORY));
    ImageKitTestSink wholeJpeg;
    ASSERT_TRUE(ImageKitJpegEncode(rows, 95, wholeJpeg.Sink(), IMAGE_KIT_TEST_CATEGORY));
    // A PNG's signature ends at byte 8 and its IHDR chunk at byte 33, so these limits fall before
    // the file, right after the signature, inside the chunk after IHDR, and on the last byte.
    for (size_t limit : {size_t(0), size_t(8), size_t(40), whole.bytes.size() - 1}) {
        ImageKitTestSink sink;
        sink.limit = limit;
        EXPECT_FALSE(ImageKitPngEncode(rows, sink.Sink(), IMAGE_KIT_TEST_CATEGORY)) << limit;
    }
    for (size_t limit : {size_t(0), size_t(100), wholeJpeg.bytes.size() - 1}) {
        ImageKitTestSink sink;
        sink.limit = limit;
        EXPECT_FALSE(ImageKitJpegEncode(rows, 95, sink.Sink(), IMAGE_KIT_TEST_CATEGORY)) << limit;
    }
}

// Rows an encoder cannot walk, and qualities outside 1 to 100.
TEST(ImageKit, EncodersRefuseBadRows) {
    const std::vector<uint8_t> pixels(64 * 4);
    ImageKitTestSink sink;
    // Each case spoils one value of a valid 4 by 4 BGRA image, whose rows need 16 bytes: no
    // pixels, no width, no height, a pitch one byte short, or an unknown layout.
    const ImageKitConstRows cases[] = {
        {nullptr, 16, 4, 4, IMAGE_KIT_BGRA},
        {pixels.data(), 16, 0, 4, IMAGE_KIT_BGRA},
        {pixels.data(), 16, 4, 0, IMAGE_KIT_BGRA},
        {pixels.data(), 15, 4, 4, IMAGE_KIT_BGRA},
        {pixels.data(), 16, 4, 4, EImageKitLayout(7)},
    };
    for (const ImageKitConstRows& rows : cases) {
        EXPECT_FALSE(ImageKitPngEncode(rows, sink.Sink(), IMAGE_KIT_TEST_CATEGORY)) << rows.pitch;
        EXPECT_FALSE(ImageKitJpegEncode(rows, 95, sink.Sink(), IMAGE_KIT_TEST_CATEGORY)) << rows.pitch;
    }
    const ImageKitConstRows rows = {pixels.data(), 16, 4, 4, IMAGE_KIT_BGRA};
    EXPECT_FALSE(ImageKitJpegEncode(rows, 0, sink.Sink(), IMAGE_KIT_TEST_CATEGORY));
    EXPECT_FALSE(ImageKitJpegEncode(rows, 101, sink.Sink(), IMAGE_KIT_TEST_CATEGORY));
    // All refusals share one sink, so this shows that none of them wrote a byte before failing. It
    // has to come before the successful encode, which fills the sink.
    EXPECT_TRUE(sink.bytes.empty());
    EXPECT_TRUE(ImageKitJpegEncode(rows, 100, sink.Sink(), IMAGE_KIT_TEST_CATEGORY));
}
