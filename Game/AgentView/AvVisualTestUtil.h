#pragma once
// A visual of one face (IAvCharacter, IAvGadget, ...) that only shows its
// agent, for tests that hand visuals to the agent view's listeners.

#include "Game/AgentView/AvVisual.h"

template <class Face>
class TAvTestVisual final : public Face {
public:
    explicit TAvTestVisual(IAgent* agent) : m_agent(agent) {}
    IAgent* GetAgent() override { return m_agent; }
    const char16_t* GetDisplayName() override { return nullptr; }
    Vec3 GetCenter() override { return {0, 0, 0}; }
    Vec3 GetTargetPoint() override { return {0, 0, 0}; }
    Vec3 GetForward() override { return {1, 0, 0}; }
    float GetYaw() override { return 0; }
    Vec3 GetVelocity() override { return {0, 0, 0}; }
    Vec3 GetPosition() override { return {0, 0, 0}; }

private:
    IAgent* m_agent;
};
