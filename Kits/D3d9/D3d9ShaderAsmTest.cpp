#include "Kits/D3d9/D3d9ShaderAsm.h"

#include "Kits/D3d9/D3d9.h"
#include "Kits/D3d9/D3d9Shader.h"
#include "Kits/D3d9/TestShaders/TestFlatColor.psh.h"
#include "Kits/D3d9/TestShaders/TestLightSum.vsh.h"
#include "Kits/D3d9/TestShaders/TestTransform.vsh.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Expected encodings, made from the token format's own helpers.
uint32_t AsmTestOp(uint32_t opcode, uint32_t length, uint32_t control = 0) {
    return D3dShaderInstruction(opcode, length, control);
}
uint32_t AsmTestDst(uint32_t type, uint32_t number, uint32_t mask = D3DSP_WRITEMASK_ALL,
                    uint32_t modifiers = D3DSPDM_NONE) {
    return D3dShaderRegister(type, number) | mask | modifiers;
}
uint32_t AsmTestSrc(uint32_t type, uint32_t number, uint32_t swizzle = D3DSP_NOSWIZZLE,
                    uint32_t modifier = D3DSPSM_NONE) {
    return D3dShaderRegister(type, number) | swizzle | modifier;
}
uint32_t AsmTestRel(uint32_t type, uint32_t component) {
    return D3dShaderRegister(type, 0) | D3dShaderSwizzle(component, component, component, component);
}
uint32_t AsmTestFloat(float value) {
    uint32_t bits = 0;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

constexpr uint32_t ASMT_X = D3DSP_WRITEMASK_0, ASMT_Y = D3DSP_WRITEMASK_1,
                   ASMT_Z = D3DSP_WRITEMASK_2, ASMT_W = D3DSP_WRITEMASK_3;
constexpr uint32_t ASMT_REL = D3DSHADER_ADDRMODE_RELATIVE;
constexpr uint32_t ASMT_PRED = D3DSHADER_INSTRUCTION_PREDICATED;

uint32_t AsmTestVersion(const std::string& profile) {
    uint32_t tag = profile[0] == 'v' ? D3D_VS_VERSION_TAG : D3D_PS_VERSION_TAG;
    uint32_t minor = profile[5] == 'x' ? D3D_SHADER_MINOR_2X : uint32_t(profile[5] - '0');
    return D3dShaderVersionToken(tag, uint32_t(profile[3] - '0'), minor);
}

struct SAsmTestCase {
    const char* profile;
    const char* text;
    std::vector<uint32_t> tokens;  // the instruction's, without version and end
};

// One line per case; every opcode in the profiles that have it, every
// register type, swizzles, masks, modifiers, relative addresses,
// predicates, dcl and def forms.
const std::vector<SAsmTestCase>& AsmTestCases() {
    static const std::vector<SAsmTestCase> cases = {
        {"vs_2_0", "nop", {AsmTestOp(D3DSIO_NOP, 0)}},
        {"vs_2_0", "mov r0, v0", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_INPUT, 0)}},
        {"ps_2_0", "add r1, r2, c3", {AsmTestOp(D3DSIO_ADD, 3), AsmTestDst(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2), AsmTestSrc(D3DSPR_CONST, 3)}},
        {"vs_3_0", "sub r1, r2, c3", {AsmTestOp(D3DSIO_SUB, 3), AsmTestDst(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2), AsmTestSrc(D3DSPR_CONST, 3)}},
        {"ps_3_0", "mad r0, r1, r2, r3", {AsmTestOp(D3DSIO_MAD, 4), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2), AsmTestSrc(D3DSPR_TEMP, 3)}},
        {"vs_2_x", "mul r0, r1, r2", {AsmTestOp(D3DSIO_MUL, 3), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2)}},
        {"ps_2_x", "rcp r0.x, r1.w", {AsmTestOp(D3DSIO_RCP, 2), AsmTestDst(D3DSPR_TEMP, 0, ASMT_X), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_REPLICATEALPHA)}},
        {"vs_2_0", "rsq r0.y, r1.z", {AsmTestOp(D3DSIO_RSQ, 2), AsmTestDst(D3DSPR_TEMP, 0, ASMT_Y), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_REPLICATEBLUE)}},
        {"vs_2_0", "dp3 r0.x, r1, r2", {AsmTestOp(D3DSIO_DP3, 3), AsmTestDst(D3DSPR_TEMP, 0, ASMT_X), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2)}},
        {"ps_2_0", "dp4 r0.w, r1, r2", {AsmTestOp(D3DSIO_DP4, 3), AsmTestDst(D3DSPR_TEMP, 0, ASMT_W), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2)}},
        {"vs_3_0", "min r0, r1, r2", {AsmTestOp(D3DSIO_MIN, 3), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2)}},
        {"ps_3_0", "max r0, r1, r2", {AsmTestOp(D3DSIO_MAX, 3), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2)}},
        {"vs_2_0", "slt r0, r1, r2", {AsmTestOp(D3DSIO_SLT, 3), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2)}},
        {"vs_3_0", "sge r0, r1, r2", {AsmTestOp(D3DSIO_SGE, 3), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2)}},
        {"ps_2_0", "exp r0, r1.x", {AsmTestOp(D3DSIO_EXP, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_REPLICATERED)}},
        {"vs_2_0", "log r0, r1.y", {AsmTestOp(D3DSIO_LOG, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_REPLICATEGREEN)}},
        {"vs_2_0", "lit r0, r1", {AsmTestOp(D3DSIO_LIT, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1)}},
        {"vs_3_0", "dst r0, r1, r2", {AsmTestOp(D3DSIO_DST, 3), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2)}},
        {"ps_2_0", "lrp r0, r1, r2, r3", {AsmTestOp(D3DSIO_LRP, 4), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2), AsmTestSrc(D3DSPR_TEMP, 3)}},
        {"vs_2_0", "frc r0, r1", {AsmTestOp(D3DSIO_FRC, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1)}},
        {"vs_2_0", "m4x4 oPos, v0, c0", {AsmTestOp(D3DSIO_M4x4, 3), AsmTestDst(D3DSPR_RASTOUT, D3DSRO_POSITION), AsmTestSrc(D3DSPR_INPUT, 0), AsmTestSrc(D3DSPR_CONST, 0)}},
        {"vs_3_0", "m4x3 r0.xyz, v0, c4", {AsmTestOp(D3DSIO_M4x3, 3), AsmTestDst(D3DSPR_TEMP, 0, ASMT_X | ASMT_Y | ASMT_Z), AsmTestSrc(D3DSPR_INPUT, 0), AsmTestSrc(D3DSPR_CONST, 4)}},
        {"ps_2_0", "m3x4 r0, t0, c0", {AsmTestOp(D3DSIO_M3x4, 3), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEXTURE, 0), AsmTestSrc(D3DSPR_CONST, 0)}},
        {"ps_3_0", "m3x3 r0.xyz, v0, c0", {AsmTestOp(D3DSIO_M3x3, 3), AsmTestDst(D3DSPR_TEMP, 0, ASMT_X | ASMT_Y | ASMT_Z), AsmTestSrc(D3DSPR_INPUT, 0), AsmTestSrc(D3DSPR_CONST, 0)}},
        {"vs_2_0", "m3x2 r0.xy, v0, c0", {AsmTestOp(D3DSIO_M3x2, 3), AsmTestDst(D3DSPR_TEMP, 0, ASMT_X | ASMT_Y), AsmTestSrc(D3DSPR_INPUT, 0), AsmTestSrc(D3DSPR_CONST, 0)}},
        {"vs_2_0", "call l3", {AsmTestOp(D3DSIO_CALL, 1), AsmTestSrc(D3DSPR_LABEL, 3)}},
        {"ps_2_x", "callnz l2, b3", {AsmTestOp(D3DSIO_CALLNZ, 2), AsmTestSrc(D3DSPR_LABEL, 2), AsmTestSrc(D3DSPR_CONSTBOOL, 3)}},
        {"vs_2_x", "callnz l1, !p0.y", {AsmTestOp(D3DSIO_CALLNZ, 2), AsmTestSrc(D3DSPR_LABEL, 1), AsmTestSrc(D3DSPR_PREDICATE, 0, D3DSP_REPLICATEGREEN, D3DSPSM_NOT)}},
        {"vs_2_0", "loop aL, i0", {AsmTestOp(D3DSIO_LOOP, 2), AsmTestSrc(D3DSPR_LOOP, 0), AsmTestSrc(D3DSPR_CONSTINT, 0)}},
        {"ps_3_0", "loop aL, i15", {AsmTestOp(D3DSIO_LOOP, 2), AsmTestSrc(D3DSPR_LOOP, 0), AsmTestSrc(D3DSPR_CONSTINT, 15)}},
        {"vs_2_0", "ret", {AsmTestOp(D3DSIO_RET, 0)}},
        {"ps_3_0", "endloop", {AsmTestOp(D3DSIO_ENDLOOP, 0)}},
        {"ps_2_x", "label l0", {AsmTestOp(D3DSIO_LABEL, 1), AsmTestSrc(D3DSPR_LABEL, 0)}},
        {"vs_2_0", "pow r0, r1.x, r2.y", {AsmTestOp(D3DSIO_POW, 3), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_REPLICATERED), AsmTestSrc(D3DSPR_TEMP, 2, D3DSP_REPLICATEGREEN)}},
        {"ps_2_0", "crs r0.xyz, r1, r2", {AsmTestOp(D3DSIO_CRS, 3), AsmTestDst(D3DSPR_TEMP, 0, ASMT_X | ASMT_Y | ASMT_Z), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2)}},
        {"vs_2_0", "sgn r0, r1, r2, r3", {AsmTestOp(D3DSIO_SGN, 4), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2), AsmTestSrc(D3DSPR_TEMP, 3)}},
        {"vs_3_0", "sgn r0, r1", {AsmTestOp(D3DSIO_SGN, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1)}},
        {"ps_2_0", "abs r0, r1", {AsmTestOp(D3DSIO_ABS, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1)}},
        {"vs_2_0", "nrm r0.xyz, r1", {AsmTestOp(D3DSIO_NRM, 2), AsmTestDst(D3DSPR_TEMP, 0, ASMT_X | ASMT_Y | ASMT_Z), AsmTestSrc(D3DSPR_TEMP, 1)}},
        {"ps_2_0", "sincos r0.xy, r1.x, c0, c1", {AsmTestOp(D3DSIO_SINCOS, 4), AsmTestDst(D3DSPR_TEMP, 0, ASMT_X | ASMT_Y), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_REPLICATERED), AsmTestSrc(D3DSPR_CONST, 0), AsmTestSrc(D3DSPR_CONST, 1)}},
        {"vs_3_0", "sincos r0.xy, r1.x", {AsmTestOp(D3DSIO_SINCOS, 2), AsmTestDst(D3DSPR_TEMP, 0, ASMT_X | ASMT_Y), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_REPLICATERED)}},
        {"vs_2_0", "rep i1", {AsmTestOp(D3DSIO_REP, 1), AsmTestSrc(D3DSPR_CONSTINT, 1)}},
        {"ps_2_x", "endrep", {AsmTestOp(D3DSIO_ENDREP, 0)}},
        {"vs_2_0", "if b0", {AsmTestOp(D3DSIO_IF, 1), AsmTestSrc(D3DSPR_CONSTBOOL, 0)}},
        {"ps_3_0", "if !p0.z", {AsmTestOp(D3DSIO_IF, 1), AsmTestSrc(D3DSPR_PREDICATE, 0, D3DSP_REPLICATEBLUE, D3DSPSM_NOT)}},
        {"vs_2_x", "if_gt r0.x, c0.x", {AsmTestOp(D3DSIO_IFC, 2, D3DSPC_GT), AsmTestSrc(D3DSPR_TEMP, 0, D3DSP_REPLICATERED), AsmTestSrc(D3DSPR_CONST, 0, D3DSP_REPLICATERED)}},
        {"ps_2_x", "if_lt r0.x, c0.y", {AsmTestOp(D3DSIO_IFC, 2, D3DSPC_LT), AsmTestSrc(D3DSPR_TEMP, 0, D3DSP_REPLICATERED), AsmTestSrc(D3DSPR_CONST, 0, D3DSP_REPLICATEGREEN)}},
        {"vs_2_0", "else", {AsmTestOp(D3DSIO_ELSE, 0)}},
        {"vs_2_0", "endif", {AsmTestOp(D3DSIO_ENDIF, 0)}},
        {"vs_3_0", "break", {AsmTestOp(D3DSIO_BREAK, 0)}},
        {"ps_3_0", "break_eq r0.x, r1.y", {AsmTestOp(D3DSIO_BREAKC, 2, D3DSPC_EQ), AsmTestSrc(D3DSPR_TEMP, 0, D3DSP_REPLICATERED), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_REPLICATEGREEN)}},
        {"vs_2_x", "break_le r0.z, c1.w", {AsmTestOp(D3DSIO_BREAKC, 2, D3DSPC_LE), AsmTestSrc(D3DSPR_TEMP, 0, D3DSP_REPLICATEBLUE), AsmTestSrc(D3DSPR_CONST, 1, D3DSP_REPLICATEALPHA)}},
        {"vs_2_0", "mova a0.x, r0.x", {AsmTestOp(D3DSIO_MOVA, 2), AsmTestDst(D3DSPR_ADDR, 0, ASMT_X), AsmTestSrc(D3DSPR_TEMP, 0, D3DSP_REPLICATERED)}},
        {"ps_2_0", "texkill t0", {AsmTestOp(D3DSIO_TEXKILL, 1), AsmTestDst(D3DSPR_TEXTURE, 0)}},
        {"ps_3_0", "texkill r1.xyz", {AsmTestOp(D3DSIO_TEXKILL, 1), AsmTestDst(D3DSPR_TEMP, 1, ASMT_X | ASMT_Y | ASMT_Z)}},
        {"ps_2_0", "texld r0, t0, s0", {AsmTestOp(D3DSIO_TEXLD, 3), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEXTURE, 0), AsmTestSrc(D3DSPR_SAMPLER, 0)}},
        {"ps_2_0", "texldp r1, t2, s3", {AsmTestOp(D3DSIO_TEXLD, 3, D3DSI_TEXLD_PROJECT >> 16), AsmTestDst(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEXTURE, 2), AsmTestSrc(D3DSPR_SAMPLER, 3)}},
        {"ps_3_0", "texldb_pp r1, v2, s15", {AsmTestOp(D3DSIO_TEXLD, 3, D3DSI_TEXLD_BIAS >> 16), AsmTestDst(D3DSPR_TEMP, 1, D3DSP_WRITEMASK_ALL, D3DSPDM_PARTIALPRECISION), AsmTestSrc(D3DSPR_INPUT, 2), AsmTestSrc(D3DSPR_SAMPLER, 15)}},
        {"vs_2_0", "expp r0, r1.x", {AsmTestOp(D3DSIO_EXPP, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_REPLICATERED)}},
        {"vs_2_0", "logp r0, r1.x", {AsmTestOp(D3DSIO_LOGP, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_REPLICATERED)}},
        {"ps_2_0", "cmp r0, r1, r2, r3", {AsmTestOp(D3DSIO_CMP, 4), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2), AsmTestSrc(D3DSPR_TEMP, 3)}},
        {"ps_2_0", "dp2add r0.x, r1, r2, r3.x", {AsmTestOp(D3DSIO_DP2ADD, 4), AsmTestDst(D3DSPR_TEMP, 0, ASMT_X), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2), AsmTestSrc(D3DSPR_TEMP, 3, D3DSP_REPLICATERED)}},
        {"ps_2_x", "dsx r0, r1", {AsmTestOp(D3DSIO_DSX, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1)}},
        {"ps_3_0", "dsy r0, r1", {AsmTestOp(D3DSIO_DSY, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1)}},
        {"ps_2_x", "texldd r0, t0, s1, r2, r3", {AsmTestOp(D3DSIO_TEXLDD, 5), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEXTURE, 0), AsmTestSrc(D3DSPR_SAMPLER, 1), AsmTestSrc(D3DSPR_TEMP, 2), AsmTestSrc(D3DSPR_TEMP, 3)}},
        {"vs_3_0", "texldl r0, r1, s2", {AsmTestOp(D3DSIO_TEXLDL, 3), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_SAMPLER, 2)}},
        {"ps_3_0", "texldl r0, v1, s0", {AsmTestOp(D3DSIO_TEXLDL, 3), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_INPUT, 1), AsmTestSrc(D3DSPR_SAMPLER, 0)}},
        {"vs_2_x", "setp_gt p0, r0, r1", {AsmTestOp(D3DSIO_SETP, 3, D3DSPC_GT), AsmTestDst(D3DSPR_PREDICATE, 0), AsmTestSrc(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1)}},
        {"vs_3_0", "setp_eq p0.x, r0, r1", {AsmTestOp(D3DSIO_SETP, 3, D3DSPC_EQ), AsmTestDst(D3DSPR_PREDICATE, 0, ASMT_X), AsmTestSrc(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1)}},
        {"ps_2_x", "setp_ge p0.x, r0, r1", {AsmTestOp(D3DSIO_SETP, 3, D3DSPC_GE), AsmTestDst(D3DSPR_PREDICATE, 0, ASMT_X), AsmTestSrc(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1)}},
        {"ps_3_0", "setp_lt p0.yz, r0, c1", {AsmTestOp(D3DSIO_SETP, 3, D3DSPC_LT), AsmTestDst(D3DSPR_PREDICATE, 0, ASMT_Y | ASMT_Z), AsmTestSrc(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_CONST, 1)}},
        {"vs_2_x", "setp_ne p0.w, r0, r1", {AsmTestOp(D3DSIO_SETP, 3, D3DSPC_NE), AsmTestDst(D3DSPR_PREDICATE, 0, ASMT_W), AsmTestSrc(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1)}},
        {"vs_3_0", "setp_le p0, r0, r1", {AsmTestOp(D3DSIO_SETP, 3, D3DSPC_LE), AsmTestDst(D3DSPR_PREDICATE, 0), AsmTestSrc(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1)}},
        {"vs_2_x", "breakp p0.x", {AsmTestOp(D3DSIO_BREAKP, 1), AsmTestSrc(D3DSPR_PREDICATE, 0, D3DSP_REPLICATERED)}},
        {"ps_3_0", "breakp !p0.w", {AsmTestOp(D3DSIO_BREAKP, 1), AsmTestSrc(D3DSPR_PREDICATE, 0, D3DSP_REPLICATEALPHA, D3DSPSM_NOT)}},
        // Registers not met above.
        {"vs_2_0", "mov oFog, r0.x", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_RASTOUT, D3DSRO_FOG), AsmTestSrc(D3DSPR_TEMP, 0, D3DSP_REPLICATERED)}},
        {"vs_2_x", "mov oPts, r0.x", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_RASTOUT, D3DSRO_POINT_SIZE), AsmTestSrc(D3DSPR_TEMP, 0, D3DSP_REPLICATERED)}},
        {"vs_2_0", "mov oD1, v2", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_ATTROUT, 1), AsmTestSrc(D3DSPR_INPUT, 2)}},
        {"vs_2_0", "mov oT7.xy, v15", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEXCRDOUT, 7, ASMT_X | ASMT_Y), AsmTestSrc(D3DSPR_INPUT, 15)}},
        {"vs_3_0", "mov o11, c255", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_OUTPUT, 11), AsmTestSrc(D3DSPR_CONST, 255)}},
        {"ps_2_0", "mov oC3, v1", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_COLOROUT, 3), AsmTestSrc(D3DSPR_INPUT, 1)}},
        {"ps_3_0", "mov oDepth, r0.z", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_DEPTHOUT, 0), AsmTestSrc(D3DSPR_TEMP, 0, D3DSP_REPLICATEBLUE)}},
        {"ps_3_0", "add r0.xy, vPos, vFace.x", {AsmTestOp(D3DSIO_ADD, 3), AsmTestDst(D3DSPR_TEMP, 0, ASMT_X | ASMT_Y), AsmTestSrc(D3DSPR_MISCTYPE, D3DSMO_POSITION), AsmTestSrc(D3DSPR_MISCTYPE, D3DSMO_FACE, D3DSP_REPLICATERED)}},
        {"vs_3_0", "mov r31, c2047", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 31), AsmTestSrc(D3DSPR_CONST, 2047)}},
        // Swizzles and masks; rgba names the same components.
        {"vs_2_0", "mov r0.xz, r1.wzyx", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0, ASMT_X | ASMT_Z), AsmTestSrc(D3DSPR_TEMP, 1, D3dShaderSwizzle(3, 2, 1, 0))}},
        {"vs_2_0", "mov r0.yw, r1.xy", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0, ASMT_Y | ASMT_W), AsmTestSrc(D3DSPR_TEMP, 1, D3dShaderSwizzle(0, 1, 1, 1))}},
        {"ps_2_0", "mov r0.rgb, r1.bgra", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0, ASMT_X | ASMT_Y | ASMT_Z), AsmTestSrc(D3DSPR_TEMP, 1, D3dShaderSwizzle(2, 1, 0, 3))}},
        {"ps_2_0", "mov r0.a, r1.zxy", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0, ASMT_W), AsmTestSrc(D3DSPR_TEMP, 1, D3dShaderSwizzle(2, 0, 1, 1))}},
        {"vs_2_0", "mov r0.xyzw, r1.xyzw", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1)}},
        // Source modifiers, before or after the swizzle.
        {"vs_2_0", "mov r0, -r1", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_NOSWIZZLE, D3DSPSM_NEG)}},
        {"ps_2_0", "mov r0, r1_bias", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_NOSWIZZLE, D3DSPSM_BIAS)}},
        {"ps_2_0", "mov r0, -r1_bias.x", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_REPLICATERED, D3DSPSM_BIASNEG)}},
        {"ps_2_0", "mov r0, r1_bx2", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_NOSWIZZLE, D3DSPSM_SIGN)}},
        {"ps_2_0", "mov r0, -r1.y_bx2", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_REPLICATEGREEN, D3DSPSM_SIGNNEG)}},
        {"ps_2_0", "mov r0, 1-r1", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_NOSWIZZLE, D3DSPSM_COMP)}},
        {"ps_2_0", "mov r0, 1 - r1.z", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_REPLICATEBLUE, D3DSPSM_COMP)}},
        {"ps_2_0", "mov r0, r1_x2", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_NOSWIZZLE, D3DSPSM_X2)}},
        {"ps_2_0", "mov r0, -r1_x2", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_NOSWIZZLE, D3DSPSM_X2NEG)}},
        {"ps_2_0", "mov r0, t1_dz", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEXTURE, 1, D3DSP_NOSWIZZLE, D3DSPSM_DZ)}},
        {"ps_2_0", "mov r0, t1_dw", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEXTURE, 1, D3DSP_NOSWIZZLE, D3DSPSM_DW)}},
        {"vs_3_0", "mov r0, r1_abs", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1, D3DSP_NOSWIZZLE, D3DSPSM_ABS)}},
        {"ps_3_0", "mov r0, -r1_abs.yzwx", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 1, D3dShaderSwizzle(1, 2, 3, 0), D3DSPSM_ABSNEG)}},
        // Result modifiers and shifts on the mnemonic.
        {"vs_2_0", "mov_sat r0, r1", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0, D3DSP_WRITEMASK_ALL, D3DSPDM_SATURATE), AsmTestSrc(D3DSPR_TEMP, 1)}},
        {"ps_2_0", "add_pp r0, r1, r2", {AsmTestOp(D3DSIO_ADD, 3), AsmTestDst(D3DSPR_TEMP, 0, D3DSP_WRITEMASK_ALL, D3DSPDM_PARTIALPRECISION), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2)}},
        {"ps_3_0", "mul_sat_pp r0.x, r1, r2", {AsmTestOp(D3DSIO_MUL, 3), AsmTestDst(D3DSPR_TEMP, 0, ASMT_X, D3DSPDM_SATURATE | D3DSPDM_PARTIALPRECISION), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2)}},
        {"ps_3_0", "mov_centroid r0, v0", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0, D3DSP_WRITEMASK_ALL, D3DSPDM_MSAMPCENTROID), AsmTestSrc(D3DSPR_INPUT, 0)}},
        {"ps_2_0", "mov_x2 r0, r1", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0) | (1u << D3DSP_DSTSHIFT_SHIFT), AsmTestSrc(D3DSPR_TEMP, 1)}},
        {"ps_2_0", "mov_d8 r0, r1", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0) | (0xDu << D3DSP_DSTSHIFT_SHIFT), AsmTestSrc(D3DSPR_TEMP, 1)}},
        // Relative addressing through a0 and aL.
        {"vs_2_0", "mov_sat r0.xy, -c[a0.x + 4].yzwx", {AsmTestOp(D3DSIO_MOV, 3), AsmTestDst(D3DSPR_TEMP, 0, ASMT_X | ASMT_Y, D3DSPDM_SATURATE), AsmTestSrc(D3DSPR_CONST, 4, D3dShaderSwizzle(1, 2, 3, 0), D3DSPSM_NEG) | ASMT_REL, AsmTestRel(D3DSPR_ADDR, 0)}},
        {"vs_3_0", "mov r0, c[a0.w]", {AsmTestOp(D3DSIO_MOV, 3), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_CONST, 0) | ASMT_REL, AsmTestRel(D3DSPR_ADDR, 3)}},
        {"vs_2_0", "mov r0, c12[a0.y]", {AsmTestOp(D3DSIO_MOV, 3), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_CONST, 12) | ASMT_REL, AsmTestRel(D3DSPR_ADDR, 1)}},
        {"vs_2_0", "mov r0, c[2 + aL]", {AsmTestOp(D3DSIO_MOV, 3), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_CONST, 2) | ASMT_REL, AsmTestRel(D3DSPR_LOOP, 0)}},
        {"vs_3_0", "mov o[aL + 1], v[aL].z", {AsmTestOp(D3DSIO_MOV, 4), AsmTestDst(D3DSPR_OUTPUT, 1) | ASMT_REL, AsmTestRel(D3DSPR_LOOP, 0), AsmTestSrc(D3DSPR_INPUT, 0, D3DSP_REPLICATEBLUE) | ASMT_REL, AsmTestRel(D3DSPR_LOOP, 0)}},
        {"ps_3_0", "add r0, v[aL + 2], c[aL]", {AsmTestOp(D3DSIO_ADD, 5), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_INPUT, 2) | ASMT_REL, AsmTestRel(D3DSPR_LOOP, 0), AsmTestSrc(D3DSPR_CONST, 0) | ASMT_REL, AsmTestRel(D3DSPR_LOOP, 0)}},
        // Predicated instructions: the predicate follows the destination.
        {"vs_2_x", "(p0) add r0, r1, r2", {AsmTestOp(D3DSIO_ADD, 4) | ASMT_PRED, AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_PREDICATE, 0), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2)}},
        {"vs_3_0", "(!p0.y) add r0, r1, r2", {AsmTestOp(D3DSIO_ADD, 4) | ASMT_PRED, AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_PREDICATE, 0, D3DSP_REPLICATEGREEN, D3DSPSM_NOT), AsmTestSrc(D3DSPR_TEMP, 1), AsmTestSrc(D3DSPR_TEMP, 2)}},
        {"ps_2_x", "(p0.x) texld_pp r0.xy, t0, s0", {AsmTestOp(D3DSIO_TEXLD, 4) | ASMT_PRED, AsmTestDst(D3DSPR_TEMP, 0, ASMT_X | ASMT_Y, D3DSPDM_PARTIALPRECISION), AsmTestSrc(D3DSPR_PREDICATE, 0, D3DSP_REPLICATERED), AsmTestSrc(D3DSPR_TEXTURE, 0), AsmTestSrc(D3DSPR_SAMPLER, 0)}},
        {"vs_3_0", "(p0.z) mov o[aL + 3], c[a0.x + 1]", {AsmTestOp(D3DSIO_MOV, 5) | ASMT_PRED, AsmTestDst(D3DSPR_OUTPUT, 3) | ASMT_REL, AsmTestRel(D3DSPR_LOOP, 0), AsmTestSrc(D3DSPR_PREDICATE, 0, D3DSP_REPLICATEBLUE), AsmTestSrc(D3DSPR_CONST, 1) | ASMT_REL, AsmTestRel(D3DSPR_ADDR, 0)}},
        // dcl: usages with their indices, samplers, bare pixel inputs.
        {"vs_2_0", "dcl_position v0", {AsmTestOp(D3DSIO_DCL, 2), D3dShaderDclUsage(D3DDECLUSAGE_POSITION, 0), AsmTestDst(D3DSPR_INPUT, 0)}},
        {"vs_3_0", "dcl_texcoord1 o3.xy", {AsmTestOp(D3DSIO_DCL, 2), D3dShaderDclUsage(D3DDECLUSAGE_TEXCOORD, 1), AsmTestDst(D3DSPR_OUTPUT, 3, ASMT_X | ASMT_Y)}},
        {"vs_3_0", "dcl_blendindices15 v7", {AsmTestOp(D3DSIO_DCL, 2), D3dShaderDclUsage(D3DDECLUSAGE_BLENDINDICES, 15), AsmTestDst(D3DSPR_INPUT, 7)}},
        {"vs_3_0", "dcl_2d s0", {AsmTestOp(D3DSIO_DCL, 2), D3DSP_TOKEN_BIT | D3DSTT_2D, AsmTestDst(D3DSPR_SAMPLER, 0)}},
        {"ps_2_0", "dcl_cube s1", {AsmTestOp(D3DSIO_DCL, 2), D3DSP_TOKEN_BIT | D3DSTT_CUBE, AsmTestDst(D3DSPR_SAMPLER, 1)}},
        {"ps_3_0", "dcl_volume s15", {AsmTestOp(D3DSIO_DCL, 2), D3DSP_TOKEN_BIT | D3DSTT_VOLUME, AsmTestDst(D3DSPR_SAMPLER, 15)}},
        {"ps_2_0", "dcl s2", {AsmTestOp(D3DSIO_DCL, 2), D3DSP_TOKEN_BIT | D3DSTT_UNKNOWN, AsmTestDst(D3DSPR_SAMPLER, 2)}},
        {"ps_2_0", "dcl t0.xy", {AsmTestOp(D3DSIO_DCL, 2), D3DSP_TOKEN_BIT, AsmTestDst(D3DSPR_TEXTURE, 0, ASMT_X | ASMT_Y)}},
        {"ps_2_0", "dcl_pp v1.xyz", {AsmTestOp(D3DSIO_DCL, 2), D3DSP_TOKEN_BIT, AsmTestDst(D3DSPR_INPUT, 1, ASMT_X | ASMT_Y | ASMT_Z, D3DSPDM_PARTIALPRECISION)}},
        {"ps_2_x", "dcl_centroid t3", {AsmTestOp(D3DSIO_DCL, 2), D3DSP_TOKEN_BIT, AsmTestDst(D3DSPR_TEXTURE, 3, D3DSP_WRITEMASK_ALL, D3DSPDM_MSAMPCENTROID)}},
        {"ps_3_0", "dcl_texcoord0_centroid v0.xy", {AsmTestOp(D3DSIO_DCL, 2), D3dShaderDclUsage(D3DDECLUSAGE_TEXCOORD, 0), AsmTestDst(D3DSPR_INPUT, 0, ASMT_X | ASMT_Y, D3DSPDM_MSAMPCENTROID)}},
        {"ps_3_0", "dcl_color1 v9", {AsmTestOp(D3DSIO_DCL, 2), D3dShaderDclUsage(D3DDECLUSAGE_COLOR, 1), AsmTestDst(D3DSPR_INPUT, 9)}},
        {"ps_3_0", "dcl vPos.xy", {AsmTestOp(D3DSIO_DCL, 2), D3DSP_TOKEN_BIT, AsmTestDst(D3DSPR_MISCTYPE, D3DSMO_POSITION, ASMT_X | ASMT_Y)}},
        {"ps_3_0", "dcl vFace", {AsmTestOp(D3DSIO_DCL, 2), D3DSP_TOKEN_BIT, AsmTestDst(D3DSPR_MISCTYPE, D3DSMO_FACE)}},
        // def, defi, defb.
        {"vs_3_0", "def c0, 1, 0.5, 0, -1", {AsmTestOp(D3DSIO_DEF, 5), AsmTestDst(D3DSPR_CONST, 0), AsmTestFloat(1), AsmTestFloat(0.5f), AsmTestFloat(0), AsmTestFloat(-1)}},
        {"ps_2_0", "def c31, 1e+10, -0, 0.1, 3.5e-05", {AsmTestOp(D3DSIO_DEF, 5), AsmTestDst(D3DSPR_CONST, 31), AsmTestFloat(1e10f), AsmTestFloat(-0.0f), AsmTestFloat(0.1f), AsmTestFloat(3.5e-5f)}},
        {"vs_2_0", "def c255, +2.5, .25, 7., 1E3", {AsmTestOp(D3DSIO_DEF, 5), AsmTestDst(D3DSPR_CONST, 255), AsmTestFloat(2.5f), AsmTestFloat(0.25f), AsmTestFloat(7), AsmTestFloat(1000)}},
        {"vs_2_0", "defi i0, 3, 0, 1, 0", {AsmTestOp(D3DSIO_DEFI, 5), AsmTestDst(D3DSPR_CONSTINT, 0), 3, 0, 1, 0}},
        {"ps_3_0", "defi i15, -2147483648, 2147483647, -1, 255", {AsmTestOp(D3DSIO_DEFI, 5), AsmTestDst(D3DSPR_CONSTINT, 15), 0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu, 255}},
        {"vs_3_0", "defb b0, true", {AsmTestOp(D3DSIO_DEFB, 2), AsmTestDst(D3DSPR_CONSTBOOL, 0), 1}},
        {"ps_2_x", "defb b15, false", {AsmTestOp(D3DSIO_DEFB, 2), AsmTestDst(D3DSPR_CONSTBOOL, 15), 0}},
        // Space and comments.
        {"vs_2_0", "\tmov   r0 ,v0  // the position", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_INPUT, 0)}},
        {"vs_2_0", "mov r0, v0; the position", {AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_INPUT, 0)}},
    };
    return cases;
}

std::vector<uint32_t> AsmTestAssemble(const std::string& text, std::string* error) {
    std::vector<uint32_t> tokens;
    error->clear();
    EXPECT_TRUE(D3dShaderAssemble(text.data(), text.size(), &tokens, error)) << text << "\n" << *error;
    return tokens;
}

TEST(D3d9ShaderAsmTest, AssemblesEveryFormToItsTokens) {
    for (const SAsmTestCase& test : AsmTestCases()) {
        std::string text = std::string(test.profile) + "\n" + test.text + "\n", error;
        std::vector<uint32_t> expected = {AsmTestVersion(test.profile)};
        expected.insert(expected.end(), test.tokens.begin(), test.tokens.end());
        expected.push_back(D3D_END_TOKEN);
        EXPECT_EQ(AsmTestAssemble(text, &error), expected) << test.profile << ": " << test.text;
    }
}

TEST(D3d9ShaderAsmTest, DisassemblyReadsBackToTheSameTokens) {
    for (const SAsmTestCase& test : AsmTestCases()) {
        std::vector<uint32_t> tokens = {AsmTestVersion(test.profile)};
        tokens.insert(tokens.end(), test.tokens.begin(), test.tokens.end());
        tokens.push_back(D3D_END_TOKEN);
        std::string text, error;
        ASSERT_TRUE(D3dShaderDisassemble(tokens.data(), tokens.size(), &text)) << test.text;
        EXPECT_EQ(AsmTestAssemble(text, &error), tokens) << test.text << " as\n" << text;
    }
}

// Every usage name with an index, and the text the disassembler writes.
TEST(D3d9ShaderAsmTest, DeclaresEveryUsage) {
    const char* names[] = {"position", "blendweight", "blendindices", "normal", "psize",
                           "texcoord", "tangent", "binormal", "tessfactor", "positiont",
                           "color", "fog", "depth", "sample"};
    for (uint32_t usage = 0; usage < std::size(names); ++usage) {
        uint32_t index = (usage * 5) % 16;
        std::string line = "dcl_" + std::string(names[usage]) + (index ? std::to_string(index) : "") + " v3";
        std::string text = "vs_3_0\n" + line + "\n", error, back;
        std::vector<uint32_t> expected = {AsmTestVersion("vs_3_0"), AsmTestOp(D3DSIO_DCL, 2),
                                          D3dShaderDclUsage(usage, index), AsmTestDst(D3DSPR_INPUT, 3),
                                          D3D_END_TOKEN};
        EXPECT_EQ(AsmTestAssemble(text, &error), expected) << line;
        ASSERT_TRUE(D3dShaderDisassemble(expected.data(), expected.size(), &back));
        EXPECT_EQ(back, text);
    }
}

// The disassembler's own form: shortest swizzles, modifiers on the
// mnemonic, relative addresses as c[a0.x + n].
TEST(D3d9ShaderAsmTest, DisassemblesToItsOwnForm) {
    const char source[] =
        "vs_3_0  // transform\n"
        "dcl_position v0\n"
        "dcl_texcoord1 o3.xy\n"
        "def c0, 1, 0.5, 0, -1\n"
        "defi i0, 3, 0, 1, 0\n"
        "defb b0, true\n"
        "mov_sat r0.xy, -c12[a0.x].yzwx\n"
        "mov r1, c[aL].xyyy\n"
        "setp_ge p0.x, r0, r1\n"
        "(!p0.y) add r0, r1, r2\n"
        "loop aL, i0\n"
        "  mov o[aL + 1], r1.wwww\n"
        "endloop\n"
        "sincos r2.xy, r1_abs.x\n";
    const char expected[] =
        "vs_3_0\n"
        "dcl_position v0\n"
        "dcl_texcoord1 o3.xy\n"
        "def c0, 1, 0.5, 0, -1\n"
        "defi i0, 3, 0, 1, 0\n"
        "defb b0, true\n"
        "mov_sat r0.xy, -c[a0.x + 12].yzwx\n"
        "mov r1, c[aL].xy\n"
        "setp_ge p0.x, r0, r1\n"
        "(!p0.y) add r0, r1, r2\n"
        "loop aL, i0\n"
        "mov o[aL + 1], r1.w\n"
        "endloop\n"
        "sincos r2.xy, r1_abs.x\n";
    std::string error, text;
    std::vector<uint32_t> tokens = AsmTestAssemble(source, &error);
    ASSERT_TRUE(D3dShaderDisassemble(tokens.data(), tokens.size(), &text));
    EXPECT_EQ(text, expected);
}

struct SAsmTestError {
    const char* text;
    const char* error;
};

TEST(D3d9ShaderAsmTest, RefusesWithTheLineOfTheFirstFault) {
    const SAsmTestError errors[] = {
        {"", "line 1: the text has no shader version (vs_2_0 ... ps_3_0)"},
        {"// nothing\n\n", "line 2: the text has no shader version (vs_2_0 ... ps_3_0)"},
        {"vs_1_1\n", "line 1: expected a shader version (vs_2_0, vs_2_x, vs_3_0, ps_2_0, ps_2_x, ps_3_0), found 'vs_1_1'"},
        {"vs_3_0 mov\n", "line 1: expected a shader version (vs_2_0, vs_2_x, vs_3_0, ps_2_0, ps_2_x, ps_3_0), found 'vs_3_0'"},
        {"vs_3_0\nfoo r0\n", "line 2: unknown instruction 'foo'"},
        {"vs_3_0\n\n// c\n  mov r0, v0\r\nmov r0\r\n", "line 5: 'mov' takes 2 operands"},
        {"vs_2_0\ntexld r0, t0, s0\n", "line 2: 'texld' is not available in vs_2_0"},
        {"ps_2_0\nbreak\n", "line 2: 'break' is not available in ps_2_0"},
        {"ps_2_0\ntexldl r0, t0, s0\n", "line 2: 'texldl' is not available in ps_2_0"},
        {"ps_2_0\nmov r0, a0\n", "line 2: register 'a' is not available in ps_2_0"},
        {"vs_2_0\nsetp_gt p0, r0, r1\n", "line 2: 'setp' is not available in vs_2_0"},
        {"vs_3_0\nmov r0, q0\n", "line 2: unknown register 'q'"},
        {"vs_3_0\nmov r0, 5\n", "line 2: expected a register, found '5'"},
        {"vs_3_0\nmov r0, 1-\n", "line 2: expected a register, found ''"},
        {"vs_3_0\nmov r0, c2048\n", "line 2: register number of 'c2048' is above 2047"},
        {"vs_3_0\nmov r0, c\n", "line 2: register 'c' needs a number"},
        {"vs_3_0\nadd r0, r1\n", "line 2: 'add' takes 3 operands"},
        {"vs_3_0\nadd r0, r1, r2, r3\n", "line 2: 'add' takes 3 operands"},
        {"vs_3_0\nmov r0 v0\n", "line 2: expected ',', found 'v0'"},
        {"vs_3_0\nmov r0, v0 junk\n", "line 2: unexpected 'junk' after the operands"},
        {"vs_3_0\nmov r0.yx, r1\n", "line 2: bad write mask 'yx' (components in the order x, y, z, w)"},
        {"vs_3_0\nmov r0.xx, r1\n", "line 2: bad write mask 'xx' (components in the order x, y, z, w)"},
        {"vs_3_0\nmov r0., r1\n", "line 2: empty write mask on 'r0'"},
        {"vs_3_0\nmov r0, r1.xyzwx\n", "line 2: bad swizzle 'xyzwx'"},
        {"vs_3_0\nmov r0, r1.xq\n", "line 2: bad swizzle 'xq'"},
        {"vs_3_0\nmov r0, -r1_dz\n", "line 2: source modifiers '-_dz' do not combine"},
        {"vs_3_0\nmov r0, r1_abs.x_abs\n", "line 2: unexpected '_abs' after the operands"},
        {"vs_3_0\nmov r0, r1_foo\n", "line 2: unknown source modifier '_foo'"},
        {"vs_3_0\nmov_foo r0, r1\n", "line 2: unknown suffix '_foo' of 'mov'"},
        {"vs_3_0\nmov_x2_d2 r0, r1\n", "line 2: two shifts on 'mov'"},
        {"vs_3_0\nif_sat b0\n", "line 2: unknown suffix '_sat' of 'if'"},
        {"vs_3_0\nsetp p0, r0, r1\n", "line 2: 'setp' needs a comparison (_gt, _eq, _ge, _lt, _ne, _le)"},
        {"vs_3_0\nsetp_xx p0, r0, r1\n", "line 2: 'setp' needs a comparison (_gt, _eq, _ge, _lt, _ne, _le)"},
        {"vs_3_0\n(p0) if b0\n", "line 2: 'if' cannot be predicated"},
        {"vs_3_0\n(p0) def c0, 1, 2, 3, 4\n", "line 2: 'def' cannot be predicated"},
        {"vs_3_0\n(r0) add r0, r1, r2\n", "line 2: a predicate is p0 or !p0 with a swizzle, found 'r0'"},
        {"vs_3_0\n(-p0) add r0, r1, r2\n", "line 2: a predicate is p0 or !p0 with a swizzle, found 'p0'"},
        {"vs_3_0\n(p0 add r0, r1, r2\n", "line 2: expected ')' after the predicate, found 'add r0, r1, r2'"},
        {"vs_3_0\ndcl v0\n", "line 2: dcl of 'v0' needs a usage (dcl_position, dcl_texcoord1, ...)"},
        {"vs_3_0\ndcl_position r0\n", "line 2: 'r0' cannot be declared"},
        {"vs_2_0\ndcl_position oT0\n", "line 2: 'oT0' cannot be declared"},
        {"vs_3_0\ndcl_texcoord16 v0\n", "line 2: usage index of 'texcoord16' is above 15"},
        {"vs_3_0\ndcl_2d v0\n", "line 2: a texture type needs a sampler register, found 'v0'"},
        {"ps_2_0\ndcl_texcoord0 s0\n", "line 2: a sampler takes a texture type (dcl_2d, dcl_cube, dcl_volume), not a usage"},
        {"ps_3_0\ndcl_texcoord0 vFace\n", "line 2: 'vFace' takes no usage"},
        {"vs_3_0\ndcl_position o[aL]\n", "line 2: dcl of 'o[aL]' cannot be relative"},
        {"vs_3_0\ndcl_foo v0\n", "line 2: unknown suffix '_foo' of 'dcl'"},
        {"vs_3_0\ndef c0, 1, 2, 3\n", "line 2: 'def' takes 5 operands"},
        {"vs_3_0\ndef c0, 1, 2, 3, nan\n", "line 2: def takes finite numbers in float range, found 'nan'"},
        {"vs_3_0\ndef c0, 1, 2, 3, 1e39\n", "line 2: def takes finite numbers in float range, found '1e39'"},
        {"vs_3_0\ndef c0, 1, 2, 3, +-4\n", "line 2: def takes finite numbers in float range, found '+-4'"},
        {"vs_3_0\ndef i0, 1, 2, 3, 4\n", "line 2: 'def' cannot define 'i0'"},
        {"vs_3_0\ndef c0.x, 1, 2, 3, 4\n", "line 2: expected ',', found '.x, 1, 2, 3, 4'"},
        {"vs_3_0\ndef_sat c0, 1, 2, 3, 4\n", "line 2: unknown suffix '_sat' of 'def'"},
        {"vs_3_0\ndef c0, 1e-50, 2, 3, 4\n", "line 2: def takes finite numbers in float range, found '1e-50'"},
        {"vs_3_0\ndefi i0, 1, 2, 3, 2147483648\n", "line 2: defi takes 32-bit integers, found '2147483648'"},
        {"vs_3_0\ndefi i0, 1, 2, 3, 1.5\n", "line 2: unexpected '.5' after the operands"},
        {"vs_3_0\ndefb b0, 1\n", "line 2: defb takes true or false, found '1'"},
        {"vs_3_0\nmov r0, c[r0.x]\n", "line 2: a relative address needs a0 or aL, found 'r'"},
        {"vs_3_0\nmov r0, c[a0.x + aL]\n", "line 2: a relative address takes one address register"},
        {"vs_3_0\nmov r0, c[4]\n", "line 2: a relative address needs a0 or aL"},
        {"vs_3_0\nmov r0, c[a0.x\n", "line 2: expected ']' in a relative address, found ''"},
        {"vs_3_0\nmov r0, c[a0.xy]\n", "line 2: the address register takes one component, found 'xy'"},
        {"vs_3_0\nmov r0, c[a1.x]\n", "line 2: the address register is a0"},
        {"vs_3_0\nmov r0, aL[a0.x]\n", "line 2: register 'aL' cannot be addressed relatively"},
        {"vs_3_0\nmov r0, c[2047 + a0.x + 1]\n", "line 2: register number of a relative address is above 2047"},
        {"ps_3_0\nmov r0, v[a0.x]\n", "line 2: a relative address needs a0 or aL, found 'a'"},
        {"vs_3_0\nmov r0, c0\n\x01\n", "line 3: expected an instruction, found '?'"},
    };
    for (const SAsmTestError& test : errors) {
        std::vector<uint32_t> tokens = {1, 2};
        std::string error;
        EXPECT_FALSE(D3dShaderAssemble(test.text, strlen(test.text), &tokens, &error)) << test.text;
        EXPECT_EQ(error, test.error) << test.text;
        EXPECT_TRUE(tokens.empty()) << test.text;
    }
}

// The length given is the end of the text: nothing after it is read, and
// no terminator is needed.
TEST(D3d9ShaderAsmTest, ReadsOnlyTheLengthGiven) {
    const char text[] = "vs_3_0\nmov r0, v0\nfoo";
    std::vector<uint32_t> tokens;
    std::string error;
    ASSERT_TRUE(D3dShaderAssemble(text, strlen(text) - 3, &tokens, &error)) << error;
    EXPECT_EQ(tokens.size(), 5u);
    std::vector<char> cut(text, text + 16);  // "vs_3_0\nmov r0, v": no terminator
    EXPECT_FALSE(D3dShaderAssemble(cut.data(), cut.size(), &tokens, &error));
    EXPECT_EQ(error, "line 2: register 'v' needs a number");
}

struct SAsmTestBadStream {
    const char* what;
    std::vector<uint32_t> tokens;
};

TEST(D3d9ShaderAsmTest, DisassemblerRefusesWhatItCannotPrint) {
    const uint32_t vs30 = AsmTestVersion("vs_3_0");
    const uint32_t mov = AsmTestOp(D3DSIO_MOV, 2);
    const uint32_t r0 = AsmTestDst(D3DSPR_TEMP, 0), r1 = AsmTestSrc(D3DSPR_TEMP, 1);
    const SAsmTestBadStream streams[] = {
        {"nothing", {}},
        {"version 1.1", {D3dShaderVersionToken(D3D_VS_VERSION_TAG, 1, 1), D3D_END_TOKEN}},
        {"no end", {vs30, mov, r0, r1}},
        {"tokens after the end", {vs30, D3D_END_TOKEN, 0}},
        {"unknown opcode", {vs30, AsmTestOp(200, 0), D3D_END_TOKEN}},
        {"opcode of another profile", {vs30, AsmTestOp(D3DSIO_CMP, 4), r0, r1, r1, r1, D3D_END_TOKEN}},
        {"length past the end", {vs30, AsmTestOp(D3DSIO_MOV, 9), r0, r1, D3D_END_TOKEN}},
        {"length short of the sources", {vs30, AsmTestOp(D3DSIO_MOV, 1), r0, D3D_END_TOKEN}},
        {"length past the sources", {vs30, AsmTestOp(D3DSIO_MOV, 3), r0, r1, r1, D3D_END_TOKEN}},
        {"coissue", {vs30, mov | D3DSI_COISSUE, r0, r1, D3D_END_TOKEN}},
        {"control bits on mov", {vs30, AsmTestOp(D3DSIO_MOV, 2, 1), r0, r1, D3D_END_TOKEN}},
        {"comparison 0", {vs30, AsmTestOp(D3DSIO_IFC, 2, 0), r1, r1, D3D_END_TOKEN}},
        {"register type of another profile", {vs30, mov, AsmTestDst(D3DSPR_COLOROUT, 0), r1, D3D_END_TOKEN}},
        {"reserved parameter bits", {vs30, mov, r0 | 0x4000, r1, D3D_END_TOKEN}},
        {"empty write mask", {vs30, mov, r0 & ~D3DSP_WRITEMASK_ALL, r1, D3D_END_TOKEN}},
        {"unknown source modifier", {vs30, mov, r0, r1 | (14u << D3DSP_SRCMOD_SHIFT), D3D_END_TOKEN}},
        {"relative token missing", {vs30, mov, r0, r1 | ASMT_REL, D3D_END_TOKEN}},
        {"relative through a1", {vs30, AsmTestOp(D3DSIO_MOV, 3), r0, AsmTestSrc(D3DSPR_CONST, 0) | ASMT_REL, D3dShaderRegister(D3DSPR_ADDR, 1), D3D_END_TOKEN}},
        {"dcl of a temporary", {vs30, AsmTestOp(D3DSIO_DCL, 2), D3dShaderDclUsage(0, 0), AsmTestDst(D3DSPR_TEMP, 0), D3D_END_TOKEN}},
        {"relative through r0", {vs30, AsmTestOp(D3DSIO_MOV, 3), r0, AsmTestSrc(D3DSPR_CONST, 0) | ASMT_REL, AsmTestRel(D3DSPR_TEMP, 0), D3D_END_TOKEN}},
        {"predicate not p0", {vs30, AsmTestOp(D3DSIO_MOV, 3) | ASMT_PRED, r0, r1, r1, D3D_END_TOKEN}},
        {"predicated dcl", {vs30, AsmTestOp(D3DSIO_DCL, 2) | ASMT_PRED, D3dShaderDclUsage(0, 0), AsmTestDst(D3DSPR_INPUT, 0), D3D_END_TOKEN}},
        {"dcl usage 14", {vs30, AsmTestOp(D3DSIO_DCL, 2), D3dShaderDclUsage(14, 0), AsmTestDst(D3DSPR_INPUT, 0), D3D_END_TOKEN}},
        {"def of infinity", {vs30, AsmTestOp(D3DSIO_DEF, 5), AsmTestDst(D3DSPR_CONST, 0), 0x7F800000, 0, 0, 0, D3D_END_TOKEN}},
        {"defb of 2", {vs30, AsmTestOp(D3DSIO_DEFB, 2), AsmTestDst(D3DSPR_CONSTBOOL, 0), 2, D3D_END_TOKEN}},
        {"comment past the end", {vs30, D3dShaderComment(3), 0, D3D_END_TOKEN}},
    };
    for (const SAsmTestBadStream& test : streams) {
        std::string text;
        EXPECT_FALSE(D3dShaderDisassemble(test.tokens.data(), test.tokens.size(), &text)) << test.what;
    }
    // A comment is skipped.
    std::vector<uint32_t> commented = {vs30, D3dShaderComment(2), 0x41414141, 0, mov, r0, r1, D3D_END_TOKEN};
    std::string text;
    EXPECT_TRUE(D3dShaderDisassemble(commented.data(), commented.size(), &text));
    EXPECT_EQ(text, "vs_3_0\nmov r0, r1\n");
}

// The kit's test shaders, assembled by the build through kx_shaders.
TEST(D3d9ShaderAsmTest, BuildAssemblesTheTestShaders) {
    const std::vector<uint32_t> transform = {
        AsmTestVersion("vs_3_0"),
        AsmTestOp(D3DSIO_DCL, 2), D3dShaderDclUsage(D3DDECLUSAGE_POSITION, 0), AsmTestDst(D3DSPR_INPUT, 0),
        AsmTestOp(D3DSIO_DCL, 2), D3dShaderDclUsage(D3DDECLUSAGE_TEXCOORD, 0), AsmTestDst(D3DSPR_INPUT, 1),
        AsmTestOp(D3DSIO_DCL, 2), D3dShaderDclUsage(D3DDECLUSAGE_POSITION, 0), AsmTestDst(D3DSPR_OUTPUT, 0),
        AsmTestOp(D3DSIO_DCL, 2), D3dShaderDclUsage(D3DDECLUSAGE_TEXCOORD, 0), AsmTestDst(D3DSPR_OUTPUT, 1, ASMT_X | ASMT_Y),
        AsmTestOp(D3DSIO_M4x4, 3), AsmTestDst(D3DSPR_OUTPUT, 0), AsmTestSrc(D3DSPR_INPUT, 0), AsmTestSrc(D3DSPR_CONST, 0),
        AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_OUTPUT, 1, ASMT_X | ASMT_Y), AsmTestSrc(D3DSPR_INPUT, 1),
        D3D_END_TOKEN};
    const std::vector<uint32_t> flatColor = {
        AsmTestVersion("ps_2_0"),
        AsmTestOp(D3DSIO_DEF, 5), AsmTestDst(D3DSPR_CONST, 0), AsmTestFloat(1), AsmTestFloat(0.5f), AsmTestFloat(0.25f), AsmTestFloat(1),
        AsmTestOp(D3DSIO_DCL, 2), D3DSP_TOKEN_BIT, AsmTestDst(D3DSPR_TEXTURE, 0, ASMT_X | ASMT_Y),
        AsmTestOp(D3DSIO_DCL, 2), D3DSP_TOKEN_BIT | D3DSTT_2D, AsmTestDst(D3DSPR_SAMPLER, 0),
        AsmTestOp(D3DSIO_TEXLD, 3), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEXTURE, 0), AsmTestSrc(D3DSPR_SAMPLER, 0),
        AsmTestOp(D3DSIO_MUL, 3), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_CONST, 0),
        AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_COLOROUT, 0), AsmTestSrc(D3DSPR_TEMP, 0),
        D3D_END_TOKEN};
    const std::vector<uint32_t> lightSum = {
        AsmTestVersion("vs_2_0"),
        AsmTestOp(D3DSIO_DEFI, 5), AsmTestDst(D3DSPR_CONSTINT, 0), 4, 0, 1, 0,
        AsmTestOp(D3DSIO_DCL, 2), D3dShaderDclUsage(D3DDECLUSAGE_POSITION, 0), AsmTestDst(D3DSPR_INPUT, 0),
        AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_CONST, 0, D3DSP_REPLICATERED),
        AsmTestOp(D3DSIO_LOOP, 2), AsmTestSrc(D3DSPR_LOOP, 0), AsmTestSrc(D3DSPR_CONSTINT, 0),
        AsmTestOp(D3DSIO_ADD, 4), AsmTestDst(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_TEMP, 0), AsmTestSrc(D3DSPR_CONST, 8) | ASMT_REL, AsmTestRel(D3DSPR_LOOP, 0),
        AsmTestOp(D3DSIO_ENDLOOP, 0),
        AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_RASTOUT, D3DSRO_POSITION), AsmTestSrc(D3DSPR_INPUT, 0),
        AsmTestOp(D3DSIO_MOV, 2), AsmTestDst(D3DSPR_ATTROUT, 0, D3DSP_WRITEMASK_ALL, D3DSPDM_SATURATE), AsmTestSrc(D3DSPR_TEMP, 0),
        D3D_END_TOKEN};
    EXPECT_EQ(std::vector<uint32_t>(std::begin(SHADER_TEST_TRANSFORM_VSH), std::end(SHADER_TEST_TRANSFORM_VSH)), transform);
    EXPECT_EQ(std::vector<uint32_t>(std::begin(SHADER_TEST_FLAT_COLOR_PSH), std::end(SHADER_TEST_FLAT_COLOR_PSH)), flatColor);
    EXPECT_EQ(std::vector<uint32_t>(std::begin(SHADER_TEST_LIGHT_SUM_VSH), std::end(SHADER_TEST_LIGHT_SUM_VSH)), lightSum);
}

// ShaderAsm end to end: assemble to little-endian tokens, disassemble,
// write a header, and the exit codes with their error lines.
TEST(D3d9ShaderAsmTest, ToolAssemblesAndDisassembles) {
    CTestFolder folder("D3d9ShaderAsm");
    ASSERT_TRUE(folder.Valid());
    const std::string tool = KX_SHADER_ASM;
    const std::string source = "ps_2_0\ndcl_2d s0\ntexld r0, t0, s0\nmov oC0, r0\n";
    TestWriteFile(folder.Path("in.psh"), std::vector<uint8_t>(source.begin(), source.end()));
    std::string error;
    std::vector<uint32_t> tokens = AsmTestAssemble(source, &error);

    EXPECT_EQ(TestCommandOutput(tool + " " + folder.Path("in.psh") + " " + folder.Path("out.bin") + " && echo done"), "done\n");
    std::vector<uint8_t> bytes = TestReadFile(folder.Path("out.bin"));
    ASSERT_EQ(bytes.size(), 4 * tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        uint32_t token = bytes[4 * i] | (bytes[4 * i + 1] << 8) | (bytes[4 * i + 2] << 16) | (uint32_t(bytes[4 * i + 3]) << 24);
        EXPECT_EQ(token, tokens[i]) << i;
    }
    EXPECT_EQ(TestCommandOutput(tool + " -d " + folder.Path("out.bin")), source);

    EXPECT_EQ(TestCommandOutput("cd " + folder.Path("") + " && " + tool + " -h SHADER_IN_PSH in.psh in.psh.h && cat in.psh.h"),
              "// Made by ShaderAsm from in.psh; do not edit.\n#pragma once\n\n#include <cstdint>\n\n"
              "inline constexpr uint32_t SHADER_IN_PSH[] = {\n"
              "    0xFFFF0200, 0x0200001F, 0x90000000, 0xA00F0800, 0x03000042, 0x800F0000, 0xB0E40000, 0xA0E40800,\n"
              "    0x02000001, 0x800F0800, 0x80E40000, 0x0000FFFF,\n};\n");

    const std::string bad = "ps_2_0\nmov r0, r1\nfoo\n";
    TestWriteFile(folder.Path("bad.psh"), std::vector<uint8_t>(bad.begin(), bad.end()));
    EXPECT_EQ(TestCommandOutput(tool + " " + folder.Path("bad.psh") + " " + folder.Path("bad.bin") + " 2>&1; echo exit $?"),
              folder.Path("bad.psh") + ": line 3: unknown instruction 'foo'\nexit 1\n");
    EXPECT_TRUE(TestReadFile(folder.Path("bad.bin")).empty());
    TestWriteFile(folder.Path("odd.bin"), {1, 2, 3});
    EXPECT_EQ(TestCommandOutput(tool + " -d " + folder.Path("odd.bin") + " 2>&1; echo exit $?"),
              folder.Path("odd.bin") + ": 3 bytes, not whole tokens\nexit 1\n");
    EXPECT_EQ(TestCommandOutput(tool + " " + folder.Path("missing.psh") + " " + folder.Path("x.bin") + " 2>&1; echo exit $?"),
              "ShaderAsm: cannot read " + folder.Path("missing.psh") + "\nexit 2\n");
    EXPECT_EQ(TestCommandOutput(tool + " -h 9bad in.psh out.h 2>&1; echo exit $?"), "ShaderAsm: 9bad is not a C++ name\nexit 2\n");
    EXPECT_EQ(TestCommandOutput(tool + " >/dev/null 2>&1; echo exit $?"), "exit 2\n");
}

}  // namespace
