/*
 * Runs a playlist as a state machine over at most two players, the current song and the one before
 * it. Init picks the songs and hands their conditions and weights to the file iterator, and Start
 * leaves the idle state. Update then moves between silence, starting a song and playing it. One
 * timer, m_stateTimer, serves both the silences and the maximum play length, so each change of
 * state that needs it starts it anew. Players are updated in every state, which lets songs fade
 * out after Stop.
 */
#include "Engine/Audio/AuMusicPlaylist.h"

#include "Engine/Audio/AuExternalPlaylist.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMusicPlayer.h"
#include "Engine/Audio/AuMusicStack.h"
#include "Engine/Audio/AuPool.h"
#include "Engine/Audio/AuScriptFormat.h"
#include "Engine/Audio/AuSound.h"
#include "Engine/Audio/AuSoundServices.h"
#include "Engine/Audio/AuSoundValues.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"

#include <vector>

namespace Audio {
namespace {

TAudioPool<CMusicPlaylist>& MusicPlaylistPool() {
    static TImmortal<TAudioPool<CMusicPlaylist>> s_pool(AUDIO_STRIPE_SCRIPT);
    return s_pool.Get();
}

// Takes the pointer by reference and clears it, so a slot never keeps a released player. An empty
// slot is fine.
void MusicReleasePlayer(CMusicPlayer*& player) {
    if (player)
        player->Release();
    player = nullptr;
}

void MusicStartTimer(CTimer& timer, const RangeData& range) {
    // Without a range the timer gets no limit, and the song plays until it ends or is stopped.
    if (RangeIsSet(range))
        timer.Start(AudioRandomRangeData(range));
    else
        timer.StartUnlimited();
}

}  // namespace

CMusicPlaylist* CMusicPlaylist::Create() {
    return MusicPlaylistPool().New();
}

CMusicPlaylist::CMusicPlaylist() = default;

CMusicPlaylist::~CMusicPlaylist() {
    // Dropping the last reference to a player stops its channel at once, without a fade. A
    // playlist whose songs should fade out has to be kept and updated until they have.
    MusicReleasePlayer(m_currentPlayer);
    MusicReleasePlayer(m_previousPlayer);
}

void CMusicPlaylist::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    if (!m_refCount || --m_refCount)
        return;
    MusicPlaylistPool().Delete(this);
}

bool CMusicPlaylist::IsInterrupting() const {
    return m_data && (uint32_t(m_data->flags) & MUSIC_PLAYLIST_FLAG_INTERRUPTING);
}

Token64 CMusicPlaylist::GetName() const {
    return m_data ? Token64(m_data->name) : 0;
}

bool CMusicPlaylist::EvaluateCondition(Token64 condition) {
    // The iterator calls back here, through the pointer Init passes to Setup, to ask whether an
    // entry may be chosen.
    return CMusicStack::Get().EvaluateMusicCondition(condition);
}

// --- set-up ----------------------------------------------------------------------

void CMusicPlaylist::Init(const MusicPlaylistData* data) {
    ASSERTMSG(data, "data");
    if (!data)
        return;
    // Kept before the category is looked up, so GetName works even if that fails. The state then
    // stays STATE_NONE, in which Start and Skip do nothing.
    m_data = data;
    m_category = AudioSoundServices()->FindCategory(data->category);
    if (!m_category) {
        const CLogTokenText name(data->category);
        LogPrint(AUDIO_LOG_ERROR, u"Category %s not found!", name.Str());
        return;
    }
    // The primary external playlist wins over the secondary; if neither is loaded, the record's
    // own files are used.
    m_external = ExternalPlaylistFindLoaded(data->primaryPlaylistId);
    if (!m_external)
        m_external = ExternalPlaylistFindLoaded(data->secondaryPlaylistId);
    const unsigned count = GetEntryCount();
    // Filled in entry order, so an index from the iterator is also the index GetEntry expects.
    std::vector<FileEntryValues> values(count);
    for (unsigned i = 0; i < count; ++i) {
        const FileNameData* entry = GetEntry(int(i));
        values[i].condition = entry->condition;
        values[i].weight = entry->weight;
    }
    m_iterator.Setup(values.data(), count, data->fileIterateMode, this);
    m_state = STATE_IDLE;
}

unsigned CMusicPlaylist::GetEntryCount() const {
    return m_external ? m_external->GetEntryCount() : m_data->fileName.Count();
}

const FileNameData* CMusicPlaylist::GetEntry(int index) const {
    if (index < 0 || unsigned(index) >= GetEntryCount())
        return nullptr;
    return m_external ? m_external->GetEntries() + index : m_data->fileName.Data() + index;
}

// --- the stack's operations ----------------------------------------------------------

void CMusicPlaylist::Start() {
    if (m_state != STATE_IDLE)
        return;
    if (RangeIsSet(m_data->initialSilence)) {
        m_stateTimer.Start(AudioRandomRangeData(m_data->initialSilence));
        m_state = STATE_INITIAL_SILENCE;
    } else {
        m_state = STATE_NEXT;
    }
    // Started once here and not per song, so the play time includes the initial silence and runs
    // on across songs.
    m_playTimer.StartUnlimited();
}

void CMusicPlaylist::Stop() {
    // Going back to idle allows a new Start while the old songs are still fading. A playlist that
    // was never set up must not become startable, hence the check.
    if (m_state != STATE_NONE)
        m_state = STATE_IDLE;
    StopPlayers();
}

void CMusicPlaylist::StopPlayers() {
    if (m_currentPlayer)
        m_currentPlayer->StopWithFade();
    if (m_previousPlayer)
        m_previousPlayer->StopWithFade();
}

void CMusicPlaylist::Skip() {
    switch (m_state) {
    case STATE_IDLE:
    case STATE_INITIAL_SILENCE:
    case STATE_INTERVAL_SILENCE:
        // A skip during a silence ends it, and one in the idle state starts the playlist without
        // the initial silence.
        m_state = STATE_NEXT;
        break;
    case STATE_PLAYING:
        StopPlayers();
        // The state stays STATE_PLAYING whether or not a song was started. If a second skip comes
        // while the song before is still fading, StartNext refuses; the current song fades out and
        // its end leads to the interval silence.
        StartNext();
        break;
    default:
        break;
    }
}

// At most two players at a time: the next song waits for the previous one
// to have faded out.
bool CMusicPlaylist::StartNext() {
    // Tested before the iterator moves, so waiting for the fade does not use up an entry. When the
    // call comes from Update, a refusal leaves STATE_NEXT in place and the next pass tries again.
    if (m_previousPlayer && !m_previousPlayer->IsFinished())
        return false;
    if (!m_iterator.Next())
        return false;
    const FileNameData* entry = GetEntry(m_iterator.GetIndex());
    if (!entry || !entry->fileName.Get())
        return false;
    CMusicPlayer* player = CMusicPlayer::Create();
    if (!player)
        return false;
    // The old previous player is finished or absent here. The current one moves into its slot,
    // where it goes on being updated through its fade-out.
    MusicReleasePlayer(m_previousPlayer);
    m_previousPlayer = m_currentPlayer;
    m_currentPlayer = player;
    MusicPlayParams params;
    params.category = m_category;
    params.record = m_data;
    params.fileSource = m_external ? FILE_SOURCE_DISK_EXTERNAL : FILE_SOURCE_DATA;
    params.entry = entry;
    params.playlist = this;
    player->Init(params);
    // The limit counts from the creation of the player, so loading time is part of it. Init may
    // already have failed; UpdatePlaying then finds an inactive player and turns to the interval
    // silence.
    MusicStartTimer(m_stateTimer, m_data->maxPlayLength);
    AudioSoundServices()->RequestPass();
    return true;
}

// --- Update ----------------------------------------------------------------------------

void CMusicPlaylist::Update() {
    m_stateTimer.Advance();
    m_playTimer.Advance();
    // Players go first, so the steps below see a song that ended in this very pass.
    UpdatePlayers();
    if (m_state == STATE_INITIAL_SILENCE && m_stateTimer.IsExpired())
        m_state = STATE_NEXT;
    // Follows the silence check directly, so a song can start in the same pass in which the
    // initial silence runs out.
    if (m_state == STATE_NEXT && StartNext())
        m_state = STATE_PLAYING;
    if (m_state == STATE_PLAYING)
        UpdatePlaying();
    else if (m_state == STATE_INTERVAL_SILENCE && m_stateTimer.IsExpired())
        m_state = STATE_NEXT;
}

void CMusicPlaylist::UpdatePlayers() {
    if (m_currentPlayer)
        m_currentPlayer->Update();
    if (m_previousPlayer) {
        m_previousPlayer->Update();
        // Frees the slot StartNext waits for. A finished current player stays until the next song
        // pushes it into this slot.
        if (m_previousPlayer->IsFinished())
            MusicReleasePlayer(m_previousPlayer);
    }
}

void CMusicPlaylist::UpdatePlaying() {
    // The interval counts from the start of the fade-out: with an interval of 5 s and a fade of 2
    // s, about 3 s are silent. An interval shorter than the fade makes the two songs overlap.
    if (m_stateTimer.IsRunning() && m_stateTimer.IsExpired()) {
        m_state = STATE_INTERVAL_SILENCE;
        if (m_currentPlayer)
            m_currentPlayer->StopWithFade();
    }
    if (!m_currentPlayer || !m_currentPlayer->IsActive())
        m_state = STATE_INTERVAL_SILENCE;
    // Both the cut and the song's own end arrive here, so the interval is started once even if
    // both happen in one pass.
    if (m_state == STATE_INTERVAL_SILENCE)
        StartIntervalSilence();
}

// An empty range gives 0: the next song starts at the following pass.
void CMusicPlaylist::StartIntervalSilence() {
    m_stateTimer.Start(RangeIsSet(m_data->intervalSilence) ? AudioRandomRangeData(m_data->intervalSilence) : 0.0f);
}

}  // namespace Audio
