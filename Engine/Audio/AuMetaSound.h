#pragma once
// Meta sounds: the playable unit a cue script starts, one MetaSoundData
// record of the script's data played with a category, a volume, a pitch
// and a low-pass amount. A meta sound decides which file to play, when to
// play it again, how long to play, how to fade the whole instance in and
// out and how many of its sounds may run at once; each playback is a
// CSound that it creates, updates every pass and releases. Update thread
// only; the owning script creates, plays, pauses, stops, advances and
// releases its meta sounds.

#include "Core/Collections/List.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Audio/AuFileIterator.h"
#include "Engine/Audio/AuSound.h"
#include "Engine/Audio/AuUtil.h"
#include "Services/Token/Token.h"

#include <cstdint>

template <class T>
class TAudioPool;

namespace Audio {

class CPropertyEntry;

// What a meta sound and its sounds need of the script that owns them
// (the cue script implements it).
class IMetaSoundOwner {
public:
    // The script's name for log lines.
    virtual const char16_t* GetLogName() = 0;
    // The parent script of a sub-script; null for a root script.
    virtual IMetaSoundOwner* GetParentOwner() = 0;
    // The category that replaces the data's (a voice script's), or 0.
    virtual Token64 GetCategoryOverride() = 0;
    // The script's emitter, or null.
    virtual CEmitter* GetEmitter() = 0;
    virtual float GetUserScale() = 0;
    // The script's property entry of that name, created when missing.
    virtual CPropertyEntry* GetProperty(Token64 name) = 0;
    // Sets the script's float property of that name (its token becomes 0).
    virtual void SetPropertyFloat(Token64 name, float value) = 0;
    // Base volume x owner volume x script volume (without the owner volume
    // when asked to leave it out).
    virtual float GetEffectiveVolume(bool leaveOutOwnerVolume) = 0;
    // The current script pitch (a ratio) and script parameter.
    virtual float GetScriptPitch() = 0;
    virtual float GetScriptParameter() = 0;
    // The script's data (its flags: note-driven, sound pools; the pools'
    // limits), or null while it has none.
    virtual const ScriptFileData* GetScriptFileData() = 0;
    virtual void PlayCue(Token64 cue, float delaySeconds) = 0;

protected:
    ~IMetaSoundOwner() = default;
};

// ScriptFileData::flags: the script's meta sounds play the entries notes
// choose.
inline constexpr uint32_t SCRIPT_FLAG_NOTE_DRIVEN = 0x10;

// Sounds a meta sound may keep alive before it spawns no more.
inline constexpr unsigned META_SOUND_MAX_SOUNDS = 32;
// Characters of the name in the "No files to play" error.
inline constexpr unsigned META_SOUND_ERROR_NAME_CHARS = 11;

class CMetaSound final : public IRefCount {
public:
    // A meta sound from the spare list with one reference.
    static CMetaSound* Create();

    void Init(const MetaSoundData* data, IMetaSoundOwner* script);
    // voiceBank is not counted: the voice script keeps it.
    void InitVoice(const MetaSoundData* data, CBankHeaderData* voiceBank, int32_t voiceId, IMetaSoundOwner* script);
    void InitNote(const MetaSoundData* data, uint32_t fileIndex, uint8_t note, float velocity,
                  IMetaSoundOwner* script);
    void SetOwnerToken(Token64 token) { m_ownerToken = token; }
    void SetPlayParameters(float volume, float pitchRatio, float lowPass);

    float GetVolume(bool leaveOutOwnerVolume) const;
    void Play();
    void Stop();
    void StopSounds();
    void Pause();
    void PauseWithFade(bool withFade);
    void Resume(bool withFade);
    bool IsFinished() const;
    bool IsAudible() const;
    void Update();

    // IRefCount
    void Release() override;
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    const MetaSoundData* GetData() const { return m_data; }
    IMetaSoundOwner* GetOwner() const { return m_script; }
    ICategory* GetCategory() const { return m_category; }
    // The category the meta sound plays in: the script's override, else the data's.
    Token64 GetCategoryToken() const { return m_categoryToken; }
    Token64 GetOwnerToken() const { return m_ownerToken; }
    bool IsNoteInstance() const { return m_fileNameIndex >= 0; }
    uint8_t GetNote() const { return m_note; }
    bool IsPlaying() const { return m_playing; }
    bool IsPaused() const { return m_paused; }
    bool IsFadingOut() const { return m_fadingOut; }
    bool IsPausing() const { return m_pausing; }
    // Sounds started since the instance began, and the repeat limit drawn.
    uint32_t GetStartCount() const { return m_count; }
    uint32_t GetRepeatLimit() const { return m_repeatLimit; }
    float GetFade() const { return m_fade.GetCurrent(); }
    const TList<CSound>& GetSounds() const { return m_sounds; }

    // The script's list of its meta sounds.
    TLink<CMetaSound> m_scriptLink;

private:
    friend class ::TAudioPool<CMetaSound>;

    CMetaSound();
    ~CMetaSound() override;

    // The data, script and category shared by the three Init forms; false
    // when data or script is missing.
    bool Bind(const MetaSoundData* data, IMetaSoundOwner* script);
    bool IsSoloMuted() const;
    void Start();
    void StartInstance();
    void UpdateRepeats();
    bool RepeatsRemain() const;
    void Spawn();
    bool IsBeyondRange() const;
    void SpawnSound(const FileNameData* entry);
    void UpdateSounds();
    CSound* OldestLimitedSound(unsigned* count) const;
    void LimitChannels();
    void CheckEnd();
    void ReleaseSounds();

    uint32_t m_refCount = 1;
    const MetaSoundData* m_data = nullptr;
    IMetaSoundOwner* m_script = nullptr;
    ICategory* m_category = nullptr;
    Token64 m_categoryToken = 0;
    CBankHeaderData* m_voiceBank = nullptr;
    int32_t m_voiceId = 0;
    int32_t m_fileNameIndex = -1;
    // The entries played: the data's own or an external playlist's.
    const FileNameData* m_entries = nullptr;
    uint32_t m_entryCount = 0;
    bool m_externalFiles = false;
    uint8_t m_note = 0;
    float m_lowPass = 0.0f;
    float m_pitchRatio = 1.0f;
    float m_volume = 1.0f;
    Token64 m_ownerToken = 0;
    CFileIterator m_files;
    TList<CSound> m_sounds;
    uint32_t m_count = 0;
    uint32_t m_repeatLimit = 0;
    uint32_t m_visited = 0;
    CTimer m_repeatTimer;
    CTimer m_initialDelayTimer;
    CTimer m_playLengthTimer;
    CLinearFade m_fade;
    bool m_playing = false;
    bool m_startRequested = false;
    bool m_paused = false;
    bool m_fadingOut = false;
    bool m_pausing = false;
    bool m_initialDelayPending = false;
};

}  // namespace Audio
