// User PCM streams: the stream thread keeps the ring of each stream that a
// channel plays filled through the sound's read callback; the mixer drains
// the rings.
#include "Kits/Sound/SoundKitInt.h"

#include <chrono>
#include <cstring>

namespace {

float SoundStreamSample(const uint8_t* at, FMOD_SOUND_FORMAT format) {
    switch (format) {
    case FMOD_SOUND_FORMAT_PCM8:
        return float(int8_t(at[0])) / 128.0f;
    case FMOD_SOUND_FORMAT_PCM16:
        return float(int16_t(uint16_t(at[0] | at[1] << 8))) / 32768.0f;
    case FMOD_SOUND_FORMAT_PCM24:
        return float(int32_t(uint32_t(at[0]) << 8 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 24) >> 8) /
               8388608.0f;
    case FMOD_SOUND_FORMAT_PCM32: {
        int32_t value;
        std::memcpy(&value, at, sizeof(value));
        return float(double(value) / 2147483648.0);
    }
    default: {
        float value;
        std::memcpy(&value, at, sizeof(value));
        return value == value ? value : 0.0f;
    }
    }
}

bool SoundStreamIsPlayed(const SoundSystem& system, uint32_t handle) {
    for (uint32_t slot : system.channels) {
        const SoundChannel& channel = SoundChannels().At(slot);
        if (channel.playing && channel.sound == handle)
            return true;
    }
    return false;
}

// One fill of the sound's ring; false when the callback failed.
bool SoundStreamFill(SoundSound& sound, uint32_t handle) {
    SoundStreamRing& ring = *sound.ring;
    FMOD::Sound caller(handle);
    if (sound.pcmRead(&caller, ring.fill.data(), uint32_t(ring.fill.size())) != FMOD_OK)
        return false;
    const uint32_t sampleBytes = sound.bits / 8;
    const uint8_t* at = ring.fill.data();
    for (uint32_t frame = 0; frame < sound.fillFrames; ++frame) {
        float* to = ring.frames.get() + size_t((ring.written + frame) % ring.capacity) * sound.channels;
        for (uint32_t c = 0; c < sound.channels; ++c, at += sampleBytes)
            to[c] = SoundStreamSample(at, sound.format);
    }
    ring.written += sound.fillFrames;
    return true;
}

void SoundStreamRun(uint32_t index) {
    std::unique_lock<std::recursive_mutex> lock(SoundKitLock());
    SoundSystem& system = SoundSystems().At(index);
    const auto pause = std::chrono::duration<double>(double(system.bufferLength) / system.rate / 2);
    while (!system.stopping) {
        const auto start = std::chrono::steady_clock::now();
        auto& sounds = SoundSounds();
        for (uint32_t slot = 0; slot < sounds.Size(); ++slot) {
            if (!sounds.IsUsed(slot) || sounds.At(slot).system != index || !sounds.At(slot).ring)
                continue;
            SoundSound& sound = sounds.At(slot);
            const uint32_t handle = sounds.HandleOf(slot);
            while (SoundStreamIsPlayed(system, handle) &&
                   sound.ring->written - sound.ring->read + sound.fillFrames <= sound.ring->capacity &&
                   SoundStreamFill(sound, handle)) {
            }
        }
        const double busy = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        system.streamUsage = float(100.0 * busy / pause.count());
        system.wake.wait_for(lock, pause);
    }
}

}  // namespace

void SoundStreamStart(uint32_t index) {
    TSoundLock lock(SoundKitLock());
    SoundSystems().At(index).streamThread = std::thread(SoundStreamRun, index);
}

void SoundStreamStop(SoundSystem& system) {
    {
        TSoundLock lock(SoundKitLock());
        system.stopping = true;
        system.wake.notify_all();
        system.loaderWake.notify_all();
    }
    if (system.streamThread.joinable())
        system.streamThread.join();
    if (system.loaderThread.joinable())
        system.loaderThread.join();
}

void SoundStreamDrain(SoundSound& sound, float* out, uint32_t frames) {
    SoundStreamRing& ring = *sound.ring;
    const uint64_t available = ring.written - ring.read;
    const uint32_t copied = uint32_t(available < frames ? available : frames);
    for (uint32_t frame = 0; frame < copied; ++frame)
        std::memcpy(out + size_t(frame) * sound.channels,
                    ring.frames.get() + size_t((ring.read + frame) % ring.capacity) * sound.channels,
                    sound.channels * sizeof(float));
    std::memset(out + size_t(copied) * sound.channels, 0, size_t(frames - copied) * sound.channels * sizeof(float));
    ring.read += copied;
}
