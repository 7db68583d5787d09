#pragma once
// One entry of a guild vault's log, shared with the server side: when it
// happened, what kind of event it was, who acted, the bag slots, the item
// and the coins involved.

#include <cstdint>

namespace GuildCommon {

struct CBankEvent {
    uint32_t time = 0;        // seconds since 2001-01-01 UTC
    uint32_t serverValue = 0; // the server's sequence number: orders events of one second
    uint32_t eventType = 0;   // below GUILD_INFLUENCE_ACTIVITY_TYPES
    uint8_t userId[16] = {};
    uint32_t bagSlotIndex = 0;
    uint32_t itemDefId = 0;   // 0 for none
    uint32_t itemQuantity = 0;
    uint32_t secondBagSlotIndex = 0;
    uint32_t coins = 0;
};

}  // namespace GuildCommon
