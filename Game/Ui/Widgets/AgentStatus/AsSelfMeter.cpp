/*
 * Holds the arithmetic and the drawing shared by the own health and endurance meters. A frame
 * reads a ratio here, steps its pulse phase with it, has a list of band quads built from both and
 * passes that list to the drawing function. Each band covers the part of the picture between a
 * lower and an upper fraction of its height. The phase is kept by the caller, so nothing here has
 * state of its own.
 */
#include "Game/Ui/Widgets/AgentStatus/AsSelfMeter.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>
#include <cmath>

namespace Ui::AgentStatus {

namespace {

// The band between a surface and a thin line around it.
constexpr float METER_EDGE_HALF_WIDTH = 0.01f;
// A strength of 0.125 already gives the full flash, as 8 * 0.125 = 1.
constexpr float METER_FLASH_GAIN = 8.0f;
constexpr uint32_t METER_FLASH_RED = 0x00FF0000;
constexpr uint32_t METER_LAG_YELLOW = 0xFFFFFF00;

float AsPulseRate(float v, const PulseShape& pulse) {
    if (v <= pulse.low)
        return pulse.fast;
    return pulse.slow + (pulse.fast - pulse.slow) * (v - pulse.high) / (pulse.low - pulse.high);
}

// Replaces the colour's alpha. The new one must fit in 0..255, which AsByteOf ensures for the
// callers here.
uint32_t AsWithAlpha(uint32_t color, uint32_t alpha) {
    return (color & 0x00FFFFFF) | alpha << 24;
}

uint32_t AsByteOf(float share) {
    return static_cast<uint32_t>(std::lround(255.0f * std::clamp(share, 0.0f, 1.0f)));
}

}  // namespace

// At or below pulse.high the phase wraps and keeps its remainder: 0.9 plus a step of 0.2 goes on
// at 0.1. Above it a pulse under way runs out at the slow rate and stops: the same step ends at
// exactly 0, so the pulse fades instead of vanishing. Only one whole turn is taken off, so a
// single step should stay below 1.
float AgentStatusPulseStep(float phase, float v, float dt, const PulseShape& pulse) {
    if (v <= pulse.high) {
        phase += AsPulseRate(v, pulse) * dt;
        return phase > 1 ? phase - 1 : phase;
    }
    if (phase == 0)
        return 0;
    phase += pulse.slow * dt;
    return phase > 1 ? 0 : phase;
}

// A triangle wave over the phase: 0 gives 0, 0.25 gives 128, 0.5 gives 255, and 1 is back at 0.
uint32_t AgentStatusPulseAlpha(float phase) {
    ASSERTMSG(phase >= 0.0f, "t >= 0.0f");
    // Written as a negation so that a NaN phase is caught as well as a negative one.
    if (!(phase >= 0.0f))
        return 0;
    const float u = phase - std::floor(phase);
    return AsByteOf(1 - std::fabs(1 - 2 * u));
}

// Between the limits the colour blends from colorAbove at pulse.high to colorBelow at pulse.low.
// Its own alpha is discarded for that of the phase.
uint32_t AgentStatusPulseColor(float v, float phase, const PulseShape& pulse) {
    uint32_t color = pulse.colorBelow;
    if (v > pulse.high)
        color = pulse.colorAbove;
    else if (v > pulse.low)
        color = UiColorLerp(pulse.colorAbove, pulse.colorBelow, (v - pulse.high) / (pulse.low - pulse.high));
    return AsWithAlpha(color, AgentStatusPulseAlpha(phase));
}

// Takes null or at least four floats. The strongest one decides: 0.05 gives a flash of 0.4.
float AgentStatusHitFlash(const float* hitDirection) {
    if (!hitDirection)
        return 0;
    const float strongest = *std::max_element(hitDirection, hitDirection + 4);
    return std::clamp(METER_FLASH_GAIN * strongest, 0.0f, 1.0f);
}

// The pulse covers f to 1 and the lag band r to f, so the two can share layer 3 without
// overlapping. When f is not above r, as while healing, the lag band's bounds are equal or crossed
// and the drawing skips it.
std::vector<BandQuad> AgentStatusSelfHealthQuads(float f, float r, float flash, float phase) {
    return {
        {0, BandArt::BACKGROUND, 0, 0, BAND_COLOR_DEFAULT},
        {1, BandArt::FILL, f, 0, BAND_COLOR_DEFAULT},
        {2, BandArt::EDGE, f + METER_EDGE_HALF_WIDTH, f - METER_EDGE_HALF_WIDTH, BAND_COLOR_DEFAULT},
        {3, BandArt::OVERLAY, 1, f, AgentStatusPulseColor(f, phase, SELF_HEALTH_PULSE)},
        {4, BandArt::OVERLAY, r, 0, AsWithAlpha(METER_FLASH_RED, AsByteOf(flash))},
        {3, BandArt::OVERLAY, f, r, METER_LAG_YELLOW},
    };
}

std::vector<BandQuad> AgentStatusSelfEnduranceQuads(float e, float phase) {
    return {
        {0, BandArt::BACKGROUND, 0, 0, BAND_COLOR_DEFAULT},
        {1, BandArt::FILL, e, 0, BAND_COLOR_DEFAULT},
        {2, BandArt::EDGE, e + METER_EDGE_HALF_WIDTH, e - METER_EDGE_HALF_WIDTH, BAND_COLOR_DEFAULT},
        {3, BandArt::OVERLAY, 1, e, AgentStatusPulseColor(e, phase, SELF_ENDURANCE_PULSE)},
    };
}

float AgentStatusRealHealth(const CharClient::CCharacter* character) {
    const CharClient::CHealth* health = character ? character->GetHealth() : nullptr;
    // Keeps a zero maximum, or a NaN one, out of the division below.
    if (!health || !(health->GetHealthMax() > 0))
        return 0;
    return std::clamp(health->GetHealth() / health->GetHealthMax(), 0.0f, 1.0f);
}

float AgentStatusDisplayedHealth(const CharClient::CCharacter* character) {
    // Until the tracker knows the agent there is no smoothed value, so the real ratio stands in;
    // it also handles a null character.
    if (!character || !UiCombatTracker()->HasCombatant(character->GetAgent()))
        return AgentStatusRealHealth(character);
    return UiCombatTracker()->GetHealthRatio(character->GetAgent());
}

float AgentStatusDisplayedEndurance(const CharClient::CCharacter* character) {
    const CharClient::CEndurance* endurance = character ? character->GetEndurance() : nullptr;
    if (!endurance)
        return 0;
    if (!UiCombatTracker()->HasCombatant(character->GetAgent()))
        return std::clamp(endurance->GetEffectiveFraction(), 0.0f, 1.0f);
    return UiCombatTracker()->GetEnduranceRatio(character->GetAgent());
}

void AgentStatusDrawMeter(uint32_t frameId, const FramePaintMsg& paint, const MeterArt& art,
                          const std::vector<BandQuad>& quads) {
    const FrameRect quad = UiImageRectForSubRect({paint.x0, paint.y0, paint.x1, paint.y1}, art.artSize, art.visible);
    const CUiArtName shared0(art.shared0), shared1(art.shared1);
    for (const BandQuad& band : quads) {
        FrameContentParams params;
        params.Init();
        params.SetColor(band.color);
        if (band.art == BandArt::BACKGROUND) {
            // The background is drawn whole; its band's fractions are not used.
            UiArtDrawQuad(frameId, art.background, METER_BACKGROUND_SHADER, art.artSize, params, quad, band.layer);
            continue;
        }
        // A band between equal or crossed fractions shows nothing.
        if (!(std::min(band.upper, 1.0f) > std::max(band.lower, 0.0f)))
            continue;
        // The unclamped fractions go in. At full health the edge runs from 0.99 to 1.01: the check
        // above clamps to 1 and lets it through, and the pair is clamped again here.
        const Vec4 wipe = UiMaterialCache()->MakeClampedPairParams(band.upper, band.lower);
        params.SetInsets(wipe.x, wipe.y, wipe.z, wipe.w);
        const uint32_t own = band.art == BandArt::FILL ? art.fill : band.art == BandArt::EDGE ? art.edge : art.overlay;
        const CUiArtName name(own);
        const char16_t* const files[3] = {name.Get(), shared0.Get(), shared1.Get()};
        const uint32_t shader = band.art == BandArt::EDGE ? art.edgeShader : METER_BAND_SHADER;
        UiArtDrawNamedQuad3(frameId, files, shader, art.artSize, params, quad, band.layer);
    }
}

}  // namespace Ui::AgentStatus
