/*
 * Answers questions about a quest by walking its goals in order and, within each, their steps. The
 * links run downwards from quest to goal to step, so finding the goal of a step means searching.
 * Steps are matched by pointer when the caller holds one, and by GUID when it has only a composite
 * name. Null input and null goals are passed over, and a search that fails gives null, or 0 for a
 * map id.
 */
#include "Game/Content/ContentQuest.h"

#include "Core/Common/Guid.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentEvent.h"

const Content::IQuestGoal* ContentQuestStepGoal(const Content::IQuestDef* quest, const Content::IQuestStep* step) {
    if (!quest || !step)
        return nullptr;
    for (uint32_t goalIndex = 0; goalIndex < quest->GetGoalCount(); ++goalIndex) {
        const Content::IQuestGoal* goal = quest->GetGoal(goalIndex);
        for (uint32_t stepIndex = 0; goal && stepIndex < goal->GetStepCount(); ++stepIndex) {
            if (goal->GetStep(stepIndex) == step)
                return goal;
        }
    }
    return nullptr;
}

const Content::IQuestGoal* ContentQuestLastStepGoal(const Content::IQuestDef* quest) {
    // The index runs one above the goal it reads, so the unsigned count down ends at 0 without
    // wrapping.
    for (uint32_t goalIndex = quest ? quest->GetGoalCount() : 0; goalIndex > 0; --goalIndex) {
        const Content::IQuestGoal* goal = quest->GetGoal(goalIndex - 1);
        if (goal && goal->GetStepCount())
            return goal;
    }
    return nullptr;
}

uint32_t ContentQuestGoalMapId(const Content::IQuestGoal* goal) {
    const Content::IMapDef* map = goal ? goal->GetMap() : nullptr;
    return map ? map->GetDataId() : 0;
}

const Content::IQuestStep* ContentQuestStepFind(const Content::CPool* common, const Content::CPool* map,
                                                CStrPtr name) {
    Guid guid{};
    const Content::IContentDef* owner = ContentCompositeOwner(common, map, name, &guid);
    // The type check must come before the cast below, as the owner of a composite name may be
    // another kind of definition.
    if (!owner || owner->GetContentType() != Content::g_specQuestDef.type)
        return nullptr;
    const auto* quest = static_cast<const Content::IQuestDef*>(owner);
    for (uint32_t goalIndex = 0; goalIndex < quest->GetGoalCount(); ++goalIndex) {
        const Content::IQuestGoal* goal = quest->GetGoal(goalIndex);
        for (uint32_t stepIndex = 0; goal && stepIndex < goal->GetStepCount(); ++stepIndex) {
            const Content::IQuestStep* step = goal->GetStep(stepIndex);
            if (step && ContentGuidMatches(step->GetGuid(), guid))
                return step;
        }
    }
    return nullptr;
}

CStrPtr Content::CQuestStep::GetShortName() const {
    return ContentCompositeShortName(m_Name, 2);
}
