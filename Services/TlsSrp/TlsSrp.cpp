#include "Services/TlsSrp/TlsSrp.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/RefObject.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>

namespace {

const TlsSrpSuite* TlsSrpBuildSuites() {
    static const TlsSrpSuite s_suites[TLS_SRP_SUITE_COUNT] = {
        {TLS_SRP_VERSION_6A, 0xC020, TlsCipherFactoryAes256Cbc(), TlsMacFactoryHmacSha1()},
        {TLS_SRP_VERSION_6A, 0xC01D, TlsCipherFactoryAes128Cbc(), TlsMacFactoryHmacSha1()},
        {TLS_SRP_VERSION_OLD, 0xFF02, TlsCipherFactoryAes128Cbc(), TlsMacFactoryHmacSha1()},
        {TLS_SRP_VERSION_OLD, 0xFF01, TlsCipherFactoryAes256Cbc(), TlsMacFactoryHmacSha1()},
        {TLS_SRP_VERSION_6A_KX1, 0xFF04, TlsCipherFactoryAes128Cbc(), TlsMacFactoryHmacSha1()},
        {TLS_SRP_VERSION_6A_KX1, 0xFF03, TlsCipherFactoryAes256Cbc(), TlsMacFactoryHmacSha1()},
    };
    return s_suites;
}

// Built by a static initialiser, before any thread starts.
[[maybe_unused]] const TlsSrpSuite* s_tlsSrpSuitesInit = TlsSrpBuildSuites();

// The SRP client of a factory, of either variant.
struct TlsSrpClients {
    ISrpClient* client;
    ISrp2Client* client2;

    bool ProcessServerKeyExchange(TFArray<uint8_t>& clientKeyExchange,
                                  TFArray<uint8_t>& preMasterSecret, unsigned bytes,
                                  const uint8_t* body) const {
        return client ? client->ProcessServerKeyExchange(clientKeyExchange, preMasterSecret,
                                                         bytes, body)
                      : client2->ProcessServerKeyExchange(clientKeyExchange, preMasterSecret,
                                                          bytes, body);
    }
};

// One handshake: the ServerKeyExchange goes to the factory's SRP client,
// which makes the ClientKeyExchange and the pre-master secret.
class CTlsSrpClientHandshake final : public ITlsHandshakeNotify {
public:
    CTlsSrpClientHandshake(ITlsSocket* socket, TlsSrpClients clients)
        : m_socket(socket), m_clients(clients) {}
    CTlsSrpClientHandshake(const CTlsSrpClientHandshake&) = delete;
    CTlsSrpClientHandshake& operator=(const CTlsSrpClientHandshake&) = delete;

    bool OnServerKeyExchange(ITlsReader* reader) override {
        const unsigned bytes = reader->Remaining();
        const uint8_t* body = reader->Current();
        reader->Read(bytes);
        m_keyExchanged = m_clients.ProcessServerKeyExchange(m_clientKeyExchange,
                                                            m_preMasterSecret, bytes, body);
        if (!m_keyExchanged)
            m_socket->Fail(TLS_ALERT_FATAL, TLS_ALERT_HANDSHAKE_FAILURE);
        return true;
    }

    bool OnServerHelloDone(ITlsReader* reader) override {
        // Without the server's SRP values there is no secret it has to know.
        if (!m_keyExchanged) {
            m_socket->Fail(TLS_ALERT_FATAL, TLS_ALERT_HANDSHAKE_FAILURE);
            return true;
        }
        m_socket->SendHandshake(TLS_HANDSHAKE_CLIENT_KEY_EXCHANGE, m_clientKeyExchange.Ptr(),
                                m_clientKeyExchange.Count());
        m_socket->SetPreMasterSecret(m_preMasterSecret.Ptr(), m_preMasterSecret.Count());
        return true;
    }

    void Destroy() override { delete this; }

private:
    ~CTlsSrpClientHandshake() { MemSecureZero(m_preMasterSecret.Ptr(), m_preMasterSecret.Count()); }

    ITlsSocket* m_socket;
    TlsSrpClients m_clients;
    bool m_keyExchanged = false;
    TFArray<uint8_t> m_clientKeyExchange;
    TFArray<uint8_t> m_preMasterSecret;
};

// Owns one SRP client for the suite entries that hold references on it.
class CTlsSrpClientHandshakeFactory final : public ITlsHandshakeFactory, private CRefObject {
public:
    CTlsSrpClientHandshakeFactory(ITlsSocket* socket, TlsSrpClients clients)
        : m_socket(socket), m_clients(clients) {}

    void Release() override { DecRef(); }
    void AddRef() override { IncRef(); }
    uint32_t GetRefCount() const override { return CRefObject::GetRefCount(); }

    ITlsHandshakeNotify* CreateHandshake() override {
        return new CTlsSrpClientHandshake(m_socket, m_clients);
    }

private:
    ~CTlsSrpClientHandshakeFactory() override {
        delete m_clients.client;
        delete m_clients.client2;
    }

    ITlsSocket* m_socket;
    TlsSrpClients m_clients;
};

// UTF-8 to UTF-16 code units appended to units.
void TlsSrpAppendUtf16(TFArray<char16_t>& units, const char* text) {
    const unsigned bytes = unsigned(strlen(text));
    const unsigned start = units.Count();
    units.SetCount(start + bytes + 1);
    const unsigned written = StrUtf8ToUnicode(units.Ptr() + start, text, bytes + 1, bytes);
    units.SetCount(start + written);
}

}  // namespace

const TlsSrpSuite* TlsSrpSuites() {
    return TlsSrpBuildSuites();
}

ETlsSrpVersion TlsSrpSuiteVersion(unsigned suite) {
    const TlsSrpSuite* suites = TlsSrpSuites();
    for (unsigned i = 0; i < TLS_SRP_SUITE_COUNT; ++i) {
        if (suites[i].suite == suite)
            return suites[i].version;
    }
    return TLS_SRP_VERSION_NONE;
}

ITlsHandshakeFactory* TlsSrpClientHandshakeFactoryCreate(ITlsSocket* socket, ISrpClient* client) {
    return new CTlsSrpClientHandshakeFactory(socket, {client, nullptr});
}

ITlsHandshakeFactory* TlsSrpClientHandshakeFactoryCreate(ITlsSocket* socket, ISrp2Client* client) {
    return new CTlsSrpClientHandshakeFactory(socket, {nullptr, client});
}

void TlsSrpKx1SetCredentials(ISrp2Client* client, const char* user, const char* password) {
    TFArray<char16_t> units;
    TlsSrpAppendUtf16(units, password);
    const unsigned userStart = units.Count();
    TlsSrpAppendUtf16(units, user);
    for (unsigned i = userStart; i < units.Count(); ++i) {
        if (units[i] >= u'A' && units[i] <= u'Z')
            units[i] = char16_t(units[i] - u'A' + u'a');
    }
    TFArray<uint8_t> bytes(MEM_ARENA_DEFAULT, 2 * units.Count());
    for (unsigned i = 0; i < units.Count(); ++i) {
        bytes[2 * i] = uint8_t(units[i]);
        bytes[2 * i + 1] = uint8_t(units[i] >> 8);
    }
    uint8_t hash[CRYPT_SHA1_BYTES];
    CryptSha1(hash, bytes.Count(), bytes.Ptr());
    client->SetCredentials(user, hash, sizeof(hash));
    MemSecureZero(units.Ptr(), units.Count() * sizeof(char16_t));
    MemSecureZero(bytes.Ptr(), bytes.Count());
    MemSecureZero(hash, sizeof(hash));
}

void TlsSrpClientSetupSuites(ITlsSocket* socket, const char* user,
                             ITlsHandshakeFactory* srpFactory, ITlsHandshakeFactory* srp2Factory,
                             ITlsHandshakeFactory* srp2Kx1Factory) {
    ASSERTMSG(srpFactory || srp2Factory || srp2Kx1Factory,
              "srpFact || srp2Fact || srp2Kx1Fact");
    CTlsWriter writer;
    writer.BeginVector(TLS_SRP_USER_MAX);
    writer.Write(user, unsigned(strlen(user)));
    writer.EndVector();
    socket->AddExtension(TLS_SRP_EXTENSION, writer.Data(), writer.Bytes());

    ITlsHandshakeFactory* const factories[] = {srpFactory, srp2Factory, srp2Kx1Factory};
    const TlsSrpSuite* suites = TlsSrpSuites();
    for (unsigned i = 0; i < TLS_SRP_SUITE_COUNT; ++i) {
        if (ITlsHandshakeFactory* factory = factories[suites[i].version])
            socket->AddCipherSuite(suites[i].suite, factory, suites[i].cipherFactory,
                                   suites[i].macFactory);
    }
}

void TlsSrpClientSetupPassword(ITlsSocket* socket, const char* user, const char* password,
                               FTlsRandomFill randomFill) {
    ISrpClient* client = CSrpClientCreate(randomFill);
    client->SetCredentials(user, password, -1);
    ISrp2Client* client2 = CSrp2ClientCreate(randomFill);
    client2->SetCredentials(user, password, -1);
    ISrp2Client* clientKx1 = CSrp2ClientCreate(randomFill);
    TlsSrpKx1SetCredentials(clientKx1, user, password);
    TlsSrpClientSetupSuites(socket, user, TlsSrpClientHandshakeFactoryCreate(socket, client),
                            TlsSrpClientHandshakeFactoryCreate(socket, client2),
                            TlsSrpClientHandshakeFactoryCreate(socket, clientKx1));
}

void TlsSrpClientSetupStored(ITlsSocket* socket, ETlsSrpVersion version, const char* user,
                             const void* credential, unsigned credentialBytes,
                             FTlsRandomFill randomFill) {
    ITlsHandshakeFactory* factories[TLS_SRP_VERSION_NONE] = {};
    if (version == TLS_SRP_VERSION_OLD) {
        ISrpClient* client = CSrpClientCreate(randomFill);
        client->SetPasswordHash(user, credential, credentialBytes);
        factories[version] = TlsSrpClientHandshakeFactoryCreate(socket, client);
    } else if (version == TLS_SRP_VERSION_6A || version == TLS_SRP_VERSION_6A_KX1) {
        ISrp2Client* client = CSrp2ClientCreate(randomFill);
        client->SetPasswordHash(credential, credentialBytes);
        factories[version] = TlsSrpClientHandshakeFactoryCreate(socket, client);
    }
    TlsSrpClientSetupSuites(socket, user, factories[0], factories[1], factories[2]);
}

void TlsSrpClientMakeCredential(TFArray<uint8_t>& credential, ETlsSrpVersion version,
                                const char* user, const char* password,
                                FTlsRandomFill randomFill) {
    credential.SetCount(0);
    unsigned bytes = 0;
    if (version == TLS_SRP_VERSION_OLD) {
        ISrpClient* client = CSrpClientCreate(randomFill);
        client->SetCredentials(user, password, -1);
        const uint8_t* hash = client->GetPasswordHash(&bytes);
        credential.Add(hash, bytes);
        delete client;
        return;
    }
    ISrp2Client* client = CSrp2ClientCreate(randomFill);
    if (version == TLS_SRP_VERSION_6A)
        client->SetCredentials(user, password, -1);
    else if (version == TLS_SRP_VERSION_6A_KX1)
        TlsSrpKx1SetCredentials(client, user, password);
    else
        ASSERT_ALWAYS("Invalid ETlsSrpVersion");
    const uint8_t* hash = client->GetPasswordHash(&bytes);
    credential.Add(hash, bytes);
    delete client;
}

void TlsSrpAddResumeSuites(ITlsSocket* socket) {
    const TlsSrpSuite* suites = TlsSrpSuites();
    for (unsigned i = 0; i < TLS_SRP_SUITE_COUNT; ++i)
        socket->AddCipherSuite(suites[i].suite, nullptr, suites[i].cipherFactory,
                               suites[i].macFactory);
}
