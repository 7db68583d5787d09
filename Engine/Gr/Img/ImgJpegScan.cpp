// Entropy decoding: Huffman tables, the bit reader, blocks, restart
// intervals and the walk of a scan's blocks.

#include "Engine/Gr/Img/ImgJpegInt.h"

#include "Core/Platform/Common/Mem.h"

#include <emmintrin.h>

#include <cstdint>

namespace {

// Natural position of each zig-zag index; the indices a run can reach past
// 63 land on 63.
constexpr uint8_t s_imgJpegScanZigZag[JPEG_BLOCK + 16] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13,
    6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
    39, 46, 53, 60, 61, 54, 47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63,
};

constexpr uint32_t IMG_JPEG_MAX_DC_CATEGORY = 15;

int16_t ImgJpegClamp16(int64_t value) {
    return int16_t(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

// The entropy reader's bit buffer and count, held apart from the decoder
// while a block decodes, so that they stay in registers.
struct CImgJpegBits {
    uint64_t m_buffer;
    uint32_t m_count;
};

// The top count bits (1 to 16) of the buffer.
uint32_t ImgJpegPeek(const CImgJpegBits& bits, uint32_t count) {
    return uint32_t(bits.m_buffer >> (64 - count));
}

// The next byte of entropy data: 0xFF 0x00 is 0xFF; at a marker (fill bytes
// 0xFF skipped) or the end the reader stops and answers 0.
uint32_t ImgJpegNextDataByte(CImgJpegDecoder* decoder) {
    if (decoder->m_pos >= decoder->m_end) {
        decoder->m_markerMet = true;
        decoder->m_pastEnd = true;
        return 0;
    }
    const uint32_t byte = *decoder->m_pos++;
    if (byte != 0xFF)
        return byte;
    while (decoder->m_pos < decoder->m_end && *decoder->m_pos == 0xFF)
        ++decoder->m_pos;
    if (decoder->m_pos < decoder->m_end && *decoder->m_pos == 0) {
        ++decoder->m_pos;
        return byte;
    }
    decoder->m_markerMet = true;
    if (decoder->m_pos < decoder->m_end)
        decoder->m_marker = *decoder->m_pos++;
    else
        decoder->m_pastEnd = true;
    return 0;
}

// Fills the bit buffer to more than 24 bits a byte at a time. Once the
// reader has stopped it supplies zero bits.
[[gnu::noinline]] CImgJpegBits ImgJpegFillBytes(CImgJpegDecoder* decoder, CImgJpegBits bits) {
    while (bits.m_count <= 24) {
        const uint32_t byte = decoder->m_markerMet ? 0 : ImgJpegNextDataByte(decoder);
        if (decoder->m_markerMet)
            decoder->m_fakeBits += 8;
        bits.m_buffer |= uint64_t(byte) << (56 - bits.m_count);
        bits.m_count += 8;
    }
    return bits;
}

// Fills the bit buffer to more than 24 bits: four bytes at once where none
// of them is 0xFF (no stuffed byte, no marker) and the input holds them,
// else a byte at a time; so the reader meets a marker or the end of the
// input where the bytewise fill alone would.
inline CImgJpegBits ImgJpegFill(CImgJpegDecoder* decoder, CImgJpegBits bits) {
    if (bits.m_count <= 32 && !decoder->m_markerMet && decoder->m_end - decoder->m_pos >= 4) {
        const uint8_t* in = decoder->m_pos;
        const uint32_t word = uint32_t(in[0]) << 24 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 8 | in[3];
        // A byte of ~word is zero where word's byte is 0xFF.
        const uint32_t inverse = ~word;
        if (!((inverse - 0x01010101u) & ~inverse & 0x80808080u)) {
            bits.m_buffer |= uint64_t(word) << (32 - bits.m_count);
            bits.m_count += 32;
            decoder->m_pos += 4;
            return bits;
        }
    }
    return ImgJpegFillBytes(decoder, bits);
}

// The next symbol of the table; false when no code matches.
inline bool ImgJpegDecodeSymbol(CImgJpegDecoder* decoder, CImgJpegBits* bits, const CImgJpegHuffman& table,
                                uint32_t* symbol) {
    if (bits->m_count < JPEG_MAX_CODE_BITS)
        *bits = ImgJpegFill(decoder, *bits);
    uint32_t index = table.m_fast[ImgJpegPeek(*bits, JPEG_FAST_BITS)];
    uint32_t size;
    const uint32_t look = ImgJpegPeek(*bits, JPEG_MAX_CODE_BITS);
    if (index != JPEG_FAST_LONGER) {
        size = table.m_sizes[index];
    } else if (look < table.m_maxCode[JPEG_FAST_BITS] && table.m_count > JPEG_FAST_LONGER) {
        // The short code of symbol index 255, which reads as "longer".
        size = table.m_sizes[index];
    } else {
        for (size = JPEG_FAST_BITS + 1; size <= JPEG_MAX_CODE_BITS && look >= table.m_maxCode[size]; ++size) {
        }
        if (size > JPEG_MAX_CODE_BITS)
            return false;
        index = uint32_t(int32_t(ImgJpegPeek(*bits, size)) + table.m_delta[size]);
        if (index >= table.m_count)
            return false;
    }
    bits->m_buffer <<= size;
    bits->m_count -= size;
    *symbol = table.m_values[index];
    return true;
}

// The value of size category count (1 to 15) that its bits give.
int32_t ImgJpegExtend(uint32_t value, uint32_t count) {
    return value < (1u << (count - 1)) ? int32_t(value) - int32_t((1u << count) - 1) : int32_t(value);
}

// The next count bits (1 to 15) as a signed value of that size category.
inline int32_t ImgJpegReceiveExtend(CImgJpegDecoder* decoder, CImgJpegBits* bits, uint32_t count) {
    if (bits->m_count < count)
        *bits = ImgJpegFill(decoder, *bits);
    const uint32_t value = ImgJpegPeek(*bits, count);
    bits->m_buffer <<= count;
    bits->m_count -= count;
    return ImgJpegExtend(value, count);
}

// The AC coefficients of a block from position 1; false when the data
// fail. Answers whether one was coded.
inline bool ImgJpegDecodeAc(CImgJpegDecoder* decoder, CImgJpegBits* bits, const CImgJpegHuffman& table,
                            const uint16_t* quant, int16_t coefs[JPEG_BLOCK], bool* acCoded) {
    for (uint32_t k = 1; k < JPEG_BLOCK;) {
        if (bits->m_count < JPEG_MAX_CODE_BITS)
            *bits = ImgJpegFill(decoder, *bits);
        const int32_t fast = table.m_fastAc[ImgJpegPeek(*bits, JPEG_FAST_BITS)];
        if (fast) {
            const uint32_t length = uint32_t(fast) & 15;
            bits->m_buffer <<= length;
            bits->m_count -= length;
            k += (uint32_t(fast) >> 4) & 15;
            const uint32_t position = s_imgJpegScanZigZag[k++];
            coefs[position] = int16_t((fast >> 8) * int32_t(quant[position]));
            *acCoded = true;
            continue;
        }
        uint32_t symbol;
        if (!ImgJpegDecodeSymbol(decoder, bits, table, &symbol))
            return false;
        const uint32_t run = symbol >> 4;
        const uint32_t size = symbol & 15;
        if (!size) {
            if (run != 15)
                break;
            k += 16;
            continue;
        }
        k += run;
        const uint32_t position = s_imgJpegScanZigZag[k++];
        // Below 2^15 times below 2^8.
        coefs[position] = ImgJpegClamp16(ImgJpegReceiveExtend(decoder, bits, size) * int32_t(quant[position]));
        *acCoded = true;
    }
    return true;
}

// One block's coefficients, dequantised; false when the data fail.
// *acCoded says whether an AC coefficient was coded.
bool ImgJpegDecodeCoefs(CImgJpegDecoder* decoder, CImgJpegComponent* component, int16_t coefs[JPEG_BLOCK],
                        bool* acCoded) {
    const uint16_t* quant = decoder->m_quant[component->m_quant];
    CImgJpegBits bits = {decoder->m_codeBuffer, decoder->m_codeBits};
    uint32_t category;
    bool decoded = ImgJpegDecodeSymbol(decoder, &bits, decoder->m_dc[component->m_dcTable], &category) &&
                   category <= IMG_JPEG_MAX_DC_CATEGORY;
    if (decoded) {
        const int32_t diff = category ? ImgJpegReceiveExtend(decoder, &bits, category) : 0;
        component->m_dcPred = int32_t(uint32_t(component->m_dcPred) + uint32_t(diff));
        coefs[0] = ImgJpegClamp16(int64_t(component->m_dcPred) * quant[0]);
        *acCoded = false;
        decoded = ImgJpegDecodeAc(decoder, &bits, decoder->m_ac[component->m_acTable], quant, coefs, acCoded);
    }
    decoder->m_codeBuffer = bits.m_buffer;
    decoder->m_codeBits = bits.m_count;
    return decoded;
}

// Transforms the block of coefficients into out, or leaves it waiting for
// a second to go with it.
void ImgJpegTransformBlock(CImgJpegIdctQueue* queue, const int16_t coefs[JPEG_BLOCK], uint8_t* out,
                           uint32_t stride) {
    if (!queue->m_pairs) {
        ImgJpegIdct(coefs, out, stride);
    } else if (queue->m_waiting) {
        ImgJpegIdctPair(queue->m_coefs[0], queue->m_out, queue->m_stride, coefs, out, stride);
        queue->m_waiting = false;
    } else {
        queue->m_out = out;
        queue->m_stride = stride;
        queue->m_waiting = true;
    }
}

bool ImgJpegDecodeBlock(CImgJpegDecoder* decoder, CImgJpegComponent* component, uint8_t* out) {
    CImgJpegIdctQueue* queue = &decoder->m_idct;
    // The free slot. Eight stores written out: as a loop the compiler may
    // make it a string store, whose start-up costs more than the zeroing.
    int16_t* coefs = queue->m_coefs[queue->m_waiting ? 1 : 0];
    __m128i* rows = reinterpret_cast<__m128i*>(coefs);
    const __m128i zero = _mm_setzero_si128();
    _mm_store_si128(rows, zero);
    _mm_store_si128(rows + 1, zero);
    _mm_store_si128(rows + 2, zero);
    _mm_store_si128(rows + 3, zero);
    _mm_store_si128(rows + 4, zero);
    _mm_store_si128(rows + 5, zero);
    _mm_store_si128(rows + 6, zero);
    _mm_store_si128(rows + 7, zero);
    bool acCoded;
    if (!ImgJpegDecodeCoefs(decoder, component, coefs, &acCoded))
        return false;
    if (acCoded) {
        ImgJpegTransformBlock(queue, coefs, out, component->m_stride);
        return true;
    }
    // Only DC: the transform gives one value, the same as its full path.
    const int32_t value = ((coefs[0] + 4) >> 3) + 128;
    const __m128i samples = _mm_set1_epi8(char(value < 0 ? 0 : value > 255 ? 255 : value));
    for (unsigned row = 0; row < 8; ++row)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + size_t(row) * component->m_stride), samples);
    return true;
}

void ImgJpegResetReader(CImgJpegDecoder* decoder) {
    decoder->m_codeBuffer = 0;
    decoder->m_codeBits = 0;
    decoder->m_fakeBits = 0;
    decoder->m_markerMet = false;
    for (CImgJpegComponent& component : decoder->m_components)
        component.m_dcPred = 0;
    decoder->m_restartsLeft = decoder->m_restartInterval ? decoder->m_restartInterval : JPEG_NO_RESTART;
}

// At the end of a restart interval the reader must stand at a marker: the
// bits left are the padding of the last byte. RST0..RST7 restart the
// reader (*more); any other marker ends the scan, pending.
bool ImgJpegRestart(CImgJpegDecoder* decoder, bool* more) {
    const uint32_t dataBits = decoder->m_codeBits > decoder->m_fakeBits ? decoder->m_codeBits - decoder->m_fakeBits : 0;
    if (dataBits >= 8)
        return false;
    if (!decoder->m_markerMet) {
        if (decoder->m_pos >= decoder->m_end || *decoder->m_pos != 0xFF)
            return false;
        while (decoder->m_pos < decoder->m_end && *decoder->m_pos == 0xFF)
            ++decoder->m_pos;
        if (decoder->m_pos >= decoder->m_end || *decoder->m_pos == 0)
            return false;
        decoder->m_marker = *decoder->m_pos++;
    } else if (decoder->m_marker == JPEG_NO_MARKER) {
        return false;  // the input ended
    }
    *more = decoder->m_marker >= JPEG_MARKER_RST0 && decoder->m_marker <= JPEG_MARKER_RST7;
    if (*more) {
        decoder->m_marker = JPEG_NO_MARKER;
        ImgJpegResetReader(decoder);
    }
    return true;
}

// After each MCU: false when the data ran out; *more false when a marker
// other than RSTn ended the scan.
bool ImgJpegEndMcu(CImgJpegDecoder* decoder, bool* more) {
    *more = true;
    if (decoder->m_pastEnd)
        return false;
    if (--decoder->m_restartsLeft)
        return true;
    return ImgJpegRestart(decoder, more);
}

uint8_t* ImgJpegBlockAt(const CImgJpegComponent& component, uint32_t blockX, uint32_t blockY) {
    return component.m_samples + size_t(blockY) * 8 * component.m_stride + size_t(blockX) * 8;
}

// One component: its blocks row by row, each block an MCU.
bool ImgJpegDecodeSingle(CImgJpegDecoder* decoder, CImgJpegComponent* component) {
    const uint32_t blocksX = (component->m_width + 7) / 8;
    const uint32_t blocksY = (component->m_height + 7) / 8;
    for (uint32_t y = 0; y < blocksY; ++y) {
        for (uint32_t x = 0; x < blocksX; ++x) {
            bool more;
            if (!ImgJpegDecodeBlock(decoder, component, ImgJpegBlockAt(*component, x, y)) ||
                !ImgJpegEndMcu(decoder, &more))
                return false;
            if (!more)
                return true;
        }
    }
    return true;
}

bool ImgJpegDecodeMcu(CImgJpegDecoder* decoder, uint32_t mcuX, uint32_t mcuY) {
    for (uint32_t i = 0; i < decoder->m_scanCount; ++i) {
        CImgJpegComponent* component = &decoder->m_components[decoder->m_scanComponents[i]];
        for (uint32_t y = 0; y < component->m_v; ++y) {
            for (uint32_t x = 0; x < component->m_h; ++x) {
                uint8_t* out = ImgJpegBlockAt(*component, mcuX * component->m_h + x, mcuY * component->m_v + y);
                if (!ImgJpegDecodeBlock(decoder, component, out))
                    return false;
            }
        }
    }
    return true;
}

// Several components: the MCUs row by row.
bool ImgJpegDecodeInterleaved(CImgJpegDecoder* decoder) {
    for (uint32_t y = 0; y < decoder->m_mcusY; ++y) {
        for (uint32_t x = 0; x < decoder->m_mcusX; ++x) {
            bool more;
            if (!ImgJpegDecodeMcu(decoder, x, y) || !ImgJpegEndMcu(decoder, &more))
                return false;
            if (!more)
                return true;
        }
    }
    return true;
}

// The AC lookup of a table whose fast table is built.
void ImgJpegBuildFastAc(CImgJpegHuffman* table) {
    for (uint32_t look = 0; look < (1u << JPEG_FAST_BITS); ++look) {
        const uint32_t index = table->m_fast[look];
        if (index == JPEG_FAST_LONGER)
            continue;
        const uint32_t length = table->m_sizes[index];
        const uint32_t run = table->m_values[index] >> 4;
        const uint32_t size = table->m_values[index] & 15;
        if (!size || length + size > JPEG_FAST_BITS)
            continue;
        const uint32_t bits = (look >> (JPEG_FAST_BITS - length - size)) & ((1u << size) - 1);
        const int32_t value = ImgJpegExtend(bits, size);
        if (value >= -128 && value <= 127)
            table->m_fastAc[look] = int16_t(value * 256 + int32_t(run * 16 + length + size));
    }
}

}  // namespace

bool ImgJpegBuildHuffman(CImgJpegHuffman* table, const uint8_t counts[JPEG_MAX_CODE_BITS], const uint8_t* values,
                         bool ac) {
    uint16_t codes[256];
    uint32_t count = 0;
    uint32_t code = 0;
    for (uint32_t length = 1; length <= JPEG_MAX_CODE_BITS; ++length) {
        const uint32_t lengthCount = counts[length - 1];
        if (count + lengthCount > 256)
            return false;
        table->m_delta[length] = int32_t(count) - int32_t(code);
        for (uint32_t i = 0; i < lengthCount; ++i) {
            table->m_sizes[count] = uint8_t(length);
            codes[count++] = uint16_t(code++);
        }
        // The codes of this length must fit it, the all-ones code left out.
        if (code >= (1u << length))
            return false;
        table->m_maxCode[length] = code << (JPEG_MAX_CODE_BITS - length);
        code <<= 1;
    }
    MemSet(table->m_fast, JPEG_FAST_LONGER, sizeof(table->m_fast));
    for (uint32_t i = 0; i < count && table->m_sizes[i] <= JPEG_FAST_BITS; ++i) {
        const uint32_t shift = JPEG_FAST_BITS - table->m_sizes[i];
        MemSet(table->m_fast + (uint32_t(codes[i]) << shift), uint8_t(i), size_t(1) << shift);
    }
    MemCopy(table->m_values, values, count);
    table->m_count = count;
    MemZero(table->m_fastAc, sizeof(table->m_fastAc));
    if (ac)
        ImgJpegBuildFastAc(table);
    return true;
}

bool ImgJpegDecodeScan(CImgJpegDecoder* decoder) {
    ImgJpegResetReader(decoder);
    CImgJpegIdctQueue* queue = &decoder->m_idct;
    queue->m_pairs = ImgJpegIdctPairAvailable();
    queue->m_waiting = false;
    const bool decoded = decoder->m_scanCount == 1
                             ? ImgJpegDecodeSingle(decoder, &decoder->m_components[decoder->m_scanComponents[0]])
                             : ImgJpegDecodeInterleaved(decoder);
    if (queue->m_waiting)
        ImgJpegIdct(queue->m_coefs[0], queue->m_out, queue->m_stride);
    queue->m_waiting = false;
    return decoded;
}
