#pragma once
// The table-driven definition model: every record type of the content has a
// static field spec naming its fields, their field types, their offsets in
// the object and their type data. The parser reads documents by the specs;
// the generated classes (Apps/ContentSchema) lay out the objects they
// describe. docs/content-model.md gives the in-memory forms on 64-bit.

#include "Core/Basics/StrPtr.h"
#include "Core/Common/Guid.h"

#include <cstddef>
#include <cstdint>

template <class C>
class TTokenTable;

namespace Content {

// Content types.
enum : uint32_t {
    CONTENT_TYPES_DATA      = 45,   // 0 .. 44 are also found by data id
    CONTENT_TYPES_BASIC     = 117,  // 0 .. 116 are registered definition types
    CONTENT_TYPE_SEQUENCE   = 117,  // SequenceDef, never registered
    CONTENT_TYPE_BOOLEAN    = 117,
    CONTENT_TYPE_ENUM       = 118,
    CONTENT_TYPE_FLAGS      = 119,
    CONTENT_TYPE_INTEGER    = 120,
    CONTENT_TYPE_INTEGER_PAIR  = 121,
    CONTENT_TYPE_INTEGER_RANGE = 122,
    CONTENT_TYPE_NUMBER     = 123,
    CONTENT_TYPE_NUMBER_PAIR   = 124,
    CONTENT_TYPE_NUMBER_RANGE  = 125,
    CONTENT_TYPE_POINT3D    = 126,
    CONTENT_TYPE_STRING     = 127,
    CONTENT_TYPE_TEXT       = 128,
    CONTENT_TYPE_TIME       = 129,
    CONTENT_TYPE_TIME_OF_DAY = 130,
    CONTENT_TYPE_TOKEN32    = 131,
    CONTENT_TYPE_TOKEN64    = 132,
    CONTENT_TYPE_VARIABLE   = 133,  // a "$" variable in a typed value
    CONTENT_TYPES           = 152,  // 0 .. 151
    CONTENT_TYPE_SUBRECORD  = 152,  // a field spec of a record that is no definition
};

// Field types; 42 and 43 are unused.
enum : uint32_t {
    FIELD_TYPE_STRUCT_ARRAY = 0,
    FIELD_TYPE_REF_ARRAY = 1,
    FIELD_TYPE_STRING_ARRAY = 2,
    FIELD_TYPE_BOOL = 3,
    FIELD_TYPE_COLOR_RGB = 4,
    FIELD_TYPE_COLOR_RGBA = 5,
    FIELD_TYPE_CHAR = 6,
    FIELD_TYPE_CHARACTER_NAME = 7,
    FIELD_TYPE_CONDITIONS = 8,
    FIELD_TYPE_DATA_ID = 9,
    FIELD_TYPE_ENUM = 10,
    FIELD_TYPE_EVENT_OBJECTIVE_NAME = 11,
    FIELD_TYPE_FILE = 12,
    FIELD_TYPE_MAP_FILE = 13,
    FIELD_TYPE_FLAGS = 14,
    FIELD_TYPE_GADGET_NAME = 15,
    FIELD_TYPE_GUID = 16,
    FIELD_TYPE_SPAWN_NAME = 17,
    FIELD_TYPE_PLACED_NAME = 18,
    FIELD_TYPE_INTEGER = 19,
    FIELD_TYPE_INTEGER_ARRAY = 20,
    FIELD_TYPE_INTEGER_RANGE = 21,
    FIELD_TYPE_INTEGER4 = 22,
    FIELD_TYPE_INTEGER_PAIR = 23,
    FIELD_TYPE_INTEGER3 = 24,
    FIELD_TYPE_INTEGER4B = 25,
    FIELD_TYPE_NAME = 26,
    FIELD_TYPE_REF = 27,
    FIELD_TYPE_NUMBER = 28,
    FIELD_TYPE_NUMBER_ARRAY = 29,
    FIELD_TYPE_NUMBER_RANGE = 30,
    FIELD_TYPE_NUMBER4 = 31,
    FIELD_TYPE_NUMBER_PAIR = 32,
    FIELD_TYPE_POINT2_ARRAY = 33,
    FIELD_TYPE_POINT3 = 34,
    FIELD_TYPE_POINT3_ARRAY = 35,
    FIELD_TYPE_POINT3_RADIUS = 36,
    FIELD_TYPE_POINT3_RADIUS_ARRAY = 37,
    FIELD_TYPE_STRUCT = 38,
    FIELD_TYPE_VARIANT = 39,
    FIELD_TYPE_STRING = 40,
    FIELD_TYPE_STRING_LIST = 41,
    FIELD_TYPE_GOAL_NAME = 44,
    FIELD_TYPE_QUEST_STEP_NAME = 45,
    FIELD_TYPE_HANDLER_NAME = 46,
    FIELD_TYPE_SPAWN_ENTRY_NAME = 47,
    FIELD_TYPE_TASK_SUB_REGION_NAME = 48,
    FIELD_TYPE_TEXT = 49,
    FIELD_TYPE_TIME = 50,
    FIELD_TYPE_TIME_OF_DAY = 51,
    FIELD_TYPE_TOKEN64 = 52,
    FIELD_TYPE_TOKEN32 = 53,
    FIELD_TYPE_UID = 54,
    FIELD_TYPE_UINT64 = 55,
    FIELD_TYPE_VALUE_TYPE = 56,
    FIELD_TYPE_VALUE = 57,
};

// ---------------------------------------------------------------------------
// In-memory forms of field values.

// An array field: {allocator word, elements, capacity, m_count}. Empty arrays
// have the allocator word 5 and the rest 0; the parser points the elements
// into pool memory with capacity = count.
template <class T>
struct TContentArray {
    uint32_t m_allocator = CONTENT_ARRAY_ALLOCATOR;
    T* m_data = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;

    static constexpr uint32_t CONTENT_ARRAY_ALLOCATOR = 5;
    uint32_t Count() const { return m_count; }
};

// A reference field: the target (null when absent or unresolved), or for a
// "$" variable the interned variable name in m_ptr and its hash.
struct ContentRef {
    const void* m_ptr;
    uint32_t m_varHash;
};

// The name of a definition or named record: the full name (namespace, a dot,
// the short name) and the short name share one block of the pool.
struct ContentName {
    CStrPtr m_full;
    CStrPtr m_namespace;
    CStrPtr m_short;
};

struct TimeOfDay {
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
};

// Colours, and the integer and float groups of the multi-value field types
// (pairs and ranges {minimum, maximum}, points {x, y, z[, radius]}).
struct ContentColorRgb {
    uint8_t red, green, blue;
};
struct ContentColorRgba {
    uint8_t red, green, blue, alpha;
};
struct ContentInt2 {
    int32_t v[2];
};
struct ContentInt3 {
    int32_t v[3];
};
struct ContentInt4 {
    int32_t v[4];
};
struct ContentFloat2 {
    float v[2];
};
struct ContentFloat3 {
    float v[3];
};
struct ContentFloat4 {
    float v[4];
};

// The first 16 bytes of a typed value.
struct ContentBytes16 {
    uint8_t bytes[16];
};

// A millisecond time, low half first.
struct Time64 {
    uint32_t low;
    uint32_t high;
};

// A typed value: the content type of the value, then its payload in the
// form of that type (the unused bytes are 0).
struct ContentValue {
    uint32_t m_type;
    union Payload {
        Payload() : bytes{} {}  // all bytes 0 (str has a constructor of its own)
        uint32_t u32;
        int32_t i32;
        float f32;
        int32_t i32x2[2];
        float f32x2[2];
        float f32x3[3];
        uint64_t u64;
        Time64 time;
        const void* ref;  // the definition of a reference type
        CStrPtr str;      // strings, variables, the name types 142 .. 151
        uint8_t bytes[24];
    } m_value;
};
static_assert(sizeof(ContentValue) == 32);

// ---------------------------------------------------------------------------
// Field specs.

struct FieldSpecEntry;

enum : uint32_t {
    FIELD_SPEC_FLAG_TRACK_REF_SOURCES = 1u << 0,
};

using FContentConstruct = void (*)(void* object);

struct FieldSpec {
    uint32_t type;  // content type 0 .. 117, or CONTENT_TYPE_SUBRECORD
    const char16_t* typeName;
    uint32_t flags;
    uint32_t size;
    FContentConstruct construct;
    uint32_t fieldCount;
    const FieldSpecEntry* fields;
};

struct FieldSpecEntry {
    const char16_t* name;
    uint32_t fieldType;
    uint32_t offset;
    const void* typeData;
    const char16_t* defaultText;
};

// Type data by field type.

// FIELD_TYPE_STRUCT_ARRAY and FIELD_TYPE_STRUCT: the element's FieldSpec.

enum : uint32_t {
    FIELD_REF_FLAG_OPTIONAL = 1u << 0,
    FIELD_REF_FLAG_INLINE   = 1u << 1,
    FIELD_REF_FLAG_VARIABLE = 1u << 2,
};
struct FieldRefData {  // FIELD_TYPE_REF
    const FieldSpec* target;
    uint32_t flags;
};
struct FieldRefArrayData {  // FIELD_TYPE_REF_ARRAY
    const char16_t* keyName;
    const FieldSpec* target;
    uint32_t flags;
};

enum : uint32_t {
    FIELD_OPTIONAL_FLAG = 1u << 0,  // string arrays: a child without its key
                                    // is null; names: absent is allowed
};
struct FieldStringArrayData {  // FIELD_TYPE_STRING_ARRAY
    const char16_t* keyName;
    uint32_t flags;
};
struct FieldNameData {  // FIELD_TYPE_CHARACTER_NAME, FIELD_TYPE_GADGET_NAME
    uint32_t flags;
};

inline constexpr uint32_t FIELD_ENUM_REQUIRED = 0xFFFFFFFF;
struct FieldEnumData {  // FIELD_TYPE_ENUM
    uint32_t defaultValue;  // FIELD_ENUM_REQUIRED when the field must be given
    const TTokenTable<char16_t>* tokens;
};
struct FieldFlagsData {  // FIELD_TYPE_FLAGS
    const TTokenTable<char16_t>* tokens;
};

struct FieldVariantAlternative {
    const char16_t* name;
    const FieldSpec* spec;  // null for an alternative without a record
};
struct FieldVariantData {  // FIELD_TYPE_VARIANT
    const char16_t* tagName;
    uint32_t alternativeCount;
    const FieldVariantAlternative* alternatives;
};

struct FieldConditionsData {  // FIELD_TYPE_CONDITIONS: offsets in CConditions
    uint32_t operatorOffset;
    uint32_t conditionsOffset;
    uint32_t groupsOffset;
};

struct FieldValueData {  // FIELD_TYPE_VALUE
    const char16_t* typeFieldName;
};

struct FieldMapFileData {  // FIELD_TYPE_MAP_FILE
    const char16_t* clientExtension;
    const char16_t* serverExtension;
};

// The field specs of the definition types, indexed by content type 0 .. 116.
extern const FieldSpec* const s_fieldSpec[CONTENT_TYPES_BASIC];
// The field spec of the record type Condition (the elements of a conditions
// field).
extern const FieldSpec* const s_conditionSpec;

// Whether every content type 0 .. count - 1 has its field spec and that
// field spec declares the type. A missing one asserts "fieldSpec", one of
// another type asserts its type name. A static initialiser checks s_fieldSpec.
bool ContentFieldSpecCheck(const FieldSpec* const* table, uint32_t count);

// ---------------------------------------------------------------------------
// Definitions.

class IContentDef {
public:
    virtual uint32_t GetContentType() const = 0;
    virtual CStrPtr GetFullName() const = 0;
    virtual const Guid* GetGuid() const = 0;
    virtual CStrPtr GetName() const = 0;
    virtual CStrPtr GetNamespace() const = 0;
    virtual CStrPtr GetFullNameStr() const = 0;
    virtual CStrPtr GetNameStr() const = 0;
    virtual CStrPtr GetNamespaceStr() const = 0;
    virtual uint32_t GetUid() const = 0;

protected:
    ~IContentDef() = default;
};

// The header every definition object begins with, after its interface
// pointer. A definition class derives from its interface alone (a single
// chain down to IContentDef, which thus sits at the object's first byte) and
// holds m_header as its first member, so the header lies at the same offset
// in every definition class.
struct ContentDefHeader {
    uint32_t m_contentType;
    ContentName m_name;
    Guid m_guid;
    uint32_t m_uid;
};

inline constexpr size_t CONTENT_DEF_HEADER_OFFSET = sizeof(void*);

// The common part of every definition class: the header and the nine
// operations of IContentDef over it. I is the definition's interface.
template <class I>
class TContentDef : public I {
public:
    ContentDefHeader m_header;

    uint32_t GetContentType() const override { return m_header.m_contentType; }
    CStrPtr GetFullName() const override { return m_header.m_name.m_full; }
    const Guid* GetGuid() const override { return &m_header.m_guid; }
    CStrPtr GetName() const override { return m_header.m_name.m_short; }
    CStrPtr GetNamespace() const override { return m_header.m_name.m_namespace; }
    CStrPtr GetFullNameStr() const override { return GetFullName(); }
    CStrPtr GetNameStr() const override { return GetName(); }
    CStrPtr GetNamespaceStr() const override { return GetNamespace(); }
    uint32_t GetUid() const override { return m_header.m_uid; }
};

inline ContentDefHeader* ContentDefHeaderOf(void* object) {
    return reinterpret_cast<ContentDefHeader*>(static_cast<uint8_t*>(object) +
                                               CONTENT_DEF_HEADER_OFFSET);
}
inline const ContentDefHeader* ContentDefHeaderOf(const void* object) {
    return reinterpret_cast<const ContentDefHeader*>(static_cast<const uint8_t*>(object) +
                                                     CONTENT_DEF_HEADER_OFFSET);
}
// A definition object as its interface, and back.
inline const IContentDef* ContentDefOf(const void* object) {
    return static_cast<const IContentDef*>(object);
}

}  // namespace Content
