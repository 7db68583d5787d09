#pragma once
// The compact description of a message: an array of 32-bit command words,
// word 0 the message id and each further word one field (kind in bits 0 to
// 3, element-size exponent in bits 4 to 7, count in bits 8 to 31). In
// memory such a message starts with its id widened to 32 bits; compact
// records hold no pointers.

#include <cstdint>

// Compact field kinds; 8, 9 and 10 are handled exactly as 4, 5 and 6.
enum : uint32_t {
    MSG_FIELD_DWORD        = 0,
    MSG_FIELD_DWORD1       = 1,
    MSG_FIELD_DWORD2       = 2,
    MSG_FIELD_DWORD3       = 3,
    MSG_FIELD_UINT         = 4,   // the low count bytes of a value (count 1, 2, 4 or 8)
    MSG_FIELD_BYTES        = 5,
    MSG_FIELD_ARRAY_DATA   = 6,   // the elements announced by the preceding kind 11
    MSG_FIELD_STRING       = 7,   // UTF-16, fewer than count characters on the wire
    MSG_FIELD_UINT_B       = 8,
    MSG_FIELD_BYTES_B      = 9,
    MSG_FIELD_ARRAY_DATA_B = 10,
    MSG_FIELD_ARRAY_COUNT  = 11,
    MSG_FIELD_STRUCT       = 12,  // the following words repeat per element
};

enum : uint32_t {
    MSG_FIELD_MAX_INDEX        = 16,   // exponents fit four bits
    MSG_FIELD_MAX_STRUCT_COUNT = 128,
    // The compact record limit; compact records hold no pointers, so it
    // does not depend on the pointer width.
    MSG_CMDS_MAX_BYTES         = 8192,
    // Field-byte limits of a channel's direction.
    MSG_FIELD_MAX_BYTES_SMALL  = 512,
    MSG_FIELD_MAX_BYTES_LARGE  = 4096,
};

constexpr uint32_t MSG_FIELD_KIND_GET(uint32_t word) {
    return word & 0xF;
}
constexpr uint32_t MSG_FIELD_INDEX_GET(uint32_t word) {
    return (word >> 4) & 0xF;
}
constexpr uint32_t MSG_FIELD_COUNT_GET(uint32_t word) {
    return word >> 8;
}
// A command word.
constexpr uint32_t MSG_FIELD(uint32_t kind, uint32_t index, uint32_t count) {
    return (kind & 0xF) | ((index & 0xF) << 4) | (count << 8);
}

// The maximum in-memory size of a compact message (one repeated element
// more than its count allows), after checking the description's rules with
// fields of at most maxFieldBytes; 0 (after an assertion) when a rule is
// broken.
uint32_t MsgCmdsComputeSize(const uint32_t* cmds, uint32_t count, uint32_t maxFieldBytes);
// The in-memory size of a compact record laid out by the description.
uint32_t MsgCmdsRecordBytes(const uint32_t* cmds, uint32_t count);

namespace Msg {

class CMsgSendStage;

// Packs a compact record of recordBytes into the stage; *wireBytes grows by
// the bytes written. A record that does not match the description asserts
// and packs no further (false).
bool MsgPackCmds(const uint32_t* cmds, uint32_t count, const void* record, uint32_t recordBytes,
                 CMsgSendStage* stage, unsigned* wireBytes);

// Receive state of one compact message, kept between reads.
struct MsgCmdsRecvState {
    const uint32_t* cmds;
    uint32_t count;
    uint32_t recvCmd;            // current command word; 0 until the id is written
    uint32_t recvStructFirst;    // first word of the repeated element
    uint32_t recvStructCount;    // repeats left
    uint32_t recvFieldOffset;    // bytes done of the current field part
    uint32_t recvFieldBytes;     // its byte count
    uint32_t recvFieldMaxBytes;  // its capacity in the record
    uint32_t recvFieldPart;      // 0 not begun, 1 its count or length, 2 its bytes
    uint32_t recvValue;          // the count or length read so far
    uint32_t recvArrayBytes;     // announced by the last kind-11 word
    uint32_t recvArrayMaxBytes;
    uint32_t recvRecordBytes;    // record bytes written
};

enum EMsgProcess {
    MSG_PROCESS_MORE,  // every input byte consumed; call again with more
    MSG_PROCESS_DONE,  // the record is complete
    MSG_PROCESS_BAD,   // "BAD_COUNT", or the record would pass the capacity
};

// Starts a message of the description; the state is idle (all zero)
// again after it completes or turns out bad.
void MsgProcessStart(MsgCmdsRecvState* state, const uint32_t* cmds, uint32_t count);
// Reads from *input (advanced past what was used, up to inputEnd) and
// writes the record into record, never past capacity bytes; the record's
// byte count goes to *recordBytes when it completes.
EMsgProcess MsgProcess(MsgCmdsRecvState* state, const uint8_t** input, const uint8_t* inputEnd,
                       uint8_t* record, uint32_t capacity, uint32_t* recordBytes);

}  // namespace Msg
