#include "Apps/MapPack/MapPackStars.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>

namespace {

TEST(MapPackStarsTest, GeneratedStarsRepeatBySeedAndStayInTheUpperSky) {
    const auto stars = MapPackStarsGenerate(64, 11);
    const auto again = MapPackStarsGenerate(64, 11);
    const auto other = MapPackStarsGenerate(64, 12);
    ASSERT_EQ(stars.size(), 64u);
    EXPECT_EQ(std::memcmp(stars.data(), again.data(), 64 * sizeof(stars[0])), 0);
    EXPECT_NE(std::memcmp(stars.data(), other.data(), 64 * sizeof(stars[0])), 0);
    for (const NMap::IEnv::PackEnvStar& star : stars) {
        EXPECT_GE(star.elevation, 0.0f);
        EXPECT_LE(star.elevation, 0.5f * std::numbers::pi_v<float>);
        EXPECT_GE(star.azimuth, 0.0f);
        EXPECT_LE(star.azimuth, 2.0f * std::numbers::pi_v<float>);
        EXPECT_FLOAT_EQ(star.uMax - star.uMin, 0.5f);
        EXPECT_FLOAT_EQ(star.vMax - star.vMin, 0.5f);
    }
}

}  // namespace
