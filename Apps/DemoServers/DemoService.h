#pragma once
// What the demo portal, authentication and game servers share while they
// run: the world's accounts, the game tokens, the joins, the log and the
// guilds (null: none).

#include "Apps/DemoServers/DemoJoins.h"
#include "Apps/DemoServers/DemoLog.h"
#include "Apps/DemoServers/DemoTokens.h"
#include "Apps/DemoServers/DemoWorldStore.h"

#include <cstddef>
#include <functional>
#include <string>

class CDemoGuilds;

struct DemoServiceContext {
    CDemoWorldStore* world = nullptr;
    CDemoTokens* tokens = nullptr;
    CDemoLog* log = nullptr;
    CDemoJoins* joins = nullptr;
    CDemoGuilds* guilds = nullptr;
};

// Writes all the bytes to the connection; false when it is gone.
using FDemoSend = std::function<bool(const void* data, size_t bytes)>;

// The protocol side of one accepted connection: fed what the client sends,
// it answers through its FDemoSend.
class IDemoConnection {
public:
    virtual ~IDemoConnection() = default;
    // False when the connection is to close.
    virtual bool Receive(const void* data, size_t bytes) = 0;
    // Milliseconds until the connection has something to send of its own
    // (OnTime then), or -1 for nothing.
    virtual int GetWaitMilliseconds() const { return -1; }
    // False when the connection is to close.
    virtual bool OnTime() { return true; }
};

// "c<connection>" and the text, the result field of a connection's lines.
std::string DemoServiceResult(unsigned connection, const std::string& text);
