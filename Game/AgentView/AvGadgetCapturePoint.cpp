/*
 * Draws the area of a capture point as an upright band that follows the ground along the area's
 * edge. OnCapturePointAreaChanged makes the model and its still empty geometry; AdvanceKind then
 * moves the model and scrolls its texture each frame, and calls BuildBand when the centre has
 * moved far enough. BuildBand turns the polygon or cylinder into an outline, drops each point to
 * the ground by a ray and uploads the vertices and indices. The shown, hidden and owner events
 * only enable, disable or colour the model, so they do nothing before it exists.
 */
#include "Game/AgentView/AvGadgetCapturePoint.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrModelQueue.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Map/Collide/CollideScene.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvGadgetKinds.h"
#include "Game/WorldView/WvCameraMath.h"

#include <algorithm>
#include <cmath>

namespace AgentView {

namespace {

constexpr float kAvCaptureEpsilon = 1e-6f;
// Corners turning by more than a quarter of pi are rounded; the margin
// keeps a corner of exactly 45 degrees, whose computed turn lands a few
// units of the last place above, a corner.
constexpr float kAvCaptureRoundTurn = 0.7853982f + 1e-5f;
// Arc radius per radian of turn, and the arc's angle per point.
constexpr float kAvCaptureArcRadiusPerTurn = 25.0f / MATH_PI;
// 18 degrees per arc point, so the sharpest turn, a half circle, gives 10 points.
constexpr float kAvCaptureArcStep = MATH_PI / 10.0f;
// One outline point per 8 units of radius, before the limits in AvCaptureOutlineCircle.
constexpr float kAvCaptureCirclePointsPerUnit = 0.125f;

// The area's textures and material, and how they are loaded.
constexpr uint32_t kAvCaptureTextureFiles[2] = {157415, 23493};
constexpr uint32_t kAvCaptureMaterialFile = 157417;
constexpr uint32_t kAvCaptureMaterialFlags = 0x8008;
constexpr uint32_t kAvCaptureMemCategory = 143;
constexpr uint32_t kAvCaptureArena = 12;
// The band's vertex format (position, normal, one texture pair).
constexpr uint32_t kAvCaptureVertexFormat = 265;
constexpr uint32_t kAvCaptureTintConstant = 0x5472FF5C;
constexpr uint64_t kAvCaptureSubmodelKey = 0x18011ED;

// Shared by every area; made on first use and kept, so it outlives every
// area model (each model holds a reference of its own too).
CIGrMaterial* s_avCaptureMaterial = nullptr;

// Indexed by owner team. The first and last rows are the same grey, and AvCaptureTeamColor uses
// the first for an index past the table.
const Vec4 kAvCaptureTeamColors[AVCAPTURE_TEAM_COUNT] = {
    {0.5f, 0.5f, 0.5f, 1.0f}, {0.0f, 0.29f, 0.4f, 1.0f}, {0.41f, 0.03f, 0.0f, 1.0f},
    {0.02f, 0.4f, 0.0f, 1.0f}, {0.5f, 0.5f, 0.5f, 1.0f},
};

Vec2 AvCaptureUnit2D(Vec2 v) {
    MathNormalizeSafe2D(&v, kAvCaptureEpsilon);
    return v;
}

Vec2 AvCaptureRotate(const Vec2& v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Tested inside the loops, not after them, because one polygon corner can add several points and
// the limit may fall in the middle of an arc.
bool AvCaptureOutlineFull(const std::vector<Vec2>* out) {
    return out->size() >= AVCAPTURE_MAX_OUTLINE_POINTS;
}

// One corner of the polygon: itself, or the arc that cuts it.
void AvCaptureAddCorner(const Vec2& previous, const Vec2& corner, const Vec2& next, std::vector<Vec2>* out) {
    // Both vectors point at the corner, so theta is the angle between the two edges: pi on a
    // straight run (turn 0), half of pi at a square corner.
    const Vec2 in = AvCaptureUnit2D(corner - previous);
    const Vec2 back = AvCaptureUnit2D(corner - next);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
    // clamp prevents that.
    const float theta = std::acos(MathClamp(MathDot(back, in), -1.0f, 1.0f));
    const float turn = MATH_PI - theta;
    if (!(turn > kAvCaptureRoundTurn)) {
        out->push_back(corner);
        return;
    }
    // Points from the arc's centre out to the corner, along the bisector of the edges. Sharper
    // turns get a larger radius: a square corner turns by pi/2, which gives 12.5 units and 5 arc
    // points.
    const Vec2 offset = AvCaptureUnit2D((back + in) / 2.0f) * (turn * kAvCaptureArcRadiusPerTurn);
    const uint32_t arcPoints = MathRoundToUnsigned(turn / kAvCaptureArcStep);
    const Vec2 arcCentre = corner - offset;
    for (uint32_t j = 0; j < arcPoints && !AvCaptureOutlineFull(out); ++j) {
        // Runs from +theta/2 down toward -theta/2 and leaves the end out. A square corner with 5
        // points gets 45, 27, 9, -9 and -27 degrees from the bisector.
        const float angle = theta / 2.0f - theta * static_cast<float>(j) / static_cast<float>(arcPoints);
        out->push_back(arcCentre + AvCaptureRotate(offset, angle));
    }
}

// The outline's horizontal normal at a point: the direction toward the
// next point, walked the pass's way, turned a quarter about the down axis.
Vec3 AvCaptureBandNormal(const Vec3& point, const Vec3& next, float direction) {
    // Height is left out so that sloping ground doesn't tilt the normal. Walking along +x gives a
    // normal of +y for direction 1 and of -y for direction -1.
    Vec3 along = Vec3{next.x - point.x, next.y - point.y, 0.0f} * direction;
    MathNormalizeSafeInPlace(&along, kAvCaptureEpsilon);
    Vec3 normal = MathCross(along, Vec3{0.0f, 0.0f, -1.0f});
    MathNormalizeSafeInPlace(&normal, kAvCaptureEpsilon);
    return normal;
}

// One pass of the band: direction +1 walks the outline forward, -1 back.
void AvCaptureBandPass(const std::vector<Vec3>& ground, float direction, AvCaptureBand* out) {
    const uint32_t count = static_cast<uint32_t>(ground.size());
    // The second pass appends to the same buffers, so its indices start after the vertices already
    // there.
    const uint32_t base = static_cast<uint32_t>(out->vertices.size());
    float u = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        if (i > 0) {
            const Vec3 segment = ground[i] - ground[i - 1];
            // Odd points add the segment's length to u and even ones subtract it, so u swings back
            // and forth instead of growing around the outline: equal segments give 0, c, 0, c. The
            // direction only changes the sign.
            const float change = direction * MathLength(Vec2{segment.x, segment.y}) / AVCAPTURE_U_LENGTH;
            u += (i % 2) ? change : -change;
        }
        const Vec3 normal = AvCaptureBandNormal(ground[i], ground[(i + 1) % count], direction);
        const Vec3& p = ground[i];
        // Two vertices per point, the lower first; z points down, so adding to z goes below the
        // ground. The quads rely on this order.
        out->vertices.push_back({{p.x, p.y, p.z + AVCAPTURE_BAND_BELOW}, normal, u, 0.0f});
        out->vertices.push_back({{p.x, p.y, p.z - AVCAPTURE_BAND_ABOVE}, normal, u, 1.0f});
    }
    // a and b are the lower vertices of two points, and the upper ones follow them directly.
    // Indices have 16 bits and a band has 4 vertices per outline point, so
    // AVCAPTURE_MAX_OUTLINE_POINTS must not exceed 16384.
    auto quad = [out](uint32_t a, uint32_t b) {
        const uint16_t lowA = static_cast<uint16_t>(a), highA = static_cast<uint16_t>(a + 1);
        const uint16_t lowB = static_cast<uint16_t>(b), highB = static_cast<uint16_t>(b + 1);
        out->indices.insert(out->indices.end(), {lowA, lowB, highA, highA, lowB, highB});
    };
    for (uint32_t i = 1; i < count; ++i)
        quad(base + 2 * i - 2, base + 2 * i);
    // Joins the last point to the first. The outlines therefore don't repeat their first point at
    // the end.
    quad(base + 2 * count - 2, base);
}

CIGrMaterial* AvCaptureMaterial() {
    // A failed creation leaves the pointer null, so the next call tries again.
    if (s_avCaptureMaterial)
        return s_avCaptureMaterial;
    CIGrTexture* textures[2] = {};
    for (uint32_t i = 0; i < 2; ++i) {
        char16_t path[ARCHIVE_FILE_ID_PATH_CHARS] = {};
        textures[i] = GrTextureCreateFromFile(AvGadgetArchivePath(kAvCaptureTextureFiles[i], path), 0,
                                              kAvCaptureMemCategory, kAvCaptureArena);
    }
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS] = {};
    s_avCaptureMaterial = GrMaterialCreateFromFile(AvGadgetArchivePath(kAvCaptureMaterialFile, path), 2, textures,
                                                   kAvCaptureMaterialFlags, 0);
    // Drops the references taken here, only after the material has been made from the textures.
    for (CIGrTexture* texture : textures)
        if (texture)
            GrTextureRelease(texture);
    return s_avCaptureMaterial;
}

}  // namespace

// Clearing the pointer makes a second call harmless and lets a later AvCaptureMaterial load the
// material again.
void AvCaptureReleaseSharedMaterial() {
    if (s_avCaptureMaterial)
        GrMaterialRelease(s_avCaptureMaterial);
    s_avCaptureMaterial = nullptr;
}

Vec4 AvCaptureTeamColor(uint32_t teamIndex) {
    return kAvCaptureTeamColors[teamIndex < AVCAPTURE_TEAM_COUNT ? teamIndex : 0];
}

void AvCaptureOutlineCircle(const Vec2& centre, float radius, std::vector<Vec2>* out) {
    out->clear();
    // Leaves the outline empty, which BuildBand reports and doesn't draw.
    if (!std::isfinite(radius))
        return;
    // Counted before the conversion, so a huge radius cannot wrap the count.
    const float wanted = std::fabs(radius) * kAvCaptureCirclePointsPerUnit;
    // A radius of 100 asks for 12.5 points, rounded up to 13, if that lies between the two limits.
    uint32_t count = AVCAPTURE_MIN_CIRCLE_POINTS;
    if (wanted >= static_cast<float>(AVCAPTURE_MAX_OUTLINE_POINTS))
        count = AVCAPTURE_MAX_OUTLINE_POINTS;
    else if (wanted > static_cast<float>(AVCAPTURE_MIN_CIRCLE_POINTS))
        count = MathCeilToUnsigned(wanted);
    out->reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const float angle = MATH_TWO_PI * static_cast<float>(i) / static_cast<float>(count);
        out->push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
}

void AvCaptureOutlinePolygon(const Vec2* vertices, uint32_t count, std::vector<Vec2>* out) {
    out->clear();
    if (!vertices)
        return;
    // Adding count before subtracting 1 keeps the unsigned index from wrapping at the first
    // corner, whose previous corner is the last one.
    for (uint32_t i = 0; i < count && !AvCaptureOutlineFull(out); ++i)
        AvCaptureAddCorner(vertices[(i + count - 1) % count], vertices[i], vertices[(i + 1) % count], out);
}

bool AvCaptureSceneGroundRay(const Vec3& from, const Vec3& to, uint32_t mask, float* hitZ) {
    ICollideScene* scene = CollideSceneGet();
    CollideHit hit = {};
    // Equal ends give no ray, as happens when the area's z range has no height. On false hitZ is
    // left as it was.
    if (!scene || from == to ||
        !scene->RayCast(Point3f{from.x, from.y, from.z, 0}, Point3f{to.x, to.y, to.z, 0}, mask, &hit))
        return false;
    *hitZ = MathPosition4ToWorld(Point3f{hit.position.x, hit.position.y, hit.position.z, static_cast<uint32_t>(hit.positionTag)}).z;
    return true;
}

// Points are in map coordinates; the vertices and bounds are relative to centre, where the model
// is placed. The output is cleared first, so a refused outline leaves an empty band.
void AvCaptureBuildBand(const std::vector<Vec2>& points, const Vec3& centre, float z0, float z1, bool maskFlag,
                        const AvCaptureGroundRay& groundRay, AvCaptureBand* out) {
    out->vertices.clear();
    out->indices.clear();
    out->bounds = MathBoundsEmpty();
    const size_t pointCount = points.size();
    ASSERT(pointCount > 2);
    if (pointCount <= 2 || pointCount > AVCAPTURE_MAX_OUTLINE_POINTS)
        return;
    const uint32_t mask = maskFlag ? AVCAPTURE_RAY_MASK_FLAGGED : AVCAPTURE_RAY_MASK_DEFAULT;
    // The range may come in either order. The ray keeps the given order, from z0 to z1, but the
    // clamp needs the lower value first.
    const float zLow = std::min(z0, z1);
    const float zHigh = std::max(z0, z1);
    std::vector<Vec3> ground;
    ground.reserve(pointCount);
    for (const Vec2& p : points) {
        float z = z1;
        // Without a hit the point takes z1, the ray's end, set again in case the callback wrote to
        // z before it returned false.
        if (!groundRay || !groundRay(Vec3{p.x, p.y, z0}, Vec3{p.x, p.y, z1}, mask, &z))
            z = z1;
        const Vec3 relative = {p.x - centre.x, p.y - centre.y, MathClamp(z, zLow, zHigh) - centre.z};
        ground.push_back(relative);
        MathBoundsAddPoint(&out->bounds, relative);
    }
    // Exact sizes: two passes, each with 2 vertices and 6 indices per point.
    out->vertices.reserve(4 * pointCount);
    out->indices.reserve(12 * pointCount);
    AvCaptureBandPass(ground, 1.0f, out);
    // The same outline again, with opposite normals and the sign of u reversed.
    AvCaptureBandPass(ground, -1.0f, out);
}

// Packs x into the lowest byte and w into the highest. Team 1's {0, 0.29, 0.4, 1} becomes 0, 74,
// 102, 255, that is 0xFF664A00.
uint32_t AvCaptureColorBytes(const Vec4& colour) {
    auto byte = [](float c) { return MathRoundToUnsigned(MathClamp(c, 0.0f, 1.0f) * 255.0f); };
    return byte(colour.x) | byte(colour.y) << 8 | byte(colour.z) << 16 | byte(colour.w) << 24;
}

// Measures from the centre of the last rebuild, not from the last frame, so slow drift adds up
// until it causes one. The scroll advances on every call, whatever the result.
bool AvCaptureAreaStep(AvCaptureAreaState* state, const Vec3& centre, float dt) {
    state->scroll += dt * AVCAPTURE_SCROLL_SPEED;
    const Vec3 moved = centre - state->lastBuildCentre;
    // The first frame's distance to FLT_MAX overflows to infinity: a rebuild.
    if (MathLengthSq(moved) < AVCAPTURE_REBUILD_DISTANCE_SQ)
        return false;
    state->lastBuildCentre = centre;
    return true;
}

CAvGadgetCapturePoint::CAvGadgetCapturePoint(GadgetClient::IGadget* gadget) : CAvGadget(gadget) {}

CAvGadgetCapturePoint::~CAvGadgetCapturePoint() {
    // Tested on its own because the geometry can exist without a model, when GrModelCreate
    // returned none.
    if (m_areaGeometry)
        m_areaGeometry->DecRef();
    GrModelRelease(m_areaModel);
}

void CAvGadgetCapturePoint::OnCapturePointHidden(GadgetClient::IGadget* gadget) {
    ASSERTMSG(gadget == m_gadget, "gadget == m_gadget");
    // Only disables the model. AdvanceKind keeps moving and scrolling it, so it is up to date when
    // OnCapturePointShown enables it again.
    if (m_areaModel)
        GrModelSetEnabled(m_areaModel, false);
}

void CAvGadgetCapturePoint::OnCapturePointAreaChanged(GadgetClient::IGadget* gadget) {
    ASSERTMSG(gadget == m_gadget, "gadget == m_gadget");
    ASSERTMSG(!m_areaModel, "!m_captureRadiusModel");
    GadgetClient::IGadgetCapturePoint* capture = m_gadget->GetCapturePoint();
    CIGrMaterial* material = AvCaptureMaterial();
    // One area model per visual: a later call leaves the existing one as it is.
    if (m_areaModel || !capture || !material)
        return;
    m_areaGeometry = GrAppDynasetCreate(kAvCaptureVertexFormat, 0);
    CIGrGeometry* geometry = m_areaGeometry;
    m_areaModel = geometry ? GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr) : nullptr;
    if (!m_areaModel) {
        LogMsg(LOG_SEVERITY_ERROR, "Capture point: no area model");
        return;
    }
    // A first position only; AdvanceKind moves the model to the area's own centre and fills the
    // geometry.
    AvGadgetPlaceModelAt(m_areaModel, GetAgent()->GetPrevPosition());
    AvGadgetPutIntoScene(m_areaModel);
    const uint32_t team = capture->GetOwnerTeam();
    GrModelSetEnabled(m_areaModel, team != AVCAPTURE_TEAM_HIDDEN);
    GrModelSetConstant(m_areaModel, kAvCaptureTintConstant, {{1.0f, 1.0f, 1.0f, 1.0f}});
    // Needs m_areaModel to be set already. A hidden area gets its colour too.
    OnCapturePointOwnerChanged(gadget, team);
}

void CAvGadgetCapturePoint::OnCapturePointShown(GadgetClient::IGadget* gadget, uint32_t ownerTeam) {
    ASSERTMSG(gadget == m_gadget, "gadget == m_gadget");
    if (!m_areaModel)
        return;
    GrModelSetEnabled(m_areaModel, true);
    OnCapturePointOwnerChanged(gadget, ownerTeam);
}

void CAvGadgetCapturePoint::OnCapturePointOwnerChanged(GadgetClient::IGadget* gadget, uint32_t ownerTeam) {
    ASSERTMSG(gadget == m_gadget, "gadget == m_gadget");
    if (!m_areaModel)
        return;
    GrModelSetSubmodelParams(m_areaModel, kAvCaptureSubmodelKey, 0);
    GrModelSetColor(m_areaModel, AvCaptureColorBytes(AvCaptureTeamColor(ownerTeam)));
}

void CAvGadgetCapturePoint::AdvanceKind(float dt) {
    GadgetClient::IGadgetCapturePoint* capture = m_gadget->GetCapturePoint();
    if (!m_areaModel || !capture)
        return;
    const Vec2 areaCentre = capture->GetCenter();
    // The area supplies x and y, the agent the height.
    const Vec3 centre = {areaCentre.x, areaCentre.y, GetAgent()->GetPrevPosition().z};
    AvGadgetPlaceModelAt(m_areaModel, centre);
    const bool rebuild = AvCaptureAreaStep(&m_area, centre, dt);
    // Two rows of four; the last value of the first row shifts u by the scroll.
    const float rows[8] = {1.0f, 0.0f, 0.0f, m_area.scroll, 0.0f, 1.0f, 0.0f, 0.0f};
    GrModelSetTextureTransform(m_areaModel, 0, rows);
    if (rebuild)
        BuildBand(centre);
}

// Relies on AdvanceKind having checked the capture point and the area model. The polygon is asked
// for first, then the cylinder; with neither, the outline stays empty.
void CAvGadgetCapturePoint::BuildBand(const Vec3& centre) {
    GadgetClient::IGadgetCapturePoint* capture = m_gadget->GetCapturePoint();
    std::vector<Vec2> points;
    float z0 = 0.0f, z1 = 0.0f;
    if (GadgetClient::IGadgetCapturePointPoly* polygon = capture->GetPolygon()) {
        const GadgetClient::CapturePointVertex* vertices = polygon->GetVertices();
        std::vector<Vec2> corners;
        for (uint32_t i = 0; vertices && i < polygon->GetVertexCount(); ++i)
            corners.push_back({vertices[i].x, vertices[i].y});
        AvCaptureOutlinePolygon(corners.data(), static_cast<uint32_t>(corners.size()), &points);
        polygon->GetZRange(&z0, &z1);
    } else if (GadgetClient::IGadgetCapturePointCylinder* cylinder = capture->GetCylinder()) {
        AvCaptureOutlineCircle({centre.x, centre.y}, cylinder->GetRadius(), &points);
        cylinder->GetZRange(&z0, &z1);
    }
    // Returns before the upload, so the geometry keeps its previous band. AvCaptureAreaStep has
    // already stored this centre, so the next attempt, and the next log line, waits until the area
    // moves again.
    if (points.size() <= 2) {
        LogMsg(LOG_SEVERITY_ERROR, "Capture point: an area outline of %u points is not drawn",
               static_cast<uint32_t>(points.size()));
        return;
    }
    AvCaptureBand band;
    AvCaptureBuildBand(points, centre, z0, z1, capture->IsFlagBit0(), AvCaptureSceneGroundRay, &band);
    const Vec4 min = {band.bounds.min.x, band.bounds.min.y, band.bounds.min.z, 0.0f};
    const Vec4 max = {band.bounds.max.x, band.bounds.max.y, band.bounds.max.z, 0.0f};
    GrAppDynasetSetIndices(m_areaGeometry, static_cast<uint32_t>(band.indices.size()), band.indices.data());
    GrAppDynasetSetVertices(m_areaGeometry, static_cast<uint32_t>(band.vertices.size()), min, max,
                            band.vertices.data());
    GrModelRefreshBounds(m_areaModel);
}

}  // namespace AgentView
