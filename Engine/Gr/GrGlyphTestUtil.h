#pragma once
// Glyph records for the tests: hand-made nibble streams packed the way
// range files hold them, and records from the glyph encoder.

#include "Engine/Gr/GrGlyph.h"
#include "Engine/Gr/GrGlyphEncode.h"

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> GrGlyphTestPack(const std::vector<uint8_t>& nibbles) {
    std::vector<uint8_t> bytes;
    FntRlePackNibbles(nibbles, &bytes);
    return bytes;
}

// The shortest record of width x height level indices (0 to 15).
inline std::vector<uint8_t> GrGlyphTestEncode(uint32_t top, uint32_t width, uint32_t height,
                                              const std::vector<uint8_t>& levels) {
    std::vector<uint8_t> record;
    FntRleEncode(top, width, height, levels.data(), &record);
    return record;
}

// The level index nearest to coverage.
inline uint8_t GrGlyphTestQuantise(uint8_t coverage) {
    return FntRleQuantise(coverage);
}

inline FntRangeData GrGlyphTestRange(const std::vector<uint8_t>& bytes) {
    return {bytes.data(), uint32_t(bytes.size())};
}
