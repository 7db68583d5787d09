#pragma once
// Reads an unpacked message record field by field against its definition:
// each step checks the field's kind, a record shorter than its fields or a
// field of another kind makes the reader bad, and a bad reader answers
// zeros and empty texts. Handlers read every field, then ask Done() before
// they act on the message.

#include "Services/Msg/MsgRecordCursor.h"

#include <cstdint>
#include <cstring>

class CMsgRecordReader : public CMsgRecordCursor {
public:
    // The record the message layer unpacked for the (prepared) definition.
    CMsgRecordReader(const MsgFieldDef* fields, const void* record)
        : CMsgRecordCursor(fields, static_cast<const uint8_t*>(record), fields->defSize) {}

    uint16_t MsgId() { return Fixed<uint16_t>(MP_MSGID); }
    uint8_t Byte() { return Fixed<uint8_t>(MP_BYTE); }
    uint16_t Word() { return Fixed<uint16_t>(MP_WORD); }
    uint32_t Varint() { return Fixed<uint32_t>(MP_VARINT); }
    uint32_t Dword() { return Fixed<uint32_t>(MP_DWORD); }
    // A UTF-16 text of the definition's bound copied into out[chars]: cut
    // to fit and always terminated.
    void Text(char16_t* out, uint32_t chars) {
        const MsgFieldDef* field = Take(MP_STRING);
        const uint8_t* wire = field ? Pointer() : nullptr;
        const uint32_t bound = field && field->param < chars ? field->param : chars;
        uint32_t unit = 0;
        for (; wire && unit + 1 < bound; ++unit) {
            memcpy(&out[unit], wire + unit * sizeof(char16_t), sizeof(char16_t));
            if (!out[unit])
                return;
        }
        if (chars)
            out[unit] = 0;
    }
    // Every field was read and the record held exactly them.
    bool Done() const { return ReadDone(); }

    // A variable array (MP_ARRAY_VAR_SMALL or MP_ARRAY_VAR_LARGE): its
    // element definition, element count and unpacked elements. A count
    // above the definition's bound, or elements missing, make the reader
    // bad and answer an empty array.
    struct Array {
        const MsgFieldDef* field;
        const uint8_t* elements;
        uint32_t count;
    };
    Array VarArray(uint32_t kind) {
        const MsgFieldDef* field = Take(kind);
        uint32_t count = 0;
        if (kind == MP_ARRAY_VAR_LARGE) {
            uint16_t wide = 0;
            Copy(&wide, sizeof(wide));
            count = wide;
        } else {
            uint8_t narrow = 0;
            Copy(&narrow, sizeof(narrow));
            count = narrow;
        }
        const uint8_t* elements = Pointer();
        if (!field || count > field->param || (count && !elements)) {
            m_bad = true;
            return {field, nullptr, 0};
        }
        return {field, elements, count};
    }
    // A reader of element index (below the array's count).
    static CMsgRecordReader Element(const Array& array, uint32_t index) {
        return CMsgRecordReader(array.field->refTypeDef, array.elements + size_t(index) * array.field->defSize,
                                array.field->defSize);
    }

private:
    CMsgRecordReader(const MsgFieldDef* fields, const uint8_t* record, unsigned bytes)
        : CMsgRecordCursor(fields, record, bytes) {}

    template <class T>
    T Fixed(uint32_t kind) {
        T value{};
        ReadField(kind, &value, sizeof(value));
        return value;
    }
};
