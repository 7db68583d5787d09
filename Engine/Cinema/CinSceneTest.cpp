/*
 * Drives whole scenes through the cinema context and checks their life from loading to being
 * dropped, what the host is told and when, and how sequences, skip points, texts and variables
 * behave. Most scene files are built in memory from a description; one test reads from disk. The
 * fake clock moves in Frame, which also updates the context by the same quarter second, so
 * outcomes can be counted in frames. Scenes wait in m_held until the test or TearDown gives back
 * the host's reference.
 */
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinCoreTestUtil.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSequence.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestFolder.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

using namespace Cinema;

namespace {

constexpr uint64_t SEQ_MAIN = 0x100;
constexpr uint64_t SEQ_OTHER = 0x101;
constexpr uint64_t SEQ_THIRD = 0x102;

const std::vector<std::string> LOADED = {"Loading", "Ready"};

// Scenes through the initialised context, with a clock that moves a
// quarter second a frame.
class CinSceneTest : public testing::Test {
protected:
    void SetUp() override {
        g_cinTestNow = 500 * CIN_TEST_SECOND;
        // The fake clock is in place before the context starts, and TearDown puts the old one back
        // after the shutdown, so the context runs on test time throughout.
        m_oldClock = CinSequenceSetClock(CinTestClock);
        CinemaContextGet()->Init();
    }
    void TearDown() override {
        // The host's references go first, while the context is still initialised.
        for (IScene* scene : m_held)
            scene->Release();
        CinemaContextGet()->Shutdown();
        CinSequenceSetClock(m_oldClock);
    }

    // The starting sequence is second in the file, so a scene that merely took the first one would
    // be noticed. SEQ_MAIN ends within a few frames (0.25, 0.5, then 0.75 is past 0.6), while
    // SEQ_OTHER, at 5 seconds, outlasts the short runs here.
    static CinTestScene TwoSequences() {
        CinTestScene desc;
        desc.startingSequence = SEQ_MAIN;
        desc.sequences = {{SEQ_OTHER, 5.0f, u"", 0, {}}, {SEQ_MAIN, 0.6f, u"", 0, {}}};
        return desc;
    }
    // Three sequences, the scene playing its current one.
    CScene* CreatePlayingThree() {
        // The first frame loads the scene and the second starts SEQ_MAIN at time 0. Callers that
        // run no further frame can rely on it still playing.
        CinTestScene desc = TwoSequences();
        desc.sequences.push_back({SEQ_THIRD, 5.0f, u"", 0, {}});
        CScene* scene = Create(desc, nullptr);
        Frame();
        scene->Play(0.0f);
        Frame();
        return scene;
    }
    CScene* Create(const CinTestScene& desc, INotify* host) {
        const std::vector<uint8_t> bytes = CinTestSceneBytes(desc);
        IScene* scene = CinemaContextGet()->CreateSceneFromData(bytes.data(), uint32_t(bytes.size()), host);
        // The test owes this scene one Release, which TearDown pays unless the fixture's Release
        // did so earlier.
        m_held.push_back(scene);
        return static_cast<CScene*>(scene);
    }
    void Release(IScene* scene) {
        // Taken off the list first, or TearDown would release it a second time. The scene must be
        // in m_held, since erasing the end iterator is undefined.
        m_held.erase(std::find(m_held.begin(), m_held.end(), scene));
        scene->Release();
    }
    void Frame() {
        // The clock moves before the update, and by the same amount as the step passed to it;
        // change both together.
        g_cinTestNow += CIN_TEST_SECOND / 4;
        CinemaContextGet()->Update(0.25f);
    }

    FCinClock m_oldClock = nullptr;
    std::vector<IScene*> m_held;
    CCinTestHost m_host;
};

TEST_F(CinSceneTest, TheHostHearsLoadingReadyAndEndedInOrder) {
    CScene* scene = Create(TwoSequences(), &m_host);
    // One reference belongs to the host and one to the context's list.
    EXPECT_EQ(scene->GetRefCount(), 2u);
    EXPECT_TRUE(scene->IsLoading());
    Frame();
    EXPECT_EQ(m_host.m_calls, LOADED);
    EXPECT_TRUE(scene->IsLoaded());
    EXPECT_FALSE(scene->IsPlaying());
    // The starting sequence is current, the other one not active.
    ASSERT_NE(scene->GetCurrentSequence(), nullptr);
    EXPECT_EQ(scene->GetCurrentSequence()->GetName(), SEQ_MAIN);
    EXPECT_EQ(scene->GetActiveSequences().size(), 1u);

    scene->Play(0.0f);
    Frame();
    EXPECT_TRUE(scene->IsPlaying());
    // The frame above started the sequence at 0, so the third pass reaches 0.75 and goes past the
    // length of 0.6; the fourth is spare.
    for (int i = 0; i < 4 && !scene->IsFinished(); ++i)
        Frame();
    EXPECT_TRUE(scene->IsFinished());
    EXPECT_EQ(m_host.m_calls, (std::vector<std::string>{"Loading", "Ready", "Ended"}));
    // The host still holds it: it stays until released.
    Frame();
    EXPECT_EQ(CinemaContextGet()->GetSceneCount(), 1u);
    Release(scene);
    Frame();
    EXPECT_EQ(CinemaContextGet()->GetSceneCount(), 0u);
}

TEST_F(CinSceneTest, AHostThatReleasedTheSceneHearsNoMoreButTheScenePlaysToItsEnd) {
    CScene* scene = Create(TwoSequences(), &m_host);
    scene->Play(0.0f);
    Frame();
    Frame();
    ASSERT_TRUE(scene->IsPlaying());
    Release(scene);
    // Only the context's list holds it now.
    ASSERT_EQ(CinemaContextGet()->GetSceneAt(0), scene);
    // With the host gone the scene serves as its own receiver of notifications, which is why the
    // host's list below stops at Ready.
    EXPECT_EQ(scene->Notify(), static_cast<INotify*>(scene));
    int frames = 0;
    // The count is tested before the body touches the scene, because the context's reference is
    // the last one and the pointer is dead once the scene is dropped. The limit of five frames
    // turns a scene that never ends into a failure rather than a hang.
    while (CinemaContextGet()->GetSceneCount() && frames++ < 5) {
        EXPECT_TRUE(scene->IsPlaying() || scene->IsFinished());
        Frame();
    }
    EXPECT_EQ(CinemaContextGet()->GetSceneCount(), 0u);
    EXPECT_GE(frames, 2);  // it played on before it was dropped
    EXPECT_EQ(m_host.m_calls, LOADED);
}

TEST_F(CinSceneTest, PauseAllLeavesTheSceneIdleAndTellsTheHost) {
    CScene* scene = Create(TwoSequences(), &m_host);
    Frame();
    scene->Play(0.0f);
    Frame();
    EXPECT_FALSE(scene->IsIdle());
    // Takes effect within the call: the scene is idle and the host told before another frame runs.
    scene->PauseAll();
    EXPECT_TRUE(scene->IsIdle());
    EXPECT_EQ(m_host.m_calls, (std::vector<std::string>{"Loading", "Ready", "Paused"}));
    const float time = scene->GetTime();
    Frame();
    // The clock went on by a quarter second in that frame, yet the scene's time is exactly the
    // same.
    EXPECT_EQ(scene->GetTime(), time);
}

TEST_F(CinSceneTest, PlayBeforeReadyStartsInTheFrameAfterReady) {
    CScene* scene = Create(TwoSequences(), &m_host);
    // The request is remembered while the scene loads. The next frame makes it ready and the one
    // after starts it.
    scene->Play(0.0f);
    Frame();
    EXPECT_TRUE(scene->IsLoaded());
    EXPECT_FALSE(scene->IsPlaying());
    Frame();
    EXPECT_TRUE(scene->IsPlaying());
}

TEST_F(CinSceneTest, StopWhileLoadingFinishesAtOnceAndPlayRestartsOnlyALoadedScene) {
    CScene* scene = Create(TwoSequences(), &m_host);
    scene->Stop();
    EXPECT_TRUE(scene->IsFinished());
    scene->Play(0.0f);
    Frame();
    EXPECT_TRUE(scene->IsFinished());
    // The scene was stopped before its first frame, so not even Loading was told, and the later
    // Play did not bring it back.
    EXPECT_TRUE(m_host.m_calls.empty());

    CScene* loaded = Create(TwoSequences(), &m_host);
    Frame();
    loaded->Stop();
    EXPECT_TRUE(loaded->IsFinished());
    // Unlike the scene above, this one has its content, so Play takes it from finished back to
    // loaded at once and the next frame starts it.
    loaded->Play(0.0f);
    EXPECT_TRUE(loaded->IsLoaded());
    Frame();
    EXPECT_TRUE(loaded->IsPlaying());
}

TEST_F(CinSceneTest, AStoppedPlayingSceneEndsInItsNextFrameAndReplaysOnlyItsCurrentSequence) {
    CScene* scene = Create(TwoSequences(), &m_host);
    Frame();
    scene->Play(0.0f);
    Frame();
    scene->StartSequence(SEQ_OTHER, CIN_PLACE_APPEND, false);
    EXPECT_EQ(scene->GetActiveSequences().size(), 2u);
    scene->Stop();
    // Stopping a playing scene is a request that its next frame carries out; a scene that is
    // loading or merely loaded finishes inside Stop.
    EXPECT_FALSE(scene->IsFinished());
    Frame();
    EXPECT_TRUE(scene->IsFinished());
    EXPECT_EQ(m_host.m_calls.back(), "Ended");
    ASSERT_EQ(scene->GetActiveSequences().size(), 1u);
    EXPECT_EQ(scene->GetActiveSequences()[0]->GetName(), SEQ_MAIN);
    // SEQ_OTHER has left the active list and been stopped, but it can still be found by name
    // because it remains part of the scene.
    EXPECT_FALSE(scene->FindSequence(SEQ_OTHER)->IsPlaying());
}

// A looping background: the host plays the scene again as it hears the end.
TEST_F(CinSceneTest, APlayFromTheEndCallbackPlaysOnInTheSameFrameFromTheStart) {
    // Calls back into the scene from inside its own end notification, so the scene has to accept
    // Play in the middle of an update.
    struct CLoopingHost final : CCinTestHost {
        void OnSceneEnded() override {
            CCinTestHost::OnSceneEnded();
            if (m_scene)
                m_scene->Play(0.0f);
        }
        IScene* m_scene = nullptr;
    } host;
    CScene* scene = Create(TwoSequences(), &host);
    host.m_scene = scene;
    Frame();
    scene->Play(0.0f);
    for (int i = 0; i < 6 && host.m_calls.back() != "Ended"; ++i)
        Frame();
    ASSERT_EQ(host.m_calls.back(), "Ended");
    EXPECT_TRUE(scene->IsPlaying());
    EXPECT_FALSE(scene->IsFinished());
    ASSERT_NE(scene->GetCurrentSequence(), nullptr);
    EXPECT_EQ(scene->GetCurrentSequence()->GetName(), SEQ_MAIN);
    // The restart happened within the frame that ended the round, and no time has been added to
    // the new round yet.
    EXPECT_EQ(scene->GetCurrentSequence()->GetTime(), 0.0f);
    // It keeps looping, and a host that stops plays no more.
    for (int i = 0; i < 8; ++i)
        Frame();
    // A round takes three frames (0.25, 0.5, 0.75), so eight more frames bring two further ends on
    // top of the first and leave the third round running.
    EXPECT_GE(std::count(host.m_calls.begin(), host.m_calls.end(), "Ended"), 3);
    EXPECT_TRUE(scene->IsPlaying());
    // Without this the callback would start the scene again and it would not stay finished after
    // Stop.
    host.m_scene = nullptr;
    scene->Stop();
    Frame();
    EXPECT_TRUE(scene->IsFinished());
}

TEST_F(CinSceneTest, AnUnknownStartingSequenceStartsWithTheFirst) {
    CinTestScene desc = TwoSequences();
    desc.startingSequence = 0x999;
    CScene* scene = Create(desc, &m_host);
    ASSERT_NE(scene->GetCurrentSequence(), nullptr);
    // No frame has run: the current sequence is already chosen when the scene is created from
    // memory.
    EXPECT_EQ(scene->GetCurrentSequence()->GetName(), SEQ_OTHER);
}

TEST_F(CinSceneTest, BytesThatAreNoSceneFileFailAtOnce) {
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    IScene* scene = CinemaContextGet()->CreateSceneFromData(junk, sizeof(junk), &m_host);
    // A failed scene is still an object with a host reference, so it has to be released like any
    // other.
    m_held.push_back(scene);
    EXPECT_TRUE(scene->IsFinished());
    EXPECT_FALSE(scene->IsLoaded());
    // The failure is told during creation, with no Loading before it and no frame needed.
    EXPECT_EQ(m_host.m_calls, std::vector<std::string>{"LoadFailed"});
}

TEST_F(CinSceneTest, AMapIsAskedForAndARefusedMapFailsTheLoad) {
    CinTestScene desc = TwoSequences();
    // The map is set on SEQ_OTHER, which is not the starting sequence, and is asked for all the
    // same.
    desc.sequences[0].clientMap = u"Maps/Harbour";
    m_host.m_acceptMap = 0;
    CLogCatcher log;
    CScene* scene = Create(desc, &m_host);
    Frame();
    EXPECT_EQ(m_host.m_calls, (std::vector<std::string>{"Loading", "LoadSceneMap", "LoadFailed"}));
    EXPECT_EQ(m_host.m_map, u"Maps/Harbour");
    EXPECT_TRUE(scene->IsFinished());
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Error: Could not load cinema scene."));

    // A scene that goes on without its host refuses the map by default.
    CCinTestHost accepting;
    CScene* unheld = Create(desc, &accepting);
    Release(unheld);
    Frame();
    EXPECT_TRUE(accepting.m_calls.empty());
    // Two scenes were made. The failed one stays because the host still holds it; the released one
    // is dropped after its own failure.
    EXPECT_EQ(CinemaContextGet()->GetSceneCount(), 2u - 1u);
}

TEST_F(CinSceneTest, InWorldTheSceneWaitsForTheMapAndReleasesItAtTheEnd) {
    CinTestScene desc = TwoSequences();
    desc.sequences[0].clientMap = u"Maps/Harbour";
    CinemaContextGet()->SetInWorld(1);
    m_host.m_mapProgress = 0.5f;
    CScene* scene = Create(desc, &m_host);
    Frame();
    Frame();
    EXPECT_TRUE(scene->IsLoading());
    // Two frames have passed at a progress of 0.5, but the map was requested once.
    EXPECT_EQ(m_host.m_calls, (std::vector<std::string>{"Loading", "LoadSceneMap"}));
    // Progress need not reach 1: at 0.98 the map counts as loaded.
    m_host.m_mapProgress = 0.98f;
    Frame();
    EXPECT_TRUE(scene->IsLoaded());
    // Stopping the loaded but unplayed scene adds no Ended and keeps the map, as the single Ended
    // in the list below shows. Only the stop after playing ends the scene for the host and then
    // releases the map.
    scene->Stop();
    scene->Play(0.0f);
    Frame();
    scene->Stop();
    Frame();
    EXPECT_EQ(m_host.m_calls, (std::vector<std::string>{"Loading", "LoadSceneMap", "Ready", "Ended",
                                                        "ReleaseSceneMap"}));
    // The setting lives in the context the tests of this file share, so it is put back for the
    // next one.
    CinemaContextGet()->SetInWorld(0);
}

TEST_F(CinSceneTest, InWorldASceneWithoutAMapReleasesTheHostsMap) {
    CinemaContextGet()->SetInWorld(1);
    Create(TwoSequences(), &m_host);
    Frame();
    // The release comes between Loading and Ready, so a map the host had before is given up before
    // the scene can play.
    EXPECT_EQ(m_host.m_calls, (std::vector<std::string>{"Loading", "ReleaseSceneMap", "Ready"}));
    CinemaContextGet()->SetInWorld(0);
}

// Skip points: script keys with flag 3 in any script group of the current
// sequence; keys of other kinds and other content types do not count.
TEST_F(CinSceneTest, SkipSeeksToTheEarliestSkipPointAhead) {
    CinTestScene desc;
    desc.sequences = {{SEQ_MAIN, 9.0f, u"", 0,
                       {{0x1, CONTENT_SCRIPT, 0, {},
                         {{TRACK_SCRIPT_EVENTS, {}, {},
                           {CinTestTrigger(0.3f, 3), CinTestTrigger(4.0f, 0), CinTestTrigger(6.0f, 3),
                            CinTestTrigger(9.5f, 3)}}}},
                        {0x2, CONTENT_UI_MARKER, 0, {},
                         {{TRACK_SCRIPT_EVENTS, {}, {}, {CinTestTrigger(1.0f, 3)}}}},
                        {0x3, CONTENT_SCRIPT, 0, {},
                         {{TRACK_SCRIPT_EVENTS, {}, {}, {CinTestTrigger(2.0f, 1), CinTestTrigger(3.0f, 3)}}}}}}};
    // Skip points are read from the groups' keys; a skip point passed while
    // playing would pause the sequence, so the first lies past 0.25 s.
    CScene* scene = Create(desc, &m_host);
    Frame();
    // The first frame after Play starts the sequence at 0 and the second brings it to 0.25.
    scene->Play(0.0f);
    Frame();
    Frame();
    CSequence* sequence = scene->GetCurrentSequence();
    ASSERT_TRUE(sequence->IsPlaying());
    EXPECT_NEAR(sequence->GetTime(), 0.25f, 1e-6f);
    // From 0.25 the first skip goes to 0.3. The second takes 3.0 from the last group although the
    // first group's next point is 6.0, passing the marker's key at 1.0, the flag 1 key at 2.0 and
    // leaving the flag 0 key at 4.0 for the third to pass. With nothing left ahead, the fourth
    // stays at 6.0.
    const float expected[] = {0.3f, 3.0f, 6.0f, 6.0f};  // 9.5 lies past the length
    for (float time : expected) {
        // Moves the time at once, with no frame between skips, and looks strictly ahead: at 0.3 it
        // does not find 0.3 again.
        scene->Skip();
        EXPECT_FLOAT_EQ(sequence->GetTime(), time);
    }
    // A paused current sequence plays on from its present time.
    sequence->Pause();
    EXPECT_EQ(m_host.m_calls.back(), "Paused");
    scene->Skip();
    EXPECT_TRUE(sequence->IsPlaying());
    EXPECT_FLOAT_EQ(sequence->GetTime(), 6.0f);
}

TEST_F(CinSceneTest, SceneTextsAreStoredPerSceneAndReplaced) {
    CinemaContextGet()->SetSceneText(7, u"early");  // no scene yet: no lasting effect
    CinTestScene desc = TwoSequences();
    // Pairs of resource name and text index. Texts are set and read by index but cleared by name,
    // so clearing 0x30 below removes the text of index 7.
    desc.texts = {{0x30, 7}, {0x31, 8}};
    CScene* scene = Create(desc, &m_host);
    EXPECT_EQ(scene->GetSceneText(7), nullptr);
    CinemaContextGet()->SetSceneText(7, u"first");
    CinemaContextGet()->SetSceneText(8, u"other");
    CinemaContextGet()->SetSceneText(7, u"second");
    ASSERT_NE(scene->GetSceneText(7), nullptr);
    EXPECT_EQ(std::u16string(scene->GetSceneText(7)), u"second");
    scene->ClearSceneText(0x30);
    EXPECT_EQ(scene->GetSceneText(7), nullptr);
    EXPECT_EQ(std::u16string(scene->GetSceneText(8)), u"other");
    scene->ClearSceneText(0x99);  // unknown resource: nothing
    EXPECT_NE(scene->GetSceneText(8), nullptr);
}

TEST_F(CinSceneTest, VariablesStartAtZeroAndKeepBothValues) {
    CScene* scene = Create(TwoSequences(), &m_host);
    // Both start at 5 so that the zeros checked below must have been written by the getters.
    Token64 token = 5;
    float number = 5.0f;
    scene->GetVariableToken(0x40, &token);
    scene->GetVariableFloat(0x40, &number);
    EXPECT_EQ(token, 0u);
    EXPECT_EQ(number, 0.0f);
    scene->SetVariableToken(0x41, 0xABC);
    scene->SetVariableFloat(0x41, 2.5f);
    scene->SetVariableFloat(0x42, -1.0f);
    scene->GetVariableToken(0x41, &token);
    scene->GetVariableFloat(0x41, &number);
    EXPECT_EQ(token, 0xABCu);
    EXPECT_EQ(number, 2.5f);
    scene->GetVariableToken(0x42, &token);
    // 0x42 was given a float only; its token is kept apart and still reads 0.
    EXPECT_EQ(token, 0u);
}

TEST_F(CinSceneTest, StartedSequencesArePlacedByModeAndMayBecomeCurrent) {
    const struct {
        uint32_t placement;
        bool makeCurrent;
        std::vector<uint64_t> order;
    } cases[] = {
        {CIN_PLACE_APPEND, false, {SEQ_MAIN, SEQ_THIRD, SEQ_OTHER}},
        {CIN_PLACE_AFTER_CURRENT, false, {SEQ_MAIN, SEQ_OTHER, SEQ_THIRD}},
        {CIN_PLACE_BEFORE_CURRENT, true, {SEQ_OTHER, SEQ_MAIN, SEQ_THIRD}},
        {CIN_PLACE_MOVE_TO_END, true, {SEQ_MAIN, SEQ_THIRD, SEQ_OTHER}},
    };
    for (const auto& c : cases) {
        CScene* scene = CreatePlayingThree();
        // With SEQ_MAIN alone in the list, appending and placing after the current sequence would
        // give the same order. SEQ_THIRD behind it tells them apart.
        scene->StartSequence(SEQ_THIRD, CIN_PLACE_APPEND, false);
        scene->StartSequence(SEQ_OTHER, c.placement, c.makeCurrent);
        std::vector<uint64_t> order;
        for (const CSequence* sequence : scene->GetActiveSequences())
            order.push_back(sequence->GetName());
        EXPECT_EQ(order, c.order) << c.placement;
        EXPECT_TRUE(scene->FindSequence(SEQ_OTHER)->IsPlaying()) << c.placement;
        EXPECT_EQ(scene->GetCurrentSequence()->GetName(), c.makeCurrent ? SEQ_OTHER : SEQ_MAIN);
        // A sequence that plays is not started again.
        scene->StartSequence(SEQ_OTHER, CIN_PLACE_BEFORE_CURRENT, false);
        // Still three, so the second start neither moved in another entry nor listed the sequence
        // twice.
        EXPECT_EQ(scene->GetActiveSequences().size(), 3u);
    }
}

TEST_F(CinSceneTest, OnlyTheMovingPlacementMovesAListedSequence) {
    CScene* scene = CreatePlayingThree();
    scene->StartSequence(SEQ_OTHER, CIN_PLACE_APPEND, false);
    scene->StartSequence(SEQ_THIRD, CIN_PLACE_APPEND, false);
    scene->FindSequence(SEQ_OTHER)->Pause();  // listed, not playing
    scene->StartSequence(SEQ_OTHER, CIN_PLACE_BEFORE_CURRENT, false);
    // The list is main, other, third. Placing before the current sequence would have put SEQ_OTHER
    // at 0, but a listed sequence resumes where it stands.
    EXPECT_EQ(scene->GetActiveSequences()[1]->GetName(), SEQ_OTHER);
    // Paused again because the start above set it playing, and a playing sequence is not started
    // anew.
    scene->FindSequence(SEQ_OTHER)->Pause();
    scene->StartSequence(SEQ_OTHER, CIN_PLACE_MOVE_TO_END, false);
    EXPECT_EQ(scene->GetActiveSequences().back()->GetName(), SEQ_OTHER);
    EXPECT_EQ(scene->GetActiveSequences().size(), 3u);
}

TEST_F(CinSceneTest, MakingASequenceCurrentOutsidePlayEmptiesTheActiveList) {
    CScene* scene = Create(TwoSequences(), nullptr);
    scene->MakeCurrent(SEQ_OTHER);
    // SEQ_MAIN, listed as the starting sequence until now, is gone rather than kept beside the new
    // one.
    ASSERT_EQ(scene->GetActiveSequences().size(), 1u);
    EXPECT_EQ(scene->GetActiveSequences()[0]->GetName(), SEQ_OTHER);
    EXPECT_EQ(scene->GetCurrentSequence()->GetName(), SEQ_OTHER);
    scene->MakeCurrent(0x999);  // unknown: nothing
    EXPECT_EQ(scene->GetCurrentSequence()->GetName(), SEQ_OTHER);
}

TEST_F(CinSceneTest, RunScriptFindsOnlyScriptsTheSceneHolds) {
    CinTestScene desc = TwoSequences();
    desc.scripts = {0x60};
    CScene* scene = Create(desc, nullptr);
    // The second argument names a sequence, and 0 is accepted as well; the result depends on
    // whether the script exists.
    EXPECT_TRUE(scene->RunScript(0x60, 0));
    EXPECT_TRUE(scene->RunScript(0x60, SEQ_OTHER));
    EXPECT_FALSE(scene->RunScript(0x61, 0));
    EXPECT_NE(scene->FindScript(0x60), nullptr);
}

// Turns each char into one 16-bit unit, which preserves ASCII paths.
std::u16string CinTestWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

TEST_F(CinSceneTest, AFileIsReadInTheBackgroundAndAMissingOneFails) {
    CTestFolder folder("cinscene");
    ASSERT_TRUE(folder.Valid());
    const std::string path = folder.Path("Scene.cinp");
    const std::vector<uint8_t> bytes = CinTestSceneBytes(TwoSequences());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the scene opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
    IScene* scene = CinemaContextGet()->CreateSceneFromFile(CinTestWide(path).c_str(), &m_host);
    m_held.push_back(scene);
    // The read takes an unknown number of frames, so frames run until the scene settles. A
    // finished scene ends the wait too, so a failed load shows up in the next check and not as a
    // timeout.
    ASSERT_TRUE(TestPumpUntil(
        "the scene file", [&] { return scene->IsLoaded() || scene->IsFinished(); },
        [&](int) {
            Frame();
            std::this_thread::yield();
        }));
    EXPECT_TRUE(scene->IsLoaded());
    // However many frames the read took, each notification came once.
    EXPECT_EQ(m_host.m_calls, LOADED);

    CCinTestHost missingHost;
    IScene* missing =
        CinemaContextGet()->CreateSceneFromFile(CinTestWide(folder.Path("None.cinp")).c_str(), &missingHost);
    m_held.push_back(missing);
    ASSERT_TRUE(TestPumpUntil(
        "the missing file", [&] { return missing->IsFinished(); },
        [&](int) {
            Frame();
            std::this_thread::yield();
        }));
    EXPECT_EQ(missingHost.m_calls.back(), "LoadFailed");
}

}  // namespace
