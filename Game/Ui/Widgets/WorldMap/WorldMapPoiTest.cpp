// The world map's point-of-interest frame (its tool tip, the chat link a
// Ctrl or Shift click gives and the map closing after it) and the waypoint
// select (its buttons from the configuration's markers, their row, the
// choice sent with the point the pop-up was opened at, a kind the
// configuration does not name left out).

#include "Game/Ui/Widgets/WorldMap/WorldMapPoi.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Chat/Cli/CtCliTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/MapLayout/Cli/MlConst.h"
#include "Game/Ui/Services/DialogManager/DialogMgrCommand.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"
#include "Game/Ui/Widgets/MapCompletion/MapCompletionTestUtil.h"
#include "Game/WorldMapModel/WmmTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::u16string>;

const char16_t* const s_worldMapPoiTestNamespaces[] = {u"Kx2.Common", u"Kx2.Common.Marker"};

const char* const s_worldMapPoiTestContent =
    "<MapDef Name='Hills' DataId='20' Type='Public'/>"
    "<PointOfInterestDef Name='Well' DataId='5' Type='Landmark' Map='Hills'><TextName Id='5005'/>"
    "</PointOfInterestDef>"
    "<MapLayoutDef Name='Layout'><Continent><Floor><Region>"
    "<Map Name='Hills' MapRect='0,0,100,100' ContinentRectColor='0,0,10,10'><PointOfInterest Name='Well'/></Map>"
    "</Region></Floor></Continent></MapLayoutDef>";

// The four waypoint kinds' markers, each with an icon and a name tag; a
// test may leave one out.
std::string WorldMapPoiTestMarkers(const std::string& without = {}) {
    const char* const names[] = {"Common Marker WvW Squad Attack", "Common Marker WvW Squad Defend",
                                 "Common Marker WvW Squad Rally", "Waypoint"};
    std::string markers;
    for (uint32_t kind = 0; kind < WORLD_MAP_WAYPOINT_KINDS; ++kind) {
        if (names[kind] == without)
            continue;
        markers += std::string("<MarkerDef Name='") + names[kind] + "' FileIcon='" + std::to_string(kind + 1) +
                   "'><TextTag Id='" + std::to_string(6000 + kind) + "'/></MarkerDef>";
    }
    return markers;
}

// The chat context's edit line and target channel.
class CWorldMapPoiTestChat final : public ChatClient::CTestContextStandIn {
public:
    void InsertText(const char16_t* text) override { inserted.push_back(text); }
    ChatClient::IChannel* GetSelectedTargetChannel() const override { return target; }

    Texts inserted;
    ChatClient::IChannel* target = nullptr;
};

// A label of the layout's point, or of another kind.
class CWorldMapPoiTestLabelView : public WorldMapModel::CWmmTestLabelView {
public:
    const Content::IMapLayoutPointOfInterest* GetPointOfInterest() const override { return point; }
    const Content::IMapLayoutPointOfInterest* point = nullptr;
};

class CWorldMapPoiTestLabel final : public WorldMapModel::TWmmTestObject<CWorldMapPoiTestLabelView> {
public:
    explicit CWorldMapPoiTestLabel(uint32_t type = WorldMapModel::WORLD_MAP_MODEL_TYPE_LABEL)
        : TWmmTestObject(type) {}
    WorldMapModel::IWorldMapLabel* AsLabel() override { return Kind(WorldMapModel::WORLD_MAP_MODEL_TYPE_LABEL, this); }
    WorldMapModel::IWorldMapModelBase* AsModelBase() override { return this; }
};

// What reaches the screen: the broadcasts of the map's show request, the
// notifications of its children.
std::vector<uint32_t> s_worldMapPoiTestShown;
std::vector<WorldMapWaypointChoice> s_worldMapPoiTestChoices;
// Whether the screen destroys a pop-up as it hears its choice.
bool s_worldMapPoiTestDestroyOnChoice = false;

void WorldMapPoiTestScreenProc(const FrameMsgHdr* hdr, void* param, void*) {
    if (hdr->msgId == Ui::DIALOG_MGR_MSG_WORLD_MAP && param)
        s_worldMapPoiTestShown.push_back(*static_cast<const uint32_t*>(param));
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && param) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        if (notify->notifyId == WORLD_MAP_WAYPOINT_NOTIFY_CHOSEN && notify->data) {
            s_worldMapPoiTestChoices.push_back(*static_cast<const WorldMapWaypointChoice*>(notify->data));
            if (s_worldMapPoiTestDestroyOnChoice)
                FrameDestroy(notify->childId);
        }
    }
}

// The content with the markers on a thread context of its own (the
// configuration caches what it finds), the frame system and the screen.
class CWorldMapPoiTestWorld {
public:
    explicit CWorldMapPoiTestWorld(const std::string& markers) {
        ContentPackSource source = ContentTestNamespacesSource(s_worldMapPoiTestNamespaces);
        source.fileRefs = {u"", u"ui/attack.png", u"ui/defend.png", u"ui/rally.png", u"ui/waypoint.png"};
        ContentTestSetDocument(&source, u"Kx2.Common", s_worldMapPoiTestContent);
        ContentTestSetDocument(&source, u"Kx2.Common.Marker", markers);
        m_packs.Write(source);
        EXPECT_TRUE(ContentLoadContent(0, nullptr));
        FrameSystemStart(3);
        m_screen = FrameCreate(0, 0, 0, WorldMapPoiTestScreenProc, nullptr);
        FrameRegisterMsg(m_screen, Ui::DIALOG_MGR_MSG_WORLD_MAP);
    }
    ~CWorldMapPoiTestWorld() {
        FrameSystemStop();
        s_worldMapPoiTestShown.clear();
        s_worldMapPoiTestChoices.clear();
        s_worldMapPoiTestDestroyOnChoice = false;
    }
    CWorldMapPoiTestWorld(const CWorldMapPoiTestWorld&) = delete;
    CWorldMapPoiTestWorld& operator=(const CWorldMapPoiTestWorld&) = delete;

    uint32_t Poi(CWorldMapPoiTestLabel* label) {
        m_params = {label, nullptr, 0};
        return FrameCreate(m_screen, 0, m_nextCode++, WorldMapPoiFrameProc, &m_params);
    }
    uint32_t Select(Vec2 point) {
        const uint32_t frame = FrameCreate(m_screen, 0, m_nextCode++, WorldMapWaypointSelectProc, &point);
        FrameSetPosAndSize(frame, {100, 100}, FrameGetNativeSize(frame));
        FrameLayoutPass();
        return frame;
    }
    uint32_t Screen() const { return m_screen; }
    uint32_t NextCode() { return m_nextCode++; }

private:
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    uint32_t m_screen = 0;
    uint32_t m_nextCode = 1;
    Ui::WorldMapManagers::RendererObjectCreateParams m_params{};
};

void WorldMapPoiTestPress(uint32_t frame, uint32_t button, uint32_t modifiers) {
    FrameMouseMsg mouse = {button, 0, 4, 4, 1, 1u << button, modifiers};
    FrameDeliver(FrameIdGet(frame), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
}

// The buttons' kinds and left edges, from the left.
std::vector<std::pair<uint32_t, float>> WorldMapPoiTestButtons(uint32_t frame) {
    std::vector<std::pair<uint32_t, float>> buttons;
    for (uint32_t kind = 0; kind < WORLD_MAP_WAYPOINT_KINDS; ++kind) {
        if (const uint32_t button = FrameGetChild(frame, kind))
            buttons.push_back({kind, FrameGetRect(button).x0 - FrameGetRect(frame).x0});
    }
    return buttons;
}

class WorldMapPoiTest : public ::testing::Test {
protected:
    CWorldMapPoiTestChat m_chat;
    CWorldMapPoiTestWorld m_world{WorldMapPoiTestMarkers()};
};

// Ctrl (2) puts the link into the chat line, Shift (4) says it; either
// closes the map. A plain click, another button or both modifiers change
// nothing and keep the map open.
TEST_F(WorldMapPoiTest, AModifiedClickLinksThePointAndClosesTheMap) {
    ChatClient::CTestChannelStandIn say(true);
    m_chat.target = &say;
    CWorldMapPoiTestLabel label;
    label.point = MlConstFindPointOfInterest(5, nullptr);
    ASSERT_NE(label.point, nullptr);
    const uint32_t frame = m_world.Poi(&label);
    const std::u16string link = u"[BAUAAAA=]";
    const struct {
        const char* name;
        uint32_t button;
        uint32_t modifiers;
        Texts inserted;
        Texts said;
        bool closes;
    } cases[] = {
        {"plain", 0, 0, {}, {}, false},
        {"ctrl", 0, WORLD_MAP_POI_MODIFIER_INSERT_LINK, {link}, {}, true},
        {"shift", 0, WORLD_MAP_POI_MODIFIER_SEND_LINK, {}, {link}, true},
        {"ctrl and shift", 0, 6, {}, {}, false},
        {"ctrl, right button", 1, WORLD_MAP_POI_MODIFIER_INSERT_LINK, {}, {}, false},
    };
    for (const auto& c : cases) {
        m_chat.inserted.clear();
        say.said.clear();
        s_worldMapPoiTestShown.clear();
        WorldMapPoiTestPress(frame, c.button, c.modifiers);
        EXPECT_EQ(m_chat.inserted, c.inserted) << c.name;
        EXPECT_EQ(say.said, c.said) << c.name;
        EXPECT_EQ(s_worldMapPoiTestShown, c.closes ? std::vector<uint32_t>{0} : std::vector<uint32_t>{}) << c.name;
    }
}

TEST_F(WorldMapPoiTest, TheToolTipNamesThePoint) {
    CWorldMapPoiTestLabel label;
    label.point = MlConstFindPointOfInterest(5, nullptr);
    const uint32_t frame = m_world.Poi(&label);
    EXPECT_EQ(FrameGetChild(frame, WORLD_MAP_POI_CHILD_TOOLTIP), 0u);
    FrameDeliver(FrameIdGet(frame), FRAME_MSG_MOUSE_OVER, reinterpret_cast<void*>(uintptr_t(1)), nullptr);
    EXPECT_EQ(MapCompletionTestToolTipText(frame, WORLD_MAP_POI_CHILD_TOOLTIP), TextGetCoded(5005));
}

// What the render manager must give is asserted; such a frame stays inert.
TEST_F(WorldMapPoiTest, AFrameNotOfAPointsLabelIsReportedAndInert) {
    CWorldMapPoiTestLabel marker(WorldMapModel::WORLD_MAP_MODEL_TYPE_MARKER);
    CWorldMapPoiTestLabel pointless;
    const struct {
        const char* name;
        CWorldMapPoiTestLabel* label;
        std::vector<std::string> asserts;
    } cases[] = {
        {"no object", nullptr, {"createParams.object"}},
        {"a marker",
         &marker,
         {"createParams.object->GetWorldMapModel()->GetModelType() == WORLD_MAP_MODEL_TYPE_LABEL"}},
        {"a label of no point", &pointless, {"m_pointOfInterest"}},
    };
    for (const auto& c : cases) {
        CAssertCatcher asserts;
        const uint32_t frame = m_world.Poi(c.label);
        EXPECT_EQ(asserts.Texts(), c.asserts) << c.name;
        WorldMapPoiTestPress(frame, 0, WORLD_MAP_POI_MODIFIER_INSERT_LINK);
        EXPECT_TRUE(m_chat.inserted.empty()) << c.name;
        EXPECT_TRUE(s_worldMapPoiTestShown.empty()) << c.name;
    }
    CAssertCatcher asserts;
    FrameCreate(m_world.Screen(), 0, m_world.NextCode(), WorldMapPoiFrameProc, nullptr);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"msg.createParam"});
}

// Four 32-unit buttons 10 apart: 158 by 32. A kind the configuration does
// not name has no button (with the configuration's Error line) and the rest
// close up. Each case loads its content on a thread context of its own
// (the configuration caches what it found).
TEST(WorldMapWaypointSelect, AButtonPerKindTheConfigurationNames) {
    const struct {
        const char* name;
        std::string without;
        std::vector<std::pair<uint32_t, float>> buttons;
        float width;
        ptrdiff_t errors;
    } cases[] = {
        {"all four", "", {{0, 0}, {1, 42}, {2, 84}, {3, 126}}, 158, 0},
        {"no defend marker", "Common Marker WvW Squad Defend", {{0, 0}, {2, 42}, {3, 84}}, 116, 1},
    };
    for (const auto& c : cases) {
        CLogCatcher log;
        CAssertCatcher asserts;
        CWorldMapPoiTestWorld world(WorldMapPoiTestMarkers(c.without));
        const uint32_t frame = world.Select({1, 2});
        EXPECT_EQ(WorldMapPoiTestButtons(frame), c.buttons) << c.name;
        EXPECT_EQ(FrameGetNativeSize(frame).x, c.width) << c.name;
        EXPECT_EQ(FrameGetNativeSize(frame).y, WORLD_MAP_WAYPOINT_BUTTON_SIZE) << c.name;
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                                [](const std::u16string& line) { return line.find(u"CfgTable") != line.npos; }),
                  c.errors)
            << c.name;
        EXPECT_EQ(asserts.Count(), 0u) << c.name;
    }
}

// The third button sends kind 2 at the point the pop-up was opened at;
// the pop-up then closes, also when its parent destroyed it already.
TEST_F(WorldMapPoiTest, TheWaypointChoiceGoesUpWithTheOpeningPoint) {
    for (const bool parentDestroys : {false, true}) {
        s_worldMapPoiTestChoices.clear();
        s_worldMapPoiTestDestroyOnChoice = parentDestroys;
        const uint32_t frame = m_world.Select({250.5f, -40});
        const uint32_t third = FrameGetChild(frame, 2);
        ASSERT_NE(third, 0u);
        CAssertCatcher asserts;
        FrameNotify(third, 3, 0, nullptr);
        ASSERT_EQ(s_worldMapPoiTestChoices.size(), 1u) << parentDestroys;
        EXPECT_EQ(s_worldMapPoiTestChoices[0].kind, 2u) << parentDestroys;
        EXPECT_EQ(s_worldMapPoiTestChoices[0].point.x, 250.5f) << parentDestroys;
        EXPECT_EQ(s_worldMapPoiTestChoices[0].point.y, -40.0f) << parentDestroys;
        FrameSystemAdvance(0.016f, 0.016f, 0.016f);
        EXPECT_FALSE(FrameIsValid(frame) && !FrameIsDestroying(frame)) << parentDestroys << ": closed";
        EXPECT_EQ(asserts.Count(), 0u) << parentDestroys;
    }
}

}  // namespace
