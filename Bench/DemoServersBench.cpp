// The demo servers' SRP:
// - 200 TLS-SRP sign-ins served by the demo portal (the STS StartTls
//   request, then the handshake against the world's verifier), against
//   gnutls-serv --srppasswd serving the same client (GnuTLS's client
//   library, the same account and verifier) the handshake alone;
// - SRP verifier creation (--add-account's), against GnuTLS's
//   gnutls_srp_verifier for the same user, password and salt.
// "speed" is the peer's time over ours: above 1 we are faster.

#include "Apps/DemoServers/DemoServers.h"
#include "Apps/DemoServers/DemoSts.h"

#include "Bench/BenchRatioReporter.h"
#include "Core/Platform/Common/Platform.h"
#include "Services/IoSocket/IoSocketTestSupport.h"
#include "Tests/Peers/GnutlsTestPeer.h"

#include <gnutls/gnutls.h>

#include <chrono>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Times SRP sign-ins and verifier creation against GnuTLS, both for one fixed account.
// BenchDemoAccount makes that account once; the sign-in benchmark gives its salt and verifier to
// both servers, and BenchDemoSignIn then plays the same client against either port. Each iteration
// runs our side and then the peer's, adding to separate totals that BenchSetRatio receives at the
// end. A failed sign-in or a differing verifier stops the run with an error.
const char BENCH_DEMO_ACCOUNT[] = "demo@example.com";
const char BENCH_DEMO_PASSWORD[] = "demo-password";

using CBenchDemoClock = std::chrono::steady_clock;

double BenchDemoSeconds(CBenchDemoClock::time_point start) {
    return std::chrono::duration<double>(CBenchDemoClock::now() - start).count();
}

// GnuTLS's client signing in with the demo account; through the STS
// StartTls request first when the server is the demo portal.
bool BenchDemoSignIn(uint16_t port, bool startTls) {
    const int fd = IoSocketTestRawConnect(port);
    const int noDelay = 1;
    // Without this, Nagle's algorithm could hold back small handshake messages until an
    // acknowledgement came, and the waiting would be timed.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
    bool plainDone = true;
    if (startTls) {
        // Both requests go out in one send, and a single reply header is awaited for them.
        const std::string request = DemoStsRequest("Sts", "Connect", 0) + DemoStsRequest("Auth", "StartTls", 1);
        // MSG_NOSIGNAL turns a connection closed by the server into a failed send, where SIGPIPE
        // would end the process. A short send counts as failure too.
        plainDone = send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size());
        std::string reply;
        char byte = 0;
        // Reading one byte at a time stops exactly after the blank line. Anything later on the
        // socket belongs to the TLS handshake, and GnuTLS must read it from the socket itself.
        while (plainDone && reply.find("\r\n\r\n") == std::string::npos) {
            plainDone = recv(fd, &byte, 1, 0) == 1;
            reply += byte;
        }
        // rfind from position 0 can match only at the start, so this is a prefix test.
        plainDone = plainDone && reply.rfind("STS/1.0 200", 0) == 0;
    }
    gnutls_srp_client_credentials_t credentials = nullptr;
    gnutls_session_t session = nullptr;
    gnutls_srp_allocate_client_credentials(&credentials);
    gnutls_srp_set_client_credentials(credentials, BENCH_DEMO_ACCOUNT, BENCH_DEMO_PASSWORD);
    gnutls_init(&session, GNUTLS_CLIENT);
    gnutls_priority_set_direct(session, GNUTLS_TEST_SRP_AES256, nullptr);
    gnutls_credentials_set(session, GNUTLS_CRD_SRP, credentials);
    gnutls_transport_set_int(session, fd);
    // GNUTLS_E_AGAIN is negative but not fatal, so the loop below is entered for its first call.
    // After a failed plain exchange the handshake is not tried at all.
    int result = plainDone ? GNUTLS_E_AGAIN : GNUTLS_E_PUSH_ERROR;
    // A nonfatal result, such as a warning alert, calls the handshake again; 0 or a fatal error
    // ends the loop.
    while (plainDone && result < 0 && !gnutls_error_is_fatal(result))
        result = gnutls_handshake(session);
    // The session only refers to the credentials, so it has to go before they are freed.
    gnutls_deinit(session);
    gnutls_srp_free_client_credentials(credentials);
    close(fd);
    return plainDone && result == 0;
}

// The world is built at the first call and kept for the life of the process, so the returned
// reference stays valid and both benchmarks see the same salt and verifier. Callers fetch it
// before their timed loops.
const DemoAccount& BenchDemoAccount() {
    static const DemoWorld s_world = [] {
        DemoWorld world;
        std::string error;
        DemoWorldSetPassword(&world, BENCH_DEMO_ACCOUNT, BENCH_DEMO_PASSWORD, u"Alda", &error);
        return world;
    }();
    return s_world.accounts[0];
}

void BM_DemoPortalSrpSignInAgainstGnutlsServ(benchmark::State& state) {
    const DemoAccount& account = BenchDemoAccount();
    DemoWorld world;
    world.accounts.push_back(account);
    CDemoServers servers;
    std::string error;
    if (!servers.StartWorld(world, DemoServersOptions{}, &error)) {
        state.SkipWithError(("the demo servers did not start: " + error).c_str());
        return;
    }
    // The peer gets the very salt and verifier our world holds, so neither server has a different
    // account to check.
    CGnutlsTestServer gnutls(GNUTLS_TEST_SRP_AES256, account.name, account.salt, account.verifier);
    if (!gnutls.Ready()) {
        state.SkipWithError(("gnutls-serv did not start: " + gnutls.Log()).c_str());
        return;
    }
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        // The clock covers the whole sign-in, from connecting to closing the socket, and on our
        // side the STS exchange as well.
        auto start = CBenchDemoClock::now();
        if (!BenchDemoSignIn(servers.GetPortalPort(), true)) {
            state.SkipWithError("the sign-in to the demo portal failed");
            break;
        }
        ours += BenchDemoSeconds(start);
        start = CBenchDemoClock::now();
        if (!BenchDemoSignIn(gnutls.Port(), false)) {
            state.SkipWithError("the sign-in to gnutls-serv failed");
            break;
        }
        theirs += BenchDemoSeconds(start);
    }
    // ours is still 0 when the first sign-in fails, hence the guard.
    state.counters["ours_per_second"] = ours > 0 ? double(state.iterations()) / ours : 0;
    BenchSetRatio(state, ours, theirs);
}
BENCHMARK(BM_DemoPortalSrpSignInAgainstGnutlsServ)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_DemoSrpVerifierAgainstGnutls(benchmark::State& state) {
    const DemoAccount& account = BenchDemoAccount();
    // gnutls_datum_t has no const form. The salt is only read, and the datum borrows the account's
    // bytes.
    const gnutls_datum_t salt = {const_cast<uint8_t*>(account.salt.data()), unsigned(account.salt.size())};
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        auto start = CBenchDemoClock::now();
        const std::vector<uint8_t> verifier = DemoWorldVerifier(BENCH_DEMO_ACCOUNT, BENCH_DEMO_PASSWORD, account.salt);
        ours += BenchDemoSeconds(start);
        start = CBenchDemoClock::now();
        gnutls_datum_t gnutlsVerifier = {};
        const int result = gnutls_srp_verifier(BENCH_DEMO_ACCOUNT, BENCH_DEMO_PASSWORD, &salt,
                                               &gnutls_srp_1024_group_generator, &gnutls_srp_1024_group_prime,
                                               &gnutlsVerifier);
        theirs += BenchDemoSeconds(start);
        // The comparison is by length and by byte, after both clocks have stopped. It can hold
        // only if both sides use the same 1024-bit group.
        const bool same = result == 0 && verifier == std::vector<uint8_t>(gnutlsVerifier.data,
                                                                          gnutlsVerifier.data + gnutlsVerifier.size);
        // GnuTLS allocated this buffer and leaves it to the caller. Freeing it before the check
        // covers both outcomes.
        gnutls_free(gnutlsVerifier.data);
        if (!same) {
            state.SkipWithError("the verifiers differ");
            break;
        }
    }
    BenchSetRatio(state, ours, theirs);
}
BENCHMARK(BM_DemoSrpVerifierAgainstGnutls)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
    PlatformInit();
    return BenchMainWithRatios(argc, argv,
                               "The demo servers' SRP, the peer's time over ours (gnutls-serv serving the same "
                               "GnuTLS client; gnutls_srp_verifier):");
}
