/*
 * Cuts world triangles to a decal's box and appends the pieces as vertices with two texture sets
 * and 16-bit indices. DecalBuildGeometry drops triangles that face away, clips the rest against
 * six planes, projects each remaining point to texture coordinates and fans the polygon into
 * triangles. When frames are to be computed, a second pass over just the appended range sums
 * triangle frames, welds equal vertices and rewrites the indices. Scratch buffers are function
 * statics that keep their capacity between calls, so two threads must not build at the same time.
 */
#include "Engine/Decal/DecalGeometry.h"

#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

constexpr float DECAL_CLIP_EPSILON = 1e-8f;
constexpr float DECAL_FRAME_MIN_LENGTH = 0.000001f;

// A point p is on the kept side when dot(normal, p) + w is positive.
struct DecalClipPlane {
    Vec3 normal;
    float w;
};

// Rows of the rotation that takes the decal's z and y axes to the
// spherical and cylindrical coordinate frame.
struct DecalRotation {
    Vec3 rows[3];
};

// Division where a zero divisor (a point on the projection's centre or
// axis) gives 0 instead of NaN, as does a quotient past the float range (a
// box thinner than the rounding of its points).
float DecalRatio(float numerator, float denominator) {
    const float ratio = denominator == 0 ? 0.0f : numerator / denominator;
    return std::isfinite(ratio) ? ratio : 0.0f;
}

// Two planes per axis, with normals pointing into the box. For centre 10 and half extent 2 along x
// they are 12 - x and x - 8, both positive only between 8 and 12.
void DecalMakePlanes(const DecalFrame& f, DecalClipPlane planes[6]) {
    const Vec3 axes[3] = {f.xAxis, f.yAxis, f.zAxis};
    const float half[3] = {f.halfExtents.x, f.halfExtents.y, f.halfExtents.z};
    for (int a = 0; a < 3; ++a) {
        const float c = MathDot(axes[a], f.centre);
        planes[2 * a] = {-axes[a], c + half[a]};
        planes[2 * a + 1] = {axes[a], half[a] - c};
    }
}

// Axes z = {0, 0, 1} and y = {0, 1, 0} make all three angles 0 and the rows the identity.
DecalRotation DecalMakeRotation(const Vec3& z, const Vec3& y) {
    const float alpha = std::atan2(z.y, std::sqrt(z.x * z.x + z.z * z.z));
    const float beta = -std::atan2(z.x, std::sqrt(z.y * z.y + z.z * z.z));
    const float gamma = -std::atan2(y.x, y.y);
    const float ca = std::cos(alpha), sa = std::sin(alpha);
    const float cb = std::cos(beta), sb = std::sin(beta);
    const float cg = std::cos(gamma), sg = std::sin(gamma);
    return {{{cb * cg - sg * sa * sb, sb * sa * cg + cb * sg, -ca * sb},
             {-sg * ca, ca * cg, sa},
             {sg * sa * cb + sb * cg, sb * sg - sa * cb * cg, ca * cb}}};
}

Vec3 DecalRotate(const DecalRotation& r, const Vec3& p, const Vec3& centre) {
    const Vec3 d = p - centre;
    return {MathDot(r.rows[0], d), MathDot(r.rows[1], d), MathDot(r.rows[2], d)};
}

// Clips poly against the plane (Sutherland-Hodgman with a band of
// DECAL_CLIP_EPSILON counted as on the plane), using out as scratch.
void DecalClip(std::vector<Vec3>* poly, const DecalClipPlane& plane, std::vector<Vec3>* out,
               std::vector<float>* distances) {
    const std::vector<Vec3>& p = *poly;
    distances->resize(p.size());
    bool anyFront = false, anyBehind = false;
    for (size_t i = 0; i < p.size(); ++i) {
        const float d = MathDot(plane.normal, p[i]) + plane.w;
        (*distances)[i] = d;
        anyFront |= d > DECAL_CLIP_EPSILON;
        anyBehind |= d < -DECAL_CLIP_EPSILON;
    }
    // This test comes first so that a polygon lying wholly on the plane, with no point in front or
    // behind, is kept unchanged.
    if (!anyBehind)
        return;
    if (!anyFront) {
        poly->clear();
        return;
    }
    const auto side = [](float d) { return d > DECAL_CLIP_EPSILON ? 1 : d < -DECAL_CLIP_EPSILON ? -1 : 0; };
    out->clear();
    for (size_t i = 0; i < p.size(); ++i) {
        const size_t j = (i + 1) % p.size();
        const float dp = (*distances)[i], dq = (*distances)[j];
        const int sp = side(dp), sq = side(dq);
        if (sp >= 0)
            out->push_back(p[i]);
        // A crossing point is added only between strictly opposite sides; a point on the plane was
        // already pushed as itself. The signs differ, so dp - dq cannot be 0: distances 3 and -1
        // cut at 3 / 4 of the edge.
        if (sp != 0 && sq != 0 && sp != sq)
            out->push_back(p[i] + (p[j] - p[i]) * (dp / (dp - dq)));
    }
    poly->swap(*out);
}

// Holds the frame by reference, so it must not outlive it. The corner is the box's lowest point
// along all three axes.
struct DecalProjector {
    const DecalFrame& frame;
    uint32_t projection;
    Vec3 corner;
    DecalRotation rotation;

    Vec2 Project(const Vec3& p) const {
        switch (projection) {
            case DECAL_PROJECTION_PLANAR: {
                // Runs from 0 to 1 across the box: with half extent 2, a point 1 unit from the
                // corner along x gets u = 0.25.
                const Vec3 d = p - corner;
                return {DecalRatio(MathDot(frame.xAxis, d), 2 * frame.halfExtents.x),
                        DecalRatio(MathDot(frame.yAxis, d), 2 * frame.halfExtents.y)};
            }
            case DECAL_PROJECTION_SPHERICAL: {
                const Vec3 q = DecalRotate(rotation, p, frame.centre);
                const float length = MathLength(q);
                // Here v runs from 0 at +z to -1 at -z, which makes the sine below negative: q =
                // {1, 0, 0} gives v = -0.5 and u = 1, and {-1, 0, 0} gives u = 0. The sign of q.y
                // has no effect, so the two halves mirror each other.
                const float v = MathAcosClamped(DecalRatio(q.z, length)) / -MATH_PI;
                const float sine = length * std::sin(v * MATH_PI);
                const float u = sine == 0 ? 0.0f : MathAcosClamped(q.x / sine) / MATH_PI;
                return {u, v};
            }
            // Only the cylindrical projection gets here, as DecalBuildGeometry returns early for
            // larger values. Both coordinates run from 0 to -1, v along the z axis and u from +y
            // round to -y on either side.
            default: {
                const Vec3 q = DecalRotate(rotation, p, frame.centre);
                const float v = -DecalRatio(MathDot(frame.zAxis, p - corner), 2 * frame.halfExtents.z);
                const float radial = std::sqrt(q.y * q.y + q.x * q.x);
                const float u = radial == 0 ? 0.0f : MathAcosClamped(q.y / radial) / -MATH_PI;
                return {u, v};
            }
        }
    }
};

Vec2 DecalApplyUvSet(const DecalUvSet& set, const Vec2& uv) {
    const float u = set.offset.x < 0 ? 1 - uv.x : uv.x;
    const float v = set.offset.y < 0 ? 1 - uv.y : uv.y;
    return {set.scale.x * (set.offset.x + u), set.scale.y * (set.offset.y + v)};
}

// Position and both texture sets: what welding compares.
struct DecalWeldKey {
    float values[7];
    bool operator==(const DecalWeldKey& other) const {
        for (int i = 0; i < 7; ++i)
            if (values[i] != other.values[i])
                return false;
        return true;
    }
};

struct DecalWeldHash {
    size_t operator()(const DecalWeldKey& key) const {
        float canonical[7];
        for (int i = 0; i < 7; ++i)
            canonical[i] = key.values[i] + 0.0f;  // -0 and 0 hash alike
        return HashBytes(canonical, sizeof(canonical));
    }
};

// Unit length, or zero when too short or not finite (a texture mapping so
// steep that its derivatives overflow).
void DecalNormalizeFrameAxis(Vec3* axis) {
    if (!std::isfinite(MathLengthSq(*axis)))
        *axis = {0, 0, 0};
    MathNormalizeInPlace(axis, DECAL_FRAME_MIN_LENGTH);
}

void DecalAddTriangleFrames(DecalVertex* v0, DecalVertex* v1, DecalVertex* v2) {
    const Vec3 e1 = v1->position - v0->position, e2 = v2->position - v0->position;
    // The unit normal gives each triangle the same weight whatever its area; tangent and binormal
    // are summed at their own lengths.
    const Vec3 normal = MathNormalizeCopy(MathCross(e1, e2), DECAL_FRAME_MIN_LENGTH);
    const float du1 = v1->uv0.x - v0->uv0.x, dv1 = v1->uv0.y - v0->uv0.y;
    const float du2 = v2->uv0.x - v0->uv0.x, dv2 = v2->uv0.y - v0->uv0.y;
    const float det = du1 * dv2 - du2 * dv1;
    Vec3 tangent = {0, 0, 0}, binormal = {0, 0, 0};
    // A zero determinant means the first texture set has no area on this triangle, so it adds a
    // normal but no tangent or binormal.
    if (det != 0) {
        const float r = 1 / det;
        tangent = (e1 * dv2 - e2 * dv1) * r;
        binormal = (e2 * du1 - e1 * du2) * r;
    }
    for (DecalVertex* v : {v0, v1, v2}) {
        v->normal = v->normal + normal;
        v->tangent = v->tangent + tangent;
        v->binormal = v->binormal + binormal;
    }
}

// Frames from the geometry for the vertices from first on, welding equal
// vertices (position and texture coordinates) so neighbours share them.
void DecalComputeFrames(std::vector<DecalVertex>* vertices, size_t firstVertex, std::vector<uint16_t>* indices,
                        size_t firstIndex, uint32_t indexBase) {
    // Indices count from indexBase while the new vertices start at firstVertex: with bases 100 and
    // 40, index 103 is element 43.
    const auto local = [&](uint16_t index) { return firstVertex + (index - indexBase); };
    for (size_t i = firstIndex; i + 2 < indices->size(); i += 3)
        DecalAddTriangleFrames(&(*vertices)[local((*indices)[i])], &(*vertices)[local((*indices)[i + 1])],
                               &(*vertices)[local((*indices)[i + 2])]);

    static std::unordered_map<DecalWeldKey, uint32_t, DecalWeldHash> s_weld;
    static std::vector<uint32_t> s_remap;
    s_weld.clear();
    s_remap.resize(vertices->size() - firstVertex);
    size_t kept = firstVertex;
    for (size_t i = firstVertex; i < vertices->size(); ++i) {
        const DecalVertex& v = (*vertices)[i];
        const DecalWeldKey key = {{v.position.x, v.position.y, v.position.z, v.uv0.x, v.uv0.y, v.uv1.x, v.uv1.y}};
        // Kept vertices are packed towards the front. As kept never passes i, no unread vertex is
        // overwritten, and a duplicate adds its sums to the first copy.
        const auto [it, added] = s_weld.try_emplace(key, static_cast<uint32_t>(kept));
        if (added) {
            (*vertices)[kept++] = v;
        } else {
            DecalVertex& into = (*vertices)[it->second];
            into.normal = into.normal + v.normal;
            into.tangent = into.tangent + v.tangent;
            into.binormal = into.binormal + v.binormal;
        }
        s_remap[i - firstVertex] = it->second;
    }
    vertices->resize(kept);
    for (size_t i = firstIndex; i < indices->size(); ++i)
        (*indices)[i] = static_cast<uint16_t>(indexBase + (s_remap[(*indices)[i] - indexBase] - firstVertex));

    // Normalizing waits until welding has added up all shares.
    for (size_t i = firstVertex; i < vertices->size(); ++i) {
        DecalVertex& v = (*vertices)[i];
        for (Vec3* axis : {&v.normal, &v.tangent, &v.binormal})
            DecalNormalizeFrameAxis(axis);
        // The summed binormal is replaced here. The second cross product then removes from the
        // tangent its part along the normal; a zero normal or tangent leaves both results zero.
        v.binormal = MathCross(v.normal, v.tangent);
        v.tangent = MathCross(v.binormal, v.normal);
    }
}

}  // namespace

// Appends to whatever the vectors already hold. indexBase is the index given to this call's first
// vertex and need not equal the current vertex count.
void DecalBuildGeometry(const DecalFrame& frame, const DecalUvSet& set0, const DecalUvSet& set1,
                        const std::vector<Vec3>& triangles, uint32_t indexBase, std::vector<DecalVertex>* vertices,
                        std::vector<uint16_t>* indices, uint32_t projection, bool computeFrames) {
    if (projection > DECAL_PROJECTION_CYLINDRICAL)
        return;
    ASSERTMSG(triangles.size() % 3 == 0, "faces.Count() % 3 == 0");
    const DecalProjector projector = {frame, projection,
                                      frame.centre - frame.xAxis * frame.halfExtents.x -
                                          frame.yAxis * frame.halfExtents.y - frame.zAxis * frame.halfExtents.z,
                                      DecalMakeRotation(frame.zAxis, frame.yAxis)};
    DecalClipPlane planes[6];
    DecalMakePlanes(frame, planes);

    static std::vector<Vec3> s_poly, s_clipped;
    static std::vector<float> s_distances;
    const size_t firstVertex = vertices->size(), firstIndex = indices->size();
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vec3& a = triangles[t];
        const Vec3& b = triangles[t + 1];
        const Vec3& c = triangles[t + 2];
        // Triangles edge-on to the projection give 0 and are kept.
        if (MathDot(MathCross(b - a, c - a), frame.zAxis) < 0)
            continue;
        s_poly.assign({a, b, c});
        for (const DecalClipPlane& plane : planes)
            if (!s_poly.empty())
                DecalClip(&s_poly, plane, &s_clipped, &s_distances);
        const size_t n = s_poly.size();
        const size_t start = indexBase + (vertices->size() - firstVertex);
        // The limit counts vertices before welding. A polygon that does not fit is skipped whole,
        // before anything is appended, and a smaller one later may still fit.
        if (n < 3 || start + n > DECAL_MAX_VERTICES)
            continue;
        for (const Vec3& p : s_poly) {
            const Vec2 uv = projector.Project(p);
            // The position moves by the z axis, one unit if that has unit length, while the
            // texture coordinates come from the unmoved point.
            DecalVertex v = {p + frame.zAxis,          {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, DecalApplyUvSet(set0, uv),
                             DecalApplyUvSet(set1, uv)};
            if (!computeFrames) {
                v.normal = frame.zAxis;
                v.tangent = frame.xAxis;
                v.binormal = frame.yAxis;
            }
            vertices->push_back(v);
        }
        // Clipping a triangle leaves it convex, so a fan from the first point covers it: five
        // points give (0,1,2), (0,2,3) and (0,3,4).
        for (size_t k = 2; k < n; ++k)
            indices->insert(indices->end(), {static_cast<uint16_t>(start), static_cast<uint16_t>(start + k - 1),
                                             static_cast<uint16_t>(start + k)});
    }
    if (computeFrames)
        DecalComputeFrames(vertices, firstVertex, indices, firstIndex, indexBase);
}
