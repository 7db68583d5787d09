// Transactions of the STS library over one loopback connection between two
// managers of this process (1 KB request, 1 KB reply): the rate with 64 in
// flight and the round trip of one alone, each against a plain TCP echo of
// the same bytes in the same run. "speed" is the echo's time over ours
// (above 1 we are faster).

#include "Services/InetMsg/InetMsgOut.h"
#include "Services/IoSocket/IoSocket.h"
#include "Services/StsLib/StsInetInt.h"
#include "Services/StsLib/StsMain.h"

#include "Bench/BenchRatioReporter.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr unsigned BENCH_STS_BODY_BYTES = 1024;
constexpr unsigned BENCH_STS_IN_FLIGHT = 64;
constexpr unsigned BENCH_STS_BATCH = 4096;      // transactions per rate run
constexpr unsigned BENCH_STS_ROUND_TRIPS = 256;  // per round-trip run
constexpr uint32_t BENCH_STS_CONN_TYPE = 400;
constexpr uint32_t BENCH_STS_BUILD = 1002;
constexpr uint32_t BENCH_STS_PROGRAM = 101;

double BenchStsSeconds(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const std::string& BenchStsBody() {
    static const std::string s_body = [] {
        std::string body = "<Data>";
        while (body.size() < BENCH_STS_BODY_BYTES - 7)
            body += char('a' + body.size() % 26);
        return body + "</Data>";
    }();
    return s_body;
}

// A request as the client sends it, built.
struct BenchStsRequest {
    BenchStsRequest() {
        out.SetRequest("Get", "Bench");
        out.PutText(BenchStsBody().data(), int(BenchStsBody().size()));
        out.EndHead();
    }
    CInetMsgOut out;
};

// ---- The library's side ----

// The server's sockets answer every request with a 1 KB reply; the
// client's note that they are connected.
class CBenchStsConn final : public IStsInetSocketNotify {
public:
    explicit CBenchStsConn(IStsInetSocket* socket) : IStsInetSocketNotify(socket) {}
    void OnMessage(IInetMsg* msg) override {
        CInetMsgOut reply;
        reply.PutText(BenchStsBody().data(), int(BenchStsBody().size()));
        m_socket->Reply(msg->GetTxnId(), StsError{}, &reply);
    }
    void OnConnect() override {
        std::lock_guard<std::mutex> hold(s_lock);
        s_connected = true;
        s_changed.notify_all();
    }

    static bool WaitConnected() {
        std::unique_lock<std::mutex> hold(s_lock);
        return s_changed.wait_for(hold, std::chrono::seconds(30), [] { return s_connected; });
    }

private:
    static inline std::mutex s_lock;
    static inline std::condition_variable s_changed;
    static inline bool s_connected = false;
};

class CBenchStsAccept final : public IStsAcceptMethod {
public:
    bool OnAccept(const VeltaAcceptRecord&) override { return true; }
    void OnSocketGone(const StsAddress&) override {}
};

// Runs count transactions with at most inFlight waiting at once; every
// reply's notify sends the next request.
class CBenchStsRun {
public:
    CBenchStsRun(IStsInetSocketManager* manager, unsigned count, unsigned inFlight)
        : m_manager(manager), m_toSend(count), m_left(count) {
        for (unsigned i = 0; i < inFlight; ++i)
            SendNext();
    }
    // False when a transaction failed.
    bool Wait() {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [this] { return m_left == 0; });
        return !m_failed;
    }

private:
    class CTrans final : public IStsInetTransNotify {
    public:
        explicit CTrans(CBenchStsRun* run) : m_run(run) {}
        void OnTransReply(const StsError& error, IInetMsg* msg) override {
            if (error.code || !msg || msg->GetBodyBytes() != BENCH_STS_BODY_BYTES)
                m_run->m_failed = true;
        }
        void OnTransDone() override {
            CBenchStsRun* run = m_run;
            delete this;
            run->SendNext();
            run->Finish();
        }

    private:
        CBenchStsRun* m_run;
    };

    void SendNext() {
        if (m_toSend.fetch_sub(1) <= 0)
            return;
        BenchStsRequest request;
        m_manager->SendTransaction(&request.out, new CTrans(this), STS_INET_DEFAULT_TIMEOUT);
    }
    void Finish() {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!--m_left)
            m_changed.notify_all();
    }

    IStsInetSocketManager* m_manager;
    std::atomic<int> m_toSend;
    std::atomic<bool> m_failed{false};
    std::mutex m_lock;
    std::condition_variable m_changed;
    unsigned m_left;
};

// The library in a server mode with one listening manager and one client
// manager connected to it.
class CBenchStsLibrary {
public:
    CBenchStsLibrary() {
        StsMainInitialize(1, "StsTransBench", 1, APPMODE_SERVER_NO_PORTS, 0, nullptr);
        StsMainStart();
        uint16_t port = 0;
        NetAddress loopback;
        AddressSetIPv4(&loopback, INADDR_LOOPBACK, 0);
        m_port = IoListenPort(0, nullptr, &port, loopback, 0, 0);
        m_server = Create(0);
        static_cast<CStsInetSocketManager*>(m_server)->StartListening(
            &m_accept, BENCH_STS_CONN_TYPE, BENCH_STS_BUILD, BENCH_STS_PROGRAM, u"StsTransBench");
        m_client = Create(7);
        AddressSetPort(&loopback, port);
        m_client->ConnectAddresses(1, &loopback, 0);
        m_ready = m_port && CBenchStsConn::WaitConnected();
    }
    ~CBenchStsLibrary() {
        for (IStsInetSocketManager* manager : {m_client, m_server}) {
            manager->StartCleanup();
            while (!manager->QueryDestroy())
                std::this_thread::yield();
            manager->Destroy();
        }
        IoListenPortClose(m_port);
        StsMainShutdown();
    }
    bool Ready() const { return m_ready; }
    IStsInetSocketManager* Client() const { return m_client; }

private:
    IStsInetSocketManager* Create(uint32_t appIndex) {
        return StsInetSocketManagerCreate(u"StsTransBench", &m_factory, BENCH_STS_CONN_TYPE, 0, 0, 0, 4096,
                                          BENCH_STS_BUILD, BENCH_STS_PROGRAM, appIndex);
    }

    TStsInetSocketFactory<CBenchStsConn> m_factory;
    CBenchStsAccept m_accept;
    Io::CPortListenerNotify* m_port = nullptr;
    IStsInetSocketManager* m_server = nullptr;
    IStsInetSocketManager* m_client = nullptr;
    bool m_ready = false;
};

// Made by the first benchmark that needs it, stopped by main.
std::unique_ptr<CBenchStsLibrary> s_benchStsLibrary;

CBenchStsLibrary* BenchStsLibrary() {
    if (!s_benchStsLibrary)
        s_benchStsLibrary = std::make_unique<CBenchStsLibrary>();
    return s_benchStsLibrary.get();
}

// ---- The plain TCP echo ----

// One loopback connection to a thread that sends back every byte it reads.
class CBenchStsEcho {
public:
    CBenchStsEcho() {
        const int listening = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(listening, 1);
        getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
        m_client = socket(AF_INET, SOCK_STREAM, 0);
        connect(m_client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        m_server = accept(listening, nullptr, nullptr);
        close(listening);
        for (int fd : {m_client, m_server}) {
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        }
        m_thread = std::thread([this] { Echo(); });
    }
    ~CBenchStsEcho() {
        shutdown(m_client, SHUT_WR);
        m_thread.join();
        close(m_client);
        close(m_server);
    }
    // Sends count messages of bytes with at most inFlight unanswered at
    // once; false when the echo broke.
    bool Run(const std::string& bytes, unsigned count, unsigned inFlight) {
        unsigned sent = 0;
        size_t received = 0;
        const size_t total = bytes.size() * count;
        char chunk[16384];
        while (received < total) {
            if (sent < count && sent - received / bytes.size() < inFlight) {
                if (send(m_client, bytes.data(), bytes.size(), MSG_NOSIGNAL) != ssize_t(bytes.size()))
                    return false;
                ++sent;
                continue;
            }
            const ssize_t got = recv(m_client, chunk, sizeof(chunk), 0);
            if (got <= 0)
                return false;
            received += size_t(got);
        }
        return true;
    }

private:
    void Echo() {
        char chunk[16384];
        for (;;) {
            const ssize_t got = recv(m_server, chunk, sizeof(chunk), 0);
            if (got <= 0 || send(m_server, chunk, size_t(got), MSG_NOSIGNAL) != got)
                return;
        }
    }

    int m_client = -1;
    int m_server = -1;
    std::thread m_thread;
};

// The request's bytes as they go on the wire.
std::string BenchStsRequestBytes() {
    BenchStsRequest request;
    request.out.SetRequestTxn(1, 0);
    request.out.EndHead();
    std::string bytes(request.out.Bytes(), '\0');
    request.out.ReadAllMessage(bytes.data(), unsigned(bytes.size()));
    return bytes;
}

// Times rounds runs of count transactions, inFlight at once, through both,
// per iteration.
void BenchStsCompare(benchmark::State& state, unsigned rounds, unsigned count, unsigned inFlight) {
    CBenchStsLibrary* library = BenchStsLibrary();
    if (!library->Ready()) {
        state.SkipWithError("the managers did not connect");
        return;
    }
    CBenchStsEcho echo;
    const std::string bytes = BenchStsRequestBytes();
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (unsigned round = 0; round < rounds; ++round) {
            CBenchStsRun run(library->Client(), count, inFlight);
            if (!run.Wait()) {
                state.SkipWithError("a transaction failed");
                return;
            }
        }
        ours += BenchStsSeconds(start);
        start = std::chrono::steady_clock::now();
        for (unsigned round = 0; round < rounds; ++round) {
            if (!echo.Run(bytes, count, inFlight)) {
                state.SkipWithError("the echo failed");
                return;
            }
        }
        theirs += BenchStsSeconds(start);
    }
    const double done = double(rounds) * double(count) * double(state.iterations());
    state.counters["ours_per_second"] = ours > 0 ? done / ours : 0;
    state.counters["echo_per_second"] = theirs > 0 ? done / theirs : 0;
    state.counters["ours_us_each"] = done > 0 ? ours / done * 1e6 : 0;
    state.counters["echo_us_each"] = done > 0 ? theirs / done * 1e6 : 0;
    BenchSetRatio(state, ours, theirs);
}

void BM_StsTransactions64InFlight(benchmark::State& state) {
    BenchStsCompare(state, 1, BENCH_STS_BATCH, BENCH_STS_IN_FLIGHT);
}
BENCHMARK(BM_StsTransactions64InFlight)->Unit(benchmark::kMillisecond)->Iterations(8);

// One transaction at a time: "us_each" is the round trip.
void BM_StsTransactionRoundTrip(benchmark::State& state) {
    BenchStsCompare(state, BENCH_STS_ROUND_TRIPS, 1, 1);
}
BENCHMARK(BM_StsTransactionRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
    const int result =
        BenchMainWithRatios(argc, argv, "STS transactions over loopback, the TCP echo's time over ours:");
    s_benchStsLibrary.reset();
    return result;
}
