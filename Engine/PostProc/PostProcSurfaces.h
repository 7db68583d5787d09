#pragma once
// The manager's surface set and its binder, and the passes' drawing
// resources (meshes, 2D renderer, material cache), for the manager's own
// files.

#include <cstdint>

class IGrRender2d;

// The memory category of the surfaces and meshes ("Gr Postproc").
enum : unsigned { POST_PROC_MEM_CATEGORY = 43 };

// Bits of the surface mask.
enum : uint32_t {
    POST_SURFACES_BASE = 0x27E,        // scene, work, light, reflection, quarters, depth copy
    POST_SURFACES_OWN_DEPTH = 0x400,   // the manager's depth surface
    POST_SURFACES_SHADOWS = 0x280000,  // both shadow maps
};

// A metric of the device's current mode as it stands (pending changes are
// not applied); 0 while no device or mode exists.
uint32_t PostProcDeviceMetric(uint32_t metric);

// The mask capability detection computed; start-up adds it to the set's.
void PostProcSurfacesSetMask(uint32_t mask);
uint32_t PostProcSurfacesGetMask();
// Start-up's part: meshes, the mask, the first check (its result is not
// needed), the 2D renderer.
void PostProcSurfacesStartup();
// Flushes, clears the cache, releases the surfaces and the 2D renderer.
void PostProcSurfacesShutdown();
// Builds, revalidates or keeps the set; false when it cannot be had.
bool PostProcSurfacesCheck();
// Whether the set holds its surfaces (built and not failed).
bool PostProcSurfacesUsable();
// Sets the resolution scale and the fixed aspect ratio (0 for none); the
// next check builds the set at the new size.
void PostProcSetResolutionScale(float scale, float aspect);

// Binds a pass's destination without depth (the back buffer keeps the
// device depth buffer).
void PostProcBindForPass(uint32_t slot);
// The letterbox rectangle x0, y0, x1, y1 of a fixed aspect ratio on the
// screen; (0, 0, 1, 1) without one.
void PostProcLetterbox(float rect[4]);

// The 2D renderer, created on first need; PostProcRender2dRelease drops it.
IGrRender2d* PostProcRender2d();
void PostProcRender2dRelease();
// The pass projection (the unit square seen from (0, 0, -1)) captured by
// the 2D renderer.
void PostProcRender2dSetPassProjection();
// Sets the 2D renderer's viewport for a draw into the slot: the letterbox
// rectangle for the back buffer, the full rectangle otherwise.
void PostProcRender2dSetViewportFor(uint32_t slot);

// The meshes, made when missing.
void PostProcMeshesCreate();
void PostProcMeshesRelease();
