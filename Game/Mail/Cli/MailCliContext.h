#pragma once
// The mail client: the player's mailbox as the game server lists it. A
// parcel (a mail message with up to five items, coins and a second amount)
// arrives over several messages (MailCliMsg.h) and is listed once its last
// one is in; the items waiting in the trading-post pickup and their coins are
// kept beside the mailbox. The player's requests on parcels (read, take,
// pay, return, delete), a new parcel and a sale listing each go out as a
// message; the server answers most of them with a response (OnMailResponse)
// naming the request id they returned. Every change is told to the
// listeners. Client context thread only.

#include "Core/Common/Guid.h"

#include <cstdint>

namespace Content {
class IMailDef;
}  // namespace Content

namespace ItemClient {
class IItem;
}  // namespace ItemClient

namespace MailClient {

class IParcel;

enum : uint32_t {
    MAIL_ITEM_SLOTS = 5,

    // Text bounds in UTF-16 characters, the terminating NUL included, as
    // the messages carry them.
    MAIL_RECV_SENDER_CHARS  = 20,
    MAIL_RECV_SUBJECT_CHARS = 64,
    MAIL_RECV_BODY_CHARS    = 576,
    MAIL_SEND_RECIPIENT_CHARS = 20,
    MAIL_SEND_SUBJECT_CHARS   = 32,
    MAIL_SEND_BODY_CHARS      = 512,

    // A parcel's coins: bits 0-30 the amount, bit 31 cash on delivery.
    MAIL_COINS_MASK = 0x7FFFFFFFu,
    MAIL_COINS_COD  = 0x80000000u,

    // The most of one item a parcel sends (its count travels as a byte).
    MAIL_SEND_ITEM_COUNT_MAX = 0xFF,
};

// A parcel's flags.
enum : uint32_t {
    PARCEL_FLAG_SYSTEM       = 1u << 1,  // a notice of the game's own
    PARCEL_FLAG_UPGRADE      = 1u << 2,  // a cash-shop account upgrade
    PARCEL_FLAG_SHOP         = 1u << 3,  // a cash-shop delivery
    PARCEL_FLAG_READ         = 1u << 4,
    PARCEL_FLAG_NO_RETURN    = 1u << 6,  // nothing left to send back
};

// The server's answers to a request.
enum MailResponse : uint32_t {
    MAIL_RESPONSE_SUCCESS                  = 0,
    MAIL_RESPONSE_PROCESSING_PREVIOUS_MAIL = 1,
    MAIL_RESPONSE_INVENTORY_FULL           = 2,
    MAIL_RESPONSE_COD_NOT_PAID             = 3,
    MAIL_RESPONSE_BAD_RECIPIENT            = 4,
    MAIL_RESPONSE_BAD_COINS                = 5,
    MAIL_RESPONSE_BAD_ITEM                 = 6,
    MAIL_RESPONSE_UNAVAILABLE              = 7,
    MAIL_RESPONSE_TIMED_OUT                = 8,
    MAIL_RESPONSE_TOO_LARGE                = 9,
    MAIL_RESPONSE_IS_BLOCKED               = 10,
    MAIL_RESPONSE_RECIPIENT_IS_SELF        = 11,
    MAIL_RESPONSES                         = 12,
};

// "Success", "InventoryFull", ...; a response the client does not know
// asserts "response < MAIL_RESPONSES" and answers "Unknown".
const char* MailResponseGetName(uint32_t response);

// An item of a parcel or of the pickup, kept under its item id.
struct MailItem {
    uint32_t itemDefId;
    uint32_t count;
    uint32_t data;  // the server's, passed through

    bool operator==(const MailItem&) const = default;
};

// A new parcel. Texts longer than their bounds are cut; items are the
// character's own, null for an empty slot.
struct MailSendRecord {
    Guid recipientId;
    const char16_t* recipientName;  // MAIL_SEND_RECIPIENT_CHARS
    const char16_t* subject;        // MAIL_SEND_SUBJECT_CHARS
    const char16_t* body;           // MAIL_SEND_BODY_CHARS
    uint32_t coins;                 // bits 0-30
    uint32_t cashOnDelivery;        // non-zero: the recipient pays the coins
    const ItemClient::IItem* items[MAIL_ITEM_SLOTS];
};

// What keeps SendMail from sending; MAIL_SEND_OK when it sent.
enum MailSendRefusal : uint32_t {
    MAIL_SEND_OK = 0,
    MAIL_SEND_NO_CHARACTER,     // no controlled character or no inventory
    MAIL_SEND_NO_ITEM,          // checked a null item
    MAIL_SEND_ITEM_NOT_MAILABLE,
    MAIL_SEND_ITEM_NOT_IN_BAGS, // not in the character's bags
    MAIL_SEND_ITEM_TOO_MANY,    // a stack of more than MAIL_SEND_ITEM_COUNT_MAX
};

// Listeners of the mail client; every event has an empty default.
class IContextNotify {
public:
    // Everything is about to go: a listener removes itself here.
    virtual void OnMailReset() {}
    virtual void OnParcelAdded(IParcel* parcel) {}
    // Still valid during the call; index is where it was listed.
    virtual void OnParcelRemoved(IParcel* parcel, uint32_t index) {}
    // Its coins or second amount were taken.
    virtual void OnParcelChanged(IParcel* parcel) {}
    virtual void OnParcelItemRemoved(IParcel* parcel, uint32_t itemId) {}
    virtual void OnParcelItemCountChanged(IParcel* parcel, uint32_t itemId, uint32_t count) {}
    virtual void OnParcelRead(IParcel* parcel) {}
    // The server's answer to the request of requestId.
    virtual void OnMailResponse(uint32_t requestId, uint32_t response, uint32_t value) {}
    virtual void OnPickupChanged() {}

protected:
    ~IContextNotify() = default;
};

// One listed parcel. Text getters answer coded strings of the thread's text
// pool (valid until its next recycle); the Raw ones the stored texts. The
// requests each take a new request id, send their message and return the
// id; a request its parcel cannot make reports an assertion, sends nothing
// and returns 0.
class IParcel {
public:
    // Bits 0-30 of the coins.
    virtual uint32_t GetCoins() const = 0;
    // 0 when the template says the amount is not shown.
    virtual uint32_t GetSecondAmount() const = 0;
    // The index-th item, null past the end.
    virtual const MailItem* GetItem(uint32_t index) const = 0;
    // The index-th item id; 0 past the end.
    virtual uint32_t GetItemId(uint32_t index) const = 0;
    // The item of the id; null when the parcel does not hold it.
    virtual const MailItem* GetItemById(uint32_t itemId) const = 0;
    virtual uint32_t GetItemCount() const = 0;
    virtual const char16_t* GetBodyRaw() const = 0;
    virtual const char16_t* GetBody() const = 0;
    virtual uint32_t GetId() const = 0;
    // The mail template of a template parcel, else null.
    virtual const Content::IMailDef* GetTemplate() const = 0;
    virtual const char16_t* GetSenderRaw() const = 0;
    virtual const char16_t* GetSender() const = 0;
    virtual const char16_t* GetSubjectRaw() const = 0;
    virtual const char16_t* GetSubject() const = 0;
    // Coins bit 31.
    virtual bool IsCod() const = 0;
    virtual void GetFlags(uint32_t* out) const = 0;
    virtual uint32_t GetValue() const = 0;
    virtual uint32_t GetSkuId() const = 0;
    virtual bool IsRead() const = 0;
    // Tells the server (93) every time; the listeners only when it was unread.
    virtual void MarkRead() = 0;
    virtual uint32_t Delete() = 0;           // 92
    virtual uint32_t Request96() = 0;        // 96
    virtual uint32_t TakeCoins() = 0;        // 97
    virtual uint32_t TakeSecondAmount() = 0; // 178
    // 98; an index past the end sends nothing.
    virtual uint32_t TakeItem(uint32_t index) = 0;
    // 94; a parcel without cash on delivery sends nothing.
    virtual uint32_t PayCod() = 0;
    // 95; a parcel marked PARCEL_FLAG_NO_RETURN sends nothing.
    virtual uint32_t ReturnToSender() = 0;

protected:
    ~IParcel() = default;
};

// The mail client of a thread.
class IContext {
public:
    virtual ~IContext() = default;

    // Parcels in arrival order (the newest last); null past the end.
    virtual IParcel* GetParcel(uint32_t index) = 0;
    virtual IParcel* FindParcel(uint32_t parcelId) = 0;
    virtual uint32_t GetParcelCount() const = 0;
    // -1 when absent or for id 0.
    virtual int32_t IndexOfParcel(uint32_t parcelId) const = 0;
    // The item is in the controlled character's inventory and may be sold.
    virtual bool CanSellItem(const ItemClient::IItem* item) const = 0;
    // Whether the item may go into a new parcel: mailable and in the
    // controlled character's bags; MAIL_SEND_OK when it may.
    virtual MailSendRefusal CheckMailItem(const ItemClient::IItem* item) const = 0;
    virtual const MailItem* GetPickupItem(uint32_t index) const = 0;
    virtual uint32_t GetPickupItemId(uint32_t index) const = 0;
    virtual uint32_t GetPickupCoins() const = 0;
    virtual uint32_t GetPickupItemCount() const = 0;
    // 122.
    virtual void RequestPickup() = 0;
    // Tells OnMailReset, then empties the mailbox, the items and the pickup
    // list (the pickup coins and the request counter stay).
    virtual void Shutdown() = 0;
    // The parcel's Delete; 0 for a parcel not listed.
    virtual uint32_t DeleteParcel(uint32_t parcelId) = 0;
    // 100, 101 and 102; returns the request id, or 0 when the record is
    // refused (refusal, when given, says why) and nothing was sent.
    virtual uint32_t SendMail(const MailSendRecord& record, MailSendRefusal* refusal = nullptr) = 0;
    // 99 when CanSellItem; requestId is the request's id, else 0.
    virtual bool SellItem(const ItemClient::IItem* item, uint32_t count, uint32_t unitPrice,
                          uint32_t* requestId) = 0;
    // A listener is added once.
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;
};

}  // namespace MailClient

// The calling thread's mail client (slot 33, made on first use).
MailClient::IContext* MailCliContextGet();
// Tests answer with a context of their own; null restores the thread's.
void MailCliContextSet(MailClient::IContext* context);
