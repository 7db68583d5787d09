#pragma once
// A character's health: a character meter that the game server creates,
// sets, changes and destroys with the health messages and that the client
// moves on between messages with the agent world's time. Values that are
// not finite or out of range are reported with an error line and not
// applied. Client context thread only.

#include "Game/Char/CharMeter.h"
#include "Game/Char/Cli/ChCliNotifyList.h"

#include <cstdint>

class IAgent;

namespace Content {
class ISkillDef;
}

namespace CharClient {

class CCharacter;

// The client kind of a health change whose wire kind the client does not
// know (the known wire kinds 0, 1, 2 are client kinds 0, 2, 1).
enum : uint32_t {
    HEALTH_CHANGE_KIND_UNKNOWN = 3,
};

// Listeners of one character's health; every operation has an empty
// default.
class IHealthNotify {
public:
    // A change the server applied: the signed amount, the client kind, the
    // skill and the agent that caused it (each may be null) and the
    // message's flag byte.
    virtual void OnHealthChanged(CCharacter* character, float change, uint32_t kind,
                                 const Content::ISkillDef* skillDef, IAgent* sourceAgent, uint32_t flags) {}
    virtual void OnHealthSet(CCharacter* character, float value) {}
    virtual void OnHealthMaxSet(CCharacter* character, float maximum) {}
    virtual void OnHealthRateSet(CCharacter* character, float rate) {}
    // Sent while the health goes away; listeners unsubscribe during the call.
    virtual void OnHealthDestroyed(CCharacter* character) {}

protected:
    ~IHealthNotify() = default;
};

class IHealth {
public:
    // The value stored by the last message or Advance, not moved on to now.
    virtual float GetHealth() const = 0;
    virtual float GetHealthMax() const = 0;
    virtual float GetValue() const = 0;
    virtual float GetValueMax() const = 0;
    // Health per second.
    virtual float GetValueRate() const = 0;
    virtual CCharacter* GetCharacter() const = 0;
    virtual void AddNotify(IHealthNotify* notify) = 0;
    virtual void RemoveNotify(IHealthNotify* notify) = 0;

protected:
    ~IHealth() = default;
};

class CHealth final : public IHealth {
public:
    // The meter starts at the agent world's time; then the maximum, the
    // value and the rate are set in that order.
    CHealth(CCharacter* owner, float value, float maximum, float rate);
    ~CHealth();
    CHealth(const CHealth&) = delete;
    CHealth& operator=(const CHealth&) = delete;

    float GetHealth() const override { return m_meter.GetValue(); }
    float GetHealthMax() const override { return m_meter.GetMaximum(); }
    float GetValue() const override { return m_meter.GetValue(); }
    float GetValueMax() const override { return m_meter.GetMaximum(); }
    float GetValueRate() const override { return m_meter.GetRate(); }
    CCharacter* GetCharacter() const override { return m_ownerCharacter; }
    void AddNotify(IHealthNotify* notify) override { m_notifyList.Add(notify); }
    void RemoveNotify(IHealthNotify* notify) override { m_notifyList.Remove(notify); }

    // What the health messages call; each tells the listeners what it
    // applied. A wire kind past 2 is reported and arrives as
    // HEALTH_CHANGE_KIND_UNKNOWN.
    void ApplyHealthChange(float change, uint32_t wireKind, const Content::ISkillDef* skillDef,
                           IAgent* sourceAgent, uint32_t flags);
    void SetHealth(float value);
    void SetHealthMax(float maximum);
    void SetHealthRate(float rate);

    // Moves the value on to the agent world's time, silently.
    void Advance();

private:
    CharMeter m_meter;
    TManagerNotifyList<IHealthNotify> m_notifyList;
    CCharacter* m_ownerCharacter;
};

}  // namespace CharClient
