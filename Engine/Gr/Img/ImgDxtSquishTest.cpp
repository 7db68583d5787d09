// Our blocks against an independent DXT codec (libsquish): its decoder
// reads our blocks as we do, and our encoder's error stands beside its
// range fit and cluster fit on the same blocks.
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtTestBlocks.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

struct ImgDxtSquishFormat {
    const char* name;
    unsigned alphaEnc;
    int squishFlag;
};

const ImgDxtSquishFormat s_imgDxtSquishFormats[] = {
    {"DXT1", DXT_ALPHA_ONE_BIT, squish::kDxt1},
    {"DXT3", DXT_ALPHA_EXPLICIT, squish::kDxt3},
    {"DXT5", DXT_ALPHA_INTERPOLATED, squish::kDxt5},
};

// libsquish's RGBA bytes as ARGB words.
void ImgDxtSquishToArgb(uint32_t pixels[16], const uint8_t rgba[64]) {
    for (unsigned i = 0; i < 16; ++i) {
        const uint8_t* p = rgba + 4 * i;
        pixels[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
}

// ARGB words as the RGBA bytes libsquish reads.
void ImgDxtSquishToRgba(uint8_t rgba[64], const uint32_t pixels[16]) {
    for (unsigned i = 0; i < 16; ++i) {
        rgba[4 * i] = uint8_t(pixels[i] >> 16);
        rgba[4 * i + 1] = uint8_t(pixels[i] >> 8);
        rgba[4 * i + 2] = uint8_t(pixels[i]);
        rgba[4 * i + 3] = uint8_t(pixels[i] >> 24);
    }
}

// Sum of squared colour differences of the opaque pixels.
double ImgDxtSquishColorSquares(const uint32_t decoded[16], const uint32_t pixels[16]) {
    double squares = 0;
    for (unsigned i = 0; i < 16; ++i) {
        for (unsigned shift = 0; shift < 24; shift += 8) {
            const double diff = double((decoded[i] >> shift) & 0xFF) - double((pixels[i] >> shift) & 0xFF);
            squares += diff * diff;
        }
    }
    return squares;
}

TEST(ImgDxtSquish, DecodesOurBlocksWithinOneStepPerChannel) {
    const std::vector<ImgDxtTestBlock> blocks = ImgDxtTestMakeBlocks(100, true);
    for (const ImgDxtSquishFormat& format : s_imgDxtSquishFormats) {
        for (const ImgDxtTestBlock& block : blocks) {
            uint32_t work[16];
            memcpy(work, block.pixels, sizeof work);
            uint32_t words[4] = {};
            unsigned count = 0;
            ImgDxtEncodeBlock(words, &count, work, format.alphaEnc, DXT_COLOR_PLAIN);
            uint32_t ours[16];
            ImgDxtDecodeBlock(ours, words, format.alphaEnc, DXT_COLOR_PLAIN);
            uint8_t rgba[64];
            squish::Decompress(rgba, words, format.squishFlag);
            uint32_t theirs[16];
            ImgDxtSquishToArgb(theirs, rgba);
            for (unsigned i = 0; i < 16; ++i) {
                // libsquish gives transparent pixels black, we keep the colour.
                const unsigned firstShift = ours[i] >> 24 ? 0 : 24;
                for (unsigned shift = firstShift; shift < 32; shift += 8) {
                    const int a = int((ours[i] >> shift) & 0xFF);
                    const int b = int((theirs[i] >> shift) & 0xFF);
                    ASSERT_LE(std::abs(a - b), 1) << format.name << " pixel " << i << " shift " << shift;
                }
            }
        }
    }
}

// Colour error of opaque blocks (RMS per channel): ours, libsquish's range
// fit (endpoints at the ends of the principal axis) and its cluster fit (the
// best ordering of the pixels along the axis), per kind of block and over
// all. Measured over these 1,000 blocks, ours is about 13 % better than
// range fit overall, 19 % on smooth gradients and 13 % on noise, 4 % on
// grey ramps and equal on two-colour edges; it is within 2 % of cluster fit
// overall and 11 % on edges. The search matches by a luminance-weighted
// YCbCr distance; the last step fits the endpoints again by least squares
// in RGB, from the search's block and from the corners of the pixels' box,
// and keeps the one of least RGB error. The bounds below hold those figures
// with a little room.
TEST(ImgDxtSquish, ColourErrorAgainstRangeFitAndClusterFit) {
    const std::vector<ImgDxtTestBlock> blocks = ImgDxtTestMakeBlocks(250, false);
    const char* const kinds[4] = {"smooth", "edge", "noise", "ramp"};
    const double bounds[4] = {3.6, 2.2, 54.0, 1.72};
    double squares[5][3] = {};  // kind (4: all), then ours, range fit, cluster fit
    for (size_t n = 0; n < blocks.size(); ++n) {
        const ImgDxtTestBlock& block = blocks[n];
        uint32_t work[16];
        memcpy(work, block.pixels, sizeof work);
        uint32_t words[4] = {};
        unsigned count = 0;
        ImgDxtEncodeBlock(words, &count, work, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
        uint32_t decoded[16];
        ImgDxtDecodeBlock(decoded, words, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
        double results[3] = {ImgDxtSquishColorSquares(decoded, block.pixels), 0, 0};
        uint8_t rgba[64];
        ImgDxtSquishToRgba(rgba, block.pixels);
        const int fits[2] = {squish::kColourRangeFit, squish::kColourClusterFit};
        for (unsigned f = 0; f < 2; ++f) {
            uint8_t squishBlock[8];
            squish::Compress(rgba, squishBlock, squish::kDxt1 | fits[f]);
            ImgDxtDecodeBlock(decoded, squishBlock, DXT_ALPHA_ONE_BIT, DXT_COLOR_PLAIN);
            results[f + 1] = ImgDxtSquishColorSquares(decoded, block.pixels);
        }
        for (unsigned e = 0; e < 3; ++e) {
            squares[n % 4][e] += results[e];
            squares[4][e] += results[e];
        }
    }
    double rms[5][3];
    for (unsigned kind = 0; kind < 5; ++kind) {
        const double samples = double(blocks.size()) * 48 / (kind < 4 ? 4 : 1);
        for (unsigned e = 0; e < 3; ++e)
            rms[kind][e] = std::sqrt(squares[kind][e] / samples);
        printf("RMS %-6s ours %6.3f range fit %6.3f cluster fit %6.3f\n", kind < 4 ? kinds[kind] : "all",
               rms[kind][0], rms[kind][1], rms[kind][2]);
    }
    EXPECT_LE(rms[4][0], rms[4][1] * 0.9);
    EXPECT_LE(rms[4][0], rms[4][2] * 1.03);
    for (unsigned kind = 0; kind < 4; ++kind) {
        EXPECT_LE(rms[kind][0], rms[kind][1]) << kinds[kind];
        EXPECT_LT(rms[kind][0], bounds[kind]) << kinds[kind];
    }
}

}  // namespace
