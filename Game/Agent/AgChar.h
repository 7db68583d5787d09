#pragma once
// The character agent: every player, the controlled character and every
// creature. It couples a character collider of the collision scene with the
// command system. Server commands move, turn, teleport and jump remote
// characters; the controlled character raises its own commands, applies
// them and writes them to the server, and reports its position each step
// it changed. A character keeps two command layers, its movement state and
// its falls, and tells its client object (IAgentCharNotify) of each.
// Client context thread only.

#include "Engine/Map/Collide/CoCharacterIface.h"
#include "Game/Agent/AgAgentBase.h"

#include <cstdint>

namespace Agent {

class CCommand;
class CCommandActionChar;
class CCommandJump;
class CCommandMoveDirection;
class CCommandMoveOnPath;
class CCommandMoveRotate;
class CCommandMoveRotateToFace;
class CCommandMoveSegment;
class CCommandMoveTeleport;
class CCommandMoveToPoint;
class CCommandParam;
class CCommandSetFacing;
class CCommandUpdateFlagsChar;

}  // namespace Agent

// Character flags (16 bits; the low byte comes from the create message).
enum : uint16_t {
    AGENT_CHAR_FLAG_LAYER2          = 0x0001,  // handed to the collider
    AGENT_CHAR_FLAG_REMOTE          = 0x0002,  // a simple client collider
    AGENT_CHAR_FLAG_FULL_HEIGHT     = 0x0004,  // enter extents take the whole size for z
    AGENT_CHAR_FLAG_CONTROLLED      = 0x0008,
    AGENT_CHAR_FLAG_CONTROL_LAYER0  = 0x0010,
    AGENT_CHAR_FLAG_CONTROL_LAYER1  = 0x0020,
    AGENT_CHAR_FLAG_FALLING         = 0x0040,
    AGENT_CHAR_FLAG_FALL_CONTINUED  = 0x0080,
    AGENT_CHAR_FLAG_SERVER_SIM      = 0x0100,
    AGENT_CHAR_FLAG_MODE200         = 0x0200,
};

// Movement states: ground (0 steady, 1 sliding, 2 moving), air (3 falling,
// 4 rising or jumping), deep water (5 steady, 6 moving), surface (7, 8).
enum : uint8_t {
    AGENT_CHAR_STATE_COUNT = 9,
};

// Whether the state is the steady one of its medium (0, 5 and 7).
bool AgentCharStateIsSteady(uint32_t state);

struct AgentCharFallEnd {
    uint32_t durationMs;
    float distance;
    uint32_t mergedDurationMs;
    float mergedDistance;
};

struct AgentCharStateChange {
    uint32_t oldState;
    uint32_t oldMedium;
    uint32_t newState;
    uint32_t newMedium;
};

// The client object of a character. Every event has an empty default.
class IAgentCharNotify : public IAgentNotify {
public:
    virtual void OnFallEnd(const AgentCharFallEnd& fall) {}
    virtual void OnMovementStateChanged(const AgentCharStateChange& change) {}
    virtual void OnSetFacing(const Vec3& facing, uint32_t commandFlags, const AgentBehavior& behavior) {}
    virtual void OnMoveDirection(const Vec3& movement, const Vec3& direction, float speed, uint32_t durationMs,
                                 uint32_t commandFlags, const AgentBehavior& behavior) {}
    virtual void OnMoveDirectionEnd(const Vec3& movement, const Vec3& direction, float speed, uint32_t durationMs,
                                    uint32_t commandFlags, const AgentBehavior& behavior) {}
    virtual void OnMoveOnPathBegin(float speed, uint32_t value, uint32_t commandFlags, const AgentBehavior& behavior) {}
    virtual void OnMoveOnPathEnd(float speed, uint32_t value, uint32_t commandFlags, const AgentBehavior& behavior) {}
    virtual void OnMoveRotate(float rateFactor, uint32_t commandFlags, const AgentBehavior& behavior) {}
    virtual void OnTeleport(const Point3f& position, const Vec3& facing, uint8_t rotate, uint32_t commandFlags,
                            const AgentBehavior& behavior) {}
    virtual void OnMoveToPointBegin(const Point3f& target, float speed, uint32_t value, uint32_t commandFlags,
                                    const AgentBehavior& behavior) {}
    virtual void OnMoveToPointEnd(const Point3f& target, float speed, uint32_t value, uint32_t commandFlags,
                                  const AgentBehavior& behavior) {}
    virtual void OnJump(uint32_t commandFlags, const AgentBehavior& behavior) {}
    // The collider was released while the world stepped.
    virtual void OnAgentAboutToCrash() {}

protected:
    ~IAgentCharNotify() = default;
};

// A character as game code sees it. Raising operations build a command,
// queue it in the world (which applies and sends it) and need client
// control of the character unless said otherwise; a null behaviour gets a
// fresh id.
class IAgentChar : public IAgent {
public:
    virtual void ActionToward(const Vec3& direction, uint32_t durationMs, uint32_t commandFlags,
                              const AgentBehavior* behavior) = 0;
    // No client-control check.
    virtual void SetFacing(const Vec3& facing, uint32_t commandFlags, const AgentBehavior* behavior) = 0;
    virtual void MoveDirectionTimed(const Vec3& direction, const Vec3& localFacing, float speed, uint32_t durationMs,
                                    uint32_t commandFlags, const AgentBehavior* behavior) = 0;
    // The direction is zero or a unit vector.
    virtual void MoveDirection(const Vec3& direction, const Vec3& localFacing, uint32_t commandFlags,
                               const AgentBehavior* behavior) = 0;
    virtual void MoveRotate(float rateFactor, uint32_t commandFlags, const AgentBehavior* behavior) = 0;
    virtual void MoveRotateToFace(uint32_t durationMs, const Vec3& facing, uint32_t commandFlags,
                                  const AgentBehavior* behavior) = 0;
    virtual void MoveTeleport(const Point3f& position, const Vec3& facing, uint8_t rotate, uint32_t commandFlags,
                              const AgentBehavior* behavior) = 0;
    virtual void MoveToPoint(const Point3f& target, float speed, uint32_t value, uint32_t extra,
                             uint32_t commandFlags, const AgentBehavior* behavior) = 0;
    virtual void Jump(uint32_t commandFlags, const AgentBehavior* behavior) = 0;
    virtual void JumpCustom(uint32_t value, uint32_t commandFlags, const AgentBehavior* behavior) = 0;
    // A hit fills the position and normal; a miss zeroes both.
    virtual bool RayCast(const Point3f& from, const Point3f& to, Point3f* hit, Vec3* normal) = 0;
    virtual void SetClientControl(uint32_t layer, bool enabled) = 0;
    virtual void SetScale(float scale) = 0;
    virtual void SetParam1(float value) = 0;
    virtual void SetParam0(float value) = 0;
    virtual void SetMode200(bool on) = 0;
    virtual bool CanJump() = 0;
    virtual float GetFallDistance() = 0;
    virtual uint32_t GetFallDuration() = 0;
    virtual float GetTurnSpeed() const = 0;
    virtual float GetTurnRate() const = 0;
    virtual float GetDefaultSpeed() const = 0;
    virtual float GetSpeed() const = 0;
    virtual uint32_t GetMovementState() const = 0;
    virtual bool IsControlled() const = 0;
    virtual bool IsConcealed() const = 0;
    virtual bool IsFalling() const = 0;
    virtual bool IsInMedium2() const = 0;
    virtual bool IsRevealed() const = 0;
    virtual bool GetMode200() const = 0;
    virtual bool HasClientControl(uint32_t layer) const = 0;

protected:
    ~IAgentChar() = default;
};

namespace Agent {

// What a character starts from (the create command's fields).
struct AgentCharSetup {
    AgentBaseSetup base;
    uint8_t charFlags = 0;
    Point3f position = {0.0f, 0.0f, 0.0f, 0};
    Vec3 facing = {0.0f, 0.0f, 0.0f};
    // Default speed, turn speed (radians per second) and collision height.
    float values[3] = {};
};

class CAgentChar final : public TAgent<IAgentChar> {
public:
    CAgentChar(CWorld* world, const AgentCharSetup& setup, const AgentBehavior& behavior);
    ~CAgentChar() override;

    // IAgent.
    IAgentChar* AsChar() override { return this; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    void Destroy() override;
    void Abort(uint32_t commandFlags) override;
    void Action(uint32_t commandFlags, uint32_t durationMs, const AgentBehavior* behavior) override;
    void Effect(uint32_t commandFlags, const AgentBehavior* behavior) override;
    void Signal(uint32_t commandFlags, const AgentBehavior* behavior) override;
    const AgentBehavior* GetActiveBehavior() const override;
    float GetHeight() const override { return m_height; }
    Vec3 GetVelocity() override;
    Vec3 GetFacing() override;
    uint32_t GetMedium() override;
    Point3f GetPosition4() override;
    Point3f GetRenderPosition4() override;
    Vec3 GetPosition() override;
    // Half the height above the position: where a selection aims its line
    // of sight, not the feet on the ground.
    Vec3 GetCenterPosition() override { return AgentRaisedByHalfHeight(GetPosition(), m_height); }
    Vec3 GetPrevCenterPosition() override { return AgentRaisedByHalfHeight(GetPrevPosition(), m_height); }
    bool IsGrounded() override;

    // IAgentChar.
    void ActionToward(const Vec3& direction, uint32_t durationMs, uint32_t commandFlags,
                      const AgentBehavior* behavior) override;
    void SetFacing(const Vec3& facing, uint32_t commandFlags, const AgentBehavior* behavior) override;
    void MoveDirectionTimed(const Vec3& direction, const Vec3& localFacing, float speed, uint32_t durationMs,
                            uint32_t commandFlags, const AgentBehavior* behavior) override;
    void MoveDirection(const Vec3& direction, const Vec3& localFacing, uint32_t commandFlags,
                       const AgentBehavior* behavior) override;
    void MoveRotate(float rateFactor, uint32_t commandFlags, const AgentBehavior* behavior) override;
    void MoveRotateToFace(uint32_t durationMs, const Vec3& facing, uint32_t commandFlags,
                          const AgentBehavior* behavior) override;
    void MoveTeleport(const Point3f& position, const Vec3& facing, uint8_t rotate, uint32_t commandFlags,
                      const AgentBehavior* behavior) override;
    void MoveToPoint(const Point3f& target, float speed, uint32_t value, uint32_t extra, uint32_t commandFlags,
                     const AgentBehavior* behavior) override;
    void Jump(uint32_t commandFlags, const AgentBehavior* behavior) override;
    void JumpCustom(uint32_t value, uint32_t commandFlags, const AgentBehavior* behavior) override;
    bool RayCast(const Point3f& from, const Point3f& to, Point3f* hit, Vec3* normal) override;
    void SetClientControl(uint32_t layer, bool enabled) override;
    void SetScale(float scale) override;
    void SetParam1(float value) override;
    void SetParam0(float value) override;
    void SetMode200(bool on) override;
    bool CanJump() override;
    float GetFallDistance() override;
    uint32_t GetFallDuration() override;
    float GetTurnSpeed() const override { return m_turnSpeed; }
    float GetTurnRate() const override { return m_turnRate; }
    float GetDefaultSpeed() const override { return m_defaultSpeed; }
    float GetSpeed() const override { return m_speed; }
    uint32_t GetMovementState() const override { return m_state; }
    bool IsControlled() const override { return (m_charFlags & AGENT_CHAR_FLAG_CONTROLLED) != 0; }
    bool IsConcealed() const override { return !TestFlags(AGENT_FLAG_REVEALED); }
    bool IsFalling() const override { return (m_charFlags & AGENT_CHAR_FLAG_FALLING) != 0; }
    bool IsInMedium2() const override { return m_state >= 5; }
    bool IsRevealed() const override { return TestFlags(AGENT_FLAG_REVEALED); }
    bool GetMode200() const override { return (m_charFlags & AGENT_CHAR_FLAG_MODE200) != 0; }
    bool HasClientControl(uint32_t layer) const override;

    // CAgentBase.
    void OnColliderReleased() override;
    void Advance(uint32_t stepMs) override;
    void AdvanceEnd(uint32_t stepMs) override;
    void BeginCommand(CCommand* command) override;
    bool AcceptClientCommand(CCommand* command) override;
    void AbortCommands() override;
    void CompleteCommand(CCommand* command) override;
    void AddPendingCommand(CCommand* command) override;
    void ApplyAbort(CCommand* command) override;
    void BeginMoveOnPath(CCommand* command) override;
    void CompleteMoveOnPath(CCommand* command) override;
    void BeginMoveToPoint(CCommand* command) override;
    void CompleteMoveToPoint(CCommand* command) override;
    void ApplySyncPos(CCommand* command) override;
    void WorldConceal(CCommand* command) override;
    void WorldEnter(CCommand* command) override;
    void WorldLeave(CCommand* command) override;
    void WorldReveal(CCommand* command) override;
    void SetControlled(bool controlled) override;
    void SetClientControlLayer(uint32_t layer, bool enabled) override { SetClientControl(layer, enabled); }

    // The character kinds' handlers.
    void ApplyActionChar(CCommandActionChar* command);
    void ApplySetFacing(CCommandSetFacing* command);
    void ApplyInitiative(CCommand* command, bool remove);
    void ApplyJump(CCommandJump* command);
    void ApplyMoveDirection(CCommandMoveDirection* command);
    void CompleteMoveDirection(CCommandMoveDirection* command);
    void ApplyMoveRotate(CCommandMoveRotate* command);
    void ApplyMoveRotateToFace(CCommandMoveRotateToFace* command);
    void CompleteMoveRotateToFace(CCommandMoveRotateToFace* command);
    void ApplyMoveSegment(CCommandMoveSegment* command);
    void ApplyMoveTeleport(CCommandMoveTeleport* command);
    void ApplyParam(CCommandParam* command);
    void ApplyUpdateFlags(CCommandUpdateFlagsChar* command);

    // Whether a position report is due, remembering what it reports.
    bool ShouldReportPosition(const Point3f& position, uint32_t state);
    uint16_t GetCharFlags() const { return m_charFlags; }
    CCommand* GetLayerCommand(uint32_t layer) const { return m_commandActive[layer & 1]; }
    IColliderCharacter* GetCharCollider() const { return m_char; }

protected:
    void ColliderEnterScene() override;
    void ColliderLeaveScene() override;
    void ColliderRelease() override;

private:
    IAgentCharNotify* CharClient() const;
    // Server commands of layer 0 put the collider where the server had it.
    void Sync(const CCommand* command, const Point3f& position, const Vec3& vector);
    void Face(const Vec3& facing);
    // The collider stops unless it stands steady; the turn ends.
    void StopOnLayer0(const CCommand* command);
    void UpdateMovementState();
    void UpdateFall(uint32_t state);
    void CloseFallSilently();
    // Begins a path or point move: the server's state, the speed (0: the
    // default) and the timeout of the value in ms (0: none); the speed.
    float StartMove(CCommand* command, const Point3f& position, const Vec3& vector, float speed, uint32_t valueMs);
    // Ends a path or point move: stop, default speed, and a position sync
    // for the client's own moves.
    void EndMove(const CCommand* command);
    void SendPositionReport();
    bool HasPendingForcedHold(uint32_t layer) const;
    bool HasPendingMoveOrTeleport() const;
    void Raise(CCommand* command);
    bool ValidateClientControl() const;

    IColliderCharacter* m_char = nullptr;
    uint16_t m_charFlags;
    CCommand* m_commandActive[2] = {};
    // The flags of the command completing the layer's active one (while it does).
    uint32_t m_interrupterFlags = 0;
    float m_fallStartZ = 0.0f;
    float m_fallEndZ = 0.0f;
    uint32_t m_fallStartMs = 0;
    uint32_t m_fallEndMs = 0;
    float m_defaultSpeed;
    float m_turnSpeed;
    float m_height;
    float m_turnRate = 0.0f;
    float m_speed;
    Point3f m_lastReported = {0.0f, 0.0f, 0.0f, 0};
    uint32_t m_lastReportedState = 0;
    uint8_t m_state = 0;
};

// The character of an agent base, or null.
CAgentChar* AgentCharOf(CAgentBase* agent);

}  // namespace Agent
