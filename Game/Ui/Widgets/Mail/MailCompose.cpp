// The compose page: recipient, subject, body, coins and five attachment
// slots; it sends the mail through the mail context and shows the
// server's answer. One send waits at a time: the send button stays
// disabled from the click to the answer of that request.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Widgets/Common/AlertIcon.h"
#include "Game/Ui/Widgets/Common/EditMeter.h"
#include "Game/Ui/Widgets/Mail/MailInt.h"
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

#include <algorithm>
#include <cstring>

namespace Ui::Mail {

namespace {

constexpr uint32_t COMPOSE_CHILD_STYLE = 0x30;
constexpr uint32_t COMPOSE_SUBJECT_STYLE = COMPOSE_CHILD_STYLE | CTL_EDIT_STYLE_ENABLE_IME | CTL_EDIT_STYLE_NO_NEWLINE;
constexpr uint32_t COMPOSE_BODY_STYLE = COMPOSE_CHILD_STYLE | CTL_EDIT_STYLE_ENABLE_IME | CTL_EDIT_STYLE_MULTILINE;
constexpr float COMPOSE_GAP = 6;
constexpr float COMPOSE_LABEL_GAP = 6;
constexpr float COMPOSE_SLOT_GAP = 8;

// The Tab order of the fields.
constexpr uint32_t COMPOSE_TAB_ORDER[] = {COMPOSE_CHILD_RECIPIENT, COMPOSE_CHILD_SUBJECT, COMPOSE_CHILD_BODY,
                                          COMPOSE_CHILD_COINS};

// Holds the form in its child controls rather than in members: Send reads the texts, coins and
// items out of them at the moment of the click. The page itself keeps only the request it waits
// for, its mail subscription and the recipient's id. Child notifications bring clicks, Tab steps
// and slot changes, the name edit reports through INameEditNotify, and the mail context answers
// through OnMailResponse.
class CComposePageFrame final : public TFrame<CComposePageFrame, IComposePageFrame>,
                                public MailClient::IContextNotify,
                                public INameEditNotify {
public:

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);

    // IComposePageFrame
    void AttachItem(ItemClient::CItem* item) override;
    void Reply(IParcel* parcel) override;
    void SetRecipient(const Guid& recipientId, const char16_t* name) override;
    void SetRecipientName(const char16_t* name) override;
    uint32_t GetPendingRequest() const override { return m_pendingRequest; }
    const Guid& GetRecipientId() const override { return m_recipientId; }

    // MailClient::IContextNotify
    void OnMailReset() override;
    void OnMailResponse(uint32_t requestId, uint32_t response, uint32_t value) override;

    // INameEditNotify
    uint32_t GetCreatorType(uint32_t, INameEdit*) override { return NAME_CREATOR_TYPE_TEXT; }
    // An edited name no longer belongs to the id set with the old one, so the id is dropped and
    // the mail goes by name.
    void OnNameChanged(uint32_t, INameEdit*) override { m_recipientId = {}; }
    void OnNameSubmitted(uint32_t, INameEdit*) override {}
    void OnNameStateChanged(uint32_t, INameEdit*) override { FrameSetFocus(GetChildFrame(COMPOSE_CHILD_SUBJECT)); }
    void OnNameModeChanged(uint32_t, INameEdit*, uint32_t) override {}

private:
    INameEdit* NameEdit() const;
    ItemClient::CItem* SlotItem(uint32_t childCode) const;
    void Clear();
    void Send();
    bool AttachmentsMailable() const;
    void ShowResponse(uint32_t response);
    void OnSlotChanged(uint32_t childCode, ItemClient::CItem* item);
    void FocusNext(uint32_t childCode, bool backwards);
    void CreateLabel(uint32_t childCode, uint32_t textId);

    // The id SendMail returned, or 0 while no answer is awaited.
    uint32_t m_pendingRequest = 0;
    // Send takes the mail context from here and does nothing once it is null; OnMailReset releases
    // it.
    CMailSubscription m_mail{this};
    // All zero when the recipient is known by name only. SetRecipient fills it; Clear and any
    // reported change of the name empty it.
    Guid m_recipientId = {};
};

void CComposePageFrame::CreateLabel(uint32_t childCode, uint32_t textId) {
    // The record is a local, so FrameCreate gets an address that holds only for the length of the
    // call.
    const CtlTextRecord record{TextGetCoded(textId)};
    FrameCreate(ThisFrame(), COMPOSE_CHILD_STYLE, childCode, CtlTextFrameProc, const_cast<CtlTextRecord*>(&record));
}

void CComposePageFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    CtlBtnCreate(self, COMPOSE_CHILD_STYLE, COMPOSE_CHILD_CLEAR, CtlDialogButtonProc, TextGetCoded(MAIL_TEXT_CLEAR));
    const bool demo = ParamGetFlag(PARAM_FLAG_DEMO) != 0;
    const uint32_t send = CtlBtnCreate(self, COMPOSE_CHILD_STYLE, COMPOSE_CHILD_SEND, CtlDialogButtonProc,
                                       TextGetCoded(demo ? MAIL_TEXT_SEND_DEMO : MAIL_TEXT_SEND));
    // The demo keeps the button visible but disabled. The places that enable it again after a send
    // test the same flag, so they do not switch it on there.
    if (demo)
        FrameEnable(send, false);
    if (const uint32_t body = FrameCreate(self, COMPOSE_BODY_STYLE, COMPOSE_CHILD_BODY, CtlEditBoxProc, nullptr)) {
        // Send sizes its body array by the same constant, so the edit limit and the buffer change
        // together; the subject works the same way.
        const uint32_t elements = COMPOSE_BODY_CHARS;
        FrameSendMsg(body, CTL_EDIT_MSG_SET_MAX_CHARS, const_cast<uint32_t*>(&elements), nullptr);
        FrameSendMsg(body, CTL_EDIT_MSG_SET_HINT, const_cast<char16_t*>(TextGetCoded(MAIL_TEXT_BODY_HINT)), nullptr);
    }
    MailCreateSeparator(self, COMPOSE_CHILD_SEPARATOR_TOP, false);
    MailCreateSeparator(self, COMPOSE_CHILD_SEPARATOR_BOTTOM, false);
    FrameCreate(self, COMPOSE_CHILD_STYLE, COMPOSE_CHILD_COINS, MoneyEditMeterProc, nullptr);
    // The cast has to come before the pointer turns into a plain void pointer. With several base
    // classes the INameEditNotify part need not start where the page does, and a void pointer can
    // no longer be adjusted.
    FrameCreate(self, COMPOSE_CHILD_STYLE | FRAME_STYLE_NOTIFY, COMPOSE_CHILD_RECIPIENT, NameEditProc,
                static_cast<INameEditNotify*>(this));
    CreateLabel(COMPOSE_CHILD_RECIPIENT_LABEL, MAIL_TEXT_RECIPIENT);
    if (const uint32_t subject = FrameCreate(self, COMPOSE_SUBJECT_STYLE, COMPOSE_CHILD_SUBJECT, CtlEditBoxProc, nullptr)) {
        const uint32_t elements = COMPOSE_SUBJECT_CHARS;
        FrameSendMsg(subject, CTL_EDIT_MSG_SET_MAX_CHARS, const_cast<uint32_t*>(&elements), nullptr);
    }
    CreateLabel(COMPOSE_CHILD_SUBJECT_LABEL, MAIL_TEXT_SUBJECT);
    // The slot codes are consecutive. Send reaches them as the first code plus an index below
    // MAIL_ITEM_SLOTS, so this range must cover that many.
    for (uint32_t code = COMPOSE_CHILD_FIRST_SLOT; code < COMPOSE_CHILD_END_SLOT; ++code)
        FrameCreate(self, COMPOSE_CHILD_STYLE, code, MailSendItemSlotProc, nullptr);
}

INameEdit* CComposePageFrame::NameEdit() const {
    const uint32_t edit = GetChildFrame(COMPOSE_CHILD_RECIPIENT);
    return edit ? CtlInstanceFromFrame<INameEdit>(edit) : nullptr;
}

ItemClient::CItem* CComposePageFrame::SlotItem(uint32_t childCode) const {
    // A missing slot frame reads as an empty slot.
    ItemClient::CItem* item = nullptr;
    if (const uint32_t slot = GetChildFrame(childCode))
        FrameSendMsg(slot, SEND_SLOT_MSG_GET_ITEM, nullptr, &item);
    return item;
}

// The first free slot takes the item unless one holds it already.
void CComposePageFrame::AttachItem(ItemClient::CItem* item) {
    ASSERTMSG(item, "item");
    if (!item)
        return;
    // The walk ends at the first free slot, so the same item in a later slot is not seen here.
    // With slot 0 free and the item in slot 2, slot 0 takes it, and OnSlotChanged clears slot 2
    // when slot 0 reports the change. With all slots taken by other items nothing happens.
    for (uint32_t code = COMPOSE_CHILD_FIRST_SLOT; code < COMPOSE_CHILD_END_SLOT; ++code) {
        ItemClient::CItem* held = SlotItem(code);
        if (held == item)
            return;
        if (!held) {
            FrameSendMsg(GetChildFrame(code), SEND_SLOT_MSG_SET_ITEM, item, nullptr);
            return;
        }
    }
}

void CComposePageFrame::Reply(IParcel* parcel) {
    ASSERTMSG(parcel, "parcel");
    if (!parcel)
        return;
    // Has to run before the name is set, since it empties the name. It also drops the recipient
    // id, so the reply is addressed by the sender's name alone.
    Clear();
    SetRecipientName(parcel->GetSenderRaw());
}

void CComposePageFrame::SetRecipient(const Guid& recipientId, const char16_t* name) {
    // The text goes in before the id: a change of the text can come back through OnNameChanged,
    // which would wipe an id set earlier.
    if (INameEdit* edit = NameEdit())
        edit->SetText(name ? name : u"");
    m_recipientId = recipientId;
}

void CComposePageFrame::SetRecipientName(const char16_t* name) {
    // Saved across SetText for the same reason, so this call changes the name and leaves the id as
    // it was.
    const Guid kept = m_recipientId;
    if (INameEdit* edit = NameEdit())
        edit->SetText(name ? name : u"");
    m_recipientId = kept;
}

// Empties each input of the form but leaves m_pendingRequest and the send button alone, so
// clearing the page while an answer is awaited does not allow a second send.
void CComposePageFrame::Clear() {
    if (INameEdit* edit = NameEdit())
        edit->SetText(u"");
    // Reset here as well, so the id is gone even when there is no name edit to report a change.
    m_recipientId = {};
    for (const uint32_t code : {COMPOSE_CHILD_SUBJECT, COMPOSE_CHILD_BODY}) {
        if (const uint32_t edit = GetChildFrame(code))
            CtlEditSetText(edit, u"");
    }
    if (const uint32_t coins = GetChildFrame(COMPOSE_CHILD_COINS)) {
        const uint32_t zero = 0;
        FrameSendMsg(coins, EDIT_METER_MSG_SET_VALUE, const_cast<uint32_t*>(&zero), nullptr);
    }
    for (uint32_t code = COMPOSE_CHILD_FIRST_SLOT; code < COMPOSE_CHILD_END_SLOT; ++code) {
        if (const uint32_t slot = GetChildFrame(code))
            FrameSendMsg(slot, SEND_SLOT_MSG_CLEAR, nullptr, nullptr);
    }
    if (INameEdit* edit = NameEdit())
        edit->Focus();
}

// An attachment that can no longer be mailed refuses the send before
// anything goes out, as does the mail context's own check; both show the
// bad-item response.
void CComposePageFrame::Send() {
    MailClient::IContext* context = m_mail.Get();
    // A request still waiting blocks the next one here too, not just through the disabled button.
    if (!context || m_pendingRequest)
        return;
    // Checked before the button is disabled, so this early return has nothing to undo.
    if (!AttachmentsMailable()) {
        ShowResponse(MailClient::MAIL_RESPONSE_BAD_ITEM);
        return;
    }
    FrameEnable(GetChildFrame(COMPOSE_CHILD_SEND), false);
    // The arrays start zeroed, so a missing control sends an empty text. The record below points
    // into them, which makes its pointers valid only until this function returns.
    char16_t recipient[COMPOSE_RECIPIENT_CHARS] = {};
    char16_t subject[COMPOSE_SUBJECT_CHARS] = {};
    char16_t body[COMPOSE_BODY_CHARS] = {};
    if (INameEdit* edit = NameEdit())
        edit->GetText(recipient, COMPOSE_RECIPIENT_CHARS);
    if (const uint32_t edit = GetChildFrame(COMPOSE_CHILD_SUBJECT))
        CtlEditGetText(edit, subject, COMPOSE_SUBJECT_CHARS);
    if (const uint32_t edit = GetChildFrame(COMPOSE_CHILD_BODY))
        CtlEditGetText(edit, body, COMPOSE_BODY_CHARS);
    MailClient::MailSendRecord record = {};
    record.recipientId = m_recipientId;
    record.recipientName = recipient;
    record.subject = subject;
    record.body = body;
    if (const uint32_t coins = GetChildFrame(COMPOSE_CHILD_COINS))
        FrameSendMsg(coins, EDIT_METER_MSG_GET_VALUE, nullptr, &record.coins);
    record.cashOnDelivery = 0;
    // Slots keep their places: with items in the first and third slot only, items[1] is null.
    for (uint32_t slot = 0; slot < MailClient::MAIL_ITEM_SLOTS; ++slot)
        record.items[slot] = SlotItem(COMPOSE_CHILD_FIRST_SLOT + slot);
    m_pendingRequest = context->SendMail(record);
    // An id other than 0 means an answer will be matched in OnMailResponse, which enables the
    // button again. On 0 there is no id to match, so the button is restored right here.
    if (m_pendingRequest)
        return;
    FrameEnable(GetChildFrame(COMPOSE_CHILD_SEND), ParamGetFlag(PARAM_FLAG_DEMO) == 0);
    ShowResponse(MailClient::MAIL_RESPONSE_BAD_ITEM);
}

// Every attached item may still go by mail from the controlled
// character's bags.
bool CComposePageFrame::AttachmentsMailable() const {
    for (uint32_t code = COMPOSE_CHILD_FIRST_SLOT; code < COMPOSE_CHILD_END_SLOT; ++code) {
        const ItemClient::CItem* item = SlotItem(code);
        // Empty slots pass, so a mail without attachments is always mailable.
        if (item && !MailItemCanAttach(item))
            return false;
    }
    return true;
}

void CComposePageFrame::OnMailReset() {
    ASSERTMSG(m_mail.Get(), "m_mailContext");
    m_mail.Release();
}

void CComposePageFrame::OnMailResponse(uint32_t requestId, uint32_t response, uint32_t) {
    // Answers to requests other than the one waiting are ignored, and so is an answer that comes
    // when none is awaited.
    if (!m_pendingRequest || requestId != m_pendingRequest)
        return;
    // Cleared before the response is shown, so the page can send again from then on.
    m_pendingRequest = 0;
    FrameEnable(GetChildFrame(COMPOSE_CHILD_SEND), ParamGetFlag(PARAM_FLAG_DEMO) == 0);
    ShowResponse(response);
}

void CComposePageFrame::ShowResponse(uint32_t response) {
    const char16_t* text = MailComposeResponseText(response);
    ASSERTMSG(text, "codedResponseText");
    // Only a success empties the form. After a failure the texts, coins and items stay, so the
    // player can correct them and send again.
    if (response == MailClient::MAIL_RESPONSE_SUCCESS) {
        Clear();
        AuPlayUiSound(MAIL_SOUND_SUCCESS);
    } else {
        AuPlayUiSound(MAIL_SOUND_FAILURE);
    }
    if (text)
        ErrorResponseShow(ThisFrame(), COMPOSE_CHILD_POPUP, response != MailClient::MAIL_RESPONSE_SUCCESS, text);
}

// One item is attached once: the slot that took it wins.
void CComposePageFrame::OnSlotChanged(uint32_t childCode, ItemClient::CItem* item) {
    if (!item)
        return;
    // The slot that reported the change is skipped, or it would clear the item it has just taken.
    // A null item means the slot was emptied, which cannot create a duplicate.
    for (uint32_t code = COMPOSE_CHILD_FIRST_SLOT; code < COMPOSE_CHILD_END_SLOT; ++code) {
        if (code != childCode && SlotItem(code) == item)
            FrameSendMsg(GetChildFrame(code), SEND_SLOT_MSG_CLEAR, nullptr, nullptr);
    }
}

void CComposePageFrame::FocusNext(uint32_t childCode, bool backwards) {
    const uint32_t* end = std::end(COMPOSE_TAB_ORDER);
    const uint32_t* at = std::find(std::begin(COMPOSE_TAB_ORDER), end, childCode);
    // A child outside the Tab order moves no focus.
    if (at == end)
        return;
    const ptrdiff_t index = at - std::begin(COMPOSE_TAB_ORDER);
    const ptrdiff_t count = std::size(COMPOSE_TAB_ORDER);
    // Going back adds count - 1 instead of subtracting 1, which keeps the sum from going negative.
    // With four fields, back from index 0 gives (0 + 3) % 4 = 3, the coins, and forward from 3
    // gives (3 + 1) % 4 = 0, the recipient.
    const uint32_t next = COMPOSE_TAB_ORDER[(index + (backwards ? count - 1 : 1)) % count];
    // The recipient and the coins take the focus through their own interface or message; the
    // subject and body frames get it directly.
    if (next == COMPOSE_CHILD_RECIPIENT) {
        if (INameEdit* edit = NameEdit())
            edit->Focus();
    } else if (next == COMPOSE_CHILD_COINS) {
        FrameSendMsg(GetChildFrame(next), EDIT_METER_MSG_FOCUS, nullptr, nullptr);
    } else {
        FrameSetFocus(GetChildFrame(next));
    }
}

void CComposePageFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg)
        return;
    // Tested before the child codes, since the fields of the Tab order are neither slots nor
    // buttons. A param of 1 means backwards.
    if (msg->notifyId == CTL_EDIT_NOTIFY_NEXT_FIELD) {
        FocusNext(msg->childCode, msg->param == 1);
        return;
    }
    if (msg->childCode >= COMPOSE_CHILD_FIRST_SLOT && msg->childCode < COMPOSE_CHILD_END_SLOT) {
        if (msg->notifyId == SEND_SLOT_NOTIFY_CHANGED)
            OnSlotChanged(msg->childCode, static_cast<ItemClient::CItem*>(msg->data));
        // Other slot notifications end here and never reach the button tests below.
        return;
    }
    if (msg->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    if (msg->childCode == COMPOSE_CHILD_SEND)
        Send();
    else if (msg->childCode == COMPOSE_CHILD_CLEAR)
        Clear();
}

// From the top: the labels beside the recipient and subject fields, a
// separator; from the bottom: the buttons at the right, a separator, the
// slots, the coins; the body fills what is left.
void CComposePageFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const float width = sized->width;
    // Heights count upwards from the bottom edge: top starts at the full height and sinks, bottom
    // starts at 0 and rises, and the body gets the space between them.
    float top = sized->height;
    float labelWidth = 0;
    // The wider label sets the column for both, so the two fields line up. Labels 50 and 40 wide
    // put both fields at 50 + 6 = 56.
    for (const uint32_t code : {COMPOSE_CHILD_RECIPIENT_LABEL, COMPOSE_CHILD_SUBJECT_LABEL})
        labelWidth = std::max(labelWidth, FrameGetNativeSize(GetChildFrame(code)).x);
    const float fieldX = labelWidth + COMPOSE_LABEL_GAP;
    const float fieldWidth = std::max(0.0f, width - fieldX);
    for (const auto& [label, field] : {std::pair{COMPOSE_CHILD_RECIPIENT_LABEL, COMPOSE_CHILD_RECIPIENT},
                                      std::pair{COMPOSE_CHILD_SUBJECT_LABEL, COMPOSE_CHILD_SUBJECT}}) {
        const uint32_t fieldFrame = GetChildFrame(field);
        const float height = FrameGetNativeSizeFit(fieldFrame, {fieldWidth, top}).y;
        FrameSetPosAndSize(fieldFrame, {fieldX, top - height}, {fieldWidth, height});
        const uint32_t labelFrame = GetChildFrame(label);
        const Vec2 labelSize = FrameGetNativeSize(labelFrame);
        // Centres the label on its field. With top at 300, a field 20 high and a label 14 high,
        // the label sits at 300 - 20 + 3 = 283.
        FrameSetPosAndSize(labelFrame, {0, top - height + (height - labelSize.y) / 2}, labelSize);
        top -= height + COMPOSE_GAP;
    }
    const uint32_t separatorTop = GetChildFrame(COMPOSE_CHILD_SEPARATOR_TOP);
    const float separatorHeight = FrameGetNativeSize(separatorTop).y;
    FrameSetPosAndSize(separatorTop, {0, top - separatorHeight}, {width, separatorHeight});
    top -= separatorHeight + COMPOSE_GAP;
    float bottom = 0;
    float right = width;
    float buttonsHeight = 0;
    // Placed from the right edge leftwards, so the first code in this list, the send button, ends
    // up outermost.
    for (const uint32_t code : {COMPOSE_CHILD_SEND, COMPOSE_CHILD_CLEAR}) {
        const uint32_t button = GetChildFrame(code);
        const Vec2 size = FrameGetNativeSize(button);
        FrameSetPosAndSize(button, {right - size.x, bottom}, size);
        right -= size.x + COMPOSE_GAP;
        buttonsHeight = std::max(buttonsHeight, size.y);
    }
    bottom += buttonsHeight + COMPOSE_GAP;
    // Reuses the height measured for the upper separator, as both are made alike.
    FrameSetPosAndSize(GetChildFrame(COMPOSE_CHILD_SEPARATOR_BOTTOM), {0, bottom}, {width, separatorHeight});
    bottom += separatorHeight + COMPOSE_GAP;
    // Each slot brings a gap and the last gap is taken off again, so five slots have four gaps.
    // The row is then centred as a whole.
    const float slotsWidth = float(MailClient::MAIL_ITEM_SLOTS) * (SEND_SLOT_SIZE + COMPOSE_SLOT_GAP) - COMPOSE_SLOT_GAP;
    float slotX = (width - slotsWidth) / 2;
    for (uint32_t code = COMPOSE_CHILD_FIRST_SLOT; code < COMPOSE_CHILD_END_SLOT; ++code) {
        FrameSetPosAndSize(GetChildFrame(code), {slotX, bottom}, {SEND_SLOT_SIZE, SEND_SLOT_SIZE});
        slotX += SEND_SLOT_SIZE + COMPOSE_SLOT_GAP;
    }
    bottom += SEND_SLOT_SIZE + COMPOSE_GAP;
    const uint32_t coins = GetChildFrame(COMPOSE_CHILD_COINS);
    const Vec2 coinsSize = FrameGetNativeSize(coins);
    FrameSetPosAndSize(coins, {(width - coinsSize.x) / 2, bottom}, coinsSize);
    bottom += coinsSize.y + COMPOSE_GAP;
    // Where the upper and lower parts meet or overlap, the body gets height 0 instead of a
    // negative one.
    FrameSetPosAndSize(GetChildFrame(COMPOSE_CHILD_BODY), {0, bottom}, {width, std::max(0.0f, top - bottom)});
}

}  // namespace

// Turns a response into the text for the popup. Six responses have a text of their own, the
// remaining known ones put their name into a general failure text, and values from MAIL_RESPONSES
// on get the unknown failure text.
const char16_t* MailComposeResponseText(uint32_t response) {
    switch (response) {
    case MailClient::MAIL_RESPONSE_SUCCESS: return TextGetCoded(MAIL_TEXT_SENT);
    case MailClient::MAIL_RESPONSE_PROCESSING_PREVIOUS_MAIL: return TextGetCoded(MAIL_TEXT_PROCESSING_PREVIOUS);
    case MailClient::MAIL_RESPONSE_BAD_RECIPIENT: return TextGetCoded(MAIL_TEXT_BAD_RECIPIENT);
    case MailClient::MAIL_RESPONSE_BAD_COINS: return TextGetCoded(MAIL_TEXT_BAD_COINS);
    case MailClient::MAIL_RESPONSE_IS_BLOCKED: return TextGetCoded(MAIL_TEXT_IS_BLOCKED);
    case MailClient::MAIL_RESPONSE_RECIPIENT_IS_SELF: return TextGetCoded(MAIL_TEXT_RECIPIENT_IS_SELF);
    default: break;
    }
    // Stands before the name lookup, so only responses within the known range are looked up.
    if (response >= MailClient::MAIL_RESPONSES)
        return TextGetCoded(MAIL_TEXT_SEND_FAILED_UNKNOWN);
    // The names are ASCII.
    char16_t name[32] = {};
    const char* narrow = MailClient::MailResponseGetName(response);
    // Copies at most 31 characters, so the last element of the zeroed array stays as the
    // terminator; a longer name is cut and a null one gives an empty text. The step through
    // uint8_t keeps a negative char from being sign-extended.
    for (uint32_t i = 0; narrow && narrow[i] && i + 1 < std::size(name); ++i)
        name[i] = char16_t(uint8_t(narrow[i]));
    return TextFormat(MAIL_TEXT_SEND_FAILED, MAIL_TEXT_PARAM_LITERAL, name, 0);
}

}  // namespace Ui::Mail

void MailComposePageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Mail::CComposePageFrame::FrameProc(hdr, param, out);
}
