/*
 * Fills a PrefGraphics in one of two ways, from a fixed preset row or by rating the machine. The
 * rating starts from high settings, lets the shader class, the adapter class and the video memory
 * adjust them in that order, and clamps the sums at the end. Nothing is stored in the preferences
 * here; the caller owns the struct and decides what to do with it.
 */
#include "Game/Pref/PrefKeys.h"

#include "Core/Common/Assert.h"

#include <algorithm>

bool PrefKeysGetGraphicsPreset(int32_t graphicsPreset, uint32_t addressSpaceMib,
                               PrefGraphics* graphics) {
    // Is 1 below the threshold, so it doubles as the texture level of presets 3 and 4.
    const int32_t small = addressSpaceMib < PREF_GRAPHICS_SMALL_ADDRESS_SPACE_MIB ? 1 : 0;
    const int32_t notSmall = 1 - small;
    // Fields: anti-alias, composite, cinema, decal, prop, depth, reflections,
    // shader, shadow, terrain, texture.
    switch (graphicsPreset) {
    case 0: *graphics = {0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2}; return true;
    case 1: *graphics = {0, 0, 1, 0, 0, 1, 0, 1, 1, 1, 1}; return true;
    case 2: *graphics = {0, 0, 0, 0, 0, 2, 1, 2, 2, 1, 1}; return true;
    case 3: *graphics = {1, 0, 0, 1, 1, 2, 1, 3, 3, 2, small}; return true;
    // On a small address space the row is still written, with composite 0 and texture 1, and the
    // false result tells the caller that the preset does not fit.
    case 4: *graphics = {1, notSmall, 0, 1, 1, 2, 2, 3, 4, 2, small}; return notSmall != 0;
    // An unknown preset leaves *graphics as it was.
    default: ASSERT_SWITCH_DEFAULT(graphicsPreset); return false;
    }
}

namespace {

// Assigns where the later steps subtract, so it must run first or it would wipe out their
// reductions. Classes above 1 keep the starting values.
void PrefKeysApplyShaderClass(uint32_t shaderClass, PrefGraphics* graphics) {
    if (shaderClass == 0) {
        graphics->reflections = 0;
        graphics->shadowQuality = 0;
        graphics->terrainQuality = 0;
    } else if (shaderClass == 1) {
        graphics->reflections = 1;
        graphics->shadowQuality = 2;
        graphics->terrainQuality = 1;
    }
}

void PrefKeysApplyAdapterClass(uint32_t adapterClass, PrefGraphics* graphics) {
    if (adapterClass == 0) {
        graphics->depthEffect = 0;
        graphics->shaderQuality = 1;
        graphics->textureLod = 1;
        graphics->cinemaQuality = 1;
        graphics->compositeHighRes = 0;
        // May drop below 0 for now; the caller clamps once all the steps have run.
        graphics->reflections -= 2;
        graphics->shadowQuality -= 2;
    } else if (adapterClass == 1) {
        graphics->shaderQuality = 2;
        graphics->compositeHighRes = 0;
        graphics->reflections -= 1;
        graphics->shadowQuality -= 1;
    } else {
        graphics->antiAlias = 1;
    }
}

void PrefKeysApplyVideoMemory(uint32_t videoMemoryMib, PrefGraphics* graphics) {
    if (videoMemoryMib < 256) {
        graphics->cinemaQuality = 1;
        graphics->compositeHighRes = 0;
        graphics->terrainQuality -= 1;
        graphics->shadowQuality -= 4;
        graphics->textureLod += 2;
    } else if (videoMemoryMib < 512) {
        graphics->textureLod += 1;
        graphics->compositeHighRes = 0;
    } else if (videoMemoryMib < 1024) {
        graphics->compositeHighRes = 0;
    }
}

}  // namespace

void PrefKeysGetGraphicsForDevice(uint32_t adapterClass, uint32_t shaderClass,
                                  uint32_t videoMemoryMib, PrefGraphics* graphics) {
    // Decal and prop quality are not written, so the caller's values stay.
    graphics->antiAlias = 0;
    graphics->compositeHighRes = 1;
    graphics->cinemaQuality = 0;
    graphics->depthEffect = 2;
    graphics->shaderQuality = 3;
    graphics->textureLod = 0;
    graphics->reflections = 2;
    graphics->shadowQuality = 4;
    graphics->terrainQuality = 2;
    PrefKeysApplyShaderClass(shaderClass, graphics);
    PrefKeysApplyAdapterClass(adapterClass, graphics);
    PrefKeysApplyVideoMemory(videoMemoryMib, graphics);
    // With adapter 0, shader 0 and 128 MiB, shadow is 0 - 2 - 4 = -6 and becomes 0, while texture
    // is 1 + 2 = 3 and becomes 2.
    graphics->depthEffect = std::clamp(graphics->depthEffect, 0, 2);
    graphics->reflections = std::clamp(graphics->reflections, 0, 2);
    graphics->shaderQuality = std::clamp(graphics->shaderQuality, 1, 3);
    graphics->shadowQuality = std::clamp(graphics->shadowQuality, 0, 4);
    graphics->terrainQuality = std::clamp(graphics->terrainQuality, 0, 2);
    graphics->textureLod = std::clamp(graphics->textureLod, 0, 2);
}
