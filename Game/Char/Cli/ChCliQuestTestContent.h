#pragma once
// Test support: the quests of the quest manager's tests over the thread's
// real character context, all on the map "Keep". "Tale" (11) has two goals: the gate (1) with a
// plain step, a hidden step that hides the destination markers and a
// revealed one that does too, and the hall (2) with two steps of one id
// and a step without UI; it rewards a tusk (guaranteed) and a horn (to
// choose). "Chore" (12) has one goal of one step and no rewards; "Sequel"
// (13) has nothing.

#include "Game/Char/Cli/ChCliMsgPlayerTestUtil.h"
#include "Game/Char/Cli/ChCliQuestMgr.h"
#include "Game/Char/Cli/ChCliQuestTestUtil.h"
#include "Game/Content/ContentContext.h"

namespace ChCliTest {

enum : uint32_t {
    QUEST_TEST_TALE = 11,
    QUEST_TEST_CHORE = 12,
    QUEST_TEST_SEQUEL = 13,
    QUEST_TEST_TUSK = 21,
    QUEST_TEST_HORN = 22,
    QUEST_TEST_GATE = 1,
    QUEST_TEST_HALL = 2,
    QUEST_TEST_YARD = 7,
    // The steps of the gate.
    QUEST_TEST_KNOCK = 1,
    QUEST_TEST_PEEK = 2,
    QUEST_TEST_SNEAK = 3,
    // The steps of the hall: two of one id, then one without UI.
    QUEST_TEST_BOW = 4,
    QUEST_TEST_SPEAK = 5,
    QUEST_TEST_SWEEP = 9,
};

inline const char* const QUEST_TEST_CONTENT =
    "<MapDef Name='Keep' DataId='5' Type='Public'/>"
    "<ItemDef Name='Tusk' DataId='21' Type='Trophy' Rarity='Basic'><Trophy/></ItemDef>"
    "<ItemDef Name='Horn' DataId='22' Type='Trophy' Rarity='Basic'><Trophy/></ItemDef>"
    "<QuestDef Name='Tale' DataId='11'>"
    "<ItemReward Item='Tusk' Type='Guaranteed'/><ItemReward Item='Horn' Type='Selection'/>"
    "<Goal Name='Gate' Id='1' Map='Keep' Guid='77777777-0000-0000-0000-000000000001'>"
    "<Step Name='Knock' Id='1' Map='Keep' Guid='77777777-0000-0000-0000-000000000002'/>"
    "<Step Name='Peek' Id='2' Flags='Hidden HideDestinationMarkers' Guid='77777777-0000-0000-0000-000000000003'/>"
    "<Step Name='Sneak' Id='3' Flags='HideDestinationMarkers' Guid='77777777-0000-0000-0000-000000000004'/>"
    "</Goal><Goal Name='Hall' Id='2' Map='Keep' Guid='77777777-0000-0000-0000-000000000005'>"
    "<Step Name='Bow' Id='4' Guid='77777777-0000-0000-0000-000000000006'/>"
    "<Step Name='Kneel' Id='4' Guid='77777777-0000-0000-0000-000000000007'/>"
    "<Step Name='Speak' Id='5' Flags='NoUi' Guid='77777777-0000-0000-0000-000000000008'/></Goal></QuestDef>"
    "<QuestDef Name='Chore' DataId='12'><Goal Name='Yard' Id='7' Map='Keep' Guid='77777777-0000-0000-0000-000000000009'>"
    "<Step Name='Sweep' Id='9' Guid='77777777-0000-0000-0000-00000000000a'/></Goal></QuestDef>"
    "<QuestDef Name='Sequel' DataId='13'/>";

// The fixture's player with its quest manager and a recorder (the manager
// resets with the player, and the recorder leaves then); the requests go
// to a sink.
class CChCliQuestTest : public CChCliMsgPlayerTest {
protected:
    const char* TestContent() const override { return QUEST_TEST_CONTENT; }

    CharClient::CQuestMgr* Mgr() { return m_player->GetQuestMgrAny(); }
    CharClient::CQuest* Quest() { return Mgr()->GetActiveCQuest(); }
    static const Content::IQuestDef* Def(uint32_t dataId) { return CnContextGet()->GetQuest(dataId); }
    static const Content::IQuestGoal* Goal(uint32_t dataId, uint32_t index) { return Def(dataId)->GetGoal(index); }
    // Reported, with the recorder listening, and the quest set and announced.
    void StartQuest(uint32_t dataId, bool complete = false) {
        if (!Mgr()->IsInitialized()) {
            Mgr()->SetReported();
            Mgr()->AddNotify(&m_recorder);
        }
        Mgr()->SetActiveQuest(Def(dataId), complete);
        Mgr()->AnnounceActiveQuest();
        m_recorder.Take();
    }
    // The complete bits of the active goal's step objects, in order.
    std::vector<bool> StepsComplete() {
        std::vector<bool> complete;
        for (uint32_t index = 0; Quest() && index < Quest()->GetStepCount(); ++index)
            complete.push_back(Quest()->GetQuestStep(index)->IsComplete());
        return complete;
    }

    CharClient::CChCliQuestTestRecorder m_recorder;
    CharClient::CChCliQuestTestRequests m_requests;
    CharClient::CChCliQuestTestMarkers m_markers;
};

}  // namespace ChCliTest
