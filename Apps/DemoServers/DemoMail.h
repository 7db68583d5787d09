#pragma once
// The demo game server's mail: the mailbox of the player's character, the
// parcels it sends to the world's scripted player and his answers. Every
// u32 field is a variable-length integer, texts are UTF-16 with their end.
//
// A new parcel comes in three requests under one request id: its items
// (100 {request, array of at most 5 {item, byte count}}), its body (101
// {STRING 512}) and its head (102 {16 bytes recipient id, STRING 20
// recipient name, STRING 32 subject, coins, bit 31 cash on delivery}). The
// head is checked against the server's copy of the inventory and answered
// by the result (352 {request, byte response, value 0}): sent (the items
// leave the bags, the coins the purse unless cash on delivery; the parcel
// lies in the scripted player's mailbox), or refused with its response
// and nothing changed. DEMO_MAIL_ANSWER_DELAY_MS after a sent parcel the
// scripted player's answer arrives: an item (345 {parcel, item, data id,
// item data 0, word count}), its body (346 {parcel, STRING 576}) and its
// completion (348 {parcel, coins 0, flags 0, value 0, STRING 20 sender,
// STRING 64 subject}).
//
// Requests on a listed parcel, each answered by its result (352) after
// its changes: delete (92 {parcel, request}: 349 gone), read (93 {parcel}:
// logged only), pay cash on delivery (94: the coins paid, 350), return to
// sender (95: 349), 96 (nothing more), take the coins (97: 350 and the
// purse), take an item (98 {parcel, request, item}: into the bags, 351),
// take the second amount (178: none in a player's parcel). An unlisted
// parcel gets response 7 (Unavailable). A sale (99) is refused, the
// demo has no trading post; the pickup (122) answers its coins, 0 (618).
// One log line per request and one per message sent.

#include "Apps/DemoServers/DemoInventory.h"
#include "Apps/DemoServers/DemoMsgWriter.h"

#include "Core/Common/Guid.h"
#include "Game/Mail/Cli/MailCliContext.h"
#include "Game/Mail/Cli/MailCliMsg.h"
#include "Services/Msg/MsgDef.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The client's own ids, responses and bounds (Game/Mail/Cli).
enum : uint16_t {
    DEMO_MAIL_REQUEST_DELETE = MAIL_MSG_SEND_DELETE,
    DEMO_MAIL_REQUEST_READ = MAIL_MSG_SEND_MARK_READ,
    DEMO_MAIL_REQUEST_PAY_COD = MAIL_MSG_SEND_PAY_COD,
    DEMO_MAIL_REQUEST_RETURN = MAIL_MSG_SEND_RETURN,
    DEMO_MAIL_REQUEST_96 = MAIL_MSG_SEND_REQUEST_96,
    DEMO_MAIL_REQUEST_TAKE_COINS = MAIL_MSG_SEND_TAKE_COINS,
    DEMO_MAIL_REQUEST_TAKE_ITEM = MAIL_MSG_SEND_TAKE_ITEM,
    DEMO_MAIL_REQUEST_SELL = MAIL_MSG_SEND_SELL_ITEM,
    DEMO_MAIL_REQUEST_SEND_ITEMS = MAIL_MSG_SEND_ITEMS,
    DEMO_MAIL_REQUEST_SEND_BODY = MAIL_MSG_SEND_BODY,
    DEMO_MAIL_REQUEST_SEND = MAIL_MSG_SEND_ADDRESS,
    DEMO_MAIL_REQUEST_PICKUP = MAIL_MSG_SEND_TAKE_PICKUP,
    DEMO_MAIL_REQUEST_TAKE_AMOUNT = MAIL_MSG_SEND_TAKE_AMOUNT,
    DEMO_MAIL_MSG_ITEM = MAIL_MSG_RECV_PARCEL_ITEM,
    DEMO_MAIL_MSG_BODY = MAIL_MSG_RECV_PARCEL_BODY,
    DEMO_MAIL_MSG_PARCEL = MAIL_MSG_RECV_PARCEL_DONE,
    DEMO_MAIL_MSG_GONE = MAIL_MSG_RECV_PARCEL_GONE,
    DEMO_MAIL_MSG_COINS_TAKEN = MAIL_MSG_RECV_COINS_TAKEN,
    DEMO_MAIL_MSG_ITEM_TAKEN = MAIL_MSG_RECV_ITEM_TAKEN,
    DEMO_MAIL_MSG_RESULT = MAIL_MSG_RECV_RESPONSE,
    DEMO_MAIL_MSG_PICKUP_COINS = MAIL_MSG_RECV_PICKUP_COINS,
};

enum : uint32_t {
    DEMO_MAIL_SUCCESS = MailClient::MAIL_RESPONSE_SUCCESS,
    DEMO_MAIL_PROCESSING_PREVIOUS = MailClient::MAIL_RESPONSE_PROCESSING_PREVIOUS_MAIL,
    DEMO_MAIL_INVENTORY_FULL = MailClient::MAIL_RESPONSE_INVENTORY_FULL,
    DEMO_MAIL_COD_NOT_PAID = MailClient::MAIL_RESPONSE_COD_NOT_PAID,
    DEMO_MAIL_BAD_RECIPIENT = MailClient::MAIL_RESPONSE_BAD_RECIPIENT,
    DEMO_MAIL_BAD_COINS = MailClient::MAIL_RESPONSE_BAD_COINS,
    DEMO_MAIL_BAD_ITEM = MailClient::MAIL_RESPONSE_BAD_ITEM,
    DEMO_MAIL_UNAVAILABLE = MailClient::MAIL_RESPONSE_UNAVAILABLE,
    DEMO_MAIL_RECIPIENT_IS_SELF = MailClient::MAIL_RESPONSE_RECIPIENT_IS_SELF,
    DEMO_MAIL_RESPONSES = MailClient::MAIL_RESPONSES,
    DEMO_MAIL_ITEMS = MailClient::MAIL_ITEM_SLOTS,
    DEMO_MAIL_SEND_NAME_CHARS = MailClient::MAIL_SEND_RECIPIENT_CHARS,
    DEMO_MAIL_SEND_SUBJECT_CHARS = MailClient::MAIL_SEND_SUBJECT_CHARS,
    DEMO_MAIL_SEND_BODY_CHARS = MailClient::MAIL_SEND_BODY_CHARS,
    DEMO_MAIL_SENDER_CHARS = MailClient::MAIL_RECV_SENDER_CHARS,
    DEMO_MAIL_SUBJECT_CHARS = MailClient::MAIL_RECV_SUBJECT_CHARS,
    DEMO_MAIL_BODY_CHARS = MailClient::MAIL_RECV_BODY_CHARS,
    DEMO_MAIL_COD = MailClient::MAIL_COINS_COD,
    DEMO_MAIL_COINS_MASK = MailClient::MAIL_COINS_MASK,
    // The answer's delay; the parcels a mailbox holds, the answers waiting.
    DEMO_MAIL_ANSWER_DELAY_MS = 3000,
    DEMO_MAIL_MAILBOX_MAX = 32,
    DEMO_MAIL_PENDING_MAX = 4,
    // The server's ids of the parcels and their items it makes.
    DEMO_MAIL_FIRST_PARCEL_ID = 1000,
    DEMO_MAIL_FIRST_ITEM_ID = 9000,
    // The answer's gift: Minor Healing Potions.
    DEMO_MAIL_GIFT_ITEM = 103,
    DEMO_MAIL_GIFT_COUNT = 3,
};

// The response's name ("Success", "BadRecipient"), the client's; "Unknown"
// past them.
const char* DemoMailResponseName(uint32_t response);

// The client's mail requests: the definition of one (null for another
// id), its log name, and the record read.
MsgFieldDef* DemoMailClientDef(uint16_t msgId);
std::string DemoMailClientName(uint16_t msgId);
void DemoMailPrepareTables();

struct DemoMailRequest {
    uint16_t msgId = 0;
    uint32_t parcelId = 0;
    uint32_t requestId = 0;
    uint32_t itemId = 0;
    uint32_t coins = 0;
    std::vector<std::pair<uint32_t, uint32_t>> items;  // 100: item id, count
    std::u16string body;                               // 101
    Guid recipientId{};                                // 102
    std::u16string recipient;
    std::u16string subject;
};
// False when the id is none of the requests.
bool DemoMailDecode(uint16_t msgId, const uint8_t* record, DemoMailRequest* request);

struct DemoMailItem {
    uint32_t itemId = 0;
    const DemoItemDef* def = nullptr;
    uint32_t count = 1;
};
struct DemoMailParcel {
    uint32_t parcelId = 0;
    std::u16string sender;
    std::u16string subject;
    std::u16string body;
    std::vector<DemoMailItem> items;
    uint32_t coins = 0;  // bit 31: cash on delivery
    bool read = false;
};

// A writer of mail: the character's name, the portal user's name (without
// its scope) and id.
struct DemoMailPerson {
    std::u16string character;
    std::string portalName;
    Guid userId{};
};

// The scripted player's answer to a parcel the player sent him.
DemoMailParcel DemoMailAnswer(const DemoMailPerson& scripted, const std::u16string& player,
                              const std::u16string& subject);

class CDemoMail {
public:
    CDemoMail() = default;
    CDemoMail(DemoMailPerson player, std::optional<DemoMailPerson> scripted);

    // A request, checked and answered with the inventory of the player's
    // agent (null before the map's load: every request is unavailable).
    DemoReply Receive(const DemoMailRequest& request, CDemoInventory* inventory, uint16_t agentId,
                      std::chrono::steady_clock::time_point now);
    // A parcel into the player's mailbox under new parcel and item ids: its
    // messages (345 for each item, 346, 348). Nothing when the mailbox is full.
    DemoMsgOuts Deliver(DemoMailParcel parcel);
    int GetWaitMilliseconds(std::chrono::steady_clock::time_point now) const;
    // The answers due by now, delivered.
    DemoMsgOuts TakeDue(std::chrono::steady_clock::time_point now);

    const std::vector<DemoMailParcel>& GetMailbox() const { return m_mailbox; }
    // The scripted player's mailbox: the parcels sent or returned to him.
    const std::vector<DemoMailParcel>& GetScriptedMailbox() const { return m_scriptedMailbox; }

private:
    // The parcel being written: 100 begins it, 101 gives its body.
    struct Draft {
        uint32_t requestId = 0;
        std::vector<std::pair<uint32_t, uint32_t>> items;
        std::u16string body;
        bool hasBody = false;
    };
    struct Pending {
        std::chrono::steady_clock::time_point at;
        DemoMailParcel parcel;
    };

    DemoReply BeginDraft(const DemoMailRequest& request);
    DemoReply TakeBody(const DemoMailRequest& request);
    DemoReply Send(const DemoMailRequest& request, CDemoInventory* inventory, uint16_t agentId,
                   std::chrono::steady_clock::time_point now);
    // The response a parcel's head gets before anything moves.
    uint32_t Check(const DemoMailRequest& request, const Draft& draft, const CDemoInventory& inventory,
                   std::string* why) const;
    bool IsScripted(const DemoMailRequest& request) const;
    bool IsSelf(const DemoMailRequest& request) const;
    DemoReply OnParcel(const DemoMailRequest& request, CDemoInventory* inventory, uint16_t agentId);
    // The parcel's change: its answers and the response.
    uint32_t PayCod(DemoMailParcel* parcel, CDemoInventory* inventory, uint16_t agentId, DemoMsgOuts* out,
                    std::string* why);
    uint32_t TakeCoins(DemoMailParcel* parcel, CDemoInventory* inventory, uint16_t agentId, DemoMsgOuts* out,
                       std::string* why);
    uint32_t TakeItem(DemoMailParcel* parcel, uint32_t itemId, CDemoInventory* inventory, uint16_t agentId,
                      DemoMsgOuts* out, std::string* why);
    // The parcel out of the mailbox (349); returned, it goes to the
    // scripted player's mailbox when he sent it.
    void Remove(uint32_t parcelId, bool returned, DemoMsgOuts* out);
    DemoMailParcel* Find(uint32_t parcelId);

    DemoMailPerson m_player;
    std::optional<DemoMailPerson> m_scripted;
    std::optional<Draft> m_draft;
    std::vector<DemoMailParcel> m_mailbox;
    std::vector<DemoMailParcel> m_scriptedMailbox;
    std::deque<Pending> m_pending;
    uint32_t m_nextParcelId = DEMO_MAIL_FIRST_PARCEL_ID;
    uint32_t m_nextItemId = DEMO_MAIL_FIRST_ITEM_ID;
};
