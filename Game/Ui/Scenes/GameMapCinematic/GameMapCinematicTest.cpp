// The map cinematic scene over the world map's test manager: the tour's
// steps with their children, the groups waiting for their own lines, the
// skip key, the resize during an object, and the cinematics it cannot play.

#include "Game/Ui/Scenes/GameMapCinematic/GameMapCinematic.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameKey.h"
#include "Game/MapLayout/Cli/MlCliContext.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Ui::GameMapCinematic;
using MapLayoutClient::CMapCinematic;
using MapLayoutClient::CMapCinematicGroup;
using MapLayoutClient::CMapCinematicObject;

// A map layout context that answers the test's cinematic as the last one
// told.
class CGmcTestLayout final : public MapLayoutClient::IContext {
public:
    void Advance(float) override {}
    void Connect() override {}
    void Disconnect() override {}
    void AddNotify(MapLayoutClient::IContextNotify*) override {}
    void RemoveNotify(MapLayoutClient::IContextNotify*) override {}
    bool FindFloorChangerPath(const Vec3&, int32_t, const Vec3&, int32_t,
                              TFArray<MapLayoutClient::IFloorChanger*>*) override {
        return false;
    }
    MapLayoutClient::IFloorChanger* GetFloorChanger(uint32_t) override { return nullptr; }
    int32_t GetCurrentFloor() override { return 0; }
    uint32_t GetCurrentAreaFlags() override { return 0; }
    uint64_t GetCurrentAreaId() override { return MapLayoutClient::MAP_LAYOUT_AREA_NONE; }
    void CloseMapCinematic() override { ++closed; }
    MapLayoutClient::IMapCinematic* GetLastMapCinematic(uint32_t* state) override {
        *state = speaker;
        return cinematic;
    }

    MapLayoutClient::IMapCinematic* cinematic = nullptr;
    uint32_t speaker = 0;
    int closed = 0;
};

// A cinematic that counts parts it does not return.
class CGmcBrokenCinematic final : public MapLayoutClient::IMapCinematic {
public:
    const MapLayoutClient::IMapCinematicGroup* GetCinematicGroup(unsigned index) const override {
        return index < groups.size() ? groups[index] : nullptr;
    }
    unsigned GetCinematicGroupCount() const override { return groupCount; }
    const Content::ISectorDef* GetSector(unsigned) const override { return nullptr; }
    unsigned GetSectorCount() const override { return sectorCount; }

    std::vector<const MapLayoutClient::IMapCinematicGroup*> groups;
    unsigned groupCount = 0;
    unsigned sectorCount = 0;
};

// The map-cinematic dialog's stand-in: it keeps the lines it is given and
// tells its parent a line finished only when the test says so.
std::vector<std::u16string> s_gmcTestLines;

class CGmcTestDialog final : public TCtlInstance<CGmcTestDialog> {
public:
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId == GMC_DIALOG_MSG_NEXT_LINE)
            s_gmcTestLines.push_back(static_cast<const Ui::GmcDialogLine*>(param)->codedText);
    }
};

void GmcTestDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CGmcTestDialog::FrameProc(hdr, param, out);
}

class GameMapCinematicTest : public CWorldMapTestBase {
protected:
    void SetUp() override {
        CWorldMapTestBase::SetUp();
        MlCliContextSet(&m_layout);
        s_gmcTestLines.clear();
    }
    void TearDown() override {
        if (m_scene && FrameIsValid(m_scene))
            FrameDestroy(m_scene);
        MlCliContextSet(nullptr);
        CWorldMapTestBase::TearDown();
    }
    // Two groups: "one" with a named object, "two" with an object without
    // text and a second named one.
    void MakeTour() {
        auto* first = new CMapCinematicGroup(u"one", 11);
        first->AddMapObject(new CMapCinematicObject(1, 2, u"well", {100, 200}));
        auto* second = new CMapCinematicGroup(u"two", 12);
        second->AddMapObject(new CMapCinematicObject(2, 2, u"", {-50, 0}));
        second->AddMapObject(new CMapCinematicObject(3, 2, u"gate", {300, -100}));
        m_tour.AddGroup(first);
        m_tour.AddGroup(second);
        m_layout.cinematic = &m_tour;
        m_layout.speaker = 7;
    }
    void MakeScene() {
        m_scene = FrameCreate(m_parent, 0, 5, UiGameMapCinematicProc, nullptr);
        FrameSetPosAndSize(m_scene, {0, 0}, m_screen);
        Advance();
    }
    CGameMapCinematicFrame* Scene() const {
        return CtlDialogTestInstance<CGameMapCinematicFrame>(m_scene, UiGameMapCinematicProc);
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_scene, code); }
    // Replaces the map-cinematic dialog's page by the stand-in.
    void StandInDialog() {
        FrameDestroy(Child(GMC_CHILD_DIALOG));
        CtlDialogCreate(m_scene, 20, GMC_CHILD_DIALOG, 0, GmcTestDialogProc, nullptr);
        Advance();
    }
    void LineFinished() {
        FrameNotify(CtlDialogGetPage(Child(GMC_CHILD_DIALOG)), GMC_DIALOG_NOTIFY_LINE_FINISHED, 0, nullptr);
    }
    // A key the user mapped to the skip command.
    static void Skip() {
        constexpr uint32_t kSkipOsKey = 40;
        uint32_t saved[FRAME_KEYS], table[FRAME_KEYS];
        FrameGetKeyRemap(FRAME_KEYS, saved);
        std::copy(saved, saved + FRAME_KEYS, table);
        table[kSkipOsKey] = GMC_KEY_SKIP;
        FrameSetKeyRemap(FRAME_KEYS, table);
        CCtlDialogTestBase::Press(kSkipOsKey);
        FrameSetKeyRemap(FRAME_KEYS, saved);
    }
    // Runs the scene to its first object.
    void RunToFirstObject() {
        MakeTour();
        MakeScene();
        AdvanceBy(0.1f);
        ASSERT_EQ(Scene()->GetState(), GMC_STATE_OPEN);
        m_map = CWorldMapTestManager::s_last;
        AdvanceBy(GMC_OPEN_SECONDS + 0.1f);
        AdvanceBy(GMC_REVEAL_SECONDS + 0.1f);
        ASSERT_EQ(Scene()->GetState(), GMC_STATE_OBJECT);
    }

    CGmcTestLayout m_layout;
    CMapCinematic m_tour;
    uint32_t m_scene = 0;
};

TEST_F(GameMapCinematicTest, TheSceneWaitsForItsCinematic) {
    MakeScene();
    AdvanceBy(1);
    EXPECT_EQ(Scene()->GetState(), GMC_STATE_WAIT);
    EXPECT_FALSE(Child(GMC_CHILD_WORLD_MAP));
    // The skip key before the world map opens does nothing.
    Skip();
    EXPECT_EQ(Scene()->GetState(), GMC_STATE_WAIT);
}

TEST_F(GameMapCinematicTest, TheTourVisitsEveryObjectOfEveryGroup) {
    RunToFirstObject();
    for (const uint32_t code : {GMC_CHILD_WORLD_MAP, GMC_CHILD_DIALOG, GMC_CHILD_SKIP_HINT, GMC_CHILD_PANEL_FIRST})
        EXPECT_TRUE(Child(code)) << code;
    EXPECT_EQ(Scene()->GetCurrentGroupIndex(), 0);
    EXPECT_EQ(Scene()->GetCurrentObject(), 0);
    EXPECT_EQ(Scene()->GetMarkerCount(), 1u);
    TFArray<char16_t> hint;
    CtlTextGetDecodedText(CtlDialogGetPage(Child(GMC_CHILD_SKIP_HINT)), &hint);
    EXPECT_GT(hint.Count(), 1u) << "the skip hint's text";
    EXPECT_TRUE(Child(GMC_CHILD_MARKER_FIRST));
    // The one object seen, the first group's line (finished at once by
    // the dialog, whose voices do not play) lets the second group on.
    StandInDialog();
    LineFinished();
    AdvanceBy(GMC_OBJECT_SECONDS + 0.1f);
    EXPECT_EQ(Scene()->GetState(), GMC_STATE_OBJECT);
    EXPECT_EQ(Scene()->GetCurrentGroupIndex(), 1);
    EXPECT_EQ(s_gmcTestLines, (std::vector<std::u16string>{u"two"}));
    // Its first object has no text: a circle but no panel.
    AdvanceBy(0.5f);
    EXPECT_FALSE(Child(GMC_CHILD_PANEL_FIRST));
    EXPECT_FALSE(Child(GMC_CHILD_PANEL_SECOND));
    EXPECT_TRUE(Child(GMC_CHILD_MARKER_FIRST + 1));
    AdvanceBy(GMC_OBJECT_SECONDS);
    EXPECT_EQ(Scene()->GetCurrentObject(), 1);
    EXPECT_TRUE(Child(GMC_CHILD_PANEL_FIRST) || Child(GMC_CHILD_PANEL_SECOND));
    // The first group's circle faded out with its group.
    EXPECT_EQ(Scene()->GetMarkerCount(), 2u);
}

// Each new group clears the narration, so the second group waits for its
// own line, not the first group's.
TEST_F(GameMapCinematicTest, EveryGroupWaitsForItsOwnLine) {
    RunToFirstObject();
    StandInDialog();
    LineFinished();
    AdvanceBy(GMC_OBJECT_SECONDS + 0.1f);
    ASSERT_EQ(Scene()->GetCurrentGroupIndex(), 1);
    EXPECT_FALSE(Scene()->GetFlags() & GMC_FLAG_NARRATION_DONE);
    AdvanceBy(2 * GMC_OBJECT_SECONDS + 0.2f);
    EXPECT_EQ(Scene()->GetState(), GMC_STATE_NARRATION);
    AdvanceBy(3);
    EXPECT_EQ(Scene()->GetState(), GMC_STATE_NARRATION);
    // Every sector was uncovered before (the tour has none), so the end
    // follows the line at once.
    LineFinished();
    AdvanceBy(0.1f);
    EXPECT_EQ(Scene()->GetState(), GMC_STATE_END);
}

TEST_F(GameMapCinematicTest, TheSkipKeyClosesTheWorldMap) {
    RunToFirstObject();
    Skip();
    EXPECT_EQ(Scene()->GetState(), GMC_STATE_END);
    AdvanceBy(WORLD_MAP_FADE_SECONDS + 0.5f);
    EXPECT_FALSE(Child(GMC_CHILD_WORLD_MAP));
    EXPECT_FALSE(Child(GMC_CHILD_DIALOG));
    EXPECT_EQ(Scene()->GetMarkerCount(), 0u);
    // A second press changes nothing.
    Skip();
    EXPECT_EQ(Scene()->GetState(), GMC_STATE_END);
}

// A resize during an object centres it again; in other states only the
// overview is fitted again.
TEST_F(GameMapCinematicTest, AResizeDuringAnObjectCentresItAgain) {
    RunToFirstObject();
    m_map->Take();
    FrameSetPosAndSize(m_scene, {0, 0}, {800, 600});
    Advance();
    const std::vector<std::string> calls = m_map->Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "zoom 0"), calls.end());
    StandInDialog();
    LineFinished();
    AdvanceBy(GMC_OBJECT_SECONDS + 0.1f);
    AdvanceBy(2 * GMC_OBJECT_SECONDS + 0.2f);
    ASSERT_EQ(Scene()->GetState(), GMC_STATE_NARRATION);
    m_map->Take();
    FrameSetPosAndSize(m_scene, {0, 0}, m_screen);
    Advance();
    const std::vector<std::string> later = m_map->Take();
    EXPECT_EQ(std::find(later.begin(), later.end(), "zoom 0"), later.end());
}

// The context's call that brought the scene on reaches the new scene as
// well, after it took the cinematic: nothing changes, nothing is asserted.
TEST_F(GameMapCinematicTest, ASecondCallChangesNothing) {
    MakeTour();
    MakeScene();
    CMapCinematic other;
    other.AddGroup(new CMapCinematicGroup(u"other", 0));
    CAssertCatcher asserts;
    Scene()->OnMapCinematic(&m_tour, 7);
    Scene()->OnMapCinematic(&other, 9);
    EXPECT_EQ(asserts.Count(), 0u);
    AdvanceBy(0.1f);
    ASSERT_EQ(Scene()->GetState(), GMC_STATE_OPEN);
    EXPECT_EQ(CtlDialogTestInstance<Ui::CGmcDialog>(CtlDialogGetPage(Child(GMC_CHILD_DIALOG)), GmcDialogProc)
                  ->GetSpeakerAgentId(),
              7u);
}

// The overview is the smallest zoom step at which the bounds' lower corner
// comes on the screen (the test manager maps map points to pixels as they
// are): none for a tour with an object left of the screen, which then
// takes the widest zoom.
TEST_F(GameMapCinematicTest, TheOverviewIsTheFirstZoomThatShowsTheBounds) {
    RunToFirstObject();
    EXPECT_EQ(Scene()->GetOverviewZoom(), GMC_OVERVIEW_ZOOM_MAX);
    FrameDestroy(m_scene);
    m_scene = 0;
    CMapCinematic onScreen;
    auto* group = new CMapCinematicGroup(u"one", 0);
    group->AddMapObject(new CMapCinematicObject(1, 2, u"well", {100, 200}));
    group->AddMapObject(new CMapCinematicObject(2, 2, u"gate", {300, 400}));
    onScreen.AddGroup(group);
    m_layout.cinematic = &onScreen;
    MakeScene();
    AdvanceBy(0.1f);
    ASSERT_EQ(Scene()->GetState(), GMC_STATE_OPEN);
    EXPECT_EQ(Scene()->GetOverviewZoom(), 0.0f);
    // The view's centre is the bounds' centre (200, 300) less the offset
    // of the view rectangle, the scene's width up to the dialog, from the
    // screen's middle: none across, some up or down.
    const Vec2 position = Scene()->GetOverviewPosition();
    EXPECT_EQ(position.x, 200.0f);
    EXPECT_NE(position.y, 300.0f);
    FrameDestroy(m_scene);
    m_scene = 0;
}

TEST_F(GameMapCinematicTest, DestroyingTheSceneClosesTheCinematic) {
    MakeTour();
    MakeScene();
    FrameDestroy(m_scene);
    m_scene = 0;
    EXPECT_EQ(m_layout.closed, 1);
}

// The parts a cinematic counts but does not return end the scene with an
// Error line instead of the fatal assertions; it never opens the map.
TEST_F(GameMapCinematicTest, ACinematicItCannotPlayEndsTheScene) {
    const struct {
        const char* name;
        unsigned groupCount;
        bool withGroup;
        unsigned sectorCount;
    } cases[] = {
        {"no groups", 0, false, 0},
        {"a missing group", 1, false, 0},
        {"a missing object", 1, true, 0},
        {"a missing sector", 1, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGmcBrokenCinematic broken;
        broken.groupCount = c.groupCount;
        broken.sectorCount = c.sectorCount;
        // A group that counts an object it does not return.
        class CGhostGroup final : public MapLayoutClient::IMapCinematicGroup {
        public:
            const char16_t* GetName() const override { return u""; }
            const MapLayoutClient::IMapCinematicObject* GetMapObject(unsigned) const override { return nullptr; }
            unsigned GetMapObjectCount() const override { return 1; }
            uint32_t GetValue() const override { return 0; }
        } ghostGroup;
        if (c.withGroup)
            broken.groups.push_back(&ghostGroup);
        m_layout.cinematic = &broken;
        CLogCatcher lines;
        CAssertCatcher asserts;
        MakeScene();
        AdvanceBy(0.2f);
        EXPECT_EQ(Scene()->GetState(), GMC_STATE_END);
        EXPECT_FALSE(Child(GMC_CHILD_WORLD_MAP));
        bool reported = false;
        for (const std::u16string& text : lines.Texts(LOG_SEVERITY_ERROR))
            reported = reported || text.find(u"Map cinematic: the cinematic cannot be played") == 0;
        EXPECT_TRUE(reported);
        FrameDestroy(m_scene);
        m_scene = 0;
    }
}

}  // namespace
