#pragma once
// The demo game server's vendor on map 15 (the world description's vendor
// line): a friendly townsman, the quartermaster, standing near the start
// point as agent DEMO_AGENT_VENDOR, whose exchange the player opens by
// interacting with him. Every field of the vendor messages is a 4-byte
// integer, but for 487's value byte and its two texts (UTF-16 with their
// end, at most 64 and 512 characters); the vendor id is the NPC's agent id.
//
// - The interaction (the client's signal {39 or 45, u32 agent} on its
//   controlled agent): the vendor (494), its services (486: buy, sell,
//   buyback) and their one tab each (487: coins), then the opened message
//   (491). An exchange that is open already is closed first (496).
// - Tab choice (138): the tab made current (495), its offers (buy: 488 for
//   each of the three offers; buyback: each sold item created anew, if the
//   client let go of it, and 489), then the contents' end (493).
// - Buy (134), sell (137), buy back (135): checked against the offers, the
//   server's copy of the inventory and the coins; the item and the coins
//   move with the inventory's updates (DemoInventory.h: the item created,
//   91, 100 or 318, and 107), then the result (497, DEMO_VENDOR_RESULT_*).
//   A refused transaction changes nothing and sends only its result.
// - Close (139): the exchange ends, nothing is sent.
// One log line per request and one per message sent.

#include "Apps/DemoServers/DemoInventory.h"
#include "Apps/DemoServers/DemoMsgWriter.h"

#include "Services/Msg/MsgDef.h"

#include <cstdint>
#include <string>
#include <vector>

enum : uint16_t {
    DEMO_VENDOR_REQUEST_BUY = 134,
    DEMO_VENDOR_REQUEST_BUYBACK = 135,
    DEMO_VENDOR_REQUEST_SELL = 137,
    DEMO_VENDOR_REQUEST_SELECT_TAB = 138,
    DEMO_VENDOR_REQUEST_CLOSE = 139,
    DEMO_VENDOR_MSG_SERVICE = 486,
    DEMO_VENDOR_MSG_TAB = 487,
    DEMO_VENDOR_MSG_OFFER = 488,
    DEMO_VENDOR_MSG_BUYBACK_OFFER = 489,
    DEMO_VENDOR_MSG_OPENED = 491,
    DEMO_VENDOR_MSG_CONTENTS = 493,
    DEMO_VENDOR_MSG_VENDOR = 494,
    DEMO_VENDOR_MSG_CURRENT_TAB = 495,
    DEMO_VENDOR_MSG_CLOSED = 496,
    DEMO_VENDOR_MSG_RESULT = 497,
};

enum : uint32_t {
    // The services (the content's vendor service types) and no service.
    DEMO_VENDOR_SERVICE_BUY = 0,
    DEMO_VENDOR_SERVICE_BUYBACK = 1,
    DEMO_VENDOR_SERVICE_SELL = 5,
    DEMO_VENDOR_SERVICE_NONE = 6,
    DEMO_VENDOR_COST_COINS = 0,
    // The results of 497.
    DEMO_VENDOR_RESULT_DONE = 0,
    DEMO_VENDOR_RESULT_NO_COINS = 1,
    DEMO_VENDOR_RESULT_NO_ROOM = 2,
    DEMO_VENDOR_RESULT_UNKNOWN = 3,
    // The most a sale may ask a unit of an item; the items sold the
    // buyback tab keeps (the oldest go first).
    DEMO_VENDOR_SELL_UNIT_MAX = 100000,
    DEMO_VENDOR_BUYBACK_MAX = 10,
    // The client's interaction signals, and the bytes of either.
    DEMO_VENDOR_SIGNAL_INTERACT_CHARACTER = 39,
    DEMO_VENDOR_SIGNAL_INTERACT = 45,
    DEMO_VENDOR_SIGNAL_BYTES = 5,
    // The townsman: the content's species, his level and health.
    DEMO_VENDOR_SPECIES = 4,
    DEMO_VENDOR_LEVEL = 10,
    DEMO_VENDOR_HEALTH = 1000,
    // The friendly attitude toward the player.
    DEMO_VENDOR_ATTITUDE_FRIENDLY = 0,
};

inline constexpr char DEMO_VENDOR_NAME[] = "Quartermaster Hale";

// One offer of the buy tab: the item's data id, its count and its price in
// coins (Apps/ContentPack/Demo/Demo.txt's "Quartermaster Hale").
struct DemoVendorOffer {
    uint32_t dataId;
    uint32_t count;
    uint32_t price;
};
const std::vector<DemoVendorOffer>& DemoVendorOffers();

// A vendor request as read: its id and up to five fields.
struct DemoVendorRequest {
    uint16_t msgId = 0;
    uint32_t v[5] = {};
};

// The client's vendor requests: the definition of one (null for another
// id), its log name, and the record's fields; false when the id is none of
// them.
MsgFieldDef* DemoVendorClientDef(uint16_t msgId);
std::string DemoVendorClientName(uint16_t msgId);
bool DemoVendorDecode(uint16_t msgId, const uint8_t* record, DemoVendorRequest* request);
void DemoVendorPrepareTables();
// Whether the signal's bytes are an interaction with the agent.
bool DemoVendorIsInteraction(const uint8_t* bytes, uint32_t count, uint32_t agentId);

class CDemoVendor {
public:
    CDemoVendor() = default;
    explicit CDemoVendor(uint32_t vendorId) : m_vendorId(vendorId) {}

    uint32_t GetVendorId() const { return m_vendorId; }
    bool IsOpen() const { return m_open; }
    uint32_t GetService() const { return m_service; }
    // The interaction of the player's agent with the vendor's, as the
    // reply to the request named (the signal's line).
    DemoReply Interact(const std::string& request, uint16_t agentId);
    // A request, checked and answered with the inventory of the player's
    // agent.
    DemoReply Receive(const DemoVendorRequest& request, CDemoInventory* inventory, uint16_t agentId);

private:
    struct Sold {
        uint32_t itemId;
        const DemoItemDef* def;
        uint32_t count;
        uint32_t price;
        bool onClient;  // the client holds the item (its buyback offer made it anew)
    };

    DemoReply SelectTab(const DemoVendorRequest& request);
    DemoReply Buy(const DemoVendorRequest& request, CDemoInventory* inventory, uint16_t agentId);
    DemoReply Sell(const DemoVendorRequest& request, CDemoInventory* inventory, uint16_t agentId);
    DemoReply Buyback(const DemoVendorRequest& request, CDemoInventory* inventory, uint16_t agentId);
    // The item into the inventory once the coins cover the price: a result.
    uint32_t Deliver(CDemoInventory* inventory, const DemoItemDef* def, uint32_t count, uint32_t itemId,
                     uint32_t price, DemoInventoryResult* received) const;
    // The transaction's reply: refused with its result alone, or the
    // item's updates, the coins' change and the result.
    DemoReply Settle(const DemoVendorRequest& request, const std::string& text, uint32_t result,
                     DemoInventoryAnswers moved, int64_t coins, CDemoInventory* inventory, uint16_t agentId) const;
    DemoMsgOut Result(uint32_t transactionId, uint32_t result) const;
    DemoMsgOut Message(uint16_t msgId, const char* name, const std::vector<uint32_t>& fields,
                       const std::string& result) const;

    uint32_t m_vendorId = 0;
    bool m_open = false;
    uint32_t m_service = DEMO_VENDOR_SERVICE_NONE;
    std::vector<Sold> m_sold;
};
