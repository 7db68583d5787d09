/*
 * Checks the TIFF reader and writer for one-channel 32-bit float images from three sides: files of
 * ImageMagick and Pillow, the reader's results on hand-built files, and the writer's exact bytes.
 * Float vectors from two generators are turned into bytes, saved or wrapped in a directory, then
 * probed or decoded and compared with the source. Decodes go through a helper that feeds the file
 * whole and in small pieces and expects both to agree. Broken files start from one good
 * three-strip image that a case alters before the file is built. The peer tests exchange data
 * through named files that later steps overwrite, so each result must be read before the next
 * write.
 */
#include "Engine/Gr/Img/ImgTiff.h"

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgDecodeTestDriver.h"
#include "Engine/Gr/Img/ImgGifTiffTestUtil.h"
#include "Engine/Gr/Img/ImgMem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Values of the form k / 255, which ImageMagick's 16-bit quantum keeps.
std::vector<float> ImgTiffTestQuantumValues(ImgDims dims) {
    // On a 16-bit scale k / 255 is k * 257, a whole number, so no rounding happens there. For x =
    // 1, y = 2 the sum is 33, and 33 / 255 becomes 8481 of 65535.
    std::vector<float> values;
    for (uint32_t y = 0; y < dims.y; ++y) {
        for (uint32_t x = 0; x < dims.x; ++x)
            values.push_back(float((x * 7 + y * 13) % 256) / 255.0f);
    }
    return values;
}

// Any floats: negative, large, tiny.
std::vector<float> ImgTiffTestValues(ImgDims dims) {
    // Pixel (0, 0) is -0.5625 and each row further down lies 1024 lower, so swapped or shifted
    // rows cannot pass a comparison. Most values fall outside 0 to 1; use them only where the
    // whole path keeps floats bit for bit.
    std::vector<float> values;
    for (uint32_t y = 0; y < dims.y; ++y) {
        for (uint32_t x = 0; x < dims.x; ++x)
            values.push_back((float(x) - 1.5f) * 0.375f - float(y) * 1024.0f + float(x * y) * 1e-7f);
    }
    return values;
}

// Copies the floats in the byte order of the machine, which has to be little-endian for the result
// to match the "II" pixel data it is compared with.
std::vector<uint8_t> ImgTiffTestBytes(const std::vector<float>& values) {
    std::vector<uint8_t> bytes(values.size() * 4);
    memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// The division rounds down, so up to three leftover bytes are dropped: 10 bytes give 2 floats. An
// empty vector, as a failed decode returns, gives no floats, and the size check of the comparison
// then reports it.
std::vector<float> ImgTiffTestFloats(const std::vector<uint8_t>& bytes) {
    std::vector<float> values(bytes.size() / 4);
    memcpy(values.data(), bytes.data(), values.size() * 4);
    return values;
}

// The size check must come first and must be an ASSERT, since the loop indexes both vectors by the
// size of one. A failed ASSERT leaves only this function; the calling test runs on. The tolerance
// is far below 1 / 255 (about 0.0039), so neighbouring test values are still told apart.
void ImgTiffTestExpectNear(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], 1e-6) << "value " << i;
}

// The level bytes stay in a local for the length of the call because the writer gets only pointers
// to them. A refused save is recorded as a failure, but the test goes on with whatever the array
// holds.
std::vector<uint8_t> ImgTiffTestSave(const std::vector<float>& values, ImgDims dims) {
    const std::vector<uint8_t> level = ImgTiffTestBytes(values);
    const uint8_t* levels[] = {level.data()};
    TFArray<uint8_t> out;
    EXPECT_TRUE(ImgTiffSave(levels, GR_FORMAT_R_32F, dims, 1, &out, TARGET_PLATFORM_WIN32, 0));
    return std::vector<uint8_t>(out.begin(), out.end());
}

// The level, decoded whole and in pieces of 5 bytes alike; empty when the
// decode failed, with its error text.
std::vector<uint8_t> ImgTiffTestDecode(const std::vector<uint8_t>& file, ImgDims dims,
                                       std::string* errorText = nullptr) {
    // Five shares no factor with the 2- and 4-byte fields, so the piece borders move through them:
    // the first piece already ends after one byte of the directory offset at 4.
    const ImgDecodeTestRun run = ImgDecodeTestFeed(file, file.size());
    const ImgDecodeTestRun pieces = ImgDecodeTestFeed(file, 5);
    EXPECT_EQ(pieces.levelBytes, run.levelBytes);
    EXPECT_EQ(pieces.errorText, run.errorText);
    // Passing errorText means that the caller expects a failure and checks the text itself;
    // without it, anything but a finished decode fails the test.
    if (errorText)
        *errorText = run.errorText;
    else
        EXPECT_EQ(run.last, IMG_DECODE_DONE) << run.errorText;
    // Returns before levelBytes[0] is touched, as a decode that did not finish need not have
    // produced a level.
    if (run.last != IMG_DECODE_DONE)
        return {};
    EXPECT_EQ(run.format, GR_FORMAT_R_32F);
    EXPECT_EQ(run.dims, dims);
    EXPECT_EQ(run.levels, 1u);
    return run.levelBytes[0];
}

// Hand-built files: the header, a data area at 8, then the directory.
struct ImgTiffTestEntry {
    uint16_t tag;
    uint16_t type;
    // Number of values, not of bytes: three SHORTs have count 3 and take 6 bytes.
    uint32_t count;
    // The values themselves when they fit into 4 bytes, else the file offset where they start. Two
    // SHORTs fit, the first in the low half; three SHORTs or two LONGs do not.
    uint32_t value;
};

constexpr uint16_t IMG_TIFF_TEST_SHORT = 3;
constexpr uint16_t IMG_TIFF_TEST_LONG = 4;

// Appends the low bytes of the value, lowest first, and drops the rest: 0x1234 with size 2 gives
// 0x34, 0x12. Size must not exceed 4, or the shift reaches the width of the type.
void ImgTiffTestPut(std::vector<uint8_t>* bytes, uint32_t value, unsigned size) {
    for (unsigned i = 0; i < size; ++i)
        bytes->push_back(uint8_t(value >> (8 * i)));
}

// Byte i of the data lands at file offset 8 + i, which is what offsets inside entries have to
// count from. The directory follows at 8 + data.size(): a 2-byte count, 12 bytes per entry in the
// order given, and a next-directory offset of 0. Nothing is sorted or checked, so broken
// directories can be built too.
std::vector<uint8_t> ImgTiffTestBuild(const std::vector<uint8_t>& data, const std::vector<ImgTiffTestEntry>& entries) {
    std::vector<uint8_t> bytes = {'I', 'I', 42, 0};
    ImgTiffTestPut(&bytes, uint32_t(8 + data.size()), 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    ImgTiffTestPut(&bytes, uint32_t(entries.size()), 2);
    for (const ImgTiffTestEntry& entry : entries) {
        ImgTiffTestPut(&bytes, entry.tag, 2);
        ImgTiffTestPut(&bytes, entry.type, 2);
        ImgTiffTestPut(&bytes, entry.count, 4);
        ImgTiffTestPut(&bytes, entry.value, 4);
    }
    ImgTiffTestPut(&bytes, 0, 4);
    return bytes;
}

const ImgDims IMG_TIFF_TEST_DIMS = {3, 5};
// Three floats of 4 bytes; has to change along with the width above.
constexpr uint32_t IMG_TIFF_TEST_ROW_BYTES = 12;

// 3 x 5 in three strips of 2, 2 and 1 rows stored last strip first, the
// strip offsets (LONG) and byte counts (SHORT) after the pixels.
struct ImgTiffTestStrips {
    // Starts at file offset 8, so a file offset taken from an entry needs 8 subtracted to index
    // it.
    std::vector<uint8_t> data;
    std::vector<ImgTiffTestEntry> entries;

    // Pixel rows 4, 2-3 and 0-1 go to offsets 8, 20 and 44, the offset table to 68 and the byte
    // counts to 80. The data is then 78 bytes long, the directory starts at 86 and the whole file
    // has 212 bytes.
    ImgTiffTestStrips() {
        const std::vector<uint8_t> pixels = ImgTiffTestBytes(ImgTiffTestValues(IMG_TIFF_TEST_DIMS));
        const uint32_t firstRows[] = {4, 2, 0};
        uint32_t offsets[3] = {};
        for (uint32_t row : firstRows) {
            const uint32_t rows = row == 4 ? 1 : 2;
            // Indexed by strip, not by storage order: with two rows a strip, row 4 belongs to
            // strip 2, although it is stored first.
            offsets[row / 2] = uint32_t(8 + data.size());
            data.insert(data.end(), pixels.begin() + row * IMG_TIFF_TEST_ROW_BYTES,
                        pixels.begin() + (row + rows) * IMG_TIFF_TEST_ROW_BYTES);
        }
        // Taken before the table is appended, so it is the offset of the table's first element;
        // the same goes for countsAt.
        const uint32_t offsetsAt = uint32_t(8 + data.size());
        for (uint32_t offset : offsets)
            ImgTiffTestPut(&data, offset, 4);
        const uint32_t countsAt = uint32_t(8 + data.size());
        // Three SHORTs take 6 bytes, too many for the entry, so the counts need a table in the
        // data area as well.
        for (uint32_t bytes : {24u, 24u, 12u})
            ImgTiffTestPut(&data, bytes, 2);
        entries = {
            {256, IMG_TIFF_TEST_SHORT, 1, 3},   {257, IMG_TIFF_TEST_LONG, 1, 5},
            {258, IMG_TIFF_TEST_SHORT, 1, 32},  {259, IMG_TIFF_TEST_SHORT, 1, 1},
            {262, IMG_TIFF_TEST_SHORT, 1, 1},   {273, IMG_TIFF_TEST_LONG, 3, offsetsAt},
            {277, IMG_TIFF_TEST_SHORT, 1, 1},   {278, IMG_TIFF_TEST_SHORT, 1, 2},
            {279, IMG_TIFF_TEST_SHORT, 3, countsAt}, {339, IMG_TIFF_TEST_SHORT, 1, 3},
        };
    }

    // The pointer goes into the entries vector and does not survive a Drop. Null for a tag that is
    // not there; the callers dereference it unchecked, so they may ask only for tags still in the
    // list.
    ImgTiffTestEntry* Entry(uint16_t tag) {
        for (ImgTiffTestEntry& entry : entries) {
            if (entry.tag == tag)
                return &entry;
        }
        return nullptr;
    }
    // A 32-bit value at a file offset inside the data area.
    void SetLong(uint32_t offset, uint32_t value) {
        // Overwrites in place, lowest byte first, so no other offset moves. All four bytes must
        // lie in the data: the offset runs from 8 to data.size() + 4.
        for (unsigned i = 0; i < 4; ++i)
            data[offset - 8 + i] = uint8_t(value >> (8 * i));
    }
    // The directory's entry count follows by itself, since it is taken from the vector when the
    // file is built.
    void Drop(uint16_t tag) {
        std::erase_if(entries, [tag](const ImgTiffTestEntry& entry) { return entry.tag == tag; });
    }
    // Built anew on each call, so changes made to the data or the entries show up in the next
    // file.
    std::vector<uint8_t> File() const { return ImgTiffTestBuild(data, entries); }
};

// Format and level count are checked only for an accepted file. The dims are handed out in either
// case, so a caller should look at them only after a true result.
bool ImgTiffTestProbe(const std::vector<uint8_t>& file, ImgDims* dims = nullptr) {
    unsigned format = 0, levels = 0;
    ImgDims fileDims{};
    const bool accepted = ImgTiffReadHeader(file.data(), uint32_t(file.size()), &format, &fileDims, &levels);
    EXPECT_TRUE(!accepted || (format == GR_FORMAT_R_32F && levels == 1));
    if (dims)
        *dims = fileDims;
    return accepted;
}

class ImgTiffPeerTest : public CImgGifTiffPeerTest {
protected:
    // ImageMagick's TIFF of the values, with the options given. With
    // libtiff 4.5, ImageMagick 6.9 ends in an error after writing an
    // uncompressed float file (it sets a predictor, tag 317, that such
    // files lack), so the file is what counts.
    bool MagickTiff(const std::vector<float>& values, ImgDims dims, const std::string& options,
                    const std::string& out) const {
        Write(Path("source.raw"), ImgTiffTestBytes(values));
        // The result of the run is ignored below, so a file left by an earlier case would
        // otherwise pass for this one's output.
        unlink(Path(out).c_str());
        Run(std::string(IMG_PEER_CONVERT) + " -size " + std::to_string(dims.x) + "x" + std::to_string(dims.y) +
            " -depth 32 -define quantum:format=floating-point -endian LSB gray:" + Path("source.raw") + " " + options +
            " " + Path(out));
        // Asks for more than the 8 header bytes, so a missing directory and pixels do not count as
        // a written file.
        return Read(Path(out)).size() > 8;
    }

    // The values as ImageMagick reads the file.
    std::vector<float> MagickValues(const std::string& name) const {
        // Here the exit status does count, unlike when writing: this direction has to succeed
        // without an error.
        EXPECT_TRUE(Run(std::string(IMG_PEER_CONVERT) + " " + Path(name) +
                        " -depth 32 -define quantum:format=floating-point -endian LSB gray:" + Path("magick.raw")));
        return ImgTiffTestFloats(Read(Path("magick.raw")));
    }

    // Pillow's "F" image of the values, saved as it saves TIFF files.
    bool PillowTiff(const std::vector<float>& values, ImgDims dims, const std::string& out) const {
        Write(Path("source.raw"), ImgTiffTestBytes(values));
        // The script opens its files by bare name, so it has to run in the directory that Path
        // leads to.
        return RunPython("from PIL import Image\n"
                         "Image.frombytes('F', (" + std::to_string(dims.x) + ", " + std::to_string(dims.y) +
                         "), open('source.raw', 'rb').read(), 'raw', 'F;32F').save('" + out + "')\n");
    }

    std::vector<uint8_t> PillowBytes(const std::string& name) const {
        // The mode is asserted inside the script, so a file that Pillow takes for another pixel
        // type fails the run instead of being converted to floats unnoticed.
        EXPECT_TRUE(RunPython("from PIL import Image\nimage = Image.open('" + name +
                              "')\nassert image.mode == 'F'\n"
                              "open('pillow.raw', 'wb').write(image.tobytes('raw', 'F;32F'))\n"));
        return Read(Path("pillow.raw"));
    }
};

}  // namespace

// ImageMagick's files in one strip and in strips of 2 and 1 rows (offsets
// and byte counts as SHORT or LONG arrays), and Pillow's: the reader gives
// the source values.
TEST_F(ImgTiffPeerTest, ReadsFilesOfImageMagickAndPillow) {
    // The row counts are mostly no multiple of the strip height, so the last strip is short: 150
    // rows at 64 a strip make strips of 64, 64 and 22 rows.
    const struct {
        bool pillow;
        ImgDims dims;
        const char* options;
    } cases[] = {
        {false, {3, 5}, "-compress none"},
        {false, {3, 5}, "-compress none -define tiff:rows-per-strip=2"},
        {false, {4, 7}, "-compress none -define tiff:rows-per-strip=1"},
        {false, {200, 150}, "-compress none -define tiff:rows-per-strip=64"},
        {true, {3, 5}, ""},
        {true, {300, 100}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pillow ? "Pillow " : "ImageMagick ") + std::to_string(c.dims.x) + " x " +
                     std::to_string(c.dims.y) + " " + c.options);
        if (c.pillow) {
            // Pillow stores the floats unchanged, so arbitrary values can be compared byte for
            // byte; the ImageMagick branch needs the k / 255 values and a tolerance.
            const std::vector<float> values = ImgTiffTestValues(c.dims);
            ASSERT_TRUE(PillowTiff(values, c.dims, "peer.tif"));
            EXPECT_EQ(ImgTiffTestDecode(Read(Path("peer.tif")), c.dims), ImgTiffTestBytes(values));
        } else {
            const std::vector<float> values = ImgTiffTestQuantumValues(c.dims);
            ASSERT_TRUE(MagickTiff(values, c.dims, c.options, "peer.tif"));
            ImgTiffTestExpectNear(ImgTiffTestFloats(ImgTiffTestDecode(Read(Path("peer.tif")), c.dims)), values);
        }
    }
}

// Big-endian files, compressed files, integer samples and three samples a
// pixel are not files this reader takes.
TEST_F(ImgTiffPeerTest, ProbeRefusesOtherVariants) {
    const ImgDims dims = {4, 3};
    // The accepted first row is the control: it shows that a plain file of these values passes, so
    // the refusals below come from the option that differs.
    const struct {
        const char* options;
        bool accepted;
    } cases[] = {
        {"-compress none", true},
        {"-compress none -define tiff:endian=msb", false},
        {"-compress lzw", false},
        {"-compress zip", false},
        {"-compress none -define quantum:format=unsigned -depth 16", false},
        {"-compress none -type TrueColor", false},
    };
    for (const auto& c : cases) {
        // Without this ASSERT a file that was never written would be refused too and look like a
        // correct result.
        ASSERT_TRUE(MagickTiff(ImgTiffTestQuantumValues(dims), dims, c.options, "peer.tif")) << c.options;
        EXPECT_EQ(ImgTiffTestProbe(Read(Path("peer.tif"))), c.accepted) << c.options;
    }
}

// Our files as libtiff, ImageMagick and Pillow read them.
TEST_F(ImgTiffPeerTest, WrittenFilesReadBackInLibtiffImageMagickAndPillow) {
    TEST_REQUIRE(TestHasProgram("tiffinfo"), "tiffinfo (libtiff-tools) is missing");
    for (const ImgDims dims : {ImgDims{1, 1}, ImgDims{3, 5}, ImgDims{257, 9}}) {
        SCOPED_TRACE(std::to_string(dims.x) + " x " + std::to_string(dims.y));
        const std::vector<float> values = ImgTiffTestQuantumValues(dims);
        Write(Path("ours.tif"), ImgTiffTestSave(values, dims));
        const std::string text = Output("tiffinfo " + Path("ours.tif"));
        // Rows/Strip equal to the height shows that the image is one strip.
        for (const std::string& line :
             {"Image Width: " + std::to_string(dims.x) + " Image Length: " + std::to_string(dims.y),
              std::string("Bits/Sample: 32"), std::string("Sample Format: IEEE floating point"),
              std::string("Compression Scheme: None"), std::string("Photometric Interpretation: min-is-black"),
              std::string("Samples/Pixel: 1"), "Rows/Strip: " + std::to_string(dims.y)})
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        EXPECT_EQ(text.find("Warning"), std::string::npos) << text;
        ImgTiffTestExpectNear(MagickValues("ours.tif"), values);
        // The file is written again with arbitrary floats, since Pillow returns them exactly while
        // the values above were chosen for ImageMagick.
        const std::vector<float> exact = ImgTiffTestValues(dims);
        Write(Path("ours.tif"), ImgTiffTestSave(exact, dims));
        EXPECT_EQ(PillowBytes("ours.tif"), ImgTiffTestBytes(exact));
    }
}

// The writer's bytes, entry by entry: ten entries, the next directory's
// offset (0) after them, the pixels at 146. Read back, all five rows.
TEST(ImgTiff, WriterGoldenBytesReadBack) {
    const std::vector<float> values = ImgTiffTestValues(IMG_TIFF_TEST_DIMS);
    std::vector<uint8_t> expected = {'I', 'I', 42, 0, 8, 0, 0, 0, 10, 0};
    // Tag and value of each entry, all written as a single LONG. The byte count 60 is 3 * 5 pixels
    // of 4 bytes, and 146 is where the pixels start.
    const uint32_t entries[][2] = {{256, 3}, {257, 5}, {258, 32},  {259, 1}, {262, 1},
                                   {273, 146}, {277, 1}, {278, 5}, {279, 60}, {339, 3}};
    for (const auto& [tag, value] : entries) {
        ImgTiffTestPut(&expected, tag, 2);
        ImgTiffTestPut(&expected, IMG_TIFF_TEST_LONG, 2);
        ImgTiffTestPut(&expected, 1, 4);
        ImgTiffTestPut(&expected, value, 4);
    }
    // The header and entry count take 10 bytes and the entries 120, so 130 are filled here. The
    // resize adds 16 zeros: 4 for the next directory's offset and 12 up to the pixels.
    expected.resize(146, 0);
    const std::vector<uint8_t> pixels = ImgTiffTestBytes(values);
    expected.insert(expected.end(), pixels.begin(), pixels.end());
    const std::vector<uint8_t> file = ImgTiffTestSave(values, IMG_TIFF_TEST_DIMS);
    EXPECT_EQ(file, expected);
    EXPECT_EQ(ImgTiffTestDecode(file, IMG_TIFF_TEST_DIMS), pixels);
}

TEST(ImgTiff, RoundTrip) {
    // A single pixel, a wide and a tall image; the comparison is on bytes, so even a change in the
    // last bit of a float would show.
    for (const ImgDims dims : {ImgDims{1, 1}, ImgDims{300, 7}, ImgDims{2, 600}}) {
        const std::vector<float> values = ImgTiffTestValues(dims);
        EXPECT_EQ(ImgTiffTestDecode(ImgTiffTestSave(values, dims), dims), ImgTiffTestBytes(values))
            << dims.x << " x " << dims.y;
    }
}

// Strips stored out of order, inline SHORT offsets, rows per strip left
// out or larger than the image.
TEST(ImgTiff, StripLayouts) {
    const std::vector<uint8_t> pixels = ImgTiffTestBytes(ImgTiffTestValues(IMG_TIFF_TEST_DIMS));
    ImgTiffTestStrips strips;
    EXPECT_EQ(ImgTiffTestDecode(strips.File(), IMG_TIFF_TEST_DIMS), pixels);

    // Two strips of 3 and 2 rows, their SHORT offsets inside the entry.
    std::vector<uint8_t> data(pixels.begin() + 3 * IMG_TIFF_TEST_ROW_BYTES, pixels.end());
    // Rows 3 and 4 come first at offset 8 and take 24 bytes, so rows 0 to 2 start at 32. The SHORT
    // pair in tag 273 holds 32 in its low half for the first strip and 8 in its high half for the
    // second.
    data.insert(data.end(), pixels.begin(), pixels.begin() + 3 * IMG_TIFF_TEST_ROW_BYTES);
    // Compression, samples per pixel and strip byte counts are left out on purpose: the decode has
    // to manage without them.
    std::vector<ImgTiffTestEntry> entries = {
        {256, IMG_TIFF_TEST_LONG, 1, 3},
        {257, IMG_TIFF_TEST_LONG, 1, 5},
        {258, IMG_TIFF_TEST_SHORT, 1, 32},
        {273, IMG_TIFF_TEST_SHORT, 2, uint32_t(8 + 2 * IMG_TIFF_TEST_ROW_BYTES) | 8u << 16},
        {278, IMG_TIFF_TEST_LONG, 1, 3},
        {339, IMG_TIFF_TEST_SHORT, 1, 3},
    };
    EXPECT_EQ(ImgTiffTestDecode(ImgTiffTestBuild(data, entries), IMG_TIFF_TEST_DIMS), pixels);

    // One strip: rows per strip left out, or 2^32 - 1.
    entries[3] = {273, IMG_TIFF_TEST_LONG, 1, 8};
    // Index 4 is the rows-per-strip entry. The single strip now starts at 8, so the files below
    // take the pixels in their natural order.
    entries.erase(entries.begin() + 4);
    EXPECT_EQ(ImgTiffTestDecode(ImgTiffTestBuild(pixels, entries), IMG_TIFF_TEST_DIMS), pixels);
    // Added behind tag 339, so the tags are no longer ascending and the entry must still be found.
    // The value also tests the arithmetic: a strip count of (5 + rows - 1) / rows would wrap in 32
    // bits to 3 / rows, which is 0.
    entries.push_back({278, IMG_TIFF_TEST_LONG, 1, 0xFFFFFFFF});
    EXPECT_EQ(ImgTiffTestDecode(ImgTiffTestBuild(pixels, entries), IMG_TIFF_TEST_DIMS), pixels);
}

// Strips and their tables outside the file, too few strips, short byte
// counts, rows per strip 0: the decode fails with a text.
TEST(ImgTiff, BrokenStripsFailTheDecode) {
    // The huge offsets are picked so that a 32-bit end would wrap back into the file: 0xFFFFFFF0
    // plus a 24-byte strip is 8, and 0xFFFFFFF8 plus a 12-byte table is 4. With two offsets only 4
    // of the 5 rows are covered. The short byte count changes the low byte of the second SHORT
    // from 24 to 23.
    const struct {
        const char* name;
        std::function<void(ImgTiffTestStrips*)> change;
        const char* errorText;
    } cases[] = {
        {"the last strip 4 bytes before the end",
         [](ImgTiffTestStrips* strips) {
             // The table's third offset belongs to the strip of row 4, which needs 12 bytes. In
             // the 212-byte file it now starts at 208, where 4 are left.
             strips->SetLong(strips->Entry(273)->value + 8, uint32_t(strips->File().size()) - 4);
         },
         "TIFF strip past the end of the file"},
        {"a strip at 4 GB", [](ImgTiffTestStrips* strips) { strips->SetLong(strips->Entry(273)->value, 0xFFFFFFF0); },
         "TIFF strip past the end of the file"},
        {"offsets past the end", [](ImgTiffTestStrips* strips) { strips->Entry(273)->value = 0xFFFFFFF8; },
         "invalid TIFF strip offsets"},
        {"no offsets", [](ImgTiffTestStrips* strips) { strips->Drop(273); }, "invalid TIFF strip offsets"},
        {"offsets of another type", [](ImgTiffTestStrips* strips) { strips->Entry(273)->type = 5; },
         "invalid TIFF strip offsets"},
        {"too few offsets", [](ImgTiffTestStrips* strips) { strips->Entry(273)->count = 2; },
         "TIFF strips do not cover the image"},
        {"too few byte counts", [](ImgTiffTestStrips* strips) { strips->Entry(279)->count = 2; },
         "TIFF strips do not cover the image"},
        {"byte counts past the end", [](ImgTiffTestStrips* strips) { strips->Entry(279)->value = 0xFFFFFFFF; },
         "invalid TIFF strip byte counts"},
        {"a byte count one short",
         [](ImgTiffTestStrips* strips) { strips->data[strips->Entry(279)->value - 8 + 2] = 23; },
         "TIFF strip shorter than its rows"},
        {"rows per strip 0", [](ImgTiffTestStrips* strips) { strips->Entry(278)->value = 0; },
         "invalid TIFF rows per strip"},
        {"rows per strip of 2 values", [](ImgTiffTestStrips* strips) { strips->Entry(278)->count = 2; },
         "invalid TIFF rows per strip"},
    };
    for (const auto& c : cases) {
        // A fresh image for each case, so one change cannot carry over into the next.
        ImgTiffTestStrips strips;
        c.change(&strips);
        std::string errorText;
        // Passing errorText keeps the helper from reporting the expected failure; it still checks
        // that whole and piecewise feeding end in the same text.
        EXPECT_TRUE(ImgTiffTestDecode(strips.File(), IMG_TIFF_TEST_DIMS, &errorText).empty()) << c.name;
        EXPECT_EQ(errorText, c.errorText) << c.name;
    }
}

// The probe reads only the bytes given: a directory that starts or ends
// past the end of the file refuses it, and so do the tags of other
// variants or of a size missing.
TEST(ImgTiff, ProbeRefusesBrokenFiles) {
    ImgTiffTestStrips strips;
    const std::vector<uint8_t> good = strips.File();
    ASSERT_TRUE(ImgTiffTestProbe(good));
    // Stops short of the last 4 bytes, the next directory's offset: of 212 bytes the entries end
    // at 208, and each length tried, 0 to 207, cuts into them or earlier parts.
    for (size_t size = 0; size + 4 < good.size(); ++size)
        EXPECT_FALSE(ImgTiffTestProbe(std::vector<uint8_t>(good.begin(), good.begin() + long(size)))) << size;

    std::vector<uint8_t> bigEndian = good;
    bigEndian[0] = bigEndian[1] = 'M';
    EXPECT_FALSE(ImgTiffTestProbe(bigEndian));
    std::vector<uint8_t> magic = good;
    magic[2] = 43;
    EXPECT_FALSE(ImgTiffTestProbe(magic));
    std::vector<uint8_t> manyEntries = good;
    // Low byte of the entry count, at 86 in the 212-byte file. Eleven entries would end at 88 +
    // 132 = 220, past the end.
    manyEntries[good.size() - 4 - 10 * 12 - 2] = 11;
    EXPECT_FALSE(ImgTiffTestProbe(manyEntries));
    std::vector<uint8_t> farDirectory = good;
    // Highest byte of the directory offset, which turns 86 into 0x80000056; read as a signed
    // number it would be negative.
    farDirectory[7] = 0x80;
    EXPECT_FALSE(ImgTiffTestProbe(farDirectory));

    // A missing tag stands for its TIFF default. That is uncompressed and one sample, both
    // accepted, but 1 bit and unsigned integers, both refused. In the last row only the low half
    // of 0x10003 belongs to the SHORT, so the width is still 3.
    const struct {
        const char* name;
        uint16_t tag;
        uint16_t type;   // 0: the entry is left out
        uint32_t count;
        uint32_t value;
        bool accepted;
    } cases[] = {
        {"16 bits", 258, IMG_TIFF_TEST_SHORT, 1, 16, false},
        {"no bits per sample", 258, 0, 0, 0, false},
        {"LZW", 259, IMG_TIFF_TEST_SHORT, 1, 5, false},
        {"no compression tag", 259, 0, 0, 0, true},
        {"three samples", 277, IMG_TIFF_TEST_SHORT, 1, 3, false},
        {"no samples tag", 277, 0, 0, 0, true},
        {"unsigned samples", 339, IMG_TIFF_TEST_SHORT, 1, 1, false},
        {"no sample format", 339, 0, 0, 0, false},
        {"no width", 256, 0, 0, 0, false},
        {"no height", 257, 0, 0, 0, false},
        {"two widths", 256, IMG_TIFF_TEST_SHORT, 2, 3, false},
        {"a rational width", 256, 5, 1, 3, false},
        {"a SHORT with more bytes set", 256, IMG_TIFF_TEST_SHORT, 1, 0x10003, true},
    };
    for (const auto& c : cases) {
        ImgTiffTestStrips variant;
        // Replaces the whole entry in place, which works because each tag in the table exists in
        // the good image.
        if (c.type)
            *variant.Entry(c.tag) = {c.tag, c.type, c.count, c.value};
        else
            variant.Drop(c.tag);
        ImgDims dims{};
        EXPECT_EQ(ImgTiffTestProbe(variant.File(), &dims), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(dims, IMG_TIFF_TEST_DIMS) << c.name;
        }
    }
}

// Formats, level counts and sizes a file of this kind cannot hold leave
// the array as it was.
TEST(ImgTiff, WriterRefusesWhatItCannotHold) {
    // The last size needs 30000 * 20000 * 4 = 2,400,000,000 bytes, which still fits 32 unsigned
    // bits but exceeds 2^31, so a check for unsigned overflow alone would let it through.
    ImgGifTiffTestExpectRefusals(ImgTiffSave, {
                                                  {GR_FORMAT_ARGB_8888, {1, 1}, 1},
                                                  {GR_FORMAT_R_32F, {1, 1}, 2},
                                                  {GR_FORMAT_R_32F, {0, 3}, 1},
                                                  {GR_FORMAT_R_32F, {3, 0}, 1},
                                                  {GR_FORMAT_R_32F, {30000, 20000}, 1},
                                              });
}

// A level of another format or count is refused without a write; another
// platform is reported and the image still decodes.
TEST(ImgTiff, DecodeAssertsItsArguments) {
    // The strings repeat the decoder's asserted conditions word for word, so rewording one there
    // means changing it here. The final flag tells whether the image is still decoded after the
    // report.
    ImgGifTiffTestExpectArgumentChecks(
        ImgTiffDecode, ImgTiffTestStrips().File(), IMG_TIFF_TEST_DIMS,
        {
            {GR_FORMAT_ARGB_8888, 1, TARGET_PLATFORM_WIN32, "levels == 1 && format == GR_FORMAT_R_32F", false},
            {GR_FORMAT_R_32F, 2, TARGET_PLATFORM_WIN32, "levels == 1 && format == GR_FORMAT_R_32F", false},
            {GR_FORMAT_R_32F, 1, 5, "platform == TARGET_PLATFORM_WIN32", true},
        },
        "TIFF image size differs from the level's");
}
