// Download of a 64 MiB body from a loopback server through the HTTP client,
// against libcurl fetching the same body from the same server in the same
// process and run, over a connection it keeps between iterations as the
// client keeps its own. Both sides copy every piece into a body of their own,
// which is compared with the server's after each run. "speed" is libcurl's
// time over ours (above 1 we are faster).

#include "Services/HttpRequest/HttpRequest.h"

#include "Bench/BenchRatioReporter.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t BENCH_HTTP_BODY_BYTES = size_t(64) << 20;

// Answers every request on a connection with the same 64 MiB body.
class CBenchHttpServer {
public:
    CBenchHttpServer() : m_body(BENCH_HTTP_BODY_BYTES) {
        for (size_t i = 0; i < m_body.size(); ++i)
            m_body[i] = char(i * 131 + (i >> 12));
        m_head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(m_body.size()) + "\r\n\r\n";
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_listen, 16);
        m_accept = std::thread([this] { Accept(); });
    }
    ~CBenchHttpServer() {
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_accept.join();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    uint16_t Port() const { return m_port; }
    bool IsBody(const char* data, size_t bytes) const {
        return bytes == m_body.size() && memcmp(data, m_body.data(), bytes) == 0;
    }

private:
    void Accept() {
        for (;;) {
            const int connection = accept(m_listen, nullptr, nullptr);
            if (connection < 0)
                return;
            m_threads.emplace_back([this, connection] { Serve(connection); });
        }
    }
    void Serve(int connection) {
        std::string received;
        char chunk[4096];
        for (;;) {
            while (received.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = recv(connection, chunk, sizeof(chunk), 0);
                if (got <= 0) {
                    close(connection);
                    return;
                }
                received.append(chunk, size_t(got));
            }
            received.erase(0, received.find("\r\n\r\n") + 4);
            if (!SendAll(connection, m_head.data(), m_head.size()) ||
                !SendAll(connection, m_body.data(), m_body.size())) {
                close(connection);
                return;
            }
        }
    }
    static bool SendAll(int connection, const char* data, size_t bytes) {
        while (bytes) {
            const ssize_t sent = send(connection, data, bytes, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            data += sent;
            bytes -= size_t(sent);
        }
        return true;
    }

    std::vector<char> m_body;
    std::string m_head;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::thread m_accept;
    std::vector<std::thread> m_threads;
};

// Copies the body into a buffer of the whole body's size and wakes the
// benchmark when the request ends. A buffering owner collects the body in
// the connection's buffer (HttpResponseBufferedData) and copies it out
// whole, as the asset requests do.
class CBenchHttpOwner : public IHttpRequestNotify {
public:
    CBenchHttpOwner(char* body, bool buffered) : m_body(body), m_buffered(buffered) {}
    void OnHttpResponse(CInetMsg*, CChunkedBuffer* buffer) override {
        m_bytes = buffer->Bytes() <= BENCH_HTTP_BODY_BYTES
                      ? buffer->CopyOut(m_body, 0, buffer->Bytes())
                      : buffer->Bytes();
    }
    void OnHttpError(const StsError&) override { m_failed = true; }
    void OnHttpDone() override {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_done = true;
        m_wake.notify_all();
    }
    void OnHttpData(CChunkedBuffer* buffer, CInetMsg* response, const uint8_t* data, unsigned bytes,
                    unsigned flags) override {
        if (m_buffered) {
            HttpResponseBufferedData(this, buffer, response, data, bytes, flags);
            return;
        }
        if (m_bytes + bytes <= BENCH_HTTP_BODY_BYTES)
            memcpy(m_body + m_bytes, data, bytes);
        m_bytes += bytes;
    }
    // The body's length; 0 when the request failed.
    size_t Wait() {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_wake.wait(hold, [this] { return m_done; });
        return m_failed ? 0 : m_bytes;
    }

private:
    char* const m_body;
    const bool m_buffered;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_failed = false;
    size_t m_bytes = 0;
};

// libcurl's side: one easy handle, whose connection stays open between
// transfers, writing each body into a buffer of the whole body's size.
class CBenchHttpCurl {
public:
    explicit CBenchHttpCurl(const std::string& url) : m_curl(curl_easy_init()) {
        if (!m_curl)
            return;
        curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &CBenchHttpCurl::Write);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
    }
    ~CBenchHttpCurl() {
        if (m_curl)
            curl_easy_cleanup(m_curl);
    }
    CBenchHttpCurl(const CBenchHttpCurl&) = delete;
    CBenchHttpCurl& operator=(const CBenchHttpCurl&) = delete;

    // The body's length; 0 when the transfer failed or its status was not 200.
    size_t Get(char* body) {
        m_body = body;
        m_bytes = 0;
        long status = 0;
        if (!m_curl || curl_easy_perform(m_curl) != CURLE_OK ||
            curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200)
            return 0;
        return m_bytes;
    }

private:
    static size_t Write(char* data, size_t, size_t bytes, void* self) {
        auto* curl = static_cast<CBenchHttpCurl*>(self);
        if (curl->m_bytes + bytes <= BENCH_HTTP_BODY_BYTES)
            memcpy(curl->m_body + curl->m_bytes, data, bytes);
        curl->m_bytes += bytes;
        return bytes;
    }

    CURL* m_curl;
    char* m_body = nullptr;
    size_t m_bytes = 0;
};

double BenchHttpSeconds(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BenchHttpDownload(benchmark::State& state, bool buffered) {
    CBenchHttpServer server;
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    const std::u16string wideHost(host.begin(), host.end());
    CBenchHttpCurl curl("http://" + host + "/body");
    const auto ourBody = std::make_unique<char[]>(BENCH_HTTP_BODY_BYTES);
    const auto curlBody = std::make_unique<char[]>(BENCH_HTTP_BODY_BYTES);
    HttpRequestStart(wideHost.c_str(), nullptr);
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        CBenchHttpOwner owner(ourBody.get(), buffered);
        HttpRequestGet(host.c_str(), "/body", "", &owner, HTTP_BODY_UNLIMITED);
        const size_t ourBytes = owner.Wait();
        ours += BenchHttpSeconds(start);
        start = std::chrono::steady_clock::now();
        const size_t curlBytes = curl.Get(curlBody.get());
        theirs += BenchHttpSeconds(start);
        if (!server.IsBody(ourBody.get(), ourBytes)) {
            state.SkipWithError("our download brought another body");
            break;
        }
        if (!server.IsBody(curlBody.get(), curlBytes)) {
            state.SkipWithError("libcurl's download brought another body");
            break;
        }
        memset(ourBody.get(), 0, BENCH_HTTP_BODY_BYTES);
        memset(curlBody.get(), 0, BENCH_HTTP_BODY_BYTES);
    }
    HttpRequestStop();
    const double bytes = double(BENCH_HTTP_BODY_BYTES) * double(state.iterations());
    state.counters["ours_bytes_per_second"] = ours > 0 ? bytes / ours : 0;
    state.counters["curl_bytes_per_second"] = theirs > 0 ? bytes / theirs : 0;
    BenchSetRatio(state, ours, theirs);
}

void BM_HttpDownload64MiB(benchmark::State& state) {
    BenchHttpDownload(state, false);
}
BENCHMARK(BM_HttpDownload64MiB)->Unit(benchmark::kMillisecond)->Iterations(8);

// The same body collected in the connection's buffer and copied out whole,
// against the same libcurl transfer.
void BM_HttpDownloadBuffered64MiB(benchmark::State& state) {
    BenchHttpDownload(state, true);
}
BENCHMARK(BM_HttpDownloadBuffered64MiB)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const int result =
        BenchMainWithRatios(argc, argv, "HTTP download of 64 MiB, libcurl's time over ours:");
    curl_global_cleanup();
    return result;
}
