/*
 * Keeps a child definition image in step with one item. SetItem registers this object as the
 * item's listener and pushes the item's whole state to the child through Refresh; after that, each
 * item event updates just the part it concerns. A non-null m_item means that this object is
 * registered with that item, and Listen is the one place that changes either. The image does not
 * own the item: whichever of the two goes first, the registration is ended through
 * Listen(nullptr).
 */
#include "Game/Ui/Widgets/Common/ItemImage/ItemImage.h"

#include "Engine/Frame/FrameMouse.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemDefImage.h"
#include "Game/Ui/Widgets/Common/ItemImage/ItemInt.h"

namespace {

enum : uint32_t {
    // The definition image fills the image, has it as its notify target and
    // takes no mouse input of its own.
    ITEM_IMAGE_DEF_IMAGE_STYLE = FRAME_STYLE_NOTIFY | FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_ROOT_CHILD,
    ITEM_IMAGE_MOUSE_OVER = FRAME_MOUSE_ENABLE_HOVER,
};

}  // namespace

namespace Ui::ItemImage {

// The presence of the uses part decides, not its value: an item with no uses left counts 0, even
// with a stack of 1.
uint32_t ItemImageCountOf(ItemClient::IItem& item) {
    if (const ItemClient::IItemUses* uses = item.GetItemUses())
        return uses->GetUses();
    return item.GetQuantity();
}

class CItemImage final : public TFrame<CItemImage, IItemImage>, public ItemClient::IItemNotify {
public:
    // Without this the item would keep a pointer to a destroyed listener and call it at its next
    // event.
    ~CItemImage() { Listen(nullptr); }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        const uint32_t defImage = FrameCreate(self, ITEM_IMAGE_DEF_IMAGE_STYLE, ITEM_IMAGE_CHILD_DEF_IMAGE,
                                              ItemDefImageFrameProc, static_cast<IItemImage*>(this));
        // The definition image turned on hovering in its own OnCreate. It is turned off here,
        // after creation, so that the mouse reaches this frame and the item's tool tip opens.
        if (defImage)
            FrameEnableMouse(defImage, 0);
        FrameEnableMouse(self, ITEM_IMAGE_MOUSE_OVER);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        if (param)
            ItemImageShowToolTip(ThisFrame(), ITEM_IMAGE_CHILD_TOOL_TIP, this, true);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }

    ItemClient::IItem* GetItem() const override { return m_item; }

    void SetItem(ItemClient::IItem* item) override {
        // Setting the same item again does not refresh the child or register twice.
        if (item == m_item)
            return;
        Listen(item);
        Refresh();
    }

    void OnItemStateChanged(ItemClient::IItem* item) override {
        if (IItemDefImage* image = ImageOf(item))
            image->SetEnabled(item->TestBindAndTimer());
    }

    // Bind states serve directly as overlay kinds: 1 shows overlay A and 2 overlay B.
    void OnItemBindStateChanged(ItemClient::IItem* item, uint32_t, uint32_t newState) override {
        if (IItemDefImage* image = ImageOf(item))
            image->SetOverlay(newState);
    }

    void OnItemQuantityChanged(ItemClient::IItem* item, uint32_t) override { ShowCount(item); }

    void OnItemUsesChanged(ItemClient::IItem* item, uint32_t) override { ShowCount(item); }

    // A transmutation changes the definition shown or its icon.
    void OnItemSkinChanged(ItemClient::IItem* item) override {
        if (IItemDefImage* image = ImageOf(item))
            image->SetItemDef(item->GetDef(), item->GetIconOverride());
    }

    // Another item's end is ignored without an assertion, unlike the other events. Listen calls
    // RemoveNotify on the item that is going, so the item must send this event while its listener
    // list still works.
    void OnItemDestroyed(ItemClient::IItem* item) override {
        if (item != m_item)
            return;
        Listen(nullptr);
        Refresh();
    }

private:
    IItemDefImage* DefImage() const {
        const uint32_t child = GetChildFrame(ITEM_IMAGE_CHILD_DEF_IMAGE);
        return child ? CtlInstanceFromFrame<IItemDefImage>(child) : nullptr;
    }

    // The definition image when the event is the shown item's.
    IItemDefImage* ImageOf(ItemClient::IItem* item) const {
        ASSERTMSG(item == m_item, "item == m_item");
        // Tested again because the assertion can return; an event naming another item then changes
        // nothing.
        return item && item == m_item ? DefImage() : nullptr;
    }

    // Leaves the old item before m_item is overwritten, as its pointer is needed for that. Null
    // just stops listening.
    void Listen(ItemClient::IItem* item) {
        if (m_item)
            m_item->RemoveNotify(this);
        m_item = item;
        if (m_item)
            m_item->AddNotify(this);
    }

    void ShowCount(ItemClient::IItem* item) {
        if (IItemDefImage* image = ImageOf(item))
            image->SetCount(ItemImageCountOf(*item));
    }

    void Refresh() {
        IItemDefImage* image = DefImage();
        if (!image)
            return;
        // Without an item the child goes back to the values a new definition image starts with.
        if (!m_item) {
            image->SetEnabled(1);
            image->SetOverlay(ITEM_IMAGE_OVERLAY_NONE);
            image->SetItemDef(nullptr, nullptr);
            image->SetCount(0);
            return;
        }
        image->SetEnabled(m_item->TestBindAndTimer());
        image->SetOverlay(m_item->GetBindState());
        image->SetItemDef(m_item->GetDef(), m_item->GetIconOverride());
        image->SetCount(ItemImageCountOf(*m_item));
    }

    ItemClient::IItem* m_item = nullptr;
};

}  // namespace Ui::ItemImage

void ItemImageFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ItemImage::CItemImage::FrameProc(hdr, param, out);
}
