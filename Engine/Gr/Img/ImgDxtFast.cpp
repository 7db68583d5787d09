// The fast colour block encoder (endpoints on the principal axis) and the
// block of one solid colour.

#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgDxtInt.h"

#include <cmath>
#include <utility>

namespace {

// Encodes colour blocks without an iterative endpoint search, and builds blocks for one solid
// colour. The fast path estimates the direction in which the colours spread, takes the two pixels
// farthest apart along it as endpoints, orders them for four-colour mode and picks indices by
// projecting pixels onto the line between them. The solid path instead chooses two neighbouring
// 565 levels per channel and one shared index whose mix comes near the colour. Pixel alpha plays
// no part in either path.
constexpr unsigned DXT_POWER_STEPS = 4;
// The axis when the colours hardly spread: the eye's weights of red, green, blue.
constexpr int32_t s_dxtGreyAxis[3] = {148, 300, 58};

// Red, green, blue of a pixel.
void ImgDxtSplitRgb(int32_t rgb[3], uint32_t pixel) {
    rgb[0] = int32_t(ImgDxtRed(pixel));
    rgb[1] = int32_t(ImgDxtGreen(pixel));
    rgb[2] = int32_t(ImgDxtBlue(pixel));
}

int32_t ImgDxtDot(uint32_t pixel, const int32_t axis[3]) {
    int32_t rgb[3];
    ImgDxtSplitRgb(rgb, pixel);
    return rgb[0] * axis[0] + rgb[1] * axis[1] + rgb[2] * axis[2];
}

// The colours' principal axis by power iteration on their covariance,
// scaled so that its largest component is 512.
void ImgDxtPrincipalAxis(int32_t axis[3], const uint32_t pixels[DXT_BLOCK_PIXELS]) {
    int32_t minimum[3] = {255, 255, 255};
    int32_t maximum[3] = {0, 0, 0};
    int32_t sum[3] = {0, 0, 0};
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        int32_t rgb[3];
        ImgDxtSplitRgb(rgb, pixels[i]);
        for (unsigned c = 0; c < 3; ++c) {
            minimum[c] = rgb[c] < minimum[c] ? rgb[c] : minimum[c];
            maximum[c] = rgb[c] > maximum[c] ? rgb[c] : maximum[c];
            sum[c] += rgb[c];
        }
    }
    int32_t mean[3];
    // Adding 8 rounds the mean over the 16 pixels to nearest.
    for (unsigned c = 0; c < 3; ++c)
        mean[c] = (sum[c] + 8) / 16;
    int32_t covariance[3][3] = {};
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        int32_t rgb[3];
        ImgDxtSplitRgb(rgb, pixels[i]);
        for (unsigned row = 0; row < 3; ++row) {
            // The matrix is symmetric, so only its upper half is summed; the copy to float mirrors
            // it.
            for (unsigned column = row; column < 3; ++column)
                covariance[row][column] += (rgb[row] - mean[row]) * (rgb[column] - mean[column]);
        }
    }
    float matrix[3][3];
    for (unsigned row = 0; row < 3; ++row) {
        for (unsigned column = row; column < 3; ++column) {
            // The scale keeps the numbers moderate, since the iteration below does not normalise
            // between steps. The cutoff of 4 further down depends on this scale.
            matrix[row][column] = float(covariance[row][column]) * (1.0f / 255.0f);
            matrix[column][row] = matrix[row][column];
        }
    }
    float v[3];
    // The iteration starts from the channel extents, so a channel that does not vary starts at 0.
    // If all pixels are equal, the whole vector is 0.
    for (unsigned c = 0; c < 3; ++c)
        v[c] = float(maximum[c] - minimum[c]);
    for (unsigned step = 0; step < DXT_POWER_STEPS; ++step) {
        float next[3];
        for (unsigned row = 0; row < 3; ++row)
            next[row] = matrix[row][0] * v[0] + matrix[row][1] * v[1] + matrix[row][2] * v[2];
        for (unsigned c = 0; c < 3; ++c)
            v[c] = next[c];
    }
    float largest = 0;
    for (float component : v)
        largest = std::fabs(component) > largest ? std::fabs(component) : largest;
    for (unsigned c = 0; c < 3; ++c)
        axis[c] = largest <= 4 ? s_dxtGreyAxis[c] : int32_t(std::lrintf(v[c] * 512.0f / largest));
}

// Per channel (blue 5 bits, green 6, red 5) of a solid colour: the two 565
// levels to mix and where the colour sits between the lower and the upper
// level, in twelfths.
struct DxtSolidChannel {
    uint32_t first;
    uint32_t second;
    uint32_t position;  // measured from first
};

// Finds the level at or just below value, then how far value lies towards the next one. For 102 in
// 5 bits the level is 12, lo is 99, hi is 107 and twelfths is 3 * 12 / 8 = 4, giving levels 12 and
// 13 at position 4.
DxtSolidChannel ImgDxtSolidChannel(uint32_t value, unsigned bits) {
    const unsigned down = 8 - bits;
    // Subtracting value >> bits allows for the replicated low bits. 255 yields level 31 with
    // twelfths 0, so the nonexistent level 32 is not returned.
    const uint32_t level = (value - (value >> bits)) >> down;
    const uint32_t lo = (level << down) + (level >> (bits - down));
    const uint32_t hi = ((level + 1) << down) + ((level + 1) >> (bits - down));
    const uint32_t twelfths = (value - lo) * 12 / (hi - lo);
    if (twelfths < 2)
        return {level, level, twelfths};
    if (twelfths < 6)
        return {level, level + 1, twelfths};
    // Past the middle the levels trade places, so first stays the nearer one and channels that mix
    // report positions from 2 to 6. That lets their positions be averaged.
    if (twelfths < 10)
        return {level + 1, level, 12 - twelfths};
    return {level + 1, level + 1, 12 - twelfths};
}

// In four-colour mode the entries sit at 0, 4, 8 and 12 twelfths in the order 0, 2, 3, 1, and the
// limits 2, 6 and 10 are their midpoints. In three-colour mode entry 2 is the half-way mix.
uint32_t ImgDxtSolidIndex(uint32_t position, bool threeColor) {
    if (threeColor)
        return 2;
    if (position < 2)
        return 0;
    if (position < 6)
        return 2;
    return position < 10 ? 3 : 1;
}

}  // namespace

// The endpoints are rounded pixel colours in no guaranteed order, and they can be equal even when
// the pixels differ.
void ImgDxtPrincipalEndpoints(uint16_t endpoints[2], const uint32_t pixels[DXT_BLOCK_PIXELS]) {
    int32_t axis[3];
    ImgDxtPrincipalAxis(axis, pixels);
    unsigned lowest = 0;
    unsigned highest = 0;
    int32_t lowProjection = ImgDxtDot(pixels[0], axis);
    int32_t highProjection = lowProjection;
    for (unsigned i = 1; i < DXT_BLOCK_PIXELS; ++i) {
        const int32_t projection = ImgDxtDot(pixels[i], axis);
        if (projection < lowProjection) {
            lowProjection = projection;
            lowest = i;
        }
        if (projection > highProjection) {
            highProjection = projection;
            highest = i;
        }
    }
    endpoints[0] = ImgDxtNarrow565(pixels[lowest]);
    endpoints[1] = ImgDxtNarrow565(pixels[highest]);
}

// The direction points from entry 1 to entry 0, so the stops rise in the order 1, 3, 2, 0 and
// three midpoints separate them. With grey entries 255, 0, 170 and 85, grey 100 lies between the
// midpoints 42 and 127 and gets index 3. The palette must be a four-colour one.
uint32_t ImgDxtMatchByProjection(const uint32_t palette[4], const uint32_t pixels[DXT_BLOCK_PIXELS]) {
    int32_t c0[3];
    int32_t c1[3];
    ImgDxtSplitRgb(c0, palette[0]);
    ImgDxtSplitRgb(c1, palette[1]);
    const int32_t direction[3] = {c0[0] - c1[0], c0[1] - c1[1], c0[2] - c1[2]};
    int32_t stops[4];
    for (unsigned i = 0; i < 4; ++i)
        stops[i] = ImgDxtDot(palette[i], direction);
    const int32_t half = (stops[2] + stops[3]) >> 1;
    const int32_t nearC1 = (stops[1] + stops[3]) >> 1;
    const int32_t nearC0 = (stops[0] + stops[2]) >> 1;
    uint32_t indices = 0;
    for (unsigned i = 0; i < DXT_BLOCK_PIXELS; ++i) {
        const int32_t x = ImgDxtDot(pixels[i], direction);
        uint32_t index;
        if (x < half)
            index = x < nearC1 ? 1 : 3;
        else
            index = x < nearC0 ? 2 : 0;
        indices |= index << (2 * i);
    }
    return indices;
}

void ImgDxtEncodeBlockFast(DxtColorBlock* block, const uint32_t pixels[DXT_BLOCK_PIXELS]) {
    uint16_t endpoints[2];
    ImgDxtPrincipalEndpoints(endpoints, pixels);
    if (endpoints[0] == endpoints[1]) {
        *block = DxtColorBlock{endpoints[0], endpoints[0], 0};
        return;
    }
    // Four-colour mode needs endpoint 0 to be the larger; the swap comes before the palette and
    // indices are built, so nothing has to be remapped.
    if (endpoints[0] < endpoints[1])
        std::swap(endpoints[0], endpoints[1]);
    uint32_t palette[4];
    ImgDxtBuildPalette(palette, endpoints, false);
    *block = DxtColorBlock{endpoints[0], endpoints[1], ImgDxtMatchByProjection(palette, pixels)};
}

void ImgDxtEncodeSolidColorBlock(DxtColorBlock* block, uint32_t color, bool allowThreeColor) {
    const DxtSolidChannel channels[3] = {ImgDxtSolidChannel(ImgDxtBlue(color), 5),
                                         ImgDxtSolidChannel(ImgDxtGreen(color), 6),
                                         ImgDxtSolidChannel(ImgDxtRed(color), 5)};
    const unsigned shifts[3] = {0, 5, 11};
    uint32_t differing = 0;
    uint32_t positionSum = 0;
    uint32_t first = 0;
    uint32_t second = 0;
    for (unsigned c = 0; c < 3; ++c) {
        first |= channels[c].first << shifts[c];
        second |= channels[c].second << shifts[c];
        if (channels[c].first != channels[c].second) {
            ++differing;
            positionSum += channels[c].position;
        }
    }
    // One index serves all three channels, so the positions of the channels that mix are averaged,
    // rounded to nearest. Channels with equal levels are left out, as any index reproduces them.
    uint32_t position = differing ? (positionSum + differing / 2) / differing : 0;
    const bool threeColor = allowThreeColor && (position == 5 || position == 6 || !differing);
    // An exact colour without three-colour mode still needs two different endpoints. One is moved
    // by 1 and position points at the other; 0xFFFF cannot go up, so first goes down there.
    if (!differing && !threeColor) {
        if (second == 0xFFFF) {
            --first;
            position = 12;
        } else {
            ++second;
            position = 0;
        }
    }
    if ((first < second) != threeColor) {
        std::swap(first, second);
        // Swapping the endpoints reverses the direction of measurement: position 4 becomes 8, and
        // index 2 becomes 3.
        position = 12 - position;
    }
    const uint32_t index = ImgDxtSolidIndex(position, threeColor);
    block->color0 = static_cast<uint16_t>(first);
    block->color1 = static_cast<uint16_t>(second);
    // The multiplication copies the 2-bit index to all 16 pixels; index 2 gives 0xAAAAAAAA.
    block->indices = index * 0x55555555u;
}
