/*
 * Simulates a ribbon trail: a row of anchors moves each frame and leaves rows of segments behind
 * it, which age, drift and are counted for the vertex builder. SetAnchorTransform records where
 * each anchor is and was, then Advance turns that motion into curves, appends rows to a ring
 * buffer, moves and ages what is there, and updates counts and bounds; Fill hands the result to
 * GrStreakWinFill. All of them share two records, m_commonData and m_advance. Callers place the
 * anchors before each Advance, and a change to the anchor set empties the trail at the next
 * Advance that has at least two anchors.
 */
#include "Engine/Gr/Streak/GrStreak.h"

#include "Engine/Gr/GrDebugModel.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrHermite.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Space/Space.h"

#include <cmath>

namespace {

// Longest step that Advance simulates, in the units of its dt. A longer frame is cut to this, so
// the trail slows down instead of leaping.
constexpr float GR_STREAK_MAX_DT = 0.1f;
// A frame that covers more than this counts as a jump: Advance restarts the strip instead of
// stretching it across the gap.
constexpr float GR_STREAK_RESTART_DISTANCE = 1000.0f;
// Leftover distance at or below this emits no row, so rounding residue after the subtractions in
// GrStreakEmitRows can't add an extra row.
constexpr float GR_STREAK_MIN_ACCUM = 1e-6f;
// Squared length, so moves shorter than 0.001 count as standing still and are never normalised
// into a direction.
constexpr float GR_STREAK_MIN_MOVE_SQ = 1e-6f;
// Advance sets uOffset back to 0 below this. A float near one million only resolves steps of
// 0.0625, so small u steps would be lost further out.
constexpr float GR_STREAK_U_LIMIT = -1000000.0f;
// Cosine of one degree. Steps that are closer to parallel than this give a circle too large to
// solve for reliably.
constexpr float GR_STREAK_STRAIGHT_COS = 0.9998476f;
// Both the length of the stack array in CGrStreakCurves and the limit that selects it; the two
// uses must stay equal.
constexpr unsigned GR_STREAK_STACK_HERMITE_BYTES = 256;

// Definitions come from files: a value that is not finite counts as 0.
float GrStreakFinite(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

Vec3 GrStreakFinite(const Vec3& v) {
    return {GrStreakFinite(v.x), GrStreakFinite(v.y), GrStreakFinite(v.z)};
}

// When a is NaN the comparison is false and b comes back, so a NaN life minus dt turns into the 0
// passed as b in GrStreakMoveSegments.
float GrStreakMax(float a, float b) {
    return a > b ? a : b;
}

Vec3 GrStreakMin(const Vec3& a, const Vec3& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}

Vec3 GrStreakMax(const Vec3& a, const Vec3& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}

bool GrStreakInRange(const Vec3& v) {
    return std::fabs(v.x) <= GR_DYNASET_BOUNDS_LIMIT && std::fabs(v.y) <= GR_DYNASET_BOUNDS_LIMIT &&
           std::fabs(v.z) <= GR_DYNASET_BOUNDS_LIMIT;  // false for NaN
}

// Maps a logical index, 0 being the oldest segment, to its slot in the ring. With capacity 12 and
// start 10, index 3 lands in slot 1. The ring must have been allocated, as a capacity of 0 would
// divide by zero.
GrStreakSegment& GrStreakSegmentAt(const GrStreakCommon& common, uint32_t index) {
    return common.segments[(common.segmentStart + index) % common.segmentCapacity];
}

// Whole rows held. Each row has one segment per anchor, so logical index row * anchorCount is the
// first segment of a row; the other helpers rely on that.
uint32_t GrStreakRows(const GrStreakCommon& common) {
    return common.anchorCount ? common.segmentCount / common.anchorCount : 0;
}

// Removes rows from the old end by moving segmentStart on; the segments themselves stay where they
// are. Every remaining logical index shifts down by the number dropped.
void GrStreakDropRows(GrStreakCommon* common, uint32_t rows) {
    for (uint32_t i = 0; i < rows * common->anchorCount; ++i) {
        ASSERTMSG(common->segmentCount, "common.segmentCount");
        if (!common->segmentCount)
            return;
        common->segmentStart = uint16_t((common->segmentStart + 1) % common->segmentCapacity);
        --common->segmentCount;
    }
}

// The oldest row has nothing before it to join, so its break flag must be set again whenever rows
// in front of it have been dropped.
void GrStreakMarkOldestBroken(const GrStreakCommon& common) {
    for (uint32_t i = 0; i < common.anchorCount && i < common.segmentCount; ++i)
        GrStreakSegmentAt(common, i).flags |= GR_STREAK_SEGMENT_BREAK;
}

GrStreakSegment* GrStreakAllocRing(uint32_t capacity, unsigned category) {
    return static_cast<GrStreakSegment*>(MemAlloc(MEM_ARENA_DEFAULT, capacity * unsigned(sizeof(GrStreakSegment)),
                                                  16, false, __FILE__, __LINE__, category, 0));
}

// Throws every segment away and sizes the ring for four times the anchors'
// row rounded up to a power of two.
void GrStreakResetRing(GrStreakCommon* common) {
    common->segmentCount = 0;
    common->segmentStart = 0;
    const uint32_t row = common->anchorCount * uint32_t(sizeof(GrStreakSegment));
    // As an example, 3 anchors with 80-byte segments make a 240-byte row, which rounds up to 256;
    // four times that is 1024 bytes, or 12 whole segments, room for four rows. The row can't be
    // empty, since Advance calls this only with two or more anchors.
    const uint32_t rounded = MathIsPow2(row) ? row : 1u << (MathHighBitPos(row) + 1);
    uint32_t capacity = uint32_t(4ull * rounded / sizeof(GrStreakSegment));
    ASSERTMSG(capacity <= GR_STREAK_MAX_WORD, "newCapacity <= MAX_WORD");
    // segmentCapacity and segmentStart are 16-bit, so the capacity is held to the limit before it
    // is narrowed.
    if (capacity > GR_STREAK_MAX_WORD)
        capacity = GR_STREAK_MAX_WORD;
    MemFree(common->segments);
    common->segments = GrStreakAllocRing(capacity, GR_STREAK_ANCHOR_MEM_CATEGORY);
    common->segmentCapacity = uint16_t(capacity);
}

// Room for one more row: the ring doubles while it may; at its largest the
// oldest row goes.
void GrStreakMakeRoomForRow(GrStreakCommon* common) {
    const uint32_t n = common->anchorCount;
    // Loops because one doubling may still be too small for a long row. At the largest size each
    // pass drops a row instead; this ends because the anchor count is held to the same limit as
    // the ring.
    while (common->segmentCount + n > common->segmentCapacity) {
        const uint32_t old = common->segmentCapacity;
        if (old >= GR_STREAK_MAX_WORD) {
            GrStreakDropRows(common, 1);
            continue;
        }
        uint32_t capacity = old < 8 ? 16 : 2 * old;
        if (capacity > GR_STREAK_MAX_WORD)
            capacity = GR_STREAK_MAX_WORD;
        GrStreakSegment* ring = GrStreakAllocRing(capacity, GR_STREAK_OBJECT_MEM_CATEGORY);
        // Copies in logical order, so the wrapped part is unrolled and the new ring starts at slot
        // 0. References from GrStreakSegmentAt taken before this point are dead afterwards.
        for (uint32_t i = 0; i < common->segmentCount; ++i)
            ring[i] = GrStreakSegmentAt(*common, i);
        MemFree(common->segments);
        common->segments = ring;
        common->segmentCapacity = uint16_t(capacity);
        common->segmentStart = 0;
    }
}

// Counts of dead segments from the oldest: all whole dead rows but the
// newest go, so it stays as the tail; a lone dead row goes too.
void GrStreakDropDeadRows(GrStreakCommon* common) {
    uint32_t dead = 0;
    while (dead < common->segmentCount && GrStreakSegmentAt(*common, dead).life <= 0)
        ++dead;
    const uint32_t rows = dead / common->anchorCount;
    if (!rows)
        return;
    // With three dead rows out of five, two go and the third stays as the end the living rows
    // taper to. When all three rows are dead, two go now and the last one goes at the next
    // Advance.
    GrStreakDropRows(common, rows == 1 && GrStreakRows(*common) == 1 ? 1 : rows - 1);
}

// The drift of the whole trail this frame.
Vec3 GrStreakWander(GrStreakAdvanceRecord* advance, float dt) {
    const Vec3& v = advance->velocity;
    const float speedSq = MathLengthSq(v);
    // Without noise or velocity the drift is a plain straight step. This also keeps the divisions
    // below away from a zero speed, and leaves noiseTime standing still.
    if (advance->noise == 0 || speedSq == 0)
        return v * dt;
    advance->noiseTime += dt;
    const float t = advance->noiseTime;
    // Three sines of unrelated pace and phase trace a smooth, repeatable wandering direction from
    // noiseTime alone, with no random numbers.
    const Vec3 d = MathNormalizeCopy(Vec3{std::sin(3 * t), std::sin(1.5f * t + 1.6f), std::cos(t)}, 0);
    // Follows the wandering direction gradually: dt is the blend weight and is at most 0.1, so at
    // least nine tenths of the old direction goes into each step.
    advance->noiseDirection = MathNormalizeCopy(advance->noiseDirection * (1 - dt) + d * dt, 0);
    // The part of the noise direction that lies along v is taken out, so p only pushes the trail
    // sideways.
    const Vec3 projection = speedSq < 1e-12f ? Vec3{0, 0, 0} : v * (MathDot(advance->noiseDirection, v) / speedSq);
    const Vec3 p = advance->noiseDirection - projection;
    const float speed = std::sqrt(speedSq);
    const Vec3 unit = v / speed;
    // Blends from the unit velocity towards the sideways vector by the noise amount, then scales
    // to this frame's travel. A noise of 0.75 leaves a quarter of the forward motion.
    return (unit + (p - unit) * advance->noise) * (dt * speed);
}

// The velocity of the circle through a, b and c at c, scaled to |c - b|;
// the last step where the points lie nearly on a line.
Vec3 GrStreakArcTangent(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 d1 = c - b;
    const Vec3 d0 = b - a;
    const float l1 = MathLengthSq(d1);
    const float l0 = MathLengthSq(d0);
    // Too short a step has no dependable direction, so the last step itself serves as the tangent.
    if (l1 < GR_STREAK_MIN_MOVE_SQ || l0 < GR_STREAK_MIN_MOVE_SQ)
        return d1;
    const float len1 = std::sqrt(l1);
    const Vec3 u0 = d0 / std::sqrt(l0);
    const Vec3 u1 = d1 / len1;
    // The absolute value also catches a move straight back on itself, where the cross product is
    // just as close to zero as on a straight line.
    if (std::fabs(MathDot(u0, u1)) > GR_STREAK_STRAIGHT_COS)
        return d1;
    const Vec3 normal = MathNormalizeCopy(MathCross(u0, u1), 0);
    const Vec3 mid0 = (a + b) * 0.5f;
    const Vec3 mid1 = (b + c) * 0.5f;
    // In the plane of the three points, across0 and across1 are perpendicular to the two chords.
    // The perpendicular bisectors through mid0 and mid1 meet at the centre of the circle.
    const Vec3 across0 = MathCross(normal, u0);
    const Vec3 across1 = MathCross(normal, u1);
    const float denominator = MathDot(MathCross(across0, across1), normal);
    // Distance along the first bisector to the centre. For a = (1,0,0), b = (0,1,0), c = (-1,0,0),
    // mid0 is (0.5,0.5,0) and s is about 0.707, which puts the centre at the origin; the tangent
    // at c then points along (0,-1,0) with length 1.414, the length of c - b.
    const float s = denominator != 0 ? MathDot(MathCross(mid1 - mid0, across1), normal) / denominator : 0;
    const Vec3 centre = mid0 + across0 * s;
    return MathNormalizeCopy(MathCross(normal, c - centre), 1e-6f) * len1;
}

// The scratch curves of one advance: on the stack for a few anchors.
class CGrStreakCurves {
public:
    // The allocation and the release in the destructor bracket one Advance call, so the object
    // must stay on that call's stack. Copying is deleted because two owners would free the same
    // block.
    explicit CGrStreakCurves(uint32_t count) {
        const unsigned bytes = count * unsigned(sizeof(CHermiteSegment));
        m_curves = bytes <= GR_STREAK_STACK_HERMITE_BYTES
                       ? m_stack
                       : static_cast<CHermiteSegment*>(SpaceAlloc(bytes, false, GR_STREAK_RECORD_MEM_CATEGORY,
                                                                 MEM_ARENA_DEFAULT));
    }
    ~CGrStreakCurves() {
        // Comparing the pointers is how the destructor tells whether there was an allocation at
        // all.
        if (m_curves != m_stack)
            SpaceFree(m_curves);
    }
    CGrStreakCurves(const CGrStreakCurves&) = delete;
    CGrStreakCurves& operator=(const CGrStreakCurves&) = delete;

    CHermiteSegment& operator[](uint32_t i) { return m_curves[i]; }

private:
    CHermiteSegment m_stack[GR_STREAK_STACK_HERMITE_BYTES / sizeof(CHermiteSegment)];
    CHermiteSegment* m_curves;
};

// Centres of the sub-streaks (converging streaks only), by sub-streak
// number.
class CGrStreakCentres {
public:
    CGrStreakCentres(const GrStreakCommon& common, bool loop, bool enabled) {
        // A loop's last anchor is a copy of its first and would pull the centre towards that
        // point, so it is left out.
        const uint32_t count = !enabled ? 0 : loop ? common.anchorCount - 1u : common.anchorCount;
        // Recount numbers sub-streaks in rising order, so the last counted anchor holds the
        // highest number and the count is that plus one.
        m_count = count ? common.anchors[count - 1].subStreak + 1 : 0;
        m_centres = m_count ? static_cast<Vec4*>(SpaceAlloc(m_count * unsigned(sizeof(Vec4)), true,
                                                             GR_STREAK_RECORD_MEM_CATEGORY, MEM_ARENA_DEFAULT))
                            : nullptr;
        for (uint32_t i = 0; i < count; ++i) {
            const GrStreakAnchor& a = common.anchors[i];
            // x, y and z gather the positions and w the number of anchors; the pass below divides
            // by w, so a number without anchors is skipped.
            Vec4& sum = m_centres[a.subStreak < m_count ? a.subStreak : m_count - 1];
            sum = {sum.x + a.position.x, sum.y + a.position.y, sum.z + a.position.z, sum.w + 1};
        }
        for (uint32_t s = 0; s < m_count; ++s)
            if (m_centres[s].w > 0)
                m_centres[s] = {m_centres[s].x / m_centres[s].w, m_centres[s].y / m_centres[s].w,
                                m_centres[s].z / m_centres[s].w, 1};
    }
    ~CGrStreakCentres() {
        if (m_centres)
            SpaceFree(m_centres);
    }
    CGrStreakCentres(const CGrStreakCentres&) = delete;
    CGrStreakCentres& operator=(const CGrStreakCentres&) = delete;

    // May only be called when the object was built enabled and has anchors; otherwise there is no
    // array to read. GrStreakEmission carries a null pointer in that case.
    Vec3 Of(uint32_t subStreak) const {
        const Vec4& c = m_centres[subStreak < m_count ? subStreak : m_count - 1];
        return {c.x, c.y, c.z};
    }

private:
    Vec4* m_centres;
    uint32_t m_count;
};

// What one advance's emission needs besides the records.
struct GrStreakEmission {
    float dt;
    // Applies to the first row only: GrStreakEmitRows takes the struct by value and clears this
    // after that row.
    bool restart;
    CGrStreakCurves* curves;
    const CGrStreakCentres* centres;  // null unless converging
    CRandom* random;
};

// Adds one segment per anchor at a moment t of the way back through this frame: t = 0 is now, t =
// 1 is the start of the frame. Life, u and the curve position all use the same t, so several rows
// from one frame look as if each was dropped in its own time.
void GrStreakAppendRow(GrStreakCommon* common, GrStreakAdvanceRecord* advance, const GrStreakEmission& e, float t) {
    GrStreakMakeRoomForRow(common);
    ASSERTMSG(common->segmentCount + common->anchorCount <= common->segmentCapacity,
              "common.segmentCount < common.segmentCapacity");
    const uint32_t n = common->anchorCount;
    const uint32_t first = common->segmentCount;
    const bool loop = (common->flags & GR_STREAK_FLAG_LOOP) != 0;
    const bool byAge = (common->flags & GR_STREAK_FLAG_U_BY_AGE) != 0;
    for (uint32_t i = 0; i < n; ++i) {
        GrStreakAnchor& a = common->anchors[i];
        GrStreakSegment& s = GrStreakSegmentAt(*common, common->segmentCount++);
        s = {};
        // Alpha is the top byte, so an invisible anchor still lays its segment and keeps the row
        // complete, but with zero alpha.
        const uint32_t hidden = a.state & GR_STREAK_STATE_VISIBLE ? 0xFFFFFFFF : 0x00FFFFFF;
        s.colorStart = a.colorStart & hidden;
        s.colorEnd = a.colorEnd & hidden;
        s.falloff = a.falloff;
        s.lifetime = a.lifetime;
        s.flags = a.flags;
        s.texV = a.texV;
        s.subStreak = a.subStreak;
        // A segment dropped t * dt ago has already lived that long. With a lifetime of 2, dt 0.1
        // and t 0.6 it starts at 1.94.
        s.life = a.lifetime - t * e.dt;
        // Slides from the anchor's present u back to the offset before this frame. When u goes by
        // age it starts at 0, and GrStreakMoveSegments raises it.
        s.u = byAge ? 0 : a.u + t * (advance->prevUOffset - a.u);
        // The closing segment copies the head of its own row, including velocity. With its own
        // jitter it would drift away from the head and open the loop.
        if (loop && i + 1 == n) {
            const GrStreakSegment& head = GrStreakSegmentAt(*common, first);
            s.velocity = head.velocity;
            s.position = head.position;
            s.u = head.u;
            s.flags = head.flags;
            s.subStreak = head.subStreak;
            continue;
        }
        // After a jump the present position is far away, so a restart row is placed where the
        // anchors were, with the u they had there.
        if (e.restart) {
            s.position = a.prevPosition;
            s.u = advance->prevUOffset;
        } else if (common->detached) {
            // The first row after a detachment begins at the anchors' present position and carries
            // the break flag, so no quad spans the gap behind it.
            s.position = a.position;
            s.flags |= GR_STREAK_SEGMENT_BREAK;
        } else {
            (*e.curves)[i].Evaluate(&s.position, 1 - t);
        }
        // This speed covers the distance to the sub-streak's centre in exactly one lifetime, so
        // the segment would arrive there as it dies. The lifetime check keeps the division
        // defined.
        if (e.centres && a.lifetime > 0)
            s.velocity = s.velocity + (e.centres->Of(a.subStreak) - a.position) / a.lifetime;
        if (advance->jitter > 0) {
            float r[3];
            e.random->GetBall(r);
            // Moves a tenth of the way to a new random direction for each row, so neighbouring
            // rows are pushed in similar directions and the trail ripples instead of scattering.
            a.jitterDirection = a.jitterDirection + (Vec3{r[0], r[1], r[2]} - a.jitterDirection) * 0.1f;
            s.velocity = s.velocity + a.jitterDirection * (advance->jitter * 100);
        }
    }
}

// Rows by distance while emitting; after a restart row the trail is
// detached, so the next row starts a new strip.
void GrStreakEmitRows(GrStreakCommon* common, GrStreakAdvanceRecord* advance, GrStreakEmission e, float dist,
                      float spacing) {
    // Rows beyond what the ring can hold would only push each other out.
    const uint32_t maxRows = GR_STREAK_MAX_WORD / common->anchorCount;
    advance->distanceAccum += dist;
    // Written as a negated comparison so that a NaN is replaced by the limit as well.
    if (!(advance->distanceAccum <= spacing * float(maxRows)))
        advance->distanceAccum = spacing * float(maxRows);
    for (uint32_t row = 0; row <= maxRows && (advance->distanceAccum > GR_STREAK_MIN_ACCUM ||
                                              (e.restart && !common->detached));
         ++row) {
        // The accumulated distance, seen as a share of this frame's travel, tells how far back the
        // row belongs. With dist 10 and spacing 4 from an empty accumulator, rows fall at t = 1,
        // 0.6 and 0.2 and leave -2. The next frame starts at 8, so its first row is at 0.8,
        // exactly 4 behind the last one.
        const float ratio = dist != 0 ? advance->distanceAccum / dist : 1.0f;
        const float t = ratio > 0 ? (ratio < 1 ? ratio : 1) : 0;
        GrStreakAppendRow(common, advance, e, t);
        if (e.restart) {
            common->detached = 1;
            advance->distanceAccum = 0;
        } else {
            common->detached = 0;
            advance->distanceAccum -= spacing;
        }
        e.restart = false;
    }
    advance->distanceAccum = GrStreakFinite(advance->distanceAccum);  // an endless spacing
}

// Ages and moves every segment, newest first; answers their box.
void GrStreakMoveSegments(const GrStreakCommon& common, GrStreakAdvanceRecord* advance, float dt, const Vec3& wind,
                          const Vec3& drift, Vec3* boxMin, Vec3* boxMax) {
    // Wind is scaled by the streak's own factor, so a factor of 0 makes the trail ignore it.
    const Vec3 accel = advance->acceleration + wind * advance->wind;
    const bool byAge = (common.flags & GR_STREAK_FLAG_U_BY_AGE) != 0 && advance->maxLifetime > 0;
    advance->maxLife = 0;
    for (uint32_t i = common.segmentCount; i-- > 0;) {
        GrStreakSegment& s = GrStreakSegmentAt(common, i);
        // Life stops at 0, which is the value GrStreakDropDeadRows looks for.
        s.life = GrStreakMax(s.life - dt, 0.0f);
        advance->maxLife = GrStreakMax(advance->maxLife, s.life);
        // Velocity is updated before position, so the new velocity already moves the segment in
        // this step; the drift is added to the position only and never builds up in the velocity.
        s.velocity = s.velocity + accel * dt;
        s.position = s.position + s.velocity * dt + drift;
        // With a maxLifetime of 2 and dt 0.1, u rises by 0.05 a step and reaches 1 after two
        // seconds. Segments with a lifetime of 0 keep their u.
        if (byAge && s.life != s.lifetime)
            s.u += dt / advance->maxLifetime;
        *boxMin = GrStreakMin(*boxMin, s.position);
        *boxMax = GrStreakMax(*boxMax, s.position);
    }
    // While the trail is attached, its newest edge is drawn at the anchors themselves, so their
    // positions belong in the box too.
    if (!common.detached)
        for (uint32_t i = 0; i < common.anchorCount; ++i) {
            *boxMin = GrStreakMin(*boxMin, common.anchors[i].position);
            *boxMax = GrStreakMax(*boxMax, common.anchors[i].position);
        }
}

// Whether row `row` of the trail (the anchors' row after the last segment
// row) is joined to the row before it.
bool GrStreakJoinsPrevious(const GrStreakCommon& common, uint32_t row, uint32_t rows) {
    // Asking past the anchors' row is allowed and answers false; GrStreakUpdateCounts does so with
    // k + 2 when it looks at the newest row.
    if (row == 0 || row > rows)
        return false;
    if (row == rows)
        return !common.detached;
    return !(GrStreakSegmentAt(common, row * common.anchorCount).flags & GR_STREAK_SEGMENT_BREAK);
}

// The counts of the geometry the builder makes of the rows, with as many of
// the oldest rows dropped as keep the vertices within 16-bit indices. For a
// trail starting at row k (the oldest, so broken) the quads come from the
// rows after k joined to the row before them, the shared vertices from the
// rows that are in a quad (row k when row k + 1 joins it).
void GrStreakUpdateCounts(GrStreakCommon* common) {
    const GrStreakRowShape shape = GrStreakGetRowShape(common->anchors, common->anchorCount);
    const bool separate = (common->flags & GR_STREAK_FLAG_SEPARATE_QUADS) != 0;
    const uint32_t rows = GrStreakRows(*common);
    // joined counts rows that form quads with the row before them; drawn counts rows whose
    // vertices are needed. Three attached rows without breaks give 3 joined and 4 drawn, the
    // anchors' row being the fourth.
    struct Tally {
        uint32_t joined;
        uint32_t drawn;
    };
    // Separate quads share nothing and take four vertices each; otherwise each drawn row supplies
    // one vertex per column. The product is 64-bit so that it can't wrap before it is compared
    // with the limit.
    auto vertices = [&](const Tally& t) {
        return separate ? uint64_t(4) * shape.quads * t.joined : uint64_t(shape.columns) * t.drawn;
    };
    Tally after = {0, 0};  // rows after k
    Tally best = {0, 0};
    uint32_t start = rows;
    // Walks from the newest row to the oldest, so that when the vertices run out it is the old end
    // that is given up.
    for (uint32_t k = rows; k-- > 0;) {
        const bool joins = GrStreakJoinsPrevious(*common, k + 1, rows);
        // Row k + 1 is settled once k is the start: it is drawn if it joins row k or if row k + 2
        // joins it. Row k itself is added only in from, since it depends on which row the trail
        // starts with.
        after.joined += joins ? 1 : 0;
        after.drawn += joins || GrStreakJoinsPrevious(*common, k + 2, rows) ? 1 : 0;
        const Tally from = {after.joined, after.drawn + (joins ? 1 : 0)};
        if (vertices(from) > GR_STREAK_MAX_VERTICES)
            break;
        start = k;
        best = from;
    }
    if (start) {
        // If even the newest row doesn't fit, start still equals rows, every segment goes and all
        // counts come out as 0.
        GrStreakDropRows(common, start);
        GrStreakMarkOldestBroken(*common);
    }
    common->quadCount = shape.quads * best.joined;
    common->vertexCount = uint32_t(vertices(best));
    common->indexCount = 6 * common->quadCount;
    // Counts segment rows only; the anchors' row is not included even when it is drawn.
    common->rowCount = rows - start;
}

}  // namespace

// ---- Creation and references ----

uint32_t GrStreakFvf(uint32_t texCoordCount, uint32_t flags) {
    const uint32_t sets = texCoordCount < GR_STREAK_MAX_TEX_COORDS ? texCoordCount : GR_STREAK_MAX_TEX_COORDS;
    // Each texture coordinate set takes one bit from bit 8 upwards: two sets give 0x300.
    uint32_t fvf = GR_FVF_POSITION | GR_FVF_DIFFUSE | ((1u << sets) - 1) << 8;
    if (flags & GR_STREAK_FLAG_LIT)
        fvf |= GR_FVF_NORMAL;
    // Lighting needs the full tangent frame, so it brings in tangent and bitangent even without
    // the tangents flag.
    if (flags & (GR_STREAK_FLAG_LIT | GR_STREAK_FLAG_TANGENTS))
        fvf |= GR_FVF_TANGENT | GR_FVF_BITANGENT;
    return fvf;
}

CGrStreak* GrStreakCreate(uint32_t texCoordCount, const Vec3& acceleration, float spawnDist, float texScale,
                          float noise, float jitter, float wind, const Vec3& velocity, uint32_t flags,
                          uint32_t anchorCapacity) {
    // A loop stores a closing copy of its first anchor and needs a slot for it. The flag's own
    // value is the number added, so this gives one slot only while that flag is bit 0. The 64-bit
    // sum can't wrap for a huge anchorCapacity.
    const uint64_t desiredAnchorCapacity = uint64_t(anchorCapacity) + (flags & GR_STREAK_FLAG_LOOP);
    ASSERT(desiredAnchorCapacity <= GR_STREAK_MAX_WORD);
    const uint32_t capacity =
        desiredAnchorCapacity <= GR_STREAK_MAX_WORD ? uint32_t(desiredAnchorCapacity) : GR_STREAK_MAX_WORD;
    const uint32_t fvf = GrStreakFvf(texCoordCount, flags);
    ASSERT(fvf != 0);
    auto* streak = new (GR_STREAK_OBJECT_MEM_CATEGORY) CGrStreak(fvf, acceleration, spawnDist, texScale, noise, jitter,
                                                                 wind, velocity, flags, capacity);
    streak->IncRef();
    return streak;
}

const GrStreakCommon* GrStreakFromDynaset(const CIGrDynaset* dynaset) {
    ASSERT(dynaset);
    if (!dynaset)
        return nullptr;
    ASSERT(dynaset->GetDynasetType() == GR_DYNASET_TYPE_STREAK);
    // static_cast checks nothing at run time, so the type tag must be compared first. The pointer
    // returned leads into the streak's own record and is valid only while the streak lives.
    if (dynaset->GetDynasetType() != GR_DYNASET_TYPE_STREAK)
        return nullptr;
    return &static_cast<const CGrStreak*>(dynaset)->Common();
}

void* CGrStreak::operator new(size_t bytes, unsigned category) {
    return MemAlloc(MEM_ARENA_DEFAULT, static_cast<unsigned>(bytes), alignof(CGrStreak), true, __FILE__, __LINE__,
                    category, 0);
}

CGrStreak::CGrStreak(uint32_t fvf, const Vec3& acceleration, float spawnDist, float texScale, float noise,
                     float jitter, float wind, const Vec3& velocity, uint32_t flags, uint32_t anchorCapacity)
    : CIGrDynaset(0u, GR_DYNASET_TYPE_STREAK), m_dynaset(this) {
    GrDynasetClearBounds(this);
    GrStreakRecordsCreate(&m_commonData, &m_advance);
    m_commonData->id = GrStreakIdTake();
    m_commonData->anchorCapacity = uint16_t(anchorCapacity);
    m_commonData->anchors =
        static_cast<GrStreakAnchor*>(MemAlloc(MEM_ARENA_DEFAULT, anchorCapacity * unsigned(sizeof(GrStreakAnchor)), 0,
                                              true, __FILE__, __LINE__, GR_STREAK_ANCHOR_MEM_CATEGORY, 0));
    m_commonData->fvf = fvf;
    // Uses SetParamValues and not SetParams, as there are no anchors to recount yet. Lit streaks
    // get the tangents flag to match what GrStreakFvf put in the format.
    SetParamValues(spawnDist, texScale, noise, jitter, wind, acceleration, velocity,
                   flags & GR_STREAK_FLAG_LIT ? flags | GR_STREAK_FLAG_TANGENTS : flags);
    // Begins as if already emitting, so that turning emission on before the first Advance is not
    // taken for a restart.
    m_advance->wasEmitting = 1;
}

CGrStreak::~CGrStreak() {
    // The id and both arrays are reached through the common record, so that record is freed last.
    GrStreakIdRelease(m_commonData->id);
    MemFree(m_commonData->segments);
    MemFree(m_commonData->anchors);
    GrStreakRecordsFree(m_commonData, m_advance);
}

void CGrStreak::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    if (m_refCount && !--m_refCount)
        DecRef();  // the interface's handle reference
}

// All interface references together hold one handle reference: it is taken when the count leaves 0
// and given back by Release when the count returns to 0.
void CGrStreak::AddRef() {
    if (!m_refCount++)
        IncRef();
}

uint32_t CGrStreak::GetRefCount() const {
    return m_refCount;
}

CIGrDynaset* CGrStreak::GetDynaset() {
    return m_dynaset;
}

// ---- Anchors and parameters ----

void CGrStreak::ClearCounts() {
    m_commonData->indexCount = 0;
    m_commonData->quadCount = 0;
    m_commonData->rowCount = 0;
    m_commonData->vertexCount = 0;
}

// Drops the old counts at once, so nothing is drawn from rows that no longer match the anchors.
// With recount false the work waits for Advance, which lets a caller add many anchors and pay for
// one recount.
void CGrStreak::AnchorsChanged(bool recount) {
    ClearCounts();
    m_advance->resetSegments = 1;
    if (recount)
        Recount();
    else
        m_recountPending = true;
}

// Rebuilds what is derived from the anchors: longest lifetime, texture V, and the division into
// sub-streaks. It also requests an empty ring, so each call ends the present trail at the next
// Advance that has at least two anchors.
void CGrStreak::Recount() {
    GrStreakCommon& common = *m_commonData;
    GrStreakAdvanceRecord& advance = *m_advance;
    advance.maxLifetime = 0;
    advance.subStreakCount = 0;
    advance.innerAnchorCount = 0;
    uint32_t subStreak = 0;
    bool inRun = false;
    const uint32_t n = common.anchorCount;
    for (uint32_t i = 0; i < n; ++i) {
        GrStreakAnchor& a = common.anchors[i];
        advance.maxLifetime = GrStreakMax(advance.maxLifetime, a.lifetime);
        // Spreads V evenly across the row unless the caller's values are to be kept: five anchors
        // get 0, 0.25, 0.5, 0.75 and 1.
        if (!(common.flags & GR_STREAK_FLAG_KEEP_TEX_V))
            a.texV = n > 1 ? float(i) / float(n - 1) : 0.0f;
        a.subStreak = subStreak;
        // An anchor marked last closes its run, and the next one opens a new sub-streak. Four
        // anchors with only the fourth marked give one sub-streak with two inner anchors. The
        // final anchor of the array ends its run without the mark, so it isn't counted as inner
        // either.
        if (a.flags & GR_STREAK_ANCHOR_LAST) {
            subStreak += inRun ? 1 : 0;
            inRun = false;
        } else if (!inRun) {
            ++advance.subStreakCount;
            inRun = true;
        } else if (i + 1 < n) {
            ++advance.innerAnchorCount;
        }
    }
    advance.resetSegments = 1;
    ClearCounts();
    m_recountPending = false;
}

bool CGrStreak::CheckAnchor(uint32_t anchor, const char* text) const {
    ASSERTMSG(anchor < m_commonData->anchorCount, text);
    return anchor < m_commonData->anchorCount;
}

// Keeps a loop's closing anchor equal to anchor 0, one group of fields at a time. Every setter
// must call this after writing, or the ends of the loop come apart. It does nothing for other
// anchors or for open streaks.
void CGrStreak::CopyToClosing(uint32_t anchor, EGrStreakAnchorPart part) {
    GrStreakCommon& common = *m_commonData;
    if (anchor != 0 || !IsLoop() || common.anchorCount < 2)
        return;
    GrStreakAnchor& closing = common.anchors[common.anchorCount - 1];
    const GrStreakAnchor& first = common.anchors[0];
    switch (part) {
    case EGrStreakAnchorPart::Definition:
        closing.lifetime = first.lifetime;
        closing.falloff = first.falloff;
        closing.texV = first.texV;
        closing.flags = first.flags;
        closing.state = first.state;
        break;
    case EGrStreakAnchorPart::Colors:
        closing.colorStart = first.colorStart;
        closing.colorEnd = first.colorEnd;
        break;
    case EGrStreakAnchorPart::Motion:
        closing.position = first.position;
        closing.prevPosition = first.prevPosition;
        closing.prevPrevPosition = first.prevPrevPosition;
        closing.tangent = first.tangent;
        closing.prevTangent = first.prevTangent;
        closing.direction = first.direction;
        closing.state = first.state;
        break;
    }
}

// Answers the index for later calls, or GR_STREAK_NO_ANCHOR when the streak is full. In a loop the
// closing copy always stays last: adding A, B and C stores A A, then A B A, then A B C A, and
// answers 0, 1 and 2.
uint32_t CGrStreak::AddAnchor(float lifetime, float falloff, float texV, uint32_t flags, bool recount) {
    GrStreakCommon& common = *m_commonData;
    m_advance->prevUOffset = 0;
    common.uOffset = 0;
    const uint32_t needed = IsLoop() && !common.anchorCount ? 2 : 1;
    const uint32_t index = common.anchorCount;
    ASSERTMSG(index + needed <= common.anchorCapacity, "index < m_commonData->anchorCapacity");
    if (index + needed > common.anchorCapacity)
        return GR_STREAK_NO_ANCHOR;
    GrStreakAnchor anchor = {};
    anchor.lifetime = anchor.life = GrStreakFinite(lifetime);
    anchor.falloff = GrStreakFinite(falloff);
    anchor.texV = GrStreakFinite(texV);
    // Anchor flags are copied into each segment they lay, so a break bit left in here would split
    // the trail at every row.
    anchor.flags = flags & ~GR_STREAK_SEGMENT_BREAK;
    // Makes the first SetAnchorTransform place the anchor outright instead of treating the move
    // from the origin as motion.
    anchor.state = GR_STREAK_STATE_RESET;
    uint32_t result = index;
    if (!IsLoop()) {
        common.anchors[common.anchorCount++] = anchor;
    } else if (!common.anchorCount) {
        common.anchors[0] = common.anchors[1] = anchor;
        common.anchorCount = 2;
        result = 0;
    } else {
        const GrStreakAnchor closing = common.anchors[index - 1];
        common.anchors[index - 1] = anchor;
        common.anchors[common.anchorCount++] = closing;
        result = index - 1;
    }
    AnchorsChanged(recount);
    return result;
}

void CGrStreak::SetAnchor(uint32_t anchor, float lifetime, float falloff, float texV, uint32_t flags) {
    if (!CheckAnchor(anchor, "anchor < (unsigned)m_commonData->anchorCount"))
        return;
    GrStreakAnchor& a = m_commonData->anchors[anchor];
    a.lifetime = GrStreakFinite(lifetime);
    a.falloff = GrStreakFinite(falloff);
    a.texV = GrStreakFinite(texV);
    a.flags = flags & ~GR_STREAK_SEGMENT_BREAK;
    a.state = GR_STREAK_STATE_RESET;
    CopyToClosing(anchor, EGrStreakAnchorPart::Definition);
    AnchorsChanged(true);
}

void CGrStreak::SetAnchorColors(uint32_t anchor, uint32_t colorStart, uint32_t colorEnd) {
    if (!CheckAnchor(anchor, "anchor < m_commonData->anchorCount"))
        return;
    m_commonData->anchors[anchor].colorStart = colorStart;
    m_commonData->anchors[anchor].colorEnd = colorEnd;
    CopyToClosing(anchor, EGrStreakAnchorPart::Colors);
}

void CGrStreak::SetAnchorColorsF(uint32_t anchorIndex, const float* startR, const float* startG,
                                 const float* startB, const float* startA, const float* endR, const float* endG,
                                 const float* endB, const float* endA) {
    if (!CheckAnchor(anchorIndex, "anchorIndex < m_commonData->anchorCount"))
        return;
    const GrStreakAnchor& a = m_commonData->anchors[anchorIndex];
    // A null pointer leaves that channel as it was. Values are clamped to 0 to 1 and rounded down,
    // so 0.5 becomes 127. The shifts put alpha on top, then red, green and blue.
    auto channel = [](uint32_t color, const float* value, uint32_t shift) {
        if (!value)
            return color;
        const float unit = *value > 0 ? (*value < 1 ? *value : 1) : 0;  // NaN as 0
        return (color & ~(0xFFu << shift)) | uint32_t(std::floor(unit * 255.0f)) << shift;
    };
    const uint32_t start =
        channel(channel(channel(channel(a.colorStart, startR, 16), startG, 8), startB, 0), startA, 24);
    const uint32_t end = channel(channel(channel(channel(a.colorEnd, endR, 16), endG, 8), endB, 0), endA, 24);
    SetAnchorColors(anchorIndex, start, end);
}

// Removes from the end of the array. In a loop the closing copy is saved and written into the new
// last slot: A B C A less one becomes A B A. Asking for more than there are changes no anchors,
// but u is back at 0 by then.
void CGrStreak::RemoveAnchors(uint32_t count) {
    GrStreakCommon& common = *m_commonData;
    m_advance->prevUOffset = 0;
    common.uOffset = 0;
    ASSERT(count <= (unsigned)common.anchorCount);
    if (count > common.anchorCount)
        return;
    if (IsLoop() && common.anchorCount) {
        const GrStreakAnchor closing = common.anchors[common.anchorCount - 1];
        common.anchorCount = uint16_t(common.anchorCount - count);
        if (common.anchorCount)
            common.anchors[common.anchorCount - 1] = closing;
    } else {
        common.anchorCount = uint16_t(common.anchorCount - count);
    }
    ASSERTMSG(common.anchorCount > 1, "m_commonData->anchorCount > 1");
    AnchorsChanged(true);
}

void CGrStreak::SetParamValues(float spawnDist, float texScale, float noise, float jitter, float wind,
                               const Vec3& acceleration, const Vec3& velocity, uint32_t flags) {
    GrStreakCommon& common = *m_commonData;
    GrStreakAdvanceRecord& advance = *m_advance;
    common.spawnDist = GrStreakFinite(spawnDist);
    texScale = GrStreakFinite(texScale);
    // A scale of 0, or one so small that its inverse overflows, gives 0, and u then stays put as
    // the trail moves.
    common.invTexScale = texScale != 0 ? GrStreakFinite(1.0f / texScale) : 0.0f;
    common.flags = flags;
    advance.noise = GrStreakFinite(0.75f * noise);
    advance.jitter = GrStreakFinite(jitter);
    advance.wind = GrStreakFinite(wind);
    advance.acceleration = GrStreakFinite(acceleration);
    advance.velocity = GrStreakFinite(velocity);
}

// Changing any parameter goes through Recount, so the present trail is discarded at the next
// Advance with at least two anchors.
void CGrStreak::SetParams(float spawnDist, float texScale, float noise, float jitter, float wind,
                          const Vec3& acceleration, const Vec3& velocity, uint32_t flags) {
    SetParamValues(spawnDist, texScale, noise, jitter, wind, acceleration, velocity, flags);
    GrDynasetClearBounds(this);
    Recount();
}

void CGrStreak::SetEmitting(bool on) {
    m_advance->emitting = on ? 1 : 0;
}

void CGrStreak::SetAnchorTransform(uint32_t anchorIndex, const Transform& matrix, bool visible) {
    if (!CheckAnchor(anchorIndex, "anchorIndex < m_commonData->anchorCount"))
        return;
    GrStreakAnchor& a = m_commonData->anchors[anchorIndex];
    // The translation is the fourth column of the matrix, and down is the negated second column.
    const Vec3 position = {matrix.m[0][3], matrix.m[1][3], matrix.m[2][3]};
    const Vec3 down = {-matrix.m[0][1], -matrix.m[1][1], -matrix.m[2][1]};
    // A fresh anchor, or one updated while the streak was not emitting, gets its whole history set
    // to the present position. Emission then starts without a streak from wherever the anchor was
    // before.
    if ((a.state & GR_STREAK_STATE_RESET) || !m_advance->wasEmitting) {
        a.state = GR_STREAK_STATE_SECOND_UPDATE;
        a.position = a.prevPosition = a.prevPrevPosition = position;
        a.tangent = a.prevTangent = down;
        a.direction = {0, 0, 0};
    } else {
        // The three positions shift back by one in this order; another order would overwrite a
        // value still needed.
        a.prevPrevPosition = a.prevPosition;
        a.prevPosition = a.position;
        a.position = position;
        const Vec3 move = a.position - a.prevPosition;
        a.direction = MathLengthSq(move) < GR_STREAK_MIN_MOVE_SQ ? -m_advance->defaultDirection
                                                                 : MathNormalizeCopy(move, 0);
        a.prevTangent = a.tangent;
        // After a reset only two different positions exist, too few for a circle, so this once the
        // tangent is the down axis scaled to the move. From the following update on, the arc
        // through three positions gives it.
        if (a.state & GR_STREAK_STATE_SECOND_UPDATE) {
            a.state &= ~GR_STREAK_STATE_SECOND_UPDATE;
            a.tangent = down * MathLength(move);
        } else {
            a.tangent = GrStreakArcTangent(a.prevPrevPosition, a.prevPosition, a.position);
        }
    }
    a.state = visible ? a.state | GR_STREAK_STATE_VISIBLE : a.state & ~GR_STREAK_STATE_VISIBLE;
    CopyToClosing(anchorIndex, EGrStreakAnchorPart::Motion);
}

float CGrStreak::GetMaxLife() const {
    return m_advance->maxLife;
}

// ---- The simulation ----

void CGrStreak::Advance(float dt, const Vec3& wind, float scale) {
    // The negated test also turns away a NaN dt.
    if (!(dt > 0))
        return;
    dt = dt < GR_STREAK_MAX_DT ? dt : GR_STREAK_MAX_DT;
    // Must come before the resetSegments test below, since Recount is what sets that flag and
    // clears the pending one.
    if (m_recountPending)
        Recount();
    GrStreakCommon& common = *m_commonData;
    GrStreakAdvanceRecord& advance = *m_advance;
    const uint32_t n = common.anchorCount;
    Vec3 boxMin = {0, 0, 0};
    Vec3 boxMax = {0, 0, 0};
    bool hasBox = false;
    if (n >= 2) {
        if (advance.resetSegments) {
            advance.resetSegments = 0;
            GrStreakResetRing(&common);
        }
        // Runs before new rows are laid, so that dead ones free their space and the ring grows
        // less often.
        GrStreakDropDeadRows(&common);
        const Vec3 drift = GrStreakFinite(GrStreakWander(&advance, dt));
        CGrStreakCurves curves(n);
        float maxMove = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const GrStreakAnchor& a = common.anchors[i];
            curves[i].Set(a.prevPosition + drift, a.position, a.prevTangent, a.tangent);
            if (a.state & GR_STREAK_STATE_VISIBLE)
                maxMove = GrStreakMax(maxMove, MathLength(a.position - a.prevPosition));
        }
        // Travel of the frame: the drift plus the farthest move among visible anchors. Hidden ones
        // don't count, so a wholly hidden streak lays rows for its drift only.
        const float dist = GrStreakFinite(MathLength(drift) + maxMove);
        // Keeps the offset of the frame's start before it changes, as GrStreakAppendRow blends
        // between the two.
        advance.prevUOffset = common.uOffset;
        const float du = scale != 0 ? common.invTexScale * dist / scale : 0.0f;
        if (!(common.flags & GR_STREAK_FLAG_U_BY_AGE)) {
            // u runs downwards with distance: with an invTexScale of 0.5, a dist of 4 and a scale
            // of 1 it falls by 2. Segments keep the value they were laid with, so the texture
            // stays put along the trail.
            common.uOffset -= du > 0 ? du : 0.0f;
            if (common.uOffset < GR_STREAK_U_LIMIT)
                common.uOffset = 0;
            for (uint32_t i = 0; i < n; ++i)
                common.anchors[i].u = common.uOffset;
        }
        const bool restart = dist > GR_STREAK_RESTART_DISTANCE || (advance.emitting && !advance.wasEmitting);
        const float spacing = common.spawnDist * scale;
        // A spacing of 0, below 0 or NaN counts as not emitting, since subtracting it would never
        // use up the distance. The trail is then cut loose from the anchors and left to age.
        if (!advance.emitting || !(spacing > 0)) {
            if (advance.wasEmitting)
                common.detached = 1;
        } else {
            const bool converge = (common.flags & GR_STREAK_FLAG_CONVERGE) != 0;
            const CGrStreakCentres centres(common, IsLoop(), converge);
            GrStreakEmitRows(&common, &advance, {dt, restart, &curves, converge ? &centres : nullptr, &m_random},
                             dist, spacing);
        }
        advance.wasEmitting = advance.emitting;
        ASSERTMSG(common.segmentCount % n == 0, "common.segmentCount % anchorCount == 0");
        if (common.segmentCount >= n) {
            // Dropping dead rows may have exposed a row that still counts as joined to a vanished
            // one, so the mark is renewed before anything is counted.
            GrStreakMarkOldestBroken(common);
            boxMin = {INFINITY, INFINITY, INFINITY};
            boxMax = {-INFINITY, -INFINITY, -INFINITY};
            // The box is taken before GrStreakUpdateCounts drops rows for the vertex limit, so it
            // may be larger than what is drawn but never smaller.
            GrStreakMoveSegments(common, &advance, dt, wind, drift, &boxMin, &boxMax);
            GrStreakUpdateCounts(&common);
            // SetAnchorTransform reads this for an anchor that stands still, so a change of
            // velocity shows there one Advance later.
            advance.defaultDirection = advance.velocity;
            hasBox = true;
        }
    }
    // With fewer than two anchors or no rows, the counts from the last frame must not survive, or
    // Fill would be asked for geometry that is gone.
    if (!hasBox) {
        ClearCounts();
        advance.maxLife = 0;
    }
    const bool worldSpace = !(common.flags & GR_STREAK_FLAG_LOCAL_SPACE);
    advance.bounds = {};
    advance.boundsWorldSpace = 0;
    // The range test rejects infinite and NaN corners as well as far ones. The bounds then stay at
    // zero, not marked as world space, and the problem is logged at a limited rate.
    if (hasBox && GrStreakInRange(boxMin) && GrStreakInRange(boxMax)) {
        const Vec3 centre = (boxMin + boxMax) * 0.5f;
        const Vec3 extent = (boxMax - boxMin) * 0.5f;
        advance.bounds = {{centre.x, centre.y, centre.z, 1}, {extent.x, extent.y, extent.z, 0}};
        advance.boundsWorldSpace = worldSpace ? 1 : 0;
    } else if (hasBox) {
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, "Invalid streak bounds (world space=%s)",
                        worldSpace ? "true" : "false");
    }
    GrDynasetSetBounds(this, advance.bounds, advance.boundsWorldSpace != 0);
}

// ---- The dynamic set ----

uint32_t CGrStreak::GetFvf() const {
    return m_commonData->fvf;
}

bool CGrStreak::IsWorldSpace(uint32_t) const {
    return !(m_commonData->flags & GR_STREAK_FLAG_LOCAL_SPACE);
}

void CGrStreak::Fill(const GrDynasetFillArgs& args) {
    // Builds from the common record as the last Advance left it. The index and vertex counts below
    // come from that same record, so anchors must not change between asking for the counts and
    // filling.
    GrStreakWinFill(*m_commonData, args);
}

uint32_t CGrStreak::GetIndexCount() const {
    return m_commonData->indexCount;
}

uint32_t CGrStreak::GetVertexCount() const {
    return m_commonData->vertexCount;
}

void CGrStreak::DebugDraw(IGrDebugModel* model) const {
    if (!model)
        return;
    for (uint32_t i = 0; i < m_commonData->anchorCount; ++i) {
        const GrStreakAnchor& a = m_commonData->anchors[i];
        model->DrawSphere(a.position, 1, 0xFFFF0000, 8);
        model->DrawSphere(a.prevPosition, 1, 0xFF00FF00, 8);
        model->DrawSphere(a.prevPrevPosition, 1, 0xFF0000FF, 8);
        // Draws the tangent at full length, which makes visible the end slope that Advance gives
        // the curve.
        model->DrawLine(a.position, a.position + a.tangent, 0xFFFF0000);
    }
}
