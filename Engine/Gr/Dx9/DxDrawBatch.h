#pragma once
// Draw batches: the scene geometry of a frame. Preparation turns every item
// record of a batch into a draw entry with its vertex and index data and
// chains the entries so that, within a group of equal group values, entries
// of the same vertex declaration follow each other (four chains per group,
// the fourth shared by every further declaration). Drawing walks the chain,
// binds shader passes, textures, states and constants against what it last
// sent, and issues the draw calls, instanced where the item allows it.
//
// Driver thread only.

#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"
#include "Engine/Gr/Dev/GrDevCmd.h"
#include "Engine/Gr/Dx9/DxContext.h"
#include "Engine/Gr/Dx9/DxShaderGen.h"  // DX_CONST_COUNT
#include "Engine/Gr/GrModel.h"

#include <cstdint>

struct DxBufferAlloc;

enum : uint32_t {
    DX_DRAW_ENTRY_GROWTH = 256,
    DX_DRAW_CHAINS = 4,
    DX_DRAW_POINT_LIGHTS = 8,
    DX_DRAW_WINDS = 4,
    DX_DRAW_EMPTY_KEY_LOW = 183330,  // the material key no item has
};

// Shader record flags.
enum : uint32_t {
    DX_DRAW_SHADER_LIT = 0x400,
    DX_DRAW_SHADER_TRANSLUCENT = 0x4000,
};

// Item flags the draw reads.
enum : uint32_t {
    DX_ITEM_WINDS = 0x02,
    DX_ITEM_DEPTH_BIAS_BACK = 0x80,
    DX_ITEM_DEPTH_EQUAL = 0x100,
    DX_ITEM_NO_PASS_BIAS = 0x200,
    DX_ITEM_NO_COLOR = 0x400,
    DX_ITEM_NO_ALPHA = 0x800,
    DX_ITEM_ALPHA_ONLY = 0x1000,
    DX_ITEM_NO_DEPTH_TEST = 0x2000,
    DX_ITEM_NO_DEPTH_WRITE = 0x4000,
    DX_ITEM_NO_INSTANCING = 0x20000,
    DX_ITEM_NO_MULTISAMPLE = 0x40000,
    DX_ITEM_BONE_KEY = 0x10000000,
};

// Pass state flags the draw reads.
enum : uint32_t {
    DX_DRAW_PASS_NO_COLOR = 0x04,
    DX_DRAW_PASS_ALPHA_ONLY = 0x08,
    DX_DRAW_PASS_LESS_EQUAL = 0x10,
    DX_DRAW_PASS_NO_DEPTH_TEST = 0x20,
    DX_DRAW_PASS_NO_DEPTH_WRITE = 0x40,
    DX_DRAW_PASS_REVERSE_SUBTRACT = 0x2000,
    DX_DRAW_PASS_NO_ALPHA = 0x4000,
    DX_DRAW_PASS_DEPTH_BIAS_BACK = 0x8000,
};

// Depth bias values (float bits).
enum : uint32_t {
    DX_DEPTH_BIAS_FORWARD = 0x37800080,  // +1/65535
    DX_DEPTH_BIAS_BACK = 0xB7800080,     // -1/65535
};

struct DxDrawEntry {
    const GrCmdBatchItem* item;
    const GrCmdBatchTexture* texture;  // null: no texture record before it
    const GrCmdBatchShader* shader;
    const GrCmd* third;
    bool worldSpace;          // as DxBufferPrep's
    DxBufferAlloc* vertices;  // null: not drawn
    DxBufferAlloc* indices;
    uint32_t vertexDecl;
    uint32_t vertexCount;
    int32_t next;  // -1 after the last
};

struct DxDrawEntries {
    TFArray<DxDrawEntry> entries;
    int32_t first = -1;
};

// What is bound on the device, so that unchanged state is not sent again.
struct DxDrawSelected {
    D3DBLENDOP blendOp;
    float eye[4];  // eye position and far value of the current frustum
    uint32_t colorWrite;  // 0xFFFFFFFF: none sent yet
    uint32_t depthBias;
    D3DCMPFUNC depthFunc;
    bool depthWrite;
    bool depthTest;
    int32_t frustumId;
    bool instancing;
    const GrCmdBatchItem* item;
    GrModelDdiItemData model;  // what the current item's model gives the draw
    uint32_t pointLightCount;
    uint32_t pointLights[DX_DRAW_POINT_LIGHTS];
    float lightSums[4][4];
    float dominantLight[8];
    float dominantPriority;
    Matrix projection;
    Matrix view;
    Matrix viewProjection;
    // The view, projection and view-projection transposed, as their
    // registers take them; made once per frustum.
    Matrix viewRows;
    Matrix projectionRows;
    Matrix viewProjectionRows;
    Matrix worldViewProjection;  // of the current item
    float depthPair[2];
    uint32_t multisampleFlags;  // item flag DX_ITEM_NO_MULTISAMPLE last used
    const GrCmdBatchTexture* texture;
    uint32_t pass;
    uint32_t windCount;
    uint32_t winds[DX_DRAW_WINDS];
    const GrCmdBatchShader* shader;
    const uint32_t* layerMap;
    uint32_t samplerCount;
    uint32_t passFlags;
    uint32_t vsConstants[DX_CONST_COUNT];  // register | count << 16; 0xFFFFFFFF unused
};

// What the last batch did.
struct DxDrawStats {
    uint32_t drawCalls;
    uint32_t textureBinds;
    uint32_t firstPassTextureBinds;
    uint32_t stencilFlags;  // accumulated by OR
};

// ---- Batches ----

// GR_RESULT_OK (drawn or nothing to draw), GR_RESULT_DEVICE_LOST (lost, or
// the scene could not begin) or GR_RESULT_DRIVER_ERROR.
uint32_t DxDrawBatch(DxContext* context, const GrCmdDrawBatch& cmd);
// The entries of the batch, chained; the array is reused by every batch.
void DxPrepBuffers(const GrCmdDrawBatch& cmd, DxContext* context);
const DxDrawEntries& DxDrawGetEntries();
const DxDrawSelected& DxDrawGetSelected();
const DxDrawStats& DxDrawGetStats();

// The states of a 2D draw (blend operation, depth test, colour writes;
// depth writes and bias off) through the selected state, which the 2D
// draws share with the batches.
void DxDrawSetUiStates(DxContext* context, D3DBLENDOP blendOp, bool depthTest, uint32_t colorWrite);
// Every field of the selected state to its initial value; runs with every
// device creation and reset.
void DxDrawResetState(DxContext* context);
// The next draw binds its vertex declaration again.
void DxInvalidateVertexDecl(DxContext* context);

// ---- Per entry (DxDrawBatchConst.cpp) ----

// D3DRS_COLORWRITEENABLE for pass and item flags.
uint32_t DxDrawColorWrites(uint32_t passFlags, uint32_t itemFlags);
struct DxDepthState {
    D3DCMPFUNC func;
    bool write;
    bool test;
    uint32_t bias;  // float bits
};
DxDepthState DxDrawDepthState(bool hasDepth, uint32_t shaderFlags, uint32_t pass, uint32_t passFlags,
                              uint32_t itemFlags, const uint32_t materialKey[2]);
// The point lights, lighting sums and dominant light of an item's masks.
void DxDrawGatherLights(DxContext* context, const GrCmdBatchItem& item, DxDrawSelected* selected);
void DxDrawGatherWinds(DxContext* context, const GrCmdBatchItem& item, DxDrawSelected* selected);
// Lights, winds, material colour and global vectors; then transforms; then
// the pass's pixel constants; then the scene constants.
void DxDrawSetConstants(DxContext* context, const DxDrawEntry& entry, DxDrawSelected* selected,
                        const TFArray<uint32_t>* pixelBindings);
// The selected item's bones moved by an instance's transform (the bone
// applied first); false, sending nothing, when the vertex shader reads no
// bones.
bool DxDrawSendInstanceBones(DxContext* context, const DxDrawSelected& selected, const Transform& instance);

// Cached constant setters: registers below the shadows are sent only when
// they change. regCount is register | count << 16.
void DxSetVertexConstant(DxContext* context, uint32_t reg, const float value[4]);
void DxSetVertexConstants(DxContext* context, uint32_t regCount, const float (*values)[4]);
void DxSetPixelConstant(DxContext* context, uint32_t reg, const float value[4]);
void DxSetPixelConstants(DxContext* context, uint32_t regCount, const float (*values)[4]);

// ---- Matrices (row-vector 4 x 4) ----

void DxMatrix4Identity(Matrix* out);
// out = a b; out may be either.
void DxMatrix4Multiply(Matrix* out, const Matrix& a, const Matrix& b);
void DxMatrix4Transpose(Matrix* out, const Matrix& in);
void DxMatrix4TransposeInPlace(Matrix* m);
// The inverse through cofactors and the determinant (in *det, required);
// the result is meaningless for a singular matrix.
void DxMatrix4InverseSimd(Matrix* out, const Matrix& in, float* det);
// The inverse, or the zero matrix when |determinant| is not above 1e-8.
void DxMatrix4Invert(Matrix* out, const Matrix& in);
// The projection with clip plane 0 of the context (world space) as its near
// plane.
void DxObliqueClipProjection(const DxContext* context, const Matrix& view, const Matrix& projection,
                             Matrix* out);
