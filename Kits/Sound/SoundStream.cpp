// The stream thread: it keeps the ring of each user PCM stream that a
// channel plays filled through the sound's read callback, and the ring of
// each playing stream or compressed sample's voice filled from its decoder,
// along the channel's play path; the mixer only reads the rings.
#include "Kits/Sound/SoundKitInt.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// Turns one stored sample into a float. Integers are divided by 2 to the power bits - 1, so the
// lowest value gives exactly -1. A format without a case of its own is read as a 32-bit float.
float SoundStreamSample(const uint8_t* at, FMOD_SOUND_FORMAT format) {
    switch (format) {
    case FMOD_SOUND_FORMAT_PCM8:
        return float(int8_t(at[0])) / 128.0f;
    case FMOD_SOUND_FORMAT_PCM16:
        return float(int16_t(uint16_t(at[0] | at[1] << 8))) / 32768.0f;
    case FMOD_SOUND_FORMAT_PCM24:
        // The three bytes go into the top of the word so that their sign bit is the word's, and
        // the shift back down extends it: FF FF FF becomes FFFFFF00 and then -1.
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
        // Only a NaN differs from itself; it becomes silence here, before it can spread through
        // the mix.
        return value == value ? value : 0.0f;
    }
    }
}

// One fill of the sound's ring; false when the callback failed.
bool SoundStreamFill(SoundSound& sound, uint32_t handle) {
    // The caller has checked that the ring has room for fillFrames; nothing here checks it again.
    SoundStreamRing& ring = *sound.ring;
    FMOD::Sound caller(handle);
    // The callback writes to a flat buffer because the block may wrap in the ring. On failure
    // written has not moved, so none of the block is heard.
    if (sound.pcmRead(&caller, ring.fill.data(), uint32_t(ring.fill.size())) != FMOD_OK)
        return false;
    const uint32_t sampleBytes = sound.bits / 8;
    const uint8_t* at = ring.fill.data();
    for (uint32_t frame = 0; frame < sound.fillFrames; ++frame) {
        // written is a running total, and only the index wraps: with capacity 1000 and written
        // 990, frame 15 lands at index 5.
        float* to = ring.frames.get() + size_t((ring.written + frame) % ring.capacity) * sound.channels;
        for (uint32_t c = 0; c < sound.channels; ++c, at += sampleBytes)
            to[c] = SoundStreamSample(at, sound.format);
    }
    ring.written += sound.fillFrames;
    return true;
}

constexpr uint32_t SOUND_STREAM_CHUNK = 4096;
// Silent frames after the end: the taps past the last frame.
constexpr uint32_t SOUND_STREAM_TAIL = 3;

// The voice's play path ends here: the tail follows.
void SoundStreamVoiceEnd(SoundStreamVoice& voice) {
    // Ending stops the decoding, not the steps: those go on until the tail's silent frames are in
    // the ring.
    voice.ended = true;
    voice.tail = SOUND_STREAM_TAIL;
}

// One step of the voice's fill into its free ring frames: silence, a wrap to
// the loop's start, or decoded frames; false once nothing is left to write.
bool SoundStreamVoiceStep(SoundStreamVoice& voice, const SoundChannel& channel, const SoundSound& sound) {
    const uint32_t channels = sound.channels;
    // Frames from tap to written are still needed. SoundStreamVoiceFill calls only while they are
    // fewer than the capacity, so at least one frame is free.
    const uint64_t free = voice.capacity - (voice.written - voice.tap);
    float* to = voice.frames.get() + size_t(voice.written % voice.capacity) * channels;
    // Lead and tail go in one silent frame a step, the lead first.
    if (voice.lead > 0 || (voice.ended && voice.tail > 0)) {
        std::memset(to, 0, channels * sizeof(float));
        ++voice.written;
        --(voice.lead > 0 ? voice.lead : voice.tail);
        return true;
    }
    if (voice.ended)
        return false;
    const bool loops = (channel.mode & (FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI)) && voice.loopsLeft != 0;
    // loopEnd is the last frame played, hence the + 1. Once no loops are left the path runs on to
    // the sound's end.
    const uint64_t stop = loops ? channel.loopEnd + 1 : sound.frames;
    if (voice.next >= stop) {
        if (!loops) {
            SoundStreamVoiceEnd(voice);
            return true;
        }
        // Steps back by the loop's length, which keeps any overshoot: for a loop of 1000 to 40000,
        // frame 40001 goes to 1000 and 40005 to 1004. A negative loopsLeft is never counted down,
        // so it loops without end.
        voice.next -= channel.loopEnd + 1 - channel.loopStart;
        voice.loopsLeft -= voice.loopsLeft > 0 ? 1 : 0;
        if (!voice.decoder->Seek(voice.next))
            SoundStreamVoiceEnd(voice);
        return true;
    }
    const uint64_t contiguous = voice.capacity - voice.written % voice.capacity;
    // The decoder writes one flat run, so a read stops at the ring's end: at index 4000 of 4096 it
    // asks for 96 frames at most. Each limit is at least 1 here, so want is never 0.
    const uint32_t want = uint32_t(std::min({stop - voice.next, contiguous, free, uint64_t(SOUND_STREAM_CHUNK)}));
    const uint32_t got = voice.decoder->Read(to, want);
    // A decoder that gives nothing ends the voice, so data cut short ends the sound instead of
    // stalling it.
    if (got == 0 || got > want) {
        SoundStreamVoiceEnd(voice);
        return true;
    }
    voice.written += got;
    voice.next += got;
    return true;
}

// One pass over the system's streams.
void SoundStreamFillAll(uint32_t index) {
    SoundSystem& system = SoundSystems().At(index);
    auto& sounds = SoundSounds();
    for (uint32_t slot = 0; slot < sounds.Size(); ++slot) {
        if (!sounds.IsUsed(slot) || sounds.At(slot).system != index || !sounds.At(slot).ring)
            continue;
        SoundSound& sound = sounds.At(slot);
        const uint32_t handle = sounds.HandleOf(slot);
        uint32_t played;
        // Whether a channel still plays the sound is asked again before each fill, as the callback
        // has run in between. Only whole blocks go in, and a failed callback ends the filling for
        // this pass alone.
        while (SoundStreamPlayedOn(system, handle, &played) &&
               sound.ring->written - sound.ring->read + sound.fillFrames <= sound.ring->capacity &&
               SoundStreamFill(sound, handle)) {
        }
    }
    for (uint32_t slot : system.channels) {
        SoundChannel& channel = SoundChannels().At(slot);
        if (channel.playing && channel.voice)
            SoundStreamVoiceFill(channel);
    }
}

// Holds the kit's lock for the whole pass and gives it up only while waiting, so stopping cannot
// change between its check and the wait.
void SoundStreamRun(uint32_t index) {
    std::unique_lock<std::recursive_mutex> lock(SoundKitLock());
    SoundSystem& system = SoundSystems().At(index);
    // Half the time of one block: 1024 frames at 48000 Hz give about 10.7 ms.
    const auto pause = std::chrono::duration<double>(double(system.bufferLength) / system.rate / 2);
    while (!system.stopping) {
        const auto start = std::chrono::steady_clock::now();
        SoundStreamFillAll(index);
        const double busy = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Percent of the pause, not of a core: 1 ms of work against 10.7 ms shows as 9.4, and a
        // long pass can exceed 100.
        system.streamUsage = float(100.0 * busy / pause.count());
        system.wake.wait_for(lock, pause);
    }
}

}  // namespace

void SoundStreamVoiceFill(SoundChannel& channel) {
    FMOD_RESULT result;
    const SoundSound* sound = SoundSounds().Find(channel.sound, &result);
    if (!sound)
        return;
    SoundStreamVoice& voice = *channel.voice;
    // A step that only wraps or ends the voice writes nothing but returns true, so the loop goes
    // on to the frames or tail that follow.
    while (voice.written - voice.tap < voice.capacity && SoundStreamVoiceStep(voice, channel, *sound)) {
    }
}

bool SoundStreamPlayedOn(const SoundSystem& system, uint32_t soundHandle, uint32_t* slot) {
    for (uint32_t one : system.channels) {
        const SoundChannel& channel = SoundChannels().At(one);
        if (channel.playing && channel.sound == soundHandle) {
            *slot = one;
            return true;
        }
    }
    return false;
}

TSoundObject<SoundStreamVoice> SoundStreamVoiceMake(const SoundSystem& system, const SoundSound& sound) {
    TSoundObject<SoundStreamVoice> voice = SoundObjectMake<SoundStreamVoice>();
    if (!voice)
        return voice;
    const bool copied = !sound.image.empty();
    voice->decoder = SoundDecoderOpen(copied ? sound.image.data() : sound.callerImage,
                                      copied ? sound.image.size() : sound.callerImageSize);
    // Four blocks ahead, and never fewer frames than a chunk of decoding.
    voice->capacity = std::max(4 * system.bufferLength, SOUND_STREAM_CHUNK);
    // The ring holds interleaved frames of sound.channels floats. A decoder with another channel
    // count would break that layout, so the voice is then dropped and the caller gets an empty
    // pointer.
    voice->frames = SoundBlockMake(size_t(voice->capacity) * sound.channels, FMOD_MEMORY_STREAM_DECODE);
    if (!voice->decoder || !voice->frames || voice->decoder->GetInfo().channels != sound.channels)
        voice.reset();
    return voice;
}

void SoundStreamVoiceRestart(SoundChannel& channel) {
    SoundStreamVoice& voice = *channel.voice;
    // A decoder reads forward only: a ping-pong loop plays as a plain one.
    if (channel.mode & FMOD_LOOP_BIDI)
        channel.mode = (channel.mode & ~FMOD_MODE(FMOD_LOOP_BIDI)) | FMOD_LOOP_NORMAL;
    channel.direction = 1;
    const uint64_t whole = uint64_t(channel.position);
    voice.written = voice.tap = 0;
    // The ring begins with the frame before the position: starting at 500 decodes from 499, and at
    // 0, where there is none, one silent frame stands in.
    voice.lead = whole == 0 ? 1 : 0;
    voice.next = whole == 0 ? 0 : whole - 1;
    voice.loopsLeft = channel.loopCount;
    voice.tail = 0;
    voice.ended = false;
    if (!voice.decoder->Seek(voice.next))
        SoundStreamVoiceEnd(voice);
    // The first ring is filled at once, so that a sound shorter than it
    // never waits for the stream thread.
    SoundStreamVoiceFill(channel);
}

void SoundStreamFillNow(uint32_t systemHandle) {
    TSoundLock lock(SoundKitLock());
    FMOD_RESULT result;
    // A stale handle does nothing. The low bits of a valid one are the system's index in the
    // table.
    if (SoundSystems().Find(systemHandle, &result))
        SoundStreamFillAll(systemHandle & SOUND_TABLE_MAX);
}

void SoundStreamStart(uint32_t index) {
    // The new thread first takes this same lock, so it cannot run before streamThread is assigned.
    TSoundLock lock(SoundKitLock());
    SoundSystems().At(index).streamThread = std::thread(SoundStreamRun, index);
}

void SoundStreamStop(SoundSystem& system) {
    {
        // The lock must be released before the joins: a waiting thread needs it back to leave its
        // wait and see stopping.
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
    // With 100 frames held and 256 asked for, 100 are copied and 156 are silence. read moves by
    // 100 only, so frames that arrive late are played later, not skipped.
    const uint32_t copied = uint32_t(available < frames ? available : frames);
    for (uint32_t frame = 0; frame < copied; ++frame)
        std::memcpy(out + size_t(frame) * sound.channels,
                    ring.frames.get() + size_t((ring.read + frame) % ring.capacity) * sound.channels,
                    sound.channels * sizeof(float));
    std::memset(out + size_t(copied) * sound.channels, 0, size_t(frames - copied) * sound.channels * sizeof(float));
    ring.read += copied;
}
