// The character proxy: a convex shape moved through the world by its own
// manifold of closest points, the plane solver and sweeps of the shape.

#include "Kits/Physics/PhysCharacter.h"
#include "Kits/Physics/PhysCharacterSolver.h"
#include "Kits/Physics/PhysInternal.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Moves a convex shape, held by a phantom, through a physics world. A closest-point query fills a
// collector whose points become the manifold; manifold, earlier sweep hits and user planes turn
// into solver planes, and the solved velocity is swept until a hit or the end of the step.
// Collectors may change points on the way, so the normals the queries found are kept beside them.
// Refreshing, support checks and integration share scratch vectors in the impl, so none of them
// may be started on the same proxy from a listener or collector callback.
void CPhysAllPointCollector::AddPoint(const PhysContact& point) {
    m_points.push_back(point);
}

// The reference points into the vector, so the next AddPoint or Reset ends its life; copy the
// point to keep it longer.
const PhysContact& CPhysAllPointCollector::GetPoint(unsigned index) const {
    return index < m_points.size() ? m_points[index] : PHYS_CONTACT_NONE;
}

// Clearing keeps the vector's storage, so a collector reused for each query stops allocating once
// it has seen its largest result.
void CPhysAllPointCollector::Reset() {
    m_points.clear();
}

// A manifold point as the collector kept it, the normal the query found
// for it, and whether it responds.
struct PhysCharacterManifoldEntry {
    PhysContact point;
    // Differs from point.normal only where the collector changed it; GatherSurfaces compares the
    // two to decide whether a guard is needed.
    Vec3 trueNormal;
    // Decided when the feature joins and carried over by each refresh until it leaves.
    bool enabled;
};

// A surface the solver holds the proxy back from, at the current position.
// A guard stands for a surface whose normal the collector changed: along
// its true normal the proxy may sink no deeper than the keep distance.
struct PhysCharProxySurface {
    Vec3 normal;
    Vec3 velocity;
    // For a sweep's hit this is worked out from the proxy's movement since the stop, not asked
    // from the world again.
    float distance;
    CPhysCollidable* body;
    Vec3 point;
    bool guard;
};

// A sweep's hit, kept for the rest of the step: its distance follows the
// proxy from where the sweep stopped.
struct PhysCharProxyHit {
    PhysContact point;
    Vec3 stopPosition;
};

namespace {

// Position and normal are left out on purpose: a contact that wanders over one triangle stays the
// same feature and keeps its enabled state.
bool PhysCharProxySameFeature(const PhysContact& a, const PhysContact& b) {
    return a.b == b.b && a.childB == b.childB && a.triangleB == b.triangleB;
}

// Every hit of a sweep, into the list given.
class CPhysCharProxyHitList : public IPhysRayCollector {
public:
    explicit CPhysCharProxyHitList(std::vector<PhysRayHit>* hits) : m_hits(hits) {}
    void AddHit(const PhysRayHit& hit) override { m_hits->push_back(hit); }
    // Hits already found must not shorten the cast: Sweep may pass over the nearest one when it
    // does not respond and then needs those behind it.
    float GetEarlyOutFraction() const override { return 1.0f; }

private:
    std::vector<PhysRayHit>* m_hits;
};

// The points of the proxy's queries within the tolerance, named after the
// phantom.
class CPhysCharProxyNamer : public IPhysPointCollector {
public:
    CPhysCharProxyNamer(CPhysCollidable* phantom, float tolerance, std::vector<PhysContact>* found)
        : m_phantom(phantom), m_tolerance(tolerance), m_found(found) {}

    void AddPoint(const PhysContact& point) override {
        // Penetrating points have a negative distance and pass this test.
        if (point.distance > m_tolerance)
            return;
        PhysContact named = point;
        named.a = m_phantom;
        m_found->push_back(named);
    }

private:
    CPhysCollidable* m_phantom;
    float m_tolerance;
    std::vector<PhysContact>* m_found;
};

// The normal the query found for a point the collector kept: that of the
// found point of the same feature nearest to it (the collector's own when
// there is none).
Vec3 PhysCharProxyTrueNormal(const PhysContact& kept, const std::vector<PhysContact>& found) {
    Vec3 normal = kept.normal;
    float best = 3.40282e38f;
    for (const PhysContact& f : found) {
        // One feature can yield several points, so the nearest position picks among them. A
        // collector that changes the collidable, child or triangle finds no match and its own
        // normal is used.
        const float apart = MathLengthSq(f.position - kept.position);
        if (PhysCharProxySameFeature(f, kept) && apart < best) {
            best = apart;
            normal = f.normal;
        }
    }
    return MathNormalizeCopy(normal, 1e-6f);
}

// The same for a sweep's hit, by feature and fraction.
Vec3 PhysCharProxyTrueHitNormal(const PhysContact& kept, const std::vector<PhysRayHit>& hits) {
    for (const PhysRayHit& h : hits) {
        // Exact equality of the fractions works because Sweep copies the fraction unchanged into
        // the point's distance. A collector that alters the distance loses the match and falls
        // back to the kept normal.
        if (h.collidable == kept.b && h.childIndex == kept.childB && h.triangleIndex == kept.triangleB &&
            h.fraction == kept.distance)
            return MathNormalizeCopy(h.normal, 1e-6f);
    }
    return MathNormalizeCopy(kept.normal, 1e-6f);
}

Vec3 PhysCharProxyBodyVelocity(CPhysCollidable* collidable, const Vec3& point) {
    if (!collidable || collidable->GetKind() != PHYS_COLLIDABLE_BODY)
        return {0, 0, 0};
    const btRigidBody* body = static_cast<CPhysBody*>(collidable)->GetImpl()->m_body;
    // The offset is taken from the centre of mass, so spin counts: a body turning at 2 rad/s about
    // z moves a point 3 units along x from its centre at 6 units/s along y.
    return PhysFromBt(body->getVelocityInLocalPoint(PhysToBt(point) - body->getCenterOfMassPosition()));
}

bool PhysCharProxyIsMoving(const CPhysCollidable* collidable) {
    return collidable && collidable->GetKind() == PHYS_COLLIDABLE_BODY &&
           static_cast<const CPhysBody*>(collidable)->GetMotionType() != PHYS_MOTION_FIXED;
}

// The speed along a surface's normal that keeps the gap: the gap beyond
// the keep distance may close within the seconds; inside it the proxy
// backs out, at most at the recovery speed.
float PhysCharProxyGapSpeed(float distance, float keep, float seconds, float recoverySpeed) {
    // The result is the least speed along the normal, negative while closing is allowed. With keep
    // 0.05 and 0.1 seconds, a distance of 0.15 gives -1, 0.03 gives 0.2, and -0.1 would give 1.5
    // but is capped at a recovery speed of 1. The seconds must be above zero.
    if (distance >= keep)
        return -(distance - keep) / seconds;
    return std::min(recoverySpeed, (keep - distance) / seconds);
}

}  // namespace

class CPhysCharacterProxyImpl {
public:
    // Gives back the reference that Create took on the phantom.
    ~CPhysCharacterProxyImpl() { PhysRelease(m_info.shapePhantom); }

    // The phantom's transform is the only record of the current position; m_info.position stays
    // what Create was given.
    Vec3 GetPosition() const { return m_info.shapePhantom->GetTransform().translation; }
    // Into the collector; found gets the points as the query found them.
    void QueryClosest(const Vec3& position, IPhysPointCollector* collector, std::vector<PhysContact>* found);
    void UpdateManifold(CPhysCharacterProxy* proxy, const CPhysAllPointCollector& collector,
                        const std::vector<PhysContact>& found);
    bool IsFeatureEnabled(const PhysContact& point) const;
    bool OfferHit(CPhysCharacterProxy* proxy, const PhysContact& point);
    void GatherSurfaces(const Vec3& position, const std::vector<PhysCharProxyHit>& hits,
                        std::vector<PhysCharProxySurface>& out) const;
    void BuildPlanes(const std::vector<PhysCharProxySurface>& surfaces, float seconds,
                     std::vector<PhysSolverPlane>& planes, std::vector<int>& sources) const;
    Vec3 Solve(const std::vector<PhysCharProxySurface>& surfaces, float seconds, const Vec3& wanted,
               bool push);
    Vec3 ApplyFriction(const std::vector<PhysCharProxySurface>& surfaces, const std::vector<PhysSolverPlane>& planes,
                       const std::vector<int>& sources, const Vec3& wanted, const Vec3& solved) const;
    void Push(const std::vector<PhysCharProxySurface>& surfaces, const std::vector<PhysSolverPlane>& planes,
              const std::vector<int>& sources, const Vec3& wanted, const Vec3& solved, float seconds) const;
    bool Sweep(CPhysCharacterProxy* proxy, const Vec3& displacement, CPhysAllPointCollector* castCollector,
               PhysContact* hit, float* stop);

    // Create normalizes up and clamps userPlanes in this copy; position and velocity in it are
    // starting values only.
    PhysCharacterProxyInfo m_info;
    // The points of the last closest-point query and where it was asked,
    // kept while the world is held.
    bool m_worldHeld = false;
    // True only while m_keptPoints belong to m_keptPlacement and were found during a hold. Outside
    // a hold m_keptPoints is mere scratch.
    bool m_queryKept = false;
    PhysTransform m_keptPlacement = {};
    std::vector<PhysContact> m_keptPoints;
    Vec3 m_velocity = {0, 0, 0};
    // Compared with normal . up, so a larger dot product means a flatter surface and anything at
    // or above this can be stood on.
    float m_maxSlopeCosine = 0.0f;
    IPhysCharacterListener* m_listener = nullptr;
    std::vector<PhysCharacterManifoldEntry> m_manifold;
    std::vector<PhysCharacterPlane> m_userPlanes;
    // Scratch of the queries and the solver, kept for its storage.
    std::vector<PhysContact> m_found;
    // Between refreshes this holds the manifold before the last one, left there by the swap in
    // UpdateManifold.
    std::vector<PhysCharacterManifoldEntry> m_nextManifold;
    std::vector<PhysCharProxySurface> m_surfaces;
    std::vector<PhysCharProxyHit> m_stepHits;
    std::vector<PhysSolverPlane> m_planes;
    // Runs parallel to m_planes: the same index names the plane and its surface.
    std::vector<int> m_sources;
    std::vector<PhysRayHit> m_sweepHits;
    std::vector<std::pair<float, PhysContact>> m_stops;
};

namespace {

// Compared bit for bit rather than within a tolerance, so the slightest move or turn leads to a
// new query instead of stale points.
bool PhysCharProxySamePlacement(const PhysTransform& a, const PhysTransform& b) {
    return a.translation.x == b.translation.x && a.translation.y == b.translation.y &&
           a.translation.z == b.translation.z && a.rotation.x == b.rotation.x && a.rotation.y == b.rotation.y &&
           a.rotation.z == b.rotation.z && a.rotation.w == b.rotation.w;
}

}  // namespace

void CPhysCharacterProxyImpl::QueryClosest(const Vec3& position, IPhysPointCollector* collector,
                                           std::vector<PhysContact>* found) {
    CPhysPhantom* phantom = m_info.shapePhantom;
    CPhysWorld* world = phantom->GetWorld();
    if (!world)
        return;
    PhysTransform placement = phantom->GetTransform();
    // The rotation comes from the phantom, the position from the caller.
    placement.translation = position;
    if (!m_queryKept || !PhysCharProxySamePlacement(placement, m_keptPlacement)) {
        m_keptPoints.clear();
        CPhysWorldImpl* worldImpl = world->GetImpl();
        const float reach = m_info.keepContactTolerance;
        const Aabb box = phantom->GetShape()->GetAabb(placement);
        CPhysCandidateList candidates;
        // The box grows by the tolerance on each side; otherwise a surface that is near but does
        // not overlap the shape's box would never become a candidate.
        worldImpl->Candidates(PhysToBt(box.min - Vec3{reach, reach, reach}),
                              PhysToBt(box.max + Vec3{reach, reach, reach}),
                              worldImpl->m_layers.GetRow(phantom->GetLayer()), candidates.Get());
        CPhysCharProxyNamer namer(phantom, reach, &m_keptPoints);
        for (CPhysCollidable* candidate : candidates.Get())
            PhysQueryPenetration(&worldImpl->m_world, candidate, PhysObjectOf(candidate), phantom->GetShape(),
                                 placement, &namer, reach);
        m_keptPlacement = placement;
        // Outside a hold this stays false, so the next call queries again, and a hold begun later
        // cannot pick up points found before it.
        m_queryKept = m_worldHeld;
    }
    // The raw points are what is kept, and they are replayed through the collector on each call. A
    // refresh and a support check at one placement can thus use different collectors and still
    // share a query.
    for (const PhysContact& point : m_keptPoints) {
        found->push_back(point);
        collector->AddPoint(point);
    }
}

// The collector's points become the manifold; the listener hears of the
// features that join and leave it.
void CPhysCharacterProxyImpl::UpdateManifold(CPhysCharacterProxy* proxy, const CPhysAllPointCollector& collector,
                                             const std::vector<PhysContact>& found) {
    std::vector<PhysCharacterManifoldEntry>& next = m_nextManifold;
    next.clear();
    for (unsigned i = 0; i < collector.GetPointCount(); ++i) {
        const PhysContact& point = collector.GetPoint(i);
        // A feature already in the old manifold keeps its earlier decision, and the listener is
        // not asked again.
        auto known = std::find_if(m_manifold.begin(), m_manifold.end(), [&](const PhysCharacterManifoldEntry& e) {
            return PhysCharProxySameFeature(e.point, point);
        });
        // Several points of one feature in the same refresh share a decision, so the listener is
        // asked once for the feature.
        auto seen = std::find_if(next.begin(), next.end(), [&](const PhysCharacterManifoldEntry& e) {
            return PhysCharProxySameFeature(e.point, point);
        });
        bool enabled = true;
        if (seen != next.end())
            enabled = seen->enabled;
        else if (known != m_manifold.end())
            enabled = known->enabled;
        else if (m_listener)
            enabled = m_listener->OnContactAdded(proxy, point);
        next.push_back({point, PhysCharProxyTrueNormal(point, found), enabled});
    }
    // After the swap next holds the old manifold, which the removal loop reads. OnContactAdded
    // therefore runs with the old manifold in place, OnContactRemoved with the new one.
    std::swap(m_manifold, next);
    if (!m_listener)
        return;
    for (const PhysCharacterManifoldEntry& old : next) {
        if (!std::any_of(m_manifold.begin(), m_manifold.end(),
                         [&](const PhysCharacterManifoldEntry& e) { return PhysCharProxySameFeature(e.point, old.point); }))
            m_listener->OnContactRemoved(proxy, old.point);
    }
}

// A feature that is not in the manifold counts as enabled; a single disabled entry of the feature
// is enough to refuse it.
bool CPhysCharacterProxyImpl::IsFeatureEnabled(const PhysContact& point) const {
    return std::none_of(m_manifold.begin(), m_manifold.end(), [&](const PhysCharacterManifoldEntry& e) {
        return !e.enabled && PhysCharProxySameFeature(e.point, point);
    });
}

// A sweep's hit on a feature outside the manifold joins it (the listener
// deciding); the answer is whether it responds.
bool CPhysCharacterProxyImpl::OfferHit(CPhysCharacterProxy* proxy, const PhysContact& point) {
    if (std::any_of(m_manifold.begin(), m_manifold.end(),
                    [&](const PhysCharacterManifoldEntry& e) { return PhysCharProxySameFeature(e.point, point); }))
        return IsFeatureEnabled(point);
    const bool enabled = !m_listener || m_listener->OnContactAdded(proxy, point);
    PhysContact joined = point;
    // The hit's distance is a fraction of the sweep, not a length. The sweep is aimed to stop at
    // the keep distance, so that is what the manifold gets.
    joined.distance = m_info.keepDistance;
    m_manifold.push_back({joined, MathNormalizeCopy(point.normal, 1e-6f), enabled});
    return enabled;
}

void CPhysCharacterProxyImpl::GatherSurfaces(const Vec3& position, const std::vector<PhysCharProxyHit>& hits,
                                             std::vector<PhysCharProxySurface>& out) const {
    out.clear();
    for (const PhysCharacterManifoldEntry& entry : m_manifold) {
        if (!entry.enabled)
            continue;
        const PhysContact& p = entry.point;
        const Vec3 normal = MathNormalizeCopy(p.normal, 1e-6f);
        const Vec3 velocity = PhysCharProxyBodyVelocity(p.b, p.position);
        out.push_back({normal, velocity, p.distance, p.b, p.position, false});
        // Normals within about 0.8 degrees of each other count as unchanged and need no guard.
        if (MathDot(normal, entry.trueNormal) < 0.9999f)
            out.push_back({entry.trueNormal, velocity, p.distance, p.b, p.position, true});
    }
    for (const PhysCharProxyHit& hit : hits) {
        const PhysContact& p = hit.point;
        const Vec3 normal = MathNormalizeCopy(p.normal, 1e-6f);
        // Only movement along the normal changes the gap: with a keep distance of 0.05, moving
        // 0.02 towards the surface since the stop leaves 0.03. Hits need no enabled test here,
        // since Integrate stores only those that responded.
        out.push_back({normal, PhysCharProxyBodyVelocity(p.b, p.position),
                       m_info.keepDistance + MathDot(normal, position - hit.stopPosition), p.b, p.position, false});
    }
}

// One solver plane per surface, and for a surface too steep to stand on a
// wall beside it; guards let the gap reach minus the keep distance, user
// planes keep no gap. sources names each plane's surface (-1: a guard, a
// wall or a user plane).
void CPhysCharacterProxyImpl::BuildPlanes(const std::vector<PhysCharProxySurface>& surfaces, float seconds,
                                          std::vector<PhysSolverPlane>& planes, std::vector<int>& sources) const {
    planes.clear();
    sources.clear();
    const Vec3& up = m_info.up;
    const float recovery = m_info.penetrationRecoverySpeed;
    for (size_t i = 0; i < surfaces.size(); ++i) {
        const PhysCharProxySurface& s = surfaces[i];
        if (MathLengthSq(s.normal) == 0.0f)
            continue;
        // A guard at distance -0.02 with a keep distance of 0.05 may sink 0.03 further, which over
        // 0.1 seconds allows a speed of 0.3 into the surface.
        const float gap =
            PhysCharProxyGapSpeed(s.distance, s.guard ? -m_info.keepDistance : m_info.keepDistance, seconds, recovery);
        planes.push_back({s.normal, MathDot(s.velocity, s.normal) + gap});
        sources.push_back(s.guard ? -1 : static_cast<int>(i));
        if (s.guard)
            continue;
        const float rise = MathDot(s.normal, up);
        // Surfaces that are nearly vertical or overhang already act as walls, and flat enough ones
        // may be walked on. With a maximum slope of 60 degrees the cosine is 0.5: a normal of
        // (0.8, 0, 0.6) gets no wall, (0.96, 0, 0.28) gets the wall (1, 0, 0).
        if (rise <= 0.01f || rise >= m_maxSlopeCosine)
            continue;
        // Taking the upward part out leaves a wall along the slope's foot. With the slope's plane
        // alone, walking into it would be turned into a climb.
        const Vec3 wall = MathNormalizeCopy(s.normal - up * rise, 1e-6f);
        if (MathLengthSq(wall) == 0.0f)
            continue;
        planes.push_back({wall, MathDot(s.velocity, wall) + gap});
        // The wall repeats a surface that already has its plane; naming that surface again would
        // apply friction and push its body twice.
        sources.push_back(-1);
    }
    const Vec3 position = GetPosition();
    for (const PhysCharacterPlane& user : m_userPlanes) {
        const Vec3 normal = MathNormalizeCopy(user.normal, 1e-6f);
        if (MathLengthSq(normal) == 0.0f)
            continue;
        // This measures the proxy's position, not the shape's skin, so a plane that should hold
        // the skin has to be set back by the shape's extent.
        const float distance = MathDot(normal, position - user.point);
        planes.push_back({normal, MathDot(user.velocity, normal) + PhysCharProxyGapSpeed(distance, 0.0f, seconds, recovery)});
        sources.push_back(-1);
    }
}

// Friction on the surfaces that took speed off the wanted velocity.
Vec3 CPhysCharacterProxyImpl::ApplyFriction(const std::vector<PhysCharProxySurface>& surfaces,
                                            const std::vector<PhysSolverPlane>& planes,
                                            const std::vector<int>& sources, const Vec3& wanted,
                                            const Vec3& solved) const {
    Vec3 velocity = solved;
    for (size_t i = 0; i < planes.size(); ++i) {
        // The speed the plane demands beyond what was wanted: falling at 5 onto resting ground at
        // the keep distance removes 5. It stands in for the contact pressure.
        const float removed = planes[i].minSpeed - MathDot(wanted, planes[i].normal);
        // Guards, walls and user planes carry no source and so no friction. A plane the solved
        // velocity does not touch is not what holds the proxy, even if the wanted velocity ran
        // into it.
        if (sources[i] < 0 || removed <= 0.0f || !PhysCharacterSolverTouches(planes[i], solved))
            continue;
        const PhysCharProxySurface& s = surfaces[static_cast<size_t>(sources[i])];
        // Friction works on the speed relative to the surface, so a moving platform carries the
        // proxy along. It starts from the velocity the earlier surfaces have already slowed.
        const Vec3 relative = velocity - s.velocity;
        const Vec3 along = s.normal * MathDot(relative, s.normal);
        Vec3 across = relative - along;
        // With static friction 0.5 and 5 removed, a speed along the surface of up to 2.5 stops;
        // above that the dynamic share of it is kept.
        if (MathLength(across) <= m_info.staticFriction * removed)
            across = {0, 0, 0};
        else
            across = across * m_info.dynamicFriction;
        velocity = s.velocity + along + across;
    }
    return velocity;
}

// Dynamic bodies that took speed off the proxy are pushed back.
void CPhysCharacterProxyImpl::Push(const std::vector<PhysCharProxySurface>& surfaces,
                                   const std::vector<PhysSolverPlane>& planes, const std::vector<int>& sources,
                                   const Vec3& wanted, const Vec3& solved, float seconds) const {
    for (size_t i = 0; i < planes.size(); ++i) {
        const float removed = planes[i].minSpeed - MathDot(wanted, planes[i].normal);
        if (sources[i] < 0 || removed <= 0.0f || !PhysCharacterSolverTouches(planes[i], solved))
            continue;
        const PhysCharProxySurface& s = surfaces[static_cast<size_t>(sources[i])];
        if (!s.body || s.body->GetKind() != PHYS_COLLIDABLE_BODY)
            continue;
        CPhysBody* body = static_cast<CPhysBody*>(s.body);
        if (body->GetMotionType() != PHYS_MOTION_DYNAMIC)
            continue;
        // With mass 80, 2 removed, strength 1000 and 0.1 seconds, the mass would give 160 but the
        // strength allows only 100.
        const float impulse = std::min(m_info.characterMass * removed, m_info.characterStrength * seconds);
        btRigidBody* rigid = body->GetImpl()->m_body;
        // A sleeping body is not moved by the simulation, so it has to be woken for the impulse to
        // show.
        rigid->activate(true);
        // The normal points at the proxy, hence the minus sign. The arm from the centre of mass
        // lets an off-centre push turn the body. Only velocities change, so points kept during a
        // hold still match the bodies' places.
        rigid->applyImpulse(PhysToBt(s.normal * -impulse), PhysToBt(s.point) - rigid->getCenterOfMassPosition());
    }
}

Vec3 CPhysCharacterProxyImpl::Solve(const std::vector<PhysCharProxySurface>& surfaces, float seconds,
                                    const Vec3& wanted, bool push) {
    std::vector<PhysSolverPlane>& planes = m_planes;
    std::vector<int>& sources = m_sources;
    BuildPlanes(surfaces, seconds, planes, sources);
    Vec3 solved;
    PhysCharacterSolve(planes.data(), static_cast<unsigned>(planes.size()), wanted, &solved);
    // Static friction 0 with dynamic friction 1 changes nothing, so the second solve is saved.
    if (m_info.staticFriction > 0.0f || m_info.dynamicFriction != 1.0f) {
        const Vec3 rubbed = ApplyFriction(surfaces, planes, sources, wanted, solved);
        // Slowing along one surface can drive the velocity into another plane, so the rubbed
        // velocity is solved against the same planes again.
        PhysCharacterSolve(planes.data(), static_cast<unsigned>(planes.size()), rubbed, &solved);
    }
    if (push && m_info.characterMass > 0.0f)
        Push(surfaces, planes, sources, wanted, solved, seconds);
    return solved;
}

// Where the shape swept along the displacement stops: the keep distance
// short of the first responding hit whose normal the displacement runs
// into, or, where the collector changed a normal that the displacement
// does not run into, the keep distance into the surface along its true
// normal.
bool CPhysCharacterProxyImpl::Sweep(CPhysCharacterProxy* proxy, const Vec3& displacement,
                                    CPhysAllPointCollector* castCollector, PhysContact* hit, float* stop) {
    // Emptied before the world test, so a phantom in no world leaves no hits of an earlier sweep
    // behind.
    castCollector->Reset();
    CPhysPhantom* phantom = m_info.shapePhantom;
    CPhysWorld* world = phantom->GetWorld();
    if (!world)
        return false;
    const PhysTransform from = phantom->GetTransform();
    std::vector<PhysRayHit>& hits = m_sweepHits;
    hits.clear();
    CPhysCharProxyHitList hitList(&hits);
    world->LinearCast(phantom->GetShape(), from, from.translation + displacement,
                      world->GetLayerTable().GetRow(phantom->GetLayer()), &hitList);
    // The collector may change or drop these points, while m_sweepHits keeps the hits as found for
    // the true normals.
    for (const PhysRayHit& h : hits)
        castCollector->AddPoint({phantom, h.collidable, h.position, h.normal, h.fraction, -1, -1, h.childIndex,
                                 h.triangleIndex});
    std::vector<std::pair<float, PhysContact>>& stops = m_stops;
    stops.clear();
    const float keep = m_info.keepDistance;
    for (unsigned i = 0; i < castCollector->GetPointCount(); ++i) {
        const PhysContact& p = castCollector->GetPoint(i);
        // Closing and sinking are lengths over the whole sweep, since the displacement is not
        // normalized; dividing the keep distance by them turns it into a fraction.
        const float closing = -MathDot(MathNormalizeCopy(p.normal, 1e-6f), displacement);
        const float sinking = -MathDot(PhysCharProxyTrueHitNormal(p, hits), displacement);
        // Running 2 units straight into a wall hit at fraction 0.5 with a keep distance of 0.05
        // stops at 0.475; the sinking case with those numbers stops at 0.525. A glancing hit backs
        // off further, but never behind the start. Sinking is ignored when the sweep ends before
        // reaching that depth.
        if (closing > 1e-6f)
            stops.push_back({std::max(0.0f, p.distance - keep / closing), p});
        else if (sinking > 1e-6f && p.distance + keep / sinking < 1.0f)
            stops.push_back({p.distance + keep / sinking, p});
    }
    // Backing off depends on the angle, so the order of the stops can differ from that of the
    // hits.
    std::sort(stops.begin(), stops.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // The listener hears only of hits up to the first that responds; surfaces behind the stop are
    // not reached and must not join the manifold.
    for (const auto& [fraction, p] : stops) {
        if (OfferHit(proxy, p)) {
            *hit = p;
            *stop = fraction;
            return true;
        }
    }
    // The hit and the stop are left untouched here, so the caller's starting fraction of 1 stands.
    return false;
}

// ---------------------------------------------------------------------------

CPhysCharacterProxy* CPhysCharacterProxy::Create(const PhysCharacterProxyInfo& info) {
    CPhysPhantom* phantom = info.shapePhantom;
    // Phantom and shape are tested before anything is allocated, so a refusal leaves no reference
    // taken and the phantom where it was.
    if (!phantom || !phantom->GetShape() || !phantom->GetShape()->GetImpl()->m_queryShape->isConvex())
        return nullptr;
    auto* impl = new CPhysCharacterProxyImpl;
    impl->m_info = info;
    impl->m_info.userPlanes = std::min(info.userPlanes, static_cast<unsigned>(PHYS_CHARACTER_MAX_USER_PLANES));
    impl->m_info.up = MathNormalizeCopy(info.up, 1e-6f);
    if (MathLengthSq(impl->m_info.up) == 0.0f)
        impl->m_info.up = {0, 0, 1};
    impl->m_velocity = info.velocity;
    impl->m_maxSlopeCosine = std::cos(info.maxSlope);
    phantom->AddRef();
    // The phantom is moved to the info's position, wherever it stood before.
    phantom->SetPosition(info.position);
    return new CPhysCharacterProxy(impl);
}

CPhysCharacterProxy::~CPhysCharacterProxy() {
    delete m_impl;
}

Vec3 CPhysCharacterProxy::GetPosition() const {
    return m_impl->GetPosition();
}

// A kept query needs no reset here, because QueryClosest compares placements before it reuses the
// points.
void CPhysCharacterProxy::SetPosition(const Vec3& position) {
    m_impl->m_info.shapePhantom->SetPosition(position);
}

Vec3 CPhysCharacterProxy::GetLinearVelocity() const {
    return m_impl->m_velocity;
}

void CPhysCharacterProxy::SetLinearVelocity(const Vec3& velocity) {
    m_impl->m_velocity = velocity;
}

CPhysPhantom* CPhysCharacterProxy::GetShapePhantom() const {
    return m_impl->m_info.shapePhantom;
}

const PhysCharacterProxyInfo& CPhysCharacterProxy::GetInfo() const {
    return m_impl->m_info;
}

float CPhysCharacterProxy::GetMaxSlopeCosine() const {
    return m_impl->m_maxSlopeCosine;
}

void CPhysCharacterProxy::SetListener(IPhysCharacterListener* listener) {
    m_impl->m_listener = listener;
}

void CPhysCharacterProxy::RefreshManifold(CPhysAllPointCollector* collector) {
    // Without the reset, points from an earlier query would enter the manifold as if they were
    // still near.
    collector->Reset();
    std::vector<PhysContact>& found = m_impl->m_found;
    found.clear();
    m_impl->QueryClosest(GetPosition(), collector, &found);
    m_impl->UpdateManifold(this, *collector, found);
}

void CPhysCharacterProxy::HoldWorld() {
    m_impl->m_worldHeld = true;
}

void CPhysCharacterProxy::ReleaseWorld() {
    // Both flags have to go: with m_queryKept left set, a later query at the same placement would
    // be answered from a world that may have changed.
    m_impl->m_worldHeld = false;
    m_impl->m_queryKept = false;
}

unsigned CPhysCharacterProxy::GetManifoldPointCount() const {
    return static_cast<unsigned>(m_impl->m_manifold.size());
}

// The reference lasts until the manifold next changes, through a refresh or an integration.
const PhysContact& CPhysCharacterProxy::GetManifoldPoint(unsigned index) const {
    return index < m_impl->m_manifold.size() ? m_impl->m_manifold[index].point : PHYS_CONTACT_NONE;
}

bool CPhysCharacterProxy::IsManifoldPointEnabled(unsigned index) const {
    return index < m_impl->m_manifold.size() && m_impl->m_manifold[index].enabled;
}

bool CPhysCharacterProxy::AddUserPlane(const PhysCharacterPlane& plane) {
    // The limit is the info's count, 0 by default, so planes are refused unless the info asked for
    // room. Added planes stay over later steps until cleared.
    if (m_impl->m_userPlanes.size() >= m_impl->m_info.userPlanes)
        return false;
    m_impl->m_userPlanes.push_back(plane);
    return true;
}

void CPhysCharacterProxy::ClearUserPlanes() {
    m_impl->m_userPlanes.clear();
}

unsigned CPhysCharacterProxy::GetUserPlaneCount() const {
    return static_cast<unsigned>(m_impl->m_userPlanes.size());
}

namespace {

// The support planes: a surface one can stand on holds the proxy like
// level ground, a steeper one lets it slide along itself.
void PhysCharProxySupportPlanes(const std::vector<PhysCharProxySurface>& surfaces, const Vec3& up,
                                float maxSlopeCosine, std::vector<PhysSolverPlane>& planes) {
    // Exactly one plane per surface, in the same order: CheckSupport relies on planes[i] belonging
    // to surfaces[i]. The speed is 0, so support is judged as if the surfaces stood still.
    for (const PhysCharProxySurface& s : surfaces)
        planes.push_back({MathDot(s.normal, up) >= maxSlopeCosine ? up : s.normal, 0.0f});
}

}  // namespace

void CPhysCharacterProxy::CheckSupport(const Vec3& direction, CPhysAllPointCollector* collector,
                                       PhysCharacterSurfaceInfo* out) {
    *out = PhysCharacterSurfaceInfo{};
    // What the caller gets when nothing holds the proxy: unsupported, with up as the normal.
    out->surfaceNormal = m_impl->m_info.up;
    const Vec3 down = MathNormalizeCopy(direction, 1e-6f);
    collector->Reset();
    std::vector<PhysContact>& found = m_impl->m_found;
    found.clear();
    m_impl->QueryClosest(GetPosition(), collector, &found);
    std::vector<PhysCharProxySurface>& surfaces = m_impl->m_surfaces;
    surfaces.clear();
    for (unsigned i = 0; i < collector->GetPointCount(); ++i) {
        const PhysContact& p = collector->GetPoint(i);
        const Vec3 normal = MathNormalizeCopy(p.normal, 1e-6f);
        // Surfaces level with the direction or facing along it cannot hold the proxy back. The
        // enabled state comes from the last manifold; a feature not in it counts, and the listener
        // is not asked.
        if (m_impl->IsFeatureEnabled(p) && MathDot(normal, down) < -0.01f)
            surfaces.push_back({normal, PhysCharProxyBodyVelocity(p.b, p.position), p.distance, p.b, p.position, false});
    }
    std::vector<PhysSolverPlane>& planes = m_impl->m_planes;
    planes.clear();
    PhysCharProxySupportPlanes(surfaces, m_impl->m_info.up, m_impl->m_maxSlopeCosine, planes);
    Vec3 moved;
    PhysCharacterSolve(planes.data(), static_cast<unsigned>(planes.size()), down, &moved);
    Vec3 normalSum = {0, 0, 0}, velocitySum = {0, 0, 0};
    float excess = 3.40282e38f;
    unsigned holding = 0;
    for (size_t i = 0; i < surfaces.size(); ++i) {
        // Only planes that limit the solved movement count as support; the others lie near but
        // carry nothing.
        if (!PhysCharacterSolverTouches(planes[i], moved))
            continue;
        const PhysCharProxySurface& s = surfaces[i];
        normalSum = normalSum + s.normal;
        velocitySum = velocitySum + s.velocity;
        excess = std::min(excess, s.distance - m_impl->m_info.keepDistance);
        out->surfaceIsDynamic = out->surfaceIsDynamic || PhysCharProxyIsMoving(s.body);
        ++holding;
    }
    if (holding == 0)
        return;
    // The direction has unit length, so supported means that less than about 3 percent of the
    // movement is left. Going straight down onto a normal of (0.96, 0, 0.28) with a 60 degree
    // limit leaves a squared length of about 0.92: sliding.
    out->supportedState = MathLengthSq(moved) < 0.001f ? PHYS_SUPPORT_SUPPORTED : PHYS_SUPPORT_SLIDING;
    out->surfaceNormal = MathNormalizeCopy(normalSum, 1e-6f);
    // Normal and velocity are averaged over the holding points, so a surface with several points
    // weighs more.
    out->surfaceVelocity = velocitySum / static_cast<float>(holding);
    out->surfaceDistanceExcess = excess;
}

void CPhysCharacterProxy::Integrate(const PhysStepInfo& step, const Vec3& gravity,
                                    CPhysAllPointCollector* castCollector, CPhysAllPointCollector* startCollector) {
    // Written as a negation so that a NaN is turned away along with zero and negative times.
    if (!(step.deltaTime > 0.0f))
        return;
    // Gravity for the whole step goes in once, before the first sweep; the later sweeps only
    // redirect this velocity.
    Vec3 velocity = m_impl->m_velocity + gravity * step.deltaTime;
    float remaining = step.deltaTime;
    std::vector<PhysCharProxyHit>& hits = m_impl->m_stepHits;
    hits.clear();
    std::vector<PhysCharProxySurface>& surfaces = m_impl->m_surfaces;
    // The count bounds the loop when hits stop the proxy at fraction 0 and no time passes. Time
    // left over once it runs out is dropped.
    for (unsigned sweep = 0; sweep < m_impl->m_info.maxCastIterations && remaining > 1e-6f; ++sweep) {
        RefreshManifold(startCollector);
        const Vec3 position = GetPosition();
        // Hits of earlier sweeps stay in for the whole step, so a later solve cannot turn the
        // velocity back into a surface that stopped the proxy.
        m_impl->GatherSurfaces(position, hits, surfaces);
        // Only the first solve pushes bodies; otherwise one step would hand on its impulse again
        // with each sweep.
        velocity = m_impl->Solve(surfaces, remaining, velocity, sweep == 0);
        const Vec3 displacement = velocity * remaining;
        PhysContact hit;
        float fraction = 1.0f;
        // A displacement under a millionth of a unit is applied without a cast.
        if (MathLengthSq(displacement) < 1e-12f || !m_impl->Sweep(this, displacement, castCollector, &hit, &fraction)) {
            SetPosition(position + displacement);
            break;
        }
        SetPosition(position + displacement * fraction);
        // Must follow SetPosition, because the gap to this surface is later measured from the
        // stored stop.
        hits.push_back({hit, GetPosition()});
        // With 0.1 seconds left and a stop at fraction 0.25, the next sweep has 0.075 seconds.
        remaining *= 1.0f - fraction;
    }
    // The solved velocity is what the next step starts from, so speed lost against a surface does
    // not come back.
    m_impl->m_velocity = velocity;
}
