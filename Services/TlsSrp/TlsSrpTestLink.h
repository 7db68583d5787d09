#pragma once
// A TLS client socket for tests, driven without the socket layer: its
// filter is attached to stand-ins for the connection and the platform
// socket. What the client writes is collected (or written to a TCP socket),
// what arrives is handed to the filter's OnRead, and every notification is
// recorded. The owner answers failures with the alert and the
// change-cipher-spec request at once, as a sign-in does.

#include "Services/Tls/Tls.h"
#include "Services/Tls/TlsTestServer.h"
#include "Services/TlsSrp/TlsSrp.h"

#include "Services/Crypt/CryptRandom.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <utility>
#include <vector>

// The platform socket below the filter: collects the bytes it is given, or
// writes them to a connected TCP socket.
class CTlsSrpTestPlatform final : public ISocket {
public:
    int fd = -1;  // closed with the object
    TlsTestBytes written;
    bool closed = false;

    ~CTlsSrpTestPlatform() override {
        if (fd >= 0)
            close(fd);
    }

    void Release() override {}
    void AddRef() override {}
    uint32_t GetRefCount() const override { return 1; }
    void Disconnect() override { closed = true; }
    void SetNagle(bool) override {}
    bool SendBuffers(unsigned count, const SocketBuffer* buffers) override {
        for (unsigned i = 0; i < count; ++i)
            Send(buffers[i].bytes, buffers[i].data);
        return true;
    }
    bool Send(uint32_t bytes, const void* data) override {
        const uint8_t* at = static_cast<const uint8_t*>(data);
        if (fd < 0) {
            written.insert(written.end(), at, at + bytes);
            return true;
        }
        for (uint32_t sent = 0; sent < bytes;) {
            const ssize_t n = ::send(fd, at + sent, bytes - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += uint32_t(n);
        }
        return true;
    }
    bool SendNotify(ISocketSendNotify*, uint32_t, const void*) override { return false; }
    bool Duplicate(TFArray<uint8_t>*, uint32_t) override { return false; }
    void Close() override { closed = true; }
    void HookReserved() override {}
    void HookAfterSend() override {}
};

// The connection above the filter; only its identity matters.
class CTlsSrpTestConnection final : public IVeltaSocket {
public:
    void Release() override {}
    void AddRef() override {}
    uint32_t GetRefCount() const override { return 1; }
    void Disconnect() override {}
    void SetNagle(bool) override {}
    bool SendBuffers(unsigned, const SocketBuffer*) override { return false; }
    bool Send(uint32_t, const void*) override { return false; }
    bool SendNotify(ISocketSendNotify*, uint32_t, const void*) override { return false; }
    bool Duplicate(TFArray<uint8_t>*, uint32_t) override { return false; }
    void Close() override {}
    void HookReserved() override {}
    void HookAfterSend() override {}
    void SetNotify(IVeltaSocketNotify*) override {}
    void SetFilter(IVeltaSocketFilter*) override {}
};

class CTlsSrpTestLink final : public ITlsNotify, public IVeltaSocketNotify {
public:
    using Alert = std::pair<unsigned, unsigned>;

    std::vector<Alert> alertsReceived;
    std::vector<Alert> failures;
    std::vector<unsigned> completions;  // suite ids
    TlsTestBytes plaintext;
    unsigned closedCount = 0;
    CTlsSrpTestPlatform platform;

    CTlsSrpTestLink() : m_tls(TlsClientSocketCreate(this, CryptRandomFill)) {
        m_tls->GetFilter()->Attach(&m_connection, this, &platform);
    }
    ~CTlsSrpTestLink() override { Close(); }
    CTlsSrpTestLink(const CTlsSrpTestLink&) = delete;
    CTlsSrpTestLink& operator=(const CTlsSrpTestLink&) = delete;

    ITlsSocket* Tls() { return m_tls; }

    // The bytes the client wrote since the last call.
    TlsTestBytes TakeWritten() { return std::exchange(platform.written, {}); }

    void Deliver(const TlsTestBytes& bytes) {
        uint32_t consumed = 0;
        m_tls->GetFilter()->OnRead(this, &m_connection, uint32_t(bytes.size()), bytes.data(),
                                   &consumed);
    }

    void SendPlaintext(const TlsTestBytes& bytes) {
        const SocketBuffer buffer{uint32_t(bytes.size()), bytes.data()};
        m_tls->GetFilter()->Send(&platform, 1, &buffer);
    }

    // Reads from the TCP socket until done() holds, the peer closes, or a
    // generous deadline passes (which only a hung test reaches).
    template <class FDone>
    void ReceiveUntil(FDone done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && !platform.closed) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            ASSERT_GT(left.count(), 0) << "no answer from the server";
            pollfd entry{platform.fd, POLLIN, 0};
            if (poll(&entry, 1, int(left.count())) <= 0)
                continue;
            uint8_t buffer[4096];
            const ssize_t n = recv(platform.fd, buffer, sizeof(buffer), 0);
            if (n <= 0)
                return;
            Deliver(TlsTestBytes(buffer, buffer + n));
        }
    }

    // Connects to a TLS server on a loopback port and runs the SRP
    // handshake with the password to an end: a completion, a failure or an
    // alert.
    void SignIn(uint16_t port, const char* user, const char* password) {
        platform.fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        ASSERT_EQ(connect(platform.fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        TlsSrpClientSetupPassword(Tls(), user, password, CryptRandomFill);
        Tls()->StartHandshake();
        ReceiveUntil([&] { return !completions.empty() || !failures.empty() || !alertsReceived.empty(); });
    }

    // Detaches the filter, which ends the socket.
    void Close() {
        if (m_tls) {
            m_tls->GetFilter()->Detach(this, &m_connection);
            m_tls = nullptr;
        }
    }

    // ITlsNotify
    void OnAlert(unsigned level, unsigned description) override {
        alertsReceived.emplace_back(level, description);
    }
    void OnFailure(unsigned level, unsigned description) override {
        failures.emplace_back(level, description);
        m_tls->SendAlert(level, description);
    }
    void OnReadyForChangeCipherSpec() override { m_tls->BeginChangeCipherSpec(); }
    void OnHandshakeComplete(unsigned cipherSuite) override { completions.push_back(cipherSuite); }
    void OnClosed() override { ++closedCount; }

    // IVeltaSocketNotify
    bool OnSocketConnect(IVeltaSocket*, const VeltaConnectRecord&) override { return true; }
    void OnSocketConnectFailed(const VeltaConnectRecord&) override {}
    bool OnSocketAccept(IVeltaSocket*, VeltaAcceptRecord*) override { return false; }
    void OnListenerRemoved() override {}
    void OnSocketDisconnect(IVeltaSocket*) override {}
    bool OnSocketRead(IVeltaSocket*, uint32_t bytes, const void* data,
                      uint32_t* consumed) override {
        const uint8_t* at = static_cast<const uint8_t*>(data);
        plaintext.insert(plaintext.end(), at, at + bytes);
        *consumed = bytes;
        return true;
    }

private:
    CTlsSrpTestConnection m_connection;
    ITlsSocket* m_tls;
};
