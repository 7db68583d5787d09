/*
 * Answers queries with fixed values and gives commands empty bodies, so a derived test class
 * overrides just the calls it looks at. The two numbers given to the constructor are the sole
 * state, and no command or setter here changes what a later query returns.
 */
#pragma once
// Test support: a character agent that does nothing of its own. It answers
// as a character of the given id and creation value, standing still and
// revealed, without client control; tests derive from it and answer or
// record what they look at.

#include "Game/Agent/AgChar.h"

#include <cstdint>

class CAgCharTestStub : public IAgentChar {
public:
    CAgCharTestStub(uint32_t agentId, uint32_t creationValue) : m_agentId(agentId), m_creationValue(creationValue) {}

    uint32_t GetCategory() const override { return AGENT_CATEGORY_CHAR; }
    // The two conversions agree with GetCategory: a caller gets this object as a character and
    // null as a keyframed agent.
    IAgentChar* AsChar() override { return this; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return m_agentId; }
    uint32_t GetCreationValue() const override { return m_creationValue; }
    uint32_t GetType() const override { return AGENT_TYPE_CHAR; }

    // The commands drop their arguments, the behavior pointer included, and raise no begin or
    // complete event. A test that waits for one must raise it from its own override.
    void ActionToward(const Vec3&, uint32_t, uint32_t, const AgentBehavior*) override {}
    void SetFacing(const Vec3&, uint32_t, const AgentBehavior*) override {}
    void MoveDirectionTimed(const Vec3&, const Vec3&, float, uint32_t, uint32_t, const AgentBehavior*) override {}
    void MoveDirection(const Vec3&, const Vec3&, uint32_t, const AgentBehavior*) override {}
    void MoveRotate(float, uint32_t, const AgentBehavior*) override {}
    void MoveRotateToFace(uint32_t, const Vec3&, uint32_t, const AgentBehavior*) override {}
    void MoveTeleport(const Point3f&, const Vec3&, uint8_t, uint32_t, const AgentBehavior*) override {}
    void MoveToPoint(const Point3f&, float, uint32_t, uint32_t, uint32_t, const AgentBehavior*) override {}
    void Jump(uint32_t, const AgentBehavior*) override {}
    void JumpCustom(uint32_t, uint32_t, const AgentBehavior*) override {}
    // Reports no hit and leaves both output pointers unwritten, so a caller must look at the
    // result before reading them.
    bool RayCast(const Point3f&, const Point3f&, Point3f*, Vec3*) override { return false; }
    // The value is dropped: after SetClientControl(0, true), HasClientControl(0) still answers
    // false.
    void SetClientControl(uint32_t, bool) override {}
    void SetScale(float) override {}
    void SetParam1(float) override {}
    void SetParam0(float) override {}
    void SetMode200(bool) override {}
    bool CanJump() override { return false; }
    float GetFallDistance() override { return 0.0f; }
    uint32_t GetFallDuration() override { return 0; }
    float GetTurnSpeed() const override { return 0.0f; }
    float GetTurnRate() const override { return 0.0f; }
    float GetDefaultSpeed() const override { return 0.0f; }
    float GetSpeed() const override { return 0.0f; }
    uint32_t GetMovementState() const override { return 0; }
    bool IsControlled() const override { return false; }
    bool IsConcealed() const override { return false; }
    bool IsFalling() const override { return false; }
    bool IsInMedium2() const override { return false; }
    bool IsRevealed() const override { return true; }
    bool GetMode200() const override { return false; }
    // The layer is ignored, so the answer is the same whichever one is asked about.
    bool HasClientControl(uint32_t) const override { return false; }

private:
    // Private, so a derived class reads it through GetAgentId.
    uint32_t m_agentId;
    uint32_t m_creationValue;
};
