#pragma once
// The Direct3D 9 kit: the runtime object, adapters, capabilities, display
// modes, the device, surfaces, textures, vertex and index buffers, vertex
// declarations, shaders, queries and states, in the shapes the renderer
// calls. Two backends serve the one interface: OpenGL 4.5 core (on an SDL2
// window, or surfaceless through EGL for tests) and a recording backend that
// logs every call and injects the device's failures. See docs/d3d9.md.
//
// Objects are reference counted: AddRef and Release answer the count after
// the change, and the last Release frees the object. Sub-objects (the level
// surfaces of a texture) share their container's count. Binding an object
// to the device (SetTexture, SetStreamSource, SetRenderTarget...) does not
// change its count; freeing a bound object unbinds it.
//
// Every object is used on the thread that created the device.

#include "Kits/Win32/Win32.h"
#include "Kits/Win32/Win32Com.h"

#include <cstdint>

using D3DCOLOR = uint32_t;

// Results beyond the shared ones.
enum : HRESULT {
    D3D_OK = 0,
    D3DERR_OUTOFVIDEOMEMORY = int32_t(0x8876017C),
    D3DERR_WASSTILLDRAWING = int32_t(0x8876021C),
    D3DERR_DRIVERINTERNALERROR = int32_t(0x88760827),
    D3DERR_NOTFOUND = int32_t(0x88760866),
    D3DERR_MOREDATA = int32_t(0x88760867),
    D3DERR_DEVICELOST = int32_t(0x88760868),
    D3DERR_DEVICENOTRESET = int32_t(0x88760869),
    D3DERR_NOTAVAILABLE = int32_t(0x8876086A),
    D3DERR_INVALIDDEVICE = int32_t(0x8876086B),
    D3DERR_INVALIDCALL = int32_t(0x8876086C),
};
enum : uint32_t { D3D_SDK_VERSION = 32 };

constexpr uint32_t D3dFourCc(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}

enum D3DFORMAT : uint32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_A8R3G3B2 = 29,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_A2B10G10R10 = 31,
    D3DFMT_A8B8G8R8 = 32,
    D3DFMT_X8B8G8R8 = 33,
    D3DFMT_G16R16 = 34,
    D3DFMT_A2R10G10B10 = 35,
    D3DFMT_A16B16G16R16 = 36,
    D3DFMT_A8P8 = 40,
    D3DFMT_P8 = 41,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_A4L4 = 52,
    D3DFMT_V8U8 = 60,
    D3DFMT_V16U16 = 64,
    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D16 = 80,
    D3DFMT_L16 = 81,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    D3DFMT_R16F = 111,
    D3DFMT_G16R16F = 112,
    D3DFMT_A16B16G16R16F = 113,
    D3DFMT_R32F = 114,
    D3DFMT_G32R32F = 115,
    D3DFMT_A32B32G32R32F = 116,
    D3DFMT_DXT1 = D3dFourCc('D', 'X', 'T', '1'),
    D3DFMT_DXT2 = D3dFourCc('D', 'X', 'T', '2'),
    D3DFMT_DXT3 = D3dFourCc('D', 'X', 'T', '3'),
    D3DFMT_DXT4 = D3dFourCc('D', 'X', 'T', '4'),
    D3DFMT_DXT5 = D3dFourCc('D', 'X', 'T', '5'),
    D3DFMT_ATI2 = D3dFourCc('A', 'T', 'I', '2'),  // two-channel block compression
    D3DFMT_INTZ = D3dFourCc('I', 'N', 'T', 'Z'),  // depth-stencil texture read as depth
    D3DFMT_RAWZ = D3dFourCc('R', 'A', 'W', 'Z'),
    D3DFMT_DF24 = D3dFourCc('D', 'F', '2', '4'),
    D3DFMT_DF16 = D3dFourCc('D', 'F', '1', '6'),
    D3DFMT_NULL = D3dFourCc('N', 'U', 'L', 'L'),  // render target without colour storage
    D3DFMT_ATOC = D3dFourCc('A', 'T', 'O', 'C'),  // alpha-to-coverage probe
    D3DFMT_INST = D3dFourCc('I', 'N', 'S', 'T'),  // instancing probe
};

enum D3DDEVTYPE : uint32_t {
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
    D3DDEVTYPE_NULLREF = 4,
};

enum D3DRESOURCETYPE : uint32_t {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
};

enum D3DPOOL : uint32_t {
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3,
};

// 2 to 16 are that many samples.
enum D3DMULTISAMPLE_TYPE : uint32_t {
    D3DMULTISAMPLE_NONE = 0,
    D3DMULTISAMPLE_NONMASKABLE = 1,
    D3DMULTISAMPLE_2_SAMPLES = 2,
    D3DMULTISAMPLE_3_SAMPLES = 3,
    D3DMULTISAMPLE_4_SAMPLES = 4,
    D3DMULTISAMPLE_8_SAMPLES = 8,
    D3DMULTISAMPLE_16_SAMPLES = 16,
};

enum D3DSWAPEFFECT : uint32_t {
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
};

enum D3DBACKBUFFER_TYPE : uint32_t { D3DBACKBUFFER_TYPE_MONO = 0 };

enum D3DPRIMITIVETYPE : uint32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

enum D3DTEXTUREFILTERTYPE : uint32_t {
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
};

enum D3DCUBEMAP_FACES : uint32_t {
    D3DCUBEMAP_FACE_POSITIVE_X = 0,
    D3DCUBEMAP_FACE_NEGATIVE_X = 1,
    D3DCUBEMAP_FACE_POSITIVE_Y = 2,
    D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
    D3DCUBEMAP_FACE_POSITIVE_Z = 4,
    D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
};

enum D3DQUERYTYPE : uint32_t {
    D3DQUERYTYPE_EVENT = 8,      // data: a BOOL-sized uint32_t, non-zero once the GPU passed it
    D3DQUERYTYPE_OCCLUSION = 9,  // data: uint32_t samples that passed
};
// What a state block records; only D3DSBT_ALL is served.
enum D3DSTATEBLOCKTYPE : uint32_t {
    D3DSBT_ALL = 1,
    D3DSBT_PIXELSTATE = 2,
    D3DSBT_VERTEXSTATE = 3,
};
enum : uint32_t {
    D3DISSUE_END = 1,
    D3DISSUE_BEGIN = 2,
    D3DGETDATA_FLUSH = 1,
};

enum D3DTRANSFORMSTATETYPE : uint32_t {
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_TEXTURE0 = 16,  // to D3DTS_TEXTURE7 = 23
    D3DTS_WORLD = 256,
};

enum D3DRENDERSTATETYPE : uint32_t {
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_FOGCOLOR = 34,
    D3DRS_FOGTABLEMODE = 35,
    D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37,
    D3DRS_FOGDENSITY = 38,
    D3DRS_RANGEFOGENABLE = 48,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_WRAP0 = 128,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_FOGVERTEXMODE = 140,
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_AMBIENTMATERIALSOURCE = 147,
    D3DRS_EMISSIVEMATERIALSOURCE = 148,
    D3DRS_VERTEXBLEND = 151,
    D3DRS_CLIPPLANEENABLE = 152,
    D3DRS_POINTSIZE = 154,
    D3DRS_POINTSIZE_MIN = 155,
    D3DRS_POINTSPRITEENABLE = 156,
    D3DRS_POINTSCALEENABLE = 157,
    D3DRS_MULTISAMPLEANTIALIAS = 161,
    D3DRS_MULTISAMPLEMASK = 162,
    D3DRS_POINTSIZE_MAX = 166,
    D3DRS_INDEXEDVERTEXBLENDENABLE = 167,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_TWEENFACTOR = 170,
    D3DRS_BLENDOP = 171,
    D3DRS_SCISSORTESTENABLE = 174,
    D3DRS_SLOPESCALEDEPTHBIAS = 175,
    D3DRS_ANTIALIASEDLINEENABLE = 176,
    D3DRS_TWOSIDEDSTENCILMODE = 185,
    D3DRS_CCW_STENCILFAIL = 186,
    D3DRS_CCW_STENCILZFAIL = 187,
    D3DRS_CCW_STENCILPASS = 188,
    D3DRS_CCW_STENCILFUNC = 189,
    D3DRS_COLORWRITEENABLE1 = 190,
    D3DRS_COLORWRITEENABLE2 = 191,
    D3DRS_COLORWRITEENABLE3 = 192,
    D3DRS_BLENDFACTOR = 193,
    D3DRS_SRGBWRITEENABLE = 194,
    D3DRS_DEPTHBIAS = 195,  // a float's bits
    D3DRS_SEPARATEALPHABLENDENABLE = 206,
    D3DRS_SRCBLENDALPHA = 207,
    D3DRS_DESTBLENDALPHA = 208,
    D3DRS_BLENDOPALPHA = 209,
};
inline constexpr uint32_t D3D_RENDER_STATES = 210;  // one past the highest render state

enum D3DSAMPLERSTATETYPE : uint32_t {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
    D3DSAMP_MIPMAPLODBIAS = 8,  // a float's bits
    D3DSAMP_MAXMIPLEVEL = 9,
    D3DSAMP_MAXANISOTROPY = 10,
    D3DSAMP_SRGBTEXTURE = 11,
};
inline constexpr uint32_t D3D_SAMPLER_STATES = 12;

enum D3DTEXTURESTAGESTATETYPE : uint32_t {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_BUMPENVMAT00 = 7,
    D3DTSS_BUMPENVMAT01 = 8,
    D3DTSS_BUMPENVMAT10 = 9,
    D3DTSS_BUMPENVMAT11 = 10,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_BUMPENVLSCALE = 22,
    D3DTSS_BUMPENVLOFFSET = 23,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
    D3DTSS_COLORARG0 = 26,
    D3DTSS_ALPHAARG0 = 27,
    D3DTSS_RESULTARG = 28,
    D3DTSS_CONSTANT = 32,
};
inline constexpr uint32_t D3D_STAGE_STATES = 33;
inline constexpr uint32_t D3D_TEXTURE_STAGES = 8;

// Samplers: pixel samplers 0-15, the displacement sampler, then four vertex
// samplers.
enum : uint32_t {
    D3D_PIXEL_SAMPLERS = 16,
    D3DDMAPSAMPLER = 256,
    D3DVERTEXTEXTURESAMPLER0 = 257,
    D3D_VERTEX_SAMPLERS = 4,
};

// Render-state values.
enum D3DZBUFFERTYPE : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };
enum D3DFILLMODE : uint32_t { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum D3DSHADEMODE : uint32_t { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2 };
enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DFOGMODE : uint32_t { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };
enum D3DCMPFUNC : uint32_t {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};
enum D3DBLEND : uint32_t {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_SRCALPHASAT = 11,
    D3DBLEND_BOTHSRCALPHA = 12,     // source SRCALPHA, destination INVSRCALPHA
    D3DBLEND_BOTHINVSRCALPHA = 13,  // source INVSRCALPHA, destination SRCALPHA
    D3DBLEND_BLENDFACTOR = 14,
    D3DBLEND_INVBLENDFACTOR = 15,
};
enum D3DBLENDOP : uint32_t {
    D3DBLENDOP_ADD = 1,
    D3DBLENDOP_SUBTRACT = 2,
    D3DBLENDOP_REVSUBTRACT = 3,
    D3DBLENDOP_MIN = 4,
    D3DBLENDOP_MAX = 5,
};
enum D3DSTENCILOP : uint32_t {
    D3DSTENCILOP_KEEP = 1,
    D3DSTENCILOP_ZERO = 2,
    D3DSTENCILOP_REPLACE = 3,
    D3DSTENCILOP_INCRSAT = 4,
    D3DSTENCILOP_DECRSAT = 5,
    D3DSTENCILOP_INVERT = 6,
    D3DSTENCILOP_INCR = 7,
    D3DSTENCILOP_DECR = 8,
};
enum : uint32_t {
    D3DCOLORWRITEENABLE_RED = 0x1,
    D3DCOLORWRITEENABLE_GREEN = 0x2,
    D3DCOLORWRITEENABLE_BLUE = 0x4,
    D3DCOLORWRITEENABLE_ALPHA = 0x8,
};

// Sampler-state values.
enum D3DTEXTUREADDRESS : uint32_t {
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
    D3DTADDRESS_MIRRORONCE = 5,
};

// Texture-stage values.
enum D3DTEXTUREOP : uint32_t {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
    D3DTOP_ADDSIGNED = 8,
    D3DTOP_SUBTRACT = 10,
    D3DTOP_BLENDDIFFUSEALPHA = 12,
    D3DTOP_BLENDTEXTUREALPHA = 13,
    D3DTOP_BLENDCURRENTALPHA = 16,
    D3DTOP_DOTPRODUCT3 = 24,
    D3DTOP_MULTIPLYADD = 25,
    D3DTOP_LERP = 26,
};
enum : uint32_t {
    D3DTA_SELECTMASK = 0x0F,
    D3DTA_DIFFUSE = 0x00,
    D3DTA_CURRENT = 0x01,
    D3DTA_TEXTURE = 0x02,
    D3DTA_TFACTOR = 0x03,
    D3DTA_SPECULAR = 0x04,
    D3DTA_TEMP = 0x05,
    D3DTA_CONSTANT = 0x06,
    D3DTA_COMPLEMENT = 0x10,
    D3DTA_ALPHAREPLICATE = 0x20,
};

// Usages (creation) and usage queries (CheckDeviceFormat).
enum : uint32_t {
    D3DUSAGE_RENDERTARGET = 0x1,
    D3DUSAGE_DEPTHSTENCIL = 0x2,
    D3DUSAGE_WRITEONLY = 0x8,
    D3DUSAGE_SOFTWAREPROCESSING = 0x10,
    D3DUSAGE_DONOTCLIP = 0x20,
    D3DUSAGE_POINTS = 0x40,
    D3DUSAGE_DYNAMIC = 0x200,
    D3DUSAGE_AUTOGENMIPMAP = 0x400,
    D3DUSAGE_QUERY_FILTER = 0x20000,
    D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING = 0x80000,
    D3DUSAGE_QUERY_VERTEXTEXTURE = 0x100000,
};

enum : uint32_t {
    D3DLOCK_READONLY = 0x10,
    D3DLOCK_NOSYSLOCK = 0x800,
    D3DLOCK_NOOVERWRITE = 0x1000,
    D3DLOCK_DISCARD = 0x2000,
    D3DLOCK_DONOTWAIT = 0x4000,
    D3DLOCK_NO_DIRTY_UPDATE = 0x8000,
};

// CreateDevice behaviour flags.
enum : uint32_t {
    D3DCREATE_FPU_PRESERVE = 0x2,
    D3DCREATE_MULTITHREADED = 0x4,
    D3DCREATE_PUREDEVICE = 0x10,
    D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20,
    D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40,
    D3DCREATE_MIXED_VERTEXPROCESSING = 0x80,
};

enum : uint32_t {
    D3DCLEAR_TARGET = 0x1,
    D3DCLEAR_ZBUFFER = 0x2,
    D3DCLEAR_STENCIL = 0x4,
};

enum : uint32_t {
    D3DPRESENT_INTERVAL_DEFAULT = 0,
    D3DPRESENT_INTERVAL_ONE = 0x1,
    D3DPRESENT_INTERVAL_TWO = 0x2,
    D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000,
    D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x1,
    D3DSGR_NO_CALIBRATION = 0,
    D3DSGR_CALIBRATE = 1,
};

// Fixed-function vertex formats (SetFVF).
enum : uint32_t {
    D3DFVF_XYZ = 0x002,
    D3DFVF_XYZRHW = 0x004,
    D3DFVF_NORMAL = 0x010,
    D3DFVF_DIFFUSE = 0x040,
    D3DFVF_SPECULAR = 0x080,
    D3DFVF_TEXCOUNT_MASK = 0xF00,
    D3DFVF_TEXCOUNT_SHIFT = 8,
    D3DFVF_TEX1 = 0x100,
};

// Instancing (SetStreamSourceFreq).
enum : uint32_t {
    D3DSTREAMSOURCE_INDEXEDDATA = 1u << 30,
    D3DSTREAMSOURCE_INSTANCEDATA = 2u << 30,
};

// Capabilities (D3DCAPS9).
enum : uint32_t {
    D3DCAPS2_FULLSCREENGAMMA = 0x20000,
    D3DCAPS2_CANAUTOGENMIPMAP = 0x40000000,
    D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000,
    D3DDEVCAPS_HWRASTERIZATION = 0x80000,
    D3DDEVCAPS_PUREDEVICE = 0x100000,
    D3DPMISCCAPS_CULLNONE = 0x10,
    D3DPMISCCAPS_CULLCW = 0x20,
    D3DPMISCCAPS_CULLCCW = 0x40,
    D3DPMISCCAPS_COLORWRITEENABLE = 0x80,
    D3DPMISCCAPS_BLENDOP = 0x800,
    D3DPMISCCAPS_SEPARATEALPHABLEND = 0x20000,
    D3DPRASTERCAPS_ZTEST = 0x10,
    D3DPRASTERCAPS_ANISOTROPY = 0x20000,
    D3DPRASTERCAPS_SCISSORTEST = 0x1000000,
    D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS = 0x2000000,
    D3DPRASTERCAPS_DEPTHBIAS = 0x4000000,
    D3DPTEXTURECAPS_POW2 = 0x2,
    D3DPTEXTURECAPS_ALPHA = 0x4,
    D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x100,
    D3DPTEXTURECAPS_PROJECTED = 0x400,
    D3DPTEXTURECAPS_CUBEMAP = 0x800,
    D3DPTEXTURECAPS_VOLUMEMAP = 0x2000,
    D3DPTEXTURECAPS_MIPMAP = 0x4000,
    D3DPTEXTURECAPS_MIPVOLUMEMAP = 0x8000,
    D3DPTEXTURECAPS_MIPCUBEMAP = 0x10000,
    D3DPTFILTERCAPS_MINFPOINT = 0x100,
    D3DPTFILTERCAPS_MINFLINEAR = 0x200,
    D3DPTFILTERCAPS_MINFANISOTROPIC = 0x400,
    D3DPTFILTERCAPS_MIPFPOINT = 0x10000,
    D3DPTFILTERCAPS_MIPFLINEAR = 0x20000,
    D3DPTFILTERCAPS_MAGFPOINT = 0x1000000,
    D3DPTFILTERCAPS_MAGFLINEAR = 0x2000000,
    D3DPTFILTERCAPS_MAGFANISOTROPIC = 0x4000000,
};
constexpr uint32_t D3DVS_VERSION(uint32_t major, uint32_t minor) {
    return 0xFFFE0000u | major << 8 | minor;
}
constexpr uint32_t D3DPS_VERSION(uint32_t major, uint32_t minor) {
    return 0xFFFF0000u | major << 8 | minor;
}

// Vertex declarations.
enum D3DDECLTYPE : uint8_t {
    D3DDECLTYPE_FLOAT1 = 0,
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_FLOAT4 = 3,
    D3DDECLTYPE_D3DCOLOR = 4,  // four bytes B, G, R, A read as (R, G, B, A) in 0..1
    D3DDECLTYPE_UBYTE4 = 5,
    D3DDECLTYPE_SHORT2 = 6,
    D3DDECLTYPE_SHORT4 = 7,
    D3DDECLTYPE_UBYTE4N = 8,
    D3DDECLTYPE_SHORT2N = 9,
    D3DDECLTYPE_SHORT4N = 10,
    D3DDECLTYPE_USHORT2N = 11,
    D3DDECLTYPE_USHORT4N = 12,
    D3DDECLTYPE_FLOAT16_2 = 15,
    D3DDECLTYPE_FLOAT16_4 = 16,
    D3DDECLTYPE_UNUSED = 17,
};
enum D3DDECLMETHOD : uint8_t { D3DDECLMETHOD_DEFAULT = 0 };
enum D3DDECLUSAGE : uint8_t {
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_BLENDWEIGHT = 1,
    D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_PSIZE = 4,
    D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_TANGENT = 6,
    D3DDECLUSAGE_BINORMAL = 7,
    D3DDECLUSAGE_TESSFACTOR = 8,
    D3DDECLUSAGE_POSITIONT = 9,
    D3DDECLUSAGE_COLOR = 10,
    D3DDECLUSAGE_FOG = 11,
    D3DDECLUSAGE_DEPTH = 12,
    D3DDECLUSAGE_SAMPLE = 13,
};
struct D3DVERTEXELEMENT9 {
    uint16_t Stream;
    uint16_t Offset;
    uint8_t Type;  // D3DDECLTYPE
    uint8_t Method;
    uint8_t Usage;
    uint8_t UsageIndex;
};
inline constexpr D3DVERTEXELEMENT9 D3DDECL_END = {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};
enum : uint32_t { MAXD3DDECLLENGTH = 64 };  // elements before the terminator

// Structures.
struct D3DDISPLAYMODE {
    uint32_t Width;
    uint32_t Height;
    uint32_t RefreshRate;  // Hz, 0 for the default
    D3DFORMAT Format;
};

struct D3DLARGE_INTEGER {
    uint32_t LowPart;
    int32_t HighPart;
};

struct D3DADAPTER_IDENTIFIER9 {
    char Driver[512];
    char Description[512];
    char DeviceName[32];
    D3DLARGE_INTEGER DriverVersion;  // a.b.c.d: HighPart a << 16 | b, LowPart c << 16 | d
    uint32_t VendorId;
    uint32_t DeviceId;
    uint32_t SubSysId;
    uint32_t Revision;
    uint32_t WHQLLevel;
};

struct D3DCAPS9 {
    D3DDEVTYPE DeviceType;
    uint32_t AdapterOrdinal;
    uint32_t Caps;
    uint32_t Caps2;
    uint32_t Caps3;
    uint32_t PresentationIntervals;
    uint32_t CursorCaps;
    uint32_t DevCaps;
    uint32_t PrimitiveMiscCaps;
    uint32_t RasterCaps;
    uint32_t ZCmpCaps;
    uint32_t SrcBlendCaps;
    uint32_t DestBlendCaps;
    uint32_t AlphaCmpCaps;
    uint32_t ShadeCaps;
    uint32_t TextureCaps;
    uint32_t TextureFilterCaps;
    uint32_t CubeTextureFilterCaps;
    uint32_t VolumeTextureFilterCaps;
    uint32_t TextureAddressCaps;
    uint32_t VolumeTextureAddressCaps;
    uint32_t LineCaps;
    uint32_t MaxTextureWidth;
    uint32_t MaxTextureHeight;
    uint32_t MaxVolumeExtent;
    uint32_t MaxTextureRepeat;
    uint32_t MaxTextureAspectRatio;
    uint32_t MaxAnisotropy;
    float MaxVertexW;
    uint32_t StencilCaps;
    uint32_t FVFCaps;
    uint32_t TextureOpCaps;
    uint32_t MaxTextureBlendStages;
    uint32_t MaxSimultaneousTextures;
    uint32_t VertexProcessingCaps;
    uint32_t MaxActiveLights;
    uint32_t MaxUserClipPlanes;
    uint32_t MaxVertexBlendMatrices;
    uint32_t MaxVertexBlendMatrixIndex;
    float MaxPointSize;
    uint32_t MaxPrimitiveCount;
    uint32_t MaxVertexIndex;
    uint32_t MaxStreams;
    uint32_t MaxStreamStride;
    uint32_t VertexShaderVersion;  // D3DVS_VERSION
    uint32_t MaxVertexShaderConst;
    uint32_t PixelShaderVersion;  // D3DPS_VERSION
    float PixelShader1xMaxValue;
    uint32_t DevCaps2;
    uint32_t NumSimultaneousRTs;
    uint32_t StretchRectFilterCaps;
    uint32_t VertexTextureFilterCaps;
    uint32_t MaxVShaderInstructionsExecuted;
    uint32_t MaxPShaderInstructionsExecuted;
    uint32_t MaxVertexShader30InstructionSlots;
    uint32_t MaxPixelShader30InstructionSlots;
};

struct D3DPRESENT_PARAMETERS {
    uint32_t BackBufferWidth;
    uint32_t BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    uint32_t BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    uint32_t MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    bool Windowed;
    bool EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    uint32_t Flags;  // D3DPRESENTFLAG_*
    uint32_t FullScreen_RefreshRateInHz;
    uint32_t PresentationInterval;  // D3DPRESENT_INTERVAL_*
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    uint32_t Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    uint32_t MultiSampleQuality;
    uint32_t Width;
    uint32_t Height;
};

struct D3DVOLUME_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    uint32_t Usage;
    D3DPOOL Pool;
    uint32_t Width;
    uint32_t Height;
    uint32_t Depth;
};

struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format;  // D3DFMT_VERTEXDATA in the system; unused here
    D3DRESOURCETYPE Type;
    uint32_t Usage;
    D3DPOOL Pool;
    uint32_t Size;
    uint32_t FVF;
};

struct D3DINDEXBUFFER_DESC {
    D3DFORMAT Format;  // D3DFMT_INDEX16 or D3DFMT_INDEX32
    D3DRESOURCETYPE Type;
    uint32_t Usage;
    D3DPOOL Pool;
    uint32_t Size;
};

struct D3DLOCKED_RECT {
    int32_t Pitch;  // bytes per row; for block formats, per row of blocks
    void* pBits;
};

struct D3DBOX {
    uint32_t Left;
    uint32_t Top;
    uint32_t Right;
    uint32_t Bottom;
    uint32_t Front;
    uint32_t Back;
};

struct D3DLOCKED_BOX {
    int32_t RowPitch;
    int32_t SlicePitch;
    void* pBits;
};

struct D3DRECT {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};

struct D3DPOINT {
    int32_t x;
    int32_t y;
};

struct D3DVIEWPORT9 {
    uint32_t X;
    uint32_t Y;
    uint32_t Width;
    uint32_t Height;
    float MinZ;
    float MaxZ;
};

struct D3DCOLORVALUE {
    float r;
    float g;
    float b;
    float a;
};

struct D3DMATERIAL9 {
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power;
};

struct D3DMATRIX {
    float m[4][4];  // row-major, row vectors multiply from the left
};

struct D3DGAMMARAMP {
    uint16_t red[256];
    uint16_t green[256];
    uint16_t blue[256];
};

constexpr D3DCOLOR D3DCOLOR_ARGB(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a & 0xFF) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

// Interfaces.
class IDirect3D9;
class IDirect3DDevice9;

class ID3dUnknown {
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~ID3dUnknown() = default;
};

class IDirect3DResource9 : public ID3dUnknown {
public:
    virtual D3DRESOURCETYPE GetType() = 0;

protected:
    ~IDirect3DResource9() = default;
};

class IDirect3DSurface9 : public IDirect3DResource9 {
public:
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    // rect null: the whole surface.
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const WinRect* rect, uint32_t flags) = 0;
    virtual HRESULT UnlockRect() = 0;

protected:
    ~IDirect3DSurface9() = default;
};

class IDirect3DBaseTexture9 : public IDirect3DResource9 {
public:
    virtual uint32_t GetLevelCount() = 0;

protected:
    ~IDirect3DBaseTexture9() = default;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9 {
public:
    virtual HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT GetSurfaceLevel(uint32_t level, IDirect3DSurface9** surface) = 0;
    virtual HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const WinRect* rect,
                             uint32_t flags) = 0;
    virtual HRESULT UnlockRect(uint32_t level) = 0;
    virtual HRESULT AddDirtyRect(const WinRect* rect) = 0;

protected:
    ~IDirect3DTexture9() = default;
};

class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9 {
public:
    virtual HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, uint32_t level,
                                      IDirect3DSurface9** surface) = 0;
    virtual HRESULT LockRect(D3DCUBEMAP_FACES face, uint32_t level, D3DLOCKED_RECT* locked,
                             const WinRect* rect, uint32_t flags) = 0;
    virtual HRESULT UnlockRect(D3DCUBEMAP_FACES face, uint32_t level) = 0;
    virtual HRESULT AddDirtyRect(D3DCUBEMAP_FACES face, const WinRect* rect) = 0;

protected:
    ~IDirect3DCubeTexture9() = default;
};

class IDirect3DVolumeTexture9 : public IDirect3DBaseTexture9 {
public:
    virtual HRESULT GetLevelDesc(uint32_t level, D3DVOLUME_DESC* desc) = 0;
    // box null: the whole level.
    virtual HRESULT LockBox(uint32_t level, D3DLOCKED_BOX* locked, const D3DBOX* box,
                            uint32_t flags) = 0;
    virtual HRESULT UnlockBox(uint32_t level) = 0;
    virtual HRESULT AddDirtyBox(const D3DBOX* box) = 0;

protected:
    ~IDirect3DVolumeTexture9() = default;
};

class IDirect3DVertexBuffer9 : public IDirect3DResource9 {
public:
    // size 0 with offset 0: the whole buffer.
    virtual HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;

protected:
    ~IDirect3DVertexBuffer9() = default;
};

class IDirect3DIndexBuffer9 : public IDirect3DResource9 {
public:
    virtual HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) = 0;

protected:
    ~IDirect3DIndexBuffer9() = default;
};

class IDirect3DVertexDeclaration9 : public ID3dUnknown {
public:
    // elements null: only the count (terminator included).
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, uint32_t* count) = 0;

protected:
    ~IDirect3DVertexDeclaration9() = default;
};

// Shaders hold their byte code in the published Direct3D 9 token format.
class IDirect3DVertexShader9 : public ID3dUnknown {
public:
    // data null: only the size in bytes.
    virtual HRESULT GetFunction(void* data, uint32_t* bytes) = 0;

protected:
    ~IDirect3DVertexShader9() = default;
};

class IDirect3DPixelShader9 : public ID3dUnknown {
public:
    virtual HRESULT GetFunction(void* data, uint32_t* bytes) = 0;

protected:
    ~IDirect3DPixelShader9() = default;
};

class IDirect3DQuery9 : public ID3dUnknown {
public:
    virtual D3DQUERYTYPE GetType() = 0;
    virtual uint32_t GetDataSize() = 0;
    virtual HRESULT Issue(uint32_t flags) = 0;  // D3DISSUE_*
    // S_OK with the data, S_FALSE while it is not ready yet.
    virtual HRESULT GetData(void* data, uint32_t bytes, uint32_t flags) = 0;

protected:
    ~IDirect3DQuery9() = default;
};

// The device's states (not its render targets and depth buffer): captured
// when the block is made and by Capture, given back to the device by Apply.
// The block holds the objects it captured and, like a default-pool
// resource, keeps Reset from succeeding while it lives.
class IDirect3DStateBlock9 : public ID3dUnknown {
public:
    virtual HRESULT Capture() = 0;
    virtual HRESULT Apply() = 0;

protected:
    ~IDirect3DStateBlock9() = default;
};

class IDirect3DDevice9 : public ID3dUnknown {
public:
    // D3D_OK, D3DERR_DEVICELOST (lost, cannot be reset yet) or
    // D3DERR_DEVICENOTRESET (lost, Reset may bring it back).
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual uint32_t GetAvailableTextureMem() = 0;
    virtual HRESULT EvictManagedResources() = 0;
    virtual HRESULT GetDirect3D(IDirect3D9** d3d) = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
    virtual HRESULT GetDisplayMode(uint32_t swapChain, D3DDISPLAYMODE* mode) = 0;
    // Fails with D3DERR_INVALIDCALL while a default-pool resource lives or a
    // back-buffer or automatic depth-stencil surface is held.
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) = 0;
    virtual HRESULT Present(const WinRect* sourceRect, const WinRect* destRect,
                            HWND destWindowOverride, const void* dirtyRegion) = 0;
    virtual HRESULT GetBackBuffer(uint32_t swapChain, uint32_t backBuffer, D3DBACKBUFFER_TYPE type,
                                  IDirect3DSurface9** surface) = 0;
    virtual HRESULT SetDialogBoxMode(bool enable) = 0;
    virtual void SetGammaRamp(uint32_t swapChain, uint32_t flags, const D3DGAMMARAMP* ramp) = 0;
    virtual void GetGammaRamp(uint32_t swapChain, D3DGAMMARAMP* ramp) = 0;

    // Resources. sharedHandle must be null.
    virtual HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                  D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture,
                                  void* sharedHandle) = 0;
    virtual HRESULT CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth,
                                        uint32_t levels, uint32_t usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                                        void* sharedHandle) = 0;
    virtual HRESULT CreateCubeTexture(uint32_t edgeLength, uint32_t levels, uint32_t usage,
                                      D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DCubeTexture9** texture, void* sharedHandle) = 0;
    virtual HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, void* sharedHandle) = 0;
    virtual HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format,
                                      D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                                      void* sharedHandle) = 0;
    virtual HRESULT CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format,
                                       D3DMULTISAMPLE_TYPE multiSample, uint32_t quality,
                                       bool lockable, IDirect3DSurface9** surface,
                                       void* sharedHandle) = 0;
    virtual HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, uint32_t quality,
                                              bool discard, IDirect3DSurface9** surface,
                                              void* sharedHandle) = 0;
    virtual HRESULT CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format,
                                                D3DPOOL pool, IDirect3DSurface9** surface,
                                                void* sharedHandle) = 0;

    // Copies. UpdateSurface: system memory to default pool; rect null is the
    // whole source, point null the origin.
    virtual HRESULT UpdateSurface(IDirect3DSurface9* source, const WinRect* sourceRect,
                                  IDirect3DSurface9* dest, const D3DPOINT* destPoint) = 0;
    // A render target (not multisampled) into a system-memory surface of the
    // same size and format.
    virtual HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget,
                                        IDirect3DSurface9* dest) = 0;
    virtual HRESULT StretchRect(IDirect3DSurface9* source, const WinRect* sourceRect,
                                IDirect3DSurface9* dest, const WinRect* destRect,
                                D3DTEXTUREFILTERTYPE filter) = 0;
    virtual HRESULT ColorFill(IDirect3DSurface9* surface, const WinRect* rect, D3DCOLOR color) = 0;

    // Targets. Setting render target 0 resets the viewport to the whole target.
    virtual HRESULT SetRenderTarget(uint32_t index, IDirect3DSurface9* surface) = 0;
    virtual HRESULT GetRenderTarget(uint32_t index, IDirect3DSurface9** surface) = 0;
    virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;

    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // rects null with count 0: the whole viewport; rects with count 0:
    // nothing. Clears stay inside the target.
    virtual HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, D3DCOLOR color,
                          float z, uint32_t stencil) = 0;

    // States.
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
    // A viewport may reach past the target, which clips the draws; the depth
    // range is MinZ to max(MaxZ, MinZ + 0.001).
    virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
    virtual HRESULT GetMaterial(D3DMATERIAL9* material) = 0;
    // plane: a, b, c, d in clip space.
    virtual HRESULT SetClipPlane(uint32_t index, const float* plane) = 0;
    virtual HRESULT GetClipPlane(uint32_t index, float* plane) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) = 0;
    virtual HRESULT SetTexture(uint32_t sampler, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT GetTexture(uint32_t sampler, IDirect3DBaseTexture9** texture) = 0;
    virtual HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                         uint32_t value) = 0;
    virtual HRESULT GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                         uint32_t* value) = 0;
    virtual HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) = 0;
    virtual HRESULT GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type,
                                    uint32_t* value) = 0;
    virtual HRESULT SetScissorRect(const WinRect* rect) = 0;
    virtual HRESULT GetScissorRect(WinRect* rect) = 0;

    // Drawing.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex,
                                  uint32_t primitiveCount) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex,
                                         uint32_t minVertexIndex, uint32_t numVertices,
                                         uint32_t startIndex, uint32_t primitiveCount) = 0;
    // The UP draws leave stream 0 and the index buffer unbound.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount,
                                    const void* vertices, uint32_t stride) = 0;
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minVertexIndex,
                                           uint32_t numVertices, uint32_t primitiveCount,
                                           const void* indices, D3DFORMAT indexFormat,
                                           const void* vertices, uint32_t stride) = 0;

    // Vertex input. Elements end with D3DDECL_END.
    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                            IDirect3DVertexDeclaration9** declaration) = 0;
    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;
    virtual HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) = 0;
    // Replaces the declaration with one made from the fixed-function format.
    virtual HRESULT SetFVF(uint32_t fvf) = 0;
    virtual HRESULT GetFVF(uint32_t* fvf) = 0;
    virtual HRESULT SetStreamSource(uint32_t stream, IDirect3DVertexBuffer9* buffer,
                                    uint32_t offset, uint32_t stride) = 0;
    virtual HRESULT GetStreamSource(uint32_t stream, IDirect3DVertexBuffer9** buffer,
                                    uint32_t* offset, uint32_t* stride) = 0;
    virtual HRESULT SetStreamSourceFreq(uint32_t stream, uint32_t setting) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) = 0;
    virtual HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) = 0;

    // Shaders: byte code in tokens, ending with the end token 0x0000FFFF.
    // Null selects the fixed-function pipeline.
    virtual HRESULT CreateVertexShader(const uint32_t* function, IDirect3DVertexShader9** shader) = 0;
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
    virtual HRESULT GetVertexShader(IDirect3DVertexShader9** shader) = 0;
    virtual HRESULT SetVertexShaderConstantF(uint32_t startRegister, const float* data,
                                             uint32_t vector4fCount) = 0;
    virtual HRESULT GetVertexShaderConstantF(uint32_t startRegister, float* data,
                                             uint32_t vector4fCount) = 0;
    virtual HRESULT SetVertexShaderConstantI(uint32_t startRegister, const int32_t* data,
                                             uint32_t vector4iCount) = 0;
    virtual HRESULT SetVertexShaderConstantB(uint32_t startRegister, const int32_t* data,
                                             uint32_t boolCount) = 0;
    virtual HRESULT CreatePixelShader(const uint32_t* function, IDirect3DPixelShader9** shader) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
    virtual HRESULT GetPixelShader(IDirect3DPixelShader9** shader) = 0;
    virtual HRESULT SetPixelShaderConstantF(uint32_t startRegister, const float* data,
                                            uint32_t vector4fCount) = 0;
    virtual HRESULT GetPixelShaderConstantF(uint32_t startRegister, float* data,
                                            uint32_t vector4fCount) = 0;
    virtual HRESULT SetPixelShaderConstantI(uint32_t startRegister, const int32_t* data,
                                            uint32_t vector4iCount) = 0;
    virtual HRESULT SetPixelShaderConstantB(uint32_t startRegister, const int32_t* data,
                                            uint32_t boolCount) = 0;

    // query null: only whether the type is supported.
    virtual HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) = 0;
    // D3DERR_INVALIDCALL for another type than D3DSBT_ALL.
    virtual HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) = 0;

protected:
    ~IDirect3DDevice9() = default;
};

class IDirect3D9 : public ID3dUnknown {
public:
    virtual uint32_t GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(uint32_t adapter, uint32_t flags,
                                         D3DADAPTER_IDENTIFIER9* identifier) = 0;
    virtual uint32_t GetAdapterModeCount(uint32_t adapter, D3DFORMAT format) = 0;
    virtual HRESULT EnumAdapterModes(uint32_t adapter, D3DFORMAT format, uint32_t mode,
                                     D3DDISPLAYMODE* displayMode) = 0;
    // The desktop's mode.
    virtual HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE deviceType,
                                    D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                    bool windowed) = 0;
    // D3D_OK when the format serves the resource type with every usage
    // asked, D3DERR_NOTAVAILABLE when not.
    virtual HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE deviceType,
                                      D3DFORMAT adapterFormat, uint32_t usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
    virtual HRESULT CheckDeviceMultiSampleType(uint32_t adapter, D3DDEVTYPE deviceType,
                                               D3DFORMAT surfaceFormat, bool windowed,
                                               D3DMULTISAMPLE_TYPE multiSampleType,
                                               uint32_t* qualityLevels) = 0;
    virtual HRESULT CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE deviceType,
                                           D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                           D3DFORMAT depthStencilFormat) = 0;
    virtual HRESULT GetDeviceCaps(uint32_t adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) = 0;
    // focusWindow: the game window (null for the surfaceless and recording
    // backends). The parameters may be adjusted (a zero back-buffer size
    // becomes the window's).
    virtual HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                                 uint32_t behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                                 IDirect3DDevice9** device) = 0;

protected:
    ~IDirect3D9() = default;
};

// Reference counting for the backends' objects: the count starts at 1 and
// the last Release calls OnFinalRelease, which deletes the object.
template <class TInterface>
class TD3dRefCounted : public TInterface {
public:
    uint32_t AddRef() override { return ++m_refCount; }
    uint32_t Release() override {
        uint32_t left = --m_refCount;
        if (!left)
            OnFinalRelease();
        return left;
    }

protected:
    virtual ~TD3dRefCounted() = default;
    virtual void OnFinalRelease() { delete this; }

    uint32_t m_refCount = 1;
};

// Backends and the runtime entry.
enum ED3dBackend : uint32_t {
    D3D_BACKEND_GL_WINDOW,       // OpenGL 4.5 core on the SDL2 game window
    D3D_BACKEND_GL_SURFACELESS,  // OpenGL 4.5 core through EGL without a window (tests)
    D3D_BACKEND_RECORD,          // records every call and injects failures; draws nothing
    D3D_BACKENDS,
};
using FD3dCreate = IDirect3D9* (*)(uint32_t sdkVersion);
using FD3dVideoMemory = uint64_t (*)();
// Each backend registers its creation and its video-memory answer from a
// static initialiser.
void D3dRegisterBackend(ED3dBackend backend, FD3dCreate create, FD3dVideoMemory videoMemory);
// The backend that Direct3DCreate9 uses from now on (at start D3D_BACKEND_GL_WINDOW).
void D3dSelectBackend(ED3dBackend backend);
ED3dBackend D3dSelectedBackend();
// A new Direct3D object of the selected backend; null when the SDK version is
// not D3D_SDK_VERSION, the backend is missing or cannot start.
IDirect3D9* Direct3DCreate9(uint32_t sdkVersion);

// Run-time libraries, as the system loads them by name: "d3d9.dll" is this
// kit, whose one entry is "Direct3DCreate9"; DirectDraw ("ddraw.dll"), the
// diagnostics provider ("dxdiagn.dll") and the vendor driver API
// ("nvapi.dll", "nvapi64.dll") are absent, and so is every other library.
struct CD3dModule;
using HD3DMODULE = CD3dModule*;
HD3DMODULE D3dLoadModule(const char* name);
void* D3dGetProcAddress(HD3DMODULE module, const char* name);
void D3dFreeModule(HD3DMODULE module);

// A library that tests stand in for: from now on D3dLoadModule(name)
// answers it and D3dGetProcAddress finds its count named entries (the
// table must outlive the registration). Null name or entries removes the
// one registered. One at a time; none by default.
struct SD3dModuleEntry {
    const char* name;
    void* proc;
};
void D3dRegisterModule(const char* name, const SD3dModuleEntry* entries, uint32_t count);

// What every backend reports (docs/d3d9.md): the capabilities of a hardware
// device, and whether a format serves a resource type with the usage asked
// (the FOURCC formats included).
void D3dKitGetCaps(uint32_t adapter, D3DCAPS9* caps);
bool D3dKitCheckFormat(D3DRESOURCETYPE resourceType, uint32_t usage, D3DFORMAT format);
// The selected backend's dedicated video memory in bytes; 0 when it cannot
// tell.
uint64_t D3dKitVideoMemory();
// The state of a new or reset device.
uint32_t D3dKitDefaultRenderState(D3DRENDERSTATETYPE state, bool autoDepthStencil);
uint32_t D3dKitDefaultSamplerState(D3DSAMPLERSTATETYPE type);
uint32_t D3dKitDefaultStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type);
// Bits per pixel of a format (4 and 8 for the block formats), 0 when unknown.
uint32_t D3dKitFormatBits(D3DFORMAT format);
// Block formats: 4 x 4 blocks, pitches count rows of blocks.
bool D3dKitIsBlockFormat(D3DFORMAT format);
// Bytes of one row of width pixels (of blocks for block formats).
uint32_t D3dKitRowPitch(D3DFORMAT format, uint32_t width);
// Bytes of a width x height level.
uint32_t D3dKitLevelBytes(D3DFORMAT format, uint32_t width, uint32_t height);

// Names for logs: "D3DFMT_X8R8G8B8", "D3DERR_DEVICELOST"...; unknown values
// give null.
const char* D3dFormatName(D3DFORMAT format);
const char* D3dResultName(HRESULT result);

// The recording backend. Its journal is process-wide and shared by every
// object it makes: the call log, the injected failures and the adapter it
// pretends to have. Objects are named in the log by kind and creation
// number ("d3d1", "dev1", "tex3", "surf4"...; "null" for none).
//
// A log line per call: Object.Method(arguments) and, for calls with a result,
// " -> " and the result's name, followed by the created object's name when
// the call made one, e.g.
//   dev1.CreateTexture(64, 64, 1, 0x1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT) -> D3D_OK tex2
//   dev1.SetRenderState(D3DRS_ZENABLE, 1) -> D3D_OK
// Enumerations print by name, flags and colours in hexadecimal, floats with
// %g, structures in braces.
enum ED3dRecordFault : uint32_t {
    D3D_FAULT_LOST_AT_NEXT_CALL,  // the next device call fails with D3DERR_DEVICELOST; lost after it
    D3D_FAULT_LOST_AT_PRESENT,    // the next Present fails with D3DERR_DEVICELOST; lost after it
    D3D_FAULT_NOT_RESET,          // the device is lost now and can be reset
    D3D_FAULT_OUT_OF_VIDEO_MEMORY,  // the next resource creation fails with D3DERR_OUTOFVIDEOMEMORY
    D3D_FAULT_DRIVER_INTERNAL_ERROR,  // the next device call fails with D3DERR_DRIVERINTERNALERROR
    D3D_FAULT_CREATE_DEVICE,      // the next CreateDevice fails with D3DERR_NOTAVAILABLE
    D3D_FAULT_RESET,              // the next Reset fails with D3DERR_NOTAVAILABLE; the device waits for a reset
};
// A lost device answers D3DERR_DEVICELOST to TestCooperativeLevel, Reset,
// Present, GetRenderTargetData and query data, until it can be reset
// (D3D_FAULT_NOT_RESET or D3dRecordAllowReset); then TestCooperativeLevel
// answers D3DERR_DEVICENOTRESET until a Reset succeeds, and a failed Reset
// leaves it there. Other calls succeed.
//
// The backend also checks what the system's runtime would refuse
// (D3DERR_INVALIDCALL): draws outside BeginScene/EndScene or without vertex
// input, nested scenes, Present inside a scene, locks of unlockable or
// locked resources, a Reset while default-pool resources or back-buffer
// surfaces are held, bad registers, samplers and states. Clear and
// ColorFill fill 32-bit targets with the colour; GetRenderTargetData,
// UpdateSurface and StretchRect between surfaces of one size and format copy
// the bits.

// Forgets the log, the faults and the adapter settings (objects stay).
void D3dRecordReset();
// The log since the last reset or clear, a line per call, each ended by "\n".
// Valid until the next call of the backend.
const char* D3dRecordLog();
void D3dRecordClearLog();
// Arms a fault for its next count occasions (count 1 for the state faults).
void D3dRecordInjectFault(ED3dRecordFault fault, uint32_t count = 1);
// The next count calls of a method (named as in the log: "CreateTexture",
// "Lock", "Direct3DCreate9"...) on any object fail with result; a failing
// Direct3DCreate9 answers null.
void D3dRecordFailCall(const char* method, HRESULT result, uint32_t count = 1);
// A lost device becomes one that can be reset.
void D3dRecordAllowReset();
// Objects of the backend alive now (the Direct3D objects included).
uint32_t D3dRecordLiveObjects();

// The adapter the recording backend pretends to have; by default one adapter
// with the kit's capabilities and formats, a 1920 x 1080 desktop at 60 Hz in
// D3DFMT_X8R8G8B8 and the modes 640 x 480, 800 x 600, 1024 x 768,
// 1280 x 720, 1280 x 1024 and 1920 x 1080 at 60 Hz.
void D3dRecordSetAdapterCount(uint32_t count);
void D3dRecordSetCaps(const D3DCAPS9& caps);
void D3dRecordSetIdentifier(const D3DADAPTER_IDENTIFIER9& identifier);
void D3dRecordSetDesktopMode(const D3DDISPLAYMODE& mode);
// Modes of D3DFMT_X8R8G8B8; modes are copied.
void D3dRecordSetModes(const D3DDISPLAYMODE* modes, uint32_t count);
// Overrides the kit's answer for one format: the usages it serves (any
// resource type); D3D_RECORD_FORMAT_NONE makes it unsupported.
enum : uint32_t { D3D_RECORD_FORMAT_NONE = 0x80000000 };
void D3dRecordSetFormatUsages(D3DFORMAT format, uint32_t usages);
// Multisample types served (bit n: n samples; bit 1 the non-maskable type)
// and the quality levels each reports.
void D3dRecordSetMultiSample(uint32_t typeMask, uint32_t qualityLevels);
// Occlusion queries report this many samples.
void D3dRecordSetOcclusionSamples(uint32_t samples);
// An occlusion query ended from now on answers S_FALSE to this many polls
// before its samples (0 by default).
void D3dRecordSetOcclusionDelay(uint32_t polls);
// The video memory the backend reports (0 until set).
void D3dRecordSetVideoMemory(uint64_t bytes);
