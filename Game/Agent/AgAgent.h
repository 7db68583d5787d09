#pragma once
// An agent of the agent world as its client objects see it: the least the
// game modules' agent factories and client objects read of it yet. The
// world that makes agents, binds their client objects and drives them
// comes later.

#include <cstdint>

enum : uint32_t {
    AGENT_CATEGORY_CHAR      = 0,
    AGENT_CATEGORY_DYNAMIC   = 1,
    AGENT_CATEGORY_KEYFRAMED = 2,
};

enum : uint32_t {
    AGENT_TYPE_ITEM = 13,
};

// The opaque bytes a command carries between the server and the agent's
// client object.
struct AgentBehavior {
    uint32_t bytes;
    const uint8_t* data;
};

class IAgentKeyframed;

class IAgent {
public:
    virtual uint32_t GetCategory() const = 0;
    virtual IAgentKeyframed* AsKeyframed() = 0;
    virtual uint32_t GetAgentId() const = 0;
    // The value the server created the agent with (a world item's item id).
    virtual uint32_t GetCreationValue() const = 0;
    virtual uint32_t GetType() const = 0;

protected:
    ~IAgent() = default;
};

class IAgentKeyframed : public IAgent {
protected:
    ~IAgentKeyframed() = default;
};

// The client object of one agent. Every event has an empty default.
class IAgentNotify {
public:
    // Destruction begins.
    virtual void OnDestroy() {}
    // Right after the factory returned the client object.
    virtual void OnCreated() {}
    virtual void OnSignal(uint32_t commandFlags, const AgentBehavior& behavior) {}

protected:
    ~IAgentNotify() = default;
};

class IAgentKeyframedNotify : public IAgentNotify {
protected:
    ~IAgentKeyframedNotify() = default;
};

// Makes the client object of each new agent of the type it is registered
// for; the object may be null.
class IAgentFactoryNotify {
public:
    virtual IAgentNotify* Create(IAgent* agent, const AgentBehavior& behavior) = 0;

protected:
    ~IAgentFactoryNotify() = default;
};
