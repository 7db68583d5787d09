#pragma once
// TLS 1.2 client without certificates: a filter of the socket layer whose
// cipher suites each bring their own key exchange (a handshake object) and
// protect records with AES-CBC and an HMAC. The owner creates the client,
// registers suites and extensions, hands GetFilter() to its connection,
// starts the handshake and hears alerts, failures and completion through
// ITlsNotify. No locks: every call runs on the thread that delivered the
// record that caused it, or on the owner's thread before the first read.

#include "Core/Platform/Common/Thread.h"
#include "Services/ChunkedBuffer/ChunkedBuffer.h"
#include "Services/Crypt/Crypt.h"
#include "Services/IoSocket/VeltaSocket.h"

#include <cstdint>

enum : unsigned {
    TLS_VERSION_MAJOR         = 3,
    TLS_VERSION_MINOR         = 3,
    TLS_RANDOM_LENGTH         = 32,
    TLS_SESSION_ID_LENGTH     = 32,
    TLS_MASTER_SECRET_LENGTH  = 48,
    TLS_VERIFY_DATA_LENGTH    = 12,
    TLS_RECORD_HEADER_BYTES   = 5,
    TLS_HANDSHAKE_HEADER_BYTES = 4,
    MAX_TLS_COMPRESSED_LENGTH = 0x4400,  // largest plaintext of one record written
    TLS_RECORD_BODY_MAX       = 0x4800,  // largest body of a record received
    TLS_APPLICATION_FRAGMENT  = 0x4000,  // application data per record
    TLS_RECORD_PLAINTEXT_MAX  = 0x4000,  // largest plaintext of a record received
    // Largest handshake message body received: a ServerHello with a full
    // extensions block (65,607 bytes), a NewSessionTicket with the largest
    // ticket or a directory token of 0xFFFF bytes all fit.
    TLS_HANDSHAKE_MESSAGE_MAX = 0x10100,
    // Bytes of whole records kept while the parser is paused: four records
    // of the largest body.
    TLS_PAUSED_QUEUE_MAX      = 4 * (TLS_RECORD_HEADER_BYTES + TLS_RECORD_BODY_MAX),
};

// Record content types.
enum : unsigned {
    TLS_CONTENT_CHANGE_CIPHER_SPEC = 20,
    TLS_CONTENT_ALERT              = 21,
    TLS_CONTENT_HANDSHAKE          = 22,
    TLS_CONTENT_APPLICATION_DATA   = 23,
};

// Handshake message types.
enum : unsigned {
    TLS_HANDSHAKE_CLIENT_HELLO        = 1,
    TLS_HANDSHAKE_SERVER_HELLO        = 2,
    TLS_HANDSHAKE_NEW_SESSION_TICKET  = 4,
    TLS_HANDSHAKE_SERVER_KEY_EXCHANGE = 12,
    TLS_HANDSHAKE_SERVER_HELLO_DONE   = 14,
    TLS_HANDSHAKE_CLIENT_KEY_EXCHANGE = 16,
    TLS_HANDSHAKE_FINISHED            = 20,
};

// Alert levels and the descriptions the client sends.
enum : unsigned {
    TLS_ALERT_WARNING = 1,
    TLS_ALERT_FATAL   = 2,

    TLS_ALERT_UNEXPECTED_MESSAGE = 10,
    TLS_ALERT_BAD_RECORD_MAC     = 20,
    TLS_ALERT_RECORD_OVERFLOW    = 22,
    TLS_ALERT_HANDSHAKE_FAILURE  = 40,
    TLS_ALERT_DECODE_ERROR       = 50,
    TLS_ALERT_PROTOCOL_VERSION   = 70,
};

// Mixes bytes cryptographically strong random bytes into buffer
// (CryptRandomFill of Services/Crypt/CryptRandom.h is one).
using FTlsRandomFill = void (*)(unsigned bytes, void* buffer);

// ---------------------------------------------------------------------------
// Reading messages. Big-endian; a read past the end sets the error flag and
// answers null or 0, and every later read fails too.

class ITlsReader {
public:
    virtual unsigned Remaining() const = 0;
    virtual unsigned Position() const = 0;
    // Back to the start; the error flag is set exactly when there is nothing
    // to read.
    virtual void Rewind() = 0;
    virtual bool HasError() const = 0;
    // The next bytes, or null when fewer remain.
    virtual const uint8_t* Read(unsigned bytes) = 0;
    virtual const uint8_t* Current() const = 0;
    virtual uint8_t ReadU8() = 0;
    virtual uint16_t ReadU16() = 0;
    virtual uint32_t ReadU24() = 0;
    virtual uint32_t ReadU32() = 0;
    // A vector whose length prefix is as wide as maximum needs (1 byte up to
    // 255, 2 up to 65,535, 3 up to 0xFFFFFF, else 4). The sub-reader lives
    // as long as the reader it came from; when the bytes are missing (or
    // the length exceeds maximum) it is empty and in error, and so is this
    // reader.
    virtual ITlsReader* ReadVector(unsigned maximum) = 0;
    virtual ~ITlsReader() = default;
};

// A reader over bytes bytes at data, which must outlive it; delete it when
// done (its sub-readers go with it).
ITlsReader* CTlsReaderCreate(const void* data, unsigned bytes);

// ---------------------------------------------------------------------------
// Writing messages. Vectors nest; EndVector writes the length of what was
// written since the matching BeginVector into its prefix.

class CTlsWriter {
public:
    CTlsWriter();
    CTlsWriter(const CTlsWriter&) = delete;
    CTlsWriter& operator=(const CTlsWriter&) = delete;

    void WriteU8(unsigned value);
    void WriteU16(unsigned value);
    void WriteU24(unsigned value);
    void WriteU32(uint32_t value);
    void Write(const void* data, unsigned bytes);
    // Opens a vector whose prefix is as wide as maximum needs (see
    // ITlsReader::ReadVector).
    void BeginVector(unsigned maximum);
    void EndVector();

    unsigned Bytes() const { return m_buffer.Bytes(); }
    // The bytes written so far as one run; valid until the next write.
    const uint8_t* Data();
    // Empties the writer; asserts that no vector is open.
    void Clear();

private:
    enum : unsigned {
        FIRST_BLOCK_BYTES = 1000,
        CHUNK_BYTES       = 0x4000,
        MAX_OPEN_VECTORS  = 8,
    };
    struct OpenVector {
        unsigned start;  // offset of the length prefix
        unsigned maximum;
    };

    alignas(CChunkedBuffer::BLOCK_ALIGN) uint8_t m_firstBlock[FIRST_BLOCK_BYTES];
    CChunkedBuffer m_buffer;
    OpenVector m_vectorStack[MAX_OPEN_VECTORS];
    unsigned m_openVectors = 0;
};

// The width of the length prefix of a vector of at most maximum bytes.
unsigned TlsVectorPrefixBytes(unsigned maximum);

// ---------------------------------------------------------------------------
// What suites and extensions plug in.

// The key exchange of one handshake, made by the suite's factory once the
// ServerHello has chosen it.
class ITlsHandshakeNotify {
public:
    // True when the message was taken.
    virtual bool OnServerKeyExchange(ITlsReader* reader) = 0;
    // Sends the ClientKeyExchange (SendHandshake) and hands the socket the
    // pre-master secret (SetPreMasterSecret); true when the message was
    // taken.
    virtual bool OnServerHelloDone(ITlsReader* reader) = 0;
    virtual void Destroy() = 0;

protected:
    ~ITlsHandshakeNotify() = default;
};

class ITlsHandshakeFactory : public IRefCount {
public:
    virtual ITlsHandshakeNotify* CreateHandshake() = 0;
};

class ITlsCipherFactory : public IRefCount {
public:
    // A cipher (CBC chaining) keyed with keyBytes bytes of key.
    virtual ICrypt* CreateCipher(const void* key, unsigned keyBytes) = 0;
    virtual unsigned GetKeyBytes() const = 0;
};

class ITlsMacFactory : public IRefCount {
public:
    // An HMAC whose key is as long as its digest.
    virtual ICryptSignedDigest* CreateMac() = 0;
};

// The static factories: AES-128 and AES-256 in CBC mode, HMAC over SHA-1 and
// over SHA-256. Their reference counting does nothing.
ITlsCipherFactory* TlsCipherFactoryAes128Cbc();
ITlsCipherFactory* TlsCipherFactoryAes256Cbc();
ITlsMacFactory* TlsMacFactoryHmacSha1();
ITlsMacFactory* TlsMacFactoryHmacSha256();

class ITlsExtensionNotify;

// An extension as registered with AddExtensionNotify.
struct TlsExtensionNode {
    unsigned type;
    ITlsExtensionNotify* notify;
};

// A walk over the registered extensions: the socket hands it each node in
// turn (OnExtension) as the previous one calls NextExtension, then calls
// OnDone; EndExtensionEvent cuts it short with Complete.
class ITlsExtensionEvent {
public:
    virtual ~ITlsExtensionEvent() = default;
    virtual void OnExtension(const TlsExtensionNode& node) = 0;
    virtual void OnDone() = 0;
    virtual void Complete() = 0;
};

class ITlsExtensionNotify {
public:
    virtual ~ITlsExtensionNotify() = default;
    // A step of an event of the extension's own; it calls NextExtension.
    virtual void OnExtensionEvent(unsigned extensionType, ITlsExtensionEvent* event) = 0;
    // Every handshake message received, the reader at its body; true when
    // the extension takes it.
    virtual bool OnHandshakeMessage(unsigned handshakeType, ITlsReader* reader) = 0;
    // Before the ClientHello is built: the place to call AddExtension.
    virtual void OnBuildClientHello() = 0;
    // A step of the change-cipher-spec event; it calls NextExtension.
    virtual void OnMasterSecret(unsigned cipherSuite, unsigned compression,
                                const uint8_t* masterSecret, unsigned bytes) = 0;
    // Called when the socket is destroyed.
    virtual void Destroy() = 0;
};

// The owner of a TLS socket.
class ITlsNotify {
public:
    // Every alert received.
    virtual void OnAlert(unsigned level, unsigned description) = 0;
    // The socket failed the handshake or a record; the owner answers with
    // SendAlert(level, description).
    virtual void OnFailure(unsigned level, unsigned description) = 0;
    // The client owes ChangeCipherSpec and Finished; the owner answers with
    // BeginChangeCipherSpec.
    virtual void OnReadyForChangeCipherSpec() = 0;
    virtual void OnHandshakeComplete(unsigned cipherSuite) = 0;
    // Once, when the socket is destroyed.
    virtual void OnClosed() = 0;

protected:
    ~ITlsNotify() = default;
};

// ---------------------------------------------------------------------------
// The socket. It lives as long as its filter: the creator's reference is
// the filter's, which the connection's Detach releases.

class ITlsSocket {
public:
    virtual IVeltaSocketFilter* GetFilter() = 0;
    // Frames and sends a handshake message, adding it to the transcripts.
    virtual void SendHandshake(unsigned handshakeType, const void* body, unsigned bytes) = 0;
    // Derives the master secret and the record keys.
    virtual void SetPreMasterSecret(const void* secret, unsigned bytes) = 0;
    // Stops reading (fatal level) and reports the failure to the owner.
    virtual void Fail(unsigned level, unsigned description) = 0;
    // Sends an alert; a fatal one also closes the connection.
    virtual void SendAlert(unsigned level, unsigned description) = 0;
    // Runs the change-cipher-spec event over the extensions, then sends
    // ChangeCipherSpec and Finished.
    virtual void BeginChangeCipherSpec() = 0;
    // The running extension event goes on with the next extension.
    virtual void NextExtension() = 0;
    // The running extension event completes at once.
    virtual void EndExtensionEvent() = 0;
    // Offers a suite; without a handshake factory it can only resume. Each
    // non-null factory gets a reference.
    virtual void AddCipherSuite(unsigned cipherSuite, ITlsHandshakeFactory* handshakeFactory,
                                ITlsCipherFactory* cipherFactory, ITlsMacFactory* macFactory) = 0;
    // An entry of the ClientHello's extensions block.
    virtual void AddExtension(unsigned extensionType, const void* data, unsigned bytes) = 0;
    // The socket destroys the extension with itself.
    virtual void AddExtensionNotify(unsigned extensionType, ITlsExtensionNotify* notify) = 0;
    // Sends the ClientHello (first, or again after completion).
    virtual void StartHandshake() = 0;
    // The session the next ClientHello offers to resume.
    virtual void SetSession(const void* sessionId, unsigned sessionIdBytes,
                            const void* masterSecret, unsigned masterSecretBytes) = 0;

protected:
    ~ITlsSocket() = default;
};

ITlsSocket* TlsClientSocketCreate(ITlsNotify* notify, FTlsRandomFill randomFill);
