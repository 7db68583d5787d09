#pragma once
// The server's byte records of the gadget client (create records and
// behaviour signals): little-endian, packed, read only as far as they
// reach. Client context thread only.

#include <cstdint>
#include <cstring>

namespace GadgetClient {

// Reads numbers at byte offsets of a record; a field past the record's end
// reads 0, so a short record never reads out of bounds.
class CRecordReader {
public:
    CRecordReader(const uint8_t* data, uint32_t bytes) : m_data(data), m_bytes(data ? bytes : 0) {}

    uint32_t Bytes() const { return m_bytes; }
    uint8_t U8(uint32_t at) const { return Fits(at, 1) ? m_data[at] : 0; }
    uint32_t U32(uint32_t at) const { return Read<uint32_t>(at); }
    float F32(uint32_t at) const { return Read<float>(at); }
    // count UTF-16 units into out, which always ends terminated (out holds
    // count + 1 units); the copy stops at a terminator.
    void Text16(uint32_t at, uint32_t count, char16_t* out) const;

private:
    bool Fits(uint32_t at, uint32_t width) const { return at <= m_bytes && width <= m_bytes - at; }
    template <class T>
    T Read(uint32_t at) const {
        T value = {};
        if (Fits(at, sizeof(T)))
            memcpy(&value, m_data + at, sizeof(T));
        return value;
    }

    const uint8_t* m_data;
    uint32_t m_bytes;
};

// Whether a record of the server holds the bytes its kind needs: a shorter
// one is reported with an Error line and refused; a longer one is reported
// and read as far as its kind reaches. what names the record ("create
// record of a gadget"); agentId says whose.
bool GdCliRecordFits(const char* what, uint32_t agentId, uint32_t bytes, uint32_t needed);

// Copies a terminated text (null: empty) into a buffer of units units, cut
// to fit and always terminated.
void GdCliCopyText(char16_t* out, uint32_t units, const char16_t* text);

}  // namespace GadgetClient
