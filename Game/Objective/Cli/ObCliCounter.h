/*
 * Declares the objectives whose progress is a number, each joining two bases: the interface of its
 * kind, through which others read it, and CObjective, which carries the id and the notification.
 * The As... overrides return the object itself and so lead from a CObjective to its kind. Values
 * from the server come in through setters that notify, except for the tracked agent, which is
 * stored silently and evaluated when somebody asks. The kill count, the escort and the intimidate
 * each hold such an agent, and the last two also share a target that is computed from the event's
 * scale on every read.
 */
#pragma once
// The counting kinds: the counter (counted or scaling), the cull, the kill
// count, the escort, the intimidate and the scaled intimidate.

#include "Game/Objective/Cli/ObCliObjectiveInt.h"

namespace ObjectiveClient {

// These are bit positions for ObjectiveFlagBit, like the literals 0 to 4 in the flag getters, and
// not masks; 3 does not mean bits 0 and 1 together.
enum : unsigned {
    // Counter flags: the server sends a fraction; the count runs down.
    OBJECTIVE_COUNTER_BIT_SCALING = 3,
    OBJECTIVE_COUNTER_BIT_COUNTING_DOWN = 5,
};

// Works in one of two modes, fixed by the flags at construction. A counted counter is fed by
// SetCount and moves between start and target; a scaling one is fed by SetPercent and has no
// count. GetPercent answers in both modes, while GetCount and GetTargetCount assert on a scaling
// counter, so callers ask IsScaling first.
class CObjectiveCounter final : public IObjectiveCounter, public CObjective {
public:
    // A counted counter runs from the start value to the target count.
    CObjectiveCounter(uint32_t uniqueId, const char16_t* name, uint32_t flags, uint32_t targetCount,
                      uint32_t startValue, uint32_t valueB);
    // A scaling counter gets fractions; its start and target are 0.
    CObjectiveCounter(uint32_t uniqueId, const char16_t* name, uint32_t flags, uint32_t valueB);

    ObjectiveType GetType() const override { return Content::OBJECTIVE_TYPE_COUNTER; }
    const IObjectiveCounter* AsCounter() const override { return this; }
    // The non-const form gives the concrete class, which is how the message handlers reach the
    // setters; the const form above gives only the interface.
    CObjectiveCounter* AsCounter() override { return this; }

    uint32_t GetFlag0() const override { return ObjectiveFlagBit(m_flags, 0); }
    uint32_t GetFlag1() const override { return ObjectiveFlagBit(m_flags, 1); }
    uint32_t GetFlag4() const override { return ObjectiveFlagBit(m_flags, 4); }
    uint32_t GetFlag2() const override { return ObjectiveFlagBit(m_flags, 2); }
    bool IsScaling() const override { return ObjectiveFlagBit(m_flags, OBJECTIVE_COUNTER_BIT_SCALING) != 0; }
    const char16_t* GetName() const override { return m_name.Get(); }
    uint32_t GetCount() const override;
    uint32_t GetValueB() const override { return m_valueB; }
    float GetPercent() const override;
    uint32_t GetTargetCount() const override;

    // Turns the bounds of SetCount round and, on a scaling counter, makes GetPercent subtract the
    // fraction from 1.
    bool IsCountingDown() const { return ObjectiveFlagBit(m_flags, OBJECTIVE_COUNTER_BIT_COUNTING_DOWN) != 0; }
    uint32_t GetStartValue() const { return m_startValue; }
    // Out of the way from start to target asserts and is kept.
    void SetCount(uint32_t count);
    // Outside 0 .. 1 asserts and is kept.
    void SetPercent(float fraction);

private:
    CObjectiveName m_name;
    uint32_t m_count = 0;
    // Kept as received, even for a counter that runs down; GetPercent does the turning on each
    // read.
    float m_countPercent = 0.0f;
    uint32_t m_valueB;
    uint32_t m_flags;
    uint32_t m_startValue;
    uint32_t m_targetCount;
};

// The total is not fixed: the constructor sets a first one, and SetCull replaces it together with
// the number done. Until the first SetCull nothing is done, so the fraction is 0. After that 5 of
// 20 reads as 0.25.
class CObjectiveCull final : public IObjectiveCull, public CObjective {
public:
    CObjectiveCull(uint32_t uniqueId, const char16_t* text, uint32_t flags, uint32_t total);

    ObjectiveType GetType() const override { return Content::OBJECTIVE_TYPE_CULL; }
    const IObjectiveCull* AsCull() const override { return this; }
    CObjectiveCull* AsCull() override { return this; }

    uint32_t GetDone() const override { return m_done; }
    const char16_t* GetText() const override { return m_text.Get(); }
    uint32_t GetTotal() const override { return m_total; }
    float GetFraction() const override;
    uint32_t GetFlag0() const override { return ObjectiveFlagBit(m_flags, 0); }
    uint32_t GetFlag1() const override { return ObjectiveFlagBit(m_flags, 1); }

    void SetCull(uint32_t done, uint32_t total);

private:
    uint32_t m_done = 0;
    CObjectiveText m_text;
    uint32_t m_flags;
    uint32_t m_total;
};

// What the kinds that track one agent share: its id and the fallback
// fraction for its health, kept without notification.
class CObjectiveTrackedAgent {
public:
    uint32_t GetAgentId() const { return m_agentId; }
    float GetFallback() const { return m_fallback; }
    // Worked out on each call from the stored id and fallback, so a reader that polls picks up a
    // new agent although Set tells nobody.
    float GetHealthFraction() const { return ObjectiveAgentHealthFraction(m_agentId, m_fallback); }
    void Set(uint32_t agentId, float fallback) {
        m_agentId = agentId;
        m_fallback = fallback;
    }
    // The kinds' reset: without an agent the fraction is whole.
    void ResetFallback() {
        // Id 0 stands for no agent. A fresh object has id 0 and fallback 0, and a reset turns that
        // fallback into 1; agent 7 with a fallback of 0.4 keeps its 0.4.
        if (!m_agentId)
            m_fallback = 1.0f;
    }

private:
    uint32_t m_agentId = 0;
    float m_fallback = 0.0f;
};

// A count without a target: this kind offers no fraction of its own progress, only the count,
// valueB and the health of the tracked agent. The text is required and the sub text optional.
class CObjectiveCountKillsEnemy final : public IObjectiveCountKillsEnemy, public CObjective {
public:
    CObjectiveCountKillsEnemy(uint32_t uniqueId, const char16_t* text, const char16_t* subText, uint32_t flags);

    ObjectiveType GetType() const override { return Content::OBJECTIVE_TYPE_COUNT_KILLS_ENEMY; }
    const IObjectiveCountKillsEnemy* AsCountKillsEnemy() const override { return this; }
    CObjectiveCountKillsEnemy* AsCountKillsEnemy() override { return this; }
    // Touches the agent's fallback alone; the count, valueB and the texts survive a reset, and no
    // listener is told.
    void Reset() override { m_agent.ResetFallback(); }

    // Answers the opposite of the bit, unlike the two getters below, which hand the bit on as it
    // is.
    bool IsFlag3Clear() const override { return !ObjectiveFlagBit(m_flags, 3); }
    uint32_t GetFlag0() const override { return ObjectiveFlagBit(m_flags, 0); }
    uint32_t GetFlag2() const override { return ObjectiveFlagBit(m_flags, 2); }
    const char16_t* GetText() const override { return m_text.Get(); }
    const char16_t* GetSubText() const override { return m_subText.Get(); }
    uint32_t GetCount() const override { return m_count; }
    uint32_t GetAgentId() const override { return m_agent.GetAgentId(); }
    float GetAgentHealthFraction() const override { return m_agent.GetHealthFraction(); }
    uint32_t GetValueB() const override { return m_valueB; }

    float GetFallbackFraction() const { return m_agent.GetFallback(); }
    void SetCount(uint32_t count, uint32_t valueB);
    // No notification.
    void SetAgent(uint32_t agentId, float fallback) { m_agent.Set(agentId, fallback); }

private:
    CObjectiveText m_text;
    CObjectiveText m_subText;
    CObjectiveTrackedAgent m_agent;
    uint32_t m_count = 0;
    uint32_t m_flags;
    uint32_t m_valueB = 0;
};

// The escort and the intimidate: a value towards a target that grows with
// the owning event's scale, and a tracked agent. TKind is the kind's
// interface, whose accessors are the same for both.
template <class TKind>
class TObjectiveScaledTarget : public TKind, public CObjective {
public:
    uint32_t GetFlag0() const override { return ObjectiveFlagBit(m_flags, 0); }
    const char16_t* GetText() const override { return m_text.Get(); }
    const char16_t* GetSubText() const override { return m_subText.Get(); }
    uint32_t GetValue() const override { return m_value; }
    uint32_t GetAgentId() const override { return m_agent.GetAgentId(); }
    float GetAgentHealthFraction() const override { return m_agent.GetHealthFraction(); }
    uint32_t GetScaledTarget() const override;

    float GetFallbackFraction() const { return m_agent.GetFallback(); }
    void SetValue(uint32_t value) {
        // Not compared with the target, which can move whenever the scale does.
        m_value = value;
        NotifyUpdated();
    }
    // No notification.
    void SetAgent(uint32_t agentId, float fallback) { m_agent.Set(agentId, fallback); }

protected:
    // Protected, as only the concrete kinds are to be built; each of them decides here which of
    // its two texts must be present.
    TObjectiveScaledTarget(uint32_t uniqueId, const char16_t* text, CObjectiveText::EPresence textPresence,
                           const char16_t* subText, CObjectiveText::EPresence subTextPresence, uint32_t flags,
                           uint32_t base, uint32_t perScale)
        : CObjective(uniqueId),
          m_text(text, textPresence),
          m_subText(subText, subTextPresence),
          m_flags(flags),
          m_base(base),
          m_perScale(perScale) {}

    // Open to the derived kinds because the intimidate's Reset works on it directly.
    CObjectiveTrackedAgent m_agent;

private:
    CObjectiveText m_text;
    CObjectiveText m_subText;
    uint32_t m_value = 0;
    uint32_t m_flags;
    uint32_t m_base;
    uint32_t m_perScale;
};

// The multiplier of a scaled target: 1 for the scales 0xFFFFFFFE and up,
// else scale / 2 + 1 up to 6.
uint32_t ObjectiveScaleMultiplier(uint32_t scale);

// Has to stand below the declaration of ObjectiveScaleMultiplier: that name does not depend on
// TKind, so it is looked up where the template is defined.
template <class TKind>
uint32_t TObjectiveScaledTarget<TKind>::GetScaledTarget() const {
    // The scale is read anew each time, so the target follows the event. With a base of 10 and 5
    // per scale step, scale 0 gives 1 * 5 + 10 = 15, scale 4 gives 3 * 5 + 10 = 25, and scale 10
    // reaches the cap with 6 * 5 + 10 = 40. As the multiplier is at least 1, the base alone is the
    // target only when perScale is 0.
    return ObjectiveScaleMultiplier(GetScale()) * m_perScale + m_base;
}

class CObjectiveEscort final : public TObjectiveScaledTarget<IObjectiveEscort> {
public:
    // The text is required, the sub text optional.
    CObjectiveEscort(uint32_t uniqueId, const char16_t* text, const char16_t* subText, uint32_t flags,
                     uint32_t base, uint32_t perScale);

    ObjectiveType GetType() const override { return Content::OBJECTIVE_TYPE_ESCORT; }
    const IObjectiveEscort* AsEscort() const override { return this; }
    CObjectiveEscort* AsEscort() override { return this; }
};

class CObjectiveIntimidate final : public TObjectiveScaledTarget<IObjectiveIntimidate> {
public:
    // The text is optional, the sub text required.
    CObjectiveIntimidate(uint32_t uniqueId, const char16_t* text, const char16_t* subText, uint32_t flags,
                         uint32_t base, uint32_t perScale);

    ObjectiveType GetType() const override { return Content::OBJECTIVE_TYPE_INTIMIDATE; }
    const IObjectiveIntimidate* AsIntimidate() const override { return this; }
    CObjectiveIntimidate* AsIntimidate() override { return this; }
    // The escort has no such override, so an escort without an agent keeps its fallback of 0
    // through a reset, while an intimidate goes to 1.
    void Reset() override { m_agent.ResetFallback(); }
};

// Has neither a target nor an agent, unlike CObjectiveIntimidate: the server sends the finished
// fraction, and nothing is derived from the scale here.
class CObjectiveIntimidateScaled final : public IObjectiveIntimidateScaled, public CObjective {
public:
    CObjectiveIntimidateScaled(uint32_t uniqueId, const char16_t* text, const char16_t* subText, uint32_t flags);

    ObjectiveType GetType() const override { return Content::OBJECTIVE_TYPE_INTIMIDATE_SCALED; }
    const IObjectiveIntimidateScaled* AsIntimidateScaled() const override { return this; }
    CObjectiveIntimidateScaled* AsIntimidateScaled() override { return this; }

    const char16_t* GetText() const override { return m_text.Get(); }
    const char16_t* GetSubText() const override { return m_subText.Get(); }
    float GetFraction() const override { return m_fraction; }
    uint32_t GetFlag0() const override { return ObjectiveFlagBit(m_flags, 0); }

    void SetFraction(float fraction);

private:
    CObjectiveText m_text;
    CObjectiveText m_subText;
    uint32_t m_flags;
    float m_fraction = 0.0f;
};

}  // namespace ObjectiveClient
