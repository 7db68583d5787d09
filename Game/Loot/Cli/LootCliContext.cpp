/*
 * Keeps track of what the server offers for looting: CContext owns the CLootable objects by id,
 * and each CLootable holds its entries and state bits. Server messages arrive as calls such as
 * AddLootable, AddItem and StartLooting, which update that state and broadcast it to the
 * listeners. Requests such as Open and TakeItem send a message and leave the entries as they are.
 * A CLootable goes back to its context for the controlled player, the active lootable and the
 * listeners, so it must not outlive it. The context sits in a property slot and is created on
 * first use.
 */
#include "Game/Loot/Cli/LootCliContext.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Item/Cli/ItCliContext.h"
#include "Game/Loot/Cli/LootCliContextInt.h"
#include "Game/Loot/Cli/LootCliMsg.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"

namespace LootClient {

namespace {

uint32_t LootControlledPlayerFromCharClient() {
    CharClient::CContext* characters = CharClientContext();
    CharClient::CPlayer* player = characters ? characters->GetControlledPlayer() : nullptr;
    return player ? player->GetPlayerId() : 0;
}

void* LootContextCreate() {
    return new CContext;
}

void LootContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// The constant exists for its initializer, which registers the slot's procedures and the message
// tables during static initialization.
const bool s_lootContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_LOOT_CLIENT, LootContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_LOOT_CLIENT, LootContextDestroy);
    LootCliMsgRegisterTables();
    return true;
}();

// A context set by a test answers instead of the thread's.
IContext* s_lootTestContext = nullptr;

}  // namespace

// --- Lootable --------------------------------------------------------------

CLootable::CLootable(CContext* context, uint32_t lootableId, uint32_t agentId, uint32_t kind)
    : m_context(context), m_lootableId(lootableId), m_agentId(agentId), m_kind(kind) {}

LootItemEntry CLootable::GetItem(uint32_t index) const {
    ASSERTMSG(index < m_itemList.size(), "index < m_itemList.Count()");
    return index < m_itemList.size() ? m_itemList[index] : LootItemEntry{};
}

bool CLootable::IsWaitingForContents() const {
    // All three conditions count: with an owner set, or without the has-loot bit, an empty list is
    // not taken as one still to be filled.
    return !m_ownerPlayerId && HasLoot() && m_itemList.empty();
}

uint32_t CLootable::FindItem(uint32_t itemId) const {
    uint32_t index = 0;
    while (index < m_itemList.size() && m_itemList[index].itemId != itemId)
        ++index;
    return index;
}

void CLootable::Close() {
    // The entries go without OnLootItemRemoved being called for them.
    m_itemList.clear();
    LootCliMsgSendClose(m_lootableId);
}

void CLootable::Open() {
    LootCliMsgSendOpen(m_lootableId, PrefGetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS) != 0);
}

void CLootable::Finish() {
    if (IsFinished())
        return;
    // The bit is set before the message and the broadcast, so a listener that calls Finish again
    // returns at the check above and nothing is sent twice. The looting bit stays set until
    // StopLooting.
    SetBit(LOOTABLE_BIT_FINISHED, true);
    m_lootingValue = 0;
    LootCliMsgSendFinish(m_lootableId);
    m_context->Broadcast([this](IContextNotify* notify) { notify->OnLootableFinished(this); });
}

// An entry reserved for another player is the server's to refuse: it is not
// asked for.
void CLootable::TakeItem(uint32_t itemId) {
    const uint32_t index = FindItem(itemId);
    if (index == m_itemList.size())
        return;
    const uint32_t playerId = m_context->GetControlledPlayerId();
    if (m_itemList[index].playerId != playerId) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: loot client: item %u of lootable %u is reserved for player %u, not %u; "
               "not taken", itemId, m_lootableId, m_itemList[index].playerId, playerId);
        return;
    }
    // The entry stays listed after the request; RemoveItem takes it out.
    LootCliMsgSendTake(m_lootableId, itemId);
}

void CLootable::TakeAll() {
    const uint32_t playerId = m_context->GetControlledPlayerId();
    for (const LootItemEntry& entry : m_itemList) {
        // The loop breaks rather than skips: with entries for players 7, 9, 7 and player 7 in
        // control, one take request goes out and the third entry is not asked for. Finish follows
        // even when the list is empty or its first entry is another player's.
        if (entry.playerId != playerId)
            break;
        LootCliMsgSendTake(m_lootableId, entry.itemId);
    }
    Finish();
}

void CLootable::AddItem(uint32_t itemId, uint32_t playerId) {
    m_itemList.push_back({itemId, playerId});
    m_context->Broadcast([&](IContextNotify* notify) { notify->OnLootItemAdded(this, itemId, playerId); });
}

void CLootable::StartLooting(uint32_t lootingValue) {
    m_lootingValue = lootingValue;
    ItemClient::CContext* items = ItCliContextGet();
    // This loop changes nothing; it asserts that the item context knows each listed item.
    for (const LootItemEntry& entry : m_itemList)
        ASSERTMSG(items && items->GetItem(entry.itemId), "item");
    ASSERTMSG(!IsLooting(), "!m_flags.TestBit(BIT_IS_LOOTING)");
    // Bits and active lootable are set before the broadcast, so listeners already see the new
    // state.
    SetBit(LOOTABLE_BIT_IS_LOOTING | LOOTABLE_BIT_WAS_OPENED, true);
    m_context->SetActiveLootable(this);
    m_context->Broadcast([this](IContextNotify* notify) { notify->OnLootingStarted(this); });
}

void CLootable::StopLooting() {
    if (!IsLooting())
        return;
    // The broadcast comes first so that listeners can still read the entries and the looting bit,
    // both of which are cleared below.
    m_context->Broadcast([this](IContextNotify* notify) { notify->OnLootingStopped(this); });
    ASSERTMSG(IsLooting(), "m_flags.TestBit(BIT_IS_LOOTING)");
    m_itemList.clear();
    SetBit(LOOTABLE_BIT_IS_LOOTING, false);
    if (m_context->GetActiveLootable() == this)
        m_context->SetActiveLootable(nullptr);
}

void CLootable::SetHasLoot(uint32_t value) {
    SetBit(LOOTABLE_BIT_HAS_LOOT, value != 0);
    m_context->Broadcast([&](IContextNotify* notify) { notify->OnLootableHasLootChanged(this, value); });
}

void CLootable::SetOwner(uint32_t ownerPlayerId) {
    m_ownerPlayerId = ownerPlayerId;
    // Owner 0 means nobody and clears the bit. With player 7 in control, owner 9 sets it and owner
    // 7 clears it. The comparison is made here once, so a later change of the controlled player
    // does not update the bit.
    SetBit(LOOTABLE_BIT_OTHER_OWNER, ownerPlayerId && ownerPlayerId != m_context->GetControlledPlayerId());
    m_context->Broadcast([&](IContextNotify* notify) { notify->OnLootableOwnerChanged(this, ownerPlayerId); });
}

void CLootable::RemoveItem(uint32_t itemId) {
    const uint32_t index = FindItem(itemId);
    if (index == m_itemList.size())
        return;
    // The copy is needed because erase destroys or overwrites the entry, while listeners are told
    // only after it has left the list.
    const LootItemEntry removed = m_itemList[index];
    m_itemList.erase(m_itemList.begin() + index);
    m_context->Broadcast([&](IContextNotify* notify) { notify->OnLootItemRemoved(this, &removed); });
}

void CLootable::MarkItem(uint32_t itemId, uint32_t flag) {
    // The mark is not stored; it only reaches those listening at this moment.
    m_context->Broadcast([&](IContextNotify* notify) { notify->OnLootItemMarked(this, itemId, flag); });
}

// --- Context ---------------------------------------------------------------

CContext::CContext(FLootControlledPlayer controlledPlayer)
    : m_controlledPlayer(controlledPlayer ? controlledPlayer : LootControlledPlayerFromCharClient) {}

// The lootables go without their listeners being told: the thread ends.
CContext::~CContext() = default;

uint32_t CContext::GetControlledPlayerId() const {
    return m_controlledPlayer();
}

void CContext::Reset() {
    // Listeners run while the lootables still exist, and get this one event instead of a removal
    // for each.
    m_notifyList.Walk([](IContextNotify* notify) { notify->OnLootReset(); });
    m_activeLootable = nullptr;
    m_lootables.clear();
}

void CContext::AddNotify(IContextNotify* notify) {
    if (!m_notifyList.Contains(notify))
        m_notifyList.Add(notify);
}

void CContext::RemoveNotify(IContextNotify* notify) {
    m_notifyList.Remove(notify);
}

ILootable* CContext::FindLootableByAgent(uint32_t agentId) {
    ASSERTMSG(agentId, "agentId");
    // The map is ordered by lootable id, so the lowest id wins when an agent has several.
    for (const auto& [id, lootable] : m_lootables) {
        if (lootable->GetAgentId() == agentId)
            return lootable.get();
    }
    return nullptr;
}

CLootable* CContext::FindLootable(uint32_t lootableId) {
    const auto found = m_lootables.find(lootableId);
    return found == m_lootables.end() ? nullptr : found->second.get();
}

void CContext::DeleteLootable(std::unique_ptr<CLootable> lootable) {
    // The active pointer is cleared after this walk, so a listener can still find the lootable
    // active. The object dies with the parameter, which makes this the last use of its pointer.
    m_notifyList.Walk([&](IContextNotify* notify) { notify->OnLootableRemoved(lootable.get()); });
    if (m_activeLootable == lootable.get())
        m_activeLootable = nullptr;
}

// A lootable already known under the id is displaced: it goes as if the
// server had removed it, then the new one comes.
void CContext::AddLootable(uint32_t lootableId, uint32_t agentId, uint32_t kind) {
    ASSERTMSG(lootableId, "lootableId");
    if (!lootableId)
        return;
    auto& slot = m_lootables[lootableId];
    ASSERTMSG(!slot, "!m_lootables.Contains(lootableId)");
    if (slot)
        DeleteLootable(std::move(slot));
    slot = std::make_unique<CLootable>(this, lootableId, agentId, kind);
    CLootable* lootable = slot.get();
    m_notifyList.Walk([lootable](IContextNotify* notify) { notify->OnLootableAdded(lootable); });
    // A listener may have removed or replaced the lootable during the walk above. The pointer is
    // compared with the map's current entry before it is used, so a deleted lootable is not
    // opened.
    if (kind == LOOT_KIND_OPEN_AT_ONCE && FindLootable(lootableId) == lootable)
        lootable->Open();
}

void CContext::RemoveLootable(uint32_t lootableId) {
    const auto found = m_lootables.find(lootableId);
    if (found == m_lootables.end())
        return;
    // Ownership is taken out of the map before the entry is erased. During the removal event a
    // lookup by this id finds nothing, yet the lootable itself is still valid.
    std::unique_ptr<CLootable> lootable = std::move(found->second);
    m_lootables.erase(found);
    DeleteLootable(std::move(lootable));
}

CContext* LootCliContextOwn() {
    PropContext* props = GetContextSafe();
    if (!props->slots[PROP_SLOT_LOOT_CLIENT])
        PropSetSlot(PROP_SLOT_LOOT_CLIENT, LootContextCreate());
    return static_cast<CContext*>(props->slots[PROP_SLOT_LOOT_CLIENT]);
}

}  // namespace LootClient

LootClient::IContext* LootCliContextGet() {
    // The test context is one global pointer for all threads and is not owned here.
    // LootCliContextOwn does not look at it.
    if (LootClient::s_lootTestContext)
        return LootClient::s_lootTestContext;
    return LootClient::LootCliContextOwn();
}

void LootCliContextSet(LootClient::IContext* context) {
    LootClient::s_lootTestContext = context;
}
