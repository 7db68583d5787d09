/*
 * Builds the messages that tell the client about the quest, each paired with its name and a result
 * text for the log. A CDemoQuest holds the quest id, the event's objective, the index of the
 * active goal and whether the event's step is done; the goals' fixed data comes from one shared
 * table. EntryMsgs only reads that state, while ReachPost and CompleteEventStep return their
 * messages and move it forward. Sending is left to the caller, who gets the messages in the order
 * they were built.
 */
#include "Apps/DemoServers/DemoQuest.h"

#include "Apps/DemoServers/DemoPlayer.h"

#include <string>

namespace {

std::string DemoQuestPlayer() {
    return "ok player " + std::to_string(DEMO_PLAYER_ID);
}

CDemoMsgWriter DemoQuestMsg(uint16_t msgId) {
    CDemoMsgWriter message(msgId);
    message.Varint(DEMO_PLAYER_ID);
    return message;
}

std::string DemoQuestStepText(const DemoQuestStep& step) {
    return " step " + std::to_string(step.id) + " " + step.name;
}

}  // namespace

const std::vector<DemoQuestGoal>& DemoQuestGoals() {
    // Built on the first call and kept for the rest of the program, so references to its goals and
    // steps stay valid. The order matters: CDemoQuest picks goals by index, and the event's step
    // has to stay first in the second goal.
    static const std::vector<DemoQuestGoal> s_goals = {
        {DEMO_QUEST_GOAL_REACH, "Reach The Post", 61501, 61502, {{DEMO_QUEST_STEP_REACH, "Reach The Watch Post", 61503}}},
        {DEMO_QUEST_GOAL_CLEAR,
         "Clear The Post",
         61504,
         61505,
         {{DEMO_QUEST_STEP_DRIVE_OFF, "Drive Off The Thornlings", 61506},
          {DEMO_QUEST_STEP_REPORT, "Report To The Captain", 61507}}},
    };
    return s_goals;
}

CDemoQuest::CDemoQuest(uint32_t questId, uint32_t eventObjectiveId)
    : m_questId(questId), m_eventObjectiveId(eventObjectiveId) {}

DemoMsgOuts CDemoQuest::EntryMsgs() const {
    if (!m_questId)
        return {};
    DemoMsgOuts messages;
    messages.push_back({"QuestReported(580)", DemoQuestMsg(DEMO_QUEST_MSG_REPORTED), DemoQuestPlayer()});
    messages.push_back({"QuestSetActive(196)", DemoQuestMsg(DEMO_QUEST_MSG_SET_ACTIVE).Varint(m_questId).Byte(0),
                        DemoQuestPlayer() + " quest " + std::to_string(m_questId) + " The Watch Post"});
    messages.push_back({"QuestAnnounce(197)", DemoQuestMsg(DEMO_QUEST_MSG_ANNOUNCE), DemoQuestPlayer()});
    // Takes the active goal, not simply the first, so an entry after ReachPost names goal 2 and
    // its two steps.
    for (DemoMsgOut& message : GoalMsgs(DemoQuestGoals()[m_goal]))
        messages.push_back(std::move(message));
    return messages;
}

DemoMsgOuts CDemoQuest::GoalMsgs(const DemoQuestGoal& goal) const {
    DemoMsgOuts messages;
    messages.push_back({"QuestSetGoal(199)", DemoQuestMsg(DEMO_QUEST_MSG_SET_GOAL).Varint(goal.id),
                        DemoQuestPlayer() + " goal " + std::to_string(goal.id) + " " + goal.name});
    for (const DemoQuestStep& step : goal.steps) {
        // Shown (no flag), and the event's step tracked by the event's
        // objective.
        const uint32_t objective = step.id == DEMO_QUEST_STEP_DRIVE_OFF ? m_eventObjectiveId : 0;
        messages.push_back({"QuestStepState(202)",
                            DemoQuestMsg(DEMO_QUEST_MSG_STEP_STATE).Varint(step.id).Byte(0).Varint(objective),
                            DemoQuestPlayer() + DemoQuestStepText(step) + " flags 0 objective " +
                                std::to_string(objective)});
    }
    return messages;
}

DemoMsgOut CDemoQuest::CompleteStepMsg(const DemoQuestStep& step) const {
    return {"QuestCompleteStep(201)", DemoQuestMsg(DEMO_QUEST_MSG_COMPLETE_STEP).Varint(step.id),
            DemoQuestPlayer() + DemoQuestStepText(step)};
}

DemoMsgOuts CDemoQuest::ReachPost() {
    if (!m_questId || m_goal != 0)
        return {};
    const std::vector<DemoQuestGoal>& goals = DemoQuestGoals();
    DemoMsgOuts messages = {CompleteStepMsg(goals[0].steps[0])};
    m_goal = 1;
    for (DemoMsgOut& message : GoalMsgs(goals[m_goal]))
        messages.push_back(std::move(message));
    return messages;
}

DemoMsgOuts CDemoQuest::CompleteEventStep() {
    if (!m_questId || m_eventStepDone)
        return {};
    DemoMsgOuts messages = ReachPost();
    m_eventStepDone = true;
    // ReachPost has left m_goal at 1, whether now or earlier, so steps[0] is step 2, the
    // drive-off. With m_goal still 0 it would be step 1.
    messages.push_back(CompleteStepMsg(DemoQuestGoals()[m_goal].steps[0]));
    return messages;
}
