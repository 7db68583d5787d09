// The environment's post-processing parameters: what the setters store and
// what the reset gives back.

#include "Engine/PostProc/PostProc.h"
#include "Engine/PostProc/PostProcManager.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The address of a static int gives a non-null pointer that is the same on each call, which is
// enough to compare. There is no texture behind it, so it must not reach code that would use one.
CIGrTexture* PostEnvTestTexture() {
    static int s_texture;
    return reinterpret_cast<CIGrTexture*>(&s_texture);
}

class PostProcEnvTest : public ::testing::Test {
protected:
    void TearDown() override { PostProcResetEnvParams(); }
};

TEST_F(PostProcEnvTest, TheSettersStoreWhatTheEnvironmentHands) {
    const float rings[2] = {1000, 20000};
    const float flat[2] = {200, 900};
    const float character[2] = {5, 50};
    PostProcSetLightBufferRings(PostEnvTestTexture(), rings);
    PostProcSetRingsEnabled(1);
    PostProcSetFlattening(1, flat, character);
    const PostProcEnvParams& p = PostProcGetEnvParams();
    EXPECT_EQ(p.ringsTexture, PostEnvTestTexture());
    EXPECT_EQ(p.ringsRange[0], 1000.0f);
    EXPECT_EQ(p.ringsRange[1], 20000.0f);
    EXPECT_EQ(p.ringsEnabled, 1u);
    EXPECT_EQ(p.flatteningFlag, 1u);
    EXPECT_EQ(p.flatteningRange[1], 900.0f);
    EXPECT_EQ(p.flatteningCharacterRange[0], 5.0f);
}

TEST_F(PostProcEnvTest, ResetGivesBackTheEnvironmentDefaults) {
    const float one[4] = {1, 1, 1, 1};
    const float pair[2] = {3, 4};
    // Each value here differs from what the reset writes, so a setter left out of the reset shows
    // up. The last two arguments are 0 where the reset passes 1, which the screen blend check
    // relies on.
    PostProcSetBloom(one, one, 2, 0, 0);
    PostProcSetWarp(0.5f, 0.25f, 1, 7);
    PostProcSetDepthFocus(10, 20);
    PostProcSetLightBufferRings(PostEnvTestTexture(), pair);
    PostProcSetRingsEnabled(1);
    PostProcSetFlattening(1, pair, pair);
    PostProcResetEnvParams();
    const PostProcEnvParams& p = PostProcGetEnvParams();
    EXPECT_EQ(p.ringsTexture, nullptr);
    EXPECT_EQ(p.ringsEnabled, 0u);
    EXPECT_EQ(p.flatteningFlag, 0u);
    // These two defaults are not zero, so a reset that merely cleared the struct would fail here.
    EXPECT_EQ(p.flatteningRange[0], 1000.0f);
    EXPECT_EQ(p.flatteningRange[1], 4500.0f);
    EXPECT_EQ(p.flatteningCharacterRange[1], 0.0f);
    // Bloom, warp and focus are read from the effects because the environment's struct does not
    // hold them.
    const PostProcEffects& e = PostProcGetEffects();
    EXPECT_EQ(e.bloomThreshold[0], 0.0f);
    EXPECT_EQ(e.bloomGain, 0.0f);
    EXPECT_EQ(e.bloomScreenBlend, 1u);
    EXPECT_EQ(e.warpOffset[0], 0.0f);
    EXPECT_EQ(e.warpPhase, 0.0f);
    EXPECT_EQ(e.focusNear, 6000.0f);
    EXPECT_EQ(e.focusRange, 4000.0f);
}

}  // namespace
