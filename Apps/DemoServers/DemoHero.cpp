/*
 * Turns inventory changes into the messages and log lines for a character's entry and for its
 * weapon swap. The inventory alters its own state and returns answers, which
 * DemoInventoryAnswerMsgs makes into messages for the agent. Without an inventory the entry still
 * gives the dyes, while the swap is refused.
 */
#include "Apps/DemoServers/DemoHero.h"

#include "Apps/DemoServers/DemoDye.h"

#include <string>

DemoMsgOuts DemoHeroEntryMsgs(CDemoInventory* inventory, uint16_t agentId) {
    DemoMsgOuts messages;
    messages.push_back(DemoDyeUnlockedMsg(DemoDyeUnlockedWords()));
    if (!inventory)
        return messages;
    const DemoItemSlots& worn = inventory->GetWorn();
    for (uint32_t slot = 0; slot < worn.size(); ++slot) {
        // Worn slots are compared by the item's number in the description (116), while SetWear
        // goes by slot; the message then names the held item, such as 3.
        if (worn[slot] != DEMO_HERO_WORN_OUT_ITEM)
            continue;
        const DemoInventoryResult wear = inventory->SetWear(slot, DEMO_ITEM_FLAGS_DAMAGED);
        for (DemoMsgOut& message : DemoInventoryAnswerMsgs(agentId, wear.answers))
            messages.push_back(std::move(message));
    }
    return messages;
}

bool DemoHeroIsWeaponSwap(const uint8_t* bytes, uint32_t count) {
    // The count is tested before the byte is read, so an empty signal reads nothing; 40 followed
    // by another byte is no swap.
    return bytes && count == 1 && bytes[0] == DEMO_HERO_SIGNAL_WEAPON_SWAP;
}

DemoReply DemoHeroSwapWeapons(CDemoInventory* inventory, uint16_t agentId, const char* requestName) {
    const std::string agent = "agent " + std::to_string(agentId) + " weapon swap";
    if (!inventory)
        return DemoReply{requestName, "refused: " + agent + ": no inventory yet", {}};
    const DemoInventoryResult result = inventory->SwapWeaponSets();
    DemoReply reply{requestName, "", {}};
    if (!result.accepted) {
        reply.result = "refused: " + agent + ": " + result.text + ": " + result.reason + "; nothing sent";
        return reply;
    }
    reply.result = "ok " + agent + ": " + result.text;
    reply.answers = DemoInventoryAnswerMsgs(agentId, result.answers);
    return reply;
}
