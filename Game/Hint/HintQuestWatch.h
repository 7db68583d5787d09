#pragma once
// What the story lessons share: they follow the controlled player's quest
// manager and the quest it has active, leaving the old quest when the
// manager announces a new one. Client context thread only.

#include "Game/Char/Cli/ChCliQuest.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

class CHintQuestWatch {
public:
    CHintQuestWatch(CharClient::IQuestMgrNotify* managerNotify, CharClient::IQuestNotify* questNotify)
        : m_questMgr(managerNotify), m_quest(questNotify) {}

    // Joins the controlled player's quest manager, once the server reported
    // it, and its active quest; whether there is a manager.
    bool WatchPlayer();
    // Follows the manager's active quest now (none leaves the old one);
    // whether that is a quest it did not follow before.
    bool FollowActiveQuest();
    void UnwatchQuest() { m_quest.Clear(); }
    // Leaves the quest and the manager.
    void Unwatch();

    CharClient::IQuestMgr* GetQuestMgr() const { return m_questMgr.Get(); }
    CharClient::IQuest* GetQuest() const { return m_quest.Get(); }

private:
    THintWatch<CharClient::IQuestMgr, CharClient::IQuestMgrNotify> m_questMgr;
    THintWatch<CharClient::IQuest, CharClient::IQuestNotify> m_quest;
};

}  // namespace HintClient
