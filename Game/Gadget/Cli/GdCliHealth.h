#pragma once
// A combatant gadget's health meter: the value as a linear function of the
// millisecond tick between server updates, with its listeners. Tick
// differences are taken as signed 32-bit differences, so the value keeps
// changing the right way when the tick wraps. Client context thread only.

#include "Core/Collections/TagList.h"
#include "Game/Gadget/Cli/GdCliContext.h"

#include <cstdint>

namespace GadgetClient {

// The value, its maximum and rate at the tick of the last update. The
// setters first advance the value to their tick; a tick that lies before
// the last one (a caller's fault) is asserted and changes no time.
class CHealthValue {
public:
    // The value at now, within 0 and the maximum.
    float GetValue(uint32_t now) const;
    float GetMax() const { return m_valueMax; }
    float GetRate() const { return m_rate; }

    void SetCurrent(uint32_t now, float value);
    void SetMax(uint32_t now, float max);
    void SetRate(uint32_t now, float rate);

private:
    void Advance(uint32_t now);

    uint32_t m_currTimeMs = 0;
    float m_valueCurr = 0.0f;
    float m_valueMax = 0.0f;
    float m_rate = 0.0f;
    // Whether any setter ran (a tick of 0 is a tick like any other).
    bool m_timed = false;
};

class CHealth final : public IHealth {
public:
    // Maximum, then current, then rate, all at the same tick, so the current
    // value passes the maximum's check.
    CHealth(IGadget* owner, float current, float max, float rate);
    // Every listener must have left (NotifyOwnerDestroyed).
    ~CHealth();
    CHealth(const CHealth&) = delete;
    CHealth& operator=(const CHealth&) = delete;

    // IHealth
    float GetValue() override;
    float GetMax() override { return m_value.GetMax(); }
    float GetRate() override { return m_value.GetRate(); }
    IGadget* GetOwner() override { return m_owner; }
    void AddNotify(IHealthNotify* notify) override { m_notifyList.AddUnique(notify); }
    void RemoveNotify(IHealthNotify* notify) override { m_notifyList.RemoveTag(notify); }

    // What the gadget's behaviour signals set, each told to the listeners.
    void NotifyHealthEvent(uint32_t amount, const Content::ISkillDef* skillDef, IAgent* sourceAgent,
                           IAgent* targetAgent);
    void SetCurrent(float value);
    // OnHealthOwnerDestroyed, while the gadget and the meter still answer;
    // every listener leaves then.
    void NotifyOwnerDestroyed();
    void SetMax(float max);
    void SetRate(float rate);

private:
    CHealthValue m_value;
    TTagList<IHealthNotify> m_notifyList;
    IGadget* m_owner;
};

}  // namespace GadgetClient
