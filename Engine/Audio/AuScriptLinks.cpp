// The engine's links of cue scripts: meta sounds, voice banks, emitters,
// the mixer's snapshot trackers and the reverb override behind the script's
// small interfaces, and the script as its meta sounds see it.

#include "Engine/Audio/AuScript.h"

#include "Engine/Audio/AuBank.h"
#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuMetaSound.h"
#include "Engine/Audio/AuMixer.h"
#include "Engine/Audio/AuPool.h"
#include "Engine/Audio/AuProperty.h"
#include "Engine/Audio/AuSound.h"

#include "Core/Common/Immortal.h"

#include <atomic>

namespace Audio {
namespace {

// A meta sound started by a script.
class CScriptMetaSoundLink final : public IScriptMetaSound {
public:
    // Takes over the caller's reference instead of adding one, so whoever builds a link must not
    // release the sound afterwards.
    explicit CScriptMetaSoundLink(CMetaSound* sound) : m_sound(sound) {}

    void Release() override;
    void AddRef() override { m_refCount.fetch_add(1); }
    uint32_t GetRefCount() const override { return m_refCount.load(); }
    void SetOwnerToken(Token64 token) override { m_sound->SetOwnerToken(token); }
    Token64 GetOwnerToken() const override { return m_sound->GetOwnerToken(); }
    void SetPlayParameters(float volume, float pitch, float lowPass) override {
        m_sound->SetPlayParameters(volume, pitch, lowPass);
    }
    void Play() override { m_sound->Play(); }
    void Stop() override { m_sound->Stop(); }
    // A script pauses and resumes its meta sounds with their fades.
    void Pause() override { m_sound->PauseWithFade(true); }
    void Resume() override { m_sound->Resume(true); }
    void Update() override { m_sound->Update(); }
    bool IsFinished() override { return m_sound->IsFinished(); }
    // A sound that is no note instance answers -1, which no real note can be. Note 60 comes back
    // as 60.
    int32_t GetNote() const override { return m_sound->IsNoteInstance() ? int32_t(m_sound->GetNote()) : -1; }
    Token64 GetName() const override { return m_sound->GetData() ? Token64(m_sound->GetData()->name) : 0; }
    // Looks at the single sounds, where IsFinished asks the meta sound as a whole. The first
    // unfinished sound decides, and an empty list gives false.
    bool HasSoundPlaying() override {
        const TList<CSound>& sounds = m_sound->GetSounds();
        for (const CSound* sound = sounds.Head(); sound; sound = sounds.Next(sound))
            if (!sound->IsFinished())
                return true;
        return false;
    }

private:
    // The destructor is private, so outside code cannot delete a link; it has to go through
    // Release and back into the pool.
    friend class ::TAudioPool<CScriptMetaSoundLink>;
    ~CScriptMetaSoundLink() override = default;

    // Starts at 1 for the creator, who therefore calls Release without an AddRef of its own.
    std::atomic<uint32_t> m_refCount{1};
    CMetaSound* m_sound;  // one reference
};

// The pool is built on the first call, so it needs no start-up order.
TAudioPool<CScriptMetaSoundLink>& MetaSoundLinkPool() {
    static TImmortal<TAudioPool<CScriptMetaSoundLink>> s_pool(AUDIO_STRIPE_SCRIPT);
    return s_pool.Get();
}

void CScriptMetaSoundLink::Release() {
    // fetch_sub returns the count before the subtraction, so 1 marks the last reference. From 2,
    // the first Release reads 2 and returns, and the second reads 1 and goes on.
    if (m_refCount.fetch_sub(1) != 1)
        return;
    // The meta sound goes first, because the link and its m_sound are gone after Delete.
    m_sound->Release();
    MetaSoundLinkPool().Delete(this);
}

// The meta sound with its link; null (and the meta sound released) when
// the pool runs out.
IScriptMetaSound* ScriptLinkMetaSound(CMetaSound* sound) {
    // Null passes through, so the create functions below can hand on a failed Create without a
    // branch of their own.
    if (!sound)
        return nullptr;
    // On success the link owns the reference. On failure no link exists to give it back, so it is
    // released here and would leak otherwise.
    IScriptMetaSound* link = MetaSoundLinkPool().New(sound);
    if (!link)
        sound->Release();
    return link;
}

// A voice bank a voice script waits for.
class CScriptVoiceBankLink final : public IScriptVoiceBank {
public:
    // Takes over one reference to the bank, which the last Release gives back.
    explicit CScriptVoiceBankLink(CBankHeaderData* bank) : m_bank(bank) {}

    void Release() override;
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }
    bool IsLoaded() override { return m_bank->IsLoaded(); }
    int32_t GetLanguageRow() const override { return m_bank->GetRow(); }
    // Asks for the voice with no byte array. The record and the length are needed for the call and
    // then dropped.
    bool HasVoice(int32_t voiceId) override {
        const AsndFileData* record = nullptr;
        float seconds = 0.0f;
        return m_bank->FindVoice(voiceId, &record, &seconds, nullptr);
    }
    // The same lookup as HasVoice, but with the caller's array and length passed on to be filled.
    bool CopyVoice(int32_t voiceId, TFArray<uint8_t>* bytes, float* seconds) override {
        const AsndFileData* record = nullptr;
        return m_bank->FindVoice(voiceId, &record, seconds, bytes);
    }
    // Adds no reference: the pointer is good for as long as the link is held.
    CBankHeaderData* GetBank() const { return m_bank; }

private:
    friend class ::TAudioPool<CScriptVoiceBankLink>;
    ~CScriptVoiceBankLink() override = default;

    // Update thread only.
    uint32_t m_refCount = 1;
    CBankHeaderData* m_bank;  // one reference
};

TAudioPool<CScriptVoiceBankLink>& VoiceBankLinkPool() {
    static TImmortal<TAudioPool<CScriptVoiceBankLink>> s_pool(AUDIO_STRIPE_SCRIPT);
    return s_pool.Get();
}

void CScriptVoiceBankLink::Release() {
    // A plain counter is enough on one thread. Release and AddRef from another thread could lose a
    // count and free the bank early or never.
    if (--m_refCount)
        return;
    m_bank->Release();
    VoiceBankLinkPool().Delete(this);
}

IScriptMetaSound* ScriptCreateMetaSound(const MetaSoundData* data, CScript* script) {
    CMetaSound* sound = CMetaSound::Create();
    if (sound)
        sound->Init(data, script->GetSoundOwner());
    return ScriptLinkMetaSound(sound);
}

// The bank must be a link made by ScriptFindVoiceBank. The static_cast checks nothing, so another
// implementation of IScriptVoiceBank would be read as the wrong type.
IScriptMetaSound* ScriptCreateVoiceMetaSound(const MetaSoundData* data, IScriptVoiceBank* bank, int32_t voiceId,
                                             CScript* script) {
    CMetaSound* sound = CMetaSound::Create();
    if (sound)
        sound->InitVoice(data, static_cast<CScriptVoiceBankLink*>(bank)->GetBank(), voiceId, script->GetSoundOwner());
    return ScriptLinkMetaSound(sound);
}

IScriptMetaSound* ScriptCreateNoteMetaSound(const MetaSoundData* data, uint32_t fileIndex, uint8_t note,
                                            float velocity, CScript* script) {
    CMetaSound* sound = CMetaSound::Create();
    if (sound)
        sound->InitNote(data, fileIndex, note, velocity, script->GetSoundOwner());
    return ScriptLinkMetaSound(sound);
}

// Asks for the voice language at each call, so a changed language counts from the next lookup on.
// Null means that there is no bank or that the pool ran out; the bank's reference is released in
// the second case.
IScriptVoiceBank* ScriptFindVoiceBank(int32_t voiceId, bool fallback) {
    CBankHeaderData* bank = AudioBankGetVoiceBank(voiceId, AudioContext()->GetVoiceLanguage(), fallback);
    if (!bank)
        return nullptr;
    IScriptVoiceBank* link = VoiceBankLinkPool().New(bank);
    if (!link)
        bank->Release();
    return link;
}

// The cast relies on each emitter handed in being a CEmitter.
void ScriptRegisterEmitter(IEmitter* emitter) {
    AudioEmittersAddLive(static_cast<CEmitter*>(emitter));
}

void ScriptPushSnapshot(CScript* script, Token64 snapshot) {
    CSnapshotTracker* tracker = script->GetSnapshotTracker();
    // The name has to be in the tracker before the push, since the mixer receives only the
    // tracker. ScriptReleaseSnapshot later passes the script's tracker again, without a name.
    tracker->m_name = snapshot;
    MixerPushSnapshot(tracker);
}

void ScriptReleaseSnapshot(CScript* script) {
    MixerReleaseSnapshot(script->GetSnapshotTracker());
}

void ScriptPushReverbOverride(CScript* script, Token64 reverb) {
    SReverbOverride* record = script->GetReverbOverride();
    // Name and weight are filled in before the push. The weight is the script's override level at
    // this moment; this function does not follow later changes of the level.
    record->name = reverb;
    record->weight = script->GetReverbOverrideLevel();
    ReverbPushOverride(record);
}

void ScriptReleaseReverbOverride(CScript* script) {
    ReverbRemoveOverride(script->GetReverbOverride());
}

}  // namespace

// The functions above have internal linkage, so this table is how other files reach them.
SScriptLinks AudioScriptsEngineLinks() {
    SScriptLinks links;
    links.createMetaSound = ScriptCreateMetaSound;
    links.createVoiceMetaSound = ScriptCreateVoiceMetaSound;
    links.createNoteMetaSound = ScriptCreateNoteMetaSound;
    links.findVoiceBank = ScriptFindVoiceBank;
    // This entry needs no adapter: the bank function already has the signature the table wants.
    links.defaultVoiceScript = AudioBankGetDefaultVoiceScript;
    links.registerEmitter = ScriptRegisterEmitter;
    links.pushSnapshot = ScriptPushSnapshot;
    links.releaseSnapshot = ScriptReleaseSnapshot;
    links.pushReverbOverride = ScriptPushReverbOverride;
    links.releaseReverbOverride = ScriptReleaseReverbOverride;
    return links;
}

// --- the script as its meta sounds see it ---------------------------------------

const char16_t* CScriptSoundOwner::GetLogName() {
    // Scripts created from memory have an empty file name, and log lines show them as <preview>.
    return m_script->GetFileName()[0] ? m_script->GetFileName() : u"<preview>";
}

// Goes up one level. Sound owners form the same chain as the scripts, and null ends it at the
// topmost script.
IMetaSoundOwner* CScriptSoundOwner::GetParentOwner() {
    CScript* parent = m_script->GetParent();
    return parent ? parent->GetSoundOwner() : nullptr;
}

Token64 CScriptSoundOwner::GetCategoryOverride() {
    return m_script->GetCategoryOverride();
}

CEmitter* CScriptSoundOwner::GetEmitter() {
    return static_cast<CEmitter*>(m_script->PeekEmitter());
}

float CScriptSoundOwner::GetUserScale() {
    return m_script->GetUserScale();
}

// Asking for an unknown name creates the entry, so null means that the script has no property
// manager, not that the property is missing.
CPropertyEntry* CScriptSoundOwner::GetProperty(Token64 name) {
    CPropertyManager* properties = m_script->GetPropertyManager();
    return properties ? properties->FindOrCreate(name) : nullptr;
}

void CScriptSoundOwner::SetPropertyFloat(Token64 name, float value) {
    m_script->SetPropertyFloat(name, value);
}

float CScriptSoundOwner::GetEffectiveVolume(bool leaveOutOwnerVolume) {
    return m_script->GetEffectiveVolume(leaveOutOwnerVolume);
}

float CScriptSoundOwner::GetScriptPitch() {
    // Reads the fade's value at this moment, so a running pitch fade is heard through repeated
    // calls.
    return m_script->GetFadeValue(SCRIPT_FADE_SCRIPT_PITCH);
}

float CScriptSoundOwner::GetScriptParameter() {
    return m_script->GetFadeValue(SCRIPT_FADE_SCRIPT_PARAMETER);
}

const ScriptFileData* CScriptSoundOwner::GetScriptFileData() {
    return m_script->GetRoot();
}

void CScriptSoundOwner::PlayCue(Token64 cue, float delaySeconds) {
    m_script->PlayCue(cue, delaySeconds);
}

}  // namespace Audio
