/*
 * Follows the character's inventory and arms a one-minute timer when a weapon of a new type
 * arrives. The timer handler shows the hint or, in combat or while paused, waits another full
 * minute. Equipping completes the lesson only for slots whose group HintIsTaughtWeaponGroup
 * accepts. The two item notices and the timer ask StopWhenDone before they act.
 */
#include "Game/Hint/HintWeaponSkills.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Item/Cli/ItCliItem.h"

namespace HintClient {

namespace {

enum : uint32_t {
    HINT_WEAPON_SKILLS_DELAY_MS = 60000,
    // An item's weapon type when it is no weapon.
    HINT_WEAPON_TYPE_NONE = 23,
    HINT_WEAPON_GROUP_NONE = 11,
};

// The slots that hold weapons: aquatic, terrestrial and the competitive
// sets.
constexpr uint32_t s_hintWeaponSlots[] = {24, 25, 29, 30, 31, 32, 48, 49, 50, 51, 52, 53};
// The weapon group of each slot from 24 on.
constexpr uint8_t s_hintWeaponGroups[] = {0,  1,  2,  3,  3,  4,  4,  5,  5,  6,  11, 11, 11, 11, 11,
                                          11, 11, 11, 11, 11, 11, 11, 11, 11, 7,  8,  9,  9,  10, 10};
constexpr uint32_t HINT_WEAPON_GROUP_FIRST_SLOT = 24;

// A null definition gives the same 23 as a definition without a weapon part, so callers need no
// null check.
uint32_t HintWeaponType(const Content::IItemDef* def) {
    const Content::IItemWeapon* weapon = def ? def->GetItemWeapon() : nullptr;
    return weapon ? weapon->GetType() : HINT_WEAPON_TYPE_NONE;
}

// The groups whose equipping teaches the lesson.
bool HintIsTaughtWeaponGroup(uint32_t group) {
    return group == 0 || group == 1 || group == 4 || group == 5 || (group >= 7 && group <= 10);
}

}  // namespace

uint32_t HintWeaponGroup(uint32_t equipSlot) {
    // For a slot below 24 the unsigned subtraction wraps, which is why the slot itself is tested
    // as well as the index. Slot 29 gives index 5 and group 4, which is taught; slot 27 gives
    // index 3 and group 3, which is not.
    const uint32_t index = equipSlot - HINT_WEAPON_GROUP_FIRST_SLOT;
    return equipSlot >= HINT_WEAPON_GROUP_FIRST_SLOT && index < std::size(s_hintWeaponGroups)
               ? uint32_t(s_hintWeaponGroups[index])
               : uint32_t(HINT_WEAPON_GROUP_NONE);
}

CHintWeaponSkills::CHintWeaponSkills(CContext* context)
    : CHintCharacterKind(context, u"Kx2.Common.Hint.Weapon Skills") {}

CHintWeaponSkills::~CHintWeaponSkills() = default;

void CHintWeaponSkills::Watch() {
    // The inventory comes from the watched character, so it is set only once WatchCharacter has
    // succeeded.
    if (WatchCharacter())
        m_inventory.Set(Character()->GetInventory());
}

void CHintWeaponSkills::Unwatch() {
    m_inventory.Clear();
    CHintCharacterKind::Unwatch();
}

bool CHintWeaponSkills::IsNewWeaponType(const ItemClient::CItem* item) const {
    const CharClient::CInventory* inventory = m_inventory.Get();
    const Content::IItemDef* def = item ? item->GetDef() : nullptr;
    const uint32_t type = HintWeaponType(def);
    // Type 23 has to be refused before the loop, where a slot without a weapon also yields 23 and
    // would count as a match.
    if (!inventory || type == HINT_WEAPON_TYPE_NONE)
        return false;
    bool fits = false;
    for (uint32_t slot : s_hintWeaponSlots) {
        if (HintWeaponType(inventory->GetEquippedItemDef(slot)) == type)
            return false;
        // One fitting slot is enough, but the loop still visits the rest, since a later slot that
        // holds the same type makes the answer false.
        fits = fits || inventory->CanEquipItemDef(def, slot, nullptr);
    }
    return fits;
}

void CHintWeaponSkills::OnItemAdded(CharClient::CCharacter*, ItemClient::CItem* item, uint32_t locationType,
                                    uint32_t, uint32_t) {
    if (StopWhenDone() || locationType != ConstItem::LOCATION_INVENTORY || !IsAvailable())
        return;
    if (IsNewWeaponType(item))
        AddTimer(0, HINT_WEAPON_SKILLS_DELAY_MS);
}

void CHintWeaponSkills::OnItemEquipped(CharClient::CCharacter*, uint32_t equipSlot) {
    if (!StopWhenDone() && HintIsTaughtWeaponGroup(HintWeaponGroup(equipSlot)))
        Complete();
}

void CHintWeaponSkills::OnHintTimer(uint32_t) {
    if (StopWhenDone())
        return;
    if (HintIsInCombat(Character()) || IsPaused())
        AddTimer(0, HINT_WEAPON_SKILLS_DELAY_MS);
    else
        Show();
}

}  // namespace HintClient
