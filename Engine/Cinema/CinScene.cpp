/*
 * Runs a cinema scene as a state machine that FrameStep moves from the load request through
 * reading, map and content to ready, playing and ended. The host's Play and Stop mostly set
 * m_playRequested, and the next frame step acts on it. The scene owns its sequences in
 * m_sequences; the name table, the active list and m_current only point into it. The sequences in
 * turn point at records inside m_file, so the file has to stay loaded as long as they exist. Loops
 * that run or draw sequences work on a copy of the active list, which keeps them valid if a
 * sequence changes the list.
 */
#include "Engine/Cinema/CinScene.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinScreen.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Cinema/CinTrack.h"
#include "Engine/Cinema/Content/CinContent.h"
#include "Engine/Cinema/Content/CinModel.h"
#include "Services/Script/Script.h"

#include <algorithm>

namespace Cinema {

namespace {

CScreen* CinScreen() {
    return CinemaContextGet()->GetScreen();
}

bool CinInWorld() {
    const CScreen* screen = CinScreen();
    return screen && screen->GetInWorld();
}

}  // namespace

CScene::CScene() = default;

CScene::~CScene() {
    Teardown();
}

// With no host, or with a single reference left, the scene serves as its own listener, so callers
// need no null test. It is asked anew for each callback, because the reference count can change
// between two of them.
INotify* CScene::Notify() {
    return m_host && GetRefCount() > 1 ? m_host : static_cast<INotify*>(this);
}

// ---- Loading ----

void CScene::BeginLoad(INotify* host) {
    if (CScreen* screen = CinScreen())
        screen->SetFramingMode(CIN_FRAMING_NONE);
    m_host = host;
    m_state = ESceneState::LOAD_REQUESTED;
}

void CScene::LoadFromFile(const char16_t* path, INotify* host) {
    BeginLoad(host);
    CFileQueue* queue = CinemaContextGet()->GetFileQueue();
    // Cleared before the file is queued, because the queue can call OnFileLoaded or OnFileFailed
    // from inside QueueFile. Clearing them afterwards would lose that answer.
    m_readFailed = false;
    m_bytesArrived = false;
    m_pendingFile = queue && path ? queue->QueueFile(path, this) : nullptr;
    if (m_bytesArrived || m_readFailed)
        m_pendingFile = nullptr;  // answered before the call returned
    // Reached with no queue, no path, a refused file or an immediate failure. Bytes that arrived
    // at once are left for the frame step to parse.
    if (!m_pendingFile && !m_bytesArrived) {
        m_readFailed = false;
        m_state = ESceneState::FAILED;
        Notify()->OnSceneLoadFailed();
    }
}

// Parses at once, but on success the state stays at the load request. The first frame step then
// finds no file pending and goes straight on to the map, so the host gets the same callbacks as
// with a file.
void CScene::LoadFromData(const void* bytes, uint32_t size, INotify* host) {
    BeginLoad(host);
    if (!Parse(bytes, size)) {
        m_state = ESceneState::FAILED;
        Notify()->OnSceneLoadFailed();
    }
}

void CScene::OnFileLoaded(uint32_t bytes, const void* data) {
    m_pendingFile = nullptr;
    const auto* first = static_cast<const uint8_t*>(data);
    // Copied, because parsing happens later in PollFile and the queue's buffer need not last until
    // then.
    m_pendingBytes.assign(first, first + bytes);
    m_bytesArrived = true;
}

// Only notes the failure; LoadFromFile or PollFile reports it to the host.
void CScene::OnFileFailed(uint32_t) {
    m_pendingFile = nullptr;
    m_readFailed = true;
}

bool CScene::Parse(const void* bytes, uint32_t size) {
    if (m_file.Read(bytes, size) != ESceneFileError::NONE)
        return false;
    const SceneDataV33* root = m_file.Root();
    const SequenceDataV33* data = root->sequence.Data();
    const uint32_t count = data ? root->sequence.Count() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        auto sequence = std::make_unique<CSequence>();
        sequence->Initialize(this, &data[i]);
        // Of two sequences with the same name the table keeps the first. The later one is still
        // owned and still has to become ready, but cannot be found by name.
        m_sequenceTable.emplace(sequence->GetName(), sequence.get());
        m_sequences.push_back(std::move(sequence));
    }
    CinModelBatchReset();
    m_current = FindSequence(root->startingSequence);
    // An unknown starting name falls back to the first sequence. A scene without sequences parses
    // successfully and has no current one.
    if (!m_current && !m_sequences.empty())
        m_current = m_sequences.front().get();
    if (m_current)
        Activate(m_current, CIN_PLACE_APPEND);
    return true;
}

void CScene::Fail() {
    m_state = ESceneState::FAILED;
    LogMsg(LOG_SEVERITY_ERROR, u"Error: Could not load cinema scene.");
    Notify()->OnSceneLoadFailed();
}

// Reading: waits for the file, parses it, then settles the map.
void CScene::PollFile() {
    if (m_pendingFile) {
        if (CFileQueue* queue = CinemaContextGet()->GetFileQueue())
            queue->Poll();
        // Tested a second time, because polling can deliver the answer, and the callback clears
        // the pointer.
        if (m_pendingFile)
            return;
    }
    if (m_bytesArrived || m_readFailed) {
        const bool parsed = m_bytesArrived && Parse(m_pendingBytes.data(), uint32_t(m_pendingBytes.size()));
        // The swap releases the storage, which clearing the vector would keep.
        std::vector<uint8_t>().swap(m_pendingBytes);
        m_bytesArrived = m_readFailed = false;
        if (!parsed) {
            Fail();
            return;
        }
    }
    // Set before the map is settled, so that a refusal can replace it with FAILED. In the other
    // order the failure would be overwritten.
    m_state = ESceneState::WAITING_FOR_MAP;
    SettleMap();
}

void CScene::SettleMap() {
    // The first sequence in the file decides the map, even when the scene starts with another one.
    const SequenceDataV33* first = m_sequences.empty() ? nullptr : m_sequences.front()->GetData();
    const std::u16string map = first ? CinReadText(first->clientMap) : std::u16string();
    if (map.empty()) {
        // A scene without a map of its own asks the host to let go of the one it may still hold.
        if (CinInWorld())
            Notify()->ReleaseSceneMap();
        return;
    }
    if (!Notify()->LoadSceneMap(map.c_str()))
        Fail();
}

void CScene::CheckReady() {
    // One sequence that is not ready holds the scene back until the next frame step asks again.
    // With no sequences the scene is ready at once.
    for (const auto& sequence : m_sequences) {
        if (!sequence->IsReady())
            return;
    }
    // Set before the callback, so that a host calling IsLoaded or Play from OnSceneReady finds the
    // scene ready. Such a play starts on the next frame step.
    m_state = ESceneState::READY;
    m_loaded = true;
    if (m_current)
        m_current->Seek(m_current->GetTime());
    Notify()->OnSceneReady();
}

void CScene::StartPlaying() {
    if (CScreen* screen = CinScreen())
        screen->ResetEffects();
    m_state = ESceneState::PLAYING;
    const std::vector<CSequence*> active = m_active;
    // Only the first active sequence gets the requested start time. Play(5.0f) with two active
    // sequences starts them at 5 and 0.
    for (size_t i = 0; i < active.size(); ++i)
        active[i]->Play(i == 0 ? TakeStartTime() : 0.0f);
}

void CScene::AdvancePlaying() {
    const std::vector<CSequence*> active = m_active;
    for (CSequence* sequence : active)
        sequence->Advance();
    if (!m_current)
        return;
    // Tells a stop from a pause: a sequence paused at 3 is not playing either, but its time is not
    // 0, so the scene goes on.
    const bool stopped = !m_current->IsPlaying() && m_current->GetTime() == 0.0f;
    if (m_current->IsAtEnd() || stopped)
        m_playRequested = false;
}

// The order matters to the host: the screen effects are over before OnSceneEnded, and the map is
// released after it. The sequences are still listed during the callback, and a Play made there is
// honoured when the state is chosen at the end.
void CScene::End() {
    if (CScreen* screen = CinScreen())
        screen->EndEffects();
    Notify()->OnSceneEnded();
    if (CinInWorld())
        Notify()->ReleaseSceneMap();
    CSequence* current = m_current;
    for (CSequence* sequence : m_active) {
        sequence->Stop();
        sequence->SetListed(false);
    }
    m_active.clear();
    // Only the current sequence is listed again, so a replay starts with it and not with
    // everything that was active before.
    if (current)
        Activate(current, CIN_PLACE_APPEND);
    m_current = current;
    // A play the host asked for from its end callback makes the scene
    // ready again rather than finished.
    m_state = m_playRequested ? ESceneState::READY : ESceneState::FINISHED;
}

// The tests follow each other without else, so one call can pass through several states. A scene
// parsed from data and with no map to wait for goes from the load request to the content check in
// a single step.
void CScene::FrameStep() {
    if (m_state == ESceneState::LOAD_REQUESTED) {
        Notify()->OnSceneLoading();
        m_state = ESceneState::READING;
    }
    if (m_state == ESceneState::READING)
        PollFile();
    if (m_state == ESceneState::WAITING_FOR_MAP) {
        // Only a scene in the world waits for the map's progress; elsewhere the wait ends at once.
        if (CinInWorld() && Notify()->GetSceneMapProgress() < CIN_MAP_READY_PROGRESS)
            return;
        m_state = ESceneState::WAITING_FOR_CONTENT;
    }
    if (m_state == ESceneState::WAITING_FOR_CONTENT) {
        CheckReady();
        return;
    }
    if (m_state == ESceneState::READY) {
        if (m_playRequested && m_current)
            StartPlaying();
        return;
    }
    if (m_state == ESceneState::PLAYING) {
        if (m_playRequested && m_current)
            AdvancePlaying();
        // Asked again, because AdvancePlaying withdraws the request when the current sequence has
        // ended or stopped. A Stop from the host also lands here, and both then end the scene
        // within this step.
        if (m_playRequested && m_current)
            return;
        m_playRequested = false;
        m_state = ESceneState::ENDING;
    }
    if (m_state == ESceneState::ENDING)
        End();
    // A host that plays the scene again from its end callback (a looping
    // background) has it play on in this same frame, so that no frame
    // goes without it.
    if (m_state == ESceneState::READY && m_playRequested && m_current)
        StartPlaying();
}

void CScene::Draw(uint32_t pass) {
    const std::vector<CSequence*> active = m_active;
    for (CSequence* sequence : active)
        sequence->Draw(pass);
}

// Goes from users to owners: first the raw pointers, then the sequences, then the file whose
// records the sequences point at. Letting the file go earlier would leave living sequences with
// dangling records. The pending read is cancelled first, as its answer would come to this scene.
void CScene::Teardown() {
    if (m_pendingFile) {
        m_pendingFile->Cancel();
        m_pendingFile = nullptr;
    }
    m_active.clear();
    m_current = nullptr;
    m_sequenceTable.clear();
    m_sequences.clear();
    m_file.Read(nullptr, 0);  // lets the file's bytes go
    m_texts.clear();
    m_variables.clear();
}

// ---- The host's operations ----

bool CScene::RunScript(Token64 script, Token64 sequence) {
    // An unknown sequence name is treated like none: the script runs on the current sequence.
    CSequence* target = sequence ? FindSequence(sequence) : nullptr;
    return RunScriptOn(script, target ? target : m_current);
}

// The result says whether the script exists, not whether it ran. It is also true without a script
// context or without code.
bool CScene::RunScriptOn(Token64 script, CSequence* sequence) {
    const ScriptDataV33* data = FindScript(script);
    Script::IContext* context = CinemaContextGet()->GetScriptContext();
    if (!data)
        return false;
    const uint8_t* code = data->byteCode.Data();
    if (context && code)
        context->Execute(code, data->byteCode.Count(), sequence);
    return true;
}

namespace {

// The first script-event track of a script group, or null.
const TrackDataV33* CinScriptEventTrack(const TrackGroupDataV33& group) {
    if (group.type != CONTENT_SCRIPT)
        return nullptr;
    const TrackDataV33* tracks = group.track.Data();
    const uint32_t count = tracks ? group.track.Count() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (tracks[i].type == TRACK_SCRIPT_EVENTS)
            return &tracks[i];
    }
    return nullptr;
}

}  // namespace

// The earliest skip point after the present time and before the length
// (the length when there is none). Keys are in time order, so each track is
// read only up to the best point found so far.
float CScene::FindSkipTarget(const CSequence& sequence) const {
    const float now = sequence.GetTime();
    float best = sequence.GetLength();
    const SequenceDataV33* data = sequence.GetData();
    const TrackGroupDataV33* groups = data ? data->trackGroup.Data() : nullptr;
    const uint32_t groupCount = groups ? data->trackGroup.Count() : 0;
    for (uint32_t g = 0; g < groupCount; ++g) {
        const TrackDataV33* track = CinScriptEventTrack(groups[g]);
        const TriggerKeyDataV33* keys = track ? track->triggerKey.Data() : nullptr;
        const uint32_t count = keys ? track->triggerKey.Count() : 0;
        // Starting at 10 in a sequence of length 50, with skip points at 5, 20 and 30: 5 has
        // passed, 20 becomes the best, and 30 ends the loop. Tracks of later groups are then read
        // only below 20. A skip point exactly at the length does not count.
        for (uint32_t k = 0; k < count && keys[k].time < best; ++k) {
            if (keys[k].flags1 == CIN_SKIP_POINT && keys[k].time > now)
                best = keys[k].time;
        }
    }
    return best;
}

void CScene::Skip() {
    if (!m_current)
        return;
    // A sequence that is not playing is started from 0 instead, so skipping also serves as a
    // start.
    if (!m_current->IsPlaying()) {
        m_current->Play(0.0f);
        return;
    }
    const float target = FindSkipTarget(*m_current);
    // With no skip point ahead the search returns the length, and the sequence plays on untouched.
    if (target < m_current->GetLength())
        m_current->Seek(target);
}

void CScene::GetVariableToken(Token64 name, Token64* value) {
    const Token64 token = Variable(name).tokenValue;
    if (value)
        *value = token;
}

void CScene::GetVariableFloat(Token64 name, float* value) {
    const float number = Variable(name).floatValue;
    if (value)
        *value = number;
}

void CScene::SetVariableToken(Token64 name, Token64 value) {
    Variable(name).tokenValue = value;
}

void CScene::SetVariableFloat(Token64 name, float value) {
    Variable(name).floatValue = value;
}

float CScene::GetTime() {
    return m_current ? m_current->GetTime() : 0.0f;
}

bool CScene::IsFinished() {
    return m_state == ESceneState::FAILED || m_state == ESceneState::FINISHED;
}

bool CScene::IsLoaded() {
    // Relies on the order of ESceneState, as IsLoading does; a state inserted or moved there
    // changes both answers.
    return m_state >= ESceneState::READY;
}

bool CScene::IsLoading() {
    return m_state >= ESceneState::LOAD_REQUESTED && m_state <= ESceneState::WAITING_FOR_MAP;
}

// Looks at all the sequences, active or not, and is true for a scene that has none.
bool CScene::IsIdle() {
    return std::none_of(m_sequences.begin(), m_sequences.end(),
                        [](const std::unique_ptr<CSequence>& sequence) { return sequence->IsPlaying(); });
}

bool CScene::IsPlaying() {
    // The request counts too: after Stop the state remains PLAYING until the next frame step, but
    // the scene already reports that it is not playing.
    return m_state == ESceneState::PLAYING && m_playRequested;
}

void CScene::PauseAll() {
    for (const auto& sequence : m_sequences)
        sequence->Pause();
}

// What happens depends on the state. Before the scene is ready the request simply waits, and a
// finished scene that had loaded goes back to ready and starts on the next frame step. A scene
// that is already playing acts at once.
void CScene::Play(float startTime) {
    m_startTime = startTime;
    m_playRequested = true;
    if (m_state == ESceneState::PLAYING) {
        bool first = true;
        // Covers every sequence of the scene, not just the active ones. The first one found idle
        // takes the start time and the others begin at 0; if none is idle, the time stays stored
        // for the next start.
        for (const auto& sequence : m_sequences) {
            if (sequence->IsPlaying())
                continue;
            sequence->Play(first ? TakeStartTime() : 0.0f);
            first = false;
        }
    } else if (m_state == ESceneState::FINISHED && m_loaded) {
        m_state = ESceneState::READY;
    }
}

void CScene::Stop() {
    m_playRequested = false;
    // A playing scene keeps its state, so that the next frame step runs End, which ends the
    // effects and tells the host. In the other states the scene is finished at once, without
    // OnSceneEnded.
    if (m_state != ESceneState::PLAYING)
        m_state = ESceneState::FINISHED;
}

// ---- Sequences ----

CSequence* CScene::FindSequence(Token64 name) const {
    const auto found = m_sequenceTable.find(name);
    return found == m_sequenceTable.end() ? nullptr : found->second;
}

bool CScene::IsActive(const CSequence* sequence) const {
    return std::find(m_active.begin(), m_active.end(), sequence) != m_active.end();
}

void CScene::Deactivate(CSequence* sequence) {
    m_active.erase(std::remove(m_active.begin(), m_active.end(), sequence), m_active.end());
    sequence->SetListed(false);
}

// With intro and main active and intro current, placing a new sequence after the current one gives
// intro, new, main; placing it before gives new, intro, main. If the current sequence is not
// listed, both append. A sequence that is already listed keeps its place unless it is to move to
// the end.
void CScene::Activate(CSequence* sequence, uint32_t placement) {
    if (placement == CIN_PLACE_MOVE_TO_END)
        Deactivate(sequence);
    if (IsActive(sequence))
        return;
    // Looked up only after the possible removal above, which would invalidate the iterator.
    auto current = std::find(m_active.begin(), m_active.end(), m_current);
    if (placement == CIN_PLACE_AFTER_CURRENT && current != m_active.end())
        m_active.insert(current + 1, sequence);
    else if (placement == CIN_PLACE_BEFORE_CURRENT && current != m_active.end())
        m_active.insert(current, sequence);
    else
        m_active.push_back(sequence);
    sequence->SetListed(true);
}

// Hands the start time out once: the next caller gets 0 until Play sets a new one.
float CScene::TakeStartTime() {
    const float time = m_startTime;
    m_startTime = 0.0f;
    return time;
}

void CScene::StartSequence(Token64 name, uint32_t placement, bool makeCurrent) {
    CSequence* sequence = FindSequence(name);
    // For a sequence that is already playing nothing changes, not even the current sequence when
    // makeCurrent is set.
    if (!sequence || sequence->IsPlaying())
        return;
    Activate(sequence, placement);
    sequence->Play(TakeStartTime());
    // Changed only after the activation, whose placement refers to the old current sequence.
    if (makeCurrent)
        m_current = sequence;
}

void CScene::MakeCurrent(Token64 name) {
    CSequence* sequence = FindSequence(name);
    if (!sequence)
        return;
    // Outside playback the new current sequence replaces the whole active list. During playback it
    // joins the others, which play on.
    if (!IsPlaying()) {
        for (CSequence* listed : m_active)
            listed->SetListed(false);
        m_active.clear();
    }
    Activate(sequence, CIN_PLACE_APPEND);
    m_current = sequence;
}

// ---- Resources, texts and counts ----

const ScriptDataV33* CScene::FindScript(Token64 name) const {
    // There is no root once Teardown has let the file go, so the lookups then find nothing.
    const SceneDataV33* root = m_file.Root();
    return root ? SceneFindScript(*root, name) : nullptr;
}

const TextResourceDataV33* CScene::FindText(Token64 name) const {
    const SceneDataV33* root = m_file.Root();
    return root ? SceneFindText(*root, name) : nullptr;
}

const FileNameRefDataV33* CScene::FindFileName(Token64 name) const {
    const SceneDataV33* root = m_file.Root();
    return root ? SceneFindFileName(*root, name) : nullptr;
}

void CScene::SetSceneText(uint32_t index, const char16_t* text) {
    // A null text is stored as an empty one. GetSceneText then returns an empty string, whereas an
    // index that was never set or was cleared gives null.
    m_texts[index] = text ? text : u"";
}

const char16_t* CScene::GetSceneText(uint32_t index) const {
    const auto found = m_texts.find(index);
    return found == m_texts.end() ? nullptr : found->second.c_str();
}

void CScene::ClearSceneText(Token64 textResource) {
    // Texts are stored by index, so the resource's name is first translated through the file; an
    // unknown name clears nothing.
    if (const TextResourceDataV33* text = FindText(textResource))
        m_texts.erase(uint32_t(text->index));
}

// Counts nested requests, so each add needs its own removal. A removal at 0 is ignored, which
// keeps the counter from wrapping around.
void CScene::AddExclusiveFraming(bool add) {
    if (add)
        ++m_exclusiveFramingCount;
    else if (m_exclusiveFramingCount)
        --m_exclusiveFramingCount;
}

}  // namespace Cinema
