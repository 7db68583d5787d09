// The buff bar: the grid's size, places and hit test, the pop-in and the
// blink, the count text, the stacks and their order, and the frame over a
// character's combatant (binding, rebuilding, the combatant's end, the
// tool tip, chat-link presses, its messages).

#include "Game/Ui/Widgets/AgentStatus/AsBuff.h"

#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Combat/Cli/CombatCliBuffMgr.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsBuffStacks.h"
#include "Game/Ui/Widgets/AgentStatus/AsBuffTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsBuffTip.h"
#include "Game/Ui/Widgets/AgentStatus/AsTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Ui::AgentStatus::BuffEntry;
using Ui::AgentStatus::CBuffStacks;

TEST(AsBuffGridTest, TheGridFitsTheAvailableLength) {
    const struct {
        const char* name;
        uint32_t count;
        Vec2 available;
        float scale;
        bool columns;
        uint32_t perLine, lines;
        Vec2 size;
    } cases[] = {
        {"no stacks take one icon", 0, {1000, 1000}, 1, false, 1, 1, {32, 32}},
        {"one row", 3, {1000, 1000}, 1, false, 3, 1, {86, 32}},
        {"room for 4 of 6", 6, {110, 1000}, 1, false, 4, 2, {113, 59}},
        {"narrower than an icon", 2, {10, 1000}, 1, false, 1, 2, {32, 59}},
        {"scaled", 6, {220, 1000}, 2, false, 4, 2, {226, 118}},
        {"columns of 2", 3, {1000, 60}, 1, true, 2, 2, {59, 59}},
        {"no scale", 3, {1000, 1000}, 0, false, 3, 1, {0, 0}},
        {"a negative scale", 3, {1000, 1000}, -1, false, 3, 1, {0, 0}},
    };
    for (const auto& c : cases) {
        const AgentStatusBuffGrid grid = AgentStatusBuffMeasure(c.count, c.available, c.scale, c.columns);
        EXPECT_EQ(grid.perLine, c.perLine) << c.name;
        EXPECT_EQ(grid.lines, c.lines) << c.name;
        EXPECT_FLOAT_EQ(grid.size.x, c.size.x) << c.name;
        EXPECT_FLOAT_EQ(grid.size.y, c.size.y) << c.name;
    }
}

// With room for 4 icons per row, 6 stacks make 2 rows: the oldest (order
// index 5) is drawn first at the top-left, the newest (index 0) is the
// second icon of the second row; the hit test answers the same.
TEST(AsBuffGridTest, TheOldestStackIsTopLeftAndTheNewestEndsTheGrid) {
    const float height = 59;
    const struct {
        uint32_t place;
        Vec2 corner;
        int32_t orderIndex;
    } cases[] = {
        {0, {0, 27}, 5}, {1, {27, 27}, 4}, {3, {81, 27}, 2}, {4, {0, 0}, 1}, {5, {27, 0}, 0},
    };
    for (const auto& c : cases) {
        const Vec2 corner = AgentStatusBuffIconCorner(c.place, 4, height, false);
        EXPECT_FLOAT_EQ(corner.x, c.corner.x) << c.place;
        EXPECT_FLOAT_EQ(corner.y, c.corner.y) << c.place;
        const Vec2 inside = {corner.x + 10, corner.y + 10};
        EXPECT_EQ(AgentStatusBuffHitIndex(inside, height, 1, 6, 4, false), c.orderIndex) << c.place;
    }
    // In columns the oldest is top-left too and the next lies below it.
    EXPECT_FLOAT_EQ(AgentStatusBuffIconCorner(1, 2, 59, true).y, 0);
    EXPECT_EQ(AgentStatusBuffHitIndex({10, 10}, 59, 1, 3, 2, true), 1);
    EXPECT_EQ(AgentStatusBuffHitIndex({37, 40}, 59, 1, 3, 2, true), 0);
}

TEST(AsBuffGridTest, PointsOffTheIconsHitNothing) {
    const struct {
        const char* name;
        Vec2 point;
        float scale;
        uint32_t count;
        int32_t index;
    } cases[] = {
        {"the empty end of the last row", {60, 10}, 1, 6, -1},
        {"left of the grid", {-3, 40}, 1, 6, -1},
        {"above the grid", {10, 70}, 1, 6, -1},
        {"no stacks", {10, 40}, 1, 0, -1},
        {"no scale", {10, 40}, 0, 6, -1},
        {"the last icon's overlap on the right", {110, 40}, 1, 6, 2},
        {"scaled", {60, 80}, 2, 6, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AgentStatusBuffHitIndex(c.point, 59 * std::max(c.scale, 1.0f), c.scale, c.count, 4, false), c.index)
            << c.name;
}

// A new stack pops in from three times its size (32 more on every side)
// within 350 ms, fading in; a lone buff with less than 5.3 s left blinks
// where sin(sqrt(ms left)) > 0, a stack of two does not.
TEST(AsBuffLookTest, PopInAndBlink) {
    const struct {
        const char* name;
        uint32_t now;
        int64_t remaining;
        uint32_t buffs;
        float alpha, grow;
        uint32_t layer;
    } cases[] = {
        {"the pop-in starts", 1000, 60000, 1, 0, 32, 8},
        {"half way", 1175, 60000, 1, 0.5f, 16, 8},
        {"the pop-in ended", 1350, 60000, 1, 1, 0, 7},
        {"5.2 s left: dim", 5000, 5200, 1, 0.4f, 0, 7},
        {"5.25 s left: bright", 5000, 5250, 1, 1, 0, 7},
        {"5.1 s left: dim", 5000, 5100, 1, 0.4f, 0, 7},
        {"a stack of two does not blink", 5000, 5200, 2, 1, 0, 7},
        {"6 s left", 5000, 6000, 1, 1, 0, 7},
        {"run out", 5000, -40, 1, 1, 0, 7},
        {"a pop-in outshines the blink", 1000, 5200, 1, 0, 32, 8},
        {"a start after now is no pop-in", 999, 60000, 1, 1, 0, 7},
    };
    for (const auto& c : cases) {
        const AgentStatusBuffLook look = AgentStatusBuffLookAt(c.now, c.remaining, c.buffs, 1000);
        EXPECT_FLOAT_EQ(look.alpha, c.alpha) << c.name;
        EXPECT_FLOAT_EQ(look.grow, c.grow) << c.name;
        EXPECT_EQ(look.layer, c.layer) << c.name;
    }
    const AgentStatusBuffLook wrapped = AgentStatusBuffLookAt(100, 60000, 1, 0xFFFFFFC0u);
    EXPECT_EQ(wrapped.layer, 8u) << "across the tick clock's wrap";
}

// A stack of 100 or more shows "99+".
TEST(AsBuffLookTest, TheCountTextStopsAt99Plus) {
    const std::pair<uint32_t, std::u16string> cases[] = {
        {2, u"2"}, {10, u"10"}, {99, u"99"}, {100, u"99+"}, {4000000000u, u"99+"},
    };
    for (const auto& [count, shown] : cases) {
        char16_t text[8] = {};
        EXPECT_EQ(AgentStatusBuffCountText(count, text), shown.size()) << count;
        EXPECT_EQ(std::u16string(text), shown) << count;
    }
}

// The stacks on their own, with the content's buff skills.
class AsBuffStacksTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_skills.IsReady()); }
    static BuffEntry Entry(uint32_t buffId, uint32_t ordering, bool own = false, uint32_t apply = 1000,
                           uint32_t duration = 60000) {
        return {buffId, AgentStatusBuffSortKey(ordering, own), apply, duration, own};
    }
    std::vector<uint32_t> BuffIds(uint32_t orderIndex) const {
        std::vector<uint32_t> ids;
        for (const BuffEntry& buff : m_stacks.AtOrder(orderIndex).buffs)
            ids.push_back(buff.buffId);
        return ids;
    }
    std::vector<AgentStatusBuffIcon> Picture(uint32_t now, uint32_t perLine = 8) const {
        std::vector<AgentStatusBuffIcon> icons;
        m_stacks.BuildPicture(now, 32, 1, perLine, false, &icons);
        return icons;
    }

    CAsBuffTestSkills m_skills;
    CBuffStacks m_stacks;
};

// Two buffs of one skill form one icon; its count is drawn only for a
// skill whose buffs add up.
TEST_F(AsBuffStacksTest, TwoBuffsOfOneSkillFormOneIcon) {
    EXPECT_TRUE(m_stacks.Add(m_skills.Bleed(), 11, Entry(1, 0), 1000));
    EXPECT_FALSE(m_stacks.Add(m_skills.Bleed(), 11, Entry(2, 0), 1000));
    EXPECT_TRUE(m_stacks.Add(m_skills.Might(), 12, Entry(3, 0), 1000));
    EXPECT_FALSE(m_stacks.Add(m_skills.Might(), 12, Entry(4, 0), 1000));
    ASSERT_EQ(m_stacks.Count(), 2u);
    const std::vector<AgentStatusBuffIcon> icons = Picture(5000);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].skillDef, m_skills.Bleed()) << "the oldest first";
    EXPECT_EQ(icons[0].count, 2u);
    EXPECT_EQ(icons[1].skillDef, m_skills.Might());
    EXPECT_EQ(icons[1].count, 0u);
    EXPECT_FLOAT_EQ(icons[1].rect.x0, 27);
}

// Higher ordering values come first; a buff the player applied comes
// before another of the same value, a later buff before an earlier one.
TEST_F(AsBuffStacksTest, BuffsSortByOrderingAndThePlayersOwnFirst) {
    m_stacks.Add(m_skills.Bleed(), 11, Entry(1, 2), 1000);
    m_stacks.Add(m_skills.Bleed(), 11, Entry(2, 5), 1000);
    m_stacks.Add(m_skills.Bleed(), 11, Entry(3, 2, true), 1000);
    m_stacks.Add(m_skills.Bleed(), 11, Entry(4, 2), 1000);
    EXPECT_EQ(BuffIds(0), (std::vector<uint32_t>{2, 3, 4, 1}));
}

// The newest stack is first in the order; a skill that comes back after
// its stack went is new again.
TEST_F(AsBuffStacksTest, StacksKeepTheOrderTheyCameIn) {
    m_stacks.Add(m_skills.Might(), 12, Entry(1, 0), 1000);
    m_stacks.Add(m_skills.Bleed(), 11, Entry(2, 0), 1100);
    EXPECT_EQ(m_stacks.AtOrder(0).skillDef, m_skills.Bleed());
    EXPECT_EQ(m_stacks.Remove(12, 1), CBuffStacks::ERemoved::STACK);
    m_stacks.Add(m_skills.Might(), 12, Entry(3, 0), 1200);
    EXPECT_EQ(m_stacks.AtOrder(0).skillDef, m_skills.Might());
    EXPECT_EQ(m_stacks.AtOrder(0).startTimeMs, 1200u);
    EXPECT_EQ(m_stacks.Remove(11, 2), CBuffStacks::ERemoved::STACK);
    EXPECT_EQ(m_stacks.Remove(12, 3), CBuffStacks::ERemoved::STACK);
    EXPECT_EQ(m_stacks.Count(), 0u);
}

// A removal of a buff never added asserts and changes nothing.
TEST_F(AsBuffStacksTest, AnInconsistentRemovalLeavesTheStacks) {
    m_stacks.Add(m_skills.Bleed(), 11, Entry(1, 0), 1000);
    m_stacks.Add(m_skills.Bleed(), 11, Entry(2, 0), 1000);
    const struct {
        uint32_t key, buffId;
        const char* assertion;
    } cases[] = {{11, 9, "removed"}, {12, 1, "oldStack"}};
    for (const auto& c : cases) {
        CAssertCatcher asserts;
        EXPECT_EQ(m_stacks.Remove(c.key, c.buffId), CBuffStacks::ERemoved::MISSING) << c.assertion;
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.assertion;
        EXPECT_EQ(BuffIds(0), (std::vector<uint32_t>{2, 1})) << c.assertion;
    }
    EXPECT_EQ(m_stacks.Remove(11, 1), CBuffStacks::ERemoved::BUFF);
}

// The pop-in of a skill whose buffs add up starts with its first buff; of
// another skill with its stack. The stack's longest buff decides the blink.
TEST_F(AsBuffStacksTest, ThePopInAndTheBlinkFollowTheStack) {
    m_stacks.Add(m_skills.Bleed(), 11, Entry(1, 0, false, 1000), 3000);
    m_stacks.Add(m_skills.Might(), 12, Entry(2, 0, false, 1000, 10000), 3000);
    std::vector<AgentStatusBuffIcon> icons = Picture(1175);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_FLOAT_EQ(icons[0].rect.x0, -16) << "half way: 16 more on every side";
    EXPECT_FLOAT_EQ(icons[0].rect.x1, 48);
    EXPECT_FLOAT_EQ(icons[0].rect.y0, -16);
    EXPECT_FLOAT_EQ(icons[0].alpha, 0.5f);
    EXPECT_EQ(icons[0].layer, 8u);
    EXPECT_EQ(icons[1].layer, 7u) << "its stack started later";
    icons = Picture(3000);
    EXPECT_EQ(icons[0].layer, 7u);
    EXPECT_EQ(icons[1].layer, 8u) << "the stack's own start";
    EXPECT_FLOAT_EQ(Picture(1000 + 10000 - 5200)[1].alpha, 0.4f);
    m_stacks.Add(m_skills.Might(), 12, Entry(3, 0, false, 1000, 30000), 3000);
    EXPECT_FLOAT_EQ(Picture(1000 + 10000 - 5200)[1].alpha, 1) << "a stack of two";
    EXPECT_EQ(Picture(1000, 0).size(), 2u) << "a grid without lines draws its icons";
}

// A stack of 100 buffs that add up counts them all and shows "99+".
TEST_F(AsBuffStacksTest, AHundredBuffsCountWithoutAnAssertion) {
    CAssertCatcher asserts;
    for (uint32_t id = 1; id <= 100; ++id)
        m_stacks.Add(m_skills.Bleed(), 11, Entry(id, 0), 1000);
    const std::vector<AgentStatusBuffIcon> icons = Picture(5000);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].count, 100u);
    char16_t text[8];
    AgentStatusBuffCountText(icons[0].count, text);
    EXPECT_EQ(std::u16string(text), u"99+");
    EXPECT_EQ(asserts.Count(), 0u);
}

// The frame over the controlled character's combatant and another
// character's.
class AsBuffFrameTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_skills.IsReady());
        m_controlled = std::make_unique<ChCliTest::CChCliTestControlled>();
        m_other = CharClientContext()->CreateCharacter(&m_otherAgent);
        ASSERT_TRUE(m_other->Finalize());
        m_bar = FrameCreate(m_parent, 0, 1, AgentStatusBuffProc, nullptr);
        FrameSetPosAndSize(m_bar, {100, 100}, {200, 32});
    }
    void TearDown() override {
        if (m_bar)
            FrameDestroy(m_bar);
        if (m_other)
            CharClientContext()->RemoveCharacter(m_other);
        m_controlled.reset();
        AgentStatusBuffSetLinkHandler(nullptr);
        CCtlSkinTestBase::TearDown();
    }
    static CombatClient::CBuffMgr* Buffs(CharClient::CCharacter* character) {
        return static_cast<CombatClient::CBuffMgr*>(character->GetCombatant()->GetBuffMgr());
    }
    void Bind(CharClient::CCharacter* character) const {
        FrameSendMsg(m_bar, AGENT_STATUS_BUFF_MSG_SET_AGENT, character ? character->GetAgent() : nullptr, nullptr);
    }
    uint32_t Count() const {
        uint32_t count = 99;
        FrameSendMsg(m_bar, AGENT_STATUS_BUFF_MSG_GET_COUNT, nullptr, &count);
        return count;
    }
    std::vector<AgentStatusBuffIcon> Picture(uint32_t now) const {
        std::vector<AgentStatusBuffIcon> icons;
        CtlInstanceFromFrame<Ui::IAgentStatusBuffBar>(m_bar)->BuildPicture(now, &icons);
        return icons;
    }
    uint32_t MouseFlags() const { return FrameIdGet(m_bar)->mouseFlags; }
    void MoveTo(Vec2 point) const {
        FrameMouseMsg move{5, 0, point.x, point.y, 1, 0, 0};
        AgentStatusTestDeliver(m_bar, FRAME_MSG_MOUSE_MOVE, &move);
    }
    uint32_t ToolTip() const { return FrameGetChild(m_bar, AGENT_STATUS_BUFF_CHILD_TOOL_TIP); }

    CAsBuffTestSkills m_skills;
    std::unique_ptr<ChCliTest::CChCliTestControlled> m_controlled;
    ChCliTest::CChCliTestAgent m_otherAgent{2, CharClient::CHAR_KIND_MONSTER};
    CharClient::CCharacter* m_other = nullptr;
    uint32_t m_bar = 0;
};

// The bar shows what the combatant holds and hears of every change; it
// takes the mouse only while it shows icons. A skill without an icon is
// never shown.
TEST_F(AsBuffFrameTest, TheBarFollowsItsAgentsCombatant) {
    CAssertCatcher asserts;
    CharClient::CCharacter* self = m_controlled->Get();
    Bind(self);
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(MouseFlags() & AGENT_STATUS_BUFF_MOUSE, 0u);
    ASSERT_TRUE(Buffs(self)->AddBuff(nullptr, m_skills.Bleed(), 7, 10000, 1, true));
    ASSERT_TRUE(Buffs(self)->AddBuff(nullptr, m_skills.Hidden(), 8, 10000, 1, true));
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(MouseFlags() & AGENT_STATUS_BUFF_MOUSE, uint32_t(AGENT_STATUS_BUFF_MOUSE));
    ASSERT_TRUE(Buffs(self)->AddBuff(self->GetAgent(), m_skills.Bleed(), 9, 10000, 1, true));
    ASSERT_TRUE(Buffs(self)->AddBuff(nullptr, m_skills.Might(), 10, 10000, 1, true));
    EXPECT_EQ(Count(), 2u);
    Buffs(self)->RemoveBuff(nullptr, 7);
    Buffs(self)->RemoveBuff(nullptr, 8);
    Buffs(self)->RemoveBuff(nullptr, 9);
    EXPECT_EQ(Count(), 1u);
    Buffs(self)->RemoveBuff(nullptr, 10);
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(MouseFlags() & AGENT_STATUS_BUFF_MOUSE, 0u);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// Another agent rebuilds the bar from its combatant's buffs as they were
// applied, so they do not pop in again; a stack that comes later does. The
// old combatant is left: its changes no longer reach the bar.
TEST_F(AsBuffFrameTest, AnotherAgentRebuildsWithoutPopIn) {
    CAssertCatcher asserts;
    Bind(m_controlled->Get());
    ASSERT_TRUE(Buffs(m_other)->AddBuff(nullptr, m_skills.Bleed(), 1, 600000, 1, true));
    const uint32_t now = Buffs(m_other)->FindBuff(1)->startTimeMs + 1000;
    CAsBuffTestClock clock(now);
    Bind(m_other);
    EXPECT_EQ(Count(), 1u);
    std::vector<AgentStatusBuffIcon> icons = Picture(now);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].layer, 7u);
    EXPECT_FLOAT_EQ(icons[0].alpha, 1);
    ASSERT_TRUE(Buffs(m_other)->AddBuff(nullptr, m_skills.Might(), 2, 600000, 1, true));
    ASSERT_TRUE(Buffs(m_controlled->Get())->AddBuff(nullptr, m_skills.Hidden(), 3, 600000, 1, true));
    ASSERT_TRUE(Buffs(m_controlled->Get())->AddBuff(nullptr, m_skills.Might(), 4, 600000, 1, true));
    EXPECT_EQ(Count(), 2u);
    icons = Picture(now);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].layer, 7u);
    EXPECT_EQ(icons[1].layer, 8u) << "the new stack pops in";
    EXPECT_FLOAT_EQ(icons[1].alpha, 0);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// The combatant's end leaves the bar empty, without assertions, also
// after the world cleared the references to its agent (as it does before
// the character goes); a bar that goes first leaves its combatant.
TEST_F(AsBuffFrameTest, TheCombatantsEndEmptiesTheBar) {
    CAssertCatcher asserts;
    ASSERT_TRUE(Buffs(m_other)->AddBuff(nullptr, m_skills.Might(), 1, 600000, 1, true));
    Bind(m_other);
    EXPECT_EQ(Count(), 1u);
    m_otherAgent.ClearRefs();
    CharClientContext()->RemoveCharacter(std::exchange(m_other, nullptr));
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(MouseFlags() & AGENT_STATUS_BUFF_MOUSE, 0u);
    Bind(m_controlled->Get());
    FrameDestroy(std::exchange(m_bar, 0));
    ASSERT_TRUE(Buffs(m_controlled->Get())->AddBuff(nullptr, m_skills.Might(), 2, 600000, 1, true));
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// No agent leaves the combatant also when the agent has gone (its
// references cleared) while its character stays.
TEST_F(AsBuffFrameTest, NoAgentLeavesTheCombatantOfAGoneAgent) {
    CAssertCatcher asserts;
    Bind(m_other);
    ASSERT_TRUE(Buffs(m_other)->AddBuff(nullptr, m_skills.Might(), 1, 600000, 1, true));
    m_otherAgent.ClearRefs();
    Bind(nullptr);
    EXPECT_EQ(Count(), 0u);
    ASSERT_TRUE(Buffs(m_other)->AddBuff(nullptr, m_skills.Bleed(), 2, 600000, 1, true));
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// The tool tip names the skill under the cursor; it is made again only for
// another skill and goes when no icon is under the cursor.
TEST_F(AsBuffFrameTest, TheToolTipFollowsTheIconUnderTheCursor) {
    Bind(m_controlled->Get());
    ASSERT_TRUE(Buffs(m_controlled->Get())->AddBuff(nullptr, m_skills.Bleed(), 1, 600000, 1, true));
    ASSERT_TRUE(Buffs(m_controlled->Get())->AddBuff(nullptr, m_skills.Might(), 2, 600000, 1, true));
    FrameSystemAdvance(0.01f, 0.01f, 0.01f);
    MoveTo({10, 20});
    AgentStatusTestEnter(m_bar);
    const uint32_t first = ToolTip();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(AgentStatusTestToolTipText(m_bar, AGENT_STATUS_BUFF_CHILD_TOOL_TIP),
              ErrorTestRender(TextGetCoded(AS_BUFF_TEST_TEXT_BLEED_NAME)));
    MoveTo({20, 10});
    EXPECT_EQ(ToolTip(), first) << "the same icon";
    MoveTo({40, 20});
    EXPECT_NE(ToolTip(), first) << "the next icon";
    EXPECT_NE(ToolTip(), 0u);
    MoveTo({150, 20});
    EXPECT_EQ(ToolTip(), 0u) << "past the icons";
    MoveTo({10, 20});
    EXPECT_NE(ToolTip(), 0u);
    AgentStatusTestDeliver(m_bar, FRAME_MSG_MOUSE_OVER, nullptr);
    AgentStatusTestEnter(m_bar);
    EXPECT_NE(ToolTip(), 0u) << "entered again";
}

// A left press with Ctrl types the skill's link, with Shift appends it to
// the chat input; other presses link nothing.
TEST_F(AsBuffFrameTest, ModifiedLeftPressesLinkTheSkill) {
    static std::vector<std::pair<EAgentStatusBuffLink, const Content::ISkillDef*>> s_links;
    s_links.clear();
    AgentStatusBuffSetLinkHandler(
        [](EAgentStatusBuffLink kind, const Content::ISkillDef* skillDef) { s_links.emplace_back(kind, skillDef); });
    Bind(m_controlled->Get());
    ASSERT_TRUE(Buffs(m_controlled->Get())->AddBuff(nullptr, m_skills.Bleed(), 1, 600000, 1, true));
    FrameSystemAdvance(0.01f, 0.01f, 0.01f);
    const struct {
        const char* name;
        uint32_t button, modifiers;
        Vec2 point;
        int kind;  // -1 none
    } cases[] = {
        {"ctrl", 0, 2, {10, 10}, int(EAgentStatusBuffLink::TYPE)},
        {"shift", 0, 4, {10, 10}, int(EAgentStatusBuffLink::INSERT)},
        {"plain", 0, 0, {10, 10}, -1},
        {"ctrl and shift", 0, 6, {10, 10}, -1},
        {"the right button", 1, 2, {10, 10}, -1},
        {"off the icons", 0, 2, {100, 10}, -1},
    };
    for (const auto& c : cases) {
        s_links.clear();
        FrameMouseMsg press{c.button, 0, c.point.x, c.point.y, 1, 1u << c.button, c.modifiers};
        AgentStatusTestDeliver(m_bar, FRAME_MSG_MOUSE_DOWN, &press);
        if (c.kind < 0) {
            EXPECT_TRUE(s_links.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(s_links.size(), 1u) << c.name;
        EXPECT_EQ(int(s_links[0].first), c.kind) << c.name;
        EXPECT_EQ(s_links[0].second, m_skills.Bleed()) << c.name;
    }
}

// The scale sizes the grid; a missing or unreadable argument and an
// unknown message are asserted and change nothing.
TEST_F(AsBuffFrameTest, TheControlMessages) {
    Bind(m_controlled->Get());
    ASSERT_TRUE(Buffs(m_controlled->Get())->AddBuff(nullptr, m_skills.Bleed(), 1, 600000, 1, true));
    const float two = 2;
    FrameSendMsg(m_bar, AGENT_STATUS_BUFF_MSG_SET_SCALE, const_cast<float*>(&two), nullptr);
    FrameSystemAdvance(0.01f, 0.01f, 0.01f);
    EXPECT_FLOAT_EQ(FrameGetNativeSize(m_bar).x, 64);
    const float nan = std::nanf("");
    const struct {
        const char* name;
        uint32_t msg;
        const void* param;
        bool out;
        const char* assertion;
    } cases[] = {
        {"no scale", AGENT_STATUS_BUFF_MSG_SET_SCALE, nullptr, false, "scale"},
        {"a scale of no number", AGENT_STATUS_BUFF_MSG_SET_SCALE, &nan, false, "scale"},
        {"no out word", AGENT_STATUS_BUFF_MSG_GET_COUNT, nullptr, false, "buffCount"},
        {"message 75", 75, nullptr, true, "No valid case for switch variable 'hdr.msgId'"},
    };
    for (const auto& c : cases) {
        CAssertCatcher asserts;
        uint32_t out = 0;
        FrameSendMsg(m_bar, c.msg, const_cast<void*>(c.param), c.out ? &out : nullptr);
        EXPECT_TRUE(asserts.Saw(c.assertion)) << c.name;
        FrameSystemAdvance(0.01f, 0.01f, 0.01f);
        EXPECT_FLOAT_EQ(FrameGetNativeSize(m_bar).x, 64) << c.name;
    }
    EXPECT_EQ(Count(), 1u);
}

TEST_F(AsBuffFrameTest, TheTipsDescriptionFollowsALineBreakOrIsEmpty) {
    EXPECT_EQ(ErrorTestRender(AgentStatusBuffTipDescription(m_skills.Bleed())), "49801+61202");
    EXPECT_EQ(ErrorTestRender(AgentStatusBuffTipDescription(m_skills.Might())), "49800");
}

}  // namespace
