/*
 * Flies one missile in fixed steps on its own timer queue: a launch checks its input, fixes the
 * current point as the new start, solves a velocity for the motion kind and arms the step timer.
 * Each step then begins at the end point planned by the one before, re-aims while tracking is on,
 * plans the next end point and tells the owner. Between timers, a position is computed from the
 * step's start point, start velocity and elapsed time, so these must change together. A launch
 * without a target agent also arms an arrival timer, which only notifies the owner and leaves the
 * steps running.
 */
#include "Game/Missile/MslMotion.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Random.h"
#include "Core/Platform/Common/Perf.h"
#include "Game/Agent/AgWorld.h"

#include <algorithm>
#include <cmath>

namespace MissileCommon {

namespace {

// A ballistic step's velocity change and drop: g × 0.48 and g × 0.48² / 2.
constexpr float MSL_BALLISTIC_STEP_VELOCITY = 185.184f;
constexpr float MSL_BALLISTIC_STEP_DROP = 44.444157f;
// A straight flight within one step of its target stops tracking (0.48²).
constexpr float MSL_STRAIGHT_CLOSE_SECONDS_SQ = 0.2304f;
constexpr float MSL_ZERO_LENGTH_SQ = 1e-12f;
constexpr float MSL_NORMALISE_MIN = 1e-6f;
constexpr float MSL_BALLISTIC_MIN_TIME = 1e-6f;
// Both limits are fractions of the horizontal distance flown in a hover step, so the steepest
// climb is about 35 degrees and the steepest descent about 55.
constexpr float MSL_HOVER_CLIMB = 0.7f;
constexpr float MSL_HOVER_DESCENT = 1.42f;
constexpr float MSL_CLOSE_TARGET_DISTANCE = 1.0f;
constexpr float MSL_CLOSE_TARGET_SPREAD = 2.0f;
constexpr float MSL_MS_PER_SECOND = 1000.0f;

// The queue's time: the world's once its timers ran.
uint32_t MslMotionNow() {
    // Step start and elapsed time must come from the same clock as the step timers; otherwise a
    // relaunch in mid-step would start from a displaced point.
    const Agent::CAgentTimerHeap* heap = Agent::AgentTimerHeapGet();
    return heap ? heap->GetTime() : AgentWorldGetTime();
}

// The tag is kept, so the result stays in the coordinate frame of the given point.
Point3f MslMotionOffset(const Point3f& point, const Vec3& offset) {
    return {point.x + offset.x, point.y + offset.y, point.z + offset.z, point.tag};
}

Vec3 MslMotionFlat(Vec3 v) {
    v.z = 0.0f;
    return v;
}

bool MslMotionIsZero(const Vec3& v) {
    return MathLengthSq(v) <= MSL_ZERO_LENGTH_SQ;
}

}  // namespace

bool MslMotionIsValidPoint(const Point3f& point) {
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// Reports the broken rule and also returns false, because the callers go on after an assertion.
// The finite test is needed beside the comparison, since infinity is above 0; NaN already fails
// the comparison.
bool MslMotionCanStart(uint32_t kind, float speed) {
    if (kind > MISSILE_MOTION_HOVER_CLOSE) {
        ASSERT_ALWAYS("No valid case for switch variable 'm_motion'");
        return false;
    }
    ASSERTMSG(speed > 0.0f && std::isfinite(speed), "speed > 0.0f");
    return speed > 0.0f && std::isfinite(speed);
}

Point3f MslMotionWorldPoint(const Point3f& point) {
    constexpr uint32_t local = Point3f::TAG_SECTION | Point3f::TAG_LOCAL;
    Point3f world = point;
    // Both bits must be set: a point carrying only one of them is returned unconverted.
    if ((point.tag & local) == local) {
        if (Point3f::IConverter* converter = Point3f::GetConverter())
            converter->ToWorldPoint(&world);
    }
    return world;
}

Vec3 MslMotionDelta(const Point3f& to, const Point3f& from) {
    const Point3f a = MslMotionWorldPoint(to);
    const Point3f b = MslMotionWorldPoint(from);
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

CMissileMotion::CMissileMotion(IMissileMotionNotify* notify, const Point3f& start, uint32_t launchByte)
    : m_notify(notify), m_point(start), m_nextPoint(start), m_launchByte(launchByte) {}

CMissileMotion::~CMissileMotion() {
    Clear();
}

bool CMissileMotion::StartToTarget(uint32_t kind, IAgent* target, float speed, uint32_t flags) {
    ASSERTMSG(target, "targetAgent");
    Point3f from;
    if (!target || !MslMotionCanStart(kind, speed))
        return false;
    // Read before Begin, which replaces the motion kind and the step start that the current
    // position depends on. All checks come before Begin, so a refused launch leaves the running
    // flight as it was.
    if (!CurrentPoint(&from)) {
        ASSERT_ALWAYS("IsValidPoint(m_point)");
        return false;
    }
    // A tracking missile aims at where the target is now, as later steps correct the aim. Without
    // tracking the aim is never refreshed, so it is placed where the target should be met.
    const Point3f aim = (flags & MISSILE_MOTION_FLAG_TRACKS_TARGET) ? MslMotionTargetPointOf(target)
                                                                    : MslMotionPredictTargetPoint(from, speed, target);
    ASSERTMSG(MslMotionIsValidPoint(aim), "IsValidPoint(m_targetPoint)");
    if (!MslMotionIsValidPoint(aim))
        return false;
    Begin(kind, from, speed, flags);
    m_target.Set(target);
    m_targetPoint = aim;
    Launch();
    return true;
}

bool CMissileMotion::StartToPoint(uint32_t kind, const Point3f& point, float speed, uint32_t flags) {
    Point3f from;
    if (!MslMotionCanStart(kind, speed))
        return false;
    if (!CurrentPoint(&from)) {
        ASSERT_ALWAYS("IsValidPoint(m_point)");
        return false;
    }
    ASSERTMSG(MslMotionIsValidPoint(point), "IsValidPoint(m_targetPoint)");
    if (!MslMotionIsValidPoint(point))
        return false;
    Begin(kind, from, speed, flags);
    // An empty target makes the launch arm the arrival timer, so it must be set before Launch.
    m_target.Set(nullptr);
    m_targetPoint = point;
    Launch();
    return true;
}

// Here t counts from the start of the current step, not from the launch, and is not limited to the
// step's length. For a ballistic flight gravity adds 192.9 t² to z, which is 48.225 units
// downwards at t = 0.5.
Point3f CMissileMotion::PositionAt(float t) const {
    switch (m_motion) {
    case MISSILE_MOTION_BALLISTIC: {
        Point3f point = MslMotionOffset(m_point, m_velocity * t);
        point.z += MSL_HALF_GRAVITY * t * t;
        return point;
    }
    case MISSILE_MOTION_HOVER:
    case MISSILE_MOTION_STRAIGHT_LINE:
    case MISSILE_MOTION_HOVER_CLOSE:
        return MslMotionOffset(m_point, m_velocity * t);
    case MISSILE_MOTION_NONE:
        return m_point;
    default:
        ASSERT_SWITCH_DEFAULT(m_motion);
        return m_point;
    }
}

Vec3 CMissileMotion::VelocityAt(float t) const {
    switch (m_motion) {
    case MISSILE_MOTION_BALLISTIC:
        return {m_velocity.x, m_velocity.y, m_velocity.z + MSL_GRAVITY * t};
    case MISSILE_MOTION_HOVER:
    case MISSILE_MOTION_STRAIGHT_LINE:
    case MISSILE_MOTION_HOVER_CLOSE:
    case MISSILE_MOTION_NONE:
        return m_velocity;
    default:
        ASSERT_SWITCH_DEFAULT(m_motion);
        return m_velocity;
    }
}

void CMissileMotion::OnQueuedTimer(uint32_t id, IParam*) {
    CTelemetryZone zone("MissileMotionTimer");
    if (id == MSL_TIMER_STEP) {
        // The new start time is set before Step, so that an owner asking for the position in
        // OnMotionStep gets it for the new step.
        m_stepStartTime = MslMotionNow();
        Step();
    } else if (id == MSL_TIMER_ARRIVAL) {
        m_notify->OnMotionArrived();
    }
}

// The time since the step started is wrap-safe (unsigned difference).
bool CMissileMotion::CurrentPoint(Point3f* point) const {
    if (!HasStarted()) {
        *point = m_point;
    } else {
        // For example, a start of 0xFFFFFFF0 and a present time of 0x10 give 32 ms.
        const uint32_t elapsedMs = MslMotionNow() - m_stepStartTime;
        *point = PositionAt(static_cast<float>(elapsedMs) / MSL_MS_PER_SECOND);
    }
    return MslMotionIsValidPoint(*point);
}

// Leaves the target and the target point alone; the callers set both before they call Launch.
// Clearing the queue first keeps timers of the previous flight out of the new one.
void CMissileMotion::Begin(uint32_t kind, const Point3f& from, float speed, uint32_t flags) {
    Clear();
    m_point = from;
    m_motion = kind;
    m_flags = flags;
    m_speed = speed;
    m_velocity = {0.0f, 0.0f, 0.0f};
    m_stepStartTime = MslMotionNow();
}

void CMissileMotion::Launch() {
    // Must run before the velocity is solved, because the solvers divide by or normalise the
    // distance to the target point.
    SpreadCloseTarget();
    switch (m_motion) {
    case MISSILE_MOTION_BALLISTIC:
        LaunchBallistic();
        break;
    case MISSILE_MOTION_STRAIGHT_LINE:
        LaunchStraightLine();
        break;
    default:
        LaunchHover();
        break;
    }
    // The delay has to match the step length with which the launch method computed the next point,
    // or the missile would jump when the step timer fires.
    const bool longStep = m_motion == MISSILE_MOTION_BALLISTIC || m_motion == MISSILE_MOTION_STRAIGHT_LINE;
    AddIn(MSL_TIMER_STEP, longStep ? MSL_STEP_LONG_MS : MSL_STEP_SHORT_MS, nullptr);
}

void CMissileMotion::LaunchBallistic() {
    float time = 0.0f;
    m_velocity = SolveBallistic(&time);
    ASSERTMSG(!MslMotionIsZero(m_velocity), "!MathIsZeroVector(m_velocity)");
    // The target is reached within this step, so the aim is frozen; re-aiming after passing it
    // would turn the missile round.
    if (time <= MSL_STEP_LONG)
        StopTracking();
    SetNextPoint(BallisticStepEnd());
    if (!m_target.Get())
        AddArrivalTimer(time);
}

void CMissileMotion::LaunchStraightLine() {
    const Vec3 toTarget = MslMotionDelta(m_targetPoint, m_point);
    m_velocity = MathNormalizeCopy(toTarget, MSL_NORMALISE_MIN) * m_speed;
    if (MathLength(toTarget) / m_speed <= MSL_STEP_LONG)
        StopTracking();
    SetNextPoint(MslMotionOffset(m_point, m_velocity * MSL_STEP_LONG));
    if (!m_target.Get())
        AddArrivalTimer(HorizontalDistanceToTarget() / m_speed);
}

void CMissileMotion::LaunchHover() {
    // HoverVelocity takes its heading from the old velocity when there is no tracked agent, and
    // Begin has just zeroed it. The vector to the target serves as a heading only; its length does
    // not matter.
    if (!IsTracking() || !m_target.Get())
        m_velocity = MslMotionDelta(m_targetPoint, m_point);
    float time = 0.0f;
    m_velocity = HoverVelocity(&time);
    if (time <= MSL_STEP_SHORT)
        StopTracking();
    SetNextPoint(MslMotionOffset(m_point, m_velocity * MSL_STEP_SHORT));
    if (!m_target.Get())
        AddArrivalTimer(HorizontalDistanceToTarget() / m_speed);
}

void CMissileMotion::Step() {
    // The planned end is taken rather than a position computed from the clock, so a late timer
    // does not bend the path.
    m_point = m_nextPoint;
    switch (m_motion) {
    case MISSILE_MOTION_BALLISTIC:
        StepBallistic();
        break;
    case MISSILE_MOTION_STRAIGHT_LINE:
        StepStraightLine();
        break;
    case MISSILE_MOTION_HOVER:
    case MISSILE_MOTION_HOVER_CLOSE:
        StepHover();
        break;
    default:
        ASSERT_SWITCH_DEFAULT(m_motion);
        return;
    }
    const bool longStep = m_motion != MISSILE_MOTION_HOVER && m_motion != MISSILE_MOTION_HOVER_CLOSE;
    AddIn(MSL_TIMER_STEP, longStep ? MSL_STEP_LONG_MS : MSL_STEP_SHORT_MS, nullptr);
    // Comes last: the next step is planned and armed by now, and nothing here touches the motion
    // after the owner has been called.
    m_notify->OnMotionStep();
}

// A tracking missile aims afresh; when no arc reaches the target any more
// it keeps falling along its old one.
void CMissileMotion::StepBallistic() {
    if (IsTracking() && m_target.Get()) {
        const Vec3 old = m_velocity;
        m_targetPoint = MslMotionTargetPointOf(m_target.Get());
        float time = 0.0f;
        m_velocity = SolveBallistic(&time);
        // A zero solution comes with a time of 0, so tracking ends below as well and later steps
        // only add gravity.
        if (MslMotionIsZero(m_velocity))
            m_velocity = {old.x, old.y, old.z + MSL_BALLISTIC_STEP_VELOCITY};
        if (time <= MSL_STEP_LONG)
            StopTracking();
    } else {
        m_velocity.z += MSL_BALLISTIC_STEP_VELOCITY;
    }
    SetNextPoint(BallisticStepEnd());
}

void CMissileMotion::StepStraightLine() {
    if (IsTracking()) {
        if (IAgent* target = m_target.Get()) {
            m_targetPoint = MslMotionTargetPointOf(target);
            m_velocity = MathNormalizeCopy(MslMotionDelta(m_targetPoint, m_point), MSL_NORMALISE_MIN) * m_speed;
        }
        // Squared seconds to the target, which saves a root. At speed 500, a distance of 200 gives
        // 0.16 and ends tracking, while 250 gives 0.25 and keeps it. If the agent is gone, the
        // last known target point is measured.
        const float remainingSq = MathLengthSq(MslMotionDelta(m_targetPoint, m_point)) / (m_speed * m_speed);
        if (remainingSq <= MSL_STRAIGHT_CLOSE_SECONDS_SQ)
            StopTracking();
    }
    SetNextPoint(MslMotionOffset(m_point, m_velocity * MSL_STEP_LONG));
}

void CMissileMotion::StepHover() {
    if (IsTracking() && m_target.Get())
        m_targetPoint = MslMotionTargetPointOf(m_target.Get());
    // Solved anew in each step even without tracking, because the height has to follow the ground.
    float time = 0.0f;
    m_velocity = HoverVelocity(&time);
    if (time <= MSL_STEP_SHORT)
        StopTracking();
    SetNextPoint(MslMotionOffset(m_point, m_velocity * MSL_STEP_SHORT));
}

// A launch at a point within a unit of the missile scatters it, so that
// the flight has a direction.
void CMissileMotion::SpreadCloseTarget() {
    // Only the horizontal distance counts, so a target straight above or below is scattered too; a
    // ballistic launch would otherwise find no arc.
    if (HorizontalDistanceToTarget() > MSL_CLOSE_TARGET_DISTANCE)
        return;
    float disc[2];
    RandomGetInDisc(disc);
    m_targetPoint.x += MSL_CLOSE_TARGET_SPREAD * disc[0];
    m_targetPoint.y += MSL_CLOSE_TARGET_SPREAD * disc[1];
}

// The arrival's delay is rounded to ms and held to what a timer reaches.
void CMissileMotion::AddArrivalTimer(float seconds) {
    // A flight of 5000 s would give 5,000,000 ms and is held to 4,194,303.
    const float ms = std::clamp(seconds * MSL_MS_PER_SECOND, 0.0f, static_cast<float>(MSL_ARRIVAL_MAX_MS));
    AddIn(MSL_TIMER_ARRIVAL, MathRoundToUnsigned(ms), nullptr);
}

void CMissileMotion::SetNextPoint(const Point3f& point) {
    ASSERTMSG(MslMotionIsValidPoint(point), "IsValidPoint(m_nextPoint)");
    if (MslMotionIsValidPoint(point)) {
        m_nextPoint = point;
        return;
    }
    // The velocity is dropped too, since PositionAt would otherwise carry the missile along the
    // one that gave the bad point.
    m_velocity = {0.0f, 0.0f, 0.0f};
    m_nextPoint = m_point;
}

// Equals PositionAt at 0.48 s, so drawn positions join up between steps. It expects the velocity
// at the start of the step, before that step's gravity is added.
Point3f CMissileMotion::BallisticStepEnd() const {
    Point3f end = MslMotionOffset(m_point, m_velocity * MSL_STEP_LONG);
    end.z += MSL_BALLISTIC_STEP_DROP;
    return end;
}

float CMissileMotion::HorizontalDistanceToTarget() const {
    return MathLength(MslMotionFlat(MslMotionDelta(m_targetPoint, m_point)));
}

// The arc that reaches the target point at the launch's horizontal speed.
Vec3 CMissileMotion::SolveBallistic(float* time) const {
    const Vec3 delta = MslMotionDelta(m_targetPoint, m_point);
    const Vec3 flat = MslMotionFlat(delta);
    const float length = MathLength(flat);
    const float t = length / m_speed;
    // Guards the divisions below when the target is straight above, below or at the missile. The
    // zero vector tells the caller that there is no arc.
    if (t <= MSL_BALLISTIC_MIN_TIME) {
        *time = 0.0f;
        return {0.0f, 0.0f, 0.0f};
    }
    *time = t;
    const Vec3 dir = flat / length;
    // Solves delta.z = vz t + 192.9 t² for vz. With speed 500 and a level target 500 away, t is 1
    // and vz is -192.9, so the missile rises about 48 units by half time and is level again at the
    // target.
    const Vec3 velocity = {m_speed * dir.x, m_speed * dir.y, delta.z / t - MSL_HALF_GRAVITY * t};
    ASSERTMSG(!MslMotionIsZero(velocity) && std::isfinite(velocity.x) && std::isfinite(velocity.y) &&
                  std::isfinite(velocity.z),
              "!MathIsZeroVector(result) && IsValidCoord(result)");
    return velocity;
}

// A hovering missile keeps its height over the ground below its next
// position, climbs and sinks at most by the limits of a step, never flies
// lower than its height above the level 0, and climbs a wall it runs into
// by the wall's steepness.
Vec3 CMissileMotion::HoverVelocity(float* time) const {
    const Point3f p = MslMotionWorldPoint(m_point);
    Vec3 dir;
    if (IsTracking() && m_target.Get()) {
        const Vec3 flat = MslMotionFlat(MslMotionDelta(m_targetPoint, m_point));
        dir = MathNormalizeCopy(flat, MSL_NORMALISE_MIN);
        *time = MathLength(flat) / m_speed;
    } else {
        dir = MathNormalizeCopy(MslMotionFlat(m_velocity), MSL_NORMALISE_MIN);
        *time = INFINITY;
    }
    const float stride = m_speed * MSL_STEP_SHORT;
    const Vec3 ahead = {p.x + dir.x * stride, p.y + dir.y * stride, p.z};
    // As z points down, top is the highest point reachable in this step and has the smaller value.
    // At speed 500 the stride is 60, so top lies 42 above the missile and bottom 85.2 below it.
    const float top = p.z - MSL_HOVER_CLIMB * stride;
    const float bottom = p.z + MSL_HOVER_DESCENT * stride;
    const float height = m_motion == MISSILE_MOTION_HOVER_CLOSE ? MSL_HOVER_HEIGHT_CLOSE : MSL_HOVER_HEIGHT;
    float z = -height;
    MslGroundHit hit;
    // When even a full climb ends lower than the hover height above level 0, the ground cast is
    // skipped and z stays at that height. Otherwise the cast reaches one hover height below
    // bottom, to find ground the missile could settle over; without a hit it sinks to bottom.
    if (top <= -height) {
        if (MslMotionHoverCast({ahead.x, ahead.y, top}, {ahead.x, ahead.y, bottom + height}, &hit))
            z = std::max(hit.position.z - height, top);
        else
            z = bottom;
        z = std::min(z, -height);
    }
    // A second cast along the planned path finds walls. A vertical one has a horizontal normal of
    // length 1 and asks for a climb of a whole stride, 60 at speed 500, which top cuts to 42.
    if (MslMotionHoverCast({p.x, p.y, p.z}, {ahead.x, ahead.y, z}, &hit))
        z = std::max(p.z - MathLength(Vec2{hit.normal.x, hit.normal.y}) * stride, top);
    // Dividing by the step time makes the missile arrive at exactly z when the step ends.
    Vec3 velocity = {dir.x * m_speed, dir.y * m_speed, (z - p.z) / MSL_STEP_SHORT};
    if (MslMotionIsZero(velocity))
        velocity = {m_speed, 0.0f, velocity.z};
    return velocity;
}

}  // namespace MissileCommon
