#pragma once
// The missile client: every missile of the calling thread (the client object
// of each keyframed agent of type 14), kept in a table sorted by missile
// key, launched by message 370 and by its agent's behaviour signals, flown
// each frame with the missile motion, and announced to the listeners (the
// agent view's visual missiles) when it first launches and when it goes.
// Lives in per-thread context slot 37. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Basics/Point3f.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/TagList.h"
#include "Game/Agent/AgAgent.h"

#include <cstdint>

class IAgent;

namespace Content {
class IEffectDef;
class ISkillDef;
}  // namespace Content

namespace MissileClient {

class CContext;
class CMissile;
class IMissile;

enum : uint32_t {
    // The agent type whose factory makes missiles.
    AGENT_TYPE_MISSILE = 14,
    // The message that launches a missile already created.
    MSL_MSG_LAUNCH = 370,
    // At most one missile per agent: the table never holds more.
    MSL_MISSILE_LIMIT = 1u << 16,
};

// Missile flags (one byte), as the content names them.
enum : uint32_t {
    MISSILE_FLAG_CAN_HIT_ALLY = 0x1,
    MISSILE_FLAG_TRACKS_TARGET = 0x2,
    MISSILE_FLAG_DESTROY_ON_LAND = 0x4,
    MISSILE_FLAG_IS_FAT_MISSILE = 0x8,
    MISSILE_FLAG_IS_MAGIC = 0x10,
    MISSILE_FLAG_LAUNCH_FROM_CENTER = 0x20,
};

// Listeners of one missile (the visual missile). Every event has an empty
// default.
class IMissileNotify {
public:
    // The missile plays an effect definition (content type 65).
    virtual void OnMissileEffect(IMissile* missile, const Content::IEffectDef* effectDef) {}
    // The missile goes; it is still valid during the call, and the
    // listener removes itself.
    virtual void OnMissileDestroyed(IMissile* missile) {}
    // The missile hit.
    virtual void OnMissileImpact(IMissile* missile) {}

protected:
    ~IMissileNotify() = default;
};

class IMissile {
public:
    // The unit vector of GetVelocity; the zero vector when the velocity has
    // no length (below 1e-6).
    virtual void GetDirection(Vec3* out) = 0;
    // The position of the last advance step (first the start point).
    virtual void GetPosition(Point3f* out) = 0;
    virtual uint32_t GetKey() = 0;
    // Where the missile is drawn now: the steered launch point while one is
    // set, else the motion's position in its current step.
    virtual void ComputePosition(Point3f* out) = 0;
    virtual const Content::ISkillDef* GetSkillDef() = 0;
    // The target agent, or null.
    virtual IAgent* GetTarget() = 0;
    // The drawn velocity (units per second), as ComputePosition.
    virtual void GetVelocity(Vec3* out) = 0;
    // True unless the missile carries "CanHitAlly".
    virtual bool CannotHitAllies() = 0;
    // From now on the missile is drawn from this point (a point on the
    // launching model), converging on the motion's path.
    virtual void SetLaunchPoint(const Point3f& point) = 0;
    // A listener already listed is not listed again.
    virtual void AddNotify(IMissileNotify* listener) = 0;
    virtual void RemoveNotify(IMissileNotify* listener) = 0;

protected:
    ~IMissile() = default;
};

// Listeners of the context. Every event has an empty default.
class IContextNotify {
public:
    // The missile's first launch.
    virtual void OnMissileCreated(IMissile* missile) {}
    // The missile goes, when it was ever launched.
    virtual void OnMissileDestroyed(IMissile* missile) {}

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    // Advances every missile, in key order.
    virtual void Advance(float seconds) = 0;
    // Destroys every missile and frees the table.
    virtual void DestroyAllMissiles() = 0;
    // A listener already listed is not listed again.
    virtual void AddNotify(IContextNotify* listener) = 0;
    virtual void RemoveNotify(IContextNotify* listener) = 0;
    // The missile of a key, or null.
    virtual IMissile* FindMissile(uint32_t key) = 0;

protected:
    ~IContext() = default;
};

// Makes the missile of each new agent of type 14.
class CMissileAgentFactory final : public IAgentFactoryNotify {
public:
    explicit CMissileAgentFactory(CContext* context) : m_context(context) {}

    // Null (reported) for an agent that is not keyframed, a create record
    // that is not 30 bytes, a start point that is not finite or an unknown
    // skill.
    IAgentNotify* Create(IAgent* agent, const AgentBehavior& behavior) override;

private:
    CContext* m_context;
};

class CContext final : public IContext {
public:
    // Registers the factory for agent type 14 when the thread has agents.
    CContext();
    // Lets go of every missile and unregisters the factory.
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Advance(float seconds) override;
    // The missiles go as for their agents' destruction (listeners told);
    // their objects stay with their agents, which delete them last.
    void DestroyAllMissiles() override;
    void AddNotify(IContextNotify* listener) override;
    void RemoveNotify(IContextNotify* listener) override;
    IMissile* FindMissile(uint32_t key) override;

    CMissile* GetMissile(uint32_t key);
    uint32_t GetMissileCount() const { return m_missiles.Count(); }
    // Inserts at the key's place; a key already present ("!missileKey") or
    // a full table (an Error line) is refused: false.
    bool AddMissile(CMissile* missile);
    // Asserts "missileKey" when the key is absent.
    void RemoveMissile(CMissile* missile);
    void NotifyMissileCreated(CMissile* missile);
    void NotifyMissileDestroyed(CMissile* missile);
    IAgentFactoryNotify* GetAgentFactory() { return &m_agentFactory; }

private:
    struct MissileEntry {
        uint32_t key;
        CMissile* missile;
    };

    TFArray<MissileEntry> m_missiles;
    CMissileAgentFactory m_agentFactory;
    TTagList<IContextNotify> m_notifyList;
};

}  // namespace MissileClient

// The calling thread's missile context (slot 37), or null when it has none.
MissileClient::CContext* MslCliContextGet();
