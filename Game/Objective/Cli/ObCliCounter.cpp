/*
 * Holds the checks and the arithmetic of the counting objectives: setters store what the server
 * sent, and getters turn it into a fraction or a target when asked. The setters here store first
 * and call NotifyUpdated last, so a listener that reads back sees the new values. The counter
 * asserts on a value out of range but keeps it, so GetPercent can meet that value later. The
 * escort and the intimidate share their code through a template base, and their constructors
 * differ in which text is required.
 */
#include "Game/Objective/Cli/ObCliCounter.h"

#include "Core/Common/Assert.h"

namespace ObjectiveClient {

namespace {

using EPresence = CObjectiveText::EPresence;

}  // namespace

// --- Counter ---------------------------------------------------------------

CObjectiveCounter::CObjectiveCounter(uint32_t uniqueId, const char16_t* name, uint32_t flags,
                                     uint32_t targetCount, uint32_t startValue, uint32_t valueB)
    : CObjective(uniqueId),
      m_name(name),
      m_valueB(valueB),
      m_flags(flags),
      m_startValue(startValue),
      m_targetCount(targetCount) {
    // The flags must fit the constructor: a scaling counter belongs to the shorter one. A counter
    // that runs up needs a target other than 0, and one that runs down needs a start other than 0,
    // so 10 down to 0 passes and 0 up to 0 asserts.
    ASSERTMSG(!IsScaling(), "!IsScaling()");
    ASSERTMSG(IsCountingDown() || m_targetCount != 0, "IsCountingDown() || m_targetCount != 0");
    ASSERTMSG(!IsCountingDown() || m_startValue != 0, "!IsCountingDown() || m_startValue != 0");
}

CObjectiveCounter::CObjectiveCounter(uint32_t uniqueId, const char16_t* name, uint32_t flags, uint32_t valueB)
    : CObjective(uniqueId), m_name(name), m_valueB(valueB), m_flags(flags), m_startValue(0), m_targetCount(0) {
    // Start and target stay 0 in this mode, so GetPercent has to ask IsScaling before it looks at
    // them.
    ASSERTMSG(IsScaling(), "IsScaling()");
}

uint32_t CObjectiveCounter::GetCount() const {
    ASSERTMSG(!IsScaling(), "!IsScaling()");
    return m_count;
}

uint32_t CObjectiveCounter::GetTargetCount() const {
    ASSERTMSG(!IsScaling(), "!IsScaling()");
    return m_targetCount;
}

float CObjectiveCounter::GetPercent() const {
    // A scaling counter that runs down shows the rest of the way: a received 0.25 is answered as
    // 0.75.
    if (IsScaling())
        return IsCountingDown() ? 1.0f - m_countPercent : m_countPercent;
    // A target equal to the start leaves no way to go: 0 until the count
    // reaches the target, then 1 (never a division by zero).
    if (m_startValue == m_targetCount) {
        // Counting up with start and target both 5, the initial count of 0 gives 0 and a count of
        // 5 gives 1.
        const bool reached = IsCountingDown() ? m_count <= m_targetCount : m_count >= m_targetCount;
        return reached ? 1.0f : 0.0f;
    }
    const float start = static_cast<float>(m_startValue);
    // One formula serves both directions, because numerator and denominator change sign together.
    // Up from 0 to 10 at 4 is 4 / 10 = 0.4; down from 10 to 0 at 4 is -6 / -10 = 0.6. The values
    // become floats before the subtraction, as the unsigned 4 - 10 would wrap.
    const float percent =
        (static_cast<float>(m_count) - start) / (static_cast<float>(m_targetCount) - start);
    ASSERTMSG(0.0f <= percent, "0.0f <= percent");
    ASSERTMSG(percent <= 1.0f, "percent <= 1.0f");
    return percent;
}

void CObjectiveCounter::SetCount(uint32_t count) {
    m_count = count;
    // The direction decides which end is the lower bound: running down from 10 to 2 allows 2 to
    // 10, running up from 0 to 10 allows 0 to 10.
    if (IsCountingDown()) {
        ASSERTMSG(m_count <= m_startValue, "m_count <= m_startValue");
        ASSERTMSG(m_targetCount <= m_count, "m_targetCount <= m_count");
    } else {
        ASSERTMSG(m_startValue <= m_count, "m_startValue <= m_count");
        ASSERTMSG(m_count <= m_targetCount, "m_count <= m_targetCount");
    }
    NotifyUpdated();
}

void CObjectiveCounter::SetPercent(float fraction) {
    m_countPercent = fraction;
    ASSERTMSG(m_countPercent >= 0.0f, "m_countPercent >= 0.0f");
    ASSERTMSG(m_countPercent <= 1.0f, "m_countPercent <= 1.0f");
    NotifyUpdated();
}

// --- Cull ------------------------------------------------------------------

CObjectiveCull::CObjectiveCull(uint32_t uniqueId, const char16_t* text, uint32_t flags, uint32_t total)
    : CObjective(uniqueId), m_text(text, EPresence::Required), m_flags(flags), m_total(total) {}

float CObjectiveCull::GetFraction() const {
    // Nothing to cull and nothing culled is no way gone (not 0 / 0).
    if (!m_total && !m_done)
        return 0.0f;
    // More culled than the total is possible here and is cut to 1: 12 of 10 gives 1.2, then 1.
    // With a total of 0 and something culled the division gives infinity in IEEE arithmetic, which
    // is cut to 1 as well.
    float fraction = static_cast<float>(m_done) / static_cast<float>(m_total);
    fraction = fraction > 1.0f ? 1.0f : fraction;
    return fraction < 0.0f ? 0.0f : fraction;
}

void CObjectiveCull::SetCull(uint32_t done, uint32_t total) {
    m_done = done;
    m_total = total;
    NotifyUpdated();
}

// --- Kill count ------------------------------------------------------------

CObjectiveCountKillsEnemy::CObjectiveCountKillsEnemy(uint32_t uniqueId, const char16_t* text,
                                                     const char16_t* subText, uint32_t flags)
    : CObjective(uniqueId), m_text(text, EPresence::Required), m_subText(subText, EPresence::Optional), m_flags(flags) {}

void CObjectiveCountKillsEnemy::SetCount(uint32_t count, uint32_t valueB) {
    // Both values are in place before the single notification, so a listener never sees a new
    // count beside an old valueB.
    m_valueB = valueB;
    m_count = count;
    NotifyUpdated();
}

// --- Escort and intimidate -------------------------------------------------

uint32_t ObjectiveScaleMultiplier(uint32_t scale) {
    // Without this case the scale 0xFFFFFFFE would come out as 0x80000000 below and be capped at 6
    // instead of giving 1.
    if (scale >= 0xFFFFFFFEu)
        return 1;
    // The integer division makes steps of two scales: 0 and 1 give 1, 2 and 3 give 2, 9 gives 5,
    // and from 10 on the cap of 6 holds.
    const uint32_t multiplier = scale / 2 + 1;
    return multiplier < 6 ? multiplier : 6;
}

CObjectiveEscort::CObjectiveEscort(uint32_t uniqueId, const char16_t* text, const char16_t* subText,
                                   uint32_t flags, uint32_t base, uint32_t perScale)
    : TObjectiveScaledTarget(uniqueId, text, EPresence::Required, subText, EPresence::Optional, flags, base,
                             perScale) {}

CObjectiveIntimidate::CObjectiveIntimidate(uint32_t uniqueId, const char16_t* text, const char16_t* subText,
                                           uint32_t flags, uint32_t base, uint32_t perScale)
    : TObjectiveScaledTarget(uniqueId, text, EPresence::Optional, subText, EPresence::Required, flags, base,
                             perScale) {}

// --- Scaled intimidate -----------------------------------------------------

CObjectiveIntimidateScaled::CObjectiveIntimidateScaled(uint32_t uniqueId, const char16_t* text,
                                                       const char16_t* subText, uint32_t flags)
    : CObjective(uniqueId), m_text(text, EPresence::Required), m_subText(subText, EPresence::Optional), m_flags(flags) {}

void CObjectiveIntimidateScaled::SetFraction(float fraction) {
    m_fraction = fraction;
    NotifyUpdated();
}

}  // namespace ObjectiveClient
