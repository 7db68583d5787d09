/*
 * Draws one batch of scene geometry through Direct3D 9. DxDrawBatch has DxPrepBuffers build a
 * chained list of entries, then DxDrawPassLoop walks the chain by index, binding shader passes
 * with DxDrawBindPass and sending entries through DxDrawOne. The last bound state lives in
 * s_dxDrawSelected, shared by the loop, the per-entry steps and the 2D state setter, so a state
 * changed around it leaves that record stale. Within an entry the order matters: model data,
 * textures, instances, lights and winds, vertex shader, constants, states, draw. DxDrawEndBatch
 * then unbinds the resources and publishes the counters.
 */
#include "Engine/Gr/Dx9/DxDrawBatch.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxShaderObject.h"
#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Engine/Gr/Dx9/DxStateMirror.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/Dx9/DxVertexDecl.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrPerf.h"

#include <algorithm>
#include <cstring>

namespace {

// Byte sizes of one stream 1 element: 12 floats of 4 bytes make 48, and a 4-byte colour brings it
// to 52.
enum : uint32_t {
    DX_INSTANCE_STRIDE = 48,        // a 3 x 4 matrix
    DX_INSTANCE_COLOR_STRIDE = 52,  // and a colour
    DX_VERTEX_SAMPLERS = 4,
};

DxDrawSelected s_dxDrawSelected;
DxDrawStats s_dxDrawStats;

// Packs both key words into one value so that a single comparison covers them; the words {5, 1}
// give 0x100000005.
uint64_t DxDrawKey(const GrCmdBatchItem& item) {
    return uint64_t(item.materialKey[1]) << 32 | item.materialKey[0];
}

// The pass sequence of the pass loop: the entry it started at, the entry
// to go on with once it is complete, and the pass bound.
struct DxDrawSequence {
    // Starting out complete makes the pass loop open a sequence on its first turn instead of
    // advancing one that never began.
    bool complete = true;
    int32_t start = -1;
    int32_t resume = -1;
    uint32_t pass = 0;
    uint64_t key = DX_DRAW_EMPTY_KEY_LOW;
    DxShaderPassOutputs outputs;
};

// ---- Textures ----

void DxDrawBindTextures(DxContext* context, const DxDrawEntry& entry, const DxDrawSelected& s) {
    GrDdiTexture* const* layers = nullptr;
    uint32_t layerCount = 0;
    uint32_t extraMask = 0;
    // Without a texture record or a valid collage, layerCount stays 0 and the pass's samplers are
    // handed null textures.
    if (entry.texture && entry.texture->collageId != DDI_INVALID_ID)
        layerCount = GrCollageGetTextureHandles(entry.texture->collageId, &layers, &extraMask);
    DxTexture* pixel[DX_SHADER_SAMPLERS] = {};
    const uint32_t samplerCount = std::min(s.samplerCount, uint32_t(DX_SHADER_SAMPLERS));
    // The layer map may be null, but DxDrawBindPass sets samplerCount to 0 in that case, so the
    // loop body is not entered.
    for (uint32_t sampler = 0; sampler < samplerCount; ++sampler) {
        const uint32_t layer = s.layerMap[sampler];
        if (layer == 0xFFFFFFFF)
            continue;
        ASSERTMSG(layer < layerCount, "layer < layerCount");
        if (layer < layerCount && layers[layer])
            pixel[sampler] = DxTextureOf(layers[layer]);
    }
    DxTexture* extra[DX_VERTEX_SAMPLERS] = {};
    uint32_t extraCount = 0;
    // Stops at 32 layers because shifting a 32-bit value by 32 or more is undefined. Marked layers
    // are packed without gaps: a mask of binary 1010, with both textures present, puts layer 1 in
    // extra[0] and layer 3 in extra[1].
    for (uint32_t layer = 0; layer < std::min(layerCount, 32u) && extraCount < DX_VERTEX_SAMPLERS; ++layer)
        if ((extraMask & (1u << layer)) && layers[layer])
            extra[extraCount++] = DxTextureOf(layers[layer]);
    DxTextureSetSamplers(context, samplerCount, pixel, extraCount, extra);
    ++s_dxDrawStats.textureBinds;
    if (s.pass == 0)
        ++s_dxDrawStats.firstPassTextureBinds;
}

// ---- Instancing ----

bool DxDrawCanInstance(const DxContext* context, const DxDrawEntry& entry) {
    // Direct3D 9 drives instancing through stream frequencies on indexed draws, hence the need for
    // indices. Vertices with bone positions or weights are refused here and go through
    // DxDrawSkinnedInstances instead.
    const uint32_t decl = entry.vertexDecl;
    return (context->desc.devCaps & GR_DEVCAP_INSTANCING) && entry.indices &&
           entry.item->hdr.type == GR_CMD_BATCH_DRAW_B && !(entry.item->itemFlags & DX_ITEM_NO_INSTANCING) &&
           (decl & DX_FVF_POSITION_FIELD) != DX_FVF_POSITION_BONE && !(decl & DX_FVF_WEIGHTS);
}

// Borrows the model's arrays without copying them, so it is built afresh for an entry and not
// kept.
struct DxDrawInstances {
    uint32_t count = 0;
    const Transform* transforms = nullptr;
    const uint32_t* colors = nullptr;
    uint32_t visibleCount = 0;
    const uint32_t* visibility = nullptr;

    bool AllVisible() const { return visibleCount == count; }
    bool Visible(uint32_t i) const {
        // The bits are read only when some instance is hidden: instance 37 is bit 5 of word 1. A
        // partial count without a bit array makes every instance invisible.
        return AllVisible() || (visibility && (visibility[i / 32] & (1u << (i % 32))));
    }
};

// The model's instances; the visible count is at most the count.
DxDrawInstances DxDrawInstancesOf(const GrModelDdiItemData& model) {
    return {model.instanceCount, model.instanceTransforms, model.instanceColors,
            std::min(model.visibleCount, model.instanceCount), model.visibilityBits};
}

void DxDrawWriteInstances(const DxDrawInstances& in, uint32_t stride, uint8_t* out) {
    // With nothing hidden and no colours the source already has the stream's layout, so one block
    // copy does. This relies on Transform being exactly 48 bytes.
    if (in.AllVisible() && !in.colors) {
        std::memcpy(out, in.transforms, size_t(in.count) * DX_INSTANCE_STRIDE);
        return;
    }
    uint8_t* cursor = out;
    for (uint32_t i = 0; i < in.count; ++i) {
        if (!in.Visible(i))
            continue;
        // The buffer was sized from the visible count, not from the bits. With a count of 2 and a
        // stride of 48 it holds 96 bytes; a third set bit would need 144, so the loop stops before
        // writing past the end.
        if (uint32_t(cursor - out) + stride > in.visibleCount * stride)
            break;  // more bits set than the visible count
        std::memcpy(cursor, &in.transforms[i], DX_INSTANCE_STRIDE);
        if (in.colors)
            std::memcpy(cursor + DX_INSTANCE_STRIDE, &in.colors[i], sizeof(uint32_t));
        cursor += stride;
    }
    ASSERTMSG(uint32_t(cursor - out) == in.visibleCount * stride,
              "unsigned(writeCursor - instanceBufferData) == visibleCount * instanceStride");
    // When fewer bits are set than the count says, the draw still runs visibleCount instances.
    // Zeroing the tail keeps them from reading whatever the buffer held before.
    std::memset(cursor, 0, size_t(in.visibleCount) * stride - size_t(cursor - out));
}

// The instancing flags of the entry; its instances go to stream 1.
uint32_t DxDrawSetInstances(DxContext* context, const DxDrawEntry& entry) {
    // A result of 0 means the entry draws without instancing. The caller then has to undo any
    // instancing left on by an earlier entry, since this function does not.
    if (!DxDrawCanInstance(context, entry))
        return 0;
    const DxDrawInstances in = DxDrawInstancesOf(s_dxDrawSelected.model);
    // The model data must already be that of this entry; DxDrawOne fetches it first.
    if (!in.visibleCount || !in.transforms)
        return 0;
    const uint32_t stride = in.colors ? DX_INSTANCE_COLOR_STRIDE : DX_INSTANCE_STRIDE;
    uint32_t offset = 0;
    void* data = DxInstanceBufferAppend(context, in.visibleCount * stride, &offset);
    if (!data) {
        LogMsg(LOG_SEVERITY_ERROR, "Instance buffer failed to lock!");
        return 0;
    }
    DxDrawWriteInstances(in, stride, static_cast<uint8_t*>(data));
    DxInstanceBufferUnlock(context);
    IDirect3DDevice9* device = context->device;
    // Stream 0 repeats the indexed geometry once per visible instance, while stream 1 advances by
    // one element per instance. The frequencies stay on the device until DxDrawStopInstancing or
    // DxDrawEndBatch puts them back to 1.
    device->SetStreamSourceFreq(0, in.visibleCount | D3DSTREAMSOURCE_INDEXEDDATA);
    device->SetStreamSourceFreq(1, 1 | D3DSTREAMSOURCE_INSTANCEDATA);
    device->SetStreamSource(1, context->bufferAllocator->instance.vertex, offset, stride);
    s_dxDrawSelected.instancing = true;
    // These flags are merged into the vertex declaration bits, so the vertex shader is chosen to
    // match the layout of stream 1.
    return DX_FVF_INSTANCE | (in.colors ? uint32_t(DX_FVF_INSTANCE_COLOR) : 0u);
}

// Needed before a plain draw that follows an instanced one, which would otherwise repeat its
// geometry by the old instance count.
void DxDrawStopInstancing(DxContext* context) {
    IDirect3DDevice9* device = context->device;
    device->SetStreamSourceFreq(0, 1);
    device->SetStreamSourceFreq(1, 1);
    device->SetStreamSource(1, nullptr, 0, 0);
    s_dxDrawSelected.instancing = false;
}

// ---- States ----

template <class T>
void DxDrawSetState(DxContext* context, T* selected, T value, D3DRENDERSTATETYPE state) {
    // The cached field has to agree with the device, or this test skips a send that was needed.
    if (*selected == value)
        return;
    *selected = value;
    DxMirrorSetRenderState(context, state, uint32_t(value));
}

void DxDrawSetStates(DxContext* context, const DxDrawEntry& entry, DxDrawSelected* s) {
    const GrCmdBatchItem& item = *entry.item;
    const D3DBLENDOP blend = s->passFlags & DX_DRAW_PASS_REVERSE_SUBTRACT ? D3DBLENDOP_REVSUBTRACT : D3DBLENDOP_ADD;
    DxDrawSetState(context, &s->blendOp, blend, D3DRS_BLENDOP);
    DxDrawSetState(context, &s->colorWrite, DxDrawColorWrites(s->passFlags, item.itemFlags),
                   D3DRS_COLORWRITEENABLE);
    // The flag is inverted on its way to the device: set means antialiasing off. Nothing is sent
    // when the target has no multisampling, but the flag is remembered all the same.
    const uint32_t multisample = item.itemFlags & DX_ITEM_NO_MULTISAMPLE;
    if (multisample != s->multisampleFlags && context->multiSampleType != D3DMULTISAMPLE_NONE)
        DxMirrorSetRenderState(context, D3DRS_MULTISAMPLEANTIALIAS, multisample ? 0 : 1);
    s->multisampleFlags = multisample;
    const DxDepthState depth = DxDrawDepthState(!context->depthDisabled, entry.shader->shaderFlags, s->pass,
                                                s->passFlags, item.itemFlags, item.materialKey);
    DxDrawSetState(context, &s->depthFunc, depth.func, D3DRS_ZFUNC);
    DxDrawSetState(context, &s->depthWrite, depth.write, D3DRS_ZWRITEENABLE);
    DxDrawSetState(context, &s->depthTest, depth.test, D3DRS_ZENABLE);
    DxDrawSetState(context, &s->depthBias, depth.bias, D3DRS_DEPTHBIAS);
}

// Uses the light and wind counts in the selected state, so both must be settled for this entry
// beforehand. Returns false when no shader can be selected, and the entry is then not drawn.
bool DxDrawSelectVertexShader(DxContext* context, const DxDrawEntry& entry, uint32_t instancing,
                              DxDrawSelected* s) {
    const GrCmdBatchItem& item = *entry.item;
    uint32_t itemFlags = item.itemFlags;
    // Below quality 2 the bone key flag is masked out of a local copy, which affects the shader
    // choice and leaves the item untouched.
    if (context->shaderQuality < 2)
        itemFlags &= ~DX_ITEM_BONE_KEY;
    return DxShaderSelectVertexShader(context, entry.shader->shaderId, DxDrawKey(item), itemFlags, s->pass,
                                      entry.vertexDecl | instancing, s->pointLightCount, s->windCount,
                                      item.textureTransformCount, item.textureTransformTokens,
                                      reinterpret_cast<const float(*)[4]>(item.textureTransformValues),
                                      item.vsItemBits, s->vsConstants, s->model.debugToken);
}

// ---- Draw calls ----

void DxDrawIssue(DxContext* context, const DxDrawEntry& entry) {
    DxBufferSetStream(context, entry.vertices);
    uint32_t first = 0;
    uint32_t count = 0;
    DxBufferGetCounts(entry.vertices, &first, &count);
    HRESULT result;
    if (entry.indices) {
        DxBufferSetIndices(context, entry.indices);
        uint32_t startIndex = 0;
        uint32_t indexCount = 0;
        DxBufferGetCounts(entry.indices, &startIndex, &indexCount);
        // The allocation's first vertex is passed as the base added to each index, so indices can
        // count from 0 within their own mesh. 36 indices make 12 triangles.
        result = context->device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, int32_t(first), 0, entry.vertexCount,
                                                       startIndex, indexCount / 3);
    } else {
        result = context->device->DrawPrimitive(D3DPT_TRIANGLELIST, first, entry.vertexCount / 3);
    }
    // The flag ends the pass loop at its next test and becomes the result of DxDrawBatch.
    if (result == D3DERR_DRIVERINTERNALERROR)
        context->driverError = true;
    ++s_dxDrawStats.drawCalls;
    s_dxDrawStats.stencilFlags |= entry.item->stencilFlags;
}

// Skinned geometry takes no hardware instancing (its vertex shader skins into
// world space): an instance group of it draws once per visible instance,
// the bones moved by the instance's transform. False, drawing nothing, for
// an entry that is not such a group or whose shader reads no bones.
bool DxDrawSkinnedInstances(DxContext* context, const DxDrawEntry& entry, const DxDrawSelected& s) {
    const uint32_t decl = entry.vertexDecl;
    const bool skinned = (decl & DX_FVF_POSITION_FIELD) == DX_FVF_POSITION_BONE || (decl & DX_FVF_WEIGHTS);
    const DxDrawInstances in = DxDrawInstancesOf(s.model);
    if (!skinned || !in.visibleCount || !in.transforms)
        return false;
    bool drawn = false;
    for (uint32_t i = 0; i < in.count && !context->driverError; ++i) {
        if (!in.Visible(i))
            continue;
        // If the very first send fails, drawn is still false and the caller issues the entry once
        // as a plain draw. After a successful draw it is true, which keeps the caller from adding
        // another.
        if (!DxDrawSendInstanceBones(context, s, in.transforms[i]))
            return drawn;
        DxDrawIssue(context, entry);
        drawn = true;
    }
    return drawn;
}

// Draws one entry with the bound pass.
void DxDrawOne(DxContext* context, const DxDrawEntry& entry, const DxDrawSequence& seq, bool rebind) {
    DxDrawSelected* s = &s_dxDrawSelected;
    if (!entry.vertices)
        return;
    GrModelDdiGetItemData(entry.item->transformId, entry.item->boneSet, &s->model);
    // A new pass may map its samplers to other layers, so rebind forces the textures even when the
    // record is the same.
    if (rebind || entry.texture != s->texture) {
        s->texture = entry.texture;
        DxDrawBindTextures(context, entry, *s);
    }
    const uint32_t instancing = DxDrawSetInstances(context, entry);
    if (!instancing && s->instancing)
        DxDrawStopInstancing(context);
    if (entry.shader->shaderFlags & DX_DRAW_SHADER_LIT)
        DxDrawGatherLights(context, *entry.item, s);
    else
        s->pointLightCount = 0;
    if (entry.item->itemFlags & DX_ITEM_WINDS)
        DxDrawGatherWinds(context, *entry.item, s);
    else
        s->windCount = 0;
    if (!DxDrawSelectVertexShader(context, entry, instancing, s))
        return;
    DxDrawSetConstants(context, entry, s, seq.outputs.pixelBindings);
    DxDrawSetStates(context, entry, s);
    if (!DxDrawSkinnedInstances(context, entry, *s))
        DxDrawIssue(context, entry);
}

// The models of the next two entries, and the next one's constant table,
// arrive while this one draws.
void DxDrawPrefetch(const TFArray<DxDrawEntry>& entries, const DxDrawEntry& entry) {
    if (entry.next < 0)
        return;
    // The nearer entry also gets its texture transform arrays prefetched. A prefetch hint does not
    // fault, so those pointers may be null.
    const DxDrawEntry& next = entries[uint32_t(entry.next)];
    if (next.next >= 0)
        GrModelDdiPrefetchModel(entries[uint32_t(next.next)].item->transformId);
    const GrCmdBatchItem& item = *next.item;
    GrModelDdiPrefetchItem(item.transformId);
    __builtin_prefetch(item.textureTransformTokens);
    __builtin_prefetch(item.textureTransformValues);
}

// Binds the sequence's pass for the entry; false (the sequence complete,
// no shader selected) when the item's passes end or the pass cannot bind.
bool DxDrawBindPass(DxContext* context, const DxDrawEntry& entry, DxDrawSequence* seq) {
    DxDrawSelected* s = &s_dxDrawSelected;
    ASSERTMSG(s->shader, "selected->shader");
    seq->outputs = {};
    // endPass is exclusive: with firstPass 0 and endPass 2, passes 0 and 1 are tried and pass 2
    // ends the sequence.
    if (seq->pass >= entry.item->endPass ||
        !DxShaderBeginPass(context, s->shader->shaderId, DxDrawKey(*entry.item), entry.item->itemFlags, seq->pass,
                           &seq->outputs)) {
        seq->complete = true;
        // With no shader selected, the next entry counts as different in the pass loop and starts
        // its own sequence.
        s->shader = nullptr;
        return false;
    }
    s->pass = seq->pass;
    s->layerMap = seq->outputs.layerMap;
    s->samplerCount = seq->outputs.layerMap ? seq->outputs.samplerCount : 0;
    s->passFlags = seq->outputs.passFlags;
    return true;
}

// The pass loop: an entry whose shader has several passes draws all of them
// before the next entry; a run of entries with one single-pass shader and
// material key binds the pass once.
void DxDrawPassLoop(DxContext* context) {
    const TFArray<DxDrawEntry>& entries = DxDrawGetEntries().entries;
    DxDrawSelected* s = &s_dxDrawSelected;
    DxDrawSequence seq;
    int32_t index = DxDrawGetEntries().first;
    while (!context->driverError) {
        // A negative index alone is not the end: the open sequence may have further passes to draw
        // from its start entry.
        if (index < 0 && seq.complete)
            break;
        const DxDrawEntry* entry = index >= 0 ? &entries[uint32_t(index)] : nullptr;
        bool rebind = false;
        // The order of these tests matters. The null entry is caught first, and a cleared shader
        // differs from the entry's before the pass count would read through it.
        if (!entry || entry->shader != s->shader || DxDrawKey(*entry->item) != seq.key ||
            DxShaderGetPassCount(context, s->shader->shaderId) >= 2) {
            rebind = true;
            if (seq.complete) {
                s->shader = entry->shader;
                // Opens a sequence at this entry. If its first pass cannot bind, resume already
                // points past it, so the entry is skipped.
                seq = {false, index, entry->next, entry->item->firstPass, seq.key, {}};
            } else {
                // Goes back to the start for the next pass. For a two-pass shader on A followed by
                // B: A draws pass 0, B is noted in resume, A draws pass 1, then pass 2 fails to
                // bind and the loop goes on at B.
                seq.resume = index;
                ++seq.pass;
                index = seq.start;
                entry = &entries[uint32_t(index)];
                s->shader = entry->shader;
            }
            if (!DxDrawBindPass(context, *entry, &seq)) {
                index = seq.resume;
                continue;
            }
        }
        seq.key = DxDrawKey(*entry->item);
        s->item = entry->item;
        DxDrawPrefetch(entries, *entry);
        DxDrawOne(context, *entry, seq, rebind);
        index = entry->next;
    }
}

// Unbinds what the batch bound and forgets it, so that the next batch
// binds again.
void DxDrawEndBatch(DxContext* context) {
    IDirect3DDevice9* device = context->device;
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetStreamSource(1, nullptr, 0, 0);
    device->SetIndices(nullptr);
    device->SetStreamSourceFreq(0, 1);
    device->SetStreamSourceFreq(1, 1);
    // The streams and indices were cleared directly on the device, so the remembered buffer
    // bindings have to be dropped too or later binds could be taken as already done.
    DxBufferForgetBindings(context);
    DxTextureUnbindAll(context);
    DxShaderBindPixelShader(context, nullptr);
    DxShaderBindVertexShader(context, nullptr);
    DxDrawSelected* s = &s_dxDrawSelected;
    // Blend, depth and colour write values are kept, because the device still holds them; just the
    // bindings and per-batch choices are reset.
    s->instancing = false;
    s->texture = nullptr;
    s->frustumId = DDI_INVALID_ID;
    s->shader = nullptr;
    s->item = nullptr;
    s->pass = 0;
    GrPerfAddCounter(GR_COUNTER_DRAW_CALLS, s_dxDrawStats.drawCalls);
    GrPerfAddCounter(GR_COUNTER_TEXTURE_BINDS_PASS0, s_dxDrawStats.firstPassTextureBinds);
    GrPerfAddCounter(GR_COUNTER_TEXTURE_BINDS, s_dxDrawStats.textureBinds);
    GrDevAddFrameFlags(s_dxDrawStats.stencilFlags);
}

}  // namespace

uint32_t DxDrawBatch(DxContext* context, const GrCmdDrawBatch& cmd) {
    ASSERTMSG(context, "context");
    ASSERTMSG(!context || context->device, "context->device");
    if (!context || !context->device)
        return GR_RESULT_NO_DEVICE;
    const uint32_t begun = DxDevBeginScene(context);
    if (begun != GR_RESULT_OK)
        return begun;
    if (context->devLost)
        return GR_RESULT_DEVICE_LOST;
    // Preparation comes before the empty and driver error checks. An empty batch returns before
    // the statistics are cleared, so they still describe the last batch that drew.
    DxPrepBuffers(cmd, context);
    if (DxDrawGetEntries().first < 0)
        return GR_RESULT_OK;
    if (context->driverError)
        return GR_RESULT_DRIVER_ERROR;
    CTelemetryZone zone("DxDrawBatch");
    s_dxDrawStats = {};
    context->drawInBatch = true;
    DxDrawPassLoop(context);
    context->drawInBatch = false;
    // Runs after a driver error as well, so bindings are released and counters published either
    // way.
    DxDrawEndBatch(context);
    return context->driverError ? GR_RESULT_DRIVER_ERROR : GR_RESULT_OK;
}

const DxDrawSelected& DxDrawGetSelected() {
    return s_dxDrawSelected;
}

const DxDrawStats& DxDrawGetStats() {
    return s_dxDrawStats;
}

// Writes through the same cached fields as the batches, so the next batch resends just what
// differs. Depth function and multisampling are left as they were.
void DxDrawSetUiStates(DxContext* context, D3DBLENDOP blendOp, bool depthTest, uint32_t colorWrite) {
    DxDrawSelected* s = &s_dxDrawSelected;
    DxDrawSetState(context, &s->blendOp, blendOp, D3DRS_BLENDOP);
    DxDrawSetState(context, &s->depthTest, depthTest, D3DRS_ZENABLE);
    DxDrawSetState(context, &s->depthWrite, false, D3DRS_ZWRITEENABLE);
    DxDrawSetState(context, &s->colorWrite, colorWrite, D3DRS_COLORWRITEENABLE);
    // The value must be 0u: the template deduces one type from both field and value, and a plain 0
    // would not compile.
    DxDrawSetState(context, &s->depthBias, 0u, D3DRS_DEPTHBIAS);
}

void DxDrawResetState(DxContext* context) {
    (void)context;
    DxDrawSelected& s = s_dxDrawSelected;
    s = {};
    // Blend operation, depth function and depth write start at Direct3D 9's own defaults, so the
    // cache agrees with a fresh device without sending anything.
    s.blendOp = D3DBLENDOP_ADD;
    s.eye[3] = 1.0f;
    // Matches no real write mask, so the first draw sends its own.
    s.colorWrite = 0xFFFFFFFF;
    s.depthFunc = D3DCMP_LESSEQUAL;
    s.depthWrite = true;
    s.depthTest = true;
    s.frustumId = DDI_INVALID_ID;
    std::fill(std::begin(s.vsConstants), std::end(s.vsConstants), 0xFFFFFFFF);
}

void DxInvalidateVertexDecl(DxContext* context) {
    // Works by clearing the remembered code alone; the device is not touched here.
    context->vertexCode = 0;
}

namespace {

// The comma expression registers the reset hook while statics are initialised; the bool exists to
// give that call a place to run. DxDevSetHook must therefore work at that stage, in an order
// between source files that C++ does not fix.
const bool s_dxDrawHooked = (DxDevSetHook(DX_HOOK_RESTORE_DRAW_STATE, DxDrawResetState), true);

}  // namespace
