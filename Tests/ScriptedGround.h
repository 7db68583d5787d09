#pragma once
// A scripted ground for the tests of models and the world: flat planes,
// raised steps and slopes over rectangles of the xy plane, and gaps where
// nothing answers. World +z points down; every surface's normal points up
// (negative z). It answers the model's ground probe (ModelWorldCallback) and
// its bone collision test (ModelCollisionCallback), and records every probe.

#include "Engine/Model/IModel.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/MathQuat.h"
#include "Core/Basics/MathTransform.h"

#include <cmath>
#include <limits>
#include <vector>

// A rectangle of the xy plane; the default covers everything.
struct ScriptedGroundRegion {
    float minX = -std::numeric_limits<float>::infinity();
    float maxX = std::numeric_limits<float>::infinity();
    float minY = -std::numeric_limits<float>::infinity();
    float maxY = std::numeric_limits<float>::infinity();
    bool Contains(const Vec3& p) const { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
};

class CScriptedGround {
public:
    using Region = ScriptedGroundRegion;

    struct Probe {
        Vec3 start, end;
        int flag;
        bool hit;
    };

    // A level surface at z = height.
    void AddPlane(float height, const Region& region = {}) { AddSurface({0, 0, height}, {0, 0, -1}, region); }
    // A surface through point whose up normal is (0, 0, -1) turned by
    // radians about axis: a turn about +y lifts the ground toward +x.
    void AddSlope(const Vec3& point, const Vec3& axis, float radians, const Region& region = {}) {
        Transform turn;
        MathTransformFromQuat(&turn, MathQuatFromAxisAngle(axis, radians));
        AddSurface(point, MathTransformVector(turn, Vec3{0, 0, -1}), region);
    }
    // Nothing answers over the region.
    void AddGap(const Region& region) { m_gaps.push_back(region); }

    const std::vector<Probe>& Probes() const { return m_probes; }
    int Hits() const {
        int hits = 0;
        for (const Probe& probe : m_probes)
            hits += probe.hit ? 1 : 0;
        return hits;
    }
    void ClearProbes() { m_probes.clear(); }

    // The first surface along the segment; hit and normal may be null.
    bool Trace(const Vec3& start, const Vec3& end, Vec3* hit, Vec3* normal) const {
        float nearest = std::numeric_limits<float>::infinity();
        const Surface* found = nullptr;
        for (const Surface& surface : m_surfaces) {
            const float along = MathDot(surface.normal, end - start);
            if (std::fabs(along) < 1e-9f)
                continue;
            const float t = MathDot(surface.normal, surface.point - start) / along;
            const Vec3 at = start + (end - start) * t;
            if (t < 0.0f || t > 1.0f || t >= nearest || !Answers(surface, at))
                continue;
            nearest = t;
            found = &surface;
        }
        if (!found)
            return false;
        if (hit)
            *hit = start + (end - start) * nearest;
        if (normal)
            *normal = found->normal;
        return true;
    }

    // ModelWorldCallback: data is the ground.
    static int ProbeCallback(const Vec3& start, const Vec3& end, Vec3* outHit, Vec3* outNormal, int flag,
                             void* data) {
        auto* ground = static_cast<CScriptedGround*>(data);
        const bool hit = ground->Trace(start, end, outHit, outNormal);
        ground->m_probes.push_back({start, end, flag, hit});
        return hit ? 1 : 0;
    }

    // ModelCollisionCallback: lifts a point closer than radius to a surface
    // under it to radius above the highest such surface.
    static int CollideCallback(IModel*, const Vec3& end, float radius, Vec3* outEnd, void* context) {
        const auto* ground = static_cast<const CScriptedGround*>(context);
        float push = 0.0f;
        Vec3 normal{};
        for (const Surface& surface : ground->m_surfaces) {
            const float above = MathDot(end - surface.point, surface.normal);
            if (ground->Answers(surface, end) && radius - above > push) {
                push = radius - above;
                normal = surface.normal;
            }
        }
        if (push <= 0.0f)
            return 0;
        *outEnd = end + normal * push;
        return 1;
    }

private:
    struct Surface {
        Vec3 point, normal;
        Region region;
    };
    void AddSurface(const Vec3& point, const Vec3& normal, const Region& region) {
        m_surfaces.push_back({point, MathNormalizeCopy(normal, 0.0f), region});
    }
    bool Answers(const Surface& surface, const Vec3& at) const {
        if (!surface.region.Contains(at))
            return false;
        for (const Region& gap : m_gaps)
            if (gap.Contains(at))
                return false;
        return true;
    }

    std::vector<Surface> m_surfaces;
    std::vector<Region> m_gaps;
    std::vector<Probe> m_probes;
};
