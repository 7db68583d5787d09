/*
 * Gates and sends purchases of the offer selected on the vendor window's buy page. The constructor
 * subscribes one character link to inventory, core stats and player events, and the handlers for
 * changed coins, items, karma or account values refresh the button. The button test and the press
 * both look up the current tab and selection afresh through one helper, so neither acts on a
 * remembered offer. Destruction events clear the matching pointers in the link.
 */
#include "Game/Ui/Widgets/VendorDialog/VndBuyTab.h"

#include "Core/Common/Assert.h"
#include "Game/Audio/AuContext.h"

namespace Ui::VendorDialog {

namespace {

constexpr char VND_BUY_TAB_LISTENER[] = "VendorDialogBuyTab";

}  // namespace

CVndBuyTabFrame::CVndBuyTabFrame() {
    // The frame is its own listener for all three sources; the link keeps the name because
    // removing the inventory subscription needs it again.
    m_registered.Register({this, this, this, VND_BUY_TAB_LISTENER});
}

CVndBuyTabFrame::~CVndBuyTabFrame() {
    // Without this, the character's parts would keep pointers to a destroyed frame.
    m_registered.Unregister();
}

// The tab is filled in even when the result is null. With 3 entries, selections 0 to 2 reach
// GetEntry, while -1 and 3 give null.
const VendorClient::IVendorInventoryEntry* CVndBuyTabFrame::SelectedEntry(VndIntCurrentTab* tab) const {
    *tab = VndIntGetCurrentTab();
    const int32_t selection = Selection();
    if (!tab->vendor || selection < 0 || uint32_t(selection) >= tab->vendor->GetEntryCount())
        return nullptr;
    return tab->vendor->GetEntry(uint32_t(selection));
}

// The selected offer exists, its tab is known and the player can pay it.
bool CVndBuyTabFrame::ButtonEnabled() const {
    VndIntCurrentTab tab;
    const VendorClient::IVendorInventoryEntry* entry = SelectedEntry(&tab);
    if (!entry || !tab.serviceInfo || !tab.tabInfo || !m_registered.Character())
        return false;
    const uint64_t amount =
        VndIntGetPlayerAmount(m_registered.Wallet(), tab.tabInfo->GetCostType(), tab.tabInfo->GetCostItemDef());
    return VndIntCanPay(amount, entry->GetPrice());
}

// One request; a price beyond the player's funds is refused here with the
// refusal sound, item currency is left to the server.
void CVndBuyTabFrame::Act() {
    VndIntCurrentTab tab;
    const VendorClient::IVendorInventoryEntry* entry = SelectedEntry(&tab);
    if (!entry || !entry->GetItemDef())
        return;
    if (VendorPurchaseFunds(m_registered.Wallet(), entry->GetCostType()) < entry->GetPrice()) {
        AuPlayUiSound(VENDOR_SOUND_REFUSED);
        return;
    }
    // The vendor needs no test here, because SelectedEntry returns an entry only when there is
    // one.
    tab.vendor->Buy(entry->GetItemDef(), entry->GetPrice(), entry->GetCount());
}

void CVndBuyTabFrame::OnVendorTransactionResult(VendorClient::IVendorInstance* instance, uint32_t result) {
    if (FromRegistered(instance))
        AuPlayUiSound(result ? VENDOR_SOUND_BOUGHT : VENDOR_SOUND_REFUSED);
}

void CVndBuyTabFrame::OnItemAdded(CharClient::CCharacter*, ItemClient::CItem*, uint32_t, uint32_t, uint32_t) {
    RefreshButton();
}

void CVndBuyTabFrame::OnItemRemoved(CharClient::CCharacter*, ItemClient::CItem*, uint32_t, uint32_t) {
    RefreshButton();
}

// Item currency counts units, so a stack that grows or shrinks counts too.
void CVndBuyTabFrame::OnItemStackChanged(CharClient::CCharacter*, ItemClient::IItem*, uint32_t) {
    RefreshButton();
}

void CVndBuyTabFrame::OnCoinsChanged(CharClient::CCharacter*, uint32_t) {
    RefreshButton();
}

void CVndBuyTabFrame::OnInventoryDestroyed(CharClient::CCharacter*) {
    // Core stats and player stay linked; in ButtonEnabled coins and item currency then count as 0.
    m_registered.ForgetInventory();
}

void CVndBuyTabFrame::OnKarmaChanged(CharClient::CCharacter*, uint32_t) {
    RefreshButton();
}

void CVndBuyTabFrame::OnCoreStatsDestroyed(CharClient::CCharacter*) {
    m_registered.ForgetCoreStats();
}

void CVndBuyTabFrame::OnAccountValuesChanged(CharClient::IPlayer*) {
    RefreshButton();
}

void CVndBuyTabFrame::OnPlayerDestroyed(CharClient::IPlayer*) {
    // With the character gone from the link, ButtonEnabled answers false, and the destructor's
    // later Unregister finds nothing left to remove.
    m_registered.Unregister();
}

}  // namespace Ui::VendorDialog

void VndBuyTabProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::VendorDialog::CVndBuyTabFrame>::FrameProc(hdr, param, out);
}
