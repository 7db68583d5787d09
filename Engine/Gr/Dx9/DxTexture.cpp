// Device textures: the Direct3D format of each pixel format, the fall-back
// candidates, the probe of what the device supports and the choice of a
// texture's format, and the sizes of textures.

#include "Engine/Gr/Dx9/DxTextureInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Img/ImgFmt.h"

namespace {

// One bit per pixel format in a 32-bit mask. The argument must be below 32, since a wider shift is
// undefined; the end marker GR_FORMATS must therefore never be passed in.
constexpr uint32_t DxFmtBit(uint32_t format) {
    return 1u << format;
}

// By pixel format; GR_FORMAT_D24's entry is the probe's.
D3DFORMAT s_dxTextureFormats[GR_FORMATS] = {
    D3DFMT_A16B16G16R16F,  // ARGB 16161616F
    D3DFMT_A2B10G10R10,    // ARGB 2101010
    D3DFMT_A8R8G8B8,       // ARGB 8888
    D3DFMT_X8R8G8B8,       // XRGB 8888
    D3DFMT_A4R4G4B4,       // ARGB 4444
    D3DFMT_A1R5G5B5,       // ARGB 1555
    D3DFMT_R8G8B8,         // RGB 888
    D3DFMT_R5G6B5,         // RGB 565
    D3DFMT_X1R5G5B5,       // RGB 555
    D3DFMT_G16R16,         // RG 1616
    D3DFMT_G16R16F,        // RG 1616F
    D3DFMT_G32R32F,        // RG 3232F
    D3DFMT_R16F,           // R 16F
    D3DFMT_R32F,           // R 32F
    D3DFMT_A8L8,           // AL 88
    D3DFMT_A4L4,           // AL 44
    D3DFMT_UNKNOWN,        // AL 8
    D3DFMT_L8,             // L 8
    D3DFMT_A8,             // A 8
    D3DFMT_UNKNOWN,        // P 8
    D3DFMT_V8U8,           // VU 88
    D3DFMT_DXT1,
    D3DFMT_DXT2,
    D3DFMT_DXT3,
    D3DFMT_DXT4,
    D3DFMT_DXT5,
    D3DFMT_UNKNOWN,  // DXTA
    D3DFMT_DXT5,     // DXTL
    D3DFMT_DXT5,     // DXTN
    D3DFMT_ATI2,     // 3DC
    D3DFMT_UNKNOWN,  // D24: the probe's
    D3DFMT_D24X8,    // SHADOWMAP
};

// Formats that carry alpha. A render target in one of them is what earns
// GR_DEVCAP_RENDER_TARGET_ALPHA in DxProbeOne.
constexpr uint32_t kDxFmtAlpha =
    DxFmtBit(GR_FORMAT_ARGB_16161616F) | DxFmtBit(GR_FORMAT_ARGB_2101010) | DxFmtBit(GR_FORMAT_ARGB_8888) |
    DxFmtBit(GR_FORMAT_ARGB_4444) | DxFmtBit(GR_FORMAT_ARGB_1555) | DxFmtBit(GR_FORMAT_AL_88) |
    DxFmtBit(GR_FORMAT_AL_44) | DxFmtBit(GR_FORMAT_A_8) | DxFmtBit(GR_FORMAT_DXT1) | DxFmtBit(GR_FORMAT_DXT2) |
    DxFmtBit(GR_FORMAT_DXT3) | DxFmtBit(GR_FORMAT_DXT4) | DxFmtBit(GR_FORMAT_DXT5) | DxFmtBit(GR_FORMAT_DXTA);

// The candidates after the format itself, ended by GR_FORMATS.
constexpr uint32_t kDxFmtEnd = GR_FORMATS;
// Shared by most formats with alpha, the compressed ones included: alpha survives, and the 16-bit
// format is tried before the 32-bit one.
constexpr uint32_t s_dxFallAlpha[] = {GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888, kDxFmtEnd};
constexpr uint32_t s_dxFall8888[] = {GR_FORMAT_ARGB_4444, kDxFmtEnd};
constexpr uint32_t s_dxFall4444[] = {GR_FORMAT_ARGB_8888, kDxFmtEnd};
// An opaque source can go into any of these, so the ones with an alpha channel serve as well. The
// 16-bit formats come first.
constexpr uint32_t s_dxFallX8888[] = {GR_FORMAT_RGB_565, GR_FORMAT_RGB_555, GR_FORMAT_ARGB_4444,
                                      GR_FORMAT_RGB_888, GR_FORMAT_ARGB_8888, kDxFmtEnd};
constexpr uint32_t s_dxFall888[] = {GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_565, GR_FORMAT_RGB_555,
                                    GR_FORMAT_ARGB_4444, kDxFmtEnd};
constexpr uint32_t s_dxFall565[] = {GR_FORMAT_RGB_555, GR_FORMAT_ARGB_4444, GR_FORMAT_RGB_888,
                                    GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_8888, kDxFmtEnd};
constexpr uint32_t s_dxFall555[] = {GR_FORMAT_ARGB_1555, GR_FORMAT_RGB_565, GR_FORMAT_ARGB_4444,
                                    GR_FORMAT_RGB_888, GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_8888, kDxFmtEnd};
constexpr uint32_t s_dxFallOpaque[] = {GR_FORMAT_RGB_565, GR_FORMAT_RGB_555, GR_FORMAT_ARGB_4444,
                                       GR_FORMAT_RGB_888, GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_8888, kDxFmtEnd};
// Tries to keep luminance and alpha in two channels before spreading them over a colour format. AL
// 88 lists itself again here, which only repeats a test that has already failed.
constexpr uint32_t s_dxFallLumAlpha[] = {GR_FORMAT_AL_88, GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888, kDxFmtEnd};
constexpr uint32_t s_dxFallLum[] = {GR_FORMAT_AL_88,   GR_FORMAT_RGB_565,   GR_FORMAT_RGB_555,
                                    GR_FORMAT_ARGB_4444, GR_FORMAT_RGB_888, GR_FORMAT_XRGB_8888,
                                    GR_FORMAT_ARGB_8888, kDxFmtEnd};
// No other format can stand in, so when VU 88 is unsupported the choice fails with GR_FORMATS.
constexpr uint32_t s_dxFallNone[] = {kDxFmtEnd};
// DXT3 comes first so that the texture stays compressed if it can.
constexpr uint32_t s_dxFallDxt1[] = {GR_FORMAT_DXT3, GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888, kDxFmtEnd};
// DXTA has no Direct3D format of its own in the table above, so in practice its choice begins with
// DXT5.
constexpr uint32_t s_dxFallDxta[] = {GR_FORMAT_DXT5, GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888, kDxFmtEnd};
constexpr uint32_t s_dxFall3dc[] = {GR_FORMAT_DXT1,      GR_FORMAT_RGB_565, GR_FORMAT_RGB_555,
                                    GR_FORMAT_ARGB_4444, GR_FORMAT_RGB_888, GR_FORMAT_XRGB_8888,
                                    GR_FORMAT_ARGB_8888, kDxFmtEnd};

// Indexed by pixel format, so the rows must stay in the same order as s_dxTextureFormats. A list
// leaves out the format itself, which DxTextureChooseFormat tries first.
constexpr const uint32_t* s_dxTextureFallBacks[GR_FORMATS] = {
    s_dxFallAlpha,     // ARGB 16161616F
    s_dxFallAlpha,     // ARGB 2101010
    s_dxFall8888,      // ARGB 8888
    s_dxFallX8888,     // XRGB 8888
    s_dxFall4444,      // ARGB 4444
    s_dxFallAlpha,     // ARGB 1555
    s_dxFall888,       // RGB 888
    s_dxFall565,       // RGB 565
    s_dxFall555,       // RGB 555
    s_dxFallOpaque,    // RG 1616
    s_dxFallOpaque,    // RG 1616F
    s_dxFallOpaque,    // RG 3232F
    s_dxFallOpaque,    // R 16F
    s_dxFallOpaque,    // R 32F
    s_dxFallLumAlpha,  // AL 88
    s_dxFallLumAlpha,  // AL 44
    s_dxFallLumAlpha,  // AL 8
    s_dxFallLum,       // L 8
    s_dxFallAlpha,     // A 8
    s_dxFallAlpha,     // P 8
    s_dxFallNone,      // VU 88
    s_dxFallDxt1,      // DXT1
    s_dxFallAlpha,     // DXT2
    s_dxFallAlpha,     // DXT3
    s_dxFallAlpha,     // DXT4
    s_dxFallAlpha,     // DXT5
    s_dxFallDxta,      // DXTA
    s_dxFallOpaque,    // DXTL
    s_dxFallOpaque,    // DXTN
    s_dxFall3dc,       // 3DC
    s_dxFallOpaque,    // D24
    s_dxFallOpaque,    // SHADOWMAP
};

// Depth formats a texture can be read from, in the order tried.
constexpr D3DFORMAT s_dxDepthTextureFormats[] = {D3DFMT_INTZ, D3DFMT_RAWZ, D3DFMT_DF24, D3DFMT_DF16};

// The capability bits the probe decides.
constexpr uint32_t kDxProbedCaps = GR_DEVCAP_BLEND_2101010 | GR_DEVCAP_DEPTH_RAWZ | GR_DEVCAP_BLEND_FLOAT16 |
                                   GR_DEVCAP_RENDER_TARGETS | GR_DEVCAP_RENDER_TARGET_ALPHA |
                                   GR_DEVCAP_SHADOWMAP | GR_DEVCAP_VERTEX_RG1616F | GR_DEVCAP_VERTEX_RG3232F;

// What the probe asks the Direct3D object about the device.
struct DxProbe {
    // Borrowed for the length of the probe; DxTextureProbeFormats holds the reference and releases
    // it.
    IDirect3D9* d3d;
    uint32_t adapter;
    D3DDEVTYPE deviceType;
    D3DFORMAT adapterFormat;
    D3DFORMAT depthFormat;
};

// Whether the format serves the usage as a texture; other answers than
// "yes" and "not available" assert and count by their sign.
bool DxProbeFormat(const DxProbe& probe, uint32_t usage, D3DFORMAT format) {
    const HRESULT result = probe.d3d->CheckDeviceFormat(probe.adapter, probe.deviceType, probe.adapterFormat,
                                                        usage, D3DRTYPE_TEXTURE, format);
    ASSERTMSG(result == D3D_OK || result == D3DERR_NOTAVAILABLE,
              "(result == D3D_OK) || (result == D3DERR_NOTAVAILABLE)");
    return SUCCEEDED(result);
}

// Being a render target is not enough: the format must also work together with the depth buffer in
// use, or drawing with both bound would fail.
bool DxProbeRenderTarget(const DxProbe& probe, D3DFORMAT format) {
    if (!DxProbeFormat(probe, D3DUSAGE_RENDERTARGET, format))
        return false;
    return SUCCEEDED(probe.d3d->CheckDepthStencilMatch(probe.adapter, probe.deviceType, probe.adapterFormat,
                                                       format, probe.depthFormat));
}

// Skipped formats keep a clear bit in every mask, so the choice moves on to their fall-backs. D24
// is left to DxProbeSpecial, which finds its Direct3D format first; entries of D3DFMT_UNKNOWN,
// such as P 8, have nothing to ask about.
bool DxProbeSkips(const DxContext* context, uint32_t format) {
    if (format == GR_FORMAT_D24 || !s_dxTextureFormats[format])
        return true;
    // RGB 888 counts as deep along with the two 32-bit formats, so the compatibility flag rules it
    // out too.
    const bool deep = format == GR_FORMAT_RGB_888 || format == GR_FORMAT_ARGB_8888 || format == GR_FORMAT_XRGB_8888;
    return deep && (context->desc.compatFlags & COMPAT_NO_32BIT_TEXTURES);
}

// The three questions are independent: a format may be readable in a pixel shader, yet refused in
// a vertex shader or as a render target. The function only sets bits, so the masks must be cleared
// before the first call.
void DxProbeOne(DxContext* context, const DxProbe& probe, uint32_t format) {
    const D3DFORMAT d3dFormat = s_dxTextureFormats[format];
    if (DxProbeFormat(probe, 0, d3dFormat))
        context->texSupported |= DxFmtBit(format);
    if (DxProbeFormat(probe, D3DUSAGE_QUERY_VERTEXTEXTURE, d3dFormat)) {
        context->texSupportedVertex |= DxFmtBit(format);
        if (format == GR_FORMAT_RG_1616F)
            context->desc.devCaps |= GR_DEVCAP_VERTEX_RG1616F;
        if (format == GR_FORMAT_RG_3232F)
            context->desc.devCaps |= GR_DEVCAP_VERTEX_RG3232F;
    }
    // The compatibility flag is tested first, so an adapter that carries it gets no render-target
    // bits whatever the device would answer.
    if (!(context->desc.compatFlags & COMPAT_NO_RENDER_TARGET_TEXTURES) && DxProbeRenderTarget(probe, d3dFormat)) {
        context->texSupportedRenderTargets |= DxFmtBit(format);
        context->desc.devCaps |= GR_DEVCAP_RENDER_TARGETS;
        if (kDxFmtAlpha & DxFmtBit(format))
            context->desc.devCaps |= GR_DEVCAP_RENDER_TARGET_ALPHA;
    }
}

// Blending, the shadow-map path and the depth texture format.
void DxProbeSpecial(DxContext* context, const DxProbe& probe) {
    if (DxProbeFormat(probe, D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DFMT_A16B16G16R16F))
        context->desc.devCaps |= GR_DEVCAP_BLEND_FLOAT16;
    if (DxProbeFormat(probe, D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DFMT_A2B10G10R10))
        context->desc.devCaps |= GR_DEVCAP_BLEND_2101010;
    // The shadow map needs two things at once: a depth texture to read from, and the NULL colour
    // format, which fills the colour target's place without storing any colour.
    if (DxProbeFormat(probe, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24X8) &&
        DxProbeFormat(probe, D3DUSAGE_RENDERTARGET, D3DFMT_NULL))
        context->desc.devCaps |= GR_DEVCAP_SHADOWMAP;
    // The table outlives a device, so an earlier probe's answer is cleared before the search;
    // otherwise it would remain when no depth format is available now.
    s_dxTextureFormats[GR_FORMAT_D24] = D3DFMT_UNKNOWN;
    // The first supported format wins and ends the search. With INTZ refused and both RAWZ and
    // DF24 available, the entry becomes RAWZ and GR_DEVCAP_DEPTH_RAWZ is set.
    for (const D3DFORMAT format : s_dxDepthTextureFormats) {
        if (!DxProbeFormat(probe, D3DUSAGE_DEPTHSTENCIL, format))
            continue;
        s_dxTextureFormats[GR_FORMAT_D24] = format;
        context->desc.devCaps |= GR_DEVCAP_DEPTH_TEXTURE;
        if (format == D3DFMT_RAWZ)
            context->desc.devCaps |= GR_DEVCAP_DEPTH_RAWZ;
        context->texSupported |= DxFmtBit(GR_FORMAT_D24);
        context->texSupportedD24 |= DxFmtBit(GR_FORMAT_D24);
        return;
    }
}

// The depth format the render-target matches are checked against.
D3DFORMAT DxProbeDepthFormat(DxContext* context) {
    // With no depth buffer bound, the zeroed description makes the result D3DFMT_UNKNOWN.
    IDirect3DSurface9* depthBuffer = nullptr;
    context->device->GetDepthStencilSurface(&depthBuffer);
    ASSERTMSG(depthBuffer, "depthBuffer");
    D3DSURFACE_DESC desc{};
    if (depthBuffer) {
        depthBuffer->GetDesc(&desc);
        // GetDepthStencilSurface added a reference, and keeping it would hold the surface alive
        // and get in the way of a device reset.
        depthBuffer->Release();
    }
    return desc.Format;
}

bool DxIsSixteenBitDisplay(D3DFORMAT format) {
    return format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5 ||
           format == D3DFMT_A4R4G4B4 || format == D3DFMT_X4R4G4B4;
}

// The render-target flag is tested first, so it decides when both flags are set.
uint32_t DxChooseMask(const DxContext* context, uint32_t flags) {
    if (flags & DDI_TEXTURE_RENDER_TARGET)
        return context->texSupportedRenderTargets;
    if (flags & DX_TEXTURE_VERTEX)
        return context->texSupportedVertex;
    return context->texSupported;
}

// Whether a candidate may be taken at all: a 16-bit render target only on
// a 16-bit display when the adapter asks for it.
bool DxChooseAllows(const DxContext* context, uint32_t candidate, uint32_t flags) {
    if (!(flags & DDI_TEXTURE_RENDER_TARGET) || !(context->desc.compatFlags & COMPAT_RENDER_TARGET_DISPLAY_DEPTH))
        return true;
    // With the flag set and a 32-bit desktop, ARGB 4444 is refused as a render target even if the
    // device supports it, and the search goes on to ARGB 8888.
    return ImgFmtGetBitsPerPixel(candidate) != 16 || DxIsSixteenBitDisplay(context->displayMode.Format);
}

}  // namespace

// Out-of-range formats answer D3DFMT_UNKNOWN, and so do those without a Direct3D format.
// GR_FORMATS, a failed choice, can thus be passed in.
D3DFORMAT DxTextureD3dFormat(uint32_t format) {
    return format < GR_FORMATS ? s_dxTextureFormats[format] : D3DFMT_UNKNOWN;
}

// Holds the answer of the latest probe for the whole program, not for one context; D3DFMT_UNKNOWN
// if no readable depth format was found.
D3DFORMAT DxTextureGetDepthFormat() {
    return s_dxTextureFormats[GR_FORMAT_D24];
}

// For the compressed formats this is an average over a 4 x 4 block: a DXT1 block of 64 bits over
// 16 pixels gives 4, and a 128-bit block gives 8. A result of 0 means the format is not in the
// list.
uint32_t DxFormatBitsPerPixel(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_R8G8B8:
            return 24;
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A2B10G10R10:
        case D3DFMT_G16R16:
        case D3DFMT_V16U16:
        case D3DFMT_R32F:
            return 32;
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_A8R3G3B2:
        case D3DFMT_X4R4G4B4:
        case D3DFMT_A8P8:
        case D3DFMT_V8U8:
        case D3DFMT_R16F:
            return 16;
        case D3DFMT_R3G3B2:
        case D3DFMT_A8:
        case D3DFMT_L8:
        case D3DFMT_DXT2:
        case D3DFMT_DXT3:
        case D3DFMT_DXT4:
        case D3DFMT_DXT5:
        case D3DFMT_ATI2:
            return 8;
        case D3DFMT_DXT1:
            return 4;
        case D3DFMT_A16B16G16R16F:
        case D3DFMT_G32R32F:
            return 64;
        default:
            return 0;
    }
}

// Rebuilds the masks and the probed capability bits from the device. It has to run before
// DxTextureChooseFormat, which reads only the masks, and displayMode must already be filled in, as
// its format is part of each question.
void DxTextureProbeFormats(DxContext* context) {
    IDirect3D9* d3d = nullptr;
    // Returning here leaves the masks and capabilities of an earlier probe as they were.
    if (!context->device || FAILED(context->device->GetDirect3D(&d3d)) || !d3d)
        return;
    const DxProbe probe = {d3d, context->desc.ordinal, context->desc.deviceType, context->displayMode.Format,
                           DxProbeDepthFormat(context)};
    // The steps below only ever add bits, so old answers must be cleared first, or a format the
    // device no longer supports would still count.
    context->desc.devCaps &= ~kDxProbedCaps;
    context->texSupported = 0;
    context->texSupportedD24 = 0;
    context->texSupportedRenderTargets = 0;
    context->texSupportedVertex = 0;
    for (uint32_t format = 0; format < GR_FORMATS; ++format)
        if (!DxProbeSkips(context, format))
            DxProbeOne(context, probe, format);
    DxProbeSpecial(context, probe);
    // Balances the reference GetDirect3D added.
    d3d->Release();
}

// Tries the format itself, then its fall-backs in order, and returns the first that the mask for
// this use contains. GR_FORMATS means that nothing fits, and the caller must check for it.
uint32_t DxTextureChooseFormat(const DxContext* context, uint32_t format, uint32_t flags) {
    ASSERTMSG(format < GR_FORMATS, "(format >= 0) && (format < GR_FORMATS)");
    if (format >= GR_FORMATS)
        return GR_FORMATS;
    const uint32_t mask = DxChooseMask(context, flags);
    uint32_t candidate = format;
    // For DXT1 with only ARGB 4444 and ARGB 8888 supported, the candidates are DXT1, DXT3, then
    // ARGB 4444, which is returned. The end marker is tested before the body runs, so DxFmtBit
    // never sees it.
    for (const uint32_t* next = s_dxTextureFallBacks[format]; candidate != kDxFmtEnd; candidate = *next++)
        if (DxChooseAllows(context, candidate, flags) && (mask & DxFmtBit(candidate)))
            return candidate;
    return GR_FORMATS;
}

// Gives the size in bytes, without any row padding. A 2D texture of 4 x 4 with two levels at 4
// bits has 16 + 4 = 20 texels, so 20 x 4 / 8 = 10 bytes.
uint64_t DxTextureCalcSize(uint32_t type, DxTextureDims dims, uint32_t levels, uint32_t bitsPerPixel) {
    uint64_t bits = 0;
    // The bound of 32 keeps the shifts defined, since shifting a 32-bit side by 32 or more is not.
    for (uint32_t i = 0; i < levels && i < 32; ++i) {
        // Widened before the multiplication, so that a large plane does not overflow 32 bits.
        const uint64_t plane = uint64_t(dims.x >> i) * (dims.y >> i);
        switch (type) {
            case DDI_TEXTURE_2D:
                bits += plane;
                break;
            case DDI_TEXTURE_3D:
                bits += plane * (dims.z >> i);
                break;
            case DDI_TEXTURE_CUBE:
                // The six faces have the same size; one cube level of 64 x 64 at 32 bits takes 6 x
                // 4096 x 4 = 98304 bytes.
                bits += 6 * plane;
                break;
            default:
                ASSERT_ALWAYS("No valid case for switch variable 'm_type'");
                return 0;
        }
    }
    // Up to here the sum counts texels. Dividing last keeps formats of less than a byte per texel
    // from being rounded down at each level.
    return bits * bitsPerPixel / 8;
}
