#pragma once
// Test pieces for the floating widgets: an agent of a type at a position,
// of a character's height and radius, that lets go of the texts and bars
// following it when it goes, as a real agent does; and the skin fixture
// with the combat tracker running, a controlled character and a floater
// frame the test makes.

#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

#include <memory>

class CAsFloaterTestAgent final : public IAgent {
public:
    CAsFloaterTestAgent(uint32_t agentId, uint32_t type, Vec3 position)
        : m_id(agentId), m_type(type), m_position(position) {}
    ~CAsFloaterTestAgent() { ClearRefs(); }
    uint32_t GetCategory() const override { return AGENT_CATEGORY_CHAR; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return m_id; }
    uint32_t GetCreationValue() const override { return CharClient::CHAR_KIND_MONSTER; }
    uint32_t GetType() const override { return m_type; }
    Vec3 GetPosition() override { return m_position; }
    float GetHeight() const override { return 200; }
    float GetRadius() const override { return 40; }

private:
    uint32_t m_id;
    uint32_t m_type;

public:
    Vec3 m_position;
};

// A camera looking along y: x right, -z up, 1000 units to the screen's
// edge; the depth is y.
class CAsFloaterTestWorld final : public Ui::AgentStatus::IFloaterWorld {
public:
    bool Project(const Vec3& world, Vec2* unitScreen, float* depth) override {
        if (!hasCamera)
            return false;
        *unitScreen = {world.x / 1000, -world.z / 1000};
        *depth = world.y;
        return true;
    }
    bool hasCamera = true;
};

class CAsFloaterTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        UiCombatTracker()->Initialize();
        m_controlled = std::make_unique<ChCliTest::CChCliTestControlled>();
    }
    void TearDown() override {
        if (m_floater)
            FrameDestroy(m_floater);
        m_controlled.reset();
        UiCombatTracker()->Shutdown();
        CCtlSkinTestBase::TearDown();
    }
    IAgent* Controlled() const { return m_controlled->Get()->GetAgent(); }

    std::unique_ptr<ChCliTest::CChCliTestControlled> m_controlled;
    uint32_t m_floater = 0;
};
