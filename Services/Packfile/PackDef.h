#pragma once
// Type definitions: the description, in program data, of the byte-packed
// records that make up a chunk's data image. A definition is an array of
// field records ended by a terminator whose name is the structure's name.
// Definitions live in program data with native pointers; inside chunk images
// they are stored as 16-byte records (see the type block).

#include <cstdint>

class CTempHeap;

namespace NPackFile {

enum EPackDefType : uint32_t {
    PACK_TYPE_TERMINATOR     = 0,
    PACK_TYPE_FIXED_ARRAY    = 1,   // arrayCount records of referenceType, inline
    PACK_TYPE_ARRAY          = 2,   // u32 count, pointer to count records
    PACK_TYPE_POINTER_ARRAY  = 3,   // u32 count, pointer to count record pointers
    PACK_TYPE_TABLE          = 4,   // u32 count, pointer to table definition, pointer to rows
    PACK_TYPE_BYTE           = 5,
    PACK_TYPE_BYTE4          = 6,
    PACK_TYPE_DOUBLE         = 7,
    PACK_TYPE_DOUBLE2        = 8,
    PACK_TYPE_DOUBLE3        = 9,
    PACK_TYPE_DWORD          = 10,
    PACK_TYPE_FILENAME       = 11,  // pointer to a UTF-16 file name
    PACK_TYPE_FLOAT          = 12,
    PACK_TYPE_FLOAT2         = 13,
    PACK_TYPE_FLOAT3         = 14,
    PACK_TYPE_FLOAT4         = 15,
    PACK_TYPE_POINTER        = 16,  // pointer to one record of referenceType
    PACK_TYPE_QWORD          = 17,
    PACK_TYPE_WSTRING        = 18,  // pointer to a UTF-16 string
    PACK_TYPE_STRING         = 19,  // pointer to an 8-bit string
    PACK_TYPE_STRUCT         = 20,  // one record of referenceType, inline
    PACK_TYPE_WORD           = 21,
    PACK_TYPE_GUID           = 22,
    PACK_TYPE_BYTE3          = 23,
    PACK_TYPE_DWORD2         = 24,
    PACK_TYPE_DWORD4         = 25,
    PACK_TYPE_WORD3          = 26,
    PACK_TYPE_FILEREF        = 27,  // pointer to a UTF-16 file name, pooled apart
    PACK_TYPE_VARIANT        = 28,  // u32 index, pointer to a record of referenceType[index]
    PACK_TYPE_EXTERNAL       = 29,  // as a struct, wrapping kit data
    PACK_TYPE_COUNT          = 30,
};

// Presentation hints in the high 16 bits of a field's type word (plain
// constants, so that `PACK_TYPE_DWORD | PACK_HINT_HEX` is not an operation
// between two enumerations).
inline constexpr uint32_t PACK_HINT_HEX = 2u << 16;
inline constexpr uint32_t PACK_HINT_TOKEN = 3u << 16;

#define PACK_DEF_TYPE(type) ((type) & 0xFFFF)

// One field record. referenceType is a `const PackTypeDef*` for kinds 1, 2,
// 3, 16, 20 and 29 (and optionally the built-in definition of a primitive),
// a `const PackTypeDef* const*` array of arrayCount alternatives for kind 28.
struct PackTypeDef {
    uint32_t type;
    const char* name;
    const void* referenceType;
    uint32_t arrayCount;
};

// A custom inline record (kind 29) may name a byte-order function in its
// terminator's referenceType (a `const PackByteOrder*`). When a chunk is
// written for another byte order, the writer reverses the record's own fields
// as for any record and calls the function on a native copy of the record
// whose arrays designate writable copies of their elements, so that it can
// reverse what the record's bytes hold. Definitions read from a chunk's type
// block name none.
typedef void (*FPackByteOrderFunc)(void* record, uint32_t platform);
struct PackByteOrder {
    FPackByteOrderFunc function;
};

inline const PackTypeDef* PackDefReference(const PackTypeDef* field) {
    return static_cast<const PackTypeDef*>(field->referenceType);
}
inline const PackTypeDef* const* PackDefAlternatives(const PackTypeDef* field) {
    return static_cast<const PackTypeDef* const*>(field->referenceType);
}

// A row of a table definition (kind 4) as it lies in records: 8 bytes,
// {u32 type, pointer to name}, ended by type 0 naming the table.
#pragma pack(push, 1)
struct PackTableDefRecord {
    uint8_t type[4];
    uint8_t name[4];
};
#pragma pack(pop)
static_assert(sizeof(PackTableDefRecord) == 8);

// Built-in element definitions.
extern const PackTypeDef PackDefByte[];
extern const PackTypeDef PackDefByte3[];
extern const PackTypeDef PackDefByte4[];
extern const PackTypeDef PackDefDouble[];
extern const PackTypeDef PackDefDword[];
extern const PackTypeDef PackDefDword4[];
extern const PackTypeDef PackDefFilename[];
extern const PackTypeDef PackDefFileref[];
extern const PackTypeDef PackDefFloat[];
extern const PackTypeDef PackDefFloat2[];
extern const PackTypeDef PackDefFloat3[];
extern const PackTypeDef PackDefFloat4[];
extern const PackTypeDef PackDefQword[];
extern const PackTypeDef PackDefWString[];
extern const PackTypeDef PackDefString[];
extern const PackTypeDef PackDefWord[];
extern const PackTypeDef PackDefWord3[];

// The byte-order function that a definition's terminator names, or null.
FPackByteOrderFunc PackDefByteOrder(const PackTypeDef* def);

// Bytes of a kind of fixed size (from a field's type word; the hint is
// ignored); 0 for kinds whose size depends on the field, and for unknown kinds.
unsigned PackDefTypeSize(uint32_t type);
// Width of the units in which a big-endian writer reverses a primitive kind's
// bytes; 0 for kinds that are not primitives.
unsigned PackDefTypeUnit(uint32_t type);

// Bytes a field occupies in its record.
unsigned PackDefFieldSize(const PackTypeDef* field);
// Bytes of a record (saturated at 0xFFFFFFFF, like the other sizes, so that
// a definition read from a chunk cannot wrap); *plain (when given) is cleared
// when the definition holds any array, pointer, string or variant, looking
// into inline records.
unsigned PackDefSize(const PackTypeDef* def, bool* plain = nullptr);
// Bytes of one row of a table definition (the 8-byte records above).
unsigned PackDefTableRowSize(const PackTableDefRecord* tableDef);
// The field of `source` that matches `dest` by name, kind and presence of a
// reference type: its index, with its byte offset in *offset; -1 for none.
int PackDefFieldMatch(const PackTypeDef* dest, const PackTypeDef* source, unsigned* offset);

}  // namespace NPackFile
