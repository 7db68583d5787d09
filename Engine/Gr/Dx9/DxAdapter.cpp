// Adapter enumeration: a record per adapter with its capability bits, the
// multisampling, alpha-to-coverage and instancing probes, and the video
// memory size.

#include "Engine/Gr/Dx9/DxAdapter.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dx9/DxBinding.h"

#include <algorithm>

namespace {

// PCI vendor ids, compared with the record's vendorId.
enum : uint32_t {
    DX_VENDOR_ATI = 0x1002,
    DX_VENDOR_NVIDIA = 0x10DE,
};

constexpr uint64_t DX_MIB = 1024 * 1024;

// Quality level of the non-maskable type by antialias level.
const uint32_t s_dxNvidiaQualities[DX_ANTIALIAS_LEVELS] = {0, 0, 1, 2};
// Outside NVIDIA only the highest antialias level asks for quality 1, so a single reported quality
// level is enough to offer 4 samples there.
const uint32_t s_dxOtherQualities[DX_ANTIALIAS_LEVELS] = {0, 0, 0, 1};

// Indexed by position, not by adapter ordinal: an adapter that does not qualify adds no record,
// and those after it move down. Calls to Direct3D must therefore pass the record's ordinal.
TFArray<DxAdapter> s_dxAdapters;
// The probed size, once per process; -1 before the first probe.
int64_t s_dxVideoMemory = -1;

// The compatibility flags override the probe, and 16 MiB wins when both are set. Neither flagged
// path touches the cached size.
uint64_t DxAdapterVideoMemory(uint32_t compatFlags) {
    if (compatFlags & COMPAT_VIDEO_MEMORY_16MB)
        return 16 * DX_MIB;
    if (compatFlags & COMPAT_VIDEO_MEMORY_64MB)
        return 64 * DX_MIB;
    // A probe that answers 0 is cached as well, since only a negative value counts as not yet
    // probed.
    if (s_dxVideoMemory < 0)
        s_dxVideoMemory = int64_t(DxGetVideoMemory());
    return uint64_t(s_dxVideoMemory);
}

// The bit of each shader version a device reaches.
struct DxShaderCap {
    uint32_t version;
    uint32_t bit;
};

// Versions are compared as whole numbers. The macros put the shader kind in the high word, the
// major version above the minor one, so order holds within one kind but not between pixel and
// vertex versions.
const DxShaderCap s_dxPixelShaderCaps[] = {
    {D3DPS_VERSION(1, 1), GR_DEVCAP_PS_11},
    {D3DPS_VERSION(1, 4), GR_DEVCAP_PS_14},
    {D3DPS_VERSION(2, 0), GR_DEVCAP_PS_20},
    {D3DPS_VERSION(3, 0), GR_DEVCAP_PS_30},
};
const DxShaderCap s_dxVertexShaderCaps[] = {
    {D3DVS_VERSION(1, 1), GR_DEVCAP_VS_11},
    {D3DVS_VERSION(2, 0), GR_DEVCAP_VS_20},
    {D3DVS_VERSION(3, 0), GR_DEVCAP_VS_30},
};

// Collects the bit of each table entry at or below version. Pixel shader 2.0 gives the bits of
// 1.1, 1.4 and 2.0; version 0 gives none.
template <size_t N>
uint32_t DxAdapterShaderCaps(uint32_t version, const DxShaderCap (&caps)[N]) {
    uint32_t bits = 0;
    for (const DxShaderCap& cap : caps) {
        if (version >= cap.version)
            bits |= cap.bit;
    }
    return bits;
}

// Lets callers pass a masked flag word as the condition: any nonzero value becomes true, whichever
// bit it was.
uint32_t DxBitIf(bool condition, uint32_t bit) {
    return condition ? bit : 0;
}

// The bits that follow from the device's capabilities and the
// compatibility flags.
void DxAdapterSetCaps(DxAdapter* adapter, const D3DCAPS9& caps) {
    // A copy from before COMPAT_NO_CLIP_PLANES may be added at the end; the tests below see only
    // the flags that DxCompatFill left.
    const uint32_t compat = adapter->compatFlags;
    const uint32_t filters = caps.TextureFilterCaps;
    uint32_t bits = GR_DEVCAP_VALID;
    bits |= DxBitIf(adapter->deviceType == D3DDEVTYPE_HAL, GR_DEVCAP_HARDWARE);
    bits |= DxBitIf(adapter->deviceType == D3DDEVTYPE_REF, GR_DEVCAP_REFERENCE);
    bits |= DxBitIf(caps.Caps2 & D3DCAPS2_FULLSCREENGAMMA, GR_DEVCAP_GAMMA_RAMP);
    // Needs the filter capability, a maximum of at least 4 and no compatibility flag against it; a
    // device with a maximum of 2 goes without the bit.
    bits |= DxBitIf((filters & D3DPTFILTERCAPS_MINFANISOTROPIC) && caps.MaxAnisotropy >= 4 &&
                        !(compat & COMPAT_NO_ANISOTROPY),
                    GR_DEVCAP_ANISOTROPY);
    bits |= DxBitIf(filters & D3DPTFILTERCAPS_MIPFLINEAR, GR_DEVCAP_LINEAR_MIP);
    bits |= DxBitIf(caps.CubeTextureFilterCaps & D3DPTFILTERCAPS_MIPFPOINT,
                    GR_DEVCAP_CUBE_POINT_MIP);
    bits |= DxAdapterShaderCaps(caps.PixelShaderVersion, s_dxPixelShaderCaps);
    // Must come before the vertex shader test below, which reads GR_DEVCAP_PS_11 and so also
    // withdraws vertex shader bits when this flag is set.
    bits &= ~DxBitIf(compat & COMPAT_NO_PIXEL_SHADERS, GR_DEVCAP_PS_11);
    bits |= DxAdapterShaderCaps(caps.VertexShaderVersion, s_dxVertexShaderCaps);
    // Either a device has no power-of-two restriction at all, or it has one with conditional
    // exceptions; both earn the bit.
    bits |= DxBitIf((caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) ||
                        !(caps.TextureCaps & D3DPTEXTURECAPS_POW2),
                    GR_DEVCAP_NONPOW2);
    // Software vertex processing offers 1.1 whatever the device reports, so the bit and the
    // record's version are set over the values taken from caps. It stands before the next test so
    // that a missing pixel shader 1.1 can still withdraw the bit.
    if (compat & COMPAT_SOFTWARE_VERTEX_SHADERS) {
        ASSERT(adapter->compatFlags & COMPAT_DISABLE_HARDWARE_VERTEX_PROCESSING);
        bits |= GR_DEVCAP_VS_11;
        adapter->vertexShaderVersion = D3DVS_VERSION(1, 1);
    }
    if (!(bits & GR_DEVCAP_PS_11) || (compat & COMPAT_NO_VERTEX_SHADERS))
        bits &= ~(GR_DEVCAP_VS_11 | GR_DEVCAP_VS_20);
    if (!caps.MaxUserClipPlanes)
        adapter->compatFlags |= COMPAT_NO_CLIP_PLANES;
    adapter->devCaps = bits;
}

// Reads devCaps, so it must follow DxAdapterSetCaps. With vertex shaders the reported count is
// held to 96 to 256: 64 becomes 96 and 1024 becomes 256. Without them both fields are 0.
void DxAdapterSetShaderConstants(DxAdapter* adapter, const D3DCAPS9& caps) {
    const bool vertexShaders = adapter->devCaps & GR_DEVCAP_VS_11;
    adapter->maxVertexShaderConsts =
        vertexShaders ? std::clamp<uint32_t>(caps.MaxVertexShaderConst, DX_VS_CONSTANTS_MIN,
                                             DX_VS_CONSTANTS_MAX)
                      : 0;
    adapter->vertexShaderLimit = DxBitIf(vertexShaders, DX_VS_LIMIT);
}

bool DxAdapterMultisample(IDirect3D9* d3d, const DxAdapter& adapter, D3DMULTISAMPLE_TYPE type,
                          uint32_t* qualityLevels) {
    return SUCCEEDED(d3d->CheckDeviceMultiSampleType(adapter.ordinal, adapter.deviceType,
                                                     D3DFMT_X8R8G8B8, false, type,
                                                     qualityLevels));
}

// Tries the types with a fixed sample count first and turns to the non-maskable type only if none
// of 2, 3 or 4 samples is accepted. nonMaskableMultisample and multisampleQuality stay 0 and null
// unless that fallback is taken.
void DxAdapterProbeMultisample(IDirect3D9* d3d, DxAdapter* adapter) {
    if (adapter->compatFlags & COMPAT_NO_MULTISAMPLE)
        return;
    const uint32_t before = adapter->devCaps;
    if (DxAdapterMultisample(d3d, *adapter, D3DMULTISAMPLE_2_SAMPLES, nullptr))
        adapter->devCaps |= GR_DEVCAP_MULTISAMPLE_2;
    if (DxAdapterMultisample(d3d, *adapter, D3DMULTISAMPLE_3_SAMPLES, nullptr))
        adapter->devCaps |= GR_DEVCAP_MULTISAMPLE_3;
    if (DxAdapterMultisample(d3d, *adapter, D3DMULTISAMPLE_4_SAMPLES, nullptr))
        adapter->devCaps |= GR_DEVCAP_MULTISAMPLE_4;
    uint32_t levels = 0;
    // An unchanged devCaps means that no fixed sample count passed. The || keeps the non-maskable
    // query from being made otherwise.
    if (adapter->devCaps != before ||
        !DxAdapterMultisample(d3d, *adapter, D3DMULTISAMPLE_NONMASKABLE, &levels))
        return;
    const bool nvidia = adapter->vendorId == DX_VENDOR_NVIDIA;
    adapter->devCaps |= GR_DEVCAP_MULTISAMPLE_2;
    adapter->nonMaskableMultisample = 1;
    // Points at a static table, so copies of the record can share it without owning it.
    adapter->multisampleQuality = nvidia ? s_dxNvidiaQualities : s_dxOtherQualities;
    // With one quality level an NVIDIA adapter gets 2 and 3 samples, and a second level adds 4.
    // For other vendors one level already gives 2 and 4, and 3 is not offered.
    if (nvidia && levels >= 1)
        adapter->devCaps |= GR_DEVCAP_MULTISAMPLE_3;
    if (levels >= (nvidia ? 2u : 1u))
        adapter->devCaps |= GR_DEVCAP_MULTISAMPLE_4;
}

// Asks only whether the driver accepts the special format code; such codes signal a driver feature
// and no surface is made.
HRESULT DxAdapterCheckFourCc(IDirect3D9* d3d, D3DFORMAT probe) {
    return d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_SURFACE, probe);
}

void DxAdapterProbeFormats(IDirect3D9* d3d, DxAdapter* adapter) {
    // An ATI adapter gets the bit from its vendor id alone; for NVIDIA the driver must also accept
    // the ATOC format. Other vendors are not asked.
    if (adapter->vendorId == DX_VENDOR_ATI ||
        (adapter->vendorId == DX_VENDOR_NVIDIA &&
         SUCCEEDED(DxAdapterCheckFourCc(d3d, D3DFMT_ATOC))))
        adapter->devCaps |= GR_DEVCAP_ALPHA_TO_COVERAGE;
    // Vertex shader 3.0 implies instancing, so the INST probe is made only without it. The probe
    // must return exactly D3D_OK; another success code does not count.
    if ((adapter->devCaps & GR_DEVCAP_VS_30) || DxAdapterCheckFourCc(d3d, D3DFMT_INST) == D3D_OK)
        adapter->devCaps |= GR_DEVCAP_INSTANCING;
}

// Hardware rasterization must be reported exactly when the device type is HAL. A HAL device
// without it is refused, and so is another type that claims it.
bool DxAdapterRasterizationFits(D3DDEVTYPE deviceType, const D3DCAPS9& caps) {
    const bool hardware = caps.DevCaps & D3DDEVCAPS_HWRASTERIZATION;
    return hardware == (deviceType == D3DDEVTYPE_HAL);
}

}  // namespace

void DxEnumAdapters(IDirect3D9* d3d) {
    s_dxAdapters.SetCount(0);
    const uint32_t count = d3d->GetAdapterCount();
    // The result is ignored, so one failing adapter does not keep the later ones out of the list.
    for (uint32_t ordinal = 0; ordinal < count; ++ordinal)
        DxEnumAddAdapter(d3d, ordinal, D3DDEVTYPE_HAL);
}

HRESULT DxEnumAddAdapter(IDirect3D9* d3d, uint32_t ordinal, D3DDEVTYPE deviceType) {
    D3DCAPS9 caps = {};
    if (HRESULT result = d3d->GetDeviceCaps(ordinal, deviceType, &caps); FAILED(result))
        return result;
    if (!DxAdapterRasterizationFits(deviceType, caps))
        return D3D_OK;
    // Zeroed because the probes write their fields only on success.
    DxAdapter adapter = {};
    adapter.ordinal = ordinal;
    adapter.deviceType = deviceType;
    adapter.maxUserClipPlanes = caps.MaxUserClipPlanes;
    adapter.pixelShaderVersion = caps.PixelShaderVersion;
    // A stage is usable only if it can both blend and hold a texture at the same time as the
    // others, hence the smaller limit.
    adapter.textureStages = std::min(caps.MaxTextureBlendStages, caps.MaxSimultaneousTextures);
    adapter.vertexShaderVersion = caps.VertexShaderVersion;
    // The order from here on matters: the compatibility flags feed the memory size, the capability
    // bits and the multisampling probe, and the capability bits then feed the shader constants and
    // the instancing probe.
    DxCompatFill(&adapter);
    adapter.videoMemory = DxAdapterVideoMemory(adapter.compatFlags);
    DxAdapterSetCaps(&adapter, caps);
    DxAdapterSetShaderConstants(&adapter, caps);
    DxAdapterProbeMultisample(d3d, &adapter);
    DxAdapterProbeFormats(d3d, &adapter);
    s_dxAdapters.Add(adapter);
    return D3D_OK;
}

uint32_t DxEnumCount() {
    return s_dxAdapters.Count();
}

bool DxEnumGetAdapter(uint32_t index, DxAdapter* dest) {
    // On a bad index dest is left untouched.
    if (index >= s_dxAdapters.Count())
        return false;
    *dest = s_dxAdapters[index];
    return true;
}

void DxEnumFree() {
    s_dxAdapters.Free();
}

namespace {

uint32_t DxEnumAdapterInfo(IDirect3D9* d3d, const DxAdapter& adapter,
                           const GrCmdGetAdapterInfo& cmd) {
    D3DADAPTER_IDENTIFIER9 identifier = {};
    if (HRESULT result = d3d->GetAdapterIdentifier(adapter.ordinal, 0, &identifier); FAILED(result))
        DX_CHECK(result);
    if (cmd.name && cmd.nameChars) {
        // Widened from 8-bit text; bytes from 0x80 have no wide form here.
        uint32_t at = 0;
        // The test on at + 1 keeps one place for the terminator: with nameChars 4 at most three
        // characters are written.
        for (const char* c = identifier.Description; *c && at + 1 < cmd.nameChars; ++c) {
            if (uint8_t(*c) < 0x80)
                cmd.name[at++] = char16_t(*c);
        }
        cmd.name[at] = 0;
    }
    if (cmd.capabilityFlags)
        *cmd.capabilityFlags = adapter.devCaps;
    if (cmd.videoMemory)
        *cmd.videoMemory = adapter.videoMemory;
    return GR_RESULT_OK;
}

uint32_t DxEnumDisplayMode(IDirect3D9* d3d, const DxAdapter& adapter,
                           const GrCmdGetDisplayMode& cmd) {
    // Indices run over the X8R8G8B8 modes only, from 0 to the count less one.
    if (cmd.mode >= d3d->GetAdapterModeCount(adapter.ordinal, D3DFMT_X8R8G8B8))
        return GR_RESULT_BAD_MODE_INDEX;
    D3DDISPLAYMODE mode = {};
    if (HRESULT result = d3d->EnumAdapterModes(adapter.ordinal, D3DFMT_X8R8G8B8, cmd.mode, &mode);
        FAILED(result))
        DX_CHECK(result);
    // An X8R8G8B8 mode counts as 24 colour bits, its unused byte left out. The four output
    // pointers are written without a test, so the caller must set them all.
    const bool bits24 = mode.Format == D3DFMT_R8G8B8 || mode.Format == D3DFMT_A8R8G8B8 ||
                        mode.Format == D3DFMT_X8R8G8B8;
    *cmd.width = mode.Width;
    *cmd.height = mode.Height;
    *cmd.colorBits = bits24 ? 24 : 16;
    *cmd.refreshRate = mode.RefreshRate;
    return GR_RESULT_OK;
}

// Runs a query on the record it names, once the runtime is bound.
template <class T, uint32_t (*Query)(IDirect3D9*, const DxAdapter&, const T&)>
uint32_t DxEnumRunQuery(const T& cmd) {
    // The runtime is asked for before the list is looked at, because the list is filled only while
    // the runtime is bound.
    IDirect3D9* d3d = DxBindGetD3D();
    if (!d3d)
        return GR_RESULT_NO_D3D;
    if (cmd.adapter >= s_dxAdapters.Count())
        return GR_RESULT_NO_DEVICE;
    return Query(d3d, s_dxAdapters[cmd.adapter], cmd);
}

// Gives a query the signature of a command handler. The cast relies on T beginning with its GrCmd
// header and on the command type matching T.
template <class T, uint32_t (*Query)(IDirect3D9*, const DxAdapter&, const T&)>
uint32_t DxEnumQueryCommand(DxContext*, const GrCmd& cmd) {
    return DxEnumRunQuery<T, Query>(*reinterpret_cast<const T*>(&cmd));
}

// Registers both handlers during static initialization; the comma expression exists for its calls,
// and its value is just true.
const bool s_dxEnumCommandsInstalled =
    (DxDevSetCommand(GR_CMD_GET_ADAPTER_INFO,
                     DxEnumQueryCommand<GrCmdGetAdapterInfo, DxEnumAdapterInfo>),
     DxDevSetCommand(GR_CMD_GET_DISPLAY_MODE,
                     DxEnumQueryCommand<GrCmdGetDisplayMode, DxEnumDisplayMode>),
     true);

}  // namespace

uint32_t DxEnumGetAdapterInfo(const GrCmdGetAdapterInfo& cmd) {
    return DxEnumRunQuery<GrCmdGetAdapterInfo, DxEnumAdapterInfo>(cmd);
}

uint32_t DxEnumGetDisplayMode(const GrCmdGetDisplayMode& cmd) {
    return DxEnumRunQuery<GrCmdGetDisplayMode, DxEnumDisplayMode>(cmd);
}

uint64_t DxGetVideoMemory() {
    // The kit answers first, where the vendor driver API would; the
    // diagnostics provider and DirectDraw after it are absent (docs/d3d9.md).
    return D3dKitVideoMemory();
}
