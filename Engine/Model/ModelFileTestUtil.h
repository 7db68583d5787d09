#pragma once
// Test support of the model files: small model images written record by
// record through the model file writer, and the device fixture with the test
// archive and its asset back end (the material tests') for reading them.

#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Kits/Anim/Anim.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// One mesh of a test image: position and one coordinate set per vertex.
struct SModelTestMesh {
    uint32_t vertexCount = 3;
    std::vector<uint16_t> indices = {0, 1, 2};
    std::vector<std::vector<uint16_t>> lods;
    std::vector<uint32_t> transforms;  // bone of each binding
    uint32_t materialIndex = 0;
};

struct SModelTestMaterial {
    std::u16string file;  // empty: an opaque material over the default texture
    uint32_t flags = 0;
    uint32_t sortOrder = 0;
    uint32_t textures = 0;  // default textures
};

inline constexpr uint32_t MODEL_TEST_FVF = 0x101;  // position, one coordinate set
inline constexpr uint32_t MODEL_TEST_STRIDE = 20;

// A model image in the making: the records of each chunk in one record heap.
class CModelTestImage {
public:
    CModelTestImage() : m_file(ModelFileCreateEmpty()) {}
    ~CModelTestImage() { m_file->Release(); }
    CModelTestImage(const CModelTestImage&) = delete;
    CModelTestImage& operator=(const CModelTestImage&) = delete;

    NPackFile::CRecordHeap* Heap() { return &m_heap; }

    template <class T>
    T* New(uint32_t count = 1) {
        return ModelFileNew<T>(&m_heap, count);
    }
    template <class T>
    void Write(const T& root) {
        EXPECT_TRUE(ModelFileWriteRoot(m_file, root));
    }

    // MODL: one permutation per list of materials.
    ModelFileData* Data(const std::vector<std::vector<SModelTestMaterial>>& permutations) {
        auto* data = New<ModelFileData>();
        ModelPermutationData* list = ModelFileNewArray(&m_heap, &data->permutations, uint32_t(permutations.size()));
        for (size_t p = 0; p < permutations.size(); ++p) {
            list[p].token = p + 1;
            auto* pointers = ModelFileNewArray(&m_heap, &list[p].materials, uint32_t(permutations[p].size()));
            for (size_t m = 0; m < permutations[p].size(); ++m)
                pointers[m].Set(Material(permutations[p][m]));
        }
        return data;
    }
    ModelMaterialData* Material(const SModelTestMaterial& spec) {
        auto* material = New<ModelMaterialData>();
        if (!spec.file.empty())
            ModelFileSetString(&m_heap, &material->filename, spec.file.c_str());
        material->materialFlags = spec.flags;
        material->sortOrder = spec.sortOrder;
        ModelFileNewArray(&m_heap, &material->textures, spec.textures);
        return material;
    }

    // GEOM: the meshes, vertex i at (i, 2i, 3i).
    ModelFileGeometry* Geometry(const std::vector<SModelTestMesh>& meshes) {
        auto* geometry = New<ModelFileGeometry>();
        auto* pointers = ModelFileNewArray(&m_heap, &geometry->meshes, uint32_t(meshes.size()));
        for (size_t i = 0; i < meshes.size(); ++i)
            pointers[i].Set(Mesh(meshes[i]));
        return geometry;
    }
    ModelMeshData* Mesh(const SModelTestMesh& spec) {
        auto* mesh = New<ModelMeshData>();
        mesh->materialIndex = spec.materialIndex;
        auto* geometry = New<ModelMeshGeometry>();
        mesh->geometry.Set(geometry);
        geometry->verts.vertexCount = spec.vertexCount;
        geometry->verts.mesh.fvf = MODEL_TEST_FVF;
        auto* vertices = reinterpret_cast<float*>(
            ModelFileNewArray(&m_heap, &geometry->verts.mesh.vertices, spec.vertexCount * MODEL_TEST_STRIDE));
        for (uint32_t v = 0; v < spec.vertexCount; ++v)
            for (uint32_t k = 0; k < 3; ++k)
                vertices[v * 5 + k] = float(v * (k + 1));
        ModelFileCopyArray(&m_heap, &geometry->indices.indices, spec.indices.data(), uint32_t(spec.indices.size()));
        ModelMeshIndexData* lods = ModelFileNewArray(&m_heap, &geometry->lods, uint32_t(spec.lods.size()));
        for (size_t l = 0; l < spec.lods.size(); ++l)
            ModelFileCopyArray(&m_heap, &lods[l].indices, spec.lods[l].data(), uint32_t(spec.lods[l].size()));
        ModelFileCopyArray(&m_heap, &geometry->transforms, spec.transforms.data(), uint32_t(spec.transforms.size()));
        return mesh;
    }

    // SKEL: a chain of bones, each one unit above its parent, with the
    // inverse of its rest world matrix (badInverse: a zero matrix for bone
    // 1).
    ModelFileSkeleton* Skeleton(uint32_t boneCount, bool badInverse = false) {
        auto* chunk = New<ModelFileSkeleton>();
        auto* skeletonData = New<ModelSkeletonData>();
        chunk->skeletonData.Set(skeletonData);
        auto* model = New<ModelGrannyModel>();
        skeletonData->grannyModel.Set(model);
        ModelFileSetString(&m_heap, &model->Name, "Rig");
        Granny::MakeIdentity(&model->InitialPlacement);
        auto* skeleton = New<ModelGrannySkeleton>();
        model->Skeleton.Set(skeleton);
        ModelFileSetString(&m_heap, &skeleton->Name, "Rig");
        ModelBoneData* bones = ModelFileNewArray(&m_heap, &skeleton->Bones, boneCount);
        for (uint32_t i = 0; i < boneCount; ++i) {
            ModelFileSetString(&m_heap, &bones[i].Name, ("Bone" + std::to_string(i)).c_str());
            bones[i].ParentIndex = int32_t(i) - 1;
            Granny::MakeIdentity(&bones[i].LocalTransform);
            bones[i].LocalTransform.Position.y = i ? 1.0f : 0.0f;
            for (int k = 0; k < 4; ++k)
                bones[i].InverseWorld4x4[k][k] = badInverse && i == 1 ? 0.0f : 1.0f;
            bones[i].InverseWorld4x4[3][1] = -float(i);
        }
        return chunk;
    }
    // SKEL naming the file that holds the skeleton.
    ModelFileSkeleton* SkeletonReference(const std::u16string& file) {
        auto* chunk = New<ModelFileSkeleton>();
        ModelFileSetString(&m_heap, &chunk->fileReference, file.c_str());
        return chunk;
    }

    // A blob field holding a copy of bytes.
    void Blob(NPackFile::TPackArray<uint8_t>* field, const std::vector<uint8_t>& bytes) {
        ModelFileCopyArray(&m_heap, field, bytes.data(), uint32_t(bytes.size()));
    }
    // ANIM: a bank of one record per blob (lodBlobs: the records' animLod
    // blobs, each naming lodFile) and the chunk's own animation.
    ModelFileAnimation* Animations(const std::vector<std::vector<uint8_t>>& blobs,
                                   const std::vector<uint8_t>& own = {},
                                   const std::vector<std::vector<uint8_t>>& lodBlobs = {},
                                   const std::u16string& lodFile = {}) {
        auto* animation = New<ModelFileAnimation>();
        Blob(&animation->anim.animation, own);
        auto* bank = New<ModelFileAnimationBank>();
        animation->bank.Set(bank);
        const size_t count = std::max(blobs.size(), lodBlobs.size());
        auto* records = ModelFileNewArray(&m_heap, &bank->animations, uint32_t(count));
        for (size_t i = 0; i < count; ++i) {
            auto* record = New<ModelAnimationData>();
            record->token = i + 1;
            records[i].Set(record);
            if (i < blobs.size())
                Blob(&record->data.animation, blobs[i]);
            if (i < lodBlobs.size()) {
                auto* lod = New<ModelAnimationLod>();
                record->animLod.Set(lod);
                Blob(&lod->data.animation, lodBlobs[i]);
                if (!lodFile.empty())
                    ModelFileSetString(&m_heap, &lod->fileFull, lodFile.c_str());
            }
        }
        return animation;
    }

    std::vector<uint8_t> Bytes() {
        TFArray<uint8_t> saved;
        m_file->Save(&saved);
        return std::vector<uint8_t>(saved.begin(), saved.end());
    }

private:
    IPackFile* m_file;
    NPackFile::CRecordHeap m_heap;
};

// An image of the three main chunks: one permutation of materials, the
// meshes and a skeleton of boneCount bones.
inline std::vector<uint8_t> ModelTestImage(const std::vector<std::vector<SModelTestMaterial>>& permutations,
                                           const std::vector<SModelTestMesh>& meshes, uint32_t boneCount) {
    CModelTestImage image;
    image.Write(*image.Data(permutations));
    image.Write(*image.Geometry(meshes));
    if (boneCount)
        image.Write(*image.Skeleton(boneCount));
    return image.Bytes();
}

// A kit animation blob of one track group with a key on one bone.
inline std::vector<uint8_t> ModelTestAnimationBlob(const std::string& name, float duration) {
    Granny::AnimationDesc desc;
    desc.name = name;
    desc.duration = duration;
    Granny::TrackGroupDesc group;
    group.name = "Rig";
    Granny::TransformTrackDesc track;
    track.name = "Bone0";
    track.position = {3, {0.0f}, {0.0f, 1.0f, 0.0f}};
    group.transformTracks.push_back(track);
    desc.trackGroups.push_back(group);
    std::vector<uint8_t> blob;
    Granny::BuildAnimation(desc, &blob);
    return blob;
}

inline constexpr unsigned MODEL_TEST_CATEGORY = 93;  // "Model Assets"

// The device, the test archive with its asset back end, and file caching
// off; every file made through the manager is released at the end.
class CModelFileTest : public CGrMaterialTest {
protected:
    void SetUp() override {
        CGrMaterialTest::SetUp();
        NModel::ModelFileSetCaching(false);
        NModel::CModelFile::s_reportedBadBones = 0;
    }
    void TearDown() override {
        for (NModel::CModelFile* file : m_files)
            file->Release();
        m_files.clear();
        if (m_device)
            NModel::ModelFileGetManager()->Shutdown();
        CGrMaterialTest::TearDown();
    }

    // The file of a name (not read yet), held until the end of the test.
    NModel::CModelFile* Open(const std::u16string& name) {
        NModel::CModelFile* file =
            NModel::ModelFileGetManager()->FindOrCreate(name.c_str(), false, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        file->AddRef();
        m_files.push_back(file);
        return file;
    }
    // A file from an image in memory, held until the end of the test.
    NModel::CModelFile* FromMemory(const std::u16string& name, const std::vector<uint8_t>& image) {
        NModel::CModelFile* file = NModel::ModelFileGetManager()->FindOrCreate(
            name.c_str(), image.data(), uint32_t(image.size()), false, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        file->AddRef();
        m_files.push_back(file);
        return file;
    }
    // Stores the image under a file id and opens it.
    NModel::CModelFile* Stored(uint32_t fileId, const std::vector<uint8_t>& image) {
        return Open(StoreFile(fileId, image));
    }

    std::vector<NModel::CModelFile*> m_files;
};
