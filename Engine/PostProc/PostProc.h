#pragma once
// Post-processing: the manager that turns a rendered 3D view into the final
// image over a fixed set of off-screen surfaces (PostProcManager.cpp), and
// the screen-effect parameters its passes read (PostProc.cpp). One
// instance per process; client context thread only, no locks.

#include "Engine/Gr/Img/ImgFmt.h"

#include <cstdint>

class CIGrCamera;
class CIGrDevice;
class CIGrModel;
class CIGrTexture;
class IGrLightBuffer;

// Bits of the supported, enabled and active masks. 0x80 and 0x1000 are
// reserved.
enum : uint32_t {
    POST_FLAG_BLOOM = 0x2,
    POST_FLAG_DEPTH_BLUR = 0x4,
    POST_FLAG_DEPTH_EDGE_BLUR = 0x8,
    POST_FLAG_DEPTH = 0x10,
    POST_FLAG_WARP = 0x20,
    POST_FLAG_ANTIALIAS = 0x40,
    POST_FLAG_RESERVED_A = 0x80,
    POST_FLAG_LIGHT_BUFFER = 0x100,
    POST_FLAG_LIGHT_SHAFTS = 0x200,
    POST_FLAG_ZOOM_BLEND = 0x400,
    POST_FLAG_SHADOWS = 0x800,
    POST_FLAG_RESERVED_B = 0x1000,
    POST_FLAG_COLOR_FILTER = 0x2000,
    POST_FLAG_SELECTION = 0x4000,
};

// Surface slots. Slot 0 is the back buffer and never holds a texture;
// POST_SURFACE_COUNT means no surface where a slot is optional.
enum : uint32_t {
    POST_SURFACE_BACK_BUFFER = 0,
    POST_SURFACE_SCENE = 1,
    POST_SURFACE_WORK = 2,
    POST_SURFACE_LIGHT = 3,
    POST_SURFACE_REFLECTION = 4,
    POST_SURFACE_QUARTER_A = 5,
    POST_SURFACE_QUARTER_B = 6,
    POST_SURFACE_DEPTH_COPY = 9,
    POST_SURFACE_DEPTH = 10,
    POST_SURFACE_SHADOW = 19,
    POST_SURFACE_SHADOW_BACKLIGHT = 21,
    POST_SURFACE_COUNT = 23,
};

// ---- The manager ----

// Computes the supported, enabled and surface masks from the device's
// capabilities and video memory.
void PostProcDetectCaps();
// Detects the capabilities if not done; when anything is supported builds
// the surface set and, given a device, runs the compute-module hook with
// it; creates the light buffer (when a device exists).
void PostProcStartup(CIGrDevice* device);
void PostProcShutdown();
bool PostProcIsStarted();

uint32_t PostProcGetSupportedMask();
uint32_t PostProcGetEnabledMask();
uint32_t PostProcGetActiveMask();
// Enabled stays a subset of supported. POST_FLAG_SHADOWS also switches the
// scene shaders' shadow lookups on or off.
void PostProcEnable(uint32_t bits);
void PostProcDisable(uint32_t bits);
// Whether any of the bits is enabled.
bool PostProcIsEnabled(uint32_t bits);
// Depth of field: 1 blur, 2 edge-aware blur, anything else off.
void PostProcSetLevel(uint32_t level);
uint32_t PostProcGetLevel();

// Begins a frame on the scene surface (the back buffer when nothing runs)
// and clears depth, and colour too when asked (ARGB 8888).
void PostProcBeginFrame(bool clearColorToo, uint32_t clearColor);
// The world renderers' frame begin: decides whether post-processing runs,
// binds the frame's scene surface and clears it (colour too when flag is
// not 0).
void PostProcBegin(uint32_t flag, uint32_t clearColor);
// Returns to the back buffer with the device depth buffer; the device
// flush's result.
bool PostProcRestoreBackBuffer();
// The scene surface of this frame: POST_SURFACE_BACK_BUFFER or
// POST_SURFACE_SCENE.
uint32_t PostProcGetSceneSurface();

// The surface's texture (no reference added), null when empty.
CIGrTexture* PostProcGetRenderTarget(uint32_t slot);
ImgDims PostProcGetDims(uint32_t slot);
void PostProcSetShadowSize(uint32_t size);
IGrLightBuffer* PostProcGetLightBuffer();
// The resolution scale; the fixed aspect ratio (0 for none) when asked.
float PostProcGetResolutionScale(float* aspect);
bool PostProcIsHighPrecision();

// Binds a colour slot (0 or POST_SURFACE_COUNT: the back buffer) with a
// depth slot (POST_SURFACE_COUNT: the device depth buffer).
void PostProcBindSurface(uint32_t colorSlot, uint32_t depthSlot);
// Binds the slot (with POST_SURFACE_DEPTH when clearFlags has
// GR_CLEAR_DEPTH) and clears it.
void PostProcBindAndClear(uint32_t slot, uint32_t clearFlags, uint32_t clearColor);
// Renders the camera's scene into the slot; the device's frame stamp.
uint32_t PostProcRenderCameraInto(uint32_t slot, CIGrCamera* camera, bool ownDepth, uint32_t renderFlags);
// Draws the models into the slot over the device depth buffer.
void PostProcDrawModelsInto(uint32_t slot, uint32_t count, CIGrModel* const* models);
// Releases the meshes and every cached pass material.
void PostProcClearMaterialCache();

// ---- Passes (PostProcPasses.cpp) and the chain (PostProcChain.cpp) ----

// Runs the pass chain over the scene surface and ends on the back buffer.
void PostProcEnd();
// From the back buffer or the scene surface a device copy between equal
// sizes and without filtering; any other source is drawn.
void PostProcCopy(uint32_t source, uint32_t destination, bool bilinear);
// The source scaled by 1 / (2 - scale) about the centre, blended over the
// destination with alpha = weight (times the source's alpha when asked).
void PostProcBlendScaled(uint32_t source, uint32_t destination, float weight, float scale, bool alphaFromTexture);
void PostProcDepthBlur(uint32_t source, uint32_t destination, uint32_t depth, float depthScale, float focusNear,
                       float focusRange);
void PostProcDepthEdgeBlur(uint32_t source, uint32_t destination, uint32_t depth, float depthScale, float focusNear,
                           float focusRange);
void PostProcDownSample(uint32_t source, uint32_t destination, const float threshold[4]);
void PostProcDownSampleIntensity(uint32_t source, uint32_t destination, const float threshold[4]);
void PostProcBlurHorizontal(uint32_t source, uint32_t destination, float spread, float gain);
void PostProcBlurVertical(uint32_t source, uint32_t destination, float spread, float gain);
void PostProcLightShaftMask(uint32_t source, uint32_t destination);
void PostProcLightShafts(uint32_t source, uint32_t destination, uint32_t mask, const float sunPosition[2],
                         float density, float decay, float weight, float exposure);
void PostProcSelectionMask(uint32_t source, uint32_t destination);

// Option bits of the combine pass.
enum : uint32_t {
    POST_COMBINE_WARP = 0x1,
    POST_COMBINE_SELECTION = 0x2,
    POST_COMBINE_SCREEN_BLEND = 0x4,
    POST_COMBINE_COLOR_FILTER = 0x8,
    POST_COMBINE_SATURATION = 0x10,
};
// The combine material's option word when no option bit is set.
inline constexpr uint32_t POST_COMBINE_NO_OPTIONS = 0x2CC22;
struct PostProcCombineParams {
    uint32_t options;  // POST_COMBINE_*
    uint32_t colorSlot;
    uint32_t bloomSlot;
    uint32_t destination;
    float bloomTint[4];
    float saturationWeight;
    float tintWeight;
    float falloff;
    float sourceColor[3];  // the colour filter's key colour
    float targetColor[3];
    float warpAmount;
    float warpPhase;
    float warpOffset[2];
    // Class 1 outline and fill, class 0 outline and fill.
    float selectionColors[4][4];
};
void PostProcCombine(const PostProcCombineParams& params);
// Draws (0, 0, 0, 0) into the slot.
void PostProcClearSurface(uint32_t slot);

// ---- Anti-aliasing and the compute module (PostProcAntiAlias.cpp) ----

// Filters the source slot into the destination; the source is never the
// back buffer.
void PostProcAntiAlias(uint32_t source, uint32_t destination);
// Loads the compute module with its kernels and a stream; nothing without
// a device object, with a module loaded or when compute fails.
void PostProcLoadComputeModule(CIGrDevice* device);
void PostProcUnloadComputeModule();

// ---- Scene pre-passes and shadow maps (PostProcScene.cpp) ----

// Flags of PostProcRenderScene.
enum : uint32_t { POST_SCENE_LIGHTING = 1, POST_SCENE_SURFACE = 2 };
// Renders a view's pre-passes and scene; sceneSlot POST_SURFACE_COUNT is
// this frame's scene surface. Answers the last scene render's result, or -1
// without POST_SCENE_SURFACE.
int64_t PostProcRenderScene(CIGrCamera* camera, CIGrCamera* reflectionCamera, uint32_t sceneSlot, uint32_t flags);
// Copies the depth surface into the depth copy for the slot's colour
// surface with the camera's depth range.
void PostProcCopyDepth(CIGrCamera* camera, uint32_t slot);
void PostProcReflections(CIGrCamera* reflectionCamera);
// Draws the models seen by the camera into the reflection surface (over
// transparent black, with the depth surface) and blends that picture over
// the destination slot at the opacity (clamped to 0..1) times its alpha.
// Lit (and the light buffer on): first the models' normal-specular-depth
// image and the light buffer, and the models read the light surface.
// Without the surface set the models draw straight onto the bound target.
void PostProcDrawModelsBlended(CIGrCamera* camera, uint32_t count, CIGrModel* const* models, float opacity,
                               bool lit, uint32_t destination);
void PostProcRenderShadows(const float direction[3], bool enabled, float radiusDivisor, uint32_t count,
                           CIGrModel* const* models);
// What the next PostProcRenderShadows gives the shadow comparison: bias is
// added to the map's depth before it is compared, strength is how dark a
// shadowed texel gets (1 loses the whole light, 0 none; clamped). Starts
// at (0, 1).
void PostProcSetShadowBias(float bias, float strength);
// rect is x0, y0, x1, y1 in 0..1.
void PostProcBacklightShadows(const float direction[3], uint32_t count, CIGrModel* const* models,
                              const float rect[4], bool clear);
// The shared shadow-map renderer; lightMatrix receives the light's view
// times projection, transposed (16 floats, row by row).
void PostProcShadowView(const float direction[3], uint32_t colorSlot, uint32_t depthSlot, bool clear,
                        const float rect[4], float radiusDivisor, uint32_t count, CIGrModel* const* models,
                        float lightMatrix[16]);
void PostProcSetAmbientMode(uint32_t mode);
// The gradient is held without a reference; range is near, far.
void PostProcSetDepthOverlay(CIGrTexture* gradient, const float range[2]);

// ---- Screen-effect parameters ----

// Colours in 32-bit values are blue in byte 0, green 1, red 2.
void PostProcSetBloom(const float tint[4], const float threshold[4], float gain, uint32_t screenBlend,
                      uint32_t intensity);
void PostProcBlendBloom(float level);
void PostProcSetZoomBlend(float weight, float scale);
void PostProcBlendZoomBlend(float weight, float scale);
void PostProcSetWarp(float offsetX, float offsetY, float amount, float phase);
void PostProcBlendWarp(float amount);
void PostProcSetColorFilterBase(uint32_t targetColor, uint32_t keyColor, float tintWeight, float falloffWeight,
                                float saturationWeight);
void PostProcSetColorFilter(uint32_t targetColor, uint32_t keyColor, float tintWeight, float falloffWeight,
                            float saturationWeight);
// The master fade towards 1 (on) or 0 (off) over the time in seconds; a
// time of 0 or less jumps at once.
void PostProcScreenEffectOn(float time);
void PostProcScreenEffectOff(float time);
void PostProcSetDepthFocus(float nearValue, float rangeValue);
void PostProcSetDepthScale(float scale);
void PostProcSetSunPosition(float x, float y);
// A word of the post-processing state that the sky reads: non-zero while
// the sun cards are to stay hidden (a pass that draws the sky without its
// sun). 0 at start.
void PostProcSetStateFlag(uint32_t flag);
uint32_t PostProcGetStateFlag();
// Pair 1 or 2: outline and fill colours.
void PostProcSetSelectionColors(uint32_t pair, const float outline[4], const float fill[4]);
// The outline styles of the models' render flags: style 1 (selection,
// flag 0x80) is pair 1, style 2 (hover, flag 0x40) pair 2; each takes the
// outline colour (its alpha the outline's weight) and the interior colour.
void PostProcSetOutlineStyle1(const float outline[4], const float interior[4]);
void PostProcSetOutlineStyle2(const float outline[4], const float interior[4]);
bool PostProcGetSaturation(float* value);
bool PostProcGetColorFilterColors(uint32_t* keyColor, uint32_t* targetColor);
void PostProcResetScreenEffects();

// ---- Environment parameters (PostProcEnv.cpp) ----

// What the map's environment hands the post-processing each frame besides
// the screen-effect bases above: the coloured light rings of the light
// buffer and the depth flattening.
struct PostProcEnvParams {
    CIGrTexture* ringsTexture;  // held without a reference; null for none
    float ringsRange[2];        // near, far
    uint32_t ringsEnabled;
    uint32_t flatteningFlag;
    float flatteningRange[2];
    float flatteningCharacterRange[2];
};
const PostProcEnvParams& PostProcGetEnvParams();
// The ring texture is held without a reference until the next call or reset.
void PostProcSetLightBufferRings(CIGrTexture* texture, const float range[2]);
void PostProcSetRingsEnabled(uint32_t enabled);
void PostProcSetFlattening(uint32_t flag, const float range[2], const float characterRange[2]);
// Every parameter the environment sets back to its default: no glow, warp
// or tint, saturation 1, focus 6000 over 4000, the default flattening and no
// rings.
void PostProcResetEnvParams();
// Once a frame: smooths the overrides, takes the effective values and
// rebuilds the active mask.
void PostProcAdvance(float frameTime);
