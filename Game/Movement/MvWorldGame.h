#pragma once
// The movement context's view of the running client: the client characters'
// controlled character and its agent, the world view, the agent selection,
// the preferences and the frame's input. The process-wide context of
// `MovementContextGet` uses it.
// Client context thread only.

#include "Game/Movement/MvWorld.h"

class IAgentChar;

namespace Movement {

// The controlled client character; its movement component is the agent's
// client commands, which the agent reports to the server (move direction,
// facing and position).
class CMvCharacterGame : public IMvCharacter {
public:
    void Bind(CharClient::CCharacter* character) {
        if (character != m_character)
            m_turned = false;
        m_character = character;
    }

    CharClient::CCharacter* GetCharacter() override { return m_character; }
    void AddNotify(CharClient::ICharacterNotify* notify) override;
    void RemoveNotify(CharClient::ICharacterNotify* notify) override;
    bool IsAlive() override;
    bool IsDowned() override;
    bool IsInWater() override;
    bool IsBusy() override { return false; }
    uint32_t GetMovementMode() override;
    bool IsVisualReady() override;
    IAgent* GetAgent() override;
    bool AgentCanMove() override;
    float AgentGetSpeed() override;
    bool AgentCanTurnInPlace() override { return true; }
    bool AgentIsScriptedMove() override { return false; }
    bool AgentIsPlayerControlled() override;
    uint32_t AgentGetMode() override { return GetMovementMode(); }
    void SetMoveAndFacing(const Vec3& move, const Vec3& facing) override;
    void Face(const Vec3& facing) override;
    void SetTurnRate(float turn) override;
    void Stop() override;
    void WalkOn() override {}
    void WalkOff() override {}
    void Jump() override;
    void Evade(uint32_t direction) override {}
    bool IsActionInProgress() override { return false; }
    void CancelAction() override {}
    uint32_t GoToPoint(const Vec4& point) override;

private:
    IAgentChar* AgentChar();

    CharClient::CCharacter* m_character = nullptr;
    // A turn rate was set since the last stop.
    bool m_turned = false;
};

class CMvWorldGame final : public IMvWorld {
public:
    IMvCharacter* GetControlledCharacter() override;
    uint32_t GetTimeMs() override;
    bool GetPrefFlag(uint32_t pref) override;
    void AddPrefNotify(IPrefNotify* notify) override;
    void RemovePrefNotify(IPrefNotify* notify) override;
    IAgent* GetActionChaseTarget() override;
    IAgent* GetAttackTarget() override;
    void AddSelectionNotify(IAgentSelectionNotify* notify) override;
    void RemoveSelectionNotify(IAgentSelectionNotify* notify) override;
    bool IsInMinipetBattle() override { return false; }
    bool HasCamera() override;
    void GetCameraPositionAndTarget(Vec3* position, Vec3* target) override;
    bool IsCameraInputActive() override;
    void RotateCameraYaw(float radians) override;
    void SetSteeringMode(uint32_t mode, bool on) override;
    void SetCameraTarget(IAgent* agent) override;
    void SetCameraAngles(float yaw, float pitch) override;
    void GetWorldRay(const Vec2& screenPoint, Vec3* origin, Vec3* direction) override;
    bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit) override;
    bool GetMapPoint(uint32_t pointId, Vec3* position, Vec3* direction) override { return false; }
    bool IsControlHeld(uint32_t control) override;
    Vec2 GetStick(uint32_t stick) override;

private:
    CMvCharacterGame m_character;
};

}  // namespace Movement
