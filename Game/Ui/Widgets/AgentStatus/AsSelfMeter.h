#pragma once
// What the own health orb and endurance bar share: the low-value pulse
// (its phase, opacity and colour), the band quads each meter draws (a
// texture shown between a lower and an upper fraction of the meter's
// extent) and the meter frame's life with the combat tracker and its
// anchor point. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>
#include <vector>

namespace CharClient {
class CCharacter;
}

namespace Ui::AgentStatus {

// One meter's pulse: below the high threshold its rate rises linearly
// from slow to fast at the low one.
struct PulseShape {
    float high, low;
    float slow, fast;  // cycles per second
    uint32_t colorAbove, colorBelow;
};
inline constexpr PulseShape SELF_HEALTH_PULSE = {0.68f, 0.33f, 0.5f, 1.0f, 0xFFA6A4A3, 0xFFFFFFFF};
inline constexpr PulseShape SELF_ENDURANCE_PULSE = {0.2f, 0.2f, 1.0f, 1.0f, 0xFFFBF9F9, 0xFFFBF9F9};

// The next phase after dt seconds at value v: at or below the high
// threshold the pulse runs (a phase past 1 wraps, exactly 1 stays); above
// it an idle pulse stays idle and a running one finishes at the slow rate
// and stops at 0.
float AgentStatusPulseStep(float phase, float v, float dt, const PulseShape& pulse);
// The opacity of a phase, 0..255: a triangle over the phase's fractional
// part, 0 at its ends and 255 at the half. A negative phase is asserted
// and answers 0.
uint32_t AgentStatusPulseAlpha(float phase);
// The pulse's colour at value v (blended between the thresholds) with the
// phase's opacity as its alpha.
uint32_t AgentStatusPulseColor(float v, float phase, const PulseShape& pulse);

// The art of a meter's band quad: its own texture, drawn with the two
// shared ones.
enum class BandArt : uint8_t { BACKGROUND, FILL, EDGE, OVERLAY };

// One quad of a meter, in drawing order. A background has no fractions.
struct BandQuad {
    uint32_t layer;
    BandArt art;
    float upper, lower;  // each clamped to 0..1
    uint32_t color;      // ARGB
};
inline constexpr uint32_t BAND_COLOR_DEFAULT = 0xFFFFFFFF;

// The orb's six quads at displayed fraction f, real fraction r, hit flash
// (0..1) and pulse phase.
std::vector<BandQuad> AgentStatusSelfHealthQuads(float f, float r, float flash, float phase);
// The bar's four quads at displayed fraction e and pulse phase.
std::vector<BandQuad> AgentStatusSelfEnduranceQuads(float e, float phase);
// The flash of a hit: 8 times the strongest of the four direction
// weights, clamped to 0..1; 0 without weights.
float AgentStatusHitFlash(const float* hitDirection);

// The fractions a meter shows of the character: the combat tracker's
// smoothed ones while it tracks the character, else the character's own;
// 0 without the meter.
float AgentStatusRealHealth(const CharClient::CCharacter* character);
float AgentStatusDisplayedHealth(const CharClient::CCharacter* character);
float AgentStatusDisplayedEndurance(const CharClient::CCharacter* character);

// One meter's art and place.
struct MeterArt {
    Vec2 artSize;
    FrameRect visible;  // in the artwork, y up from its bottom edge
    Vec2 naturalSize;
    uint32_t background;
    uint32_t fill, edge, overlay;
    uint32_t shared0, shared1;
    uint32_t edgeShader;
};
inline constexpr uint32_t METER_BACKGROUND_SHADER = 1;
inline constexpr uint32_t METER_BAND_SHADER = 27;
inline constexpr MeterArt SELF_HEALTH_ART = {{128, 128}, {14, 15, 115, 116}, {101, 101}, 156468, 156470,
                                             156472,     156471,             156473,     156474, 27};
inline constexpr MeterArt SELF_ENDURANCE_ART = {{256, 32}, {0, 7, 227, 27}, {227, 20}, 156462, 156463,
                                                156465,    156464,          156466,    156467, 31};
inline constexpr float SELF_HEALTH_DEMO_SCALE = 1.25f;

// Adds the quads to the frame over the paint message's rectangle, the
// whole artwork placed so that its visible part covers the rectangle; a
// band whose upper fraction does not lie above its lower one is left out
// (the shaders' soft edges would show a line of it).
void AgentStatusDrawMeter(uint32_t frameId, const FramePaintMsg& paint, const MeterArt& art,
                          const std::vector<BandQuad>& quads);

}  // namespace Ui::AgentStatus
