#pragma once
// Screen-effects content (type 10): drives the post-processing layer
// through its blend targets (set A, while the screen effect is on) or its
// direct values (set B, mode 1, which also hands the screen to the
// cut-scene). Only the current sequence's effects run unless one is
// exclusive, which then runs alone in every scene.

#include "Engine/Cinema/Content/CinContent.h"

#include <cstdint>

namespace Cinema {

enum : uint8_t {
    SCREEN_EFFECTS_PROP_EXCLUSIVE = 53,
};

enum : uint8_t {
    SCREEN_EFFECTS_TRACK_GLOW = 5,
    SCREEN_EFFECTS_TRACK_MODE = 10,
    SCREEN_EFFECTS_TRACK_DISTORTION = 11,
    SCREEN_EFFECTS_TRACK_PHASE_RATE = 12,
    SCREEN_EFFECTS_TRACK_PAIR_FIRST = 20,
    SCREEN_EFFECTS_TRACK_PAIR_SECOND = 21,
    SCREEN_EFFECTS_TRACK_COLOR2_BLUE = 37,
    SCREEN_EFFECTS_TRACK_COLOR2_GREEN = 38,
    SCREEN_EFFECTS_TRACK_COLOR2_RED = 39,
    SCREEN_EFFECTS_TRACK_TINT_AMOUNT = 46,
    SCREEN_EFFECTS_TRACK_TINT_FOCUS = 47,
    SCREEN_EFFECTS_TRACK_SATURATION = 48,
};

// Mode 1 applies set B; any other blends set A.
inline constexpr float SCREEN_EFFECTS_MODE_DIRECT = 1.0f;
inline constexpr float SCREEN_EFFECTS_TRANSITION_SECONDS = 0.25f;

class CScreenEffects final : public CContent {
public:
    using CContent::CContent;

    uint32_t Load() override;
    void Unload() override;
    void Update(float previous, float time) override;

    bool IsBlending() const { return m_blending; }

private:
    bool Drives() const;
    void SetBlending(bool on);
    void ApplyValues(float previous, float time);

    bool m_exclusive = false;
    bool m_blending = false;  // set A is active
    float m_phase = 0.0f;
    uint32_t m_heldFlags = 0;
};

// Exclusive screen-effects contents of every scene.
uint32_t CinScreenEffectsExclusiveCount();

}  // namespace Cinema
