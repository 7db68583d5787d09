#pragma once
// The objective client: every objective the game server has announced to
// this client, by unique id (ObCliObjective.h). The server's 47 objective
// messages (ObCliMsg.h) create, update and remove them; dynamic events, the
// world map and the objective list find objectives here by id and subscribe
// to them. The context owns the objects and has no listeners of its own.
// One context per client context thread (slot 39); everything runs on that
// thread.

#include <cstdint>

namespace ObjectiveClient {

class CObjective;

class IContext {
public:
    // The objective of the unique id, or null.
    virtual CObjective* FindObjective(uint32_t uniqueId) = 0;
    // Clear, when the view resets the game contexts (leaving the game or
    // losing the game connection).
    virtual void Reset() = 0;
    // Destroys every objective in table order (each tells its listeners
    // OnObjectiveDestroyed) and empties the table.
    virtual void Clear() = 0;

protected:
    ~IContext() = default;
};

}  // namespace ObjectiveClient

// The calling thread's objective context (slot 39, made on first use).
ObjectiveClient::IContext* ObCliContextGet();
