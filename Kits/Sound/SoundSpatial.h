#pragma once
// Inside the sound kit: where a 3D channel sounds from. Given the listener
// and the channel's 3D state, the gain of each output speaker and the pitch
// factor of the doppler shift. Pure functions: the mixer calls them once a
// block for each 3D channel.

#include <cstdint>

struct SoundVec {
    float x, y, z;
};

// Speakers of the output, in the kit's order: front left, front right,
// centre, LFE, back left, back right, side left, side right.
enum : uint32_t { SOUND_SPEAKER_COUNT = 8 };

struct SoundListener {
    SoundVec position{0, 0, 0};
    SoundVec velocity{0, 0, 0};
    SoundVec forward{0, 0, 1};
    SoundVec up{0, 1, 0};
};

struct SoundSpatialInput {
    SoundVec position{0, 0, 0};
    SoundVec velocity{0, 0, 0};
    bool headRelative = false;   // position and velocity are the listener's own frame
    float panLevel = 1.0f;       // 0: plays as 2D (its pan), 1: fully placed
    float pan = 0.0f;            // the 2D pan mixed in by 1 - panLevel
    float spreadDegrees = 0.0f;  // 0 point source .. 360
    float dopplerLevel = 1.0f;
    float dopplerScale = 1.0f;   // the system's 3D settings
    float distanceFactor = 1.0f; // units a metre
    float rolloffScale = 1.0f;
    // The custom rolloff: points (distance, volume) in ascending distance;
    // count 0 for the kit's inverse rolloff (min 1, no max).
    const float (*rolloff)[2] = nullptr;
    uint32_t rolloffCount = 0;
    float directOcclusion = 0.0f;  // 0 open .. 1 blocked
};

struct SoundSpatialOutput {
    float speakerGain[SOUND_SPEAKER_COUNT];  // per speaker, with distance and occlusion
    float pitch;                             // doppler factor (1 at rest)
    float lowPassCutoff;                     // Hz of the occlusion low-pass (0: none)
};

// speakers: the output's speaker count (1 mono, 2 stereo, 4 quad, 5
// surround, 6 5.1, 8 7.1); gains of speakers the mode lacks are 0 (quad:
// front and back pairs; surround and 5.1: fronts, centre and backs, never
// the LFE). The speed of sound is 343 m/s x distanceFactor units a second.
SoundSpatialOutput SoundSpatialCompute(const SoundListener& listener, const SoundSpatialInput& input,
                                       uint32_t speakers, bool occlusionLowPass);

// The 2D pan law the kit uses for a mono channel's pan (-1..1) onto two
// speakers: constant power.
void SoundPanStereo(float pan, float* left, float* right);
