#pragma once
// The script trace client: the game server may trace its scripts to a
// client (the handler that runs, the conditions it evaluates and their
// results, its sleeps), and this context prints the trace as local lines of
// the developer chat channel (ScrCliMsg.h). It keeps no state. One context
// per client context thread (slot 47).

namespace ScriptClient {

class IContext {
public:
    virtual ~IContext() = default;
};

class CContext final : public IContext {};

}  // namespace ScriptClient

// The calling thread's script trace context (slot 47, made on first use).
ScriptClient::IContext* ScrCliContextGet();
