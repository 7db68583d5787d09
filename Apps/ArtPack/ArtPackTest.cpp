/*
 * Feeds short text descriptions through ArtPackParse, ArtPackDraw and ArtPackBuild and compares
 * the results with values that can be worked out by hand from the numbers in the text. The helpers
 * at the top turn a description into pixels, and a built texture file back into pixels through the
 * image library. The parser tests look at fields and error texts, the draw tests at single pixels,
 * and the write test at the round trip through the file. The last test runs the tool as a separate
 * process and compares what it stored in an archive with what the library builds from the same
 * text.
 */
#include "Apps/ArtPack/ArtPack.h"

#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Services/File3/FileReadTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The pixels of a one-image description.
std::vector<uint32_t> ArtPackTestDraw(const std::string& text) {
    // The result stays empty unless the text parses to exactly one image, so a description with
    // two images gives no pixels at all.
    SArtPackDesc desc;
    std::string error;
    EXPECT_TRUE(ArtPackParse(text, &desc, &error)) << error;
    std::vector<uint32_t> pixels;
    if (desc.images.size() == 1)
        ArtPackDraw(desc.images[0], &pixels);
    return pixels;
}

// A pixel is an AARRGGBB word, so the top byte is the coverage: 0x80FF0000 gives 0x80.
uint32_t ArtPackTestAlpha(uint32_t pixel) {
    return pixel >> 24;
}

// The texture file decoded by the image library: its format, size and
// level count, and the pixels of its level.
struct ArtPackTestDecoded {
    unsigned format = 0;
    ImgDims dims{};
    unsigned levels = 0;
    std::vector<uint32_t> pixels;
    uint32_t lastLevelPixel = 0;  // of the level at the end of the chain
};

// The decoder hands out one pointer per level, level 0 first. Whatever a test needs is copied into
// the result before GrImageFree gives the levels back, so nothing in the returned struct points
// into them.
ArtPackTestDecoded ArtPackTestDecode(const std::vector<uint8_t>& file) {
    ArtPackTestDecoded decoded;
    uint8_t** bits = nullptr;
    EXPECT_TRUE(GrImageDecodeDefault(uint32_t(file.size()), file.data(), &bits, &decoded.format, &decoded.dims,
                                     &decoded.levels));
    if (bits) {
        // Reading the level as 32-bit words fits only a format of four bytes a pixel. The write
        // test therefore compares the format as well as the pixels.
        const auto* first = reinterpret_cast<const uint32_t*>(bits[0]);
        decoded.pixels.assign(first, first + size_t(decoded.dims.x) * decoded.dims.y);
        // With no levels, levels - 1 would wrap around to a huge index.
        if (decoded.levels)
            decoded.lastLevelPixel = *reinterpret_cast<const uint32_t*>(bits[decoded.levels - 1]);
        GrImageFree(bits);
    }
    return decoded;
}

// File ids are written both ways here: 0x7000 is 28672, and the second image's decimal 28673 is
// the id right after it. Comments are tried on a line of their own and behind a statement.
TEST(ArtPackDescTest, ReadsImagesAndTheirShapes) {
    SArtPackDesc desc;
    std::string error;
    ASSERT_TRUE(ArtPackParse("# art\n"
                             "image 0x7000 32x16 Panel   # the first\n"
                             "rect 1 2 3 4 ff102030\n"
                             "border 0 0 32 16 1.5 80ffffff\n"
                             "gradient 0 0 32 16 ff000000 ffffffff\n"
                             "image 28673 8x8 Dot\n"
                             "disc 4 4 3 ff00ff00\n"
                             "ring 4 4 3 1 ff0000ff\n"
                             "polygon ff000000 0,0 8,0 4,7.5\n",
                             &desc, &error))
        << error;
    ASSERT_EQ(desc.images.size(), 2u);
    const SArtPackImage& panel = desc.images[0];
    EXPECT_EQ(panel.fileId, 0x7000u);
    EXPECT_EQ(panel.width, 32u);
    EXPECT_EQ(panel.height, 16u);
    EXPECT_EQ(panel.name, "Panel");
    ASSERT_EQ(panel.shapes.size(), 3u);
    EXPECT_EQ(panel.shapes[0].kind, ARTPACK_SHAPE_RECT);
    EXPECT_EQ(panel.shapes[0].height, 4.0f);
    EXPECT_EQ(panel.shapes[0].colors[0], 0xFF102030u);
    EXPECT_EQ(panel.shapes[1].thickness, 1.5f);
    EXPECT_EQ(panel.shapes[2].colors[1], 0xFFFFFFFFu);
    const SArtPackImage& dot = desc.images[1];
    EXPECT_EQ(dot.fileId, 28673u);
    ASSERT_EQ(dot.shapes.size(), 3u);
    EXPECT_EQ(dot.shapes[1].kind, ARTPACK_SHAPE_RING);
    EXPECT_EQ(dot.shapes[1].radius, 3.0f);
    ASSERT_EQ(dot.shapes[2].points.size(), 3u);
    EXPECT_EQ(dot.shapes[2].points[2].y, 7.5f);
}

TEST(ArtPackDescTest, RefusesBadLinesWithTheirNumberAndFault) {
    const char* const notAStatement = "not a statement";
    const struct {
        bool afterImage;  // the line follows "image 9 8x8 First"
        const char* line;
        const char* fault;
    } cases[] = {
        {false, "rect 0 0 1 1 ff000000", "a shape before the first image"},
        {true, "image 9 8x8 Again", "a second image of that file id"},
        {true, "image 0 8x8 Zero", notAStatement},
        {true, "image 4294967295 8x8 TooHigh", notAStatement},
        {true, "image 10 0x8 Empty", notAStatement},
        {true, "image 10 4097x8 TooWide", notAStatement},
        {true, "image 10 8x8", notAStatement},
        {true, "rect 0 0 -1 1 ff000000", notAStatement},
        {true, "rect 0 0 1 1 f000000", notAStatement},
        {true, "rect 0 0 1 1 ff00000g", notAStatement},
        {true, "rect 0 0 1 nan ff000000", notAStatement},
        {true, "border 0 0 1 1 ff000000", notAStatement},
        {true, "polygon ff000000 0,0 1,1", notAStatement},
        {true, "polygon ff000000 0,0 1,1 2", notAStatement},
        {true, "circle 1 1 1 ff000000", notAStatement},
    };
    for (const auto& c : cases) {
        SArtPackDesc desc;
        std::string error;
        const std::string text = std::string(c.afterImage ? "image 9 8x8 First\n" : "") + c.line + "\n";
        EXPECT_FALSE(ArtPackParse(text, &desc, &error)) << c.line;
        EXPECT_EQ(error, std::string(c.afterImage ? "line 2: " : "line 1: ") + c.fault + ": " + c.line);
    }
}

// The shapes with whole-number edges must fill pixels completely or not at all. The rectangle at
// 1,1 of size 2x3 covers columns 1 to 2 and rows 1 to 3, and a border 2 thick leaves a 2x2 hole in
// a 6x6 image.
TEST(ArtPackDrawTest, RectanglesOutlinesAndPolygonsCoverWholePixels) {
    const std::vector<uint32_t> rect = ArtPackTestDraw("image 1 4x4 R\nrect 1 1 2 3 ff112233\n");
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(rect[y * 4 + x], x >= 1 && x < 3 && y >= 1 ? 0xFF112233u : 0u) << x << "," << y;
    }
    const std::vector<uint32_t> border = ArtPackTestDraw("image 1 6x6 B\nborder 0 0 6 6 2 ffffffff\n");
    for (uint32_t y = 0; y < 6; ++y) {
        for (uint32_t x = 0; x < 6; ++x) {
            const bool inner = x >= 2 && x < 4 && y >= 2 && y < 4;
            EXPECT_EQ(border[y * 6 + x], inner ? 0u : 0xFFFFFFFFu) << x << "," << y;
        }
    }
    // A right triangle over the top-left half: its diagonal pixels are cut.
    const std::vector<uint32_t> triangle = ArtPackTestDraw("image 1 8x8 T\npolygon ff00ff00 0,0 8,0 0,8\n");
    // The long side is the line x + y = 8. Pixel 5,1 ends at the corner 6,2, whose sum is 8, so it
    // is just inside; pixel 4,4 begins at the sum 8 and is just outside. Pixel 4,3 runs from 7 to
    // 9, so the line cuts it and its alpha must lie strictly between 0 and 255.
    EXPECT_EQ(triangle[0], 0xFF00FF00u);
    EXPECT_EQ(triangle[1 * 8 + 5], 0xFF00FF00u);
    EXPECT_EQ(triangle[7 * 8 + 7], 0u);
    EXPECT_EQ(triangle[4 * 8 + 4], 0u);
    const uint32_t diagonal = ArtPackTestAlpha(triangle[3 * 8 + 4]);
    EXPECT_GT(diagonal, 0u);
    EXPECT_LT(diagonal, 255u);
}

// Summing alpha / 255 over the image gives the covered area in pixels. For radius 10 that should
// be about 314.16, and the test allows 2 percent, about 6.3 pixels, for the approximation at the
// rim.
TEST(ArtPackDrawTest, DiscsAndRingsHaveSoftEdgesAndTheirArea) {
    const std::vector<uint32_t> disc = ArtPackTestDraw("image 1 32x32 D\ndisc 16 16 10 ffffffff\n");
    double coverage = 0;
    unsigned partial = 0;
    for (uint32_t pixel : disc) {
        coverage += ArtPackTestAlpha(pixel) / 255.0;
        partial += ArtPackTestAlpha(pixel) > 0 && ArtPackTestAlpha(pixel) < 255;
    }
    EXPECT_NEAR(coverage, M_PI * 100, M_PI * 100 * 0.02);
    EXPECT_GT(partial, 20u);
    EXPECT_EQ(disc[16 * 32 + 16], 0xFFFFFFFFu);
    EXPECT_EQ(disc[0], 0u);
    const std::vector<uint32_t> ring = ArtPackTestDraw("image 1 32x32 R\nring 16 16 10 3 ff0000ff\n");
    // The thickness goes inwards from the radius: radius 10 and thickness 3 cover the distances 7
    // to 10. Pixel centres lie at half coordinates, so column 24 is 8.5 to the right of the centre
    // at 16.
    EXPECT_EQ(ring[16 * 32 + 16], 0u);             // the hole
    EXPECT_EQ(ring[16 * 32 + 24], 0xFF0000FFu);    // 8.5 from the centre
    EXPECT_EQ(ring[16 * 32 + 27], 0u);             // 11.5: outside
}

// The first and last rows must have exactly the two given colours. The middle one of three rows is
// halfway, 127.5, which rounds up to 0x80. A gradient of a single row has no second end to run to
// and takes the first colour.
TEST(ArtPackDrawTest, GradientsRunFromTheTopRowToTheBottomRow) {
    const std::vector<uint32_t> gradient = ArtPackTestDraw("image 1 1x3 G\ngradient 0 0 1 3 ff000000 ff0000ff\n");
    EXPECT_EQ(gradient, (std::vector<uint32_t>{0xFF000000u, 0xFF000080u, 0xFF0000FFu}));
    const std::vector<uint32_t> row = ArtPackTestDraw("image 1 1x1 G\ngradient 0 0 1 1 ff102030 ffffffff\n");
    EXPECT_EQ(row, (std::vector<uint32_t>{0xFF102030u}));
}

TEST(ArtPackDrawTest, LaterShapesLieOverEarlierOnes) {
    const std::vector<uint32_t> pixels = ArtPackTestDraw("image 1 2x1 O\n"
                                                         "rect 0 0 1 1 ff0000ff\n"
                                                         "rect 0 0 2 1 80ff0000\n");
    // The alpha 0x80 is 128 of 255, so red becomes 128 (0x80) and the blue below keeps 127 (0x7F),
    // with full alpha. Over an empty pixel the colour is stored unmultiplied, not darkened to
    // 0x80800000.
    EXPECT_EQ(pixels[0], 0xFF80007Fu);  // half red over blue
    EXPECT_EQ(pixels[1], 0x80FF0000u);  // over nothing: the colour as it is
}

TEST(ArtPackDrawTest, ShapesPastTheImageAreCut) {
    // The rectangle runs from -5 to 1 on both axes, so only pixel 0,0 is left of it. The disc's
    // nearest point is far beyond the image and the polygon has only negative coordinates, so
    // neither may leave a trace or write outside the pixels.
    const std::vector<uint32_t> pixels = ArtPackTestDraw("image 1 2x2 C\n"
                                                         "rect -5 -5 6 6 ffffffff\n"
                                                         "disc 100 100 50 ffffffff\n"
                                                         "polygon ff000000 -9,-9 -8,-9 -8,-8\n");
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFFFFFFFFu, 0, 0, 0}));
}

TEST(ArtPackWriteTest, TheTextureFileReadsBackAsDrawn) {
    SArtPackDesc desc;
    std::string error;
    ASSERT_TRUE(ArtPackParse("image 0x7000 32x8 Button\n"
                             "gradient 0 0 32 8 ff404040 ff202020\n"
                             "border 0 0 32 8 1 ffc0a060\n"
                             "image 0x7001 32x32 Cursor\n"
                             "polygon ffffffff 0,0 0,20 14,14\n"
                             "image 0x7002 16x4 Solid\n"
                             "rect 0 0 16 4 80c0a060\n",
                             &desc, &error))
        << error;
    std::vector<SArtPackFile> files;
    ASSERT_TRUE(ArtPackBuild(desc, &files, &error)) << error;
    ASSERT_EQ(files.size(), 3u);
    // The whole mip chain, down to 1 x 1 on both sides, however long the
    // longer side is.
    const unsigned levels[3] = {6, 6, 5};
    // Each image is drawn a second time and compared with level 0 of its decoded file, which shows
    // that saving loses no bits. The level counts follow the longer side: 32, 16, 8, 4, 2, 1 makes
    // 6 for 32x8, and 16x4 makes 5.
    for (size_t i = 0; i < files.size(); ++i) {
        const SArtPackImage& image = desc.images[i];
        EXPECT_EQ(files[i].fileId, image.fileId);
        EXPECT_EQ(files[i].name, image.name);
        const ArtPackTestDecoded decoded = ArtPackTestDecode(files[i].bytes);
        EXPECT_EQ(decoded.format, unsigned(GR_FORMAT_ARGB_8888));
        EXPECT_EQ(decoded.dims.x, image.width);
        EXPECT_EQ(decoded.dims.y, image.height);
        EXPECT_EQ(decoded.levels, levels[i]) << image.name;
        std::vector<uint32_t> drawn;
        ArtPackDraw(image, &drawn);
        EXPECT_EQ(decoded.pixels, drawn) << image.name;
    }
    // A one-colour image keeps its colour down the chain.
    EXPECT_EQ(ArtPackTestDecode(files[2].bytes).lastLevelPixel, 0x80C0A060u);
    // A side that is no power of two has no chain of halves: refused.
    ASSERT_TRUE(ArtPackParse("image 1 24x16 Odd\n", &desc, &error)) << error;
    // The description parses, since the rule about sides belongs to the texture file and not to
    // the text: 24 & 23 is 16, not 0, so the build stops there.
    EXPECT_FALSE(ArtPackBuild(desc, &files, &error));
    EXPECT_EQ(error, "Odd: the sides of a texture file are powers of two");
}

class ArtPackToolTest : public FileReadTestUtil::CReadFolder {};

// The tool writes what the library builds into an archive.
TEST_F(ArtPackToolTest, TheToolWritesEachImageAtItsFileId) {
    // The ids leave out 0x7101, so an archive filled by counting up from the first id would not
    // pass.
    const std::string description = "image 0x7100 16x16 Frame\nborder 0 0 16 16 2 ffffffff\n"
                                    "image 0x7102 8x4 Bar\nrect 0 0 8 4 ff336699\n";
    const std::string path = (m_root / "art.txt").string();
    // The stream is a temporary that closes at the end of the statement, so the whole text is on
    // disk before the tool starts.
    std::ofstream(path) << description;
    const std::string command = std::string(KX_ART_PACK) + " " + path + " " + m_path.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    SArtPackDesc desc;
    std::vector<SArtPackFile> files;
    std::string error;
    ASSERT_TRUE(ArtPackParse(description, &desc, &error) && ArtPackBuild(desc, &files, &error)) << error;
    IArchive* archive = Open(FILE_OPEN_READ);
    ASSERT_TRUE(archive);
    // Equal bytes show that the tool adds nothing of its own to the files. Decoding them as well
    // ties each id to its image, 16 wide for the frame and 8 for the bar.
    for (const SArtPackFile& file : files) {
        const std::vector<uint8_t> stored = ReadWhole(archive, file.fileId);
        EXPECT_EQ(stored, file.bytes) << file.fileId;
        EXPECT_EQ(ArtPackTestDecode(stored).dims.x, file.fileId == 0x7100 ? 16u : 8u);
    }
    CloseArchive(archive);
    // A bad description fails with its line and writes nothing more.
    std::ofstream(path) << "image 0x7103 8x8 Bad\nrect 0 0 8\n";
    // The rectangle lacks its height and colour. The run after this one passes no arguments at
    // all, which must fail as well.
    EXPECT_NE(std::system((command + " 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((std::string(KX_ART_PACK) + " 2>/dev/null").c_str()), 0);
}

}  // namespace
