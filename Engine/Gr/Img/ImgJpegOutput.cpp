// Output rows: each component resampled to the image size, one output row
// at a time, then YCbCr to "XRGB 8888" or the grey row as it is.

#include "Engine/Gr/Img/ImgJpegInt.h"

#include "Engine/Gr/Img/ImgJpegSimd.h"
#include "Engine/Gr/Img/ImgMem.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"

namespace {

// Colour sums can leave the byte range: luma 255 with red 255 comes to 433 and is held at 255.
uint8_t ImgJpegClampByte(int32_t value) {
    return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

// 8 samples from bytes, in 16-bit lanes.
__m128i ImgJpegLoad8(const uint8_t* bytes) {
    // Reads exactly 8 bytes, so callers need no spare bytes after a row.
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes)), _mm_setzero_si128());
}

__m128i ImgJpegTimes3(__m128i values) {
    return _mm_add_epi16(_mm_slli_epi16(values, 1), values);
}

// t = 3 near + far for 8 samples from index.
__m128i ImgJpegBlend8(const uint8_t* nearRow, const uint8_t* farRow, uint32_t index) {
    // At most 4 x 255 = 1020, which leaves the 16-bit lanes room for the further weighting by 3.
    return _mm_add_epi16(ImgJpegTimes3(ImgJpegLoad8(nearRow + index)), ImgJpegLoad8(farRow + index));
}

// (1, 2): each sample three parts the near row, one part the far row.
void ImgJpegResampleVertical(uint8_t* out, const uint8_t* nearRow, const uint8_t* farRow, uint32_t count) {
    const __m128i two = _mm_set1_epi16(2);
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        // Adding 2 before the shift rounds to nearest: near 100 and far 60 give (300 + 60 + 2) >>
        // 2 = 90.
        const __m128i values = _mm_srli_epi16(_mm_add_epi16(ImgJpegBlend8(nearRow, farRow, i), two), 2);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(values, values));
    }
    // The rest uses the same formula, so a sample's value does not depend on which loop reached
    // it.
    for (; i < count; ++i)
        out[i] = uint8_t((3 * nearRow[i] + farRow[i] + 2) >> 2);
}

// (2, 2): the vertical blend t = 3 near + far, then each output between
// its two nearest t, weighted three to one; the first and last outputs
// take the end t alone. With far = near (t = 4 x sample) this is (2, 1).
void ImgJpegResampleBoth(uint8_t* out, const uint8_t* nearRow, const uint8_t* farRow, uint32_t count) {
    // Needs count of at least 1, and room in out for 2 x count samples.
    uint32_t previous = 3 * nearRow[0] + farRow[0];
    out[0] = uint8_t((previous + 2) >> 2);
    uint32_t i = 1;
    const __m128i eight = _mm_set1_epi16(8);
    // Starts at 1 because each step also reads the sample before i.
    for (; i + 8 <= count; i += 8) {
        const __m128i before = ImgJpegBlend8(nearRow, farRow, i - 1);
        const __m128i current = ImgJpegBlend8(nearRow, farRow, i);
        // The weights add up to 16, hence the 8 and the shift by 4. Samples 100 and 60 with far =
        // near have t of 400 and 240: the odd output is 1448 >> 4 = 90, the even one 1128 >> 4 =
        // 70.
        const __m128i odd = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(ImgJpegTimes3(before), current), eight), 4);
        const __m128i even = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(ImgJpegTimes3(current), before), eight), 4);
        // Outputs 2i - 1, 2i, 2i + 1, ...: odd and even ones in turn.
        const __m128i packed = _mm_packus_epi16(odd, even);
        // The odd outputs fill the lower half of packed and the even ones the upper, so the unpack
        // alternates them. The last byte written is 2i + 14, at most 2 x count - 2, which stays
        // inside the row.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i - 1),
                         _mm_unpacklo_epi8(packed, _mm_srli_si128(packed, 8)));
    }
    // The vector loop does not keep the last t, so it is worked out again. With a count of 1 both
    // loops are skipped and this t gives the second output as well.
    previous = 3 * nearRow[i - 1] + farRow[i - 1];
    for (; i < count; ++i) {
        const uint32_t current = 3 * nearRow[i] + farRow[i];
        out[2 * i - 1] = uint8_t((3 * previous + current + 8) >> 4);
        out[2 * i] = uint8_t((previous + 3 * current + 8) >> 4);
        previous = current;
    }
    out[2 * count - 1] = uint8_t((previous + 2) >> 2);
}

// Other factors: each sample repeated.
void ImgJpegResampleRepeat(uint8_t* out, const uint8_t* in, uint32_t count, uint32_t factor) {
    // Repeats horizontally only; vertical repetition comes from the caller picking the same input
    // row for several y.
    for (uint32_t i = 0; i < count; ++i)
        MemSet(out + size_t(i) * factor, in[i], factor);
}

}  // namespace

// Must be defined before the include, which takes it as the source to build. The functions below
// use ImgJpegColorLanes from ImgJpegSse2 and ImgJpegAvx2.
#define IMG_JPEG_SIMD_SOURCE "Engine/Gr/Img/ImgJpegColorLanes.inl"
#include "Engine/Gr/Img/ImgJpegSimdSets.inl"
#undef IMG_JPEG_SIMD_SOURCE

namespace {

// Eight pixels.
void ImgJpegColor8(uint8_t* out, const uint8_t* luma, const uint8_t* blue, const uint8_t* red) {
    const ImgJpegSse2::SImgJpegBgrx pixels =
        ImgJpegSse2::ImgJpegColorLanes(ImgJpegLoad8(luma), ImgJpegLoad8(blue), ImgJpegLoad8(red));
    // Two unaligned stores of four pixels each, so exactly 32 bytes are written.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pixels.m_low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), pixels.m_high);
}

// 16 samples from bytes, in 16-bit lanes.
IMG_JPEG_AVX2_TARGET __m256i ImgJpegLoad16(const uint8_t* bytes) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// 16 pixels: 0..7 in the lower halves of the vectors, 8..15 in the upper.
IMG_JPEG_AVX2_TARGET void ImgJpegColor16(uint8_t* out, const uint8_t* luma, const uint8_t* blue, const uint8_t* red) {
    const ImgJpegAvx2::SImgJpegBgrx pixels =
        ImgJpegAvx2::ImgJpegColorLanes(ImgJpegLoad16(luma), ImgJpegLoad16(blue), ImgJpegLoad16(red));
    // m_low holds pixels 0..3 and 8..11, m_high 4..7 and 12..15. Selector 0x20 joins the two lower
    // halves into 0..7, and 0x31 the upper ones into 8..15.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(pixels.m_low, pixels.m_high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32),
                        _mm256_permute2x128_si256(pixels.m_low, pixels.m_high, 0x31));
}

// Returns how many pixels were done, a multiple of 16; the caller converts the rest.
IMG_JPEG_AVX2_TARGET uint32_t ImgJpegColorRow16(uint8_t* out, const uint8_t* luma, const uint8_t* blue, const uint8_t* red,
                                         uint32_t width) {
    uint32_t x = 0;
    for (; x + 16 <= width; x += 16)
        ImgJpegColor16(out + 4 * x, luma + x, blue + x, red + x);
    // Clears the upper register halves, so that the SSE code that follows does not pay for mixing
    // with AVX state.
    _mm256_zeroupper();
    return x;
}

}  // namespace

void ImgJpegColorRow(uint8_t* out, const uint8_t* luma, const uint8_t* blue, const uint8_t* red, uint32_t width,
                     bool avx2) {
    // Each stage goes on where the one before stopped: of 45 pixels with avx2, 32 go by sixteens,
    // 8 by the eight-pixel step and 5 singly. avx2 may be true only where the processor has it.
    uint32_t x = avx2 ? ImgJpegColorRow16(out, luma, blue, red, width) : 0;
    for (; x + 8 <= width; x += 8)
        ImgJpegColor8(out + 4 * x, luma + x, blue + x, red + x);
    for (; x < width; ++x) {
        // Fixed point with 16 fraction bits, the 32768 being the rounding half; 116130 is 1.772 x
        // 65536. Luma 100, blue 178 and red 128 give the bytes 189, 83, 100, 255.
        const int32_t base = int32_t(luma[x]) * 65536 + 32768;
        const int32_t cb = int32_t(blue[x]) - 128;
        const int32_t cr = int32_t(red[x]) - 128;
        out[4 * x] = ImgJpegClampByte((base + 116130 * cb) >> 16);
        out[4 * x + 1] = ImgJpegClampByte((base - 22554 * cb - 46802 * cr) >> 16);
        out[4 * x + 2] = ImgJpegClampByte((base + 91881 * cr) >> 16);
        out[4 * x + 3] = 255;
    }
}

// The result points either into the component's own samples or at line, so it must be treated as
// read-only and used before line is filled again.
const uint8_t* ImgJpegResampleRow(const CImgJpegDecoder* decoder, const CImgJpegComponent& component, uint32_t y,
                                  uint8_t* line) {
    const uint32_t hs = decoder->m_hMax / component.m_h;
    const uint32_t vs = decoder->m_vMax / component.m_v;
    const uint32_t row = y / vs;
    const uint8_t* nearRow = component.m_samples + size_t(row) * component.m_stride;
    if (hs == 1 && vs == 1)
        return nearRow;
    if (vs == 1 && hs == 2) {
        // Passing the same row twice turns the vertical blend into 4 x sample, leaving only the
        // horizontal one.
        ImgJpegResampleBoth(line, nearRow, nearRow, component.m_width);
        return line;
    }
    if (vs == 2 && hs <= 2) {
        // The far row is the one above in the upper half of the near row's
        // span, the one below in the lower half.
        const uint32_t farIndex = y % 2 ? (row + 1 < component.m_height ? row + 1 : row) : (row ? row - 1 : 0);
        // Rows y = 4 and 5 share near row 2, with far rows 1 and 3. At the top and bottom the near
        // row is its own far row; the limit is m_height, so padding rows below the image are not
        // blended in.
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

bool ImgJpegWriteOutput(const CImgJpegDecoder* decoder, uint8_t* output) {
    const uint32_t outputComponents = decoder->m_componentCount;
    // The padded width of a full-size row. A resampled row can be longer than the image: width 101
    // at half sampling has 51 samples and yields 102.
    const uint64_t lineBytes = uint64_t(8) * decoder->m_hMax * decoder->m_mcusX;
    if (lineBytes * outputComponents > MAX_ALLOC)
        return false;
    uint8_t* lines = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_DEFAULT, unsigned(lineBytes * outputComponents), 0, false,
                                                    __FILE__, __LINE__, IMG_MEM_CATEGORY, MEM_FLAG_MAY_FAIL));
    if (!lines)
        return false;
    const uint32_t width = decoder->m_width;
    // Asked once, as the answer holds for all rows.
    const bool avx2 = CpuGetFeatures() & CPU_FEATURE_AVX2;
    for (uint32_t y = 0; y < decoder->m_height; ++y) {
        const uint8_t* rows[JPEG_MAX_COMPONENTS];
        // Each component has its own part of the line buffer, because all three rows must exist
        // together for the colour step.
        for (uint32_t i = 0; i < outputComponents; ++i)
            rows[i] = ImgJpegResampleRow(decoder, decoder->m_components[i], y, lines + i * lineBytes);
        if (outputComponents == 3) {
            ImgJpegColorRow(output + size_t(y) * width * 4, rows[0], rows[1], rows[2], width, avx2);
        } else {
            ASSERT(outputComponents == 1);
            // Copies width bytes only, leaving out any samples past the image edge. Output rows
            // follow each other without padding.
            MemCopy(output + size_t(y) * width, rows[0], width);
        }
    }
    MemFree(lines);
    return true;
}
