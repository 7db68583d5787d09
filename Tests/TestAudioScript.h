/*
 * Stands in for a script in one fixed state: loaded, but not playing, stopping or active, whatever
 * Play, Pause or Stop was called before. Setters store nothing. The getters with an out pointer
 * write null or zero through it and then return false, so that pointer must not be null.
 */
#pragma once
// Test support: a cue script that does nothing and answers 0, for tests to
// derive from and watch the calls they care about.

#include "Engine/Audio/AudioEmitter.h"

class CTestAudioScript : public Audio::IScript {
public:
    // Frees nothing, just as AddRef counts nothing: the object's lifetime stays with the test that
    // made it, however often the code under test releases it.
    void Release() override {}
    void AddRef() override {}
    uint32_t GetRefCount() const override { return 1; }
    void CopyGlobalProperty(Token64) override {}
    void CopyPropertyFrom(Token64, Audio::IScript*) override {}
    bool GetVoiceData(const uint8_t** outBytes) override {
        *outBytes = nullptr;
        return false;
    }
    Audio::IEmitter* GetEmitter() override { return nullptr; }
    // One, not zero, so that a value multiplied by it is unchanged; SetUserScale has no effect on
    // it.
    float GetUserScale() override { return 1.0f; }
    float GetPlayTime() override { return 0.0f; }
    bool GetPropertyToken(Token64, Token64* outValue) override {
        *outValue = 0;
        return false;
    }
    bool GetPropertyFloat(Token64, float* outValue) override {
        *outValue = 0.0f;
        return false;
    }
    float GetVoiceLength() override { return 0.0f; }
    bool IsPlaying() override { return false; }
    // The one state query that answers true, so code that waits for loading goes on at once.
    bool IsLoaded() override { return true; }
    bool IsStopping() override { return false; }
    bool IsActive() override { return false; }
    void StopMetaSounds() override {}
    void NoteOff(uint8_t) override {}
    void NoteOn(uint8_t, float) override {}
    void Pause() override {}
    void Play() override {}
    void Resume() override {}
    void PlayCue(Token64, float) override {}
    void SetEmitter(Audio::IEmitter*) override {}
    void SetUserScale(float) override {}
    void SetPropertyToken(Token64, Token64) override {}
    void SetPropertyFloat(Token64, float) override {}
    void SetVolume(float, float) override {}
    void Stop() override {}
    void SetTriggers(uint32_t, const Token64*, const float*, const float*) override {}
    int32_t GetCueCount() override { return 0; }
    Token64 GetCueName(int32_t) override { return 0; }
    int32_t GetPropertyCount() override { return 0; }
    Token64 GetPropertyName(int32_t) override { return 0; }
    void ExecuteHandler(Token64) override {}
    void PlayMetaSound(Token64) override {}
};
