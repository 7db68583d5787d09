// What every backend of the kit reports: the capabilities of its hardware
// device, the formats and their usages, and the state of a new device.

#include "Kits/D3d9/D3d9.h"

#include <cstring>

namespace {

// What a format serves.
enum : uint32_t {
    // These bits describe both sides of a format check: what a table row offers and what
    // D3dKitNeeded asks for. They are compared as masks, so each must stay a distinct power of
    // two.
    KIT_TEX = 0x1,       // textures (2D, cube, volume) sampled by pixel shaders
    KIT_SURF = 0x2,      // plain surfaces
    KIT_RT = 0x4,        // render targets
    KIT_DS = 0x8,        // depth-stencil surfaces
    KIT_DSTEX = 0x10,    // depth-stencil textures
    KIT_VTX = 0x20,      // vertex textures
    KIT_BLEND = 0x40,    // blending after the pixel shader
    KIT_FILTER = 0x80,   // filtering other than point
    KIT_AUTOGEN = 0x100, // automatic mip generation
    // Unlike the other bits, this one describes layout rather than use. D3dKitNeeded never asks
    // for it; D3dKitIsBlockFormat reads it to choose how sizes are computed.
    KIT_BLOCK = 0x200,   // 4 x 4 blocks
    KIT_COLOUR = KIT_TEX | KIT_SURF | KIT_RT | KIT_VTX | KIT_BLEND | KIT_FILTER,
};

// One row serves two kinds of question, whether a format may be used in some way and how many
// bytes it takes, so a row may be present for its size alone.
struct SD3dKitFormat {
    D3DFORMAT format;
    // Bits per pixel, averaged over the block for block formats. D3DFMT_DXT1 has 4, so its 16
    // pixels take 4 * 16 / 8 = 8 bytes.
    uint32_t bits;
    // KIT_ bits. With 0 a format fails every usage check, because D3dKitNeeded sets at least one
    // bit for any input.
    uint32_t serves;
};

// Searched from the top and the first match wins, so a second row for a format would have no
// effect. The bits a row leaves out matter as much as those it has: D3DFMT_D24S8 lacks KIT_DSTEX
// and is refused as a depth texture, while D3DFMT_INTZ lacks KIT_FILTER and is refused when
// filtering is queried.
const SD3dKitFormat s_d3dKitFormats[] = {
    {D3DFMT_A8R8G8B8, 32, KIT_COLOUR | KIT_AUTOGEN},
    {D3DFMT_X8R8G8B8, 32, KIT_COLOUR | KIT_AUTOGEN},
    {D3DFMT_R5G6B5, 16, KIT_COLOUR | KIT_AUTOGEN},
    {D3DFMT_X1R5G5B5, 16, KIT_COLOUR | KIT_AUTOGEN},
    {D3DFMT_A1R5G5B5, 16, KIT_COLOUR | KIT_AUTOGEN},
    {D3DFMT_A4R4G4B4, 16, KIT_COLOUR | KIT_AUTOGEN},
    {D3DFMT_A2B10G10R10, 32, KIT_COLOUR},
    {D3DFMT_G16R16, 32, KIT_COLOUR},
    {D3DFMT_A16B16G16R16F, 64, KIT_COLOUR},
    {D3DFMT_G16R16F, 32, KIT_COLOUR},
    {D3DFMT_R16F, 16, KIT_COLOUR},
    {D3DFMT_G32R32F, 64, KIT_COLOUR},
    {D3DFMT_R32F, 32, KIT_COLOUR},
    {D3DFMT_A32B32G32R32F, 128, KIT_COLOUR},
    {D3DFMT_A8, 8, KIT_TEX | KIT_SURF | KIT_VTX | KIT_FILTER | KIT_AUTOGEN},
    {D3DFMT_L8, 8, KIT_TEX | KIT_SURF | KIT_VTX | KIT_FILTER | KIT_AUTOGEN},
    {D3DFMT_A8L8, 16, KIT_TEX | KIT_SURF | KIT_VTX | KIT_FILTER | KIT_AUTOGEN},
    {D3DFMT_V8U8, 16, KIT_TEX | KIT_SURF | KIT_VTX | KIT_FILTER},
    {D3DFMT_DXT1, 4, KIT_TEX | KIT_SURF | KIT_FILTER | KIT_BLOCK},
    {D3DFMT_DXT2, 8, KIT_TEX | KIT_SURF | KIT_FILTER | KIT_BLOCK},
    {D3DFMT_DXT3, 8, KIT_TEX | KIT_SURF | KIT_FILTER | KIT_BLOCK},
    {D3DFMT_DXT4, 8, KIT_TEX | KIT_SURF | KIT_FILTER | KIT_BLOCK},
    {D3DFMT_DXT5, 8, KIT_TEX | KIT_SURF | KIT_FILTER | KIT_BLOCK},
    {D3DFMT_ATI2, 8, KIT_TEX | KIT_FILTER | KIT_BLOCK},
    {D3DFMT_D24S8, 32, KIT_DS},
    {D3DFMT_D24X8, 32, KIT_DS | KIT_DSTEX | KIT_TEX | KIT_FILTER},  // shadow maps compare
    {D3DFMT_D16, 16, KIT_DS},
    {D3DFMT_INTZ, 32, KIT_DS | KIT_DSTEX | KIT_TEX},  // depth read as a value
    {D3DFMT_NULL, 0, KIT_TEX | KIT_SURF | KIT_RT},   // a target that stores no colour
    // Known for their sizes only.
    {D3DFMT_R8G8B8, 24, 0},
    {D3DFMT_R3G3B2, 8, 0},
    {D3DFMT_A8R3G3B2, 16, 0},
    {D3DFMT_X4R4G4B4, 16, 0},
    {D3DFMT_A8B8G8R8, 32, 0},
    {D3DFMT_X8B8G8R8, 32, 0},
    {D3DFMT_A2R10G10B10, 32, 0},
    {D3DFMT_A16B16G16R16, 64, 0},
    {D3DFMT_A8P8, 16, 0},
    {D3DFMT_P8, 8, 0},
    {D3DFMT_A4L4, 8, 0},
    {D3DFMT_V16U16, 32, 0},
    {D3DFMT_D16_LOCKABLE, 16, 0},
    {D3DFMT_D32, 32, 0},
    {D3DFMT_L16, 16, 0},
    {D3DFMT_INDEX16, 16, 0},
    {D3DFMT_INDEX32, 32, 0},
};

// Returns a pointer into the static table, valid for the life of the program, or null for a format
// without a row. Callers must test for null.
const SD3dKitFormat* D3dKitFindFormat(D3DFORMAT format) {
    for (const SD3dKitFormat& entry : s_d3dKitFormats) {
        if (entry.format == format)
            return &entry;
    }
    return nullptr;
}

// Translates a Direct3D resource type and usage into the KIT_ bits a format must have. Usage flags
// not tested here are ignored and cannot make a check fail.
uint32_t D3dKitNeeded(D3DRESOURCETYPE resourceType, uint32_t usage) {
    uint32_t needed = 0;
    bool texture = resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_CUBETEXTURE ||
                   resourceType == D3DRTYPE_VOLUMETEXTURE;
    if (usage & D3DUSAGE_RENDERTARGET)
        needed |= KIT_RT;
    // A target or depth usage replaces the plain KIT_TEX or KIT_SURF demand instead of adding to
    // it, so a render target texture asks for KIT_RT alone. Asking for both usages at once needs
    // KIT_RT and KIT_DS together, which no row offers.
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        needed |= texture ? KIT_DS | KIT_DSTEX : KIT_DS;
    else if (!(usage & D3DUSAGE_RENDERTARGET))
        needed |= texture ? KIT_TEX : KIT_SURF;
    if (usage & D3DUSAGE_QUERY_VERTEXTEXTURE)
        needed |= KIT_VTX;
    if (usage & D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING)
        needed |= KIT_BLEND;
    if (usage & D3DUSAGE_QUERY_FILTER)
        needed |= KIT_FILTER;
    if (usage & D3DUSAGE_AUTOGENMIPMAP)
        needed |= KIT_AUTOGEN;
    return needed;
}

// Render states are passed as 32-bit integers, so a float state must carry the float's bit
// pattern: 1.0f becomes 0x3F800000, not 1.
constexpr uint32_t D3dKitFloatBits(float value) {
    return __builtin_bit_cast(uint32_t, value);
}

}  // namespace

void D3dKitGetCaps(uint32_t adapter, D3DCAPS9* caps) {
    const uint32_t filters = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                             D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MIPFPOINT |
                             D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                             D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    // Clearing comes first, so any capability not assigned below reads as zero, meaning
    // unsupported or none.
    memset(caps, 0, sizeof(*caps));
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->AdapterOrdinal = adapter;
    // The automatic mip claim goes with the KIT_AUTOGEN rows of the format table; change them
    // together.
    caps->Caps2 = D3DCAPS2_FULLSCREENGAMMA | D3DCAPS2_CANAUTOGENMIPMAP;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION |
                    D3DDEVCAPS_PUREDEVICE;
    caps->PrimitiveMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                              D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP |
                              D3DPMISCCAPS_SEPARATEALPHABLEND;
    caps->RasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_ANISOTROPY |
                       D3DPRASTERCAPS_SCISSORTEST | D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS |
                       D3DPRASTERCAPS_DEPTHBIAS;
    // The power-of-two and square-only flags are restrictions, so leaving them out tells
    // applications that textures of other sizes are accepted.
    caps->TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                        D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_VOLUMEMAP |
                        D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPVOLUMEMAP |
                        D3DPTEXTURECAPS_MIPCUBEMAP;
    caps->TextureFilterCaps = filters;
    caps->CubeTextureFilterCaps = filters;
    caps->VolumeTextureFilterCaps = filters;
    caps->VertexTextureFilterCaps = filters;
    // Narrower than the texture filters: a stretch copy offers neither anisotropic nor mip
    // filtering.
    caps->StretchRectFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                                  D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    caps->MaxTextureWidth = 8192;
    caps->MaxTextureHeight = 8192;
    caps->MaxVolumeExtent = 2048;
    caps->MaxTextureRepeat = 8192;
    caps->MaxTextureAspectRatio = 8192;
    caps->MaxAnisotropy = 16;
    caps->MaxVertexW = 1e10f;
    caps->MaxTextureBlendStages = D3D_TEXTURE_STAGES;
    caps->MaxSimultaneousTextures = D3D_TEXTURE_STAGES;
    caps->MaxActiveLights = 8;
    caps->MaxUserClipPlanes = 6;
    caps->MaxVertexBlendMatrices = 4;
    // Kept equal to the D3DRS_POINTSIZE_MAX default in D3dKitDefaultRenderState.
    caps->MaxPointSize = 64.0f;
    caps->MaxPrimitiveCount = 0xFFFFF;
    // A value above 0xFFFF tells applications that 32-bit indices are supported.
    caps->MaxVertexIndex = 0xFFFFFF;
    caps->MaxStreams = 16;
    caps->MaxStreamStride = 508;
    caps->VertexShaderVersion = D3DVS_VERSION(3, 0);
    caps->MaxVertexShaderConst = 256;
    caps->PixelShaderVersion = D3DPS_VERSION(3, 0);
    caps->PixelShader1xMaxValue = 65504.0f;
    caps->NumSimultaneousRTs = 4;
    caps->MaxVShaderInstructionsExecuted = 65535;
    caps->MaxPShaderInstructionsExecuted = 65535;
    caps->MaxVertexShader30InstructionSlots = 32768;
    caps->MaxPixelShader30InstructionSlots = 32768;
}

// Answers from the table alone. A D3DFMT_DXT1 texture queried for filtering needs 0x81 and the row
// has 0x283, so it passes; queried as a vertex texture it needs 0x21, and the missing 0x20 refuses
// it.
bool D3dKitCheckFormat(D3DRESOURCETYPE resourceType, uint32_t usage, D3DFORMAT format) {
    const SD3dKitFormat* entry = D3dKitFindFormat(format);
    // The range test relies on the order of the D3DRESOURCETYPE values. It shuts out vertex and
    // index buffers, so the index formats in the table never pass here.
    if (!entry || resourceType < D3DRTYPE_SURFACE || resourceType > D3DRTYPE_CUBETEXTURE)
        return false;
    // KIT_RT and KIT_DS don't record the resource type, so without this test a volume render
    // target in D3DFMT_A8R8G8B8 would be accepted.
    if (resourceType == D3DRTYPE_VOLUMETEXTURE &&
        (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)))
        return false;
    uint32_t needed = D3dKitNeeded(resourceType, usage);
    // Every needed bit must be present; a partial match is a refusal.
    return (entry->serves & needed) == needed;
}

// Zero means either an unknown format or D3DFMT_NULL, which stores nothing, so the result alone
// can't tell the two apart.
uint32_t D3dKitFormatBits(D3DFORMAT format) {
    const SD3dKitFormat* entry = D3dKitFindFormat(format);
    return entry ? entry->bits : 0;
}

bool D3dKitIsBlockFormat(D3DFORMAT format) {
    const SD3dKitFormat* entry = D3dKitFindFormat(format);
    return entry && (entry->serves & KIT_BLOCK);
}

// Bytes in one row of pixels, or in one row of blocks for block formats. Rows are tightly packed
// with no alignment: five D3DFMT_R8G8B8 pixels give 15 bytes. An unknown format gives 0.
uint32_t D3dKitRowPitch(D3DFORMAT format, uint32_t width) {
    uint32_t bits = D3dKitFormatBits(format);
    // The width is rounded up to whole blocks before multiplying. For D3DFMT_DXT1 at width 10, 13
    // / 4 = 3 blocks, and 3 * 4 * 16 / 8 = 24 bytes.
    if (D3dKitIsBlockFormat(format))
        return (width + 3) / 4 * bits * 16 / 8;
    return (width * bits + 7) / 8;
}

// Size of a single mip level and a single slice. D3DFMT_DXT5 at 6 x 5 has a pitch of 32 and two
// block rows, so 64 bytes. The product is 32 bits wide: 8192 x 8192 at 128 bits a pixel is 1 GiB
// and fits.
uint32_t D3dKitLevelBytes(D3DFORMAT format, uint32_t width, uint32_t height) {
    uint32_t rows = D3dKitIsBlockFormat(format) ? (height + 3) / 4 : height;
    return D3dKitRowPitch(format, width) * rows;
}

uint32_t D3dKitDefaultRenderState(D3DRENDERSTATETYPE state, bool autoDepthStencil) {
    switch (state) {
    // The only default that depends on how the device was created; the rest are constants.
    case D3DRS_ZENABLE: return autoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    case D3DRS_FILLMODE: return D3DFILL_SOLID;
    case D3DRS_SHADEMODE: return D3DSHADE_GOURAUD;
    case D3DRS_ZWRITEENABLE:
    case D3DRS_LASTPIXEL:
    case D3DRS_CLIPPING:
    case D3DRS_LIGHTING:
    case D3DRS_COLORVERTEX:
    case D3DRS_LOCALVIEWER:
    case D3DRS_MULTISAMPLEANTIALIAS: return 1;
    // With the add operation below, source times one plus destination times zero leaves the source
    // colour unchanged.
    case D3DRS_SRCBLEND:
    case D3DRS_SRCBLENDALPHA: return D3DBLEND_ONE;
    case D3DRS_DESTBLEND:
    case D3DRS_DESTBLENDALPHA: return D3DBLEND_ZERO;
    case D3DRS_CULLMODE: return D3DCULL_CCW;
    case D3DRS_ZFUNC: return D3DCMP_LESSEQUAL;
    case D3DRS_ALPHAFUNC:
    case D3DRS_STENCILFUNC:
    case D3DRS_CCW_STENCILFUNC: return D3DCMP_ALWAYS;
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
    case D3DRS_POINTSIZE:
    case D3DRS_POINTSIZE_MIN: return D3dKitFloatBits(1.0f);
    case D3DRS_POINTSIZE_MAX: return D3dKitFloatBits(64.0f);
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
    case D3DRS_CCW_STENCILFAIL:
    case D3DRS_CCW_STENCILZFAIL:
    case D3DRS_CCW_STENCILPASS: return D3DSTENCILOP_KEEP;
    case D3DRS_STENCILMASK:
    case D3DRS_STENCILWRITEMASK:
    case D3DRS_TEXTUREFACTOR:
    case D3DRS_MULTISAMPLEMASK:
    case D3DRS_BLENDFACTOR: return 0xFFFFFFFF;
    case D3DRS_DIFFUSEMATERIALSOURCE: return 1;  // the vertex's first colour
    case D3DRS_SPECULARMATERIALSOURCE: return 2;  // the vertex's second colour
    // One bit for each of red, green, blue and alpha. The four states match the four simultaneous
    // targets in the capabilities.
    case D3DRS_COLORWRITEENABLE:
    case D3DRS_COLORWRITEENABLE1:
    case D3DRS_COLORWRITEENABLE2:
    case D3DRS_COLORWRITEENABLE3: return 0xF;
    case D3DRS_BLENDOP:
    case D3DRS_BLENDOPALPHA: return D3DBLENDOP_ADD;
    // Covers states that start at zero as well as unknown ones, so a new state with another
    // default needs its own case. Float states such as D3DRS_FOGSTART may rest here because 0.0f
    // has all bits clear.
    default: return 0;
    }
}

uint32_t D3dKitDefaultSamplerState(D3DSAMPLERSTATETYPE type) {
    switch (type) {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV:
    case D3DSAMP_ADDRESSW: return D3DTADDRESS_WRAP;
    case D3DSAMP_MAGFILTER:
    case D3DSAMP_MINFILTER: return D3DTEXF_POINT;
    case D3DSAMP_MAXANISOTROPY: return 1;
    // This includes D3DSAMP_MIPFILTER, where 0 is D3DTEXF_NONE: mipmapping is off until the
    // application sets it.
    default: return 0;
    }
}

uint32_t D3dKitDefaultStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type) {
    switch (type) {
    // Only stage 0 starts active, multiplying the texture by the current colour. A disabled colour
    // operation ends the chain, so stage 1 also keeps the later stages out.
    case D3DTSS_COLOROP: return stage ? D3DTOP_DISABLE : D3DTOP_MODULATE;
    case D3DTSS_ALPHAOP: return stage ? D3DTOP_DISABLE : D3DTOP_SELECTARG1;
    case D3DTSS_COLORARG1:
    case D3DTSS_ALPHAARG1: return D3DTA_TEXTURE;
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG2:
    case D3DTSS_COLORARG0:
    case D3DTSS_ALPHAARG0:
    case D3DTSS_RESULTARG: return D3DTA_CURRENT;
    // Each stage starts with the texture coordinate set of its own number, so this default can't
    // be shared between stages.
    case D3DTSS_TEXCOORDINDEX: return stage;
    default: return 0;
    }
}
