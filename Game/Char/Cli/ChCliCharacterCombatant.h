#pragma once
// The character as a combatant: its buff manager (made by the combat client
// when the character comes), its combatant listeners, and its buff events,
// which write the combat log's buff lines and reach the listeners. Each
// character embeds one. Client context thread only.

#include "Core/Collections/TagList.h"
#include "Game/Combat/Cli/CombatCliCombatant.h"

#include <cstdint>
#include <memory>

namespace CharClient {

class CCharacter;

class CCharacterCombatant final : public CombatClient::ICombatant {
public:
    explicit CCharacterCombatant(CCharacter* character);
    ~CCharacterCombatant();
    CCharacterCombatant(const CCharacterCombatant&) = delete;
    CCharacterCombatant& operator=(const CCharacterCombatant&) = delete;

    // The listeners hear that the combatant goes; each must remove itself.
    void NotifyDestroyed();

    // ICombatant: attributes and level from the core stats (0 without them).
    uint32_t GetPrecision() const override;
    uint32_t GetPrecisionLimited() const override;
    uint32_t GetPower() const override;
    CombatClient::IBuffMgr* GetBuffMgr() const override { return m_buffMgr.get(); }
    CCharacter* GetCharacter() const override { return m_character; }
    CombatClient::ECombatantType GetCombatantType() const override {
        return CombatClient::COMBATANT_TYPE_CHARACTER;
    }
    uint32_t GetLevel() const override;
    uint32_t GetConditionDamage() const override;
    uint32_t GetLevelPower() const override;
    bool HasSpawnScaling() const override { return false; }
    uint32_t GetHealing() const override;
    void AddNotify(CombatClient::ICombatantNotify* notify) override;
    void RemoveNotify(CombatClient::ICombatantNotify* notify) override;
    void OnBuffActivated(const CombatClient::BuffData* buff) override;
    void OnBuffAdded(IAgent* source, const CombatClient::BuffData* buff) override;
    void OnBuffRemoved(IAgent* source, const CombatClient::BuffData* buff) override;
    void OnBuffTypeAdded(uint32_t buffType) override;
    void OnBuffTypeRemoved(uint32_t buffType) override;

private:
    uint32_t GetAttribute(uint32_t attribute) const;

    CCharacter* m_character;
    TTagList<CombatClient::ICombatantNotify> m_notifyList;
    std::unique_ptr<CombatClient::IBuffMgr> m_buffMgr;
};

}  // namespace CharClient
