#pragma once
// The personal story lesson: two seconds after the player's quest announces
// a new goal the hint shows (retried every five seconds while paused or
// while it does not apply); finishing that goal counts as learned.

#include "Game/Char/Cli/ChCliQuest.h"
#include "Game/Hint/HintKind.h"
#include "Game/Hint/HintQuestWatch.h"

namespace HintClient {

class CHintPersonalStory final : public CHintKind,
                                 public CharClient::IQuestMgrNotify,
                                 public CharClient::IQuestNotify {
public:
    explicit CHintPersonalStory(CContext* context);

    // CharClient::IQuestMgrNotify
    void OnActiveQuestChanged(CharClient::IQuestMgr* questMgr, CharClient::IQuest* previous) override;
    void OnQuestMgrReset(CharClient::IQuestMgr* questMgr) override;

    // CharClient::IQuestNotify: a new goal is the quest's new value; the
    // goal it replaced, or the last goal of a completed quest, is done.
    void OnActiveGoalChanged(CharClient::IQuest* quest, const Content::IQuestGoal* previousGoal) override;
    void OnQuestCompleted(CharClient::IQuest* quest) override;
    void OnQuestDestroyed(CharClient::IQuest* quest) override;

private:
    enum : uint32_t { TIMER_SHOW = 0 };

    void Watch() override;
    void Unwatch() override;
    void OnHintTimer(uint32_t id) override;

    CHintQuestWatch m_quests{this, this};
    // The goal last announced; null before the first.
    const Content::IQuestGoal* m_goal = nullptr;
};

}  // namespace HintClient
