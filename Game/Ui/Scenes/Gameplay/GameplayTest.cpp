#include "Game/Ui/Scenes/Gameplay/Gameplay.h"

#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Movement/MvContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Scenes/Gameplay/GpAgentDebug.h"
#include "Game/Ui/Scenes/Gameplay/GpDownedManager.h"
#include "Game/Ui/Scenes/Gameplay/GpInputChain.h"
#include "Game/Ui/Scenes/Gameplay/GpSceneParts.h"
#include "Game/Ui/Widgets/ToolTip/TtFixedFrame.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DialogManager/DialogManagerTestUtil.h"
#include "Game/Ui/UiRoot.h"
#include "Game/Ui/UiRootTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterManager.h"
#include "Game/Ui/Widgets/Common/Sparkle.h"
#include "Game/Ui/Widgets/Hud/Hud.h"
#include "Game/Ui/Widgets/InteractButton/InteractButton.h"
#include "Game/Ui/Widgets/ObjectiveList/OblCatalog.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapFrame.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapTestUtil.h"
#include "Game/View/ViewContext.h"
#include "Game/Ui/Widgets/AgentStatus/AsTargetFrame.h"
#include "Game/Ui/Widgets/Hint/HintTray.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The root frame in the gameplay scene, with the movement context fresh.
class GameplaySceneTest : public CUiRootTestBase {
protected:
    void SetUp() override {
        CUiRootTestBase::SetUp();
        MovementContextGet()->StopAutoMove();
        MakeRoot();
        ChangeScene(VIEW_GAMEPLAY);
        AdvanceBy(0.05f);
    }
    void TearDown() override {
        MovementContextGet()->StopAutoMove();
        CUiRootTestBase::TearDown();
    }
    uint32_t Scene() const { return Child(UI_ROOT_CHILD_SCENE); }
};

TEST_F(GameplaySceneTest, SceneKindSixteenMakesTheGameplayScene) {
    ASSERT_TRUE(Scene());
    EXPECT_TRUE(FrameHasClass(Scene(), UiScnGameplayProc));
    ChangeScene(VIEW_CHAR_SELECT);
    EXPECT_FALSE(Scene() && FrameHasClass(Scene(), UiScnGameplayProc));
}

// The objective tracker is the scene's child 18 on its layer, in the
// scene's top right corner.
TEST_F(GameplaySceneTest, TheSceneKeepsTheObjectiveTrackerInItsTopRightCorner) {
    const uint32_t tracker = FrameGetChild(Scene(), GAMEPLAY_CHILD_OBJECTIVE_LIST);
    ASSERT_TRUE(tracker);
    EXPECT_TRUE(FrameHasClass(tracker, ObjectiveListCatalogProc));
    EXPECT_EQ(FrameGetLayer(tracker), Ui::ObjectiveList::CATALOG_SCENE_LAYER);
    AdvanceBy(0.05f);
    const FrameRect scene = FrameGetRect(Scene()), rect = FrameGetRect(tracker);
    EXPECT_EQ(rect.x1, scene.x1);
    EXPECT_EQ(rect.y1, scene.y1);
    EXPECT_EQ(rect.x1 - rect.x0, Ui::ObjectiveList::CATALOG_WIDTH);
}

// The movement keys reach the movement context through the scene's
// registrations; escape first undoes the auto-run before it would open
// the game menu.
TEST_F(GameplaySceneTest, MovementKeysReachTheMovementContext) {
    Movement::IMovementContext* movement = MovementContextGet();
    ASSERT_FALSE(movement->IsAutoRun());
    PressCode(Movement::MV_CONTROL_AUTO_RUN);
    EXPECT_TRUE(movement->IsAutoRun());
    PressCode(Ui::Gameplay::GP_KEY_ESCAPE);
    EXPECT_FALSE(movement->IsAutoRun());
}

// Game-pad activity hides the mouse cursor; the next movement key shows it
// again.
TEST_F(GameplaySceneTest, GamepadModeHidesTheCursorUntilAMovementKey) {
    ASSERT_TRUE(FrameIsCursorShown());
    FrameBroadcast(FRAME_MSG_GAMEPAD_ACTIVITY, nullptr, nullptr);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN), 1);
    EXPECT_FALSE(FrameIsCursorShown());
    FrameBroadcast(FRAME_MSG_GAMEPAD_ACTIVITY, nullptr, nullptr);
    PressCode(Movement::MV_CONTROL_WALK_FORWARD);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN), 0);
    EXPECT_TRUE(FrameIsCursorShown());
    FrameBroadcast(FRAME_MSG_GAMEPAD_ACTIVITY, nullptr, nullptr);
    ChangeScene(VIEW_CHAR_SELECT);  // the scene shows it again as it goes
    EXPECT_TRUE(FrameIsCursorShown());
    PrefSetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN, 0);
}

// A scene made before any controlled character waits for one, and takes
// each new one without asserting on the missing one.
TEST_F(GameplaySceneTest, MissingControlledCharacterIsWaitedFor) {
    CAssertCatcher catcher;
    {
        ChCliTest::CChCliTestControlled first;
        ChCliTest::CChCliTestControlled second(nullptr, 2);
    }
    ChCliTest::CChCliTestControlled third(nullptr, 3);
    EXPECT_EQ(catcher.Count(), 0u) << (catcher.Count() ? catcher.Texts()[0] : "");
}

// The server's dialog request asks the dialog manager for the guild panel;
// a second request while it is open asks nothing more.
TEST_F(GameplaySceneTest, TheServersDialogRequestOpensTheGuildPanelOnce) {
    CAssertCatcher catcher;
    Ui::CDialogMgr* dialogs = UiDialogMgr();
    CDialogMgrTestCommand command;
    command.makeDialogs = dialogs;
    Ui::IDialogMgrCommand* scene = dialogs->SetCommand(nullptr);
    dialogs->SetCommand(&command);
    CharClientContext()->NotifyDialogRequest();
    EXPECT_EQ(command.Take(), std::vector<std::string>{"OpenGuild"});
    EXPECT_TRUE(dialogs->IsDialogOpen(Ui::DIALOG_ID_GUILD));
    CharClientContext()->NotifyDialogRequest();
    EXPECT_TRUE(command.Take().empty());
    command.EndDialogs();
    dialogs->SetCommand(nullptr);
    dialogs->SetCommand(scene);
    EXPECT_EQ(catcher.Count(), 0u) << (catcher.Count() ? catcher.Texts()[0] : "");
}

TEST(GameplayFadesTest, ObjectiveListAndHudOpacities) {
    struct Case {
        float battle, notAlive, defeated;
        float objectives, hud;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 1},         {1, 0, 0, 0, 0},       {0, 1, 0, 0, 1},      {0, 1, 1, 1, 1},
        {0, 0.5f, 0, 0.5f, 1},   {0.25f, 0, 0, 0.75f, 0.75f}, {0, 1, 0.25f, 0.25f, 1},
    };
    for (const Case& c : cases) {
        const GameplayFades fades = GameplayComputeFades(c.battle, c.notAlive, c.defeated);
        EXPECT_FLOAT_EQ(fades.objectiveList, c.objectives) << c.battle << " " << c.notAlive << " " << c.defeated;
        EXPECT_FLOAT_EQ(fades.hud, c.hud);
    }
}

TEST(GameplayAnchorsTest, ScenePublishesItsPoints) {
    GameplayPublishAnchors({100, 0, 1700, 1000}, 80);
    struct Case {
        uint32_t id;
        Vec2 point;
    };
    const Case cases[] = {
        {ANCHOR_POINT_GAMEPLAY_LOW_LEFT, {500, 700}},
        {ANCHOR_POINT_GAMEPLAY_LOW_LEFT_2, {500, 700}},
        {ANCHOR_POINT_GAMEPLAY_ABOVE_HUD, {900, 180}},
        {ANCHOR_POINT_GAMEPLAY_RIGHT, {1685, 110}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnchorPointGet(c.id).x, c.point.x) << c.id;
        EXPECT_EQ(AnchorPointGet(c.id).y, c.point.y) << c.id;
        EXPECT_EQ(AnchorPointGetFlags(c.id), ANCHOR_POINT_FLAG_USABLE) << c.id;
    }
    AnchorPointAdvance();
}


// The scene binds the sparkle host while it lives: a sparkle flies as its
// child on the sparkles' layer with the scene's advance; once the scene is
// gone the host is unbound.
TEST_F(GameplaySceneTest, TheSceneFliesTheSparkles) {
    struct CListener final : Ui::ISparklyContextNotify {
        void OnSparkleArrived(uint32_t id) override { arrived.push_back(id); }
        std::vector<uint32_t> arrived;
    } listener;
    const auto spawn = [] {
        const float at[2] = {300, 200};
        const float still[2] = {0, 0};
        return SparklyContextGet()->Spawn(at, at, still);
    };
    SparklyContextGet()->AddNotify(&listener);
    const uint32_t id = spawn();
    EXPECT_EQ(id, uint32_t(GAMEPLAY_SPARKLE_CHILD_FIRST));
    const uint32_t sparkle = FrameGetChild(Scene(), id);
    ASSERT_NE(sparkle, 0u);
    EXPECT_EQ(FrameGetLayer(sparkle), int32_t(GAMEPLAY_SPARKLE_LAYER));
    AdvanceBy(0.05f);
    EXPECT_EQ(listener.arrived, std::vector<uint32_t>{id});
    ChangeScene(VIEW_CHAR_SELECT);
    {
        CAssertCatcher asserts;
        EXPECT_EQ(spawn(), Ui::SPARKLY_NO_SPARKLE);
        EXPECT_TRUE(asserts.Saw("m_parentFrameId"));
    }
    SparklyContextGet()->RemoveNotify(&listener);
}

// The scene makes its small parts in their blocks: the world trimming's
// five children, the seven tool-tip docks (dock 3 raised), and it routes
// the docks' and the announcements' broadcasts to them.
TEST_F(GameplaySceneTest, TheSceneMakesItsTrimsDocksAndAnnouncements) {
    for (uint32_t child = 0; child < GP_WORLD_TRIMMING_CHILDREN; ++child)
        EXPECT_NE(FrameGetChild(Scene(), GAMEPLAY_WORLD_TRIMMING_CHILD_FIRST + child), 0u) << child;
    for (uint32_t dock = 0; dock < Ui::ToolTip::TOOL_TIP_DOCK_COUNT; ++dock) {
        const uint32_t frame = FrameGetChild(Scene(), GAMEPLAY_TOOL_TIP_CHILD_FIRST + dock);
        ASSERT_NE(frame, 0u) << dock;
        const uint32_t layer =
            dock == GAMEPLAY_TOOL_TIP_RAISED_DOCK ? GAMEPLAY_TOOL_TIP_RAISED_LAYER : GAMEPLAY_TOOL_TIP_LAYER_FIRST + dock;
        EXPECT_EQ(FrameGetLayer(frame), int32_t(layer));
    }
    Ui::ToolTip::ToolTipDockShow show = {nullptr, FrameDefProc, 4};
    FrameBroadcast(Ui::ToolTip::TOOL_TIP_DOCK_MSG_SHOW, &show, nullptr);
    Ui::ToolTip::ToolTipDockQuery query = {0, 4};
    FrameBroadcast(Ui::ToolTip::TOOL_TIP_DOCK_MSG_QUERY, &query, nullptr);
    EXPECT_EQ(query.generation, 1u);
    GpAnnouncementMsg announcement = {FrameDefProc, nullptr, 0, ANCHOR_POINT_GAMEPLAY_ABOVE_HUD};
    uint32_t frame = 0;
    FrameBroadcast(GP_ANNOUNCEMENT_MSG_CUSTOM, &announcement, &frame);
    EXPECT_EQ(FrameGetChildCode(frame), uint32_t(GAMEPLAY_ANNOUNCEMENT_CHILD_FIRST + 1));
    EXPECT_TRUE(FrameIsShown(frame));
    // The scene's next layout puts it at its anchor point.
    AdvanceBy(0.05f);
    const Vec2 point = AnchorPointGet(ANCHOR_POINT_GAMEPLAY_ABOVE_HUD);
    EXPECT_EQ(FrameGetPosition(frame).x, point.x) << "centred on the point (no size)";
    EXPECT_EQ(FrameGetPosition(frame).y, point.y);
}

// The HUD is child 15 on its layer across the whole width at the bottom
// at its natural height; its remote is child 16 at the top-left corner.
TEST_F(GameplaySceneTest, TheSceneMakesAndPlacesTheFloatersTheHudAndItsRemote) {
    const uint32_t hud = FrameGetChild(Scene(), GAMEPLAY_CHILD_HUD);
    const uint32_t remote = FrameGetChild(Scene(), GAMEPLAY_CHILD_HUD_REMOTE);
    ASSERT_TRUE(hud && remote);
    EXPECT_TRUE(FrameHasClass(hud, HudProc));
    EXPECT_TRUE(FrameHasClass(remote, HudRemoteProc));
    EXPECT_EQ(FrameGetLayer(hud), int32_t(HUD_SCENE_LAYER));
    EXPECT_EQ(FrameGetLayer(remote), int32_t(HUD_REMOTE_SCENE_LAYER));
    const FrameRect scene = FrameGetRect(Scene());
    const FrameRect rect = FrameGetRect(hud);
    EXPECT_EQ(rect.x0, scene.x0);
    EXPECT_EQ(rect.x1, scene.x1);
    EXPECT_EQ(rect.y0, scene.y0);
    EXPECT_EQ(rect.y1 - rect.y0, FrameGetNativeSizeFit(hud, {scene.x1 - scene.x0, 100000}).y);
    EXPECT_EQ(FrameGetRect(remote).x0, scene.x0);
    EXPECT_EQ(FrameGetRect(remote).y1, scene.y1);
    // The floater manager covers the scene above the HUD: the band the
    // combat text rises in.
    const uint32_t floaters = FrameGetChild(Scene(), GAMEPLAY_CHILD_FLOATER_MANAGER);
    ASSERT_TRUE(floaters);
    EXPECT_TRUE(FrameHasClass(floaters, AgentStatusFloaterManagerProc));
    EXPECT_EQ(FrameGetLayer(floaters), int32_t(GAMEPLAY_FLOATER_MANAGER_LAYER));
    const FrameRect covered = FrameGetRect(floaters);
    EXPECT_EQ((std::vector<float>{covered.x0, covered.y0, covered.x1, covered.y1}),
              (std::vector<float>{scene.x0, rect.y1, scene.x1, scene.y1}));
    EXPECT_TRUE(FrameIsVisible(floaters));
    // The interact button centred at 70 % of the width, 30 % of the height.
    const uint32_t button = FrameGetChild(Scene(), GAMEPLAY_CHILD_INTERACT_BUTTON);
    ASSERT_TRUE(button);
    EXPECT_EQ(FrameGetLayer(button), int32_t(INTERACT_SCENE_LAYER));
    const FrameRect placed = FrameGetRect(button);
    EXPECT_NEAR((placed.x0 + placed.x1) / 2, scene.x0 + 0.7f * (scene.x1 - scene.x0), 0.5f);  // snapped
    EXPECT_NEAR((placed.y0 + placed.y1) / 2, scene.y0 + 0.3f * (scene.y1 - scene.y0), 0.5f);
    // The interact control reaches the button as its activation.
    static uint32_t s_activations = 0;
    s_activations = 0;
    FrameAddClass(button, [](const FrameMsgHdr* hdr, void* param, void* out) {
        if (hdr && hdr->msgId == INTERACT_MSG_ACTIVATE)
            ++s_activations;
        if (hdr)
            FrameDefProc(hdr, param, out);
    }, 0);
    CAssertCatcher catcher;
    PressCode(Ui::Gameplay::GP_CONTROL_INTERACT);
    EXPECT_EQ(s_activations, 1u);
    EXPECT_EQ(catcher.Count(), 0u) << (catcher.Count() ? catcher.Texts()[0] : "");
}

// The target frame holder: its own child and layer, centred at the top of
// the scene at its natural size (none while nothing is targeted).
TEST_F(GameplaySceneTest, TheSceneMakesTheTargetFrameAtTheTopCentre) {
    const uint32_t holder = FrameGetChild(Scene(), GAMEPLAY_CHILD_TARGET_FRAME);
    ASSERT_TRUE(holder);
    EXPECT_TRUE(FrameHasClass(holder, AgentStatusTargetFrameProc));
    EXPECT_EQ(FrameGetLayer(holder), int32_t(GAMEPLAY_TARGET_FRAME_LAYER));
    const FrameRect scene = FrameGetRect(Scene());
    const FrameRect placed = FrameGetRect(holder);
    EXPECT_NEAR((placed.x0 + placed.x1) / 2, (scene.x0 + scene.x1) / 2, 0.5f);
    EXPECT_NEAR(placed.y1, scene.y1 - GAMEPLAY_TARGET_FRAME_TOP_MARGIN, 0.5f);
    EXPECT_EQ(placed.x1 - placed.x0, 0);
}

}  // namespace

// The scene's downed manager hears the controlled character and gets its
// timers: downed, the banner; two seconds on, the health bar and the
// downed skill bar; defeated, the respawn button.
TEST_F(GameplaySceneTest, TheDownedManagerFollowsTheControlledCharacter) {
    CAssertCatcher catcher;
    ChCliTest::CChCliTestControlled controlled;
    CharClient::CCharacter* character = controlled.Get();
    character->CreateHealth(100.0f, 100.0f, 0.0f, CharClient::CHAR_LIFE_ALIVE);
    const auto child = [this](uint32_t index) {
        return FrameGetChild(Scene(), uint32_t(GAMEPLAY_DOWNED_CHILD_FIRST) + index) != 0;
    };
    character->SetLifeState(CharClient::CHAR_LIFE_DOWNED);
    character->Notify(&CharClient::ICharacterNotify::OnDowned, CharClient::CharacterLifeEvent{});
    EXPECT_TRUE(child(Ui::Gameplay::DOWNED_CHILD_BANNER));
    EXPECT_FALSE(child(Ui::Gameplay::DOWNED_CHILD_HEALTH_BAR));
    AdvanceBy(2.2f);
    EXPECT_TRUE(child(Ui::Gameplay::DOWNED_CHILD_HEALTH_BAR));
    EXPECT_TRUE(child(Ui::Gameplay::DOWNED_CHILD_SKILLBAR));
    character->SetLifeState(CharClient::CHAR_LIFE_DEAD);
    character->Notify(&CharClient::ICharacterNotify::OnDeath, CharClient::CharacterLifeEvent{});
    EXPECT_TRUE(child(Ui::Gameplay::DOWNED_CHILD_RALLY));
    AdvanceBy(1.0f);
    const uint32_t rally = FrameGetChild(Scene(), uint32_t(GAMEPLAY_DOWNED_CHILD_FIRST) + Ui::Gameplay::DOWNED_CHILD_RALLY);
    EXPECT_GT(FrameGetSize(rally).x, 0.0f) << "laid out";
    EXPECT_EQ(catcher.Count(), 0u) << (catcher.Count() ? catcher.Texts()[0] : "");
}

// The scene's agent debug manager gives no floater until asked; asked, the
// floater stands under the scene on the manager's layer.
TEST_F(GameplaySceneTest, TheAgentDebugManagerHandsFloatersOnlyWhenAsked) {
    Ui::Gameplay::CAgentDebugManager* manager = nullptr;
    FrameSendMsg(Scene(), GAMEPLAY_MSG_AGENT_DEBUG_MANAGER, nullptr, &manager);
    ASSERT_NE(manager, nullptr);
    ChCliTest::CChCliTestControlled controlled;
    IAgent* agent = controlled.Get()->GetAgent();
    EXPECT_EQ(manager->FindFloater(agent), 0u);
    const uint32_t floater = manager->Show(agent);
    ASSERT_NE(floater, 0u);
    EXPECT_EQ(FrameGetParent(floater), Scene());
    EXPECT_EQ(FrameGetLayer(floater), int32_t(GAMEPLAY_AGENT_DEBUG_LAYER));
    AdvanceBy(0.05f);
    EXPECT_TRUE(FrameIsValid(floater));
    manager->Hide(agent);
    EXPECT_FALSE(FrameIsValid(floater));
}

// M opens the world map as the scene's child 26 and closes it again; the
// dialog manager's request to give way closes it too.
TEST_F(GameplaySceneTest, MOpensAndClosesTheWorldMap) {
    MmRenderManagerSetCreate(CWorldMapTestManager::Create);
    PressCode(Ui::Gameplay::GP_CONTROL_WORLD_MAP);
    const uint32_t map = FrameGetChild(Scene(), WORLD_MAP_HOST_CHILD);
    ASSERT_TRUE(map);
    EXPECT_EQ(FrameGetLayer(map), int32_t(WORLD_MAP_HOST_LAYER));
    AdvanceBy(1);
    EXPECT_TRUE(WorldMapHostIsShown(Scene()));
    PressCode(Ui::Gameplay::GP_CONTROL_WORLD_MAP);
    EXPECT_FALSE(WorldMapHostIsShown(Scene()));
    AdvanceBy(1);
    EXPECT_FALSE(FrameGetChild(Scene(), WORLD_MAP_HOST_CHILD));
    PressCode(Ui::Gameplay::GP_CONTROL_WORLD_MAP);
    AdvanceBy(1);
    ASSERT_TRUE(WorldMapHostIsShown(Scene()));
    void* noTarget = nullptr;
    FrameBroadcastMsg(Ui::DIALOG_MGR_MSG_WORLD_MAP, &noTarget, nullptr);
    EXPECT_FALSE(WorldMapHostIsShown(Scene()));
    AdvanceBy(1);
    MmRenderManagerSetCreate(nullptr);
}

// The hint tray is the scene's child 14 on its layer and covers the scene.
TEST_F(GameplaySceneTest, TheSceneHoldsTheHintTrayOverItsWholeArea) {
    const uint32_t tray = FrameGetChild(Scene(), HINT_TRAY_SCENE_CHILD);
    ASSERT_TRUE(tray);
    EXPECT_TRUE(FrameHasClass(tray, HintTrayProc));
    EXPECT_EQ(FrameGetLayer(tray), HINT_TRAY_SCENE_LAYER);
    AdvanceBy(0.05f);
    const FrameRect scene = FrameGetRect(Scene()), rect = FrameGetRect(tray);
    EXPECT_EQ(rect.x1 - rect.x0, scene.x1 - scene.x0);
    EXPECT_EQ(rect.y1 - rect.y0, scene.y1 - scene.y0);
}
