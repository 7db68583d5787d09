/*
 * Answers combat queries about a character from its core stats and passes buff events on to the
 * combatant's listeners. No stat is cached here: each getter asks the character again, so core
 * stats that are created or destroyed later take effect on the next call. The buff calls change no
 * state of this class and go straight to the listener list. Listeners have to be gone before
 * destruction, which is what the destroyed broadcast is for.
 */
#include "Game/Char/Cli/ChCliCharacterCombatant.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Combat/Cli/CombatCliContext.h"
#include "Game/Const/ConstLevel.h"

#include <algorithm>

namespace CharClient {

// The buff manager receives this object while it is still being built. The character pointer and
// the listener list are declared before it, so both are ready by then; keep that member order. The
// combat context must already exist.
CCharacterCombatant::CCharacterCombatant(CCharacter* character)
    : m_character(character), m_buffMgr(CombatCliContextGet()->CreateBuffMgr(this)) {}

CCharacterCombatant::~CCharacterCombatant() {
    ASSERTMSG(m_notifyList.IsEmpty(), "m_combatantNotifyList.IsEmpty()");
}

// The destructor only checks that the list is empty and does not broadcast, so this has to be
// called earlier, while the combatant is still whole.
void CCharacterCombatant::NotifyDestroyed() {
    m_notifyList.NotifyAll(&CombatClient::ICombatantNotify::OnCombatantDestroyed,
                           static_cast<CombatClient::ICombatant*>(this));
}

uint32_t CCharacterCombatant::GetAttribute(uint32_t attribute) const {
    const CCoreStats* stats = m_character->GetCoreStats();
    return stats ? stats->GetEffectiveAttribute(attribute) : 0;
}

uint32_t CCharacterCombatant::GetPrecision() const {
    return GetAttribute(CHAR_ATTRIBUTE_PRECISION);
}

uint32_t CCharacterCombatant::GetPrecisionLimited() const {
    // Capped so that the level tables are not asked for a level above the maximum.
    const uint32_t level = std::min<uint32_t>(GetLevel(), CONST_LEVEL_MAX);
    const uint32_t limit =
        m_character->IsPlayer() ? ConstPlayerAttributeMaxForLevel(level) : ConstMonsterAttributeForLevel(level);
    // With a limit of 1000, a precision of 1200 gives 1000 and one of 900 stays 900. Without core
    // stats the precision is 0, and so is the result.
    return std::min(GetPrecision(), limit);
}

uint32_t CCharacterCombatant::GetPower() const {
    return GetAttribute(CHAR_ATTRIBUTE_POWER);
}

uint32_t CCharacterCombatant::GetLevel() const {
    const CCoreStats* stats = m_character->GetCoreStats();
    return stats ? stats->GetLevel() : 0;
}

uint32_t CCharacterCombatant::GetConditionDamage() const {
    return GetAttribute(CHAR_ATTRIBUTE_CONDITION_DMG);
}

// Depends on level and kind only, not on the power attribute. Without core stats the table is
// asked for level 0.
uint32_t CCharacterCombatant::GetLevelPower() const {
    const uint32_t level = std::min<uint32_t>(GetLevel(), CONST_LEVEL_MAX);
    return m_character->IsPlayer() ? ConstPlayerItemPowerForLevel(level) : ConstMonsterPowerForLevel(level);
}

uint32_t CCharacterCombatant::GetHealing() const {
    return GetAttribute(CHAR_ATTRIBUTE_HEALING);
}

void CCharacterCombatant::AddNotify(CombatClient::ICombatantNotify* notify) {
    ASSERTMSG(notify && !m_notifyList.Contains(notify), "added");
    m_notifyList.AddUnique(notify);
}

void CCharacterCombatant::RemoveNotify(CombatClient::ICombatantNotify* notify) {
    // Removed outside the assertion, so the removal does not depend on the check being evaluated.
    const bool removed = m_notifyList.RemoveTag(notify);
    ASSERTMSG(removed, "removed");
}

void CCharacterCombatant::OnBuffActivated(const CombatClient::BuffData* buff) {
    m_notifyList.NotifyAll(&CombatClient::ICombatantNotify::OnBuffActivated,
                           static_cast<CombatClient::ICombatant*>(this), buff);
}

void CCharacterCombatant::OnBuffAdded(IAgent* source, const CombatClient::BuffData* buff) {
    m_notifyList.NotifyAll(&CombatClient::ICombatantNotify::OnBuffAdded,
                           static_cast<CombatClient::ICombatant*>(this), source, buff);
}

void CCharacterCombatant::OnBuffRemoved(IAgent* source, const CombatClient::BuffData* buff) {
    m_notifyList.NotifyAll(&CombatClient::ICombatantNotify::OnBuffRemoved,
                           static_cast<CombatClient::ICombatant*>(this), source, buff);
}

void CCharacterCombatant::OnBuffTypeAdded(uint32_t buffType) {
    m_notifyList.NotifyAll(&CombatClient::ICombatantNotify::OnBuffTypeAdded,
                           static_cast<CombatClient::ICombatant*>(this), buffType);
}

void CCharacterCombatant::OnBuffTypeRemoved(uint32_t buffType) {
    m_notifyList.NotifyAll(&CombatClient::ICombatantNotify::OnBuffTypeRemoved,
                           static_cast<CombatClient::ICombatant*>(this), buffType);
}

}  // namespace CharClient
