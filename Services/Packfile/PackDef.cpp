// Field kinds, built-in element definitions, sizes and field matching.

#include "Services/Packfile/PackDef.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Services/Packfile/PackPtr.h"

namespace NPackFile {

namespace {

// Bytes of each kind of fixed size; 0 where the size depends on the field.
const uint8_t s_typeSize[PACK_TYPE_COUNT] = {
    0,   // terminator
    0,   // fixed array
    0,   // array
    0,   // pointer array
    0,   // table
    1,   // byte
    4,   // byte4
    8,   // double
    16,  // double pair
    24,  // double triple
    4,   // dword
    0,   // filename
    4,   // float
    8,   // float2
    12,  // float3
    16,  // float4
    0,   // pointer
    8,   // qword
    0,   // wide string
    0,   // string
    0,   // struct
    2,   // word
    16,  // guid
    3,   // byte3
    8,   // dword pair
    16,  // dword4
    6,   // word3
    0,   // fileref
    0,   // variant
    0,   // external struct
};

// Units in which a big-endian writer reverses each primitive kind.
const uint8_t s_typeUnit[PACK_TYPE_COUNT] = {
    0, 0, 0, 0, 0,  // terminator, arrays, table
    1, 1, 8, 8, 8,  // byte, byte4, double, double pair, double triple
    4, 0, 4, 4, 4,  // dword, filename, float, float2, float3
    4, 0, 8, 0, 0,  // float4, pointer, qword, strings
    0, 2, 1, 1, 4,  // struct, word, guid, byte3, dword pair
    4, 2, 0, 0, 0,  // dword4, word3, fileref, variant, external struct
};

unsigned PackDefSaturate(uint64_t bytes) {
    return bytes > UINT32_MAX ? UINT32_MAX : unsigned(bytes);
}

// Bytes of a field; clears *plain (when given) for the kinds that hold
// pointers, looking into inline records. An unknown kind, or an inline record
// whose definition is missing, cannot be copied as bytes either.
unsigned PackDefMeasureField(const PackTypeDef* field, bool* plain) {
    const uint32_t kind = PACK_DEF_TYPE(field->type);
    if (const unsigned fixed = PackDefTypeSize(kind))
        return fixed;
    const bool inlineRecord =
        kind == PACK_TYPE_FIXED_ARRAY || kind == PACK_TYPE_STRUCT || kind == PACK_TYPE_EXTERNAL;
    if (plain && (kind >= PACK_TYPE_COUNT || (inlineRecord && !field->referenceType)))
        *plain = false;
    switch (kind) {
        case PACK_TYPE_FIXED_ARRAY:
            return PackDefSaturate(uint64_t(PackDefSize(PackDefReference(field), plain)) *
                                   field->arrayCount);
        case PACK_TYPE_STRUCT:
        case PACK_TYPE_EXTERNAL:
            return PackDefSize(PackDefReference(field), plain);
        case PACK_TYPE_ARRAY:
        case PACK_TYPE_POINTER_ARRAY:
        case PACK_TYPE_VARIANT:
            if (plain)
                *plain = false;
            return 8;
        case PACK_TYPE_TABLE:
            if (plain)
                *plain = false;
            return 12;
        case PACK_TYPE_FILENAME:
        case PACK_TYPE_POINTER:
        case PACK_TYPE_WSTRING:
        case PACK_TYPE_STRING:
        case PACK_TYPE_FILEREF:
            if (plain)
                *plain = false;
            return 4;
        default:
            return 4;
    }
}

bool PackDefSameName(const char* a, const char* b) {
    if (!a || !b)
        return a == b;
    return !StrCmp(a, b);
}

}  // namespace

const PackTypeDef PackDefByte[] = {{PACK_TYPE_BYTE, "", nullptr, 0}, {0, "byte", nullptr, 0}};
const PackTypeDef PackDefByte3[] = {{PACK_TYPE_BYTE3, "", nullptr, 0}, {0, "byte3", nullptr, 0}};
const PackTypeDef PackDefByte4[] = {{PACK_TYPE_BYTE4, "", nullptr, 0}, {0, "byte4", nullptr, 0}};
const PackTypeDef PackDefDouble[] = {{PACK_TYPE_DOUBLE, "", nullptr, 0}, {0, "double", nullptr, 0}};
const PackTypeDef PackDefDword[] = {{PACK_TYPE_DWORD, "", nullptr, 0}, {0, "dword", nullptr, 0}};
const PackTypeDef PackDefDword4[] = {{PACK_TYPE_DWORD4, "", nullptr, 0}, {0, "dword4", nullptr, 0}};
const PackTypeDef PackDefFilename[] = {{PACK_TYPE_FILENAME, "", nullptr, 0},
                                       {0, "filename", nullptr, 0}};
const PackTypeDef PackDefFileref[] = {{PACK_TYPE_FILEREF, "", nullptr, 0},
                                      {0, "fileref", nullptr, 0}};
const PackTypeDef PackDefFloat[] = {{PACK_TYPE_FLOAT, "", nullptr, 0}, {0, "float", nullptr, 0}};
const PackTypeDef PackDefFloat2[] = {{PACK_TYPE_FLOAT2, "", nullptr, 0}, {0, "float2", nullptr, 0}};
const PackTypeDef PackDefFloat3[] = {{PACK_TYPE_FLOAT3, "", nullptr, 0}, {0, "float3", nullptr, 0}};
const PackTypeDef PackDefFloat4[] = {{PACK_TYPE_FLOAT4, "", nullptr, 0}, {0, "float4", nullptr, 0}};
const PackTypeDef PackDefQword[] = {{PACK_TYPE_QWORD, "", nullptr, 0}, {0, "qword", nullptr, 0}};
const PackTypeDef PackDefWString[] = {{PACK_TYPE_WSTRING, "", nullptr, 0},
                                      {0, "wchar *", nullptr, 0}};
const PackTypeDef PackDefString[] = {{PACK_TYPE_STRING, "", nullptr, 0}, {0, "char *", nullptr, 0}};
const PackTypeDef PackDefWord[] = {{PACK_TYPE_WORD, "", nullptr, 0}, {0, "word", nullptr, 0}};
const PackTypeDef PackDefWord3[] = {{PACK_TYPE_WORD3, "", nullptr, 0}, {0, "word3", nullptr, 0}};

unsigned PackDefTypeSize(uint32_t type) {
    const uint32_t kind = PACK_DEF_TYPE(type);
    return kind < PACK_TYPE_COUNT ? s_typeSize[kind] : 0;
}

unsigned PackDefTypeUnit(uint32_t type) {
    const uint32_t kind = PACK_DEF_TYPE(type);
    return kind < PACK_TYPE_COUNT ? s_typeUnit[kind] : 0;
}

FPackByteOrderFunc PackDefByteOrder(const PackTypeDef* def) {
    ASSERT(def);
    if (!def)
        return nullptr;
    while (PACK_DEF_TYPE(def->type) != PACK_TYPE_TERMINATOR)
        ++def;
    const auto* order = static_cast<const PackByteOrder*>(def->referenceType);
    return order ? order->function : nullptr;
}

unsigned PackDefFieldSize(const PackTypeDef* field) {
    ASSERT(field);
    return field ? PackDefMeasureField(field, nullptr) : 0;
}

unsigned PackDefSize(const PackTypeDef* def, bool* plain) {
    ASSERT(def);
    if (!def)
        return 0;
    uint64_t size = 0;
    for (; PACK_DEF_TYPE(def->type) != PACK_TYPE_TERMINATOR; ++def)
        size += PackDefMeasureField(def, plain);
    return PackDefSaturate(size);
}

unsigned PackDefTableRowSize(const PackTableDefRecord* tableDef) {
    ASSERT(tableDef);
    if (!tableDef)
        return 0;
    uint64_t size = 0;
    for (const PackTableDefRecord* def = tableDef; PACK_DEF_TYPE(PackReadU32(def->type)); ++def) {
        const unsigned fieldSize = PackDefTypeSize(PackReadU32(def->type));
        ASSERTMSG(fieldSize != 0, "s_typeSize[PACK_DEF_TYPE(def->type)] != 0");
        size += fieldSize;
    }
    return PackDefSaturate(size);
}

int PackDefFieldMatch(const PackTypeDef* dest, const PackTypeDef* source, unsigned* offset) {
    ASSERT(dest);
    ASSERT(source);
    if (!dest || !source)
        return -1;
    const uint32_t kind = PACK_DEF_TYPE(dest->type);
    uint64_t at = 0;
    for (int index = 0; PACK_DEF_TYPE(source[index].type) != PACK_TYPE_TERMINATOR; ++index) {
        const PackTypeDef& field = source[index];
        if (PACK_DEF_TYPE(field.type) == kind && !field.referenceType == !dest->referenceType &&
            PackDefSameName(field.name, dest->name)) {
            if (offset)
                *offset = PackDefSaturate(at);
            return index;
        }
        at += PackDefFieldSize(&field);
    }
    return -1;
}

}  // namespace NPackFile
