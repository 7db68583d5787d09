// Device textures: binding to samplers, the sampler caches, the texture
// commands, and the procedures the device runs around resets.

#include "Engine/Gr/Dx9/DxTextureInt.h"

#include "Core/Common/Assert.h"

#include <iterator>

namespace {

// Puts textures on the device's pixel and vertex samplers and remembers in the context what each
// tracked sampler holds, so that unchanged ones are not sent again. Two paths lead to
// DxTextureBind: whole sets through DxTextureSetSamplers, and single slots through the texture
// commands, which then correct the cache with DxSamplerNote. The cache holds plain pointers, so a
// record must pass through DxTextureForgetBindings before it is freed. A static initializer
// registers the commands and the reset hooks with the device layer.
FDdiTextureEndLock s_dxTextureEndLock = nullptr;

// Pixel samplers of the slots of GR_CMD_SET_TEXTURE, and vertex samplers of
// those of GR_CMD_SET_VERTEX_TEXTURE.
constexpr uint32_t s_dxTexturePixelSamplers[GR_PIXEL_STAGES] = {14, 13, 11, 12, 14, 15, 10};
constexpr uint32_t s_dxTextureVertexSamplers[GR_VERTEX_STAGES] = {D3DVERTEXTEXTURESAMPLER0 + 3,
                                                                  D3DVERTEXTEXTURESAMPLER0 + 2};
// Pixel samplers of the global slots of GR_CMD_SET_GLOBAL_TEXTURE, which no
// stage uses.
constexpr uint32_t s_dxTextureGlobalSamplers[GR_GLOBAL_TEXTURES] = {8, 9};

// The slots of a binding command and their samplers.
struct DxSlotSamplers {
    const uint32_t* samplers;
    uint32_t count;
};

DxSlotSamplers DxSlotSamplersOf(uint32_t type) {
    switch (type) {
        case GR_CMD_SET_VERTEX_TEXTURE:
            return {s_dxTextureVertexSamplers, GR_VERTEX_STAGES};
        case GR_CMD_SET_GLOBAL_TEXTURE:
            return {s_dxTextureGlobalSamplers, GR_GLOBAL_TEXTURES};
        default:
            return {s_dxTexturePixelSamplers, GR_PIXEL_STAGES};
    }
}

// One sampler set: its cache in the context and the device's numbers.
struct DxSamplerSet {
    // Only entries below *count are tracked; the ones from there on may be stale and are set to
    // null when the count grows.
    DxTexture** bound;
    uint32_t* count;
    uint32_t limit;
    uint32_t firstSampler;
    const char* missingText;
};

DxSamplerSet DxPixelSamplers(DxContext* context) {
    return {context->pixelSamplers, &context->pixelSamplerCount, DX_TEXTURE_SAMPLERS, 0,
            "texture[index] != NULL"};
}

DxSamplerSet DxVertexSamplers(DxContext* context) {
    return {context->vertexSamplers, &context->vertexSamplerCount, DX_TEXTURE_VERTEX_SAMPLERS,
            D3DVERTEXTEXTURESAMPLER0, "vertexTexture[index] != NULL"};
}

void DxSamplerUnbind(DxContext* context, const DxSamplerSet& set, uint32_t index) {
    DX_CHECK(context->device->SetTexture(set.firstSampler + index, nullptr));
    set.bound[index] = nullptr;
}

// With A, B, C held and A, D asked for, sampler 2 is unbound, sampler 0 is left alone and D goes
// to sampler 1. The tracked count stays 3, because it grows here but does not shrink.
void DxSamplerSetAll(DxContext* context, const DxSamplerSet& set, uint32_t count, DxTexture* const* textures) {
    while (*set.count < count)
        set.bound[(*set.count)++] = nullptr;
    for (uint32_t i = *set.count; i-- > 0;)
        if ((i >= count || !textures[i]) && set.bound[i])
            DxSamplerUnbind(context, set, i);
    // A null entry was unbound above and so equals its cache entry by now; it is passed over
    // before the assertion.
    for (uint32_t i = 0; i < count; ++i) {
        if (textures[i] == set.bound[i])
            continue;
        ASSERTMSG(textures[i], set.missingText);
        DxTextureBind(textures[i], set.firstSampler + i);
        set.bound[i] = textures[i];
    }
}

void DxSamplerUnbindAll(DxContext* context, const DxSamplerSet& set) {
    for (uint32_t i = *set.count; i-- > 0;)
        if (set.bound[i])
            DxSamplerUnbind(context, set, i);
    *set.count = 0;
}

// A command's bind changes what a cached sampler holds.
void DxSamplerNote(DxContext* context, uint32_t sampler, DxTexture* texture) {
    const bool vertex = sampler >= D3DVERTEXTEXTURESAMPLER0;
    const DxSamplerSet set = vertex ? DxVertexSamplers(context) : DxPixelSamplers(context);
    // Vertex samplers are numbered from D3DVERTEXTEXTURESAMPLER0, so that base + 2 becomes index 2
    // of the vertex cache.
    const uint32_t index = sampler - set.firstSampler;
    if (index < *set.count)
        set.bound[index] = texture;
}

void DxTextureRunRestore(DxContext* context) {
    DxTextureRestoreAll(context);
}

uint32_t DxTextureRunCommand(DxContext* context, const GrCmd& cmd) {
    return DxTextureSetTextureCommand(context, *reinterpret_cast<const GrCmdSetTexture*>(&cmd));
}

// One handler serves the three commands and tells them apart later by the type in the header. The
// first hook runs the full release of the context's textures, not only that of the placeholders.
void DxTextureInstall() {
    DxDevSetCommand(GR_CMD_SET_TEXTURE, DxTextureRunCommand);
    DxDevSetCommand(GR_CMD_SET_VERTEX_TEXTURE, DxTextureRunCommand);
    DxDevSetCommand(GR_CMD_SET_GLOBAL_TEXTURE, DxTextureRunCommand);
    DxDevSetHook(DX_HOOK_RELEASE_PLACEHOLDERS, DxTextureReleaseAll);
    DxDevSetHook(DX_HOOK_RELEASE_POOL_TEXTURES, DxTextureReleaseDefaultPool);
    DxDevSetHook(DX_HOOK_RESTORE_TEXTURES, DxTextureRunRestore);
}

const bool s_dxTextureInstalled = (DxTextureInstall(), true);

}  // namespace

void DdiTextureSetEndLockProc(FDdiTextureEndLock proc) {
    s_dxTextureEndLock = proc;
}

void DxTextureBind(DxTexture* texture, uint32_t sampler) {
    ASSERTMSG(!texture->m_multiSampledRenderTarget, "!m_multiSampledRenderTarget");
    DxContext* context = texture->context;
    if (!context)
        return;
    // The owner's procedure must have cleared DDI_TEXTURE_LOCKED when it returns, since the
    // texture is about to be drawn with.
    if ((texture->m_flags & DDI_TEXTURE_LOCKED) && s_dxTextureEndLock) {
        s_dxTextureEndLock(texture->ownerId);
        ASSERTMSG(!(texture->m_flags & DDI_TEXTURE_LOCKED), "!(m_flags & DDI_TEXTURE_LOCKED)");
    }
    // Three binds in one frame add the size once. A record that fell back to a placeholder has
    // size 0 and adds nothing.
    if (texture->bindFrame != context->frameCounter) {
        context->textureBytesFrame += texture->size;
        texture->bindFrame = context->frameCounter;
    }
    if (texture->m_buffer)
        DX_CHECK(context->device->SetTexture(sampler, texture->m_buffer));
}

void DxTextureSetSamplers(DxContext* context, uint32_t pixelCount, DxTexture* const* pixelTextures,
                          uint32_t vertexCount, DxTexture* const* vertexTextures) {
    ASSERTMSG(pixelCount <= DX_TEXTURE_SAMPLERS, "samplerCount <= SHADER_MAX_SAMPLERS");
    ASSERT(vertexCount <= DX_TEXTURE_VERTEX_SAMPLERS);
    // The clamp keeps the indices inside the context's arrays where the assertion does not stop
    // the program.
    DxSamplerSetAll(context, DxPixelSamplers(context), std::min<uint32_t>(pixelCount, DX_TEXTURE_SAMPLERS),
                    pixelTextures);
    DxSamplerSetAll(context, DxVertexSamplers(context),
                    std::min<uint32_t>(vertexCount, DX_TEXTURE_VERTEX_SAMPLERS), vertexTextures);
}

void DxTextureUnbindAll(DxContext* context) {
    DxSamplerUnbindAll(context, DxPixelSamplers(context));
    DxSamplerUnbindAll(context, DxVertexSamplers(context));
}

// Changes only the cached pointers and sends nothing to the device. Without it a new record
// allocated at the same address would look already bound, and DxSamplerSetAll would skip it. The
// context must not be null.
void DxTextureForgetBindings(DxTexture* texture) {
    DxContext* context = texture->context;
    for (DxTexture*& bound : context->pixelSamplers)
        if (bound == texture)
            bound = nullptr;
    for (DxTexture*& bound : context->vertexSamplers)
        if (bound == texture)
            bound = nullptr;
    if (context->renderTarget == texture)
        context->renderTarget = nullptr;
}

uint32_t DxTextureSetTextureCommand(DxContext* context, const GrCmdSetTexture& cmd) {
    const DxSlotSamplers slots = DxSlotSamplersOf(cmd.hdr.type);
    ASSERT(cmd.stage < slots.count);
    ASSERTMSG(context->device, "context->device");
    if (cmd.stage >= slots.count || !context->device)
        return GR_RESULT_INVALID;
    // On a lost device the command counts as done, and the cache is left as it was because nothing
    // was sent.
    if (context->devLost)
        return GR_RESULT_OK;
    // Slots 0 and 4 of the pixel table both give sampler 14, so the later of the two binds wins.
    const uint32_t sampler = slots.samplers[cmd.stage];
    DxTexture* texture = cmd.texture ? DxTextureOf(cmd.texture) : nullptr;
    if (texture)
        DxTextureBind(texture, sampler);
    else
        DX_CHECK(context->device->SetTexture(sampler, nullptr));
    DxSamplerNote(context, sampler, texture);
    return GR_RESULT_OK;
}
