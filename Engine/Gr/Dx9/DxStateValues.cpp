// Clip planes, fog and the global shader values, capability and hardware
// queries, the multisample choice, and the installation of the state
// command handlers.

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxAdapter.h"
#include "Engine/Gr/Dx9/DxStateInt.h"
#include "Engine/Gr/Dx9/DxStateMirror.h"
#include "Engine/Gr/GrId.h"

#include <cmath>

namespace {

// Borrowed pointer, null until DxStateSetResources is called; while it is null, DxStateFindTexture
// fails for each nonzero id.
IDxStateResources* s_dxStateResources = nullptr;

// Capabilities GR_CMD_DISABLE_CAPS may take away.
constexpr uint32_t kDxStateDisableAllowed = GR_DEVCAP_VS_11 | GR_DEVCAP_PS_11;

// Multisample types of the anti-aliasing levels 1 to 3.
constexpr D3DMULTISAMPLE_TYPE s_dxStateSamples[DX_ANTIALIAS_LEVELS] = {
    D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_2_SAMPLES, D3DMULTISAMPLE_3_SAMPLES,
    D3DMULTISAMPLE_4_SAMPLES};

// p' = p * M with M row-major.
DxClipPlane DxStateTransformPlane(const DxClipPlane& plane, const float* matrix) {
    // Without a matrix the plane passes through unchanged; DxStateSetClipPlanes applies its planes
    // this way.
    if (!matrix)
        return plane;
    // Has to start at zero because the loops accumulate into it. Plane (1, 0, 0, 5) with an
    // identity matrix whose element 12 is 2 gives x = 1 * 1 + 5 * 2 = 11 and leaves the last
    // component at 5.
    DxClipPlane out{};
    for (uint32_t j = 0; j < 4; ++j)
        for (uint32_t i = 0; i < 4; ++i)
            out.p[j] += plane.p[i] * matrix[i * 4 + j];
    return out;
}

// The scale and offset that map [start, end] onto [0, 1].
void DxStateFogRange(const float range[2], float* scale, float* offset) {
    // A value v maps to v * scale + offset. Range [10, 110] gives scale 0.01 and offset -0.1, so
    // 60 maps to 0.5. An empty range gives scale 0 instead of a division by zero, and every v then
    // maps to 0.
    const float span = range[1] - range[0];
    *scale = span != 0.0f ? 1.0f / span : 0.0f;
    *offset = -range[0] * *scale;
}

// Adapts a typed handler to the context's handler table.
template <class T, uint32_t (*Handler)(DxContext*, const T&)>
uint32_t DxStateRun(DxContext* context, const GrCmd& cmd) {
    // Nothing checks this cast: T must be the struct that is really sent under the command id, so
    // each pairing in DxStateInstall has to match.
    return Handler(context, *reinterpret_cast<const T*>(&cmd));
}

void DxStateInstall() {
    DxDevSetCommand(GR_CMD_CLEAR, DxStateRun<GrCmdClear, DxStateClear>);
    DxDevSetCommand(GR_CMD_SET_CLIP_PLANES, DxStateRun<GrCmdSetClipPlanes, DxStateSetClipPlanes>);
    DxDevSetCommand(GR_CMD_COPY_SURFACE, DxStateRun<GrCmdCopySurface, DxStateCopySurface>);
    DxDevSetCommand(GR_CMD_COPY_DEPTH, DxStateRun<GrCmdCopyDepth, DxStateCopyDepth>);
    DxDevSetCommand(GR_CMD_DISABLE_CAPS, DxStateRun<GrCmdValue, DxStateDisableCaps>);
    DxDevSetCommand(GR_CMD_SET_FOG, DxStateRun<GrCmdSetFog, DxStateSetFog>);
    DxDevSetCommand(GR_CMD_QUERY_HARDWARE, DxStateRun<GrCmdQueryHardware, DxStateQueryHardware>);
    // Both switches share one handler, as do the two global vector commands below; the handler
    // tells them apart by cmd.hdr.type.
    DxDevSetCommand(GR_CMD_SET_SWITCH_A, DxStateRun<GrCmdValue, DxStateSetSwitch>);
    DxDevSetCommand(GR_CMD_SET_SWITCH_B, DxStateRun<GrCmdValue, DxStateSetSwitch>);
    DxDevSetCommand(GR_CMD_SET_GLOBAL_VECTOR, DxStateRun<GrCmdGlobalVector, DxStateSetGlobalVector>);
    DxDevSetCommand(GR_CMD_SET_GLOBAL_DIRECTION,
                    DxStateRun<GrCmdGlobalVector, DxStateSetGlobalVector>);
    DxDevSetCommand(GR_CMD_READ_PIXELS, DxStateRun<GrCmdReadPixels, DxStateReadPixels>);
    DxDevSetCommand(GR_CMD_SET_RENDER_TARGETS,
                    DxStateRun<GrCmdSetRenderTargets, DxStateSetRenderTargets>);
    DxDevSetCommand(GR_CMD_SET_VIEWPORT, DxStateRun<GrCmdSetViewport, DxStateSetViewportCommand>);
    DxDevSetHook(DX_HOOK_RELEASE_NULL_TARGET, DxStateRelease);
}

// The initialiser runs the installation during static initialisation. Order between source files
// is not fixed there, so DxDevSetCommand and DxDevSetHook must work without relying on another
// file's initialisers.
const bool s_dxStateInstalled = (DxStateInstall(), true);

}  // namespace

// ---- Shared ----

IDxStateResources* DxStateResources() {
    return s_dxStateResources;
}

// Takes no ownership. The caller has to pass null before destroying the object, as the test
// fixture does in TearDown.
void DxStateSetResources(IDxStateResources* resources) {
    s_dxStateResources = resources;
}

// Id 0 means no texture and succeeds with a null result. False is returned only for a nonzero id
// that cannot be resolved, so callers can tell the two nulls apart.
bool DxStateFindTexture(int32_t id, GrDdiTexture** texture) {
    *texture = id && s_dxStateResources ? s_dxStateResources->FindTexture(id) : nullptr;
    return !id || *texture;
}

// Accepts an empty slot and leaves it null, so a repeated call does not release the same reference
// twice.
void DxStateReleaseSurface(IDirect3DSurface9** surface) {
    if (*surface)
        (*surface)->Release();
    *surface = nullptr;
}

void DxStateRelease(DxContext* context) {
    DxStateReleaseSurface(&context->nullTarget);
    // The size is cleared together with the surface so that it never describes one that has been
    // released.
    context->nullTargetWidth = 0;
    context->nullTargetHeight = 0;
    DxMirrorForget();
}

// ---- Clip planes ----

uint32_t DxStateSetClipPlanes(DxContext* context, const GrCmdSetClipPlanes& cmd) {
    ASSERTMSG(context->device, "context->device");
    // The planes are stored even when they cannot be applied now, so a later DxDevApplyClipPlanes
    // can still send them.
    context->planes.Set(reinterpret_cast<const DxClipPlane*>(cmd.planes), cmd.count);
    if (cmd.applyNow && context->device && !context->devLost)
        DxDevApplyClipPlanes(context, nullptr);
    return GR_RESULT_OK;
}

uint32_t DxDevApplyClipPlanes(DxContext* context, const float* matrix) {
    const uint32_t count = context->planes.Count();
    // Recorded before the compatibility check, so the context holds the count even where no plane
    // is sent to the device.
    context->clipPlanes = count;
    if (context->desc.compatFlags & COMPAT_NO_CLIP_PLANES)
        return GR_RESULT_OK;
    // Planes sent untransformed belong to no frustum. With a matrix the id is left alone, because
    // DxDevSetFrustumClipPlanes has just set it.
    if (!matrix)
        context->clipFrustumId = DDI_INVALID_ID;
    // Failures are gathered with &=, so one rejected plane does not keep the others or the enable
    // mask from being sent.
    bool sent = true;
    for (uint32_t i = 0; i < count; ++i) {
        const DxClipPlane plane = DxStateTransformPlane(context->planes[i], matrix);
        sent &= SUCCEEDED(context->device->SetClipPlane(i, plane.p));
    }
    // One low bit per plane: 3 planes give (1 << 3) - 1 = 7, and 0 planes give 0, which switches
    // clipping off. The remainder keeps the shift below the width of the type.
    const uint32_t enabled = (1u << (count % 32)) - 1;
    sent &= SUCCEEDED(DxMirrorSetRenderState(context, D3DRS_CLIPPLANEENABLE, enabled));
    return sent ? GR_RESULT_OK : GR_RESULT_INVALID;
}

// A valid frustum id needs a matrix, since applying without one resets the id. The id is kept even
// if the device rejects the planes.
uint32_t DxDevSetFrustumClipPlanes(DxContext* context, const float* matrix, int32_t frustumId) {
    ASSERTMSG(frustumId == DDI_INVALID_ID || matrix, "frustumId == DDI_INVALID_ID || matrix");
    context->clipFrustumId = frustumId;
    return DxDevApplyClipPlanes(context, matrix);
}

int32_t DxDevGetClipFrustum(const DxContext* context) {
    return context->clipFrustumId;
}

// ---- Fog and global values ----

uint32_t DxStateSetFog(DxContext* context, const GrCmdSetFog& cmd) {
    // Only fills the context; no device call is made here. Row 0 holds a - b and row 1 holds b, so
    // b + t * (a - b) runs from b at t = 0 to a at t = 1.
    float(&fog)[6][4] = context->fog;
    for (uint32_t i = 0; i < 4; ++i) {
        fog[0][i] = cmd.a[i] - cmd.b[i];
        fog[1][i] = cmd.b[i];
        fog[2][i] = cmd.c[i];
        fog[3][i] = cmd.density;
    }
    context->fogMode = cmd.mode;
    // Each range becomes a scale and offset pair: two pairs fill row 4, the third takes the first
    // half of row 5, and the unused half is zeroed.
    DxStateFogRange(cmd.ranges[0], &fog[4][0], &fog[4][1]);
    DxStateFogRange(cmd.ranges[1], &fog[4][2], &fog[4][3]);
    DxStateFogRange(cmd.ranges[2], &fog[5][0], &fog[5][1]);
    fog[5][2] = 0.0f;
    fog[5][3] = 0.0f;
    return GR_RESULT_OK;
}

uint32_t DxStateSetSwitch(DxContext* context, const GrCmdValue& cmd) {
    (cmd.hdr.type == GR_CMD_SET_SWITCH_A ? context->switchA : context->switchB) = cmd.value;
    return GR_RESULT_OK;
}

uint32_t DxStateSetGlobalVector(DxContext* context, const GrCmdGlobalVector& cmd) {
    // The plain vector is stored as given, and cmd.scale is not used for it.
    if (cmd.hdr.type == GR_CMD_SET_GLOBAL_VECTOR) {
        context->globalVector[0] = cmd.x;
        context->globalVector[1] = cmd.y;
        context->globalVector[2] = cmd.z;
        return GR_RESULT_OK;
    }
    const float length = std::sqrt(cmd.x * cmd.x + cmd.y * cmd.y + cmd.z * cmd.z);
    // Vector (3, 0, 4) with scale 2 has length 5 and unit 0.4, so the second half of the result is
    // (1.2, 0, 1.6, 2). A zero vector keeps a zero direction instead of dividing by zero.
    const float unit = length != 0.0f ? cmd.scale / length : 0.0f;
    const float direction[8] = {cmd.x, cmd.y, cmd.z, length,
                                cmd.x * unit, cmd.y * unit, cmd.z * unit, cmd.scale};
    for (uint32_t i = 0; i < 8; ++i)
        context->globalDirection[i] = direction[i];
    return GR_RESULT_OK;
}

// ---- Capabilities and hardware ----

uint32_t DxStateDisableCaps(DxContext* context, const GrCmdValue& cmd) {
    ASSERTMSG(cmd.value & kDxStateDisableAllowed, "cmd.disabledDevCaps & allowDisable");
    context->desc.devCaps &= ~cmd.value;
    // Has to follow the change to devCaps, so that the reduced set is what gets published.
    DxDevPublishCaps(context);
    return GR_RESULT_OK;
}

uint32_t DxStateQueryHardware(DxContext* context, const GrCmdQueryHardware& cmd) {
    // Either output may be null to skip it; driverVersion needs room for two values, the low part
    // first.
    if (cmd.vendorId)
        *cmd.vendorId = context->desc.vendorId;
    if (cmd.driverVersion) {
        cmd.driverVersion[0] = context->desc.driverVersionLow;
        cmd.driverVersion[1] = context->desc.driverVersionHigh;
    }
    return GR_RESULT_OK;
}

void DxStateMultisampleFor(const DxAdapter& adapter, uint32_t antialias, D3DMULTISAMPLE_TYPE* type,
                           uint32_t* quality) {
    *type = D3DMULTISAMPLE_NONE;
    *quality = 0;
    if ((adapter.compatFlags & COMPAT_NO_MULTISAMPLE) || !antialias)
        return;
    ASSERT(antialias < DX_ANTIALIAS_LEVELS);
    // Repeats the assertion as a real check, so a level out of range falls back to no
    // multisampling instead of indexing past the tables.
    if (antialias >= DX_ANTIALIAS_LEVELS)
        return;
    // The type is the same for all levels here and the quality tells them apart, so the adapter's
    // table must have an entry for each level. Otherwise level 1 selects 2 samples and level 3
    // selects 4.
    if (adapter.nonMaskableMultisample && adapter.multisampleQuality) {
        *type = D3DMULTISAMPLE_NONMASKABLE;
        *quality = adapter.multisampleQuality[antialias];
        return;
    }
    *type = s_dxStateSamples[antialias];
}

void DxDevSelectMultisample(DxContext* context, D3DMULTISAMPLE_TYPE* type, uint32_t* quality) {
    // Stays 0 when the adapter rules out multisampling, which makes DxStateMultisampleFor answer
    // none with quality 0.
    uint32_t antialias = 0;
    if (!(context->desc.compatFlags & COMPAT_NO_MULTISAMPLE))
        GrDevGetCurrentMetric(GR_METRIC_ANTIALIAS, &antialias);
    DxStateMultisampleFor(context->desc, antialias, type, quality);
}
