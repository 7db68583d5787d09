/*
 * Runs rays, swept shapes and overlap tests against the physics kit and turns the answers into
 * records. A cast first goes through CoShapeClip, which also refuses a null world, then sets up a
 * collector on the stack, and CoShapeCastRay or CoShapeLinearCast hands that to the phantom or the
 * world. The kit calls back into AddHit, which filters by layer and body and keeps one hit or a
 * list. Fractions therefore run along the clipped segment, and collectors that build full records
 * carry a copy of it to recover positions and distances. Penetration queries use neither clipping
 * nor phantom.
 */
#include "Engine/Map/Collide/CoShape.h"

#include "Core/Common/Assert.h"
#include "Engine/Map/Collide/CoBase.h"
#include "Engine/Map/Collide/CoEntity.h"
#include "Engine/Map/Collide/CollideModel.h"
#include "Engine/Map/Collide/CollideModelTerrain.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace MapCollide {

namespace {

// The kit selects layers by bit and nothing with 0; the scene's 0 means all.
uint32_t CoShapeKitMask(uint32_t layerMask) { return layerMask ? layerMask : 0xFFFFFFFFu; }

// Tests one layer's bit, with 0 accepting every layer. With mask 0x7830, layer 11 shifts down to
// 0xF and passes, while layer 6 shifts down to 0x1E0 and fails. The layer must be below 32, since
// a wider shift is undefined.
bool CoShapeInMask(unsigned layer, uint32_t layerMask) {
    return !layerMask || ((layerMask >> layer) & 1u);
}

// The fraction isn't clamped here. At 0 the result equals the start; at 1 rounding may leave it
// slightly off the end.
Vec3 CoShapeLerp(const Vec3& from, const Vec3& to, float fraction) {
    return {from.x + (to.x - from.x) * fraction, from.y + (to.y - from.y) * fraction,
            from.z + (to.z - from.z) * fraction};
}

// Converts with tag 0, so the result is a plain world position. Points on moving platforms go
// through CoShapeLocalPosition instead.
Vec3 CoShapeGamePosition(const Vec3& kit) {
    const Point3f game = PhysPointToGame({kit.x, kit.y, kit.z, 0});
    return {game.x, game.y, game.z};
}

// Phantoms are collidables too but stand for no solid thing, so hits on them have to be dropped
// here. Null counts as no body.
bool CoShapeIsBody(const CPhysCollidable* collidable) {
    return collidable && collidable->GetKind() == PHYS_COLLIDABLE_BODY;
}

// The object id of a hit or penetrated entity: a map prop's id, else 0
// (keyframed colliders give their props' ids themselves).
uint64_t CoShapeObjectId(IEntity* entity) {
    CModelProp* prop = entity->AsProp();
    return prop ? prop->GetPropId() : 0;
}

// The surface under a kit hit: a prop's by list child and shape key, an
// obstacle's by shape key, else 0.
uint16_t CoShapeMaterial(IEntity* entity, const PhysRayHit& kitHit, uint16_t shapeKey) {
    if (CModelProp* prop = entity->AsProp())
        return prop->MaterialAt(kitHit.childIndex >= 0 ? uint32_t(kitHit.childIndex) : 0, shapeKey);
    // Neither obstacles nor single-shape props have a list child to pick, so child 0 stands in for
    // them.
    if (CModelObstacle* obstacle = entity->AsObstacle())
        return obstacle->MaterialAt(0, shapeKey);
    return 0;
}

// The moving platform a hit on layer 4 or 5 lies on (a keyframed collider
// over a model), or null.
IMovingPlatform* CoShapeHitPlatform(IEntity* entity, int32_t layer) {
    // The layer test comes first, so entities on other layers are never asked for a collider.
    if (layer != 4 && layer != 5)
        return nullptr;
    ICollider* collider = entity->AsCollider();
    return collider ? collider->GetColliderBase()->AsMovingPlatform() : nullptr;
}

// A kit point in game units in the platform's frame, tagged with it.
Vec3 CoShapeLocalPosition(const CPhysSectionFrame& frame, const Vec3& kit, int32_t* tag) {
    // The frame works in kit space, so the point is made local first and converted to game units
    // after. The tag comes back from that conversion and tells the reader which frame the
    // coordinates belong to.
    PhysPoint local;
    frame.ToLocal(&local, kit);
    const Point3f game = PhysPointToGame(local);
    *tag = int32_t(game.tag);
    return {game.x, game.y, game.z};
}

// A hit record in game units from a kit hit on the entity.
CollideHit CoShapeHit(IEntity* entity, const PhysRayHit& kitHit, const Vec3& position,
                      const Vec3& contact, float distance) {
    // Zeroing first leaves both tags at 0, which is how a hit that is on no platform keeps its
    // world positions.
    CollideHit hit = {};
    hit.layer = int32_t(entity->GetLayer());
    hit.distance = distance;
    hit.fraction = kitHit.fraction;
    hit.position = CoShapeGamePosition(position);
    hit.contact = CoShapeGamePosition(contact);
    // A direction needs no scaling to game units, only the flip of the z axis.
    hit.normal = {kitHit.normal.x, kitHit.normal.y, -kitHit.normal.z};
    hit.owner = entity->AsCollider();
    // Keeps the low 16 bits of the triangle index: 0x12345 becomes 0x2345, and -1 becomes 0xFFFF.
    // The material lookup below uses this cut key, so it must be set before it.
    hit.shapeKey = uint16_t(uint32_t(kitHit.triangleIndex));
    hit.objectId = CoShapeObjectId(entity);
    hit.material = CoShapeMaterial(entity, kitHit, hit.shapeKey);
    // On a platform the two world positions written above are replaced by local ones, so they stay
    // valid as the platform moves. The normal and distance are left as they were.
    if (IMovingPlatform* platform = CoShapeHitPlatform(entity, hit.layer)) {
        const CPhysSectionFrame frame = platform->GetSectionFrame();
        hit.position = CoShapeLocalPosition(frame, position, &hit.positionTag);
        hit.contact = CoShapeLocalPosition(frame, contact, &hit.contactTag);
    }
    return hit;
}

// The entity of an accepted hit: layer in the mask, a body naming an entity.
IEntity* CoShapeAccept(const PhysRayHit& kitHit, uint32_t layerMask) {
    // The layer is read without a null check, so the kit hit must name a collidable.
    if (!CoShapeInMask(kitHit.collidable->GetLayer(), layerMask))
        return nullptr;
    return CollideEntityOfCollidable(kitHit.collidable);
}

void CoShapeCheckFraction(float fraction) {
    // Shared by the shape cast paths only; ray collectors filter the range themselves.
    ASSERTMSG(fraction >= 0.0f && fraction <= 1.0f, "distance >= 0.0f && distance <= 1.0f");
}

// How a kind of cast turns a kit hit into a record: rays give the point
// along the path as hit and contact; shape casts the sphere's position along
// the path and the kit's contact, and assert the fraction's range.
struct CoShapeRayRecord {
    // First-hit collectors take only fractions strictly below this, so a ray hit exactly at the
    // segment's end is not a first hit, though the all-hits collector still records it.
    static constexpr float FIRST_BEST = 1.0f;
    static constexpr bool ALL_HITS_SKIP_NEGATIVE = true;
    static CollideHit Make(IEntity* entity, const PhysRayHit& kitHit, const CollideSegment& segment) {
        const Vec3 at = CoShapeLerp(segment.from, segment.to, kitHit.fraction);
        const float length = MathLength(segment.to - segment.from);
        // The fraction is scaled by the clipped length, then the part cut off in front is added
        // back. A ray from x = 0 to 10 clipped to 2..8 has length 6 and offset 2; a hit at
        // fraction 0.5 lies at x = 5, and (6 * 0.5 + 2) gives the same 5 kit units before
        // conversion.
        const float distance = (length * kitHit.fraction + segment.startOffset) * PHYS_GAME_PER_KIT;
        return CoShapeHit(entity, kitHit, at, at, distance);
    }
};

struct CoShapeCastRecord {
    // Larger than any valid fraction, so unlike a ray, a sweep that touches something only at its
    // very end (fraction 1) still counts as a hit.
    static constexpr float FIRST_BEST = FLT_MAX;
    static constexpr bool ALL_HITS_SKIP_NEGATIVE = false;
    static CollideHit Make(IEntity* entity, const PhysRayHit& kitHit, const CollideSegment& segment) {
        CoShapeCheckFraction(kitHit.fraction);
        // Here position and contact differ: the first is where the swept shape's origin stands at
        // the hit, the second is the touching point the kit reports.
        return CoShapeHit(entity, kitHit, CoShapeLerp(segment.from, segment.to, kitHit.fraction), kitHit.position,
                          (kitHit.fraction + segment.startOffset) * PHYS_GAME_PER_KIT);
    }
};

// Every accepted hit appends one record.
template <typename TRecord>
class TCastCollectorAllHits final : public IPhysRayCollector {
public:
    TCastCollectorAllHits(uint32_t layerMask, const CollideSegment& segment, std::vector<CollideHit>* out)
        : m_layerMask(layerMask), m_segment(segment), m_out(out) {}

    void AddHit(const PhysRayHit& kitHit) override {
        // For shape casts this test is constant false, so a negative fraction goes on to the
        // assert in Make.
        if (TRecord::ALL_HITS_SKIP_NEGATIVE && kitHit.fraction < 0.0f)
            return;
        IEntity* entity = CoShapeAccept(kitHit, m_layerMask);
        if (!entity)
            return;
        m_out->push_back(TRecord::Make(entity, kitHit, m_segment));
        // Counts this cast's records alone, because the output list may already hold entries from
        // earlier calls.
        ++m_added;
    }
    // Stays at 1 whatever was found, since a nearer hit must not cut off the farther ones.
    float GetEarlyOutFraction() const override { return 1.0f; }
    uint32_t Added() const { return m_added; }

private:
    uint32_t m_layerMask;
    CollideSegment m_segment;
    std::vector<CollideHit>* m_out;
    uint32_t m_added = 0;
};

// Only a strictly closer hit replaces the record: of two at one fraction the
// first the kit reports stays.
template <typename TRecord>
class TCastCollectorFirstHit final : public IPhysRayCollector {
public:
    TCastCollectorFirstHit(uint32_t layerMask, const CollideSegment& segment, CollideHit* out)
        : m_layerMask(layerMask), m_segment(segment), m_out(out) {}

    void AddHit(const PhysRayHit& kitHit) override {
        // The cheap fraction test comes before the entity lookup, so hits that can't win cost
        // little.
        if (kitHit.fraction < 0.0f || kitHit.fraction >= m_bestFraction)
            return;
        IEntity* entity = CoShapeAccept(kitHit, m_layerMask);
        if (!entity)
            return;
        *m_out = TRecord::Make(entity, kitHit, m_segment);
        // Lowered only after the hit was accepted. If a filtered hit moved it, a body on an
        // unwanted layer would hide the valid hit behind it.
        m_bestFraction = kitHit.fraction;
    }
    float GetEarlyOutFraction() const override { return m_bestFraction; }
    // Works without a flag because an accepted fraction is strictly below FIRST_BEST, so the two
    // can't be equal after a hit.
    bool HasHit() const { return m_bestFraction != TRecord::FIRST_BEST; }

private:
    uint32_t m_layerMask;
    CollideSegment m_segment;
    CollideHit* m_out;
    float m_bestFraction = TRecord::FIRST_BEST;
};

using CRayCastCollectorAllHits = TCastCollectorAllHits<CoShapeRayRecord>;
using CRayCastCollectorFirstHit = TCastCollectorFirstHit<CoShapeRayRecord>;
using CShapeCastCollectorAllHits = TCastCollectorAllHits<CoShapeCastRecord>;
using CShapeCastCollectorFirstHit = TCastCollectorFirstHit<CoShapeCastRecord>;

// Keeps just the fraction and normal of the nearest ray hit and builds no record. It checks for a
// body but doesn't look up its entity, so it can stop at a body the full first-hit collector would
// pass over.
class CRayCastCollectorFirstHitFast final : public IPhysRayCollector {
public:
    explicit CRayCastCollectorFirstHitFast(uint32_t layerMask) : m_layerMask(layerMask) {}

    void AddHit(const PhysRayHit& kitHit) override {
        if (kitHit.fraction < 0.0f || kitHit.fraction >= m_bestFraction ||
            !CoShapeInMask(kitHit.collidable->GetLayer(), m_layerMask) || !CoShapeIsBody(kitHit.collidable))
            return;
        m_bestFraction = kitHit.fraction;
        m_normal = kitHit.normal;
        m_hit = true;
    }
    float GetEarlyOutFraction() const override { return m_bestFraction; }
    bool HasHit() const { return m_hit; }
    float Fraction() const { return m_bestFraction; }
    const Vec3& Normal() const { return m_normal; }

private:
    uint32_t m_layerMask;
    float m_bestFraction = 1.0f;
    Vec3 m_normal = {0, 0, 0};
    bool m_hit = false;
};

// The sweep counterpart of the fast ray collector. It stores the kit's contact point directly, so
// it needs no segment to work out a position afterwards.
class CShapeCastCollectorFirstHitFast final : public IPhysRayCollector {
public:
    explicit CShapeCastCollectorFirstHitFast(uint32_t layerMask) : m_layerMask(layerMask) {}

    void AddHit(const PhysRayHit& kitHit) override {
        if (!CoShapeIsBody(kitHit.collidable) || !CoShapeInMask(kitHit.collidable->GetLayer(), m_layerMask) ||
            kitHit.fraction >= m_bestFraction)
            return;
        // Checked only for hits that passed the filters and would win, so fractions of ignored
        // hits are never asserted.
        CoShapeCheckFraction(kitHit.fraction);
        m_bestFraction = kitHit.fraction;
        m_position = kitHit.position;
        m_normal = kitHit.normal;
    }
    float GetEarlyOutFraction() const override { return m_bestFraction; }
    bool HasHit() const { return m_bestFraction != FLT_MAX; }
    const Vec3& Position() const { return m_position; }
    const Vec3& Normal() const { return m_normal; }

private:
    uint32_t m_layerMask;
    float m_bestFraction = FLT_MAX;
    Vec3 m_position = {0, 0, 0};
    Vec3 m_normal = {0, 0, 0};
};

// The kit reports every contact point; each entity body gives one record,
// and all terrain tiles together one.
class CPenetrationCollectorAllHits final : public IPhysPointCollector {
public:
    explicit CPenetrationCollectorAllHits(std::vector<CollidePenetration>* out) : m_out(out) {}

    void AddPoint(const PhysContact& contact) override {
        IEntity* entity = CollideEntityOfCollidable(contact.b);
        // The kit may give many points for one body, so bodies already handled are skipped. The
        // search is linear, which suits the few bodies that overlap one shape.
        if (!entity || std::find(m_seen.begin(), m_seen.end(), contact.b) != m_seen.end())
            return;
        m_seen.push_back(contact.b);
        const uint32_t layer = entity->GetLayer();
        // Each terrain tile is its own body, so the list of seen bodies alone would let every tile
        // through. The flag keeps the first tile's record and drops the rest.
        if (layer == COLLIDE_LAYER_TERRAIN) {
            if (m_terrainReported)
                return;
            m_terrainReported = true;
        }
        m_out->push_back({int32_t(layer), CoShapeObjectId(entity), entity->AsCollider()});
    }
    // Empties the caller's list as well as the collector's own state, so a following query reports
    // its own overlaps only.
    void Reset() {
        m_out->clear();
        m_seen.clear();
        m_terrainReported = false;
    }

private:
    std::vector<CollidePenetration>* m_out;
    std::vector<const CPhysCollidable*> m_seen;
    bool m_terrainReported = false;
};

// Answers yes or no. Once set, the flag stays, and later points skip the entity lookup.
class CPenetrationCollectorFirstHit final : public IPhysPointCollector {
public:
    void AddPoint(const PhysContact& contact) override {
        if (!m_hit && CollideEntityOfCollidable(contact.b))
            m_hit = true;
    }
    bool HasHit() const { return m_hit; }

private:
    bool m_hit = false;
};

// Drops the point's tag, which the kit's casts have no use for.
Vec3 CoShapeVec(const PhysPoint& point) { return {point.x, point.y, point.z}; }

// The phantom answers when it is in the world and its box holds the query's.
const CPhysPhantom* CoShapeChoosePhantom(const CPhysPhantom* phantom, const Aabb& query) {
    // A phantom outside any world has no overlaps to answer from, so the caller falls back to the
    // world.
    if (!phantom || !phantom->GetWorld())
        return nullptr;
    // A phantom knows only what overlaps its own box. If the query stuck out on even one side,
    // bodies there would be missed, so all six sides must hold; equal sides are enough.
    const Aabb box = phantom->GetAabb();
    const bool holds = box.min.x <= query.min.x && box.min.y <= query.min.y && box.min.z <= query.min.z &&
                       box.max.x >= query.max.x && box.max.y >= query.max.y && box.max.z >= query.max.z;
    return holds ? phantom : nullptr;
}

// Takes the smaller and larger end per axis, because a segment may run in either direction on each
// one.
Aabb CoShapeSegmentBox(const Vec3& from, const Vec3& to) {
    return {{std::min(from.x, to.x), std::min(from.y, to.y), std::min(from.z, to.z)},
            {std::max(from.x, to.x), std::max(from.y, to.y), std::max(from.z, to.z)}};
}

void CoShapeCastRay(const CollideQuerySpace& space, const CPhysPhantom* phantom, const CollideSegment& segment,
                    uint32_t layerMask, IPhysRayCollector* collector) {
    // The mask is translated for the kit, while the collector gets the caller's mask; both read 0
    // as all layers.
    const PhysRayInput input = {segment.from, segment.to, CoShapeKitMask(layerMask)};
    if (const CPhysPhantom* local = CoShapeChoosePhantom(phantom, CoShapeSegmentBox(segment.from, segment.to)))
        local->CastRay(input, collector);
    else
        space.world->CastRay(input, collector);
}

void CoShapeLinearCast(const CollideQuerySpace& space, const CPhysPhantom* phantom, const CPhysShape* shape,
                       const Quat& rotation, const CollideSegment& segment, uint32_t layerMask,
                       IPhysRayCollector* collector) {
    const PhysTransform start = {rotation, segment.from};
    const Aabb atStart = shape->GetAabb(start);
    const Aabb path = CoShapeSegmentBox(segment.from, segment.to);
    // Grows the shape's box at the start by the travel on each axis, which is enough because the
    // rotation stays fixed. A shape covering x = -1..1 at start 0 and swept to 5 has path 0..5, so
    // the query covers -1..6.
    const Aabb query = {atStart.min + (path.min - segment.from), atStart.max + (path.max - segment.from)};
    if (const CPhysPhantom* local = CoShapeChoosePhantom(phantom, query))
        local->LinearCast(shape, start, segment.to, CoShapeKitMask(layerMask), collector);
    else
        space.world->LinearCast(shape, start, segment.to, CoShapeKitMask(layerMask), collector);
}

// Only the path is clipped. For a sweep that is the path of the shape's origin, so the shape
// itself may reach past the inner box. Success also guarantees a non-null world, which both cast
// helpers rely on.
bool CoShapeClip(const CollideQuerySpace& space, const Vec3& from, const Vec3& to, CollideSegment* segment) {
    return space.world && CollideClipSegment(from, to, space.innerMin, space.innerMax, segment);
}

} // namespace

bool CollideClipSegment(const Vec3& from, const Vec3& to, const Vec3& boxMin, const Vec3& boxMax,
                        CollideSegment* out) {
    const float start[3] = {from.x, from.y, from.z};
    const float delta[3] = {to.x - from.x, to.y - from.y, to.z - from.z};
    const float lo[3] = {boxMin.x, boxMin.y, boxMin.z};
    const float hi[3] = {boxMax.x, boxMax.y, boxMax.z};
    // A segment wholly inside is copied as it is, so its ends take no rounding from interpolation
    // and its offset is exactly 0. This also settles a zero-length segment inside the box.
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis) {
        const float end = start[axis] + delta[axis];
        inside = inside && start[axis] >= lo[axis] && start[axis] <= hi[axis] && end >= lo[axis] &&
                 end <= hi[axis];
    }
    if (inside) {
        *out = {from, to, 0.0f};
        return true;
    }
    // Finds the part of the segment inside all three pairs of box planes. The range starts as
    // 0..1, so the result never reaches beyond the segment's ends.
    float enter = 0.0f, leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // A segment that doesn't move on this axis would divide by zero below. It's either outside
        // the slab for good or not limited by it.
        if (delta[axis] == 0.0f) {
            if (start[axis] < lo[axis] || start[axis] > hi[axis])
                return false;
            continue;
        }
        // Fractions at which the line crosses the two planes. From x = 0 to 10 with a box of 2..8
        // they are 0.2 and 0.8. Run backwards from 10 to 0 they come out as 0.8 and 0.2, hence the
        // swap.
        float t0 = (lo[axis] - start[axis]) / delta[axis];
        float t1 = (hi[axis] - start[axis]) / delta[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    // Leaving one slab before entering another means the box is missed, and the output stays
    // unwritten. Equality passes, so grazing a corner gives a segment of zero length.
    if (!(enter <= leave))
        return false;
    out->from = CoShapeLerp(from, to, enter);
    out->to = CoShapeLerp(from, to, leave);
    // Measured in kit units from the unclipped start; 0 when the start already lay inside.
    out->startOffset = MathLength(out->from - from);
    return true;
}

IEntity* CollideEntityOfCollidable(const CPhysCollidable* collidable) {
    return CoShapeIsBody(collidable) ? CollideEntityFromUserData(collidable->GetUserData()) : nullptr;
}

// Appends in the order the kit reports, without sorting. The list isn't cleared, and the result
// tells whether it holds anything at all, including entries that were there before the call.
bool CollideRayCastAllHits(const CollideQuerySpace& space, const CPhysPhantom* phantom, const PhysPoint& from,
                           const PhysPoint& to, uint32_t layerMask, std::vector<CollideHit>* hits) {
    CollideSegment segment;
    if (CoShapeClip(space, CoShapeVec(from), CoShapeVec(to), &segment)) {
        CRayCastCollectorAllHits collector(layerMask, segment, hits);
        CoShapeCastRay(space, phantom, segment, layerMask, &collector);
    }
    return !hits->empty();
}

bool CollideRayCastFirstHit(const CollideQuerySpace& space, const CPhysPhantom* phantom, const PhysPoint& from,
                            const PhysPoint& to, uint32_t layerMask, CollideHit* hit) {
    CollideSegment segment;
    *hit = {};
    if (!CoShapeClip(space, CoShapeVec(from), CoShapeVec(to), &segment))
        return false;
    // The collector writes straight into the caller's record each time a closer hit turns up, so
    // the record may change several times during the cast.
    CRayCastCollectorFirstHit collector(layerMask, segment, hit);
    CoShapeCastRay(space, phantom, segment, layerMask, &collector);
    if (!collector.HasHit())
        *hit = {};
    return collector.HasHit();
}

bool CollideRayCastFirstHitFast(const CollideQuerySpace& space, const CPhysPhantom* phantom, const Vec3& from,
                                const Vec3& to, uint32_t layerMask, CollideFastHit* hit) {
    CollideSegment segment;
    *hit = {};
    if (!CoShapeClip(space, from, to, &segment))
        return false;
    CRayCastCollectorFirstHitFast collector(layerMask);
    CoShapeCastRay(space, phantom, segment, layerMask, &collector);
    if (!collector.HasHit())
        return false;
    // The collector keeps no position, so it is rebuilt from the fraction. The segment used must
    // be the clipped one: for a ray from x = 0 to 10 clipped to 2..8, fraction 0.25 means x = 3.5,
    // not 2.5. The fraction handed out is the same clipped one.
    const Vec3 at = CoShapeLerp(segment.from, segment.to, collector.Fraction());
    const Vec3& normal = collector.Normal();
    *hit = {{at.x, at.y, at.z, 0.0f}, {normal.x, normal.y, normal.z, 0.0f}, collector.Fraction()};
    return true;
}

bool CollideShapeCastFirstHit(const CollideQuerySpace& space, const CPhysPhantom* phantom,
                              const CPhysShape* shape, const Quat& rotation, const PhysPoint& from,
                              const PhysPoint& to, uint32_t layerMask, CollideHit* hit) {
    CollideSegment segment;
    *hit = {};
    // The record is zeroed before this point, so a null shape, a null world or a path outside the
    // box leaves it zero.
    if (!shape || !CoShapeClip(space, CoShapeVec(from), CoShapeVec(to), &segment))
        return false;
    CShapeCastCollectorFirstHit collector(layerMask, segment, hit);
    CoShapeLinearCast(space, phantom, shape, rotation, segment, layerMask, &collector);
    return collector.HasHit();
}

bool CollideShapeCastFirstHitFast(const CollideQuerySpace& space, const CPhysPhantom* phantom,
                                  const CPhysShape* shape, const Quat& rotation, const Vec3& from,
                                  const Vec3& to, uint32_t layerMask, Vec4* position, Vec4* normal) {
    // Zeroed before any early return, so the outputs never keep values from an earlier call.
    if (position)
        *position = {};
    if (normal)
        *normal = {};
    CollideSegment segment;
    if (!shape || !CoShapeClip(space, from, to, &segment))
        return false;
    CShapeCastCollectorFirstHitFast collector(layerMask);
    CoShapeLinearCast(space, phantom, shape, rotation, segment, layerMask, &collector);
    if (!collector.HasHit())
        return false;
    if (position)
        *position = {collector.Position().x, collector.Position().y, collector.Position().z, 0.0f};
    if (normal)
        *normal = {collector.Normal().x, collector.Normal().y, collector.Normal().z, 0.0f};
    return true;
}

bool CollideShapeCastAllHits(const CollideQuerySpace& space, const CPhysPhantom* phantom,
                             const CPhysShape* shape, const Quat& rotation, const PhysPoint& from,
                             const PhysPoint& to, uint32_t layerMask, std::vector<CollideHit>* hits) {
    CollideSegment segment;
    if (!shape || !CoShapeClip(space, CoShapeVec(from), CoShapeVec(to), &segment))
        return false;
    CShapeCastCollectorAllHits collector(layerMask, segment, hits);
    CoShapeLinearCast(space, phantom, shape, rotation, segment, layerMask, &collector);
    // Asks the collector rather than the list, since a list with older entries isn't empty even
    // when this cast found nothing.
    if (!collector.Added())
        return false;
    // Older entries are sorted in with the new ones. Records at equal distance may end up in any
    // order, because the sort isn't stable.
    std::sort(hits->begin(), hits->end(),
              [](const CollideHit& a, const CollideHit& b) { return a.distance < b.distance; });
    return true;
}

bool CollideShapeGetPenetrations(const CollideQuerySpace& space, const CPhysShape* shape,
                                 const Quat& rotation, const Vec3& position,
                                 std::vector<CollidePenetration>* out) {
    CPenetrationCollectorAllHits collector(out);
    // Done before the checks below, so a null world or shape gives an empty list and false instead
    // of old contents.
    collector.Reset();
    if (space.world && shape)
        space.world->GetPenetrations(shape, {rotation, position}, 0xFFFFFFFFu, &collector);
    return !out->empty();
}

// Creates no list, so it is the cheaper call when only the fact of an overlap matters. A null
// world or shape counts as no overlap.
bool CollideShapeHasPenetration(const CollideQuerySpace& space, const CPhysShape* shape,
                                const Quat& rotation, const Vec3& position) {
    CPenetrationCollectorFirstHit collector;
    if (space.world && shape)
        space.world->GetPenetrations(shape, {rotation, position}, 0xFFFFFFFFu, &collector);
    return collector.HasHit();
}

} // namespace MapCollide
