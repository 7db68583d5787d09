#include "Engine/Gr/Img/ImgFlip.h"

#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgCvt.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Engine/Gr/Img/ImgTestArgb.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

struct ImgFlipTestDirection {
    bool horizontal;
    bool vertical;
};

constexpr ImgFlipTestDirection s_imgFlipTestDirections[] = {{true, false}, {false, true}, {true, true}};

// An image whose levels are separate blocks of whole blocks each, so that
// block formats may have levels below one block.
class CImgFlipTestImage {
public:
    CImgFlipTestImage(unsigned format, ImgDims dims, unsigned levels) : m_format(format), m_dims(dims), m_levels(levels) {
        for (unsigned level = 0; level < levels; ++level) {
            m_storage.emplace_back(LevelBytes(level));
            m_bits.push_back(m_storage.back().data());
        }
    }

    uint8_t* const* Bits() const { return m_bits.data(); }
    size_t LevelBytes(unsigned level) const { return size_t(ImgCalcLevelBytes(m_format, m_dims, level)); }
    std::vector<uint8_t> Level(unsigned level) const { return m_storage[level]; }
    void FillRandom(uint32_t seed) {
        std::mt19937 random(seed);
        for (unsigned level = 0; level < m_levels; ++level) {
            for (size_t i = 0; i < LevelBytes(level); ++i)
                m_bits[level][i] = uint8_t(random());
        }
    }
    // The level decoded to "ARGB 8888", row by row.
    std::vector<uint32_t> Decode(unsigned level) const {
        const ImgDims dims = ImgLevelDims(m_dims, level);
        std::vector<uint32_t> pixels(size_t(dims.x) * dims.y);
        uint8_t* const dest[1] = {reinterpret_cast<uint8_t*>(pixels.data())};
        const uint8_t* const source[1] = {m_bits[level]};
        EXPECT_TRUE(ImgBltFull(dest, GR_FORMAT_ARGB_8888, nullptr, source, m_format, nullptr, dims, 1, 0, nullptr));
        return pixels;
    }

private:
    unsigned m_format;
    ImgDims m_dims;
    unsigned m_levels;
    std::vector<std::vector<uint8_t>> m_storage;
    std::vector<uint8_t*> m_bits;
};

// Pixels of a dims.x x dims.y image of any element type mirrored.
template <class T>
std::vector<T> ImgFlipTestMirror(const std::vector<T>& pixels, ImgDims dims, ImgFlipTestDirection direction) {
    std::vector<T> out(pixels.size());
    for (uint32_t y = 0; y < dims.y; ++y) {
        for (uint32_t x = 0; x < dims.x; ++x) {
            const uint32_t toX = direction.horizontal ? dims.x - 1 - x : x;
            const uint32_t toY = direction.vertical ? dims.y - 1 - y : y;
            out[size_t(toY) * dims.x + toX] = pixels[size_t(y) * dims.x + x];
        }
    }
    return out;
}

// The pixels of a linear level as their bytes, one vector per pixel.
std::vector<std::vector<uint8_t>> ImgFlipTestSplitPixels(const std::vector<uint8_t>& level, unsigned pixelBytes) {
    std::vector<std::vector<uint8_t>> pixels;
    for (size_t i = 0; i < level.size(); i += pixelBytes)
        pixels.emplace_back(level.begin() + long(i), level.begin() + long(i + pixelBytes));
    return pixels;
}

TEST(ImgFlip, EveryKindAndDirectionIsRegistered) {
    for (uint32_t kind : {0u, 1u, 2u, 3u, 8u, 16u, 24u, 32u}) {
        for (const ImgFlipTestDirection& direction : s_imgFlipTestDirections) {
            const CFlipInterface* flip = ImgCvtFindFlip(kind, direction.horizontal, direction.vertical);
            ASSERT_NE(flip, nullptr) << kind;
            EXPECT_EQ(flip->GetKind(), kind);
        }
        EXPECT_EQ(ImgCvtFindFlip(kind, 0, 0), nullptr) << kind;
    }
    EXPECT_EQ(ImgCvtFindFlip(64, 1, 0), nullptr);
}

// Every linear pixel size, odd and even sides, three levels: pixel (x, y)
// lands on its mirror place in every level, and a second flip restores.
TEST(ImgFlip, LinearLevelsMoveEveryPixelToItsMirrorPlace) {
    const unsigned formats[] = {GR_FORMAT_L_8, GR_FORMAT_RGB_565, GR_FORMAT_RGB_888, GR_FORMAT_ARGB_8888};
    const ImgDims sizes[] = {{5, 3}, {4, 6}, {1, 7}};
    for (unsigned format : formats) {
        const unsigned pixelBytes = ImgFmtGetBitsPerPixel(format) / 8;
        for (ImgDims dims : sizes) {
            for (const ImgFlipTestDirection& direction : s_imgFlipTestDirections) {
                CImgFlipTestImage image(format, dims, 3);
                image.FillRandom(dims.x * 31 + format);
                std::vector<std::vector<uint8_t>> before[3];
                for (unsigned level = 0; level < 3; ++level)
                    before[level] = ImgFlipTestSplitPixels(image.Level(level), pixelBytes);
                ImgFlip(image.Bits(), format, dims, 3, direction.horizontal, direction.vertical);
                for (unsigned level = 0; level < 3; ++level) {
                    EXPECT_EQ(ImgFlipTestSplitPixels(image.Level(level), pixelBytes),
                              ImgFlipTestMirror(before[level], ImgLevelDims(dims, level), direction))
                        << format << " " << dims.x << "x" << dims.y << " level " << level << " h"
                        << direction.horizontal << " v" << direction.vertical;
                }
                ImgFlip(image.Bits(), format, dims, 3, direction.horizontal, direction.vertical);
                for (unsigned level = 0; level < 3; ++level)
                    EXPECT_EQ(ImgFlipTestSplitPixels(image.Level(level), pixelBytes), before[level]);
            }
        }
    }
}

TEST(ImgFlip, Dxt1BlockMirrorsItsIndexFields) {
    // Endpoints 0x1234 and 0x0567; index rows 0x1B, 0x00, 0xE4, 0x55.
    const uint8_t block[8] = {0x34, 0x12, 0x67, 0x05, 0x1B, 0x00, 0xE4, 0x55};
    struct Case {
        ImgFlipTestDirection direction;
        uint8_t indices[4];
    };
    const Case cases[] = {
        {{false, true}, {0x55, 0xE4, 0x00, 0x1B}},  // the rows reversed
        {{true, false}, {0xE4, 0x00, 0x1B, 0x55}},  // each row's four fields reversed
        {{true, true}, {0x55, 0x1B, 0x00, 0xE4}},
    };
    for (const Case& c : cases) {
        CImgFlipTestImage image(GR_FORMAT_DXT1, {4, 4}, 1);
        std::memcpy(image.Bits()[0], block, sizeof(block));
        ImgFlip(image.Bits(), GR_FORMAT_DXT1, {4, 4}, 1, c.direction.horizontal, c.direction.vertical);
        EXPECT_EQ(std::vector<uint8_t>(image.Bits()[0], image.Bits()[0] + 4), std::vector<uint8_t>(block, block + 4));
        EXPECT_EQ(std::vector<uint8_t>(image.Bits()[0] + 4, image.Bits()[0] + 8),
                  std::vector<uint8_t>(c.indices, c.indices + 4))
            << c.direction.horizontal << c.direction.vertical;
    }
}

// Block flips never decode: the decoded result equals the decoded source
// mirrored, bit for bit, for every block kind, direction and level down to
// 1 x 1 (levels within one block use the small-level flip; random blocks
// would not survive encoding again).
TEST(ImgFlip, BlockFlipsEqualTheMirroredDecodedImage) {
    const unsigned formats[] = {GR_FORMAT_DXT1, GR_FORMAT_DXT3, GR_FORMAT_DXT5, GR_FORMAT_DXTA, GR_FORMAT_DXTL};
    struct Size {
        ImgDims dims;
        unsigned levels;
    };
    // 16, 8, 4 by blocks, 2 and 1 within a block; 4 x 2 and 2 x 1 within a
    // block or as a partial block row; the 6 x 4 level of 12 x 8 would go
    // through "ARGB 8888".
    const Size sizes[] = {{{16, 16}, 5}, {{8, 4}, 4}, {{4, 8}, 4}, {{12, 8}, 1}};
    for (unsigned format : formats) {
        for (const auto& [dims, levels] : sizes) {
            for (const ImgFlipTestDirection& direction : s_imgFlipTestDirections) {
                CImgFlipTestImage image(format, dims, levels);
                image.FillRandom(format * 131 + dims.x);
                std::vector<std::vector<uint32_t>> before;
                for (unsigned level = 0; level < levels; ++level)
                    before.push_back(image.Decode(level));
                ImgFlip(image.Bits(), format, dims, levels, direction.horizontal, direction.vertical);
                for (unsigned level = 0; level < levels; ++level) {
                    EXPECT_EQ(image.Decode(level), ImgFlipTestMirror(before[level], ImgLevelDims(dims, level), direction))
                        << format << " " << dims.x << "x" << dims.y << " level " << level << " h"
                        << direction.horizontal << " v" << direction.vertical;
                }
            }
        }
    }
}

TEST(ImgFlip, MiddleBlockColumnStaysAndIsMirroredInside) {
    CImgFlipTestImage image(GR_FORMAT_DXT5, {12, 4}, 1);
    image.FillRandom(7);
    const std::vector<uint8_t> before = image.Level(0);
    ImgFlip(image.Bits(), GR_FORMAT_DXT5, {12, 4}, 1, true, false);
    const std::vector<uint8_t> after = image.Level(0);
    for (unsigned column = 0; column < 3; ++column) {
        const uint8_t* from = before.data() + (2 - column) * 16;
        const uint8_t* to = after.data() + column * 16;
        // Endpoints move with the block.
        EXPECT_EQ(std::memcmp(to, from, 2), 0) << column;
        EXPECT_EQ(std::memcmp(to + 8, from + 8, 4), 0) << column;
        // Alpha indices: each 12-bit row has its four 3-bit fields reversed.
        uint64_t fromAlpha = 0;
        uint64_t toAlpha = 0;
        std::memcpy(&fromAlpha, from + 2, 6);
        std::memcpy(&toAlpha, to + 2, 6);
        for (unsigned y = 0; y < 4; ++y) {
            for (unsigned x = 0; x < 4; ++x)
                EXPECT_EQ(toAlpha >> (12 * y + 3 * x) & 7, fromAlpha >> (12 * y + 3 * (3 - x)) & 7) << column;
        }
    }
}

// Levels that fit into one block: the fields of the level's pixels move,
// those outside it stay. Explicit alpha holds a different value per pixel.
TEST(ImgFlip, SmallLevelMovesOnlyThePixelsInsideTheLevel) {
    const ImgDims sizes[] = {{1, 1}, {2, 2}, {3, 1}, {2, 3}, {4, 2}, {1, 4}};
    for (ImgDims dims : sizes) {
        for (const ImgFlipTestDirection& direction : s_imgFlipTestDirections) {
            uint8_t block[16] = {};
            for (unsigned pixel = 0; pixel < 16; ++pixel)
                block[pixel / 2] |= uint8_t(pixel << (4 * (pixel % 2)));
            ImgFlipSmallDxt23(block, dims, direction.horizontal, direction.vertical);
            for (uint32_t y = 0; y < 4; ++y) {
                for (uint32_t x = 0; x < 4; ++x) {
                    const bool inside = x < dims.x && y < dims.y;
                    const uint32_t fromX = inside && direction.horizontal ? dims.x - 1 - x : x;
                    const uint32_t fromY = inside && direction.vertical ? dims.y - 1 - y : y;
                    const unsigned pixel = 4 * y + x;
                    EXPECT_EQ(block[pixel / 2] >> (4 * (pixel % 2)) & 0xF, 4 * fromY + fromX)
                        << dims.x << "x" << dims.y << " pixel " << pixel;
                }
            }
        }
    }
}

// Mirroring a partial block row horizontally (or column vertically) is
// exact: an 8 x 2 level flips its blocks without decoding.
TEST(ImgFlip, PartialBlockRowFlipsWithoutDecoding) {
    CImgFlipTestImage image(GR_FORMAT_DXT1, {8, 2}, 1);
    image.FillRandom(11);
    const std::vector<uint32_t> before = image.Decode(0);
    CAssertCatcher asserts;
    ImgFlip(image.Bits(), GR_FORMAT_DXT1, {8, 2}, 1, true, false);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(image.Decode(0), ImgFlipTestMirror(before, {8, 2}, {true, false}));
}

// Levels that are neither whole blocks nor within one block go through
// "ARGB 8888" and are encoded again: close to the mirrored pixels.
TEST(ImgFlip, LevelsOfPartialBlocksAreReencoded) {
    const ImgDims sizes[] = {{6, 6}, {8, 2}};
    for (ImgDims dims : sizes) {
        for (const ImgFlipTestDirection& direction : {ImgFlipTestDirection{true, true}, {false, true}}) {
            CImgFlipTestImage image(GR_FORMAT_DXT5, dims, 1);
            // Left half opaque red, right half half-transparent blue.
            std::vector<uint32_t> pixels(size_t(dims.x) * dims.y);
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = i % dims.x < dims.x / 2 ? 0xFFFF0000 : 0x800000FF;
            uint8_t* const dest[1] = {image.Bits()[0]};
            const uint8_t* const source[1] = {reinterpret_cast<const uint8_t*>(pixels.data())};
            ASSERT_TRUE(ImgBltFull(dest, GR_FORMAT_DXT5, nullptr, source, GR_FORMAT_ARGB_8888, nullptr, dims, 1, 0,
                                   nullptr));
            const std::vector<uint32_t> before = image.Decode(0);
            ImgFlip(image.Bits(), GR_FORMAT_DXT5, dims, 1, direction.horizontal, direction.vertical);
            const std::vector<uint32_t> expected = ImgFlipTestMirror(before, dims, direction);
            const std::vector<uint32_t> after = image.Decode(0);
            for (size_t i = 0; i < after.size(); ++i)
                EXPECT_LE(ImgTestArgbDistance(after[i], expected[i]), 8u) << dims.x << "x" << dims.y << " " << i;
        }
    }
}

TEST(ImgFlip, FormatsWithoutFlipsAssertAndStayUnchanged) {
    struct Case {
        unsigned format;
        const char* text;
    };
    const Case cases[] = {
        {GR_FORMAT_DXTN, "No valid case for switch variable 'format'"},
        {GR_FORMAT_3DC, "No valid case for switch variable 'format'"},
        {GR_FORMAT_ARGB_16161616F, "fullFlip"},
    };
    for (const Case& c : cases) {
        CImgFlipTestImage image(c.format, {8, 8}, 1);
        image.FillRandom(3);
        const std::vector<uint8_t> before = image.Level(0);
        CAssertCatcher asserts;
        ImgFlip(image.Bits(), c.format, {8, 8}, 1, true, true);
        EXPECT_TRUE(asserts.Saw(c.text)) << c.format;
        EXPECT_EQ(image.Level(0), before) << c.format;
    }
}

TEST(ImgFlip, NoDirectionChangesNothing) {
    CImgFlipTestImage image(GR_FORMAT_ARGB_8888, {4, 4}, 3);
    image.FillRandom(5);
    const std::vector<uint8_t> before = image.Level(0);
    ImgFlip(image.Bits(), GR_FORMAT_ARGB_8888, {4, 4}, 3, false, false);
    EXPECT_EQ(image.Level(0), before);
}

}  // namespace
