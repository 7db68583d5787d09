#pragma once
// Walks an unpacked message record beside its definition, field by field:
// the shared step of the protocols that decode records into structs of their
// own. Each step checks the field's kind; a kind the definition does not
// expect, or a record shorter than its fields, marks the walk bad, and every
// later step then reads zeros.

#include "Services/Msg/MsgDef.h"

#include <cstdint>

class CMsgRecordCursor {
public:
    bool Bad() const { return m_bad; }

protected:
    // A walker that only follows the definition (a writer) has no record.
    explicit CMsgRecordCursor(const MsgFieldDef* fields, const uint8_t* record = nullptr, unsigned bytes = 0)
        : m_field(fields), m_at(record), m_end(record + bytes) {}

    // The next field of the definition when it is of this kind, else null
    // (and the walk is bad).
    const MsgFieldDef* Take(uint32_t kind);
    // The same, and a text, array or buffer must also have this bound.
    const MsgFieldDef* Take(uint32_t kind, uint32_t param);
    // Whether the definition has ended (and nothing bad happened).
    bool AtEnd() const;

    // Reading: a fixed field of the kind copied out of the record (zeros
    // when the walk is bad), raw bytes, and a pointer slot.
    void ReadField(uint32_t kind, void* value, unsigned bytes);
    void Copy(void* out, unsigned bytes);
    const uint8_t* Pointer();
    // Whether every field was read and the record held exactly them.
    bool ReadDone() const { return AtEnd() && m_at == m_end; }

    const MsgFieldDef* m_field;
    const uint8_t* m_at;
    const uint8_t* m_end;
    bool m_bad = false;
};
