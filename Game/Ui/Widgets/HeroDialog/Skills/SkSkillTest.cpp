// The skill entry: the two-click purchase, too few points, a purchase the
// skill manager refuses, the level requirement, unlocks and withdrawn
// unlocks, the equipped mark and weapon positions.

#include "Game/Ui/Widgets/HeroDialog/Skills/SkSkill.h"

#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkGrid.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkParts.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkShared.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkTestUtil.h"
#include "Game/Ui/Widgets/Skillbar/SkillIcon.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Ui::Skills;

// The tests see a purchase through this error line, logged when the request is dropped for want of
// an encrypted connection. Purchases compares whole lines, so if the logged wording changes the
// count stays 0 and the tests that expect no purchase would still pass.
constexpr char16_t SKILL_TEST_PURCHASE_LINE[] =
    u"Character request PurchaseSkill(155) dropped: the game connection is not in its encrypted mode";
// The 4 and the 6 are SKILL_FRAME_CHAT_CHANNEL and SKILL_FRAME_CHAT_KIND written out, so a change
// to either constant has to be repeated here.
constexpr char16_t SKILL_TEST_CHAT_LINE[] = u"Chat line for channel 4 (display type 6).";

// Tests set up points, level or unlocks, build a single entry with MakeEntry, then drive it with
// clicks, cursor moves or manager calls. Results are read back from child frames and from caught
// log lines.
class SkSkillTest : public SkillsTest::CSkillsTestBase {
protected:
    void SetUp() override {
        CSkillsTestBase::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the steps below would still run.
        if (IsSkipped())
            return;
        CharClient::ChCliMsgRegisterTables();
        // Purchases counts identical lines, so repeats must reach the catcher.
        LogCatcherUnthrottle();
    }
    // GoogleTest calls this after a skipped SetUp too, so it must work when the steps after the
    // skip check never ran.
    void TearDown() override {
        LogSetThrottleClock(nullptr);
        CSkillsTestBase::TearDown();
    }

    // A grid of one entry: the skill in the kind's slot at the cost.
    uint32_t MakeEntry(uint32_t kind, uint32_t skillId, uint32_t cost, uint32_t weapon = SKILL_GRID_NO_WEAPON) {
        // The handle goes into m_grid because the lookups below start from it. Each test calls
        // MakeEntry once; another call would replace the handle and ask for child code 1 under
        // m_parent again.
        m_grid = FrameCreate(m_parent, SKILL_GRID_STYLE, 1, SkillGridProc, nullptr);
        ISkillGrid* grid = CtlInstanceFromFrame<ISkillGrid>(m_grid);
        grid->SetColumns(7);
        grid->AddSkill(kind, weapon, 9, Skill(skillId), cost);
        grid->Finish();
        FrameSetPosAndSize(m_grid, {0, 0}, {700, 300});
        Advance();
        return Entry();
    }
    uint32_t Entry() const { return FrameGetChild(m_grid, SKILL_GRID_CHILD_ENTRY_BASE + 1); }
    // Looked up afresh on each call, since unlocking removes the overlay and locking creates one
    // again. The result is 0 while the entry has none.
    uint32_t Overlay() const { return FrameGetChild(Entry(), SKILL_FRAME_CHILD_OVERLAY); }
    uint32_t Button() const { return FrameGetChild(Overlay(), SKILL_LOCKED_CHILD_BUTTON); }
    // Needs an existing overlay, because the looked-up instance is dereferenced without a check.
    bool Confirming() const { return CtlInstanceFromFrame<ISkillLockedFrame>(Overlay())->IsConfirming(); }
    const Ui::ISkillImage* Icon() const {
        return CtlInstanceFromFrame<Ui::ISkillImage>(FrameGetChild(Entry(), SKILL_FRAME_CHILD_ICON));
    }

    // Delivers press and release straight to the overlay, not to the button inside it, and doesn't
    // move the cursor. Tests that depend on entering or leaving call MoveCursor themselves.
    void Click() const {
        FrameMouseMsg mouse{};
        Deliver(Overlay(), FRAME_MSG_MOUSE_DOWN, &mouse);
        Deliver(Overlay(), FRAME_MSG_MOUSE_UP, &mouse);
    }
    static size_t Purchases(const CLogCatcher& log) {
        size_t count = 0;
        for (const std::u16string& line : log.Texts(LOG_SEVERITY_ERROR))
            count += line == SKILL_TEST_PURCHASE_LINE;
        return count;
    }

    uint32_t m_grid = 0;
};

// The first click only arms the confirmation; moving away disarms it; the
// second click of an armed entry sends one purchase.
TEST_F(SkSkillTest, BuyingTakesTwoClicksOnAnArmedEntry) {
    // 5 points against a cost of 3, so affordability can't stop the first click from arming.
    SkillMgr()->SetSkillPoints(5);
    MakeEntry(SKILL_SLOT_KIND_STANDARD, 3, 3);
    ASSERT_NE(Overlay(), 0u);
    EXPECT_EQ(CtlInstanceFromFrame<ISkillBuyButton>(Button())->GetCost(), 3u);
    const uint32_t hint = FrameGetChild(Overlay(), SKILL_LOCKED_CHILD_HINT);
    EXPECT_EQ(CodedText(hint), std::u16string(TextGetCoded(SKILL_FRAME_TEXT_HINT)));
    EXPECT_EQ(CodedText(FrameGetChild(Button(), SKILL_BUY_CHILD_CONFIRM)),
              std::u16string(TextGetCoded(SKILL_FRAME_TEXT_CONFIRM)));
    CLogCatcher log;
    MoveCursor(Overlay(), 0);
    Click();
    EXPECT_TRUE(Confirming());
    EXPECT_FALSE(FrameIsShown(hint)) << "the hint gives way to the confirmation";
    EXPECT_TRUE(FrameIsShown(FrameGetChild(Button(), SKILL_BUY_CHILD_CONFIRM)));
    EXPECT_EQ(Purchases(log), 0u);
    MoveCursor(m_parent, Overlay());
    EXPECT_FALSE(Confirming()) << "leaving the entry disarms it";
    MoveCursor(Entry(), m_parent);
    // This click shows that leaving really disarmed the entry: had it stayed armed, the purchase
    // would go out here and the next count would be 1 instead of 0.
    Click();
    EXPECT_EQ(Purchases(log), 0u);
    Click();
    EXPECT_EQ(Purchases(log), 1u);
    EXPECT_FALSE(log.Saw(LOG_SEVERITY_DEBUG, SKILL_TEST_CHAT_LINE));
}

TEST_F(SkSkillTest, TooFewPointsSayWhyInTheChat) {
    // One point short of the cost of 3.
    SkillMgr()->SetSkillPoints(2);
    MakeEntry(SKILL_SLOT_KIND_STANDARD, 3, 3);
    CLogCatcher log;
    Click();
    // The second click would send a purchase if the first had wrongly armed the entry.
    Click();
    EXPECT_FALSE(Confirming());
    EXPECT_EQ(Purchases(log), 0u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG, SKILL_TEST_CHAT_LINE));
    EXPECT_FALSE(CtlInstanceFromFrame<ISkillBuyButton>(Button())->CanAfford());
}

// Slash is a weapon palette's skill, which the manager never sells: the
// armed entry sends nothing and stays armed.
TEST_F(SkSkillTest, APurchaseTheManagerRefusesSendsNothing) {
    // 9 points cover the cost of 1, so the click arms and the refusal comes from the manager, not
    // from the price check.
    SkillMgr()->SetSkillPoints(9);
    MakeEntry(SKILL_SLOT_KIND_STANDARD, 10, 1);
    CLogCatcher log;
    Click();
    Click();
    EXPECT_TRUE(Confirming());
    EXPECT_EQ(Purchases(log), 0u);
    EXPECT_FALSE(SkillMgr()->CanPurchaseSkill(Skill(10)));
}

// Below its slot's level a locked skill shows only the lock image, ignores
// clicks and explains the level in its tool tip.
TEST_F(SkSkillTest, BelowTheSlotsLevelAClickDoesNothing) {
    Stats()->SetLevel(3);
    // Enough points for the cost of 3, which leaves the level as the reason the clicks are
    // ignored.
    SkillMgr()->SetSkillPoints(9);
    MakeEntry(SKILL_SLOT_KIND_STANDARD, 3, 3);
    // Kept across the level change below, so the later checks also show that the same button is
    // updated in place.
    const uint32_t button = Button();
    EXPECT_FALSE(FrameIsShown(FrameGetChild(button, SKILL_BUY_CHILD_COST)));
    EXPECT_EQ(CtlInstanceFromFrame<ISkillsArtImage>(FrameGetChild(button, SKILL_BUY_CHILD_IMAGE))->GetArt(),
              uint32_t(SKILL_FRAME_ART_LEVEL_TOO_LOW));
    CLogCatcher log;
    Click();
    Click();
    EXPECT_FALSE(Confirming());
    EXPECT_EQ(Purchases(log), 0u);
    MoveCursor(Overlay(), 0);
    EXPECT_NE(FrameGetChild(Overlay(), SKILL_LOCKED_CHILD_TOOL_TIP), 0u);
    // Reaching the level shows the price.
    Stats()->SetLevel(SkillsTest::SKILLS_TEST_LEVEL);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(button, SKILL_BUY_CHILD_COST)));
    EXPECT_EQ(CtlInstanceFromFrame<ISkillsArtImage>(FrameGetChild(button, SKILL_BUY_CHILD_IMAGE))->GetArt(),
              uint32_t(SKILL_FRAME_ART_POINT));
}

// The server's unlock removes the overlay; a withdrawn unlock brings it back
// without a price.
TEST_F(SkSkillTest, UnlocksAndWithdrawnUnlocksFollowTheManager) {
    MakeEntry(SKILL_SLOT_KIND_STANDARD, 3, 3);
    EXPECT_FALSE(CtlInstanceFromFrame<ISkillFrame>(Entry())->GetFlags() & SKILL_FRAME_FLAG_UNLOCKED);
    EXPECT_TRUE(Icon()->GetFlags() & SKILL_IMAGE_FLAG_SKILL_IS_LOCKED);
    SkillMgr()->UnlockSkill(Skill(3), 0);
    EXPECT_EQ(Overlay(), 0u);
    EXPECT_TRUE(CtlInstanceFromFrame<ISkillFrame>(Entry())->GetFlags() & SKILL_FRAME_FLAG_UNLOCKED);
    EXPECT_FALSE(Icon()->GetFlags() & SKILL_IMAGE_FLAG_SKILL_IS_LOCKED);
    SkillMgr()->LockSkill(Skill(3));
    // Fatal on failure, because the next line reaches the button through the overlay.
    ASSERT_NE(Overlay(), 0u);
    // The 3 passed to MakeEntry isn't restored: the new overlay starts at cost 0.
    EXPECT_EQ(CtlInstanceFromFrame<ISkillBuyButton>(Button())->GetCost(), 0u) << "no price";
    // Another skill's events change nothing.
    SkillMgr()->UnlockSkill(Skill(4), 0);
    EXPECT_NE(Overlay(), 0u);
}

// Weapon skills are unlocked by use: no overlay, the unlock ratio and the
// position's input glyph on the icon.
TEST_F(SkSkillTest, AWeaponPositionShowsItsProgressAndNoPrice) {
    // The last 0 is a weapon type, not "none", which is 23 in the entry's interface. The position
    // corresponds to skill bar slot 6, which both the input glyph and the progress below are
    // looked up with.
    MakeEntry(SKILL_SLOT_KIND_MAIN_1 + 1, 11, 0, 0);
    EXPECT_EQ(Overlay(), 0u);
    const uint32_t flags = CtlInstanceFromFrame<ISkillFrame>(Entry())->GetFlags();
    EXPECT_TRUE(flags & SKILL_FRAME_FLAG_WEAPON_SLOT);
    // Still locked although it has no overlay, so a missing overlay alone doesn't mean that a
    // skill is unlocked.
    EXPECT_FALSE(flags & SKILL_FRAME_FLAG_UNLOCKED);
    EXPECT_EQ(Icon()->GetInputIcon(), SkillImageGetInputIcon(6));
    EXPECT_FLOAT_EQ(Icon()->GetUnlockRatio(), SkillMgr()->GetSkillUnlockProgress(Skill(11), 6));
}

TEST_F(SkSkillTest, EquippedMarksFollowTheGrid) {
    MakeEntry(SKILL_SLOT_KIND_HEAL, 1, 0);
    ISkillGrid* grid = CtlInstanceFromFrame<ISkillGrid>(m_grid);
    grid->SetSkillEquipped(Skill(1), true);
    // Setting the mark twice is harmless, and the single clear below removes it: the mark is a
    // state, not a count.
    grid->SetSkillEquipped(Skill(1), true);
    EXPECT_TRUE(CtlInstanceFromFrame<ISkillFrame>(Entry())->GetFlags() & SKILL_FRAME_FLAG_EQUIPPED);
    EXPECT_TRUE(Icon()->GetFlags() & SKILL_IMAGE_FLAG_SKILL_IS_EQUIPPED);
    grid->SetSkillEquipped(Skill(1), false);
    EXPECT_FALSE(Icon()->GetFlags() & SKILL_IMAGE_FLAG_SKILL_IS_EQUIPPED);
}

// Putting the skill into a bar slot marks its entry; taking it out clears
// the mark.
TEST_F(SkSkillTest, TheEquippedMarkFollowsTheSkillBar) {
    SkillMgr()->UnlockSkill(Skill(3), 0);
    MakeEntry(SKILL_SLOT_KIND_STANDARD, 3, 3);
    const ISkillFrame* entry = CtlInstanceFromFrame<ISkillFrame>(Entry());
    EXPECT_FALSE(entry->GetFlags() & SKILL_FRAME_FLAG_EQUIPPED);
    SkillMgr()->SetStandardSlotPalette(CnContextGet()->GetSkillPalette(101), 1);
    // Confirms that palette 101 put skill 3 into slot 1; otherwise the flag check after it would
    // prove nothing about the bar.
    ASSERT_EQ(m_character->GetSkillbar()->GetSlotSkill(1), Skill(3));
    EXPECT_TRUE(entry->GetFlags() & SKILL_FRAME_FLAG_EQUIPPED);
    SkillMgr()->SetStandardSlotPalette(nullptr, 1);
    EXPECT_FALSE(entry->GetFlags() & SKILL_FRAME_FLAG_EQUIPPED);
}

// Hovering an entry, or the overlay of one the player may buy, opens the
// skill tool tip of the controlled character's skill.
TEST_F(SkSkillTest, HoveringOpensTheSkillToolTip) {
    using Opened = std::pair<const CharClient::CCharacter*, const Content::ISkillDef*>;
    // Static so that the lambda below can reach it without a capture. It outlives the test body,
    // hence the clear before use.
    static std::vector<Opened> s_opened;
    s_opened.clear();
    // Starts from the current parts so that replacing the tool tip opener leaves the others as
    // they are.
    SkillsPageParts parts = SkillsPageGetParts();
    parts.openSkillTip = [](uint32_t parent, uint32_t childCode, CharClient::CCharacter* character,
                            const Content::ISkillDef* skillDef) {
        s_opened.push_back({character, skillDef});
        return FrameCreate(parent, 0, childCode, FrameDefProc, nullptr);
    };
    SkillsPageSetParts(&parts);
    MakeEntry(SKILL_SLOT_KIND_STANDARD, 3, 3);
    Hover(Entry(), true);
    MoveCursor(Overlay(), Entry());
    EXPECT_NE(FrameGetChild(Entry(), SKILL_FRAME_CHILD_TOOL_TIP), 0u);
    EXPECT_NE(FrameGetChild(Overlay(), SKILL_LOCKED_CHILD_TOOL_TIP), 0u);
    const Opened shout{m_character, Skill(3)};
    // Two equal records, one from hovering the entry and one from moving on to its overlay.
    EXPECT_EQ(s_opened, (std::vector<Opened>{shout, shout}));
    MoveCursor(m_parent, Overlay());
    EXPECT_EQ(FrameGetChild(Overlay(), SKILL_LOCKED_CHILD_TOOL_TIP), 0u) << "leaving closes it";
    // Drops the replaced parts before the next test, which would otherwise record into this test's
    // list.
    SkillsPageSetParts(nullptr);
}

TEST_F(SkSkillTest, AnEntryIsSetOnceAndOnlyWeaponEntriesBecomeTrayEntries) {
    MakeEntry(SKILL_SLOT_KIND_HEAL, 1, 0);
    ISkillFrame* entry = CtlInstanceFromFrame<ISkillFrame>(Entry());
    // Catches the assertion so that the test can go on and check that the refused call changed
    // nothing.
    CAssertCatcher asserts;
    entry->SetSkill(Skill(2), 0, SKILL_FRAME_NO_WEAPON, 0);
    entry->SetThiefTray();
    // An existing icon child is what marks an entry as set. The list holds exactly one text, so
    // SetThiefTray on an entry without a weapon returns without asserting.
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"!GetChildFrame(CHILD_SKILL_ICON)"});
    EXPECT_EQ(Icon()->GetSkill(), Skill(1));
    EXPECT_FALSE(entry->IsThiefTray()) << "an entry without a weapon never becomes a tray entry";
}

}  // namespace
