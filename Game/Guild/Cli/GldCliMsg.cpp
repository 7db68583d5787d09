/*
 * Sends guild and guild vault messages to the game server and applies the ones that come back. A
 * send function fills a packed record, after range checks where it has them, and GldMsgDeliver
 * passes it to the installed sender or else to the game connection. Incoming records reach
 * handlers listed in s_gldMsgRecvDefs; each reads its fields through CGldMsgRead, tests the whole
 * record, and only then looks up the receiver, vault session or guild to change. The field
 * definitions, the packed structs and the read order in the handlers describe the same layouts, so
 * they have to change together.
 */
#include "Game/Guild/Cli/GldCliMsg.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Guild/Cli/GldCliEmblem.h"
#include "Game/Guild/Cli/GldCliInfluence.h"
#include "Game/Guild/GuildConst.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcGame.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgRecordReader.h"

#include <cstring>
#include <iterator>
#include <string>

namespace {

using namespace GuildClient;

// The id goes into the param of the first field, which is where GldCliMsgDef looks for it. MP_END
// closes the list, so a definition carries its own length.
#define GLD_MSG_DEF(id, ...) \
    { MsgFieldMake(MP_MSGID, id), __VA_ARGS__, MsgFieldMake(MP_END) }
#define GLD_MSG_DEF_EMPTY(id) \
    { MsgFieldMake(MP_MSGID, id), MsgFieldMake(MP_END) }
// Used for more than ids: ages, second counts and the coins of a vault event also travel as
// varints. The packed send records hold such a field as a full uint32_t.
#define GLD_ID MsgFieldMake(MP_VARINT)
#define GLD_BYTE MsgFieldMake(MP_BYTE)
#define GLD_WORD MsgFieldMake(MP_WORD)
#define GLD_QWORD MsgFieldMake(MP_QWORD)
#define GLD_GUID MsgFieldMake(MP_BLOB16)
// A text of at most chars characters (the layer's bound holds the NUL).
#define GLD_TEXT(chars) MsgFieldMake(MP_STRING, (chars) + 1)

// Describes one array element, not a message, so it has no MP_MSGID entry. The create guild
// definition refers to it for its list of role names.
MsgFieldDef s_gldMsgRoleNameDef[] = {GLD_TEXT(GLD_MSG_ROLE_NAME_CHARS), MsgFieldMake(MP_END)};
MsgFieldDef s_gldMsgWordDef[] = {GLD_WORD, MsgFieldMake(MP_END)};
// Fixed array: both ends know the length, so no count stands in the record. Compare the queue
// order message, whose record has a count byte in front of the pointer.
#define GLD_COLORS MsgFieldMake(MP_ARRAY_FIXED, GuildCommon::EMBLEM_COLORS, s_gldMsgWordDef)

MsgFieldDef s_gldMsgBagNoteDef[] = GLD_MSG_DEF(GLD_MSG_SEND_BAG_NOTE, GLD_BYTE, GLD_TEXT(GLD_MSG_BAG_NOTE_CHARS));
MsgFieldDef s_gldMsgCreateGuildDef[] =
    GLD_MSG_DEF(GLD_MSG_SEND_CREATE_GUILD, GLD_ID, GLD_TEXT(GLD_MSG_GUILD_NAME_CHARS), GLD_TEXT(GLD_MSG_GUILD_TAG_CHARS),
                MsgFieldMake(MP_ARRAY_FIXED, GLD_MSG_ROLE_DEFAULTS, s_gldMsgRoleNameDef));
MsgFieldDef s_gldMsgMotdDef[] = GLD_MSG_DEF(GLD_MSG_SEND_MOTD, GLD_ID, GLD_TEXT(GLD_MSG_MOTD_CHARS));
MsgFieldDef s_gldMsgQueueUpgradeDef[] = GLD_MSG_DEF(GLD_MSG_SEND_QUEUE_UPGRADE, GLD_ID, GLD_WORD);
MsgFieldDef s_gldMsgActivateTechDef[] = GLD_MSG_DEF(GLD_MSG_SEND_ACTIVATE_TECH, GLD_ID, GLD_WORD);
MsgFieldDef s_gldMsgRoleNameAndIconDef[] =
    GLD_MSG_DEF(GLD_MSG_SEND_ROLE_NAME, GLD_ID, GLD_BYTE, GLD_TEXT(GLD_MSG_ROLE_NAME_CHARS),
                GLD_TEXT(GLD_MSG_ROLE_NAME_CHARS));
MsgFieldDef s_gldMsgPermissionDef[] =
    GLD_MSG_DEF(GLD_MSG_SEND_PERMISSION, GLD_ID, GLD_BYTE, GLD_ID, GLD_TEXT(GLD_MSG_ROLE_NAME_CHARS));
MsgFieldDef s_gldMsgDepositCoinsDef[] = GLD_MSG_DEF(GLD_MSG_SEND_DEPOSIT_COINS, GLD_BYTE, GLD_QWORD, GLD_BYTE);
MsgFieldDef s_gldMsgDepositItemDef[] =
    GLD_MSG_DEF(GLD_MSG_SEND_DEPOSIT_ITEM, GLD_BYTE, GLD_BYTE, GLD_BYTE, GLD_BYTE);
MsgFieldDef s_gldMsgSwapItemsDef[] = GLD_MSG_DEF(GLD_MSG_SEND_SWAP_ITEMS, GLD_BYTE, GLD_BYTE, GLD_BYTE, GLD_BYTE);
MsgFieldDef s_gldMsgWithdrawCoinsDef[] = GLD_MSG_DEF(GLD_MSG_SEND_WITHDRAW_COINS, GLD_BYTE, GLD_QWORD, GLD_BYTE);
MsgFieldDef s_gldMsgWithdrawItemDef[] =
    GLD_MSG_DEF(GLD_MSG_SEND_WITHDRAW_ITEM, GLD_BYTE, GLD_BYTE, GLD_BYTE, GLD_BYTE);
MsgFieldDef s_gldMsgSendEmblemDef[] = GLD_MSG_DEF(GLD_MSG_SEND_EMBLEM, GLD_WORD, GLD_WORD, GLD_COLORS, GLD_BYTE);
MsgFieldDef s_gldMsgBoostUpgradeDef[] = GLD_MSG_DEF(GLD_MSG_SEND_BOOST_UPGRADE, GLD_ID, GLD_BYTE);
MsgFieldDef s_gldMsgCloseBankDef[] = GLD_MSG_DEF_EMPTY(GLD_MSG_SEND_CLOSE_BANK);
// The array length varies up to GLD_MSG_QUEUE_ORDER_MAX, the same bound that
// GldCliMsgSendQueueOrder tests before it packs anything.
MsgFieldDef s_gldMsgQueueOrderDef[] =
    GLD_MSG_DEF(GLD_MSG_SEND_QUEUE_ORDER, GLD_ID, MsgFieldMake(MP_ARRAY_VAR_SMALL, GLD_MSG_QUEUE_ORDER_MAX, s_gldMsgWordDef));

// Definitions of the incoming messages start here. Handlers must read the fields in the order
// listed, since the reader walks the definition and the record side by side.
MsgFieldDef s_gldMsgBankClearDef[] = GLD_MSG_DEF_EMPTY(GLD_MSG_RECV_BANK_CLEAR);
MsgFieldDef s_gldMsgBankEventDef[] = GLD_MSG_DEF(GLD_MSG_RECV_BANK_EVENT, GLD_ID, GLD_ID, GLD_BYTE, GLD_GUID, GLD_BYTE,
                                                 GLD_ID, GLD_BYTE, GLD_BYTE, GLD_ID);
MsgFieldDef s_gldMsgBankOpenDef[] = GLD_MSG_DEF_EMPTY(GLD_MSG_RECV_BANK_OPEN);
MsgFieldDef s_gldMsgBankBagDef[] = GLD_MSG_DEF(GLD_MSG_RECV_BANK_BAG, GLD_BYTE, GLD_ID);
MsgFieldDef s_gldMsgBankCoinsDef[] = GLD_MSG_DEF(GLD_MSG_RECV_BANK_COINS, GLD_BYTE, GLD_QWORD);
MsgFieldDef s_gldMsgBankItemDef[] = GLD_MSG_DEF(GLD_MSG_RECV_BANK_ITEM, GLD_BYTE, GLD_BYTE, GLD_ID, GLD_WORD);
MsgFieldDef s_gldMsgBankReadyDef[] = GLD_MSG_DEF_EMPTY(GLD_MSG_RECV_BANK_READY);
MsgFieldDef s_gldMsgBankClosedDef[] = GLD_MSG_DEF_EMPTY(GLD_MSG_RECV_BANK_CLOSED);
MsgFieldDef s_gldMsgQueueEndDef[] = GLD_MSG_DEF(GLD_MSG_RECV_QUEUE_END, GLD_GUID);
MsgFieldDef s_gldMsgQueueItemDef[] =
    GLD_MSG_DEF(GLD_MSG_RECV_QUEUE_ITEM, GLD_GUID, GLD_BYTE, GLD_BYTE, GLD_WORD, GLD_ID);
MsgFieldDef s_gldMsgQueueBeginDef[] = GLD_MSG_DEF(GLD_MSG_RECV_QUEUE_BEGIN, GLD_GUID);
MsgFieldDef s_gldMsgRequestResultDef[] = GLD_MSG_DEF(GLD_MSG_RECV_REQUEST_RESULT, GLD_ID, GLD_QWORD);
MsgFieldDef s_gldMsgTagDef[] = GLD_MSG_DEF(GLD_MSG_RECV_TAG, GLD_GUID, GLD_TEXT(GLD_MSG_RECV_TAG_CHARS));
MsgFieldDef s_gldMsgRecvEmblemDef[] =
    GLD_MSG_DEF(GLD_MSG_RECV_EMBLEM, GLD_GUID, GLD_WORD, GLD_WORD, GLD_COLORS, GLD_BYTE);
MsgFieldDef s_gldMsgServerByteDef[] = GLD_MSG_DEF(GLD_MSG_RECV_SERVER_BYTE, GLD_GUID, GLD_BYTE);
MsgFieldDef s_gldMsgRunningUpgradeDef[] = GLD_MSG_DEF(GLD_MSG_RECV_RUNNING_UPGRADE, GLD_GUID, GLD_WORD, GLD_ID);
MsgFieldDef s_gldMsgRecvBagNoteDef[] =
    GLD_MSG_DEF(GLD_MSG_RECV_BAG_NOTE, GLD_BYTE, GLD_TEXT(GLD_MSG_BAG_NOTE_CHARS));

#undef GLD_COLORS
#undef GLD_TEXT
#undef GLD_GUID
#undef GLD_QWORD
#undef GLD_WORD
#undef GLD_BYTE
#undef GLD_ID
#undef GLD_MSG_DEF_EMPTY
#undef GLD_MSG_DEF

// Serves both the channel registration and GldCliMsgDef. A new outgoing message needs an entry
// here, or it is neither registered nor found by id.
MsgFieldDef* const s_gldMsgSendDefs[] = {
    s_gldMsgBagNoteDef,      s_gldMsgCreateGuildDef,   s_gldMsgMotdDef,          s_gldMsgQueueUpgradeDef,
    s_gldMsgActivateTechDef, s_gldMsgRoleNameAndIconDef, s_gldMsgPermissionDef,  s_gldMsgDepositCoinsDef,
    s_gldMsgDepositItemDef,  s_gldMsgSwapItemsDef,     s_gldMsgWithdrawCoinsDef, s_gldMsgWithdrawItemDef,
    s_gldMsgSendEmblemDef,   s_gldMsgBoostUpgradeDef,  s_gldMsgCloseBankDef,     s_gldMsgQueueOrderDef,
};

// The records as the message layer packs them (variable parts as pointers,
// array counts in front of them).
#pragma pack(push, 1)
struct GldMsgEmpty {  // 181
    uint16_t msgId;
};
// Members follow the field order of s_gldMsgBagNoteDef, with the text held as a pointer. The
// record does not own the text, which has to stay alive until the send call returns.
struct GldMsgBagNote {  // 74
    uint16_t msgId;
    uint8_t bagSlotIndex;
    const char16_t* note;
};
struct GldMsgCreateGuild {  // 129
    uint16_t msgId;
    uint32_t requestId;
    const char16_t* name;
    const char16_t* tag;
    // Points to GLD_MSG_ROLE_DEFAULTS text pointers. There is no count member because the
    // definition declares a fixed array.
    const char16_t* const* roleNames;
};
struct GldMsgMotd {  // 151
    uint16_t msgId;
    uint32_t requestId;
    const char16_t* motd;
};
// Shows why packing matters: packed, the members take 2 + 4 + 2 = 8 bytes with requestId at offset
// 2. With usual alignment requestId would move to offset 4 and the size would grow to 12, which no
// longer matches the definition.
struct GldMsgUpgrade {  // 166, 168
    uint16_t msgId;
    uint32_t requestId;
    uint16_t upgradeId;
};
struct GldMsgRoleName {  // 171
    uint16_t msgId;
    // Fills the first varint of the definition, the place where other guild messages carry a
    // request id. GldCliMsgSendRoleNameAndIcon passes 0 here, as GldCliMsgSendPermission does for
    // its own record.
    uint32_t zero;
    uint8_t icon;
    const char16_t* newName;
    const char16_t* roleName;
};
struct GldMsgPermission {  // 172
    uint16_t msgId;
    uint32_t zero;
    uint8_t enabled;
    uint32_t permissionDefId;
    const char16_t* roleName;
};
// Shared by both directions, so the outer bytes swap roles: a deposit has the currency type in
// first and the bag slot in last, a withdrawal has the bag slot in first and the currency type in
// last.
struct GldMsgCoins {  // 173, 176
    uint16_t msgId;
    uint8_t first;
    uint64_t coins;
    uint8_t last;
};
struct GldMsgFourBytes {  // 174, 175, 177
    uint16_t msgId;
    // Source pair first, then destination pair, in all three messages. What each byte stands for
    // depends on the message id alone.
    uint8_t values[4];
};
struct GldMsgEmblem {  // 179
    uint16_t msgId;
    uint16_t backgroundId;
    uint16_t foregroundId;
    const uint16_t* colorIds;
    uint8_t flags;
};
struct GldMsgBoost {  // 180
    uint16_t msgId;
    uint32_t requestId;
    uint8_t queueItemId;
};
struct GldMsgQueueOrder {  // 182
    uint16_t msgId;
    uint32_t requestId;
    // Must sit directly before the pointer, since a variable array is packed as count, then data
    // pointer.
    uint8_t entryCount;
    const uint16_t* entries;
};
#pragma pack(pop)

// While set, it replaces the game connection completely; GldMsgDeliver then never asks for one.
FGldCliMsgSend s_gldMsgSender = nullptr;
// A function rather than a stored object: GldMsgReceiver calls it anew for each lookup, so no
// receiver pointer is kept between messages.
FGldCliMsgReceiver s_gldMsgReceiver = nullptr;

// Sends sizeof(TRecord) bytes, which is the packed struct only. Texts and arrays are reached
// through the pointers inside it, some of them to locals of the calling function, so they must be
// consumed before the call returns.
template <class TRecord>
void GldMsgDeliver(const TRecord& record) {
    if (s_gldMsgSender) {
        s_gldMsgSender(&record, sizeof(record));
        return;
    }
    // Without a sender and without a connection the message is dropped silently, and callers get
    // no result that would tell them.
    if (MsgConn* conn = GcGetGameConn())
        MsgConnSend(conn, &record, sizeof(record));
}

// Whether value fits a field of limit (an assertion otherwise).
bool GldMsgFits(uint64_t value, uint64_t limit) {
    // The limit itself is allowed: with UINT8_MAX, 255 passes and 256 does not. The result is
    // returned as well as asserted, so that callers can skip the send instead of letting a cast
    // cut the value, which would turn 256 into 0.
    const bool fits = value <= limit;
    ASSERTMSG(fits, "value == 0 || (value > 0 && value <= TTo(~TTo(0)))");
    return fits;
}

bool GldMsgFitsByte(uint64_t value) {
    return GldMsgFits(value, UINT8_MAX);
}

// Whether text is there and has at most chars characters (an assertion
// otherwise).
bool GldMsgTextFits(const char16_t* text, uint32_t chars, const char* what) {
    // The null test has to come first, because length reads through the pointer. It counts
    // char16_t units without the NUL, so a character stored as a surrogate pair counts as two.
    const bool fits = text && std::char_traits<char16_t>::length(text) <= chars;
    ASSERTMSG(fits, what);
    return fits;
}

// Sends nothing unless all four values fit a byte. The checks stop at the first value that fails,
// so one bad call raises at most one assertion.
void GldMsgSendFourBytes(uint16_t msgId, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    if (!GldMsgFitsByte(a) || !GldMsgFitsByte(b) || !GldMsgFitsByte(c) || !GldMsgFitsByte(d))
        return;
    GldMsgDeliver(GldMsgFourBytes{msgId, {uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(d)}});
}

void GldMsgSendCoins(uint16_t msgId, uint32_t first, uint64_t coins, uint32_t last) {
    if (GldMsgFitsByte(first) && GldMsgFitsByte(last))
        GldMsgDeliver(GldMsgCoins{msgId, uint8_t(first), coins, uint8_t(last)});
}

void GldMsgSendUpgrade(uint16_t msgId, uint32_t requestId, const Content::IGuildUpgradeDef* upgradeDef) {
    ASSERTMSG(upgradeDef, "upgradeDef");
    // The definition goes out as its data id in a 16-bit field. A null definition or an id above
    // 65535 means no message at all, rather than a request for some other upgrade.
    if (upgradeDef && GldMsgFits(upgradeDef->GetDataId(), UINT16_MAX))
        GldMsgDeliver(GldMsgUpgrade{msgId, requestId, uint16_t(upgradeDef->GetDataId())});
}

//============================================================================
// Receiving
//============================================================================

// A server message read through its definition; its id is read first.
class CGldMsgRead final : public CMsgRecordReader {
public:
    // Reading the id at once moves the reader past the first field, so handlers start with their
    // own fields. It is kept in m_msgId because a field can be read only in its turn, while the
    // log lines need the id later.
    CGldMsgRead(const MsgFieldDef* def, const void* msg) : CMsgRecordReader(def, msg) { m_msgId = MsgId(); }

    uint16_t Word() { return Fixed<uint16_t>(MP_WORD); }
    uint64_t Qword() { return Fixed<uint64_t>(MP_QWORD); }
    Guid GroupId() { return Fixed<Guid>(MP_BLOB16); }
    void UserId(uint8_t (&id)[16]) { ReadField(MP_BLOB16, id, sizeof(id)); }
    // Fixed arrays of words.
    void Words(uint32_t* out, uint32_t count) {
        // Takes the field before its data pointer. The output is written in full even on a
        // mismatch, with zeros, so the caller's array is never left uninitialised; each 16-bit
        // word is widened to the uint32_t the caller stores.
        const MsgFieldDef* field = Take(MP_ARRAY_FIXED, count);
        const uint8_t* data = Pointer();
        for (uint32_t index = 0; index < count; ++index) {
            uint16_t word = 0;
            // Copied bytewise because the data pointer need not be aligned for uint16_t.
            if (field && data)
                memcpy(&word, data + index * sizeof(word), sizeof(word));
            out[index] = word;
        }
        // The zeros above could pass for real values, so the failure is recorded in the reader as
        // well.
        if (!field || !data)
            m_bad = true;
    }
    // Whether the record held exactly its fields (an Error line otherwise).
    bool Checked() {
        // Call this after the last read and before using any value: it covers the whole record, so
        // fields that were left unread count as a mismatch too.
        if (Done())
            return true;
        LogMsg(LOG_SEVERITY_ERROR, "Guild message %u dropped: the record does not match its fields",
               unsigned(m_msgId));
        return false;
    }
    uint16_t Id() const { return m_msgId; }

private:
    template <class T>
    T Fixed(uint32_t kind) {
        // Starts zeroed, so the returned value is defined even if the read does not fill it.
        T value{};
        ReadField(kind, &value, sizeof(value));
        return value;
    }

    uint16_t m_msgId = 0;
};

void GldMsgDrop(uint16_t msgId, const char* why) {
    LogMsg(LOG_SEVERITY_ERROR, "Guild message %u dropped: %s", unsigned(msgId), why);
}

IMsgReceiver* GldMsgReceiver(uint16_t msgId) {
    // Either no function is installed or the function returns null; both mean there is no guild
    // context. This is logged at debug level, while drops through GldMsgDrop are errors.
    IMsgReceiver* receiver = s_gldMsgReceiver ? s_gldMsgReceiver() : nullptr;
    if (!receiver)
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: guild message %u dropped: there is no guild context", unsigned(msgId));
    return receiver;
}

// The open session, or null with an Error line.
CBankSession* GldMsgBankSession(IMsgReceiver* receiver, uint16_t msgId) {
    // A null receiver passes straight through without a second line, because GldMsgReceiver has
    // already logged it. That lets handlers nest the two calls.
    CBankSession* session = receiver ? receiver->GetOpenBankSession() : nullptr;
    if (receiver && !session)
        GldMsgDrop(msgId, "no guild vault is open");
    return session;
}

// Handles the four vault messages that carry nothing but their id. The callback is not told which
// definition matched, so each message gets its own instance with the definition as template
// argument.
template <MsgFieldDef* Def>
bool GldRecvBankEmpty(void*, void* msg) {
    CGldMsgRead read(Def, msg);
    if (!read.Checked())
        return true;
    IMsgReceiver* receiver = GldMsgReceiver(read.Id());
    if (!receiver)
        return true;
    // Null is a normal result here, since the open message requires that there is no session yet.
    // The other cases log a missing session themselves.
    CBankSession* session = receiver->GetOpenBankSession();
    switch (read.Id()) {
        case GLD_MSG_RECV_BANK_OPEN:
            // A second open message leaves the existing session and its contents alone; only the
            // log shows it.
            if (session)
                GldMsgDrop(read.Id(), "a guild vault is open already");
            else
                receiver->CreateBankSession(std::make_unique<CBankSession>(receiver));
            break;
        case GLD_MSG_RECV_BANK_CLOSED:
            if (session)
                receiver->DestroyBankSessionChecked();
            else
                GldMsgDrop(read.Id(), "no guild vault is open");
            break;
        case GLD_MSG_RECV_BANK_READY:
            if (GldMsgBankSession(receiver, read.Id())) {
                // Finalize comes before the broadcast, so whoever is notified sees the finished
                // session.
                session->Finalize();
                receiver->BroadcastBankSessionReady(session);
            }
            break;
        // The template is registered for four ids and three have cases above, so this is
        // GLD_MSG_RECV_BANK_CLEAR. It empties the event list but keeps the session open.
        default:
            if (GldMsgBankSession(receiver, read.Id()))
                session->ClearEvents();
            break;
    }
    return true;
}

bool GldRecvBankEvent(void*, void* msg) {
    CGldMsgRead read(s_gldMsgBankEventDef, msg);
    const uint32_t age = read.Varint();
    GuildCommon::CBankEvent event;
    const uint32_t now = TimeGetSeconds();
    // The server sends an age, which is turned into a point on the local clock: with now at 1000
    // and an age of 30 the event gets time 970. An age equal to or above now gives 0, because the
    // unsigned subtraction would otherwise wrap to a huge time.
    event.time = age < now ? now - age : 0;
    event.serverValue = read.Varint();
    event.eventType = read.Byte();
    read.UserId(event.userId);
    event.bagSlotIndex = read.Byte();
    event.itemDefId = read.Varint();
    event.itemQuantity = read.Byte();
    event.secondBagSlotIndex = read.Byte();
    event.coins = read.Varint();
    if (!read.Checked())
        return true;
    // The event is filled in while reading, but it only reaches the session once the whole record
    // has passed the check.
    if (CBankSession* session = GldMsgBankSession(GldMsgReceiver(read.Id()), read.Id()))
        session->AddEvent(event);
    return true;
}

bool GldRecvBankBag(void*, void* msg) {
    CGldMsgRead read(s_gldMsgBankBagDef, msg);
    const uint32_t bagSlotIndex = read.Byte();
    const uint32_t upgradeId = read.Varint();
    if (!read.Checked())
        return true;
    if (CBankSession* session = GldMsgBankSession(GldMsgReceiver(read.Id()), read.Id()))
        session->AddBag(bagSlotIndex, GldCliFindUpgradeDef(upgradeId));
    return true;
}

bool GldRecvBankCoins(void*, void* msg) {
    CGldMsgRead read(s_gldMsgBankCoinsDef, msg);
    const uint32_t bagSlotIndex = read.Byte();
    const uint64_t coins = read.Qword();
    if (!read.Checked())
        return true;
    if (CBankSession* session = GldMsgBankSession(GldMsgReceiver(read.Id()), read.Id()))
        session->SetBagCoins(bagSlotIndex, coins);
    return true;
}

bool GldRecvBankItem(void*, void* msg) {
    CGldMsgRead read(s_gldMsgBankItemDef, msg);
    const uint32_t bagSlotIndex = read.Byte();
    const uint32_t itemSlotIndex = read.Byte();
    const uint32_t itemId = read.Varint();
    const uint32_t quantity = read.Word();
    if (!read.Checked())
        return true;
    CBankSession* session = GldMsgBankSession(GldMsgReceiver(read.Id()), read.Id());
    if (!session)
        return true;
    const Content::IItemDef* itemDef = GldCliFindItemDef(itemId);
    // Item id 0 is let through without a definition, so SetBagItem can be called with a null
    // itemDef. Any other id that cannot be resolved drops the message and leaves the slot as it
    // was.
    if (itemId && !itemDef) {
        GldMsgDrop(read.Id(), "the item is not known");
        return true;
    }
    session->SetBagItem(bagSlotIndex, itemSlotIndex, itemDef, quantity);
    return true;
}

bool GldRecvBagNote(void*, void* msg) {
    CGldMsgRead read(s_gldMsgRecvBagNoteDef, msg);
    const uint32_t bagSlotIndex = read.Byte();
    // One more than the character limit, for the NUL, matching the bound that GLD_TEXT puts in the
    // definition.
    char16_t note[GLD_MSG_BAG_NOTE_CHARS + 1];
    read.Text(note, GLD_MSG_BAG_NOTE_CHARS + 1);
    if (!read.Checked())
        return true;
    if (CBankSession* session = GldMsgBankSession(GldMsgReceiver(read.Id()), read.Id()))
        session->SetBagNoteText(bagSlotIndex, note);
    return true;
}

// The guild a message names: made when ensure is set, else the known one
// (null with an Error line).
IGuildMsgTarget* GldMsgGuild(uint16_t msgId, const Guid& groupId, bool ensure) {
    static const Guid s_zero{};
    // Compared bytewise with a zeroed Guid. Refusing the zero id before the lookup keeps
    // EnsureGuildForMsg from making a guild entry for it.
    if (!memcmp(&groupId, &s_zero, sizeof(Guid))) {
        GldMsgDrop(msgId, "the group id is zero");
        return nullptr;
    }
    IMsgReceiver* receiver = GldMsgReceiver(msgId);
    if (!receiver)
        return nullptr;
    // With ensure set, an unknown guild is created on the spot. Otherwise a failed lookup returns
    // null and this function logs nothing for it; GldMsgKnownGuild adds that line for the queue
    // messages.
    return ensure ? receiver->EnsureGuildForMsg(groupId) : receiver->FindGuildForMsg(groupId);
}

// The queue messages' guild must be known.
IGuildMsgTarget* GldMsgKnownGuild(uint16_t msgId, const Guid& groupId) {
    IGuildMsgTarget* guild = GldMsgGuild(msgId, groupId, false);
    if (!guild)
        GldMsgDrop(msgId, "the guild is not known");
    return guild;
}

// Serves the begin and end messages around a queue update. The expected sequence for a guild is
// begin, any number of GldRecvQueueItem calls, then end.
template <MsgFieldDef* Def>
bool GldRecvQueueEdge(void*, void* msg) {
    CGldMsgRead read(Def, msg);
    const Guid groupId = read.GroupId();
    if (!read.Checked())
        return true;
    // Only begin may create the guild. Items and end need it to exist, so for a guild that nothing
    // has introduced yet they are dropped when no begin came first.
    if (read.Id() == GLD_MSG_RECV_QUEUE_BEGIN) {
        if (IGuildMsgTarget* guild = GldMsgGuild(read.Id(), groupId, true))
            guild->GetInfluence()->BeginQueueUpdate();
    } else if (IGuildMsgTarget* guild = GldMsgKnownGuild(read.Id(), groupId)) {
        guild->GetInfluence()->EndQueueUpdate();
    }
    return true;
}

bool GldRecvQueueItem(void*, void* msg) {
    CGldMsgRead read(s_gldMsgQueueItemDef, msg);
    const Guid groupId = read.GroupId();
    const uint32_t queueItemId = read.Byte();
    const uint32_t queueIndex = read.Byte();
    const uint32_t upgradeId = read.Word();
    const uint32_t seconds = read.Varint();
    if (!read.Checked())
        return true;
    if (IGuildMsgTarget* guild = GldMsgKnownGuild(read.Id(), groupId))
        guild->GetInfluence()->UpdateQueueItem(queueItemId, queueIndex, GldCliFindUpgradeDef(upgradeId), seconds);
    return true;
}

bool GldRecvRequestResult(void*, void* msg) {
    CGldMsgRead read(s_gldMsgRequestResultDef, msg);
    const uint32_t requestId = read.Varint();
    const uint64_t result = read.Qword();
    if (!read.Checked())
        return true;
    // Needs neither a guild nor a vault session: the request id ties the answer to the request, so
    // it is broadcast to whoever sent it.
    if (IMsgReceiver* receiver = GldMsgReceiver(read.Id()))
        receiver->BroadcastRequestResult(requestId, result);
    return true;
}

bool GldRecvTag(void*, void* msg) {
    CGldMsgRead read(s_gldMsgTagDef, msg);
    const Guid groupId = read.GroupId();
    char16_t tag[GLD_MSG_RECV_TAG_CHARS + 1];
    read.Text(tag, GLD_MSG_RECV_TAG_CHARS + 1);
    if (!read.Checked())
        return true;
    // A tag may be the first thing heard about a guild, so the guild is created if needed. The
    // emblem handler does the same.
    if (IGuildMsgTarget* guild = GldMsgGuild(read.Id(), groupId, true))
        guild->SetTag(tag);
    return true;
}

bool GldRecvEmblem(void*, void* msg) {
    CGldMsgRead read(s_gldMsgRecvEmblemDef, msg);
    const Guid groupId = read.GroupId();
    // Read into a local entry first, so a malformed record cannot leave the guild with half of a
    // new emblem.
    GuildCommon::CEmblemEntry entry;
    entry.backgroundId = read.Word();
    entry.foregroundId = read.Word();
    read.Words(entry.colorIds, GuildCommon::EMBLEM_COLORS);
    entry.flags = read.Byte();
    if (!read.Checked())
        return true;
    if (IGuildMsgTarget* guild = GldMsgGuild(read.Id(), groupId, true))
        guild->GetEmblem()->SetEmblemData(entry);
    return true;
}

bool GldRecvServerByte(void*, void* msg) {
    CGldMsgRead read(s_gldMsgServerByteDef, msg);
    const Guid groupId = read.GroupId();
    const uint32_t value = read.Byte();
    if (!read.Checked())
        return true;
    // Does not create the guild: for one that is not known the value is simply skipped.
    if (IGuildMsgTarget* guild = GldMsgGuild(read.Id(), groupId, false))
        guild->GetInfluence()->SetServerByte(value);
    return true;
}

bool GldRecvRunningUpgrade(void*, void* msg) {
    CGldMsgRead read(s_gldMsgRunningUpgradeDef, msg);
    const Guid groupId = read.GroupId();
    const uint32_t upgradeId = read.Word();
    const uint32_t seconds = read.Varint();
    if (!read.Checked())
        return true;
    const Content::IGuildUpgradeDef* upgradeDef = GldCliFindUpgradeDef(upgradeId);
    // Tested before the guild lookup, so an unknown upgrade is logged whether or not the guild is
    // known, and SetActiveUpgrade never receives a null definition from here.
    if (!upgradeDef) {
        GldMsgDrop(read.Id(), "the upgrade is not known");
        return true;
    }
    if (IGuildMsgTarget* guild = GldMsgGuild(read.Id(), groupId, false))
        guild->GetInfluence()->SetActiveUpgrade(upgradeDef, seconds);
    return true;
}

// Pairs each incoming definition with its handler. For the template handlers the same definition
// has to appear twice in a row, because the instance reads through its template argument and not
// through the first column. All handlers return true, even for messages they drop.
const Msg::MsgRecvDef s_gldMsgRecvDefs[] = {
    {s_gldMsgBankClearDef, GldRecvBankEmpty<s_gldMsgBankClearDef>},
    {s_gldMsgBankEventDef, GldRecvBankEvent},
    {s_gldMsgBankOpenDef, GldRecvBankEmpty<s_gldMsgBankOpenDef>},
    {s_gldMsgBankBagDef, GldRecvBankBag},
    {s_gldMsgBankCoinsDef, GldRecvBankCoins},
    {s_gldMsgBankItemDef, GldRecvBankItem},
    {s_gldMsgBankReadyDef, GldRecvBankEmpty<s_gldMsgBankReadyDef>},
    {s_gldMsgBankClosedDef, GldRecvBankEmpty<s_gldMsgBankClosedDef>},
    {s_gldMsgQueueEndDef, GldRecvQueueEdge<s_gldMsgQueueEndDef>},
    {s_gldMsgQueueItemDef, GldRecvQueueItem},
    {s_gldMsgQueueBeginDef, GldRecvQueueEdge<s_gldMsgQueueBeginDef>},
    {s_gldMsgRequestResultDef, GldRecvRequestResult},
    {s_gldMsgTagDef, GldRecvTag},
    {s_gldMsgRecvEmblemDef, GldRecvEmblem},
    {s_gldMsgServerByteDef, GldRecvServerByte},
    {s_gldMsgRunningUpgradeDef, GldRecvRunningUpgrade},
    {s_gldMsgRecvBagNoteDef, GldRecvBagNote},
};

// Registers the tables during static initialisation. Statics of one source file are initialised
// from top to bottom, so this has to stay below the tables it hands over.
const bool s_gldMsgRegistered = [] {
    GldCliMsgRegisterTables();
    return true;
}();

}  // namespace

// Can be called again at any time: it registers only when the client side of the game protocol
// does not have the guild messages yet.
void GldCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        // One message stands for the whole set, since all guild tables are registered in a single
        // call.
        const bool registered = Msg::MsgChannelFindRecv(channel, GLD_MSG_RECV_REQUEST_RESULT) != nullptr;
        // Balances the acquire and comes before the early return, so the channel is released on
        // both paths.
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    Msg::MsgChannelRegister(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, unsigned(std::size(s_gldMsgSendDefs)),
                            s_gldMsgSendDefs, unsigned(std::size(s_gldMsgRecvDefs)), s_gldMsgRecvDefs);
}

// Searches the outgoing definitions first, then the incoming ones, comparing the id stored in each
// first field. Returns null for an id in neither table.
MsgFieldDef* GldCliMsgDef(uint16_t msgId) {
    for (MsgFieldDef* def : s_gldMsgSendDefs) {
        if (def->param == msgId)
            return def;
    }
    for (const Msg::MsgRecvDef& recv : s_gldMsgRecvDefs) {
        if (recv.defArray->param == msgId)
            return recv.defArray;
    }
    return nullptr;
}

void GldCliMsgSetReceiver(FGldCliMsgReceiver receiver) {
    s_gldMsgReceiver = receiver;
}

void GldCliMsgSetSender(FGldCliMsgSend sender) {
    s_gldMsgSender = sender;
}

void GldCliMsgSendBagNote(uint32_t bagSlotIndex, const char16_t* note) {
    ASSERTMSG(note, "note");
    if (GldMsgFitsByte(bagSlotIndex) &&
        GldMsgTextFits(note, GLD_MSG_BAG_NOTE_CHARS, "StrLen(note) <= BANK_BAG_NOTE_MAX_LENGTH"))
        GldMsgDeliver(GldMsgBagNote{GLD_MSG_SEND_BAG_NOTE, uint8_t(bagSlotIndex), note});
}

void GldCliMsgSendCreateGuild(uint32_t requestId, const char16_t* name, const char16_t* tag,
                              const char16_t* const roleNames[GLD_MSG_ROLE_DEFAULTS]) {
    bool fits = GldMsgTextFits(name, GLD_MSG_GUILD_NAME_CHARS, "name") &&
                GldMsgTextFits(tag, GLD_MSG_GUILD_TAG_CHARS, "tag");
    // Stops at the first name that is null or too long, and then nothing is sent. The array bound
    // in the parameter is not enforced by the language, so callers must really supply
    // GLD_MSG_ROLE_DEFAULTS pointers.
    for (uint32_t index = 0; fits && index < GLD_MSG_ROLE_DEFAULTS; ++index)
        fits = GldMsgTextFits(roleNames[index], GLD_MSG_ROLE_NAME_CHARS, "roleName");
    if (fits)
        GldMsgDeliver(GldMsgCreateGuild{GLD_MSG_SEND_CREATE_GUILD, requestId, name, tag, roleNames});
}

void GldCliMsgSendMotd(uint32_t requestId, const char16_t* motd) {
    if (GldMsgTextFits(motd, GLD_MSG_MOTD_CHARS, "motd"))
        GldMsgDeliver(GldMsgMotd{GLD_MSG_SEND_MOTD, requestId, motd});
}

void GldCliMsgSendQueueUpgrade(uint32_t requestId, const Content::IGuildUpgradeDef* upgradeDef) {
    GldMsgSendUpgrade(GLD_MSG_SEND_QUEUE_UPGRADE, requestId, upgradeDef);
}

void GldCliMsgSendActivateTechItem(uint32_t requestId, const Content::IGuildUpgradeDef* upgradeDef) {
    GldMsgSendUpgrade(GLD_MSG_SEND_ACTIVATE_TECH, requestId, upgradeDef);
}

void GldCliMsgSendRoleNameAndIcon(uint32_t icon, const char16_t* newName, const char16_t* roleName) {
    // A null roleName is allowed here and replaced, because GldMsgTextFits would refuse it.
    // newName gets no such treatment, and neither does the role in GldCliMsgSendPermission.
    const char16_t* role = roleName ? roleName : u"";
    if (GldMsgFitsByte(icon) && GldMsgTextFits(newName, GLD_MSG_ROLE_NAME_CHARS, "newName") &&
        GldMsgTextFits(role, GLD_MSG_ROLE_NAME_CHARS, "roleName"))
        GldMsgDeliver(GldMsgRoleName{GLD_MSG_SEND_ROLE_NAME, 0, uint8_t(icon), newName, role});
}

void GldCliMsgSendPermission(bool enabled, uint32_t permissionDefId, const char16_t* roleName) {
    ASSERTMSG(roleName, "role");
    if (GldMsgTextFits(roleName, GLD_MSG_ROLE_NAME_CHARS, "roleName"))
        GldMsgDeliver(GldMsgPermission{GLD_MSG_SEND_PERMISSION, 0, uint8_t(enabled ? 1 : 0), permissionDefId, roleName});
}

void GldCliMsgSendDepositCoins(uint32_t sourceCurrencyType, uint64_t coins, uint32_t destinationBagSlotIndex) {
    GldMsgSendCoins(GLD_MSG_SEND_DEPOSIT_COINS, sourceCurrencyType, coins, destinationBagSlotIndex);
}

void GldCliMsgSendDepositItem(uint32_t sourceLocationType, uint32_t sourceSlotIndex,
                              uint32_t destinationBagSlotIndex, uint32_t destinationItemSlotIndex) {
    GldMsgSendFourBytes(GLD_MSG_SEND_DEPOSIT_ITEM, sourceLocationType, sourceSlotIndex, destinationBagSlotIndex,
                        destinationItemSlotIndex);
}

void GldCliMsgSendSwapItems(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                            uint32_t destinationBagSlotIndex, uint32_t destinationItemSlotIndex) {
    GldMsgSendFourBytes(GLD_MSG_SEND_SWAP_ITEMS, sourceBagSlotIndex, sourceItemSlotIndex, destinationBagSlotIndex,
                        destinationItemSlotIndex);
}

void GldCliMsgSendWithdrawCoins(uint32_t sourceBagSlotIndex, uint64_t coins, uint32_t destinationCurrencyType) {
    GldMsgSendCoins(GLD_MSG_SEND_WITHDRAW_COINS, sourceBagSlotIndex, coins, destinationCurrencyType);
}

void GldCliMsgSendWithdrawItem(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                               uint32_t destinationLocationType, uint32_t destinationSlotIndex) {
    GldMsgSendFourBytes(GLD_MSG_SEND_WITHDRAW_ITEM, sourceBagSlotIndex, sourceItemSlotIndex, destinationLocationType,
                        destinationSlotIndex);
}

void GldCliMsgSendEmblem(uint32_t backgroundId, uint32_t foregroundId, const uint32_t (&colorIds)[3],
                         uint32_t flags) {
    // The record needs a pointer to 16-bit words while the caller has 32-bit ids, so they are
    // copied into a local array. It lives only until this function returns, which is long enough
    // for the deliver call.
    const uint16_t colors[GuildCommon::EMBLEM_COLORS] = {uint16_t(colorIds[0]), uint16_t(colorIds[1]),
                                                         uint16_t(colorIds[2])};
    GldMsgDeliver(GldMsgEmblem{GLD_MSG_SEND_EMBLEM, uint16_t(backgroundId), uint16_t(foregroundId), colors,
                               uint8_t(flags)});
}

void GldCliMsgSendBoostUpgrade(uint32_t requestId, uint32_t queueItemId) {
    ASSERTMSG(queueItemId <= UINT8_MAX, "message.queueItemId == queueItemId");
    // Tested again after the assertion, so that a value too large for the byte is not sent in
    // cut-down form.
    if (queueItemId <= UINT8_MAX)
        GldMsgDeliver(GldMsgBoost{GLD_MSG_SEND_BOOST_UPGRADE, requestId, uint8_t(queueItemId)});
}

void GldCliMsgSendCloseBank() {
    GldMsgDeliver(GldMsgEmpty{GLD_MSG_SEND_CLOSE_BANK});
}

void GldCliMsgSendQueueOrder(uint32_t requestId, const GldMsgQueueOrderEntry* entries, uint32_t entryCount) {
    ASSERTMSG(entryCount <= GLD_MSG_QUEUE_ORDER_MAX, "message.queueCount == queue.Count()");
    // An empty order is valid and goes out with a count of 0, and only then may entries be null.
    // Too many entries cancel the message instead of shortening the list.
    if (entryCount > GLD_MSG_QUEUE_ORDER_MAX || (entryCount && !entries))
        return;
    uint16_t packed[GLD_MSG_QUEUE_ORDER_MAX] = {};
    for (uint32_t index = 0; index < entryCount; ++index) {
        const bool fits = entries[index].queueItemId <= UINT8_MAX && entries[index].queueIndex <= UINT8_MAX;
        ASSERTMSG(fits, "queueId == iter->queueId && itemIndex == iter->queueIndex");
        // One entry out of range abandons the whole order. Nothing has been delivered yet, so the
        // server never sees part of a list.
        if (!fits)
            return;
        // Puts the queue index in the high byte and the item id in the low byte: index 2 with item
        // 5 gives 2 * 256 + 5 = 517. The byte checks above keep the two parts from overlapping,
        // and the largest result, 65535, still fits the word.
        packed[index] = uint16_t(entries[index].queueIndex * 256 + entries[index].queueItemId);
    }
    GldMsgDeliver(GldMsgQueueOrder{GLD_MSG_SEND_QUEUE_ORDER, requestId, uint8_t(entryCount), packed});
}
