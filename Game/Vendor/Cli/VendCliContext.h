#pragma once
// The vendor client: at most one open vendor exchange, built from the game
// server's vendor messages (VendCliMsg.h). The server names the vendor,
// describes its services (buy, buy back, sell, ...) and each service's tabs,
// then fills the tab the player looks at with offers. The client sends the
// player's requests (choose a tab, buy, buy back, sell, close) with a
// transaction id and tells its listeners when the vendor opens and closes,
// when a tab's offers are complete and how each transaction ended. Client
// context thread only.

#include "Game/Content/ContentVendor.h"

#include <cstdint>

namespace Content {
class IItemDef;
}

namespace ItemClient {
class IItem;
}

namespace VendorClient {

class IVendorInstance;

// The currency of a tab's prices.
enum EVendorCostType : uint32_t {
    VENDOR_COST_TYPE_COINS     = 0,
    VENDOR_COST_TYPE_GLORY     = 1,
    VENDOR_COST_TYPE_ITEM      = 2,
    VENDOR_COST_TYPE_KARMA     = 3,
    VENDOR_COST_TYPE_INFLUENCE = 4,
};

enum : uint32_t {
    // A tab's texts in UTF-16 characters, the terminator counted.
    VENDOR_TAB_NAME_CHARS        = 64,
    VENDOR_TAB_DESCRIPTION_CHARS = 512,
};

// One tab of a service: its currency, the server's value byte and texts.
class IVendorTabInfo {
public:
    virtual uint32_t GetValue() const = 0;
    virtual uint32_t GetCostType() const = 0;
    // The definition that serves as currency for cost type Item, else null.
    virtual const Content::IItemDef* GetCostItemDef() const = 0;
    // Terminated, at most VENDOR_TAB_NAME_CHARS - 1 characters.
    virtual const char16_t* GetName() const = 0;
    // Terminated, at most VENDOR_TAB_DESCRIPTION_CHARS - 1 characters.
    virtual const char16_t* GetDescription() const = 0;

protected:
    ~IVendorTabInfo() = default;
};

// One service of the vendor and its tabs.
class IVendorServiceInfo {
public:
    virtual uint32_t GetServiceType() const = 0;
    virtual uint32_t GetTabInfoCount() const = 0;
    // Null (after an assertion) out of range.
    virtual const IVendorTabInfo* GetTabInfo(uint32_t index) const = 0;
    // Appends a tab priced in items of costItemDef; the texts are copied,
    // cut to fit and terminated (null reads as empty).
    virtual void AddTabWithItemCost(const Content::IItemDef* costItemDef, uint32_t value, const char16_t* name,
                                    const char16_t* description) = 0;
    // Appends a tab of that cost type and no currency item.
    virtual void AddTab(uint32_t costType, uint32_t value, const char16_t* name, const char16_t* description) = 0;

protected:
    ~IVendorServiceInfo() = default;
};

// One offer of the current tab: a definition (and for buy-back the item
// itself), the count and the price in the cost type's currency.
class IVendorInventoryEntry {
public:
    virtual uint32_t GetPrice() const = 0;
    virtual uint32_t GetCostType() const = 0;
    // The item of a buy-back offer (null once the item is gone), else null.
    virtual ItemClient::IItem* GetItem() const = 0;
    virtual const Content::IItemDef* GetItemDef() const = 0;
    virtual uint32_t GetCount() const = 0;

protected:
    ~IVendorInventoryEntry() = default;
};

// Listeners of an instance; every event has an empty default.
class IVendorInstanceNotify {
public:
    // The current tab's offers are complete.
    virtual void OnVendorContentsChanged(IVendorInstance* instance) {}
    // The listener removes its registration from the instance.
    virtual void OnVendorInstanceDetach(IVendorInstance* instance) {}
    // The pending request ended with the server's result.
    virtual void OnVendorTransactionResult(IVendorInstance* instance, uint32_t result) {}

protected:
    ~IVendorInstanceNotify() = default;
};

// The open vendor exchange.
class IVendorInstance {
public:
    // Content::VENDOR_SERVICE_TYPES until the server selects a tab.
    virtual uint32_t GetCurrentServiceType() const = 0;
    virtual uint32_t GetCurrentTabIndex() const = 0;
    virtual uint32_t GetVendorId() const = 0;
    virtual uint32_t GetEntryCount() const = 0;
    // Null (after an assertion) out of range.
    virtual IVendorInventoryEntry* GetEntry(uint32_t index) const = 0;
    virtual uint32_t GetAcceptedItemTypeCount() const = 0;
    // 0 (after an assertion) out of range.
    virtual uint32_t GetAcceptedItemType(uint32_t index) const = 0;
    // The first offer of the item / of the definition and count, or null.
    virtual IVendorInventoryEntry* FindEntryByItem(const ItemClient::IItem* item) const = 0;
    virtual IVendorInventoryEntry* FindEntryByDef(const Content::IItemDef* itemDef, uint32_t count) const = 0;
    // Null for a service the vendor lacks and for types past the last.
    virtual IVendorServiceInfo* GetServiceInfo(uint32_t serviceType) const = 0;
    // The sell service is current, the item is in the inventory's slots,
    // its definition may be sold for a value above 0 and is of a type the
    // vendor accepts (any type when it names none).
    virtual bool CanSell(const ItemClient::IItem* item) const = 0;
    // The server's offers and accepted item types for the current tab.
    virtual void AddEntry(const Content::IItemDef* itemDef, uint32_t price, uint32_t count) = 0;
    virtual void AddBuybackEntry(ItemClient::IItem* item, uint32_t price, uint32_t costType) = 0;
    virtual void AddAcceptedItemType(uint32_t itemType) = 0;
    // The player's requests. Buy, Buyback and Sell send nothing while one
    // of them waits for its result; each takes the next transaction id.
    virtual void Buy(const Content::IItemDef* itemDef, uint32_t price, uint32_t count) = 0;
    virtual void Buyback(ItemClient::IItem* item) = 0;
    virtual void Sell(ItemClient::IItem* item) = 0;
    // Asks for another tab; the current one stays until the server answers.
    virtual void SelectTab(uint32_t serviceType, uint32_t tabIndex) = 0;
    // The transaction id waiting for its result; 0 for none.
    virtual uint32_t GetPendingTransactionId() const = 0;
    // The server's answers.
    virtual void ClearEntries() = 0;
    virtual void AddService(uint32_t serviceType) = 0;
    virtual void BroadcastContentsChanged() = 0;
    virtual void OnTransactionResult(uint32_t transactionId, uint32_t result) = 0;
    virtual void SetCurrentTab(uint32_t serviceType, uint32_t tabIndex) = 0;
    // A listener is added once; removing an absent one asserts.
    virtual void AddNotify(IVendorInstanceNotify* notify) = 0;
    virtual void RemoveNotify(IVendorInstanceNotify* notify) = 0;

protected:
    ~IVendorInstance() = default;
};

// Listeners of the vendor client; every event has an empty default.
class IVendorContextNotify {
public:
    // The vendor's services and tabs are known; the dialog opens.
    virtual void OnVendorOpened(IVendorInstance* instance) {}
    // Before the instance is deleted: listeners leave the instance here.
    virtual void OnVendorClosed(IVendorInstance* instance) {}

protected:
    ~IVendorContextNotify() = default;
};

// The vendor client of a thread. The queries answer a context without a
// vendor by default, so test contexts need only the listener operations.
class IContext {
public:
    // Makes an instance for the vendor and makes it the active one (an
    // active one is closed first).
    virtual IVendorInstance* CreateVendorInstance(uint32_t vendorId) { return nullptr; }
    // Tells the listeners, then deletes the active instance (which tells
    // the server, 139).
    virtual void CloseVendor() {}
    virtual void BroadcastVendorOpened() {}
    // The player closes: 139, then CloseVendor.
    virtual void RequestCloseVendor() {}
    virtual IVendorInstance* GetActiveVendor() { return nullptr; }
    // A listener is added once; removing an absent one asserts.
    virtual void AddNotify(IVendorContextNotify* notify) = 0;
    virtual void RemoveNotify(IVendorContextNotify* notify) = 0;

protected:
    ~IContext() = default;
};

}  // namespace VendorClient

// The calling thread's vendor client (made on first use).
VendorClient::IContext* VendCliContextGet();
// Tests answer with a context of their own; null restores the thread's.
void VendCliContextSet(VendorClient::IContext* context);
