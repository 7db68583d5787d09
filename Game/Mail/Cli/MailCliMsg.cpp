/*
 * Carries mail traffic between the mail client and the game connection. Field definitions at the
 * top describe each message; both directions depend on them. Outgoing calls fill a record struct
 * and pass it to one delivery function, which uses an installed sender if there is one and the
 * game connection otherwise. Incoming records are read field by field in definition order,
 * checked, and only then handed to the mail context. Both tables have to be registered with the
 * game protocol's client channel before that channel can know these messages.
 */
#include "Game/Mail/Cli/MailCliMsg.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Mail/Cli/MailCliContextInt.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcGame.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgRecordReader.h"

#include <cstring>
#include <iterator>

namespace {

using MailClient::CContext;
using MailClient::MailItem;

// Puts the message id in the first entry and the terminator in the last. MailCliMsgDef relies on
// the id being first. With two MAIL_ID arguments the array has four entries: id, varint, varint,
// end.
#define MAIL_MSG_DEF(id, ...) \
    { MsgFieldMake(MP_MSGID, id), __VA_ARGS__, MsgFieldMake(MP_END) }
// Used for every varint field, so it also covers coins, flags and prices, not only identifiers.
#define MAIL_ID MsgFieldMake(MP_VARINT)
#define MAIL_BYTE MsgFieldMake(MP_BYTE)
#define MAIL_WORD MsgFieldMake(MP_WORD)
#define MAIL_TEXT(chars) MsgFieldMake(MP_STRING, chars)

// Layout of one array element inside the items message. It is nested, so it has no message id and
// supplies its own terminator.
MsgFieldDef s_mailMsgItemEntryDef[] = {MAIL_ID, MAIL_BYTE, MsgFieldMake(MP_END)};

// The six send definitions with exactly two varints share the record that
// MailCliMsgSendParcelRequest fills: parcel id, then request id.
MsgFieldDef s_mailMsgDeleteDef[] = MAIL_MSG_DEF(MAIL_MSG_SEND_DELETE, MAIL_ID, MAIL_ID);
MsgFieldDef s_mailMsgMarkReadDef[] = MAIL_MSG_DEF(MAIL_MSG_SEND_MARK_READ, MAIL_ID);
MsgFieldDef s_mailMsgPayCodDef[] = MAIL_MSG_DEF(MAIL_MSG_SEND_PAY_COD, MAIL_ID, MAIL_ID);
MsgFieldDef s_mailMsgReturnDef[] = MAIL_MSG_DEF(MAIL_MSG_SEND_RETURN, MAIL_ID, MAIL_ID);
MsgFieldDef s_mailMsgRequest96Def[] = MAIL_MSG_DEF(MAIL_MSG_SEND_REQUEST_96, MAIL_ID, MAIL_ID);
MsgFieldDef s_mailMsgTakeCoinsDef[] = MAIL_MSG_DEF(MAIL_MSG_SEND_TAKE_COINS, MAIL_ID, MAIL_ID);
MsgFieldDef s_mailMsgTakeAmountDef[] = MAIL_MSG_DEF(MAIL_MSG_SEND_TAKE_AMOUNT, MAIL_ID, MAIL_ID);
MsgFieldDef s_mailMsgTakeItemDef[] = MAIL_MSG_DEF(MAIL_MSG_SEND_TAKE_ITEM, MAIL_ID, MAIL_ID, MAIL_ID);
MsgFieldDef s_mailMsgSellItemDef[] = MAIL_MSG_DEF(MAIL_MSG_SEND_SELL_ITEM, MAIL_ID, MAIL_ID, MAIL_WORD, MAIL_ID);
// The array field takes a one-byte count and a pointer to the entries, in that order, and its
// limit is MAIL_ITEM_SLOTS.
MsgFieldDef s_mailMsgItemsDef[] = MAIL_MSG_DEF(
    MAIL_MSG_SEND_ITEMS, MAIL_ID, MsgFieldMake(MP_ARRAY_VAR_SMALL, MailClient::MAIL_ITEM_SLOTS, s_mailMsgItemEntryDef));
MsgFieldDef s_mailMsgBodyDef[] = MAIL_MSG_DEF(MAIL_MSG_SEND_BODY, MAIL_TEXT(MailClient::MAIL_SEND_BODY_CHARS));
MsgFieldDef s_mailMsgAddressDef[] =
    MAIL_MSG_DEF(MAIL_MSG_SEND_ADDRESS, MsgFieldMake(MP_BLOB16), MAIL_TEXT(MailClient::MAIL_SEND_RECIPIENT_CHARS),
                 MAIL_TEXT(MailClient::MAIL_SEND_SUBJECT_CHARS), MAIL_ID);
MsgFieldDef s_mailMsgTakePickupDef[] = MAIL_MSG_DEF(MAIL_MSG_SEND_TAKE_PICKUP, MAIL_ID);

// From here on the definitions are for received messages. The field order is the order in which
// the handler must read, so a change here needs the same change in the handler.
MsgFieldDef s_mailMsgParcelItemDef[] =
    MAIL_MSG_DEF(MAIL_MSG_RECV_PARCEL_ITEM, MAIL_ID, MAIL_ID, MAIL_ID, MAIL_ID, MAIL_WORD);
MsgFieldDef s_mailMsgParcelBodyDef[] =
    MAIL_MSG_DEF(MAIL_MSG_RECV_PARCEL_BODY, MAIL_ID, MAIL_TEXT(MailClient::MAIL_RECV_BODY_CHARS));
MsgFieldDef s_mailMsgParcelSkuDef[] = MAIL_MSG_DEF(MAIL_MSG_RECV_PARCEL_SKU, MAIL_ID, MAIL_ID);
MsgFieldDef s_mailMsgParcelDoneDef[] =
    MAIL_MSG_DEF(MAIL_MSG_RECV_PARCEL_DONE, MAIL_ID, MAIL_ID, MAIL_ID, MAIL_ID,
                 MAIL_TEXT(MailClient::MAIL_RECV_SENDER_CHARS), MAIL_TEXT(MailClient::MAIL_RECV_SUBJECT_CHARS));
MsgFieldDef s_mailMsgTemplateDoneDef[] =
    MAIL_MSG_DEF(MAIL_MSG_RECV_TEMPLATE_DONE, MAIL_ID, MAIL_ID, MAIL_ID, MAIL_ID, MAIL_ID, MAIL_ID);
MsgFieldDef s_mailMsgParcelGoneDef[] = MAIL_MSG_DEF(MAIL_MSG_RECV_PARCEL_GONE, MAIL_ID);
MsgFieldDef s_mailMsgCoinsTakenDef[] = MAIL_MSG_DEF(MAIL_MSG_RECV_COINS_TAKEN, MAIL_ID);
MsgFieldDef s_mailMsgAmountTakenDef[] = MAIL_MSG_DEF(MAIL_MSG_RECV_AMOUNT_TAKEN, MAIL_ID);
MsgFieldDef s_mailMsgItemTakenDef[] = MAIL_MSG_DEF(MAIL_MSG_RECV_ITEM_TAKEN, MAIL_ID, MAIL_ID);
MsgFieldDef s_mailMsgItemCountDef[] = MAIL_MSG_DEF(MAIL_MSG_RECV_ITEM_COUNT, MAIL_ID, MAIL_ID, MAIL_WORD);
MsgFieldDef s_mailMsgResponseDef[] = MAIL_MSG_DEF(MAIL_MSG_RECV_RESPONSE, MAIL_ID, MAIL_BYTE, MAIL_ID);
MsgFieldDef s_mailMsgPickupItemDef[] = MAIL_MSG_DEF(MAIL_MSG_RECV_PICKUP_ITEM, MAIL_ID, MAIL_ID, MAIL_ID, MAIL_WORD);
MsgFieldDef s_mailMsgPickupCoinsDef[] = MAIL_MSG_DEF(MAIL_MSG_RECV_PICKUP_COINS, MAIL_ID);
MsgFieldDef s_mailMsgPickupGoneDef[] = MAIL_MSG_DEF(MAIL_MSG_RECV_PICKUP_GONE, MAIL_ID);
MsgFieldDef s_mailMsgPickupCountDef[] = MAIL_MSG_DEF(MAIL_MSG_RECV_PICKUP_COUNT, MAIL_ID, MAIL_WORD);

#undef MAIL_TEXT
#undef MAIL_WORD
#undef MAIL_BYTE
#undef MAIL_ID
#undef MAIL_MSG_DEF

// A new send definition must be added here as well, or it is neither registered nor found by
// MailCliMsgDef. Lookup goes by id, so the order of rows does not matter to it.
MsgFieldDef* const s_mailMsgSendDefs[] = {
    s_mailMsgDeleteDef,   s_mailMsgMarkReadDef,   s_mailMsgPayCodDef,   s_mailMsgReturnDef,  s_mailMsgRequest96Def,
    s_mailMsgTakeCoinsDef, s_mailMsgTakeAmountDef, s_mailMsgTakeItemDef, s_mailMsgSellItemDef, s_mailMsgItemsDef,
    s_mailMsgBodyDef,     s_mailMsgAddressDef,    s_mailMsgTakePickupDef,
};

// Null means records go to the game connection.
FMailCliMsgSend s_mailMsgSender = nullptr;

// The record is a local of the calling function and may hold pointers to the caller's text or
// entries, so a sender that needs it after returning has to copy what it points to.
void MailMsgDeliver(const void* record, unsigned recordBytes) {
    if (s_mailMsgSender) {
        s_mailMsgSender(record, recordBytes);
        return;
    }
    // With no sender and no connection the record is dropped silently, and callers get no result
    // to tell them.
    if (MsgConn* conn = GcGetGameConn())
        MsgConnSend(conn, record, recordBytes);
}

// A server message read through its definition; its id is read first.
class CMailMsgRead final : public CMsgRecordReader {
public:
    // Reading the id here leaves the reader at the first payload field and keeps the id for the
    // log line in Checked.
    CMailMsgRead(const MsgFieldDef* def, const void* msg) : CMsgRecordReader(def, msg) { m_msgId = MsgId(); }

    uint16_t Word() {
        uint16_t value = 0;
        ReadField(MP_WORD, &value, sizeof(value));
        return value;
    }
    // Whether the record held exactly its fields (an Error line otherwise).
    bool Checked() {
        // Handlers call this after their last read and before touching the context, so a
        // mismatched record changes no mail state.
        if (Done())
            return true;
        LogMsg(LOG_SEVERITY_ERROR, "Mail message %u dropped: the record does not match its fields",
               unsigned(m_msgId));
        return false;
    }

private:
    uint16_t m_msgId = 0;
};

CContext* MailMsgContext() {
    return MailClient::MailCliContextOwn();
}

// Each read advances through the record, so the values go into locals in separate statements.
// Written as arguments of one call, the reads would run in an unspecified order and could swap
// fields. The result is true for a dropped record too; the mismatch is only logged.
bool MailRecvParcelItem(void*, void* msg) {
    CMailMsgRead read(s_mailMsgParcelItemDef, msg);
    const uint32_t parcelId = read.Varint();
    const uint32_t itemId = read.Varint();
    // Value-initialised, so any member the message does not carry is zero.
    MailItem item{};
    item.itemDefId = read.Varint();
    item.data = read.Varint();
    item.count = read.Word();
    if (read.Checked())
        MailMsgContext()->OnParcelItem(parcelId, itemId, item);
    return true;
}

bool MailRecvParcelBody(void*, void* msg) {
    CMailMsgRead read(s_mailMsgParcelBodyDef, msg);
    const uint32_t parcelId = read.Varint();
    // The buffer size is the same constant as in the definition. The text lives on this stack
    // frame, so the pointer given to the context is valid only during the call.
    char16_t body[MailClient::MAIL_RECV_BODY_CHARS];
    read.Text(body, MailClient::MAIL_RECV_BODY_CHARS);
    if (read.Checked())
        MailMsgContext()->OnParcelBody(parcelId, body);
    return true;
}

bool MailRecvParcelSku(void*, void* msg) {
    CMailMsgRead read(s_mailMsgParcelSkuDef, msg);
    const uint32_t parcelId = read.Varint();
    const uint32_t skuId = read.Varint();
    if (read.Checked())
        MailMsgContext()->OnParcelSku(parcelId, skuId);
    return true;
}

bool MailRecvParcelDone(void*, void* msg) {
    CMailMsgRead read(s_mailMsgParcelDoneDef, msg);
    const uint32_t parcelId = read.Varint();
    const uint32_t coins = read.Varint();
    const uint32_t flags = read.Varint();
    const uint32_t value = read.Varint();
    char16_t sender[MailClient::MAIL_RECV_SENDER_CHARS];
    read.Text(sender, MailClient::MAIL_RECV_SENDER_CHARS);
    char16_t subject[MailClient::MAIL_RECV_SUBJECT_CHARS];
    read.Text(subject, MailClient::MAIL_RECV_SUBJECT_CHARS);
    if (read.Checked())
        MailMsgContext()->OnPlayerParcelDone(parcelId, coins, flags, value, sender, subject);
    return true;
}

// Differs from the player parcel message by carrying a template id and a second amount in place of
// sender and subject text.
bool MailRecvTemplateDone(void*, void* msg) {
    CMailMsgRead read(s_mailMsgTemplateDoneDef, msg);
    const uint32_t parcelId = read.Varint();
    const uint32_t templateId = read.Varint();
    const uint32_t coins = read.Varint();
    const uint32_t secondAmount = read.Varint();
    const uint32_t flags = read.Varint();
    const uint32_t value = read.Varint();
    if (read.Checked())
        MailMsgContext()->OnTemplateParcelDone(parcelId, templateId, coins, secondAmount, flags, value);
    return true;
}

// The messages of one id field, each handed to its operation.
template <void (CContext::*Operation)(uint32_t), MsgFieldDef* Def>
bool MailRecvOne(void*, void* msg) {
    // Serves the five received messages with a single varint. For the coins-taken row it reads one
    // value and calls OnCoinsTaken with it. All definitions have the same type, so the compiler
    // accepts an operation paired with the wrong one; the pairing in the table must be right.
    CMailMsgRead read(Def, msg);
    const uint32_t value = read.Varint();
    if (read.Checked())
        (MailMsgContext()->*Operation)(value);
    return true;
}

bool MailRecvItemTaken(void*, void* msg) {
    CMailMsgRead read(s_mailMsgItemTakenDef, msg);
    const uint32_t parcelId = read.Varint();
    const uint32_t itemId = read.Varint();
    if (read.Checked())
        MailMsgContext()->OnItemTaken(parcelId, itemId);
    return true;
}

bool MailRecvItemCount(void*, void* msg) {
    CMailMsgRead read(s_mailMsgItemCountDef, msg);
    const uint32_t parcelId = read.Varint();
    const uint32_t itemId = read.Varint();
    const uint16_t count = read.Word();
    if (read.Checked())
        MailMsgContext()->OnItemCount(parcelId, itemId, count);
    return true;
}

// Hands on the request id with a one-byte response and a value, so the context can relate the
// reply to a request it sent.
bool MailRecvResponse(void*, void* msg) {
    CMailMsgRead read(s_mailMsgResponseDef, msg);
    const uint32_t requestId = read.Varint();
    const uint8_t response = read.Byte();
    const uint32_t value = read.Varint();
    if (read.Checked())
        MailMsgContext()->OnResponse(requestId, response, value);
    return true;
}

// Same item fields as a parcel item, but with no parcel id in front.
bool MailRecvPickupItem(void*, void* msg) {
    CMailMsgRead read(s_mailMsgPickupItemDef, msg);
    const uint32_t itemId = read.Varint();
    MailItem item{};
    item.itemDefId = read.Varint();
    item.data = read.Varint();
    item.count = read.Word();
    if (read.Checked())
        MailMsgContext()->OnPickupItem(itemId, item);
    return true;
}

bool MailRecvPickupCount(void*, void* msg) {
    CMailMsgRead read(s_mailMsgPickupCountDef, msg);
    const uint32_t itemId = read.Varint();
    const uint16_t count = read.Word();
    if (read.Checked())
        MailMsgContext()->OnPickupCount(itemId, count);
    return true;
}

// Each handler names its definition itself rather than taking it from the row, so the two must
// agree in every row.
const Msg::MsgRecvDef s_mailMsgRecvDefs[] = {
    {s_mailMsgParcelItemDef, MailRecvParcelItem},
    {s_mailMsgParcelBodyDef, MailRecvParcelBody},
    {s_mailMsgParcelSkuDef, MailRecvParcelSku},
    {s_mailMsgParcelDoneDef, MailRecvParcelDone},
    {s_mailMsgTemplateDoneDef, MailRecvTemplateDone},
    {s_mailMsgParcelGoneDef, MailRecvOne<&CContext::OnParcelGone, s_mailMsgParcelGoneDef>},
    {s_mailMsgCoinsTakenDef, MailRecvOne<&CContext::OnCoinsTaken, s_mailMsgCoinsTakenDef>},
    {s_mailMsgAmountTakenDef, MailRecvOne<&CContext::OnSecondAmountTaken, s_mailMsgAmountTakenDef>},
    {s_mailMsgItemTakenDef, MailRecvItemTaken},
    {s_mailMsgItemCountDef, MailRecvItemCount},
    {s_mailMsgResponseDef, MailRecvResponse},
    {s_mailMsgPickupItemDef, MailRecvPickupItem},
    {s_mailMsgPickupCoinsDef, MailRecvOne<&CContext::OnPickupCoins, s_mailMsgPickupCoinsDef>},
    {s_mailMsgPickupGoneDef, MailRecvOne<&CContext::OnPickupGone, s_mailMsgPickupGoneDef>},
    {s_mailMsgPickupCountDef, MailRecvPickupCount},
};

}  // namespace

// Can be called repeatedly. One receive message stands for the whole set, because both tables are
// registered in a single call.
void MailCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // Reduced to a bool before the release, so nothing obtained from the channel is used
        // afterwards.
        const bool registered = Msg::MsgChannelFindRecv(channel, MAIL_MSG_RECV_PARCEL_DONE) != nullptr;
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    // Reached when there is no channel yet or when it lacks the mail messages.
    Msg::MsgChannelRegister(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(s_mailMsgSendDefs)),
                            s_mailMsgSendDefs, unsigned(std::size(s_mailMsgRecvDefs)), s_mailMsgRecvDefs);
}

// Searches the send table first, then the receive table, and returns null for an id in neither.
MsgFieldDef* MailCliMsgDef(uint16_t msgId) {
    for (MsgFieldDef* def : s_mailMsgSendDefs) {
        if (def->param == msgId)
            return def;
    }
    for (const Msg::MsgRecvDef& recv : s_mailMsgRecvDefs) {
        if (recv.defArray->param == msgId)
            return recv.defArray;
    }
    return nullptr;
}

// Passing null restores delivery through the game connection.
void MailCliMsgSetSender(FMailCliMsgSend sender) {
    s_mailMsgSender = sender;
}

void MailCliMsgSendMarkRead(uint32_t parcelId) {
    const MailMsgOne record{MAIL_MSG_SEND_MARK_READ, parcelId};
    MailMsgDeliver(&record, sizeof(record));
}

// The caller chooses the message, and the id is not checked here. It must belong to a definition
// of two varints: a delete of parcel 7 under request 3 gives the record {MAIL_MSG_SEND_DELETE, 7,
// 3}.
void MailCliMsgSendParcelRequest(uint16_t msgId, uint32_t parcelId, uint32_t requestId) {
    const MailMsgParcelRequest record{msgId, parcelId, requestId};
    MailMsgDeliver(&record, sizeof(record));
}

void MailCliMsgSendTakeItem(uint32_t parcelId, uint32_t requestId, uint32_t itemId) {
    const MailMsgTakeItem record{MAIL_MSG_SEND_TAKE_ITEM, parcelId, requestId, itemId};
    MailMsgDeliver(&record, sizeof(record));
}

void MailCliMsgSendSellItem(uint32_t requestId, uint32_t itemId, uint16_t count, uint32_t unitPrice) {
    const MailMsgSellItem record{MAIL_MSG_SEND_SELL_ITEM, requestId, itemId, count, unitPrice};
    MailMsgDeliver(&record, sizeof(record));
}

// Only the pointer is stored, so the entries must stay valid until this returns. The count is
// passed on unchecked and should not exceed MAIL_ITEM_SLOTS.
void MailCliMsgSendItems(uint32_t requestId, const MailMsgItemEntry* entries, uint8_t entryCount) {
    const MailMsgItems record{MAIL_MSG_SEND_ITEMS, requestId, entryCount, entries};
    MailMsgDeliver(&record, sizeof(record));
}

void MailCliMsgSendBody(const char16_t* body) {
    const MailMsgBody record{MAIL_MSG_SEND_BODY, body};
    MailMsgDeliver(&record, sizeof(record));
}

// Taking the id as a reference to a 16-byte array makes the compiler reject a buffer of another
// size.
void MailCliMsgSendAddress(const uint8_t (&recipientId)[16], const char16_t* recipientName, const char16_t* subject,
                           uint32_t coins) {
    // Not const like the other records, because an array member cannot be initialised from another
    // array and is copied in afterwards.
    MailMsgAddress record{MAIL_MSG_SEND_ADDRESS, {}, recipientName, subject, coins};
    memcpy(record.recipientId, recipientId, sizeof(record.recipientId));
    MailMsgDeliver(&record, sizeof(record));
}

void MailCliMsgSendTakePickup() {
    // The definition has one varint, so a zero is sent to fill it.
    const MailMsgOne record{MAIL_MSG_SEND_TAKE_PICKUP, 0};
    MailMsgDeliver(&record, sizeof(record));
}
