#pragma once
// A dynamic agent: a free physics object over a dynamic collider. It enters
// the world through its world-enter command (launched, or with the state the
// server gives) and may follow another agent, which it then trails with a
// short lag from the samples it keeps of it. Client context thread only.

#include "Engine/Map/Collide/CoDynamic.h"
#include "Game/Agent/AgAgentBase.h"

#include <cstdint>
#include <deque>

// What a dynamic agent keeps of the agent it follows.
struct AgentDynamicSample {
    uint32_t time = 0;  // world ms
    Point3f position = {0, 0, 0, 0};
    Vec3 velocity = {0, 0, 0};
};

// A contact of the dynamic agent's collider as its client object hears it.
struct AgentDynamicContact {
    CollideHit hit{};
    // The other collider's agent when it is an active character or
    // keyframed agent, else 0.
    uint32_t otherId = 0;
    // The samples of the followed agent, oldest first, when the contact is
    // with it (following stops then).
    const AgentDynamicSample* samples = nullptr;
    uint32_t sampleCount = 0;
};

class IAgentDynamic : public IAgent {
public:
    // Launches the collider from where it stands by the mode (0 ballistic,
    // 1 along the ground, 2 straight), following attachId when non-zero.
    virtual void EnterWorld(uint32_t launchMode, uint32_t attachId, float launch) = 0;
    // The same towards the state's point (its fourth value the point's tag).
    virtual void EnterWorldWithState(float launch, const Vec4& state, uint32_t launchMode) = 0;
    // Zeros while the agent is not active.
    virtual MapCollide::CollideDynamicState GetColliderState() = 0;

protected:
    ~IAgentDynamic() = default;
};

class IAgentDynamicNotify : public IAgentNotify {
public:
    virtual void OnContact(const AgentDynamicContact& contact) {}

protected:
    ~IAgentDynamicNotify() = default;
};

namespace Agent {

class CCommandCreateDynamic;

enum : uint32_t {
    // The collider's mass.
    AGENT_DYNAMIC_MASS = 100,
    // Samples of the followed agent are taken at most this often...
    AGENT_DYNAMIC_SAMPLE_MS = 80,
    // ...and kept this long.
    AGENT_DYNAMIC_SAMPLE_KEEP_MS = 480,
};

class CAgentDynamic final : public TAgent<IAgentDynamic> {
public:
    // Registers with the world, makes the collider at the command's
    // position and binds the client object; the agent is not entered.
    CAgentDynamic(CWorld* world, const CCommandCreateDynamic& command);
    ~CAgentDynamic() override;

    IAgentDynamic* AsDynamic() override { return this; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }

    // IAgentDynamic.
    void EnterWorld(uint32_t launchMode, uint32_t attachId, float launch) override;
    void EnterWorldWithState(float launch, const Vec4& state, uint32_t launchMode) override;
    MapCollide::CollideDynamicState GetColliderState() override;

    // IAgent: the collider's geometry. The facing is the direction of
    // motion; the centre is the position itself.
    float GetHeight() const override { return 2.0f * GetRadiusValue(); }
    // (1, 0, 0) while the agent is not active.
    Vec3 GetVelocity() override;
    Vec3 GetFacing() override { return GetMoveDirection(); }
    // 2 (water) below the surface, else 1 (air).
    uint32_t GetMedium() override;
    Vec3 GetMoveDirection() override;
    Point3f GetPosition4() override;
    Point3f GetRenderPosition4() override;
    Vec3 GetPosition() override;
    Vec3 GetPrevPosition() override;

    // CAgentBase.
    void Advance(uint32_t stepMs) override;
    void WorldEnter(CCommand* command) override;
    void OnDynamicContact(const CollideHit& hit) override;

    // The agent followed, or null.
    IAgent* GetFollowed() const { return m_follow.Get(); }
    const std::deque<AgentDynamicSample>& GetSamples() const { return m_samples; }
    IColliderDynamic* GetDynamicCollider() const;

protected:
    void ColliderEnterScene() override;
    void ColliderLeaveScene() override;
    void ColliderRelease() override;

private:
    void Follow();
    void StopFollowing();
    void PushSample(const Point3f& position);

    IColliderDynamic* m_dynamic = nullptr;
    TAgentRef m_follow;
    std::deque<AgentDynamicSample> m_samples;
};

}  // namespace Agent
