#pragma once
// Reads the size line of one chunk of a chunked body ("1a;ext=x" CR LF),
// fed in pieces of any size. Sizes above 32 bits are refused.

#include <cstdint>

class CInetChunkSizeReader {
public:
    enum EResult { CHUNK_SIZE_MORE, CHUNK_SIZE_DONE, CHUNK_SIZE_ERROR };

    // Reads up to the end of the size line; *used counts the bytes taken.
    EResult Feed(const uint8_t* data, unsigned bytes, unsigned* used);
    uint32_t GetSize() const { return uint32_t(m_size); }
    // Why the line was refused, or null.
    const char* GetError() const { return m_error; }
    void Reset() { *this = CInetChunkSizeReader(); }

private:
    enum State : uint8_t { STATE_DIGITS, STATE_EXTENSION, STATE_LF, STATE_DONE };

    EResult Refuse(const char* error);

    State m_state = STATE_DIGITS;
    bool m_anyDigit = false;
    uint64_t m_size = 0;
    const char* m_error = nullptr;
};
