// The built-in dialog image: a BC1 block image, 512 x 360, made once and
// kept in the program's compressed form.

#include "Engine/Dialog/Dialog.h"

#include "Services/Compress/CmpApi.h"

#include <mutex>

namespace {

constexpr uint32_t s_imageWidth = 512;
constexpr uint32_t s_imageHeight = 360;
constexpr uint32_t s_imageBlocksWide = s_imageWidth / 4;
constexpr uint32_t s_imageBlocksHigh = s_imageHeight / 4;
constexpr uint32_t s_imageBytes = s_imageBlocksWide * s_imageBlocksHigh * 8;

uint8_t s_imageStored[s_imageBytes];
DlgImage s_image;
std::once_flag s_imageMade;

uint16_t ImageRgb565(unsigned r, unsigned g, unsigned b) {
    return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// Ring of a pixel in an ellipse filling the image: 0 at the centre to 3 at
// the edge, 4 outside.
unsigned ImageRing(int64_t x, int64_t y) {
    const int64_t rx = 240;
    const int64_t ry = 160;
    const int64_t dx = x - 256;
    const int64_t dy = y - 180;
    const int64_t distance = dx * dx * ry * ry + dy * dy * rx * rx;
    const int64_t edge = rx * rx * ry * ry;
    return distance > edge ? 4 : unsigned(distance * 4 / (edge + 1));
}

// The rows of blocks behind the splash's progress bar (232 to 251): a dark
// trough, under the bar's orange percentage.
bool ImageIsTrough(uint32_t by) {
    return by >= 58 && by < 63;
}

// A pale gold ellipse shaded in rings, light enough inside that the
// dialogs' dark red texts read on it, crossed by the trough; blocks
// reaching outside it use the three-colour mode with transparent pixels.
void ImageMakeBlock(uint32_t bx, uint32_t by, uint8_t block[8]) {
    const bool trough = ImageIsTrough(by);
    const uint16_t bright = trough ? ImageRgb565(72, 40, 20) : ImageRgb565(220 + by / 3, 196 + by / 4, 140);
    const uint16_t dark = trough ? ImageRgb565(56, 28, 16) : ImageRgb565(190, 150, 90);
    bool outside = false;
    unsigned rings[16];
    for (unsigned i = 0; i < 16; ++i) {
        rings[i] = ImageRing(bx * 4 + i % 4, by * 4 + i / 4);
        outside = outside || rings[i] == 4;
    }
    // Four colours: 0 bright, 2, 3, 1 dark. Three: 1 bright, 2 mid, 0 dark, 3 clear.
    static constexpr unsigned fourColour[4] = {0, 2, 3, 1};
    static constexpr unsigned threeColour[5] = {1, 1, 2, 0, 3};
    const uint16_t c0 = outside ? dark : bright;
    const uint16_t c1 = outside ? bright : dark;
    uint32_t indices = 0;
    for (unsigned i = 0; i < 16; ++i)
        indices |= uint32_t(outside ? threeColour[rings[i]] : fourColour[rings[i]]) << (2 * i);
    block[0] = uint8_t(c0);
    block[1] = uint8_t(c0 >> 8);
    block[2] = uint8_t(c1);
    block[3] = uint8_t(c1 >> 8);
    for (unsigned i = 0; i < 4; ++i)
        block[4 + i] = uint8_t(indices >> (8 * i));
}

void ImageMake() {
    static uint8_t blocks[s_imageBytes];
    for (uint32_t by = 0; by < s_imageBlocksHigh; ++by) {
        for (uint32_t bx = 0; bx < s_imageBlocksWide; ++bx)
            ImageMakeBlock(bx, by, blocks + (by * s_imageBlocksWide + bx) * 8);
    }
    unsigned storedSize = 0;
    CmpCompress(s_imageStored, &storedSize, blocks, s_imageBytes, nullptr, 0, 0);
    s_image = {s_imageWidth, s_imageHeight, storedSize, s_imageStored, s_imageBytes};
}

}  // namespace

const DlgImage& DlgGetBackgroundImage() {
    std::call_once(s_imageMade, ImageMake);
    return s_image;
}
