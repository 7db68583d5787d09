/*
 * Walks the markers of a JPEG held in memory and drives its decoding into one output image. The
 * state sits in a CImgJpegDecoder, which ImgJpegDecoderInit must fill first. Table segments update
 * that state wherever they occur, the frame header fixes the size and buffer geometry, and the
 * scans then fill the component buffers from which the output rows are written. Reading only the
 * header stops after the frame header, before sample buffers exist. A failure at any step travels
 * up as false, and ImgJpegDecodeImage frees the buffers on success and failure alike.
 */
#include "Engine/Gr/Img/ImgJpeg.h"

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgJpegInt.h"
#include "Engine/Gr/Img/ImgMem.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

namespace {

// Natural position of each zig-zag index.
constexpr uint8_t s_imgJpegZigZag[JPEG_BLOCK] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// The image is refused when height > 2^30 / width / components.
constexpr uint32_t IMG_JPEG_MAX_SAMPLES = 1u << 30;

uint32_t ImgJpegBigEndian16(const uint8_t* bytes) {
    // The high byte comes first: 0x01 0x2C gives 300. The caller must have checked that two bytes
    // are there.
    return uint32_t(bytes[0]) << 8 | bytes[1];
}

// The bytes of a segment after its length field, which counts itself.
struct CImgJpegSegment {
    const uint8_t* m_bytes;
    uint32_t m_size;
};

// On success the read position moves past the whole segment, so a caller may ignore the body; on
// failure it stays. Bytes 00 04 00 08 have length 4 and leave a body of 2 bytes.
bool ImgJpegReadSegmentBody(CImgJpegDecoder* decoder, CImgJpegSegment* segment) {
    const size_t left = size_t(decoder->m_end - decoder->m_pos);
    if (left < 2)
        return false;
    const uint32_t length = ImgJpegBigEndian16(decoder->m_pos);
    // A length below 2 would wrap m_size around, and one above left would let the body run past
    // the input.
    if (length < 2 || length > left)
        return false;
    segment->m_bytes = decoder->m_pos + 2;
    segment->m_size = length - 2;
    decoder->m_pos += length;
    return true;
}

// The next marker: the one the entropy reader stopped at, else 0xFF (fill
// bytes 0xFF skipped) and its code from the input. False when the input
// holds none there.
bool ImgJpegNextMarker(CImgJpegDecoder* decoder, uint32_t* marker) {
    if (decoder->m_marker != JPEG_NO_MARKER) {
        *marker = decoder->m_marker;
        // The entropy reader has already consumed this marker's code from the input, so it is
        // handed out once and cleared; the next call reads the input again.
        decoder->m_marker = JPEG_NO_MARKER;
        return true;
    }
    // There is no search for a marker further on: any other byte at this place fails.
    if (decoder->m_pos >= decoder->m_end || *decoder->m_pos != 0xFF)
        return false;
    while (decoder->m_pos < decoder->m_end && *decoder->m_pos == 0xFF)
        ++decoder->m_pos;
    if (decoder->m_pos >= decoder->m_end)
        return false;
    *marker = *decoder->m_pos++;
    return true;
}

// A segment may hold several tables back to back, each a class and id byte, the code counts per
// length, then the symbol values. A first byte of 0x11 names AC table 1.
bool ImgJpegReadHuffmanTables(CImgJpegDecoder* decoder, CImgJpegSegment segment) {
    const uint8_t* bytes = segment.m_bytes;
    const uint8_t* end = bytes + segment.m_size;
    while (bytes < end) {
        const uint32_t tableClass = bytes[0] >> 4;
        const uint32_t id = bytes[0] & 15;
        if (tableClass > 1 || id >= JPEG_TABLES || end - bytes < 1 + JPEG_MAX_CODE_BITS)
            return false;
        const uint8_t* counts = bytes + 1;
        uint32_t total = 0;
        for (unsigned length = 0; length < JPEG_MAX_CODE_BITS; ++length)
            total += counts[length];
        bytes += 1 + JPEG_MAX_CODE_BITS;
        // ImgJpegBuildHuffman copies the values without knowing where the segment ends, so their
        // number has to be checked first.
        if (total > size_t(end - bytes))
            return false;
        CImgJpegHuffman* table = tableClass ? &decoder->m_ac[id] : &decoder->m_dc[id];
        // The last argument asks for the combined run and value lookup, which only AC tables get.
        if (!ImgJpegBuildHuffman(table, counts, bytes, tableClass == 1))
            return false;
        bytes += total;
    }
    return true;
}

bool ImgJpegReadQuantTables(CImgJpegDecoder* decoder, CImgJpegSegment segment) {
    const uint8_t* bytes = segment.m_bytes;
    const uint8_t* end = bytes + segment.m_size;
    while (bytes < end) {
        const uint32_t precision = bytes[0] >> 4;
        const uint32_t id = bytes[0] & 15;
        // Only 8-bit entries are taken. The scan code counts on them being below 2^8 when it
        // multiplies coefficients.
        if (precision != 0 || id >= JPEG_TABLES || end - bytes < 1 + JPEG_BLOCK)
            return false;
        // Entries arrive in zig-zag order but are stored by natural position, the index the scan
        // code uses: entry 2 goes to position 8.
        for (unsigned i = 0; i < JPEG_BLOCK; ++i)
            decoder->m_quant[id][s_imgJpegZigZag[i]] = bytes[1 + i];
        bytes += 1 + JPEG_BLOCK;
    }
    return true;
}

// A table, restart-interval, application or comment segment.
bool ImgJpegReadSegment(CImgJpegDecoder* decoder, uint32_t marker) {
    // Other markers fail before their length is read. That covers frame headers of other kinds,
    // and also a second frame header among the scans.
    const bool known = marker == JPEG_MARKER_DHT || marker == JPEG_MARKER_DQT || marker == JPEG_MARKER_DRI ||
                       marker == JPEG_MARKER_COM || (marker >= JPEG_MARKER_APP0 && marker <= JPEG_MARKER_APP15);
    CImgJpegSegment segment;
    if (!known || !ImgJpegReadSegmentBody(decoder, &segment))
        return false;
    switch (marker) {
        case JPEG_MARKER_DHT:
            return ImgJpegReadHuffmanTables(decoder, segment);
        case JPEG_MARKER_DQT:
            return ImgJpegReadQuantTables(decoder, segment);
        case JPEG_MARKER_DRI:
            if (segment.m_size != 2)
                return false;
            // The value takes effect when the next scan resets the reader; 0 means no restarts.
            decoder->m_restartInterval = ImgJpegBigEndian16(segment.m_bytes);
            return true;
        // Application and comment segments need no work, since reading the body has already moved
        // past them.
        default:
            return true;
    }
}

// The MCU and buffer geometry, once every component is read. Sampling
// factors that do not divide the largest ones are declined.
bool ImgJpegSetGeometry(CImgJpegDecoder* decoder) {
    // The maxima start at 0 from ImgJpegDecoderInit and must be complete before the sizes below
    // are derived from them.
    for (uint32_t i = 0; i < decoder->m_componentCount; ++i) {
        const CImgJpegComponent& component = decoder->m_components[i];
        decoder->m_hMax = component.m_h > decoder->m_hMax ? component.m_h : decoder->m_hMax;
        decoder->m_vMax = component.m_v > decoder->m_vMax ? component.m_v : decoder->m_vMax;
    }
    const uint32_t mcuWidth = 8 * decoder->m_hMax;
    const uint32_t mcuHeight = 8 * decoder->m_vMax;
    // Rounded up to whole MCUs: a width of 100 with m_hMax 2 has 16-sample MCUs, and (100 + 15) /
    // 16 gives 7.
    decoder->m_mcusX = (decoder->m_width + mcuWidth - 1) / mcuWidth;
    decoder->m_mcusY = (decoder->m_height + mcuHeight - 1) / mcuHeight;
    for (uint32_t i = 0; i < decoder->m_componentCount; ++i) {
        CImgJpegComponent& component = decoder->m_components[i];
        // Resampling works with the whole quotient of these factors; 3 over 2 would be cut to 1.
        if (decoder->m_hMax % component.m_h || decoder->m_vMax % component.m_v)
            return false;
        // m_width and m_height count the samples that belong to the image, while m_stride and
        // m_rows cover whole MCUs, so blocks at the edges can be written in full. At width 100 and
        // m_hMax 2, a component with m_h 1 has width 50 and stride 56.
        component.m_width = (decoder->m_width * component.m_h + decoder->m_hMax - 1) / decoder->m_hMax;
        component.m_height = (decoder->m_height * component.m_v + decoder->m_vMax - 1) / decoder->m_vMax;
        component.m_stride = 8 * component.m_h * decoder->m_mcusX;
        component.m_rows = 8 * component.m_v * decoder->m_mcusY;
    }
    return true;
}

bool ImgJpegReadFrameHeader(CImgJpegDecoder* decoder) {
    CImgJpegSegment segment;
    // 11 is the length for one component, 8 + 3; it also ensures that the fixed fields read below
    // are present.
    if (!ImgJpegReadSegmentBody(decoder, &segment) || segment.m_size + 2 < 11)
        return false;
    const uint8_t* bytes = segment.m_bytes;
    const uint32_t count = bytes[5];
    decoder->m_height = ImgJpegBigEndian16(bytes + 1);
    decoder->m_width = ImgJpegBigEndian16(bytes + 3);
    decoder->m_componentCount = count;
    // The order matters: zero width and wrong counts are refused before the divisions. Three
    // components need a length of exactly 17.
    if (segment.m_size + 2 != 8 + 3 * count || bytes[0] != 8 || !decoder->m_height || !decoder->m_width ||
        (count != 1 && count != 3) || decoder->m_height > IMG_JPEG_MAX_SAMPLES / decoder->m_width / count)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* fields = bytes + 6 + 3 * i;
        CImgJpegComponent& component = decoder->m_components[i];
        component.m_id = fields[0];
        component.m_h = fields[1] >> 4;
        component.m_v = fields[1] & 15;
        component.m_quant = fields[2];
        // Ids count from 0 or from 1. The sampling factors must be at least 1 here, because the
        // geometry and the resampling divide by them.
        if ((component.m_id != i && component.m_id != i + 1) || component.m_h < 1 ||
            component.m_h > JPEG_MAX_SAMPLING || component.m_v < 1 || component.m_v > JPEG_MAX_SAMPLING ||
            component.m_quant >= JPEG_TABLES)
            return false;
    }
    return ImgJpegSetGeometry(decoder);
}

// From the start of the file up to and including the frame header.
bool ImgJpegReadUpToFrame(CImgJpegDecoder* decoder) {
    if (decoder->m_end - decoder->m_pos < 2 || decoder->m_pos[0] != 0xFF || decoder->m_pos[1] != JPEG_MARKER_SOI)
        return false;
    decoder->m_pos += 2;
    for (;;) {
        uint32_t marker;
        if (!ImgJpegNextMarker(decoder, &marker))
            return false;
        // Both kinds of frame go through the same header and scan code.
        if (marker == JPEG_MARKER_SOF0 || marker == JPEG_MARKER_SOF1)
            return ImgJpegReadFrameHeader(decoder);
        if (!ImgJpegReadSegment(decoder, marker))
            return false;
    }
}

// Returns null and leaves *index alone when no component has the id.
CImgJpegComponent* ImgJpegFindComponent(CImgJpegDecoder* decoder, uint32_t id, uint32_t* index) {
    for (uint32_t i = 0; i < decoder->m_componentCount; ++i) {
        if (decoder->m_components[i].m_id == id) {
            *index = i;
            return &decoder->m_components[i];
        }
    }
    return nullptr;
}

bool ImgJpegReadScanHeader(CImgJpegDecoder* decoder) {
    CImgJpegSegment segment;
    if (!ImgJpegReadSegmentBody(decoder, &segment) || segment.m_size < 1)
        return false;
    const uint8_t* bytes = segment.m_bytes;
    const uint32_t count = bytes[0];
    // With three components the length must be 12: two length bytes, the count, two bytes for each
    // component and three closing bytes.
    if (count < 1 || count > JPEG_MAX_SCAN_COMPONENTS || count > decoder->m_componentCount ||
        segment.m_size + 2 != 6 + 2 * count)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* fields = bytes + 1 + 2 * i;
        CImgJpegComponent* component = ImgJpegFindComponent(decoder, fields[0], &decoder->m_scanComponents[i]);
        if (!component)
            return false;
        component->m_dcTable = fields[1] >> 4;
        component->m_acTable = fields[1] & 15;
        // Block decoding indexes the table arrays with these numbers unchecked, so the range is
        // enforced here.
        if (component->m_dcTable >= JPEG_TABLES || component->m_acTable >= JPEG_TABLES)
            return false;
    }
    decoder->m_scanCount = count;
    const uint8_t* spectral = bytes + 1 + 2 * count;
    // The first byte is the start of the coefficient range and the third the bit approximation;
    // both must be 0, since each block is decoded whole in one scan.
    return spectral[0] == 0 && spectral[2] == 0;
}

// Sample buffers of every component, zeroed: parts no scan reaches stay 0.
bool ImgJpegAllocComponents(CImgJpegDecoder* decoder) {
    for (uint32_t i = 0; i < decoder->m_componentCount; ++i) {
        CImgJpegComponent& component = decoder->m_components[i];
        // The spare bytes leave room to round the start up to the alignment. The sum is 64-bit so
        // that the limit is tested before narrowing to unsigned.
        const uint64_t bytes = uint64_t(component.m_stride) * component.m_rows + IMG_MEM_ALIGNMENT - 1;
        if (bytes > MAX_ALLOC)
            return false;
        component.m_memory = MemAlloc(MEM_ARENA_DEFAULT, unsigned(bytes), 0, true, __FILE__, __LINE__, IMG_MEM_CATEGORY,
                                      MEM_FLAG_MAY_FAIL);
        // Buffers already allocated stay in place for ImgJpegFreeComponents.
        if (!component.m_memory)
            return false;
        // m_memory keeps the address MemFree needs, while m_samples is rounded up. With an
        // alignment of 16, 0x1008 would become 0x1010.
        const uintptr_t address = reinterpret_cast<uintptr_t>(component.m_memory);
        component.m_samples =
            reinterpret_cast<uint8_t*>((address + IMG_MEM_ALIGNMENT - 1) & ~uintptr_t(IMG_MEM_ALIGNMENT - 1));
    }
    return true;
}

void ImgJpegFreeComponents(CImgJpegDecoder* decoder) {
    // Goes over the whole array and not m_componentCount, which holds an unchecked byte after a
    // refused frame header. Unused entries are null from ImgJpegDecoderInit.
    for (CImgJpegComponent& component : decoder->m_components) {
        if (component.m_memory)
            MemFree(component.m_memory);
        component.m_memory = nullptr;
        component.m_samples = nullptr;
    }
}

// The markers after the frame header, up to EOI.
bool ImgJpegDecodeScans(CImgJpegDecoder* decoder) {
    // Tables may change between scans. Input that ends without EOI fails, even if all samples were
    // decoded.
    for (;;) {
        uint32_t marker;
        if (!ImgJpegNextMarker(decoder, &marker))
            return false;
        if (marker == JPEG_MARKER_EOI)
            return true;
        if (marker == JPEG_MARKER_SOS) {
            // The header has to come first: it sets the component list and table numbers that the
            // scan decoding uses.
            if (!ImgJpegReadScanHeader(decoder) || !ImgJpegDecodeScan(decoder))
                return false;
        } else if (!ImgJpegReadSegment(decoder, marker)) {
            return false;
        }
    }
}

unsigned ImgJpegFrameFormat(const CImgJpegDecoder* decoder) {
    return decoder->m_componentCount == 3 ? GR_FORMAT_XRGB_8888 : GR_FORMAT_L_8;
}

bool ImgJpegDecodeFile(CImgJpegDecoder* decoder, uint8_t* output) {
    // The caller's buffer was sized for the requested format and dimensions, so a mismatch must
    // stop here, before anything is written.
    if (!ImgJpegReadUpToFrame(decoder) || ImgJpegFrameFormat(decoder) != decoder->m_outFormat ||
        decoder->m_width != decoder->m_outDims.x || decoder->m_height != decoder->m_outDims.y)
        return false;
    return ImgJpegAllocComponents(decoder) && ImgJpegDecodeScans(decoder) && ImgJpegWriteOutput(decoder, output);
}

}  // namespace

// The decoder keeps pointers into data, which must stay valid while decoding runs.
void ImgJpegDecoderInit(CImgJpegDecoder* decoder, const uint8_t* data, uint32_t size) {
    MemZero(decoder, sizeof(*decoder));
    decoder->m_pos = data;
    decoder->m_end = data + size;
    decoder->m_outFormat = GR_FORMATS;
    // A zero entry would mean symbol index 0. Filled with JPEG_FAST_LONGER, a table that was never
    // sent matches no code, and a scan naming it fails.
    for (unsigned id = 0; id < JPEG_TABLES; ++id) {
        MemSet(decoder->m_dc[id].m_fast, JPEG_FAST_LONGER, sizeof(decoder->m_dc[id].m_fast));
        MemSet(decoder->m_ac[id].m_fast, JPEG_FAST_LONGER, sizeof(decoder->m_ac[id].m_fast));
    }
    decoder->m_marker = JPEG_NO_MARKER;
    decoder->m_restartsLeft = JPEG_NO_RESTART;
}

// The outputs are written only on success.
bool ImgJpegReadHeader(const uint8_t* data, uint32_t size, unsigned* format, ImgDims* dims, unsigned* levels) {
    CImgJpegDecoder decoder;
    ImgJpegDecoderInit(&decoder, data, size);
    if (!ImgJpegReadUpToFrame(&decoder))
        return false;
    *format = ImgJpegFrameFormat(&decoder);
    *dims = {decoder.m_width, decoder.m_height};
    *levels = 1;
    return true;
}

bool ImgJpegDecodeImage(CImgJpegDecoder* decoder, uint8_t* output) {
    const bool decoded = ImgJpegDecodeFile(decoder, output);
    ImgJpegFreeComponents(decoder);
    return decoded;
}

// Returns null on success and the error text on failure. levelBits[0] must have room for the whole
// image in the given format.
const char* ImgJpegDecode(const uint8_t* data, uint32_t size, unsigned format, ImgDims dims, unsigned levels,
                          unsigned platform, uint8_t** levelBits) {
    ASSERT(levels == 1);
    ASSERT(format == GR_FORMAT_XRGB_8888 || format == GR_FORMAT_L_8);
    ASSERT(platform == TARGET_PLATFORM_WIN32);
    CImgJpegDecoder decoder;
    ImgJpegDecoderInit(&decoder, data, size);
    decoder.m_outFormat = format;
    decoder.m_outDims = dims;
    if (ImgJpegDecodeImage(&decoder, levelBits[0]))
        return nullptr;
    LogMsg(LOG_SEVERITY_ERROR, "Error decoding JPEG data!");
    return IMG_JPEG_ERROR_TEXT;
}
