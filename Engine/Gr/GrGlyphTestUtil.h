#pragma once
// Glyph records written the way range files hold them: nibbles packed low
// first, and an anti-aliased encoder over level indices.

#include "Engine/Gr/GrGlyph.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

inline std::vector<uint8_t> GrGlyphTestPack(const std::vector<uint8_t>& nibbles) {
    std::vector<uint8_t> bytes((nibbles.size() + 1) / 2);
    for (size_t i = 0; i < nibbles.size(); ++i)
        bytes[i / 2] |= uint8_t((nibbles[i] & 0xF) << (i % 2 ? 4 : 0));
    return bytes;
}

inline void GrGlyphTestSmall(std::vector<uint8_t>* nibbles, uint32_t value) {
    if (value < 8) {
        nibbles->push_back(uint8_t(value));
    } else {
        nibbles->push_back(uint8_t(8 + value % 8));
        nibbles->push_back(uint8_t(value / 8));
    }
}

inline void GrGlyphTestRun(std::vector<uint8_t>* nibbles, uint32_t length) {
    if (length <= 15) {
        nibbles->push_back(uint8_t(length - 1));
        return;
    }
    nibbles->push_back(15);
    uint32_t rest = length - 16;
    for (; rest >= 15; rest -= 15)
        nibbles->push_back(15);
    nibbles->push_back(uint8_t(rest));
}

// An anti-aliased record of width x height level indices (0 to 15).
inline std::vector<uint8_t> GrGlyphTestEncode(uint32_t top, uint32_t width, uint32_t height,
                                              const std::vector<uint8_t>& levels) {
    std::vector<uint8_t> nibbles;
    GrGlyphTestSmall(&nibbles, top);
    GrGlyphTestSmall(&nibbles, width - 1);
    GrGlyphTestSmall(&nibbles, height - 1);
    nibbles.push_back(FNT_RLE_ANTI_ALIASED);
    for (size_t i = 0; i < levels.size();) {
        const uint8_t level = levels[i];
        nibbles.push_back(level);
        size_t run = 1;
        if (level == 0 || level == 15) {
            while (i + run < levels.size() && levels[i + run] == level)
                ++run;
            GrGlyphTestRun(&nibbles, uint32_t(run));
        }
        i += run;
    }
    return GrGlyphTestPack(nibbles);
}

// The level index nearest to coverage.
inline uint8_t GrGlyphTestQuantise(uint8_t coverage) {
    uint8_t best = 0;
    for (uint8_t k = 1; k < 16; ++k) {
        if (std::abs(int(FNT_RLE_LEVELS[k]) - coverage) < std::abs(int(FNT_RLE_LEVELS[best]) - coverage))
            best = k;
    }
    return best;
}

inline FntRangeData GrGlyphTestRange(const std::vector<uint8_t>& bytes) {
    return {bytes.data(), uint32_t(bytes.size())};
}
