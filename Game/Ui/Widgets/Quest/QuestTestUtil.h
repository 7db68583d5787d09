#pragma once
// The story page's tests: the skin fixture with a content set of story
// quests and the biography questions, a human male warrior controlled by
// the player "Alda", and that player's quest manager driven as the
// server's quest messages drive it. "Tale" (11) has two goals: the gate
// (1) with a plain step, a hidden one and one without UI, and the hall (2)
// with one step; it rewards a tusk. "Chore" (12) has one goal of one step;
// "Sequel" (13) has no goals. Every global the fixture changes goes back
// at its end.

#include "Engine/Controls/CtlText.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliQuestMgr.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLib.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLibTestUtil.h"
#include "Game/Ui/Widgets/Quest/QuestInt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

enum : uint32_t {
    QUEST_TEST_TALE = 11,
    QUEST_TEST_CHORE = 12,
    QUEST_TEST_SEQUEL = 13,
    QUEST_TEST_GATE = 1,
    QUEST_TEST_HALL = 2,
    QUEST_TEST_YARD = 7,
    QUEST_TEST_KNOCK = 1,
    QUEST_TEST_PEEK = 2,
    QUEST_TEST_SPEAK = 5,
    QUEST_TEST_BOW = 4,
    QUEST_TEST_SWEEP = 9,
    // Text ids: the quests' names, then each goal's description and
    // completion text.
    QUEST_TEST_TEXT_TALE = 70011,
    QUEST_TEST_TEXT_GATE_ACTIVE = 70101,
    QUEST_TEST_TEXT_GATE_DONE = 70102,
    QUEST_TEST_TEXT_HALL_ACTIVE = 70201,
    QUEST_TEST_TEXT_HALL_DONE = 70202,
};

inline const char* const s_questTestContent =
    "<MapDef Name='Keep' DataId='5' Type='Public'/>"
    "<ItemDef Name='Tusk' DataId='21' Type='Trophy' Rarity='Basic'><Trophy/></ItemDef>"
    "<QuestDef Name='Tale' DataId='11'><TextName Id='70011'/><ItemReward Item='Tusk' Type='Guaranteed'/>"
    "<Goal Name='Gate' Id='1' Map='Keep' Guid='77777777-0000-0000-0000-000000000001'>"
    "<TextActive Id='70101'/><TextComplete Id='70102'/>"
    "<Step Name='Knock' Id='1' Guid='77777777-0000-0000-0000-000000000002'><TextName Id='70103'/></Step>"
    "<Step Name='Peek' Id='2' Flags='Hidden' Guid='77777777-0000-0000-0000-000000000003'><TextName Id='70104'/>"
    "</Step>"
    "<Step Name='Speak' Id='5' Flags='NoUi' Guid='77777777-0000-0000-0000-000000000004'><TextName Id='70105'/>"
    "</Step></Goal>"
    "<Goal Name='Hall' Id='2' Map='Keep' Guid='77777777-0000-0000-0000-000000000005'>"
    "<TextActive Id='70201'/><TextComplete Id='70202'/>"
    "<Step Name='Bow' Id='4' Guid='77777777-0000-0000-0000-000000000006'><TextName Id='70203'/></Step>"
    "</Goal></QuestDef>"
    "<QuestDef Name='Chore' DataId='12'><TextName Id='70012'/>"
    "<Goal Name='Yard' Id='7' Map='Keep' Guid='77777777-0000-0000-0000-000000000009'>"
    "<TextActive Id='70301'/><TextComplete Id='70302'/>"
    "<Step Name='Sweep' Id='9' Guid='77777777-0000-0000-0000-00000000000a'><TextName Id='70303'/></Step>"
    "</Goal></QuestDef>"
    "<QuestDef Name='Sequel' DataId='13'><TextName Id='70013'/></QuestDef>";

class CQuestPageTestBase : public CCtlSkinTestBase {
protected:
    static constexpr uint32_t AGENT = 33;

    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        PrefReinit();
        m_previousSounds = AuContextSet(&m_sounds);
        m_packs.Write(ContentTestCommonSource(std::string(s_questTestContent) + s_charCreateTestMadLib));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        m_character = CharClientContext()->CreateCharacter(&m_agent);
        ASSERT_NE(m_character, nullptr);
        CharClient::CCoreStats* stats = m_character->CreateCoreStats();
        CharClient::CoreStatsBasics basics{{}, 10, 10, CHAR_PROFESSION_WARRIOR};
        basics.appearance[CHAR_APPEARANCE_RACE] = CHAR_RACE_HUMAN;
        basics.appearance[CHAR_APPEARANCE_SEX] = 0;
        stats->SetBasics(basics);
        ASSERT_TRUE(m_character->Finalize());
        ASSERT_TRUE(m_player.SetControlledCharacter(AGENT));
        ASSERT_EQ(CharClientContext()->GetControlledPlayer(), &m_player);
    }
    // The frames go before the quests, the quests before the player.
    void TearDown() override {
        if (!IsSkipped()) {
            FrameDestroyChildren(m_parent);
            Advance();
            if (Quests()->IsInitialized())
                Quests()->Reset();
            m_player.ForgetCharacter(m_character);
            CharClientContext()->SetControlledPlayer(nullptr);
            CharClientContext()->RemoveCharacter(m_character);
            PrefReinit();
            AuContextSet(m_previousSounds);
        }
        CCtlSkinTestBase::TearDown();
    }

    // Advances by seconds in steps of at most 0.05 s.
    static void AdvanceBy(float seconds) {
        for (; seconds > 0; seconds -= 0.05f) {
            const float step = seconds < 0.05f ? seconds : 0.05f;
            FrameSystemAdvance(step, step, step);
        }
    }
    CharClient::CQuestMgr* Quests() { return m_player.GetQuestMgrAny(); }
    static const Content::IQuestDef* Def(uint32_t dataId) { return CnContextGet()->GetQuest(dataId); }
    // Message 580 with the completed quests of the ids.
    void Report(std::initializer_list<uint32_t> completed) {
        std::vector<const Content::IQuestDef*> defs;
        for (uint32_t dataId : completed)
            defs.push_back(Def(dataId));
        Quests()->AddCompletedQuests(defs.data(), uint32_t(defs.size()));
        Quests()->SetReported();
    }
    // Messages 196 and 197, then 199 with the goal when there is one.
    void StartQuest(uint32_t dataId, int32_t goalId = 0) {
        Quests()->SetActiveQuest(Def(dataId), false);
        Quests()->AnnounceActiveQuest();
        if (goalId)
            Quests()->SetActiveGoal(goalId);
    }
    // The coded text of a text control; empty without one.
    static std::u16string Coded(uint32_t text) {
        if (!text)
            return {};
        TFArray<char16_t> coded;
        CtlInstanceFromFrame<ICtlText>(text)->GetCodedText(&coded);
        return coded.Count() > 1 ? std::u16string(coded.Ptr()) : std::u16string();
    }
    static std::u16string CodedOf(const char16_t* coded) { return coded ? coded : u""; }
    static int32_t Shown(uint32_t frame) {
        int32_t page = -1;
        return Ui::Quest::QuestPageGet(frame, &page) ? page : -2;
    }

    CCtlDialogTestSounds m_sounds;
    IAuContext* m_previousSounds = nullptr;
    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    ChCliTest::CChCliTestAgent m_agent{AGENT, CharClient::CHAR_KIND_MONSTER};
    CharClient::CPlayer m_player{9, u"Alda", CharClient::PlayerGuid{}.bytes};
    CharClient::CCharacter* m_character = nullptr;
};
