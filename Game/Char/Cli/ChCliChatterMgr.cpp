#include "Game/Char/Cli/ChCliChatterMgr.h"

#include "Core/Common/Assert.h"
#include "Game/Char/ConstChar.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Content/ContentContext.h"
#include "Game/Scene/Cli/ScnCliContext.h"

namespace CharClient {

namespace {

// Lines by buff type (Aegis 0 .. Swiftness 22, then the types 23 and 25).
constexpr uint32_t s_chatterBuffLines[] = {
    85,            // Aegis: PlayerBoonGainAegis
    75,            // Bleeding: PlayerConditionGainBleeding
    76,            // Blindness
    CHATTER_NONE,  // Blocking
    77,            // Burning
    78,            // Chilled: PlayerConditionGainFreeze
    79,            // Cripple
    80,            // Daze
    CHATTER_NONE,  // Freeze
    86,            // Fury
    87,            // Health
    81,            // Immobilize
    CHATTER_NONE,  // Invisibility
    CHATTER_NONE,  // Immunity
    88,            // Might
    82,            // Poison
    CHATTER_NONE,  // Polymorph
    89,            // Protection
    CHATTER_NONE,  // Reflecting
    90,            // Regeneration
    CHATTER_NONE,  // Stability
    CHATTER_NONE,  // Stun
    91,            // Swiftness
    83,            // PlayerConditionGainVulnerability
    CHATTER_NONE,
    84,            // PlayerConditionGainWeakness
};

// The weapon type of a heavy bundle (WeaponType BundleLarge).
constexpr uint32_t CHATTER_WEAPON_BUNDLE_LARGE = 18;

}  // namespace

uint32_t ChCliChatterLineForBuff(uint32_t buffType) {
    return buffType < std::size(s_chatterBuffLines) ? s_chatterBuffLines[buffType] : CHATTER_NONE;
}

CChatterMgr::~CChatterMgr() {
    Unregister();
    Unschedule();
}

void CChatterMgr::Register() {
    ASSERTMSG(!m_isRegistered, "!m_isRegistered");
    if (m_isRegistered)
        return;
    m_character->AddNotify(this);
    m_listenedCoreStats = m_character->GetCoreStats();
    if (m_listenedCoreStats)
        m_listenedCoreStats->AddNotify(this);
    m_character->GetCombatant()->AddNotify(this);
    m_isRegistered = true;
    // Only a player's character says the health line, so only it checks;
    // without an agent world (tools) there is no agent time to check by.
    if (m_character->IsPlayer() && Agent::AgentTimerHeapGet())
        ScheduleIn(CHATTER_HEALTH_CHECK_MS);
}

void CChatterMgr::Unregister() {
    if (!m_isRegistered)
        return;
    if (m_character->HasNotify(this))
        m_character->RemoveNotify(this);
    if (m_listenedCoreStats)
        m_listenedCoreStats->RemoveNotify(this);
    m_listenedCoreStats = nullptr;
    m_character->GetCombatant()->RemoveNotify(this);
    m_isRegistered = false;
}

void CChatterMgr::PlayLine(uint32_t lineType) {
    if (!m_character->IsPlayer())
        return;
    if (SceneClient::IContext* scene = ScnCliContextGet())
        scene->SayChatter(m_character, lineType);
}

// In its form (a spirit walk) or dead the character does not check.
void CChatterMgr::CheckHealth() {
    if (m_character->GetProfessionState() == CHAR_PROFESSION_STATE_FORM || m_character->IsDead())
        return;
    const CHealth* health = m_character->GetHealth();
    // A maximum of 0 says nothing, and leaves the last fraction as it was.
    if (!health || !(health->GetHealthMax() > 0.0f))
        return;
    const float fraction = health->GetHealth() / health->GetHealthMax();
    if (m_lastHealthFraction > CHATTER_HEALTH_LOW_FRACTION && fraction <= CHATTER_HEALTH_LOW_FRACTION)
        PlayLine(CHATTER_HEALTH_LOW);
    m_lastHealthFraction = fraction;
}

void CChatterMgr::OnTimer() {
    CheckHealth();
    ScheduleIn(CHATTER_HEALTH_CHECK_MS);
}

void CChatterMgr::OnDeath(CCharacter*, const CharacterLifeEvent&) {
    PlayLine(CHATTER_DEFEAT);
}

void CChatterMgr::OnDowned(CCharacter*, const CharacterLifeEvent&) {
    PlayLine(CHATTER_DEFEAT);
}

void CChatterMgr::OnCharacterDestroyed(CCharacter*) {
    Unregister();
}

void CChatterMgr::OnFlag6Changed(CCharacter*, uint32_t value) {
    if (value & CHATTER_COMBAT_STATE_FLAG)
        PlayLine(CHATTER_ENTER_COMBAT);
}

void CChatterMgr::OnItemEvent(CCharacter*, const Content::IItemDef* item, uint32_t, IAgent*) {
    const Content::IItemWeapon* weapon = item ? item->GetItemWeapon() : nullptr;
    if (weapon && weapon->GetType() == CHATTER_WEAPON_BUNDLE_LARGE)
        PlayLine(CHATTER_HEAVY_BUNDLE);
}

void CChatterMgr::OnBuffTypeAdded(CombatClient::ICombatant*, uint32_t buffType) {
    const uint32_t line = ChCliChatterLineForBuff(buffType);
    if (line != CHATTER_NONE)
        PlayLine(line);
}

void CChatterMgr::OnCombatantDestroyed(CombatClient::ICombatant*) {
    Unregister();
}

void CChatterMgr::OnLevelChanged(CCharacter*, uint32_t previousLevel) {
    const CCoreStats* coreStats = m_character->GetCoreStats();
    if (coreStats && previousLevel < coreStats->GetLevel())
        PlayLine(CHATTER_LEVEL_UP);
}

void CChatterMgr::OnCoreStatsDestroyed(CCharacter*) {
    Unregister();
}

}  // namespace CharClient
