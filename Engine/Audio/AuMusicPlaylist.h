#pragma once
// A music playlist: plays the songs of one music playlist record. It waits
// an initial silence, plays one song after another chosen by its file
// iterator, cuts a song at the maximum play length, waits an interval
// silence between songs and cross-fades by keeping the previous song's
// player while it fades out. Its songs are the record's own files, or the
// files of a registered external playlist the record names. The music
// stack creates playlists and drives them; update thread only.

#include "Engine/Audio/AuFileIterator.h"
#include "Engine/Audio/AuUtil.h"
#include "Services/Token/Token.h"

#include "Core/Platform/Common/Thread.h"

#include <cstdint>

template <class T>
class TAudioPool;

namespace Audio {

class CExternalPlaylist;
class CMusicPlayer;
class ICategory;
struct FileNameData;
struct MusicPlaylistData;

// MusicPlaylistData::flags.
enum : uint32_t {
    MUSIC_PLAYLIST_FLAG_LOOP = 0x1,          // each song of the game data loops
    MUSIC_PLAYLIST_FLAG_INTERRUPTING = 0x2,  // interrupts, and may be interrupted, at once
};

class CMusicPlaylist final : public IFileCondition, public IRefCount {
public:
    enum EState : int32_t {
        STATE_NONE = 0,  // not set up, or its category does not exist
        STATE_IDLE = 1,
        STATE_NEXT = 2,
        STATE_INITIAL_SILENCE = 3,
        STATE_PLAYING = 4,
        STATE_INTERVAL_SILENCE = 5,
    };

    // A playlist from the spare list with one reference; null when memory runs out.
    static CMusicPlaylist* Create();

    void Init(const MusicPlaylistData* data);
    // Only in the idle state: at once, or after a random initial silence.
    void Start();
    void Stop();
    void Skip();
    void Update();

    bool IsActive() const { return m_state != STATE_NONE && m_state != STATE_IDLE; }
    bool IsInterrupting() const;
    bool CanBeInterrupted() const { return m_state != STATE_PLAYING || IsInterrupting(); }
    bool IsPlaying() const { return m_state == STATE_PLAYING; }
    const MusicPlaylistData* GetData() const { return m_data; }
    Token64 GetName() const;
    int32_t GetState() const { return m_state; }
    // The music's play time.
    float GetPlayTime() const { return m_playTimer.GetElapsed(); }
    CMusicPlayer* GetCurrentPlayer() const { return m_currentPlayer; }
    CMusicPlayer* GetPreviousPlayer() const { return m_previousPlayer; }
    const CTimer& GetStateTimer() const { return m_stateTimer; }
    const CFileIterator& GetIterator() const { return m_iterator; }
    CExternalPlaylist* GetExternalPlaylist() const { return m_external; }

    // IFileCondition: the music condition of the entry.
    bool EvaluateCondition(Token64 condition) override;

    // IRefCount
    void Release() override;
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

private:
    friend class ::TAudioPool<CMusicPlaylist>;

    CMusicPlaylist();
    ~CMusicPlaylist() override;

    unsigned GetEntryCount() const;
    const FileNameData* GetEntry(int index) const;
    bool StartNext();
    void UpdatePlayers();
    void UpdatePlaying();
    void StartIntervalSilence();
    void StopPlayers();

    uint32_t m_refCount = 1;
    const MusicPlaylistData* m_data = nullptr;
    int32_t m_state = STATE_NONE;
    CFileIterator m_iterator;
    ICategory* m_category = nullptr;
    CMusicPlayer* m_currentPlayer = nullptr;
    CMusicPlayer* m_previousPlayer = nullptr;
    CTimer m_stateTimer;
    CTimer m_playTimer;
    CExternalPlaylist* m_external = nullptr;  // the table's, not counted
};

}  // namespace Audio
