// The cloth's fixed step: motion, Verlet integration, links, locks,
// obstacles, bounds and the rebuilt normals.

#include "Engine/Gr/GrClothInt.h"

#include "Engine/Gr/GrMatrix.h"
#include "Engine/Gr/GrModelInt.h"
#include "Engine/Map/Structure/MeshAccumulate.h"

#include "Core/Common/Assert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float GR_CLOTH_GRAVITY = 384.0f;
constexpr float GR_CLOTH_JUMP_SQ = 1600.0f;  // a move of 40 units moves the cloth rigidly
constexpr float GR_CLOTH_LINK_RATE = 0.4f;
// Keeps the division in GrClothPushOut finite for a particle at the centre.
constexpr float GR_CLOTH_PUSH_EPSILON = 1e-6f;

// The state of one call.
struct GrClothStepCall {
    CIGrCloth* cloth;
    GrClothPalette palette;
    Vec3 force;
    Transform world;
    bool hardLock;
};

Vec3 GrClothTranslation(const Transform& t) {
    return {t.m[0][3], t.m[1][3], t.m[2][3]};
}

float GrClothScaleOf(const Transform& t) {
    GrMatrix m;
    GrMatrixFromRows(&m, {t.m[0][0], t.m[0][1], t.m[0][2], t.m[0][3]}, {t.m[1][0], t.m[1][1], t.m[1][2], t.m[1][3]},
                     {t.m[2][0], t.m[2][1], t.m[2][2], t.m[2][3]});
    return GrMatrixGetMaxScale(m);
}

bool GrClothScaleUsable(float scale) {
    return std::isfinite(scale) && scale > 1e-6f;
}

// Every link distance of every level times new / old (the ratio rounded to
// a half first); a distance never rounds down to 0.
void GrClothRescale(CIGrCloth* cloth, float scale) {
    if (!GrClothScaleUsable(scale) || std::fabs(scale - cloth->m_scale) <= 1e-6f)
        return;
    const float ratio = MathHalfToFloat(Half(MathFloatToHalf(scale / cloth->m_scale)));
    for (GrClothLevel& level : cloth->m_levels) {
        for (GrClothLink& link : level.links) {
            if (link.relationship == GR_CLOTH_CONSTRAINT_RELATIONSHIP_WELD)
                continue;
            const Half distance = Half(MathFloatToHalf(MathHalfToFloat(link.distance) * ratio));
            // Clears the sign bit and lifts 0 to the smallest positive half: a half with bits 1
            // scaled by 0.25 rounds to 0 and becomes 1 again. The link solver's reciprocals need a
            // rest length above 0.
            link.distance = std::max<Half>(distance & 0x7FFF, 1);
        }
        // The solver reads linkRest, not the links' distances, so it must be refreshed once they
        // change.
        GrClothUpdateLinkRest(&level);
    }
    cloth->m_scale = scale;
}

void GrClothTransformAll(TFArray<Vec3>* points, const Transform& t) {
    for (Vec3& p : *points)
        p = MathTransformPoint(t, p);
}

void GrClothReset(CIGrCloth* cloth, const Transform& world) {
    // Storing the transform first makes the GrClothMove that follows see no movement. Both
    // position arrays are then carried into the world, so the placement itself is not read as
    // speed.
    cloth->m_prevTransform = world;
    GrClothRescale(cloth, GrClothScaleOf(world));
    GrClothLevel& l = cloth->Level();
    GrClothTransformAll(&l.positions, world);
    GrClothTransformAll(&l.prevPositions, world);
    cloth->m_resetPending = false;
}

void GrClothMove(CIGrCloth* cloth, const Transform& world, float dt) {
    // Takes the change of the world translation alone. Past 40 units the cloth moves along in full
    // (t = 1); below that it moves by translateWeight, and the part left over becomes a force the
    // other way, -d / dt * (1 - t) / weight. A move of 1 in 0.001 s at translateWeight 0 and
    // weight 2 gives -500.
    const Vec3 d = GrClothTranslation(world) - GrClothTranslation(cloth->m_prevTransform);
    cloth->m_prevTransform = world;
    const float lengthSq = MathLengthSq(d);
    if (!(lengthSq > 1e-6f))
        return;
    const float t = lengthSq > GR_CLOTH_JUMP_SQ ? 1.0f : cloth->m_params.translateWeight;
    if (t > 1e-6f) {
        GrClothLevel& l = cloth->Level();
        for (TFArray<Vec3>* a : {&l.positions, &l.prevPositions})
            for (Vec3& p : *a)
                p = p + d * t;
    }
    if (dt > 1e-6f)
        cloth->m_motionForce = cloth->m_motionForce - d / dt * ((1 - t) / cloth->m_params.weight);
}

// Whether this call steps: at most once, missed steps dropped.
bool GrClothTick(CIGrCloth* cloth, float dt) {
    // m_timer is the time left to the next step. With a step of 1/30 s, 0.0133 left and dt 0.02
    // give -0.0067, so the cloth steps and 0.0267 is left. After dt 0.5 the timer would stay below
    // 0; it is set to 0, and the next call steps even with dt 0.
    cloth->m_timer -= dt;
    if (cloth->m_timer > 0)
        return false;
    cloth->m_timer += GR_CLOTH_STEP;
    if (!(cloth->m_timer >= 0))
        cloth->m_timer = 0;
    return true;
}

void GrClothIntegrate(CIGrCloth* cloth, const Vec3& acceleration) {
    GrClothLevel& l = cloth->Level();
    // The share of speed kept per step: 0.999999 without drag, 0.3 at drag 1.
    const float k = 0.999999f - 0.699999f * std::clamp(cloth->m_params.drag, 0.0f, 1.0f);
    const Vec3 step = acceleration * (GR_CLOTH_STEP * GR_CLOTH_STEP);
    Vec3* p = l.positions.Ptr();
    Vec3* prev = l.prevPositions.Ptr();
    // The new position overwrites the older one, which is not needed again; the swap then makes it
    // current and leaves the last position as previous, with no third array.
    for (uint32_t v = 0; v < l.vertexCount; ++v)
        prev[v] = p[v] + (p[v] - prev[v]) * k + step;
    l.positions.Swap(l.prevPositions);
}

// Locked vertices are the first m_numLockedVerts of the cloth, and vertex v reads vertex group v.
// The results are kept for the step because GrClothPinLocked puts them back after each pass.
void GrClothSkinLocked(GrClothStepCall* call) {
    CIGrCloth* cloth = call->cloth;
    GrClothLevel& l = cloth->Level();
    for (uint32_t v = 0; v < cloth->m_numLockedVerts; ++v)
        l.skinnedLocked[v] = MathTransformPoint(GrClothBlendTransform(*cloth, v, call->palette), l.restLocked[v]);
}

// The locked vertices back on the skeleton: links move them like any other
// particle, and an anchor dragged down by the cloth would let it fall.
void GrClothPinLocked(GrClothLevel* l, uint32_t lockedCount) {
    std::copy(l->skinnedLocked.begin(), l->skinnedLocked.begin() + lockedCount, l->positions.begin());
}

// MathRecipFast's refined estimate; the value goes into the register as it
// is (only the low lane is read), not through a zeroed one.
float GrClothRecip(float x) {
    // One Newton step on the hardware's rough reciprocal. An x of 0 would give infinity and then
    // NaN; the caller's sum of squares includes the square of a positive rest length.
    const float estimate = _mm_cvtss_f32(_mm_rcp_ss(_mm_set1_ps(x)));
    return estimate * (2.0f - x * estimate);
}

// The links in order, each on the particles the ones before it moved. The
// parameters are copied out so that the stores into the particles leave them
// in registers; the stiffness is picked without a branch (whether a link is
// stretched or squeezed changes from link to link), and left out where both
// are 1, which multiplies by 1.
template <bool UNIT_STIFFNESS>
void GrClothSolveLinkRun(const GrClothParams& params, const GrClothLink* links, const Vec2* rest, uint32_t count,
                         Vec3* p) {
    const float stiffness[2] = {params.stretchStiffness, params.compressStiffness};
    // The factors add up to 2, so a one-sided link closes the same gap as a two-sided one: slack
    // 0.25 moves A by 0.25 and B by 1.75 shares, slack 0 moves B alone.
    const float slackA = params.slack, slackB = 2 - params.slack;
    for (uint32_t i = 0; i < count; ++i) {
        const GrClothLink& link = links[i];
        const Vec3 e = p[link.vertIndexB] - p[link.vertIndexA];
        // L = (|e|^2 + r^2) / 2r approximates |e| without a root, 2r / (|e|^2
        // + r^2) its reciprocal.
        const float r = rest[i].x;
        // At rest length 1 and a gap of 1.5: sum 3.25, length 1.625, invLength 0.615, c = 0.625 *
        // 0.615 * 0.4 = 0.154. Each end of a two-sided link moves 0.231 and the gap becomes 1.04.
        const float sum = MathLengthSq(e) + r * r;
        const float length = sum * rest[i].y;
        // The cap of 1 keeps c within 0.4 of the length error; for short links the reciprocal
        // alone would pass it, as 1 / 0.5 = 2.
        const float invLength = std::min(1.0f, 2 * r * GrClothRecip(sum));
        float c = (length - r) * invLength * GR_CLOTH_LINK_RATE;
        if constexpr (!UNIT_STIFFNESS)
            c *= stiffness[r > length];
        if (link.relationship == GR_CLOTH_CONSTRAINT_RELATIONSHIP_TWO_SIDED) {
            p[link.vertIndexA] = p[link.vertIndexA] + e * c;
            p[link.vertIndexB] = p[link.vertIndexB] - e * c;
        } else {
            p[link.vertIndexA] = p[link.vertIndexA] + e * (c * slackA);
            p[link.vertIndexB] = p[link.vertIndexB] - e * (c * slackB);
        }
    }
}

void GrClothSolveLinks(const CIGrCloth& cloth, GrClothLevel* l) {
    const GrClothParams& params = cloth.m_params;
    Vec3* p = l->positions.Ptr();
    const GrClothLink* links = l->links.Ptr();
    if (params.stretchStiffness == 1.0f && params.compressStiffness == 1.0f)
        GrClothSolveLinkRun<true>(params, links, l->linkRest.Ptr(), l->firstWeld, p);
    else
        GrClothSolveLinkRun<false>(params, links, l->linkRest.Ptr(), l->firstWeld, p);
    // Welds lie after the links, from firstWeld on, and are solved last, so that A lands exactly
    // on B's final place; a link solved later could part them again.
    for (uint32_t i = l->firstWeld; i < l->links.Count(); ++i)
        p[links[i].vertIndexA] = p[links[i].vertIndexB];
}

void GrClothPullSoftLocks(GrClothStepCall* call, const Vec3* skinned) {
    CIGrCloth* cloth = call->cloth;
    GrClothLevel& l = cloth->Level();
    for (uint32_t s = 0; s < cloth->m_softLocks.Count(); ++s) {
        const GrClothSoftLock& lock = cloth->m_softLocks[s];
        if (lock.vertIndex >= l.vertexCount)
            continue;  // dropped by the level of detail
        Vec3& p = l.positions[lock.vertIndex];
        // A pull of 5 moves the vertex 5 / 30 = 1/6 of the way in each pass. The limit of 1 keeps
        // a strong pull from overshooting.
        const float share = call->hardLock ? 1.0f : std::min(1.0f, lock.pull * GR_CLOTH_STEP);
        p = p + (skinned[s] - p) * share;
    }
}

// p moved out to radius from centre along the line through it.
void GrClothPushOut(Vec3* p, const Vec3& centre, float radius) {
    const Vec3 d = *p - centre;
    const float lengthSq = MathLengthSq(d);
    // A particle inside moves to the surface: with radius 2, (1, 0, 0) goes to about (2, 0, 0).
    // One exactly at the centre has no direction and stays.
    if (lengthSq >= radius * radius)
        return;
    *p = centre + d * (radius / (std::sqrt(lengthSq) + GR_CLOTH_PUSH_EPSILON));
}

void GrClothCollideCapsule(const GrClothShape& s, Vec3* p) {
    const float along = MathDot(s.axis, *p - s.origin);
    if (along < 0 || along * along > s.height * s.height)
        return;
    // The height is the full length, caps included. With radius 1 and height 4, a particle less
    // than 1 along the axis meets a sphere centred at 1, one from 3 on meets a sphere at 3, and
    // one in between is pushed away from the nearest point of the axis.
    if (along * along < s.radius * s.radius)
        GrClothPushOut(p, s.origin + s.axis * s.radius, s.radius);
    else if (along * along < (s.height - s.radius) * (s.height - s.radius))
        GrClothPushOut(p, s.origin + s.axis * along, s.radius);
    else
        GrClothPushOut(p, s.origin + s.axis * (s.height - s.radius), s.radius);
}

void GrClothCollideCylinder(const GrClothShape& s, Vec3* p) {
    const float along = MathDot(s.axis, *p - s.origin);
    // No upper test: the cylinder runs on without end from its origin, and its height is not read.
    if (along >= 0)
        GrClothPushOut(p, s.origin + s.axis * along, s.radius);
}

void GrClothCollidePlane(const GrClothShape& s, Vec3* p) {
    const float below = MathDot(s.axis, s.origin) - MathDot(s.axis, *p);
    if (below > 0)
        *p = *p + s.axis * below;
}

void GrClothCollideSphere(const GrClothShape& s, Vec3* p) {
    GrClothPushOut(p, s.origin, s.radius);
}

using GrClothCollideFn = void (*)(const GrClothShape&, Vec3*);

// Null for a type no shape has: that obstacle is skipped.
GrClothCollideFn GrClothCollider(uint32_t type) {
    switch (type) {
    case GR_OBSTACLE_CAPSULE:
        return GrClothCollideCapsule;
    case GR_OBSTACLE_CYLINDER:
        return GrClothCollideCylinder;
    case GR_OBSTACLE_PLANE:
        return GrClothCollidePlane;
    case GR_OBSTACLE_SPHERE:
        return GrClothCollideSphere;
    default:
        ASSERTMSG(false, "No valid case for switch variable 'curr->type'");
        return nullptr;
    }
}

void GrClothCollide(CIGrCloth* cloth) {
    GrClothLevel& l = cloth->Level();
    Vec3* p = l.positions.Ptr();
    for (const IGrObstacle* obstacle : cloth->m_obstacles) {
        const GrObstacleData& data = obstacle->GetData();
        const GrClothCollideFn collide = GrClothCollider(data.type);
        if (!collide)
            continue;
        const GrClothShape shape = GrClothShapeOf(data);
        // Starts after the locked vertices, which stay on the skeleton. Obstacles are taken in
        // turn, each seeing where the ones before it left the particles.
        for (uint32_t v = cloth->m_numLockedVerts; v < l.vertexCount; ++v)
            collide(shape, &p[v]);
    }
}

void GrClothSetBounds(CIGrCloth* cloth) {
    const GrClothLevel& l = cloth->Level();
    constexpr float inf = std::numeric_limits<float>::infinity();
    Vec4 lo = {inf, inf, inf, 0};
    Vec4 hi = {-inf, -inf, -inf, 0};
    // A particle that is not a number moves neither bound (as fmin and fmax
    // would not), without their calls.
    const auto lower = [](float bound, float v) { return v < bound ? v : bound; };
    const auto upper = [](float bound, float v) { return v > bound ? v : bound; };
    for (const Vec3& p : l.positions) {
        lo = {lower(lo.x, p.x), lower(lo.y, p.y), lower(lo.z, p.z), 0};
        hi = {upper(hi.x, p.x), upper(hi.y, p.y), upper(hi.z, p.z), 0};
    }
    GrDynasetSetBoundsMinMax(cloth, lo, hi, true);
}

// Both ends of every weld get the sum of their two values.
void GrClothSumOverWelds(const GrClothLevel& l, Vec3* values) {
    // Joins the surface across a seam: summed before normalising, both ends carry the same
    // direction.
    for (uint32_t i = l.firstWeld; i < l.links.Count(); ++i) {
        const GrClothLink& weld = l.links[i];
        const Vec3 sum = values[weld.vertIndexA] + values[weld.vertIndexB];
        values[weld.vertIndexA] = sum;
        values[weld.vertIndexB] = sum;
    }
}

void GrClothNormalizeFrom(TFArray<Vec3>* values, uint32_t first) {
    for (uint32_t v = first; v < values->Count(); ++v)
        (*values)[v] = MathNormalizeRough((*values)[v]);
}

void GrClothStartDirections(TFArray<Vec3>* current, TFArray<Vec3>* previous) {
    current->Swap(*previous);
    std::fill(current->begin(), current->end(), Vec3{});
}

void GrClothRebuildNormals(CIGrCloth* cloth) {
    const GrClothLevel& l = cloth->Level();
    const Vec3* p = l.positions.Ptr();
    const uint16_t* ib = l.indices.Ptr();
    // The back half of a double-sided index list points past the particle arrays (10 to 19 for 10
    // vertices), so only the front triangles are read.
    const uint32_t frontIndices = cloth->DoubleSided() ? l.indices.Count() / 2 : l.indices.Count();
    GrClothStartDirections(&cloth->m_normals, &cloth->m_normalsPrev);
    for (uint32_t t = 0; t + 2 < frontIndices; t += 3)
        MathAccumulateFaceNormal(ib[t], ib[t + 1], ib[t + 2], p, cloth->m_normals.Ptr());
    GrClothSumOverWelds(l, cloth->m_normals.Ptr());
    // Locked vertices with rest normals are left out through the start index. Without either flag
    // the sums keep their area-weighted length.
    if (cloth->m_flags & (GR_CLOTH_FLAG_NORMALIZE | GR_CLOTH_FLAG_TANGENTS))
        GrClothNormalizeFrom(&cloth->m_normals, cloth->m_restNormals.Count());
    if (!cloth->HasTangents())
        return;
    ASSERTMSG(cloth->m_tangents.Count() == cloth->m_normals.Count(), "m_tangents.Count() == normalCount");
    ASSERTMSG(cloth->m_bitangents.Count() == cloth->m_normals.Count(), "m_bitangents.Count() == normalCount");
    GrClothStartDirections(&cloth->m_tangents, &cloth->m_tangentsPrev);
    GrClothStartDirections(&cloth->m_bitangents, &cloth->m_bitangentsPrev);
    // Tangents follow the texture axes, so without texture sets they stay zero. The stride is in
    // bytes, 8 per set, and the first set is the one used.
    if (cloth->m_uvSetCount)
        for (uint32_t t = 0; t + 2 < frontIndices; t += 3)
            MathAccumulateTangents(ib[t], ib[t + 1], ib[t + 2], p, cloth->m_uvs.Ptr(), 8 * cloth->m_uvSetCount,
                                   cloth->m_tangents.Ptr(), cloth->m_bitangents.Ptr());
    GrClothSumOverWelds(l, cloth->m_tangents.Ptr());
    GrClothSumOverWelds(l, cloth->m_bitangents.Ptr());
    GrClothNormalizeFrom(&cloth->m_tangents, cloth->m_restTangents.Count());
    GrClothNormalizeFrom(&cloth->m_bitangents, cloth->m_restTangents.Count());
}

// The soft locks' skinned positions of one step.
TFArray<Vec3>& GrClothSoftLockScratch() {
    // Kept between steps to reuse its memory and shared by all cloths, so two steps must not run
    // at the same time.
    static TFArray<Vec3> s_scratch;
    return s_scratch;
}

void GrClothStep(GrClothStepCall* call) {
    CIGrCloth* cloth = call->cloth;
    // Comes first because the acceleration below is multiplied by the new m_scale.
    GrClothRescale(cloth, GrClothScaleOf(call->world));
    const GrClothParams& params = cloth->m_params;
    const Vec3 acceleration = (Vec3{0, 0, GR_CLOTH_GRAVITY * params.gravity} + call->force * params.wind +
                               cloth->m_motionForce) *
                              cloth->m_scale;
    // Used up by this step, so that it does not push again in the next.
    cloth->m_motionForce = {};
    GrClothIntegrate(cloth, acceleration);
    GrClothSkinLocked(call);
    GrClothPinLocked(&cloth->Level(), cloth->m_numLockedVerts);
    TFArray<Vec3>& softSkinned = GrClothSoftLockScratch();
    softSkinned.SetCount(cloth->m_softLocks.Count());
    GrClothSkinSoftLocks(*cloth, call->palette, softSkinned.Ptr());
    // Links move locked and soft-locked vertices, so both are corrected after them; obstacles come
    // last, so that no later correction of the pass pulls a particle back inside.
    for (uint32_t i = 0; i < params.iterations; ++i) {
        GrClothSolveLinks(*cloth, &cloth->Level());
        GrClothPinLocked(&cloth->Level(), cloth->m_numLockedVerts);
        if (cloth->m_softLocks.Count())
            GrClothPullSoftLocks(call, softSkinned.Ptr());
        GrClothCollide(cloth);
    }
    GrClothSetBounds(cloth);
    GrClothRebuildNormals(cloth);
}

GrClothPalette GrClothModelPalette(const CIGrModel* model, uint32_t submodel) {
    GrClothPalette palette{};
    if (model && GrModelCheck(model))
        IGrModelGetSubmodelPalette(model, submodel, &palette.groupCount, &palette.groupTable,
                                   &palette.transformCount, &palette.transforms);
    return palette;
}

}  // namespace

GrClothShape GrClothShapeOf(const GrObstacleData& o) {
    const Transform& t = o.transform;
    return {GrClothTranslation(t), MathNormalizeCopy(-Vec3{t.m[0][2], t.m[1][2], t.m[2][2]}, 1e-6f),
            o.radius * MathLength(Vec3{t.m[0][0], t.m[1][0], t.m[2][0]}), o.height};
}

void GrClothAdvance(CIGrCloth* cloth, CIGrModel* model, float dt, uint32_t submodel, const Vec3& force,
                    const Transform& world) {
    if (!GrClothCheck(cloth) || !GrClothIsEnabled())
        return;
    // Read before GrClothReset clears it, as two later decisions depend on it.
    const bool reset = cloth->m_resetPending;
    if (reset)
        GrClothReset(cloth, world);
    GrClothMove(cloth, world, dt);
    if (GrClothTick(cloth, dt)) {
        if (model && GrModelCheck(model))
            cloth->m_debugToken = model->m_debugToken;
        // The step of a reset places soft-locked vertices outright, as in hard-lock mode, instead
        // of pulling them there over time.
        GrClothStepCall call{cloth, GrClothModelPalette(model, submodel), force, world, reset || cloth->m_hardLock};
        GrClothStep(&call);
    }
    if (reset) {
        // What the first step's links and locks moved would otherwise carry on as speed.
        GrClothLevel& l = cloth->Level();
        l.prevPositions = l.positions;
    }
}
