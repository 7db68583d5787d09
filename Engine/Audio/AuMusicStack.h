#pragma once
// The music stack: the requests for music (the game's PlayMusic and the
// music cues of playing scripts) as trackers ordered by priority and, among
// equal priorities, by recency. The top tracker's playlist is the one that
// plays; the playlist it replaced fades out as the previous one, and the
// playlists of the trackers below keep their timing. The settings' music
// conditions are evaluated here too. Update thread only, under the music
// lock (docs/audio-music.md).

#include "Core/Collections/List.h"
#include "Services/Token/Token.h"

#include <cstddef>
#include <cstdint>
#include <string>

template <class T>
class TImmortal;

namespace Audio {

class CMusicPlaylist;
struct AudioSettingsData;
struct MusicPlaylistData;

// A tracker's priority (the context's PlayMusic priorities).
enum EMusicTrackerPriority : int32_t {
    PRIORITY_LOWEST = 0,
    PRIORITY_LOW = 1,
    PRIORITY_NORMAL = 2,
    PRIORITY_HIGH = 3,
    PRIORITY_HIGHEST = 4,
};

// One request for a music playlist. Its owner (the context's tracker list,
// or a script) keeps it; the stack links it while it is on the stack.
class CMusicTracker {
public:
    CMusicTracker() = default;
    CMusicTracker(const CMusicTracker&) = delete;
    CMusicTracker& operator=(const CMusicTracker&) = delete;
    // Off the stack, with its playlist released.
    ~CMusicTracker();

    Token64 GetName() const { return m_name; }
    int32_t GetPriority() const { return m_priority; }
    void SetName(Token64 name) { m_name = name; }
    void SetPriority(int32_t priority) { m_priority = priority; }
    bool IsOnStack() const { return m_stackLink.IsLinked(); }
    // The playlist it created (not counted for the caller), or null.
    CMusicPlaylist* GetPlaylist() const { return m_playlist; }

    Token64 m_name = 0;
    int32_t m_priority = PRIORITY_NORMAL;
    // One reference, or null; the stack sets and releases it.
    CMusicPlaylist* m_playlist = nullptr;
    // The stack's list.
    TLink<CMusicTracker> m_stackLink;
    // Its owner's list (the context's trackers).
    TLink<CMusicTracker> m_ownerLink;
};

// Puts the tracker on the stack and creates its playlist; a name without a
// playlist record takes it off again.
void MusicInsertTracker(CMusicTracker* tracker);
// Takes the tracker off the stack and releases its playlist without
// stopping it (it fades out only while it is the current or the previous one).
void MusicRemoveTracker(CMusicTracker* tracker);

// The context's own trackers (the game's PlayMusic requests), on the
// update thread. Play reuses the first tracker not on the stack, else
// makes one; playing a name twice pushes two trackers.
void MusicPlayContext(Token64 playlist, int32_t priority);
// Name 0 stops every tracker of the stack (the scripts' ones too); any
// other name takes the context's trackers of that name off the stack.
void MusicStopContext(Token64 playlist);
unsigned MusicContextTrackerCount();
// Engine shutdown: every context tracker off the stack and freed.
void MusicFreeContextTrackers();

class CMusicStack {
public:
    static CMusicStack& Get();

    void Insert(CMusicTracker* tracker);
    void Remove(CMusicTracker* tracker);
    // Stops the tracker's playlist, releases it and takes the tracker off.
    void Stop(CMusicTracker* tracker);
    // Stops the current playlist and every tracker's playlist; every
    // tracker leaves the stack (keeping its playlist).
    void StopAll();
    // The current playlist moves on to its next song.
    void Skip();
    // StopAll, then the current and the previous playlist are released.
    void ShutDown();
    // Once a pass while settings are loaded.
    void Update();

    // The settings load hands its root in; null at unload.
    void SetSettings(const AudioSettingsData* settings);
    const AudioSettingsData* GetSettings() const { return m_settings; }
    // The playlist record of a name (binary search), or null.
    const MusicPlaylistData* FindPlaylistData(Token64 name) const;

    bool IsMusicPlaying() const;
    bool IsMusicActive() const;
    // The current playlist's name, or 0.
    Token64 GetCurrentMusicName() const;
    // Name 0 is true; false without settings, for a missing condition or
    // failing byte code; else whether the byte code's result is not 0.
    bool EvaluateMusicCondition(Token64 name) const;
    // The debug text: always empty.
    void GetMusicStackText(std::u16string& text) const;

    CMusicTracker* GetTop() const { return m_stack.Head(); }
    CMusicTracker* GetBelow(const CMusicTracker* tracker) const { return m_stack.Next(tracker); }
    CMusicPlaylist* GetCurrent() const { return m_current; }
    CMusicPlaylist* GetPrevious() const { return m_previous; }
    unsigned GetTrackerCount() const;

private:
    friend class ::TImmortal<CMusicStack>;
    CMusicStack() = default;

    void Place(CMusicTracker* tracker);
    void Unlink(CMusicTracker* tracker);
    void CreatePlaylist(CMusicTracker* tracker);
    void UpdateTrackers();
    void ChooseCurrent();

    TList<CMusicTracker> m_stack{int(offsetof(CMusicTracker, m_stackLink))};
    CMusicPlaylist* m_current = nullptr;
    CMusicPlaylist* m_previous = nullptr;
    const AudioSettingsData* m_settings = nullptr;
};

}  // namespace Audio
