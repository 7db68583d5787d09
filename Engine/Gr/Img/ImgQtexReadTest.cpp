/*
 * Builds small texture files in memory, decodes them and compares pixels, flags, steps and error
 * texts with values worked out by hand. A test composes its bytes with CImgQtexTestFile and
 * usually sends them through ImgQtexReadBothWays, which decodes them twice with different input
 * sizes and hands back one run to inspect. Level tests lay out the payload in file order, section
 * by section, and expect it in memory order, block by block. Tests that decode share a fixture
 * that keeps the job manager running, while the signature tests call plain functions and need
 * none.
 */
#include "Engine/Gr/Img/ImgDecodeTestDriver.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgQtex.h"
#include "Engine/Gr/Img/ImgQtexTestUtil.h"

#include "Tests/AssertCatcher.h"
#include "Tests/TestJobManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// RLE levels run as jobs.
class ImgQtexReadTest : public ::testing::Test {
protected:
    // ImgQtexRleDecode fails with "no job workers" when it gets no job group, so the job manager
    // is up before each test body and shut down after it.
    void SetUp() override { TestJobManagerStart(); }
    void TearDown() override { JmShutdown(); }
};

// Fed whole and one byte per step, the file must give the same steps and
// levels; answers the whole-file run.
ImgDecodeTestRun ImgQtexReadBothWays(const ImgQtexTestBytes& file, unsigned platform = TARGET_PLATFORM_WIN32) {
    const ImgDecodeTestRun whole = ImgDecodeTestFeed(file, file.size(), platform);
    // Single-byte input makes the reader stop and resume inside header fields, RLE words and
    // literal runs, so state it fails to keep between calls shows up as a difference here.
    const ImgDecodeTestRun bytewise = ImgDecodeTestFeed(file, 1, platform);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function has to return a run.
    EXPECT_EQ(bytewise.steps, whole.steps);
    EXPECT_EQ(bytewise.levelBytes, whole.levelBytes);
    EXPECT_EQ(bytewise.inTotal, whole.inTotal);
    EXPECT_EQ(bytewise.errorText, whole.errorText);
    return whole;
}

ImgQtexTestBytes ImgQtexReadTestConcat(std::initializer_list<ImgQtexTestBytes> parts) {
    ImgQtexTestBytes bytes;
    for (const ImgQtexTestBytes& part : parts)
        ImgQtexTestAppend(&bytes, part);
    return bytes;
}

// The reader alone, for files the decode dispatch would not hand to it.
std::string ImgQtexReadDirectError(const ImgQtexTestBytes& file) {
    // Does by hand what a caller of ImgDecode gets from the dispatch: creates the reader's state,
    // then offers the whole file at once, so a single call must reach the failure.
    ImgDecoder decoder;
    ImgDecoderInit(&decoder);
    ImgQtexDecoderCreate(&decoder);
    decoder.in = file.data();
    decoder.inAvail = uint32_t(file.size());
    decoder.fileSize = uint32_t(file.size());
    decoder.platform = TARGET_PLATFORM_WIN32;
    EXPECT_EQ(ImgQtexDecode(&decoder), unsigned(IMG_DECODE_FAILED));
    // The text is copied before the reader is destroyed, and a null errorText becomes an empty
    // string because std::string must not be built from null.
    const std::string text = decoder.errorText ? decoder.errorText : "";
    ImgQtexDecoderDestroy(&decoder);
    EXPECT_EQ(decoder.detail, nullptr);
    return text;
}

TEST(ImgQtexSignatureTest, KindsAndFlags) {
    struct Case {
        uint32_t signature;
        bool valid;
        uint32_t flags;
    };
    // In the accepted rows the top and low bytes add their flags independently. 0x50455453 gives
    // 0x02 for its top byte 0x50 and 0x08 for its low byte 0x53, together 0x0A. The two middle
    // bytes may be 0x4554 or 0x5454 without changing the flags.
    const Case cases[] = {
        {0x58455451, true, 0},     {0x58545451, true, 0},     {0x43455451, true, 0x01},
        {0x50455453, true, 0x0A},  {0x55455455, true, 0x14},  {0x54455451, true, 0x20},
        {0x58545457, true, 0x18},  {0x5A545457, false, 0x18}, {0x58455450, false, 0},
        {0x20534444, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        EXPECT_EQ(ImgQtexIsSignature(c.signature), c.valid);
        if (c.valid) {
            EXPECT_EQ(ImgQtexFlagsFromSignature(c.signature), c.flags);
        }
    }
}

TEST(ImgQtexSignatureTest, FromFlagsPrefersTheFirstKind) {
    // Several flags can ask for different top bytes, but a signature holds one. 0x03 has both 0x01
    // and 0x02 and gets the 0x43 of 0x01; 0x22 gets the 0x50 of 0x02 and drops 0x20. The middle
    // bytes come out as 0x4554 in every row, so 0x58545457 turned into flags and back becomes
    // 0x58455457.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0x00, 0x58455451}, {0x18, 0x58455457}, {0x03, 0x43455451}, {0x22, 0x50455451},
        {0x24, 0x55455451}, {0x20, 0x54455451}, {0x28, 0x54455453},
    };
    for (const auto& [flags, signature] : cases) {
        EXPECT_EQ(ImgQtexSignatureFromFlags(flags), signature) << flags;
    }
}

TEST_F(ImgQtexReadTest, FlaggedSignaturesReachTheCaller) {
    const std::pair<uint32_t, uint32_t> cases[] = {{0x58545457, 0x18}, {0x50455453, 0x0A}, {0x54455451, 0x20}};
    for (const auto& [signature, flags] : cases) {
        CImgQtexTestFile file;
        // One pixel of four bytes is enough content, as only the header results matter here.
        file.Header(signature, IMG_QTEX_TEST_CODE_ARGB8888, 1, 1).Level(0, {1, 2, 3, 4});
        const ImgDecodeTestRun run = ImgQtexReadBothWays(file.Bytes());
        EXPECT_EQ(run.last, unsigned(IMG_DECODE_DONE));
        EXPECT_EQ(run.textureFlags, flags);
        EXPECT_EQ(run.type, unsigned(IMG_TYPE_2D));
        EXPECT_EQ(run.depth, 1u);
    }
}

TEST_F(ImgQtexReadTest, BadSignatureIsRefused) {
    CImgQtexTestFile file;
    // Only the 12 header bytes exist, so the refusal has to come before any level record is read.
    file.Header(0x5A545457, IMG_QTEX_TEST_CODE_DXT1, 4, 4);
    EXPECT_EQ(ImgQtexReadDirectError(file.Bytes()), "invalid QTEX file signature");
}

TEST_F(ImgQtexReadTest, HeaderAndLevelErrors) {
    struct Case {
        uint32_t code;
        uint32_t width;
        uint32_t levelBytes;
        const char* error;
    };
    // Level sizes count the size field and the flags, 8 bytes together, so 7 is the largest value
    // that is too small. 16385 is one more than 2^14. Each row is otherwise harmless up to the
    // field it tests, so the expected text names the first check that fails.
    const Case cases[] = {
        {0x55433137, 4, 8, "invalid image format"},
        {0x55433230, 4, 8, "GR_FORMAT_P_8 is deprecated"},
        {IMG_QTEX_TEST_CODE_ARGB8888, 4, 7, "byte count for QtexLevel is too small"},
        {IMG_QTEX_TEST_CODE_ARGB8888, 0, 8, "image has no pixels"},
        {IMG_QTEX_TEST_CODE_ARGB8888, 16385, 8, "image dimensions too large"},
    };
    for (const Case& c : cases) {
        CImgQtexTestFile file;
        // The level record is written field by field because Level() adds 8 to the payload size
        // and so cannot express 7.
        file.Header(0x58455451, c.code, c.width, 1).U32(c.levelBytes).U32(0).U32(0);
        const ImgDecodeTestRun run = ImgQtexReadBothWays(file.Bytes());
        EXPECT_EQ(run.last, unsigned(IMG_DECODE_FAILED)) << c.error;
        EXPECT_EQ(run.errorText, c.error);
    }
}

TEST_F(ImgQtexReadTest, HeaderWithoutLevelBuffersConsumesTwelveBytes) {
    CImgQtexTestFile file;
    file.Header(0x58455451, IMG_QTEX_TEST_CODE_DXT1, 8, 4).Level(0, ImgQtexTestSequence(16, 0));
    ImgDecoder decoder;
    ImgDecoderInit(&decoder);
    // Bytes() returns a reference to the file's own vector, so this pointer holds as long as
    // nothing more is appended to the file.
    decoder.in = file.Bytes().data();
    decoder.inAvail = uint32_t(file.Bytes().size());
    decoder.fileSize = decoder.inAvail;
    decoder.platform = TARGET_PLATFORM_WIN32;
    // The second call shows that waiting for buffers repeats cleanly: 4 + 4 + 2 + 2 header bytes
    // are consumed once and the level record stays unread.
    for (int step = 0; step < 2; ++step) {
        EXPECT_EQ(ImgDecode(&decoder), unsigned(IMG_DECODE_NEED_BUFFERS));
        EXPECT_EQ(decoder.inTotal, 12u);
    }
    EXPECT_EQ(decoder.format, unsigned(GR_FORMAT_DXT1));
    EXPECT_EQ(decoder.dims, (ImgDims{8, 4}));
    ImgDecoderDestroy(&decoder);
}

TEST_F(ImgQtexReadTest, RawDxt1LevelHoldsEndpointsThenIndices) {
    CImgQtexTestFile file;
    // Two blocks of 8 bytes. The file stores the endpoints of both, then the indices of both,
    // while memory wants 4 + 4 bytes per block, so block 1 starts with the endpoints from 0x14 and
    // goes on with the indices from 0x24.
    file.Header(0x58455451, IMG_QTEX_TEST_CODE_DXT1, 8, 4)
        .Level(0, ImgQtexReadTestConcat({ImgQtexTestSequence(8, 0x10), ImgQtexTestSequence(8, 0x20)}));
    const ImgDecodeTestRun run = ImgQtexReadBothWays(file.Bytes());
    EXPECT_EQ(run.steps, (std::vector<unsigned>{2, 3, 1}));
    // ASSERT stops the test here, since the next line indexes the vector.
    ASSERT_EQ(run.levelBytes.size(), 1u);
    EXPECT_EQ(run.levelBytes[0], ImgQtexReadTestConcat({ImgQtexTestSequence(4, 0x10), ImgQtexTestSequence(4, 0x20),
                                                        ImgQtexTestSequence(4, 0x14), ImgQtexTestSequence(4, 0x24)}));
}

TEST_F(ImgQtexReadTest, AlphaRunsFillFirstHalves) {
    // Value 200, then runs of one block: "1 11" (the value), "1 10" (alpha
    // zero), "1 0" (left to the raw sections).
    const ImgQtexTestBytes bits = {0x00, 0x00, 0xFA, 0xC8};
    CImgQtexTestFile file;
    // Three blocks. Only the third takes raw alpha, so that section has 8 bytes, while the
    // endpoint and index sections have 4 bytes for each of the three blocks.
    file.Header(0x58455451, IMG_QTEX_TEST_CODE_DXT5, 12, 4)
        .Level(0x004, ImgQtexReadTestConcat({bits, ImgQtexTestSequence(8, 0x30), ImgQtexTestSequence(12, 0x40),
                                             ImgQtexTestSequence(12, 0x50)}));
    const ImgDecodeTestRun run = ImgQtexReadBothWays(file.Bytes());
    ASSERT_EQ(run.last, unsigned(IMG_DECODE_DONE));
    // A solid alpha is stored as two equal endpoints with all indices zero, hence 0xC8, 0xC8 and
    // six zero bytes.
    const ImgQtexTestBytes expected = ImgQtexReadTestConcat({
        {0xC8, 0xC8, 0, 0, 0, 0, 0, 0}, ImgQtexTestSequence(4, 0x40), ImgQtexTestSequence(4, 0x50),
        {0, 0, 0, 0, 0, 0, 0, 0},       ImgQtexTestSequence(4, 0x44), ImgQtexTestSequence(4, 0x54),
        ImgQtexTestSequence(8, 0x30),   ImgQtexTestSequence(4, 0x48), ImgQtexTestSequence(4, 0x58),
    });
    EXPECT_EQ(run.levelBytes[0], expected);
}

TEST_F(ImgQtexReadTest, ColorRunsWriteTheSolidColourBlock) {
    // "DXT3" 8x4: colour 0x0000FF, then "1 1" and "1 0"; the first halves
    // and the second block's colour half are raw.
    CImgQtexTestBits bits;
    // The 24 + 2 + 2 bits are padded to one 32-bit word, so the raw sections start 4 bytes into
    // the payload.
    bits.Put(0x0000FF, 24).Put(3, 2).Put(2, 2);
    CImgQtexTestFile file;
    file.Header(0x58455451, IMG_QTEX_TEST_CODE_DXT3, 8, 4)
        .Level(0x008, ImgQtexReadTestConcat({bits.Bytes(), ImgQtexTestSequence(16, 0x60), ImgQtexTestSequence(4, 0x40),
                                             ImgQtexTestSequence(4, 0x50)}));
    const ImgDecodeTestRun run = ImgQtexReadBothWays(file.Bytes());
    ASSERT_EQ(run.last, unsigned(IMG_DECODE_DONE));
    uint32_t pixels[DXT_BLOCK_PIXELS];
    // Starts 8 bytes in, at the colour half of block 0, and compares decoded colours so that the
    // test does not depend on which endpoints and indices encode the solid colour. Its channels
    // are 0 or 255, which 5 and 6 bits hold exactly.
    ImgDxtDecodeBlock(pixels, run.levelBytes[0].data() + 8, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
    for (uint32_t pixel : pixels)
        EXPECT_EQ(pixel & 0xFFFFFF, 0x0000FFu);
    // Block 1 has the second 8 bytes of the raw first halves, from 0x68, and the only stored
    // endpoints and indices, since block 0 took its colour from the run.
    EXPECT_EQ(ImgQtexTestBytes(run.levelBytes[0].begin() + 16, run.levelBytes[0].end()),
              ImgQtexReadTestConcat(
                  {ImgQtexTestSequence(8, 0x68), ImgQtexTestSequence(4, 0x40), ImgQtexTestSequence(4, 0x50)}));
    EXPECT_EQ(ImgQtexTestBytes(run.levelBytes[0].begin(), run.levelBytes[0].begin() + 8), ImgQtexTestSequence(8, 0x60));
}

TEST_F(ImgQtexReadTest, RleLevelsFillBothHalves) {
    // Level 0, 64 blocks: 0x0B fills every first half with common block 0,
    // 0x5B every second half with common block 1.
    ImgQtexTestBytes level0 = ImgQtexReadTestConcat({ImgQtexTestSequence(32, 0xA0), ImgQtexTestSequence(32, 0xC0)});
    // Both codes have the long bit and value 3, so the run is 1 << (3 + 3) = 64 blocks. The stream
    // is 66 bytes and is padded to 68; the two spare bytes must not be taken for the start of
    // level 1.
    ImgQtexTestAppend(&level0, {0x0B, 0x5B});
    // Level 1, 16 blocks: 0x85 gives six literal first halves, 0x07 eight of
    // common block 0, 0x21 two of common block 2; 0x79 fills the second
    // halves with common block 3.
    ImgQtexTestBytes level1 = ImgQtexReadTestConcat({ImgQtexTestSequence(32, 0x00), ImgQtexTestSequence(32, 0x20)});
    level1.push_back(0x85);
    // Six literal half blocks of 8 bytes follow their code directly.
    ImgQtexTestAppend(&level1, ImgQtexTestSequence(48, 0x60));
    ImgQtexTestAppend(&level1, {0x07, 0x21, 0x79});
    CImgQtexTestFile file;
    file.Header(0x58455451, IMG_QTEX_TEST_CODE_DXT5, 32, 32)
        .Level(0x200, ImgQtexTestRleWords(level0))
        .Level(0x200, ImgQtexTestRleWords(level1));
    const ImgDecodeTestRun run = ImgQtexReadBothWays(file.Bytes());
    // One 3 for each level, where the single-level file gives {2, 3, 1}.
    EXPECT_EQ(run.steps, (std::vector<unsigned>{2, 3, 3, 1}));
    ASSERT_EQ(run.levelBytes.size(), 2u);
    ImgQtexTestBytes expected0;
    for (int block = 0; block < 64; ++block)
        ImgQtexTestAppend(&expected0,
                          ImgQtexReadTestConcat({ImgQtexTestSequence(8, 0xA0), ImgQtexTestSequence(8, 0xC8)}));
    EXPECT_EQ(run.levelBytes[0], expected0);
    ImgQtexTestBytes expected1;
    for (int block = 0; block < 16; ++block) {
        // The first halves come in run order: blocks 0 to 5 literal, 6 to 13 from common block 0,
        // and 14 and 15 from common block 2, which starts at 2 * 8 = 0x10.
        const uint8_t first = block < 6 ? uint8_t(0x60 + 8 * block) : block < 14 ? 0x00 : 0x10;
        ImgQtexTestAppend(&expected1,
                          ImgQtexReadTestConcat({ImgQtexTestSequence(8, first), ImgQtexTestSequence(8, 0x38)}));
    }
    EXPECT_EQ(run.levelBytes[1], expected1);
}

TEST_F(ImgQtexReadTest, RleRunsPastTheLevelFail) {
    struct Case {
        uint32_t code;
        uint32_t width;
        bool twoHalves;
        ImgQtexTestBytes codes;
        const char* error;
        const char* assertion;
    };
    // The first three rows have two blocks. 0x02 asks for three; 0x00 and 0x80 fill both first
    // halves before 0x8F asks for 1 << 10. In the last row blocks are 8 bytes, so 0x40 addresses a
    // second half that counts as full from the start.
    const Case cases[] = {
        {IMG_QTEX_TEST_CODE_DXT5, 8, true, {0x02}, "RLE run past the end of the level",
         "(detail->rleBlockCount[detail->rleBlockIndex] + detail->rleLength) <= detail->blockCount"},
        {IMG_QTEX_TEST_CODE_DXT5, 8, true, {0x00, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0x8F},
         "RLE run past the end of the level", "detail->rleLength <= detail->blockCount"},
        {IMG_QTEX_TEST_CODE_DXT5, 8, true, {0xFF}, "invalid RLE code", "rleCode < 0xff"},
        {IMG_QTEX_TEST_CODE_DXT1, 4, false, {0x40}, "RLE run past the end of the level",
         "(detail->rleBlockCount[detail->rleBlockIndex] + detail->rleLength) <= detail->blockCount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Zeros stand in for the common tables, 32 bytes per half, so that the codes under test
        // are the first ones read.
        ImgQtexTestBytes stream = ImgQtexTestSequence(c.twoHalves ? 64 : 32, 0);
        ImgQtexTestAppend(&stream, c.codes);
        CImgQtexTestFile file;
        file.Header(0x58455451, c.code, c.width, 4).Level(0x200, ImgQtexTestRleWords(stream));
        // Must exist before decoding starts, so that it sees the assertion and the reader still
        // goes on to its error text.
        CAssertCatcher asserts;
        const ImgDecodeTestRun run = ImgDecodeTestFeed(file.Bytes(), file.Bytes().size());
        EXPECT_EQ(run.last, unsigned(IMG_DECODE_FAILED));
        EXPECT_EQ(run.errorText, c.error);
        // Matched against the asserted expression as text, so rewording an ASSERT in
        // ImgQtexRleStartRun means changing the table too.
        EXPECT_TRUE(asserts.Saw(c.assertion));
    }
}

// A "DXT3" block of pseudo-random bytes.
ImgQtexTestBytes ImgQtexReadTestBlock(uint32_t seed) {
    ImgQtexTestBytes block(16);
    // The bytes depend on the seed alone, so expected blocks can be computed again instead of
    // kept. Unsigned arithmetic wraps by definition, and the result takes bits 16 to 23 because
    // the low bits of such a generator repeat quickly.
    uint32_t state = seed * 2654435761u + 12345;
    for (uint8_t& byte : block) {
        state = state * 1103515245u + 12345;
        byte = uint8_t(state >> 16);
    }
    return block;
}

bool ImgQtexReadTestIsBorder(uint32_t column) {
    // Tiles are 32 blocks wide with a border of two on each side: columns 0, 1, 30 and 31, then
    // 32, 33, 62 and 63. Rows follow the same rule.
    const uint32_t inTile = column % 32;
    return inTile < 2 || inTile > 29;
}

TEST_F(ImgQtexReadTest, TerrainBordersMirrorTheirNeighbours) {
    ImgQtexTestBytes alphas, endpoints, indices;
    unsigned stored = 0;
    for (uint32_t block = 0; block < 4096; ++block) {
        // Border blocks are left out of the file; the reader has to make them from the interior.
        if (ImgQtexReadTestIsBorder(block % 64) || ImgQtexReadTestIsBorder(block / 64))
            continue;
        const ImgQtexTestBytes bytes = ImgQtexReadTestBlock(block);
        alphas.insert(alphas.end(), bytes.begin(), bytes.begin() + 8);
        endpoints.insert(endpoints.end(), bytes.begin() + 8, bytes.begin() + 12);
        indices.insert(indices.end(), bytes.begin() + 12, bytes.end());
        ++stored;
    }
    // Each axis keeps 28 of 32 blocks per tile, 56 of 64 in all, and 56 * 56 = 3136.
    EXPECT_EQ(stored, 3136u);
    CImgQtexTestFile file;
    file.Header(0x58545451, IMG_QTEX_TEST_CODE_DXT3, 256, 256)
        .Level(0x010, ImgQtexReadTestConcat({alphas, endpoints, indices}));
    const ImgDecodeTestRun run = ImgQtexReadBothWays(file.Bytes());
    ASSERT_EQ(run.last, unsigned(IMG_DECODE_DONE));
    const uint8_t* level = run.levelBytes[0].data();
    for (uint32_t block = 0; block < 4096; ++block) {
        const uint32_t x = block % 64, y = block / 64;
        const bool borderX = ImgQtexReadTestIsBorder(x), borderY = ImgQtexReadTestIsBorder(y);
        if (!borderX && !borderY) {
            ASSERT_EQ(ImgQtexTestBytes(level + 16 * block, level + 16 * block + 16), ImgQtexReadTestBlock(block));
            continue;
        }
        // Column 0 mirrors column 3, 1 mirrors 2, 30 mirrors 29, 31 mirrors 28.
        const uint32_t xSource = borderX ? (x % 32 < 2 ? x + 3 - 2 * (x % 32) : x - 3 + 2 * (31 - x % 32)) : x;
        // The source stays in the same tile: row 33 gives 33 + 3 - 2 = 34, and row 62 gives 62 - 3
        // + 2 = 61.
        const uint32_t ySource = borderY ? (y % 32 < 2 ? y + 3 - 2 * (y % 32) : y - 3 + 2 * (31 - y % 32)) : y;
        uint32_t border[DXT_BLOCK_PIXELS], source[DXT_BLOCK_PIXELS];
        ImgDxtDecodeBlock(border, level + 16 * block, DXT_ALPHA_EXPLICIT, DXT_COLOR_PLAIN);
        ImgDxtDecodeBlock(source, level + 16 * (ySource * 64 + xSource), DXT_ALPHA_EXPLICIT, DXT_COLOR_PLAIN);
        for (unsigned pixel = 0; pixel < DXT_BLOCK_PIXELS; ++pixel) {
            const unsigned column = pixel % 4, row = pixel / 4;
            // Only the axis on which the block is border is flipped. In block (0, 5), pixel 1 must
            // equal pixel 2 of block (3, 5), with the row unchanged.
            const unsigned mirrored = (borderY ? 3 - row : row) * 4 + (borderX ? 3 - column : column);
            ASSERT_EQ(border[pixel], source[mirrored]) << "block " << x << "," << y << " pixel " << pixel;
        }
    }
    // Block (0, 0) is block (3, 3) turned both ways: alpha rows and index
    // bytes reversed in order and within.
    const ImgQtexTestBytes corner(level, level + 16);
    const ImgQtexTestBytes from = ImgQtexReadTestBlock(3 * 64 + 3);
    // Pixel 0 of the corner is pixel 15 of its source: the low alpha nibble of byte 0 against the
    // high nibble of byte 7, and likewise for the 2-bit indices. The endpoints stay as they are,
    // since mirroring moves pixels but not colours.
    EXPECT_EQ(corner[0] & 0xF, from[7] >> 4);
    EXPECT_EQ(corner[12] & 3, from[15] >> 6);
    EXPECT_EQ(ImgQtexTestBytes(corner.begin() + 8, corner.begin() + 12),
              ImgQtexTestBytes(from.begin() + 8, from.begin() + 12));
}

TEST_F(ImgQtexReadTest, BigEndianHeaderKeepsThePayload) {
    CImgQtexTestFile file(true);
    // The helper writes header and level fields high byte first but appends the payload untouched,
    // and the decoded 16-bit pixels must keep that byte order.
    file.Header(0x58455451, IMG_QTEX_TEST_CODE_RGB565, 2, 1).Level(0, {0x12, 0x34, 0x56, 0x78});
    for (unsigned platform : {4u, 5u}) {
        const ImgDecodeTestRun run = ImgQtexReadBothWays(file.Bytes(), platform);
        ASSERT_EQ(run.last, unsigned(IMG_DECODE_DONE));
        EXPECT_EQ(run.format, unsigned(GR_FORMAT_RGB_565));
        EXPECT_EQ(run.dims, (ImgDims{2, 1}));
        EXPECT_EQ(run.levelBytes[0], (ImgQtexTestBytes{0x12, 0x34, 0x56, 0x78}));
    }
}

TEST_F(ImgQtexReadTest, LevelRecordLargerThanItsContentIsAccepted) {
    CImgQtexTestFile file;
    // The size field says 8 + 4 + 100 = 112 although the file ends after the four pixel bytes, so
    // the reader must finish without waiting for the rest.
    file.Header(0x58455451, IMG_QTEX_TEST_CODE_ARGB8888, 1, 1).Level(0, {1, 2, 3, 4}, 100);
    const ImgDecodeTestRun run = ImgQtexReadBothWays(file.Bytes());
    EXPECT_EQ(run.last, unsigned(IMG_DECODE_DONE));
    EXPECT_EQ(run.levelBytes[0], (ImgQtexTestBytes{1, 2, 3, 4}));
}

}  // namespace
