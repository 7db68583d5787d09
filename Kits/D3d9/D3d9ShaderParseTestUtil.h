#pragma once
// Shader byte code for tests, written token by token: a stream of a version
// with its body and the end token, instructions and parameter tokens.

#include "Kits/D3d9/D3d9Shader.h"
#include "Kits/D3d9/D3d9ShaderProgram.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace D3dShTest {

constexpr uint32_t kVs20 = D3dShaderVersionToken(D3D_VS_VERSION_TAG, 2, 0);
constexpr uint32_t kVs2x = D3dShaderVersionToken(D3D_VS_VERSION_TAG, 2, 1);
constexpr uint32_t kVs30 = D3dShaderVersionToken(D3D_VS_VERSION_TAG, 3, 0);
constexpr uint32_t kPs20 = D3dShaderVersionToken(D3D_PS_VERSION_TAG, 2, 0);
constexpr uint32_t kPs2x = D3dShaderVersionToken(D3D_PS_VERSION_TAG, 2, 1);
constexpr uint32_t kPs30 = D3dShaderVersionToken(D3D_PS_VERSION_TAG, 3, 0);

// Swizzles: each lane's component.
constexpr uint32_t kX = D3DSP_REPLICATERED;
constexpr uint32_t kY = D3DSP_REPLICATEGREEN;
constexpr uint32_t kZ = D3DSP_REPLICATEBLUE;
constexpr uint32_t kW = D3DSP_REPLICATEALPHA;
constexpr uint32_t kXYZW = D3DSP_NOSWIZZLE;

// A destination with a write mask (bit i: component i) and modifiers.
constexpr uint32_t Dst(uint32_t type, uint32_t number, uint32_t mask = 0xF, uint32_t modifiers = 0) {
    return D3dShaderRegister(type, number) | (mask << D3DSP_WRITEMASK_SHIFT) | modifiers;
}
// A source with a swizzle and a modifier.
constexpr uint32_t Src(uint32_t type, uint32_t number, uint32_t swizzle = kXYZW,
                       uint32_t modifier = D3DSPSM_NONE) {
    return D3dShaderRegister(type, number) | swizzle | modifier;
}
// A relative source or destination: its token with the relative bit.
constexpr uint32_t Rel(uint32_t token) { return token | D3DSHADER_ADDRMODE_RELATIVE; }
// The address token after a relative parameter: a0 (a component) or aL.
constexpr uint32_t A0(uint32_t swizzle = kX) { return Src(D3DSPR_ADDR, 0, swizzle); }
constexpr uint32_t AL() { return Src(D3DSPR_LOOP, 0, kX); }
constexpr uint32_t Op(uint32_t opcode, uint32_t length, uint32_t control = 0) {
    return D3dShaderInstruction(opcode, length, control);
}
constexpr uint32_t Float(float value) { return __builtin_bit_cast(uint32_t, value); }

// dcl of an input or output with its usage, of a sampler with its texture
// type, and the plain dcl of 2.0 pixel inputs, vPos and vFace.
inline std::vector<uint32_t> DclUsage(uint32_t usage, uint32_t index, uint32_t dst) {
    return {Op(D3DSIO_DCL, 2), D3dShaderDclUsage(usage, index), dst};
}
inline std::vector<uint32_t> DclSampler(uint32_t textureType, uint32_t number) {
    return {Op(D3DSIO_DCL, 2), D3DSP_TOKEN_BIT | textureType, Dst(D3DSPR_SAMPLER, number)};
}
inline std::vector<uint32_t> Dcl(uint32_t dst) { return {Op(D3DSIO_DCL, 2), D3DSP_TOKEN_BIT, dst}; }
inline std::vector<uint32_t> Def(uint32_t number, float x, float y, float z, float w) {
    return {Op(D3DSIO_DEF, 5), Dst(D3DSPR_CONST, number), Float(x), Float(y), Float(z), Float(w)};
}
inline std::vector<uint32_t> Defi(uint32_t number, int32_t x, int32_t y, int32_t z, int32_t w) {
    return {Op(D3DSIO_DEFI, 5), Dst(D3DSPR_CONSTINT, number), uint32_t(x), uint32_t(y),
            uint32_t(z), uint32_t(w)};
}
inline std::vector<uint32_t> Defb(uint32_t number, bool value) {
    return {Op(D3DSIO_DEFB, 2), Dst(D3DSPR_CONSTBOOL, number), uint32_t(value)};
}
// An instruction whose length counts the parameters given.
inline std::vector<uint32_t> Ins(uint32_t opcode, std::initializer_list<uint32_t> params,
                                 uint32_t control = 0) {
    std::vector<uint32_t> tokens = {Op(opcode, uint32_t(params.size()), control)};
    tokens.insert(tokens.end(), params);
    return tokens;
}
// The same, predicated: the predicate source follows the destination.
inline std::vector<uint32_t> Pred(uint32_t opcode, uint32_t dst, uint32_t predicate,
                                  std::initializer_list<uint32_t> sources) {
    std::vector<uint32_t> tokens = {
        Op(opcode, uint32_t(sources.size() + 2)) | D3DSHADER_INSTRUCTION_PREDICATED, dst,
        predicate};
    tokens.insert(tokens.end(), sources);
    return tokens;
}

// The version token, the pieces in order and the end token.
inline std::vector<uint32_t> Stream(uint32_t version,
                                    std::initializer_list<std::vector<uint32_t>> pieces) {
    std::vector<uint32_t> tokens = {version};
    for (const std::vector<uint32_t>& piece : pieces)
        tokens.insert(tokens.end(), piece.begin(), piece.end());
    tokens.push_back(D3D_END_TOKEN);
    return tokens;
}

inline ED3dShaderKind KindOf(const std::vector<uint32_t>& tokens) {
    return tokens[0] >> 16 == D3D_PS_VERSION_TAG ? D3D_SHADER_PIXEL : D3D_SHADER_VERTEX;
}

}  // namespace D3dShTest
