#pragma once
// Test pieces for the name plates: a visual that shows a coded name for
// its agent, the agent view's factory of such visuals, and a camera that
// looks along x (a point's depth is its x).

#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

#include <string>
#include <utility>

class CAsNameTestVisual final : public AgentView::IAvBase {
public:
    CAsNameTestVisual(IAgent* agent, std::u16string name) : m_agent(agent), m_name(std::move(name)) {}
    IAgent* GetAgent() override { return m_agent; }
    const char16_t* GetDisplayName() override { return m_name.c_str(); }
    Vec3 GetCenter() override { return m_agent->GetPosition(); }
    Vec3 GetTargetPoint() override { return m_agent->GetPosition(); }
    Vec3 GetForward() override { return {1, 0, 0}; }
    float GetYaw() override { return 0; }
    Vec3 GetVelocity() override { return {}; }
    Vec3 GetPosition() override { return m_agent->GetPosition(); }
    void Advance(float, const Vec3&) override {}
    Transform GetTransform() override {
        Transform m;
        MathTransformIdentity(&m);
        return m;
    }
    uint32_t GetType() override { return m_agent->GetType(); }
    CIGrModel* GetModel() override { return nullptr; }

private:
    IAgent* m_agent;
    std::u16string m_name;
};

// Every visual it makes shows the coded name last given.
class CAsNameTestFactory final : public IAvFactory {
public:
    AgentView::IAvBase* Create(IAgent* agent) override { return new CAsNameTestVisual(agent, name); }

    std::u16string name;
};

class CAsNameTestWorld final : public Ui::AgentStatus::IFloaterWorld {
public:
    bool Project(const Vec3& world, Vec2* unitScreen, float* depth) override {
        *unitScreen = {0, 0};
        *depth = world.x;
        return true;
    }
};
