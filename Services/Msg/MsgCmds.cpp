// Compact messages: the rules and sizes of a description, the send walk
// and the step-by-step receive.

#include "Services/Msg/MsgCmds.h"

#include "Services/Msg/MsgSendStage.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

constexpr uint32_t MSG_CMDS_ID_BYTES = 4;
constexpr uint8_t MSG_CMDS_FILL = 0xDD;

// Parts of a field being received.
enum : uint32_t {
    MSG_PART_NONE   = 0,
    MSG_PART_HEADER = 1,
    MSG_PART_BODY   = 2,
};

uint32_t MsgCmdsKind(uint32_t word) {
    const uint32_t kind = MSG_FIELD_KIND_GET(word);
    return kind >= MSG_FIELD_UINT_B && kind <= MSG_FIELD_ARRAY_DATA_B ? kind - 4 : kind;
}

// Memory bytes of a field word; arrayMaxBytes is the capacity announced by
// the last kind-11 word.
uint64_t MsgCmdsFieldBytes(uint32_t word, uint64_t arrayMaxBytes) {
    const uint64_t count = MSG_FIELD_COUNT_GET(word);
    switch (MsgCmdsKind(word)) {
        case MSG_FIELD_DWORD:
        case MSG_FIELD_DWORD1:
        case MSG_FIELD_ARRAY_COUNT:
        case MSG_FIELD_STRUCT:
            return 4;
        case MSG_FIELD_DWORD2:
            return 8;
        case MSG_FIELD_DWORD3:
            return 12;
        case MSG_FIELD_UINT:
            return count <= 4 ? 4 : 8;
        case MSG_FIELD_BYTES:
            return count;
        case MSG_FIELD_ARRAY_DATA:
            return arrayMaxBytes;
        case MSG_FIELD_STRING:
            return 2 * count;
        default:
            return 0;
    }
}

uint64_t MsgCmdsArrayMaxBytes(uint32_t word) {
    return uint64_t(MSG_FIELD_COUNT_GET(word)) << MSG_FIELD_INDEX_GET(word);
}

// Memory bytes of the words [first, last), none of them kind 12.
uint64_t MsgCmdsRangeBytes(const uint32_t* cmds, uint32_t first, uint32_t last) {
    uint64_t bytes = 0;
    uint64_t arrayMaxBytes = 0;
    for (uint32_t i = first; i < last; ++i) {
        if (MsgCmdsKind(cmds[i]) == MSG_FIELD_ARRAY_COUNT)
            arrayMaxBytes = MsgCmdsArrayMaxBytes(cmds[i]);
        bytes += MsgCmdsFieldBytes(cmds[i], arrayMaxBytes);
    }
    return bytes;
}

// Index of the kind-12 word, or count when there is none.
uint32_t MsgCmdsFindStruct(const uint32_t* cmds, uint32_t count) {
    for (uint32_t i = 1; i < count; ++i) {
        if (MsgCmdsKind(cmds[i]) == MSG_FIELD_STRUCT)
            return i;
    }
    return count;
}

// Whether byte count lies in 1..limit.
bool MsgCmdsInRange(uint64_t bytes, uint64_t limit) {
    return bytes >= 1 && bytes <= limit;
}

// The rules of word i; false after an assertion.
bool MsgCmdsCheckWord(const uint32_t* cmds, uint32_t count, uint32_t i, uint32_t maxFieldBytes,
                      bool* sawStruct) {
    const uint32_t word = cmds[i];
    const uint32_t cmdBytes = MSG_FIELD_COUNT_GET(word);
    const uint32_t strChars = cmdBytes;
    switch (MsgCmdsKind(word)) {
        case MSG_FIELD_DWORD:
        case MSG_FIELD_DWORD1:
        case MSG_FIELD_DWORD2:
        case MSG_FIELD_DWORD3:
            return true;
        case MSG_FIELD_UINT: {
            // Other widths would size, send and receive differently.
            const bool unitWidth = cmdBytes == 1 || cmdBytes == 2 || cmdBytes == 4 || cmdBytes == 8;
            ASSERT(cmdBytes >= 1 && cmdBytes <= maxFieldBytes);
            ASSERTMSG(cmdBytes <= 8, "cmdBytes <= sizeof(qword)");
            ASSERTMSG(unitWidth, "cmdBytes == 1 || cmdBytes == 2 || cmdBytes == 4 || cmdBytes == 8");
            return unitWidth && MsgCmdsInRange(cmdBytes, maxFieldBytes);
        }
        case MSG_FIELD_BYTES:
            ASSERT(cmdBytes >= 1 && cmdBytes <= maxFieldBytes);
            return MsgCmdsInRange(cmdBytes, maxFieldBytes);
        case MSG_FIELD_ARRAY_COUNT: {
            const uint64_t arrayBytes = MsgCmdsArrayMaxBytes(word);
            const bool afterCount = i > 1 && MsgCmdsKind(cmds[i - 1]) == MSG_FIELD_ARRAY_COUNT;
            const bool beforeData = i + 1 < count && MsgCmdsKind(cmds[i + 1]) == MSG_FIELD_ARRAY_DATA;
            ASSERT(arrayBytes >= 1 && arrayBytes <= maxFieldBytes);
            ASSERT(!afterCount);
            ASSERT(beforeData);
            return MsgCmdsInRange(arrayBytes, maxFieldBytes) && !afterCount && beforeData;
        }
        case MSG_FIELD_ARRAY_DATA:
            return true;
        case MSG_FIELD_STRING:
            ASSERT(strChars >= 1 && strChars <= maxFieldBytes / 2);
            ASSERTMSG(!(strChars & 1), "! (strChars & (sizeof(dword) / sizeof(wchar) - 1))");
            ASSERT(MSG_FIELD_INDEX_GET(word) == 1);
            return MsgCmdsInRange(strChars, maxFieldBytes / 2) && !(strChars & 1) &&
                   MSG_FIELD_INDEX_GET(word) == 1;
        case MSG_FIELD_STRUCT:
            ASSERT(!*sawStruct);
            ASSERT(cmdBytes >= 1 && cmdBytes <= MSG_FIELD_MAX_STRUCT_COUNT);
            ASSERT(i + 1 < count);
            if (*sawStruct || !MsgCmdsInRange(cmdBytes, MSG_FIELD_MAX_STRUCT_COUNT) || i + 1 >= count)
                return false;
            *sawStruct = true;
            return true;
        default:
            ASSERT_SWITCH_DEFAULT(MsgField);
            return false;
    }
}

// The memory layout of a description: bytes before the repeated element,
// one element's bytes and the element count (0 without kind 12).
struct MsgCmdsLayout {
    uint64_t headBytes;
    uint64_t elementBytes;
    uint64_t elements;
};

MsgCmdsLayout MsgCmdsGetLayout(const uint32_t* cmds, uint32_t count) {
    const uint32_t structIndex = MsgCmdsFindStruct(cmds, count);
    const uint32_t headEnd = structIndex < count ? structIndex + 1 : count;  // with the count slot
    MsgCmdsLayout layout{MSG_CMDS_ID_BYTES + MsgCmdsRangeBytes(cmds, 1, headEnd), 0, 0};
    if (structIndex < count) {
        layout.elementBytes = MsgCmdsRangeBytes(cmds, structIndex + 1, count);
        layout.elements = MSG_FIELD_COUNT_GET(cmds[structIndex]);
    }
    return layout;
}

uint32_t MsgCmdsSaturate(uint64_t value) {
    return value > UINT32_MAX ? UINT32_MAX : uint32_t(value);
}

}  // namespace

uint32_t MsgCmdsRecordBytes(const uint32_t* cmds, uint32_t count) {
    if (!count)
        return 0;
    const MsgCmdsLayout layout = MsgCmdsGetLayout(cmds, count);
    return MsgCmdsSaturate(layout.headBytes + layout.elementBytes * layout.elements);
}

uint32_t MsgCmdsComputeSize(const uint32_t* cmds, uint32_t count, uint32_t maxFieldBytes) {
    ASSERT(count);
    if (!count)
        return 0;
    bool sawStruct = false;
    for (uint32_t i = 1; i < count; ++i) {
        if (!MsgCmdsCheckWord(cmds, count, i, maxFieldBytes, &sawStruct))
            return 0;
    }
    const MsgCmdsLayout layout = MsgCmdsGetLayout(cmds, count);
    return MsgCmdsSaturate(layout.headBytes + layout.elementBytes * (layout.elements + 1));
}

namespace Msg {

namespace {

// ---------------------------------------------------------------- sending

struct MsgCmdsSend {
    const uint32_t* cmds;
    const uint8_t* record;
    uint32_t recordBytes;
    CMsgSendStage* stage;
    unsigned* wireBytes;
    uint64_t pos;  // record offset
    uint64_t arrayBytes;
    uint64_t arrayMaxBytes;
    unsigned arrayUnit;
};

void MsgCmdsReportMismatch(uint32_t msgId) {
    char text[32];
    StrPrintf(text, sizeof(text), "MsgDefErr: %u", msgId);
    ASSERT_ALWAYS(text);
}

void MsgCmdsPut(MsgCmdsSend& send, const void* data, uint64_t count, unsigned unit) {
    send.stage->PutUnits(data, unsigned(count), unit);
    *send.wireBytes += unsigned(count);
}

uint32_t MsgCmdsLoad32(const MsgCmdsSend& send) {
    uint32_t value;
    MemCopy(&value, send.record + send.pos, sizeof(value));
    return value;
}

// UTF-16 characters before the NUL in up to limit characters at the
// record position; limit when there is no NUL.
uint32_t MsgCmdsMeasure(const MsgCmdsSend& send, uint32_t limit) {
    for (uint32_t i = 0; i < limit; ++i) {
        char16_t ch;
        MemCopy(&ch, send.record + send.pos + 2 * i, sizeof(ch));
        if (!ch)
            return i;
    }
    return limit;
}

bool MsgCmdsSendWords(MsgCmdsSend& send, uint32_t first, uint32_t last);

// Sends one field word; false after an assertion.
bool MsgCmdsSendWord(MsgCmdsSend& send, uint32_t index, uint32_t last) {
    const uint32_t word = send.cmds[index];
    const uint32_t wordCount = MSG_FIELD_COUNT_GET(word);
    const uint64_t memBytes = MsgCmdsFieldBytes(word, send.arrayMaxBytes);
    if (send.pos + memBytes > send.recordBytes) {
        MsgCmdsReportMismatch(send.cmds[0]);
        return false;
    }
    const uint8_t* field = send.record + send.pos;
    switch (MsgCmdsKind(word)) {
        case MSG_FIELD_DWORD:
        case MSG_FIELD_DWORD1:
        case MSG_FIELD_DWORD2:
        case MSG_FIELD_DWORD3:
            MsgCmdsPut(send, field, memBytes, 4);
            break;
        case MSG_FIELD_UINT: {
            const uint64_t valueBytes = wordCount < memBytes ? wordCount : memBytes;
            MsgCmdsPut(send, field, valueBytes, unsigned(valueBytes));
            break;
        }
        case MSG_FIELD_BYTES:
            MsgCmdsPut(send, field, wordCount, 1);
            break;
        case MSG_FIELD_ARRAY_COUNT: {
            const uint16_t elements = uint16_t(MsgCmdsLoad32(send));
            ASSERT(elements <= wordCount);
            if (elements > wordCount)
                return false;
            MsgCmdsPut(send, &elements, 2, 2);
            send.arrayBytes = uint64_t(elements) << MSG_FIELD_INDEX_GET(word);
            send.arrayMaxBytes = MsgCmdsArrayMaxBytes(word);
            send.arrayUnit = 1u << MSG_FIELD_INDEX_GET(word);
            break;
        }
        case MSG_FIELD_ARRAY_DATA:
            MsgCmdsPut(send, field, send.arrayBytes, send.arrayUnit);
            break;
        case MSG_FIELD_STRING: {
            const uint32_t chars = MsgCmdsMeasure(send, wordCount);
            ASSERT(chars < wordCount);
            if (chars >= wordCount)
                return false;
            const uint16_t length = uint16_t(chars);
            MsgCmdsPut(send, &length, 2, 2);
            MsgCmdsPut(send, field, 2 * uint64_t(chars), 2);
            break;
        }
        case MSG_FIELD_STRUCT: {
            const uint32_t elements = MsgCmdsLoad32(send);
            ASSERT(elements <= wordCount);
            if (elements > wordCount)
                return false;
            const uint8_t count = uint8_t(elements);
            MsgCmdsPut(send, &count, 1, 1);
            send.pos += memBytes;
            const uint64_t elementsStart = send.pos;
            for (uint32_t e = 0; e < elements; ++e) {
                if (!MsgCmdsSendWords(send, index + 1, last))
                    return false;
            }
            send.pos = elementsStart + MsgCmdsRangeBytes(send.cmds, index + 1, last) * wordCount;
            return true;
        }
        default:
            ASSERT_SWITCH_DEFAULT(MsgField);
            return false;
    }
    send.pos += memBytes;
    return true;
}

bool MsgCmdsSendWords(MsgCmdsSend& send, uint32_t first, uint32_t last) {
    for (uint32_t i = first; i < last; ++i) {
        if (!MsgCmdsSendWord(send, i, last))
            return false;
        if (MsgCmdsKind(send.cmds[i]) == MSG_FIELD_STRUCT)
            return true;
    }
    return true;
}

// ---------------------------------------------------------------- receiving

void MsgProcessReset(MsgCmdsRecvState* state) {
    MemZero(state, sizeof(*state));
}

void MsgProcessNextField(MsgCmdsRecvState* state) {
    ++state->recvCmd;
    state->recvFieldOffset = 0;
    state->recvFieldBytes = 0;
    state->recvFieldMaxBytes = 0;
    state->recvFieldPart = MSG_PART_NONE;
    state->recvValue = 0;
}

void MsgProcessBody(MsgCmdsRecvState* state, uint32_t bytes, uint32_t maxBytes) {
    state->recvFieldPart = MSG_PART_BODY;
    state->recvFieldOffset = 0;
    state->recvFieldBytes = bytes;
    state->recvFieldMaxBytes = maxBytes;
}

void MsgProcessHeader(MsgCmdsRecvState* state, uint32_t bytes) {
    state->recvFieldPart = MSG_PART_HEADER;
    state->recvFieldOffset = 0;
    state->recvFieldBytes = bytes;
    state->recvValue = 0;
}

void MsgProcessStore32(MsgCmdsRecvState* state, uint8_t* record, uint32_t value) {
    MemCopy(record + state->recvRecordBytes, &value, sizeof(value));
    state->recvRecordBytes += sizeof(value);
}

// Sets up the current word's first part; false when its memory would pass
// the capacity.
bool MsgProcessBeginField(MsgCmdsRecvState* state, uint8_t* record, uint32_t capacity) {
    const uint32_t word = state->cmds[state->recvCmd];
    const uint64_t memBytes = MsgCmdsFieldBytes(word, state->recvArrayMaxBytes);
    if (state->recvRecordBytes + memBytes > capacity)
        return false;
    const uint32_t wordCount = MSG_FIELD_COUNT_GET(word);
    switch (MsgCmdsKind(word)) {
        case MSG_FIELD_DWORD:
        case MSG_FIELD_DWORD1:
        case MSG_FIELD_DWORD2:
        case MSG_FIELD_DWORD3:
            MsgProcessBody(state, uint32_t(memBytes), uint32_t(memBytes));
            return true;
        case MSG_FIELD_UINT:
            MemZero(record + state->recvRecordBytes, memBytes);
            MsgProcessBody(state, wordCount < memBytes ? wordCount : uint32_t(memBytes),
                           uint32_t(memBytes));
            return true;
        case MSG_FIELD_BYTES:
            MsgProcessBody(state, wordCount, wordCount);
            return true;
        case MSG_FIELD_ARRAY_DATA:
            MsgProcessBody(state, state->recvArrayBytes, state->recvArrayMaxBytes);
            return true;
        case MSG_FIELD_ARRAY_COUNT:
        case MSG_FIELD_STRING:
            MsgProcessHeader(state, 2);
            return true;
        case MSG_FIELD_STRUCT:
            MsgProcessHeader(state, 1);
            return true;
        default:
            ASSERT_SWITCH_DEFAULT(MsgField);
            return false;
    }
}

enum EMsgProcessStep { MSG_STEP_NEXT, MSG_STEP_BODY, MSG_STEP_END, MSG_STEP_BAD };

// A count or length has arrived.
EMsgProcessStep MsgProcessEndHeader(MsgCmdsRecvState* state, uint8_t* record) {
    const uint32_t word = state->cmds[state->recvCmd];
    const uint32_t wordCount = MSG_FIELD_COUNT_GET(word);
    const uint32_t value = state->recvValue;
    switch (MsgCmdsKind(word)) {
        case MSG_FIELD_ARRAY_COUNT:
            if (value > wordCount || MsgCmdsArrayMaxBytes(word) > UINT32_MAX)
                return MSG_STEP_BAD;
            MsgProcessStore32(state, record, value);
            state->recvArrayBytes = value << MSG_FIELD_INDEX_GET(word);
            state->recvArrayMaxBytes = uint32_t(MsgCmdsArrayMaxBytes(word));
            return MSG_STEP_NEXT;
        case MSG_FIELD_STRING:
            if (value >= wordCount)
                return MSG_STEP_BAD;
            MsgProcessBody(state, 2 * value, 2 * wordCount);
            return MSG_STEP_BODY;
        default:  // MSG_FIELD_STRUCT
            if (value > wordCount)
                return MSG_STEP_BAD;
            MsgProcessStore32(state, record, value);
            state->recvStructFirst = state->recvCmd + 1;
            state->recvStructCount = value;
            return value ? MSG_STEP_NEXT : MSG_STEP_END;
    }
}

// The current part's bytes are all in: a body ends with its terminator and
// fill, a header goes on to its body or the next word.
EMsgProcessStep MsgProcessEndPart(MsgCmdsRecvState* state, uint8_t* record) {
    if (state->recvFieldPart == MSG_PART_HEADER)
        return MsgProcessEndHeader(state, record);
    uint8_t* field = record + state->recvRecordBytes;
    uint32_t used = state->recvFieldBytes;
    const uint32_t kind = MsgCmdsKind(state->cmds[state->recvCmd]);
    if (kind == MSG_FIELD_STRING) {
        MemZero(field + used, sizeof(char16_t));
        used += sizeof(char16_t);
    }
    // Values are zero-extended; arrays and strings fill their room.
    if (kind != MSG_FIELD_UINT && used < state->recvFieldMaxBytes)
        MemSet(field + used, MSG_CMDS_FILL, state->recvFieldMaxBytes - used);
    state->recvRecordBytes += state->recvFieldMaxBytes;
    return MSG_STEP_NEXT;
}

// Copies what the input has of the current part; true when it is complete.
bool MsgProcessFill(MsgCmdsRecvState* state, const uint8_t** input, const uint8_t* inputEnd,
                    uint8_t* record) {
    const uint32_t want = state->recvFieldBytes - state->recvFieldOffset;
    const uint64_t have = uint64_t(inputEnd - *input);
    const uint32_t take = have < want ? uint32_t(have) : want;
    if (state->recvFieldPart == MSG_PART_HEADER) {
        for (uint32_t i = 0; i < take; ++i)
            state->recvValue |= uint32_t((*input)[i]) << (8 * (state->recvFieldOffset + i));
    } else {
        MemCopy(record + state->recvRecordBytes + state->recvFieldOffset, *input, take);
    }
    *input += take;
    state->recvFieldOffset += take;
    return state->recvFieldOffset == state->recvFieldBytes;
}

}  // namespace

bool MsgPackCmds(const uint32_t* cmds, uint32_t count, const void* record, uint32_t recordBytes,
                 CMsgSendStage* stage, unsigned* wireBytes) {
    ASSERT(count);
    if (!count)
        return false;
    MsgCmdsSend send{cmds, static_cast<const uint8_t*>(record), recordBytes, stage, wireBytes,
                     MSG_CMDS_ID_BYTES, 0, 0, 1};
    if (recordBytes < MSG_CMDS_ID_BYTES) {
        MsgCmdsReportMismatch(cmds[0]);
        return false;
    }
    const uint16_t msgId = uint16_t(cmds[0]);
    MsgCmdsPut(send, &msgId, 2, 2);
    if (!MsgCmdsSendWords(send, 1, count))
        return false;
    if (send.pos != recordBytes) {
        MsgCmdsReportMismatch(cmds[0]);
        return false;
    }
    return true;
}

void MsgProcessStart(MsgCmdsRecvState* state, const uint32_t* cmds, uint32_t count) {
    MsgProcessReset(state);
    state->cmds = cmds;
    state->count = count;
}

EMsgProcess MsgProcess(MsgCmdsRecvState* state, const uint8_t** input, const uint8_t* inputEnd,
                       uint8_t* record, uint32_t capacity, uint32_t* recordBytes) {
    if (!state->cmds || !state->count)
        return MSG_PROCESS_BAD;
    if (!state->recvCmd) {
        if (capacity < MSG_CMDS_ID_BYTES) {
            MsgProcessReset(state);
            return MSG_PROCESS_BAD;
        }
        MsgProcessStore32(state, record, state->cmds[0]);
        MsgProcessNextField(state);
    }
    for (;;) {
        if (state->recvCmd >= state->count && state->recvStructCount > 1) {
            --state->recvStructCount;
            state->recvCmd = state->recvStructFirst;
        }
        EMsgProcessStep step = MSG_STEP_END;
        if (state->recvCmd < state->count) {
            if (state->recvFieldPart == MSG_PART_NONE &&
                !MsgProcessBeginField(state, record, capacity))
                step = MSG_STEP_BAD;
            else if (!MsgProcessFill(state, input, inputEnd, record))
                return MSG_PROCESS_MORE;
            else
                step = MsgProcessEndPart(state, record);
        }
        if (step == MSG_STEP_NEXT) {
            MsgProcessNextField(state);
        } else if (step != MSG_STEP_BODY) {
            *recordBytes = state->recvRecordBytes;
            MsgProcessReset(state);
            return step == MSG_STEP_END ? MSG_PROCESS_DONE : MSG_PROCESS_BAD;
        }
    }
}

}  // namespace Msg
