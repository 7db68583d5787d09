// Reads arbitrary bytes as compact messages: the first byte picks one of a
// fixed set of descriptions, the second seeds how the rest is split into
// reads. Received in those reads the message must end exactly as when
// received at once, never writing past the record. A complete record sends
// again, and sending what that receives gives the same bytes.
#include "Services/Msg/MsgCmds.h"
#include "Services/Msg/MsgTestBytes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const uint32_t s_fuzzAllKinds[] = {
    1,
    MSG_FIELD(MSG_FIELD_DWORD, 0, 0),       MSG_FIELD(MSG_FIELD_DWORD1, 0, 0),
    MSG_FIELD(MSG_FIELD_DWORD2, 0, 0),      MSG_FIELD(MSG_FIELD_DWORD3, 0, 0),
    MSG_FIELD(MSG_FIELD_UINT, 0, 2),        MSG_FIELD(MSG_FIELD_UINT_B, 0, 8),
    MSG_FIELD(MSG_FIELD_BYTES, 0, 3),       MSG_FIELD(MSG_FIELD_BYTES_B, 0, 2),
    MSG_FIELD(MSG_FIELD_ARRAY_COUNT, 1, 4), MSG_FIELD(MSG_FIELD_ARRAY_DATA, 0, 0),
    MSG_FIELD(MSG_FIELD_ARRAY_COUNT, 3, 2), MSG_FIELD(MSG_FIELD_ARRAY_DATA_B, 0, 0),
    MSG_FIELD(MSG_FIELD_STRING, 1, 4),      MSG_FIELD(MSG_FIELD_STRUCT, 0, 3),
    MSG_FIELD(MSG_FIELD_DWORD, 0, 0),       MSG_FIELD(MSG_FIELD_STRING, 1, 2),
};
const uint32_t s_fuzzStructOfArrays[] = {
    2,
    MSG_FIELD(MSG_FIELD_UINT, 0, 1),
    MSG_FIELD(MSG_FIELD_STRUCT, 0, 4),
    MSG_FIELD(MSG_FIELD_ARRAY_COUNT, 2, 3),
    MSG_FIELD(MSG_FIELD_ARRAY_DATA, 0, 0),
    MSG_FIELD(MSG_FIELD_UINT, 0, 4),
};
const uint32_t s_fuzzValues[] = {
    3,
    MSG_FIELD(MSG_FIELD_UINT, 0, 1), MSG_FIELD(MSG_FIELD_UINT, 0, 2),
    MSG_FIELD(MSG_FIELD_UINT_B, 0, 4), MSG_FIELD(MSG_FIELD_UINT_B, 0, 8),
    MSG_FIELD(MSG_FIELD_STRING, 1, 8),
};

struct MsgFuzzCmds {
    const uint32_t* cmds;
    uint32_t count;
};

const MsgFuzzCmds s_fuzzCmds[] = {
    {s_fuzzAllKinds, sizeof(s_fuzzAllKinds) / 4},
    {s_fuzzStructOfArrays, sizeof(s_fuzzStructOfArrays) / 4},
    {s_fuzzValues, sizeof(s_fuzzValues) / 4},
};

struct MsgFuzzResult {
    Msg::EMsgProcess result;
    std::vector<uint8_t> record;
    size_t consumed;
};

// Receives input in reads of 1 to 16 bytes chosen by seed (0: at once).
MsgFuzzResult MsgFuzzReceive(const MsgFuzzCmds& cmds, const std::vector<uint8_t>& input,
                             uint32_t capacity, uint32_t seed) {
    std::vector<uint8_t> record(capacity);
    Msg::MsgCmdsRecvState state;
    Msg::MsgProcessStart(&state, cmds.cmds, cmds.count);
    const uint8_t* cursor = input.data();
    const uint8_t* end = input.data() + input.size();
    uint32_t recordBytes = 0;
    Msg::EMsgProcess result;
    const bool split = seed != 0;
    do {
        seed = seed * 1103515245 + 12345;
        const size_t piece = split ? 1 + (seed >> 16) % 16 : input.size();
        const uint8_t* pieceEnd = size_t(end - cursor) > piece ? cursor + piece : end;
        result = Msg::MsgProcess(&state, &cursor, pieceEnd, record.data(), capacity, &recordBytes);
        if (result == Msg::MSG_PROCESS_MORE && cursor != pieceEnd)
            abort();
    } while (result == Msg::MSG_PROCESS_MORE && cursor != end);
    record.resize(result == Msg::MSG_PROCESS_DONE ? recordBytes : 0);
    return {result, record, size_t(cursor - input.data())};
}

// Sends a received record; its room beyond what was received reads zero.
std::vector<uint8_t> MsgFuzzSend(const MsgFuzzCmds& cmds, const std::vector<uint8_t>& received) {
    std::vector<uint8_t> record(MsgCmdsRecordBytes(cmds.cmds, cmds.count));
    if (received.size() > record.size())
        abort();
    memcpy(record.data(), received.data(), received.size());
    CMsgTestStageSink sink;
    unsigned wireBytes = 0;
    if (!Msg::MsgPackCmds(cmds.cmds, cmds.count, record.data(), uint32_t(record.size()),
                          &sink.Stage(), &wireBytes))
        abort();
    const std::vector<uint8_t>& wire = sink.Flushed();
    return std::vector<uint8_t>(wire.begin() + 2, wire.end());  // without the id
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 16))
        return 0;
    const MsgFuzzCmds& cmds = s_fuzzCmds[data[0] % (sizeof(s_fuzzCmds) / sizeof(s_fuzzCmds[0]))];
    const uint32_t capacity = MsgCmdsComputeSize(cmds.cmds, cmds.count, MSG_FIELD_MAX_BYTES_LARGE);
    const std::vector<uint8_t> input(data + 2, data + size);

    const MsgFuzzResult whole = MsgFuzzReceive(cmds, input, capacity, 0);
    const MsgFuzzResult split = MsgFuzzReceive(cmds, input, capacity, data[1] | 1u);
    if (whole.result != split.result || whole.record != split.record ||
        whole.consumed != split.consumed)
        abort();
    if (whole.result != Msg::MSG_PROCESS_DONE)
        return 0;
    const std::vector<uint8_t> sent = MsgFuzzSend(cmds, whole.record);
    const MsgFuzzResult again = MsgFuzzReceive(cmds, sent, capacity, 0);
    if (again.result != Msg::MSG_PROCESS_DONE || again.consumed != sent.size() ||
        MsgFuzzSend(cmds, again.record) != sent)
        abort();
    return 0;
}
