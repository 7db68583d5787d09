#pragma once
// What each opcode takes per shader profile and which registers each profile
// has: the tables the shader reader validates against.

#include "Kits/D3d9/D3d9ShaderProgram.h"

#include <cstdint>

// One bit per accepted profile.
enum : uint8_t {
    D3D_PROFILE_VS20 = 1,
    D3D_PROFILE_VS2X = 2,
    D3D_PROFILE_VS30 = 4,
    D3D_PROFILE_PS20 = 8,
    D3D_PROFILE_PS2X = 16,
    D3D_PROFILE_PS30 = 32,
};

// What a destination may be.
enum ED3dShaderDstClass : uint8_t {
    D3D_DST_NONE,
    D3D_DST_ARITH,  // temporaries and outputs
    D3D_DST_TEMP,   // temporaries only (texture instructions)
    D3D_DST_ADDR,   // a0 (mova)
    D3D_DST_PRED,   // p0 (setp)
    D3D_DST_KILL,   // texkill: a temporary or a texture coordinate input
};

// What a source may be.
enum ED3dShaderSrcClass : uint8_t {
    D3D_SRC_ARITH,     // temporaries, inputs, float constants, vPos, vFace
    D3D_SRC_INT,       // i#
    D3D_SRC_BOOLPRED,  // b# or p0
    D3D_SRC_LABEL,     // l#
    D3D_SRC_SAMPLER,   // s#
    D3D_SRC_LOOP,      // aL
    D3D_SRC_PRED,      // p0
};

struct SD3dShaderRule {
    uint16_t opcode;
    uint8_t profiles;
    ED3dShaderDstClass dst;
    uint8_t srcCount;
    ED3dShaderSrcClass src[4];
};

// The profile bit of a version; 0 for a version that is refused.
uint8_t D3dShaderProfile(ED3dShaderKind kind, uint32_t major, uint32_t minor);
// The rule of an opcode in a profile; null when the profile has no such
// instruction (dcl, def, defi and defb are read apart and have none).
const SD3dShaderRule* D3dShaderRuleOf(uint32_t opcode, uint8_t profile);
// The number of registers of a type in a profile (0: the type is absent).
uint32_t D3dShaderRegisterCount(uint8_t profile, uint32_t type);
