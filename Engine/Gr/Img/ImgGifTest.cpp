/*
 * Checks the GIF writer, reader, probe and palette builder against each other, against outside
 * programs and against files assembled byte by byte. Generated pictures hold red, green, blue
 * bytes and are turned into blue, green, red levels where the engine's functions take or return
 * pixels. The peer tests exchange files with ImageMagick, Pillow and giflib, so they need those
 * programs; the other tests run without them. The hand-built files come from small helpers for
 * header, image and code stream, which do not check what they are given, so that broken files can
 * be made from the same pieces as good ones.
 */
#include "Engine/Gr/Img/ImgGif.h"

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgDecodeTestDriver.h"
#include "Engine/Gr/Img/ImgGifTiffTestUtil.h"
#include "Engine/Gr/Img/ImgMem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using ImgGifTestRgb = std::vector<uint8_t>;  // red, green, blue per pixel

// A picture of red, green, blue bytes.
struct ImgGifTestPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    ImgGifTestRgb rgb;

    // The "RGB 888" level: blue, green, red.
    std::vector<uint8_t> Level() const {
        // Swapping the outer bytes undoes itself, so calling this on a picture that holds blue,
        // green, red gives red, green, blue back. ManyColoursAreReducedToTheTable uses it that
        // way.
        std::vector<uint8_t> level(rgb);
        for (size_t i = 0; i + 2 < level.size(); i += 3)
            std::swap(level[i], level[i + 2]);
        return level;
    }
};

// Depends on the position alone, so the pictures are the same on every run and a failure can be
// repeated. The shift in the last line binds tighter than the xor: h ^ (h >> 12).
uint32_t ImgGifTestHash(uint32_t x, uint32_t y) {
    uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ h >> 12;
}

// colours (at most 256) distinct colours in runs, every third pixel
// scattered, so the code holds long strings and new ones.
ImgGifTestPicture ImgGifTestPalettePicture(uint32_t width, uint32_t height, unsigned colours) {
    ImgGifTestPicture picture{width, height, {}};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t hash = ImgGifTestHash(x, y);
            // Where the hash is not a multiple of 3, c stays the same for four pixels and moves on
            // by one per row; elsewhere it comes from the hash's upper bits. A small picture need
            // not contain all the colours asked for.
            const uint32_t c = (hash % 3 ? x / 4 + y : hash >> 8) % colours;
            // 37 is odd, so c * 37 + 11 takes a different value modulo 256 for each c below 256;
            // red alone keeps the colours distinct. For example c = 0 gives 11, 7, 0 and c = 1
            // gives 48, 108, 53.
            picture.rgb.insert(picture.rgb.end(), {uint8_t(c * 37 + 11), uint8_t(c * 101 + 7), uint8_t(c * 53)});
        }
    }
    return picture;
}

// Width x height distinct colours (for sides up to 256).
ImgGifTestPicture ImgGifTestGradient(uint32_t width, uint32_t height) {
    // Blue tells apart neighbours whose red is rounded to the same value: at width 256, x = 0 and
    // x = 1 both have red 0, but blue 0 and 3.
    ImgGifTestPicture picture{width, height, {}};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x)
            picture.rgb.insert(picture.rgb.end(), {uint8_t(x * 255 / width), uint8_t(y * 255 / height),
                                                   uint8_t((x * 3 + y * 5) & 0xFF)});
    }
    return picture;
}

// Saves the picture as a single level. The check on the result does not stop the test, since a
// function that returns a value cannot use ASSERT; after a failed save the caller gets whatever
// the array holds.
std::vector<uint8_t> ImgGifTestSave(const ImgGifTestPicture& picture) {
    const std::vector<uint8_t> level = picture.Level();
    const uint8_t* levels[] = {level.data()};
    TFArray<uint8_t> out;
    EXPECT_TRUE(ImgGifSave(levels, GR_FORMAT_RGB_888, {picture.width, picture.height}, 1, &out,
                           TARGET_PLATFORM_WIN32, 0));
    return std::vector<uint8_t>(out.begin(), out.end());
}

// Runs the decoder over the file whole and in pieces of 7 bytes; both must
// give the same level, which is answered.
std::vector<uint8_t> ImgGifTestDecode(const std::vector<uint8_t>& file, ImgDims dims) {
    // The whole file goes in as one piece, which makes this run the reference for the one in
    // pieces.
    const ImgDecodeTestRun run = ImgDecodeTestFeed(file, file.size());
    EXPECT_EQ(run.last, IMG_DECODE_DONE) << run.errorText;
    EXPECT_EQ(run.format, GR_FORMAT_RGB_888);
    EXPECT_EQ(run.dims, dims);
    EXPECT_EQ(run.levels, 1u);
    // With 7 bytes at a time the header, colour table and code stream are all cut at awkward
    // places, so a decoder that loses its state between pieces shows up here.
    const ImgDecodeTestRun pieces = ImgDecodeTestFeed(file, 7);
    EXPECT_EQ(pieces.levelBytes, run.levelBytes);
    // A failed decode may have no level; the empty answer then fails the caller's comparison
    // instead of indexing an empty vector.
    return run.levelBytes.empty() ? std::vector<uint8_t>() : run.levelBytes[0];
}

// Hand-built files. A colour table of entries x red, green, blue; its
// packed size field is log2(entries) - 1.
uint8_t ImgGifTestTableBits(const ImgGifTestRgb& table) {
    // Finds the smallest field whose table of 6 << bits bytes holds the given one: 12 bytes (4
    // colours) give 1 and so 0x81, 768 bytes give 7 and so 0x87. The entry count should be a power
    // of two, since the header and image helpers write the table without padding. An empty table
    // gives 0, with the table flag clear.
    uint8_t bits = 0;
    while ((6u << bits) < table.size())
        ++bits;
    return table.empty() ? 0 : uint8_t(0x80 | bits);
}

// Low byte first, as GIF stores its sizes: 300 becomes 0x2C, 0x01.
void ImgGifTestPutU16(std::vector<uint8_t>* bytes, uint32_t value) {
    bytes->push_back(uint8_t(value));
    bytes->push_back(uint8_t(value >> 8));
}

// Signature, screen size, packed byte, background index and aspect ratio take 13 bytes, then the
// table follows. The packed byte is thus at offset 10, which WriterGoldenBytes relies on. The
// signature must have at least 6 characters.
std::vector<uint8_t> ImgGifTestHeader(const char* signature, ImgDims screen, const ImgGifTestRgb& table) {
    std::vector<uint8_t> bytes(signature, signature + 6);
    ImgGifTestPutU16(&bytes, screen.x);
    ImgGifTestPutU16(&bytes, screen.y);
    bytes.insert(bytes.end(), {ImgGifTestTableBits(table), 0, 0});
    bytes.insert(bytes.end(), table.begin(), table.end());
    return bytes;
}

// Codes (value, width) packed least significant bit first into sub-blocks
// after the code size byte, then the terminator.
using ImgGifTestCodes = std::vector<std::pair<uint32_t, unsigned>>;

// The caller picks each width, so a test must itself follow the growth of the code table. A code
// has to fit its width, or its upper bits run into the next code.
std::vector<uint8_t> ImgGifTestStream(unsigned codeSize, const ImgGifTestCodes& codes) {
    std::vector<uint8_t> data;
    uint64_t bits = 0;
    unsigned count = 0;
    for (const auto& [code, width] : codes) {
        // The new code goes above the bits still waiting, and full bytes leave from the bottom.
        // Codes 4, 0, 1 of 3 bits each make 4 + (1 << 6) = 0x44, with one bit left over for the
        // next byte.
        bits |= uint64_t(code) << count;
        for (count += width; count >= 8; count -= 8, bits >>= 8)
            data.push_back(uint8_t(bits));
    }
    // The last byte is filled up with zero bits.
    if (count)
        data.push_back(uint8_t(bits));
    std::vector<uint8_t> stream = {uint8_t(codeSize)};
    // A sub-block's length is a single byte, so longer data is split every 255 bytes.
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t length = std::min<size_t>(255, data.size() - at);
        stream.push_back(uint8_t(length));
        stream.insert(stream.end(), data.begin() + long(at), data.begin() + long(at + length));
    }
    stream.push_back(0);
    return stream;
}

// Writes the image separator, position and size, the packed byte with the local table's size and
// the interlace bit 0x40, the local table if there is one, then the stream. Position and size are
// not checked against a screen, which lets the probe test place images outside it.
std::vector<uint8_t> ImgGifTestImage(ImgDims at, ImgDims dims, bool interlaced, const ImgGifTestRgb& table,
                                     const std::vector<uint8_t>& stream) {
    std::vector<uint8_t> bytes = {','};
    ImgGifTestPutU16(&bytes, at.x);
    ImgGifTestPutU16(&bytes, at.y);
    ImgGifTestPutU16(&bytes, dims.x);
    ImgGifTestPutU16(&bytes, dims.y);
    bytes.push_back(uint8_t(ImgGifTestTableBits(table) | (interlaced ? 0x40 : 0)));
    bytes.insert(bytes.end(), table.begin(), table.end());
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    return bytes;
}

std::vector<uint8_t> ImgGifTestJoin(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> bytes;
    for (const std::vector<uint8_t>& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// Four clearly different colours, so that a wrong index or swapped channels change the level.
// Index 0 is 200, 0, 0.
const ImgGifTestRgb IMG_GIF_TEST_TABLE4 = {200, 0, 0, 0, 150, 0, 0, 0, 100, 10, 20, 30};
const std::vector<uint8_t> IMG_GIF_TEST_TRAILER = {';'};
// The 1 after the length sets the transparency flag. The decode case that uses this block still
// expects index 2 in its table colour, as an "RGB 888" level has no room for transparency.
const std::vector<uint8_t> IMG_GIF_TEST_CONTROL = {'!', 0xF9, 4, 1, 0, 0, 2, 0};  // colour 2 transparent

// 3 x 2, indices 0 1 2 / 3 0 1: the width grows from 3 to 4 bits once code
// 8 is next, and code 6 is the string 0 1.
std::vector<uint8_t> ImgGifTestBasicStream() {
    // With code size 2, codes 0 to 3 are colours, 4 clears, 5 ends and 6 is the first free one.
    // After the clear, 0 adds nothing, 1 adds 6 (0 1) and 2 adds 7 (1 2), so the next free code is
    // 8 and the remaining codes take 4 bits. Together they fill exactly 24 bits.
    return ImgGifTestStream(2, {{4, 3}, {0, 3}, {1, 3}, {2, 3}, {3, 4}, {6, 4}, {5, 4}});
}

std::vector<uint8_t> ImgGifTestBasicFile() {
    return ImgGifTestJoin({ImgGifTestHeader("GIF87a", {3, 2}, IMG_GIF_TEST_TABLE4),
                           ImgGifTestImage({0, 0}, {3, 2}, false, {}, ImgGifTestBasicStream()),
                           IMG_GIF_TEST_TRAILER});
}

// Colours of the indices through a table of red, green, blue entries, as
// an "RGB 888" level; indices past the table are white.
std::vector<uint8_t> ImgGifTestColours(const ImgGifTestRgb& table, const std::vector<unsigned>& indices) {
    std::vector<uint8_t> level;
    for (unsigned index : indices) {
        // Runs 2, 1, 0, which puts blue first.
        for (unsigned channel = 3; channel-- > 0;)
            level.push_back(3 * index < table.size() ? table[3 * index + channel] : 0xFF);
    }
    return level;
}

// Hands pictures to the outside programs as headerless bytes and reads their answers back the same
// way. The Python programs name files without a folder while the other commands go through Path,
// so RunPython has to work in the folder that Path points to. The intermediate files have fixed
// names and are overwritten by the next call.
class ImgGifPeerTest : public CImgGifTiffPeerTest {
protected:
    void WritePicture(const ImgGifTestPicture& picture, const std::string& name) const {
        Write(Path(name), picture.rgb);
    }

    // Pillow's own GIF of the picture, its colours as a palette in order of
    // appearance.
    bool PillowGif(const ImgGifTestPicture& picture, bool interlaced, int transparent,
                   const std::string& out) const {
        // The program below opens this very name, so the picture has to be written before it runs.
        WritePicture(picture, "source.rgb");
        // Indices are given out in order of first appearance, so transparent counts in that order
        // too, and -1 leaves the option out. The indices go into a bytearray, which takes values
        // up to 255, so a picture of more than 256 colours makes the program fail. Interlacing is
        // stated either way and does not depend on Pillow's default.
        const std::string program =
            "from PIL import Image\n"
            "data = open('source.rgb', 'rb').read()\n"
            "colours, index, pixels = [], {}, bytearray()\n"
            "for i in range(0, len(data), 3):\n"
            "    c = data[i:i + 3]\n"
            "    if c not in index:\n"
            "        index[c] = len(colours)\n"
            "        colours.append(c)\n"
            "    pixels.append(index[c])\n"
            "image = Image.frombytes('P', (" + std::to_string(picture.width) + ", " +
            std::to_string(picture.height) +
            "), bytes(pixels))\n"
            "image.putpalette(b''.join(colours))\n"
            "options = {'interlace': " + (interlaced ? "True" : "False") + "}\n" +
            (transparent >= 0 ? "options['transparency'] = " + std::to_string(transparent) + "\n" : "") +
            "image.save('" + out + "', **options)\n";
        return RunPython(program);
    }

    bool MagickGif(const ImgGifTestPicture& picture, bool interlaced, const std::string& out) const {
        WritePicture(picture, "source.rgb");
        // Raw rgb input has no header, so ImageMagick must be told the size and depth.
        const std::string size = std::to_string(picture.width) + "x" + std::to_string(picture.height);
        return Run(std::string(IMG_PEER_CONVERT) + " -size " + size + " -depth 8 rgb:" + Path("source.rgb") +
                   (interlaced ? " -interlace GIF " : " -interlace none ") + Path(out));
    }

    // The pixels as ImageMagick and as Pillow read them, red, green, blue.
    ImgGifTestRgb MagickRgb(const std::string& name) const {
        // An 8-bit rgb output has the same layout as the picture's bytes and can be compared with
        // them directly.
        EXPECT_TRUE(Run(std::string(IMG_PEER_CONVERT) + " " + Path(name) + " -depth 8 rgb:" + Path("magick.rgb")));
        return Read(Path("magick.rgb"));
    }
    ImgGifTestRgb PillowRgb(const std::string& name) const {
        // The file holds palette indices; the conversion to RGB looks them up, so the bytes
        // compare with the picture's.
        EXPECT_TRUE(RunPython("from PIL import Image\nopen('pillow.rgb', 'wb').write(Image.open('" + name +
                              "').convert('RGB').tobytes())\n"));
        return Read(Path("pillow.rgb"));
    }
};

}  // namespace

// Files written by ImageMagick and Pillow, plain and interlaced, with few
// colours (small code sizes) and with enough scattered pixels to fill the
// code table; Pillow's with a transparent colour carry a graphic control
// extension. The reader gives the source pixels, rows in display order.
TEST_F(ImgGifPeerTest, ReadsFilesOfImageMagickAndPillow) {
    TEST_REQUIRE(TestHasProgram("giftext"), "giftext (giflib-tools) is missing");
    // A transparent of -1 asks for no transparent colour. The Pillow case of 2 colours makes index
    // 1 transparent, and the level is still expected to show that colour's own value.
    const struct {
        bool pillow;
        uint32_t width;
        uint32_t height;
        unsigned colours;
        bool interlaced;
        int transparent;
    } cases[] = {
        {false, 23, 17, 200, false, -1}, {false, 23, 17, 200, true, -1},  {false, 40, 33, 3, true, -1},
        {false, 300, 200, 256, false, -1}, {true, 23, 17, 200, false, -1}, {true, 23, 17, 200, true, -1},
        {true, 40, 33, 2, false, 1},      {true, 300, 200, 256, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.pillow ? "Pillow " : "ImageMagick ") + std::to_string(c.width) + " x " +
                     std::to_string(c.height) + (c.interlaced ? " interlaced" : ""));
        const ImgGifTestPicture picture = ImgGifTestPalettePicture(c.width, c.height, c.colours);
        // A failed tool ends the test here; going on could read the file that an earlier case left
        // under the same name.
        ASSERT_TRUE(c.pillow ? PillowGif(picture, c.interlaced, c.transparent, "peer.gif")
                             : MagickGif(picture, c.interlaced, "peer.gif"));
        // Confirms through giftext that the file really has the row order asked for. If the tool
        // ignored the option, the interlaced cases would pass without testing interlaced rows.
        // Neither of the two texts contains the other, so the search is unambiguous.
        const std::string text = Output("giftext " + Path("peer.gif"));
        EXPECT_NE(text.find(c.interlaced ? "Image is Interlaced" : "Image is Non Interlaced"), std::string::npos);
        const std::vector<uint8_t> file = Read(Path("peer.gif"));
        if (c.transparent >= 0) {
            // The first bytes of a graphic control extension, searched for so that the case proves
            // something about files which carry one.
            const std::vector<uint8_t> control = {'!', 0xF9, 4};
            EXPECT_NE(std::search(file.begin(), file.end(), control.begin(), control.end()), file.end());
        }
        EXPECT_EQ(ImgGifTestDecode(file, {c.width, c.height}), picture.Level());
    }
}

// Our files as giflib, ImageMagick and Pillow read them: the structure,
// and the source pixels where the image has at most 256 colours. 1 x 1
// and 2 x 1 open their sub-block at the final flush; 255 distinct pixels
// end when 512 is the next code; the scattered 300 x 200 image clears the
// full table several times.
TEST_F(ImgGifPeerTest, WrittenFilesReadBackInGiflibImageMagickAndPillow) {
    TEST_REQUIRE(TestHasProgram("giftext"), "giftext (giflib-tools) is missing");
    // All of these have at most 256 colours, so the writer keeps them exactly. In the row of 255
    // different pixels no string repeats: each code after the first adds one entry from 258 on,
    // 254 in all, which fills 511 and makes 512 next. The end code is then the first one of 10
    // bits.
    const ImgGifTestPicture pictures[] = {
        ImgGifTestPalettePicture(1, 1, 1),     ImgGifTestPalettePicture(2, 1, 2),
        ImgGifTestPalettePicture(1, 3, 2),     ImgGifTestPalettePicture(37, 23, 200),
        ImgGifTestGradient(255, 1),            ImgGifTestPalettePicture(300, 200, 256),
    };
    for (const ImgGifTestPicture& picture : pictures) {
        const std::string size = std::to_string(picture.width) + " x " + std::to_string(picture.height);
        SCOPED_TRACE(size);
        Write(Path("ours.gif"), ImgGifTestSave(picture));
        const std::string text = Output("giftext " + Path("ours.gif"));
        const std::string width = std::to_string(picture.width), height = std::to_string(picture.height);
        // The message carries giftext's output, which shows what was written when a size is wrong.
        EXPECT_NE(text.find("Screen Size - Width = " + width + ", Height = " + height + "."), std::string::npos)
            << text;
        EXPECT_NE(text.find("Image Size - Left = 0, Top = 0, Width = " + width + ", Height = " + height + "."),
                  std::string::npos);
        EXPECT_NE(text.find("GIF file terminated normally."), std::string::npos);
        // Both readers are compared with the source itself and not with each other, so one mistake
        // shared by our writer and reader cannot hide.
        EXPECT_EQ(MagickRgb("ours.gif"), picture.rgb);
        EXPECT_EQ(PillowRgb("ours.gif"), picture.rgb);
    }
}

// Adds up the absolute differences over all channel bytes. worst is only ever raised, so the
// caller has to start it at 0.
uint64_t ImgGifTestTotalError(const ImgGifTestRgb& a, const ImgGifTestRgb& b, int* worst) {
    EXPECT_EQ(a.size(), b.size());
    uint64_t total = 0;
    // Pictures of unequal size have already failed the check above; the shorter length keeps the
    // loop inside both.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const int error = abs(int(a[i]) - int(b[i]));
        *worst = std::max(*worst, error);
        total += uint64_t(error);
    }
    return total;
}

// More than 256 colours: the outside readers see the pixels ours does, and
// the median cut's table is about as near the source as ImageMagick's own
// reduction to 256 colours.
TEST_F(ImgGifPeerTest, ManyColoursAreReducedToTheTable) {
    // 64 x 64 gives 4096 different colours, far beyond the table, so this goes through the median
    // cut.
    const ImgGifTestPicture picture = ImgGifTestGradient(64, 64);
    const std::vector<uint8_t> file = ImgGifTestSave(picture);
    Write(Path("ours.gif"), file);
    ImgGifTestPicture decoded = picture;
    // The decoder answers blue, green, red, so decoded.rgb holds the wrong order until the next
    // line swaps it.
    decoded.rgb = ImgGifTestDecode(file, {64, 64});
    decoded.rgb = decoded.Level();  // back to red, green, blue
    // The readers must agree on what the file says. The source is no yardstick here, because the
    // reduction changes the pixels.
    EXPECT_EQ(MagickRgb("ours.gif"), decoded.rgb);
    EXPECT_EQ(PillowRgb("ours.gif"), decoded.rgb);

    Write(Path("source.rgb"), picture.rgb);
    // +dither turns dithering off in ImageMagick. Spread errors would raise its per-pixel
    // differences and make the limits below too easy to meet.
    ASSERT_TRUE(Run(std::string(IMG_PEER_CONVERT) + " -size 64x64 -depth 8 rgb:" + Path("source.rgb") +
                    " +dither -colors 256 rgb:" + Path("reduced.rgb")));
    int worst = 0, magickWorst = 0;
    const uint64_t total = ImgGifTestTotalError(decoded.rgb, picture.rgb, &worst);
    const uint64_t magickTotal = ImgGifTestTotalError(Read(Path("reduced.rgb")), picture.rgb, &magickWorst);
    // Allows a tenth more total error and half more worst error than ImageMagick has. The integer
    // division rounds down: a magickWorst of 11 allows 16.
    EXPECT_LE(total, magickTotal * 11 / 10);
    EXPECT_LE(worst, magickWorst * 3 / 2);
}

// The exact bytes of a 1 x 1 and a 2 x 1 file: header, table, image header,
// code size 8, one sub-block (clear, codes, end in 9 bits), terminator,
// trailer.
TEST(ImgGif, WriterGoldenBytes) {
    // With code size 8, 256 clears and 257 ends. For one pixel the codes 256, 0, 257 set bits 8,
    // 18 and 26, hence 00 01 04 04. For two pixels 256, 0, 1, 257 set bits 8, 18, 27 and 35, hence
    // 00 01 04 08 08. The first number of each entry is the sub-block's length.
    const struct {
        ImgGifTestPicture picture;
        std::vector<uint8_t> data;
    } cases[] = {
        {{1, 1, {10, 20, 30}}, {4, 0x00, 0x01, 0x04, 0x04}},
        {{2, 1, {10, 20, 30, 40, 50, 60}}, {5, 0x00, 0x01, 0x04, 0x08, 0x08}},
    };
    for (const auto& c : cases) {
        ImgGifTestRgb table(c.picture.rgb);
        // The writer stores all 256 entries whatever the colour count, and those not used must be
        // zero, as ImgGifBuildPalette leaves them.
        table.resize(768);
        std::vector<uint8_t> expected = ImgGifTestHeader("GIF87a", {c.picture.width, c.picture.height}, table);
        // ImgGifTestHeader makes 0x87 of a full table; the writer also sets the three colour
        // resolution bits, 0x70.
        expected[10] = 0xF7;
        // Just the code size goes in as the stream; the sub-block, its terminator and the trailer
        // are appended below.
        const std::vector<uint8_t> image = ImgGifTestImage({0, 0}, {c.picture.width, c.picture.height}, false, {},
                                                           {8});
        expected.insert(expected.end(), image.begin(), image.end());
        expected.insert(expected.end(), c.data.begin(), c.data.end());
        expected.insert(expected.end(), {0, ';'});
        EXPECT_EQ(ImgGifTestSave(c.picture), expected) << c.picture.width;
    }
}

// Our writer's files through our reader: the source pixels for up to 256
// colours, at sizes around the sub-block and table edges.
TEST(ImgGif, RoundTrip) {
    // Each picture has at most 256 colours, since a larger number would be reduced and could not
    // come back equal. The row of 256 different pixels goes one code past the point where 10 bits
    // are first needed.
    const ImgGifTestPicture pictures[] = {
        ImgGifTestPalettePicture(1, 1, 1),    ImgGifTestPalettePicture(1, 200, 7),
        ImgGifTestGradient(256, 1),           ImgGifTestPalettePicture(509, 3, 256),
        ImgGifTestPalettePicture(640, 97, 256),
    };
    for (const ImgGifTestPicture& picture : pictures)
        EXPECT_EQ(ImgGifTestDecode(ImgGifTestSave(picture), {picture.width, picture.height}), picture.Level())
            << picture.width << " x " << picture.height;
}

// Files built code by code: strings and growing widths, a code that names
// the string being added, clears, local tables over the global one,
// interlaced rows, streams that end early, entries no table sets, an image
// placed inside a larger screen, a graphic control extension.
TEST(ImgGif, HandBuiltFilesDecode) {
    // Two entries against the global table's four. The case expects colours 0 and 1 from here and
    // 2 and 3 still from the global table, so a local table is laid over the global one and does
    // not replace it whole.
    const ImgGifTestRgb local = {1, 2, 3, 4, 5, 6};
    // For the interlaced case. Its codes come in file order, rows 0, 8, then 4, then 2, 6, then 1,
    // 3, 5, 7, 9, each row having the colour of its own number, so a correct decode shows 0 to 9
    // from top to bottom. Code size 4 makes 16 the clear and 17 the end.
    const ImgGifTestRgb table16 = [] {
        ImgGifTestRgb table;
        for (unsigned i = 0; i < 16; ++i)
            table.insert(table.end(), {uint8_t(i * 16), uint8_t(255 - i), uint8_t(i)});
        return table;
    }();
    const std::vector<uint8_t> header4 = ImgGifTestHeader("GIF89a", {3, 2}, IMG_GIF_TEST_TABLE4);
    // In "code being added", 6 is used while it is the next free code: it stands for the previous
    // string plus that string's first colour, 1 1, which makes three pixels of colour 1. In "clear
    // mid-stream" the second clear empties the table, so 6 means 2 2; without it, 6 would still be
    // 3 1.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        // The size of the first image and not of the screen: the case with a control extension
        // puts 3 x 2 pixels at 2, 2 on a 5 x 4 screen, touching its right and bottom edges.
        ImgDims dims;
        // Pixels that a short stream leaves out are expected in colour 0. A second image is
        // expected to change nothing; its one pixel, in local colour 1, would otherwise replace
        // the top left one.
        std::vector<uint8_t> level;
    } cases[] = {
        {"strings", ImgGifTestBasicFile(), {3, 2}, ImgGifTestColours(IMG_GIF_TEST_TABLE4, {0, 1, 2, 3, 0, 1})},
        {"code being added",
         ImgGifTestJoin({header4, ImgGifTestImage({0, 0}, {3, 1}, false, {},
                                                   ImgGifTestStream(2, {{4, 3}, {1, 3}, {6, 3}, {5, 3}})),
                         IMG_GIF_TEST_TRAILER}),
         {3, 1},
         ImgGifTestColours(IMG_GIF_TEST_TABLE4, {1, 1, 1})},
        {"clear mid-stream",
         ImgGifTestJoin({header4,
                         ImgGifTestImage({0, 0}, {2, 2}, false, {},
                                         ImgGifTestStream(2, {{4, 3}, {3, 3}, {1, 3}, {4, 3}, {2, 3}, {6, 3},
                                                              {5, 3}})),
                         IMG_GIF_TEST_TRAILER}),
         {2, 2},
         ImgGifTestColours(IMG_GIF_TEST_TABLE4, {3, 1, 2, 2})},
        {"local table",
         ImgGifTestJoin({header4, ImgGifTestImage({0, 0}, {3, 2}, false, local, ImgGifTestBasicStream()),
                         IMG_GIF_TEST_TRAILER}),
         {3, 2},
         ImgGifTestColours({1, 2, 3, 4, 5, 6, 0, 0, 100, 10, 20, 30}, {0, 1, 2, 3, 0, 1})},
        {"interlaced",
         ImgGifTestJoin({ImgGifTestHeader("GIF87a", {1, 10}, table16),
                         ImgGifTestImage({0, 0}, {1, 10}, true, {},
                                         ImgGifTestStream(4, {{16, 5}, {0, 5}, {8, 5}, {4, 5}, {2, 5}, {6, 5}, {1, 5},
                                                              {3, 5}, {5, 5}, {7, 5}, {9, 5}, {17, 5}})),
                         IMG_GIF_TEST_TRAILER}),
         {1, 10},
         ImgGifTestColours(table16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
        {"end code early",
         ImgGifTestJoin({header4, ImgGifTestImage({0, 0}, {3, 2}, false, {},
                                                   ImgGifTestStream(2, {{4, 3}, {3, 3}, {2, 3}, {5, 3}})),
                         IMG_GIF_TEST_TRAILER}),
         {3, 2},
         ImgGifTestColours(IMG_GIF_TEST_TABLE4, {3, 2, 0, 0, 0, 0})},
        {"data end early",
         ImgGifTestJoin({header4,
                         ImgGifTestImage({0, 0}, {3, 2}, false, {}, ImgGifTestStream(2, {{4, 3}, {3, 3}, {2, 3}})),
                         IMG_GIF_TEST_TRAILER}),
         {3, 2},
         ImgGifTestColours(IMG_GIF_TEST_TABLE4, {3, 2, 0, 0, 0, 0})},
        {"white past the table",
         ImgGifTestJoin({ImgGifTestHeader("GIF87a", {2, 1}, {9, 9, 9, 8, 8, 8}),
                         ImgGifTestImage({0, 0}, {2, 1}, false, {},
                                         ImgGifTestStream(2, {{4, 3}, {3, 3}, {1, 3}, {5, 3}})),
                         IMG_GIF_TEST_TRAILER}),
         {2, 1},
         ImgGifTestColours({9, 9, 9, 8, 8, 8}, {3, 1})},
        {"inside a larger screen with a control extension",
         ImgGifTestJoin({ImgGifTestHeader("GIF89a", {5, 4}, IMG_GIF_TEST_TABLE4), IMG_GIF_TEST_CONTROL,
                         ImgGifTestImage({2, 2}, {3, 2}, false, {}, ImgGifTestBasicStream()), IMG_GIF_TEST_TRAILER}),
         {3, 2},
         ImgGifTestColours(IMG_GIF_TEST_TABLE4, {0, 1, 2, 3, 0, 1})},
        {"second image left alone",
         ImgGifTestJoin({header4,
                         ImgGifTestImage({0, 0}, {3, 2}, false, {}, ImgGifTestBasicStream()),
                         ImgGifTestImage({0, 0}, {1, 1}, false, local, ImgGifTestStream(2, {{4, 3}, {1, 3}, {5, 3}})),
                         IMG_GIF_TEST_TRAILER}),
         {3, 2},
         ImgGifTestColours(IMG_GIF_TEST_TABLE4, {0, 1, 2, 3, 0, 1})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImgGifTestDecode(c.file, c.dims), c.level) << c.name;
}

// The probe takes only whole files whose every block fits: no prefix of a
// good file, nothing after the trailer, a colour table for the first
// image, an image inside the screen, code sizes 2 to 9, extensions of one
// data sub-block.
TEST(ImgGif, ProbeRefusesBrokenFiles) {
    // The plain valid file, used whole, cut short and with a byte added.
    const std::vector<uint8_t> good = ImgGifTestBasicFile();
    unsigned format = 0, levels = 0;
    ImgDims dims{};
    // The good file has to pass first, or the refusals below would prove nothing.
    ASSERT_TRUE(ImgGifReadHeader(good.data(), uint32_t(good.size()), &format, &dims, &levels));
    EXPECT_EQ(format, GR_FORMAT_RGB_888);
    EXPECT_EQ(dims, (ImgDims{3, 2}));
    EXPECT_EQ(levels, 1u);
    // Every cut, from no bytes at all to all but the trailer.
    for (size_t size = 0; size < good.size(); ++size)
        EXPECT_FALSE(ImgGifReadHeader(good.data(), uint32_t(size), &format, &dims, &levels)) << size;

    // Valid parts on which most cases build, each then changing one thing, so that a refusal
    // points to that one rule.
    const std::vector<uint8_t> header4 = ImgGifTestHeader("GIF89a", {3, 2}, IMG_GIF_TEST_TABLE4);
    const std::vector<uint8_t> image = ImgGifTestImage({0, 0}, {3, 2}, false, {}, ImgGifTestBasicStream());
    std::vector<uint8_t> codeSize = image;
    // The table and screen rules are tried on a second image as well: a local table there does not
    // help a first image without one, and an image at row 2 of a screen 2 high is refused. Both
    // cases of data past the end claim more bytes than the file has left, 9 and 5 where 2 remain.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        // Code size 9 is accepted even with no data behind it, which shows that the probe checks
        // how the blocks fit and leaves the codes to the decoder.
        bool accepted;
    } cases[] = {
        {"a byte after the trailer", ImgGifTestJoin({good, {0}}), false},
        {"GIF88a", ImgGifTestJoin({ImgGifTestHeader("GIF88a", {3, 2}, IMG_GIF_TEST_TABLE4), image,
                                   IMG_GIF_TEST_TRAILER}),
         false},
        {"no colour table",
         ImgGifTestJoin({ImgGifTestHeader("GIF89a", {3, 2}, {}), image, IMG_GIF_TEST_TRAILER}), false},
        {"a local table on the second image only",
         ImgGifTestJoin({ImgGifTestHeader("GIF89a", {3, 2}, {}), image,
                         ImgGifTestImage({0, 0}, {3, 2}, false, IMG_GIF_TEST_TABLE4, ImgGifTestBasicStream()),
                         IMG_GIF_TEST_TRAILER}),
         false},
        {"a local table on the first image",
         ImgGifTestJoin({ImgGifTestHeader("GIF89a", {3, 2}, {}),
                         ImgGifTestImage({0, 0}, {3, 2}, false, IMG_GIF_TEST_TABLE4, ImgGifTestBasicStream()),
                         IMG_GIF_TEST_TRAILER}),
         true},
        {"no image", ImgGifTestJoin({header4, IMG_GIF_TEST_TRAILER}), false},
        {"no trailer", ImgGifTestJoin({header4, image}), false},
        {"an unknown block", ImgGifTestJoin({header4, {0}, image, IMG_GIF_TEST_TRAILER}), false},
        {"right of the screen",
         ImgGifTestJoin({header4, ImgGifTestImage({1, 0}, {3, 2}, false, {}, ImgGifTestBasicStream()),
                         IMG_GIF_TEST_TRAILER}),
         false},
        {"below the screen",
         ImgGifTestJoin({header4, image, ImgGifTestImage({0, 2}, {1, 1}, false, {}, ImgGifTestBasicStream()),
                         IMG_GIF_TEST_TRAILER}),
         false},
        {"code size 1", ImgGifTestJoin({header4, ImgGifTestImage({0, 0}, {3, 2}, false, {}, {1, 0}),
                                        IMG_GIF_TEST_TRAILER}),
         false},
        {"code size 10", ImgGifTestJoin({header4, ImgGifTestImage({0, 0}, {3, 2}, false, {}, {10, 0}),
                                         IMG_GIF_TEST_TRAILER}),
         false},
        {"code size 9", ImgGifTestJoin({header4, ImgGifTestImage({0, 0}, {3, 2}, false, {}, {9, 0}),
                                        IMG_GIF_TEST_TRAILER}),
         true},
        {"a sub-block past the end", ImgGifTestJoin({header4, ImgGifTestImage({0, 0}, {3, 2}, false, {}, {2, 9, 1}),
                                                     IMG_GIF_TEST_TRAILER}),
         false},
        {"a graphic control extension", ImgGifTestJoin({header4, IMG_GIF_TEST_CONTROL, image, IMG_GIF_TEST_TRAILER}),
         true},
        {"an application extension of two data sub-blocks",
         ImgGifTestJoin({header4,
                         {'!', 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0},
                         image, IMG_GIF_TEST_TRAILER}),
         false},
        {"an extension past the end", ImgGifTestJoin({header4, image, {'!', 0xFE, 5, 'a', ';'}}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImgGifReadHeader(c.file.data(), uint32_t(c.file.size()), &format, &dims, &levels), c.accepted)
            << c.name;
}

// Codes that name no string fail the decode instead of reading outside the
// code table or the 256 colours.
TEST(ImgGif, BadCodesFailTheDecode) {
    const std::vector<uint8_t> header4 = ImgGifTestHeader("GIF87a", {3, 2}, IMG_GIF_TEST_TABLE4);
    // After a clear and the colour 0 the next free code is 6, so 6 would be valid and 7 is the
    // first one that is not. Straight after a clear, or with no clear at all, there is no previous
    // string and 6 names nothing. With code size 9, 300 counts as a plain colour below the clear
    // code 512, yet does not fit the 256 colours.
    const struct {
        const char* name;
        std::vector<uint8_t> stream;
    } cases[] = {
        {"past the next free code", ImgGifTestStream(2, {{4, 3}, {0, 3}, {7, 3}, {5, 3}})},
        {"a string right after a clear", ImgGifTestStream(2, {{4, 3}, {6, 3}, {5, 3}})},
        {"the first code without a clear", ImgGifTestStream(2, {{6, 3}, {5, 3}})},
        {"a colour past 255", ImgGifTestStream(9, {{512, 10}, {300, 10}, {513, 10}})},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> file =
            ImgGifTestJoin({header4, ImgGifTestImage({0, 0}, {3, 2}, false, {}, c.stream), IMG_GIF_TEST_TRAILER});
        // Fed directly, since ImgGifTestDecode expects success.
        const ImgDecodeTestRun run = ImgDecodeTestFeed(file, file.size());
        EXPECT_EQ(run.last, IMG_DECODE_FAILED) << c.name;
        EXPECT_EQ(run.errorText, "invalid GIF code") << c.name;
    }
}

// The code reader stops at the bytes it is given, whatever the sub-blocks
// claim.
TEST(ImgGif, LzwDecodeStaysInsideTheData) {
    // Six bytes: the code size, the length 3, three data bytes and the terminator.
    const std::vector<uint8_t> stream = ImgGifTestBasicStream();
    // The filler is not an index of this stream, so a pixel that was never written shows in the
    // comparison below.
    std::vector<uint8_t> indices(6, 0xEE);
    // Sizes 0 to 4 all lack the third data byte, which holds the last string and the end code.
    // Size 5 lacks the terminator alone and is left out.
    for (uint32_t size = 0; size + 1 < stream.size(); ++size)
        EXPECT_STREQ(ImgGifLzwDecode(stream.data(), size, 0, indices.data(), 6),
                     "GIF image data past the end of the file")
            << size;
    // A null answer means success; a failure answers with its text.
    EXPECT_EQ(ImgGifLzwDecode(stream.data(), uint32_t(stream.size()), 0, indices.data(), 6), nullptr);
    EXPECT_EQ(indices, (std::vector<uint8_t>{0, 1, 2, 3, 0, 1}));
    // The code size is refused although the sub-block after it is complete.
    const std::vector<uint8_t> codeSize1 = {1, 1, 0x0F, 0};
    EXPECT_STREQ(ImgGifLzwDecode(codeSize1.data(), 4, 0, indices.data(), 6), "invalid GIF code size");
}

// Up to 256 colours keep their values; more are reduced to at most 256
// entries whose indices all lie in the table.
TEST(ImgGif, PaletteIsExactUpTo256Colours) {
    // The 16 x 16 gradient has exactly 256 colours, the most that the exact table takes.
    for (const ImgGifTestPicture& picture : {ImgGifTestPalettePicture(40, 40, 256), ImgGifTestGradient(16, 16)}) {
        const std::vector<uint8_t> level = picture.Level();
        const uint32_t count = picture.width * picture.height;
        // Counted from the pixels, because the scattered picture may miss some of its 256 colours.
        std::set<std::vector<uint8_t>> colours;
        for (uint32_t i = 0; i < count; ++i)
            colours.insert({picture.rgb.begin() + 3 * i, picture.rgb.begin() + 3 * i + 3});
        ImgGifPalette palette;
        std::vector<uint8_t> indices(count);
        ASSERT_TRUE(ImgGifBuildPalette(level.data(), count, &palette, indices.data()));
        EXPECT_EQ(palette.colourCount, colours.size());
        for (uint32_t i = 0; i < count; ++i) {
            // The level went in as blue, green, red, while the table is red first, so it is
            // compared with the picture's own bytes.
            ASSERT_EQ(palette.rgb[indices[i]][0], picture.rgb[3 * i]) << i;
            ASSERT_EQ(palette.rgb[indices[i]][1], picture.rgb[3 * i + 1]) << i;
            ASSERT_EQ(palette.rgb[indices[i]][2], picture.rgb[3 * i + 2]) << i;
        }
    }
    // 17 x 17 makes 289 different colours, just enough over 256 to force the median cut.
    const ImgGifTestPicture many = ImgGifTestGradient(17, 17);
    const std::vector<uint8_t> level = many.Level();
    ImgGifPalette palette;
    std::vector<uint8_t> indices(17 * 17);
    ASSERT_TRUE(ImgGifBuildPalette(level.data(), 17 * 17, &palette, indices.data()));
    // A full table needs at least 256 occupied histogram cells, as a box of one cell is not split.
    // A picture with closer colours could end with fewer entries.
    EXPECT_EQ(palette.colourCount, 256u);
    for (uint8_t index : indices)
        EXPECT_LT(index, palette.colourCount);
}

// Formats, level counts and sizes that a GIF cannot hold leave the array
// as it was.
TEST(ImgGif, WriterRefusesWhatItCannotHold) {
    // Each entry is a format, a size and a level count, and breaks one rule. GIF sizes are 16-bit
    // fields, so 65535 is the largest side and 65536 the first to be refused.
    ImgGifTiffTestExpectRefusals(ImgGifSave, {
                                                 {GR_FORMAT_ARGB_8888, {1, 1}, 1},
                                                 {GR_FORMAT_RGB_888, {1, 1}, 2},
                                                 {GR_FORMAT_RGB_888, {0, 4}, 1},
                                                 {GR_FORMAT_RGB_888, {4, 0}, 1},
                                                 {GR_FORMAT_RGB_888, {65536, 1}, 1},
                                                 {GR_FORMAT_RGB_888, {1, 65536}, 1},
                                             });
}

// A level of another format or count is refused without a write; another
// platform is reported and the image still decodes.
TEST(ImgGif, DecodeAssertsItsArguments) {
    // Each entry gives the format, level count and platform to pass, the condition expected in the
    // report, and whether the image is decoded all the same. The last text is the error for a
    // level whose size is not the image's.
    ImgGifTiffTestExpectArgumentChecks(
        ImgGifDecode, ImgGifTestBasicFile(), {3, 2},
        {
            {GR_FORMAT_ARGB_8888, 1, TARGET_PLATFORM_WIN32, "format == GR_FORMAT_RGB_888", false},
            {GR_FORMAT_RGB_888, 2, TARGET_PLATFORM_WIN32, "levels == 1", false},
            {GR_FORMAT_RGB_888, 1, 4, "platform == TARGET_PLATFORM_WIN32", true},
        },
        "GIF image size differs from the level's");
}
