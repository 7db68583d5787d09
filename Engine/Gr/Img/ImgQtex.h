#pragma once
// Texture files ("qtex", "qttx"): a 12-byte header (signature, format code,
// width, height) and the mip levels from the largest down, each behind an
// 8-byte level record. Block formats store their blocks behind a layer of
// run codes for transparent, constant-alpha and constant-colour blocks, an
// omitted terrain border, or a byte run-length code.
//
// The reader is one kind of the resumable image decoder (ImgDecode.h): it
// consumes whatever input the decoder record holds, keeps at most one 32-bit
// look-ahead word and writes blocks straight into the level buffers.

#include "Core/Collections/Array.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

struct ImgDecoder;

// Signature kinds (bits 1 and 2 cleared), as little-endian words.
enum : uint32_t {
    QTEX_SIGNATURE_QTEX = 0x58455451,  // "QTEX"
    QTEX_SIGNATURE_QTTX = 0x58545451,  // "QTTX", terrain textures
    QTEX_SIGNATURE_QTEC = 0x43455451,  // "QTEC"
    QTEX_SIGNATURE_QTEP = 0x50455451,  // "QTEP"
    QTEX_SIGNATURE_QTEU = 0x55455451,  // "QTEU"
    QTEX_SIGNATURE_QTET = 0x54455451,  // "QTET"
    SIGNATURE_FLAG_NO_AUTO_DOWNSIZE   = 0x2,
    SIGNATURE_FLAG_HAND_AUTHORED_MIPS = 0x4,
};

// Texture flags handed to the decoder's caller.
enum : uint32_t {
    QTEX_TEXTURE_FLAG_QTEC                = 0x01,
    QTEX_TEXTURE_FLAG_QTEP                = 0x02,
    QTEX_TEXTURE_FLAG_QTEU                = 0x04,
    QTEX_TEXTURE_FLAG_NO_AUTO_DOWNSIZE    = 0x08,
    QTEX_TEXTURE_FLAG_HAND_AUTHORED_MIPS  = 0x10,
    QTEX_TEXTURE_FLAG_QTET                = 0x20,
};

// Level flags of a level record.
enum : uint32_t {
    QTEX_LEVEL_TRANSPARENT_RUNS = 0x001,
    QTEX_LEVEL_ALPHA4_RUNS      = 0x002,
    QTEX_LEVEL_ALPHA8_RUNS      = 0x004,
    QTEX_LEVEL_COLOR_RUNS       = 0x008,
    QTEX_LEVEL_TERRAIN_BORDERS  = 0x010,
    QTEX_LEVEL_RLE              = 0x200,
};

// The level record at the start of each level.
struct QtexLevel {
    uint32_t bytes;  // the whole level with this record; at least 8
    uint32_t flags;
};
static_assert(sizeof(QtexLevel) == 8);

// True when value with bits 1 and 2 cleared is one of the six kinds.
bool ImgQtexIsSignature(uint32_t value);
// The texture flags a signature carries.
uint32_t ImgQtexFlagsFromSignature(uint32_t signature);
// The signature that carries the texture flags.
uint32_t ImgQtexSignatureFromFlags(uint32_t textureFlags);

// The reader's steps over a decoder record (result codes of ImgDecode.h).
void ImgQtexDecoderCreate(ImgDecoder* decoder);
unsigned ImgQtexDecode(ImgDecoder* decoder);
void ImgQtexDecoderDestroy(ImgDecoder* decoder);

// Writes a whole file into out (count set to the bytes written). Level i of
// levelBits holds the level's pixels, or its blocks in block order. False
// for dims of 65,536 or more, no levels, or a format without a code.
bool ImgQtexSave(const uint8_t* const* levelBits, unsigned format, ImgDims dims, unsigned levels,
                 TFArray<uint8_t>* out, unsigned platform, uint32_t textureFlags);
bool ImgQtexEncode(unsigned platform, const uint8_t* const* levelBits, unsigned format, ImgDims dims,
                   unsigned levels, uint32_t signature, TFArray<uint8_t>* out);
