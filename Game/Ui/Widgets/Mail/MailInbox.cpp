// The inbox page: a titled, scrolling list of the mailbox, newest first,
// over the character's coins. A click on an entry opens its mail; the list
// follows the mail context as mails arrive, are read and go.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Common/Highlights.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Ui/Widgets/Mail/MailInt.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>
#include <utility>

namespace Ui::Mail {

namespace {

// Passed to both AddNotify and RemoveNotify, so the page registers and unregisters under one and
// the same name.
constexpr const char* INBOX_LISTENER = "MailInbox";
constexpr uint32_t INBOX_CHILD_STYLE = 0x30;
// For a frame that is created with a notify target as its parameter, which it later reaches
// through GetNotifyTarget.
constexpr uint32_t INBOX_NOTIFY_STYLE = INBOX_CHILD_STYLE | FRAME_STYLE_NOTIFY;
constexpr uint32_t INBOX_VIEW_STYLE = 0x1000;
constexpr uint32_t INBOX_ENTRY_STYLE = FRAME_STYLE_NOTIFY;
// Height of the strip kept free for the coins; the list view starts above it and loses this much
// height.
constexpr float INBOX_COINS_ROOM = 20;
constexpr float INBOX_ENTRY_INSET_X = 5;
constexpr float INBOX_ENTRY_INSET_Y = 3;
// Passed as the height limit when a subject is measured, so that in practice only the width
// restricts the text and the measured height is what the text needs.
constexpr float INBOX_UNCONSTRAINED = 100000;

// Newer mail arrived later: a comes after b when it arrived before it.
bool InboxEntryComesAfter(uint32_t entryA, uint32_t entryB) {
    // Fetched on each comparison rather than kept. Without a context no entry comes after another,
    // so the handler expresses no order.
    MailClient::IContext* context = MailCliContextGet();
    if (!context)
        return false;
    // An entry's child code is the id of its parcel, because OnParcelAdded uses that id as the
    // item code. Changing the item code would break this lookup.
    const int32_t a = context->IndexOfParcel(FrameGetChildCode(entryA));
    const int32_t b = context->IndexOfParcel(FrameGetChildCode(entryB));
    // A lower index means an older mail. With a at index 0 and b at index 2 the result is true,
    // and a is listed below b. A negative index means no position in the mailbox; such an entry
    // compares false both ways, as do equal indexes, so the ordering stays strict.
    return a >= 0 && b >= 0 && a < b;
}

// Frame id 0 stands for no frame and gives null. Any other id must belong to an entry frame, since
// the instance is cast without a check.
IInboxEntry* InboxEntryOf(uint32_t frameId) {
    return frameId ? CtlInstanceFromFrame<IInboxEntry>(frameId) : nullptr;
}

// ---- The entry ---------------------------------------------------------------

class CInboxEntry final : public TFrame<CInboxEntry, IInboxEntry>, public MailClient::IContextNotify {
public:

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IInboxEntry
    IParcel* GetParcel() const override { return m_parcel; }
    void SetParcel(IParcel* parcel) override;
    void SetSelected(bool selected) override;
    bool ShowsRead() const override { return m_showsRead; }

    // MailClient::IContextNotify
    void OnMailReset() override;
    void OnParcelRead(IParcel* parcel) override;

private:
    void Refresh();
    void SetHighlight(bool on) const;

    // Not owned here. Null from creation until the list calls SetParcel.
    IParcel* m_parcel = nullptr;
    CMailSubscription m_mail{this};
    bool m_selected = false;
    // Kept apart from m_selected because either one lights the highlight; a single flag would lose
    // the selection when the mouse leaves.
    bool m_hovered = false;
    // The read state as of the last Refresh, not a live query of the parcel.
    bool m_showsRead = false;
};

void CInboxEntry::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameCreate(self, INBOX_CHILD_STYLE, INBOX_ENTRY_CHILD_HIGHLIGHT, EntryHighlightProc, nullptr);
    FrameCreate(self, INBOX_CHILD_STYLE, INBOX_ENTRY_CHILD_ICON, SimpleImageFrameProc, nullptr);
    const CtlTextRecord subject{u""};
    FrameCreate(self, INBOX_CHILD_STYLE, INBOX_ENTRY_CHILD_SUBJECT, CtlTextFrameProc, const_cast<CtlTextRecord*>(&subject));
    // The children give up the mouse so that clicks and hovering anywhere on the entry reach the
    // entry itself, which handles both.
    for (const uint32_t code : {INBOX_ENTRY_CHILD_HIGHLIGHT, INBOX_ENTRY_CHILD_ICON, INBOX_ENTRY_CHILD_SUBJECT})
        FrameEnableMouse(GetChildFrame(code), 0);
    FrameEnableMouse(self, FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER);
}

// The list calls this right after creating the entry. The subject is written only here, while
// everything that depends on the flags is left to Refresh, which runs again when the mail is read.
// Setting the same parcel again does nothing.
void CInboxEntry::SetParcel(IParcel* parcel) {
    ASSERTMSG(parcel, "parcel");
    if (!parcel || parcel == m_parcel)
        return;
    m_parcel = parcel;
    if (const uint32_t subject = GetChildFrame(INBOX_ENTRY_CHILD_SUBJECT))
        CtlTextSetCodedText(subject, m_parcel->GetSubject());
    Refresh();
}

// Read mail is dimmed; store deliveries keep their own icons.
void CInboxEntry::Refresh() {
    // Needs a parcel, so SetParcel stores it before calling here.
    ASSERTMSG(m_parcel, "m_parcel");
    if (!m_parcel)
        return;
    // Starts at zero, so a bit that GetFlags leaves unset counts as unread and not from the store.
    uint32_t flags = 0;
    m_parcel->GetFlags(&flags);
    m_showsRead = (flags & MailClient::PARCEL_FLAG_READ) != 0;
    if (const uint32_t subject = GetChildFrame(INBOX_ENTRY_CHILD_SUBJECT)) {
        const uint32_t color = m_showsRead ? INBOX_READ_COLOR : INBOX_UNREAD_COLOR;
        FrameSendMsg(subject, CTL_TEXT_MSG_SET_TEXT_COLOR, const_cast<uint32_t*>(&color), nullptr);
        FrameSetOpacity(subject, m_showsRead ? INBOX_READ_OPACITY : 1.0f);
    }
    // The plain icon is chosen first and the store flag then overrides it. A parcel with both the
    // read and the shop flag therefore ends with the opened store icon, not the plain read one.
    uint32_t art = m_showsRead ? MAIL_ART_ICON_READ : MAIL_ART_ICON_UNREAD;
    if (flags & MailClient::PARCEL_FLAG_SHOP)
        art = m_showsRead ? MAIL_ART_ICON_STORE_OPENED : MAIL_ART_ICON_STORE;
    if (const uint32_t icon = GetChildFrame(INBOX_ENTRY_CHILD_ICON)) {
        const float size[2] = {MAIL_ART_ICON_SIZE, MAIL_ART_ICON_SIZE};
        // The temporary art name lives until the end of this statement, so its string must not be
        // kept in a pointer beyond the call.
        CtlInstanceFromFrame<ISimpleImageFrame>(icon)->SetImageFull(CUiArtName(art).Get(), size);
    }
}

void CInboxEntry::SetHighlight(bool on) const {
    if (const uint32_t highlight = GetChildFrame(INBOX_ENTRY_CHILD_HIGHLIGHT))
        CtlInstanceFromFrame<IEntryHighlight>(highlight)->SetHighlighted(on);
}

void CInboxEntry::SetSelected(bool selected) {
    m_selected = selected;
    // A selected entry stays lit when the mouse leaves, and a hovered one stays lit when it loses
    // the selection.
    SetHighlight(m_selected || m_hovered);
}

void CInboxEntry::OnMailReset() {
    m_mail.Release();
}

// Each entry hears of every parcel that is read and compares pointers to pick out its own.
void CInboxEntry::OnParcelRead(IParcel* parcel) {
    if (parcel && parcel == m_parcel)
        Refresh();
}

void CInboxEntry::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    // The entry does not select itself. The list first deselects the previous entry and then calls
    // back into SetSelected, which keeps at most one entry selected.
    if (IInboxEntryNotify* list = GetNotifyTarget())
        list->OnEntrySelected(this);
}

void CInboxEntry::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // The message carries its state in the pointer itself: non-null for entering, null for
    // leaving.
    m_hovered = param != nullptr;
    SetHighlight(m_selected || m_hovered);
}

void CInboxEntry::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t highlight = GetChildFrame(INBOX_ENTRY_CHILD_HIGHLIGHT))
        FrameSetPosAndSize(highlight, {0, 0}, {sized->width, sized->height});
    float x = INBOX_ENTRY_INSET_X;
    const float middle = sized->height / 2;
    const uint32_t icon = GetChildFrame(INBOX_ENTRY_CHILD_ICON);
    FrameSetPosAndSize(icon, {x, middle - INBOX_ICON_SIZE / 2}, {INBOX_ICON_SIZE, INBOX_ICON_SIZE});
    // From here x is the left edge of the subject, directly after the icon with no gap.
    x += INBOX_ICON_SIZE;
    const uint32_t subject = GetChildFrame(INBOX_ENTRY_CHILD_SUBJECT);
    // The same width as in the native size handler: a 200 wide entry leaves 190 less the icon. If
    // the two formulas drift apart, the subject may wrap to more lines than the entry's height
    // allows for. The clamp keeps a very narrow entry from asking for a negative width.
    const float room = std::max(0.0f, sized->width - x - INBOX_ENTRY_INSET_X);
    const Vec2 size = FrameGetNativeSizeFit(subject, {room, INBOX_UNCONSTRAINED});
    FrameSetPosAndSize(subject, {x, middle - size.y / 2}, {room, size.y});
}

void CInboxEntry::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const float room = std::max(0.0f, msg->maxWidth - 2 * INBOX_ENTRY_INSET_X - INBOX_ICON_SIZE);
    const float subject = FrameGetNativeSizeFit(GetChildFrame(INBOX_ENTRY_CHILD_SUBJECT), {room, INBOX_UNCONSTRAINED}).y;
    // The entry takes the full width offered, so highlight and click area span the row.
    msg->answer[0] = msg->maxWidth;
    // The taller of icon and subject decides the height, with 3 above and below: a subject 40 high
    // beside a smaller icon gives 46.
    msg->answer[1] = 2 * INBOX_ENTRY_INSET_Y + std::max(INBOX_ICON_SIZE, subject);
}

// ---- The list ----------------------------------------------------------------

class CInboxList final : public TFrame<CInboxList, IInboxList>,
                         public MailClient::IContextNotify,
                         public IInboxEntryNotify {
public:

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    // As large as the frame list of the entries.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }

    // IInboxList
    void SelectFirst() override;
    IInboxEntry* GetSelected() const override { return m_selected; }
    uint32_t GetFrameList() const override { return GetChildFrame(INBOX_LIST_CHILD_FRAME_LIST); }

    // MailClient::IContextNotify
    void OnMailReset() override;
    void OnParcelAdded(IParcel* parcel) override;
    void OnParcelRemoved(IParcel* parcel, uint32_t index) override;

    // IInboxEntryNotify
    void OnEntrySelected(IInboxEntry* entry) override;

private:
    CMailSubscription m_mail{this};
    // Points into an item of the frame list, so it has to be cleared or moved before that item is
    // removed; OnParcelRemoved does so.
    IInboxEntry* m_selected = nullptr;
};

// Fills the list from the mails already present through the same OnParcelAdded that later arrivals
// use, so both get the same duplicate check and sorting. The sort handler is set first because
// each added item is resorted at once.
void CInboxList::OnCreate(const void*) {
    const uint32_t list = FrameCreate(ThisFrame(), INBOX_CHILD_STYLE, INBOX_LIST_CHILD_FRAME_LIST, CtlFrameListProc, nullptr);
    if (!list)
        return;
    FCtlFrameListSortHandler sort = InboxEntryComesAfter;
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, &sort, nullptr);
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    // Without a mail context the count is zero and the list starts empty.
    const uint32_t count = m_mail.Get() ? m_mail.Get()->GetParcelCount() : 0;
    for (uint32_t index = 0; index < count; ++index) {
        if (IParcel* parcel = m_mail.Get()->GetParcel(index))
            OnParcelAdded(parcel);
    }
}

void CInboxList::SelectFirst() {
    const uint32_t list = GetFrameList();
    // Remains 0 when the list is empty; then the selection is left alone and the page is not told
    // anything.
    uint32_t first = 0;
    if (list)
        CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_FIRST, 0, &first, nullptr);
    if (first)
        OnEntrySelected(InboxEntryOf(first));
}

void CInboxList::OnMailReset() {
    m_mail.Release();
}

// A new mail is listed in its place; the selection stays.
void CInboxList::OnParcelAdded(IParcel* parcel) {
    const uint32_t list = GetFrameList();
    if (!parcel || !list)
        return;
    const uint32_t parcelId = parcel->GetId();
    // A parcel that is already listed is not added twice; the parcel id serves as the item's key.
    if (CtlFrameListGetItemFrameId(list, parcelId))
        return;
    // The cast selects the notify interface among the several bases of this class, so the entry
    // receives a pointer to the right subobject.
    const uint32_t frameId =
        CtlFrameListAddItem(list, INBOX_ENTRY_STYLE, parcelId, MailInboxEntryProc, static_cast<IInboxEntryNotify*>(this));
    ASSERTMSG(frameId, "frameId");
    if (!frameId)
        return;
    // The parcel must be set after creation, since the entry starts without one and shows no
    // subject or icon until then.
    InboxEntryOf(frameId)->SetParcel(parcel);
    uint32_t code = parcelId;
    // This message takes the address of the id, unlike the remove message below, which takes the
    // id itself in the pointer.
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_RESORT_ITEM, &code, nullptr);
}

// The neighbour above (a newer mail), else below, takes the selection,
// whether or not the removed mail had it.
void CInboxList::OnParcelRemoved(IParcel* parcel, uint32_t) {
    const uint32_t list = GetFrameList();
    if (!parcel || !list)
        return;
    const uint32_t parcelId = parcel->GetId();
    const uint32_t frameId = CtlFrameListGetItemFrameId(list, parcelId);
    if (!frameId)
        return;
    IInboxEntry* entry = InboxEntryOf(frameId);
    // Dropping the selection first keeps m_selected from pointing at an entry that is about to go.
    // A null selection is not reported to the page.
    if (entry == m_selected)
        OnEntrySelected(nullptr);
    uint32_t neighbour = 0;
    // The neighbours are looked up by the parcel's id, so this must happen while its item is still
    // in the list. With mails 9, 7 and 4 listed in that order, removing 7 selects 9, and removing
    // 9 selects 7. When the last mail goes, nothing is selected.
    CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_BEFORE, parcelId, &neighbour, nullptr);
    if (!neighbour)
        CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_AFTER, parcelId, &neighbour, nullptr);
    if (neighbour)
        OnEntrySelected(InboxEntryOf(neighbour));
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_REMOVE_ITEM, reinterpret_cast<void*>(uintptr_t(parcelId)), nullptr);
}

// Every change of selection passes through here: clicks, SelectFirst and removals. Choosing the
// entry that is already selected turns it off and on again and reports its parcel once more. Null
// only clears the selection.
void CInboxList::OnEntrySelected(IInboxEntry* entry) {
    if (m_selected)
        m_selected->SetSelected(false);
    // Stored before the page is notified, so GetSelected already returns the new entry if it is
    // called during the notification.
    m_selected = entry;
    if (!m_selected)
        return;
    m_selected->SetSelected(true);
    if (IInboxListNotify* page = GetNotifyTarget())
        page->OnParcelSelected(m_selected->GetParcel());
}

void CInboxList::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t list = GetFrameList())
        FrameSetPosAndSize(list, {0, 0}, {sized->width, sized->height});
}

// ---- The page ----------------------------------------------------------------

class CInboxPageFrame final : public TFrame<CInboxPageFrame, IInboxPageFrame>,
                              public CharClient::IInventoryNotify,
                              public IInboxListNotify {
public:
    CInboxPageFrame();
    ~CInboxPageFrame();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);

    // IInboxPageFrame
    void SelectFirst() override;
    IInboxList* GetList() const override;

    // CharClient::IInventoryNotify
    void OnCoinsChanged(CharClient::CCharacter*, uint32_t) override { ShowCoins(); }
    void OnInventoryDestroyed(CharClient::CCharacter* character) override;

    // IInboxListNotify
    void OnParcelSelected(IParcel* parcel) override;

private:
    void ShowCoins() const;

    // Not owned. Null when there was no inventory at construction or once it has been destroyed;
    // while it is set, this page is registered with it.
    CharClient::CInventory* m_inventory = nullptr;
};

CInboxPageFrame::CInboxPageFrame() : m_inventory(MailControlledInventory()) {
    if (m_inventory)
        m_inventory->AddNotify(this, INBOX_LISTENER);
}

// Unregisters only if the inventory still exists, as OnInventoryDestroyed clears the pointer
// beforehand.
CInboxPageFrame::~CInboxPageFrame() {
    if (m_inventory)
        m_inventory->RemoveNotify(this, INBOX_LISTENER);
}

void CInboxPageFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    if (const uint32_t view = FrameCreate(self, INBOX_CHILD_STYLE, INBOX_CHILD_VIEW, InsetViewProc, nullptr)) {
        auto* inset = CtlInstanceFromFrame<IInsetView>(view);
        inset->SetTitle(TextGetCoded(MAIL_TEXT_INBOX));
        // Makes the list the content of the inset view, with this page as its notify target.
        // Selections travel from entry to list to page, and from there to the page's own notify
        // target.
        inset->SetContent(INBOX_NOTIFY_STYLE, INBOX_VIEW_STYLE, MailInboxListProc, static_cast<IInboxListNotify*>(this));
    }
    FrameCreate(self, INBOX_CHILD_STYLE, INBOX_CHILD_COINS, MoneyMeterProc, nullptr);
    // Has to follow the creation of the meter, which ShowCoins looks up by its child code.
    ShowCoins();
}

// The list is a grandchild, reached through the inset view. Null if the view is missing or has no
// content.
IInboxList* CInboxPageFrame::GetList() const {
    const uint32_t view = GetChildFrame(INBOX_CHILD_VIEW);
    const uint32_t content = view ? CtlInstanceFromFrame<IInsetView>(view)->GetContentFrame() : 0;
    return content ? CtlInstanceFromFrame<IInboxList>(content) : nullptr;
}

void CInboxPageFrame::SelectFirst() {
    if (IInboxList* list = GetList())
        list->SelectFirst();
}

// Reads the amount afresh from the inventory on each call, which is why OnCoinsChanged can ignore
// its arguments. Without an inventory the meter shows 0.
void CInboxPageFrame::ShowCoins() const {
    const uint32_t coins = m_inventory ? m_inventory->GetCoins() : 0;
    if (const uint32_t meter = GetChildFrame(INBOX_CHILD_COINS))
        FrameSendMsg(meter, MONEY_METER_MSG_SET_AMOUNT, const_cast<uint32_t*>(&coins), nullptr);
}

void CInboxPageFrame::OnInventoryDestroyed(CharClient::CCharacter* character) {
    ASSERTMSG(!m_inventory || character == m_inventory->GetOwnerCharacter(),
              "character == m_inventory->GetOwnerCharacter()");
    // The member is cleared before RemoveNotify runs, so neither the destructor nor ShowCoins can
    // reach the inventory afterwards.
    if (m_inventory)
        std::exchange(m_inventory, nullptr)->RemoveNotify(this, INBOX_LISTENER);
}

void CInboxPageFrame::OnParcelSelected(IParcel* parcel) {
    if (IInboxPageFrameNotify* dialog = GetNotifyTarget())
        dialog->OnInboxParcelSelected(parcel);
}

// The coins at the bottom left, the list above them.
void CInboxPageFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t coins = GetChildFrame(INBOX_CHILD_COINS)) {
        const Vec2 size = FrameGetNativeSize(coins);
        // Centres the coins within their strip: a meter 14 high sits at (20 - 14) / 2 = 3.
        FrameSetPosAndSize(coins, {0, (INBOX_COINS_ROOM - size.y) / 2}, size);
    }
    // A page 300 high gives the view 280; one lower than the coin strip gives it 0 rather than a
    // negative height.
    if (const uint32_t view = GetChildFrame(INBOX_CHILD_VIEW))
        FrameSetPosAndSize(view, {0, INBOX_COINS_ROOM}, {sized->width, std::max(0.0f, sized->height - INBOX_COINS_ROOM)});
}

}  // namespace

}  // namespace Ui::Mail

// The page, list and entry classes are local to this source, so these three procedures are how
// frames of each kind get created, including the list and entries made above.
void MailInboxPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Mail::CInboxPageFrame::FrameProc(hdr, param, out);
}

void MailInboxListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Mail::CInboxList::FrameProc(hdr, param, out);
}

void MailInboxEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Mail::CInboxEntry::FrameProc(hdr, param, out);
}
