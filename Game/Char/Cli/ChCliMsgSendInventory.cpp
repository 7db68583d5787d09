// The inventory's senders whose record fields are narrower than their
// arguments: each narrowed field must read back as its argument.

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliMsgInventory.h"
#include "Game/Char/Cli/ChCliMsgSend.h"

#include <variant>

namespace CharClient {

namespace {

// Builds inventory requests and passes them through a replaceable IInventoryRequests object, so
// the builders below never touch the connection themselves. Each builder fills a message and ends
// in ChCliInventorySendRequest, which calls whatever s_inventoryRequests points at. By default
// that is this class, which unpacks the variant and hands the concrete message to ChCliMsgSend.
// The bool it returns travels back unchanged as the builder's answer.
class CInventoryProtocolRequests final : public IInventoryRequests {
public:
    bool SendInventoryRequest(const ChMsgInventoryRequest& request) override {
        return std::visit([](const auto& msg) { return ChCliMsgSend(msg); }, request);
    }
};
CInventoryProtocolRequests s_inventoryProtocolRequests;
IInventoryRequests* s_inventoryRequests = &s_inventoryProtocolRequests;

}  // namespace

// Null restores the default sender, so the pointer is never null when a request is sent. The
// object is borrowed and must stay alive until it is replaced.
void ChCliInventorySetRequests(IInventoryRequests* requests) {
    s_inventoryRequests = requests ? requests : &s_inventoryProtocolRequests;
}

bool ChCliInventorySendRequest(const ChMsgInventoryRequest& request) {
    return s_inventoryRequests->SendInventoryRequest(request);
}

bool ChCliMsgSendInventoryDye(const uint32_t* colors, uint32_t dyeCount, uint32_t itemId) {
    ASSERTMSG(dyeCount == CH_MSG_INVENTORY_COLOR_SLOTS, "dyeCount == ConstItem::COLOR_SLOTS");
    ASSERTMSG(colors, "colors");
    // Tested again after the asserts, so that a bad call returns false before colors is read.
    if (dyeCount != CH_MSG_INVENTORY_COLOR_SLOTS || !colors)
        return false;
    ChMsgSendInventoryDye msg;
    for (uint32_t i = 0; i < CH_MSG_INVENTORY_COLOR_SLOTS; ++i)
        msg.colors[i].value = colors[i];
    msg.itemId = itemId;
    return ChCliInventorySendRequest(msg);
}

bool ChCliMsgSendInventoryMove(uint32_t itemId, uint32_t movementQuantity, uint32_t destLocationType,
                               uint32_t destSlotIndex) {
    ChMsgSendInventoryMove msg;
    msg.itemId = itemId;
    // The cast keeps the low 8 bits: a quantity of 300 becomes 44, differs from its argument
    // below, and the move is refused. 255 still passes.
    msg.quantity = uint8_t(movementQuantity);
    msg.destLocationType = uint8_t(destLocationType);
    msg.destSlotIndex = uint8_t(destSlotIndex);
    ASSERTMSG(msg.destSlotIndex == destSlotIndex, "message.destSlotIndex == destSlotIndex");
    ASSERTMSG(msg.destLocationType == destLocationType, "message.destLocationType == destLocationType");
    ASSERTMSG(msg.quantity == movementQuantity, "message.movementQuantity == movementQuantity");
    if (msg.destSlotIndex != destSlotIndex || msg.destLocationType != destLocationType ||
        msg.quantity != movementQuantity)
        return false;
    return ChCliInventorySendRequest(msg);
}

bool ChCliMsgSendInventoryHideSlot(uint32_t equipSlot, uint32_t hidden) {
    ChMsgSendInventoryHideSlot msg;
    msg.equipSlot = uint8_t(equipSlot);
    msg.hidden = uint8_t(hidden);
    ASSERTMSG(msg.equipSlot == equipSlot, "message.equipSlot == equipSlot");
    ASSERTMSG(msg.hidden == hidden, "message.hidden == hidden");
    if (msg.equipSlot != equipSlot || msg.hidden != hidden)
        return false;
    return ChCliInventorySendRequest(msg);
}

}  // namespace CharClient
