#pragma once
// What the movement context uses of the rest of the client: the controlled
// character with its agent and movement component, the camera, the agent
// selection, the preferences, the input layer and the clock. The game binds
// these to the client's modules (MvWorldGame.h); tests give their own.
// Client context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

class IAgent;
class IAgentSelectionNotify;
class IPrefNotify;

namespace CharClient {
class ICharacterNotify;
class CCharacter;
}  // namespace CharClient

namespace Movement {

// Movement modes of the controlled character.
enum : uint32_t {
    MV_MODE_UNDER_WATER = 1,
    MV_MODE_WATER_SURFACE = 2,
};

// The controlled character, its agent and its movement component, which
// moves the agent and tells the server.
class IMvCharacter {
public:
    // The client character behind it (the character notifications carry it).
    virtual CharClient::CCharacter* GetCharacter() = 0;
    virtual void AddNotify(CharClient::ICharacterNotify* notify) = 0;
    virtual void RemoveNotify(CharClient::ICharacterNotify* notify) = 0;

    virtual bool IsAlive() = 0;
    virtual bool IsDowned() = 0;
    virtual bool IsInWater() = 0;
    // Busy in a way that forbids moving.
    virtual bool IsBusy() = 0;
    virtual uint32_t GetMovementMode() = 0;
    // The character's visual can start a jump.
    virtual bool IsVisualReady() = 0;

    // The agent; the queries below need it.
    virtual IAgent* GetAgent() = 0;
    virtual bool AgentCanMove() = 0;
    virtual float AgentGetSpeed() = 0;
    virtual bool AgentCanTurnInPlace() = 0;
    virtual bool AgentIsScriptedMove() = 0;
    virtual bool AgentIsPlayerControlled() = 0;
    virtual uint32_t AgentGetMode() = 0;

    // The movement component. Directions in world space.
    virtual void SetMoveAndFacing(const Vec3& move, const Vec3& facing) = 0;
    virtual void Face(const Vec3& facing) = 0;
    virtual void SetTurnRate(float turn) = 0;
    virtual void Stop() = 0;
    virtual void WalkOn() = 0;
    virtual void WalkOff() = 0;
    virtual void Jump() = 0;
    virtual void Evade(uint32_t direction) = 0;
    virtual bool IsActionInProgress() = 0;
    virtual void CancelAction() = 0;
    // The answer of the go-to-point operation (0 refused).
    virtual uint32_t GoToPoint(const Vec4& point) = 0;

protected:
    ~IMvCharacter() = default;
};

class IMvWorld {
public:
    // Null while the player controls no character.
    virtual IMvCharacter* GetControlledCharacter() = 0;
    // Milliseconds of the client's clock.
    virtual uint32_t GetTimeMs() = 0;

    virtual bool GetPrefFlag(uint32_t pref) = 0;
    virtual void AddPrefNotify(IPrefNotify* notify) = 0;
    virtual void RemovePrefNotify(IPrefNotify* notify) = 0;

    virtual IAgent* GetActionChaseTarget() = 0;
    virtual IAgent* GetAttackTarget() = 0;
    virtual void AddSelectionNotify(IAgentSelectionNotify* notify) = 0;
    virtual void RemoveSelectionNotify(IAgentSelectionNotify* notify) = 0;
    virtual bool IsInMinipetBattle() = 0;

    virtual bool HasCamera() = 0;
    virtual void GetCameraPositionAndTarget(Vec3* position, Vec3* target) = 0;
    virtual bool IsCameraInputActive() = 0;
    virtual void RotateCameraYaw(float radians) = 0;
    // Steering modes 4, 5 and 6.
    virtual void SetSteeringMode(uint32_t mode, bool on) = 0;
    virtual void SetCameraTarget(IAgent* agent) = 0;
    virtual void SetCameraAngles(float yaw, float pitch) = 0;
    virtual void GetWorldRay(const Vec2& screenPoint, Vec3* origin, Vec3* direction) = 0;
    // A ray against the collision scene; false without a hit.
    virtual bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit) = 0;
    // The map point's position and direction; false when it has none.
    virtual bool GetMapPoint(uint32_t pointId, Vec3* position, Vec3* direction) = 0;

    virtual bool IsControlHeld(uint32_t control) = 0;
    // Game-pad stick 0 or 1, each axis in [-1, 1].
    virtual Vec2 GetStick(uint32_t stick) = 0;

protected:
    ~IMvWorld() = default;
};

}  // namespace Movement
