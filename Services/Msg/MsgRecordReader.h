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

private:
    template <class T>
    T Fixed(uint32_t kind) {
        T value{};
        ReadField(kind, &value, sizeof(value));
        return value;
    }
};
