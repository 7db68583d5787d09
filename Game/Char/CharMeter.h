#pragma once
// A character meter: a value between 0 and a maximum that moves linearly
// with agent-world time at a rate per second (a character's health keeps
// its value in one). Values come from the game server: a value that is not
// finite, a negative maximum or a value outside 0..maximum is reported with
// an error line and not applied, so the stored state stays finite and in
// range. Client context thread only.

#include <cstdint>

class CharMeter {
public:
    // Value, maximum and rate 0, stamped at timeMs.
    void Init(uint32_t timeMs);
    // Each setter answers whether it applied its value.
    bool SetValue(float value);
    // Keeps the fill fraction: the value becomes the new maximum times the
    // old fraction (0 when the old maximum was 0).
    bool SetMaximum(float maximum);
    bool SetRate(float ratePerSecond);
    // Adds delta, limited to 0 and the maximum.
    bool AddValue(float delta);
    // Stores the value at timeMs and stamps it.
    void Advance(uint32_t timeMs);

    // The value at timeMs: the stored value moved on by the rate, limited to
    // 0 and the maximum. A meter stamped at 0 does not move.
    float ValueAt(uint32_t timeMs) const;
    uint32_t GetTime() const { return m_timeMs; }
    float GetValue() const { return m_value; }
    float GetMaximum() const { return m_maximum; }
    float GetRate() const { return m_ratePerSecond; }
    // The fill fraction, 0 for a maximum of 0.
    float GetFraction() const;

private:
    uint32_t m_timeMs = 0;
    float m_value = 0.0f;
    float m_maximum = 0.0f;
    float m_ratePerSecond = 0.0f;
};
