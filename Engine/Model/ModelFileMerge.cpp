// The record merge: level-of-detail distances, permutations, shared
// materials, material groups, cloths, combined meshes, baked morphs and the
// merged records. The effect steps are in ModelFileMergeEffects.cpp.

#include "Engine/Model/ModelFileMerge.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/MathQuery.h"
#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelFileClothToMesh.h"
#include "Engine/Model/ModelFileMergeInt.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/ModelFileFormat/ModelFileCodes.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Kits/Anim/AnimMemory.h"

#include <cmath>
#include <cstring>

namespace {

// Builds one model record and one geometry from a list of sources by passing a single
// ModelFileMergeState through a fixed chain of steps. Materials go first, because the remap tables
// they fill decide which group a mesh or cloth joins. The groups are then batched into merged
// meshes, and only those finished meshes can be welded, morphed and given bone indices. The
// records are written last and point at what the earlier steps left in the state. The key, hash
// and permutation functions do not use the state and can be called on their own.
template <class C>
C ModelMergeLower(C c) {
    // Only the 26 ASCII letters change, whatever the locale: 'Q' (0x51) becomes 0x71, while
    // accented letters keep their case and so still tell two names apart.
    return c >= 'A' && c <= 'Z' ? C(c - 'A' + 'a') : c;
}

// Texts may lie at odd addresses in their record images.
template <class C>
std::basic_string<C> ModelMergeLowered(const C* text) {
    std::basic_string<C> lowered;
    // The loop ends at the terminator, which is not stored. The text must not be null;
    // ModelMergeIntern checks that before it calls.
    for (size_t i = 0; C c = Granny::KitLoadAt(text, i); ++i)
        lowered.push_back(ModelMergeLower(c));
    return lowered;
}

// A file name as hashed: UTF-16 code units, ASCII lowered, cut to its first
// characters, little-endian, with the terminator.
void ModelMergeAppendName(const char16_t* name, std::vector<uint8_t>* key) {
    // A null name adds no characters but still gets the terminator below. Names that differ only
    // after MODEL_FILE_MERGE_NAME_CHARS characters give the same bytes.
    for (uint32_t i = 0; name && Granny::KitLoadAt(name, i) && i < MODEL_FILE_MERGE_NAME_CHARS; ++i) {
        const char16_t c = ModelMergeLower(Granny::KitLoadAt(name, i));
        // Low byte first, so the key does not depend on the machine's byte order: "AB" is stored
        // as 61 00 62 00, then 00 00.
        key->push_back(uint8_t(c));
        key->push_back(uint8_t(c >> 8));
    }
    // The terminator marks where the name ends, so its last characters can't run together with the
    // flag bytes that follow it in the key.
    key->push_back(0);
    key->push_back(0);
}

void ModelMergeAppendBytes(const void* bytes, size_t count, std::vector<uint8_t>* key) {
    const auto* at = static_cast<const uint8_t*>(bytes);
    key->insert(key->end(), at, at + count);
}

}  // namespace

// ---- Strings ----

namespace {

// The table's copy of text, made on first use.
template <class C, class Table>
const C* ModelMergeIntern(NPackFile::CRecordHeap* heap, Table* table, const C* text) {
    if (!text)
        return nullptr;
    // The lowered text is only the key. The value keeps the spelling of the first caller, so
    // "Body" followed by "BODY" gives one heap string, "Body", for both.
    auto [entry, added] = table->try_emplace(ModelMergeLowered(text), nullptr);
    if (added)
        entry->second = heap->StrDup(text);
    return entry->second;
}

}  // namespace

// Wide and narrow texts have separate tables, so the same name in both widths is stored once in
// each.
const char16_t* CModelFileMergeStrings::Intern(const char16_t* text) {
    return ModelMergeIntern(m_heap, &m_wide, text);
}

const char* CModelFileMergeStrings::Intern(const char* text) {
    return ModelMergeIntern(m_heap, &m_narrow, text);
}

// ---- Materials ----

void ModelFileMergeMaterialKey(const ModelMaterialData& material, std::vector<uint8_t>* key) {
    // The caller's vector is cleared and refilled, so one buffer can serve several materials in
    // turn.
    key->clear();
    ModelMergeAppendName(material.filename.Get(), key);
    // Eight bytes are taken in one piece from materialFlags on. This relies on the byte-packed
    // layout of the record: a field inserted there would change what makes two materials equal.
    ModelMergeAppendBytes(reinterpret_cast<const uint8_t*>(&material) + offsetof(ModelMaterialData, materialFlags),
                          8, key);
    const uint8_t* textures = reinterpret_cast<const uint8_t*>(material.textures.Data());
    // The textures are added in their stored order, so two materials with the same textures in a
    // different order remain two materials.
    for (uint32_t t = 0; t < material.textures.Count(); ++t) {
        const auto* texture = reinterpret_cast<const ModelTextureData*>(textures + t * sizeof(ModelTextureData));
        if (texture->filename)
            ModelMergeAppendName(texture->filename.Get(), key);
        // textureFlags, token and blitId.
        ModelMergeAppendBytes(reinterpret_cast<const uint8_t*>(texture) + offsetof(ModelTextureData, textureFlags),
                              20, key);
    }
}

// Continues from a fixed seed over the whole key, so equal keys give equal hashes. The reverse
// does not hold, which is why ModelFileMergeMaterial also compares the keys.
uint32_t ModelFileMergeMaterialHash(const std::vector<uint8_t>& key) {
    return HashBytesContinue(MODEL_FILE_MERGE_MATERIAL_SEED, key.data(), unsigned(key.size()));
}

namespace {

// A copy of the material in the heap, its arrays and names too.
ModelMaterialData* ModelMergeCopyMaterial(ModelFileMergeState* state, const ModelMaterialData& source) {
    // Dup copies the bytes of the record alone. The names and lists it refers to still belong to
    // the source, so each one below is set again from the source and not from the copy.
    auto* copy = static_cast<ModelMaterialData*>(state->heap->Dup(&source, sizeof(source)));
    if (!copy)
        return nullptr;
    ModelFileMergeSetText(&state->strings, &copy->filename, source.filename.Get());
    // The copied texture records have the same problem one level down: their filename fields are
    // set again in the loop below.
    ModelFileMergeCopyList(state->heap, &copy->textures, source.textures);
    auto* textures = reinterpret_cast<uint8_t*>(copy->textures.Data());
    const auto* sourceTextures = reinterpret_cast<const uint8_t*>(source.textures.Data());
    for (uint32_t t = 0; t < copy->textures.Count(); ++t) {
        auto* texture = reinterpret_cast<ModelTextureData*>(textures + t * sizeof(ModelTextureData));
        const auto* from = reinterpret_cast<const ModelTextureData*>(sourceTextures + t * sizeof(ModelTextureData));
        ModelFileMergeSetText(&state->strings, &texture->filename, from->filename.Get());
    }
    // Arrays without pointers are copied from where the source's point.
    ModelFileMergeCopyList(state->heap, &copy->constants, source.constants);
    ModelFileMergeCopyList(state->heap, &copy->matConstLinks, source.matConstLinks);
    ModelFileMergeCopyList(state->heap, &copy->uvTransLinks, source.uvTransLinks);
    ModelFileMergeCopyList(state->heap, &copy->texTransforms, source.texTransforms);
    return copy;
}

}  // namespace

// Returns the index of the material in the shared cache and adds it on first sight. Indices stay
// valid because the cache only grows at its end. The search is linear, with the hash as a quick
// test before the longer key comparison.
uint32_t ModelFileMergeMaterial(ModelFileMergeState* state, const ModelMaterialData& material) {
    ModelFileMergeCachedMaterial entry;
    ModelFileMergeMaterialKey(material, &entry.key);
    entry.hash = ModelFileMergeMaterialHash(entry.key);
    for (uint32_t i = 0; i < state->materialCache.size(); ++i) {
        const ModelFileMergeCachedMaterial& cached = state->materialCache[i];
        if (cached.hash == entry.hash && cached.key == entry.key)
            return i;
    }
    // The heap copy is made only for a new material, so duplicates cost no heap space. The entry
    // is added even when the copy is null, which keeps the returned index valid.
    entry.copy = ModelMergeCopyMaterial(state, material);
    state->materialCache.push_back(std::move(entry));
    return uint32_t(state->materialCache.size() - 1);
}

const ModelPermutationData* ModelFileMergeSelectPermutation(const ModelFileData& data, Token64 selection) {
    const uint32_t count = data.permutations.Count();
    const ModelPermutationData* permutations = data.permutations.Data();
    if (!count || !permutations)
        return nullptr;
    // The search expects tokens in ascending order and stops at the first larger one. With tokens
    // 3, 7, 9, selection 7 gives the second permutation; selection 8 stops at 9 and falls back to
    // the first.
    for (uint32_t i = 0; i < count; ++i) {
        const Token64 token = permutations[i].token;
        if (token > selection)
            break;
        if (token == selection)
            return permutations + i;
    }
    return permutations;
}

namespace {

// ---- Level of detail ----

struct ModelMergeLod {
    float slots[2] = {0, 0};
};

// A lodOverride value above 1 is taken as a distance, one between 0 and 1 as a fraction to be
// turned into a distance by means of the merged bounding sphere. Zero and exactly 1 count as
// neither.
ModelMergeLod ModelMergeLodDistances(const ModelFileMergeSources& sources) {
    ModelMergeLod lod;
    // Among distances the largest wins, so no source shortens the distance another one asked for.
    for (uint32_t s = 0; s < sources.count; ++s)
        for (int slot = 0; slot < 2; ++slot)
            if (sources.data[s]->lodOverride[slot] > 1 && sources.data[s]->lodOverride[slot] > lod.slots[slot])
                lod.slots[slot] = sources.data[s]->lodOverride[slot];
    // With a distance in both slots the fractions aren't needed, and the spheres need not be
    // merged.
    if (lod.slots[0] != 0 && lod.slots[1] != 0)
        return lod;
    // Infinity marks a slot for which no source gave a fraction; isfinite tests for it at the end.
    float fractions[2] = {INFINITY, INFINITY};
    Sphere bounds = {{0, 0, 0}, 0};
    bool haveBounds = false;
    for (uint32_t s = 0; s < sources.count; ++s) {
        const ModelFileData& data = *sources.data[s];
        for (int slot = 0; slot < 2; ++slot) {
            const float value = data.lodOverride[slot];
            // The smallest fraction wins. It is a divisor below, so it gives the largest distance,
            // in line with the rule for distances.
            if (value > 0 && value < 1 && value < fractions[slot])
                fractions[slot] = value;
        }
        const ModelBoundingSphere* sphere = data.boundingSphere.Get();
        if (!sphere)
            continue;
        const Vec3 centre = Granny::KitLoad<Vec3>(sphere->center);
        const float radius = sphere->radius;
        // The first sphere is taken as it is. Merging it with the initial zero sphere would
        // stretch the bounds to include the origin.
        bounds = haveBounds ? MathSphereMerge(bounds.centre, bounds.radius, centre, radius) : Sphere{centre, radius};
        haveBounds = true;
    }
    for (int slot = 0; slot < 2; ++slot)
        if (std::isfinite(fractions[slot]))
            lod.slots[slot] = bounds.radius / (fractions[slot] * MODEL_FILE_MERGE_LOD_SCALE);
    return lod;
}

// ---- Materials, groups and cloths ----

void ModelMergeMaterials(ModelFileMergeState* state) {
    const ModelFileMergeSources& sources = state->sources;
    for (uint32_t s = 0; s < sources.count; ++s) {
        const ModelPermutationData* permutation = state->permutations[s];
        std::vector<uint32_t>& remap = state->remap[s];
        // A source without a permutation gets an empty table.
        const uint32_t count = permutation ? permutation->materials.Count() : 0;
        for (uint32_t m = 0; m < count; ++m) {
            const ModelMaterialData* material = permutation->materials.Data()[m].Get();
            // A missing material still takes up an entry. Without it the later indices of this
            // source would shift onto the wrong materials.
            remap.push_back(material ? ModelFileMergeMaterial(state, *material) : MODEL_FILE_MERGE_NO_MATERIAL);
        }
    }
    // Sized only now that the cache is complete. A material added after this point would have no
    // entry here, and ModelMergeAddToGroup indexes this list by cache index.
    state->groupOfMaterial.assign(state->materialCache.size(), MODEL_FILE_MERGE_NO_MATERIAL);
}

// Groups are made on first use, so they are ordered by the first mesh that needs them, and a
// material without a mesh gets no group.
void ModelMergeAddToGroup(ModelFileMergeState* state, uint32_t materialIndex, const ModelMeshData* mesh) {
    ASSERTMSG(materialIndex < state->materialCache.size(), "materialIndex < context->materialCache.Count()");
    if (materialIndex >= state->materialCache.size())
        return;
    // This reference points into groupOfMaterial, which doesn't change size here, so it stays
    // valid while state->groups grows.
    uint32_t& group = state->groupOfMaterial[materialIndex];
    if (group == MODEL_FILE_MERGE_NO_MATERIAL) {
        group = uint32_t(state->groups.size());
        state->groups.emplace_back().materialIndex = materialIndex;
    }
    state->groups[group].meshes.push_back(mesh);
}

const ModelMeshData* ModelMergeMeshAt(const ModelFileGeometry* geometry, uint32_t m) {
    return geometry->meshes.Data()[m].Get();
}

// Meshes are added source by source in stored order, which is also their order within a group. A
// mesh whose material maps to none joins no group and so doesn't reach the merged geometry.
void ModelMergeGroups(ModelFileMergeState* state) {
    for (uint32_t s = 0; s < state->sources.count; ++s) {
        const ModelFileGeometry* geometry = state->sources.geometry[s];
        for (uint32_t m = 0; geometry && m < geometry->meshes.Count(); ++m) {
            const ModelMeshData* mesh = ModelMergeMeshAt(geometry, m);
            if (!mesh)
                continue;
            const uint32_t merged = state->Remap(s, mesh->materialIndex);
            if (merged != MODEL_FILE_MERGE_NO_MATERIAL)
                ModelMergeAddToGroup(state, merged, mesh);
        }
    }
}

// The mesh a cloth of a source turns into, or null when it stays a cloth.
const ModelMeshData* ModelMergeClothMesh(ModelFileMergeState* state, uint32_t s, const ModelClothData& cloth) {
    enum : uint8_t { CLOTH_FLAG_TO_MESH = 0x20 };
    if (!(cloth.flags & CLOTH_FLAG_TO_MESH) || state->Remap(s, cloth.materialIndex) == MODEL_FILE_MERGE_NO_MATERIAL)
        return nullptr;
    // The Remap test above has to come first: a real merged index means that this source has a
    // permutation with a material at this place. Without it, a null permutation could be
    // dereferenced here.
    const ModelMaterialData* material = state->permutations[s]->materials.Data()[cloth.materialIndex].Get();
    // The new mesh takes the flags of its source's first mesh.
    const ModelFileGeometry* geometry = state->sources.geometry[s];
    const ModelMeshData* flagsMesh = geometry && geometry->meshes.Count() ? ModelMergeMeshAt(geometry, 0) : nullptr;
    return ModelFileMergeClothToMesh(state->heap, cloth, flagsMesh, material);
}

// Each cloth goes one of two ways: as a mesh into the group of its material, or onto
// pendingCloths. It runs after ModelMergeGroups, so cloth meshes follow the ordinary meshes of
// their group, and before batching, which must see both.
void ModelMergeCloths(ModelFileMergeState* state) {
    const bool toMesh = state->settings.options & MERGE_OPTION_CLOTH_TO_MESH;
    for (uint32_t s = 0; s < state->sources.count; ++s) {
        const ModelFileData& data = *state->sources.data[s];
        for (uint32_t c = 0; c < data.clothData.Count(); ++c) {
            const ModelClothData& cloth = data.clothData.Data()[c];
            // The result is also null when ModelFileMergeClothToMesh makes no mesh, so such a
            // cloth is kept as a cloth and not lost.
            const ModelMeshData* mesh = toMesh ? ModelMergeClothMesh(state, s, cloth) : nullptr;
            if (mesh)
                ModelMergeAddToGroup(state, state->Remap(s, cloth.materialIndex), mesh);
            else
                state->pendingCloths.push_back({s, c});
        }
    }
}

// ---- Morphs ----

struct ModelMergeMorphFields {
    unsigned position = ~0u;
    unsigned normal = ~0u;
    unsigned frame = ~0u;

    explicit ModelMergeMorphFields(uint32_t fvf) {
        if (fvf & GR_FVF_POSITION)
            position = GrFvfGetFieldOffset(fvf, GR_FVF_POSITION);
        if (fvf & GR_FVF_NORMAL)
            normal = GrFvfGetFieldOffset(fvf, GR_FVF_NORMAL);
        if (fvf & GR_FVF_TANGENT_FRAME)
            frame = GrFvfGetFieldOffset(fvf, GR_FVF_TANGENT_FRAME);
        // ModelMergeApplyTarget tests the normal first and the frame only otherwise, so a format
        // with both would have its frame left unmorphed.
        ASSERTMSG(normal == ~0u || frame == ~0u, "normalOffset == (unsigned)-1 || frameOffset == (unsigned)-1");
    }
};

// Adds weight x each delta of a target to the vertices of one source mesh
// (its vertices from base on, count of them).
void ModelMergeApplyTarget(const ModelMeshMorphTarget& target, float weight, uint8_t* vertices, uint32_t stride,
                           uint32_t base, uint32_t count, const ModelMergeMorphFields& fields) {
    const auto* positions = reinterpret_cast<const uint8_t*>(target.positions.Data());
    for (uint32_t d = 0; fields.position != ~0u && d < target.positions.Count(); ++d) {
        const uint8_t* delta = positions + d * sizeof(ModelMeshMorphVert);
        const uint16_t index = Granny::KitLoad<uint16_t>(delta + offsetof(ModelMeshMorphVert, index));
        // The index counts from the source mesh's own first vertex. One at or past count would
        // land on a neighbouring mesh's vertices or past the buffer, so it is skipped.
        if (index >= count)
            continue;
        // With base 100, index 4 and stride 32, the vertex starts at byte 104 x 32 = 3328. The
        // product is taken in 64 bits so that it can't wrap in a large buffer.
        uint8_t* at = vertices + uint64_t(base + index) * stride + fields.position;
        // Adds to what is already there, so several weighted targets on one vertex sum up.
        Granny::KitStore(at, Granny::KitLoad<Vec3>(at) +
                                    Granny::KitLoad<Vec3>(delta + offsetof(ModelMeshMorphVert, vector)) * weight);
    }
    const auto* normals = reinterpret_cast<const uint8_t*>(target.normals.Data());
    for (uint32_t d = 0; d < target.normals.Count(); ++d) {
        const uint8_t* delta = normals + d * sizeof(ModelMeshMorphVert);
        const uint16_t index = Granny::KitLoad<uint16_t>(delta + offsetof(ModelMeshMorphVert, index));
        if (index >= count)
            continue;
        uint8_t* vertex = vertices + uint64_t(base + index) * stride;
        const Vec3 offset = Granny::KitLoad<Vec3>(delta + offsetof(ModelMeshMorphVert, vector)) * weight;
        // A plain normal is normalised again after each delta, since the sum no longer has unit
        // length. A packed tangent frame can't simply be added to, so ModelFrameApplyNormalDelta
        // updates it in place.
        if (fields.normal != ~0u)
            Granny::KitStore(vertex + fields.normal,
                                MathNormalizeSafe(Granny::KitLoad<Vec3>(vertex + fields.normal) + offset, 0.000001f));
        else if (fields.frame != ~0u)
            ModelFrameApplyNormalDelta(offset, vertex + fields.frame);
    }
}

// Works on the merged vertex buffers, using the record of where each source mesh was placed in
// them. The deltas are read from the source meshes, where the morph targets still are.
void ModelMergeBakeMorphs(ModelFileMergeState* state) {
    const ModelFileMergeMeshes& meshes = state->meshes;
    const ModelFileMergeSettings& settings = state->settings;
    for (size_t i = 0; i < meshes.sourceMeshes.size(); ++i) {
        const ModelMeshData& source = *meshes.sourceMeshes[i];
        ModelMeshGeometry* geometry = meshes.mergedMeshes[meshes.sourceMergedMesh[i]]->geometry.Get();
        // The field offsets come from the merged mesh's format, since that is the layout of the
        // bytes being written.
        const uint32_t fvf = geometry->verts.mesh.fvf;
        const ModelMergeMorphFields fields(fvf);
        const uint32_t base = meshes.sourceVertexBase[i];
        const uint32_t sourceCount = source.geometry.Get()->verts.vertexCount;
        // Deltas stay on their own mesh's vertices.
        const uint32_t count = std::min(sourceCount, geometry->verts.vertexCount - std::min(base, geometry->verts.vertexCount));
        const auto* weights = reinterpret_cast<const uint8_t*>(settings.morphWeights);
        for (uint32_t w = 0; w < settings.morphWeightCount; ++w) {
            ModelFileMergeMorphWeight entry;
            // The weight list may have any alignment, so each entry is copied to a local before
            // its fields are read.
            std::memcpy(&entry, weights + w * sizeof(entry), sizeof(entry));
            for (uint32_t t = 0; t < source.morphTargets.Count(); ++t) {
                const ModelMeshMorphTarget& target = source.morphTargets.Data()[t];
                // The search doesn't stop at a match: each target with this token is applied, and
                // a token listed twice in the weights adds its targets twice.
                if (target.mesh == entry.token)
                    ModelMergeApplyTarget(target, entry.weight, geometry->verts.mesh.vertices.Data(),
                                          GrFvfVertexSize(fvf), base, count, fields);
            }
        }
    }
}

// ---- The merged records ----

// Each binding's first bone of the merged skeleton with its token, else 0.
void ModelMergeTransforms(ModelFileMergeState* state) {
    const ModelGrannyModel* model = state->skeleton ? state->skeleton->grannyModel.Get() : nullptr;
    const ModelGrannySkeleton* skeleton = model ? model->Skeleton.Get() : nullptr;
    const uint32_t boneCount = skeleton ? skeleton->Bones.Count() : 0;
    // The bone tokens are read once up front, because the search below goes through them again for
    // each binding of each mesh.
    std::vector<Token64> boneTokens(boneCount);
    for (uint32_t b = 0; b < boneCount; ++b)
        boneTokens[b] = ModelBoneTokenAt(skeleton, b);
    for (ModelMeshData* mesh : state->meshes.mergedMeshes) {
        const uint32_t bindings = mesh->boneBindings.Count();
        uint32_t* transforms = ModelFileNewArray(state->heap, &mesh->geometry.Get()->transforms, bindings);
        for (uint32_t k = 0; transforms && k < bindings; ++k) {
            const Token64 token = Granny::KitLoad<Token64>(reinterpret_cast<const uint8_t*>(mesh->boneBindings.Data()) +
                                                          k * sizeof(Token64));
            // With bone tokens 5, 8, 8, a binding to 8 gives bone 1 and a binding to 9 gives bone
            // 0. Without a skeleton all bindings get 0.
            uint32_t bone = 0;
            while (bone < boneCount && boneTokens[bone] != token)
                ++bone;
            transforms[k] = bone < boneCount ? bone : 0;
        }
    }
}

ModelFileGeometry* ModelMergeGeometry(ModelFileMergeState* state) {
    auto* geometry = ModelFileNew<ModelFileGeometry>(state->heap);
    const std::vector<ModelMeshData*>& merged = state->meshes.mergedMeshes;
    auto* meshes = geometry ? ModelFileNewArray(state->heap, &geometry->meshes, uint32_t(merged.size())) : nullptr;
    // Only pointers are stored here; the merged meshes themselves are not copied again.
    for (uint32_t m = 0; meshes && m < merged.size(); ++m)
        meshes[m].Set(merged[m]);
    return geometry;
}

ModelFileData* ModelMergeData(ModelFileMergeState* state, const ModelMergeLod& lod) {
    auto* data = ModelFileNew<ModelFileData>(state->heap);
    if (!data)
        return nullptr;
    // The merged record has a single permutation, since the choice among the sources' permutations
    // was made at the start. Its materials keep the cache order, so a remapped index can be used
    // in it directly.
    ModelPermutationData* permutation = ModelFileNewArray(state->heap, &data->permutations, 1);
    const uint32_t materialCount = uint32_t(state->materialCache.size());
    auto* materials = permutation ? ModelFileNewArray(state->heap, &permutation->materials, materialCount) : nullptr;
    for (uint32_t m = 0; materials && m < materialCount; ++m)
        materials[m].Set(state->materialCache[m].copy);
    data->lodOverride[0] = lod.slots[0];
    data->lodOverride[1] = lod.slots[1];
    // A zero sphere: readers take it as none.
    data->boundingSphere.Set(ModelFileNew<ModelBoundingSphere>(state->heap));
    // Obstacles must come before the pending cloths and the clouds: this step fills obstacleBase
    // and obstacleCount, from which the other two renumber their obstacle indices.
    ModelFileMergeObstacles(state, data);
    ModelFileMergeActionOffsets(state, data);
    ModelFileMergeBoneOffsets(state, data);
    ModelFileMergePendingCloths(state, data);
    ModelFileMergeClouds(state, data);
    return data;
}

}  // namespace

void ModelFileMergeModelData(NPackFile::CRecordHeap* heap, const ModelFileMergeSources& sources,
                             const ModelSkeletonData* skeleton, const ModelFileMergeSettings& settings,
                             ModelFileData** outData, ModelFileGeometry** outGeometry) {
    *outData = nullptr;
    *outGeometry = nullptr;
    ModelFileMergeState state(heap, sources, skeleton, settings);
    // The steps index these lists by source number, so they are sized before any step runs.
    state.remap.resize(sources.count);
    state.obstacleBase.resize(sources.count);
    state.obstacleCount.resize(sources.count);
    // The selected permutation decides which materials a source contributes, and with them which
    // meshes find a group.
    for (uint32_t s = 0; s < sources.count; ++s)
        state.permutations.push_back(ModelFileMergeSelectPermutation(*sources.data[s], settings.selection));
    const ModelMergeLod lod = ModelMergeLodDistances(sources);
    ModelMergeMaterials(&state);
    ModelMergeGroups(&state);
    ModelMergeCloths(&state);
    // By now the groups also hold the meshes made from cloths. A group filled after this loop
    // would not reach a merged mesh.
    for (const ModelFileMergeGroup& group : state.groups)
        ModelFileMergeBatchGroup(&state.meshes, group, settings.options);
    // Seams can run between meshes of different groups, so welding waits until the last group is
    // batched.
    ModelFileMergeWeldSeams(&state.meshes);
    if (settings.options & MERGE_OPTION_BAKE_MORPHS)
        ModelMergeBakeMorphs(&state);
    // Needs the final list of merged meshes with their bone bindings, and writes the transforms
    // that belong to each one's geometry.
    ModelMergeTransforms(&state);
    ModelFileGeometry* geometry = ModelMergeGeometry(&state);
    ModelFileData* data = ModelMergeData(&state, lod);
    *outData = data;
    *outGeometry = geometry;
}
