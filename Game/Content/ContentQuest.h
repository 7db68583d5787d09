#pragma once
// Quests as game code asks about them: a quest's steps belong to its goals,
// and a goal names the map its steps are done on.

#include "Game/Content/ContentInterfaces.h"

// The goal of the quest that holds the step; null when none does (or
// either is null).
const Content::IQuestGoal* ContentQuestStepGoal(const Content::IQuestDef* quest, const Content::IQuestStep* step);

// The goal that holds the quest's last step: the last goal with a step;
// null for a quest without steps.
const Content::IQuestGoal* ContentQuestLastStepGoal(const Content::IQuestDef* quest);

// The data id of the goal's map, 0 without a goal or a map.
uint32_t ContentQuestGoalMapId(const Content::IQuestGoal* goal);

namespace Content {
class CPool;
}

// The quest step of that composite name ("Ns.Quest:Goal:Step") in the common
// pool, then the map pool (either may be null); null when none is known.
const Content::IQuestStep* ContentQuestStepFind(const Content::CPool* common, const Content::CPool* map,
                                                CStrPtr name);
