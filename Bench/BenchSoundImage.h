#pragma once
// For the sound kit's benchmarks: fixed noise and a float WAV image of it,
// which the kit opens from memory and its peer takes as a buffer.

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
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

// A float WAV image of the interleaved samples.
inline std::vector<uint8_t> BenchSoundWav(const std::vector<float>& samples, uint32_t channels, uint32_t rate) {
    auto put = [](std::vector<uint8_t>& to, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            to.push_back(uint8_t(value >> (8 * i)));
    };
    const uint32_t dataBytes = uint32_t(samples.size() * sizeof(float));
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    put(file, 36 + dataBytes, 4);
    for (char c : std::string("WAVEfmt "))
        file.push_back(uint8_t(c));
    put(file, 16, 4);
    put(file, 3, 2);
    put(file, channels, 2);
    put(file, rate, 4);
    put(file, rate * channels * 4, 4);
    put(file, channels * 4, 2);
    put(file, 32, 2);
    for (char c : std::string("data"))
        file.push_back(uint8_t(c));
    put(file, dataBytes, 4);
    const size_t at = file.size();
    file.resize(at + dataBytes);
    std::memcpy(file.data() + at, samples.data(), dataBytes);
    return file;
}
