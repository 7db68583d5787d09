// The shader assembler's tables, read by the assembler and the
// disassembler alike: profiles, mnemonics with their opcodes, parameter
// shapes and profiles, registers, comparisons, usages, texture types and
// modifiers.

#include "Kits/D3d9/D3d9ShaderAsmInt.h"

#include "Kits/D3d9/D3d9.h"

namespace {

// Answers lookups in both directions over constant arrays: text to token values when assembling,
// token values to text when disassembling. A caller first turns a version name or version token
// into a profile bit, then passes that bit to the opcode and register lookups, which AND it with a
// row's profile mask. Since the scans stop at the first match, rows that share a name or a token
// value must differ in another tested column. Nothing here changes at run time, so calls need no
// set-up, and returned row and name pointers stay valid for the whole program.
struct SD3dAsmProfile {
    const char* name;
    uint8_t profile;
    uint32_t version;
};

// Version tokens are compared whole, so a version without a row, such as vs_1_1, has no profile.
// For example ps_2_0 is 0xFFFF0200: the pixel shader tag in the high half, then major 2 and minor
// 0. The 2_x rows differ from 2_0 only in the minor number.
const SD3dAsmProfile s_asmProfiles[] = {
    {"vs_2_0", D3D_ASM_VS20, D3dShaderVersionToken(D3D_VS_VERSION_TAG, 2, 0)},
    {"vs_2_x", D3D_ASM_VS2X, D3dShaderVersionToken(D3D_VS_VERSION_TAG, 2, D3D_SHADER_MINOR_2X)},
    {"vs_3_0", D3D_ASM_VS30, D3dShaderVersionToken(D3D_VS_VERSION_TAG, 3, 0)},
    {"ps_2_0", D3D_ASM_PS20, D3dShaderVersionToken(D3D_PS_VERSION_TAG, 2, 0)},
    {"ps_2_x", D3D_ASM_PS2X, D3dShaderVersionToken(D3D_PS_VERSION_TAG, 2, D3D_SHADER_MINOR_2X)},
    {"ps_3_0", D3D_ASM_PS30, D3dShaderVersionToken(D3D_PS_VERSION_TAG, 3, 0)},
};

// Marks rows whose operands follow from the destination and source counts alone. The dcl and def
// rows count one destination and no sources because their other operands depend on the shape: def
// has counts 1 and 0, yet takes 5 operands, a register and four floats.
constexpr uint8_t ASM_PLAIN = D3D_ASM_SHAPE_PLAIN;

// name, opcode, control, shape, compare, dst, sources (3.0), sources (2.x),
// profiles.
const SD3dAsmOp s_asmOps[] = {
    {"nop", D3DSIO_NOP, 0, ASM_PLAIN, false, 0, 0, 0, D3D_ASM_ALL},
    {"mov", D3DSIO_MOV, 0, ASM_PLAIN, false, 1, 1, 1, D3D_ASM_ALL},
    {"add", D3DSIO_ADD, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_ALL},
    {"sub", D3DSIO_SUB, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_ALL},
    {"mad", D3DSIO_MAD, 0, ASM_PLAIN, false, 1, 3, 3, D3D_ASM_ALL},
    {"mul", D3DSIO_MUL, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_ALL},
    {"rcp", D3DSIO_RCP, 0, ASM_PLAIN, false, 1, 1, 1, D3D_ASM_ALL},
    {"rsq", D3DSIO_RSQ, 0, ASM_PLAIN, false, 1, 1, 1, D3D_ASM_ALL},
    {"dp3", D3DSIO_DP3, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_ALL},
    {"dp4", D3DSIO_DP4, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_ALL},
    {"min", D3DSIO_MIN, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_ALL},
    {"max", D3DSIO_MAX, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_ALL},
    {"slt", D3DSIO_SLT, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_VS},
    {"sge", D3DSIO_SGE, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_VS},
    {"exp", D3DSIO_EXP, 0, ASM_PLAIN, false, 1, 1, 1, D3D_ASM_ALL},
    {"log", D3DSIO_LOG, 0, ASM_PLAIN, false, 1, 1, 1, D3D_ASM_ALL},
    {"lit", D3DSIO_LIT, 0, ASM_PLAIN, false, 1, 1, 1, D3D_ASM_VS},
    {"dst", D3DSIO_DST, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_VS},
    {"lrp", D3DSIO_LRP, 0, ASM_PLAIN, false, 1, 3, 3, D3D_ASM_ALL},
    {"frc", D3DSIO_FRC, 0, ASM_PLAIN, false, 1, 1, 1, D3D_ASM_ALL},
    {"m4x4", D3DSIO_M4x4, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_ALL},
    {"m4x3", D3DSIO_M4x3, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_ALL},
    {"m3x4", D3DSIO_M3x4, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_ALL},
    {"m3x3", D3DSIO_M3x3, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_ALL},
    {"m3x2", D3DSIO_M3x2, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_ALL},
    {"call", D3DSIO_CALL, 0, ASM_PLAIN, false, 0, 1, 1, D3D_ASM_FLOW},
    {"callnz", D3DSIO_CALLNZ, 0, ASM_PLAIN, false, 0, 2, 2, D3D_ASM_FLOW},
    {"loop", D3DSIO_LOOP, 0, ASM_PLAIN, false, 0, 2, 2, D3D_ASM_VS | D3D_ASM_PS30},
    {"ret", D3DSIO_RET, 0, ASM_PLAIN, false, 0, 0, 0, D3D_ASM_FLOW},
    {"endloop", D3DSIO_ENDLOOP, 0, ASM_PLAIN, false, 0, 0, 0, D3D_ASM_VS | D3D_ASM_PS30},
    {"label", D3DSIO_LABEL, 0, ASM_PLAIN, false, 0, 1, 1, D3D_ASM_FLOW},
    {"dcl", D3DSIO_DCL, 0, D3D_ASM_SHAPE_DCL, false, 1, 0, 0, D3D_ASM_ALL},
    {"pow", D3DSIO_POW, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_ALL},
    {"crs", D3DSIO_CRS, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_ALL},
    {"sgn", D3DSIO_SGN, 0, ASM_PLAIN, false, 1, 1, 3, D3D_ASM_VS},
    {"abs", D3DSIO_ABS, 0, ASM_PLAIN, false, 1, 1, 1, D3D_ASM_ALL},
    {"nrm", D3DSIO_NRM, 0, ASM_PLAIN, false, 1, 1, 1, D3D_ASM_ALL},
    {"sincos", D3DSIO_SINCOS, 0, ASM_PLAIN, false, 1, 1, 3, D3D_ASM_ALL},
    {"rep", D3DSIO_REP, 0, ASM_PLAIN, false, 0, 1, 1, D3D_ASM_FLOW},
    {"endrep", D3DSIO_ENDREP, 0, ASM_PLAIN, false, 0, 0, 0, D3D_ASM_FLOW},
    {"if", D3DSIO_IF, 0, ASM_PLAIN, false, 0, 1, 1, D3D_ASM_FLOW},
    {"if", D3DSIO_IFC, 0, ASM_PLAIN, true, 0, 2, 2, D3D_ASM_FLOW2X},
    {"else", D3DSIO_ELSE, 0, ASM_PLAIN, false, 0, 0, 0, D3D_ASM_FLOW},
    {"endif", D3DSIO_ENDIF, 0, ASM_PLAIN, false, 0, 0, 0, D3D_ASM_FLOW},
    {"break", D3DSIO_BREAK, 0, ASM_PLAIN, false, 0, 0, 0, D3D_ASM_FLOW2X},
    {"break", D3DSIO_BREAKC, 0, ASM_PLAIN, true, 0, 2, 2, D3D_ASM_FLOW2X},
    {"mova", D3DSIO_MOVA, 0, ASM_PLAIN, false, 1, 1, 1, D3D_ASM_VS},
    {"defb", D3DSIO_DEFB, 0, D3D_ASM_SHAPE_DEFB, false, 1, 0, 0, D3D_ASM_FLOW},
    {"defi", D3DSIO_DEFI, 0, D3D_ASM_SHAPE_DEFI, false, 1, 0, 0, D3D_ASM_FLOW},
    {"texkill", D3DSIO_TEXKILL, 0, ASM_PLAIN, false, 1, 0, 0, D3D_ASM_PS},
    {"texld", D3DSIO_TEXLD, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_PS},
    {"texldp", D3DSIO_TEXLD, D3DSI_TEXLD_PROJECT >> 16, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_PS},
    {"texldb", D3DSIO_TEXLD, D3DSI_TEXLD_BIAS >> 16, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_PS},
    {"expp", D3DSIO_EXPP, 0, ASM_PLAIN, false, 1, 1, 1, D3D_ASM_VS},
    {"logp", D3DSIO_LOGP, 0, ASM_PLAIN, false, 1, 1, 1, D3D_ASM_VS},
    {"def", D3DSIO_DEF, 0, D3D_ASM_SHAPE_DEF, false, 1, 0, 0, D3D_ASM_ALL},
    {"cmp", D3DSIO_CMP, 0, ASM_PLAIN, false, 1, 3, 3, D3D_ASM_PS},
    {"dp2add", D3DSIO_DP2ADD, 0, ASM_PLAIN, false, 1, 3, 3, D3D_ASM_PS},
    {"dsx", D3DSIO_DSX, 0, ASM_PLAIN, false, 1, 1, 1, D3D_ASM_PS2X | D3D_ASM_PS30},
    {"dsy", D3DSIO_DSY, 0, ASM_PLAIN, false, 1, 1, 1, D3D_ASM_PS2X | D3D_ASM_PS30},
    {"texldd", D3DSIO_TEXLDD, 0, ASM_PLAIN, false, 1, 4, 4, D3D_ASM_PS2X | D3D_ASM_PS30},
    {"setp", D3DSIO_SETP, 0, ASM_PLAIN, true, 1, 2, 2, D3D_ASM_FLOW2X},
    {"texldl", D3DSIO_TEXLDL, 0, ASM_PLAIN, false, 1, 2, 2, D3D_ASM_SM3},
    {"breakp", D3DSIO_BREAKP, 0, ASM_PLAIN, false, 0, 1, 1, D3D_ASM_FLOW2X},
};

// Indexed by the comparison code itself, so the order must follow D3DSPC_GT (1) to D3DSPC_LE (6).
// Code 0 is no comparison, and its null entry must never be compared with a string_view.
const char* const s_asmCompares[] = {nullptr, "gt", "eq", "ge", "lt", "ne", "le"};

// Registers found in the 2.0 and 2.x profiles but gone in 3.0 use these masks, such as oT for
// vertex shaders and t for pixel shaders.
constexpr uint8_t ASM_VS2 = D3D_ASM_VS20 | D3D_ASM_VS2X;
constexpr uint8_t ASM_PS2 = D3D_ASM_PS20 | D3D_ASM_PS2X;

// name, type, number (unnumbered names), numbered, profiles. Where one type
// has two names (a and t, oT and o) the profiles tell them apart.
const SD3dAsmReg s_asmRegs[] = {
    {"r", D3DSPR_TEMP, 0, true, D3D_ASM_ALL},
    {"v", D3DSPR_INPUT, 0, true, D3D_ASM_ALL},
    {"c", D3DSPR_CONST, 0, true, D3D_ASM_ALL},
    {"a", D3DSPR_ADDR, 0, true, D3D_ASM_VS},
    {"t", D3DSPR_TEXTURE, 0, true, ASM_PS2},
    {"oPos", D3DSPR_RASTOUT, D3DSRO_POSITION, false, ASM_VS2},
    {"oFog", D3DSPR_RASTOUT, D3DSRO_FOG, false, ASM_VS2},
    {"oPts", D3DSPR_RASTOUT, D3DSRO_POINT_SIZE, false, ASM_VS2},
    {"oD", D3DSPR_ATTROUT, 0, true, ASM_VS2},
    {"oT", D3DSPR_TEXCRDOUT, 0, true, ASM_VS2},
    {"o", D3DSPR_OUTPUT, 0, true, D3D_ASM_VS30},
    {"i", D3DSPR_CONSTINT, 0, true, D3D_ASM_FLOW},
    {"oC", D3DSPR_COLOROUT, 0, true, D3D_ASM_PS},
    {"oDepth", D3DSPR_DEPTHOUT, 0, false, D3D_ASM_PS},
    {"s", D3DSPR_SAMPLER, 0, true, D3D_ASM_PS | D3D_ASM_VS30},
    {"b", D3DSPR_CONSTBOOL, 0, true, D3D_ASM_FLOW},
    {"aL", D3DSPR_LOOP, 0, false, D3D_ASM_VS | D3D_ASM_PS30},
    {"vPos", D3DSPR_MISCTYPE, D3DSMO_POSITION, false, D3D_ASM_PS30},
    {"vFace", D3DSPR_MISCTYPE, D3DSMO_FACE, false, D3D_ASM_PS30},
    {"l", D3DSPR_LABEL, 0, true, D3D_ASM_FLOW},
    {"p", D3DSPR_PREDICATE, 0, true, D3D_ASM_FLOW2X},
};

// Ties the array size to the last usage in the enum. With a larger count and no added name, the
// array would end in null pointers, which D3dAsmUsageFind would then compare with. The assertion
// does not check the order: a name's position is its usage value.
static_assert(D3DDECLUSAGE_SAMPLE + 1 == D3D_ASM_USAGE_COUNT);
const char* const s_asmUsages[D3D_ASM_USAGE_COUNT] = {
    "position", "blendweight", "blendindices", "normal", "psize", "texcoord", "tangent",
    "binormal", "tessfactor",  "positiont",    "color",  "fog",   "depth",    "sample",
};

// A suffix or type name paired with its field value, already shifted down to bit 0. Names carry no
// underscore, so the caller strips it from text such as mov_sat before searching.
struct SD3dAsmNamed {
    const char* name;
    uint32_t value;
};

// D3DSTT_UNKNOWN has no row, so a sampler declared without a texture type (dcl s2) gets nullptr
// from the name lookup.
const SD3dAsmNamed s_asmTextureTypes[] = {
    {"2d", D3DSTT_2D >> D3DSP_TEXTURETYPE_SHIFT},
    {"cube", D3DSTT_CUBE >> D3DSP_TEXTURETYPE_SHIFT},
    {"volume", D3DSTT_VOLUME >> D3DSP_TEXTURETYPE_SHIFT},
};

// These are separate bits that may be combined, while a lookup matches one value exactly. For
// mul_sat_pp the field is 1 | 2 = 3, which has no row, so names must be asked for one bit at a
// time.
const SD3dAsmNamed s_asmResultModifiers[] = {
    {"sat", D3DSPDM_SATURATE >> D3DSP_DSTMOD_SHIFT},
    {"pp", D3DSPDM_PARTIALPRECISION >> D3DSP_DSTMOD_SHIFT},
    {"centroid", D3DSPDM_MSAMPCENTROID >> D3DSP_DSTMOD_SHIFT},
};

// The 4-bit signed shift field: x2 = 1 ... d8 = -3.
const SD3dAsmNamed s_asmShifts[] = {
    {"x2", 1}, {"x4", 2}, {"x8", 3}, {"d2", 0xF}, {"d4", 0xE}, {"d8", 0xD},
};

// A modifier is a pair of prefix and suffix around the register, as in -r1_bias. The pairs are
// distinct, so the table reads back unambiguously, and D3DSPSM_NONE has its own row so that an
// unmodified source also finds an entry.
const SD3dAsmSrcMod s_asmSrcMods[] = {
    {D3DSPSM_NONE >> D3DSP_SRCMOD_SHIFT, "", ""},
    {D3DSPSM_NEG >> D3DSP_SRCMOD_SHIFT, "-", ""},
    {D3DSPSM_BIAS >> D3DSP_SRCMOD_SHIFT, "", "bias"},
    {D3DSPSM_BIASNEG >> D3DSP_SRCMOD_SHIFT, "-", "bias"},
    {D3DSPSM_SIGN >> D3DSP_SRCMOD_SHIFT, "", "bx2"},
    {D3DSPSM_SIGNNEG >> D3DSP_SRCMOD_SHIFT, "-", "bx2"},
    {D3DSPSM_COMP >> D3DSP_SRCMOD_SHIFT, "1-", ""},
    {D3DSPSM_X2 >> D3DSP_SRCMOD_SHIFT, "", "x2"},
    {D3DSPSM_X2NEG >> D3DSP_SRCMOD_SHIFT, "-", "x2"},
    {D3DSPSM_DZ >> D3DSP_SRCMOD_SHIFT, "", "dz"},
    {D3DSPSM_DW >> D3DSP_SRCMOD_SHIFT, "", "dw"},
    {D3DSPSM_ABS >> D3DSP_SRCMOD_SHIFT, "", "abs"},
    {D3DSPSM_ABSNEG >> D3DSP_SRCMOD_SHIFT, "-", "abs"},
    {D3DSPSM_NOT >> D3DSP_SRCMOD_SHIFT, "!", ""},
};

// Matches the whole name, case included. The view needs no terminator, and on failure *value is
// left as it was.
template <size_t N>
bool AsmTableFind(const SD3dAsmNamed (&table)[N], std::string_view name, uint32_t* value) {
    for (const SD3dAsmNamed& entry : table) {
        if (name == entry.name) {
            *value = entry.value;
            return true;
        }
    }
    return false;
}

// Matches the value exactly and returns nullptr when no row has it, so a caller must test the
// result before printing it.
template <size_t N>
const char* AsmTableName(const SD3dAsmNamed (&table)[N], uint32_t value) {
    for (const SD3dAsmNamed& entry : table) {
        if (entry.value == value)
            return entry.name;
    }
    return nullptr;
}

}  // namespace

// Returns 0 for an unsupported version; as a mask, 0 matches no opcode or register row.
uint8_t D3dAsmProfileOfVersion(uint32_t version) {
    for (const SD3dAsmProfile& entry : s_asmProfiles) {
        if (entry.version == version)
            return entry.profile;
    }
    return 0;
}

// Expects a single profile bit: the comparison is for equality, so a combined mask such as ASM_VS2
// finds no row and gives 0.
uint32_t D3dAsmVersionOfProfile(uint8_t profile) {
    for (const SD3dAsmProfile& entry : s_asmProfiles) {
        if (entry.profile == profile)
            return entry.version;
    }
    return 0;
}

// Unlike the other name lookups, this gives an empty string rather than nullptr for an unknown
// profile.
const char* D3dAsmProfileName(uint8_t profile) {
    for (const SD3dAsmProfile& entry : s_asmProfiles) {
        if (entry.profile == profile)
            return entry.name;
    }
    return "";
}

uint8_t D3dAsmProfileFind(std::string_view name) {
    for (const SD3dAsmProfile& entry : s_asmProfiles) {
        if (name == entry.name)
            return entry.profile;
    }
    return 0;
}

// Ignores the profile on purpose of the result: a row found here may still be barred, which lets
// texld in vs_2_0 be reported as unavailable and foo as unknown. The compare flag picks between
// rows of one name: "if" gives D3DSIO_IF without it and D3DSIO_IFC with it, while "setp" without
// it finds nothing.
const SD3dAsmOp* D3dAsmOpFind(std::string_view name, bool compare) {
    for (const SD3dAsmOp& op : s_asmOps) {
        if (name == op.name && op.compare == compare)
            return &op;
    }
    return nullptr;
}

// The reverse of D3dAsmOpFind, but with the profile tested here, so an opcode from another profile
// gives nullptr.
const SD3dAsmOp* D3dAsmOpOfToken(uint32_t opcode, uint32_t control, uint8_t profile) {
    for (const SD3dAsmOp& op : s_asmOps) {
        if (op.opcode != opcode || !(op.profiles & profile))
            continue;
        // For comparison rows the control field holds the comparison, so codes 1 to 6 pass and 0
        // is refused. For the others it must equal the row's value, which separates texld, texldp
        // and texldb under one opcode and rejects stray control bits on mov.
        if (op.compare ? D3dAsmCompareName(control) != nullptr : op.control == control)
            return &op;
    }
    return nullptr;
}

// The counts differ only for sgn and sincos, which take 3 sources in the 2.x profiles and 1 in
// 3.0: "sgn r0, r1, r2, r3" in vs_2_0 but "sgn r0, r1" in vs_3_0.
uint8_t D3dAsmOpSources(const SD3dAsmOp& op, uint8_t profile) {
    return (profile & D3D_ASM_SM3) ? op.srcs : op.srcs2;
}

// Returns 0 for an unknown name, which is free to mean failure because valid codes start at 1.
uint32_t D3dAsmCompareFind(std::string_view name) {
    for (uint32_t compare = D3DSPC_GT; compare <= D3DSPC_LE; ++compare) {
        if (name == s_asmCompares[compare])
            return compare;
    }
    return 0;
}

// The range check guards the array index and also serves D3dAsmOpOfToken as its test for a valid
// comparison code.
const char* D3dAsmCompareName(uint32_t compare) {
    return compare >= D3DSPC_GT && compare <= D3DSPC_LE ? s_asmCompares[compare] : nullptr;
}

// On nullptr, *elsewhere tells the two failures apart: in ps_2_0, "a" sets it because the register
// exists in vertex profiles, while "q" leaves it false. The name comes without its number.
const SD3dAsmReg* D3dAsmRegFind(std::string_view name, uint8_t profile, bool* elsewhere) {
    *elsewhere = false;
    for (const SD3dAsmReg& reg : s_asmRegs) {
        if (name != reg.name)
            continue;
        if (reg.profiles & profile)
            return &reg;
        *elsewhere = true;
    }
    return nullptr;
}

// The profile settles types that share a value: D3DSPR_ADDR and D3DSPR_TEXTURE are both 3, read as
// a in vertex profiles and t in ps_2_0 and ps_2_x. For unnumbered names the number must match too,
// so D3DSPR_RASTOUT yields oPos, oFog or oPts. Numbered registers match with any number; no upper
// limit is applied here.
const SD3dAsmReg* D3dAsmRegOfType(uint32_t type, uint32_t number, uint8_t profile) {
    for (const SD3dAsmReg& reg : s_asmRegs) {
        if (reg.type == type && (reg.profiles & profile) && (reg.numbered || reg.number == number))
            return &reg;
    }
    return nullptr;
}

// The profile matters only where a type value has two meanings. Without these tests a0 would pass
// as t0, and oT0 in vs_2_0 would pass as o0. The first three types are accepted whatever the
// profile; the register table is what limits vPos and vFace to ps_3_0.
bool D3dAsmDeclarable(uint32_t type, uint8_t profile) {
    switch (type) {
    case D3DSPR_INPUT:
    case D3DSPR_SAMPLER:
    case D3DSPR_MISCTYPE: return true;
    case D3DSPR_TEXTURE: return (profile & ASM_PS2) != 0;
    case D3DSPR_OUTPUT: return profile == D3D_ASM_VS30;
    default: return false;
    }
}

bool D3dAsmUsageFind(std::string_view name, uint32_t* usage) {
    for (uint32_t i = 0; i < D3D_ASM_USAGE_COUNT; ++i) {
        if (name == s_asmUsages[i]) {
            *usage = i;
            return true;
        }
    }
    return false;
}

// Usage values index the array directly, so the bound check turns 14 and above into nullptr.
const char* D3dAsmUsageName(uint32_t usage) {
    return usage < D3D_ASM_USAGE_COUNT ? s_asmUsages[usage] : nullptr;
}

bool D3dAsmTextureTypeFind(std::string_view name, uint32_t* type) {
    return AsmTableFind(s_asmTextureTypes, name, type);
}

const char* D3dAsmTextureTypeName(uint32_t type) { return AsmTableName(s_asmTextureTypes, type); }

bool D3dAsmResultModifierFind(std::string_view name, uint32_t* modifier) {
    return AsmTableFind(s_asmResultModifiers, name, modifier);
}

const char* D3dAsmResultModifierName(uint32_t modifier) {
    return AsmTableName(s_asmResultModifiers, modifier);
}

// Prefix and suffix must match in the same row. "-" and "dz" each occur in the table, but no row
// joins them, so -r1_dz is refused and *modifier stays unchanged.
bool D3dAsmSrcModFind(std::string_view prefix, std::string_view suffix, uint32_t* modifier) {
    for (const SD3dAsmSrcMod& entry : s_asmSrcMods) {
        if (prefix == entry.prefix && suffix == entry.suffix) {
            *modifier = entry.modifier;
            return true;
        }
    }
    return false;
}

// Takes the field shifted down to bit 0. Values without a row, such as 14, give nullptr.
const SD3dAsmSrcMod* D3dAsmSrcModOf(uint32_t modifier) {
    for (const SD3dAsmSrcMod& entry : s_asmSrcMods) {
        if (entry.modifier == modifier)
            return &entry;
    }
    return nullptr;
}

// Gives the raw 4-bit field, ready to shift into the destination token: d8 yields 0xD, which is 16
// - 3.
bool D3dAsmShiftFind(std::string_view name, uint32_t* shift) {
    return AsmTableFind(s_asmShifts, name, shift);
}

// Expects the same raw field, not a sign-extended number: 0xF gives "d2" but -1 as 0xFFFFFFFF
// gives nullptr. So does 0, the unshifted case.
const char* D3dAsmShiftName(uint32_t shift) { return AsmTableName(s_asmShifts, shift); }
