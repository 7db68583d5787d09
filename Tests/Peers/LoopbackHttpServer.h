#pragma once
// What the scripted HTTP servers on loopback share: the listening socket, a
// thread per accepted connection kept alive until the client closes it,
// the reading of request heads, and their record. A server answers each
// request in Answer, on its connection's thread. Its constructor ends with
// Start and its destructor begins with Stop, so that no connection thread
// calls Answer of a server being destroyed.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CLoopbackHttpServer {
public:
    CLoopbackHttpServer(const CLoopbackHttpServer&) = delete;
    CLoopbackHttpServer& operator=(const CLoopbackHttpServer&) = delete;

    uint16_t GetPort() const { return m_port; }
    // "127.0.0.1:port".
    std::string Host() const;
    // Connections accepted and requests read so far.
    unsigned Connections() const { return m_connections; }
    unsigned Requests() const { return m_requests; }
    // The heads of the requests read so far (request line and headers).
    std::vector<std::string> RequestHeads() const;

protected:
    CLoopbackHttpServer();
    virtual ~CLoopbackHttpServer();

    void Start();
    // Ends accepting and every connection; waits for their threads.
    void Stop();
    // Answers one request (its head and path); false ends the connection.
    virtual bool Answer(int socket, const std::string& head, const std::string& path) = 0;
    // Called once Stop began, before the connection threads are awaited.
    virtual void OnStopping() {}
    // Sends all bytes; false when the connection is gone.
    static bool Send(int socket, const char* bytes, size_t count);
    static bool Send(int socket, const std::string& bytes);

private:
    void Accept();
    void Serve(int socket);

    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<unsigned> m_connections{0};
    std::atomic<unsigned> m_requests{0};
    mutable std::mutex m_lock;
    std::vector<int> m_sockets;
    std::vector<std::thread> m_threads;
    std::vector<std::string> m_heads;
    std::thread m_acceptThread;
};
