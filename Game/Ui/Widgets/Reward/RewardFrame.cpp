#include "Game/Ui/Widgets/Reward/RewardFrame.h"

#include "Core/Common/Assert.h"

namespace Ui::Reward {

void CRewardFrame::OnCreate(const RewardFrameData* data) {
    ASSERTMSG(data && (data->quest || data->rewardId), "createParams.quest || createParams.rewards");
    if (!data)
        return;
    m_quest = data->quest;
    m_rewardId = data->quest ? 0 : data->rewardId;
}

void CRewardFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    if (!msg || !msg->answer)
        return;
    msg->answer[0] = REWARD_FRAME_NATURAL_SIZE.x;
    msg->answer[1] = REWARD_FRAME_NATURAL_SIZE.y;
}

}  // namespace Ui::Reward

void RewardFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Reward::CRewardFrame::FrameProc(hdr, param, out);
}
