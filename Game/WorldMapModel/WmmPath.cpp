/*
 * Draws one trail point at a fixed position and floor, dimming it as its age grows.
 */
#include "Game/WorldMapModel/WmmPath.h"

#include "Game/WorldMapModel/WmmContext.h"

namespace WorldMapModel {

CWorldMapPath::CWorldMapPath(Vec2 position, int32_t floor)
    : CWorldMapModel(WORLD_MAP_MODEL_TYPE_PATH, 0), m_position(position) {
    AddFloor(floor);
}

CIGrModel* CWorldMapPath::CreateModel(IWorldMapRenderer*) {
    return WmmBuildQuadIcon(WMM_ICON_TRAIL, {WMM_TRAIL_SIZE, WMM_TRAIL_SIZE});
}

// Signed operands keep the subtraction from wrapping; with 200 points, age 50 gives 0.75.
float CWorldMapPath::GetOpacityFactor() const {
    return static_cast<float>(static_cast<int32_t>(WMM_TRAIL_POINTS) - static_cast<int32_t>(m_age)) /
           static_cast<float>(WMM_TRAIL_POINTS);
}

void CWorldMapPath::AgeStep() {
    // Raised first, because the refreshed opacity depends on it.
    ++m_age;
    RefreshOpacity();
}

}  // namespace WorldMapModel
