/*
 * Keeps a priority-ordered list of trackers and decides once a pass which playlist is heard.
 * Insert places a tracker and creates its playlist; Update then advances the playlists, lets
 * ChooseCurrent compare the top tracker with m_current, and moves a replaced playlist to
 * m_previous, where it fades out. A tracker, m_current and m_previous each own a reference, so a
 * playlist can outlive the tracker that asked for it. The settings have to be set first, since
 * names and conditions are looked up in them, and setting them also fixes the thread that may
 * change the stack.
 */
#include "Engine/Audio/AuMusicStack.h"

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMusicPlaylist.h"
#include "Engine/Audio/AuPool.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AuScriptFormat.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/Script/Script.h"

namespace Audio {
namespace {

// The music lock and the thread the settings came on (0 without settings:
// nothing to check).
struct SMusicStackState {
    CCritSect lock;
    uint32_t updateThreadId = 0;
};

SMusicStackState& MusicState() {
    // A function-local static is built at its first use, so other static objects can call in here
    // whatever their own initialisation order.
    static TImmortal<SMusicStackState> s_state;
    return s_state.Get();
}

void MusicAssertUpdateThread() {
    const uint32_t updateThreadId = MusicState().updateThreadId;
    if (updateThreadId)
        ASSERTMSG(updateThreadId == ThreadGetCurrentId(), "m_updateThreadId == ThreadGetCurrentId()");
}

// Trackers are logged by their whole address.
void MusicLogTracker(const char16_t* format, const CMusicTracker* tracker) {
    LogPrint(AUDIO_LOG_INFO, format, static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(tracker)));
}

// Takes the pointer by reference to clear the caller's copy too; a second call on the same pointer
// then does nothing.
void MusicReleasePlaylist(CMusicPlaylist*& playlist) {
    if (playlist)
        playlist->Release();
    playlist = nullptr;
}

// Stops before releasing, as the pointer is gone afterwards. If someone else holds a reference,
// such as m_current for a tracker's playlist, it goes on with a playlist that is already stopped.
void MusicStopAndRelease(CMusicPlaylist*& playlist) {
    if (playlist)
        playlist->Stop();
    MusicReleasePlaylist(playlist);
}

// The result a condition's byte code left on the value stack; the values
// it left are popped.
bool MusicPopResult(Script::IContext* context, uint32_t stackBefore) {
    bool result = false;
    // Byte code that left nothing above stackBefore counts as false. Otherwise the topmost value
    // alone decides: -2.5 is true, 0.0 is false.
    if (context->GetStackSize() > stackBefore) {
        switch (context->PeekType()) {
        case Script::VALUE_TYPE_NUMBER: result = context->PopNumber() != 0.0f; break;
        case Script::VALUE_TYPE_TOKEN: result = context->PopToken() != 0; break;
        case Script::VALUE_TYPE_OBJECT: result = context->PopObject() != nullptr; break;
        // A value of another type is popped too, but the result stays false.
        default: context->PopToken(); break;
        }
    }
    // The switch pops one value at most. If the byte code left three, the other two go here, so
    // the context's stack is back at stackBefore.
    Script::ScriptDropValuesAbove(context, stackBefore);
    return result;
}

using CContextTrackerList = TList<CMusicTracker>;

CContextTrackerList& ContextTrackers() {
    // This list runs through m_ownerLink and the stack's through m_stackLink, so one tracker can
    // be in both at the same time.
    static TImmortal<CContextTrackerList> s_trackers(int(offsetof(CMusicTracker, m_ownerLink)));
    return s_trackers.Get();
}

TAudioPool<CMusicTracker>& TrackerPool() {
    static TImmortal<TAudioPool<CMusicTracker>> s_pool(MusicState().lock);
    return s_pool.Get();
}

}  // namespace

// Looks for a tracker that is off the stack before making one, so the list grows only to the
// largest number of requests held at once. If the pool gives none, the request is dropped without
// a message.
void MusicPlayContext(Token64 playlist, int32_t priority) {
    CContextTrackerList& trackers = ContextTrackers();
    CMusicTracker* tracker = trackers.Head();
    while (tracker && tracker->IsOnStack())
        tracker = trackers.Next(tracker);
    if (!tracker) {
        tracker = TrackerPool().New();
        if (!tracker)
            return;
        trackers.InsertTail(tracker);
    }
    tracker->SetName(playlist);
    tracker->SetPriority(priority);
    // A name without a playlist record takes the tracker straight off the stack again. It stays in
    // the context's list, free for the next call.
    MusicInsertTracker(tracker);
}

void MusicStopContext(Token64 playlist) {
    if (!playlist) {
        CMusicStack::Get().StopAll();
        return;
    }
    CContextTrackerList& trackers = ContextTrackers();
    // Removing a tracker unlinks only its m_stackLink, so the walk along m_ownerLink can go on
    // from it. Trackers owned by scripts are not in this list and keep playing under the same
    // name.
    for (CMusicTracker* tracker = trackers.Head(); tracker; tracker = trackers.Next(tracker))
        if (tracker->IsOnStack() && tracker->GetName() == playlist)
            MusicRemoveTracker(tracker);
}

// Counts the trackers off the stack as well: after two plays and a stop of both, the answer is
// still 2.
unsigned MusicContextTrackerCount() {
    unsigned count = 0;
    CContextTrackerList& trackers = ContextTrackers();
    for (CMusicTracker* tracker = trackers.Head(); tracker; tracker = trackers.Next(tracker))
        ++count;
    return count;
}

void MusicFreeContextTrackers() {
    CContextTrackerList& trackers = ContextTrackers();
    while (CMusicTracker* tracker = trackers.Head()) {
        if (tracker->IsOnStack())
            MusicRemoveTracker(tracker);
        // Has to come before Delete: the loop takes the head each time and would otherwise find
        // the freed tracker there again.
        tracker->m_ownerLink.Unlink();
        TrackerPool().Delete(tracker);
    }
}

CMusicTracker::~CMusicTracker() {
    if (IsOnStack())
        m_stackLink.Unlink();
    // Not tied to IsOnStack, since StopAll takes a tracker off the stack and leaves it its
    // playlist.
    MusicReleasePlaylist(m_playlist);
}

void MusicInsertTracker(CMusicTracker* tracker) {
    MusicLogTracker(u"MusicInsertTracker (CMusicTracker * tracker = %llx)", tracker);
    CMusicStack::Get().Insert(tracker);
}

void MusicRemoveTracker(CMusicTracker* tracker) {
    MusicLogTracker(u"MusicRemoveTracker (MusicTracker * tracker = %llx)", tracker);
    CMusicStack::Get().Remove(tracker);
}

CMusicStack& CMusicStack::Get() {
    static TImmortal<CMusicStack> s_stack;
    return s_stack.Get();
}

// --- trackers ----------------------------------------------------------------------

void CMusicStack::Insert(CMusicTracker* tracker) {
    ASSERTMSG(tracker, "tracker");
    if (!tracker)
        return;
    CCritSectScope lock(MusicState().lock);
    MusicAssertUpdateThread();
    MusicLogTracker(u"MusicStack::Insert (MusicTracker * tracker = 0x%llx)", tracker);
    // A tracker inserted again is taken out first and placed anew, so it moves above the others of
    // its priority.
    if (tracker->IsOnStack())
        tracker->m_stackLink.Unlink();
    // Drops the playlist of an earlier insertion. If that one is playing, the reference in
    // m_current keeps it alive.
    MusicReleasePlaylist(tracker->m_playlist);
    Place(tracker);
    CreatePlaylist(tracker);
}

// Below the lowest entry of a greater priority: above every entry of equal
// or lower priority.
void CMusicStack::Place(CMusicTracker* tracker) {
    // Walks from the bottom up and relies on the list being in falling order of priority. With 3,
    // 2, 2, 1 on the stack, a new 2 passes the 1 and both 2s, stops at the 3 and goes in right
    // below it. The comparison must stay strict, or a new request would land below its equals.
    for (CMusicTracker* entry = m_stack.Tail(); entry; entry = m_stack.Prev(entry)) {
        if (entry->m_priority > tracker->m_priority) {
            m_stack.InsertAfter(tracker, entry);
            return;
        }
    }
    // Reached when no entry has a greater priority, which includes the empty stack.
    m_stack.InsertHead(tracker);
}

void CMusicStack::CreatePlaylist(CMusicTracker* tracker) {
    const MusicPlaylistData* record = FindPlaylistData(tracker->m_name);
    CMusicPlaylist* playlist = record ? CMusicPlaylist::Create() : nullptr;
    // Both an unknown name and a failed Create end here. The tracker was placed already, so it has
    // to come off, or an entry without a playlist could sit on top and silence the ones below.
    if (!playlist) {
        Unlink(tracker);
        return;
    }
    playlist->Init(record);
    // The reference from Create passes to the tracker, so there is no AddRef here.
    tracker->m_playlist = playlist;
}

void CMusicStack::Unlink(CMusicTracker* tracker) {
    MusicLogTracker(u"MusicTracker::Remove (MusicTracker * tracker = 0x%llx)", tracker);
    tracker->m_stackLink.Unlink();
}

void CMusicStack::Remove(CMusicTracker* tracker) {
    if (!tracker)
        return;
    CCritSectScope lock(MusicState().lock);
    MusicAssertUpdateThread();
    // Released without Stop, unlike in Stop below. If it is the current playlist, it goes on until
    // ChooseCurrent replaces it, and that may wait until it can be interrupted.
    MusicReleasePlaylist(tracker->m_playlist);
    Unlink(tracker);
}

void CMusicStack::Stop(CMusicTracker* tracker) {
    if (!tracker)
        return;
    CCritSectScope lock(MusicState().lock);
    MusicAssertUpdateThread();
    // AuMusicTest.cpp expects exactly this pair of lines, in this order.
    MusicLogTracker(u"MusicRemoveTracker (MusicTracker * tracker = %llx)", tracker);
    MusicLogTracker(u"CMusicStack::Stop (MusicTracker * tracker = 0x%llx)", tracker);
    MusicStopAndRelease(tracker->m_playlist);
    tracker->m_stackLink.Unlink();
}

void CMusicStack::StopAll() {
    CCritSectScope lock(MusicState().lock);
    MusicAssertUpdateThread();
    LogPrint(AUDIO_LOG_INFO, u"CMusicStack::StopAll ()");
    // The current playlist is stopped on its own account because its tracker may have left the
    // stack already. It stays in m_current; the next Update finds it inactive and makes it the
    // previous one.
    if (m_current)
        m_current->Stop();
    while (CMusicTracker* tracker = m_stack.Head()) {
        if (tracker->m_playlist)
            tracker->m_playlist->Stop();
        tracker->m_stackLink.Unlink();
    }
}

void CMusicStack::Skip() {
    CCritSectScope lock(MusicState().lock);
    MusicAssertUpdateThread();
    LogPrint(AUDIO_LOG_INFO, u"CMusicStack::Skip ()");
    if (m_current)
        m_current->Skip();
}

void CMusicStack::ShutDown() {
    CCritSectScope lock(MusicState().lock);
    LogPrint(AUDIO_LOG_INFO, u"CMusicStack::ShutDown ()");
    // StopAll takes the music lock again while it is held here, so the lock has to allow re-entry
    // by its own thread.
    StopAll();
    MusicReleasePlaylist(m_current);
    MusicReleasePlaylist(m_previous);
}

// --- settings ------------------------------------------------------------------------

void CMusicStack::SetSettings(const AudioSettingsData* settings) {
    CCritSectScope lock(MusicState().lock);
    m_settings = settings;
    // The thread that hands in the settings becomes the only one the checks accept. Null settings
    // turn the checks off.
    MusicState().updateThreadId = settings ? ThreadGetCurrentId() : 0;
}

const MusicPlaylistData* CMusicStack::FindPlaylistData(Token64 name) const {
    return m_settings ? ScriptFindRecord(m_settings->musicPlaylist, name) : nullptr;
}

bool CMusicStack::EvaluateMusicCondition(Token64 name) const {
    CCritSectScope lock(MusicState().lock);
    // Comes before the test for name 0: without settings even the empty condition is false.
    if (!m_settings)
        return false;
    if (!name)
        return true;
    const CLogTokenText text(name);
    if (!m_settings->musicCondition.Count()) {
        LogPrint(AUDIO_LOG_WARNING, u"Could not find music condition '%s'.  No conditions exist in audio settings.",
                 text.Str());
        return false;
    }
    const MusicConditionData* condition = ScriptFindRecord(m_settings->musicCondition, name);
    if (!condition) {
        LogPrint(AUDIO_LOG_WARNING, u"Could not find music condition '%s'", text.Str());
        return false;
    }
    Script::IContext* context = AudioScriptsGetContext();
    if (!context)
        return false;
    // Remembers the depth so that values already on the context's stack are left alone.
    const uint32_t stackBefore = context->GetStackSize();
    if (!context->Execute(condition->byteCode.Data(), condition->byteCode.Count(), nullptr)) {
        LogPrint(AUDIO_LOG_ERROR, u"Music condition '%s' script execution error: %s", text.Str(),
                 context->GetErrorText());
        // Called for its clean-up only; whatever the failed byte code left does not count as an
        // answer.
        MusicPopResult(context, stackBefore);
        return false;
    }
    return MusicPopResult(context, stackBefore);
}

// --- the pass ------------------------------------------------------------------------

void CMusicStack::Update() {
    CCritSectScope lock(MusicState().lock);
    if (!m_settings)
        return;
    MusicAssertUpdateThread();
    if (m_current) {
        m_current->Update();
        if (!m_current->IsActive()) {
            // Only one playlist can be fading as the previous one, so an older one is stopped and
            // let go to make room. The reference of m_current then moves over with the pointer,
            // without AddRef or Release.
            MusicStopAndRelease(m_previous);
            m_previous = m_current;
            m_current = nullptr;
        }
    }
    if (m_previous)
        m_previous->Update();
    UpdateTrackers();
    ChooseCurrent();
    // Runs every pass and not just after a switch, so Start has to leave a playlist that is
    // already running as it is.
    if (m_current)
        m_current->Start();
}

// The playlists below the top keep their timing. The previous playlist was
// updated already (a tracker may still hold it), and one of the current's
// name plays as the current.
void CMusicStack::UpdateTrackers() {
    const Token64 currentName = m_current ? m_current->GetName() : 0;
    for (CMusicTracker* tracker = m_stack.Head(); tracker; tracker = m_stack.Next(tracker)) {
        CMusicPlaylist* playlist = tracker->m_playlist;
        if (!playlist || playlist == m_previous || (m_current && playlist->GetName() == currentName))
            continue;
        playlist->Update();
    }
}

void CMusicStack::ChooseCurrent() {
    const CMusicTracker* topTracker = m_stack.Head();
    CMusicPlaylist* top = topTracker ? topTracker->m_playlist : nullptr;
    if (!m_current) {
        if (top) {
            // m_current needs a reference of its own, because the tracker can release the playlist
            // at any time between passes.
            top->AddRef();
            m_current = top;
        }
        return;
    }
    // Compares names and not pointers: a second request for the music that is playing does not
    // restart it.
    if (top && top->GetName() == m_current->GetName())
        return;
    // This also holds with an empty stack: after its tracker was removed, a song that cannot be
    // interrupted still plays on until it can.
    if (!m_current->CanBeInterrupted() && (!top || !top->IsInterrupting()))
        return;
    m_current->Stop();
    MusicStopAndRelease(m_previous);
    m_previous = m_current;
    m_current = nullptr;
    if (top) {
        top->AddRef();
        m_current = top;
    }
}

// --- what the context stores ------------------------------------------------------------

bool CMusicStack::IsMusicPlaying() const {
    CCritSectScope lock(MusicState().lock);
    return m_current && m_current->IsPlaying();
}

bool CMusicStack::IsMusicActive() const {
    CCritSectScope lock(MusicState().lock);
    return m_current && m_current->IsActive();
}

Token64 CMusicStack::GetCurrentMusicName() const {
    CCritSectScope lock(MusicState().lock);
    return m_current ? m_current->GetName() : 0;
}

void CMusicStack::GetMusicStackText(std::u16string& text) const {
    CCritSectScope lock(MusicState().lock);
    text.clear();
}

unsigned CMusicStack::GetTrackerCount() const {
    CCritSectScope lock(MusicState().lock);
    unsigned count = 0;
    for (CMusicTracker* tracker = m_stack.Head(); tracker; tracker = m_stack.Next(tracker))
        ++count;
    return count;
}

}  // namespace Audio
