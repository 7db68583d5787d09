#pragma once
// Shader constants: 62 built-in constants that the draw layer fills itself
// (ids 0 to 61), and every other constant named by a 32-bit token whose id
// is the token, its value taken from the draw's own table or from the
// global constant table. Driver thread only.

#include "Engine/Gr/Dx9/DxContext.h"
#include "Engine/Gr/Dx9/DxShaderGen.h"  // DX_CONST_COUNT, DX_CONST_BONES

#include <cstdint>

// One global constant.
struct DxConstEntry {
    uint32_t token;
    float values[4];
};

// The built-in id of a token, or the token itself when it is none.
uint32_t DxConstGetId(uint32_t token);
// The token of a built-in id; 0 when there is none.
uint32_t DxConstGetToken(uint32_t id);
// Registers of a matrix constant of a kind.
uint32_t DxConstGetRegisterCount(uint32_t matrixKind);

// Sets or replaces a global constant; the table lives as long as the program
// and is kept sorted by token.
void DxSetGlobalConstant(uint32_t token, const float values[4]);
const DxConstEntry* DxGetGlobalConstants(uint32_t* count);

// The value of a token constant: the draw's row (tokens sorted ascending),
// else the global entry, else zeros with a throttled error naming the model
// file.
void DxConstFindValue(uint32_t token, uint32_t drawCount, const uint32_t* drawTokens,
                      const float (*drawRows)[4], uint32_t globalCount, const DxConstEntry* global,
                      uint32_t modelFileId, float out[4]);

// One register of four floats, sent when it differs from its shadow;
// registers above the shadows are sent through the state mirror only.
void DxConstSetVertexRegister(DxContext* context, uint32_t reg, const float value[4]);
void DxConstSetPixelRegister(DxContext* context, uint32_t reg, const float value[4]);

// The constants of a vertex shader's binding list, pairs of (id, register |
// register count << 16). A built-in id stores the pair's second word in
// registers[id] (62 words, the others 0xFFFFFFFF) for the draw layer; a token
// constant is looked up and sent as DxConstSetVertexRegister does.
void DxConstBindVertexConstants(DxContext* context, const uint32_t* bindings, uint32_t pairCount,
                                uint32_t drawCount, const uint32_t* drawTokens, const float (*drawRows)[4],
                                uint32_t modelFileId, uint32_t registers[DX_CONST_COUNT]);
