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

// The direct reads and safe steps of a voice over its decoded samples.
SoundResampleSpan SoundVoiceSpan(const SoundChannel& channel, const SoundSound& sound, double step) {
    SoundResampleSpan span{sound.samples.get(), sound.channels, 0, 0, 0.0, step};
    SoundVoiceDirectTaps(channel, sound.frames, &span.low, &span.high);
    // Below this position a forward step crosses no loop point or end.
    span.safeEnd = SoundChannelLoops(channel)
                       ? double(channel.loopEnd) + ((channel.mode & FMOD_LOOP_BIDI) ? 0.0 : 1.0)
                       : double(sound.frames);
    return span;
}

// Frames from..count of the voice (from: frames already made).
template <FMOD_DSP_RESAMPLER RESAMPLER>
uint32_t SoundVoiceResampleWith(SoundChannel& channel, const SoundSound& sound, double step, float* out,
                                uint32_t from, uint32_t count) {
    const uint32_t channels = sound.channels;
    const float* samples = sound.samples.get();
    const SoundResampleSpan span = SoundVoiceSpan(channel, sound, step);
    const int64_t low = span.low, high = span.high;
    const double safeEnd = span.safeEnd;
    for (uint32_t frame = from; frame < count; ++frame) {
        if (channel.sourceEnded)
            return frame;
        if (channel.direction > 0) {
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
                                uint32_t from, uint32_t count) {
    return channel.voice ? SoundVoiceResampleRing<RESAMPLER>(channel, sound, step, out, count)
                         : SoundVoiceResampleWith<RESAMPLER>(channel, sound, step, out, from, count);
}

double SoundVoiceStep(const SoundSystem& system, const SoundChannel& channel, float pitch) {
    return double(channel.frequency) * pitch / double(system.rate);
}

// Up to count frames of the sound at the channel's position and rate into
// out, the first from already made (only for a voice over decoded
// samples); fewer when the sound ends.
uint32_t SoundVoiceResample(const SoundSystem& system, SoundChannel& channel, const SoundSound& sound, float pitch,
                            float* out, uint32_t from, uint32_t count) {
    if (sound.ring) {
        SoundStreamDrain(const_cast<SoundSound&>(sound), out, count);
        return count;
    }
    const double step = SoundVoiceStep(system, channel, pitch);
    switch (system.resampler) {
    case FMOD_DSP_RESAMPLER_NOINTERP:
        return SoundVoiceResampleFrom<FMOD_DSP_RESAMPLER_NOINTERP>(channel, sound, step, out, from, count);
    case FMOD_DSP_RESAMPLER_LINEAR:
        return SoundVoiceResampleFrom<FMOD_DSP_RESAMPLER_LINEAR>(channel, sound, step, out, from, count);
    default:
        return SoundVoiceResampleFrom<FMOD_DSP_RESAMPLER_CUBIC>(channel, sound, step, out, from, count);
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

// One channel's block in the making: where it plays in the block, its
// gains and the voice buffer its frames go to.
struct SoundVoiceBlock {
    SoundChannel* channel = nullptr;
    float* head = nullptr;
    SoundSound* sound = nullptr;
    uint64_t offset = 0;
    uint32_t count = 0;     // frames it may play
    uint32_t made = 0;      // frames resampled
    bool cut = false;       // its stop clock falls in the block
    bool resamples = false;  // its source has frames to give
    bool sounds = false;    // false: the head is silent this block
    SoundVoiceGains gains{};
    float* voice = nullptr;
};

SoundVoiceBlock SoundVoiceBegin(const SoundSystem& system, uint32_t slot, uint32_t frames, float* voice) {
    SoundVoiceBlock block;
    SoundChannel& channel = SoundChannels().At(slot);
    block.channel = &channel;
    block.head = SoundUnits().At(channel.head).buffer.get();
    if (channel.paused)
        return block;
    uint64_t limit = frames;
    if (channel.startClock > system.clock) {
        if (channel.startClock >= system.clock + frames)
            return block;
        block.offset = channel.startClock - system.clock;
    }
    if (channel.endClock != 0 && channel.endClock < system.clock + frames) {
        limit = channel.endClock > system.clock ? channel.endClock - system.clock : 0;
    }
    FMOD_RESULT result;
    block.sound = SoundSounds().Find(channel.sound, &result);
    if (!block.sound || limit <= block.offset) {
        channel.finished = true;
        return block;
    }
    block.sounds = true;
    block.count = uint32_t(limit - block.offset);
    block.cut = limit < frames;
    block.resamples = !channel.sourceEnded;
    if (block.resamples) {
        block.gains = SoundVoiceGainsOf(system, channel, *block.sound);
        block.voice = voice;
    }
    return block;
}

// The voice's frames filtered and panned into the head (and the send),
// and the channel's end kept; the head is cleared where nothing sounds.
void SoundVoiceEnd(SoundSystem& system, SoundVoiceBlock& block, uint32_t frames, bool audible) {
    SoundChannel& channel = *block.channel;
    bool written = false;
    if (block.sounds && block.resamples) {
        const SoundVoiceGains& gains = block.gains;
        if (gains.lowPassCutoff > 0.0f && channel.occlusionFilter) {
            channel.occlusionFilter->SetCutoff(gains.lowPassCutoff);
            channel.occlusionFilter->Process(block.voice, block.made, block.sound->channels);
        }
        if (audible) {
            const bool whole = block.offset == 0 && block.made == frames;
            if (!whole)
                std::memset(block.head, 0, size_t(frames) * system.outputChannels * sizeof(float));
            SoundVoicePan(system, gains, block.voice, block.sound->channels, block.head, block.offset, block.made,
                          whole);
            written = true;
        }
        if (channel.sourceEnded)
            channel.endDelayFrames = uint64_t(channel.endDelayMs) * uint64_t(system.rate) / 1000;
    }
    if (block.sounds &&
        ((channel.sourceEnded && SoundVoiceEndDelay(channel, block.count - block.made)) || block.cut))
        channel.finished = true;
    if (!written)
        std::memset(block.head, 0, size_t(frames) * system.outputChannels * sizeof(float));
}

// Whether the block's voice reads decoded samples forward from where it
// is, so that it can run beside another.
bool SoundVoicePairs(const SoundVoiceBlock& block) {
    const SoundChannel& channel = *block.channel;
    return block.sounds && block.resamples && !block.sound->ring && !channel.voice && channel.direction > 0 &&
           block.sound->channels <= 2;
}

// The block's voice from frame from on, then filtered and panned.
void SoundVoiceFinish(SoundSystem& system, SoundVoiceBlock& block, uint32_t from, uint32_t frames, bool audible) {
    if (block.sounds && block.resamples)
        block.made = SoundVoiceResample(system, *block.channel, *block.sound, block.gains.pitch, block.voice, from,
                                        block.count);
    SoundVoiceEnd(system, block, frames, audible);
}

// Two channels' blocks, the second's voice after the first's in the voice
// buffer; their forward runs resample side by side as far as both go.
// Voices of more than eight source channels between them run one after
// the other.
void SoundVoiceRunPair(SoundSystem& system, const uint32_t (&slots)[2], uint32_t frames, const bool (&audible)[2]) {
    float* voice = system.mix.voice.get();
    SoundVoiceBlock blocks[2];
    blocks[0] = SoundVoiceBegin(system, slots[0], frames, voice);
    const uint32_t firstChannels = blocks[0].resamples ? blocks[0].sound->channels : 0;
    blocks[1] = SoundVoiceBegin(system, slots[1], frames, voice + size_t(frames) * firstChannels);
    if (blocks[1].resamples && firstChannels + blocks[1].sound->channels > SOUND_MAX_SOURCE_CHANNELS) {
        SoundVoiceFinish(system, blocks[0], 0, frames, audible[0]);
        blocks[1].voice = voice;
        SoundVoiceFinish(system, blocks[1], 0, frames, audible[1]);
        return;
    }
    uint32_t paired = 0;
    if (SoundVoicePairs(blocks[0]) && SoundVoicePairs(blocks[1])) {
        SoundResampleSpan spans[2];
        double* positions[2];
        float* outs[2];
        for (uint32_t i = 0; i < 2; ++i) {
            const double step = SoundVoiceStep(system, *blocks[i].channel, blocks[i].gains.pitch);
            spans[i] = SoundVoiceSpan(*blocks[i].channel, *blocks[i].sound, step);
            positions[i] = &blocks[i].channel->position;
            outs[i] = blocks[i].voice;
        }
        paired = SoundMixResampleRunPair(system.resampler, spans, positions, outs,
                                         std::min(blocks[0].count, blocks[1].count));
    }
    // Each voice's rest on its own (the pair's frames are made), in order:
    // a user stream's ring drains first for the first.
    for (SoundVoiceBlock& block : blocks)
        if (block.sounds && block.resamples)
            block.made = SoundVoiceResample(system, *block.channel, *block.sound, block.gains.pitch, block.voice,
                                            paired, block.count);
    for (uint32_t i = 0; i < 2; ++i)
        SoundVoiceEnd(system, blocks[i], frames, audible[i]);
}

void SoundVoiceRun(SoundSystem& system, uint32_t slot, uint32_t frames, bool audible) {
    SoundVoiceBlock block = SoundVoiceBegin(system, slot, frames, system.mix.voice.get());
    SoundVoiceFinish(system, block, 0, frames, audible);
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
    const uint32_t real = uint32_t(system.softwareChannels);
    // Channels two by two where both voices fit the voice buffer side by
    // side (up to eight source channels between them).
    uint32_t i = 0;
    for (; i + 1 < playing; i += 2)
        SoundVoiceRunPair(system, {system.mix.order[i], system.mix.order[i + 1]}, frames, {i < real, i + 1 < real});
    if (i < playing)
        SoundVoiceRun(system, system.mix.order[i], frames, i < real);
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
