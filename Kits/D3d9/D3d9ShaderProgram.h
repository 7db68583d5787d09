#pragma once
// Shader byte code read into instructions: what CreateVertexShader and
// CreatePixelShader validate on every backend, and what the GL backend
// translates. Versions 2.0, 2.x and 3.0 only; anything else is refused.

#include "Kits/D3d9/D3d9.h"
#include "Kits/D3d9/D3d9Shader.h"

#include <cstdint>
#include <vector>

enum ED3dShaderKind : uint8_t { D3D_SHADER_VERTEX, D3D_SHADER_PIXEL };

// The address register of a relative source or destination: a0 or aL and
// the component it reads.
struct SD3dShaderRelative {
    uint8_t type = 0;  // D3DSPR_ADDR or D3DSPR_LOOP
    uint16_t number = 0;
    uint8_t component = 0;  // 0..3
};

struct SD3dShaderDst {
    uint8_t type = 0;  // D3DSHADER_PARAM_REGISTER_TYPE
    uint16_t number = 0;
    uint8_t writeMask = 0xF;  // bit i: component i
    bool saturate = false;
    bool partialPrecision = false;
    bool centroid = false;
    int8_t shift = 0;  // -8..7: the result times 2^shift (ps 2.0 and up: always 0)
    bool relative = false;
    SD3dShaderRelative address;
};

struct SD3dShaderSrc {
    uint8_t type = 0;
    uint16_t number = 0;
    uint8_t swizzle[4] = {0, 1, 2, 3};  // the component each lane reads
    uint8_t modifier = 0;                // D3DSPSM_* >> D3DSP_SRCMOD_SHIFT
    bool relative = false;
    SD3dShaderRelative address;
};

struct SD3dShaderInstr {
    uint16_t opcode = 0;   // D3DSIO_*
    uint8_t control = 0;   // comparison, texld project / bias bits (>> 16)
    bool coissue = false;  // never set in the accepted versions
    bool predicated = false;
    SD3dShaderSrc predicate;  // p0 with its swizzle and D3DSPSM_NOT
    bool hasDst = false;
    SD3dShaderDst dst;
    uint8_t srcCount = 0;
    SD3dShaderSrc src[4];
    uint32_t tokenOffset = 0;  // of the instruction token, for messages
};

// A dcl: an input, output or sampler with its usage (or texture type).
struct SD3dShaderDecl {
    SD3dShaderDst reg;       // register, write mask and modifiers
    uint8_t usage = 0;       // D3DDECLUSAGE_*; inputs and outputs
    uint8_t usageIndex = 0;  // 0..15
    uint8_t textureType = 0; // D3DSTT_* >> D3DSP_TEXTURETYPE_SHIFT; samplers
};

// A def, defi or defb: the constant's register and its four words (defb
// uses the first).
struct SD3dShaderDef {
    uint8_t type = 0;  // D3DSPR_CONST, _CONSTINT or _CONSTBOOL
    uint16_t number = 0;
    uint32_t value[4] = {0, 0, 0, 0};
};

struct SD3dShaderProgram {
    ED3dShaderKind kind = D3D_SHADER_VERTEX;
    uint8_t major = 0;
    uint8_t minor = 0;  // 0, D3D_SHADER_MINOR_2X
    std::vector<SD3dShaderDecl> decls;
    std::vector<SD3dShaderDef> defs;
    std::vector<SD3dShaderInstr> instrs;  // in order, dcl and def excluded
    uint32_t tokenCount = 0;              // end token included
};

// Reads and validates a stream that ends with the end token (at most 2^20
// tokens are read): the version of the kind, instruction lengths, opcodes,
// register types and ranges of the version, declarations and nesting.
// D3DERR_INVALIDCALL for anything a driver would refuse; `program` may be
// null to validate only.
HRESULT D3dShaderParse(const uint32_t* tokens, ED3dShaderKind kind, SD3dShaderProgram* program);
