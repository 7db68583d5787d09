#pragma once
// The recharges of one skill bar's skills, in agent-world time. Each
// recharging skill keeps its remaining and total time in unscaled
// milliseconds as of the queue's last update; the rate scale speeds every
// recharge up (above 1) or slows it down (below 1) from the moment it
// changes. One agent timer waits for the earliest end; the remaining times
// are brought up to date only when asked, when the rate changes and when the
// timer falls due, and the owner is told of every recharge that ended.
// Client context thread only.

#include "Core/Collections/Array.h"
#include "Game/Agent/AgTimer.h"

#include <cstdint>

namespace Content {
class ISkillDef;
}

namespace CharCommon {

// One skill's recharge; all zero when the skill does not recharge.
struct SkillRechargeReport {
    uint32_t remainingMs;  // real (scaled) milliseconds
    const Content::ISkillDef* skillDef;
    uint32_t remainingUnscaledMs;
    uint32_t totalUnscaledMs;
};

// One skill's recharge as a skill bar's slots show it, in scaled
// milliseconds.
struct SkillRecharge {
    uint32_t remainingMs;
    uint32_t totalMs;
    // 0 at the start of the recharge, 1 at its end (1 for a total of 0).
    float progress;
};

// The share of the recharge still to run, 0..1; 0 for a total of 0.
float SkillRechargeRemainingFraction(const SkillRechargeReport& report);

// The owner of a queue: told of each recharge that ran out (not of one set
// to 0).
class ISkillRechargeNotify {
public:
    virtual void OnSkillRecharged(const Content::ISkillDef* skillDef) = 0;

protected:
    ~ISkillRechargeNotify() = default;
};

class CSkillRechargeQueue final : public Agent::CAgentTimer {
public:
    // The owner may be null; the last update is the current agent time.
    explicit CSkillRechargeQueue(ISkillRechargeNotify* owner = nullptr);
    ~CSkillRechargeQueue() override;
    CSkillRechargeQueue(const CSkillRechargeQueue&) = delete;
    CSkillRechargeQueue& operator=(const CSkillRechargeQueue&) = delete;

    // Starts, changes or (remaining 0) stops the skill's recharge. A
    // remaining time above the total, or a null skill, asserts and is not
    // set (false).
    bool Set(const Content::ISkillDef* skillDef, uint32_t remainingUnscaledMs, uint32_t totalUnscaledMs);
    // The skill's report (all zero, false, when it does not recharge). Null
    // arguments assert and answer false.
    bool Get(const Content::ISkillDef* skillDef, SkillRechargeReport* recharge) const;
    bool IsRecharging(const Content::ISkillDef* skillDef) const { return Find(skillDef) >= 0; }
    // A scale not above 0, or not finite, asserts and leaves the scale and
    // the recharges as they are (false); an equal one changes nothing.
    bool SetRechargeRateScale(float rechargeRateScale);
    float GetRechargeRateScale() const { return m_rechargeRateScale; }
    // The recharging skills, soonest end first.
    uint32_t GetCount() const { return m_rechargeList.Count(); }
    const Content::ISkillDef* GetSkill(uint32_t index) const;

    // Ends the recharges that ran out, tells the owner, waits for the next.
    void OnTimer() override;

private:
    struct RechargeEntry {
        uint32_t remainingUnscaledMsAtUpdate;
        const Content::ISkillDef* skillDef;
        uint32_t totalUnscaledMs;
    };

    int32_t Find(const Content::ISkillDef* skillDef) const;
    // Unscaled milliseconds run since the last update.
    uint32_t ElapsedUnscaled(uint32_t now) const;
    void Update(uint32_t now);
    void Reschedule(uint32_t now);
    void Insert(const RechargeEntry& entry);

    uint32_t m_lastUpdateMs;
    ISkillRechargeNotify* m_owner;
    float m_rechargeRateScale = 1.0f;
    TFArray<RechargeEntry> m_rechargeList;
};

}  // namespace CharCommon

// The calling thread's agent-world time in ms (0 without a timer heap).
uint32_t CharAgentTimeMs();
