/*
 * Moves items between the character's inventory and the account's collection slots as the client
 * asks, and keeps a count per slot. DemoCollectionsRead turns an unpacked record into a request,
 * and CDemoCollections::Receive makes the checks common to both kinds before it hands over to
 * Store or Take. Both ask the inventory first and change m_counts only after it accepts, so a
 * refusal leaves the counts as they were. An accepted request is answered with the inventory's
 * messages followed by the slot's new count, which is read back from m_counts.
 */
#include "Apps/DemoServers/DemoCollections.h"

#include "Apps/DemoServers/DemoItems.h"
#include "Apps/DemoServers/DemoRequestTable.h"

#include <cstring>

namespace {

constexpr MsgFieldDef F(uint32_t kind, uint32_t param = 0) {
    return MsgFieldMake(kind, param);
}
constexpr MsgFieldDef kDemoCollectionsEnd = MsgFieldMake(MP_END);

// The field order here and the read order in DemoCollectionsRead must stay the same, since the
// record is read by running offset and carries no field names.
MsgFieldDef s_demoCollectionsStore[] = {F(MP_MSGID, DEMO_COLLECTIONS_REQUEST_STORE), F(MP_WORD), F(MP_WORD),
                                        F(MP_VARINT), F(MP_BYTE), kDemoCollectionsEnd};
MsgFieldDef s_demoCollectionsTake[] = {F(MP_MSGID, DEMO_COLLECTIONS_REQUEST_TAKE), F(MP_WORD), F(MP_WORD), F(MP_BYTE),
                                       F(MP_WORD), F(MP_BYTE), kDemoCollectionsEnd};

// The definition, log name and preparation of a request all come from this table, so a request
// added here also needs its branch in DemoCollectionsRead and in Receive.
const DemoRequestDef kDemoCollectionsRequests[] = {
    {s_demoCollectionsStore, "CollectionStore(20)", 0},
    {s_demoCollectionsTake, "CollectionTake(21)", 0},
};

// Copies one field and moves the offset past it. Fields lie packed without padding, so memcpy is
// used instead of a cast pointer that could be misaligned. T must have exactly the field's
// unpacked size, or every later field is read from the wrong place.
template <class T>
void DemoCollectionsField(const uint8_t* record, size_t* at, T* value) {
    std::memcpy(value, record + *at, sizeof(T));
    *at += sizeof(T);
}

std::string DemoCollectionsSlotText(const DemoCollectionRequest& request) {
    return "collection " + std::to_string(request.collectionId) + " slot " + std::to_string(request.slot);
}

// The item of the collection's slot, or null.
const DemoItemDef* DemoCollectionsSlotItem(uint16_t collectionId, uint16_t slot) {
    // A slot is an index into the collection's items: collection 1 slot 1 is item 102, while slot
    // 2 lies past its two items and gives null.
    for (const DemoCollectionDef& def : DemoCollectionDefs()) {
        if (def.id == collectionId && slot < def.items.size())
            return DemoItemFindId(def.items[slot]);
    }
    return nullptr;
}

}  // namespace

const std::vector<DemoCollectionDef>& DemoCollectionDefs() {
    // Built on the first call and kept for the program's life, so references to it stay valid. The
    // position of an item is its slot number, so reordering a list changes what the stored counts
    // and the client's requests refer to.
    static const std::vector<DemoCollectionDef> defs = {
        {1, "Recruit Wardrobe", {100, 102}},
        {2, "Field Provisions", {103, 106, 107}},
    };
    return defs;
}

MsgFieldDef* DemoCollectionsClientDef(uint16_t msgId) {
    return DemoRequestFieldDef(kDemoCollectionsRequests, msgId);
}

std::string DemoCollectionsClientName(uint16_t msgId) {
    return DemoRequestName(kDemoCollectionsRequests, msgId);
}

void DemoCollectionsPrepareTables() {
    DemoRequestPrepare(kDemoCollectionsRequests);
}

bool DemoCollectionsRead(uint16_t msgId, const uint8_t* record, DemoCollectionRequest* request) {
    // An unknown id is turned away before the record is touched. From here on the id is one of the
    // table's two, which lets the branch below treat everything that is not a store as a take.
    if (!DemoCollectionsClientDef(msgId))
        return false;
    // Starts from the defaults, so the fields that belong only to the other kind of request stay
    // 0.
    DemoCollectionRequest read;
    read.msgId = msgId;
    // Skips the message id at the head of the record. For a store the offsets are then collection
    // 2, slot 4, item 6 and quantity 10.
    size_t at = sizeof(uint16_t);
    DemoCollectionsField(record, &at, &read.collectionId);
    DemoCollectionsField(record, &at, &read.slot);
    if (msgId == DEMO_COLLECTIONS_REQUEST_STORE) {
        DemoCollectionsField(record, &at, &read.itemId);
    } else {
        DemoCollectionsField(record, &at, &read.location);
        DemoCollectionsField(record, &at, &read.inventorySlot);
    }
    // Quantity is the last field of both requests, so it is read after the branches have moved the
    // offset past their own fields.
    DemoCollectionsField(record, &at, &read.quantity);
    *request = read;
    return true;
}

// The keys are collection and slot: {1, 1} is item 102 and {2, 2} is item 107. Without collections
// the map stays empty.
CDemoCollections::CDemoCollections(bool present) : m_present(present) {
    if (present)
        m_counts = {{{1, 1}, 1}, {{2, 2}, 1}};
}

uint32_t CDemoCollections::GetCount(uint16_t collectionId, uint16_t slot) const {
    // Uses find because operator[] would add an entry for every slot merely asked about. A missing
    // entry means a count of 0.
    const auto found = m_counts.find({collectionId, slot});
    return found == m_counts.end() ? 0 : found->second;
}

DemoMsgOuts CDemoCollections::EntryMsgs() const {
    DemoMsgOuts messages;
    if (!m_present)
        return messages;
    for (const DemoCollectionDef& def : DemoCollectionDefs()) {
        // Rounds up to whole 32-bit words: 3 slots need 1 word, 33 slots need 2.
        std::vector<uint32_t> words((def.items.size() + 31) / 32);
        std::vector<uint8_t> counts;
        // Counts are collected in rising slot order and empty slots are skipped, so the nth count
        // belongs to the nth set bit. In collection 2 with only slot 2 stored, the word is 1 << 2
        // = 4 and the counts are a single 1.
        for (uint16_t slot = 0; slot < def.items.size(); ++slot) {
            if (!GetCount(def.id, slot))
                continue;
            words[slot / 32] |= 1u << (slot % 32);
            // The count fits a byte because Store refuses to go beyond 255.
            counts.push_back(uint8_t(GetCount(def.id, slot)));
        }
        CDemoMsgWriter message(DEMO_COLLECTIONS_MSG_COLLECTION);
        message.Word(def.id).Byte(uint8_t(words.size()));
        for (const uint32_t word : words)
            message.Varint(word);
        message.Byte(uint8_t(counts.size()));
        for (const uint8_t count : counts)
            message.Byte(count);
        messages.push_back({"Collection(51)", message,
                            "ok collection " + std::to_string(def.id) + " " + def.name + ", " +
                                std::to_string(counts.size()) + " slots stored"});
    }
    return messages;
}

// Reads the count as it stands now, so it must be called after m_counts has been changed. An
// erased slot is reported as 0.
DemoMsgOut CDemoCollections::CountMsg(uint16_t collectionId, uint16_t slot) const {
    const uint32_t count = GetCount(collectionId, slot);
    return {"CollectibleCount(50)",
            CDemoMsgWriter(DEMO_COLLECTIONS_MSG_COUNT).Word(collectionId).Word(slot).Byte(uint8_t(count)),
            "ok collection " + std::to_string(collectionId) + " slot " + std::to_string(slot) + " count " +
                std::to_string(count)};
}

DemoReply CDemoCollections::Receive(const DemoCollectionRequest& request, CDemoInventory* inventory,
                                    uint16_t agentId) {
    const std::string name = DemoCollectionsClientName(request.msgId);
    if (!m_present || !inventory)
        return {name, "refused: " + DemoCollectionsSlotText(request) + ": no collections or no character", {}};
    // Take uses the slot's item definition without a null check and depends on this refusal.
    if (!DemoCollectionsSlotItem(request.collectionId, request.slot))
        return {name, "refused: " + DemoCollectionsSlotText(request) + ": no such collectible", {}};
    // A quantity of 0 would pass the limits in Store and Take, so it is stopped here for both.
    if (!request.quantity)
        return {name, "refused: " + DemoCollectionsSlotText(request) + ": no quantity", {}};
    return request.msgId == DEMO_COLLECTIONS_REQUEST_STORE ? Store(request, inventory, agentId)
                                                          : Take(request, inventory, agentId);
}

DemoReply CDemoCollections::Store(const DemoCollectionRequest& request, CDemoInventory* inventory,
                                  uint16_t agentId) {
    const std::string name = DemoCollectionsClientName(request.msgId);
    // The item is described while it is still in the inventory, before Release takes from it.
    const std::string text = inventory->DescribeAt(request.itemId) + " x" + std::to_string(request.quantity) +
                             " -> " + DemoCollectionsSlotText(request);
    const DemoInventoryItem* item = inventory->Find(request.itemId);
    const uint32_t count = GetCount(request.collectionId, request.slot);
    // Definitions are compared by address, so both sides have to come from the same item table.
    if (!item || item->def != DemoCollectionsSlotItem(request.collectionId, request.slot))
        return {name, "refused: " + text + ": not the collectible's item", {}};
    if (item->place != EDemoInventoryPlace::SLOT || item->count < request.quantity)
        return {name, "refused: " + text + ": not that many in an inventory slot", {}};
    // The sum is formed in 32 bits and cannot wrap: 250 stored plus 5 is accepted, plus 6 makes
    // 256 and is refused.
    if (count + request.quantity > DEMO_COLLECTIONS_SLOT_MAX)
        return {name, "refused: " + text + ": the slot would hold more than 255", {}};
    uint32_t releasedId = 0, releasedCount = 0;
    // This is the last step that can refuse. The count is raised only after it, so an item never
    // counts as stored while the inventory has kept it.
    const DemoInventoryResult released = inventory->Release(request.itemId, request.quantity, &releasedId,
                                                            &releasedCount);
    if (!released.accepted)
        return {name, "refused: " + text + ": " + released.reason, {}};
    m_counts[{request.collectionId, request.slot}] = count + request.quantity;
    DemoMsgOuts answers = DemoInventoryAnswerMsgs(agentId, released.answers);
    answers.push_back(CountMsg(request.collectionId, request.slot));
    return {name, "ok " + text, std::move(answers)};
}

DemoReply CDemoCollections::Take(const DemoCollectionRequest& request, CDemoInventory* inventory,
                                 uint16_t agentId) {
    const std::string name = DemoCollectionsClientName(request.msgId);
    const DemoItemDef* def = DemoCollectionsSlotItem(request.collectionId, request.slot);
    const std::string text = DemoCollectionsSlotText(request) + " " + def->name + " x" +
                             std::to_string(request.quantity) + " -> slot " + std::to_string(request.inventorySlot);
    const uint32_t count = GetCount(request.collectionId, request.slot);
    // A slot can hold more than one request may take: 255 of a stackable item come out as 250 and
    // then 5, while an item that does not stack comes out singly.
    const uint32_t most = DemoItemIsStackable(*def) ? uint32_t(DEMO_COLLECTIONS_STACK_MAX) : 1u;
    if (request.location != DEMO_INVENTORY_LOCATION_SLOTS)
        return {name, "refused: " + text + ": not into the inventory's slots", {}};
    if (request.quantity > count)
        return {name, "refused: " + text + ": the slot holds " + std::to_string(count), {}};
    if (request.quantity > most)
        return {name, "refused: " + text + ": at most " + std::to_string(most) + " at a time", {}};
    // The slot the client asked for is not passed on and appears only in the log text. The
    // inventory decides where the item goes.
    const DemoInventoryResult received = inventory->Receive(def, request.quantity, 0);
    if (!received.accepted)
        return {name, "refused: " + text + ": " + received.reason, {}};
    // Cannot go below zero, since a quantity above the count was refused earlier.
    const uint32_t left = count - request.quantity;
    // An emptied slot loses its entry, so the map holds no zero counts left by a take.
    if (left)
        m_counts[{request.collectionId, request.slot}] = left;
    else
        m_counts.erase({request.collectionId, request.slot});
    DemoMsgOuts answers = DemoInventoryAnswerMsgs(agentId, received.answers);
    answers.push_back(CountMsg(request.collectionId, request.slot));
    return {name, "ok " + text, std::move(answers)};
}
