/*
 * Runs two timers for the story journal lesson. A quest, an event credit or a finished step arms
 * the show timer, and the marker is looked for when it expires; the hover timer completes the
 * lesson outright. Quest notices come through m_quests, which holds the manager and quest being
 * followed, so the quest handlers assert that the sender is the one held there.
 */
#include "Game/Hint/HintStory.h"

#include "Core/Common/Assert.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/WorldMapModel/WmmContext.h"

namespace HintClient {

namespace {

constexpr uint32_t HINT_STORY_WAIT_MS = 120000;
constexpr uint32_t HINT_STORY_RETRY_MS = 5000;
constexpr uint32_t HINT_STORY_HOVER_MS = 1000;

}  // namespace

bool HintIsQuestMarkerOnWorldMap() {
    WorldMapModel::IWorldMapModelContext* worldMap = WmmContextGet();
    if (!worldMap)
        return false;
    uint32_t cursor = 0;
    while (WorldMapModel::IWorldMapMarker* shown = worldMap->EnumMarkers(&cursor)) {
        // An entry may have no marker behind it; it is passed over and the search goes on.
        const MarkerClient::IMarker* marker = shown->GetMarker();
        if (marker && marker->IsQuestMarker() && !marker->HasDefFlag23())
            return true;
    }
    return false;
}

CHintStory::CHintStory(CContext* context) : CHintKind(context, u"Kx2.Common.Hint.Story") {}

void CHintStory::Watch() {
    m_eventContext.Set(EvtCliContextGet());
    // With a quest already active the wait starts here, without a change notice.
    if (m_quests.WatchPlayer() && m_quests.GetQuest())
        ArmWhenAvailable();
}

void CHintStory::Unwatch() {
    m_eventContext.Clear();
    m_quests.Unwatch();
}

void CHintStory::ArmWhenAvailable() {
    if (IsAvailable())
        AddTimer(TIMER_SHOW, HINT_STORY_WAIT_MS);
}

void CHintStory::OnEventCredit(uint32_t) {
    if (!StopWhenDone())
        ArmWhenAvailable();
}

void CHintStory::OnActiveQuestChanged(CharClient::IQuestMgr* questMgr, CharClient::IQuest*) {
    ASSERTMSG(questMgr == m_quests.GetQuestMgr(), "questMgr == m_questMgr");
    if (StopWhenDone())
        return;
    if (m_quests.FollowActiveQuest())
        ArmWhenAvailable();
}

void CHintStory::OnQuestMgrReset(CharClient::IQuestMgr* questMgr) {
    ASSERTMSG(questMgr == m_quests.GetQuestMgr(), "questMgr == m_questMgr");
    Stop();
}

void CHintStory::OnStepCompleted(CharClient::IQuest* quest, const Content::IQuestStep*) {
    ASSERTMSG(quest == m_quests.GetQuest(), "quest == m_quest");
    if (StopWhenDone() || !IsAvailable())
        return;
    if (HintIsQuestMarkerOnWorldMap())
        Complete();
    else
        AddTimer(TIMER_SHOW, HINT_STORY_WAIT_MS);
}

void CHintStory::OnQuestDestroyed(CharClient::IQuest* quest) {
    ASSERTMSG(quest == m_quests.GetQuest(), "quest == m_quest");
    Stop();
}

void CHintStory::OnStoryEntryHover(bool entered) {
    if (!GetDef() || StopWhenDone())
        return;
    // Leaving cancels without asking IsAvailable, so a hint that became unavailable during the
    // hover still loses its timer.
    if (!entered)
        RemoveTimer(TIMER_HOVERED);
    else if (IsAvailable())
        AddTimer(TIMER_HOVERED, HINT_STORY_HOVER_MS);
}

void CHintStory::OnHintTimer(uint32_t id) {
    if (StopWhenDone())
        return;
    if (id == TIMER_HOVERED) {
        Complete();
        return;
    }
    // Without a marker this round ends and no new timer is set; the next credit, quest change or
    // step has to arm it.
    if (!HintIsQuestMarkerOnWorldMap())
        return;
    // In combat at 120000 ms, the question comes again at 125000, then every five seconds until
    // the hint can show.
    if (IsPaused() || HintIsInCombat(HintControlledCharacter()))
        AddTimer(TIMER_SHOW, HINT_STORY_RETRY_MS);
    else
        Show();
}

}  // namespace HintClient
