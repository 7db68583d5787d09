// The player's reward manager.

#include "Game/Char/Cli/ChCliRewardMgr.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliMsgSend.h"
#include "Game/Char/Cli/ChCliMsgTask.h"

namespace CharClient {

namespace {

class CRewardProtocolRequests final : public IRewardRequests {
public:
    bool SendRewardChoice(uint32_t choice) override { return ChCliMsgSend(ChMsgSendRewardChoice{{choice}}); }
};

CRewardProtocolRequests s_rewardProtocolRequests;
// Never null: ChCliRewardMgrSetRequests puts the protocol back for null, so the choice is sent
// without a check.
IRewardRequests* s_rewardRequests = &s_rewardProtocolRequests;

}  // namespace

CRewardMgr::~CRewardMgr() {
    // The listeners are told while the manager and its list still work, so one may call
    // RemoveNotify from the callback. The pass after it takes out those that stayed.
    m_notifyList.Notify1Value(&IRewardMgrNotify::OnRewardMgrDestroyed, static_cast<IRewardMgr*>(this));
    m_notifyList.ForEach([this](IRewardMgrNotify* notify) { m_notifyList.RemoveTag(notify); });
}

void CRewardMgr::SetDungeonRewards(const Content::IDungeonRewardsDef* rewardsDef) {
    // Stored before the call, so a listener that asks GetDungeonRewards sees the new offer.
    // Setting the same offer again notifies again.
    m_dungeonRewards = rewardsDef;
    m_notifyList.Notify1Value(&IRewardMgrNotify::OnDungeonRewardsChanged, static_cast<IRewardMgr*>(this));
}

void CRewardMgr::ChooseDungeonReward(uint32_t choice) {
    m_dungeonRewards = nullptr;
    // The result is ignored: the offer is gone even when the request could not be sent.
    s_rewardRequests->SendRewardChoice(choice);
}

bool CRewardMgr::SubmitForgeRecipe(const Content::IVorlaithEntryDef* entryDef, ItemClient::IItem* const* items,
                                   uint32_t itemCount) {
    ASSERTMSG(entryDef, "entryDef");
    ASSERTMSG(items, "ingredients");
    ASSERTMSG(itemCount, "ingredientCount");
    // The count must be exactly four; three items return false with no log line.
    if (!entryDef || !items || itemCount != REWARD_FORGE_INGREDIENTS)
        return false;
    for (uint32_t index = 0; index < itemCount; ++index) {
        if (!items[index]) {
            LogMsg(LOG_SEVERITY_ERROR, "Forge recipe not submitted: ingredient %u is no item", index);
            return false;
        }
    }
    // Refused: the forge's rules that accept the four ingredients for the
    // entry, and its request, come with crafting. Nothing is sent.
    return false;
}

}  // namespace CharClient

void ChCliRewardMgrSetRequests(CharClient::IRewardRequests* requests) {
    CharClient::s_rewardRequests = requests ? requests : &CharClient::s_rewardProtocolRequests;
}
