#pragma once
// Screen-space drawing of the immediate interface: one mesh at a time with a
// material, outside the draw batches, and the state it sets on the way. The
// UI view-projection is one for the process. Driver thread only.

#include "Core/Basics/MathTransform.h"
#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/Dx9/DxContext.h"
#include "Engine/Gr/Dx9/DxShaderObject.h"

#include <cstdint>

// Pass state flags that the render states read.
enum : uint32_t {
    DX_PASS_NO_COLOR = 0x4,
    DX_PASS_ALPHA_ONLY = 0x8,
    DX_PASS_NO_DEPTH = 0x20,
    DX_PASS_REVERSE_SUBTRACT = 0x2000,
    DX_PASS_NO_ALPHA = 0x4000,
};

// The UI view-projection becomes a b.
void DxUiSetViewProjection(const Matrix& a, const Matrix& b);
const Matrix& DxUiGetViewProjection();
// Stores the viewport fractions and sends the viewport unless the device is
// lost.
void DxUiSetViewport(DxContext* context, const float viewport[4]);

// The world and world-view-projection constants of the current vertex
// shader (register ranges: first register | count << 16, 0xFFFFFFFF none),
// sent where they differ from the shadows. A range past the shadows is
// refused and sends nothing.
void DxUiSetTransformConstants(DxContext* context, uint32_t worldRange, uint32_t wvpRange,
                               const Transform& transform);
// Blend operation, depth test and writes, colour writes and depth bias of a
// pass's state flags.
void DxUiSetRenderStates(DxContext* context, uint32_t passFlags);
// The token constants of a pass's bindings (ids past the built-in ones) from
// the global constant table.
void DxUiSetPixelConstants(DxContext* context, const TFArray<uint32_t>& bindings);
// The first min(samplers, layers) pixel samplers read the layers through the
// layer map and no other sampler holds a texture; a layer of 0xFFFFFFFF, or
// one past the layers (asserted), leaves its sampler empty.
void DxUiSetLayerTextures(DxContext* context, uint32_t samplerCount, uint32_t layerCount,
                          GrDdiTexture* const* layers, const uint32_t* layerMap);
// The same with the layers of a collage (DDI_INVALID_ID: none).
void DxUiSetCollageTextures(DxContext* context, uint32_t samplerCount, int32_t collageId,
                            const uint32_t* layerMap);

// A geoset's vertices and indices as the buffer pools hold them (uploaded
// first when needed, in the format the requirements make), drawn with the
// material. Draws nothing while the device is lost, when no scene opens,
// when the geoset has no driver data, or without a vertex shader or a pass.
void DxUiDrawBuffered(DxContext* context, int32_t shaderId, uint64_t materialKey, const GrUiDrawArgs& args,
                      int32_t collageId, const Transform& transform, int32_t geosetId, uint32_t drawFlags);

// A draw of one mesh from the caller's memory.
struct DxUiUserMesh {
    uint32_t vertexFormat = 0;  // GR_FVF_*
    uint32_t vertexCount = 0;
    const void* vertices = nullptr;
    uint32_t indexCount = 0;
    const uint16_t* indices = nullptr;  // triangle list
};
// Draws nothing while the device is lost, when no scene opens, without a
// vertex shader or without a pass for the material key.
void DxUiDrawUser(DxContext* context, int32_t shaderId, uint64_t materialKey, int32_t collageId,
                  const Transform& transform, const DxUiUserMesh& mesh, uint32_t drawFlags);
