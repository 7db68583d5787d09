#pragma once
// A player's story quest as the game server drives it: the quest manager
// with at most one active quest, the active quest with its active goal and
// the client objects of that goal's steps, the quests already completed and
// the two destination points of the quest. The objects point at the
// content definitions and never copy them. Client context thread only.

#include <cstdint>

namespace Content {
class IQuestDef;
class IQuestGoal;
class IQuestStep;
}  // namespace Content

namespace CharClient {

class CPlayer;
class IQuest;
class IQuestMgr;

// Listeners of one quest manager; every operation has an empty default.
class IQuestMgrNotify {
public:
    // After a quest was announced (previous null) and after the active
    // quest was removed (previous: the removed quest, alive during the call).
    virtual void OnActiveQuestChanged(IQuestMgr* questMgr, IQuest* previous) {}
    // The manager is being reset or destroyed: every listener removes itself
    // during the call.
    virtual void OnQuestMgrReset(IQuestMgr* questMgr) {}

protected:
    ~IQuestMgrNotify() = default;
};

// Listeners of one quest; every operation has an empty default. Each is
// called after the quest has changed.
class IQuestNotify {
public:
    // A new goal became active (previous: the goal active before it, null
    // for the first), or the final goal ended with the quest (the active
    // goal is then null, and so is previous).
    virtual void OnActiveGoalChanged(IQuest* quest, const Content::IQuestGoal* previousGoal) {}
    // With the values before the change.
    virtual void OnGuestCompletionChanged(IQuest* quest, bool previousIsAvailable,
                                          const Content::IQuestDef* previousSuccessorQuestDef) {}
    virtual void OnQuestCompleted(IQuest* quest) {}
    virtual void OnStepCompleted(IQuest* quest, const Content::IQuestStep* stepDef) {}
    // The step was revealed, suppressed or unsuppressed: ask IsHidden.
    virtual void OnStepVisibilityChanged(IQuest* quest, const Content::IQuestStep* stepDef) {}
    virtual void OnStepRevealed(IQuest* quest, const Content::IQuestStep* stepDef) {}
    // The quest is about to be freed: every listener removes itself during
    // the call.
    virtual void OnQuestDestroyed(IQuest* quest) {}

protected:
    ~IQuestNotify() = default;
};

// One step of the active goal.
class IQuestStep {
public:
    virtual const Content::IQuestStep* GetStep() = 0;
    virtual bool IsComplete() = 0;
    // Not revealed yet (the definition says Hidden until message 203).
    virtual bool IsUnrevealed() = 0;
    // No UI, suppressed by the server or not revealed yet.
    virtual bool IsHidden() = 0;
    // The definition's NoUi flag.
    virtual bool IsNoUi() = 0;
    // The map objective that tracks the step, 0 when none.
    virtual uint32_t GetObjectiveId() = 0;

protected:
    ~IQuestStep() = default;
};

class IQuest {
public:
    // The quest offered with guest completion, or null.
    virtual const Content::IQuestDef* GetGuestCompletionSuccessorQuestDef() = 0;
    virtual IQuestMgr* GetQuestMgr() = 0;
    // Never null.
    virtual const Content::IQuestDef* GetQuestDef() = 0;
    // Null between goals and once the quest is complete.
    virtual const Content::IQuestGoal* GetActiveGoal() = 0;
    // The step object at that index of the active goal's steps; an index
    // not below the goal's step count is reported and answers null.
    virtual IQuestStep* GetQuestStep(uint32_t index) = 0;
    virtual bool IsComplete() = 0;
    // Whether the goal is done: the active goal when the quest is complete,
    // a goal listed before the active goal; between two goals, the goals up
    // to the one just finished; every goal of a complete quest. A null goal
    // or one the definition does not list is reported and answers false.
    virtual bool IsGoalComplete(const Content::IQuestGoal* goal) = 0;
    virtual bool IsGuestCompletionAvailable() = 0;
    // The active goal is the definition's last.
    virtual bool IsFinalGoalActive() = 0;
    // A listener already listed is reported and not added twice.
    virtual void AddNotify(IQuestNotify* notify) = 0;
    // A listener not listed is reported.
    virtual void RemoveNotify(IQuestNotify* notify) = 0;
    // The answer to the guest completion offer; only while it is available.
    virtual void RequestGuestCompletion(uint8_t answer) = 0;
    // The chosen reward item (any id is forwarded; 0 is sent when the
    // definition has no item rewards); only once the quest is complete.
    virtual void ChooseReward(uint32_t itemDataId) = 0;
    // Writes the quest's goals, steps and reward choices as chat lines.
    virtual void PrintDebugInfo() = 0;

protected:
    ~IQuest() = default;
};

class IQuestMgr {
public:
    // Null when no quest is active.
    virtual IQuest* GetActiveQuest() = 0;
    // In the order the server reported them; an index not below the count
    // is reported and answers null.
    virtual const Content::IQuestDef* GetCompletedQuest(uint32_t index) = 0;
    virtual uint32_t GetCompletedQuestCount() = 0;
    virtual CPlayer* GetPlayer() = 0;
    // Only once the server reported the quest state; a listener already
    // listed is reported and not added twice.
    virtual void AddNotify(IQuestMgrNotify* notify) = 0;
    // Only once the server reported the quest state; a listener not listed
    // is reported.
    virtual void RemoveNotify(IQuestMgrNotify* notify) = 0;

protected:
    ~IQuestMgr() = default;
};

}  // namespace CharClient
