// One collection's slot grid: a slot per collectible in the definition's
// order, and the drop target of the items and miniatures that the
// collection would receive.

#include "Game/Ui/Widgets/Collection/Collection.h"

#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/Cli/ChCliCollection.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"

#include <algorithm>

namespace Ui::Collection {

namespace {

constexpr uint32_t GRID_SLOT_STYLE = 0;

// SetCollection creates the slot frames with child codes 0 to count - 1, and layout, measuring and
// GetSlotRect rely on a slot's code being its index in the definition. Without a definition
// SlotCount is 0, so the grid is empty and takes no drops.
class CCollection final : public TFrame<CCollection, ICollection> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*);

    // ICollection
    FrameRect GetSlotRect(const Content::ICollectible* collectible) override;
    void SetCollection(const Content::ICollectionDef* collectionDef) override;

private:
    uint32_t SlotCount() const { return m_collectionDef ? m_collectionDef->GetCollectibleCount() : 0; }
    // The drag's effect: a move when the manager's check passes.
    uint32_t DropEffect(const CollectionDrop& drop) const;

    // Null until SetCollection gives one. The slot frames are built from it, so the two change
    // together there.
    const Content::ICollectionDef* m_collectionDef = nullptr;
};

void CCollection::SetCollection(const Content::ICollectionDef* collectionDef) {
    // Setting the same definition again keeps the existing slot frames and whatever state they
    // hold.
    if (collectionDef == m_collectionDef)
        return;
    const uint32_t self = ThisFrame();
    // The old slots go first because the new ones use the same child codes, from 0 up.
    FrameDestroyChildren(self);
    // Has to be stored before the loop, since SlotCount reads the count from it.
    m_collectionDef = collectionDef;
    for (uint32_t index = 0, count = SlotCount(); index < count; ++index) {
        // A slot that can't be created is left out, and the ones after it still get their own
        // index as code, so lookups by index stay right.
        if (const uint32_t slot = FrameCreate(self, GRID_SLOT_STYLE, index, CollectionSlotProc, nullptr))
            CtlInstanceFromFrame<ICollectionSlot>(slot)->SetCollectible(m_collectionDef,
                                                                        m_collectionDef->GetCollectible(index));
    }
    FrameEnableMouse(self, m_collectionDef ? uint32_t(FRAME_MOUSE_ENABLE_DROP) : 0);
    // Another number of slots can mean another number of rows, so the grid's height is asked for
    // again and the new slots get their places.
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

FrameRect CCollection::GetSlotRect(const Content::ICollectible* collectible) {
    // A null collectible fails the loop's condition at once and gives the empty rectangle.
    for (uint32_t index = 0, count = SlotCount(); collectible && index < count; ++index) {
        if (m_collectionDef->GetCollectible(index) == collectible) {
            const uint32_t slot = GetChildFrame(index);
            return slot ? FrameScreenToLocalRect(ThisFrame(), FrameGetRect(slot)) : FrameRect{};
        }
    }
    return {};
}

// Rows of slots from the top, inside the frame less the inset.
void CCollection::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // A frame of 200 by 100 leaves the slots the rectangle from (5, 5) to (195, 95).
    const FrameRect rect = {COLLECTION_GRID_INSET, COLLECTION_GRID_INSET, sized->width - COLLECTION_GRID_INSET,
                            sized->height - COLLECTION_GRID_INSET};
    const float spacing = InvIntGetSlotSpacing();
    SizingArrangeGrid(ThisFrame(), 0, SlotCount(), InvIntGetSlotSize(), rect, spacing, spacing, false, false);
}

void CCollection::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // The offered width loses the inset on both sides, so 200 leaves 190 for the slots. Below 10
    // it would turn negative and is held at 0. Slot size and spacing are the ones the SIZED
    // handler uses; other values here would ask for a height that doesn't fit the rows laid out
    // there.
    const float width = std::max(0.0f, msg->maxWidth - 2 * COLLECTION_GRID_INSET);
    const float spacing = InvIntGetSlotSpacing();
    const Vec2 grid = SizingMeasureGrid(ThisFrame(), 0, SlotCount(), InvIntGetSlotSize(), {0, 0, width, SIZING_NO_LIMIT},
                                        spacing, spacing, false);
    msg->answer[0] = msg->maxWidth;
    // Rows measuring 120 make the grid 130 high, the inset counted above and below.
    msg->answer[1] = grid.y + 2 * COLLECTION_GRID_INSET;
}

uint32_t CCollection::DropEffect(const CollectionDrop& drop) const {
    CharClient::ICollectionMgr* manager = CollectionManager();
    return manager && m_collectionDef && CollectionCanStore(*manager, *m_collectionDef, drop) ? MOUSE_OP_EFFECT_MOVE
                                                                                              : MOUSE_OP_EFFECT_NONE;
}

void CCollection::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* drag = static_cast<const FrameDragMsg*>(param);
    // Without a place for the answer there is no need to look the dragged object up.
    if (!drag->effectOut)
        return;
    *drag->effectOut = m_collectionDef ? DropEffect(CollectionDropOf(*m_collectionDef, drag->kind, drag->data))
                                       : MOUSE_OP_EFFECT_NONE;
}

// The object is looked up again: it may have gone since the drag was
// last evaluated.
void CCollection::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*) {
    const auto* drop = static_cast<const FrameDragMsg*>(param);
    CharClient::ICollectionMgr* manager = CollectionManager();
    // The drop goes on only with the move effect, the value DropEffect gives when the manager's
    // check passes.
    if (!manager || !m_collectionDef || !drop->effectOut || *drop->effectOut != MOUSE_OP_EFFECT_MOVE)
        return;
    // CollectionStore makes the manager's check once more before it sends, so a drop that was
    // allowed while hovering can still come to nothing here. The result isn't needed: this grid
    // changes nothing by itself on a drop.
    CollectionStore(*manager, *m_collectionDef, CollectionDropOf(*m_collectionDef, drop->kind, drop->data));
}

}  // namespace

}  // namespace Ui::Collection

void CollectionGridProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Collection::CCollection::FrameProc(hdr, param, out);
}
