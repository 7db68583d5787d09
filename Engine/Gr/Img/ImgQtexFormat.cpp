/*
 * Answers what depends on the texture format: which kind a signature names, which format a code
 * names, where the halves of a block sit, which passes a format can carry and how run codes and
 * colour blocks are laid out in bits. Signature and format lookups walk one constant table in both
 * directions, so reading and writing stay in step. The block layout is derived from the format's
 * class, and the pass check builds on it. No state is kept between calls, so they may come in any
 * order.
 */
#include "Engine/Gr/Img/ImgQtex.h"
#include "Engine/Gr/Img/ImgQtexInt.h"

#include "Core/Common/Assert.h"

#include <array>

namespace {

// Modifier bits that can go with any kind. They are masked off before a signature is compared with
// the table.
constexpr uint32_t QTEX_SIGNATURE_FLAGS = SIGNATURE_FLAG_NO_AUTO_DOWNSIZE | SIGNATURE_FLAG_HAND_AUTHORED_MIPS;

// A textureFlag of 0 means the kind has no flag of its own. It reads back as no flag and cannot be
// chosen from flags, so writing falls back to QTEX_SIGNATURE_QTEX.
struct QtexKind {
    uint32_t signature;
    uint32_t textureFlag;
};

// In the order ImgQtexSignatureFromFlags prefers them.
constexpr QtexKind QTEX_KINDS[] = {
    {QTEX_SIGNATURE_QTEC, QTEX_TEXTURE_FLAG_QTEC}, {QTEX_SIGNATURE_QTEP, QTEX_TEXTURE_FLAG_QTEP},
    {QTEX_SIGNATURE_QTEU, QTEX_TEXTURE_FLAG_QTEU}, {QTEX_SIGNATURE_QTET, QTEX_TEXTURE_FLAG_QTET},
    {QTEX_SIGNATURE_QTEX, 0},                      {QTEX_SIGNATURE_QTTX, 0},
};

struct QtexFormatCode {
    uint32_t code;
    unsigned format;
};

// Each code and each format appears once, so the two lookups undo each other.
constexpr QtexFormatCode QTEX_FORMAT_CODES[] = {
    {0x55433031, GR_FORMAT_ARGB_16161616F}, {0x55433032, GR_FORMAT_ARGB_2101010},
    {0x55433033, GR_FORMAT_ARGB_8888},      {0x55433034, GR_FORMAT_XRGB_8888},
    {0x55433035, GR_FORMAT_ARGB_4444},      {0x55433036, GR_FORMAT_ARGB_1555},
    {0x55433037, GR_FORMAT_RGB_888},        {0x55433038, GR_FORMAT_RGB_565},
    {0x55433039, GR_FORMAT_RGB_555},        {0x55433130, GR_FORMAT_RG_1616},
    {0x55433131, GR_FORMAT_RG_3232F},       {0x55433132, GR_FORMAT_R_16F},
    {0x55433133, GR_FORMAT_R_32F},          {0x55433134, GR_FORMAT_AL_88},
    {0x55433135, GR_FORMAT_AL_44},          {0x55433136, GR_FORMAT_AL_8},
    {0x55433138, GR_FORMAT_L_8},            {0x55433139, GR_FORMAT_A_8},
    {0x55433230, GR_FORMAT_P_8},            {0x55433231, GR_FORMAT_VU_88},
    {0x31545844, GR_FORMAT_DXT1},           {0x32545844, GR_FORMAT_DXT2},
    {0x33545844, GR_FORMAT_DXT3},           {0x34545844, GR_FORMAT_DXT4},
    {0x35545844, GR_FORMAT_DXT5},           {0x41545844, GR_FORMAT_DXTA},
    {0x4C545844, GR_FORMAT_DXTL},           {0x4E545844, GR_FORMAT_DXTN},
    {0x58434433, GR_FORMAT_3DC},
};

// Indexed by pass, so the rows must keep the order of the QTEX_PASS_ constants.
constexpr QtexPassInfo QTEX_PASS_INFO[QTEX_PASSES] = {
    {QTEX_LEVEL_TRANSPARENT_RUNS, 0, false, false, true, true},
    {QTEX_LEVEL_ALPHA4_RUNS, 4, true, true, true, false},
    {QTEX_LEVEL_ALPHA8_RUNS, 8, true, true, true, false},
    {QTEX_LEVEL_COLOR_RUNS, 24, false, false, false, true},
};

// Fills all 64 entries, so any six leading bits name a code. Bits behind a short code belong to
// what follows it and do not affect the entry. 000101 has v = 5 and gives 17 - 5 = 12 blocks.
constexpr std::array<QtexRunCode, 64> ImgQtexBuildRunCodes() {
    std::array<QtexRunCode, 64> table{};
    for (uint32_t bits = 0; bits < 64; ++bits) {
        if (bits & 0x20)
            table[bits] = {1, 1};
        else if (bits & 0x10)
            table[bits] = {2, QTEX_MAX_RUN};
        else
            table[bits] = {6, uint8_t(17 - (bits & 0xF))};
    }
    return table;
}

constexpr std::array<QtexRunCode, 64> QTEX_RUN_CODES = ImgQtexBuildRunCodes();

}  // namespace

bool ImgQtexIsSignature(uint32_t value) {
    const uint32_t kind = value & ~QTEX_SIGNATURE_FLAGS;
    for (const QtexKind& entry : QTEX_KINDS) {
        if (entry.signature == kind)
            return true;
    }
    return false;
}

uint32_t ImgQtexFlagsFromSignature(uint32_t signature) {
    uint32_t flags = 0;
    const uint32_t kind = signature & ~QTEX_SIGNATURE_FLAGS;
    for (const QtexKind& entry : QTEX_KINDS) {
        if (entry.signature == kind)
            flags = entry.textureFlag;
    }
    if (signature & SIGNATURE_FLAG_NO_AUTO_DOWNSIZE)
        flags |= QTEX_TEXTURE_FLAG_NO_AUTO_DOWNSIZE;
    if (signature & SIGNATURE_FLAG_HAND_AUTHORED_MIPS)
        flags |= QTEX_TEXTURE_FLAG_HAND_AUTHORED_MIPS;
    return flags;
}

uint32_t ImgQtexSignatureFromFlags(uint32_t textureFlags) {
    uint32_t signature = QTEX_SIGNATURE_QTEX;
    for (const QtexKind& entry : QTEX_KINDS) {
        // An entry whose flag is 0 cannot match, so the default above stays when no kind flag is
        // set.
        if (entry.textureFlag & textureFlags) {
            signature = entry.signature;
            break;
        }
    }
    if (textureFlags & QTEX_TEXTURE_FLAG_NO_AUTO_DOWNSIZE) {
        // The kind's own bits must not overlap the modifier bits, or masking them off on reading
        // would change the kind.
        ASSERT(0 == (signature & SIGNATURE_FLAG_NO_AUTO_DOWNSIZE));
        signature |= SIGNATURE_FLAG_NO_AUTO_DOWNSIZE;
    }
    if (textureFlags & QTEX_TEXTURE_FLAG_HAND_AUTHORED_MIPS) {
        ASSERT(0 == (signature & SIGNATURE_FLAG_HAND_AUTHORED_MIPS));
        signature |= SIGNATURE_FLAG_HAND_AUTHORED_MIPS;
    }
    return signature;
}

unsigned ImgQtexFormatFromCode(uint32_t code) {
    for (const QtexFormatCode& entry : QTEX_FORMAT_CODES) {
        if (entry.code == code)
            return entry.format;
    }
    return GR_FORMATS;
}

uint32_t ImgQtexCodeFromFormat(unsigned format) {
    for (const QtexFormatCode& entry : QTEX_FORMAT_CODES) {
        if (entry.format == format)
            return entry.code;
    }
    return 0;
}

// GR_FORMAT_DXT1 at 4 bits per pixel takes 4 * 4 * 4 / 8 = 8 bytes, with the colour half at 0.
// GR_FORMAT_DXT5 at 8 bits takes 16, with the colour half at 8.
QtexBlockLayout ImgQtexGetBlockLayout(unsigned format) {
    const uint32_t fmtClass = ImgFmtClassify(format);
    QtexBlockLayout layout;
    layout.blockBytes = DXT_BLOCK_CX * DXT_BLOCK_CY * ImgFmtGetBitsPerPixel(format) / 8;
    layout.hasFirst = (fmtClass & (IMG_FMT_ALPHA_MULTIBIT | IMG_FMT_NORMAL)) || format == GR_FORMAT_DXTL;
    layout.hasColor = fmtClass & (IMG_FMT_COLOR | IMG_FMT_NORMAL);
    layout.colorOffset = layout.hasFirst ? DXT_HALF_BLOCK_BYTES : 0;
    return layout;
}

// raw is filled in even when the answer is false, so callers must test the result first.
bool ImgQtexGetRawSection(unsigned section, const QtexBlockLayout& layout, QtexRawSection* raw) {
    if (section == 0) {
        *raw = {true, 0, DXT_HALF_BLOCK_BYTES};
        return layout.hasFirst;
    }
    const uint32_t indexOffset = section == 2 ? QTEX_COLOR_HALF_INDEX_OFFSET : 0;
    *raw = {false, layout.colorOffset + indexOffset, 4};
    return layout.hasColor;
}

const QtexPassInfo& ImgQtexGetPassInfo(unsigned pass) {
    ASSERT(pass < QTEX_PASSES);
    return QTEX_PASS_INFO[pass < QTEX_PASSES ? pass : QTEX_PASS_COLOR];
}

bool ImgQtexPassApplies(unsigned pass, unsigned format) {
    const QtexBlockLayout layout = ImgQtexGetBlockLayout(format);
    switch (pass) {
        case QTEX_PASS_TRANSPARENT:
            // Transparency comes from the three-colour mode of the colour block here, so the pass
            // is for formats without a first half.
            return layout.hasColor && !layout.hasFirst;
        case QTEX_PASS_ALPHA4:
            return format == GR_FORMAT_DXT2 || format == GR_FORMAT_DXT3;
        case QTEX_PASS_ALPHA8:
            return format == GR_FORMAT_DXT4 || format == GR_FORMAT_DXT5 || format == GR_FORMAT_DXTA ||
                   format == GR_FORMAT_DXTL;
        case QTEX_PASS_COLOR:
            return layout.hasColor;
        default:
            ASSERT_SWITCH_DEFAULT(pass);
            return false;
    }
}

// Some code is found for any input, even if fewer than 6 of the bits are real. The caller has to
// compare the code's length with its valid bits.
QtexRunCode ImgQtexLookupRunCode(uint32_t next6Bits) {
    return QTEX_RUN_CODES[next6Bits & 63];
}

uint32_t ImgQtexEncodeRunCode(uint32_t length, unsigned* bitCount) {
    ASSERT(length >= 1 && length <= QTEX_MAX_RUN);
    if (length == 1) {
        *bitCount = 1;
        return 1;
    }
    if (length == QTEX_MAX_RUN) {
        *bitCount = 2;
        return 1;
    }
    *bitCount = 6;
    // Lengths 2 to 17 become 15 down to 0, which fit the four v bits and leave the two leading
    // zeros. Length 12 gives 5, written 000101.
    return 17 - length;
}

void ImgQtexLoadColorBlock(DxtColorBlock* block, const uint8_t* bytes) {
    block->color0 = uint16_t(bytes[0] | bytes[1] << 8);
    block->color1 = uint16_t(bytes[2] | bytes[3] << 8);
    // Widened before the shift, since a byte promoted to int could overflow at << 24.
    block->indices = uint32_t(bytes[4]) | uint32_t(bytes[5]) << 8 | uint32_t(bytes[6]) << 16 |
                     uint32_t(bytes[7]) << 24;
}

void ImgQtexStoreColorBlock(uint8_t* bytes, const DxtColorBlock& block) {
    bytes[0] = uint8_t(block.color0);
    bytes[1] = uint8_t(block.color0 >> 8);
    bytes[2] = uint8_t(block.color1);
    bytes[3] = uint8_t(block.color1 >> 8);
    for (unsigned i = 0; i < 4; ++i)
        bytes[4 + i] = uint8_t(block.indices >> (8 * i));
}

DxtColorBlock ImgQtexSolidColorBlock(uint32_t color, unsigned format) {
    DxtColorBlock block;
    ImgDxtEncodeSolidColorBlock(&block, color, format == GR_FORMAT_DXT1);
    return block;
}

uint32_t ImgQtexColorOfIndex(const DxtColorBlock& block, unsigned index) {
    const uint16_t endpoints[2] = {block.color0, block.color1};
    // Equal endpoints select three-colour mode too.
    const bool threeColor = block.color0 <= block.color1;
    uint32_t palette[4];
    ImgDxtBuildPalette(palette, endpoints, threeColor);
    const bool transparent = threeColor && index == 3;
    // The OR can only set alpha bits, so the transparent entry keeps the alpha ImgDxtBuildPalette
    // gave it.
    return palette[index & 3] | (transparent ? 0u : 0xFF000000u);
}
