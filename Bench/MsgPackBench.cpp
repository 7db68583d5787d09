// Packing and unpacking of a typical 40-field message against a plain
// memcpy of the same bytes (the packed bytes for packing, the record for
// unpacking).

#include "Bench/BenchRatioReporter.h"
#include "Services/Msg/MsgPack.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Builds one message in its in-memory record form, packs it once to get its wire form, then times
// packing, unpacking and plain copies of those bytes. The field definitions drive both directions,
// and the hand-written record must follow their order exactly. The benchmarks share one message,
// built on first use and only read afterwards, while each keeps its own output buffers.
MsgFieldDef s_benchItem[] = {MsgFieldMake(MP_DWORD), MsgFieldMake(MP_WORD), MsgFieldMake(MP_END)};

// The id and 40 fields: 20 dwords, 8 words, 5 bytes, 2 varints, a qword, a
// string, a buffer, an array of 3 items and a fixed blob.
std::vector<MsgFieldDef> BenchDef() {
    std::vector<MsgFieldDef> def{MsgFieldMake(MP_MSGID, 42)};
    for (int i = 0; i < 20; ++i)
        def.push_back(MsgFieldMake(MP_DWORD));
    for (int i = 0; i < 8; ++i)
        def.push_back(MsgFieldMake(MP_WORD));
    for (int i = 0; i < 5; ++i)
        def.push_back(MsgFieldMake(MP_BYTE));
    def.push_back(MsgFieldMake(MP_VARINT));
    def.push_back(MsgFieldMake(MP_VARINT));
    def.push_back(MsgFieldMake(MP_QWORD));
    def.push_back(MsgFieldMake(MP_STRING, 32));
    // The record gives this field 12 bytes and the array below 3 items, within the 16 and 4 set
    // here.
    def.push_back(MsgFieldMake(MP_BUFFER_VAR_SMALL, 16));
    def.push_back(MsgFieldMake(MP_ARRAY_VAR_SMALL, 4, s_benchItem));
    def.push_back(MsgFieldMake(MP_BLOB16));
    def.push_back(MsgFieldMake(MP_END));
    // Runs once the list is complete, since it works on the vector's storage and a later push_back
    // could move that. The constructor reads defSize from the first entry afterwards.
    MsgDefPrepare(def.data());
    return def;
}

// The record holds raw pointers into text, buffer and items, so a copied or moved message would
// still point at the old object's members.
struct BenchMessage {
    std::vector<MsgFieldDef> def = BenchDef();
    std::vector<uint8_t> record;
    std::vector<uint8_t> wire;
    std::u16string text = u"a player's name";
    uint8_t buffer[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    uint8_t items[3 * 6] = {};

    BenchMessage() {
        // The resize zeroes the record, so the fields the code below skips, the qword and the
        // closing blob, are zero.
        record.resize(def[0].defSize);
        uint8_t* at = record.data();
        const uint16_t id = 42;
        std::memcpy(at, &id, 2);
        at += 2;
        // 80 + 16 + 5 = 101 bytes cover the dwords, words and single bytes in one run.
        for (int i = 0; i < 20 * 4 + 8 * 2 + 5; ++i)
            *at++ = uint8_t(i * 7);
        const uint32_t varints[2] = {100, 70000};
        std::memcpy(at, varints, 8);
        // Steps over the two varints just written and the qword.
        at += 8 + 8;
        const char16_t* chars = text.c_str();
        // The pointer itself goes into the record, by memcpy because the fields are laid end to
        // end without alignment.
        std::memcpy(at, &chars, sizeof(chars));
        at += sizeof(chars);
        *at++ = 12;
        const uint8_t* bytes = buffer;
        std::memcpy(at, &bytes, sizeof(bytes));
        at += sizeof(bytes);
        *at++ = 3;
        const uint8_t* itemPtr = items;
        std::memcpy(at, &itemPtr, sizeof(itemPtr));
        TFArray<uint8_t> packed;
        const uint8_t* source = record.data();
        unsigned wireBytes = 0;
        Msg::MsgPack(def.data(), nullptr, &packed, &source, nullptr, &wireBytes);
        wire.assign(packed.begin(), packed.end());
    }
};

const BenchMessage& Message() {
    static const BenchMessage s_message;
    return s_message;
}

void BM_MsgPack(benchmark::State& state) {
    const BenchMessage& msg = Message();
    TFArray<uint8_t> packed;
    for (auto _ : state) {
        packed.Trim(0);
        // Set afresh on each pass because MsgPack takes the cursor by address.
        const uint8_t* source = msg.record.data();
        unsigned wireBytes = 0;
        Msg::MsgPack(msg.def.data(), nullptr, &packed, &source,
                     msg.record.data() + msg.record.size(), &wireBytes);
        benchmark::DoNotOptimize(packed.Ptr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(msg.wire.size()));
}
BENCHMARK(BM_MsgPack);

// A memcpy of the packed bytes or of the record.
void BM_Memcpy(benchmark::State& state, bool record) {
    const BenchMessage& msg = Message();
    const std::vector<uint8_t>& bytes = record ? msg.record : msg.wire;
    std::vector<uint8_t> out(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the copied bytes as read, so it can't drop the memcpy.
        benchmark::ClobberMemory();
    }
    // Counts packed bytes even when the record is copied, the same basis as the unpack benchmark.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(msg.wire.size()));
}
BENCHMARK_CAPTURE(BM_Memcpy, packed, false);

void BM_MsgUnpack(benchmark::State& state) {
    const BenchMessage& msg = Message();
    CMsgUnpackAllocator allocator;
    std::vector<uint8_t> record(msg.record.size());
    for (auto _ : state) {
        // Each pass starts from a reset allocator, so unpacked data doesn't build up across
        // iterations.
        allocator.Reset();
        const uint8_t* cursor = msg.wire.data();
        bool error;
        benchmark::DoNotOptimize(Msg::MsgUnpack(msg.def.data(), &cursor,
                                                msg.wire.data() + msg.wire.size(), record.data(),
                                                &allocator, &error));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(msg.wire.size()));
}
BENCHMARK(BM_MsgUnpack);

BENCHMARK_CAPTURE(BM_Memcpy, record, true);

}  // namespace

int main(int argc, char** argv) {
    // The names after the slash match the capture labels of BM_Memcpy, so the two change together.
    return BenchMainWithRatios(argc, argv, "40-field message, memcpy's time over ours:",
                               {{"Pack", "MsgPack", "Memcpy/packed"}, {"Unpack", "MsgUnpack", "Memcpy/record"}});
}
