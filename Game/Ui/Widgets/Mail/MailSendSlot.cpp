// One attachment slot of the compose page: a reference to an inventory
// item that the player dropped or the page put here. The item stays in the
// inventory; the slot lets it go as soon as it can no longer be mailed,
// leaves the bags or goes.

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemImage.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/Mail/MailInt.h"

#include <utility>

namespace Ui::Mail {

namespace {

constexpr const char* SEND_SLOT_LISTENER = "ComposeMailSlot";
constexpr uint32_t SEND_SLOT_CHILD_IMAGE = 0;
constexpr uint32_t SEND_SLOT_IMAGE_STYLE = 0x30;
constexpr uint32_t SEND_SLOT_BUTTON_LEFT = 0;
constexpr uint32_t SEND_SLOT_DROP_ON_RELEASE = 0;
constexpr float SEND_SLOT_IMAGE_INSET = 2;
// Compared with the squared distance from the press, so a drag starts past 4 units: a move of (3,
// 2) gives 13 and stays a press, (4, 0) gives 16 and still does, (3, 3) gives 18 and drags.
constexpr float SEND_SLOT_DRAG_THRESHOLD = 16;
constexpr uint32_t SEND_SLOT_ITEM_SOUND = 0;

// Empty, as callers talk to the slot by control messages. The protected destructor keeps anyone
// from deleting a slot through this type.
class ISendItemSlotFrame {
protected:
    ~ISendItemSlotFrame() = default;
};

// Keeps one borrowed item and two registrations: one on the inventory, made in the constructor,
// and one on the held item. Messages, drops and item events that change the item all go through
// SetItem, which keeps the registration, the picture and the page in step.
class CSendItemSlotFrame final : public TFrame<CSendItemSlotFrame, ISendItemSlotFrame>,
                                 public CharClient::IInventoryNotify,
                                 public ItemClient::IItemNotify {
public:
    CSendItemSlotFrame();
    ~CSendItemSlotFrame();

    void OnCreate(const void*);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_SOURCE_EFFECT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_SOURCE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // CharClient::IInventoryNotify
    void OnItemRemoved(CharClient::CCharacter*, ItemClient::CItem* item, uint32_t, uint32_t) override;
    void OnInventoryDestroyed(CharClient::CCharacter*) override;
    // ItemClient::IItemNotify: an item that may no longer be mailed goes.
    void OnItemFlagsChanged(ItemClient::IItem* item) override { Recheck(item); }
    void OnItemBindStateChanged(ItemClient::IItem* item, uint32_t, uint32_t) override { Recheck(item); }
    void OnItemLocationChanged(ItemClient::IItem* item, void*, uint32_t, uint32_t) override { Recheck(item); }
    void OnItemDestroyed(ItemClient::IItem* item) override;

private:
    void SetItem(ItemClient::CItem* item);
    void Recheck(ItemClient::IItem* item);
    // The item of a move drag that this slot would take; null for none.
    ItemClient::CItem* Acceptable(uint32_t kind, const void* data) const;

    // Looked up once, in the constructor. Null when there was no controlled character then, or
    // once the inventory was destroyed; while it is null no drop is accepted.
    CharClient::CInventory* m_inventory = nullptr;
    // Not owned. While it is set this slot is registered on it, so it has to be cleared before the
    // item is gone.
    ItemClient::CItem* m_item = nullptr;
    // True from a left press until a button is released or a drag begins; only in between can a
    // move start a drag.
    bool m_armed = false;
    Vec2 m_pressAt = {};
};

CSendItemSlotFrame::CSendItemSlotFrame() : m_inventory(MailControlledInventory()) {
    if (m_inventory)
        m_inventory->AddNotify(this, SEND_SLOT_LISTENER);
}

// The item and the inventory were given a pointer to this slot, so whatever registration is left
// must be taken back here.
CSendItemSlotFrame::~CSendItemSlotFrame() {
    if (m_item)
        m_item->RemoveNotify(this);
    if (m_inventory)
        m_inventory->RemoveNotify(this, SEND_SLOT_LISTENER);
}

void CSendItemSlotFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // The picture covers most of the slot, so it takes no mouse input of its own: presses and
    // drops have to reach the slot.
    if (const uint32_t image = FrameCreate(self, SEND_SLOT_IMAGE_STYLE, SEND_SLOT_CHILD_IMAGE, ItemImageFrameProc, nullptr))
        FrameEnableMouse(image, 0);
    FrameEnableMouse(self, FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_DROP | FRAME_MOUSE_ENABLE_HOVER);
}

// Every change of the item is told to the page.
void CSendItemSlotFrame::SetItem(ItemClient::CItem* item) {
    if (item == m_item)
        return;
    // The old item is left before m_item is overwritten, as that pointer is the only way to it;
    // the new one is joined after.
    if (m_item)
        m_item->RemoveNotify(this);
    m_item = item;
    if (m_item)
        m_item->AddNotify(this);
    if (const uint32_t image = GetChildFrame(SEND_SLOT_CHILD_IMAGE))
        CtlInstanceFromFrame<IItemImage>(image)->SetItem(m_item);
    FrameInvalidate(ThisFrame());
    // Comes last, so a page that asks back with SEND_SLOT_MSG_GET_ITEM while handling this already
    // gets the new item, or null for an emptied slot.
    NotifyParent(SEND_SLOT_NOTIFY_CHANGED, 0, m_item);
}

// Flag, bind and location changes end up here. The mail context is asked anew, and an item it
// still accepts stays without a notice to the page.
void CSendItemSlotFrame::Recheck(ItemClient::IItem* item) {
    ASSERTMSG(item == m_item, "item == m_item");
    if (m_item && item == m_item && !MailItemCanAttach(m_item))
        SetItem(nullptr);
}

void CSendItemSlotFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    switch (hdr.msgId) {
    case SEND_SLOT_MSG_GET_ITEM:
        if (out)
            *static_cast<ItemClient::CItem**>(out) = m_item;
        return;
    case SEND_SLOT_MSG_CLEAR: SetItem(nullptr); return;
    // A null or refused item leaves the slot as it was; emptying it by message takes
    // SEND_SLOT_MSG_CLEAR.
    case SEND_SLOT_MSG_SET_ITEM: {
        auto* item = static_cast<ItemClient::CItem*>(param);
        if (item && MailItemCanAttach(item))
            SetItem(item);
        return;
    }
    default: return;
    }
}

// A press on an empty slot opens the inventory to take an item from.
void CSendItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (!mouse || mouse->button != SEND_SLOT_BUTTON_LEFT)
        return;
    m_armed = true;
    m_pressAt = {mouse->x, mouse->y};
    if (!m_item) {
        if (CDialogMgr* manager = UiDialogMgr())
            manager->OpenInventory();
    }
}

void CSendItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (!mouse || !m_armed || !m_item)
        return;
    const float dx = mouse->x - m_pressAt.x;
    const float dy = mouse->y - m_pressAt.y;
    if (dx * dx + dy * dy <= SEND_SLOT_DRAG_THRESHOLD)
        return;
    // Disarmed before the drag starts, so later moves of the same press do not begin another.
    m_armed = false;
    // The drag carries a record made from the item, not the pointer; the target turns it back into
    // an item with InvDragResolve.
    const InvDragItem record = InvDragItemOf(*m_item);
    const uint32_t self = ThisFrame();
    FrameDragBegin(self, SEND_SLOT_BUTTON_LEFT, SEND_SLOT_DROP_ON_RELEASE, MOUSE_OP_CODE_MOVE_ITEM, &record,
                   sizeof(record));
    if (!FrameIsDragSource(self))
        return;
    const Vec2 size = {SEND_SLOT_SIZE - 2 * SEND_SLOT_IMAGE_INSET, SEND_SLOT_SIZE - 2 * SEND_SLOT_IMAGE_INSET};
    // The picture is held at its middle and takes no mouse input, so that it does not get in the
    // way of the target under the pointer.
    const uint32_t cursor =
        FrameCursorDragBegin(0, ItemImageFrameProc, nullptr, size, {uint32_t(size.x / 2), uint32_t(size.y / 2)});
    if (cursor) {
        FrameEnableMouse(cursor, 0);
        CtlInstanceFromFrame<IItemImage>(cursor)->SetItem(m_item);
    }
}

void CSendItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*) {
    m_armed = false;
}

// Used for both the hover answer and the drop, so the two judge alike. The slot's own item is
// refused, as dropping it back where it came from changes nothing.
ItemClient::CItem* CSendItemSlotFrame::Acceptable(uint32_t kind, const void* data) const {
    if (kind != MOUSE_OP_CODE_MOVE_ITEM || !data || !m_inventory)
        return nullptr;
    ItemClient::CItem* item = InvDragResolve(*static_cast<const InvDragItem*>(data), *m_inventory);
    return item && item != m_item && MailItemCanAttach(item) ? item : nullptr;
}

void CSendItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* drag = static_cast<const FrameDragMsg*>(param);
    if (drag && drag->effectOut)
        *drag->effectOut = Acceptable(drag->kind, drag->data) ? MOUSE_OP_EFFECT_MOVE : MOUSE_OP_EFFECT_NONE;
}

void CSendItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*) {
    const auto* drop = static_cast<const FrameDragMsg*>(param);
    ItemClient::CItem* item = drop ? Acceptable(drop->kind, drop->data) : nullptr;
    if (!item)
        return;
    SetItem(item);
    UiPlayItemSound(item->GetDef(), SEND_SLOT_ITEM_SOUND);
}

void CSendItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_SOURCE_EFFECT>, const FrameMsgHdr&, void* param, void*) {
    const auto* drag = static_cast<const FrameDragMsg*>(param);
    if (drag)
        FrameSetCursor(ThisFrame(), InvDragSourceCursor(drag->kind, drag->effect));
}

// Dragged into another slot: the item moves there.
void CSendItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_SOURCE>, const FrameMsgHdr&, void* param, void*) {
    const auto* drag = static_cast<const FrameDragMsg*>(param);
    FrameSetCursor(ThisFrame(), INV_DRAG_CURSOR_DEFAULT);
    // MOUSE_OP_EFFECT_NONE means that no target took the item, so the slot keeps it.
    if (drag && drag->effect != MOUSE_OP_EFFECT_NONE)
        SetItem(nullptr);
}

void CSendItemSlotFrame::OnItemRemoved(CharClient::CCharacter*, ItemClient::CItem* item, uint32_t, uint32_t) {
    // The inventory reports on its other items too, so unlike in the item events a different item
    // is no error here.
    if (item && item == m_item)
        SetItem(nullptr);
}

void CSendItemSlotFrame::OnInventoryDestroyed(CharClient::CCharacter*) {
    // The item is let go first, then the inventory. std::exchange clears m_inventory before the
    // call, so the destructor does not unregister a second time.
    SetItem(nullptr);
    if (m_inventory)
        std::exchange(m_inventory, nullptr)->RemoveNotify(this, SEND_SLOT_LISTENER);
}

// SetItem still calls RemoveNotify on the item, so this event has to arrive while the item can
// take calls.
void CSendItemSlotFrame::OnItemDestroyed(ItemClient::IItem* item) {
    ASSERTMSG(item == m_item, "item == m_item");
    if (item == m_item)
        SetItem(nullptr);
}

void CSendItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // A slot 40 wide leaves a picture 36 wide, 2 in from each side; one narrower than 4 gives 0
    // rather than a negative size.
    if (const uint32_t image = GetChildFrame(SEND_SLOT_CHILD_IMAGE))
        FrameSetPosAndSize(image, {SEND_SLOT_IMAGE_INSET, SEND_SLOT_IMAGE_INSET},
                           {std::max(0.0f, sized->width - 2 * SEND_SLOT_IMAGE_INSET),
                            std::max(0.0f, sized->height - 2 * SEND_SLOT_IMAGE_INSET)});
}

void CSendItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    FrameContentParams params;
    params.Init();
    // The art depends on whether m_item is set, which is why SetItem invalidates the frame.
    UiArtDrawQuad(ThisFrame(), m_item ? MAIL_ART_SLOT_FULL : MAIL_ART_SLOT_EMPTY, 1,
                  {MAIL_ART_SLOT_SIZE, MAIL_ART_SLOT_SIZE}, params, {msg->x0, msg->y0, msg->x1, msg->y1}, 0);
}

void CSendItemSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = SEND_SLOT_SIZE;
    msg->answer[1] = SEND_SLOT_SIZE;
}

}  // namespace

}  // namespace Ui::Mail

// The class sits in an unnamed namespace, so other source files make a slot through this
// procedure.
void MailSendItemSlotProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Mail::CSendItemSlotFrame::FrameProc(hdr, param, out);
}
