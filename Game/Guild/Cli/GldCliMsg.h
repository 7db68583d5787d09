#pragma once
// The guild protocol on the game channel (channel 0): one table of sixteen
// requests and seventeen server messages registered at static
// initialisation. Request ids, data ids and seconds travel as compact dwords
// (variable-length integers); upgrade, image and colour ids as words; coins
// and results as qwords; group and user ids as 16 raw bytes; texts as
// UTF-16 strings of at most the characters named below (the message
// layer's bound is one more, for the NUL).
//
//   74  bag note        byte bag, string 75 note
//   129 create guild    request id, string 32 name, string 6 tag,
//                       3 x string 16 role name
//   151 motd            request id, string 256 text
//   166 queue upgrade   request id, word upgrade id
//   168 activate tech   request id, word upgrade id
//   171 role name       0, byte icon, string 16 new name, string 16 role
//                       name (empty for a new role)
//   172 permission      0, byte enabled, permission id, string 16 role name
//   173 deposit coins   byte currency type, qword coins, byte bag
//   174 deposit item    byte location type, byte slot, byte bag, byte item slot
//   175 swap items      byte bag, byte item slot, byte bag, byte item slot
//   176 withdraw coins  byte bag, qword coins, byte currency type
//   177 withdraw item   byte bag, byte item slot, byte location type, byte slot
//   179 emblem          word background, word foreground, 3 x word colour,
//                       byte flags
//   180 boost upgrade   request id, byte queue item id
//   181 close bank      (nothing)
//   182 queue order     request id, array (byte count, at most 10) of words
//                       (queue index x 256 + queue item id)
//
//   254 bank events cleared
//   452 bank event      age seconds, value, byte type, 16 bytes user, byte
//                       bag, item id, byte quantity, byte second bag, coins
//   569 bank open       570 bank bag: byte bag, upgrade id
//   571 bag coins       byte bag, qword coins
//   572 bag item        byte bag, byte item slot, item id (0 empty), word
//                       quantity
//   573 bank ready      574 bank closed
//   576 queue end       16 bytes group          578 queue begin (the same)
//   577 queue item      16 bytes group, byte item id, byte index, word
//                       upgrade id, seconds
//   587 request result  request id, qword result
//   588 tag             16 bytes group, string 16 tag
//   591 emblem          16 bytes group, word background, word foreground,
//                       3 x word colour, byte flags
//   597 server byte     16 bytes group, byte value
//   604 running upgrade 16 bytes group, word upgrade id, seconds
//   606 bag note        byte bag, string 75 note
//
// Every handler reads its record through a checked reader: a record that
// does not match its definition is dropped with an Error line, and so is a
// value the guild cannot take (a bank message without open session, an
// unknown definition id). Every handler answers success. Client context
// thread only.

#include "Core/Common/Guid.h"
#include "Game/Guild/Cli/GldCliBankSession.h"
#include "Services/Msg/MsgDef.h"

#include <cstdint>
#include <memory>

namespace Content {
class IGuildUpgradeDef;
}

namespace GuildClient {

class CEmblem;
class CInfluence;

enum : uint16_t {
    GLD_MSG_SEND_BAG_NOTE        = 74,
    GLD_MSG_SEND_CREATE_GUILD    = 129,
    GLD_MSG_SEND_MOTD            = 151,
    GLD_MSG_SEND_QUEUE_UPGRADE   = 166,
    GLD_MSG_SEND_ACTIVATE_TECH   = 168,
    GLD_MSG_SEND_ROLE_NAME       = 171,
    GLD_MSG_SEND_PERMISSION      = 172,
    GLD_MSG_SEND_DEPOSIT_COINS   = 173,
    GLD_MSG_SEND_DEPOSIT_ITEM    = 174,
    GLD_MSG_SEND_SWAP_ITEMS      = 175,
    GLD_MSG_SEND_WITHDRAW_COINS  = 176,
    GLD_MSG_SEND_WITHDRAW_ITEM   = 177,
    GLD_MSG_SEND_EMBLEM          = 179,
    GLD_MSG_SEND_BOOST_UPGRADE   = 180,
    GLD_MSG_SEND_CLOSE_BANK      = 181,
    GLD_MSG_SEND_QUEUE_ORDER     = 182,

    GLD_MSG_RECV_BANK_CLEAR      = 254,
    GLD_MSG_RECV_BANK_EVENT      = 452,
    GLD_MSG_RECV_BANK_OPEN       = 569,
    GLD_MSG_RECV_BANK_BAG        = 570,
    GLD_MSG_RECV_BANK_COINS      = 571,
    GLD_MSG_RECV_BANK_ITEM       = 572,
    GLD_MSG_RECV_BANK_READY      = 573,
    GLD_MSG_RECV_BANK_CLOSED     = 574,
    GLD_MSG_RECV_QUEUE_END       = 576,
    GLD_MSG_RECV_QUEUE_ITEM      = 577,
    GLD_MSG_RECV_QUEUE_BEGIN     = 578,
    GLD_MSG_RECV_REQUEST_RESULT  = 587,
    GLD_MSG_RECV_TAG             = 588,
    GLD_MSG_RECV_EMBLEM          = 591,
    GLD_MSG_RECV_SERVER_BYTE     = 597,
    GLD_MSG_RECV_RUNNING_UPGRADE = 604,
    GLD_MSG_RECV_BAG_NOTE        = 606,
};

// Text bounds in characters, without the NUL.
enum : uint32_t {
    GLD_MSG_GUILD_NAME_CHARS = 32,
    GLD_MSG_GUILD_TAG_CHARS  = 6,
    GLD_MSG_ROLE_NAME_CHARS  = 16,
    GLD_MSG_MOTD_CHARS       = 256,
    GLD_MSG_BAG_NOTE_CHARS   = 75,
    GLD_MSG_RECV_TAG_CHARS   = 16,
    GLD_MSG_ROLE_DEFAULTS    = 3,
    GLD_MSG_QUEUE_ORDER_MAX  = 10,
};

// One entry of a queue order.
struct GldMsgQueueOrderEntry {
    uint32_t queueItemId;
    uint32_t queueIndex;
};

// What the server's guild messages reach. A guild as the handlers change
// it (the guild object; the names are those of its own operations):
class IGuildMsgTarget {
public:
    // Sets the tag and raises OnTagChanged.
    virtual void SetTag(const char16_t* tag) = 0;
    virtual CEmblem* GetEmblem() = 0;
    virtual CInfluence* GetInfluence() = 0;

protected:
    ~IGuildMsgTarget() = default;
};

// ... and the guild context of the thread, which owns the bank session.
class IMsgReceiver : public IBankSessionOwner {
public:
    // The guild of a group id, created when the group has none.
    virtual IGuildMsgTarget* EnsureGuildForMsg(const Guid& groupId) = 0;
    // The guild of a group id, or null.
    virtual IGuildMsgTarget* FindGuildForMsg(const Guid& groupId) = 0;
    // The session being filled or open, or null.
    virtual CBankSession* GetOpenBankSession() const = 0;
    // Takes the new session (the handler has checked that none is open).
    virtual CBankSession* CreateBankSession(std::unique_ptr<CBankSession> session) = 0;
    // Ends the open session (the handler has checked that one is open).
    virtual void DestroyBankSessionChecked() = 0;
    // The open session was finalized: OnBankSessionReady.
    virtual void BroadcastBankSessionReady(CBankSession* session) = 0;
    virtual void BroadcastRequestResult(uint32_t requestId, uint64_t result) = 0;

protected:
    ~IMsgReceiver() = default;
};

}  // namespace GuildClient

// Registers the table once (later calls do nothing).
void GldCliMsgRegisterTables();

// The definition of one of the table's messages (sent or received), null
// for another id.
MsgFieldDef* GldCliMsgDef(uint16_t msgId);

// Where the handlers find the thread's guild context: the guild context
// registers its lookup, a test its own. Without one (or when it answers
// null) a message is dropped with a Warning line.
using FGldCliMsgReceiver = GuildClient::IMsgReceiver* (*)();
void GldCliMsgSetReceiver(FGldCliMsgReceiver receiver);

// Where requests go: the game connection, or a test's sender (null
// restores the connection).
using FGldCliMsgSend = void (*)(const void* record, unsigned recordBytes);
void GldCliMsgSetSender(FGldCliMsgSend sender);

// The senders. A value that does not fit its field (a byte 0..255, a word
// 0..65535), a null or too long text, or too many queue entries is
// reported as an assertion and nothing is sent.
void GldCliMsgSendBagNote(uint32_t bagSlotIndex, const char16_t* note);
void GldCliMsgSendCreateGuild(uint32_t requestId, const char16_t* name, const char16_t* tag,
                              const char16_t* const roleNames[GuildClient::GLD_MSG_ROLE_DEFAULTS]);
void GldCliMsgSendMotd(uint32_t requestId, const char16_t* motd);
void GldCliMsgSendQueueUpgrade(uint32_t requestId, const Content::IGuildUpgradeDef* upgradeDef);
void GldCliMsgSendActivateTechItem(uint32_t requestId, const Content::IGuildUpgradeDef* upgradeDef);
// roleName empty (or null) for a new role.
void GldCliMsgSendRoleNameAndIcon(uint32_t icon, const char16_t* newName, const char16_t* roleName);
void GldCliMsgSendPermission(bool enabled, uint32_t permissionDefId, const char16_t* roleName);
void GldCliMsgSendDepositCoins(uint32_t sourceCurrencyType, uint64_t coins, uint32_t destinationBagSlotIndex);
void GldCliMsgSendDepositItem(uint32_t sourceLocationType, uint32_t sourceSlotIndex,
                              uint32_t destinationBagSlotIndex, uint32_t destinationItemSlotIndex);
void GldCliMsgSendSwapItems(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                            uint32_t destinationBagSlotIndex, uint32_t destinationItemSlotIndex);
void GldCliMsgSendWithdrawCoins(uint32_t sourceBagSlotIndex, uint64_t coins, uint32_t destinationCurrencyType);
void GldCliMsgSendWithdrawItem(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                               uint32_t destinationLocationType, uint32_t destinationSlotIndex);
// Keeps the low 16 bits of each id and the low 8 bits of the flags.
void GldCliMsgSendEmblem(uint32_t backgroundId, uint32_t foregroundId,
                         const uint32_t (&colorIds)[3], uint32_t flags);
void GldCliMsgSendBoostUpgrade(uint32_t requestId, uint32_t queueItemId);
void GldCliMsgSendCloseBank();
void GldCliMsgSendQueueOrder(uint32_t requestId, const GuildClient::GldMsgQueueOrderEntry* entries,
                             uint32_t entryCount);
