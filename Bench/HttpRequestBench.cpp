// Download of a 64 MiB body from a loopback server through the HTTP client,
// against curl fetching the same body from the same server in the same run.
// "speed" is curl's time over ours (above 1 we are faster).

#include "Services/HttpRequest/HttpRequest.h"

#include "Bench/BenchRatioReporter.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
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

// Counts the body and wakes the benchmark when the request ends. A
// buffering owner collects the body in the connection's buffer
// (HttpResponseBufferedData) and copies it out whole, as the asset
// requests do.
class CBenchHttpOwner : public IHttpRequestNotify {
public:
    explicit CBenchHttpOwner(bool buffered = false) : m_buffered(buffered) {}
    void OnHttpResponse(CInetMsg*, CChunkedBuffer* buffer) override {
        m_body = std::make_unique_for_overwrite<char[]>(buffer->Bytes());
        m_bytes = buffer->CopyOut(m_body.get(), 0, buffer->Bytes());
    }
    void OnHttpError(const StsError&) override { m_failed = true; }
    void OnHttpDone() override {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_done = true;
        m_wake.notify_all();
    }
    void OnHttpData(CChunkedBuffer* buffer, CInetMsg* response, const uint8_t* data, unsigned bytes,
                    unsigned flags) override {
        if (m_buffered)
            HttpResponseBufferedData(this, buffer, response, data, bytes, flags);
        else
            m_bytes += bytes;
    }
    bool Wait() {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_wake.wait(hold, [this] { return m_done; });
        return !m_failed && m_bytes == BENCH_HTTP_BODY_BYTES;
    }

private:
    const bool m_buffered;
    std::unique_ptr<char[]> m_body;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    bool m_failed = false;
    size_t m_bytes = 0;
};

double BenchHttpSeconds(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BenchHttpDownload(benchmark::State& state, bool buffered) {
    CBenchHttpServer server;
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    const std::u16string wideHost(host.begin(), host.end());
    const std::string curl = "curl -s -o /dev/null http://" + host + "/body";
    HttpRequestStart(wideHost.c_str(), nullptr);
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        CBenchHttpOwner owner(buffered);
        HttpRequestGet(host.c_str(), "/body", "", &owner, HTTP_BODY_UNLIMITED);
        if (!owner.Wait()) {
            state.SkipWithError("download failed");
            break;
        }
        ours += BenchHttpSeconds(start);
        start = std::chrono::steady_clock::now();
        if (std::system(curl.c_str()) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
        theirs += BenchHttpSeconds(start);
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
// against the same curl run to /dev/null.
void BM_HttpDownloadBuffered64MiB(benchmark::State& state) {
    BenchHttpDownload(state, true);
}
BENCHMARK(BM_HttpDownloadBuffered64MiB)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "HTTP download of 64 MiB, curl's time over ours:");
}
