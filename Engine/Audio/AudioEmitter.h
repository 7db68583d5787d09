#pragma once
// What the models ask of the sound engine: emitters that follow a model
// (Engine/Audio/AuEmitter.h) and cue scripts on them (Engine/Audio/AuScript.h).

#include "Engine/Audio/AuEmitter.h"

#include "Core/Platform/Common/Thread.h"
#include "Services/Token/Token.h"

#include <cstdint>

namespace Audio {

// A cue script as game code plays it (Engine/Audio/AuScript.h): created by
// the context, started, sent cues by name, fed trigger positions, given a
// volume and properties, released. Most requests are posted to the
// script's cue queue for the update thread. Reference-counted atomically.
class IScript : public IRefCount {
public:
    virtual void CopyGlobalProperty(Token64 name) = 0;
    virtual void CopyPropertyFrom(Token64 name, IScript* script) = 0;
    // The voice waveform's bytes; true when there are any.
    virtual bool GetVoiceData(const uint8_t** outBytes) = 0;
    // With one more reference, or null.
    virtual IEmitter* GetEmitter() = 0;
    virtual float GetUserScale() = 0;
    // Seconds since the script last started.
    virtual float GetPlayTime() = 0;
    virtual bool GetPropertyToken(Token64 name, Token64* outValue) = 0;
    virtual bool GetPropertyFloat(Token64 name, float* outValue) = 0;
    virtual float GetVoiceLength() = 0;
    // True while loading, and once loaded while a meta sound plays.
    virtual bool IsPlaying() = 0;
    virtual bool IsLoaded() = 0;
    virtual bool IsStopping() = 0;
    virtual bool IsActive() = 0;
    virtual void StopMetaSounds() = 0;
    virtual void NoteOff(uint8_t note) = 0;
    virtual void NoteOn(uint8_t note, float velocity) = 0;
    virtual void Pause() = 0;
    virtual void Play() = 0;
    virtual void Resume() = 0;
    virtual void PlayCue(Token64 cue, float delaySeconds) = 0;
    virtual void SetEmitter(IEmitter* emitter) = 0;
    virtual void SetUserScale(float scale) = 0;
    virtual void SetPropertyToken(Token64 name, Token64 value) = 0;
    virtual void SetPropertyFloat(Token64 name, float value) = 0;
    // The owner volume, faded over fadeSeconds.
    virtual void SetVolume(float volume, float fadeSeconds) = 0;
    virtual void Stop() = 0;
    // The trigger keys (a model's clips) with the positions they moved
    // from and to since the last call.
    virtual void SetTriggers(uint32_t count, const Token64* keys, const float* previous,
                             const float* current) = 0;
    virtual int32_t GetCueCount() = 0;
    virtual Token64 GetCueName(int32_t index) = 0;
    virtual int32_t GetPropertyCount() = 0;
    virtual Token64 GetPropertyName(int32_t index) = 0;
    virtual void ExecuteHandler(Token64 handler) = 0;
    virtual void PlayMetaSound(Token64 metaSound) = 0;

protected:
    ~IScript() override = default;
};

}  // namespace Audio
