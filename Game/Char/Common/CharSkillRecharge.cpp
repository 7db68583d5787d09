/*
 * Counts down the recharges of several skills with a single timer. The list is kept with the
 * soonest end first, and its stored times hold as of m_lastUpdateMs. Set and SetRechargeRateScale
 * therefore bring the list up to date before they change anything, and move the timer through
 * Reschedule when the wait for the head changes. OnTimer takes the finished entries off the front,
 * tells the owner of each if there is one, and waits for the new head.
 */
#include "Game/Char/Common/CharSkillRecharge.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"

#include <cmath>

uint32_t CharAgentTimeMs() {
    const Agent::CAgentTimerHeap* heap = Agent::AgentTimerHeapGet();
    return heap ? heap->GetTime() : 0;
}

namespace CharCommon {

namespace {

// The nearest whole millisecond of a non-negative time, held in 32 bits.
uint32_t CharRechargeRoundMs(double ms) {
    // Written as a negated test so that NaN, which compares false with everything, gives 0 too.
    if (!(ms > 0.0))
        return 0;
    if (ms >= static_cast<double>(UINT32_MAX))
        return UINT32_MAX;
    return static_cast<uint32_t>(std::lround(ms));
}

}  // namespace

float SkillRechargeRemainingFraction(const SkillRechargeReport& report) {
    if (!report.totalUnscaledMs)
        return 0.0f;
    return static_cast<float>(report.remainingUnscaledMs) / static_cast<float>(report.totalUnscaledMs);
}

CSkillRechargeQueue::CSkillRechargeQueue(ISkillRechargeNotify* owner)
    : m_lastUpdateMs(CharAgentTimeMs()), m_owner(owner) {}

CSkillRechargeQueue::~CSkillRechargeQueue() {
    Unschedule();
}

int32_t CSkillRechargeQueue::Find(const Content::ISkillDef* skillDef) const {
    for (uint32_t index = 0; index < m_rechargeList.Count(); ++index)
        if (m_rechargeList[index].skillDef == skillDef)
            return static_cast<int32_t>(index);
    return -1;
}

const Content::ISkillDef* CSkillRechargeQueue::GetSkill(uint32_t index) const {
    ASSERTMSG(index < m_rechargeList.Count(), "index < m_rechargeList.Count()");
    return index < m_rechargeList.Count() ? m_rechargeList[index].skillDef : nullptr;
}

// Applies the current scale to the whole span, so the scale may change only after an Update. The
// unsigned subtraction stays right when the clock wraps past its 32-bit end.
uint32_t CSkillRechargeQueue::ElapsedUnscaled(uint32_t now) const {
    return CharRechargeRoundMs(static_cast<double>(m_rechargeRateScale) * static_cast<double>(now - m_lastUpdateMs));
}

// Takes the same time off every entry and stops at 0, which cannot change their order, so the list
// needs no new sorting.
void CSkillRechargeQueue::Update(uint32_t now) {
    if (now == m_lastUpdateMs)
        return;
    const uint32_t elapsed = ElapsedUnscaled(now);
    for (RechargeEntry& entry : m_rechargeList)
        entry.remainingUnscaledMsAtUpdate =
            elapsed >= entry.remainingUnscaledMsAtUpdate ? 0 : entry.remainingUnscaledMsAtUpdate - elapsed;
    m_lastUpdateMs = now;
}

// Sets the timer for the head alone. At a scale of 3, 10000 unscaled ms need 3333.3 ms, so it
// waits 3334; after 3333 one unscaled ms would still be left.
void CSkillRechargeQueue::Reschedule(uint32_t now) {
    Update(now);
    if (!m_rechargeList.Count()) {
        Unschedule();
        return;
    }
    // Rounded up, so that the head has run out when the timer falls due.
    const double delay =
        std::ceil(static_cast<double>(m_rechargeList[0].remainingUnscaledMsAtUpdate) / m_rechargeRateScale);
    if (Agent::AgentTimerHeapGet())
        ScheduleIn(CharRechargeRoundMs(delay));
}

void CSkillRechargeQueue::Insert(const RechargeEntry& entry) {
    // Behind every entry ending no later, so that recharges ending at one
    // update end in the order they were set.
    uint32_t index = 0;
    while (index < m_rechargeList.Count() &&
           m_rechargeList[index].remainingUnscaledMsAtUpdate <= entry.remainingUnscaledMsAtUpdate)
        ++index;
    m_rechargeList.Insert(index, entry);
}

bool CSkillRechargeQueue::Set(const Content::ISkillDef* skillDef, uint32_t remainingUnscaledMs,
                              uint32_t totalUnscaledMs) {
    ASSERTMSG(skillDef, "skillDef");
    ASSERTMSG(remainingUnscaledMs <= totalUnscaledMs, "remainingUnscaledMs <= totalUnscaledMs");
    if (!skillDef || remainingUnscaledMs > totalUnscaledMs)
        return false;
    const uint32_t now = CharAgentTimeMs();
    // The new entry counts from m_lastUpdateMs; without this update it would be charged for time
    // that passed before it was set.
    Update(now);
    const int32_t index = Find(skillDef);
    if (!remainingUnscaledMs) {
        if (index >= 0) {
            m_rechargeList.Delete(static_cast<uint32_t>(index));
            // Only the head decides when the timer is due, so removing a later entry leaves it
            // alone.
            if (index == 0)
                Reschedule(now);
        }
        return true;
    }
    // Remembers the head before the old entry goes, so that the timer is moved only if another
    // skill or time now leads.
    const bool hadHead = m_rechargeList.Count() != 0;
    const uint32_t headRemaining = hadHead ? m_rechargeList[0].remainingUnscaledMsAtUpdate : 0;
    const Content::ISkillDef* headSkill = hadHead ? m_rechargeList[0].skillDef : nullptr;
    if (index >= 0)
        m_rechargeList.Delete(static_cast<uint32_t>(index));
    Insert({remainingUnscaledMs, skillDef, totalUnscaledMs});
    if (!hadHead || m_rechargeList[0].skillDef != headSkill ||
        m_rechargeList[0].remainingUnscaledMsAtUpdate != headRemaining)
        Reschedule(now);
    return true;
}

bool CSkillRechargeQueue::Get(const Content::ISkillDef* skillDef, SkillRechargeReport* recharge) const {
    ASSERTMSG(skillDef, "skillDef");
    ASSERTMSG(recharge, "recharge");
    if (!recharge)
        return false;
    *recharge = SkillRechargeReport();
    const int32_t index = skillDef ? Find(skillDef) : -1;
    if (index < 0)
        return false;
    const RechargeEntry& entry = m_rechargeList[static_cast<uint32_t>(index)];
    // Worked out without storing it. At a scale of 2, 2500 ms take 5000 off 10000, and the 5000
    // left need 2500 real ms. An entry past its end reports 0 until OnTimer removes it.
    const uint32_t elapsed = ElapsedUnscaled(CharAgentTimeMs());
    const uint32_t remaining =
        elapsed >= entry.remainingUnscaledMsAtUpdate ? 0 : entry.remainingUnscaledMsAtUpdate - elapsed;
    *recharge = {CharRechargeRoundMs(static_cast<double>(remaining) / m_rechargeRateScale), skillDef, remaining,
                 entry.totalUnscaledMs};
    return true;
}

bool CSkillRechargeQueue::SetRechargeRateScale(float rechargeRateScale) {
    // A scale of 0 would never end a recharge and one that is not finite
    // would divide into nothing: both keep the old scale.
    const bool valid = rechargeRateScale > 0.0f && std::isfinite(rechargeRateScale);
    ASSERTMSG(valid, "rechargeRateScale > 0.0f");
    if (!valid)
        return false;
    if (rechargeRateScale == m_rechargeRateScale)
        return true;
    const uint32_t now = CharAgentTimeMs();
    // The time so far ran at the old scale, so it is settled before the new one is stored. With
    // 5000 left, a change from 1 to 0.5 makes the wait 10000 ms.
    Update(now);
    m_rechargeRateScale = rechargeRateScale;
    Reschedule(now);
    return true;
}

void CSkillRechargeQueue::OnTimer() {
    CTelemetryZone zone("CharSkillRechargeTimer");
    const uint32_t now = CharAgentTimeMs();
    Update(now);
    ASSERTMSG(m_rechargeList.Count(), "m_rechargeList.Head()");
    ASSERTMSG(!m_rechargeList.Count() || !m_rechargeList[0].remainingUnscaledMsAtUpdate,
              "m_rechargeList.Head()->remainingUnscaledMsAtUpdate == 0");
    while (m_rechargeList.Count() && !m_rechargeList[0].remainingUnscaledMsAtUpdate) {
        const Content::ISkillDef* skillDef = m_rechargeList[0].skillDef;
        // The entry goes before the owner is told, so the owner finds the skill no longer
        // recharging and may set it again from the call.
        m_rechargeList.Delete(0);
        if (m_owner)
            m_owner->OnSkillRecharged(skillDef);
    }
    Reschedule(now);
}

}  // namespace CharCommon
