/*
 * Measures each frame's length on two clocks and keeps a separate longest for each, so the two
 * results may come from different frames.
 */
#include "Game/WorldView/WvFrameWatch.h"

#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Model/Model.h"

#include <algorithm>

namespace WorldViewInt {

namespace {

// Takes one clock's frame into its longest; a clock that went back counts
// as a frame of no time.
void WvFrameWatchStep(uint64_t nowUs, uint64_t* lastUs, uint64_t* longestUs) {
    // The test keeps the unsigned difference from wrapping. The last time never goes back either:
    // after 50000, 10000 and 100000 the third frame is 50000 long.
    const uint64_t frameUs = nowUs > *lastUs ? nowUs - *lastUs : 0;
    *lastUs = std::max(nowUs, *lastUs);
    *longestUs = std::max(*longestUs, frameUs);
}

}  // namespace

void CFrameWatch::Begin(FrameClocks lastFrame) {
    m_startUs = lastFrame.wallUs;
    m_last = lastFrame;
    m_longest = {};
    m_watching = true;
}

bool CFrameWatch::OnFrame(FrameClocks now, FrameClocks* longest) {
    if (!m_watching)
        return false;
    WvFrameWatchStep(now.wallUs, &m_last.wallUs, &m_longest.wallUs);
    WvFrameWatchStep(now.cpuUs, &m_last.cpuUs, &m_longest.cpuUs);
    // Checked after both steps, so the frame that reaches the span's end still counts.
    if (m_last.wallUs - m_startUs < uint64_t(WORLD_VIEW_FRAME_WATCH_SECONDS) * 1000000u)
        return false;
    m_watching = false;
    *longest = m_longest;
    return true;
}

bool WorldViewFilesPending() {
    if (GrTextureGetPendingCount() || GrMaterialFileGetPendingCount())
        return true;
    Model::IService* models = ModelServiceGet();
    return models->GetLoadedCount() < models->GetTotalCount();
}

}  // namespace WorldViewInt
