/*
 * Watches the active quest through m_quests and starts one timer when story work on this map is
 * over. Two callbacks can start it: OnStepCompleted for a quest that goes on, OnQuestDestroyed for
 * a finished one. Both decide by comparing a goal's map with the current map.
 */
#include "Game/Hint/HintInstanceLeave.h"

#include "Core/Common/Assert.h"
#include "Game/Content/ContentQuest.h"
#include "Game/Mission/MsCli.h"

namespace HintClient {

namespace {

constexpr uint32_t HINT_INSTANCE_LEAVE_SHOW_MS = 20000;

bool HintIsOnInstanceMap() {
    const Content::IMapDef* mapDef = MsCliGetMapDef();
    return mapDef && mapDef->GetMapType() == Content::MAP_TYPE_INSTANCE;
}

// Whether the goal's steps are done on the current map.
bool HintIsGoalHere(const Content::IQuestGoal* goal) {
    const Content::IMapDef* mapDef = MsCliGetMapDef();
    const uint32_t mapId = ContentQuestGoalMapId(goal);
    // A map id of 0 matches no map, so such a goal counts as lying elsewhere.
    return mapDef && mapId && mapId == mapDef->GetDataId();
}

}  // namespace

CHintInstanceLeave::CHintInstanceLeave(CContext* context)
    : CHintKind(context, u"Kx2.Common.Hint.Exiting Story Maps") {}

// Without a controlled player (it was just cleared) there is nothing to
// watch yet.
void CHintInstanceLeave::Watch() {
    if (HintIsOnInstanceMap())
        m_quests.WatchPlayer();
}

void CHintInstanceLeave::OnActiveQuestChanged(CharClient::IQuestMgr* questMgr, CharClient::IQuest*) {
    ASSERTMSG(questMgr == m_quests.GetQuestMgr(), "m_questMgr == questMgr");
    m_quests.FollowActiveQuest();
}

void CHintInstanceLeave::OnQuestMgrReset(CharClient::IQuestMgr* questMgr) {
    ASSERTMSG(questMgr == m_quests.GetQuestMgr(), "m_questMgr == questMgr");
    Stop();
}

// The step was done here and the quest's active goal lies elsewhere.
void CHintInstanceLeave::OnStepCompleted(CharClient::IQuest* quest, const Content::IQuestStep* stepDef) {
    ASSERTMSG(HintIsOnInstanceMap(), "mapDef->GetMapType() == Content::MAP_TYPE_INSTANCE");
    if (StopWhenDone() || quest->IsComplete())
        return;
    const Content::IQuestDef* questDef = quest->GetQuestDef();
    // If the finished step's goal is on map 50 and the active goal on map 60, the timer starts;
    // with both on 50 it does not. A later step that qualifies reuses the same id and restarts the
    // 20 seconds.
    if (HintIsGoalHere(ContentQuestStepGoal(questDef, stepDef)) && !HintIsGoalHere(quest->GetActiveGoal()))
        AddTimer(TIMER_SHOW, HINT_INSTANCE_LEAVE_SHOW_MS);
}

void CHintInstanceLeave::OnQuestDestroyed(CharClient::IQuest* quest) {
    ASSERTMSG(m_quests.GetQuest() == quest, "m_quest == quest");
    // The quest is read before UnwatchQuest, and that call runs whether or not a timer was
    // started.
    if (!IsDone() && quest->IsComplete() && HintIsGoalHere(ContentQuestLastStepGoal(quest->GetQuestDef())))
        AddTimer(TIMER_SHOW, HINT_INSTANCE_LEAVE_SHOW_MS);
    m_quests.UnwatchQuest();
}

void CHintInstanceLeave::OnHintTimer(uint32_t) {
    if (!StopWhenDone())
        Show();
}

}  // namespace HintClient
