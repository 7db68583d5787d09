#include "Game/Hint/HintQuestWatch.h"

#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliQuestMgr.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

bool CHintQuestWatch::WatchPlayer() {
    Unwatch();
    CharClient::CPlayer* player = HintControlledPlayer();
    if (!player || !player->IsQuestMgrReported())
        return false;
    m_questMgr = player->GetQuestMgr();
    if (!m_questMgr)
        return false;
    m_questMgr->AddNotify(m_managerNotify);
    FollowActiveQuest();
    return true;
}

bool CHintQuestWatch::FollowActiveQuest() {
    CharClient::IQuest* active = m_questMgr ? m_questMgr->GetActiveQuest() : nullptr;
    if (active == m_quest)
        return false;
    UnwatchQuest();
    m_quest = active;
    if (m_quest)
        m_quest->AddNotify(m_questNotify);
    return m_quest != nullptr;
}

void CHintQuestWatch::UnwatchQuest() {
    if (m_quest)
        m_quest->RemoveNotify(m_questNotify);
    m_quest = nullptr;
}

void CHintQuestWatch::Unwatch() {
    UnwatchQuest();
    if (m_questMgr)
        m_questMgr->RemoveNotify(m_managerNotify);
    m_questMgr = nullptr;
}

}  // namespace HintClient
