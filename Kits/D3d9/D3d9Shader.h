/*
 * Packs and unpacks the 32-bit tokens of a shader with constants and constexpr functions, and
 * holds no state. A reader takes the version token first, since some register type numbers depend
 * on the shader's kind and model, and then steps from one instruction to the next by the length in
 * the instruction token. The functions that build tokens mostly shift and OR without a range
 * check, so an argument too large for its field changes the neighbouring one. Modifiers and
 * texture types are stored already shifted and are ORed in directly, while opcodes, comparisons
 * and register types are plain numbers to pass to the functions.
 */
#pragma once
// Shader byte code in the published Direct3D 9 token format: the version
// token, instruction tokens (opcode, control bits, length of the parameters
// in tokens), destination and source parameter tokens, dcl and def
// instructions, comments and the end token. Shader models 2.0, 2.x and 3.0.

#include <cstdint>

// Version tokens.
constexpr uint32_t D3D_VS_VERSION_TAG = 0xFFFE;
constexpr uint32_t D3D_PS_VERSION_TAG = 0xFFFF;
constexpr uint32_t D3dShaderVersionToken(uint32_t tag, uint32_t major, uint32_t minor) {
    // Vertex shader 3.0 gives 0xFFFE0300 and ps_2_x gives 0xFFFF0201; a minor number above 255
    // would run into the major one.
    return (tag << 16) | (major << 8) | minor;
}
constexpr uint32_t D3dShaderVersionMajor(uint32_t version) { return (version >> 8) & 0xFF; }
constexpr uint32_t D3dShaderVersionMinor(uint32_t version) { return version & 0xFF; }
// Minor number of the 2.x profiles (vs_2_x, ps_2_x).
constexpr uint32_t D3D_SHADER_MINOR_2X = 1;

// The numbering has gaps (49 to 63, 75, and 97 up to 0xFFFC), so a table indexed by opcode needs
// entries for numbers without a name.
enum D3DSHADER_INSTRUCTION_OPCODE_TYPE : uint32_t {
    D3DSIO_NOP = 0,
    D3DSIO_MOV = 1,
    D3DSIO_ADD = 2,
    D3DSIO_SUB = 3,
    D3DSIO_MAD = 4,
    D3DSIO_MUL = 5,
    D3DSIO_RCP = 6,
    D3DSIO_RSQ = 7,
    D3DSIO_DP3 = 8,
    D3DSIO_DP4 = 9,
    D3DSIO_MIN = 10,
    D3DSIO_MAX = 11,
    D3DSIO_SLT = 12,
    D3DSIO_SGE = 13,
    D3DSIO_EXP = 14,
    D3DSIO_LOG = 15,
    D3DSIO_LIT = 16,
    D3DSIO_DST = 17,
    D3DSIO_LRP = 18,
    D3DSIO_FRC = 19,
    D3DSIO_M4x4 = 20,
    D3DSIO_M4x3 = 21,
    D3DSIO_M3x4 = 22,
    D3DSIO_M3x3 = 23,
    D3DSIO_M3x2 = 24,
    D3DSIO_CALL = 25,
    D3DSIO_CALLNZ = 26,
    D3DSIO_LOOP = 27,
    D3DSIO_RET = 28,
    D3DSIO_ENDLOOP = 29,
    D3DSIO_LABEL = 30,
    D3DSIO_DCL = 31,
    D3DSIO_POW = 32,
    D3DSIO_CRS = 33,
    D3DSIO_SGN = 34,
    D3DSIO_ABS = 35,
    D3DSIO_NRM = 36,
    D3DSIO_SINCOS = 37,
    D3DSIO_REP = 38,
    D3DSIO_ENDREP = 39,
    D3DSIO_IF = 40,
    D3DSIO_IFC = 41,
    D3DSIO_ELSE = 42,
    D3DSIO_ENDIF = 43,
    D3DSIO_BREAK = 44,
    D3DSIO_BREAKC = 45,
    D3DSIO_MOVA = 46,
    D3DSIO_DEFB = 47,
    D3DSIO_DEFI = 48,
    D3DSIO_TEXCOORD = 64,
    D3DSIO_TEXKILL = 65,
    D3DSIO_TEX = 66,
    D3DSIO_TEXBEM = 67,
    D3DSIO_TEXBEML = 68,
    D3DSIO_TEXREG2AR = 69,
    D3DSIO_TEXREG2GB = 70,
    D3DSIO_TEXM3x2PAD = 71,
    D3DSIO_TEXM3x2TEX = 72,
    D3DSIO_TEXM3x3PAD = 73,
    D3DSIO_TEXM3x3TEX = 74,
    D3DSIO_TEXM3x3SPEC = 76,
    D3DSIO_TEXM3x3VSPEC = 77,
    D3DSIO_EXPP = 78,
    D3DSIO_LOGP = 79,
    D3DSIO_CND = 80,
    D3DSIO_DEF = 81,
    D3DSIO_TEXREG2RGB = 82,
    D3DSIO_TEXDP3TEX = 83,
    D3DSIO_TEXM3x2DEPTH = 84,
    D3DSIO_TEXDP3 = 85,
    D3DSIO_TEXM3x3 = 86,
    D3DSIO_TEXDEPTH = 87,
    D3DSIO_CMP = 88,
    D3DSIO_BEM = 89,
    D3DSIO_DP2ADD = 90,
    D3DSIO_DSX = 91,
    D3DSIO_DSY = 92,
    D3DSIO_TEXLDD = 93,
    D3DSIO_SETP = 94,
    D3DSIO_TEXLDL = 95,
    D3DSIO_BREAKP = 96,
    D3DSIO_PHASE = 0xFFFD,
    D3DSIO_COMMENT = 0xFFFE,
    D3DSIO_END = 0xFFFF,
};
// texld is tex in shader model 2.0 and up.
constexpr uint32_t D3DSIO_TEXLD = D3DSIO_TEX;

// Instruction token fields.
constexpr uint32_t D3DSI_OPCODE_MASK = 0x0000FFFF;
constexpr uint32_t D3DSP_OPCODESPECIFICCONTROL_MASK = 0x00FF0000;
constexpr uint32_t D3DSP_OPCODESPECIFICCONTROL_SHIFT = 16;
constexpr uint32_t D3DSI_INSTLENGTH_MASK = 0x0F000000;
constexpr uint32_t D3DSI_INSTLENGTH_SHIFT = 24;
constexpr uint32_t D3DSHADER_INSTRUCTION_PREDICATED = 0x10000000;
constexpr uint32_t D3DSI_COISSUE = 0x40000000;
// The comment size covers bits 16 to 30, the same bits as control, length, predication and
// co-issue, so the opcode must be checked before any of these is read.
constexpr uint32_t D3DSI_COMMENTSIZE_MASK = 0x7FFF0000;
constexpr uint32_t D3DSI_COMMENTSIZE_SHIFT = 16;
// Already in place within the token: OR it in, or pass 1 as the control of D3dShaderInstruction,
// which would shift this constant out of the 32 bits.
constexpr uint32_t D3DSI_TEXLD_PROJECT = 0x00010000;
constexpr uint32_t D3DSI_TEXLD_BIAS = 0x00020000;
// Scanning for this value is not enough to find the end, because the data of a comment or a defi
// constant of 65535 can equal it; step by the lengths instead.
constexpr uint32_t D3D_END_TOKEN = 0x0000FFFF;

// An instruction token of the opcode followed by `length` parameter tokens.
constexpr uint32_t D3dShaderInstruction(uint32_t opcode, uint32_t length, uint32_t control = 0) {
    // The length leaves out the instruction token itself and must fit four bits, as 16 would set
    // the predication bit. An ifc with D3DSPC_GT and two sources is 0x02010029.
    return opcode | (control << D3DSP_OPCODESPECIFICCONTROL_SHIFT) |
           (length << D3DSI_INSTLENGTH_SHIFT);
}
constexpr uint32_t D3dShaderOpcode(uint32_t token) { return token & D3DSI_OPCODE_MASK; }
// The next instruction is at this length plus one, except after a comment: one of 256 dwords would
// read as length 1 here.
constexpr uint32_t D3dShaderLength(uint32_t token) {
    return (token & D3DSI_INSTLENGTH_MASK) >> D3DSI_INSTLENGTH_SHIFT;
}
constexpr uint32_t D3dShaderControl(uint32_t token) {
    return (token & D3DSP_OPCODESPECIFICCONTROL_MASK) >> D3DSP_OPCODESPECIFICCONTROL_SHIFT;
}
constexpr uint32_t D3dShaderComment(uint32_t dwords) {
    // At most 0x7FFF dwords fit, not counting this token; three dwords give 0x0003FFFE.
    return D3DSIO_COMMENT | (dwords << D3DSI_COMMENTSIZE_SHIFT);
}

// Comparisons of ifc, breakc and setp (the control bits).
enum D3DSHADER_COMPARISON : uint32_t {
    D3DSPC_RESERVED0 = 0,
    // The values combine three bits, 1 for greater, 2 for equal and 4 for less, so GE is 3, NE is
    // 5 and LE is 6.
    D3DSPC_GT = 1,
    D3DSPC_EQ = 2,
    D3DSPC_GE = 3,
    D3DSPC_LT = 4,
    D3DSPC_NE = 5,
    D3DSPC_LE = 6,
    D3DSPC_RESERVED1 = 7,
};

// Register types.
enum D3DSHADER_PARAM_REGISTER_TYPE : uint32_t {
    D3DSPR_TEMP = 0,
    D3DSPR_INPUT = 1,
    D3DSPR_CONST = 2,
    D3DSPR_ADDR = 3,
    // Shares 3 with D3DSPR_ADDR: an address register in a vertex shader, a texture coordinate in a
    // pixel shader. The version token decides, and a switch cannot have both as cases.
    D3DSPR_TEXTURE = 3,
    D3DSPR_RASTOUT = 4,
    D3DSPR_ATTROUT = 5,
    D3DSPR_TEXCRDOUT = 6,
    // Shares 6 with D3DSPR_TEXCRDOUT; vertex shaders from 3.0 on use it for their general outputs.
    D3DSPR_OUTPUT = 6,
    D3DSPR_CONSTINT = 7,
    D3DSPR_COLOROUT = 8,
    D3DSPR_DEPTHOUT = 9,
    D3DSPR_SAMPLER = 10,
    // A register number has 11 bits, so float constants from c2048 on continue in this type and
    // the two after it.
    D3DSPR_CONST2 = 11,
    D3DSPR_CONST3 = 12,
    D3DSPR_CONST4 = 13,
    D3DSPR_CONSTBOOL = 14,
    D3DSPR_LOOP = 15,
    D3DSPR_TEMPFLOAT16 = 16,
    D3DSPR_MISCTYPE = 17,
    D3DSPR_LABEL = 18,
    D3DSPR_PREDICATE = 19,
};
// Numbers of the rasteriser outputs (oPos, oFog, oPts) and of the pixel
// shader's misc inputs (vPos, vFace).
enum D3DVS_RASTOUT_OFFSETS : uint32_t { D3DSRO_POSITION = 0, D3DSRO_FOG = 1, D3DSRO_POINT_SIZE = 2 };
enum D3DSHADER_MISCTYPE_OFFSETS : uint32_t { D3DSMO_POSITION = 0, D3DSMO_FACE = 1 };

// Parameter token fields.
constexpr uint32_t D3DSP_TOKEN_BIT = 0x80000000;
constexpr uint32_t D3DSP_REGNUM_MASK = 0x000007FF;
constexpr uint32_t D3DSP_REGTYPE_SHIFT = 28;
constexpr uint32_t D3DSP_REGTYPE_SHIFT2 = 8;
constexpr uint32_t D3DSP_REGTYPE_MASK = 0x70000000;
constexpr uint32_t D3DSP_REGTYPE_MASK2 = 0x00001800;
// The token of the address register follows the parameter and counts in the instruction's length.
constexpr uint32_t D3DSHADER_ADDRMODE_RELATIVE = 0x00002000;

constexpr uint32_t D3dShaderRegister(uint32_t type, uint32_t number) {
    // The five bits of the type are split: the low three go to bits 28 to 30, the high two to bits
    // 11 and 12, and the masks keep them off the register number. Sampler 1 (type 10) becomes
    // 0xA0000801. The caller still ORs in a write mask or a swizzle; without a swizzle a source
    // reads x for all four components.
    return D3DSP_TOKEN_BIT | ((type << D3DSP_REGTYPE_SHIFT) & D3DSP_REGTYPE_MASK) |
           ((type << D3DSP_REGTYPE_SHIFT2) & D3DSP_REGTYPE_MASK2) | (number & D3DSP_REGNUM_MASK);
}
constexpr uint32_t D3dShaderRegisterType(uint32_t token) {
    return ((token & D3DSP_REGTYPE_MASK) >> D3DSP_REGTYPE_SHIFT) |
           ((token & D3DSP_REGTYPE_MASK2) >> D3DSP_REGTYPE_SHIFT2);
}
constexpr uint32_t D3dShaderRegisterNumber(uint32_t token) { return token & D3DSP_REGNUM_MASK; }

// Destination parameters: write mask, result modifiers, shift.
constexpr uint32_t D3DSP_WRITEMASK_0 = 0x00010000;
constexpr uint32_t D3DSP_WRITEMASK_1 = 0x00020000;
constexpr uint32_t D3DSP_WRITEMASK_2 = 0x00040000;
constexpr uint32_t D3DSP_WRITEMASK_3 = 0x00080000;
constexpr uint32_t D3DSP_WRITEMASK_ALL = 0x000F0000;
constexpr uint32_t D3DSP_WRITEMASK_SHIFT = 16;
constexpr uint32_t D3DSP_DSTMOD_SHIFT = 20;
constexpr uint32_t D3DSP_DSTMOD_MASK = 0x00F00000;
constexpr uint32_t D3DSPDM_NONE = 0;
// The result modifiers are separate bits and can be combined.
constexpr uint32_t D3DSPDM_SATURATE = 1u << D3DSP_DSTMOD_SHIFT;
constexpr uint32_t D3DSPDM_PARTIALPRECISION = 2u << D3DSP_DSTMOD_SHIFT;
constexpr uint32_t D3DSPDM_MSAMPCENTROID = 4u << D3DSP_DSTMOD_SHIFT;
constexpr uint32_t D3DSP_DSTSHIFT_SHIFT = 24;
constexpr uint32_t D3DSP_DSTSHIFT_MASK = 0x0F000000;

// Source parameters: swizzle (two bits per component) and modifier.
constexpr uint32_t D3DSP_SWIZZLE_SHIFT = 16;
constexpr uint32_t D3DSP_SWIZZLE_MASK = 0x00FF0000;
constexpr uint32_t D3dShaderSwizzle(uint32_t x, uint32_t y, uint32_t z, uint32_t w) {
    // Each argument must be 0 to 3, or it spills into the next component. The identity order 0, 1,
    // 2, 3 gives 0xE4, that is 0x00E40000 in the token.
    return (x | (y << 2) | (z << 4) | (w << 6)) << D3DSP_SWIZZLE_SHIFT;
}
constexpr uint32_t D3DSP_NOSWIZZLE = D3dShaderSwizzle(0, 1, 2, 3);
constexpr uint32_t D3DSP_REPLICATERED = D3dShaderSwizzle(0, 0, 0, 0);
constexpr uint32_t D3DSP_REPLICATEGREEN = D3dShaderSwizzle(1, 1, 1, 1);
constexpr uint32_t D3DSP_REPLICATEBLUE = D3dShaderSwizzle(2, 2, 2, 2);
constexpr uint32_t D3DSP_REPLICATEALPHA = D3dShaderSwizzle(3, 3, 3, 3);
constexpr uint32_t D3DSP_SRCMOD_SHIFT = 24;
constexpr uint32_t D3DSP_SRCMOD_MASK = 0x0F000000;
// One number in a four-bit field, not flags: ORing NEG (1) with ABS (11) gives 11 and loses the
// negation, hence the separate ABSNEG.
enum D3DSHADER_PARAM_SRCMOD_TYPE : uint32_t {
    D3DSPSM_NONE = 0u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_NEG = 1u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_BIAS = 2u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_BIASNEG = 3u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_SIGN = 4u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_SIGNNEG = 5u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_COMP = 6u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_X2 = 7u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_X2NEG = 8u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_DZ = 9u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_DW = 10u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_ABS = 11u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_ABSNEG = 12u << D3DSP_SRCMOD_SHIFT,
    D3DSPSM_NOT = 13u << D3DSP_SRCMOD_SHIFT,
};

// dcl: the token after the instruction gives the usage and its index (inputs
// and outputs) or the texture type (samplers); a destination token follows.
constexpr uint32_t D3DSP_DCL_USAGE_SHIFT = 0;
constexpr uint32_t D3DSP_DCL_USAGE_MASK = 0x0000000F;
constexpr uint32_t D3DSP_DCL_USAGEINDEX_SHIFT = 16;
constexpr uint32_t D3DSP_DCL_USAGEINDEX_MASK = 0x000F0000;
constexpr uint32_t D3DSP_TEXTURETYPE_SHIFT = 27;
constexpr uint32_t D3DSP_TEXTURETYPE_MASK = 0x78000000;
// These values lack D3DSP_TOKEN_BIT, which the caller adds: a 2D sampler's token is 0x90000000.
enum D3DSAMPLER_TEXTURE_TYPE : uint32_t {
    D3DSTT_UNKNOWN = 0u << D3DSP_TEXTURETYPE_SHIFT,
    D3DSTT_2D = 2u << D3DSP_TEXTURETYPE_SHIFT,
    D3DSTT_CUBE = 3u << D3DSP_TEXTURETYPE_SHIFT,
    D3DSTT_VOLUME = 4u << D3DSP_TEXTURETYPE_SHIFT,
};
constexpr uint32_t D3dShaderDclUsage(uint32_t usage, uint32_t index) {
    // Usage and index must each fit four bits. Usage 5 with index 1 gives 0x80010005.
    return D3DSP_TOKEN_BIT | (usage << D3DSP_DCL_USAGE_SHIFT) |
           (index << D3DSP_DCL_USAGEINDEX_SHIFT);
}
