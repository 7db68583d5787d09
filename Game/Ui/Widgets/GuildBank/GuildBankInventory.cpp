// The inventory panel beside the vault: the controlled player's inventory
// page under a drop list that switches it between the character's
// inventory and the account's. It starts on the character's every time it
// is made.

#include "Game/Ui/Widgets/GuildBank/GuildBank.h"

#include "Engine/Controls/CtlDropList.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Ui/Controls/UiDropList.h"
#include "Game/Ui/Widgets/Inventory/InvPage.h"

namespace Ui::GuildBank {

namespace {

// Shows an inventory page below a drop list that picks the location the page displays. The list's
// entry ids are the location constants themselves, so a selection goes straight to the page's
// SetLocation with no mapping between them. Both children are looked up by child code whenever
// they are needed, and one that could not be created is skipped.
constexpr uint32_t INVENTORY_PAGE_STYLE = 0x190;
constexpr uint32_t INVENTORY_LIST_STYLE = 0x110;
constexpr uint32_t INVENTORY_PLACE_LIST = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t INVENTORY_PLACE_PAGE = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;

class CInventory final : public TFrame<CInventory, IInventory> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    // The panel takes the size it is offered.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->maxWidth;
        msg->answer[1] = msg->maxHeight;
    }

private:
    Inventory::IInventoryPage* Page() const;
};

void CInventory::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameCreate(self, INVENTORY_PAGE_STYLE, INVENTORY_CHILD_PAGE, InvPageProc, nullptr);
    if (Inventory::IInventoryPage* page = Page()) {
        page->SetPlayer(CharClientContext()->GetControlledPlayer());
        page->SetLocation(ConstItem::LOCATION_INVENTORY);
    }
    if (const uint32_t list = FrameCreate(self, INVENTORY_LIST_STYLE, INVENTORY_CHILD_LOCATION, UiDropListProc, nullptr)) {
        CtlDropListAddEntry(list, ConstItem::LOCATION_INVENTORY_ACCOUNT, TextGetCoded(GUILD_BANK_TEXT_ACCOUNT));
        CtlDropListAddEntry(list, ConstItem::LOCATION_INVENTORY, TextGetCoded(GUILD_BANK_TEXT_CHARACTER));
        // The page was given this same location above, so list and page agree from the start
        // whether or not this call raises a notice.
        CtlDropListSelect(list, ConstItem::LOCATION_INVENTORY);
    }
}

Inventory::IInventoryPage* CInventory::Page() const {
    const uint32_t page = GetChildFrame(INVENTORY_CHILD_PAGE);
    return page ? CtlInstanceFromFrame<Inventory::IInventoryPage>(page) : nullptr;
}

// The drop list's choice becomes the page's location.
void CInventory::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    // Notices from the page, and those of the list that are not about its selection, are ignored.
    if (!msg || msg->childCode != INVENTORY_CHILD_LOCATION || msg->notifyId != CTL_DROP_LIST_NOTIFY_SELECTION)
        return;
    uint32_t location = CTL_DROP_LIST_NO_ENTRY;
    Inventory::IInventoryPage* page = Page();
    // The choice is read back from the list and not from the notice. If the list reports none, the
    // page keeps its location.
    if (page && CtlDropListGetSelection(GetChildFrame(INVENTORY_CHILD_LOCATION), &location))
        page->SetLocation(location);
}

// The drop list across the top, the page below it.
void CInventory::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {0, 0, sized->width, sized->height};
    if (const uint32_t list = GetChildFrame(INVENTORY_CHILD_LOCATION))
        FrameSetMargins(list, INVENTORY_PLACE_LIST, &rect, nullptr);
    // The list's placement has already taken its height off the rectangle, and y1 is the top edge
    // because y grows upwards. For a panel 300 high with a list of 24 and a gap of 4, y1 goes from
    // 300 to 276 and then to 272, which leaves the page 0 to 272.
    rect.y1 -= INVENTORY_GAP;
    // With no height left below the list, the page keeps the placement it had and is not given an
    // inverted rectangle.
    if (rect.y1 < rect.y0)
        return;
    if (const uint32_t page = GetChildFrame(INVENTORY_CHILD_PAGE))
        FrameSetMargins(page, INVENTORY_PLACE_PAGE, &rect, nullptr);
}

}  // namespace

}  // namespace Ui::GuildBank

void GuildBankInventoryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildBank::CInventory::FrameProc(hdr, param, out);
}
