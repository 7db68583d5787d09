// The post-process effects: the tween over the apply, sustain and revert
// times (a share past the end asserts instead of slipping through), the
// colour scaling, the accumulator's sums with their saturating colours,
// what one frame hands the renderer (bloom once set is sent every frame,
// the screen effect follows distortion, motion blur and tint), and the
// kind itself, which contributes only for the controlled character.

#include "Game/Effect/Cli/EfCliPostProc.h"

#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace EffectClient {
namespace {

// Records what a frame hands the renderer, one line per call.
class CEfPostProcTestRenderer final : public IEffectPostProcRenderer {
public:
    void SetBloom(float amount) override { m_calls.push_back("bloom " + Num(amount)); }
    void SetDistortion(float amplitude) override { m_calls.push_back("distortion " + Num(amplitude)); }
    void SetMotionBlur(float amount, float scale) override {
        m_calls.push_back("blur " + Num(amount) + " " + Num(scale));
    }
    void SetColorFilter(const EffectPostProcColor& color, const EffectPostProcColor& targetColor, float amount,
                        float focus, float saturation) override {
        m_calls.push_back("tint " + Bytes(color) + " " + Bytes(targetColor) + " " + Num(amount) + " " + Num(focus) +
                          " " + Num(saturation));
    }
    void ScreenEffectOn(float seconds) override { m_calls.push_back("on " + Num(seconds)); }
    void ScreenEffectOff(float seconds) override { m_calls.push_back("off " + Num(seconds)); }

    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

private:
    static std::string Num(float value) {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", double(value));
        return text;
    }
    static std::string Bytes(const EffectPostProcColor& color) {
        return std::to_string(color.bytes[0]) + "," + std::to_string(color.bytes[1]) + "," +
               std::to_string(color.bytes[2]);
    }

    std::vector<std::string> m_calls;
};

EffectPostProcColor EfPostProcTestColor(uint8_t a, uint8_t b, uint8_t c) {
    EffectPostProcColor color;
    color.bytes[0] = a;
    color.bytes[1] = b;
    color.bytes[2] = c;
    return color;
}

TEST(EfCliPostProcTest, TheTweenRisesHoldsAndFalls) {
    const struct {
        uint32_t elapsed, apply, sustain, revert;
        float tween;
    } cases[] = {
        {0, 100, 100, 100, 0.0f},     {50, 100, 100, 100, 0.5f},  {100, 100, 100, 100, 1.0f},
        {200, 100, 100, 100, 1.0f},   {250, 100, 100, 100, 0.5f}, {299, 100, 100, 100, 0.01f},
        // An apply time of 0 starts at the full share.
        {0, 0, 100, 100, 1.0f},
        // A revert time of 0 holds the full share to the end.
        {199, 100, 100, 0, 1.0f},
    };
    for (const auto& c : cases) {
        CAssertCatcher asserts;
        EXPECT_NEAR(EfCliPostProcTween(c.elapsed, c.apply, c.sustain, c.revert), c.tween, 1e-5f)
            << c.elapsed << " of " << c.apply << "/" << c.sustain << "/" << c.revert;
        EXPECT_EQ(asserts.Count(), 0u) << c.elapsed;
    }
}

TEST(EfCliPostProcTest, AShareOutsideZeroToOneAssertsAndIsClamped) {
    // Past the end the revert share turns negative; it must be caught, not
    // handed on as a negative amount.
    const struct {
        uint32_t elapsed, apply, sustain, revert;
    } cases[] = {{400, 100, 100, 100}, {201, 100, 100, 0}};
    for (const auto& c : cases) {
        CAssertCatcher asserts;
        EXPECT_EQ(EfCliPostProcTween(c.elapsed, c.apply, c.sustain, c.revert), 0.0f) << c.elapsed;
        EXPECT_TRUE(asserts.Saw("0.0f <= tween && tween <= 1.0f")) << c.elapsed;
    }
}

TEST(EfCliPostProcTest, ColoursScaleByTheTweenRounded) {
    // Halves round to even, as the core rounding does.
    const EffectPostProcColor color = EfPostProcTestColor(200, 101, 3);
    const struct {
        float tween;
        uint8_t a, b, c;
        bool asserts;
    } cases[] = {{1.0f, 200, 101, 3, false}, {0.5f, 100, 50, 2, false}, {0.0f, 0, 0, 0, false},
                 {1.5f, 200, 101, 3, true},  {-1.0f, 0, 0, 0, true}};
    for (const auto& c : cases) {
        CAssertCatcher asserts;
        const EffectPostProcColor scaled = EfCliPostProcScaleColor(color, c.tween);
        EXPECT_EQ(std::vector<int>(scaled.bytes, scaled.bytes + 3), (std::vector<int>{c.a, c.b, c.c})) << c.tween;
        EXPECT_EQ(asserts.Saw("0.0f <= tween && tween <= 1.0f"), c.asserts) << c.tween;
    }
}

TEST(EfCliPostProcTest, TheAccumulatorSumsAndCapsColoursAt255) {
    CEffectPostProcAccum accum;
    accum.AddTint(0.25f, EfPostProcTestColor(200, 10, 0), EfPostProcTestColor(200, 200, 1), 0.5f, 1.0f);
    accum.AddTint(0.5f, EfPostProcTestColor(200, 20, 0), EfPostProcTestColor(200, 55, 2), 0.25f, 0.5f);
    accum.AddBloom(1.0f);
    accum.AddBloom(0.5f);
    accum.AddMotionBlur(0.5f, 2.0f);
    accum.AddMotionBlur(0.25f, 1.0f);
    CEfPostProcTestRenderer renderer;
    accum.Apply(renderer);
    EXPECT_EQ(renderer.Take(), (std::vector<std::string>{"bloom 1.5", "blur 0.75 3", "tint 255,30,0 255,255,3 0.75 0.75 1.5",
                                                         "on 0"}));
    // A new frame starts from zero but remembers the bloom and the screen.
    accum.Reset();
    EXPECT_EQ(accum.flags, EFFECT_POSTPROC_BLOOM_SET | EFFECT_POSTPROC_SCREEN_ON);
    EXPECT_EQ(accum.tintColor.bytes[0], 0);
    EXPECT_EQ(accum.bloomSum, 0.0f);
}

TEST(EfCliPostProcTest, FramesSwitchTheScreenEffectAndKeepSendingBloom) {
    // Each frame: what the effects add, then what the renderer hears.
    const struct {
        float bloom;
        float distortion;
        std::vector<std::string> calls;
    } frames[] = {
        {0.0f, 0.0f, {}},
        // Bloom alone never turns the screen effect on.
        {0.5f, 0.0f, {"bloom 0.5"}},
        {0.0f, 0.0f, {"bloom 0"}},
        {0.0f, 0.25f, {"bloom 0", "distortion 0.25", "on 0"}},
        {0.0f, 0.5f, {"bloom 0", "distortion 0.5"}},
        // Distortion stops: the screen effect fades out over 0.25 s, once.
        {0.0f, 0.0f, {"bloom 0", "off 0.25"}},
        {0.0f, 0.0f, {"bloom 0"}},
    };
    CEffectPostProcAccum accum;
    CEfPostProcTestRenderer renderer;
    int index = 0;
    for (const auto& frame : frames) {
        accum.Reset();
        if (frame.bloom > 0.0f)
            accum.AddBloom(frame.bloom);
        if (frame.distortion > 0.0f)
            accum.AddDistortion(frame.distortion);
        accum.Apply(renderer);
        EXPECT_EQ(renderer.Take(), frame.calls) << "frame " << index++;
    }
}

const char* const s_efPostProcTestDocs =
    "<EffectDef Name=\"Glow\" Type=\"PostProc\"><PostProc ApplyTime=\"0.1\" SustainTime=\"0.1\" RevertTime=\"0.1\""
    " BloomAmount=\"2\" DistortionAmplitude=\"1\" MotionBlurAmount=\"4\" MotionBlurScale=\"8\" TintAmount=\"0.5\""
    " TintColor=\"200,100,50,255\" TintFocus=\"1\" TintSaturation=\"2\" TintTargetColor=\"10,20,30,40\"/></EffectDef>";

TEST(EfCliPostProcTest, ARecordContributesItsAmountsTimesTheTween) {
    CEffectTestDefs effects(s_efPostProcTestDocs);
    const Content::IEffectDef* glow = effects.Get(u"Glow");
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(glow->GetEffectPostProc(), nullptr);
    const struct {
        uint32_t elapsed;
        bool contributes;
        float bloom;
        float blurScale;
    } cases[] = {{50, true, 1.0f, 4.0f}, {150, true, 2.0f, 8.0f}, {250, true, 1.0f, 4.0f}, {300, false, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        CEffectPostProcAccum accum;
        EXPECT_EQ(EfCliPostProcContribute(*glow->GetEffectPostProc(), c.elapsed, &accum), c.contributes) << c.elapsed;
        EXPECT_FLOAT_EQ(accum.bloomSum, c.bloom) << c.elapsed;
        EXPECT_FLOAT_EQ(accum.motionBlurScaleSum, c.blurScale) << c.elapsed;
    }
    // Half way in: every byte of both colours is halved, rounded.
    CEffectPostProcAccum accum;
    ASSERT_TRUE(EfCliPostProcContribute(*glow->GetEffectPostProc(), 50, &accum));
    EXPECT_FLOAT_EQ(accum.tintAmountSum, 0.25f);
    EXPECT_EQ(accum.tintColor.bytes[1], 50);
    EXPECT_EQ(accum.tintTargetColor.bytes[1], 10);
}

TEST(EfCliPostProcTest, AnEffectOfAnotherCharacterStopsInItsFirstFrame) {
    CEffectTestDefs effects(s_efPostProcTestDocs);
    CEffectArgs args;
    args.effectDef = effects.Get(u"Glow");
    args.durationMs = EFFECT_DURATION_UNLIMITED;
    args.isLocal = false;
    CEffectPostProc effect(args);
    effect.Advance(0.016f, Vec3{0, 0, 0});
    EXPECT_TRUE(effect.IsStopped());
    EXPECT_TRUE(effect.AdvanceStopped(0.016f, Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace EffectClient
