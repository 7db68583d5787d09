/*
 * Turns loot requests into packed records and loot messages from the server into calls on the
 * client's loot context. A request function fills a record and hands it to one delivery routine,
 * which picks between an installed sender and the game connection. In the other direction, the
 * message layer calls a handler, which reads the record through its field definition, checks that
 * it was consumed whole, and then changes the context or the lootable it names. The field
 * definitions tie both directions together: the registration passes them to the channel, and the
 * handlers read by the same ones.
 */
#include "Game/Loot/Cli/LootCliMsg.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Loot/Cli/LootCliContextInt.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcGame.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgRecordReader.h"

#include <iterator>

namespace {

using LootClient::CLootable;

// Each definition is framed by the message id in front and MP_END behind, so an entry lists just
// its payload fields in wire order.
#define LOOT_MSG_DEF(id, ...) \
    { MsgFieldMake(MP_MSGID, id), __VA_ARGS__, MsgFieldMake(MP_END) }
#define LOOT_ID MsgFieldMake(MP_VARINT)
#define LOOT_BYTE MsgFieldMake(MP_BYTE)

// The fields of the four requests must stay in step with the packed structs of the header: close,
// for example, is LootMsgLootable, a word for the id and one dword.
MsgFieldDef s_lootMsgCloseDef[] = LOOT_MSG_DEF(LOOT_MSG_SEND_CLOSE, LOOT_ID);
MsgFieldDef s_lootMsgFinishDef[] = LOOT_MSG_DEF(LOOT_MSG_SEND_FINISH, LOOT_ID);
MsgFieldDef s_lootMsgTakeDef[] = LOOT_MSG_DEF(LOOT_MSG_SEND_TAKE, LOOT_ID, LOOT_ID);
MsgFieldDef s_lootMsgOpenDef[] = LOOT_MSG_DEF(LOOT_MSG_SEND_OPEN, LOOT_ID, LOOT_BYTE);

// The order here is the order in which LootRecvAdd reads: the CLootMsgRead constructor takes the
// first id, then the handler calls Varint() and Byte(). Changing a definition means changing its
// handler too.
MsgFieldDef s_lootMsgAddDef[] = LOOT_MSG_DEF(LOOT_MSG_RECV_ADD, LOOT_ID, LOOT_ID, LOOT_BYTE);
MsgFieldDef s_lootMsgRemoveDef[] = LOOT_MSG_DEF(LOOT_MSG_RECV_REMOVE, LOOT_ID);
MsgFieldDef s_lootMsgItemDef[] = LOOT_MSG_DEF(LOOT_MSG_RECV_ITEM, LOOT_ID, LOOT_ID, LOOT_ID);
MsgFieldDef s_lootMsgStartDef[] = LOOT_MSG_DEF(LOOT_MSG_RECV_START, LOOT_ID, LOOT_ID);
MsgFieldDef s_lootMsgHasLootDef[] = LOOT_MSG_DEF(LOOT_MSG_RECV_HAS_LOOT, LOOT_ID, LOOT_BYTE);
MsgFieldDef s_lootMsgOwnerDef[] = LOOT_MSG_DEF(LOOT_MSG_RECV_OWNER, LOOT_ID, LOOT_ID);
MsgFieldDef s_lootMsgItemGoneDef[] = LOOT_MSG_DEF(LOOT_MSG_RECV_ITEM_GONE, LOOT_ID, LOOT_ID);
MsgFieldDef s_lootMsgItemMarkDef[] = LOOT_MSG_DEF(LOOT_MSG_RECV_ITEM_MARK, LOOT_ID, LOOT_ID, LOOT_BYTE);
MsgFieldDef s_lootMsgStopDef[] = LOOT_MSG_DEF(LOOT_MSG_RECV_STOP, LOOT_ID);

#undef LOOT_BYTE
#undef LOOT_ID
#undef LOOT_MSG_DEF

FLootCliMsgSend s_lootMsgSender = nullptr;

// An installed sender replaces the connection entirely. With neither a sender nor a game
// connection the request is dropped without a report, and the caller is not told.
void LootMsgDeliver(const void* record, unsigned recordBytes) {
    if (s_lootMsgSender) {
        s_lootMsgSender(record, recordBytes);
        return;
    }
    if (MsgConn* conn = GcGetGameConn())
        MsgConnSend(conn, record, recordBytes);
}

// A server message read through its definition: the reader, and the
// lootable the first field names.
class CLootMsgRead {
public:
    // Reading the lootable id here leaves the reader at the second field, so a handler goes
    // straight on to the rest of its fields.
    CLootMsgRead(const MsgFieldDef* def, const void* msg) : m_reader(def, msg), m_msgId(m_reader.MsgId()) {
        m_lootableId = m_reader.Varint();
    }

    uint32_t LootableId() const { return m_lootableId; }
    uint32_t Varint() { return m_reader.Varint(); }
    uint8_t Byte() { return m_reader.Byte(); }
    // Whether the record held exactly its fields (an Error line otherwise).
    bool Done() {
        // Call this after the last field has been read, since fields still unread count as a
        // mismatch.
        if (m_reader.Done())
            return true;
        LogMsg(LOG_SEVERITY_ERROR, "Loot message %u dropped: the record does not match its fields", unsigned(m_msgId));
        return false;
    }
    // The lootable of the id when the record was read whole; "lootable" is
    // asserted for an unknown id.
    CLootable* Lootable() {
        // The check comes before the lookup, so an id from a malformed record is not searched for
        // and raises no assertion.
        if (!Done())
            return nullptr;
        CLootable* lootable = LootClient::LootCliContextOwn()->FindLootable(m_lootableId);
        ASSERTMSG(lootable, "lootable");
        return lootable;
    }

private:
    // Must stay declared before m_msgId: members are initialised in declaration order, and m_msgId
    // is taken from this reader.
    CMsgRecordReader m_reader;
    uint16_t m_msgId;
    uint32_t m_lootableId = 0;
};

// Uses Done() rather than Lootable(), because the lootable this message announces need not be
// known yet and a lookup would assert.
bool LootRecvAdd(void*, void* msg) {
    CLootMsgRead read(s_lootMsgAddDef, msg);
    const uint32_t agentId = read.Varint();
    const uint8_t kind = read.Byte();
    if (read.Done())
        LootClient::LootCliContextOwn()->AddLootable(read.LootableId(), agentId, kind);
    return true;
}

// An id of 0 is asserted on its own, but what decides the removal is the lookup in Lootable().
bool LootRecvRemove(void*, void* msg) {
    CLootMsgRead read(s_lootMsgRemoveDef, msg);
    ASSERTMSG(read.LootableId(), "lootableId");
    if (read.Lootable())
        LootClient::LootCliContextOwn()->RemoveLootable(read.LootableId());
    return true;
}

// Both ids are read into locals before Lootable() is called, because that call ends the read and
// rejects a record with fields left over. The other handlers with extra fields keep the same
// order.
bool LootRecvItem(void*, void* msg) {
    CLootMsgRead read(s_lootMsgItemDef, msg);
    const uint32_t itemId = read.Varint();
    const uint32_t playerId = read.Varint();
    if (CLootable* lootable = read.Lootable())
        lootable->AddItem(itemId, playerId);
    return true;
}

bool LootRecvStart(void*, void* msg) {
    CLootMsgRead read(s_lootMsgStartDef, msg);
    const uint32_t value = read.Varint();
    if (CLootable* lootable = read.Lootable())
        lootable->StartLooting(value);
    return true;
}

// The id is the whole payload, so Lootable() can follow the constructor directly.
bool LootRecvStop(void*, void* msg) {
    CLootMsgRead read(s_lootMsgStopDef, msg);
    if (CLootable* lootable = read.Lootable())
        lootable->StopLooting();
    return true;
}

bool LootRecvHasLoot(void*, void* msg) {
    CLootMsgRead read(s_lootMsgHasLootDef, msg);
    const uint8_t value = read.Byte();
    if (CLootable* lootable = read.Lootable())
        lootable->SetHasLoot(value);
    return true;
}

bool LootRecvOwner(void*, void* msg) {
    CLootMsgRead read(s_lootMsgOwnerDef, msg);
    const uint32_t owner = read.Varint();
    if (CLootable* lootable = read.Lootable())
        lootable->SetOwner(owner);
    return true;
}

bool LootRecvItemGone(void*, void* msg) {
    CLootMsgRead read(s_lootMsgItemGoneDef, msg);
    const uint32_t itemId = read.Varint();
    if (CLootable* lootable = read.Lootable())
        lootable->RemoveItem(itemId);
    return true;
}

bool LootRecvItemMark(void*, void* msg) {
    CLootMsgRead read(s_lootMsgItemMarkDef, msg);
    const uint32_t itemId = read.Varint();
    const uint8_t flag = read.Byte();
    if (CLootable* lootable = read.Lootable())
        lootable->MarkItem(itemId, flag);
    return true;
}

}  // namespace

void LootCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // One message stands for the whole table, since all nine handlers are registered by the
        // single call below.
        const bool registered = Msg::MsgChannelFindRecv(channel, LOOT_MSG_RECV_ADD) != nullptr;
        // The channel is released before the early return, so both outcomes give back what was
        // acquired.
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    // Pointers to the static definitions are collected here, and the counts passed below follow
    // from the array sizes, so a new message needs an entry here or in recv and no count to
    // update.
    MsgFieldDef* const send[] = {s_lootMsgCloseDef, s_lootMsgFinishDef, s_lootMsgTakeDef, s_lootMsgOpenDef};
    const Msg::MsgRecvDef recv[] = {
        {s_lootMsgAddDef, LootRecvAdd},           {s_lootMsgRemoveDef, LootRecvRemove},
        {s_lootMsgItemDef, LootRecvItem},         {s_lootMsgStartDef, LootRecvStart},
        {s_lootMsgStopDef, LootRecvStop},         {s_lootMsgHasLootDef, LootRecvHasLoot},
        {s_lootMsgOwnerDef, LootRecvOwner},       {s_lootMsgItemGoneDef, LootRecvItemGone},
        {s_lootMsgItemMarkDef, LootRecvItemMark},
    };
    Msg::MsgChannelRegister(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(send)), send,
                            unsigned(std::size(recv)), recv);
}

void LootCliMsgSetSender(FLootCliMsgSend sender) {
    s_lootMsgSender = sender;
}

void LootCliMsgSendClose(uint32_t lootableId) {
    const LootMsgLootable record{LOOT_MSG_SEND_CLOSE, lootableId};
    // Packing makes this record 6 bytes, 2 for the message id and 4 for the lootable id; with
    // default alignment, sizeof would normally include padding.
    LootMsgDeliver(&record, sizeof(record));
}

void LootCliMsgSendFinish(uint32_t lootableId) {
    const LootMsgLootable record{LOOT_MSG_SEND_FINISH, lootableId};
    LootMsgDeliver(&record, sizeof(record));
}

void LootCliMsgSendTake(uint32_t lootableId, uint32_t itemId) {
    const LootMsgTake record{LOOT_MSG_SEND_TAKE, lootableId, itemId};
    LootMsgDeliver(&record, sizeof(record));
}

void LootCliMsgSendOpen(uint32_t lootableId, bool autoLoot) {
    // The flag is written as exactly 0 or 1 in one byte, which brings the packed record to 7
    // bytes.
    const LootMsgOpen record{LOOT_MSG_SEND_OPEN, lootableId, uint8_t(autoLoot ? 1 : 0)};
    LootMsgDeliver(&record, sizeof(record));
}
