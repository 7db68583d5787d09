// The screen-effect parameters: the active-mask rules and the smoothing of
// PostProcAdvance against the same steps worked in double precision.

#include "Engine/PostProc/PostProcTestUtil.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

// The critically damped step in double precision.
struct PostProcTestSmooth {
    double smoothTime;
    double value;
    double target;
    double velocity;

    // Steps value towards target without a jump in velocity. With smoothTime 1, dt 0.1, value 1,
    // target 0 and no velocity, w is 2, x is 0.2 and t is 0.2, so value becomes 1.2 * 0.81878 =
    // 0.9825 and velocity -0.3275. A smoothTime of zero or less lands on the target at once and
    // avoids the division.
    void Advance(double dt) {
        if (smoothTime <= 0) {
            value = target;
            velocity = 0;
            return;
        }
        const double w = 2 / smoothTime;
        const double x = w * dt;
        // The cubic series of e^x stands in for the exponential: 0.81878 against 0.81873 at x =
        // 0.2.
        const double decay = 1 / (1 + x + x * x / 2 + x * x * x / 6);
        // Taken from the old value and velocity; both updates below need it, so it has to be
        // computed before value changes.
        const double t = (velocity + w * (value - target)) * dt;
        value = target + (value - target + t) * decay;
        velocity = (velocity - w * t) * decay;
    }
};

class PostProcTest : public CPostProcTest {
protected:
    void SetUp() override {
        CPostProcTest::SetUp();
        // Detection is left out when the base fixture has no device.
        if (m_device)
            PostProcDetectCaps();
    }
};

struct PostProcMaskCase {
    const char* name;
    std::function<void()> setup;
    // The whole mask, compared for equality, so an unexpected extra bit fails the case as well.
    uint32_t expected;
};

// With the start-up enabled mask (0xFFFFAF33 of everything) and the reset
// values, the colour filter is active (tint weight 0), the shadows and the
// light buffer follow the enabled mask, depth follows it too.
constexpr uint32_t kPostTestIdleActive =
    POST_FLAG_COLOR_FILTER | POST_FLAG_SHADOWS | POST_FLAG_DEPTH | POST_FLAG_LIGHT_BUFFER;

TEST_F(PostProcTest, TheActiveMaskFollowsTheEffectiveValuesAndTheEnabledMask) {
    const float zero[4] = {};
    // Lies below the 1/512 threshold in each colour channel, while the 0.002 of red lies just
    // above it (1/512 is about 0.00195). The alpha of 1 must not count.
    const float faint[4] = {0.001f, 0.001f, 0.001f, 1.0f};
    const float red[4] = {0.002f, 0.0f, 0.0f, 0.0f};
    const float alphaOnly[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float eps = 1.0f / 512.0f;
    // The cases sit on both sides of each limit. A zoom weight of exactly 1/512 is still inactive,
    // but a warp of 0.0001 is active, so warp does not share that threshold. The colour filter is
    // neutral up to saturation 1.02 at tint weight 1/512, yet active at weight 0 even with 1.01.
    const PostProcMaskCase cases[] = {
        {"reset", [] {}, kPostTestIdleActive},
        {"faint bloom", [&] { PostProcSetBloom(faint, zero, 1, 1, 1); }, kPostTestIdleActive},
        {"red bloom", [&] { PostProcSetBloom(red, zero, 1, 1, 1); }, kPostTestIdleActive | POST_FLAG_BLOOM},
        {"alpha bloom only", [&] { PostProcSetBloom(alphaOnly, zero, 1, 1, 1); }, kPostTestIdleActive},
        {"zoom at epsilon", [&] { PostProcSetZoomBlend(eps, 1); }, kPostTestIdleActive},
        {"zoom", [] { PostProcSetZoomBlend(0.01f, 1); }, kPostTestIdleActive | POST_FLAG_ZOOM_BLEND},
        {"warp", [] { PostProcSetWarp(0, 0, 0.0001f, 0); }, kPostTestIdleActive | POST_FLAG_WARP},
        {"warp negative", [] { PostProcSetWarp(0, 0, -1, 0); }, kPostTestIdleActive},
        {"neutral filter", [&] { PostProcSetColorFilterBase(0xFFFFFF, 0xFFFFFF, eps, 0, 1.0f); },
         kPostTestIdleActive & ~POST_FLAG_COLOR_FILTER},
        {"neutral filter edge", [&] { PostProcSetColorFilterBase(0xFFFFFF, 0xFFFFFF, eps, 0, 1.02f); },
         kPostTestIdleActive & ~POST_FLAG_COLOR_FILTER},
        {"saturated filter", [&] { PostProcSetColorFilterBase(0xFFFFFF, 0xFFFFFF, eps, 0, 1.03f); },
         kPostTestIdleActive},
        {"saturation 1.01, tint 0", [] { PostProcSetColorFilterBase(0xFFFFFF, 0xFFFFFF, 0, 0, 1.01f); },
         kPostTestIdleActive},
        {"level 1", [] { PostProcSetLevel(1); }, kPostTestIdleActive | POST_FLAG_DEPTH_BLUR},
        {"level 2: edge wins", [] { PostProcSetLevel(2); }, kPostTestIdleActive | POST_FLAG_DEPTH_EDGE_BLUR},
        {"level 3", [] { PostProcSetLevel(3); }, kPostTestIdleActive},
        {"selection", [] { PostProcEnable(POST_FLAG_SELECTION); }, kPostTestIdleActive | POST_FLAG_SELECTION},
        {"no shadows", [] { PostProcDisable(POST_FLAG_SHADOWS); }, kPostTestIdleActive & ~POST_FLAG_SHADOWS},
        {"no depth", [] { PostProcDisable(POST_FLAG_DEPTH); }, kPostTestIdleActive & ~POST_FLAG_DEPTH},
        {"no light buffer", [] { PostProcDisable(POST_FLAG_LIGHT_BUFFER); },
         kPostTestIdleActive & ~POST_FLAG_LIGHT_BUFFER},
    };
    for (const PostProcMaskCase& c : cases) {
        // Reset and detection together have to undo the case before: "no depth" expects the
        // shadows that "no shadows" has just disabled.
        PostProcResetScreenEffects();
        PostProcDetectCaps();
        c.setup();
        // The mask is read after one advance, so that it reflects the values just set.
        PostProcAdvance(1.0f / 60);
        EXPECT_EQ(PostProcGetActiveMask(), c.expected) << c.name;
    }
}

TEST_F(PostProcTest, AdvanceSmoothsTheFadeTwiceAFrameAndBlendsTheOverride) {
    const float tint[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    const float zero[4] = {};
    PostProcSetBloom(tint, zero, 1, 1, 1);
    PostProcBlendBloom(2.0f);
    PostProcScreenEffectOn(0.25f);
    // Matches the call above: smooth time 0.25, from 0 towards 1. The bloom model starts at the
    // base tint 0.25 and heads for 2 with a smooth time of 1.
    PostProcTestSmooth fade = {0.25, 0, 1, 0};
    PostProcTestSmooth bloom = {1, 0.25, 2, 0};
    const double dt = 1.0 / 30;
    for (int frame = 0; frame < 20; ++frame) {
        PostProcAdvance(float(dt));
        // Two full steps of dt, not two halves, so the fade runs at twice the speed of the bloom
        // controller.
        fade.Advance(dt);
        fade.Advance(dt);
        bloom.Advance(dt);
        // The fade weighs the override against the base: at fade 0.5 and bloom 1.25 the result is
        // 0.25 + 1.0 * 0.5 = 0.75.
        const double effective = 0.25 + (bloom.value - 0.25) * fade.value;
        // The base tint is the same in all four components, so one expected number serves for
        // each.
        for (float component : PostProcGetEffects().bloomTint)
            EXPECT_NEAR(component, effective, 1e-5) << frame;
    }
    // Makes sure the loop covered nearly the whole fade and not just its beginning.
    EXPECT_GT(fade.value, 0.9);
}

TEST_F(PostProcTest, OnWithNoTimeAppliesTheOverrideInTheSameFrame) {
    PostProcSetZoomBlend(0, 1);
    PostProcBlendZoomBlend(0.5f, 2.0f);
    for (float time : {0.0f, -0.5f}) {
        // Brings the fade back to zero, so that the second round does not start with the effect
        // still on from the first.
        PostProcScreenEffectOff(0);
        PostProcAdvance(0.1f);
        // Set again because a blend is forgotten by an advance at fade zero, which the Off step
        // has just caused.
        PostProcBlendZoomBlend(0.5f, 2.0f);
        PostProcScreenEffectOn(time);
        PostProcAdvance(0.1f);
        // The controller started at its target: the whole override shows.
        EXPECT_FLOAT_EQ(PostProcGetEffects().zoomWeight, 0.5f) << time;
        EXPECT_FLOAT_EQ(PostProcGetEffects().zoomScale, 2.0f) << time;
        EXPECT_TRUE(PostProcGetActiveMask() & POST_FLAG_ZOOM_BLEND) << time;
    }
}

TEST_F(PostProcTest, ANegativeBlendTimeJumpsToTheTarget) {
    // The tiny negative time matters: 2 / -1e-30 times the step is about -3e28, and its cube
    // overflows a float, so a step that divided by it would not give a usable result.
    for (float time : {0.0f, -1.0f, -1e-30f}) {
        PostProcResetScreenEffects();
        PostProcBlendWarp(3.0f);
        PostProcScreenEffectOn(time);
        PostProcAdvance(1.0f / 60);
        PostProcScreenEffectOff(time);
        PostProcAdvance(1.0f / 60);
        const float warp = PostProcGetEffects().warpAmount;
        EXPECT_TRUE(std::isfinite(warp)) << time;
        EXPECT_EQ(warp, 0.0f) << time;  // faded out at once: the base
    }
    // A controller with a negative smooth time of its own jumps too.
    PostProcResetScreenEffects();
    PostProcScreenEffectOn(-2.0f);
    PostProcBlendWarp(3.0f);
    PostProcScreenEffectOn(-2.0f);
    PostProcAdvance(0.5f);
    // Only finiteness is asked for here; the warp's value is not pinned.
    EXPECT_TRUE(std::isfinite(PostProcGetEffects().warpAmount));
}

TEST_F(PostProcTest, ABlendAtFadeZeroShowsNothingAndIsForgottenAtTheNextAdvance) {
    const float tint[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    const float zero[4] = {};
    PostProcSetBloom(zero, zero, 1, 1, 1);
    PostProcBlendBloom(1.0f);
    // The effect was never switched on, so the fade is zero and the override contributes nothing
    // to the zero base.
    PostProcAdvance(0.1f);
    EXPECT_EQ(PostProcGetEffects().bloomTint[0], 0.0f);
    EXPECT_FALSE(PostProcGetActiveMask() & POST_FLAG_BLOOM);
    // The bit was cleared: the next blend starts again from the base.
    PostProcSetBloom(tint, zero, 1, 1, 1);
    PostProcBlendBloom(1.0f);
    PostProcScreenEffectOn(0);
    // So short a step barely moves the blend, so the result shows where it started: 0.5, the new
    // base, and not the 0 of the first blend.
    PostProcAdvance(1e-6f);
    EXPECT_NEAR(PostProcGetEffects().bloomTint[0], 0.5f, 1e-4);
}

TEST_F(PostProcTest, TheColorFilterBlendsItsFiveValuesAndAnswersItsColors) {
    PostProcSetColorFilterBase(0xFFFFFF, 0xFFFFFF, 0, 0, 1);
    // The first colour is the target, the second the key: 0x000080 takes the target's red to 0 and
    // its blue to 128/255, as the models below expect.
    PostProcSetColorFilter(0x000080, 0xFF0000, 0.5f, 0.25f, 2.0f);
    PostProcScreenEffectOn(0);
    PostProcTestSmooth weight = {1, 0, 0.5, 0};
    PostProcTestSmooth blue = {1, 1, 128.0 / 255, 0};
    PostProcTestSmooth red = {1, 1, 0, 0};
    // Half a second at smooth time 1 stops well short of the targets, so the smoothing itself is
    // compared and not just the end values.
    for (int frame = 0; frame < 5; ++frame) {
        PostProcAdvance(0.1f);
        weight.Advance(0.1);
        blue.Advance(0.1);
        red.Advance(0.1);
    }
    const PostProcEffects& e = PostProcGetEffects();
    EXPECT_NEAR(e.tintWeight, weight.value, 1e-5);
    EXPECT_NEAR(e.targetColor[2], blue.value, 1e-5);
    EXPECT_NEAR(e.targetColor[0], red.value, 1e-5);
    float saturation = 0;
    ASSERT_TRUE(PostProcGetSaturation(&saturation));
    // A tolerance of 0 demands the very same number, not a close one.
    EXPECT_NEAR(saturation, e.saturationWeight, 0);
    uint32_t key = 0;
    uint32_t target = 0;
    ASSERT_TRUE(PostProcGetColorFilterColors(&key, &target));
    EXPECT_EQ(key >> 24, 255u);
    // The conversion cuts off instead of rounding: a tint weight of about 0.132 gives 33.7 and so
    // an alpha of 33.
    EXPECT_EQ(target >> 24, uint32_t(e.tintWeight * 255));
    EXPECT_EQ(target & 0xFF, uint32_t(e.targetColor[2] * 255));
    // Not enabled: no answer.
    PostProcDisable(POST_FLAG_COLOR_FILTER);
    // Disabling takes effect on these queries without another advance.
    EXPECT_FALSE(PostProcGetSaturation(&saturation));
    EXPECT_FALSE(PostProcGetColorFilterColors(&key, &target));
}

TEST_F(PostProcTest, ResetRestoresTheNeutralValues) {
    const float tint[4] = {1, 1, 1, 1};
    // Each value set here differs from its neutral one, so the checks below cannot pass by chance.
    PostProcSetBloom(tint, tint, 2, 0, 0);
    PostProcSetSunPosition(0.5f, 0.5f);
    PostProcSetZoomBlend(1, 3);
    PostProcResetScreenEffects();
    // The checks read the effects after an advance, so a leftover that an advance would bring back
    // also fails.
    PostProcAdvance(0.1f);
    const PostProcEffects& e = PostProcGetEffects();
    EXPECT_EQ(e.bloomTint[0], 0.0f);
    EXPECT_EQ(e.bloomThreshold[0], 0.0f);
    EXPECT_EQ(e.bloomScreenBlend, 1u);
    EXPECT_EQ(e.bloomIntensity, 1u);
    EXPECT_EQ(e.sunPosition[0], -1.0f);
    EXPECT_EQ(e.zoomWeight, 0.0f);
    EXPECT_EQ(e.zoomScale, 1.0f);
    // Saturation and key colour are not changed in this test; their neutral value is 1, not 0.
    EXPECT_EQ(e.saturationWeight, 1.0f);
    EXPECT_EQ(e.keyColor[1], 1.0f);
}

}  // namespace
