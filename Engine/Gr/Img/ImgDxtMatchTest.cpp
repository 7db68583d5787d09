// The vector paths of the colour encoder's palette matching against the
// plain path: the same matches on random blocks, and the same bytes from
// every block format's encoder on random images of odd sizes.
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtInt.h"
#include "Engine/Gr/Img/ImgDxtTestBlocks.h"

#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgCvt.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The vector paths this processor has.
std::vector<unsigned> DxtMatchTestVectorPaths() {
    std::vector<unsigned> paths;
    for (unsigned path : {DXT_PATH_SSE2, DXT_PATH_AVX2}) {
        // Selecting doubles as the probe, since it succeeds only for a path the processor has. It
        // also switches the path, which is why the best one is selected again below.
        if (ImgDxtSelectPath(path))
            paths.push_back(path);
    }
    ImgDxtSelectPath(DXT_PATH_BEST);
    return paths;
}

// Restores the best path when a test ends.
class CDxtMatchTestPath {
public:
    // Being a destructor, it also runs when a failed ASSERT returns early, so a forced path does
    // not leak into the next test.
    ~CDxtMatchTestPath() { ImgDxtSelectPath(DXT_PATH_BEST); }
};

// A random block: noise, a ramp or a few colours, and random alphas.
void DxtMatchTestBlock(uint32_t pixels[16], CImgDxtTestRandom& random) {
    const uint32_t kind = random.NextBelow(3);
    const uint32_t base = random.Next();
    for (unsigned i = 0; i < 16; ++i) {
        // Drawn for every kind of block, though only noise uses it.
        uint32_t color = random.Next();
        // Kind 1 adds a small step per pixel. Kind 2 flips the base with one of 0, 0x405020,
        // 0x80A040 and 0xC0F060, giving at most four colours and so many equal pixels.
        if (kind == 1)
            color = base + i * 0x030102u;
        else if (kind == 2)
            color = base ^ (random.NextBelow(4) * 0x405020u);
        pixels[i] = (random.Next() << 24) | (color & 0xFFFFFF);
    }
}

TEST(ImgDxtMatch, VectorPathsMatchThePlainPath) {
    CDxtMatchTestPath restore;
    const std::vector<unsigned> paths = DxtMatchTestVectorPaths();
    // With no vector path the loops below would compare nothing and still pass.
    ASSERT_FALSE(paths.empty()) << "SSE2 is the baseline";
    CImgDxtTestRandom random(99);
    for (unsigned n = 0; n < 3000; ++n) {
        uint32_t pixels[16];
        DxtMatchTestBlock(pixels, random);
        // Every third block gets a random set, the others all 16 pixels. This exercises the index
        // 3 given to pixels left out.
        const uint32_t inSet = n % 3 ? 0xFFFF : random.Next() & 0xFFFF;
        // Zeroed because ImgDxtFillMatchInput copies all 16 pixels into the planes, including
        // those the loop below leaves alone.
        DxtYCbCr ycc[16] = {};
        for (unsigned i = 0; i < 16; ++i) {
            if (inSet & (1u << i))
                ImgDxtRgbToYCbCr(&ycc[i], pixels[i]);
        }
        DxtMatchInput input;
        ImgDxtFillMatchInput(&input, pixels, ycc, inSet);
        const uint16_t endpoints[2] = {uint16_t(random.Next()), uint16_t(random.Next())};
        // The DXT1 rule: a first endpoint not above the second means three colours, and entry 3 is
        // then not offered to the matchers.
        const bool threeColor = endpoints[0] <= endpoints[1];
        uint32_t palette[4];
        ImgDxtBuildPalette(palette, endpoints, threeColor);
        const unsigned entryCount = threeColor ? 3 : 4;
        DxtPaletteMatch plain;
        // The reference is called directly with the original arrays, so a mistake in filling
        // planes or pixelSum shows up as a difference as well.
        ImgDxtMatchPalette(&plain, pixels, ycc, inSet, palette, entryCount);
        for (unsigned path : paths) {
            ASSERT_TRUE(ImgDxtSelectPath(path));
            DxtPaletteMatch vector;
            ImgDxtChosenMatcher()(&vector, input, palette, entryCount);
            ASSERT_EQ(vector.indices, plain.indices) << "path " << path << " block " << n;
            ASSERT_EQ(vector.error, plain.error) << "path " << path << " block " << n;
            for (unsigned c = 0; c < 3; ++c)
                ASSERT_EQ(vector.errorSum[c], plain.errorSum[c]) << "path " << path << " block " << n;
        }
    }
}

// A random image of width x height "ARGB 8888": noise and smooth bands.
std::vector<uint32_t> DxtMatchTestImage(ImgDims dims, CImgDxtTestRandom& random) {
    std::vector<uint32_t> image(size_t(dims.x) * dims.y);
    for (size_t i = 0; i < image.size(); ++i) {
        const uint32_t x = uint32_t(i % dims.x);
        const uint32_t y = uint32_t(i / dims.x);
        // Channels may carry into each other: at x = 29 the red term is 261 and reaches the alpha
        // bits. The paths only need to share one image, not particular colours.
        const uint32_t smooth = ((x * 9) << 16) | ((y * 7) << 8) | ((x + y) * 5);
        // Bands are four rows high, one row of blocks: rows 0 to 3 are smooth with slight noise,
        // rows 4 to 7 random, and so on.
        image[i] = (random.Next() << 24) | ((y / 4) % 2 ? random.Next() : smooth + random.NextBelow(4) * 0x010101u);
    }
    return image;
}

// The image through the registered encoder to format.
std::vector<uint8_t> DxtMatchTestEncode(unsigned format, const std::vector<uint32_t>& image, ImgDims dims) {
    const CBltInterface* converter = ImgCvtFindBlt(format, GR_FORMAT_ARGB_8888, 0);
    EXPECT_NE(converter, nullptr) << format;
    // Rounds up, so a partly covered block still counts: a width of 33 gives 9 blocks.
    const uint32_t blocksAcross = (dims.x + 3) / 4;
    const uint32_t blocksDown = (dims.y + 3) / 4;
    // A block has 16 pixels, so its bytes are bits per pixel x 16 / 8. DXT1 at 4 bits has 8-byte
    // blocks, and 9 of them make a pitch of 72.
    const int pitch = int(blocksAcross * ImgFmtGetBitsPerPixel(format) * 2);
    // A fixed fill makes bytes that no path writes compare equal, while a write made by one path
    // alone stands out.
    std::vector<uint8_t> blocks(size_t(pitch) * blocksDown, 0xCD);
    // ASSERT cannot be used in a function that returns a value, so a missing converter is reported
    // above and the filled buffer is returned.
    if (converter) {
        converter->Blt(blocks.data(), pitch, reinterpret_cast<const uint8_t*>(image.data()), int(dims.x * 4),
                       dims);
    }
    return blocks;
}

TEST(ImgDxtMatch, EveryFormatEncodesTheSameBytesOnEveryPath) {
    CDxtMatchTestPath restore;
    const std::vector<unsigned> paths = DxtMatchTestVectorPaths();
    const unsigned formats[] = {GR_FORMAT_DXT1, GR_FORMAT_DXT2, GR_FORMAT_DXT3, GR_FORMAT_DXT4,
                                GR_FORMAT_DXT5, GR_FORMAT_DXTL, GR_FORMAT_DXTN};
    // Smaller than a block, not a multiple of four in one or both directions, and whole blocks
    // only.
    const ImgDims sizes[] = {{1, 1}, {3, 5}, {7, 9}, {13, 6}, {33, 17}, {64, 64}};
    CImgDxtTestRandom random(2024);
    for (const ImgDims dims : sizes) {
        const std::vector<uint32_t> image = DxtMatchTestImage(dims, random);
        for (unsigned format : formats) {
            // The reference is encoded afresh for each size and format, before the vector paths
            // take over.
            ASSERT_TRUE(ImgDxtSelectPath(DXT_PATH_PLAIN));
            const std::vector<uint8_t> plain = DxtMatchTestEncode(format, image, dims);
            for (unsigned path : paths) {
                ASSERT_TRUE(ImgDxtSelectPath(path));
                // EXPECT lets the loops go on, so one run lists every path, format and size that
                // differs.
                EXPECT_EQ(DxtMatchTestEncode(format, image, dims), plain)
                    << "path " << path << " format " << format << " size " << dims.x << "x" << dims.y;
            }
        }
    }
}

TEST(ImgDxtMatch, UnknownPathIsRefused) {
    CDxtMatchTestPath restore;
    EXPECT_TRUE(ImgDxtSelectPath(DXT_PATH_PLAIN));
    // A number without a case in ImgDxtPathAvailable is refused.
    EXPECT_FALSE(ImgDxtSelectPath(DXT_PATH_BEST + 1));
    EXPECT_TRUE(ImgDxtSelectPath(DXT_PATH_BEST));
}

}  // namespace
