// One attached item of the read page: the item definition's image with its
// count, on a background that says whether the item may be taken.

#include "Game/Content/ContentContext.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemDefImage.h"
#include "Game/Ui/Widgets/Mail/MailInt.h"

#include <utility>

namespace Ui::Mail {

namespace {

constexpr uint32_t RECEIVE_SLOT_CHILD_IMAGE = 0;
constexpr uint32_t RECEIVE_SLOT_IMAGE_STYLE = 0x30;
constexpr uint32_t RECEIVE_SLOT_FLAG_HOVER = 1u << 0;
constexpr uint32_t RECEIVE_SLOT_FLAG_AVAILABLE = 1u << 1;
// Start value of both ids. It differs from the 0 the page uses for an empty slot, so the first
// SetItem(0, 0) is not taken for a repeat and reaches Refresh, which hides the image.
constexpr uint32_t RECEIVE_SLOT_NONE = 0xFFFFFFFFu;

// The slot keeps ids, not pointers, and looks the item up in the mail context at each Refresh. The
// page decides the item and its availability; the slot itself follows only the removal and the
// count of the item it holds.
class CReceiveItemSlotFrame final : public TFrame<CReceiveItemSlotFrame, IReceiveItemSlotFrame>,
                                    public MailClient::IContextNotify {
public:

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IReceiveItemSlotFrame
    void SetAvailable(bool available) override;
    void SetItem(uint32_t parcelId, uint32_t itemId) override;
    bool IsAvailable() const override { return (m_flags & RECEIVE_SLOT_FLAG_AVAILABLE) != 0; }
    uint32_t GetItemId() const override { return m_itemId; }

    // MailClient::IContextNotify
    void OnMailReset() override;
    void OnParcelItemRemoved(IParcel* parcel, uint32_t itemId) override;
    void OnParcelItemCountChanged(IParcel* parcel, uint32_t itemId, uint32_t) override;

private:
    // Both ids have to match, because the context's reports may concern another parcel or another
    // item of the same one.
    bool Holds(const IParcel* parcel, uint32_t itemId) const {
        return parcel && parcel->GetId() == m_parcelId && itemId == m_itemId;
    }
    void Refresh();

    uint32_t m_flags = 0;
    uint32_t m_itemId = RECEIVE_SLOT_NONE;
    uint32_t m_parcelId = RECEIVE_SLOT_NONE;
    // Declared last, so the ids are set before the subscription starts, and the subscription ends
    // before they are destroyed.
    CMailSubscription m_mail{this};
};

void CReceiveItemSlotFrame::OnCreate(const void*) {
    FrameCreate(ThisFrame(), RECEIVE_SLOT_IMAGE_STYLE, RECEIVE_SLOT_CHILD_IMAGE, ItemDefImageFrameProc, nullptr);
    FrameEnableMouse(ThisFrame(), FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER);
}

void CReceiveItemSlotFrame::SetAvailable(bool available) {
    m_flags = available ? m_flags | RECEIVE_SLOT_FLAG_AVAILABLE : m_flags & ~RECEIVE_SLOT_FLAG_AVAILABLE;
    FrameInvalidate(ThisFrame());
}

void CReceiveItemSlotFrame::SetItem(uint32_t parcelId, uint32_t itemId) {
    if (parcelId == m_parcelId && itemId == m_itemId)
        return;
    m_parcelId = parcelId;
    m_itemId = itemId;
    Refresh();
    // A newly set item starts out unavailable, so SetAvailable(true) has to come after SetItem;
    // called before it, the setting would be lost.
    SetAvailable(false);
}

// The definition and count of the parcel's item, or nothing.
void CReceiveItemSlotFrame::Refresh() {
    const Content::IItemDef* def = nullptr;
    uint32_t count = 1;
    // A parcel id of 0, a released context or an unknown parcel all lead to a null parcel, and
    // from there to a hidden image with count 0.
    IParcel* parcel = m_parcelId && m_mail.Get() ? m_mail.Get()->FindParcel(m_parcelId) : nullptr;
    if (const MailClient::MailItem* item = parcel ? parcel->GetItemById(m_itemId) : nullptr) {
        const Content::IContext* content = CnContextGet();
        def = content ? content->GetItem(item->itemDefId) : nullptr;
        count = item->count;
    }
    // The image is hidden when there is no definition, even if the parcel has the item; the
    // background is still painted.
    if (const uint32_t image = GetChildFrame(RECEIVE_SLOT_CHILD_IMAGE)) {
        auto* itemImage = CtlInstanceFromFrame<IItemDefImage>(image);
        itemImage->SetItemDef(def, nullptr);
        itemImage->SetCount(def ? count : 0);
        FrameShow(image, def != nullptr);
    }
    FrameInvalidate(ThisFrame());
}

void CReceiveItemSlotFrame::OnMailReset() {
    // The ids stay as they are. A later Refresh finds no context and shows no item.
    m_mail.Release();
}

void CReceiveItemSlotFrame::OnParcelItemRemoved(IParcel* parcel, uint32_t itemId) {
    if (!Holds(parcel, itemId))
        return;
    // Only the item id is cleared. The availability flag stays, so a slot that was available is
    // now painted as empty, not as locked.
    m_itemId = 0;
    Refresh();
}

void CReceiveItemSlotFrame::OnParcelItemCountChanged(IParcel* parcel, uint32_t itemId, uint32_t) {
    // Refresh reads the new count from the parcel and leaves the availability alone, so the third
    // parameter is not needed.
    if (Holds(parcel, itemId))
        Refresh();
}

void CReceiveItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    m_flags = param ? m_flags | RECEIVE_SLOT_FLAG_HOVER : m_flags & ~RECEIVE_SLOT_FLAG_HOVER;
}

void CReceiveItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t image = GetChildFrame(RECEIVE_SLOT_CHILD_IMAGE))
        FrameSetPosAndSize(image, {0, 0}, {sized->width, sized->height});
}

void CReceiveItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    // Both 0 and the start value mean that no item is held.
    const bool held = m_itemId && m_itemId != RECEIVE_SLOT_NONE;
    // Being unavailable outranks the contents: an unpaid item gets the locked background, and full
    // or empty is only told apart for available slots.
    const uint32_t art = !IsAvailable() ? MAIL_ART_SLOT_LOCKED : held ? MAIL_ART_SLOT_FULL : MAIL_ART_SLOT_EMPTY;
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(ThisFrame(), art, 1, {MAIL_ART_SLOT_SIZE, MAIL_ART_SLOT_SIZE}, params,
                  {msg->x0, msg->y0, msg->x1, msg->y1}, 0);
}

void CReceiveItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // The answer is the same with or without an item, and it matches the size the read page gives
    // each slot in its row.
    msg->answer[0] = RECEIVE_SLOT_SIZE;
    msg->answer[1] = RECEIVE_SLOT_SIZE;
}

}  // namespace

}  // namespace Ui::Mail

void MailReceiveItemSlotProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Mail::CReceiveItemSlotFrame::FrameProc(hdr, param, out);
}
