#pragma once
// The lesson of leaving a story map: on an instance map, twenty seconds
// after the player's story work there ended (a step done on this map while
// the quest goes on elsewhere, or the quest completed with its last step
// here) the hint shows. Nothing completes it; it is marked done when the
// player closes it.

#include "Game/Char/Cli/ChCliQuest.h"
#include "Game/Hint/HintKind.h"
#include "Game/Hint/HintQuestWatch.h"

namespace HintClient {

class CHintInstanceLeave final : public CHintKind,
                                 public CharClient::IQuestMgrNotify,
                                 public CharClient::IQuestNotify {
public:
    explicit CHintInstanceLeave(CContext* context);

    // CharClient::IQuestMgrNotify
    void OnActiveQuestChanged(CharClient::IQuestMgr* questMgr, CharClient::IQuest* previous) override;
    void OnQuestMgrReset(CharClient::IQuestMgr* questMgr) override;

    // CharClient::IQuestNotify
    void OnStepCompleted(CharClient::IQuest* quest, const Content::IQuestStep* stepDef) override;
    void OnQuestDestroyed(CharClient::IQuest* quest) override;

private:
    enum : uint32_t { TIMER_SHOW = 0 };

    // Only on an instance map.
    void Watch() override;
    void Unwatch() override { m_quests.Unwatch(); }
    void OnHintTimer(uint32_t id) override;

    CHintQuestWatch m_quests{this, this};
};

}  // namespace HintClient
