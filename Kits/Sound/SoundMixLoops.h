#pragma once
// Inside the sound kit: the mixer's inner loops over blocks of samples, four
// samples at a time where the processor has SSE2. Each gives the same sums
// as the plain loop in its comment, in the same order, bit for bit.

#include "Kits/Sound/SoundKit.h"

#include <cstddef>
#include <cstdint>

// The weights of the four taps around a position t past the second:
// nearest, linear, or Catmull-Rom (the cubic through the four).
struct SoundTapWeights {
    float w[4];
};

template <FMOD_DSP_RESAMPLER RESAMPLER>
[[gnu::always_inline]] inline SoundTapWeights SoundInterpolationWeights(float t) {
    if constexpr (RESAMPLER == FMOD_DSP_RESAMPLER_NOINTERP) {
        return {{0.0f, 1.0f, 0.0f, 0.0f}};
    } else if constexpr (RESAMPLER == FMOD_DSP_RESAMPLER_LINEAR) {
        return {{0.0f, 1.0f - t, t, 0.0f}};
    } else {
        const float t2 = t * t, t3 = t2 * t;
        return {{0.5f * (-t3 + 2.0f * t2 - t), 0.5f * (3.0f * t3 - 5.0f * t2) + 1.0f,
                 0.5f * (-3.0f * t3 + 4.0f * t2 + t), 0.5f * (t3 - t2)}};
    }
}

[[gnu::always_inline]] inline float SoundInterpolate(const SoundTapWeights& weights, const float p[4]) {
    return p[0] * weights.w[0] + p[1] * weights.w[1] + p[2] * weights.w[2] + p[3] * weights.w[3];
}

// A voice read straight from its decoded samples: frames whose first tap
// lies in [low, high] read their four taps directly, and a step whose next
// position stays below safeEnd crosses no loop point or end.
struct SoundResampleSpan {
    const float* samples;
    uint32_t channels;
    int64_t low, high;
    double safeEnd, step;
};

// Up to count frames of a forward run from *position (never negative) into
// out, position stepping as it goes; stops before the first frame that
// leaves the span's direct taps or safe steps. Answers the frames made.
uint32_t SoundMixResampleRun(FMOD_DSP_RESAMPLER resampler, const SoundResampleSpan& span, double* position,
                             float* out, uint32_t count);

// Two voices' forward runs (mono or stereo) side by side, four frames at a
// time while both read directly and step safely: the frames made of each
// (a multiple of four, 0 where the processor or the voices allow no pair),
// the same floats and positions as SoundMixResampleRun gives each alone.
uint32_t SoundMixResampleRunPair(FMOD_DSP_RESAMPLER resampler, const SoundResampleSpan (&spans)[2],
                                 double* const (&positions)[2], float* const (&outs)[2], uint32_t count);

// sum[i] = (first ? 0 : sum[i]) + in[i]
void SoundMixAccumulate(float* sum, const float* in, size_t count, bool first);

// samples[i] *= gain
void SoundMixScale(float* samples, float gain, size_t count);

// Stereo out[2f + s] = (first ? 0 : out[2f + s]) + voice[f] * gains[s]: a
// mono voice panned.
void SoundMixMonoToStereo(const float gains[2], const float* voice, float* out, uint32_t frames, bool first);

// Stereo out[2f + s] = ((first ? 0 : out[2f + s]) + voice[2f] * left[s]) + voice[2f + 1] * right[s]:
// a stereo voice through the gains of its left and right channels.
void SoundMixStereoToStereo(const float left[2], const float right[2], const float* voice, float* out,
                            uint32_t frames, bool first);
