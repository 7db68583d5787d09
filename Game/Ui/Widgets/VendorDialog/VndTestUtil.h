/*
 * Provides in-memory vendor objects that are filled through public fields and read back through
 * virtual getters. A test fills a Vendor, points a Context's active field at it and runs the code
 * under test, which reaches the vendor through the installed context. Services own their tabs, and
 * the vendor owns its services and entries by value, so pointers from the getters hold only until
 * the vector behind them reallocates. The trading calls are empty, so a purchase or sale changes
 * nothing here and sends no notification.
 */
#pragma once
// The vendor window's tests: a vendor client of the test's own with one
// open vendor whose services, tabs and offers the test sets, installed for
// the test's lifetime.

#include "Game/Vendor/Cli/VendCliContext.h"

#include <string>
#include <vector>

namespace VndTest {

// Plain data with a fixed name and value; costItem is borrowed, so the definition must outlive the
// tab's use.
struct Tab final : VendorClient::IVendorTabInfo {
    uint32_t costType = VendorClient::VENDOR_COST_TYPE_COINS;
    const Content::IItemDef* costItem = nullptr;
    uint32_t GetValue() const override { return 0; }
    uint32_t GetCostType() const override { return costType; }
    const Content::IItemDef* GetCostItemDef() const override { return costItem; }
    const char16_t* GetName() const override { return u"Tab"; }
    const char16_t* GetDescription() const override { return u""; }
};

struct Service final : VendorClient::IVendorServiceInfo {
    uint32_t type = 0;
    std::vector<Tab> tabs;
    uint32_t GetServiceType() const override { return type; }
    uint32_t GetTabInfoCount() const override { return uint32_t(tabs.size()); }
    const VendorClient::IVendorTabInfo* GetTabInfo(uint32_t index) const override {
        // An index past the end gives null, so callers may probe beyond the last tab.
        return index < tabs.size() ? &tabs[index] : nullptr;
    }
    void AddTabWithItemCost(const Content::IItemDef*, uint32_t, const char16_t*, const char16_t*) override {}
    void AddTab(uint32_t, uint32_t, const char16_t*, const char16_t*) override {}
};

struct Entry final : VendorClient::IVendorInventoryEntry {
    // Neither def nor item is owned. In the initialiser list the name inside the brackets is the
    // parameter and the one outside is the field.
    Entry(const Content::IItemDef* def, uint32_t price, uint32_t count = 1, ItemClient::IItem* item = nullptr)
        : def(def), price(price), count(count), item(item) {}
    const Content::IItemDef* def;
    uint32_t price;
    uint32_t count;
    ItemClient::IItem* item;
    uint32_t GetPrice() const override { return price; }
    uint32_t GetCostType() const override { return 0; }
    ItemClient::IItem* GetItem() const override { return item; }
    const Content::IItemDef* GetItemDef() const override { return def; }
    uint32_t GetCount() const override { return count; }
};

// The open vendor: its current service and tab, its services (by type),
// its offers; it buys every item but those the test refuses.
class Vendor final : public VendorClient::IVendorInstance {
public:
    uint32_t serviceType = 0;
    uint32_t tabIndex = 0;
    std::vector<Service> services;
    std::vector<Entry> entries;
    // Compared by address in CanSell, so a test adds the very item object it wants turned down.
    std::vector<const ItemClient::IItem*> refused;

    // The service of the type with one tab of the cost type; it becomes
    // the current one.
    Service& Offer(uint32_t type, uint32_t costType = VendorClient::VENDOR_COST_TYPE_COINS,
                   const Content::IItemDef* costItem = nullptr) {
        // Built with its tab first and then copied into the vector. Each call appends, even for a
        // type already present, and GetServiceInfo answers the first match, so each type should be
        // offered once.
        Service service;
        service.type = type;
        service.tabs.push_back({});
        service.tabs.back().costType = costType;
        service.tabs.back().costItem = costItem;
        services.push_back(service);
        serviceType = type;
        tabIndex = 0;
        // The reference is good until the next Offer, which may move the vector's elements.
        return services.back();
    }

    uint32_t GetCurrentServiceType() const override { return serviceType; }
    uint32_t GetCurrentTabIndex() const override { return tabIndex; }
    uint32_t GetVendorId() const override { return 1; }
    uint32_t GetEntryCount() const override { return uint32_t(entries.size()); }
    VendorClient::IVendorInventoryEntry* GetEntry(uint32_t index) const override {
        // The interface returns a mutable entry from a const method, hence the cast;
        // GetServiceInfo does the same.
        return index < entries.size() ? const_cast<Entry*>(&entries[index]) : nullptr;
    }
    uint32_t GetAcceptedItemTypeCount() const override { return 0; }
    uint32_t GetAcceptedItemType(uint32_t) const override { return 0; }
    VendorClient::IVendorInventoryEntry* FindEntryByItem(const ItemClient::IItem*) const override { return nullptr; }
    VendorClient::IVendorInventoryEntry* FindEntryByDef(const Content::IItemDef*, uint32_t) const override {
        return nullptr;
    }
    VendorClient::IVendorServiceInfo* GetServiceInfo(uint32_t type) const override {
        for (const Service& service : services)
            if (service.type == type)
                return const_cast<Service*>(&service);
        return nullptr;
    }
    bool CanSell(const ItemClient::IItem* item) const override {
        for (const ItemClient::IItem* other : refused)
            if (other == item)
                return false;
        return true;
    }
    void AddEntry(const Content::IItemDef*, uint32_t, uint32_t) override {}
    void AddBuybackEntry(ItemClient::IItem*, uint32_t, uint32_t) override {}
    void AddAcceptedItemType(uint32_t) override {}
    void Buy(const Content::IItemDef*, uint32_t, uint32_t) override {}
    void Buyback(ItemClient::IItem*) override {}
    void Sell(ItemClient::IItem*) override {}
    void SelectTab(uint32_t, uint32_t) override {}
    uint32_t GetPendingTransactionId() const override { return 0; }
    void ClearEntries() override {}
    void AddService(uint32_t) override {}
    void BroadcastContentsChanged() override {}
    void OnTransactionResult(uint32_t, uint32_t) override {}
    // Stores the pair without checking it against services; for a type that was not offered,
    // GetServiceInfo answers null.
    void SetCurrentTab(uint32_t type, uint32_t index) override {
        serviceType = type;
        tabIndex = index;
    }
    void AddNotify(VendorClient::IVendorInstanceNotify*) override {}
    void RemoveNotify(VendorClient::IVendorInstanceNotify*) override {}
};

// The thread's vendor client while the object lives; active answers the
// open vendor (null: none).
class Context final : public VendorClient::IContext {
public:
    // Registers this object's address, which copying would not carry over, so copies are deleted.
    // The destructor sets null rather than an earlier context, so the lifetimes of two contexts
    // must not overlap.
    Context() { VendCliContextSet(this); }
    ~Context() { VendCliContextSet(nullptr); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Borrowed: the vendor must stay alive while this points at it.
    VendorClient::IVendorInstance* active = nullptr;
    VendorClient::IVendorInstance* GetActiveVendor() override { return active; }
    void AddNotify(VendorClient::IVendorContextNotify*) override {}
    void RemoveNotify(VendorClient::IVendorContextNotify*) override {}
};

}  // namespace VndTest
