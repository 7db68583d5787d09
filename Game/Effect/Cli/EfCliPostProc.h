#pragma once
// Screen post-processing of the effects: the post-process kind, which
// tweens its definition's amounts in, holds them and tweens them out, and
// the accumulator the context keeps, which sums what every post-process
// effect contributes in a frame and hands the sums to the renderer once.
// Client context thread only.

#include "Game/Effect/Cli/EfCliEffect.h"

#include <cstdint>

namespace Content {
class IEffectPostProc;
}

namespace EffectClient {

struct CEffectArgs;

// The bits of CEffectPostProcAccum::flags.
enum : uint32_t {
    // Some effect contributed bloom once; never cleared again, so the
    // bloom sum goes to the renderer every frame from then on.
    EFFECT_POSTPROC_BLOOM_SET = 0x01,
    EFFECT_POSTPROC_DISTORTION_SET = 0x02,
    EFFECT_POSTPROC_MOTION_BLUR_SET = 0x04,
    // The renderer's screen effect is on.
    EFFECT_POSTPROC_SCREEN_ON = 0x08,
    EFFECT_POSTPROC_TINT_SET = 0x10,
};

// The fade-out of the screen effect once nothing distorts, blurs or tints.
inline constexpr float EFFECT_POSTPROC_SCREEN_OFF_SECONDS = 0.25f;

// A colour's three bytes in the renderer's order (blue, green, red), as
// the content holds the first three bytes of a colour field.
struct EffectPostProcColor {
    uint8_t bytes[3] = {};
};

// Where the accumulator's sums go: the renderer's screen effects.
class IEffectPostProcRenderer {
public:
    virtual void SetBloom(float amount) = 0;
    virtual void SetDistortion(float amplitude) = 0;
    virtual void SetMotionBlur(float amount, float scale) = 0;
    virtual void SetColorFilter(const EffectPostProcColor& color, const EffectPostProcColor& targetColor, float amount,
                                float focus, float saturation) = 0;
    virtual void ScreenEffectOn(float seconds) = 0;
    virtual void ScreenEffectOff(float seconds) = 0;

protected:
    ~IEffectPostProcRenderer() = default;
};

// The renderer's own screen effects (Engine/PostProc).
IEffectPostProcRenderer& EfCliPostProcRenderer();

// The frame's sums of every post-process effect.
class CEffectPostProcAccum {
public:
    float bloomSum = 0.0f;
    float distortionSum = 0.0f;
    uint32_t flags = 0;
    float motionBlurAmountSum = 0.0f;
    float motionBlurScaleSum = 0.0f;
    float tintAmountSum = 0.0f;
    EffectPostProcColor tintColor;
    EffectPostProcColor tintTargetColor;
    float tintFocusSum = 0.0f;
    float tintSaturationSum = 0.0f;

    void AddBloom(float amount);
    void AddDistortion(float amplitude);
    void AddMotionBlur(float amount, float scale);
    // Each colour byte is summed and capped at 255.
    void AddTint(float amount, const EffectPostProcColor& color, const EffectPostProcColor& targetColor, float focus,
                 float saturation);
    // At the start of a frame: every sum 0, the per-frame bits cleared;
    // the bloom and screen bits stay.
    void Reset();
    // At the end of a frame: one renderer call per kind that contributed
    // (bloom every frame once it was set), and the screen effect switched
    // on or faded out as distortion, motion blur or tint come and go.
    void Apply(IEffectPostProcRenderer& renderer);
};

// The share of the amounts an effect gives after elapsedMs: rising over
// the apply time, 1 through the sustain time, falling over the revert time
// (an apply or revert time of 0 skips that ramp). 0 past the end.
float EfCliPostProcTween(uint32_t elapsedMs, uint32_t applyMs, uint32_t sustainMs, uint32_t revertMs);

// A colour's bytes times a tween in 0..1, rounded. A tween outside 0..1
// asserts and is clamped.
EffectPostProcColor EfCliPostProcScaleColor(const EffectPostProcColor& color, float tween);

// Adds what a post-process record gives after elapsedMs into accum;
// false, adding nothing, once elapsedMs has reached the record's end.
bool EfCliPostProcContribute(const Content::IEffectPostProc& postProc, uint32_t elapsedMs, CEffectPostProcAccum* accum);

// The post-process kind: contributes to the context's accumulator while
// it plays, only for the controlled character (an effect of another
// character stops in its first frame).
class CEffectPostProc : public CEffect {
public:
    explicit CEffectPostProc(const CEffectArgs& args);

    void Advance(float seconds, const Vec3& cameraPosition) override;
    bool AdvanceStopped(float seconds, const Vec3& cameraPosition) override { return true; }
    void OnAttach(IModel* target, IModel* source, uint64_t attachToken, bool flagA, bool flagB) override {}
    void OnDetach() override { Stop(); }

private:
    uint32_t m_elapsedMs = 0;
    bool m_local;
};

}  // namespace EffectClient
