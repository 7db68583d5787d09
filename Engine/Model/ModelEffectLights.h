#pragma once
// Effect lights and effect winds: point lights and wind sources that a
// model file hangs on bones. Every model declares its sources to two
// process-wide pools of 30 records each; each frame the pools show only the
// best few as renderer lights and wind points (by the device's quality),
// fading them in over 0.1 s and out over 0.2 s. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

class CIGrScene;
class IGrDebugModel;
struct ModelLightData;
struct ModelWindData;

namespace NModel {

class CEffectComponent;
class CModel;

enum : uint32_t {
    MAX_EFFECT_LIGHT_RECORDS = 30,
    MAX_EFFECT_WIND_RECORDS = 30,
};

// Model flag bits that switch a model's sources off (bit 11 is also set by
// the create flag 0x8).
enum : uint64_t {
    MODEL_FLAG_EFFECT_LIGHTS_OFF = 1ull << 11,
    MODEL_FLAG_EFFECT_WIND_OFF = 1ull << 12,
};

// The data part of a light pool record: what the model writes each frame
// and what animated light values change.
struct ModelEffectLightData {
    uint8_t color[3];
    float farDistance;
    float intensity;
    float nearDistance;
    Vec3 position;
    CIGrScene* scene;
};

struct ModelEffectWindData {
    float farDistance;
    float intensity;
    float nearDistance;
    Vec3 position;
    CIGrScene* scene;
};

// One declared source of a model: its bone (-1 when the skeleton lacks
// it), the pool record it holds (null when none) and the file's values (an
// aligned copy of the file record; position and scene unused).
struct ModelEffectLightSource {
    int32_t boneIndex;
    ModelEffectLightData* record;
    ModelEffectLightData file;
};

struct ModelEffectWindSource {
    int32_t boneIndex;
    ModelEffectWindData* record;
    ModelEffectWindData file;
};

// The states of an active slot.
enum EModelEffectSlotState : uint32_t {
    MODEL_EFFECT_SLOT_FREE = 0,
    MODEL_EFFECT_SLOT_ON = 1,
    MODEL_EFFECT_SLOT_FADING_IN = 2,
    MODEL_EFFECT_SLOT_FADING_OUT = 3,
};

// What an active slot of a pool holds, for the tests and debug views.
struct ModelEffectSlotInfo {
    uint32_t state;
    int32_t record;     // index of the record shown, -1 when none
    void* object;       // the renderer light or wind point, null before first use
    float fadeTime;     // seconds
    float sentIntensity;
};

// ---- The pools ----

// A free record's data part (the pool is made when missing), or null when
// all 30 are used.
ModelEffectLightData* EffectLightAlloc();
ModelEffectWindData* EffectWindAlloc();
// Returns a record; the slot showing it fades out. Nothing without a pool.
void EffectLightRelease(ModelEffectLightData* data);
void EffectWindRelease(ModelEffectWindData* data);
// One frame of a pool: the slot count for the device quality, fades, the
// values sent to the renderer, the best waiting records assigned to free
// slots. Asserts when the pool does not exist.
void ModelEffectLightAdvance(const Vec3& viewDirection, const Vec3& viewPosition, float seconds);
void ModelEffectWindAdvance(const Vec3& viewDirection, const Vec3& viewPosition, float seconds);
// The frame's advance of both pools that exist, the light pool first, with
// the current view.
void ModelEffectPoolsAdvance(float seconds);
// Both pools, at model-system start (when missing) and shut-down (the
// renderer objects released, the pools freed).
void ModelEffectPoolsCreate();
void ModelEffectLightDestroyPool();
void ModelEffectWindDestroyPool();
// The active slots of a pool; empty without one.
TFArray<ModelEffectSlotInfo> ModelEffectLightGetSlots();
TFArray<ModelEffectSlotInfo> ModelEffectWindGetSlots();
// Records in use; 0 without a pool.
uint32_t ModelEffectLightGetUsedCount();
uint32_t ModelEffectWindGetUsedCount();

// ---- Per model ----

// One source per declared light or wind, when the model builds its
// renderer resources; nothing when the file declares none.
void ModelCreateEffectLights(CModel* model, const ModelLightData* lightData);
void ModelCreateEffectWind(CModel* model, const ModelWindData* windData);
// The animate step's attach: records taken or returned by bone visibility
// and the model's switches, positions from the bones' world matrices.
void ModelUpdateEffectLights(CModel* model);
void ModelUpdateEffectWinds(CModel* model);
// Whether the component has sources (they need the animate step).
bool ModelEffectHasSources(const CEffectComponent* component);
// Returns every record the component's sources hold and drops the sources.
void ModelEffectReleaseSources(CEffectComponent* component);

// The model system's shut-down: the model files, the animation fallbacks,
// the pools.
void ModelSystemShutdown();

}  // namespace NModel
