// Reads arbitrary bytes as a packed message: the first byte picks one of a
// fixed set of definitions that together use every field kind. The unpack
// must end complete, incomplete or bad without touching memory outside the
// record and its parts, and agree between the block allocator and the
// buffer form. A complete message packs again, and packing what that
// unpacks gives the same bytes.
#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgPackBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

MsgFieldDef s_fuzzItem[] = {MsgFieldMake(MP_WORD), MsgFieldMake(MP_CSTRING, 4), MsgFieldMake(MP_END)};
MsgFieldDef s_fuzzLeaf[] = {MsgFieldMake(MP_BYTE), MsgFieldMake(MP_BUFFER_VAR_LARGE, 16),
                            MsgFieldMake(MP_END)};
MsgFieldDef s_fuzzNest[] = {MsgFieldMake(MP_ARRAY_VAR_SMALL, 4, s_fuzzLeaf), MsgFieldMake(MP_END)};
MsgFieldDef s_fuzzPair[] = {MsgFieldMake(MP_VARINT), MsgFieldMake(MP_CSTRING, 3), MsgFieldMake(MP_END)};
MsgFieldDef s_fuzzWord[] = {MsgFieldMake(MP_WORD), MsgFieldMake(MP_END)};
MsgFieldDef s_fuzzOptional[] = {MsgFieldMake(MP_OPTIONAL, 0, s_fuzzWord), MsgFieldMake(MP_END)};

MsgFieldDef s_fuzzAll[] = {
    MsgFieldMake(MP_MSGID, 1),         MsgFieldMake(MP_BYTE),
    MsgFieldMake(MP_WORD),             MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_QWORD),            MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_DWORD_X2),         MsgFieldMake(MP_DWORD_X3),
    MsgFieldMake(MP_DWORD_X4),         MsgFieldMake(MP_BLOB16),
    MsgFieldMake(MP_BLOB28),           MsgFieldMake(MP_STRING, 6),
    MsgFieldMake(MP_CSTRING, 6),       MsgFieldMake(MP_OPTIONAL, 0, s_fuzzItem),
    MsgFieldMake(MP_ARRAY_FIXED, 2, s_fuzzItem),
    MsgFieldMake(MP_ARRAY_VAR_SMALL, 3, s_fuzzItem),
    MsgFieldMake(MP_ARRAY_VAR_LARGE, 3, s_fuzzItem),
    MsgFieldMake(MP_BUFFER_FIXED, 3),  MsgFieldMake(MP_BUFFER_VAR_SMALL, 4),
    MsgFieldMake(MP_BUFFER_VAR_LARGE, 300),
    MsgFieldMake(MP_DWORD_RAW),        MsgFieldMake(MP_PAD, 8),
    MsgFieldMake(MP_BYTE),             MsgFieldMake(MP_PAD4_END),
};
MsgFieldDef s_fuzzNested[] = {MsgFieldMake(MP_MSGID, 2), MsgFieldMake(MP_VARINT),
                              MsgFieldMake(MP_STRING, 4), MsgFieldMake(MP_OPTIONAL, 0, s_fuzzNest),
                              MsgFieldMake(MP_END)};
MsgFieldDef s_fuzzLarge[] = {MsgFieldMake(MP_MSGID, 3), MsgFieldMake(MP_ARRAY_VAR_LARGE, 300, s_fuzzPair),
                             MsgFieldMake(MP_BUFFER_VAR_SMALL, MP_BUFFER_PARAM_SUBTYPE | 8),
                             MsgFieldMake(MP_END)};
MsgFieldDef s_fuzzFixed[] = {MsgFieldMake(MP_MSGID, 4), MsgFieldMake(MP_ARRAY_FIXED, 3, s_fuzzOptional),
                             MsgFieldMake(MP_PAD, 4), MsgFieldMake(MP_BUFFER_FIXED, 5),
                             MsgFieldMake(MP_END)};

MsgFieldDef* const s_fuzzDefs[] = {s_fuzzAll, s_fuzzNested, s_fuzzLarge, s_fuzzFixed};

std::vector<uint8_t> MsgFuzzPack(MsgFieldDef* def, const void* record) {
    CMsgPackBuffer buffer;
    unsigned bytes = 0;
    const uint8_t* packed = buffer.Pack(def, record, def[0].defSize, &bytes);
    if (!packed)
        abort();
    return std::vector<uint8_t>(packed, packed + bytes);
}

// Unpacks with the buffer form and packs the record again; null on failure.
bool MsgFuzzRepack(MsgFieldDef* def, const std::vector<uint8_t>& wire, std::vector<uint8_t>* out) {
    CMsgPackBuffer buffer;
    const void* record = buffer.Unpack(def, wire.data(), unsigned(wire.size()));
    if (!record)
        return false;
    *out = MsgFuzzPack(def, record);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > (1u << 16))
        return 0;
    MsgFieldDef* def = s_fuzzDefs[data[0] % (sizeof(s_fuzzDefs) / sizeof(s_fuzzDefs[0]))];
    MsgDefPrepare(def);
    const std::vector<uint8_t> wire(data + 1, data + size);

    // Exactly the record's bytes, so that a write past it is caught.
    std::vector<uint8_t> record(def[0].defSize);
    CMsgUnpackAllocator allocator;
    const uint8_t* cursor = wire.data();
    bool error = false;
    const bool complete = Msg::MsgUnpack(def, &cursor, wire.data() + wire.size(), record.data(),
                                         &allocator, &error) != nullptr;
    if ((complete && error) || (!complete && cursor != wire.data()))
        abort();

    std::vector<uint8_t> packed;
    if (MsgFuzzRepack(def, wire, &packed) != complete)
        abort();
    if (!complete)
        return 0;
    if (MsgFuzzPack(def, record.data()) != packed)
        abort();
    std::vector<uint8_t> again;
    if (!MsgFuzzRepack(def, packed, &again) || again != packed)
        abort();
    return 0;
}
