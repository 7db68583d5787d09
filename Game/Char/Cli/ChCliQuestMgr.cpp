// The quest manager: the active quest's life, the completed quests, the
// reported flag and the destination points.

#include "Game/Char/Cli/ChCliQuestMgr.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/MapLayout/Cli/MlConst.h"
#include "Game/Mission/MsCli.h"

#include <utility>

namespace CharClient {

namespace {

// The marker definitions of the two destinations.
constexpr const char16_t* QUEST_MARKER_REDIRECTOR_NAME = u"Kx2.Common.Marker.Marker Quest Redirector";
constexpr const char16_t* QUEST_MARKER_TARGET_NAME = u"Kx2.Common.Marker.Marker Quest Target MAP ONLY";

Vec3 QuestMarkerPoint(const QuestPosition& position) {
    return {position.x, position.y, position.z};
}

}  // namespace

// Registering with the map layout is what brings the OnMapChanged notices. The destructor has to
// undo it, or the layout would keep a pointer to a freed manager.
CQuestMgr::CQuestMgr(CPlayer* player)
    : m_targetPosition(QUEST_POSITION_UNSET), m_redirectorPosition(QUEST_POSITION_UNSET), m_player(player) {
    MlCliContextGet()->AddNotify(this);
}

CQuestMgr::~CQuestMgr() {
    // The layout is looked up with the Find call and checked for null, because it may already be
    // gone when the manager dies.
    if (MapLayoutClient::IContext* layout = MlCliContextFind())
        layout->RemoveNotify(this);
    // Reset reports a call on a manager that is not initialized, so a manager whose state was
    // never reported skips it and is cleaned up by the steps below. After a Reset those steps find
    // nothing left to do.
    if (IsInitialized())
        Reset();
    DestroyMarkers();
    // A quest set but never reported goes with the manager all the same.
    if (CQuest* quest = m_activeQuest) {
        m_activeQuest = nullptr;
        DestroyActiveQuest(quest);
    }
}

IQuest* CQuestMgr::GetActiveQuest() {
    return m_activeQuest;
}

const Content::IQuestDef* CQuestMgr::GetCompletedQuest(uint32_t index) {
    ASSERTMSG(index < m_completedQuests.Count(), "index < m_count");
    return index < m_completedQuests.Count() ? m_completedQuests[index] : nullptr;
}

void CQuestMgr::AddNotify(IQuestMgrNotify* notify) {
    ASSERTMSG(IsInitialized(), "m_flags.TestBit(BIT_INITIALIZED)");
    if (IsInitialized())
        m_notifyList.Add(notify);
}

void CQuestMgr::RemoveNotify(IQuestMgrNotify* notify) {
    ASSERTMSG(IsInitialized(), "m_flags.TestBit(BIT_INITIALIZED)");
    if (IsInitialized())
        m_notifyList.Remove(notify);
}

// Reports a missing active quest and returns null, so callers still have to test the result.
CQuest* CQuestMgr::RequireActiveQuest() {
    ASSERTMSG(m_activeQuest, "m_activeQuest");
    return m_activeQuest;
}

// Callers clear m_activeQuest before calling this, so a quest listener that asks the manager
// during NotifyDestroyed no longer finds the dying quest. The quest itself stays valid until the
// delete.
void CQuestMgr::DestroyActiveQuest(CQuest* quest) {
    quest->NotifyDestroyed();
    delete quest;
}

// Creates the quest silently; listeners hear of it only through AnnounceActiveQuest, which leaves
// room to fill in the quest's state in between. An existing quest is never replaced: it must be
// removed first.
void CQuestMgr::SetActiveQuest(const Content::IQuestDef* questDef, bool complete) {
    ASSERTMSG(!m_activeQuest, "!m_activeQuest");
    ASSERTMSG(questDef, "questDef");
    if (m_activeQuest || !questDef)
        return;
    m_activeQuest = new CQuest(this, questDef, complete);
}

void CQuestMgr::AnnounceActiveQuest() {
    if (!RequireActiveQuest())
        return;
    m_notifyList.Broadcast(&IQuestMgrNotify::OnActiveQuestChanged, static_cast<IQuestMgr*>(this),
                           static_cast<IQuest*>(nullptr));
    // Destinations may have arrived before the quest, when UpdateDestinationMarkers had no goal to
    // work with and returned. They get their markers here, provided the quest has an active goal
    // by now.
    const bool positionSet = QuestPositionIsSet(m_targetPosition) || QuestPositionIsSet(m_redirectorPosition);
    if (positionSet && !m_targetMarker && !m_redirectorMarker)
        UpdateDestinationMarkers();
}

void CQuestMgr::RemoveActiveQuest(uint32_t questDataId) {
    CQuest* quest = RequireActiveQuest();
    if (!quest)
        return;
    // A differing id is only reported; the active quest is removed all the same.
    ASSERTMSG(quest->GetQuestDef()->GetDataId() == questDataId,
              "m_activeQuest->GetQuestDef()->GetDataId() == questDataId");
    // Cleared before the broadcast, so GetActiveQuest already answers null while listeners can
    // still read the old quest through the previous argument.
    m_activeQuest = nullptr;
    m_notifyList.Broadcast(&IQuestMgrNotify::OnActiveQuestChanged, static_cast<IQuestMgr*>(this),
                           static_cast<IQuest*>(quest));
    DestroyActiveQuest(quest);
}

void CQuestMgr::SetActiveGoal(int32_t goalId) {
    CQuest* quest = RequireActiveQuest();
    if (quest && quest->SetActiveGoal(goalId))
        UpdateDestinationMarkers();
}

void CQuestMgr::ClearCompletedQuests() {
    m_completedQuests.SetCount(0);
}

// Answers false when there is no active quest, no such step or no definition; the missing step or
// definition is also reported.
bool CQuestMgr::StepHasDefFlag(int32_t stepId, uint32_t flag) {
    CQuestStep* step = m_activeQuest ? m_activeQuest->FindStep(stepId) : nullptr;
    ASSERTMSG(step, "questStep");
    const Content::IQuestStep* stepDef = step ? step->GetStep() : nullptr;
    ASSERTMSG(!step || stepDef, "contentStep");
    return stepDef && (stepDef->GetFlags() & flag) != 0;
}

void CQuestMgr::CompleteStep(int32_t stepId) {
    CQuest* quest = RequireActiveQuest();
    if (!quest || !quest->CompleteStep(stepId))
        return;
    // A listener may have removed the quest during the broadcasts.
    if (m_activeQuest != quest)
        return;
    // A completed quest is listed here but also stays the active one until RemoveActiveQuest or
    // Reset, so its reward can still be chosen.
    if (quest->IsComplete()) {
        m_completedQuests.Add(quest->GetQuestDef());
        return;
    }
    // Completing a step with this flag may lift the last obstacle to the markers.
    // UpdateDestinationMarkers decides, since another revealed step of the goal can still hold
    // them back.
    if (quest->GetActiveGoal() && StepHasDefFlag(stepId, Content::QUEST_STEP_FLAG_HIDE_DESTINATION_MARKERS))
        UpdateDestinationMarkers();
}

void CQuestMgr::SetStepState(int32_t stepId, uint32_t flags, uint32_t objectiveId) {
    if (CQuest* quest = RequireActiveQuest())
        quest->SetStepState(stepId, flags, objectiveId);
}

void CQuestMgr::RevealStep(int32_t stepId) {
    CQuest* quest = RequireActiveQuest();
    if (!quest || !quest->RevealStep(stepId) || m_activeQuest != quest)
        return;
    // The counterpart of CompleteStep: once revealed, such a step takes the markers away until it
    // is done.
    if (StepHasDefFlag(stepId, Content::QUEST_STEP_FLAG_HIDE_DESTINATION_MARKERS))
        DestroyMarkers();
}

void CQuestMgr::SetStepSuppressed(int32_t stepId, bool suppressed) {
    if (CQuest* quest = RequireActiveQuest())
        quest->SetStepSuppressed(stepId, suppressed);
}

// Unlike the neighbouring step calls, this one ignores a missing active quest without reporting
// it.
void CQuestMgr::SetStepObjective(int32_t stepId, uint32_t objectiveId) {
    if (m_activeQuest)
        m_activeQuest->SetStepObjective(stepId, objectiveId);
}

void CQuestMgr::Reset() {
    ASSERTMSG(IsInitialized(), "m_flags.TestBit(BIT_INITIALIZED)");
    if (!IsInitialized())
        return;
    // Must come before the initialized flag is cleared: listeners remove themselves during this
    // call, and RemoveNotify refuses to work without the flag.
    m_notifyList.BroadcastDestroyed(&IQuestMgrNotify::OnQuestMgrReset, static_cast<IQuestMgr*>(this));
    if (CQuest* quest = m_activeQuest) {
        m_activeQuest = nullptr;
        DestroyActiveQuest(quest);
    }
    m_completedQuests.Free();
    m_flags &= ~BIT_INITIALIZED;
    DestroyMarkers();
}

void CQuestMgr::SetGuestCompletion(bool isAvailable, const Content::IQuestDef* successorQuestDef) {
    if (CQuest* quest = RequireActiveQuest())
        quest->SetGuestCompletion(isAvailable, successorQuestDef);
}

// Appends to the quests already listed, so several calls add up. A null entry is reported and
// skipped.
void CQuestMgr::AddCompletedQuests(const Content::IQuestDef* const* questDefs, uint32_t count) {
    m_completedQuests.SetAlloc(m_completedQuests.Count() + count, m_completedQuests.Count());
    for (uint32_t index = 0; index < count; ++index) {
        ASSERTMSG(questDefs[index], "questDef");
        if (questDefs[index])
            m_completedQuests.Add(questDefs[index]);
    }
}

void CQuestMgr::SetReported() {
    if (IsInitialized())
        return;
    // Set before the player is told, so that whoever reacts to the notice can already call
    // AddNotify. Repeated reports do nothing until a Reset clears the flag.
    m_flags |= BIT_INITIALIZED;
    m_player->NotifyQuestMgrReported();
}

void CQuestMgr::SetDestinations(const QuestPosition& redirectorPosition, const QuestPosition& targetPosition) {
    m_redirectorPosition = redirectorPosition;
    m_targetPosition = targetPosition;
    // The old markers have to go first, because UpdateDestinationMarkers returns at once while
    // either handle is set.
    DestroyMarkers();
    UpdateDestinationMarkers();
}

void CQuestMgr::DestroyMarkers() {
    for (uint32_t* handle : {&m_targetMarker, &m_redirectorMarker}) {
        // The handle is zeroed before the removal call runs, and zero means no marker, so calling
        // this twice is harmless.
        if (*handle)
            ChCliPlayerPointMarkers()->RemovePointMarker(std::exchange(*handle, 0));
    }
}

// Creates markers for whichever destinations are set, but only from a state with no markers and
// with an active goal. With a redirector at (1, 2, 3) and an unset target, only the redirector
// marker appears.
void CQuestMgr::UpdateDestinationMarkers() {
    const bool targetSet = QuestPositionIsSet(m_targetPosition);
    const bool redirectorSet = QuestPositionIsSet(m_redirectorPosition);
    if ((!targetSet && !redirectorSet) || m_targetMarker || m_redirectorMarker)
        return;
    const Content::IQuestGoal* goal = m_activeQuest ? m_activeQuest->GetActiveGoal() : nullptr;
    if (!goal)
        return;
    // No markers while a revealed step that hides them is still to do.
    for (uint32_t index = 0; index < goal->GetStepCount() && index < m_activeQuest->GetStepCount(); ++index) {
        IQuestStep* step = m_activeQuest->GetQuestStep(index);
        const Content::IQuestStep* stepDef = step->GetStep();
        if (!step->IsComplete() && !step->IsUnrevealed() && stepDef &&
            (stepDef->GetFlags() & Content::QUEST_STEP_FLAG_HIDE_DESTINATION_MARKERS))
            return;
    }
    IPointMarkers* markers = ChCliPlayerPointMarkers();
    const Content::IQuestDef* questDef = m_activeQuest->GetQuestDef();
    if (redirectorSet)
        m_redirectorMarker = markers->AddQuestMarker(QuestMarkerPoint(m_redirectorPosition),
                                                     QUEST_MARKER_REDIRECTOR_NAME, questDef);
    if (targetSet)
        m_targetMarker = markers->AddQuestMarker(QuestMarkerPoint(m_targetPosition), QUEST_MARKER_TARGET_NAME, questDef);
    // Runs after the handles are assigned, since the hints depend on the redirector marker being
    // there.
    RefreshFloorChangers();
}

void CQuestMgr::RefreshFloorChangers() {
    MapLayoutClient::IContext* layout = MlCliContextGet();
    for (uint32_t id : m_floorChangerIds) {
        // Hints are remembered by id rather than by pointer, because a changer can vanish when the
        // layout is reset; one that is gone is skipped.
        if (MapLayoutClient::IFloorChanger* changer = layout->GetFloorChanger(id))
            changer->ResetMarkers();
    }
    m_floorChangerIds.Trim(0);
    if (!m_redirectorMarker)
        return;
    const Vec3 redirector = {m_redirectorPosition.x, m_redirectorPosition.y, m_redirectorPosition.z};
    const int32_t redirectorFloor = MlConstGetFloorAt(redirector, 0);
    const int32_t currentFloor = layout->GetCurrentFloor();
    CCharacter* character = m_player->GetControlledCharacter();
    IAgent* agent = character ? character->GetAgent() : nullptr;
    // On the redirector's own floor no hints are needed, and without an agent there is no starting
    // position. The old hints are already dropped by then.
    if (redirectorFloor == currentFloor || !agent)
        return;
    ASSERTMSG(MsCliGetMapDef(), "mapDef");
    if (!MsCliGetMapDef())
        return;
    TFArray<MapLayoutClient::IFloorChanger*> route;
    layout->FindFloorChangerPath(agent->GetPosition(), currentFloor, redirector, redirectorFloor, &route);
    const Content::IQuestDef* questDef = m_activeQuest ? m_activeQuest->GetQuestDef() : nullptr;
    ASSERTMSG(questDef, "questDef");
    if (!questDef)
        return;
    int32_t floor = currentFloor;
    for (MapLayoutClient::IFloorChanger* changer : route) {
        ASSERTMSG(changer, "floorChanger");
        if (!changer)
            continue;
        // Follows the route floor by floor and marks each changer at the end where the character
        // enters it. From floor 0 through changers 0-1 and 1-2, both are entered at the bottom and
        // the floor becomes 1, then 2. From floor 3 through changer 2-3, 3 < 3 fails, so the top
        // is marked and the floor becomes 2.
        const bool up = floor < changer->GetTopFloor();
        changer->SetQuestMarker(questDef, up);
        m_floorChangerIds.Push(changer->GetId());
        floor = up ? changer->GetTopFloor() : changer->GetBottomFloor();
    }
}

// The layout already reports the new floor when this is called, so equal values mean that only
// something else changed and the route still holds.
void CQuestMgr::OnMapChanged(int32_t previousFloor, const uint64_t&, uint32_t) {
    if (previousFloor != MlCliContextGet()->GetCurrentFloor())
        RefreshFloorChangers();
}

}  // namespace CharClient
