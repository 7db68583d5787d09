/*
 * Gives tests a system whose sound comes out only as they ask for it, and a way to wait for a
 * non-blocking open. A test builds a CSoundTestSystem, makes a sound from a WAV image in memory,
 * plays it and pulls frames, each pull going on from where the last one ended. Kit calls are
 * checked with EXPECT, so a failure is reported but the helper still returns. Calls without a
 * helper go straight to the owned system through the two operators.
 */
#pragma once
// For the sound kit's tests: an offline system that a test pulls block by
// block.

#include "Kits/Sound/SoundKit.h"
#include "Kits/Sound/SoundWavTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

constexpr int32_t SOUND_TEST_RATE = 48000;

// A non-blocking sound's open state once it has left LOADING, or LOADING
// when it has not within a generous bound.
inline FMOD_OPENSTATE SoundTestSettled(FMOD::Sound sound) {
    // The steady clock keeps the limit right if the wall clock is set. A caller that gets LOADING
    // back has run into this limit or a failed query.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    FMOD_OPENSTATE state = FMOD_OPENSTATE_LOADING;
    while (sound.getOpenState(&state, nullptr, nullptr) == FMOD_OK && state == FMOD_OPENSTATE_LOADING &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    return state;
}


// A system, offline unless told: float output at 48 kHz, stereo, blocks of
// 256 frames.
class CSoundTestSystem {
public:
    explicit CSoundTestSystem(FMOD_DSP_RESAMPLER resampler = FMOD_DSP_RESAMPLER_CUBIC, int32_t channels = 64,
                              int32_t software = 32, FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_NOSOUND_NRT,
                              FMOD_INITFLAGS flags = FMOD_INIT_NORMAL) {
        // Output, format, channel count and buffer size have to be set before init, which fixes
        // them. The init result is stored, not expected, so a test can ask for a setup that fails.
        EXPECT_EQ(FMOD::System_Create(&m_system), FMOD_OK);
        EXPECT_EQ(m_system.setOutput(output), FMOD_OK);
        EXPECT_EQ(m_system.setSoftwareFormat(SOUND_TEST_RATE, FMOD_SOUND_FORMAT_PCMFLOAT, 0, 0, resampler), FMOD_OK);
        EXPECT_EQ(m_system.setSoftwareChannels(software), FMOD_OK);
        EXPECT_EQ(m_system.setDSPBufferSize(256, 4), FMOD_OK);
        m_result = m_system.init(channels, flags, nullptr);
    }
    ~CSoundTestSystem() { m_system.release(); }
    // The destructor releases the system, so a copy would release the same one again.
    CSoundTestSystem(const CSoundTestSystem&) = delete;
    CSoundTestSystem& operator=(const CSoundTestSystem&) = delete;

    FMOD::System& operator*() { return m_system; }
    FMOD::System* operator->() { return &m_system; }
    FMOD_RESULT InitResult() const { return m_result; }
    uint64_t Clock() {
        uint32_t high = 0, low = 0;
        EXPECT_EQ(m_system.getDSPClock(&high, &low), FMOD_OK);
        // The high half is widened before the shift, as shifting a 32-bit value by 32 is
        // undefined. High 1 and low 5 give 4294967301.
        return uint64_t(high) << 32 | low;
    }

    FMOD::Sound MakeSound(const std::vector<uint8_t>& image, FMOD_MODE mode = FMOD_DEFAULT) {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        // An image in memory has no file size to ask for, so its length in bytes must be passed.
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
        // Both sides are rendered and the right one is dropped, so the system moves on by the full
        // frame count: three frames are samples 0, 2 and 4 of six.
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
