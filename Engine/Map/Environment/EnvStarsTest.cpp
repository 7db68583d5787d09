#include "Engine/Map/Environment/EnvStars.h"

#include "Apps/MapPack/MapPackStars.h"
#include "Core/Basics/MathHalf.h"
#include "Core/Common/Random.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using NMap::IEnv::PackEnvStar;

// The star file's bytes opened as a pack file (null when they are none).
IPackFile* StarsTestOpen(const std::vector<uint8_t>& bytes) {
    return PackFileCreateDefault(0, uint32_t(bytes.size()), bytes.data());
}

// The test's own colour of a corner: four inclusive draws of a generator
// seeded with 1337, repeated by every star.
uint32_t StarsTestCornerColor(uint32_t corner, float fade) {
    CRandom random(1337);
    uint32_t color = 0;
    for (uint32_t c = 0; c <= corner; ++c) {
        const float r = random.GetFloatInclusive(), g = random.GetFloatInclusive(), b = random.GetFloatInclusive();
        const float a = random.GetFloatInclusive();
        color = uint32_t(std::lround(a * 128.0f * (1.0f - fade))) << 24 | uint32_t(std::lround(r * 255.0f)) << 16 |
                uint32_t(std::lround(g * 255.0f)) << 8 | uint32_t(std::lround(b * 255.0f));
    }
    return color;
}

TEST(EnvStarsTest, CornerColoursRepeatTheSeedsDrawsAndFadeLargeStars) {
    const struct {
        float scale;
        PackEnvStar star;
        float fade;  // min(1, 500 x scale^2 x area)
    } rows[] = {
        {0.001f, {0, 0, 0, 0.5f, 0, 0.5f}, 0.000125f},
        {0.01f, {1, 2, 0.5f, 1, 0.5f, 1}, 0.0125f},
        {1.0f, {0, 0, 0, 1, 0, 1}, 1.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.scale);
        uint32_t colors[4];
        NMap::IEnv::EnvStarCornerColors(row.scale, row.star, colors);
        for (uint32_t corner = 0; corner < 4; ++corner)
            EXPECT_EQ(colors[corner], StarsTestCornerColor(corner, row.fade)) << corner;
    }
    // The corners differ from each other (four draws, not one).
    uint32_t colors[4];
    NMap::IEnv::EnvStarCornerColors(0.001f, rows[0].star, colors);
    EXPECT_NE(colors[0], colors[1]);
}

TEST(EnvStarsTest, QuadsFaceTheCentreAtTheRadiusWithTheTextureCorners) {
    const float radius = 1000.0f;
    const float scale = 0.01f;
    const PackEnvStar stars[] = {
        {0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 1.0f},
        {1.5707964f, 0.0f, 0.5f, 1.0f, 0.0f, 0.5f},  // a quarter turn about z
        {0.0f, 1.5707964f, 0.0f, 1.0f, 0.0f, 1.0f},  // straight up (z down)
    };
    NMap::IEnv::EnvStarVertex vertices[12];
    uint16_t indices[18];
    NMap::IEnv::EnvStarBuildQuads(scale, stars, radius, vertices, indices);
    const float expectedCentres[3][3] = {{radius, 0, 0}, {0, radius, 0}, {0, 0, -radius}};
    for (uint32_t s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        float centre[3] = {};
        for (uint32_t c = 0; c < 4; ++c) {
            const NMap::IEnv::EnvStarVertex& vertex = vertices[4 * s + c];
            const float length = std::sqrt(vertex.position[0] * vertex.position[0] +
                                           vertex.position[1] * vertex.position[1] +
                                           vertex.position[2] * vertex.position[2]);
            // Corners past the radius are pulled in to it.
            EXPECT_NEAR(length, radius, 1e-3f);
            for (int k = 0; k < 3; ++k)
                centre[k] += vertex.position[k] / 4.0f;
            const float u = MathHalfToFloat(vertex.uv[0]), v = MathHalfToFloat(vertex.uv[1]);
            EXPECT_TRUE(u == stars[s].uMin || u == stars[s].uMax);
            EXPECT_TRUE(v == stars[s].vMin || v == stars[s].vMax);
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(centre[k], expectedCentres[s][k], radius * 1e-3f) << k;
        const uint16_t base = uint16_t(4 * s);
        const uint16_t quad[6] = {0, 2, 1, 0, 3, 2};
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(indices[6 * s + i], base + quad[i]);
    }
    // Half extents: scale x rectangle x 2500 = 12.5 units along the quad.
    const float dy = vertices[1].position[1] - vertices[0].position[1];
    const float dz = vertices[2].position[2] - vertices[1].position[2];
    EXPECT_NEAR(std::fabs(dy), 25.0f, 0.1f);
    EXPECT_NEAR(std::fabs(dz), 25.0f, 0.1f);
}

TEST(EnvStarsTest, TheChunkGivesItsStarsScaleAndTexture) {
    const std::vector<PackEnvStar> stars = MapPackStarsGenerate(5, 7);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(MapPackStarsFile(0.02f, stars, u"stars.dds", &bytes));
    IPackFile* file = StarsTestOpen(bytes);
    ASSERT_TRUE(file);
    NMap::IEnv::EnvStarChunk chunk;
    NMap::IEnv::EnvStarReadChunk(file, &chunk);
    ASSERT_TRUE(chunk.found);
    EXPECT_FLOAT_EQ(chunk.scale, 0.02f);
    ASSERT_EQ(chunk.stars.size(), stars.size());
    EXPECT_EQ(std::memcmp(chunk.stars.data(), stars.data(), stars.size() * sizeof(PackEnvStar)), 0);
    EXPECT_EQ(std::u16string(chunk.texture), u"stars.dds");
    file->UnlockChunk(NMap::IEnv::ENV_STAR_FOURCC);
    file->Release();
}

// A count past the records the chunk holds finds no chunk; more than
// 16,384 stars keep the first 16,384 with an Error line; a file without
// the chunk finds none and says nothing.
TEST(EnvStarsTest, TheChunksCountIsCheckedAndCapped) {
    CLogCatcher log;
    const std::vector<PackEnvStar> stars = MapPackStarsGenerate(3, 1);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(MapPackStarsFile(1.0f, stars, u"s.dds", &bytes));
    // The count sits just before the array's offset, after the scale: find
    // it as the word 3 followed by a small positive offset.
    size_t at = 0;
    for (size_t i = 0; i + 8 <= bytes.size() && !at; i += 4) {
        uint32_t word = 0;
        std::memcpy(&word, &bytes[i], 4);
        float scale = 0.0f;
        if (i >= 4)
            std::memcpy(&scale, &bytes[i - 4], 4);
        if (word == 3 && scale == 1.0f)
            at = i;
    }
    ASSERT_NE(at, 0u);
    const uint32_t lie = 1000;
    std::memcpy(&bytes[at], &lie, 4);
    IPackFile* file = StarsTestOpen(bytes);
    ASSERT_TRUE(file);
    NMap::IEnv::EnvStarChunk chunk;
    NMap::IEnv::EnvStarReadChunk(file, &chunk);
    EXPECT_FALSE(chunk.found);
    EXPECT_TRUE(chunk.stars.empty());
    file->Release();

    const std::vector<PackEnvStar> many = MapPackStarsGenerate(NMap::IEnv::ENV_STARS_MAX + 5, 2);
    ASSERT_TRUE(MapPackStarsFile(1.0f, many, u"s.dds", &bytes));
    file = StarsTestOpen(bytes);
    ASSERT_TRUE(file);
    log.Clear();
    NMap::IEnv::EnvStarReadChunk(file, &chunk);
    ASSERT_TRUE(chunk.found);
    EXPECT_EQ(chunk.stars.size(), NMap::IEnv::ENV_STARS_MAX);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    file->UnlockChunk(NMap::IEnv::ENV_STAR_FOURCC);
    file->Release();

    IPackFile* empty = PackFileCreateEmpty(NMap::IEnv::ENV_STAR_FOURCC);
    log.Clear();
    NMap::IEnv::EnvStarReadChunk(empty, &chunk);
    EXPECT_FALSE(chunk.found);
    EXPECT_EQ(log.Count(), 0u);
    empty->Release();
}

// The far-plane depth factor (the first value of the vertex shader's
// "def" line holding it) in a sky pack source.
float StarsFarDepthOf(const char* file, const char* def) {
    const std::vector<uint8_t> bytes = TestReadFile(std::string(KX_SOURCE_DIR) + "/Engine/Map/Environment/" + file);
    const std::string text(bytes.begin(), bytes.end());
    const size_t at = text.find(def);
    return at == std::string::npos ? 0.0f : std::stof(text.substr(at + std::strlen(def)));
}

// The sky box, then the stars, then the cards, each drawn at a fixed depth
// just short of the far plane, must stay in that order in front of one
// another even in a 16-bit depth buffer (the device's fallback): depths
// that round to one step there fail the depth test and the nearer layer
// vanishes behind the farther one.
TEST(EnvStarsDepth, SkyLayersStayApartInA16BitDepthBuffer) {
    const float depths[] = {StarsFarDepthOf("SkyPacks/SkyBox.inc", "def c4, "),
                            StarsFarDepthOf("SkyPacks/Stars.matpack", "def c4, "),
                            StarsFarDepthOf("SkyCardPacks/SkyCard.inc", "def c8, ")};
    const auto step16 = [](float depth) { return std::lround(double(depth) * 65535.0); };
    for (size_t i = 0; i < std::size(depths); ++i) {
        EXPECT_GT(depths[i], 0.999f) << i;
        EXPECT_LT(depths[i], 1.0f) << i;
        if (i > 0) {
            EXPECT_LT(step16(depths[i]), step16(depths[i - 1])) << i;
        }
    }
}

}  // namespace
