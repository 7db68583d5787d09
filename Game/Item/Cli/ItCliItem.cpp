/*
 * Base behaviour shared by the item kinds: it keeps an item's definition, flags and packed
 * location, answers queries from them and tells the listeners about changes. An item starts with
 * an id alone; Create then supplies the definition and flags, and SetFlags replaces the flags
 * later. The location setters fill one shared pointer and a type, and the location getters read
 * that pointer back under the name that fits the type. State is stored before a broadcast, so a
 * listener that queries the item sees the new values and gets old ones as arguments. Getters and
 * setters for features the plain item lacks end in an assertion.
 */
#include "Game/Item/Cli/ItCliItem.h"

#include "Core/Common/Assert.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/ConstItem.h"
#include "Game/Item/Cli/ItCliContext.h"

namespace ItemClient {

namespace {

enum : uint32_t {
    ITEM_TEXT_LITERAL     = 49787,  // "%str1%"
    ITEM_TEXT_ARG_LITERAL = 7,
    // The low four bits of the location word hold the type and the upper twelve the slot: type 3
    // in slot 5 is stored as 0x53.
    ITEM_LOCATION_TYPE_MASK = 0x000F,
};

// A kind the plain item is not: the text is reported, the answer is null.
template <class T>
T* ItemNotOfKind(const char* text) {
    ASSERT_ALWAYS(text);
    return nullptr;
}

}  // namespace

// The id is set only here, and CheckMsgId compares messages with it. Until Create runs there is no
// definition, and GetDef asserts.
CItem::CItem(uint32_t itemId) : m_id(itemId) {
    ASSERTMSG(itemId, "itemId");
}

CItem::~CItem() {
    // Listeners are called while the derived part is already gone, so virtual calls they make on
    // the item reach the CItem versions; GetQuantity, for instance, answers 1. Each listener has
    // to remove itself during this walk, because the list is expected to be empty right after it.
    Broadcast([this](IItemNotify* notify) { notify->OnItemDestroyed(this); });
    ASSERTMSG(m_notifyList.IsEmpty(), "!m_notifyList.Front()");
    Unschedule();
}

// The owner bit counts only together with the bound bit: flags 0x02 give 0, 0x04 give 1 and 0x06
// give 2.
uint32_t CItem::GetBindState() const {
    if (!(m_flags & ITEM_FLAG_BOUND))
        return 0;
    return (m_flags & ITEM_FLAG_BIND_OWNER) ? 2 : 1;
}

const char16_t* CItem::GetName() const {
    const Content::IItemDef* def = GetDef();
    if (!def)
        return TextFormat(ITEM_TEXT_LITERAL, ITEM_TEXT_ARG_LITERAL, u"", 0);
    // A text id of 0 means the definition has no text entry; its plain name is then wrapped as a
    // literal, so both paths return coded text.
    if (const uint32_t textId = def->GetTextName())
        return Content::ContentTextGet(textId);
    const char16_t* name = def->GetName().GetStr();
    return TextFormat(ITEM_TEXT_LITERAL, ITEM_TEXT_ARG_LITERAL, name ? name : u"", 0);
}

// The result can still be null after the assertion, which is why the callers in this class test
// it. Code that may run before Create can use GetStoredDef, which does not assert.
const Content::IItemDef* CItem::GetDef() const {
    ASSERTMSG(m_itemDef, "m_itemDef");
    return m_itemDef;
}

CStrPtr CItem::GetIconFile() const {
    const Content::IItemDef* def = GetDef();
    return def ? def->GetFileIcon() : CStrPtr{};
}

uint32_t CItem::GetLocationType() const {
    return m_location & ITEM_LOCATION_TYPE_MASK;
}

uint32_t CItem::GetTimerRemaining() const {
    const Agent::CAgentTimerHeap* heap = Agent::AgentTimerHeapGet();
    if (!IsScheduled() || !heap)
        return 0;
    // The signed difference stays right when the clock wraps: due at 16 with the time at
    // 4294967280 gives 32. An overdue timer gives a negative value, which becomes 0 below.
    const int32_t remaining = static_cast<int32_t>(GetDueTime() - heap->GetTime());
    return remaining > 0 ? static_cast<uint32_t>(remaining) : 0;
}

bool CItem::WillSoulbind() const {
    return ItemDefSoulbindsOnUse(m_itemDef) && !GetFlagBit5();
}

// Bind state 2 always answers false. Otherwise only a restricted definition without a running
// timer does: a restricted item in bind state 1 answers true while its timer is scheduled and
// false once it is not. The result therefore depends on flags, definition and timer together.
bool CItem::TestBindAndTimer() const {
    if (GetBindState() == 2)
        return false;
    return !(HasDefRestriction() && !IsTimerActive());
}

// Each condition alone can forbid trading: an unbound item with flags 0x08 is not tradable
// whatever its definition says.
bool CItem::IsTradable() const {
    return ItemDefIsTradable(m_itemDef) && GetBindState() == 0 && !(m_flags & ITEM_FLAG_NOT_TRADABLE);
}

bool CItem::HasDefRestriction() const {
    ASSERTMSG(m_itemDef, "itemDef");
    return m_itemDef && (m_itemDef->GetRestrictionFlags() & ConstItem::ITEM_RESTRICT_WORD_MASK) != 0;
}

// The first part found decides, in the order weapon, back, gathering; a later part is not tried
// even if the first one's file is empty.
CStrPtr CItem::GetModelFile() const {
    const Content::IItemDef* def = GetDef();
    if (!def)
        return {};
    if (const Content::IItemWeapon* weapon = def->GetItemWeapon())
        return weapon->GetFileModel();
    if (const Content::IItemBack* back = def->GetItemBack())
        return back->GetFileModel();
    if (const Content::IItemGathering* gathering = def->GetItemGathering())
        return gathering->GetFileModel();
    return {};
}

// The pointer is a union member shared with the inventory, lootable and vendor, so check the
// location type before using the result.
IItemAgent* CItem::GetItemAgent() const {
    ASSERTMSG(GetLocationType() == ConstItem::LOCATION_AGENT, "GetLocationType() == ConstItem::LOCATION_AGENT");
    ASSERTMSG(m_itemAgent, "m_itemAgent");
    return m_itemAgent;
}

// The caller evaluates the location test and passes its text for the assertion. The output is
// filled even when the test fails, and carries the item's actual type rather than the expected
// one.
void CItem::GetInventory(bool atLocation, const char* text, ItemInventoryLocation* out) const {
    ASSERTMSG(atLocation, text);
    ASSERTMSG(m_inventory, "m_inventory");
    *out = {GetLocationType(), m_inventory, GetLocationSlot()};
}

void CItem::GetEquipmentLocation(ItemInventoryLocation* out) const {
    GetInventory(GetLocationType() == ConstItem::LOCATION_EQUIPMENT,
                 "GetLocationType() == ConstItem::LOCATION_EQUIPMENT", out);
}

void CItem::GetInventoryLocation(ItemInventoryLocation* out) const {
    GetInventory(GetLocationType() == ConstItem::LOCATION_INVENTORY,
                 "GetLocationType() == ConstItem::LOCATION_INVENTORY", out);
}

void CItem::GetBagSlotLocation(ItemInventoryLocation* out) const {
    GetInventory(GetLocationType() == ConstItem::LOCATION_INVENTORY_BAG_SLOT,
                 "GetLocationType() == ConstItem::LOCATION_INVENTORY_BAG_SLOT", out);
}

void CItem::GetAnyInventoryLocation(ItemInventoryLocation* out) const {
    const uint32_t type = GetLocationType();
    // The range test relies on the five inventory types being numbered 2 to 6 without a gap; a new
    // type placed between them would be accepted here too.
    GetInventory(type >= ConstItem::LOCATION_EQUIPMENT && type <= ConstItem::LOCATION_INVENTORY_OVERFLOW,
                 "GetLocationType() == ConstItem::LOCATION_EQUIPMENT || GetLocationType() == "
                 "ConstItem::LOCATION_INVENTORY || GetLocationType() == ConstItem::LOCATION_INVENTORY_ACCOUNT || "
                 "GetLocationType() == ConstItem::LOCATION_INVENTORY_BAG_SLOT || GetLocationType() == "
                 "ConstItem::LOCATION_INVENTORY_OVERFLOW",
                 out);
}

void CItem::GetOverflowLocation(ItemInventoryLocation* out) const {
    GetInventory(GetLocationType() == ConstItem::LOCATION_INVENTORY_OVERFLOW,
                 "GetLocationType() == ConstItem::LOCATION_INVENTORY_OVERFLOW", out);
}

void CItem::GetLootable(LootClient::CLootable** out) const {
    ASSERTMSG(GetLocationType() == ConstItem::LOCATION_LOOTABLE, "GetLocationType() == ConstItem::LOCATION_LOOTABLE");
    ASSERTMSG(m_lootable, "m_lootable");
    *out = m_lootable;
}

void CItem::GetVendor(VendorClient::CVendor** out) const {
    ASSERTMSG(GetLocationType() == ConstItem::LOCATION_VENDOR, "GetLocationType() == ConstItem::LOCATION_VENDOR");
    ASSERTMSG(m_vendor, "m_vendor");
    *out = m_vendor;
}

void CItem::AddNotify(IItemNotify* listener) {
    const bool present = m_notifyList.Contains(listener);
    ASSERTMSG(!present, "!iterator.IsValid()");
    // A listener is held at most once, so it gets each event once and a single RemoveNotify is
    // enough.
    if (!present)
        m_notifyList.Add(listener);
}

void CItem::RemoveNotify(IItemNotify* listener) {
    ASSERTMSG(m_notifyList.Contains(listener), "iterator.IsValid()");
    m_notifyList.Remove(listener);
}

// Only the type bits change and the slot stays: 0x53 set to type 8 becomes 0x58, still slot 5.
void CItem::SetLocationType(uint32_t locationType) {
    m_location = static_cast<uint16_t>((m_location & ~ITEM_LOCATION_TYPE_MASK) |
                                       (locationType & ITEM_LOCATION_TYPE_MASK));
}

// The object pointer and the slot keep their old values and no event is sent, so the type is what
// tells whether they mean anything.
void CItem::ClearLocation() {
    SetLocationType(ConstItem::LOCATION_NONE);
}

// Removal is left to the context; without one, nothing happens beyond the assertion.
void CItem::Destroy() {
    CContext* context = ItCliContextGet();
    ASSERTMSG(context, "context");
    if (context)
        context->RemoveItem(this);
}

// Like the lootable and agent setters, this sends no location event and leaves the old slot in
// place; only SetInventoryLocation broadcasts.
void CItem::SetVendor(VendorClient::CVendor* vendor) {
    ASSERTMSG(vendor, "vendor");
    m_vendor = vendor;
    SetLocationType(ConstItem::LOCATION_VENDOR);
}

void CItem::SetLootable(LootClient::CLootable* lootable) {
    ASSERTMSG(lootable, "lootable");
    m_lootable = lootable;
    SetLocationType(ConstItem::LOCATION_LOOTABLE);
}

void CItem::SetItemAgent(IItemAgent* itemAgent) {
    ASSERTMSG(itemAgent, "itemAgent");
    m_itemAgent = itemAgent;
    SetLocationType(ConstItem::LOCATION_AGENT);
}

// A slot past the last one is reported and kept in its 12 bits, as the
// location word stores it.
void CItem::SetInventoryLocation(const ItemInventoryLocation& location) {
    // The old location has to be read first, since the new inventory overwrites the same union
    // pointer.
    void* const oldObject = m_locationObject;
    const uint32_t oldType = GetLocationType();
    const uint32_t oldSlot = GetLocationSlot();
    ASSERTMSG(location.inventory, "inventory");
    m_inventory = location.inventory;
    SetLocationType(location.locationType);
    ASSERTMSG(location.slot < ConstItem::LOCATION_MAX_SLOT, "locationSlot < ConstItem::LOCATION_MAX_SLOT");
    // SetLocationType has kept the previous slot, so the word is rebuilt from the type bits and
    // the new slot. The cast drops what exceeds 16 bits: slot 4097 ends up as slot 1.
    m_location = static_cast<uint16_t>((m_location & ITEM_LOCATION_TYPE_MASK) | (location.slot << 4));
    // The stored values are compared, not the requested ones. Returning to the same inventory and
    // slot after ClearLocation still counts as a change, because the old type was 0.
    if (m_locationObject == oldObject && GetLocationType() == oldType && GetLocationSlot() == oldSlot)
        return;
    // The old object is an untyped pointer; a listener needs the old type to know what it points
    // to.
    Broadcast([&](IItemNotify* notify) { notify->OnItemLocationChanged(this, oldObject, oldType, oldSlot); });
}

// The two overloads of a kind getter do not call each other, so a kind has to override both;
// otherwise the other one still asserts and answers null.
IItemArmor* CItem::GetItemArmor() {
    return ItemNotOfKind<IItemArmor>("ItemClient::CItem::GetItemArmor");
}

const IItemArmor* CItem::GetItemArmor() const {
    return ItemNotOfKind<IItemArmor>("ItemClient::CItem::GetItemArmor");
}

const IItemStackable* CItem::GetItemStackable() const {
    // The call is virtual and reaches the override of the derived kind. Such an override also
    // serves const callers, so it must not change the item.
    return const_cast<CItem*>(this)->GetItemStackable();
}

const IItemUpgradeable* CItem::GetItemUpgradeable() const {
    return const_cast<CItem*>(this)->GetItemUpgradeable();
}

const IItemUses* CItem::GetItemUses() const {
    return const_cast<CItem*>(this)->GetItemUses();
}

IItemBag* CItem::GetItemBag() {
    return ItemNotOfKind<IItemBag>("ItemClient::CItem::GetItemBag");
}

const IItemBag* CItem::GetItemBag() const {
    return ItemNotOfKind<IItemBag>("ItemClient::CItem::GetItemBag");
}

IItemContainer* CItem::GetItemContainer() {
    return ItemNotOfKind<IItemContainer>("ItemClient::CItem::GetItemContainer");
}

const IItemContainer* CItem::GetItemContainer() const {
    return ItemNotOfKind<IItemContainer>("ItemClient::CItem::GetItemContainer");
}

IItemGathering* CItem::GetItemGathering() {
    return ItemNotOfKind<IItemGathering>("ItemClient::CItem::GetItemGathering");
}

const IItemGathering* CItem::GetItemGathering() const {
    return ItemNotOfKind<IItemGathering>("ItemClient::CItem::GetItemGathering");
}

IItemGizmo* CItem::GetItemGizmo() {
    return ItemNotOfKind<IItemGizmo>("ItemClient::CItem::GetItemGizmo");
}

const IItemGizmo* CItem::GetItemGizmo() const {
    return ItemNotOfKind<IItemGizmo>("ItemClient::CItem::GetItemGizmo");
}

IItemMiniDeck* CItem::GetItemMiniDeck() {
    return ItemNotOfKind<IItemMiniDeck>("ItemClient::CItem::GetItemMiniDeck");
}

IItemWeapon* CItem::GetItemWeapon() {
    return ItemNotOfKind<IItemWeapon>("ItemClient::CItem::GetItemWeapon");
}

const IItemWeapon* CItem::GetItemWeapon() const {
    return ItemNotOfKind<IItemWeapon>("ItemClient::CItem::GetItemWeapon");
}

// This and the similar setters below do not read the message, so its item id is not checked
// either. A kind that supports one overrides it.
void CItem::SetAnimationIndex(const ItemMsgItem&) {
    ASSERT_ALWAYS("Animation index reporting not supported on this item.");
}

void CItem::SetBagColor(const ItemMsgItem&) {
    ASSERT_ALWAYS("Bag color reporting not supported on this item.");
}

void CItem::SetColors(const ItemMsgItem&) {
    ASSERT_ALWAYS("Color reporting not supported on this item.");
}

void CItem::SetQuantity(const ItemMsgItem&) {
    ASSERT_ALWAYS("Quantity reporting not supported on this item.");
}

void CItem::SetTeam(const ItemMsgItem&) {
    ASSERT_ALWAYS("Team setting not supported on this item.");
}

void CItem::SetSkin(const ItemMsgItem&) {
    ASSERT_ALWAYS("Transmuting not supported on this item.");
}

void CItem::SetUpgrade(const ItemMsgItem&) {
    ASSERT_ALWAYS("Upgrade reporting not supported on this item.");
}

void CItem::SetUses(const ItemMsgItem&) {
    ASSERT_ALWAYS("Uses reporting not supported on this item.");
}

bool CItem::CheckMsgId(uint32_t itemId) const {
    ASSERTMSG(itemId == m_id, "msg.itemId == GetId()");
    return itemId == m_id;
}

// A creating message for another item changes nothing. A missing
// definition or a second, different one is reported; the new one is taken.
bool CItem::Create(const ItemMsgCreate& msg) {
    if (!CheckMsgId(msg.itemId))
        return false;
    CContext* context = ItCliContextGet();
    const Content::IItemDef* const oldDef = m_itemDef;
    // Without a context the definition becomes null, even if the item had one before.
    SetDef(context ? context->GetItemDef(msg.itemDefId) : nullptr);
    ASSERTMSG(m_itemDef, "m_itemDef");
    ASSERTMSG(!oldDef || m_itemDef == oldDef, "!oldDef || m_itemDef == oldDef");
    // The flags are stored without any event, unlike in SetFlags, so listeners added earlier are
    // not told.
    m_flags = msg.flags;
    return true;
}

// Nothing is stored here; listeners only learn that the deck changed. A kind that keeps deck
// contents must update them before calling this.
void CItem::MiniDeckChanged(const ItemMsgItem& msg) {
    if (!CheckMsgId(msg.itemId))
        return;
    Broadcast([this](IItemNotify* notify) { notify->OnItemMiniDeckChanged(this); });
}

// The value belongs to the derived kind, which passes its address. Repeating the current index
// sends no event.
void CItem::ChangeAnimationIndex(uint32_t* stored, uint32_t index) {
    if (*stored == index)
        return;
    *stored = index;
    Broadcast([&](IItemNotify* notify) { notify->OnItemAnimationIndexChanged(this, index); });
}

void CItem::SetFlags(const ItemMsgFlags& msg) {
    // Both old answers depend on m_flags and must be taken before it is overwritten. Going from
    // flags 0x04 to 0x06 moves the bind state from 1 to 2, and also sends the state event if
    // TestBindAndTimer was true.
    const bool oldState = TestBindAndTimer();
    const uint32_t oldBind = GetBindState();
    m_flags = msg.flags;
    const uint32_t newBind = GetBindState();
    if (newBind != oldBind)
        Broadcast([&](IItemNotify* notify) { notify->OnItemBindStateChanged(this, oldBind, newBind); });
    if (TestBindAndTimer() != oldState)
        Broadcast([this](IItemNotify* notify) { notify->OnItemStateChanged(this); });
    // This event is sent for every message, even when the flags are the same as before.
    Broadcast([this](IItemNotify* notify) { notify->OnItemFlagsChanged(this); });
}

void CItem::OnTimer() {
    // No old answer is compared here, so a listener has to call TestBindAndTimer again to learn
    // the result. Unbound items send nothing.
    if (GetBindState() != 0)
        Broadcast([this](IItemNotify* notify) { notify->OnItemStateChanged(this); });
}

}  // namespace ItemClient
