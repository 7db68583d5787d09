// The TLS client on loopback, on a real connection of the socket layer:
// - full SRP sign-ins (password, suite 0xC020) to gnutls-serv, against
//   GnuTLS's own client library signing in to the same server;
// - resumed handshakes with a session ticket: GnuTLS does not speak this
//   client's ticket exchange, so they run against the test code's server
//   side on a thread of this process, with no peer to compare;
// - a stream of AES-256-CBC / HMAC-SHA-1 records that gnutls-serv echoes,
//   against GnuTLS's client library sending the same stream in records of
//   the same size. (gnutls-cli is no peer for this: it writes what it
//   receives one byte per system call, which would be all it measured.)
// "speed" is GnuTLS's time over ours: above 1 we are faster.

#include "Services/TlsSessionTicket/TlsSessionTicket.h"
#include "Services/TlsSrp/TlsSrp.h"
#include "Services/TlsSrp/TlsSrpSocketTestClient.h"
#include "Services/TlsSrp/TlsSrpTestServer.h"

#include "Bench/BenchRatioReporter.h"
#include "Core/Platform/Common/Platform.h"
#include "Tests/Peers/GnutlsTestPeer.h"

#include <gnutls/gnutls.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr unsigned BENCH_TLS_SUITE = 0xC020;
constexpr size_t BENCH_TLS_STREAM_BYTES = 16u << 20;
constexpr size_t BENCH_TLS_WINDOW = 256u << 10;  // sent and not yet echoed
constexpr size_t BENCH_TLS_RECORD = TLS_APPLICATION_FRAGMENT;
// Whole lines: every run of the stream starts at the start of a line.
static_assert(BENCH_TLS_STREAM_BYTES % BENCH_TLS_RECORD == 0);

// GnuTLS's client with the records ours writes: MAC before encryption, and
// no ticket asked for.
const std::string kBenchTlsGnutlsPriority =
    std::string(GNUTLS_TEST_SRP_AES256) + ":%NO_ETM:%NO_TICKETS";

using CBenchTlsClock = std::chrono::steady_clock;

double BenchTlsSeconds(CBenchTlsClock::time_point start) {
    return std::chrono::duration<double>(CBenchTlsClock::now() - start).count();
}

// Rates of ours and GnuTLS's over amount (in unit) and their ratio.
void BenchTlsReport(benchmark::State& state, const std::string& unit, double amount, double ours,
                    double theirs) {
    state.counters["ours_" + unit] = ours > 0 ? amount / ours : 0;
    state.counters["gnutls_" + unit] = theirs > 0 ? amount / theirs : 0;
    BenchSetRatio(state, ours, theirs);
}

// The stream: lines of one record each (the echo server answers whole
// lines).
const std::string& BenchTlsRecordLine() {
    static const std::string s_line = [] {
        std::string line(BENCH_TLS_RECORD, '\0');
        for (size_t i = 0; i < line.size(); ++i)
            line[i] = char('a' + i * 7 % 26);
        line.back() = '\n';
        return line;
    }();
    return s_line;
}

// Whether bytes received at offset of the stream are the stream's.
bool BenchTlsEchoMatches(size_t offset, const char* data, size_t bytes) {
    const std::string& line = BenchTlsRecordLine();
    while (bytes) {
        const size_t at = offset % line.size();
        const size_t piece = std::min(bytes, line.size() - at);
        if (std::memcmp(data, line.data() + at, piece) != 0)
            return false;
        offset += piece;
        data += piece;
        bytes -= piece;
    }
    return true;
}

// The owner of our connection during the stream: checks and counts what
// comes back, as GnuTLS's side does, and wakes the sender only when the
// count it waits for is reached.
class CBenchTlsEchoSink final : public CVeltaTestSink {
public:
    bool OnSocketRead(IVeltaSocket*, uint32_t bytes, const void* data,
                      uint32_t* consumed) override {
        *consumed = bytes;
        std::lock_guard<std::mutex> hold(m_mutex);
        m_intact = m_intact && BenchTlsEchoMatches(m_received, static_cast<const char*>(data), bytes);
        m_received += bytes;
        if (m_received >= m_awaited)
            m_changed.notify_all();
        return true;
    }

    // Waits until bytes in all have come back intact; false when they did
    // not in time or were not the stream's.
    bool WaitReceived(size_t bytes) {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_awaited = bytes;
        const bool came =
            m_changed.wait_for(hold, TEST_WAIT_LIMIT, [&] { return m_received >= bytes; });
        m_awaited = SIZE_MAX;
        return came && m_intact;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_received = 0;
    size_t m_awaited = SIZE_MAX;
    bool m_intact = true;
};

// Sends the stream through send while at most a window is unanswered;
// received(n) waits until n bytes in all have come back. False when either
// broke.
template <class FSend, class FReceived>
bool BenchTlsPumpStream(FSend send, FReceived received) {
    const std::string& line = BenchTlsRecordLine();
    for (size_t sent = 0; sent < BENCH_TLS_STREAM_BYTES; sent += line.size()) {
        if (sent >= BENCH_TLS_WINDOW && !received(sent - BENCH_TLS_WINDOW + line.size()))
            return false;
        if (!send(line))
            return false;
    }
    return received(BENCH_TLS_STREAM_BYTES);
}

// ---- Ours ----

void BenchTlsPassword(ITlsSocket* tls) {
    TlsSrpClientSetupPassword(tls, GNUTLS_TEST_USER, GNUTLS_TEST_PASSWORD, CryptRandomFill);
}

bool BenchTlsOursSignIn(uint16_t port, const CTlsSrpSocketTestClient::FSetup& setup) {
    CTlsSrpSocketTestClient client;
    return client.Start(port, setup) && client.WaitHandshake();
}

// ---- GnuTLS's client ----

class CBenchTlsGnutlsClient {
public:
    explicit CBenchTlsGnutlsClient(uint16_t port) : m_fd(IoSocketTestRawConnect(port)) {
        const int noDelay = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
        gnutls_srp_allocate_client_credentials(&m_credentials);
        gnutls_srp_set_client_credentials(m_credentials, GNUTLS_TEST_USER, GNUTLS_TEST_PASSWORD);
        gnutls_init(&m_session, GNUTLS_CLIENT);
        gnutls_priority_set_direct(m_session, kBenchTlsGnutlsPriority.c_str(), nullptr);
        gnutls_credentials_set(m_session, GNUTLS_CRD_SRP, m_credentials);
        gnutls_transport_set_int(m_session, m_fd);
        int result;
        do {
            result = gnutls_handshake(m_session);
        } while (result < 0 && !gnutls_error_is_fatal(result));
        m_ready = result == 0 &&
                  gnutls_cipher_get(m_session) == GNUTLS_CIPHER_AES_256_CBC &&
                  gnutls_mac_get(m_session) == GNUTLS_MAC_SHA1;
    }
    ~CBenchTlsGnutlsClient() {
        gnutls_deinit(m_session);
        gnutls_srp_free_client_credentials(m_credentials);
        close(m_fd);
    }
    CBenchTlsGnutlsClient(const CBenchTlsGnutlsClient&) = delete;
    CBenchTlsGnutlsClient& operator=(const CBenchTlsGnutlsClient&) = delete;

    bool Ready() const { return m_ready; }

    bool Send(const std::string& bytes) {
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n =
                gnutls_record_send(m_session, bytes.data() + sent, bytes.size() - sent);
            if (n < 0 && gnutls_error_is_fatal(int(n)))
                return false;
            sent += n > 0 ? size_t(n) : 0;
        }
        return true;
    }
    // Reads until bytes in all have come; false when the stream ended.
    // Checks what comes back as our side's sink does.
    bool ReceiveUntil(size_t bytes) {
        char buffer[BENCH_TLS_RECORD];
        while (m_received < bytes) {
            const ssize_t n = gnutls_record_recv(m_session, buffer, sizeof(buffer));
            if (n == 0 || (n < 0 && gnutls_error_is_fatal(int(n))))
                return false;
            if (n > 0 && !BenchTlsEchoMatches(m_received, buffer, size_t(n)))
                return false;
            m_received += n > 0 ? size_t(n) : 0;
        }
        return true;
    }
    void ResetReceived() { m_received = 0; }

private:
    int m_fd;
    gnutls_srp_client_credentials_t m_credentials = nullptr;
    gnutls_session_t m_session = nullptr;
    bool m_ready = false;
    size_t m_received = 0;
};

// ---- The test code's server side, for resumption ----

// Accepts one connection at a time on a thread of its own; every connection
// resumes the session of the one ticket and is handed that ticket again.
class CBenchTlsTicketServer {
public:
    CBenchTlsTicketServer()
        : m_ticket(SrpTestHex("7E57 0001 CAFE")),
          m_masterSecret(TLS_MASTER_SECRET_LENGTH, 0x42),
          m_listen(IoSocketTestRawListen(&m_port)),
          m_thread([this] { Serve(); }) {}
    ~CBenchTlsTicketServer() {
        shutdown(m_listen, SHUT_RDWR);  // ends the accept
        m_thread.join();
        close(m_listen);
    }
    CBenchTlsTicketServer(const CBenchTlsTicketServer&) = delete;
    CBenchTlsTicketServer& operator=(const CBenchTlsTicketServer&) = delete;

    uint16_t Port() const { return m_port; }

    // The client's part: the stored ticket and the suites that only resume.
    void SetUpClient(ITlsSocket* tls) {
        TlsStClientSetup(tls, &m_owner, m_ticket.data(), unsigned(m_ticket.size()),
                         m_masterSecret.data(), unsigned(m_masterSecret.size()));
        TlsSrpAddResumeSuites(tls);
    }

private:
    // Drops the tickets handed to the client.
    class COwner final : public ITlsSessionTicketClientNotify {
    public:
        void OnSessionTicket(const uint8_t*, unsigned, const uint8_t*, unsigned) override {}
    };

    void Serve() {
        for (int fd; (fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; close(fd))
            Answer(fd);
    }

    void Answer(int fd) {
        CTlsSrpTestExchange6a unused;  // a resumption exchanges no keys
        CTlsSrpTestServer server(BENCH_TLS_SUITE, &unused, 32);
        server.ticketAccepted = m_ticket;
        server.resumeMasterSecret = m_masterSecret;
        server.ticketToIssue = m_ticket;
        uint8_t buffer[4096];
        for (ssize_t n; (n = recv(fd, buffer, sizeof(buffer), 0)) > 0;) {
            const TlsTestBytes answer = server.Take(TlsTestBytes(buffer, buffer + n));
            if (!answer.empty() && send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) < 0)
                return;
        }
    }

    const TlsTestBytes m_ticket;
    const TlsTestBytes m_masterSecret;
    COwner m_owner;
    uint16_t m_port = 0;
    int m_listen;
    std::thread m_thread;  // last: starts once the members above are set
};

// ---- Benchmarks ----

CGnutlsTestServer* BenchTlsGnutlsServer() {
    static CGnutlsTestServer s_server(GNUTLS_TEST_SRP_AES256);
    return s_server.Ready() ? &s_server : nullptr;
}

void BM_TlsSrpSignInToGnutlsServ(benchmark::State& state) {
    CGnutlsTestServer* server = BenchTlsGnutlsServer();
    if (!server) {
        state.SkipWithError("gnutls-serv did not start");
        return;
    }
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        auto start = CBenchTlsClock::now();
        if (!BenchTlsOursSignIn(server->Port(), BenchTlsPassword)) {
            state.SkipWithError("our sign-in failed");
            break;
        }
        ours += BenchTlsSeconds(start);
        start = CBenchTlsClock::now();
        if (!CBenchTlsGnutlsClient(server->Port()).Ready()) {
            state.SkipWithError("GnuTLS's sign-in failed");
            break;
        }
        theirs += BenchTlsSeconds(start);
    }
    BenchTlsReport(state, "per_second", double(state.iterations()), ours, theirs);
}
BENCHMARK(BM_TlsSrpSignInToGnutlsServ)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_TlsTicketResumeAgainstTestServer(benchmark::State& state) {
    CBenchTlsTicketServer server;
    const auto setup = [&](ITlsSocket* tls) { server.SetUpClient(tls); };
    double seconds = 0;
    for (auto _ : state) {
        const auto start = CBenchTlsClock::now();
        if (!BenchTlsOursSignIn(server.Port(), setup)) {
            state.SkipWithError("the resumption failed");
            break;
        }
        seconds += BenchTlsSeconds(start);
    }
    state.counters["ours_per_second"] = seconds > 0 ? double(state.iterations()) / seconds : 0;
}
BENCHMARK(BM_TlsTicketResumeAgainstTestServer)->Unit(benchmark::kMillisecond)->Iterations(1000);

void BM_TlsAes256Sha1StreamEchoedByGnutlsServ(benchmark::State& state) {
    CGnutlsTestServer* server = BenchTlsGnutlsServer();
    if (!server) {
        state.SkipWithError("gnutls-serv did not start");
        return;
    }
    auto echoSink = std::make_unique<CBenchTlsEchoSink>();
    CBenchTlsEchoSink* echo = echoSink.get();
    CTlsSrpSocketTestClient ours(std::move(echoSink));
    CBenchTlsGnutlsClient gnutls(server->Port());
    if (!ours.Start(server->Port(), BenchTlsPassword) || !ours.WaitHandshake() ||
        ours.Completions()[0] != BENCH_TLS_SUITE || !gnutls.Ready()) {
        state.SkipWithError("a sign-in failed");
        return;
    }
    size_t oursEchoed = 0;  // over all iterations: the sink counts on
    double oursSeconds = 0;
    double theirsSeconds = 0;
    for (auto _ : state) {
        auto start = CBenchTlsClock::now();
        const size_t base = oursEchoed;
        const bool oursDone = BenchTlsPumpStream(
            [&](const std::string& line) { return ours.Send(line.data(), uint32_t(line.size())); },
            [&](size_t bytes) { return echo->WaitReceived(base + bytes); });
        oursEchoed += BENCH_TLS_STREAM_BYTES;
        oursSeconds += BenchTlsSeconds(start);

        start = CBenchTlsClock::now();
        gnutls.ResetReceived();
        const bool theirsDone = BenchTlsPumpStream(
            [&](const std::string& line) { return gnutls.Send(line); },
            [&](size_t bytes) { return gnutls.ReceiveUntil(bytes); });
        theirsSeconds += BenchTlsSeconds(start);
        if (!oursDone || !theirsDone) {
            state.SkipWithError(oursDone ? "GnuTLS's stream broke" : "our stream broke");
            break;
        }
    }
    BenchTlsReport(state, "MiB_per_second",
                   double(BENCH_TLS_STREAM_BYTES) * double(state.iterations()) / (1 << 20),
                   oursSeconds, theirsSeconds);
}
BENCHMARK(BM_TlsAes256Sha1StreamEchoedByGnutlsServ)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
    PlatformInit();
    return BenchMainWithRatios(
        argc, argv,
        "TLS on loopback, GnuTLS's client's time over ours against gnutls-serv (resumed handshakes "
        "run against the test code's server side and have no peer: see their ours_per_second):");
}
