#pragma once
// Inside the shader assembler: the profiles, the one table of mnemonics and
// registers that both directions read, the parameter encodings and the
// lexer over a line of text.

#include "Kits/D3d9/D3d9Shader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Shader profiles as bits of a set.
constexpr uint8_t D3D_ASM_VS20 = 0x01;
constexpr uint8_t D3D_ASM_VS2X = 0x02;
constexpr uint8_t D3D_ASM_VS30 = 0x04;
constexpr uint8_t D3D_ASM_PS20 = 0x08;
constexpr uint8_t D3D_ASM_PS2X = 0x10;
constexpr uint8_t D3D_ASM_PS30 = 0x20;
constexpr uint8_t D3D_ASM_VS = D3D_ASM_VS20 | D3D_ASM_VS2X | D3D_ASM_VS30;
constexpr uint8_t D3D_ASM_PS = D3D_ASM_PS20 | D3D_ASM_PS2X | D3D_ASM_PS30;
constexpr uint8_t D3D_ASM_ALL = D3D_ASM_VS | D3D_ASM_PS;
// Static flow control (vs 2.0 and up, ps 2.x and up) and the dynamic flow
// control of the 2.x profiles and 3.0.
constexpr uint8_t D3D_ASM_FLOW = D3D_ASM_VS | D3D_ASM_PS2X | D3D_ASM_PS30;
constexpr uint8_t D3D_ASM_FLOW2X = D3D_ASM_VS2X | D3D_ASM_VS30 | D3D_ASM_PS2X | D3D_ASM_PS30;
constexpr uint8_t D3D_ASM_SM3 = D3D_ASM_VS30 | D3D_ASM_PS30;

// The profile of a version token ("vs_2_0" ... "ps_3_0"), 0 for others.
uint8_t D3dAsmProfileOfVersion(uint32_t version);
uint32_t D3dAsmVersionOfProfile(uint8_t profile);
const char* D3dAsmProfileName(uint8_t profile);
uint8_t D3dAsmProfileFind(std::string_view name);

// How an instruction's parameters are written.
enum ED3dAsmShape : uint8_t {
    D3D_ASM_SHAPE_PLAIN,  // a destination when `dst`, then the sources
    D3D_ASM_SHAPE_DCL,    // usage or texture type token, destination
    D3D_ASM_SHAPE_DEF,    // c register, four floats
    D3D_ASM_SHAPE_DEFI,   // i register, four integers
    D3D_ASM_SHAPE_DEFB,   // b register, one boolean
};

struct SD3dAsmOp {
    const char* name;  // the mnemonic before any suffix
    uint16_t opcode;
    uint8_t control;    // texld's project and bias bits
    uint8_t shape;      // ED3dAsmShape
    bool compare;       // takes a comparison suffix (_gt ... _le)
    uint8_t dst;        // 0 or 1
    uint8_t srcs;       // sources in shader model 3
    uint8_t srcs2;      // sources in the 2.0 and 2.x profiles
    uint8_t profiles;   // where the instruction exists
};

// The entry of the mnemonic; with `compare` the entry taking a comparison.
// Null when there is none (whatever the profile).
const SD3dAsmOp* D3dAsmOpFind(std::string_view name, bool compare);
// The entry for an instruction token's opcode and control bits in the
// profile; null when there is none.
const SD3dAsmOp* D3dAsmOpOfToken(uint32_t opcode, uint32_t control, uint8_t profile);
uint8_t D3dAsmOpSources(const SD3dAsmOp& op, uint8_t profile);

// Comparison suffixes: "gt" for D3DSPC_GT ... "le" for D3DSPC_LE.
uint32_t D3dAsmCompareFind(std::string_view name);  // 0 when none
const char* D3dAsmCompareName(uint32_t compare);     // null when none

struct SD3dAsmReg {
    const char* name;
    uint8_t type;      // D3DSHADER_PARAM_REGISTER_TYPE
    uint8_t number;    // of the unnumbered names (oFog, vFace)
    bool numbered;     // the name takes a register number
    uint8_t profiles;  // where the name exists
};

// The register of a name in the profile; null when there is none, with
// `*elsewhere` set when the name exists in another profile.
const SD3dAsmReg* D3dAsmRegFind(std::string_view name, uint8_t profile, bool* elsewhere);
// The name of a register type and number in the profile; null when none.
const SD3dAsmReg* D3dAsmRegOfType(uint32_t type, uint32_t number, uint8_t profile);

// Whether dcl declares registers of the type in the profile: inputs,
// samplers, vPos and vFace, the t registers of ps 2.0 and 2.x, the outputs
// of vs 3.0.
bool D3dAsmDeclarable(uint32_t type, uint8_t profile);

// Usages of dcl: "position" ... "sample" (D3DDECLUSAGE_*).
constexpr uint32_t D3D_ASM_USAGE_COUNT = 14;
bool D3dAsmUsageFind(std::string_view name, uint32_t* usage);
const char* D3dAsmUsageName(uint32_t usage);
// Sampler texture types of dcl: "2d", "cube", "volume" (D3DSTT_*).
bool D3dAsmTextureTypeFind(std::string_view name, uint32_t* type);
const char* D3dAsmTextureTypeName(uint32_t type);  // null for unknown

// Parameter tokens. A swizzle is four 2-bit lanes (lane i in bits 2i).
constexpr uint32_t D3dAsmDstToken(uint32_t type, uint32_t number, uint32_t mask,
                                  uint32_t modifiers, uint32_t shift, bool relative) {
    return D3dShaderRegister(type, number) | (mask << D3DSP_WRITEMASK_SHIFT) |
           (modifiers << D3DSP_DSTMOD_SHIFT) | ((shift & 0xF) << D3DSP_DSTSHIFT_SHIFT) |
           (relative ? D3DSHADER_ADDRMODE_RELATIVE : 0);
}
constexpr uint32_t D3dAsmSrcToken(uint32_t type, uint32_t number, uint32_t swizzle,
                                  uint32_t modifier, bool relative) {
    return D3dShaderRegister(type, number) | (swizzle << D3DSP_SWIZZLE_SHIFT) |
           (modifier << D3DSP_SRCMOD_SHIFT) | (relative ? D3DSHADER_ADDRMODE_RELATIVE : 0);
}
// The relative-address token: a0 or aL with the component it reads.
constexpr uint32_t D3dAsmRelToken(uint32_t type, uint32_t number, uint32_t component) {
    return D3dShaderRegister(type, number) |
           D3dShaderSwizzle(component, component, component, component);
}
constexpr uint32_t D3D_ASM_SWIZZLE_IDENTITY = 0xE4;  // x y z w
constexpr uint32_t D3D_ASM_MOD_SHIFT = 24;           // shift field of a destination

// Result modifiers of a mnemonic suffix ("sat", "pp", "centroid") as
// D3DSPDM_* >> D3DSP_DSTMOD_SHIFT, and the shifts ("x2" ... "d8").
bool D3dAsmResultModifierFind(std::string_view name, uint32_t* modifier);
const char* D3dAsmResultModifierName(uint32_t modifier);  // one bit
bool D3dAsmShiftFind(std::string_view name, uint32_t* shift);
const char* D3dAsmShiftName(uint32_t shift);  // null for 0 and unknown

// Source modifiers as written: a prefix ("-", "1-", "!") and a suffix
// ("bias", "bx2", "x2", "dz", "dw", "abs"), either of them empty.
struct SD3dAsmSrcMod {
    uint8_t modifier;  // D3DSPSM_* >> D3DSP_SRCMOD_SHIFT
    const char* prefix;
    const char* suffix;
};
bool D3dAsmSrcModFind(std::string_view prefix, std::string_view suffix, uint32_t* modifier);
const SD3dAsmSrcMod* D3dAsmSrcModOf(uint32_t modifier);  // null when none

// The lexer: a cursor over one line, comments removed.
struct SD3dAsmCursor {
    std::string_view rest;

    void SkipSpace();
    bool AtEnd();                 // only space is left
    bool Take(char c);            // after space
    bool TakeWord(std::string_view* word);     // letters, digits and '_'
    bool TakeLetters(std::string_view* word);  // letters only, no space before
    bool TakeDigits(uint32_t limit, uint32_t* value, bool* tooLarge);  // no space before
    bool TakeFloat(float* value);      // after space; finite values only
    bool TakeInt(int32_t* value);      // after space
    char Peek() const { return rest.empty() ? '\0' : rest.front(); }
};

// The next line of `text` from `*offset` with its comment (from "//" or
// ';') removed; false at the end of the text.
bool D3dAsmNextLine(std::string_view text, size_t* offset, std::string_view* line);

// A word for a message: quoted, at most 32 characters, non-printing bytes
// as '?'.
std::string D3dAsmQuote(std::string_view word);
