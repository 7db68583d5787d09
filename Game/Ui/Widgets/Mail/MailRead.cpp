// The read page: one mail with its sender, subject, body, attachments and
// the actions on it (take everything, pay, reply, return, delete). Every
// action is a request of the mail context; the page keeps the ids it waits
// for and shows the refusals among their answers. Nothing changes here
// until the mail context reports the parcel's new state.

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Widgets/Common/AlertIcon.h"
#include "Game/Ui/Widgets/Common/CountMeter.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Ui/Widgets/Mail/MailInt.h"

#include <algorithm>
#include <utility>

namespace Ui::Mail {

namespace {

constexpr uint32_t READ_CHILD_STYLE = 0x30;
constexpr uint32_t READ_VIEW_STYLE = 0x1030;
constexpr uint32_t READ_BODY_STYLE = 0x30;
constexpr int32_t READ_SENDER_TEXT_STYLE = 5;
constexpr float READ_GAP = 8;
// Used twice by the layout: as the drop from the middle of the sender line to the subject, and as
// the space between the attachment row and the body.
constexpr float READ_SUBJECT_DROP = 15;
constexpr float READ_METER_GAP = 4;

// The buttons and their labels.
constexpr std::pair<uint32_t, uint32_t> READ_BUTTONS[] = {
    {READ_CHILD_DELETE, MAIL_TEXT_DELETE}, {READ_CHILD_PAY, MAIL_TEXT_PAY},
    {READ_CHILD_REPLY, MAIL_TEXT_REPLY},   {READ_CHILD_RETURN, MAIL_TEXT_RETURN},
    {READ_CHILD_TAKE_ALL, MAIL_TEXT_TAKE_ALL},
};

// What a parcel offers the page.
struct ReadPageLook {
    bool attachments;
    bool cod;
    uint32_t flags;
};

// The flags start at 0, so a parcel that writes nothing to them counts as having none set.
ReadPageLook ReadPageLookOf(const IParcel& parcel) {
    uint32_t flags = 0;
    parcel.GetFlags(&flags);
    // Money counts as an attachment here. A mail with 0 items and 50 coins still gets the take-all
    // button, can still be returned if its flags allow it, and still asks before it is deleted.
    return {parcel.GetItemCount() != 0 || parcel.GetCoins() != 0 || parcel.GetSecondAmount() != 0, parcel.IsCod(),
            flags};
}

// What is shown derives from m_parcel. ShowParcel and the context's reports about the shown parcel
// lead to Refresh, which sets the texts, buttons, amounts and slots again as a whole instead of
// patching single parts. The buttons, apart from reply, send requests whose ids wait in m_requests
// until OnMailResponse takes them out.
class CReadPageFrame final : public TFrame<CReadPageFrame, IReadPageFrame>, public MailClient::IContextNotify {
public:

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);

    // IReadPageFrame
    void ShowParcel(IParcel* parcel) override;
    IParcel* GetParcel() const override { return m_parcel; }
    uint32_t GetPendingCount() const override { return m_requests.Count(); }

    // MailClient::IContextNotify
    void OnMailReset() override;
    void OnParcelRemoved(IParcel* parcel, uint32_t index) override;
    // This report and the next two may concern a mail that is not on the page, so RefreshIfShown
    // compares the pointer before anything is redrawn.
    void OnParcelChanged(IParcel* parcel) override { RefreshIfShown(parcel); }
    void OnParcelItemRemoved(IParcel* parcel, uint32_t) override { RefreshIfShown(parcel); }
    void OnParcelItemCountChanged(IParcel* parcel, uint32_t, uint32_t) override { RefreshIfShown(parcel); }
    void OnMailResponse(uint32_t requestId, uint32_t response, uint32_t value) override;

private:
    void Refresh();
    void RefreshIfShown(IParcel* parcel) {
        if (parcel && parcel == m_parcel)
            Refresh();
    }
    void ShowTexts();
    void ShowButtons(const ReadPageLook& look);
    void ShowAmounts();
    void ShowSlots(const ReadPageLook& look);
    void Keep(uint32_t requestId);
    void AskDelete();
    void Delete();
    void TakeAll();
    uint32_t BodyText() const;

    // Not owned. OnParcelRemoved replaces it when its parcel goes and OnMailReset clears it, so no
    // copy of the pointer may be kept past those calls.
    IParcel* m_parcel = nullptr;
    CMailSubscription m_mail{this};
    // Ids of requests still without an answer. They are not tied to m_parcel, so a refusal is
    // still shown after the page has moved on to another mail.
    TFArray<uint32_t> m_requests;
};

void CReadPageFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    for (const auto& [code, text] : READ_BUTTONS)
        CtlBtnCreate(self, READ_CHILD_STYLE, code, CtlDialogButtonProc, TextGetCoded(text));
    for (const uint32_t code : {READ_CHILD_SEPARATOR_BOTTOM, READ_CHILD_SEPARATOR_ITEMS, READ_CHILD_SEPARATOR_TOP})
        MailCreateSeparator(self, code, false);
    // One separator fewer than there are slots: five slots give k = 0 to 3 and the child codes 10
    // to 13, which stay below READ_CHILD_FIRST_SLOT at 15.
    for (uint32_t k = 0; k + 1 < MailClient::MAIL_ITEM_SLOTS; ++k)
        MailCreateSeparator(self, READ_CHILD_FIRST_SLOT_SEPARATOR + k, true);
    for (uint32_t code = READ_CHILD_FIRST_SLOT; code < READ_CHILD_END_SLOT; ++code)
        FrameCreate(self, READ_CHILD_STYLE, code, MailReceiveItemSlotProc, nullptr);
    FrameCreate(self, READ_CHILD_STYLE, READ_CHILD_COINS, MoneyMeterProc, nullptr);
    FrameCreate(self, READ_CHILD_STYLE, READ_CHILD_CURRENCY, CurrencyLabelAProc, nullptr);
    const CtlTextRecord empty{u""};
    // This record and the empty text it points to are locals, so the frame procedures must have
    // read them by the time OnCreate returns.
    const CtlViewFrameRecord body{READ_BODY_STYLE, CtlTextFrameProc, const_cast<CtlTextRecord*>(&empty)};
    FrameCreate(self, READ_VIEW_STYLE, READ_CHILD_BODY, CtlScrollViewProc, const_cast<CtlViewFrameRecord*>(&body));
    for (const uint32_t code : {READ_CHILD_SENDER, READ_CHILD_SUBJECT})
        FrameCreate(self, READ_CHILD_STYLE, code, CtlTextFrameProc, const_cast<CtlTextRecord*>(&empty));
    CtlTextSetStyle(GetChildFrame(READ_CHILD_SENDER), READ_SENDER_TEXT_STYLE);
    // m_parcel is still null, so this hides the buttons, meters and slots and already calls
    // OnReadPageClosed if there is a notify target. The dialog must be able to take that call
    // while the page is being created.
    Refresh();
}

// The body text is not a direct child of the page but the content of the scroll view, so it has to
// be asked for through the view. Returns 0 without a view.
uint32_t CReadPageFrame::BodyText() const {
    const uint32_t view = GetChildFrame(READ_CHILD_BODY);
    return view ? CtlViewGetContentFrameId(view) : 0;
}

void CReadPageFrame::ShowParcel(IParcel* parcel) {
    // Choosing the shown mail again does nothing: no sound, no rebuild and no second MarkRead.
    if (parcel == m_parcel)
        return;
    AuPlayUiSound(MAIL_SOUND_OPEN);
    m_parcel = parcel;
    Refresh();
}

// Without a parcel the same placeholder goes into sender, subject and body, so no text of the
// previous mail stays behind.
void CReadPageFrame::ShowTexts() {
    const char16_t* placeholder = TextGetCoded(MAIL_TEXT_NO_MAIL);
    CtlTextSetCodedText(GetChildFrame(READ_CHILD_SENDER), m_parcel ? m_parcel->GetSender() : placeholder);
    CtlTextSetCodedText(GetChildFrame(READ_CHILD_SUBJECT), m_parcel ? m_parcel->GetSubject() : placeholder);
    CtlTextSetCodedText(BodyText(), m_parcel ? m_parcel->GetBody() : placeholder);
}

void CReadPageFrame::ShowButtons(const ReadPageLook& look) {
    const bool shown = m_parcel != nullptr;
    FrameShow(GetChildFrame(READ_CHILD_PAY), shown && look.cod);
    // Pay and take-all exclude each other. A COD mail shows pay; once IsCod turns false, the next
    // Refresh hides pay and shows take-all if anything is left to take.
    FrameShow(GetChildFrame(READ_CHILD_TAKE_ALL), shown && !look.cod && look.attachments);
    for (const uint32_t code : {READ_CHILD_DELETE, READ_CHILD_REPLY, READ_CHILD_RETURN})
        FrameShow(GetChildFrame(code), shown);
    // Reply, return and delete stay visible for every mail and are only disabled, so their places
    // in the button row don't shift from one mail to the next.
    FrameEnable(GetChildFrame(READ_CHILD_REPLY), shown && !(look.flags & PARCEL_FLAG_NO_REPLY));
    // Returning needs something to send back: a mail with neither items nor money has the button
    // disabled even if its flags allow a return.
    FrameEnable(GetChildFrame(READ_CHILD_RETURN),
                shown && !(look.flags & MailClient::PARCEL_FLAG_NO_RETURN) && look.attachments);
    FrameEnable(GetChildFrame(READ_CHILD_DELETE), shown && !look.cod);
}

void CReadPageFrame::ShowAmounts() {
    const uint32_t coins = m_parcel ? m_parcel->GetCoins() : 0;
    const uint32_t second = m_parcel ? m_parcel->GetSecondAmount() : 0;
    // The amount is sent even when it is 0, and the meter is then hidden. The layout later skips
    // hidden meters, so a zero amount takes up no room.
    if (const uint32_t meter = GetChildFrame(READ_CHILD_COINS)) {
        FrameSendMsg(meter, MONEY_METER_MSG_SET_AMOUNT, const_cast<uint32_t*>(&coins), nullptr);
        FrameShow(meter, coins != 0);
    }
    if (const uint32_t meter = GetChildFrame(READ_CHILD_CURRENCY)) {
        FrameSendMsg(meter, COUNT_METER_MSG_SET_COUNT, const_cast<uint32_t*>(&second), nullptr);
        FrameShow(meter, second != 0);
    }
}

// Unpaid items are drawn unavailable.
void CReadPageFrame::ShowSlots(const ReadPageLook& look) {
    // Limits the count to the slots there are: a parcel reporting 7 items fills 5 slots, and one
    // without items hides the whole row.
    const uint32_t count = m_parcel ? std::min<uint32_t>(m_parcel->GetItemCount(), MailClient::MAIL_ITEM_SLOTS) : 0;
    for (uint32_t k = 0; k < MailClient::MAIL_ITEM_SLOTS; ++k) {
        const uint32_t frameId = GetChildFrame(READ_CHILD_FIRST_SLOT + k);
        if (!frameId)
            continue;
        auto* slot = CtlInstanceFromFrame<IReceiveItemSlotFrame>(frameId);
        // SetItem returns early when given the ids it already has. Clearing to 0, 0 first makes
        // the call below load the item again even if parcel and item are unchanged.
        slot->SetItem(0, 0);
        slot->SetAvailable(false);
        FrameShow(frameId, count != 0);
        if (k < count)
            slot->SetItem(m_parcel->GetId(), m_parcel->GetItemId(k));
        // Has to follow SetItem, which resets the slot to unavailable. For a COD mail with 2
        // items, slots 0 and 1 end up unavailable, while 2 to 4 are available and drawn as empty.
        slot->SetAvailable(!(k < count && look.cod));
    }
    for (uint32_t k = 0; k + 1 < MailClient::MAIL_ITEM_SLOTS; ++k)
        FrameShow(GetChildFrame(READ_CHILD_FIRST_SLOT_SEPARATOR + k), count != 0);
    FrameShow(GetChildFrame(READ_CHILD_SEPARATOR_ITEMS), count != 0);
}

void CReadPageFrame::Refresh() {
    const ReadPageLook look = m_parcel ? ReadPageLookOf(*m_parcel) : ReadPageLook{};
    ShowTexts();
    ShowButtons(look);
    ShowAmounts();
    ShowSlots(look);
    // The calls above may have shown or hidden buttons, meters and slots, and the layout places
    // the rest according to that, so it has to be done again.
    FrameInvalidateLayout(ThisFrame());
    if (m_parcel) {
        // Comes last, when all frames are up to date: if the parcel reports its new read state at
        // once, OnParcelChanged enters Refresh again from inside this call.
        m_parcel->MarkRead();
        return;
    }
    if (IReadPageFrameNotify* dialog = GetNotifyTarget())
        dialog->OnReadPageClosed();
}

void CReadPageFrame::OnMailReset() {
    // With the pointer cleared, a later click or resize finds no parcel and leaves the old one
    // alone.
    m_parcel = nullptr;
    m_mail.Release();
}

// The mail that moved into the removed one's place is shown, else the
// last; without mail the page closes.
void CReadPageFrame::OnParcelRemoved(IParcel* parcel, uint32_t index) {
    if (!parcel || parcel != m_parcel)
        return;
    const uint32_t count = m_mail.Get() ? m_mail.Get()->GetParcelCount() : 0;
    // The index is limited to the last mail: with 4 mails left and index 4, min(4, 3) picks number
    // 3. The test for a zero count comes first because count - 1 would wrap around.
    IParcel* next = count ? m_mail.Get()->GetParcel(std::min(index, count - 1)) : nullptr;
    // Covers a context that still lists the removed parcel during this call; the page then closes
    // instead of showing it again.
    m_parcel = next != parcel ? next : nullptr;
    if (m_parcel)
        AuPlayUiSound(MAIL_SOUND_OPEN);
    Refresh();
}

void CReadPageFrame::Keep(uint32_t requestId) {
    // An id of 0 stands for no request, so it is not stored and GetPendingCount counts only
    // answers still to come. The id is stored after the request call returns, so its answer must
    // not arrive before that.
    if (requestId)
        m_requests.Add(requestId);
}

void CReadPageFrame::OnMailResponse(uint32_t requestId, uint32_t response, uint32_t) {
    // Other senders use the same context, the compose page among them, so an answer whose id is
    // not in the list is ignored.
    const uint32_t* kept = std::find(m_requests.begin(), m_requests.end(), requestId);
    if (!requestId || kept == m_requests.end())
        return;
    // The id is removed before the outcome is looked at, so success and refusal both end the wait.
    // A success shows nothing here; the changed parcel is reported separately.
    m_requests.Delete(uint32_t(kept - m_requests.begin()));
    if (response == MailClient::MAIL_RESPONSE_SUCCESS)
        return;
    ErrorResponseShow(ThisFrame(), READ_CHILD_POPUP, true, MailReadResponseText(response));
    AuPlayUiSound(MAIL_SOUND_FAILURE);
}

// A mail that still holds something is deleted only once confirmed.
void CReadPageFrame::AskDelete() {
    if (!m_parcel)
        return;
    if (!ReadPageLookOf(*m_parcel).attachments) {
        Delete();
        return;
    }
    // There can be one question at a time under this child code, so one that is still open is
    // destroyed before the new one is created.
    if (const uint32_t open = GetChildFrame(READ_CHILD_CONFIRM))
        FrameDestroy(open);
    CtlMessageBoxCreate2Btn(ThisFrame(), 0, READ_CHILD_CONFIRM, TextGetCoded(MAIL_TEXT_DELETE_QUESTION),
                            TextGetCoded(MAIL_TEXT_DELETE_CONFIRM), TextGetCoded(MAIL_TEXT_DELETE_CANCEL));
}

void CReadPageFrame::Delete() {
    if (m_parcel)
        Keep(m_parcel->Delete());
}

// Every item in order, then the coins, then the second amount.
void CReadPageFrame::TakeAll() {
    ASSERTMSG(m_parcel, "m_parcel");
    if (!m_parcel)
        return;
    IParcel* parcel = m_parcel;
    // The count is read once and the items are addressed by position, so the loop relies on
    // TakeItem leaving the item list as it is until the answer arrives. Each item, the coins and
    // the second amount are separate requests, and each can be refused by itself.
    const uint32_t count = parcel->GetItemCount();
    for (uint32_t index = 0; index < count; ++index)
        Keep(parcel->TakeItem(index));
    if (parcel->GetCoins())
        Keep(parcel->TakeCoins());
    if (parcel->GetSecondAmount())
        Keep(parcel->TakeSecondAmount());
}

void CReadPageFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    // The message box reports through the same notification as the buttons, so its child code is
    // handled in the same switch.
    if (!msg || msg->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    switch (msg->childCode) {
    case READ_CHILD_DELETE: AskDelete(); break;
    case READ_CHILD_CONFIRM: Delete(); break;
    case READ_CHILD_PAY:
        if (m_parcel && m_parcel->IsCod())
            Keep(m_parcel->PayCod());
        break;
    case READ_CHILD_REPLY:
        ASSERTMSG(m_parcel, "m_parcel");
        if (m_parcel) {
            // No request is made for a reply. The parcel is handed to the dialog, which owns the
            // change to the compose page.
            if (IReadPageFrameNotify* dialog = GetNotifyTarget())
                dialog->OnReplyRequested(m_parcel);
        }
        break;
    case READ_CHILD_RETURN: {
        uint32_t flags = 0;
        if (m_parcel)
            m_parcel->GetFlags(&flags);
        // The flag is read again at the click and not taken from the button's state, which dates
        // from the last Refresh.
        if (m_parcel && !(flags & MailClient::PARCEL_FLAG_NO_RETURN))
            Keep(m_parcel->ReturnToSender());
        break;
    }
    case READ_CHILD_TAKE_ALL: TakeAll(); break;
    default: break;
    }
}

// The sender across the top and the subject below it; at the bottom the
// buttons, above them the amounts, the attachments and the body.
void CReadPageFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    if (!m_parcel)
        return;
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const float width = sized->width;
    // y grows upwards: top moves down from the full height, bottom moves up from 0, and the body
    // gets what is left between them.
    float top = sized->height;
    for (const uint32_t code : {READ_CHILD_SENDER, READ_CHILD_SUBJECT}) {
        const uint32_t text = GetChildFrame(code);
        const Vec2 size = FrameGetNativeSizeFit(text, {width, top});
        FrameSetPosAndSize(text, {0, top - size.y}, {width, size.y});
        // The sender takes half its height plus 15, a subject its full height plus 8. With a
        // height of 600 and a sender 20 high, the sender sits at 580 and top becomes 575; a
        // subject 16 high then sits at 559 and top becomes 551.
        top -= size.y + (code == READ_CHILD_SENDER ? READ_SUBJECT_DROP - size.y / 2 : READ_GAP);
    }
    const uint32_t separatorTop = GetChildFrame(READ_CHILD_SEPARATOR_TOP);
    const float separatorHeight = FrameGetNativeSize(separatorTop).y;
    FrameSetPosAndSize(separatorTop, {0, top - separatorHeight}, {width, separatorHeight});
    top -= separatorHeight + READ_GAP;
    float bottom = 0;
    float x = 0;
    float rowHeight = 0;
    for (const uint32_t code : {READ_CHILD_REPLY, READ_CHILD_RETURN, READ_CHILD_DELETE, READ_CHILD_PAY}) {
        const uint32_t button = GetChildFrame(code);
        // A hidden button is skipped without moving x, so the shown ones close up from the left.
        if (!FrameIsShown(button))
            continue;
        const Vec2 size = FrameGetNativeSize(button);
        FrameSetPosAndSize(button, {x, bottom}, size);
        x += size.x + READ_GAP;
        rowHeight = std::max(rowHeight, size.y);
    }
    if (const uint32_t take = GetChildFrame(READ_CHILD_TAKE_ALL)) {
        const Vec2 size = FrameGetNativeSize(take);
        // Set against the right edge, apart from the row. It is placed without asking whether it
        // is shown, so its height counts towards the row either way.
        FrameSetPosAndSize(take, {width - size.x, bottom}, size);
        rowHeight = std::max(rowHeight, size.y);
    }
    bottom += rowHeight + READ_GAP;
    FrameSetPosAndSize(GetChildFrame(READ_CHILD_SEPARATOR_BOTTOM), {0, bottom}, {width, separatorHeight});
    bottom += separatorHeight + READ_GAP;
    float meterX = 0;
    float meterHeight = 0;
    for (const uint32_t code : {READ_CHILD_COINS, READ_CHILD_CURRENCY}) {
        const uint32_t meter = GetChildFrame(code);
        if (!FrameIsShown(meter))
            continue;
        const Vec2 size = FrameGetNativeSize(meter);
        FrameSetPosAndSize(meter, {meterX, bottom}, size);
        meterX += size.x + READ_METER_GAP;
        meterHeight = std::max(meterHeight, size.y);
    }
    // A height of 0 means that neither meter is shown, and then no gap is left for them.
    if (meterHeight > 0)
        bottom += meterHeight + READ_GAP;
    if (m_parcel->GetItemCount()) {
        float slotX = 0;
        for (uint32_t k = 0; k < MailClient::MAIL_ITEM_SLOTS; ++k) {
            FrameSetPosAndSize(GetChildFrame(READ_CHILD_FIRST_SLOT + k), {slotX, bottom}, {RECEIVE_SLOT_SIZE, RECEIVE_SLOT_SIZE});
            slotX += RECEIVE_SLOT_SIZE;
            if (k + 1 < MailClient::MAIL_ITEM_SLOTS) {
                // An upright separator is as wide as a level one is high. With separators of 8,
                // the slots start at 0, 56, 112, 168 and 224, and the row ends at 272.
                FrameSetPosAndSize(GetChildFrame(READ_CHILD_FIRST_SLOT_SEPARATOR + k), {slotX, bottom},
                                   {separatorHeight, RECEIVE_SLOT_SIZE});
                slotX += separatorHeight;
            }
        }
        bottom += RECEIVE_SLOT_SIZE;
        FrameSetPosAndSize(GetChildFrame(READ_CHILD_SEPARATOR_ITEMS), {0, bottom}, {width, separatorHeight});
        bottom += separatorHeight + READ_SUBJECT_DROP;
    }
    // In a low window the two edges can cross: top 120 and bottom 150 would give a height of -30,
    // which is raised to 0.
    FrameSetPosAndSize(GetChildFrame(READ_CHILD_BODY), {0, bottom}, {width, std::max(0.0f, top - bottom)});
}

}  // namespace

const char16_t* MailReadResponseText(uint32_t response) {
    switch (response) {
    case MailClient::MAIL_RESPONSE_INVENTORY_FULL: return TextGetCoded(MAIL_TEXT_INVENTORY_FULL);
    case MailClient::MAIL_RESPONSE_COD_NOT_PAID: return TextGetCoded(MAIL_TEXT_COD_NOT_PAID);
    case MailClient::MAIL_RESPONSE_BAD_COINS: return TextGetCoded(MAIL_TEXT_TAKE_COINS_FAILED);
    // Every other response shares the general text. Success would land here too, so callers have
    // to sort it out first, as OnMailResponse does.
    default: return TextGetCoded(MAIL_TEXT_REQUEST_FAILED);
    }
}

}  // namespace Ui::Mail

void MailReadPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Mail::CReadPageFrame::FrameProc(hdr, param, out);
}
