// Render state: clears, render targets, viewport, clip planes, texture
// stages, fog, global vectors and the debug mode.

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDevDebug.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/GrDebug.h"

namespace {

// Step shared by both render-target setters: pending changes applied and
// the queues run before the new targets are recorded.
void GrDevRecordTargets(uint32_t count, const CIGrTexture* const* textures,
                        const CIGrTexture* depth, bool useDepthBuffer) {
    CIGrDevice* device = GrDevActive();
    GrDevApplyChanges();
    GrDevExecuteQueues();
    // A depth-only call has a count of 0 and possibly no array, so textures[0] is read only when
    // there is one.
    const GrDevTextureInfo first = GrDevDescribeTexture(count ? textures[0] : nullptr);
    device->m_targetSize = {first.width, first.height};
    ASSERT(count <= GR_MAX_RENDER_TARGETS);
    // The assert may return, so the count is cut as well to keep the loop below inside the
    // record's texture array; targets past the limit are dropped.
    if (count > GR_MAX_RENDER_TARGETS)
        count = GR_MAX_RENDER_TARGETS;
    GrCmdSetRenderTargets* cmd =
        GrDevQueueCommand<GrCmdSetRenderTargets>(GR_QUEUE_MAIN, GR_CMD_SET_RENDER_TARGETS);
    cmd->count = count;
    cmd->depth = GrDevTextureCommandId(depth);
    cmd->useDepthBuffer = useDepthBuffer;
    // Only the first count entries are written, so whoever reads the record has to go by count.
    for (uint32_t i = 0; i < count; ++i)
        cmd->texture[i] = GrDevTextureCommandId(textures[i]);
}

// Binds through a stage cache: a texture already bound to the stage queues
// nothing.
void GrDevBindStage(CIGrDevice& device, int32_t* cache, uint32_t stages, uint32_t type,
                    const CIGrTexture* texture, uint32_t stage) {
    ASSERT(stage < stages);
    // Also keeps a bad stage from indexing past the cache once the assert has returned.
    if (stage >= stages)
        return;
    const GrDevTextureInfo info = GrDevDescribeTexture(texture);
    if (cache[stage] == info.ddiId)
        return;
    // The cache changes when the command is queued, not when it runs, so it tells what the stage
    // will hold after the queue and compares correctly with the next bind.
    cache[stage] = info.ddiId;
    GrCmdSetTexture* cmd = GrDevRecord<GrCmdSetTexture>(device, GR_QUEUE_MAIN, type);
    cmd->texture = info.deviceTexture;
    cmd->stage = stage;
    // Unbinding is not counted: GrDevForgetTexture uses this number to see whether a queue can
    // name a texture at all.
    if (info.deviceTexture)
        ++device.m_queuedTextureBinds;
}

// GrDevBindStage writes all three types as GrCmdSetTexture, which makes the cast in
// GrDevUnbindQueued valid. A new binding type with that layout has to be added here, or its queued
// records would keep a forgotten texture.
bool GrDevIsBindCommand(uint32_t type) {
    return type == GR_CMD_SET_TEXTURE || type == GR_CMD_SET_VERTEX_TEXTURE || type == GR_CMD_SET_GLOBAL_TEXTURE;
}

// The binding records of records that name texture unbind their stage
// instead.
void GrDevUnbindQueued(TFArray<uint8_t>& records, const GrDdiTexture* texture) {
    // The records lie packed with differing lengths, each led by a GrCmd header whose bytes field
    // leads to the next one.
    for (uint32_t at = 0; at + sizeof(GrCmd) <= records.Count();) {
        auto* cmd = reinterpret_cast<GrCmd*>(records.Ptr() + at);
        // A length of 0 would never advance, so it ends the walk.
        if (!cmd->bytes)
            return;
        if (GrDevIsBindCommand(cmd->type)) {
            auto* bind = reinterpret_cast<GrCmdSetTexture*>(cmd);
            // The record is changed in place, not removed, so the records behind it keep their
            // offsets.
            if (bind->texture == texture)
                bind->texture = nullptr;
        }
        at += cmd->bytes;
    }
}

// Without this a later texture given the same id would match the cache and never be bound.
void GrDevForgetCached(int32_t* cache, uint32_t count, int32_t ddiId) {
    for (uint32_t i = 0; i < count; ++i)
        if (cache[i] == ddiId)
            cache[i] = GR_STAGE_UNKNOWN;
}

void GrDevCopyVector(float* dest, const float* source, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        dest[i] = source ? source[i] : 0.0f;
}

// A fog record; null vectors and ranges read as zeros.
void GrDevQueueFog(uint32_t mode, const float* a, const float* b, const float* c,
                   const float* const ranges[3], float density) {
    GrCmdSetFog* cmd = GrDevQueueCommand<GrCmdSetFog>(GR_QUEUE_MAIN, GR_CMD_SET_FOG);
    cmd->mode = mode;
    GrDevCopyVector(cmd->a, a, 4);
    GrDevCopyVector(cmd->b, b, 4);
    GrDevCopyVector(cmd->c, c, 4);
    // Each range is a pair of floats, unlike the four of the vectors.
    for (uint32_t i = 0; i < 3; ++i)
        GrDevCopyVector(cmd->ranges[i], ranges[i], 2);
    cmd->density = density;
}

// Asserts each bound of the unit square a viewport breaks.
[[gnu::cold]] void GrDevAssertViewport(const GrViewport& viewport) {
    // Separate asserts, so that a viewport such as x0 = 0.5, x1 = 0.2 reports exactly the bound it
    // breaks.
    ASSERT(viewport.x0 >= 0);
    ASSERT(viewport.y0 >= 0);
    ASSERT(viewport.x1 >= viewport.x0);
    ASSERT(viewport.y1 >= viewport.y0);
    ASSERT(viewport.x1 <= 1);
    ASSERT(viewport.y1 <= 1);
}

// Both global commands share this record; the plain vector has no scale and passes 0.
void GrDevQueueGlobalVector(uint32_t type, const Vec3& vector, float scale) {
    GrCmdGlobalVector* cmd = GrDevRecord<GrCmdGlobalVector>(*GrDevActive(), GR_QUEUE_MAIN, type);
    cmd->x = vector.x;
    cmd->y = vector.y;
    cmd->z = vector.z;
    cmd->scale = scale;
}

}  // namespace

void GrDevClear(uint32_t flags, const uint32_t* color) {
    CIGrDevice& device = *GrDevActive();
    // The sub-frame has to be open before the clear is recorded.
    GrDevOpenSubFrame(device);
    uint32_t value = color ? *color : 0;
    // The debug set may change the flags and the colour, so this works on local copies and comes
    // before the record is filled; the caller's colour stays as it was.
    if (device.m_debugSets[0])
        GrDebugAdjustClear(device.m_debugSets[0], &flags, &value);
    GrCmdClear* cmd = GrDevRecord<GrCmdClear>(device, GR_QUEUE_MAIN, GR_CMD_CLEAR);
    cmd->flags = flags;
    cmd->color = value;
}

void GrDevSetRenderTarget(const CIGrTexture* texture, bool useDepthBuffer) {
    CIGrDevice* device = GrDevActive();
    // A null texture is accepted only together with the depth buffer.
    ASSERT(texture || useDepthBuffer);
    // Only a texture target demands that no sub-frame is open; a null one may be set inside.
    if (texture)
        ASSERT(!device->InSubFrame());
    // The count is 1 even for a null texture, so the record still names one target.
    GrDevRecordTargets(1, &texture, nullptr, useDepthBuffer);
    GrDevOpenSubFrame();
    // With a null texture the sub-frame just opened is closed again, so only a texture target
    // returns with one open.
    if (!texture)
        GrDevCloseSubFrame();
}

void GrDevSetRenderTargets(uint32_t count, const CIGrTexture* const* textures,
                           const CIGrTexture* depth) {
    CIGrDevice* device = GrDevActive();
    // A count of 0 is allowed when there is a depth texture to render into.
    ASSERT(count || depth);
    // Unlike the single setter, this one never accepts an open sub-frame, and it always leaves one
    // open.
    ASSERT(!device->InSubFrame());
    GrDevRecordTargets(count, textures, depth, true);
    GrDevOpenSubFrame();
}

void GrDevSetViewport(const GrViewport& viewport) {
    CIGrDevice* device = GrDevActive();
    // One branch for the six bounds (a NaN fails them too); the checks
    // themselves report which.
    const bool inBounds = (viewport.x0 >= 0) & (viewport.y0 >= 0) & (viewport.x1 >= viewport.x0) &
                          (viewport.y1 >= viewport.y0) & (viewport.x1 <= 1) & (viewport.y1 <= 1);
    // The asserts only report: a viewport out of bounds is still recorded just as it was given.
    if (!inBounds) [[unlikely]]
        GrDevAssertViewport(viewport);
    GrCmdSetViewport* cmd = GrDevRecord<GrCmdSetViewport>(*device, GR_QUEUE_MAIN, GR_CMD_SET_VIEWPORT);
    cmd->x0 = viewport.x0;
    cmd->y0 = viewport.y0;
    cmd->x1 = viewport.x1;
    cmd->y1 = viewport.y1;
    // Inside a frame the command takes effect when it runs. Outside, it is marked as a pending
    // change instead, to be applied later.
    cmd->applyNow = device->InFrame();
    if (!device->InFrame())
        GrDevMarkChanges(GR_CHANGE_VIEWPORT);
}

void GrDevSetClipPlanes(uint32_t count, const float (*planes)[4]) {
    CIGrDevice* device = GrDevActive();
    ASSERT(count <= GR_MAX_CLIP_PLANES);
    // Has to precede the queueing, since the record's size is computed from the count and
    // m_clipPlane is filled up to it.
    if (count > GR_MAX_CLIP_PLANES)
        count = GR_MAX_CLIP_PLANES;
    device->m_clipPlaneCount = count;
    GrCmdSetClipPlanes* cmd = GrDevQueueCommand<GrCmdSetClipPlanes>(
        GR_QUEUE_MAIN, GR_CMD_SET_CLIP_PLANES, GrCmdClipPlanesBytes(count));
    cmd->applyNow = device->InFrame();
    cmd->count = count;
    for (uint32_t i = 0; i < count; ++i) {
        // The planes are kept on the device as well as in the record, so they remain known after
        // the record has run.
        GrDevCopyVector(device->m_clipPlane[i], planes[i], 4);
        GrDevCopyVector(cmd->planes[i], planes[i], 4);
    }
    if (!device->InFrame())
        GrDevMarkChanges(GR_CHANGE_CLIP_PLANES);
}

void GrDevSetTexture(const CIGrTexture* texture, uint32_t stage) {
    // Without an active device the bind is dropped silently, as in the two setters below.
    if (CIGrDevice* device = GrDevActive())
        GrDevBindStage(*device, device->m_pixelStages, GR_PIXEL_STAGES, GR_CMD_SET_TEXTURE, texture, stage);
}

void GrDevSetVertexTexture(const CIGrTexture* texture, uint32_t stage) {
    // Each kind of stage has its own cache, so the same number can hold different textures for
    // pixels, vertices and globals.
    if (CIGrDevice* device = GrDevActive())
        GrDevBindStage(*device, device->m_vertexStages, GR_VERTEX_STAGES, GR_CMD_SET_VERTEX_TEXTURE, texture,
                       stage);
}

void GrDevSetGlobalTexture(const CIGrTexture* texture, uint32_t slot) {
    if (CIGrDevice* device = GrDevActive())
        GrDevBindStage(*device, device->m_globalTextures, GR_GLOBAL_TEXTURES, GR_CMD_SET_GLOBAL_TEXTURE, texture,
                       slot);
}

// Removes a texture from the stage caches by its id and from the queued records by its pointer.
// The two are independent, so an invalid id skips only the caches and a null pointer only the
// queues.
void GrDevForgetTexture(const GrDdiTexture* texture, int32_t ddiId) {
    CIGrDevice* device = CIGrDevice::s_activeDevice;
    if (!device)
        return;
    if (ddiId != DDI_INVALID_ID) {
        GrDevForgetCached(device->m_pixelStages, GR_PIXEL_STAGES, ddiId);
        GrDevForgetCached(device->m_vertexStages, GR_VERTEX_STAGES, ddiId);
        GrDevForgetCached(device->m_globalTextures, GR_GLOBAL_TEXTURES, ddiId);
    }
    // With no texture bind queued, no record can name this one and the walk through every queue is
    // saved.
    if (!texture || !device->m_queuedTextureBinds)
        return;
    for (TFArray<uint8_t>& records : device->m_queues)
        GrDevUnbindQueued(records, texture);
}

void GrDevDisableFog() {
    GrDevActive();
    // Null ranges, like the null vectors, are recorded as zeros, so no earlier fog values are
    // carried along.
    const float* const ranges[3] = {};
    GrDevQueueFog(GR_FOG_OFF, nullptr, nullptr, nullptr, ranges, 0.0f);
}

void GrDevSetFogTwoRange(const float* a, const float* b, const float* range1, const float* c,
                         const float* range2, float density) {
    GrDevActive();
    // The record has three ranges; with two given, the first also fills the third.
    const float* const ranges[3] = {range1, range2, range1};
    GrDevQueueFog(GR_FOG_TWO_RANGE, a, b, c, ranges, density);
}

void GrDevSetFogThreeRange(const float* a, const float* b, const float* rangeP,
                           const float* rangeQ, const float* c, const float* rangeR,
                           float density) {
    GrDevActive();
    // The record's order is not the parameters' order: rangeP goes last, so the first two entries
    // are filled as in the two-range fog.
    const float* const ranges[3] = {rangeQ, rangeR, rangeP};
    GrDevQueueFog(GR_FOG_THREE_RANGE, a, b, c, ranges, density);
}

void GrDevSetGlobalVector(const Vec3& vector) {
    GrDevQueueGlobalVector(GR_CMD_SET_GLOBAL_VECTOR, vector, 0.0f);
}

void GrDevSetGlobalDirection(const Vec3& vector, float scale) {
    GrDevQueueGlobalVector(GR_CMD_SET_GLOBAL_DIRECTION, vector, scale);
}

void GrDevSetHaze(const float nearColor[4], const float farColor[4], const float distRange[2],
                  const float heightColor[4], const float heightRange[2], float depthCue) {
    // distRange becomes the first and third range and heightRange the second.
    GrDevSetFogTwoRange(nearColor, farColor, distRange, heightColor, heightRange, depthCue);
}

void GrDevSetHazeSunDir(const float nearColor[4], const float farColor[4], const float sunDirRange[2],
                        const float distRange[2], const float heightColor[4], const float heightRange[2],
                        float depthCue) {
    // sunDirRange is passed as rangeP and so ends up third, where GrDevSetHaze repeats distRange;
    // distance and height keep the same places in both.
    GrDevSetFogThreeRange(nearColor, farColor, sunDirRange, distRange, heightColor, heightRange, depthCue);
}

void GrDevSetWind(float x, float y, float z, float gust) {
    // The gust travels as the direction's scale, and the vector is passed on without being
    // normalized.
    GrDevSetGlobalDirection({x, y, z}, gust);
}

void GrDevSetDebugMode(uint32_t debugMode) {
    CIGrDevice* device = GrDevActive();
    ASSERT(debugMode < GR_DEBUGS);
    // Setting the current mode again returns before the queues are run or the debug sets rebuilt.
    if (debugMode >= GR_DEBUGS || debugMode == device->m_debugMode)
        return;
    // The order matters: commands recorded under the old mode run while its debug sets still
    // exist, and only then are the sets released and replaced.
    GrDevExecuteQueues();
    GrDevReleaseDebugSets(*device);
    GrDebugSetMode(debugMode, &device->m_debugSets[0], &device->m_debugSets[1]);
    // Stored last, after both sets have been exchanged; the first of them is the one GrDevClear
    // consults.
    device->m_debugMode = debugMode;
}

uint32_t GrDevGetDebugMode() {
    return GrDevActive()->m_debugMode;
}

void GrDevSetShaderConstant(uint32_t token, const float value[4]) {
    // Goes straight to the shader constants without queueing a record here, unlike the global
    // vectors above.
    DxSetGlobalConstant(token, value);
}
