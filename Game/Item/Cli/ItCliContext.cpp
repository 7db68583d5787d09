/*
 * Keeps the calling thread's items in an array indexed by item id. Creating an item fills its
 * slot; if the slot is taken, the older object moves to a side list, and both live until they are
 * removed or the whole context is emptied. Removal tells the listeners before it deletes. Slot
 * procedures registered at program start make and delete the context, which registers its agent
 * factory while an agent context exists. The armour colours are a separate table, built from
 * content when first needed and kept sorted for binary search.
 */
#include "Game/Item/Cli/ItCliContext.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Item/Cli/ItCliItemKinds.h"
#include "Game/Item/Cli/ItCliMsg.h"
#include "Game/Item/ConstItem.h"

#include <algorithm>

namespace ItemClient {

namespace {

enum : uint32_t {
    ITEM_ARRAY_GROW_SIZE        = 64,
    ITEM_COLOR_PALETTE_TYPE     = 57,
    ITEM_ARMOR_PALETTE_UID      = 1,
    ITEM_COLLISION_REPORT_BYTES = 256,
};

// Turns a missing definition or name into an empty text, so that the result can go straight to %S.
const char16_t* ItemDefName(const Content::IItemDef* def) {
    const char16_t* name = def ? def->GetName().GetStr() : nullptr;
    return name ? name : u"";
}

void* ItemContextCreate() {
    return new CContext();
}

void ItemContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// The static object below runs these registrations during static initialisation, so no other code
// has to call them.
struct ItemContextSlotSetup {
    ItemContextSlotSetup() {
        PropRegisterCreateProc(PROP_SLOT_ITEM_CLIENT, ItemContextCreate);
        PropRegisterDestroyProc(PROP_SLOT_ITEM_CLIENT, ItemContextDestroy);
        ItemClient::ItCliMsgRegisterTables();
    }
} s_itemContextSlotSetup;

}  // namespace

CContext::CContext() {
    m_armorColorTable.SetGrowSize(ITEM_ARRAY_GROW_SIZE);
    m_itemArray.SetGrowSize(ITEM_ARRAY_GROW_SIZE);
    if (AgentContextGet())
        AgentRegisterFactory(AGENT_TYPE_ITEM, &m_agentFactory);
}

CContext::~CContext() {
    // The factory leaves first, so that no agent can be given a new item agent while the items are
    // being deleted.
    if (AgentContextGet())
        AgentUnregisterFactory(AGENT_TYPE_ITEM, &m_agentFactory);
    DestroyAllItems();
    // Listeners have to remove themselves before the context goes.
    ASSERTMSG(m_notifyList.IsEmpty(), "!m_notifyList.Front()");
}

const Content::IColorDef* CContext::GetArmorColorDef(uint32_t index) {
    const TFArray<uint32_t>& table = GetArmorColorTable();
    if (index >= table.Count())
        return nullptr;
    Content::IContext* content = CnContextGet();
    return content ? content->GetColor(table[index]) : nullptr;
}

// Binary search, so the table must be sorted. With 10, 20 and 30, the id 20 gives 1 and 15 gives 1
// as well; 31 lands on position 3, the count, and gives 0. A result of 0 therefore does not prove
// a match.
uint32_t CContext::GetArmorColorIndex(uint32_t colorId) {
    const TFArray<uint32_t>& table = GetArmorColorTable();
    const uint32_t* found = std::lower_bound(table.begin(), table.end(), colorId);
    const uint32_t position = static_cast<uint32_t>(found - table.begin());
    return position < table.Count() ? position : 0;
}

bool CContext::CanStack(IItem* sourceItem, IItem* destItem) {
    ASSERTMSG(sourceItem, "sourceItem");
    ASSERTMSG(destItem, "destItem");
    // Only the source is asked whether it stacks; the destination has to share its definition's
    // data id.
    if (!sourceItem || !destItem || !sourceItem->GetItemStackable())
        return false;
    const Content::IItemDef* sourceDef = sourceItem->GetDef();
    const Content::IItemDef* destDef = destItem->GetDef();
    return sourceDef && destDef && sourceDef->GetDataId() == destDef->GetDataId();
}

// The item whose id the agent carries, when it lies in the world.
IItemAgent* CContext::GetItemAgent(uint32_t agentId) {
    ASSERTMSG(agentId, "agentId");
    IAgent* agent = agentId && AgentContextGet() ? AgentGetById(agentId) : nullptr;
    const uint32_t itemId = agent ? agent->GetCreationValue() : 0;
    CItem* item = itemId ? GetItem(itemId) : nullptr;
    // An item can exist without lying in the world, so its location is checked before its agent is
    // handed out.
    return item && item->GetLocationType() == ConstItem::LOCATION_AGENT ? item->GetItemAgent() : nullptr;
}

CItem* CContext::GetItem(uint32_t itemId) {
    ASSERTMSG(itemId, "itemId");
    // Ids past the end and unfilled slots both give null. Slot 0 is never filled, because
    // CreateItem refuses that id.
    return itemId < m_itemArray.Count() ? m_itemArray[itemId] : nullptr;
}

void CContext::DestroyAllItems() {
    for (uint32_t itemId = 0; itemId < m_itemArray.Count(); ++itemId) {
        CItem* item = m_itemArray[itemId];
        // Emptied before the delete, so that a lookup made while the item is being destroyed does
        // not find it.
        m_itemArray[itemId] = nullptr;
        delete item;
    }
    m_itemArray.Free();
    while (m_displacedItems.Count())
        delete m_displacedItems.Pop();
    m_displacedItems.Free();
}

void CContext::AddNotify(IContextNotify* listener) {
    if (!m_notifyList.Contains(listener))
        m_notifyList.Add(listener);
}

void CContext::RemoveNotify(IContextNotify* listener) {
    m_notifyList.Remove(listener);
}

void CContext::NotifyItemAgentCreated(IItem* item) {
    m_notifyList.Walk([item](IContextNotify* notify) { notify->OnItemAgentCreated(item); });
}

const Content::IItemDef* CContext::GetItemDef(uint32_t itemDefId) const {
    Content::IContext* content = CnContextGet();
    const Content::IItemDef* itemDef = content ? content->GetItem(itemDefId) : nullptr;
    ASSERTMSG(itemDef, "itemDef");
    return itemDef;
}

// Every refusal comes before the table is touched, so a refused call leaves the items as they
// were.
CItem* CContext::CreateItem(uint32_t itemId, uint32_t itemDefId) {
    ASSERTMSG(itemId, "itemId");
    if (!itemId)
        return nullptr;
    // The highest id accepted is 16777215. The check also keeps itemId + 1 below from wrapping to
    // 0 for 0xFFFFFFFF.
    if (itemId >= ITEM_ID_LIMIT) {
        LogMsg(LOG_SEVERITY_ERROR, "Item id %u is out of range; the item is not created.", itemId);
        return nullptr;
    }
    const Content::IItemDef* itemDef = GetItemDef(itemDefId);
    if (!itemDef)
        return nullptr;
    if (itemDef->GetItemType() >= Content::ITEM_TYPES) {
        ASSERT_ALWAYS("No valid case for switch variable 'itemDef->GetItemType()'");
        return nullptr;
    }
    if (CItem* existing = GetItem(itemId)) {
        ReportDoubleItem(*existing, *itemDef);
        // The slot is about to be overwritten; without this list DestroyAllItems could no longer
        // reach the older object.
        m_displacedItems.Add(existing);
    }
    if (m_itemArray.Count() <= itemId) {
        const uint32_t oldCount = m_itemArray.Count();
        m_itemArray.SetCount(itemId + 1);
        // Lookups read null as "no item", so the new slots must be cleared. A first item with id
        // 10 grows the table from 0 to 11 slots, all null until its own is set.
        std::fill(m_itemArray.begin() + oldCount, m_itemArray.end(), nullptr);
    }
    CItem* item = ItCliItemCreate(itemId, *itemDef);
    m_itemArray[itemId] = item;
    return item;
}

// The owner's agent id stays 0: inventories do not name their character
// yet.
void CContext::ReportDoubleItem(const CItem& existing, const Content::IItemDef& newDef) {
    const uint32_t agentId = 0;
    LogMsg(LOG_SEVERITY_ERROR,
           "Item Double Report: Id = %d; OldLocation = %d; OldItemDef = %S; NewItemDef = %S; AgentId = %u;",
           existing.GetId(), existing.GetLocationType(), ItemDefName(existing.GetDef()), ItemDefName(&newDef),
           agentId);
    // 0 means that nothing is remembered yet, which works because no item has that id. Later
    // double reports are logged but do not replace the first.
    if (m_collisionItemId == 0) {
        m_collisionTime = TimeGetMs();
        m_collisionItemId = existing.GetId();
    }
}

// The time in the text is the milliseconds from the remembered double report to this removal.
void CContext::ReportCollision(IItem* item) const {
    char text[ITEM_COLLISION_REPORT_BYTES];
    const char16_t* name = item->GetName();
    StrPrintf(text, ITEM_COLLISION_REPORT_BYTES,
              "Item Collision: Id = %d; Time In Between Junk %d; Item Location: %d; Item Name: %S;",
              m_collisionItemId, TimeGetMs() - m_collisionTime, item->GetLocationType(), name ? name : u"");
    ASSERT_ALWAYS(text);
}

void CContext::RemoveItem(IItem* item) {
    ASSERTMSG(item, "item");
    if (!item)
        return;
    const uint32_t itemId = item->GetId();
    // Compared by id, so either object of the pair reports. It has to run while the item can still
    // be read.
    if (itemId == m_collisionItemId)
        ReportCollision(item);
    ASSERTMSG(itemId < m_itemArray.Count(), "item->GetId() < m_itemArray.Count()");
    CItem* const thisItem = itemId < m_itemArray.Count() ? m_itemArray[itemId] : nullptr;
    ASSERTMSG(thisItem, "thisItem");
    ASSERTMSG(!thisItem || thisItem == item, "thisItem == (CItem *)item");
    // The item is still alive here and, unless a newer one displaced it, still found by GetItem.
    m_notifyList.Walk([item](IContextNotify* notify) { notify->OnItemRemoved(item); });
    // The slot is cleared only if it holds this very object. When the older object of a double
    // report goes, the slot belongs to the newer one and must stay.
    if (thisItem == item)
        m_itemArray[itemId] = nullptr;
    else
        ForgetDisplacedItem(item);
    delete static_cast<CItem*>(item);
}

// Takes the object off the side list before it is deleted; otherwise DestroyAllItems would delete
// it again. An object enters the list at most once, so the search stops at the first match.
void CContext::ForgetDisplacedItem(IItem* item) {
    for (uint32_t index = 0; index < m_displacedItems.Count(); ++index) {
        if (m_displacedItems[index] == item) {
            m_displacedItems.DeleteUnordered(index);
            return;
        }
    }
}

const TFArray<uint32_t>& CContext::GetArmorColorTable() {
    // An empty table counts as not built, so building waits until a caller needs the colours.
    if (!m_armorColorTable.Count())
        BuildArmorColorTable();
    return m_armorColorTable;
}

// Without the palette the table stays empty and is looked for again on
// the next use.
void CContext::BuildArmorColorTable() {
    ASSERTMSG(!m_armorColorTable.Count(), "!armorColorTable->Count()");
    Content::IContext* content = CnContextGet();
    const Content::IContentDef* def =
        content ? content->FindByUid(ITEM_COLOR_PALETTE_TYPE, ITEM_ARMOR_PALETTE_UID) : nullptr;
    // The cast rests on the type given to FindByUid.
    const auto* palette = static_cast<const Content::IColorPaletteDef*>(def);
    ASSERTMSG(palette, "palette");
    if (!palette)
        return;
    for (uint32_t index = 0; index < palette->GetColorCount(); ++index) {
        const Content::IColorPaletteEntry* entry = palette->GetColor(index);
        const Content::IColorDef* color = entry ? entry->GetName() : nullptr;
        // Entries without a colour are left out, so a position here is not a position in the
        // palette.
        if (color)
            m_armorColorTable.Add(color->GetDataId());
    }
    // GetArmorColorIndex searches by halves and needs this order: a palette listing 30, 10, 20
    // gives 10, 20, 30.
    std::sort(m_armorColorTable.begin(), m_armorColorTable.end());
}

}  // namespace ItemClient

ItemClient::CContext* ItCliContextGet() {
    PropContext* const context = PropContextGet();
    return context ? static_cast<ItemClient::CContext*>(context->slots[PROP_SLOT_ITEM_CLIENT]) : nullptr;
}
