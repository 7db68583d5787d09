// Prop-boss target markers: the scale and placement by depth (hidden from
// 5,000 on), the manager's markers on the agent view's attack-target
// notifications with codes from its range for agents of any id, and the
// marker frame's messages and painting of active targets only.

#include "Game/Ui/Widgets/AgentStatus/AsPropBossTarget.h"

#include "Game/AgentView/AvVisualTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsGadgetTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsMarkerTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace Ui::AgentStatus;

namespace {

TEST(AsPropBossTargetPlacementTest, TwiceTheSizeAtTheCameraNativeFrom1000On) {
    struct Case {
        float depth, scale;
    };
    // Depth -300 clamps to 0 and 4000 clamps to 1, so these two cover both ends of the clamp; 250
    // and 500 check the straight line between them.
    const Case cases[] = {{0, 2}, {-300, 2}, {250, 1.75f}, {500, 1.5f}, {1000, 1}, {4000, 1}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AgentStatusPropBossTargetScale(c.depth), c.scale) << c.depth;
}

// Screen rectangle {0, 0, 1000, 800}: the unit point (0, 0) is (500, 400).
TEST(AsPropBossTargetPlacementTest, HiddenFrom5000OnCentredOverThePointAndLiftedBy32TimesTheScale) {
    struct Case {
        const char* what;
        Vec2 unit;
        float depth;
        bool shown;
        Vec2 position, size;
    };
    // Expected values are spelled as point minus half the size, and point plus lift. For 500 units
    // the scale is 1.5: size 128 * 1.5 = 192, half of it 96, lift 32 * 1.5 = 48. The 4999 and 5000
    // rows have the same geometry and differ in visibility alone. Behind the camera the scale is
    // 2, and the expected point y of 2400 lies well outside the 800 high rectangle.
    const Case cases[] = {
        {"500 units away", {0, 0}, 500, true, {500 - 96, 400 + 48}, {192, 192}},
        {"2000 units away", {0.5f, 0}, 2000, true, {750 - 64, 400 + 32}, {128, 128}},
        {"just before 5000", {0, 0}, 4999, true, {436, 432}, {128, 128}},
        {"at 5000", {0, 0}, 5000, false, {436, 432}, {128, 128}},
        {"behind the camera, pushed off the screen", {0, 0.5f}, -100, true, {500 - 128, 2400 + 64}, {256, 256}},
        {"far behind the camera", {0, 0.5f}, -5000, false, {372, 2464}, {256, 256}},
    };
    for (const Case& c : cases) {
        const PropBossTargetLayout layout =
            AgentStatusPropBossTargetLayout(c.unit, c.depth, {0, 0, 1000, 800}, {128, 128});
        EXPECT_EQ(layout.shown, c.shown) << c.what;
        EXPECT_FLOAT_EQ(layout.position.x, c.position.x) << c.what;
        EXPECT_FLOAT_EQ(layout.position.y, c.position.y) << c.what;
        EXPECT_FLOAT_EQ(layout.size.x, c.size.x) << c.what;
        EXPECT_FLOAT_EQ(layout.size.y, c.size.y) << c.what;
    }
}

TEST(AsPropBossTargetArtTest, TheFocusedTargetTakesTheBrightMarker) {
    EXPECT_EQ(AgentStatusPropBossTargetArt(true), uint32_t(PROP_BOSS_TARGET_ART_FOCUSED));
    EXPECT_EQ(AgentStatusPropBossTargetArt(false), uint32_t(PROP_BOSS_TARGET_ART));
    // Guards against both names getting the same picture, which the two checks above would not
    // notice.
    EXPECT_NE(PROP_BOSS_TARGET_ART_FOCUSED, PROP_BOSS_TARGET_ART);
}

// The floater fixture with the test gadget context, one prop boss and a
// floater frame.
class AsPropBossTargetTest : public CAsFloaterTest {
protected:
    void SetUp() override {
        CAsFloaterTest::SetUp();
        // The base set-up can skip the test, and a return there doesn't end this override, so it
        // has to check for itself before creating frames.
        if (IsSkipped())
            return;
        // The key is the agent id, so it must stay equal to the 7 given to m_bossAgent below.
        m_gadgets.gadgets[7] = &m_boss;
        m_floater = FrameCreate(m_parent, 0, 1, FrameDefProc, nullptr);
        FrameSetPosAndSize(m_floater, {0, 0}, {1000, 800});
    }
    void TearDown() override {
        // The manager goes first, while the frame its markers live under still exists and before
        // the base fixture is torn down.
        m_manager.reset();
        // Setting the handle to 0 as the frame is destroyed keeps a stale id from being used
        // again.
        if (m_floater)
            FrameDestroy(std::exchange(m_floater, 0));
        CAsFloaterTest::TearDown();
    }
    // Asks the frame directly, so the tests check what the marker itself holds and not what the
    // manager has on file.
    static IAgent* AgentOf(uint32_t marker) {
        IAgent* agent = nullptr;
        FrameSendMsg(marker, PROP_BOSS_TARGET_MSG_GET_AGENT, nullptr, &agent);
        return agent;
    }

    CGdCliTestContext m_gadgets;
    // Declared before m_boss, which is constructed from its address.
    CAsFloaterTestAgent m_bossAgent{7, AGENT_TYPE_GADGET, {0, 0, 0}};
    CAsTestGadget m_boss{&m_bossAgent, GadgetClient::GADGET_TYPE_PROP_BOSS};
    CAsTestProjection m_world;
    // Declared after m_world, whose address it keeps, so the projection outlives the manager even
    // if TearDown has not released it.
    std::unique_ptr<CPropBossTargetManager> m_manager = std::make_unique<CPropBossTargetManager>(&m_world);
};

// Attack targets get markers when the agent view makes them, agents of ids
// past 30,000 too, at codes of the range; anything else gets none; the
// visual's end takes the marker.
TEST_F(AsPropBossTargetTest, TheAgentViewsAttackTargetsGetMarkersAtCodesOfTheRange) {
    // The range holds 30,000 codes, from 90003 up to but not including 120003.
    m_manager->Init(m_floater, 90003, 120003);
    CAsFloaterTestAgent near(20, AGENT_TYPE_GADGET_ATTACK_TARGET, {10, 20, 30});
    // An id above the size of the range: adding it to the first code would give 135003, past the
    // end, so codes can't simply be first code plus id.
    CAsFloaterTestAgent farId(45000, AGENT_TYPE_GADGET_ATTACK_TARGET, {0, 0, 0});
    TAvTestVisual<IAvGadgetAttackTarget> nearVisual(&near), farIdVisual(&farId);
    // The handlers are called directly, so the test doesn't depend on the agent view sending the
    // notifications.
    m_manager->OnAvAttackTargetCreated(&nearVisual);
    m_manager->OnAvAttackTargetCreated(&farIdVisual);
    for (IAgent* agent : {static_cast<IAgent*>(&near), static_cast<IAgent*>(&farId)}) {
        const uint32_t marker = m_manager->FindMarker(agent);
        ASSERT_NE(marker, 0u) << agent->GetAgentId();
        EXPECT_EQ(AgentOf(marker), agent);
        EXPECT_TRUE(m_manager->OwnsChild(marker));
        EXPECT_GE(FrameGetChildCode(marker), 90003u);
        EXPECT_LT(FrameGetChildCode(marker), 120003u) << "no code leaves the range";
    }
    // No assert catcher is active yet: a duplicate is expected to be refused quietly.
    EXPECT_FALSE(m_manager->AddMarker(&near)) << "one marker a target";
    const Vec3 anchor = m_manager->GetChildAnchor(m_manager->FindMarker(&near));
    EXPECT_FLOAT_EQ(anchor.x, 10);
    EXPECT_FLOAT_EQ(anchor.z, 30);
    // Saved before the removal, as FindMarker can't give the handle afterwards.
    const uint32_t marker = m_manager->FindMarker(&near);
    m_manager->OnAvAttackTargetDestroyed(&nearVisual);
    EXPECT_FALSE(FrameIsValid(marker));
    EXPECT_EQ(m_manager->FindMarker(&near), 0u);
    // Has to be in place before the calls below, which are meant to assert; the refusals are then
    // checked by the assert text.
    CAssertCatcher asserts;
    EXPECT_FALSE(m_manager->AddMarker(&m_bossAgent)) << "a gadget is no attack target";
    EXPECT_TRUE(asserts.Saw("AgentShouldHavePropBossTarget(agent)"));
    // A second Init is stopped by the assert in Start, before the agent view is asked for
    // anything.
    m_manager->Init(m_floater, 90003, 120003);
    EXPECT_TRUE(asserts.Saw("!m_floaterManagerFrameId"));
}

// A full range refuses the next marker with one Error line, asserting
// nothing.
TEST_F(AsPropBossTargetTest, AFullRangeRefusesTheNextMarkerWithOneErrorLine) {
    // The end code is exclusive, so this range has room for exactly one marker.
    m_manager->Init(m_floater, 90003, 90004);
    CAsFloaterTestAgent first(20, AGENT_TYPE_GADGET_ATTACK_TARGET, {0, 0, 0});
    CAsFloaterTestAgent second(21, AGENT_TYPE_GADGET_ATTACK_TARGET, {0, 0, 0});
    CLogCatcher log;
    CAssertCatcher asserts;
    EXPECT_TRUE(m_manager->AddMarker(&first));
    // The second target is valid and has no marker, so it passes the checks in AddMarker and fails
    // only when a code is needed.
    EXPECT_FALSE(m_manager->AddMarker(&second));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_EQ(asserts.Count(), 0u);
    // Frees the single code; the next AddMarker succeeds only if removal really gives it back.
    m_manager->RemoveMarker(&first);
    EXPECT_TRUE(m_manager->AddMarker(&second)) << "the code came back";
}

// The manager shows, sizes and places the marker by the projected depth of
// its attack target.
TEST_F(AsPropBossTargetTest, PositionChildShowsAndPlacesTheMarkerByDepth) {
    m_manager->Init(m_floater, 90003, 120003);
    CAsFloaterTestAgent target(20, AGENT_TYPE_GADGET_ATTACK_TARGET, {0, 0, 0});
    ASSERT_TRUE(m_manager->AddMarker(&target));
    const uint32_t marker = m_manager->FindMarker(&target);
    // Sets the depth the test projection reports. At 500 the scale is 1.5, so the size is 192, x
    // is 500 - 96 = 404 and y is 400 + 48 = 448.
    m_world.at = 500;
    m_manager->PositionChild(marker, {0, 0, 1000, 800}, {0, 0, 1000, 800});
    EXPECT_TRUE(FrameIsShown(marker));
    const Vec2 size = FrameGetSize(marker);
    EXPECT_FLOAT_EQ(size.x, 192);
    const Vec2 position = FrameGetPosition(marker);
    EXPECT_FLOAT_EQ(position.x, 404);
    EXPECT_FLOAT_EQ(position.y, 448);
    // Beyond the hide depth of 5000, so the marker that was just shown must be hidden again.
    m_world.at = 6000;
    m_manager->PositionChild(marker, {0, 0, 1000, 800}, {0, 0, 1000, 800});
    EXPECT_FALSE(FrameIsShown(marker));
}

// Only an active attack target's marker is drawn; a strange message
// asserts.
TEST_F(AsPropBossTargetTest, AnActiveAttackTargetsMarkerIsDrawnAnInactiveOnesIsNot) {
    CAsFloaterTestAgent target(20, AGENT_TYPE_GADGET_ATTACK_TARGET, {0, 0, 0});
    CAsTestAttackTarget attackTarget(&m_boss);
    // Keyed by the target's agent id, 20; this is the entry the paint handler's lookup is meant to
    // find.
    m_gadgets.attackTargets[20] = &attackTarget;
    // Made without the manager: the frame needs nothing but its procedure and the agent message,
    // so its painting can be tested alone.
    const uint32_t marker = FrameCreate(m_floater, 0, 90023, AgentStatusPropBossTargetProc, nullptr);
    FrameSendMsg(marker, PROP_BOSS_TARGET_MSG_SET_AGENT, &target, nullptr);
    FrameSetPosAndSize(marker, {100, 100}, FrameGetNativeSize(marker));
    const Vec2 native = FrameGetNativeSize(marker);
    EXPECT_FLOAT_EQ(native.x, 128);
    EXPECT_FLOAT_EQ(native.y, 128);
    struct Case {
        bool active;
        size_t drawn;
    };
    // Going back to active at the end shows that an inactive paint leaves no lasting state behind.
    for (const Case& c : {Case{true, 1}, Case{false, 0}, Case{true, 1}}) {
        attackTarget.flagSet = c.active;
        // Changing the flag on the test object doesn't tell the frame anything, so a repaint is
        // asked for by hand.
        FrameInvalidate(marker);
        Paint();
        EXPECT_EQ(Drawn(marker, 0), c.drawn) << c.active;
    }
    CAssertCatcher asserts;
    // One past the last message the frame knows, so it falls to the default case.
    FrameSendMsg(marker, PROP_BOSS_TARGET_MSG_GET_AGENT + 1, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
    // The marker still has its agent but the lookup now finds no attack target, so the paint must
    // assert and then draw nothing.
    m_gadgets.attackTargets.clear();
    FrameInvalidate(marker);
    Paint();
    EXPECT_TRUE(asserts.Saw("attackTarget"));
    EXPECT_EQ(Drawn(marker, 0), 0u);
}

}  // namespace
