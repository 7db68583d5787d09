#pragma once
// The world's first frames after a load: how long the longest of them took,
// and whether the world has drawn a whole frame (one in which nothing it
// drew still waited for its file) under the loading scene.

#include <cstdint>

namespace WorldViewInt {

// The span after a load whose frames are watched.
constexpr uint32_t WORLD_VIEW_FRAME_WATCH_SECONDS = 5;

// Two clocks of a frame's end, in microseconds: the wall clock, and the
// processor time the drawing thread has used. A frame's wall time grows
// with whatever else the machine runs; its processor time is the thread's
// own work.
struct FrameClocks {
    uint64_t wallUs;
    uint64_t cpuUs;
};

// Watches the frames of a span that begins at the end of a frame and tells,
// once the span (by the wall clock) has passed, the longest frame by each
// clock.
class CFrameWatch {
public:
    // Starts a span at the end of the frame before it (`lastFrame`).
    void Begin(FrameClocks lastFrame);
    // A frame ended at `now`. True once, at the first frame ending past the
    // span, with the span's longest frame by each clock in `longest`.
    bool OnFrame(FrameClocks now, FrameClocks* longest);
    void Stop() { m_watching = false; }
    bool IsWatching() const { return m_watching; }

private:
    uint64_t m_startUs = 0;
    FrameClocks m_last = {};
    FrameClocks m_longest = {};
    bool m_watching = false;
};

// Counts the whole frames in a row that the world drew: `OnFrameDrawn`
// after each of its frames with whether a file it draws is still pending.
class CWholeFrames {
public:
    // Whole frames in a row that count as the world being whole: a frame
    // drawn before a file was asked for leaves nothing pending, so one
    // alone proves little.
    static constexpr uint32_t NEEDED = 3;

    void Reset() { m_inRow = 0; }
    void OnFrameDrawn(bool filesPending) { m_inRow = filesPending ? 0 : m_inRow + 1; }
    bool IsWhole() const { return m_inRow >= NEEDED; }

private:
    uint32_t m_inRow = 0;
};

// Whether a texture, material or model file that the world draws is still
// being loaded.
bool WorldViewFilesPending();

}  // namespace WorldViewInt
