#pragma once
// The demo servers: the portal (STS with TLS-SRP), the authentication
// server (the message channel of the account login) and the game server
// (the join and load of a map) on loopback, all serving the accounts of
// one world description (docs/demo-servers.md). Start runs them on threads
// of their own in this process; every message received and sent becomes
// one line of the log.

#include "Apps/DemoServers/DemoJoins.h"
#include "Apps/DemoServers/DemoLog.h"
#include "Apps/DemoServers/DemoWorld.h"

#include <cstdint>
#include <memory>
#include <string>

enum : uint16_t {
    // The port the client joins every game server at (its connection
    // layer's default port, whatever port a redirect names).
    DEMO_SERVERS_GAME_PORT = 6112,
};
enum : unsigned { DEMO_SERVERS_GAME_HOST_TRIES = 32 };

struct DemoServersOptions {
    // 0: a free port of the system's choosing.
    uint16_t portalPort = 0;
    uint16_t authPort = 0;
    // The game server's port and loopback host (host order). Host 0: the
    // first of up to DEMO_SERVERS_GAME_HOST_TRIES random hosts of
    // 127.0.0.0/8 (outside 127.0.0.0/16) free at the port, so that
    // servers of several runs and the tests' game hosts on 127.0.0.1 serve
    // the client's one game port at once.
    uint16_t gamePort = DEMO_SERVERS_GAME_PORT;
    uint32_t gameHost = 0;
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

    // Reads the world description and starts the servers on loopback;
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
    uint16_t GetGamePort() const;
    uint32_t GetGameHost() const;
    // "127.0.0.1:<port>", as the client's "portal" and "authsrv" parameters
    // take the addresses.
    std::u16string GetPortalAddressText() const;
    std::u16string GetAuthAddressText() const;
    // "<host>:<port>" of the game server.
    std::string GetGameAddressText() const;

    const CDemoLog& GetLog() const { return m_log; }
    // The joins the redirects hand out (null while nothing runs).
    CDemoJoins* GetJoins();

private:
    struct Running;

    bool StartServing(const DemoWorld& world, const std::string& worldFile, const DemoServersOptions& options,
                      std::string* error);
    bool StartGame(Running* running, const DemoServersOptions& options, std::string* error);

    CDemoLog m_log;
    std::unique_ptr<Running> m_running;
};
