#pragma once
// The demo game server's story quest on map 15 (the world description's
// quest line): the demo content's quest "The Watch Post"
// (Apps/ContentPack/Demo/Demo.txt). Its first goal, reaching the watch
// post, has one step; its second goal two: driving off the thornlings,
// which the dynamic event's end completes (DemoEvent.h), and the report to
// the captain, which stays open. Once the player is in the game its quest
// manager hears that the quest state is reported (580), the quest set
// (196) and announced (197), the first goal (199) and the state of each of
// the goal's steps (202: shown, and the objective that tracks it). The post
// reached (the event's area entered), the first step's completion (201)
// ends the first goal and the second follows (199, 202 for each step); the
// event's end completes its step (201). Each message is a log line of the
// service; the quest's state lives as long as the connection.

#include "Apps/DemoServers/DemoMsgWriter.h"

#include <cstdint>
#include <vector>

enum : uint32_t {
    // The demo content's quest: its data id, level and the ids of its goals
    // and steps.
    DEMO_QUEST_DATA_ID = 2,
    DEMO_QUEST_LEVEL = 10,
    DEMO_QUEST_TEXT_NAME = 61500,
    DEMO_QUEST_GOAL_REACH = 1,
    DEMO_QUEST_GOAL_CLEAR = 2,
    DEMO_QUEST_STEP_REACH = 1,
    DEMO_QUEST_STEP_DRIVE_OFF = 2,
    DEMO_QUEST_STEP_REPORT = 3,
};

// The quest manager's messages (the game channel), each beginning with the
// player's id.
enum : uint16_t {
    DEMO_QUEST_MSG_SET_ACTIVE = 196,     // varint quest, byte complete
    DEMO_QUEST_MSG_ANNOUNCE = 197,       // -
    DEMO_QUEST_MSG_SET_GOAL = 199,       // varint goal
    DEMO_QUEST_MSG_COMPLETE_STEP = 201,  // varint step
    DEMO_QUEST_MSG_STEP_STATE = 202,     // varint step, byte flags, varint objective
    DEMO_QUEST_MSG_REPORTED = 580,       // -
};

// A step and a goal of the quest as the content holds them: the id, the
// content's name and texts.
struct DemoQuestStep {
    uint32_t id;
    const char* name;
    uint32_t textName;
};
struct DemoQuestGoal {
    uint32_t id;
    const char* name;
    uint32_t textActive;
    uint32_t textComplete;
    std::vector<DemoQuestStep> steps;
};
// The quest's goals in their order.
const std::vector<DemoQuestGoal>& DemoQuestGoals();

class CDemoQuest {
public:
    // No quest: every call sends nothing.
    CDemoQuest() = default;
    // The quest of the world's line (0: none); the event's step is tracked
    // by the objective of that unique id (0: none).
    CDemoQuest(uint32_t questId, uint32_t eventObjectiveId);

    bool IsPresent() const { return m_questId != 0; }
    // Once the player is in the game: 580, 196, 197 and the first goal.
    DemoMsgOuts EntryMsgs() const;
    // The watch post reached: the first goal's step (201) and the second
    // goal; nothing once the second goal is active.
    DemoMsgOuts ReachPost();
    // The event's step done (201), the post reached first when it was not
    // yet; nothing a second time.
    DemoMsgOuts CompleteEventStep();
    // The index of the active goal in DemoQuestGoals.
    size_t GetGoalIndex() const { return m_goal; }

private:
    // The goal's 199 and a 202 for each of its steps.
    DemoMsgOuts GoalMsgs(const DemoQuestGoal& goal) const;
    DemoMsgOut CompleteStepMsg(const DemoQuestStep& step) const;

    uint32_t m_questId = 0;
    uint32_t m_eventObjectiveId = 0;
    size_t m_goal = 0;
    bool m_eventStepDone = false;
};
