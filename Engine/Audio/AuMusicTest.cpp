/*
 * Drives the music stack, its playlists and their players through a test engine with a fake device
 * and checks the outcome pass by pass. A test describes its playlists, loads them, pushes trackers
 * and then advances time with Pass or Run, reading states, the recorded device calls and the log.
 * Loading has to come before pushing, because a tracker whose name has no record leaves the stack
 * at once. Parameterised suites cover interruption, player failures and music conditions.
 */
#include "Engine/Audio/AuMusicTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Audio;

namespace {

// The names differ from each other and from 0, which the stack uses for "no music" and "stop
// everything".
constexpr Token64 MUSIC_A = 0xA1;
constexpr Token64 MUSIC_B = 0xB2;
constexpr Token64 MUSIC_C = 0xC3;
constexpr Token64 MUSIC_D = 0xD4;

SAuMusicPlaylistSpec Playlist(Token64 name, uint32_t flags = 0) {
    SAuMusicPlaylistSpec spec;
    spec.name = name;
    spec.flags = flags;
    spec.files = {u"Music/Song1.asnd", u"Music/Song2.asnd"};
    return spec;
}

// Widens char by char, which is right for plain ASCII such as hexadecimal digits.
std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Owns the engine and the trackers, and registers the two song files that Playlist names. A test
// that needs other lengths or a missing file changes this before it pushes.
class CMusicTest : public ::testing::Test {
protected:
    CMusicTest() {
        engine.files().Add(u"Music/Song1.asnd", 30.0f);
        engine.files().Add(u"Music/Song2.asnd", 30.0f);
    }

    CMusicTracker* Push(Token64 name, int32_t priority) {
        // Each tracker has its own allocation, because the stack links to its address; held by
        // value, the trackers would move when the vector grows.
        m_trackers.push_back(std::make_unique<CMusicTracker>());
        CMusicTracker* tracker = m_trackers.back().get();
        tracker->SetName(name);
        tracker->SetPriority(priority);
        MusicInsertTracker(tracker);
        return tracker;
    }
    // Lists the names from the top of the stack down, so the first one is the request that should
    // be heard.
    static std::vector<Token64> StackNames() {
        std::vector<Token64> names;
        const CMusicStack& stack = CMusicStack::Get();
        for (const CMusicTracker* tracker = stack.GetTop(); tracker; tracker = stack.GetBelow(tracker))
            names.push_back(tracker->GetName());
        return names;
    }
    static CMusicPlaylist* Current() { return CMusicStack::Get().GetCurrent(); }
    static CMusicPlaylist* Previous() { return CMusicStack::Get().GetPrevious(); }
    static Token64 CurrentName() { return CMusicStack::Get().GetCurrentMusicName(); }
    // False as well when there is no playlist, or when the playlist has not created a player yet.
    static bool PlayerPlays(const CMusicPlaylist* playlist) {
        return playlist && playlist->GetCurrentPlayer() &&
               playlist->GetCurrentPlayer()->GetState() == CMusicPlayer::STATE_PLAYING;
    }
    // Passes until the current playlist's song has its channel playing.
    void RunUntilPlaying() {
        for (int i = 0; i < 20 && !PlayerPlays(Current()); ++i)
            engine.Pass();
        // A failed ASSERT leaves only this helper. The calling test goes on, so its own next
        // checks may fail too.
        ASSERT_TRUE(PlayerPlays(Current()));
    }
    // Gives the digits without "0x"; the log lines that have the prefix bring it with them.
    static std::u16string Address(const void* pointer) {
        char text[32];
        std::snprintf(text, sizeof(text), "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer)));
        return Widen(text);
    }

    CAuMusicTestEngine engine;
    // The trackers outlive the engine's shutdown of the stack.
    std::vector<std::unique_ptr<CMusicTracker>> m_trackers;
};

// --- the stack's order ---------------------------------------------------------------

TEST_F(CMusicTest, EqualPrioritiesPutTheMostRecentOnTopAndLowerOnesBelow) {
    engine.Load({Playlist(MUSIC_A), Playlist(MUSIC_B), Playlist(MUSIC_C), Playlist(MUSIC_D)});
    Push(MUSIC_A, PRIORITY_NORMAL);
    Push(MUSIC_B, PRIORITY_NORMAL);
    // B came later at the same priority and lies above A.
    EXPECT_EQ(StackNames(), (std::vector<Token64>{MUSIC_B, MUSIC_A}));
    Push(MUSIC_C, PRIORITY_LOW);
    EXPECT_EQ(StackNames(), (std::vector<Token64>{MUSIC_B, MUSIC_A, MUSIC_C}));
    Push(MUSIC_D, PRIORITY_HIGH);
    EXPECT_EQ(StackNames(), (std::vector<Token64>{MUSIC_D, MUSIC_B, MUSIC_A, MUSIC_C}));
    // A second tracker with A's name is a separate entry. It is not merged with the first, and its
    // lowest priority puts it under C.
    Push(MUSIC_A, PRIORITY_LOWEST);
    EXPECT_EQ(StackNames(), (std::vector<Token64>{MUSIC_D, MUSIC_B, MUSIC_A, MUSIC_C, MUSIC_A}));
}

TEST_F(CMusicTest, TrackerLinesPrintTheWholeAddress) {
    engine.Load({Playlist(MUSIC_A)});
    // Empties the log of what loading wrote, so that the comparison below can ask for exact
    // contents.
    engine.log().Take();
    CMusicTracker* tracker = Push(MUSIC_A, PRIORITY_NORMAL);
    const std::u16string address = Address(tracker);
    // Above 4 GiB on 64-bit Linux: a 32-bit format would lose the top.
    EXPECT_GT(reinterpret_cast<uintptr_t>(tracker), uintptr_t(UINT32_MAX));
    EXPECT_EQ(engine.log().Take(),
              (std::vector<std::u16string>{u"Info: MusicInsertTracker (CMusicTracker * tracker = " + address + u")",
                                           u"Info: MusicStack::Insert (MusicTracker * tracker = 0x" + address + u")"}));
    MusicRemoveTracker(tracker);
    EXPECT_EQ(engine.log().Take(),
              (std::vector<std::u16string>{u"Info: MusicRemoveTracker (MusicTracker * tracker = " + address + u")",
                                           u"Info: MusicTracker::Remove (MusicTracker * tracker = 0x" + address + u")"}));
}

TEST_F(CMusicTest, ANameWithoutARecordLeavesTheStackAsItWas) {
    engine.Load({Playlist(MUSIC_A)});
    Push(MUSIC_A, PRIORITY_NORMAL);
    engine.log().Take();
    // The highest priority would put this tracker on top if its name had a record, so it shows
    // that a failed insertion does not disturb the order.
    CMusicTracker* unknown = Push(MUSIC_B, PRIORITY_HIGHEST);
    EXPECT_FALSE(unknown->IsOnStack());
    EXPECT_EQ(unknown->GetPlaylist(), nullptr);
    EXPECT_EQ(StackNames(), std::vector<Token64>{MUSIC_A});
    const std::vector<std::u16string> lines = engine.log().Take();
    // Two lines come from the insertion; the third is written when the playlist cannot be created
    // and the tracker is unlinked again.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], u"Info: MusicTracker::Remove (MusicTracker * tracker = 0x" + Address(unknown) + u")");
}

TEST_F(CMusicTest, WithoutSettingsNothingStaysOnTheStack) {
    // Nothing was loaded, so the lookup finds no record for a name that other tests play without
    // trouble.
    CMusicTracker* tracker = Push(MUSIC_A, PRIORITY_NORMAL);
    EXPECT_FALSE(tracker->IsOnStack());
    engine.Pass();
    EXPECT_EQ(CurrentName(), 0u);
}

// --- switching ---------------------------------------------------------------------------

// A playing song of a playlist without the interrupting flag ends before a
// higher request takes over, unless one of the two interrupts.
struct SInterruptCase {
    // The flags of MUSIC_A, which is playing when the other request arrives.
    uint32_t currentFlags;
    // The flags of MUSIC_B, pushed with the greater priority.
    uint32_t topFlags;
    bool switchesAtOnce;
};

class CMusicInterruptTest : public CMusicTest, public ::testing::WithParamInterface<SInterruptCase> {};

TEST_P(CMusicInterruptTest, AHigherRequestWaitsForTheSongUnlessEitherInterrupts) {
    const SInterruptCase& c = GetParam();
    SAuMusicPlaylistSpec a = Playlist(MUSIC_A, c.currentFlags);
    // Long enough for the replaced song to be still fading when it is looked at one pass after the
    // switch.
    a.fadeOut = 2.0f;
    engine.Load({a, Playlist(MUSIC_B, c.topFlags)});
    // Makes the song end after 5 s, so the waiting case can be followed to its end.
    engine.device().channelSeconds = 5.0f;
    Push(MUSIC_A, PRIORITY_NORMAL);
    RunUntilPlaying();
    CMusicPlaylist* first = Current();
    Push(MUSIC_B, PRIORITY_HIGH);
    engine.Pass();
    if (c.switchesAtOnce) {
        EXPECT_EQ(CurrentName(), MUSIC_B);
        ASSERT_EQ(Previous(), first);
        // The playlist is idle at once while its player still fades: the two have separate states.
        EXPECT_EQ(first->GetState(), CMusicPlaylist::STATE_IDLE);
        EXPECT_TRUE(first->GetCurrentPlayer()->IsStopping());
        return;
    }
    EXPECT_EQ(CurrentName(), MUSIC_A);
    // Forty passes of 0.1 s leave the song about a second short of its end, so MUSIC_B is still
    // waiting.
    engine.Run(4000, 100);
    EXPECT_EQ(CurrentName(), MUSIC_A);
    // The song ends at 5 s: the interval silence may be interrupted.
    engine.Run(1200, 100);
    // By now 5.2 s have gone by. The song has ended by itself, and the waiting request has taken
    // over without a fade.
    EXPECT_EQ(CurrentName(), MUSIC_B);
    EXPECT_EQ(Previous(), first);
}

// All four combinations of the flag on either side; only the one without any flag has to wait.
INSTANTIATE_TEST_SUITE_P(Flags, CMusicInterruptTest,
                         ::testing::Values(SInterruptCase{0, 0, false},
                                           SInterruptCase{MUSIC_PLAYLIST_FLAG_INTERRUPTING, 0, true},
                                           SInterruptCase{0, MUSIC_PLAYLIST_FLAG_INTERRUPTING, true},
                                           SInterruptCase{MUSIC_PLAYLIST_FLAG_INTERRUPTING,
                                                          MUSIC_PLAYLIST_FLAG_INTERRUPTING, true}));

TEST_F(CMusicTest, ThePreviousPlaylistFadesOutOnceAPassAsItsTrackerStaysBelow) {
    SAuMusicPlaylistSpec a = Playlist(MUSIC_A, MUSIC_PLAYLIST_FLAG_INTERRUPTING);
    a.fadeOut = 1.0f;
    engine.Load({a, Playlist(MUSIC_B)});
    Push(MUSIC_A, PRIORITY_NORMAL);
    RunUntilPlaying();
    CMusicPlayer* fading = Current()->GetCurrentPlayer();
    Push(MUSIC_B, PRIORITY_HIGH);
    // The switch comes after the playlists were updated in this pass, so the fade starts at 1 and
    // this 0.1 s does not count towards it.
    engine.Pass(100);
    ASSERT_TRUE(fading->IsStopping());
    // Two steps of 0.1 s bring the fade from 1 to 0.8. If the playlist were updated once as the
    // previous one and again through its tracker, it would be at 0.6.
    engine.Pass(100);
    engine.Pass(100);
    // Two passes of 0.1 s into a fade of 1 s, although the previous playlist
    // is also the playlist of a tracker on the stack.
    EXPECT_NEAR(fading->GetChannelFade().GetCurrent(), 0.8f, 1e-4f);
    // Another second is more than the 0.8 s left of the fade, so the player has to be finished.
    engine.Run(1000, 100);
    EXPECT_EQ(Previous()->GetCurrentPlayer()->GetState(), CMusicPlayer::STATE_FINISHED);
}

TEST_F(CMusicTest, StoppingTheCurrentTrackerPlaysTheNextOneInTheSamePass) {
    engine.Load({Playlist(MUSIC_A), Playlist(MUSIC_B)});
    Push(MUSIC_A, PRIORITY_LOW);
    // Both are pushed before the first pass, so MUSIC_B becomes current directly and MUSIC_A never
    // plays before it.
    CMusicTracker* top = Push(MUSIC_B, PRIORITY_HIGH);
    RunUntilPlaying();
    EXPECT_EQ(CurrentName(), MUSIC_B);
    engine.log().Take();
    // The tracker gives up its reference here, but the stack's own keeps the playlist alive; it is
    // found as the previous one below.
    CMusicStack::Get().Stop(top);
    EXPECT_FALSE(top->IsOnStack());
    EXPECT_EQ(top->GetPlaylist(), nullptr);
    const std::u16string address = Address(top);
    EXPECT_EQ(engine.log().Take(),
              (std::vector<std::u16string>{u"Info: MusicRemoveTracker (MusicTracker * tracker = " + address + u")",
                                           u"Info: CMusicStack::Stop (MusicTracker * tracker = 0x" + address + u")"}));
    // One pass does it all: it finds MUSIC_B inactive, moves it to the previous place and takes
    // MUSIC_A from the top of the stack.
    engine.Pass();
    EXPECT_EQ(CurrentName(), MUSIC_A);
    EXPECT_EQ(Previous()->GetName(), MUSIC_B);
}

TEST_F(CMusicTest, StopAllEmptiesTheStackAndTheMusicFadesOut) {
    engine.Load({Playlist(MUSIC_A), Playlist(MUSIC_B)});
    CMusicTracker* a = Push(MUSIC_A, PRIORITY_LOW);
    Push(MUSIC_B, PRIORITY_HIGH);
    RunUntilPlaying();
    CMusicStack::Get().StopAll();
    EXPECT_TRUE(StackNames().empty());
    // Unlike Stop, StopAll leaves a tracker its playlist.
    EXPECT_NE(a->GetPlaylist(), nullptr);
    // The stopped playlist leaves the current place only in an update, and as the stack is empty
    // nothing follows it.
    engine.Pass();
    EXPECT_EQ(CurrentName(), 0u);
    EXPECT_FALSE(CMusicStack::Get().IsMusicActive());
    EXPECT_EQ(Previous()->GetName(), MUSIC_B);
}

TEST_F(CMusicTest, TheContextsTrackersAreReusedOnceOffTheStack) {
    engine.Load({Playlist(MUSIC_A), Playlist(MUSIC_B)});
    MusicPlayContext(MUSIC_A, PRIORITY_NORMAL);
    // The first tracker is still on the stack, so the same name gets a second one.
    MusicPlayContext(MUSIC_A, PRIORITY_NORMAL);
    EXPECT_EQ(MusicContextTrackerCount(), 2u);
    EXPECT_EQ(StackNames(), (std::vector<Token64>{MUSIC_A, MUSIC_A}));
    MusicStopContext(MUSIC_A);
    EXPECT_TRUE(StackNames().empty());
    // Both trackers are off the stack now. The first is reused under another name, and the count
    // stays at 2.
    MusicPlayContext(MUSIC_B, PRIORITY_NORMAL);
    EXPECT_EQ(MusicContextTrackerCount(), 2u);
    engine.Pass();
    EXPECT_EQ(CurrentName(), MUSIC_B);
    EXPECT_TRUE(CMusicStack::Get().IsMusicActive());
    // Name 0 goes through StopAll and does not look at the names.
    MusicStopContext(0);
    EXPECT_TRUE(StackNames().empty());
}

// --- the playlist, pass by pass -------------------------------------------------------------

TEST_F(CMusicTest, ASongEndsIntoTheIntervalSilenceAndTheNextStartsTwoPassesLater) {
    engine.Load({Playlist(MUSIC_A)});
    // A song of one second keeps the way to its end short.
    engine.device().channelSeconds = 1.0f;
    Push(MUSIC_A, PRIORITY_NORMAL);
    engine.Pass();
    CMusicPlaylist* playlist = Current();
    ASSERT_NE(playlist, nullptr);
    // Empty initial silence: the first pass starts the playlist, the next
    // creates the song's player.
    EXPECT_EQ(playlist->GetState(), CMusicPlaylist::STATE_NEXT);
    engine.Pass();
    EXPECT_EQ(playlist->GetState(), CMusicPlaylist::STATE_PLAYING);
    CMusicPlayer* first = playlist->GetCurrentPlayer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetState(), CMusicPlayer::STATE_LOADING);
    // The states a player goes through after loading, one in each pass. A change that joins or
    // splits two of them fails here.
    const std::vector<int32_t> playerStates = {CMusicPlayer::STATE_STARTING, CMusicPlayer::STATE_SETTING_UP,
                                               CMusicPlayer::STATE_PLAYING};
    for (const int32_t state : playerStates) {
        engine.Pass();
        EXPECT_EQ(first->GetState(), state);
    }
    EXPECT_EQ(engine.device().CallCount("CreateMemorySound"), 1u);
    EXPECT_EQ(engine.device().CallCount("SetPriority"), 1u);
    const ChannelHandle channel = first->GetChannel();
    EXPECT_TRUE(engine.device().Calls().end() !=
                std::find(engine.device().Calls().begin(), engine.device().Calls().end(),
                          "SetPriority " + std::to_string(channel) + " 4"));
    EXPECT_TRUE(CMusicStack::Get().IsMusicPlaying());
    // Ends after about ten passes, when the song's second is over.
    while (first->GetState() == CMusicPlayer::STATE_PLAYING)
        engine.Pass(100);
    EXPECT_EQ(playlist->GetState(), CMusicPlaylist::STATE_INTERVAL_SILENCE);
    // The interval has no length here, but it still takes one pass to get through.
    engine.Pass();
    EXPECT_EQ(playlist->GetState(), CMusicPlaylist::STATE_NEXT);
    // The finished player stays the current one until the next song is created, so a current
    // player does not mean that something is audible.
    EXPECT_EQ(playlist->GetCurrentPlayer(), first);
    engine.Pass();
    EXPECT_EQ(playlist->GetState(), CMusicPlaylist::STATE_PLAYING);
    EXPECT_NE(playlist->GetCurrentPlayer(), first);
    // The second entry follows the first: this playlist goes through its files in order.
    EXPECT_EQ(std::u16string(playlist->GetCurrentPlayer()->GetFileName()), u"Music/Song2.asnd");
}

TEST_F(CMusicTest, AnInitialSilenceIsWaitedBeforeTheFirstSong) {
    SAuMusicPlaylistSpec a = Playlist(MUSIC_A);
    // Both ends of the range are equal, so the length is fixed at 2 s.
    a.initialSilence[0] = a.initialSilence[1] = 2.0f;
    engine.Load({a});
    Push(MUSIC_A, PRIORITY_NORMAL);
    engine.Pass(100);
    EXPECT_EQ(Current()->GetState(), CMusicPlaylist::STATE_INITIAL_SILENCE);
    // The playlist is started at the end of the first pass, so that pass does not count towards
    // the silence. These 1.9 s leave it just short of 2 s, and the next 0.1 s ends it.
    engine.Run(1900, 100);
    EXPECT_EQ(Current()->GetState(), CMusicPlaylist::STATE_INITIAL_SILENCE);
    engine.Pass(100);
    EXPECT_EQ(Current()->GetState(), CMusicPlaylist::STATE_PLAYING);
}

TEST_F(CMusicTest, TheMaximumPlayLengthFadesTheSongOutAndTheSilenceStartsAtOnce) {
    SAuMusicPlaylistSpec a = Playlist(MUSIC_A);
    // Equal ends again make both lengths fixed: 60 s of play and 5 s of silence.
    a.maxPlayLength[0] = a.maxPlayLength[1] = 60.0f;
    a.intervalSilence[0] = a.intervalSilence[1] = 5.0f;
    a.fadeOut = 3.0f;
    engine.Load({a});
    // Replaces the 30 s from the fixture, so that the song is still playing when its 60 s are up.
    engine.files().Add(u"Music/Song1.asnd", 300.0f);
    Push(MUSIC_A, PRIORITY_NORMAL);
    RunUntilPlaying();
    CMusicPlaylist* playlist = Current();
    CMusicPlayer* song = playlist->GetCurrentPlayer();
    // 59 s is still below the maximum, so nothing has been stopped yet.
    engine.Run(59000, 100);
    EXPECT_EQ(playlist->GetState(), CMusicPlaylist::STATE_PLAYING);
    EXPECT_FALSE(song->IsStopping());
    // At 60.5 s the limit has passed. The silence is counted from the start of the fade and not
    // from its end, so the fade of 3 s runs inside the silence of 5 s.
    engine.Run(1500, 100);
    EXPECT_EQ(playlist->GetState(), CMusicPlaylist::STATE_INTERVAL_SILENCE);
    EXPECT_TRUE(song->IsStopping());
    EXPECT_EQ(song->GetState(), CMusicPlayer::STATE_PLAYING);
    // The silence of 5 s ends while nothing plays; the next song starts.
    engine.Run(5000, 100);
    EXPECT_EQ(playlist->GetPreviousPlayer(), nullptr);
    EXPECT_EQ(playlist->GetState(), CMusicPlaylist::STATE_PLAYING);
    EXPECT_NE(playlist->GetCurrentPlayer(), song);
}

TEST_F(CMusicTest, TheNextSongWaitsWhileThePreviousStillFades) {
    SAuMusicPlaylistSpec a = Playlist(MUSIC_A);
    // The file in the middle is not registered, so its player fails as soon as it tries to load.
    a.files = {u"Music/Song1.asnd", u"Music/Missing.asnd", u"Music/Song2.asnd"};
    a.fadeOut = 1.0f;
    engine.Load({a});
    Push(MUSIC_A, PRIORITY_NORMAL);
    RunUntilPlaying();
    CMusicPlaylist* playlist = Current();
    CMusicPlayer* first = playlist->GetCurrentPlayer();
    // Skip fades the first song out and starts the second at once, which
    // fails: after the silence the third must wait for the first.
    CMusicStack::Get().Skip();
    EXPECT_EQ(playlist->GetPreviousPlayer(), first);
    // The failed song and its empty silence are over after a few passes, but the first song has
    // faded for only 0.3 s of its 1 s, so the playlist is held in the next state.
    engine.Run(300, 100);
    EXPECT_EQ(playlist->GetState(), CMusicPlaylist::STATE_NEXT);
    EXPECT_EQ(playlist->GetPreviousPlayer(), first);
    // 0.8 s into the fade the playlist is still waiting.
    engine.Run(500, 100);
    EXPECT_EQ(playlist->GetState(), CMusicPlaylist::STATE_NEXT);
    // 1.1 s is past the end of the fade. The previous player is gone, and the third file may
    // start.
    engine.Run(300, 100);
    EXPECT_EQ(playlist->GetPreviousPlayer(), nullptr);
    EXPECT_EQ(playlist->GetState(), CMusicPlaylist::STATE_PLAYING);
    EXPECT_EQ(std::u16string(playlist->GetCurrentPlayer()->GetFileName()), u"Music/Song2.asnd");
}

TEST_F(CMusicTest, SkipDuringASilenceStartsTheNextSongAtTheNextPass) {
    SAuMusicPlaylistSpec a = Playlist(MUSIC_A);
    // A silence this long cannot end by itself within the test, so only Skip can bring the next
    // song.
    a.intervalSilence[0] = a.intervalSilence[1] = 30.0f;
    engine.Load({a});
    engine.device().channelSeconds = 1.0f;
    Push(MUSIC_A, PRIORITY_NORMAL);
    RunUntilPlaying();
    CMusicPlaylist* playlist = Current();
    // 1.5 s covers the song of 1 s and leaves the playlist early in its silence.
    engine.Run(1500, 100);
    ASSERT_EQ(playlist->GetState(), CMusicPlaylist::STATE_INTERVAL_SILENCE);
    CMusicStack::Get().Skip();
    // Skip changes the state directly; the player is created by the pass after it.
    EXPECT_EQ(playlist->GetState(), CMusicPlaylist::STATE_NEXT);
    engine.Pass();
    EXPECT_EQ(playlist->GetState(), CMusicPlaylist::STATE_PLAYING);
}

TEST_F(CMusicTest, AMissingCategoryIsLoggedAndNeverPlays) {
    SAuMusicPlaylistSpec a = Playlist(MUSIC_A);
    // A category the test engine does not know.
    a.category = 0x5A5A;
    engine.Load({a});
    engine.log().Take();
    CMusicTracker* tracker = Push(MUSIC_A, PRIORITY_NORMAL);
    const std::vector<std::u16string> lines = engine.log().Take();
    const CLogTokenText name(0x5A5A);
    EXPECT_NE(std::find(lines.begin(), lines.end(), u"Error: Category " + std::u16string(name.Str()) + u" not found!"),
              lines.end());
    ASSERT_NE(tracker->GetPlaylist(), nullptr);
    // The playlist exists and stays with its tracker, but a missing category keeps it from ever
    // getting a state in which it could play.
    EXPECT_EQ(tracker->GetPlaylist()->GetState(), CMusicPlaylist::STATE_NONE);
    engine.Run(100);
    EXPECT_FALSE(CMusicStack::Get().IsMusicActive());
    EXPECT_EQ(engine.device().CallCount("PlaySound"), 0u);
}

// A record's loop flag loops a song of the game data forever; an external
// playlist's file plays once.
TEST_F(CMusicTest, LoopingRecordsLoopGameDataButNotExternalFiles) {
    engine.device().SetPlaylist({u"/music/one.ogg"});
    // The external playlists are created and loaded before the settings, so that MUSIC_B finds
    // 0xE1 complete when it is pushed.
    ASSERT_TRUE(ExternalPlaylistCreate(u"/music/list.m3u", 0xE1));
    ExternalPlaylistsLoad();
    SAuMusicPlaylistSpec data = Playlist(MUSIC_A, MUSIC_PLAYLIST_FLAG_LOOP);
    SAuMusicPlaylistSpec external = Playlist(MUSIC_B, MUSIC_PLAYLIST_FLAG_LOOP);
    external.primaryPlaylist = 0xE1;
    engine.Load({data, external});
    CMusicTracker* a = Push(MUSIC_A, PRIORITY_NORMAL);
    RunUntilPlaying();
    const ChannelHandle dataChannel = Current()->GetCurrentPlayer()->GetChannel();
    CMusicStack::Get().Stop(a);
    Push(MUSIC_B, PRIORITY_NORMAL);
    // Makes the switch to MUSIC_B first. Without it RunUntilPlaying could find the stopped MUSIC_A
    // still playing and return at once with the wrong channel.
    engine.Pass();
    RunUntilPlaying();
    const ChannelHandle externalChannel = Current()->GetCurrentPlayer()->GetChannel();
    const auto& calls = engine.device().Calls();
    auto has = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); };
    EXPECT_TRUE(has("SetLoopCount " + std::to_string(dataChannel) + " -1"));
    EXPECT_TRUE(has("SetLoopMode " + std::to_string(dataChannel) + " 1"));
    // The flag is set in this record too, so the missing calls are due to the file's source and
    // not to the record.
    EXPECT_FALSE(has("SetLoopCount " + std::to_string(externalChannel) + " -1"));
    EXPECT_FALSE(has("SetLoopMode " + std::to_string(externalChannel) + " 1"));
}

TEST_F(CMusicTest, ASecondaryExternalPlaylistStreamsItsFilesFromDisk) {
    // One entry is absolute and one relative. The relative one is expected in the folder of its
    // list, as /home/player/two.ogg.
    engine.device().SetPlaylist({u"/music/one.ogg", u"two.ogg"});
    ASSERT_TRUE(ExternalPlaylistCreate(u"/home/player/list.m3u", 0xE2));
    ExternalPlaylistsLoad();
    SAuMusicPlaylistSpec a = Playlist(MUSIC_A);
    a.primaryPlaylist = 0xE1;  // not registered
    // Used because no playlist is registered under the primary name.
    a.secondaryPlaylist = 0xE2;
    engine.Load({a});
    Push(MUSIC_A, PRIORITY_NORMAL);
    RunUntilPlaying();
    EXPECT_EQ(Current()->GetExternalPlaylist(), ExternalPlaylistFind(0xE2));
    // Files from disk are streamed, so no sound is created from memory.
    EXPECT_EQ(engine.device().CallCount("CreateMemorySound"), 0u);
    // Held by reference, so that the search after Skip also sees the calls made since.
    const auto& calls = engine.device().Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "CreateFileSound /music/one.ogg " + std::to_string(SOUND_FLAG_STREAM)),
              calls.end());
    CMusicStack::Get().Skip();
    engine.Run(100);
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "CreateFileSound /home/player/two.ogg " + std::to_string(SOUND_FLAG_STREAM)),
              calls.end());
}

TEST_F(CMusicTest, AnExternalPlaylistNotLoadedYetLeavesTheRecordsOwnFiles) {
    // Registered but not loaded: the name can be found, yet there are no files to play from it.
    ASSERT_TRUE(ExternalPlaylistCreate(u"/music/later.m3u", 0xE3));
    SAuMusicPlaylistSpec a = Playlist(MUSIC_A);
    a.primaryPlaylist = 0xE3;
    engine.Load({a});
    Push(MUSIC_A, PRIORITY_NORMAL);
    RunUntilPlaying();
    // The choice was made without the external playlist, so the song comes from the record's own
    // list.
    EXPECT_EQ(Current()->GetExternalPlaylist(), nullptr);
    EXPECT_EQ(std::u16string(Current()->GetCurrentPlayer()->GetFileName()), u"Music/Song1.asnd");
    // The playlist fails to load and goes; the music plays on.
    engine.device().SetCreateFails(true);
    ExternalPlaylistsLoad();
    // Reset at once, so that only the loading of the list fails and later songs can still be
    // created.
    engine.device().SetCreateFails(false);
    EXPECT_EQ(ExternalPlaylistFind(0xE3), nullptr);
    engine.Run(100);
    EXPECT_TRUE(CMusicStack::Get().IsMusicPlaying());
}

// --- the player's failures ------------------------------------------------------------------

struct SPlayerFailure {
    const char* name;
    int32_t soundState;
    int32_t playError;
    // Whether the device refuses to create the sound at all; with soundState it creates one that
    // may report an error.
    bool createFails;
    bool missingFile;
    // Null when the case checks no line.
    const char16_t* line;
};

class CMusicPlayerFailureTest : public CMusicTest, public ::testing::WithParamInterface<SPlayerFailure> {};

TEST_P(CMusicPlayerFailureTest, AFailedSongEndsAsIfItHadPlayed) {
    const SPlayerFailure& c = GetParam();
    SAuMusicPlaylistSpec a = Playlist(MUSIC_A);
    a.files = {c.missingFile ? u"Music/Missing.asnd" : u"Music/Song1.asnd"};
    engine.Load({a});
    engine.device().SetSoundState(c.soundState);
    engine.device().SetPlayError(c.playError);
    Push(MUSIC_A, PRIORITY_NORMAL);
    // This pass only starts the playlist. The player comes in a later one, after the creation
    // failure has been switched on.
    engine.Pass();
    engine.device().SetCreateFails(c.createFails);
    engine.log().Take();
    CMusicPlaylist* playlist = Current();
    // The cases fail at different steps of the player, so the number of passes differs; six is
    // enough for the latest of them.
    for (int i = 0; i < 6 && playlist->GetState() != CMusicPlaylist::STATE_INTERVAL_SILENCE; ++i)
        engine.Pass();
    EXPECT_EQ(playlist->GetState(), CMusicPlaylist::STATE_INTERVAL_SILENCE);
    ASSERT_NE(playlist->GetCurrentPlayer(), nullptr);
    // A failed player ends in the none state, while one that played to its end is finished. The
    // playlist goes on to its silence after both.
    EXPECT_EQ(playlist->GetCurrentPlayer()->GetState(), CMusicPlayer::STATE_NONE);
    if (c.line) {
        const std::vector<std::u16string> lines = engine.log().Take();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.name;
    }
}

// Each row breaks a single step: finding the file, creating the source, the state of the sound,
// the category's limit and opening the channel.
INSTANTIATE_TEST_SUITE_P(
    Failures, CMusicPlayerFailureTest,
    ::testing::Values(
        SPlayerFailure{"missing", SOUND_STATE_READY, PLAY_ERROR_NONE, false, true, nullptr},
        SPlayerFailure{"source", SOUND_STATE_READY, PLAY_ERROR_NONE, true, false,
                       u"Error: Could not create source Music/Song1.asnd.  Device source creation error."},
        SPlayerFailure{"state", SOUND_STATE_ERROR, PLAY_ERROR_NONE, false, false,
                       u"Error: CSound: Could not create audio source from file Music/Song1.asnd"},
        SPlayerFailure{"limit", SOUND_STATE_READY, PLAY_ERROR_MAX_AUDIBLE, false, false,
                       u"Info: CSound: Reached category limit with sound file Music/Song1.asnd"},
        SPlayerFailure{"channel", SOUND_STATE_READY, PLAY_ERROR_OTHER, false, false,
                       u"Warning: CSound: Could not create audio channel from file Music/Song1.asnd"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CMusicTest, AnExternalFileTheDeviceCannotOpenIsLogged) {
    engine.device().SetPlaylist({u"/music/one.ogg"});
    ASSERT_TRUE(ExternalPlaylistCreate(u"/music/list.m3u", 0xE1));
    ExternalPlaylistsLoad();
    SAuMusicPlaylistSpec a = Playlist(MUSIC_A);
    a.primaryPlaylist = 0xE1;
    engine.Load({a});
    Push(MUSIC_A, PRIORITY_NORMAL);
    // The first pass starts the playlist and the second creates the player, which then waits to
    // load. The failure is switched on just before the third, where the sound is created.
    engine.Pass();
    engine.Pass();
    engine.device().SetCreateFails(true);
    engine.log().Take();
    engine.Pass();
    EXPECT_TRUE(engine.log().Saw(u"Error: CSound: Could not create source /music/one.ogg.  Device error"));
    EXPECT_EQ(Current()->GetCurrentPlayer()->GetState(), CMusicPlayer::STATE_NONE);
}

TEST_F(CMusicTest, TheVolumeIsTheFadeTimesTheCategoryAndTheEntry) {
    SAuMusicPlaylistSpec a = Playlist(MUSIC_A);
    a.fadeIn = 1.0f;
    a.volumes = {0.5f, 0.5f};
    engine.Load({a});
    engine.category().values.volume = 0.8f;
    Push(MUSIC_A, PRIORITY_NORMAL);
    RunUntilPlaying();
    CMusicPlayer* player = Current()->GetCurrentPlayer();
    // The fade begins when the channel starts, so the song is silent at first whatever the other
    // two factors are.
    EXPECT_FLOAT_EQ(player->GetChannelVolume(), 0.0f);
    engine.Run(500, 100);
    // Halfway through the fade of 1 s: 0.5 x 0.8 x 0.5 = 0.2.
    EXPECT_NEAR(player->GetChannelVolume(), 0.5f * 0.8f * 0.5f, 1e-5f);
    engine.Run(1000, 100);
    // After 1.5 s the fade is complete and stays at 1, which leaves 0.8 x 0.5 = 0.4.
    EXPECT_NEAR(player->GetChannelVolume(), 0.8f * 0.5f, 1e-5f);
}

// --- music conditions -------------------------------------------------------------------------

std::vector<uint8_t> PushNumber(float value) {
    // Builds one push instruction: the opcode, the type of the value and four bytes for the float.
    std::vector<uint8_t> code = {Script::OP_PUSH, Script::VALUE_TYPE_NUMBER, 0, 0, 0, 0};
    // Copied as bytes because the number begins at offset 2, where a float may not be aligned.
    std::memcpy(code.data() + 2, &value, sizeof(value));
    return code;
}

// One question to the stack: what is loaded, which condition is asked for, and the answer and log
// line expected.
struct SConditionCase {
    const char* name;
    bool loadSettings;
    bool withConditions;
    Token64 condition;
    bool expected;
    // Null means that the log has to stay empty, which is stricter than not looking at it.
    const char16_t* line;
};

class CMusicConditionTest : public CMusicTest, public ::testing::WithParamInterface<SConditionCase> {};

TEST_P(CMusicConditionTest, ConditionsAnswerByTheirByteCode) {
    const SConditionCase& c = GetParam();
    if (c.loadSettings) {
        std::vector<SAuMusicConditionSpec> conditions;
        // 0x10 answers 1, 0x20 answers 0, 0x30 is not a valid instruction and 0x40 answers a
        // negative number. The name 0x50 is left out for the case of the missing condition.
        if (c.withConditions)
            conditions = {{0x10, PushNumber(1.0f)}, {0x20, PushNumber(0.0f)}, {0x30, {0xFF}}, {0x40, PushNumber(-2.5f)}};
        engine.Load({Playlist(MUSIC_A)}, conditions);
    }
    engine.log().Take();
    EXPECT_EQ(CMusicStack::Get().EvaluateMusicCondition(c.condition), c.expected) << c.name;
    const std::vector<std::u16string> lines = engine.log().Take();
    if (c.line) {
        // The condition's name stands where the line has "{}".
        std::u16string line = c.line;
        line.replace(line.find(u"{}"), 2, CLogTokenText(c.condition).Str());
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << c.name;
    }
    else
        EXPECT_TRUE(lines.empty()) << c.name;
    // Whatever the answer, the evaluation has to leave the context's value stack as empty as it
    // found it, after failing byte code too.
    EXPECT_EQ(AudioScriptsGetContext()->GetStackSize(), 0u);
}

// Name 0 appears twice, as its answer depends on the settings: false without them and true with
// them.
INSTANTIATE_TEST_SUITE_P(
    Conditions, CMusicConditionTest,
    ::testing::Values(
        SConditionCase{"noSettings", false, false, 0, false, nullptr},
        SConditionCase{"noSettingsNamed", false, false, 0x10, false, nullptr},
        SConditionCase{"nameZero", true, true, 0, true, nullptr},
        SConditionCase{"noConditions", true, false, 0x10, false,
                       u"Warning: Could not find music condition '{}'.  No conditions exist in audio settings."},
        SConditionCase{"missing", true, true, 0x50, false, u"Warning: Could not find music condition '{}'"},
        SConditionCase{"failing", true, true, 0x30, false,
                       u"Error: Music condition '{}' script execution error: Invalid instruction"},
        SConditionCase{"one", true, true, 0x10, true, nullptr},
        SConditionCase{"zero", true, true, 0x20, false, nullptr},
        SConditionCase{"negative", true, true, 0x40, true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CMusicTest, AnEntryWhoseConditionFailsWaitsInTheNextState) {
    SAuMusicPlaylistSpec a = Playlist(MUSIC_A);
    // One condition for each of the two files, both the one that is false, so no entry can be
    // chosen.
    a.conditions = {0x20, 0x20};
    engine.Load({a}, {{0x20, PushNumber(0.0f)}});
    Push(MUSIC_A, PRIORITY_NORMAL);
    engine.Run(50);
    // The playlist keeps waiting here pass after pass; it neither ends nor plays an entry against
    // its condition.
    EXPECT_EQ(Current()->GetState(), CMusicPlaylist::STATE_NEXT);
    EXPECT_EQ(Current()->GetCurrentPlayer(), nullptr);
}

TEST_F(CMusicTest, ShutDownReleasesEveryPlaylist) {
    engine.Load({Playlist(MUSIC_A, MUSIC_PLAYLIST_FLAG_INTERRUPTING), Playlist(MUSIC_B)});
    CMusicTracker* a = Push(MUSIC_A, PRIORITY_NORMAL);
    RunUntilPlaying();
    Push(MUSIC_B, PRIORITY_HIGH);
    // The interrupting flag of MUSIC_A allows the switch in this single pass, so the shutdown
    // meets both a current and a previous playlist.
    engine.Pass();
    ASSERT_NE(Previous(), nullptr);
    engine.log().Take();
    CMusicStack::Get().ShutDown();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(Previous(), nullptr);
    EXPECT_TRUE(StackNames().empty());
    EXPECT_EQ(engine.log().Take(),
              (std::vector<std::u16string>{u"Info: CMusicStack::ShutDown ()", u"Info: CMusicStack::StopAll ()"}));
    // The stack has given up its reference, and the one left belongs to the tracker, which StopAll
    // lets keep its playlist.
    EXPECT_EQ(a->GetPlaylist()->GetRefCount(), 1u);
}

}  // namespace
