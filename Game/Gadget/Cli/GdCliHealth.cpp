/*
 * Stores health as a value, a rate and the tick they hold for, and works out the present figure
 * when asked. Reading changes nothing, while a setter first goes through Advance, which settles
 * the time passed under the old rate and maximum before the new figure applies. CHealth feeds in
 * the clock, logs values out of range, and tells its listeners after the change is stored, so they
 * read the new state.
 */
#include "Game/Gadget/Cli/GdCliHealth.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"

#include <algorithm>
#include <cmath>

namespace GadgetClient {

namespace {

// The ticks from since to now; negative when now lies before since. The
// tick wraps every 49.7 days: the signed difference stays right across it.
int32_t GdCliTicksSince(uint32_t since, uint32_t now) {
    // From 0xFFFFFE0C to 500 the unsigned difference is 1000. Gaps of 2^31 ms or more, about 24.8
    // days, come out negative.
    return static_cast<int32_t>(now - since);
}

}  // namespace

float CHealthValue::GetValue(uint32_t now) const {
    if (!m_timed || now == m_currTimeMs)
        return m_valueCurr;
    const int32_t elapsedMs = std::max(GdCliTicksSince(m_currTimeMs, now), 0);
    // The rate is per second: 100 at tick 5000 with rate -10 reads 100 - 10 * 2.5 = 75 at 7500.
    const float value = m_valueCurr + m_rate * static_cast<float>(elapsedMs) * 0.001f;
    if (value <= 0.0f)
        return 0.0f;
    return std::min(value, m_valueMax);
}

void CHealthValue::Advance(uint32_t now) {
    if (m_timed && now == m_currTimeMs)
        return;
    // The first setter may bring any tick, since there is no earlier one to compare with.
    const bool forward = !m_timed || GdCliTicksSince(m_currTimeMs, now) > 0;
    ASSERTMSG(forward, "m_currTimeMs < currTimeMs");
    if (!forward)
        return;
    // The value comes before the tick: GetValue measures from m_currTimeMs, so the other order
    // would see no time pass and lose the change.
    m_valueCurr = GetValue(now);
    m_currTimeMs = now;
    m_timed = true;
}

void CHealthValue::SetCurrent(uint32_t now, float value) {
    Advance(now);
    // NaN fails the comparison and becomes 0.
    m_valueCurr = value >= 0.0f ? std::min(value, m_valueMax) : 0.0f;
}

void CHealthValue::SetMax(uint32_t now, float max) {
    Advance(now);
    max = max >= 0.0f ? max : 0.0f;
    if (max == m_valueMax)
        return;
    m_valueMax = max;
    m_valueCurr = std::min(m_valueCurr, max);
}

void CHealthValue::SetRate(uint32_t now, float rate) {
    Advance(now);
    m_rate = std::isfinite(rate) ? rate : 0.0f;
}

CHealth::CHealth(IGadget* owner, float current, float max, float rate) : m_owner(owner) {
    const uint32_t now = TimeGetMs();
    m_value.SetMax(now, max);
    m_value.SetCurrent(now, current);
    m_value.SetRate(now, rate);
}

CHealth::~CHealth() {
    ASSERTMSG(m_notifyList.IsEmpty(), "m_notifyList.IsEmpty()");
    while (TTagList<IHealthNotify>::CNode* node = m_notifyList.Head())
        m_notifyList.Remove(node);
}

void CHealth::NotifyOwnerDestroyed() {
    m_notifyList.NotifyAll(&IHealthNotify::OnHealthOwnerDestroyed, m_owner);
}

float CHealth::GetValue() {
    return m_value.GetValue(TimeGetMs());
}

void CHealth::NotifyHealthEvent(uint32_t amount, const Content::ISkillDef* skillDef, IAgent* sourceAgent,
                                IAgent* targetAgent) {
    m_notifyList.NotifyAll(&IHealthNotify::OnHealthEvent, static_cast<IHealth*>(this), amount, skillDef,
                           sourceAgent, targetAgent);
}

// The server's values outside 0 and the maximum are reported and kept
// within them.
void CHealth::SetCurrent(float value) {
    // Negated as a whole so that NaN is reported too.
    if (!(value >= 0.0f && value <= m_value.GetMax()))
        LogMsg(LOG_SEVERITY_ERROR, "Gadget client: health %g outside 0 to %g; kept within", double(value),
               double(m_value.GetMax()));
    const uint32_t now = TimeGetMs();
    m_value.SetCurrent(now, value);
    // Listeners get the value as kept: 500 against a maximum of 60 is told as 60.
    m_notifyList.NotifyAll(&IHealthNotify::OnHealthChanged, static_cast<IHealth*>(this), m_value.GetValue(now));
}

void CHealth::SetMax(float max) {
    if (!(max >= 0.0f))
        LogMsg(LOG_SEVERITY_ERROR, "Gadget client: maximum health %g below 0; taken as 0", double(max));
    m_value.SetMax(TimeGetMs(), max);
    m_notifyList.NotifyAll(&IHealthNotify::OnMaxHealthChanged, static_cast<IHealth*>(this), m_value.GetMax());
}

void CHealth::SetRate(float rate) {
    m_value.SetRate(TimeGetMs(), rate);
    m_notifyList.NotifyAll(&IHealthNotify::OnHealthRateChanged, static_cast<IHealth*>(this), m_value.GetRate());
}

}  // namespace GadgetClient
