#pragma once
// The capture point's visual: the gadget's model as every gadget has it,
// plus the boundary of the contested area: a band standing on the ground
// along the area's outline (a circle, or a polygon whose sharp corners are
// rounded), coloured by the owning team, its texture sliding slowly along
// it. The band is rebuilt when the area's centre moved 5 units or more.
// The outline's points are capped so both passes of the band stay within
// the reach of 16-bit indices. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Gr/GrDebugModel.h"
#include "Game/AgentView/AvGadget.h"

#include <cfloat>
#include <cstdint>
#include <functional>
#include <vector>

class CIGrAppDynaset;

namespace AgentView {

enum : uint32_t {
    // The team index whose area is not shown.
    AVCAPTURE_TEAM_HIDDEN = 4,
    AVCAPTURE_TEAM_COUNT = 5,
    // Each point gives two vertices in each of the two passes: 4 vertices
    // a point within 65,536.
    AVCAPTURE_MAX_OUTLINE_POINTS = 65536 / 4,
    AVCAPTURE_MIN_CIRCLE_POINTS = 12,
    // Ground ray masks: with the record's mask flag, and without.
    AVCAPTURE_RAY_MASK_FLAGGED = 0x3000,
    AVCAPTURE_RAY_MASK_DEFAULT = 0x7800,
};

// The band reaches this far into the ground and above it (z points down).
inline constexpr float AVCAPTURE_BAND_BELOW = 25.0f;
inline constexpr float AVCAPTURE_BAND_ABOVE = 75.0f;
// Texture units per second along the band, and world units per texture.
inline constexpr float AVCAPTURE_SCROLL_SPEED = 0.25f;
inline constexpr float AVCAPTURE_U_LENGTH = 100.0f;
// Squared distance the centre moves before the band is rebuilt.
inline constexpr float AVCAPTURE_REBUILD_DISTANCE_SQ = 25.0f;

// The area's colour of a team index; an index past the table shows as team 0.
Vec4 AvCaptureTeamColor(uint32_t teamIndex);
// A colour as the bytes R, G, B, A in memory order, each component clamped
// into [0, 1] and rounded.
uint32_t AvCaptureColorBytes(const Vec4& colour);

// The circle's outline around centre: ceil(radius / 8) points, at least
// 12 and at most AVCAPTURE_MAX_OUTLINE_POINTS; none for a radius that is
// not finite.
void AvCaptureOutlineCircle(const Vec2& centre, float radius, std::vector<Vec2>* out);
// The polygon's outline: corners turning by more than 45 degrees are cut
// by an arc of radius turn * 25 / pi, about one point per 18 degrees; at
// most AVCAPTURE_MAX_OUTLINE_POINTS points.
void AvCaptureOutlinePolygon(const Vec2* vertices, uint32_t count, std::vector<Vec2>* out);

// One vertex of the band: 32 bytes.
struct AvCaptureBandVertex {
    Vec3 position;  // relative to the build centre
    Vec3 normal;
    float u;
    float v;
};
static_assert(sizeof(AvCaptureBandVertex) == 32);

struct AvCaptureBand {
    std::vector<AvCaptureBandVertex> vertices;
    std::vector<uint16_t> indices;
    // Of the ground points, relative to the centre.
    MathBounds bounds;
};

// The ground under a point: casts from `from` to `to` against the mask,
// true with the hit's world z.
using AvCaptureGroundRay = std::function<bool(const Vec3& from, const Vec3& to, uint32_t mask, float* hitZ)>;
// The ground ray through the map's collision scene; no hit without one.
bool AvCaptureSceneGroundRay(const Vec3& from, const Vec3& to, uint32_t mask, float* hitZ);

// Builds the band along the outline's points (more than two, asserted;
// nothing is built otherwise, nor past AVCAPTURE_MAX_OUTLINE_POINTS): each
// point stands on the ground found between z0 and z1 (z1 without a hit),
// clamped into the range; the band is made twice, facing out and in.
void AvCaptureBuildBand(const std::vector<Vec2>& points, const Vec3& centre, float z0, float z1, bool maskFlag,
                        const AvCaptureGroundRay& groundRay, AvCaptureBand* out);

// The area's per-frame state: the texture's offset and the centre the band
// was last built around.
struct AvCaptureAreaState {
    float scroll = 0.0f;
    Vec3 lastBuildCentre = {FLT_MAX, FLT_MAX, FLT_MAX};
};
// Slides the texture on by dt; true when the band must be rebuilt around
// centre (the first frame, or the centre moved 5 units or more), which
// then becomes the last build centre.
bool AvCaptureAreaStep(AvCaptureAreaState* state, const Vec3& centre, float dt);

// The areas' shared material is made on first use and kept for the life of
// the process; tests that check every material went give it back here.
void AvCaptureReleaseSharedMaterial();

class CAvGadgetCapturePoint final : public CAvGadget {
public:
    explicit CAvGadgetCapturePoint(GadgetClient::IGadget* gadget);
    ~CAvGadgetCapturePoint() override;

    // CAvGadget.
    void AdvanceKind(float dt) override;

    // GadgetClient::IGadgetNotify.
    void OnCapturePointHidden(GadgetClient::IGadget* gadget) override;
    void OnCapturePointAreaChanged(GadgetClient::IGadget* gadget) override;
    void OnCapturePointShown(GadgetClient::IGadget* gadget, uint32_t ownerTeam) override;
    void OnCapturePointOwnerChanged(GadgetClient::IGadget* gadget, uint32_t ownerTeam) override;

    CIGrModel* GetAreaModel() const { return m_areaModel; }
    const AvCaptureAreaState& GetAreaState() const { return m_area; }

private:
    void BuildBand(const Vec3& centre);

    CIGrModel* m_areaModel = nullptr;
    CIGrAppDynaset* m_areaGeometry = nullptr;
    AvCaptureAreaState m_area;
};

}  // namespace AgentView
