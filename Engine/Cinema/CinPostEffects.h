#pragma once
// What the cinema asks of the post-processing layer, behind one interface
// so that tests can record the calls: its start and stop, its flags, the
// blend targets of the screen effect (set A, approached while the screen
// effect is on) and the values it applies directly (set B). The default
// forwards to Engine/PostProc (docs/cinema-screen.md pairs the names).
// Client context thread only.

#include <cstdint>

namespace Cinema {

// The post-processing flags that screen-effect content switches off while
// it drives the picture.
enum : uint32_t {
    POST_EFFECT_FLAG_SELECTION = 0x4000,
    POST_EFFECT_FLAG_DEPTH_BLUR = 0x4,
    POST_EFFECT_FLAG_DEPTH_EDGE_BLUR = 0x8,
    POST_EFFECT_HELD_FLAGS = POST_EFFECT_FLAG_SELECTION | POST_EFFECT_FLAG_DEPTH_BLUR | POST_EFFECT_FLAG_DEPTH_EDGE_BLUR,
    // What the scene's end switches off.
    POST_EFFECT_FLAG_ZOOM_BLEND = 0x400,
};

// Colours are 32-bit values with blue in byte 0, green 1, red 2.
class IPostEffects {
public:
    virtual ~IPostEffects() = default;

    virtual bool IsStarted() = 0;
    // Nothing when the device supports no post-processing (IsStarted then
    // stays false).
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsEnabled(uint32_t bits) = 0;
    virtual void Enable(uint32_t bits) = 0;
    virtual void Disable(uint32_t bits) = 0;
    virtual void Advance(float seconds) = 0;
    virtual void ResetEnvParams() = 0;

    // Set A.
    virtual void ScreenEffectOn(float seconds) = 0;
    virtual void ScreenEffectOff(float seconds) = 0;
    virtual void BlendSetValue(float value) = 0;
    virtual void BlendSetVector(float level) = 0;
    virtual void BlendSetPair(float first, float second) = 0;
    virtual void SetColorFilter(uint32_t colorOne, uint32_t colorTwo, float amount, float focus, float saturation) = 0;

    // Set B.
    virtual void SetVectors(const float glow[4], const float glowLevel[4], float glowAmplify, uint32_t hostFlag,
                            uint32_t factor) = 0;
    virtual void SetValuePhase(const float offset[2], float amount, float phase) = 0;
    virtual void SetPair(float first, float second) = 0;
    virtual void SetColors(uint32_t colorOne, uint32_t colorTwo, float amount, float focus, float saturation) = 0;
};

// The layer in use (never null).
IPostEffects* CinPostEffectsGet();
// Replaces the layer in use; null restores the post-processing layer.
void CinPostEffectsSet(IPostEffects* effects);

// The neutral values of each set.
void CinPostEffectsNeutralSetA(IPostEffects* effects);
void CinPostEffectsNeutralSetB(IPostEffects* effects);

// A colour value 0..255 per channel, clamped, as a 32-bit colour.
uint32_t CinPostEffectsColor(float red, float green, float blue);

}  // namespace Cinema
