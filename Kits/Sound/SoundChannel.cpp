// Channels: playing a sound takes a free channel of the system (or steals
// the least important one), within its sound group's audible limit; the
// channel's setters change what the mixer does from the next block.
#include "Kits/Sound/SoundKitInt.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// These are the three loop choices as one mask, so that setMode can clear the old choice and take
// the new one in a single step.
constexpr FMOD_MODE SOUND_LOOP_BITS = FMOD_MODE(FMOD_LOOP_OFF) | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI;

// Orders channels by importance, with true meaning that a gives way before b. A larger priority
// number is less important, so 200 gives way to 128 however loud it is. Audibility decides only
// between equal priorities.
bool SoundChannelIsLess(const SoundChannel& a, const SoundChannel& b) {
    if (a.priority != b.priority)
        return a.priority > b.priority;
    return SoundChannelAudibility(a) < SoundChannelAudibility(b);
}

// A free channel slot of the system, else the least important one (ended).
uint32_t SoundChannelTake(SoundSystem& system) {
    // The list must not be empty, since front() needs an element. This starting value matters only
    // when no channel is free.
    uint32_t least = system.channels.front();
    for (uint32_t slot : system.channels) {
        const SoundChannel& channel = SoundChannels().At(slot);
        // A free slot ends the search at once, so the comparison below only ever picks a victim
        // when the loop has found each channel playing.
        if (!channel.playing)
            return slot;
        // The comparison is strict, so of two equally unimportant channels the earlier in the list
        // is taken.
        if (SoundChannelIsLess(channel, SoundChannels().At(least)))
            least = slot;
    }
    // The victim is ended before its slot is returned, so the caller gets a slot that is not
    // playing in either case.
    SoundChannelEnd(least);
    return least;
}

// Applies the sound group's limit: FMOD_ERR_MAXAUDIBLE (behaviour 0), or
// the quietest of the group stolen (2); behaviour 1 plays and the mixer
// mutes the newest.
FMOD_RESULT SoundChannelLimit(const SoundSystem& system, uint32_t soundGroup) {
    // The lookup's result is not passed on: a sound whose group cannot be found simply has no
    // limit, and so has a group with a negative maxAudible.
    FMOD_RESULT result;
    const SoundSoundGroup* group = SoundSoundGroups().Find(soundGroup, &result);
    if (!group || group->maxAudible < 0 || group->behavior == 1)
        return FMOD_OK;
    int32_t playing = 0;
    uint32_t quietest = 0;
    bool found = false;
    for (uint32_t slot : system.channels) {
        const SoundChannel& channel = SoundChannels().At(slot);
        // Group membership is reached through the channel's sound. A channel that is idle, or
        // whose sound is no longer found, counts towards no group.
        const SoundSound* sound = channel.playing ? SoundSounds().Find(channel.sound, &result) : nullptr;
        if (!sound || sound->soundGroup != soundGroup)
            continue;
        ++playing;
        // Only audibility is compared here, not priority, so the steal within a group can pick
        // another channel than SoundChannelTake would.
        if (!found || SoundChannelAudibility(channel) < SoundChannelAudibility(SoundChannels().At(quietest)))
            quietest = slot;
        found = true;
    }
    // The new sound is not counted yet, hence the strict comparison. With maxAudible 2 and one
    // playing, 1 < 2 lets it in; with two playing, behaviour 0 refuses it, while a steal leaves
    // one and the new sound makes two again.
    if (playing < group->maxAudible)
        return FMOD_OK;
    // With maxAudible 0 the count can be zero and still reach the limit. There is then nothing to
    // steal, so the play is refused whatever the behaviour.
    if (group->behavior == 0 || !found)
        return FMOD_ERR_MAXAUDIBLE;
    SoundChannelEnd(quietest);
    return FMOD_OK;
}

// Fills a slot for a new play. It writes only what comes from the sound, the system and the call;
// volume, pan, position and the other settings stay as the slot holds them. The slot must not be
// playing: playSound ends its old sound first.
void SoundChannelStart(SoundSystem& system, uint32_t slot, uint32_t soundHandle, const SoundSound& sound,
                       bool paused, TSoundObject<SoundStreamVoice> voice) {
    SoundChannel& channel = SoundChannels().At(slot);
    channel.playing = true;
    channel.sound = soundHandle;
    channel.paused = paused;
    channel.mode = sound.mode;
    channel.frequency = float(sound.rate);
    // loopEnd is the last frame inside the loop, not one past it: 1000 frames give 999. The test
    // for zero keeps an empty length from wrapping round to a huge unsigned number.
    channel.loopEnd = sound.frames ? sound.frames - 1 : 0;
    // Each start gets a higher number than the one before it in this system, which records the
    // order in which channels were started.
    channel.sequence = ++system.sequence;
    // emplace builds a new filter for the system's rate, so no filter state of the slot's previous
    // sound carries over into this one.
    channel.occlusionFilter.emplace(CSoundOnePole::LOW_PASS, float(system.rate));
    SoundGroupJoin(system.masterGroup, slot);
    // The channel takes over the voice. This comes last because the restart is given nothing but
    // the channel, so sound, mode and loop end must be in place by then. A sound that is not
    // decoded as it plays arrives with a null voice and skips the restart.
    channel.voice = std::move(voice);
    if (channel.voice)
        SoundStreamVoiceRestart(channel);
}

// A channel's loop or position changed: a decoding voice refills from it.
void SoundChannelReplay(SoundChannel& channel) {
    // Without a voice there is nothing decoded ahead to throw away, and the changed fields are
    // enough.
    if (channel.voice)
        SoundStreamVoiceRestart(channel);
}

// Runs fn on the channel's sound, or returns the lookup's error without calling it when the sound
// is gone. The setters and getters that convert time units go through here, because the conversion
// needs the sound.
template <typename TFn>
FMOD_RESULT SoundChannelSound(SoundChannel& channel, TFn&& fn) {
    FMOD_RESULT result;
    SoundSound* sound = SoundSounds().Find(channel.sound, &result);
    return sound ? fn(*sound) : result;
}

// NaN fails both comparisons and is therefore refused along with values outside the range.
bool SoundUnitLevel(float value) { return value >= 0.0f && value <= 1.0f; }

}  // namespace

// Both vectors are checked before either is stored, so a refusal leaves the channel as it was.
// Position and velocity can be set separately: a null one that passes the check keeps its old
// value.
FMOD_RESULT SoundChannelPlace(SoundChannel& channel, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity) {
    if (!SoundVectorFinite(position) || !SoundVectorFinite(velocity))
        return FMOD_ERR_INVALID_PARAM;
    if (position)
        channel.position3D = {position->x, position->y, position->z};
    if (velocity)
        channel.velocity3D = {velocity->x, velocity->y, velocity->z};
    return FMOD_OK;
}

namespace FMOD {

// Plays in a fixed order: check the arguments and the sound, apply the group's limit, make the
// decoding voice, end the stream's earlier play, choose the slot, then start it. The caller's
// channel is written only on success; with FMOD_CHANNEL_REUSE it is also read, as the channel to
// reuse.
FMOD_RESULT System::playSound(FMOD_CHANNELINDEX index, Sound sound, bool paused, Channel* channel) {
    return SoundWith(SoundSystems(), m_handle, [&](SoundSystem& system) {
        if (!system.initialized)
            return FMOD_ERR_UNINITIALIZED;
        // The size is cast to a signed number because the two special indexes are negative and
        // would turn into huge values in an unsigned comparison. With 32 channels, 31 is the last
        // index accepted.
        if (!channel || (index < 0 && index != FMOD_CHANNEL_FREE && index != FMOD_CHANNEL_REUSE) ||
            index >= int32_t(system.channels.size()))
            return FMOD_ERR_INVALID_PARAM;
        FMOD_RESULT result;
        const SoundSound* played = SoundSounds().Find(sound.GetHandle(), &result);
        if (!played)
            return result;
        // Objects store their system as a slot number, so the handle is masked down to its slot
        // before the two are compared.
        if (played->system != (m_handle & SOUND_TABLE_MAX))
            return FMOD_ERR_INVALID_PARAM;
        // A sound that failed to open reports a format error for good, while one that is still
        // opening reports that it is not ready, and the caller can try again.
        if (played->openState != FMOD_OPENSTATE_READY)
            return played->openState == FMOD_OPENSTATE_ERROR ? FMOD_ERR_FORMAT : FMOD_ERR_NOTREADY;
        if (played->type == FMOD_SOUND_TYPE_PLAYLIST)
            return FMOD_ERR_FORMAT;
        result = SoundChannelLimit(system, played->soundGroup);
        if (result != FMOD_OK)
            return result;
        TSoundObject<SoundStreamVoice> voice;
        // The voice is made before a slot is chosen, so running out of memory here cannot leave a
        // channel started without its decoder.
        if (SoundDecodesAsPlayed(*played)) {
            voice = SoundStreamVoiceMake(system, *played);
            if (!voice)
                return FMOD_ERR_MEMORY;
        }
        // A stream plays on one channel at a time: a second play takes it.
        uint32_t streamSlot;
        // streamSlot is set only when a playing channel is found, so it may be read only where
        // streamPlaying is true.
        const bool streamPlaying = (played->mode & FMOD_CREATESTREAM) &&
                                   SoundStreamPlayedOn(system, sound.GetHandle(), &streamSlot);
        if (streamPlaying)
            SoundChannelEnd(streamSlot);
        uint32_t slot;
        // A handle that is no longer found is not an error: reused stays null and the play goes on
        // as if a free channel had been asked for. The same happens below when the channel belongs
        // to another system.
        SoundChannel* reused = index == FMOD_CHANNEL_REUSE ? SoundChannels().Find(channel->GetHandle(), &result)
                                                           : nullptr;
        if (reused && reused->system == (m_handle & SOUND_TABLE_MAX)) {
            slot = channel->GetHandle() & SOUND_TABLE_MAX;
            if (reused->playing)
                SoundChannelEnd(slot);
        } else if (index >= 0) {
            slot = system.channels[size_t(index)];
            // The slot may be idle, or may have been ended just above as the stream's earlier
            // channel, so it is ended only if it still plays.
            if (SoundChannels().At(slot).playing)
                SoundChannelEnd(slot);
        } else {
            // The slot the stream has just given up is used again, so restarting a stream never
            // costs another sound its channel.
            slot = streamPlaying ? streamSlot : SoundChannelTake(system);
        }
        // The handle given to the caller is asked for after the start, from the slot, so it names
        // this play.
        SoundChannelStart(system, slot, sound.GetHandle(), *played, paused, std::move(voice));
        *channel = Channel(SoundChannels().HandleOf(slot));
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::stop() {
    return SoundWithChannel(m_handle, [&](SoundChannel&) {
        // SoundChannelEnd takes a slot number, so the handle is masked first.
        SoundChannelEnd(m_handle & SOUND_TABLE_MAX);
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::isPlaying(bool* playing) {
    // Reaching this body is itself the answer. False is never written: for a handle that is turned
    // away the caller gets an error code and its bool stays untouched.
    return SoundWithChannel(m_handle, [&](SoundChannel&) {
        if (!playing)
            return FMOD_ERR_INVALID_PARAM;
        *playing = true;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::getPaused(bool* paused) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        if (!paused)
            return FMOD_ERR_INVALID_PARAM;
        *paused = channel.paused;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::setPaused(bool paused) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        channel.paused = paused;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::setChannelGroup(ChannelGroup group) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        FMOD_RESULT result;
        const SoundChannelGroup* found = SoundChannelGroups().Find(group.GetHandle(), &result);
        if (!found)
            return result;
        // A channel can only join a group of its own system. Both checks come before the channel
        // leaves its present group, so a refusal keeps it where it was.
        if (found->system != channel.system)
            return FMOD_ERR_INVALID_PARAM;
        const uint32_t slot = m_handle & SOUND_TABLE_MAX;
        // Leave before joining, so that the channel is never in two groups at once.
        SoundGroupLeave(slot);
        SoundGroupJoin(group.GetHandle() & SOUND_TABLE_MAX, slot);
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::getCurrentSound(Sound* sound) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        if (!sound)
            return FMOD_ERR_INVALID_PARAM;
        *sound = Sound(channel.sound);
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::getVolume(float* volume) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        if (!volume)
            return FMOD_ERR_INVALID_PARAM;
        *volume = channel.volume;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::setVolume(float volume) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        // NaN has to be refused by name, because both comparisons of the clamp are false for it
        // and it would be stored. Other values are clamped, not refused: 1.5 is stored as 1, and
        // getVolume then returns 1.
        if (std::isnan(volume))
            return FMOD_ERR_INVALID_PARAM;
        channel.volume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::getPan(float* pan) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        if (!pan)
            return FMOD_ERR_INVALID_PARAM;
        *pan = channel.pan;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::setPan(float pan) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        if (std::isnan(pan))
            return FMOD_ERR_INVALID_PARAM;
        channel.pan = pan < -1.0f ? -1.0f : pan > 1.0f ? 1.0f : pan;
        // Pan and speaker mix exclude each other through this flag, and the later call wins. The
        // levels of an earlier setSpeakerMix stay stored but are switched off.
        channel.useSpeakerMix = false;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::getFrequency(float* frequency) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        if (!frequency)
            return FMOD_ERR_INVALID_PARAM;
        *frequency = channel.frequency;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::setFrequency(float frequency) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        // Written as a negated range so that NaN, which fails every comparison, is refused too.
        // Zero is allowed.
        if (!(frequency >= 0.0f && frequency <= 1000000.0f))
            return FMOD_ERR_INVALID_PARAM;
        channel.frequency = frequency;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::getPriority(int32_t* priority) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        if (!priority)
            return FMOD_ERR_INVALID_PARAM;
        *priority = channel.priority;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::setPriority(int32_t priority) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        // 0 is the most important and 256 the least, as SoundChannelIsLess reads it.
        if (priority < 0 || priority > 256)
            return FMOD_ERR_INVALID_PARAM;
        channel.priority = priority;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::getMode(FMOD_MODE* mode) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        if (!mode)
            return FMOD_ERR_INVALID_PARAM;
        *mode = channel.mode;
        return FMOD_OK;
    });
}

// Only the loop, 2D/3D and 3D-relative bits change on a playing channel.
FMOD_RESULT Channel::setMode(FMOD_MODE mode) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        const FMOD_MODE changeable = SOUND_LOOP_BITS | FMOD_2D | FMOD_3D | FMOD_3D_HEADRELATIVE |
                                     FMOD_3D_WORLDRELATIVE | FMOD_3D_CUSTOMROLLOFF;
        // Changeable bits that are missing from mode are cleared, not kept, so a caller passes the
        // full set it wants. Other bits, such as FMOD_CREATESTREAM, stay as the sound gave them.
        channel.mode = (channel.mode & ~changeable) | (mode & changeable);
        // A two-way loop may be running backwards at this moment. Once no loop is left to turn it
        // round, the channel has to go forwards to reach the sound's end.
        if (!(channel.mode & (FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI)))
            channel.direction = 1;
        SoundChannelReplay(channel);
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::setLoopCount(int32_t count) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        // -1, which in FMOD means looping for ever, is the lowest count accepted.
        if (count < -1)
            return FMOD_ERR_INVALID_PARAM;
        channel.loopCount = count;
        SoundChannelReplay(channel);
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::setLoopPoints(uint32_t start, FMOD_TIMEUNIT startunit, uint32_t end, FMOD_TIMEUNIT endunit) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        return SoundChannelSound(channel, [&](const SoundSound& sound) {
            if (!SoundTimeUnitValid(startunit) || !SoundTimeUnitValid(endunit))
                return FMOD_ERR_INVALID_PARAM;
            const uint64_t first = SoundTimeToFrames(sound, start, startunit);
            const uint64_t last = SoundTimeToFrames(sound, end, endunit);
            // Both ends belong to the loop, so last may be at most frames - 1, and the loop must
            // span at least two frames. For 1000 frames, 0 to 999 is accepted and 0 to 1000 is
            // refused. A sound of zero frames refuses all loop points.
            if (first >= last || last >= sound.frames)
                return FMOD_ERR_INVALID_PARAM;
            channel.loopStart = first;
            channel.loopEnd = last;
            SoundChannelReplay(channel);
            return FMOD_OK;
        });
    });
}

FMOD_RESULT Channel::setPosition(uint32_t position, FMOD_TIMEUNIT unit) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        return SoundChannelSound(channel, [&](const SoundSound& sound) {
            if (!SoundTimeUnitValid(unit))
                return FMOD_ERR_INVALID_PARAM;
            // A sound with a ring cannot be positioned, and this is tested before its length is
            // looked at.
            if (sound.ring)
                return FMOD_ERR_BADCOMMAND;
            const uint64_t frame = SoundTimeToFrames(sound, position, unit);
            // The length itself is refused: with 1000 frames, 999 is the last position that can be
            // set.
            if (frame >= sound.frames)
                return FMOD_ERR_INVALID_PARAM;
            channel.position = double(frame);
            // A jump also undoes the backward run of a two-way loop and the mark that the source
            // had ended; otherwise the channel would go on from the new place in its old state.
            // The replay comes last so that the voice refills from the new values.
            channel.direction = 1;
            channel.sourceEnded = false;
            SoundChannelReplay(channel);
            return FMOD_OK;
        });
    });
}

FMOD_RESULT Channel::getPosition(uint32_t* position, FMOD_TIMEUNIT unit) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        // The channel's position is fractional, and the conversion to whole frames cuts the
        // fraction off: 99.75 is reported as frame 99.
        return SoundChannelSound(channel, [&](const SoundSound& sound) {
            if (!position || !SoundTimeUnitValid(unit))
                return FMOD_ERR_INVALID_PARAM;
            *position = SoundFramesToTime(sound, uint64_t(channel.position), unit);
            return FMOD_OK;
        });
    });
}

FMOD_RESULT Channel::setDelay(FMOD_DELAYTYPE type, uint32_t high, uint32_t low) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        // The two halves form one 64-bit clock. The cast comes before the shift, since shifting a
        // 32-bit value by 32 is undefined. High 1 and low 5 give 4294967301.
        const uint64_t clock = uint64_t(high) << 32 | low;
        switch (type) {
        case FMOD_DELAYTYPE_END_MS:
            // The milliseconds travel in high alone, and low is ignored for this type.
            channel.endDelayMs = high;
            return FMOD_OK;
        case FMOD_DELAYTYPE_DSPCLOCK_START:
            channel.startClock = clock;
            return FMOD_OK;
        case FMOD_DELAYTYPE_DSPCLOCK_END:
            channel.endClock = clock;
            return FMOD_OK;
        }
        return FMOD_ERR_INVALID_PARAM;
    });
}

FMOD_RESULT Channel::getDelay(FMOD_DELAYTYPE type, uint32_t* high, uint32_t* low) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        if (!high || !low)
            return FMOD_ERR_INVALID_PARAM;
        uint64_t value;
        switch (type) {
        case FMOD_DELAYTYPE_END_MS:
            // Shifted up so that the common split below returns the milliseconds in high, where
            // setDelay takes them, and 0 in low.
            value = uint64_t(channel.endDelayMs) << 32;
            break;
        case FMOD_DELAYTYPE_DSPCLOCK_START:
            value = channel.startClock;
            break;
        case FMOD_DELAYTYPE_DSPCLOCK_END:
            value = channel.endClock;
            break;
        default:
            return FMOD_ERR_INVALID_PARAM;
        }
        *high = uint32_t(value >> 32);
        *low = uint32_t(value);
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        return SoundChannelPlace(channel, position, velocity);
    });
}

FMOD_RESULT Channel::get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity) {
    // Either pointer may be null when the caller wants only the other value, unlike in the getters
    // of a single value.
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        if (position)
            *position = {channel.position3D.x, channel.position3D.y, channel.position3D.z};
        if (velocity)
            *velocity = {channel.velocity3D.x, channel.velocity3D.y, channel.velocity3D.z};
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::set3DDopplerLevel(float level) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        if (!(level >= 0.0f && level <= 5.0f))
            return FMOD_ERR_INVALID_PARAM;
        channel.dopplerLevel = level;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::get3DOcclusion(float* direct, float* reverb) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        if (direct)
            *direct = channel.directOcclusion;
        if (reverb)
            *reverb = channel.reverbOcclusion;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::set3DOcclusion(float direct, float reverb) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        // Both levels are checked before either is stored, so a bad reverb level does not leave a
        // new direct level behind.
        if (!SoundUnitLevel(direct) || !SoundUnitLevel(reverb))
            return FMOD_ERR_INVALID_PARAM;
        channel.directOcclusion = direct;
        channel.reverbOcclusion = reverb;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::get3DPanLevel(float* level) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        if (!level)
            return FMOD_ERR_INVALID_PARAM;
        *level = channel.panLevel;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::set3DPanLevel(float level) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        if (!SoundUnitLevel(level))
            return FMOD_ERR_INVALID_PARAM;
        channel.panLevel = level;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::get3DSpread(float* degrees) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        if (!degrees)
            return FMOD_ERR_INVALID_PARAM;
        *degrees = channel.spread;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::set3DSpread(float degrees) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        // Both ends of the range are allowed, and the negated form also refuses NaN.
        if (!(degrees >= 0.0f && degrees <= 360.0f))
            return FMOD_ERR_INVALID_PARAM;
        channel.spread = degrees;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::setSpeakerMix(float frontleft, float frontright, float center, float lfe, float backleft,
                                   float backright, float sideleft, float sideright) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        // The order here fixes the index of each speaker in speakerMix: front left is 0, the
        // centre 2, the LFE 3 and side right 7.
        const float levels[SOUND_SPEAKER_COUNT] = {frontleft, frontright, center,   lfe,
                                                   backleft,  backright,  sideleft, sideright};
        // All levels are checked before the copy, so one bad value leaves the old mix and its flag
        // unchanged. Levels may go above 1, up to 5, and NaN is refused.
        for (float level : levels)
            if (!(level >= 0.0f && level <= 5.0f))
                return FMOD_ERR_INVALID_PARAM;
        std::copy(std::begin(levels), std::end(levels), channel.speakerMix);
        // From here the mix is in force until setPan clears the flag.
        channel.useSpeakerMix = true;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        // Only Direct and Room are checked and stored; the structure's other fields have no effect
        // here.
        if (!properties || properties->Direct < -10000 || properties->Direct > 1000 || properties->Room < -10000 ||
            properties->Room > 1000)
            return FMOD_ERR_INVALID_PARAM;
        channel.reverbDirect = properties->Direct;
        channel.reverbRoom = properties->Room;
        return FMOD_OK;
    });
}

FMOD_RESULT Channel::addDSP(DSP unit, void*) {
    return SoundWithChannel(m_handle, [&](SoundChannel& channel) {
        FMOD_RESULT result;
        // The lookup only proves that the handle is valid. What gets linked in is its slot number,
        // and the address of top is passed so that the insertion can change which unit heads the
        // channel.
        if (!SoundUnits().Find(unit.GetHandle(), &result))
            return result;
        return SoundUnitInsertAbove(&channel.top, unit.GetHandle() & SOUND_TABLE_MAX);
    });
}

}  // namespace FMOD
