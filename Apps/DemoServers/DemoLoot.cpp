/*
 * Runs lootables from drop to removal and builds the messages for each step. Drop adds an entry to
 * m_lootables; DemoLootDecode turns a client record into a request, and Receive finds the entry
 * and passes it to Open, Take or End. Open has to come before Take, while End works in either
 * state and erases the entry. The request table near the top serves the lookup of definitions and
 * names as well as the decoding. CDemoLoot holds no lock, so calls on one object must not overlap.
 */
#include "Apps/DemoServers/DemoLoot.h"

#include "Apps/DemoServers/DemoRequestTable.h"

#include <cstring>
#include <utility>

namespace {

constexpr MsgFieldDef F(uint32_t kind) {
    return MsgFieldMake(kind);
}

// The client's requests as it packs them.
MsgFieldDef s_demoLootClose[] = {MsgFieldMake(MP_MSGID, DEMO_LOOT_REQUEST_CLOSE), F(MP_VARINT), F(MP_END)};
MsgFieldDef s_demoLootFinish[] = {MsgFieldMake(MP_MSGID, DEMO_LOOT_REQUEST_FINISH), F(MP_VARINT), F(MP_END)};
MsgFieldDef s_demoLootTake[] = {MsgFieldMake(MP_MSGID, DEMO_LOOT_REQUEST_TAKE), F(MP_VARINT), F(MP_VARINT),
                                F(MP_END)};
MsgFieldDef s_demoLootOpen[] = {MsgFieldMake(MP_MSGID, DEMO_LOOT_REQUEST_OPEN), F(MP_VARINT), F(MP_BYTE),
                                F(MP_END)};

// Each with the bytes of the field after the lootable: 4, 1 or none.
const DemoRequestDef kDemoLootRequests[] = {
    {s_demoLootClose, "LootClose(83)", 0},
    {s_demoLootFinish, "LootFinish(84)", 0},
    {s_demoLootTake, "LootTake(85)", 4},
    {s_demoLootOpen, "LootOpen(86)", 1},
};

std::string DemoLootableText(uint32_t lootableId) {
    return "lootable " + std::to_string(lootableId);
}

// The ids go out as varints in list order, and a caller may append further fields to the returned
// message, as Drop does with the kind byte.
DemoMsgOut DemoLootMsg(uint16_t msgId, const char* name, std::initializer_list<uint32_t> ids,
                       const std::string& result) {
    CDemoMsgWriter message(msgId);
    for (const uint32_t id : ids)
        message.Varint(id);
    return DemoMsgOut{name, std::move(message), "ok " + result};
}

}  // namespace

// One table serves every drop and lives until the program ends, so the reference may be kept.
const DemoLootTable& DemoLootCreatureTable() {
    // The thornhide gauntlets and a handful of coins.
    static const DemoLootTable table{{113}, 250};
    return table;
}

MsgFieldDef* DemoLootClientDef(uint16_t msgId) {
    return DemoRequestFieldDef(kDemoLootRequests, msgId);
}

std::string DemoLootClientName(uint16_t msgId) {
    return DemoRequestName(kDemoLootRequests, msgId);
}

void DemoLootPrepareTables() {
    DemoRequestPrepare(kDemoLootRequests);
}

// The record holds a 2-byte id, a 4-byte lootable and def->size more bytes, and must be at least
// that long. For a take the item lies at offset 6 and fills value; an open copies one byte; finish
// and close copy none, so value stays 0 from the reset.
bool DemoLootDecode(uint16_t msgId, const uint8_t* record, DemoLootRequest* request) {
    const DemoRequestDef* def = DemoRequestFind(kDemoLootRequests, msgId);
    if (!def)
        return false;
    *request = DemoLootRequest{};
    request->msgId = msgId;
    std::memcpy(&request->lootableId, record + sizeof(uint16_t), sizeof(uint32_t));
    std::memcpy(&request->value, record + sizeof(uint16_t) + sizeof(uint32_t), def->size);
    return true;
}

DemoMsgOuts CDemoLoot::Drop(uint32_t agentId) {
    if (m_lootables.size() >= DEMO_LOOT_LOOTABLES_MAX)
        return {};
    const DemoLootTable& table = DemoLootCreatureTable();
    const uint32_t lootableId = m_nextLootableId++;
    Lootable& lootable = m_lootables[lootableId];
    lootable = Lootable{agentId, {}, table.coins, false};
    DemoMsgOuts out;
    // A data id that DemoItemFindId does not know is left out and uses up no server id. Ids run on
    // across drops: the first item created gets 1000 and the next 1001, even from another
    // creature.
    for (const uint32_t dataId : table.itemIds) {
        if (const DemoItemDef* def = DemoItemFindId(dataId)) {
            lootable.items.push_back(Item{m_nextItemId, def, false});
            out.push_back(DemoInventoryItemMsg(m_nextItemId++, *def));
        }
    }
    out.push_back(DemoLootMsg(DEMO_LOOT_MSG_ADD, "LootableAdd(337)", {lootableId, agentId},
                              DemoLootableText(lootableId) + " of agent " + std::to_string(agentId) + " kind 1, " +
                                  std::to_string(lootable.items.size()) + " items and " +
                                  std::to_string(lootable.coins) + " coins"));
    // The kind is a single byte, which DemoLootMsg does not write, and goes after the two varints.
    out.back().message.Byte(DEMO_LOOT_KIND_OPEN);
    return out;
}

DemoReply CDemoLoot::Receive(const DemoLootRequest& request, CDemoInventory* inventory, uint16_t agentId) {
    const std::string name = DemoLootClientName(request.msgId);
    const auto found = m_lootables.find(request.lootableId);
    if (found == m_lootables.end())
        return DemoReply{name, "refused: " + DemoLootableText(request.lootableId) + ": no such lootable", {}};
    switch (request.msgId) {
        case DEMO_LOOT_REQUEST_OPEN:
            return Open(request.lootableId, found->second);
        case DEMO_LOOT_REQUEST_TAKE:
            return Take(request.lootableId, found->second, request.value, inventory, agentId);
        default:
            // Finish and close both end the lootable; they differ only in the request's name and
            // the log text.
            return End(request.msgId, request.lootableId, inventory, agentId);
    }
}

DemoReply CDemoLoot::Open(uint32_t lootableId, Lootable& lootable) {
    const std::string text = DemoLootableText(lootableId);
    if (lootable.looting)
        return DemoReply{DemoLootClientName(DEMO_LOOT_REQUEST_OPEN), "refused: " + text + ": looted already", {}};
    // Stays set until End erases the entry, so a second open is refused and Take is allowed from
    // here on.
    lootable.looting = true;
    DemoReply reply{DemoLootClientName(DEMO_LOOT_REQUEST_OPEN), "ok " + text, {}};
    for (const Item& item : lootable.items) {
        if (!item.taken)
            reply.answers.push_back(DemoLootMsg(DEMO_LOOT_MSG_ITEM, "LootItem(339)",
                                                {lootableId, item.itemId, DEMO_LOOT_PLAYER},
                                                text + " item " + std::to_string(item.itemId) + " " + item.def->name +
                                                    " for player " + std::to_string(DEMO_LOOT_PLAYER)));
    }
    reply.answers.push_back(DemoLootMsg(DEMO_LOOT_MSG_START, "LootStart(340)", {lootableId, lootable.coins},
                                        text + " coins " + std::to_string(lootable.coins)));
    return reply;
}

DemoReply CDemoLoot::Take(uint32_t lootableId, Lootable& lootable, uint32_t itemId, CDemoInventory* inventory,
                          uint16_t agentId) {
    const std::string name = DemoLootClientName(DEMO_LOOT_REQUEST_TAKE);
    const std::string text = DemoLootableText(lootableId) + " item " + std::to_string(itemId);
    Item* item = nullptr;
    for (Item& listed : lootable.items) {
        if (listed.itemId == itemId && !listed.taken)
            item = &listed;
    }
    if (!lootable.looting || !item || !inventory)
        return DemoReply{name, "refused: " + text + ": not looted, or no such item", {}};
    // The inventory decides first: on a refusal taken stays false, and the same item can be
    // requested again.
    const DemoInventoryResult received = inventory->Receive(item->def, 1, itemId);
    if (!received.accepted)
        return DemoReply{name, "refused: " + text + " " + item->def->name + ": " + received.reason, {}};
    item->taken = true;
    DemoReply reply{name, "ok " + text + " " + item->def->name, DemoInventoryAnswerMsgs(agentId, received.answers)};
    reply.answers.push_back(
        DemoLootMsg(DEMO_LOOT_MSG_ITEM_GONE, "LootItemGone(344)", {lootableId, itemId}, text + " taken"));
    return reply;
}

DemoReply CDemoLoot::End(uint16_t msgId, uint32_t lootableId, CDemoInventory* inventory, uint16_t agentId) {
    // A copy, since the erase below destroys the entry that Receive found. Erasing before the
    // coins are paid means a repeated finish or close finds no lootable, so the coins are paid
    // once; items not taken go with the entry.
    const Lootable lootable = m_lootables.at(lootableId);
    m_lootables.erase(lootableId);
    const std::string text = DemoLootableText(lootableId);
    DemoReply reply{DemoLootClientName(msgId), "ok " + text + (msgId == DEMO_LOOT_REQUEST_FINISH ? " finished" : " closed"),
                    {}};
    // Without an inventory or coins the coin message is left out, but the stop and the removal
    // still go out.
    if (inventory && lootable.coins)
        reply.answers = DemoInventoryAnswerMsgs(agentId, {inventory->ChangeCoins(lootable.coins)});
    reply.answers.push_back(DemoLootMsg(DEMO_LOOT_MSG_STOP, "LootStop(603)", {lootableId}, text));
    reply.answers.push_back(DemoLootMsg(DEMO_LOOT_MSG_REMOVE, "LootableRemove(338)", {lootableId}, text + " gone"));
    return reply;
}
