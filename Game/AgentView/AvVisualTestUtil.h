#pragma once
// Test visuals: a visual of the faces given (IAvCharacter, IAvGadget, ...,
// and AgentView::IAvBase for one the agent view makes) that shows its agent
// where the agent stands, under a display name the test gives, and answers
// each of its faces; and a factory of character visuals for the agent view.

#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvVisual.h"

#include <string>
#include <type_traits>
#include <utility>

// The agent view's primary face of a test visual: no model, nothing to
// advance, the agent's type.
class CAvTestBaseFace : public AgentView::IAvBase {
public:
    void Advance(float, const Vec3&) override {}
    Transform GetTransform() override {
        Transform transform;
        MathTransformIdentity(&transform);
        return transform;
    }
    uint32_t GetType() override { return GetAgent()->GetType(); }
    CIGrModel* GetModel() override { return nullptr; }
};

template <class Face>
struct TAvTestFace {
    using Type = Face;
};
template <>
struct TAvTestFace<AgentView::IAvBase> {
    using Type = CAvTestBaseFace;
};

template <class... Faces>
class TAvTestVisual final : public TAvTestFace<Faces>::Type... {
public:
    // An empty name shows none (a null display name).
    explicit TAvTestVisual(IAgent* agent, std::u16string name = {}) : m_agent(agent), m_name(std::move(name)) {}

    IAvCharacter* AsCharacter() override { return FaceOf<IAvCharacter>(); }
    IAvGadget* AsGadget() override { return FaceOf<IAvGadget>(); }
    IAvGadgetAttackTarget* AsAttackTarget() override { return FaceOf<IAvGadgetAttackTarget>(); }
    IAvItem* AsItem() override { return FaceOf<IAvItem>(); }
    IAgent* GetAgent() override { return m_agent; }
    const char16_t* GetDisplayName() override { return m_name.empty() ? nullptr : m_name.c_str(); }
    Vec3 GetCenter() override { return m_agent->GetPosition(); }
    Vec3 GetTargetPoint() override { return m_agent->GetPosition(); }
    Vec3 GetForward() override { return {1, 0, 0}; }
    float GetYaw() override { return 0; }
    Vec3 GetVelocity() override { return {0, 0, 0}; }
    Vec3 GetPosition() override { return m_agent->GetPosition(); }

private:
    template <class Face>
    Face* FaceOf() {
        if constexpr ((std::is_same_v<Face, Faces> || ...))
            return this;
        else
            return nullptr;
    }

    IAgent* m_agent;
    std::u16string m_name;
};

using CAvTestCharacterVisual = TAvTestVisual<AgentView::IAvBase, IAvCharacter>;

// Every visual it makes is a character's, under the display name last
// given (a coded text; empty: none).
class CAvTestCharacterFactory final : public IAvFactory {
public:
    AgentView::IAvBase* Create(IAgent* agent) override { return new CAvTestCharacterVisual(agent, name); }

    std::u16string name;
};
