/*
 * Draws one UI mesh at once, from the buffer pools or from the caller's memory. Both paths check
 * the device, open the scene, select a vertex shader, begin pass 0 and issue one triangle-list
 * call. The shader comes before its constants because selecting it yields the registers they go
 * to. The pooled path binds its buffers last, while the user-memory path first drops those the
 * pools have bound.
 */
#include "Engine/Gr/Dx9/DxUi.h"

#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxVertexDecl.h"
#include "Engine/Gr/GrFvf.h"

namespace {

// Selects the vertex shader of the code, which binds the code's declaration
// when another is bound, and sends its transform constants; false without a
// vertex shader.
bool DxUiSelectVertexShader(DxContext* context, int32_t shaderId, uint64_t materialKey, uint32_t drawFlags,
                            uint32_t vertexCode, const Transform& transform) {
    // Filled by the selection and indexed by constant id, so it is read only after the selection
    // succeeds.
    uint32_t registers[DX_CONST_COUNT];
    if (!DxShaderSelectVertexShader(context, shaderId, materialKey, drawFlags, 0, vertexCode, 0, 0, 0, nullptr,
                                    nullptr, 0, registers, 0))
        return false;
    DxUiSetTransformConstants(context, registers[DX_CONST_WORLD], registers[DX_CONST_WORLD_VIEW_PROJ], transform);
    return true;
}

// The user-memory draw binds no stream or indices; the buffer pools bind
// theirs again afterwards.
void DxUiUnbindBuffers(DxContext* context) {
    DxBufferAllocator* allocator = context->bufferAllocator;
    if (!allocator)
        return;
    // Only what the pools have recorded as bound is unbound, so a run of user-memory draws makes
    // no needless device calls.
    if (allocator->boundVertex)
        context->device->SetStreamSource(0, nullptr, 0, 0);
    if (allocator->boundIndex)
        context->device->SetIndices(nullptr);
    // The record must match the device. Otherwise a later pooled draw could take its buffer for
    // still bound and skip binding it.
    DxBufferForgetBindings(context);
}

// Pass 0 of the material key with its render states, pixel constants and
// collage textures; false without a pass.
bool DxUiBeginPass(DxContext* context, int32_t shaderId, uint64_t materialKey, int32_t collageId,
                   uint32_t drawFlags) {
    DxShaderPassOutputs pass;
    if (!DxShaderBeginPass(context, shaderId, materialKey, drawFlags, 0, &pass))
        return false;
    // The flags, bindings and layer map come from the pass just begun, so this cannot move ahead
    // of it.
    DxUiSetRenderStates(context, pass.passFlags);
    if (pass.pixelBindings)
        DxUiSetPixelConstants(context, *pass.pixelBindings);
    DxUiSetCollageTextures(context, pass.samplerCount, collageId, pass.layerMap);
    return true;
}

}  // namespace

void DxUiDrawBuffered(DxContext* context, int32_t shaderId, uint64_t materialKey, const GrUiDrawArgs& args,
                      int32_t collageId, const Transform& transform, int32_t geosetId, uint32_t drawFlags) {
    // The lost flag is tested first, so a lost device does not even get a scene call.
    if (context->devLost || DxDevBeginScene(context) != GR_RESULT_OK)
        return;
    // Comes before the shader selection, which needs the vertex declaration code that the
    // preparation returns.
    const DxBufferPrep prep = DxBufferPrepGeoset(context, geosetId, DDI_INVALID_ID, 0, args.requirements, drawFlags);
    if (!prep.vertices ||
        !DxUiSelectVertexShader(context, shaderId, materialKey, drawFlags, prep.vertexDecl, transform) ||
        !DxUiBeginPass(context, shaderId, materialKey, collageId, drawFlags))
        return;
    DxBufferSetStream(context, prep.vertices);
    uint32_t baseVertex = 0;
    uint32_t vertexCount = 0;
    DxBufferGetCounts(prep.vertices, &baseVertex, &vertexCount);
    // Without indices each three vertices in order form a triangle; the division drops a
    // remainder, so 7 vertices draw 2.
    if (!prep.indices) {
        context->device->DrawPrimitive(D3DPT_TRIANGLELIST, baseVertex, vertexCount / 3);
        return;
    }
    DxBufferSetIndices(context, prep.indices);
    uint32_t startIndex = 0;
    uint32_t indexCount = 0;
    DxBufferGetCounts(prep.indices, &startIndex, &indexCount);
    // The device adds the base vertex to each index, so indices stay relative to the geoset: with
    // base 100, index 2 reads vertex 102.
    context->device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, int32_t(baseVertex), 0, prep.vertexCount, startIndex,
                                          indexCount / 3);
}

void DxUiDrawUser(DxContext* context, int32_t shaderId, uint64_t materialKey, int32_t collageId,
                  const Transform& transform, const DxUiUserMesh& mesh, uint32_t drawFlags) {
    if (context->devLost || DxDevBeginScene(context) != GR_RESULT_OK)
        return;
    if (!DxUiSelectVertexShader(context, shaderId, materialKey, drawFlags, DxFvfFromGrFvf(mesh.vertexFormat),
                                transform))
        return;
    // Done after the selection, so a draw that finds no shader leaves the pool bindings alone.
    DxUiUnbindBuffers(context);
    if (!DxUiBeginPass(context, shaderId, materialKey, collageId, drawFlags))
        return;
    // The stride comes from the format, so the caller's vertices must be packed to match: a
    // position and one coordinate pair take 20 bytes. Six indices make 2 triangles.
    context->device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, mesh.vertexCount, mesh.indexCount / 3,
                                            mesh.indices, D3DFMT_INDEX16, mesh.vertices,
                                            GrFvfVertexSize(mesh.vertexFormat));
}
