/*
 * Runs one client missile from its agent's create record to its retirement. OnCreated joins the
 * context, a launch starts the motion, and Advance then moves time along it. Position and velocity
 * are asked of the motion at m_elapsed, the seconds since the last launch or motion step, unless a
 * launch point is set; SteerLaunchPoint then carries a separate drawn point toward the same
 * target. Once m_retired is set, launches and signals are ignored.
 */
#include "Game/Missile/MslCliMissile.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Content/ContentContext.h"

#include <cstring>

namespace MissileClient {

namespace {

// Held against a squared length: 1e-12 is a length of 1e-6, the same limit as MSL_NORMALISE_MIN.
constexpr float MSL_ZERO_LENGTH_SQ = 1e-12f;
constexpr float MSL_NORMALISE_MIN = 1e-6f;
// Below this distance to the target the launch point is steered as the
// motion is, without scaling.
constexpr float MSL_STEER_MIN_DISTANCE = 1.0f;

template <class T>
T MslRead(const uint8_t* data, uint32_t offset) {
    T value;
    // Copied bytewise because fields sit at unaligned offsets such as 6 and 26, where reading
    // through a cast pointer would be undefined.
    std::memcpy(&value, data + offset, sizeof(value));
    return value;
}

Point3f MslReadPoint(const uint8_t* data, uint32_t offset) {
    return {MslRead<float>(data, offset), MslRead<float>(data, offset + 4), MslRead<float>(data, offset + 8),
            MslRead<uint32_t>(data, offset + 12)};
}

// The layout of the launch signal after its signal byte and four unread
// bytes.
enum : uint32_t {
    // Fields are packed end to end: the point takes bytes 10 to 25, the speed 26 to 29, and the
    // flags byte at 30 completes the 31 bytes OnSignal demands.
    MSL_LAUNCH_AT_KIND = 5,
    MSL_LAUNCH_AT_TARGET = 6,
    MSL_LAUNCH_AT_POINT = 10,
    MSL_LAUNCH_AT_SPEED = 26,
    MSL_LAUNCH_AT_FLAGS = 30,
    MSL_EFFECT_AT_DEF = 5,
};

}  // namespace

CMissile::CMissile(CContext* context, IAgentKeyframed* agent, const BehaviorSrvCreateData& record, IAgent* target,
                   const Content::ISkillDef* skillDef)
    : m_agent(agent),
      m_flags(record.flags),
      m_position{record.startX, record.startY, record.startZ, record.startTag},
      m_key(record.missileKey),
      m_target(target),
      m_skillDef(skillDef),
      m_motion(this, m_position, record.motionByte),
      m_context(context) {}

CMissile::~CMissile() {
    Retire();
}

// Reached from OnDestroy and again from the destructor; the flag is set before listeners run, so a
// repeated or nested call returns at once.
void CMissile::Retire() {
    if (m_retired)
        return;
    m_retired = true;
    // Listeners hear this while the target and motion are still held, and are expected to leave
    // the list themselves; the loop below detaches those that stay.
    m_notifyList.Notify1Value(&IMissileNotify::OnMissileDestroyed, static_cast<IMissile*>(this));
    ASSERTMSG(m_notifyList.IsEmpty(), "m_notifyList.IsEmpty()");
    while (TTagList<IMissileNotify>::CNode* node = m_notifyList.Head())
        m_notifyList.Remove(node);
    // Matches Launch, which announces the missile at its first start; tested before the motion is
    // cleared.
    if (m_context && m_motion.HasStarted())
        m_context->NotifyMissileDestroyed(this);
    m_motion.Clear();
    m_target.Set(nullptr);
    if (m_context && m_inContext)
        m_context->RemoveMissile(this);
    m_inContext = false;
    m_context = nullptr;
}

void CMissile::GetDirection(Vec3* out) {
    Vec3 velocity;
    GetVelocity(&velocity);
    *out = MathNormalizeCopy(velocity, MSL_NORMALISE_MIN);
}

void CMissile::ComputePosition(Point3f* out) {
    *out = m_launchPointSet ? m_launchPoint : m_motion.PositionAt(m_elapsed);
}

// With a launch point set this is the velocity last stored by SteerLaunchPoint, zero until it has
// stored one.
void CMissile::GetVelocity(Vec3* out) {
    *out = m_launchPointSet ? m_launchVelocity : m_motion.VelocityAt(m_elapsed);
}

void CMissile::SetLaunchPoint(const Point3f& point) {
    m_launchPointSet = true;
    m_launchPoint = point;
}

void CMissile::AddNotify(IMissileNotify* listener) {
    m_notifyList.AddUnique(listener);
}

void CMissile::RemoveNotify(IMissileNotify* listener) {
    m_notifyList.RemoveTag(listener);
}

void CMissile::Launch(uint32_t kind, IAgent* target, const Point3f& point, float speed, uint32_t flags) {
    if (m_retired)
        return;
    // Read before the start, after which a first launch would look like a later one.
    const bool first = !m_motion.HasStarted();
    const bool started = target ? m_motion.StartToTarget(kind, target, speed, flags)
                                : m_motion.StartToPoint(kind, point, speed, flags);
    if (!started)
        return;
    m_elapsed = 0.0f;
    if (first && m_context)
        m_context->NotifyMissileCreated(this);
}

void CMissile::Advance(float seconds) {
    if (!m_motion.HasStarted())
        return;
    // Stored before time moves: with 0.10 elapsed and a step of 0.02, GetPosition reports the
    // point for 0.10 while ComputePosition already answers for 0.12.
    ComputePosition(&m_position);
    m_elapsed += seconds;
    if (m_launchPointSet)
        SteerLaunchPoint(seconds);
}

// The drawn missile heads for the target point along the motion's
// direction, bent toward the target by the difference of the two
// directions to it, and its speed is scaled by the ratio of the two
// distances, so both arrive together.
void CMissile::SteerLaunchPoint(float seconds) {
    const Vec3 velocity = m_motion.VelocityAt(m_elapsed);
    // A motion at rest gives no direction, so the drawn point and its last velocity stay as they
    // are.
    if (MathLengthSq(velocity) <= MSL_ZERO_LENGTH_SQ)
        return;
    const Point3f motionPoint = m_motion.PositionAt(m_elapsed);
    const Point3f& target = m_motion.GetTargetPoint();
    const Vec3 motionToTarget = MissileCommon::MslMotionDelta(target, motionPoint);
    const Vec3 drawnToTarget = MissileCommon::MslMotionDelta(target, m_launchPoint);
    const float motionDistance = MathLength(motionToTarget);
    // A drawn point 12 away with the motion 10 away gives 1.2, so a motion speed of 500 is drawn
    // at 600. At a distance of 1 or less the ratio stays 1, avoiding a division by almost nothing.
    const float ratio = motionDistance > MSL_STEER_MIN_DISTANCE ? MathLength(drawnToTarget) / motionDistance : 1.0f;
    // Zero when the motion heads straight at its target, so the drawn missile does too; on a
    // curved path it carries the curve over.
    const Vec3 bend = MathNormalizeCopy(velocity, MSL_NORMALISE_MIN) - MathNormalizeCopy(motionToTarget, MSL_NORMALISE_MIN);
    const Vec3 dir = MathNormalizeCopy(MathNormalizeCopy(drawnToTarget, MSL_NORMALISE_MIN) + bend, MSL_NORMALISE_MIN);
    m_launchVelocity = dir * (MathLength(velocity) * ratio);
    m_launchPoint.x += m_launchVelocity.x * seconds;
    m_launchPoint.y += m_launchVelocity.y * seconds;
    m_launchPoint.z += m_launchVelocity.z * seconds;
}

// A refused key leaves the missile without a context: it never flies.
void CMissile::OnCreated() {
    if (!m_context || m_retired)
        return;
    m_inContext = m_context->AddMissile(this);
    if (!m_inContext) {
        m_context = nullptr;
        // Set directly, not through Retire: no listener is told, and a later Retire returns at
        // once.
        m_retired = true;
    }
}

// Each signal is read only as far as its data reaches.
void CMissile::OnSignal(uint32_t, const AgentBehavior& behavior) {
    ASSERTMSG(behavior.bytes >= 1, "sizeof(T) <= m_dataBytes");
    if (behavior.bytes < 1 || m_retired)
        return;
    const uint8_t* data = behavior.Data();
    switch (data[0]) {
    case MSL_SIGNAL_LAUNCH:
        ASSERTMSG(behavior.bytes >= MSL_SIGNAL_LAUNCH_BYTES, "sizeof(T) <= m_dataBytes");
        if (behavior.bytes >= MSL_SIGNAL_LAUNCH_BYTES)
            OnLaunchSignal(data);
        break;
    case MSL_SIGNAL_EFFECT:
        ASSERTMSG(behavior.bytes >= MSL_SIGNAL_EFFECT_BYTES, "sizeof(T) <= m_dataBytes");
        if (behavior.bytes >= MSL_SIGNAL_EFFECT_BYTES)
            OnEffectSignal(data);
        break;
    case MSL_SIGNAL_IMPACT:
        NotifyImpact();
        break;
    default:
        ASSERT_ALWAYS("No valid case for switch variable 'behaviorData.signal'");
        break;
    }
}

void CMissile::OnLaunchSignal(const uint8_t* data) {
    const uint32_t targetId = MslRead<uint32_t>(data, MSL_LAUNCH_AT_TARGET);
    const float speed = MslRead<float>(data, MSL_LAUNCH_AT_SPEED);
    LogMsg(LOG_SEVERITY_DEBUG, "Missile client: missile %u launched by signal: kind %u, target agent %u, speed %g",
           m_key, unsigned(data[MSL_LAUNCH_AT_KIND]), targetId, double(speed));
    // An id without an agent gives null, and Launch then flies to the signal's point.
    Launch(data[MSL_LAUNCH_AT_KIND], targetId ? AgentGetById(targetId) : nullptr,
           MslReadPoint(data, MSL_LAUNCH_AT_POINT), speed, data[MSL_LAUNCH_AT_FLAGS]);
}

void CMissile::OnEffectSignal(const uint8_t* data) {
    const uint32_t effectId = MslRead<uint32_t>(data, MSL_EFFECT_AT_DEF);
    const Content::CContext* content = CnContextGet();
    const Content::IEffectDef* effectDef = content ? content->GetEffect(effectId) : nullptr;
    ASSERTMSG(effectDef, "effectDef");
    if (!effectDef)
        return;
    m_notifyList.Notify2Value(&IMissileNotify::OnMissileEffect, static_cast<IMissile*>(this), effectDef);
}

// Only tells the listeners; the motion and the missile's place in the context are left alone.
void CMissile::NotifyImpact() {
    LogMsg(LOG_SEVERITY_DEBUG, "Missile client: missile %u hit", m_key);
    m_notifyList.Notify1Value(&IMissileNotify::OnMissileImpact, static_cast<IMissile*>(this));
}

}  // namespace MissileClient
