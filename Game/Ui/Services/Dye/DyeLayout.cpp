/*
 * Keeps two colour tables per dyeable equipment index, the current one that painting changes and
 * the committed one it is compared with. Painting goes to the current table and to the composite's
 * override colours. A commit sends the pieces whose tables differ and makes the tables equal at
 * once, without waiting; the requested items stay in a pending list until they report their new
 * dyes or are destroyed. Those reports take preview colours off, after which channels painted in
 * the meantime are shown again. Inventory events reload or empty single indices in both tables.
 */
#include "Game/Ui/Services/Dye/DyeLayout.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Composite.h"
#include "Game/Char/CompositeData.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/ContentContext.h"
#include "Game/Item/Cli/ItCliItemParts.h"
#include "Game/Ui/Services/Dye/DyeInt.h"
#include "Game/Ui/Services/Dye/DyeManager.h"

#include <cstring>

namespace {

constexpr uint32_t DYE_LAYOUT_CONFIG_IDENTITY = 59;
constexpr uint32_t DYE_LAYOUT_CONTENT_TYPE_COLOR = 4;
// Passed to the inventory both when registering and when unregistering, so the two calls name the
// same module.
constexpr const char* DYE_LAYOUT_MODULE = "Ui::Dye::CLayout";
// Zeroed parameters take a preview colour off a channel.
constexpr CompositeColor DYE_LAYOUT_NO_PREVIEW = {0, 0, 0, 0, 0};

// The content armour part that gives the piece its look: the skin's, else
// the item's own.
const Content::IItemArmor* DyeLayoutArmorDef(const ItemClient::IItem* item) {
    const Content::IItemDef* def = item->GetSkinDef() ? item->GetSkinDef() : item->GetDef();
    return def ? def->GetItemArmor() : nullptr;
}

// Asserts and also answers false, so callers leave before a bad slot or channel is used to index
// the tables. Callers that deal with a whole piece pass channel 0, which leaves the slot as the
// only thing tested.
bool DyeLayoutCheck(uint32_t equipSlot, uint32_t channel) {
    const bool dyeable = DyeIsEquipSlotDyeable(equipSlot);
    ASSERTMSG(dyeable, "DyeIsEquipSlotDyeable(equipSlot)");
    ASSERTMSG(channel < DYE_SLOT_COUNT, "colorSlot < DYE_SLOT_COUNT");
    return dyeable && channel < DYE_SLOT_COUNT;
}

}  // namespace

namespace Ui::Dye {

CLayout::CLayout(IDyeManager& manager) : m_manager(manager), m_pendingItems(MEM_ARENA_DEFAULT) {}

// Items still waiting for their answer stop telling a layout that goes.
CLayout::~CLayout() {
    for (uint32_t index = 0; index < m_pendingItems.Count(); ++index)
        m_pendingItems[index]->RemoveNotify(this);
}

template <class M>
void CLayout::Broadcast(M method) {
    m_notifyList.ForEach([&](IDyeLayoutNotify* notify) { (notify->*method)(); });
}

bool CLayout::IsSlotModified(uint32_t equipSlot) const {
    if (!DyeLayoutCheck(equipSlot, 0))
        return false;
    const uint32_t index = DyeEquipSlotToIndex(equipSlot);
    // The channels are pointers, so this asks whether they are the same colour objects, not
    // whether two colours look alike.
    return std::memcmp(m_current[index], m_committed[index], sizeof(CChannels)) != 0;
}

bool CLayout::IsModified() const {
    return std::memcmp(m_current, m_committed, sizeof(m_current)) != 0;
}

const Content::IColorDef* CLayout::GetDye(uint32_t equipSlot, uint32_t channel) const {
    return DyeLayoutCheck(equipSlot, channel) ? m_current[DyeEquipSlotToIndex(equipSlot)][channel] : nullptr;
}

// Null without an inventory as well as for an empty slot, so callers need one test for both.
ItemClient::CItem* CLayout::EquippedItem(uint32_t index) const {
    return m_inventory ? m_inventory->GetEquippedItem(DyeEquipIndexToSlot(index)) : nullptr;
}

// 0 without a composite. The value goes into reading a piece's dyes and into finding a channel's
// material, so the composite should be known before pieces are loaded.
uint64_t CLayout::RaceSex() const {
    const IComposite* composite = m_manager.GetComposite();
    return composite ? composite->GetRaceToken() : 0;
}

// The worn piece's applied dyes into both copies; an id that names no
// colour is an empty channel.
void CLayout::LoadIndex(uint32_t index) {
    // Emptied first, so each early return below leaves the slot without colours rather than with
    // those of the piece worn before.
    ClearIndex(index);
    const ItemClient::CItem* item = EquippedItem(index);
    if (!item)
        return;
    const ItemClient::IItemArmor* armor = item->GetItemArmor();
    if (!armor) {
        LogMsg(LOG_SEVERITY_ERROR, "Dyes: item %u in equipment slot %u is no armour.", item->GetId(),
               DyeEquipIndexToSlot(index));
        return;
    }
    uint32_t ids[DYE_SLOT_COUNT] = {};
    armor->GetDyeColorIds(RaceSex(), ids, DYE_SLOT_COUNT);
    Content::IContext* content = CnContextGet();
    for (uint32_t channel = 0; channel < DYE_SLOT_COUNT; ++channel) {
        const Content::IColorDef* color = content ? content->GetColor(ids[channel]) : nullptr;
        // Both tables get the same pointer, so a freshly loaded piece counts as unmodified and any
        // uncommitted paint on this slot is gone.
        m_current[index][channel] = color;
        m_committed[index][channel] = color;
    }
}

void CLayout::ClearIndex(uint32_t index) {
    for (uint32_t channel = 0; channel < DYE_SLOT_COUNT; ++channel) {
        m_current[index][channel] = nullptr;
        m_committed[index][channel] = nullptr;
    }
}

// The composite shows the colour (zeroed parameters: its own colouring)
// on the channel of the item's part.
void CLayout::PreviewChannel(const ItemClient::IItem* item, uint32_t channel, const Content::IColorDef* color,
                             bool clear) {
    // A missing composite asserts here. ClearPreview and ShowUncommittedPreviews test for it
    // beforehand because they may run without one; SetDye and RevertChannel do not.
    IComposite* composite = m_manager.GetComposite();
    ASSERTMSG(composite, "composite");
    const ItemClient::IItemArmor* armor = item ? item->GetItemArmor() : nullptr;
    if (!composite || !armor)
        return;
    const uint64_t token = armor->GetCompositeToken();
    CompositeColor params = DYE_LAYOUT_NO_PREVIEW;
    // The same dye has separate parameters per material, so the channel's material on this part,
    // for this race and sex, picks the set.
    if (!clear)
        params = DyeGetMaterialParams(color, DyeMaterialToIndex(CpsIntGetColorChannelMode(channel, RaceSex(), token)));
    composite->SetOverrideColor(token, DyeColorSlotToChannel(channel), params);
}

void CLayout::ClearPreview(const ItemClient::IItem* item) {
    if (!m_manager.GetComposite())
        return;
    for (uint32_t channel = 0; channel < DYE_SLOT_COUNT; ++channel)
        PreviewChannel(item, channel, nullptr, true);
}

void CLayout::SetDye(uint32_t equipSlot, uint32_t channel) {
    if (!DyeLayoutCheck(equipSlot, channel))
        return;
    const uint32_t index = DyeEquipSlotToIndex(equipSlot);
    const ItemClient::CItem* item = EquippedItem(index);
    const Content::IColorDef* color = m_manager.GetSelectedDye();
    // Removal mode ignores the selected dye. On a helm whose own channel 1 is gold, gold is stored
    // and previewed like a painted colour; CommitIndex later recognises it as the piece's own.
    if (m_manager.IsRemoveMode())
        color = DyeGetArmorDefault(item ? DyeLayoutArmorDef(item) : nullptr, channel);
    m_current[index][channel] = color;
    PreviewChannel(item, channel, color, false);
    Broadcast(&IDyeLayoutNotify::OnLayoutChanged);
}

void CLayout::RevertChannel(uint32_t equipSlot, uint32_t channel) {
    if (!DyeLayoutCheck(equipSlot, channel))
        return;
    const uint32_t index = DyeEquipSlotToIndex(equipSlot);
    const ItemClient::CItem* item = EquippedItem(index);
    ASSERTMSG(item, "item");
    // Only this channel's override is zeroed; other painted channels of the piece keep their
    // preview.
    if (item)
        PreviewChannel(item, channel, nullptr, true);
    m_current[index][channel] = m_committed[index][channel];
    Broadcast(&IDyeLayoutNotify::OnLayoutChanged);
}

void CLayout::RevertPiece(uint32_t equipSlot) {
    if (!DyeLayoutCheck(equipSlot, 0))
        return;
    std::memcpy(m_current, m_committed, sizeof(m_current));
    if (const ItemClient::CItem* item = EquippedItem(DyeEquipSlotToIndex(equipSlot)))
        ClearPreview(item);
    Broadcast(&IDyeLayoutNotify::OnLayoutChanged);
}

void CLayout::Revert() {
    for (uint32_t index = 0; index < DYE_EQUIP_INDEX_COUNT; ++index) {
        if (const ItemClient::CItem* item = EquippedItem(index))
            ClearPreview(item);
    }
    std::memcpy(m_current, m_committed, sizeof(m_current));
    Broadcast(&IDyeLayoutNotify::OnLayoutReverted);
}

// A channel showing the piece's own colour goes as the identity dye, so the
// piece keeps following its own colour.
void CLayout::CommitIndex(uint32_t index, const Content::IColorDef* identity) {
    ItemClient::CItem* item = EquippedItem(index);
    const Content::IItemArmor* part = item ? DyeLayoutArmorDef(item) : nullptr;
    // Nothing is sent for an empty slot, a piece without an armour part or one whose channels are
    // unchanged. Past this point m_inventory is set, since EquippedItem found the item through it.
    if (!part || std::memcmp(m_current[index], m_committed[index], sizeof(CChannels)) == 0)
        return;
    uint32_t ids[DYE_SLOT_COUNT] = {};
    // The request carries all channels, not just the changed ones. A helm with 3 2 3 2 and channel
    // 0 painted 2 sends 2 2 3 2; if channel 1 is set to the helm's own colour instead, it sends 3
    // 9 3 2, with 9 the identity dye.
    for (uint32_t channel = 0; channel < DYE_SLOT_COUNT; ++channel) {
        const Content::IColorDef* color = m_current[index][channel];
        if (color == DyeGetArmorDefault(part, channel))
            color = identity;
        ids[channel] = color ? color->GetDataId() : 0;
    }
    // Only a request that was accepted is waited for.
    if (m_inventory->RequestDyeArmor(ids, DYE_SLOT_COUNT, item))
        AddPending(item);
}

void CLayout::Commit() {
    if (m_inventory) {
        const auto* identity = static_cast<const Content::IColorDef*>(
            CfgTableGetDef(DYE_LAYOUT_CONFIG_IDENTITY, DYE_LAYOUT_CONTENT_TYPE_COLOR, nullptr));
        for (uint32_t index = 0; index < DYE_EQUIP_INDEX_COUNT; ++index)
            CommitIndex(index, identity);
    }
    // Has to follow the loop, because CommitIndex finds the changed pieces by comparing the two
    // tables.
    std::memcpy(m_committed, m_current, sizeof(m_current));
    Broadcast(&IDyeLayoutNotify::OnLayoutCommitted);
}

// An item is listed and listened to once, however many requests it has: two commits touching the
// helm leave one entry, and the first answer ends its wait.
void CLayout::AddPending(ItemClient::CItem* item) {
    for (uint32_t index = 0; index < m_pendingItems.Count(); ++index) {
        if (m_pendingItems[index] == item)
            return;
    }
    m_pendingItems.Add(item);
    item->AddNotify(this);
}

// True only if the item was waiting, which lets the callers ignore reports about other items.
// AddPending keeps entries unique, so the first match is the only one and the order of the rest
// does not matter.
bool CLayout::DropPending(ItemClient::IItem* item) {
    for (uint32_t index = 0; index < m_pendingItems.Count(); ++index) {
        if (m_pendingItems[index] != item)
            continue;
        m_pendingItems.DeleteUnordered(index);
        item->RemoveNotify(this);
        return true;
    }
    return false;
}

// Channels painted since the last commit keep showing their colour when
// the composite's preview is reset or a piece's preview taken off.
void CLayout::ShowUncommittedPreviews() {
    if (!m_manager.GetComposite())
        return;
    for (uint32_t index = 0; index < DYE_EQUIP_INDEX_COUNT; ++index) {
        const ItemClient::CItem* item = EquippedItem(index);
        for (uint32_t channel = 0; item && channel < DYE_SLOT_COUNT; ++channel) {
            if (m_current[index][channel] != m_committed[index][channel])
                PreviewChannel(item, channel, m_current[index][channel], false);
        }
    }
}

// The answer: the piece wears its new dyes, so its preview goes.
void CLayout::OnItemDyesChanged(ItemClient::IItem* item) {
    if (!DropPending(item))
        return;
    IComposite* composite = m_manager.GetComposite();
    // Counted after this item has left the list. While other pieces still wait, a full reset would
    // take off their previews before they wear the new dyes.
    if (!m_pendingItems.Count() && composite)
        composite->ClearOverrides();
    ClearPreview(item);
    // Comes last because both steps above can wipe paint that is not committed yet. If the gloves
    // answer last while helm channel 3 has been painted gold, the reset removes that gold and this
    // call puts it back.
    ShowUncommittedPreviews();
    Broadcast(&IDyeLayoutNotify::OnLayoutChanged);
}

void CLayout::OnItemDestroyed(ItemClient::IItem* item) {
    // DropPending stands first so that the item leaves the list whatever the other tests say. The
    // composite is reset only when this was the last waiting item and an inventory is still
    // attached.
    if (!DropPending(item) || m_pendingItems.Count() || !m_inventory)
        return;
    IComposite* composite = m_manager.GetComposite();
    ASSERTMSG(composite, "composite");
    if (composite)
        composite->ClearOverrides();
    ShowUncommittedPreviews();
}

void CLayout::AddNotify(IDyeLayoutNotify* listener) {
    m_notifyList.AddUnique(listener);
}

void CLayout::RemoveNotify(IDyeLayoutNotify* listener) {
    m_notifyList.RemoveTag(listener);
}

void CLayout::Attach() {
    ASSERTMSG(!m_inventory, "!m_flags.TestBit(FLAG_INVENTORY_REGD)");
    CharClient::CCharacter* character = m_manager.GetCharacter();
    if (m_inventory || !character)
        return;
    m_inventory = character->GetInventory();
    // Done before the inventory test, so a character without an inventory starts with empty tables
    // too.
    Clear();
    if (!m_inventory)
        return;
    m_inventory->AddNotify(this, DYE_LAYOUT_MODULE);
    for (uint32_t index = 0; index < DYE_EQUIP_INDEX_COUNT; ++index)
        LoadIndex(index);
}

// Leaves the tables and the pending items as they are. With the pointer null, EquippedItem finds
// nothing and Commit sends nothing; a second call has no effect.
void CLayout::Detach() {
    if (m_inventory)
        m_inventory->RemoveNotify(this, DYE_LAYOUT_MODULE);
    m_inventory = nullptr;
}

void CLayout::Clear() {
    std::memset(m_current, 0, sizeof(m_current));
    std::memset(m_committed, 0, sizeof(m_committed));
}

void CLayout::Shutdown() {
    // Sent first, since listeners leave during this notice and DyeDropListeners asserts that none
    // is left.
    Broadcast(&IDyeLayoutNotify::OnLayoutShutdown);
    DyeDropListeners(m_notifyList);
    Detach();
    // Each call removes the entry it is given, so the list shrinks until the loop ends.
    while (m_pendingItems.Count())
        DropPending(m_pendingItems[0]);
}

void CLayout::OnItemEquipped(CharClient::CCharacter*, uint32_t equipSlot) {
    // Tested without an assertion, unlike in DyeLayoutCheck: the inventory also reports slots that
    // cannot be dyed.
    if (!DyeIsEquipSlotDyeable(equipSlot))
        return;
    LoadIndex(DyeEquipSlotToIndex(equipSlot));
    Broadcast(&IDyeLayoutNotify::OnLayoutChanged);
}

void CLayout::OnItemUnequipped(CharClient::CCharacter*, ItemClient::CItem*, uint32_t equipSlot) {
    if (!DyeIsEquipSlotDyeable(equipSlot))
        return;
    // Only the tables are emptied; a piece whose request is unanswered stays pending until it
    // answers or is destroyed.
    ClearIndex(DyeEquipSlotToIndex(equipSlot));
    Broadcast(&IDyeLayoutNotify::OnLayoutChanged);
}

void CLayout::OnInventoryDestroyed(CharClient::CCharacter*) {
    Detach();
}

}  // namespace Ui::Dye
