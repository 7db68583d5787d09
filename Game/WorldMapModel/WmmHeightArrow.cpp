/*
 * Compares the controlled character's position with that of the arrow's owner, turns the
 * difference into one of the height states and places a small arrow at the corner of the owner's
 * icon. Construction and each timer tick run Evaluate, which stores the state and switches the
 * model; the position and rotation calls then only read that state. The owner is held by plain
 * pointer and asked on each call, so it must outlive the arrow.
 */
#include "Game/WorldMapModel/WmmHeightArrow.h"

#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/MapLayout/Cli/MlConst.h"
#include "Game/Mission/MsCli.h"
#include "Game/WorldMapModel/WmmRenderer.h"

#include <cmath>

namespace WorldMapModel {

namespace {

constexpr float WMM_HEIGHT_LEVEL_BAND = 100.0f;
constexpr float WMM_HEIGHT_SLOPE = 0.75f;

}  // namespace

uint32_t WmmHeightArrowState(const Vec3& controlled, const Vec3& owner) {
    const float dz = controlled.z - owner.z;
    // The band includes its edge: a difference of exactly 100 is level however near the owner is.
    // Past it, a positive dz means the owner is lower. For example, dz 150 at distance 250 is a
    // slope of 0.6 and still level, while at distance 150 it is 1.0 and shows.
    if (std::fabs(dz) <= WMM_HEIGHT_LEVEL_BAND)
        return WMM_HEIGHT_LEVEL;
    const float dx = controlled.x - owner.x;
    const float dy = controlled.y - owner.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Straight above or below: as steep as it gets.
    const float slope = distance > 0.0f ? dz / distance : dz;
    if (slope > WMM_HEIGHT_SLOPE)
        return WMM_HEIGHT_OWNER_LOWER;
    if (slope < -WMM_HEIGHT_SLOPE)
        return WMM_HEIGHT_OWNER_HIGHER;
    return WMM_HEIGHT_LEVEL;
}

CWorldMapHeightArrow::CWorldMapHeightArrow(IHeightArrowObject* owner)
    : m_owner(owner), m_model(WmmBuildQuadIcon(WMM_ICON_HEIGHT_ARROW, {WMM_HEIGHT_ARROW_SIZE, WMM_HEIGHT_ARROW_SIZE})) {
    // Calls the owner's virtual methods at once, so the owner must be able to answer its
    // coordinate type and world position before it creates the arrow.
    Evaluate();
    ScheduleIn(WMM_HEIGHT_ARROW_PERIOD_MS);
}

CWorldMapHeightArrow::~CWorldMapHeightArrow() {
    GrModelRelease(m_model);
}

void CWorldMapHeightArrow::OnTimer() {
    Evaluate();
    ScheduleIn(WMM_HEIGHT_ARROW_PERIOD_MS);
}

void CWorldMapHeightArrow::Evaluate() {
    IAgent* agent = CharClientContext() ? CharClientContext()->GetControlledAgent() : nullptr;
    // Without a controlled character the last state stays, which is WMM_HEIGHT_UNKNOWN if none was
    // ever found.
    if (!agent)
        return;
    Vec3 controlled = agent->GetPosition();
    // Both points must be in one space before the distance is taken. Only x and y are converted; z
    // is compared as it is.
    if (m_owner->GetCoordType() == WORLD_MAP_COORD_CONTINENT) {
        const Content::IMapDef* map = MsCliGetMapDef();
        Vec2 continent = {0.0f, 0.0f};
        MlConstMapToContinent(&continent, {controlled.x, controlled.y}, map ? map->GetDataId() : 0);
        controlled.x = continent.x;
        controlled.y = continent.y;
    }
    const uint32_t state = WmmHeightArrowState(controlled, m_owner->GetWorldPosition());
    if (state == m_state)
        return;
    m_state = state;
    if (m_model)
        GrModelSetEnabled(m_model, state != WMM_HEIGHT_LEVEL);
}

Vec2 CWorldMapHeightArrow::GetPosition(IWorldMapRenderer* renderer) {
    if (m_state == WMM_HEIGHT_LEVEL || m_state == WMM_HEIGHT_UNKNOWN)
        return {0.0f, 0.0f};
    const float scale = m_owner->GetScale(renderer);
    const Vec2 size = m_owner->GetSize(renderer);
    const Vec2 at = m_owner->GetPosition(renderer);
    if (scale == 0.0f)
        return at;
    // The corner of the owner's icon, in renderer pixels, then in
    // continent units.
    const float unitsPerPixel = WmmRendererGetScale(renderer);
    // Dividing by the scale gives the icon's unscaled size. A 48 pixel icon at scale 1.5 is 32
    // wide, so (32 - 16) / 2 = 8, times 1.5 is 12 pixels, and at 2 units per pixel the offset is
    // 24.
    const Vec2 offset = {(size.x / scale - WMM_HEIGHT_ARROW_SIZE) / 2 * scale * unitsPerPixel,
                         (size.y / scale - WMM_HEIGHT_ARROW_SIZE) / 2 * scale * unitsPerPixel};
    if (m_owner->GetCoordType() == WORLD_MAP_COORD_CONTINENT)
        return {at.x + offset.x, at.y + offset.y};
    const Content::IMapDef* map = MsCliGetMapDef();
    const uint32_t mapId = map ? map->GetDataId() : 0;
    Vec2 continent = {0.0f, 0.0f};
    // The offset is in continent units, so a map position goes to continent space, is moved there
    // and comes back.
    MlConstMapToContinent(&continent, at, mapId);
    Vec3 back = {0.0f, 0.0f, 0.0f};
    MlConstContinentToMap(&back, {continent.x + offset.x, continent.y + offset.y, 0.0f}, mapId);
    return {back.x, back.y};
}

float CWorldMapHeightArrow::GetRotation(IWorldMapRenderer* renderer) {
    const float rotation = m_owner->GetRotation(renderer);
    return m_state == WMM_HEIGHT_OWNER_HIGHER ? rotation + MATH_PI : rotation;
}

}  // namespace WorldMapModel
