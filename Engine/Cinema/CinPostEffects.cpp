/*
 * Lets the cinema drive post-processing through one replaceable pointer. By default it points at a
 * static adapter whose methods hand their arguments to the PostProc functions; CinPostEffectsSet
 * puts another layer in its place. The neutral helpers act on the layer they are given, so a
 * recording layer sees their calls as well.
 */
#include "Engine/Cinema/CinPostEffects.h"

#include "Engine/Cinema/CinScreenDraw.h"
#include "Engine/PostProc/PostProc.h"

namespace Cinema {

namespace {

// The blend calls and their direct counterparts reach the same effects: value is the warp, vector
// the bloom and pair the zoom blend. Colors sets the base of the filter that SetColorFilter
// blends.
class CPostProcEffects final : public IPostEffects {
public:
    bool IsStarted() override { return PostProcIsStarted(); }
    // A device that supports none of the post-processing gains nothing from
    // its start but a light buffer, which a device without textures cannot
    // hold: it is left unstarted.
    void Start() override {
        // Detection runs before the mask is read, so that the decision rests on the present
        // device.
        PostProcDetectCaps();
        if (PostProcGetSupportedMask())
            PostProcStartup(nullptr);
    }
    void Stop() override { PostProcShutdown(); }
    bool IsEnabled(uint32_t bits) override { return PostProcIsEnabled(bits); }
    void Enable(uint32_t bits) override { PostProcEnable(bits); }
    void Disable(uint32_t bits) override { PostProcDisable(bits); }
    void Advance(float seconds) override { PostProcAdvance(seconds); }
    void ResetEnvParams() override { PostProcResetEnvParams(); }

    void ScreenEffectOn(float seconds) override { PostProcScreenEffectOn(seconds); }
    void ScreenEffectOff(float seconds) override { PostProcScreenEffectOff(seconds); }
    void BlendSetValue(float value) override { PostProcBlendWarp(value); }
    void BlendSetVector(float level) override { PostProcBlendBloom(level); }
    void BlendSetPair(float first, float second) override { PostProcBlendZoomBlend(first, second); }
    void SetColorFilter(uint32_t colorOne, uint32_t colorTwo, float amount, float focus, float saturation) override {
        PostProcSetColorFilter(colorOne, colorTwo, amount, focus, saturation);
    }

    void SetVectors(const float glow[4], const float glowLevel[4], float glowAmplify, uint32_t hostFlag,
                    uint32_t factor) override {
        PostProcSetBloom(glow, glowLevel, glowAmplify, hostFlag, factor);
    }
    void SetValuePhase(const float offset[2], float amount, float phase) override {
        PostProcSetWarp(offset[0], offset[1], amount, phase);
    }
    void SetPair(float first, float second) override { PostProcSetZoomBlend(first, second); }
    void SetColors(uint32_t colorOne, uint32_t colorTwo, float amount, float focus, float saturation) override {
        PostProcSetColorFilterBase(colorOne, colorTwo, amount, focus, saturation);
    }
};

CPostProcEffects s_postProcEffects;
// Not owned: whoever installs a layer must take it out again before destroying it.
IPostEffects* s_effects = &s_postProcEffects;

constexpr uint32_t kBlack = 0;

}  // namespace

IPostEffects* CinPostEffectsGet() {
    return s_effects;
}

void CinPostEffectsSet(IPostEffects* effects) {
    s_effects = effects ? effects : &s_postProcEffects;
}

// All values are 0 but the saturation, which is 1. CIN_TEST_NEUTRAL_SET_A lists these calls in
// this order, so reordering them changes what the tests compare.
void CinPostEffectsNeutralSetA(IPostEffects* effects) {
    effects->BlendSetVector(0.0f);
    effects->BlendSetValue(0.0f);
    effects->BlendSetPair(0.0f, 0.0f);
    effects->SetColorFilter(kBlack, kBlack, 0.0f, 0.0f, 1.0f);
}

void CinPostEffectsNeutralSetB(IPostEffects* effects) {
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    effects->SetVectors(zero, zero, 0.0f, 0, 1);
    // The four-element array serves here too, as only the first two elements are read.
    effects->SetValuePhase(zero, 0.0f, 0.0f);
    effects->SetPair(0.0f, 0.0f);
    effects->SetColors(kBlack, kBlack, 0.0f, 0.0f, 1.0f);
}

// Channel values of 255, 128 and 0 give 0xFF8000; the top byte stays 0.
uint32_t CinPostEffectsColor(float red, float green, float blue) {
    return CinScreenColorByte(red) << 16 | CinScreenColorByte(green) << 8 | CinScreenColorByte(blue);
}

}  // namespace Cinema
