// Entropy decoding: Huffman tables, the bit reader, blocks, restart
// intervals and the walk of a scan's blocks.

#include "Engine/Gr/Img/ImgJpegInt.h"

#include "Core/Platform/Common/Mem.h"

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

// Fills the bit buffer to more than 24 bits. Past a marker or the end of
// the input it supplies zero bits.
void ImgJpegFill(CImgJpegDecoder* decoder) {
    while (decoder->m_codeBits <= 24) {
        uint32_t byte = 0;
        if (!decoder->m_markerMet && decoder->m_pos < decoder->m_end) {
            byte = *decoder->m_pos++;
            if (byte == 0xFF) {
                while (decoder->m_pos < decoder->m_end && *decoder->m_pos == 0xFF)
                    ++decoder->m_pos;
                if (decoder->m_pos < decoder->m_end && *decoder->m_pos == 0) {
                    ++decoder->m_pos;
                } else {
                    // A marker, or the end inside 0xFF bytes.
                    byte = 0;
                    decoder->m_markerMet = true;
                    if (decoder->m_pos < decoder->m_end)
                        decoder->m_marker = *decoder->m_pos++;
                    else
                        decoder->m_pastEnd = true;
                }
            }
        } else if (!decoder->m_markerMet) {
            decoder->m_markerMet = true;
            decoder->m_pastEnd = true;
        }
        if (decoder->m_markerMet)
            decoder->m_fakeBits += 8;
        decoder->m_codeBuffer |= byte << (24 - decoder->m_codeBits);
        decoder->m_codeBits += 8;
    }
}

void ImgJpegConsume(CImgJpegDecoder* decoder, uint32_t bits) {
    decoder->m_codeBuffer <<= bits;
    decoder->m_codeBits -= bits;
}

// The next symbol of the table; false when no code matches.
inline bool ImgJpegDecodeSymbol(CImgJpegDecoder* decoder, const CImgJpegHuffman& table, uint32_t* symbol) {
    if (decoder->m_codeBits < JPEG_MAX_CODE_BITS)
        ImgJpegFill(decoder);
    uint32_t index = table.m_fast[decoder->m_codeBuffer >> (32 - JPEG_FAST_BITS)];
    uint32_t size;
    if (index != JPEG_FAST_LONGER) {
        size = table.m_sizes[index];
    } else {
        const uint32_t look = decoder->m_codeBuffer >> (32 - JPEG_MAX_CODE_BITS);
        for (size = JPEG_FAST_BITS + 1; size <= JPEG_MAX_CODE_BITS && look >= table.m_maxCode[size]; ++size) {
        }
        if (size > JPEG_MAX_CODE_BITS)
            return false;
        index = uint32_t(int32_t(decoder->m_codeBuffer >> (32 - size)) + table.m_delta[size]);
        if (index >= table.m_count)
            return false;
    }
    ImgJpegConsume(decoder, size);
    *symbol = table.m_values[index];
    return true;
}

// The next bits (1 to 16 of them) as a signed value of that size category.
inline int32_t ImgJpegReceiveExtend(CImgJpegDecoder* decoder, uint32_t bits) {
    if (decoder->m_codeBits < bits)
        ImgJpegFill(decoder);
    const uint32_t value = decoder->m_codeBuffer >> (32 - bits);
    ImgJpegConsume(decoder, bits);
    return value < (1u << (bits - 1)) ? int32_t(value) - int32_t((1u << bits) - 1) : int32_t(value);
}

// One block's coefficients, dequantised; false when the data fail.
// *acCoded says whether an AC coefficient was coded.
bool ImgJpegDecodeCoefs(CImgJpegDecoder* decoder, CImgJpegComponent* component, int16_t coefs[JPEG_BLOCK],
                        bool* acCoded) {
    const uint16_t* quant = decoder->m_quant[component->m_quant];
    uint32_t category;
    if (!ImgJpegDecodeSymbol(decoder, decoder->m_dc[component->m_dcTable], &category) ||
        category > IMG_JPEG_MAX_DC_CATEGORY)
        return false;
    const int32_t diff = category ? ImgJpegReceiveExtend(decoder, category) : 0;
    component->m_dcPred = int32_t(uint32_t(component->m_dcPred) + uint32_t(diff));
    coefs[0] = ImgJpegClamp16(int64_t(component->m_dcPred) * quant[0]);
    const CImgJpegHuffman& ac = decoder->m_ac[component->m_acTable];
    *acCoded = false;
    for (uint32_t k = 1; k < JPEG_BLOCK;) {
        uint32_t symbol;
        if (!ImgJpegDecodeSymbol(decoder, ac, &symbol))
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
        coefs[position] = ImgJpegClamp16(int64_t(ImgJpegReceiveExtend(decoder, size)) * quant[position]);
        *acCoded = true;
    }
    return true;
}

bool ImgJpegDecodeBlock(CImgJpegDecoder* decoder, CImgJpegComponent* component, uint8_t* out) {
    alignas(16) int16_t coefs[JPEG_BLOCK] = {};
    bool acCoded;
    if (!ImgJpegDecodeCoefs(decoder, component, coefs, &acCoded))
        return false;
    if (acCoded) {
        ImgJpegIdct(coefs, out, component->m_stride);
        return true;
    }
    // Only DC: the transform gives one value, the same as its full path.
    const int32_t value = ((coefs[0] + 4) >> 3) + 128;
    const uint8_t sample = uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
    for (unsigned row = 0; row < 8; ++row)
        MemSet(out + size_t(row) * component->m_stride, sample, 8);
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

}  // namespace

bool ImgJpegBuildHuffman(CImgJpegHuffman* table, const uint8_t counts[JPEG_MAX_CODE_BITS], const uint8_t* values) {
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
        // The index that marks a longer code cannot name a short one.
        if (i == JPEG_FAST_LONGER)
            return false;
        const uint32_t shift = JPEG_FAST_BITS - table->m_sizes[i];
        MemSet(table->m_fast + (uint32_t(codes[i]) << shift), uint8_t(i), size_t(1) << shift);
    }
    MemCopy(table->m_values, values, count);
    table->m_count = count;
    return true;
}

bool ImgJpegDecodeScan(CImgJpegDecoder* decoder) {
    ImgJpegResetReader(decoder);
    if (decoder->m_scanCount == 1)
        return ImgJpegDecodeSingle(decoder, &decoder->m_components[decoder->m_scanComponents[0]]);
    return ImgJpegDecodeInterleaved(decoder);
}
