#pragma once
// A scripted content server on loopback for the tests of the asset
// modules. Each accepted connection is served on a thread of its own and
// kept alive until the client closes it. Each path answers with the reply
// the test set for it; a path without one gets 404.

#include "Tests/Peers/LoopbackHttpServer.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct AssetTestReply {
    unsigned status = 200;
    std::string body;
    bool checksums = false;  // send X-Velta-Checksum-Raw/Ext
    uint32_t crcRaw = 0, crcExt = 0;
    size_t dropAfter = SIZE_MAX;  // close the connection after this many body bytes
    bool stall = false;           // read the request, never answer
    // Further header lines sent as given (name, value), e.g. checksum
    // headers of a chosen text.
    std::vector<std::pair<std::string, std::string>> headers;
    bool held = false;  // answer only once the test calls ReleaseHeld()
    bool endless = false;  // a chunked body: the body again and again until the client closes
};

class CAssetTestServer : public CLoopbackHttpServer {
public:
    CAssetTestServer() { Start(); }
    ~CAssetTestServer() override { Stop(); }

    // Replaces the reply of path.
    void Set(const std::string& path, const AssetTestReply& reply);
    // Served once, then the path answers with the reply set before (or 404).
    // Replies set once for the same path are served in the order set.
    void SetOnce(const std::string& path, const AssetTestReply& reply);
    // Requests read for path so far (all requests without a path).
    using CLoopbackHttpServer::Requests;
    unsigned Requests(const std::string& path) const;
    // Waits until at least count requests for path were read; false at the
    // test deadline.
    bool WaitRequests(const std::string& path, unsigned count) const;
    // Lets held replies (those waiting now and later ones) be answered.
    void ReleaseHeld();

private:
    bool Answer(int socket, const std::string& head, const std::string& path) override;
    void OnStopping() override;
    AssetTestReply Take(const std::string& path);
    // A chunked reply whose chunks never end; false once the client closed.
    static bool SendEndless(int socket, const AssetTestReply& reply);
    bool WaitReleased();

    bool m_stopping = false;
    bool m_released = false;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::map<std::string, AssetTestReply> m_replies;
    std::map<std::string, std::deque<AssetTestReply>> m_onceReplies;
    std::map<std::string, unsigned> m_requests;
};
