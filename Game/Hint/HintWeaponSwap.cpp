/*
 * Keeps two facts about the character: whether a second set has been seen, and how often a combat
 * stance has ended since. Watch and OnItemEquipped set the first, OnLeaveCombatStance counts the
 * second and shows the hint, and OnWeaponSwap completes the lesson. Unwatch resets both, so each
 * watch starts from nothing.
 */
#include "Game/Hint/HintWeaponSwap.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/ConstChar.h"

namespace HintClient {

namespace {

enum : uint32_t {
    HINT_WEAPON_SWAP_STANCE_ENDS = 2,
};

// The slots of the second weapon sets: the aquatic one and the terrestrial
// one's two hands.
bool HintIsSecondSetSlot(uint32_t equipSlot) {
    return equipSlot == CHAR_EQUIP_SLOT_WEAPON_AQUATIC_B ||
           equipSlot == CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY ||
           equipSlot == CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY;
}

}  // namespace

CHintWeaponSwap::CHintWeaponSwap(CContext* context) : CHintCharacterKind(context, u"Kx2.Common.Hint.Weapon Swap") {}

CHintWeaponSwap::~CHintWeaponSwap() = default;

void CHintWeaponSwap::Watch() {
    if (!WatchCharacter())
        return;
    CharClient::CInventory* inventory = Character()->GetInventory();
    m_inventory.Set(inventory);
    // Looks at what is worn already, so that a set equipped before the watch began counts too; one
    // filled slot of the three is enough.
    for (uint32_t slot : {uint32_t(CHAR_EQUIP_SLOT_WEAPON_AQUATIC_B),
                          uint32_t(CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_PRIMARY),
                          uint32_t(CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_B_SECONDARY)})
        m_secondSet = m_secondSet || (inventory && inventory->GetEquippedItem(slot));
}

void CHintWeaponSwap::Unwatch() {
    m_inventory.Clear();
    m_secondSet = false;
    m_stanceEnds = 0;
    CHintCharacterKind::Unwatch();
}

void CHintWeaponSwap::OnItemEquipped(CharClient::CCharacter*, uint32_t equipSlot) {
    if (!StopWhenDone() && HintIsSecondSetSlot(equipSlot))
        m_secondSet = true;
}

void CHintWeaponSwap::OnLeaveCombatStance(CharClient::CCharacter*) {
    if (StopWhenDone() || !IsAvailable() || !m_secondSet)
        return;
    // Stance ends without a second set, or while the hint is unavailable, have returned above and
    // are not counted. The first counted one gives 1 and shows nothing, the second gives 2.
    if (++m_stanceEnds >= HINT_WEAPON_SWAP_STANCE_ENDS)
        Show();
}

void CHintWeaponSwap::OnWeaponSwap(CharClient::CCharacter*) {
    if (!StopWhenDone())
        Complete();
}

}  // namespace HintClient
