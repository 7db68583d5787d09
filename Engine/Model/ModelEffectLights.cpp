// A model's effect lights and effect winds: the sources its file hangs on
// bones, the pool records they hold while their bones show, the switches
// and the wind debug spheres.

#include "Engine/Model/ModelEffectLights.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/GrDebugModel.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include <cstring>

namespace NModel {

namespace {

// The limit holds for each axis on its own and is inclusive: a coordinate of exactly 1,000,000
// passes, while 2,000,000 on one axis rejects the whole position.
constexpr float MODEL_EFFECT_POSITION_LIMIT = 1000000.0f;
constexpr uint32_t MODEL_WIND_DEBUG_SEGMENTS = 8;

// What differs between lights and winds on the model's side.
struct SModelEffectLightSources {
    using Source = ModelEffectLightSource;
    using Data = ModelEffectLightData;
    static constexpr uint64_t kOffFlag = MODEL_FLAG_EFFECT_LIGHTS_OFF;
    static constexpr const char* kOutOfRange = "Light position out of range, dumping list of active anims";

    static TFArray<Source>& List(CEffectComponent* component) { return component->m_effectLights; }
    static Data* Alloc() { return EffectLightAlloc(); }
    static void Release(Data* data) { EffectLightRelease(data); }
    // The data starts zeroed and takes the fields one by one, so position stays zero and scene
    // null. ModelEffectTakeRecord relies on that and sets both apart from this copy.
    static Data FromFile(const ModelEffectLight& record) {
        Data data = {};
        std::memcpy(data.color, record.color, sizeof(data.color));
        data.farDistance = record.farDistance;
        data.intensity = record.intensity;
        data.nearDistance = record.nearDistance;
        return data;
    }
};

struct SModelEffectWindSources {
    using Source = ModelEffectWindSource;
    using Data = ModelEffectWindData;
    static constexpr uint64_t kOffFlag = MODEL_FLAG_EFFECT_WIND_OFF;
    static constexpr const char* kOutOfRange = "Wind position out of range, dumping list of active anims";

    static TFArray<Source>& List(CEffectComponent* component) { return component->m_effectWinds; }
    static Data* Alloc() { return EffectWindAlloc(); }
    static void Release(Data* data) { EffectWindRelease(data); }
    static Data FromFile(const ModelEffectWind& record) {
        Data data = {};
        data.farDistance = record.farDistance;
        data.intensity = record.intensity;
        data.nearDistance = record.nearDistance;
        return data;
    }
};

// Sources are appended to whatever the list holds, so the old ones must be dropped with
// ModelEffectReleaseSources before a second build, or each would be declared twice.
template <class Kind, class FileRecord>
void ModelEffectCreateSources(CModel* model, const NPackFile::TPackArray<FileRecord>& records) {
    // The return comes before the component is ensured, so a model without such records gets no
    // effect component from here.
    if (!records.Count())
        return;
    TFArray<typename Kind::Source>& list = Kind::List(ModelEnsureEffectComponent(model));
    for (uint32_t i = 0; i < records.Count(); ++i) {
        const FileRecord record = ModelEffectAt(records, i);
        // A record whose bone the skeleton lacks still gets a source, with index -1. It keeps its
        // place in the list but never passes the bone test in ModelEffectUpdateSources.
        list.Push({model->GetBoneIndex(record.bone), nullptr, Kind::FromFile(record)});
    }
}

// The sources stay declared and lose just their records. Clearing each pointer makes a second call
// harmless and lets the next update take a fresh record.
template <class Kind>
void ModelEffectReturnRecords(CEffectComponent* component) {
    for (typename Kind::Source& source : Kind::List(component)) {
        if (source.record)
            Kind::Release(source.record);
        source.record = nullptr;
    }
}

bool ModelEffectPositionInRange(const Vec3& position) {
    for (const float value : {position.x, position.y, position.z})
        if (value > MODEL_EFFECT_POSITION_LIMIT || value < -MODEL_EFFECT_POSITION_LIMIT)
            return false;
    return true;
}

// A record taken from the pool gets the file's values and the model's
// scene; its position stays until a good one is written.
template <class Kind>
bool ModelEffectTakeRecord(CModel* model, typename Kind::Source* source) {
    // With the pool full the source is left with a null record, and the caller tries again on its
    // next update.
    source->record = Kind::Alloc();
    if (!source->record)
        return false;
    // The struct copy below would overwrite the position with the zeros of the file data, so the
    // record's own position is carried across it.
    const Vec3 position = source->record->position;
    *source->record = source->file;
    source->record->position = position;
    // Set after the copy, because the file data holds a null scene.
    source->record->scene = model->m_scene;
    return true;
}

// Brings each source in line with the switch and its bone: an unwanted one gives its record back,
// a wanted one takes a record if it has none and then gets the bone's world position.
template <class Kind>
void ModelEffectUpdateSources(CModel* model) {
    if (!model->m_effectc)
        return;
    const bool enabled = !(model->m_flags & Kind::kOffFlag);
    for (typename Kind::Source& source : Kind::List(model->m_effectc)) {
        // The sign test must come first: -1 cast to uint32_t would ask for bone 4294967295.
        const bool wanted = enabled && source.boneIndex >= 0 && model->IsBoneEnabled(uint32_t(source.boneIndex));
        if (!wanted) {
            if (source.record)
                Kind::Release(source.record);
            source.record = nullptr;
            continue;
        }
        if (!source.record && !ModelEffectTakeRecord<Kind>(model, &source))
            continue;
        Vec3 position;
        model->GetBoneWorldPosition(&position, uint32_t(source.boneIndex));
        // Out of range, the record is kept and its position left alone, so the source stays where
        // it last was while the log below tells what was playing.
        if (ModelEffectPositionInRange(position)) {
            source.record->position = position;
            continue;
        }
        ModelLog(model, LOG_SEVERITY_ERROR, "%s", Kind::kOutOfRange);
        model->LogPosition();
        model->LogAnimations();
    }
}

// The two directions differ in timing. Switching off returns the records at once; switching on
// just clears the bit, and records are taken at the next update.
template <class Kind>
void ModelEffectSetEnabled(CModel* model, bool enable) {
    if (enable) {
        model->m_flags &= ~Kind::kOffFlag;
        return;
    }
    model->m_flags |= Kind::kOffFlag;
    if (model->m_effectc)
        ModelEffectReturnRecords<Kind>(model->m_effectc);
}

// The bytes lie in memory in the order r, g, b, a. On a little-endian machine 255, 255, 0, 255
// therefore reads as 0xFF00FFFF.
uint32_t ModelEffectColorWord(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t bytes[4] = {r, g, b, a};
    uint32_t word;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

}  // namespace

void ModelCreateEffectLights(CModel* model, const ModelLightData* lightData) {
    CTelemetryZone zone("ModelCreateEffectLights");
    if (lightData)
        ModelEffectCreateSources<SModelEffectLightSources>(model, lightData->effectLights);
}

void ModelCreateEffectWind(CModel* model, const ModelWindData* windData) {
    CTelemetryZone zone("ModelCreateEffectWind");
    if (windData)
        ModelEffectCreateSources<SModelEffectWindSources>(model, windData->effectWind);
}

void ModelUpdateEffectLights(CModel* model) {
    ModelEffectUpdateSources<SModelEffectLightSources>(model);
}

void ModelUpdateEffectWinds(CModel* model) {
    ModelEffectUpdateSources<SModelEffectWindSources>(model);
}

// Counts declared sources, including those without a bone or a record, and accepts a null
// component.
bool ModelEffectHasSources(const CEffectComponent* component) {
    return component && (component->m_effectLights.Count() || component->m_effectWinds.Count());
}

// Records go back before the lists are freed, since the sources hold the pointers needed to
// release them. The component must not be null.
void ModelEffectReleaseSources(CEffectComponent* component) {
    ModelEffectReturnRecords<SModelEffectLightSources>(component);
    ModelEffectReturnRecords<SModelEffectWindSources>(component);
    component->m_effectLights.Free();
    component->m_effectWinds.Free();
}

void CModel::SetEffectLightsEnabled(bool enable) {
    ModelEffectSetEnabled<SModelEffectLightSources>(this, enable);
}

void CModel::SetEffectWindEnabled(bool enable) {
    ModelEffectSetEnabled<SModelEffectWindSources>(this, enable);
}

void CModel::DrawWindDebug(IGrDebugModel* drawer) {
    if (!m_effectc)
        return;
    for (const ModelEffectWindSource& source : m_effectc->m_effectWinds) {
        // A wind that is switched off, hidden, without a bone or refused by a full pool holds no
        // record and is not drawn.
        if (!source.record)
            continue;
        const ModelEffectWindData wind = *source.record;
        drawer->DrawSphere(wind.position, wind.farDistance, ModelEffectColorWord(255, 255, 0, 255),
                           MODEL_WIND_DEBUG_SEGMENTS);
        // Equal distances would put two spheres on top of each other, so just the far one is
        // drawn.
        if (wind.nearDistance != wind.farDistance)
            drawer->DrawSphere(wind.position, wind.nearDistance, ModelEffectColorWord(0, 255, 255, 255),
                               MODEL_WIND_DEBUG_SEGMENTS);
    }
}

}  // namespace NModel
