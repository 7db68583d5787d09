#pragma once
// The world's first frames after a load: how long the longest of them took,
// and whether the world has drawn a whole frame (one in which nothing it
// drew still waited for its file) under the loading scene.

#include <cstdint>

namespace WorldViewInt {

// The span after a load whose frames are watched.
constexpr uint32_t WORLD_VIEW_FRAME_WATCH_SECONDS = 5;

// Watches the frames of a span that begins at the end of a frame and tells
// the longest once the span has passed. Times are in microseconds.
class CFrameWatch {
public:
    // Starts a span at the end of the frame before it (`lastFrameUs`).
    void Begin(uint64_t lastFrameUs);
    // A frame ended at `nowUs`. True once, at the first frame ending past
    // the span, with the longest frame of the span in `longestUs`.
    bool OnFrame(uint64_t nowUs, uint64_t* longestUs);
    void Stop() { m_watching = false; }
    bool IsWatching() const { return m_watching; }

private:
    uint64_t m_startUs = 0;
    uint64_t m_lastUs = 0;
    uint64_t m_longestUs = 0;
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
