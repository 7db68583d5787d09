#pragma once
// The gameplay scene's reward manager: it follows the controlled player,
// its quest manager once the server reported it, and its active quest, and
// shows the reward window when the quest's reward is ready, unless the dialog that holds it back is open,
// in which case that dialog's closing shows it. Each reward gets a fresh
// window at the manager's child code; it goes with the scene. Client
// context thread only.

#include "Engine/Frame/FrameCore.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliQuest.h"
#include "Game/Ui/Services/DialogManager/DialogMgrCommand.h"
#include "Game/Ui/Widgets/Reward/RewardFrame.h"

#include <cstdint>

namespace Ui::Gameplay {

// The open dialog that holds a quest's reward window back.
inline constexpr uint32_t GP_REWARD_HOLDING_DIALOG = 29;
// The window lies centred in the scene with its top edge raised by this.
inline constexpr float GP_REWARD_TOP_RAISE = 80;

// A quest's reward is ready once the quest is complete.
bool GpRewardIsQuestRewardReady(CharClient::IQuest* quest);

class CRewardManager final : public CharClient::IContextNotify,
                             public CharClient::IPlayerNotify,
                             public CharClient::IQuestMgrNotify,
                             public CharClient::IQuestNotify,
                             public Ui::IDialogMgrNotify {
public:
    CRewardManager();
    ~CRewardManager();
    CRewardManager(const CRewardManager&) = delete;
    CRewardManager& operator=(const CRewardManager&) = delete;

    // Asserts the parent; follows the controlled player when there is one.
    void OnCreate(uint32_t parentFrameId, uint32_t childCode, uint32_t layer);
    void Layout(const FrameRect& rect);
    // Follows the quest manager (null: none) and its active quest.
    void SetQuestMgr(CharClient::IQuestMgr* questMgr);
    // The window for the quest's reward when it is ready, no window is
    // shown and the holding dialog is closed; answers whether it showed.
    bool TryShowQuestReward();
    void ShowRewardWindow(const Ui::Reward::RewardFrameData& data);
    uint32_t GetWindow() const;

    // CharClient::IContextNotify
    void OnControlledPlayerChanged(CharClient::CPlayer* previous) override;
    // CharClient::IPlayerNotify
    void OnPlayerDestroyed(CharClient::IPlayer* player) override;
    void OnQuestMgrReported(CharClient::IPlayer* player) override;
    // CharClient::IQuestMgrNotify
    void OnActiveQuestChanged(CharClient::IQuestMgr* questMgr, CharClient::IQuest* previous) override;
    void OnQuestMgrReset(CharClient::IQuestMgr* questMgr) override;
    // CharClient::IQuestNotify
    void OnQuestCompleted(CharClient::IQuest* quest) override;
    void OnQuestDestroyed(CharClient::IQuest* quest) override;
    // Ui::IDialogMgrNotify
    void OnDialogOpened(uint32_t) override {}
    void OnDialogClosed(uint32_t dialogId) override;

private:
    void FollowControlledPlayer();
    // Follows the player (null: none) and its quest manager once reported.
    void SetPlayer(CharClient::CPlayer* player);
    void SetQuest(CharClient::IQuest* quest);

    uint32_t m_childCode = 0;
    uint32_t m_layer = 0;
    uint32_t m_parentFrameId = 0;
    CharClient::CPlayer* m_player = nullptr;
    CharClient::IQuest* m_quest = nullptr;
    CharClient::IQuestMgr* m_questMgr = nullptr;
};

}  // namespace Ui::Gameplay
