#pragma once
// Frame pacing of an interactive context under a frame-rate cap.

#include <cstdint>

namespace Event {

// Keeps the frames of a capped context on a grid of one period (1 / fps s,
// rounded up to whole microseconds) from the frame before the cap was set or
// changed: each frame starts
// at the first grid point after the one before, so over any span of time the
// context draws no more frames than the cap allows, and a late frame starts
// at once without shifting the grid. A frame later than a whole period
// moves the grid to itself, so a stall is never caught up with a burst.
// The clock is the caller's (milliseconds of TimeGetMs, or a test's).
class CFramePacer {
public:
    struct Step {
        uint32_t waitMs;   // how long to wait before the frame starts
        uint32_t startMs;  // when the frame starts: now + waitMs
    };

    // The frame asked for at nowMs under a cap of fps frames a second, the
    // frame before having started at lastStartMs (where a new cap's grid
    // begins); fps 0 starts every frame at once.
    Step Next(uint32_t lastStartMs, uint32_t nowMs, uint32_t fps);

private:
    uint32_t m_fps = 0;       // the cap of the grid, 0 for none
    uint32_t m_startMs = 0;   // the last frame's start on the grid, whole milliseconds
    uint32_t m_startUs = 0;   // and its microseconds beyond them (below 1000)
};

}  // namespace Event
