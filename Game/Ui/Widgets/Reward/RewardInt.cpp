/*
 * Keeps the one claims pointer that the reward window sends package choices through, and gives its
 * parts shared helpers for filtering entries, reading and answering frame messages, and drawing
 * art.
 */
#include "Game/Ui/Widgets/Reward/RewardInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Services/Art/UiArt.h"

#include <utility>

namespace {

constexpr uint32_t REWARD_ART_SHADER = 1;

// Borrowed, never deleted here; whoever sets it must restore the previous one before its object
// ends.
Ui::Reward::IRewardClaims* s_rewardClaims = nullptr;

}  // namespace

namespace Ui::Reward {

IRewardClaims* RewardClaimsSet(IRewardClaims* claims) {
    return std::exchange(s_rewardClaims, claims);
}

IRewardClaims* RewardClaimsGet() {
    return s_rewardClaims;
}

bool RewardEntryIsFor(const Content::IQuestItemReward* item, uint32_t profession) {
    ASSERTMSG(item, "item");
    if (!item)
        return false;
    const uint32_t restriction = item->GetProfession();
    // For profession 3, restrictions 0, 10 and 3 pass and 4 does not.
    return restriction == REWARD_PROFESSION_ANY || restriction == REWARD_PROFESSION_ALL || restriction == profession;
}

FrameRect RewardSizedRect(const void* param) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    // A null parameter gives an empty rectangle.
    return msg ? FrameRect{msg->x0, msg->y0, msg->x1, msg->y1} : FrameRect{};
}

void RewardAnswerSize(void* param, Vec2 size) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // Without a place for the answer, nothing is written.
    if (!msg || !msg->answer)
        return;
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

FrameRect RewardRectAround(Vec2 centre, Vec2 size) {
    // A centre of (50, 20) and a size of (10, 8) give 45, 16, 55, 24.
    return {centre.x - size.x / 2, centre.y - size.y / 2, centre.x + size.x / 2, centre.y + size.y / 2};
}

void RewardDrawArt(uint32_t frameId, uint32_t fileId, Vec2 art, const FrameRect& rect, uint32_t layer,
                   uint32_t color) {
    FrameContentParams params;
    params.Init();
    params.SetColor(color);
    UiArtDrawQuad(frameId, fileId, REWARD_ART_SHADER, art, params, rect, layer);
}

}  // namespace Ui::Reward
