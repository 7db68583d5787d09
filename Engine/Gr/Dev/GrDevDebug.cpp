/*
 * Looks up a submodel's debug material in one of two sets held by the active device, and releases
 * both sets. Release nulls each pointer, so a later lookup returns false and leaves the draw
 * untouched.
 */
#include "Engine/Gr/Dev/GrDevDebug.h"

#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrId.h"

bool GrDevGetDebugMaterial(uint32_t submodelType, GrDevDebugDraw* draw) {
    const bool geoset = submodelType == DDI_ID_GEOSET;
    const CIGrDebug* set = GrDevActive()->m_debugSets[geoset ? 0 : 1];
    if (!set)
        return false;
    set->GetDebugMaterial(geoset ? GR_DEBUG_KIND_GEOSET : GR_DEBUG_KIND_DYNASET, &draw->shaderId,
                          &draw->shaderFlags, &draw->collageId, &draw->materialFlags);
    return true;
}

void GrDevReleaseDebugSets(CIGrDevice& device) {
    for (CIGrDebug*& set : device.m_debugSets) {
        GrDebugRelease(set);
        set = nullptr;
    }
}
