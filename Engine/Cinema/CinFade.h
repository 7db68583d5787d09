#pragma once
// A linear fade of one value toward a target over a duration, advanced by
// the sequence clock's steps.

namespace Cinema {

class CCinFade {
public:
    // Starts from the present value; a duration of 0 (or less) lands at once.
    void Start(float target, float duration);
    // Jumps to the value and ends any fade.
    void Set(float value) { Start(value, 0.0f); }
    void Advance(float seconds);

    float Value() const { return m_current; }
    float Target() const { return m_target; }
    bool IsComplete() const { return m_elapsed >= m_duration; }

private:
    float m_start = 1.0f;
    float m_current = 1.0f;
    float m_target = 1.0f;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
};

}  // namespace Cinema
