#pragma once
// The resumable image decoder: the caller feeds file bytes in any pieces,
// calls ImgDecode one step at a time, gives level buffers once the header is
// known and calls again until the image is complete. The first four bytes
// pick the reader: texture files (ImgQtex.h), DDS files, or the
// buffered formats, which gather the whole file first.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

struct ImgDims3;

// Target platforms; 4 and 5 store multi-byte values big-endian.
enum : unsigned {
    TARGET_PLATFORM_INVALID = 0,
    TARGET_PLATFORM_WIN32   = 1,
    TARGET_PLATFORM_MAX     = 6,
};

// Results of one decoding step.
enum : unsigned {
    IMG_DECODE_NEED_INPUT   = 0,  // input used up: feed more
    IMG_DECODE_DONE         = 1,  // the image is complete
    IMG_DECODE_NEED_BUFFERS = 2,  // header read, levelBits still null
    IMG_DECODE_LEVEL_DONE   = 3,  // one level (of one face or slice) complete
    IMG_DECODE_FAILED       = 4,  // errorText says why
};

// Image types (ImgDecoder::type).
enum : unsigned {
    IMG_TYPE_2D      = 0,
    IMG_TYPE_VOLUME  = 1,
    IMG_TYPE_CUBE    = 2,
    IMG_TYPE_UNKNOWN = 3,
};

// File kinds (ImgDecoder::fileType).
enum : int32_t {
    IMG_FILE_UNKNOWN = -1,
    IMG_FILE_QTEX    = 0,
    IMG_FILE_DDS     = 1,
    IMG_FILE_OTHER   = 2,
};

// Limits on what a file may ask for; larger images fail the decode.
inline constexpr uint32_t IMG_DECODE_MAX_SIDE  = 16384;
inline constexpr uint32_t IMG_DECODE_MAX_DEPTH = 2048;

struct ImgDecoder {
    // Input window: set by the caller before each step, advanced by it.
    const uint8_t* in;
    uint32_t inAvail;
    uint32_t fileSize;  // the whole file; above 0
    unsigned platform;  // TARGET_PLATFORM_INVALID < platform < TARGET_PLATFORM_MAX
    // Destination layout words: a tiled layout is asked for when the first
    // is non-zero and the third is zero. Levels are always written linearly.
    uint32_t layout[3];
    // The caller's level buffers: image bits (ImgMem.h) with one pointer per
    // level; for a cube map or a volume one such array per face or slice
    // (ImgDecoderGetLevelBits). Null until given. ImgDecoderDestroy frees it
    // with ImgMemFree unless the caller took it (ImgDecoderTakeLevelBits).
    uint8_t** levelBits;
    uint32_t inTotal;  // bytes consumed so far

    unsigned type;         // IMG_TYPE_*
    ImgDims dims;          // level 0
    uint32_t depth;        // slices of a volume, else 1
    unsigned format;       // GR_FORMATS until known
    unsigned levels;       // preset by the caller (0: all), then the count read
    uint32_t textureFlags;
    const char* errorText;

    void* detail;      // the reader's own record
    int32_t fileType;  // IMG_FILE_*

    // Byte assembler shared by the readers.
    uint64_t bitBuffer;  // next bit is bit 63
    uint32_t bitCount;   // valid bits in bitBuffer
    uint32_t word;       // word being assembled, first byte lowest
    uint32_t wordBytes;  // bytes of word assembled so far
    uint64_t fieldRead;  // bytes already read of a multi-byte field

    // Level walk.
    ImgDims blockDims;
    uint32_t blockBytes;
    uint32_t blocksPerRow;
    uint32_t bitsPerPixel;
    unsigned level;
};

// Clears the record: no input, no level buffers, type unknown, no format,
// no file kind.
void ImgDecoderInit(ImgDecoder* decoder);
// Runs one step; answers an IMG_DECODE_* result.
unsigned ImgDecode(ImgDecoder* decoder);
// Frees the reader's record and the level bits still held.
void ImgDecoderDestroy(ImgDecoder* decoder);

// Answers levelBits and leaves the decoder without it.
uint8_t** ImgDecoderTakeLevelBits(ImgDecoder* decoder);
// The level pointers of a face or slice (face 0 for a 2-D image).
uint8_t** ImgDecoderGetLevelBits(const ImgDecoder* decoder, unsigned face);
// Faces (cube map), slices (volume) or 1 (2-D image).
uint32_t ImgDecoderFaceCount(const ImgDecoder* decoder);

// Byte assembler. Each answers false when the input runs out before the
// field is whole; the next call goes on with the same field.
// A 32-bit field, stored little-endian (big-endian on platforms 4 and 5).
bool ImgDecoderReadU32(ImgDecoder* decoder, uint32_t* value);
// count bytes to dest (null: skip them); a word already assembled is
// handed out first.
bool ImgDecoderReadBytes(ImgDecoder* decoder, uint8_t* dest, uint64_t count);

// False, with errorText set, when dims or depth exceed the limits above or
// are 0.
bool ImgDecoderCheckDims(ImgDecoder* decoder);

// Byte order.
uint32_t ImgSwap32(uint32_t value);
void ImgSwap16(uint16_t* values, uint64_t count);
// Reverses the bytes of each element of elementBytes bytes; bytes is a
// multiple of elementBytes.
void ImgSwapElements(void* data, uint64_t bytes, unsigned elementBytes);
bool ImgPlatformIsBigEndian(unsigned platform);
// True when level data of format are stored byte-swapped on platform:
// big-endian platforms and formats that are not compressed.
bool ImgNeedsByteSwap(unsigned platform, unsigned format);

// Writes a DDS file of a 2-D image into out (count set to the file size).
// False for a paletted format, or when the file would not fit the array.
bool ImgDdsSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags);
// The same for the six faces of a cube image (each face with all its
// levels, in face order) and for the slices of a volume (ImgMemAllocSlices:
// each slice with all its levels).
bool ImgDdsSaveCube(const uint8_t* const* const* faces, unsigned format, ImgDims dims, unsigned levels,
                    TFArray<uint8_t>* out, unsigned platform);
bool ImgDdsSaveVolume(const uint8_t* const* const* slices, unsigned format, ImgDims3 dims, unsigned levels,
                      TFArray<uint8_t>* out, unsigned platform);
