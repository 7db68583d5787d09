#pragma once
// For the sound kit's tests: WAV images built byte by byte, and WAV files
// shared with the machine's sound tools (sox, flac, oggenc, oggdec), read
// back as floats (16-bit or 24-bit PCM or 32-bit float).

#include "Tests/TestFiles.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct SoundTestPcm {
    uint32_t channels = 0;
    uint32_t rate = 0;
    uint32_t bits = 0;           // 16, 24 or 32 (float)
    std::vector<float> samples;  // interleaved
};

inline void SoundTestPut(std::vector<uint8_t>& bytes, uint64_t value, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

inline uint64_t SoundTestGet(const uint8_t* at, uint32_t size) {
    uint64_t value = 0;
    for (uint32_t i = 0; i < size; ++i)
        value |= uint64_t(at[i]) << (8 * i);
    return value;
}

// A WAV image of the samples (interleaved, in [-1, 1]) stored in bits (8,
// 16, 24 or 32 integer, or 32-bit float when isFloat); the extensible form
// when extensible.
inline std::vector<uint8_t> SoundTestWavImage(const std::vector<float>& samples, uint32_t channels, uint32_t rate,
                                         uint32_t bits, bool isFloat = false, bool extensible = false) {
    std::vector<uint8_t> data;
    for (float sample : samples) {
        if (isFloat) {
            uint32_t word;
            std::memcpy(&word, &sample, sizeof(word));
            SoundTestPut(data, word, 4);
        } else if (bits == 8) {
            data.push_back(uint8_t(std::lround(sample * 127.0f) + 128));
        } else {
            // Scaled by 2^(bits-1) and clamped, so k / 2^(bits-1) stores k exactly.
            const double scale = double(1u << (bits - 1));
            const double value = std::fmin(std::fmax(double(sample) * scale, -scale), scale - 1.0);
            SoundTestPut(data, uint32_t(int32_t(std::lround(value))), bits / 8);
        }
    }
    std::vector<uint8_t> file;
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    SoundTestPut(file, 0, 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E'});
    file.insert(file.end(), {'f', 'm', 't', ' '});
    SoundTestPut(file, extensible ? 40 : 16, 4);
    const uint32_t tag = isFloat ? 3 : 1;
    SoundTestPut(file, extensible ? 0xFFFE : tag, 2);
    SoundTestPut(file, channels, 2);
    SoundTestPut(file, rate, 4);
    SoundTestPut(file, rate * channels * bits / 8, 4);
    SoundTestPut(file, channels * bits / 8, 2);
    SoundTestPut(file, bits, 2);
    if (extensible) {
        SoundTestPut(file, 22, 2);
        SoundTestPut(file, bits, 2);
        SoundTestPut(file, 0, 4);
        SoundTestPut(file, tag, 2);  // the sub-format GUID
        static const uint8_t kGuidRest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        file.insert(file.end(), kGuidRest, kGuidRest + 14);
    }
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    SoundTestPut(file, uint32_t(data.size()), 4);
    file.insert(file.end(), data.begin(), data.end());
    const uint32_t riff = uint32_t(file.size() - 8);
    std::memcpy(file.data() + 4, &riff, 4);
    return file;
}

// The plain form of the samples that the sound tools share.
inline std::vector<uint8_t> SoundTestWavBytes(const SoundTestPcm& pcm) {
    return SoundTestWavImage(pcm.samples, pcm.channels, pcm.rate, pcm.bits, pcm.bits == 32);
}

// The WAV of the file; channels 0 when it is none of the forms above.
inline SoundTestPcm SoundTestReadWav(const std::string& path) {
    const std::vector<uint8_t> bytes = TestReadFile(path);
    SoundTestPcm wav;
    if (bytes.size() < 12 || memcmp(bytes.data(), "RIFF", 4) != 0 || memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return wav;
    uint32_t format = 0, channels = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint64_t size = SoundTestGet(&bytes[at + 4], 4);
        const uint8_t* body = &bytes[at + 8];
        const size_t available = bytes.size() - at - 8;
        if (memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16 && available >= 16) {
            format = uint32_t(SoundTestGet(body, 2));
            channels = uint32_t(SoundTestGet(body + 2, 2));
            wav.rate = uint32_t(SoundTestGet(body + 4, 4));
            wav.bits = uint32_t(SoundTestGet(body + 14, 2));
            if (format == 0xFFFE && size >= 26 && available >= 26)
                format = uint32_t(SoundTestGet(body + 24, 2));  // the sub-format's first two bytes
        } else if (memcmp(&bytes[at], "data", 4) == 0 && channels > 0) {
            const uint32_t sampleBytes = wav.bits / 8;
            const bool isFloat = format == 3 && wav.bits == 32;
            if (!isFloat && (format != 1 || (wav.bits != 16 && wav.bits != 24)))
                return wav;
            const size_t count = size_t(size < available ? size : available) / sampleBytes;
            for (size_t i = 0; i < count; ++i) {
                const uint64_t raw = SoundTestGet(body + i * sampleBytes, sampleBytes);
                if (isFloat) {
                    float value;
                    const uint32_t word = uint32_t(raw);
                    memcpy(&value, &word, 4);
                    wav.samples.push_back(value);
                } else {
                    const int64_t value = int64_t(raw << (64 - wav.bits)) >> (64 - wav.bits);
                    wav.samples.push_back(float(double(value) / double(1u << (wav.bits - 1))));
                }
            }
            wav.channels = channels;
            return wav;
        }
        at += 8 + size + (size & 1);
    }
    return wav;
}

// Uniform white noise in [-amplitude, amplitude) from a fixed seed.
inline std::vector<float> SoundTestNoise(size_t count, float amplitude, uint32_t seed = 1) {
    std::vector<float> noise(count);
    uint32_t state = seed * 2654435761u + 1;
    for (float& sample : noise) {
        state = state * 1664525u + 1013904223u;
        sample = amplitude * (float(state >> 8) / float(1u << 23) - 1.0f);
    }
    return noise;
}
