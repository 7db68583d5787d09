/*
 * Answers what sounds and meta sounds ask of the engine by forwarding to the module that holds the
 * answer: categories, mixer, emitters, pools, settings or the context. One object without data of
 * its own serves all callers, and the accessor at the end returns it unless an override pointer is
 * set. A null category or an absent sub-mix is answered with defaults, whereas emitters and sounds
 * are used unchecked and must not be null. Positions are scaled here by the settings' distance
 * factor, so callers must not scale them again.
 */
#include "Engine/Audio/AuSoundServices.h"

#include "Engine/Audio/AuCategories.h"
#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuMetaSound.h"
#include "Engine/Audio/AuMixer.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuSound.h"
#include "Engine/Audio/AuSoundPool.h"

namespace Audio {

namespace {

// Built afresh for each pool call, so the pool is told of the emitter and owner the sound has at
// that moment. A sound without an emitter gives key 0 and hasEmitter false; one without an owner
// gives a null script.
SSoundPoolUser PoolUser(CSound* sound) {
    SSoundPoolUser user;
    CEmitter* emitter = sound->GetEmitter();
    user.hasEmitter = emitter != nullptr;
    user.poolKey = emitter ? emitter->GetPoolKey() : 0;
    IMetaSoundOwner* owner = sound->GetOwner();
    user.script = owner ? owner->GetScriptFileData() : nullptr;
    return user;
}

// The engine's modules. Positions go out in device units, as the device and
// the sub-mix distances use them.
class CEngineSoundServices final : public ISoundServices {
public:
    ICategory* FindCategory(Token64 name) override { return CategoryFind(name); }

    SoundCategoryValues GetCategoryValues(ICategory* category) override {
        SoundCategoryValues values;
        if (!category)
            return values;
        values.record = category->GetRecord();
        values.soundGroup = category->GetSoundGroup();
        // The buss is looked up by name at each call instead of being kept, so no stale handle can
        // be held here. Without a record there is no name to look up, and the group stays 0.
        values.outputGroup = values.record ? MixerFindBussGroup(values.record->outputBussName) : 0;
        values.volume = category->GetVolume();
        values.lowPass = category->GetLowPass();
        values.highPass = category->GetHighPass();
        values.nonFocusGain = category->GetNonFocusGain();
        values.reverbDirect = category->GetReverbDirect();
        values.reverbRoom = category->GetReverbRoom();
        return values;
    }

    const AttenuationData* GetCategoryAttenuation(ICategory* category) override {
        // Either step may be missing: no category and a category without a record both answer
        // null.
        const CategoryData* record = category ? category->GetRecord() : nullptr;
        return record ? record->attenuation.Get() : nullptr;
    }

    void AddRefEmitter(CEmitter* emitter) override { emitter->AddRef(); }
    void ReleaseEmitter(CEmitter* emitter) override { emitter->Release(); }

    SoundSubMixValues GetSubMix(CEmitter* emitter, Token64 buss, Token64 bone) override {
        SoundSubMixValues values;
        // Read before the sub-mix is looked up, so the fade is the emitter's own even when no
        // sub-mix comes back and the other values keep their defaults.
        values.enableFade = emitter->GetEnableLevel();
        if (CEmitterSubMix* subMix = emitter->GetSubMix(buss, bone)) {
            // The factor goes on the position alone: the sub-mix already holds its distance in
            // device units, and scaling that too would apply the factor twice.
            values.position = subMix->GetPosition() * SettingsGetDistanceFactor();
            values.distance = subMix->GetDistance();
            values.occlusion = subMix->GetOcclusion();
        }
        return values;
    }

    ChannelGroupHandle GetSubMixGroup(CEmitter* emitter, Token64 buss, Token64 bone) override {
        CEmitterSubMix* subMix = emitter->GetSubMix(buss, bone);
        return subMix ? subMix->GetChannelGroup() : 0;
    }

    bool PoolTryStart(CSound* sound) override { return CSoundPool::TryStart(PoolUser(sound)); }
    void PoolTouch(CSound* sound) override { CSoundPool::Touch(PoolUser(sound)); }
    void PoolRefresh(CSound* sound) override { CSoundPool::Refresh(PoolUser(sound)); }

    bool AddChannelGroup(ChannelGroupHandle parent, ChannelGroupHandle child) override {
        return AudioDevice()->AddChannelGroup(parent, child);
    }

    Token64 GetSolo() override { return AudioGetSolo(); }
    uint32_t GetOptions() override { return AudioGetOptions(); }
    void RequestPass() override { AudioRequestPass(); }
    // The forward vector stays as the context gives it: it is a direction, and the factor would
    // change its length. The position is read back to be scaled, so its pointer must not be null.
    void GetListener(Vec3* position, Vec3* forward) override {
        AudioGetListener(position, forward);
        *position = *position * SettingsGetDistanceFactor();
    }
    Vec3 GetListenerReference() override { return AudioGetListenerReference() * SettingsGetDistanceFactor(); }
    CPropertyEntry* GetGlobalProperty(Token64 name) override { return AudioGetGlobalProperty(name); }
};

CEngineSoundServices s_engineServices;
ISoundServices* s_override = nullptr;

}  // namespace

}  // namespace Audio

// The override is tested at each call, so a change reaches the next caller at once, but not one
// that kept an earlier result.
Audio::ISoundServices* AudioSoundServices() {
    return Audio::s_override ? Audio::s_override : &Audio::s_engineServices;
}

void AudioSoundServicesSetOverride(Audio::ISoundServices* services) {
    // The pointer is borrowed: the services must live until another override or null replaces
    // them, and their protected destructor keeps them from being deleted through this interface.
    Audio::s_override = services;
}
