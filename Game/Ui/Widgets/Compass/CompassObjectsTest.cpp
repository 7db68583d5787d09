#include "Game/Ui/Widgets/Compass/CompassObjects.h"

#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliAccountMgr.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Chat/Cli/CtCliTestUtil.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentTestDef.h"
#include "Game/Marker/Cli/MkrCliTestUtil.h"
#include "Game/PointOfInterest/Cli/PoiCliContext.h"
#include "Game/Ui/Services/DialogManager/DialogManagerTestUtil.h"
#include "Game/Ui/Widgets/Compass/CompassArrow.h"
#include "Game/Ui/Widgets/Compass/CompassMarker.h"
#include "Game/Ui/Widgets/Compass/CompassTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace {

namespace WM = WorldMapModel;

constexpr float COMPASS_OBJECTS_TEST_PI = 3.14159265f;

// A world-map marker over a test marker.
struct CCompassTestMarkerParts {
    // Declared before the marker, which is built with its address.
    CMkrTestMarkerDef def;
    CMkrTestMarker marker{0, &def};
};
// Bases are constructed in the order written, so the marker in CCompassTestMarkerParts exists
// before CWmmTestMarker receives its address. Swapping the two bases, or making the parts members,
// would hand over a marker not yet constructed.
class CCompassTestWorldMarker final : public CCompassTestMarkerParts, public WM::CWmmTestMarker {
public:
    CCompassTestWorldMarker() : WM::CWmmTestMarker(&marker) {}
};

// A point of interest of the test's data id.
class CCompassTestPoiDef final : public TContentTestDef<Content::IPointOfInterestDef> {
public:
    // This 3 is the one in the expected "cost 3" and "travel 3".
    uint32_t GetDataId() const override { return 3; }
    uint32_t GetFlags() const override { return 0; }
    int32_t GetFloor() const override { return 0; }
    const Content::IMapDef* GetMap() const override { return nullptr; }
    uint32_t GetTextName() const override { return 0; }
    uint32_t GetType() const override { return 0; }
};

// A world-map shrine over the test's point of interest.
class CCompassTestShrine final : public WM::TWmmTestObject<WM::IWorldMapResShrine> {
public:
    CCompassTestShrine() : TWmmTestObject(WM::WORLD_MAP_MODEL_TYPE_RES_SHRINE) {}
    WM::IWorldMapResShrine* AsResShrine() override { return this; }
    WM::IWorldMapModelBase* AsModelBase() override { return this; }
    // Only recorded, so a test can see the highlight go on and off.
    void SetHighlighted(bool on) override { hover = on; }
    void SetPosition(float, float) override {}
    const Content::IMapLayoutPointOfInterest* GetMapLayoutPoi() const override { return nullptr; }
    const Content::IPointOfInterestDef* GetPointOfInterestDef() const override { return &def; }
    bool IsUsable() const override { return usable; }
    bool IsPositionSet() const override { return true; }

    // Owned by the shrine, so its address is fixed for the shrine's life and can be compared with
    // the one the dialog receives.
    CCompassTestPoiDef def;
    bool usable = true;
    bool hover = false;
};

// A point-of-interest client that prices every travel alike and writes
// what it was asked ("cost 3 revive").
class CCompassTestPoiContext final : public PointOfInterestClient::IContext {
public:
    // Installs itself as the global client and takes itself out on destruction, so a test holds
    // one at a time, as a local.
    CCompassTestPoiContext() { PoiCliContextSet(this); }
    ~CCompassTestPoiContext() { PoiCliContextSet(nullptr); }
    void Clear() override {}
    uint32_t GetTravelCost(uint32_t id, bool revive) override {
        // A line is added on each call, so an empty list proves that the price was not even asked
        // for.
        asked.push_back("cost " + std::to_string(id) + (revive ? " revive" : ""));
        return cost;
    }
    PointOfInterestClient::IPointOfInterest* FindPointOfInterest(uint32_t) override { return nullptr; }
    PointOfInterestClient::IPointOfInterest* GetNextPointOfInterest(uint32_t*) override { return nullptr; }
    bool CountPointsOfInterest(uint32_t, const Content::IMapDef*, uint32_t*, uint32_t*) override { return false; }
    bool IsRevealed(uint32_t) override { return false; }
    bool IsPointOfInterestRevealed(const Content::IPointOfInterestDef*) override { return false; }
    bool IsAnyShrineFlagBSet() override { return false; }
    void AddNotify(PointOfInterestClient::IPointOfInterestNotify*) override {}
    void RemoveNotify(PointOfInterestClient::IPointOfInterestNotify*) override {}
    PointOfInterestClient::IPointOfInterest* FindNearestAvailableShrine() override { return nullptr; }

    uint32_t cost = 0;
    std::vector<std::string> asked;
};

// The chat lines posted, as "channel text".
class CCompassTestChat final : public ChatClient::CTestContextStandIn {
public:
    void AddText(uint32_t channel, const char16_t* codedText) override {
        const char16_t* costlyText = TextGetCoded(COMPASS_TEXT_TRAVEL_TOO_COSTLY);
        // Compares the text's content, not its address, and a null text counts as "other".
        const bool costly = codedText && costlyText && std::u16string(codedText) == costlyText;
        lines.push_back(std::to_string(channel) + (costly ? " too costly" : " other"));
    }
    std::vector<std::string> lines;
};

class CompassObjectsTest : public CCompassTestBase {
protected:
    void SetUp() override {
        CCompassTestBase::SetUp();
        MakeCompass();
    }
    // The object's frame as the render manager makes it: a child of the
    // compass with the compass's procedure, codes and mouse flags, placed
    // at (x, y) of the compass with a side of 32.
    uint32_t MakeFrame(WM::IWorldMapModel& object, Vec2 at) {
        // Returns 0, with nothing created, when the compass names no procedure, so callers can
        // test the result directly.
        uint32_t first = 0, term = 0, mouse = 0;
        const FFrameProc proc = CompassObjectFrameParams(object, &first, &term, &mouse);
        if (!proc)
            return 0;
        // Each set of parameters has its own allocation: the frame is given its address, which a
        // vector of plain values would change when it grows.
        m_params.push_back(std::make_unique<Ui::WorldMapManagers::RendererObjectCreateParams>(
            Ui::WorldMapManagers::RendererObjectCreateParams{&object, m_manager, mouse}));
        const uint32_t frame = FrameCreate(m_compass, 0, first, proc, m_params.back().get());
        FrameEnableMouse(frame, mouse);
        FrameSetPosAndSize(frame, at, {32, 32});
        Advance();
        return frame;
    }
    // TCompassObjectFrame reads only the first word, as zero or not zero.
    static void SetOnEdge(uint32_t frame, bool onEdge) {
        uint32_t words[2] = {onEdge ? 1u : 0u, 0};
        FrameSendMsg(frame, Ui::WorldMapManagers::RENDER_MANAGER_MSG_ON_EDGE, words, nullptr);
    }
    // Reads the frame's subscription list directly, since a repaint on each frame is otherwise
    // hard to observe from outside.
    static bool AdvancesEachFrame(uint32_t frame) {
        const auto& subs = FrameIdGet(frame)->subs;
        return std::any_of(subs.begin(), subs.end(),
                           [](const FrameSubNode* node) { return node->msgId == FRAME_MSG_ADVANCE; });
    }

    // Grows with each MakeFrame and is freed only with the fixture, after the test body's frames
    // are done with it.
    std::vector<std::unique_ptr<Ui::WorldMapManagers::RendererObjectCreateParams>> m_params;
};

}  // namespace

// Which objects get a frame on the compass, with which codes and mouse.
TEST_F(CompassObjectsTest, TheCompassNamesItsObjectFrames) {
    CCompassTestObject own(WM::WORLD_MAP_MODEL_TYPE_AGENT), other(WM::WORLD_MAP_MODEL_TYPE_AGENT);
    // Only the id makes this the player's own agent; the other one, with 99, has to be refused a
    // frame.
    own.agentId = m_agent.GetAgentId();
    other.agentId = 99;
    // Type 2 stands for a kind with neither a case nor a table row, which has to fall through to
    // null.
    CCompassTestObject party(WM::WORLD_MAP_MODEL_TYPE_PARTY), ping(WM::WORLD_MAP_MODEL_TYPE_PING),
        label(WM::WORLD_MAP_MODEL_TYPE_LABEL), two(2);
    CCompassTestWorldMarker plain, waypoint, changer;
    CCompassTestShrine shrine;
    // Puts the marker among the waypoint categories, which raises the expected mouse flags from 16
    // to 23 (0x17).
    waypoint.marker.clientType = MarkerClient::MARKER_CLIENT_SQUAD_DEFEND;
    const struct {
        const char* name;
        WM::IWorldMapModel* object;
        FFrameProc proc;
        uint32_t first, term, mouse;
    } cases[] = {
        {"own agent", &own, CompassPlayerArrowProc, 0x5000108, 0x5000109, 0},
        {"other agent", &other, nullptr, 0, 0, 0},
        {"party", &party, CompassPartyFrameProc, 0x1000003, 0x1000103, 16},
        {"ping", &ping, CompassPingFrameProc, 0x3000106, 0x4000106, 0},
        {"marker", &plain, CompassMarkerFrameProc, 2, 0x1000002, 16},
        {"waypoint", &waypoint, CompassMarkerFrameProc, 2, 0x1000002, 23},
        {"shrine", &shrine, CompassShrineFrameProc, 0x1000104, 0x2000104, 0x11},
        {"label", &label, nullptr, 0, 0, 0},
        {"type 2", &two, nullptr, 0, 0, 0},
    };
    for (const auto& c : cases) {
        uint32_t first = 0, term = 0, mouse = 0;
        EXPECT_EQ(CompassObjectFrameParams(*c.object, &first, &term, &mouse), c.proc) << c.name;
        // For a null answer only the procedure is compared; the zeros in those rows are fillers,
        // as the function leaves RENDER_MANAGER_NONE in the outputs.
        if (!c.proc)
            continue;
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(term, c.term) << c.name;
        EXPECT_EQ(mouse, c.mouse) << c.name;
    }
}

// Labels of points only, markers that are not hidden, everything else.
TEST(CompassWantsObjectTest, TheCompassKeepsWhatItShows) {
    CCompassTestObject point(WM::WORLD_MAP_MODEL_TYPE_LABEL), area(WM::WORLD_MAP_MODEL_TYPE_LABEL),
        ping(WM::WORLD_MAP_MODEL_TYPE_PING);
    // The other label keeps the test object's default type, which the compass accepts.
    area.labelType = WM::WORLD_MAP_LABEL_TYPE_SECTOR;
    CCompassTestWorldMarker shown, hidden;
    hidden.marker.hidden = true;
    EXPECT_TRUE(CompassWantsObject(point));
    EXPECT_FALSE(CompassWantsObject(area));
    EXPECT_TRUE(CompassWantsObject(shown));
    EXPECT_FALSE(CompassWantsObject(hidden));
    EXPECT_TRUE(CompassWantsObject(ping));
}

// A marker of type 16 shows on the rim only within 10,000 units of the
// character; other markers at any distance.
TEST(CompassMarkerRimTest, FarMarkersOfType16StayOffTheRim) {
    CMkrTestMarkerDef def;
    const struct {
        uint32_t type;
        Vec3 position;
        // The limit itself is outside: 10000 squared is 1e8, and so is 6000 squared plus 8000
        // squared, and both stay off the rim. 9999 squared is 99,980,001 and is drawn. The last
        // row shows that type 1 has no limit.
        bool drawn;
    } cases[] = {{16, {10000, 0, 0}, false}, {16, {6000, 8000, 0}, false}, {16, {9999, 0, 0}, true},
                 {16, {0, -100, 0}, true},    {1, {50000, 0, 0}, true}};
    for (const auto& c : cases) {
        CMkrTestMarker marker{0, &def, c.position, c.type};
        EXPECT_EQ(CompassMarkerDrawsOnRim(marker, {0, 0}), c.drawn) << c.type << " " << c.position.x;
    }
}

// Waypoint icons point away from the compass's centre.
TEST(CompassMarkerRimTest, WaypointIconsPointOutward) {
    const struct {
        // The y axis points up, so an icon straight above the centre keeps its turn of 0, and one
        // to the right turns by minus a quarter circle. Straight below has to be minus pi: plus pi
        // looks the same on screen, but the comparison is between numbers.
        float dx, dy, turn;
    } cases[] = {{0, 90, 0}, {90, 0, -COMPASS_OBJECTS_TEST_PI / 2}, {-90, 0, COMPASS_OBJECTS_TEST_PI / 2},
                 {0, -90, -COMPASS_OBJECTS_TEST_PI / 2 - COMPASS_OBJECTS_TEST_PI / 2}};
    for (const auto& c : cases)
        EXPECT_NEAR(CompassMarkerWaypointTurn(c.dx, c.dy), c.turn, 1e-5f) << c.dx << " " << c.dy;
    EXPECT_EQ(CompassMarkerTypedIcon(0), uint32_t(COMPASS_ART_MARKER_TYPE_0));
    EXPECT_EQ(CompassMarkerTypedIcon(1), uint32_t(COMPASS_ART_MARKER_TYPE_1));
    EXPECT_EQ(CompassMarkerTypedIcon(10), uint32_t(COMPASS_ART_MARKER_TYPE_10));
    // A type without an icon answers 0.
    EXPECT_EQ(CompassMarkerTypedIcon(3), 0u);
}

// Markers and pings repaint every frame only while pinned to the rim.
TEST_F(CompassObjectsTest, RimFramesRepaintOnlyOnTheRim) {
    CAssertCatcher asserts;
    CCompassTestWorldMarker marker;
    CCompassTestObject ping(WM::WORLD_MAP_MODEL_TYPE_PING);
    // Both frames are made before the loop body first runs, so the ping's frame exists while the
    // marker's is tested.
    for (const uint32_t frame : {MakeFrame(marker, {10, 10}), MakeFrame(ping, {50, 10})}) {
        ASSERT_TRUE(frame);
        EXPECT_FALSE(AdvancesEachFrame(frame));
        SetOnEdge(frame, true);
        EXPECT_TRUE(AdvancesEachFrame(frame));
        // The repeated message must not subscribe a second time: with two subscriptions, the
        // single off-edge message below could leave one behind.
        SetOnEdge(frame, true);
        EXPECT_TRUE(AdvancesEachFrame(frame));
        SetOnEdge(frame, false);
        EXPECT_FALSE(AdvancesEachFrame(frame));
        FrameDestroy(frame);
    }
    // The marker is a local that outlives its frame, so a listener left on it would point to a
    // destroyed frame.
    EXPECT_TRUE(marker.listeners.empty()) << "the frame left the marker's listeners";
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// A click on a marker of the player's waypoints 0 to 3 (categories 5 to 8)
// clears that waypoint; a click on another marker clears nothing.
TEST_F(CompassObjectsTest, ClickingAWaypointMarkerClearsIt) {
    CAssertCatcher asserts;
    CCompassTestRequests requests;
    // The waypoint's number is the category less 5, so category 7 has to send "clear 2". The last
    // row lies outside 5 to 8 and sends nothing.
    const struct {
        uint32_t category;
        std::vector<std::string> sent;
    } cases[] = {{MarkerClient::MARKER_CLIENT_WAYPOINT, {"clear 0"}},
                 {MarkerClient::MARKER_CLIENT_SQUAD_DEFEND, {"clear 2"}},
                 {MarkerClient::MARKER_CLIENT_SQUAD_RALLY, {"clear 3"}},
                 {MarkerClient::MARKER_CLIENT_PLAYER_REVIVE, {}}};
    for (const auto& c : cases) {
        CCompassTestWorldMarker marker;
        marker.marker.clientType = c.category;
        const uint32_t frame = MakeFrame(marker, {80, 80});
        // Gives each case the flags of a waypoint marker, so the click is not lost for lack of
        // mouse flags and the empty result of the last row says something about the category.
        FrameEnableMouse(frame, 0x17);
        // Inside the frame, which covers 80 to 112 on both axes.
        Press(0, {90, 90}, 1);
        Release(0, {90, 90}, 0);
        EXPECT_EQ(requests.sent, c.sent) << c.category;
        // Emptied so that the next category is compared with its own request only.
        requests.sent.clear();
        FrameDestroy(frame);
    }
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// The mouse over a named marker or a party member opens its tool tip; a
// marker without a name opens none. Markers rise to their object's order
// (the manager's child code).
TEST_F(CompassObjectsTest, HoveringOpensTheToolTip) {
    CAssertCatcher asserts;
    CCompassTestWorldMarker named, unnamed;
    named.marker.name = u"Camp";
    CCompassTestObject party(WM::WORLD_MAP_MODEL_TYPE_PARTY);
    // 77 is the child code the test's manager gives. The unnamed marker rises to it as well,
    // although it opens no tip, while the party frame does not raise itself and stays at 0.
    const struct {
        const char* name;
        WM::IWorldMapModel* object;
        bool tip;
        int32_t layer;
    } cases[] = {{"named marker", &named, true, 77}, {"unnamed marker", &unnamed, false, 77}, {"party", &party, true, 0}};
    for (const auto& c : cases) {
        const uint32_t frame = MakeFrame(*c.object, {80, 80});
        MoveTo({90, 90}, 0);
        Advance();
        EXPECT_EQ(FrameGetChild(frame, COMPASS_OBJECT_CHILD_TOOL_TIP) != 0, c.tip) << c.name;
        EXPECT_EQ(FrameGetLayer(frame), c.layer) << c.name;
        // Moves off before the frame goes, so the next one, placed at the same spot, sees the
        // mouse enter.
        MoveTo({-40, -40}, 0);
        FrameDestroy(frame);
    }
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// A floor changer's marker on the full map goes to the changer's other end
// from the marker's own floor, and to the marker's floor from any other.
TEST(CompassFloorChangerTest, AClickGoesToTheOtherFloor) {
    // In the first two rows the marker's own floor is shown, so the click goes to the opposite
    // end. In the next two another floor is shown, so it goes to the marker's. The last has a
    // negative floor and ends that are not neighbours: from -1 straight to 3.
    const struct {
        int32_t shown, marker, bottom, top, target;
    } cases[] = {{0, 0, 0, 1, 1}, {1, 1, 0, 1, 0}, {2, 0, 0, 1, 0}, {1, 0, 0, 1, 0}, {-1, -1, -1, 3, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(CompassFloorChangerTarget(c.shown, c.marker, c.bottom, c.top), c.target)
            << c.shown << " " << c.marker;
}

// An agent's marker of type 13 shows the agent's name centred above it,
// except while it is pinned to the rim; other markers show none.
TEST_F(CompassObjectsTest, AnAgentsMarkerShowsTheAgentsNameOffTheRim) {
    CAssertCatcher asserts;
    ChCliTest::CChCliTestAgent agent(7, CharClient::CHAR_KIND_MONSTER);
    CharClient::CCharacter* character = CharClientContext()->CreateCharacter(&agent);
    character->SetCodedName(u"Guard");
    character->Finalize();
    CCompassTestWorldMarker labelled, plain;
    // Both markers name the same agent, so only the marker type can explain why one has a label
    // and the other has none.
    labelled.marker.agentId = plain.marker.agentId = 7;
    labelled.marker.markerType = COMPASS_MARKER_TYPE_LABELLED;
    plain.marker.markerType = 1;
    const uint32_t frame = MakeFrame(labelled, {80, 80});
    const uint32_t other = MakeFrame(plain, {20, 80});
    EXPECT_EQ(FrameGetChild(other, COMPASS_OBJECT_CHILD_LABEL), 0u);
    // Looks the child up anew at each call, since the label goes away on the rim and comes back
    // off it.
    const auto label = [frame] { return FrameGetChild(frame, COMPASS_OBJECT_CHILD_LABEL); };
    ASSERT_NE(label(), 0u);
    Advance();
    const FrameRect text = FrameGetRect(label()), self = FrameGetRect(frame);
    // With y growing upward, the label's lower edge meets the frame's upper edge.
    EXPECT_FLOAT_EQ(text.y0, self.y1) << "above the frame";
    // The sum of the left and right edges is twice the centre, so 0.01 here allows the centres to
    // differ by 0.005.
    EXPECT_NEAR(text.x0 + text.x1, self.x0 + self.x1, 0.01f) << "centred";
    SetOnEdge(frame, true);
    EXPECT_EQ(label(), 0u);
    SetOnEdge(frame, false);
    EXPECT_NE(label(), 0u);
    FrameDestroy(frame);
    FrameDestroy(other);
    // Removed before the local agent it was created on goes out of scope.
    CharClientContext()->RemoveCharacter(character);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// Travel needs a character and a player and coins (the character's and
// the wallet's together) that reach the cost, asked for a revival while
// the character has status flags; a refusal for the cost goes to chat.
TEST_F(CompassObjectsTest, TravelNeedsTheCostInCoins) {
    CAssertCatcher asserts;
    CCompassTestPoiContext poi;
    CCompassTestChat chat;
    CharClient::CInventory& inventory = ChCliTest::ChCliTestAdoptInventory(m_character);
    CCompassTestPoiDef def;
    // "carried and wallet" reaches 50 exactly as 20 plus 30, while "one short" has 49 and is
    // refused with a line on channel 6. In "no overflow" a 32-bit sum would wrap to 0 and refuse.
    // Any status flag, here 4, turns the question into one for a revival.
    const struct {
        const char* name;
        uint32_t cost, carried, wallet, statusFlags;
        bool allowed;
        std::vector<std::string> asked, chat;
    } cases[] = {
        {"free", 0, 0, 0, 0, true, {"cost 3"}, {}},
        {"carried", 50, 50, 0, 0, true, {"cost 3"}, {}},
        {"carried and wallet", 50, 20, 30, 0, true, {"cost 3"}, {}},
        {"one short", 50, 20, 29, 0, false, {"cost 3"}, {"6 too costly"}},
        {"revival", 10, 10, 0, 4, true, {"cost 3 revive"}, {}},
        {"no overflow", 0xFFFFFFFF, 0xFFFFFFFF, 1, 0, true, {"cost 3"}, {}},
    };
    for (const auto& c : cases) {
        poi.cost = c.cost;
        inventory.SetCoins(c.carried);
        m_player->GetAccountMgr()->SetWalletCoins(c.wallet);
        m_character->SetStatusFlags(c.statusFlags);
        EXPECT_EQ(CompassShrineCanTravel(&def), c.allowed) << c.name;
        // Takes the record and leaves it empty in one step, so each case sees only its own calls.
        EXPECT_EQ(std::exchange(poi.asked, {}), c.asked) << c.name;
        EXPECT_EQ(std::exchange(chat.lines, {}), c.chat) << c.name;
    }
    m_character->SetStatusFlags(0);
    CharClientContext()->SetControlledCharacter(nullptr);
    EXPECT_FALSE(CompassShrineCanTravel(&def)) << "no character";
    // The missing character is noticed before the price is asked.
    EXPECT_TRUE(poi.asked.empty());
    // Put back so that the fixture is torn down with the character it set up.
    CharClientContext()->SetControlledCharacter(m_character);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// A click on a usable shrine asks for the waypoint confirmation 0.2 s
// later, when the travel is allowed and the confirmation is not open; the
// mouse over it sets its hover and opens its tool tip.
TEST_F(CompassObjectsTest, ClickingAShrineAsksForTheWaypointConfirmation) {
    CAssertCatcher asserts;
    CCompassTestPoiContext poi;
    CCompassTestChat chat;
    CDialogMgrTestCommand command;
    // The previous command is kept and put back at the end, because this one is a local.
    Ui::IDialogMgrCommand* previous = UiDialogMgr()->SetCommand(&command);
    const struct {
        const char* name;
        bool usable;
        uint32_t cost;
        bool open;
        // In "too costly" the click still starts the wait and is refused when it ends. The case
        // needs the fixture's character to have fewer than 100 coins in all.
        std::vector<std::string> calls;
    } cases[] = {
        {"usable", true, 0, false, {"OpenWaypointConfirmation"}},
        {"not usable", false, 0, false, {}},
        {"too costly", true, 100, false, {}},
        {"already open", true, 0, true, {}},
    };
    for (const auto& c : cases) {
        CCompassTestShrine shrine;
        shrine.usable = c.usable;
        poi.cost = c.cost;
        const uint32_t frame = MakeFrame(shrine, {80, 80});
        ASSERT_TRUE(frame) << c.name;
        MoveTo({90, 90}, 0);
        Advance();
        EXPECT_TRUE(shrine.hover) << c.name;
        EXPECT_NE(FrameGetChild(frame, COMPASS_OBJECT_CHILD_TOOL_TIP), 0u) << c.name;
        // A dialog with the confirmation's id, 52. It lasts for one pass of the loop, so the next
        // case starts with none open.
        std::unique_ptr<CDialogMgrTestDialog> open;
        if (c.open)
            open = std::make_unique<CDialogMgrTestDialog>(UiDialogMgr(), 52);
        Press(0, {90, 90}, 1);
        Release(0, {90, 90}, 0);
        // No time has passed since the release, so nothing may have been asked yet.
        EXPECT_TRUE(command.Take().empty()) << c.name << ": not before the wait";
        // Just over the 0.2 s wait, so the timer has fired.
        AdvanceBy(0.25f);
        EXPECT_EQ(command.Take(), c.calls) << c.name;
        if (!c.calls.empty()) {
            EXPECT_EQ(command.lastArg, &shrine.def) << c.name;
        }
        // A further full wait shows that the timer was stopped and does not ask again.
        AdvanceBy(0.25f);
        EXPECT_TRUE(command.Take().empty()) << c.name << ": asked once";
        // Leaving has to reach the frame before it is destroyed, or the hover would stay set.
        MoveTo({-40, -40}, 0);
        Advance();
        EXPECT_FALSE(shrine.hover) << c.name;
        FrameDestroy(frame);
    }
    UiDialogMgr()->SetCommand(previous);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// A double click on a usable shrine travels there at once (the request
// names its point of interest) and asks for no confirmation; one the
// player cannot afford sends nothing.
TEST_F(CompassObjectsTest, DoubleClickingAShrineTravelsThere) {
    CAssertCatcher asserts;
    CCompassTestPoiContext poi;
    CCompassTestChat chat;
    CCompassTestRequests requests;
    CDialogMgrTestCommand command;
    Ui::IDialogMgrCommand* previous = UiDialogMgr()->SetCommand(&command);
    // Both costs go through the same double click; only the coins decide whether the travel
    // request is sent.
    const struct {
        uint32_t cost;
        std::vector<std::string> sent;
    } cases[] = {{0, {"travel 3"}}, {100, {}}};
    for (const auto& c : cases) {
        CCompassTestShrine shrine;
        poi.cost = c.cost;
        const uint32_t frame = MakeFrame(shrine, {80, 80});
        ASSERT_TRUE(frame);
        MoveTo({90, 90}, 0);
        Press(0, {90, 90}, 1);
        Release(0, {90, 90}, 0);
        // The last argument sets the flag bit that marks a double click's second press, which the
        // frame remembers until the release below. The first click has already started the wait by
        // now.
        Down(0, At({90, 90}), 1, 1);
        Release(0, {90, 90}, 0);
        // Checked without advancing time, as the travel is requested within the second release
        // itself.
        EXPECT_EQ(requests.sent, c.sent) << c.cost;
        // Longer than the wait, so a timer left running would show up here. This holds for the
        // cost of 100 too, because the timer is stopped before the price is checked.
        AdvanceBy(0.25f);
        EXPECT_TRUE(command.Take().empty()) << c.cost << ": the double click took the wait";
        requests.sent.clear();
        FrameDestroy(frame);
    }
    UiDialogMgr()->SetCommand(previous);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}
