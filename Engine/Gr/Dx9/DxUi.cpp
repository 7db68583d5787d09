/*
 * Turns the inputs of a UI draw into device state: vertex registers for the transforms, render
 * states, pixel registers and sampler textures. The view-projection lives in one static matrix
 * that later transform calls multiply by, so it must be set before them. The other setters take
 * what they need from their arguments and the context. The collage setter only looks up its layers
 * and passes them to the layer setter.
 */
#include "Engine/Gr/Dx9/DxUi.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dx9/DxDrawBatch.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrId.h"

#include <algorithm>

namespace {

enum : uint32_t { DX_UI_NONE = 0xFFFFFFFF };  // no register range, no layer

// Identity until the first set, so until then the world-view-projection equals the world matrix.
Matrix s_dxUiViewProjection = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// Sends the first rows of a matrix to a register range; a range past the
// shadows or longer than the matrix is refused.
void DxUiSendRows(DxContext* context, uint32_t range, const Matrix& rows) {
    if (range == DX_UI_NONE)
        return;
    // The low half is the first register and the high half the count: 0x00040008 covers registers
    // 8 to 11.
    const uint32_t first = range & 0xFFFF;
    const uint32_t count = range >> 16;
    // Both halves are at most 0xFFFF, so the sum cannot wrap. The limit of 4 keeps the row index
    // inside the matrix.
    const bool fits = first + count <= DX_SHADER_VERTEX_SHADOWS && count <= 4;
    ASSERTMSG(fits, "first + count <= DX_SHADER_VERTEX_SHADOWS");
    if (!fits)
        return;
    for (uint32_t row = 0; row < count; ++row)
        DxConstSetVertexRegister(context, first + row, rows.m[row]);
}

// No-colour wins over the other flags. Alpha-only combined with no-alpha leaves nothing to write,
// and 0x4000 alone gives red, green and blue.
uint32_t DxUiColorWrites(uint32_t passFlags) {
    const bool noAlpha = passFlags & DX_PASS_NO_ALPHA;
    if (passFlags & DX_PASS_NO_COLOR)
        return 0;
    if (passFlags & DX_PASS_ALPHA_ONLY)
        return noAlpha ? 0u : uint32_t(D3DCOLORWRITEENABLE_ALPHA);
    const uint32_t rgb = uint32_t(D3DCOLORWRITEENABLE_RED) | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE;
    return noAlpha ? rgb : rgb | D3DCOLORWRITEENABLE_ALPHA;
}

}  // namespace

void DxUiSetViewProjection(const Matrix& a, const Matrix& b) {
    MathMatrixMultiply(&s_dxUiViewProjection, a, b);
}

const Matrix& DxUiGetViewProjection() {
    return s_dxUiViewProjection;
}

void DxUiSetViewport(DxContext* context, const float viewport[4]) {
    for (uint32_t i = 0; i < 4; ++i)
        context->viewport[i] = viewport[i];
    if (context->device && !context->devLost)
        DxDevSetViewport(context);
}

void DxUiSetTransformConstants(DxContext* context, uint32_t worldRange, uint32_t wvpRange,
                               const Transform& transform) {
    if (worldRange == DX_UI_NONE && wvpRange == DX_UI_NONE)
        return;
    Matrix world;
    MathMatrixFrom3x4(&world, transform);
    Matrix worldViewProj;
    MathMatrixMultiply(&worldViewProj, world, s_dxUiViewProjection);
    // Transposed only now, because the product above needs the world matrix as it was. Each
    // register then holds a column, so a range of three rows sends the first three columns.
    MathMatrixTranspose(&world);
    MathMatrixTranspose(&worldViewProj);
    DxUiSendRows(context, worldRange, world);
    DxUiSendRows(context, wvpRange, worldViewProj);
}

void DxUiSetRenderStates(DxContext* context, uint32_t passFlags) {
    // Flags 0x2020 give reverse subtraction with depth off; flags 0 give addition with depth on.
    DxDrawSetUiStates(context, passFlags & DX_PASS_REVERSE_SUBTRACT ? D3DBLENDOP_REVSUBTRACT : D3DBLENDOP_ADD,
                      !(passFlags & DX_PASS_NO_DEPTH), DxUiColorWrites(passFlags));
}

void DxUiSetPixelConstants(DxContext* context, const TFArray<uint32_t>& bindings) {
    uint32_t globalCount;
    const DxConstEntry* global = DxGetGlobalConstants(&globalCount);
    // Bindings are pairs of constant id and register. Testing pair + 1 skips an odd last element
    // and copes with an empty array: five elements give two pairs.
    for (uint32_t pair = 0; pair + 1 < bindings.Count(); pair += 2) {
        const uint32_t id = bindings[pair];
        // Built-in ids are passed over, so their registers keep what they hold.
        if (id < DX_CONST_COUNT)
            continue;
        float value[4];
        DxConstFindValue(id, 0, nullptr, nullptr, globalCount, global, 0, value);
        DxConstSetPixelRegister(context, bindings[pair + 1] & 0xFFFF, value);
    }
}

void DxUiSetLayerTextures(DxContext* context, uint32_t samplerCount, uint32_t layerCount,
                          GrDdiTexture* const* layers, const uint32_t* layerMap) {
    // Starts all null, so a sampler skipped below is emptied instead of keeping the texture of an
    // earlier draw.
    DxTexture* textures[DX_SHADER_SAMPLERS] = {};
    // With no layers the count is 0, and neither the layer array nor the map is read, so both may
    // then be null.
    const uint32_t count = std::min({samplerCount, layerCount, uint32_t(DX_SHADER_SAMPLERS)});
    for (uint32_t sampler = 0; sampler < count; ++sampler) {
        const uint32_t layer = layerMap[sampler];
        if (layer == DX_UI_NONE)
            continue;
        ASSERTMSG(layer < layerCount, "layer < layerCount");
        // Tested again besides the assert, so a run that continues past it does not read beyond
        // the layers.
        if (layer < layerCount && layers[layer])
            textures[sampler] = DxTextureOf(layers[layer]);
    }
    DxTextureSetSamplers(context, count, textures, 0, nullptr);
}

void DxUiSetCollageTextures(DxContext* context, uint32_t samplerCount, int32_t collageId,
                            const uint32_t* layerMap) {
    GrDdiTexture* const* layers = nullptr;
    uint32_t layerCount = 0;
    if (collageId != DDI_INVALID_ID) {
        uint32_t extraMask;
        layerCount = GrCollageGetTextureHandles(collageId, &layers, &extraMask);
    }
    // Also called without a collage, so that the samplers are cleared.
    DxUiSetLayerTextures(context, samplerCount, layerCount, layers, layerMap);
}
