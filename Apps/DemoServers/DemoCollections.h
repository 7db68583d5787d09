#pragma once
// The account's collections on map 15 (the world description's
// collections line, docs/demo-achievements.md): the server's copy of the
// demo content's two collections (Apps/ContentPack/Demo/Demo.txt), each a
// count per collectible slot. The build-up hands out each collection
// (51: word collection, its slots' bit words, the counts of the set bits
// in order); the client's requests to store items (20: word collection,
// word slot, varint item, byte quantity) and to take them out (21: word
// collection, word slot, byte location, word inventory slot, byte
// quantity) are checked against the copy and the character's inventory
// and answered with the inventory's updates and the slot's new count (50:
// word collection, word slot, byte count), or refused with nothing sent.
// A slot holds at most 255; a stack taken out at most 250, a single item
// one at a time; the item taken out goes to the inventory's first free
// slot, which the answer names.

#include "Apps/DemoServers/DemoInventory.h"
#include "Apps/DemoServers/DemoMsgWriter.h"

#include "Services/Msg/MsgDef.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

enum : uint16_t {
    DEMO_COLLECTIONS_MSG_COUNT = 50,
    DEMO_COLLECTIONS_MSG_COLLECTION = 51,
    DEMO_COLLECTIONS_REQUEST_STORE = 20,
    DEMO_COLLECTIONS_REQUEST_TAKE = 21,
};

enum : uint32_t {
    DEMO_COLLECTIONS_SLOT_MAX = 255,
    DEMO_COLLECTIONS_STACK_MAX = 250,
};

// A collection of the demo content: its data id, its name and the data id
// of each collectible's item by slot index.
struct DemoCollectionDef {
    uint16_t id;
    const char* name;
    std::vector<uint32_t> items;
};
const std::vector<DemoCollectionDef>& DemoCollectionDefs();

// A store or take-out request as read.
struct DemoCollectionRequest {
    uint16_t msgId = 0;
    uint16_t collectionId = 0;
    uint16_t slot = 0;
    uint32_t itemId = 0;        // store: the inventory's item
    uint8_t location = 0;       // take: the inventory location type
    uint16_t inventorySlot = 0;  // take: the slot the client asks for
    uint8_t quantity = 0;
};

// The requests' definitions (null for another id), their names, and the
// record read into a request (false when it does not read).
MsgFieldDef* DemoCollectionsClientDef(uint16_t msgId);
std::string DemoCollectionsClientName(uint16_t msgId);
void DemoCollectionsPrepareTables();
bool DemoCollectionsRead(uint16_t msgId, const uint8_t* record, DemoCollectionRequest* request);

class CDemoCollections {
public:
    // No collections: every request is refused.
    CDemoCollections() = default;
    // The demo's counts: the wardrobe's cape and the provisions' gauntlets
    // stored once each.
    explicit CDemoCollections(bool present);

    // The count of the collection's slot (0 for none).
    uint32_t GetCount(uint16_t collectionId, uint16_t slot) const;
    // Every collection, in the content's order.
    DemoMsgOuts EntryMsgs() const;
    // The request checked against the copy and the inventory (null before
    // the character's build-up) and answered.
    DemoReply Receive(const DemoCollectionRequest& request, CDemoInventory* inventory, uint16_t agentId);

private:
    DemoReply Store(const DemoCollectionRequest& request, CDemoInventory* inventory, uint16_t agentId);
    DemoReply Take(const DemoCollectionRequest& request, CDemoInventory* inventory, uint16_t agentId);
    DemoMsgOut CountMsg(uint16_t collectionId, uint16_t slot) const;

    bool m_present = false;
    std::map<std::pair<uint16_t, uint16_t>, uint32_t> m_counts;
};
