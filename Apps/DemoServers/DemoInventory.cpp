/*
 * Carries inventory traffic both ways between CDemoInventory, which holds the rules, and the
 * message stream. An incoming request is an id and a record: the record is decoded through the
 * client's own request types into a flat array of numbers, handed to the matching inventory
 * method, and the result is logged and its answers sent. Each answer becomes one message that
 * pairs the bytes to send with a log line. The build-up takes the same answer path, with the
 * inventory's create, size and ready messages fitted around the answers in a fixed order. Nothing
 * here keeps state between calls; the inventory and the stream belong to the caller.
 */
#include "Apps/DemoServers/DemoInventory.h"

#include "Apps/DemoServers/DemoAgents.h"
#include "Apps/DemoServers/DemoDye.h"
#include "Apps/DemoServers/DemoLog.h"
#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Game/Char/Cli/ChCliMsgInventory.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

namespace {

// The updates the answers are sent as.
enum : uint16_t {
    // The log names further down repeat these numbers as plain text, such as "InventoryAdd(91)",
    // so a changed id must be changed there as well.
    DEMO_INVENTORY_MSG_ADD = 91,
    DEMO_INVENTORY_MSG_MOVE = 99,
    DEMO_INVENTORY_MSG_REMOVE = 100,
    DEMO_INVENTORY_MSG_BAG_SET = 105,
    DEMO_INVENTORY_MSG_COINS = 107,
    DEMO_INVENTORY_MSG_BAG_SWAP = 111,
    DEMO_INVENTORY_MSG_UNEQUIP = 113,
    DEMO_INVENTORY_MSG_BAG_TO_SLOT = 114,
};

// The requests the server serves, by the names of its log.
constexpr std::pair<uint16_t, const char*> kDemoInventoryRequestNames[] = {
    {DEMO_INVENTORY_REQUEST_DYE, "InventoryDye(29)"},
    {DEMO_INVENTORY_REQUEST_MOVE, "InventoryMove(31)"},
    {DEMO_INVENTORY_REQUEST_SWAP_BAGS, "InventorySwapBags(32)"},
    {DEMO_INVENTORY_REQUEST_EQUIP_BAG, "InventoryEquipBag(34)"},
    {DEMO_INVENTORY_REQUEST_UNEQUIP_BAG, "InventoryUnequipBag(37)"},
    {DEMO_INVENTORY_REQUEST_EQUIP, "InventoryEquip(55)"},
    {DEMO_INVENTORY_REQUEST_UNEQUIP, "InventoryUnequipToSlot(56)"},
};

std::string DemoInventoryAgent(uint16_t agentId) {
    return "agent " + std::to_string(agentId);
}

std::string DemoInventoryItemText(uint32_t itemId, const DemoItemDef& item) {
    return "item " + std::to_string(itemId) + " " + item.name;
}

// The fields of a request the server reads: a dye's four colours and item,
// a move's item, quantity, location and address, or the two values of the
// others.
struct DemoInventoryRequestFields {
    // Tells a request that was not read from one whose fields are all zero.
    bool read = false;
    // Sized for the dye, the longest request: four colours, then the item. Shorter requests fill
    // the front and leave the rest zero.
    uint32_t v[DEMO_ITEM_DYE_CHANNELS + 1] = {};
};

// Recognises a request by the names of its members at compile time, not by its id. The first
// matching shape wins, and a type that fits none comes back with read false, which the caller
// turns into a refusal.
template <class T>
DemoInventoryRequestFields DemoInventoryFieldsOf(const T& msg) {
    // The comma makes one expression of both members, so the test holds only for a type that has
    // both.
    if constexpr (requires { msg.colors, msg.itemId; }) {
        // The colours are written out one by one below, so a different number of them must stop
        // the build rather than leave one out.
        static_assert(std::size(decltype(msg.colors){}) == DEMO_ITEM_DYE_CHANNELS);
        // The item goes after the colours, at index DEMO_ITEM_DYE_CHANNELS, where
        // DemoInventoryServe looks for it.
        return {true, {msg.colors[0].value, msg.colors[1].value, msg.colors[2].value, msg.colors[3].value, msg.itemId}};
    } else if constexpr (requires { msg.itemId, msg.quantity, msg.destLocationType, msg.destSlotIndex; })
        return {true, {msg.itemId, msg.quantity, msg.destLocationType, msg.destSlotIndex}};
    else if constexpr (requires { msg.a, msg.b; })
        return {true, {msg.a, msg.b}};
    else
        return {};
}

// Calls back with each request of the client's inventory, by its type.
template <class F>
void DemoInventoryEachRequest(F&& call) {
    using CharClient::ChMsgInventoryRequest;
    // Expands to one call per alternative of the variant, in the variant's order. The callback
    // gets the type as a template argument and no value, and it cannot end the walk early, so
    // callbacks must ignore the types they do not want.
    [&]<size_t... I>(std::index_sequence<I...>) {
        (call.template operator()<std::variant_alternative_t<I, ChMsgInventoryRequest>>(), ...);
    }(std::make_index_sequence<std::variant_size_v<ChMsgInventoryRequest>>());
}

// Gets from a runtime id to a compile-time type by trying every request type in turn. An unknown
// id, or a record that fails to decode, leaves the fields as they start, with read false.
DemoInventoryRequestFields DemoInventoryDecode(uint16_t msgId, const uint8_t* record) {
    DemoInventoryRequestFields fields;
    DemoInventoryEachRequest([&]<class T>() {
        T msg;
        // The id is compared first so that the record is decoded only with the layout of its own
        // type.
        if (T::ID == msgId && CharClient::ChCliMsgDecode(record, CharClient::ChCliMsgDef<T>()->defSize, &msg))
            fields = DemoInventoryFieldsOf(msg);
    });
    return fields;
}

// What each v means depends on msgId, and its order is the one DemoInventoryFieldsOf wrote. A move
// read as {7, 0, 3, 5} becomes Move(7, 0, 3, 5): item 7, quantity 0 for the whole stack, location
// 3 for the inventory's slots, address 5.
DemoInventoryResult DemoInventoryServe(CDemoInventory* inventory, uint16_t msgId,
                                       const uint32_t (&v)[DEMO_ITEM_DYE_CHANNELS + 1]) {
    switch (msgId) {
        case DEMO_INVENTORY_REQUEST_DYE: {
            // Splits the flat array again: the first four values are the colours and the fifth is
            // the item.
            const uint32_t colors[DEMO_ITEM_DYE_CHANNELS] = {v[0], v[1], v[2], v[3]};
            return DemoDyeServe(inventory, colors, v[DEMO_ITEM_DYE_CHANNELS], DemoDyeUnlockedWords());
        }
        case DEMO_INVENTORY_REQUEST_MOVE:
            return inventory->Move(v[0], v[1], v[2], v[3]);
        case DEMO_INVENTORY_REQUEST_SWAP_BAGS:
            return inventory->SwapBags(v[0], v[1]);
        case DEMO_INVENTORY_REQUEST_EQUIP_BAG:
            return inventory->EquipBag(v[0], v[1]);
        case DEMO_INVENTORY_REQUEST_UNEQUIP_BAG:
            return inventory->UnequipBag(v[0], v[1]);
        case DEMO_INVENTORY_REQUEST_EQUIP:
            return inventory->Equip(v[0], v[1]);
        case DEMO_INVENTORY_REQUEST_UNEQUIP:
            return inventory->Unequip(v[0], v[1]);
        // Reached by requests whose fields could be read but which have no case here. The text
        // stays empty, so the log line holds only the reason.
        default:
            return DemoInventoryResult{false, "", "not served by the demo", {}};
    }
}

// Writes one answer's fields in the order of its message, which is the wire format and must not be
// rearranged. The meaning of a and b changes with the kind. CREATE, EQUIP and a BAG_SET with an
// item dereference answer.item, so whoever makes those answers must set it; the other kinds do
// without it.
DemoMsgOut DemoInventoryAnswerMsg(uint16_t agentId, const DemoInventoryAnswer& answer) {
    const std::string agent = DemoInventoryAgent(agentId);
    const std::string item = "item " + std::to_string(answer.itemId);
    const auto slot = [](uint32_t address) { return "slot " + std::to_string(address); };
    switch (answer.kind) {
        case EDemoInventoryAnswer::CREATE:
            return DemoInventoryItemMsg(answer.itemId, *answer.item, answer.count, answer.state);
        case EDemoInventoryAnswer::QUANTITY:
            return DemoMsgOut{"ItemQuantity(318)", CDemoMsgWriter(DEMO_ITEM_MSG_QUANTITY).Varint(answer.itemId).Varint(answer.a),
                               "ok " + item + " quantity " + std::to_string(answer.a)};
        case EDemoInventoryAnswer::ADD: {
            // Quiet 0 tells the client the item is newly received.
            const bool received = answer.b == DEMO_INVENTORY_ADD_RECEIVED;
            // The address is sent as a single byte, so it must stay below 256; the 100 addresses
            // of the bag slots fit. Note that received is inverted on the wire, where 1 means
            // quiet.
            return DemoMsgOut{"InventoryAdd(91)",
                               CDemoMsgWriter(DEMO_INVENTORY_MSG_ADD)
                                   .Varint(agentId)
                                   .Varint(answer.itemId)
                                   .Byte(uint8_t(answer.a))
                                   .Varint(received ? 0 : 1),
                               "ok " + agent + " " + item + " " + slot(answer.a) + (received ? ", newly received" : "")};
        }
        case EDemoInventoryAnswer::MOVE:
            return DemoMsgOut{"InventoryMove(99)",
                               CDemoMsgWriter(DEMO_INVENTORY_MSG_MOVE)
                                   .Varint(agentId)
                                   .Varint(answer.itemId)
                                   .Byte(DEMO_INVENTORY_LOCATION_SLOTS)
                                   .Byte(uint8_t(answer.a)),
                               "ok " + agent + " " + item + " -> " + slot(answer.a)};
        case EDemoInventoryAnswer::REMOVE:
            return DemoMsgOut{"InventoryRemove(100)", CDemoMsgWriter(DEMO_INVENTORY_MSG_REMOVE).Varint(agentId).Varint(answer.itemId),
                               "ok " + agent + " " + item};
        case EDemoInventoryAnswer::EQUIP:
            return DemoMsgOut{"InventoryEquip(98)",
                               CDemoMsgWriter(DEMO_INVENTORY_MSG_EQUIP).Varint(agentId).Varint(answer.itemId).Byte(uint8_t(answer.a)),
                               "ok " + agent + " " + DemoInventoryItemText(answer.itemId, *answer.item) + " equipment slot " +
                                   std::to_string(answer.a)};
        case EDemoInventoryAnswer::UNEQUIP:
            return DemoMsgOut{"InventoryUnequip(113)", CDemoMsgWriter(DEMO_INVENTORY_MSG_UNEQUIP).Varint(agentId).Varint(answer.itemId),
                               "ok " + agent + " " + item};
        // Item 0 empties the bag slot, and answer.item is then not touched, so it may be null.
        case EDemoInventoryAnswer::BAG_SET:
            return DemoMsgOut{"InventoryBagSet(105)",
                               CDemoMsgWriter(DEMO_INVENTORY_MSG_BAG_SET).Varint(agentId).Varint(answer.a).Varint(answer.itemId),
                               "ok " + agent + " bag " + std::to_string(answer.a) + " " +
                                   (answer.itemId ? DemoInventoryItemText(answer.itemId, *answer.item) : "emptied")};
        case EDemoInventoryAnswer::BAG_SWAP:
            return DemoMsgOut{"InventoryBagSwap(111)",
                               CDemoMsgWriter(DEMO_INVENTORY_MSG_BAG_SWAP).Varint(agentId).Varint(answer.a).Varint(answer.itemId),
                               "ok " + agent + " bag " + std::to_string(answer.a) + " " + item};
        // No item id is sent: the bag slot alone says which bag moves.
        case EDemoInventoryAnswer::BAG_TO_SLOT:
            return DemoMsgOut{"InventoryBagToSlot(114)",
                               CDemoMsgWriter(DEMO_INVENTORY_MSG_BAG_TO_SLOT).Varint(agentId).Varint(answer.a).Varint(answer.b),
                               "ok " + agent + " bag " + std::to_string(answer.a) + " -> " + slot(answer.b)};
        case EDemoInventoryAnswer::COINS:
            return DemoMsgOut{"InventoryCoins(107)", CDemoMsgWriter(DEMO_INVENTORY_MSG_COINS).Varint(agentId).Varint(answer.a),
                              "ok " + agent + " coins " + std::to_string(answer.a)};
        // The writer is a named variable here because the dyes are added in a loop, which also
        // collects them for the log line, before it is moved into the message.
        case EDemoInventoryAnswer::COLORS: {
            CDemoMsgWriter colors(DEMO_ITEM_MSG_COLORS);
            colors.Varint(answer.itemId);
            std::string dyes;
            for (const uint16_t dye : answer.state.dyes) {
                colors.Word(dye);
                dyes += " " + std::to_string(dye);
            }
            return DemoMsgOut{"ItemColors(316)", std::move(colors), "ok " + item + " dyes" + dyes};
        }
        case EDemoInventoryAnswer::FLAGS:
            return DemoMsgOut{"ItemFlags(317)",
                              CDemoMsgWriter(DEMO_ITEM_MSG_FLAGS).Varint(answer.itemId).Byte(answer.state.flags),
                              "ok " + item + " flags " + std::to_string(answer.state.flags)};
        case EDemoInventoryAnswer::WEAPON_SET:
            return DemoMsgOut{"InventoryWeaponSet(104)",
                              CDemoMsgWriter(DEMO_INVENTORY_MSG_WEAPON_SET).Varint(agentId).Byte(uint8_t(answer.a)),
                              "ok " + agent + " weapon set " + std::to_string(answer.a)};
        // Unlike WEAPON_SET, this message names the locale before the set, here always land.
        case EDemoInventoryAnswer::SELECT_SET:
            return DemoMsgOut{"InventorySelectSet(108)",
                              CDemoMsgWriter(DEMO_INVENTORY_MSG_SELECT_SET)
                                  .Varint(agentId)
                                  .Byte(uint8_t(CHAR_LOCALE_LAND))
                                  .Byte(uint8_t(answer.a)),
                              "ok " + agent + " land weapon set " + std::to_string(answer.a)};
    }
    // Every kind above returns, so only a value outside the enum gets here. It yields message id 0
    // and a log text that begins with "failed" instead of "ok".
    return DemoMsgOut{"Message0", CDemoMsgWriter(0), "failed: no such update"};
}

}  // namespace

// The flags go out for every kind, but the dyes only for armour and the count only for a
// consumable; other kinds ignore what is passed for them. A consumable with count 2 also gets "
// quantity 2" at the end of its log text.
DemoMsgOut DemoInventoryItemMsg(uint32_t itemId, const DemoItemDef& item, uint32_t count, const DemoItemState& state) {
    const std::string result = "ok " + DemoInventoryItemText(itemId, item) + " definition " + std::to_string(item.dataId);
    switch (item.kind) {
        case EDemoItemKind::WEAPON:
            return DemoMsgOut{"ItemCreateWeapon(332)",
                               CDemoMsgWriter(DEMO_ITEM_MSG_CREATE_WEAPON)
                                   .Varint(itemId)
                                   .Varint(item.dataId)
                                   .Byte(state.flags)
                                   .Varint(0)
                                   .Varint(0)
                                   .Byte(0)
                                   .Varint(0),
                               result};
        // The dyes are four fixed words in the middle of the message, written even when they are
        // 0, so that the field after them stays in its place.
        case EDemoItemKind::ARMOR:
            return DemoMsgOut{"ItemCreateArmor(321)",
                               CDemoMsgWriter(DEMO_ITEM_MSG_CREATE_ARMOR)
                                   .Varint(itemId)
                                   .Varint(item.dataId)
                                   .Byte(state.flags)
                                   .Varint(0)
                                   .Word(state.dyes[0])
                                   .Word(state.dyes[1])
                                   .Word(state.dyes[2])
                                   .Word(state.dyes[3])
                                   .Varint(0),
                               result};
        case EDemoItemKind::BACK:
            return DemoMsgOut{
                "ItemCreateBack(589)",
                CDemoMsgWriter(DEMO_ITEM_MSG_CREATE_BACK).Varint(itemId).Varint(item.dataId).Byte(state.flags).Varint(0).Varint(0),
                result};
        case EDemoItemKind::BAG:
            return DemoMsgOut{"ItemCreateBag(322)",
                               CDemoMsgWriter(DEMO_ITEM_MSG_CREATE_BAG).Varint(itemId).Varint(item.dataId).Byte(state.flags).Byte(0),
                               result};
        case EDemoItemKind::CONSUMABLE:
            return DemoMsgOut{
                "ItemCreateStackable(329)",
                CDemoMsgWriter(DEMO_ITEM_MSG_CREATE_STACKABLE).Varint(itemId).Varint(item.dataId).Byte(state.flags).Varint(count),
                result + " quantity " + std::to_string(count)};
    }
    return DemoMsgOut{"Message0", CDemoMsgWriter(0), "failed: no such item kind"};
}

// Passes no state, so the item is created with flags 0 and no dyes. An item with kept wear or dyes
// has to go through a CREATE answer, which carries its state.
bool DemoInventorySendItem(CDemoMsgStream& stream, uint32_t itemId, const DemoItemDef& item, uint32_t count) {
    return stream.SendAll({DemoInventoryItemMsg(itemId, item, count)});
}

// One message per answer, in the same order. The order matters to the client: an item taken off is
// let go, created anew and only then added to its slot.
DemoMsgOuts DemoInventoryAnswerMsgs(uint16_t agentId, const DemoInventoryAnswers& answers) {
    DemoMsgOuts messages;
    for (const DemoInventoryAnswer& answer : answers)
        messages.push_back(DemoInventoryAnswerMsg(agentId, answer));
    return messages;
}

bool DemoInventorySendAnswers(CDemoMsgStream& stream, uint16_t agentId, const DemoInventoryAnswers& answers) {
    return stream.SendAll(DemoInventoryAnswerMsgs(agentId, answers));
}

// Any nonzero entry counts as a weapon, and one in either the primary or the secondary slot is
// enough. With only the secondary of set A filled, the result is set A, even when set B is full.
uint32_t DemoInventoryActiveWeaponSet(const DemoItemSlots& slots) {
    if (slots[CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY] || slots[CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_SECONDARY])
        return CHAR_WEAPON_SET_TERRESTRIAL_A;
    if (slots[CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY] || slots[CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY])
        return CHAR_WEAPON_SET_TERRESTRIAL_B;
    return CHAR_WEAPON_SETS;
}

// Sends the whole inventory from a copy that lives only for this call. Items left out of that copy
// are logged as notes and do not stop the build-up.
bool DemoInventorySendBuildUp(CDemoMsgStream& stream, uint16_t agentId, const DemoCharacter& character) {
    const std::string agent = DemoInventoryAgent(agentId);
    std::vector<std::string> skipped;
    const CDemoInventory inventory(character, &skipped);
    for (const std::string& line : skipped)
        stream.Log(DEMO_LOG_NOTE, "Inventory", "skipped " + line);
    DemoInventoryAnswers answers = inventory.BuildUp();
    // The items first; the inventory, its slots, then the rest.
    const auto firstPlaced = std::find_if(answers.begin(), answers.end(), [](const DemoInventoryAnswer& answer) {
        return answer.kind != EDemoInventoryAnswer::CREATE;
    });
    // The split relies on BuildUp listing every CREATE before any other answer. A later one would
    // fall into the second part and be sent after the inventory's own message. With nothing to
    // place, the second part is simply empty.
    const DemoInventoryAnswers created(answers.begin(), firstPlaced);
    const DemoInventoryAnswers placed(firstPlaced, answers.end());
    // The chain stops at the first failed send. Items must exist before the inventory refers to
    // them, and the slot count has to arrive before anything is put in a slot. Without bags there
    // are no addresses, so the size message is left out.
    if (!DemoInventorySendAnswers(stream, agentId, created) ||
        !stream.Send("InventoryCreate(94)", CDemoMsgWriter(DEMO_INVENTORY_MSG_CREATE).Varint(agentId), "ok " + agent) ||
        (inventory.HasBags() &&
         !stream.Send("InventorySize(109)", CDemoMsgWriter(DEMO_INVENTORY_MSG_SIZE).Varint(agentId).Varint(DEMO_INVENTORY_SLOTS),
                      "ok " + agent + " " + std::to_string(DEMO_INVENTORY_SLOTS) + " slots")) ||
        !DemoInventorySendAnswers(stream, agentId, placed))
        return false;
    // The set made active, and selected as the land set the hands show.
    const uint32_t weaponSet = inventory.GetWeaponSet();
    // CHAR_WEAPON_SETS is one past the last set and stands for none active; neither message is
    // sent then.
    if (weaponSet != CHAR_WEAPON_SETS &&
        !DemoInventorySendAnswers(stream, agentId,
                                  {{EDemoInventoryAnswer::WEAPON_SET, 0, weaponSet},
                                   {EDemoInventoryAnswer::SELECT_SET, 0, weaponSet}}))
        return false;
    // Sent last, once everything the inventory holds has been sent.
    return stream.Send("InventoryReady(95)", CDemoMsgWriter(DEMO_INVENTORY_MSG_READY).Varint(agentId), "ok " + agent);
}

// The position in the list fixes both ids, so an item and its agent always share an offset: the
// third entry becomes item 102 and agent DEMO_AGENT_ITEM + 2.
bool DemoInventoryPlaceGroundItems(CDemoMsgStream& stream, const DemoGameStart& start,
                                   const std::vector<DemoWorldItem>& items, uint32_t tick) {
    // Entries past the limit are dropped without a log line. The limit must not exceed 100, or
    // these ids would run into the held items' ids from 200.
    for (size_t i = 0; i < items.size() && i < DEMO_WORLD_ITEMS_MAX; ++i) {
        // Null for an id with no definition. That entry is skipped but its number is not reused,
        // so the ids after it do not shift.
        const DemoItemDef* item = DemoItemFindId(items[i].itemId);
        const uint32_t itemId = DEMO_INVENTORY_GROUND_ITEM_ID + uint32_t(i);
        // The item is created before its agent is placed, because the agent refers to the item's
        // id.
        if (item && (!DemoInventorySendItem(stream, itemId, *item) ||
                     !DemoAgentsPlaceItem(stream, start, uint16_t(DEMO_AGENT_ITEM + i), itemId, items[i].x,
                                          items[i].y, tick)))
            return false;
    }
    return true;
}

std::string DemoInventoryResultLine(const DemoInventoryResult& result) {
    if (result.accepted)
        return "ok " + result.text;
    // The colon after the text is added only when there is a text, so an unserved request reads
    // "refused: not served by the demo".
    return "refused: " + (result.text.empty() ? "" : result.text + ": ") + result.reason;
}

// Looks through all of the client's inventory request types, including those the server refuses,
// so a definition here does not mean the request is served.
MsgFieldDef* DemoInventoryClientDef(uint16_t msgId) {
    MsgFieldDef* def = nullptr;
    DemoInventoryEachRequest([&]<class T>() {
        if (T::ID == msgId)
            def = CharClient::ChCliMsgDef<T>();
    });
    return def;
}

// Requests missing from the table, which are those the server does not serve, fall back to the
// client's own name for the message.
std::string DemoInventoryClientName(uint16_t msgId) {
    for (const auto& [id, name] : kDemoInventoryRequestNames) {
        if (id == msgId)
            return name;
    }
    return CharClient::ChCliMsgSendName(msgId);
}

// Two different failures give the same refusal: a record that could not be read stops here, and an
// id without a case is refused in DemoInventoryServe. The inventory is used without a null check,
// so the caller must have one; DemoInventoryReceive tests for it first.
DemoInventoryResult DemoInventoryServeRecord(CDemoInventory* inventory, uint16_t msgId, const uint8_t* record) {
    const DemoInventoryRequestFields fields = DemoInventoryDecode(msgId, record);
    return fields.read ? DemoInventoryServe(inventory, msgId, fields.v)
                       : DemoInventoryResult{false, "", "not served by the demo", {}};
}

// The return value speaks only of the stream. A refused request is a normal outcome and returns
// true, so false must be kept for a failed send.
bool DemoInventoryReceive(CDemoMsgStream& stream, CDemoInventory* inventory, uint16_t agentId, uint16_t msgId,
                          const uint8_t* record) {
    const std::string name = DemoInventoryClientName(msgId);
    // A request can arrive before there is an inventory to check it against. It is logged and
    // dropped, and the client gets no answer.
    if (!inventory) {
        stream.Log(DEMO_LOG_RECV, name, "refused: no inventory yet");
        return true;
    }
    const DemoInventoryResult result = DemoInventoryServeRecord(inventory, msgId, record);
    // Logged before the answers go out, so the request's line comes ahead of the lines of its
    // answers.
    stream.Log(DEMO_LOG_RECV, name, DemoInventoryResultLine(result));
    // A refusal returns before anything is sent, which leaves the client's inventory as it was.
    return !result.accepted || DemoInventorySendAnswers(stream, agentId, result.answers);
}
