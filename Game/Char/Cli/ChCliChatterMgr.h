#pragma once
// A character's chatter manager: the short voice lines a player's character
// says on its own when something happens to it (a boon or condition
// gained, health dropping below a third, a level gained, combat entered,
// defeat, a heavy bundle picked up). It listens to the character, its core
// stats and its combat view from the character's finalization on, checks
// the health once a second of agent time, and has the scene speech context
// say the line. Monsters stay silent. It also keeps the value the server
// hands the character for it (message 246).
// Client context thread only.

#include "Game/Agent/AgTimer.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Combat/Cli/CombatCliCombatant.h"

#include <cstdint>

namespace CharClient {

class CCharacter;

// The chatter line types the manager raises.
enum : uint32_t {
    CHATTER_LEVEL_UP = 26,
    CHATTER_DEFEAT = 35,
    CHATTER_HEALTH_LOW = 45,
    CHATTER_HEAVY_BUNDLE = 46,
    CHATTER_ENTER_COMBAT = 57,
    // The character's state flags while it is in combat.
    CHATTER_COMBAT_STATE_FLAG = 0x8,
    // The health check's period in agent milliseconds.
    CHATTER_HEALTH_CHECK_MS = 1000,
    // No line: the buff type says nothing.
    CHATTER_NONE = 0xFFFFFFFF,
};

// The fraction of the maximum health below which the character says so.
inline constexpr float CHATTER_HEALTH_LOW_FRACTION = 0.33f;

// The line a buff type gained raises, CHATTER_NONE for the silent ones.
uint32_t ChCliChatterLineForBuff(uint32_t buffType);

class CChatterMgr final : public ICharacterNotify,
                          public CombatClient::ICombatantNotify,
                          public ICoreStatsNotify,
                          public Agent::CAgentTimer {
public:
    explicit CChatterMgr(CCharacter* character) : m_character(character) {}
    ~CChatterMgr() override;
    CChatterMgr(const CChatterMgr&) = delete;
    CChatterMgr& operator=(const CChatterMgr&) = delete;

    // At the character's finalization: listens to the character, its core
    // stats and its combat view, and starts the health check. Registering
    // twice asserts and changes nothing.
    void Register();
    // Stops listening (the timer runs on until the destructor).
    void Unregister();
    bool IsRegistered() const { return m_isRegistered; }
    float GetLastHealthFraction() const { return m_lastHealthFraction; }

    // Message 246's value.
    void SetServerValue(uint8_t value) { m_serverValue = value; }
    uint8_t GetServerValue() const { return m_serverValue; }

    // ICharacterNotify.
    void OnDeath(CCharacter* character, const CharacterLifeEvent& event) override;
    void OnDowned(CCharacter* character, const CharacterLifeEvent& event) override;
    void OnCharacterDestroyed(CCharacter* character) override;
    void OnFlag6Changed(CCharacter* character, uint32_t value) override;
    void OnItemEvent(CCharacter* character, const Content::IItemDef* item, uint32_t count,
                     IAgent* source) override;
    // ICombatantNotify.
    void OnBuffTypeAdded(CombatClient::ICombatant* combatant, uint32_t buffType) override;
    void OnCombatantDestroyed(CombatClient::ICombatant* combatant) override;
    // ICoreStatsNotify.
    void OnLevelChanged(CCharacter* character, uint32_t previousLevel) override;
    void OnCoreStatsDestroyed(CCharacter* character) override;
    // CAgentTimer: the health check.
    void OnTimer() override;


private:
    // Says the line when the character is a player's.
    void PlayLine(uint32_t lineType);
    void CheckHealth();

    CCharacter* m_character;
    // The core stats listened to (the character may get its own later).
    CCoreStats* m_listenedCoreStats = nullptr;
    bool m_isRegistered = false;
    float m_lastHealthFraction = 0.0f;
    uint8_t m_serverValue = 0;
};

}  // namespace CharClient
