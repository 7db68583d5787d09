#pragma once
// The frame pipeline's own steps, shared by its modules.

#include "Engine/Gr/Dev/GrDevRender.h"

#include <cstdint>

// A list of sort groups walked group after group, in group order; only
// non-empty groups are chained.
struct GrDevChain {
    uint32_t count;
    uint32_t groups[GR_SORTS];
};

// Emits the chained groups' records as one draw batch under the render
// flags' pass shader; an empty chain emits nothing.
void GrDevEmitChain(const GrDevChain& chain, uint32_t flags);

// The camera's scene models through the scene's frustum query, rendered
// with the current per-render state.
void GrDevRenderSceneModels(CIGrCamera* camera, uint32_t flags);
