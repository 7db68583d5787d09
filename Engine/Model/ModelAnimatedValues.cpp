// The animated values of a model's effects and materials, written after
// each sampled pose, and their defaults restored after a new request.

#include "Engine/Model/ModelAnimatedValues.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/Lightning/GrLightning.h"
#include "Engine/Gr/Streak/GrStreak.h"
#include "Engine/Model/ModelBoneConstraint.h"
#include "Engine/Model/ModelConstants.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include <cmath>
#include <cstring>

namespace NModel {

namespace {

// The UV channel count is taken from the accumulator class, so the channel arrays sized with it in
// ModelApplyAnimatedTexTransforms follow that class. ModelAnimUvMatrix takes exactly five values
// in a fixed order, so a new channel would need a change there too.
enum : uint32_t {
    // A submodel whose material constants the defaults leave alone.
    MODEL_ANIM_SUBMODEL_KEEP_CONSTANTS = 0x10,
    MODEL_ANIM_UV_CHANNELS = CUvTransformAccumulator::CHANNEL_COUNT,
};

// The emitter channels with their own rules, and their limits.
constexpr uint32_t kAnimEmitterAgeChannel = 0;
// The sampled value is a rate, but the emitter call takes a period in this position, the one
// ModelAnimResetEmitters fills with the file's spawnPeriod. ModelApplyCloudValues therefore sends
// the reciprocal.
constexpr uint32_t kAnimEmitterRateChannel = 6;
constexpr float kAnimEmitterAgeMax = 60.0f;
// The period sent for a rate of zero or less, where 1 / rate would be infinite or negative. It is
// finite and close to the largest float.
constexpr float kAnimEmitterNoRate = 1e38f;
// A morph weight closer than this to the stored one is not stored again.
constexpr float kAnimMorphEpsilon = 0.001f;
constexpr uint32_t kAnimAllSubmodels = uint32_t(-1);

// The channels of an accumulator as value pointers into values (null for a
// channel without value); true when at least one has a value.
bool ModelAnimGather(const CFloatAccumulator& channels, float* values, const float** pointers) {
    // Every channel is visited even after one with a value is found, because each entry of
    // pointers has to be set. The entry in values of a channel without value may stay
    // uninitialised, so it must be reached through its pointer and not by index.
    bool any = false;
    for (uint32_t c = 0; c < channels.Count(); ++c) {
        const bool has = channels.Get(c, &values[c]) != 0;
        pointers[c] = has ? &values[c] : nullptr;
        any |= has;
    }
    return any;
}

// each(system, item id, values, value pointers) for every item of the
// first objectCount systems with at least one valued channel; the pointers
// point into the values (null for a channel without value).
template <class A, class G, class F>
void ModelAnimEachValued(const AnimSampleList<AnimSampleSystem>& systems, uint32_t objectCount, G accumulator,
                         F each) {
    // Bounded by both lists: the systems were recorded when the sample was requested, and
    // objectCount is the number of effect objects the model holds now. The accumulator is looked
    // up by position (s, i), while the callback receives the item's id, which names the target.
    // The arrays v and p live for one iteration, so a callback must not keep their pointers.
    for (uint32_t s = 0; s < systems.count && s < objectCount; ++s) {
        for (uint32_t i = 0; i < systems.records[s].count; ++i) {
            const A* channels = accumulator(s, i);
            float v[A::CHANNEL_COUNT];
            const float* p[A::CHANNEL_COUNT];
            if (channels && ModelAnimGather(*channels, v, p))
                each(s, systems.records[s].items[i].id, v, p);
        }
    }
}

// Built on the first call and shared afterwards. The reference stays valid for the rest of the
// program, so callers may pass it on without copying.
const Transform& ModelAnimIdentityTexTransform() {
    static const Transform s_identityTexTransform = [] {
        Transform m;
        MathTransformIdentity(&m);
        return m;
    }();
    return s_identityTexTransform;
}

// Effect defaults come from the first geometry file alone. Null when the model has no geometry
// files or that file has no data, and the callers handle both the same way.
const ModelFileData* ModelAnimFileData(const CModel* model) {
    return model->m_geomFiles.Count() ? model->m_geomFiles[0]->m_data : nullptr;
}

// The file record of the effect object built as submodel (its file index),
// or null.
template <class T>
const T* ModelAnimFileRecord(const CModel* model, const NPackFile::TPackArray<T>& records, uint32_t submodel) {
    if (submodel >= model->m_submodelData.Count())
        return nullptr;
    // For a submodel that is an effect object, fileMeshIndex counts within the file's array of
    // that effect kind, not within its meshes. The bounds check covers an index that does not fit
    // the given array.
    const uint32_t index = model->m_submodelData[submodel].fileMeshIndex;
    return index < records.Count() ? &records.Data()[index] : nullptr;
}

// The items of an effect object were made in file order from its index
// list, some skipped: the next listed record from *cursor on whose bone is
// token, or null.
template <class I, class T>
const T* ModelAnimNextOnBone(const NPackFile::TPackArray<I>& indices, const NPackFile::TPackArray<T>& records,
                             uint32_t* cursor, Token64 token) {
    // The cursor moves past every entry it looks at, matched or not, so two items on the same bone
    // get different records. Example: the list names records on bones A, B, A, and B's item was
    // skipped when the items were made. The first call for A returns the first record and leaves
    // the cursor at 1; the second passes B, returns the third and leaves it at 3. Calls must
    // therefore come in file order, and a token that isn't found uses up the rest of the list.
    while (*cursor < indices.Count()) {
        const uint32_t index = ModelEffectAt(indices, (*cursor)++);
        if (index < records.Count() && Token64(records.Data()[index].bone) == token)
            return &records.Data()[index];
    }
    return nullptr;
}

void ModelAnimSendTexTransform(CModel* model, uint32_t submodel, uint32_t slot, const Transform& m) {
    GrModelSetSubmodelTextureTransform(model->m_model, submodel, slot, &m.m[0][0]);
}

// The stored value of every constant of the submodel's material.
void ModelAnimResetConstants(CModel* model, uint32_t submodel) {
    // The submodel index is not checked here; the caller must pass one below
    // m_submodelData.Count().
    const ModelMaterialData* material = model->m_submodelData[submodel].materialInfo;
    if (!material || !model->m_model)
        return;
    for (uint32_t i = 0; i < material->constants.Count(); ++i) {
        ModelConstantData record;
        // Copied out with memcpy, which needs no particular alignment of the record inside the
        // file data.
        std::memcpy(&record, &material->constants.Data()[i], sizeof record);
        const GrVec4A value = {{record.value[0], record.value[1], record.value[2], record.value[3]}};
        GrModelSetSubmodelConstant(model->m_model, submodel, uint32_t(record.name), value);
    }
}

// The order matters: identity goes to the slots animation has written, and the static transforms
// are sent after it so that identity does not end up over them. The material constants are reset
// in the same pass.
void ModelAnimResetTexTransforms(CModel* model) {
    ModelApplyTexTransforms(model);
    TFArray<uint32_t>& counts = model->m_animTexTransformCounts;
    for (uint32_t s = 0; s < model->m_submodelData.Count(); ++s) {
        // The count is a high-water mark, not a number of animated slots. If only slot 2 was
        // animated, it is 3 and slots 0 to 2 all get identity. Submodels past the end of the array
        // were never animated and count as 0.
        const uint32_t count = s < counts.Count() ? counts[s] : 0;
        for (uint32_t slot = 0; model->m_model && slot < count && slot < GR_MODEL_MAX_TEXTURE_TRANSFORMS; ++slot)
            ModelAnimSendTexTransform(model, s, slot, ModelAnimIdentityTexTransform());
        // Cleared even without a renderer model, so the next reset covers just what was animated
        // after this one.
        if (s < counts.Count())
            counts[s] = 0;
        if (!(model->m_submodelData[s].flags & MODEL_ANIM_SUBMODEL_KEEP_CONSTANTS))
            ModelAnimResetConstants(model, s);
    }
    if (model->m_model)
        model->SendStaticTexTransforms();
}

// each(entry, record) for every item of an effect kind (entries, each on
// the object entry.*owner) with its file record, or null for an item
// without one; objects are the effect objects, fileObjects their file
// records, each listing its items' records (fileItems) in indices.
template <class E, class O, class R, class I, class T, class F>
void ModelAnimEachWithRecord(const CModel* model, const TFArray<E>& entries, uint32_t E::*owner,
                             const TFArray<O>& objects, const NPackFile::TPackArray<R>* fileObjects,
                             NPackFile::TPackArray<I> R::*indices, const NPackFile::TPackArray<T>* fileItems,
                             const char* assertText, F each) {
    // One cursor per effect object, since each object walks its own index list. Entries of
    // different objects may be interleaved, but those of one object must be in the order they were
    // made.
    TFArray<uint32_t> cursors;
    cursors.SetCount(objects.Count());
    for (uint32_t i = 0; i < cursors.Count(); ++i)
        cursors[i] = 0;
    for (uint32_t i = 0; i < entries.Count(); ++i) {
        const E& entry = entries[i];
        const uint32_t object = entry.*owner;
        if (object >= objects.Count())
            continue;
        // The object's submodel leads to its file record. With no file data both fileObjects and
        // fileItems are null; record is then null as well, so fileItems is not dereferenced.
        // Callers must pass the two pointers either both set or both null.
        const R* record = fileObjects ? ModelAnimFileRecord(model, *fileObjects, objects[object].submodel) : nullptr;
        const T* item =
            record ? ModelAnimNextOnBone(record->*indices, *fileItems, &cursors[object], entry.bone.token) : nullptr;
        // A missing record is asserted but does not end the walk: the callback still runs with
        // null and decides itself what to do without defaults.
        ASSERTMSG(item, assertText);
        each(entry, objects[object], item);
    }
}

// Age, colour and size scale 1; rate, spawn period and spawn radii the
// file emitter's.
void ModelAnimResetEmitters(const CModel* model, const CEffectComponent& effects, const ModelCloudData* data) {
    // The emitter is identified to the renderer by its cloud and emitterId; the file record only
    // supplies values. Without a record the scales are still set to 1 and the flipbook rate to 0,
    // while the period and radii are passed as null.
    ModelAnimEachWithRecord(
        model, effects.m_cloudEmitters, &ModelCloudEmitter::cloud, effects.m_clouds, data ? &data->clouds : nullptr,
        &ModelParticleCloud::emitterIndices, data ? &data->emitters : nullptr,
        "cloudPtr->emitterDefaults.Count() == cloudPtr->emitters.Count()",
        [](const ModelCloudEmitter& entry, const ModelCloudRecord& cloud, const ModelParticleEmitter* emitter) {
            const float one = 1.0f;
            float fps = 0, period = 0, radius[2] = {};
            if (emitter) {
                const ModelParticleFlipbook* book = emitter->flipbook.Get();
                fps = book ? book->fps : 0.0f;
                period = emitter->spawnPeriod;
                std::memcpy(radius, emitter->spawnRadius, sizeof radius);
            }
            // The argument order must match ModelApplyCloudValues. spawnRadius[1] goes before
            // spawnRadius[0], just as channel 8 goes before channel 7 there.
            GrCloudSetEmitterValues(cloud.cloud, entry.emitterId, &one, &one, &one, &one, &one, &fps,
                                    emitter ? &period : nullptr, emitter ? &radius[1] : nullptr,
                                    emitter ? &radius[0] : nullptr, &one);
        });
}

// Each anchor's colours from its file record.
void ModelAnimResetAnchors(const CModel* model, const CEffectComponent& effects, const ModelStreakData* data) {
    // Anchors without a file record are left as they are. The stored colours go through
    // SetAnchorColors, whereas sampled ones go through SetAnchorColorsF, which takes one float
    // pointer per channel.
    ModelAnimEachWithRecord(
        model, effects.m_streakAnchors, &ModelStreakAnchorEntry::streak, effects.m_streaks,
        data ? &data->streaks : nullptr, &ModelStreak::anchorIndices, data ? &data->anchors : nullptr,
        "streakPtr->anchorDefaults.Count() >= streakPtr->anchors.Count()",
        [](const ModelStreakAnchorEntry& entry, const ModelStreakRecord& streak, const ModelStreakAnchor* anchor) {
            if (anchor)
                streak.streak->SetAnchorColors(entry.anchor, anchor->colorStart, anchor->colorEnd);
        });
}

// Each bolt's colours and flicker rate from its file record.
void ModelAnimResetBolts(const CModel* model, const CEffectComponent& effects, const ModelLightningData* data) {
    // The bolt is reached through the entry itself, so the lightning record passed to the callback
    // is not used. A bolt without a file record keeps its current colours and rate.
    ModelAnimEachWithRecord(
        model, effects.m_lightningBolts, &ModelLightningBoltEntry::system, effects.m_lightning,
        data ? &data->systems : nullptr, &ModelLightningSystem::boltIndices, data ? &data->bolts : nullptr,
        "lightningPtr->boltDefaults.Count() == lightningPtr->bolts.Count()",
        [](const ModelLightningBoltEntry& entry, const ModelLightningRecord&, const ModelLightningBolt* bolt) {
            if (!bolt)
                return;
            uint32_t colorBegin[3], colorEnd[3];
            std::memcpy(colorBegin, bolt->colorBegin, sizeof colorBegin);
            std::memcpy(colorEnd, bolt->colorEnd, sizeof colorEnd);
            entry.bolt->SetColors(colorBegin, colorEnd);
            entry.bolt->SetFlickerRate(bolt->fps);
        });
}

// The constant overrides again: the stored material constants were just
// sent over them.
void ModelAnimRestoreOverrides(CModel* model, const CEffectComponent& effects) {
    // Must run after ModelAnimResetTexTransforms, which rewrites the constants of the submodels.
    // Run before it, an override of a constant stored in a material would be lost until it was
    // applied again.
    if (!model->m_model)
        return;
    for (const ModelConstantOverride& constant : effects.m_constants)
        model->ApplyConstantOverride(constant.id, constant.value, kAnimAllSubmodels);
}

// Each wind holding a pool record gets the file's distances and intensity.
void ModelAnimResetWinds(const CEffectComponent& effects) {
    // The source keeps the file's values in wind.file, apart from the pool record that animation
    // writes to. This is why the defaults can be restored here without looking up the model file.
    for (const ModelEffectWindSource& wind : effects.m_effectWinds) {
        if (!wind.record)
            continue;
        wind.record->farDistance = wind.file.farDistance;
        wind.record->intensity = wind.file.intensity;
        wind.record->nearDistance = wind.file.nearDistance;
    }
}

// Effect lights keep their animated values.
void ModelAnimResetEffects(CModel* model) {
    const CEffectComponent* effects = model->m_effectc;
    if (!effects)
        return;
    // The overrides need no file data, so they are restored before it is looked up. The three
    // calls that take file data accept null for a model without it.
    ModelAnimRestoreOverrides(model, *effects);
    const ModelFileData* data = ModelAnimFileData(model);
    ModelAnimResetEmitters(model, *effects, data ? data->cloudData.Get() : nullptr);
    ModelAnimResetAnchors(model, *effects, data ? data->streakData.Get() : nullptr);
    ModelAnimResetBolts(model, *effects, data ? data->lightningData.Get() : nullptr);
    ModelAnimResetWinds(*effects);
}

// Animation overwrites currentParams and leaves baseParams alone, so copying the base back drops
// every animated parameter at once. A model without constraints has a null array, which the loop
// condition covers.
void ModelAnimResetBoneConstraints(CModel* model) {
    const TFArray<BoneConstraint*>* constraints = model->m_boneConstraints;
    for (uint32_t i = 0; constraints && i < constraints->Count(); ++i) {
        BoneConstraint* constraint = (*constraints)[i];
        std::memcpy(constraint->currentParams, constraint->baseParams, sizeof constraint->currentParams);
    }
}

// The entries of an effect kind of one object, each with its object index.
template <class E, class F>
void ModelAnimEachOf(const TFArray<E>& entries, uint32_t E::*owner, uint32_t object, F each) {
    // Scans the whole array for each object, so the entries of one object need not be adjacent.
    // With owners 0, 1, 0, object 0 gets entries 0 and 2, and object 1 gets entry 1.
    for (uint32_t i = 0; i < entries.Count(); ++i)
        if (entries[i].*owner == object)
            each(i);
}

// write(channels, record) for each source holding a pool record, with the
// accumulator of its sample record (the same index).
template <class Source, class A, class W>
void ModelAnimEachHeldRecord(const TFArray<Source>& sources, uint32_t recordCount, A accumulator, W write) {
    // Sources and sample records are paired by index, so a source added after the request has no
    // accumulator yet and is left out by recordCount. A source without a pool record is skipped
    // before its accumulator is looked up.
    for (uint32_t i = 0; i < sources.Count() && i < recordCount; ++i) {
        const auto* channels = sources[i].record ? accumulator(i) : nullptr;
        if (channels)
            write(*channels, sources[i].record);
    }
}

}  // namespace

// Flattens the model's constraints and effect items into one array and lets the lists in desc
// point into it and into m_systems. This object owns both arrays, so it must outlive any use of
// those pointers. Without effects only the constraint list is set and the other lists in desc stay
// untouched.
CModelAnimSampleRecords::CModelAnimSampleRecords(const CModel* model, AnimSampleStateDesc* desc) {
    const TFArray<BoneConstraint*>* constraints = model->m_boneConstraints;
    const uint32_t constraintCount = constraints ? constraints->Count() : 0;
    const CEffectComponent* effects = model->m_effectc;
    // An upper bound: an emitter, bolt or anchor whose owner index is outside its object array is
    // counted here but is not added below.
    const uint32_t itemCount =
        constraintCount + (effects ? effects->m_cloudEmitters.Count() + effects->m_lightningBolts.Count() +
                                         effects->m_streakAnchors.Count() + effects->m_effectLights.Count() +
                                         effects->m_effectWinds.Count()
                                   : 0);
    // The systems point into the items: reserved once, never moved.
    m_items.SetAlloc(itemCount ? itemCount : 1, 0);
    for (uint32_t i = 0; i < constraintCount; ++i)
        m_items.Add(AnimSampleItem{i, int32_t((*constraints)[i]->boneIndex)});
    desc->boneConstraints = {m_items.Ptr(), constraintCount};
    if (!effects)
        return;
    // Reserved in full for the same reason as the items: the lists returned by addSystems keep
    // pointers into m_systems while later kinds are still being added.
    const uint32_t systemCount = effects->m_clouds.Count() + effects->m_lightning.Count() + effects->m_streaks.Count();
    m_systems.SetAlloc(systemCount ? systemCount : 1, 0);
    // Adds one system per object, even for an object without items, so that a system's index
    // equals the index of its cloud, lightning or streak. The apply methods depend on this when
    // they use the system index on the model's arrays. Start is read before addItems runs, and the
    // difference afterwards is the item count.
    const auto addSystems = [&](uint32_t objects, auto&& addItems) {
        const uint32_t first = m_systems.Count();
        for (uint32_t o = 0; o < objects; ++o) {
            const uint32_t start = m_items.Count();
            addItems(o);
            m_systems.Add(AnimSampleSystem{m_items.Ptr() + start, m_items.Count() - start});
        }
        return AnimSampleList<AnimSampleSystem>{m_systems.Ptr() + first, objects};
    };
    desc->clouds = addSystems(effects->m_clouds.Count(), [&](uint32_t o) {
        ModelAnimEachOf(effects->m_cloudEmitters, &ModelCloudEmitter::cloud, o, [&](uint32_t i) {
            const ModelCloudEmitter& e = effects->m_cloudEmitters[i];
            m_items.Add(AnimSampleItem{e.emitterId, e.bone.boneIndex});
        });
    });
    // The id is the bolt's index in m_lightningBolts, not its place within the system.
    // ModelApplyLightningValues uses it directly to find the bolt; emitters and anchors carry the
    // id their effect object knows them by.
    desc->lightning = addSystems(effects->m_lightning.Count(), [&](uint32_t o) {
        ModelAnimEachOf(effects->m_lightningBolts, &ModelLightningBoltEntry::system, o, [&](uint32_t i) {
            m_items.Add(AnimSampleItem{i, effects->m_lightningBolts[i].bone.boneIndex});
        });
    });
    desc->streaks = addSystems(effects->m_streaks.Count(), [&](uint32_t o) {
        ModelAnimEachOf(effects->m_streakAnchors, &ModelStreakAnchorEntry::streak, o, [&](uint32_t i) {
            const ModelStreakAnchorEntry& a = effects->m_streakAnchors[i];
            m_items.Add(AnimSampleItem{a.anchor, a.bone.boneIndex});
        });
    });
    // Lights and winds have no owning object, so they form flat lists, with the source's index as
    // both position and id.
    const auto addSources = [&](const auto& sources) {
        const uint32_t start = m_items.Count();
        for (uint32_t i = 0; i < sources.Count(); ++i)
            m_items.Add(AnimSampleItem{i, sources[i].boneIndex});
        return AnimSampleList<AnimSampleItem>{m_items.Ptr() + start, sources.Count()};
    };
    desc->lights = addSources(effects->m_effectLights);
    desc->winds = addSources(effects->m_effectWinds);
}

// Defaults come first because the reset writes to the same targets as the calls below; afterwards
// it would wipe out the values just sampled. Clearing the flag makes the reset run once per
// request, so between requests a channel that loses its value keeps the last one. Light and wind
// values are not written here but by ModelApplyLightValues and ModelApplyWindValues.
void ModelApplyAnimatedValues(CModel* model, CAnimSampleStateControl* state) {
    if (model->m_flags & MODEL_FLAG_EFFECT_DEFAULTS_DIRTY) {
        ModelResetAnimatedValues(model);
        model->m_flags &= ~MODEL_FLAG_EFFECT_DEFAULTS_DIRTY;
    }
    ModelApplyBoneVisibility(model, *state);
    ModelApplyBoneConstraintValues(model, *state);
    ModelApplyCloudValues(model, *state);
    ModelApplyLightningValues(model, *state);
    ModelApplyStreakValues(model, *state);
    ModelApplyAnimatedTexTransforms(model, *state);
    ModelApplyMaterialConstants(model, *state);
    ModelApplyMorphWeights(model, *state);
}

// Texture transforms and material constants go first, since resetting the effects puts the
// constant overrides back on top of them.
void ModelResetAnimatedValues(CModel* model) {
    ModelAnimResetTexTransforms(model);
    ModelAnimResetEffects(model);
    ModelAnimResetBoneConstraints(model);
}

// Can only remove bones from m_boneBits, never add one. A value above 0.5 hides the bone; exactly
// 0.5, no value, or an index past the accumulator leaves it as it was. Example: with bits {0, 1,
// 2} and value 1 for bone 1, the result is {0, 2}.
void ModelApplyBoneVisibility(CModel* model, CAnimSampleStateControl& state) {
    const CFloatAccumulator* visibility = state.GetVisibilityAccumulator();
    if (!visibility)
        return;
    const uint32_t boneCount = model->GetBoneCount();
    bool hidden = false;
    TBitArray<> bits;
    for (uint32_t bone = 0; bone < boneCount; ++bone) {
        float value = 0;
        const bool hide = bone < visibility->Count() && visibility->Get(bone, &value) && value > 0.5f;
        if (!hide && model->m_boneBits.Test(bone))
            bits.Set(bone);
        hidden |= hide && model->m_boneBits.Test(bone);
    }
    // The rebuilt set replaces the old one only when a bone that was set is now hidden; otherwise
    // m_boneBits is left alone.
    if (hidden)
        model->m_boneBits = static_cast<TBitArray<>&&>(bits);
}

void ModelApplyBoneConstraintValues(CModel* model, CAnimSampleStateControl& state) {
    const TFArray<BoneConstraint*>* constraints = model->m_boneConstraints;
    for (uint32_t i = 0; constraints && i < constraints->Count(); ++i) {
        // Looked up by the constraint's index, the id given to it in CModelAnimSampleRecords.
        // Channel c is written straight to parameter c, so the two must keep the same order.
        const CBoneConstraintAccumulator* channels = state.FindBoneConstraintAccumulator(i);
        BoneConstraint* constraint = (*constraints)[i];
        for (uint32_t c = 0; channels && c < channels->Count(); ++c)
            channels->Get(c, &constraint->currentParams[c]);
    }
}

void ModelApplyCloudValues(CModel* model, CAnimSampleStateControl& state) {
    const CEffectComponent* effects = model->m_effectc;
    if (!effects)
        return;
    ModelAnimEachValued<CCloudAccumulator>(
        state.GetRecords().clouds, effects->m_clouds.Count(),
        [&](uint32_t c, uint32_t e) { return state.GetCloudAccumulator(c, e); },
        [&](uint32_t c, uint64_t id, float* v, const float* const* p) {
            // Changes v in place, which works because p[6] points at that same element. A rate of
            // 4 becomes a period of 0.25, and a rate of 0 becomes kAnimEmitterNoRate.
            if (p[kAnimEmitterRateChannel]) {
                const float rate = v[kAnimEmitterRateChannel];
                v[kAnimEmitterRateChannel] = rate > 0 ? 1.0f / rate : kAnimEmitterNoRate;
            }
            // Limits the value to 0 through 60. If it is NaN, fmax returns its other argument, so
            // 0 is sent.
            if (p[kAnimEmitterAgeChannel])
                v[kAnimEmitterAgeChannel] = std::fmin(std::fmax(v[kAnimEmitterAgeChannel], 0.0f), kAnimEmitterAgeMax);
            GrCloudSetEmitterValues(effects->m_clouds[c].cloud, uint32_t(id), p[0], p[1], p[2], p[3], p[4], p[5], p[6],
                                    p[8], p[7], p[9]);
        });
}

void ModelApplyLightningValues(CModel* model, CAnimSampleStateControl& state) {
    const CEffectComponent* effects = model->m_effectc;
    if (!effects)
        return;
    ModelAnimEachValued<CLightningAccumulator>(
        state.GetRecords().lightning, effects->m_lightning.Count(),
        [&](uint32_t s, uint32_t b) { return state.GetLightningAccumulator(s, b); },
        [&](uint32_t, uint64_t entry, float*, const float* const* p) {
            // The id indexes the bolt array directly, and that array may have shrunk since the ids
            // were recorded.
            if (entry >= effects->m_lightningBolts.Count())
                return;
            GrLightningAnimated animated;
            static_assert(sizeof animated == sizeof(const float*) * CLightningAccumulator::CHANNEL_COUNT,
                          "a bolt takes one pointer per channel");
            // Copies the pointers, not the floats, so the fields of GrLightningAnimated must be in
            // channel order. The assertion checks the total size but can't detect swapped fields.
            // The floats are gone once this callback returns.
            std::memcpy(&animated, p, sizeof animated);
            effects->m_lightningBolts[uint32_t(entry)].bolt->SetAnimated(animated);
        });
}

void ModelApplyStreakValues(CModel* model, CAnimSampleStateControl& state) {
    const CEffectComponent* effects = model->m_effectc;
    if (!effects)
        return;
    ModelAnimEachValued<CStreakAccumulator>(
        state.GetRecords().streaks, effects->m_streaks.Count(),
        [&](uint32_t s, uint32_t a) { return state.GetStreakAccumulator(s, a); },
        [&](uint32_t s, uint64_t anchor, float*, const float* const* p) {
            effects->m_streaks[s].streak->SetAnchorColorsF(uint32_t(anchor), p[0], p[1], p[2], p[3], p[4], p[5], p[6],
                                                           p[7]);
        });
}

// Builds rows of a matrix that scales, rotates by r radians about the texture's centre (0.5, 0.5),
// then offsets; the v offset is negated. The last column moves the centre back into place: with r
// = 0, both scales 2 and no offset it is 0.5 - 0.5 * 2 = -0.5, so 0.5 maps to 2 * 0.5 - 0.5 = 0.5.
// The third row is all zeros.
void ModelAnimUvMatrix(const float channels[5], float rows[12]) {
    const float r = channels[0], su = channels[1], sv = channels[2], ou = channels[3], ov = channels[4];
    const float c = r == 0 ? 1.0f : std::cos(r);
    const float s = r == 0 ? 0.0f : std::sin(r);
    const float m[12] = {c * su, -s * sv, 0, ou + 0.5f - 0.5f * (c * su - s * sv),
                         s * su, c * sv,  0, -ov + 0.5f - 0.5f * (s * su + c * sv),
                         0,      0,       0, 0};
    std::memcpy(rows, m, sizeof m);
}

void ModelApplyAnimatedTexTransforms(CModel* model, CAnimSampleStateControl& state) {
    if (!model->m_model)
        return;
    TFArray<uint32_t>& counts = model->m_animTexTransformCounts;
    bool sent = false;
    for (const AnimUvTransformEntry* entry = state.FirstUvTransform(); entry; entry = state.NextUvTransform(entry)) {
        // The key holds the submodel in its high 32 bits and the slot in its low 32 bits:
        // 0x0000000300000001 is submodel 3, slot 1.
        const uint32_t submodel = uint32_t(entry->GetKey() >> 32);
        const uint32_t slot = uint32_t(entry->GetKey());
        // A target outside the renderer model's submodels and slots is no
        // target.
        if (submodel >= model->m_submodelData.Count() || slot >= GR_MODEL_MAX_TEXTURE_TRANSFORMS)
            continue;
        // The neutral values for rotation, u and v scale, and u and v offset, in the order
        // ModelAnimUvMatrix reads them. They are preset because a channel may have no value, and a
        // scale starting at 0 would collapse the texture.
        float channels[MODEL_ANIM_UV_CHANNELS] = {0, 1, 1, 0, 0};
        for (uint32_t c = 0; c < MODEL_ANIM_UV_CHANNELS; ++c)
            entry->value.Channels().Get(c, &channels[c]);
        Transform m;
        ModelAnimUvMatrix(channels, &m.m[0][0]);
        ModelAnimSendTexTransform(model, submodel, slot, m);
        // Grown on demand up to this submodel, with 0 for those in between. The mark only rises
        // here and goes back to 0 in ModelAnimResetTexTransforms, which relies on it to find the
        // slots to clear.
        while (counts.Count() <= submodel)
            counts.Add(0);
        if (counts[submodel] < slot + 1)
            counts[submodel] = slot + 1;
        sent = true;
    }
    // Sent once after the loop, again after the animated transforms as in the reset, and not at
    // all when no entry had a valid target.
    if (sent)
        model->SendStaticTexTransforms();
}

void ModelApplyMaterialConstants(CModel* model, CAnimSampleStateControl& state) {
    if (!model->m_model)
        return;
    for (const AnimMaterialConstantEntry* entry = state.FirstMaterialConstant(); entry;
         entry = state.NextMaterialConstant(entry)) {
        GrVec4A value;
        if (!entry->value.Get(value.v))
            continue;
        // Here the high half of the key is the constant and the low half the material. The
        // material id is compared with every submodel, since several may share one material and
        // each has its own constants in the renderer model.
        const uint32_t constantId = uint32_t(entry->GetKey() >> 32);
        const uint32_t materialId = uint32_t(entry->GetKey());
        for (uint32_t s = 0; s < model->m_submodelData.Count(); ++s) {
            const ModelMaterialData* material = model->m_submodelData[s].materialInfo;
            if (material && uint32_t(material->materialId) == materialId)
                GrModelSetSubmodelConstant(model->m_model, s, constantId, value);
        }
    }
}

void ModelApplyMorphWeights(CModel* model, CAnimSampleStateControl& state) {
    // Morph targets are matched through fileMeshIndex in the first file's meshes, so the method
    // handles only models with exactly one geometry file.
    if (model->m_geomFiles.Count() != 1 || !model->m_model)
        return;
    const ModelFileGeometry* geometry = model->m_geomFiles[0]->m_geomData;
    for (uint32_t s = 0; geometry && s < model->m_submodelData.Count(); ++s) {
        ModelSubmodelData& record = model->m_submodelData[s];
        if (!(record.flags & ModelSubmodelData::FLAG_DYNAMIC) || record.fileMeshIndex >= geometry->meshes.Count())
            continue;
        const ModelMeshData* mesh = geometry->meshes.Data()[record.fileMeshIndex].Get();
        const uint32_t targetCount = mesh ? mesh->morphTargets.Count() : 0;
        // The weights are allocated the first time a dynamic submodel with morph targets gets
        // here. Both changed flags are set even if no weight differs below, so the new array
        // itself counts as a change.
        if (!record.morphWeightCount && targetCount) {
            record.morphWeights = static_cast<float*>(MemAlloc(model->m_memArena, unsigned(sizeof(float) * targetCount), 0,
                                                               true, __FILE__, __LINE__, model->m_memCategory, 0));
            record.morphWeightCount = targetCount;
            record.flags |= ModelSubmodelData::FLAG_MORPH_WEIGHTS_CHANGED;
            model->m_flags |= MODEL_FLAG_MORPH_WEIGHTS_CHANGED;
        }
        ASSERTMSG(record.morphWeightCount == targetCount, "submodel.morphWeights.Count() == mesh->morphTargetCount");
        for (uint32_t j = 0; j < targetCount && j < record.morphWeightCount; ++j) {
            const Token64 token = mesh->morphTargets.Data()[j].mesh;
            const CMorphWeightSum* sum = state.FindMorphWeightSum(uint64_t(token));
            // A target without a sum is treated as weight 0, so a morph that is no longer animated
            // goes back to its rest shape.
            float w = 0.0f;
            if (sum)
                sum->Get(&w);
            // Compared with the stored weight, not the previous sample, so slow drift still gets
            // through. With 0.5 stored, 0.5004 is skipped and 0.5012 is stored. The flags on the
            // submodel and the model must be set together with the weight.
            if (std::fabs(record.morphWeights[j] - w) >= kAnimMorphEpsilon) {
                record.morphWeights[j] = w;
                record.flags |= ModelSubmodelData::FLAG_MORPH_WEIGHTS_CHANGED;
                model->m_flags |= MODEL_FLAG_MORPH_WEIGHTS_CHANGED;
            }
        }
    }
}

uint8_t ModelAnimColorByte(float value) {
    // The low 8 bits of the product truncated toward zero, defined for any
    // float (a NaN gives 0).
    const float whole = std::trunc(value * 255.0f);
    if (!std::isfinite(whole))
        return 0;
    const float low = std::fmod(whole, 256.0f);
    return uint8_t(int(low < 0 ? low + 256.0f : low));
}

void ModelApplyLightValues(CModel* model, CAnimSampleStateControl& state) {
    if (model->m_effectc)
        ModelAnimEachHeldRecord(
            model->m_effectc->m_effectLights, state.GetRecords().lights.count,
            [&](uint32_t i) { return state.GetLightAccumulator(i); }, ModelAnimLightValues);
}

void ModelApplyWindValues(CModel* model, CAnimSampleStateControl& state) {
    if (model->m_effectc)
        ModelAnimEachHeldRecord(
            model->m_effectc->m_effectWinds, state.GetRecords().winds.count,
            [&](uint32_t i) { return state.GetWindAccumulator(i); }, ModelAnimWindValues);
}

void ModelAnimLightValues(const CLightAccumulator& channels, ModelEffectLightData* light) {
    // Colours go through a local float because the record stores bytes; a colour channel without
    // value leaves its byte unchanged. The other three channels are floats and are read straight
    // into the record.
    for (uint32_t c = 0; c < 3; ++c) {
        float value;
        if (channels.Get(c, &value))
            light->color[c] = ModelAnimColorByte(value);
    }
    channels.Get(3, &light->farDistance);
    channels.Get(4, &light->intensity);
    channels.Get(5, &light->nearDistance);
}

// The channel order is far distance, intensity, near distance, the same as the last three light
// channels.
void ModelAnimWindValues(const CWindAccumulator& channels, ModelEffectWindData* wind) {
    channels.Get(0, &wind->farDistance);
    channels.Get(1, &wind->intensity);
    channels.Get(2, &wind->nearDistance);
}

}  // namespace NModel
