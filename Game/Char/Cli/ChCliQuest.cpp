// The active quest and its step objects: the goal the server made active,
// one step object per step of that goal, the guest completion offer, and
// the quest's two requests.

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliMsgQuest.h"
#include "Game/Char/Cli/ChCliMsgSend.h"
#include "Game/Char/Cli/ChCliQuestMgr.h"
#include "Game/Content/ContentInterfaces.h"

#include <cfloat>

namespace CharClient {

namespace {

// Tracks which goal of a quest is active and what has been done on its steps, and passes each
// change to the quest's listeners. SetActiveGoal builds the step objects, the step methods change
// them by id, and finishing the last open step ends the goal and frees them. The quest then either
// waits for the next SetActiveGoal or, after its final goal, is complete. The player's two answers
// leave through a replaceable request object, which by default sends protocol messages.
class CQuestProtocolRequests final : public IQuestRequests {
public:
    bool SendChooseReward(uint32_t itemDataId) override {
        ChMsgSendQuestChooseReward msg;
        msg.value = itemDataId;
        return ChCliMsgSend(msg);
    }
    bool SendGuestCompletion(uint8_t answer) override {
        ChMsgSendQuestGuestCompletion msg;
        msg.value = answer;
        return ChCliMsgSend(msg);
    }
};

CQuestProtocolRequests s_questProtocolRequests;
IQuestRequests* s_questRequests = &s_questProtocolRequests;

}  // namespace

// Null brings the default sender back. The object is not owned, so it has to stay alive until
// another one is set.
void ChCliQuestSetRequests(IQuestRequests* requests) {
    s_questRequests = requests ? requests : &s_questProtocolRequests;
}

// The largest float marks an unset position, so that the origin (0, 0, 0) remains a valid one.
const QuestPosition QUEST_POSITION_UNSET = {FLT_MAX, FLT_MAX, FLT_MAX};

bool QuestPositionIsSet(const QuestPosition& position) {
    return !(position == QUEST_POSITION_UNSET);
}

// --- CQuestStep ------------------------------------------------------------

CQuestStep::CQuestStep(const Content::IQuestStep* step)
    : m_step(step), m_flags(step ? step->GetFlags() & uint32_t(Content::QUEST_STEP_FLAG_HIDDEN) : 0u) {}

bool CQuestStep::IsNoUi() {
    return HasDefFlag(Content::QUEST_STEP_FLAG_NO_UI);
}

bool CQuestStep::IsHidden() {
    // A step can be hidden for three separate reasons. The two flag bits can change during play,
    // but the no-UI flag comes from the definition, so revealing such a step does not make it
    // visible.
    return IsNoUi() || (m_flags & (QUEST_STEP_BIT_SUPPRESSED | QUEST_STEP_BIT_HIDDEN)) != 0;
}

int32_t CQuestStep::GetId() const {
    // The 0 for a step without a definition could equal an id asked for, so searches by id test
    // GetStep() first.
    return m_step ? m_step->GetId() : 0;
}

bool CQuestStep::HasDefFlag(uint32_t flag) const {
    return m_step && (m_step->GetFlags() & flag) != 0;
}

// --- CQuest ----------------------------------------------------------------

CQuest::CQuest(CQuestMgr* questMgr, const Content::IQuestDef* questDef, bool complete)
    : m_questDef(questDef), m_questMgr(questMgr), m_flags(complete ? uint32_t(QUEST_BIT_COMPLETE) : 0u) {}

CQuest::~CQuest() {
    FreeSteps();
}

IQuestMgr* CQuest::GetQuestMgr() {
    return m_questMgr;
}

// Step pointers obtained from GetQuestStep or FindStep dangle after this call; the definitions
// they referred to are not freed.
void CQuest::FreeSteps() {
    for (CQuestStep* step : m_stepArray)
        delete step;
    m_stepArray.SetCount(0);
}

// The destructor makes no such call, so the code that ends a quest has to make it while the object
// still exists.
void CQuest::NotifyDestroyed() {
    m_notifyList.BroadcastDestroyed(&IQuestNotify::OnQuestDestroyed, static_cast<IQuest*>(this));
}

IQuestStep* CQuest::GetQuestStep(uint32_t index) {
    ASSERTMSG(index < m_stepArray.Count(), "index < m_stepArray.Count()");
    return index < m_stepArray.Count() ? m_stepArray[index] : nullptr;
}

// Answers the goal count when the goal is not listed, so callers must compare against it before
// using the result as an index.
uint32_t CQuest::FindGoalIndex(const Content::IQuestGoal* goal) const {
    const uint32_t count = m_questDef->GetGoalCount();
    for (uint32_t index = 0; index < count; ++index) {
        if (m_questDef->GetGoal(index) == goal)
            return index;
    }
    return count;
}

bool CQuest::IsGoalComplete(const Content::IQuestGoal* goal) {
    ASSERTMSG(goal, "goal");
    if (!goal)
        return false;
    if (goal == m_activeGoal)
        return IsComplete();
    const uint32_t index = FindGoalIndex(goal);
    if (index == m_questDef->GetGoalCount()) {
        ASSERT_ALWAYS("Could not find goal.");
        return false;
    }
    // Goals run in list order: with the second of three active, the index in force is 1, so the
    // first (0 < 1) is done and the third (2 < 1) is not.
    if (m_activeGoal)
        return index < FindGoalIndex(m_activeGoal);
    if (IsComplete())
        return true;
    // Between two goals the goals up to the one just finished are done,
    // not the ones still to come.
    return m_previousGoal && index <= FindGoalIndex(m_previousGoal);
}

bool CQuest::IsFinalGoalActive() {
    if (!m_activeGoal)
        return false;
    const uint32_t count = m_questDef->GetGoalCount();
    // The index is moved up by one rather than the count down, so a quest without goals cannot
    // wrap below zero. With three goals only index 2 gives 2 + 1 == 3.
    return FindGoalIndex(m_activeGoal) + 1 == count;
}

void CQuest::RequestGuestCompletion(uint8_t answer) {
    ASSERTMSG(m_guestCompletionIsAvailable, "m_guestCompletionIsAvailable");
    // Answering does not withdraw the offer here; it stands until SetGuestCompletion changes it.
    if (m_guestCompletionIsAvailable)
        s_questRequests->SendGuestCompletion(answer);
}

void CQuest::ChooseReward(uint32_t itemDataId) {
    ASSERTMSG(IsComplete(), "IsComplete()");
    // A quest without item rewards sends 0, whatever item the caller passed.
    if (IsComplete())
        s_questRequests->SendChooseReward(m_questDef->GetItemRewardCount() ? itemDataId : 0);
}

bool CQuest::SetActiveGoal(int32_t goalId) {
    ASSERTMSG(!IsComplete(), "!IsComplete()");
    ASSERTMSG(!m_activeGoal, "!m_activeGoal");
    ASSERTMSG(!m_stepArray.Count(), "!m_stepArray.Count()");
    const Content::IQuestGoal* goal = nullptr;
    // The lookup is done before anything is changed, so an unknown goal id leaves the quest and
    // its steps as they were.
    for (uint32_t index = 0; index < m_questDef->GetGoalCount() && !goal; ++index) {
        const Content::IQuestGoal* listed = m_questDef->GetGoal(index);
        if (listed && listed->GetId() == goalId)
            goal = listed;
    }
    ASSERTMSG(goal, "goal");
    if (!goal)
        return false;
    // A goal that is still active gives its steps up to the new one.
    FreeSteps();
    m_activeGoal = goal;
    for (uint32_t index = 0; index < goal->GetStepCount(); ++index)
        m_stepArray.Add(new CQuestStep(goal->GetStep(index)));
    // The last finished goal is passed as the old one, and making that same goal active again is
    // not announced. By now the new steps are in place, so a listener can read them.
    if (m_previousGoal != goal)
        m_notifyList.Broadcast(&IQuestNotify::OnActiveGoalChanged, static_cast<IQuest*>(this), m_previousGoal);
    return true;
}

CQuestStep* CQuest::FindStep(int32_t stepId) {
    for (CQuestStep* step : m_stepArray) {
        if (step->GetStep() && step->GetId() == stepId)
            return step;
    }
    return nullptr;
}

const Content::IQuestStep* CQuest::CompleteStep(int32_t stepId) {
    ASSERTMSG(!IsComplete(), "!IsComplete()");
    ASSERTMSG(m_activeGoal, "m_activeGoal");
    if (!m_activeGoal)
        return nullptr;
    const Content::IQuestStep* stepDef = nullptr;
    bool incompleteLeft = false;
    // One pass marks the step and looks for others still open. Hidden and suppressed steps count
    // as open too. With steps 1 and 2, completing 1 leaves 2 open, and completing 2 then ends the
    // goal.
    for (CQuestStep* step : m_stepArray) {
        if (step->GetStep() && step->GetId() == stepId) {
            step->SetFlag(QUEST_STEP_BIT_COMPLETE, true);
            stepDef = step->GetStep();
        } else if (!step->IsComplete()) {
            incompleteLeft = true;
        }
    }
    ASSERTMSG(stepDef, "questStep");
    if (!stepDef)
        return nullptr;
    // Ending the goal frees the step objects, so from here on only the definition may be used.
    // Listeners hear of the last step after any quest completion it caused.
    if (!incompleteLeft)
        CompleteActiveGoal();
    m_notifyList.Broadcast(&IQuestNotify::OnStepCompleted, static_cast<IQuest*>(this), stepDef);
    return stepDef;
}

void CQuest::CompleteActiveGoal() {
    ASSERTMSG(!IsComplete(), "!IsComplete()");
    // With three goals, finishing index 1 finds a next goal at index 2, while finishing index 2
    // finds none and completes the quest.
    const uint32_t index = FindGoalIndex(m_activeGoal);
    const Content::IQuestGoal* next =
        index + 1 < m_questDef->GetGoalCount() ? m_questDef->GetGoal(index + 1) : nullptr;
    // The finished goal is remembered before the active one is cleared: IsGoalComplete needs it
    // between two goals, and SetActiveGoal reports it as the old goal.
    m_previousGoal = m_activeGoal;
    m_activeGoal = nullptr;
    FreeSteps();
    // The next goal is not activated here; the quest stays without an active goal or steps until
    // SetActiveGoal is called.
    if (next)
        return;
    m_flags |= QUEST_BIT_COMPLETE;
    m_previousGoal = m_activeGoal;
    m_notifyList.Broadcast(&IQuestNotify::OnQuestCompleted, static_cast<IQuest*>(this));
    m_notifyList.Broadcast(&IQuestNotify::OnActiveGoalChanged, static_cast<IQuest*>(this), m_previousGoal);
}

void CQuest::SetStepState(int32_t stepId, uint32_t flags, uint32_t objectiveId) {
    ASSERTMSG(!IsComplete(), "!IsComplete()");
    ASSERTMSG(m_activeGoal, "m_activeGoal");
    // Steps exist only while a goal is active, so without one the search finds nothing and the
    // method returns unchanged. The listeners are not told of this change.
    CQuestStep* step = FindStep(stepId);
    ASSERTMSG(step, "currStep != termStep");
    if (!step)
        return;
    step->SetFlags(flags);
    step->SetObjectiveId(objectiveId);
}

void CQuest::SetStepObjective(int32_t stepId, uint32_t objectiveId) {
    ASSERTMSG(m_activeGoal, "m_activeGoal");
    CQuestStep* step = FindStep(stepId);
    ASSERTMSG(step, "currStep != termStep");
    if (!step)
        return;
    // An objective id of 0 means that none has been assigned yet; this method is meant for the
    // first assignment, while SetStepState may replace one.
    ASSERTMSG(!step->GetObjectiveId(), "!(*currStep)->m_objectiveId");
    step->SetObjectiveId(objectiveId);
}

const Content::IQuestStep* CQuest::RevealStep(int32_t stepId) {
    CQuestStep* step = FindStep(stepId);
    ASSERTMSG(step, "currStep != termStep");
    if (!step)
        return nullptr;
    step->SetFlag(QUEST_STEP_BIT_HIDDEN, false);
    // The definition is taken before the broadcast, since a listener may cause the step object to
    // be deleted.
    const Content::IQuestStep* stepDef = step->GetStep();
    m_notifyList.Broadcast(&IQuestNotify::OnStepRevealed, static_cast<IQuest*>(this), stepDef);
    // A listener may have changed the steps: take the step again.
    step = FindStep(stepId);
    // A step that is also suppressed or has no UI stays hidden after the reveal, and then no
    // visibility change is sent.
    if (step && !step->IsHidden())
        m_notifyList.Broadcast(&IQuestNotify::OnStepVisibilityChanged, static_cast<IQuest*>(this), stepDef);
    return stepDef;
}

void CQuest::SetStepSuppressed(int32_t stepId, bool suppressed) {
    ASSERTMSG(m_activeGoal, "m_activeGoal");
    CQuestStep* step = FindStep(stepId);
    ASSERTMSG(step, "currStep != termStep");
    if (!step)
        return;
    step->SetFlag(QUEST_STEP_BIT_SUPPRESSED, suppressed);
    // Sent even when the step stays hidden for another reason, so listeners should ask IsHidden()
    // for the result.
    m_notifyList.Broadcast(&IQuestNotify::OnStepVisibilityChanged, static_cast<IQuest*>(this), step->GetStep());
}

void CQuest::SetGuestCompletion(bool isAvailable, const Content::IQuestDef* successorQuestDef) {
    const bool oldIsAvailable = m_guestCompletionIsAvailable;
    const Content::IQuestDef* oldSuccessor = m_guestCompletionSuccessorQuestDef;
    ASSERTMSG(isAvailable != oldIsAvailable || successorQuestDef != oldSuccessor,
              "(isAvailable != m_guestCompletionIsAvailable) || (successorQuestDef != "
              "m_guestCompletionSuccessorQuestDef)");
    // The new state is stored before the broadcast: listeners read the current offer from the
    // quest and get the old one as arguments.
    m_guestCompletionIsAvailable = isAvailable;
    m_guestCompletionSuccessorQuestDef = successorQuestDef;
    m_notifyList.Broadcast(&IQuestNotify::OnGuestCompletionChanged, static_cast<IQuest*>(this), oldIsAvailable,
                           oldSuccessor);
}

}  // namespace CharClient
