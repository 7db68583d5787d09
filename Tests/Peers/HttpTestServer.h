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
//   /junk/N           as /bytes/N, followed at once by bytes that answer no
//                     request
//   /endless          200, chunks of 4096 bytes until the client closes
// Anything else gets 404.

#include "Tests/Peers/LoopbackHttpServer.h"

#include <cstdint>
#include <string>

// The body of N bytes the server sends: bytes that differ from their
// neighbours, so a lost or doubled byte shows.
std::string TestHttpBody(size_t bytes);

class CHttpTestServer : public CLoopbackHttpServer {
public:
    CHttpTestServer() { Start(); }
    ~CHttpTestServer() override { Stop(); }

private:
    bool Answer(int socket, const std::string& head, const std::string& path) override;
};
