/*
 * Keeps two watches in step, one on the quest manager and one on its active quest, replacing the
 * quest only when the manager names another.
 */
#include "Game/Hint/HintQuestWatch.h"

#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliQuestMgr.h"

namespace HintClient {

bool CHintQuestWatch::WatchPlayer() {
    Unwatch();
    CharClient::CPlayer* player = HintControlledPlayer();
    if (!player || !player->IsQuestMgrReported())
        return false;
    m_questMgr.Set(player->GetQuestMgr());
    FollowActiveQuest();
    return m_questMgr.Get() != nullptr;
}

bool CHintQuestWatch::FollowActiveQuest() {
    // Without a manager the active quest counts as null, so a quest still followed is dropped.
    CharClient::IQuest* active = m_questMgr ? m_questMgr.Get()->GetActiveQuest() : nullptr;
    if (active == m_quest.Get())
        return false;
    m_quest.Set(active);
    return active != nullptr;
}

void CHintQuestWatch::Unwatch() {
    m_quest.Clear();
    m_questMgr.Clear();
}

}  // namespace HintClient
