// Colour blocks of one or two colours: one colour through the single-colour
// tables, two colours each at least as near as its own 565 rounding.

#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtInt.h"
#include "Engine/Gr/Img/ImgDxtTables.h"
#include "Engine/Gr/Img/ImgPrec.h"

#include <utility>

namespace {

// A channel of an RGB 565 value and of an ARGB word.
struct DxtFewChannel {
    unsigned shift565;
    unsigned bits;
    unsigned argbShift;
};
constexpr DxtFewChannel s_dxtFewChannels[3] = {{0, 5, 0}, {5, 6, 8}, {11, 5, 16}};  // blue, green, red

// A palette entry as weights of endpoint 0 and 1 over their divisor.
struct DxtEntryWeights {
    uint32_t first;
    uint32_t second;
    uint32_t divisor;
};
constexpr DxtEntryWeights s_dxtFourColorEntries[4] = {{1, 0, 1}, {0, 1, 1}, {2, 1, 3}, {1, 2, 3}};
constexpr DxtEntryWeights s_dxtThreeColorEntries[3] = {{1, 0, 1}, {0, 1, 1}, {1, 1, 2}};
constexpr uint32_t DXT_NO_FIT = UINT32_MAX;

// index(pixel) for every pixel in the set, 3 for the others.
template <typename FIndex>
uint32_t ImgDxtSetIndices(const uint32_t pixels[DXT_BLOCK_PIXELS], uint32_t inSet, FIndex index) {
    uint32_t indices = 0;
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i)
        indices |= (inSet & (1u << i) ? index(pixels[i]) : 3u) << (2 * i);
    return indices;
}

// The level whose widened value lies nearest value (the lower on a tie);
// the narrowing table can be one level off.
uint32_t ImgDxtNearestLevel(const uint8_t* widen, unsigned bits, uint32_t value) {
    const uint32_t narrowed = ImgPrecGetTable(8, bits)[value];
    uint32_t best = narrowed;
    for (uint32_t level : {narrowed - 1, narrowed + 1}) {
        if (level < (1u << bits) && ImgDxtAbsDiff(widen[level], value) < ImgDxtAbsDiff(widen[best], value))
            best = level;
    }
    return best;
}

// One channel of the two colours.
struct DxtChannelPair {
    const uint8_t* widen;
    unsigned bits;
    uint32_t value[2];
    uint32_t count[2];
    uint32_t nearest[2];
};

struct DxtPairFit {
    uint32_t level[2];
    uint32_t cost;  // count-weighted squared error; DXT_NO_FIT when none
};

// The endpoint levels near both values whose entries decode each value at
// least as near as its nearest level, with the least squared error; the
// nearest levels themselves win ties.
DxtPairFit ImgDxtFitChannelPair(const DxtChannelPair& pair, DxtEntryWeights entryA, DxtEntryWeights entryB) {
    uint32_t candidates[2][6];
    for (unsigned end = 0; end < 2; ++end) {
        for (unsigned k = 0; k < 2; ++k) {
            const uint32_t center = pair.nearest[end ^ k];
            candidates[end][3 * k] = center;
            candidates[end][3 * k + 1] = center - 1;
            candidates[end][3 * k + 2] = center + 1;
        }
    }
    const uint32_t limit[2] = {ImgDxtAbsDiff(pair.widen[pair.nearest[0]], pair.value[0]),
                               ImgDxtAbsDiff(pair.widen[pair.nearest[1]], pair.value[1])};
    DxtPairFit best{{0, 0}, DXT_NO_FIT};
    for (uint32_t first : candidates[0]) {
        for (uint32_t second : candidates[1]) {
            if (first >= (1u << pair.bits) || second >= (1u << pair.bits))
                continue;
            const uint32_t w0 = pair.widen[first];
            const uint32_t w1 = pair.widen[second];
            const uint32_t errorA = ImgDxtAbsDiff(
                ImgDxtInterpolate(w0, w1, entryA.first, entryA.second, entryA.divisor), pair.value[0]);
            const uint32_t errorB = ImgDxtAbsDiff(
                ImgDxtInterpolate(w0, w1, entryB.first, entryB.second, entryB.divisor), pair.value[1]);
            if (errorA > limit[0] || errorB > limit[1])
                continue;
            const uint32_t cost = pair.count[0] * errorA * errorA + pair.count[1] * errorB * errorB;
            if (cost < best.cost)
                best = {{first, second}, cost};
        }
    }
    return best;
}

}  // namespace

unsigned ImgDxtFirstColors(uint32_t colors[2], const uint32_t pixels[DXT_BLOCK_PIXELS], uint32_t inSet) {
    unsigned found = 0;
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        if (!(inSet & (1u << i)))
            continue;
        const uint32_t color = pixels[i] & 0x00FFFFFF;
        if ((found && color == colors[0]) || (found == 2 && color == colors[1]))
            continue;
        if (found == 2)
            return 3;
        colors[found++] = color;
    }
    return found;
}

void ImgDxtEncodeOneColor(DxtColorBlock* block, const uint32_t pixels[DXT_BLOCK_PIXELS], uint32_t inSet,
                          uint32_t color, bool transparent) {
    uint32_t endpoints[2] = {0, 0};
    for (const DxtFewChannel& channel : s_dxtFewChannels) {
        const DxtSolidFit& fit = ImgDxtSolidTable(channel.bits, transparent)[(color >> channel.argbShift) & 0xFF];
        endpoints[0] |= uint32_t(fit.first) << channel.shift565;
        endpoints[1] |= uint32_t(fit.second) << channel.shift565;
    }
    // Entry 2 lies a third of the way from endpoint 0 (four-colour mode),
    // or half way (three-colour mode); swapped, entry 3 keeps the third.
    uint32_t index = 2;
    if ((endpoints[0] < endpoints[1]) != transparent && endpoints[0] != endpoints[1]) {
        std::swap(endpoints[0], endpoints[1]);
        index = transparent ? 2 : 3;
    }
    block->color0 = static_cast<uint16_t>(endpoints[0]);
    block->color1 = static_cast<uint16_t>(endpoints[1]);
    block->indices = ImgDxtSetIndices(pixels, inSet, [index](uint32_t) { return index; });
}

void ImgDxtEncodeTwoColors(DxtColorBlock* block, const uint32_t pixels[DXT_BLOCK_PIXELS], uint32_t inSet,
                           const uint32_t colors[2], bool transparent) {
    uint32_t count[2] = {0, 0};
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        if (inSet & (1u << i))
            ++count[(pixels[i] & 0x00FFFFFF) != colors[0]];
    }
    DxtChannelPair pairs[3];
    for (unsigned c = 0; c < 3; ++c) {
        DxtChannelPair& pair = pairs[c];
        pair.bits = s_dxtFewChannels[c].bits;
        pair.widen = ImgPrecGetTable(pair.bits, 8);
        for (unsigned k = 0; k < 2; ++k) {
            pair.value[k] = (colors[k] >> s_dxtFewChannels[c].argbShift) & 0xFF;
            pair.count[k] = count[k];
            pair.nearest[k] = ImgDxtNearestLevel(pair.widen, pair.bits, pair.value[k]);
        }
    }
    // Entries of colour 0 and colour 1; with the endpoints swapped entry 0
    // of colour 0 covers entry 1, and entry 2 covers entry 3.
    const DxtEntryWeights* entries = transparent ? s_dxtThreeColorEntries : s_dxtFourColorEntries;
    const unsigned entryCount = transparent ? 3 : 4;
    uint32_t bestCost = DXT_NO_FIT;
    uint32_t bestIndex[2] = {0, 1};
    uint32_t endpoints[2] = {0, 0};
    for (uint32_t indexA : {0u, 2u}) {
        for (uint32_t indexB = 0; indexB < entryCount; ++indexB) {
            uint32_t cost = 0;
            uint32_t levels[2] = {0, 0};
            for (unsigned c = 0; c < 3 && cost != DXT_NO_FIT; ++c) {
                const DxtPairFit fit = ImgDxtFitChannelPair(pairs[c], entries[indexA], entries[indexB]);
                cost = fit.cost == DXT_NO_FIT ? DXT_NO_FIT : cost + fit.cost;
                levels[0] |= fit.level[0] << s_dxtFewChannels[c].shift565;
                levels[1] |= fit.level[1] << s_dxtFewChannels[c].shift565;
            }
            if (cost < bestCost) {
                bestCost = cost;
                bestIndex[0] = indexA;
                bestIndex[1] = indexB;
                endpoints[0] = levels[0];
                endpoints[1] = levels[1];
            }
        }
    }
    if (endpoints[0] == endpoints[1]) {
        bestIndex[0] = 0;
        bestIndex[1] = 0;
    } else if ((endpoints[0] < endpoints[1]) != transparent) {
        std::swap(endpoints[0], endpoints[1]);
        for (uint32_t& index : bestIndex)
            index = transparent && index == 2 ? 2 : index ^ 1;
    }
    block->color0 = static_cast<uint16_t>(endpoints[0]);
    block->color1 = static_cast<uint16_t>(endpoints[1]);
    const uint32_t first = colors[0];
    block->indices = ImgDxtSetIndices(pixels, inSet, [first, bestIndex](uint32_t pixel) {
        return (pixel & 0x00FFFFFF) == first ? bestIndex[0] : bestIndex[1];
    });
}
