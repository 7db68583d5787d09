#pragma once
// The device's debug material sets as the draw path sees them
// (docs/debug-modes.md). Client context thread only.

#include <cstdint>

class CIGrDevice;

// What a debug material replaces in the draw of a submodel.
struct GrDevDebugDraw {
    int32_t shaderId;
    uint32_t shaderFlags;
    int32_t collageId;
    uint32_t materialFlags;
};

// The draw path's one call per submodel: under a debug mode with material
// sets, replaces the submodel's draw values by its debug material. Geosets
// (submodel type DDI_ID_GEOSET) ask the primary set with kind
// GR_DEBUG_KIND_GEOSET, every other submodel (dynamic vertex sets) the
// secondary set with GR_DEBUG_KIND_DYNASET. False, and nothing changed,
// without sets (modes 0 and 1).
bool GrDevGetDebugMaterial(uint32_t submodelType, GrDevDebugDraw* draw);

// Drops the device's two sets (at a mode change and the device's end).
void GrDevReleaseDebugSets(CIGrDevice& device);
