#pragma once
// Message definitions: a static table of field records describes a flat,
// byte-packed message record that starts with its 16-bit id. Variable parts
// (strings, sub-records, arrays, buffers) sit in the record as pointer
// slots, one machine pointer wide, with a count or length in front where the
// kind has one.

#include <cstdint>

// Field kinds.
enum : uint32_t {
    MP_END               = 0,
    MP_MSGID             = 1,
    MP_BYTE              = 2,
    MP_WORD              = 3,
    MP_VARINT            = 4,
    MP_QWORD             = 5,
    MP_DWORD             = 6,
    MP_DWORD_X2          = 7,
    MP_DWORD_X3          = 8,
    MP_DWORD_X4          = 9,
    MP_BLOB16            = 10,
    MP_BLOB28            = 11,
    MP_STRING            = 12,  // UTF-16, param characters with the NUL
    MP_CSTRING           = 13,  // 8-bit, param bytes with the NUL
    MP_OPTIONAL          = 14,
    MP_ARRAY_FIXED       = 15,
    MP_ARRAY_VAR_SMALL   = 16,
    MP_ARRAY_VAR_LARGE   = 17,
    MP_BUFFER_FIXED      = 18,
    MP_BUFFER_VAR_SMALL  = 19,
    MP_BUFFER_VAR_LARGE  = 20,
    MP_PAD               = 21,  // byte arrays only
    MP_DWORD_RAW         = 22,
    MP_PAD4_END          = 23,  // byte arrays only
    MP_KINDS             = 24,
};

// Variable buffers: the low 16 bits of param are the maximum length; this
// bit asks the packer to report the first byte as the message's sub-type.
inline constexpr uint32_t MP_BUFFER_PARAM_LENGTH_MASK = 0xFFFF;
inline constexpr uint32_t MP_BUFFER_PARAM_SUBTYPE     = 1u << 16;

// Limits of a definition's sizes. The maximum size figure counts every
// pointer slot at its in-memory width; with 8-byte pointers each slot is 4
// bytes longer than with 4-byte ones, which at most doubles the figure, so
// the buffer limit scales with the pointer width.
inline constexpr uint32_t MSG_POINTER_SCALE   = sizeof(void*) / 4;
inline constexpr uint32_t MAX_WORD            = 0xFFFF;
inline constexpr uint32_t MSG_MAX_BUFFER_SIZE = 8192 * MSG_POINTER_SCALE;

struct MsgFieldDef {
    uint32_t fieldType;
    const char* name;         // unused
    uint32_t param;
    MsgFieldDef* refTypeDef;  // sub-definition of kinds 14 to 17
    uint32_t defSize;         // computed: record 0 the record, kinds 14-17 one sub-record
    uint32_t maxSize;         // computed: record 0 the definition's figure, else the field's
};

// A field record as definition tables write it; the sizes are computed.
constexpr MsgFieldDef MsgFieldMake(uint32_t fieldType, uint32_t param = 0,
                                   MsgFieldDef* refTypeDef = nullptr) {
    return MsgFieldDef{fieldType, nullptr, param, refTypeDef, 0, 0};
}

// Result of the message layer's operations; a success has every other
// word zero.
struct MsgError {
    const char* text;
    const char* function;
    const char* file;
    uint32_t value;
    uint32_t line;
    uint32_t success;

    bool IsSuccess() const { return success != 0; }
};

// The source file that message-layer errors name.
inline constexpr const char* MSG_ERROR_FILE = "Services/Msg/MsgConn";

inline MsgError MsgErrorSuccess() {
    return MsgError{nullptr, nullptr, nullptr, 0, 0, 1};
}
inline MsgError MsgErrorMake(const char* text, const char* function, uint32_t value,
                             uint32_t line) {
    return MsgError{text, function, MSG_ERROR_FILE, value, line, 0};
}

// In-memory bytes of a field of this kind (pointer slots at the machine's
// pointer width); 0 for unknown kinds.
uint32_t MsgFieldMemSize(uint32_t kind);
// Whether the kind's wire size equals its memory size.
bool MsgFieldIsFixed(uint32_t kind);

// In-memory size of a record (or sub-record) of the definition; fills
// defSize of its kind 14 to 17 records on the way.
uint32_t MsgDefComputeSize(MsgFieldDef* def);
// The definition's maximum size figure: an upper bound of the record and
// the variable parts copied for it when unpacked. Fills maxSize of its
// variable records on the way.
uint32_t MsgDefComputeMaxSize(MsgFieldDef* def);
// The most bytes a message of the definition takes on the wire, saturated
// at UINT32_MAX. A string of param UTF-16 characters takes 2 x param bytes
// there, more than its share of the size figure.
uint32_t MsgDefComputeMaxWireSize(const MsgFieldDef* def);
// Computes both sizes into record 0 when defSize is still 0.
void MsgDefPrepare(MsgFieldDef* def);
