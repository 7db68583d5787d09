#pragma once
// The mail window's pages and their parts: the compose page with its five
// attachment slots, the inbox page with its list and entries, the read page
// with its five received-item slots. The dialog (MailDialog.h) creates the
// pages and switches between them; each page follows the mail context by
// itself. Client context thread only.

#include "Core/Common/Guid.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Mail/Cli/MailCliContext.h"

#include <cstdint>

namespace ItemClient {
class CItem;
class IItem;
}  // namespace ItemClient

namespace CharClient {
class CInventory;
}

namespace Ui::Mail {

using MailClient::IParcel;

// The texts (Apps/TextPack), the art (archive file ids, Apps/ArtPack) and
// the interface sounds of the window.
enum : uint32_t {
    MAIL_TEXT_TITLE = 297100,
    MAIL_TEXT_COMPOSE = 297101,
    MAIL_TEXT_RECIPIENT = 297102,
    MAIL_TEXT_SUBJECT = 297103,
    MAIL_TEXT_BODY_HINT = 297104,
    MAIL_TEXT_SEND = 297105,
    MAIL_TEXT_SEND_DEMO = 297106,
    MAIL_TEXT_CLEAR = 297107,
    MAIL_TEXT_SENT = 297108,
    MAIL_TEXT_PROCESSING_PREVIOUS = 297109,
    MAIL_TEXT_BAD_RECIPIENT = 297110,
    MAIL_TEXT_BAD_COINS = 297111,
    MAIL_TEXT_IS_BLOCKED = 297112,
    MAIL_TEXT_RECIPIENT_IS_SELF = 297113,
    MAIL_TEXT_SEND_FAILED = 297114,  // %str1%: the response's name
    MAIL_TEXT_SEND_FAILED_UNKNOWN = 297115,
    MAIL_TEXT_INBOX = 297116,
    MAIL_TEXT_NO_MAIL = 297117,
    MAIL_TEXT_DELETE = 297118,
    MAIL_TEXT_PAY = 297119,
    MAIL_TEXT_REPLY = 297120,
    MAIL_TEXT_RETURN = 297121,
    MAIL_TEXT_TAKE_ALL = 297122,
    MAIL_TEXT_DELETE_QUESTION = 297123,
    MAIL_TEXT_DELETE_CONFIRM = 297124,
    MAIL_TEXT_DELETE_CANCEL = 297125,
    MAIL_TEXT_INVENTORY_FULL = 297126,
    MAIL_TEXT_COD_NOT_PAID = 297127,
    MAIL_TEXT_TAKE_COINS_FAILED = 297128,
    MAIL_TEXT_REQUEST_FAILED = 297129,
};
enum : uint32_t {
    MAIL_ART_IMAGE = 0x7D40,          // 256 x 256, the empty page's picture
    MAIL_ART_SEPARATOR = 0x7D41,      // 256 x 8
    MAIL_ART_ICON_UNREAD = 0x7D42,    // 32 x 32
    MAIL_ART_ICON_READ = 0x7D43,      // 32 x 32
    MAIL_ART_ICON_STORE = 0x7D44,     // 32 x 32
    MAIL_ART_ICON_STORE_OPENED = 0x7D45,
    MAIL_ART_SLOT_FULL = 0x7D46,      // 64 x 64, an available slot with an item
    MAIL_ART_SLOT_EMPTY = 0x7D47,     // 64 x 64, an available empty slot
    MAIL_ART_SLOT_LOCKED = 0x7D48,    // 64 x 64, an unavailable slot
};
inline constexpr float MAIL_ART_IMAGE_SIZE = 256;
inline constexpr float MAIL_ART_SEPARATOR_WIDTH = 256;
inline constexpr float MAIL_ART_SEPARATOR_HEIGHT = 8;
inline constexpr float MAIL_ART_ICON_SIZE = 32;
inline constexpr float MAIL_ART_SLOT_SIZE = 64;
enum : uint32_t {
    MAIL_SOUND_OPEN = 80,
    MAIL_SOUND_SUCCESS = 81,
    MAIL_SOUND_FAILURE = 82,
};

// A listener's hold on the mail context: subscribed while it lives; a
// reset (OnMailReset) lets the context go at once.
class CMailSubscription {
public:
    explicit CMailSubscription(MailClient::IContextNotify* listener);
    ~CMailSubscription() { Release(); }
    CMailSubscription(const CMailSubscription&) = delete;
    CMailSubscription& operator=(const CMailSubscription&) = delete;

    // Null once let go, or without a context.
    MailClient::IContext* Get() const { return m_context; }
    void Release();

private:
    MailClient::IContextNotify* m_listener;
    MailClient::IContext* m_context;
};

// The text tag of a literal parameter (%str1%).
inline constexpr uint32_t MAIL_TEXT_PARAM_LITERAL = 7;

// A separator picture (MAIL_ART_SEPARATOR) as the page's child; rotated,
// it stands upright.
uint32_t MailCreateSeparator(uint32_t parentId, uint32_t childCode, bool upright);

// ---- The dialog ----------------------------------------------------------

enum : uint32_t {
    MAIL_DIALOG_CHILD_COMPOSE_BUTTON = 0,
    MAIL_DIALOG_CHILD_COMPOSE_PAGE = 1,
    MAIL_DIALOG_CHILD_IMAGE = 2,
    MAIL_DIALOG_CHILD_INBOX_PAGE = 3,
    MAIL_DIALOG_CHILD_READ_PAGE = 4,
};

// What the right-hand side shows.
enum : uint32_t {
    MAIL_MODE_READ = 0,
    MAIL_MODE_COMPOSE = 1,
    MAIL_MODE_NONE = 2,
    MAIL_MODE_CREATING = 3,
};

// The decorative image's colour: dimmed behind a page, whole without one.
inline constexpr uint32_t MAIL_IMAGE_COLOR_BEHIND = 0x4BFFFFFF;
inline constexpr uint32_t MAIL_IMAGE_COLOR_ALONE = 0xFFFFFFFF;
inline constexpr float MAIL_DIALOG_INSET = 15;
inline constexpr float MAIL_DIALOG_GAP = 15;
inline constexpr float MAIL_INBOX_WIDTH = 300;
inline constexpr float MAIL_DIALOG_WIDTH = 760;
inline constexpr float MAIL_DIALOG_HEIGHT = 600;

class IInboxPageFrameNotify {
public:
    virtual void OnInboxParcelSelected(IParcel* parcel) = 0;

protected:
    ~IInboxPageFrameNotify() = default;
};

class IReadPageFrameNotify {
public:
    virtual void OnReadPageClosed() = 0;
    virtual void OnReplyRequested(IParcel* parcel) = 0;

protected:
    ~IReadPageFrameNotify() = default;
};

// ---- The compose page ----------------------------------------------------

enum : uint32_t {
    COMPOSE_CHILD_CLEAR = 0,
    COMPOSE_CHILD_SEND = 3,
    COMPOSE_CHILD_POPUP = 4,
    COMPOSE_CHILD_SEPARATOR_TOP = 5,
    COMPOSE_CHILD_SEPARATOR_BOTTOM = 6,
    COMPOSE_CHILD_BODY = 7,
    COMPOSE_CHILD_COINS = 8,
    COMPOSE_CHILD_RECIPIENT = 9,
    COMPOSE_CHILD_SUBJECT = 10,
    COMPOSE_CHILD_FIRST_SLOT = 11,
    COMPOSE_CHILD_END_SLOT = COMPOSE_CHILD_FIRST_SLOT + MailClient::MAIL_ITEM_SLOTS,
    COMPOSE_CHILD_RECIPIENT_LABEL = 17,
    COMPOSE_CHILD_SUBJECT_LABEL = 18,
};

// What the fields hold, terminator included: the record's buffers.
inline constexpr uint32_t COMPOSE_RECIPIENT_CHARS = MailClient::MAIL_SEND_RECIPIENT_CHARS;
inline constexpr uint32_t COMPOSE_SUBJECT_CHARS = MailClient::MAIL_SEND_SUBJECT_CHARS;
inline constexpr uint32_t COMPOSE_BODY_CHARS = MailClient::MAIL_SEND_BODY_CHARS;

class IComposePageFrame {
public:
    virtual void AttachItem(ItemClient::CItem* item) = 0;
    // Clears the form and addresses it to the parcel's sender.
    virtual void Reply(IParcel* parcel) = 0;
    virtual void SetRecipient(const Guid& recipientId, const char16_t* name) = 0;
    virtual void SetRecipientName(const char16_t* name) = 0;
    // The request id of the send waiting for its answer; 0 when none.
    virtual uint32_t GetPendingRequest() const = 0;
    virtual const Guid& GetRecipientId() const = 0;

protected:
    ~IComposePageFrame() = default;
};

// The attachment slot's control messages, and its notification (data: the
// new item or null) after each change of its item.
enum : uint32_t {
    SEND_SLOT_MSG_GET_ITEM = 72,  // out ItemClient::CItem**
    SEND_SLOT_MSG_CLEAR = 73,
    SEND_SLOT_MSG_SET_ITEM = 74,  // param ItemClient::CItem*; null ignored
    SEND_SLOT_NOTIFY_CHANGED = 3,
};
inline constexpr float SEND_SLOT_SIZE = 48;

// Whether the mail context would send the item in a new mail: it can be
// mailed and lies in the controlled character's bags. False for no item.
bool MailItemCanAttach(const ItemClient::IItem* item);
// The controlled character's inventory; null without one.
CharClient::CInventory* MailControlledInventory();

// The coded text the compose page shows for a send's response.
const char16_t* MailComposeResponseText(uint32_t response);
// The coded text the read page shows for a refused request.
const char16_t* MailReadResponseText(uint32_t response);

// ---- The inbox page ------------------------------------------------------

enum : uint32_t {
    INBOX_CHILD_VIEW = 0,
    INBOX_CHILD_COINS = 1,
    INBOX_LIST_CHILD_FRAME_LIST = 0,
    INBOX_ENTRY_CHILD_HIGHLIGHT = 0,
    INBOX_ENTRY_CHILD_ICON = 1,
    INBOX_ENTRY_CHILD_SUBJECT = 2,
};

inline constexpr uint32_t INBOX_READ_COLOR = 0xFFB8B0A0;
inline constexpr uint32_t INBOX_UNREAD_COLOR = 0xFFFFF4D8;
inline constexpr float INBOX_READ_OPACITY = 0.3f;
inline constexpr float INBOX_ICON_SIZE = 24;

class IInboxPageFrame {
public:
    using Notify = IInboxPageFrameNotify;
    virtual void SelectFirst() = 0;
    // The list inside the inset view; null before it exists.
    virtual class IInboxList* GetList() const = 0;

protected:
    ~IInboxPageFrame() = default;
};

class IInboxListNotify {
public:
    virtual void OnParcelSelected(IParcel* parcel) = 0;

protected:
    ~IInboxListNotify() = default;
};

class IInboxEntry;

class IInboxEntryNotify {
public:
    // Null clears the selection.
    virtual void OnEntrySelected(IInboxEntry* entry) = 0;

protected:
    ~IInboxEntryNotify() = default;
};

class IInboxList {
public:
    using Notify = IInboxListNotify;
    virtual void SelectFirst() = 0;
    virtual IInboxEntry* GetSelected() const = 0;
    // The frame list of the entries (child code: parcel id), newest first.
    virtual uint32_t GetFrameList() const = 0;

protected:
    ~IInboxList() = default;
};

class IInboxEntry {
public:
    using Notify = IInboxEntryNotify;
    virtual IParcel* GetParcel() const = 0;
    virtual void SetParcel(IParcel* parcel) = 0;
    virtual void SetSelected(bool selected) = 0;
    // Whether the entry shows its parcel as read.
    virtual bool ShowsRead() const = 0;

protected:
    ~IInboxEntry() = default;
};

// ---- The read page -------------------------------------------------------

enum : uint32_t {
    READ_CHILD_DELETE = 0,
    READ_CHILD_PAY = 1,
    READ_CHILD_REPLY = 2,
    READ_CHILD_RETURN = 3,
    READ_CHILD_TAKE_ALL = 4,
    READ_CHILD_POPUP = 5,
    READ_CHILD_CONFIRM = 6,
    READ_CHILD_SEPARATOR_BOTTOM = 7,
    READ_CHILD_SEPARATOR_ITEMS = 8,
    READ_CHILD_SEPARATOR_TOP = 9,
    READ_CHILD_FIRST_SLOT_SEPARATOR = 10,
    READ_CHILD_FIRST_SLOT = 15,
    READ_CHILD_END_SLOT = READ_CHILD_FIRST_SLOT + MailClient::MAIL_ITEM_SLOTS,
    READ_CHILD_COINS = 21,
    READ_CHILD_CURRENCY = 22,
    READ_CHILD_BODY = 23,
    READ_CHILD_SENDER = 24,
    READ_CHILD_SUBJECT = 25,
};

// Parcel flags the read page tests.
inline constexpr uint32_t PARCEL_FLAG_NO_REPLY = 0x20;

class IReadPageFrame {
public:
    using Notify = IReadPageFrameNotify;
    virtual void ShowParcel(IParcel* parcel) = 0;
    virtual IParcel* GetParcel() const = 0;
    // The requests this page waits for, oldest first.
    virtual uint32_t GetPendingCount() const = 0;

protected:
    ~IReadPageFrame() = default;
};

class IReceiveItemSlotFrame {
public:
    virtual void SetAvailable(bool available) = 0;
    virtual void SetItem(uint32_t parcelId, uint32_t itemId) = 0;
    virtual bool IsAvailable() const = 0;
    virtual uint32_t GetItemId() const = 0;

protected:
    ~IReceiveItemSlotFrame() = default;
};

inline constexpr float RECEIVE_SLOT_SIZE = 48;

}  // namespace Ui::Mail

void MailComposePageProc(const FrameMsgHdr* hdr, void* param, void* out);
void MailSendItemSlotProc(const FrameMsgHdr* hdr, void* param, void* out);
void MailInboxPageProc(const FrameMsgHdr* hdr, void* param, void* out);
void MailInboxListProc(const FrameMsgHdr* hdr, void* param, void* out);
void MailInboxEntryProc(const FrameMsgHdr* hdr, void* param, void* out);
void MailReadPageProc(const FrameMsgHdr* hdr, void* param, void* out);
void MailReceiveItemSlotProc(const FrameMsgHdr* hdr, void* param, void* out);
