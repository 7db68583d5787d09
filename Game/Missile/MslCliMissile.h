#pragma once
// One missile: the client object of its keyframed agent. It is launched by
// message 370 and by its agent's behaviour signal 0 (each launch restarts
// the motion from where the missile is), plays effects (signal 1), hits
// (signal 2), and is advanced each frame by its context. While a launch
// point is set (a point on the launching model, from the agent view) the
// missile is drawn from there, converging on the motion's path so that it
// arrives when the motion does. Client context thread only.

#include "Core/Collections/TagList.h"
#include "Core/Common/RefLink.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Missile/MslCliContext.h"
#include "Game/Missile/MslMotion.h"

#include <cstdint>

namespace MissileClient {

// The missile agent's create record (30 bytes, little-endian).
#pragma pack(push, 1)
struct BehaviorSrvCreateData {
    uint32_t missileKey;
    // 0, or an id without an agent: none.
    uint32_t targetAgentId;
    uint32_t skillDefId;
    float startX;
    float startY;
    float startZ;
    uint32_t startTag;
    // Kept with the motion, not used.
    uint8_t motionByte;
    uint8_t flags;
};
#pragma pack(pop)
static_assert(sizeof(BehaviorSrvCreateData) == 30);

// Behaviour signals of a missile agent (the first byte of the data).
enum : uint8_t {
    MSL_SIGNAL_LAUNCH = 0,
    MSL_SIGNAL_EFFECT = 1,
    MSL_SIGNAL_IMPACT = 2,
};

// The sizes the signals need; bytes 1 to 4 are not read.
enum : uint32_t {
    MSL_SIGNAL_LAUNCH_BYTES = 31,
    MSL_SIGNAL_EFFECT_BYTES = 9,
};

class CMissile final : public IMissile,
                       public MissileCommon::IMissileMotionNotify,
                       public IAgentKeyframedNotify {
public:
    CMissile(CContext* context, IAgentKeyframed* agent, const BehaviorSrvCreateData& record, IAgent* target,
             const Content::ISkillDef* skillDef);
    ~CMissile();
    CMissile(const CMissile&) = delete;
    CMissile& operator=(const CMissile&) = delete;

    // IMissile.
    void GetDirection(Vec3* out) override;
    void GetPosition(Point3f* out) override { *out = m_position; }
    uint32_t GetKey() override { return m_key; }
    void ComputePosition(Point3f* out) override;
    const Content::ISkillDef* GetSkillDef() override { return m_skillDef; }
    IAgent* GetTarget() override { return m_target.Get(); }
    void GetVelocity(Vec3* out) override;
    bool CannotHitAllies() override { return !(m_flags & MISSILE_FLAG_CAN_HIT_ALLY); }
    void SetLaunchPoint(const Point3f& point) override;
    void AddNotify(IMissileNotify* listener) override;
    void RemoveNotify(IMissileNotify* listener) override;

    // A launch with a target agent flies at it, else at the point. The
    // first one tells the context's listeners; a later one restarts the
    // step's time. One the motion refuses (bad kind, speed or point)
    // changes nothing.
    void Launch(uint32_t kind, IAgent* target, const Point3f& point, float speed, uint32_t flags);
    // The frame's advance, from the context.
    void Advance(float seconds);
    // The missile goes: its listeners and, when it was ever launched, the
    // context's are told, its motion stops, and it leaves the context.
    // Once; the object itself goes with its agent.
    void Retire();

    IAgentKeyframed* GetAgent() const { return m_agent; }
    const MissileCommon::CMissileMotion& GetMotion() const { return m_motion; }
    uint32_t GetFlags() const { return m_flags; }
    float GetElapsed() const { return m_elapsed; }
    bool IsRetired() const { return m_retired; }

    // MissileCommon::IMissileMotionNotify.
    void OnMotionStep() override { m_elapsed = 0.0f; }
    void OnMotionArrived() override {}

    // IAgentNotify: ready (the missile joins its context), destroyed (it
    // retires), unbound (it deletes itself), behaviour signals.
    void OnCreated() override;
    void OnDestroy() override { Retire(); }
    void OnUnbound() override { delete this; }
    void OnSignal(uint32_t commandFlags, const AgentBehavior& behavior) override;

private:
    void SteerLaunchPoint(float seconds);
    void OnLaunchSignal(const uint8_t* data);
    void OnEffectSignal(const uint8_t* data);
    void NotifyImpact();

    TTagList<IMissileNotify> m_notifyList;
    IAgentKeyframed* m_agent;
    uint32_t m_flags;
    Point3f m_position;
    uint32_t m_key;
    TRefLink<IAgent> m_target;
    const Content::ISkillDef* m_skillDef;
    MissileCommon::CMissileMotion m_motion;
    bool m_launchPointSet = false;
    Point3f m_launchPoint{0.0f, 0.0f, 0.0f, 0};
    Vec3 m_launchVelocity{0.0f, 0.0f, 0.0f};
    float m_elapsed = 0.0f;
    // The context while the missile is in it.
    CContext* m_context;
    bool m_inContext = false;
    bool m_retired = false;
};

}  // namespace MissileClient
