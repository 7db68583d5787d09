#pragma once
// For the sound kit's tests: WAV images built byte by byte, and an offline
// system that a test pulls block by block.

#include "Kits/Sound/SoundKit.h"
#include "Kits/Sound/SoundWavTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

constexpr int32_t SOUND_TEST_RATE = 48000;

// A WAV image of the samples (interleaved, in [-1, 1]) stored in bits (8,
// 16, 24 or 32 integer, or 32-bit float when isFloat); the extensible form
// when extensible. (SoundTestWavBytes writes the plain forms the sound
// tools share.)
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

// A system, offline unless told: float output at 48 kHz, stereo, blocks of
// 256 frames.
class CSoundTestSystem {
public:
    explicit CSoundTestSystem(FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_CUBIC, int32_t channels = 64,
                              int32_t software = 32, FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_NOSOUND_NRT,
                              FMOD_INITFLAGS flags = FMOD_INIT_NORMAL) {
        EXPECT_EQ(FMOD::System_Create(&m_system), FMOD_OK);
        EXPECT_EQ(m_system.setOutput(output), FMOD_OK);
        EXPECT_EQ(m_system.setSoftwareFormat(SOUND_TEST_RATE, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 0, resampler), FMOD_OK);
        EXPECT_EQ(m_system.setSoftwareChannels(software), FMOD_OK);
        EXPECT_EQ(m_system.setDSPBufferSize(256, 4), FMOD_OK);
        m_result = m_system.init(channels, flags, nullptr);
    }
    ~CSoundTestSystem() { m_system.release(); }
    CSoundTestSystem(const CSoundTestSystem&) = delete;
    CSoundTestSystem& operator=(const CSoundTestSystem&) = delete;

    FMOD::System& operator*() { return m_system; }
    FMOD::System* operator->() { return &m_system; }
    FMOD_RESULT InitResult() const { return m_result; }
    uint64_t Clock() {
        uint32_t high = 0, low = 0;
        EXPECT_EQ(m_system.getDSPClock(&high, &low), FMOD_OK);
        return uint64_t(high) << 32 | low;
    }

    FMOD::Sound MakeSound(const std::vector<uint8_t>& image, FMOD_MODE mode = FMOD_DEFAULT) {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.length = uint32_t(image.size());
        FMOD::Sound sound;
        EXPECT_EQ(m_system.createSound(image.data(), mode | FMOD_OPENMEMORY, &info, &sound), FMOD_OK);
        return sound;
    }
    // A float WAV sound of the samples.
    FMOD::Sound MakeSamples(const std::vector<float>& samples, uint32_t channels = 1, FMOD_MODE mode = FMOD_DEFAULT,
                            uint32_t rate = SOUND_TEST_RATE) {
        return MakeSound(SoundTestWavImage(samples, channels, rate, 32, true), mode);
    }
    FMOD::Channel Play(FMOD::Sound sound, bool paused = false) {
        FMOD::Channel channel;
        EXPECT_EQ(m_system.playSound(FMOD_CHANNEL_FREE, sound, paused, &channel), FMOD_OK);
        return channel;
    }
    // The next frames, stereo interleaved.
    std::vector<float> Render(uint32_t frames) {
        std::vector<float> out(size_t(frames) * 2);
        EXPECT_EQ(m_system.readOffline(out.data(), frames), FMOD_OK);
        return out;
    }
    // One channel of the next frames.
    std::vector<float> RenderLeft(uint32_t frames) {
        const std::vector<float> stereo = Render(frames);
        std::vector<float> left(frames);
        for (uint32_t i = 0; i < frames; ++i)
            left[i] = stereo[2 * i];
        return left;
    }

private:
    FMOD::System m_system;
    FMOD_RESULT m_result = FMOD_OK;
};
