#pragma once
// For the sound kit's tests: WAV files shared with the machine's sound tools
// (sox, flac, oggenc, oggdec). Written as 16-bit or 24-bit PCM or 32-bit
// float; read back as floats, whichever of those the tool wrote.

#include "Tests/TestFiles.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct SoundTestWav {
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

// Integer PCM takes the samples as they are in [-1, 1) scaled to its bits
// and rounded; tests that need exact integers write them as k / 2^(bits-1).
inline std::vector<uint8_t> SoundTestWavBytes(const SoundTestWav& wav) {
    const uint32_t sampleBytes = wav.bits / 8;
    std::vector<uint8_t> bytes;
    const uint32_t dataBytes = uint32_t(wav.samples.size()) * sampleBytes;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    SoundTestPut(bytes, 36 + dataBytes, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    SoundTestPut(bytes, 16, 4);
    SoundTestPut(bytes, wav.bits == 32 ? 3 : 1, 2);
    SoundTestPut(bytes, wav.channels, 2);
    SoundTestPut(bytes, wav.rate, 4);
    SoundTestPut(bytes, uint64_t(wav.rate) * wav.channels * sampleBytes, 4);
    SoundTestPut(bytes, wav.channels * sampleBytes, 2);
    SoundTestPut(bytes, wav.bits, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    SoundTestPut(bytes, dataBytes, 4);
    for (float sample : wav.samples) {
        if (wav.bits == 32) {
            uint32_t raw;
            memcpy(&raw, &sample, 4);
            SoundTestPut(bytes, raw, 4);
            continue;
        }
        const double scale = double(1u << (wav.bits - 1));
        double value = double(sample) * scale;
        value = value < -scale ? -scale : (value > scale - 1 ? scale - 1 : value);
        SoundTestPut(bytes, uint64_t(int64_t(value < 0 ? value - 0.5 : value + 0.5)), sampleBytes);
    }
    return bytes;
}

// The WAV of the file; channels 0 when it is none of the forms above.
inline SoundTestWav SoundTestReadWav(const std::string& path) {
    const std::vector<uint8_t> bytes = TestReadFile(path);
    SoundTestWav wav;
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
