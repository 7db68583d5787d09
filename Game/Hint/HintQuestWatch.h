#pragma once
// What the story lessons share: they follow the controlled player's quest
// manager and the quest it has active, leaving the old quest when the
// manager announces a new one. Client context thread only.

#include "Game/Char/Cli/ChCliQuest.h"

namespace HintClient {

class CHintQuestWatch {
public:
    CHintQuestWatch(CharClient::IQuestMgrNotify* managerNotify, CharClient::IQuestNotify* questNotify)
        : m_managerNotify(managerNotify), m_questNotify(questNotify) {}
    ~CHintQuestWatch() { Unwatch(); }
    CHintQuestWatch(const CHintQuestWatch&) = delete;
    CHintQuestWatch& operator=(const CHintQuestWatch&) = delete;

    // Joins the controlled player's quest manager, once the server reported
    // it, and its active quest; whether there is a manager.
    bool WatchPlayer();
    // Follows the manager's active quest now (none leaves the old one);
    // whether that is a quest it did not follow before.
    bool FollowActiveQuest();
    void UnwatchQuest();
    // Leaves the quest and the manager.
    void Unwatch();

    CharClient::IQuestMgr* GetQuestMgr() const { return m_questMgr; }
    CharClient::IQuest* GetQuest() const { return m_quest; }

private:
    CharClient::IQuestMgrNotify* m_managerNotify;
    CharClient::IQuestNotify* m_questNotify;
    CharClient::IQuestMgr* m_questMgr = nullptr;
    CharClient::IQuest* m_quest = nullptr;
};

}  // namespace HintClient
