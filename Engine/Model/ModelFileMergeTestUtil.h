/*
 * Builds model sources as records in a heap, merges them and turns the result into text, so that
 * two merges can be compared as strings. The small builders make materials and meshes, which
 * MergeTestNewSource links by pointer into a model record and a geometry record. SMergeTestRun
 * gathers such sources, runs the merge and keeps its two outputs, which MergeTestDigest then
 * walks. No record is freed here: they live in the heap passed in, so it must outlast the sources,
 * the run and the digest call.
 */
#pragma once
// Sources for the record merge tests, built as records in a heap (meshes by
// ModelFileCombineTestUtil.h), and a text digest of merged records that
// follows every pointer, for comparing merges.

#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelFileCombineTestUtil.h"
#include "Engine/Model/ModelFileMerge.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"

#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The defaults let a test name just the fields it varies. Each entry of textures becomes one
// texture record, and an empty list gives a material without textures.
struct SMergeTestMaterial {
    const char16_t* file = u"Materials/skin.amat";
    uint32_t flags = 0;
    uint32_t sort = 0;
    std::vector<const char16_t*> textures = {};
};

inline ModelMaterialData* MergeTestNewMaterial(NPackFile::CRecordHeap* heap, const SMergeTestMaterial& desc) {
    auto* material = ModelFileNew<ModelMaterialData>(heap);
    ModelFileSetString(heap, &material->filename, desc.file);
    material->materialFlags = desc.flags;
    material->sortOrder = desc.sort;
    // ModelFileNewArray sizes the array field inside the record and returns its elements for
    // filling. The same pattern builds the permutations, material pointers and meshes below.
    ModelTextureData* textures = ModelFileNewArray(heap, &material->textures, uint32_t(desc.textures.size()));
    for (size_t t = 0; t < desc.textures.size(); ++t)
        ModelFileSetString(heap, &textures[t].filename, desc.textures[t]);
    return material;
}

// A permutation: its token and materials (null entries allowed).
using SMergeTestPermutation = std::pair<Token64, std::vector<const ModelMaterialData*>>;

// One source: its model record and geometry.
struct SMergeTestSource {
    ModelFileData* data = nullptr;
    ModelFileGeometry* geometry = nullptr;
};

// Permutations, materials and meshes keep the order of the arguments. Materials and meshes are
// linked, not copied, so a material listed in two permutations is one record with two pointers to
// it.
inline SMergeTestSource MergeTestNewSource(NPackFile::CRecordHeap* heap,
                                           const std::vector<SMergeTestPermutation>& permutations,
                                           const std::vector<ModelMeshData*>& meshes) {
    SMergeTestSource source;
    source.data = ModelFileNew<ModelFileData>(heap);
    ModelPermutationData* list = ModelFileNewArray(heap, &source.data->permutations, uint32_t(permutations.size()));
    for (size_t p = 0; p < permutations.size(); ++p) {
        list[p].token = permutations[p].first;
        const auto& materials = permutations[p].second;
        // Each permutation gets its own pointer array, and a null material stays as a null entry,
        // so later materials keep their index.
        auto* pointers = ModelFileNewArray(heap, &list[p].materials, uint32_t(materials.size()));
        for (size_t m = 0; m < materials.size(); ++m)
            pointers[m].Set(materials[m]);
    }
    // The geometry record is made even when there are no meshes, so a source has both of its
    // records.
    source.geometry = ModelFileNew<ModelFileGeometry>(heap);
    auto* pointers = ModelFileNewArray(heap, &source.geometry->meshes, uint32_t(meshes.size()));
    for (size_t m = 0; m < meshes.size(); ++m)
        pointers[m].Set(meshes[m]);
    return source;
}

inline ModelMeshData* MergeTestNewMesh(NPackFile::CRecordHeap* heap, const SCombineTestMesh& desc,
                                       uint32_t materialIndex) {
    ModelMeshData* mesh = CombineTestNewMesh(heap, desc);
    // Set after the mesh is built, so this index replaces whatever CombineTestNewMesh left in the
    // field.
    mesh->materialIndex = materialIndex;
    return mesh;
}

// The sources of one merge and its outputs.
struct SMergeTestRun {
    // Entry i of data and entry i of geometry belong to the same source. Add keeps the two lists
    // in step, and Run takes the source count from data alone, so both must have the same length.
    std::vector<const ModelFileData*> data;
    std::vector<const ModelFileGeometry*> geometry;
    // Both outputs stay null until Run fills them, and MergeTestDigest reads a null one as "none".
    ModelFileData* outData = nullptr;
    ModelFileGeometry* outGeometry = nullptr;

    void Add(const SMergeTestSource& source) {
        data.push_back(source.data);
        geometry.push_back(source.geometry);
    }
    void Run(NPackFile::CRecordHeap* heap, const ModelFileMergeSettings& settings = {},
             const ModelSkeletonData* skeleton = nullptr) {
        // The sources borrow the storage of the two vectors for the length of the merge call.
        const ModelFileMergeSources sources{uint32_t(data.size()), data.data(), geometry.data()};
        ModelFileMergeModelData(heap, sources, skeleton, settings, &outData, &outGeometry);
    }
};

// ---- Digest ----

template <class T>
void MergeTestDigestBytes(std::ostringstream* out, const T* data, size_t count) {
    // Each byte becomes two letters from a to p, low half first: 0x2F gives "pc". Null data writes
    // just the closing semicolon. Bytes are taken as stored, so this suits elements without
    // self-relative offsets, which would show distances rather than targets.
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    for (size_t i = 0; data && i < count * sizeof(T); ++i)
        *out << char('a' + (bytes[i] & 15)) << char('a' + (bytes[i] >> 4));
    *out << ';';
}

template <class T>
void MergeTestDigestList(std::ostringstream* out, const NPackFile::TPackArray<T>& list) {
    *out << list.Count() << ':';
    // The count written before the bytes keeps neighbouring lists apart; an empty list reads
    // "0:;".
    MergeTestDigestBytes(out, list.Data(), list.Count());
}

inline void MergeTestDigestText(std::ostringstream* out, const char16_t* text) {
    // Null and empty text both give a lone bar. Each character is narrowed to char, which keeps
    // ASCII names intact.
    for (; text && *text; ++text)
        *out << char(*text);
    *out << '|';
}

inline void MergeTestDigestMesh(std::ostringstream* out, const ModelMeshData& mesh) {
    *out << "mesh " << mesh.materialIndex << ' ' << mesh.flags << ' ';
    MergeTestDigestList(out, mesh.boneBindings);
    MergeTestDigestList(out, mesh.bounds);
    MergeTestDigestList(out, mesh.seamVertIndices);
    *out << (mesh.materialName.Get() ? mesh.materialName.Get() : "") << ' ' << mesh.morphTargets.Count();
    // The number of morph targets is already written, so the lists that follow can be told from
    // those of the geometry.
    for (uint32_t t = 0; t < mesh.morphTargets.Count(); ++t) {
        MergeTestDigestList(out, mesh.morphTargets.Data()[t].positions);
        MergeTestDigestList(out, mesh.morphTargets.Data()[t].normals);
    }
    // The pointer is followed without a check, so each merged mesh must have its geometry record.
    const ModelMeshGeometry& geometry = *mesh.geometry.Get();
    *out << " fvf " << geometry.verts.mesh.fvf << ' ' << geometry.verts.vertexCount;
    MergeTestDigestList(out, geometry.verts.mesh.vertices);
    MergeTestDigestList(out, geometry.indices.indices);
    for (uint32_t l = 0; l < geometry.lods.Count(); ++l)
        MergeTestDigestList(out, geometry.lods.Data()[l].indices);
    MergeTestDigestList(out, geometry.transforms);
    *out << '\n';
}

// The cast to unsigned prints the flags as a number even if the field is a character-sized type.
inline void MergeTestDigestCloth(std::ostringstream* out, const ModelClothData& cloth) {
    *out << "cloth " << cloth.materialIndex << ' ' << unsigned(cloth.flags) << ' ';
    MergeTestDigestList(out, cloth.mesh.vertices);
    MergeTestDigestList(out, cloth.indices);
    for (uint32_t g = 0; g < cloth.groups.Count(); ++g)
        MergeTestDigestList(out, cloth.groups.Data()[g].weights);
    for (uint32_t b = 0; b < cloth.groupBindings.Count(); ++b)
        *out << cloth.groupBindings.Data()[b].boneName.Get() << ',';
    MergeTestDigestList(out, cloth.obstacleIndices);
    MergeTestDigestList(out, cloth.lod1Indices);
    *out << '\n';
}

// Everything the merged records hold that a reader sees.
inline std::string MergeTestDigest(const ModelFileData* data, const ModelFileGeometry* geometry) {
    std::ostringstream out;
    // This is the text of a run whose merge was not called or left an output null, so it differs
    // from any real digest, which has at least a "lod" line.
    if (!data || !geometry)
        return "none";
    // The digest reads permutation 0 alone, so the merged record must have at least one
    // permutation.
    const ModelPermutationData& permutation = data->permutations.Data()[0];
    for (uint32_t m = 0; m < permutation.materials.Count(); ++m) {
        // Sources may hold null materials, but a merged list given to the digest must not, since
        // each entry is followed.
        const ModelMaterialData* material = permutation.materials.Data()[m].Get();
        out << "material ";
        MergeTestDigestText(&out, material->filename.Get());
        out << material->materialFlags << ' ' << material->sortOrder << ' ';
        for (uint32_t t = 0; t < material->textures.Count(); ++t)
            MergeTestDigestText(&out, material->textures.Data()[t].filename.Get());
        out << '\n';
    }
    out << "lod " << data->lodOverride[0] << ' ' << data->lodOverride[1] << '\n';
    for (uint32_t m = 0; m < geometry->meshes.Count(); ++m)
        MergeTestDigestMesh(&out, *geometry->meshes.Data()[m].Get());
    for (uint32_t c = 0; c < data->clothData.Count(); ++c)
        MergeTestDigestCloth(&out, data->clothData.Data()[c]);
    // Obstacles enter the digest by count alone, not by content.
    out << "obstacles " << data->obstacles.Count() << " offsets ";
    MergeTestDigestList(&out, data->actionOffsetNames);
    MergeTestDigestList(&out, data->actionOffsets);
    MergeTestDigestList(&out, data->boneOffsetData);
    // Without a cloud record nothing is written, while a record with empty lists writes "clouds 0
    // 0", so the two cases stay distinct.
    if (const ModelCloudData* clouds = data->cloudData.Get()) {
        out << "clouds " << clouds->clouds.Count() << ' ' << clouds->emitters.Count();
        for (uint32_t c = 0; c < clouds->clouds.Count(); ++c) {
            out << ' ' << clouds->clouds.Data()[c].materialIndex;
            MergeTestDigestList(&out, clouds->clouds.Data()[c].emitterIndices);
            MergeTestDigestList(&out, clouds->clouds.Data()[c].obstacleIndices);
        }
    }
    return out.str();
}
