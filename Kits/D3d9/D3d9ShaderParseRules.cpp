// The instructions of shader models 2.0, 2.x and 3.0 with their parameters,
// and the register files of each profile.

#include "Kits/D3d9/D3d9ShaderParseRules.h"

#include <iterator>

namespace {

// The six profile bits split by kind: the vertex mask is 1 + 2 + 4 = 7 and the pixel mask 8 + 16 +
// 32 = 56. They share no bit, so a rule under one mask can never match a profile of the other
// kind.
constexpr uint8_t kShVs = D3D_PROFILE_VS20 | D3D_PROFILE_VS2X | D3D_PROFILE_VS30;
constexpr uint8_t kShPs = D3D_PROFILE_PS20 | D3D_PROFILE_PS2X | D3D_PROFILE_PS30;
constexpr uint8_t kShAll = kShVs | kShPs;
// Profiles with flow control: every vertex profile and the extended pixel ones.
constexpr uint8_t kShFlow = kShVs | D3D_PROFILE_PS2X | D3D_PROFILE_PS30;
// Profiles with dynamic flow control and predication.
constexpr uint8_t kShExt = D3D_PROFILE_VS2X | D3D_PROFILE_VS30 | D3D_PROFILE_PS2X | D3D_PROFILE_PS30;
// Profiles with loop and aL.
constexpr uint8_t kShLoop = kShVs | D3D_PROFILE_PS30;
// Together with the 3.0 mask below this covers all six profiles without overlap (27 and 36 make
// 63). The two sincos rows rely on that: each profile finds exactly one of them.
constexpr uint8_t kShBelow3 = D3D_PROFILE_VS20 | D3D_PROFILE_VS2X | D3D_PROFILE_PS20 | D3D_PROFILE_PS2X;
constexpr uint8_t kSh3 = D3D_PROFILE_VS30 | D3D_PROFILE_PS30;

constexpr ED3dShaderSrcClass A = D3D_SRC_ARITH;

// Lookup takes the first row whose opcode and profile bit both match, so an opcode may have
// several rows as long as their masks are disjoint, as sgn and sincos do. Source entries left out
// are zero, which reads as D3D_SRC_ARITH; only the first srcCount entries mean anything. texkill
// lists no source because its one register is held as the destination.
const SD3dShaderRule s_shaderRules[] = {
    {D3DSIO_NOP, kShAll, D3D_DST_NONE, 0, {}},
    {D3DSIO_MOV, kShAll, D3D_DST_ARITH, 1, {A}},
    {D3DSIO_ADD, kShAll, D3D_DST_ARITH, 2, {A, A}},
    {D3DSIO_SUB, kShAll, D3D_DST_ARITH, 2, {A, A}},
    {D3DSIO_MAD, kShAll, D3D_DST_ARITH, 3, {A, A, A}},
    {D3DSIO_MUL, kShAll, D3D_DST_ARITH, 2, {A, A}},
    {D3DSIO_RCP, kShAll, D3D_DST_ARITH, 1, {A}},
    {D3DSIO_RSQ, kShAll, D3D_DST_ARITH, 1, {A}},
    {D3DSIO_DP3, kShAll, D3D_DST_ARITH, 2, {A, A}},
    {D3DSIO_DP4, kShAll, D3D_DST_ARITH, 2, {A, A}},
    {D3DSIO_MIN, kShAll, D3D_DST_ARITH, 2, {A, A}},
    {D3DSIO_MAX, kShAll, D3D_DST_ARITH, 2, {A, A}},
    {D3DSIO_SLT, kShVs, D3D_DST_ARITH, 2, {A, A}},
    {D3DSIO_SGE, kShVs, D3D_DST_ARITH, 2, {A, A}},
    {D3DSIO_EXP, kShAll, D3D_DST_ARITH, 1, {A}},
    {D3DSIO_LOG, kShAll, D3D_DST_ARITH, 1, {A}},
    {D3DSIO_LIT, kShVs, D3D_DST_ARITH, 1, {A}},
    {D3DSIO_DST, kShVs, D3D_DST_ARITH, 2, {A, A}},
    {D3DSIO_LRP, kShAll, D3D_DST_ARITH, 3, {A, A, A}},
    {D3DSIO_FRC, kShAll, D3D_DST_ARITH, 1, {A}},
    {D3DSIO_M4x4, kShAll, D3D_DST_ARITH, 2, {A, A}},
    {D3DSIO_M4x3, kShAll, D3D_DST_ARITH, 2, {A, A}},
    {D3DSIO_M3x4, kShAll, D3D_DST_ARITH, 2, {A, A}},
    {D3DSIO_M3x3, kShAll, D3D_DST_ARITH, 2, {A, A}},
    {D3DSIO_M3x2, kShAll, D3D_DST_ARITH, 2, {A, A}},
    {D3DSIO_CALL, kShFlow, D3D_DST_NONE, 1, {D3D_SRC_LABEL}},
    {D3DSIO_CALLNZ, kShFlow, D3D_DST_NONE, 2, {D3D_SRC_LABEL, D3D_SRC_BOOLPRED}},
    {D3DSIO_LOOP, kShLoop, D3D_DST_NONE, 2, {D3D_SRC_LOOP, D3D_SRC_INT}},
    {D3DSIO_RET, kShFlow, D3D_DST_NONE, 0, {}},
    {D3DSIO_ENDLOOP, kShLoop, D3D_DST_NONE, 0, {}},
    {D3DSIO_LABEL, kShFlow, D3D_DST_NONE, 1, {D3D_SRC_LABEL}},
    {D3DSIO_POW, kShAll, D3D_DST_ARITH, 2, {A, A}},
    {D3DSIO_CRS, kShAll, D3D_DST_ARITH, 2, {A, A}},
    {D3DSIO_SGN, D3D_PROFILE_VS20 | D3D_PROFILE_VS2X, D3D_DST_ARITH, 3, {A, A, A}},
    {D3DSIO_SGN, D3D_PROFILE_VS30, D3D_DST_ARITH, 1, {A}},
    {D3DSIO_ABS, kShAll, D3D_DST_ARITH, 1, {A}},
    {D3DSIO_NRM, kShAll, D3D_DST_ARITH, 1, {A}},
    {D3DSIO_SINCOS, kShBelow3, D3D_DST_ARITH, 3, {A, A, A}},
    {D3DSIO_SINCOS, kSh3, D3D_DST_ARITH, 1, {A}},
    {D3DSIO_REP, kShFlow, D3D_DST_NONE, 1, {D3D_SRC_INT}},
    {D3DSIO_ENDREP, kShFlow, D3D_DST_NONE, 0, {}},
    {D3DSIO_IF, kShFlow, D3D_DST_NONE, 1, {D3D_SRC_BOOLPRED}},
    {D3DSIO_IFC, kShExt, D3D_DST_NONE, 2, {A, A}},
    {D3DSIO_ELSE, kShFlow, D3D_DST_NONE, 0, {}},
    {D3DSIO_ENDIF, kShFlow, D3D_DST_NONE, 0, {}},
    {D3DSIO_BREAK, kShExt, D3D_DST_NONE, 0, {}},
    {D3DSIO_BREAKC, kShExt, D3D_DST_NONE, 2, {A, A}},
    {D3DSIO_MOVA, kShVs, D3D_DST_ADDR, 1, {A}},
    {D3DSIO_TEXKILL, kShPs, D3D_DST_KILL, 0, {}},
    {D3DSIO_TEXLD, kShPs, D3D_DST_TEMP, 2, {A, D3D_SRC_SAMPLER}},
    {D3DSIO_EXPP, kShVs, D3D_DST_ARITH, 1, {A}},
    {D3DSIO_LOGP, kShVs, D3D_DST_ARITH, 1, {A}},
    {D3DSIO_CMP, kShPs, D3D_DST_ARITH, 3, {A, A, A}},
    {D3DSIO_DP2ADD, kShPs, D3D_DST_ARITH, 3, {A, A, A}},
    {D3DSIO_DSX, D3D_PROFILE_PS2X | D3D_PROFILE_PS30, D3D_DST_ARITH, 1, {A}},
    {D3DSIO_DSY, D3D_PROFILE_PS2X | D3D_PROFILE_PS30, D3D_DST_ARITH, 1, {A}},
    {D3DSIO_TEXLDD, D3D_PROFILE_PS2X | D3D_PROFILE_PS30, D3D_DST_TEMP, 4,
     {A, D3D_SRC_SAMPLER, A, A}},
    {D3DSIO_SETP, kShExt, D3D_DST_PRED, 2, {A, A}},
    {D3DSIO_TEXLDL, kSh3, D3D_DST_TEMP, 2, {A, D3D_SRC_SAMPLER}},
    {D3DSIO_BREAKP, kShExt, D3D_DST_NONE, 1, {D3D_SRC_PRED}},
};

// Register counts: rows by register type, columns vs_2_0, vs_2_x, vs_3_0,
// ps_2_0, ps_2_x, ps_3_0.
const uint16_t s_shaderRegisterCounts[][6] = {
    /* TEMP */ {12, 32, 32, 12, 32, 32},
    /* INPUT */ {16, 16, 16, 2, 2, 10},
    /* CONST */ {256, 256, 256, 32, 32, 224},
    /* ADDR, TEXTURE */ {1, 1, 1, 8, 8, 0},
    /* RASTOUT */ {3, 3, 0, 0, 0, 0},
    /* ATTROUT */ {2, 2, 0, 0, 0, 0},
    /* TEXCRDOUT, OUTPUT */ {8, 8, 12, 0, 0, 0},
    /* CONSTINT */ {16, 16, 16, 0, 16, 16},
    /* COLOROUT */ {0, 0, 0, 4, 4, 4},
    /* DEPTHOUT */ {0, 0, 0, 1, 1, 1},
    /* SAMPLER */ {0, 0, 4, 16, 16, 16},
    /* CONST2 */ {0, 0, 0, 0, 0, 0},
    /* CONST3 */ {0, 0, 0, 0, 0, 0},
    /* CONST4 */ {0, 0, 0, 0, 0, 0},
    /* CONSTBOOL */ {16, 16, 16, 0, 16, 16},
    /* LOOP */ {1, 1, 1, 0, 0, 1},
    /* TEMPFLOAT16 */ {0, 0, 0, 0, 0, 0},
    /* MISCTYPE */ {0, 0, 0, 0, 0, 2},
    /* LABEL */ {16, 16, 2048, 0, 16, 2048},
    /* PREDICATE */ {0, 1, 1, 0, 1, 1},
};

// Turns a profile bit into its position by counting shifts: 8 (ps_2_0) goes to 4, 2, 1, which
// gives column 3. Zero would also give column 0, that of vs_2_0, so the caller has to rule it out
// first.
uint32_t ShProfileColumn(uint8_t profile) {
    uint32_t column = 0;
    while (profile > 1) {
        profile >>= 1;
        ++column;
    }
    return column;
}

}  // namespace

// Relies on the enum placing 2.0, 2.x and 3.0 of one kind on neighbouring bits in that order.
// Pixel 3.0 starts at 8 and shifts by two to 32, which is D3D_PROFILE_PS30.
uint8_t D3dShaderProfile(ED3dShaderKind kind, uint32_t major, uint32_t minor) {
    uint8_t first = kind == D3D_SHADER_VERTEX ? D3D_PROFILE_VS20 : D3D_PROFILE_PS20;
    if (major == 2 && minor == 0)
        return first;
    if (major == 2 && minor == D3D_SHADER_MINOR_2X)
        return uint8_t(first << 1);
    if (major == 3 && minor == 0)
        return uint8_t(first << 2);
    // Versions such as 1.1, 2.2, 3.1 and 4.0 end here. The zero also matches no rule and yields no
    // registers in the two lookups below.
    return 0;
}

// For sincos in vs_3_0 (bit 4) the first row has mask 27 and is passed over, and the second, mask
// 36, matches with one source. The pointer refers to the static table, so it stays valid and is
// not to be freed.
const SD3dShaderRule* D3dShaderRuleOf(uint32_t opcode, uint8_t profile) {
    for (const SD3dShaderRule& rule : s_shaderRules) {
        if (rule.opcode == opcode && (rule.profiles & profile))
            return &rule;
    }
    return nullptr;
}

uint32_t D3dShaderRegisterCount(uint8_t profile, uint32_t type) {
    // The type is used as a row index, so it must be checked before the access; the table has 20
    // rows, 0 to 19.
    if (type >= std::size(s_shaderRegisterCounts) || !profile)
        return 0;
    // The count is one past the highest register number: inputs in ps_3_0 are row 1, column 5,
    // which holds 10, so v9 is the last one.
    return s_shaderRegisterCounts[type][ShProfileColumn(profile)];
}
