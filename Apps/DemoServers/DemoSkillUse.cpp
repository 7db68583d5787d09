/*
 * Judges everything against the time the caller passes in and reads no clock itself; Use opens the
 * single order, and only TakeResult closes it, so an order whose result nobody takes keeps later
 * uses BUSY.
 */
#include "Apps/DemoServers/DemoSkillUse.h"

const DemoSkillDef* CDemoSkillUse::GetSlotSkill(uint32_t slot) const {
    return slot < m_slots.size() ? DemoSkillFindId(m_slots[slot]) : nullptr;
}

EDemoSkillUse CDemoSkillUse::Use(uint32_t slot, uint32_t targetId, Clock::time_point now) {
    const DemoSkillDef* skill = GetSlotSkill(slot);
    if (!skill)
        return EDemoSkillUse::NO_SKILL;
    // Indexing is in range here, as GetSlotSkill gave null past the bar.
    if (now < m_rechargedAt[slot])
        return EDemoSkillUse::RECHARGING;
    if (m_running)
        return EDemoSkillUse::BUSY;
    m_order = DemoSkillOrder{m_nextBehaviorId++, skill, slot, targetId};
    m_running = true;
    m_resultAt = now + std::chrono::milliseconds(skill->activationMs);
    m_rechargedAt[slot] = now + std::chrono::milliseconds(skill->rechargeMs);
    return EDemoSkillUse::STARTED;
}

int CDemoSkillUse::GetWaitMilliseconds(Clock::time_point now) const {
    if (!m_running)
        return -1;
    // The cast drops fractions: with 0.4 ms left the result already counts as due.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_resultAt - now).count();
    return left > 0 ? int(left) : 0;
}

bool CDemoSkillUse::TakeResult(Clock::time_point now) {
    if (GetWaitMilliseconds(now) != 0)
        return false;
    m_running = false;
    return true;
}
