#pragma once
// For the sound kit's tests: OpenAL Soft as a real peer, rendering on a
// loopback device (stereo float at 48 kHz, HRTF off) that the test pulls.

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

constexpr uint32_t SOUND_PEER_RATE = 48000;

class CSoundOpenAlPeer {
public:
    CSoundOpenAlPeer() {
        m_device = alcLoopbackOpenDeviceSOFT(nullptr);
        if (m_device == nullptr)
            return;
        const ALCint attributes[] = {
            ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
            ALC_FREQUENCY, ALCint(SOUND_PEER_RATE), ALC_HRTF_SOFT, ALC_FALSE, 0,
        };
        m_context = alcCreateContext(m_device, attributes);
        if (m_context != nullptr)
            alcMakeContextCurrent(m_context);
    }
    ~CSoundOpenAlPeer() {
        alcMakeContextCurrent(nullptr);
        if (m_context != nullptr)
            alcDestroyContext(m_context);
        if (m_device != nullptr)
            alcCloseDevice(m_device);
    }
    CSoundOpenAlPeer(const CSoundOpenAlPeer&) = delete;
    CSoundOpenAlPeer& operator=(const CSoundOpenAlPeer&) = delete;

    bool IsOpen() const { return m_context != nullptr; }
    ALCdevice* GetDevice() const { return m_device; }

    // Plays mono at 48 kHz from one source set up by the caller's function
    // (position, velocity, sends) and renders frames of stereo.
    template <typename TSetUp>
    std::vector<float> Render(const std::vector<float>& mono, uint32_t frames, TSetUp setUp) {
        ALuint buffer = 0, source = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, mono.data(), ALsizei(mono.size() * sizeof(float)),
                     ALsizei(SOUND_PEER_RATE));
        alGenSources(1, &source);
        alSourcei(source, AL_BUFFER, ALint(buffer));
        setUp(source);
        alSourcePlay(source);
        std::vector<float> out(size_t(frames) * 2);
        alcRenderSamplesSOFT(m_device, out.data(), ALCsizei(frames));
        alSourceStop(source);
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        return out;
    }

private:
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
};

inline std::vector<float> SoundPeerTone(float hz, uint32_t frames, float rate = float(SOUND_PEER_RATE)) {
    std::vector<float> tone(frames);
    for (uint32_t i = 0; i < frames; ++i)
        tone[i] = 0.5f * float(std::sin(2.0 * std::numbers::pi * hz * double(i) / rate));
    return tone;
}

// The root mean square of one channel of interleaved samples from frame first.
inline double SoundPeerRms(const std::vector<float>& samples, uint32_t channels, uint32_t channel, size_t first = 0) {
    double sum = 0.0;
    size_t count = 0;
    for (size_t i = first * channels + channel; i < samples.size(); i += channels, ++count)
        sum += double(samples[i]) * samples[i];
    return count > 0 ? std::sqrt(sum / double(count)) : 0.0;
}

// The frequency of a steady tone from its rising zero crossings, placed
// between samples by linear interpolation.
inline double SoundPeerFrequency(const std::vector<float>& samples, uint32_t channels, uint32_t channel,
                                 size_t first, double rate) {
    double firstCrossing = -1.0, lastCrossing = -1.0;
    uint32_t crossings = 0;
    for (size_t frame = first + 1; frame * channels + channel < samples.size(); ++frame) {
        const float a = samples[(frame - 1) * channels + channel];
        const float b = samples[frame * channels + channel];
        if (!(a < 0.0f && b >= 0.0f))
            continue;
        const double at = double(frame - 1) + double(-a) / double(b - a);
        if (firstCrossing < 0.0)
            firstCrossing = at;
        lastCrossing = at;
        ++crossings;
    }
    return crossings > 1 ? double(crossings - 1) * rate / (lastCrossing - firstCrossing) : 0.0;
}
