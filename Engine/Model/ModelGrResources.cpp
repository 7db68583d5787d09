// The renderer resources of a model: submodels of its meshes and effects,
// the renderer model, and the render settings kept across rebuilds.

#include "Engine/Model/ModelAnimProperties.h"
#include "Engine/Model/ModelConstants.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelGranny.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrModelCast.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Services/File3/File.h"

#include <cmath>
#include <cstring>

// Each text is a copy that CModel::GetProperties made with StrDup, so it is freed here before the
// entries that point to it go.
void ModelPropertyArray::Clear() {
    for (ModelPropertyValue& entry : entries)
        MemFree(entry.text);
    entries.Free();
}

namespace NModel {

namespace {

// The bits do not follow the level order: bit 0 stands for level 2 and bit 2 for level 1.
enum : uint32_t {
    MODEL_MESH_FLAG_LOD2_ONLY = 1u << 0,
    MODEL_MESH_FLAG_LOD1_ONLY = 1u << 2,
};

// Two of these bits lie above bit 31, so masks built from them have to stay 64 bits wide.
enum : uint64_t {
    MODEL_FLAG_LOD1_ONLY_MESH = 1ull << 48,
    MODEL_FLAG_LOD2_ONLY_MESH = 1ull << 49,
    MODEL_FLAG_SET_BY_PROPERTY = 1ull << 1,
};

// The owner tag kinds the renderer keeps.
enum : uint32_t { MODEL_OWNER_TAG_FILE_ID = 2, MODEL_OWNER_TAG_NAME = 3 };

// The property whose non-zero number sets model flag bit 1.
constexpr Token64 MODEL_RES_FLAG_PROPERTY = (uint64_t(0x0011ECA4) << 32) | 0xEA36A5C1u;

// Categories SetGroupCategory accepts.
constexpr uint32_t MODEL_RES_GROUP_CATEGORIES = (1u << 1) | (1u << 3) | (1u << 4) | (1u << 6) | (1u << 11);

// The file whose name tags the renderer model: the root file, else the
// geometry file.
CModelFile* ModelResOwnerFile(const CModel* model) {
    if (CModelFile* root = model->GetRootFile())
        return root;
    return model->m_geomFiles.Count() ? model->m_geomFiles[0] : nullptr;
}

// Keeps either a numeric file id or, when the name yields none, the name itself. The name pointer
// is borrowed from the file, so it is good only as long as the file keeps its string.
void ModelResTakeOwnerTag(CModel* model) {
    const CModelFile* file = ModelResOwnerFile(model);
    const char16_t* name = file ? file->GetString() : nullptr;
    model->m_ownerName = nullptr;
    model->m_ownerTag = ExtractArchiveFileId(name, nullptr);
    if (!model->m_ownerTag)
        model->m_ownerName = name;
}

// The value is a pointer or an id and means nothing without its kind; this and
// ModelResOwnerTagKind test the same m_ownerName, so the pair agrees as long as both are asked
// together.
uintptr_t ModelResOwnerTagValue(const CModel* model) {
    return model->m_ownerName ? reinterpret_cast<uintptr_t>(model->m_ownerName) : model->m_ownerTag;
}

uint32_t ModelResOwnerTagKind(const CModel* model) {
    return model->m_ownerName ? MODEL_OWNER_TAG_NAME : MODEL_OWNER_TAG_FILE_ID;
}

// The material records of the file's permutation (the first).
// The material records the animation data source answers.
void ModelResFindMaterialRecords(const CModel& model, ModelGrBuild* build) {
    // The answer is read without a null test, so GetMaterialRecords has to give a record set even
    // where there are no materials, with a count of 0.
    const ModelMaterialRecords* records = model.GetMaterialRecords();
    build->materialCount = records->count;
    build->materialRecords = records->records;
}

// Decides which meshes and effects get submodels at all: one whose index is out of range or whose
// record pointer is null is left out.
bool ModelResHasMaterial(const ModelGrBuild& build, uint32_t materialIndex) {
    return ModelGrBuildMaterialRecord(build, materialIndex) != nullptr;
}

// The renderer material of a material record with one reference: made
// through the model's materials once per record and build, else (no
// record) the default-texture opaque material.
CIGrMaterial* ModelResMaterial(CModel* model, ModelGrBuild* build, const ModelMaterialData* record) {
    // Entry i of the materials belongs to submodel i. ModelGrBuildAddSubmodel has already appended
    // the new submodel's record at this point, so the loop is bounded by the materials count;
    // bounded by the submodels it would find the new record itself, which has no material yet.
    for (uint32_t i = 0; record && i < build->materials.Count(); ++i) {
        if (model->m_submodelData[i].materialInfo == record) {
            GrMaterialAddRef(build->materials[i]);
            return build->materials[i];
        }
    }
    if (record)
        return model->CreateMaterial(*record, nullptr, -1, nullptr);
    // The build keeps the creation reference of the default material for itself, and each caller
    // gets one more through the AddRef below. ModelResReleaseMaterials gives up both kinds.
    if (!build->defaultMaterial) {
        CIGrTexture* texture = ModelFileGetManager()->GetDefaultTexture();
        build->defaultMaterial = GrMaterialCreateOpaque(texture, 0, 0);
        GrTextureRelease(texture);
    }
    GrMaterialAddRef(build->defaultMaterial);
    return build->defaultMaterial;
}

// The used items of one effect kind: at most 32 are built, the rest skipped
// with an Error line.
uint32_t ModelResMarkUsed(const ModelGrBuild& build, const char* assertText, const char* kind,
                          uint32_t count, uint32_t stride, const void* items, uint32_t* mask) {
    ASSERTMSG(count <= MODEL_EFFECT_MAX_ITEMS, assertText);
    // The mask has 32 bits, so a count of 40 is cut to 32 before the loop; shifting by 32 or more
    // would be undefined.
    if (count > MODEL_EFFECT_MAX_ITEMS) {
        LogMsg(LOG_SEVERITY_ERROR, u"Model file \"%s\" defines %u %S; only the first %u are built",
               ModelFileNameOf(build.file), count, kind, uint32_t(MODEL_EFFECT_MAX_ITEMS));
        count = MODEL_EFFECT_MAX_ITEMS;
    }
    *mask = 0;
    uint32_t used = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t materialIndex;
        // The items pointer already aims at the materialIndex of the first item, so stepping by
        // the stride goes from one index to the next. The copy avoids assuming alignment.
        std::memcpy(&materialIndex, static_cast<const uint8_t*>(items) + size_t(i) * stride, sizeof(materialIndex));
        // The mask says which items are used and the result how many: with items 0 and 2 used the
        // mask is 5 and the count 2.
        if (ModelResHasMaterial(build, materialIndex)) {
            *mask |= 1u << i;
            ++used;
        }
    }
    return used;
}

// Item i of a kind is to be built when bit i of its mask is set; each count is the number of set
// bits in the mask of that kind.
struct ModelResEffectCounts {
    uint32_t clothes, clouds, lightning, softBodies, streaks;
    uint32_t clothMask, cloudMask, lightningMask, softBodyMask, streakMask;
    uint32_t Total() const { return clothes + clouds + lightning + softBodies + streaks; }
};

// Hides the record type from ModelResMarkUsed by passing its size and the offset of its
// materialIndex. An empty array passes null, which is not read because the count is 0.
template <class T>
uint32_t ModelResMarkArray(const ModelGrBuild& build, const char* assertText, const char* kind,
                           const NPackFile::TPackArray<T>& items, uint32_t* mask) {
    return ModelResMarkUsed(build, assertText, kind, items.Count(), sizeof(T),
                            items.Count() ? reinterpret_cast<const uint8_t*>(items.Data()) + offsetof(T, materialIndex)
                                          : nullptr,
                            mask);
}

ModelResEffectCounts ModelResCountEffects(const ModelGrBuild& build) {
    ModelResEffectCounts counts = {};
    // A file without data has no effects, and kinds whose optional block is absent keep the zeros
    // set above.
    const ModelFileData* data = build.fileData;
    if (!data)
        return counts;
    counts.clothes = ModelResMarkArray(build, "fileData->clothCount <= sizeof(clothUsed) * 8", "clothes",
                                       data->clothData, &counts.clothMask);
    if (const ModelCloudData* clouds = data->cloudData.Get())
        counts.clouds = ModelResMarkArray(build, "fileData->cloudData->cloudCount <= sizeof(cloudsUsed) * 8",
                                          "clouds", clouds->clouds, &counts.cloudMask);
    if (const ModelLightningData* lightning = data->lightningData.Get())
        counts.lightning =
            ModelResMarkArray(build, "fileData->lightningData->systemCount <= sizeof(lightningUsed) * 8",
                              "lightning systems", lightning->systems, &counts.lightningMask);
    counts.softBodies = ModelResMarkArray(build, "fileData->softBodyCount <= sizeof(softBodiesUsed) * 8",
                                          "soft bodies", data->softBodyData, &counts.softBodyMask);
    if (const ModelStreakData* streaks = data->streakData.Get())
        counts.streaks = ModelResMarkArray(build, "fileData->streakData->streakCount <= sizeof(streaksUsed) * 8",
                                           "streaks", streaks->streaks, &counts.streakMask);
    return counts;
}

const ModelMeshData* ModelResMesh(const ModelFileGeometry* geometry, uint32_t index) {
    return geometry->meshes.Data()[index].Get();
}

// Marks the used meshes and answers their submodel count.
uint32_t ModelResMarkMeshes(const ModelGrBuild& build, const ModelFileGeometry* geometry, TBitArray<>* used) {
    const uint32_t meshCount = geometry ? geometry->meshes.Count() : 0;
    uint32_t submodels = 0;
    for (uint32_t i = 0; i < meshCount; ++i) {
        // A null mesh slot counts as unused, like a mesh whose material is missing.
        const ModelMeshData* mesh = ModelResMesh(geometry, i);
        const bool isUsed = mesh && ModelResHasMaterial(build, mesh->materialIndex);
        if (!isUsed)
            continue;
        used->Set(i);
        const uint32_t flags = mesh->flags;
        // This prediction has to match what ModelResCreateMeshSubmodels adds. A mesh for one
        // detail level only gives a single submodel, because its reduced geosets are thrown away
        // there; other meshes give one per index set.
        submodels += (flags & (MODEL_MESH_FLAG_LOD1_ONLY | MODEL_MESH_FLAG_LOD2_ONLY))
                         ? 1
                         : build.file->GetMeshIndexSetCount(i);
    }
    return submodels;
}

// The submodels of one used mesh.
void ModelResCreateMeshSubmodels(CModel* model, ModelGrBuild* build, const ModelFileGeometry* geometry,
                                 uint32_t meshIndex) {
    const ModelMeshData* mesh = ModelResMesh(geometry, meshIndex);
    const ModelMaterialData* materialInfo =
        ModelGrBuildMaterialRecord(*build, mesh->materialIndex);
    const uint32_t meshFlags = mesh->flags;
    const int32_t bone = ModelEffectFindBone(model, mesh->visBone);
    CIGrGeoset* reduced[2] = {};
    // Up to three geosets come back, the full one as the result and two reduced ones through the
    // pointers. Each reference ends up with a submodel record or is released below.
    CIGrGeoset* full = build->file->CreateGeosets(meshIndex, model->m_skeleton, &reduced[0], &reduced[1]);
    CIGrGeometry* geometryOfFull = full;
    CIGrAppDynaset* dynaset = nullptr;
    uint32_t flags = 0;
    // A mesh with morph targets draws from a dynaset in place of its full geoset. When none can be
    // made, the full geoset stays and the mesh is drawn unmorphed. The reduced levels remain
    // static in either case.
    if (mesh->morphTargets.Count() && !(meshFlags & (MODEL_MESH_FLAG_LOD1_ONLY | MODEL_MESH_FLAG_LOD2_ONLY))) {
        uint32_t vertexFormat = 0;
        dynaset = build->file->CreateDynaset(meshIndex, &vertexFormat);
        if (dynaset) {
            if (full)
                GrGeoRelease(full);
            // The dynaset now stands in both the geoset and the dynaset field of the record while
            // holding one reference, which ReleaseSubmodelData allows for.
            geometryOfFull = reinterpret_cast<CIGrGeometry*>(dynaset);
            flags |= ModelSubmodelData::FLAG_DYNAMIC;
            model->m_flags |= MODEL_FLAG_HAS_MORPHS;
        }
    }
    uint32_t kind = 0;
    // Kind is the detail level: 0 for full, 1 and 2 for the reduced ones. If a mesh carries both
    // bits, level 1 wins.
    if (meshFlags & MODEL_MESH_FLAG_LOD1_ONLY) {
        flags |= ModelSubmodelData::FLAG_SPECIAL_LOD;
        kind = 1;
        model->m_flags |= MODEL_FLAG_LOD1_ONLY_MESH;
    } else if (meshFlags & MODEL_MESH_FLAG_LOD2_ONLY) {
        flags |= ModelSubmodelData::FLAG_SPECIAL_LOD;
        kind = 2;
        model->m_flags |= MODEL_FLAG_LOD2_ONLY_MESH;
    }
    const uint32_t materialFlags = materialInfo ? CModel::MaterialSubmodelFlags(materialInfo->materialFlags) : 0;
    const uint32_t first = ModelGrBuildAddSubmodel(model, build, materialInfo, geometryOfFull,
                                                   flags | materialFlags, kind, meshIndex, bone);
    // Set afterwards because ModelGrBuildAddSubmodel does not take a dynaset; it stays null for a
    // mesh without morphs.
    model->m_submodelData[first].dynaset = dynaset;
    for (uint32_t level = 0; level < 2; ++level) {
        if (!reduced[level])
            continue;
        // Adding these would break the count of one submodel that ModelResMarkMeshes made for such
        // a mesh.
        if (kind) {
            GrGeoRelease(reduced[level]);
            continue;
        }
        // A plain mesh with both reduced geosets thus ends with three submodels of kinds 0, 1 and
        // 2 that share mesh index, material record and bone.
        ModelGrBuildAddSubmodel(model, build, materialInfo, reduced[level], materialFlags, level + 1,
                                meshIndex, bone);
    }
}

void ModelResCreateMeshes(CModel* model, ModelGrBuild* build, const ModelFileGeometry* geometry,
                          const TBitArray<>& used, uint32_t meshSubmodels) {
    const uint32_t meshCount = geometry ? geometry->meshes.Count() : 0;
    for (uint32_t i = 0; i < meshCount; ++i)
        if (used.Test(i))
            ModelResCreateMeshSubmodels(model, build, geometry, i);
    // The caller takes everything after the first meshSubmodels records for effects, so a mismatch
    // here would shift that border.
    ASSERTMSG(model->m_submodelData.Count() == meshSubmodels,
              "submodelIndex == meshLodUsedCount && m_submodelData.Count() == meshLodUsedCount");
}

// Effects follow the meshes in a fixed order: clothes, clouds, soft bodies, streaks, lightning.
// The builders share submodelIndex and have to advance it with each submodel, as
// ModelGrBuildAddEffectSubmodel asserts.
void ModelResCreateEffects(CModel* model, ModelGrBuild* build, const ModelResEffectCounts& counts) {
    uint32_t submodelIndex = model->m_submodelData.Count();
    if (counts.clothes) {
        if (!model->m_clothc)
            model->m_clothc = new ModelClothComponent;
        // With three mesh submodels the first cloth is submodel 3. The component may survive from
        // an earlier build, so this start is written again each time.
        model->m_clothc->firstClothSubmodel = submodelIndex;
        ModelCreateClothes(model, build, counts.clothes, counts.clothMask, &submodelIndex);
    }
    // Clouds, streaks and lightning share one component, which has to exist before their builders
    // run.
    if (counts.clouds || counts.streaks || counts.lightning)
        ModelEnsureEffectComponent(model);
    if (counts.clouds)
        ModelCreateClouds(model, build, counts.clouds, counts.cloudMask, &submodelIndex);
    if (counts.softBodies) {
        if (!model->m_clothc)
            model->m_clothc = new ModelClothComponent;
        // Clouds may have been added since the clothes, so soft bodies need a start of their own.
        model->m_clothc->firstSoftBodySubmodel = submodelIndex;
        ModelCreateSoftBodies(model, build, counts.softBodies, counts.softBodyMask, &submodelIndex);
    }
    if (counts.streaks)
        ModelCreateStreaks(model, build, counts.streaks, counts.streakMask, &submodelIndex);
    if (counts.lightning)
        ModelCreateLightning(model, build, counts.lightning, counts.lightningMask, &submodelIndex);
}

// The settings the model keeps, applied to a new renderer model.
void ModelResApplySettings(CModel* model) {
    uint32_t colour;
    std::memcpy(&colour, model->m_color, sizeof(colour));
    GrModelSetColor(model->m_model, colour);
    uint32_t category = 0;
    // Turns the stored bit back into its number: 16 is shifted to 8, 4, 2 and 1, giving category
    // 4. No bit at all gives category 0, just as SetGroupCategory stores it.
    for (uint32_t bits = model->m_groupCategoryBits; bits >>= 1;)
        ++category;
    GrModelSetGroup(model->m_model, category);
    GrModelSetUserFlags(model->m_model, model->m_renderFlags);
    // The low byte holds pass flags and the next one light flags, so 0x0301 means pass flags 1 and
    // light flags 3. When both are zero nothing is sent.
    if (model->m_passLightFlags) {
        GrModelSetPassFlags(model->m_model, model->m_passLightFlags & 0xFF);
        GrModelSetLightFlags(model->m_model, (model->m_passLightFlags >> 8) & 0xFF);
    }
    GrModelSetOwnerTag(model->m_model, ModelResOwnerTagValue(model), ModelResOwnerTagKind(model));
}

// Each list entry carries its own reference, also where submodels share a material, so each is
// released once. The geometries are not touched, as their references belong to the submodel
// records.
void ModelResReleaseMaterials(ModelGrBuild* build) {
    for (CIGrMaterial* material : build->materials)
        GrMaterialRelease(material);
    build->materials.Free();
    if (build->defaultMaterial)
        GrMaterialRelease(build->defaultMaterial);
    build->defaultMaterial = nullptr;
}

}  // namespace

const ModelMaterialData* ModelGrBuildMaterialRecord(const ModelGrBuild& build, uint32_t index) {
    // Also catches an index of 0xFFFFFFFF. Callers have to expect null, for a bad index as well as
    // for an empty slot.
    if (index >= build.materialCount)
        return nullptr;
    return static_cast<const NPackFile::TPackPtr<ModelMaterialData>*>(build.materialRecords)[index].Get();
}

// Appends to the submodel records, geometries, materials and bones together, so one index fits all
// four; adding to just one of them elsewhere would misalign the rest. The record takes over the
// caller's reference to the geometry, which ReleaseSubmodelData drops. Answers the new index.
uint32_t ModelGrBuildAddSubmodel(CModel* model, ModelGrBuild* build, const ModelMaterialData* materialInfo,
                                 CIGrGeometry* geometry, uint32_t flags, uint32_t kind, uint32_t fileMeshIndex,
                                 int32_t bone) {
    ModelSubmodelData record = {};
    record.flags = flags;
    record.kind = kind;
    record.geoset = geometry;
    record.materialInfo = materialInfo;
    record.fileMeshIndex = fileMeshIndex;
    record.constantToken = CModel::MODEL_TINT_DEFAULT_TECHNIQUE;
    const uint32_t index = model->m_submodelData.Add(record);
    build->geometries.Add(geometry);
    // Has to follow the Add to m_submodelData and precede any further submodel, because
    // ModelResMaterial compares the two lists entry by entry.
    build->materials.Add(ModelResMaterial(model, build, materialInfo));
    model->m_submodelBones.Add(bone);
    if (materialInfo)
        model->AddUVAnimBindings(index, *materialInfo);
    return index;
}

uint32_t ModelGrBuildAddEffectSubmodel(CModel* model, ModelGrBuild* build, const ModelMaterialData* materialInfo,
                                       CIGrGeometry* effect, uint32_t fileIndex, Token64 boneToken,
                                       const uint32_t* submodelIndex) {
    ASSERTMSG(model->m_submodelData.Count() == *submodelIndex, "m_submodelData.Count() == *submodelIndex");
    // The record will drop a reference of its own, so one is added here and the effect's builder
    // keeps the one it has.
    effect->IncRef();
    return ModelGrBuildAddSubmodel(model, build, materialInfo, effect, 0, 0, fileIndex,
                                   ModelEffectFindBone(model, boneToken));
}

int32_t ModelEffectFindBone(const CModel* model, Token64 token) {
    // Token 0 means no bone and is answered without a lookup.
    return token ? model->GetBoneIndex(token) : -1;
}

const char16_t* ModelEffectFileName(const CModel* model) {
    return ModelFileNameOf(model->m_geomFiles.Count() ? model->m_geomFiles[0] : nullptr);
}

void CModel::ReleaseSubmodelData() {
    for (ModelSubmodelData& record : m_submodelData) {
        if (record.geoset)
            record.geoset->DecRef();
        // For a morphed mesh both fields hold the same object with one reference, which the lines
        // above have already dropped; a second DecRef would be one too many.
        if (record.dynaset && reinterpret_cast<CIGrGeometry*>(record.dynaset) != record.geoset)
            reinterpret_cast<CIGrGeometry*>(record.dynaset)->DecRef();
        MemFree(record.morphWeights);
    }
    m_submodelData.Free();
    m_submodelBones.Free();
    m_submodelCount = 0;
    m_effectSubmodelCount = 0;
}

// Rebuilds everything the renderer draws for the model. The used meshes and effects are counted
// first, then their submodels are created, the renderer model is made from them and the kept
// settings are applied. The old renderer model is held until the end so that its compute object
// can move to the new one. With nothing to draw, m_model is left null.
void CModel::CreateGrResources() {
    ModelResTakeOwnerTag(this);
    CIGrModel* oldModel = m_model;
    // Held across the rebuild and dropped with DecRef on both ways out.
    CIGrCompute* oldCompute = oldModel ? GrModelGetCompute(oldModel) : nullptr;
    m_model = nullptr;
    ReleaseSubmodelData();
    // The table is filled again by AddUVAnimBindings as submodels are added, so old entries must
    // go first.
    m_submodelToUVAnim.SetCount(0);

    ASSERTMSG(m_geomFiles.Count() == 1, "m_geomFiles.Count() == 1");
    CModelFile* file = m_geomFiles.Count() ? m_geomFiles[0] : nullptr;
    ModelGrBuild build;
    build.file = file;
    build.fileData = file ? file->m_data : nullptr;
    ModelResFindMaterialRecords(*this, &build);
    const ModelFileGeometry* geometry = file ? file->m_geomData : nullptr;
    TBitArray<> usedMeshes;
    const uint32_t meshSubmodels = file ? ModelResMarkMeshes(build, geometry, &usedMeshes) : 0;
    const ModelResEffectCounts effects = file ? ModelResCountEffects(build) : ModelResEffectCounts{};
    m_effectSubmodelCount = effects.Total();
    m_submodelCount = meshSubmodels + m_effectSubmodelCount;
    // Nothing to draw: the old model and compute object go, and the compute flag is cleared
    // because no renderer model is left to carry one.
    if (!m_submodelCount) {
        if (oldCompute)
            oldCompute->DecRef();
        GrModelRelease(oldModel);
        m_effectSubmodelCount = 0;
        m_flags &= ~MODEL_FLAG_COMPUTE;
        return;
    }
    // Both arrays are sized for the predicted count before the builders start to append.
    m_submodelData.SetAlloc(m_submodelCount, 0);
    m_submodelBones.SetAlloc(m_submodelCount, 0);
    // The morph and level bits are set again by the mesh builders, so they have to be cleared
    // before those run; clearing later would lose what the new meshes report.
    m_flags &= ~(uint64_t(MODEL_FLAG_POSE_PUSHED) | MODEL_FLAG_HAS_MORPHS | MODEL_FLAG_ANIMATE_NOT_NEEDED |
                 MODEL_FLAG_ANIMATE_NEED_KNOWN | MODEL_FLAG_LOD1_ONLY_MESH | MODEL_FLAG_LOD2_ONLY_MESH);
    m_flags |= MODEL_FLAG_MORPH_WEIGHTS_CHANGED | MODEL_FLAG_EFFECT_DEFAULTS_DIRTY;

    ModelResCreateMeshes(this, &build, geometry, usedMeshes, meshSubmodels);
    ModelResCreateEffects(this, &build, effects);
    // The builders may skip what the file gets wrong: the counts follow the records.
    m_submodelCount = m_submodelData.Count();
    // Five mesh submodels with three effects predicted and one skipped leave seven records, hence
    // two effects.
    m_effectSubmodelCount = m_submodelCount - meshSubmodels;
    for (uint32_t i = 0; i < build.materials.Count(); ++i)
        ASSERTMSG(build.materials[i], "grMaterials[iMat]");

    // A model without a skeleton still gets one bone.
    const uint32_t boneCount = m_skeleton ? uint32_t(m_skeleton->Bones.Count()) : 1;
    m_model = m_submodelCount ? GrModelCreate(m_submodelCount, build.geometries.Ptr(), build.materials.Ptr(),
                                              boneCount, nullptr, nullptr)
                              : nullptr;
    // Comes after GrModelCreate, which needs the materials; from here on the build holds none.
    ModelResReleaseMaterials(&build);
    // The steps in this branch send settings, constants and transforms to m_model, so they need
    // the finished renderer model.
    if (m_model) {
        ModelResApplySettings(this);
        ModelCreateEffectLights(this, build.fileData ? build.fileData->lightData.Get() : nullptr);
        ModelCreateEffectWind(this, build.fileData ? build.fileData->windData.Get() : nullptr);
        ModelApplyShaderConstants(this);
        ModelApplyTexTransforms(this);
        if (m_effectc)
            ModelApplyDeferred(m_effectc);
        // The file cannot be null here, since submodels are counted only when there is one.
        if (!file->HasAllLodIndices())
            LogMsg(LOG_SEVERITY_REPORT, "Model 0x%x has invalid lod data", m_ownerTag);
        if (HasProperty(MODEL_RES_FLAG_PROPERTY))
            m_flags |= MODEL_FLAG_SET_BY_PROPERTY;
        // Hands the old compute object to the new model; the local reference is dropped below.
        if (oldCompute)
            GrModelSetCompute(m_model, oldCompute);
    } else {
        m_flags &= ~MODEL_FLAG_COMPUTE;
    }
    if (oldCompute)
        oldCompute->DecRef();
    // Last, so the old model outlives the building of its successor.
    GrModelRelease(oldModel);
}

// ---- Properties and attach points ----

namespace {

// The array is kept sorted by token for SortedFind. For a repeated token the later file wins, and
// the entry points into the file's own record, so the file has to stay loaded while the model uses
// it.
void ModelResAddProperty(CModel* model, const ModelPropertyData* record) {
    const ModelPropertyEntry entry = {record->id, record};
    if (ModelPropertyEntry* existing = model->m_properties.SortedFind<uint64_t>(entry.token))
        existing->data = record;
    else
        model->m_properties.SortedInsert<uint64_t>(entry);
}

void ModelResAddAttachPoint(CModel* model, Token64 token, int32_t boneIndex, const ModelFixedOffsetData* offset,
                            const Vec3& runtimeOffset) {
    ModelAttachPoint point = {token, boneIndex, offset, runtimeOffset};
    // A token met again takes the new bone and offset record, but the point keeps the
    // runtimeOffset it already has.
    if (ModelAttachPoint* existing = model->m_attachPoints.SortedFind<uint64_t>(token)) {
        existing->boneIndex = boneIndex;
        existing->offset = offset;
    } else {
        model->m_attachPoints.SortedInsert<uint64_t>(point);
    }
}

void ModelResLoadFileProperties(CModel* model, const CModelFile* file) {
    const ModelFileProperties* data = file ? file->m_propertyData : nullptr;
    if (!data)
        return;
    // Each fixed offset becomes an attach point under its own name, relative to its parent bone;
    // an unknown parent gives bone -1.
    for (uint32_t i = 0; i < data->fixedOffsetData.Count(); ++i) {
        const ModelFixedOffsetData* record = data->fixedOffsetData.Data() + i;
        ModelResAddAttachPoint(model, record->name,
                               ModelEffectFindBone(model, record->parentBone), record,
                               Vec3{0, 0, 0});
    }
    for (uint32_t i = 0; i < data->properties.Count(); ++i)
        ModelResAddProperty(model, data->properties.Data() + i);
}

// The comparison is exact, so even a tiny deviation counts as a transform worth keeping. The
// fourth column has to be zero.
bool ModelResIsIdentity(const float m[3][4]) {
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            if (m[row][column] != (row == column ? 1.0f : 0.0f))
                return false;
    return true;
}

// The turn of a unit quaternion in radians.
float ModelResRotationAngle(const Quat& q) {
    // The sign is dropped because q and -q are the same turn, and the clamp keeps a slightly
    // overlong quaternion from making acos answer NaN. Example: w = 0.5 gives about 2.094 radians.
    const float w = std::fabs(q.w) > 1.0f ? 1.0f : std::fabs(q.w);
    return 2.0f * std::acos(w);
}

}  // namespace

void CModel::LoadProperties(CModelFile* file) {
    // With a file given, just that file's properties and its bank's are laid over what the model
    // has.
    if (file) {
        ModelResLoadFileProperties(this, file);
        ModelAnimApplyBankFileProperties(this, file);
        return;
    }
    CModelFile* geometry = m_geomFiles.Count() ? m_geomFiles[0] : nullptr;
    // The order sets the priority, since later files replace earlier entries: geometry file, then
    // its skeleton file, then the root file.
    ModelResLoadFileProperties(this, geometry);
    ModelResLoadFileProperties(this, geometry ? geometry->m_skeletonModelFile : nullptr);
    CModelFile* root = GetRootFile();
    // When the root is the geometry file, loading it again would put its values back over those of
    // the skeleton file.
    if (root != geometry)
        ModelResLoadFileProperties(this, root);
}

void CModel::CreateAttachPoints() {
    // Freed before the skeleton test, so a model that has lost its skeleton keeps no offsets of
    // the old one.
    m_boneOffsets.Free();
    m_boneTransforms.Free();
    if (!m_skeleton)
        return;
    ASSERTMSG(m_geomFiles.Count() == 1, "m_geomFiles.Count() == 1");
    const CModelFile* root = ModelResOwnerFile(this);
    const ModelFileData* data = root ? root->m_data : nullptr;
    ASSERTMSG(data, "root->m_data");
    if (!data)
        return;
    for (uint32_t i = 0; i < data->boneOffsetData.Count(); ++i) {
        const ModelBoneOffsetData record = ModelEffectAt(data->boneOffsetData, i);
        const Vec3 translation = {record.translation[0], record.translation[1], record.translation[2]};
        const int32_t bone = ModelEffectFindBone(this, record.bone);
        // A record for a bone the skeleton lacks is not lost: it becomes an attach point without a
        // bone, with the translation as its runtime offset.
        if (bone < 0) {
            ModelResAddAttachPoint(this, record.bone, -1, nullptr, translation);
            continue;
        }
        const Quat rotation = {record.rotation[0], record.rotation[1], record.rotation[2], record.rotation[3]};
        // The two top bits say which parts of the offset matter, bit 30 the translation and bit 31
        // the rotation, so the bone index has to fit in the lower 30. Bone 5 with just a
        // translation is 0x40000005.
        uint32_t boneWord = uint32_t(bone);
        // The squared length is compared, so shifts of 0.001 or less are ignored.
        if (translation.x * translation.x + translation.y * translation.y + translation.z * translation.z > 1e-6f)
            boneWord |= 1u << 30;
        if (ModelResRotationAngle(rotation) > 0.001f)
            boneWord |= 1u << 31;
        // An offset with neither bit would change nothing and is not stored. With either bit set,
        // both translation and rotation are kept.
        if (boneWord & (3u << 30))
            m_boneOffsets.Add(BoneOffset{boneWord, translation, rotation});
        if (!ModelResIsIdentity(record.boneInverseOffset)) {
            BoneTransform entry = {bone, {}};
            std::memcpy(&entry.transform, record.boneInverseOffset, sizeof(record.boneInverseOffset));
            m_boneTransforms.Add(entry);
        }
    }
}

// Appends to props without emptying it first. The caller owns the result and frees the copied
// texts through ModelPropertyArray::Clear.
void CModel::GetProperties(ModelPropertyArray* props) const {
    ASSERT(props);
    if (!props)
        return;
    for (const ModelPropertyEntry& entry : m_properties) {
        const uint32_t type = entry.data->type;
        const uint64_t stored = entry.data->val;
        // Type 2 uses the whole 64-bit value; for other types only the low 32 bits are passed on.
        ModelPropertyValue value = {entry.token, type, type == 2 ? stored : stored & 0xFFFFFFFFu, nullptr};
        // This object ends with the loop pass, so its text is duplicated before being handed out.
        const CModelRecordName text(entry.data->strVal);
        if (text.Text())
            value.text = StrDup(text.Text());
        props->entries.Add(value);
    }
}

// ---- Effects ----

void CModel::ReleaseEffectResources() {
    if (m_clothc)
        ModelClothComponentRelease(m_clothc);
    if (m_effectc)
        m_effectc->Release();
}

void CModel::DestroyEffectComponents() {
    // Resources are released while the components still exist, then the pointers are cleared so
    // that a later build makes new components.
    ReleaseEffectResources();
    delete m_clothc;
    m_clothc = nullptr;
    delete m_effectc;
    m_effectc = nullptr;
}

// ---- Queries and settings ----

uint32_t CModel::GetSubmodelCount() const { return m_submodelCount; }

void CModel::GetBounds(Vec3* outMin, Vec3* outMax) const {
    Vec3 centre = {0, 0, 0};
    Vec3 extent = {0, 0, 0};
    // Centre and half-size: a centre of 2 and an extent of 1 give bounds from 1 to 3. The zeros
    // above make a box at the origin if nothing is written.
    GrModelGetWorldBox(m_model, &centre, &extent);
    *outMin = {centre.x - extent.x, centre.y - extent.y, centre.z - extent.z};
    *outMax = {centre.x + extent.x, centre.y + extent.y, centre.z + extent.z};
}

void CModel::GetBoundingSphere(Vec3* outCentre, float* outRadius) const {
    Vec3 centre = {0, 0, 0};
    Vec3 extent = {0, 0, 0};
    GrModelGetWorldBox(m_model, &centre, &extent);
    // Half the diagonal of the box, so the sphere encloses its corners: an extent of (1, 2, 2)
    // gives radius 3. One NaN component makes the radius NaN, and the answer is then an empty
    // sphere at the origin.
    const float radius = std::sqrt(extent.x * extent.x + extent.y * extent.y + extent.z * extent.z);
    *outCentre = std::isnan(radius) ? Vec3{0, 0, 0} : centre;
    *outRadius = std::isnan(radius) ? 0.0f : radius;
}

namespace {

// A ray from start to end: cast with the renderer's cone (cone) or
// cylinder of the radius.
int ModelResIntersectRay(CIGrModel* model, const Vec3& start, const Vec3& end, float radius, bool cone,
                         float* outDistance, uint32_t* outSubmodel, uint32_t* outValue) {
    const Vec3 delta = {end.x - start.x, end.y - start.y, end.z - start.z};
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    // Written as a negated comparison so that a NaN length is refused along with zero, before the
    // division below.
    if (!model || !(length > 0.0f))
        return 0;
    const Vec3 direction = {delta.x / length, delta.y / length, delta.z / length};
    // Passes the length of the ray in as the limit and receives the distance of the hit.
    float distance = length;
    int32_t submodel = -1;
    int32_t instance = -1;
    const bool hit = cone ? GrModelCastCone(model, start, direction, radius, &distance, &submodel, &instance, 0)
                          : GrModelCastCylinder(model, start, direction, radius, &distance, &submodel, &instance, 0);
    // A miss leaves the caller's outputs untouched, so they may be read only when the result is 1.
    if (!hit)
        return 0;
    if (outDistance)
        *outDistance = distance;
    if (outSubmodel)
        *outSubmodel = uint32_t(submodel);
    if (outValue)
        *outValue = uint32_t(instance);
    return 1;
}

}  // namespace

int CModel::IntersectRay(const Vec3& start, const Vec3& end, float radius, float* outDistance, uint32_t* outSubmodel,
                         uint32_t* outValue) const {
    return ModelResIntersectRay(m_model, start, end, radius, false, outDistance, outSubmodel, outValue);
}

int CModel::IntersectRay2(const Vec3& start, const Vec3& end, float radius, float* outDistance,
                          uint32_t* outSubmodel, uint32_t* outValue) const {
    return ModelResIntersectRay(m_model, start, end, radius, true, outDistance, outSubmodel, outValue);
}

void CModel::CollectRenderModels(TFArray<CIGrModel*>* out, bool includeChildren) const {
    // A model without a renderer model adds nothing itself, but its children are still visited.
    if (m_model)
        out->Add(m_model);
    // The callback captures nothing, so the list travels through the void pointer. Children pass
    // true, which makes the walk cover the whole tree below.
    if (includeChildren)
        ForEachLinkedChild(
            0, [](CModel* child, void* list) { child->CollectRenderModels(static_cast<TFArray<CIGrModel*>*>(list), true); },
            out);
}

void CModel::SetLightFlags(uint32_t flags) {
    ASSERTMSG(!(flags & ~0xFFu), "!(flags & GrSubmodelInfo::LIGHT_FLAG_MASK)");
    // Replaces the second byte and leaves the pass flags in the first: light flags 3 over 0x0001
    // give 0x0301. The value is kept even without a renderer model, and ModelResApplySettings
    // sends it after the next build.
    m_passLightFlags = (m_passLightFlags & ~0xFF00u) | ((flags & 0xFF) << 8);
    if (m_model)
        GrModelSetLightFlags(m_model, flags & 0xFF);
}

void CModel::SetPassFlags(uint32_t flags) {
    ASSERTMSG(!(flags & ~0xFFu), "!(flags & ~0xff)");
    // The mirror of SetLightFlags: replaces the low byte and keeps the light flags above it.
    m_passLightFlags = (m_passLightFlags & ~0xFFu) | (flags & 0xFF);
    if (m_model)
        GrModelSetPassFlags(m_model, flags & 0xFF);
}

void CModel::SetGroupCategory(uint32_t category) {
    // Accepts 0, 1, 3, 4, 6 and 11. The range test comes first because a shift by 32 or more is
    // undefined.
    const bool accepted = category < 32 && (category == 0 || (MODEL_RES_GROUP_CATEGORIES >> category) & 1);
    ASSERTMSG(accepted, "No valid case for switch variable 'category'");
    if (!accepted)
        return;
    // Category 3 is stored as 8, but category 0 as no bit at all. A refused category returns
    // earlier and leaves both this field and the renderer model unchanged.
    m_groupCategoryBits = category ? 1u << category : 0;
    if (m_model)
        GrModelSetGroup(m_model, category);
}

// Answers 1 when at least one name was added. The names point into the material record rather than
// being copied, so they last no longer than the file's data.
int CModel::GetSubmodelTextureNames(uint32_t submodel, TFArray<const char16_t*>* outFileNames) const {
    ASSERTMSG(submodel < m_submodelCount, "submodel < m_submodelCount");
    ASSERTMSG(outFileNames && !outFileNames->Count(), "outFilenames && !outFilenames->Count()");
    if (submodel >= m_submodelData.Count() || !outFileNames)
        return 0;
    const ModelMaterialData* material = m_submodelData[submodel].materialInfo;
    // A submodel without a material record has no names and answers 0.
    const uint32_t count = material ? material->textures.Count() : 0;
    for (uint32_t i = 0; i < count; ++i)
        outFileNames->Add(material->textures.Data()[i].filename.Get());
    return count ? 1 : 0;
}

}  // namespace NModel
