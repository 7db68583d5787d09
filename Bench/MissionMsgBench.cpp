// Decoding received mission messages: 100,000 of them (map information,
// map load, join order, observable game, in turn) unpacked through the
// game channel's registered receive definitions, against protobuf's
// CodedInputStream reading the same fields from the same bytes. Both sides
// fold the fields into one sum, which must agree.

#include "Bench/BenchRatioReporter.h"

#include "Game/Mission/MsnMsg.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgAlloc.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgPack.h"

#include <google/protobuf/io/coded_stream.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

// Builds one packed byte buffer of mission messages and decodes it twice, each pass adding its
// fields into a 64-bit sum. The messages follow one another with no length or separator, so a
// decoder finds the next id only by consuming exactly the bytes of the message before it. The
// writer, the fold over unpacked records and the peer's switch each spell out the field layout, so
// a change to one message has to be made in all three. A sum of 0 stands for a failed decode, and
// the sums are compared once the timing is over.
constexpr unsigned MSN_BENCH_MESSAGES = 100000;

// Append-only writer for the message buffer. Each call returns the writer, so a message reads as
// one chain in wire order. Words and floats are copied in the host's byte order, while the peer
// reads floats as little-endian, so the sums agree on a little-endian host.
struct CMsnBenchWire {
    std::vector<uint8_t> bytes;

    CMsnBenchWire& Raw(const void* data, size_t count) {
        const auto* at = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), at, at + count);
        return *this;
    }
    CMsnBenchWire& Byte(uint8_t value) { return Raw(&value, 1); }
    CMsnBenchWire& Word(uint16_t value) { return Raw(&value, 2); }
    CMsnBenchWire& Float(float value) { return Raw(&value, 4); }
    // Writes seven bits at a time, lowest first, with the top bit set on every byte but the last.
    // For example, 300 becomes 0xAC 0x02: the low byte of 300 | 0x80, then 300 >> 7 = 2. Zero
    // still takes one byte.
    CMsnBenchWire& Varint(uint32_t value) {
        for (; value >= 0x80; value >>= 7)
            Byte(uint8_t(value | 0x80));
        return Byte(uint8_t(value));
    }
    // Writes the UTF-16 units and then a zero word, which is the only mark of where the string
    // ends.
    CMsnBenchWire& String(const char16_t* text) {
        for (; *text; ++text)
            Word(uint16_t(*text));
        return Word(0);
    }
};

// The four messages in turn, their values varying with the index.
std::vector<uint8_t> MsnBenchMessages() {
    CMsnBenchWire wire;
    for (uint32_t i = 0; i < MSN_BENCH_MESSAGES; ++i) {
        switch (i % 4) {
            case 0:
                // The second varint has bit 31 set and so takes the full five bytes, while the
                // index itself grows from one byte to three over the run.
                wire.Word(MSN_MSG_RECV_MAP_INFO).Varint(i).Varint(0x80000000u | (i & 0xFFFF)).Varint(i * 977)
                    .Varint(i >> 3).Byte(uint8_t(i)).Byte(1);
                break;
            case 1:
                // At index 1 the first float is 1 and the second is -1; the word keeps only the
                // low 16 bits of the index, which passes 65535 late in the run.
                wire.Word(MSN_MSG_RECV_LOAD_MAP).Float(float(i)).Float(-float(i)).Float(1).Float(2).Float(3)
                    .Float(4).Word(uint16_t(i)).Byte(uint8_t(i * 7));
                break;
            case 2: {
                uint8_t address[MSN_MSG_ADDRESS_BYTES] = {2, 0, 0x2E, 0x17, 127, 0, 0, 1};
                // Only this address byte varies, and it is the one that both sides add to their
                // sums.
                address[7] = uint8_t(i);
                wire.Word(MSN_MSG_RECV_JOIN_SERVER).Raw(address, sizeof(address)).Varint(1).Varint(i * 31)
                    .Word(uint16_t(i)).Varint(i + 5).Varint(0);
                break;
            }
            default:
                // The byte 2 after the bytes 1, 2, 3 is the side count; two sides follow, each a
                // flag, a value and a name.
                wire.Word(MSN_MSG_RECV_OBSERVE_GAME).Varint(i).Word(15).Word(uint16_t(i % 600)).Byte(1).Byte(2)
                    .Byte(3).Byte(2).Byte(1).Byte(uint8_t(i)).String(u"Red team").Byte(0).Byte(uint8_t(i >> 8))
                    .String(u"Blue team");
                break;
        }
    }
    return wire.bytes;
}

// Adds the float's bit pattern, not its value, so the sum stays exact integer arithmetic and
// matches the peer's raw 32-bit read. 1.0f counts as 0x3F800000.
uint64_t MsnBenchFloatBits(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// memcpy reads the character without requiring the pointer to be aligned for char16_t.
uint64_t MsnBenchFirstChar(const char16_t* text) {
    char16_t c;
    memcpy(&c, text, sizeof(c));
    return c;
}

// The fields of one unpacked record folded into the sum.
uint64_t MsnBenchFold(uint16_t msgId, const void* record) {
    switch (msgId) {
        case MSN_MSG_RECV_MAP_INFO: {
            const auto& info = *static_cast<const MsnMsgMapInfo*>(record);
            // The first operand is widened so that the whole sum is 64-bit; with 32-bit operands
            // it could wrap where the peer's does not.
            return uint64_t(info.firstValue) + info.mapId + info.instanceKey + info.value + info.flagA + info.flagB;
        }
        case MSN_MSG_RECV_LOAD_MAP: {
            const auto& load = *static_cast<const MsnMsgLoadMap*>(record);
            uint64_t sum = load.unusedWord + load.facing;
            for (float value : load.position)
                sum += MsnBenchFloatBits(value);
            for (float value : load.rect)
                sum += MsnBenchFloatBits(value);
            return sum;
        }
        case MSN_MSG_RECV_JOIN_SERVER: {
            const auto& join = *static_cast<const MsnMsgJoinServer*>(record);
            return uint64_t(join.address[7]) + join.unusedFirst + join.joinKey + join.mapId + join.joinValue +
                   join.unusedLast;
        }
        // Takes any id not handled above as an observe record, so a new message kind needs a case
        // of its own. Message 3 gives 29 up to the side count, then 1 + 3 + 'R' (82) and 0 + 0 +
        // 'B' (66), 181 in all.
        default: {
            const auto& game = *static_cast<const MsnMsgObserveGame*>(record);
            uint64_t sum = uint64_t(game.gameId) + game.mapId + game.minutesAgo + game.valueA + game.valueB +
                           game.valueC + game.sideCount;
            for (unsigned i = 0; i < game.sideCount; ++i) {
                MsnMsgObserveSide side;
                // The entry is copied out, so reading it does not depend on how the side array is
                // aligned.
                memcpy(&side, game.sides + i, sizeof(side));
                sum += side.flag + side.value + MsnBenchFirstChar(side.name);
            }
            return sum;
        }
    }
}

// Ours: each message through the receive definition its id registered.
uint64_t MsnBenchDecodeOurs(const Msg::IMsgChannel* channel, const std::vector<uint8_t>& bytes,
                            CMsgUnpackAllocator* allocator) {
    // One record buffer is reused for every message, so a record must be folded before the next
    // unpack overwrites it.
    alignas(8) uint8_t record[256];
    const uint8_t* at = bytes.data();
    const uint8_t* const end = at + bytes.size();
    uint64_t sum = 0;
    while (at < end) {
        uint16_t msgId;
        // The id is only peeked at here: the position still points to it when the unpack starts,
        // and the unpack moves the position on.
        memcpy(&msgId, at, sizeof(msgId));
        const Msg::MsgRecvEntry* entry = Msg::MsgChannelFindRecv(channel, msgId);
        bool error = false;
        if (!entry || !Msg::MsgUnpack(entry->defArray, &at, end, record, allocator, &error))
            return 0;
        sum += MsnBenchFold(msgId, record);
        // Must come after the fold, which may still follow pointers to memory taken from the
        // allocator.
        allocator->Reset();
    }
    return sum;
}

// The read's result is dropped; past the end of the buffer the preset 0 is returned.
uint32_t MsnBenchByte(google::protobuf::io::CodedInputStream& in) {
    uint8_t value = 0;
    in.ReadRaw(&value, 1);
    return value;
}

uint32_t MsnBenchWord(google::protobuf::io::CodedInputStream& in) {
    uint16_t value = 0;
    in.ReadRaw(&value, 2);
    return value;
}

uint32_t MsnBenchVarint(google::protobuf::io::CodedInputStream& in) {
    uint32_t value = 0;
    in.ReadVarint32(&value);
    return value;
}

uint64_t MsnBenchFloat(google::protobuf::io::CodedInputStream& in) {
    uint32_t bits = 0;
    in.ReadLittleEndian32(&bits);
    return bits;
}

// A UTF-16 string up to its terminator; its first character.
uint64_t MsnBenchString(google::protobuf::io::CodedInputStream& in) {
    const uint32_t first = MsnBenchWord(in);
    // Every unit has to be read to reach the terminator, though only the first is returned. "Red
    // team" consumes nine words and returns 82. An empty string returns 0 after one word.
    for (uint32_t c = first; c;)
        c = MsnBenchWord(in);
    return first;
}

// The peer: the same fields read with CodedInputStream, one statement a
// field so that they are read in their order.
uint64_t MsnBenchDecodePeer(const std::vector<uint8_t>& bytes) {
    google::protobuf::io::CodedInputStream in(bytes.data(), int(bytes.size()));
    // Raises the stream's own byte limit as far as it goes, so that only the buffer's size ends
    // the reading.
    in.SetTotalBytesLimit(INT_MAX);
    uint64_t sum = 0;
    while (in.CurrentPosition() < int(bytes.size())) {
        switch (MsnBenchWord(in)) {
            case MSN_MSG_RECV_MAP_INFO:
                for (unsigned i = 0; i < 4; ++i)
                    sum += MsnBenchVarint(in);
                sum += MsnBenchByte(in);
                sum += MsnBenchByte(in);
                break;
            case MSN_MSG_RECV_LOAD_MAP:
                for (unsigned i = 0; i < 6; ++i)
                    sum += MsnBenchFloat(in);
                sum += MsnBenchWord(in);
                sum += MsnBenchByte(in);
                break;
            case MSN_MSG_RECV_JOIN_SERVER: {
                uint8_t address[MSN_MSG_ADDRESS_BYTES];
                in.ReadRaw(address, sizeof(address));
                sum += address[7];
                sum += MsnBenchVarint(in);
                sum += MsnBenchVarint(in);
                sum += MsnBenchWord(in);
                sum += MsnBenchVarint(in);
                sum += MsnBenchVarint(in);
                break;
            }
            case MSN_MSG_RECV_OBSERVE_GAME: {
                sum += MsnBenchVarint(in);
                sum += MsnBenchWord(in);
                sum += MsnBenchWord(in);
                for (unsigned i = 0; i < 3; ++i)
                    sum += MsnBenchByte(in);
                // The count is kept because it is both added to the sum and needed to know how
                // many sides to read.
                const uint32_t sides = MsnBenchByte(in);
                sum += sides;
                for (uint32_t i = 0; i < sides; ++i) {
                    sum += MsnBenchByte(in);
                    sum += MsnBenchByte(in);
                    sum += MsnBenchString(in);
                }
                break;
            }
            default:
                return 0;
        }
    }
    return sum;
}

void BM_DecodeMissionMessages(benchmark::State& state) {
    const std::vector<uint8_t> bytes = MsnBenchMessages();
    uint32_t largest = 0;
    // The channel supplies the receive definitions for every decode, so it is held until the timed
    // loop has finished and then released once.
    Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest);
    if (!channel) {
        state.SkipWithError("the game channel holds no mission tables");
        return;
    }
    CMsgUnpackAllocator allocator;
    uint64_t ours = 0, peer = 0;
    BenchRatioLoop(
        state, [&] { ours = MsnBenchDecodeOurs(channel, bytes, &allocator); },
        [&] { peer = MsnBenchDecodePeer(bytes); });
    Msg::MsgChannelRelease(channel);
    // Testing for 0 as well keeps two failed decodes from passing as agreement.
    if (!ours || ours != peer)
        state.SkipWithError("the two decoders read different fields");
    // Counts messages rather than passes over the buffer, so the reported rate is messages per
    // second.
    state.SetItemsProcessed(int64_t(state.iterations()) * MSN_BENCH_MESSAGES);
}
BENCHMARK(BM_DecodeMissionMessages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The ratio is the peer's time over ours, so a value above 1 means ours was faster.
    return BenchMainWithRatios(argc, argv, "Mission messages decoded (CodedInputStream time / ours)");
}
