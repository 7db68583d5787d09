// The mixer: one block at a time, each playing channel is resampled from its
// sound, filtered and panned into its head unit (and the reverb send), the
// most important ones audible and the rest advanced silently (virtual); then
// the graph is pulled from the output head. Runs on the output's thread
// under the kit's lock; allocates nothing.
#include "Kits/Sound/SoundKitInt.h"
#include "Kits/Sound/SoundMixLoops.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

enum : uint32_t { SOUND_MAX_SOURCE_CHANNELS = 8 };

struct SoundVoiceGains {
    float dry[SOUND_MAX_SOURCE_CHANNELS][SOUND_SPEAKER_COUNT];
    float direct;  // dry level
    float send;    // reverb send level
    float pitch;
    float lowPassCutoff;
};

float SoundMillibels(int32_t level) { return std::pow(10.0f, float(level) / 2000.0f); }

bool SoundChannelLoops(const SoundChannel& channel) {
    return (channel.mode & (FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI)) != 0 && channel.loopCount != 0;
}

// The frame a read of frame index takes (loops wrap, bidi loops mirror), or
// -1 for silence outside the sound.
int64_t SoundVoiceMap(const SoundChannel& channel, uint64_t frames, int64_t index) {
    if (SoundChannelLoops(channel)) {
        const int64_t start = int64_t(channel.loopStart), end = int64_t(channel.loopEnd);
        if (channel.mode & FMOD_LOOP_BIDI) {
            if (index > end)
                index = std::max(start, 2 * end - index);
            else if (index < start && channel.position >= double(start))
                index = std::min(end, 2 * start - index);
        } else if (index > end) {
            index = start + (index - start) % (end - start + 1);
        }
    }
    return index >= 0 && uint64_t(index) < frames ? index : -1;
}

void SoundVoiceAdvance(SoundChannel& channel, uint64_t frames, double step) {
    channel.position += channel.direction * step;
    const double start = double(channel.loopStart), end = double(channel.loopEnd);
    if (SoundChannelLoops(channel)) {
        if (channel.mode & FMOD_LOOP_BIDI) {
            if (channel.direction > 0 && channel.position > end) {
                channel.position = std::max(start, 2.0 * end - channel.position);
                channel.direction = -1;
            } else if (channel.direction < 0 && channel.position < start) {
                channel.position = std::min(end, 2.0 * start - channel.position);
                channel.direction = 1;
                channel.loopCount -= channel.loopCount > 0 ? 1 : 0;
            }
            return;
        }
        if (channel.position >= end + 1.0) {
            channel.position -= end + 1.0 - start;
            channel.loopCount -= channel.loopCount > 0 ? 1 : 0;
            return;
        }
    }
    if (channel.position >= double(frames) || channel.position < 0.0)
        channel.sourceEnded = true;
}

// The frames whose four taps read the sound directly, without a loop's
// wrap or the silence outside: [low, high] of the first tap.
void SoundVoiceDirectTaps(const SoundChannel& channel, uint64_t frames, int64_t* low, int64_t* high) {
    const bool loops = SoundChannelLoops(channel);
    *low = loops && (channel.mode & FMOD_LOOP_BIDI) ? int64_t(channel.loopStart) : 0;
    *high = (loops ? int64_t(channel.loopEnd) : int64_t(frames) - 1) - 3;
}

template <FMOD_DSP_RESAMPLER RESAMPLER>
uint32_t SoundVoiceResampleWith(SoundChannel& channel, const SoundSound& sound, double step, float* out,
                                uint32_t count) {
    const uint32_t channels = sound.channels;
    const float* samples = sound.samples.get();
    int64_t low, high;
    SoundVoiceDirectTaps(channel, sound.frames, &low, &high);
    // Below this position a forward step crosses no loop point or end.
    const double safeEnd = SoundChannelLoops(channel)
                               ? double(channel.loopEnd) + ((channel.mode & FMOD_LOOP_BIDI) ? 0.0 : 1.0)
                               : double(sound.frames);
    for (uint32_t frame = 0; frame < count; ++frame) {
        if (channel.sourceEnded)
            return frame;
        if (channel.direction > 0) {
            const SoundResampleSpan span{samples, channels, low, high, safeEnd, step};
            frame += SoundMixResampleRun(RESAMPLER, span, &channel.position, out + size_t(frame) * channels,
                                         count - frame);
            if (frame == count)
                return count;
        }
        // A frame at a loop point, an end or a bidi loop's way back.
        const int64_t whole = int64_t(channel.position);  // never negative
        const SoundTapWeights weights =
            SoundInterpolationWeights<RESAMPLER>(float(channel.position - double(whole)));
        const int64_t first = whole - 1;
        float* to = out + size_t(frame) * channels;
        if (first >= low && first <= high) {
            const float* from = samples + size_t(first) * channels;
            for (uint32_t c = 0; c < channels; ++c) {
                const float p[4] = {from[c], from[c + channels], from[c + 2 * channels], from[c + 3 * channels]};
                to[c] = SoundInterpolate(weights, p);
            }
        } else {
            int64_t taps[4];
            for (int32_t tap = 0; tap < 4; ++tap)
                taps[tap] = SoundVoiceMap(channel, sound.frames, first + tap);
            for (uint32_t c = 0; c < channels; ++c) {
                float p[4];
                for (int32_t tap = 0; tap < 4; ++tap)
                    p[tap] = taps[tap] < 0 ? 0.0f : samples[size_t(taps[tap]) * channels + c];
                to[c] = SoundInterpolate(weights, p);
            }
        }
        if (channel.direction > 0 && channel.position + step < safeEnd)
            channel.position += step;
        else
            SoundVoiceAdvance(channel, sound.frames, step);
    }
    return count;
}

// Whether the voice's ring holds the four taps of the next frame; a ring
// that has run dry ahead of the stream thread is filled here first.
bool SoundVoiceRingHoldsTaps(SoundChannel& channel) {
    SoundStreamVoice& voice = *channel.voice;
    if (voice.tap + 3 < voice.written)
        return true;
    SoundStreamVoiceFill(channel);
    return voice.tap + 3 < voice.written;
}

// The same from a voice's ring, whose frames follow the play path (a loop's
// wrap is already in them): the taps are consecutive ring frames. Fewer
// frames when the sound ends or its decoder gives no more (starving); the
// position waits there.
template <FMOD_DSP_RESAMPLER RESAMPLER>
uint32_t SoundVoiceResampleRing(SoundChannel& channel, const SoundSound& sound, double step, float* out,
                                uint32_t count) {
    SoundStreamVoice& voice = *channel.voice;
    const uint32_t channels = sound.channels;
    voice.starving = false;
    for (uint32_t frame = 0; frame < count; ++frame) {
        if (channel.sourceEnded)
            return frame;
        if (!SoundVoiceRingHoldsTaps(channel)) {
            if (voice.ended && voice.tail == 0)
                channel.sourceEnded = true;
            else
                voice.starving = true;
            return frame;
        }
        const double whole = std::floor(channel.position);
        const SoundTapWeights weights = SoundInterpolationWeights<RESAMPLER>(float(channel.position - whole));
        float* to = out + size_t(frame) * channels;
        for (uint32_t c = 0; c < channels; ++c) {
            float p[4];
            for (uint32_t tap = 0; tap < 4; ++tap)
                p[tap] = voice.frames[size_t((voice.tap + tap) % voice.capacity) * channels + c];
            to[c] = SoundInterpolate(weights, p);
        }
        voice.tap += uint64_t(std::floor(channel.position + step) - whole);
        SoundVoiceAdvance(channel, sound.frames, step);
    }
    return count;
}

template <FMOD_DSP_RESAMPLER RESAMPLER>
uint32_t SoundVoiceResampleFrom(SoundChannel& channel, const SoundSound& sound, double step, float* out,
                                uint32_t count) {
    return channel.voice ? SoundVoiceResampleRing<RESAMPLER>(channel, sound, step, out, count)
                         : SoundVoiceResampleWith<RESAMPLER>(channel, sound, step, out, count);
}

// Up to count frames of the sound at the channel's position and rate into
// out; fewer when the sound ends.
uint32_t SoundVoiceResample(const SoundSystem& system, SoundChannel& channel, const SoundSound& sound, float pitch,
                            float* out, uint32_t count) {
    if (sound.ring) {
        SoundStreamDrain(const_cast<SoundSound&>(sound), out, count);
        return count;
    }
    const double step = double(channel.frequency) * pitch / double(system.rate);
    switch (system.resampler) {
    case FMOD_DSP_RESAMPLER_NOINTERP:
        return SoundVoiceResampleFrom<FMOD_DSP_RESAMPLER_NOINTERP>(channel, sound, step, out, count);
    case FMOD_DSP_RESAMPLER_LINEAR:
        return SoundVoiceResampleFrom<FMOD_DSP_RESAMPLER_LINEAR>(channel, sound, step, out, count);
    default:
        return SoundVoiceResampleFrom<FMOD_DSP_RESAMPLER_CUBIC>(channel, sound, step, out, count);
    }
}

SoundSpatialOutput SoundVoiceSpatial(const SoundSystem& system, const SoundChannel& channel,
                                     const SoundSound& sound) {
    SoundSpatialInput input;
    input.position = channel.position3D;
    input.velocity = channel.velocity3D;
    input.headRelative = (channel.mode & FMOD_3D_HEADRELATIVE) != 0;
    input.panLevel = channel.panLevel;
    input.pan = channel.pan;
    input.spreadDegrees = channel.spread;
    input.dopplerLevel = channel.dopplerLevel;
    input.dopplerScale = system.dopplerScale;
    input.distanceFactor = system.distanceFactor;
    input.rolloffScale = system.rolloffScale;
    if ((channel.mode & FMOD_3D_CUSTOMROLLOFF) && !sound.rolloff.empty()) {
        input.rolloff = reinterpret_cast<const float(*)[2]>(sound.rolloff.data());
        input.rolloffCount = uint32_t(sound.rolloff.size() / 2);
    }
    input.directOcclusion = channel.directOcclusion;
    return SoundSpatialCompute(system.listener, input, system.outputChannels,
                               (system.flags & FMOD_INIT_OCCLUSION_LOWPASS) != 0);
}

void SoundVoiceGains2D(const SoundSystem& system, const SoundChannel& channel, uint32_t sourceChannels,
                       SoundVoiceGains* gains) {
    const uint32_t speakers = system.outputChannels;
    if (sourceChannels == 1) {
        if (channel.useSpeakerMix) {
            for (uint32_t s = 0; s < speakers; ++s)
                gains->dry[0][s] = channel.speakerMix[s];
        } else if (speakers == 1) {
            gains->dry[0][0] = 1.0f;
        } else {
            SoundPanStereo(channel.pan, &gains->dry[0][0], &gains->dry[0][1]);
        }
    } else if (speakers == 1) {
        for (uint32_t c = 0; c < sourceChannels; ++c)
            gains->dry[c][0] = 1.0f / float(sourceChannels);
    } else {
        for (uint32_t c = 0; c < sourceChannels && c < speakers; ++c)
            gains->dry[c][c] = 1.0f;
        gains->dry[0][0] = std::min(1.0f, 1.0f - channel.pan);
        gains->dry[1][1] = std::min(1.0f, 1.0f + channel.pan);
    }
}

SoundVoiceGains SoundVoiceGainsOf(const SoundSystem& system, const SoundChannel& channel, const SoundSound& sound) {
    SoundVoiceGains gains{};
    gains.pitch = 1.0f;
    float level = SoundChannelAudibility(channel);
    if (channel.mode & FMOD_3D) {
        const SoundSpatialOutput placed = SoundVoiceSpatial(system, channel, sound);
        for (uint32_t c = 0; c < sound.channels; ++c)
            for (uint32_t s = 0; s < SOUND_SPEAKER_COUNT; ++s)
                gains.dry[c][s] = placed.speakerGain[s] / float(sound.channels);
        gains.pitch = std::isfinite(placed.pitch) && placed.pitch > 0.0f ? placed.pitch : 1.0f;
        gains.lowPassCutoff = placed.lowPassCutoff;
    } else {
        SoundVoiceGains2D(system, channel, sound.channels, &gains);
        level *= 1.0f - channel.directOcclusion;
    }
    gains.direct = level * SoundMillibels(channel.reverbDirect);
    gains.send = system.hasReverb ? SoundChannelAudibility(channel) * SoundMillibels(channel.reverbRoom) *
                                        (1.0f - channel.reverbOcclusion)
                                  : 0.0f;
    return gains;
}

// out (speakers a frame) += voice (sources a frame) through the gains;
// first: out holds nothing yet, as if cleared.
void SoundVoiceAdd(const float (&gains)[SOUND_MAX_SOURCE_CHANNELS][SOUND_SPEAKER_COUNT], float level,
                   const float* voice, uint32_t sources, uint32_t speakers, float* out, uint32_t frames,
                   bool first) {
    float scaled[SOUND_MAX_SOURCE_CHANNELS][SOUND_SPEAKER_COUNT];
    for (uint32_t c = 0; c < SOUND_MAX_SOURCE_CHANNELS; ++c)
        for (uint32_t s = 0; s < SOUND_SPEAKER_COUNT; ++s)
            scaled[c][s] = gains[c][s] * level;
    if (sources == 1 && speakers == 2)
        return SoundMixMonoToStereo(scaled[0], voice, out, frames, first);
    if (sources == 2 && speakers == 2)
        return SoundMixStereoToStereo(scaled[0], scaled[1], voice, out, frames, first);
    if (first)
        std::memset(out, 0, size_t(frames) * speakers * sizeof(float));
    for (uint32_t frame = 0; frame < frames; ++frame, voice += sources, out += speakers)
        for (uint32_t s = 0; s < speakers; ++s)
            for (uint32_t c = 0; c < sources; ++c)
                out[s] += voice[c] * scaled[c][s];
}

// The voice into the channel's head at its direct level and into the
// reverb send at its send level, from frame offset of the block; headFirst:
// the voice fills the whole head, which holds nothing yet.
void SoundVoicePan(const SoundSystem& system, const SoundVoiceGains& gains, const float* voice,
                   uint32_t sourceChannels, float* head, uint64_t offset, uint32_t frames, bool headFirst) {
    const uint32_t speakers = system.outputChannels;
    SoundVoiceAdd(gains.dry, gains.direct, voice, sourceChannels, speakers, head + offset * speakers, frames,
                  headFirst);
    if (gains.send > 0.0f)
        SoundVoiceAdd(gains.dry, gains.send, voice, sourceChannels, speakers,
                      system.mix.send.get() + offset * speakers, frames, false);
}

// After the sound ends, its end delay keeps the channel for frames of
// silence; true when the channel is done within this block.
bool SoundVoiceEndDelay(SoundChannel& channel, uint32_t frames) {
    if (channel.endDelayFrames <= frames)
        return true;
    channel.endDelayFrames -= frames;
    return false;
}

// The channel's block into its head; false when nothing was written to
// the head (it is to be cleared).
bool SoundVoiceMix(SoundSystem& system, SoundChannel& channel, float* head, uint32_t frames, bool audible) {
    if (channel.paused)
        return false;
    uint64_t offset = 0, limit = frames;
    if (channel.startClock > system.clock) {
        if (channel.startClock >= system.clock + frames)
            return false;
        offset = channel.startClock - system.clock;
    }
    if (channel.endClock != 0 && channel.endClock < system.clock + frames) {
        limit = channel.endClock > system.clock ? channel.endClock - system.clock : 0;
    }
    FMOD_RESULT result;
    SoundSound* sound = SoundSounds().Find(channel.sound, &result);
    if (!sound || limit <= offset) {
        channel.finished = true;
        return false;
    }
    const uint32_t count = uint32_t(limit - offset);
    uint32_t made = 0;
    bool written = false;
    if (!channel.sourceEnded) {
        const SoundVoiceGains gains = SoundVoiceGainsOf(system, channel, *sound);
        float* voice = system.mix.voice.get();
        made = SoundVoiceResample(system, channel, *sound, gains.pitch, voice, count);
        if (gains.lowPassCutoff > 0.0f && channel.occlusionFilter) {
            channel.occlusionFilter->SetCutoff(gains.lowPassCutoff);
            channel.occlusionFilter->Process(voice, made, sound->channels);
        }
        if (audible) {
            const bool whole = offset == 0 && made == frames;
            if (!whole)
                std::memset(head, 0, size_t(frames) * system.outputChannels * sizeof(float));
            SoundVoicePan(system, gains, voice, sound->channels, head, offset, made, whole);
            written = true;
        }
        if (channel.sourceEnded)
            channel.endDelayFrames = uint64_t(channel.endDelayMs) * uint64_t(system.rate) / 1000;
    }
    if ((channel.sourceEnded && SoundVoiceEndDelay(channel, count - made)) || limit < frames)
        channel.finished = true;
    return written;
}

void SoundVoiceRun(SoundSystem& system, uint32_t slot, uint32_t frames, bool audible) {
    SoundChannel& channel = SoundChannels().At(slot);
    float* head = SoundUnits().At(channel.head).buffer.get();
    if (!SoundVoiceMix(system, channel, head, frames, audible))
        std::memset(head, 0, size_t(frames) * system.outputChannels * sizeof(float));
}

SoundSoundGroup* SoundChannelSoundGroup(const SoundChannel& channel) {
    FMOD_RESULT result;
    const SoundSound* sound = SoundSounds().Find(channel.sound, &result);
    return sound ? SoundSoundGroups().Find(sound->soundGroup, &result) : nullptr;
}

// Behaviour 1 of a sound group's limit: the channels beyond it, newest
// first, fade out; they fade in again once older ones end.
void SoundMixFades(SoundSystem& system, uint32_t frames) {
    for (uint32_t slot : system.channels) {
        SoundChannel& channel = SoundChannels().At(slot);
        const SoundSoundGroup* group = channel.playing ? SoundChannelSoundGroup(channel) : nullptr;
        if (!group || group->behavior != 1 || group->maxAudible < 0) {
            channel.fade = 1.0f;
            continue;
        }
        int32_t older = 0;
        for (uint32_t other : system.channels) {
            const SoundChannel& peer = SoundChannels().At(other);
            older += peer.playing && peer.sequence < channel.sequence && SoundChannelSoundGroup(peer) == group;
        }
        const float target = older < group->maxAudible ? 1.0f : 0.0f;
        const float step = group->muteFadeSeconds > 0.0f ? float(frames) / (float(system.rate) * group->muteFadeSeconds)
                                                         : 1.0f;
        if (!channel.faded)
            channel.fade = target;
        channel.fade = target > channel.fade ? std::min(target, channel.fade + step)
                                             : std::max(target, channel.fade - step);
        channel.faded = true;
    }
}

// The playing channels, the most important first: lower priority numbers,
// then the louder.
uint32_t SoundMixOrder(SoundSystem& system) {
    uint32_t count = 0;
    for (uint32_t slot : system.channels)
        if (SoundChannels().At(slot).playing)
            system.mix.order[count++] = slot;
    auto first = system.mix.order.begin();
    const uint32_t real = std::min(count, uint32_t(system.softwareChannels));
    std::nth_element(first, first + real, first + count, [](uint32_t a, uint32_t b) {
        const SoundChannel& left = SoundChannels().At(a);
        const SoundChannel& right = SoundChannels().At(b);
        if (left.priority != right.priority)
            return left.priority < right.priority;
        return SoundChannelAudibility(left) > SoundChannelAudibility(right);
    });
    return count;
}

void SoundMixRecord(SoundSystem& system, const float* mixed, uint32_t frames) {
    const uint32_t channels = system.outputChannels;
    for (uint32_t frame = 0; frame < frames; ++frame) {
        const size_t at = size_t((system.historyFrames + frame) % SOUND_HISTORY_FRAMES) * channels;
        std::memcpy(system.mix.history.get() + at, mixed + size_t(frame) * channels, channels * sizeof(float));
    }
    system.historyFrames += frames;
}

}  // namespace

float SoundChannelAudibility(const SoundChannel& channel) {
    const SoundSoundGroup* group = SoundChannelSoundGroup(channel);
    return channel.volume * channel.fade * (group ? group->volume : 1.0f);
}

void SoundChannelEnd(uint32_t slot) {
    SoundChannel& channel = SoundChannels().At(slot);
    if (channel.playing)
        SoundGroupLeave(slot);
    SoundUnitDisconnectOutputs(channel.top);
    SoundUnitDisconnectOutputs(channel.head);
    SoundChannel idle;
    idle.system = channel.system;
    idle.head = idle.top = channel.head;
    channel = std::move(idle);
    SoundChannels().Renew(slot);
}

void SoundMixBlock(uint32_t index, float* out, uint32_t frames) {
    const auto start = std::chrono::steady_clock::now();
    SoundSystem& system = SoundSystems().At(index);
    ++system.block;
    std::memset(system.mix.send.get(), 0, size_t(frames) * system.outputChannels * sizeof(float));
    SoundMixFades(system, frames);
    const uint32_t playing = SoundMixOrder(system);
    for (uint32_t i = 0; i < playing; ++i)
        SoundVoiceRun(system, system.mix.order[i], frames, i < uint32_t(system.softwareChannels));
    const float* mixed = SoundUnitPull(system, system.outputHead, frames);
    // Channels that ended in the block are freed once their last frames
    // are mixed.
    for (uint32_t i = 0; i < playing; ++i)
        if (SoundChannels().At(system.mix.order[i]).finished)
            SoundChannelEnd(system.mix.order[i]);
    if (out)
        std::memcpy(out, mixed, size_t(frames) * system.outputChannels * sizeof(float));
    SoundMixRecord(system, mixed, frames);
    system.clock += frames;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const float usage = float(100.0 * seconds * system.rate / frames);
    system.dspUsage = 0.9f * system.dspUsage + 0.1f * usage;
}
