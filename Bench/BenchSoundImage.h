#pragma once
// For the sound benchmarks: fixed noise, which the kit opens as a WAV image
// and the peer takes as a buffer, and the kit's offline system that plays it.

#include "Engine/Audio/AuDevice.h"
#include "Kits/Sound/SoundKit.h"
#include "Kits/Sound/SoundWavTestUtil.h"

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>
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

// The kit's offline output at 48 kHz, stereo float, blocks of `block`
// frames, with `voices` real voices; false when it did not start.
inline bool BenchSoundKitStart(FMOD::System* system, int32_t voices, uint32_t block, FMOD_DSP_RESAMPLER resampler) {
    FMOD::System_Create(system);
    system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    system->setSoftwareFormat(48000, FMOD_SOUND_FORMAT_PCMFLOAT, 2, 0, resampler);
    system->setSoftwareChannels(voices);
    system->setDSPBufferSize(block, 4);
    return system->init(voices, FMOD_INIT_NORMAL, nullptr) == FMOD_OK;
}

// A looping sound of the samples, opened from their float WAV image with the
// mode's other bits.
inline bool BenchSoundKitLoop(FMOD::System& system, const std::vector<float>& samples, uint32_t channels,
                              int32_t rate, FMOD_MODE mode, FMOD::Sound* sound) {
    const std::vector<uint8_t> image = SoundTestWavImage(samples, channels, uint32_t(rate), 32, true);
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = uint32_t(image.size());
    return system.createSound(image.data(), FMOD_OPENMEMORY | FMOD_LOOP_NORMAL | mode, &info, sound) == FMOD_OK;
}

// The engine device decodes a sound in the background: a bounded wait until
// it is ready.
inline bool BenchSoundWaitReady(Audio::IDevice* device, Audio::SoundHandle sound) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (device->GetSoundState(sound) == Audio::SOUND_STATE_LOADING && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    return device->GetSoundState(sound) == Audio::SOUND_STATE_READY;
}
