/*
 * Keeps the volume groups and their controls in one shared state and turns the controls' fading
 * values into one level per group. Setting a control only changes its fade; VolumeGroupsUpdate
 * then advances the fades and stores the products, which VolumeGroupGetLevel reads. One volume
 * lock guards the table, the control lists and the fades, while levels are atomic and read without
 * it. Groups can be made only between VolumeGroupsCreateDefault and VolumeGroupsFree.
 */
#include "Engine/Audio/AuVolume.h"

#include "Engine/Audio/AuPool.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"

#include <algorithm>

namespace Audio {
namespace {

// Every volume group by name, under the volume lock.
using CVolumeGroupTable = THashTable<CVolumeGroup, THashKeyVal<Token64>>;

// The pool locks stand before the pools that take them by reference, so they are constructed
// first.
struct SVolumeGroups {
    CCritSect lock;
    CCritSect controlPoolLock;
    CCritSect groupPoolLock;
    TAudioPool<CVolumeControl> controlPool{controlPoolLock};
    TAudioPool<CVolumeGroup> groupPool{groupPoolLock};
    CVolumeGroupTable table{CVolumeGroupTable::DEFAULT_MAX_SLOT_COUNT, MEM_ARENA_AUDIO};
    CVolumeGroup* defaultGroup = nullptr;
    bool created = false;
};

SVolumeGroups& VolumeGroups() {
    static TImmortal<SVolumeGroups> s_groups;
    return s_groups.Get();
}

// Callers hold the volume lock.
CVolumeGroup* VolumeGroupFindOrCreateLocked(Token64 name) {
    SVolumeGroups& groups = VolumeGroups();
    if (!groups.created)
        return nullptr;
    CVolumeGroup* group = THashTableFindKey64(groups.table, name);
    if (!group) {
        group = groups.groupPool.New(name);
        if (!group)
            return nullptr;
        groups.table.Add(group, HashKey64(name));
    }
    // Outside the creation branch, so finding an existing master group sets the default as well.
    if (name == AUDIO_MASTER_VOLUME_GROUP)
        groups.defaultGroup = group;
    return group;
}

}  // namespace

// --- controls ------------------------------------------------------------------

void CVolumeControl::Release() {
    const uint32_t count = m_refCount.load();
    ASSERTMSG(count, "m_refCount.count");
    // fetch_sub returns the count before the decrement, so only the caller that saw 1 goes on to
    // delete.
    if (!count || m_refCount.fetch_sub(1) != 1)
        return;
    SVolumeGroups& groups = VolumeGroups();
    // Deleting takes the control out of its group's list, which the update pass walks under this
    // same lock.
    CCritSectScope scope(groups.lock);
    groups.controlPool.Delete(this);
}

float CVolumeControl::GetValue() {
    CCritSectScope scope(VolumeGroups().lock);
    return m_fade.GetCurrent();
}

void CVolumeControl::SetValue(float value, float fadeTime) {
    // A value that is not a number counts as silence.
    const float clamped = value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
    CCritSectScope scope(VolumeGroups().lock);
    m_fade.Set(clamped, fadeTime);
}

CVolumeControl* VolumeControlCreate(Token64 name) {
    SVolumeGroups& groups = VolumeGroups();
    CCritSectScope scope(groups.lock);
    CVolumeControl* control = groups.controlPool.New();
    // Finding the group and joining it share one hold of the lock, so VolumeGroupsFree cannot
    // delete the group in between. Without a group the control is still returned; it joins none
    // later, and no pass advances its fade.
    CVolumeGroup* group = control ? VolumeGroupFindOrCreateLocked(name) : nullptr;
    if (group)
        group->AddControl(control);
    return control;
}

// --- groups ----------------------------------------------------------------------

CVolumeGroup::CVolumeGroup(Token64 name) : THashKeyVal<Token64>(name) {}

CVolumeGroup::~CVolumeGroup() {
    // Held controls outlive the group; without this GetGroup would return a deleted one.
    for (CVolumeControl* control = m_controls.Head(); control; control = m_controls.Next(control))
        control->m_group = nullptr;
}

uint32_t CVolumeGroup::GetControlCount() const {
    CCritSectScope scope(VolumeGroups().lock);
    uint32_t count = 0;
    for (const CVolumeControl* control = m_controls.Head(); control; control = m_controls.Next(control))
        ++count;
    return count;
}

void CVolumeGroup::AddControl(CVolumeControl* control) {
    control->m_group = this;
    m_controls.InsertTail(control, control->m_groupLink);
}

void CVolumeGroup::Update(float masterLevel) {
    float level = masterLevel;
    for (CVolumeControl* control = m_controls.Head(); control; control = m_controls.Next(control)) {
        control->m_fade.Advance();
        level *= control->m_fade.GetCurrent();
    }
    // Stored once, after the loop, so readers without the lock never see a partial product. A
    // master level of 0.5 and controls of 0.5 and 0.4 give 0.1; a group without controls takes
    // masterLevel itself.
    m_level = level;
}

void VolumeGroupsCreateDefault() {
    SVolumeGroups& groups = VolumeGroups();
    CCritSectScope scope(groups.lock);
    if (!groups.created)
        groups.table.Init();
    // Must be set before the lookup below, which returns null while it is false.
    groups.created = true;
    VolumeGroupFindOrCreateLocked(AUDIO_MASTER_VOLUME_GROUP);
}

CVolumeGroup* VolumeGroupFindOrCreate(Token64 name) {
    CCritSectScope scope(VolumeGroups().lock);
    return VolumeGroupFindOrCreateLocked(name);
}

CVolumeGroup* VolumeGroupGetDefault() {
    CCritSectScope scope(VolumeGroups().lock);
    return VolumeGroups().defaultGroup;
}

float VolumeGroupGetLevel(const CVolumeGroup* group) {
    if (!group)
        group = VolumeGroupGetDefault();
    return group ? group->GetLevel() : 1.0f;
}

void VolumeGroupsUpdate() {
    SVolumeGroups& groups = VolumeGroups();
    CCritSectScope scope(groups.lock);
    CVolumeGroup* master = groups.defaultGroup;
    if (master)
        master->Update(1.0f);
    const float masterLevel = master ? master->GetLevel() : 1.0f;
    for (CVolumeGroup* group = groups.table.Head(); group; group = groups.table.Next(group)) {
        // The master was updated above; a second update would advance its fades twice in one pass
        // and multiply its level into itself.
        if (group != master)
            group->Update(masterLevel);
    }
}

void VolumeGroupsFree() {
    SVolumeGroups& groups = VolumeGroups();
    CCritSectScope scope(groups.lock);
    // Takes the head afresh each round, because the group just deleted can no longer lead to the
    // next.
    while (CVolumeGroup* group = groups.table.Head()) {
        groups.table.Remove(group);
        groups.groupPool.Delete(group);
    }
    groups.table.Destroy();
    groups.defaultGroup = nullptr;
    groups.created = false;
}

}  // namespace Audio
