/*
 * Carries a security package's tokens through a TLS client handshake. TlsAdClientSetup offers the
 * name and first token in an extension and registers the suite with the handshake object. The
 * server's token then goes to the owner through OnServerToken, the owner stores its answer with
 * SetKeyExchange, and OnServerHelloDone sends that answer. The answer must be stored by then, or
 * the handshake fails.
 */
#include "Services/TlsActiveDirectory/TlsActiveDirectory.h"

#include "Core/Common/Assert.h"
#include "Core/Common/RefObject.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>

namespace {

// One object for the suite entry (factory), the handshake and the owner.
class CTlsAdClientHandshake final : public ITlsActiveDirectoryClient,
                                    public ITlsHandshakeNotify,
                                    public ITlsHandshakeFactory,
                                    private CRefObject {
public:
    CTlsAdClientHandshake(ITlsSocket* socket, ITlsActiveDirectoryClientNotify* notify)
        : m_socket(socket), m_notify(notify) {}

    // Replaces any earlier answer instead of appending to it. The object keeps its own copy of
    // both values until OnServerHelloDone uses them.
    void SetKeyExchange(const void* token, unsigned tokenBytes, const void* preMasterSecret,
                        unsigned preMasterSecretBytes) override {
        m_token.SetCount(0);
        m_token.Add(static_cast<const uint8_t*>(token), tokenBytes);
        WipePreMasterSecret();
        m_preMasterSecret.Add(static_cast<const uint8_t*>(preMasterSecret), preMasterSecretBytes);
    }

    // The whole message body is the token. Its start is taken before Read consumes the bytes, and
    // the owner may call SetKeyExchange from inside the notification.
    bool OnServerKeyExchange(ITlsReader* reader) override {
        const unsigned bytes = reader->Remaining();
        const uint8_t* token = reader->Current();
        reader->Read(bytes);
        m_notify->OnServerToken(token, bytes);
        return true;
    }

    bool OnServerHelloDone(ITlsReader* reader) override {
        // Without the package's session key there is no secret the server
        // has to know.
        if (!m_preMasterSecret.Count()) {
            m_socket->Fail(TLS_ALERT_FATAL, TLS_ALERT_HANDSHAKE_FAILURE);
            // The failure is reported through Fail; the return value is true on both paths.
            return true;
        }
        m_socket->SendHandshake(TLS_HANDSHAKE_CLIENT_KEY_EXCHANGE, m_token.Ptr(), m_token.Count());
        m_socket->SetPreMasterSecret(m_preMasterSecret.Ptr(), m_preMasterSecret.Count());
        m_token.Free();
        // Wiped before Free, so the storage is given back without the secret in it.
        WipePreMasterSecret();
        m_preMasterSecret.Free();
        return true;
    }

    void Destroy() override { Release(); }

    void Release() override { DecRef(); }
    void AddRef() override { IncRef(); }
    uint32_t GetRefCount() const override { return CRefObject::GetRefCount(); }

    // Hands out this same object with one more reference, which Destroy gives back. The token and
    // secret set through the owner's interface are therefore the ones the handshake reads.
    ITlsHandshakeNotify* CreateHandshake() override {
        AddRef();
        return this;
    }

private:
    ~CTlsAdClientHandshake() override { WipePreMasterSecret(); }

    void WipePreMasterSecret() {
        // Zeroing comes before SetCount(0), because afterwards Count would be 0 and no byte would
        // be cleared.
        MemSecureZero(m_preMasterSecret.Ptr(), m_preMasterSecret.Count());
        m_preMasterSecret.SetCount(0);
    }

    ITlsSocket* m_socket;
    ITlsActiveDirectoryClientNotify* m_notify;
    TFArray<uint8_t> m_token;
    TFArray<uint8_t> m_preMasterSecret;
};

}  // namespace

ITlsActiveDirectoryClient* TlsAdClientSetup(ITlsSocket* socket, const char* name,
                                            const void* token, unsigned tokenBytes,
                                            ITlsActiveDirectoryClientNotify* notify) {
    // Each vector is preceded by its length, sized by its maximum: one byte for the name, two for
    // the token. "alice" with a one-byte token gives 1 + 5 + 2 + 1 = 9 bytes.
    CTlsWriter writer;
    writer.BeginVector(TLS_AD_NAME_MAX);
    writer.Write(name, unsigned(strlen(name)));
    writer.EndVector();
    writer.BeginVector(TLS_AD_TOKEN_MAX);
    writer.Write(token, tokenBytes);
    writer.EndVector();
    socket->AddExtension(TLS_AD_EXTENSION, writer.Data(), writer.Bytes());

    CTlsAdClientHandshake* handshake = new CTlsAdClientHandshake(socket, notify);
    socket->AddCipherSuite(TLS_AD_CIPHER_SUITE, handshake, TlsCipherFactoryAes256Cbc(),
                           TlsMacFactoryHmacSha1());
    return handshake;
}

void TlsAdAddResumeSuite(ITlsSocket* socket) {
    // Cipher and MAC must stay the same as in TlsAdClientSetup, since both register the same suite
    // number.
    socket->AddCipherSuite(TLS_AD_CIPHER_SUITE, nullptr, TlsCipherFactoryAes256Cbc(),
                           TlsMacFactoryHmacSha1());
}

ISspi* CSspiCreate(const char*, bool) {
    return nullptr;
}
