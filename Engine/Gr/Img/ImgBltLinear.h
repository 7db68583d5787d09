#pragma once
// Converters of packed pixels: the identity copy of any format and the
// per-pixel converter that unpacks each source pixel to "ARGB 8888" and
// packs it into the destination (pixel policies of ImgBltPixel.h).

#include "Engine/Gr/Img/ImgBltPixel.h"
#include "Engine/Gr/Img/ImgCvt.h"

#include <cstddef>
#include <cstring>

// Copies the rectangle unchanged, as rows of BLOCK_HEIGHT pixel rows. The
// blend marker tells the plain copy (0) from the one registered as the blend
// of a format without alpha (1); the copy is the same.
template <unsigned BITS_PER_PIXEL, unsigned BLOCK_WIDTH, unsigned BLOCK_HEIGHT, unsigned BLEND_MARKER>
class CBltNonConverting final : public CBltInterface {
public:
    static_assert(BLEND_MARKER <= 1);

    CBltNonConverting(unsigned format, uint32_t bltFlags, bool registered = true)
        : CBltInterface(format, format, bltFlags, registered) {}

    void Blt(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, ImgDims dims) const override {
        const size_t rowBytes =
            size_t((dims.x + BLOCK_WIDTH - 1) / BLOCK_WIDTH * BLOCK_WIDTH) * BITS_PER_PIXEL * BLOCK_HEIGHT / 8;
        const unsigned rows = (dims.y + BLOCK_HEIGHT - 1) / BLOCK_HEIGHT;
        if (size_t(destPitch) == rowBytes && size_t(sourcePitch) == rowBytes) {
            std::memmove(dest, source, rowBytes * rows);
            return;
        }
        for (unsigned row = 0; row < rows; ++row)
            std::memmove(dest + ptrdiff_t(row) * destPitch, source + ptrdiff_t(row) * sourcePitch, rowBytes);
    }
};

// Converts pixel by pixel: DEST_PACKER::Pack(SOURCE_UNPACKER::Unpack(pixel)).
template <class DEST_PACKER, class SOURCE_UNPACKER, unsigned DEST_BYTES, unsigned SOURCE_BYTES>
class CBltLinear : public CBltInterface {
public:
    CBltLinear(unsigned destFormat, unsigned sourceFormat, bool registered = true)
        : CBltInterface(destFormat, sourceFormat, 0, registered) {}

    void Blt(uint8_t* dest, int destPitch, const uint8_t* source, int sourcePitch, ImgDims dims) const override {
        for (unsigned row = 0; row < dims.y; ++row) {
            uint8_t* destPixel = dest + ptrdiff_t(row) * destPitch;
            const uint8_t* sourcePixel = source + ptrdiff_t(row) * sourcePitch;
            for (unsigned column = 0; column < dims.x; ++column) {
                const uint32_t argb = SOURCE_UNPACKER::Unpack(ImgBltLoadPixel<SOURCE_BYTES>(sourcePixel));
                ImgBltStorePixel<DEST_BYTES>(destPixel, DEST_PACKER::Pack(argb));
                destPixel += DEST_BYTES;
                sourcePixel += SOURCE_BYTES;
            }
        }
    }
};
