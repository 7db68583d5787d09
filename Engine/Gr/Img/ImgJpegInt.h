#pragma once
// The JPEG decoder's record and what its parts share: the marker and
// segment reader (ImgJpegMarkers.cpp), the entropy decoder and inverse
// transform (ImgJpegScan.cpp) and the resampling and colour output
// (ImgJpegOutput.cpp).

#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Gr/Img/ImgJpeg.h"

#include <cstdint>

inline constexpr unsigned JPEG_MAX_COMPONENTS = 3;
inline constexpr unsigned JPEG_MAX_SCAN_COMPONENTS = 4;
inline constexpr unsigned JPEG_TABLES = 4;  // of each kind
inline constexpr unsigned JPEG_BLOCK = 64;
inline constexpr unsigned JPEG_MAX_SAMPLING = 4;
inline constexpr unsigned JPEG_FAST_BITS = 11;
inline constexpr uint8_t JPEG_FAST_LONGER = 255;  // the code is longer than JPEG_FAST_BITS
inline constexpr unsigned JPEG_MAX_CODE_BITS = 16;
inline constexpr uint32_t JPEG_NO_MARKER = 255;
inline constexpr uint32_t JPEG_NO_RESTART = 0x7FFFFFFF;

// Markers (the byte after 0xFF).
enum : uint32_t {
    JPEG_MARKER_SOF0  = 0xC0,
    JPEG_MARKER_SOF1  = 0xC1,
    JPEG_MARKER_DHT   = 0xC4,
    JPEG_MARKER_RST0  = 0xD0,
    JPEG_MARKER_RST7  = 0xD7,
    JPEG_MARKER_SOI   = 0xD8,
    JPEG_MARKER_EOI   = 0xD9,
    JPEG_MARKER_SOS   = 0xDA,
    JPEG_MARKER_DQT   = 0xDB,
    JPEG_MARKER_DRI   = 0xDD,
    JPEG_MARKER_APP0  = 0xE0,
    JPEG_MARKER_APP15 = 0xEF,
    JPEG_MARKER_COM   = 0xFE,
};

// One Huffman table. Until a table is defined every code matches nothing.
struct CImgJpegHuffman {
    // The symbol index of the code that the next JPEG_FAST_BITS bits start
    // with, or JPEG_FAST_LONGER: a longer code, or symbol index 255.
    uint8_t m_fast[1u << JPEG_FAST_BITS];
    uint8_t m_sizes[256];   // code length of each symbol
    uint8_t m_values[256];  // the symbols in code order
    // Per length: the first code past that length's codes, left-aligned to
    // 16 bits; a 16-bit look-ahead below it has a code of that length.
    uint32_t m_maxCode[JPEG_MAX_CODE_BITS + 1];
    // Per length: symbol index minus code.
    int32_t m_delta[JPEG_MAX_CODE_BITS + 1];
    uint32_t m_count;  // symbols
    // AC tables: for a code of up to JPEG_FAST_BITS bits whose coefficient
    // bits follow within them too, value << 8 | run << 4 | bits of both;
    // 0 otherwise. Values are -128..127.
    int16_t m_fastAc[1u << JPEG_FAST_BITS];
};

struct CImgJpegComponent {
    uint32_t m_id;
    uint32_t m_h;  // sampling factors
    uint32_t m_v;
    uint32_t m_quant;   // table index
    uint32_t m_width;   // samples: ceil(image width x h / hmax)
    uint32_t m_height;  // ceil(image height x v / vmax)
    uint32_t m_stride;  // buffer: 8 x h x MCUs across
    uint32_t m_rows;    // buffer: 8 x v x MCUs down
    uint32_t m_dcTable;  // of the current scan
    uint32_t m_acTable;
    int32_t m_dcPred;
    void* m_memory;       // the buffer as allocated
    uint8_t* m_samples;   // its 16-byte aligned start
};

// Blocks waiting for the inverse transform: where the processor has AVX2,
// blocks go through it two at a time (ImgJpegIdctPair), the first waiting
// here for the second.
struct CImgJpegIdctQueue {
    alignas(16) int16_t m_coefs[2][JPEG_BLOCK];
    uint8_t* m_out;     // of the waiting block (m_coefs[0])
    uint32_t m_stride;
    bool m_waiting;
    bool m_pairs;       // AVX2: transform blocks in pairs
};

// The state of one decode; lives on the caller's stack.
struct CImgJpegDecoder {
    // Input window.
    const uint8_t* m_pos;
    const uint8_t* m_end;
    // The output that ImgJpegDecodeImage writes; the frame must match it.
    unsigned m_outFormat;
    ImgDims m_outDims;

    // Frame.
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_componentCount;
    uint32_t m_hMax;
    uint32_t m_vMax;
    uint32_t m_mcusX;
    uint32_t m_mcusY;
    CImgJpegComponent m_components[JPEG_MAX_COMPONENTS];

    uint16_t m_quant[JPEG_TABLES][JPEG_BLOCK];  // natural order
    CImgJpegHuffman m_dc[JPEG_TABLES];
    CImgJpegHuffman m_ac[JPEG_TABLES];

    // Entropy reader: the next bit is bit 63 of m_codeBuffer.
    uint64_t m_codeBuffer;
    uint32_t m_codeBits;   // valid bits
    uint32_t m_fakeBits;   // of those, zero bits supplied after a marker or the end
    uint32_t m_marker;     // pending marker, JPEG_NO_MARKER when none
    bool m_markerMet;      // the reader stopped at a marker or the end
    bool m_pastEnd;        // the reader ran out of input

    uint32_t m_restartInterval;  // MCUs; 0 none
    uint32_t m_restartsLeft;     // MCUs to the next restart, JPEG_NO_RESTART without

    CImgJpegIdctQueue m_idct;

    // Scan: indices into m_components.
    uint32_t m_scanCount;
    uint32_t m_scanComponents[JPEG_MAX_SCAN_COMPONENTS];
};

// Clears the record for a file of size bytes; the output format and dims
// are GR_FORMATS and 0 x 0 until set.
void ImgJpegDecoderInit(CImgJpegDecoder* decoder, const uint8_t* data, uint32_t size);

// Huffman table from its 16 counts and the values, with the AC lookup for
// an AC table; false when the counts cannot form a code.
bool ImgJpegBuildHuffman(CImgJpegHuffman* table, const uint8_t counts[JPEG_MAX_CODE_BITS], const uint8_t* values,
                         bool ac);

// Decodes the entropy data of the scan whose header was read; false when
// the data fail. Ends with the reader after the scan, any marker it met
// pending.
bool ImgJpegDecodeScan(CImgJpegDecoder* decoder);
// The inverse transform of dequantised coefficients (natural order) into
// 8 x 8 samples.
void ImgJpegIdct(const int16_t coefs[JPEG_BLOCK], uint8_t* out, uint32_t stride);
// The same transform of two blocks at once in AVX2 registers, the same
// samples; only where ImgJpegIdctPairAvailable.
void ImgJpegIdctPair(const int16_t first[JPEG_BLOCK], uint8_t* firstOut, uint32_t firstStride,
                     const int16_t second[JPEG_BLOCK], uint8_t* secondOut, uint32_t secondStride);
bool ImgJpegIdctPairAvailable();

// Output row y of a component at the image size: its own row, or the row
// resampled into line (8 x hmax x MCUs across bytes).
const uint8_t* ImgJpegResampleRow(const CImgJpegDecoder* decoder, const CImgJpegComponent& component, uint32_t y,
                                  uint8_t* line);
// One row of "XRGB 8888" (bytes blue, green, red, 255) from Y, Cb, Cr in
// 16.16 fixed point: 16 pixels a step with AVX2 when avx2 (only where the
// processor has it), then 8 with SSE2, then one at a time; every path gives
// the formula's bytes.
void ImgJpegColorRow(uint8_t* out, const uint8_t* luma, const uint8_t* blue, const uint8_t* red, uint32_t width,
                     bool avx2);
// Resamples the components to the image size and writes the output rows;
// false when its line buffers cannot be had.
bool ImgJpegWriteOutput(const CImgJpegDecoder* decoder, uint8_t* output);
