/*
 * Fields are assembled and split by shifts, so neither the host's byte order nor alignment
 * matters. Loads check their range through ImgFileHolds, while stores rely on the caller for room.
 * The reader and the sink both carry a position, but the reader's stops at the end of the data and
 * the sink's counts on past its capacity.
 */
#include "Engine/Gr/Img/ImgFileBytes.h"

#include "Engine/Gr/Img/ImgDecode.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

// bytes at offset, first byte lowest (bigEndian: first byte highest); 0
// when they do not lie inside the file.
uint32_t ImgFileLoad(const uint8_t* data, uint64_t size, uint64_t offset, unsigned bytes, bool bigEndian) {
    // A refused load looks like a stored 0; a caller that must tell them apart has to ask
    // ImgFileHolds itself.
    if (!ImgFileHolds(size, offset, bytes))
        return 0;
    uint32_t value = 0;
    for (unsigned i = 0; i < bytes; ++i) {
        // Bytes 12 34 (hex) load as 0x1234 big-endian (shifts 8, 0) and as 0x3412 otherwise
        // (shifts 0, 8).
        const unsigned shift = 8 * (bigEndian ? bytes - 1 - i : i);
        value |= uint32_t(data[offset + i]) << shift;
    }
    return value;
}

void ImgFileStore(uint8_t* dest, uint32_t value, unsigned bytes, bool bigEndian) {
    for (unsigned i = 0; i < bytes; ++i)
        dest[i] = uint8_t(value >> (8 * (bigEndian ? bytes - 1 - i : i)));
}

}  // namespace

uint32_t ImgFileLoadU16(const uint8_t* data, uint64_t size, uint64_t offset) {
    return ImgFileLoad(data, size, offset, 2, false);
}

uint32_t ImgFileLoadU32(const uint8_t* data, uint64_t size, uint64_t offset) {
    return ImgFileLoad(data, size, offset, 4, false);
}

uint32_t ImgFileLoadU16Be(const uint8_t* data, uint64_t size, uint64_t offset) {
    return ImgFileLoad(data, size, offset, 2, true);
}

uint32_t ImgFileLoadU32Be(const uint8_t* data, uint64_t size, uint64_t offset) {
    return ImgFileLoad(data, size, offset, 4, true);
}

void ImgFileStoreU16(uint8_t* dest, uint32_t value) {
    ImgFileStore(dest, value, 2, false);
}

void ImgFileStoreU32(uint8_t* dest, uint32_t value) {
    ImgFileStore(dest, value, 4, false);
}

void ImgFileStoreU16Be(uint8_t* dest, uint32_t value) {
    ImgFileStore(dest, value, 2, true);
}

void ImgFileStoreU32Be(uint8_t* dest, uint32_t value) {
    ImgFileStore(dest, value, 4, true);
}

bool ImgFileHolds(uint64_t size, uint64_t offset, uint64_t bytes) {
    // The first test keeps size - offset from wrapping, and offset + bytes is never formed, as it
    // could overflow. Size 10, offset 8, bytes 4 fails because 4 > 2.
    return offset <= size && bytes <= size - offset;
}

void ImgFileReader::Bytes(uint8_t* dest, uint32_t count) {
    const uint64_t available = offset < size ? size - offset : 0;
    const uint32_t inside = available < count ? uint32_t(available) : count;
    if (inside)
        MemCopy(dest, data + offset, inside);
    MemZero(dest + inside, count - inside);
    // Only the bytes copied count: size 10, offset 8, count 5 copies 2, zeroes 3 and leaves offset
    // at 10.
    offset += inside;
}

void ImgFileSink::Put(const uint8_t* bytes, uint32_t count) {
    const uint64_t room = length < capacity ? capacity - length : 0;
    if (room)
        MemCopy(data + length, bytes, room < count ? size_t(room) : count);
    // Grows by the full count even when the copy was cut short, so length > capacity afterwards
    // means the output did not fit.
    length += count;
}

uint32_t ImgFileCountRun(const uint8_t* first, uint32_t count, uint32_t elementBytes, uint32_t stride,
                         uint32_t limit) {
    if (count > limit)
        count = limit;
    uint32_t run = count ? 1 : 0;
    // Each element is compared with the first, not its neighbour; the offset is widened because
    // run * stride may exceed 32 bits.
    while (run < count && !MemCompare(first + uint64_t(run) * stride, first, elementBytes))
        ++run;
    return run;
}

void ImgFileAssertOneLevel(unsigned levels, unsigned platform) {
    ASSERT(levels == 1);
    ASSERT(platform == TARGET_PLATFORM_WIN32);
}
