/*
 * Answers each request path with a scripted reply. A request is counted and matched to its reply
 * in one locked step, and the reply's flags then decide whether it is sent whole, cut short, held
 * back, repeated without end or not sent. The test fills the reply maps and waits on the counts
 * while the serving side consumes them, all under one mutex. One condition variable announces new
 * requests, the release and the stop.
 */
#include "Tests/Peers/AssetTestServer.h"

#include "Tests/TestWait.h"

#include <algorithm>
#include <cstdio>
#include <sys/socket.h>

namespace {

// The client reads the checksum headers as signed 32-bit numbers.
std::string AssetTestChecksumText(uint32_t crc) {
    // A checksum with its top bit set goes out negative: 0xFFFFFFFF becomes "-1".
    return std::to_string(int32_t(crc));
}

std::string AssetTestHead(const AssetTestReply& reply) {
    // Content-Length gives the full body size even when dropAfter will cut the body, so the client
    // can tell that bytes are missing.
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) +
                       (reply.status == 200 ? " OK" : " Status") +
                       "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n";
    if (reply.checksums) {
        head += "X-Velta-Checksum-Raw: " + AssetTestChecksumText(reply.crcRaw) + "\r\n";
        head += "X-Velta-Checksum-Ext: " + AssetTestChecksumText(reply.crcExt) + "\r\n";
    }
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    return head + "\r\n";
}

}  // namespace

void CAssetTestServer::Set(const std::string& path, const AssetTestReply& reply) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_replies[path] = reply;
}

void CAssetTestServer::SetOnce(const std::string& path, const AssetTestReply& reply) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_onceReplies[path].push_back(reply);
}

unsigned CAssetTestServer::Requests(const std::string& path) const {
    std::lock_guard<std::mutex> hold(m_lock);
    const auto found = m_requests.find(path);
    return found == m_requests.end() ? 0 : found->second;
}

bool CAssetTestServer::WaitRequests(const std::string& path, unsigned count) const {
    std::unique_lock<std::mutex> hold(m_lock);
    // The map is searched again on each wake, because a path has no entry until its first request.
    return m_changed.wait_for(hold, TEST_WAIT_LIMIT, [&] {
        const auto found = m_requests.find(path);
        return found != m_requests.end() && found->second >= count;
    });
}

void CAssetTestServer::ReleaseHeld() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // The flag is never cleared, so replies held later pass at once.
        m_released = true;
    }
    m_changed.notify_all();
}

void CAssetTestServer::OnStopping() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // WaitReleased has no deadline of its own, so without this flag and the wake-up a held
        // reply would keep its thread waiting.
        m_stopping = true;
    }
    m_changed.notify_all();
}

// Records the request and picks its reply.
AssetTestReply CAssetTestServer::Take(const std::string& path) {
    std::lock_guard<std::mutex> hold(m_lock);
    // Counted before the reply is chosen or sent, so WaitRequests also sees requests that are held
    // or stalled.
    ++m_requests[path];
    m_changed.notify_all();
    std::deque<AssetTestReply>& once = m_onceReplies[path];
    if (!once.empty()) {
        AssetTestReply reply = std::move(once.front());
        once.pop_front();
        return reply;
    }
    const auto found = m_replies.find(path);
    if (found != m_replies.end())
        return found->second;
    AssetTestReply missing;
    missing.status = 404;
    missing.body = "not found";
    return missing;
}

// False when the server stops first.
bool CAssetTestServer::WaitReleased() {
    std::unique_lock<std::mutex> hold(m_lock);
    m_changed.wait(hold, [this] { return m_released || m_stopping; });
    // A stop wins over a release when both flags are set.
    return !m_stopping;
}

bool CAssetTestServer::SendEndless(int socket, const AssetTestReply& reply) {
    char size[32];
    // The chunk size is in hexadecimal: a body of 26 bytes starts with "1a". The body must not be
    // empty, since a chunk of size 0 ends a chunked reply.
    snprintf(size, sizeof(size), "%zx\r\n", reply.body.size());
    const std::string chunk = size + reply.body + "\r\n";
    bool sent = Send(socket, "HTTP/1.1 " + std::to_string(reply.status) +
                                 " OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    while (sent)
        sent = Send(socket, chunk);
    return false;
}

// False when the connection is to end.
bool CAssetTestServer::Answer(int socket, const std::string&, const std::string& path) {
    const AssetTestReply reply = Take(path);
    if (reply.stall)
        return true;
    if (reply.held && !WaitReleased())
        return false;
    if (reply.endless)
        return SendEndless(socket, reply);
    const std::string head = AssetTestHead(reply);
    // With dropAfter 10 and a body of 25 bytes, 10 are sent and the connection is shut down. The
    // default SIZE_MAX picks the whole body and keeps the connection.
    const size_t bodyBytes = std::min(reply.dropAfter, reply.body.size());
    if (!Send(socket, head) || !Send(socket, reply.body.data(), bodyBytes))
        return false;
    if (bodyBytes == reply.body.size())
        return true;
    shutdown(socket, SHUT_RDWR);
    return false;
}
