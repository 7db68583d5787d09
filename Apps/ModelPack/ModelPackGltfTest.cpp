// The glTF export read back by Assimp's importer: hierarchy and rest
// transforms, inverse bind matrices against the imported hierarchy, vertices,
// weights and keys against the description.

#include "Apps/ModelPack/ModelPackInt.h"
#include "Tests/ModelTestFiles.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

constexpr float kTolerance = 1e-5f;

struct SModelPackImported {
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
};

void ModelPackImportGlb(const SModelPackDesc& desc, SModelPackImported* imported) {
    std::vector<uint8_t> glb;
    std::string error;
    ASSERT_TRUE(ModelPackWriteGlb(desc, &glb, &error)) << error;
    imported->scene = imported->importer.ReadFileFromMemory(glb.data(), glb.size(), 0, "glb");
    ASSERT_NE(imported->scene, nullptr) << imported->importer.GetErrorString();
}

aiMatrix4x4 ModelPackGlobal(const aiNode* node) {
    aiMatrix4x4 global = node->mTransformation;
    for (const aiNode* parent = node->mParent; parent; parent = parent->mParent)
        global = parent->mTransformation * global;
    return global;
}

void ExpectMatrixNear(const aiMatrix4x4& a, const aiMatrix4x4& b, const std::string& what) {
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            EXPECT_NEAR(a[r][c], b[r][c], kTolerance) << what << " [" << r << "][" << c << "]";
}

// The bone's rest transform: translation, then rotation, then scale.
aiMatrix4x4 ModelPackLocal(const SModelPackBone& bone) {
    const SModelPackTransform& t = bone.rest;
    aiMatrix4x4 translation, scale;
    aiMatrix4x4::Translation(aiVector3D(t.position[0], t.position[1], t.position[2]), translation);
    aiMatrix4x4::Scaling(aiVector3D(t.scale[0], t.scale[1], t.scale[2]), scale);
    const aiQuaternion rotation(t.orientation[3], t.orientation[0], t.orientation[1], t.orientation[2]);
    return translation * aiMatrix4x4(rotation.GetMatrix()) * scale;
}

const aiMesh* ModelPackFindMesh(const aiScene* scene, const std::string& name) {
    for (unsigned i = 0; i < scene->mNumMeshes; ++i)
        if (name == scene->mMeshes[i]->mName.C_Str())
            return scene->mMeshes[i];
    return nullptr;
}

TEST(ModelPackGltf, HierarchyAndRestTransformsReadBack) {
    const SModelPackDesc desc = ModelTestFiles::Desc(ModelTestFiles::SkinnedTwoLodText());
    SModelPackImported imported;
    ASSERT_NO_FATAL_FAILURE(ModelPackImportGlb(desc, &imported));
    for (size_t i = 0; i < desc.skeleton.bones.size(); ++i) {
        const SModelPackBone& bone = desc.skeleton.bones[i];
        const aiNode* node = imported.scene->mRootNode->FindNode(bone.name.c_str());
        ASSERT_NE(node, nullptr) << bone.name;
        ASSERT_NE(node->mParent, nullptr);
        if (bone.parent >= 0)
            EXPECT_EQ(desc.skeleton.bones[size_t(bone.parent)].name, node->mParent->mName.C_Str()) << bone.name;
        else
            EXPECT_EQ(ModelPackFindBone(desc.skeleton, node->mParent->mName.C_Str()), -1) << bone.name;
        ExpectMatrixNear(node->mTransformation, ModelPackLocal(bone), bone.name);
    }
}

TEST(ModelPackGltf, InverseBindMatricesUndoTheImportedRestPose) {
    const SModelPackDesc desc = ModelTestFiles::Desc(ModelTestFiles::SkinnedTwoLodText());
    SModelPackImported imported;
    ASSERT_NO_FATAL_FAILURE(ModelPackImportGlb(desc, &imported));
    const aiMesh* mesh = ModelPackFindMesh(imported.scene, "Body");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->mNumBones, desc.meshes[0].boneBindings.size());
    for (unsigned b = 0; b < mesh->mNumBones; ++b) {
        const aiBone* bone = mesh->mBones[b];
        const aiNode* node = imported.scene->mRootNode->FindNode(bone->mName);
        ASSERT_NE(node, nullptr) << bone->mName.C_Str();
        ExpectMatrixNear(ModelPackGlobal(node) * bone->mOffsetMatrix, aiMatrix4x4(), bone->mName.C_Str());
    }
}

TEST(ModelPackGltf, VerticesAndWeightsReadBack) {
    const SModelPackDesc desc = ModelTestFiles::Desc(ModelTestFiles::SkinnedTwoLodText());
    SModelPackImported imported;
    ASSERT_NO_FATAL_FAILURE(ModelPackImportGlb(desc, &imported));
    const SModelPackMesh& source = desc.meshes[0];
    const aiMesh* mesh = ModelPackFindMesh(imported.scene, "Body");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->mNumVertices, source.vertices.size());
    ASSERT_EQ(mesh->mNumFaces * 3, source.indices.size());
    for (unsigned f = 0; f < mesh->mNumFaces; ++f)
        for (unsigned k = 0; k < 3; ++k)
            EXPECT_EQ(mesh->mFaces[f].mIndices[k], source.indices[3 * f + k]);
    std::vector<std::map<std::string, float>> weights(mesh->mNumVertices);
    for (unsigned b = 0; b < mesh->mNumBones; ++b)
        for (unsigned w = 0; w < mesh->mBones[b]->mNumWeights; ++w) {
            const aiVertexWeight& weight = mesh->mBones[b]->mWeights[w];
            weights[weight.mVertexId][mesh->mBones[b]->mName.C_Str()] += weight.mWeight;
        }
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        const SModelPackVertex& vertex = source.vertices[v];
        for (unsigned k = 0; k < 3; ++k) {
            EXPECT_NEAR(mesh->mVertices[v][k], vertex.position[k], kTolerance) << v;
            EXPECT_NEAR(mesh->mNormals[v][k], vertex.normal[k], kTolerance) << v;
        }
        std::map<std::string, float> expected;
        for (int i = 0; i < 4; ++i)
            if (const uint8_t byte = ModelPackWeightByte(vertex.weights[i]))
                expected[source.boneBindings[vertex.bones[i]]] += float(byte) / 255.0f;
        ASSERT_EQ(weights[v].size(), expected.size()) << v;
        for (const auto& [bone, weight] : expected)
            EXPECT_NEAR(weights[v][bone], weight, kTolerance) << v << " " << bone;
    }
}

// Each imported key against the description's key at that time (or the
// rest value of a kind without keys).
template <int N, class TAiKey, class FValue>
void ExpectKeys(const std::vector<TModelPackKey<N>>& keys, const float (&rest)[N], const TAiKey* aiKeys,
                unsigned count, double ticksPerSecond, FValue value) {
    ASSERT_EQ(count, keys.empty() ? 1u : keys.size());
    for (unsigned k = 0; k < count; ++k) {
        const float* expected = keys.empty() ? rest : keys[k].value;
        EXPECT_NEAR(aiKeys[k].mTime / ticksPerSecond, keys.empty() ? 0.0 : keys[k].time, 1e-4);
        for (int i = 0; i < N; ++i)
            EXPECT_NEAR(value(aiKeys[k].mValue, i), expected[i], kTolerance) << "key " << k;
    }
}

TEST(ModelPackGltf, ClipKeysReadBack) {
    const SModelPackDesc desc = ModelTestFiles::Desc(ModelTestFiles::SkinnedTwoLodText());
    SModelPackImported imported;
    ASSERT_NO_FATAL_FAILURE(ModelPackImportGlb(desc, &imported));
    ASSERT_EQ(imported.scene->mNumAnimations, desc.animations.size());
    const auto vector = [](const aiVector3D& v, int i) { return v[unsigned(i)]; };
    const auto quat = [](const aiQuaternion& q, int i) { return i == 0 ? q.x : i == 1 ? q.y : i == 2 ? q.z : q.w; };
    for (const SModelPackAnimation& animation : desc.animations) {
        const aiAnimation* clip = nullptr;
        for (unsigned a = 0; a < imported.scene->mNumAnimations; ++a)
            if (animation.name == imported.scene->mAnimations[a]->mName.C_Str())
                clip = imported.scene->mAnimations[a];
        ASSERT_NE(clip, nullptr) << animation.name;
        const double ticks = clip->mTicksPerSecond > 0 ? clip->mTicksPerSecond : 1.0;
        ASSERT_EQ(clip->mNumChannels, animation.tracks.size());
        for (const SModelPackBoneTrack& track : animation.tracks) {
            SCOPED_TRACE(animation.name + " " + track.bone);
            const aiNodeAnim* channel = nullptr;
            for (unsigned c = 0; c < clip->mNumChannels; ++c)
                if (track.bone == clip->mChannels[c]->mNodeName.C_Str())
                    channel = clip->mChannels[c];
            ASSERT_NE(channel, nullptr);
            const SModelPackTransform& rest =
                desc.skeleton.bones[size_t(ModelPackFindBone(desc.skeleton, track.bone))].rest;
            ExpectKeys(track.position, rest.position, channel->mPositionKeys, channel->mNumPositionKeys, ticks, vector);
            ExpectKeys(track.orientation, rest.orientation, channel->mRotationKeys, channel->mNumRotationKeys, ticks,
                       quat);
            ExpectKeys(track.scale, rest.scale, channel->mScalingKeys, channel->mNumScalingKeys, ticks, vector);
        }
    }
}

}  // namespace
