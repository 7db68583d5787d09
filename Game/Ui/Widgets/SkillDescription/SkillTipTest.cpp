// The skill, learning and trait tool tips over a player character: the
// snapshot a character gives, a skill or a skill-bar slot shown and kept
// current by the character's events, the events of other slots and the
// character going away, the learning text, and a trait shown as its buff.

#include "Game/Ui/Widgets/SkillDescription/SkillTip.h"

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Char/Cli/ChCliSkillbarTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Widgets/SkillDescription/SkillDescription.h"
#include "Game/Ui/Widgets/SkillDescription/SkillDescriptionTestUtil.h"
#include "Game/Ui/Widgets/Skillbar/SkillbarSlot.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace SkillDescriptionTest;

namespace {

class SkillTipTest : public CDescTestContent {
protected:
    void SetUp() override {
        CDescTestContent::SetUp();
        FrameSystemStart(3);
        m_player = std::make_unique<ChCliTest::CChCliTestControlledPlayer>(1);
        ASSERT_TRUE(m_player->Ready());
        CharClient::CCharacter* character = Character();
        CharClient::CCoreStats* stats = character->GetCoreStats();
        stats->SetBasics(CharClient::CoreStatsBasics{{}, 80, 80, 2});
        stats->SetEffectiveAttribute(1, 1000);
        stats->SetEffectiveAttribute(7, 200);
        ASSERT_TRUE(character->CreateEndurance(1000, 1000, 1000));
        m_world.Feed(5, Skill("Strike"));
        m_bar = new CharClient::CSkillbar(character, &m_world);
        ASSERT_TRUE(character->AdoptSkillbar(m_bar));
        m_bar->RefreshSlots();
        m_tip = FrameCreate(0, 0, 0, SkillTipFrameProc, nullptr);
        ASSERT_NE(m_tip, 0u);
    }
    void TearDown() override {
        FrameSystemStop();
        m_player.reset();
        CDescTestContent::TearDown();
    }
    CharClient::CCharacter* Character() const { return m_player->Character(); }
    Ui::ISkillTipFrame* Tip() const { return CtlInstanceFromFrame<Ui::ISkillTipFrame>(m_tip); }
    // The first fact line's text under a description root.
    static std::u16string FirstFact(uint32_t root) {
        const uint32_t line = FrameGetChild(root, SKILL_DESCRIPTION_CHILD_FACT_FIRST);
        return line ? CtlInstanceFromFrame<Ui::ISkillDescriptionFact>(line)->GetText() : std::u16string();
    }
    std::u16string FirstFact() const { return FirstFact(FrameGetChild(m_tip, SKILL_TIP_CHILD_DESCRIPTION)); }

    std::unique_ptr<ChCliTest::CChCliTestControlledPlayer> m_player;
    CharClient::ChCliSkillbarTestUtil::CTestWorld m_world;
    CharClient::CSkillbar* m_bar = nullptr;
    uint32_t m_tip = 0;
};

}  // namespace

// The snapshot of a character: its effective attributes and level, its
// endurance maximum, whether it is a player and its profession.
TEST_F(SkillTipTest, TheSnapshotComesFromTheCharactersStats) {
    const SkillDescriptionStats stats = SkillDescriptionStatsFromCharacter(Character());
    EXPECT_EQ(stats.m_effectiveAttributes[0], 0u);
    EXPECT_EQ(stats.m_effectiveAttributes[1], 1000u);
    EXPECT_EQ(stats.m_effectiveAttributes[7], 200u);
    EXPECT_EQ(stats.level, 80u);
    EXPECT_EQ(stats.maxEndurance, 1000u);
    EXPECT_EQ(stats.isPlayer, 1u);
    EXPECT_EQ(stats.profession, 2u);
    const SkillDescriptionStats none;
    EXPECT_EQ(none.profession, uint32_t{SKILL_DESCRIPTION_PROFESSION_NONE});
    EXPECT_EQ(none.level, 0u);
    CAssertCatcher asserts;
    EXPECT_TRUE(SkillDescriptionStatsFromCharacter(nullptr) == none);
    EXPECT_EQ(none.GetAttribute(8), 0u);
    EXPECT_EQ(asserts.Count(), 2u);
}

// A given skill shows with the character's numbers and follows a change
// of its stats; without a skill the description is empty.
TEST_F(SkillTipTest, AGivenSkillFollowsTheCharactersStats) {
    const Content::ISkillDef* mend = Skill("Mend");
    Tip()->SetSkill(Character(), mend);
    EXPECT_EQ(Tip()->GetSkill(), mend);
    EXPECT_EQ(Tip()->GetSkillbarSlot(), uint32_t{SKILL_TIP_NO_SLOT});
    EXPECT_EQ(FirstFact(), SkillFactLineOfFact(mend, Fact(mend), SkillDescriptionStatsFromCharacter(Character())).text);
    const std::u16string before = FirstFact();
    Character()->GetCoreStats()->SetEffectiveAttribute(7, 400);
    EXPECT_NE(FirstFact(), before);
    EXPECT_EQ(FirstFact(), SkillFactLineOfFact(mend, Fact(mend), SkillDescriptionStatsFromCharacter(Character())).text);
    Character()->GetCoreStats()->SetEffectiveLevel(20);
    EXPECT_EQ(FirstFact(), SkillFactLineOfFact(mend, Fact(mend), SkillDescriptionStatsFromCharacter(Character())).text);
    Tip()->SetSkill(Character(), nullptr);
    EXPECT_EQ(FirstFact(), u"");
    EXPECT_EQ(Tip()->GetCharacter(), Character());
}

// A slot shows the bar's skill there; an event of another slot changes
// nothing, one of its own slot shows the new skill.
TEST_F(SkillTipTest, ASlotShowsTheSkillBarsSkillThere) {
    Tip()->SetSkillbarSlot(Character(), 5);
    EXPECT_EQ(Tip()->GetSkill(), Skill("Strike"));
    EXPECT_EQ(Tip()->GetSkillbarSlot(), 5u);
    const std::u16string strike = FirstFact();
    m_world.Feed(6, Skill("Heal"));
    m_bar->RefreshSlots();
    EXPECT_EQ(Tip()->GetSkill(), Skill("Strike"));
    EXPECT_EQ(FirstFact(), strike);
    m_world.Feed(5, Skill("Heal"));
    m_bar->RefreshSlots();
    EXPECT_EQ(Tip()->GetSkill(), Skill("Heal"));
    // An empty slot shows nothing.
    Tip()->SetSkillbarSlot(Character(), 7);
    EXPECT_EQ(Tip()->GetSkill(), nullptr);
    EXPECT_EQ(FirstFact(), u"");
}

// The character's endurance going away makes the tool tip forget it, and
// a tool tip without a character shows the default snapshot.
TEST_F(SkillTipTest, TheCharacterGoingAwayIsForgotten) {
    Tip()->SetSkillbarSlot(Character(), 5);
    ASSERT_TRUE(Character()->DestroyEndurance());
    EXPECT_EQ(Tip()->GetCharacter(), nullptr);
    EXPECT_EQ(Tip()->GetSkill(), nullptr);
    const Content::ISkillDef* mend = Skill("Mend");
    Tip()->SetSkill(nullptr, mend);
    EXPECT_EQ(FirstFact(), SkillFactLineOfFact(mend, Fact(mend), SkillDescriptionStats{}).text);
    // Stats of the character no longer reach it.
    Character()->GetCoreStats()->SetEffectiveAttribute(7, 900);
    EXPECT_EQ(FirstFact(), SkillFactLineOfFact(mend, Fact(mend), SkillDescriptionStats{}).text);
}

// The learning text: the skill's name and the whole percent, rounded down.
TEST_F(SkillTipTest, TheLearningTextShowsWholePercents) {
    const Content::ISkillDef* strike = Skill("Strike");
    const std::u16string name = Content::ContentTextGet(DESC_TEST_TEXT_STRIKE_NAME);
    const struct {
        float progress;
        uint32_t percent;
    } cases[] = {{0.999f, 99}, {0.5f, 50}, {0, 0}, {1, 100}, {1.5f, 100}, {-0.25f, 0}, {std::nanf(""), 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(std::u16string(SkillTipLearningText(strike, c.progress)),
                  std::u16string(TextFormat(48689, TEXT_PARAM_SEGMENT1, name.c_str(), TEXT_PARAM_NUMERIC1, c.percent,
                                            TEXT_PARAM_END)))
            << c.progress;
    }
    // The tool tip of a weapon slot of the player shows its skill's.
    const uint32_t tip = FrameCreate(0, 0, 1, SkillTipLearningFrameProc, nullptr);
    CtlInstanceFromFrame<Ui::ISkillTipLearningFrame>(tip)->SetSkillbarSlot(Character(), 5);
    TFArray<char16_t> text;
    CtlInstanceFromFrame<ICtlText>(FrameGetChild(tip, SKILL_TIP_LEARNING_CHILD_TEXT))->GetCodedText(&text);
    const float progress =
        Character()->GetPlayer()->GetSkillMgr()->GetSkillUnlockProgress(strike, 5);
    EXPECT_EQ(std::u16string(text.Ptr()), std::u16string(SkillTipLearningText(strike, progress)));
    // A standard slot is refused.
    const uint32_t refused = FrameCreate(0, 0, 2, SkillTipLearningFrameProc, nullptr);
    CAssertCatcher asserts;
    CtlInstanceFromFrame<Ui::ISkillTipLearningFrame>(refused)->SetSkillbarSlot(Character(), 1);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"ConstCharSkillSlotIsWeapon(skillbarSlot)"});
}

// The trait tool tip shows the trait's buff as a skill: the trait's name
// and the buff's facts.
TEST_F(SkillTipTest, ATraitShowsAsItsBuffSkill) {
    const auto* trait = ContentFixture::FixtureFind<Content::ITraitDef>(*m_pool, 37, u"Test.Desc.Furious");
    ASSERT_NE(trait, nullptr);
    const TraitTipCreateParam param{trait, Character()};
    const uint32_t tip = FrameCreate(0, 0, 1, TraitTipFrameProc, const_cast<TraitTipCreateParam*>(&param));
    const uint32_t skillTip = FrameGetChild(tip, TRAIT_TIP_CHILD_SKILL_TIP);
    ASSERT_NE(skillTip, 0u);
    auto* shown = CtlInstanceFromFrame<Ui::ISkillTipFrame>(skillTip);
    EXPECT_EQ(shown->GetCharacter(), Character());
    ASSERT_NE(shown->GetSkill(), nullptr);
    EXPECT_EQ(shown->GetSkill()->GetTextName(), uint32_t{DESC_TEST_TEXT_TRAIT_NAME});
    const std::u16string expected = DescLine(Content::ContentTextGet(DESC_TEST_TEXT_CUSTOM),
                                             DescNumber(SKILL_FACT_TEXT_PERCENT, 10));
    EXPECT_EQ(FirstFact(FrameGetChild(skillTip, SKILL_TIP_CHILD_DESCRIPTION)), expected);
    FrameDestroy(tip);
}

// Hovering a skill-bar slot opens the learning tool tip while the weapon
// slot's skill is still learned, else the skill tool tip of the slot.
TEST_F(SkillTipTest, ASkillbarSlotOpensTheToolTipOfItsSkill) {
    m_world.Feed(1, Skill("Heal"));
    m_bar->RefreshSlots();
    PrefInit();
    const float progress = Character()->GetPlayer()->GetSkillMgr()->GetSkillUnlockProgress(Skill("Strike"), 5);
    const struct {
        uint32_t slot;
        bool learning;
        const Content::ISkillDef* skill;
    } cases[] = {
        {5, progress < 1, Skill("Strike")},
        {1, false, Skill("Heal")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const uint32_t slot = FrameCreate(0, 0x10, 1, SkillbarSlotProc, nullptr);
        uint32_t slotIndex = c.slot;
        FrameSendMsg(slot, SKILLBAR_SLOT_MSG_SET_SLOT, &slotIndex, nullptr);
        FrameSendMsg(slot, SKILLBAR_SLOT_MSG_SET_CHARACTER, Character(), nullptr);
        FrameMouseMsg over{};
        over.inside = 1;
        FrameDeliver(FrameIdGet(slot), FRAME_MSG_MOUSE_OVER, &over, nullptr);
        const uint32_t content = SkillTipGetContent(FrameGetChild(slot, SKILLBAR_SLOT_CHILD_TOOL_TIP));
        ASSERT_NE(content, 0u);
        // The skill tool tip holds the description's name; the learning tip
        // one text.
        const bool skillTip = FrameGetChild(FrameGetChild(content, 0), SKILL_DESCRIPTION_CHILD_NAME) != 0;
        EXPECT_EQ(skillTip, !c.learning);
        if (skillTip) {
            EXPECT_EQ(CtlInstanceFromFrame<Ui::ISkillTipFrame>(content)->GetSkill(), c.skill);
            EXPECT_EQ(CtlInstanceFromFrame<Ui::ISkillTipFrame>(content)->GetSkillbarSlot(), c.slot);
        }
        FrameDestroy(slot);
    }
}
