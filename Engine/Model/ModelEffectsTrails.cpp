// The particle-cloud, streak and lightning submodels of a model, from its
// geometry file.

#include "Engine/Model/ModelEffects.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/GrObstacle.h"
#include "Engine/Gr/Lightning/GrLightning.h"
#include "Engine/Gr/Streak/GrStreak.h"
#include "Engine/ModelFileFormat/ModelFileCodes.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Services/Token/Token.h"

#include <cstring>

namespace NModel {

namespace {

// A stored pair of floats (at any address).
CloudRange ModelTrailRange(const void* pair) {
    // Copying bytes makes no demand on the alignment of the source, which a cast to CloudRange
    // would. The source must hold at least sizeof(CloudRange) readable bytes.
    CloudRange range;
    std::memcpy(&range, pair, sizeof(range));
    return range;
}

// A curve's keys copied out of the file into aligned floats.
TFArray<float> ModelTrailCurveKeys(const ModelParticleCurve& curve) {
    TFArray<float> keys;
    // Each key is two floats, so 3 keys become 6 floats. A curve without keys gives an empty array
    // and no copy.
    keys.SetCount(curve.keys.Count() * 2);
    if (keys.Count())
        std::memcpy(keys.Ptr(), curve.keys.Data(), keys.Count() * sizeof(float));
    return keys;
}

// Stored degrees to radians; the wind byte (0-255) to a percentage.
constexpr float kTrailRadiansPerDegree = 0.01745329f;
// This is 100 / 255: a stored 255 becomes about 100 and 51 becomes about 20.
constexpr float kTrailWindPercentPerStep = 0.39215687f;

// A stored pair of degrees (at any address) in radians.
CloudRange ModelTrailRadians(const void* degrees) {
    // Both ends are scaled alike, so a stored pair of -180 and 180 becomes about -3.14159 and
    // 3.14159.
    const CloudRange range = ModelTrailRange(degrees);
    return {range.min * kTrailRadiansPerDegree, range.max * kTrailRadiansPerDegree};
}

}  // namespace

// Translates one file record into the description GrCloudAddEmitter takes. Enumerations and flag
// words go through the ModelFile functions, since the file has its own codes for them; pairs go
// through ModelTrailRange, and the rest is assigned directly. It touches neither model nor cloud,
// so it can be called on its own.
CloudEmitterData ModelMakeEmitterDesc(const ModelParticleEmitter& e) {
    // Zeroes the whole description first, so a field not assigned below is 0 rather than
    // indeterminate.
    CloudEmitterData d = {};
    d.affinity = ModelFileAffinity(e.affinity);
    // The record has two separate flag words, each with its own translation; this one and flags
    // further down must not be swapped.
    d.emitterFlags = ModelFileEmitterFlags(e.emitterFlags);
    d.spawnGroupSize = ModelTrailRange(e.spawnGroupSize);
    d.spawnPeriod = e.spawnPeriod;
    d.spawnProbability = e.spawnProbability;
    d.spawnRadius = ModelTrailRange(e.spawnRadius);
    d.spawnShape = ModelFileSpawnShape(e.spawnShape);
    d.spawnWindEmit = ModelTrailRange(e.spawnWindEmit);
    d.spawnWindSpeed = ModelTrailRange(e.spawnWindSpeed);
    d.alignmentType = ModelFileAlignmentType(e.alignmentType);
    d.alignmentDir = {e.alignmentDir[0], e.alignmentDir[1], e.alignmentDir[2]};
    // These five arrays share a length of 4 and so one loop. Acceleration and velocity hold a
    // range per element, while the colors and the texture rectangle hold single values.
    for (int i = 0; i < 4; ++i) {
        d.acceleration[i] = ModelTrailRange(e.acceleration[i]);
        d.velocity[i] = ModelTrailRange(e.velocity[i]);
        d.colorBegin[i] = e.colorBegin[i];
        d.colorEnd[i] = e.colorEnd[i];
        d.texCoordRect[i] = e.texCoordRect[i];
    }
    d.accelerationDistRange = ModelTrailRange(e.accelerationDistRange);
    d.accelerationDistSpeed = ModelTrailRange(e.accelerationDistSpeed);
    d.colorPeriod = e.colorPeriod;
    d.colorFalloff = ModelTrailRange(e.colorFalloff);
    d.drag = e.drag;
    d.flags = ModelFileEmitterFlags2(e.flags);
    d.lifetime = ModelTrailRange(e.lifetime);
    d.offset = e.offset;
    d.rotationDrag = e.rotationDrag;
    // The two rotation ranges are stored in degrees and are the ones converted to radians; the
    // drag above is passed as stored.
    d.rotationInitial = ModelTrailRadians(e.rotationInitial);
    d.rotationChange = ModelTrailRadians(e.rotationChange);
    for (int i = 0; i < 2; ++i) {
        d.scaleInitial[i] = ModelTrailRange(e.scaleInitial[i]);
        d.scaleChange[i] = ModelTrailRange(e.scaleChange[i]);
    }
    d.velocityDistRange = ModelTrailRange(e.velocityDistRange);
    d.velocityDistSpeed = ModelTrailRange(e.velocityDistSpeed);
    d.velocityInherit = ModelTrailRange(e.velocityInherit);
    // Scales the stored byte to a percentage, so the description holds 0 to 100 and not 0 to 1.
    d.windInfluence = e.windInfluence * kTrailWindPercentPerStep;
    d.transform = nullptr;
    return d;
}

namespace {

// Applied after the emitter exists, because the calls address it by the id GrCloudAddEmitter
// returned. For opacity and for scale, a curve stored in the file wins over the preset, which
// serves when there is none.
void ModelTrailSetCurves(CIGrCloud* cloud, uint32_t id, const ModelParticleEmitter& e) {
    if (const ModelParticleCurve* curve = e.opacityCurve.Get())
        GrCloudSetEmitterOpacityCurve(cloud, id, ModelFileCurveType(curve->curveType), curve->keys.Count(),
                                      ModelTrailCurveKeys(*curve).Ptr());
    else
        GrCloudSetEmitterOpacityPreset(cloud, id, e.opacityCurvePreset);
    // The key array is a temporary that lives until the end of the full call expression, so its
    // pointer is valid during the call and no longer.
    if (const ModelParticleCurve* curve = e.scaleCurve.Get())
        GrCloudSetEmitterScaleCurve(cloud, id, ModelFileCurveType(curve->curveType), curve->keys.Count(),
                                    ModelTrailCurveKeys(*curve).Ptr());
    else
        GrCloudSetEmitterScalePreset(cloud, id, e.scaleCurvePreset);
    // A flipbook is optional and has no preset to fall back on; without one no call is made.
    if (const ModelParticleFlipbook* book = e.flipbook.Get())
        GrCloudSetEmitterFlipbook(cloud, id, false, book->columns, book->rows, book->start, book->count, book->fps);
}

// cloudIndex is the cloud's position in m_clouds, which ties each emitter entry to its cloud.
void ModelTrailAddEmitters(CModel* model, const ModelCloudData& data, const ModelParticleCloud& cloudRecord,
                           CIGrCloud* cloud, uint32_t cloudIndex) {
    CEffectComponent* effects = model->m_effectc;
    for (uint32_t i = 0; i < cloudRecord.emitterIndices.Count(); ++i) {
        const uint32_t index = ModelEffectAt(cloudRecord.emitterIndices, i);
        // An index past the file's emitters is skipped without a message.
        if (index >= data.emitters.Count())
            continue;
        const ModelParticleEmitter& emitter = data.emitters.Data()[index];
        const Token64 token = emitter.bone;
        const int32_t bone = ModelEffectFindBone(model, token);
        // Tested before the emitter is added, so the cloud does not get an emitter that the model
        // has no entry for.
        if (bone < 0) {
            LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, u"Emitter using invalid bone in file \"%s\"",
                            ModelEffectFileName(model));
            continue;
        }
        const CloudEmitterData desc = ModelMakeEmitterDesc(emitter);
        const uint32_t id = GrCloudAddEmitter(cloud, desc);
        // When the cloud gives no id there is nothing to set curves on or to record.
        if (id == CLOUD_NO_EMITTER)
            continue;
        ModelTrailSetCurves(cloud, id, emitter);
        // This just reports; the emitter is still recorded below. A group size of 0 to 0 or a
        // longest lifetime of 0 is reported, while a group size of 0 to 3 with a positive lifetime
        // is not.
        if ((desc.spawnGroupSize.min <= 0 && desc.spawnGroupSize.max <= 0) || desc.lifetime.max <= 0) {
            char16_t name[16];
            Token64ToStr(token, name, 16);
            LogMsg(LOG_SEVERITY_PERF, u"Emitter \"%s\" from file \"%s\" has zero particle emission", name,
                   ModelEffectFileName(model));
        }
        // Keeps the bone's token and index beside the id, so the emitter can be found again
        // through its cloud and bone.
        effects->m_cloudEmitters.Add(ModelCloudEmitter{cloudIndex, {token, bone}, id});
    }
}

// Stricter than the obstacles of cloth: the shape and the bone must both pass before an obstacle
// is created, so a rejected record leaves no object behind.
void ModelTrailAddCloudObstacles(CModel* model, const ModelFileData& fileData, const ModelParticleCloud& cloudRecord,
                                 CIGrCloud* cloud, uint32_t cloudIndex) {
    for (uint32_t i = 0; i < cloudRecord.obstacleIndices.Count(); ++i) {
        const uint32_t index = ModelEffectAt(cloudRecord.obstacleIndices, i);
        if (index >= fileData.obstacles.Count())
            continue;
        const ModelObstacleData& record = fileData.obstacles.Data()[index];
        // The file's type code is translated first, and the comparison is made on the translated
        // value. Shapes other than planes and spheres are skipped silently.
        const uint32_t shape = ModelFileObstacleType(record.type);
        if (shape != GR_OBSTACLE_PLANE && shape != GR_OBSTACLE_SPHERE)
            continue;
        const Token64 token = record.bone;
        const int32_t bone = ModelEffectFindBone(model, token);
        if (bone < 0) {
            LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, u"Obstacle using invalid bone in file \"%s\"",
                            ModelEffectFileName(model));
            continue;
        }
        IGrObstacle* obstacle = ModelEffectCreateObstacle(record);
        if (!obstacle)
            continue;
        GrCloudAddObstacle(cloud, obstacle);
        // Stores the translated shape, not the code from the file.
        model->m_effectc->m_cloudObstacles.Add(ModelEffectObstacle{cloudIndex, {token, bone}, obstacle, shape});
    }
}

// The used items of a kind in file order, up to the 32 a file may define.
template <class F>
void ModelTrailEachUsed(uint32_t count, uint32_t usedMask, F each) {
    // Both limits matter: count keeps i inside the file's array, and the item limit keeps the
    // shift within the mask. With 2 items and a mask of 0x6, just item 1 is visited, since bit 2
    // has no item.
    for (uint32_t i = 0; i < count && i < MODEL_EFFECT_MAX_ITEMS; ++i)
        if (usedMask & (1u << i))
            each(i);
}

}  // namespace

// Requires the model's m_effectc to exist already. On return submodelIndex has moved past the
// submodels added here; it is unchanged if no cloud was created.
void ModelCreateClouds(CModel* model, ModelGrBuild* build, uint32_t usedCount, uint32_t usedMask,
                       uint32_t* submodelIndex) {
    ASSERTMSG(model->m_effectc, "m_effectc");
    const ModelCloudData* data = build->fileData->cloudData.Get();
    if (!model->m_effectc || !data)
        return;
    CEffectComponent* effects = model->m_effectc;
    // Noted before the first cloud is added, as submodelIndex advances with each one. It is set
    // even if no cloud gets created.
    effects->m_firstCloudSubmodel = *submodelIndex;
    effects->m_clouds.SetAlloc(usedCount, 0);
    ModelTrailEachUsed(data->clouds.Count(), usedMask, [&](uint32_t i) {
        const ModelParticleCloud& record = data->clouds.Data()[i];
        const Vec3 acceleration = {record.acceleration[0], record.acceleration[1], record.acceleration[2]};
        const Vec3 velocity = {record.velocity[0], record.velocity[1], record.velocity[2]};
        // The emitter capacity comes from the file's list and is at least 1, so a cloud without
        // emitters does not ask for 0. Emitters skipped later leave part of it unused.
        CIGrCloud* cloud = GrCloudCreate(acceleration, velocity, record.drag, record.fvf,
                                         record.emitterIndices.Count() ? record.emitterIndices.Count() : 1);
        // Inside the callback a return ends this item alone; the loop goes on with the next used
        // cloud.
        if (!cloud)
            return;
        const uint32_t submodel = ModelGrBuildAddEffectSubmodel(
            model, build, ModelGrBuildMaterialRecord(*build, record.materialIndex), cloud, i, record.bone, submodelIndex);
        // The record goes in before emitters and obstacles are attached, because their entries
        // refer to it by position. That position can be lower than i when earlier clouds were
        // unused or failed.
        effects->m_clouds.Add(ModelCloudRecord{record.bone, cloud, submodel});
        const uint32_t cloudIndex = effects->m_clouds.Count() - 1;
        ModelTrailAddEmitters(model, *data, record, cloud, cloudIndex);
        ModelTrailAddCloudObstacles(model, *build->fileData, record, cloud, cloudIndex);
        *submodelIndex = model->m_submodelData.Count();
    });
}

// Built like the clouds, one record per created streak, with anchors in place of emitters.
void ModelCreateStreaks(CModel* model, ModelGrBuild* build, uint32_t usedCount, uint32_t usedMask,
                        uint32_t* submodelIndex) {
    ASSERTMSG(model->m_effectc, "m_effectc");
    const ModelStreakData* data = build->fileData->streakData.Get();
    if (!model->m_effectc || !data)
        return;
    CEffectComponent* effects = model->m_effectc;
    effects->m_firstStreakSubmodel = *submodelIndex;
    effects->m_streaks.SetAlloc(usedCount, 0);
    ModelTrailEachUsed(data->streaks.Count(), usedMask, [&](uint32_t i) {
        const ModelStreak& record = data->streaks.Data()[i];
        const ModelMaterialData* material = ModelGrBuildMaterialRecord(*build, record.materialIndex);
        // Without a material one coordinate set is assumed. The count is capped in the call below,
        // so a material with more sets gets GR_STREAK_MAX_TEX_COORDS.
        const uint32_t texCoords = material ? material->texCoordCount : 1;
        const Vec3 acceleration = {record.acceleration[0], record.acceleration[1], record.acceleration[2]};
        const Vec3 velocity = {record.velocity[0], record.velocity[1], record.velocity[2]};
        // The length of the anchor list is passed at creation, before it is known which of the
        // anchors can be used.
        CGrStreak* streak = GrStreakCreate(texCoords < GR_STREAK_MAX_TEX_COORDS ? texCoords : GR_STREAK_MAX_TEX_COORDS,
                                           acceleration, record.spawnDist, record.texScale, record.noise,
                                           record.jitter, record.wind, velocity, record.flags,
                                           record.anchorIndices.Count());
        if (!streak)
            return;
        const uint32_t submodel = ModelGrBuildAddEffectSubmodel(model, build, material, streak->GetDynaset(), i,
                                                                record.bone, submodelIndex);
        // Added before the anchors, whose entries name their streak as the last position in
        // m_streaks.
        effects->m_streaks.Add(ModelStreakRecord{record.bone, streak, submodel, record.flags, nullptr,
                                                 ModelEffectFindBone(model, record.bone)});
        for (uint32_t a = 0; a < record.anchorIndices.Count(); ++a) {
            const uint32_t index = ModelEffectAt(record.anchorIndices, a);
            if (index >= data->anchors.Count())
                continue;
            const ModelStreakAnchor& anchor = data->anchors.Data()[index];
            // The id returned here addresses the anchor in later calls on the streak, so it is
            // kept in the entry; a refused anchor is skipped.
            const uint32_t id = streak->AddAnchor(anchor.lifetime, anchor.falloff, anchor.texV, anchor.flags, false);
            if (id == GR_STREAK_NO_ANCHOR)
                continue;
            streak->SetAnchorColors(id, anchor.colorStart, anchor.colorEnd);
            const Token64 token = anchor.bone;
            const int32_t bone = ModelEffectFindBone(model, token);
            // Unlike an emitter, an anchor with an unknown bone is kept after the message. Its
            // entry then carries the negative index, which code reading the entries has to expect.
            if (bone < 0)
                LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, u"Anchor using invalid bone in file \"%s\"",
                                ModelEffectFileName(model));
            effects->m_streakAnchors.Add(ModelStreakAnchorEntry{effects->m_streaks.Count() - 1, {token, bone}, id, -1});
        }
        *submodelIndex = model->m_submodelData.Count();
    });
}

namespace {

// Copies one file bolt into a bolt of the system, mostly value by value. The small local arrays
// exist because some setters take a pointer to several values.
void ModelTrailSetBolt(IGrLightningBolt* bolt, const ModelLightningBolt& b) {
    const uint32_t colorBegin[3] = {b.colorBegin[0], b.colorBegin[1], b.colorBegin[2]};
    const uint32_t colorEnd[3] = {b.colorEnd[0], b.colorEnd[1], b.colorEnd[2]};
    bolt->SetColors(colorBegin, colorEnd);
    const float falloff[2] = {b.colorFalloff[0], b.colorFalloff[1]};
    bolt->SetColorFalloff(falloff);
    bolt->SetColorPeriod(b.colorPeriod);
    bolt->SetFlags(b.flags);
    // Without a stored flipbook the bolt's own setting stays. Unlike the emitter's call, this one
    // passes no row count.
    if (const ModelParticleFlipbook* book = b.flipbook.Get())
        bolt->SetFlipbook(false, book->columns, book->start, book->count, book->fps);
    // The file's two limits become floats here, as SetGroupSize receives them as a pair.
    const float group[2] = {float(b.groupMin), float(b.groupMax)};
    bolt->SetGroupSize(group);
    bolt->SetFlickerRate(b.fps);
    bolt->SetLifetime(b.lifetime[0], b.lifetime[1]);
    bolt->SetNoise(b.noise);
    bolt->SetNumSegments(b.numSegments);
    bolt->SetOpacity(b.opacity[0], b.opacity[1]);
    bolt->SetOpacityPreset(b.opacityPreset);
    // The stored frequency is handed over as it is; no reciprocal is taken.
    bolt->SetPeriod(b.frequency);
    bolt->SetProbability(b.probability);
    bolt->SetTexOffset(b.texOffset);
    bolt->SetTexRange(b.texRange[0], b.texRange[1]);
    bolt->SetTexScale(b.texScale);
    bolt->SetTexSpeed(b.texSpeed);
    bolt->SetThicknessRange(b.thicknessRange[0], b.thicknessRange[1]);
    bolt->SetThicknessPreset(b.thicknessPreset);
    bolt->SetType(b.type);
    bolt->SetVariance(b.variance);
    bolt->SetVariancePreset(b.variancePreset);
}

// The bolt's nodes, linked to their children among the bolt's own nodes;
// a node index past the file's nodes is skipped. A node on a bone is an
// action point of the system.
void ModelTrailSetNodes(CModel* model, uint32_t system, IGrLightningBolt* bolt, const ModelLightningData& data,
                        const ModelLightningBolt& b) {
    // Works in two passes, because a node may name a child that comes later in the list: the nodes
    // are created first and linked once they exist.
    const uint32_t nodeCount = data.nodes.Count();
    // fileNodes and nodes stay in step: nodes[n] was made from file node fileNodes[n]. Both are
    // added to after the checks that can skip a node.
    TFArray<uint32_t> fileNodes;
    TFArray<IGrLightningNode*> nodes;
    for (uint32_t i = 0; i < b.nodeIndices.Count(); ++i) {
        const uint32_t index = ModelEffectAt(b.nodeIndices, i);
        ASSERTMSG(index < nodeCount, "nodeIndex < lightningData.nodeCount");
        if (index >= nodeCount)
            continue;
        const ModelLightningNode& record = data.nodes.Data()[index];
        IGrLightningNode* node = bolt->AddNode();
        ASSERTMSG(node, "parentNode");
        if (!node)
            continue;
        node->SetFlags(record.flags);
        node->SetProbability(record.probability);
        // A shape code outside the known range falls back to the ring.
        node->SetShape(record.shape < GR_LIGHTNING_SHAPES ? uint32_t(record.shape) : uint32_t(GR_LIGHTNING_SHAPE_RING));
        node->SetRadius(record.radius[0], record.radius[1]);
        node->SetUpdatePos(record.updatePos);
        // Each node starts as a root and loses that in the second pass if another node claims it
        // as a child.
        node->SetRoot(true);
        fileNodes.Add(index);
        nodes.Add(node);
        const Token64 token = record.bone;
        // A zero token means the node has no bone and gets no action point. Otherwise one is added
        // whether or not the skeleton has the bone.
        if (token) {
            const int32_t bone = ModelEffectFindBone(model, token);
            model->m_effectc->m_lightningActionPoints.Add(
                ModelLightningActionPoint{system, token, nullptr, bone, bone, node});
        }
    }
    // For example, a bolt listing file nodes 5 and 2, where 5 has child 2, links nodes[0] to
    // nodes[1] and leaves nodes[0] as the root.
    for (uint32_t n = 0; n < nodes.Count(); ++n) {
        const ModelLightningNode& record = data.nodes.Data()[fileNodes[n]];
        for (uint32_t c = 0; c < record.childrenIndices.Count(); ++c) {
            const uint32_t child = ModelEffectAt(record.childrenIndices, c);
            for (uint32_t k = 0; k < nodes.Count(); ++k) {
                // Children are file indices, so they are matched through fileNodes. A child
                // outside this bolt matches nothing and is ignored, and a node is not linked to
                // itself. The search does not stop at a match, so a file node listed twice in the
                // bolt is linked in both places.
                if (fileNodes[k] != child || k == n)
                    continue;
                nodes[n]->AddChild(nodes[k]);
                nodes[k]->SetRoot(false);
            }
        }
    }
}

}  // namespace

// Builds three levels, systems, their bolts and the nodes of those, and records systems, bolts and
// the nodes on bones in separate lists of m_effectc. A file without bolts produces nothing, even
// if it defines systems.
void ModelCreateLightning(CModel* model, ModelGrBuild* build, uint32_t usedCount, uint32_t usedMask,
                          uint32_t* submodelIndex) {
    ASSERTMSG(model->m_effectc, "m_effectc");
    const ModelLightningData* data = build->fileData->lightningData.Get();
    if (!model->m_effectc || !data || !data->bolts.Count())
        return;
    CEffectComponent* effects = model->m_effectc;
    effects->m_firstLightningSubmodel = *submodelIndex;
    effects->m_lightning.SetAlloc(usedCount, 0);
    ModelTrailEachUsed(data->systems.Count(), usedMask, [&](uint32_t i) {
        const ModelLightningSystem& record = data->systems.Data()[i];
        const uint32_t boltCount = data->bolts.Count();
        // The usable bolts are gathered first, so that the count given to GrLightningCreate leaves
        // out indices past the file's bolts.
        TFArray<uint32_t> bolts;
        for (uint32_t b = 0; b < record.boltIndices.Count(); ++b) {
            const uint32_t index = ModelEffectAt(record.boltIndices, b);
            ASSERTMSG(index < boltCount, "boltIndex < lightningData.boltCount");
            if (index < boltCount)
                bolts.Add(index);
        }
        IGrLightningSystem* system = GrLightningCreate(bolts.Count(), record.fvf, model->m_ownerTag);
        if (!system)
            return;
        // Takes a reference of its own on the system, whose pointer is then kept in m_lightning.
        system->AddRef();
        const uint32_t submodel = ModelGrBuildAddEffectSubmodel(
            model, build, ModelGrBuildMaterialRecord(*build, record.materialIndex), system->GetDynaset(), i,
            record.bone, submodelIndex);
        // Must come before the bolts: their entries and the action points name the system as the
        // last position in m_lightning.
        effects->m_lightning.Add(ModelLightningRecord{record.bone, system, submodel});
        for (uint32_t index : bolts) {
            const ModelLightningBolt& boltRecord = data->bolts.Data()[index];
            IGrLightningBolt* bolt = system->AddPath();
            // A bolt the system refuses is skipped with its nodes; the others are still added.
            if (!bolt)
                continue;
            ModelTrailSetBolt(bolt, boltRecord);
            ModelTrailSetNodes(model, effects->m_lightning.Count() - 1, bolt, *data, boltRecord);
            const Token64 token = boltRecord.bone;
            // The entry is kept even when the bone is not found, with the lookup's result as its
            // index.
            effects->m_lightningBolts.Add(
                ModelLightningBoltEntry{effects->m_lightning.Count() - 1, {token, ModelEffectFindBone(model, token)}, bolt});
        }
        // Called once per system, after the loop has added its bolts and their nodes.
        system->UpdateBoltCapacity();
        *submodelIndex = model->m_submodelData.Count();
    });
}

}  // namespace NModel
