// Frame pacing of an interactive context under a frame-rate cap.

#include "Engine/Event/EvtPacer.h"

namespace Event {

// Works out when the next frame may start by adding one period to the last grid point, kept as
// milliseconds plus leftover microseconds so the fraction carries into the next frame.
CFramePacer::Step CFramePacer::Next(uint32_t lastStartMs, uint32_t nowMs, uint32_t fps) {
    if (fps != m_fps) {
        m_fps = fps;
        m_startMs = lastStartMs;
        m_startUs = 0;
    }
    if (!fps)
        return {0, nowMs};
    const uint32_t periodUs = (1000000u + fps - 1) / fps;
    const uint32_t dueUs = m_startUs + periodUs;
    const uint32_t dueMs = m_startMs + dueUs / 1000;
    // The signed difference holds across the clock's wrap: due 5 minus now 0xFFFFFFFB gives 10 ms
    // early.
    const auto early = static_cast<int32_t>(dueMs - nowMs);
    if (early > 0) {
        m_startMs = dueMs;
        m_startUs = dueUs % 1000;
        return {static_cast<uint32_t>(early), dueMs};
    }
    if (static_cast<uint64_t>(-static_cast<int64_t>(early)) * 1000 < periodUs) {
        m_startMs = dueMs;
        m_startUs = dueUs % 1000;
    } else {
        m_startMs = nowMs;
        m_startUs = 0;
    }
    return {0, nowMs};
}

}  // namespace Event
