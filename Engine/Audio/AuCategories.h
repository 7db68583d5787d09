#pragma once
// Sound categories: music, voice, ambience, effects and the others that the
// audio settings define. A category owns one device sound group (its limit
// on audible sounds, its mute fade and its playing count) and six values
// that mixing snapshots blend and sounds read: volume, non-focus gain,
// low-pass, high-pass, reverb direct and reverb room (the filters start at
// 0, the others at 1). Its volume is the volume fade times the level of
// its volume group.
//
// Created and destroyed with the settings and advanced once a pass on the
// update thread; the table, the playing counts and the settings pointer
// are guarded by the categories lock, which the interface thread takes for
// the names and the playing counts.

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuScriptFormat.h"
#include "Engine/Audio/AuUtil.h"

#include "Core/Collections/Hash.h"
#include "Services/Token/Token.h"

#include <string>
#include <vector>

namespace Audio {

class CVolumeGroup;

class ICategory {
public:
    virtual SoundGroupHandle GetSoundGroup() const = 0;
    virtual const CategoryData* GetRecord() const = 0;
    virtual float GetLowPass() const = 0;
    virtual float GetHighPass() const = 0;
    virtual float GetNonFocusGain() const = 0;
    virtual float GetReverbDirect() const = 0;
    virtual float GetReverbRoom() const = 0;
    // The volume fade times the level of the volume group.
    virtual float GetVolume() const = 0;

protected:
    ~ICategory() = default;
};

class CCategory final : public ICategory, public THashKeyVal<Token64> {
public:
    CCategory(const CategoryData* record, CVolumeGroup* volumeGroup);

    SoundGroupHandle GetSoundGroup() const override { return m_soundGroup; }
    const CategoryData* GetRecord() const override { return m_record; }
    float GetLowPass() const override { return m_lowPass.GetCurrent(); }
    float GetHighPass() const override { return m_highPass.GetCurrent(); }
    float GetNonFocusGain() const override { return m_nonFocusGain.GetCurrent(); }
    float GetReverbDirect() const override { return m_reverbDirect.GetCurrent(); }
    float GetReverbRoom() const override { return m_reverbRoom.GetCurrent(); }
    float GetVolume() const override;

    // Takes a new device sound group with the record's limit, behaviour
    // and mute fade; false when the device has none to give.
    bool CreateSoundGroup();
    void ReleaseSoundGroup();
    // Fades the six values to the record's over blendTime seconds.
    void ApplyDynamics(const CategoryDynamicData& record, float blendTime);
    // Applied to the sound group at the next pass.
    void SetMute(bool mute);
    bool IsMuted() const { return m_mute; }
    // Advances the fades; a changed mute sets the sound group's volume.
    void Update();

private:
    const CategoryData* m_record;
    CVolumeGroup* m_volumeGroup;
    SoundGroupHandle m_soundGroup = 0;
    bool m_mute = false;
    bool m_muteChanged = false;
    CLinearFade m_lowPass;
    CLinearFade m_highPass;
    CLinearFade m_nonFocusGain;
    CLinearFade m_reverbDirect;
    CLinearFade m_reverbRoom;
    CLinearFade m_volume;
};

// The settings load and unload (update thread). A device that cannot give
// a sound group stops the creation with an Error line; the categories
// created so far stay.
void CategoriesCreateAll(const AudioSettingsData* settings);
void CategoriesDestroyAll();
// Once a pass while settings are loaded: the playing counts, the fades and
// the mutes.
void CategoriesUpdate();

// The category of that name, or null (update thread).
ICategory* CategoryFind(Token64 name);
// A snapshot's values for the named category, over blendTime seconds;
// nothing for an unknown name.
void CategoriesApplyDynamics(const CategoryDynamicData& record, Token64 name, float blendTime);
// Nothing for an unknown name; applied at the next pass.
void CategoriesSetMute(bool mute, Token64 name);

// The interface thread's reads. Without settings both leave the list as
// it was. The names come in settings order, followed by one empty name
// that ends the list.
void CategoriesGetNames(std::vector<std::u16string>& names);
// The playing count of each category in settings order, as measured in
// the last pass.
void CategoriesGetPlayingCounts(std::vector<float>& counts);

}  // namespace Audio
