// The high-quality colour block encoder: endpoints fitted in YCbCr space,
// then refined by stepping one 565 channel of one endpoint at a time, then
// fitted again by least squares in RGB (ImgDxtRefine.cpp).

#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtInt.h"
#include "Engine/Gr/Img/ImgPrec.h"

#include "Core/Common/Assert.h"

#include <cmath>
#include <utility>

namespace {

// The search stops below a mean distance of 8.0 per pixel (16.16 units).
constexpr uint32_t DXT_SEARCH_GOOD_ENOUGH_PER_PIXEL = 8u << 16;
// Three channels times two endpoints: move / 2 picks the channel and move % 2 the endpoint, so
// move 3 is green of endpoint 1.
constexpr unsigned DXT_MOVES = 6;
constexpr uint32_t DXT_ALL_TRANSPARENT_INDICES = 0xFFFFFFFF;

// step is one level of the channel within the 565 word; mask keeps a step from spilling into the
// neighbouring channel.
struct DxtChannelField {
    uint16_t mask;
    uint16_t step;
};
// Blue, green, red fields of an RGB 565 value.
constexpr DxtChannelField s_dxtChannelFields[3] = {{0x001F, 1}, {0x07E0, 32}, {0xF800, 2048}};

struct DxtPrecTables {
    const uint8_t* widen5;
    const uint8_t* widen6;
    const uint8_t* narrow5;
    const uint8_t* narrow6;
};

// The tables are looked up once, on the first call, because the 565 conversions run for every
// palette that the search tries.
const DxtPrecTables& ImgDxtPrecTables() {
    static const DxtPrecTables s_tables{ImgPrecGetTable(5, 8), ImgPrecGetTable(6, 8), ImgPrecGetTable(8, 5),
                                        ImgPrecGetTable(8, 6)};
    return s_tables;
}

uint32_t ImgDxtClampByte(int64_t value) {
    return value < 0 ? 0 : value > 255 ? 255 : static_cast<uint32_t>(value);
}

// Luma counts double. Each channel is at most 16777215, so a pixel's distance is below 2^26 and
// the sum over 16 pixels still fits in 32 bits.
uint32_t ImgDxtDistance(const DxtYCbCr& a, const DxtYCbCr& b) {
    return ImgDxtAbsDiff(a.c[DXT_CR], b.c[DXT_CR]) + 2 * ImgDxtAbsDiff(a.c[DXT_Y], b.c[DXT_Y]) +
           ImgDxtAbsDiff(a.c[DXT_CB], b.c[DXT_CB]);
}

// The negated test also sends NaN to 0. Both limits are needed because converting an out-of-range
// double to uint32_t is undefined.
uint32_t ImgDxtClampFit(double value) {
    if (!(value > 0))
        return 0;
    return value >= 4294967295.0 ? 0xFFFFFFFF : static_cast<uint32_t>(value);
}

// Three-colour blocks need endpoint 0 not above endpoint 1, four-colour blocks the reverse; equal
// endpoints stay equal. Indices are not remapped here, so this must run before the pixels are
// matched.
void ImgDxtOrderEndpoints(uint16_t endpoints[2], bool transparent) {
    if ((endpoints[0] < endpoints[1]) != transparent)
        std::swap(endpoints[0], endpoints[1]);
}

// RGB 565 of an RGB colour, each channel rounded down or up.
uint16_t ImgDxtQuantize(uint32_t rgb, uint32_t roundUp) {
    // roundUp is 0 to round down or 254 to round up: red 100 gives 3100 / 255 = 12 or 3354 / 255 =
    // 13.
    const uint32_t red = (ImgDxtRed(rgb) * 31 + roundUp) / 255;
    const uint32_t green = (ImgDxtGreen(rgb) * 63 + roundUp) / 255;
    const uint32_t blue = (ImgDxtBlue(rgb) * 31 + roundUp) / 255;
    return static_cast<uint16_t>((red << 11) | (green << 5) | blue);
}

// All pixels transparent: endpoints one apart, every index 3.
void ImgDxtEncodeTransparentColor(DxtColorBlock* block, uint32_t pixel) {
    const uint16_t color = ImgDxtNarrow565(pixel);
    // color0 must stay below color1 for index 3 to mean transparent; colour 0 has no lower
    // neighbour, so it uses the pair 0 and 1.
    block->color0 = color ? static_cast<uint16_t>(color - 1) : 0;
    block->color1 = color ? color : 1;
    block->indices = DXT_ALL_TRANSPARENT_INDICES;
}

}  // namespace

uint16_t ImgDxtNarrow565(uint32_t argb) {
    const DxtPrecTables& tables = ImgDxtPrecTables();
    return static_cast<uint16_t>((tables.narrow5[ImgDxtRed(argb)] << 11) | (tables.narrow6[ImgDxtGreen(argb)] << 5) |
                                 tables.narrow5[ImgDxtBlue(argb)]);
}

uint32_t ImgDxtWiden565(uint16_t rgb565) {
    const DxtPrecTables& tables = ImgDxtPrecTables();
    return ImgDxtPack(0, tables.widen5[rgb565 >> 11], tables.widen6[(rgb565 >> 5) & 0x3F],
                      tables.widen5[rgb565 & 0x1F]);
}

// Results are 16.16 fixed point. The luma weights add up to 65793, so white gives 65793 * 255 =
// 16777215, just under 256.0.
void ImgDxtRgbToYCbCr(DxtYCbCr* ycc, uint32_t rgb) {
    const auto red = static_cast<int32_t>(ImgDxtRed(rgb));
    const auto green = static_cast<int32_t>(ImgDxtGreen(rgb));
    const auto blue = static_cast<int32_t>(ImgDxtBlue(rgb));
    ycc->c[DXT_Y] = static_cast<uint32_t>(13992 * red + 47053 * green + 4748 * blue);
    // The negative weights of each chroma row add up to 32896, and 32896 * 255 = 8388480, so this
    // bias brings the lowest possible result to exactly 0 and the cast to unsigned loses nothing.
    ycc->c[DXT_CB] = static_cast<uint32_t>(-7540 * red - 25356 * green + 32897 * blue + 8388480);
    ycc->c[DXT_CR] = static_cast<uint32_t>(32897 * red - 29881 * green - 3015 * blue + 8388480);
}

// Scaling luma by 65536 gives 32 fraction bits, hence the 64-bit arithmetic and the final shift by
// 32. The clamp matters even for real colours: white comes out as red 256 before it. Fitted points
// can lie well outside the RGB range.
uint32_t ImgDxtYCbCrToRgb(const DxtYCbCr& ycc) {
    const int64_t y = ycc.c[DXT_Y];
    const int64_t cb = ycc.c[DXT_CB];
    const int64_t cr = ycc.c[DXT_CR];
    const uint32_t red = ImgDxtClampByte(((y - 13209184) * 65536 + cr * 103197) >> 32);
    const uint32_t green = ImgDxtClampByte(((y + 5498944) * 65536 - cb * 12272 - cr * 30688) >> 32);
    const uint32_t blue = ImgDxtClampByte(((y - 15566416) * 65536 + cb * 121613) >> 32);
    return ImgDxtPack(0, red, green, blue);
}

// The endpoints must already be in the order that the mode requires, because a decoder reads the
// mode from that order; equal endpoints are accepted for both modes.
void ImgDxtBuildPalette(uint32_t palette[4], const uint16_t endpoints[2], bool transparent) {
    ASSERTMSG(endpoints[0] == endpoints[1] || (endpoints[0] > endpoints[1]) == !transparent,
              "(endpoint[0] > endpoint[1]) == (!transparent)");
    ImgDxtPaletteOf(palette, ImgDxtWiden565(endpoints[0]), ImgDxtWiden565(endpoints[1]), transparent);
}

// Tries every entry for each pixel in the set and keeps the nearest, the lower entry on a tie.
// Three-colour callers pass entryCount 3, so that an opaque pixel cannot receive the transparent
// index 3.
void ImgDxtMatchPalette(DxtPaletteMatch* match, const uint32_t pixels[DXT_BLOCK_PIXELS],
                        const DxtYCbCr pixelsYcc[DXT_BLOCK_PIXELS], uint32_t inSet, const uint32_t palette[4],
                        unsigned entryCount) {
    ASSERT(entryCount && entryCount <= 4);
    entryCount = entryCount > 4 ? 4 : entryCount;
    DxtYCbCr paletteYcc[4];
    for (unsigned entry = 0; entry < entryCount; ++entry)
        ImgDxtRgbToYCbCr(&paletteYcc[entry], palette[entry]);
    *match = DxtPaletteMatch{};
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        if (!(inSet & (1u << i))) {
            // Pixels outside the set get index 3 and add nothing to the error or to the channel
            // sums.
            match->indices |= 3u << (2 * i);
            continue;
        }
        uint32_t bestDistance = UINT32_MAX;
        unsigned bestEntry = 0;
        for (unsigned entry = 0; entry < entryCount; ++entry) {
            const uint32_t distance = ImgDxtDistance(pixelsYcc[i], paletteYcc[entry]);
            if (distance < bestDistance) {
                bestDistance = distance;
                bestEntry = entry;
            }
        }
        match->indices |= bestEntry << (2 * i);
        match->error += bestDistance;
        const uint32_t color = palette[bestEntry];
        // The sums are signed, pixel minus palette, in the blue, green, red order of
        // s_dxtChannelFields. A positive sum means the chosen entries are too low in that channel,
        // which tells ImgDxtNudgeEndpoint which way to step.
        match->errorSum[0] += int32_t(ImgDxtBlue(pixels[i])) - int32_t(ImgDxtBlue(color));
        match->errorSum[1] += int32_t(ImgDxtGreen(pixels[i])) - int32_t(ImgDxtGreen(color));
        match->errorSum[2] += int32_t(ImgDxtRed(pixels[i])) - int32_t(ImgDxtRed(color));
    }
}

// Least squares line giving yChannel from xChannel. count must equal the number of bits set in
// inSet, as it is the divisor of the means.
void ImgDxtFitLine(double* slope, double* intercept, const DxtYCbCr points[DXT_BLOCK_PIXELS], uint32_t inSet,
                   unsigned count, unsigned xChannel, unsigned yChannel) {
    *slope = 0;
    *intercept = 0;
    ASSERT(count && xChannel < DXT_YCBCR_CHANNELS && yChannel < DXT_YCBCR_CHANNELS);
    if (!count || xChannel >= DXT_YCBCR_CHANNELS || yChannel >= DXT_YCBCR_CHANNELS)
        return;
    double sumX = 0;
    double sumY = 0;
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        if (inSet & (1u << i)) {
            sumX += points[i].c[xChannel];
            sumY += points[i].c[yChannel];
        }
    }
    const double meanX = sumX / count;
    double sxy = 0;
    double sxx = 0;
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        if (inSet & (1u << i)) {
            const double dx = points[i].c[xChannel] - meanX;
            // y need not be centred: the dx values add up to zero, so the mean of y would cancel
            // out.
            sxy += dx * points[i].c[yChannel];
            sxx += dx * dx;
        }
    }
    // With almost no spread in x, or a slope steeper than 100, the line is unreliable and a flat
    // one at the mean of y replaces it. Testing sxx first also avoids a division by zero.
    if (sxx >= 1 && std::fabs(sxy / sxx) <= 100) {
        *slope = sxy / sxx;
        *intercept = (sumY - *slope * sumX) / count;
    } else {
        *intercept = sumY / count;
    }
}

void ImgDxtFitEndpoints(uint16_t endpoints[2], const DxtYCbCr points[DXT_BLOCK_PIXELS], uint32_t inSet,
                        unsigned count, const DxtYCbCr& minimum, const DxtYCbCr& maximum, bool transparent) {
    unsigned principal = DXT_Y;
    // Luma extent is doubled to match its weight in ImgDxtDistance, so the principal channel is
    // the one with the widest weighted spread.
    uint32_t extent = 2 * (maximum.c[DXT_Y] - minimum.c[DXT_Y]);
    for (unsigned channel : {DXT_CB, DXT_CR}) {
        if (maximum.c[channel] - minimum.c[channel] > extent) {
            principal = channel;
            extent = maximum.c[channel] - minimum.c[channel];
        }
    }
    DxtYCbCr low = minimum;
    DxtYCbCr high = maximum;
    for (unsigned channel = 0; channel < DXT_YCBCR_CHANNELS; ++channel) {
        if (channel == principal)
            continue;
        double slope = 0;
        double intercept = 0;
        ImgDxtFitLine(&slope, &intercept, points, inSet, count, principal, channel);
        // The other channels are read off their fitted lines at both ends of the principal
        // channel, so low and high are points on one line through the colours rather than corners
        // of their bounding box.
        low.c[channel] = ImgDxtClampFit(intercept + slope * minimum.c[principal]);
        high.c[channel] = ImgDxtClampFit(intercept + slope * maximum.c[principal]);
    }
    // Rounding the low end down and the high end up keeps quantization from shrinking the range.
    endpoints[0] = ImgDxtQuantize(ImgDxtYCbCrToRgb(low), 0);
    endpoints[1] = ImgDxtQuantize(ImgDxtYCbCrToRgb(high), 254);
    if (endpoints[0] == endpoints[1]) {
        // Equal endpoints are moved one blue level apart. At blue 31 an increment would carry into
        // green, so endpoint 0 steps down instead: 0xFFFF twice becomes 0xFFFE and 0xFFFF.
        if ((endpoints[1] & 0x1F) == 0x1F)
            --endpoints[0];
        else
            ++endpoints[1];
    }
    ImgDxtOrderEndpoints(endpoints, transparent);
}

// Each trial starts from the best pair, so a failed step is dropped rather than built upon.
// errorSum must belong to that same pair.
void ImgDxtNudgeEndpoint(uint16_t endpoints[2], const uint16_t best[2], unsigned move,
                         const int32_t errorSum[3], bool transparent) {
    endpoints[0] = best[0];
    endpoints[1] = best[1];
    ASSERT(move < DXT_MOVES);
    if (move >= DXT_MOVES)
        return;
    const unsigned channel = move / 2;
    const DxtChannelField field = s_dxtChannelFields[channel];
    const uint32_t value = best[move % 2];
    const uint32_t moved = errorSum[channel] > 0 ? value + field.step : value - field.step;
    // A step past the end of a channel wraps inside its field, so blue 31 plus 1 becomes 0 with
    // green untouched. The search keeps such a trial only if its error is lower.
    endpoints[move % 2] = static_cast<uint16_t>((moved & field.mask) | (value & ~uint32_t(field.mask)));
    ImgDxtOrderEndpoints(endpoints, transparent);
}

// Pixels with alpha below alphaThreshold leave the set, and one such pixel is enough to force
// three-colour mode. Sets of no, one or two colours take direct paths; the others go through the
// fit, the search and the final refinement.
void ImgDxtEncodeColor(DxtColorBlock* block, const uint32_t pixels[DXT_BLOCK_PIXELS], unsigned alphaThreshold) {
    uint32_t inSet = 0;
    unsigned count = 0;
    DxtYCbCr ycc[DXT_BLOCK_PIXELS] = {};
    DxtYCbCr minimum{{UINT32_MAX, UINT32_MAX, UINT32_MAX}};
    DxtYCbCr maximum{{0, 0, 0}};
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        if (ImgDxtAlpha(pixels[i]) < alphaThreshold)
            continue;
        inSet |= 1u << i;
        ++count;
        ImgDxtRgbToYCbCr(&ycc[i], pixels[i]);
        for (unsigned channel = 0; channel < DXT_YCBCR_CHANNELS; ++channel) {
            minimum.c[channel] = ycc[i].c[channel] < minimum.c[channel] ? ycc[i].c[channel] : minimum.c[channel];
            maximum.c[channel] = ycc[i].c[channel] > maximum.c[channel] ? ycc[i].c[channel] : maximum.c[channel];
        }
    }
    if (!count) {
        ImgDxtEncodeTransparentColor(block, pixels[0]);
        return;
    }
    const bool transparent = count < DXT_BLOCK_PIXELS;
    uint32_t colors[2];
    const unsigned colorCount = ImgDxtFirstColors(colors, pixels, inSet);
    if (colorCount == 1) {
        ImgDxtEncodeOneColor(block, pixels, inSet, colors[0], transparent);
        return;
    }
    if (colorCount == 2) {
        ImgDxtEncodeTwoColors(block, pixels, inSet, colors, transparent);
        return;
    }
    const unsigned entryCount = transparent ? 3 : 4;
    const uint32_t goodEnough = count * DXT_SEARCH_GOOD_ENOUGH_PER_PIXEL;
    DxtMatchInput input;
    ImgDxtFillMatchInput(&input, pixels, ycc, inSet);
    const DxtMatchFunction matchPalette = ImgDxtChosenMatcher();
    uint16_t current[2];
    ImgDxtFitEndpoints(current, ycc, inSet, count, minimum, maximum, transparent);
    uint16_t best[2] = {current[0], current[1]};
    DxtPaletteMatch bestMatch{};
    // The highest possible error lets the first palette, from the fitted endpoints, become the
    // best one.
    bestMatch.error = UINT32_MAX;
    for (unsigned next = 0;;) {
        uint32_t palette[4];
        ImgDxtBuildPalette(palette, current, transparent);
        DxtPaletteMatch match;
        matchPalette(&match, input, palette, entryCount);
        // next is the move that follows the one just tested. If move 2 lowers the error, next is 3
        // and move 2 is repeated; once it fails, move 3 follows. Success strictly lowers the error
        // and failure advances next, so the loop ends.
        unsigned move = next;
        if (match.error < bestMatch.error) {
            // The match and its endpoints are stored together, because the indices and errorSum
            // are valid only for this pair in this order.
            bestMatch = match;
            best[0] = current[0];
            best[1] = current[1];
            if (match.error < goodEnough)
                break;
            move = next ? next - 1 : 0;  // the last move helped: try it again
        }
        if (move >= DXT_MOVES)
            break;
        ImgDxtNudgeEndpoint(current, best, move, bestMatch.errorSum, transparent);
        next = move + 1;
    }
    block->color0 = best[0];
    block->color1 = best[1];
    block->indices = bestMatch.indices;
    // The refinement receives the block already filled with the search result, so it must come
    // last.
    ImgDxtRefineColor(block, pixels, inSet, transparent);
}
