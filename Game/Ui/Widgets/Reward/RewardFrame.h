#pragma once
// The reward window: the presentation of a reward package that the player
// earned, a finished quest's or one that the character's reward manager
// holds. The gameplay scene's reward manager makes it (style 0x10) with a
// RewardFrameData.
//
// This is the window's least form: an empty frame of its natural size that
// keeps what it shows. Its content, the accept and its closing animation
// come with the item tool tips. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"

#include <cstdint>

namespace CharClient {
class IQuest;
}

namespace Ui::Reward {

// The quest or the reward manager's reward id; at least one must be set,
// and the quest wins when both are.
struct RewardFrameData {
    CharClient::IQuest* quest;
    uint32_t rewardId;
};

inline constexpr Vec2 REWARD_FRAME_NATURAL_SIZE = {760, 560};

class CRewardFrame final : public TCtlInstance<CRewardFrame> {
public:
    // A missing parameter, or one with neither set, is asserted and leaves
    // the window empty.
    void OnCreate(const RewardFrameData* data);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

    CharClient::IQuest* GetQuest() const { return m_quest; }
    uint32_t GetRewardId() const { return m_rewardId; }

private:
    CharClient::IQuest* m_quest = nullptr;
    uint32_t m_rewardId = 0;
};

}  // namespace Ui::Reward

void RewardFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
