/*
 * Plays the post-process kind of effect and turns the frame's contributions into renderer calls.
 * Each playing effect adds its elapsed time, works out a share between 0 and 1 from its apply,
 * sustain and revert times, and adds its amounts times that share to the accumulator it gets from
 * the context. The accumulator has to be reset before the effects advance and applied after them,
 * since applying sends whatever sums it holds at that moment. Two of its bits outlive the reset,
 * so one frame can know what earlier frames told the renderer.
 */
#include "Game/Effect/Cli/EfCliPostProc.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Engine/PostProc/PostProc.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliKinds.h"

#include <algorithm>
#include <cstring>

namespace EffectClient {

namespace {

// The renderer packs a colour with blue in byte 0, green 1, red 2.
uint32_t EfPostProcPackColor(const EffectPostProcColor& color) {
    // Each byte is widened before its shift and the top byte stays 0: bytes 10, 20, 30 pack to
    // 0x1E140A.
    return uint32_t(color.bytes[0]) | (uint32_t(color.bytes[1]) << 8) | (uint32_t(color.bytes[2]) << 16);
}

class CEfPostProcEngineRenderer final : public IEffectPostProcRenderer {
public:
    void SetBloom(float amount) override { PostProcBlendBloom(amount); }
    void SetDistortion(float amplitude) override { PostProcBlendWarp(amplitude); }
    void SetMotionBlur(float amount, float scale) override { PostProcBlendZoomBlend(amount, scale); }
    void SetColorFilter(const EffectPostProcColor& color, const EffectPostProcColor& targetColor, float amount,
                        float focus, float saturation) override {
        PostProcSetColorFilter(EfPostProcPackColor(color), EfPostProcPackColor(targetColor), amount, focus,
                               saturation);
    }
    void ScreenEffectOn(float seconds) override { PostProcScreenEffectOn(seconds); }
    void ScreenEffectOff(float seconds) override { PostProcScreenEffectOff(seconds); }
};

// The sum is taken in 32 bits so that it can pass 255 before the cap: 200 + 200 gives 255, where
// byte arithmetic would wrap to 144.
uint8_t EfPostProcAddByteSaturate(uint8_t a, uint8_t b) {
    return uint8_t(std::min(255u, uint32_t(a) + uint32_t(b)));
}

EffectPostProcColor EfPostProcAddColorSaturate(const EffectPostProcColor& a, const EffectPostProcColor& b) {
    EffectPostProcColor sum;
    for (int i = 0; i < 3; ++i)
        sum.bytes[i] = EfPostProcAddByteSaturate(a.bytes[i], b.bytes[i]);
    return sum;
}

// A tween outside 0..1 asserts and is clamped into it.
float EfPostProcCheckedTween(float tween) {
    ASSERTMSG(0.0f <= tween && tween <= 1.0f, "0.0f <= tween && tween <= 1.0f");
    return std::clamp(tween, 0.0f, 1.0f);
}

// The first three bytes of the colour as the record holds them.
EffectPostProcColor EfPostProcColor(const Content::ContentColorRgba& color) {
    EffectPostProcColor out;
    // Copies by position, so it relies on the record's colour starting with the three bytes in the
    // order the packing expects; what follows them is dropped.
    std::memcpy(out.bytes, &color, sizeof(out.bytes));
    return out;
}

}  // namespace

IEffectPostProcRenderer& EfCliPostProcRenderer() {
    // Built on the first call and shared by every later one; it has no fields, so nothing carries
    // over between callers.
    static CEfPostProcEngineRenderer s_renderer;
    return s_renderer;
}

// The bit is set even for an amount of 0, so a record without bloom still makes the bloom call
// start.
void CEffectPostProcAccum::AddBloom(float amount) {
    bloomSum += amount;
    flags |= EFFECT_POSTPROC_BLOOM_SET;
}

void CEffectPostProcAccum::AddDistortion(float amplitude) {
    distortionSum += amplitude;
    flags |= EFFECT_POSTPROC_DISTORTION_SET;
}

void CEffectPostProcAccum::AddMotionBlur(float amount, float scale) {
    motionBlurAmountSum += amount;
    motionBlurScaleSum += scale;
    flags |= EFFECT_POSTPROC_MOTION_BLUR_SET;
}

// The colours add up byte by byte instead of being averaged, so several tints at once drift
// towards 255, while the float sums have no cap.
void CEffectPostProcAccum::AddTint(float amount, const EffectPostProcColor& color,
                                   const EffectPostProcColor& targetColor, float focus, float saturation) {
    tintAmountSum += amount;
    tintColor = EfPostProcAddColorSaturate(tintColor, color);
    tintTargetColor = EfPostProcAddColorSaturate(tintTargetColor, targetColor);
    tintFocusSum += focus;
    tintSaturationSum += saturation;
    flags |= EFFECT_POSTPROC_TINT_SET;
}

void CEffectPostProcAccum::Reset() {
    // The kept bits are saved first because the assignment below overwrites flags along with the
    // sums. Losing the screen bit would make the next apply switch the screen effect on again, or
    // never fade it out.
    const uint32_t kept = flags & (EFFECT_POSTPROC_BLOOM_SET | EFFECT_POSTPROC_SCREEN_ON);
    *this = CEffectPostProcAccum();
    flags = kept;
}

void CEffectPostProcAccum::Apply(IEffectPostProcRenderer& renderer) {
    if (flags & EFFECT_POSTPROC_BLOOM_SET)
        renderer.SetBloom(bloomSum);
    if (flags & EFFECT_POSTPROC_DISTORTION_SET)
        renderer.SetDistortion(distortionSum);
    if (flags & EFFECT_POSTPROC_MOTION_BLUR_SET)
        renderer.SetMotionBlur(motionBlurAmountSum, motionBlurScaleSum);
    if (flags & EFFECT_POSTPROC_TINT_SET)
        renderer.SetColorFilter(tintColor, tintTargetColor, tintAmountSum, tintFocusSum, tintSaturationSum);
    // Bloom is left out on purpose: it reaches the renderer without the screen effect being on.
    const uint32_t screenKinds = EFFECT_POSTPROC_DISTORTION_SET | EFFECT_POSTPROC_MOTION_BLUR_SET |
                                 EFFECT_POSTPROC_TINT_SET;
    if (flags & screenKinds) {
        // The bit limits the switch to the first frame that needs it; later frames send just their
        // sums.
        if (!(flags & EFFECT_POSTPROC_SCREEN_ON)) {
            renderer.ScreenEffectOn(0.0f);
            flags |= EFFECT_POSTPROC_SCREEN_ON;
        }
    } else if (flags & EFFECT_POSTPROC_SCREEN_ON) {
        renderer.ScreenEffectOff(EFFECT_POSTPROC_SCREEN_OFF_SECONDS);
        flags &= ~EFFECT_POSTPROC_SCREEN_ON;
    }
}

// With 100 ms for each of the three times, 50 ms gives 50/100 = 0.5, 150 ms gives 1, and 250 ms
// leaves 50 of the 100 revert ms, again 0.5. The strict comparison also keeps an apply time of 0
// from being divided by.
float EfCliPostProcTween(uint32_t elapsedMs, uint32_t applyMs, uint32_t sustainMs, uint32_t revertMs) {
    if (elapsedMs < applyMs)
        return EfPostProcCheckedTween(float(elapsedMs) / float(applyMs));
    // Signed 64-bit values hold the sum of three large times and let the remainder go below 0.
    const int64_t total = int64_t(applyMs) + int64_t(sustainMs) + int64_t(revertMs);
    const int64_t left = total - int64_t(elapsedMs);
    if (left >= int64_t(revertMs))
        return EfPostProcCheckedTween(1.0f);
    // Past the end the share turns negative: callers stop the effect first.
    return EfPostProcCheckedTween(revertMs ? float(left) / float(revertMs) : float(left));
}

EffectPostProcColor EfCliPostProcScaleColor(const EffectPostProcColor& color, float tween) {
    // Checked here as well, because callers can pass their own tween; a share above 1 could push a
    // byte past 255.
    const float share = EfPostProcCheckedTween(tween);
    EffectPostProcColor scaled;
    for (int i = 0; i < 3; ++i)
        scaled.bytes[i] = uint8_t(MathRoundToUnsigned(float(color.bytes[i]) * share));
    return scaled;
}

bool EfCliPostProcContribute(const Content::IEffectPostProc& postProc, uint32_t elapsedMs,
                             CEffectPostProcAccum* accum) {
    const uint32_t applyMs = EfCliTimeMs(postProc.GetApplyTime());
    const uint32_t sustainMs = EfCliTimeMs(postProc.GetSustainTime());
    const uint32_t revertMs = EfCliTimeMs(postProc.GetRevertTime());
    // The sum is widened to 64 bits so long times can't wrap. Leaving at the exact end, before the
    // tween is worked out, keeps its remainder above 0. A missing accumulator gives the same
    // answer as a finished record.
    if (uint64_t(elapsedMs) >= uint64_t(applyMs) + sustainMs + revertMs || !accum)
        return false;
    const float tween = EfCliPostProcTween(elapsedMs, applyMs, sustainMs, revertMs);
    // All four kinds are added whatever their amounts, so one contributing record sets every
    // per-frame bit and thereby keeps the screen effect on.
    accum->AddBloom(postProc.GetBloomAmount() * tween);
    accum->AddDistortion(postProc.GetDistortionAmplitude() * tween);
    accum->AddMotionBlur(postProc.GetMotionBlurAmount() * tween, postProc.GetMotionBlurScale() * tween);
    accum->AddTint(postProc.GetTintAmount() * tween, EfCliPostProcScaleColor(EfPostProcColor(postProc.GetTintColor()), tween),
                   EfCliPostProcScaleColor(EfPostProcColor(postProc.GetTintTargetColor()), tween),
                   postProc.GetTintFocus() * tween, postProc.GetTintSaturation() * tween);
    return true;
}

CEffectPostProc::CEffectPostProc(const CEffectArgs& args)
    : CEffect(args.effectDef, args.durationMs, args.agent), m_local(args.isLocal) {}

// Time is added before the share is taken, so the first frame already counts its own length. A
// missing definition, context or accumulator ends the effect just as reaching the end does, and
// the checks run in that order so that nothing null is read.
void CEffectPostProc::Advance(float seconds, const Vec3& cameraPosition) {
    m_elapsedMs += EfCliElapsedMs(seconds);
    const Content::IEffectPostProc* postProc = GetEffectDef() ? GetEffectDef()->GetEffectPostProc() : nullptr;
    IContext* context = EfCliContextGet();
    if (!m_local || !postProc || !context ||
        !EfCliPostProcContribute(*postProc, m_elapsedMs, context->GetPostProcAccum()))
        Stop();
}

CEffect* EfCliCreatePostProcEffect(const CEffectArgs& args) {
    return new CEffectPostProc(args);
}

// The caller owns the result and gives it back through the destroy function below.
CEffectPostProcAccum* EfCliPostProcAccumCreate() {
    return new CEffectPostProcAccum();
}

void EfCliPostProcAccumDestroy(CEffectPostProcAccum* accum) {
    delete accum;
}

void EfCliPostProcAccumReset(CEffectPostProcAccum* accum) {
    if (accum)
        accum->Reset();
}

// Without an accumulator the renderer hears nothing for the frame.
void EfCliPostProcAccumApply(CEffectPostProcAccum* accum) {
    if (accum)
        accum->Apply(EfCliPostProcRenderer());
}

}  // namespace EffectClient
