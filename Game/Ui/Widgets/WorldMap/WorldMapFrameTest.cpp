/*
 * Drives the world map frame through its host functions and through simulated keys, pointer and
 * wheel, then checks what comes out. A recording manager stands in for the real renderer: each
 * operation the frame asks of it becomes a short text such as "pan 10 5", and Take hands over the
 * texts gathered since the last call. Tests therefore open the map, act, take the texts and
 * compare, so a forgotten Take leaks calls into the next comparison. Sent waypoints and messages
 * are recorded the same way, and time moves only through Advance and AdvanceBy.
 */
#include "Game/Ui/Widgets/WorldMap/WorldMapFrame.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/Comm/CommCliTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Mission/MsnState.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Compass/CompassHelpers.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapPoi.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapTestUtil.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapTransition.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class WorldMapFrameTest : public CWorldMapTestBase {};

}  // namespace

TEST_F(WorldMapFrameTest, TheHostMakesTheMapWhichFadesInAndHoldsTheDialog) {
    CAssertCatcher asserts;
    EXPECT_FALSE(WorldMapHostIsShown(m_parent));
    // A close request must not create a frame merely to close it, so the host returns 0 here.
    EXPECT_EQ(WorldMapHostShow(m_parent, false), 0u) << "no map to close";
    const uint32_t map = WorldMapHostShow(m_parent, true);
    ASSERT_NE(map, 0u);
    EXPECT_EQ(FrameGetLayer(map), int32_t(WORLD_MAP_HOST_LAYER));
    EXPECT_TRUE(WorldMapHostIsShown(m_parent));
    EXPECT_TRUE(UiDialogMgr()->IsDialogOpen(WORLD_MAP_DIALOG_ID));
    CWorldMapTestManager* manager = CWorldMapTestManager::s_last;
    ASSERT_NE(manager, nullptr);
    // Only the first recorded call is pinned: the manager has to be initialised before anything
    // else is asked of it.
    EXPECT_EQ(manager->Take().front(), "init 100 200 view 1024 768") << "on the character's agent";
    for (uint32_t child : {WORLD_MAP_CHILD_CLOSE, WORLD_MAP_CHILD_BORDER, WORLD_MAP_CHILD_DAMAGE,
                           WORLD_MAP_CHILD_ZOOM_CHANGER})
        EXPECT_NE(FrameGetChild(map, child), 0u) << child;
    EXPECT_EQ(FrameGetChild(map, WORLD_MAP_CHILD_FLOOR_CHANGER), 0u) << "no map with floors";
    // Starts as null so that an unanswered message fails the comparison with the manager, which is
    // known to be non-null by now.
    Ui::WorldMapManagers::IRendererManager* asked = nullptr;
    FrameSendMsg(map, WORLD_MAP_MSG_GET_RENDERER_MANAGER, nullptr, &asked);
    EXPECT_EQ(asked, manager);
    Advance();
    EXPECT_LT(FrameGetSize(map).x, 1025.f);
    // One second outlasts the 0.6 second fade, so asserts raised anywhere in the fade-in are
    // caught by the count below.
    AdvanceBy(1);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

TEST_F(WorldMapFrameTest, EscapeFadesTheMapOutAndTheEndDestroysIt) {
    CAssertCatcher asserts;
    OpenMap();
    // The id is kept from before the close, to show that the fading frame is the same one and not
    // a replacement.
    const uint32_t map = Map();
    MapKey(WORLD_MAP_KEY_CLOSE, true);
    EXPECT_FALSE(WorldMapHostIsShown(m_parent));
    EXPECT_EQ(Map(), map) << "still fading";
    // Closing steps to level 0 first and centers on the player second; the comparison pins both
    // calls and their order.
    EXPECT_EQ(m_map->Take(), (std::vector<std::string>{"zoom 0", "center 100 200"})) << "into the player";
    AdvanceBy(1);
    EXPECT_EQ(Map(), 0u);
    EXPECT_FALSE(UiDialogMgr()->IsDialogOpen(WORLD_MAP_DIALOG_ID));
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

TEST_F(WorldMapFrameTest, AShowRequestWhileClosingOpensTheSameMapAgain) {
    OpenMap();
    const uint32_t map = Map();
    WorldMapHostShow(m_parent, false);
    // A third of the 0.6 second fade, so the frame is still closing and has not been destroyed
    // yet.
    AdvanceBy(0.2f);
    EXPECT_EQ(WorldMapHostShow(m_parent, true), map);
    // Long enough for the earlier fade-out to have ended. The frame surviving it shows that
    // reopening also cancels the pending destruction.
    AdvanceBy(1);
    EXPECT_EQ(Map(), map);
    EXPECT_TRUE(WorldMapHostIsShown(m_parent));
}

TEST_F(WorldMapFrameTest, TheZoomKeysStepALevelWithinTheFour) {
    struct Case {
        uint32_t key;
        int32_t level;
        std::vector<std::string> calls;
    };
    // Level 0 is the closest and 3 the farthest of the four, so zooming in lowers the number. At 0
    // a zoom in, and at 3 a zoom out, must not reach the manager at all.
    const Case cases[] = {
        {WORLD_MAP_KEY_ZOOM_IN, 1, {"zoom in"}},   {WORLD_MAP_KEY_ZOOM_IN, 0, {}},
        {WORLD_MAP_KEY_ZOOM_OUT, 2, {"zoom out"}}, {WORLD_MAP_KEY_ZOOM_OUT, 3, {}},
        {WORLD_MAP_KEY_CENTER, 2, {"center 100 200"}},
    };
    OpenMap();
    for (const Case& c : cases) {
        // Set directly on the recorder, so a case does not depend on the level the previous one
        // left.
        m_map->level = c.level;
        MapKey(c.key, true);
        MapKey(c.key, false);
        EXPECT_EQ(m_map->Take(), c.calls) << c.key << " at level " << c.level;
    }
}

// Button 0 held becomes a drag only past 4 pixels; the drag pans by the
// pointer's steps. Button 2 drags at once.
TEST_F(WorldMapFrameTest, ADragStartsPastFourPixels) {
    struct Case {
        float dx;
        bool drags;
    };
    // The limit is compared squared and is exclusive: 4 * 4 = 16 is not past it, 4.1 * 4.1 = 16.81
    // is.
    const Case cases[] = {{4, false}, {4.1f, true}};
    OpenMap();
    for (const Case& c : cases) {
        Move({300, 300}, 0);
        // The last argument is the mask of buttons held after the event: 1 for button 0, 4 for
        // button 2, 0 once released.
        Down(0, {300, 300}, 1);
        Move({300 + c.dx, 300}, 1);
        // Tells the cases apart. After 4.1 pixels the drag is already running, so this step pans
        // by (10, 5). After 4 pixels this is the step that first passes the limit, and a step that
        // starts a drag does not pan itself.
        Move({310 + c.dx, 305}, 1);
        Up(0, {310 + c.dx, 305}, 0);
        const std::vector<std::string> calls = m_map->Take();
        EXPECT_EQ(!calls.empty() && calls.front().rfind("pan ", 0) == 0, c.drags) << c.dx;
        if (c.drags) {
            EXPECT_EQ(calls.front(), "pan 10 5") << c.dx;
        }
        // Whatever the map still does after the release is recorded and thrown away, so the next
        // case's first call is its own.
        AdvanceBy(2);
        m_map->Take();
    }
    Down(2, {300, 300}, 4);
    // Unlike with button 0, the very first move pans, by (303 - 300, 296 - 300) = (3, -4).
    Move({303, 296}, 4);
    Up(2, {303, 296}, 0);
    EXPECT_EQ(m_map->Take().front(), "pan 3 -4");
}

TEST_F(WorldMapFrameTest, TheWheelZoomsAboutThePointerInSteps) {
    OpenMap();
    const Vec2 at = {400, 300};
    Move(at, 0);
    Mouse(EVENT_OS_MOUSE_WHEEL, uint32_t(120), at, 0);
    // The last two numbers are WORLD_MAP_WHEEL_MAX_ZOOM and WORLD_MAP_WHEEL_STEP, handed on with
    // the raw wheel delta and the pointer.
    EXPECT_EQ(m_map->Take(), std::vector<std::string>{"wheel 120 400 300 3 0.375"});
}

// The coordinate print's teleport line goes out in developer builds only;
// the server decides who may use it.
TEST_F(WorldMapFrameTest, TheTeleportLineIsADeveloperBuildsCommand) {
    CCommTestHost host;
    CCommTestMessages messages;
    OpenMap();
    // Stays down until after the button's release, since the click counts as a coordinate print
    // only with this key held.
    MapKey(WORLD_MAP_KEY_COORDINATES, true);
    Move({60, 70}, 0);
    Down(0, {60, 70}, 1);
    Up(0, {60, 70}, 0);
    MapKey(WORLD_MAP_KEY_COORDINATES, false);
    const std::vector<std::string> expected =
        COMPASS_DEVELOPER_COMMANDS ? std::vector<std::string>{"76 0 /.t 601, 699"} : std::vector<std::string>{};
    EXPECT_EQ(messages.Take(), expected);
}

TEST_F(WorldMapFrameTest, KeyZeroWithAReleaseSetsTheWaypointAndThePopUpsChoiceItsKind) {
    CCompassTestRequests requests;
    OpenMap();
    HoldKey(WORLD_MAP_KEY_WAYPOINT, true);
    Move({60, 70}, 0);
    Down(0, {60, 70}, 1);
    Up(0, {60, 70}, 0);
    HoldKey(WORLD_MAP_KEY_WAYPOINT, false);
    // The pointer's (60, 70) arrives as (120, 140): the frame sends the converted point, not the
    // pixels.
    EXPECT_EQ(requests.sent, std::vector<std::string>{"waypoint 0 120 140"}) << "at the continent point";
    requests.sent.clear();
    // The pop-up tells its choice with the point it was opened at.
    const uint32_t popup = FrameCreate(Map(), 0, WORLD_MAP_CHILD_WAYPOINT_SELECT, FrameDefProc, nullptr);
    // This point is already converted, so it must go out as (30, 40), unscaled, with 2 as the
    // kind.
    WorldMapWaypointChoice choice{2, {30, 40}};
    FrameNotify(popup, WORLD_MAP_WAYPOINT_NOTIFY_CHOSEN, 0, &choice);
    EXPECT_EQ(requests.sent, std::vector<std::string>{"waypoint 2 30 40"});
}

// The layout on a 1024 x 768 screen of a map without floors: the close
// button in the lower right corner inside the border, the zoom changer's
// column above it (its dialog frame's right margin reaches past the
// edge), the world's progress panel at the top left and the map's below
// it (hidden without category rows), the border and the damage trimming
// over the whole frame.
TEST_F(WorldMapFrameTest, TheChildrenTakeTheirPlacesInTheFrame) {
    struct Case {
        uint32_t child;
        FrameRect rect;
    };
    // Rectangles are x0, y0, x1, y1 with y growing upward from the bottom edge, so the close
    // button at y 24 to 56 is low and the progress panels above 500 are high.
    const Case cases[] = {
        {WORLD_MAP_CHILD_CLOSE, {980, 24, 1012, 56}},
        {WORLD_MAP_CHILD_BORDER, {0, 0, 1024, 768}},
        {WORLD_MAP_CHILD_DAMAGE, {0, 0, 1024, 768}},
        {WORLD_MAP_CHILD_ZOOM_CHANGER, {962, 75, 1034, 290}},
        {WORLD_MAP_CHILD_PROGRESS_ALL, {0, 664, 245, 758}},
        {WORLD_MAP_CHILD_PROGRESS_MAP, {0, 520, 245, 614}},
    };
    OpenMap();
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Map(), WORLD_MAP_CHILD_PROGRESS_MAP))) << "no rows without a map";
    for (const Case& c : cases) {
        const FrameRect r = FrameGetRect(FrameGetChild(Map(), c.child));
        EXPECT_EQ(r.x0, c.rect.x0) << c.child;
        EXPECT_EQ(r.y0, c.rect.y0) << c.child;
        EXPECT_EQ(r.x1, c.rect.x1) << c.child;
        EXPECT_EQ(r.y1, c.rect.y1) << c.child;
    }
}

namespace {

// The map frame on a current map of two floors (0 and 1).
class WorldMapFrameFloorsTest : public CWorldMapTestBase {
protected:
    // The map definition has to be in place before a test opens the map, because the floor changer
    // is made only for a map with floors.
    void SetUp() override {
        CWorldMapTestBase::SetUp();
        m_mapDef.m_WorldMapFloorGroup = {5, m_floors, 2, 2};
        MissionClient::CContext* mission = MsCliContextEnsure();
        m_previous = mission->m_mapDef;
        mission->m_mapDef = &m_mapDef;
    }
    // The shared context outlives the fixture, so the earlier pointer goes back; otherwise it
    // would keep pointing at a destroyed m_mapDef.
    void TearDown() override {
        CWorldMapTestBase::TearDown();
        MsCliContextEnsure()->m_mapDef = m_previous;
    }

    // The floor group refers to this array, so it has to live as long as m_mapDef is in use.
    int32_t m_floors[2] = {0, 1};
    Content::CMapDef m_mapDef{};
    const Content::IMapDef* m_previous = nullptr;
};

}  // namespace

// Keys 26 and 27, and the wheel with key 2 held, step the shown floor
// through the map's list, clamped to its ends; the wheel alone zooms.
TEST_F(WorldMapFrameFloorsTest, TheFloorKeysAndTheWheelWithKeyTwoStepTheFloor) {
    CAssertCatcher asserts;
    OpenMap();
    ASSERT_NE(FrameGetChild(Map(), WORLD_MAP_CHILD_FLOOR_CHANGER), 0u);
    const FrameRect floors = FrameGetRect(FrameGetChild(Map(), WORLD_MAP_CHILD_FLOOR_CHANGER));
    EXPECT_EQ(floors.x0, 896);
    EXPECT_EQ(floors.y0, 53);
    // Without floors this column starts at y 75; the floor changer beneath it pushes it up by 101.
    EXPECT_EQ(FrameGetRect(FrameGetChild(Map(), WORLD_MAP_CHILD_ZOOM_CHANGER)).y0, 176) << "above the floor changer";
    struct Case {
        uint32_t key;
        std::vector<std::string> calls;
    };
    // The order matters: from floor 0 the first step up reaches 1 and the second is swallowed at
    // the end of the list, then the same happens downward. That leaves floor 0 shown, from which
    // the wheel below can step up to 1.
    const Case cases[] = {
        {WORLD_MAP_KEY_FLOOR_UP, {"floor 1"}},
        {WORLD_MAP_KEY_FLOOR_UP, {}},
        {WORLD_MAP_KEY_FLOOR_DOWN, {"floor 0"}},
        {WORLD_MAP_KEY_FLOOR_DOWN, {}},
    };
    for (const Case& c : cases) {
        MapKey(c.key, true);
        MapKey(c.key, false);
        EXPECT_EQ(m_map->Take(), c.calls) << c.key;
    }
    Move({400, 300}, 0);
    HoldKey(WORLD_MAP_KEY_DRAW, true);
    Mouse(EVENT_OS_MOUSE_WHEEL, uint32_t(120), {400, 300}, 0);
    HoldKey(WORLD_MAP_KEY_DRAW, false);
    EXPECT_EQ(m_map->Take(), std::vector<std::string>{"floor 1"});
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

namespace {

// A portal whose client user leads a squad.
class CWorldMapTestSquadLeader final : public PortalClient::CTestContext {
public:
    CWorldMapTestSquadLeader() { PlCliContextSet(this); }
    ~CWorldMapTestSquadLeader() { PlCliContextSet(nullptr); }
    PortalClient::IUser* GetClientUser() override { return &m_user; }
    bool IsSquadLeader() override { return true; }

private:
    PortalClient::CTestUser m_user;
};

}  // namespace

// A squad leader's release with key 0 held opens the waypoint pop-up with
// its top-left corner at the point instead of setting a waypoint; a second
// one replaces it.
TEST_F(WorldMapFrameTest, ASquadLeaderChoosesTheWaypointsKindInThePopUp) {
    CAssertCatcher asserts;
    CWorldMapTestSquadLeader portal;
    CCompassTestRequests requests;
    OpenMap();
    // The second point lies left of and above the first pop-up, which extends right and down from
    // (400, 400), so the click lands on the map and not on the pop-up.
    for (const Vec2 at : {Vec2{400, 400}, Vec2{300, 500}}) {
        HoldKey(WORLD_MAP_KEY_WAYPOINT, true);
        Move(at, 0);
        Down(0, at, 1);
        Up(0, at, 0);
        HoldKey(WORLD_MAP_KEY_WAYPOINT, false);
        Advance();
        const uint32_t popup = FrameGetChild(Map(), WORLD_MAP_CHILD_WAYPOINT_SELECT);
        ASSERT_NE(popup, 0u);
        const FrameRect r = FrameGetRect(popup);
        EXPECT_EQ(r.x0, at.x);
        // With y growing upward the top edge is y1, so x0 and y1 together are the top-left corner.
        EXPECT_EQ(r.y1, at.y);
    }
    // Opening the pop-up sends nothing; a waypoint goes out only once a choice is notified.
    EXPECT_TRUE(requests.sent.empty());
}
