/*
 * Sells the selected inventory item from a vendor page and moves the selection on. ButtonEnabled
 * and Act read the same selection and fetch the inventory afresh on each call, so no inventory
 * pointer is kept between calls. Act picks the successor with VndSellNextSelection, which scans
 * the slots first upwards and then downwards, while small helpers decide whether a slot counts and
 * whether its item has a sell value.
 */
#include "Game/Ui/Widgets/VendorDialog/VndSellTab.h"

#include "Core/Common/Assert.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Item/ConstItem.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"

namespace {

// Signed, so that slot arithmetic can reach -1 and end the backward search instead of wrapping
// round.
constexpr int32_t PER_BAG = VND_SELL_TAB_SLOTS_PER_BAG;

bool VndSellWorthMoney(const ItemClient::CItem* item) {
    if (!item)
        return false;
    const Content::IItemDef* itemDef = item->GetDef();
    ASSERTMSG(itemDef, "itemDef != NULL");
    return itemDef && ItemDefGetSellValue(itemDef) != 0;
}

bool VndSellBagShown(uint32_t bagState, int32_t bag) {
    // The range test comes first because shifting a 32-bit value by 32 or more, or by a negative
    // count, is undefined. A state of 5 shows bags 0 and 2.
    return bag >= 0 && bag < 32 && (bagState >> bag) & 1u;
}

int32_t VndSellBagSize(const CharClient::CInventory& inventory, int32_t bag) {
    return int32_t(inventory.GetBagSize(uint32_t(bag)));
}

// Shown and within its bag.
bool VndSellSlotCounts(const CharClient::CInventory& inventory, uint32_t bagState, int32_t slot) {
    const int32_t bag = slot / PER_BAG;
    return VndSellBagShown(bagState, bag) && slot % PER_BAG < VndSellBagSize(inventory, bag);
}

bool VndSellSlotQualifies(const CharClient::CInventory& inventory, int32_t slot) {
    return VndSellWorthMoney(inventory.GetInventorySlotItem(uint32_t(slot)));
}

// Null when a link of the chain is missing; callers test for it besides the assertion here.
CharClient::CInventory* VndSellInventory() {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    ASSERTMSG(inventory, "inventory");
    return inventory;
}

}  // namespace

// Backwards, a slot past its bag's end goes on at the bag's last slot and
// a hidden bag is skipped to the last slot of the bag before; each step
// lowers the slot, so the search ends.
int32_t VndSellNextSelection(const CharClient::CInventory& inventory, uint32_t bagState, uint32_t slot) {
    const int32_t count = int32_t(std::min<uint32_t>(inventory.GetInventorySlotCount(), VND_SELL_TAB_SLOTS));
    // Clamping before the cast keeps a huge unsigned slot, such as a converted -1, at 160: the
    // forward loop then finds nothing and the backward one starts from the last slot.
    const int32_t start = int32_t(std::min<uint32_t>(slot, VND_SELL_TAB_SLOTS));
    for (int32_t i = start + 1; i < count;) {
        if (!VndSellSlotCounts(inventory, bagState, i)) {
            // On to the first slot of the next bag: from slot 27, in a bag of 7, i becomes 20 * (1
            // + 1) = 40.
            i = PER_BAG * (i / PER_BAG + 1);
            continue;
        }
        if (VndSellSlotQualifies(inventory, i))
            return i;
        ++i;
    }
    for (int32_t i = std::min(start, count) - 1; i >= 0;) {
        const int32_t bag = i / PER_BAG;
        if (VndSellSlotCounts(inventory, bagState, i)) {
            if (VndSellSlotQualifies(inventory, i))
                return i;
            --i;
        }
        else if (bag == 0)
            break;
        else if (VndSellBagShown(bagState, bag))
            i = PER_BAG * bag + VndSellBagSize(inventory, bag) - 1;
        else
            i = PER_BAG * (bag - 1) + VndSellBagSize(inventory, bag - 1) - 1;
    }
    return -1;
}

namespace Ui::VendorDialog {

bool CVndSellTabFrame::ButtonEnabled() const {
    const int32_t selection = Selection();
    if (selection < 0 || selection >= int32_t(VND_SELL_TAB_SLOTS))
        return false;
    const CharClient::CInventory* inventory = VndSellInventory();
    return inventory && VndSellWorthMoney(inventory->GetInventorySlotItem(uint32_t(selection)));
}

void CVndSellTabFrame::Act() {
    const int32_t selection = Selection();
    CharClient::CInventory* inventory = VndSellInventory();
    VendorClient::IVendorInstance* vendor = VendorActiveInstance();
    if (selection < 0 || selection >= int32_t(VND_SELL_TAB_SLOTS) || !inventory || !vendor)
        return;
    ItemClient::CItem* item = inventory->GetInventorySlotItem(uint32_t(selection));
    if (!item)
        return;
    const uint32_t bagState = uint32_t(PrefGetValue(PREF_VALUE_VENDOR_BAG_STATE));
    // Chosen before the sale, while the inventory is unchanged. Both scans start beside the slot,
    // so the item being sold is not picked again.
    const int32_t next = VndSellNextSelection(*inventory, bagState, uint32_t(selection));
    AuPlayUiSound(VENDOR_SOUND_SOLD);
    vendor->Sell(item);
    Core().SetAfterAction(next);
    Core().ClearDetail(ThisFrame());
}

}  // namespace Ui::VendorDialog

void VndSellTabProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::VendorDialog::CVndSellTabFrame>::FrameProc(hdr, param, out);
}
