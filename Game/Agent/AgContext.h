#pragma once
// The agent context: the value of the thread context's agent slot. It keeps
// the context type, the behaviour id counter, the client-object factories
// by agent type and the thread's agent world. Client context thread only.

#include "Core/Collections/Array.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Agent/AgWorld.h"

#include <cstdint>

enum : uint32_t {
    CONTEXT_TYPE_SERVER = 0,
    CONTEXT_TYPE_CLIENT = 1,
    CONTEXT_TYPE_NONE   = 2,
};

struct AgentContext {
    AgentContext();

    uint32_t contextType = CONTEXT_TYPE_NONE;
    uint32_t behaviorCounter = 0;
    // Indexed by agent type; types never registered hold null.
    TFArray<IAgentFactoryNotify*> factoryTable;
    Agent::CWorld world;
};

// The slot's procedures (registered by a static initialiser).
void* AgentContextCreate();
void AgentContextDestroy(void* value);

// The calling thread's agent context, or null.
AgentContext* AgentContextGet();

// Stores the factory of an agent type; a second one for the same type
// asserts and the first stays.
void AgentRegisterFactory(uint32_t agentType, IAgentFactoryNotify* factory);
// Forgets the factory of the type when it is this one.
void AgentUnregisterFactory(uint32_t agentType, const IAgentFactoryNotify* factory);
// The factory of an agent type, or null.
IAgentFactoryNotify* AgentGetFactory(uint32_t agentType);
// The next behaviour id: the counter's low 31 bits plus one, with bit 31
// set in a client context; 0 without a context.
uint32_t AgentContextNextBehaviorId();
