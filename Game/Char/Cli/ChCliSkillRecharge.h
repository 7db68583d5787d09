#pragma once
// The recharges of one character's skills, in agent-world time. Each skill
// the server reports as recharging keeps its remaining and total time in
// unscaled milliseconds; the rate scale speeds every recharge up (above 1)
// or slows it down (below 1). The queue drops a recharge when it ends.
// Client context thread only.

#include "Core/Collections/Array.h"
#include "Game/Agent/AgTimer.h"

#include <cstdint>

namespace Content {
class ISkillDef;
}

namespace CharCommon {

// One skill's recharge as the skill bar shows it, in scaled milliseconds.
struct SkillRecharge {
    uint32_t remainingMs;
    uint32_t totalMs;
    // 0 at the start of the recharge, 1 at its end (1 for a total of 0).
    float progress;
};

class CSkillRechargeQueue : public Agent::CAgentTimer {
public:
    CSkillRechargeQueue();
    CSkillRechargeQueue(const CSkillRechargeQueue&) = delete;
    CSkillRechargeQueue& operator=(const CSkillRechargeQueue&) = delete;

    // Whether the skill is recharging; out, when given, gets its record.
    bool GetRecharge(const Content::ISkillDef* skillDef, SkillRecharge* out) const;
    // Sets the skill's recharge from now; a remaining time of 0 removes it.
    // A remaining time above the total is refused (false).
    bool Update(const Content::ISkillDef* skillDef, uint32_t remainingUnscaledMs, uint32_t totalUnscaledMs);
    void Remove(const Content::ISkillDef* skillDef);
    // Re-times the running recharges; a scale that is not above 0 is
    // refused (false), an equal one changes nothing.
    bool SetRateScale(float rateScale);
    float GetRateScale() const { return m_rateScale; }
    // The recharging skills, soonest end first.
    uint32_t GetCount() const { return m_entries.Count(); }
    const Content::ISkillDef* GetSkill(uint32_t index) const;

    // Drops the recharges that ended.
    void OnTimer() override;

private:
    struct CEntry {
        const Content::ISkillDef* skillDef;
        uint32_t startMs;            // agent time of the last re-timing
        uint32_t remainingUnscaled;  // at startMs
        uint32_t totalUnscaled;
    };

    int32_t Find(const Content::ISkillDef* skillDef) const;
    uint32_t ScaledMs(uint32_t unscaledMs) const;
    uint32_t RemainingScaled(const CEntry& entry, uint32_t now) const;
    uint32_t EndMs(const CEntry& entry) const { return entry.startMs + ScaledMs(entry.remainingUnscaled); }
    void Insert(const CEntry& entry);
    void ScheduleFirst();

    TFArray<CEntry> m_entries;
    float m_rateScale = 1.0f;
};

}  // namespace CharCommon

// The calling thread's agent-world time in ms (0 without a timer heap).
uint32_t ChCliAgentTimeMs();
