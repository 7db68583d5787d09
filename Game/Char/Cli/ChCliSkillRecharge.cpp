/*
 * Holds the running recharges sorted by time left, so a single timer aimed at the first entry's
 * end serves them all. Update and Remove change the list and re-arm that timer; OnTimer drops what
 * has run out and arms it for the next entry. An entry stores unscaled time plus a start stamp,
 * and the scaled time left is worked out on each read, so nothing ticks in between.
 */
#include "Game/Char/Cli/ChCliSkillRecharge.h"

#include "Core/Common/Assert.h"

#include <cmath>

uint32_t ChCliAgentTimeMs() {
    const Agent::CAgentTimerHeap* heap = Agent::AgentTimerHeapGet();
    return heap ? heap->GetTime() : 0;
}

namespace CharCommon {

CSkillRechargeQueue::CSkillRechargeQueue() = default;

int32_t CSkillRechargeQueue::Find(const Content::ISkillDef* skillDef) const {
    for (uint32_t index = 0; index < m_entries.Count(); ++index)
        if (m_entries[index].skillDef == skillDef)
            return static_cast<int32_t>(index);
    return -1;
}

// Dividing makes a higher rate shorter: 3000 unscaled ms at rate 2 give 1500. SetRateScale keeps
// the divisor above 0.
uint32_t CSkillRechargeQueue::ScaledMs(uint32_t unscaledMs) const {
    return static_cast<uint32_t>(std::lround(static_cast<double>(unscaledMs) / m_rateScale));
}

uint32_t CSkillRechargeQueue::RemainingScaled(const CEntry& entry, uint32_t now) const {
    const uint32_t scaled = ScaledMs(entry.remainingUnscaled);
    // Unsigned subtraction stays right when the clock wraps: start 0xFFFFFFF0 and now 0x10 give 32
    // ms.
    const uint32_t elapsed = now - entry.startMs;
    return elapsed < scaled ? scaled - elapsed : 0;
}

bool CSkillRechargeQueue::GetRecharge(const Content::ISkillDef* skillDef, SkillRecharge* out) const {
    ASSERTMSG(skillDef, "skillDef");
    const int32_t index = Find(skillDef);
    if (index < 0)
        return false;
    if (out) {
        const CEntry& entry = m_entries[static_cast<uint32_t>(index)];
        out->remainingMs = RemainingScaled(entry, ChCliAgentTimeMs());
        out->totalMs = ScaledMs(entry.totalUnscaled);
        // A recharge of no length is over: no division by its total.
        out->progress = out->totalMs ? 1.0f - static_cast<float>(out->remainingMs) / static_cast<float>(out->totalMs)
                                     : 1.0f;
    }
    return true;
}

const Content::ISkillDef* CSkillRechargeQueue::GetSkill(uint32_t index) const {
    ASSERTMSG(index < m_entries.Count(), "index < m_count");
    return index < m_entries.Count() ? m_entries[index].skillDef : nullptr;
}

void CSkillRechargeQueue::Insert(const CEntry& entry) {
    const uint32_t now = ChCliAgentTimeMs();
    const uint32_t left = RemainingScaled(entry, now);
    uint32_t index = 0;
    // Equal times go behind the entries already there.
    while (index < m_entries.Count() && RemainingScaled(m_entries[index], now) <= left)
        ++index;
    m_entries.Insert(index, entry);
}

bool CSkillRechargeQueue::Update(const Content::ISkillDef* skillDef, uint32_t remainingUnscaledMs,
                                 uint32_t totalUnscaledMs) {
    ASSERTMSG(skillDef, "skillDef");
    if (!skillDef || remainingUnscaledMs > totalUnscaledMs)
        return false;
    // The old entry goes first, so Find never meets two entries for one skill.
    Remove(skillDef);
    if (remainingUnscaledMs)
        Insert({skillDef, ChCliAgentTimeMs(), remainingUnscaledMs, totalUnscaledMs});
    ScheduleFirst();
    return true;
}

void CSkillRechargeQueue::Remove(const Content::ISkillDef* skillDef) {
    const int32_t index = Find(skillDef);
    if (index >= 0)
        m_entries.Delete(static_cast<uint32_t>(index));
    ScheduleFirst();
}

bool CSkillRechargeQueue::SetRateScale(float rateScale) {
    // Written as a negation so that NaN is refused too.
    if (!(rateScale > 0.0f))
        return false;
    if (rateScale == m_rateScale)
        return true;
    const uint32_t now = ChCliAgentTimeMs();
    for (CEntry& entry : m_entries) {
        // Time already spent counts at the old rate, so this must run before m_rateScale changes.
        // With 10000 unscaled ms left, rate 2 and 1000 ms elapsed, 2000 are used up and 8000
        // remain from now on.
        const double elapsedUnscaled = static_cast<double>(now - entry.startMs) * m_rateScale;
        const double left = static_cast<double>(entry.remainingUnscaled) - elapsedUnscaled;
        entry.remainingUnscaled = left > 0.0 ? static_cast<uint32_t>(std::lround(left)) : 0;
        entry.startMs = now;
    }
    // Every recharge is re-timed by the same factor, so their order holds.
    m_rateScale = rateScale;
    ScheduleFirst();
    return true;
}

void CSkillRechargeQueue::OnTimer() {
    const uint32_t now = ChCliAgentTimeMs();
    // Several recharges can end on the same tick, and the sort order lets the loop stop at the
    // first one still running.
    while (m_entries.Count() && !RemainingScaled(m_entries[0], now))
        m_entries.Delete(0);
    ScheduleFirst();
}

void CSkillRechargeQueue::ScheduleFirst() {
    if (!m_entries.Count()) {
        Unschedule();
        return;
    }
    if (Agent::AgentTimerHeapGet())
        ScheduleAt(EndMs(m_entries[0]));
}

}  // namespace CharCommon
