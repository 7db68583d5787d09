// Portal lights: a polygon drawn as a glowing model while the light is
// near the focus.
#include "Engine/Map/Light/Light.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrCurve.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Map/Light/LightContext.h"
#include "Engine/Map/Light/LightInt.h"
#include "Engine/Map/Light/LightPolygon.h"
#include "MapLightPacks.h"

#include <algorithm>
#include <iterator>

namespace MapLightNs {

namespace {

// The model constant the glow reads: darken, lighten, fade by camera, fade
// by light.
constexpr uint32_t LIGHT_PORTAL_CONSTANT = 0x304A90B5;
constexpr uint32_t LIGHT_PORTAL_FVF = GR_FVF_POSITION | GR_FVF_NORMAL;
// The bounds of a thin portal are raised to this width.
constexpr float LIGHT_PORTAL_MIN_WIDTH = 10.0f;

// Passed to GrGeoCreate as raw memory, so the members must stay in the order and size that
// LIGHT_PORTAL_FVF describes.
struct LightPortalVertex {
    Vec3 position;
    Vec3 normal;
};

// Mixes the two groups for the glow: t = 0 gives day, t = 1 gives night. The order of the four
// values is the one listed at LIGHT_PORTAL_CONSTANT.
GrVec4A LightPortalConstant(const PackMapPortalData& day, const PackMapPortalData& night, float t) {
    return {{MathLerp(day.darken, night.darken, t), MathLerp(day.lighten, night.lighten, t),
             MathLerp(day.fadeCamera, night.fadeCamera, t), MathLerp(day.fadeLight, night.fadeLight, t)}};
}

// A near-zero vector has no direction; returning zero avoids dividing by its length.
Vec3 LightNormalOrZero(const Vec3& v) {
    const float length = MathLength(v);
    return length > 1e-6f ? v / length : Vec3{};
}

}  // namespace

CPortalLight::~CPortalLight() {
    ReleaseModel();
}

bool CPortalLight::Init(const PackMapPortalLight& record, CLightInitialValues*) {
    const uint32_t dataCount = record.portalData.Count();
    if (dataCount != MAP_LIGHT_GROUPS || !record.portalData.Data()) {
        LogMsg(LOG_SEVERITY_ERROR, "Light: portal %llu has %u groups, not %u; it is left out",
               (unsigned long long)m_guid, dataCount, MAP_LIGHT_GROUPS);
        return false;
    }
    m_broadphaseId = record.broadId;
    for (uint32_t i = 0; i < MAP_LIGHT_GROUPS; ++i)
        std::memcpy(&m_data[i], &record.portalData.Data()[i], sizeof(PackMapPortalData));
    // A null array counts as no points; the light is still kept, but BuildModel then makes nothing
    // for it.
    const uint32_t count = record.points.Data() ? record.points.Count() : 0;
    m_points.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        m_points[i] = LightSafePosition(LightVec3(record.points.Data()[i]));
    return true;
}

// A portal has no colour, intensity or distances to report; its own values go through
// GetPortalData.
void CPortalLight::GetGroup(CLightGroup* out, uint32_t) const {
    *out = {};
    std::memset(out->color, 0, sizeof(out->color));
    out->intensity = out->nearDistance = out->farDistance = 0.0f;
    out->kind = LIGHT_KIND_PORTAL;
}

// Only the lowest bit of group picks the entry, so an index past 1 stays within the two groups.
void CPortalLight::GetPortalData(PackMapPortalData* out, uint32_t group) const {
    *out = m_data[group & 1];
}

void CPortalLight::SetPortalData(const PackMapPortalData& data, uint32_t group) {
    m_data[group & 1] = data;
}

// The pointer leads into m_points, so it holds only until the points are next replaced.
const Vec3* CPortalLight::GetPoints(uint32_t* count) const {
    *count = uint32_t(m_points.size());
    return m_points.data();
}

// The mean of the corners, not the centre of the area: corners crowded on one side pull it there.
// Without points it is the origin.
Vec3 CPortalLight::GetPosition() const {
    Vec3 sum = {};
    for (const Vec3& point : m_points)
        sum = sum + point;
    return m_points.empty() ? sum : sum / float(m_points.size());
}

BroadphaseRect CPortalLight::GetBounds2D() const {
    BroadphaseRect box = {};
    // Starting from the first point keeps the origin out of the box of a portal that lies
    // elsewhere.
    if (!m_points.empty())
        box = {m_points[0].x, m_points[0].y, m_points[0].x, m_points[0].y};
    for (const Vec3& point : m_points) {
        box.minX = std::min(box.minX, point.x);
        box.minY = std::min(box.minY, point.y);
        box.maxX = std::max(box.maxX, point.x);
        box.maxY = std::max(box.maxY, point.y);
    }
    // The width is added to the far side rather than set: x from 100 to 104 becomes 100 to 114. An
    // upright portal along one axis would otherwise have a box without area.
    if (box.maxX <= box.minX + LIGHT_PORTAL_MIN_WIDTH)
        box.maxX += LIGHT_PORTAL_MIN_WIDTH;
    if (box.minY + LIGHT_PORTAL_MIN_WIDTH >= box.maxY)
        box.maxY += LIGHT_PORTAL_MIN_WIDTH;
    return box;
}

// The points come first because the broadphase and the model both read them. The old model must go
// before BuildModel, which refuses to run while one exists.
void CPortalLight::SetPoints(const Vec3* points, uint32_t count) {
    m_points.assign(points, points + count);
    m_context->UpdateLightBroadphase(this);
    ReleaseModel();
    BuildModel();
}

// A blend of 1 is full day and 0 full night, hence the reversed t: with blend 0.25, a fade of 100
// by day and 200 by night gives 175.
void CPortalLight::Update(const Vec3&, float dt, float blend) {
    if (dt == 0.0f || !m_portalModel)
        return;
    GrModelSetConstant(m_portalModel, LIGHT_PORTAL_CONSTANT, LightPortalConstant(m_data[0], m_data[1], 1.0f - blend));
}

void CPortalLight::AcquireResources() {
    if (!m_portalModel)
        BuildModel();
}

void CPortalLight::ReleaseResources() {
    ReleaseModel();
}

void CPortalLight::AttachToScene(CIGrScene* scene) {
    if (m_portalModel)
        GrModelSetScene(m_portalModel, scene);
}

// Takes the model out of its scene before dropping the reference. Clearing the pointer lets this
// run again, as it does when the destructor follows ReleaseResources.
void CPortalLight::ReleaseModel() {
    if (!m_portalModel)
        return;
    GrModelSetScene(m_portalModel, nullptr);
    GrModelRelease(m_portalModel);
    m_portalModel = nullptr;
}

// Builds geometry and material, joins them into the model and puts it in the context's scene. On
// any early return m_portalModel stays null, which the other methods take as nothing to draw.
void CPortalLight::BuildModel() {
    ASSERTMSG(!m_portalModel, "!m_portalModel");
    const uint32_t count = uint32_t(m_points.size());
    // Fewer than three points enclose nothing; 16-bit indices reach no
    // further than their range.
    if (m_portalModel || count < 3 || count > 0xFFFF)
        return;
    std::vector<uint16_t> indices;
    if (!MapPolygonTriangulate(m_points.data(), count, &indices)) {
        // Two triangles over the first four points (one over three).
        indices = {0, 1, 2};
        // Points past the fourth still become vertices here, but no triangle uses them.
        if (count > 3)
            indices.insert(indices.end(), {2, 3, 0});
    }
    std::vector<LightPortalVertex> vertices(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Adding count before subtracting 1 keeps the unsigned index from wrapping below zero, so
        // point 0 gets the last point as its neighbour.
        const Vec3& previous = m_points[(i + count - 1) % count];
        const Vec3& current = m_points[i];
        const Vec3& next = m_points[(i + 1) % count];
        // The normal faces against the outline's winding: the corner (1,0,0) between (0,0,0) and
        // (1,1,0) gets (0,0,-1). Corners in a straight line get a zero normal.
        vertices[i] = {current, LightNormalOrZero(MathCross(next - current, current - previous))};
    }
    CIGrGeoset* geoset = GrGeoCreate(count, LIGHT_PORTAL_FVF, vertices.data(), uint32_t(indices.size()),
                                     indices.data(), GR_GEOSET_MEM_CATEGORY, MEM_ARENA_ENVIRONMENT);
    ASSERTMSG(geoset, "geoset != NULL");
    if (!geoset)
        return;
    CIGrMaterial* material = GrMaterialCreateFromData(uint32_t(sizeof(MAP_LIGHT_PACK_PORTAL_LIGHT)),
                                                      MAP_LIGHT_PACK_PORTAL_LIGHT, 0, nullptr, 0, 0);
    CIGrGeometry* geometry = geoset;
    m_portalModel = material ? GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr) : nullptr;
    // The local references to material and geometry are dropped whether or not the model was made.
    if (material)
        GrMaterialRelease(material);
    GrGeoRelease(geoset);
    if (!m_portalModel)
        return;
    // Passing the day group twice shows plain day values until the first Update with a nonzero
    // step.
    GrModelSetConstant(m_portalModel, LIGHT_PORTAL_CONSTANT, LightPortalConstant(m_data[0], m_data[0], 0.0f));
    GrModelSetScene(m_portalModel, m_context->GetScene());
}

}  // namespace MapLightNs
