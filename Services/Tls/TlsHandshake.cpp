/*
 * Drives the client side of a TLS handshake from key material to the first application data.
 * m_handshakeStep tells which message may come next, and sending and receiving both move it.
 * Messages enter two running transcripts, from which the Finished values are computed. Once a
 * master secret exists, DeriveKeyBlock makes pending keys for both directions, and each
 * direction's change cipher spec puts its own into use. The client's Finished goes first in a full
 * handshake and second in a resumed one; the later of the two leads to CompleteHandshake.
 */
#include "Services/Tls/TlsSocket.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

// 256 bytes. HMAC-SHA256 with AES-256 takes half of that: 2 * (32 + 32) = 128.
enum : unsigned {
    TLS_KEY_BLOCK_MAX_BYTES = 2 * 64 + 2 * 64,  // two MAC keys, two cipher keys
};

}  // namespace

// ---------------------------------------------------------------------------
// Sending

void CTlsSocket::AdvanceStepForSend(unsigned handshakeType) {
    switch (handshakeType) {
    case TLS_HANDSHAKE_CLIENT_HELLO:
        // A ClientHello may also start a new handshake after a completed one.
        ASSERT(m_handshakeStep == HANDSHAKE_STEP_CLIENT_HELLO ||
               m_handshakeStep == HANDSHAKE_STEP_COMPLETE);
        m_handshakeStep = HANDSHAKE_STEP_SERVER_HELLO;
        break;
    case TLS_HANDSHAKE_CLIENT_KEY_EXCHANGE:
        ASSERT(m_handshakeStep == HANDSHAKE_STEP_CLIENT_CERTIFICATE ||
               m_handshakeStep == HANDSHAKE_STEP_CLIENT_KEY_EXCHANGE);
        m_handshakeStep = HANDSHAKE_STEP_CLIENT_CERTIFICATE_VERIFY;
        break;
    case TLS_HANDSHAKE_FINISHED:
        ASSERT(m_handshakeStep == HANDSHAKE_STEP_CLIENT_FINISHED);
        // With the server's Finished already in, as in a resumption, this one ends the handshake.
        m_handshakeStep = (m_flags & FLAG_FINISHED_RECEIVED) ? HANDSHAKE_STEP_COMPLETE
                                                             : HANDSHAKE_STEP_SERVER_CHANGE_CIPHER_SPEC;
        break;
    default:
        break;
    }
}

void CTlsSocket::SendHandshake(unsigned handshakeType, const void* body, unsigned bytes) {
    AdvanceStepForSend(handshakeType);
    CTlsWriter writer;
    writer.WriteU8(handshakeType);
    // A handshake message has a three-byte length: a 12-byte body gets 00 00 0C, 16 bytes in all
    // with the type.
    writer.BeginVector(0xFFFFFF);
    writer.Write(body, bytes);
    writer.EndVector();
    const uint8_t* message = writer.Data();
    AddToTranscripts(handshakeType, message, writer.Bytes(), false);
    WriteRecords(TLS_CONTENT_HANDSHAKE, message, writer.Bytes());
}

// m_transcriptA takes every message, m_transcriptB all but a received Finished. The server's
// Finished covers only what came before it, yet it has already passed through here when OnFinished
// checks it. A client Finished sent second must cover the server's, so m_transcriptA keeps that
// one.
void CTlsSocket::AddToTranscripts(unsigned handshakeType, const uint8_t* message, unsigned bytes,
                                  bool received) {
    m_transcriptA->Update(message, bytes);
    if (!received || handshakeType != TLS_HANDSHAKE_FINISHED)
        m_transcriptB->Update(message, bytes);
}

// ---------------------------------------------------------------------------
// Keys

void CTlsSocket::SetPendingFactories(const TlsCipherSuiteEntry& entry) {
    // Taking the new references first keeps a factory alive when the entry names the one already
    // pending.
    entry.cipherFactory->AddRef();
    entry.macFactory->AddRef();
    if (m_pendingCipherFactory)
        m_pendingCipherFactory->Release();
    if (m_pendingMacFactory)
        m_pendingMacFactory->Release();
    m_pendingCipherFactory = entry.cipherFactory;
    m_pendingMacFactory = entry.macFactory;
}

void CTlsSocket::SetPreMasterSecret(const void* secret, unsigned bytes) {
    m_prf.Begin(secret, bytes);
    m_prf.AddLabel("master secret");
    // The client's random comes first here, but second in the key expansion. The server uses the
    // same orders, so neither may change.
    m_prf.AddSeed(m_clientRandom, sizeof(m_clientRandom));
    m_prf.AddSeed(m_serverRandom, sizeof(m_serverRandom));
    m_prf.Generate(m_masterSecret, sizeof(m_masterSecret));
    DeriveKeyBlock();
}

void CTlsSocket::DeriveKeyBlock() {
    ASSERT(!m_pendingReadSecurity && !m_pendingWriteSecurity);
    ASSERT(m_pendingCipherFactory && m_pendingMacFactory);
    if (m_pendingReadSecurity || m_pendingWriteSecurity || !m_pendingCipherFactory ||
        !m_pendingMacFactory) {
        return;
    }
    ICryptSignedDigest* clientMac = m_pendingMacFactory->CreateMac();
    ICryptSignedDigest* serverMac = m_pendingMacFactory->CreateMac();
    const unsigned macBytes = clientMac->GetDigestBytes();
    const unsigned keyBytes = m_pendingCipherFactory->GetKeyBytes();
    ASSERT(2 * (macBytes + keyBytes) <= TLS_KEY_BLOCK_MAX_BYTES);

    // Client MAC key, server MAC key, client key, server key.
    uint8_t keyBlock[TLS_KEY_BLOCK_MAX_BYTES];
    m_prf.Begin(m_masterSecret, sizeof(m_masterSecret));
    m_prf.AddLabel("key expansion");
    m_prf.AddSeed(m_serverRandom, sizeof(m_serverRandom));
    m_prf.AddSeed(m_clientRandom, sizeof(m_clientRandom));
    m_prf.Generate(keyBlock, 2 * (macBytes + keyBytes));
    // With HMAC-SHA1 and AES-128 the block has 2 * (20 + 16) = 72 bytes: MAC keys at 0 and 20,
    // cipher keys at 40 and 56.
    const uint8_t* clientKey = keyBlock + 2 * macBytes;
    m_pendingWriteSecurity = new TlsSecurity(m_pendingCipherFactory->CreateCipher(clientKey, keyBytes),
                                             clientMac, keyBlock);
    m_pendingReadSecurity = new TlsSecurity(
        m_pendingCipherFactory->CreateCipher(clientKey + keyBytes, keyBytes), serverMac,
        keyBlock + macBytes);
    MemSecureZero(keyBlock, sizeof(keyBlock));

    m_pendingCipherFactory->Release();
    m_pendingMacFactory->Release();
    m_pendingCipherFactory = nullptr;
    m_pendingMacFactory = nullptr;

    // It is the client's turn only if its key exchange is out or the server has finished first. A
    // key exchange must therefore send its message before it sets the secret, or this call is not
    // made. When a resumption derives keys before the server's Finished, OnFinished makes the call
    // instead.
    if (m_handshakeStep == HANDSHAKE_STEP_CLIENT_CERTIFICATE_VERIFY ||
        m_handshakeStep == HANDSHAKE_STEP_CLIENT_CHANGE_CIPHER_SPEC) {
        ReadyForChangeCipherSpec();
    }
}

// ---------------------------------------------------------------------------
// Change cipher spec and Finished

void CTlsSocket::ReadyForChangeCipherSpec() {
    // Paused before the owner is told, since the owner may call BeginChangeCipherSpec from inside
    // the callback.
    m_recordParser.Pause();
    m_notify->OnReadyForChangeCipherSpec();
}

void CTlsSocket::BeginChangeCipherSpec() {
    ASSERTMSG(m_recordParser.IsPaused(), "m_recordParser.IsPaused()");
    ASSERT(!m_extensionEvent);
    if (m_extensionEvent)
        return;
    m_extensionEvent = &m_changeCipherSpecEvent;
    m_nextExtension = 0;
    m_recordParser.Pause();
    NextExtension();
}

// Hands the event one extension per call. The index moves on before OnExtension runs, so a nested
// call gets the next extension and not the same one again.
void CTlsSocket::NextExtension() {
    ASSERT(m_extensionEvent);
    ITlsExtensionEvent* event = m_extensionEvent;
    if (!event)
        return;
    if (m_nextExtension < m_extensions.Count()) {
        event->OnExtension(m_extensions[m_nextExtension++]);
        return;
    }
    // Cleared first, so that OnDone can begin another walk.
    m_extensionEvent = nullptr;
    event->OnDone();
}

// Ends the walk early: extensions not yet visited are skipped and the event goes straight to
// Complete.
void CTlsSocket::EndExtensionEvent() {
    ASSERT(m_extensionEvent);
    ITlsExtensionEvent* event = m_extensionEvent;
    m_extensionEvent = nullptr;
    if (event)
        event->Complete();
}

void CTlsSocket::CChangeCipherSpecEvent::OnExtension(const TlsExtensionNode& node) {
    node.notify->OnMasterSecret(m_socket->m_cipherSuite, m_socket->m_compression,
                                m_socket->m_masterSecret, TLS_MASTER_SECRET_LENGTH);
}

void CTlsSocket::CChangeCipherSpecEvent::Complete() {
    if (m_socket->m_failed)
        return;
    // The Finished must be the first message under the new keys, so it follows the change cipher
    // spec. Parsing resumes last, because a queued change cipher spec from the server is refused
    // until SendFinished has moved the step.
    m_socket->SendChangeCipherSpec();
    m_socket->SendFinished();
    if (m_socket->m_handshakeStep == HANDSHAKE_STEP_COMPLETE)
        m_socket->CompleteHandshake();
    m_socket->m_recordParser.Resume();
}

void CTlsSocket::SendChangeCipherSpec() {
    ASSERT(m_handshakeStep == HANDSHAKE_STEP_CLIENT_CERTIFICATE_VERIFY ||
           m_handshakeStep == HANDSHAKE_STEP_CLIENT_CHANGE_CIPHER_SPEC);
    m_handshakeStep = HANDSHAKE_STEP_CLIENT_FINISHED;
    const uint8_t change = 1;
    // This record still goes out under the old keys; the new ones start with the next record, at
    // sequence number 0.
    WriteRecord(TLS_CONTENT_CHANGE_CIPHER_SPEC, &change, 1);
    delete m_writeSecurity;
    m_writeSecurity = m_pendingWriteSecurity;
    m_pendingWriteSecurity = nullptr;
    m_writeSequence = 0;
}

void CTlsSocket::ComputeVerifyData(const char* label, ICryptDigest* transcript,
                                   uint8_t out[TLS_VERIFY_DATA_LENGTH]) {
    m_prf.Begin(m_masterSecret, sizeof(m_masterSecret));
    m_prf.AddLabel(label);
    m_prf.AddSeed(transcript->GetDigest(), transcript->GetDigestBytes());
    m_prf.Generate(out, TLS_VERIFY_DATA_LENGTH);
}

void CTlsSocket::SendFinished() {
    uint8_t verifyData[TLS_VERIFY_DATA_LENGTH];
    // Computed before SendHandshake adds this very message to the transcript.
    ComputeVerifyData("client finished", m_transcriptA, verifyData);
    SendHandshake(TLS_HANDSHAKE_FINISHED, verifyData, sizeof(verifyData));
    m_flags |= FLAG_FINISHED_SENT;
}

void CTlsSocket::OnChangeCipherSpec() {
    // The pending keys are checked too, because a null passed to SetReadSecurity would mean no
    // protection at all.
    if (m_handshakeStep != HANDSHAKE_STEP_SERVER_CHANGE_CIPHER_SPEC || !m_pendingReadSecurity) {
        Fail(TLS_ALERT_FATAL, TLS_ALERT_HANDSHAKE_FAILURE);
        return;
    }
    m_handshakeStep = HANDSHAKE_STEP_SERVER_FINISHED;
    m_recordParser.SetReadSecurity(m_pendingReadSecurity);
    m_pendingReadSecurity = nullptr;
}

bool CTlsSocket::OnFinished(ITlsReader* reader) {
    if (m_handshakeStep != HANDSHAKE_STEP_SERVER_FINISHED)
        return RefuseMessage();
    const uint8_t* received = reader->Read(TLS_VERIFY_DATA_LENGTH);
    // The body must be exactly TLS_VERIFY_DATA_LENGTH bytes, neither shorter nor longer.
    if (!received || reader->Remaining()) {
        Fail(TLS_ALERT_FATAL, TLS_ALERT_DECODE_ERROR);
        return false;
    }
    uint8_t expected[TLS_VERIFY_DATA_LENGTH];
    ComputeVerifyData("server finished", m_transcriptB, expected);
    // The time taken does not tell how many leading bytes matched.
    if (!CryptEqualConstTime(expected, received, TLS_VERIFY_DATA_LENGTH)) {
        Fail(TLS_ALERT_FATAL, TLS_ALERT_BAD_RECORD_MAC);
        return false;
    }
    m_flags |= FLAG_FINISHED_RECEIVED;
    if (m_flags & FLAG_FINISHED_SENT) {
        m_handshakeStep = HANDSHAKE_STEP_COMPLETE;
        CompleteHandshake();
    } else {
        m_handshakeStep = HANDSHAKE_STEP_CLIENT_CHANGE_CIPHER_SPEC;
        ReadyForChangeCipherSpec();
    }
    return true;
}

void CTlsSocket::CompleteHandshake() {
    ASSERT(m_handshakeStep == HANDSHAKE_STEP_COMPLETE);
    // A later handshake's Finished values must not cover this one's messages.
    m_transcriptA->Reset();
    m_transcriptB->Reset();
    if (m_handshakeNotify)
        m_handshakeNotify->Destroy();
    m_handshakeNotify = nullptr;
    for (TlsCipherSuiteEntry& entry : m_cipherSuites) {
        if (entry.handshakeFactory)
            entry.handshakeFactory->Release();
        entry.handshakeFactory = nullptr;
    }
    m_flags = 0;
    // Data held back during the handshake goes out before the owner is told, and so ahead of
    // whatever the owner sends from that callback.
    WriteRecords(TLS_CONTENT_APPLICATION_DATA, m_pendingApplicationData.Ptr(),
                 m_pendingApplicationData.Count());
    m_pendingApplicationData.Free();
    m_notify->OnHandshakeComplete(m_cipherSuite);
}

// ---------------------------------------------------------------------------
// Receiving

void CTlsSocket::OnHandshakeMessage(unsigned handshakeType, ITlsReader* body,
                                    const uint8_t* message, unsigned messageBytes) {
    if (m_failed)
        return;
    // Added before dispatch, because OnFinished can lead to the client's Finished, which must
    // cover this message, or to CompleteHandshake, after which an update would land in the next
    // handshake's transcript.
    AddToTranscripts(handshakeType, message, messageBytes, true);
    bool taken = DispatchHandshake(handshakeType, body);
    for (unsigned i = 0; i < m_extensions.Count() && !m_failed; ++i) {
        // Each reader starts at the beginning of the body, and extensions see even a message
        // already taken.
        body->Rewind();
        taken |= m_extensions[i].notify->OnHandshakeMessage(handshakeType, body);
    }
    if (!taken)
        Fail(TLS_ALERT_FATAL, TLS_ALERT_UNEXPECTED_MESSAGE);
}

bool CTlsSocket::DispatchHandshake(unsigned handshakeType, ITlsReader* reader) {
    switch (handshakeType) {
    case TLS_HANDSHAKE_CLIENT_HELLO:
    case TLS_HANDSHAKE_CLIENT_KEY_EXCHANGE:
        return RefuseMessage();
    case TLS_HANDSHAKE_SERVER_HELLO:
        return OnServerHello(reader);
    case TLS_HANDSHAKE_SERVER_KEY_EXCHANGE:
        return OnServerKeyExchange(reader);
    case TLS_HANDSHAKE_SERVER_HELLO_DONE:
        return OnServerHelloDone(reader);
    case TLS_HANDSHAKE_FINISHED:
        return OnFinished(reader);
    // Not a failure yet: an extension may still take the message.
    default:
        return false;
    }
}

bool CTlsSocket::RefuseMessage() {
    Fail(TLS_ALERT_FATAL, TLS_ALERT_HANDSHAKE_FAILURE);
    return false;
}
