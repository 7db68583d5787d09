/*
 * Cuts a byte stream fed in pieces into TLS records, opens them once read keys are set, and hands
 * their contents to the notify object. Feed gathers one record at a time; a complete one is
 * processed at once, or queued still sealed while the parser is paused or busy. Change cipher spec
 * and application data go out straight from Dispatch, whereas alert and handshake bytes are
 * collected for Drain, because they can span records. Pause holds delivery until Resume; Stop and
 * Fail end it for good.
 */
#include "Services/Tls/TlsRecord.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

unsigned TlsParserBigEndian(const uint8_t* data, unsigned bytes) {
    unsigned value = 0;
    for (unsigned i = 0; i < bytes; ++i)
        value = value << 8 | data[i];
    return value;
}

// Removes the first taken bytes.
void TlsParserDropTaken(TFArray<uint8_t>& bytes, unsigned& taken) {
    const unsigned left = bytes.Count() - taken;
    bytes.Move(0, taken, left);
    bytes.Trim(left);
    taken = 0;
}

}  // namespace

CTlsRecordParser::CTlsRecordParser(ITlsRecordParserNotify* notify)
    : m_notify(notify), m_handshakeReader(nullptr, 0) {
    m_body.SetCount(TLS_RECORD_BODY_MAX);
}

CTlsRecordParser::~CTlsRecordParser() {
    delete m_readSecurity;
}

void CTlsRecordParser::Feed(const void* data, unsigned bytes) {
    const auto* next = static_cast<const uint8_t*>(data);
    while (bytes && !m_stopped) {
        const unsigned used = CollectRecord(next, bytes);
        next += used;
        bytes -= used;
    }
}

unsigned CTlsRecordParser::CollectRecord(const uint8_t* data, unsigned bytes) {
    if (m_headerFill < TLS_RECORD_HEADER_BYTES) {
        const unsigned want = TLS_RECORD_HEADER_BYTES - m_headerFill;
        const unsigned take = bytes < want ? bytes : want;
        MemCopy(m_header + m_headerFill, data, take);
        m_headerFill += take;
        // An empty body is complete with its header; left to the next call, it would wait until
        // more bytes arrived.
        if (m_headerFill == TLS_RECORD_HEADER_BYTES && CheckHeader() && !m_bodyBytes)
            OnRecordComplete();
        return take;
    }
    const unsigned want = m_bodyBytes - m_bodyFill;
    const unsigned take = bytes < want ? bytes : want;
    MemCopy(m_body.Ptr() + m_bodyFill, data, take);
    m_bodyFill += take;
    if (m_bodyFill == m_bodyBytes)
        OnRecordComplete();
    return take;
}

bool CTlsRecordParser::CheckHeader() {
    if (m_versionExpected && (m_header[1] != m_expectedMajor || m_header[2] != m_expectedMinor)) {
        Fail(TLS_ALERT_PROTOCOL_VERSION);
        return false;
    }
    m_bodyBytes = TlsParserBigEndian(m_header + 3, 2);
    m_bodyFill = 0;
    // 18432 (length bytes 0x48 0x00) still passes and one more fails, so m_body, sized once in the
    // constructor, can hold each body collected.
    if (m_bodyBytes > TLS_RECORD_BODY_MAX) {
        Fail(TLS_ALERT_RECORD_OVERFLOW);
        return false;
    }
    return true;
}

void CTlsRecordParser::OnRecordComplete() {
    m_headerFill = 0;
    // A record may not overtake queued ones, nor be processed inside a callback, so it waits in
    // those cases too.
    if (m_paused || m_draining || m_queuedUsed < m_queued.Count()) {
        if (m_queued.Count() - m_queuedUsed + TLS_RECORD_HEADER_BYTES + m_bodyBytes >
            TLS_PAUSED_QUEUE_MAX) {
            Fail(TLS_ALERT_UNEXPECTED_MESSAGE);
            return;
        }
        m_queued.Add(m_header, TLS_RECORD_HEADER_BYTES);
        m_queued.Add(m_body.Ptr(), m_bodyBytes);
        return;
    }
    // While this is set, a Resume from inside a callback returns from Drain at once; the Drain
    // below then carries on.
    m_draining = true;
    ProcessRecord({m_header[0], m_header[1], m_header[2]}, m_body.Ptr(), m_bodyBytes);
    m_draining = false;
    Drain();
}

void CTlsRecordParser::ProcessRecord(const TlsRecordHeader& header, const uint8_t* body,
                                     unsigned bytes) {
    if (!m_readSecurity) {
        Dispatch(header.type, body, bytes);
        return;
    }
    unsigned plaintextBytes = 0;
    // Records are opened here and not on arrival, so one queued behind a change cipher spec uses
    // the keys installed by then.
    if (!TlsRecordOpen(*m_readSecurity, m_readSequence++, header, body, bytes, &m_plaintext,
                       &plaintextBytes)) {
        Fail(TLS_ALERT_BAD_RECORD_MAC);
        return;
    }
    Dispatch(header.type, m_plaintext.Ptr(), plaintextBytes);
}

void CTlsRecordParser::Dispatch(unsigned type, const uint8_t* data, unsigned bytes) {
    if (bytes > TLS_RECORD_PLAINTEXT_MAX) {
        Fail(TLS_ALERT_RECORD_OVERFLOW);
        return;
    }
    switch (type) {
    case TLS_CONTENT_CHANGE_CIPHER_SPEC:
        if (bytes != 1 || data[0] != 1)
            Fail(TLS_ALERT_DECODE_ERROR);
        else
            m_notify->OnChangeCipherSpec();
        break;
    case TLS_CONTENT_ALERT:
        m_alertBytes.Add(data, bytes);
        break;
    case TLS_CONTENT_HANDSHAKE:
        m_handshakeBytes.Add(data, bytes);
        break;
    case TLS_CONTENT_APPLICATION_DATA:
        m_notify->OnApplicationData(data, bytes);
        break;
    default:
        Fail(TLS_ALERT_UNEXPECTED_MESSAGE);
        break;
    }
}

// Stops first, so the callback already finds the parser paused and the Drain loop ends after it.
void CTlsRecordParser::Fail(unsigned description) {
    Stop();
    m_notify->OnRecordError(description);
}

void CTlsRecordParser::Resume() {
    ASSERT(m_paused);
    if (m_stopped)
        return;
    m_paused = false;
    Drain();
}

void CTlsRecordParser::Stop() {
    m_paused = true;
    m_stopped = true;
}

// Takes ownership and deletes the previous security; null returns to plain records. The sequence
// restarts because each set of keys counts its own records from 0.
void CTlsRecordParser::SetReadSecurity(TlsSecurity* security) {
    delete m_readSecurity;
    m_readSecurity = security;
    m_readSequence = 0;
}

void CTlsRecordParser::SetExpectedVersion(unsigned major, unsigned minor) {
    m_versionExpected = true;
    m_expectedMajor = uint8_t(major);
    m_expectedMinor = uint8_t(minor);
}

void CTlsRecordParser::Drain() {
    if (m_draining)
        return;
    m_draining = true;
    // Collected alerts and messages come before the next queued record, as they arrived earlier. A
    // step returns true when it took something, and a pause made in its callback is seen before
    // the next step.
    while (!m_paused && (ProcessAlert() || ProcessHandshakeMessage() || ProcessQueuedRecord())) {
    }
    // Taken bytes are removed only after the loop, since callbacks are given pointers into these
    // buffers.
    TlsParserDropTaken(m_alertBytes, m_alertUsed);
    TlsParserDropTaken(m_handshakeBytes, m_handshakeUsed);
    TlsParserDropTaken(m_queued, m_queuedUsed);
    m_draining = false;
}

bool CTlsRecordParser::ProcessAlert() {
    if (m_alertBytes.Count() - m_alertUsed < 2)
        return false;
    const uint8_t* alert = m_alertBytes.Ptr() + m_alertUsed;
    m_alertUsed += 2;
    m_notify->OnAlertReceived(alert[0], alert[1]);
    return true;
}

bool CTlsRecordParser::ProcessHandshakeMessage() {
    const unsigned left = m_handshakeBytes.Count() - m_handshakeUsed;
    if (left < TLS_HANDSHAKE_HEADER_BYTES)
        return false;
    const uint8_t* message = m_handshakeBytes.Ptr() + m_handshakeUsed;
    const unsigned bodyBytes = TlsParserBigEndian(message + 1, 3);
    // Checked before waiting for the body, so an overlong message is refused on its four header
    // bytes.
    if (bodyBytes > TLS_HANDSHAKE_MESSAGE_MAX) {
        Fail(TLS_ALERT_DECODE_ERROR);
        return true;  // taken: the drain sees the stop before any queued record
    }
    if (left - TLS_HANDSHAKE_HEADER_BYTES < bodyBytes)
        return false;
    // For 02 00 00 03 01 02 03, bodyBytes is 3 and 7 bytes are taken. The reader is reused, so it
    // serves a callback only until the next message.
    m_handshakeUsed += TLS_HANDSHAKE_HEADER_BYTES + bodyBytes;
    m_handshakeReader.Reset(message + TLS_HANDSHAKE_HEADER_BYTES, bodyBytes);
    m_notify->OnHandshakeMessage(message[0], &m_handshakeReader, message,
                                 TLS_HANDSHAKE_HEADER_BYTES + bodyBytes);
    return true;
}

bool CTlsRecordParser::ProcessQueuedRecord() {
    if (m_queuedUsed >= m_queued.Count())
        return false;
    const uint8_t* record = m_queued.Ptr() + m_queuedUsed;
    const unsigned bodyBytes = TlsParserBigEndian(record + 3, 2);
    // The queue holds whole records only, so the stored length leads to the next header.
    m_queuedUsed += TLS_RECORD_HEADER_BYTES + bodyBytes;
    ProcessRecord({record[0], record[1], record[2]}, record + TLS_RECORD_HEADER_BYTES, bodyBytes);
    return true;
}
