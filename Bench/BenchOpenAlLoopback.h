/*
 * Plays looping voices on a device that renders into the caller's memory instead of to sound
 * hardware. The constructor opens the device, makes its context current and starts the sources on
 * one shared buffer; IsOk() is true only when it got to the end without an error. From then on the
 * voices advance only as Render pulls frames.
 */
#pragma once
// For the sound kit's benchmarks: OpenAL Soft's loopback device rendering
// 48 kHz stereo float, with one buffer of interleaved float samples played
// looping on a number of sources, source i at pitch 1 + i x pitchStep.

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdint>
#include <vector>

class CBenchOpenAlLoopback {
public:
    CBenchOpenAlLoopback(const std::vector<float>& samples, uint32_t channels, int32_t rate, int32_t voices,
                         float pitchStep)
        : m_sources(size_t(voices)) {
        m_device = alcLoopbackOpenDeviceSOFT(nullptr);
        if (!m_device)
            return;
        const bool mono = channels == 1;
        // Sources are requested in the kind the samples need: 32 voices of one channel ask for 32
        // mono and 0 stereo sources, any other channel count for 0 and 32.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY, 48000, ALC_MONO_SOURCES, mono ? voices : 0,
                                     ALC_STEREO_SOURCES, mono ? 0 : voices, 0};
        m_context = alcCreateContext(m_device, attributes);
        if (!m_context || !alcMakeContextCurrent(m_context))
            return;
        alGenBuffers(1, &m_buffer);
        alBufferData(m_buffer, mono ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32, samples.data(),
                     ALsizei(samples.size() * sizeof(float)), rate);
        alGenSources(voices, m_sources.data());
        for (int32_t i = 0; i < voices; ++i) {
            alSourcei(m_sources[size_t(i)], AL_BUFFER, ALint(m_buffer));
            alSourcei(m_sources[size_t(i)], AL_LOOPING, AL_TRUE);
            alSourcef(m_sources[size_t(i)], AL_PITCH, 1.0f + pitchStep * float(i));
            alSourcePlay(m_sources[size_t(i)]);
        }
        // OpenAL holds the first error until it is read, so this one check covers the buffer and
        // all the sources.
        m_ok = alGetError() == AL_NO_ERROR;
    }
    ~CBenchOpenAlLoopback() {
        if (m_context) {
            // Sources go before the buffer, since a buffer still attached to a source cannot be
            // deleted.
            alDeleteSources(ALsizei(m_sources.size()), m_sources.data());
            alDeleteBuffers(1, &m_buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(m_context);
        }
        if (m_device)
            alcCloseDevice(m_device);
    }
    CBenchOpenAlLoopback(const CBenchOpenAlLoopback&) = delete;
    CBenchOpenAlLoopback& operator=(const CBenchOpenAlLoopback&) = delete;

    bool IsOk() const { return m_ok; }
    ALuint Source(size_t index) const { return m_sources[index]; }
    // The output is interleaved stereo, so out must hold 2 x frames floats: 480 frames fill 960
    // floats, 10 ms of sound.
    void Render(float* out, uint32_t frames) { alcRenderSamplesSOFT(m_device, out, ALCsizei(frames)); }

private:
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    ALuint m_buffer = 0;
    std::vector<ALuint> m_sources;
    bool m_ok = false;
};
