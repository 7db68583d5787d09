#pragma once
// The demo servers: the portal (STS with TLS-SRP) and the authentication
// server (the message channel of the account login) on loopback, both
// serving the accounts of one world description (docs/demo-servers.md).
// Start runs both on threads of their own in this process; every message
// received and sent becomes one line of the log.

#include "Apps/DemoServers/DemoLog.h"
#include "Apps/DemoServers/DemoWorld.h"

#include <cstdint>
#include <memory>
#include <string>

struct DemoServersOptions {
    // 0: a free port of the system's choosing.
    uint16_t portalPort = 0;
    uint16_t authPort = 0;
    // The log file (appended to); empty: none.
    std::string logFile;
    // Every log line on standard error too.
    bool logToStderr = false;
};

class CDemoServers {
public:
    CDemoServers();
    // Stops both servers.
    ~CDemoServers();
    CDemoServers(const CDemoServers&) = delete;
    CDemoServers& operator=(const CDemoServers&) = delete;

    // Reads the world description and starts both servers on loopback;
    // false with the reason in *error (nothing runs then). A character's
    // deletion is written back to the file; a world started without one
    // changes in memory alone.
    bool Start(const std::string& worldFile, const DemoServersOptions& options, std::string* error);
    bool StartWorld(const DemoWorld& world, const DemoServersOptions& options, std::string* error);
    // Closes every connection and ends the servers' threads; at once when
    // nothing runs.
    void Stop();

    uint16_t GetPortalPort() const;
    uint16_t GetAuthPort() const;
    // "127.0.0.1:<port>", as the client's "portal" and "authsrv" parameters
    // take the addresses.
    std::u16string GetPortalAddressText() const;
    std::u16string GetAuthAddressText() const;

    const CDemoLog& GetLog() const { return m_log; }

private:
    struct Running;

    bool StartServing(const DemoWorld& world, const std::string& worldFile, const DemoServersOptions& options,
                      std::string* error);

    CDemoLog m_log;
    std::unique_ptr<Running> m_running;
};
