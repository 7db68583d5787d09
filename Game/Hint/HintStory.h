#pragma once
// The story journal lesson: two minutes after an event credit or a change
// of the player's quest, while a quest marker is on the world map, the hint
// shows (not in combat); hovering the objective tracker's story entry for a
// second, or finishing a quest step while such a marker is there, counts as
// learned.

#include "Game/Char/Cli/ChCliQuest.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Hint/HintKind.h"
#include "Game/Hint/HintQuestWatch.h"

namespace HintClient {

// Whether the world map shows a quest marker (marker type 1) whose
// definition lacks flag bit 23.
bool HintIsQuestMarkerOnWorldMap();

class CHintStory final : public CHintKind,
                         public EventClient::IEventBroadcastNotify,
                         public CharClient::IQuestMgrNotify,
                         public CharClient::IQuestNotify {
public:
    explicit CHintStory(CContext* context);

    void OnStoryEntryHover(bool entered) override;

    // EventClient::IEventBroadcastNotify
    void OnEventContextCleared() override { Stop(); }
    void OnEventCredit(uint32_t eventId) override;

    // CharClient::IQuestMgrNotify
    void OnActiveQuestChanged(CharClient::IQuestMgr* questMgr, CharClient::IQuest* previous) override;
    void OnQuestMgrReset(CharClient::IQuestMgr* questMgr) override;

    // CharClient::IQuestNotify
    void OnStepCompleted(CharClient::IQuest* quest, const Content::IQuestStep* stepDef) override;
    void OnQuestDestroyed(CharClient::IQuest* quest) override;

private:
    enum : uint32_t {
        TIMER_SHOW = 0,
        TIMER_HOVERED = 1,
    };

    void Watch() override;
    void Unwatch() override;
    void OnHintTimer(uint32_t id) override;
    // The hint shows after the wait while it applies.
    void ArmWhenAvailable();

    THintWatch<EventClient::IContext, EventClient::IEventBroadcastNotify> m_eventContext{this};
    CHintQuestWatch m_quests{this, this};
};

}  // namespace HintClient
