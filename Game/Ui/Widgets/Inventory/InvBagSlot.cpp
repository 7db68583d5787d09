/*
 * Shows the bag equipped in one inventory bag slot and turns mouse and drag messages on it into
 * clicks, drags and inventory requests. SetBag registers the frame as the inventory's listener and
 * fixes the slot index; the bag itself is not stored but fetched through GetBag each time. A left
 * press arms the slot, and then either a long enough move starts a drag or the release reports a
 * click, never both. As a drop target the slot answers hovering with InvBagSlotEvaluate, and
 * InvBagSlotDrop evaluates again before it acts. Requests do not touch the picture: it follows
 * when OnBagChanged arrives.
 */
#include "Game/Ui/Widgets/Inventory/InvBagSlot.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Content/ContentItem.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Common/CommonLookup.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemImage.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

namespace Ui::Inventory {

namespace {

using ItemClient::CItem;

enum : uint32_t {
    INV_BAG_SLOT_MOUSE = FRAME_MOUSE_ENABLE_BUTTONS | FRAME_MOUSE_ENABLE_DROP | FRAME_MOUSE_ENABLE_HOVER,
    INV_BAG_SLOT_IMAGE_STYLE = 0x30,
    INV_BAG_SLOT_OVERLAY_STYLE = 0x20,
    INV_BAG_SLOT_ATTENTION_STYLE = 0x10000,
    INV_BAG_SLOT_BUTTON_LEFT = 0,
    INV_BAG_SLOT_DROP_ON_RELEASE = 0,
    INV_BAG_SLOT_BACKGROUND_SHADER = 1,
    // The bag's item sound when it is equipped here.
    INV_BAG_SLOT_SOUND_EQUIP = 0,
    // The follow-up of the soulbind confirmation: equip into bag slot n.
    INV_BAG_SLOT_SOULBIND_EQUIP_BAG = 5,
};
// The largest int32_t, so no layer number can lie above the attention animation's; the image uses
// 0 and the overlay 1.
constexpr int32_t INV_BAG_SLOT_ATTENTION_LAYER = 0x7FFFFFFF;
constexpr const char* INV_BAG_SLOT_LISTENER = "InventoryBagSlot";
// On a slot of 44 units the overlay is 44 - 2 * 3 = 38 wide and the image 44 - 2 * 5 = 34, which
// leaves a rim of 2 around the image.
constexpr float INV_BAG_SLOT_OVERLAY_INSET = 3;
constexpr float INV_BAG_SLOT_IMAGE_INSET = 5;
constexpr Vec2 INV_BAG_SLOT_CURSOR_SIZE = {50, 50};

bool InvBagIsBag(const ItemClient::IItem* item) {
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    return def && def->GetItemType() == Content::ITEM_TYPE_BAG;
}

FrameRect InvBagInset(const FrameRect& rect, float by) {
    return {rect.x0 + by, rect.y0 + by, rect.x1 - by, rect.y1 - by};
}

// The dragged item while it still lies where the drag took it.
CItem* InvBagDragged(const CharClient::CInventory& inventory, uint32_t kind, const void* data) {
    // The operation code tells what the user data is, so it has to be checked before the data is
    // read as an InvDragItem.
    if (kind != MOUSE_OP_CODE_MOVE_ITEM || !data)
        return nullptr;
    return InvDragResolve(*static_cast<const InvDragItem*>(data), inventory);
}

}  // namespace

uint32_t InvBagDefSize(const Content::IItemDef* def) {
    const Content::IItemBag* bag = def ? def->GetItemBag() : nullptr;
    // The sign is tested before the conversion, as a negative size would otherwise become a huge
    // unsigned one.
    return bag && bag->GetSize() > 0 ? uint32_t(bag->GetSize()) : 0;
}

uint32_t InvBagSlotEvaluate(const CharClient::CInventory& inventory, uint32_t bagIndex, uint32_t kind,
                            const void* data) {
    ASSERTMSG(kind != MOUSE_OP_CODE_APPLY_ITEM, "MOUSE_OP_CODE_APPLY_ITEM not implemented");
    const CItem* item = InvBagDragged(inventory, kind, data);
    // Covers foreign drags, items that have since left their place and slots past the last one. A
    // result other than none therefore guarantees a resolved item, which InvBagSlotDrop relies on.
    if (!item || bagIndex >= inventory.GetBagSlotCount())
        return MOUSE_OP_EFFECT_NONE;
    const CItem* equipped = inventory.GetBagItem(bagIndex);
    switch (static_cast<const InvDragItem*>(data)->locationType) {
    case ConstItem::LOCATION_EQUIPMENT:
        // From the equipment, only an item that is not a bag is accepted, and only if there is a
        // bag here to hold it.
        return InvBagIsBag(item) || !equipped ? MOUSE_OP_EFFECT_NONE : MOUSE_OP_EFFECT_MOVE;
    case ConstItem::LOCATION_INVENTORY_BAG_SLOT:
        // Dropping a bag on its own slot does nothing. Any other bag slot gives a swap, with no
        // comparison of sizes and even if this slot is empty.
        return static_cast<const InvDragItem*>(data)->slotIndex == bagIndex ? MOUSE_OP_EFFECT_NONE
                                                                             : MOUSE_OP_EFFECT_SWAP;
    case ConstItem::LOCATION_INVENTORY:
    case ConstItem::LOCATION_INVENTORY_ACCOUNT:
    case ConstItem::LOCATION_INVENTORY_OVERFLOW:
        if (!InvBagIsBag(item))
            return equipped ? MOUSE_OP_EFFECT_MOVE : MOUSE_OP_EFFECT_NONE;
        // Only a strictly smaller bag is refused: 15 slots onto 20 gives none, 20 onto 20 moves.
        // An empty slot takes a bag of any size.
        if (equipped && InvBagDefSize(item->GetDef()) < inventory.GetBagSize(bagIndex))
            return MOUSE_OP_EFFECT_NONE;
        return MOUSE_OP_EFFECT_MOVE;
    default: ASSERTMSG(false, "No valid case for switch variable 'sourceLocationType'"); return MOUSE_OP_EFFECT_NONE;
    }
}

bool InvBagSlotDrop(CharClient::CInventory& inventory, uint32_t bagIndex, uint32_t kind, const void* data) {
    CItem* item = InvBagDragged(inventory, kind, data);
    // Evaluated anew rather than taken from the last hover, so the drop is judged by the inventory
    // as it is now.
    switch (InvBagSlotEvaluate(inventory, bagIndex, kind, data)) {
    case MOUSE_OP_EFFECT_MOVE:
        // MOVE has two meanings: an item that is not a bag goes into the equipped bag, while a bag
        // is equipped in the slot itself.
        if (!InvBagIsBag(item))
            return inventory.RequestMoveItemToBag(item, 0, bagIndex);
        // An item that would soulbind is not requested here. The dialog gets the follow-up code
        // and the bag slot, and true then only means that it opened.
        if (item->WillSoulbind())
            return UiDialogMgr()->OpenItemSoulbind(item, INV_BAG_SLOT_SOULBIND_EQUIP_BAG, int32_t(bagIndex)) != 0;
        return inventory.RequestEquipBag(item, bagIndex);
    case MOUSE_OP_EFFECT_SWAP:
        return inventory.RequestSwapBags(static_cast<const InvDragItem*>(data)->slotIndex, bagIndex);
    default: return false;
    }
}

CBagSlotFrame::~CBagSlotFrame() {
    Listen(nullptr);
}

void CBagSlotFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, INV_BAG_SLOT_MOUSE);
    if (const uint32_t image =
            FrameCreate(self, INV_BAG_SLOT_IMAGE_STYLE, INV_BAG_SLOT_CHILD_IMAGE, ItemImageFrameProc, nullptr)) {
        // The image and the overlay take no mouse input, so presses, hovering and drops over them
        // belong to the slot frame. The image stays hidden until ShowBag finds a bag.
        FrameEnableMouse(image, 0);
        FrameSetLayer(image, 0);
        FrameShow(image, false);
    }
    if (const uint32_t overlay = FrameCreate(self, INV_BAG_SLOT_OVERLAY_STYLE, INV_BAG_SLOT_CHILD_OVERLAY,
                                             SimpleImageFrameProc, nullptr)) {
        InvIntInitSlotOverlay(CtlInstanceFromFrame<ISimpleImageFrame>(overlay));
        FrameEnableMouse(overlay, 0);
        FrameSetLayer(overlay, 1);
    }
}

void CBagSlotFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    // Ids below FRAME_MSG_EX are not control messages of this slot and pass without the assertion
    // below.
    if (hdr.msgId < FRAME_MSG_EX)
        return;
    ASSERTMSG(hdr.msgId == INV_BAG_SLOT_MSG_SET_BAG, "No valid case for switch variable 'hdr.msgId'");
    if (hdr.msgId == INV_BAG_SLOT_MSG_SET_BAG && param)
        SetBag(*static_cast<const InvBagSlotSet*>(param));
}

void CBagSlotFrame::Listen(CharClient::CInventory* inventory) {
    // The old registration is removed before the pointer changes, so there is at most one at a
    // time, even when the same inventory is passed again. Null just ends listening, as the
    // destructor uses it.
    if (m_registeredInventory)
        m_registeredInventory->RemoveNotify(this, INV_BAG_SLOT_LISTENER);
    m_registeredInventory = inventory;
    if (inventory)
        inventory->AddNotify(this, INV_BAG_SLOT_LISTENER);
}

// A slot past the inventory's bag slots shows nothing.
void CBagSlotFrame::SetBag(const InvBagSlotSet& set) {
    // Comes first, because the index is checked against the newly registered inventory.
    Listen(set.character ? set.character->GetInventory() : nullptr);
    const bool valid = m_registeredInventory && set.bagIndex < m_registeredInventory->GetBagSlotCount();
    ASSERTMSG(valid, "m_bagIndex < m_registeredInventory->GetBagSlotCount()");
    // With 5 bag slots the indices 0 to 4 are accepted and 5 becomes -1. From then on GetBag
    // returns null and drops on the slot have no effect.
    m_bagIndex = valid ? int32_t(set.bagIndex) : -1;
    ShowBag();
    RefreshOverlay();
    if (set.attention)
        AttentionAnimationCreate(ThisFrame(), INV_BAG_SLOT_CHILD_ATTENTION, INV_BAG_SLOT_ATTENTION_STYLE,
                                 INV_BAG_SLOT_ATTENTION_LAYER);
}

CItem* CBagSlotFrame::GetBag() const {
    // Null also when no inventory is registered or the index is -1, so callers need to test only
    // the result.
    return m_registeredInventory && m_bagIndex >= 0 ? m_registeredInventory->GetBagItem(uint32_t(m_bagIndex))
                                                    : nullptr;
}

void CBagSlotFrame::ShowBag() {
    const uint32_t image = GetChildFrame(INV_BAG_SLOT_CHILD_IMAGE);
    if (!image)
        return;
    CItem* bag = GetBag();
    // SetItem is called for null as well, so the hidden image does not keep the former bag.
    CtlInstanceFromFrame<IItemImage>(image)->SetItem(bag);
    FrameShow(image, bag != nullptr);
}

void CBagSlotFrame::RefreshOverlay() {
    const uint32_t self = ThisFrame();
    // The slot's own background is repainted even if the overlay child does not exist.
    FrameInvalidate(self);
    if (const uint32_t overlay = GetChildFrame(INV_BAG_SLOT_CHILD_OVERLAY)) {
        const CItem* bag = GetBag();
        InvIntSetSlotOverlay(self, bag ? bag->GetDef() : nullptr, CtlInstanceFromFrame<ISimpleImageFrame>(overlay));
    }
}

void CBagSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    FrameContentParams params;
    params.Init();
    // The same inset as the overlay's, so background and overlay cover the same area.
    const FrameRect rect = InvBagInset({paint->x0, paint->y0, paint->x1, paint->y1}, INV_BAG_SLOT_OVERLAY_INSET);
    UiArtDrawQuad(ThisFrame(), INV_BAG_SLOT_ART_BACKGROUND, INV_BAG_SLOT_BACKGROUND_SHADER, INV_INT_SLOT_ART_SIZE,
                  params, UiImageRectForSubRect(rect, INV_INT_SLOT_ART_SIZE, INV_INT_SLOT_ART_CELL), 0);
}

void CBagSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const FrameRect whole = {sized->x0, sized->y0, sized->x1, sized->y1};
    if (const uint32_t overlay = GetChildFrame(INV_BAG_SLOT_CHILD_OVERLAY))
        FrameSetRect(overlay, InvBagInset(whole, INV_BAG_SLOT_OVERLAY_INSET));
    if (const uint32_t image = GetChildFrame(INV_BAG_SLOT_CHILD_IMAGE))
        FrameSetRect(image, InvBagInset(whole, INV_BAG_SLOT_IMAGE_INSET));
    // The attention animation is placed by its centre, whereas the image and the overlay get whole
    // rectangles.
    const float centre[2] = {(whole.x0 + whole.x1) / 2, (whole.y0 + whole.y1) / 2};
    AttentionAnimationSetPosition(ThisFrame(), INV_BAG_SLOT_CHILD_ATTENTION, centre);
}

void CBagSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
    answer[0] = INV_BAG_SLOT_SIZE;
    answer[1] = INV_BAG_SLOT_SIZE;
}

void CBagSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (mouse->button != INV_BAG_SLOT_BUTTON_LEFT || !m_registeredInventory)
        return;
    // Chat links of bags come with the chat's item links.
    if (mouse->modifiers != INV_DROP_MOD_CTRL && mouse->modifiers != INV_DROP_MOD_SHIFT) {
        m_armed = true;
        m_pressAt = {mouse->x, mouse->y};
    }
    RefreshOverlay();
}

void CBagSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (!m_armed)
        return;
    const float dx = mouse->x - m_pressAt.x;
    const float dy = mouse->y - m_pressAt.y;
    // Both sides are squared, which saves the root; the threshold of 10 is about 3.2 units. A move
    // by (3, 1) gives 10 and still counts as a click, (3, 2) gives 13 and starts the drag.
    if (dx * dx + dy * dy <= INV_BAG_SLOT_DRAG_THRESHOLD)
        return;
    // Disarmed before the drag begins, so the release that ends it is not reported as a click.
    // Moving this far on an empty slot gives up the click too.
    m_armed = false;
    if (GetBag())
        BeginDrag();
}

void CBagSlotFrame::BeginDrag() {
    // Relies on the caller having checked that a bag is present. The record names the bag by id
    // and source slot, and drop targets resolve it again from these.
    const InvDragItem record = {GetBag()->GetId(), ConstItem::LOCATION_INVENTORY_BAG_SLOT, uint32_t(m_bagIndex)};
    const uint32_t self = ThisFrame();
    FrameDragBegin(self, INV_BAG_SLOT_BUTTON_LEFT, INV_BAG_SLOT_DROP_ON_RELEASE, MOUSE_OP_CODE_MOVE_ITEM, &record,
                   sizeof(record));
    // The drag may not have started, and then no cursor picture is made.
    if (!FrameIsDragSource(self))
        return;
    const Vec2 size = INV_BAG_SLOT_CURSOR_SIZE;
    // The last pair is half the size, (25, 25), the middle of the 50 by 50 picture.
    if (const uint32_t cursor = FrameCursorDragBegin(0, ItemImageFrameProc, nullptr, size,
                                                     {uint32_t(size.x / 2), uint32_t(size.y / 2)})) {
        FrameEnableMouse(cursor, 0);
        CtlInstanceFromFrame<IItemImage>(cursor)->SetItem(GetBag());
    }
}

void CBagSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*) {
    // Not armed means that the press became a drag, left the slot or was never accepted, so there
    // is no click to report.
    if (!m_armed)
        return;
    m_armed = false;
    FrameNotify(ThisFrame(), INV_BAG_SLOT_NOTIFY_CLICKED, 0, nullptr);
}

void CBagSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // Removed on entering as well as on leaving, so a second tool tip is never created under the
    // same child code.
    if (const uint32_t toolTip = GetChildFrame(INV_BAG_SLOT_CHILD_TOOL_TIP))
        FrameDestroy(toolTip);
    if (param)
        ShowToolTip();
    else
        m_armed = false;
    RefreshOverlay();
}

// The bag's name, size and occupied slots; or the empty slot's text.
void CBagSlotFrame::ShowToolTip() {
    const CItem* bag = GetBag();
    if (!bag) {
        CtlTooltipCreateTitled(ThisFrame(), INV_BAG_SLOT_CHILD_TOOL_TIP, TextGetCoded(INV_BAG_SLOT_TEXT_EMPTY),
                               nullptr, 0);
        return;
    }
    // The cast holds because GetBag returned a bag, which requires an inventory and an index of 0
    // or more.
    const uint32_t bagIndex = uint32_t(m_bagIndex);
    const uint32_t size = m_registeredInventory->GetBagSize(bagIndex);
    const uint32_t first = bagIndex * CharClient::CHAR_INVENTORY_BAG_MAX_SIZE;
    uint32_t used = 0;
    // Counts the filled slots within the bag's real size, not its whole block of slot numbers.
    // Each comparison adds 0 or 1, so a bag of 20 with 7 items gives 7.
    for (uint32_t slot = first; slot < first + size; ++slot)
        used += m_registeredInventory->GetInventorySlotItem(slot) != nullptr;
    CtlTooltipCreateTitled(ThisFrame(), INV_BAG_SLOT_CHILD_TOOL_TIP,
                           TextFormat(INV_BAG_SLOT_TEXT_BAG, TEXT_PARAM_SEGMENT1, bag->GetName(), TEXT_PARAM_NUMERIC1,
                                      size, TEXT_PARAM_NUMERIC1 + 1, used, TEXT_PARAM_END),
                           nullptr, 0);
}

void CBagSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_OVER>, const FrameMsgHdr&, void*, void*) {
    RefreshOverlay();
}

void CBagSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* drag = static_cast<const FrameDragMsg*>(param);
    // The effect is written only if the sender asked for one. A slot without a valid bag index
    // answers none.
    if (drag->effectOut)
        *drag->effectOut = m_registeredInventory && m_bagIndex >= 0
                               ? InvBagSlotEvaluate(*m_registeredInventory, uint32_t(m_bagIndex), drag->kind, drag->data)
                               : MOUSE_OP_EFFECT_NONE;
    RefreshOverlay();
}

void CBagSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*) {
    const auto* drag = static_cast<const FrameDragMsg*>(param);
    // The result is not needed here: an accepted request shows up later through OnBagChanged.
    if (m_registeredInventory && m_bagIndex >= 0)
        InvBagSlotDrop(*m_registeredInventory, uint32_t(m_bagIndex), drag->kind, drag->data);
    RefreshOverlay();
}

void CBagSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_SOURCE_EFFECT>, const FrameMsgHdr&, void* param, void*) {
    const auto* drag = static_cast<const FrameDragMsg*>(param);
    ASSERTMSG(drag->kind != MOUSE_OP_CODE_APPLY_ITEM, "MOUSE_OP_CODE_APPLY_ITEM not implemented");
    FrameSetCursor(ThisFrame(), InvDragSourceCursor(drag->kind, drag->effect));
}

void CBagSlotFrame::OnMsg(TCtlMsg<FRAME_MSG_DRAG_SOURCE>, const FrameMsgHdr&, void*, void*) {
    // The drag from this slot is over, so the press state and the cursor set during the drag are
    // both reset.
    m_armed = false;
    FrameSetCursor(ThisFrame(), INV_DRAG_CURSOR_DEFAULT);
    RefreshOverlay();
}

void CBagSlotFrame::OnBagChanged(CharClient::CCharacter* owner, CItem* bagItem, uint32_t bagSlot) {
    ASSERTMSG(owner && owner->GetInventory() == m_registeredInventory,
              "character->GetInventory() == m_registeredInventory");
    // An index of -1 matches no real bag slot. The sound is played only when a bag arrived, as
    // bagItem is null when the slot was emptied.
    if (int32_t(bagSlot) == m_bagIndex) {
        ShowBag();
        if (bagItem)
            UiPlayItemSound(bagItem->GetDef(), INV_BAG_SLOT_SOUND_EQUIP);
    }
    RefreshOverlay();
}

void CBagSlotFrame::OnInventoryDestroyed(CharClient::CCharacter*) {
    // Listening ends first, so GetBag already returns null when ShowBag runs and the image is
    // cleared and hidden.
    Listen(nullptr);
    ShowBag();
}

}  // namespace Ui::Inventory

void InvBagSlotProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Inventory::CBagSlotFrame::FrameProc(hdr, param, out);
}
