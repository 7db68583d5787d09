#pragma once
// The prop module's build procedure (docs/map-obstacles.md): rewrites chunk
// "prp2" for a built map, packing the props that share an instance bucket
// into instance groups, dropping the glom children of tool objects and
// rebuilding the broadphase blob to match. Every packed prop's identifier
// is recorded in the build state's remapper against its group's.

#include "Engine/Map/Prop/PrRemap.h"

#include <cstdint>

class IPackFile;

// 1 when done, also when the source has no chunk "prp2" (the target then
// gets none). 0 in build mode 2 (nothing done) and when a group's head has
// invalid bounds (an Error line; the target gets no chunk).
uint32_t PropBuildInstances(MapBuildState* state, IPackFile* source, IPackFile* target);
