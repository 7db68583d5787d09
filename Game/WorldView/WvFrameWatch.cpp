#include "Game/WorldView/WvFrameWatch.h"

#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Model/Model.h"

#include <algorithm>

namespace WorldViewInt {

void CFrameWatch::Begin(uint64_t lastFrameUs) {
    m_startUs = lastFrameUs;
    m_lastUs = lastFrameUs;
    m_longestUs = 0;
    m_watching = true;
}

bool CFrameWatch::OnFrame(uint64_t nowUs, uint64_t* longestUs) {
    if (!m_watching)
        return false;
    // A clock that went back counts as a frame of no time.
    const uint64_t frameUs = nowUs > m_lastUs ? nowUs - m_lastUs : 0;
    m_lastUs = std::max(nowUs, m_lastUs);
    m_longestUs = std::max(m_longestUs, frameUs);
    if (m_lastUs - m_startUs < uint64_t(WORLD_VIEW_FRAME_WATCH_SECONDS) * 1000000u)
        return false;
    m_watching = false;
    *longestUs = m_longestUs;
    return true;
}

bool WorldViewFilesPending() {
    if (GrTextureGetPendingCount() || GrMaterialFileGetPendingCount())
        return true;
    Model::IService* models = ModelServiceGet();
    return models->GetLoadedCount() < models->GetTotalCount();
}

}  // namespace WorldViewInt
