// The character proxy's plane solver (see PhysCharacterSolver.h).

#include "Kits/Physics/PhysCharacterSolver.h"

#include <cmath>

namespace {

// Speeds within this of a bound count as on it.
constexpr float PHYS_SOLVER_TOLERANCE = 1e-4f;
// Normals closer to parallel than this make no pair or triple.
constexpr float PHYS_SOLVER_DEGENERATE = 1e-6f;

// Finds the nearest allowed velocity by trying a finite list of candidates rather than iterating
// towards it. PhysCharacterSolve offers the wanted velocity first, and only when that breaks a
// bound does it offer the points derived from single planes, pairs and triples. Each candidate
// goes through Offer, which keeps the closest one that meets every plane. If none passes, the
// result comes from projecting in turn and the return value is false.
struct CPhysSolverBest {
    Vec3 velocity = {0, 0, 0};
    float distanceSq = 3.40282e38f;
    bool found = false;
};

class CPhysSolverSearch {
public:
    CPhysSolverSearch(const PhysSolverPlane* planes, unsigned count, const Vec3& wanted)
        : m_planes(planes), m_count(count), m_wanted(wanted) {}

    void Offer(const Vec3& candidate) {
        const float distanceSq = MathLengthSq(candidate - m_wanted);
        // The cheap distance test comes first, so the planes are checked only for a candidate that
        // would win. On a tie the earlier candidate stays.
        if (distanceSq >= m_best.distanceSq)
            return;
        for (unsigned i = 0; i < m_count; ++i) {
            if (!PhysCharacterSolverMeets(m_planes[i], candidate))
                return;
        }
        m_best = {candidate, distanceSq, true};
    }

    void OfferPlane(unsigned i) {
        const PhysSolverPlane& p = m_planes[i];
        // Relies on a unit normal. With normal (0,1,0), minSpeed 0 and wanted (3,-2,0), the
        // correction is 2 and the candidate (3,0,0).
        Offer(m_wanted + p.normal * (p.minSpeed - MathDot(m_wanted, p.normal)));
    }

    // The closest point of the line where both bounds hold with equality.
    void OfferPair(unsigned i, unsigned j) {
        const PhysSolverPlane& a = m_planes[i];
        const PhysSolverPlane& b = m_planes[j];
        const float c = MathDot(a.normal, b.normal);
        // Near zero for parallel and for opposite normals, where the division below would blow up.
        const float det = 1.0f - c * c;
        if (det < PHYS_SOLVER_DEGENERATE)
            return;
        const float ra = a.minSpeed - MathDot(m_wanted, a.normal);
        const float rb = b.minSpeed - MathDot(m_wanted, b.normal);
        // Solves alpha + c * beta = ra and c * alpha + beta = rb. With c = 0.6 and ra = rb = 1,
        // det is 0.64 and both come to 0.625.
        const float alpha = (ra - c * rb) / det;
        const float beta = (rb - c * ra) / det;
        Offer(m_wanted + a.normal * alpha + b.normal * beta);
    }

    void OfferTriple(unsigned i, unsigned j, unsigned k) {
        const Vec3& a = m_planes[i].normal;
        const Vec3& b = m_planes[j].normal;
        const Vec3& c = m_planes[k].normal;
        const float det = MathDeterminant(a, b, c);
        if (std::fabs(det) < PHYS_SOLVER_DEGENERATE)
            return;
        // Cramer's rule: dotted with a, the last two terms vanish and the first gives det *
        // minSpeed, so each bound holds exactly.
        const Vec3 point = (MathCross(b, c) * m_planes[i].minSpeed + MathCross(c, a) * m_planes[j].minSpeed +
                            MathCross(a, b) * m_planes[k].minSpeed) /
                           det;
        Offer(point);
    }

    const CPhysSolverBest& GetBest() const { return m_best; }

private:
    const PhysSolverPlane* m_planes;
    unsigned m_count;
    Vec3 m_wanted;
    CPhysSolverBest m_best;
};

// Projection onto each broken plane in turn, a few rounds.
Vec3 PhysSolverProjectInTurn(const PhysSolverPlane* planes, unsigned count, Vec3 velocity) {
    // A later plane can undo an earlier one, hence the repeats. Bounds that conflict stay broken,
    // with the last plane projected onto satisfied.
    for (int round = 0; round < 4; ++round) {
        for (unsigned i = 0; i < count; ++i) {
            const float shortfall = planes[i].minSpeed - MathDot(velocity, planes[i].normal);
            if (shortfall > 0.0f)
                velocity = velocity + planes[i].normal * shortfall;
        }
    }
    return velocity;
}

}  // namespace

bool PhysCharacterSolverMeets(const PhysSolverPlane& plane, const Vec3& velocity) {
    // Without the tolerance, rounding could reject a candidate built to lie exactly on this plane.
    return MathDot(velocity, plane.normal) >= plane.minSpeed - PHYS_SOLVER_TOLERANCE;
}

bool PhysCharacterSolverTouches(const PhysSolverPlane& plane, const Vec3& velocity) {
    return std::fabs(MathDot(velocity, plane.normal) - plane.minSpeed) <= PHYS_SOLVER_TOLERANCE;
}

bool PhysCharacterSolve(const PhysSolverPlane* planes, unsigned count, const Vec3& wanted, Vec3* out) {
    CPhysSolverSearch search(planes, count, wanted);
    search.Offer(wanted);
    // A wanted velocity that passes has distance zero, so nothing can beat it. With no planes it
    // passes at once.
    if (!search.GetBest().found) {
        for (unsigned i = 0; i < count; ++i) {
            search.OfferPlane(i);
            // Starting above i, and k above j, visits each set once: four planes give 4 + 6 + 4
            // candidates.
            for (unsigned j = i + 1; j < count; ++j) {
                search.OfferPair(i, j);
                for (unsigned k = j + 1; k < count; ++k)
                    search.OfferTriple(i, j, k);
            }
        }
    }
    if (search.GetBest().found) {
        *out = search.GetBest().velocity;
        return true;
    }
    *out = PhysSolverProjectInTurn(planes, count, wanted);
    return false;
}
