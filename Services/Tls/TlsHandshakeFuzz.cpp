// Plays the server to a TLS client with arbitrary bytes after its
// ClientHello: a full handshake over a trivial key exchange, or, as the
// first input byte chooses, a resumption of a known session. Whatever the
// bytes, every byte is taken and the owner hears of a fatal failure at most
// once.
#include "Services/Tls/Tls.h"
#include "Services/Tls/TlsTestSocket.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

enum : unsigned {
    TLS_FUZZ_SUITE = 0xFEFE,
    TLS_FUZZ_VALUE_BYTES = 16,
};

// Mixes a fixed pattern into what the buffer holds: byte 0 is XORed with 3, byte 1 with 32, and
// the pattern repeats after 256 bytes.
void TlsHandshakeFuzzRandom(unsigned bytes, void* buffer) {
    for (unsigned i = 0; i < bytes; ++i)
        static_cast<uint8_t*>(buffer)[i] ^= uint8_t(i * 29 + 3);
}

// One object plays the application above the filter, the owner of the TLS socket and the key
// exchange. It lives on the stack of the fuzz function, so its reference counting and Destroy do
// nothing.
class CTlsHandshakeFuzzPeer final : public IVeltaSocketNotify, public ITlsNotify,
                                    public ITlsHandshakeFactory, public ITlsHandshakeNotify {
public:
    // Set after creation, since creating the socket already takes the peer; the callbacks use it,
    // so it must be set before the handshake starts.
    ITlsSocket* socket = nullptr;
    unsigned failures = 0;
    uint8_t serverValue[TLS_FUZZ_VALUE_BYTES] = {};

    // The application above the filter.
    bool OnSocketConnect(IVeltaSocket*, const VeltaConnectRecord&) override { return true; }
    void OnSocketConnectFailed(const VeltaConnectRecord&) override {}
    bool OnSocketAccept(IVeltaSocket*, VeltaAcceptRecord*) override { return false; }
    void OnListenerRemoved() override {}
    void OnSocketDisconnect(IVeltaSocket*) override {}
    bool OnSocketRead(IVeltaSocket*, uint32_t bytes, const void*, uint32_t* consumed) override {
        *consumed = bytes;
        return true;
    }

    // The owner.
    void OnAlert(unsigned, unsigned) override {}
    void OnFailure(unsigned level, unsigned description) override {
        // Only fatal failures count, and the second one ends the run as a finding.
        if (level == TLS_ALERT_FATAL && ++failures > 1)
            abort();
        socket->SendAlert(level, description);
    }
    // Answers from inside the callback, which exercises the nested path through the handshake
    // code.
    void OnReadyForChangeCipherSpec() override { socket->BeginChangeCipherSpec(); }
    void OnHandshakeComplete(unsigned) override {}
    void OnClosed() override {}

    // The key exchange.
    void Release() override {}
    void AddRef() override {}
    uint32_t GetRefCount() const override { return 1; }
    ITlsHandshakeNotify* CreateHandshake() override { return this; }
    bool OnServerKeyExchange(ITlsReader* reader) override {
        // A message with fewer than 16 bytes gives null and leaves serverValue as it was.
        const uint8_t* value = reader->Read(TLS_FUZZ_VALUE_BYTES);
        if (value)
            __builtin_memcpy(serverValue, value, TLS_FUZZ_VALUE_BYTES);
        return value != nullptr;
    }
    bool OnServerHelloDone(ITlsReader*) override {
        const uint8_t clientValue[TLS_FUZZ_VALUE_BYTES] = {9, 8, 7};
        // Sending comes first: it moves the handshake step on, and setting the secret then derives
        // the keys and goes straight on to the change cipher spec.
        socket->SendHandshake(TLS_HANDSHAKE_CLIENT_KEY_EXCHANGE, clientValue, sizeof(clientValue));
        socket->SetPreMasterSecret(serverValue, sizeof(serverValue));
        return true;
    }
    void Destroy() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // At least the choosing byte is needed; the upper limit of 196608 bytes bounds the work of one
    // run.
    if (size < 1 || size > 0x30000)
        return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    CTlsTestPlatformSocket platform;
    CTlsHandshakeFuzzPeer peer;
    ITlsSocket* socket = TlsClientSocketCreate(&peer, TlsHandshakeFuzzRandom);
    peer.socket = socket;
    socket->AddCipherSuite(TLS_FUZZ_SUITE, &peer, TlsCipherFactoryAes128Cbc(),
                           TlsMacFactoryHmacSha1());
    // Only the lowest bit counts: 0x03 resumes the session, 0x02 runs a full handshake.
    if (data[0] & 1) {
        const uint8_t sessionId[4] = {1, 2, 3, 4};
        const uint8_t masterSecret[TLS_MASTER_SECRET_LENGTH] = {5};
        socket->SetSession(sessionId, sizeof(sessionId), masterSecret, sizeof(masterSecret));
    }
    IVeltaSocketFilter* filter = socket->GetFilter();
    // Attached before the start, so that the ClientHello has a platform socket to go to.
    filter->Attach(nullptr, &peer, &platform);
    socket->StartHandshake();
    uint32_t consumed = 0;
    filter->OnRead(&peer, nullptr, uint32_t(bytes.size()), bytes.data(), &consumed);
    // Holds after a fatal failure as well: what is no longer parsed must still be consumed.
    if (consumed != bytes.size())
        abort();
    filter->Detach(&peer, nullptr);
    return 0;
}
