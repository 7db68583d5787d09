// Device textures: construction with its retries and placeholders,
// destruction, the placeholders themselves, and the release and restore of
// the default pool around a reset.

#include "Engine/Gr/Dx9/DxTextureInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Services/PerfProfile/PerfProfile.h"

#include <algorithm>
#include <new>

namespace {

// Makes, destroys and restores the device textures and keeps their memory accounting in step.
// DxTextureCreate links a record into the context, settles its levels, format and pool, and leaves
// the Direct3D object to DxTextureCreateD3d, which the restore after a reset uses as well. When
// either step fails, the record shares a placeholder's Direct3D texture and is marked
// DX_TEXTURE_SHARED, which keeps it out of tracking and the video-memory total. Around a reset,
// default-pool records stay in the list with their objects released, and DxTextureRestoreAll finds
// them by their null pointers.
static_assert(offsetof(DxTexture, link) == 0, "DxContext::textures links through the first member");

DxTexture* s_dxTexturePlaceholders[DX_TEXTURE_PLACEHOLDERS] = {};

// The two colours of each placeholder's squares (ARGB 4444).
constexpr uint16_t s_dxPlaceholderColors[DX_TEXTURE_PLACEHOLDERS][2] = {
    {0xFF00, 0xF0F0},  // red, green: unsupported formats
    {0xF0F0, 0xF00F},  // green, blue: creation failed
    {0xFF0F, 0xFFFF},  // magenta, white: missing textures
};
constexpr uint32_t kDxPlaceholderDim = 4;

uint32_t DxTextureUsage(uint32_t flags) {
    uint32_t usage = 0;
    if (flags & DDI_TEXTURE_RENDER_TARGET)
        usage |= D3DUSAGE_RENDERTARGET;
    if (flags & DDI_TEXTURE_DEPTH)
        usage |= D3DUSAGE_DEPTHSTENCIL;
    if (flags & DX_TEXTURE_AUTOGEN_MIPMAP)
        usage |= D3DUSAGE_AUTOGENMIPMAP;
    return usage;
}

// Adding to and subtracting from textureVideoMemory must follow the same test, or the total
// drifts.
bool DxTextureCountsMemory(D3DPOOL pool) {
    return pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED;
}

// The texture shows placeholder index from now on.
void DxTextureCopyPlaceholder(DxTexture* texture, uint32_t index) {
    const DxTexture* placeholder = s_dxTexturePlaceholders[index];
    ASSERTMSG(placeholder && placeholder->m_buffer, "error");
    if (!placeholder || !placeholder->m_buffer)
        return;
    // Each sharing record holds a reference of its own, so it can release the buffer like any
    // other and outlive the placeholder's record.
    placeholder->m_buffer->AddRef();
    texture->m_buffer = placeholder->m_buffer;
    // The requested flags are replaced, not merged. The placeholder's DX_TEXTURE_STATIC comes
    // along, so DxTextureRegister ignores the record.
    texture->m_flags = placeholder->m_flags | DX_TEXTURE_SHARED;
    texture->m_dims = placeholder->m_dims;
    texture->m_levels = placeholder->m_levels;
    texture->m_format = placeholder->m_format;
    texture->bitsPerPixel = placeholder->bitsPerPixel;
    texture->m_type = placeholder->m_type;
    // Placeholders are made in the managed pool, so a render target that fell back here is no
    // longer released or remade around resets.
    texture->m_devicePool = placeholder->m_devicePool;
}

// One attempt: the Direct3D texture (or the multisampled surface).
HRESULT DxTextureCreateObject(DxTexture* texture, uint32_t usage, D3DFORMAT format) {
    IDirect3DDevice9* device = texture->context->device;
    const DxTextureDims& dims = texture->m_dims;
    const D3DPOOL pool = texture->m_devicePool;
    if (texture->m_type == DDI_TEXTURE_2D && (texture->m_flags & DDI_TEXTURE_MULTISAMPLE)) {
        ASSERTMSG(texture->m_flags & DDI_TEXTURE_RENDER_TARGET, "m_flags & DDI_TEXTURE_RENDER_TARGET");
        D3DMULTISAMPLE_TYPE type = D3DMULTISAMPLE_NONE;
        uint32_t quality = 0;
        DxDevSelectMultisample(texture->context, &type, &quality);
        // A multisampled target is a bare surface without a texture: m_buffer stays null, and such
        // a record cannot be bound to a sampler.
        const HRESULT result = device->CreateRenderTarget(dims.x, dims.y, format, type, quality, false,
                                                          &texture->m_multiSampledRenderTarget, nullptr);
        if (SUCCEEDED(result) && texture->m_multiSampledRenderTarget) {
            // The size is set here because only one level exists, whatever m_levels says;
            // DxTextureCreateD3d keeps a size that is not 0.
            texture->size = DxTextureCalcSize(DDI_TEXTURE_2D, dims, 1, texture->bitsPerPixel);
            DxTextureTrack(texture, texture->m_multiSampledRenderTarget, texture->size);
        }
        return result;
    }
    IDirect3DBaseTexture9** out = &texture->m_buffer;
    switch (texture->m_type) {
        case DDI_TEXTURE_2D:
            return device->CreateTexture(dims.x, dims.y, texture->m_levels, usage, format, pool,
                                         reinterpret_cast<IDirect3DTexture9**>(out), nullptr);
        case DDI_TEXTURE_3D:
            return device->CreateVolumeTexture(dims.x, dims.y, dims.z, texture->m_levels, usage, format, pool,
                                               reinterpret_cast<IDirect3DVolumeTexture9**>(out), nullptr);
        case DDI_TEXTURE_CUBE:
            return device->CreateCubeTexture(dims.x, texture->m_levels, usage, format, pool,
                                             reinterpret_cast<IDirect3DCubeTexture9**>(out), nullptr);
        default:
            ASSERT_ALWAYS("No valid case for switch variable 'm_type'");
            return D3DERR_INVALIDCALL;
    }
}

// Room in video memory for a second attempt.
void DxTextureMakeRoom(DxContext* context) {
    // Eviction drops only the video-memory copies of managed resources; the runtime loads them
    // again from system memory when they are next used.
    context->device->EvictManagedResources();
    DxBufferDestroyAll(context);
}

// The full chain of a Direct3D texture of the size, down to 1 x 1.
uint32_t DxTextureFullLevels(const DxTextureDims& dims, uint32_t type) {
    // The longest side decides: 640 x 480 halves as 640, 320, 160, 80, 40, 20, 10, 5, 2, 1, which
    // is 10 levels. Depth counts only for volume textures.
    uint32_t largest = std::max(dims.x, dims.y);
    if (type == DDI_TEXTURE_3D)
        largest = std::max(largest, dims.z);
    uint32_t levels = 1;
    while (largest >>= 1)
        ++levels;
    return levels;
}

// The level count a 3DC texture may have: its smallest level stays 4 x 4.
uint32_t DxTexture3dcLevels(const DxTextureDims& dims, uint32_t levels) {
    // Dividing the shorter side by 4 counts the chain in 4 x 4 blocks: 64 x 32 asks for the levels
    // of 8 x 8. Sides below 4 are taken as 1.
    uint32_t side = std::min(dims.x, dims.y);
    side = side > 3 ? side / 4 : 1;
    return std::min(levels, ImgCalcLevelCount(GR_FORMAT_3DC, {side, side}));
}

// The record's state before its format is chosen.
void DxTextureInit(DxTexture* texture, DxContext* context, const DxTextureDims& dims, uint32_t levels,
                   uint32_t flags, uint32_t type, uint32_t memCategory, uint32_t memArena) {
    texture->context = context;
    texture->bindFrame = context->frameCounter;
    texture->m_flags = flags;
    texture->m_dims = dims;
    texture->m_type = type;
    texture->memCategory = memCategory;
    texture->memArena = memArena;
    if (flags & DX_TEXTURE_SCREEN_SIZED) {
        ASSERTMSG(flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH),
                  "m_flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH)");
        // The screen size replaces the dimensions passed in, and must do so before the level count
        // is worked out from them.
        GrDevGetCurrentMetric(GR_METRIC_BACK_BUFFER_CX, &texture->m_dims.x);
        GrDevGetCurrentMetric(GR_METRIC_BACK_BUFFER_CY, &texture->m_dims.y);
    }
    const uint32_t full = DxTextureFullLevels(texture->m_dims, type);
    // A request of 0, or of more levels than the size allows, gives the full chain: for 256 x 256,
    // 0 and 12 both give 9, while 4 stays 4.
    texture->m_levels = levels && levels < full ? levels : full;
    if (type == DDI_TEXTURE_CUBE && !(context->desc.devCaps & GR_DEVCAP_CUBE_POINT_MIP))
        texture->m_levels = 1;
}

// A render target whose format the device cannot render to.
void DxTextureCheckTarget(const DxTexture* texture) {
    // Only reports the mismatch; creation goes on and may still succeed or fall back. The format
    // must be a real one, as it is used as a shift count.
    const DxContext* context = texture->context;
    if (context->texSupportedRenderTargets & (1u << texture->m_format))
        return;
    LogMsg(LOG_SEVERITY_ERROR, "Format %u, BB format %u, Tex formats 0x%x, Rt formats 0x%x, devCaps 0x%x",
           texture->m_format, unsigned(context->displayMode.Format), context->texSupported,
           context->texSupportedRenderTargets, context->desc.devCaps);
    ASSERTMSG(false, "context->texSupportedRenderTargets & (1 << m_format)");
}

void DxTextureReleaseBuffer(DxTexture* texture) {
    if (!texture->m_buffer)
        return;
    // Tracking and the profile event belong to the record that created the texture; a sharing
    // record only gives back its reference.
    if (!(texture->m_flags & DX_TEXTURE_SHARED)) {
        DxTextureUntrack(texture->m_buffer);
        PpProfileEvent(PP_EVENT_DX_TEXTURE_FREE, uint32_t(texture->size));
    }
    texture->m_buffer->Release();
    texture->m_buffer = nullptr;
}

// Lets go of every Direct3D object; whether one was the texture's own.
bool DxTextureReleaseObjects(DxTexture* texture) {
    // Worked out before the pointers are cleared below. Callers subtract the size from the
    // video-memory total only when this is true, so shared placeholders and the staging copy do
    // not count.
    const bool own = (texture->m_buffer && !(texture->m_flags & DX_TEXTURE_SHARED)) ||
                     texture->m_multiSampledRenderTarget;
    DxTextureReleaseBuffer(texture);
    if (IDirect3DTexture9* staging = texture->m_bufferStaging) {
        DxTextureUntrack(staging);
        staging->Release();
        texture->m_bufferStaging = nullptr;
    }
    if (IDirect3DSurface9* surface = texture->m_multiSampledRenderTarget) {
        DxTextureUntrack(surface);
        PpProfileEvent(PP_EVENT_DX_TEXTURE_FREE, uint32_t(texture->size));
        surface->Release();
        texture->m_multiSampledRenderTarget = nullptr;
    }
    return own;
}

void DxTextureDestroy(DxTexture* texture) {
    ASSERTMSG(!texture->m_texture || texture == texture->m_texture, "m_texture == NULL || this == m_texture");
    ASSERTMSG(!(texture->m_flags & DDI_TEXTURE_LOCKED), "!(m_flags & DDI_TEXTURE_LOCKED)");
    // Records with an unsupported format were never counted, so the flag keeps the counter
    // balanced.
    if (texture->counted)
        GrPerfAddCounter(GR_COUNTER_DEVICE_TEXTURES, uint32_t(-1));
    // The context is null after DxTextureReleaseAll; the objects are gone by then and only the
    // record is left to free.
    if (DxContext* context = texture->context) {
        if (DxTextureReleaseObjects(texture) && DxTextureCountsMemory(texture->m_devicePool))
            context->textureVideoMemory -= texture->size;
        DxTextureForgetBindings(texture);
    }
    texture->link.Unlink();
    // The record was built with placement new in memory from MEM_ALLOC, so its destructor is
    // called by hand before MemFree.
    texture->~DxTexture();
    MemFree(texture);
}

// Fills a new placeholder with its squares.
void DxTextureFillPlaceholder(DxTexture* texture, uint32_t index) {
    uint16_t texels[kDxPlaceholderDim * kDxPlaceholderDim];
    // The parity of x + y picks the colour: (0,0) and (1,1) take the first, (1,0) and (0,1) the
    // second.
    for (uint32_t y = 0; y < kDxPlaceholderDim; ++y)
        for (uint32_t x = 0; x < kDxPlaceholderDim; ++x)
            texels[y * kDxPlaceholderDim + x] = s_dxPlaceholderColors[index][(x + y) & 1];
    const uint8_t* levels[1] = {reinterpret_cast<const uint8_t*>(texels)};
    DxTextureUploadLevels(texture, 1, GR_FORMAT_ARGB_4444, levels);
}

void DxTextureCreatePlaceholders(DxContext* context) {
    for (uint32_t index = 0; index < DX_TEXTURE_PLACEHOLDERS; ++index) {
        DxTexture* texture = DxTextureCreate(context, kDxPlaceholderDim, kDxPlaceholderDim, 1, 1,
                                             DX_TEXTURE_STATIC, DDI_TEXTURE_2D, GR_FORMAT_ARGB_4444,
                                             DX_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        // A record that itself fell back shares another placeholder's texture, and filling it
        // would overwrite that one's squares.
        if (texture->m_buffer && !(texture->m_flags & DX_TEXTURE_SHARED))
            DxTextureFillPlaceholder(texture, index);
        // Entered in order, so an earlier placeholder is already available when a later one fails
        // to be created.
        s_dxTexturePlaceholders[index] = texture;
    }
}

// Depth textures first, then render targets, then the largest.
bool DxTextureRestoresBefore(const DxTexture* a, const DxTexture* b) {
    const bool depthA = a->m_flags & DDI_TEXTURE_DEPTH;
    const bool depthB = b->m_flags & DDI_TEXTURE_DEPTH;
    if (depthA != depthB)
        return depthA;
    const bool targetA = a->m_flags & DDI_TEXTURE_RENDER_TARGET;
    const bool targetB = b->m_flags & DDI_TEXTURE_RENDER_TARGET;
    if (targetA != targetB)
        return targetA;
    // Releasing the objects leaves size as it was, so the value from before the reset still orders
    // the textures here. Equal sizes give false, as a strict ordering needs.
    return a->size > b->size;
}

void DxTextureRecreate(DxTexture* texture) {
    ASSERTMSG(texture->m_devicePool == D3DPOOL_DEFAULT, "m_devicePool == D3DPOOL_DEFAULT");
    ASSERTMSG(texture->m_flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH),
              "m_flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH)");
    ASSERTMSG(!texture->m_buffer, "!m_buffer");
    ASSERTMSG(!texture->m_bufferStaging, "!m_bufferStaging");
    ASSERTMSG(!texture->m_multiSampledRenderTarget, "!m_multiSampledRenderTarget");
    DxTextureCreateD3d(texture);
}

}  // namespace

// Every tracked resource needs a DxTextureUntrack before its release. Sizes beyond 32 bits are
// recorded as 0xFFFFFFFF, and an arena without a video-memory pair falls back to
// MEM_ARENA_DEFAULT_DX.
void DxTextureTrack(const DxTexture* texture, const void* resource, uint64_t bytes) {
    unsigned arena = MemArenaGetVramPair(texture->memArena);
    if (!arena)
        arena = MEM_ARENA_DEFAULT_DX;
    MemTrack(resource, arena, unsigned(std::min<uint64_t>(bytes, 0xFFFFFFFFu)), __FILE__, __LINE__,
             texture->memCategory);
}

void DxTextureUntrack(const void* resource) {
    MemUntrack(resource);
}

// Null would match a slot that is still empty, so DxTextureFree tests for null before it asks.
bool DxTextureIsPlaceholder(const DxTexture* texture) {
    return std::find(std::begin(s_dxTexturePlaceholders), std::end(s_dxTexturePlaceholders), texture) !=
           std::end(s_dxTexturePlaceholders);
}

bool DxTextureCreateD3d(DxTexture* texture) {
    CDxTextureZone zone("DxTextureCreateD3d");
    ASSERTMSG(!texture->m_buffer, "!m_buffer");
    ASSERTMSG(!texture->m_multiSampledRenderTarget, "!m_multiSampledRenderTarget");
    // Cleared first so that a failed creation leaves 0 and the size of an earlier object is not
    // carried over.
    texture->size = 0;
    const uint32_t usage = DxTextureUsage(texture->m_flags);
    const D3DFORMAT format = DxTextureD3dFormat(texture->m_format);
    const bool target = texture->m_flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH);
    // Render targets and depth textures get a second attempt after DxTextureMakeRoom; other
    // textures get one. Without a device the loop does not run, and the record falls through to
    // the placeholder.
    for (uint32_t attempt = 0; attempt < 2 && texture->context->device; ++attempt) {
        // The result code is dropped on purpose of the test below: success is judged by whether
        // one of the two pointers was filled.
        DxTextureCreateObject(texture, usage, format);
        if (texture->m_buffer || texture->m_multiSampledRenderTarget || !target || attempt)
            break;
        DxTextureMakeRoom(texture->context);
    }
    if (!texture->m_buffer && !texture->m_multiSampledRenderTarget) {
        DxTextureCopyPlaceholder(texture, DX_TEXTURE_PLACEHOLDER_FAILED);
        return false;
    }
    // The object is the record's own from here on, so its release must untrack it and reduce the
    // total.
    texture->m_flags &= ~DX_TEXTURE_SHARED;
    // Still 0 unless a multisampled surface set it; the surface was also tracked at its creation,
    // so only m_buffer is tracked below.
    if (!texture->size)
        texture->size = DxTextureCalcSize(texture->m_type, texture->m_dims, texture->m_levels, texture->bitsPerPixel);
    if (texture->m_buffer)
        DxTextureTrack(texture, texture->m_buffer, texture->size);
    PpProfileEvent(PP_EVENT_DX_TEXTURE_ALLOC, uint32_t(texture->size));
    if (DxTextureCountsMemory(texture->m_devicePool))
        texture->context->textureVideoMemory += texture->size;
    return true;
}

DxTexture* DxTextureCreate(DxContext* context, uint32_t width, uint32_t height, uint32_t depth,
                           uint32_t levels, uint32_t flags, uint32_t type, uint32_t format,
                           uint32_t memCategory, uint32_t memArena) {
    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(DxTexture), DX_TEXTURE_MEM_CATEGORY);
    auto* texture = new (memory) DxTexture;
    // Linked before anything can fail, so records that show a placeholder are also reached by
    // DxTextureReleaseAll.
    context->textures.InsertTail(texture);
    DxTextureInit(texture, context, {width, height, std::max(depth, 1u)}, levels, flags, type, memCategory,
                  memArena);
    texture->m_format = DxTextureChooseFormat(context, format, flags);
    texture->bitsPerPixel = texture->m_format < GR_FORMATS ? ImgFmtGetBitsPerPixel(texture->m_format) : 0;
    // Returns before the texture is counted and before a pool is chosen. The size stays 0, so
    // nothing has to be taken back later.
    if (!DxTextureD3dFormat(texture->m_format)) {
        DxTextureCopyPlaceholder(texture, DX_TEXTURE_PLACEHOLDER_UNSUPPORTED);
        return texture;
    }
    if (texture->m_format == GR_FORMAT_3DC)
        texture->m_levels = DxTexture3dcLevels(texture->m_dims, texture->m_levels);
    if (flags & DDI_TEXTURE_RENDER_TARGET)
        DxTextureCheckTarget(texture);
    // Must come before DxTextureCreateD3d, which creates the object in this pool. Direct3D 9
    // accepts render-target and depth usage only in the default pool; everything else keeps the
    // managed pool.
    if (flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH))
        texture->m_devicePool = D3DPOOL_DEFAULT;
    GrPerfAddCounter(GR_COUNTER_DEVICE_TEXTURES, 1);
    texture->counted = true;
    if (DxTextureCreateD3d(texture))
        ASSERTMSG(texture->m_buffer || texture->m_multiSampledRenderTarget, "m_buffer");
    return texture;
}

void DxTextureRegister(DxTexture* texture, int32_t ownerId) {
    ASSERTMSG(!texture->m_texture, "m_texture == NULL");
    // Placeholders and records that share one keep a null m_texture and an ownerId of 0.
    if (texture->m_flags & DX_TEXTURE_STATIC)
        return;
    texture->m_texture = texture;
    texture->ownerId = ownerId;
}

void DxTextureFree(DxTexture* texture) {
    if (texture && !DxTextureIsPlaceholder(texture))
        DxTextureDestroy(texture);
}

DxTexture* DxTextureGetPlaceholder(uint32_t index) {
    return index < DX_TEXTURE_PLACEHOLDERS ? s_dxTexturePlaceholders[index] : nullptr;
}

void DxTextureReleaseDefaultPool(DxContext* context) {
    // Records stay linked and keep their flags, format, dimensions and size, which is all
    // DxTextureRecreate needs to build them again.
    for (DxTexture* texture = context->textures.Head(); texture; texture = context->textures.Next(texture)) {
        if (texture->m_devicePool != D3DPOOL_DEFAULT || (texture->m_flags & DDI_TEXTURE_LOCKED))
            continue;
        if (DxTextureReleaseObjects(texture))
            context->textureVideoMemory -= texture->size;
    }
}

void DxTextureRestoreAll(DxContext* context) {
    // Comes first because the Direct3D format behind GR_FORMAT_D24 is the probe's choice, and
    // depth textures are made with it below.
    DxTextureProbeFormats(context);
    // Gathered into an array so that they can be sorted without reordering the context's list.
    TFArray<DxTexture*> lost;
    for (DxTexture* texture = context->textures.Head(); texture; texture = context->textures.Next(texture))
        if (texture->m_devicePool == D3DPOOL_DEFAULT && !texture->m_buffer && !texture->m_multiSampledRenderTarget)
            lost.Add(texture);
    // Large targets are made while the most video memory is free. The stable sort keeps list order
    // among equals.
    std::stable_sort(lost.begin(), lost.end(), DxTextureRestoresBefore);
    for (DxTexture* texture : lost)
        DxTextureRecreate(texture);
    // Slot 0 stands for all of them, as they are made and freed together. Being managed, they
    // outlast a reset and are normally made just once.
    if (!s_dxTexturePlaceholders[0])
        DxTextureCreatePlaceholders(context);
}

void DxTextureFreePlaceholders() {
    for (DxTexture*& placeholder : s_dxTexturePlaceholders) {
        DxTexture* texture = placeholder;
        // The slot is emptied before the record is destroyed, so a lookup cannot return a freed
        // record. Textures that share the buffer keep it alive through their own references.
        placeholder = nullptr;
        if (texture)
            DxTextureDestroy(texture);
    }
}

// Takes the head until the list is empty, so each pass must unlink its record. The records
// themselves stay allocated for their owners, who still have to call DxTextureFree.
void DxTextureReleaseAll(DxContext* context) {
    DxTextureFreePlaceholders();
    while (DxTexture* texture = context->textures.Head()) {
        if (DxTextureReleaseObjects(texture) && DxTextureCountsMemory(texture->m_devicePool))
            context->textureVideoMemory -= texture->size;
        DxTextureForgetBindings(texture);
        // From now on DxTextureBind returns at once for this record, and DxTextureDestroy skips
        // the release and the accounting already done here.
        texture->context = nullptr;
        texture->link.Unlink();
    }
}
