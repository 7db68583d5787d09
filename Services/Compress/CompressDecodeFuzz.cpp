// The one-shot decoder on arbitrary streams, and round trips through the
// encoder. The first byte picks the mode:
//   0: decode the rest (2 bytes of extra output size, 2 bytes of old-data
//      size, the old data, the stream): nothing may be read or written out
//      of bounds, and the call must end;
//   1: compress the rest, decompress, compare;
//   2: compress the rest against a prefix of it as old data (the next byte
//      gives the old data's share), decompress, compare.
#include "Services/Compress/CmpApi.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

unsigned FuzzTake16(const uint8_t** data, size_t* size) {
    if (*size < 2)
        return 0;
    const unsigned value = unsigned((*data)[0]) | unsigned((*data)[1]) << 8;
    *data += 2;
    *size -= 2;
    return value;
}

void FuzzDecode(const uint8_t* data, size_t size) {
    const unsigned extra = FuzzTake16(&data, &size);
    const unsigned oldBytes = std::min<unsigned>(FuzzTake16(&data, &size), unsigned(size));
    const std::vector<uint8_t> old(data, data + oldBytes);
    const std::vector<uint8_t> stream(data + oldBytes, data + size);
    // Exact sizes, so the sanitizer sees any access past either end.
    std::vector<uint8_t> output(stream.size() + extra);
    CmpDecompress(output.data(), unsigned(output.size()), stream.data(), unsigned(stream.size()),
                  old.empty() ? nullptr : old.data(), unsigned(old.size()));
}

void FuzzRoundTrip(const uint8_t* source, size_t sourceBytes, const uint8_t* old, size_t oldBytes) {
    std::vector<uint8_t> compressed(sourceBytes);
    unsigned compressedBytes = 0;
    CmpCompress(compressed.data(), &compressedBytes, source, unsigned(sourceBytes), old,
                unsigned(oldBytes), 0);
    compressed.resize(compressedBytes);
    std::vector<uint8_t> output(sourceBytes);
    if (!CmpDecompress(output.data(), unsigned(sourceBytes), compressed.data(), compressedBytes,
                       old, unsigned(oldBytes)) ||
        (sourceBytes && memcmp(output.data(), source, sourceBytes) != 0))
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536)
        return 0;
    const uint8_t mode = data[0] % 3;
    ++data;
    --size;
    if (mode == 0) {
        FuzzDecode(data, size);
    } else if (mode == 1) {
        FuzzRoundTrip(data, size, nullptr, 0);
    } else if (size >= 1) {
        // The old data is a copy of a prefix, so the two never overlap.
        const size_t oldBytes = (size - 1) * data[0] / 255;
        const std::vector<uint8_t> old(data + 1, data + 1 + oldBytes);
        FuzzRoundTrip(data + 1, size - 1, old.empty() ? nullptr : old.data(), old.size());
    }
    return 0;
}
