#pragma once
// Renderer models: the unit the frame pipeline draws. A model binds
// submodels (a geoset or a dynamic vertex set each, drawn with one
// material) to a palette of world matrices, optionally to instance
// matrices, to a scene and to a frustum. Models live in slots of chunks of
// 1024; each slot's descriptor points at the model's packed data, which the
// bounds calculation walks by bitmaps. Destroyed models wait in a pending
// list until the next flush of frees while a device exists. Client context
// thread only.

#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrId.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"

#include <cstdint>

class CIGrCompute;
class CIGrDynaset;
class CIGrFrustum;
class CIGrGeometry;
class CIGrGeoset;
class CIGrMaterial;
class CIGrScene;
struct GrSubmodelWin;
namespace Umbra {
class Object;
}

enum : uint32_t {
    GR_MODEL_CHUNK_COUNT = 1024,
    GR_MODEL_MAX_COUNT = 65536,  // transform, submodel, group and instance counts stay below
    GR_MODEL_MEM_CATEGORY = 42,  // "Gr Model"
    GR_MODEL_BAD_TRANSFORM_LOGS = 8,
};

// Slot word fields.
enum : uint32_t {
    GR_MODEL_SLOT_MASK = 0xFFFF,
    GR_MODEL_GROUP_SHIFT = 16,
    GR_MODEL_GROUP_MASK = 0x1FFF,
    GR_MODEL_TOKEN_TYPE_SHIFT = 29,
};

// Debug token kinds.
enum : uint32_t {
    GR_MODEL_DEBUG_TOKEN_NONE = 0,
    GR_MODEL_DEBUG_TOKEN_FOURCC = 1,
    GR_MODEL_DEBUG_TOKEN_NUMBER = 2,
    GR_MODEL_DEBUG_TOKEN_STRING = 3,
};

// One geometry drawn with one material; the device layer reads these.
struct GrSubmodel {
    enum : uint32_t {
        PASS_FLAG_MASK = 0xFF,
        LIGHT_FLAG_MASK = 0xFF00,
        LIGHT_FLAG_SHIFT = 8,
        ENABLED = 0x80000000,
    };

    uint32_t type;  // DDI_ID_DYNASET or DDI_ID_GEOSET
    int32_t ownerId;
    uint32_t index;
    int32_t geometryId;
    int32_t bufferId;  // geosets: vertex buffer 0
    uint32_t callerValue;
    float depth;
    int32_t shaderId;
    int32_t collageId;
    uint32_t materialFlagsB;
    uint32_t drawMark;
    int32_t viewId;
    uint32_t flags;
    uint32_t userFlags;
    GrBound bound;
    uint32_t queueValue;
    GrSubmodelWin* renderData;
    CIGrMaterial* material;
    union {
        struct {
            CIGrGeoset* base;
            CIGrGeoset* active;
        } geoset;
        CIGrDynaset* dynaset;
    } pointer;
    Umbra::Object* mirrorOcclusion;
    Umbra::Object* occlusion;
};

class CIGrModelBase : public CIGrIdObject {
public:
    TLink<class CIGrModel> m_sceneLink;
    CIGrCompute* m_compute = nullptr;
    uint32_t m_debugToken = 0;
    uintptr_t m_ownerTag = 0;  // the whole owner tag; its low 32 bits are the debug token

protected:
    explicit CIGrModelBase(uint32_t type) : CIGrIdObject(type) {}
    ~CIGrModelBase() override = default;
};

class CIGrModel final : public CIGrModelBase {
public:
    CIGrModel(uint32_t slot, uint32_t minTransformCount);

    // Slot word: bits 0-15 the slot in the chunk, 16-28 the group, 29-31
    // the debug token kind.
    uint32_t SlotIndex() const { return m_slotWord & GR_MODEL_SLOT_MASK; }
    uint32_t Group() const { return (m_slotWord >> GR_MODEL_GROUP_SHIFT) & GR_MODEL_GROUP_MASK; }
    uint32_t DebugTokenType() const { return m_slotWord >> GR_MODEL_TOKEN_TYPE_SHIFT; }

    CIGrFrustum* m_frustum = nullptr;
    uint32_t m_slotWord = 0;
    TFArray<GrSubmodel> m_submodel;
    CIGrScene* m_scene = nullptr;
    uint32_t m_minTransformCount = 0;

    // Models are built in their chunk's slots, never by new; the slot is
    // queued for freeing once the object is gone.
    static void operator delete(void* object);

private:
    ~CIGrModel() override;
};

// ---- Creation and lifetime ----

// A model of count submodels with one reference; enables and colours
// (RGBA bytes) may be null (all enabled; all white and opaque). Null, with
// an error line, when the submodel count, the largest transform count of
// the geometries, their summed group count or minTransformCount reaches
// GR_MODEL_MAX_COUNT.
CIGrModel* GrModelCreate(uint32_t count, CIGrGeometry* const* geometries, CIGrMaterial* const* materials,
                         uint32_t minTransformCount, const uint8_t* enables, const uint32_t* colours);
// GrModelCreate without the argument checks, for the device layer's models.
CIGrModel* IGrModelCreate(uint32_t count, CIGrGeometry* const* geometries, CIGrMaterial* const* materials,
                          uint32_t minTransformCount, const uint8_t* enables, const uint32_t* colours);
// Null is ignored.
void GrModelRelease(CIGrModel* model);

// ---- Geometry, palette and instances ----

// Rebuilds the model data and tells the device the model changed; a change
// whose counts would be refused leaves the model as it was.
void GrModelSetSubmodelGeometry(CIGrModel* model, uint32_t index, CIGrGeometry* geometry);
void GrModelSetGeometry(CIGrModel* model, uint32_t count, CIGrGeometry* const* geometries);
// Count 0 drops the instance record; a count at or above GR_MODEL_MAX_COUNT
// is refused with an error line. userWords may be null.
void GrModelSetInstances(CIGrModel* model, uint32_t count, const Transform* matrices, const uint32_t* userWords);
// Palette entry index := the world stack's current matrix (identity when
// it is not valid; the first GR_MODEL_BAD_TRANSFORM_LOGS are logged).
void GrModelSetTransform(CIGrModel* model, uint32_t index);
void GrModelSetTransforms(CIGrModel* model, uint32_t count, const Transform* matrices);
// The palette length; the caller may write the palette and then call
// GrModelInvalidateTransforms.
uint32_t GrModelGetTransforms(CIGrModel* model, Transform** palette);
void GrModelInvalidateTransforms(CIGrModel* model);
void GrModelInvalidateBounds(CIGrModel* model);

// ---- Device layer and transform module (no handle checks) ----

uint32_t GrModelDdiGetDebugToken(int32_t modelId);
// The palette matrix of group (first + groupOffset) of the submodel in the
// device layer's row-vector 4x4 layout.
void IGrModelGetGroupMatrix(const CIGrModel* model, Matrix* out, uint32_t submodel, uint32_t groupOffset);
void IGrModelGetSubmodelPalette(const CIGrModel* model, uint32_t submodel, uint32_t* groupCount,
                                const uint32_t** paletteIndexes, uint32_t* transformCount,
                                const Transform** palette);
// Zeros and nulls without instances; userWords may be null.
void IGrModelGetInstances(const CIGrModel* model, uint32_t* count, const Transform** transforms,
                          const uint32_t** userWords, uint32_t* visibleCount, const uint32_t** visibilityBits);
// The slot word's group field; a group past GR_MODEL_GROUP_MASK is refused.
void IGrModelSetGroup(CIGrModel* model, uint32_t group);
// Palette entry index := identity; sets the instance record's dirty flag.
void IGrModelResetTransform(CIGrModel* model, uint32_t index);

// By id, for the driver layer; the arrays stay valid until the next call
// and are null (count 0) for a missing model or frustum. A depth row dotted
// with a vertex (w = 1) in its palette matrix's space gives the vertex's
// clip w in the frustum; one row per group of the submodel, in palette
// order, as are the matrices.
const Vec4* GrModelDdiGetDepthRows(int32_t frustumId, int32_t modelId, uint32_t submodel, uint32_t* count);
const Transform* GrModelDdiGetMatrices(int32_t modelId, uint32_t submodel, uint32_t* count);
void GrModelDdiGetSubmodelPalette(int32_t modelId, uint32_t submodel, uint32_t* groupCount,
                                  const uint32_t** paletteIndexes, uint32_t* transformCount,
                                  const Transform** palette);
void GrModelDdiGetGroupMatrix(int32_t modelId, Matrix* out, uint32_t submodel, uint32_t groupOffset);
void GrModelDdiGetInstances(int32_t modelId, uint32_t* count, const Transform** transforms,
                            const uint32_t** userWords, uint32_t* visibleCount, const uint32_t** visibilityBits);

// What the driver layer reads of a model to draw one item of a submodel,
// found in one look-up: the debug token, the submodel's palette run (as
// GrModelDdiGetSubmodelPalette) and the instances (as GrModelDdiGetInstances,
// colours for the user words). All zeros and nulls for a missing model.
struct GrModelDdiItemData {
    uint32_t debugToken = 0;
    uint32_t groupCount = 0;
    const uint32_t* paletteIndexes = nullptr;
    uint32_t transformCount = 0;
    const Transform* palette = nullptr;
    uint32_t instanceCount = 0;
    const Transform* instanceTransforms = nullptr;
    const uint32_t* instanceColors = nullptr;
    uint32_t visibleCount = 0;
    const uint32_t* visibilityBits = nullptr;
};
void GrModelDdiGetItemData(int32_t modelId, uint32_t submodel, GrModelDdiItemData* out);
// Ask the processor to fetch what GrModelDdiGetItemData will read, so
// that a caller can start it ahead of the items it draws: the model object
// (two items ahead; reads nothing of it), then the model's data (one item
// ahead, once the object has arrived).
void GrModelDdiPrefetchModel(int32_t modelId);
void GrModelDdiPrefetchItem(int32_t modelId);

// ---- Deferral of frees (device creation and destruction) ----

void GrModelBoundsJobsStart();
void GrModelBoundsJobsStop();
void GrModelFlushFrees();
// Models whose dirty bit is set.
uint32_t GrModelGetDirtyCount();
