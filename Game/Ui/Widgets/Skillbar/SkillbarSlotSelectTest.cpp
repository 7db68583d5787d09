// The skill-bar slot's select button over a small content set: a warrior
// whose heal palette offers two land skills (one unlocked) and one under
// water. The offered skills, the button, the chooser it opens (entries,
// toggle, the choice going to the skill manager) and the hero window's
// skills when nothing offered is usable.

#include "Game/Ui/Widgets/Skillbar/SkillbarSlot.h"

#include "Engine/Event/EvtContext.h"
#include "Engine/Event/EvtQueue.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliSkillMgr.h"
#include "Game/Char/Cli/ChCliSkillbarTestUtil.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Widgets/HeroDialog/HeroDialog.h"
#include "Game/Ui/Widgets/SkillSelect/SkillSelect.h"
#include "Game/Ui/Widgets/Skillbar/SkillIcon.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char16_t* const s_slotSelectTestNamespaces[] = {u"Kx2.Common"};
const char* const s_slotSelectTestContent =
    "<SkillDef Name='Mend' Type='Ability' DataId='1' Flags='Terrestrial'><Ability/></SkillDef>"
    "<SkillDef Name='Salve' Type='Ability' DataId='2' Flags='Terrestrial'><Ability/></SkillDef>"
    "<SkillDef Name='Bubble' Type='Ability' DataId='3' Flags='Aquatic'><Ability/></SkillDef>"
    "<SkillPaletteDef Name='Heals' DataId='10' Type='Heal'>"
    "<SkillGroup Profession='Warrior' SlotType='Heal'><Skill Name='Mend'/><Skill Name='Salve'/>"
    "<Skill Name='Bubble'/></SkillGroup></SkillPaletteDef>"
    "<ProfessionDef Name='Warrior' Type='Warrior'><Skill Name='Mend'/><Skill Name='Salve'/><Skill Name='Bubble'/>"
    "</ProfessionDef>";

class SkillbarSlotChooserTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        // The preferences' save is scheduled on an event context's clock.
        m_events = EvtCreateContext(EvtContextDesc{});
        EvtFrame(m_events->lastTick + 1, m_events);
        ContentPackSource source = ContentTestNamespacesSource(s_slotSelectTestNamespaces);
        ContentTestSetDocument(&source, u"Kx2.Common", s_slotSelectTestContent);
        m_packs.Write(source);
        CLogCatcher log;
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
        ASSERT_NE(Skill(1), nullptr);
        CharClient::ChCliMsgRegisterTables();
        PrefInit();
        FrameSystemStart(3);
        m_player = CharClientContext()->CreatePlayer(PLAYER_ID, u"Alda", CharClient::PlayerGuid{}.bytes);
        ASSERT_NE(m_player, nullptr);
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        ASSERT_NE(m_character, nullptr);
        auto* coreStats = new CharClient::CCoreStats(m_character);
        ASSERT_TRUE(m_character->AdoptCoreStats(coreStats));
        coreStats->SetBasics(CharClient::CoreStatsBasics{{}, 10, 10, CHAR_PROFESSION_WARRIOR});
        ASSERT_TRUE(m_character->Finalize());
        ASSERT_TRUE(m_player->SetOwnedCharacter(m_agent.GetAgentId()));
        ASSERT_TRUE(m_player->SetControlledCharacter(m_agent.GetAgentId()));
        m_slot = FrameCreate(0, 0x10, 1, SkillbarSlotProc, nullptr);
        FrameSetRect(m_slot, {0, 0, 64, 64});
        uint32_t slot = 0;
        FrameSendMsg(m_slot, SKILLBAR_SLOT_MSG_SET_SLOT, &slot, nullptr);
    }
    void TearDown() override {
        FrameSystemStop();
        CharClientContext()->DestroyAll();
        EvtDestroyContext(m_events);
        CTestPropContext::TearDown();
    }
    void Bind() const {
        FrameSendMsg(m_slot, SKILLBAR_SLOT_MSG_SET_CHARACTER, m_character, nullptr);
        Advance();
    }
    static const Content::ISkillDef* Skill(uint32_t id) { return CnContextGet()->GetSkill(id); }
    static void Advance() { FrameSystemAdvance(0.016f, 0.016f, 0.016f); }
    uint32_t Button() const { return FrameGetChild(m_slot, SKILLBAR_SLOT_CHILD_SELECT_BUTTON); }
    uint32_t Flyout() const { return FrameGetChild(m_slot, SKILLBAR_SLOT_CHILD_FLYOUT); }
    uint32_t Cell(uint32_t n) const { return FrameGetChild(FrameGetChild(Flyout(), SKILL_SELECT_CHILD_GRID), n); }
    static Ui::ISkillImage* Image(uint32_t cell) {
        return CtlInstanceFromFrame<Ui::ISkillImage>(FrameGetChild(cell, SKILL_SELECT_ENTRY_CHILD_IMAGE));
    }
    void ClickButton() const {
        FrameNotifyMsg notify = {Button(), SKILLBAR_SLOT_CHILD_SELECT_BUTTON, 3, 0, nullptr};
        FrameDeliver(FrameIdGet(m_slot), FRAME_MSG_CHILD_NOTIFY, &notify, nullptr);
    }
    static void Press(uint32_t frame) {
        FrameMouseMsg msg = {};
        msg.button = SKILLBAR_SLOT_BUTTON_LEFT;
        msg.inside = 1;
        FrameDeliver(FrameIdGet(frame), FRAME_MSG_MOUSE_DOWN, &msg, nullptr);
    }

    static constexpr uint32_t PLAYER_ID = 4;
    Event::CContext* m_events = nullptr;
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CharClient::ChCliSkillbarTestUtil::CTestClock m_clock;
    ChCliTest::CChCliTestAgent m_agent{21, CharClient::CHAR_KIND_PLAYER + PLAYER_ID};
    CharClient::CPlayer* m_player = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    uint32_t m_slot = 0;
};

}  // namespace

// The heal slot is offered its palette's land skills, the locked ones only
// when asked; a weapon slot is offered none.
TEST_F(SkillbarSlotChooserTest, TheManagerOffersTheSlotKindsSkills) {
    m_player->GetSkillMgr()->AddUnlockedSkill(Skill(1));
    using Skills = std::vector<const Content::ISkillDef*>;
    EXPECT_EQ(SkillbarSlotOfferedSkills(m_character, 0, true), (Skills{Skill(1), Skill(2)}));
    EXPECT_EQ(SkillbarSlotOfferedSkills(m_character, 0, false), (Skills{Skill(1)}));
    EXPECT_TRUE(SkillbarSlotOfferedSkills(m_character, 5, true).empty());
    EXPECT_TRUE(SkillbarSlotOfferedSkills(nullptr, 0, true).empty());
}

// The button shows; a click on the empty slot opens the chooser over the
// icon with the offered skills (the locked one showing its lock) and a
// current empty cell; the button closes it again; a chosen skill goes to
// the skill manager's request and the chooser goes.
TEST_F(SkillbarSlotChooserTest, TheSelectButtonOpensTheChooser) {
    m_player->GetSkillMgr()->AddUnlockedSkill(Skill(1));
    Bind();
    ASSERT_NE(Button(), 0u);
    EXPECT_TRUE(FrameIsEnabled(Button()));
    EXPECT_TRUE(FrameIsShown(Button()));

    Press(m_slot);
    ASSERT_NE(Flyout(), 0u);
    EXPECT_EQ(CtlInstanceFromFrame<Ui::ISkillSelect>(Flyout())->GetEntryCount(), 3u);
    EXPECT_EQ(Image(Cell(1))->GetSkill(), Skill(1));
    EXPECT_FALSE(Image(Cell(1))->GetFlags() & SKILL_IMAGE_FLAG_SKILL_IS_LOCKED);
    EXPECT_EQ(Image(Cell(2))->GetSkill(), Skill(2));
    EXPECT_TRUE(Image(Cell(2))->GetFlags() & SKILL_IMAGE_FLAG_SKILL_IS_LOCKED);
    EXPECT_EQ(Image(Cell(3))->GetSkill(), nullptr);

    ClickButton();
    Advance();
    EXPECT_EQ(Flyout(), 0u) << "a second click closes it";

    ClickButton();
    ASSERT_NE(Flyout(), 0u);
    const uint32_t flyout = Flyout();
    LogCatcherUnthrottle();
    CLogCatcher log;
    Press(Cell(1));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Character request SkillbarSlotSkill(63) dropped: the game connection "
                                            u"is not in its encrypted mode"))
        << "the request went to the protocol";
    EXPECT_FALSE(FrameIsShown(flyout));
    Advance();
    Advance();
    EXPECT_FALSE(FrameIsValid(flyout));
    LogSetThrottleClock(nullptr);
}

// Offered skills that none is usable yet send the player to the hero
// window's skills view instead of a chooser.
TEST_F(SkillbarSlotChooserTest, NothingUsableOpensTheHeroWindowsSkills) {
    Bind();
    ASSERT_TRUE(FrameIsEnabled(Button()));
    PrefSetValueInternal(PREF_VALUE_HERO_DIALOG_LAST_TAB, 0);
    PrefSetValueInternal(PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB, 2);
    ClickButton();
    EXPECT_EQ(Flyout(), 0u);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB), int32_t{HERO_DIALOG_TAB_SKILLS});
    EXPECT_EQ(PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB), 0);
}
