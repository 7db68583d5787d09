/*
 * Turns quest notifications into a single hint: a new active goal starts a timer, the timer shows
 * the hint or tries again, and the end of that goal completes the lesson. Watch joins the quest
 * manager and its active quest through m_quests, and the callbacks accept events from those two
 * objects alone, as the asserts state. m_goal ties the steps together.
 */
#include "Game/Hint/HintPersonalStory.h"

#include "Core/Common/Assert.h"

namespace HintClient {

namespace {

constexpr uint32_t HINT_PERSONAL_STORY_SHOW_MS = 2000;
constexpr uint32_t HINT_PERSONAL_STORY_RETRY_MS = 5000;

}  // namespace

CHintPersonalStory::CHintPersonalStory(CContext* context)
    : CHintKind(context, u"Kx2.Common.Hint.Personal Story") {}

void CHintPersonalStory::Watch() {
    m_quests.WatchPlayer();
}

void CHintPersonalStory::Unwatch() {
    m_quests.Unwatch();
    m_goal = nullptr;
}

void CHintPersonalStory::OnActiveQuestChanged(CharClient::IQuestMgr* questMgr, CharClient::IQuest*) {
    ASSERTMSG(questMgr == m_quests.GetQuestMgr(), "questMgr == m_questMgr");
    if (!StopWhenDone())
        m_quests.FollowActiveQuest();
}

void CHintPersonalStory::OnQuestMgrReset(CharClient::IQuestMgr* questMgr) {
    ASSERTMSG(questMgr == m_quests.GetQuestMgr(), "questMgr == m_questMgr");
    Stop();
}

void CHintPersonalStory::OnActiveGoalChanged(CharClient::IQuest* quest, const Content::IQuestGoal* previousGoal) {
    ASSERTMSG(quest == m_quests.GetQuest(), "quest == m_quest");
    if (StopWhenDone())
        return;
    // With m_goal still null this cannot match, so the first change seen only starts the timer.
    // Once goal A is stored, a change from A to B completes the lesson.
    if (previousGoal && previousGoal == m_goal) {
        Complete();
        return;
    }
    if (const Content::IQuestGoal* goal = quest->GetActiveGoal()) {
        AddTimer(TIMER_SHOW, HINT_PERSONAL_STORY_SHOW_MS);
        m_goal = goal;
    }
}

// A completed quest has finished every goal, the one announced among them.
void CHintPersonalStory::OnQuestCompleted(CharClient::IQuest* quest) {
    ASSERTMSG(quest == m_quests.GetQuest(), "quest == m_quest");
    if (!StopWhenDone() && m_goal)
        Complete();
}

void CHintPersonalStory::OnQuestDestroyed(CharClient::IQuest* quest) {
    ASSERTMSG(quest == m_quests.GetQuest(), "quest == m_quest");
    m_quests.UnwatchQuest();
}

void CHintPersonalStory::OnHintTimer(uint32_t) {
    if (StopWhenDone())
        return;
    // The retry is armed before the checks, so a failed attempt needs no branch of its own; after
    // Show, ClearTimers removes the entry just added.
    AddTimer(TIMER_SHOW, HINT_PERSONAL_STORY_RETRY_MS);
    if (!IsPaused() && IsAvailable()) {
        Show();
        ClearTimers();
    }
}

}  // namespace HintClient
