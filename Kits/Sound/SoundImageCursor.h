#pragma once
// Inside the sound kit: a read position in an encoded image held in memory,
// for the codec libraries' read, seek and tell callbacks. Never reads or
// moves outside the image.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

class CSoundImageCursor {
public:
    CSoundImageCursor(const void* image, size_t bytes) : m_image(static_cast<const uint8_t*>(image)), m_bytes(bytes) {}

    // Copies up to bytes from the position on; the bytes copied.
    size_t Read(void* out, size_t bytes) {
        const size_t count = bytes < m_bytes - m_position ? bytes : m_bytes - m_position;
        if (count > 0)
            memcpy(out, m_image + m_position, count);
        m_position += count;
        return count;
    }
    // SEEK_SET, SEEK_CUR or SEEK_END; false (the position unchanged) when
    // the target lies outside 0 .. size.
    bool Seek(int64_t offset, int whence) {
        int64_t base = 0;
        if (whence == SEEK_CUR)
            base = int64_t(m_position);
        else if (whence == SEEK_END)
            base = int64_t(m_bytes);
        else if (whence != SEEK_SET)
            return false;
        if ((offset < 0 && -offset > base) || (offset > 0 && uint64_t(offset) > m_bytes - uint64_t(base)))
            return false;
        m_position = size_t(base + offset);
        return true;
    }
    size_t Tell() const { return m_position; }
    size_t Size() const { return m_bytes; }
    bool AtEnd() const { return m_position == m_bytes; }

private:
    const uint8_t* m_image;
    size_t m_bytes;
    size_t m_position = 0;
};
