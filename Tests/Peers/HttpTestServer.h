#pragma once
// A scripted HTTP/1.1 server on loopback for the HTTP client's tests. Each
// accepted connection is served on a thread of its own and kept alive
// until the client closes it. The path of a GET says what to answer:
//   /bytes/N          200, Content-Length N, the body TestHttpBody(N)
//   /chunked/N/C      200, the same body in chunks of C bytes
//   /trickle/N        as /bytes/N, written one byte at a time
//   /stall            nothing: the request is read and never answered
//   /drop/N           announces N bytes, sends half of them and closes
//   /status/S         status S with a short body
//   /close/N          as /bytes/N with "Connection: close", then closes
// Anything else gets 404.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The body of N bytes the server sends: bytes that differ from their
// neighbours, so a lost or doubled byte shows.
std::string TestHttpBody(size_t bytes);

class CHttpTestServer {
public:
    CHttpTestServer();
    ~CHttpTestServer();
    CHttpTestServer(const CHttpTestServer&) = delete;
    CHttpTestServer& operator=(const CHttpTestServer&) = delete;

    uint16_t GetPort() const { return m_port; }
    // "127.0.0.1:port".
    std::string Host() const;
    // Connections accepted and requests read so far.
    unsigned Connections() const { return m_connections; }
    unsigned Requests() const { return m_requests; }
    // The heads of the requests read so far (request line and headers).
    std::vector<std::string> RequestHeads() const;

private:
    void Accept();
    void Serve(int socket);
    bool Answer(int socket, const std::string& path);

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
