#pragma once
// The socket logic apart from the client's own messages: the filter, record
// writing, the handshake state machine, key derivation, the
// change-cipher-spec exchange and Finished. The client (TlsClient.cpp)
// sends the ClientHello and takes the server's hello messages.

#include "Services/Tls/Tls.h"
#include "Services/Tls/TlsPrf.h"
#include "Services/Tls/TlsRecord.h"

#include "Core/Collections/Array.h"

#include <cstdint>

// The message due next.
enum : unsigned {
    HANDSHAKE_STEP_CLIENT_HELLO                = 0,
    HANDSHAKE_STEP_SERVER_HELLO                = 1,
    HANDSHAKE_STEP_SERVER_CERTIFICATE          = 2,
    HANDSHAKE_STEP_SERVER_KEY_EXCHANGE         = 3,
    HANDSHAKE_STEP_SERVER_CERTIFICATE_REQUEST  = 4,
    HANDSHAKE_STEP_SERVER_HELLO_DONE           = 5,
    HANDSHAKE_STEP_CLIENT_CERTIFICATE          = 6,
    HANDSHAKE_STEP_CLIENT_KEY_EXCHANGE         = 7,
    HANDSHAKE_STEP_CLIENT_CERTIFICATE_VERIFY   = 8,
    HANDSHAKE_STEP_CLIENT_CHANGE_CIPHER_SPEC   = 9,
    HANDSHAKE_STEP_CLIENT_FINISHED             = 10,
    HANDSHAKE_STEP_SERVER_CHANGE_CIPHER_SPEC   = 11,
    HANDSHAKE_STEP_SERVER_FINISHED             = 12,
    HANDSHAKE_STEP_COMPLETE                    = 13,
};

struct TlsCipherSuiteEntry {
    unsigned cipherSuite;
    ITlsHandshakeFactory* handshakeFactory;  // null: the suite can only resume
    ITlsCipherFactory* cipherFactory;
    ITlsMacFactory* macFactory;
};

class CTlsSocket : public ITlsSocket, public IVeltaSocketFilter, public ITlsRecordParserNotify {
public:
    CTlsSocket(ITlsNotify* notify, FTlsRandomFill randomFill);
    CTlsSocket(const CTlsSocket&) = delete;
    CTlsSocket& operator=(const CTlsSocket&) = delete;

    // ITlsSocket
    IVeltaSocketFilter* GetFilter() override { return this; }
    void SendHandshake(unsigned handshakeType, const void* body, unsigned bytes) override;
    void SetPreMasterSecret(const void* secret, unsigned bytes) override;
    void Fail(unsigned level, unsigned description) override;
    void SendAlert(unsigned level, unsigned description) override;
    void BeginChangeCipherSpec() override;
    void NextExtension() override;
    void EndExtensionEvent() override;
    void AddCipherSuite(unsigned cipherSuite, ITlsHandshakeFactory* handshakeFactory,
                        ITlsCipherFactory* cipherFactory, ITlsMacFactory* macFactory) override;
    void AddExtension(unsigned extensionType, const void* data, unsigned bytes) override;
    void AddExtensionNotify(unsigned extensionType, ITlsExtensionNotify* notify) override;

    // IVeltaSocketFilter
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override { return m_refCount; }
    void Attach(IVeltaSocket* socket, IVeltaSocketNotify* notify, ISocket* platformSocket) override;
    bool Send(ISocket* platformSocket, unsigned count, const SocketBuffer* buffers) override;
    bool OnRead(IVeltaSocketNotify* notify, IVeltaSocket* socket, uint32_t bytes,
                const void* data, uint32_t* consumed) override;
    void Detach(IVeltaSocketNotify* notify, IVeltaSocket* socket) override;

    // ITlsRecordParserNotify
    void OnRecordError(unsigned description) override;
    void OnAlertReceived(unsigned level, unsigned description) override;
    void OnChangeCipherSpec() override;
    void OnHandshakeMessage(unsigned handshakeType, ITlsReader* body, const uint8_t* message,
                            unsigned messageBytes) override;
    void OnApplicationData(const uint8_t* data, unsigned bytes) override;

protected:
    enum : unsigned {
        FLAG_FINISHED_SENT     = 1,
        FLAG_FINISHED_RECEIVED = 2,
    };

    ~CTlsSocket() override;

    // The server's messages, which only a client takes; true when taken.
    virtual bool OnServerHello(ITlsReader* reader) = 0;
    virtual bool OnServerKeyExchange(ITlsReader* reader) = 0;
    virtual bool OnServerHelloDone(ITlsReader* reader) = 0;
    // Fails the handshake (handshake_failure); false.
    bool RefuseMessage();

    // The suite entry of id, or null.
    TlsCipherSuiteEntry* FindCipherSuite(unsigned cipherSuite);
    // The pending keys from the master secret; then, when the client owes
    // its ChangeCipherSpec, asks the owner to start it.
    void DeriveKeyBlock();
    // Takes the suite's factories for the key block.
    void SetPendingFactories(const TlsCipherSuiteEntry& entry);
    // For writing; the parser from now on expects this record version.
    void SetRecordVersion(unsigned major, unsigned minor);

    ITlsNotify* m_notify;
    FTlsRandomFill m_randomFill;
    unsigned m_handshakeStep = HANDSHAKE_STEP_CLIENT_HELLO;
    ITlsHandshakeNotify* m_handshakeNotify = nullptr;
    unsigned m_flags = 0;
    bool m_failed = false;  // a fatal failure or alert: nothing more is processed
    uint8_t m_clientRandom[TLS_RANDOM_LENGTH] = {};
    uint8_t m_serverRandom[TLS_RANDOM_LENGTH] = {};
    uint8_t m_masterSecret[TLS_MASTER_SECRET_LENGTH] = {};
    ITlsCipherFactory* m_pendingCipherFactory = nullptr;
    ITlsMacFactory* m_pendingMacFactory = nullptr;
    unsigned m_cipherSuite = 0;
    unsigned m_compression = 0;
    TFArray<uint8_t> m_sessionId;
    TFArray<TlsCipherSuiteEntry> m_cipherSuites;
    TFArray<TlsExtensionNode> m_extensions;
    // ClientHello extension entries: 16-bit type, 16-bit-length data.
    uint8_t m_extensionFirstBlock[1000];
    CChunkedBuffer m_extensionData;

private:
    class CChangeCipherSpecEvent final : public ITlsExtensionEvent {
    public:
        explicit CChangeCipherSpecEvent(CTlsSocket* socket) : m_socket(socket) {}
        void OnExtension(const TlsExtensionNode& node) override;
        void OnDone() override { Complete(); }
        void Complete() override;

    private:
        CTlsSocket* m_socket;
    };

    void WriteRecord(unsigned type, const void* data, unsigned bytes);
    void WritePlainRecord(const uint8_t header[TLS_RECORD_HEADER_BYTES], const void* data,
                          unsigned bytes);
    // Records of at most one application fragment each.
    void WriteRecords(unsigned type, const void* data, unsigned bytes);
    void AdvanceStepForSend(unsigned handshakeType);
    void AddToTranscripts(unsigned handshakeType, const uint8_t* message, unsigned bytes,
                          bool received);
    bool DispatchHandshake(unsigned handshakeType, ITlsReader* reader);
    bool OnFinished(ITlsReader* reader);
    void ComputeVerifyData(const char* label, ICryptDigest* transcript,
                           uint8_t out[TLS_VERIFY_DATA_LENGTH]);
    void ReadyForChangeCipherSpec();
    void SendChangeCipherSpec();
    void SendFinished();
    void CompleteHandshake();
    void CloseSocket();
    void ReleaseCipherSuites();

    volatile uint32_t m_refCount = 1;
    CTlsRecordParser m_recordParser;
    CChangeCipherSpecEvent m_changeCipherSpecEvent;
    ITlsExtensionEvent* m_extensionEvent = nullptr;
    unsigned m_nextExtension = 0;
    IVeltaSocket* m_veltaSocket = nullptr;
    ISocket* m_socket = nullptr;
    IVeltaSocketNotify* m_veltaSocketNotify = nullptr;
    uint8_t m_writeMajor = TLS_VERSION_MAJOR;
    uint8_t m_writeMinor = TLS_VERSION_MINOR;
    TlsSecurity* m_writeSecurity = nullptr;
    TlsSecurity* m_pendingReadSecurity = nullptr;
    TlsSecurity* m_pendingWriteSecurity = nullptr;
    uint64_t m_writeSequence = 0;
    CTlsPrf m_prf;
    ICryptDigest* m_transcriptA;  // every handshake message
    ICryptDigest* m_transcriptB;  // all but the Finished messages received
    TFArray<uint8_t> m_pendingApplicationData;
    TFArray<uint8_t> m_plaintextWork;
    TFArray<uint8_t> m_ciphertextWork;
};
