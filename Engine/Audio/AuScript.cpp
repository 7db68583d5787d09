/*
 * Runs audio scripts from creation to removal. A create function readies a script and puts it on
 * the live list; AudioScriptsUpdate then walks that list and moves each script by its status
 * through loading, waiting for sub-scripts, ready, playing and idle. Calls such as Play or Stop
 * only post cues, which the update pass carries out once the script has loaded, starting handlers
 * and meta sounds. The script's stripe lock guards what both threads touch, and the live lock is
 * taken before any stripe. CleanUp must come before the last Release, which expects emitter and
 * data to be gone.
 */
#include "Engine/Audio/AuScript.h"

#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuPool.h"
#include "Engine/Audio/AuProperty.h"
#include "Engine/Audio/AuScriptData.h"
#include "Engine/Audio/AuStripe.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Services/Script/Script.h"

#include <cstring>

namespace Audio {
namespace {

TAudioPool<CScript>& ScriptPool() {
    static TImmortal<TAudioPool<CScript>> s_pool(AUDIO_STRIPE_SCRIPT);
    return s_pool.Get();
}

// One thread takes the same stripe again in nested calls (Update, then UpdatePlaying, then
// AddMetaSound), so the lock has to be re-entrant.
CCritSect& ScriptStripe(unsigned stripe) {
    return AudioStripeGet(AUDIO_STRIPE_SCRIPT, stripe);
}

// The engine's side of every script: the links to the other modules, the
// script context and the live list.
struct SScriptEngine {
    // Any link may be null: callers test each one before use and go on without that module.
    SScriptLinks links = AudioScriptsEngineLinks();
    // Holds the reference taken by AudioScriptsStart; while null, no handler runs.
    Script::IContext* context = nullptr;
    // Guards the live list: the interface thread registers, the update
    // thread walks it.
    CCritSect liveLock;
    // Each entry stands for one reference, taken in RegisterLive and dropped after the script is
    // unlinked.
    TList<CScript> live;
    // Handlers running now, nested ones (ExecuteHandler from byte code)
    // included; update thread.
    unsigned handlerDepth = 0;
};

SScriptEngine& ScriptEngine() {
    static TImmortal<SScriptEngine> s_engine;
    return s_engine.Get();
}

// A marker of type 0 fires when its time lies in the travelled range; a
// range that wrapped or did not move covers both ends.
bool ScriptMarkerInRange(float time, float previous, float current) {
    // Both ends count: travelling from 0.2 to 0.5 fires markers at 0.2, 0.3 and 0.5.
    if (current > previous)
        return previous <= time && time <= current;
    // Wrapped: from 0.9 round to 0.1, a marker at 0.95 passes the first test and one at 0.05 the
    // second, while 0.5 passes neither.
    return time >= previous || time <= current;
}

// A name stored in script data, copied unit by unit (it lies at any
// address) and cut to the file name's length; empty for none.
void ScriptCopyStoredName(const char16_t* stored, char16_t out[SCRIPT_FILE_NAME_CHARS]) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(stored);
    unsigned count = 0;
    // The count + 1 test keeps the last place for the terminator, so a longer name is cut and not
    // overrun; a null pointer ends the loop before the first read.
    for (char16_t unit = 0; bytes && count + 1 < SCRIPT_FILE_NAME_CHARS; bytes += sizeof(unit)) {
        std::memcpy(&unit, bytes, sizeof(unit));
        if (!unit)
            break;
        out[count++] = unit;
    }
    out[count] = 0;
}

}  // namespace

// Null brings the engine's own links back. The struct is copied, but no lock guards it, so change
// the links while no update pass runs.
void AudioScriptsSetLinks(const SScriptLinks* links) {
    ScriptEngine().links = links ? *links : AudioScriptsEngineLinks();
}

// --- the object -------------------------------------------------------------

CScript* CScript::Create() {
    return ScriptPool().New();
}

CScript::CScript()
    : m_stripe(AudioStripeTake(AUDIO_STRIPE_SCRIPT)),
      m_cues(this),
      m_voiceBytes(MEM_ARENA_AUDIO),
      m_memoryImage(MEM_ARENA_AUDIO),
      m_subScripts(CSubScriptTable::DEFAULT_MAX_SLOT_COUNT, MEM_ARENA_AUDIO),
      m_metaSounds(MEM_ARENA_AUDIO),
      m_cuePairs(MEM_ARENA_AUDIO) {
    // The table's first slots lie inside the script object, in m_slotStorage.
    m_subScripts.Init(CSubScriptTable::MIN_SLOT_COUNT, reinterpret_cast<TList<CScript>*>(m_slotStorage));
    m_fades[SCRIPT_FADE_SCRIPT_PARAMETER].Set(0.0f, 0.0f);
    // Chains the blocks into the free list: each points at the one after it and the last at null.
    // SetTriggers takes from its head, and FreeTriggerState gives back there.
    for (uint32_t i = 0; i < SCRIPT_TRIGGER_BLOCKS; ++i)
        m_triggerBlocks[i].next = i + 1 < SCRIPT_TRIGGER_BLOCKS ? &m_triggerBlocks[i + 1] : nullptr;
    m_freeTriggers = &m_triggerBlocks[0];
}

// Clean-up emptied the sub-script table.
CScript::~CScript() = default;

void CScript::AddRef() {
    m_refCount.fetch_add(1);
}

uint32_t CScript::GetRefCount() const {
    return m_refCount.load();
}

// Counts down with compare-exchange, so that a count of 0 is refused and not wrapped round. After
// the loop, count holds the value before the decrement: 2 means another holder is left, 1 means
// this was the last reference and the script is deleted.
void CScript::Release() {
    uint32_t count = m_refCount.load();
    do {
        // Tested inside the loop because a failed exchange loads a fresh count.
        ASSERTMSG(count, "m_refCount.count");
        if (!count)
            return;
    } while (!m_refCount.compare_exchange_weak(count, count - 1));
    if (count > 1)
        return;
    // The destructor releases neither emitter nor data; CleanUp does, so it has to run before the
    // last reference goes.
    ASSERTMSG(!m_emitter, "!m_emitter");
    ASSERTMSG(!m_data, "!m_data");
    ScriptPool().Delete(this);
}

bool CScript::IsUninitialisedOrError() const {
    // Read once, so both comparisons see the same status even if the other thread changes it.
    const uint32_t status = m_status;
    return status == STATUS_UNINITIALIZED || status == STATUS_ERROR;
}

// Null both before any data is set and for data that has no root, as after a failed parse.
const ScriptFileData* CScript::GetRoot() const {
    return m_data ? m_data->GetRoot() : nullptr;
}

// --- creation ---------------------------------------------------------------

void CScript::Init(IEmitter* emitter, CScript* parent) {
    // The error status set here also makes RegisterLive pass the script over, so it never joins
    // the live list.
    if (!AudioEngineIsRunning()) {
        SetStatus(STATUS_ERROR);
        return;
    }
    ASSERTMSG(m_emitter == nullptr && m_status == STATUS_UNINITIALIZED,
              "m_emitter == NULL && m_status == STATUS_UNINITIALIZED");
    SetStatus(STATUS_LOAD_DATA);
    m_parent = parent;
    if (parent) {
        // A sub-script shares its parent's property manager and does not copy it: a property set
        // in one is seen by the whole family. Each script holds its own reference, which CleanUp
        // releases.
        m_properties = parent->m_properties;
        if (m_properties)
            m_properties->AddRef();
    } else {
        m_properties = CPropertyManager::Create();
    }
    if (emitter) {
        emitter->AddRef();
        m_emitter = emitter;
        if (ScriptEngine().links.registerEmitter)
            ScriptEngine().links.registerEmitter(emitter);
    }
}

void CScript::RegisterLive() {
    // A script that failed to initialise stays off the list and is freed by its holders' releases
    // alone.
    if (IsUninitialisedOrError())
        return;
    SScriptEngine& engine = ScriptEngine();
    CCritSectScope lock(engine.liveLock);
    // A second registration would take a reference that the single unlink never gives back.
    if (m_liveLink.IsLinked())
        return;
    // The live list's own reference. It keeps the script alive for the update pass after its
    // creator has let go.
    AddRef();
    engine.live.InsertTail(this, m_liveLink);
}

void CScript::InitFromFile(const char16_t* fileName, IEmitter* emitter, CScript* parent) {
    if (!fileName || !fileName[0]) {
        LogPrint(AUDIO_LOG_ERROR, u"Can't initialize audio script.  No filename given");
        SetStatus(STATUS_ERROR);
        return;
    }
    // The name has to be in place before RegisterLive: from then on the update thread may start
    // loading it.
    StrCopy(m_fileName, fileName, SCRIPT_FILE_NAME_CHARS);
    Init(emitter, parent);
    RegisterLive();
}

void CScript::InitFromMemory(const void* bytes, uint32_t count, IEmitter* emitter) {
    // An empty buffer is not refused here; UpdateLoadData finds no image, logs it and sets the
    // error status.
    if (bytes && count)
        m_memoryImage.Set(static_cast<const uint8_t*>(bytes), count);
    Init(emitter, nullptr);
    RegisterLive();
}

void CScript::InitVoice(int32_t voiceId, IEmitter* emitter, Token64 categoryOverride) {
    if (voiceId <= 0) {
        LogPrint(AUDIO_LOG_WARNING, u"Invalid voice id: %d", int(voiceId));
        SetStatus(STATUS_ERROR);
        return;
    }
    Init(emitter, nullptr);
    // Init leaves the status at STATUS_LOAD_DATA. A voice needs a step before that, which finds
    // its bank and its script's file name; an error from Init must not be overwritten.
    if (m_status != STATUS_ERROR)
        SetStatus(STATUS_LOAD_VOICE);
    m_voiceId = voiceId;
    m_categoryOverride = categoryOverride;
    // Last, so the update thread does not meet the script before its voice id and status are set.
    RegisterLive();
}

// --- posts from the interface thread ----------------------------------------

bool CScript::Post(int32_t kind, Token64 token, float value, float delaySeconds, bool wake) {
    // False means nothing was queued. With wake set, an update pass is asked for; otherwise the
    // cue waits for the next pass that comes.
    if (!AudioEngineIsRunning())
        return false;
    m_cues.Post(kind, token, value, delaySeconds);
    if (wake)
        AudioRequestPass();
    return true;
}

void CScript::StopMetaSounds() {
    Post(SCRIPT_CUE_STOP_META_SOUNDS, 0, 0.0f, 0.0f, true);
}

// The note number travels in the token, and HandleCue takes the low 8 bits back out.
void CScript::NoteOff(uint8_t note) {
    Post(SCRIPT_CUE_NOTE_OFF, note, 0.0f, 0.0f, true);
}

void CScript::NoteOn(uint8_t note, float velocity) {
    Post(SCRIPT_CUE_NOTE_ON, note, velocity, 0.0f, true);
}

void CScript::Pause() {
    // While the script loads, the cue stays queued: Update processes cues only in the ready,
    // playing and idle states.
    if (!IsUninitialisedOrError())
        Post(SCRIPT_CUE_PAUSE, 0, 0.0f, 0.0f, false);
}

void CScript::Play() {
    if (IsUninitialisedOrError() || IsActive())
        return;
    // Raised at once, while the start itself waits for its cue; StartNow lowers it again.
    SetFlags(SCRIPT_FLAG_START_REQUESTED);
    Post(SCRIPT_CUE_START, 0, 0.0f, 0.0f, false);
}

void CScript::Resume() {
    if (!IsUninitialisedOrError())
        Post(SCRIPT_CUE_RESUME, 0, 0.0f, 0.0f, false);
}

void CScript::PlayCue(Token64 cue, float delaySeconds) {
    if (!AudioEngineIsRunning()) {
        SetStatus(STATUS_ERROR);
        return;
    }
    if (IsUninitialisedOrError())
        return;
    // The start cue goes into the queue ahead of the play cue below.
    if (!IsActive())
        Play();
    // Only a cue without delay asks for a pass right away.
    Post(SCRIPT_CUE_PLAY, cue, 0.0f, delaySeconds, delaySeconds == 0.0f);
}

void CScript::Stop() {
    if (!IsUninitialisedOrError())
        Post(SCRIPT_CUE_STOP, 0, 0.0f, 0.0f, false);
}

void CScript::ExecuteHandler(Token64 handler) {
    if (!IsUninitialisedOrError())
        Post(SCRIPT_CUE_EXECUTE_HANDLER, handler, 0.0f, 0.0f, false);
}

void CScript::PlayMetaSound(Token64 metaSound) {
    if (!IsUninitialisedOrError())
        Post(SCRIPT_CUE_PLAY_META_SOUND, metaSound, 0.0f, 0.0f, false);
}

// --- values the interface thread sets and reads ------------------------------

void CScript::SetEmitter(IEmitter* emitter) {
    // The new emitter's reference is taken before the old one is released, so setting the same
    // emitter again cannot drop it to zero in between.
    if (emitter)
        emitter->AddRef();
    IEmitter* old;
    {
        CCritSectScope lock(ScriptStripe(m_stripe));
        old = m_emitter;
        m_emitter = emitter;
    }
    // Released outside the stripe, so that whatever the emitter does on its last release does not
    // run under the script's lock.
    if (old)
        old->Release();
}

IEmitter* CScript::GetEmitter() {
    // The reference is added under the lock; without it, SetEmitter could release the emitter
    // between the read and the AddRef. The caller has to release what it gets.
    CCritSectScope lock(ScriptStripe(m_stripe));
    if (m_emitter)
        m_emitter->AddRef();
    return m_emitter;
}

// Sets the owner's part of the volume. On a sub-script the value does not last: the parent writes
// its own owner volume over it on each playing pass.
void CScript::SetVolume(float volume, float fadeSeconds) {
    CCritSectScope lock(ScriptStripe(m_stripe));
    m_fades[SCRIPT_FADE_OWNER_VOLUME].Set(volume, fadeSeconds);
}

float CScript::GetPlayTime() {
    const float elapsed = m_playTimer.GetElapsed();
    return elapsed < 0.0f ? 0.0f : elapsed;
}

bool CScript::GetVoiceData(const uint8_t** outBytes) {
    *outBytes = m_voiceBytes.Ptr();
    // The pointer leads into the script's own buffer, so it holds only while the script lives and
    // its voice bytes are not filled again.
    return m_voiceBytes.Count() != 0;
}

// Means "loading is over", not "loading worked": a script in error counts too, and so does any
// script while the engine is stopped, so a caller that waits on this does not wait for ever.
bool CScript::IsLoaded() {
    if (!AudioEngineIsRunning())
        return true;
    const uint32_t status = m_status;
    return status == STATUS_ERROR || status == STATUS_READY || status == STATUS_PLAYING || status == STATUS_IDLE;
}

bool CScript::IsPlaying() {
    if (!AudioEngineIsRunning() || IsStopping())
        return false;
    // A script still loading counts as playing, so a caller polling for the end does not take it
    // for finished before it began.
    if (!IsLoaded())
        return true;
    // The update pass adds and deletes meta sounds under this stripe; without it the loop could
    // walk a changing list.
    CCritSectScope lock(ScriptStripe(m_stripe));
    for (IScriptMetaSound* sound : m_metaSounds)
        if (!sound->IsFinished())
            return true;
    return false;
}

// --- properties ---------------------------------------------------------------

void CScript::CopyGlobalProperty(Token64 name) {
    AudioContext()->CopyPropertyToScript(name, this);
}

void CScript::CopyPropertyFrom(Token64 name, IScript* script) {
    // The cast is unchecked: the script passed in has to be a CScript.
    auto* other = static_cast<CScript*>(script);
    if (other && other->m_properties && m_properties)
        other->m_properties->Copy(name, m_properties);
}

bool CScript::GetPropertyToken(Token64 name, Token64* outValue) {
    if (!m_properties) {
        *outValue = 0;
        return false;
    }
    return m_properties->GetToken(name, outValue);
}

bool CScript::GetPropertyFloat(Token64 name, float* outValue) {
    if (!m_properties) {
        *outValue = 0.0f;
        return false;
    }
    return m_properties->GetFloat(name, outValue);
}

void CScript::SetPropertyToken(Token64 name, Token64 value) {
    // Writes are dropped without a message when the script is uninitialised or in error.
    if (!IsUninitialisedOrError() && m_properties)
        m_properties->SetToken(name, value);
}

void CScript::SetPropertyFloat(Token64 name, float value) {
    if (!IsUninitialisedOrError() && m_properties)
        m_properties->SetFloat(name, value);
}

int32_t CScript::GetPropertyCount() {
    return m_properties ? m_properties->Count() : 0;
}

Token64 CScript::GetPropertyName(int32_t index) {
    return m_properties ? m_properties->Name(index) : 0;
}

// --- public cues ---------------------------------------------------------------

int32_t CScript::GetCueCount() {
    // The pairs are built in UpdateWaitData, so the count is 0 until the script has loaded.
    return IsLoaded() ? int32_t(m_cuePairs.Count()) : 0;
}

// Handlers come first (kind 0), then meta sounds (kind 1). With 2 handlers and 3 meta sounds,
// index 3 holds the pair {1, 1}, the second meta sound. An index out of range gives 0.
Token64 CScript::GetCueName(int32_t index) {
    const ScriptFileData* root = GetRoot();
    if (!IsLoaded() || !root || index < 0 || uint32_t(index) >= m_cuePairs.Count())
        return 0;
    const SCuePair pair = m_cuePairs[unsigned(index)];
    if (pair.kind == 0) {
        ASSERTMSG(pair.index < root->handler.Count(), "cpair.index < m_data->GetData()->handlerCount");
        return pair.index < root->handler.Count() ? root->handler.Data()[pair.index].name : 0;
    }
    ASSERTMSG(pair.index < root->metaSound.Count(), "cpair.index < m_data->GetData()->metaSoundCount");
    return pair.index < root->metaSound.Count() ? root->metaSound.Data()[pair.index].name : 0;
}

// --- data accessors -------------------------------------------------------------

uint32_t CScript::GetSoundPoolCount() const {
    ASSERTMSG(HasUsableData(), "m_data && m_data->GetData()");
    return HasUsableData() ? uint32_t(GetRoot()->soundPoolCount) : 0;
}

float CScript::GetSoundPoolDelay() const {
    ASSERTMSG(HasUsableData(), "m_data && m_data->GetData()");
    return HasUsableData() ? float(GetRoot()->soundPoolDelay) : 0.0f;
}

bool CScript::UsesSoundPools() const {
    ASSERTMSG(HasUsableData(), "m_data && m_data->GetData()");
    return HasUsableData() && (uint32_t(GetRoot()->flags) & 0x2) != 0;
}

bool CScript::IsNoteDriven() const {
    ASSERTMSG(const_cast<CScript*>(this)->IsLoaded(), "IsLoaded()");
    ASSERTMSG(HasUsableData(), "m_data && m_data->GetData()");
    return HasUsableData() && (uint32_t(GetRoot()->flags) & 0x10) != 0;
}

// The three volumes multiply: base 0.8, script 0.5 and owner 0.5 give 0.2, or 0.4 with the owner
// left out.
float CScript::GetEffectiveVolume(bool leaveOutOwner) const {
    const float base = m_fades[SCRIPT_FADE_BASE_VOLUME].GetCurrent();
    const float script = m_fades[SCRIPT_FADE_SCRIPT_VOLUME].GetCurrent();
    return leaveOutOwner ? base * script : base * m_fades[SCRIPT_FADE_OWNER_VOLUME].GetCurrent() * script;
}

void CScript::SetScriptVolume(float decibels, float seconds) {
    // The fade holds a factor, not decibels, because GetEffectiveVolume multiplies it with the
    // others.
    m_fades[SCRIPT_FADE_SCRIPT_VOLUME].Set(AudioDecibelsToFactor(decibels), seconds);
}

void CScript::SetScriptPitch(float semitones, float seconds) {
    m_fades[SCRIPT_FADE_SCRIPT_PITCH].Set(AudioSemitonesToRatio(semitones), seconds);
}

void CScript::SetScriptParameter(float value, float seconds) {
    m_fades[SCRIPT_FADE_SCRIPT_PARAMETER].Set(value, seconds);
}

// The next link is read after f returns, so f must not remove the sub-script it is given;
// ReleaseSubScripts takes the head again and again for that reason.
template <class F>
void CScript::ForEachSubScript(F&& f) const {
    for (CScript* sub = m_subScripts.Head(); sub; sub = m_subScripts.Next(sub))
        f(sub);
}

unsigned CScript::GetSubScriptCount() const {
    unsigned count = 0;
    ForEachSubScript([&](CScript*) { ++count; });
    return count;
}

CScript* CScript::FindSubScript(Token64 referenceName) const {
    return m_subScripts.Find(THashKeyVal<Token64>(referenceName));
}

// Waiting cues count as activity, so a script with only a delayed cue left does not fall idle
// before it is due. Sub-scripts are asked in turn, down the whole tree.
bool CScript::HasActiveContent() const {
    bool active = m_metaSounds.Count() != 0 || !m_cues.IsEmpty();
    ForEachSubScript([&](CScript* sub) { active = active || sub->HasActiveContent(); });
    return active;
}

// --- the update pass -------------------------------------------------------------

// The whole pass holds the script's stripe, so that the interface thread's
// reads (IsPlaying asks the meta sounds) never meet a change half done.
void CScript::Update() {
    CCritSectScope lock(ScriptStripe(m_stripe));
    // Remembered for CleanUp, which asserts that it runs on this same thread.
    m_updateThreadId = ThreadGetCurrentId();
    m_voiceLoadTimer.Advance();
    // Fades stand still while the script is paused or not playing, and go on from the same level
    // afterwards.
    if (HasFlag(SCRIPT_FLAG_PLAYING) && !HasFlag(SCRIPT_FLAG_PAUSED))
        UpdateFades();
    const uint32_t status = m_status;
    if (status == STATUS_READY || status == STATUS_PLAYING || status == STATUS_IDLE)
        m_cues.Process();
    // The status is read afresh, because a cue handled just above may have changed it: a stop, for
    // one, sets a playing script back to ready.
    switch (m_status.load()) {
    case STATUS_UNINITIALIZED:
    case STATUS_ERROR:
        ClearFlags(SCRIPT_FLAG_PLAYING | SCRIPT_FLAG_START_REQUESTED);
        break;
    case STATUS_LOAD_VOICE:
        UpdateLoadVoice();
        break;
    case STATUS_LOAD_DATA:
        UpdateLoadData();
        break;
    case STATUS_WAIT_DATA:
        UpdateWaitData();
        break;
    case STATUS_WAIT_CHILDREN:
        UpdateWaitChildren();
        break;
    case STATUS_READY:
        UpdateReady();
        break;
    case STATUS_IDLE:
        // New content wakes an idle script and is updated in this same pass, not one pass late.
        if (HasActiveContent()) {
            SetStatus(STATUS_PLAYING);
            UpdatePlaying();
        }
        break;
    case STATUS_PLAYING:
        UpdatePlaying();
        break;
    }
}

void CScript::UpdateFades() {
    CCritSectScope lock(ScriptStripe(m_stripe));
    for (CLinearFade& fade : m_fades)
        fade.Advance();
    // The reverb override fades with the script and owner volumes but not with the base volume:
    // script 0.5 and owner 0.5 give weight 0.25.
    m_reverbOverrideLevel =
        m_fades[SCRIPT_FADE_SCRIPT_VOLUME].GetCurrent() * m_fades[SCRIPT_FADE_OWNER_VOLUME].GetCurrent();
    m_reverbOverride.weight = m_reverbOverrideLevel;
}

// Runs once a pass until the voice is there. The first pass finds the bank and starts the timer;
// later ones wait for the bank to load, up to SCRIPT_VOICE_LOAD_SECONDS.
void CScript::UpdateLoadVoice() {
    const SScriptLinks& links = ScriptEngine().links;
    if (!m_bankHeader) {
        m_bankHeader = links.findVoiceBank ? links.findVoiceBank(m_voiceId, false) : nullptr;
        if (!m_bankHeader) {
            SetStatus(STATUS_ERROR);
            return;
        }
        m_voiceLoadTimer.Start(SCRIPT_VOICE_LOAD_SECONDS);
    }
    if (!m_bankHeader->IsLoaded()) {
        if (m_voiceLoadTimer.IsExpired()) {
            LogPrint(AUDIO_LOG_ERROR, u"Timeout error for voice Id: %d", int(m_voiceId));
            SetStatus(STATUS_ERROR);
        }
        return;
    }
    // A voice has no script file of its own: it plays through the default voice script, whose name
    // UpdateLoadData then loads.
    m_fileName[0] = 0;
    if (links.defaultVoiceScript)
        links.defaultVoiceScript(m_fileName, SCRIPT_FILE_NAME_CHARS);
    // Emptied first, because this point can be reached a second time after the change to row 0.
    m_voiceBytes.SetCount(0);
    if (m_bankHeader->CopyVoice(m_voiceId, &m_voiceBytes, &m_voiceLength)) {
        SetStatus(STATUS_LOAD_DATA);
        return;
    }
    // Row 0 is the last resort; a voice missing there too ends in error.
    if (m_bankHeader->GetLanguageRow() == 0) {
        SetStatus(STATUS_ERROR);
        return;
    }
    // A voice missing from a localised row is looked up again in row 0; the
    // timer keeps running.
    m_bankHeader->Release();
    m_bankHeader = links.findVoiceBank ? links.findVoiceBank(m_voiceId, true) : nullptr;
    if (!m_bankHeader)
        SetStatus(STATUS_ERROR);
}

void CScript::UpdateLoadData() {
    AudioRequestPass();
    if (m_fileName[0]) {
        // Scripts of the same file share one data object through the cache. Found or newly made,
        // m_data is a reference that CleanUp releases.
        m_data = static_cast<CScriptData*>(AudioCacheFind(CACHE_KIND_SCRIPT, m_fileName));
        if (!m_data) {
            m_data = CScriptData::Create();
            if (!m_data->LoadFromFile(m_fileName)) {
                // Released and set to null here, so that CleanUp does not release it a second
                // time.
                m_data->Release();
                m_data = nullptr;
                SetStatus(STATUS_ERROR);
                return;
            }
            AudioCacheInsert(m_data);
        }
    } else {
        if (!m_memoryImage.Count()) {
            LogPrint(AUDIO_LOG_ERROR, u"Script initialization error - no valid filename or memory buffer");
            SetStatus(STATUS_ERROR);
            return;
        }
        // Data from memory has no file name to be found by, so it stays out of the cache.
        m_data = CScriptData::Create();
        // A failed parse shows as data that is ready without a root.
        m_data->LoadFromMemory(m_memoryImage.Ptr(), m_memoryImage.Count());
    }
    SetStatus(STATUS_WAIT_DATA);
}

void CScript::UpdateWaitData() {
    AudioRequestPass();
    // False covers both a read still going on and one that failed; IsReady tells the two apart.
    if (!m_data->Poll()) {
        // A read that ended without script data never becomes loaded.
        if (m_data->IsReady())
            SetStatus(STATUS_ERROR);
        return;
    }
    const ScriptFileData* root = GetRoot();
    // Handlers go in before meta sounds; GetCueName hands out its indices in this order.
    m_cuePairs.SetCount(0);
    for (uint32_t i = 0; i < root->handler.Count(); ++i)
        m_cuePairs.Add({0, i});
    for (uint32_t i = 0; i < root->metaSound.Count(); ++i)
        m_cuePairs.Add({1, i});
    // One sub-script that cannot be made or is in error fails this script as well. Those already
    // made stay in the table until CleanUp releases them.
    if (!CreateSubScripts() || AnySubScriptInError())
        SetStatus(STATUS_ERROR);
    else
        SetStatus(STATUS_WAIT_CHILDREN);
}

bool CScript::AnySubScriptInError() const {
    bool error = false;
    ForEachSubScript([&](CScript* sub) { error = error || sub->GetStatus() == STATUS_ERROR; });
    return error;
}

void CScript::UpdateWaitChildren() {
    AudioRequestPass();
    // Errors are looked for first, since IsLoaded is also true for a sub-script in error and would
    // let this script become ready.
    if (AnySubScriptInError()) {
        SetStatus(STATUS_ERROR);
        return;
    }
    bool loaded = true;
    ForEachSubScript([&](CScript* sub) { loaded = loaded && sub->IsLoaded(); });
    if (loaded)
        SetStatus(STATUS_READY);
}

// Whether a reference's file is this script's or an ancestor's: following
// it would nest sub-scripts for ever.
bool CScript::NamesThisOrAnAncestor(const char16_t* fileName) const {
    // Climbs the parent chain. If A refers to B and B to A, then B, while making its sub-scripts,
    // finds A as its parent and refuses. Two references to one file side by side are allowed.
    // Scripts without a file name are passed over.
    for (const CScript* script = this; script; script = script->m_parent)
        if (script->m_fileName[0] && StrCmpI(script->m_fileName, fileName, SCRIPT_FILE_NAME_CHARS - 1) == 0)
            return true;
    return false;
}

bool CScript::CreateSubScripts() {
    const ScriptFileData* root = GetRoot();
    for (uint32_t i = 0; i < root->scriptRef.Count(); ++i) {
        const ScriptRefData& reference = root->scriptRef.Data()[i];
        char16_t fileName[SCRIPT_FILE_NAME_CHARS];
        ScriptCopyStoredName(reference.fileName ? reference.fileName.Get() : nullptr, fileName);
        if (fileName[0] && NamesThisOrAnAncestor(fileName)) {
            LogPrint(AUDIO_LOG_ERROR, u"Script %s refers to itself or to a script that holds it",
                     CFileDisplayName(m_fileName).Str());
            return false;
        }
        CScript* sub = Create();
        if (!sub)
            return false;
        // The key must be set before the sub-script goes into the table, which finds it by that
        // key.
        sub->SetKey(reference.name);
        // An empty stored name leaves the sub-script in error, which the caller detects through
        // AnySubScriptInError.
        sub->InitFromFile(fileName, m_emitter, this);
        // The parent's extra reference; ReleaseSubScripts gives back two for each sub-script.
        // While the parent holds them, IsRemovable stays false and the update walk leaves the
        // sub-script alone.
        sub->AddRef();
        // Handed over without a fade, so the sub-script's first sound starts at the parent's
        // level.
        sub->m_fades[SCRIPT_FADE_OWNER_VOLUME].Set(m_fades[SCRIPT_FADE_OWNER_VOLUME].GetCurrent(), 0.0f);
        m_subScripts.Add(sub);
    }
    return true;
}

void CScript::UpdateReady() {
    // A loaded script rests here until StartNow sets the flag.
    if (!HasFlag(SCRIPT_FLAG_PLAYING))
        return;
    SetStatus(STATUS_PLAYING);
    ASSERTMSG(HasUsableData(), "m_data && m_data->GetData()");
    if (!HasUsableData())
        return;
    m_fades[SCRIPT_FADE_BASE_VOLUME].Set(GetRoot()->volume, 0.0f);
    m_playTimer.StartUnlimited();
    // Only the topmost script begins the auto-start; AutoStart goes down to the sub-scripts
    // itself.
    if (!m_parent)
        AutoStart();
    if (HasActiveContent())
        UpdatePlaying();
}

void CScript::UpdatePlaying() {
    CCritSectScope lock(ScriptStripe(m_stripe));
    if (!HasFlag(SCRIPT_FLAG_PAUSED))
        m_playTimer.Advance();
    // Before the loop, so that a meta sound started by a trigger gets its first update in this
    // pass.
    EvaluateTriggers();
    for (unsigned i = 0; i < m_metaSounds.Count();) {
        IScriptMetaSound* sound = m_metaSounds[i];
        sound->Update();
        if (sound->IsFinished()) {
            // After a delete the index stays, since another entry now lies at this place; moving
            // on would skip its update.
            m_metaSounds.Delete(i);
            sound->Release();
        } else {
            ++i;
        }
    }
    const float owner = m_fades[SCRIPT_FADE_OWNER_VOLUME].GetCurrent();
    ForEachSubScript([&](CScript* sub) { sub->SetVolume(owner, 0.0f); });
    if (HasActiveContent()) {
        // Marks the data as in use in the cache while the script has something to play.
        AudioCacheTouch(m_data);
    } else {
        // With nothing left, the playing flag goes too, so a later start counts as a new one and
        // sets the auto-start pending again.
        ClearFlags(SCRIPT_FLAG_PLAYING);
        SetStatus(STATUS_IDLE);
    }
}

void CScript::AutoStart() {
    // Works once per start: StartNow raises the flag, and this call or a stop lowers it.
    if (!HasFlag(SCRIPT_FLAG_AUTO_START_PENDING))
        return;
    ClearFlags(SCRIPT_FLAG_AUTO_START_PENDING);
    ForEachSubScript([](CScript* sub) { sub->AutoStart(); });
    const ScriptFileData* root = GetRoot();
    if (!root)
        return;
    // A voice script plays its voice in place of the handlers and meta sounds marked for
    // auto-start (bit 0 of their flags).
    if (m_voiceId) {
        PlayVoice();
    } else {
        for (uint32_t i = 0; i < root->handler.Count(); ++i)
            if (uint32_t(root->handler.Data()[i].flags) & 1)
                ExecuteHandlerNow(root->handler.Data()[i].name);
        for (uint32_t i = 0; i < root->metaSound.Count(); ++i)
            if (uint32_t(root->metaSound.Data()[i].flags) & 1)
                StartMetaSound(root->metaSound.Data()[i].name, 0);
    }
    PushMusicTracker(root);
    const Token64 snapshot = root->snapshot;
    if (snapshot && ScriptEngine().links.pushSnapshot)
        ScriptEngine().links.pushSnapshot(this, snapshot);
    // The reverb override.
    const Token64 reverb = root->reverbOverride;
    if (reverb && ScriptEngine().links.pushReverbOverride)
        ScriptEngine().links.pushReverbOverride(this, reverb);
}

void CScript::PlayVoice() {
    const ScriptFileData* root = GetRoot();
    ASSERTMSG(root->metaSound.Count(), "m_data->GetData()->metaSoundCount");
    ASSERTMSG(m_bankHeader, "m_bankHeader");
    // The first meta sound of the data serves as the pattern for the voice, so data without one
    // plays nothing.
    if (!root->metaSound.Count() || !m_bankHeader || !m_bankHeader->HasVoice(m_voiceId))
        return;
    LogPrint(AUDIO_LOG_INFO, u"CScript::PlayVoice ()  Playing voice id: %d", int(m_voiceId));
    const SScriptLinks& links = ScriptEngine().links;
    IScriptMetaSound* sound = links.createVoiceMetaSound
                                  ? links.createVoiceMetaSound(&root->metaSound.Data()[0], m_bankHeader, m_voiceId, this)
                                  : nullptr;
    if (sound)
        AddMetaSound(sound, 0, 1.0f);
}

// --- cues ----------------------------------------------------------------------------

void CScript::HandleCue(int32_t kind, Token64 token, float value) {
    if (!AudioEngineIsRunning()) {
        SetStatus(STATUS_ERROR);
        return;
    }
    switch (kind) {
    case SCRIPT_CUE_PLAY:
        // The token is tried as a handler, then as a meta sound of this script; only if neither
        // runs is the cue posted to every sub-script, where the same search begins again.
        if (!ExecuteHandlerNow(token) && !StartMetaSound(token, 0))
            ForEachSubScript([&](CScript* sub) { sub->PlayCue(token, 0.0f); });
        AudioRequestPass();
        break;
    case SCRIPT_CUE_STOP_META_SOUNDS:
        StopMetaSoundsNow(-1);
        break;
    case SCRIPT_CUE_NOTE_OFF:
        // The note was widened to a token when posted; -1, used above, stands for all notes.
        StopMetaSoundsNow(int32_t(token & 0xFF));
        break;
    case SCRIPT_CUE_NOTE_ON:
        NoteOnNow(uint8_t(token & 0xFF), value);
        break;
    case SCRIPT_CUE_EXECUTE_HANDLER:
        // Calls off an auto-start still pending. With Play and then ExecuteHandler posted before
        // one pass, the start cue raises the flag, this lowers it, and only the named handler
        // runs.
        ClearFlags(SCRIPT_FLAG_AUTO_START_PENDING);
        ExecuteHandlerNow(token);
        break;
    case SCRIPT_CUE_PLAY_META_SOUND:
        ClearFlags(SCRIPT_FLAG_AUTO_START_PENDING);
        StartMetaSound(token, 0);
        break;
    case SCRIPT_CUE_PLAY_META_SOUND_DELAYED: {
        // The cue's float carries the id of the waiting start. If a stop has emptied the list
        // meanwhile, the id is not found and nothing plays.
        SScriptDelayedStart start;
        if (TakeDelayedStart(uint32_t(value), &start))
            StartMetaSoundSearchingSubScripts(start.name, 0, start.volume, start.pitch);
        break;
    }
    case SCRIPT_CUE_PAUSE:
        PauseNow();
        break;
    case SCRIPT_CUE_START:
        StartNow();
        break;
    case SCRIPT_CUE_RESUME:
        ResumeNow();
        break;
    case SCRIPT_CUE_STOP:
        StopNow();
        break;
    default:
        break;
    }
}

bool CScript::ExecuteHandlerNow(Token64 token) {
    const ScriptFileData* root = GetRoot();
    if (!root) {
        SetStatus(STATUS_ERROR);
        const CLogTokenText name(token);
        LogPrint(AUDIO_LOG_WARNING, u"No valid script data when executing cue '%s' in script", name.Str());
        return false;
    }
    if (!token) {
        LogPrint(AUDIO_LOG_WARNING, u"Attempting to play a null cue id");
        return false;
    }
    const HandlerData* handler = ScriptFindRecord(root->handler, token);
    Script::IContext* context = ScriptEngine().context;
    // Returns false without a message, so that HandleCue can go on and try the token as a meta
    // sound.
    if (!handler || !context)
        return false;
    const uint32_t stackBefore = context->GetStackSize();
    // Counts nesting: a handler that runs another takes this to 2. When the inner one returns it
    // is back at 1 and the stack is kept; when the outer one returns it is 0 and the leftovers are
    // dropped.
    ++ScriptEngine().handlerDepth;
    const bool ran = context->Execute(handler->byteCode.Data(), handler->byteCode.Count(), this) != 0;
    --ScriptEngine().handlerDepth;
    if (!ran) {
        const CLogTokenText name(token);
        LogPrint(AUDIO_LOG_ERROR, u"Handler '%s' script execution error: %s", name.Str(), context->GetErrorText());
    }
    // The engine's handlers share one stack: what a handler leaves (a result
    // it did not use, or values of a run that failed) would pile up until
    // every handler fails on a full stack. A nested handler's values stay
    // for the byte code that ran it.
    if (ScriptEngine().handlerDepth == 0)
        Script::ScriptDropValuesAbove(context, stackBefore);
    return ran;
}

// Takes over the caller's reference to the sound; UpdatePlaying releases it when the sound has
// finished, or ReleaseMetaSounds at clean-up.
void CScript::AddMetaSound(IScriptMetaSound* sound, Token64 ownerKey, float volume, float pitch) {
    {
        CCritSectScope lock(ScriptStripe(m_stripe));
        m_metaSounds.Add(sound);
    }
    sound->Play();
    sound->SetOwnerToken(ownerKey);
    sound->SetPlayParameters(volume, pitch, 0.0f);
    // A sound makes its script play. For a script not yet playing this also clears the paused
    // flag, so the test for it has to come afterwards.
    StartNow();
    // A cue due while the script is paused starts its meta sound paused: it
    // sounds with the resume, as the others do.
    if (HasFlag(SCRIPT_FLAG_PAUSED))
        sound->Pause();
}

bool CScript::StartMetaSound(Token64 token, Token64 ownerKey, float volume, float pitch) {
    const ScriptFileData* root = GetRoot();
    if (!root) {
        SetStatus(STATUS_ERROR);
        const CLogTokenText name(token);
        LogPrint(AUDIO_LOG_WARNING, u"CScript::PlayMetaSound ()  Could not play metasound id: %s", name.Str());
        return false;
    }
    const MetaSoundData* data = ScriptFindRecord(root->metaSound, token);
    if (!data)
        return false;
    const CLogTokenText name(token);
    LogPrint(AUDIO_LOG_INFO, u"CScript::PlayMetaSound (Token64 metaSoundId = %s)", name.Str());
    const SScriptLinks& links = ScriptEngine().links;
    IScriptMetaSound* sound = links.createMetaSound ? links.createMetaSound(data, this) : nullptr;
    if (!sound)
        return false;
    AddMetaSound(sound, ownerKey, volume, pitch);
    return true;
}

bool CScript::StartMetaSoundSearchingSubScripts(Token64 token, Token64 ownerKey, float volume, float pitch) {
    if (StartMetaSound(token, ownerKey, volume, pitch))
        return true;
    bool started = false;
    ForEachSubScript([&](CScript* sub) {
        // The first script that has the meta sound wins; later ones are not asked. HasUsableData
        // comes first because StartMetaSound would put a sub-script without data into error.
        started = started ||
                  (sub->HasUsableData() && sub->StartMetaSoundSearchingSubScripts(token, ownerKey, volume, pitch));
    });
    return started;
}

void CScript::NoteOnNow(uint8_t note, float velocity) {
    const ScriptFileData* root = GetRoot();
    const SScriptLinks& links = ScriptEngine().links;
    if (!root || !links.createNoteMetaSound)
        return;
    for (uint32_t m = 0; m < root->metaSound.Count(); ++m) {
        const MetaSoundData& data = root->metaSound.Data()[m];
        for (uint32_t f = 0; f < data.fileName.Count(); ++f) {
            const FileNameData& entry = data.fileName.Data()[f];
            // Takes the first file whose range holds the note: with ranges 0 to 59 and 60 to 127,
            // note 64 picks the second, and the search ends there.
            if (note < entry.noteMin || note > entry.noteMax)
                continue;
            // The velocity also serves as the meta sound's volume.
            if (IScriptMetaSound* sound = links.createNoteMetaSound(&data, f, note, velocity, this))
                AddMetaSound(sound, 0, velocity);
            return;
        }
    }
}

void CScript::StartNow() {
    // A script already playing keeps its flags, so starting again neither resumes a paused script
    // nor repeats the auto-start.
    if (!HasFlag(SCRIPT_FLAG_PLAYING)) {
        ClearFlags(SCRIPT_FLAG_PAUSED | SCRIPT_FLAG_STOPPING | SCRIPT_FLAG_START_REQUESTED);
        SetFlags(SCRIPT_FLAG_PLAYING | SCRIPT_FLAG_AUTO_START_PENDING);
    }
    // Outside the test above, so sub-scripts are started even when this script already plays.
    ForEachSubScript([](CScript* sub) { sub->StartNow(); });
}

void CScript::PauseNow() {
    if (HasFlag(SCRIPT_FLAG_PAUSED))
        return;
    SetFlags(SCRIPT_FLAG_PAUSED);
    ForEachSubScript([](CScript* sub) { sub->PauseNow(); });
    for (IScriptMetaSound* sound : m_metaSounds)
        sound->Pause();
}

void CScript::ResumeNow() {
    if (HasFlag(SCRIPT_FLAG_PLAYING) && !HasFlag(SCRIPT_FLAG_PAUSED))
        return;
    ClearFlags(SCRIPT_FLAG_PAUSED);
    // Sets playing without the pending auto-start, so a resume does not run the auto-start
    // records.
    SetFlags(SCRIPT_FLAG_PLAYING);
    ForEachSubScript([](CScript* sub) { sub->ResumeNow(); });
    for (IScriptMetaSound* sound : m_metaSounds)
        sound->Resume();
}

void CScript::StopNow() {
    // Sub-scripts can be reached twice in AudioScriptsStopAll, by their parent and by the list;
    // the second stop ends here.
    if (HasFlag(SCRIPT_FLAG_STOPPING))
        return;
    ClearFlags(SCRIPT_FLAG_AUTO_START_PENDING);
    SetFlags(SCRIPT_FLAG_STOPPING);
    const uint32_t status = m_status;
    // If the playing flag is still set, UpdateReady takes the script back to playing, where the
    // stopping sounds are updated until they finish. With auto-start cleared above, nothing starts
    // anew.
    if (status == STATUS_PLAYING || status == STATUS_IDLE)
        SetStatus(STATUS_READY);
    // Delayed cues go as well, so none of them starts a sound after the stop. The delayed starts
    // are useless without their cues and go with them.
    m_cues.Empty();
    m_delayedStarts.SetCount(0);
    ForEachSubScript([](CScript* sub) { sub->StopNow(); });
    StopMetaSoundsNow(-1);
    ReleaseTrackers();
}

void CScript::ReleaseTrackers() {
    if (m_musicTracker.IsOnStack())
        MusicRemoveTracker(&m_musicTracker);
    const ScriptFileData* root = GetRoot();
    if (root && Token64(root->snapshot) && ScriptEngine().links.releaseSnapshot)
        ScriptEngine().links.releaseSnapshot(this);
    // The reverb override.
    if (root && Token64(root->reverbOverride) && ScriptEngine().links.releaseReverbOverride)
        ScriptEngine().links.releaseReverbOverride(this);
}

// Stop only asks the sounds to end; they stay in the list until UpdatePlaying finds them finished.
void CScript::StopMetaSoundsNow(int32_t note) {
    for (IScriptMetaSound* sound : m_metaSounds)
        if (note < 0 || sound->GetNote() == note)
            sound->Stop();
}

void CScript::StopMetaSoundsOfKey(Token64 key) {
    for (IScriptMetaSound* sound : m_metaSounds)
        if (sound->GetOwnerToken() == key)
            sound->Stop();
    // A trigger's sound may have been started in a sub-script, so the search for its key goes down
    // the tree.
    ForEachSubScript([&](CScript* sub) { sub->StopMetaSoundsOfKey(key); });
}

// --- trigger states ----------------------------------------------------------------

SScriptTriggerState* CScript::FindTriggerState(Token64 key) const {
    for (SScriptTriggerState* state = m_activeTriggers; state; state = state->next)
        if (state->key == key)
            return state;
    return nullptr;
}

unsigned CScript::GetActiveTriggerCount() const {
    CCritSectScope lock(ScriptStripe(m_stripe));
    unsigned count = 0;
    for (const SScriptTriggerState* state = m_activeTriggers; state; state = state->next)
        ++count;
    return count;
}

bool CScript::GetTriggerPositions(Token64 key, float* outPrevious, float* outCurrent) const {
    CCritSectScope lock(ScriptStripe(m_stripe));
    const SScriptTriggerState* state = FindTriggerState(key);
    if (state) {
        *outPrevious = state->previous;
        *outCurrent = state->current;
    }
    return state != nullptr;
}

void CScript::FreeTriggerState(SScriptTriggerState* state) {
    // Walks the links and not the blocks, so the head and a middle block come out the same way. A
    // state that is not in the list changes nothing.
    for (SScriptTriggerState** link = &m_activeTriggers; *link; link = &(*link)->next) {
        if (*link == state) {
            *link = state->next;
            *state = SScriptTriggerState{};
            // Set after the reset, which clears next along with the other fields.
            state->next = m_freeTriggers;
            m_freeTriggers = state;
            return;
        }
    }
}

void CScript::SetTriggers(uint32_t count, const Token64* keys, const float* previous, const float* current) {
    // The first key speaks for all: if its time has not moved, the whole call is ignored.
    if (!count || !AudioEngineIsRunning() || previous[0] == current[0])
        return;
    CCritSectScope lock(ScriptStripe(m_stripe));
    // Every state is marked first and cleared below if its key is in this call. What stays marked
    // is a key no longer reported, and EvaluateTriggers stops its sounds.
    for (SScriptTriggerState* state = m_activeTriggers; state; state = state->next)
        state->stale = true;
    const bool consumed = HasFlag(SCRIPT_FLAG_TRIGGERS_CONSUMED);
    for (uint32_t i = 0; i < count; ++i) {
        SScriptTriggerState* state = FindTriggerState(keys[i]);
        if (state) {
            // Positions not yet evaluated are joined. After an evaluation, 0.1 to 0.2 sets both
            // ends; a further call with 0.2 to 0.3 before the next pass moves only the current
            // end, so 0.1 to 0.3 is tested and no marker is lost.
            if (consumed) {
                state->previous = previous[i];
                // A key that has started its sounds and is still reported does not start them
                // again.
                state->keep = state->started;
            }
            state->stale = false;
            state->current = current[i];
        }
        if (!m_freeTriggers) {
            LogPrint(AUDIO_LOG_WARNING, u"No available trigger state blocks!");
        } else if (!state) {
            state = m_freeTriggers;
            // The free list moves on before the block is reset, which would wipe its link.
            m_freeTriggers = state->next;
            *state = SScriptTriggerState{};
            state->key = keys[i];
            state->current = current[i];
            state->next = m_activeTriggers;
            m_activeTriggers = state;
        }
    }
    ClearFlags(SCRIPT_FLAG_TRIGGERS_CONSUMED);
    // An idle script does not look at its triggers, and HasActiveContent does not count them, so
    // new positions have to wake it here.
    if (m_status == STATUS_IDLE)
        SetStatus(STATUS_PLAYING);
}

const TriggerKeyData* CScript::FindTriggerKey(Token64 key) const {
    const ScriptFileData* root = GetRoot();
    if (const TriggerKeyData* found =
            root ? ScriptFindRecord(root->triggerKey, key) : nullptr)
        return found;
    const TriggerKeyData* found = nullptr;
    // Looks one level down only; the first sub-script that has the key wins.
    ForEachSubScript([&](CScript* sub) {
        const ScriptFileData* subRoot = sub->GetRoot();
        if (!found && subRoot && sub->IsLoaded())
            found = ScriptFindRecord(subRoot->triggerKey, key);
    });
    return found;
}

void CScript::EvaluateTriggers() {
    if (HasFlag(SCRIPT_FLAG_TRIGGERS_CONSUMED | SCRIPT_FLAG_STOPPING) || !HasUsableData())
        return;
    for (SScriptTriggerState* state = m_activeTriggers; state;) {
        // Read ahead, because FreeTriggerState moves the state to the free list and changes its
        // link.
        SScriptTriggerState* next = state->next;
        const TriggerKeyData* key = FindTriggerKey(state->key);
        if (!key) {
            FreeTriggerState(state);
        } else if (state->stale) {
            StopMetaSoundsOfKey(state->key);
            FreeTriggerState(state);
        } else {
            for (uint32_t i = 0; i < key->triggerMarker.Count(); ++i) {
                const TriggerMarkerData& marker = key->triggerMarker.Data()[i];
                if (marker.type == 0) {
                    // The cue is posted, not run here. This pass has already processed its cues,
                    // so it is handled in the next one.
                    if (ScriptMarkerInRange(marker.time, state->previous, state->current))
                        PlayCue(marker.cue, 0.0f);
                } else if (!state->keep) {
                    // The trigger's key becomes the sound's owner, by which StopMetaSoundsOfKey
                    // finds it when the key goes stale.
                    StartMetaSoundSearchingSubScripts(marker.cue, state->key);
                    state->started = true;
                }
            }
        }
        state = next;
    }
    // Each set of positions is evaluated once; SetTriggers clears the flag when new ones come.
    SetFlags(SCRIPT_FLAG_TRIGGERS_CONSUMED);
}

// --- removal -------------------------------------------------------------------------

bool CScript::IsRemovable() const {
    // One reference is the live list's; a second means someone still holds the script.
    if (m_refCount.load() >= 2)
        return false;
    const uint32_t status = m_status;
    if (status == STATUS_UNINITIALIZED || status == STATUS_ERROR)
        return true;
    // A script in the middle of loading is kept until it is ready or has failed.
    if (status != STATUS_READY && status != STATUS_PLAYING && status != STATUS_IDLE)
        return false;
    if (!m_data || !m_data->GetRoot() || !m_cues.IsEmpty())
        return false;
    // Ready with the playing flag set means a start, or the running out of a stopped script, is
    // still to come.
    if (status == STATUS_READY && HasFlag(SCRIPT_FLAG_PLAYING))
        return false;
    for (IScriptMetaSound* sound : m_metaSounds)
        if (!sound->IsFinished())
            return false;
    return true;
}

void CScript::ReleaseSubScripts() {
    while (CScript* sub = m_subScripts.Head()) {
        m_subScripts.Remove(sub);
        // The sub-script stays on the live list after this and may outlast its parent, so the
        // pointer back must go.
        sub->m_parent = nullptr;
        // Two releases: one for the reference from its creation and one for the AddRef in
        // CreateSubScripts. The live list's reference remains, and a later step of the walk
        // removes the sub-script.
        sub->Release();
        sub->Release();
    }
}

void CScript::ReleaseMetaSounds() {
    for (IScriptMetaSound* sound : m_metaSounds)
        sound->Release();
    m_metaSounds.SetCount(0);
}

void CScript::CleanUp() {
    // A script that was never updated has thread id 0 and may be cleaned up from any thread.
    ASSERTMSG(m_updateThreadId == 0 || m_updateThreadId == ThreadGetCurrentId(),
              "m_updateThreadId == ThreadGetCurrentId()");
    ReleaseSubScripts();
    IEmitter* emitter;
    {
        CCritSectScope lock(ScriptStripe(m_stripe));
        ReleaseMetaSounds();
        // Taken out under the stripe and released after it, as in SetEmitter.
        emitter = m_emitter;
        m_emitter = nullptr;
        while (m_activeTriggers)
            FreeTriggerState(m_activeTriggers);
    }
    if (emitter)
        emitter->Release();
    m_parent = nullptr;
    // Must come before the data is released: the root tells whether a snapshot or reverb override
    // was named.
    ReleaseTrackers();
    if (m_bankHeader) {
        m_bankHeader->Release();
        m_bankHeader = nullptr;
    }
    if (m_data) {
        m_data->Release();
        m_data = nullptr;
    }
    m_cues.Empty();
    m_delayedStarts.SetCount(0);
    if (m_properties) {
        m_properties->Release();
        m_properties = nullptr;
    }
    // At shutdown others may still hold the script; with this status their later calls post
    // nothing.
    SetStatus(STATUS_UNINITIALIZED);
    ClearFlags(SCRIPT_FLAG_STOPPING | SCRIPT_FLAG_PLAYING | SCRIPT_FLAG_START_REQUESTED | SCRIPT_FLAG_PAUSED);
}

// --- what the script functions ask of the script ----------------------------------------

bool CScript::RunHandlerInAll(Token64 handler) {
    if (ExecuteHandlerNow(handler))
        return true;
    bool ran = false;
    // The call stands before "|| ran", so each sub-script runs its handler even after one has
    // succeeded.
    ForEachSubScript([&](CScript* sub) { ran = sub->RunHandlerInAll(handler) || ran; });
    return ran;
}

void CScript::StartMetaSoundAnywhere(Token64 name, float volume, float pitch, float delaySeconds) {
    // Written as a negation so that a delay that is not a number also starts at once.
    if (!(delaySeconds > 0.0f)) {
        StartMetaSoundSearchingSubScripts(name, 0, volume, pitch);
        return;
    }
    if (m_delayedStarts.Count() >= SCRIPT_DELAYED_STARTS_MAX) {
        const CLogTokenText text(name);
        LogPrint(AUDIO_LOG_WARNING, u"CScript::PlayMetaSoundEx ()  Too many delayed starts; not playing %s", text.Str());
        return;
    }
    // Ids stay below 2^24, so the cue's float carries them exactly.
    const uint32_t id = m_nextDelayedStartId;
    // Posted before anything is stored: if the post is refused, the list and the next id stay as
    // they were.
    if (!Post(SCRIPT_CUE_PLAY_META_SOUND_DELAYED, name, float(id), delaySeconds, false))
        return;
    // Wraps to 0 after 16777215.
    m_nextDelayedStartId = (id + 1) & 0xFFFFFF;
    m_delayedStarts.Add(SScriptDelayedStart{id, name, volume, pitch});
}

bool CScript::TakeDelayedStart(uint32_t id, SScriptDelayedStart* out) {
    for (unsigned i = 0; i < m_delayedStarts.Count(); ++i) {
        if (m_delayedStarts[i].id == id) {
            *out = m_delayedStarts[i];
            // Removed as it is handed out, which also frees its place under
            // SCRIPT_DELAYED_STARTS_MAX.
            m_delayedStarts.Delete(i);
            return true;
        }
    }
    return false;
}

void CScript::StopMetaSoundsNamed(Token64 name) {
    // A name of 0 matches every meta sound, here and in the two queries below.
    for (IScriptMetaSound* sound : m_metaSounds)
        if (!name || sound->GetName() == name)
            sound->Stop();
}

bool CScript::HasMetaSoundData(Token64 name) const {
    const ScriptFileData* root = GetRoot();
    return root && ScriptFindRecord(root->metaSound, name) != nullptr;
}

bool CScript::IsMetaSoundActive(Token64 name) const {
    for (IScriptMetaSound* sound : m_metaSounds)
        if ((!name || sound->GetName() == name) && !sound->IsFinished())
            return true;
    return false;
}

// Stricter than IsMetaSoundActive: an unfinished meta sound counts only if it has a sound playing
// at this moment.
bool CScript::IsMetaSoundPlaying(Token64 name) const {
    for (IScriptMetaSound* sound : m_metaSounds)
        if ((!name || sound->GetName() == name) && sound->HasSoundPlaying())
            return true;
    return false;
}

void CScript::SetOwnSnapshot(Token64 snapshot) {
    const SScriptLinks& links = ScriptEngine().links;
    // The old snapshot goes before the new one is pushed; 0 only releases.
    if (links.releaseSnapshot)
        links.releaseSnapshot(this);
    if (snapshot && links.pushSnapshot)
        links.pushSnapshot(this, snapshot);
}

// --- the engine's scripts ---------------------------------------------------------------

CScript* AudioScriptCreate(const char16_t* fileName, IEmitter* emitter) {
    CScript* script = CScript::Create();
    if (script)
        script->InitFromFile(fileName, emitter);
    return script;
}

CScript* AudioScriptCreateFromMemory(const void* bytes, uint32_t count, IEmitter* emitter) {
    CScript* script = CScript::Create();
    if (script)
        script->InitFromMemory(bytes, count, emitter);
    return script;
}

CScript* AudioScriptCreateVoice(int32_t voiceId, IEmitter* emitter, Token64 categoryOverride) {
    CScript* script = CScript::Create();
    if (script)
        script->InitVoice(voiceId, emitter, categoryOverride);
    return script;
}

void AudioScriptsStart(Script::IContext* context) {
    SScriptEngine& engine = ScriptEngine();
    // The new context is referenced before the old one is released, so passing the current one
    // again does not free it. Null just lets go of the old one.
    if (context)
        context->AddRef();
    if (engine.context)
        engine.context->Release();
    engine.context = context;
}

Script::IContext* AudioScriptsGetContext() {
    return ScriptEngine().context;
}

void AudioScriptsUpdate(uint32_t* outScripts, uint32_t* outSubScripts) {
    SScriptEngine& engine = ScriptEngine();
    // Held for the whole walk, so a script being registered by the other thread waits until the
    // pass ends. Update registers new sub-scripts under it too, so this lock must be re-entrant as
    // well.
    CCritSectScope lock(engine.liveLock);
    uint32_t scripts = 0, subScripts = 0;
    for (CScript* script = engine.live.Head(); script;) {
        script->Update();
        ++scripts;
        // Sub-scripts count in both totals: one script with two sub-scripts gives 3 and 2.
        if (script->GetParent())
            ++subScripts;
        // Read after Update, which may have added sub-scripts at the tail, so they are reached in
        // this pass, and before the unlink, which would lose the place.
        CScript* next = engine.live.Next(script);
        if (script->IsRemovable()) {
            script->m_liveLink.Unlink();
            script->CleanUp();
            // The live list's reference, dropped last; after this the script may be gone.
            script->Release();
        }
        script = next;
    }
    if (outScripts)
        *outScripts = scripts;
    if (outSubScripts)
        *outSubScripts = subScripts;
}

void AudioScriptsStopAll() {
    SScriptEngine& engine = ScriptEngine();
    CCritSectScope lock(engine.liveLock);
    for (CScript* script = engine.live.Head(); script; script = engine.live.Next(script)) {
        // HandleCue is called directly and not through the queue, so the stripe that Update would
        // hold is taken here, in the same order after the live lock.
        CCritSectScope stripe(ScriptStripe(script->GetStripe()));
        script->HandleCue(SCRIPT_CUE_STOP, 0, 0.0f);
    }
}

void AudioScriptsShutdown() {
    SScriptEngine& engine = ScriptEngine();
    {
        CCritSectScope lock(engine.liveLock);
        // Takes the head each time, since every turn unlinks it and clean-up changes the scripts
        // behind it. CleanUp asserts the update thread, so call this from there.
        while (CScript* script = engine.live.Head()) {
            script->m_liveLink.Unlink();
            script->CleanUp();
            script->Release();
        }
    }
    // Lets go of the script context once no live script is left to run a handler.
    AudioScriptsStart(nullptr);
}

// The data's music cue goes onto the music stack at its priority while the
// script plays.
void CScript::PushMusicTracker(const ScriptFileData* root) {
    if (!root->musicCue)
        return;
    // Name and priority are set before the insert, so the stack gets a complete tracker.
    m_musicTracker.SetName(root->musicCue);
    m_musicTracker.SetPriority(root->musicCuePriority);
    MusicInsertTracker(&m_musicTracker);
}

}  // namespace Audio
