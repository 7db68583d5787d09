// The skill-bar slot: the count-down texts, the recharge an order lengthens,
// the slot locks, borders, clicks, the auto-attack toggle and the select
// button's rule as tables; then a slot bound to a character's skill bar:
// the recharge reaches the icon and the count-down, a click activates and
// Ctrl and a right click toggle the auto-attack slot.

#include "Game/Ui/Widgets/Skillbar/SkillbarSlot.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliSkillbarTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Chat/Cli/CtCliTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentPool.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Skillbar/SkillIcon.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::u16string Coded(uint32_t textId, uint32_t first, uint32_t second = 0xFFFFFFFF) {
    if (second == 0xFFFFFFFF)
        return TextFormat(textId, TEXT_PARAM_NUMERIC1, first, TEXT_PARAM_END);
    return TextFormat(textId, TEXT_PARAM_NUMERIC1, first, TEXT_PARAM_NUMERIC1 + 1, second, TEXT_PARAM_END);
}

// Texts are coded in the thread's client context.
class SkillbarSlotCountdownTest : public CTestPropContext {};

}  // namespace

// Below 5 s: seconds and tenths, both rounded down; from 5 s: whole seconds.
TEST_F(SkillbarSlotCountdownTest, TheTextShowsTenthsBelowFiveSeconds) {
    const struct {
        uint32_t remainingMs;
        uint32_t textId, first, second;
    } cases[] = {
        {5000, SKILLBAR_SLOT_TEXT_COUNTDOWN_SECONDS, 5, 0xFFFFFFFF},
        {4990, SKILLBAR_SLOT_TEXT_COUNTDOWN_TENTHS, 4, 9},
        {4300, SKILLBAR_SLOT_TEXT_COUNTDOWN_TENTHS, 4, 3},
        {999, SKILLBAR_SLOT_TEXT_COUNTDOWN_TENTHS, 0, 9},
        {1, SKILLBAR_SLOT_TEXT_COUNTDOWN_TENTHS, 0, 0},
        {12999, SKILLBAR_SLOT_TEXT_COUNTDOWN_SECONDS, 12, 0xFFFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkillbarSlotCountdownText(c.remainingMs), Coded(c.textId, c.first, c.second)) << c.remainingMs;
    EXPECT_TRUE(SkillbarSlotCountdownText(0).empty());
}

// The bar's recharge, lengthened by a running order of an ordinary skill
// that lasts longer; a difference of 0 ms is ignored.
TEST(SkillbarSlotRechargeTest, ALongerOrderShowsAsTheRecharge) {
    const struct {
        const char* what;
        SkillbarSlotRechargeInput in;
        SkillbarSlotRecharge out;
    } cases[] = {
        {"nothing", {false, 0, 0, false, true, 0, 0, 1000}, {false, 0, 0}},
        {"the bar's", {true, 3000, 4000, false, true, 0, 0, 1000}, {true, 0.25f, 3000}},
        {"a longer order", {true, 1000, 4000, true, true, 500, 3000, 1500}, {true, 1.0f / 3.0f, 2000}},
        {"a shorter order", {true, 3000, 4000, true, true, 500, 3000, 1500}, {true, 0.25f, 3000}},
        {"an order alone", {false, 0, 0, true, true, 1000, 2000, 1500}, {true, 0.25f, 1500}},
        {"an order that ended", {false, 0, 0, true, true, 1000, 2000, 3500}, {false, 0, 0}},
        {"0 ms left", {false, 0, 0, true, true, 1000, 2000, 3000}, {false, 0, 0}},
        {"the order just began", {false, 0, 0, true, true, 1000, 2000, 1000}, {false, 0, 0}},
        {"not an ordinary skill", {true, 1000, 4000, true, false, 500, 3000, 1500}, {true, 0.75f, 1000}},
    };
    for (const auto& c : cases) {
        const SkillbarSlotRecharge out = SkillbarSlotComputeRecharge(c.in);
        EXPECT_EQ(out.active, c.out.active) << c.what;
        EXPECT_NEAR(out.progress, c.out.progress, 1e-5f) << c.what;
        EXPECT_EQ(out.remainingMs, c.out.remainingMs) << c.what;
    }
}

// A profession slot without a skill is always locked; a standard slot
// only below its required level; a weapon slot never.
TEST(SkillbarSlotLockTest, EmptyProfessionSlotsAndLowStandardSlotsAreLocked) {
    const uint32_t utility = ConstCharSkillbarSlotGetMinLevel(1);
    ASSERT_GT(utility, 0u);
    const struct {
        uint32_t slot;
        bool hasSkill;
        uint32_t level;
        bool locked;
    } cases[] = {
        {12, false, 80, true}, {15, false, 0, true},        {12, true, 0, false},  {1, false, utility - 1, true},
        {1, false, utility, false}, {1, true, 0, false},       {5, false, 0, false},  {10, false, 0, false},
        {16, false, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkillbarSlotIsLocked(c.slot, c.hasSkill, c.level), c.locked) << c.slot << " " << c.level;
}

TEST(SkillbarSlotBorderTest, TheAutoAttackSlotsSkillHasItsBorder) {
    const struct {
        SkillbarSlotBorderInput in;
        uint32_t kind;
    } cases[] = {
        {{true, false, true, false, false, false}, 1}, {{true, false, true, false, false, true}, 2},
        {{false, false, true, false, false, false}, 0}, {{true, true, true, false, false, false}, 0},
        {{true, false, false, false, false, false}, 0}, {{true, false, true, true, false, false}, 0},
        {{true, false, true, false, true, true}, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(SkillbarSlotBorderKind(cases[i].in), cases[i].kind) << i;
}

// The toggle does nothing on the downed bar, selection-only slots and
// slots 10..16; on the auto-attack slot it clears it.
TEST(SkillbarSlotAutoAttackTest, TheToggleKeepsToTheWeaponAndStandardSlots) {
    const struct {
        uint32_t styles, slot;
        bool toggles;
    } cases[] = {
        {0, 0, true},
        {0, 9, true},
        {0, 10, false},
        {0, 16, false},
        {SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR, 5, false},
        {SKILLBAR_SLOT_STYLE_SKILL_SELECTION_ONLY, 1, false},
        {SKILLBAR_SLOT_STYLE_SPIRIT_WALK_SKILLBAR, 5, true},
        {0x10, 7, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkillbarSlotTogglesAutoAttack(c.styles, c.slot), c.toggles) << c.styles << " " << c.slot;
    EXPECT_EQ(SkillbarSlotToggledAutoAttack(-1, 5), 5);
    EXPECT_EQ(SkillbarSlotToggledAutoAttack(5, 5), -1);
    EXPECT_EQ(SkillbarSlotToggledAutoAttack(6, 5), 5);
}

// Modifiers are whole values: Ctrl alone, Shift alone.
TEST(SkillbarSlotClickTest, EachClickHasItsAction) {
    const uint32_t L = SKILLBAR_SLOT_BUTTON_LEFT, R = SKILLBAR_SLOT_BUTTON_RIGHT;
    const uint32_t CTRL = SKILLBAR_SLOT_MODIFIER_CTRL, SHIFT = SKILLBAR_SLOT_MODIFIER_SHIFT;
    const struct {
        SkillbarSlotClickInput in;
        uint32_t action;
    } cases[] = {
        {{L, 0, 0, 5, false, true}, SKILLBAR_SLOT_CLICK_ACTIVATE},
        {{L, CTRL, 0, 5, false, true}, SKILLBAR_SLOT_CLICK_CHAT_EDIT_LINK},
        {{L, SHIFT, 0, 5, false, true}, SKILLBAR_SLOT_CLICK_CHAT_INSERT_LINK},
        {{L, CTRL | SHIFT, 0, 5, false, true}, SKILLBAR_SLOT_CLICK_ACTIVATE},
        {{L, 0, SKILLBAR_SLOT_STYLE_SKILL_SELECTION_ONLY, 1, false, true}, SKILLBAR_SLOT_CLICK_SELECT},
        {{L, 0, 0, 1, true, false}, SKILLBAR_SLOT_CLICK_SELECT},
        {{L, 0, 0, 1, true, true}, SKILLBAR_SLOT_CLICK_ACTIVATE},
        {{L, 0, 0, 1, false, false}, SKILLBAR_SLOT_CLICK_ACTIVATE},
        {{R, CTRL, 0, 5, false, true}, SKILLBAR_SLOT_CLICK_AUTO_ATTACK},
        {{R, 0, 0, 5, false, true}, SKILLBAR_SLOT_CLICK_NOTHING},
        {{R, CTRL | SHIFT, 0, 5, false, true}, SKILLBAR_SLOT_CLICK_NOTHING},
        {{R, CTRL, SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR, 5, false, true}, SKILLBAR_SLOT_CLICK_NOTHING},
        {{R, CTRL, 0, 12, false, true}, SKILLBAR_SLOT_CLICK_NOTHING},
        {{1, 0, 0, 5, false, true}, SKILLBAR_SLOT_CLICK_NOTHING},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(SkillbarSlotClickAction(cases[i].in), cases[i].action) << i;
}

// The flyout's button: a standard slot offering another skill than the one
// it holds (any skill when empty), a character free to change, no
// competitive lock.
TEST(SkillbarSlotSelectTest, TheSelectButtonNeedsAnotherSkillToOffer) {
    const struct {
        SkillbarSlotSelectInput in;
        bool enabled;
    } cases[] = {
        {{1, 1, false, false, false}, true},  {{1, 1, true, false, false}, false}, {{1, 2, true, false, false}, true},
        {{0, 0, false, false, false}, false}, {{4, 3, true, false, false}, true},  {{5, 3, false, false, false}, false},
        {{12, 3, false, false, false}, false}, {{2, 3, false, true, false}, false}, {{3, 3, false, false, true}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(SkillbarSlotSelectEnabled(cases[i].in), cases[i].enabled) << i;
}

// The icon square at the top; the button as wide as the slot, a quarter of
// its height over the top edge.
TEST(SkillbarSlotLayoutTest, TheIconTopsTheSlotAndTheButtonStandsOnIt) {
    const SkillbarSlotLayout a = SkillbarSlotLayOut({0, 0, 64, 80}, {64, 16});
    EXPECT_EQ(a.icon.y0, 16.0f);
    EXPECT_EQ(a.icon.y1, 80.0f);
    EXPECT_EQ(a.selectButton.y0, 76.0f);
    EXPECT_EQ(a.selectButton.y1, 92.0f);
    const SkillbarSlotLayout b = SkillbarSlotLayOut({10, 0, 42, 32}, {64, 16});
    EXPECT_EQ(b.icon.x0, 10.0f);
    EXPECT_EQ(b.selectButton.x0, 10.0f);
    EXPECT_EQ(b.selectButton.y1 - b.selectButton.y0, 8.0f);
    EXPECT_EQ(b.selectButton.y0, 30.0f);
    const SkillbarSlotLayout c = SkillbarSlotLayOut({0, 0, 64, 64}, {0, 0});
    EXPECT_EQ(c.selectButton.y1 - c.selectButton.y0, 0.0f);
}

namespace {

using namespace CharClient::ChCliSkillbarTestUtil;

class SkillbarSlotRangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_documents.Add(u"Test.Range",
                        ContentFixture::FixtureDoc(
                            "Test.Range", "<SkillDef Name='Near' DataId='1' Type='Ability'><Ability Range='0,130'/>"
                                          "</SkillDef><SkillDef Name='Far' DataId='2' Type='Ability'>"
                                          "<Ability Range='300,900'/></SkillDef><SkillDef Name='Ground' DataId='3' "
                                          "Type='Ability' Flags='GroundTargeted'><Ability Range='0,100'/></SkillDef>"
                                          "<SkillDef Name='Self' DataId='4' Type='Ability'><Ability/></SkillDef>"));
        m_pool = ContentFixture::FixtureParseSchema(m_documents);
        ASSERT_NE(m_pool, nullptr);
    }
    const Content::ISkillDef* Skill(const char16_t* name) const {
        return ContentFixture::FixtureFind<Content::ISkillDef>(*m_pool, 30,
                                                              (std::u16string(u"Test.Range.") + name).c_str());
    }

    ContentFixture::CDocuments m_documents;
    std::unique_ptr<Content::CPool> m_pool;
};

// A slot frame bound to slot 5 of a character whose skill bar has a real
// skill there.
class SkillbarSlotFrameTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        m_documents.Add(u"Test.Slot", ContentFixture::FixtureDoc(
                                          "Test.Slot", "<SkillDef Name='Strike' DataId='1' Type='Ability'>"
                                                       "<Ability/></SkillDef>"));
        m_pool = ContentFixture::FixtureParseSchema(m_documents);
        ASSERT_NE(m_pool, nullptr);
        m_skill = ContentFixture::FixtureFind<Content::ISkillDef>(*m_pool, 30, u"Test.Slot.Strike");
        ASSERT_NE(m_skill, nullptr);
        PrefInit();
        FrameSystemStart(3);
        PrefSetFlagInternal(PREF_FLAG_SHOW_RECHARGE, 1);
        m_controlled = std::make_unique<ChCliTest::CChCliTestControlled>();
        m_world.Feed(5, m_skill);
        m_bar = new CharClient::CSkillbar(Character(), &m_world);
        ASSERT_TRUE(Character()->AdoptSkillbar(m_bar));
        m_bar->RefreshSlots();
        m_slot = FrameCreate(0, 0x10, 1, SkillbarSlotProc, nullptr);
        FrameSetRect(m_slot, {0, 0, 64, 64});
        uint32_t slot = 5;
        FrameSendMsg(m_slot, SKILLBAR_SLOT_MSG_SET_SLOT, &slot, nullptr);
        FrameSendMsg(m_slot, SKILLBAR_SLOT_MSG_SET_CHARACTER, Character(), nullptr);
    }
    void TearDown() override {
        FrameSystemStop();
        m_controlled.reset();
        CTestPropContext::TearDown();
    }
    CharClient::CCharacter* Character() const { return m_controlled->Get(); }
    Ui::ISkillImage* Icon() const {
        return CtlInstanceFromFrame<Ui::ISkillImage>(FrameGetChild(m_slot, SKILLBAR_SLOT_CHILD_ICON));
    }
    uint32_t Countdown() const { return FrameGetChild(m_slot, SKILLBAR_SLOT_CHILD_COUNTDOWN); }
    std::u16string CountdownText() const {
        TFArray<char16_t> coded;
        CtlInstanceFromFrame<ICtlText>(Countdown())->GetCodedText(&coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    // One frame of the system: the slot and its icon advance.
    static void Advance() { FrameSystemAdvance(0.016f, 0.016f, 0.016f); }
    void Press(uint32_t button, uint32_t modifiers, uint32_t msgId = FRAME_MSG_MOUSE_DOWN) const {
        FrameMouseMsg msg = {};
        msg.button = button;
        msg.modifiers = modifiers;
        msg.inside = 1;
        FrameDeliver(FrameIdGet(m_slot), msgId, &msg, nullptr);
    }
    void Release() const { Press(SKILLBAR_SLOT_BUTTON_LEFT, 0, FRAME_MSG_MOUSE_UP); }

    ContentFixture::CDocuments m_documents;
    std::unique_ptr<Content::CPool> m_pool;
    const Content::ISkillDef* m_skill = nullptr;
    CTestClock m_clock;
    CTestWorld m_world;
    std::unique_ptr<ChCliTest::CChCliTestControlled> m_controlled;
    CharClient::CSkillbar* m_bar = nullptr;
    uint32_t m_slot = 0;
};

}  // namespace

// The slot's skill and recharge reach the icon, the count-down shows the
// time left while ShowRecharge is on; off, only the sweep shows.
TEST_F(SkillbarSlotFrameTest, TheRechargeShowsAsSweepAndCountdown) {
    Advance();
    EXPECT_EQ(Icon()->GetSkill(), m_skill);
    EXPECT_FALSE(Icon()->GetFlags() & SKILL_IMAGE_FLAG_RECHARGE_IS_ACTIVE);
    EXPECT_FALSE(FrameIsShown(Countdown()));
    m_bar->UpdateRecharge(m_skill, 4300, 8000);
    Advance();
    EXPECT_TRUE(Icon()->GetFlags() & SKILL_IMAGE_FLAG_RECHARGE_IS_ACTIVE);
    EXPECT_NEAR(Icon()->GetRechargeProgress(), 1.0f - 4300.0f / 8000.0f, 1e-5f);
    EXPECT_TRUE(FrameIsShown(Countdown()));
    EXPECT_EQ(CountdownText(), SkillbarSlotCountdownText(4300));
    PrefSetFlagInternal(PREF_FLAG_SHOW_RECHARGE, 0);
    EXPECT_FALSE(FrameIsShown(Countdown()));
    Advance();
    EXPECT_FALSE(FrameIsShown(Countdown()));
    EXPECT_TRUE(Icon()->GetFlags() & SKILL_IMAGE_FLAG_RECHARGE_IS_ACTIVE);
    m_bar->UpdateRecharge(m_skill, 0, 8000);
    PrefSetFlagInternal(PREF_FLAG_SHOW_RECHARGE, 1);
    Advance();
    EXPECT_FALSE(Icon()->GetFlags() & SKILL_IMAGE_FLAG_RECHARGE_IS_ACTIVE);
    EXPECT_FALSE(FrameIsShown(Countdown()));
}

// A click orders the slot's skill; Ctrl and a right click make it the
// auto-attack slot (message 64), a second one clears it; Ctrl and a left
// click (the chat link) orders nothing.
TEST_F(SkillbarSlotFrameTest, ClicksActivateAndToggleTheAutoAttack) {
    Advance();
    Press(SKILLBAR_SLOT_BUTTON_LEFT, SKILLBAR_SLOT_MODIFIER_CTRL);
    EXPECT_TRUE(m_world.calls.empty());
    Press(SKILLBAR_SLOT_BUTTON_LEFT, 0);
    ASSERT_FALSE(m_world.calls.empty());
    EXPECT_EQ(m_world.calls.back().rfind("order", 0), 0u) << m_world.calls.back();
    m_world.calls.clear();
    Press(SKILLBAR_SLOT_BUTTON_RIGHT, SKILLBAR_SLOT_MODIFIER_CTRL);
    EXPECT_EQ(m_world.calls, std::vector<std::string>{"send 64 5"});
    EXPECT_TRUE(m_bar->IsAutomaticSlot(5));
    Advance();
    EXPECT_EQ(Icon()->GetBorderKind(), 1u);
    Press(SKILLBAR_SLOT_BUTTON_RIGHT, SKILLBAR_SLOT_MODIFIER_CTRL);
    EXPECT_TRUE(m_bar->IsAutomaticSlot(-1));
    Press(SKILLBAR_SLOT_BUTTON_RIGHT, 0);
    EXPECT_TRUE(m_bar->IsAutomaticSlot(-1));
}

namespace {

// The chat's edit line: the texts inserted into it.
class CSkillbarSlotTestChat final : public ChatClient::CTestContextStandIn {
public:
    void InsertText(const char16_t* text) override { inserted.push_back(text); }
    std::vector<std::u16string> inserted;
};

// The characters typed into the focused frame.
std::u16string s_skillbarSlotTestTyped;

void SkillbarSlotTestTypedProc(const FrameMsgHdr* hdr, void* param, void*) {
    if (hdr->msgId == FRAME_MSG_CHAR)
        s_skillbarSlotTestTyped += char16_t(static_cast<const FrameCharMsg*>(param)->character);
}

}  // namespace

// Shift and a left click put the slot's skill link into the chat's edit
// line; Ctrl types it into the focused text entry. Neither orders the skill.
TEST_F(SkillbarSlotFrameTest, ShiftAndCtrlClicksLinkTheSkillInChat) {
    CSkillbarSlotTestChat chat;
    s_skillbarSlotTestTyped.clear();
    Advance();
    Press(SKILLBAR_SLOT_BUTTON_LEFT, SKILLBAR_SLOT_MODIFIER_SHIFT);
    EXPECT_EQ(chat.inserted, std::vector<std::u16string>{u"[BQEAAAA=]"});
    const uint32_t entry = FrameCreate(0, 0, 2, SkillbarSlotTestTypedProc, nullptr);
    FrameSetFocus(entry);
    ASSERT_EQ(FrameGetFocus(), entry);
    Press(SKILLBAR_SLOT_BUTTON_LEFT, SKILLBAR_SLOT_MODIFIER_CTRL);
    EXPECT_EQ(s_skillbarSlotTestTyped, u"[BQEAAAA=]");
    EXPECT_EQ(chat.inserted.size(), 1u);
    EXPECT_TRUE(m_world.calls.empty());
    FrameDestroy(entry);
    s_skillbarSlotTestTyped.clear();
}

// A skill change flips the icon and holds the old picture until the flip's
// midpoint.
TEST_F(SkillbarSlotFrameTest, ASkillChangeFlipsTheIcon) {
    Advance();
    m_world.Feed(5, nullptr);
    m_bar->RefreshSlots();
    EXPECT_TRUE(Icon()->GetFlags() & SKILL_IMAGE_FLAG_FLIP_IS_ACTIVE);
    Advance();
    EXPECT_EQ(Icon()->GetSkill(), m_skill);  // frozen before the midpoint
    for (int i = 0; i < 200 && Icon()->GetSkill(); ++i)
        Advance();
    EXPECT_EQ(Icon()->GetSkill(), nullptr);
}

// Without a skill bar the slot waits; a foreign control message asserts.
TEST_F(SkillbarSlotFrameTest, WithoutASkillBarTheSlotWaits) {
    const uint32_t other = FrameCreate(0, 0x10, 2, SkillbarSlotProc, nullptr);
    ChCliTest::CChCliTestControlled bare(nullptr, 7);
    FrameSendMsg(other, SKILLBAR_SLOT_MSG_SET_CHARACTER, bare.Get(), nullptr);
    uint32_t slot = 5;
    FrameSendMsg(other, SKILLBAR_SLOT_MSG_SET_SLOT, &slot, nullptr);
    FrameAdvanceMsg msg = {0.016f, 0.016f, 0.016f};
    {
        CAssertCatcher asserts;
        FrameDeliver(FrameIdGet(other), FRAME_MSG_ADVANCE, &msg, nullptr);
        FrameMouseMsg mouse = {};
        FrameDeliver(FrameIdGet(other), FRAME_MSG_MOUSE_DOWN, &mouse, nullptr);
        EXPECT_EQ(asserts.Count(), 0u);
        FrameSendMsg(other, 80, nullptr, nullptr);
        EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
    }
    EXPECT_EQ(CtlInstanceFromFrame<Ui::ISkillImage>(FrameGetChild(other, SKILLBAR_SLOT_CHILD_ICON))->GetSkill(),
              nullptr);
    FrameDestroy(other);
}

// A pending activation plays the activation animation; an ordered skill
// does until its recharge starts.
TEST_F(SkillbarSlotFrameTest, APendingOrOrderedSkillActivates) {
    Advance();
    EXPECT_FALSE(Icon()->GetFlags() & SKILL_IMAGE_FLAG_SKILL_IS_ACTIVATING);
    m_bar->SetSlotPending(5, true);
    Advance();
    EXPECT_TRUE(Icon()->GetFlags() & SKILL_IMAGE_FLAG_SKILL_IS_ACTIVATING);
    m_bar->SetSlotOrdered(5, true);
    Advance();
    EXPECT_TRUE(Icon()->GetFlags() & SKILL_IMAGE_FLAG_SKILL_IS_ACTIVATING);
    m_bar->UpdateRecharge(m_skill, 2000, 4000);
    Advance();
    EXPECT_FALSE(Icon()->GetFlags() & SKILL_IMAGE_FLAG_SKILL_IS_ACTIVATING);
}

// The slot's anchor point is usable while the slot is bound; the
// downed bar's slots publish none; a destroyed slot takes its point back.
TEST_F(SkillbarSlotFrameTest, TheAnchorPointFollowsTheBoundSlot) {
    constexpr uint32_t SLOT_5_ANCHOR = 32;
    EXPECT_TRUE(AnchorPointGetFlags(SLOT_5_ANCHOR) & ANCHOR_POINT_FLAG_USABLE);
    FrameDestroy(m_slot);
    m_slot = 0;
    EXPECT_FALSE(AnchorPointGetFlags(SLOT_5_ANCHOR) & ANCHOR_POINT_FLAG_USABLE);
    const uint32_t downed = FrameCreate(0, SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR | 0x10, 3, SkillbarSlotProc, nullptr);
    uint32_t slot = 5;
    FrameSendMsg(downed, SKILLBAR_SLOT_MSG_SET_SLOT, &slot, nullptr);
    EXPECT_FALSE(AnchorPointGetFlags(SLOT_5_ANCHOR) & ANCHOR_POINT_FLAG_USABLE);
    EXPECT_EQ(FrameGetChild(downed, SKILLBAR_SLOT_CHILD_SELECT_BUTTON), 0u);
    FrameDestroy(downed);
}

// The standard slots carry the select button, disabled and hidden while
// no other skill is offered; the weapon slots too, as the frame is the
// same, but it never enables there.
TEST_F(SkillbarSlotFrameTest, TheSelectButtonWaitsForOfferedSkills) {
    const uint32_t button = FrameGetChild(m_slot, SKILLBAR_SLOT_CHILD_SELECT_BUTTON);
    ASSERT_NE(button, 0u);
    Advance();
    EXPECT_FALSE(FrameIsEnabled(button));
    EXPECT_FALSE(FrameIsShown(button));
}

// The character going away (with its skill bar) leaves the slot waiting.
TEST_F(SkillbarSlotFrameTest, TheCharactersEndLeavesTheSlotWaiting) {
    Advance();
    m_controlled.reset();
    Advance();
    EXPECT_EQ(CtlInstanceFromFrame<Ui::Skillbar::ISkillbarSlotFrame>(m_slot)->GetCharacter(), nullptr);
    Press(SKILLBAR_SLOT_BUTTON_LEFT, 0);
    EXPECT_TRUE(m_world.calls.empty());
}

// The target's edge counts: its radius brings a far one in and keeps a
// near one out of a minimum range; no target is out of a skill's range.
TEST_F(SkillbarSlotRangeTest, TheTargetsEdgeMustLieInTheRangeBand) {
    CTestAgent source(1, 0, {0, 0, 0}, 10);
    const struct {
        const char16_t* skill;
        float distance, radius;
        bool target, inRange;
    } cases[] = {
        {u"Near", 100, 0, true, true},  {u"Near", 140, 0, true, false}, {u"Near", 140, 20, true, true},
        {u"Near", 0, 0, false, false},  {u"Far", 200, 0, true, false},  {u"Far", 200, 100, true, true},
        {u"Far", 950, 60, true, true},  {u"Far", 950, 40, true, false}, {u"Ground", 5000, 0, true, true},
        {u"Ground", 0, 0, false, true}, {u"Self", 5000, 0, true, true}, {u"Self", 0, 0, false, true},
    };
    for (const auto& c : cases) {
        const Content::ISkillDef* skill = Skill(c.skill);
        ASSERT_NE(skill, nullptr);
        CTestAgent target(2, 0, {0, c.distance, 0}, c.radius);
        EXPECT_EQ(SkillbarSlotInRange(skill, &source, c.target ? &target : nullptr), c.inRange)
            << std::string(c.skill, c.skill + std::char_traits<char16_t>::length(c.skill)) << " " << c.distance;
    }
    CAssertCatcher asserts;
    EXPECT_TRUE(SkillbarSlotInRange(nullptr, &source, nullptr));
    EXPECT_TRUE(SkillbarSlotInRange(Skill(u"Near"), nullptr, nullptr));
    EXPECT_TRUE(asserts.Saw("skillDef"));
    EXPECT_TRUE(asserts.Saw("sourceAgent"));
}

// Entering an empty standard slot below its level opens the text of the
// level it opens at; at that level, or on a slot with a skill, none opens.
TEST_F(SkillbarSlotFrameTest, ALockedStandardSlotTellsItsLevel) {
    CharClient::CCoreStats* stats = Character()->CreateCoreStats();
    const uint32_t required = ConstCharSkillbarSlotGetMinLevel(1);
    stats->SetBasics(CharClient::CoreStatsBasics{{}, required - 1, required - 1, 2});
    const uint32_t utility = FrameCreate(0, 0x10, 4, SkillbarSlotProc, nullptr);
    uint32_t slot = 1;
    FrameSendMsg(utility, SKILLBAR_SLOT_MSG_SET_SLOT, &slot, nullptr);
    FrameSendMsg(utility, SKILLBAR_SLOT_MSG_SET_CHARACTER, Character(), nullptr);
    Advance();
    EXPECT_TRUE(CtlInstanceFromFrame<Ui::ISkillImage>(FrameGetChild(utility, SKILLBAR_SLOT_CHILD_ICON))->GetFlags() &
                SKILL_IMAGE_FLAG_SLOT_IS_LOCKED);
    FrameDeliver(FrameIdGet(utility), FRAME_MSG_MOUSE_OVER, reinterpret_cast<void*>(1), nullptr);
    EXPECT_NE(FrameGetChild(utility, SKILLBAR_SLOT_CHILD_TOOL_TIP), 0u);
    FrameDestroy(FrameGetChild(utility, SKILLBAR_SLOT_CHILD_TOOL_TIP));
    stats->SetBasics(CharClient::CoreStatsBasics{{}, required, required, 2});
    FrameDeliver(FrameIdGet(utility), FRAME_MSG_MOUSE_OVER, reinterpret_cast<void*>(1), nullptr);
    EXPECT_EQ(FrameGetChild(utility, SKILLBAR_SLOT_CHILD_TOOL_TIP), 0u);
    Advance();
    EXPECT_FALSE(CtlInstanceFromFrame<Ui::ISkillImage>(FrameGetChild(utility, SKILLBAR_SLOT_CHILD_ICON))->GetFlags() &
                 SKILL_IMAGE_FLAG_SLOT_IS_LOCKED);
    FrameDestroy(utility);
}

// Releasing the button over the slot releases its held activation; a
// release after a refused click (a recharging skill holds nothing) asks
// nothing of the skill bar, which would assert.
TEST_F(SkillbarSlotFrameTest, ReleasingTheButtonReleasesOnlyAHeldActivation) {
    Advance();
    Press(SKILLBAR_SLOT_BUTTON_LEFT, 0);
    ASSERT_TRUE(m_bar->IsActivationInputPressed(5));
    m_world.calls.clear();
    Release();
    EXPECT_FALSE(m_bar->IsActivationInputPressed(5));
    ASSERT_FALSE(m_world.calls.empty());
    EXPECT_EQ(m_world.calls.front(), "release at none slot 5");
    m_bar->UpdateRecharge(m_skill, 3000, 4000);
    CAssertCatcher asserts;
    Press(SKILLBAR_SLOT_BUTTON_LEFT, 0);
    EXPECT_FALSE(m_bar->IsActivationInputPressed(5));
    m_world.calls.clear();
    Release();
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(m_world.calls.empty());
}
