#pragma once
// The record layer: message readers, one direction's keys, record
// protection (MAC, padding, CBC) and the parser that turns received bytes
// into alerts, handshake messages and application data.

#include "Services/Tls/Tls.h"
#include "Services/TempHeap/TempHeap.h"

#include "Core/Collections/Array.h"

#include <cstdint>

// A reader over bytes owned by someone else; its sub-readers come from heap.
class CTlsVectorReader : public ITlsReader {
public:
    CTlsVectorReader(const uint8_t* data, unsigned size, bool error, CTempHeap* heap)
        : m_data(data), m_size(size), m_error(error), m_heap(heap) {}

    unsigned Remaining() const override { return m_size - m_position; }
    unsigned Position() const override { return m_position; }
    void Rewind() override;
    bool HasError() const override { return m_error; }
    const uint8_t* Read(unsigned bytes) override;
    const uint8_t* Current() const override { return m_data + m_position; }
    uint8_t ReadU8() override;
    uint16_t ReadU16() override;
    uint32_t ReadU24() override;
    uint32_t ReadU32() override;
    ITlsReader* ReadVector(unsigned maximum) override;

protected:
    // Points the reader at other bytes, clear of errors.
    void Reset(const uint8_t* data, unsigned size);

private:
    uint32_t ReadBigEndian(unsigned bytes);

    const uint8_t* m_data;
    unsigned m_size;
    unsigned m_position = 0;
    bool m_error;
    CTempHeap* m_heap;
};

// A reader that owns the scratch heap of its sub-readers.
class CTlsReader : public CTlsVectorReader {
public:
    CTlsReader(const void* data, unsigned bytes);
    ~CTlsReader() override = default;
    // Reads other bytes; the sub-readers made so far are freed.
    void Reset(const void* data, unsigned bytes);

private:
    CTempHeap m_heap;
};

// One direction's record keys; it owns the cipher and the MAC.
struct TlsSecurity {
    TlsSecurity(ICrypt* keyedCipher, ICryptSignedDigest* macDigest, const uint8_t* macKeyBytes);
    ~TlsSecurity();
    TlsSecurity(const TlsSecurity&) = delete;
    TlsSecurity& operator=(const TlsSecurity&) = delete;

    TFArray<uint8_t> macKey;
    ICrypt* cipher;
    ICryptSignedDigest* mac;
};

// The header of a record.
struct TlsRecordHeader {
    uint8_t type;
    uint8_t major;
    uint8_t minor;
};

inline constexpr unsigned TLS_RECORD_IV_MAX_BYTES = 32;

// Protects plaintext for the record with header and sequence number: the
// record's body is iv (a fresh one from randomFill, the cipher's IV size)
// followed by *ciphertext = CBC(plaintext + MAC + padding). work is scratch
// space.
void TlsRecordSeal(TlsSecurity& security, uint64_t sequence, const TlsRecordHeader& header,
                   const uint8_t* plaintext, unsigned bytes, FTlsRandomFill randomFill,
                   TFArray<uint8_t>& work, uint8_t iv[TLS_RECORD_IV_MAX_BYTES],
                   TFArray<uint8_t>* ciphertext);

// Undoes TlsRecordSeal on body: true with *plaintextBytes bytes of plaintext
// at the start of *plaintext when the length, the padding and the MAC are
// all right. The work done does not depend on which check failed.
bool TlsRecordOpen(TlsSecurity& security, uint64_t sequence, const TlsRecordHeader& header,
                   const uint8_t* body, unsigned bytes, TFArray<uint8_t>* plaintext,
                   unsigned* plaintextBytes);

// What the record parser reports.
class ITlsRecordParserNotify {
public:
    virtual void OnRecordError(unsigned description) = 0;
    virtual void OnAlertReceived(unsigned level, unsigned description) = 0;
    virtual void OnChangeCipherSpec() = 0;
    // A whole handshake message: reader over its body, message = header and
    // body (TLS_HANDSHAKE_HEADER_BYTES + reader's size bytes).
    virtual void OnHandshakeMessage(unsigned handshakeType, ITlsReader* body,
                                    const uint8_t* message, unsigned messageBytes) = 0;
    virtual void OnApplicationData(const uint8_t* data, unsigned bytes) = 0;

protected:
    ~ITlsRecordParserNotify() = default;
};

// Assembles records from received bytes and dispatches their contents.
// While paused, whole records are queued in arrival order; after Stop (a
// fatal failure or alert) everything received is dropped.
class CTlsRecordParser {
public:
    explicit CTlsRecordParser(ITlsRecordParserNotify* notify);
    ~CTlsRecordParser();
    CTlsRecordParser(const CTlsRecordParser&) = delete;
    CTlsRecordParser& operator=(const CTlsRecordParser&) = delete;

    void Feed(const void* data, unsigned bytes);
    void Pause() { m_paused = true; }
    // Goes on with what waited, unless stopped.
    void Resume();
    // Pauses for good.
    void Stop();
    bool IsPaused() const { return m_paused; }
    bool IsSecure() const { return m_readSecurity != nullptr; }
    // Takes over security (null for none); the sequence number restarts.
    void SetReadSecurity(TlsSecurity* security);
    // From now on records of another version fail with protocol_version.
    void SetExpectedVersion(unsigned major, unsigned minor);

private:
    unsigned CollectRecord(const uint8_t* data, unsigned bytes);
    bool CheckHeader();
    void OnRecordComplete();
    void ProcessRecord(const TlsRecordHeader& header, const uint8_t* body, unsigned bytes);
    void Dispatch(unsigned type, const uint8_t* data, unsigned bytes);
    void Fail(unsigned description);
    // Processes what waits while not paused; a call from inside the
    // processing returns at once and leaves the rest to the running one.
    void Drain();
    bool ProcessAlert();
    bool ProcessHandshakeMessage();
    bool ProcessQueuedRecord();

    ITlsRecordParserNotify* m_notify;
    bool m_paused = false;
    bool m_stopped = false;
    bool m_draining = false;
    bool m_versionExpected = false;
    uint8_t m_expectedMajor = 0;
    uint8_t m_expectedMinor = 0;
    // The record being assembled: header, then body.
    uint8_t m_header[TLS_RECORD_HEADER_BYTES] = {};
    unsigned m_headerFill = 0;
    TFArray<uint8_t> m_body;
    unsigned m_bodyFill = 0;
    unsigned m_bodyBytes = 0;
    TlsSecurity* m_readSecurity = nullptr;
    uint64_t m_readSequence = 0;
    TFArray<uint8_t> m_plaintext;
    // Handshake bytes received and not yet taken, from m_handshakeUsed on.
    TFArray<uint8_t> m_handshakeBytes;
    unsigned m_handshakeUsed = 0;
    CTlsReader m_handshakeReader;
    TFArray<uint8_t> m_alertBytes;
    unsigned m_alertUsed = 0;
    // Whole records (header and body) queued while paused, from m_queuedUsed on.
    TFArray<uint8_t> m_queued;
    unsigned m_queuedUsed = 0;
};
