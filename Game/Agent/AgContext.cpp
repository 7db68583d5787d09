/*
 * Fills the agent slot of the thread context with an AgentContext and serves what it holds. A
 * static initialiser registers the procedures that create and destroy the value. The functions
 * after them fetch the context anew through AgentContextGet, and without one they change nothing
 * and return null or 0. Factories are stored, looked up and dropped in one table indexed by agent
 * type.
 */
#include "Game/Agent/AgContext.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"

namespace {

enum : uint32_t {
    AGENT_CONTEXT_FACTORY_GROWTH = 64,
    AGENT_BEHAVIOR_ID_CLIENT = 0x80000000u,
    AGENT_BEHAVIOR_ID_MASK = 0x7FFFFFFFu,
};

const bool s_agentContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_AGENT, AgentContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_AGENT, AgentContextDestroy);
    return true;
}();

}  // namespace

AgentContext::AgentContext() {
    factoryTable.SetGrowSize(AGENT_CONTEXT_FACTORY_GROWTH);
    if (PropContextIsClient())
        contextType = CONTEXT_TYPE_CLIENT;
}

void* AgentContextCreate() {
    return new AgentContext;
}

void AgentContextDestroy(void* value) {
    auto* context = static_cast<AgentContext*>(value);
    if (!context)
        return;
    // The world stops while the context's other members still exist; the delete then ends them
    // together.
    context->world.Stop();
    delete context;
}

AgentContext* AgentContextGet() {
    return static_cast<AgentContext*>(GetContextSafe()->slots[PROP_SLOT_AGENT]);
}

void AgentRegisterFactory(uint32_t agentType, IAgentFactoryNotify* factory) {
    AgentContext* context = AgentContextGet();
    ASSERTMSG(context, "context");
    if (!context)
        return;
    ASSERTMSG(agentType < AGENT_TYPE_LIMIT, "agentType < (1 << 8)");
    if (agentType >= AGENT_TYPE_LIMIT)
        return;
    const bool used = agentType < context->factoryTable.Count() && context->factoryTable[agentType];
    ASSERTMSG(!used, "!context->factoryTable.Find(agentType)");
    if (used)
        return;
    TFArray<IAgentFactoryNotify*>& table = context->factoryTable;
    // The limit check above bounds this growth. Type 5 in an empty table adds six nulls, and the
    // last of them is then overwritten.
    while (table.Count() <= agentType)
        table.Add(nullptr);
    table[agentType] = factory;
}

void AgentUnregisterFactory(uint32_t agentType, const IAgentFactoryNotify* factory) {
    AgentContext* context = AgentContextGet();
    if (context && agentType < context->factoryTable.Count() && context->factoryTable[agentType] == factory)
        context->factoryTable[agentType] = nullptr;
}

IAgentFactoryNotify* AgentGetFactory(uint32_t agentType) {
    AgentContext* context = AgentContextGet();
    if (!context || agentType >= context->factoryTable.Count())
        return nullptr;
    return context->factoryTable[agentType];
}

uint32_t AgentContextNextBehaviorId() {
    AgentContext* context = AgentContextGet();
    if (!context)
        return 0;
    // The stored counter keeps bit 31, so it is masked off before counting. In a client context 0
    // gives 0x80000001, which masks to 1 and gives 0x80000002 next.
    uint32_t id = (context->behaviorCounter & AGENT_BEHAVIOR_ID_MASK) + 1;
    if (context->contextType == CONTEXT_TYPE_CLIENT)
        id |= AGENT_BEHAVIOR_ID_CLIENT;
    context->behaviorCounter = id;
    return id;
}
