#pragma once
// Inside the sound kit: the mixer's inner loops over blocks of samples, four
// samples at a time where the processor has SSE2. Each gives the same sums
// as the plain loop in its comment, in the same order, bit for bit.

#include <cstddef>
#include <cstdint>

// sum[i] = (first ? 0 : sum[i]) + in[i]
void SoundMixAccumulate(float* sum, const float* in, size_t count, bool first);

// samples[i] *= gain
void SoundMixScale(float* samples, float gain, size_t count);

// Stereo out[2f + s] += voice[f] * gains[s]: a mono voice panned.
void SoundMixMonoToStereo(const float gains[2], const float* voice, float* out, uint32_t frames);

// Stereo out[2f + s] = (out[2f + s] + voice[2f] * left[s]) + voice[2f + 1] * right[s]:
// a stereo voice through the gains of its left and right channels.
void SoundMixStereoToStereo(const float left[2], const float right[2], const float* voice, float* out,
                            uint32_t frames);
