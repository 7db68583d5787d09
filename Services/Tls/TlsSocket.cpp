/*
 * Sits between the connection and its platform socket as a filter: application bytes sent down
 * become TLS records, and bytes read from the network go to the record parser, which calls back
 * here with alerts, errors and plaintext. Outgoing data waits in a pending buffer until the
 * handshake step reaches complete, and from then on is cut into records that are sealed once write
 * keys exist. A fatal failure or alert, whether raised here or received, sets one shared flag and
 * stops the parser, after which sends are refused. Suites and extensions are registered on the
 * same object, whose lifetime is governed by a reference count.
 */
#include "Services/Tls/TlsSocket.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"

namespace {

// Plaintext records this long go out as two buffers.
constexpr unsigned TLS_GATHER_THRESHOLD = 50;
constexpr unsigned TLS_EXTENSION_CHUNK = 0x4000;

// Network byte order, high byte first: 0x1234 becomes 0x12, 0x34. Bits above the low 16 are
// dropped.
void TlsSocketPutU16(uint8_t* out, unsigned value) {
    out[0] = uint8_t(value >> 8);
    out[1] = uint8_t(value);
}

}  // namespace

CTlsSocket::CTlsSocket(ITlsNotify* notify, FTlsRandomFill randomFill)
    : m_notify(notify),
      m_randomFill(randomFill),
      m_extensionData(sizeof(m_extensionFirstBlock), m_extensionFirstBlock, TLS_EXTENSION_CHUNK),
      m_recordParser(this),
      m_changeCipherSpecEvent(this),
      m_transcriptA(CryptDigestCreateSha256()),
      m_transcriptB(CryptDigestCreateSha256()) {}

// Reached through Release when the last reference goes. The owner behind m_notify is still called
// here, so it must outlive this object.
CTlsSocket::~CTlsSocket() {
    ReleaseCipherSuites();
    if (m_pendingCipherFactory)
        m_pendingCipherFactory->Release();
    if (m_pendingMacFactory)
        m_pendingMacFactory->Release();
    for (const TlsExtensionNode& node : m_extensions)
        node.notify->Destroy();
    m_notify->OnClosed();
    if (m_handshakeNotify)
        m_handshakeNotify->Destroy();
    delete m_transcriptA;
    delete m_transcriptB;
    delete m_writeSecurity;
    delete m_pendingReadSecurity;
    delete m_pendingWriteSecurity;
    // An ordinary memset of a dying object may be optimised away, which would leave the master
    // secret in freed memory.
    MemSecureZero(m_masterSecret, sizeof(m_masterSecret));
}

void CTlsSocket::ReleaseCipherSuites() {
    for (const TlsCipherSuiteEntry& entry : m_cipherSuites) {
        // A resume-only suite has no handshake factory, while AddCipherSuite refuses entries
        // lacking either of the other two.
        if (entry.handshakeFactory)
            entry.handshakeFactory->Release();
        entry.cipherFactory->Release();
        entry.macFactory->Release();
    }
    m_cipherSuites.Free();
}

// ---------------------------------------------------------------------------
// Filter

void CTlsSocket::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    // The count starts at 1 for the creator. Testing for zero first keeps a surplus Release from
    // wrapping the count round.
    if (m_refCount && !AtomicDecrement(&m_refCount))
        delete this;
}

void CTlsSocket::AddRef() {
    AtomicIncrement(&m_refCount);
}

void CTlsSocket::Attach(IVeltaSocket* socket, IVeltaSocketNotify* notify, ISocket* platformSocket) {
    // One attachment per object. The three pointers are stored without taking references.
    ASSERT(!m_veltaSocket && !m_veltaSocketNotify && !m_socket);
    m_veltaSocket = socket;
    m_veltaSocketNotify = notify;
    m_socket = platformSocket;
}

bool CTlsSocket::Send(ISocket* platformSocket, unsigned count, const SocketBuffer* buffers) {
    ASSERT(platformSocket == m_socket);
    if (m_failed)
        return false;
    for (unsigned i = 0; i < count; ++i) {
        const auto* data = static_cast<const uint8_t*>(buffers[i].data);
        // Too early to write, so the bytes are queued and the call still reports success. Buffer
        // boundaries are lost in the queue.
        if (m_handshakeStep != HANDSHAKE_STEP_COMPLETE) {
            m_pendingApplicationData.Add(data, buffers[i].bytes);
            continue;
        }
        ASSERT(m_handshakeStep == HANDSHAKE_STEP_COMPLETE || m_recordParser.IsSecure());
        WriteRecords(TLS_CONTENT_APPLICATION_DATA, data, buffers[i].bytes);
    }
    return true;
}

bool CTlsSocket::OnRead(IVeltaSocketNotify*, IVeltaSocket*, uint32_t bytes, const void* data,
                        uint32_t* consumed) {
    // Everything is reported as consumed whatever the parser makes of it, so the caller has
    // nothing to offer again.
    m_recordParser.Feed(data, bytes);
    *consumed = bytes;
    return true;
}

void CTlsSocket::Detach(IVeltaSocketNotify* notify, IVeltaSocket* socket) {
    ASSERT(m_veltaSocket == socket && m_veltaSocketNotify == notify);
    // The disconnect notice comes first because Release may delete this object; no member may be
    // touched after it.
    notify->OnSocketDisconnect(socket);
    Release();
}

// ---------------------------------------------------------------------------
// Set-up

TlsCipherSuiteEntry* CTlsSocket::FindCipherSuite(unsigned cipherSuite) {
    for (TlsCipherSuiteEntry& entry : m_cipherSuites) {
        if (entry.cipherSuite == cipherSuite)
            return &entry;
    }
    return nullptr;
}

void CTlsSocket::AddCipherSuite(unsigned cipherSuite, ITlsHandshakeFactory* handshakeFactory,
                                ITlsCipherFactory* cipherFactory, ITlsMacFactory* macFactory) {
    ASSERTMSG(!FindCipherSuite(cipherSuite), "!m_cipherSuites.Find(cipherSuite)");
    ASSERT(cipherFactory && macFactory);
    // A second registration of the same suite is ignored, leaving the first entry and its
    // reference counts as they were.
    if (FindCipherSuite(cipherSuite) || !cipherFactory || !macFactory)
        return;
    // The entry holds one reference on each factory until ReleaseCipherSuites gives it back.
    if (handshakeFactory)
        handshakeFactory->AddRef();
    cipherFactory->AddRef();
    macFactory->AddRef();
    m_cipherSuites.Add({cipherSuite & 0xFFFF, handshakeFactory, cipherFactory, macFactory});
}

void CTlsSocket::AddExtension(unsigned extensionType, const void* data, unsigned bytes) {
    ASSERT(bytes <= 0xFFFF);
    // Type 10 with 4 bytes of data is stored as 00 0A 00 04 and then the data; an extension
    // without data is just its header.
    uint8_t header[4];
    TlsSocketPutU16(header, extensionType);
    TlsSocketPutU16(header + 2, bytes);
    m_extensionData.Append(header, sizeof(header));
    if (bytes)
        m_extensionData.Append(data, int(bytes));
}

void CTlsSocket::AddExtensionNotify(unsigned extensionType, ITlsExtensionNotify* notify) {
    m_extensions.Add({extensionType, notify});
}

// ---------------------------------------------------------------------------
// Failures and alerts

void CTlsSocket::Fail(unsigned level, unsigned description) {
    // Only the first fatal failure reaches the owner, and the flag is set before the call because
    // the owner may call back into SendAlert. Nothing is sent or closed here. Lesser levels are
    // passed on each time.
    if (level == TLS_ALERT_FATAL) {
        if (m_failed)
            return;
        m_failed = true;
        m_recordParser.Stop();
    }
    m_notify->OnFailure(level, description);
}

void CTlsSocket::SendAlert(unsigned level, unsigned description) {
    const uint8_t alert[2] = {uint8_t(level), uint8_t(description)};
    // Written before the socket closes, and without testing m_failed, so an owner can still send
    // its alert from within OnFailure.
    WriteRecord(TLS_CONTENT_ALERT, alert, sizeof(alert));
    if (level == TLS_ALERT_FATAL) {
        m_failed = true;
        m_recordParser.Stop();
        CloseSocket();
    }
}

void CTlsSocket::CloseSocket() {
    if (m_socket)
        m_socket->Close();
}

void CTlsSocket::OnRecordError(unsigned description) {
    Fail(TLS_ALERT_FATAL, description);
}

void CTlsSocket::OnAlertReceived(unsigned level, unsigned description) {
    m_notify->OnAlert(level, description);
    // A fatal alert from the peer ends the connection without an alert being sent in reply here.
    if (level == TLS_ALERT_FATAL) {
        m_failed = true;
        m_recordParser.Stop();
        CloseSocket();
    }
}

// ---------------------------------------------------------------------------
// Records

void CTlsSocket::WriteRecord(unsigned type, const void* data, unsigned bytes) {
    ASSERT(bytes <= MAX_TLS_COMPRESSED_LENGTH);
    ASSERT(m_socket);
    if (bytes > MAX_TLS_COMPRESSED_LENGTH || !m_socket)
        return;
    // Leaves room for the IV straight after the header, so both go out as one buffer ahead of the
    // ciphertext.
    uint8_t header[TLS_RECORD_HEADER_BYTES + TLS_RECORD_IV_MAX_BYTES] = {
        uint8_t(type), m_writeMajor, m_writeMinor};
    if (!m_writeSecurity) {
        TlsSocketPutU16(header + 3, bytes);
        WritePlainRecord(header, data, bytes);
        return;
    }
    uint8_t* iv = header + TLS_RECORD_HEADER_BYTES;
    // Each sealed record uses up one sequence number; plain records return earlier and use none.
    // The type and version handed over are the very bytes sent in the header.
    TlsRecordSeal(*m_writeSecurity, m_writeSequence++, {header[0], header[1], header[2]},
                  static_cast<const uint8_t*>(data), bytes, m_randomFill, m_plaintextWork, iv,
                  &m_ciphertextWork);
    const unsigned ivBytes = m_writeSecurity->cipher->GetInitVectorBytes();
    // The length covers the IV too. With AES-CBC, HMAC-SHA-1 and minimal padding, 100 plaintext
    // bytes grow to 128 with MAC and padding, so the field reads 16 + 128 = 144.
    TlsSocketPutU16(header + 3, ivBytes + m_ciphertextWork.Count());
    const SocketBuffer buffers[2] = {{TLS_RECORD_HEADER_BYTES + ivBytes, header},
                                     {m_ciphertextWork.Count(), m_ciphertextWork.Ptr()}};
    m_socket->SendBuffers(2, buffers);
}

void CTlsSocket::WritePlainRecord(const uint8_t header[TLS_RECORD_HEADER_BYTES], const void* data,
                                  unsigned bytes) {
    // This bound also sizes the local array below: 49 bytes are copied behind the header and sent
    // in one call, while 50 go out as two buffers without a copy.
    if (bytes >= TLS_GATHER_THRESHOLD) {
        const SocketBuffer buffers[2] = {{TLS_RECORD_HEADER_BYTES, header}, {bytes, data}};
        m_socket->SendBuffers(2, buffers);
        return;
    }
    uint8_t record[TLS_RECORD_HEADER_BYTES + TLS_GATHER_THRESHOLD];
    MemCopy(record, header, TLS_RECORD_HEADER_BYTES);
    MemCopy(record + TLS_RECORD_HEADER_BYTES, data, bytes);
    m_socket->Send(TLS_RECORD_HEADER_BYTES + bytes, record);
}

void CTlsSocket::WriteRecords(unsigned type, const void* data, unsigned bytes) {
    const auto* next = static_cast<const uint8_t*>(data);
    // Empty input writes no record. One byte more than a full fragment makes two records, the
    // second holding that single byte.
    while (bytes) {
        const unsigned piece = bytes < TLS_APPLICATION_FRAGMENT ? bytes : TLS_APPLICATION_FRAGMENT;
        WriteRecord(type, next, piece);
        next += piece;
        bytes -= piece;
    }
}

void CTlsSocket::SetRecordVersion(unsigned major, unsigned minor) {
    m_writeMajor = uint8_t(major);
    m_writeMinor = uint8_t(minor);
    m_recordParser.SetExpectedVersion(major, minor);
}

void CTlsSocket::OnApplicationData(const uint8_t* data, unsigned bytes) {
    // Application data arriving before the handshake is complete is fatal unless the parser is
    // already reading protected records.
    if (m_handshakeStep != HANDSHAKE_STEP_COMPLETE && !m_recordParser.IsSecure()) {
        Fail(TLS_ALERT_FATAL, TLS_ALERT_UNEXPECTED_MESSAGE);
        return;
    }
    if (!bytes || !m_veltaSocketNotify)
        return;
    // The layer above must take everything: what it leaves is not offered again.
    uint32_t consumed = 0;
    m_veltaSocketNotify->OnSocketRead(m_veltaSocket, bytes, data, &consumed);
}
