/*
 * Parses a chunk's size line one byte at a time, keeping state between calls so that a piece may
 * end anywhere. Digits lead to an optional extension, then CR and LF; an error sticks until Reset.
 */
#include "Services/InetMsg/InetChunkSize.h"

#include "Services/InetMsg/InetUri.h"

CInetChunkSizeReader::EResult CInetChunkSizeReader::Refuse(const char* error) {
    m_error = error;
    return CHUNK_SIZE_ERROR;
}

CInetChunkSizeReader::EResult CInetChunkSizeReader::Feed(const uint8_t* data, unsigned bytes, unsigned* used) {
    *used = 0;
    if (m_error)
        return CHUNK_SIZE_ERROR;
    // Stopping at the LF leaves the chunk's data untaken for the caller.
    for (unsigned i = 0; i < bytes && m_state != STATE_DONE; ++i) {
        const uint8_t byte = data[i];
        *used = i + 1;
        if (m_state == STATE_DIGITS) {
            const int digit = InetHexDigit(byte);
            if (digit >= 0) {
                m_size = m_size * 16 + unsigned(digit);
                m_anyDigit = true;
                // The size was within 32 bits before this digit, so the 64-bit product cannot
                // overflow before the check.
                if (m_size > UINT32_MAX)
                    return Refuse("HTTP - invalid chunk size");
            } else if (byte == '\r' && m_anyDigit) {
                m_state = STATE_LF;
            } else if ((byte == ' ' || byte == ';') && m_anyDigit) {
                m_state = STATE_EXTENSION;
            } else {
                return Refuse("HTTP - invalid chunk size");
            }
        } else if (m_state == STATE_EXTENSION) {
            if (byte == '\r')
                m_state = STATE_LF;
        } else if (byte == '\n') {
            m_state = STATE_DONE;
        } else {
            return Refuse("HTTP - invalid chunk size line ending");
        }
    }
    return m_state == STATE_DONE ? CHUNK_SIZE_DONE : CHUNK_SIZE_MORE;
}
