/*
 * Tracks a value that drifts at a rate per second between 0 and a maximum. The setters log refused
 * input and leave the state as it was. ValueAt computes the drift since the base time, and Advance
 * stores that result and moves the base time on. A new rate counts from the last Advance, so
 * advance first to keep time already passed at the old rate. Init leaves a maximum of 0, so
 * SetMaximum must come before a non-zero SetValue.
 */
#include "Game/Char/CharMeter.h"

#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cmath>

namespace {

// Meter values come from the server: refused values leave an error line.
bool CharMeterAccept(bool accepted, const char* text) {
    if (!accepted)
        LogMsg(LOG_SEVERITY_ERROR, "%s", text);
    return accepted;
}

bool CharMeterFinite(float value) {
    return CharMeterAccept(std::isfinite(value), "std::isfinite(value)");
}

}  // namespace

void CharMeter::Init(uint32_t timeMs) {
    m_timeMs = timeMs;
    m_value = 0.0f;
    m_maximum = 0.0f;
    m_ratePerSecond = 0.0f;
}

bool CharMeter::SetValue(float value) {
    if (!CharMeterFinite(value) || !CharMeterAccept(value >= 0.0f, "valueCurr >= 0.0f") ||
        !CharMeterAccept(value <= m_maximum, "valueCurr <= m_valueMax"))
        return false;
    m_value = value;
    return true;
}

bool CharMeter::SetMaximum(float maximum) {
    if (!CharMeterFinite(maximum) || !CharMeterAccept(maximum >= 0.0f, "valueMax >= 0.0f"))
        return false;
    if (maximum == m_maximum)
        return true;
    // Taken before m_maximum changes, to keep the fill level: 50 of 100 becomes 100 of 200. From a
    // maximum of 0 the value stays 0.
    const float fraction = GetFraction();
    m_maximum = maximum;
    m_value = maximum * fraction;
    return true;
}

bool CharMeter::SetRate(float ratePerSecond) {
    if (!CharMeterFinite(ratePerSecond))
        return false;
    m_ratePerSecond = ratePerSecond;
    return true;
}

bool CharMeter::AddValue(float delta) {
    if (!CharMeterFinite(delta))
        return false;
    m_value = std::clamp(m_value + delta, 0.0f, m_maximum);
    return true;
}

void CharMeter::Advance(uint32_t timeMs) {
    if (timeMs == m_timeMs)
        return;
    m_value = ValueAt(timeMs);
    m_timeMs = timeMs;
}

float CharMeter::ValueAt(uint32_t timeMs) const {
    // A base time of 0 counts as no time set, so the value stands still until Advance stores one.
    if (!m_timeMs || timeMs == m_timeMs)
        return m_value;
    // Unsigned subtraction survives a wrap of the clock: from 0xFFFFFFFB to 5 is 10 ms.
    const uint32_t elapsedMs = timeMs - m_timeMs;
    // A finite rate over at most 2^32 ms gives at worst an infinite step,
    // which the limits turn into 0 or the maximum.
    return std::clamp(m_value + m_ratePerSecond * float(elapsedMs) * 0.001f, 0.0f, m_maximum);
}

float CharMeter::GetFraction() const {
    if (m_maximum <= 0.0f)
        return 0.0f;
    return std::clamp(m_value / m_maximum, 0.0f, 1.0f);
}
