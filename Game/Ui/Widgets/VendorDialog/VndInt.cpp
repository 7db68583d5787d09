/*
 * Supplies the vendor pages with their shared lookups, currency meters, framed art and character
 * link. A page typically takes the current tab, reads the player's amount of that tab's currency
 * from a wallet, and compares it with a price to pick a button state or colour. Missing parts
 * travel as null pointers and count as amount 0, so callers need few tests of their own. The
 * character link is the one stateful piece: it pairs each subscription with its removal and hands
 * out the wallet.
 */
#include "Game/Ui/Widgets/VendorDialog/VndInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/ConstCharEquip.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/CountMeter.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Game/Vendor/Cli/VendCliContext.h"

namespace {

constexpr uint32_t VND_INT_METER_STYLE = 48;
constexpr uint32_t VND_INT_ART_SHADER = 1;
constexpr float VND_INT_ART_SIZE = 32;
constexpr float VND_INT_ART_BORDER = 8;

}  // namespace

namespace Ui::VendorDialog {

bool VndIntIsSellService(uint32_t serviceType) {
    switch (serviceType) {
    case Content::VENDOR_SERVICE_TYPE_DONATE:
    case Content::VENDOR_SERVICE_TYPE_SELL:
    case VND_INT_NO_SERVICE: return true;
    case Content::VENDOR_SERVICE_TYPE_BUY:
    case Content::VENDOR_SERVICE_TYPE_BUYBACK:
    case Content::VENDOR_SERVICE_TYPE_KARMA:
    case Content::VENDOR_SERVICE_TYPE_REWARD: return false;
    default: ASSERT_SWITCH_DEFAULT(serviceType); return false;
    }
}

bool VndIntIsBuyService(uint32_t serviceType) {
    // The bound is tested first, so a type such as 7 answers false here without reaching the
    // assertion in VndIntIsSellService.
    return serviceType < VND_INT_NO_SERVICE && !VndIntIsSellService(serviceType);
}

VndIntCurrentTab VndIntGetCurrentTab() {
    VndIntCurrentTab tab;
    VendorClient::IContext* context = VendCliContextGet();
    tab.vendor = context ? context->GetActiveVendor() : nullptr;
    if (!tab.vendor)
        return tab;
    tab.serviceType = tab.vendor->GetCurrentServiceType();
    // Unknown types collapse to "no service": a type of 9 becomes 6, so later switches on the
    // result do not assert.
    if (tab.serviceType > VND_INT_NO_SERVICE)
        tab.serviceType = VND_INT_NO_SERVICE;
    tab.serviceInfo = tab.vendor->GetServiceInfo(tab.serviceType);
    if (!tab.serviceInfo)
        return tab;
    const uint32_t tabIndex = tab.vendor->GetCurrentTabIndex();
    // An index past the last tab leaves tabInfo null while vendor and serviceInfo stay set, so
    // callers must test tabInfo separately.
    if (tabIndex < tab.serviceInfo->GetTabInfoCount())
        tab.tabInfo = tab.serviceInfo->GetTabInfo(tabIndex);
    return tab;
}

uint64_t VndIntGetPlayerAmount(const VndIntWallet& wallet, uint32_t currencyType,
                               const Content::IItemDef* currencyItem) {
    // Influence has a meter in VndIntCreateMeter but no amount here, so it takes the default and
    // counts as 0.
    switch (currencyType) {
    case VendorClient::VENDOR_COST_TYPE_COINS: return wallet.inventory ? wallet.inventory->GetCoins() : 0;
    case VendorClient::VENDOR_COST_TYPE_GLORY: return wallet.accountMgr ? wallet.accountMgr->GetGlory() : 0;
    case VendorClient::VENDOR_COST_TYPE_ITEM:
        return wallet.inventory && currencyItem ? wallet.inventory->CountItemDef(currencyItem) : 0;
    case VendorClient::VENDOR_COST_TYPE_KARMA: return wallet.coreStats ? wallet.coreStats->GetKarma() : 0;
    default: return 0;
    }
}

bool VndIntCanPay(uint64_t amount, uint32_t price) {
    // The price is widened to 64 bits rather than the amount narrowed: 4294967296 cut to 32 bits
    // would be 0 and fail against a price of 10. An equal amount pays.
    return amount >= price;
}

uint32_t VndIntPriceColor(uint32_t serviceType, bool canPay) {
    // In a sell-like service the price stays white even when canPay is false, since the player is
    // not the one paying.
    return VndIntIsBuyService(serviceType) && !canPay ? VND_INT_COLOR_UNAFFORDABLE : VND_INT_COLOR_AFFORDABLE;
}

uint32_t VndIntCreateMeter(uint32_t parentId, uint32_t childCode, uint32_t currencyType,
                           const Content::IItemDef* currencyItem) {
    switch (currencyType) {
    case VendorClient::VENDOR_COST_TYPE_COINS:
        return FrameCreate(parentId, VND_INT_METER_STYLE, childCode, MoneyMeterProc, nullptr);
    case VendorClient::VENDOR_COST_TYPE_GLORY:
        return FrameCreate(parentId, VND_INT_METER_STYLE, childCode, CurrencyLabelAProc, nullptr);
    case VendorClient::VENDOR_COST_TYPE_ITEM: {
        if (!currencyItem)
            return 0;
        // The record lives only until this block ends, so the meter must take what it needs from
        // it during FrameCreate.
        CurrencyMeterRecord record = {currencyItem->GetFileIcon().GetStr()};
        return FrameCreate(parentId, VND_INT_METER_STYLE, childCode, CurrencyMeterProc, &record);
    }
    case VendorClient::VENDOR_COST_TYPE_KARMA:
        return FrameCreate(parentId, VND_INT_METER_STYLE, childCode, KarmaMeterProc, nullptr);
    case VendorClient::VENDOR_COST_TYPE_INFLUENCE:
        return FrameCreate(parentId, VND_INT_METER_STYLE, childCode, TokenMeterProc, nullptr);
    default: return 0;
    }
}

void VndIntSetMeterValue(uint32_t meterId, uint64_t amount) {
    // Id 0 is what VndIntCreateMeter answers when it creates nothing, so its result can be passed
    // on untested.
    if (!meterId)
        return;
    // The message carries a 32-bit count, so the amount is clamped instead of wrapped: 5000000000
    // shows as 4294967295, not as 705032704.
    uint32_t value = MoneyClampAmount(amount);
    FrameSendMsg(meterId, COUNT_METER_MSG_SET_COUNT, &value, nullptr);
}

void VndIntSetMeterColor(uint32_t meterId, uint32_t color) {
    if (meterId)
        FrameSendMsg(meterId, COUNT_METER_MSG_SET_COLOR, &color, nullptr);
}

void VndIntDrawFramedArt(uint32_t frameId, uint32_t fileId, const FrameRect& rect, uint32_t layer, uint32_t color) {
    // The negated comparison also rejects NaN sides, which a plain "less than" would let through.
    // A side of exactly 8 is drawn, one of 7.5 is not.
    if (!(rect.x1 - rect.x0 >= VND_INT_ART_BORDER) || !(rect.y1 - rect.y0 >= VND_INT_ART_BORDER))
        return;
    CIGrMaterial* material = UiArtMaterial(fileId, VND_INT_ART_SHADER);
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(layer);
    params.SetColor(color);
    params.SetMaterial(material, {VND_INT_ART_SIZE, VND_INT_ART_SIZE});
    params.SetModelRect(rect);
    UiCommonDrawNinePatch(frameId, params, VND_INT_ART_BORDER, VND_INT_ART_BORDER);
    // The reference is given back only after the draw call has used the material; the early
    // returns above hold none.
    GrMaterialRelease(material);
}

uint32_t CVndIntTextCharacter::GetLevel() const {
    return m_coreStats ? m_coreStats->GetLevel() : 0;
}

uint32_t CVndIntTextCharacter::GetProfession() const {
    return m_coreStats ? m_coreStats->GetProfession() : 0;
}

uint32_t CVndIntTextCharacter::GetEquipRestrictions(const Content::IItemDef* itemDef) const {
    // Without core stats or an item there is nothing to check against, and 0 reports no
    // restriction.
    if (!m_coreStats || !itemDef)
        return 0;
    return ConstCharItemGetEquipRestrictions(itemDef, m_coreStats->GetLevel(), m_coreStats->GetProfession(),
                                             m_coreStats->GetRace(), m_coreStats->GetSex());
}

void VndIntCollectListItems(uint32_t listId, TFArray<uint32_t>* frames) {
    if (!listId || !frames)
        return;
    uint32_t frame = 0, code = 0;
    CtlFrameListGetRelatedItem(listId, CTL_FRAME_LIST_FIRST, 0, &frame, &code);
    // The walk relies on the lookup setting the frame to 0 after the last item. Frames are
    // appended, so anything already in the array stays in front.
    while (frame) {
        frames->Add(frame);
        // The next call writes the following item's code into the same variable, so the current
        // one is copied first to serve as the starting point.
        const uint32_t sibling = code;
        CtlFrameListGetRelatedItem(listId, CTL_FRAME_LIST_AFTER, sibling, &frame, &code);
    }
}

void CVndIntCharacterLink::Register(const Listeners& listeners) {
    // This must come before the new listeners are stored, because removal uses m_listeners; the
    // other way round, the old objects would be asked to remove listeners they were never given.
    Unregister();
    m_listeners = listeners;
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* character = context ? context->GetControlledCharacter() : nullptr;
    if (!character)
        return;
    m_character = character;
    m_inventory = character->GetInventory();
    ASSERTMSG(m_inventory != nullptr, "m_registeredInventory != NULL");
    // A null listener skips only the subscription; the pointer is still kept for reading through
    // the wallet.
    if (m_inventory && listeners.inventory)
        m_inventory->AddNotify(listeners.inventory, listeners.inventoryName);
    m_coreStats = character->GetCoreStats();
    ASSERTMSG(m_coreStats != nullptr, "m_registeredCoreStats != NULL");
    if (m_coreStats && listeners.coreStats)
        m_coreStats->AddNotify(listeners.coreStats);
    ASSERTMSG(character->IsPlayer(), "character->IsPlayer()");
    // For a character that is not a player, the player and account stay null while inventory and
    // core stats remain linked, so account currency counts as 0.
    m_player = character->IsPlayer() ? character->GetPlayer() : nullptr;
    m_accountMgr = m_player ? m_player->GetAccountMgr() : nullptr;
    ASSERTMSG(m_accountMgr, "m_registeredAccountMgr");
    if (m_player && listeners.player)
        m_player->AddNotify(listeners.player);
}

// Can be called repeatedly, as each pointer is nulled once its subscription is removed. The
// listeners themselves are kept, which is harmless while the pointers are null.
void CVndIntCharacterLink::Unregister() {
    ForgetInventory();
    ForgetCoreStats();
    if (m_player && m_listeners.player)
        m_player->RemoveNotify(m_listeners.player);
    m_player = nullptr;
    m_accountMgr = nullptr;
    m_character = nullptr;
}

void CVndIntCharacterLink::ForgetInventory() {
    // Removal calls into the inventory with the same listener and name that were added, so it has
    // to run while that object still exists. Nulling the pointer afterwards keeps a later
    // Unregister from touching it.
    if (m_inventory && m_listeners.inventory)
        m_inventory->RemoveNotify(m_listeners.inventory, m_listeners.inventoryName);
    m_inventory = nullptr;
}

void CVndIntCharacterLink::ForgetCoreStats() {
    if (m_coreStats && m_listeners.coreStats)
        m_coreStats->RemoveNotify(m_listeners.coreStats);
    m_coreStats = nullptr;
}

VndIntWallet CVndIntCharacterLink::Wallet() const {
    // The wallet is a snapshot of raw pointers without ownership. Take a new one for each use,
    // since a stored copy would not notice a part that the link has since forgotten.
    return {m_inventory, m_coreStats, m_accountMgr};
}

}  // namespace Ui::VendorDialog
