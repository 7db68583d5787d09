#include "Kits/Sound/SoundSpatial.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float SOUND_SPEED_METRES = 343.0f;
// The projected speeds of listener and source stay below this share of the
// speed of sound, so the doppler quotient never divides by zero or flips.
constexpr float SOUND_DOPPLER_SPEED_LIMIT = 0.9f;
constexpr float SOUND_DOPPLER_LEVEL_MAX = 5.0f;
constexpr float SOUND_PITCH_MIN = 0.1f;
constexpr float SOUND_PITCH_MAX = 10.0f;
constexpr float SOUND_OCCLUSION_CUTOFF_OPEN = 22000.0f;
constexpr float SOUND_OCCLUSION_CUTOFF_BLOCKED = 500.0f;
// One virtual source each this many degrees of spread.
constexpr float SOUND_SPREAD_STEP_DEGREES = 15.0f;

enum ESoundSpatialSlot : uint32_t {
    SOUND_SLOT_FL, SOUND_SLOT_FR, SOUND_SLOT_C, SOUND_SLOT_LFE, SOUND_SLOT_BL, SOUND_SLOT_BR, SOUND_SLOT_SL, SOUND_SLOT_SR,
};

struct SoundSpatialSpeaker {
    uint32_t slot;
    float degrees;  // clockwise from the front, in ascending order
};

struct SoundSpatialRing {
    const SoundSpatialSpeaker* speakers;
    uint32_t count;
};

constexpr SoundSpatialSpeaker SOUND_RING_QUAD[] = {
    {SOUND_SLOT_BL, -135}, {SOUND_SLOT_FL, -45}, {SOUND_SLOT_FR, 45}, {SOUND_SLOT_BR, 135},
};
constexpr SoundSpatialSpeaker SOUND_RING_SURROUND[] = {
    {SOUND_SLOT_BL, -110}, {SOUND_SLOT_FL, -30}, {SOUND_SLOT_C, 0}, {SOUND_SLOT_FR, 30}, {SOUND_SLOT_BR, 110},
};
constexpr SoundSpatialSpeaker SOUND_RING_71[] = {
    {SOUND_SLOT_BL, -150}, {SOUND_SLOT_SL, -90}, {SOUND_SLOT_FL, -30}, {SOUND_SLOT_C, 0},
    {SOUND_SLOT_FR, 30},   {SOUND_SLOT_SR, 90},  {SOUND_SLOT_BR, 150},
};

SoundVec SoundSpatialVecSub(const SoundVec& a, const SoundVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float SoundSpatialVecDot(const SoundVec& a, const SoundVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
SoundVec SoundSpatialVecCross(const SoundVec& a, const SoundVec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float SoundSpatialVecLength(const SoundVec& a) { return std::sqrt(SoundSpatialVecDot(a, a)); }
SoundVec SoundSpatialVecScale(const SoundVec& a, float s) { return {a.x * s, a.y * s, a.z * s}; }

float SoundSpatialUnit(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

// The position of the source in the listener's frame: x right, y up, z
// forward (the kit's left-handed axes).
SoundVec SoundSpatialLocal(const SoundListener& listener, const SoundSpatialInput& input) {
    if (input.headRelative)
        return input.position;
    const SoundVec relative = SoundSpatialVecSub(input.position, listener.position);
    const SoundVec right = SoundSpatialVecCross(listener.up, listener.forward);
    return {SoundSpatialVecDot(relative, right), SoundSpatialVecDot(relative, listener.up), SoundSpatialVecDot(relative, listener.forward)};
}

float SoundSpatialRolloffCurve(const float (*points)[2], uint32_t count, float distance) {
    if (distance <= points[0][0])
        return points[0][1];
    for (uint32_t i = 1; i < count; ++i) {
        if (distance > points[i][0])
            continue;
        const float span = points[i][0] - points[i - 1][0];
        const float t = span > 0.0f ? (distance - points[i - 1][0]) / span : 1.0f;
        return points[i - 1][1] + (points[i][1] - points[i - 1][1]) * t;
    }
    return points[count - 1][1];
}

// Volume by distance: the custom curve, or the inverse law with minimum
// distance 1 scaled by the rolloff scale.
float SoundSpatialRolloff(const SoundSpatialInput& input, float distance) {
    if (input.rolloff != nullptr && input.rolloffCount > 0)
        return SoundSpatialRolloffCurve(input.rolloff, input.rolloffCount, distance);
    const float scale = std::isfinite(input.rolloffScale) ? std::max(input.rolloffScale, 0.0f) : 1.0f;
    if (distance <= 1.0f)
        return 1.0f;
    return 1.0f / (1.0f + scale * (distance - 1.0f));
}

// Power of each speaker slot for a direction of azimuth degrees; the ring
// pans between the two speakers around it with constant power.
void SoundSpatialRingPowers(const SoundSpatialRing& ring, float degrees, float* power) {
    float azimuth = std::remainder(degrees, 360.0f);
    const SoundSpatialSpeaker* speakers = ring.speakers;
    for (uint32_t i = 0; i < ring.count; ++i) {
        const SoundSpatialSpeaker& a = speakers[i];
        const SoundSpatialSpeaker& b = speakers[(i + 1) % ring.count];
        const float end = b.degrees > a.degrees ? b.degrees : b.degrees + 360.0f;
        float at = azimuth;
        if (at < a.degrees)
            at += 360.0f;
        if (at < a.degrees || at > end)
            continue;
        const float t = (at - a.degrees) / (end - a.degrees);
        const float angle = t * std::numbers::pi_v<float> * 0.5f;
        power[a.slot] += std::cos(angle) * std::cos(angle);
        power[b.slot] += std::sin(angle) * std::sin(angle);
        return;
    }
}

// Power of the stereo pair for a direction: the constant-power pan of its
// sideways share, so sources behind fold onto the front pair.
void SoundSpatialStereoPowers(float degrees, float sideways, float* power) {
    float left = 0.0f, right = 0.0f;
    SoundPanStereo(std::sin(degrees * std::numbers::pi_v<float> / 180.0f) * sideways, &left, &right);
    power[SOUND_SLOT_FL] += left * left;
    power[SOUND_SLOT_FR] += right * right;
}

bool SoundSpatialRingOf(uint32_t speakers, SoundSpatialRing* ring) {
    switch (speakers) {
    case 4: *ring = {SOUND_RING_QUAD, 4}; return true;
    case 5:
    case 6: *ring = {SOUND_RING_SURROUND, 5}; return true;
    case 8: *ring = {SOUND_RING_71, 7}; return true;
    default: return false;
    }
}

// Unit-power speaker gains of the placed direction, spread over an arc of
// virtual sources; a source above or below the listener sounds from every
// speaker alike.
void SoundSpatialPlacedGains(const SoundVec& local, float spreadDegrees, uint32_t speakers, float* gain) {
    float power[SOUND_SPEAKER_COUNT] = {};
    const float horizontal = std::sqrt(local.x * local.x + local.z * local.z);
    const float distance = SoundSpatialVecLength(local);
    const float level = distance > 0.0f ? horizontal / distance : 0.0f;  // cos of the elevation
    const float azimuth = horizontal > 0.0f ? std::atan2(local.x, local.z) * 180.0f / std::numbers::pi_v<float> : 0.0f;
    const float spread = std::isfinite(spreadDegrees) ? std::clamp(spreadDegrees, 0.0f, 360.0f) : 0.0f;
    const uint32_t sources = 1 + uint32_t(spread / SOUND_SPREAD_STEP_DEGREES);
    SoundSpatialRing ring{};
    const bool hasRing = SoundSpatialRingOf(speakers, &ring);
    for (uint32_t i = 0; i < sources; ++i) {
        const float offset = sources > 1 ? spread * (float(i) / float(sources - 1) - 0.5f) : 0.0f;
        if (hasRing)
            SoundSpatialRingPowers(ring, azimuth + offset, power);
        else
            SoundSpatialStereoPowers(azimuth + offset, level, power);
    }
    if (!hasRing) {
        for (uint32_t slot = 0; slot < SOUND_SPEAKER_COUNT; ++slot)
            gain[slot] = std::sqrt(power[slot] / float(sources));
        return;
    }
    // The elevated share of the power goes to every speaker of the ring alike.
    float everywhere[SOUND_SPEAKER_COUNT] = {};
    for (uint32_t i = 0; i < ring.count; ++i)
        everywhere[ring.speakers[i].slot] = (1.0f - level) / float(ring.count);
    for (uint32_t slot = 0; slot < SOUND_SPEAKER_COUNT; ++slot)
        gain[slot] = std::sqrt(level * power[slot] / float(sources) + everywhere[slot]);
}

float SoundSpatialDoppler(const SoundListener& listener, const SoundSpatialInput& input, const SoundVec& local) {
    const float factor = std::isfinite(input.distanceFactor) && input.distanceFactor > 0.0f ? input.distanceFactor : 1.0f;
    const float speed = SOUND_SPEED_METRES * factor;
    const SoundVec line = input.headRelative ? local : SoundSpatialVecSub(input.position, listener.position);
    const float distance = SoundSpatialVecLength(line);
    const float level = std::isfinite(input.dopplerLevel) ? std::clamp(input.dopplerLevel, 0.0f, SOUND_DOPPLER_LEVEL_MAX) : 1.0f;
    const float scale = level * (std::isfinite(input.dopplerScale) ? std::max(input.dopplerScale, 0.0f) : 1.0f);
    if (!(distance > 0.0f) || scale == 0.0f)
        return 1.0f;
    const SoundVec toSource = SoundSpatialVecScale(line, 1.0f / distance);
    const SoundVec listenerVelocity = input.headRelative ? SoundVec{0, 0, 0} : listener.velocity;
    const float limit = speed * SOUND_DOPPLER_SPEED_LIMIT;
    auto projected = [&](const SoundVec& velocity) {
        const float along = SoundSpatialVecDot(velocity, toSource) * scale;
        return std::isfinite(along) ? std::clamp(along, -limit, limit) : 0.0f;
    };
    const float pitch = (speed + projected(listenerVelocity)) / (speed + projected(input.velocity));
    return std::clamp(pitch, SOUND_PITCH_MIN, SOUND_PITCH_MAX);
}

}  // namespace

void SoundPanStereo(float pan, float* left, float* right) {
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    const float angle = (p + 1.0f) * std::numbers::pi_v<float> * 0.25f;
    *left = std::cos(angle);
    *right = std::sin(angle);
}

SoundSpatialOutput SoundSpatialCompute(const SoundListener& listener, const SoundSpatialInput& input,
                                       uint32_t speakers, bool occlusionLowPass) {
    SoundSpatialOutput out{};
    out.pitch = 1.0f;
    const SoundVec local = SoundSpatialLocal(listener, input);
    const float distance = SoundSpatialVecLength(local);
    if (!std::isfinite(distance))
        return out;
    const float occlusion = SoundSpatialUnit(input.directOcclusion);
    const float volume = std::max(SoundSpatialRolloff(input, distance), 0.0f) * (1.0f - occlusion);
    const uint32_t count = std::min<uint32_t>(speakers, SOUND_SPEAKER_COUNT);
    if (count <= 1) {
        out.speakerGain[SOUND_SLOT_FL] = count == 1 ? volume : 0.0f;
    } else {
        float placed[SOUND_SPEAKER_COUNT] = {};
        SoundSpatialPlacedGains(local, input.spreadDegrees, count, placed);
        float flat[SOUND_SPEAKER_COUNT] = {};
        SoundPanStereo(input.pan, &flat[SOUND_SLOT_FL], &flat[SOUND_SLOT_FR]);
        const float level = SoundSpatialUnit(input.panLevel);
        for (uint32_t slot = 0; slot < SOUND_SPEAKER_COUNT; ++slot)
            out.speakerGain[slot] = volume * (level * placed[slot] + (1.0f - level) * flat[slot]);
    }
    out.pitch = SoundSpatialDoppler(listener, input, local);
    if (occlusionLowPass && occlusion > 0.0f)
        out.lowPassCutoff = SOUND_OCCLUSION_CUTOFF_OPEN *
                            std::pow(SOUND_OCCLUSION_CUTOFF_BLOCKED / SOUND_OCCLUSION_CUTOFF_OPEN, occlusion);
    return out;
}
