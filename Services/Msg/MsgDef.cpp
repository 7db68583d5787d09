// Sizes of message definitions, computed once and cached in their records.

#include "Services/Msg/MsgDef.h"

#include "Core/Common/Assert.h"

namespace {

constexpr uint32_t MSG_PTR = sizeof(void*);
constexpr uint32_t MSG_VARINT_MAX_BYTES = 5;

uint32_t MsgSaturate(uint64_t value) {
    return value > UINT32_MAX ? UINT32_MAX : uint32_t(value);
}

bool MsgDefIsEnd(uint32_t kind) {
    return kind == MP_END || kind == MP_PAD4_END || kind >= MP_KINDS;
}

bool MsgDefHasSub(uint32_t kind) {
    return kind >= MP_OPTIONAL && kind <= MP_ARRAY_VAR_LARGE;
}

// The asserted rules of a variable record; false when its figure cannot use
// the sub-definition.
bool MsgDefCheckVariable(const MsgFieldDef* def) {
    ASSERT(def->fieldType == MP_OPTIONAL || def->param > 0);
    if (!MsgDefHasSub(def->fieldType))
        return true;
    ASSERT(def->refTypeDef);
    return def->refTypeDef != nullptr;
}

uint32_t MsgDefVariableMaxSize(MsgFieldDef* def) {
    const bool subUsable = MsgDefCheckVariable(def) && MsgDefHasSub(def->fieldType);
    const uint64_t slot = MsgFieldMemSize(def->fieldType);
    const uint64_t sub = subUsable ? MsgDefComputeMaxSize(def->refTypeDef) : 0;
    switch (def->fieldType) {
        case MP_STRING:
        case MP_CSTRING:
        case MP_BUFFER_FIXED:
            return MsgSaturate(def->param + slot);
        case MP_OPTIONAL:
            return MsgSaturate(sub + slot);
        case MP_ARRAY_FIXED:
        case MP_ARRAY_VAR_SMALL:
        case MP_ARRAY_VAR_LARGE:
            return MsgSaturate(sub * def->param + slot);
        case MP_BUFFER_VAR_SMALL:
        case MP_BUFFER_VAR_LARGE:
            return MsgSaturate((def->param & MP_BUFFER_PARAM_LENGTH_MASK) + slot);
        default:
            return 0;
    }
}

}  // namespace

uint32_t MsgFieldMemSize(uint32_t kind) {
    static constexpr uint32_t s_sizes[MP_KINDS] = {
        0, 2, 1, 2, 4, 8, 4, 8, 12, 16, 16, 28,
        MSG_PTR, MSG_PTR, MSG_PTR, MSG_PTR, MSG_PTR + 1, MSG_PTR + 2,
        MSG_PTR, MSG_PTR + 1, MSG_PTR + 2, 0, 4, 0,
    };
    return kind < MP_KINDS ? s_sizes[kind] : 0;
}

bool MsgFieldIsFixed(uint32_t kind) {
    return kind <= MP_BLOB28 ? kind != MP_VARINT : kind == MP_DWORD_RAW || kind == MP_PAD4_END;
}

uint32_t MsgDefComputeSize(MsgFieldDef* def) {
    uint64_t size = 0;
    for (; !MsgDefIsEnd(def->fieldType); ++def) {
        if (MsgDefHasSub(def->fieldType) && !def->defSize && def->refTypeDef)
            def->defSize = MsgDefComputeSize(def->refTypeDef);
        size += MsgFieldMemSize(def->fieldType);
    }
    ASSERT(def->fieldType < MP_KINDS);
    return MsgSaturate(size);
}

uint32_t MsgDefComputeMaxSize(MsgFieldDef* def) {
    uint64_t size = 0;
    for (; !MsgDefIsEnd(def->fieldType); ++def) {
        const uint32_t kind = def->fieldType;
        if (MsgFieldIsFixed(kind)) {
            size += MsgFieldMemSize(kind);
        } else if (kind == MP_VARINT) {
            size += MSG_VARINT_MAX_BYTES;
        } else if (kind == MP_PAD) {
            ASSERT(def->fieldType == MP_OPTIONAL || def->param > 0);
        } else {
            if (!def->maxSize)
                def->maxSize = MsgDefVariableMaxSize(def);
            size += def->maxSize;
        }
    }
    return MsgSaturate(size);
}

uint32_t MsgDefComputeMaxWireSize(const MsgFieldDef* def) {
    uint64_t size = 0;
    for (; !MsgDefIsEnd(def->fieldType); ++def) {
        const uint32_t kind = def->fieldType;
        const uint64_t param = def->param;
        const uint64_t length = param & MP_BUFFER_PARAM_LENGTH_MASK;
        const uint64_t sub =
            MsgDefHasSub(kind) && def->refTypeDef ? MsgDefComputeMaxWireSize(def->refTypeDef) : 0;
        switch (kind) {
            case MP_VARINT:           size += MSG_VARINT_MAX_BYTES; break;
            case MP_STRING:           size += 2 * param; break;
            case MP_CSTRING:          size += param; break;
            case MP_OPTIONAL:         size += 1 + sub; break;
            case MP_ARRAY_FIXED:      size += param * sub; break;
            case MP_ARRAY_VAR_SMALL:  size += 1 + (param < 0xFF ? param : 0xFF) * sub; break;
            case MP_ARRAY_VAR_LARGE:  size += 2 + (param < 0xFFFF ? param : 0xFFFF) * sub; break;
            case MP_BUFFER_FIXED:     size += param; break;
            case MP_BUFFER_VAR_SMALL: size += 1 + (length < 0xFF ? length : 0xFF); break;
            case MP_BUFFER_VAR_LARGE: size += 2 + length; break;
            case MP_PAD:              size += param; break;
            default:                  size += MsgFieldMemSize(kind); break;
        }
    }
    // Padding to a multiple of 4 before the end.
    if (def->fieldType == MP_PAD4_END)
        size += 3;
    return MsgSaturate(size);
}

void MsgDefPrepare(MsgFieldDef* def) {
    if (def[0].defSize)
        return;
    def[0].defSize = MsgDefComputeSize(def);
    def[0].maxSize = MsgDefComputeMaxSize(def);
}
