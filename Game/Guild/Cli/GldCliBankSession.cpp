/*
 * Keeps a client-side copy of the open guild vault (bags, their coins, items and notes, and an
 * event log) and turns player actions into server requests. The request methods first run the
 * matching Can... check against this copy, the guild permissions and the player's inventory, then
 * only send a message; they leave the copy as it was. The copy changes through the AddBag,
 * SetBag..., AddEvent and ClearEvents methods, which update the state first and then tell the
 * listeners through Raise. Until m_isFinalized is true, such changes are silent and AddNotify
 * takes no listeners, so the first fill raises no events.
 */
#include "Game/Guild/Cli/GldCliBankSession.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Content/ContentContext.h"
#include "Game/Guild/Cli/GldCliMsg.h"
#include "Game/Guild/GuildConst.h"
#include "Game/Item/Cli/ItCliItem.h"

#include <algorithm>

namespace {

using GuildConst::BANK_BAG_SLOTS;
using GuildConst::BANK_CURRENCY_TYPE_COINS;
using GuildConst::BANK_LOCATION_TYPE_INVENTORY;

// The controlled character's inventory as the vault's checks read it.
class CBankPlayerInventory final : public GuildClient::IBankInventory {
public:
    // The pointer is borrowed, and the getters below use it without a null test, so a non-null
    // inventory must be bound before either is called.
    void Bind(const CharClient::CInventory* inventory) { m_inventory = inventory; }

    uint32_t GetCoins() const override { return m_inventory->GetCoins(); }
    // The result tells whether the slot is occupied; transferable is written in both cases and is
    // false for an empty slot.
    bool GetSlotItem(uint32_t slotIndex, bool* transferable) const override {
        const ItemClient::CItem* item = m_inventory->GetItemAt(ConstItem::LOCATION_INVENTORY, slotIndex);
        *transferable = item && item->IsTradable();
        return item != nullptr;
    }

private:
    const CharClient::CInventory* m_inventory = nullptr;
};

// Sends a request its check allows; otherwise reports the check as an
// assertion and sends nothing.
template <class FSend>
void GldBankSendChecked(bool allowed, const char* check, FSend send) {
    // The check arrives as an already computed bool, with its source text passed along only for
    // the assertion message.
    ASSERTMSG(allowed, check);
    if (allowed)
        send();
}

}  // namespace

// An id of 0 means no item and gives null without a lookup, as does a thread of control that has
// no content context yet.
const Content::IItemDef* GldCliFindItemDef(uint32_t dataId) {
    const Content::CContext* content = CnContextGet();
    return content && dataId ? content->GetItem(dataId) : nullptr;
}

namespace GuildClient {

const IBankInventory* IBankSessionOwner::GetPlayerInventory() const {
    // One adapter per thread is reused for each call, so the returned pointer is for immediate
    // use: a later call on the same thread binds the same object again, and the inventory behind
    // it is only borrowed from the character.
    thread_local CBankPlayerInventory s_inventory;
    CharClient::CContext* characters = CharClientContext();
    const CharClient::CCharacter* character = characters ? characters->GetControlledCharacter() : nullptr;
    const CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    // Without a controlled character or its inventory the result is null, which makes the coin and
    // item checks below refuse the request.
    if (!inventory)
        return nullptr;
    s_inventory.Bind(inventory);
    return &s_inventory;
}

//============================================================================
// CBankEvent
//============================================================================
void CBankEvent::GetItem(const Content::IItemDef** itemDef, uint32_t* quantity) const {
    ASSERTMSG(itemDef && quantity, "leftItemDef && leftItemQuantity");
    // With either pointer missing, neither output is written.
    if (!itemDef || !quantity)
        return;
    *itemDef = GldCliFindItemDef(m_event.itemDefId);
    *quantity = m_event.itemQuantity;
}

//============================================================================
// CBankSession
//============================================================================
CBankSession::~CBankSession() {
    // A listener may call RemoveNotify from its callback, which erases from m_notifier, so the
    // loop runs over a copy. The assertion below expects that by the end they have all removed
    // themselves.
    const std::vector<IBankSessionNotify*> listeners = m_notifier;
    for (IBankSessionNotify* notify : listeners)
        notify->OnBankSessionClosed(this);
    ASSERTMSG(m_notifier.empty(), "m_notifier.IsEmpty()");
}

const CBankSession::Bag* CBankSession::FindBag(uint32_t bagSlotIndex) const {
    const auto iter = m_bags.find(bagSlotIndex);
    return iter == m_bags.end() ? nullptr : &iter->second;
}

CBankSession::Bag* CBankSession::FindBag(uint32_t bagSlotIndex) {
    const auto iter = m_bags.find(bagSlotIndex);
    return iter == m_bags.end() ? nullptr : &iter->second;
}

// Calls the event on each listener registered when the raise began. One added during the raise
// waits for the next event, because the loop walks a copy of the list.
template <class TEvent>
void CBankSession::Raise(TEvent event) {
    if (!m_isFinalized)
        return;
    const std::vector<IBankSessionNotify*> listeners = m_notifier;
    for (IBankSessionNotify* notify : listeners) {
        // An earlier callback may have removed this listener, and perhaps destroyed it, so its
        // pointer is looked up in the live list before it is used.
        if (std::find(m_notifier.begin(), m_notifier.end(), notify) != m_notifier.end())
            event(notify);
    }
}

// Walks the bags in slot order with a cursor that the caller starts at 0. With bags in slots 0 and
// 2, the calls give 0 (cursor 1), then 2 (cursor 3), then false with both outputs set to
// BANK_BAG_SLOTS.
bool CBankSession::EnumBags(uint32_t* enumIndex, uint32_t* bagSlotIndex) const {
    ASSERTMSG(enumIndex, "enumIndex");
    ASSERTMSG(bagSlotIndex, "bagSlotIndex");
    if (!enumIndex || !bagSlotIndex)
        return false;
    for (uint32_t slot = *enumIndex; slot < BANK_BAG_SLOTS; ++slot) {
        if (FindBag(slot)) {
            *bagSlotIndex = slot;
            *enumIndex = slot + 1;
            return true;
        }
    }
    *enumIndex = BANK_BAG_SLOTS;
    *bagSlotIndex = BANK_BAG_SLOTS;
    return false;
}

// The cursor is the lowest item slot still to be looked at, not a position in the container, so
// items may come and go between calls. With items in slots 3 and 7, a cursor of 0 gives 3 and
// becomes 4, then gives 7 and becomes 8, then the call returns false and leaves both values alone.
bool CBankSession::EnumItems(uint32_t* enumIndex, uint32_t bagSlotIndex, uint32_t* itemSlotIndex) const {
    ASSERTMSG(enumIndex, "enumIndex");
    ASSERTMSG(itemSlotIndex, "itemSlotIndex");
    const Bag* bag = FindBag(bagSlotIndex);
    ASSERTMSG(bag, "bankBag");
    if (!enumIndex || !itemSlotIndex || !bag)
        return false;
    // lower_bound skips the gaps between occupied slots in one step; this relies on the items
    // being kept sorted by slot.
    const auto iter = bag->items.lower_bound(*enumIndex);
    if (iter == bag->items.end())
        return false;
    *itemSlotIndex = iter->first;
    *enumIndex = iter->first + 1;
    return true;
}

// Gives the events in the order they were added. The session keeps ownership, so a returned
// pointer is good only until ClearEvents or the end of the session.
IBankEvent* CBankSession::EnumEvents(uint32_t* enumIndex) const {
    ASSERTMSG(enumIndex, "enumIndex");
    if (!enumIndex || *enumIndex >= m_events.size())
        return nullptr;
    return m_events[(*enumIndex)++].get();
}

uint64_t CBankSession::GetBagCoins(uint32_t bagSlotIndex) const {
    const Bag* bag = FindBag(bagSlotIndex);
    ASSERTMSG(bag, "bankBag");
    return bag ? bag->coins : 0;
}

// Unlike GetBagCoins, a missing bag raises no assertion here, so this can be used to ask whether a
// slot has a bag.
const Content::IGuildUpgradeBankBag* CBankSession::GetBagUpgradeDef(uint32_t bagSlotIndex) const {
    const Bag* bag = FindBag(bagSlotIndex);
    return bag ? bag->bagDef : nullptr;
}

// The item of an occupied slot of an existing bag, else null.
const CBankSession::Item* CBankSession::FindItem(uint32_t bagSlotIndex, uint32_t itemSlotIndex) const {
    const Bag* bag = FindBag(bagSlotIndex);
    ASSERTMSG(bag, "bankBag");
    if (!bag)
        return nullptr;
    const auto iter = bag->items.find(itemSlotIndex);
    return iter == bag->items.end() ? nullptr : &iter->second;
}

const Content::IItemDef* CBankSession::GetItem(uint32_t bagSlotIndex, uint32_t itemSlotIndex) const {
    const Item* item = FindItem(bagSlotIndex, itemSlotIndex);
    return item ? item->itemDef : nullptr;
}

uint32_t CBankSession::GetItemQuantity(uint32_t bagSlotIndex, uint32_t itemSlotIndex) const {
    const Item* item = FindItem(bagSlotIndex, itemSlotIndex);
    return item ? item->quantity : 0;
}

const char16_t* CBankSession::GetBagNote(uint32_t bagSlotIndex) const {
    const Bag* bag = FindBag(bagSlotIndex);
    ASSERTMSG(bag, "bankBag");
    // A missing bag and an empty note both show as the placeholder. Otherwise the pointer leads
    // into the bag's own string and must not be kept across a SetBagNoteText.
    return bag && !bag->note.empty() ? bag->note.c_str() : u"...";
}

// A bag whose definition names no permission is open to everyone; otherwise the owner decides.
bool CBankSession::HasBagPermission(const Content::IGuildPermissionDef* permission) const {
    return !permission || m_owner->HasPermission(permission->GetPermission());
}

bool CBankSession::CanDepositToBag(uint32_t bagSlotIndex) const {
    const Bag* bag = FindBag(bagSlotIndex);
    // bagDef needs no null test, because AddBag creates a bag only once it has a definition.
    return bag && HasBagPermission(bag->bagDef->GetDepositPermission());
}

bool CBankSession::CanWithdrawFromBag(uint32_t bagSlotIndex) const {
    const Bag* bag = FindBag(bagSlotIndex);
    return bag && HasBagPermission(bag->bagDef->GetWithdrawPermission());
}

bool CBankSession::CanDepositCoins(uint32_t sourceCurrencyType, uint64_t sourceCoins,
                                   uint32_t destinationBagSlotIndex) const {
    if (sourceCurrencyType != BANK_CURRENCY_TYPE_COINS || !sourceCoins)
        return false;
    const Bag* bag = FindBag(destinationBagSlotIndex);
    const uint64_t capacity = bag ? bag->bagDef->GetMaxCoins() : 0;
    // Comparing with the room left avoids a sum that could overflow, and testing coins against
    // capacity first keeps the subtraction from wrapping below zero. With a capacity of 1000 and
    // 900 stored, 100 fits and 101 is refused.
    if (!bag || bag->coins > capacity || sourceCoins > capacity - bag->coins)
        return false;
    if (!CanDepositToBag(destinationBagSlotIndex))
        return false;
    const IBankInventory* inventory = m_owner->GetPlayerInventory();
    // The player must hold the full amount; there are no partial deposits.
    return inventory && sourceCoins <= UINT32_MAX && sourceCoins <= inventory->GetCoins();
}

bool CBankSession::CanDepositItem(uint32_t sourceLocationType, uint32_t sourceSlotIndex,
                                  uint32_t destinationBagSlotIndex, uint32_t destinationItemSlotIndex) const {
    if (sourceLocationType != BANK_LOCATION_TYPE_INVENTORY)
        return false;
    const IBankInventory* inventory = m_owner->GetPlayerInventory();
    bool transferable = false;
    // The item must exist and be tradable.
    if (!inventory || !inventory->GetSlotItem(sourceSlotIndex, &transferable) || !transferable)
        return false;
    if (!CanDepositToBag(destinationBagSlotIndex))
        return false;
    // The bag can be used without a null test because CanDepositToBag is false for a missing one.
    // The target slot must be empty; exchanging two vault items goes through CanSwapItems instead.
    return !FindBag(destinationBagSlotIndex)->items.count(destinationItemSlotIndex);
}

bool CBankSession::CanWithdrawCoins(uint32_t sourceBagSlotIndex, uint64_t sourceCoins,
                                    uint32_t destinationCurrencyType) const {
    if (destinationCurrencyType != BANK_CURRENCY_TYPE_COINS || !sourceCoins)
        return false;
    const Bag* bag = FindBag(sourceBagSlotIndex);
    if (!bag || bag->coins < sourceCoins || !CanWithdrawFromBag(sourceBagSlotIndex))
        return false;
    const IBankInventory* inventory = m_owner->GetPlayerInventory();
    // The sum is made in 64 bits, so it cannot wrap at the 32-bit limit before it is compared with
    // the most the inventory may hold.
    return inventory && uint64_t(inventory->GetCoins()) + sourceCoins <= GuildConst::INVENTORY_COINS_MAX;
}

bool CBankSession::CanWithdrawItem(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                                   uint32_t destinationLocationType, uint32_t destinationSlotIndex) const {
    // The order matters: CanWithdrawFromBag fails for a missing bag, so the lookup on its right is
    // reached only when the bag exists.
    if (!CanWithdrawFromBag(sourceBagSlotIndex) || !FindBag(sourceBagSlotIndex)->items.count(sourceItemSlotIndex))
        return false;
    if (destinationLocationType != BANK_LOCATION_TYPE_INVENTORY)
        return false;
    const IBankInventory* inventory = m_owner->GetPlayerInventory();
    bool transferable = false;
    // Only an empty inventory slot will do; transferable is there because GetSlotItem writes to
    // it, and its value is ignored.
    return inventory && !inventory->GetSlotItem(destinationSlotIndex, &transferable);
}

// A swap counts as up to two moves, and each item present needs withdrawal from its own bag and
// deposit into the other. Within a single bag, moving an item therefore needs both of that bag's
// permissions.
bool CBankSession::CanSwapItems(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                                uint32_t destinationBagSlotIndex, uint32_t destinationItemSlotIndex) const {
    const Bag* source = FindBag(sourceBagSlotIndex);
    const Bag* destination = FindBag(destinationBagSlotIndex);
    if (!source || !destination)
        return false;
    if (source->items.count(sourceItemSlotIndex) &&
        (!CanWithdrawFromBag(sourceBagSlotIndex) || !CanDepositToBag(destinationBagSlotIndex)))
        return false;
    // With nothing in the destination slot there is no return move, so the rights for the opposite
    // direction are not asked for.
    if (!destination->items.count(destinationItemSlotIndex))
        return true;
    return CanDepositToBag(sourceBagSlotIndex) && CanWithdrawFromBag(destinationBagSlotIndex);
}

void CBankSession::DepositCoins(uint32_t sourceCurrencyType, uint64_t sourceCoins, uint32_t destinationBagSlotIndex) {
    GldBankSendChecked(CanDepositCoins(sourceCurrencyType, sourceCoins, destinationBagSlotIndex),
                    "CanDepositCoins(sourceCurrencyType, sourceCoins, destinationBagSlotIndex)",
                    [&] { GldCliMsgSendDepositCoins(sourceCurrencyType, sourceCoins, destinationBagSlotIndex); });
}

void CBankSession::DepositItem(uint32_t sourceLocationType, uint32_t sourceSlotIndex,
                               uint32_t destinationBagSlotIndex, uint32_t destinationItemSlotIndex) {
    GldBankSendChecked(
        CanDepositItem(sourceLocationType, sourceSlotIndex, destinationBagSlotIndex, destinationItemSlotIndex),
        "CanDepositItem(sourceLocationType, sourceSlotIndex, destinationBagSlotIndex, destinationItemSlotIndex)", [&] {
            GldCliMsgSendDepositItem(sourceLocationType, sourceSlotIndex, destinationBagSlotIndex,
                                     destinationItemSlotIndex);
        });
}

void CBankSession::WithdrawCoins(uint32_t sourceBagSlotIndex, uint64_t sourceCoins, uint32_t destinationCurrencyType) {
    GldBankSendChecked(CanWithdrawCoins(sourceBagSlotIndex, sourceCoins, destinationCurrencyType),
                    "CanWithdrawCoins(sourceBagSlotIndex, sourceCoins, destinationCurrencyType)",
                    [&] { GldCliMsgSendWithdrawCoins(sourceBagSlotIndex, sourceCoins, destinationCurrencyType); });
}

void CBankSession::WithdrawItem(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                                uint32_t destinationLocationType, uint32_t destinationSlotIndex) {
    GldBankSendChecked(
        CanWithdrawItem(sourceBagSlotIndex, sourceItemSlotIndex, destinationLocationType, destinationSlotIndex),
        "CanWithdrawItem(sourceBagSlotIndex, sourceItemSlotIndex, destinationLocationType, destinationSlotIndex)", [&] {
            GldCliMsgSendWithdrawItem(sourceBagSlotIndex, sourceItemSlotIndex, destinationLocationType,
                                      destinationSlotIndex);
        });
}

void CBankSession::SetBagNote(uint32_t bagSlotIndex, const char16_t* note) {
    ASSERTMSG(note, "note");
    ASSERTMSG(FindBag(bagSlotIndex), "bankBag");
    if (!note || !FindBag(bagSlotIndex))
        return;
    const size_t length = std::char_traits<char16_t>::length(note);
    // Lengths are counted in char16_t units, so a character stored as a surrogate pair counts
    // twice. An empty or overlong note is dropped without an assertion or a log line.
    if (length >= 1 && length <= GuildConst::BANK_BAG_NOTE_MAX_LENGTH)
        GldCliMsgSendBagNote(bagSlotIndex, note);
}

void CBankSession::SwapItems(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                             uint32_t destinationBagSlotIndex, uint32_t destinationItemSlotIndex) {
    GldBankSendChecked(
        CanSwapItems(sourceBagSlotIndex, sourceItemSlotIndex, destinationBagSlotIndex, destinationItemSlotIndex),
        "CanSwapItems(sourceBagSlotIndex, sourceItemSlotIndex, destinationBagSlotIndex, destinationItemSlotIndex)", [&] {
            GldCliMsgSendSwapItems(sourceBagSlotIndex, sourceItemSlotIndex, destinationBagSlotIndex,
                                   destinationItemSlotIndex);
        });
}

// Only asks the server to close the vault; this object lives on, and listeners hear of the closing
// from the destructor.
void CBankSession::CloseSession() {
    GldCliMsgSendCloseBank();
}

void CBankSession::AddNotify(IBankSessionNotify* notify) {
    ASSERTMSG(m_isFinalized, "m_isFinalized");
    if (!m_isFinalized || !notify)
        return;
    // A listener already in the list is not added again, so it gets one call per event and a
    // single RemoveNotify is enough.
    if (std::find(m_notifier.begin(), m_notifier.end(), notify) == m_notifier.end())
        m_notifier.push_back(notify);
}

// Works whether or not the session is finalized, may be called from inside a callback, and ignores
// a listener that is not registered.
void CBankSession::RemoveNotify(IBankSessionNotify* notify) {
    const auto iter = std::find(m_notifier.begin(), m_notifier.end(), notify);
    if (iter != m_notifier.end())
        m_notifier.erase(iter);
}

void CBankSession::AddBag(uint32_t bagSlotIndex, const Content::IGuildUpgradeDef* upgradeDef) {
    const Content::IGuildUpgradeBankBag* bagDef = upgradeDef ? upgradeDef->GetGuildUpgradeBankBag() : nullptr;
    if (!bagDef) {
        LogMsg(LOG_SEVERITY_ERROR, "Guild vault bag %u refused: its upgrade is no known bank bag", bagSlotIndex);
        return;
    }
    // A second bag for a taken slot is refused rather than merged, which keeps the first bag's
    // contents.
    if (bagSlotIndex >= BANK_BAG_SLOTS || FindBag(bagSlotIndex)) {
        LogMsg(LOG_SEVERITY_ERROR, "Guild vault bag %u refused: the slot is taken or out of range", bagSlotIndex);
        return;
    }
    // Indexing creates the entry, so it comes after both refusals; otherwise a rejected bag would
    // stay behind without a definition.
    m_bags[bagSlotIndex].bagDef = bagDef;
    Raise([&](IBankSessionNotify* notify) { notify->OnBagAdded(this, bagSlotIndex); });
}

void CBankSession::SetBagCoins(uint32_t bagSlotIndex, uint64_t coins) {
    Bag* bag = FindBag(bagSlotIndex);
    if (!bag) {
        LogMsg(LOG_SEVERITY_ERROR, "Guild vault coins for bag %u refused: there is no such bag", bagSlotIndex);
        return;
    }
    // The amount is taken as given, even above the bag's maximum, which is why CanDepositCoins
    // tests for that case.
    bag->coins = coins;
    Raise([&](IBankSessionNotify* notify) { notify->OnBagCoinsChanged(this, bagSlotIndex); });
}

void CBankSession::SetBagItem(uint32_t bagSlotIndex, uint32_t itemSlotIndex, const Content::IItemDef* itemDef,
                              uint32_t quantity) {
    Bag* bag = FindBag(bagSlotIndex);
    // Item and quantity must both be present or both be absent. An item with quantity 0, or no
    // item with quantity 5, is refused, while no item with quantity 0 clears the slot.
    if (!bag || !itemDef != !quantity) {
        LogMsg(LOG_SEVERITY_ERROR, "Guild vault item for bag %u slot %u refused: no such bag, or item and quantity "
               "disagree", bagSlotIndex, itemSlotIndex);
        return;
    }
    const auto iter = bag->items.find(itemSlotIndex);
    if (iter == bag->items.end()) {
        // Clearing a slot that is already empty changes nothing, so no event is raised.
        if (!itemDef)
            return;
        bag->items[itemSlotIndex] = {itemDef, quantity};
    } else if (itemDef) {
        iter->second = {itemDef, quantity};
    } else {
        // Emptied slots are erased rather than stored blank, because the checks and EnumItems
        // treat a slot with an entry as occupied.
        bag->items.erase(iter);
    }
    Raise([&](IBankSessionNotify* notify) { notify->OnBagItemChanged(this, bagSlotIndex, itemSlotIndex); });
}

void CBankSession::SetBagNoteText(uint32_t bagSlotIndex, const char16_t* note) {
    Bag* bag = FindBag(bagSlotIndex);
    if (!bag) {
        LogMsg(LOG_SEVERITY_ERROR, "Guild vault note for bag %u refused: there is no such bag", bagSlotIndex);
        return;
    }
    // A null note is stored as an empty one, which GetBagNote then shows as its placeholder.
    bag->note = note ? note : u"";
    Raise([&](IBankSessionNotify* notify) { notify->OnBagNoteChanged(this, bagSlotIndex); });
}

void CBankSession::AddEvent(const GuildCommon::CBankEvent& event) {
    if (event.eventType >= GuildConst::GUILD_INFLUENCE_ACTIVITY_TYPES) {
        LogMsg(LOG_SEVERITY_ERROR, "Guild vault event of type %u refused: the types are 0 to 9", event.eventType);
        return;
    }
    m_events.push_back(std::make_unique<CBankEvent>(event));
    // Each event has its own allocation, so this pointer stays good when the vector grows.
    IBankEvent* added = m_events.back().get();
    Raise([&](IBankSessionNotify* notify) { notify->OnBankEventAdded(this, added); });
}

void CBankSession::ClearEvents() {
    while (!m_events.empty())
        m_events.pop_back();
    // Raised after the list is empty, so a listener that reads the log again finds nothing. Event
    // pointers it kept from earlier are already dangling and must not be used in the callback.
    Raise([&](IBankSessionNotify* notify) { notify->OnBankEventsCleared(this); });
}

}  // namespace GuildClient
