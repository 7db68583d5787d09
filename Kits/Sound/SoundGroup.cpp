// Channel groups (a tree under the master group, each a head unit that sums
// its channels and child groups at its volume) and sound groups (a volume
// and an audible limit shared by the sounds put in them).
#include "Kits/Sound/SoundKitInt.h"

#include <cmath>

namespace {

// Runs fn on the channel group behind a handle and passes on its result; the ChannelGroup methods
// below all go through it.
template <typename TFn>
FMOD_RESULT SoundWithGroup(uint32_t handle, TFn&& fn) {
    return SoundWith(SoundChannelGroups(), handle, fn);
}

// The same for sound groups, which live in a table of their own.
template <typename TFn>
FMOD_RESULT SoundWithSoundGroup(uint32_t handle, TFn&& fn) {
    return SoundWith(SoundSoundGroups(), handle, fn);
}

// Climbs the parent links from group to the master group, which has none. A group counts as under
// itself. The climb ends only because addGroup lets no cycle into the tree.
bool SoundGroupIsUnder(uint32_t group, uint32_t ancestor) {
    for (;;) {
        if (group == ancestor)
            return true;
        const SoundChannelGroup& node = SoundChannelGroups().At(group);
        if (!node.hasParent)
            return false;
        group = node.parent;
    }
}

// Takes value out of the list, its order not kept.
void SoundGroupListRemove(TSoundVector<uint32_t>& list, uint32_t value) {
    // The last entry fills the gap: taking 4 out of 4, 7, 9 leaves 9, 7. A value not in the list
    // changes nothing. The return must follow the pop at once, as the loop's end is stale by then.
    for (uint32_t& entry : list) {
        if (entry == value) {
            entry = list.back();
            list.pop_back();
            return;
        }
    }
}

// Calls fn for each playing channel of the group and of the groups under it.
template <typename TFn>
void SoundGroupChannels(uint32_t group, TFn&& fn) {
    // fn must not move channels or groups, since the loops here walk the live lists.
    const SoundChannelGroup& node = SoundChannelGroups().At(group);
    for (uint32_t slot : node.channels)
        fn(SoundChannels().At(slot));
    for (uint32_t child : node.children)
        SoundGroupChannels(child, fn);
}

}  // namespace

// Keeps three records in step: the channel's group index, the group's channel list and the unit
// connection. It does not undo an earlier membership, so a channel that is in a group must go
// through SoundGroupLeave first.
void SoundGroupJoin(uint32_t group, uint32_t channelSlot) {
    SoundChannelGroup& node = SoundChannelGroups().At(group);
    SoundChannel& channel = SoundChannels().At(channelSlot);
    channel.group = group;
    node.channels.push_back(channelSlot);
    SoundUnitConnect(node.head, channel.top);
}

// Finds the group through channel.group and leaves that field as it was, so a channel that plays
// on needs a SoundGroupJoin next.
void SoundGroupLeave(uint32_t channelSlot) {
    const SoundChannel& channel = SoundChannels().At(channelSlot);
    SoundChannelGroup& node = SoundChannelGroups().At(channel.group);
    SoundGroupListRemove(node.channels, channelSlot);
    SoundUnitDisconnect(node.head, channel.top);
}

// Hangs a group under a new parent, or under its first one when it has none yet. It does not look
// for cycles; the caller must have ruled them out.
void SoundGroupMove(uint32_t group, uint32_t parent) {
    auto& groups = SoundChannelGroups();
    SoundChannelGroup& child = groups.At(group);
    // The old links are undone while child.parent still names the old parent.
    if (child.hasParent) {
        SoundGroupListRemove(groups.At(child.parent).children, group);
        SoundUnitDisconnect(groups.At(child.parent).head, child.top);
    }
    child.parent = parent;
    child.hasParent = true;
    groups.At(parent).children.push_back(group);
    // The parent's head takes the child's top rather than its head, so effect units added above
    // the head stay in the path.
    SoundUnitConnect(groups.At(parent).head, child.top);
}

namespace FMOD {

// Hands the group's channels and child groups to the master group, so they play on without this
// group's volume, then removes the group itself.
FMOD_RESULT ChannelGroup::release() {
    return SoundWithGroup(m_handle, [&](SoundChannelGroup& group) {
        if (!group.hasParent)
            return FMOD_ERR_INVALID_PARAM;  // the master group is the system's
        // The low bits of a handle are the table index; the rest is its generation count.
        const uint32_t index = m_handle & SOUND_TABLE_MAX;
        const uint32_t master = SoundSystems().At(group.system).masterGroup;
        // Each move takes the last entry off the list: one pass a member.
        for (size_t left = group.channels.size(); left > 0; --left) {
            // The slot is copied out before the calls, which change the list it came from. For the
            // same reason the loop counts down instead of iterating over the list.
            const uint32_t slot = group.channels.back();
            SoundGroupLeave(slot);
            SoundGroupJoin(master, slot);
        }
        for (size_t left = group.children.size(); left > 0; --left)
            SoundGroupMove(group.children.back(), master);
        // The table entry goes last, because group refers into it and its parent and head are
        // still read here.
        SoundGroupListRemove(SoundChannelGroups().At(group.parent).children, index);
        SoundUnitDestroy(group.head);
        SoundChannelGroups().Remove(index);
        return FMOD_OK;
    });
}

FMOD_RESULT ChannelGroup::addGroup(ChannelGroup child) {
    return SoundWithGroup(m_handle, [&](SoundChannelGroup& parent) {
        FMOD_RESULT result;
        const SoundChannelGroup* found = SoundChannelGroups().Find(child.GetHandle(), &result);
        if (!found)
            return result;
        const uint32_t parentIndex = m_handle & SOUND_TABLE_MAX, childIndex = child.GetHandle() & SOUND_TABLE_MAX;
        // Refuses a group of another system, the master group, and a child that is this group or
        // one of its ancestors. If B is under A, adding A to B climbs from B, meets A and fails;
        // otherwise the two would become each other's parent and SoundGroupIsUnder could loop for
        // ever.
        if (found->system != parent.system || !found->hasParent || SoundGroupIsUnder(parentIndex, childIndex))
            return FMOD_ERR_INVALID_PARAM;
        SoundGroupMove(childIndex, parentIndex);
        return FMOD_OK;
    });
}

// The connection argument is ignored. The unit's handle is checked first, since the insert works
// on a bare table index.
FMOD_RESULT ChannelGroup::addDSP(DSP unit, void*) {
    return SoundWithGroup(m_handle, [&](SoundChannelGroup& group) {
        FMOD_RESULT result;
        if (!SoundUnits().Find(unit.GetHandle(), &result))
            return result;
        // Passed by address so that the insert can make the new unit the group's top, the one that
        // SoundGroupMove connects to a parent.
        return SoundUnitInsertAbove(&group.top, unit.GetHandle() & SOUND_TABLE_MAX);
    });
}

FMOD_RESULT ChannelGroup::getDSPHead(DSP* unit) {
    return SoundWithGroup(m_handle, [&](SoundChannelGroup& group) {
        if (!unit)
            return FMOD_ERR_INVALID_PARAM;
        *unit = DSP(SoundUnits().HandleOf(group.head));
        return FMOD_OK;
    });
}

FMOD_RESULT ChannelGroup::getVolume(float* volume) {
    return SoundWithGroup(m_handle, [&](SoundChannelGroup& group) {
        if (!volume)
            return FMOD_ERR_INVALID_PARAM;
        *volume = group.volume;
        return FMOD_OK;
    });
}

FMOD_RESULT ChannelGroup::setVolume(float volume) {
    return SoundWithGroup(m_handle, [&](SoundChannelGroup& group) {
        // NaN fails both comparisons of the clamp below and would be stored as it is. Other values
        // are clamped, not refused: 1.5 becomes 1 and -0.2 becomes 0.
        if (std::isnan(volume))
            return FMOD_ERR_INVALID_PARAM;
        group.volume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
        return FMOD_OK;
    });
}

// Counts the channels directly in this group; those of child groups are left out, unlike in
// override3DAttributes.
FMOD_RESULT ChannelGroup::getNumChannels(int32_t* count) {
    return SoundWithGroup(m_handle, [&](SoundChannelGroup& group) {
        if (!count)
            return FMOD_ERR_INVALID_PARAM;
        *count = int32_t(group.channels.size());
        return FMOD_OK;
    });
}

FMOD_RESULT ChannelGroup::override3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity) {
    return SoundWithGroup(m_handle, [&](SoundChannelGroup& group) {
        // Both vectors are checked before the first channel is touched, so a refused call changes
        // nothing.
        if (!SoundVectorFinite(position) || !SoundVectorFinite(velocity))
            return FMOD_ERR_INVALID_PARAM;
        // Nothing is kept in the group: channels that join later are not given these values.
        SoundGroupChannels(m_handle & SOUND_TABLE_MAX,
                           [&](SoundChannel& channel) { SoundChannelPlace(channel, position, velocity); });
        return FMOD_OK;
    });
}

// Sounds of a released group play on without one.
FMOD_RESULT SoundGroup::release() {
    return SoundWithSoundGroup(m_handle, [&](SoundSoundGroup&) {
        auto& sounds = SoundSounds();
        // The sounds are found by a scan of the whole table. A sound stores the group's full
        // handle, not its index, so the comparison is with m_handle and 0 stands for no group.
        for (uint32_t slot = 0; slot < sounds.Size(); ++slot)
            if (sounds.IsUsed(slot) && sounds.At(slot).soundGroup == m_handle)
                sounds.At(slot).soundGroup = 0;
        SoundSoundGroups().Remove(m_handle & SOUND_TABLE_MAX);
        return FMOD_OK;
    });
}

FMOD_RESULT SoundGroup::setVolume(float volume) {
    return SoundWithSoundGroup(m_handle, [&](SoundSoundGroup& group) {
        if (std::isnan(volume))
            return FMOD_ERR_INVALID_PARAM;
        group.volume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
        return FMOD_OK;
    });
}

// Counts channels, not sounds: a sound playing on two channels adds 2.
FMOD_RESULT SoundGroup::getNumPlaying(int32_t* count) {
    return SoundWithSoundGroup(m_handle, [&](SoundSoundGroup& group) {
        if (!count)
            return FMOD_ERR_INVALID_PARAM;
        int32_t playing = 0;
        FMOD_RESULT result;
        for (uint32_t slot : SoundSystems().At(group.system).channels) {
            const SoundChannel& channel = SoundChannels().At(slot);
            // A channel may name a sound that is gone; Find then gives null and the channel is not
            // counted. The result code is not needed.
            const SoundSound* sound = channel.playing ? SoundSounds().Find(channel.sound, &result) : nullptr;
            playing += sound && sound->soundGroup == m_handle;
        }
        *count = playing;
        return FMOD_OK;
    });
}

FMOD_RESULT SoundGroup::setMaxAudible(int32_t count) {
    return SoundWithSoundGroup(m_handle, [&](SoundSoundGroup& group) {
        // -1 means no limit, and 0 is accepted as a limit. The call only stores the value and
        // stops no channel that is already playing.
        if (count < -1)
            return FMOD_ERR_INVALID_PARAM;
        group.maxAudible = count;
        return FMOD_OK;
    });
}

FMOD_RESULT SoundGroup::setMaxAudibleBehavior(int32_t behavior) {
    return SoundWithSoundGroup(m_handle, [&](SoundSoundGroup& group) {
        if (behavior < 0 || behavior > 2)
            return FMOD_ERR_INVALID_PARAM;
        group.behavior = behavior;
        return FMOD_OK;
    });
}

FMOD_RESULT SoundGroup::setMuteFadeSpeed(float seconds) {
    return SoundWithSoundGroup(m_handle, [&](SoundSoundGroup& group) {
        // Written as a negated range test so that NaN, which fails every comparison, is refused
        // too. The longest fade is 3600 seconds, one hour.
        if (!(seconds >= 0.0f && seconds <= 3600.0f))
            return FMOD_ERR_INVALID_PARAM;
        group.muteFadeSeconds = seconds;
        return FMOD_OK;
    });
}

}  // namespace FMOD
