#pragma once
// The character collider: moves a character through the collision scene
// with the kit's character proxy. Each step it turns the agent's wishes
// (move direction, move-to target, jump, speed) into the proxy's input, lets
// the character states pick the velocity, integrates the proxy and drags a
// keyframed body after it so that other bodies, casts and triggers see the
// character. Positions and speeds the agent reads are in game units.

#include "Core/Basics/Point3f.h"
#include "Engine/Map/Collide/CoBase.h"
#include "Engine/Map/Collide/CoCharacterIface.h"
#include "Kits/Physics/PhysCharacter.h"

#include <cstdint>

namespace MapCollide {

class CColliderCharacter;

// Collider flags of the character (the base's use bits 0 to 6).
enum : uint32_t {
    CHARACTER_FLAG_TURN_TO_MOVEMENT = 0x80,
    CHARACTER_FLAG_NO_ACCELERATION_LIMIT = 0x100,
    CHARACTER_FLAG_MOVE_FLAG_20 = 0x200,
    CHARACTER_FLAG_MOVING_TO_TARGET = 0x1000,
    CHARACTER_FLAG_LOCAL_PLAYER = 0x2000,
    CHARACTER_FLAG_KEEP_SPEED = 0x4000,
    CHARACTER_FLAG_LIMIT_SIDE_BACK = 0x8000,
    CHARACTER_FLAG_ADVANCE_ONCE = 0x80000,
    CHARACTER_FLAG_SWIMMING_DISABLED = 0x100000,
    CHARACTER_FLAG_JUMP = 0x200000,
    CHARACTER_FLAG_JUMP_TIMED = 0x400000,
};

// The move flags of SetMoveDirection and MoveTo.
enum : uint32_t {
    CHARACTER_MOVE_TURN = 0x1,
    CHARACTER_MOVE_NO_ACCELERATION_LIMIT = 0x2,
    CHARACTER_MOVE_LIMIT_SIDE_BACK = 0x4,
    CHARACTER_MOVE_FLAG_20 = 0x20,
};

// Kit units: water lies at z 0; a character at or below the first depth is
// in water, above the second at its surface.
inline constexpr float CHARACTER_WATER_DEPTH = -1.25f;
inline constexpr float CHARACTER_SURFACE_DEPTH = -1.45f;
inline constexpr float CHARACTER_DEFAULT_GRAVITY = -40.625f;
inline constexpr float CHARACTER_DEFAULT_MOVE_SPEED = 7.625f;
inline constexpr float CHARACTER_STEP_HEIGHT = 0.75f;
inline constexpr float CHARACTER_ARRIVAL_TOLERANCE = 0.02f;

// The states, by kit type.
inline constexpr EPhysCharacterStateType CHARACTER_STATE_ON_GROUND = PHYS_CHARACTER_ON_GROUND;
inline constexpr EPhysCharacterStateType CHARACTER_STATE_JUMPING = PHYS_CHARACTER_JUMPING;
inline constexpr EPhysCharacterStateType CHARACTER_STATE_IN_AIR = PHYS_CHARACTER_IN_AIR;
inline constexpr EPhysCharacterStateType CHARACTER_STATE_SWIMMING_DEEP = PHYS_CHARACTER_USER_STATE_0;
inline constexpr EPhysCharacterStateType CHARACTER_STATE_SWIMMING_SURFACE = PHYS_CHARACTER_USER_STATE_1;

enum ECharacterMoveRelation : int32_t {
    CHARACTER_MOVE_FORWARD = 0,
    CHARACTER_MOVE_BACKWARD = 1,
    CHARACTER_MOVE_SIDEWAYS = 2,
};

// The proxy's input with this program's fields.
struct CharacterInput : PhysCharacterInput {
    int32_t moveRelation = CHARACTER_MOVE_FORWARD;
    uint32_t flags = 0;
    float moveSpeed = CHARACTER_DEFAULT_MOVE_SPEED;
    Vec3 targetPosition = {0, 0, 0};
    float arrivalTolerance = CHARACTER_ARRIVAL_TOLERANCE;
    // The length of a timed jump.
    uint32_t jumpDurationMs = 0;
};

enum : uint32_t {
    CHARACTER_OUTPUT_ARRIVING = 0x1,
    CHARACTER_OUTPUT_TARGET_REACHED = 0x2,
};

struct CharacterOutput : PhysCharacterOutput {
    uint32_t flags = 0;
    Vec3 direction = {0, 0, 0};
    float speed = 0.0f;
};

// One character's state over the scene's shared state manager, with the
// counters the states keep.
class CharacterContext final : public CPhysCharacterContext {
public:
    CharacterContext(CPhysCharacterStateManager* manager, CColliderCharacter* collider,
                     EPhysCharacterStateType initial);

    CColliderCharacter* GetCollider() const { return m_collider; }

    uint8_t m_previousState = 0;
    // Consecutive steps without support, and on a surface too steep to
    // stand on; both saturate at 255.
    uint8_t m_unsupportedCount = 0;
    uint8_t m_slidingCount = 0;
    // Set while a state's velocity rule runs inside its enter.
    uint8_t m_entering = 0;

private:
    ~CharacterContext() override = default;
    CColliderCharacter* m_collider;
};

// A manager with the five states of the character (on ground, in air,
// jumping, swimming at the surface and deep).
CPhysCharacterStateManager* CollideCreateCharacterStateManager();

// The movement mode the agent reads: on ground 0, in air 1, jumping 2,
// swimming deep 3, at the surface 4, anything else 5.
uint32_t CollideCharacterMovementMode(EPhysCharacterStateType state);

struct CharacterSetup {
    uint32_t layer = 1;
    Point3f position = {0, 0, 0, 0};
    // Game units.
    float height = 64.0f;
    float radius = 16.0f;
    float maxSlopeDegrees = 45.0f;
};

class CColliderCharacter final : public CColliderBase, public IColliderCharacter {
public:
    CColliderCharacter(CCollideScene* scene, IColliderNotify* listener, const CharacterSetup& setup);
    ~CColliderCharacter() override;

    // ICollider, IEntity.
    CColliderBase* GetColliderBase() override { return this; }
    ICollider* AsCollider() override { return this; }
    void OnBroadphaseBorder() override;
    void Sleep() override;
    void OnPlatformMoved(IMovingPlatform* platform) override;

    // ISceneCollider.
    void Advance(float time, uint32_t step) override;
    void Resettle() override;

    // IColliderCharacter.
    void EnterScene() override;
    void LeaveScene() override;
    void Destroy() override;
    bool IsInScene() const override { return (m_flags & COLLIDER_FLAG_ENTERED_SCENE) != 0; }

    Vec3 GetVelocity() const override;
    Point3f GetGamePosition() const override { return GetPosition(); }
    Point3f GetPositionInterpolated() const override;
    Vec3 GetLinearVelocity() const override;
    Vec3 GetWorldPosition() const override { return PhysVecToGame(m_proxy->GetPosition()); }
    Vec3 GetWorldPositionInterpolated() const override;
    float GetGravity() const override { return -m_gravity * PHYS_GAME_PER_KIT; }
    float GetHeight() const override { return m_height * PHYS_GAME_PER_KIT; }
    float GetRadius() const override { return m_radius * PHYS_GAME_PER_KIT; }
    float GetSpeed() const override { return m_speed * PHYS_GAME_PER_KIT; }
    float GetMoveSpeed() const override { return m_moveSpeed * PHYS_GAME_PER_KIT; }
    Vec3 GetFacing() const override { return {m_facing.x, m_facing.y, -m_facing.z}; }
    Vec3 GetFacingWorld() const override { return CollideCharacterFacingWorld(*this, m_facing); }
    CollideMoveState GetMoveState() const override;
    uint32_t GetSupportFlags() const override;
    uint32_t GetMovementMode() const override;
    bool CanJump() const override;
    bool IsLocalPlayerLayer() const override { return (m_flags & CHARACTER_FLAG_LOCAL_PLAYER) != 0; }
    bool IsSimpleClient() const override { return false; }
    bool IsSliding() const override;
    bool IsIdle() const override;
    bool IsUnderwater() const override;
    bool IsSwimmingDisabled() const override { return (m_flags & CHARACTER_FLAG_SWIMMING_DISABLED) != 0; }

    // The proxy's capsule stands on the points.
    bool GetPenetrations(const Point3f& at, std::vector<CollidePenetration>* out) override;
    bool ShapeCast(const Point3f& from, const Point3f& to, CollideHit* hit) override;
    bool ShapeCastFromPosition(const Vec3& offset, CollideHit* hit) override;
    bool RayCast(const Point3f& from, const Point3f& to, CollideHit* hit) override;

    void Jump() override;
    void JumpTimed(uint32_t durationMs) override;
    void SetMoveDirection(const Vec3& direction, uint32_t moveFlags) override;
    // Characters on the proxy take directions and targets, not paths.
    void SetPath(const std::vector<Point3f>&, uint32_t) override {}
    // The target's tag is not used.
    void MoveTo(const Point3f& target, uint32_t moveFlags) override;
    void SetMoveState(const CollideMoveState& state) override;
    void SetGravity(float gravity) override;
    void SetFacing(const Vec3& direction) override;
    void SetFacingWorld(const Vec3& direction) override;
    void Teleport(const Point3f& point) override;
    void TeleportAndAdvance(const Point3f& point) override;
    void SetMoveSpeed(float speed) override;
    void SetSwimmingDisabled(bool on) override;
    void Stop() override;

    // Kit space.
    Vec3 GetKitWorldPosition() const { return m_proxy->GetPosition(); }
    CPhysCharacterProxy* GetProxy() const { return m_proxy; }
    CharacterContext* GetContext() const { return m_context; }

private:
    void ApplyMoveFlags(uint32_t moveFlags);
    void ClearMoveTo();
    void PlaceProxy(const Vec3& worldPosition, const Vec3& velocity);
    void SyncBody();
    void FillInput(CharacterInput& input, const Vec3& position, float time);
    void Integrate(CharacterInput& input, uint32_t step);
    void FinishStep(const CharacterOutput& output, int32_t platformSection);
    Vec3 WorldPointOf(const Point3f& point) const;
    CPhysShape* ProxyShape() const;

    CPhysCharacterProxy* m_proxy = nullptr;
    CharacterContext* m_context = nullptr;
    CPhysPhantom* m_proxyPhantom = nullptr;
    CPhysPhantom* m_stepPhantom = nullptr;
    uint32_t m_lastTick = 0;
    Point3f m_lastGoodPosition = {0, 0, 0, 0};
    Vec3 m_moveDirection = {0, 0, 0};
    Vec3 m_facing = {1, 0, 0};
    Vec3 m_previousPosition = {0, 0, 0};
    Vec3 m_estimatedVelocity = {0, 0, 0};
    Vec3 m_targetPosition = {0, 0, 0};
    float m_gravity = CHARACTER_DEFAULT_GRAVITY;
    float m_height = 0.0f;
    float m_radius = 0.0f;
    float m_speed = 0.0f;
    float m_moveSpeed = CHARACTER_DEFAULT_MOVE_SPEED;
    uint32_t m_jumpDurationMs = 0;
};

// The setup of a character: layer 2 when bit 0 of the agent flags is set,
// else 1; a height below twice the radius becomes twice the radius plus 0.1
// game units.
CharacterSetup CollideCharacterSetup(uint32_t agentFlags, const Point3f& position, float height, float radius,
                                     float maxSlopeDegrees);

// A character of that setup in the current scene; null without a scene, for
// a height or radius outside 0 to COLLIDE_MAX_COLLIDER_SIZE, or when the
// position lies outside the scene's broad-phase box.
CColliderCharacter* CollideCreateCharacter(uint32_t agentFlags, const Point3f& position, float height,
                                           float radius, float maxSlopeDegrees, IColliderNotify* listener);

}  // namespace MapCollide
