/*
 * Checks the stepwise image decoder, from its byte-reading and swapping helpers up to whole files
 * run through ImgDecodeTestFeed. The step tests build a decoder over a small array, offer part of
 * it, and then raise inAvail to imitate more input arriving. That works without setting the input
 * pointer again because the read helpers advance it themselves. Ownership of the level buffers and
 * the asserts on bad arguments are covered at the end.
 */
#include "Engine/Gr/Img/ImgDecode.h"

#include "Engine/Gr/Img/ImgDecodeTestDriver.h"
#include "Engine/Gr/Img/ImgMem.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The decoder borrows the input array, which must outlive it. The file size of 100 merely
// satisfies the step's demand for a nonzero size and need not match the array.
ImgDecoder ImgDecodeTestDecoder(const uint8_t* in, uint32_t inAvail, unsigned platform) {
    ImgDecoder decoder;
    ImgDecoderInit(&decoder);
    decoder.in = in;
    decoder.inAvail = inAvail;
    decoder.fileSize = 100;
    decoder.platform = platform;
    return decoder;
}

// The size is explicit because some signatures contain zero bytes, where a string length would
// stop early. Padding only ever lengthens: 2 bytes padded to 60 gain 58 bytes of 0x5A, while a
// padTo below size keeps the text whole.
std::vector<uint8_t> ImgDecodeTestBytes(const char* text, size_t size, size_t padTo) {
    std::vector<uint8_t> bytes(text, text + size);
    bytes.resize(std::max(size, padTo), 0x5A);
    return bytes;
}

}  // namespace

TEST(ImgDecode, InitClearsTheRecord) {
    ImgDecoder decoder;
    // Filling with 0xCD first makes a field that the initialization skips show up, instead of
    // passing by chance on zeroed stack memory.
    memset(&decoder, 0xCD, sizeof(decoder));
    ImgDecoderInit(&decoder);
    EXPECT_EQ(decoder.in, nullptr);
    EXPECT_EQ(decoder.inAvail, 0u);
    EXPECT_EQ(decoder.levelBits, nullptr);
    EXPECT_EQ(decoder.detail, nullptr);
    EXPECT_EQ(decoder.type, IMG_TYPE_UNKNOWN);
    EXPECT_EQ(decoder.format, GR_FORMATS);
    EXPECT_EQ(decoder.fileType, IMG_FILE_UNKNOWN);
    EXPECT_EQ(decoder.levels, 0u);
    EXPECT_EQ(decoder.wordBytes, 0u);
    EXPECT_EQ(decoder.fieldRead, 0u);
}

TEST(ImgDecode, Swaps) {
    EXPECT_EQ(ImgSwap32(0x11223344u), 0x44332211u);
    uint16_t values[] = {0x1122, 0xA0B0, 0x00FF};
    // The count is in 16-bit values, whereas ImgSwapElements below takes its size in bytes.
    ImgSwap16(values, 3);
    EXPECT_EQ(values[0], 0x2211);
    EXPECT_EQ(values[1], 0xB0A0);
    EXPECT_EQ(values[2], 0xFF00);

    const struct {
        unsigned elementBytes;
        std::vector<uint8_t> expected;
    } cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8}},
        {2, {2, 1, 4, 3, 6, 5, 8, 7}},
        {4, {4, 3, 2, 1, 8, 7, 6, 5}},
        {8, {8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
        ImgSwapElements(bytes.data(), bytes.size(), c.elementBytes);
        EXPECT_EQ(bytes, c.expected) << c.elementBytes;
    }
}

TEST(ImgDecode, ByteSwapIsForUncompressedFormatsOnBigEndianPlatforms) {
    EXPECT_FALSE(ImgNeedsByteSwap(TARGET_PLATFORM_WIN32, GR_FORMAT_ARGB_8888));
    EXPECT_FALSE(ImgNeedsByteSwap(2, GR_FORMAT_RGB_565));
    EXPECT_TRUE(ImgNeedsByteSwap(4, GR_FORMAT_ARGB_8888));
    EXPECT_TRUE(ImgNeedsByteSwap(5, GR_FORMAT_RGB_565));
    // Platform 4 swaps ARGB 8888 above, so this shows that the format alone can rule a swap out.
    EXPECT_FALSE(ImgNeedsByteSwap(4, GR_FORMAT_DXT5));
}

// A 32-bit field split over steps, in the byte order of the platform.
TEST(ImgDecode, ReadU32AssemblesAcrossSteps) {
    const uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44};
    for (unsigned platform : {1u, 4u}) {
        ImgDecoder decoder = ImgDecodeTestDecoder(bytes, 3, platform);
        uint32_t value = 0;
        // Three of the four bytes are there: the read fails yet consumes them, holding them in the
        // decoder until the fourth comes.
        EXPECT_FALSE(ImgDecoderReadU32(&decoder, &value));
        EXPECT_EQ(decoder.inAvail, 0u);
        EXPECT_EQ(decoder.inTotal, 3u);
        decoder.inAvail = 1;
        ASSERT_TRUE(ImgDecoderReadU32(&decoder, &value));
        // Platform 1 takes the first byte, 0x11, as the lowest; platform 4 takes it as the
        // highest.
        EXPECT_EQ(value, platform == 1 ? 0x44332211u : 0x11223344u);
        EXPECT_EQ(decoder.inTotal, 4u);
        // The count must return to 0, or the next read would treat these bytes as part of its own
        // field.
        EXPECT_EQ(decoder.wordBytes, 0u);
    }
}

// A word already assembled comes out first; the field keeps its progress.
TEST(ImgDecode, ReadBytesTakesTheAssembledWordFirst) {
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ImgDecoder decoder = ImgDecodeTestDecoder(bytes, 6, TARGET_PLATFORM_WIN32);
    // Two pending bytes, lowest first: 0x0B, then 0x0C. With the 6 input bytes they bring the
    // field to 8 of 10.
    decoder.word = 0x0C0B;
    decoder.wordBytes = 2;
    uint8_t field[10] = {};
    EXPECT_FALSE(ImgDecoderReadBytes(&decoder, field, 10));
    EXPECT_EQ(decoder.fieldRead, 8u);
    EXPECT_EQ(decoder.wordBytes, 0u);
    decoder.inAvail = 4;
    ASSERT_TRUE(ImgDecoderReadBytes(&decoder, field, 10));
    const uint8_t expected[] = {0x0B, 0x0C, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(0, memcmp(field, expected, 10));
    EXPECT_EQ(decoder.fieldRead, 0u);
    // The field lacked 2 bytes, so 2 of the 4 just offered remain.
    EXPECT_EQ(decoder.inAvail, 2u);
    // A null destination skips bytes: the last 2 are consumed without being stored, which leaves
    // the input pointer at the array's end.
    EXPECT_TRUE(ImgDecoderReadBytes(&decoder, nullptr, 2));
    EXPECT_EQ(decoder.in, bytes + 10);
}

TEST(ImgDecode, CheckDimsRefusesHugeAndEmptyImages) {
    // The limits are inclusive, 16384 per side and 2048 in depth; one more in any direction is
    // refused, and so is a zero.
    const struct {
        ImgDims dims;
        uint32_t depth;
        bool fits;
    } cases[] = {
        {{16384, 16384}, 2048, true}, {{16385, 4}, 1, false}, {{4, 16385}, 1, false},
        {{4, 4}, 2049, false},        {{0, 4}, 1, false},     {{4, 4}, 0, false},
    };
    for (const auto& c : cases) {
        ImgDecoder decoder = ImgDecodeTestDecoder(nullptr, 0, TARGET_PLATFORM_WIN32);
        decoder.dims = c.dims;
        decoder.depth = c.depth;
        EXPECT_EQ(ImgDecoderCheckDims(&decoder), c.fits) << c.dims.x << " x " << c.dims.y << " x " << c.depth;
        // An error text must appear exactly when the check refuses, because ImgDecodeOther hands
        // that text on as its own failure.
        EXPECT_EQ(decoder.errorText == nullptr, c.fits);
    }
}

// Files of the common formats are gathered whole, then probed; files that
// only start like one of them are refused.
TEST(ImgDecode, OtherFormatsAreGatheredThenRefused) {
    const std::vector<uint8_t> files[] = {
        ImgDecodeTestBytes("BM", 2, 60),
        ImgDecodeTestBytes("\xB1\x68\xDE\x3A", 4, 60),
        ImgDecodeTestBytes("\x0A\x05\x01\x08", 4, 130),
        ImgDecodeTestBytes("8BPS", 4, 60),
        ImgDecodeTestBytes("\0\0\x02\0", 4, 60),
        ImgDecodeTestBytes("BX", 2, 4),
    };
    for (size_t i = 0; i < std::size(files); ++i) {
        // One byte at a time makes every field straddle steps; the whole file at once covers the
        // opposite case. Both must end alike.
        for (size_t piece : {size_t(1), files[i].size()}) {
            const ImgDecodeTestRun run = ImgDecodeTestFeed(files[i], piece);
            EXPECT_EQ(run.last, IMG_DECODE_FAILED) << i;
            EXPECT_EQ(run.errorText, "Unknown image file format") << i;
            // The driver records each result except the requests for input, so a lone failure
            // proves that buffers were never asked for.
            EXPECT_EQ(run.steps, std::vector<unsigned>{IMG_DECODE_FAILED});
            EXPECT_EQ(run.inTotal, files[i].size()) << i;
        }
    }
}

// Until the fourth byte has arrived the step asks for more and keeps what
// it was given.
TEST(ImgDecode, RecognitionWaitsForFourBytes) {
    const uint8_t bytes[] = {'D', 'D', 'S', ' '};
    ImgDecoder decoder = ImgDecodeTestDecoder(bytes, 3, TARGET_PLATFORM_WIN32);
    EXPECT_EQ(ImgDecode(&decoder), IMG_DECODE_NEED_INPUT);
    EXPECT_EQ(decoder.fileType, IMG_FILE_UNKNOWN);
    EXPECT_EQ(decoder.wordBytes, 3u);
    decoder.inAvail = 1;
    // The fourth byte completes the recognition and attaches the format's record within the same
    // step, which then still wants the rest of the header.
    EXPECT_EQ(ImgDecode(&decoder), IMG_DECODE_NEED_INPUT);
    EXPECT_EQ(decoder.fileType, IMG_FILE_DDS);
    EXPECT_NE(decoder.detail, nullptr);
    ImgDecoderDestroy(&decoder);
    EXPECT_EQ(decoder.detail, nullptr);
}

// The level bits a decoder holds are freed with it unless taken.
TEST(ImgDecode, DestroyFreesTheLevelBitsNotTaken) {
    // Measured against a starting total, so memory held by other code does not disturb the result.
    const int64_t before = ImgMemGetTotalBytes();
    for (bool take : {false, true}) {
        ImgDecoder decoder = ImgDecodeTestDecoder(nullptr, 0, TARGET_PLATFORM_WIN32);
        decoder.levelBits = ImgMemAllocDefault(GR_FORMAT_ARGB_8888, {8, 8}, 1, IMG_MEM_CATEGORY);
        // Taking the bits passes ownership to the caller, who must free them; otherwise
        // ImgDecoderDestroy does. On the first pass kept stays null.
        uint8_t** kept = take ? ImgDecoderTakeLevelBits(&decoder) : nullptr;
        ImgDecoderDestroy(&decoder);
        EXPECT_EQ(ImgMemGetTotalBytes() > before, take);
        ImgMemFree(kept);
    }
    EXPECT_EQ(ImgMemGetTotalBytes(), before);
}

TEST(ImgDecode, StepAssertsItsArguments) {
    CAssertCatcher catcher;
    // Breaks three rules at once: a null input that claims 4 bytes, a platform one past the last,
    // and, below, a file size of 0.
    ImgDecoder decoder = ImgDecodeTestDecoder(nullptr, 4, TARGET_PLATFORM_MAX);
    decoder.fileSize = 0;
    EXPECT_EQ(ImgDecode(&decoder), IMG_DECODE_NEED_INPUT);
    EXPECT_TRUE(catcher.Saw("decoder->in != nullptr || decoder->inAvail == 0"));
    EXPECT_TRUE(catcher.Saw("decoder->fileSize > 0"));
    EXPECT_TRUE(catcher.Saw("decoder->platform > TARGET_PLATFORM_INVALID && decoder->platform < TARGET_PLATFORM_MAX"));
    // The claimed bytes are dropped, so the step asks for input instead of reading through the
    // null pointer.
    EXPECT_EQ(decoder.inAvail, 0u);
    ImgDecoderDestroy(&decoder);
}
