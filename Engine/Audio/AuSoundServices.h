#pragma once
// What sounds and meta sounds ask of the rest of the engine, in one place:
// categories with their busses, emitters with their sub-mixes, sound pools,
// and the context's solo id, listener, global properties and pass requests.
// The engine's own implementation (AuSoundServices.cpp) forwards to those
// modules; tests install their own. Update thread only.

#include "Core/Basics/Math.h"
#include "Engine/Audio/AuDevice.h"
#include "Services/Token/Token.h"

#include <cstdint>

namespace Audio {

class CEmitter;
class CPropertyEntry;
class CSound;
class ICategory;
struct AttenuationData;
struct CategoryData;

// A category's current values, read once per pass.
struct SoundCategoryValues {
    const CategoryData* record = nullptr;
    SoundGroupHandle soundGroup = 0;
    // The channel group of the category's output buss.
    ChannelGroupHandle outputGroup = 0;
    float volume = 1.0f;
    float lowPass = 0.0f;
    float highPass = 0.0f;
    float nonFocusGain = 1.0f;
    float reverbDirect = 0.0f;
    float reverbRoom = 0.0f;
};

// An emitter's sub-mix of (category buss, bone), as a sound reads it.
// Positions and distances are in device units.
struct SoundSubMixValues {
    Vec3 position{};
    float distance = 0.0f;   // to the listener's reference point
    float occlusion = 0.0f;  // the sub-mix's occlusion value
    float enableFade = 1.0f; // the emitter's enable fade value
};

class ISoundServices {
public:
    // The category of that name, or null.
    virtual ICategory* FindCategory(Token64 name) = 0;
    virtual SoundCategoryValues GetCategoryValues(ICategory* category) = 0;
    // The category's attenuation record, or null.
    virtual const AttenuationData* GetCategoryAttenuation(ICategory* category) = 0;

    virtual void AddRefEmitter(CEmitter* emitter) = 0;
    virtual void ReleaseEmitter(CEmitter* emitter) = 0;
    virtual SoundSubMixValues GetSubMix(CEmitter* emitter, Token64 buss, Token64 bone) = 0;
    // The sub-mix's channel group (made on first use), 0 when none.
    virtual ChannelGroupHandle GetSubMixGroup(CEmitter* emitter, Token64 buss, Token64 bone) = 0;

    // Sound pools: the start of an initialised sound, its touch at every
    // update, its refresh every pass while playing.
    virtual bool PoolTryStart(CSound* sound) = 0;
    virtual void PoolTouch(CSound* sound) = 0;
    virtual void PoolRefresh(CSound* sound) = 0;
    // Puts a channel group under another (the category's output buss).
    virtual bool AddChannelGroup(ChannelGroupHandle parent, ChannelGroupHandle child) = 0;

    // The context's solo id (0: off).
    virtual Token64 GetSolo() = 0;
    // The running engine's option flags (AUDIO_OPTION_*).
    virtual uint32_t GetOptions() = 0;
    // Asks the update thread for another pass at once.
    virtual void RequestPass() = 0;
    // Device units.
    virtual void GetListener(Vec3* position, Vec3* forward) = 0;
    virtual Vec3 GetListenerReference() = 0;
    // The engine's property entry of that name, created when missing.
    virtual CPropertyEntry* GetGlobalProperty(Token64 name) = 0;

protected:
    ~ISoundServices() = default;
};

}  // namespace Audio

Audio::ISoundServices* AudioSoundServices();
// Tests: the accessor answers these services instead (null: the engine's).
void AudioSoundServicesSetOverride(Audio::ISoundServices* services);
