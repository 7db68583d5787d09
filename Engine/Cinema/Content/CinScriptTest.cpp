// Script content: its script-track keys by flags1 (0 to 6) on a played
// scene, keys delivered as the sequence's clock passes them, and the wait
// for a voice line on a voice whose answers the test sets.

#include "Engine/Cinema/Content/CinScript.h"

#include "Engine/Cinema/CinScriptTestScene.h"
#include "Engine/Cinema/CinTestVoice.h"
#include "Tests/TestAudioScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace Cinema;

namespace {

// The key is value-initialised, so flags2, flags3 and anything else not set here are zero. A null
// name becomes token 0.
TriggerKeyDataV33 CinKey(float time, uint8_t flags1, const char* token1 = nullptr, const char* token2 = nullptr,
                         float value1 = 0.0f) {
    TriggerKeyDataV33 key{};
    key.time = time;
    key.flags1 = flags1;
    key.token1 = token1 ? Token64FromStr(token1) : 0;
    key.token2 = token2 ? Token64FromStr(token2) : 0;
    key.value1 = value1;
    return key;
}

// "main" holds the script content "keys" (whose key at 1 s runs "mark"
// and whose skip point at 3 s pauses it) and a light; "other" and "spare" wait to be started.
std::vector<uint8_t> CinKeyScene() {
    // The script "mark" pushes 7, the number the run-script case later expects in the record.
    return CinTestScriptScene(
        {CinTestNamedSequence("main", {CinTestNamedGroup("keys", CONTENT_SCRIPT,
                                                         {CinKey(1.0f, CIN_SCRIPT_KEY_RUN_SCRIPT, "mark"),
                                                          CinKey(3.0f, CIN_SCRIPT_KEY_PAUSE)}),
                                       CinTestNamedGroup("lamp", CONTENT_AMBIENT_LIGHT)}),
         CinTestNamedSequence("other", {CinTestNamedGroup("aside", CONTENT_UI_MARKER)}),
         CinTestNamedSequence("spare", {CinTestNamedGroup("spared", CONTENT_UI_MARKER)})},
        {{"mark", CinTestAssemble("push number 7\ncall 28")}}, {});
}

// The played scene on the test's clock, which only Frame moves.
class CCinKeyWorld {
public:
    CCinKeyWorld() : m_oldClock(CinSequenceSetClock(CinTestClock)), m_played(CinKeyScene(), nullptr) {}
    // Runs before m_played is destroyed, so the scene is torn down with the old clock already back
    // in place.
    ~CCinKeyWorld() { CinSequenceSetClock(m_oldClock); }
    CCinKeyWorld(const CCinKeyWorld&) = delete;
    CCinKeyWorld& operator=(const CCinKeyWorld&) = delete;

    CSequence* Sequence(const char* name) const { return m_played.Sequence(name); }
    // The cast gives null when "keys" is not a script content, which the table test asserts
    // against before it uses the pointer.
    Cinema::CScript* Keys() const { return dynamic_cast<Cinema::CScript*>(m_played.Content("main", "keys")); }
    // One frame of the given seconds on the clock and the context.
    void Frame(float seconds) {
        // Adding 0.5 rounds to the nearest tick instead of cutting off. The context gets the same
        // seconds, so the sequence clock and the elapsed time that voice waits count move
        // together.
        g_cinTestNow += uint64_t(double(seconds) * CIN_TEST_SECOND + 0.5);
        CinemaContextGet()->Update(seconds);
    }

    // Declared before m_played because members are built in this order: the test clock has to be
    // set before the scene is created and starts to play.
    FCinClock m_oldClock;
    CCinTestPlayedScene m_played;
};

// One row of the key table: the label shown on a failure, the key to deliver, and the check run on
// the world straight after delivery.
struct SCinKeyCase {
    const char* what;
    TriggerKeyDataV33 key;
    std::function<void(CCinKeyWorld&)> check;
};

// Flags2 and flags3 are set by hand because CinKey leaves them at zero, and a zero flags3 would
// not make the sequence current.
TriggerKeyDataV33 CinStartKey() {
    TriggerKeyDataV33 key = CinKey(0.0f, CIN_SCRIPT_KEY_START_SEQUENCE, "spare");
    key.flags2 = 2;  // before the current one
    key.flags3 = 1;
    return key;
}

const SCinKeyCase s_cinKeys[] = {
    {"0 runs the scene script for this sequence", CinKey(0.0f, CIN_SCRIPT_KEY_RUN_SCRIPT, "mark"),
     [](CCinKeyWorld& t) {
         // ASSERT leaves only this lambda, which is enough to guard the index below; the loop then
         // goes on with the next row.
         ASSERT_EQ(CinTestRecorded().size(), 1u);
         EXPECT_EQ(CinTestRecorded()[0].number, 7.0f);
         EXPECT_EQ(CinTestRecorded()[0].sequence, t.Sequence("main"));
     }},
    {"1 seeks this sequence", CinKey(0.0f, CIN_SCRIPT_KEY_SEEK, nullptr, nullptr, 2.5f),
     [](CCinKeyWorld& t) { EXPECT_FLOAT_EQ(t.Sequence("main")->GetTime(), 2.5f); }},
    {"2 starts the named sequence before the current one and makes it current", CinStartKey(),
     [](CCinKeyWorld& t) {
         CScene* scene = t.m_played.Scene();
         EXPECT_TRUE(t.Sequence("spare")->IsPlaying());
         EXPECT_EQ(scene->GetCurrentSequence(), t.Sequence("spare"));
         // "main" and "other" are already active, so "spare" makes three, and being placed before
         // the current "main" puts it at index 0.
         ASSERT_EQ(scene->GetActiveSequences().size(), 3u);
         EXPECT_EQ(scene->GetActiveSequences()[0], t.Sequence("spare"));
     }},
    {"3 pauses this sequence", CinKey(0.0f, CIN_SCRIPT_KEY_PAUSE),
     [](CCinKeyWorld& t) {
         EXPECT_FALSE(t.Sequence("main")->IsPlaying());
         EXPECT_TRUE(t.Sequence("other")->IsPlaying());
     }},
    {"4 pauses the named sequence", CinKey(0.0f, CIN_SCRIPT_KEY_PAUSE_SEQUENCE, "other"),
     [](CCinKeyWorld& t) {
         EXPECT_TRUE(t.Sequence("other")->IsPaused());
         EXPECT_TRUE(t.Sequence("main")->IsPlaying());
     }},
    {"5 stops the named sequence", CinKey(0.0f, CIN_SCRIPT_KEY_STOP_SEQUENCE, "other"),
     [](CCinKeyWorld& t) {
         EXPECT_TRUE(t.Sequence("other")->IsStopped());
         EXPECT_TRUE(t.Sequence("main")->IsPlaying());
     }},
    {"6 without a text content pauses the named sequence for good",
     CinKey(0.0f, CIN_SCRIPT_KEY_WAIT_FOR_VOICE, "other", "nosuch", 1.0f),
     [](CCinKeyWorld& t) {
         // The pause comes before the text is looked up, so it holds although no wait was started.
         EXPECT_TRUE(t.Sequence("other")->IsPaused());
         EXPECT_FALSE(t.Keys()->IsWaiting());
         // Eight frames of 0.25 s make 2 s, more than the key's 1 s of extra time, which shows
         // that the extra alone starts no countdown.
         for (int i = 0; i < 8; ++i)
             t.Frame(0.25f);
         EXPECT_TRUE(t.Sequence("other")->IsPaused());
     }},
    {"6 naming a content that is not a text waits for nothing either",
     CinKey(0.0f, CIN_SCRIPT_KEY_WAIT_FOR_VOICE, "other", "lamp", 1.0f),
     [](CCinKeyWorld& t) {
         // "lamp" does exist in "main" as an ambient light, so here the type check turns it down,
         // not a failed lookup.
         EXPECT_TRUE(t.Sequence("other")->IsPaused());
         EXPECT_FALSE(t.Keys()->IsWaiting());
     }},
    {"keys naming no sequence do nothing", CinKey(0.0f, CIN_SCRIPT_KEY_STOP_SEQUENCE, "nosuch"),
     [](CCinKeyWorld& t) {
         EXPECT_TRUE(t.Sequence("other")->IsPlaying());
         EXPECT_TRUE(t.Sequence("main")->IsPlaying());
     }},
    {"an unknown first flag does nothing", CinKey(0.0f, 7, "other"),
     [](CCinKeyWorld& t) {
         // 7 is one past the last known key kind and reaches the default case; "other" is a real
         // sequence, so a wrongly matched case would show.
         EXPECT_TRUE(t.Sequence("other")->IsPlaying());
         EXPECT_TRUE(t.Sequence("main")->IsPlaying());
     }},
};

// Keys are handed straight to OnTrigger, without the clock, so each row tests the action alone.
TEST(CinScriptContent, KeysOfTheScriptTrackActByTheirFirstFlag) {
    for (const SCinKeyCase& row : s_cinKeys) {
        SCOPED_TRACE(row.what);
        // Each key on a fresh scene in which "other" has played for a while.
        CCinKeyWorld world;
        ASSERT_NE(world.Keys(), nullptr);
        // Appended and not made current, so "main" stays the current sequence and "other" follows
        // it in the active list.
        world.m_played.Scene()->StartSequence(Token64FromStr("other"), CIN_PLACE_APPEND, false);
        world.Sequence("other")->Seek(0.5f);
        // The record is reached through a free function and outlives each world, so it is emptied
        // to count only what this row's key does.
        CinTestRecorded().clear();
        world.Keys()->OnTrigger(TRACK_SCRIPT_EVENTS, row.key);
        row.check(world);
    }
}

TEST(CinScriptContent, KeysOfOtherPropertiesAreIgnored) {
    CCinKeyWorld world;
    // The same pause key on the script track would stop "main", so only the track id can be what
    // keeps it playing.
    world.Keys()->OnTrigger(TRACK_AUDIO_EVENTS, CinKey(0.0f, CIN_SCRIPT_KEY_PAUSE));
    EXPECT_TRUE(world.Sequence("main")->IsPlaying());
}

TEST(CinScriptContent, AKeyActsOnceWhenTheClockHasPassedIt) {
    CCinKeyWorld world;
    CinTestRecorded().clear();
    for (int i = 0; i < 4; ++i)
        world.Frame(0.25f);  // up to 1 s: the key waits for the next frame
    EXPECT_TRUE(CinTestRecorded().empty());
    // The first of these frames covers 1 to 1.25 s and fires the key; the other three show that it
    // does not fire again.
    for (int i = 0; i < 4; ++i)
        world.Frame(0.25f);
    ASSERT_EQ(CinTestRecorded().size(), 1u);
    EXPECT_EQ(CinTestRecorded()[0].sequence, world.Sequence("main"));
}

TEST(CinScriptContent, ASkipPointPausesTheSequenceAndSkipPlaysItOn) {
    CCinKeyWorld world;
    CSequence* main = world.Sequence("main");
    for (int i = 0; i < 13; ++i)
        world.Frame(0.25f);  // the window [3, 3.25) holds the key
    EXPECT_FALSE(main->IsPlaying());
    // The sequence rests at the end of the frame that held the key, not at the key's own 3 s.
    EXPECT_FLOAT_EQ(main->GetTime(), 3.25f);
    world.m_played.Scene()->Skip();  // no skip point ahead: plays on
    EXPECT_TRUE(main->IsPlaying());
    EXPECT_FLOAT_EQ(main->GetTime(), 3.25f);
}

// --- the voice wait ---------------------------------------------------------------

TEST(CinVoiceWait, CountsTheRestOfTheVoiceAndTheExtraSecondsOnceItPlays) {
    CCinTestVoice voice;
    CCinVoiceWait wait;
    wait.Start(&voice, 1.0f);
    // The wait takes a reference of its own, which the test voice counts from zero.
    EXPECT_EQ(voice.m_references, 1);
    EXPECT_FALSE(wait.Advance(5.0f));  // not playing yet: nothing counts
    voice.m_playing = true;
    voice.m_length = 2.0f;
    voice.m_position = 0.5f;
    EXPECT_FALSE(wait.Advance(0.1f));  // 2 - 0.5 + 1 = 2.5 s from here
    EXPECT_FALSE(wait.Advance(1.0f));
    EXPECT_FALSE(wait.Advance(1.0f));
    EXPECT_TRUE(wait.IsWaiting());
    // The call that saw the voice start took nothing off, so 2.5 - 1 - 1 - 0.5 leaves exactly 0,
    // and a rest of 0 already ends the wait.
    EXPECT_TRUE(wait.Advance(0.5f));
    EXPECT_FALSE(wait.IsWaiting());
    EXPECT_EQ(voice.m_references, 0);
    EXPECT_FALSE(wait.Advance(1.0f));  // over once
}

TEST(CinVoiceWait, AVoiceWithoutALengthIsWaitedForUntilItStops) {
    CCinTestVoice voice;
    CCinVoiceWait wait;
    // The 3 extra seconds have no effect on a voice without a length: the wait ends below in a
    // step of 0 s, as soon as the voice stops.
    wait.Start(&voice, 3.0f);
    voice.m_playing = true;
    EXPECT_FALSE(wait.Advance(0.1f));
    EXPECT_FALSE(wait.Advance(100.0f));
    voice.m_playing = false;
    EXPECT_TRUE(wait.Advance(0.0f));
    EXPECT_EQ(voice.m_references, 0);
}

TEST(CinVoiceWait, ClearingOrRestartingLetsTheVoiceGo) {
    CCinTestVoice first, second;
    CCinVoiceWait wait;
    wait.Start(&first, 0.0f);
    wait.Start(&second, 0.0f);
    EXPECT_EQ(first.m_references, 0);
    EXPECT_EQ(second.m_references, 1);
    // The count goes from 1 to 2 and back to 1, since Start adds its reference before it lets the
    // old one go.
    wait.Start(&second, 0.0f);  // the same voice again keeps its one reference
    EXPECT_EQ(second.m_references, 1);
    wait.Clear();
    EXPECT_EQ(second.m_references, 0);
    EXPECT_FALSE(wait.IsWaiting());
    // Starting with null amounts to clearing. Advance then returns false, not true, so a caller
    // does not take it for a wait that has just ended.
    wait.Start(nullptr, 1.0f);
    EXPECT_FALSE(wait.IsWaiting());
    EXPECT_FALSE(wait.Advance(10.0f));
}

TEST(CinVoiceWait, ExtraSecondsThatAreNotANumberCountAsNone) {
    CCinTestVoice voice;
    voice.m_playing = true;
    voice.m_length = 1.0f;
    CCinVoiceWait wait;
    wait.Start(&voice, std::numeric_limits<float>::quiet_NaN());
    // This call only moves the wait to counting, with a rest of 1 s and no extra; the next one
    // uses up that second.
    EXPECT_FALSE(wait.Advance(0.0f));
    EXPECT_TRUE(wait.Advance(1.0f));
}

}  // namespace
