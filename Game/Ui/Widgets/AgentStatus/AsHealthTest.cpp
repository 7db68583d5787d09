// The health bar: its colours by who the agent is, the own bar's flash,
// the quad's rectangle of both bars, which agents have health, and the
// frame's messages, sizes and tracker registration.

#include "Game/Ui/Widgets/AgentStatus/AsHealth.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterTestUtil.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/AgentStatus/AsGadgetTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Facts about another character. A zeroed flash state would mean the low flash, because
// AGENT_STATUS_HEALTH_FLASH_LOW is 0, so the resting state 1 is written explicitly.
HealthBarFacts HealthCharacter(bool hasControlled, uint32_t attitude, bool statusFlags, uint32_t professionState = 0) {
    HealthBarFacts f = {};
    f.who = HealthBarWho::Character;
    f.hasControlled = hasControlled;
    f.attitude = attitude;
    f.statusFlags = statusFlags;
    f.professionState = professionState;
    f.flashState = AGENT_STATUS_HEALTH_FLASH_NONE;
    return f;
}

// The expected colours are literals, not the header's constants, so changing a constant there
// makes this table fail until the new colour is confirmed here too.
TEST(AsHealthColorsTest, BaseAndFillFollowWhoTheAgentIsToThePlayer) {
    HealthBarFacts none = {};
    HealthBarFacts gadget = {};
    gadget.who = HealthBarWho::Gadget;
    HealthBarFacts largeGadget = gadget;
    largeGadget.large = true;
    HealthBarFacts own = {};
    own.who = HealthBarWho::Controlled;
    own.hasControlled = true;
    // Needed for the same reason as in HealthCharacter: left at zero, the own bar would be in
    // flash state 0.
    own.flashState = AGENT_STATUS_HEALTH_FLASH_NONE;
    HealthBarFacts ownFlagged = own;
    ownFlagged.controlledStatusFlags = true;
    struct Case {
        const char* what;
        HealthBarFacts facts;
        uint32_t base, fill;
    };
    // Attitudes 0 and 3 share the friendly pair, 1 and 2 the hostile one, and without a controlled
    // character the attitude 0 does not help: the hostile pair is used. Profession state 5 turns
    // even an enemy's base green, but status flags are looked at first, so the row with both gets
    // the hostile base and the dark red fill.
    const Case cases[] = {
        {"no agent", none, 0xFF321F00, 0xFFF8B854},
        {"a gadget", gadget, 0xFF321F00, 0xFFF8B854},
        {"a large gadget", largeGadget, 0xFF401508, 0xFFBB2A17},
        {"the controlled character", own, 0xFF0D2501, 0xFF6AC951},
        {"the controlled character with status flags", ownFlagged, 0xFF0D2501, 0xFF0F5A0A},
        {"a friendly character", HealthCharacter(true, 0, false), 0xFF0D2501, 0xFF6AC951},
        {"a neutral character", HealthCharacter(true, 3, false), 0xFF0D2501, 0xFF6AC951},
        {"a friendly character with status flags", HealthCharacter(true, 0, true), 0xFF0D2501, 0xFF0F5A0A},
        {"a hostile character", HealthCharacter(true, 1, false), 0xFF401508, 0xFFBB2A17},
        {"an indifferent character", HealthCharacter(true, 2, false), 0xFF401508, 0xFFBB2A17},
        {"an enemy with status flags", HealthCharacter(true, 1, true), 0xFF401508, 0xFF64140A},
        {"an enemy in profession state 5", HealthCharacter(true, 1, false, 5), 0xFF0D2501, 0xFF8B9A77},
        {"status flags before profession state 5", HealthCharacter(true, 2, true, 5), 0xFF401508, 0xFF64140A},
        {"a character without a controlled one", HealthCharacter(false, 0, false), 0xFF401508, 0xFFBB2A17},
        {"the same with status flags", HealthCharacter(false, 0, true), 0xFF401508, 0xFF64140A},
    };
    for (const Case& c : cases) {
        const HealthBarColors colors = AgentStatusHealthColors(c.facts);
        EXPECT_EQ(colors.base, c.base) << c.what;
        EXPECT_EQ(colors.fill, c.fill) << c.what;
    }
}

// The value 4 is the first one past the valid range 0..3. The status flags are set as well, to
// show that they still darken the fill on the fallback path.
TEST(AsHealthColorsTest, AnAttitudeOutOfRangeAssertsAndColoursAsWithoutAControlledCharacter) {
    CAssertCatcher asserts;
    const HealthBarColors colors = AgentStatusHealthColors(HealthCharacter(true, 4, true));
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'attitude'"));
    EXPECT_EQ(colors.base, 0xFF401508u);
    EXPECT_EQ(colors.fill, 0xFF64140Au);
}

// The flash reaches its colour at a tenth of its progress and eases back
// over the rest.
TEST(AsHealthColorsTest, TheOwnBarFlashesAmberOrRedAndEasesBack) {
    const uint32_t green = 0xFF6AC951, amber = 0xFFE3A000, red = 0xFFE63C00;
    struct Case {
        bool statusFlags;
        uint32_t state;
        float progress;
        uint32_t fill;
    };
    // The rise takes progress 0 to 0.1 and the return the other 0.9. So 0.05 is halfway up, 0.55
    // is halfway back (0.45 of 0.9), and 0.775 is three quarters back (0.675 of 0.9). State 1
    // ignores the progress, and status flags change the colour the flash starts from.
    const Case cases[] = {
        {false, 1, 0.05f, green},
        {true, 1, 0.05f, 0xFF0F5A0A},
        {false, 0, 0, green},
        {false, 0, 0.05f, UiColorLerp(green, amber, 0.5f)},
        {false, 0, 0.1f, amber},
        {false, 0, 0.55f, UiColorLerp(amber, green, 0.5f)},
        {false, 0, 1, green},
        {false, 2, 0.1f, red},
        {false, 2, 0.775f, UiColorLerp(red, green, 0.75f)},
        {true, 2, 0, 0xFF0F5A0A},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgentStatusHealthOwnFill(c.statusFlags, c.state, c.progress), c.fill)
            << "state " << c.state << " at " << c.progress;
    CAssertCatcher asserts;
    // An unknown state asserts but still flashes in red. Progress 0.1 is the peak, where the fill
    // is the pure flash colour and the green plays no part.
    EXPECT_EQ(AgentStatusHealthOwnFill(false, 7, 0.1f), red);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable '\"\"'"));
}

TEST(AsHealthQuadTest, TheBarCoversThePaintRectanglesWidthAtTheSameScaleBothWays) {
    struct Case {
        const char* what;
        FrameRect paint;
        const HealthBarArt* art;
        FrameRect quad;
    };
    // At scale 1 the normal bar's 216 by 14 lies 15 from the left and 7 from the lower y edge of a
    // 256 by 32 picture, hence 100 - 15 = 85 and 50 - 7 = 43. A paint width of 108 gives scale 0.5
    // and halves all of these. For the large bar at 512 / 1024 = 0.5 the offset shrinks too: 10 +
    // 11 = 21 and 10 - 7 = 3.
    const Case cases[] = {
        {"the normal bar at its natural size", {100, 50, 316, 64}, &AGENT_STATUS_HEALTH_NORMAL_BAR, {85, 43, 341, 75}},
        {"the normal bar at half size", {0, 0, 108, 7}, &AGENT_STATUS_HEALTH_NORMAL_BAR, {-7.5f, -3.5f, 120.5f, 12.5f}},
        {"the large bar at scale 1: right by 22, down by 14",
         {0, 0, 1024, 128},
         &AGENT_STATUS_HEALTH_LARGE_BAR,
         {22, -14, 1046, 114}},
        {"the large bar at half scale", {10, 10, 522, 74}, &AGENT_STATUS_HEALTH_LARGE_BAR, {21, 3, 533, 67}},
    };
    for (const Case& c : cases) {
        const FrameRect q = AgentStatusHealthQuadRect(c.paint, *c.art);
        EXPECT_FLOAT_EQ(q.x0, c.quad.x0) << c.what;
        EXPECT_FLOAT_EQ(q.y0, c.quad.y0) << c.what;
        EXPECT_FLOAT_EQ(q.x1, c.quad.x1) << c.what;
        EXPECT_FLOAT_EQ(q.y1, c.quad.y1) << c.what;
    }
    CAssertCatcher asserts;
    // Both x values are 10, so the paint rectangle has no width and no scale can be taken from it.
    const FrameRect empty = AgentStatusHealthQuadRect({10, 0, 10, 5}, AGENT_STATUS_HEALTH_NORMAL_BAR);
    EXPECT_TRUE(asserts.Saw("MathRectIsValid(rect)"));
    EXPECT_EQ(empty.x1, empty.x0) << "no width: nothing to draw";
}

// Keeps the bars a test makes, so that they can be destroyed in TearDown, and supplies the gadgets
// and attack targets that the agents are looked up in by id.
class AsHealthFrameTest : public CAsFloaterTest {
protected:
    // The bars are children of m_parent, so they go before the base class takes down its own
    // set-up.
    void TearDown() override {
        for (uint32_t frame : m_frames)
            FrameDestroy(frame);
        CAsFloaterTest::TearDown();
    }
    // The child code is the number of bars made so far plus one, which keeps the codes under
    // m_parent distinct within a test. A null agent is sent like any other.
    uint32_t Bar(IAgent* agent) {
        const uint32_t bar = FrameCreate(m_parent, 0x30, uint32_t(m_frames.size()) + 1, AgentStatusHealthFrameProc,
                                         nullptr);
        FrameSendMsg(bar, AGENT_STATUS_HEALTH_MSG_SET_AGENT, agent, nullptr);
        m_frames.push_back(bar);
        return bar;
    }

    CGdCliTestContext m_gadgets;
    std::vector<uint32_t> m_frames;
};

// Gadget 24 is not in the context's map, and attack target 26 is registered but has no gadget;
// both simply have no health. Agent 27 differs from 26 in that no attack target is registered for
// it at all, and that case asserts besides answering false.
TEST_F(AsHealthFrameTest, CharactersHaveHealthGadgetsWhenTheySaySoOthersNot) {
    CAsFloaterTestAgent character(20, AGENT_TYPE_CHAR, {}), item(21, AGENT_TYPE_ITEM, {});
    CAsFloaterTestAgent withHealth(22, AGENT_TYPE_GADGET, {}), without(23, AGENT_TYPE_GADGET, {});
    CAsFloaterTestAgent unknown(24, AGENT_TYPE_GADGET, {}), target(25, AGENT_TYPE_GADGET_ATTACK_TARGET, {});
    CAsFloaterTestAgent orphan(26, AGENT_TYPE_GADGET_ATTACK_TARGET, {});
    CAsTestGadget healthy, plain;
    plain.hasHealth = false;
    CAsTestAttackTarget attackTarget, orphanTarget;
    attackTarget.gadget = &healthy;
    m_gadgets.gadgets = {{22, &healthy}, {23, &plain}};
    m_gadgets.attackTargets = {{25, &attackTarget}, {26, &orphanTarget}};
    struct Case {
        IAgent* agent;
        bool health;
    };
    const Case cases[] = {{&character, true}, {&item, false},   {&withHealth, true},
                          {&without, false},  {&unknown, false}, {&target, true}, {&orphan, false}};
    for (const Case& c : cases)
        EXPECT_EQ(AgentHasHealth(c.agent), c.health) << c.agent->GetAgentId();
    CAssertCatcher asserts;
    EXPECT_FALSE(AgentHasHealth(nullptr));
    EXPECT_TRUE(asserts.Saw("agent"));
    CAsFloaterTestAgent lost(27, AGENT_TYPE_GADGET_ATTACK_TARGET, {});
    EXPECT_FALSE(AgentHasHealth(&lost));
    EXPECT_TRUE(asserts.Saw("attackTarget"));
}

// A prop boss and its attack targets get the large bar; every other agent
// the normal one.
TEST_F(AsHealthFrameTest, TheNativeSizeIsTheNormalOrTheLargeBars) {
    // Target 25 has no size of its own: it is large because its gadget is the prop boss. A bar
    // without an agent falls back to the normal size, so its native size is never empty.
    CAsFloaterTestAgent character(20, AGENT_TYPE_CHAR, {}), boss(22, AGENT_TYPE_GADGET, {});
    CAsFloaterTestAgent small(23, AGENT_TYPE_GADGET, {}), bossTarget(25, AGENT_TYPE_GADGET_ATTACK_TARGET, {});
    CAsTestGadget propBoss, station;
    propBoss.kind = GadgetClient::GADGET_TYPE_PROP_BOSS;
    station.kind = GadgetClient::GADGET_TYPE_CRAFTING_STATION;
    CAsTestAttackTarget attackTarget;
    attackTarget.gadget = &propBoss;
    m_gadgets.gadgets = {{22, &propBoss}, {23, &station}};
    m_gadgets.attackTargets = {{25, &attackTarget}};
    struct Case {
        IAgent* agent;
        Vec2 size;
    };
    const Case cases[] = {
        {nullptr, {216, 14}}, {&character, {216, 14}}, {&small, {216, 14}}, {&boss, {1024, 128}}, {&bossTarget, {1024, 128}}};
    for (const Case& c : cases) {
        const Vec2 size = FrameGetNativeSize(Bar(c.agent));
        EXPECT_EQ(size.x, c.size.x) << (c.agent ? c.agent->GetAgentId() : 0);
        EXPECT_EQ(size.y, c.size.y) << (c.agent ? c.agent->GetAgentId() : 0);
    }
}

// The bar leaves the tracker when it shuts down, so the tracker is left
// without listeners.
TEST_F(AsHealthFrameTest, ItLeavesTheTrackerAtItsShutdownAndRefusesStrangeMessages) {
    CAsFloaterTestAgent character(20, AGENT_TYPE_CHAR, {});
    const uint32_t bar = Bar(&character);
    CAssertCatcher asserts;
    // The flag travels as the pointer's value and is not an address, so the receiver must not
    // dereference it.
    FrameSendMsg(bar, AGENT_STATUS_HEALTH_MSG_WORLD_MODE, reinterpret_cast<void*>(uintptr_t{1}), nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
    // World mode is 73, the last of the bar's messages, so 74 must reach the assertion for unknown
    // ones.
    FrameSendMsg(bar, AGENT_STATUS_HEALTH_MSG_WORLD_MODE + 1, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
    // Forgets the assertion provoked above, so the checks below see just what the tracker's
    // shutdown and restart cause.
    asserts.Clear();
    // The bar is still alive here. It has to unregister in answer to the shutdown itself; waiting
    // for its own destruction would leave a listener behind and trip the IsEmpty assertion.
    UiCombatTracker()->Shutdown();
    EXPECT_FALSE(asserts.Saw("m_notifier.IsEmpty()"));
    FrameDestroy(bar);
    // The bar is already destroyed, and TearDown would otherwise destroy it a second time.
    m_frames.clear();
    UiCombatTracker()->Initialize();
    EXPECT_EQ(asserts.Count(), 0u);
}

}  // namespace
