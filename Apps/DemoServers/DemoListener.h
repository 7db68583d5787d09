#pragma once
// A loopback listener of the demo servers: it accepts connections (at most
// DEMO_LISTENER_CONNECTIONS at once) and runs each on a thread of its own
// that feeds what the client sends to the connection's protocol side.
// A connection's own wait (IDemoConnection::GetWaitMilliseconds) ends in
// its OnTime. Every wait ends: a connection quiet for
// DEMO_LISTENER_IDLE_SECONDS is closed, a send that cannot go on for
// DEMO_LISTENER_SEND_SECONDS fails, and Stop ends every wait at once.

#include "Apps/DemoServers/DemoLog.h"
#include "Apps/DemoServers/DemoService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum : unsigned {
    DEMO_LISTENER_CONNECTIONS = 64,
    DEMO_LISTENER_IDLE_SECONDS = 600,
    DEMO_LISTENER_SEND_SECONDS = 10,
};
inline constexpr uint32_t DEMO_LISTENER_LOOPBACK = 0x7F000001;

// An IPv4 host (host order) as dotted text.
std::string DemoListenerHostText(uint32_t host);

// The protocol side of connection number connection, which sends with send.
using FDemoConnectionMaker = std::function<std::unique_ptr<IDemoConnection>(unsigned connection, FDemoSend send)>;

class CDemoListener {
public:
    CDemoListener(const char* service, CDemoLog* log, FDemoConnectionMaker maker);
    ~CDemoListener();
    CDemoListener(const CDemoListener&) = delete;
    CDemoListener& operator=(const CDemoListener&) = delete;

    // Listens on the loopback host (host order, 127.0.0.1 unless given) at
    // port (0: a free one); false with the reason.
    bool Start(uint16_t port, std::string* error, uint32_t host = DEMO_LISTENER_LOOPBACK);
    void Stop();
    uint16_t GetPort() const { return m_port; }
    uint32_t GetHost() const { return m_host; }

private:
    struct Connection;

    void Accept();
    void Serve(Connection* connection);
    // Joins the threads of connections that ended.
    void Reap();

    const char* m_service;
    CDemoLog* m_log;
    FDemoConnectionMaker m_maker;
    int m_listen = -1;
    int m_stop = -1;  // an event file, readable once Stop began
    uint16_t m_port = 0;
    uint32_t m_host = DEMO_LISTENER_LOOPBACK;
    unsigned m_accepted = 0;
    std::mutex m_lock;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::thread m_acceptThread;
};
