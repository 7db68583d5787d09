/*
 * Follows the bundle slot of the character's inventory and shows a lesson while a bundle is
 * carried. Equipping one starts a short timer, and OnHintTimer shows the lesson if the bundle is
 * still held. Weapon skills restart the timer with a longer wait; unequipping the bundle or
 * changing the weapon set completes the lesson.
 */
#include "Game/Hint/HintBundles.h"

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Char/ConstChar.h"

namespace HintClient {

namespace {

enum : uint32_t {
    HINT_BUNDLES_PICKED_UP_MS = 200,
    HINT_BUNDLES_AGAIN_MS = 30000,
};

}  // namespace

CHintBundles::CHintBundles(CContext* context) : CHintCharacterKind(context, u"Kx2.Common.Hint.Bundles") {}

CHintBundles::~CHintBundles() = default;

void CHintBundles::Watch() {
    CharClient::CCharacter* character = HintControlledCharacter();
    m_inventory.Set(character ? character->GetInventory() : nullptr);
}

void CHintBundles::Unwatch() {
    m_inventory.Clear();
    CHintCharacterKind::Unwatch();
}

bool CHintBundles::IsCarrying() const {
    const CharClient::CInventory* inventory = m_inventory.Get();
    return inventory && inventory->GetBundleItem();
}

void CHintBundles::OnItemEquipped(CharClient::CCharacter*, uint32_t equipSlot) {
    if (StopWhenDone() || equipSlot != CHAR_EQUIP_SLOT_WEAPON_BUNDLE || !IsAvailable())
        return;
    AddTimer(0, HINT_BUNDLES_PICKED_UP_MS);
    // Watch registers with the inventory alone; the character is added here, since its skill
    // events matter only after a pickup.
    WatchCharacter();
}

void CHintBundles::OnItemUnequipped(CharClient::CCharacter*, ItemClient::CItem*, uint32_t equipSlot) {
    if (!StopWhenDone() && equipSlot == CHAR_EQUIP_SLOT_WEAPON_BUNDLE)
        Complete();
}

void CHintBundles::OnActiveWeaponSetChanged(CharClient::CCharacter*, uint32_t, uint32_t) {
    if (!StopWhenDone())
        Complete();
}

// A weapon skill used while carrying brings the lesson back later.
void CHintBundles::OnSkillBegin(CharClient::CCharacter* character, IAgent*, Def skill) {
    if (StopWhenDone())
        return;
    if (!IsCarrying()) {
        // With no bundle in hand a pending wait has nothing left to show.
        ClearTimers();
        return;
    }
    const CharClient::CSkillbar* skillbar = character ? character->GetSkillbar() : nullptr;
    // Both end slots are included. A missing skill bar or null skill ends the loop at once, so an
    // empty slot cannot match a null skill.
    for (uint32_t slot = CHAR_SKILLBAR_SLOT_MAIN_1; skillbar && skill && slot <= CHAR_SKILLBAR_SLOT_OFF_2; ++slot) {
        if (skillbar->GetSlotSkill(slot) == skill) {
            AddTimer(0, HINT_BUNDLES_AGAIN_MS);
            return;
        }
    }
}

void CHintBundles::OnHintTimer(uint32_t) {
    if (StopWhenDone() || !IsCarrying())
        return;
    // A pause postpones the lesson by thirty seconds instead of losing it.
    if (IsPaused())
        AddTimer(0, HINT_BUNDLES_AGAIN_MS);
    else
        Show();
}

}  // namespace HintClient
