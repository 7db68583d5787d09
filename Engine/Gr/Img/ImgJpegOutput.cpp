// Output rows: each component resampled to the image size, one output row
// at a time, then YCbCr to "XRGB 8888" or the grey row as it is.

#include "Engine/Gr/Img/ImgJpegInt.h"

#include "Engine/Gr/Img/ImgMem.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

uint8_t ImgJpegClampByte(int32_t value) {
    return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

// (1, 2): each sample three parts the near row, one part the far row.
void ImgJpegResampleVertical(uint8_t* out, const uint8_t* nearRow, const uint8_t* farRow, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        out[i] = uint8_t((3 * nearRow[i] + farRow[i] + 2) >> 2);
}

// (2, 1): every output sample between its two nearest inputs, weighted
// three to one; the first and last outputs copy the end samples.
void ImgJpegResampleHorizontal(uint8_t* out, const uint8_t* in, uint32_t count) {
    out[0] = in[0];
    for (uint32_t i = 1; i < count; ++i) {
        out[2 * i - 1] = uint8_t((3 * in[i - 1] + in[i] + 2) >> 2);
        out[2 * i] = uint8_t((in[i - 1] + 3 * in[i] + 2) >> 2);
    }
    out[2 * count - 1] = in[count - 1];
}

// (2, 2): the vertical blend t = 3 near + far, then the horizontal one.
void ImgJpegResampleBoth(uint8_t* out, const uint8_t* nearRow, const uint8_t* farRow, uint32_t count) {
    uint32_t previous = 3 * nearRow[0] + farRow[0];
    out[0] = uint8_t((previous + 2) >> 2);
    for (uint32_t i = 1; i < count; ++i) {
        const uint32_t current = 3 * nearRow[i] + farRow[i];
        out[2 * i - 1] = uint8_t((3 * previous + current + 8) >> 4);
        out[2 * i] = uint8_t((previous + 3 * current + 8) >> 4);
        previous = current;
    }
    out[2 * count - 1] = uint8_t((previous + 2) >> 2);
}

// Other factors: each sample repeated.
void ImgJpegResampleRepeat(uint8_t* out, const uint8_t* in, uint32_t count, uint32_t factor) {
    for (uint32_t i = 0; i < count; ++i)
        MemSet(out + size_t(i) * factor, in[i], factor);
}

// Output row y of a component at the image size: its own row, or the
// resampled row in line.
const uint8_t* ImgJpegResampleRow(const CImgJpegDecoder* decoder, const CImgJpegComponent& component, uint32_t y,
                                  uint8_t* line) {
    const uint32_t hs = decoder->m_hMax / component.m_h;
    const uint32_t vs = decoder->m_vMax / component.m_v;
    const uint32_t row = y / vs;
    const uint8_t* nearRow = component.m_samples + size_t(row) * component.m_stride;
    if (hs == 1 && vs == 1)
        return nearRow;
    if (vs == 1 && hs == 2) {
        ImgJpegResampleHorizontal(line, nearRow, component.m_width);
        return line;
    }
    if (vs == 2 && hs <= 2) {
        // The far row is the one above in the upper half of the near row's
        // span, the one below in the lower half.
        const uint32_t farIndex = y % 2 ? (row + 1 < component.m_height ? row + 1 : row) : (row ? row - 1 : 0);
        const uint8_t* farRow = component.m_samples + size_t(farIndex) * component.m_stride;
        if (hs == 1)
            ImgJpegResampleVertical(line, nearRow, farRow, component.m_width);
        else
            ImgJpegResampleBoth(line, nearRow, farRow, component.m_width);
        return line;
    }
    ImgJpegResampleRepeat(line, nearRow, component.m_width, hs);
    return line;
}

// One row of "XRGB 8888" (bytes blue, green, red, 255) from Y, Cb, Cr in
// 16.16 fixed point.
void ImgJpegColorRow(uint8_t* out, const uint8_t* luma, const uint8_t* blue, const uint8_t* red, uint32_t width) {
    for (uint32_t x = 0; x < width; ++x) {
        const int32_t base = int32_t(luma[x]) * 65536 + 32768;
        const int32_t cb = int32_t(blue[x]) - 128;
        const int32_t cr = int32_t(red[x]) - 128;
        out[4 * x] = ImgJpegClampByte((base + 116130 * cb) >> 16);
        out[4 * x + 1] = ImgJpegClampByte((base - 22554 * cb - 46802 * cr) >> 16);
        out[4 * x + 2] = ImgJpegClampByte((base + 91881 * cr) >> 16);
        out[4 * x + 3] = 255;
    }
}

}  // namespace

bool ImgJpegWriteOutput(const CImgJpegDecoder* decoder, uint8_t* output) {
    const uint32_t outputComponents = decoder->m_componentCount;
    const uint64_t lineBytes = uint64_t(8) * decoder->m_hMax * decoder->m_mcusX;
    if (lineBytes * outputComponents > MAX_ALLOC)
        return false;
    uint8_t* lines = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_DEFAULT, unsigned(lineBytes * outputComponents), 0,
                                                    false, __FILE__, __LINE__, IMG_MEM_CATEGORY, MEM_FLAG_MAY_FAIL));
    if (!lines)
        return false;
    const uint32_t width = decoder->m_width;
    for (uint32_t y = 0; y < decoder->m_height; ++y) {
        const uint8_t* rows[JPEG_MAX_COMPONENTS];
        for (uint32_t i = 0; i < outputComponents; ++i)
            rows[i] = ImgJpegResampleRow(decoder, decoder->m_components[i], y, lines + i * lineBytes);
        if (outputComponents == 3) {
            ImgJpegColorRow(output + size_t(y) * width * 4, rows[0], rows[1], rows[2], width);
        } else {
            ASSERT(outputComponents == 1);
            MemCopy(output + size_t(y) * width, rows[0], width);
        }
    }
    MemFree(lines);
    return true;
}
