// The field packer and unpacker of full-form messages. Records are byte
// packed, so every field is read and written with byte copies.

#include "Services/Msg/MsgPack.h"

#include "Services/Msg/MsgSendStage.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <bit>

static_assert(std::endian::native == std::endian::little,
              "records hold their values in wire byte order");

namespace Msg {

namespace {

constexpr const char* MSG_PACK_FUNCTION = "Msg::MsgPack";
constexpr uint32_t MSG_UNPACK_VARINT_BYTES = 5;

template <class T>
T MsgLoad(const uint8_t* source) {
    T value;
    MemCopy(&value, source, sizeof(T));
    return value;
}

template <class T>
void MsgStore(uint8_t* dest, T value) {
    MemCopy(dest, &value, sizeof(T));
}

// The stage unit of a fixed kind's values.
unsigned MsgPackFixedUnit(uint32_t kind) {
    switch (kind) {
        case MP_BYTE:
        case MP_BLOB16:
        case MP_BLOB28:
            return 1;
        case MP_MSGID:
        case MP_WORD:
            return 2;
        case MP_QWORD:
            return 8;
        default:
            return 4;
    }
}

// Bytes of the count or length in front of a variable kind's pointer.
unsigned MsgCountBytes(uint32_t kind) {
    switch (kind) {
        case MP_ARRAY_VAR_SMALL:
        case MP_BUFFER_VAR_SMALL:
            return 1;
        case MP_ARRAY_VAR_LARGE:
        case MP_BUFFER_VAR_LARGE:
            return 2;
        default:
            return 0;
    }
}

// The largest count or length of a variable field.
uint32_t MsgCountLimit(const MsgFieldDef* def) {
    return def->fieldType >= MP_BUFFER_FIXED ? def->param & MP_BUFFER_PARAM_LENGTH_MASK
                                             : def->param;
}

// The size of one sub-record of a kind 14 to 17 record.
uint32_t MsgSubRecordSize(const MsgFieldDef* def) {
    if (def->defSize || !def->refTypeDef)
        return def->defSize;
    uint64_t size = 0;
    for (const MsgFieldDef* sub = def->refTypeDef;
         sub->fieldType != MP_END && sub->fieldType != MP_PAD4_END && sub->fieldType < MP_KINDS;
         ++sub)
        size += MsgFieldMemSize(sub->fieldType);
    return size > UINT32_MAX ? UINT32_MAX : uint32_t(size);
}

// ---------------------------------------------------------------- packing

struct MsgPackOut {
    CMsgSendStage* stage;
    TFArray<uint8_t>* buffer;
    unsigned* wireBytes;
    int* subType;
    uint32_t msgId;
};

void MsgPackPut(MsgPackOut& out, const void* data, unsigned count, unsigned unit) {
    *out.wireBytes += count;
    if (out.stage) {
        out.stage->PutUnits(data, count, unit);
        return;
    }
    const unsigned at = out.buffer->Count();
    out.buffer->SetCount(at + count);
    MemCopy(out.buffer->Ptr() + at, data, count);
}

void MsgPackZeros(MsgPackOut& out, unsigned count) {
    static const uint8_t s_zeros[8] = {};
    while (count) {
        const unsigned take = count < sizeof(s_zeros) ? count : unsigned(sizeof(s_zeros));
        MsgPackPut(out, s_zeros, take, 1);
        count -= take;
    }
}

void MsgPackVarint(MsgPackOut& out, uint32_t value) {
    uint8_t bytes[MSG_UNPACK_VARINT_BYTES];
    unsigned count = 0;
    for (; value >= 0x80; value >>= 7)
        bytes[count++] = uint8_t(value | 0x80);
    bytes[count++] = uint8_t(value);
    for (unsigned i = 0; i < count; ++i)
        MsgPackPut(out, &bytes[i], 1, 1);
}

// Characters of a NUL-terminated string of T including the NUL, at most
// limit; limit + 1 when there is no NUL within limit characters.
template <class T>
uint64_t MsgPackMeasure(const uint8_t* text, uint32_t limit) {
    for (uint64_t i = 0; i < limit; ++i) {
        if (!MsgLoad<T>(text + i * sizeof(T)))
            return i + 1;
    }
    return uint64_t(limit) + 1;
}

template <class T>
bool MsgPackString(MsgPackOut& out, const uint8_t* text, uint32_t limit) {
    static const T s_empty = 0;
    const auto* chars = text ? text : reinterpret_cast<const uint8_t*>(&s_empty);
    const uint64_t count = MsgPackMeasure<T>(chars, text ? limit : 1);
    if (count > limit)
        return false;
    MsgPackPut(out, chars, unsigned(count * sizeof(T)), sizeof(T));
    return true;
}

MsgError MsgPackFields(const MsgFieldDef* def, MsgPackOut& out, const uint8_t** source,
                       const uint8_t* sourceEnd);

// Packs count consecutive sub-records from items.
bool MsgPackItems(const MsgFieldDef* def, MsgPackOut& out, const uint8_t* items, uint32_t count) {
    if (count && (!items || !def->refTypeDef))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (!MsgPackFields(def->refTypeDef, out, &items, nullptr).IsSuccess())
            return false;
    }
    return true;
}

bool MsgPackBuffer(const MsgFieldDef* def, MsgPackOut& out, const uint8_t* bytes, uint32_t length) {
    if (length && !bytes)
        return false;
    if (out.subType && (def->param & MP_BUFFER_PARAM_SUBTYPE) && length)
        *out.subType = bytes[0];
    MsgPackPut(out, bytes, length, 1);
    return true;
}

// One variable field at src; false when it breaks its limits.
bool MsgPackVariable(const MsgFieldDef* def, MsgPackOut& out, const uint8_t* src) {
    switch (def->fieldType) {
        case MP_STRING:
            return MsgPackString<char16_t>(out, MsgLoad<const uint8_t*>(src), def->param);
        case MP_CSTRING:
            return MsgPackString<char>(out, MsgLoad<const uint8_t*>(src), def->param);
        case MP_OPTIONAL: {
            const auto* sub = MsgLoad<const uint8_t*>(src);
            const uint8_t present = sub ? 1 : 0;
            MsgPackPut(out, &present, 1, 1);
            return !sub || MsgPackItems(def, out, sub, 1);
        }
        case MP_ARRAY_FIXED:
            return MsgPackItems(def, out, MsgLoad<const uint8_t*>(src), def->param);
        case MP_BUFFER_FIXED:
            return MsgPackBuffer(def, out, MsgLoad<const uint8_t*>(src), def->param);
        case MP_ARRAY_VAR_SMALL:
        case MP_ARRAY_VAR_LARGE:
        case MP_BUFFER_VAR_SMALL:
        case MP_BUFFER_VAR_LARGE: {
            const unsigned countBytes = MsgCountBytes(def->fieldType);
            const uint32_t count = countBytes == 1 ? src[0] : MsgLoad<uint16_t>(src);
            if (count > MsgCountLimit(def))
                return false;
            MsgPackPut(out, src, countBytes, countBytes);
            const auto* data = MsgLoad<const uint8_t*>(src + countBytes);
            return def->fieldType <= MP_ARRAY_VAR_LARGE ? MsgPackItems(def, out, data, count)
                                                        : MsgPackBuffer(def, out, data, count);
        }
        default:
            return false;
    }
}

const char* MsgPackFailureText(uint32_t kind) {
    switch (kind) {
        case MP_STRING:           return "MP_STRING too long";
        case MP_CSTRING:          return "MP_CSTRING too long";
        case MP_OPTIONAL:         return "MP_OPTIONAL";
        case MP_ARRAY_FIXED:      return "MP_ARRAY_FIXED";
        case MP_ARRAY_VAR_SMALL:  return "MP_ARRAY_VAR_SMALL";
        case MP_ARRAY_VAR_LARGE:  return "MP_ARRAY_VAR_LARGE";
        case MP_BUFFER_FIXED:     return "MP_BUFFER_FIXED";
        case MP_BUFFER_VAR_SMALL: return "MP_BUFFER_VAR_SMALL";
        case MP_BUFFER_VAR_LARGE: return "MP_BUFFER_VAR_LARGE";
        default:                  return "No valid case for switch variable 'fieldType'";
    }
}

// Byte-array padding: zero bytes up to the next multiple of alignment, a
// whole alignment's worth when already aligned unless toMultiple is set.
// Asserts and writes nothing when packing into a stage.
void MsgPackPad(MsgPackOut& out, uint32_t alignment, bool toMultiple) {
    ASSERTMSG(!out.stage, "buffer.mc == NULL");
    if (out.stage || !alignment)
        return;
    const unsigned pad = alignment - out.buffer->Count() % alignment;
    MsgPackZeros(out, toMultiple && pad == alignment ? 0 : pad);
}

MsgError MsgPackFields(const MsgFieldDef* def, MsgPackOut& out, const uint8_t** source,
                       const uint8_t* sourceEnd) {
    for (;; ++def) {
        const uint32_t kind = def->fieldType;
        const uint32_t memBytes = MsgFieldMemSize(kind);
        const uint8_t* src = *source;
        if (sourceEnd && uint64_t(sourceEnd - src) < memBytes)
            return MsgErrorMake("Bad size", MSG_PACK_FUNCTION, out.msgId, __LINE__);
        if (kind == MP_END)
            return MsgErrorSuccess();
        if (kind == MP_PAD4_END) {
            MsgPackPad(out, 4, true);
            return MsgErrorSuccess();
        }
        if (MsgFieldIsFixed(kind)) {
            MsgPackPut(out, src, memBytes, MsgPackFixedUnit(kind));
        } else if (kind == MP_VARINT) {
            MsgPackVarint(out, MsgLoad<uint32_t>(src));
        } else if (kind == MP_PAD) {
            MsgPackPad(out, def->param, false);
        } else if (kind >= MP_KINDS || !MsgPackVariable(def, out, src)) {
            if (kind >= MP_KINDS)
                ASSERT_SWITCH_DEFAULT(fieldType);
            return MsgErrorMake(MsgPackFailureText(kind), MSG_PACK_FUNCTION, out.msgId, __LINE__);
        }
        *source = src + memBytes;
    }
}

// ---------------------------------------------------------------- unpacking

enum MsgUnpackResult { MSG_UNPACK_DONE, MSG_UNPACK_MORE, MSG_UNPACK_BAD };

struct MsgUnpackIn {
    const uint8_t* start;  // the message's first byte, for padding
    const uint8_t* pos;
    const uint8_t* end;
    CMsgUnpackAllocator* allocator;
};

bool MsgUnpackHas(const MsgUnpackIn& in, uint64_t bytes) {
    return uint64_t(in.end - in.pos) >= bytes;
}

MsgUnpackResult MsgUnpackFields(const MsgFieldDef* def, MsgUnpackIn& in, uint8_t* dest);

MsgUnpackResult MsgUnpackVarint(MsgUnpackIn& in, uint8_t* dest) {
    uint32_t value = 0;
    for (uint32_t read = 0;; ++read) {
        if (in.pos == in.end)
            return MSG_UNPACK_MORE;
        if (read == MSG_UNPACK_VARINT_BYTES)
            return MSG_UNPACK_BAD;
        const uint8_t byte = *in.pos++;
        value |= uint32_t(byte & 0x7F) << (7 * read);
        if (!(byte & 0x80))
            break;
    }
    MsgStore(dest, value);
    return MSG_UNPACK_DONE;
}

// A NUL-terminated string of at most limit characters of T, left in place.
template <class T>
MsgUnpackResult MsgUnpackString(MsgUnpackIn& in, uint32_t limit, uint8_t* dest) {
    const uint64_t available = uint64_t(in.end - in.pos) / sizeof(T);
    const uint64_t searched = available < limit ? available : limit;
    for (uint64_t i = 0; i < searched; ++i) {
        if (!MsgLoad<T>(in.pos + i * sizeof(T))) {
            MsgStore(dest, in.pos);
            in.pos += (i + 1) * sizeof(T);
            return MSG_UNPACK_DONE;
        }
    }
    return available >= limit ? MSG_UNPACK_BAD : MSG_UNPACK_MORE;
}

// count sub-records into allocator memory, whose address goes to dest.
MsgUnpackResult MsgUnpackItems(const MsgFieldDef* def, MsgUnpackIn& in, uint64_t count,
                               uint8_t* dest) {
    if (!def->refTypeDef)
        return MSG_UNPACK_BAD;
    const uint64_t itemBytes = MsgSubRecordSize(def);
    const uint64_t bytes = count * itemBytes;
    if (bytes > MAX_ALLOC)
        return MSG_UNPACK_BAD;
    auto* items = static_cast<uint8_t*>(in.allocator->Alloc(unsigned(bytes)));
    if (bytes && !items)
        return MSG_UNPACK_BAD;
    for (uint64_t i = 0; i < count; ++i) {
        const MsgUnpackResult result =
            MsgUnpackFields(def->refTypeDef, in, itemBytes ? items + i * itemBytes : nullptr);
        if (result != MSG_UNPACK_DONE)
            return result;
    }
    MsgStore(dest, items);
    return MSG_UNPACK_DONE;
}

// length bytes copied into allocator memory, whose address goes to dest.
MsgUnpackResult MsgUnpackBytes(MsgUnpackIn& in, uint32_t length, uint8_t* dest) {
    if (!MsgUnpackHas(in, length))
        return MSG_UNPACK_MORE;
    auto* bytes = static_cast<uint8_t*>(in.allocator->Alloc(length));
    if (length && !bytes)
        return MSG_UNPACK_BAD;
    MemCopy(bytes, in.pos, length);
    in.pos += length;
    MsgStore(dest, bytes);
    return MSG_UNPACK_DONE;
}

// A count or length of countBytes (1 or 2) at most limit, stored in dest.
MsgUnpackResult MsgUnpackCount(MsgUnpackIn& in, unsigned countBytes, uint32_t limit,
                               uint32_t* count, uint8_t* dest) {
    if (!MsgUnpackHas(in, countBytes))
        return MSG_UNPACK_MORE;
    *count = countBytes == 1 ? in.pos[0] : MsgLoad<uint16_t>(in.pos);
    if (*count > limit)
        return MSG_UNPACK_BAD;
    MemCopy(dest, in.pos, countBytes);
    in.pos += countBytes;
    return MSG_UNPACK_DONE;
}

MsgUnpackResult MsgUnpackVariable(const MsgFieldDef* def, MsgUnpackIn& in, uint8_t* dest) {
    const uint32_t kind = def->fieldType;
    const unsigned countBytes = MsgCountBytes(kind);
    uint32_t count = 0;
    if (countBytes) {
        const MsgUnpackResult result =
            MsgUnpackCount(in, countBytes, MsgCountLimit(def), &count, dest);
        if (result != MSG_UNPACK_DONE)
            return result;
    }
    uint8_t* const slot = dest + countBytes;
    switch (kind) {
        case MP_STRING:
            return MsgUnpackString<char16_t>(in, def->param, slot);
        case MP_CSTRING:
            return MsgUnpackString<char>(in, def->param, slot);
        case MP_OPTIONAL:
            if (!MsgUnpackHas(in, 1))
                return MSG_UNPACK_MORE;
            if (*in.pos++)
                return MsgUnpackItems(def, in, 1, slot);
            MsgStore<void*>(slot, nullptr);
            return MSG_UNPACK_DONE;
        case MP_ARRAY_FIXED:
            return MsgUnpackItems(def, in, def->param, slot);
        case MP_ARRAY_VAR_SMALL:
        case MP_ARRAY_VAR_LARGE:
            return MsgUnpackItems(def, in, count, slot);
        case MP_BUFFER_FIXED:
            return MsgUnpackBytes(in, def->param, slot);
        case MP_BUFFER_VAR_SMALL:
        case MP_BUFFER_VAR_LARGE:
            return MsgUnpackBytes(in, count, slot);
        default:
            ASSERT_SWITCH_DEFAULT(fieldType);
            return MSG_UNPACK_BAD;
    }
}

// Skips the zero bytes that the packer wrote for alignment.
MsgUnpackResult MsgUnpackPad(MsgUnpackIn& in, uint32_t alignment) {
    if (!alignment)
        return MSG_UNPACK_DONE;
    const uint64_t skip = alignment - uint64_t(in.pos - in.start) % alignment;
    if (!MsgUnpackHas(in, skip))
        return MSG_UNPACK_MORE;
    in.pos += skip;
    return MSG_UNPACK_DONE;
}

MsgUnpackResult MsgUnpackFields(const MsgFieldDef* def, MsgUnpackIn& in, uint8_t* dest) {
    uint64_t offset = 0;
    for (;; ++def) {
        const uint32_t kind = def->fieldType;
        if (kind == MP_END || kind == MP_PAD4_END)
            return MSG_UNPACK_DONE;
        const uint32_t memBytes = MsgFieldMemSize(kind);
        uint8_t* const field = memBytes ? dest + offset : nullptr;
        MsgUnpackResult result = MSG_UNPACK_DONE;
        if (MsgFieldIsFixed(kind)) {
            if (!MsgUnpackHas(in, memBytes))
                return MSG_UNPACK_MORE;
            MemCopy(field, in.pos, memBytes);
            in.pos += memBytes;
        } else if (kind == MP_VARINT) {
            result = MsgUnpackVarint(in, field);
        } else if (kind == MP_PAD) {
            result = MsgUnpackPad(in, def->param);
        } else {
            result = MsgUnpackVariable(def, in, field);
        }
        if (result != MSG_UNPACK_DONE)
            return result;
        offset += memBytes;
    }
}

}  // namespace

MsgError MsgPack(const MsgFieldDef* def, CMsgSendStage* stage, TFArray<uint8_t>* buffer,
                 const uint8_t** source, const uint8_t* sourceEnd, unsigned* wireBytes,
                 int* subType) {
    ASSERT(!stage != !buffer);
    if (!stage == !buffer)
        return MsgErrorMake("Bad size", MSG_PACK_FUNCTION, 0, __LINE__);
    MsgPackOut out{stage, buffer, wireBytes, subType,
                   def->fieldType == MP_MSGID ? def->param : 0};
    return MsgPackFields(def, out, source, sourceEnd);
}

void* MsgUnpack(const MsgFieldDef* def, const uint8_t** wire, const uint8_t* wireEnd, void* dest,
                CMsgUnpackAllocator* allocator, bool* error) {
    const CMsgUnpackAllocator::Mark mark = allocator->GetMark();
    MsgUnpackIn in{*wire, *wire, wireEnd, allocator};
    const MsgUnpackResult result = MsgUnpackFields(def, in, static_cast<uint8_t*>(dest));
    *error = result == MSG_UNPACK_BAD;
    if (result != MSG_UNPACK_DONE) {
        allocator->Rewind(mark);
        return nullptr;
    }
    *wire = in.pos;
    return dest;
}

}  // namespace Msg
