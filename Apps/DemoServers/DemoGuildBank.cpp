/*
 * Runs a player's session at the guild vault. Open sends the whole vault from a copy of the guild
 * and remembers the guild in m_open; Receive then applies one request at a time to the live guild
 * through CDemoGuilds::Edit, under its lock, until Close clears m_open. Each request's function
 * checks first, then changes the bag and, where needed, the character's inventory, and collects
 * the messages for the client. A refused request changes nothing and sends only a reason to the
 * log.
 */
#include "Apps/DemoServers/DemoGuildBank.h"

#include "Apps/DemoServers/DemoGuildInfluence.h"
#include "Apps/DemoServers/DemoGuildRoles.h"
#include "Apps/DemoServers/DemoItems.h"
#include "Apps/DemoServers/DemoLog.h"
#include "Apps/DemoServers/DemoScripted.h"

#include <algorithm>

namespace {

using Clock = std::chrono::system_clock;

// One request's work on the vault and the inventory.
struct DemoGuildBankOp {
    // The live guild, valid only while Edit runs the change.
    DemoGuild* guild;
    // The requesting character's inventory, the other side of deposits and withdrawals. Receive
    // has made sure it isn't null.
    CDemoInventory* inventory;
    Guid userId;
    uint16_t agentId;
    Clock::time_point now;
    // The log's account of the request. It is written before the checks, so a refusal can name
    // what was asked.
    std::string* text;
    // Messages for the client, in sending order. Receive drops them unless the change succeeds.
    DemoMsgOuts* out;
};

// Data id 0 reads "empty", and an id without a definition shows "?" for its name instead of
// failing.
std::string DemoGuildBankItemText(const DemoGuildBankItem& item) {
    const DemoItemDef* def = DemoItemFindId(item.dataId);
    return item.dataId ? std::to_string(item.dataId) + " " + DemoLogField(def ? def->name : "?") + " x" +
                             std::to_string(item.count)
                       : std::string("empty");
}

std::string DemoGuildBankSlotText(uint32_t bag, uint32_t slot) {
    return "bag " + std::to_string(bag) + " slot " + std::to_string(slot);
}

// For messages that are only an id, with no fields after it. The result text goes to the log.
DemoMsgOut DemoGuildBankEmptyMsg(uint16_t msgId, const char* name, const std::string& result) {
    return {name, CDemoMsgWriter(msgId), "ok " + result};
}

DemoMsgOut DemoGuildBankBagMsg(const DemoGuildBankBag& bag) {
    const DemoGuildUpgrade* upgrade = DemoGuildFindUpgrade(bag.upgradeId);
    // The chained writer calls work on a temporary; std::move lets the message take over its
    // contents instead of copying them.
    return {"GuildBankBag(570)", std::move(CDemoMsgWriter(DEMO_GUILD_BANK_MSG_BAG).Byte(bag.slot).Varint(bag.upgradeId)),
            "ok bag " + std::to_string(bag.slot) + " upgrade " + std::to_string(bag.upgradeId) + " " +
                DemoLogField(upgrade ? upgrade->name : "?") + " " + std::to_string(bag.items.size()) + " slots"};
}

DemoMsgOut DemoGuildBankCoinsMsg(const DemoGuildBankBag& bag) {
    // The coins go out as the eight raw bytes of the 64-bit value, not as a Varint.
    return {"GuildBankCoins(571)",
            std::move(CDemoMsgWriter(DEMO_GUILD_BANK_MSG_COINS).Byte(bag.slot).Raw(&bag.coins, sizeof(bag.coins))),
            "ok bag " + std::to_string(bag.slot) + " coins " + std::to_string(bag.coins)};
}

// Also tells the client that a slot is now empty: a cleared item is sent with data id 0 and count
// 0.
DemoMsgOut DemoGuildBankItemMsg(uint32_t bag, uint32_t slot, const DemoGuildBankItem& item) {
    CDemoMsgWriter message(DEMO_GUILD_BANK_MSG_ITEM);
    message.Byte(uint8_t(bag)).Byte(uint8_t(slot)).Varint(item.dataId).Word(uint16_t(item.count));
    return {"GuildBankItem(572)", std::move(message),
            "ok " + DemoGuildBankSlotText(bag, slot) + " " + DemoGuildBankItemText(item)};
}

DemoMsgOut DemoGuildBankNoteMsg(const DemoGuildBankBag& bag) {
    return {"GuildBagNote(606)", std::move(CDemoMsgWriter(DEMO_GUILD_BANK_MSG_NOTE).Byte(bag.slot).String(bag.note)),
            "ok bag " + std::to_string(bag.slot) + " note=" + DemoLogField(DemoScriptedUtf8(bag.note))};
}

DemoMsgOut DemoGuildBankEventMsg(const DemoGuildBankEvent& event, Clock::time_point now) {
    // The client gets the event's age in seconds, not its time, so the same event is sent with a
    // larger number at each opening. The clamp turns a negative age, possible when the system
    // clock is set back, into 0.
    const auto age = std::chrono::duration_cast<std::chrono::seconds>(now - event.at).count();
    CDemoMsgWriter message(DEMO_GUILD_BANK_MSG_EVENT);
    message.Varint(uint32_t(std::clamp<int64_t>(age, 0, UINT32_MAX)))
        .Varint(event.serial)
        .Byte(event.type)
        .Raw(&event.userId, sizeof(event.userId))
        .Byte(event.bag)
        .Varint(event.itemId)
        .Byte(event.quantity)
        .Byte(event.secondBag)
        .Varint(event.coins);
    return {"GuildBankEvent(452)", std::move(message),
            "ok event " + std::to_string(event.serial) + " type " + std::to_string(event.type) + " bag " +
                std::to_string(event.bag) +
                (event.itemId ? " item " + std::to_string(event.itemId) + " x" + std::to_string(event.quantity)
                              : " coins " + std::to_string(event.coins))};
}

void DemoGuildBankLogItem(const DemoGuildBankOp& op, uint8_t type, uint32_t bag, uint32_t secondBag,
                          const DemoGuildBankItem& item) {
    // The reference is to the event in the guild's log, so the fields set below are stored there.
    // They must be set before the message is built from it.
    DemoGuildBankEvent& event = DemoGuildBankLog(op.guild, type, op.userId, bag, op.now);
    event.secondBag = uint8_t(secondBag);
    event.itemId = item.dataId;
    // The field is one byte, so a larger stack is logged as 255: 300 items show as 255, while the
    // slot itself keeps the full count.
    event.quantity = uint8_t(std::min<uint32_t>(item.count, UINT8_MAX));
    op.out->push_back(DemoGuildBankEventMsg(event, op.now));
}

void DemoGuildBankLogCoins(const DemoGuildBankOp& op, uint8_t type, uint32_t bag, uint64_t coins) {
    DemoGuildBankEvent& event = DemoGuildBankLog(op.guild, type, op.userId, bag, op.now);
    // Cut to the largest 32-bit value in the log only; the bag keeps the full 64-bit sum.
    event.coins = uint32_t(std::min<uint64_t>(coins, UINT32_MAX));
    op.out->push_back(DemoGuildBankEventMsg(event, op.now));
}

// Turns the inventory's answers into messages for the character's agent and queues them in their
// order.
void DemoGuildBankAddInventory(const DemoGuildBankOp& op, const DemoInventoryAnswers& answers) {
    for (DemoMsgOut& message : DemoInventoryAnswerMsgs(op.agentId, answers))
        op.out->push_back(std::move(message));
}

// Adds the reason to the text written so far, as in "slot 3 -> bag 0 slot 5: the bag slot holds an
// item". The result isn't success, so Edit leaves the change id alone. Call it before any change,
// as nothing is undone.
uint64_t DemoGuildBankRefuse(const DemoGuildBankOp& op, const std::string& why) {
    *op.text += ": " + why;
    return DEMO_GUILD_RESULT_NOT_SERVED;
}

// A member whose role can't be found may not deposit.
bool DemoGuildBankMayDeposit(const DemoGuildBankOp& op) {
    const DemoGuildRole* role = DemoGuildRoleOf(*op.guild, op.userId);
    return role && DemoGuildRoleHas(*role, DEMO_GUILD_PERMISSION_DEPOSIT);
}

// The bytes are the source location, the inventory slot, the bag and the bag slot. The item leaves
// the inventory first and is then written to the bag, so it can't exist in both.
uint64_t DemoGuildBankDepositItem(const DemoGuildBankOp& op, const uint8_t (&v)[4]) {
    *op.text = "slot " + std::to_string(v[1]) + " -> " + DemoGuildBankSlotText(v[2], v[3]);
    DemoGuildBankItem* slot = DemoGuildBankFindSlot(op.guild, v[2], v[3]);
    // A location other than the inventory gives item id 0, which leaves held null and ends in the
    // same refusal as an empty slot.
    const uint32_t itemId = v[0] == DEMO_GUILD_BANK_LOCATION_INVENTORY ? op.inventory->AtSlot(v[1]) : 0;
    const DemoInventoryItem* held = itemId ? op.inventory->Find(itemId) : nullptr;
    if (!slot || !held || !held->def)
        return DemoGuildBankRefuse(op, "no item there, or no such bag slot");
    // A deposit needs an empty bag slot; it neither adds to a stack nor swaps.
    if (slot->dataId)
        return DemoGuildBankRefuse(op, "the bag slot holds an item");
    if (!DemoGuildBankMayDeposit(op))
        return DemoGuildBankRefuse(op, "the member's role may not deposit");
    // Read before Release, which changes the inventory that held points into.
    const uint32_t dataId = held->def->dataId;
    uint32_t releasedId = 0;
    uint32_t count = 0;
    // The last step that can fail, so the bag slot is written only after it. The count put in the
    // bag is the one Release reports.
    const DemoInventoryResult released = op.inventory->Release(itemId, 0, &releasedId, &count);
    if (!released.accepted)
        return DemoGuildBankRefuse(op, released.reason);
    *slot = DemoGuildBankItem{dataId, count};
    *op.text = "item " + std::to_string(itemId) + " " + *op.text;
    DemoGuildBankAddInventory(op, released.answers);
    op.out->push_back(DemoGuildBankItemMsg(v[2], v[3], *slot));
    // Only one bag takes part, so it is given as both the first and the second.
    DemoGuildBankLogItem(op, DEMO_GUILD_BANK_DEPOSIT_ITEM, v[2], v[2], *slot);
    return DEMO_GUILD_RESULT_SUCCESS;
}

// The bytes are the bag, the bag slot, the target location and the inventory slot. The character
// receives the item before the bag slot is cleared, so a refusal by the inventory leaves the item
// in the vault.
uint64_t DemoGuildBankWithdrawItem(const DemoGuildBankOp& op, const uint8_t (&v)[4]) {
    *op.text = DemoGuildBankSlotText(v[0], v[1]) + " -> slot " + std::to_string(v[3]);
    DemoGuildBankItem* slot = DemoGuildBankFindSlot(op.guild, v[0], v[1]);
    const DemoItemDef* def = slot ? DemoItemFindId(slot->dataId) : nullptr;
    if (!slot || !def || v[2] != DEMO_GUILD_BANK_LOCATION_INVENTORY || v[3] >= DEMO_INVENTORY_SLOTS)
        return DemoGuildBankRefuse(op, "no item there, or no such inventory slot");
    if (op.inventory->AtSlot(v[3]))
        return DemoGuildBankRefuse(op, "the inventory slot holds an item");
    DemoInventoryResult received = op.inventory->Receive(def, slot->count, 0);
    if (!received.accepted)
        return DemoGuildBankRefuse(op, received.reason);
    // Needs an accepted result to hold at least one answer.
    const DemoInventoryAnswer& added = received.answers.back();
    if (added.a != v[3]) {
        // Receive isn't told which slot the player chose, so a second step takes the item there.
        // The move's answers go behind those of Receive, so that the client hears of the item
        // before it hears of its move.
        DemoInventoryResult moved = op.inventory->Move(added.itemId, 0, DEMO_INVENTORY_LOCATION_SLOTS, v[3]);
        // The insert can move the vector's storage and leave the reference added dangling; don't
        // use it after this line.
        received.answers.insert(received.answers.end(), moved.answers.begin(), moved.answers.end());
    }
    // A copy for the log event, since the slot is cleared next.
    const DemoGuildBankItem taken = *slot;
    *slot = DemoGuildBankItem{};
    DemoGuildBankAddInventory(op, received.answers);
    op.out->push_back(DemoGuildBankItemMsg(v[0], v[1], *slot));
    DemoGuildBankLogItem(op, DEMO_GUILD_BANK_WITHDRAW_ITEM, v[0], v[0], taken);
    return DEMO_GUILD_RESULT_SUCCESS;
}

// The bytes are two pairs of bag and slot. The first slot must hold an item; the second may be
// empty, which makes the swap a plain move.
uint64_t DemoGuildBankSwap(const DemoGuildBankOp& op, const uint8_t (&v)[4]) {
    *op.text = DemoGuildBankSlotText(v[0], v[1]) + " <-> " + DemoGuildBankSlotText(v[2], v[3]);
    DemoGuildBankItem* from = DemoGuildBankFindSlot(op.guild, v[0], v[1]);
    DemoGuildBankItem* to = DemoGuildBankFindSlot(op.guild, v[2], v[3]);
    // Both pairs may name the same slot, which is refused, so a request without effect doesn't
    // raise the guild's change id.
    if (!from || !to || from == to || !from->dataId)
        return DemoGuildBankRefuse(op, "no item there, or no other bag slot");
    std::swap(*from, *to);
    // Both slots are sent with their new contents, as either may have changed to empty.
    op.out->push_back(DemoGuildBankItemMsg(v[0], v[1], *from));
    op.out->push_back(DemoGuildBankItemMsg(v[2], v[3], *to));
    // Moves inside one bag are not logged. After the swap *to holds the item that left the first
    // slot, so the event names that one, and nothing is logged for an item that went the other
    // way.
    if (v[0] != v[2])
        DemoGuildBankLogItem(op, DEMO_GUILD_BANK_MOVE_ITEM, v[0], v[2], *to);
    return DEMO_GUILD_RESULT_SUCCESS;
}

uint64_t DemoGuildBankDepositCoins(const DemoGuildBankOp& op, const DemoGuildRequest& request) {
    // For a deposit the bag is byte 1 and the currency byte 0; a withdrawal has them the other way
    // round.
    const uint32_t bagSlot = request.bytes[1];
    *op.text = std::to_string(request.coins) + " coins -> bag " + std::to_string(bagSlot);
    DemoGuildBankBag* bag = DemoGuildBankFindBag(op.guild, bagSlot);
    if (!bag || request.bytes[0] != DEMO_GUILD_BANK_CURRENCY_COINS || request.coins == 0)
        return DemoGuildBankRefuse(op, "no such bag or currency, or no coins");
    // The min keeps the unsigned subtraction from wrapping when a bag holds more than its maximum:
    // with 120 coins and a maximum of 100 the room is 0. Comparing with the room also avoids a sum
    // that could overflow.
    if (request.coins > op.inventory->GetCoins() || request.coins > bag->maxCoins - std::min(bag->coins, bag->maxCoins))
        return DemoGuildBankRefuse(op, "the character carries " + std::to_string(op.inventory->GetCoins()) +
                                           ", the bag has room for " + std::to_string(bag->maxCoins - bag->coins));
    if (!DemoGuildBankMayDeposit(op))
        return DemoGuildBankRefuse(op, "the member's role may not deposit");
    bag->coins += request.coins;
    // The amount added to the bag is the amount taken from the character, so the total stays the
    // same. Both checks have passed by now, and nothing after this point refuses.
    DemoGuildBankAddInventory(op, {op.inventory->ChangeCoins(-int64_t(request.coins))});
    op.out->push_back(DemoGuildBankCoinsMsg(*bag));
    DemoGuildBankLogCoins(op, DEMO_GUILD_BANK_DEPOSIT_COINS, bagSlot, request.coins);
    return DEMO_GUILD_RESULT_SUCCESS;
}

uint64_t DemoGuildBankWithdrawCoins(const DemoGuildBankOp& op, const DemoGuildRequest& request) {
    // Source first, as the request names it: byte 0 is the bag, byte 1 the currency.
    const uint32_t bagSlot = request.bytes[0];
    *op.text = "bag " + std::to_string(bagSlot) + " " + std::to_string(request.coins) + " coins ->";
    DemoGuildBankBag* bag = DemoGuildBankFindBag(op.guild, bagSlot);
    if (!bag || request.bytes[1] != DEMO_GUILD_BANK_CURRENCY_COINS || request.coins == 0)
        return DemoGuildBankRefuse(op, "no such bag or currency, or no coins");
    // The second test is the character's room, by subtraction: one who is 100 coins below the
    // maximum can't take 200, even from a bag of 500. Nothing is cut to fit; the request is
    // refused whole.
    if (request.coins > bag->coins || request.coins > uint64_t(DEMO_INVENTORY_COINS_MAX - op.inventory->GetCoins()))
        return DemoGuildBankRefuse(op, "the bag holds " + std::to_string(bag->coins) + ", the character carries " +
                                           std::to_string(op.inventory->GetCoins()));
    bag->coins -= request.coins;
    DemoGuildBankAddInventory(op, {op.inventory->ChangeCoins(int64_t(request.coins))});
    op.out->push_back(DemoGuildBankCoinsMsg(*bag));
    DemoGuildBankLogCoins(op, DEMO_GUILD_BANK_WITHDRAW_COINS, bagSlot, request.coins);
    return DEMO_GUILD_RESULT_SUCCESS;
}

uint64_t DemoGuildBankNote(const DemoGuildBankOp& op, const DemoGuildRequest& request) {
    *op.text = "bag " + std::to_string(request.bytes[0]) + " note=" + DemoLogField(DemoScriptedUtf8(request.note));
    DemoGuildBankBag* bag = DemoGuildBankFindBag(op.guild, request.bytes[0]);
    if (!bag)
        return DemoGuildBankRefuse(op, "no such bag");
    // The note is cut to 75 UTF-16 units and its control characters become spaces. An empty note
    // is accepted and clears the old one.
    std::u16string note = request.note.substr(0, DEMO_GUILD_BAG_NOTE_CHARS);
    std::replace_if(note.begin(), note.end(), [](char16_t unit) { return unit < u' '; }, u' ');
    bag->note = note;
    // Sent even when the note is now empty, so that the client drops the old text; Open leaves
    // empty notes out.
    op.out->push_back(DemoGuildBankNoteMsg(*bag));
    return DEMO_GUILD_RESULT_SUCCESS;
}

// Picks the function by message id. The close request never gets here, as Receive answers it
// first.
uint64_t DemoGuildBankChange(const DemoGuildBankOp& op, const DemoGuildRequest& request) {
    switch (request.msgId) {
        case DEMO_GUILD_REQUEST_DEPOSIT_ITEM:
            return DemoGuildBankDepositItem(op, request.bytes);
        case DEMO_GUILD_REQUEST_WITHDRAW_ITEM:
            return DemoGuildBankWithdrawItem(op, request.bytes);
        case DEMO_GUILD_REQUEST_SWAP_ITEMS:
            return DemoGuildBankSwap(op, request.bytes);
        case DEMO_GUILD_REQUEST_DEPOSIT_COINS:
            return DemoGuildBankDepositCoins(op, request);
        case DEMO_GUILD_REQUEST_WITHDRAW_COINS:
            return DemoGuildBankWithdrawCoins(op, request);
        // Any id not listed above is taken as a note, so a new kind of request needs its own case.
        default:
            return DemoGuildBankNote(op, request);
    }
}

}  // namespace

DemoReply CDemoGuildBank::Open(const std::string& request, const Guid& groupId, Clock::time_point now) {
    // Find returns a copy, so the messages below are built without holding the guilds' lock.
    // Without a guild store this is the same refusal as an unknown guild.
    const std::optional<DemoGuild> guild = m_guilds ? m_guilds->Find(groupId) : std::nullopt;
    if (!guild || !guild->FindMember(m_userId) || guild->vault.empty())
        return DemoReply{request, "refused: the player's guild has no vault", {}};
    DemoReply reply{request, "ok the vault of " + DemoLogField(guild->name) + " opens", {}};
    // A second opening first closes the old session for the client, whichever guild it was for.
    if (IsOpen())
        reply.answers.push_back(
            DemoGuildBankEmptyMsg(DEMO_GUILD_BANK_MSG_CLOSED, "GuildBankClosed(574)", "closed before it opens again"));
    // Later requests act on this guild; they don't name one themselves.
    m_open = guild->id;
    reply.answers.push_back(DemoGuildBankEmptyMsg(DEMO_GUILD_BANK_MSG_OPEN, "GuildBankOpen(569)",
                                                  DemoLogField(guild->name) + " " +
                                                      std::to_string(guild->vault.size()) + " bags"));
    for (const DemoGuildBankBag& bag : guild->vault) {
        reply.answers.push_back(DemoGuildBankBagMsg(bag));
        reply.answers.push_back(DemoGuildBankCoinsMsg(bag));
        for (uint32_t slot = 0; slot < bag.items.size(); ++slot) {
            // Empty slots are not sent; the bag message comes before its items. A bag of 50 slots
            // with 3 items gives 3 item messages.
            if (bag.items[slot].dataId)
                reply.answers.push_back(DemoGuildBankItemMsg(bag.slot, slot, bag.items[slot]));
        }
        if (!bag.note.empty())
            reply.answers.push_back(DemoGuildBankNoteMsg(bag));
    }
    for (const DemoGuildBankEvent& event : guild->vaultLog)
        reply.answers.push_back(DemoGuildBankEventMsg(event, now));
    // Sent last, after the bags and the log. The number of events is only in the log text, not in
    // the message.
    reply.answers.push_back(DemoGuildBankEmptyMsg(DEMO_GUILD_BANK_MSG_READY, "GuildBankReady(573)",
                                                  std::to_string(guild->vaultLog.size()) + " events"));
    return reply;
}

// Touches only the session, so it needs no guild and works even if the player has left it.
DemoReply CDemoGuildBank::Close(const std::string& request) {
    m_open = Guid{};
    return DemoReply{request, "ok the session ends",
                     {DemoGuildBankEmptyMsg(DEMO_GUILD_BANK_MSG_CLOSED, "GuildBankClosed(574)", "closed")}};
}

DemoReply CDemoGuildBank::Receive(const DemoGuildRequest& request, CDemoInventory* inventory, uint16_t agentId,
                                  Clock::time_point now) {
    const std::string name = DemoGuildClientName(request.msgId);
    // Open sets m_open only after finding a guild through m_guilds, which is why m_guilds is used
    // below without a null test.
    if (!IsOpen() || !inventory)
        return DemoReply{name, "refused: no vault is open", {}};
    if (request.msgId == DEMO_GUILD_REQUEST_CLOSE_BANK)
        return Close(name);
    std::string text;
    DemoMsgOuts out;
    // Edit looks the guild and the member up again, so a player who left the guild after opening
    // the vault is refused here. The captured references are good because the change runs before
    // Edit returns.
    const uint64_t result = m_guilds->Edit(m_open, m_userId, [&](DemoGuild* guild) {
        return DemoGuildBankChange(DemoGuildBankOp{guild, inventory, m_userId, agentId, now, &text, &out}, request);
    });
    // Told apart from other refusals because the change never ran, so text is still empty.
    if (result == DEMO_GUILD_RESULT_NOT_MEMBER)
        return DemoReply{name, "refused: the player is no member of the vault's guild", {}};
    if (result != DEMO_GUILD_RESULT_SUCCESS)
        return DemoReply{name, "refused: " + text, {}};
    return DemoReply{name, "ok " + text, std::move(out)};
}
