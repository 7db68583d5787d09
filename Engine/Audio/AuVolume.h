#pragma once
// Volume controls: the knobs the game turns (master, music, effects,
// cut-scene volume). Each control belongs to a volume group, and a group's
// level is the product of its controls' values, times the default
// (master) group's level for every other group. Categories take a group's
// level as one factor of their volume.
//
// Threads: controls are created, set and released on the interface thread
// at any time; the update pass advances their fades and computes the group
// levels. Both sides meet under the volume lock.

#include "Core/Collections/Hash.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/Token/Token.h"
#include "Engine/Audio/AuUtil.h"

#include <atomic>
#include <cstdint>

template <class T>
class TAudioPool;

namespace Audio {

// The default volume group, the master volume control's.
inline constexpr Token64 AUDIO_MASTER_VOLUME_GROUP = 0x02B6AC7DA45A4C2DULL;

// A knob of a volume group (the first three slots and the destructor are
// IRefCount's).
class IVolumeControl : public IRefCount {
public:
    // The value now, on its way to the last value set.
    virtual float GetValue() = 0;
    // Fades to value (clamped to 0..1) over fadeTime seconds (0: at once).
    virtual void SetValue(float value, float fadeTime) = 0;
};

class CVolumeGroup;

class CVolumeControl final : public IVolumeControl {
public:
    // IRefCount: the last Release leaves the group and deletes the control.
    void Release() override;
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }
    // IVolumeControl
    float GetValue() override;
    void SetValue(float value, float fadeTime) override;

    // The group it joined, or null (made while the engine did not run).
    CVolumeGroup* GetGroup() const { return m_group; }

private:
    friend class CVolumeGroup;
    friend class ::TAudioPool<CVolumeControl>;
    friend CVolumeControl* VolumeControlCreate(Token64 group);

    CVolumeControl() = default;
    ~CVolumeControl() override = default;

    std::atomic<uint32_t> m_refCount{1};
    CListLink m_groupLink;
    CVolumeGroup* m_group = nullptr;
    CLinearFade m_fade;  // under the volume lock
};

// A named group of controls. Groups live from start-up (or their first use)
// to shutdown. Controls and groups are pooled.
class CVolumeGroup final : public THashKeyVal<Token64> {
public:
    explicit CVolumeGroup(Token64 name);
    ~CVolumeGroup();

    Token64 GetName() const { return GetKey(); }
    // The level the last pass computed (1 at creation).
    float GetLevel() const { return m_level; }
    uint32_t GetControlCount() const;

private:
    friend CVolumeControl* VolumeControlCreate(Token64 group);
    friend void VolumeGroupsUpdate();

    void AddControl(CVolumeControl* control);
    // Advances each control's fade once; the level becomes the product of
    // their values times masterLevel.
    void Update(float masterLevel);

    TList<CVolumeControl> m_controls;
    std::atomic<float> m_level{1.0f};
};

// Start-up (update thread): the default group.
void VolumeGroupsCreateDefault();
// The group of the token, created when missing (a group of the default
// group's token becomes the default group); null while no groups exist.
CVolumeGroup* VolumeGroupFindOrCreate(Token64 name);
// The default group, or null before start-up.
CVolumeGroup* VolumeGroupGetDefault();
// The level of a group; null gives the default group's (1 without one).
float VolumeGroupGetLevel(const CVolumeGroup* group);
// Each pass (update thread): every group once, the default group first.
void VolumeGroupsUpdate();
// Shutdown: frees every group; controls still held leave their group.
void VolumeGroupsFree();
// A control with one reference, joined to the group of the token when
// groups exist (token 0 names a group of its own, not the default).
CVolumeControl* VolumeControlCreate(Token64 group);

}  // namespace Audio
