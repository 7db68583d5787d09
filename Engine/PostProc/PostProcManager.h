#pragma once
// What the passes and the screen-effect parameters share with the manager:
// the active mask, the frame's surface check, the pass drawing procedure
// over the material cache, the hooks other modules fill and the effective
// screen-effect values.

#include "Engine/Gr/GrMaterial.h"
#include "Engine/PostProc/PostProc.h"

#include <cstdint>

// Rows of the material cache; each pass searches its own.
enum : uint32_t { POST_CACHE_ROWS = 43 };
// The textures a pass may name.
enum : uint32_t { POST_PASS_TEXTURES = 3 };
// Mesh selectors of a pass.
enum : uint32_t { POST_MESH_QUAD = 0, POST_MESH_GRID = 1 };

// Written by PostProcAdvance.
void PostProcSetActiveMask(uint32_t active);
// Whether a bit is both enabled and active.
bool PostProcIsOn(uint32_t bit);

// The surface-set check of a frame, then the 2D renderer's pass
// projection; false when the set could not be had.
bool PostProcBeginTargets();

// One pass: destination slot, cache row, built-in material (POST_PACK_*),
// source textures, mesh and the two material option words.
struct PostProcPass {
    uint32_t destination;
    uint32_t row;
    unsigned pack;
    uint32_t textureCount;
    CIGrTexture* textures[POST_PASS_TEXTURES];
    uint32_t mesh;
    uint32_t keyLow;
    uint32_t keyHigh;
};
void PostProcDrawPass(const PostProcPass& pass);
// The pass's cached material (no reference added), created on the first
// request of its pack, mesh and textures; null when it cannot be made.
CIGrMaterial* PostProcCacheGetMaterial(const PostProcPass& pass);
uint32_t PostProcCacheCountMaterials();

// Steps other modules fill; an empty hook does nothing.
using FPostProcComputeLoad = void (*)(CIGrDevice* device);
using FPostProcComputeUnload = void (*)();
using FPostProcAntiAlias = void (*)(uint32_t sourceSlot, uint32_t destinationSlot);
struct PostProcHooks {
    FPostProcComputeLoad computeLoad;
    FPostProcComputeUnload computeUnload;
    FPostProcAntiAlias antiAlias;  // while empty the pass chain treats POST_FLAG_ANTIALIAS as off
};
void PostProcSetHooks(const PostProcHooks& hooks);
const PostProcHooks& PostProcGetHooks();

// The effective screen-effect values of this frame.
struct PostProcEffects {
    float bloomTint[4];
    float bloomThreshold[4];
    float bloomGain;
    uint32_t bloomScreenBlend;
    uint32_t bloomIntensity;
    float zoomWeight;
    float zoomScale;
    float warpAmount;
    float warpPhase;
    float warpOffset[2];
    float saturationWeight;
    float tintWeight;
    float falloffWeight;
    float targetColor[3];
    float keyColor[3];
    float focusNear;
    float focusRange;
    float depthScale;
    float sunPosition[2];
};
const PostProcEffects& PostProcGetEffects();
// The selection colours as last set: class 1 outline and fill (pair 1),
// class 0 outline and fill (pair 2).
void PostProcGetSelectionColors(float colors[4][4]);
