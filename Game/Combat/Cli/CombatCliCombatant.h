#pragma once
// A combatant: the combat view of a character or a gadget. Its buff manager
// holds the buffs the server put on it; the manager tells the combatant of
// every change, and the combatant tells its own listeners. Client context
// thread only.

#include <cstdint>

class IAgent;

namespace CharClient {
class CCharacter;
}

namespace CombatClient {

class IBuffMgr;
class ICombatant;
struct BuffData;

enum ECombatantType : uint32_t {
    COMBATANT_TYPE_CHARACTER = 0,
    COMBATANT_TYPE_GADGET = 1,
};

// The buff type (a buff's status) of a buff without one: it is never
// counted and raises no type events.
constexpr uint32_t COMBAT_BUFF_TYPE_NONE = 26;

// Listeners of a combatant; every operation has an empty default. The buff
// data is valid during the call only.
class ICombatantNotify {
public:
    // A buff the server had added inactive is active from now.
    virtual void OnBuffActivated(ICombatant* combatant, const BuffData* buff) {}
    // source is the agent that applied the buff; null when the server named none.
    virtual void OnBuffAdded(ICombatant* combatant, IAgent* source, const BuffData* buff) {}
    // source is the agent that removed the buff; null when it expired.
    virtual void OnBuffRemoved(ICombatant* combatant, IAgent* source, const BuffData* buff) {}
    // The first buff of the type came, or the last of it went.
    virtual void OnBuffTypeAdded(ICombatant* combatant, uint32_t buffType) {}
    virtual void OnBuffTypeRemoved(ICombatant* combatant, uint32_t buffType) {}
    // The combatant goes away; it is still valid during the call, and every
    // listener must have removed itself when the call returns.
    virtual void OnCombatantDestroyed(ICombatant* combatant) {}

protected:
    ~ICombatantNotify() = default;
};

class ICombatant {
public:
    // Precision (attribute 2), and the same limited to the maximum for the
    // combatant's level.
    virtual uint32_t GetPrecision() const = 0;
    virtual uint32_t GetPrecisionLimited() const = 0;
    // Power (attribute 1).
    virtual uint32_t GetPower() const = 0;
    // The buff manager the combatant owns; null while it has none.
    virtual IBuffMgr* GetBuffMgr() const = 0;
    // The character of a character combatant; null for the other kinds.
    virtual CharClient::CCharacter* GetCharacter() const = 0;
    virtual ECombatantType GetCombatantType() const = 0;
    virtual uint32_t GetLevel() const = 0;
    // Condition damage (attribute 7).
    virtual uint32_t GetConditionDamage() const = 0;
    // The power of the level tables for the combatant's level.
    virtual uint32_t GetLevelPower() const = 0;
    // The client knows no spawn scaling: false for every combatant.
    virtual bool HasSpawnScaling() const = 0;
    // Healing power (attribute 6).
    virtual uint32_t GetHealing() const = 0;
    // A listener already listed, or one removed that is not, is a caller
    // error and changes nothing.
    virtual void AddNotify(ICombatantNotify* notify) = 0;
    virtual void RemoveNotify(ICombatantNotify* notify) = 0;
    // The buff manager's events; the combatant passes them on to its listeners.
    virtual void OnBuffActivated(const BuffData* buff) = 0;
    virtual void OnBuffAdded(IAgent* source, const BuffData* buff) = 0;
    virtual void OnBuffRemoved(IAgent* source, const BuffData* buff) = 0;
    virtual void OnBuffTypeAdded(uint32_t buffType) = 0;
    virtual void OnBuffTypeRemoved(uint32_t buffType) = 0;

protected:
    ~ICombatant() = default;
};

}  // namespace CombatClient
