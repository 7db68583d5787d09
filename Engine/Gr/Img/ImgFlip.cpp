#include "Engine/Gr/Img/ImgFlip.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgCvt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

// ---------------------------------------------------------------------------
// Fields inside a block: 16 per-pixel values, pixel (x, y) at number 4y + x,
// pixel 0 in the lowest bits.

struct ImgFlipField {
    uint8_t offset;  // the byte where the field's bits start
    uint8_t bits;    // per pixel
};

struct ImgFlipBlockLayout {
    unsigned bytes;
    unsigned fieldCount;
    ImgFlipField fields[2];
};

// By flip kind: colour indices at byte 4 of a colour block, explicit alpha
// from byte 0, interpolated alpha indices from byte 2 of an alpha block.
constexpr ImgFlipBlockLayout s_imgFlipBlockLayouts[] = {
    {8, 1, {{4, 2}, {}}},         // "DXT1"
    {16, 2, {{0, 4}, {12, 2}}},   // "DXT2", "DXT3"
    {16, 2, {{2, 3}, {12, 2}}},   // "DXT4", "DXT5", "DXTL"
    {8, 1, {{2, 3}, {}}},         // "DXTA"
};

// sourceOf[p]: the pixel whose field pixel p takes.
struct ImgFlipPixelMap {
    uint8_t sourceOf[16];
};

// Mirrors the w x h corner of a block; other pixels keep their fields.
ImgFlipPixelMap ImgFlipMapFor(ImgDims dims, bool horizontal, bool vertical) {
    ImgFlipPixelMap map;
    for (uint32_t y = 0; y < DXT_BLOCK_CY; ++y) {
        for (uint32_t x = 0; x < DXT_BLOCK_CX; ++x) {
            const bool inside = x < dims.x && y < dims.y;
            const uint32_t fromX = inside && horizontal ? dims.x - 1 - x : x;
            const uint32_t fromY = inside && vertical ? dims.y - 1 - y : y;
            map.sourceOf[y * DXT_BLOCK_CX + x] = uint8_t(fromY * DXT_BLOCK_CX + fromX);
        }
    }
    return map;
}

void ImgFlipRemapBlock(uint8_t* block, const ImgFlipBlockLayout& layout, const ImgFlipPixelMap& map) {
    for (unsigned f = 0; f < layout.fieldCount; ++f) {
        const ImgFlipField& field = layout.fields[f];
        const unsigned fieldBytes = 2u * field.bits;  // 16 pixels
        const uint64_t mask = (uint64_t(1) << field.bits) - 1;
        uint64_t in = 0;
        std::memcpy(&in, block + field.offset, fieldBytes);
        uint64_t out = 0;
        for (unsigned pixel = 0; pixel < 16; ++pixel)
            out |= (in >> (field.bits * map.sourceOf[pixel]) & mask) << (field.bits * pixel);
        std::memcpy(block + field.offset, &out, fieldBytes);
    }
}

void ImgFlipSmall(uint8_t* block, uint32_t kind, ImgDims dims, bool horizontal, bool vertical) {
    ASSERT(dims.x && dims.y);
    ASSERT(dims.x <= DXT_BLOCK_CX);
    ASSERT(dims.y <= DXT_BLOCK_CY);
    if (!dims.x || !dims.y || dims.x > DXT_BLOCK_CX || dims.y > DXT_BLOCK_CY)
        return;
    if ((horizontal && dims.x > 1) || (vertical && dims.y > 1))
        ImgFlipRemapBlock(block, s_imgFlipBlockLayouts[kind], ImgFlipMapFor(dims, horizontal, vertical));
}

// ---------------------------------------------------------------------------
// Moving elements (pixels, or whole blocks) of a level.

template <unsigned BYTES>
void ImgFlipSwap(uint8_t* a, uint8_t* b) {
    uint8_t held[BYTES];
    std::memcpy(held, a, BYTES);
    std::memcpy(a, b, BYTES);
    std::memcpy(b, held, BYTES);
}

template <unsigned BYTES>
void ImgFlipMirrorRow(uint8_t* row, uint32_t columns) {
    for (uint32_t x = 0; x < columns / 2; ++x)
        ImgFlipSwap<BYTES>(row + size_t(x) * BYTES, row + size_t(columns - 1 - x) * BYTES);
}

// Exchanges two rows, mirroring both when horizontal.
template <unsigned BYTES>
void ImgFlipExchangeRows(uint8_t* top, uint8_t* bottom, uint32_t columns, bool horizontal) {
    for (uint32_t x = 0; x < columns; ++x) {
        const uint32_t other = horizontal ? columns - 1 - x : x;
        ImgFlipSwap<BYTES>(top + size_t(x) * BYTES, bottom + size_t(other) * BYTES);
    }
}

// Element (x, y) goes to (columns - 1 - x if horizontal, rows - 1 - y if
// vertical).
template <unsigned BYTES>
void ImgFlipElements(uint8_t* bits, uint32_t columns, uint32_t rows, uint32_t pitch, bool horizontal,
                     bool vertical) {
    uint32_t firstInPlace = 0;  // rows from here to lastInPlace stay and are mirrored in their place
    uint32_t lastInPlace = rows;
    if (vertical) {
        for (uint32_t y = 0; y < rows / 2; ++y)
            ImgFlipExchangeRows<BYTES>(bits + size_t(y) * pitch, bits + size_t(rows - 1 - y) * pitch, columns,
                                       horizontal);
        firstInPlace = rows / 2;
        lastInPlace = rows - rows / 2;
    }
    if (horizontal) {
        for (uint32_t y = firstInPlace; y < lastInPlace; ++y)
            ImgFlipMirrorRow<BYTES>(bits + size_t(y) * pitch, columns);
    }
}

// ---------------------------------------------------------------------------
// The registered flips.

template <unsigned BITS, uint32_t HORIZONTAL, uint32_t VERTICAL>
class TFlipLinear final : public CFlipInterface {
public:
    TFlipLinear() : CFlipInterface(BITS, HORIZONTAL, VERTICAL) {}

    void Flip(uint8_t* bits, ImgDims dims, uint32_t pitch) const override {
        ImgFlipElements<BITS / 8>(bits, dims.x, dims.y, pitch, HORIZONTAL, VERTICAL);
    }
};

// Blocks move like the pixels of a linear image, then each is mirrored
// inside; the endpoints stay.
template <uint32_t KIND, uint32_t HORIZONTAL, uint32_t VERTICAL>
class TFlipBlocks final : public CFlipInterface {
public:
    TFlipBlocks() : CFlipInterface(KIND, HORIZONTAL, VERTICAL) {}

    void Flip(uint8_t* bits, ImgDims dims, uint32_t pitch) const override {
        ASSERT(!(dims.x % DXT_BLOCK_CX));
        ASSERT(!(dims.y % DXT_BLOCK_CY));
        constexpr ImgFlipBlockLayout layout = s_imgFlipBlockLayouts[KIND];
        const uint32_t columns = dims.x / DXT_BLOCK_CX;
        const uint32_t rows = dims.y / DXT_BLOCK_CY;
        ImgFlipElements<layout.bytes>(bits, columns, rows, pitch, HORIZONTAL, VERTICAL);
        const ImgFlipPixelMap map = ImgFlipMapFor({DXT_BLOCK_CX, DXT_BLOCK_CY}, HORIZONTAL, VERTICAL);
        for (uint32_t y = 0; y < rows; ++y) {
            for (uint32_t x = 0; x < columns; ++x)
                ImgFlipRemapBlock(bits + size_t(y) * pitch + size_t(x) * layout.bytes, layout, map);
        }
    }
};

template <uint32_t KIND, uint32_t HORIZONTAL, uint32_t VERTICAL>
using TFlipOfKind = std::conditional_t<(KIND < 8), TFlipBlocks<KIND, HORIZONTAL, VERTICAL>,
                                       TFlipLinear<KIND, HORIZONTAL, VERTICAL>>;

// The three flips of one layout kind.
template <uint32_t KIND>
struct TFlipDirections {
    TFlipOfKind<KIND, 1, 0> m_horizontal;
    TFlipOfKind<KIND, 0, 1> m_vertical;
    TFlipOfKind<KIND, 1, 1> m_both;
};

// Every flip, registered kind by kind in the order of KINDS.
template <uint32_t... KINDS>
struct TFlipRegistry : TFlipDirections<KINDS>... {};

TFlipRegistry<IMG_FLIP_KIND_DXT1, IMG_FLIP_KIND_DXT23, IMG_FLIP_KIND_DXT45, IMG_FLIP_KIND_DXTA, 8, 16, 24, 32>
    s_flipRegistry;

// ---------------------------------------------------------------------------
// Walking the levels.

// The flip kind of a format; false (asserted) for formats without flips.
bool ImgFlipKindOf(unsigned format, uint32_t* kind) {
    switch (format) {
        case GR_FORMAT_DXT1:
            *kind = IMG_FLIP_KIND_DXT1;
            return true;
        case GR_FORMAT_DXT2:
        case GR_FORMAT_DXT3:
            *kind = IMG_FLIP_KIND_DXT23;
            return true;
        case GR_FORMAT_DXT4:
        case GR_FORMAT_DXT5:
        case GR_FORMAT_DXTL:
            *kind = IMG_FLIP_KIND_DXT45;
            return true;
        case GR_FORMAT_DXTA:
            *kind = IMG_FLIP_KIND_DXTA;
            return true;
        case GR_FORMAT_DXTN:
        case GR_FORMAT_3DC:
            ASSERT_SWITCH_DEFAULT(format);
            return false;
        default:
            *kind = ImgFmtGetBitsPerPixel(format);
            return true;
    }
}

ImgDims ImgFlipHalve(ImgDims dims) {
    return ImgLevelDims(dims, 1);
}

// Whether the level is whole blocks in every flipped direction.
bool ImgFlipIsWholeBlocks(ImgDims dims, ImgDims block, bool horizontal, bool vertical) {
    return (!horizontal || !(dims.x % block.x)) && (!vertical || !(dims.y % block.y));
}

// The level's dims with the direction that is not flipped rounded up to
// whole blocks: a partial block column or row is exact to mirror across the
// other direction.
ImgDims ImgFlipStoredDims(ImgDims dims, ImgDims block) {
    return {uint32_t((uint64_t(dims.x) + block.x - 1) / block.x * block.x),
            uint32_t((uint64_t(dims.y) + block.y - 1) / block.y * block.y)};
}

void ImgFlipSmallOfKind(uint8_t* block, uint32_t kind, ImgDims dims, bool horizontal, bool vertical) {
    using TSmallFlip = void (*)(uint8_t*, ImgDims, bool, bool);
    static constexpr TSmallFlip s_smallFlips[] = {ImgFlipSmallDxt1, ImgFlipSmallDxt23, ImgFlipSmallDxt45,
                                                  ImgFlipSmallDxta};
    s_smallFlips[kind](block, dims, horizontal, vertical);
}

// The remaining levels through an "ARGB 8888" buffer of level 0's size.
void ImgFlipBuffered(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levels, bool horizontal,
                     bool vertical) {
    const CFlipInterface* bufferedFlip = ImgCvtFindFlip(32, horizontal, vertical);
    ASSERT(bufferedFlip);
    const uint64_t bufferBytes = ImgCalcLevelBytes(GR_FORMAT_ARGB_8888, dims, 0);
    ASSERT(bufferBytes && bufferBytes <= UINT32_MAX);
    if (!bufferedFlip || !bufferBytes || bufferBytes > UINT32_MAX)
        return;
    uint8_t* buffer = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_DEFAULT, unsigned(bufferBytes), IMG_MEM_ALIGNMENT,
                                                     false, __FILE__, __LINE__, IMG_MEM_CATEGORY, 0));
    if (!buffer)
        return;
    uint8_t* const bufferLevel[1] = {buffer};
    for (unsigned level = 0; level < levels; ++level) {
        uint8_t* const imageLevel[1] = {bits[level]};
        if (!ImgBltFull(bufferLevel, GR_FORMAT_ARGB_8888, nullptr, imageLevel, format, nullptr, dims, 1, 0,
                        nullptr))
            break;
        bufferedFlip->Flip(buffer, dims, dims.x * 4);
        ImgBltFull(imageLevel, format, nullptr, bufferLevel, GR_FORMAT_ARGB_8888, nullptr, dims, 1, 0, nullptr);
        dims = ImgFlipHalve(dims);
    }
    MemFree(buffer);
}

}  // namespace

void ImgFlipSmallDxt1(uint8_t* block, ImgDims dims, bool horizontal, bool vertical) {
    ImgFlipSmall(block, IMG_FLIP_KIND_DXT1, dims, horizontal, vertical);
}

void ImgFlipSmallDxt23(uint8_t* block, ImgDims dims, bool horizontal, bool vertical) {
    ImgFlipSmall(block, IMG_FLIP_KIND_DXT23, dims, horizontal, vertical);
}

void ImgFlipSmallDxt45(uint8_t* block, ImgDims dims, bool horizontal, bool vertical) {
    ImgFlipSmall(block, IMG_FLIP_KIND_DXT45, dims, horizontal, vertical);
}

void ImgFlipSmallDxta(uint8_t* block, ImgDims dims, bool horizontal, bool vertical) {
    ImgFlipSmall(block, IMG_FLIP_KIND_DXTA, dims, horizontal, vertical);
}

void ImgFlip(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levels, bool horizontal,
             bool vertical) {
    if (!horizontal && !vertical)
        return;
    uint32_t kind = 0;
    if (!ImgFlipKindOf(format, &kind))
        return;
    const CFlipInterface* fullFlip = ImgCvtFindFlip(kind, horizontal, vertical);
    ASSERT(fullFlip);
    if (!fullFlip || !bits || !dims.x || !dims.y)
        return;
    const ImgDims block = ImgFmtGetBlockDims(format);
    unsigned level = 0;
    for (; level < levels && ImgFlipIsWholeBlocks(dims, block, horizontal, vertical); ++level) {
        fullFlip->Flip(bits[level], ImgFlipStoredDims(dims, block), ImgCalcPitch(format, dims.x, 0));
        dims = ImgFlipHalve(dims);
    }
    if (ImgFmtClassify(format) & IMG_FMT_COMPRESSED) {
        for (; level < levels && dims.x <= block.x && dims.y <= block.y; ++level) {
            ImgFlipSmallOfKind(bits[level], kind, dims, horizontal, vertical);
            dims = ImgFlipHalve(dims);
        }
    }
    if (level < levels)
        ImgFlipBuffered(bits + level, format, dims, levels - level, horizontal, vertical);
}
