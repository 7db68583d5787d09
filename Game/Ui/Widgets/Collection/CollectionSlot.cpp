// One collectible's slot: the collectible's item, dimmed while nothing is
// stored, with the number stored; the hover and drop highlights; the item
// tool-tip; dragging the collectible out, and taking it out into the
// character's inventory with a modified press or from the slot's menu.

#include "Game/Ui/Widgets/Collection/Collection.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCollection.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/DragInertia/DragInertia.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemDefImage.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemInt.h"
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

namespace Ui::Collection {

namespace {

// Shows one collectible and turns mouse input into drags and take-out requests. SetCollectible,
// count notifications, hover changes and drag messages all end in Refresh, which reads the stored
// count from the manager again and updates the image and highlight children. Taking out goes
// through PlanTakeOut, whether it is only checked for the menu or really requested. A request
// leaves the displayed count alone; the slot follows when the manager reports the change.
constexpr uint32_t SLOT_IMAGE_STYLE = FRAME_STYLE_NOTIFY | FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t SLOT_HIGHLIGHT_STYLE = FRAME_STYLE_NATIVE_TO_PARENT;
// The button bits cover the two buttons that the mouse-down handler tests, 0 and 2.
constexpr uint32_t SLOT_MOUSE = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_BUTTON2 | FRAME_MOUSE_ENABLE_HOVER;
constexpr int32_t SLOT_LAYER_IMAGE = 0;
// The highlight covers the whole slot, item image included, so the two children get layers of
// their own.
constexpr int32_t SLOT_LAYER_HIGHLIGHT = 1;
constexpr uint32_t SLOT_BUTTON_LEFT = 0;
constexpr uint32_t SLOT_BUTTON_RIGHT = 2;
// The press modifier that takes the collectible out at once.
constexpr uint32_t SLOT_TAKE_OUT_MODIFIER = 0x1;
constexpr uint32_t SLOT_DROP_ON_RELEASE = 0;
constexpr float SLOT_FULL_OPACITY = 1.0f;

// One take-out: the manager's slot, how many, and the inventory slot.
struct SlotTakeOut {
    // Meaningful only after PlanTakeOut has returned true; on failure the fields must not be used.
    uint32_t slotIndex;
    uint32_t quantity;
    uint32_t inventorySlot;
};

class CCollectionSlot final : public TFrame<CCollectionSlot, ICollectionSlot>,
                              public CharClient::ICollectionMgrNotify {
public:
    ~CCollectionSlot();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*);
    // Ends a press that never became a drag, so that later moves with the button up don't count
    // towards the threshold.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*) { InteractionDragReset(&m_drag); }
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_BEGIN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);

    // ICollectionSlot
    void SetCollectible(const Content::ICollectionDef* collectionDef,
                        const Content::ICollectible* collectible) override;

    // CharClient::ICollectionMgrNotify
    void OnCollectibleCountChanged(CharClient::ICollectionMgr*, const Content::ICollectionDef* collectionDef,
                                   const Content::ICollectible* collectible, uint8_t, uint8_t) override;

private:
    IItemDefImage* Image() const;
    void Refresh();
    uint32_t HighlightArt() const;
    void ShowToolTip();
    void CloseMenu();
    void OpenMenu(Vec2 at);
    void BeginDrag();
    bool PlanTakeOut(SlotTakeOut* takeOut) const;
    bool CanTakeOut() const;
    void TakeOut();

    // Fetched once in OnCreate and null when there was no controlled player then. The destructor
    // unregisters from this same pointer, so it must not be swapped without moving the
    // registration too.
    CharClient::ICollectionMgr* m_manager = nullptr;
    const Content::ICollectionDef* m_collectionDef = nullptr;
    const Content::ICollectible* m_collectible = nullptr;
    // The count as of the last Refresh, its only writer. The highlight choice and the take-out
    // quantity both read it.
    uint32_t m_stored = 0;
    InteractionDrag m_drag = {ITEM_SLOT_DRAG_THRESHOLD, 0, {}};
    bool m_dropHighlight = false;
};

void CCollectionSlot::OnCreate(const void*) {
    m_manager = CollectionManager();
    if (m_manager)
        m_manager->AddNotify(this);
    const uint32_t self = ThisFrame();
    // This message brings both the start and the end of a drag, which switch the drop highlight on
    // and off.
    FrameRegisterMsg(self, FRAME_MSG_DRAG_BEGIN);
    FrameEnableMouse(self, SLOT_MOUSE);
    if (const uint32_t image = FrameCreate(self, SLOT_IMAGE_STYLE, COLLECTION_SLOT_CHILD_IMAGE, ItemDefImageFrameProc, nullptr)) {
        // The children take no mouse input, which leaves presses and hovering to the slot itself.
        FrameEnableMouse(image, 0);
        FrameSetLayer(image, SLOT_LAYER_IMAGE);
    }
    const uint32_t highlight =
        FrameCreate(self, SLOT_HIGHLIGHT_STYLE, COLLECTION_SLOT_CHILD_HIGHLIGHT, SimpleImageFrameProc, nullptr);
    if (highlight) {
        FrameEnableMouse(highlight, 0);
        FrameSetLayer(highlight, SLOT_LAYER_HIGHLIGHT);
        InvIntInitSlotOverlay(CtlInstanceFromFrame<ISimpleImageFrame>(highlight));
    }
    // Comes last because Refresh fills the children created above. No collectible is set yet, so
    // the slot starts out empty.
    Refresh();
}

// The manager was given a pointer to this object, which must be withdrawn before the object goes.
CCollectionSlot::~CCollectionSlot() {
    if (m_manager)
        m_manager->RemoveNotify(this);
}

IItemDefImage* CCollectionSlot::Image() const {
    const uint32_t image = GetChildFrame(COLLECTION_SLOT_CHILD_IMAGE);
    return image ? CtlInstanceFromFrame<IItemDefImage>(image) : nullptr;
}

void CCollectionSlot::SetCollectible(const Content::ICollectionDef* collectionDef,
                                     const Content::ICollectible* collectible) {
    m_collectionDef = collectionDef;
    m_collectible = collectible;
    Refresh();
}

void CCollectionSlot::OnCollectibleCountChanged(CharClient::ICollectionMgr*,
                                                const Content::ICollectionDef* collectionDef,
                                                const Content::ICollectible* collectible, uint8_t, uint8_t) {
    // Both pointers must match, since the manager also reports other collectibles. The counts
    // passed along are ignored; Refresh asks the manager for the current one.
    if (collectionDef == m_collectionDef && collectible == m_collectible)
        Refresh();
}

// Without a collection or collectible the slot shows empty.
void CCollectionSlot::Refresh() {
    const bool shown = m_collectionDef && m_collectible;
    // The whole chain of tests is the condition, so a missing collectible, a missing manager or a
    // negative slot index each give 0. This must run before the opacity and highlight below, which
    // depend on the new count.
    m_stored = shown && m_manager && m_collectible->GetSlotIndex() >= 0
                   ? m_manager->GetCollectibleCount(m_collectionDef->GetDataId(), uint32_t(m_collectible->GetSlotIndex()))
                   : 0;
    if (IItemDefImage* image = Image()) {
        image->SetItemDef(shown ? m_collectible->GetItem() : nullptr, nullptr);
        // A collection that gives out one at a time shows no number, but the dimming still follows
        // the real count: with 3 stored the image gets count 0 at full opacity.
        const bool counted = shown && !(m_collectionDef->GetFlags() & COLLECTION_DEF_FLAG_ONE_AT_A_TIME);
        image->SetCount(counted ? m_stored : 0);
        FrameSetOpacity(GetChildFrame(COLLECTION_SLOT_CHILD_IMAGE),
                        m_stored ? SLOT_FULL_OPACITY : COLLECTION_SLOT_EMPTY_OPACITY);
    }
    if (const uint32_t highlight = GetChildFrame(COLLECTION_SLOT_CHILD_HIGHLIGHT)) {
        const uint32_t art = HighlightArt();
        // The CUiArtName temporary lasts only until the end of this statement, so its text is
        // handed over within the same expression. Null stands for no highlight.
        CtlInstanceFromFrame<ISimpleImageFrame>(highlight)->SetImageName(art ? CUiArtName(art).Get() : nullptr);
    }
}

// A drop highlight wins over hovering, and 0 means no art. The hover art depends on m_stored, so
// Refresh updates the count before calling this.
uint32_t CCollectionSlot::HighlightArt() const {
    if (m_dropHighlight)
        return COLLECTION_ART_DROP;
    if (!FrameIsMouseOver(ThisFrame()))
        return 0;
    return m_stored ? COLLECTION_ART_HOVER_STORED : COLLECTION_ART_HOVER_EMPTY;
}

void CCollectionSlot::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    InvIntDrawSlotBackground(ThisFrame(), {paint->x0, paint->y0, paint->x1, paint->y1});
}

// The item image centred at the inventory's item size; the highlight over
// the whole slot.
void CCollectionSlot::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const FrameRect whole = {sized->x0, sized->y0, sized->x1, sized->y1};
    if (const uint32_t image = GetChildFrame(COLLECTION_SLOT_CHILD_IMAGE)) {
        const Vec2 size = UiPointMinus4(InvIntGetSlotSize());
        // Half of the space left over goes on each side: an item 60 wide in a slot from 0 to 64
        // starts at 2 and ends at 62.
        const float x = (whole.x0 + whole.x1 - size.x) / 2;
        const float y = (whole.y0 + whole.y1 - size.y) / 2;
        FrameSetRect(image, {x, y, x + size.x, y + size.y});
    }
    if (const uint32_t highlight = GetChildFrame(COLLECTION_SLOT_CHILD_HIGHLIGHT))
        FrameSetRect(highlight, whole);
}

void CCollectionSlot::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
    // The slot asks for the full inventory slot size, while the item image inside uses the size
    // reduced by UiPointMinus4.
    const Vec2 size = InvIntGetSlotSize();
    answer[0] = size.x;
    answer[1] = size.y;
}

void CCollectionSlot::ShowToolTip() {
    // The old tool-tip goes first because the new one uses the same child code. It goes even when
    // there is no collectible to describe.
    if (const uint32_t toolTip = GetChildFrame(COLLECTION_SLOT_CHILD_TOOL_TIP))
        FrameDestroy(toolTip);
    if (IItemDefImage* image = Image(); image && m_collectible)
        ItemDefImageShowToolTip(ThisFrame(), COLLECTION_SLOT_CHILD_TOOL_TIP, image, true);
}

void CCollectionSlot::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    if (param)
        ShowToolTip();
    // Runs with or without param, as HighlightArt asks afresh whether the mouse is over the slot;
    // otherwise the hover art would stay after the mouse had left.
    Refresh();
}

void CCollectionSlot::CloseMenu() {
    if (const uint32_t menu = GetChildFrame(COLLECTION_SLOT_CHILD_MENU))
        FrameDestroy(menu);
}

void CCollectionSlot::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (mouse->button == SLOT_BUTTON_LEFT) {
        if (mouse->modifiers & SLOT_TAKE_OUT_MODIFIER) {
            TakeOut();
            // Returning here keeps the drag unarmed, so moving the mouse after a take-out press
            // doesn't also drag the collectible.
            return;
        }
        InteractionDragArm(&m_drag, {mouse->x, mouse->y});
        CloseMenu();
    } else if (mouse->button == SLOT_BUTTON_RIGHT && CanTakeOut()) {
        OpenMenu({mouse->x, mouse->y});
    }
}

void CCollectionSlot::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    // A press alone starts nothing; the move has to pass the threshold. The collectible test keeps
    // the assertion in BeginDrag true for empty slots.
    if (InteractionDragCheck(&m_drag, {mouse->x, mouse->y}) && m_collectible)
        BeginDrag();
}

// The collectible leaves the collection with the drag; the cursor shows
// its item.
void CCollectionSlot::BeginDrag() {
    ASSERTMSG(m_collectible, "m_collectible");
    if (!m_collectible || !m_collectionDef)
        return;
    // The record names the collectible by collection id and slot index, so whoever receives the
    // drop needs no pointer from this slot.
    const InvDragCollectionItem record = {m_collectionDef->GetDataId(), uint32_t(m_collectible->GetSlotIndex())};
    const uint32_t self = ThisFrame();
    FrameDragBegin(self, SLOT_BUTTON_LEFT, SLOT_DROP_ON_RELEASE, MOUSE_OP_CODE_COLLECTION_ITEM, &record, sizeof(record));
    // The drag may not have started, and the cursor image is made only once this slot is the
    // source.
    if (!FrameIsDragSource(self))
        return;
    const Vec2 size = UiPointMinus4(InvIntGetSlotSize());
    // The last pair is half the cursor's size, cut to whole numbers: a width of 61 gives 30.
    const uint32_t cursor = FrameCursorDragBegin(0, ItemDefImageFrameProc, nullptr, size,
                                                 {uint32_t(size.x / 2), uint32_t(size.y / 2)});
    if (cursor) {
        FrameEnableMouse(cursor, 0);
        CtlInstanceFromFrame<IItemDefImage>(cursor)->SetItemDef(m_collectible->GetItem(), nullptr);
    }
}

void CCollectionSlot::OnMsg(TCtlMsg<FRAME_MSG_DRAG_BEGIN>, const FrameMsgHdr&, void* param, void*) {
    const auto* drag = static_cast<const FrameDragBeginMsg*>(param);
    // An ended drag is not active, which clears the flag without reading the drag's data. During a
    // drag, the slot whose collectible is the very object found for the dragged item lights up.
    // Whether the manager would accept the amount is not asked here; that is CollectionCanStore's
    // part.
    m_dropHighlight = drag->active && m_collectionDef && m_collectible &&
                      CollectionDropOf(*m_collectionDef, drag->kind, drag->data).collectible == m_collectible;
    Refresh();
}

void CCollectionSlot::OpenMenu(Vec2 at) {
    // Every menu of the slot uses the same child code, so an open one is destroyed before the next
    // is created.
    CloseMenu();
    const uint32_t menu = ContextMenuCreate(ThisFrame(), COLLECTION_SLOT_CHILD_MENU);
    ASSERTMSG(menu, "contextMenuFrameId != 0u");
    if (!menu)
        return;
    ContextMenuInit(menu, COLLECTION_MENU_TAKE_OUT, TextGetCoded(COLLECTION_TEXT_TAKE_OUT), 0);
    ContextMenuPlace(menu, at);
}

void CCollectionSlot::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    // The plan is made anew when the entry is chosen, because the stored count or the free
    // inventory slot may have changed while the menu was open.
    if (notify && notify->childCode == COLLECTION_SLOT_CHILD_MENU && notify->notifyId == CONTEXT_MENU_NOTIFY_CHOSEN &&
        notify->param == COLLECTION_MENU_TAKE_OUT)
        TakeOut();
}

// The first free slot of the character's inventory takes what one request
// carries; the menu's check and the request use the same plan.
bool CCollectionSlot::PlanTakeOut(SlotTakeOut* takeOut) const {
    // The null test for the inventory has to stand before the search for a free slot, which is the
    // last condition and writes its result straight into the plan. With 255 stored the plan asks
    // for 250, leaving 5 for another request.
    const CharClient::CInventory* inventory = CollectionInventory();
    if (!m_manager || !m_collectionDef || !m_collectible || m_collectible->GetSlotIndex() < 0 || !inventory ||
        !inventory->FindFreeInventorySlot(&takeOut->inventorySlot))
        return false;
    takeOut->slotIndex = uint32_t(m_collectible->GetSlotIndex());
    takeOut->quantity = CollectionTakeOutQuantity(*m_collectionDef, *m_collectible, m_stored);
    return true;
}

bool CCollectionSlot::CanTakeOut() const {
    SlotTakeOut plan{};
    // PlanTakeOut succeeds only with a manager and a collection, which is why m_manager can be
    // used without a test of its own after it.
    return PlanTakeOut(&plan) && m_manager->CanRemoveFromCollection(m_collectionDef, plan.slotIndex, plan.quantity,
                                                                     ConstItem::LOCATION_INVENTORY, plan.inventorySlot);
}

void CCollectionSlot::TakeOut() {
    SlotTakeOut plan{};
    // A failed plan sends nothing. After a sent request m_stored stays as it is until
    // OnCollectibleCountChanged arrives.
    if (PlanTakeOut(&plan))
        m_manager->RemoveFromCollection(m_collectionDef, plan.slotIndex, plan.quantity, ConstItem::LOCATION_INVENTORY,
                                        plan.inventorySlot);
}

}  // namespace

}  // namespace Ui::Collection

// The slot class sits in an unnamed namespace, so other files reach it through this function.
void CollectionSlotProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Collection::CCollectionSlot::FrameProc(hdr, param, out);
}
