#pragma once
// Cue scripts: one audio script file (handlers with byte code, meta sounds,
// sub-script references, trigger keys, a music cue, reverb override and
// mixer snapshot) playing for an owner, optionally on an emitter. The
// owner creates it through the context, posts requests on the interface
// thread; loading, starting, running handlers, advancing meta sounds and
// removal happen on the update thread (docs/audio-scripts-running.md).

#include "Engine/Audio/AuCue.h"
#include "Engine/Audio/AuMetaSound.h"
#include "Engine/Audio/AuMixer.h"
#include "Engine/Audio/AuReverb.h"
#include "Engine/Audio/AuMusicStack.h"
#include "Engine/Audio/AuUtil.h"
#include "Engine/Audio/AudioEmitter.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Collections/List.h"
#include "Services/Token/Token.h"

#include <atomic>
#include <cstdint>

template <class T>
class TAudioPool;

namespace Script {
class IContext;
}

namespace Audio {

class CPropertyManager;
class CScript;
class CScriptData;
struct MetaSoundData;
struct ScriptFileData;
struct TriggerKeyData;

// ---------------------------------------------------------------------------
// What a script asks of the modules it plays through: the engine's links
// (AuScriptLinks.cpp) join the meta sound, voice bank, emitter and mixer
// modules; tests put fakes in their place. A link left empty makes the
// script go without (no meta sound is started, no voice is found).

// A running meta sound instance as its script drives it.
class IScriptMetaSound : public IRefCount {
public:
    virtual void SetOwnerToken(Token64 token) = 0;
    virtual Token64 GetOwnerToken() const = 0;
    virtual void SetPlayParameters(float volume, float pitch, float lowPass) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Update() = 0;
    virtual bool IsFinished() = 0;
    // The note it plays for a note-on; -1 for none.
    virtual int32_t GetNote() const = 0;
    // The name of its meta sound record.
    virtual Token64 GetName() const = 0;
    // Whether one of its sounds is playing.
    virtual bool HasSoundPlaying() = 0;

protected:
    ~IScriptMetaSound() override = default;
};

// A voice bank as a voice script waits for it and reads its voice.
class IScriptVoiceBank : public IRefCount {
public:
    virtual bool IsLoaded() = 0;
    // The language row the bank was found in.
    virtual int32_t GetLanguageRow() const = 0;
    virtual bool HasVoice(int32_t voiceId) = 0;
    // Appends the voice's waveform bytes and gives its length in seconds;
    // false when the bank lacks the voice.
    virtual bool CopyVoice(int32_t voiceId, TFArray<uint8_t>* bytes, float* seconds) = 0;

protected:
    ~IScriptVoiceBank() override = default;
};

struct SScriptLinks {
    // Each instance has one reference for the script and is bound to it.
    IScriptMetaSound* (*createMetaSound)(const MetaSoundData* data, CScript* script) = nullptr;
    IScriptMetaSound* (*createVoiceMetaSound)(const MetaSoundData* data, IScriptVoiceBank* bank, int32_t voiceId,
                                              CScript* script) = nullptr;
    IScriptMetaSound* (*createNoteMetaSound)(const MetaSoundData* data, uint32_t fileIndex, uint8_t note,
                                             float velocity, CScript* script) = nullptr;
    // The bank of a voice for the engine's voice language (fallback: row 0),
    // with one reference, or null.
    IScriptVoiceBank* (*findVoiceBank)(int32_t voiceId, bool fallback) = nullptr;
    // The settings' default voice script (empty: none).
    void (*defaultVoiceScript)(char16_t* name, unsigned chars) = nullptr;
    // The engine's live emitter list takes the emitter (once).
    void (*registerEmitter)(IEmitter* emitter) = nullptr;
    // The script's mixer snapshot tracker onto the stack and off it.
    void (*pushSnapshot)(CScript* script, Token64 snapshot) = nullptr;
    void (*releaseSnapshot)(CScript* script) = nullptr;
    // The script's reverb override record into the reverb zones and out.
    void (*pushReverbOverride)(CScript* script, Token64 reverb) = nullptr;
    void (*releaseReverbOverride)(CScript* script) = nullptr;
};

// The engine's modules.
SScriptLinks AudioScriptsEngineLinks();
// Null restores the engine's links.
void AudioScriptsSetLinks(const SScriptLinks* links);

// ---------------------------------------------------------------------------

// m_status of a script.
enum EScriptStatus : uint32_t {
    STATUS_UNINITIALIZED = 0,
    STATUS_ERROR = 1,
    STATUS_LOAD_VOICE = 2,
    STATUS_LOAD_DATA = 3,
    STATUS_WAIT_DATA = 4,
    STATUS_WAIT_CHILDREN = 5,
    STATUS_READY = 6,
    STATUS_PLAYING = 7,
    STATUS_IDLE = 8,
};

// Cue kinds of a script's queue.
enum EScriptCue : int32_t {
    SCRIPT_CUE_PLAY = AUDIO_CUE_PLAY,
    SCRIPT_CUE_STOP_META_SOUNDS = 3,
    SCRIPT_CUE_NOTE_OFF = 4,
    SCRIPT_CUE_NOTE_ON = 5,
    SCRIPT_CUE_EXECUTE_HANDLER = 6,
    SCRIPT_CUE_PLAY_META_SOUND = 7,
    SCRIPT_CUE_PAUSE = 8,
    SCRIPT_CUE_START = 9,
    SCRIPT_CUE_PLAY_META_SOUND_DELAYED = 10,  // the value is the pending start's id
    SCRIPT_CUE_RESUME = 16,
    SCRIPT_CUE_STOP = 19,
};

// The script's flags beside its status.
enum : uint32_t {
    SCRIPT_FLAG_TRIGGERS_CONSUMED = 0x1,
    SCRIPT_FLAG_STOPPING = 0x2,
    SCRIPT_FLAG_PLAYING = 0x4,
    SCRIPT_FLAG_START_REQUESTED = 0x8,
    SCRIPT_FLAG_PAUSED = 0x10,
    SCRIPT_FLAG_AUTO_START_PENDING = 0x20,
};

enum : uint32_t {
    // Meta sound starts byte code may keep waiting at once.
    SCRIPT_DELAYED_STARTS_MAX = 64,
    SCRIPT_TRIGGER_BLOCKS = 16,
    SCRIPT_FILE_NAME_CHARS = 260,
};
// How long a voice script waits for its bank.
inline constexpr float SCRIPT_VOICE_LOAD_SECONDS = 5.0f;

// The five fades of a script.
enum EScriptFade : uint32_t {
    SCRIPT_FADE_BASE_VOLUME,
    SCRIPT_FADE_OWNER_VOLUME,
    SCRIPT_FADE_SCRIPT_VOLUME,
    SCRIPT_FADE_SCRIPT_PITCH,
    SCRIPT_FADE_SCRIPT_PARAMETER,
    SCRIPT_FADE_COUNT
};

// One trigger key a script was told of: its positions and whether its meta
// sounds were started.
struct SScriptTriggerState {
    Token64 key = 0;
    float previous = 0.0f;
    float current = 0.0f;
    bool stale = false;
    bool started = false;
    bool keep = false;
    SScriptTriggerState* next = nullptr;  // in the free or the active list
};

// A meta sound start that byte code asked for with a delay: it waits as a
// cue of its own kind whose value is the id.
struct SScriptDelayedStart {
    uint32_t id = 0;
    Token64 name = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
};

// The script as its meta sounds see it.
class CScriptSoundOwner final : public IMetaSoundOwner {
public:
    explicit CScriptSoundOwner(CScript* script) : m_script(script) {}
    const char16_t* GetLogName() override;
    IMetaSoundOwner* GetParentOwner() override;
    Token64 GetCategoryOverride() override;
    CEmitter* GetEmitter() override;
    float GetUserScale() override;
    CPropertyEntry* GetProperty(Token64 name) override;
    void SetPropertyFloat(Token64 name, float value) override;
    float GetEffectiveVolume(bool leaveOutOwnerVolume) override;
    float GetScriptPitch() override;
    float GetScriptParameter() override;
    const ScriptFileData* GetScriptFileData() override;
    void PlayCue(Token64 cue, float delaySeconds) override;

private:
    CScript* m_script;
};

class CScript final : public THashKeyVal<Token64>, public IScript, public ICueHandler {
public:
    // A pooled script with one reference, uninitialised; null when memory
    // runs out.
    static CScript* Create();

    // IRefCount
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;

    // IScript
    void CopyGlobalProperty(Token64 name) override;
    void CopyPropertyFrom(Token64 name, IScript* script) override;
    bool GetVoiceData(const uint8_t** outBytes) override;
    IEmitter* GetEmitter() override;
    float GetUserScale() override { return m_userScale; }
    float GetPlayTime() override;
    bool GetPropertyToken(Token64 name, Token64* outValue) override;
    bool GetPropertyFloat(Token64 name, float* outValue) override;
    float GetVoiceLength() override { return m_voiceLength; }
    bool IsPlaying() override;
    bool IsLoaded() override;
    bool IsStopping() override { return HasFlag(SCRIPT_FLAG_STOPPING); }
    bool IsActive() override { return HasFlag(SCRIPT_FLAG_PLAYING | SCRIPT_FLAG_START_REQUESTED); }
    void StopMetaSounds() override;
    void NoteOff(uint8_t note) override;
    void NoteOn(uint8_t note, float velocity) override;
    void Pause() override;
    void Play() override;
    void Resume() override;
    void PlayCue(Token64 cue, float delaySeconds) override;
    void SetEmitter(IEmitter* emitter) override;
    void SetUserScale(float scale) override { m_userScale = scale; }
    void SetPropertyToken(Token64 name, Token64 value) override;
    void SetPropertyFloat(Token64 name, float value) override;
    void SetVolume(float volume, float fadeSeconds) override;
    void Stop() override;
    void SetTriggers(uint32_t count, const Token64* keys, const float* previous, const float* current) override;
    int32_t GetCueCount() override;
    Token64 GetCueName(int32_t index) override;
    int32_t GetPropertyCount() override;
    Token64 GetPropertyName(int32_t index) override;
    void ExecuteHandler(Token64 handler) override;
    void PlayMetaSound(Token64 metaSound) override;

    // ICueHandler
    bool CanHandleCues() override { return IsLoaded(); }
    void HandleCue(int32_t kind, Token64 token, float value) override;

    // --- creation (interface thread, through the context) ---
    // An empty or missing name leaves the script in error.
    void InitFromFile(const char16_t* fileName, IEmitter* emitter, CScript* parent = nullptr);
    void InitFromMemory(const void* bytes, uint32_t count, IEmitter* emitter);
    void InitVoice(int32_t voiceId, IEmitter* emitter, Token64 categoryOverride);

    // --- the update thread ---
    void Update();
    // Finished and held by the engine alone.
    bool IsRemovable() const;
    void CleanUp();

    // --- what meta sounds and the script functions read ---
    EScriptStatus GetStatus() const { return EScriptStatus(m_status.load()); }
    uint32_t GetFlags() const { return m_flags; }
    CScript* GetParent() const { return m_parent; }
    IEmitter* PeekEmitter() const { return m_emitter; }
    CPropertyManager* GetPropertyManager() const { return m_properties; }
    CScriptData* GetData() const { return m_data; }
    // The root of usable data, else null.
    const ScriptFileData* GetRoot() const;
    const char16_t* GetFileName() const { return m_fileName; }
    int32_t GetVoiceId() const { return m_voiceId; }
    Token64 GetCategoryOverride() const { return m_categoryOverride; }
    // base × owner × script volume; base × script volume without the owner's.
    float GetEffectiveVolume(bool leaveOutOwner = false) const;
    float GetFadeValue(EScriptFade fade) const { return m_fades[fade].GetCurrent(); }
    // Byte code's settings: decibels, semitones and a plain value.
    void SetScriptVolume(float decibels, float seconds);
    void SetScriptPitch(float semitones, float seconds);
    void SetScriptParameter(float value, float seconds);
    float GetReverbOverrideLevel() const { return m_reverbOverrideLevel; }
    uint32_t GetSoundPoolCount() const;
    float GetSoundPoolDelay() const;
    // Bit 1 of the data's flags: the script's sounds use sound pools.
    bool UsesSoundPools() const;
    // Bit 4 of the data's flags: meta sounds play by note.
    bool IsNoteDriven() const;
    unsigned GetMetaSoundCount() const { return m_metaSounds.Count(); }
    unsigned GetSubScriptCount() const;
    CScript* FindSubScript(Token64 referenceName) const;
    unsigned GetActiveTriggerCount() const;
    // The positions of the key's active trigger state; false without one.
    bool GetTriggerPositions(Token64 key, float* outPrevious, float* outCurrent) const;
    unsigned GetStripe() const { return m_stripe; }
    IMetaSoundOwner* GetSoundOwner() { return &m_soundOwner; }
    CSnapshotTracker* GetSnapshotTracker() { return &m_snapshotTracker; }
    SReverbOverride* GetReverbOverride() { return &m_reverbOverride; }
    // The script's music tracker: on the music stack from the start of a
    // script whose data names a music cue until its stop or clean-up.
    CMusicTracker* GetMusicTracker() { return &m_musicTracker; }

    // --- what the script functions ask of the script (update thread) ---
    // The handler now; false when there is none or its byte code failed.
    bool RunHandler(Token64 handler) { return ExecuteHandlerNow(handler); }
    // The handler here; when it does not run, in every sub-script, depth
    // first. True when it ran somewhere.
    bool RunHandlerInAll(Token64 handler);
    // The meta sound of this script or, failing that, of its sub-scripts,
    // depth first, after delaySeconds (at once for 0 or less).
    void StartMetaSoundAnywhere(Token64 name, float volume, float pitch, float delaySeconds);
    // Stops this script's meta sounds of the name (0: all of them).
    void StopMetaSoundsNamed(Token64 name);
    bool HasMetaSoundData(Token64 name) const;
    // Whether one of this script's meta sounds of the name (0: any) is
    // still running, or has a sound playing.
    bool IsMetaSoundActive(Token64 name) const;
    bool IsMetaSoundPlaying(Token64 name) const;
    // Drops the pending play cues; the other cues stay queued.
    void ClearPlayCues() { m_cues.Empty(true); }
    // The script's own snapshot: its tracker leaves the stack, and a name
    // other than 0 is pushed.
    void SetOwnSnapshot(Token64 snapshot);

private:
    friend class ::TAudioPool<CScript>;

    CScript();
    ~CScript() override;

    bool HasFlag(uint32_t flags) const { return (m_flags & flags) != 0; }
    void SetFlags(uint32_t flags) { m_flags |= flags; }
    void ClearFlags(uint32_t flags) { m_flags &= ~flags; }
    void SetStatus(EScriptStatus status) { m_status = status; }
    bool IsUninitialisedOrError() const;
    bool HasUsableData() const { return GetRoot() != nullptr; }
    bool HasActiveContent() const;

    void Init(IEmitter* emitter, CScript* parent);
    void RegisterLive();
    // A post of the kind; false when the engine does not run.
    bool Post(int32_t kind, Token64 token, float value, float delaySeconds, bool wake);

    void UpdateFades();
    void UpdateLoadVoice();
    void UpdateLoadData();
    void UpdateWaitData();
    void UpdateWaitChildren();
    void UpdateReady();
    void UpdatePlaying();
    bool AnySubScriptInError() const;
    bool CreateSubScripts();
    bool NamesThisOrAnAncestor(const char16_t* fileName) const;
    void AutoStart();
    void PlayVoice();

    bool ExecuteHandlerNow(Token64 token);
    // At once, at volume 1 and pitch 1 unless given; the owner key names the
    // trigger key that started it (0 for none).
    bool StartMetaSound(Token64 token, Token64 ownerKey, float volume = 1.0f, float pitch = 1.0f);
    bool StartMetaSoundSearchingSubScripts(Token64 token, Token64 ownerKey, float volume = 1.0f,
                                           float pitch = 1.0f);
    void AddMetaSound(IScriptMetaSound* sound, Token64 ownerKey, float volume, float pitch = 1.0f);
    // The pending start of the id goes (false: none, or the script stopped).
    bool TakeDelayedStart(uint32_t id, SScriptDelayedStart* out);
    void NoteOnNow(uint8_t note, float velocity);
    void StartNow();
    void PauseNow();
    void ResumeNow();
    void StopNow();
    void StopMetaSoundsNow(int32_t note);
    void StopMetaSoundsOfKey(Token64 key);
    void ReleaseMetaSounds();
    void ReleaseSubScripts();
    void ReleaseTrackers();
    void PushMusicTracker(const ScriptFileData* root);

    // Trigger states (under the stripe).
    void EvaluateTriggers();
    SScriptTriggerState* FindTriggerState(Token64 key) const;
    void FreeTriggerState(SScriptTriggerState* state);
    const TriggerKeyData* FindTriggerKey(Token64 key) const;

    template <class F>
    void ForEachSubScript(F&& f) const;

    std::atomic<uint32_t> m_refCount{1};
    std::atomic<uint32_t> m_status{STATUS_UNINITIALIZED};
    std::atomic<uint32_t> m_flags{0};
    unsigned m_stripe;
    uint32_t m_updateThreadId = 0;

    CScriptData* m_data = nullptr;
    IScriptVoiceBank* m_bankHeader = nullptr;
    IEmitter* m_emitter = nullptr;
    CScript* m_parent = nullptr;
    CPropertyManager* m_properties = nullptr;
    CCueQueue m_cues;

    int32_t m_voiceId = 0;
    Token64 m_categoryOverride = 0;
    float m_voiceLength = 0.0f;
    CTimer m_voiceLoadTimer;
    TFArray<uint8_t> m_voiceBytes;

    CTimer m_playTimer;
    CLinearFade m_fades[SCRIPT_FADE_COUNT];
    float m_reverbOverrideLevel = 1.0f;
    std::atomic<float> m_userScale{1.0f};

    char16_t m_fileName[SCRIPT_FILE_NAME_CHARS] = {};
    TFArray<uint8_t> m_memoryImage;

    using CSubScriptTable = THashTable<CScript, THashKeyVal<Token64>>;
    // The table's first slot lists live in the script, so a pooled script
    // allocates nothing for a few sub-scripts.
    alignas(TList<CScript>) unsigned char m_slotStorage[sizeof(TList<CScript>) * CSubScriptTable::MIN_SLOT_COUNT];
    CSubScriptTable m_subScripts;
    TFArray<IScriptMetaSound*> m_metaSounds;

    SScriptTriggerState m_triggerBlocks[SCRIPT_TRIGGER_BLOCKS];
    SScriptTriggerState* m_freeTriggers = nullptr;
    SScriptTriggerState* m_activeTriggers = nullptr;

    // The public cues: kind 0 a handler, else a meta sound, and the index
    // into the data's table.
    struct SCuePair {
        uint32_t kind;
        uint32_t index;
    };
    TFArray<SCuePair> m_cuePairs;

    TFArray<SScriptDelayedStart> m_delayedStarts;
    uint32_t m_nextDelayedStartId = 0;

    CScriptSoundOwner m_soundOwner{this};
    CSnapshotTracker m_snapshotTracker;
    // Its weight is the reverb override level, recomputed each pass.
    SReverbOverride m_reverbOverride;
    CMusicTracker m_musicTracker;

public:
    // In the engine's live list.
    TLink<CScript> m_liveLink;
};

// ---------------------------------------------------------------------------
// The engine's scripts, for the context.

// New scripts with one reference for the caller (the live list holds
// another unless the script went to error).
CScript* AudioScriptCreate(const char16_t* fileName, IEmitter* emitter);
CScript* AudioScriptCreateFromMemory(const void* bytes, uint32_t count, IEmitter* emitter);
CScript* AudioScriptCreateVoice(int32_t voiceId, IEmitter* emitter, Token64 categoryOverride);

// Engine start: the script context the handlers run on (one reference is
// taken; null at shutdown).
void AudioScriptsStart(Script::IContext* context);
Script::IContext* AudioScriptsGetContext();
// One pass over the live scripts: updates each, removes the finished ones
// the engine alone holds; the counts of scripts and of sub-scripts.
void AudioScriptsUpdate(uint32_t* outScripts, uint32_t* outSubScripts);
void AudioScriptsStopAll();
// Engine shutdown: every live script cleaned up and released.
void AudioScriptsShutdown();

}  // namespace Audio
