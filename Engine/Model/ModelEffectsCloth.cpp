// The cloth and soft-body submodels of a model, from its geometry file.

#include "Engine/Model/ModelEffects.h"

#include "Core/Basics/MathHalf.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrCloth.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrObstacle.h"
#include "Engine/Gr/GrSoftBody.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Services/Token/Token.h"

#include <cstring>

namespace NModel {

namespace {

enum : uint32_t {
    // Tested against the cloth's file flags in ModelClothConfigure, where it ends the setup after
    // the level 0 constraints.
    MODEL_CLOTH_FLAG_NO_LOD = 0x8,
    // Tested against the material's flags, not the cloth's; ModelClothCreate turns it into
    // GR_CLOTH_FLAG_DOUBLE_SIDED.
    MODEL_MATERIAL_FLAG_DOUBLE_SIDED = 0x100,
};

// The cloth's skinning: one group per file group, each binding at the
// position of its bone among the cloth's distinct bones. Bindings whose
// bone the skeleton lacks are left out.
struct ModelClothSkin {
    TFArray<uint32_t> bones;  // model bone indices
    TFArray<Token64> tokens;  // of bones, in step
    // One flat array for the whole cloth, group after group. The entries of groups point into it,
    // so it must not grow or move once groups is filled.
    TFArray<GrClothInfluence> influences;
    TFArray<GrClothVertexGroup> groups;
    // Model index of the first binding whose bone was found; stays -1 when no binding resolves.
    int32_t firstBone = -1;
};

// Works in two passes. The first appends the influences and notes where each group starts; the
// second turns those starts into pointers. Taking pointers in the first pass would leave them
// dangling when influences reallocates as it grows.
void ModelClothBuildSkin(const CModel* model, const ModelClothData& cloth, ModelClothSkin* skin) {
    TFArray<uint32_t> groupStarts;
    for (uint32_t g = 0; g < cloth.groups.Count(); ++g) {
        const ModelClothMeshGroup& group = cloth.groups.Data()[g];
        groupStarts.Add(skin->influences.Count());
        for (uint32_t w = 0; w < group.weights.Count(); ++w) {
            const ModelClothBoneWeight weight = ModelEffectAt(group.weights, w);
            uint32_t position = 0;
            // Linear search for a bone already seen. Bindings to A, B, A give tokens {A, B} and
            // positions 0, 1, 0.
            while (position < skin->tokens.Count() && skin->tokens[position] != weight.token)
                ++position;
            if (position == skin->tokens.Count()) {
                const int32_t bone = ModelEffectFindBone(model, weight.token);
                // The assertion is backed by a real test, so a build without assertions still
                // drops the binding. The missing token is not remembered, so a later binding to
                // the same bone is looked up and logged again.
                ASSERTMSG(bone >= 0, "boneIndex != (unsigned)-1");
                if (bone < 0) {
                    LogMsg(LOG_SEVERITY_ERROR, u"Cloth in file \"%s\" uses bone '%S' missing from the skeleton",
                           ModelEffectFileName(model), Token64ToStr(weight.token));
                    continue;
                }
                skin->tokens.Add(weight.token);
                // tokens and bones grow together, which makes position, until now one past the
                // end, the index of the new bone in both.
                skin->bones.Add(uint32_t(bone));
            }
            if (skin->firstBone < 0)
                skin->firstBone = int32_t(skin->bones[position]);
            // The influence holds the position among this cloth's bones, not the model bone index.
            // Stored weights are scaled so that 255 becomes 1.0 and 51 becomes 0.2.
            skin->influences.Add(GrClothInfluence{position, weight.weight / 255.0f});
        }
    }
    // A closing entry, so that the last group's size is also a difference of two starts. Groups of
    // 2, 0 and 3 influences give starts 0, 2, 2, 5.
    groupStarts.Add(skin->influences.Count());
    // A group left without influences is still added, with a count of 0, so group numbers keep
    // matching those of the file.
    for (uint32_t g = 0; g < cloth.groups.Count(); ++g)
        skin->groups.Add(GrClothVertexGroup{groupStarts[g + 1] - groupStarts[g], skin->influences.Ptr() + groupStarts[g]});
}

// Used for the constraints of both detail levels.
TFArray<GrClothLink> ModelClothLinks(const NPackFile::TPackArray<ModelClothConstraint>& stored) {
    TFArray<GrClothLink> links;
    for (uint32_t i = 0; i < stored.Count(); ++i) {
        const ModelClothConstraint link = ModelEffectAt(stored, i);
        Half distance;
        // Copies the stored bits as they are; an assignment could convert the number instead of
        // reinterpreting it.
        std::memcpy(&distance, &link.distance, sizeof(distance));
        links.Add(GrClothLink{link.vertIndexA, link.vertIndexB, link.relationship, distance});
    }
    return links;
}

// Positions and coordinate sets of the cloth's vertices, as the cloth takes them.
uint32_t ModelClothVertices(const ModelClothData& cloth, TFArray<float>* out, uint32_t* uvSets) {
    const uint32_t fvf = cloth.mesh.fvf;
    const uint32_t size = GrFvfVertexSize(fvf);
    // The vertices are stored as raw bytes, so the count is bytes over vertex size. A size of 0
    // gives no vertices rather than a division by zero.
    const uint32_t count = size ? cloth.mesh.vertices.Count() / size : 0;
    *uvSets = (fvf & GR_FVF_TEXCOORD_BITS) ? GrFvfTexCoordCount(fvf) : GrFvfTexCoordCountF16(fvf);
    // Sets one bit per coordinate set from bit 8 up: two sets give (1 << 2) - 1 = 3, shifted to
    // 0x300. Sets stored as half floats are thus requested in the same form as full floats.
    const uint32_t clothFvf = GR_FVF_POSITION | (((1u << *uvSets) - 1) << 8);
    // A format without positions, with too many sets or that cannot be walked yields 0 vertices
    // and leaves out untouched, though uvSets has been written by then.
    if (!(fvf & GR_FVF_POSITION) || *uvSets > GR_CLOTH_MAX_UV_SETS || !GrFvfIsWalkable(fvf))
        return 0;
    // SetCount takes floats while the format size is in bytes; a 28-byte vertex would need 7
    // floats.
    out->SetCount(count * (GrFvfVertexSize(clothFvf) / sizeof(float)));
    const TFArray<uint8_t> stored = ModelEffectCopy(cloth.mesh.vertices);
    if (count)
        ConvertFvf(out->Ptr(), clothFvf, stored.Ptr(), fvf, count);
    return count;
}

// The arrays built here are locals, so the pointers passed to GrClothCreate end with this
// function, except those into skin, which the caller owns. The result may be null.
CIGrCloth* ModelClothCreate(const CModel* model, const ModelClothData& cloth, const ModelMaterialData* material,
                            ModelClothSkin* skin) {
    TFArray<float> vertices;
    uint32_t uvSets = 0;
    const uint32_t vertexCount = ModelClothVertices(cloth, &vertices, &uvSets);
    ModelClothBuildSkin(model, cloth, skin);
    TFArray<GrClothSoftLockDef> softLocks;
    for (uint32_t i = 0; i < cloth.softLocks.Count(); ++i) {
        const ModelClothSoftLock lock = ModelEffectAt(cloth.softLocks, i);
        softLocks.Add(GrClothSoftLockDef{lock.vertIndex, lock.weight / 255.0f});
    }
    const TFArray<uint16_t> indices = ModelEffectCopy(cloth.indices);
    const TFArray<uint32_t> normals = ModelEffectCopy(cloth.lockedNormals);
    const TFArray<uint32_t> tangents = ModelEffectCopy(cloth.lockedTanegents);
    const TFArray<uint32_t> bitangents = ModelEffectCopy(cloth.lockedBitangents);
    // Normalizing is requested for each cloth, whatever its file flags say; the remaining file
    // flags pass through unchanged.
    uint32_t flags = cloth.flags | GR_CLOTH_FLAG_NORMALIZE;
    if (material && (material->materialFlags & MODEL_MATERIAL_FLAG_DOUBLE_SIDED))
        flags |= GR_CLOTH_FLAG_DOUBLE_SIDED;
    // The three locked arrays are passed without counts of their own, and an empty one goes in as
    // null.
    return GrClothCreate(uvSets, vertexCount, vertices.Ptr(), indices.Count(), indices.Ptr(), cloth.lockCount,
                         normals.Count() ? normals.Ptr() : nullptr, tangents.Count() ? tangents.Ptr() : nullptr,
                         bitangents.Count() ? bitangents.Ptr() : nullptr, softLocks.Count(), softLocks.Ptr(),
                         skin->groups.Count(), skin->groups.Ptr(), skin->bones.Count(), skin->bones.Ptr(), flags);
}

// Expects a cloth that was created successfully. Level 0 gets its constraints in any case; level 1
// depends on the flag, on a vertex count and on GrClothAddLod succeeding.
void ModelClothConfigure(CIGrCloth* cloth, const ModelClothData& data) {
    GrClothSetParams(cloth, data.rigidness, data.drag, data.gravity, data.weight, data.compressibility,
                     data.stretchiness, data.slack, data.translateWeight, data.wind);
    const TFArray<GrClothLink> links = ModelClothLinks(data.lod0Constraints);
    GrClothSetConstraints(cloth, 0, links.Count(), links.Ptr());
    if (data.flags & MODEL_CLOTH_FLAG_NO_LOD)
        return;
    const TFArray<uint16_t> indices = ModelEffectCopy(data.lod1Indices);
    const TFArray<uint16_t> rebuild = ModelEffectCopy(data.barycentricIndices);
    TFArray<float> weights;
    // Each stored coordinate is three floats, so 10 entries become 30 floats. The copy is skipped
    // when there are none.
    weights.SetCount(data.barycentricCoords.Count() * 3);
    if (weights.Count())
        std::memcpy(weights.Ptr(), data.barycentricCoords.Data(), weights.Count() * sizeof(float));
    // The vertex count is tested first, so GrClothAddLod is not called for an empty level.
    // Constraints for level 1 are set after that level has been added.
    if (data.lod1VertexCount &&
        GrClothAddLod(cloth, data.lod1VertexCount, indices.Count(), indices.Ptr(), weights.Ptr(), rebuild.Ptr())) {
        const TFArray<GrClothLink> lodLinks = ModelClothLinks(data.lod1Constraints);
        GrClothSetConstraints(cloth, 1, lodLinks.Count(), lodLinks.Ptr());
    }
}

// The cloth's obstacles; an index past the file's obstacles is skipped.
void ModelClothAddObstacles(CModel* model, const ModelFileData& fileData, const ModelClothData& cloth,
                            CIGrCloth* grCloth, uint32_t clothRecord) {
    const uint32_t obstacleCount = fileData.obstacles.Count();
    for (uint32_t i = 0; i < cloth.obstacleIndices.Count(); ++i) {
        const uint32_t index = ModelEffectAt(cloth.obstacleIndices, i);
        ASSERTMSG(index < obstacleCount, "cloth.obstacleIndices[obstacleIndex] < fileData.obstacleCount");
        if (index >= obstacleCount)
            continue;
        const ModelObstacleData& record = fileData.obstacles.Data()[index];
        IGrObstacle* obstacle = ModelEffectCreateObstacle(record);
        if (!obstacle)
            continue;
        const Token64 token = record.bone;
        GrClothAddObstacle(grCloth, obstacle);
        // clothRecord is the position in m_clothc->cloths, so the cloth's record must be added
        // before this runs. The obstacle is kept even if its bone is not found; the entry then
        // holds the lookup's negative result.
        ModelEffectObstacle entry{clothRecord, {token, ModelEffectFindBone(model, token)}, obstacle, record.type};
        // The local transform is optional in the file; without one the entry keeps its defaults.
        if (const void* local = record.transform.Get()) {
            entry.hasLocalTransform = true;
            std::memcpy(&entry.localTransform, local, sizeof(entry.localTransform));
        }
        model->m_clothc->obstacles.Add(entry);
    }
}

}  // namespace

// Bit i of usedMask selects file cloth i: a mask of 0x5 builds cloths 0 and 2. usedCount does not
// choose anything, it just sizes the allocation.
void ModelCreateClothes(CModel* model, ModelGrBuild* build, uint32_t usedCount, uint32_t usedMask,
                        uint32_t* submodelIndex) {
    ASSERTMSG(model->m_clothc, "m_clothc");
    if (!model->m_clothc)
        return;
    const ModelFileData& fileData = *build->fileData;
    model->m_clothc->cloths.SetAlloc(usedCount, 0);
    // The bound on MODEL_EFFECT_MAX_ITEMS also keeps the shift below within the 32 bits of the
    // mask.
    for (uint32_t i = 0; i < MODEL_EFFECT_MAX_ITEMS && i < fileData.clothData.Count(); ++i) {
        if (!(usedMask & (1u << i)))
            continue;
        const ModelClothData& stored = fileData.clothData.Data()[i];
        const ModelMaterialData* material = ModelGrBuildMaterialRecord(*build, stored.materialIndex);
        // Lives for one iteration; of its contents, the model's record keeps just firstBone.
        ModelClothSkin skin;
        CIGrCloth* grCloth = ModelClothCreate(model, stored, material, &skin);
        // A cloth that fails leaves neither submodel nor record, so positions in cloths can fall
        // behind file indices.
        if (!grCloth)
            continue;
        ModelClothConfigure(grCloth, stored);
        const uint32_t submodel =
            ModelGrBuildAddEffectSubmodel(model, build, material, grCloth, i, stored.visBone, submodelIndex);
        model->m_clothc->cloths.Add(ModelClothRecord{skin.firstBone, grCloth, submodel});
        // Uses the position of the record just added rather than i, because skipped or failed
        // cloths make the two differ.
        ModelClothAddObstacles(model, fileData, stored, grCloth, model->m_clothc->cloths.Count() - 1);
        *submodelIndex = model->m_submodelData.Count();
    }
}

// Follows the same selection by usedMask as ModelCreateClothes, but hands the vertices over in the
// file's own format instead of converting them.
void ModelCreateSoftBodies(CModel* model, ModelGrBuild* build, uint32_t usedCount, uint32_t usedMask,
                           uint32_t* submodelIndex) {
    ASSERTMSG(model->m_clothc, "m_clothc");
    if (!model->m_clothc)
        return;
    const ModelFileData& fileData = *build->fileData;
    model->m_clothc->softBodies.SetAlloc(usedCount, 0);
    for (uint32_t i = 0; i < MODEL_EFFECT_MAX_ITEMS && i < fileData.softBodyData.Count(); ++i) {
        if (!(usedMask & (1u << i)))
            continue;
        const ModelSoftBodyData& body = fileData.softBodyData.Data()[i];
        TFArray<uint32_t> bones;
        for (uint32_t b = 0; b < body.bones.Count(); ++b) {
            const Token64 token = ModelEffectAt(body.bones, b);
            const int32_t bone = ModelEffectFindBone(model, token);
            if (bone < 0)
                LogMsg(LOG_SEVERITY_ERROR, "Soft body uses bone '%s' but it's not present in skeleton!",
                       Token64ToStr(token));
            // A missing bone is replaced by bone 0 rather than left out, so later bones keep their
            // positions in the list: 4, missing, 7 becomes 4, 0, 7.
            bones.Add(bone < 0 ? 0 : uint32_t(bone));
        }
        const uint32_t fvf = body.vertexFvf;
        const uint32_t size = GrFvfVertexSize(fvf);
        const TFArray<uint16_t> indices = ModelEffectCopy(body.indices);
        const TFArray<uint8_t> vertices = ModelEffectCopy(body.vertBytes);
        // As with cloth, the count is bytes over vertex size, and a size of 0 gives no vertices.
        IGrSoftBody* softBody = GrSoftBodyCreate(size ? vertices.Count() / size : 0, fvf, vertices.Ptr(),
                                                 indices.Count(), indices.Ptr(), bones.Count(), bones.Ptr(), 0);
        if (!softBody)
            continue;
        // The submodel is given the soft body's dynaset, while the record below keeps the soft
        // body itself. The 0 stands where cloth passes its visBone.
        const uint32_t submodel =
            ModelGrBuildAddEffectSubmodel(model, build, ModelGrBuildMaterialRecord(*build, body.materialIndex),
                                          softBody->GetDynaset(), i, 0, submodelIndex);
        model->m_clothc->softBodies.Add(ModelSoftBodyRecord{softBody, submodel});
        *submodelIndex = model->m_submodelData.Count();
    }
}

}  // namespace NModel
