// The server's copy of a character's inventory and its checks of the
// client's requests (DemoInventory.h).

#include "Apps/DemoServers/DemoInventory.h"

#include <algorithm>
#include <utility>

namespace {

std::string DemoInvSlotText(uint32_t address) {
    return "slot " + std::to_string(address);
}

// Every refusal in the request methods comes before their first change to the copy, so a refused
// result carries no answers and leaves the inventory as it was. A new check belongs ahead of the
// first change too.
DemoInventoryResult DemoInvRefuse(const std::string& text, const std::string& reason) {
    return DemoInventoryResult{false, text, reason, {}};
}

DemoInventoryResult DemoInvAccept(const std::string& text, DemoInventoryAnswers answers) {
    return DemoInventoryResult{true, text, "", std::move(answers)};
}

}  // namespace

// Builds the copy in three passes: worn items, then bags, then held items, because IsUsable can
// only judge a held item's address once the bags are in place. Lines that find no place are named
// in skipped when the caller passes a list. A data id that DemoItemFindId does not know is dropped
// without being named.
CDemoInventory::CDemoInventory(const DemoCharacter& character, std::vector<std::string>* skipped)
    : m_profession(character.fields.m_profession) {
    // Worn ids count only the filled slots, so a greatblade alone in slot 29 gets id 1. Held items
    // are numbered from 200, which 59 equipment slots cannot reach. Id 0 stays free to mean
    // "empty" in the holder arrays.
    uint32_t wornId = 1;
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot) {
        if (const DemoItemDef* def = DemoItemFindId(character.items[slot])) {
            m_items[wornId] = DemoInventoryItem{def, 1, EDemoInventoryPlace::EQUIPMENT, slot};
            m_equipment[slot] = wornId++;
            m_worn[slot] = def->dataId;
        }
    }
    // Bags first, so that the held items find their bags, then the held
    // items by address, whatever the lines' order.
    DemoItemsHeld lines = character.held;
    // The key is a pair of "is no bag" and the slot; false sorts before true, so the bags lead.
    // The sort is stable, so of two lines for the same place the one listed first gets it and the
    // later one is skipped.
    std::stable_sort(lines.begin(), lines.end(), [](const DemoItemHeld& a, const DemoItemHeld& b) {
        return std::make_pair(a.place != EDemoItemPlace::BAG, a.slot) < std::make_pair(b.place != EDemoItemPlace::BAG, b.slot);
    });
    for (const DemoItemHeld& line : lines) {
        if (const DemoItemDef* def = DemoItemFindId(line.dataId)) {
            const bool bag = line.place == EDemoItemPlace::BAG;
            // The range test has to come first, as it guards the index into m_bags; IsUsable does
            // the same for m_slots.
            const bool free = bag ? line.slot < m_bags.size() && !m_bags[line.slot]
                                  : IsUsable(line.slot) && !m_slots[line.slot];
            if (free)
                Add(def, line.count, bag ? EDemoInventoryPlace::BAG : EDemoInventoryPlace::SLOT, line.slot);
            else if (skipped)
                skipped->push_back(std::string(bag ? "bag " : "slot ") + std::to_string(line.slot) + " " + def->name +
                                   (bag ? ": the bag slot holds a bag already" : ": slot in no bag or is taken"));
        }
    }
    m_weaponSet = DemoInventoryActiveWeaponSet(m_worn);
}

// Numbers a new item and enters it both in m_items and in the array of its place. Nothing is
// checked here: the caller must have found the place in range and empty, or the item there would
// lose its holder entry while staying in m_items.
uint32_t CDemoInventory::Add(const DemoItemDef* def, uint32_t count, EDemoInventoryPlace place, uint32_t index) {
    const uint32_t itemId = m_nextId++;
    m_items[itemId] = DemoInventoryItem{def, count, place, index};
    *Holder(place, index) = itemId;
    return itemId;
}

// Gives the array cell that names the item at a place, for reading or writing. The index is not
// checked against the array's size, so callers check it first.
uint32_t* CDemoInventory::Holder(EDemoInventoryPlace place, uint32_t index) {
    switch (place) {
        case EDemoInventoryPlace::SLOT:
            return &m_slots[index];
        case EDemoInventoryPlace::EQUIPMENT:
            return &m_equipment[index];
        case EDemoInventoryPlace::BAG:
            return &m_bags[index];
    }
    return nullptr;
}

// Moves a known item to a new place and keeps three records in step: the item's own place and
// index, the holder arrays, and m_worn for equipment. It does not look at who is in the target
// cell, so in an exchange the caller must place both items.
void CDemoInventory::Place(uint32_t itemId, EDemoInventoryPlace place, uint32_t index) {
    DemoInventoryItem& item = m_items.at(itemId);
    uint32_t* old = Holder(item.place, item.index);
    // The old cell is cleared only while it still names this item. In an exchange the other item
    // may have been written there already: when 203 in slot 1 and 205 in slot 5 swap, 205 goes
    // into slot 1 first, and placing 203 in slot 5 must not wipe it. The same test protects the
    // m_worn entry of a newly worn item.
    if (*old == itemId) {
        *old = 0;
        if (item.place == EDemoInventoryPlace::EQUIPMENT)
            m_worn[item.index] = 0;
    }
    item.place = place;
    item.index = index;
    *Holder(place, index) = itemId;
    if (place == EDemoInventoryPlace::EQUIPMENT)
        m_worn[index] = item.def->dataId;
}

const DemoInventoryItem* CDemoInventory::Find(uint32_t itemId) const {
    const auto found = m_items.find(itemId);
    return found == m_items.end() ? nullptr : &found->second;
}

// Returns 0 both for an empty slot and for an address out of range, so callers may pass a client's
// number unchecked. AtBag and AtEquipment follow the same rule.
uint32_t CDemoInventory::AtSlot(uint32_t address) const {
    return address < m_slots.size() ? m_slots[address] : 0;
}

uint32_t CDemoInventory::AtBag(uint32_t bagSlot) const {
    return bagSlot < m_bags.size() ? m_bags[bagSlot] : 0;
}

uint32_t CDemoInventory::AtEquipment(uint32_t equipSlot) const {
    return equipSlot < m_equipment.size() ? m_equipment[equipSlot] : 0;
}

bool CDemoInventory::HasBags() const {
    return std::any_of(m_bags.begin(), m_bags.end(), [](uint32_t bagId) { return bagId != 0; });
}

// An empty or unknown bag slot gives size 0, since no item has id 0. The cap keeps a bag from
// reaching into the addresses of the next bag slot, whatever size its definition names.
uint32_t CDemoInventory::BagSize(uint32_t bagSlot) const {
    const DemoInventoryItem* bag = Find(AtBag(bagSlot));
    return bag ? std::min<uint32_t>(bag->def->bagSize, DEMO_INVENTORY_BAG_POSITIONS) : 0;
}

// An address is the bag slot times 20 plus the position in the bag. With a satchel of 10 in bag
// slot 1, address 29 is position 9 and usable, while 30 is position 10 and is not. Address 45
// falls to bag slot 2 and is unusable while that is empty.
bool CDemoInventory::IsUsable(uint32_t address) const {
    return address < DEMO_INVENTORY_SLOTS &&
           address % DEMO_INVENTORY_BAG_POSITIONS < BagSize(address / DEMO_INVENTORY_BAG_POSITIONS);
}

// Tells whether an item lies at the given position of the bag slot or later; position 0 asks
// whether the bag holds anything at all. It reads m_slots directly, so bagSlot must be in range.
bool CDemoInventory::BagHasItemsFrom(uint32_t bagSlot, uint32_t position) const {
    for (uint32_t p = position; p < DEMO_INVENTORY_BAG_POSITIONS; ++p) {
        if (m_slots[bagSlot * DEMO_INVENTORY_BAG_POSITIONS + p])
            return true;
    }
    return false;
}

// Works for unknown ids as well, giving just the number, so that a request can be described before
// its item has been checked.
std::string CDemoInventory::Describe(uint32_t itemId) const {
    const DemoInventoryItem* item = Find(itemId);
    return "item " + std::to_string(itemId) + (item ? std::string(" ") + item->def->name : "");
}

std::string CDemoInventory::DescribeAt(uint32_t itemId) const {
    const DemoInventoryItem* item = Find(itemId);
    return Describe(itemId) + (item ? " " + Where(*item) : "");
}

std::string CDemoInventory::Where(const DemoInventoryItem& item) const {
    switch (item.place) {
        case EDemoInventoryPlace::SLOT:
            return DemoInvSlotText(item.index);
        case EDemoInventoryPlace::EQUIPMENT:
            return "equipment " + std::to_string(item.index);
        case EDemoInventoryPlace::BAG:
            return "bag " + std::to_string(item.index);
    }
    return "";
}

// Takes the count and state as they are at the time of the call, so it must run after the item has
// been entered or changed. An unknown id makes at() throw.
DemoInventoryAnswer CDemoInventory::Created(uint32_t itemId) const {
    const DemoInventoryItem& item = m_items.at(itemId);
    return DemoInventoryAnswer{EDemoInventoryAnswer::CREATE, itemId, 0, 0, item.def, item.count, item.state};
}

// Lists the whole inventory as answers. Every item is created before any answer places it, so no
// placing answer names an item that has not been introduced. Bags are then set before the items
// that lie in their slots.
DemoInventoryAnswers CDemoInventory::BuildUp() const {
    DemoInventoryAnswers answers;
    // Worn items first (their ids from 1), then bags and held items.
    for (const uint32_t itemId : m_equipment) {
        if (itemId)
            answers.push_back(Created(itemId));
    }
    for (const auto& [itemId, item] : m_items) {
        if (item.place != EDemoInventoryPlace::EQUIPMENT)
            answers.push_back(Created(itemId));
    }
    for (uint32_t bagSlot = 0; bagSlot < m_bags.size(); ++bagSlot) {
        if (m_bags[bagSlot])
            answers.push_back({EDemoInventoryAnswer::BAG_SET, m_bags[bagSlot], bagSlot, 0, m_items.at(m_bags[bagSlot]).def});
    }
    for (uint32_t address = 0; address < m_slots.size(); ++address) {
        if (m_slots[address])
            answers.push_back({EDemoInventoryAnswer::ADD, m_slots[address], address, 0, m_items.at(m_slots[address]).def});
    }
    for (uint32_t slot = 0; slot < m_equipment.size(); ++slot) {
        if (m_equipment[slot])
            answers.push_back({EDemoInventoryAnswer::EQUIP, m_equipment[slot], slot, 0, m_items.at(m_equipment[slot]).def});
    }
    return answers;
}

// Handles five outcomes in turn: no change, a move to an empty slot, a split, a merge onto the
// same kind, and a swap. Only items lying in slots can be moved; worn items and equipped bags have
// their own requests.
DemoInventoryResult CDemoInventory::Move(uint32_t itemId, uint32_t quantity, uint32_t location, uint32_t address) {
    const DemoInventoryItem* found = Find(itemId);
    // 0, or as many as the stack holds or more, is the whole stack: the
    // client's sort names the counts it saw before its merges.
    const uint32_t moved = found && (quantity == 0 || quantity > found->count) ? found->count : quantity;
    std::string text = Describe(itemId) + " x" + std::to_string(moved) + " " + (found ? Where(*found) + " " : "") +
                       "-> " + (location == DEMO_INVENTORY_LOCATION_SLOTS ? "" : "location " + std::to_string(location) + " ") +
                       DemoInvSlotText(address);
    if (!found || found->place != EDemoInventoryPlace::SLOT)
        return DemoInvRefuse(text, "not in a slot");
    if (location != DEMO_INVENTORY_LOCATION_SLOTS)
        return DemoInvRefuse(text, "only within the slots");
    const bool stack = DemoItemIsStackable(*found->def);
    // This check also bounds the address for the unchecked reads of m_slots further down.
    if (!IsUsable(address))
        return DemoInvRefuse(text, "slot in no bag");
    // Without this exit a stack moved onto itself would reach the merge below with source and
    // destination being one item: 5 potions would be counted up to 10 and then erased as fully
    // merged.
    if (address == found->index)
        return DemoInvAccept(text + ", already there", {});
    // The definition and count are copied because a full merge erases the item that found points
    // to, and the answers still need them afterwards.
    const DemoItemDef* def = found->def;
    const uint32_t sourceCount = found->count;
    const uint32_t destId = m_slots[address];
    if (!destId) {
        // A whole stack keeps its id. A part becomes a new item: moving 2 of the 5 potions of item
        // 202 leaves 202 with 3 and creates item 211 with 2.
        if (moved == sourceCount) {
            Place(itemId, EDemoInventoryPlace::SLOT, address);
            return DemoInvAccept(text, {{EDemoInventoryAnswer::MOVE, itemId, address, 0, def}});
        }
        m_items.at(itemId).count = sourceCount - moved;
        const uint32_t split = Add(def, moved, EDemoInventoryPlace::SLOT, address);
        return DemoInvAccept(text + " as item " + std::to_string(split),
                             {Created(split), {EDemoInventoryAnswer::QUANTITY, itemId, sourceCount - moved, 0, def},
                              {EDemoInventoryAnswer::ADD, split, address, 0, def}});
    }
    DemoInventoryItem& dest = m_items.at(destId);
    if (stack && dest.def == def) {
        // Takes as much as fits: 250 potions moved onto 5 merge 245, leaving 250 there and 5
        // behind. The inner min keeps the unsigned subtraction from wrapping if the stack there
        // already exceeds the maximum.
        const uint32_t merged = std::min(moved, DEMO_ITEM_STACK_MAX - std::min(dest.count, uint32_t(DEMO_ITEM_STACK_MAX)));
        if (merged == 0)
            return DemoInvRefuse(text, "the stack there is full");
        dest.count += merged;
        DemoInventoryAnswers answers{{EDemoInventoryAnswer::QUANTITY, destId, dest.count, 0, def}};
        if (merged == sourceCount) {
            // The slot is cleared before the erase, as found no longer points to an item after it.
            m_slots[found->index] = 0;
            m_items.erase(itemId);
            answers.push_back({EDemoInventoryAnswer::REMOVE, itemId, 0, 0, def});
        } else {
            m_items.at(itemId).count = sourceCount - merged;
            answers.push_back({EDemoInventoryAnswer::QUANTITY, itemId, sourceCount - merged, 0, def});
        }
        return DemoInvAccept(text + " merging " + std::to_string(merged) + " into item " + std::to_string(destId),
                             std::move(answers));
    }
    // A swap needs the source slot to become free. With only a part moved, the rest would stay
    // there and the other item would have nowhere to go.
    if (moved != sourceCount)
        return DemoInvRefuse(text, "a part goes to an empty slot or its kind");
    const uint32_t from = found->index;
    // The two items trade slots but only one MOVE is answered, because a move onto an occupied
    // slot stands for an exchange of both.
    Place(destId, EDemoInventoryPlace::SLOT, from);
    Place(itemId, EDemoInventoryPlace::SLOT, address);
    return DemoInvAccept(text + " swapping with item " + std::to_string(destId),
                         {{EDemoInventoryAnswer::MOVE, itemId, address, 0, def}});
}

// Wears an item from a slot. Whatever was worn there goes to the slot the item came from, so the
// exchange needs no free slot.
DemoInventoryResult CDemoInventory::Equip(uint32_t itemId, uint32_t equipSlot) {
    const DemoInventoryItem* found = Find(itemId);
    const std::string text =
        Describe(itemId) + " " + (found ? Where(*found) + " " : "") + "-> equipment " + std::to_string(equipSlot);
    if (!found || found->place != EDemoInventoryPlace::SLOT)
        return DemoInvRefuse(text, "not in a slot");
    // The range is tested first, so that neither DemoItemFitsSlot nor the read of m_equipment
    // below sees a slot past the end.
    if (equipSlot >= CHAR_EQUIP_SLOTS || !DemoItemFitsSlot(*found->def, equipSlot))
        return DemoInvRefuse(text, "not worn there");
    if (!DemoItemWeightAllowed(*found->def, m_profession))
        return DemoInvRefuse(text, "armour of another weight than the profession's");
    // Kept now because found points at the live item, whose index becomes the equipment slot once
    // it is placed.
    const uint32_t from = found->index;
    const uint32_t wornId = m_equipment[equipSlot];
    DemoInventoryAnswers answers;
    if (wornId)
        answers.push_back({EDemoInventoryAnswer::UNEQUIP, wornId, 0, 0, m_items.at(wornId).def});
    Place(itemId, EDemoInventoryPlace::EQUIPMENT, equipSlot);
    answers.push_back({EDemoInventoryAnswer::EQUIP, itemId, equipSlot, 0, found->def});
    if (!wornId)
        return DemoInvAccept(text, std::move(answers));
    // The equipment cell names the new item by now, so Place leaves it and its m_worn entry alone
    // and only fills the old slot. Trading greatblade 1 for sword 204 from slot 3 answers unequip
    // 1, equip 204 29, create 1, add 1 3.
    Place(wornId, EDemoInventoryPlace::SLOT, from);
    answers.push_back(Created(wornId));
    answers.push_back({EDemoInventoryAnswer::ADD, wornId, from, 0, m_items.at(wornId).def});
    return DemoInvAccept(text + " in place of item " + std::to_string(wornId), std::move(answers));
}

// Takes a worn item off into a slot. If the slot is occupied, its item is worn in exchange, and so
// must pass the same fit and weight checks as in Equip.
DemoInventoryResult CDemoInventory::Unequip(uint32_t itemId, uint32_t address) {
    const DemoInventoryItem* found = Find(itemId);
    const std::string text = Describe(itemId) + " " + (found ? Where(*found) + " " : "") + "-> " + DemoInvSlotText(address);
    if (!found || found->place != EDemoInventoryPlace::EQUIPMENT)
        return DemoInvRefuse(text, "not worn");
    if (!IsUsable(address))
        return DemoInvRefuse(text, "slot in no bag");
    // Read before the placing, which overwrites the item's index with the slot address.
    const uint32_t equipSlot = found->index;
    const DemoItemDef* def = found->def;
    const uint32_t otherId = m_slots[address];
    const DemoInventoryItem* other = Find(otherId);
    if (other && (!DemoItemFitsSlot(*other->def, equipSlot) || !DemoItemWeightAllowed(*other->def, m_profession)))
        return DemoInvRefuse(text, "the slot's item is not worn there");
    DemoInventoryAnswers answers{{EDemoInventoryAnswer::UNEQUIP, itemId, 0, 0, def}};
    if (other) {
        // The slot's item goes on first and takes over the equipment cell and m_worn. Placing the
        // taken-off item afterwards then finds a cell that no longer names it and leaves both as
        // they are. With an empty slot, that later call clears them instead.
        Place(otherId, EDemoInventoryPlace::EQUIPMENT, equipSlot);
        answers.push_back({EDemoInventoryAnswer::EQUIP, otherId, equipSlot, 0, other->def});
    }
    Place(itemId, EDemoInventoryPlace::SLOT, address);
    answers.push_back(Created(itemId));
    answers.push_back({EDemoInventoryAnswer::ADD, itemId, address, 0, def});
    return DemoInvAccept(other ? text + " in place of item " + std::to_string(otherId) : text, std::move(answers));
}

// Puts a bag from a slot into a bag slot. An occupied bag slot is exchanged only if no item lies
// beyond the new bag's size: with greaves at address 15, a satchel of 10 cannot replace the
// backpack in bag slot 0.
DemoInventoryResult CDemoInventory::EquipBag(uint32_t itemId, uint32_t bagSlot) {
    const DemoInventoryItem* found = Find(itemId);
    const std::string text = Describe(itemId) + " " + (found ? Where(*found) + " " : "") + "-> bag " + std::to_string(bagSlot);
    if (!found || found->place != EDemoInventoryPlace::SLOT)
        return DemoInvRefuse(text, "not in a slot");
    if (found->def->kind != EDemoItemKind::BAG)
        return DemoInvRefuse(text, "no bag");
    if (bagSlot >= DEMO_INVENTORY_BAG_SLOTS)
        return DemoInvRefuse(text, "the bag slot is past " + std::to_string(DEMO_INVENTORY_BAG_SLOTS - 1));
    const uint32_t oldId = m_bags[bagSlot];
    if (!oldId) {
        Place(itemId, EDemoInventoryPlace::BAG, bagSlot);
        return DemoInvAccept(text, {{EDemoInventoryAnswer::BAG_SET, itemId, bagSlot, 0, found->def}});
    }
    // The new bag itself may lie in the slot's positions: it counts as
    // one of the items the bag must keep in reach, and the old bag takes
    // its place.
    if (BagHasItemsFrom(bagSlot, std::min<uint32_t>(found->def->bagSize, DEMO_INVENTORY_BAG_POSITIONS)))
        return DemoInvRefuse(text, "items past the new bag's " + std::to_string(found->def->bagSize) +
                                       " slots");
    // The old bag needs this address after the new one has left it. It stays usable even when it
    // lies in the bag slot being changed, since the check above has shown that its position is
    // within the new bag.
    const uint32_t from = found->index;
    Place(itemId, EDemoInventoryPlace::BAG, bagSlot);
    Place(oldId, EDemoInventoryPlace::SLOT, from);
    return DemoInvAccept(text + " in place of item " + std::to_string(oldId),
                         {{EDemoInventoryAnswer::BAG_SWAP, itemId, bagSlot, 0, m_items.at(itemId).def}});
}

// Takes an empty bag out into a free slot of another bag. A bag slot out of range reads as 0 from
// AtBag and is refused as holding no bag, before it can index anything.
DemoInventoryResult CDemoInventory::UnequipBag(uint32_t bagSlot, uint32_t address) {
    const uint32_t bagId = AtBag(bagSlot);
    const std::string text = "bag " + std::to_string(bagSlot) + (bagId ? std::string(" ") + Find(bagId)->def->name : "") +
                             " -> " + DemoInvSlotText(address);
    if (!bagId)
        return DemoInvRefuse(text, "no bag there");
    // Items left behind would lie at addresses that no bag covers.
    if (BagHasItemsFrom(bagSlot, 0))
        return DemoInvRefuse(text, "the bag holds items");
    // The bag still counts as equipped here, so IsUsable alone would accept a slot inside it. For
    // bag slot 2, address 40 gives 40 / 20 = 2 and is refused: the bag cannot lie in itself.
    if (address / DEMO_INVENTORY_BAG_POSITIONS == bagSlot || !IsUsable(address))
        return DemoInvRefuse(text, "slot in no other bag");
    if (m_slots[address])
        return DemoInvRefuse(text, "slot taken");
    Place(bagId, EDemoInventoryPlace::SLOT, address);
    return DemoInvAccept(text, {{EDemoInventoryAnswer::BAG_TO_SLOT, bagId, bagSlot, address, m_items.at(bagId).def}});
}

// Exchanges two bag slots together with everything in them. The source must hold a bag; the
// destination may be empty, in which case the bag and its items simply move over.
DemoInventoryResult CDemoInventory::SwapBags(uint32_t sourceBagSlot, uint32_t destBagSlot) {
    const uint32_t sourceId = AtBag(sourceBagSlot);
    const uint32_t destId = AtBag(destBagSlot);
    const auto name = [this](uint32_t bagSlot, uint32_t bagId) {
        return "bag " + std::to_string(bagSlot) + (bagId ? std::string(" ") + Find(bagId)->def->name : "");
    };
    const std::string text = name(sourceBagSlot, sourceId) + " <-> " + name(destBagSlot, destId);
    if (sourceBagSlot >= DEMO_INVENTORY_BAG_SLOTS || destBagSlot >= DEMO_INVENTORY_BAG_SLOTS)
        return DemoInvRefuse(text, "a bag slot is past " + std::to_string(DEMO_INVENTORY_BAG_SLOTS - 1));
    if (sourceBagSlot == destBagSlot)
        return DemoInvRefuse(text, "the same bag slot");
    if (!sourceId)
        return DemoInvRefuse(text, "no bag to move");
    // The answers first empty the bag slots involved and then set them anew, so no bag is named in
    // two slots at once.
    DemoInventoryAnswers answers{{EDemoInventoryAnswer::BAG_SET, 0, sourceBagSlot}};
    if (destId)
        answers.push_back({EDemoInventoryAnswer::BAG_SET, 0, destBagSlot});
    answers.push_back({EDemoInventoryAnswer::BAG_SET, sourceId, destBagSlot, 0, m_items.at(sourceId).def});
    if (destId)
        answers.push_back({EDemoInventoryAnswer::BAG_SET, destId, sourceBagSlot, 0, m_items.at(destId).def});
    // With both cells emptied, Place has no old entry to clear and just writes each bag's new one.
    m_bags[sourceBagSlot] = 0;
    m_bags[destBagSlot] = 0;
    Place(sourceId, EDemoInventoryPlace::BAG, destBagSlot);
    if (destId)
        Place(destId, EDemoInventoryPlace::BAG, sourceBagSlot);
    // The items go with their bags; a move onto an item swaps the two.
    for (uint32_t p = 0; p < DEMO_INVENTORY_BAG_POSITIONS; ++p) {
        // Positions are paired one to one, so an item keeps its position and stays within the size
        // of the bag that travels with it. All positions are walked, whichever bag is larger.
        const uint32_t a = sourceBagSlot * DEMO_INVENTORY_BAG_POSITIONS + p;
        const uint32_t b = destBagSlot * DEMO_INVENTORY_BAG_POSITIONS + p;
        // One MOVE covers a pair. If both positions are filled, the source's item is named and the
        // other comes back in exchange: 202 to 20 also brings 208 to 0. If only the destination's
        // is filled, that item is named, as in 210 to 2.
        const uint32_t movedId = m_slots[a] ? m_slots[a] : m_slots[b];
        if (!movedId)
            continue;
        // Has to be built before the swap below, as it reads from m_slots[a] which way the item
        // goes.
        answers.push_back({EDemoInventoryAnswer::MOVE, movedId, m_slots[a] ? b : a, 0, m_items.at(movedId).def});
        std::swap(m_slots[a], m_slots[b]);
        // The swap changed only the array, so each item's own index is set to match. Its place
        // stays SLOT.
        for (const uint32_t address : {a, b}) {
            if (m_slots[address])
                m_items.at(m_slots[address]).index = address;
        }
    }
    return DemoInvAccept(text, std::move(answers));
}

// Puts a new item into the lowest free usable slot. It does not merge with stacks already held, so
// it needs a free slot even when a stack of the same kind has room.
DemoInventoryResult CDemoInventory::Receive(const DemoItemDef* def, uint32_t count, uint32_t itemId) {
    const std::string text = std::string(def ? def->name : "no item") + " x" + std::to_string(count);
    if (!def || (itemId && m_items.count(itemId)))
        return DemoInvRefuse(text, "no such item, or its id is taken");
    uint32_t address = 0;
    while (address < DEMO_INVENTORY_SLOTS && (!IsUsable(address) || m_slots[address]))
        ++address;
    if (address == DEMO_INVENTORY_SLOTS)
        return DemoInvRefuse(text, "no free slot");
    DemoInventoryAnswers answers;
    // An id of 0 asks for a new number, and the item is then announced with CREATE. An item that
    // arrives with its own id keeps it and is answered with ADD alone.
    if (!itemId) {
        itemId = m_nextId++;
        m_items[itemId] = DemoInventoryItem{def, count, EDemoInventoryPlace::SLOT, address};
        answers.push_back(Created(itemId));
    } else {
        m_items[itemId] = DemoInventoryItem{def, count, EDemoInventoryPlace::SLOT, address};
    }
    m_slots[address] = itemId;
    answers.push_back(DemoInventoryAnswer{EDemoInventoryAnswer::ADD, itemId, address});
    return DemoInvAccept("item " + std::to_string(itemId) + " " + text + " -> " + DemoInvSlotText(address),
                         std::move(answers));
}

// Takes a stack, or part of one, out of the inventory and tells the caller its id and count. Both
// out parameters are written only on acceptance and must not be null. A quantity of 0, or one not
// below the count, releases the whole stack.
DemoInventoryResult CDemoInventory::Release(uint32_t itemId, uint32_t quantity, uint32_t* releasedId,
                                            uint32_t* releasedCount) {
    const auto found = m_items.find(itemId);
    if (found == m_items.end())
        return DemoInvRefuse(Describe(itemId), "no such item");
    DemoInventoryItem& item = found->second;
    const std::string text = Describe(itemId) + " x" + std::to_string(quantity ? quantity : item.count) + " " + Where(item);
    if (item.place != EDemoInventoryPlace::SLOT)
        return DemoInvRefuse(text, "not in a slot");
    if (quantity && quantity < item.count) {
        // The part leaves under a fresh id but gets no entry in m_items, since it is no longer
        // held here. The rest keeps the old id.
        item.count -= quantity;
        *releasedId = m_nextId++;
        *releasedCount = quantity;
        return DemoInvAccept(text, {DemoInventoryAnswer{EDemoInventoryAnswer::QUANTITY, itemId, item.count}});
    }
    *releasedId = itemId;
    *releasedCount = item.count;
    // Both the slot and the count above are read through item, so the erase has to come last.
    m_slots[item.index] = 0;
    m_items.erase(found);
    return DemoInvAccept(text, {DemoInventoryAnswer{EDemoInventoryAnswer::REMOVE, itemId}});
}

DemoInventoryAnswer CDemoInventory::ChangeCoins(int64_t change) {
    // The sum is made in 64-bit signed numbers so that a negative change cannot wrap: 50 coins and
    // a change of -80 give -30, which is clamped to 0. The answer carries the new total, not the
    // change.
    m_coins = uint32_t(std::clamp<int64_t>(int64_t(m_coins) + change, 0, DEMO_INVENTORY_COINS_MAX));
    return DemoInventoryAnswer{EDemoInventoryAnswer::COINS, 0, m_coins};
}

// Replaces all of an armour's dyes at once, whether it is worn or lies in a slot. The colors text
// serves only the description.
DemoInventoryResult CDemoInventory::Dye(uint32_t itemId, const DemoItemDyes& dyes, const std::string& colors) {
    const std::string text = DescribeAt(itemId) + " " + colors;
    const auto found = m_items.find(itemId);
    if (found == m_items.end() || found->second.place == EDemoInventoryPlace::BAG)
        return DemoInvRefuse(text, "not held");
    DemoInventoryItem& item = found->second;
    if (item.def->kind != EDemoItemKind::ARMOR)
        return DemoInvRefuse(text, "no armour");
    item.state.dyes = dyes;
    return DemoInvAccept(text, {{EDemoInventoryAnswer::COLORS, itemId, 0, 0, item.def, 1, item.state}});
}

// Switches between the two land sets without moving an item; only m_weaponSet changes.
DemoInventoryResult CDemoInventory::SwapWeaponSets() {
    const bool landA = m_weaponSet == CHAR_WEAPON_SET_TERRESTRIAL_A;
    const uint32_t other = landA ? CHAR_WEAPON_SET_TERRESTRIAL_B : CHAR_WEAPON_SET_TERRESTRIAL_A;
    const std::string text = "weapon set " + std::to_string(m_weaponSet) + " -> " + std::to_string(other);
    // When the active set is neither land set, the target computed above is meaningless, so this
    // refusal names just the current set.
    if (!landA && m_weaponSet != CHAR_WEAPON_SET_TERRESTRIAL_B)
        return DemoInvRefuse("weapon set " + std::to_string(m_weaponSet), "no land set is active");
    const uint32_t primary =
        landA ? CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY : CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY;
    const uint32_t secondary =
        landA ? CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY : CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_SECONDARY;
    // One filled hand is enough, so a set with only an off-hand item can be chosen.
    if (!m_equipment[primary] && !m_equipment[secondary])
        return DemoInvRefuse(text, "the other set holds no weapon");
    m_weaponSet = other;
    return DemoInvAccept(text, {{EDemoInventoryAnswer::WEAPON_SET, 0, other}, {EDemoInventoryAnswer::SELECT_SET, 0, other}});
}

// An empty or out-of-range equipment slot reads as 0 from AtEquipment and is refused before any
// item is touched.
DemoInventoryResult CDemoInventory::SetWear(uint32_t equipSlot, uint8_t wearFlags) {
    const uint32_t itemId = AtEquipment(equipSlot);
    const std::string text = (itemId ? DescribeAt(itemId) : "equipment " + std::to_string(equipSlot)) + " wear " +
                             std::to_string(wearFlags);
    if (!itemId)
        return DemoInvRefuse(text, "nothing worn there");
    DemoInventoryItem& item = m_items.at(itemId);
    // Only the bits in the mask are taken from the request; the item's other flags survive. With a
    // mask of 0110, for instance, flags 1010 and a request of 0101 give 1000 | 0100 = 1100.
    item.state.flags = uint8_t((item.state.flags & ~DEMO_ITEM_FLAGS_BROKEN) | (wearFlags & DEMO_ITEM_FLAGS_BROKEN));
    return DemoInvAccept(text, {{EDemoInventoryAnswer::FLAGS, itemId, 0, 0, item.def, 1, item.state}});
}
