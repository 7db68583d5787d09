// One item slot of a vault bag: the item stored at (bag, item slot) of the
// bank session with its count, on the inventory's slot look. It drags its
// item to other vault slots (a swap) and to inventory slots (a
// withdrawal), and takes vault items (a swap) and inventory items into an
// empty slot (a deposit), each as the session's checks allow.

#include "Game/Ui/Widgets/GuildBank/GuildBankVault.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Content/ContentContext.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemDefImage.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemInt.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

namespace Ui::GuildBank {

namespace {

using GuildClient::IBankSession;

// The wheel is left out, so the slot does not ask for wheel input itself.
constexpr uint32_t VAULT_SLOT_MOUSE = FRAME_MOUSE_ENABLE_ALL & ~FRAME_MOUSE_ENABLE_WHEEL;
constexpr uint32_t VAULT_SLOT_OVERLAY_STYLE = FRAME_STYLE_NATIVE_TO_PARENT;
constexpr uint32_t VAULT_SLOT_IMAGE_STYLE = 0;
constexpr uint32_t VAULT_SLOT_LAYER_IMAGE = 0;
constexpr uint32_t VAULT_SLOT_LAYER_OVERLAY = 3;
constexpr uint32_t VAULT_SLOT_BUTTON_LEFT = 0;
constexpr uint32_t VAULT_SLOT_DROP_ON_RELEASE = 0;

// The controlled character's inventory, null before it is ready.
CharClient::CInventory* VaultPlayerInventory() {
    // Either step may give null, the context or the controlled character, so callers must test the
    // result before use.
    CharClient::CContext* characters = CharClientContext();
    CharClient::CCharacter* character = characters ? characters->GetControlledCharacter() : nullptr;
    return character ? character->GetInventory() : nullptr;
}

// The frame caches only the item's definition; the count and the permissions are read from the
// session when needed. Its picture and overlay are child frames looked up by child id each time,
// so every use must allow for a missing child.
class CVaultItemSlot final : public TFrame<CVaultItemSlot, IVaultItemSlot>, public GuildClient::IBankSessionNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*);
    // A press released before the pointer has moved far enough is a plain click and starts no
    // drag.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*) { m_armed = false; }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    // Draws the overlay again with no drag effect; the effect for a hovering drag comes from the
    // target move message.
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_OVER>, const FrameMsgHdr&, void*, void*) { Refresh(); }
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*);

    // IVaultItemSlot
    void SetSlot(uint32_t bagSlotIndex, uint32_t itemSlotIndex) override;

    // GuildClient::IBankSessionNotify; slot -1 is the whole bag.
    void OnBagItemChanged(IBankSession* session, uint32_t bagSlotIndex, uint32_t itemSlotIndex) override;
    void OnBankSessionClosed(IBankSession* session) override { m_session.Release(session); }

private:
    IItemDefImage* Image() const {
        const uint32_t image = GetChildFrame(VAULT_SLOT_CHILD_IMAGE);
        return image ? CtlInstanceFromFrame<IItemDefImage>(image) : nullptr;
    }
    // Reads the item at (m_bag, m_slot) again and brings the picture, count and overlay in line
    // with it.
    void ShowItem();
    void Refresh(uint32_t dragEffect = FRAME_DRAG_EFFECT_UNSET);
    // Needs m_item to be set, which the mouse move handler has tested before it calls.
    void BeginDrag();
    // The effect of dropping the drag here; the inventory item's place
    // into *source for a deposit.
    uint32_t Evaluate(uint32_t kind, const void* data, InvDragItem* source) const;

    // Both stay VAULT_UNSET until SetSlot; Evaluate refuses every drop while the bag is unset.
    uint32_t m_bag = VAULT_UNSET;
    uint32_t m_slot = VAULT_UNSET;
    // Null for an empty slot or when there is no session. Drags and tool tips start only when it
    // is set.
    const Content::IItemDef* m_item = nullptr;
    // True between a left press and the release or the start of a drag; m_pressAt has meaning only
    // in that time.
    bool m_armed = false;
    Vec2 m_pressAt{};
    CGuildBankSessionLink m_session{this};
};

void CVaultItemSlot::OnCreate(const void*) {
    // Without a session the slot gets no mouse input and no children; the other methods then find
    // no child frame and skip the drawing of it.
    if (!m_session.Attach())
        return;
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, VAULT_SLOT_MOUSE);
    if (const uint32_t overlay =
            FrameCreate(self, VAULT_SLOT_OVERLAY_STYLE, VAULT_SLOT_CHILD_OVERLAY, SimpleImageFrameProc, nullptr)) {
        InvIntInitSlotOverlay(CtlInstanceFromFrame<ISimpleImageFrame>(overlay));
        // The overlay and the picture lie over the slot, so their own mouse input is off and the
        // slot itself gets the presses and moves.
        FrameEnableMouse(overlay, 0);
        FrameSetLayer(overlay, VAULT_SLOT_LAYER_OVERLAY);
    }
    if (const uint32_t image =
            FrameCreate(self, VAULT_SLOT_IMAGE_STYLE, VAULT_SLOT_CHILD_IMAGE, ItemDefImageFrameProc, nullptr)) {
        FrameEnableMouse(image, 0);
        FrameSetLayer(image, VAULT_SLOT_LAYER_IMAGE);
    }
}

void CVaultItemSlot::SetSlot(uint32_t bagSlotIndex, uint32_t itemSlotIndex) {
    m_bag = bagSlotIndex;
    m_slot = itemSlotIndex;
    ShowItem();
}

void CVaultItemSlot::OnBagItemChanged(IBankSession* session, uint32_t bagSlotIndex, uint32_t itemSlotIndex) {
    // For a slot showing bag 2, slot 5, a notice for (2, 5) or for the whole of bag 2 reloads it,
    // while (2, 6) or any slot of bag 3 is ignored.
    if (!m_session.IsHeld(session) || bagSlotIndex != m_bag)
        return;
    if (itemSlotIndex == m_slot || itemSlotIndex == VAULT_UNSET)
        ShowItem();
}

void CVaultItemSlot::ShowItem() {
    IBankSession* session = m_session.Get();
    m_item = session ? session->GetItem(m_bag, m_slot) : nullptr;
    if (IItemDefImage* image = Image()) {
        image->SetItemDef(m_item, nullptr);
        // A set m_item implies a session, since it is null without one, so the session needs no
        // test of its own here.
        image->SetCount(m_item ? session->GetItemQuantity(m_bag, m_slot) : 0);
        FrameShow(GetChildFrame(VAULT_SLOT_CHILD_IMAGE), m_item != nullptr);
    }
    // Must follow the change of m_item, because the overlay is chosen from it.
    Refresh();
}

void CVaultItemSlot::Refresh(uint32_t dragEffect) {
    const uint32_t self = ThisFrame();
    FrameInvalidate(self);
    if (const uint32_t overlay = GetChildFrame(VAULT_SLOT_CHILD_OVERLAY))
        InvIntSetSlotOverlay(self, m_item, CtlInstanceFromFrame<ISimpleImageFrame>(overlay), dragEffect);
}

void CVaultItemSlot::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (!mouse || mouse->button != VAULT_SLOT_BUTTON_LEFT)
        return;
    m_armed = true;
    // The drag distance is measured from this point, not from the last move, so slow movement adds
    // up.
    m_pressAt = {mouse->x, mouse->y};
}

void CVaultItemSlot::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (!mouse || !m_armed || !m_item)
        return;
    const float dx = mouse->x - m_pressAt.x;
    const float dy = mouse->y - m_pressAt.y;
    // Squared distances are compared, so the threshold is a squared length too: a move of 3 across
    // and 4 down counts as 25. A distance equal to the threshold does not yet start a drag.
    if (dx * dx + dy * dy <= VAULT_SLOT_DRAG_THRESHOLD)
        return;
    // Disarmed first, so that further moves of the same press cannot begin a second drag.
    m_armed = false;
    BeginDrag();
}

void CVaultItemSlot::BeginDrag() {
    // The record names the source by bag and slot; a vault slot that takes the drop hands these
    // two to the session for the swap.
    const InvDragGuildBankItem record = {m_item->GetDataId(), m_bag, m_slot};
    const uint32_t self = ThisFrame();
    FrameDragBegin(self, VAULT_SLOT_BUTTON_LEFT, VAULT_SLOT_DROP_ON_RELEASE, MOUSE_OP_CODE_GUILD_BANK_ITEM, &record,
                   sizeof(record));
    // The drag may not have begun; then no cursor picture is made.
    if (!FrameIsDragSource(self))
        return;
    // The cursor shows the item at the size it has in the slot, held at its middle: a slot of 64
    // by 64 gives a picture of 60 by 60 with the hot spot at (30, 30).
    const Vec2 size = UiPointMinus4(InvIntGetSlotSize());
    const uint32_t cursor = FrameCursorDragBegin(0, ItemDefImageFrameProc, nullptr, size,
                                                 {uint32_t(size.x / 2), uint32_t(size.y / 2)});
    if (cursor) {
        // The picture travels under the pointer and must not take mouse input meant for the slots
        // below.
        FrameEnableMouse(cursor, 0);
        CtlInstanceFromFrame<IItemDefImage>(cursor)->SetItemDef(m_item, nullptr);
    }
}

void CVaultItemSlot::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // The old tool tip goes first in every case, so entering again never leaves two, and a message
    // without a parameter, or an empty slot, ends with none.
    if (const uint32_t toolTip = GetChildFrame(VAULT_SLOT_CHILD_TOOL_TIP))
        FrameDestroy(toolTip);
    if (param && m_item) {
        if (IItemDefImage* image = Image())
            ItemDefImageShowToolTip(ThisFrame(), VAULT_SLOT_CHILD_TOOL_TIP, image, true);
    }
    Refresh();
}

// Changes nothing in the vault, so it can run on each move of a drag and once more at the drop.
// *source is filled only for an inventory item that still resolves, and callers use it only when
// the answer is MOUSE_OP_EFFECT_MOVE.
uint32_t CVaultItemSlot::Evaluate(uint32_t kind, const void* data, InvDragItem* source) const {
    IBankSession* session = m_session.Get();
    if (!session || !data || m_bag == VAULT_UNSET)
        return MOUSE_OP_EFFECT_NONE;
    if (kind == MOUSE_OP_CODE_GUILD_BANK_ITEM) {
        const auto* record = static_cast<const InvDragGuildBankItem*>(data);
        // An item dropped back on its own slot is no swap, and the session is not asked about it.
        const bool self = record->vaultEntry == m_bag && record->vaultSlot == m_slot;
        return !self && session->CanSwapItems(record->vaultEntry, record->vaultSlot, m_bag, m_slot)
                   ? MOUSE_OP_EFFECT_SWAP
                   : MOUSE_OP_EFFECT_NONE;
    }
    // The kind tells what data points to, so it must be settled before the cast below.
    if (kind != MOUSE_OP_CODE_MOVE_ITEM)
        return MOUSE_OP_EFFECT_NONE;
    // The dragged item must still lie where the drag took it.
    const auto* record = static_cast<const InvDragItem*>(data);
    const CharClient::CInventory* inventory = VaultPlayerInventory();
    if (!inventory || !InvDragResolve(*record, *inventory))
        return MOUSE_OP_EFFECT_NONE;
    *source = *record;
    // Whether this slot can take the item is left to the session's check.
    return session->CanDepositItem(record->locationType, record->slotIndex, m_bag, m_slot) ? MOUSE_OP_EFFECT_MOVE
                                                                                           : MOUSE_OP_EFFECT_NONE;
}

void CVaultItemSlot::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* drag = static_cast<const FrameDragMsg*>(param);
    InvDragItem source{};
    const uint32_t effect = drag ? Evaluate(drag->kind, drag->data, &source) : MOUSE_OP_EFFECT_NONE;
    // The answer goes back through the message, and the same effect is then drawn on the overlay,
    // so the two agree.
    if (drag && drag->effectOut)
        *drag->effectOut = effect;
    Refresh(effect);
}

// Evaluated again: the vault or the inventory may have changed since.
void CVaultItemSlot::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*) {
    const auto* drop = static_cast<const FrameDragMsg*>(param);
    InvDragItem source{};
    // The effect carried by the message is compared with a fresh evaluation, and the slot acts
    // only if both agree. If a swap was offered but the session no longer allows it, the fresh
    // effect is none and nothing is requested. Without effectOut the asked effect is none, so
    // neither branch runs.
    const uint32_t asked = drop && drop->effectOut ? *drop->effectOut : MOUSE_OP_EFFECT_NONE;
    const uint32_t effect = drop ? Evaluate(drop->kind, drop->data, &source) : MOUSE_OP_EFFECT_NONE;
    IBankSession* session = m_session.Get();
    if (session && effect == asked && effect == MOUSE_OP_EFFECT_SWAP) {
        // The swap effect comes only from a vault item record with data present, so this cast
        // holds.
        const auto* record = static_cast<const InvDragGuildBankItem*>(drop->data);
        session->SwapItems(record->vaultEntry, record->vaultSlot, m_bag, m_slot);
    } else if (session && effect == asked && effect == MOUSE_OP_EFFECT_MOVE) {
        // The request does not touch m_item or the picture; they change when the session reports
        // the slot through OnBagItemChanged.
        session->DepositItem(source.locationType, source.slotIndex, m_bag, m_slot);
    }
    // Clears the drag effect from the overlay, whether or not the drop was taken.
    Refresh();
}

void CVaultItemSlot::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    // Only the background is painted here; the item and the overlay are child frames.
    InvIntDrawSlotBackground(ThisFrame(), {paint->x0, paint->y0, paint->x1, paint->y1});
}

// The item's picture is centred at the slot size less 4 both ways.
void CVaultItemSlot::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const FrameRect whole = {sized->x0, sized->y0, sized->x1, sized->y1};
    if (const uint32_t image = GetChildFrame(VAULT_SLOT_CHILD_IMAGE)) {
        const Vec2 size = UiPointMinus4(InvIntGetSlotSize());
        // The size comes from the inventory's slot size, not from this frame: with a slot size of
        // 64 the picture is 60 wide, so a frame from 0 to 64 places it from 2 to 62, and one from
        // 0 to 100 from 20 to 80.
        const float x = (whole.x0 + whole.x1 - size.x) / 2;
        const float y = (whole.y0 + whole.y1 - size.y) / 2;
        FrameSetRect(image, {x, y, x + size.x, y + size.y});
    }
    if (const uint32_t overlay = GetChildFrame(VAULT_SLOT_CHILD_OVERLAY))
        FrameSetRect(overlay, whole);
}

void CVaultItemSlot::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // The inventory's slot size is used, so vault and inventory slots match.
    const Vec2 size = InvIntGetSlotSize();
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

}  // namespace

}  // namespace Ui::GuildBank

// The class is local to its source file; other code creates a slot through this procedure and
// reaches it by the IVaultItemSlot interface.
void GuildBankVaultItemSlotProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildBank::CVaultItemSlot::FrameProc(hdr, param, out);
}
