// The view's map loader and load-view completion, on fake modules, advanced
// through the frame step.

#include "Game/View/ViewSessionTestUtil.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

namespace {

using View::CMapLoader;

// Two different ids, so that a target can name a map other than the one whose load was begun.
enum : uint32_t { MAP_TEST_ID = 40, MAP_TEST_OTHER_ID = 41 };

// The loaded callback is a plain function pointer and carries no object, so its result lands in
// these two statics. SetUp puts both back.
std::u16string s_mapTestLoadedFile;
// Three values: -1 while the callback has not run, 0 after a failed load, 1 after a good one. The
// -1 lets a test tell "not told yet" from "told of a failure".
int s_mapTestResult = -1;
// Copies the name into a string, so the checks do not depend on how long the caller's text lives.
void MapTestLoaded(const char16_t* fileName, bool success) {
    s_mapTestLoadedFile = fileName;
    s_mapTestResult = success ? 1 : 0;
}

class ViewMapLoadTest : public testing::Test {
protected:
    // Some tests call this again in mid-test to get a fresh context. It leaves m_modules and
    // s_viewTestNow as they are: the fakes keep their settings and their call log, so such a test
    // clears or sets again what it counts on.
    void SetUp() override {
        s_mapTestLoadedFile.clear();
        s_mapTestResult = -1;
        // The new context is built before the assignment destroys the old one, so for a moment
        // both exist on the same fakes.
        m_view = std::make_unique<View::CContext>(m_modules.Neighbours());
    }

    // Reads the state out of the text of FormatMapLoadState. The search is case-sensitive, so it
    // passes over the label "MapLoadState" and stops at the value. From
    // "<c=#c0ffc0>STATE_MAP_STREAM</c>" it cuts the part up to the next '<', which is
    // STATE_MAP_STREAM.
    uint32_t State() const {
        char16_t text[VIEW_MAP_LOAD_STATE_CHARS];
        m_view->FormatMapLoadState(text, VIEW_MAP_LOAD_STATE_CHARS);
        const std::u16string all(text);
        const size_t at = all.find(u"STATE_");
        const std::u16string name = all.substr(at, all.find(u'<', at) - at);
        // The position in this table is the number returned, so the order must be that of the
        // CMapLoader states, with an entry for each value below STATES.
        const char16_t* names[] = {u"STATE_INIT",          u"STATE_LOAD_CONTENT",  u"STATE_LOAD_MANIFEST",
                                   u"STATE_SERVER_WAIT",   u"STATE_MAP_STREAM",    u"STATE_MAP_ERROR",
                                   u"STATE_MODELS_STREAM", u"STATE_MAP_ASSET_STREAM", u"STATE_READY"};
        for (uint32_t state = 0; state < CMapLoader::STATES; ++state) {
            if (name == names[state])
                return state;
        }
        // An unknown name gives a value that equals no real state, so the comparison in the test
        // fails instead of passing by chance.
        return CMapLoader::STATES;
    }
    // The clock moves before the step, so the view sees the new time within the same frame. Ten
    // milliseconds a frame is the number the phase times further down are worked out from.
    void Frame() {
        s_viewTestNow += 10;
        m_view->OnFrame(10);
    }
    // Begins the load and gives the target once the server is awaited.
    void LoadUntilStream(const std::u16string& fileName) {
        // Without anything to wait for, three frames lead from the begun load to
        // STATE_SERVER_WAIT, and one more after the target is set leads to STATE_MAP_STREAM.
        m_view->BeginMapLoad(MAP_TEST_ID);
        for (int i = 0; i < 3; ++i)
            Frame();
        // A failed ASSERT leaves only this helper, not the test that called it, which is why the
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(State(), CMapLoader::STATE_SERVER_WAIT);
        m_view->SetMapLoadTarget(fileName.c_str(), MAP_TEST_ID, 0, Vec3{1.0f, 2.0f, 3.0f}, 0.5f, MapTestLoaded);
        Frame();
        ASSERT_EQ(State(), CMapLoader::STATE_MAP_STREAM);
    }
    // From the stream to ready with everything loaded at once but the one
    // agent asset that keeps the load view.
    void LoadToReady(const std::u16string& fileName) {
        // These counts overwrite what the test set earlier, so a test that wants other agent
        // counts must set them after this helper.
        m_modules.agents.loaded = 0;
        m_modules.agents.total = 1;
        ASSERT_NO_FATAL_FAILURE(LoadUntilStream(fileName));
        // A map that is reused is not streamed and makes no map.load call, so the loader is
        // checked before it is used.
        if (m_modules.map.loader)
            m_modules.map.loader->state = MAP_LOAD_DONE;
        m_modules.map.progress = 1.0f;
        // One frame for each step: the finished stream to the models, the models to the map's
        // assets, and full progress to ready.
        for (int i = 0; i < 3; ++i)
            Frame();
        ASSERT_EQ(State(), CMapLoader::STATE_READY);
    }

    // Declared before m_view and so destroyed after it: the context is built on pointers to these
    // fakes.
    CViewSessionTestModules m_modules;
    std::unique_ptr<View::CContext> m_view;
};

}  // namespace

TEST_F(ViewMapLoadTest, ANewMapStreamsThroughEveryPhaseAndTheLoadViewLetsThePlayerIn) {
    // The view, the frame message and the first state all change inside this call, before any
    // frame has run.
    m_view->BeginMapLoad(MAP_TEST_ID);
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_GAME_LOAD));
    const ViewTestMsg* begun = m_modules.frame.Last(FRAME_MSG_MAP_LOAD);
    ASSERT_NE(begun, nullptr);
    EXPECT_EQ(begun->As<uint32_t>(), uint32_t(MAP_TEST_ID));
    EXPECT_EQ(State(), CMapLoader::STATE_LOAD_CONTENT);
    EXPECT_EQ(m_modules.Calls("effect.resetMap").size(), 1u) << "the old map's effects go";

    // The first frame leaves the content state; the second shows that the load stays at the
    // manifest for as long as it is not ready.
    m_modules.mission.manifestReady = false;
    Frame();
    Frame();
    EXPECT_EQ(State(), CMapLoader::STATE_LOAD_MANIFEST);
    m_modules.mission.manifestReady = true;
    Frame();
    Frame();
    EXPECT_EQ(State(), CMapLoader::STATE_SERVER_WAIT) << "no target yet";
    m_view->SetMapLoadTarget(u"Maps/Forty.map", MAP_TEST_ID, 0, Vec3{1.0f, 2.0f, 3.0f}, 0.5f, MapTestLoaded);
    Frame();
    EXPECT_EQ(State(), CMapLoader::STATE_MAP_STREAM);
    ASSERT_NE(m_modules.map.loader, nullptr);

    // A frame in any of the three phases advances the loader once and leaves the state alone,
    // which gives three loader.advance calls and no callback yet.
    for (uint32_t phase : {MAP_LOAD_PHASE1, MAP_LOAD_PHASE2, MAP_LOAD_PHASE3}) {
        m_modules.map.loader->state = phase;
        Frame();
    }
    EXPECT_EQ(m_modules.Calls("loader.advance").size(), 3u);
    EXPECT_EQ(s_mapTestResult, -1);
    // The frame that sees the finished loader does everything at once: it tells the caller,
    // releases the loader, places the view at the target's position and facing, and moves on to
    // the models, of which 4 of 5 are there.
    m_modules.map.loader->state = MAP_LOAD_DONE;
    m_modules.model.total = 5;
    m_modules.model.loaded = 4;
    Frame();
    EXPECT_EQ(State(), CMapLoader::STATE_MODELS_STREAM);
    EXPECT_EQ(s_mapTestResult, 1);
    EXPECT_EQ(s_mapTestLoadedFile, u"Maps/Forty.map");
    EXPECT_TRUE(m_modules.map.loader->released);
    EXPECT_EQ(m_modules.worldView.placed.z, 3.0f);
    EXPECT_EQ(m_modules.worldView.facing, 0.5f);

    Frame();
    EXPECT_EQ(State(), CMapLoader::STATE_MODELS_STREAM) << "a model is still missing";
    m_modules.model.loaded = 5;
    Frame();
    EXPECT_EQ(State(), CMapLoader::STATE_MAP_ASSET_STREAM);
    // Half progress keeps the asset state for another frame; only the full 1.0 below ends it at
    // once.
    m_modules.map.progress = 0.5f;
    Frame();
    EXPECT_EQ(State(), CMapLoader::STATE_MAP_ASSET_STREAM);
    m_modules.map.progress = 1.0f;
    // Agent assets do not hold back STATE_READY: 3 of 4 is enough for the loader. They hold back
    // VIEW_FLAG_LOAD_DONE, which is checked next.
    m_modules.agents.total = 4;
    m_modules.agents.loaded = 3;
    Frame();
    EXPECT_EQ(State(), CMapLoader::STATE_READY);
    EXPECT_EQ(m_modules.Calls("portalLoader.complete").size(), 1u);
    EXPECT_EQ(m_modules.Calls("audio.loading 64").size(), 2u);

    Frame();
    EXPECT_FALSE(m_view->GetFlags() & VIEW_FLAG_LOAD_DONE) << "a map load waits for every agent asset";
    m_modules.agents.loaded = 4;
    Frame();
    EXPECT_TRUE(m_view->GetFlags() & VIEW_FLAG_LOAD_DONE);
    // Two frames began in the asset state, one at progress 0.5 and one at 1.0, and the prefetch
    // count is the same.
    EXPECT_EQ(m_modules.Calls("map.prefetch").size(), 2u);
    EXPECT_EQ(m_modules.Calls("model.advance 2").size(), 1u);
    EXPECT_EQ(m_modules.Calls("mission.mapEntered").size(), 1u);
}

// The server names the map: one without a definition, or whose content
// does not load, is an error line, and the load goes on to the manifest.
TEST_F(ViewMapLoadTest, AMapWithoutDefinitionOrContentIsReportedAndTheLoadGoesOn) {
    // Without a definition the content is not even asked for, so the load count is 0; with one it
    // is asked for once and fails.
    const struct {
        bool mapDefs;
        bool mapContentLoaded;
        const char16_t* error;
        size_t contentLoads;
    } cases[] = {
        {false, true, u"View: map 40 has no map definition; its content is not loaded", 0},
        {true, false, u"View: the content of map 40 did not load", 1},
    };
    for (const auto& c : cases) {
        m_modules.content.mapDefs = c.mapDefs;
        m_modules.content.mapContentLoaded = c.mapContentLoaded;
        // SetUp does not reset the fakes, so the loads of the case before would otherwise be
        // counted again.
        m_modules.content.mapContentLoads.clear();
        SetUp();
        // Both catchers start after SetUp and end with the case, so they hold only what this one
        // load reports.
        CAssertCatcher asserts;
        CLogCatcher log;
        m_view->BeginMapLoad(MAP_TEST_ID);
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_EQ(State(), CMapLoader::STATE_SERVER_WAIT) << c.mapDefs;
        EXPECT_TRUE(asserts.Texts().empty());
        // The whole list is compared, so a second error line would fail the case as much as a
        // missing one.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.error});
        EXPECT_EQ(m_modules.content.mapContentLoads.size(), c.contentLoads);
    }
}

TEST_F(ViewMapLoadTest, TheMapAlreadyLoadedIsReusedWithoutStreaming) {
    // The fake claims to hold this very file already, which is what the loader compares the target
    // with.
    m_modules.map.created = true;
    m_modules.map.fileName = u"Maps/Forty.map";
    ASSERT_NO_FATAL_FAILURE(LoadUntilStream(u"Maps/Forty.map"));
    // One frame passes the stream state although no loader was set to done, and the caller is
    // still told of success.
    Frame();
    EXPECT_EQ(State(), CMapLoader::STATE_MODELS_STREAM);
    EXPECT_TRUE(m_modules.Calls("map.load").empty());
    EXPECT_EQ(m_modules.Calls("map.reuse").size(), 1u);
    EXPECT_TRUE(m_modules.Calls("map.destroy").empty());
    EXPECT_EQ(s_mapTestResult, 1);

    // A name that differs only in case is another file.
    SetUp();
    // The second half counts calls from zero again; the map.reuse of the first half would
    // otherwise stay in the log.
    m_modules.log.clear();
    m_modules.map.created = true;
    m_modules.map.fileName = u"maps/forty.map";
    ASSERT_NO_FATAL_FAILURE(LoadUntilStream(u"Maps/Forty.map"));
    EXPECT_EQ(m_modules.Calls("map.destroy").size(), 1u);
    EXPECT_EQ(m_modules.Calls("map.load").size(), 1u);
}

TEST_F(ViewMapLoadTest, AFailedStreamEndsInTheErrorStateAndTellsTheCaller) {
    ASSERT_NO_FATAL_FAILURE(LoadUntilStream(u"Maps/Broken.map"));
    // A failure is reported through the same callback with false, and the loader is released just
    // as after a success.
    m_modules.map.loader->state = MAP_LOAD_FAILED;
    Frame();
    EXPECT_EQ(State(), CMapLoader::STATE_MAP_ERROR);
    EXPECT_EQ(s_mapTestResult, 0);
    EXPECT_TRUE(m_modules.map.loader->released);
    // A further frame shows that the error state is an end: the load neither goes on nor starts
    // again.
    Frame();
    EXPECT_EQ(State(), CMapLoader::STATE_MAP_ERROR);
}

TEST_F(ViewMapLoadTest, AMapThatNeverReachesFullProgressIsReadyAfter150AssetSteps) {
    ASSERT_NO_FATAL_FAILURE(LoadUntilStream(u"Maps/Slow.map"));
    m_modules.map.loader->state = MAP_LOAD_DONE;
    // Just under 1.0, so that only the limit on the number of steps can end the asset state.
    m_modules.map.progress = 0.99f;
    Frame();
    Frame();
    ASSERT_EQ(State(), CMapLoader::STATE_MAP_ASSET_STREAM);
    // The limit is exact: after 150 frames in the asset state the load is still there, and the
    // 151st finds the limit reached and makes it ready.
    for (int step = 0; step < 150; ++step)
        Frame();
    EXPECT_EQ(State(), CMapLoader::STATE_MAP_ASSET_STREAM) << "150 steps have run";
    Frame();
    EXPECT_EQ(State(), CMapLoader::STATE_READY);
}

TEST_F(ViewMapLoadTest, ARelocationNeedsAQuarterOfTheAgentAssetsAndAMapLoadAllOfThem) {
    struct Case {
        uint32_t view;
        uint32_t loaded, total;
        bool done;
    };
    // The pairs sit on both sides of each limit. For a relocation 24 of 100 is too few and 25 of
    // 100 is enough, as is 1 of 4; a map load refuses 3 of 4. With 0 of 0 there is nothing to wait
    // for, and the load is done.
    const Case cases[] = {
        {VIEW_GAME_LOAD, 3, 4, false},     {VIEW_GAME_LOAD, 4, 4, true},
        {VIEW_GAME_LOAD, 0, 0, true},      {VIEW_GAME_RELOCATE, 0, 4, false},
        {VIEW_GAME_RELOCATE, 1, 4, true},  {VIEW_GAME_RELOCATE, 24, 100, false},
        {VIEW_GAME_RELOCATE, 25, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view << ": " << c.loaded << " of " << c.total);
        SetUp();
        m_modules.log.clear();
        ASSERT_NO_FATAL_FAILURE(LoadToReady(u"Maps/Forty.map"));
        // A relocation starts from gameplay on a map that is already loaded, so the view first
        // goes there and only then relocates.
        if (c.view == VIEW_GAME_RELOCATE) {
            m_view->EnterGameplay();
            m_view->Relocate(Vec3{}, Vec2{1.0f, 0.0f});
        }
        // Set after LoadToReady, which writes its own 0 of 1, and before the one frame that
        // decides.
        m_modules.agents.loaded = c.loaded;
        m_modules.agents.total = c.total;
        // Leaves only the calls of the deciding frame to be counted.
        m_modules.log.clear();
        Frame();
        EXPECT_EQ((m_view->GetFlags() & VIEW_FLAG_LOAD_DONE) != 0, c.done);
        // Both views report the client ready when they are done, but only a map load tells the
        // mission that a map was entered.
        EXPECT_EQ(m_modules.Calls("char.clientReady").size(), c.done ? 1u : 0u);
        EXPECT_EQ(m_modules.Calls("mission.mapEntered").size(), c.done && c.view == VIEW_GAME_LOAD ? 1u : 0u);
    }
}

TEST_F(ViewMapLoadTest, WithoutAControlledCharacterTheLoadViewWaits) {
    m_modules.charClient.controlled = false;
    ASSERT_NO_FATAL_FAILURE(LoadToReady(u"Maps/Forty.map"));
    // Every agent asset is now there, so the missing controlled character is the only thing that
    // can hold the view back.
    m_modules.agents.loaded = 1;
    Frame();
    EXPECT_FALSE(m_view->GetFlags() & VIEW_FLAG_LOAD_DONE);
    m_modules.charClient.controlled = true;
    Frame();
    EXPECT_TRUE(m_view->GetFlags() & VIEW_FLAG_LOAD_DONE);
}

TEST_F(ViewMapLoadTest, ATargetForAnotherMapOrOutOfTurnIsRefused) {
    CAssertCatcher asserts;
    // Refused on two counts, each with its own assert: no load has begun, and the context has no
    // map id to match. The catcher takes the asserts, so the test goes on.
    m_view->SetMapLoadTarget(u"Maps/Early.map", MAP_TEST_ID, 0, Vec3{}, 0.0f, MapTestLoaded);
    EXPECT_EQ(asserts.Count(), 2u) << "no load, no map id";
    m_view->BeginMapLoad(MAP_TEST_ID);
    asserts.Clear();
    m_view->SetMapLoadTarget(u"Maps/Other.map", MAP_TEST_OTHER_ID, 0, Vec3{}, 0.0f, MapTestLoaded);
    EXPECT_TRUE(asserts.Saw("m_mapId == mapId"));
    // Three frames reach the server wait. The fourth would have gone on to the stream had the
    // refused target been stored.
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(State(), CMapLoader::STATE_SERVER_WAIT) << "the refused target was not kept";
}

TEST_F(ViewMapLoadTest, TheLoadStateTextNamesTheStateAndTheCounts) {
    m_modules.model.total = 12;
    m_modules.model.loaded = 9;
    m_modules.agents.total = 6;
    m_modules.agents.loaded = 2;
    ASSERT_NO_FATAL_FAILURE(LoadUntilStream(u"Maps/Forty.map"));
    char16_t text[VIEW_MAP_LOAD_STATE_CHARS];
    m_view->FormatMapLoadState(text, VIEW_MAP_LOAD_STATE_CHARS);
    // State() in the fixture relies on this layout, the state's name between the first colour tag
    // and its end. The 7 models to preload are a count of their own, not the 12 in total less the
    // 9 loaded.
    EXPECT_EQ(std::u16string(text),
              u"MapLoadState: <c=#c0ffc0>STATE_MAP_STREAM</c>\nModelsToPreload: <c=#c0ffc0>7</c>\n"
              u"ModelsTotal: <c=#c0ffc0>12</c>\nModelsLoaded: <c=#c0ffc0>9</c>\n"
              u"IsUsingManifest: <c=#c0ffc0>True</c>\nMapPercent: <c=#c0ffc0>0.00</c>\n"
              u"AgentAssetsTotal: <c=#c0ffc0>6</c>\nAgentAssetsLoaded: <c=#c0ffc0>2</c>");
}

TEST_F(ViewMapLoadTest, LeavingTheLoadViewWhileConnectedReportsEveryPhaseOnce) {
    const StsErrorPacked ok{};
    // The report is sent only for a connected client, so the join result comes before the load.
    m_view->OnGameJoinResult(ok, nullptr);
    ASSERT_TRUE(m_view->GetFlags() & VIEW_FLAG_CONNECTED);
    m_modules.model.total = 30;
    m_modules.model.loaded = 30;
    m_modules.agents.total = 8;
    m_modules.agents.loaded = 8;
    ASSERT_NO_FATAL_FAILURE(LoadUntilStream(u"Maps/Forty.map"));
    // One frame for each phase gives each a length of 10 ms to be measured.
    for (uint32_t phase : {MAP_LOAD_PHASE1, MAP_LOAD_PHASE2, MAP_LOAD_PHASE3, MAP_LOAD_DONE}) {
        m_modules.map.loader->state = phase;
        Frame();
    }
    m_modules.map.progress = 1.0f;
    for (int i = 0; i < 3; ++i)
        Frame();
    ASSERT_TRUE(m_view->GetFlags() & VIEW_FLAG_LOAD_DONE);
    // Being done does not send the report yet; leaving the load view does.
    ASSERT_TRUE(m_modules.social.reports.empty());
    m_view->EnterGameplay();
    ASSERT_EQ(m_modules.social.reports.size(), 1u);
    EXPECT_EQ(m_modules.social.reports[0].first, 0x4AB2067Fu);
    const std::vector<uint32_t>& values = m_modules.social.reports[0].second;
    // Stops the test before the indexing below if the report has another length.
    ASSERT_EQ(values.size(), 12u);
    // Frames of 10 ms; the load view is left without a further frame.
    EXPECT_EQ(values[0], 110u) << "the whole load";
    // Eleven frames of 10 ms make the 110: four in LoadUntilStream, four for the phases and three
    // to the end of the load.
    EXPECT_EQ(values[4], 10u) << "phase 1 to phase 2";
    EXPECT_EQ(values[10], 30u);
    EXPECT_EQ(values[11], 8u);
    // Leaving the view takes the flag back, so the next load starts without it.
    EXPECT_FALSE(m_view->GetFlags() & VIEW_FLAG_LOAD_DONE);
}

// The map's load view ends in gameplay when the last of three arrives: the
// load's end, the server's word that the player is in the game, and the
// end of the hold time (none without a hold; the clock may wrap).
TEST_F(ViewMapLoadTest, TheLoadViewEntersGameplayWhenTheLastOfItsThreeConditionsArrives) {
    enum Last { LOAD_DONE, IN_GAME, HOLD_OVER };
    struct Case {
        const char* what;
        Last last;
        bool hold;
        uint32_t clock;
    };
    // The last case starts the clock 512 ms before it wraps. LoadToReady takes seven frames, 70
    // ms, so the hold begins 442 ms before the wrap.
    const Case cases[] = {
        {"the load's end last", LOAD_DONE, true, 1000},
        {"the load's end last, without a hold", LOAD_DONE, false, 1000},
        {"the server's word last", IN_GAME, true, 1000},
        {"the hold's end last", HOLD_OVER, true, 1000},
        {"the hold's end last, across the clock's wrap", HOLD_OVER, true, 0xFFFFFE00},
    };
    for (const Case& c : cases) {
        // The clock is set before the context is built, so that the context knows no time from the
        // case before.
        s_viewTestNow = c.clock;
        m_modules.mission.inGame = false;
        m_view = std::make_unique<View::CContext>(m_modules.Neighbours());
        ASSERT_NO_FATAL_FAILURE(LoadToReady(u"Maps/Forty.map"));
        if (c.hold)
            m_view->HoldLoadScreen();
        // Makes one condition true: the single agent asset arrives, the server lets the player in,
        // or the clock passes the hold.
        const auto arrive = [&](Last condition) {
            if (condition == LOAD_DONE)
                m_modules.agents.loaded = 1;
            else if (condition == IN_GAME)
                m_modules.mission.inGame = true;
            else
                s_viewTestNow += VIEW_LOAD_HOLD_MS;
        };
        for (Last condition : {LOAD_DONE, IN_GAME, HOLD_OVER}) {
            if (condition != c.last)
                arrive(condition);
        }
        // Two frames, so that the load's end can be noticed in one and an entry made too early
        // would show in the next.
        Frame();
        Frame();
        EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_GAME_LOAD)) << c.what << ": waits for the last";
        arrive(c.last);
        // One frame is enough for each of the three, even when the load's end and the entry fall
        // into the same frame.
        Frame();
        EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_GAMEPLAY)) << c.what;
    }
}

TEST_F(ViewMapLoadTest, ARelocationDoesNotEnterGameplayOnItsOwn) {
    m_modules.mission.inGame = true;
    m_view->SetView(VIEW_GAME_RELOCATE);
    ASSERT_NO_FATAL_FAILURE(LoadToReady(u"Maps/Forty.map"));
    // Beginning a load switches to VIEW_GAME_LOAD, so the relocation view has to be set again once
    // the map is ready.
    m_view->SetView(VIEW_GAME_RELOCATE);
    m_modules.agents.loaded = 1;
    Frame();
    Frame();
    EXPECT_TRUE(m_view->GetFlags() & VIEW_FLAG_LOAD_DONE);
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_GAME_RELOCATE));
}

// At the end of the load the world draws under the loading scene, which
// stays until the world has drawn a whole frame, so that the game's first
// frames wait for nothing; the server's entry and the frame both count.
TEST_F(ViewMapLoadTest, TheLoadingSceneStaysUntilTheWorldDrewAWholeFrame) {
    // The steps run on one context, one after the other. The third takes the server's entry back
    // while a whole frame is there, so an entry seen earlier must not count by itself.
    const struct {
        const char* name;
        bool inGame;
        bool whole;
        uint32_t view;
    } steps[] = {
        {"loaded, not let in, nothing whole", false, false, VIEW_GAME_LOAD},
        {"let in, nothing whole", true, false, VIEW_GAME_LOAD},
        {"a whole frame, not let in", false, true, VIEW_GAME_LOAD},
        {"let in after a whole frame", true, true, VIEW_GAMEPLAY},
    };
    ASSERT_NO_FATAL_FAILURE(LoadToReady(u"Maps/Forty.map"));
    EXPECT_TRUE(m_modules.Calls("worldView.underLoadScene").empty()) << "before the load is done";
    m_modules.agents.loaded = 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        m_modules.mission.inGame = step.inGame;
        m_modules.worldView.wholeFrame = step.whole;
        for (int i = 0; i < 3; ++i)
            Frame();
        // Entering gameplay clears the done flag, so in the last step the view stands in for it.
        EXPECT_TRUE(m_view->GetFlags() & VIEW_FLAG_LOAD_DONE || step.view == VIEW_GAMEPLAY);
        EXPECT_EQ(m_view->GetView(), step.view);
    }
    // Twelve frames over four steps, and the world is told only once to draw under the scene.
    EXPECT_EQ(m_modules.Calls("worldView.underLoadScene").size(), 1u);
}

// A world that never draws a whole frame keeps the loading scene no longer
// than the wait: the game then begins, and says why.
TEST_F(ViewMapLoadTest, AWorldWithoutAWholeFrameIsEnteredAfterTheWait) {
    ASSERT_NO_FATAL_FAILURE(LoadToReady(u"Maps/Forty.map"));
    m_modules.agents.loaded = 1;
    m_modules.mission.inGame = true;
    m_modules.worldView.wholeFrame = false;
    CLogCatcher log;
    Frame();
    ASSERT_TRUE(m_view->GetFlags() & VIEW_FLAG_LOAD_DONE);
    // The frame before marked the load done. This jump and the next frame's 10 ms bring the clock
    // to 10 ms short of the wait; the frame after that reaches it exactly, and the game begins.
    s_viewTestNow += VIEW_WORLD_FRAME_WAIT_MS - 20;
    Frame();
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_GAME_LOAD)) << "within the wait";
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    Frame();
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_GAMEPLAY));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"View: the world drew no whole frame within 30 s; the game begins without one"});
}
