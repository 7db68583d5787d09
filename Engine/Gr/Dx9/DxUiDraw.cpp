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
    if (allocator->boundVertex)
        context->device->SetStreamSource(0, nullptr, 0, 0);
    if (allocator->boundIndex)
        context->device->SetIndices(nullptr);
    DxBufferForgetBindings(context);
}

}  // namespace

void DxUiDrawUser(DxContext* context, int32_t shaderId, uint64_t materialKey, int32_t collageId,
                  const Transform& transform, const DxUiUserMesh& mesh, uint32_t drawFlags) {
    if (context->devLost || DxDevBeginScene(context) != GR_RESULT_OK)
        return;
    if (!DxUiSelectVertexShader(context, shaderId, materialKey, drawFlags, DxFvfFromGrFvf(mesh.vertexFormat),
                                transform))
        return;
    DxUiUnbindBuffers(context);
    DxShaderPassOutputs pass;
    if (!DxShaderBeginPass(context, shaderId, materialKey, drawFlags, 0, &pass))
        return;
    DxUiSetRenderStates(context, pass.passFlags);
    if (pass.pixelBindings)
        DxUiSetPixelConstants(context, *pass.pixelBindings);
    DxUiSetCollageTextures(context, pass.samplerCount, collageId, pass.layerMap);
    context->device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, mesh.vertexCount, mesh.indexCount / 3,
                                            mesh.indices, D3DFMT_INDEX16, mesh.vertices,
                                            GrFvfVertexSize(mesh.vertexFormat));
}
