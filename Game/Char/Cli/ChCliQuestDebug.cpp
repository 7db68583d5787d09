// The quest's state as chat lines, for the developer: the quest, its goals
// done and active with the active goal's steps, and the reward choices of
// a complete quest.

#include "Game/Chat/ChatConst.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Char/Cli/ChCliCodedLine.h"
#include "Game/Char/Cli/ChCliQuestMgr.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"

namespace CharClient {

namespace {

// The chat channel of the lines.
constexpr uint32_t QUEST_DEBUG_CHAT_CHANNEL = 2;
// The item reward type of a reward the player chooses (Selection).
constexpr uint32_t QUEST_DEBUG_REWARD_SELECTION = 1;

void QuestDebugWrite(ChatClient::IContext* chat, const CCodedLine& line) {
    chat->AddLine(QUEST_DEBUG_CHAT_CHANNEL, CHAT_DISPLAY_OWN, line.Words(), nullptr, nullptr);
}

const char16_t* QuestDebugText(uint32_t textId) {
    return Content::ContentTextGet(textId);
}

}  // namespace

void CQuest::PrintDebugInfo() {
    ChatClient::IContext* chat = CtCliContextGet();
    if (!chat)
        return;
    CCodedLine title;
    title.Coded(QuestDebugText(m_questDef->GetTextName()))
        .Text(u" (Name: ")
        .Text(m_questDef->GetName().GetStr())
        .Text(u" Id: ")
        .Number(m_questDef->GetDataId())
        .Text(u")");
    QuestDebugWrite(chat, title);
    // Without an active goal (a complete quest) every goal is done.
    for (uint32_t index = 0; index < m_questDef->GetGoalCount(); ++index) {
        const Content::IQuestGoal* goal = m_questDef->GetGoal(index);
        if (!goal)
            continue;
        if (goal != m_activeGoal) {
            CCodedLine line;
            QuestDebugWrite(chat, line.Text(u"[Goal]: (Completed) ").Coded(QuestDebugText(goal->GetTextComplete())));
            continue;
        }
        CCodedLine line;
        QuestDebugWrite(chat, line.Text(u"[Goal]: (Active) ").Coded(QuestDebugText(goal->GetTextActive())));
        for (uint32_t stepIndex = 0; stepIndex < goal->GetStepCount() && stepIndex < m_stepArray.Count(); ++stepIndex) {
            const Content::IQuestStep* step = goal->GetStep(stepIndex);
            CCodedLine stepLine;
            stepLine.Text(m_stepArray[stepIndex]->IsComplete() ? u"  [Step]: (Completed) " : u"  [Step]: ");
            QuestDebugWrite(chat, stepLine.Coded(step ? QuestDebugText(step->GetTextName()) : nullptr));
        }
        break;
    }
    if (!IsComplete())
        return;
    CCodedLine choose;
    QuestDebugWrite(chat, choose.Text(u"Please choose one of the following items for your quest reward by typing \" "
                                      u"/.questcomplete #\". # is the item's data id"));
    for (uint32_t index = 0; index < m_questDef->GetItemRewardCount(); ++index) {
        const Content::IQuestItemReward* reward = m_questDef->GetItemReward(index);
        const Content::IItemDef* item = reward ? reward->GetItem() : nullptr;
        if (!item || reward->GetType() != QUEST_DEBUG_REWARD_SELECTION)
            continue;
        CCodedLine line;
        line.Text(u"Data id (").Number(item->GetDataId()).Text(u") = ").Coded(QuestDebugText(item->GetTextName()));
        QuestDebugWrite(chat, line);
    }
}

}  // namespace CharClient
