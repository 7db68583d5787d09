#pragma once
// The sound engine as game code sees it: one context, reached through
// AudioContext(), that starts and stops the engine, takes requests on the
// interface thread (the thread that called Init) and hands out scripts and
// emitters; the engine itself runs on its "Audio Update" thread.

#include "Engine/Audio/AudioEmitter.h"

#include "Core/Basics/Math.h"
#include "Services/Token/Token.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Audio {

class CVolumeControl;

// The host's side: occlusion rays through the map and the map's regions.
class IContextNotify {
public:
    // Nonzero when the host produced a result. hit equals to when nothing is
    // in the way.
    virtual uint32_t TestOcclusion(const Vec3& from, const Vec3& to, float* obstruction, uint32_t* materialFlags,
                                   Vec3* hit, Token64* regionId) = 0;
    // The region holding the position; all bits set without a map.
    virtual Token64 GetRegionId(const Vec3& position) = 0;

protected:
    ~IContextNotify() = default;
};

// Receives every audio log line (kind 1 Info, 2 Warning, 3 Error, others raw).
using FAudioLogCallback = void (*)(int kind, const char16_t* text);

// The 16 statistics values of GetStats, in this order.
enum EAudioStat : uint32_t {
    AUDIO_STAT_DSP_LOAD,
    AUDIO_STAT_STREAM_LOAD,
    AUDIO_STAT_UPDATE_LOAD,
    AUDIO_STAT_BUSY,
    AUDIO_STAT_TOTAL_LOAD,
    AUDIO_STAT_EMITTERS,
    AUDIO_STAT_SCRIPTS,
    AUDIO_STAT_SUB_SCRIPTS,
    AUDIO_STAT_CHANNELS,
    AUDIO_STAT_DEVICE_MIB,
    AUDIO_STAT_OBJECT_MIB,
    AUDIO_STAT_CACHE_TOUCHED_MIB,
    AUDIO_STAT_CACHE_MIB,
    AUDIO_STAT_CACHE_MISSES,
    AUDIO_STAT_CACHE_AGE,
    AUDIO_STAT_TOTAL_MIB,
    AUDIO_STAT_COUNT
};

// Music priorities of PlayMusic.
enum EMusicPriority : int32_t {
    MUSIC_PRIORITY_LOWEST,
    MUSIC_PRIORITY_LOW,
    MUSIC_PRIORITY_NORMAL,
    MUSIC_PRIORITY_HIGH,
    MUSIC_PRIORITY_HIGHEST,
    MUSIC_PRIORITY_COUNT
};

// The category the start-up mutes for the flag that turns music off.
inline constexpr Token64 AUDIO_CATEGORY_MUSIC = 0x34CEAD;

// Names of objects are file names: a path or an archive file reference.
class IContext {
public:
    virtual void CopyPropertyToScript(Token64 name, IScript* script) = 0;
    // An emitter with one reference for the caller; notify may be null.
    virtual IEmitter* CreateEmitter(IEmitterNotify* notify) = 0;
    virtual void CreateExternalPlaylist(const char16_t* fileName, Token64 token) = 0;
    virtual IScript* CreateVoiceScript(int32_t voiceId, IEmitter* emitter, Token64 categoryOverride) = 0;
    virtual IScript* CreateScriptFromMemory(const void* data, uint32_t bytes, IEmitter* emitter) = 0;
    // An instance of the named script playing on emitter, one reference for
    // the caller, not yet started.
    virtual IScript* CreateScript(const char16_t* fileName, IEmitter* emitter) = 0;
    virtual CVolumeControl* CreateVolumeControl(Token64 volumeGroup) = 0;
    virtual void FlushCache() = 0;
    virtual void GetCategoryNames(std::vector<std::u16string>& names) = 0;
    virtual void GetCategoryPlayingCounts(std::vector<float>& counts) = 0;
    virtual int32_t GetVoiceLanguage() = 0;
    virtual Token64 GetCurrentMusic() = 0;
    virtual void GetMusicStackText(std::u16string& text) = 0;
    virtual void GetStats(float stats[AUDIO_STAT_COUNT]) = 0;
    virtual bool GetPropertyToken(Token64 name, Token64* value) = 0;
    virtual bool GetPropertyFloat(Token64 name, float* value) = 0;
    virtual int32_t GetSpeakerMode() = 0;
    virtual float GetVoiceChatVolume() = 0;
    // Starts the engine; options (may be null) may hold "forcestereo",
    // "largebuffer", "log" and "nodsp" in any case.
    virtual void Init(const char16_t* options, const char16_t* settingsFile, IContextNotify* notify) = 0;
    virtual bool IsInitialized() = 0;
    virtual bool IsMusicPlaying() = 0;
    virtual bool IsMusicActive() = 0;
    virtual bool IsVoiceChatRunning() = 0;
    virtual void SetVoiceBankIndex(const char16_t* fileName) = 0;
    virtual void PlayMusic(Token64 playlist, int32_t priority) = 0;
    // Token 0: every snapshot of the context.
    virtual void ReleaseMixSnapshot(Token64 snapshot) = 0;
    virtual void SetLogLevel(int32_t level) = 0;
    virtual void SetLogCallback(FAudioLogCallback callback) = 0;
    virtual void SetVoiceLanguage(int32_t language) = 0;
    virtual void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up) = 0;
    virtual void SetListenerPosition(const Vec3& position, const Vec3& forward) = 0;
    virtual void SetMixSnapshot(Token64 snapshot) = 0;
    virtual void SetCategoryMute(bool mute, Token64 category) = 0;
    virtual void SetMute(bool mute) = 0;
    virtual void SetNotify(IContextNotify* notify) = 0;
    virtual void SetPropertyToken(Token64 name, Token64 value) = 0;
    virtual void SetPropertyFloat(Token64 name, float value) = 0;
    // Only meta sounds of the category of this name play; 0 turns solo off.
    virtual void SetSolo(Token64 category) = 0;
    virtual void SetListenerReference(const Vec3& position) = 0;
    virtual void SetVoiceChatVolume(float volume) = 0;
    virtual void Shutdown() = 0;
    virtual void SkipMusic() = 0;
    virtual void StopAllScripts() = 0;
    // Token 0: all music.
    virtual void StopMusic(Token64 playlist) = 0;
    // The interface frame; 0 when nothing was done.
    virtual uint32_t Update() = 0;
    // 0 left, 1 right, any other the mean of both.
    virtual float GetOutputLevel(int32_t channel) = 0;
    virtual void GetSpectrum(float* values, uint32_t count) = 0;
    virtual void SetSettingsBuffer(const void* data, uint32_t bytes) = 0;
    virtual void SetSettingsFile(const char16_t* fileName) = 0;
    // Moves the log's memory buffer out.
    virtual void GetLogText(std::u16string& text) = 0;
    virtual int32_t GetPropertyCount() = 0;
    // 0 past the end.
    virtual Token64 GetPropertyName(int32_t index) = 0;

protected:
    virtual ~IContext() = default;
};

}  // namespace Audio

// The engine's one context, from static initialisation to exit.
Audio::IContext* AudioContext();
