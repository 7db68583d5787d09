/*
 * Builds the client's messages byte by byte and turns a server's byte stream back into events on a
 * sink. The builders place the payload behind room for the header, write the header last and pass
 * on the total length. CFcReplyReader::Read cuts the stream into messages and carries the unread
 * remainder of a message from call to call, while a start too short to use is left with the
 * caller. A file header sets up a buffer in StartFile, the data messages after it fill that buffer
 * through AppendData, and the full buffer goes to the sink.
 */
#include "Engine/FileCli/FcWire.h"

#include "Engine/FileCli/FileCli.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Guid.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

namespace {

// The client's protocol GUID; file servers expect the same.
constexpr char FC_PROTOCOL_GUID[] = "5C0F7E21-9A43-4B6D-8E12-3D7A60C4B9F5";

// bytes is the total length, header included, low byte first: 132 is stored as 0x84, 0x00. It is
// handed back so that a builder can end with this call.
unsigned FcWireHeader(uint8_t sequence, uint8_t kind, unsigned bytes, uint8_t* out) {
    out[0] = sequence;
    out[1] = kind;
    out[2] = uint8_t(bytes);
    out[3] = uint8_t(bytes >> 8);
    return bytes;
}

bool FcFileSizeValid(uint32_t bytes) {
    return bytes >= 1 && bytes <= FC_FILE_MAX_BYTES;
}

}  // namespace

// The bytes 44 33 22 11 give 0x11223344 whatever the host's byte order. The cast comes before the
// shift because a uint8_t is promoted to int, where a top byte of 0x80 or more would reach the
// sign bit.
uint32_t FcLoad32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

void FcStore32(uint8_t* bytes, uint32_t value) {
    for (unsigned i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
}

unsigned FcWireRequests(uint8_t sequence, const FcRequest* requests, unsigned count, uint8_t* out) {
    ASSERT(count <= FC_MSG_MAX_REQUESTS);
    // The cut keeps the writes within 4 + 8 * 16 = 132 bytes, the room a caller must provide.
    // Requests beyond the sixteenth are left out, which shows in the returned length.
    if (count > FC_MSG_MAX_REQUESTS)
        count = FC_MSG_MAX_REQUESTS;
    for (unsigned i = 0; i < count; ++i) {
        FcStore32(out + FC_MSG_HEADER_BYTES + 8 * i, requests[i].fileId);
        FcStore32(out + FC_MSG_HEADER_BYTES + 8 * i + 4, requests[i].deltaBase);
    }
    return FcWireHeader(sequence, FC_MSG_REQUESTS, FC_MSG_HEADER_BYTES + 8 * count, out);
}

unsigned FcWireAck(uint8_t sequence, uint32_t bytes, uint8_t* out) {
    FcStore32(out + FC_MSG_HEADER_BYTES, bytes);
    return FcWireHeader(sequence, FC_MSG_ACK, 8, out);
}

unsigned FcWireAckLevel(uint8_t sequence, uint32_t level, uint8_t* out) {
    FcStore32(out + FC_MSG_HEADER_BYTES, 4);
    FcStore32(out + FC_MSG_HEADER_BYTES + 4, level);
    return FcWireHeader(sequence, FC_MSG_ACK_LEVEL, 12, out);
}

unsigned FcWireHello(uint8_t sequence, uint8_t* out) {
    Guid guid;
    GuidFromStr(&guid, FC_PROTOCOL_GUID);
    uint8_t* at = out + FC_MSG_HEADER_BYTES;
    // The first three GUID fields are numbers and go out low byte first; data4 is a byte array and
    // keeps its order.
    FcStore32(at, guid.data1);
    at[4] = uint8_t(guid.data2);
    at[5] = uint8_t(guid.data2 >> 8);
    at[6] = uint8_t(guid.data3);
    at[7] = uint8_t(guid.data3 >> 8);
    MemCopy(at + 8, guid.data4, sizeof(guid.data4));
    return FcWireHeader(sequence, FC_MSG_HELLO, FC_MSG_HEADER_BYTES + 16, out);
}

bool CFcReplyReader::Read(const void* data, uint32_t bytes, uint32_t* consumed,
                          IFcReplySink* sink) {
    const auto* at = static_cast<const uint8_t*>(data);
    uint32_t used = 0;
    bool accepted = true;
    while (accepted && used < bytes) {
        const uint32_t left = bytes - used;
        if (m_payloadLeft) {
            // The rest of a message: file data, or bytes beyond what a
            // message's kind reads.
            const uint32_t take = left < m_payloadLeft ? left : m_payloadLeft;
            if (m_inData)
                AppendData(at + used, take, sink);
            m_payloadLeft -= take;
            used += take;
            continue;
        }
        if (left < FC_MSG_HEADER_BYTES)
            break;
        const uint8_t* message = at + used;
        const uint32_t length = uint32_t(message[2]) | uint32_t(message[3]) << 8;
        // A shorter length would make the unsigned subtraction below wrap round to a huge payload.
        if (length < FC_MSG_HEADER_BYTES) {
            accepted = false;
            break;
        }
        const uint32_t payloadBytes = length - FC_MSG_HEADER_BYTES;
        m_inData = message[1] == FC_MSG_FILE_DATA;
        // Every other kind is read whole up to FC_MSG_FIXED_BYTES of payload.
        uint32_t fixed = m_inData ? 0 : payloadBytes;
        // A hello reply of 24 bytes has 20 of payload: 16 are handed to HandleMessage and the last
        // 4 are skipped through m_payloadLeft.
        if (fixed > FC_MSG_FIXED_BYTES)
            fixed = FC_MSG_FIXED_BYTES;
        // Nothing is used up yet, so the next call parses this header afresh. The wait is for 20
        // bytes at the longest.
        if (left < FC_MSG_HEADER_BYTES + fixed)
            break;
        used += FC_MSG_HEADER_BYTES + fixed;
        m_payloadLeft = payloadBytes - fixed;
        if (!m_inData)
            accepted = HandleMessage(message[1], message + FC_MSG_HEADER_BYTES, length, sink);
    }
    // Headers and skipped payload count too, as does a message that HandleMessage refused.
    m_unacked += used;
    *consumed = used;
    return accepted;
}

// length is the total the header declares, while payload holds at most the first 16 bytes. The
// minimum tested for a kind covers the words then read from it.
bool CFcReplyReader::HandleMessage(uint8_t kind, const uint8_t* payload, uint32_t length,
                                   IFcReplySink* sink) {
    switch (kind) {
        case FC_MSG_ACCEPTED:
            return length >= FC_ACCEPTED_MIN_BYTES;
        case FC_MSG_HELLO_REPLY:
            if (length < FC_HELLO_REPLY_MIN_BYTES)
                return false;
            sink->OnHelloReply({FcLoad32(payload), FcLoad32(payload + 4), FcLoad32(payload + 8)});
            return true;
        case FC_MSG_FILE_HEADER:
            if (length < FC_FILE_HEADER_MIN_BYTES)
                return false;
            StartFile(payload);
            return true;
        case FC_MSG_NOTICE:
            return length >= FC_NOTICE_MIN_BYTES && sink->IsCurrentServer();
        case FC_MSG_DROP_FROM:
            if (length < FC_DROP_FROM_MIN_BYTES)
                return false;
            sink->OnDropFrom(FcLoad32(payload));
            return true;
        default:
            return false;
    }
}

void CFcReplyReader::StartFile(const uint8_t* payload) {
    const uint32_t fileId = FcLoad32(payload);
    const uint32_t outputBytes = FcLoad32(payload + 4);
    const uint32_t compressedBytes = FcLoad32(payload + 8);
    // The sizes are checked before the allocation, so an announcement cannot ask for more than
    // 0x3F00000 bytes. A bad size does not end the connection, as HandleMessage still answers
    // true.
    if (!FcFileSizeValid(outputBytes) || !FcFileSizeValid(compressedBytes)) {
        LogMsg(LOG_SEVERITY_ERROR, "FileCli: file %#x announced with sizes %u/%u, ignored", fileId,
               outputBytes, compressedBytes);
        return;
    }
    if (m_data)
        LogMsg(LOG_SEVERITY_ERROR, "FileCli: file %#x replaced before it was complete", m_fileId);
    Reset();
    m_data = static_cast<uint8_t*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, compressedBytes, FILECLI_MEM_CATEGORY));
    m_fileId = fileId;
    m_outputBytes = outputBytes;
    m_compressedBytes = compressedBytes;
    m_version = FcLoad32(payload + 12);
    m_received = 0;
}

void CFcReplyReader::AppendData(const uint8_t* payload, uint32_t bytes, IFcReplySink* sink) {
    if (!m_data)
        return;
    // This cannot wrap: while m_data is set, m_received is below m_compressedBytes. With 6 bytes
    // announced and 8 sent, 6 are copied and 2 dropped.
    const uint32_t room = m_compressedBytes - m_received;
    MemCopy(m_data + m_received, payload, bytes < room ? bytes : room);
    m_received += bytes < room ? bytes : room;
    if (m_received < m_compressedBytes)
        return;
    // The member is cleared before the call because the sink takes ownership; a later Reset must
    // not free the buffer again.
    void* data = m_data;
    m_data = nullptr;
    sink->OnFile(m_fileId, m_version, m_outputBytes, m_compressedBytes, data);
}

// The position in the stream (m_payloadLeft, m_inData) is kept, since StartFile calls this while
// the rest of a header message may still have to be skipped.
void CFcReplyReader::Reset() {
    MemFree(m_data);
    m_data = nullptr;
    m_received = 0;
}

uint32_t CFcReplyReader::TakeUnacked() {
    const uint32_t bytes = m_unacked;
    m_unacked = 0;
    return bytes;
}
