#include "Game/Effect/Cli/EfCliAgentFactory.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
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
    void OnEnteredWorld() override { Moved(); }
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
    IContext* context = EfCliContextGet();
    ASSERTMSG(agent && context, "agent && context");
    if (!agent || !context)
        return nullptr;
    // What the server sent: a bad agent or block is reported and dropped.
    const uint32_t agentId = agent->GetAgentId();
    if (agent->GetCategory() != AGENT_CATEGORY_KEYFRAMED) {
        LogMsg(LOG_SEVERITY_ERROR, "Effect agent %u: dropped: agent->GetCategory() == AGENT_CATEGORY_KEYFRAMED",
               agentId);
        return nullptr;
    }
    EffectAgentCreationData data = {};
    if (!EfCliReadCreationData(behavior.Data(), behavior.bytes, &data)) {
        LogMsg(LOG_SEVERITY_ERROR, "Effect agent %u: dropped: m_dataBytes == sizeof(T) (%u bytes)", agentId,
               behavior.bytes);
        return nullptr;
    }
    IEffectWorld* world = context->GetWorld();
    const Content::IEffectDef* effectDef = world->GetEffectDef(data.effectDefId);
    if (!effectDef) {
        LogMsg(LOG_SEVERITY_ERROR, "Effect agent %u: dropped: no effect definition %u", agentId, data.effectDefId);
        return nullptr;
    }
    IAgent* hostAgent = world->GetAgentById(data.hostAgentId);
    IEffect* effect = context->CreateEffectFrom({effectDef, data.durationMs, false, agent, false, hostAgent});
    if (!effect)
        return nullptr;
    if (hostAgent)
        context->NotifyEffectCreated(effect, agent);
    return new CEffectAgentLink(static_cast<CEffect*>(effect));
}

}  // namespace EffectClient
