#pragma once
// Queries on a model's geometry on the processor: a ray, cone or cylinder
// cast against its geoset submodels (picking, the scene's ray test), and
// the read-back of one submodel's vertices moved by the model's palette.
// Client context thread only: the geoset casts share scratch arrays.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

class CIGrModel;
class CIGrScene;

enum : uint32_t {
    // Query flag: skip submodels whose shader flags hold
    // GR_MODEL_CAST_SHADER_SKIP.
    GR_MODEL_CAST_SKIP_FLAGGED = 0x1,
    GR_MODEL_CAST_SHADER_SKIP = 0x4000,
};

// Casts from start along the unit direction against the enabled geoset
// submodels: k = 0 a ray, else a cone whose radius grows by k per unit of
// depth. True when a hit lies nearer than *distance, which is lowered to
// the nearest; submodel and instance (either may be null) then receive its
// submodel and instance (-1 on a model without instances). A direction
// whose squared length is not within 0.02 of 1 is logged and asserted.
bool GrModelCastCone(CIGrModel* model, const Vec3& start, const Vec3& direction, float k, float* distance,
                     int32_t* submodel, int32_t* instance, uint32_t queryFlags);
// The same with a cylinder of radius k (a ray for 0); the direction check
// asserts without a log line.
bool GrModelCastCylinder(CIGrModel* model, const Vec3& start, const Vec3& direction, float k, float* distance,
                         int32_t* submodel, int32_t* instance, uint32_t queryFlags);
// GrModelCastCone without the direction and handle checks.
bool IGrModelCastCone(CIGrModel* model, const Vec3& start, const Vec3& direction, float k, float* distance,
                      int32_t* submodel, int32_t* instance, uint32_t queryFlags);

// Every model of the scene's areas, in list order, casts the cone with the
// one shared distance, which ends at the nearest hit of the scene.
bool GrSceneRayTest(CIGrScene* scene, const Vec3& start, const Vec3& direction, float spread, float* distance,
                    uint32_t queryFlags);

// Writes the submodel's vertices in format fvf into out (grown to hold
// them), moved by the model's palette: a geoset's converted, a dynamic
// set's filled by the set. Answers the vertex count written; 0 (asserted)
// for a bad index, a palette that does not cover the geometry's groups or
// a submodel of another kind.
uint32_t GrModelGetSubmodelVertices(CIGrModel* model, uint32_t index, uint32_t fvf, TFArray<uint8_t>* out);
