#include "Engine/Gr/GrFvf.h"

#include <gtest/gtest.h>

namespace {

struct GrFvfSizeCase {
    uint32_t flags;
    uint32_t bytes;
};

}  // namespace

TEST(GrFvfTest, VertexSizeOfFormats) {
    const GrFvfSizeCase cases[] = {
        {0, 0},
        {GR_FVF_POSITION, 12},
        {GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP, 20},
        {GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | 0x0100, 36},
        {GR_FVF_POSITION | 0x0300, 28},
        {0x0200, 16},  // the highest bit alone counts: two sets
        {GR_FVF_POSITION | 0x0F00, 44},
        {GR_FVF_POSITION | 0x8000, 76},
        {GR_FVF_POSITION | 0x10000, 16},
        {0x800000, 32},
        {GR_FVF_POSITION | 0x0400 | 0x20000, 12 + 24 + 8},  // both kinds count
        {GR_FVF_POSITION_COMPRESSED, 6},
        {0xC0000000, 0},
        {GR_FVF_POSITION | 0x1000000, 60},
        {GR_FVF_POSITION | GR_FVF_TANGENT_FRAME | 0x0100, 32},
        {0xFFFFFFFF, 12 + 4 + 4 + 12 + 4 + 12 + 12 + 12 + 64 + 32 + 48 + 4 + 4 + 16 + 6 + 12},
    };
    for (const GrFvfSizeCase& c : cases) {
        EXPECT_EQ(GrFvfVertexSize(c.flags), c.bytes) << std::hex << c.flags;
    }
}

TEST(GrFvfTest, EachSingleBitAddsItsOwnBytes) {
    const uint32_t bitBytes[32] = {12, 4, 4, 12, 4, 12, 12, 12, 8, 16, 24, 32, 40, 48, 56, 64,
                                   4,  8, 12, 16, 20, 24, 28, 32, 48, 4, 4, 16, 6, 12, 0, 0};
    for (unsigned bit = 0; bit < 32; ++bit) {
        EXPECT_EQ(GrFvfVertexSize(1u << bit), bitBytes[bit]) << "bit " << bit;
    }
}

TEST(GrFvfTest, TexCoordCountsFollowTheHighestBitOfEachField) {
    struct {
        uint32_t flags;
        uint32_t count;
        uint32_t countF16;
    } const cases[] = {
        {0, 0, 0},
        {0x0100, 1, 0},
        {0x0700, 3, 0},
        {0x0400, 3, 0},
        {0x8000, 8, 0},
        {0x010000, 0, 1},
        {0x800000, 0, 8},
        {0x0300 | 0x060000 | GR_FVF_POSITION, 2, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GrFvfTexCoordCount(c.flags), c.count) << std::hex << c.flags;
        EXPECT_EQ(GrFvfTexCoordCountF16(c.flags), c.countF16) << std::hex << c.flags;
    }
}

TEST(GrFvfTest, SizeOfTheFlagsBelowAFieldIsItsOffset) {
    // A skinned vertex with a normal: position 0, weights 12, bone indices
    // 16, normal 20, first coordinate set 32.
    const uint32_t flags = GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP | GR_FVF_NORMAL | 0x0100;
    EXPECT_EQ(GrFvfVertexSize(flags & (GR_FVF_WEIGHTS - 1)), 12u);
    EXPECT_EQ(GrFvfVertexSize(flags & (GR_FVF_GROUP - 1)), 16u);
    EXPECT_EQ(GrFvfVertexSize(flags & (GR_FVF_NORMAL - 1)), 20u);
    EXPECT_EQ(GrFvfVertexSize(flags & (0x0100 - 1)), 32u);
    EXPECT_EQ(GrFvfVertexSize(flags), 40u);
}
