/*
 * Buys back the selected sold item: one method tests whether the button may be pressed, the other
 * sends the request, and each reads the selection and entry anew.
 */
#include "Game/Ui/Widgets/VendorDialog/VndBuybackTab.h"


namespace Ui::VendorDialog {

// The entry exists and has a price, its tab is known and the player can
// pay it; item currency never buys back.
bool CVndBuybackTabFrame::ButtonEnabled() const {
    const VndIntCurrentTab tab = VndIntGetCurrentTab();
    const int32_t selection = Selection();
    if (!tab.vendor || selection < 0 || uint32_t(selection) >= tab.vendor->GetEntryCount() || !tab.tabInfo)
        return false;
    const VendorClient::IVendorInventoryEntry* entry = tab.vendor->GetEntry(uint32_t(selection));
    if (!entry || entry->GetPrice() == 0)
        return false;
    // This page keeps no character link, so the wallet is fetched on each call. A missing
    // inventory disables the button whatever the tab's currency is.
    const VndIntWallet wallet = VendorControlledWallet();
    return wallet.inventory && VendorCanPayPlain(wallet, tab.tabInfo->GetCostType(), entry->GetPrice());
}

void CVndBuybackTabFrame::Act() {
    VendorClient::IVendorInstance* vendor = Instance();
    const int32_t selection = Selection();
    if (!vendor || selection < 0 || uint32_t(selection) >= vendor->GetEntryCount())
        return;
    const VendorClient::IVendorInventoryEntry* entry = vendor->GetEntry(uint32_t(selection));
    ItemClient::IItem* item = entry ? entry->GetItem() : nullptr;
    if (!item)
        return;
    // The index is handed over before the request, so it is already in place when the list
    // changes.
    Core().SetAfterAction(selection);
    vendor->Buyback(item);
}

}  // namespace Ui::VendorDialog

void VndBuybackTabProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::VendorDialog::CVndBuybackTabFrame>::FrameProc(hdr, param, out);
}
