#pragma once
// For the sound benchmarks: fixed noise, which the kit opens as a WAV image
// (SoundTestWavImage) and the peer takes as a buffer.

#include <cstdint>
#include <random>
#include <vector>

// Frames of uniform noise in [-0.1, 0.1), channels interleaved, from a fixed
// seed.
inline std::vector<float> BenchSoundNoise(uint32_t frames, uint32_t channels) {
    std::mt19937 random(120);
    std::uniform_real_distribution<float> value(-0.1f, 0.1f);
    std::vector<float> samples(size_t(frames) * channels);
    for (float& sample : samples)
        sample = value(random);
    return samples;
}
