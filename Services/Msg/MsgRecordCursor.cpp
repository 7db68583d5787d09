/*
 * Moves through a definition and its record together: Take steps over fields, Copy over bytes. A
 * failure sets m_bad, which nothing here clears, so a caller can read on and check once at the
 * end.
 */
#include "Services/Msg/MsgRecordCursor.h"

#include <cstring>

const MsgFieldDef* CMsgRecordCursor::Take(uint32_t kind) {
    if (m_bad || !m_field || m_field->fieldType != kind) {
        m_bad = true;
        return nullptr;
    }
    return m_field++;
}

const MsgFieldDef* CMsgRecordCursor::Take(uint32_t kind, uint32_t param) {
    const bool bounded = kind == MP_STRING || kind == MP_ARRAY_FIXED || kind == MP_ARRAY_VAR_SMALL ||
                         kind == MP_BUFFER_VAR_LARGE;
    // Other kinds ignore param and are checked by kind alone.
    if (bounded && !m_bad && m_field && m_field->fieldType == kind && m_field->param != param) {
        m_bad = true;
        return nullptr;
    }
    return Take(kind);
}

bool CMsgRecordCursor::AtEnd() const {
    return !m_bad && m_field && m_field->fieldType == MP_END;
}

void CMsgRecordCursor::ReadField(uint32_t kind, void* value, unsigned bytes) {
    if (Take(kind))
        Copy(value, bytes);
    else
        memset(value, 0, bytes);
}

void CMsgRecordCursor::Copy(void* out, unsigned bytes) {
    // Nothing is copied in part: with 3 bytes left, a 4-byte read gives zeros and m_at stays put.
    if (m_bad || unsigned(m_end - m_at) < bytes) {
        m_bad = true;
        memset(out, 0, bytes);
        return;
    }
    memcpy(out, m_at, bytes);
    m_at += bytes;
}

const uint8_t* CMsgRecordCursor::Pointer() {
    const uint8_t* value = nullptr;
    Copy(&value, sizeof(value));
    return value;
}
