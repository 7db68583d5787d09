// The glyph record encoder: header, then the runs of each candidate type;
// the shortest candidate is kept.

#include "Engine/Gr/GrGlyphEncode.h"

#include "Engine/Gr/GrGlyph.h"

#include <cstdlib>

namespace {

// Clear and opaque are the two ends of the level range and the two levels that are coded as runs.
constexpr uint8_t FNT_ENCODE_CLEAR = 0;
constexpr uint8_t FNT_ENCODE_OPAQUE = 15;

// Holds one nibble per element, so two candidates can be compared by Count() before one of them is
// packed into bytes.
class CFntNibbles {
public:
    void Add(uint32_t nibble) { m_nibbles.push_back(uint8_t(nibble & 0xF)); }
    // Values below 8 take one nibble. Larger ones set bit 3 of the first nibble beside the low
    // three bits and put value / 8 in the second: 10 becomes 0xA, 1. Two nibbles reach 15 * 8 + 7
    // = 127; beyond that Add would mask off high bits.
    void AddSmall(uint32_t value) {
        if (value < 8) {
            Add(value);
            return;
        }
        Add(8 + value % 8);
        Add(value / 8);
    }
    // length must be at least 1. A nibble of 15 means that more follows, so the closing nibble is
    // always below 15: 15 gives 14, 16 gives 15, 0 and 34 gives 15, 15, 3.
    void AddRunLength(uint32_t length) {
        if (length <= 15) {
            Add(length - 1);
            return;
        }
        Add(15);
        uint32_t rest = length - 16;
        for (; rest >= 15; rest -= 15)
            Add(15);
        Add(rest);
    }
    size_t Count() const { return m_nibbles.size(); }
    void AppendBytes(std::vector<uint8_t>* out) const { FntRlePackNibbles(m_nibbles, out); }

private:
    std::vector<uint8_t> m_nibbles;
};

// The length of the run of equal levels from index.
uint32_t FntEncodeRun(const uint8_t* levels, uint32_t count, uint32_t index) {
    uint32_t end = index + 1;
    while (end < count && levels[end] == levels[index])
        ++end;
    return end - index;
}

void FntEncodeAntiAliased(const uint8_t* levels, uint32_t count, CFntNibbles* nibbles) {
    for (uint32_t i = 0; i < count;) {
        const uint8_t level = levels[i];
        nibbles->Add(level);
        uint32_t run = 1;
        // Only clear and opaque carry a run length; a level between them costs one nibble per
        // pixel, even when it repeats.
        if (level == FNT_ENCODE_CLEAR || level == FNT_ENCODE_OPAQUE) {
            run = FntEncodeRun(levels, count, i);
            nibbles->AddRunLength(run);
        }
        i += run;
    }
}

// Runs toggling from the first pixel's level; false when a pixel is neither
// clear nor opaque.
bool FntEncodeTwoLevel(const uint8_t* levels, uint32_t count, CFntNibbles* nibbles) {
    for (uint32_t i = 0; i < count;) {
        // Looking at the first pixel of a run is enough, as the rest equal it. No level is
        // written: the type nibble names the first one and each run flips it. On false the nibbles
        // are half filled and must be dropped.
        if (levels[i] != FNT_ENCODE_CLEAR && levels[i] != FNT_ENCODE_OPAQUE)
            return false;
        const uint32_t run = FntEncodeRun(levels, count, i);
        nibbles->AddRunLength(run);
        i += run;
    }
    return true;
}

CFntNibbles FntEncodeHeader(uint32_t top, uint32_t width, uint32_t height, uint32_t type) {
    CFntNibbles nibbles;
    nibbles.AddSmall(top);
    // Sides are stored minus 1, so 128 still fits the two-nibble limit of 127.
    nibbles.AddSmall(width - 1);
    nibbles.AddSmall(height - 1);
    nibbles.Add(type);
    return nibbles;
}

bool FntEncodeLevelsValid(const uint8_t* levels, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        if (levels[i] > 15)
            return false;
    }
    return true;
}

}  // namespace

void FntRlePackNibbles(const std::vector<uint8_t>& nibbles, std::vector<uint8_t>* out) {
    const size_t start = out->size();
    // The new bytes start as zero, which the |= below relies on; an odd count leaves the last high
    // nibble 0.
    out->resize(start + (nibbles.size() + 1) / 2);
    for (size_t i = 0; i < nibbles.size(); ++i)
        (*out)[start + i / 2] |= uint8_t((nibbles[i] & 0xF) << (i % 2 ? 4 : 0));
}

uint8_t FntRleQuantise(uint8_t coverage) {
    uint8_t best = 0;
    for (uint8_t k = 1; k < 16; ++k) {
        if (std::abs(int(FNT_RLE_LEVELS[k]) - coverage) < std::abs(int(FNT_RLE_LEVELS[best]) - coverage))
            best = k;
    }
    return best;
}

bool FntRleEncode(uint32_t top, uint32_t width, uint32_t height, const uint8_t* levels,
                  std::vector<uint8_t>* out) {
    // Checked before anything else: it bounds count to 128 * 128 and guarantees that levels[0]
    // exists.
    if (top > FNT_RLE_MAX_TOP || width < 1 || width > FNT_RLE_MAX_SIDE || height < 1 ||
        height > FNT_RLE_MAX_SIDE)
        return false;
    const uint32_t count = width * height;
    if (!FntEncodeLevelsValid(levels, count))
        return false;
    CFntNibbles best = FntEncodeHeader(top, width, height, FNT_RLE_ANTI_ALIASED);
    FntEncodeAntiAliased(levels, count, &best);
    const uint32_t twoLevel = levels[0] == FNT_ENCODE_CLEAR ? FNT_RLE_TWO_LEVEL_CLEAR : FNT_RLE_TWO_LEVEL_OPAQUE;
    CFntNibbles candidate = FntEncodeHeader(top, width, height, twoLevel);
    // When it applies, the two-level form saves the level nibble of each run, so it wins: one
    // opaque pixel takes 5 nibbles against 6.
    if (FntEncodeTwoLevel(levels, count, &candidate) && candidate.Count() < best.Count())
        best = candidate;
    best.AppendBytes(out);
    return true;
}

bool FntRleEncodeCoverage(uint32_t top, uint32_t width, uint32_t height, const uint8_t* coverage,
                          std::vector<uint8_t>* out) {
    std::vector<uint8_t> levels(size_t(width) * height);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = FntRleQuantise(coverage[i]);
    return FntRleEncode(top, width, height, levels.data(), out);
}

void FntRleEncodeEmpty(std::vector<uint8_t>* out) {
    const uint8_t clear = FNT_ENCODE_CLEAR;
    FntRleEncode(0, 1, 1, &clear, out);
}
