#pragma once
// The missile motion: flies one missile on the client between the server's
// launch orders. The flight is integrated in fixed steps on agent-world
// timers (0.48 s for ballistic and straight flights, 0.12 s for the two
// hovering kinds); inside a step, position and velocity come from closed
// formulas, so the missile can be drawn every frame. The z axis points
// down: gravity adds to z. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Basics/Point3f.h"
#include "Core/Common/RefLink.h"
#include "Game/Agent/AgTimer.h"

#include <cstdint>

class IAgent;

namespace MissileCommon {

// Motion kinds; MISSILE_MOTION_NONE until the first launch.
enum : uint32_t {
    MISSILE_MOTION_BALLISTIC = 0,
    MISSILE_MOTION_HOVER = 1,
    MISSILE_MOTION_STRAIGHT_LINE = 2,
    MISSILE_MOTION_HOVER_CLOSE = 3,
    MISSILE_MOTION_NONE = 4,
};

// The flag the motion reads: the target point follows the target agent.
inline constexpr uint32_t MISSILE_MOTION_FLAG_TRACKS_TARGET = 0x2;

inline constexpr float MSL_GRAVITY = 385.8f;
inline constexpr float MSL_HALF_GRAVITY = 192.9f;
inline constexpr float MSL_STEP_LONG = 0.48f;
inline constexpr float MSL_STEP_SHORT = 0.12f;
inline constexpr uint32_t MSL_STEP_LONG_MS = 480;
inline constexpr uint32_t MSL_STEP_SHORT_MS = 120;
inline constexpr float MSL_HOVER_HEIGHT = 39.0f;
inline constexpr float MSL_HOVER_HEIGHT_CLOSE = 24.0f;
// Longest intercept time a prediction uses (seconds).
inline constexpr float MSL_PREDICTION_CAP = 10.0f;
// The collision masks of the hover casts: everything a missile hovers
// over, and the same without the combatants' layers.
inline constexpr uint32_t MSL_HOVER_CAST_MASK = 0x7830;
inline constexpr uint32_t MSL_HOVER_CAST_MASK_NO_COMBATANTS = 0x7800;
// The longest arrival delay a launch schedules (ms, about 70 minutes).
inline constexpr uint32_t MSL_ARRIVAL_MAX_MS = 0x003FFFFF;

// The timer ids of the motion's queue.
enum : uint32_t {
    MSL_TIMER_STEP = 0,
    MSL_TIMER_ARRIVAL = 1,
};

// The owner of a motion (the missile).
class IMissileMotionNotify {
public:
    // After every step.
    virtual void OnMotionStep() = 0;
    // The computed arrival at a point (no target agent).
    virtual void OnMotionArrived() = 0;

protected:
    ~IMissileMotionNotify() = default;
};

class CMissileMotion final : public Agent::CAgentTimerQueue {
public:
    CMissileMotion(IMissileMotionNotify* notify, const Point3f& start, uint32_t launchByte);
    ~CMissileMotion() override;

    // Fly at an agent or at a point. Each launch restarts from the current
    // position with a fresh step. A launch that breaks the contract (a kind
    // above 3, a speed not above 0, no agent, a point or a current position
    // that is not finite) is reported and changes nothing: false.
    bool StartToTarget(uint32_t kind, IAgent* target, float speed, uint32_t flags);
    bool StartToPoint(uint32_t kind, const Point3f& point, float speed, uint32_t flags);
    // Position and velocity t seconds after the current step started; at
    // rest at the start point before the first launch.
    Point3f PositionAt(float t) const;
    Vec3 VelocityAt(float t) const;
    const Point3f& GetTargetPoint() const { return m_targetPoint; }

    uint32_t GetMotion() const { return m_motion; }
    bool HasStarted() const { return m_motion != MISSILE_MOTION_NONE; }
    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetLaunchByte() const { return m_launchByte; }
    float GetSpeed() const { return m_speed; }
    const Point3f& GetPoint() const { return m_point; }
    const Point3f& GetNextPoint() const { return m_nextPoint; }
    const Vec3& GetVelocity() const { return m_velocity; }
    IAgent* GetTarget() const { return m_target.Get(); }
    uint32_t GetStepStartTime() const { return m_stepStartTime; }

    // The queue's timers: the step (0) and the arrival (1).
    void OnQueuedTimer(uint32_t id, IParam* param) override;

private:
    // The point reached now in the running step (the start point before
    // the first launch), or false when it is not finite.
    bool CurrentPoint(Point3f* point) const;
    void Begin(uint32_t kind, const Point3f& from, float speed, uint32_t flags);
    void Launch();
    void LaunchBallistic();
    void LaunchStraightLine();
    void LaunchHover();
    void Step();
    void StepBallistic();
    void StepStraightLine();
    void StepHover();
    void SpreadCloseTarget();
    void AddArrivalTimer(float seconds);
    // The end of the step; a point that is not finite stops the missile
    // where it is.
    void SetNextPoint(const Point3f& point);
    Point3f BallisticStepEnd() const;
    bool IsTracking() const { return (m_flags & MISSILE_MOTION_FLAG_TRACKS_TARGET) != 0; }
    void StopTracking() { m_flags &= ~MISSILE_MOTION_FLAG_TRACKS_TARGET; }
    float HorizontalDistanceToTarget() const;
    Vec3 SolveBallistic(float* time) const;
    Vec3 HoverVelocity(float* time) const;

    IMissileMotionNotify* m_notify;
    uint32_t m_motion = MISSILE_MOTION_NONE;
    uint32_t m_flags = 0;
    Point3f m_point;
    Point3f m_nextPoint;
    Vec3 m_velocity{0.0f, 0.0f, 0.0f};
    uint32_t m_launchByte;
    float m_speed = 0.0f;
    TRefLink<IAgent> m_target;
    Point3f m_targetPoint{0.0f, 0.0f, 0.0f, 0};
    uint32_t m_stepStartTime = 0;
};

// Whether a launch may start: a kind of 0 to 3 ("No valid case for switch
// variable 'm_motion'" otherwise) and a finite speed above 0 ("speed >
// 0.0f").
bool MslMotionCanStart(uint32_t kind, float speed);
bool MslMotionIsValidPoint(const Point3f& point);
// A point in world coordinates: points of a moving object's frame (both
// top tag bits set) through the process's converter when one is
// installed, others as they are.
Point3f MslMotionWorldPoint(const Point3f& point);
// to - from, both in world coordinates.
Vec3 MslMotionDelta(const Point3f& to, const Point3f& from);
// Where a missile aims at an agent (asserts "targetAgent" on null and
// answers the origin): a character's configured height, a gadget's or
// attack target's own point, else the agent's centre.
Point3f MslMotionTargetPointOf(IAgent* target);
// Where a missile leaving `from` at `speed` meets the target agent when
// it keeps its velocity (at most 10 s ahead); the target point itself when
// no meeting is found.
Point3f MslMotionPredictTargetPoint(const Point3f& from, float speed, IAgent* target);

// A hit of a ground cast: world point, surface normal and the agent whose
// collider was hit (null for the map).
struct MslGroundHit {
    Vec3 position;
    Vec3 normal;
    IAgent* agent;
};

// What the hover casts meet: the map's collision scene, unless a test or
// a tool sets ground of its own.
class IMslGround {
public:
    // The first hit of the segment against the layers of the mask.
    virtual bool CastSegment(const Vec3& from, const Vec3& to, uint32_t mask, MslGroundHit* hit) = 0;

protected:
    ~IMslGround() = default;
};

// Null gives the map's collision scene back.
void MslMotionSetGround(IMslGround* ground);
// The hover casts' answer: the first hit of the segment (mask 0x7830),
// cast again without the combatants' layers when the hit is a living
// combatant gadget that does not ask missiles to hover over it.
bool MslMotionHoverCast(const Vec3& from, const Vec3& to, MslGroundHit* hit);

}  // namespace MissileCommon
