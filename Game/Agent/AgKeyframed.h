#pragma once
// A keyframed agent: a scripted object (platform, prop, missile, item) over
// a keyframed collider that the server drives along rails, to points on a
// time line, by rotation and by animation sequence. It is in the world and
// visible from its creation. Client context thread only.

#include "Engine/Map/Collide/CoKeyframed.h"
#include "Game/Agent/AgAgentBase.h"

#include <cstdint>
#include <string>

namespace Agent {

class CCommandCreateKeyframed;
class CCommandMoveRailSegment;
class CCommandSetRotation;
class CCommandSetSequence;

enum : uint8_t {
    // Keyframed flags: collider options (movable, odd layer) and the
    // phantom mode of the world enter; the moves set the first.
    AGENT_KEYFRAMED_FLAG_MOVABLE = 0x1,
    AGENT_KEYFRAMED_FLAG_ODD_LAYER = 0x2,
    AGENT_KEYFRAMED_FLAG_ENTER_MODE = 0x4,
};

// The least size an agent takes from its collider's box.
inline constexpr float AGENT_KEYFRAMED_MIN_RADIUS = 8.0f;
inline constexpr float AGENT_KEYFRAMED_MIN_HEIGHT = 16.0f;

class CAgentKeyframed final : public TAgent<IAgentKeyframed> {
public:
    // Registers with the world, makes the collider (from the model, the
    // map's prop or a box of its own), binds the client object, enters the
    // world and reveals itself.
    CAgentKeyframed(CWorld* world, const CCommandCreateKeyframed& command);
    ~CAgentKeyframed() override;

    IAgentKeyframed* AsKeyframed() override { return this; }

    // IAgentKeyframed.
    void MoveOnRail(IAgentPath* path, uint32_t commandFlags, const AgentBehavior* behavior) override;
    void MoveToPointRotTimed(const Point3f& target, const Vec3& vector, uint32_t durationMs,
                             uint32_t commandFlags, const AgentBehavior* behavior) override;
    void SetRotation(const Vec3& angles, uint32_t commandFlags, const AgentBehavior* behavior) override;
    void SetSequence(uint32_t first, uint32_t second, uint32_t commandFlags,
                     const AgentBehavior* behavior) override;
    const char16_t* GetModel() const override { return m_model.c_str(); }
    uint64_t GetCreateValue() const override { return m_createValue; }
    float GetModelScale() const override { return m_modelScale; }
    Vec3 GetRotationAngles() override;
    uint64_t GetPropId() override;
    bool IsColliderMoving() override;

    // IAgent: the collider's geometry.
    float GetHeight() const override { return m_height; }
    float GetRadius() const override { return m_size; }
    // The body's velocity (game units per second).
    Vec3 GetVelocity() override;
    // The yaw is minus the body's z angle; the facing and the move
    // direction follow from it and from the blended angles.
    Vec3 GetFacing() override;
    float GetYaw() override;
    Vec3 GetMoveDirection() override;
    float GetMoveYaw() override;
    // 2 (water) below the surface, else 0 (ground).
    uint32_t GetMedium() override;
    Point3f GetPosition4() override;
    Point3f GetRenderPosition4() override;
    Vec3 GetPosition() override;
    Vec3 GetPrevPosition() override;
    // Half the height above the position (z points down).
    Point3f GetCenterPosition4() override { return Raised(GetPosition4()); }
    Point3f GetRenderCenterPosition4() override { return Raised(GetRenderPosition4()); }
    Vec3 GetCenterPosition() override { return Raised(GetPosition()); }
    Vec3 GetPrevCenterPosition() override { return Raised(GetPrevPosition()); }

    // CAgentBase.
    void BeginMoveOnRail(CCommand* command) override;
    void CompleteMoveOnRail(CCommand* command) override;
    void BeginMoveToPointRotTimed(CCommand* command) override;
    // The collider finished its motion.
    void OnRailEnd() override;

    // The kinds only a keyframed agent handles.
    void ApplyRailSegment(CCommandMoveRailSegment* command);
    void ApplySetRotation(CCommandSetRotation* command);
    void ApplySetSequence(CCommandSetSequence* command);

    IColliderKeyframed* GetKeyframedCollider() const;
    uint8_t GetKeyframedFlags() const { return m_keyframedFlags; }

protected:
    void ColliderEnterScene() override;
    void ColliderLeaveScene() override;
    void ColliderRelease() override;

private:
    IColliderKeyframed* CreateCollider(const CCommandCreateKeyframed& command, uint32_t options);
    // Radius and height from the collider's box.
    void TakeSizeFromCollider();
    IAgentKeyframedNotify* KeyframedClient() const;
    template <class TPoint>
    TPoint Raised(TPoint point) const {
        return AgentRaisedByHalfHeight(point, m_height);
    }

    IColliderKeyframed* m_keyframed = nullptr;
    float m_size;
    float m_height;
    std::u16string m_model;
    float m_modelScale = 1.0f;
    uint64_t m_createValue;
    uint8_t m_keyframedFlags;
};

}  // namespace Agent
