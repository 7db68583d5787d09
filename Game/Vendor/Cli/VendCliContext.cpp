#include "Game/Vendor/Cli/VendCliContext.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Item/Cli/ItCliItemParts.h"
#include "Game/Item/ConstItem.h"
#include "Game/Vendor/Cli/VendCliContextInt.h"
#include "Game/Vendor/Cli/VendCliMsg.h"

#include <algorithm>

namespace VendorClient {

namespace {

void* VendContextCreate() {
    return new CContext;
}

void VendContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

const bool s_vendContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_VENDOR_CLIENT, VendContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_VENDOR_CLIENT, VendContextDestroy);
    VendCliMsgRegisterTables();
    return true;
}();

// A context set by a test answers instead of the thread's.
IContext* s_vendTestContext = nullptr;

// A text copied into out[chars], cut to fit and terminated; null is empty.
template <uint32_t Chars>
void VendCopyText(char16_t (&out)[Chars], const char16_t* text) {
    uint32_t unit = 0;
    for (; text && unit + 1 < Chars && text[unit]; ++unit)
        out[unit] = text[unit];
    out[unit] = 0;
}

// The item's stack quantity; 1 without a stack.
uint32_t VendItemQuantity(ItemClient::IItem* item) {
    const ItemClient::IItemStackable* stack = item->GetItemStackable();
    return stack ? stack->GetQuantity() : 1;
}

template <class T>
T* VendAt(const std::vector<std::unique_ptr<T>>& items, uint32_t index) {
    ASSERTMSG(index < items.size(), "index < m_count");
    return index < items.size() ? items[index].get() : nullptr;
}

}  // namespace

// --- Tabs, services, offers ------------------------------------------------

CVendorTabInfo::CVendorTabInfo(uint32_t costType, const Content::IItemDef* costItemDef, uint32_t value,
                               const char16_t* name, const char16_t* description)
    : m_costType(costType), m_costItemDef(costItemDef), m_value(value) {
    VendCopyText(m_name, name);
    VendCopyText(m_description, description);
}

const IVendorTabInfo* CVendorServiceInfo::GetTabInfo(uint32_t index) const {
    return VendAt(m_tabs, index);
}

void CVendorServiceInfo::AddTabWithItemCost(const Content::IItemDef* costItemDef, uint32_t value,
                                            const char16_t* name, const char16_t* description) {
    m_tabs.push_back(std::make_unique<CVendorTabInfo>(VENDOR_COST_TYPE_ITEM, costItemDef, value, name, description));
}

void CVendorServiceInfo::AddTab(uint32_t costType, uint32_t value, const char16_t* name,
                                const char16_t* description) {
    m_tabs.push_back(std::make_unique<CVendorTabInfo>(costType, nullptr, value, name, description));
}

CVendorInventoryEntry::CVendorInventoryEntry(uint32_t price, uint32_t costType, ItemClient::IItem* item,
                                             const Content::IItemDef* itemDef, uint32_t count)
    : m_price(price), m_costType(costType), m_item(item), m_itemDef(itemDef), m_count(count) {
    if (m_item)
        m_item->AddNotify(this);
}

CVendorInventoryEntry::~CVendorInventoryEntry() {
    if (m_item)
        m_item->RemoveNotify(this);
}

void CVendorInventoryEntry::OnItemDestroyed(ItemClient::IItem* item) {
    if (item != m_item)
        return;
    m_item->RemoveNotify(this);
    m_item = nullptr;
}

// --- Instance --------------------------------------------------------------

CVendorInstance::CVendorInstance(uint32_t vendorId) : m_vendorId(vendorId) {}

CVendorInstance::~CVendorInstance() {
    VendCliMsgSendClose(m_vendorId);
    ASSERTMSG(m_notifyList.IsEmpty(), "m_notifyList.IsEmpty()");
}

IVendorInventoryEntry* CVendorInstance::GetEntry(uint32_t index) const {
    return VendAt(m_entries, index);
}

uint32_t CVendorInstance::GetAcceptedItemType(uint32_t index) const {
    ASSERTMSG(index < m_acceptedItemTypes.size(), "index < m_count");
    return index < m_acceptedItemTypes.size() ? m_acceptedItemTypes[index] : 0;
}

IVendorInventoryEntry* CVendorInstance::FindEntryByItem(const ItemClient::IItem* item) const {
    ASSERTMSG(item, "item != NULL");
    for (const auto& entry : m_entries) {
        if (item && entry->GetItem() == item)
            return entry.get();
    }
    return nullptr;
}

IVendorInventoryEntry* CVendorInstance::FindEntryByDef(const Content::IItemDef* itemDef, uint32_t count) const {
    for (const auto& entry : m_entries) {
        if (entry->GetItemDef() == itemDef && entry->GetCount() == count)
            return entry.get();
    }
    return nullptr;
}

IVendorServiceInfo* CVendorInstance::GetServiceInfo(uint32_t serviceType) const {
    return serviceType < Content::VENDOR_SERVICE_TYPES ? m_vendorServiceInfoArray[serviceType].get() : nullptr;
}

bool CVendorInstance::CanSell(const ItemClient::IItem* item) const {
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    if (!def || m_currentServiceType != Content::VENDOR_SERVICE_TYPE_SELL)
        return false;
    if ((def->GetFlags() & ConstItem::ITEM_FLAG_NO_SELL) || !ItemDefGetSellValue(def) ||
        item->GetLocationType() != ConstItem::LOCATION_INVENTORY)
        return false;
    return m_acceptedItemTypes.empty() || std::find(m_acceptedItemTypes.begin(), m_acceptedItemTypes.end(),
                                                    def->GetItemType()) != m_acceptedItemTypes.end();
}

void CVendorInstance::AddEntry(const Content::IItemDef* itemDef, uint32_t price, uint32_t count) {
    const IVendorServiceInfo* info = GetServiceInfo(m_currentServiceType);
    ASSERTMSG(info, "info");
    const IVendorTabInfo* tab =
        info && m_currentTabIndex < info->GetTabInfoCount() ? info->GetTabInfo(m_currentTabIndex) : nullptr;
    if (tab)
        m_entries.push_back(std::make_unique<CVendorInventoryEntry>(price, tab->GetCostType(), nullptr, itemDef, count));
}

void CVendorInstance::AddBuybackEntry(ItemClient::IItem* item, uint32_t price, uint32_t costType) {
    ASSERTMSG(m_currentServiceType == Content::VENDOR_SERVICE_TYPE_BUYBACK,
              "GetCurrentServiceType() == Content::VENDOR_SERVICE_TYPE_BUYBACK");
    if (!item)
        return;
    m_entries.push_back(
        std::make_unique<CVendorInventoryEntry>(price, costType, item, item->GetDef(), VendItemQuantity(item)));
}

uint32_t CVendorInstance::BeginTransaction() {
    if (m_pendingTransactionId)
        return 0;
    m_pendingTransactionId = ++m_lastTransactionId;
    return m_pendingTransactionId;
}

void CVendorInstance::Buy(const Content::IItemDef* itemDef, uint32_t price, uint32_t count) {
    ASSERTMSG(itemDef, "itemDef != NULL");
    if (!itemDef)
        return;
    if (const uint32_t transactionId = BeginTransaction())
        VendCliMsgSendBuy(m_vendorId, transactionId, itemDef->GetDataId(), count, price);
}

void CVendorInstance::Buyback(ItemClient::IItem* item) {
    ASSERTMSG(item, "item != NULL");
    if (!item)
        return;
    if (const uint32_t transactionId = BeginTransaction())
        VendCliMsgSendBuyback(m_vendorId, transactionId, item->GetId());
}

// The total is the quantity times the definition's sell value, in 64 bits;
// one that a request cannot carry is not sent.
void CVendorInstance::Sell(ItemClient::IItem* item) {
    ASSERTMSG(item, "item != NULL");
    if (!item || m_pendingTransactionId)
        return;
    const uint32_t quantity = VendItemQuantity(item);
    const uint64_t total = uint64_t(quantity) * ItemDefGetSellValue(item->GetDef());
    if (total > UINT32_MAX) {
        LogMsg(LOG_SEVERITY_ERROR, "Vendor client: selling item %u (%u at %u) totals %llu, past a request's range; "
               "not sent", item->GetId(), quantity, ItemDefGetSellValue(item->GetDef()),
               static_cast<unsigned long long>(total));
        return;
    }
    const uint32_t transactionId = BeginTransaction();
    VendCliMsgSendSell(m_vendorId, transactionId, item->GetId(), quantity, uint32_t(total));
}

void CVendorInstance::SelectTab(uint32_t serviceType, uint32_t tabIndex) {
    const IVendorServiceInfo* serviceInfo = GetServiceInfo(serviceType);
    ASSERTMSG(serviceInfo, "serviceInfo != NULL");
    if (!serviceInfo)
        return;
    ASSERTMSG(tabIndex < serviceInfo->GetTabInfoCount(), "tabIndex < serviceInfo->GetTabInfoCount()");
    if (tabIndex >= serviceInfo->GetTabInfoCount())
        return;
    if (serviceType == m_currentServiceType && tabIndex == m_currentTabIndex)
        return;
    VendCliMsgSendSelectTab(m_vendorId, serviceType, tabIndex);
}

void CVendorInstance::AddService(uint32_t serviceType) {
    if (serviceType >= Content::VENDOR_SERVICE_TYPES)
        return;
    auto& slot = m_vendorServiceInfoArray[serviceType];
    ASSERTMSG(!slot, "m_vendorServiceInfoArray[(unsigned)serviceType] == NULL");
    if (!slot)
        slot = std::make_unique<CVendorServiceInfo>(serviceType);
}

void CVendorInstance::BroadcastContentsChanged() {
    m_notifyList.Walk([this](IVendorInstanceNotify* notify) { notify->OnVendorContentsChanged(this); });
}

void CVendorInstance::OnTransactionResult(uint32_t transactionId, uint32_t result) {
    if (!transactionId || transactionId != m_pendingTransactionId)
        return;
    m_pendingTransactionId = 0;
    m_notifyList.Walk([&](IVendorInstanceNotify* notify) { notify->OnVendorTransactionResult(this, result); });
}

void CVendorInstance::SetCurrentTab(uint32_t serviceType, uint32_t tabIndex) {
    const IVendorServiceInfo* info = GetServiceInfo(serviceType);
    if (!info || tabIndex >= info->GetTabInfoCount())
        return;
    ClearEntries();
    m_currentServiceType = serviceType;
    m_currentTabIndex = tabIndex;
}

void CVendorInstance::AddNotify(IVendorInstanceNotify* notify) {
    ASSERTMSG(!m_notifyList.Contains(notify), "!iterator.IsValid()");
    if (!m_notifyList.Contains(notify))
        m_notifyList.Add(notify);
}

void CVendorInstance::RemoveNotify(IVendorInstanceNotify* notify) {
    ASSERTMSG(m_notifyList.Contains(notify), "iterator.IsValid()");
    m_notifyList.Remove(notify);
}

// --- Context ---------------------------------------------------------------

CContext::~CContext() {
    CloseVendor();
}

// An active vendor is closed first, so its listeners leave it.
IVendorInstance* CContext::CreateVendorInstance(uint32_t vendorId) {
    CloseVendor();
    m_activeVendorInstance = std::make_unique<CVendorInstance>(vendorId);
    return m_activeVendorInstance.get();
}

void CContext::CloseVendor() {
    if (!m_activeVendorInstance)
        return;
    CVendorInstance* instance = m_activeVendorInstance.get();
    m_notifyList.Walk([instance](IVendorContextNotify* notify) { notify->OnVendorClosed(instance); });
    m_activeVendorInstance.reset();
}

void CContext::BroadcastVendorOpened() {
    CVendorInstance* instance = m_activeVendorInstance.get();
    ASSERTMSG(instance, "m_activeVendorInstance");
    if (instance)
        m_notifyList.Walk([instance](IVendorContextNotify* notify) { notify->OnVendorOpened(instance); });
}

void CContext::RequestCloseVendor() {
    if (!m_activeVendorInstance)
        return;
    VendCliMsgSendClose(m_activeVendorInstance->GetVendorId());
    CloseVendor();
}

void CContext::AddNotify(IVendorContextNotify* notify) {
    ASSERTMSG(!m_notifyList.Contains(notify), "!iterator.IsValid()");
    if (!m_notifyList.Contains(notify))
        m_notifyList.Add(notify);
}

void CContext::RemoveNotify(IVendorContextNotify* notify) {
    ASSERTMSG(m_notifyList.Contains(notify), "iterator.IsValid()");
    m_notifyList.Remove(notify);
}

CVendorInstance* CContext::FindActive(uint32_t vendorId) const {
    CVendorInstance* instance = m_activeVendorInstance.get();
    return instance && instance->GetVendorId() == vendorId ? instance : nullptr;
}

CContext* VendCliContextOwn() {
    PropContext* props = GetContextSafe();
    if (!props->slots[PROP_SLOT_VENDOR_CLIENT])
        PropSetSlot(PROP_SLOT_VENDOR_CLIENT, VendContextCreate());
    return static_cast<CContext*>(props->slots[PROP_SLOT_VENDOR_CLIENT]);
}

}  // namespace VendorClient

VendorClient::IContext* VendCliContextGet() {
    if (VendorClient::s_vendTestContext)
        return VendorClient::s_vendTestContext;
    return VendorClient::VendCliContextOwn();
}

void VendCliContextSet(VendorClient::IContext* context) {
    VendorClient::s_vendTestContext = context;
}
