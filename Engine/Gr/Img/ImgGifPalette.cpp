// The GIF writer's colour table: the image's own colours when there are at
// most 256, else a median cut over a histogram of 5 bits per channel.
#include "Engine/Gr/Img/ImgGif.h"

#include "Engine/Gr/Img/ImgMem.h"

#include "Core/Platform/Common/Mem.h"

namespace {

// ImgGifExactPalette fills at most 256 of these 1024 slots, so its probe loop meets either the key
// or an empty slot and ends.
constexpr unsigned IMG_GIF_COLOUR_BITS = 10;
constexpr unsigned IMG_GIF_COLOUR_SLOTS = 1u << IMG_GIF_COLOUR_BITS;
// Bit 24 lies above the 24 colour bits, so black, whose colour is 0, is stored as 0x1000000 and
// still differs from an empty slot.
constexpr uint32_t IMG_GIF_COLOUR_USED = 0x1000000;
constexpr unsigned IMG_GIF_CELL_BITS = 5;
constexpr unsigned IMG_GIF_CELL_SIDE = 1u << IMG_GIF_CELL_BITS;
constexpr unsigned IMG_GIF_CELLS = IMG_GIF_CELL_SIDE * IMG_GIF_CELL_SIDE * IMG_GIF_CELL_SIDE;
constexpr unsigned IMG_GIF_CHANNELS = 3;  // red, green, blue

// "RGB 888" pixels are stored blue, green, red.
uint32_t ImgGifPixelChannel(const uint8_t* pixel, unsigned channel) {
    return pixel[2 - channel];
}

uint32_t ImgGifPixelColour(const uint8_t* pixel) {
    return uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0];
}

// Colours seen so far and their indices.
struct ImgGifColourSet {
    uint32_t keys[IMG_GIF_COLOUR_SLOTS];  // colour | IMG_GIF_COLOUR_USED, or 0
    uint8_t indices[IMG_GIF_COLOUR_SLOTS];
};

// False when the image has more colours than the table holds.
bool ImgGifExactPalette(const uint8_t* pixels, uint32_t count, ImgGifPalette* palette, uint8_t* indices) {
    ImgGifColourSet set{};
    palette->colourCount = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t key = ImgGifPixelColour(pixels + 3 * i) | IMG_GIF_COLOUR_USED;
        // The top 10 bits of the 32-bit product choose the slot; a collision steps on to the next
        // one, wrapping from 1023 to 0.
        uint32_t slot = (key * 2654435761u) >> (32 - IMG_GIF_COLOUR_BITS);
        while (set.keys[slot] && set.keys[slot] != key)
            slot = (slot + 1) & (IMG_GIF_COLOUR_SLOTS - 1);
        if (!set.keys[slot]) {
            // Reached only for a colour not yet in the set, so an image of exactly 256 colours
            // passes however many pixels follow. On failure the palette and part of the indices
            // have already been written.
            if (palette->colourCount == IMG_GIF_PALETTE_ENTRIES)
                return false;
            set.keys[slot] = key;
            set.indices[slot] = uint8_t(palette->colourCount);
            for (unsigned channel = 0; channel < IMG_GIF_CHANNELS; ++channel)
                palette->rgb[palette->colourCount][channel] = uint8_t(ImgGifPixelChannel(pixels + 3 * i, channel));
            ++palette->colourCount;
        }
        indices[i] = set.indices[slot];
    }
    return true;
}

struct ImgGifCell {
    uint32_t count;
    // 64 bits wide, since 255 times a 32-bit pixel count does not fit in 32.
    uint64_t sums[IMG_GIF_CHANNELS];
};

// Cells lo..hi inclusive on each channel.
struct ImgGifBox {
    uint32_t lo[IMG_GIF_CHANNELS];
    uint32_t hi[IMG_GIF_CHANNELS];
    uint64_t count;
};

struct ImgGifQuantizer {
    ImgGifCell cells[IMG_GIF_CELLS];
    // Filled for occupied cells alone. The last pass looks up cells of the same pixels that were
    // counted, so it meets no unset entry.
    uint8_t cellIndices[IMG_GIF_CELLS];
    ImgGifBox boxes[IMG_GIF_PALETTE_ENTRIES];
    unsigned boxCount;
};

// Red takes the high bits and blue the low ones: coordinates 1, 2, 3 give 1 * 1024 + 2 * 32 + 3 =
// 1091.
uint32_t ImgGifCellOf(const uint32_t* coordinates) {
    return (coordinates[0] << IMG_GIF_CELL_BITS | coordinates[1]) << IMG_GIF_CELL_BITS | coordinates[2];
}

uint32_t ImgGifPixelCell(const uint8_t* pixel) {
    uint32_t coordinates[IMG_GIF_CHANNELS];
    for (unsigned channel = 0; channel < IMG_GIF_CHANNELS; ++channel)
        coordinates[channel] = ImgGifPixelChannel(pixel, channel) >> (8 - IMG_GIF_CELL_BITS);
    return ImgGifCellOf(coordinates);
}

// Calls visit(cell, coordinates) for every occupied cell of the box.
template <class F>
void ImgGifBoxVisit(const ImgGifQuantizer& quantizer, const ImgGifBox& box, F visit) {
    uint32_t at[IMG_GIF_CHANNELS];
    for (at[0] = box.lo[0]; at[0] <= box.hi[0]; ++at[0]) {
        for (at[1] = box.lo[1]; at[1] <= box.hi[1]; ++at[1]) {
            for (at[2] = box.lo[2]; at[2] <= box.hi[2]; ++at[2]) {
                const ImgGifCell& cell = quantizer.cells[ImgGifCellOf(at)];
                if (cell.count)
                    visit(cell, at);
            }
        }
    }
}

// Shrinks the box to its occupied cells and counts their pixels.
void ImgGifBoxShrink(const ImgGifQuantizer& quantizer, ImgGifBox* box) {
    // The bounds start inverted, so the first occupied cell sets both on each channel. A box
    // without occupied cells would keep lo 32 above hi 0.
    ImgGifBox shrunk{{IMG_GIF_CELL_SIDE, IMG_GIF_CELL_SIDE, IMG_GIF_CELL_SIDE}, {0, 0, 0}, 0};
    ImgGifBoxVisit(quantizer, *box, [&shrunk](const ImgGifCell& cell, const uint32_t* at) {
        for (unsigned channel = 0; channel < IMG_GIF_CHANNELS; ++channel) {
            shrunk.lo[channel] = at[channel] < shrunk.lo[channel] ? at[channel] : shrunk.lo[channel];
            shrunk.hi[channel] = at[channel] > shrunk.hi[channel] ? at[channel] : shrunk.hi[channel];
        }
        shrunk.count += cell.count;
    });
    *box = shrunk;
}

unsigned ImgGifBoxLongestChannel(const ImgGifBox& box) {
    unsigned longest = 0;
    for (unsigned channel = 1; channel < IMG_GIF_CHANNELS; ++channel) {
        // The comparison is strict, so on equal sides red wins over green and green over blue.
        if (box.hi[channel] - box.lo[channel] > box.hi[longest] - box.lo[longest])
            longest = channel;
    }
    return longest;
}

// The box most worth splitting: most pixels times longest side; null when
// every box is one cell.
ImgGifBox* ImgGifPickBox(ImgGifQuantizer* quantizer) {
    ImgGifBox* best = nullptr;
    uint64_t bestWeight = 0;
    for (unsigned i = 0; i < quantizer->boxCount; ++i) {
        ImgGifBox& box = quantizer->boxes[i];
        const unsigned channel = ImgGifBoxLongestChannel(box);
        // A box of one cell has side 0 and so weight 0, which never beats the starting bestWeight;
        // this is what ends the splitting.
        const uint64_t weight = box.count * (box.hi[channel] - box.lo[channel]);
        if (weight > bestWeight) {
            best = &box;
            bestWeight = weight;
        }
    }
    return best;
}

// Splits the box at the median of its longest side into itself and a new
// box; both keep at least one occupied cell.
void ImgGifSplitBox(ImgGifQuantizer* quantizer, ImgGifBox* box) {
    const unsigned channel = ImgGifBoxLongestChannel(*box);
    uint64_t planes[IMG_GIF_CELL_SIDE] = {};
    ImgGifBoxVisit(*quantizer, *box, [&planes, channel](const ImgGifCell& cell, const uint32_t* at) {
        planes[at[channel]] += cell.count;
    });
    // The cut stays in lo..hi-1. Planes 4, 5, 6 holding 1, 1, 6 pixels: below is 1, then 2 at
    // plane 5, where the walk stops although half is 4, leaving 4..5 and 6. Both end planes are
    // occupied because the box was shrunk, so neither half is empty.
    uint32_t cut = box->lo[channel];
    for (uint64_t below = planes[cut]; cut + 1 < box->hi[channel] && 2 * below < box->count;)
        below += planes[++cut];
    // The caller's loop guarantees a free entry. The copy has to be taken before box->hi changes,
    // as the upper half needs the old bound.
    ImgGifBox& upper = quantizer->boxes[quantizer->boxCount++];
    upper = *box;
    upper.lo[channel] = cut + 1;
    box->hi[channel] = cut;
    // Shrinking recounts the pixels and brings lo and hi back to occupied planes on all channels,
    // which the next pick and split rely on.
    ImgGifBoxShrink(*quantizer, box);
    ImgGifBoxShrink(*quantizer, &upper);
}

void ImgGifBoxColour(const ImgGifQuantizer& quantizer, const ImgGifBox& box, uint8_t* rgb) {
    uint64_t sums[IMG_GIF_CHANNELS] = {};
    ImgGifBoxVisit(quantizer, box, [&sums](const ImgGifCell& cell, const uint32_t*) {
        for (unsigned channel = 0; channel < IMG_GIF_CHANNELS; ++channel)
            sums[channel] += cell.sums[channel];
    });
    // Adding half the count rounds to nearest: a sum of 5 over 2 pixels gives (5 + 1) / 2 = 3. The
    // count must not be 0.
    for (unsigned channel = 0; channel < IMG_GIF_CHANNELS; ++channel)
        rgb[channel] = uint8_t((sums[channel] + box.count / 2) / box.count);
}

// Compares the cell's rounded mean with every entry by squared distance, so a cell may end up with
// the colour of a box other than its own. Ties keep the lower entry. The largest distance, 3 * 255
// * 255 = 195075, is far below the starting value.
uint8_t ImgGifNearestEntry(const ImgGifPalette& palette, const ImgGifCell& cell) {
    int32_t mean[IMG_GIF_CHANNELS];
    for (unsigned channel = 0; channel < IMG_GIF_CHANNELS; ++channel)
        mean[channel] = int32_t((cell.sums[channel] + cell.count / 2) / cell.count);
    unsigned best = 0;
    uint32_t bestDistance = UINT32_MAX;
    for (unsigned entry = 0; entry < palette.colourCount; ++entry) {
        uint32_t distance = 0;
        for (unsigned channel = 0; channel < IMG_GIF_CHANNELS; ++channel) {
            const int32_t difference = mean[channel] - palette.rgb[entry][channel];
            distance += uint32_t(difference * difference);
        }
        if (distance < bestDistance) {
            best = entry;
            bestDistance = distance;
        }
    }
    return uint8_t(best);
}

// Histogram, splitting, box colours, cell lookup, then pixel lookup, in that order, as each stage
// reads the one before. The cells must be zero on entry, because counts and sums are only added
// to.
void ImgGifMedianCut(const uint8_t* pixels, uint32_t count, ImgGifQuantizer* quantizer, ImgGifPalette* palette,
                     uint8_t* indices) {
    for (uint32_t i = 0; i < count; ++i) {
        ImgGifCell& cell = quantizer->cells[ImgGifPixelCell(pixels + 3 * i)];
        ++cell.count;
        for (unsigned channel = 0; channel < IMG_GIF_CHANNELS; ++channel)
            cell.sums[channel] += ImgGifPixelChannel(pixels + 3 * i, channel);
    }
    const uint32_t last = IMG_GIF_CELL_SIDE - 1;
    quantizer->boxes[0] = {{0, 0, 0}, {last, last, last}, 0};
    quantizer->boxCount = 1;
    ImgGifBoxShrink(*quantizer, &quantizer->boxes[0]);
    // Splitting can end early: a cell covers 8 x 8 x 8 colours, so more than 256 colours may still
    // occupy fewer than 256 cells.
    while (quantizer->boxCount < IMG_GIF_PALETTE_ENTRIES) {
        ImgGifBox* box = ImgGifPickBox(quantizer);
        if (!box)
            break;
        ImgGifSplitBox(quantizer, box);
    }
    palette->colourCount = quantizer->boxCount;
    for (unsigned i = 0; i < quantizer->boxCount; ++i)
        ImgGifBoxColour(*quantizer, quantizer->boxes[i], palette->rgb[i]);
    // The nearest entry is searched once per occupied cell instead of once per pixel, after all
    // box colours are final.
    for (uint32_t cell = 0; cell < IMG_GIF_CELLS; ++cell) {
        if (quantizer->cells[cell].count)
            quantizer->cellIndices[cell] = ImgGifNearestEntry(*palette, quantizer->cells[cell]);
    }
    for (uint32_t i = 0; i < count; ++i)
        indices[i] = quantizer->cellIndices[ImgGifPixelCell(pixels + 3 * i)];
}

}  // namespace

// False means that the quantizer could not be allocated. With count 0 the exact pass succeeds with
// an empty table, so the median cut always has pixels to work on.
bool ImgGifBuildPalette(const uint8_t* pixels, uint32_t count, ImgGifPalette* palette, uint8_t* indices) {
    MemZero(palette, sizeof(*palette));
    if (ImgGifExactPalette(pixels, count, palette, indices))
        return true;
    // The failed exact pass left 256 colours behind, and the median cut may fill fewer entries.
    MemZero(palette, sizeof(*palette));
    // The histogram's 32768 cells take about 1 MiB, too much to put on the stack like the colour
    // set.
    void* memory = MemAlloc(MEM_ARENA_TRANSIENT, sizeof(ImgGifQuantizer), 0, true, __FILE__, __LINE__,
                            IMG_MEM_CATEGORY, MEM_FLAG_MAY_FAIL);
    if (!memory)
        return false;
    ImgGifMedianCut(pixels, count, static_cast<ImgGifQuantizer*>(memory), palette, indices);
    MemFree(memory);
    return true;
}
