#pragma once
// The Direct3D 9 driver layer's device context: the one DxContext, reached
// through s_dxContext, that owns the Direct3D device, the game window, the
// display and back-buffer state and the caches the other parts of the layer
// keep in it; and the entry points between those parts. Everything here
// runs on the driver thread (Engine/Gr/Dev/GrDdi.h).
//
// How the parts meet:
// - The device (DxDevice*) installs the layer as the executor's driver.
//   Every other part handles its command kinds through DxDevSetCommand;
//   a kind without a handler answers GR_RESULT_UNHANDLED.
// - Around device creation, reset, present and destruction the device runs
//   the other parts' work at fixed points in a fixed order (EDxDevHook);
//   each part installs its procedures with DxDevSetHook.
// - The parts call each other's operations declared below directly.

#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/Dev/GrDevCmd.h"
#include "Kits/D3d9/D3d9.h"

#include <cstdint>

struct GrDdiTexture;
struct DxTexture;          // the device textures (DxTexture*)
struct DxBufferAllocator;  // the buffer pools (DxBuffer*)
struct DxVertexDeclCache;  // the vertex declarations (DxVertexDecl*)
struct DxStereoManager;    // the driver's stereo 3D (DxStereo*)
struct DxHud;              // the performance HUD (DxHud*)
class IDxShaderCache;      // the shader cache (DxShaderCache*)
namespace IDx9 {
class CDxShaderBinary;     // the shader objects (DxShaderObject*)
}

// ---- Adapter ----

// Capability bits of an adapter (DxAdapter::devCaps).
enum : uint32_t {
    GR_DEVCAP_BLEND_2101010 = 0x1,  // blending into D3DFMT_A2B10G10R10 (format probe)
    GR_DEVCAP_ALPHA_TO_COVERAGE = 0x2,
    GR_DEVCAP_CUBE_POINT_MIP = 0x4,  // mip-mapped cube textures
    GR_DEVCAP_DEPTH_TEXTURE = 0x8,   // GR_FORMAT_D24 has a format (format probe)
    GR_DEVCAP_DEPTH_RAWZ = 0x10,     // ... and it is RAWZ
    GR_DEVCAP_ANISOTROPY = 0x20,
    GR_DEVCAP_LINEAR_MIP = 0x40,
    GR_DEVCAP_GAMMA_RAMP = 0x80,
    GR_DEVCAP_HARDWARE = 0x100,
    GR_DEVCAP_INSTANCING = 0x200,
    GR_DEVCAP_MULTISAMPLE_2 = 0x400,
    GR_DEVCAP_MULTISAMPLE_3 = 0x800,
    GR_DEVCAP_MULTISAMPLE_4 = 0x1000,
    GR_DEVCAP_NONPOW2 = 0x2000,
    GR_DEVCAP_BLEND_FLOAT16 = 0x4000,  // blending into D3DFMT_A16B16G16R16F (format probe)
    GR_DEVCAP_PS_11 = 0x8000,
    GR_DEVCAP_PS_14 = 0x10000,
    GR_DEVCAP_PS_20 = 0x20000,
    GR_DEVCAP_PS_30 = 0x40000,
    GR_DEVCAP_REFERENCE = 0x80000,
    GR_DEVCAP_RENDER_TARGETS = 0x100000,       // some texture format renders (format probe)
    GR_DEVCAP_RENDER_TARGET_ALPHA = 0x200000,  // ... one with alpha
    GR_DEVCAP_SHADOWMAP = 0x400000,
    GR_DEVCAP_STENCIL = 0x800000,  // never in devCaps: added to the published value
    GR_DEVCAP_STEREO = 0x1000000,
    GR_DEVCAP_VS_11 = 0x2000000,
    GR_DEVCAP_VS_20 = 0x4000000,
    GR_DEVCAP_VS_30 = 0x8000000,
    GR_DEVCAP_VERTEX_RG1616F = 0x10000000,  // vertex textures of GR_FORMAT_RG_1616F (format probe)
    GR_DEVCAP_VERTEX_RG3232F = 0x20000000,
    GR_DEVCAP_VALID = 0x80000000,
    GR_DEVCAP_SHADER_MODEL_3 = GR_DEVCAP_PS_30 | GR_DEVCAP_VS_30,
};

// Compatibility flags of an adapter (DxAdapter::compatFlags): driver
// workarounds the binding's rules switch on.
enum : uint32_t {
    COMPAT_NO_CLIP_PLANES = 0x1,              // planes folded into the projection
    COMPAT_WINDOW_SETS_CURSOR = 0x2,          // the window handles the set-cursor message
    COMPAT_RENDER_TARGET_DISPLAY_DEPTH = 0x4,  // 16-bit texture targets only on a 16-bit display
    COMPAT_NO_ANISOTROPY = 0x10,
    COMPAT_DISABLE_HARDWARE_VERTEX_PROCESSING = 0x40,
    COMPAT_PLAIN_BUFFER_LOCKS = 0x100,
    COMPAT_NO_MULTISAMPLE = 0x200,
    COMPAT_NO_PIXEL_SHADERS = 0x800,
    COMPAT_NO_RENDER_TARGET_TEXTURES = 0x1000,
    COMPAT_NO_RESET_COMMAND = 0x2000,         // GR_CMD_RESET does not reset
    COMPAT_DEPTH_16_OUTSIDE_FULLSCREEN = 0x4000,
    COMPAT_NO_32BIT_TEXTURES = 0x8000,        // no RGB 888, ARGB 8888 or XRGB 8888 textures
    COMPAT_NO_VERTEX_SHADERS = 0x10000,
    COMPAT_NO_WINDOWED = 0x40000,             // a windowed mode runs full screen
    COMPAT_CLEAR_BACK_BUFFER = 0x80000,       // clears of the back buffer always clear colour
    COMPAT_SOFTWARE_VERTEX_SHADERS = 0x1000000,
    COMPAT_VIDEO_MEMORY_16MB = 0x2000000,
    COMPAT_VIDEO_MEMORY_64MB = 0x4000000,
};

// One display adapter of the enumeration (DxAdapter*), with what the
// binding's compatibility rules filled in (DxBinding*).
struct DxAdapter {
    uint32_t ordinal;
    uint32_t compatFlags;  // COMPAT_*
    D3DDEVTYPE deviceType;
    uint32_t devCaps;  // GR_DEVCAP_*
    uint32_t driverVersionLow;
    uint32_t driverVersionHigh;
    uint32_t deviceId;
    uint32_t vendorId;
    uint32_t maxUserClipPlanes;
    uint32_t maxVertexShaderConsts;  // 96..256; 0 without vertex shaders
    uint32_t vertexShaderLimit;      // 128 with vertex shaders, else 0
    uint32_t nonMaskableMultisample;  // 1 when the non-maskable type is used
    const uint32_t* multisampleQuality;  // four quality levels by antialias level
    uint32_t tuningA;  // metric GR_METRIC_TUNING_A
    uint32_t tuningB;  // metric GR_METRIC_TUNING_B
    uint32_t pixelShaderVersion;   // D3DPS_VERSION
    uint32_t textureStages;
    uint32_t vertexShaderVersion;  // D3DVS_VERSION
    uint64_t videoMemory;          // bytes
};

// ---- The context ----

struct DxClipPlane {
    float p[4];  // a, b, c, d
};

// A light table entry: the form (0 a 32-byte record, 2 a 96-byte one)
// and the record.
struct DxLightSlot {
    uint32_t form;
    uint8_t data[96];
};

struct DxWindSlot {
    uint32_t reserved;  // 0
    uint8_t data[24];
};

struct DxContext {
    // Adapter: a copy of the enumeration's record, taken at initialisation.
    DxAdapter desc{};

    // Device.
    IDirect3DDevice9* device = nullptr;
    uint32_t devMode = 0;  // GR_MODE_*
    bool devLost = false;  // lost, or its creation or reset failed
    bool inScene = false;
    bool driverError = false;  // a call answered D3DERR_DRIVERINTERNALERROR; reported at present
    bool drawInBatch = false;  // a draw batch is drawing: the buffer pools must stay
    D3DDISPLAYMODE displayMode{};  // after every creation and reset; its format is the back buffer's
    D3DSURFACE_DESC backBufferDesc{};  // back buffer 0 after the last successful change
    IDirect3DSurface9* backBuffer = nullptr;    // fetched on demand, released at every present
    IDirect3DSurface9* depthStencil = nullptr;  // likewise
    D3DFORMAT depthFormat = D3DFMT_UNKNOWN;  // D3DFMT_D24S8 or D3DFMT_D16
    bool stencil = false;  // depthFormat is D3DFMT_D24S8
    bool softwareVertexProcessing = false;
    D3DMULTISAMPLE_TYPE multiSampleType = D3DMULTISAMPLE_NONE;
    uint32_t multiSampleQuality = 0;
    uint64_t videoMemory = 0;  // bytes, copied from the adapter after every change
    uint32_t gpuBoneLimit = 0;
    uint32_t shaderQuality = 0;  // metric GR_METRIC_SHADER_QUALITY, 3 when unset
    float sceneTime = 0;  // seconds within an eight-hour cycle, at every present
    uint32_t frameCounter = 0;  // 1 at start, never 0
    uint64_t textureBytesFrame = 0;  // textures bound during the frame
    uint64_t textureVideoMemory = 0;  // default and managed pool textures

    // Game window (DxWindow*).
    HWND devWindow = nullptr;
    D3DDISPLAYMODE desktopMode{};
    WinRect workArea{};
    WinRect backBufferRect{};  // screen coordinates
    WinRect frameBorders{};  // widths between the window and its client area
    HCURSOR cursor = nullptr;
    int32_t cursorHotX = 0;
    int32_t cursorHotY = 0;
    uint32_t stickyKeysSize = 0;  // the saved sticky-keys record; 0 when none
    uint32_t stickyKeysFlags = 0;

    // Device state commands (DxState*).
    GrDdiTexture* renderTarget = nullptr;  // null: the back buffer
    bool depthDisabled = false;
    IDirect3DSurface9* nullTarget = nullptr;  // format NULL, for the shadow-map path
    uint32_t nullTargetWidth = 0;
    uint32_t nullTargetHeight = 0;
    float viewport[4] = {0, 0, 1, 1};  // left, bottom, right, top fractions
    uint32_t clipPlanes = 0;
    TFArray<DxClipPlane> planes;
    int32_t clipFrustumId = -1;
    float fog[6][4] = {};  // A - B, B, C, the scalar four times, the three ranges' scale and offset
    uint32_t fogMode = 0;
    uint32_t switchA = 0;  // GR_CMD_SET_SWITCH_A
    uint32_t switchB = 0;  // GR_CMD_SET_SWITCH_B
    float globalVector[3] = {};
    float globalDirection[8] = {};  // x, y, z, length, unit vector times scale, scale
    IDirect3DSurface9* readBack = nullptr;  // system memory, kept between read-backs
    uint32_t readBackWidth = 0;
    uint32_t readBackHeight = 0;
    D3DFORMAT readBackFormat = D3DFMT_UNKNOWN;

    // Vertex declarations (DxVertexDecl*).
    DxVertexDeclCache* vertexDecls = nullptr;
    uint32_t vertexCode = 0;  // the code whose declaration is bound

    // Buffer pools (DxBuffer*).
    DxBufferAllocator* bufferAllocator = nullptr;

    // Device textures (DxTexture*).
    TList<DxTexture> textures{0};  // every texture of the context; the link is DxTexture's first member
    uint32_t texSupported = 0;  // bit per GR_FORMAT_*: the device samples it
    uint32_t texSupportedRenderTargets = 0;
    uint32_t texSupportedVertex = 0;  // sampled by vertex shaders
    uint32_t texSupportedD24 = 0;  // the GR_FORMAT_D24 bit only
    DxTexture* pixelSamplers[16] = {};  // bound by DxTextureSetSamplers
    uint32_t pixelSamplerCount = 0;
    DxTexture* vertexSamplers[4] = {};
    uint32_t vertexSamplerCount = 0;

    // Stereo 3D (DxStereo*).
    DxStereoManager* devStereoManager = nullptr;
    IDirect3DTexture9* stereoTexture = nullptr;  // default pool, 8 x 1 of D3DFMT_A32B32G32R32F

    // Performance HUD (DxHud*): from its first switching on to the device's end.
    DxHud* hud = nullptr;

    // Shader states (DxShaderState*). Render states are cached by the state
    // mirror; samplers and stages here. The masks are the last block's.
    uint32_t renderStateMask[2] = {};
    uint32_t samplerStateMask[16] = {};
    uint32_t samplerStates[16][32] = {};
    uint32_t stageStateMask[8] = {};
    uint32_t stageStates[8][32] = {};
    float pixelShadow[32][4] = {};   // pixel shader registers 0 to 31
    float vertexShadow[61][4] = {};  // vertex shader registers 0 to 60
    IDirect3DPixelShader9* pixelShader = nullptr;    // bound
    IDirect3DVertexShader9* vertexShader = nullptr;  // bound
    // The built-in pairs by DX_BUILTIN_*; null until created.
    IDirect3DVertexShader9* builtinVertexShaders[3] = {};
    IDirect3DPixelShader9* builtinPixelShaders[3] = {};

    // Shader objects (DxShaderObject*) by shader id, null for none; the
    // shader cache from the first state reset on.
    TFArray<IDx9::CDxShaderBinary*> shaderArray;
    IDxShaderCache* shaderCache = nullptr;
    uint32_t vsGeneratorArg = 0;  // the generator's bone palette size

    // Lights and effect wind of the immediate interface (DxDdi).
    DxLightSlot lights[GR_DDI_LIGHTS] = {};
    DxWindSlot effectWind[GR_DDI_WINDS] = {};
};

// The one context; null while no device exists.
extern DxContext* s_dxContext;
// Set while device changes are applied and while the device is destroyed;
// the window then does not write its moves and sizes into the metrics.
extern bool s_dxUpdating;
// Game windows whose mode is not hidden.
extern uint32_t s_dxVisibleWindows;

// Change bits the driver layer reads beside those of GrDevModes.h.
enum : uint32_t {
    DX_CHANGE_DEVICE = 0x40,      // create or reset the device
    DX_CHANGES_DEVICE = 0x15CD,   // every change that creates or resets the device
    DX_CHANGES_CLIP_PLANES = 0x1042,
    DX_CHANGES_CURSOR = 0x1040,
    DX_CHANGES_GAMMA = 0x1060,
    DX_CHANGES_VIEWPORT = 0x21040,
    DX_CHANGES_SHADERS = 0x14000,  // texture filtering, shader option
};

// ---- Device (DxDevice*) ----

// GR_CMD_APPLY_CHANGES and the window: applies pending display changes
// (change bits of Engine/Gr/Dev/GrDevModes.h); false without a window or
// when creating or resetting the device failed.
bool DxDevApplyChanges(DxContext* context, uint32_t changes);
// Creates the device or resets it; false with devLost set on failure.
bool DxDevCreateOrReset(DxContext* context);
// Opens the scene unless it is open: GR_RESULT_OK, or GR_RESULT_DEVICE_LOST
// when the device is lost and cannot be brought back or BeginScene fails.
// Every command that draws or clears opens the scene through it.
uint32_t DxDevBeginScene(DxContext* context);
// Closes an open scene.
void DxDevEndScene(DxContext* context);
// Releases the cached back-buffer and depth-stencil surfaces.
void DxDevReleaseTargetSurfaces(DxContext* context);
// Publishes devCaps (with GR_DEVCAP_STENCIL when the depth buffer has a
// stencil) as metric GR_METRIC_DEVICE_CAPS of the current mode.
void DxDevPublishCaps(DxContext* context);
// Reports a failed call that nothing else handles as an assertion.
void DxCheckResult(HRESULT result, const char* file, unsigned line);
#define DX_CHECK(result) DxCheckResult((result), __FILE__, __LINE__)

// Resources of other subsystems in the default pool: release runs before
// every reset and at destruction, restore after every creation and reset,
// each in the order registered, after the driver layer's own parts.
using FDxResetProc = void (*)();
void DxDevRegisterResetCallbacks(FDxResetProc release, FDxResetProc restore);

// Work of the other parts that the device runs at fixed points, in this
// order within each point.
enum EDxDevHook : uint32_t {
    // Release of the device's resources, before every creation and reset
    // and at destruction. Entries marked "full" run only at destruction,
    // "partial" only before creation and reset.
    DX_HOOK_RELEASE_CURSOR,          // the game window's hardware cursor
    DX_HOOK_RELEASE_SHADERS,         // the shader objects, the shader cache and the built-in shaders
    DX_HOOK_RELEASE_PLACEHOLDERS,    // full: the placeholder textures
    DX_HOOK_RELEASE_POOL_TEXTURES,   // partial: the default-pool textures
    DX_HOOK_RELEASE_VERTEX_DECLS,
    DX_HOOK_RELEASE_BUFFERS,
    DX_HOOK_RELEASE_QUERIES,
    DX_HOOK_RELEASE_NULL_TARGET,
    DX_HOOK_RELEASE_STEREO_TEXTURE,
    // Restore, after every creation and reset.
    DX_HOOK_RESTORE_DRAW_STATE,
    DX_HOOK_RESTORE_TEXTURES,        // probe the formats, re-create the textures
    DX_HOOK_RESTORE_SHADERS,         // re-create the shader cache and built-in shaders
    // Present, after the frame is shown (or skipped).
    DX_HOOK_FRAME_END_BUFFERS,       // the buffer pools' frame ends
    DX_HOOK_FRAME_END_STEREO,        // the stereo texture follows the frame
    DX_HOOKS,
};
using FDxContextProc = void (*)(DxContext* context);
// Installs the procedure of a hook and answers the one it replaces; null
// empties the slot.
FDxContextProc DxDevSetHook(EDxDevHook hook, FDxContextProc proc);

// The handler of a command kind: context (null before GR_CMD_CREATE_DEVICE
// and for the adapter queries) and the record, whose type is the kind.
// Answers a GR_RESULT_*.
using FDxCommand = uint32_t (*)(DxContext* context, const GrCmd& cmd);
// Installs a kind's handler and answers the one it replaces. The device's
// own kinds (create, destroy, reset, present, apply changes) are not
// replaceable.
FDxCommand DxDevSetCommand(uint32_t type, FDxCommand handler);
// GR_CMD_RELEASE_ID of one id kind (DDI_ID_*).
using FDxReleaseId = void (*)(int32_t id);
FDxReleaseId DxDevSetReleaseId(uint32_t kind, FDxReleaseId handler);

// ---- Binding and adapters (DxBinding*, DxAdapter*) ----

// The Direct3D object, loaded first if there is none; null when it cannot
// be loaded.
IDirect3D9* DxBindGetD3D();
// Loads if needed and counts one more user (also when loading failed);
// whether an object exists.
bool DxBindAddRef();
// One user less; the last unloads.
void DxBindRelease();
// Copies the adapter record of index; false when there is no such adapter.
bool DxEnumGetAdapter(uint32_t index, DxAdapter* dest);

// ---- Game window (DxWindow*) ----

// Registers the window class and creates the window into devWindow; false
// when it cannot be created.
bool DxDevCreateWindow(DxContext* context);
// Destroys the window; devWindow becomes null.
void DxDevDestroyWindow(DxContext* context);
// Unregisters the window class (in the form it was registered).
void DxDevUnregisterWindowClass();
bool DxDevIsWindowMinimized(DxContext* context);
// Shows the window, or hides it in hidden mode.
void DxDevShowWindow(DxContext* context);
// The window's text becomes the device title.
void DxDevUpdateWindowTitle(DxContext* context);
void DxDevSetWindowStyle(DxContext* context);
void DxDevComputeBackBufferRect(DxContext* context);
void DxDevPlaceWindow(DxContext* context);
// Reads the desktop mode and work area; with publish, writes the desktop
// size and refresh rate into every mode's metrics.
void DxDevRefreshDesktopMode(DxContext* context, bool publish);
void DxDevUpdateCursor(DxContext* context);
void DxDevUpdateGammaRamp(DxContext* context);

// ---- Hardware cursor (DxWindowCursor.cpp) ----

// The size of the cursor image.
enum : uint32_t {
    DDI_TEXDIMS_CURSOR_CX = 32,
    DDI_TEXDIMS_CURSOR_CY = 32,
};
// Converts a DDI_TEXDIMS_CURSOR_CX x DDI_TEXDIMS_CURSOR_CY image of a
// GR_FORMAT_* into the cursor image, which the next change of the cursor
// (DX_CHANGES_CURSOR) builds the cursor from; null bits clear it. Another
// size asserts and changes nothing. Answers GR_RESULT_OK.
uint32_t DxDevSetCursorImage(const void* bits, uint32_t format, uint32_t width, uint32_t height);
// Stores the hot spot and rebuilds the cursor at once.
void DxDevSetCursorHotspot(DxContext* context, int32_t x, int32_t y);
// The cursor image: pixels 0xAARRGGBB (GR_FORMAT_ARGB_8888), top row
// first; null while none is set. One for the process.
const uint32_t* DxDevGetCursorImage();
// WM_MOUSEMOVE: the hardware cursor, when there is one, shows over the
// window.
void DxDevShowCursor(DxContext* context);

// ---- Device state (DxState*) ----

// The multisample type and quality the anti-aliasing settings ask for.
void DxDevSelectMultisample(DxContext* context, D3DMULTISAMPLE_TYPE* type, uint32_t* quality);
// Sends the clip planes, transformed by matrix (row-major 4 x 4) unless null.
uint32_t DxDevApplyClipPlanes(DxContext* context, const float* matrix);
// Sends the viewport for the current target.
uint32_t DxDevSetViewport(DxContext* context);
