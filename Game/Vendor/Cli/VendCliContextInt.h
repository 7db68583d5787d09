/*
 * Ownership runs downwards: the context holds at most one instance, the instance holds its
 * services and the current tab's offers, and each service holds its tabs. The server's messages
 * build this tree and fill it, while the player's requests go out through the instance. Buy,
 * Buyback and Sell share one pending transaction id, which blocks a further one until the result
 * arrives. Pointers handed out by the getters are borrowed and end with their owner, so listeners
 * have to let go of an instance when its closing is announced.
 */
#pragma once
// The vendor client's classes: the context, the open instance, its
// services, tabs and offers.

#include "Core/Collections/NotifyList.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Vendor/Cli/VendCliContext.h"

#include <array>
#include <memory>
#include <vector>

namespace VendorClient {

// The texts live inside the tab itself, so the pointers from GetName and GetDescription hold as
// long as the tab does.
class CVendorTabInfo final : public IVendorTabInfo {
public:
    CVendorTabInfo(uint32_t costType, const Content::IItemDef* costItemDef, uint32_t value, const char16_t* name,
                   const char16_t* description);

    uint32_t GetValue() const override { return m_value; }
    uint32_t GetCostType() const override { return m_costType; }
    const Content::IItemDef* GetCostItemDef() const override { return m_costItemDef; }
    const char16_t* GetName() const override { return m_name; }
    const char16_t* GetDescription() const override { return m_description; }

private:
    uint32_t m_costType;
    // Borrowed from the content, and null unless the tab is priced in items.
    const Content::IItemDef* m_costItemDef;
    uint32_t m_value;
    // The size counts the terminator, so a name of 100 characters keeps its first 63.
    char16_t m_name[VENDOR_TAB_NAME_CHARS];
    char16_t m_description[VENDOR_TAB_DESCRIPTION_CHARS];
};

// Tabs can only be appended, so a tab's index is its order of arrival and stays the same for the
// life of the service. SelectTab and SetCurrentTab name tabs by that index.
class CVendorServiceInfo final : public IVendorServiceInfo {
public:
    explicit CVendorServiceInfo(uint32_t serviceType) : m_serviceType(serviceType) {}

    uint32_t GetServiceType() const override { return m_serviceType; }
    uint32_t GetTabInfoCount() const override { return uint32_t(m_tabs.size()); }
    const IVendorTabInfo* GetTabInfo(uint32_t index) const override;
    void AddTabWithItemCost(const Content::IItemDef* costItemDef, uint32_t value, const char16_t* name,
                            const char16_t* description) override;
    void AddTab(uint32_t costType, uint32_t value, const char16_t* name, const char16_t* description) override;

private:
    uint32_t m_serviceType;
    // Held by pointer, so a tab returned by GetTabInfo keeps its address when a later tab makes
    // the vector grow.
    std::vector<std::unique_ptr<CVendorTabInfo>> m_tabs;
};

// An offer; a buy-back offer follows its item until the item goes.
class CVendorInventoryEntry final : public IVendorInventoryEntry, public ItemClient::IItemNotify {
public:
    CVendorInventoryEntry(uint32_t price, uint32_t costType, ItemClient::IItem* item,
                          const Content::IItemDef* itemDef, uint32_t count);
    // Leaves its item's listeners.
    ~CVendorInventoryEntry();
    // The item's listener list holds this object's address. A copy would not be in that list, yet
    // its destructor would try to leave it.
    CVendorInventoryEntry(const CVendorInventoryEntry&) = delete;
    CVendorInventoryEntry& operator=(const CVendorInventoryEntry&) = delete;

    uint32_t GetPrice() const override { return m_price; }
    uint32_t GetCostType() const override { return m_costType; }
    ItemClient::IItem* GetItem() const override { return m_item; }
    const Content::IItemDef* GetItemDef() const override { return m_itemDef; }
    uint32_t GetCount() const override { return m_count; }

    // After this GetItem answers null, so whoever reads a buy-back offer has to check for it.
    void OnItemDestroyed(ItemClient::IItem* item) override;

private:
    uint32_t m_price;
    uint32_t m_costType;
    ItemClient::IItem* m_item;
    const Content::IItemDef* m_itemDef;
    uint32_t m_count;
};

class CVendorInstance final : public IVendorInstance {
public:
    explicit CVendorInstance(uint32_t vendorId);
    // Tells the server the exchange ends (139).
    ~CVendorInstance();
    // The destructor sends a message, so a copy would end the exchange with the server a second
    // time.
    CVendorInstance(const CVendorInstance&) = delete;
    CVendorInstance& operator=(const CVendorInstance&) = delete;

    uint32_t GetCurrentServiceType() const override { return m_currentServiceType; }
    uint32_t GetCurrentTabIndex() const override { return m_currentTabIndex; }
    uint32_t GetVendorId() const override { return m_vendorId; }
    uint32_t GetEntryCount() const override { return uint32_t(m_entries.size()); }
    IVendorInventoryEntry* GetEntry(uint32_t index) const override;
    uint32_t GetAcceptedItemTypeCount() const override { return uint32_t(m_acceptedItemTypes.size()); }
    uint32_t GetAcceptedItemType(uint32_t index) const override;
    IVendorInventoryEntry* FindEntryByItem(const ItemClient::IItem* item) const override;
    IVendorInventoryEntry* FindEntryByDef(const Content::IItemDef* itemDef, uint32_t count) const override;
    IVendorServiceInfo* GetServiceInfo(uint32_t serviceType) const override;
    bool CanSell(const ItemClient::IItem* item) const override;
    void AddEntry(const Content::IItemDef* itemDef, uint32_t price, uint32_t count) override;
    void AddBuybackEntry(ItemClient::IItem* item, uint32_t price, uint32_t costType) override;
    // Appends without a check, so a repeated type is kept twice. While the list is empty CanSell
    // takes any type.
    void AddAcceptedItemType(uint32_t itemType) override { m_acceptedItemTypes.push_back(itemType); }
    void Buy(const Content::IItemDef* itemDef, uint32_t price, uint32_t count) override;
    void Buyback(ItemClient::IItem* item) override;
    void Sell(ItemClient::IItem* item) override;
    void SelectTab(uint32_t serviceType, uint32_t tabIndex) override;
    uint32_t GetPendingTransactionId() const override { return m_pendingTransactionId; }
    // Deletes the offers, so pointers from GetEntry and the two Find methods end here. No listener
    // is told; that is left to BroadcastContentsChanged.
    void ClearEntries() override { m_entries.clear(); }
    void AddService(uint32_t serviceType) override;
    void BroadcastContentsChanged() override;
    void OnTransactionResult(uint32_t transactionId, uint32_t result) override;
    void SetCurrentTab(uint32_t serviceType, uint32_t tabIndex) override;
    void AddNotify(IVendorInstanceNotify* notify) override;
    void RemoveNotify(IVendorInstanceNotify* notify) override;

private:
    // The next transaction id, or 0 while one is pending.
    uint32_t BeginTransaction();

    TNotifyList<IVendorInstanceNotify> m_notifyList;
    uint32_t m_vendorId;
    // One past the last service type, which marks that no tab is selected yet. It must not be used
    // as an index into the service array.
    uint32_t m_currentServiceType = Content::VENDOR_SERVICE_TYPES;
    uint32_t m_currentTabIndex = 0;
    // One slot for each service type; a null slot is a service the vendor lacks.
    std::array<std::unique_ptr<CVendorServiceInfo>, Content::VENDOR_SERVICE_TYPES> m_vendorServiceInfoArray;
    // Held by pointer because a buy-back offer is registered with its item by address and must not
    // move when the vector grows.
    std::vector<std::unique_ptr<CVendorInventoryEntry>> m_entries;
    // Unlike the offers, these survive a change of tab by SetCurrentTab.
    std::vector<uint32_t> m_acceptedItemTypes;
    // 0 means none, which is why the ids start at 1.
    uint32_t m_pendingTransactionId = 0;
    // Kept apart from the pending id, which returns to 0 after each result, so that the count goes
    // on: 1, result, then 2.
    uint32_t m_lastTransactionId = 0;
};

class CContext final : public IContext {
public:
    CContext() = default;
    // Closes the active vendor.
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    IVendorInstance* CreateVendorInstance(uint32_t vendorId) override;
    void CloseVendor() override;
    void BroadcastVendorOpened() override;
    void RequestCloseVendor() override;
    // Borrowed: the pointer ends with CloseVendor or with the next CreateVendorInstance.
    IVendorInstance* GetActiveVendor() override { return m_activeVendorInstance.get(); }
    void AddNotify(IVendorContextNotify* notify) override;
    void RemoveNotify(IVendorContextNotify* notify) override;

    // The active instance when it is the vendor's, else null.
    CVendorInstance* FindActive(uint32_t vendorId) const;

private:
    // Members are destroyed in reverse order, so the listener list below would go first. The
    // destructor therefore closes the vendor itself, while there are still listeners to tell.
    std::unique_ptr<CVendorInstance> m_activeVendorInstance;
    // These listeners stay across vendors, whereas an instance's own listeners are gone with it.
    TNotifyList<IVendorContextNotify> m_notifyList;
};

// The calling thread's context itself (made on first use).
CContext* VendCliContextOwn();

}  // namespace VendorClient
