#include "Game/Effect/Cli/EfCliAgentFactory.h"

#include "Core/Common/Assert.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliEffect.h"

namespace EffectClient {

namespace {

// The client object of an effect agent: hands the agent's moves and its
// removal to the effect while the effect lives (the context may delete it
// first, at a change of map), and goes when the agent lets it go.
class CEffectAgentLink final : public IAgentKeyframedNotify {
public:
    explicit CEffectAgentLink(CEffect* effect) : m_effect(effect) {}

    void OnCreated() override { Moved(); }
    void OnMoveOnRailBegin(IAgentPath*, uint32_t, const AgentBehavior&) override { Moved(); }
    void OnMoveOnRailEnd(IAgentPath*, uint32_t, const AgentBehavior&) override { Moved(); }
    void OnMoveToPointRotTimed(const Point3f&, const Vec3&, uint32_t, uint32_t, const AgentBehavior&) override {
        Moved();
    }
    void OnSetRotation(const Vec3&, uint32_t, const AgentBehavior&) override { Moved(); }
    void OnCommandComplete(uint32_t, const AgentBehavior&) override { Moved(); }
    void OnUnbound() override {
        if (CEffect* effect = Effect())
            effect->OnAgentRemoved();
        delete this;
    }

private:
    ~CEffectAgentLink() = default;

    CEffect* Effect() const { return static_cast<CEffect*>(m_effect.Get()); }
    void Moved() {
        if (CEffect* effect = Effect(); effect && effect->GetAgent())
            effect->OnAgentMoved();
    }

    TEffectRef m_effect;
};

}  // namespace

IAgentNotify* CEffectAgentFactory::Create(IAgent* agent, const AgentBehavior& behavior) {
    ASSERTMSG(agent && agent->GetCategory() == AGENT_CATEGORY_KEYFRAMED,
              "agent->GetCategory() == AGENT_CATEGORY_KEYFRAMED");
    IContext* context = EfCliContextGet();
    EffectAgentCreationData data = {};
    const bool sized = EfCliReadCreationData(behavior.Data(), behavior.bytes, &data);
    ASSERTMSG(sized, "m_dataBytes == sizeof(T)");
    if (!agent || agent->GetCategory() != AGENT_CATEGORY_KEYFRAMED || !context || !sized)
        return nullptr;
    IEffectWorld* world = context->GetWorld();
    const Content::IEffectDef* effectDef = world->GetEffectDef(data.effectDefId);
    IAgent* hostAgent = world->GetAgentById(data.hostAgentId);
    IEffect* effect = effectDef ? context->CreateEffectFrom({effectDef, data.durationMs, false, agent, false, hostAgent})
                                : nullptr;
    ASSERTMSG(effect, "effect");
    if (!effect)
        return nullptr;
    if (hostAgent)
        context->NotifyEffectCreated(effect, agent);
    return new CEffectAgentLink(static_cast<CEffect*>(effect));
}

}  // namespace EffectClient
