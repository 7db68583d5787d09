/*
 * Shows an inventory's equipment as a scrolling grid in an inset view, with a centred label for
 * when the grid has nothing to show. SetInventory moves the listener registration and hands the
 * grid its inventory, slot range and filter. Item notifications then only invalidate the layout,
 * and the sized handler works out whether the label shows. Listen is the one place that writes
 * m_inventory, so the pointer and the registration stay in step.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPageInventory.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Text/Text.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPage.h"
#include "Game/Ui/Widgets/Inventory/InvInt.h"
#include "Game/Ui/Widgets/Inventory/InvView.h"

namespace Ui::Equipment {

namespace {

constexpr uint32_t EQUIPMENT_LIST_INSET_STYLE = 0x30;
constexpr uint32_t EQUIPMENT_LIST_LABEL_STYLE = 0x30;
constexpr uint32_t EQUIPMENT_LIST_VIEW_STYLE = CTL_VIEW_STYLE_SCROLL_ON_RIGHT | CTL_VIEW_STYLE_SCROLL_ALWAYS;
constexpr const char* EQUIPMENT_LIST_LISTENER = "Equipment List";

}  // namespace

CEquipmentListFrame::~CEquipmentListFrame() {
    // Listening to null takes the frame off the inventory's listeners, which would otherwise keep
    // a pointer to a destroyed frame.
    Listen(nullptr);
}

void CEquipmentListFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    const uint32_t inset = FrameCreate(self, EQUIPMENT_LIST_INSET_STYLE, EQUIPMENT_LIST_CHILD_INSET, InsetViewProc, nullptr);
    if (IInsetView* view = inset ? CtlInstanceFromFrame<IInsetView>(inset) : nullptr) {
        view->SetTitleBarShown(false);
        view->SetContent(0, EQUIPMENT_LIST_VIEW_STYLE, InvViewProc, nullptr);
    }
    CtlTextRecord label;
    label.codedText = TextGetCoded(PAGE_TEXT_INVENTORY_EMPTY);
    FrameCreate(self, EQUIPMENT_LIST_LABEL_STYLE, EQUIPMENT_LIST_CHILD_LABEL, CtlTextFrameProc, &label);
}

// Gives 0 when the inset is missing, which the callers take as having no grid.
uint32_t CEquipmentListFrame::Grid() const {
    const uint32_t inset = GetChildFrame(EQUIPMENT_LIST_CHILD_INSET);
    return inset ? CtlInstanceFromFrame<IInsetView>(inset)->GetContentFrame() : 0;
}

void CEquipmentListFrame::SetInventory(CharClient::CInventory* inventory) {
    // A first call with null also ends here, as m_inventory starts null, so the grid gets its
    // range and filter only with a real inventory.
    if (inventory == m_inventory)
        return;
    Listen(inventory);
    if (const uint32_t grid = Grid()) {
        Inventory::IViewFrame* view = CtlInstanceFromFrame<Inventory::IViewFrame>(grid);
        view->SetInventory(inventory);
        view->SetRange(0, CharClient::CHAR_INVENTORY_SLOTS_MAX, ConstItem::LOCATION_INVENTORY);
        view->SetFilters(ITEM_FILTER_EQUIPMENT);
    }
    FrameInvalidateLayout(ThisFrame());
}

void CEquipmentListFrame::Listen(CharClient::CInventory* inventory) {
    // The old inventory is left before the pointer is overwritten, since afterwards nothing could
    // reach it.
    if (m_inventory)
        m_inventory->RemoveNotify(this, EQUIPMENT_LIST_LISTENER);
    m_inventory = inventory;
    if (m_inventory)
        m_inventory->AddNotify(this, EQUIPMENT_LIST_LISTENER);
}

void CEquipmentListFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {0, 0, sized->width, sized->height};
    if (const uint32_t inset = GetChildFrame(EQUIPMENT_LIST_CHILD_INSET))
        FrameSetMargins(inset, FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y, &rect, nullptr);
    const uint32_t label = GetChildFrame(EQUIPMENT_LIST_CHILD_LABEL);
    if (!label)
        return;
    // The rectangle is set to the whole frame again, so the label is centred in it whatever
    // placing the inset did to the values.
    rect = {0, 0, sized->width, sized->height};
    FrameSetMargins(label, FRAME_MARGINS_PLACE_CENTER, &rect, nullptr);
    const uint32_t grid = Grid();
    // A missing grid counts as empty. The visible count matters, so an inventory whose items are
    // all filtered out shows the label too.
    const bool empty = !grid || CtlInstanceFromFrame<Inventory::IViewFrame>(grid)->GetVisibleCount() == 0;
    FrameShow(label, empty);
}

void CEquipmentListFrame::OnItemAdded(CharClient::CCharacter*, ItemClient::CItem*, uint32_t, uint32_t, uint32_t) {
    FrameInvalidateLayout(ThisFrame());
}

void CEquipmentListFrame::OnItemRemoved(CharClient::CCharacter*, ItemClient::CItem*, uint32_t, uint32_t) {
    FrameInvalidateLayout(ThisFrame());
}

void CEquipmentListFrame::OnInventoryDestroyed(CharClient::CCharacter*) {
    // The grid lets go of it on its own.
    Listen(nullptr);
    FrameInvalidateLayout(ThisFrame());
}

}  // namespace Ui::Equipment

void EqpEquipmentListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Equipment::CEquipmentListFrame::FrameProc(hdr, param, out);
}
