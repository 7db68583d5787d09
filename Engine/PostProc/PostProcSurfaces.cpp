/*
 * Builds, validates and hands out the manager's off-screen surfaces and tracks which of them the
 * device draws into. s_renderTargets holds the sizes, the mask and a texture pointer per slot;
 * PostProcSurfacesCheck compares it with the device and keeps, revalidates or rebuilds the set.
 * Binds here go through PostProcBind, which skips one equal to s_activeRenderTarget, so that
 * record has to match the device. The detected mask has to be stored before start-up, and passes
 * run between PostProcBeginTargets and PostProcRestoreBackBuffer.
 */
#include "Engine/PostProc/PostProcSurfaces.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevCmd.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/PostProc/PostProcManager.h"

#include <algorithm>
#include <cmath>

namespace {

// Surface-mask bit of each slot that the set creates.
constexpr uint32_t PostProcSlotBit(uint32_t slot) {
    // The header's mask constants follow this layout: 0x400 is slot 10, and 0x280000 is slots 19
    // and 21. A slot must be below 32 for the shift to be defined.
    return 1u << slot;
}

// The surface set record.
struct PostProcSurfaceSet {
    // Set when a freshly built set does not validate. From then on PostProcSurfacesCheck gives up
    // at once, until start-up clears it.
    uint32_t failed = 0;
    uint32_t ownDepth = 1;
    uint32_t highPrecision = 0;
    uint32_t multisample = 0;
    uint32_t mainWidth = 0;
    uint32_t mainHeight = 0;
    // 0 means no fixed ratio; above 1 the width leads and the height is derived, otherwise the
    // height leads.
    float aspect = 0.0f;
    float scale = 1.0f;
    CIGrTexture* slots[POST_SURFACE_COUNT] = {};
    // Back buffer size the set was built for. Zeroing it makes the comparison with a real back
    // buffer fail, which is how a rebuild is requested.
    uint32_t screenWidth = 0;
    uint32_t screenHeight = 0;
    // Device reset count at the last successful validation; a different count means the textures
    // must be proved again.
    uint32_t resetCount = 0xFFFFFFFF;
    uint32_t shadowSize = 1024;
    uint32_t mask = 0;
};

// The colour and depth surfaces bound now; none is the back buffer with
// the device depth buffer.
struct PostProcBinding {
    CIGrTexture* color = nullptr;
    CIGrTexture* depth = nullptr;
    bool deviceDepth = true;
    // Compares all three members, so the same colour surface with another depth choice counts as a
    // new binding.
    bool operator==(const PostProcBinding&) const = default;
};

PostProcSurfaceSet s_renderTargets;
uint32_t s_detectedMask = 0;
PostProcBinding s_activeRenderTarget;

// Validation's order of the slots.
constexpr uint32_t kPostValidateOrder[] = {1, 10, 2, 3, 4, 19, 21, 9, 20, 5, 6, 11, 7, 8, 17, 18, 15, 16, 12, 13, 14};

// These slots are created as depth textures and validated without a colour target. The depth copy
// is not among them: it is an R_32F colour surface.
bool PostProcIsDepthSlot(uint32_t slot) {
    return slot == POST_SURFACE_DEPTH || slot == POST_SURFACE_SHADOW || slot == POST_SURFACE_SHADOW_BACKLIGHT;
}

void PostProcReleaseSlot(uint32_t slot) {
    if (s_renderTargets.slots[slot]) {
        GrTextureRelease(s_renderTargets.slots[slot]);
        s_renderTargets.slots[slot] = nullptr;
    }
}

void PostProcReleaseAll() {
    for (uint32_t slot = 0; slot < POST_SURFACE_COUNT; ++slot)
        PostProcReleaseSlot(slot);
}

// Creates the slot's surface when its mask bit is set: colour surfaces are
// resized when they exist, depth surfaces made again.
void PostProcPlace(uint32_t slot, ImgDims dims, unsigned format) {
    // A slot whose bit is clear is left as it is, not released.
    if (!(s_renderTargets.mask & PostProcSlotBit(slot)))
        return;
    // A reference to the slot's pointer, so the assignments below store straight into the set and
    // PostProcReleaseSlot nulls this same pointer.
    CIGrTexture*& texture = s_renderTargets.slots[slot];
    if (PostProcIsDepthSlot(slot)) {
        PostProcReleaseSlot(slot);
        texture = GrTextureCreateDepth(format, dims, POST_PROC_MEM_CATEGORY);
    } else if (texture) {
        GrTextureResizeRenderTarget(texture, dims, format, POST_PROC_MEM_CATEGORY);
    } else {
        texture = GrTextureCreateRenderTarget(dims, POST_PROC_MEM_CATEGORY, format, 0, false);
    }
}

unsigned PostProcColorFormat() {
    return s_renderTargets.highPrecision ? GR_FORMAT_ARGB_16161616F : GR_FORMAT_ARGB_8888;
}

// The second side is derived from the first after rounding down. With scale 1 on 1280x720, aspect
// 0 gives 1280x720, aspect 1.5 gives 1280x853 and aspect 0.5 gives 360x720. Neither side goes
// below 4, however small the scale.
void PostProcComputeMainSize(uint32_t width, uint32_t height) {
    PostProcSurfaceSet& set = s_renderTargets;
    uint32_t mainWidth = 0;
    uint32_t mainHeight = 0;
    if (set.aspect == 0.0f) {
        mainWidth = uint32_t(std::floor(set.scale * float(width)));
        mainHeight = uint32_t(std::floor(set.scale * float(height)));
    } else if (set.aspect > 1.0f) {
        mainWidth = uint32_t(std::floor(set.scale * float(width)));
        mainHeight = uint32_t(std::floor(float(mainWidth) / set.aspect));
    } else {
        mainHeight = uint32_t(std::floor(set.scale * float(height)));
        mainWidth = uint32_t(std::floor(float(mainHeight) * set.aspect));
    }
    set.mainWidth = std::max(mainWidth, 4u);
    set.mainHeight = std::max(mainHeight, 4u);
}

void PostProcCreateSurfaces() {
    const ImgDims main = {s_renderTargets.mainWidth, s_renderTargets.mainHeight};
    const ImgDims shadow = {s_renderTargets.shadowSize, s_renderTargets.shadowSize};
    const unsigned color = PostProcColorFormat();
    for (uint32_t slot : {POST_SURFACE_SCENE, POST_SURFACE_WORK, POST_SURFACE_LIGHT, POST_SURFACE_REFLECTION})
        PostProcPlace(slot, main, color);
    // Without an own depth surface the slot has to be emptied, because binders take a null depth
    // slot as the sign to use the device depth buffer.
    if (s_renderTargets.ownDepth)
        PostProcPlace(POST_SURFACE_DEPTH, main, GR_FORMAT_D24);
    else
        PostProcReleaseSlot(POST_SURFACE_DEPTH);
    PostProcPlace(POST_SURFACE_DEPTH_COPY, main, GR_FORMAT_R_32F);
    PostProcPlace(POST_SURFACE_SHADOW, shadow, GR_FORMAT_SHADOWMAP);
    PostProcPlace(POST_SURFACE_SHADOW_BACKLIGHT, shadow, GR_FORMAT_SHADOWMAP);
    // The quarter sizes come from mainWidth and mainHeight, so PostProcComputeMainSize must have
    // run before.
    for (uint32_t slot : {POST_SURFACE_QUARTER_A, POST_SURFACE_QUARTER_B})
        PostProcPlace(slot, PostProcGetDims(slot), color);
}

CIGrTexture* PostProcSlotTexture(uint32_t slot) {
    // POST_SURFACE_COUNT and anything above it answer null, which lets callers pass it to mean no
    // surface.
    return slot < POST_SURFACE_COUNT ? s_renderTargets.slots[slot] : nullptr;
}

void PostProcBind(const PostProcBinding& binding) {
    if (binding == s_activeRenderTarget)
        return;
    // Flushed while the previous targets are still bound.
    GrDevFlush();
    if (binding.depth) {
        const CIGrTexture* color = binding.color;
        // A depth surface alone is bound with a colour count of 0, as validation does for the
        // shadow maps.
        GrDevSetRenderTargets(color ? 1 : 0, &color, binding.depth);
    } else {
        GrDevSetRenderTarget(binding.color, binding.deviceDepth);
    }
    s_activeRenderTarget = binding;
}

// Binds every surface once, flushing after each: device textures are made
// lazily, so this is where a creation failure shows.
bool PostProcValidate() {
    bool valid = true;
    for (uint32_t slot : kPostValidateOrder) {
        // Indexed without a bounds test, so each entry of the order table must stay below
        // POST_SURFACE_COUNT.
        CIGrTexture* texture = s_renderTargets.slots[slot];
        if (!texture)
            continue;
        if (PostProcIsDepthSlot(slot))
            PostProcBind({nullptr, texture, false});
        else
            PostProcBind({texture, nullptr, false});
        if (!GrDevFlush()) {
            LogMsg(LOG_SEVERITY_ERROR, "Failed to create post proc surface %d", int(slot));
            valid = false;
            break;
        }
    }
    // Runs after a failure too, so that no surface is still bound when PostProcValidateAndStore
    // releases the set.
    PostProcBind({});
    return valid;
}

// Releases every surface and forgets the sizes they were built for, so
// that the next check builds the set again.
void PostProcReleaseSet() {
    // The mask, scale, aspect and shadow size survive, so a rebuild uses the same settings.
    PostProcSurfaceSet& set = s_renderTargets;
    PostProcReleaseAll();
    set.mainWidth = set.mainHeight = set.screenWidth = set.screenHeight = 0;
}

bool PostProcValidateAndStore() {
    if (!PostProcValidate()) {
        s_renderTargets.failed = 1;
        PostProcReleaseSet();
        return false;
    }
    s_renderTargets.resetCount = GrDevGetResetCount();
    return true;
}

}  // namespace

uint32_t PostProcDeviceMetric(uint32_t metric) {
    uint32_t mode = 0;
    uint32_t value = 0;
    // The metric is read only when a device exists and its mode query succeeds; otherwise value
    // keeps its 0.
    if (GrDeviceIsAvailable() && GrDevQueryMode(&mode))
        GrDevGetCurrentMetric(metric, &value);
    return value;
}

void PostProcSurfacesSetMask(uint32_t mask) {
    s_detectedMask = mask;
}

uint32_t PostProcSurfacesGetMask() {
    return s_renderTargets.mask;
}

void PostProcSurfacesStartup() {
    PostProcMeshesCreate();
    // Must come before the check, since PostProcPlace creates only slots whose bit is set.
    s_renderTargets.mask |= s_detectedMask;
    s_renderTargets.failed = 0;
    PostProcSurfacesCheck();
    PostProcRender2d();
}

void PostProcSurfacesShutdown() {
    if (GrDeviceIsAvailable())
        GrDevFlush();
    PostProcClearMaterialCache();
    PostProcReleaseSet();
    // Start-up only adds bits, so without this the old ones would carry over into the next start.
    s_renderTargets.mask = 0;
    PostProcRender2dRelease();
    // Only the record is reset here; no bind is sent to the device.
    s_activeRenderTarget = {};
}

bool PostProcSurfacesCheck() {
    PostProcSurfaceSet& set = s_renderTargets;
    if (set.failed)
        return false;
    const uint32_t resets = GrDevGetResetCount();
    const uint32_t multisample = GrDevGetMetric(GR_METRIC_ANTIALIAS);
    const uint32_t width = GrDevGetMetric(GR_METRIC_BACK_BUFFER_CX);
    const uint32_t height = GrDevGetMetric(GR_METRIC_BACK_BUFFER_CY);
    // Any multisampling turns the own depth surface off, even when the mask allows it.
    const uint32_t ownDepth = multisample == 0 && (set.mask & POST_SURFACES_OWN_DEPTH) ? 1 : 0;
    if (width == set.screenWidth && height == set.screenHeight && multisample == set.multisample &&
        ownDepth == set.ownDepth) {
        // The usual case: same configuration and same count, so no device work. If only the count
        // moved, the existing textures are validated again, and a failure there falls through to a
        // full rebuild instead of setting failed.
        if (resets == set.resetCount)
            return true;
        if (PostProcValidate()) {
            set.resetCount = resets;
            return true;
        }
    }
    // Leaves before anything is released or marked as failed, so a later call can still build the
    // set once the back buffer has a size.
    if (width == 0 || height == 0)
        return false;
    // Recorded before the build because PostProcCreateSurfaces reads ownDepth.
    set.screenWidth = width;
    set.screenHeight = height;
    set.multisample = multisample;
    set.ownDepth = ownDepth;
    PostProcReleaseAll();
    PostProcComputeMainSize(width, height);
    PostProcClearMaterialCache();
    PostProcMeshesCreate();
    PostProcCreateSurfaces();
    return PostProcValidateAndStore();
}

bool PostProcSurfacesUsable() {
    return !s_renderTargets.failed && s_renderTargets.slots[POST_SURFACE_SCENE];
}

bool PostProcBeginTargets() {
    // A surface bound by an earlier pass must have been given back through
    // PostProcRestoreBackBuffer first.
    ASSERTMSG(!s_activeRenderTarget.color, "!s_activeRenderTarget");
    if (!PostProcSurfacesCheck())
        return false;
    PostProcRender2dSetPassProjection();
    return true;
}

// ---- Queries ----

CIGrTexture* PostProcGetRenderTarget(uint32_t slot) {
    return PostProcSlotTexture(slot);
}

ImgDims PostProcGetDims(uint32_t slot) {
    const PostProcSurfaceSet& set = s_renderTargets;
    switch (slot) {
    case POST_SURFACE_BACK_BUFFER:
        return {set.screenWidth, set.screenHeight};
    case POST_SURFACE_QUARTER_A:
    case POST_SURFACE_QUARTER_B:
        // Rounds down: a main size of 1280x853 gives 320x213.
        return {std::max(set.mainWidth >> 2, 1u), std::max(set.mainHeight >> 2, 1u)};
    case POST_SURFACE_SHADOW:
    case POST_SURFACE_SHADOW_BACKLIGHT:
        return {set.shadowSize, set.shadowSize};
    default:
        return {set.mainWidth, set.mainHeight};
    }
}

void PostProcSetShadowSize(uint32_t size) {
    if (size == s_renderTargets.shadowSize)
        return;
    s_renderTargets.shadowSize = size;
    // Shadow maps that exist are made again at once; for empty slots the size is only remembered
    // until the next build.
    for (uint32_t slot : {POST_SURFACE_SHADOW, POST_SURFACE_SHADOW_BACKLIGHT})
        if (s_renderTargets.slots[slot])
            PostProcPlace(slot, {size, size}, GR_FORMAT_SHADOWMAP);
}

float PostProcGetResolutionScale(float* aspect) {
    if (aspect)
        *aspect = s_renderTargets.aspect;
    return s_renderTargets.scale;
}

void PostProcSetResolutionScale(float scale, float aspect) {
    s_renderTargets.scale = scale;
    s_renderTargets.aspect = aspect;
    // The old surfaces and main size stay in use until the next check. Until then the back
    // buffer's dimensions read as 0x0 and the letterbox is the full rectangle.
    s_renderTargets.screenWidth = s_renderTargets.screenHeight = 0;
}

bool PostProcIsHighPrecision() {
    return s_renderTargets.highPrecision != 0;
}

// ---- Binding ----

void PostProcBindSurface(uint32_t colorSlot, uint32_t depthSlot) {
    CIGrTexture* color = colorSlot == POST_SURFACE_COUNT ? nullptr : PostProcSlotTexture(colorSlot);
    CIGrTexture* depth = PostProcSlotTexture(depthSlot);
    PostProcBind({color, depth, depth == nullptr});
}

void PostProcBindAndClear(uint32_t slot, uint32_t clearFlags, uint32_t clearColor) {
    // If the set has no depth surface, the device depth buffer is bound and cleared instead.
    PostProcBindSurface(slot, clearFlags & GR_CLEAR_DEPTH ? POST_SURFACE_DEPTH : POST_SURFACE_COUNT);
    GrDevClear(clearFlags, &clearColor);
}

void PostProcBindForPass(uint32_t slot) {
    PostProcBind({PostProcSlotTexture(slot), nullptr, PostProcSlotTexture(slot) == nullptr});
}

bool PostProcRestoreBackBuffer() {
    if (s_activeRenderTarget.color) {
        PostProcBind({});
        PostProcRender2d()->Begin(nullptr, nullptr);
    }
    // The flush runs and its result is returned even when nothing had to be rebound.
    return GrDevFlush();
}

void PostProcLetterbox(float rect[4]) {
    const PostProcSurfaceSet& set = s_renderTargets;
    float x = 0.0f;
    float y = 0.0f;
    // The size tests keep the divisions below from dividing by zero before a set is built.
    if (set.aspect != 0.0f && set.screenWidth && set.screenHeight) {
        const float gx = float(set.mainWidth) / float(set.screenWidth);
        const float gy = float(set.mainHeight) / float(set.screenHeight);
        // The side that covers the larger share fills the screen and the other gets equal bars.
        // For aspect 2 on 1280x720 the main size is 1280x640, so gx is 1, gy is 0.889 and y is
        // 0.056. The resolution scale cancels out in the quotient.
        if (gy <= gx)
            y = (1.0f - gy / gx) / 2.0f;
        else
            x = (1.0f - gx / gy) / 2.0f;
    }
    rect[0] = x;
    rect[1] = y;
    rect[2] = 1.0f - x;
    rect[3] = 1.0f - y;
}

// ---- Rendering into a slot ----

uint32_t PostProcRenderCameraInto(uint32_t slot, CIGrCamera* camera, bool ownDepth, uint32_t renderFlags) {
    CIGrTexture* depth = ownDepth ? PostProcSlotTexture(POST_SURFACE_DEPTH) : nullptr;
    // Falls back to the device depth buffer when no own depth was asked for or the slot is empty.
    PostProcBind({PostProcSlotTexture(slot), depth, depth == nullptr});
    CIGrTexture* lighting = renderFlags & 0x8000 ? nullptr : PostProcSlotTexture(POST_SURFACE_WORK);
    // The depth copy is passed only together with the own depth surface.
    CIGrTexture* depthCopy = depth ? PostProcSlotTexture(POST_SURFACE_DEPTH_COPY) : nullptr;
    return GrDevRenderCameraTargets(camera, depth, depthCopy, nullptr, lighting, renderFlags);
}

void PostProcDrawModelsInto(uint32_t slot, uint32_t count, CIGrModel* const* models) {
    // Unlike PostProcBindForPass, this keeps the device depth buffer even when the slot holds a
    // surface.
    PostProcBind({PostProcSlotTexture(slot), nullptr, true});
    GrDevDrawModels(count, models, nullptr, 0);
}
