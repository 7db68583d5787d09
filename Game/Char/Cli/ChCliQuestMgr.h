#pragma once
// The quest manager a player embeds, its active quest and that quest's step
// objects (ChCliQuest.h has their interfaces). The server's quest messages
// (ChCliMsgHandleQuest.cpp) call one operation each; the manager applies it
// at once and tells its listeners after the change. A message sequence the
// server does not send (a second active quest, a step of no goal) is
// reported through the error reporter and, where it names something that
// is not there, not applied. Client context thread only.

#include "Core/Collections/Array.h"
#include "Game/Char/Cli/ChCliNotifyList.h"
#include "Game/Char/Cli/ChCliQuest.h"
#include "Game/MapLayout/Cli/MlCliContext.h"

#include <cstdint>

namespace CharClient {

class CQuestMgr;

// The step flags: the server may overwrite the whole word (message 202).
enum : uint32_t {
    QUEST_STEP_BIT_COMPLETE = 1u << 0,
    QUEST_STEP_BIT_HIDDEN = 1u << 1,
    QUEST_STEP_BIT_SUPPRESSED = 1u << 2,
};

// Where the quest's requests go: the game connection, or a test's sink.
class IQuestRequests {
public:
    // Request 60.
    virtual bool SendChooseReward(uint32_t itemDataId) = 0;
    // Request 150.
    virtual bool SendGuestCompletion(uint8_t answer) = 0;

protected:
    ~IQuestRequests() = default;
};
// Null restores the game connection.
void ChCliQuestSetRequests(IQuestRequests* requests);

// A point with three coordinates; unset while every one is FLT_MAX.
struct QuestPosition {
    float x;
    float y;
    float z;
    bool operator==(const QuestPosition&) const = default;
};
extern const QuestPosition QUEST_POSITION_UNSET;
bool QuestPositionIsSet(const QuestPosition& position);

class CQuestStep final : public IQuestStep {
public:
    // The flags start with the definition's Hidden flag alone.
    explicit CQuestStep(const Content::IQuestStep* step);

    const Content::IQuestStep* GetStep() override { return m_step; }
    bool IsComplete() override { return (m_flags & QUEST_STEP_BIT_COMPLETE) != 0; }
    bool IsUnrevealed() override { return (m_flags & QUEST_STEP_BIT_HIDDEN) != 0; }
    bool IsHidden() override;
    bool IsNoUi() override;
    uint32_t GetObjectiveId() override { return m_objectiveId; }

    // The step definition's Id (0 without a definition).
    int32_t GetId() const;
    bool HasDefFlag(uint32_t flag) const;
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    void SetFlag(uint32_t bit, bool on) { m_flags = on ? m_flags | bit : m_flags & ~bit; }
    void SetObjectiveId(uint32_t objectiveId) { m_objectiveId = objectiveId; }

private:
    const Content::IQuestStep* m_step;
    uint32_t m_flags;
    uint32_t m_objectiveId = 0;
};

class CQuest final : public IQuest {
public:
    // questDef is never null (the manager checks it).
    CQuest(CQuestMgr* questMgr, const Content::IQuestDef* questDef, bool complete);
    ~CQuest();
    CQuest(const CQuest&) = delete;
    CQuest& operator=(const CQuest&) = delete;

    // IQuest
    const Content::IQuestDef* GetGuestCompletionSuccessorQuestDef() override {
        return m_guestCompletionSuccessorQuestDef;
    }
    IQuestMgr* GetQuestMgr() override;
    const Content::IQuestDef* GetQuestDef() override { return m_questDef; }
    const Content::IQuestGoal* GetActiveGoal() override { return m_activeGoal; }
    IQuestStep* GetQuestStep(uint32_t index) override;
    bool IsComplete() override { return (m_flags & QUEST_BIT_COMPLETE) != 0; }
    bool IsGoalComplete(const Content::IQuestGoal* goal) override;
    bool IsGuestCompletionAvailable() override { return m_guestCompletionIsAvailable; }
    bool IsFinalGoalActive() override;
    void AddNotify(IQuestNotify* notify) override { m_notifyList.Add(notify); }
    void RemoveNotify(IQuestNotify* notify) override { m_notifyList.Remove(notify); }
    void RequestGuestCompletion(uint8_t answer) override;
    void ChooseReward(uint32_t itemDataId) override;
    void PrintDebugInfo() override;

    // The server's operations (the manager forwards them).
    bool SetActiveGoal(int32_t goalId);
    // Answers the definition of the completed step, null when none matched.
    const Content::IQuestStep* CompleteStep(int32_t stepId);
    void SetStepState(int32_t stepId, uint32_t flags, uint32_t objectiveId);
    void SetStepObjective(int32_t stepId, uint32_t objectiveId);
    // Answers the revealed step's definition, null when none matched.
    const Content::IQuestStep* RevealStep(int32_t stepId);
    void SetStepSuppressed(int32_t stepId, bool suppressed);
    void SetGuestCompletion(bool isAvailable, const Content::IQuestDef* successorQuestDef);

    // The first step object whose definition has the id, or null.
    CQuestStep* FindStep(int32_t stepId);
    uint32_t GetStepCount() const { return m_stepArray.Count(); }
    // Tells the listeners the quest goes; each must have left afterwards.
    void NotifyDestroyed();

private:
    enum : uint32_t { QUEST_BIT_COMPLETE = 1u << 0 };

    // The index of the goal in the definition's Goal list, or the count.
    uint32_t FindGoalIndex(const Content::IQuestGoal* goal) const;
    void CompleteActiveGoal();
    void FreeSteps();

    const Content::IQuestGoal* m_activeGoal = nullptr;
    bool m_guestCompletionIsAvailable = false;
    const Content::IQuestDef* m_guestCompletionSuccessorQuestDef = nullptr;
    TManagerNotifyList<IQuestNotify> m_notifyList;
    const Content::IQuestGoal* m_previousGoal = nullptr;
    const Content::IQuestDef* m_questDef;
    CQuestMgr* m_questMgr;
    TFArray<CQuestStep*> m_stepArray;
    uint32_t m_flags = 0;
};

class CQuestMgr : public IQuestMgr, public MapLayoutClient::IContextNotify {
public:
    explicit CQuestMgr(CPlayer* player);
    virtual ~CQuestMgr();
    CQuestMgr(const CQuestMgr&) = delete;
    CQuestMgr& operator=(const CQuestMgr&) = delete;

    // IQuestMgr
    IQuest* GetActiveQuest() override;
    const Content::IQuestDef* GetCompletedQuest(uint32_t index) override;
    uint32_t GetCompletedQuestCount() override { return m_completedQuests.Count(); }
    CPlayer* GetPlayer() override { return m_player; }
    void AddNotify(IQuestMgrNotify* notify) override;
    void RemoveNotify(IQuestMgrNotify* notify) override;

    // Set by message 580, cleared by Reset.
    bool IsInitialized() const { return (m_flags & BIT_INITIALIZED) != 0; }
    CQuest* GetActiveCQuest() { return m_activeQuest; }

    // The server's operations, one per quest message.
    void SetActiveQuest(const Content::IQuestDef* questDef, bool complete);  // 196
    void AnnounceActiveQuest();                                              // 197
    void RemoveActiveQuest(uint32_t questDataId);                            // 198
    void SetActiveGoal(int32_t goalId);                                      // 199
    void ClearCompletedQuests();                                             // 200
    void CompleteStep(int32_t stepId);                                       // 201
    void SetStepState(int32_t stepId, uint32_t flags, uint32_t objectiveId); // 202
    void RevealStep(int32_t stepId);                                         // 203
    void SetStepSuppressed(int32_t stepId, bool suppressed);                 // 122
    void SetStepObjective(int32_t stepId, uint32_t objectiveId);             // 508
    void Reset();                                                            // 523
    void SetGuestCompletion(bool isAvailable, const Content::IQuestDef* successorQuestDef);  // 532
    // The definitions found for the message's ids, in message order (579).
    void AddCompletedQuests(const Content::IQuestDef* const* questDefs, uint32_t count);
    void SetReported();                                                                       // 580
    void SetDestinations(const QuestPosition& redirectorPosition, const QuestPosition& targetPosition);  // 623

    // The destination markers of the quest, through the players' point
    // markers (ChCliPlayerPointMarkers).
    void UpdateDestinationMarkers();
    // The hints on the floor changers of the route from the controlled
    // character's floor to the redirector point's floor: the old ones are
    // dropped, and each changer on the new route shows the quest at the end
    // where the route enters it.
    void RefreshFloorChangers();
    // MapLayoutClient::IContextNotify: a floor change refreshes the hints.
    void OnMapChanged(int32_t previousFloor, const uint64_t& previousAreaId, uint32_t previousAreaFlags) override;
    const QuestPosition& GetTargetPosition() const { return m_targetPosition; }
    const QuestPosition& GetRedirectorPosition() const { return m_redirectorPosition; }
    bool HasTargetMarker() const { return m_targetMarker != 0; }
    bool HasRedirectorMarker() const { return m_redirectorMarker != 0; }
    // The ids of the floor changers that show the quest's hints.
    const TFArray<uint32_t>& GetHintedFloorChangers() const { return m_floorChangerIds; }

private:
    enum : uint32_t { BIT_INITIALIZED = 1u << 0 };

    // The active quest, reported as "m_activeQuest" when there is none.
    CQuest* RequireActiveQuest();
    void DestroyActiveQuest(CQuest* quest);
    void DestroyMarkers();
    // Whether the step of the id has that definition flag; reports the
    // missing step object ("questStep") or definition ("contentStep").
    bool StepHasDefFlag(int32_t stepId, uint32_t flag);

    TManagerNotifyList<IQuestMgrNotify> m_notifyList;
    CQuest* m_activeQuest = nullptr;
    TFArray<const Content::IQuestDef*> m_completedQuests;
    uint32_t m_flags = 0;
    // Point-marker handles; 0 for none.
    uint32_t m_targetMarker = 0;
    QuestPosition m_targetPosition;
    uint32_t m_redirectorMarker = 0;
    QuestPosition m_redirectorPosition;
    // By id: a changer may have gone with the map layout's reset.
    TFArray<uint32_t> m_floorChangerIds;
    CPlayer* m_player;
};

}  // namespace CharClient
