#pragma once
// The reward window: the full-screen presentation of a reward package that
// the player earned, a finished quest's or one that the character's reward
// manager holds. It shows the background first, then fades in the title,
// the items, the coins and experience and, once the choice is complete,
// the accept button. Accepting sends the choice (a quest's to the quest, a
// package's through IRewardClaims); the window
// then fades out while the received items' icons fly to the inventory, and
// destroys itself. A quest's window closes when the quest goes away. The
// gameplay scene's reward manager makes it (style 0x10) with a
// RewardFrameData. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/Cli/ChCliQuest.h"
#include "Game/Ui/Widgets/Reward/RewardInt.h"

#include <cstdint>
#include <vector>

namespace Ui::Reward {

// The quest whose reward is ready or a reward package; at least one must
// be set, and the quest wins when both are.
struct RewardFrameData {
    CharClient::IQuest* quest;
    IRewardPackage* rewards;
};

enum : uint32_t {
    REWARD_FRAME_CHILD_ROOT = 0,
    // The flying icons take the codes from here on.
    REWARD_FRAME_CHILD_ICONS = 1,
};
inline constexpr float REWARD_FRAME_FADE_SECONDS = 1;
inline constexpr float REWARD_FRAME_FLIGHT_SECONDS = 1.25f;
inline constexpr Vec2 REWARD_FRAME_ICON_END_SIZE = {8, 8};
// The inventory button's anchor point, where the icons fly to.
inline constexpr uint32_t REWARD_FRAME_INVENTORY_ANCHOR = 27;

class IRewardFrame {
public:
    // Null once the quest went away, and for a reward package.
    virtual CharClient::IQuest* GetQuest() const = 0;
    virtual IRewardPackage* GetRewards() const = 0;
    virtual bool IsClosing() const = 0;

protected:
    ~IRewardFrame() = default;
};

// The experience a quest's window shows: the quest's, or at least what the
// character misses to the quest's reward level when that is set.
uint32_t RewardQuestExperience(int32_t questExperience, int32_t rewardLevel, uint32_t characterExperience);

// A flying icon: its child code and where it started, in screen
// coordinates.
struct RewardFlyingIcon {
    uint32_t childCode;
    FrameRect start;
};

class CRewardFrame final : public TFrame<CRewardFrame, IRewardFrame>,
                           public CharClient::IQuestNotify,
                           public IRewardRootNotify {
public:
    ~CRewardFrame();

    // A missing parameter, or one with neither set, is asserted and leaves
    // the window empty.
    void OnCreate(const RewardFrameData* data);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);

    CharClient::IQuest* GetQuest() const override { return m_quest; }
    IRewardPackage* GetRewards() const override { return m_rewards; }
    bool IsClosing() const override { return m_closing; }

    // CharClient::IQuestNotify: the quest going away closes the window.
    void OnQuestDestroyed(CharClient::IQuest* quest) override;
    // IRewardRootNotify
    void OnRewardAccepted(uint32_t childCode, uint32_t selection) override;

private:
    IRewardRoot* Root() const;
    void SetQuest(CharClient::IQuest* quest);
    void FillQuest(IRewardRoot* root) const;
    void FillPackage(IRewardRoot* root) const;
    void StartClosing();
    void Fly(float progress) const;
    void DropIcons();

    CharClient::IQuest* m_quest = nullptr;
    IRewardPackage* m_rewards = nullptr;
    bool m_closing = false;
    float m_fadeTimer = 0;
    float m_flightTimer = 0;
    std::vector<RewardFlyingIcon> m_icons;
};

}  // namespace Ui::Reward

void RewardFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
