#pragma once
// Byte work shared by the readers and writers of the common image files
// (TGA, BMP, PSD, PCX, DCX): fields read from a file held in memory that
// never look past its end, fields stored byte by byte, a bounded output,
// the run counting of the run-length coders, and the probe and decode
// prologue of the one-level readers.

#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

// Fields at an offset of a file of size bytes; a field that does not lie
// wholly inside the file reads as 0.
uint32_t ImgFileLoadU16(const uint8_t* data, uint64_t size, uint64_t offset);
uint32_t ImgFileLoadU32(const uint8_t* data, uint64_t size, uint64_t offset);
uint32_t ImgFileLoadU16Be(const uint8_t* data, uint64_t size, uint64_t offset);
uint32_t ImgFileLoadU32Be(const uint8_t* data, uint64_t size, uint64_t offset);

// Fields stored least significant byte first (Be: most significant first).
void ImgFileStoreU16(uint8_t* dest, uint32_t value);
void ImgFileStoreU32(uint8_t* dest, uint32_t value);
void ImgFileStoreU16Be(uint8_t* dest, uint32_t value);
void ImgFileStoreU32Be(uint8_t* dest, uint32_t value);

// True when offset + bytes lies inside size (no overflow).
bool ImgFileHolds(uint64_t size, uint64_t offset, uint64_t bytes);

// Reads a byte stream; past its end every byte reads as 0 (the offset
// stops at the end).
struct ImgFileReader {
    const uint8_t* data;
    uint64_t size;
    uint64_t offset;

    uint8_t Byte() {
        const uint8_t value = offset < size ? data[offset] : 0;
        offset += offset < size;
        return value;
    }
    // count bytes to dest, zeros for those past the end.
    void Bytes(uint8_t* dest, uint32_t count);
    bool AtEnd() const { return offset >= size; }
};

// Writes into a space of capacity bytes: bytes past its end are counted in
// length but not written, so a coder learns its full length either way.
struct ImgFileSink {
    uint8_t* data;
    uint64_t capacity;
    uint64_t length;

    void Put(uint8_t value) {
        if (length < capacity)
            data[length] = value;
        ++length;
    }
    void Put(const uint8_t* bytes, uint32_t count);
    // Rewrites a byte already put.
    void Set(uint64_t at, uint8_t value) {
        if (at < capacity)
            data[at] = value;
    }
};

// How many elements of elementBytes bytes, stride bytes apart, from first
// on (count of them available) are equal to the first, up to limit; 0 when
// count is 0.
uint32_t ImgFileCountRun(const uint8_t* first, uint32_t count, uint32_t elementBytes, uint32_t stride,
                         uint32_t limit);

// Asserts "levels == 1" and "platform == TARGET_PLATFORM_WIN32".
void ImgFileAssertOneLevel(unsigned levels, unsigned platform);

// The probe of a one-level reader whose Parse fills a header that holds
// its format and dims.
template <class Header, bool (*Parse)(const uint8_t*, uint32_t, Header*)>
bool ImgFileReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels) {
    Header header;
    if (!Parse(data, size, &header))
        return false;
    *format = header.format;
    *dims = header.dims;
    *levels = 1;
    return true;
}

// The start of its decode: false unless the file parses to the format and
// dims the probe reported (the level buffers were made for them).
template <class Header, bool (*Parse)(const uint8_t*, uint32_t, Header*)>
bool ImgFileParseForDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                           unsigned platform, Header* header) {
    ImgFileAssertOneLevel(levels, platform);
    return Parse(data, size, header) && header->format == format && header->dims == dims;
}
