#pragma once
// The renderer's image functions: allocation and sizes, blits, flips,
// colour adjustment, normal maps and mips, decoding whole images from memory
// (2-D, cube and volume) and encoding images into the file format that a
// file name's extension asks for. The pixel work is the image library's
// (Engine/Gr/Img); these add the renderer's checks and messages, and image
// memory in category 39 ("Gr Img") unless a category is given.
//
// An image is image bits (ImgMem.h): a level-pointer table followed by its
// levels. Wherever a level count is taken, 0 means the full chain, a larger
// count is cut to the full chain, and the count is cut again to the levels
// the image holds.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Gr/Img/ImgMem.h"

#include <cstdint>

inline constexpr unsigned GR_IMAGE_MEM_CATEGORY = IMG_MEM_CATEGORY;  // "Gr Img"

// Decode flags of GrImageDecode.
enum : uint32_t {
    GR_IMAGE_DECODE_TOP_LEVEL = 0x1,  // only the first level (two with GR_IMAGE_DECODE_HALF_SIZE)
    GR_IMAGE_DECODE_MIPS      = 0x2,  // generate the levels the file lacks
    GR_IMAGE_DECODE_HALF_SIZE = 0x4,  // drop the top level
    GR_IMAGE_DECODE_INTO      = 0x8,  // decode into the caller's image
};

// Flip flags of GrImageFlip.
enum : uint32_t {
    GR_IMAGE_FLIP_HORIZONTAL = 0x1,
    GR_IMAGE_FLIP_VERTICAL   = 0x2,
};

// --- Memory and sizes --------------------------------------------------------

uint8_t** GrImageAlloc(unsigned format, ImgDims dims, unsigned levels);
uint8_t** GrImageAllocCategory(unsigned format, ImgDims dims, unsigned levels, unsigned memCategory);
// Cube bits (ImgMem.h): six faces of dims, each of levels levels; null for a
// format out of range or paletted. Freed with GrImageFree.
ImgCube* GrImageAllocCube(unsigned format, ImgDims dims, unsigned levels, unsigned memCategory);
// Frees image, cube or slice bits and lowers the image-memory counter; null
// is accepted.
void GrImageFree(void* bits);
// The full chain's level count; 0 for a format out of range or a side of 0.
unsigned GrImageGetLevelCount(unsigned format, ImgDims dims);
// Bytes of levels 0..levels-1 (0: the full chain); 0 when they exceed 64
// bits.
uint64_t GrImageGetBytes(unsigned format, ImgDims dims, unsigned levels);

// --- Pixel operations --------------------------------------------------------

// Converts the levels of source into dest (same dims) with the blit flags
// (GR_BLT_*). False, with nothing written, for paletted formats or
// arguments the blitter refuses.
bool GrImageBlt(uint8_t* const* destBits, unsigned destFormat, const uint8_t* const* sourceBits,
                unsigned sourceFormat, ImgDims dims, unsigned levels, uint32_t bltFlags);
// Copies a rectangle of one-byte pixels of level 0; each rectangle is first
// clipped to its image, and the smaller one sets the size. The two level-0
// buffers must not overlap.
void GrImageCopyRect8(uint8_t* const* destBits, ImgDims destDims, const ImgRect& destRect,
                      const uint8_t* const* sourceBits, ImgDims sourceDims, const ImgRect& sourceRect);
// Mirrors the levels in place (GR_IMAGE_FLIP_*).
void GrImageFlip(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levels, uint32_t flipFlags);
void GrImageAdjustColors(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levels, float brightness,
                         float contrast, float hue, float saturation, float value);
// A normal map ("ARGB 8888" or "XRGB 8888") from an "L 8" height map.
void GrImageMakeNormalMap(const uint8_t* const* sourceBits, uint8_t* const* destBits, unsigned sourceFormat,
                          unsigned destFormat, ImgDims dims, unsigned levels, float scale);
// Builds levels levelsProvided..levels-1, each from the one above with the
// cubic reduction of sharpness filter (ImgScale.h), through a temporary
// "ARGB 8888" image of memCategory for other formats.
void GrImageMipGenerateFiltered(uint8_t* const* bits, unsigned format, ImgDims dims, unsigned levelsProvided,
                                unsigned levels, float filter, unsigned memCategory);
void GrImageMipGenerateFilteredDefault(uint8_t* const* bits, unsigned format, ImgDims dims,
                                       unsigned levelsProvided, unsigned levels, float filter);

// --- Decoding ------------------------------------------------------------------
//
// The decoders take a whole file. Failures log "EOF while trying to read an
// image." or "Image is corrupt: %s." and answer false with no image.

// One 2-D image (of a cube file, its first face). Without GR_IMAGE_DECODE_INTO
// *bitsInOut receives a new image of memCategory; with it the file is decoded
// into the caller's image *bitsInOut, which must be of the file's format and
// size. With bitsInOut null only the header is read. infoOut receives the
// file's texture flags. Any output may be null.
bool GrImageDecode(uint32_t bytes, const void* data, uint8_t*** bitsInOut, unsigned* formatOut, ImgDims* dimsOut,
                   unsigned* levelsOut, unsigned memCategory, uint32_t* infoOut, unsigned platform,
                   uint32_t decodeFlags);
bool GrImageDecodeDefault(uint32_t bytes, const void* data, uint8_t*** bitsOut, unsigned* formatOut,
                          ImgDims* dimsOut, unsigned* levelsOut);
bool GrImageDecodeCategory(uint32_t bytes, const void* data, uint8_t*** bitsOut, unsigned* formatOut,
                           ImgDims* dimsOut, unsigned* levelsOut, unsigned memCategory);
// A whole cube or volume image; false without a message for a file of
// another image type. A volume's dims are width, height and depth.
bool GrImageDecodeCube(uint32_t bytes, const void* data, ImgCube** cubeOut, unsigned* formatOut, ImgDims* dimsOut,
                       unsigned* levelsOut, unsigned memCategory);
bool GrImageDecodeCubeDefault(uint32_t bytes, const void* data, ImgCube** cubeOut, unsigned* formatOut,
                              ImgDims* dimsOut, unsigned* levelsOut);
bool GrImageDecodeVolume(uint32_t bytes, const void* data, uint8_t**** slicesOut, unsigned* formatOut,
                         ImgDims3* dimsOut, unsigned* levelsOut, unsigned memCategory);
// Reads the file at path (file layer paths: disk or archive file id) and
// decodes it as a cube image in category 39.
bool GrImageLoadCube(const char16_t* path, ImgCube** cubeOut, unsigned* formatOut, ImgDims* dimsOut,
                     unsigned* levelsOut);

// --- Encoding ------------------------------------------------------------------

// An image writer: appends a whole file of the image to out.
using GrImageWriter = bool (*)(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                               TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags);

// The writer for path's extension (the text after its last dot, or the
// whole path without a dot, in any case); null when there is none.
GrImageWriter GrImageFindWriter(const char16_t* path);
// Empties fileData and writes the file that path's extension names into it;
// false for an extension without a writer (no message) or when the writer
// fails.
bool GrImageEncode(TFArray<uint8_t>* fileData, const char16_t* path, const uint8_t* const* bits, unsigned format,
                   ImgDims dims, unsigned levels, unsigned platform, uint32_t textureFlags);
// GrImageEncode after the renderer's checks, with the level count limited.
bool GrImageEncodeChecked(TFArray<uint8_t>* fileData, const char16_t* path, const uint8_t* const* bits,
                          unsigned format, ImgDims dims, unsigned levels, unsigned platform, uint32_t textureFlags);
// Encodes, then writes the file at path. False when encoding, opening or
// writing fails; a file that was opened but not written whole is deleted.
bool GrImageSaveToFile(const char16_t* path, const uint8_t* const* bits, unsigned format, ImgDims dims,
                       unsigned levels, unsigned platform, uint32_t textureFlags);
// True when the platform stores the format's pixels byte-swapped: platforms
// 4 and 5 and formats without blocks.
bool GrImageIsPlatformRawFormat(unsigned platform, unsigned format);
