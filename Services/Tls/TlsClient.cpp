/*
 * Runs the client's half of the handshake on top of CTlsSocket: it builds the ClientHello, then
 * handles the server's messages up to ServerHelloDone. m_handshakeStep gates the three handlers,
 * and a message that comes in the wrong step goes to RefuseMessage. The ServerHello splits the
 * path: an echoed session id derives keys from the stored master secret, while another id lets the
 * suite's factory make the handshake object that takes the later messages. A session must be set
 * before StartHandshake to be offered.
 */
#include "Services/Tls/TlsSocket.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"

namespace {

enum : uint64_t {
    // File time counts 100 ns steps from 1601; dividing gives seconds, subtracting moves the start
    // to 1970.
    TLS_FILE_TIME_PER_SECOND    = 10000000,
    TLS_SECONDS_1601_TO_1970    = 11644473600ull,
};

// Seconds since 1970-01-01 UTC, low 32 bits.
uint32_t TlsClientUnixTime() {
    return uint32_t(TimeGetFileTime() / TLS_FILE_TIME_PER_SECOND - TLS_SECONDS_1601_TO_1970);
}

class CTlsClientSocket final : public CTlsSocket {
public:
    using CTlsSocket::CTlsSocket;

    void StartHandshake() override;
    void SetSession(const void* sessionId, unsigned sessionIdBytes, const void* masterSecret,
                    unsigned masterSecretBytes) override;

private:
    bool OnServerHello(ITlsReader* reader) override;
    bool OnServerKeyExchange(ITlsReader* reader) override;
    bool OnServerHelloDone(ITlsReader* reader) override;

    void MakeClientRandom();
    bool IsResumption(ITlsReader* sessionId) const;
};

void CTlsClientSocket::MakeClientRandom() {
    const uint32_t now = TlsClientUnixTime();
    for (unsigned i = 0; i < 4; ++i)
        m_clientRandom[i] = uint8_t(now >> (24 - 8 * i));
    // The fill mixes into what the buffer holds, so the random of an earlier hello is wiped first.
    MemZero(m_clientRandom + 4, TLS_RANDOM_LENGTH - 4);
    m_randomFill(TLS_RANDOM_LENGTH - 4, m_clientRandom + 4);
}

void CTlsClientSocket::StartHandshake() {
    // Must run before the hello is built: what AddExtension collects here is written below.
    for (const TlsExtensionNode& node : m_extensions)
        node.notify->OnBuildClientHello();
    m_flags = 0;
    MakeClientRandom();

    CTlsWriter hello;
    hello.WriteU8(TLS_VERSION_MAJOR);
    hello.WriteU8(TLS_VERSION_MINOR);
    hello.Write(m_clientRandom, TLS_RANDOM_LENGTH);
    hello.BeginVector(TLS_SESSION_ID_LENGTH);
    hello.Write(m_sessionId.Ptr(), m_sessionId.Count());
    hello.EndVector();
    hello.BeginVector(0xFFFE);
    for (const TlsCipherSuiteEntry& entry : m_cipherSuites)
        hello.WriteU16(entry.cipherSuite);
    hello.EndVector();
    hello.BeginVector(0xFF);
    hello.WriteU8(0);  // no compression
    hello.EndVector();
    // With no extension data the whole block is left out, length prefix included. Clearing the
    // data keeps the next handshake from sending the same entries twice.
    if (const unsigned extensionBytes = m_extensionData.Bytes()) {
        hello.BeginVector(0xFFFF);
        hello.Write(m_extensionData.GetContiguous(0, extensionBytes, UINT32_MAX), extensionBytes);
        hello.EndVector();
        m_extensionData.Clear();
    }
    SendHandshake(TLS_HANDSHAKE_CLIENT_HELLO, hello.Data(), hello.Bytes());
}

void CTlsClientSocket::SetSession(const void* sessionId, unsigned sessionIdBytes,
                                  const void* masterSecret, unsigned masterSecretBytes) {
    ASSERT(m_handshakeStep == HANDSHAKE_STEP_CLIENT_HELLO ||
           m_handshakeStep == HANDSHAKE_STEP_COMPLETE);
    ASSERT(sessionIdBytes <= TLS_SESSION_ID_LENGTH);
    ASSERT(masterSecretBytes == TLS_MASTER_SECRET_LENGTH);
    // A wrong length leaves the stored session as it was.
    if (sessionIdBytes > TLS_SESSION_ID_LENGTH || masterSecretBytes != TLS_MASTER_SECRET_LENGTH)
        return;
    m_sessionId.Set(static_cast<const uint8_t*>(sessionId), sessionIdBytes);
    MemCopy(m_masterSecret, masterSecret, TLS_MASTER_SECRET_LENGTH);
}

bool CTlsClientSocket::IsResumption(ITlsReader* sessionId) const {
    // The count check keeps an empty id from matching an empty answer; equal lengths come before
    // the compare, which reads that many bytes.
    return m_sessionId.Count() && sessionId->Remaining() == m_sessionId.Count() &&
           !MemCompare(sessionId->Current(), m_sessionId.Ptr(), m_sessionId.Count());
}

bool CTlsClientSocket::OnServerHello(ITlsReader* reader) {
    if (m_handshakeStep != HANDSHAKE_STEP_SERVER_HELLO)
        return RefuseMessage();
    // The reads go unchecked because the reader's error flag sticks; serverRandom may be null
    // until the test below.
    const unsigned major = reader->ReadU8();
    const unsigned minor = reader->ReadU8();
    const uint8_t* serverRandom = reader->Read(TLS_RANDOM_LENGTH);
    ITlsReader* sessionId = reader->ReadVector(TLS_SESSION_ID_LENGTH);
    const unsigned cipherSuite = reader->ReadU16();
    const unsigned compression = reader->ReadU8();
    if (reader->Remaining())
        reader->ReadVector(0xFFFF);  // extensions, not interpreted
    if (reader->HasError() || reader->Remaining()) {
        Fail(TLS_ALERT_FATAL, TLS_ALERT_DECODE_ERROR);
        return false;
    }
    if (major != TLS_VERSION_MAJOR || minor != TLS_VERSION_MINOR) {
        Fail(TLS_ALERT_FATAL, TLS_ALERT_PROTOCOL_VERSION);
        return false;
    }
    SetRecordVersion(major, minor);
    MemCopy(m_serverRandom, serverRandom, TLS_RANDOM_LENGTH);
    m_cipherSuite = cipherSuite;
    m_compression = compression;
    const TlsCipherSuiteEntry* entry = FindCipherSuite(cipherSuite);
    if (compression || !entry)
        return RefuseMessage();

    // The master secret is already in place and the server finishes first, so the key exchange
    // steps are skipped. DeriveKeyBlock needs the randoms and factories set above.
    if (IsResumption(sessionId)) {
        SetPendingFactories(*entry);
        m_handshakeStep = HANDSHAKE_STEP_SERVER_CHANGE_CIPHER_SPEC;
        DeriveKeyBlock();
        return true;
    }
    if (!entry->handshakeFactory)
        return RefuseMessage();
    SetPendingFactories(*entry);
    // Kept so that a later StartHandshake can offer this session.
    m_sessionId.Set(sessionId->Current(), sessionId->Remaining());
    m_handshakeNotify = entry->handshakeFactory->CreateHandshake();
    m_handshakeStep = HANDSHAKE_STEP_SERVER_CERTIFICATE;
    return true;
}

bool CTlsClientSocket::OnServerKeyExchange(ITlsReader* reader) {
    // No certificate is expected, so the key exchange may come in the certificate's step.
    // Advancing the step makes a second one fail.
    if (m_handshakeStep != HANDSHAKE_STEP_SERVER_CERTIFICATE &&
        m_handshakeStep != HANDSHAKE_STEP_SERVER_KEY_EXCHANGE) {
        return RefuseMessage();
    }
    ASSERT(m_handshakeNotify);
    m_handshakeStep = HANDSHAKE_STEP_SERVER_CERTIFICATE_REQUEST;
    return m_handshakeNotify && m_handshakeNotify->OnServerKeyExchange(reader);
}

bool CTlsClientSocket::OnServerHelloDone(ITlsReader* reader) {
    // Relies on the order of the step values; a suite may go without a ServerKeyExchange.
    if (m_handshakeStep < HANDSHAKE_STEP_SERVER_CERTIFICATE ||
        m_handshakeStep > HANDSHAKE_STEP_SERVER_HELLO_DONE) {
        return RefuseMessage();
    }
    ASSERT(m_handshakeNotify);
    m_handshakeStep = HANDSHAKE_STEP_CLIENT_CERTIFICATE;
    return m_handshakeNotify && m_handshakeNotify->OnServerHelloDone(reader);
}

}  // namespace

ITlsSocket* TlsClientSocketCreate(ITlsNotify* notify, FTlsRandomFill randomFill) {
    return new CTlsClientSocket(notify, randomFill);
}
