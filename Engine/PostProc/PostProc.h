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
// Pair 1 or 2: outline and fill colours.
void PostProcSetSelectionColors(uint32_t pair, const float outline[4], const float fill[4]);
bool PostProcGetSaturation(float* value);
bool PostProcGetColorFilterColors(uint32_t* keyColor, uint32_t* targetColor);
void PostProcResetScreenEffects();
// Once a frame: smooths the overrides, takes the effective values and
// rebuilds the active mask.
void PostProcAdvance(float frameTime);
