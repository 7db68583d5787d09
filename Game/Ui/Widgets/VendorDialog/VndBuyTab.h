#pragma once
// The vendor window's buy page, for the services in which the player pays
// (buy and the other buy-like services): the vendor's offers of the current
// tab in the vendor item list, the selected offer in the item detail, and a
// buy button that is enabled only while the player can pay the offer in
// the tab's currency. A press sends one purchase request. The page follows
// the controlled character's coins, account currency, karma and items to
// keep the button right. Client context thread only.

#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Ui/Widgets/VendorDialog/VendorDialogPage.h"

#include <cstdint>

enum : uint32_t {
    VND_BUY_TAB_CHILD_LIST = 2,
    VND_BUY_TAB_CHILD_DETAIL = 3,
    VND_BUY_TAB_CHILD_BUTTON = 4,
    VND_BUY_TAB_TEXT_BUY = 48347,
};

namespace Ui::VendorDialog {

class CVndBuyTabFrame final : public TVendorPage<CVndBuyTabFrame>,
                              public CharClient::IInventoryNotify,
                              public CharClient::ICoreStatsNotify,
                              public CharClient::IPlayerNotify {
public:
    static constexpr VendorPageLook LOOK = {
        VND_BUY_TAB_CHILD_LIST, VND_BUY_TAB_CHILD_DETAIL, VND_BUY_TAB_CHILD_BUTTON, 1, 2, 3, 512, 48,
        FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y, VND_BUY_TAB_TEXT_BUY, true};

    // Registers with the controlled character, when there is one.
    CVndBuyTabFrame();
    ~CVndBuyTabFrame();

    bool ButtonEnabled() const;
    void Act();

    // VendorClient::IVendorInstanceNotify
    void OnVendorTransactionResult(VendorClient::IVendorInstance* instance, uint32_t result) override;
    // CharClient::IInventoryNotify
    void OnItemAdded(CharClient::CCharacter* owner, ItemClient::CItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    void OnItemRemoved(CharClient::CCharacter* owner, ItemClient::CItem* item, uint32_t locationType,
                       uint32_t slotIndex) override;
    void OnItemStackChanged(CharClient::CCharacter* owner, ItemClient::IItem* item, uint32_t oldQuantity) override;
    void OnCoinsChanged(CharClient::CCharacter* owner, uint32_t oldCoins) override;
    void OnInventoryDestroyed(CharClient::CCharacter* owner) override;
    // CharClient::ICoreStatsNotify
    void OnKarmaChanged(CharClient::CCharacter* character, uint32_t previousKarma) override;
    void OnCoreStatsDestroyed(CharClient::CCharacter* character) override;
    // CharClient::IPlayerNotify
    void OnAccountValuesChanged(CharClient::IPlayer* player) override;
    void OnPlayerDestroyed(CharClient::IPlayer* player) override;

private:
    // The selected offer of the current tab, with the tab; null parts when missing.
    const VendorClient::IVendorInventoryEntry* SelectedEntry(VndIntCurrentTab* tab) const;

    CVndIntCharacterLink m_registered;
};

}  // namespace Ui::VendorDialog

void VndBuyTabProc(const FrameMsgHdr* hdr, void* param, void* out);
