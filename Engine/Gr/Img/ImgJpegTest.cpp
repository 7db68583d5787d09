/*
 * Builds small JPEG files and compares what the decoder makes of them with a second source of
 * truth. Two kinds of input are used: files that cjpeg encodes from a generated picture, checked
 * against djpeg's samples, and a hand-made 8 x 8 file whose bytes a test changes before it is
 * assembled. A decode run records its steps, error text, format and pixels, and one helper sorts
 * these into three ends: decoded, failed after buffers were asked for, or not taken at all. The
 * last tests call the resampler, the inverse transform and the colour conversion directly and
 * check their output against plain scalar code or the single-block version. Random data comes from
 * seeds fixed in each test, so a failure repeats with the same values.
 */
#include "Engine/Gr/Img/ImgJpeg.h"

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgDecodeTestDriver.h"
#include "Engine/Gr/Img/ImgJpegInt.h"
#include "Engine/Gr/Img/ImgMem.h"

#include "Core/Platform/Common/Perf.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"
#include "Tests/TestRequire.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using JpegTestBytes = std::vector<uint8_t>;

// The error text expected when a file is turned down at its header, as opposed to
// IMG_JPEG_ERROR_TEXT, which is expected once the file was taken and its scan goes wrong.
constexpr const char* JPEG_TEST_UNKNOWN = "Unknown image file format";

// JPEG stores 16-bit numbers with the high byte first, so 67 is written as 0x00 0x43. Bits above
// the low 16 are dropped by the casts.
void JpegTestPut16(JpegTestBytes* bytes, uint32_t value) {
    bytes->push_back(uint8_t(value >> 8));
    bytes->push_back(uint8_t(value));
}

// A marker segment: 0xFF, the marker, the length and the body.
void JpegTestPutSegment(JpegTestBytes* bytes, uint8_t marker, const JpegTestBytes& body) {
    bytes->push_back(0xFF);
    bytes->push_back(marker);
    // The stored length counts its own two bytes but not the marker, so a 65-byte table gives 67
    // and an empty body gives 2. As it is derived from the body, a case that lengthens or shortens
    // a body still yields a well-framed segment, and the decoder has to notice the mismatch inside
    // it.
    JpegTestPut16(bytes, uint32_t(body.size() + 2));
    bytes->insert(bytes->end(), body.begin(), body.end());
}

// The left side is taken by value, so the sum grows a copy and neither operand changes. Tests rely
// on this when they append bytes to a file they use again later.
JpegTestBytes operator+(JpegTestBytes a, const JpegTestBytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A hand-made 8 x 8 file, segment by segment. By default three components
// sampled 1 x 1, every quantiser 1, Huffman tables of one 1-bit code (DC
// category 0, end of block), so every sample is 128.
struct JpegTestTiny {
    // Raw bytes placed straight after SOI. Cases use it for whole segments and also for
    // deliberately broken ones, so nothing here adds a marker or a length.
    JpegTestBytes before;  // segments before the tables
    JpegTestBytes dqt = JpegTestTiny::Quant();
    // DC table 0, then AC table 0, each 18 bytes long, so dht[0] and dht[18] are the class and id
    // bytes. In both the single code is the bit 0. As a DC code it means category 0, a difference
    // of 0; as an AC code it means end of block. All 64 coefficients are therefore 0, and the
    // level shift of 128 alone gives the sample.
    JpegTestBytes dht = JpegTestTiny::Huffman(0x00, 0x00) + JpegTestTiny::Huffman(0x10, 0x00);
    // The frame marker's second byte. 0xC0 is baseline; cases replace it to announce another kind
    // of frame while the frame body stays the same.
    uint8_t sof = 0xC0;
    // Cases address this by index: [0] is the sample precision, [1] and [2] the height, [3] and
    // [4] the width, [5] the component count. Three bytes per component follow from [6]: id,
    // sampling (horizontal in the high nibble, vertical in the low one) and quantiser table.
    JpegTestBytes frame = {8, 0, 8, 0, 8, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0};
    // By index: [0] is the component count, then each component has its id and a byte with the DC
    // table in the high nibble and the AC table in the low one. The last three, [7] to [9], are
    // spectral start, spectral end and successive approximation.
    JpegTestBytes scan = {3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0};
    // Per block a DC code 0 and an end-of-block code 0; padding 1 bits.
    JpegTestBytes data = {0x03};
    // Cleared to end the file right after the scan data, without the 0xFF 0xD9 that closes it.
    bool eoi = true;

    static JpegTestBytes Quant() {
        // One byte for precision (high nibble) and table id (low nibble), then 64 quantisers. The
        // zero in byte 0 selects 8-bit values and table 0.
        JpegTestBytes table(65, 1);
        table[0] = 0x00;
        return table;
    }
    // One table of one 1-bit code for symbol.
    static JpegTestBytes Huffman(uint8_t classAndId, uint8_t symbol) {
        // A class and id byte, then 16 counts, one for each code length from 1 to 16 bits, then
        // the symbols. Setting table[1] to 1 asks for one code of length 1, which is the bit 0;
        // the bit 1 stays without a symbol.
        JpegTestBytes table(17, 0);
        table[0] = classAndId;
        table[1] = 1;
        table.push_back(symbol);
        return table;
    }
    // Frame, scan and data have to change together: the component count in both headers must agree
    // with the blocks coded. One block needs two 0 bits, and six 1 bits of padding make 0x3F,
    // where three blocks need six 0 bits and give 0x03.
    void MakeGrey() {
        frame = {8, 0, 8, 0, 8, 1, 1, 0x11, 0};
        scan = {1, 1, 0x00, 0, 63, 0};
        data = {0x3F};
    }

    // Assembles the file from the fields as they stand now, so changes must be made before the
    // call. The tables come ahead of the frame and scan that refer to them, and the entropy-coded
    // data follows the scan header without a length of its own.
    JpegTestBytes Bytes() const {
        JpegTestBytes bytes = {0xFF, 0xD8};
        bytes.insert(bytes.end(), before.begin(), before.end());
        JpegTestPutSegment(&bytes, 0xDB, dqt);
        JpegTestPutSegment(&bytes, 0xC4, dht);
        JpegTestPutSegment(&bytes, sof, frame);
        JpegTestPutSegment(&bytes, 0xDA, scan);
        bytes.insert(bytes.end(), data.begin(), data.end());
        if (eoi) {
            bytes.push_back(0xFF);
            bytes.push_back(0xD9);
        }
        return bytes;
    }
};

// How a file ends through the decoder.
enum JpegTestEnd { JPEG_TEST_DECODES, JPEG_TEST_FAILS, JPEG_TEST_NOT_TAKEN };

// Checks the whole list of steps and not just the last one. A file that is taken first asks for
// buffers and then fails; one that is not taken fails at once, with the text for unknown formats.
// For a file that decodes, the pixels are left for the caller to compare.
void JpegTestExpectEnd(const ImgDecodeTestRun& run, JpegTestEnd end, const std::string& name) {
    switch (end) {
        case JPEG_TEST_DECODES:
            EXPECT_EQ(run.last, IMG_DECODE_DONE) << name << ": " << run.errorText;
            break;
        case JPEG_TEST_FAILS:
            EXPECT_EQ(run.steps, (std::vector<unsigned>{IMG_DECODE_NEED_BUFFERS, IMG_DECODE_FAILED})) << name;
            EXPECT_EQ(run.errorText, IMG_JPEG_ERROR_TEXT) << name;
            break;
        case JPEG_TEST_NOT_TAKEN:
            EXPECT_EQ(run.steps, std::vector<unsigned>{IMG_DECODE_FAILED}) << name;
            EXPECT_EQ(run.errorText, JPEG_TEST_UNKNOWN) << name;
            break;
    }
}

ImgDecodeTestRun JpegTestDecode(const JpegTestBytes& file) {
    return ImgDecodeTestFeed(file, file.size());
}

// A picture of width x height (RGB or grey bytes): gradients, a diagonal
// edge, fine stripes, and a contrasting colour on the last two columns and
// rows, where the resamplers treat their ends.
JpegTestBytes JpegTestPicture(uint32_t width, uint32_t height, unsigned channels) {
    JpegTestBytes pixels;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Each channel stays within a byte through the changes below: red runs from 40 to 219,
            // green from 51 to 200 (55 to 204 inverted), blue from 96 to 159 (71 to 134 inverted).
            // The casts to uint8_t at the end therefore cut nothing off.
            int rgb[3] = {int(40 + 180 * x / width), int(200 - 150 * y / height), int((x * 7 + y * 3) % 64 + 96)};
            if (x > y + 5)
                rgb[2] = 230 - rgb[2];
            if ((x / 2 + y / 3) % 5 == 0)
                rgb[1] = 255 - rgb[1];
            // The 2 is added on the left because the sizes are unsigned: width - 2 would wrap for
            // a picture one pixel wide. With a width or height of 1 or 2 this colour covers the
            // whole picture.
            if (x + 2 >= width || y + 2 >= height) {
                rgb[0] = 20;
                rgb[1] = 60;
                rgb[2] = 240;
            }
            // The weights 3, 5 and 2 add up to 10, so grey stays in the range of the three
            // channels. The result is the P5 layout of one byte per pixel, against three in P6.
            if (channels == 1)
                pixels.push_back(uint8_t((rgb[0] * 3 + rgb[1] * 5 + rgb[2] * 2) / 10));
            else
                pixels.insert(pixels.end(), {uint8_t(rgb[0]), uint8_t(rgb[1]), uint8_t(rgb[2])});
        }
    }
    return pixels;
}

// cjpeg's files of our pictures and djpeg's samples of them, in a folder
// of their own.
class ImgJpegToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        TEST_REQUIRE(TestHasProgram("cjpeg") && TestHasProgram("djpeg"),
                     "cjpeg and djpeg (libjpeg-turbo-progs) are missing");
        // A fatal failure in SetUp keeps the test body from running, so Encode and Reference can
        // count on a usable folder.
        ASSERT_TRUE(m_folder.Valid());
    }

    // cjpeg's file of the picture, made with options.
    JpegTestBytes Encode(uint32_t width, uint32_t height, unsigned channels, const std::string& options) {
        const std::string picture = m_folder.Path("picture.pnm");
        // A binary PNM header: P5 for grey or P6 for RGB, then width, height and the maximum 255.
        // The samples must start right after the last newline.
        const std::string header = std::string(channels == 1 ? "P5\n" : "P6\n") + std::to_string(width) + " " +
                                   std::to_string(height) + "\n255\n";
        TestWriteFile(picture, JpegTestBytes(header.begin(), header.end()) + JpegTestPicture(width, height, channels));
        const std::string out = m_folder.Path("picture.jpg");
        const std::string command = "cjpeg -quality 92 " + options + " -outfile " + out + " " + picture;
        // A non-zero exit status is reported but does not stop the test, so the caller still gets
        // whatever the output file holds. Each call writes the same file names, and the bytes are
        // read back before the next call can replace them.
        EXPECT_EQ(system(command.c_str()), 0) << command;
        return TestReadFile(out);
    }

    // djpeg's samples of a file (RGB or grey bytes).
    JpegTestBytes Reference(const JpegTestBytes& jpeg) {
        // Uses other names than Encode, so that the two do not overwrite each other's files in the
        // shared folder.
        const std::string in = m_folder.Path("reference.jpg");
        TestWriteFile(in, jpeg);
        const std::string out = m_folder.Path("reference.pnm");
        const std::string command = "djpeg -dct int -pnm -outfile " + out + " " + in;
        EXPECT_EQ(system(command.c_str()), 0) << command;
        const JpegTestBytes pnm = TestReadFile(out);
        // The header: magic, width, height, maximum, each ended by one
        // white-space character.
        size_t offset = 0;
        // Counts four white-space characters and stops just behind the fourth. For "P6\n37
        // 23\n255\n" that is offset 13, the first sample. The limit has to hold at four because
        // later bytes are samples, which may have the value of a space or newline. If the file
        // ends early, offset equals its size and the result is empty.
        for (unsigned fields = 0; fields < 4 && offset < pnm.size(); ++offset) {
            if (pnm[offset] == '\n' || pnm[offset] == ' ')
                ++fields;
        }
        return JpegTestBytes(pnm.begin() + std::ptrdiff_t(offset), pnm.end());
    }

    CTestFolder m_folder{"ImgJpegTest"};
};

// Our "XRGB 8888" or "L 8" samples against djpeg's RGB or grey ones: each
// channel within tolerance, alpha 255.
::testing::AssertionResult JpegTestNear(const JpegTestBytes& ours, unsigned format, const JpegTestBytes& reference,
                                        int tolerance) {
    const unsigned channels = format == GR_FORMAT_XRGB_8888 ? 3 : 1;
    const unsigned step = format == GR_FORMAT_XRGB_8888 ? 4 : 1;
    // Compares pixel counts, since the two sides use 4 and 3 bytes for a colour pixel. This must
    // come before the loop, which is bounded by the reference and indexes ours with the same pixel
    // number.
    if (ours.size() / step != reference.size() / channels)
        return ::testing::AssertionFailure() << ours.size() << " bytes against " << reference.size();
    int worst = 0;
    for (size_t pixel = 0; pixel < reference.size() / channels; ++pixel) {
        for (unsigned c = 0; c < channels; ++c) {
            // "XRGB 8888" bytes are blue, green, red.
            const uint8_t mine = ours[pixel * step + (channels == 3 ? 2 - c : 0)];
            const int diff = abs(int(mine) - int(reference[pixel * channels + c]));
            worst = diff > worst ? diff : worst;
        }
        // Alpha has no counterpart in the reference, so it is held to exactly 255 whatever the
        // tolerance.
        if (step == 4 && ours[pixel * 4 + 3] != 255)
            return ::testing::AssertionFailure() << "alpha " << int(ours[pixel * 4 + 3]) << " at pixel " << pixel;
    }
    // The largest difference is kept to the end, so the message tells how far off the picture is
    // and not just where it first went wrong.
    if (worst > tolerance)
        return ::testing::AssertionFailure() << "a sample differs by " << worst;
    return ::testing::AssertionSuccess();
}

// djpeg's integer transform gives our samples; its resamplers round a
// little differently from ours.
constexpr int JPEG_TEST_RESAMPLED_TOLERANCE = 2;

// Positions of the restart markers in a file.
std::vector<size_t> JpegTestRestartMarkers(const JpegTestBytes& file) {
    std::vector<size_t> positions;
    // In scan data a 0xFF byte is followed by a stuffed 0x00, so a pair 0xFF 0xD0 to 0xFF 0xD7
    // there is a marker and not coded data. The bound is written i + 1 < size, which also holds up
    // for an empty file, where size - 1 would wrap.
    for (size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] >= 0xD0 && file[i + 1] <= 0xD7)
            positions.push_back(i);
    }
    return positions;
}

// What the hand-made file decodes to: every pixel 128, 128, 128, 255, or
// 128 in grey.
JpegTestBytes JpegTestMidGrey(bool grey) {
    const JpegTestBytes pixel = grey ? JpegTestBytes{128} : JpegTestBytes{128, 128, 128, 255};
    JpegTestBytes image;
    for (unsigned i = 0; i < 64; ++i)
        image = image + pixel;
    return image;
}

// A DC table of 256 symbols, 254 of 8 bits and 2 of 9, whose last symbol
// (index 255, code 111111101) is category 0; blocks of that code and an
// end of block.
void JpegTestUseLastSymbol(JpegTestTiny* tiny) {
    JpegTestBytes table(17, 0);
    // Codes are handed out in order: the 254 codes of 8 bits are 0 to 253, so the 9-bit ones start
    // at 254 * 2 = 508, and the second is 509, or 111111101.
    table[8] = 254;
    table[9] = 2;
    // Every other symbol is category 5, which would read five more bits and give a non-zero DC
    // difference. A decoder that looks up the wrong index therefore cannot end up with mid grey by
    // chance.
    table.resize(17 + 256, 5);
    table.back() = 0;
    tiny->dht = table + JpegTestTiny::Huffman(0x10, 0x00);
    // Three times 111111101 and 0 is 30 bits; with two 1 bits of padding they pack into 0xFE,
    // 0xBF, 0xAF, 0xEB. None of the bytes is 0xFF, so no stuffing is needed.
    tiny->data = {0xFE, 0xBF, 0xAF, 0xEB};
}

}  // namespace

// Every sampling, grey, restart intervals and odd sizes decode as djpeg
// decodes them.
TEST_F(ImgJpegToolTest, DecodesLikeDjpeg) {
    // The sizes mix whole blocks (40 x 24) with partial ones (37 x 23) and pictures smaller than a
    // block. In cjpeg's options "-restart 1" means one row of MCUs and "-restart 1B" a single MCU.
    // Tolerance 0 is kept where nothing is interpolated: 1x1, grey, and 4x2, whose chroma samples
    // are simply repeated.
    const struct {
        const char* options;
        unsigned channels;
        uint32_t width;
        uint32_t height;
        int tolerance;
    } cases[] = {
        {"-sample 1x1", 3, 40, 24, 0},
        {"-sample 1x1", 3, 37, 23, 0},
        {"-sample 2x1", 3, 38, 23, JPEG_TEST_RESAMPLED_TOLERANCE},
        {"-sample 2x1", 3, 37, 9, JPEG_TEST_RESAMPLED_TOLERANCE},
        {"-sample 2x2", 3, 37, 23, JPEG_TEST_RESAMPLED_TOLERANCE},
        {"-sample 2x2", 3, 64, 48, JPEG_TEST_RESAMPLED_TOLERANCE},
        {"-sample 2x2", 3, 1, 1, JPEG_TEST_RESAMPLED_TOLERANCE},
        {"-sample 2x2", 3, 17, 2, JPEG_TEST_RESAMPLED_TOLERANCE},
        {"-sample 1x2", 3, 21, 30, JPEG_TEST_RESAMPLED_TOLERANCE},
        {"-sample 4x2", 3, 45, 19, 0},
        {"-sample 2x2 -optimize", 3, 50, 35, JPEG_TEST_RESAMPLED_TOLERANCE},
        {"-sample 2x2 -restart 1", 3, 40, 50, JPEG_TEST_RESAMPLED_TOLERANCE},
        {"-sample 2x1 -restart 1B", 3, 33, 17, JPEG_TEST_RESAMPLED_TOLERANCE},
        {"-sample 1x1 -restart 1B", 3, 19, 11, 0},
        {"-grayscale", 1, 37, 23, 0},
        {"-grayscale", 1, 1, 1, 0},
        {"-grayscale -restart 1B", 1, 30, 20, 0},
    };
    for (const auto& c : cases) {
        const std::string name =
            std::string(c.options) + " " + std::to_string(c.width) + "x" + std::to_string(c.height);
        const JpegTestBytes file = Encode(c.width, c.height, c.channels, c.options);
        const ImgDecodeTestRun run = JpegTestDecode(file);
        // Fatal, as are the check on levelBytes.size() below: the comparison at the end indexes
        // levelBytes[0], which a failed run need not have.
        ASSERT_EQ(run.last, IMG_DECODE_DONE) << name << ": " << run.errorText;
        EXPECT_EQ(run.format, c.channels == 3 ? GR_FORMAT_XRGB_8888 : GR_FORMAT_L_8) << name;
        EXPECT_EQ(run.dims, (ImgDims{c.width, c.height})) << name;
        EXPECT_EQ(run.levels, 1u) << name;
        ASSERT_EQ(run.levelBytes.size(), 1u) << name;
        EXPECT_TRUE(JpegTestNear(run.levelBytes[0], run.format, Reference(file), c.tolerance)) << name;
    }
}

// Progressive files are left to the other readers, which take none.
TEST_F(ImgJpegToolTest, ProgressiveIsNotTaken) {
    const JpegTestBytes file = Encode(16, 16, 3, "-progressive");
    unsigned format = 0;
    ImgDims dims{};
    unsigned levels = 0;
    // The header reader is asked directly first, then the same file goes through the whole
    // decoder, to show that no other reader picks it up either.
    EXPECT_FALSE(ImgJpegReadHeader(file.data(), uint32_t(file.size()), &format, &dims, &levels));
    JpegTestExpectEnd(JpegTestDecode(file), JPEG_TEST_NOT_TAKEN, "progressive");
}

// EOI where a restart marker would be ends the scan, and the file decodes
// with the intervals before it; cut there without EOI, the file fails.
TEST_F(ImgJpegToolTest, EoiAtTheEndOfARestartInterval) {
    const uint32_t width = 24;
    const JpegTestBytes file = Encode(width, 40, 1, "-grayscale -restart 1");
    const std::vector<size_t> markers = JpegTestRestartMarkers(file);
    // A height of 40 is five rows of 8 x 8 blocks, and with a restart after each row there are
    // four markers between them. markers[1] thus ends the second row.
    ASSERT_EQ(markers.size(), 4u);
    const JpegTestBytes cut(file.begin(), file.begin() + std::ptrdiff_t(markers[1]));
    const ImgDecodeTestRun run = JpegTestDecode(cut + JpegTestBytes{0xFF, 0xD9});
    ASSERT_EQ(run.last, IMG_DECODE_DONE) << run.errorText;
    // Two intervals of one row of blocks each.
    const size_t decodedBytes = size_t(width) * 16;
    // The reference comes from the uncut file. Only the first 24 * 16 = 384 samples are compared,
    // which are the two rows of blocks left in the cut one.
    const JpegTestBytes reference = Reference(file);
    EXPECT_TRUE(JpegTestNear(JpegTestBytes(run.levelBytes[0].begin(), run.levelBytes[0].begin() + decodedBytes),
                             GR_FORMAT_L_8, JpegTestBytes(reference.begin(), reference.begin() + decodedBytes),
                             0));
    JpegTestExpectEnd(JpegTestDecode(cut), JPEG_TEST_FAILS, "cut at a restart marker");
}

// Files cut short or spoilt end with the error text and the log line.
TEST_F(ImgJpegToolTest, TruncatedAndCorruptFilesFail) {
    // With 2x2 sampling an MCU covers 16 x 16 pixels, so 32 x 32 has two rows of MCUs and a
    // restart marker between them.
    const JpegTestBytes file = Encode(32, 32, 3, "-sample 2x2 -restart 1");
    const std::vector<size_t> markers = JpegTestRestartMarkers(file);
    ASSERT_FALSE(markers.empty());
    JpegTestBytes noRestart = file;
    // Removes the two marker bytes and nothing else, so the second interval's data follows the
    // first directly where a marker is due.
    noRestart.erase(noRestart.begin() + std::ptrdiff_t(markers[0]), noRestart.begin() + std::ptrdiff_t(markers[0]) + 2);
    const struct {
        const char* name;
        JpegTestBytes file;
        JpegTestEnd end;
    } cases[] = {
        {"cut in the header", JpegTestBytes(file.begin(), file.begin() + 100), JPEG_TEST_NOT_TAKEN},
        {"cut in the scan", JpegTestBytes(file.begin(), file.end() - std::ptrdiff_t(file.size() - markers[0]) / 2),
         JPEG_TEST_FAILS},
        {"no EOI", JpegTestBytes(file.begin(), file.end() - 2), JPEG_TEST_FAILS},
        {"half an EOI", JpegTestBytes(file.begin(), file.end() - 1), JPEG_TEST_FAILS},
        {"a restart marker left out", noRestart, JPEG_TEST_FAILS},
    };
    for (const auto& c : cases) {
        // A catcher for each case, so that a line logged by one file is not counted for the next.
        // The error line is expected exactly when the file was taken and then failed; a file
        // turned down at its header must not log it.
        CLogCatcher log;
        JpegTestExpectEnd(JpegTestDecode(c.file), c.end, c.name);
        EXPECT_EQ(log.Saw(LOG_SEVERITY_ERROR, u"Error decoding JPEG data!"), c.end == JPEG_TEST_FAILS) << c.name;
    }
}

// Y = Cb = Cr = 128 is mid grey, alpha 255; a grey file keeps its samples.
TEST(ImgJpeg, MidGreyPixels) {
    for (bool grey : {false, true}) {
        JpegTestTiny tiny;
        if (grey)
            tiny.MakeGrey();
        const ImgDecodeTestRun run = JpegTestDecode(tiny.Bytes());
        ASSERT_EQ(run.last, IMG_DECODE_DONE) << run.errorText;
        ASSERT_EQ(run.levelBytes.size(), 1u);
        EXPECT_EQ(run.levelBytes[0], JpegTestMidGrey(grey)) << grey;
    }
}

// Each rule of the markers, tables, frame and scan headers, on a file that
// otherwise decodes.
TEST(ImgJpeg, HeaderAndScanRules) {
    using Change = std::function<void(JpegTestTiny*)>;
    // The expected end shows when a rule is applied. Faults in the tables and the frame are found
    // while the header is read, so the file is not taken. Faults in the scan header or the data
    // come to light after the buffers were asked for, so the decode fails. Each change breaks one
    // rule and leaves the rest consistent: "two components" also cuts the frame to 6 + 2 * 3 = 12
    // bytes, and "two 1-bit codes" adds the second symbol.
    const struct {
        const char* name;
        Change change;
        JpegTestEnd end;
    } cases[] = {
        {"as made", [](JpegTestTiny*) {}, JPEG_TEST_DECODES},
        {"SOF1", [](JpegTestTiny* t) { t->sof = 0xC1; }, JPEG_TEST_DECODES},
        {"ids from 0",
         [](JpegTestTiny* t) {
             t->frame = {8, 0, 8, 0, 8, 3, 0, 0x11, 0, 1, 0x11, 0, 2, 0x11, 0};
             // The scan names components by id, so it has to be renumbered along with the frame.
             t->scan = {3, 0, 0x00, 1, 0x00, 2, 0x00, 0, 63, 0};
         },
         JPEG_TEST_DECODES},
        {"spectral end ignored", [](JpegTestTiny* t) { t->scan[8] = 5; }, JPEG_TEST_DECODES},
        {"APP and COM skipped",
         [](JpegTestTiny* t) {
             JpegTestPutSegment(&t->before, 0xE1, {1, 2, 3});
             // An empty body gives the segment length 2, the smallest that covers the length field
             // itself. Length 1 is among the refused cases below.
             JpegTestPutSegment(&t->before, 0xFE, {});
         },
         JPEG_TEST_DECODES},
        {"fill bytes before a marker", [](JpegTestTiny* t) { t->before = {0xFF, 0xFF}; }, JPEG_TEST_DECODES},
        {"a 9-bit code for symbol index 255", JpegTestUseLastSymbol, JPEG_TEST_DECODES},
        {"progressive", [](JpegTestTiny* t) { t->sof = 0xC2; }, JPEG_TEST_NOT_TAKEN},
        {"arithmetic coding", [](JpegTestTiny* t) { t->sof = 0xC9; }, JPEG_TEST_NOT_TAKEN},
        {"unknown marker", [](JpegTestTiny* t) { JpegTestPutSegment(&t->before, 0xCC, {0, 0}); }, JPEG_TEST_NOT_TAKEN},
        {"segment past the end", [](JpegTestTiny* t) { t->before = {0xFF, 0xFE, 0x7F, 0xFF}; }, JPEG_TEST_NOT_TAKEN},
        {"segment length 1", [](JpegTestTiny* t) { t->before = {0xFF, 0xFE, 0x00, 0x01}; }, JPEG_TEST_NOT_TAKEN},
        {"restart interval of 3 bytes", [](JpegTestTiny* t) { JpegTestPutSegment(&t->before, 0xDD, {0, 0, 1}); },
         JPEG_TEST_NOT_TAKEN},
        {"12-bit quantisers", [](JpegTestTiny* t) { t->dqt[0] = 0x10; }, JPEG_TEST_NOT_TAKEN},
        {"quantiser table 4", [](JpegTestTiny* t) { t->dqt[0] = 0x04; }, JPEG_TEST_NOT_TAKEN},
        {"quantisers cut short", [](JpegTestTiny* t) { t->dqt.pop_back(); }, JPEG_TEST_NOT_TAKEN},
        {"Huffman class 2", [](JpegTestTiny* t) { t->dht[0] = 0x20; }, JPEG_TEST_NOT_TAKEN},
        {"Huffman table 4", [](JpegTestTiny* t) { t->dht[0] = 0x04; }, JPEG_TEST_NOT_TAKEN},
        {"two 1-bit codes", [](JpegTestTiny* t) { t->dht[1] = 2; t->dht.insert(t->dht.begin() + 18, 1); },
         JPEG_TEST_NOT_TAKEN},
        {"Huffman values cut short", [](JpegTestTiny* t) { t->dht.pop_back(); }, JPEG_TEST_NOT_TAKEN},
        {"a byte after the Huffman tables", [](JpegTestTiny* t) { t->dht.push_back(0); }, JPEG_TEST_NOT_TAKEN},
        {"12-bit samples", [](JpegTestTiny* t) { t->frame[0] = 12; }, JPEG_TEST_NOT_TAKEN},
        {"height 0", [](JpegTestTiny* t) { t->frame[2] = 0; }, JPEG_TEST_NOT_TAKEN},
        {"width 0", [](JpegTestTiny* t) { t->frame[4] = 0; }, JPEG_TEST_NOT_TAKEN},
        {"two components", [](JpegTestTiny* t) { t->frame[5] = 2; t->frame.resize(12); }, JPEG_TEST_NOT_TAKEN},
        {"frame length", [](JpegTestTiny* t) { t->frame.push_back(0); }, JPEG_TEST_NOT_TAKEN},
        {"component id", [](JpegTestTiny* t) { t->frame[9] = 4; }, JPEG_TEST_NOT_TAKEN},
        {"sampling 5", [](JpegTestTiny* t) { t->frame[7] = 0x51; }, JPEG_TEST_NOT_TAKEN},
        {"sampling 0", [](JpegTestTiny* t) { t->frame[7] = 0x10; }, JPEG_TEST_NOT_TAKEN},
        {"sampling 3 and 2", [](JpegTestTiny* t) { t->frame[7] = 0x31; t->frame[10] = 0x21; }, JPEG_TEST_NOT_TAKEN},
        {"sampling 4 and 3", [](JpegTestTiny* t) { t->frame[7] = 0x14; t->frame[13] = 0x13; }, JPEG_TEST_NOT_TAKEN},
        {"frame quantiser 4", [](JpegTestTiny* t) { t->frame[8] = 4; }, JPEG_TEST_NOT_TAKEN},
        {"scan component unknown", [](JpegTestTiny* t) { t->scan[3] = 9; }, JPEG_TEST_FAILS},
        {"no scan components", [](JpegTestTiny* t) { t->scan = {0, 0, 63, 0}; }, JPEG_TEST_FAILS},
        {"more scan components than the frame",
         [](JpegTestTiny* t) { t->scan = {4, 1, 0, 2, 0, 3, 0, 1, 0, 0, 63, 0}; }, JPEG_TEST_FAILS},
        {"scan length", [](JpegTestTiny* t) { t->scan.push_back(0); }, JPEG_TEST_FAILS},
        {"DC table 4", [](JpegTestTiny* t) { t->scan[2] = 0x40; }, JPEG_TEST_FAILS},
        {"AC table 4", [](JpegTestTiny* t) { t->scan[2] = 0x04; }, JPEG_TEST_FAILS},
        {"spectral start 1", [](JpegTestTiny* t) { t->scan[7] = 1; }, JPEG_TEST_FAILS},
        {"successive approximation", [](JpegTestTiny* t) { t->scan[9] = 0x01; }, JPEG_TEST_FAILS},
        {"a table never defined", [](JpegTestTiny* t) { t->scan[2] = 0x10; }, JPEG_TEST_FAILS},
        {"a code that matches nothing", [](JpegTestTiny* t) { t->data = {0xFF, 0x00}; }, JPEG_TEST_FAILS},
        {"no EOI", [](JpegTestTiny* t) { t->eoi = false; }, JPEG_TEST_FAILS},
        {"a second frame", [](JpegTestTiny* t) { t->data.insert(t->data.end(), {0xFF, 0xC0, 0, 2}); },
         JPEG_TEST_FAILS},
    };
    for (const auto& c : cases) {
        JpegTestTiny tiny;
        c.change(&tiny);
        const ImgDecodeTestRun run = JpegTestDecode(tiny.Bytes());
        JpegTestExpectEnd(run, c.end, c.name);
        // The pixels are compared only after a run that really finished, since levelBytes[0] need
        // not exist otherwise. The accepted changes leave the coefficients at zero, so the same
        // mid-grey image is expected of each.
        if (c.end == JPEG_TEST_DECODES && run.last == IMG_DECODE_DONE) {
            EXPECT_EQ(run.levelBytes[0], JpegTestMidGrey(false)) << c.name;
        }
    }
}

// The frame is refused when height > 2^30 / width / components.
TEST(ImgJpeg, HugeFramesAreRefused) {
    // The divisions round down: 2^30 / 65535 is 16384, and a third of that is 5461. So at this
    // width 5461 rows pass and 5462 do not with three components, and for grey the limit lies
    // between 16384 and 16385.
    const struct {
        uint32_t width;
        uint32_t height;
        bool grey;
        bool taken;
    } cases[] = {
        {65535, 6000, false, false}, {65535, 5461, false, true}, {65535, 5462, false, false},
        {65535, 16384, true, true},  {65535, 16385, true, false}, {1, 65535, false, true},
    };
    for (const auto& c : cases) {
        JpegTestTiny tiny;
        if (c.grey)
            tiny.MakeGrey();
        // Height and width go into the frame high byte first. The scan data still describes one
        // block, which does not matter here because just the header is read.
        tiny.frame[1] = uint8_t(c.height >> 8);
        tiny.frame[2] = uint8_t(c.height);
        tiny.frame[3] = uint8_t(c.width >> 8);
        tiny.frame[4] = uint8_t(c.width);
        const JpegTestBytes file = tiny.Bytes();
        unsigned format = 0;
        ImgDims dims{};
        unsigned levels = 0;
        EXPECT_EQ(ImgJpegReadHeader(file.data(), uint32_t(file.size()), &format, &dims, &levels), c.taken)
            << c.width << " x " << c.height;
        if (c.taken) {
            EXPECT_EQ(format, c.grey ? GR_FORMAT_L_8 : GR_FORMAT_XRGB_8888);
            EXPECT_EQ(dims, (ImgDims{c.width, c.height}));
            EXPECT_EQ(levels, 1u);
        }
    }
}

// A call that breaks the decode's contract is asserted; one whose output
// format does not match the file fails without writing.
TEST(ImgJpeg, DecodeAssertsItsArguments) {
    const JpegTestBytes file = JpegTestTiny().Bytes();
    uint8_t** bits = ImgMemAllocDefault(GR_FORMAT_ARGB_8888, {8, 8}, 1, IMG_MEM_CATEGORY);
    // 8 x 8 pixels of 4 bytes are 256 bytes. The fill value differs from the 128 and 255 of a
    // decoded picture, so any write shows.
    memset(bits[0], 0x5A, 256);
    {
        CAssertCatcher catcher;
        // Three arguments are wrong at once: the format, 2 levels and platform 4. The call is
        // expected to report all three and still return the error text, so a failed assertion must
        // not end the function before the later checks.
        EXPECT_EQ(ImgJpegDecode(file.data(), uint32_t(file.size()), GR_FORMAT_ARGB_8888, {8, 8}, 2, 4, bits),
                  std::string(IMG_JPEG_ERROR_TEXT));
        EXPECT_TRUE(catcher.Saw("levels == 1"));
        EXPECT_TRUE(catcher.Saw("format == GR_FORMAT_XRGB_8888 || format == GR_FORMAT_L_8"));
        EXPECT_TRUE(catcher.Saw("platform == TARGET_PLATFORM_WIN32"));
    }
    EXPECT_EQ(JpegTestBytes(bits[0], bits[0] + 256), JpegTestBytes(256, 0x5A));
    // The height 4 does not match the file's 8. This call stands outside the catcher, as a
    // mismatch with the file is an ordinary failure and not a broken contract.
    EXPECT_EQ(ImgJpegDecode(file.data(), uint32_t(file.size()), GR_FORMAT_XRGB_8888, {8, 4}, 1, 1, bits),
              std::string(IMG_JPEG_ERROR_TEXT));
    // The same file and buffer with matching arguments return null, which means success, and the
    // first byte turns from 0x5A to 128. This shows that the earlier calls failed because of their
    // arguments.
    EXPECT_EQ(ImgJpegDecode(file.data(), uint32_t(file.size()), GR_FORMAT_XRGB_8888, {8, 8}, 1, 1, bits), nullptr);
    EXPECT_EQ(bits[0][0], 128);
    ImgMemFree(bits);
}

namespace {

// A resampled output sample as the rules say it, from the component's
// samples (rows of width samples).
uint8_t JpegTestResampled(const JpegTestBytes& samples, uint32_t width, uint32_t height, uint32_t hs, uint32_t vs,
                          uint32_t x, uint32_t y) {
    const uint32_t row = y / vs;
    const auto at = [&](uint32_t r, uint32_t i) { return uint32_t(samples[size_t(r) * width + i]); };
    // Factors above 2 in either direction, and 1 x 1, repeat the nearest sample without blending.
    if (hs > 2 || vs > 2 || (hs == 1 && vs == 1))
        return uint8_t(at(row, x / hs));
    // The second row that is blended in: the one below for odd y, the one above for even y, as the
    // output row lies nearer to that neighbour. At the top and bottom the row stands in for its
    // missing neighbour, so the blend gives back the sample itself.
    const uint32_t farRow = vs == 1 ? row : y % 2 ? (row + 1 < height ? row + 1 : row) : (row ? row - 1 : 0);
    if (hs == 1)
        return uint8_t((3 * at(row, x) + at(farRow, x) + 2) / 4);
    // Output x lies between samples i - 1 and i and takes three quarters from the nearer one,
    // which is i - 1 for odd x and i for even x. Samples 10 and 20 become 10, (30 + 20 + 2) / 4 =
    // 13, (10 + 60 + 2) / 4 = 18 and 20. The first and last outputs are copied, which also keeps i
    // from running past the row.
    const uint32_t i = (x + 1) / 2;
    if (vs == 1) {
        if (x == 0 || x == 2 * width - 1)
            return uint8_t(at(row, x / 2));
        return uint8_t(x % 2 ? (3 * at(row, i - 1) + at(row, i) + 2) / 4 : (at(row, i - 1) + 3 * at(row, i) + 2) / 4);
    }
    // The vertical blend is left undivided, at four times the sample's scale, so that rounding
    // happens once. The horizontal weights add another factor of 4, hence + 8 and / 16 inside the
    // row and + 2 and / 4 at its ends.
    const auto t = [&](uint32_t column) { return 3 * at(row, column) + at(farRow, column); };
    if (x == 0 || x == 2 * width - 1)
        return uint8_t((t(x / 2) + 2) / 4);
    return uint8_t(x % 2 ? (3 * t(i - 1) + t(i) + 8) / 16 : (t(i - 1) + 3 * t(i) + 8) / 16);
}

}  // namespace

// Every resampler, at every row width up to 40 (the vector paths and their
// tails) and the first and last rows, gives the samples of the rules.
TEST(ImgJpeg, ResamplersFollowTheirRules) {
    // As horizontal and vertical factors these are 1 x 1, 2 x 1, 2 x 2, 1 x 2, 1 x 2 and 2 x 1
    // again from components sampled higher in one direction, 4 x 2 and 3 x 1. Each maximum is a
    // multiple of the component's sampling, so the divisions below are exact.
    const struct {
        uint32_t h;
        uint32_t v;
        uint32_t hMax;
        uint32_t vMax;
    } cases[] = {
        {1, 1, 1, 1}, {1, 1, 2, 1}, {1, 1, 2, 2}, {1, 1, 1, 2}, {2, 1, 2, 2}, {1, 2, 2, 2}, {1, 1, 4, 2}, {1, 1, 3, 1},
    };
    uint32_t seed = 7;
    for (const auto& c : cases) {
        const uint32_t hs = c.hMax / c.h;
        const uint32_t vs = c.vMax / c.v;
        for (uint32_t width = 1; width <= 40; ++width) {
            // Heights cycle through 1 to 4, so a single row, which is first and last at once, is
            // covered too.
            const uint32_t height = 1 + width % 4;
            JpegTestBytes samples(size_t(width) * height);
            for (uint8_t& sample : samples) {
                seed = seed * 1103515245u + 12345u;
                sample = uint8_t(seed >> 24);
            }
            CImgJpegDecoder decoder{};
            decoder.m_hMax = c.hMax;
            decoder.m_vMax = c.vMax;
            CImgJpegComponent component{};
            component.m_h = c.h;
            component.m_v = c.v;
            component.m_width = width;
            component.m_height = height;
            // The stride equals the width, so rows lie directly behind each other, and a resampler
            // that reads past the end of a row picks up the next row's samples and gives a
            // different result.
            component.m_stride = width;
            component.m_samples = samples.data();
            // The resampler gets 16 bytes beyond the row to work in; what it leaves there is not
            // compared.
            JpegTestBytes line(size_t(width) * hs + 16);
            for (uint32_t y = 0; y < height * vs; ++y) {
                // The check reads through the returned pointer and not from line, so it holds
                // wherever the resampler says the row is.
                const uint8_t* row = ImgJpegResampleRow(&decoder, component, y, line.data());
                for (uint32_t x = 0; x < width * hs; ++x)
                    ASSERT_EQ(row[x], JpegTestResampled(samples, width, height, hs, vs, x, y))
                        << hs << " x " << vs << ", width " << width << ", at " << x << ", " << y;
            }
        }
    }
}

// The AVX2 transform of two blocks gives each the samples of the SSE2
// transform of that block alone: sparse and dense blocks, small and large
// coefficients (up to the 16-bit limits), two strides.
TEST(ImgJpeg, PairedTransformGivesTheSingleTransformsSamples) {
    if (!ImgJpegIdctPairAvailable())
        GTEST_SKIP() << "no AVX2";
    uint32_t seed = 99;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    // Coefficients are drawn from -limit to limit - 1. For 32768 that is -32768 to 32767, the full
    // range of int16_t, so the cast keeps each value.
    const int32_t limits[] = {64, 1024, 4096, 32768};
    // With stride 8 the rows touch; with 24 there are 16 bytes between them that belong to neither
    // block.
    constexpr uint32_t strides[2] = {8, 24};
    for (unsigned n = 0; n < 400; ++n) {
        alignas(16) int16_t coefs[2][JPEG_BLOCK] = {};
        for (auto& block : coefs) {
            const int32_t limit = limits[next() % 4];
            // Out of 64 draws about density set a coefficient and the others stay at the zero they
            // were initialised with: density 64 fills the block, density 1 leaves it nearly empty.
            const uint32_t density = 1 + next() % 64;
            for (int16_t& coef : block) {
                if (next() % 64 < density)
                    coef = int16_t(int32_t(next() % uint32_t(2 * limit)) - limit);
            }
        }
        // Paired and single buffers start with the same fill, and whole buffers are compared. A
        // transform that writes between the rows therefore differs from one that does not, even if
        // all the samples agree.
        JpegTestBytes paired[2] = {JpegTestBytes(8 * strides[0], 0xAA), JpegTestBytes(8 * strides[1], 0xAA)};
        ImgJpegIdctPair(coefs[0], paired[0].data(), strides[0], coefs[1], paired[1].data(), strides[1]);
        for (unsigned b = 0; b < 2; ++b) {
            JpegTestBytes single(8 * strides[b], 0xAA);
            ImgJpegIdct(coefs[b], single.data(), strides[b]);
            ASSERT_EQ(paired[b], single) << "pair " << n << ", block " << b;
        }
    }
}

// The colour conversion's vector paths (AVX2 where the processor has it,
// SSE2) and their tails give the 16.16 formula's bytes for every pixel of
// random rows of every width up to 70, extreme samples among them.
TEST(ImgJpeg, ColourRowsGiveTheFormulasBytes) {
    const auto clamp = [](int32_t value) { return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value); };
    uint32_t seed = 5;
    const auto sample = [&seed] {
        seed = seed * 1103515245u + 12345u;
        const uint32_t value = seed >> 24;
        // Raw values 0 to 15 become 0 and 241 to 255 become 255, about one sample in eight. Such
        // samples push the sums past both ends of a byte, where the vector code has to saturate as
        // clamp does.
        return uint8_t(value < 16 ? 0 : value > 240 ? 255 : value);
    };
    for (bool avx2 : {false, true}) {
        if (avx2 && !(CpuGetFeatures() & CPU_FEATURE_AVX2))
            continue;
        for (uint32_t width = 1; width <= 70; ++width) {
            JpegTestBytes planes[3];
            for (JpegTestBytes& plane : planes) {
                plane.resize(width);
                for (uint8_t& value : plane)
                    value = sample();
            }
            // Exactly four bytes per pixel with no spare room, so the conversion must not write
            // beyond the last pixel, whatever the width leaves for the tail.
            JpegTestBytes row(size_t(width) * 4);
            ImgJpegColorRow(row.data(), planes[0].data(), planes[1].data(), planes[2].data(), width, avx2);
            for (uint32_t x = 0; x < width; ++x) {
                // The 32768 is one half in 16.16 and rounds to nearest after the shift. With Y =
                // 128 and Cb = Cr = 128 the result is 128; with Cb = 255 blue becomes (8421376 +
                // 116130 * 127) >> 16 = 353, which clamp brings to 255. The largest sums stay near
                // 31.5 million, well within int32_t.
                const int32_t base = int32_t(planes[0][x]) * 65536 + 32768;
                const int32_t cb = int32_t(planes[1][x]) - 128;
                const int32_t cr = int32_t(planes[2][x]) - 128;
                // Listed in memory order: blue, green, red, alpha. The shift comes before the
                // clamp, so a negative sum is still negative when it is tested and becomes 0.
                const uint8_t expected[4] = {clamp((base + 116130 * cb) >> 16),
                                             clamp((base - 22554 * cb - 46802 * cr) >> 16),
                                             clamp((base + 91881 * cr) >> 16), 255};
                for (unsigned c = 0; c < 4; ++c)
                    ASSERT_EQ(row[4 * x + c], expected[c]) << "avx2 " << avx2 << ", width " << width << ", pixel " << x;
            }
        }
    }
}
