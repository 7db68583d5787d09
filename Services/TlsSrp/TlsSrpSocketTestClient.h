#pragma once
// The TLS client over a real connection of the socket layer, for tests and
// benchmarks on loopback: it connects without a connect header, switches
// Nagle off as the portal's connections do, puts its filter on the
// connection once it stands and starts the handshake from the caller's
// thread. The socket pool's threads deliver the rest; the owner's
// notifications are recorded under a lock and answered as a sign-in does
// (failures with the alert, the change-cipher-spec request at once). The
// connection's owner is a CVeltaTestSink, which keeps the plaintext, or
// the caller's own.

#include "Services/IoSocket/IoSocketTestSupport.h"
#include "Services/Tls/Tls.h"

#include "Services/Crypt/CryptRandom.h"
#include "Tests/TestWait.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CTlsSrpSocketTestClient final : public ITlsNotify {
public:
    using Alert = std::pair<unsigned, unsigned>;
    // Registers suites and extensions on the new TLS socket.
    using FSetup = std::function<void(ITlsSocket*)>;

    CTlsSrpSocketTestClient() = default;
    // With an owner of the connection of the caller's, e.g. one that only
    // counts what it reads.
    explicit CTlsSrpSocketTestClient(std::unique_ptr<CVeltaTestSink> sink)
        : m_sink(std::move(sink)) {}
    ~CTlsSrpSocketTestClient() { Close(); }
    CTlsSrpSocketTestClient(const CTlsSrpSocketTestClient&) = delete;
    CTlsSrpSocketTestClient& operator=(const CTlsSrpSocketTestClient&) = delete;

    // Connects to the loopback port and starts the handshake that setup
    // prepares; false when the connection did not stand.
    bool Start(uint16_t port, const FSetup& setup) {
        VeltaSocketConnect(nullptr, m_sink.get(), 0, nullptr, IoSocketTestLoopback(port), nullptr,
                           0, 0);
        if (!m_sink->WaitEvent('c'))
            return false;
        IVeltaSocket* connection = m_sink->Sockets()[0];
        m_connection = connection;
        connection->SetNagle(false);
        m_tls = TlsClientSocketCreate(this, CryptRandomFill);
        setup(m_tls);
        // The connection's reference; ours goes with the connection's end.
        connection->SetFilter(m_tls->GetFilter());
        m_tls->StartHandshake();
        return true;
    }

    // Waits until the handshake completed or failed or an alert came;
    // whether it completed.
    bool WaitHandshake() {
        std::unique_lock<std::mutex> hold(m_mutex);
        m_changed.wait_for(hold, TEST_WAIT_LIMIT, [this] {
            return !m_completions.empty() || !m_failures.empty() || !m_alerts.empty();
        });
        return !m_completions.empty();
    }

    // Application data through the connection (and so through the filter).
    bool Send(const void* data, uint32_t bytes) {
        return m_connection && m_connection->Send(bytes, data);
    }

    CVeltaTestSink& Sink() { return *m_sink; }

    // Ends the connection and waits until the TLS socket is gone.
    void Close() {
        m_sink.reset();
        if (!m_tls)
            return;
        std::unique_lock<std::mutex> hold(m_mutex);
        EXPECT_TRUE(m_changed.wait_for(hold, TEST_WAIT_LIMIT, [this] { return m_closes > 0; }))
            << "the TLS socket's end";
        m_tls = nullptr;
    }

    std::vector<unsigned> Completions() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_completions;
    }
    std::vector<Alert> Failures() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_failures;
    }
    std::vector<Alert> AlertsReceived() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_alerts;
    }
    unsigned Closes() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_closes;
    }

    // ITlsNotify
    void OnAlert(unsigned level, unsigned description) override {
        Record([&] { m_alerts.emplace_back(level, description); });
    }
    void OnFailure(unsigned level, unsigned description) override {
        Record([&] { m_failures.emplace_back(level, description); });
        m_tls->SendAlert(level, description);
    }
    void OnReadyForChangeCipherSpec() override { m_tls->BeginChangeCipherSpec(); }
    void OnHandshakeComplete(unsigned cipherSuite) override {
        Record([&] { m_completions.push_back(cipherSuite); });
    }
    void OnClosed() override {
        Record([&] { ++m_closes; });
    }

private:
    template <class FChange>
    void Record(FChange change) {
        std::lock_guard<std::mutex> hold(m_mutex);
        change();
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<unsigned> m_completions;
    std::vector<Alert> m_failures;
    std::vector<Alert> m_alerts;
    unsigned m_closes = 0;
    ITlsSocket* m_tls = nullptr;
    IVeltaSocket* m_connection = nullptr;  // the sink holds its reference
    // Last: gone first, so that the connection's end finds the records.
    std::unique_ptr<CVeltaTestSink> m_sink = std::make_unique<CVeltaTestSink>();
};
