/*
 * Gives tests an Audio::IContext whose overrides keep no state: setters drop their arguments, so a
 * later getter gives the same fixed answer as before. The creators return null, so code under test
 * that goes on to use an emitter or script needs a derived class that overrides the creator.
 * Methods that fill a caller's buffer, string or vector write nothing, and the earlier contents
 * remain. A test overrides the calls it wants to record and passes the object where an
 * Audio::IContext is expected.
 */
#pragma once
// Test support: a sound engine context that does nothing and answers 0, for
// tests to derive from and watch the calls they care about.

#include "Engine/Audio/Audio.h"

class CTestAudioContext : public Audio::IContext {
public:
    void CopyPropertyToScript(Token64, Audio::IScript*) override {}
    Audio::IEmitter* CreateEmitter(Audio::IEmitterNotify*) override { return nullptr; }
    void CreateExternalPlaylist(const char16_t*, Token64) override {}
    Audio::IScript* CreateVoiceScript(int32_t, Audio::IEmitter*, Token64) override { return nullptr; }
    Audio::IScript* CreateScriptFromMemory(const void*, uint32_t, Audio::IEmitter*) override { return nullptr; }
    Audio::IScript* CreateScript(const char16_t*, Audio::IEmitter*) override { return nullptr; }
    Audio::CVolumeControl* CreateVolumeControl(Token64) override { return nullptr; }
    void FlushCache() override {}
    // The vector is neither filled nor cleared, so a caller that reuses one still sees its old
    // entries.
    void GetCategoryNames(std::vector<std::u16string>&) override {}
    void GetCategoryPlayingCounts(std::vector<float>&) override {}
    int32_t GetVoiceLanguage() override { return 0; }
    Token64 GetCurrentMusic() override { return 0; }
    void GetMusicStackText(std::u16string&) override {}
    void GetStats(float*) override {}
    // Returns false with the out value unwritten, unlike CTestAudioScript, which zeroes it; a
    // caller that ignores the result reads whatever it had put there.
    bool GetPropertyToken(Token64, Token64*) override { return false; }
    bool GetPropertyFloat(Token64, float*) override { return false; }
    int32_t GetSpeakerMode() override { return 0; }
    float GetVoiceChatVolume() override { return 0; }
    void Init(const char16_t*, const char16_t*, Audio::IContextNotify*) override {}
    // Stays false even after Init, so code that checks this first takes its uninitialised path
    // unless a test overrides it.
    bool IsInitialized() override { return false; }
    bool IsMusicPlaying() override { return false; }
    bool IsMusicActive() override { return false; }
    bool IsVoiceChatRunning() override { return false; }
    void SetVoiceBankIndex(const char16_t*) override {}
    void PlayMusic(Token64, int32_t) override {}
    void ReleaseMixSnapshot(Token64) override {}
    void SetLogLevel(int32_t) override {}
    void SetLogCallback(Audio::FAudioLogCallback) override {}
    void SetVoiceLanguage(int32_t) override {}
    void SetListener(const Vec3&, const Vec3&, const Vec3&) override {}
    void SetListenerPosition(const Vec3&, const Vec3&) override {}
    void SetMixSnapshot(Token64) override {}
    void SetCategoryMute(bool, Token64) override {}
    void SetMute(bool) override {}
    void SetNotify(Audio::IContextNotify*) override {}
    void SetPropertyToken(Token64, Token64) override {}
    void SetPropertyFloat(Token64, float) override {}
    void SetSolo(Token64) override {}
    void SetListenerReference(const Vec3&) override {}
    void SetVoiceChatVolume(float) override {}
    void Shutdown() override {}
    void SkipMusic() override {}
    void StopAllScripts() override {}
    void StopMusic(Token64) override {}
    uint32_t Update() override { return 0; }
    float GetOutputLevel(int32_t) override { return 0; }
    void GetSpectrum(float*, uint32_t) override {}
    void SetSettingsBuffer(const void*, uint32_t) override {}
    void SetSettingsFile(const char16_t*) override {}
    void GetLogText(std::u16string&) override {}
    // Zero agrees with GetPropertyName below: a loop from 0 up to this count never asks for a
    // name.
    int32_t GetPropertyCount() override { return 0; }
    Token64 GetPropertyName(int32_t) override { return 0; }
};
