// The glTF export of a description read back by Assimp's importer, against
// our model file of the same description read back through its records and
// the kit: hierarchy and names, rest transforms, inverse bind matrices
// against the kit's InverseWorld4x4, vertices, weights, and Assimp's keys
// against the kit's sampling of a control at each key time.

#include "Apps/ModelPack/ModelPackRecords.h"
#include "Kits/Anim/AnimTestData.h"
#include "Tests/ModelTestFiles.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

namespace {

// One absolute bound for matrix elements, positions, normals, weights and quaternion dots. It lies
// far below one step of a byte weight (1/255, about 0.0039), so a weight that is off by a single
// step still fails.
constexpr float kTolerance = 1e-5f;

// Walks from the node up to the root and puts each parent on the left, as column vectors need: a
// bone B under A under root R gives R * A * B. The root's own transformation is included.
aiMatrix4x4 ModelPackGlobal(const aiNode* node) {
    aiMatrix4x4 global = node->mTransformation;
    for (const aiNode* parent = node->mParent; parent; parent = parent->mParent)
        global = parent->mTransformation * global;
    return global;
}

// A row-vector kit matrix in Assimp's column-vector form.
aiMatrix4x4 ModelPackColumnForm(const float (&m)[4][4]) {
    aiMatrix4x4 result;
    // A transpose: the kit keeps a translation in row 3, so m[3][0] lands in result[0][3], where
    // Assimp keeps it.
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            result[r][c] = m[c][r];
    return result;
}

void ExpectMatrixNear(const aiMatrix4x4& a, const aiMatrix4x4& b, const std::string& what) {
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            EXPECT_NEAR(a[r][c], b[r][c], kTolerance) << what << " [" << r << "][" << c << "]";
}

// Translation, then rotation, then scale, as glTF composes a node.
aiMatrix4x4 ModelPackTrs(const Granny::Transform& t) {
    // Only the diagonal of ScaleShear is read, so the result equals the kit transform only for
    // bones without shear.
    aiMatrix4x4 translation, scale;
    aiMatrix4x4::Translation(aiVector3D(t.Position.x, t.Position.y, t.Position.z), translation);
    aiMatrix4x4::Scaling(aiVector3D(t.ScaleShear[0][0], t.ScaleShear[1][1], t.ScaleShear[2][2]), scale);
    // Assimp's quaternion constructor takes w first.
    const aiQuaternion rotation(t.Orientation.w, t.Orientation.x, t.Orientation.y, t.Orientation.z);
    return translation * aiMatrix4x4(rotation.GetMatrix()) * scale;
}

// The skinned test file both ways: Assimp's reading of its glb and our
// file read back, its kit model checked.
class ModelPackGltfTest : public ::testing::Test {
protected:
    // A fatal failure here keeps gtest from running the test body, so the tests use the pointers
    // set below without testing them again.
    void SetUp() override {
        const SModelPackDesc desc = ModelTestFiles::Desc(ModelTestFiles::SkinnedTwoLodText());
        std::vector<uint8_t> glb;
        std::string error;
        ASSERT_TRUE(ModelPackWriteGlb(desc, &glb, &error)) << error;
        // The importer owns the scene, which is why it is a member and not a local. Flags 0 ask
        // for no post-processing, so vertex and index order stay as the glb has them and can be
        // compared one to one.
        m_scene = m_importer.ReadFileFromMemory(glb.data(), glb.size(), 0, "glb");
        ASSERT_NE(m_scene, nullptr) << m_importer.GetErrorString();
        m_read = std::make_unique<ModelTestFiles::CRead>(ModelTestFiles::Image(ModelTestFiles::SkinnedTwoLodText()));
        uint32_t bytes = 0;
        const auto* skel = m_read->Lock<ModelFileSkeleton>(MODEL_FILE_CHUNK_SKEL, &bytes);
        ASSERT_TRUE(skel && skel->skeletonData.Get());
        m_model = reinterpret_cast<const Granny::Model*>(skel->skeletonData->grannyModel.Get());
        // The check gets the chunk's start and size and has to pass before the skeleton is reached
        // through the model.
        ASSERT_TRUE(Granny::CheckModel(m_model, skel, bytes));
        m_skeleton = m_model->Skeleton.Get();
        const auto* geom = m_read->Lock<ModelFileGeometry>(MODEL_FILE_CHUNK_GEOM);
        ASSERT_TRUE(geom && geom->meshes.Count() == 1);
        m_mesh = geom->meshes.Data()[0].Get();
        // Meshes are matched by the token of their name, as the model file holds a token and not
        // the text. The loop does not stop at a match, so the last one wins.
        for (unsigned i = 0; i < m_scene->mNumMeshes; ++i)
            if (ModelPackToken(m_scene->mMeshes[i]->mName.C_Str()) == m_mesh->meshName)
                m_aiMesh = m_scene->mMeshes[i];
        ASSERT_NE(m_aiMesh, nullptr);
    }

    // The index is not checked: callers pass one below BoneCount() or one that FindBoneByName has
    // set.
    const Granny::Bone& Bone(uint32_t i) const { return m_skeleton->Bones.Data()[i]; }
    uint32_t BoneCount() const { return m_skeleton->Bones.Count(); }

    Assimp::Importer m_importer;
    const aiScene* m_scene = nullptr;
    std::unique_ptr<ModelTestFiles::CRead> m_read;
    const Granny::Model* m_model = nullptr;
    const Granny::Skeleton* m_skeleton = nullptr;
    const ModelMeshData* m_mesh = nullptr;
    const aiMesh* m_aiMesh = nullptr;
};

TEST_F(ModelPackGltfTest, HierarchyNamesAndRestTransformsMatchTheKitSkeleton) {
    for (uint32_t i = 0; i < BoneCount(); ++i) {
        const char* name = Bone(i).Name.Get();
        const aiNode* node = m_scene->mRootNode->FindNode(name);
        ASSERT_NE(node, nullptr) << name;
        ASSERT_NE(node->mParent, nullptr) << name;
        const int32_t parent = Bone(i).ParentIndex;
        // A negative ParentIndex marks a root bone, which must hang directly under the scene's
        // root node with no extra node between.
        if (parent >= 0)
            EXPECT_STREQ(node->mParent->mName.C_Str(), Bone(uint32_t(parent)).Name.Get()) << name;
        else
            EXPECT_EQ(node->mParent, m_scene->mRootNode) << name;
        ExpectMatrixNear(node->mTransformation, ModelPackTrs(Bone(i).LocalTransform), name);
    }
}

TEST_F(ModelPackGltfTest, InverseBindMatricesMatchTheKitsInverseWorld) {
    // Equal counts, then a lookup by name for each imported bone: the order of the bones may
    // differ between the two files.
    ASSERT_EQ(m_aiMesh->mNumBones, m_mesh->boneBindings.Count());
    for (unsigned b = 0; b < m_aiMesh->mNumBones; ++b) {
        const aiBone* bone = m_aiMesh->mBones[b];
        int32_t index = -1;
        ASSERT_TRUE(Granny::FindBoneByName(m_skeleton, bone->mName.C_Str(), &index)) << bone->mName.C_Str();
        ExpectMatrixNear(bone->mOffsetMatrix, ModelPackColumnForm(Bone(uint32_t(index)).InverseWorld4x4),
                         bone->mName.C_Str());
        // and it undoes Assimp's own rest pose of the bone
        const aiNode* node = m_scene->mRootNode->FindNode(bone->mName);
        ASSERT_NE(node, nullptr);
        // A default aiMatrix4x4 is the identity, so the global rest matrix times the offset has to
        // cancel out.
        ExpectMatrixNear(ModelPackGlobal(node) * bone->mOffsetMatrix, aiMatrix4x4(), bone->mName.C_Str());
    }
}

TEST_F(ModelPackGltfTest, VerticesWeightsAndIndicesMatchTheGeometry) {
    const ModelMeshGeometry* geometry = m_mesh->geometry.Get();
    const uint32_t count = geometry->verts.vertexCount;
    // Fatal, because the loops below index Assimp's arrays with the kit's vertex count.
    ASSERT_EQ(m_aiMesh->mNumVertices, count);
    const uint32_t stride = geometry->verts.mesh.vertices.Count() / count;
    // The unary plus hands gtest a plain value instead of a reference to the record's field. The
    // fixed byte offsets below hold for this format only.
    ASSERT_EQ(+geometry->verts.mesh.fvf, uint32_t(MODEL_PACK_FVF_SKINNED));  // position, weights, group, normal, uv
    const ModelMeshIndexData& indices = geometry->indices;
    ASSERT_EQ(m_aiMesh->mNumFaces * 3, indices.indices.Count());
    // Corner order is compared too, so a flipped winding fails: corner 1 of face 2 must equal
    // index 7.
    for (unsigned f = 0; f < m_aiMesh->mNumFaces; ++f)
        for (unsigned k = 0; k < 3; ++k)
            EXPECT_EQ(m_aiMesh->mFaces[f].mIndices[k], indices.indices.Data()[3 * f + k]);

    // For each vertex, bone token to summed weight. Assimp lists weights by bone and our vertices
    // list them by slot, so both are brought to this form; adding up also covers a bone that fills
    // two slots of one vertex.
    std::vector<std::map<Token64, float>> imported(count);
    for (unsigned b = 0; b < m_aiMesh->mNumBones; ++b)
        for (unsigned w = 0; w < m_aiMesh->mBones[b]->mNumWeights; ++w) {
            const aiVertexWeight& weight = m_aiMesh->mBones[b]->mWeights[w];
            imported[weight.mVertexId][ModelPackBoneToken(m_aiMesh->mBones[b]->mName.C_Str())] += weight.mWeight;
        }
    for (uint32_t v = 0; v < count; ++v) {
        const uint8_t* vertex = geometry->verts.mesh.vertices.Data() + v * stride;
        float position[3], normal[3];
        std::memcpy(position, vertex, 12);
        // Byte 20 follows 12 bytes of position, 4 weight bytes and 4 binding indices. The copy
        // avoids reading floats through a byte pointer.
        std::memcpy(normal, vertex + 20, 12);
        for (unsigned k = 0; k < 3; ++k) {
            EXPECT_NEAR(m_aiMesh->mVertices[v][k], position[k], kTolerance) << v;
            EXPECT_NEAR(m_aiMesh->mNormals[v][k], normal[k], kTolerance) << v;
        }
        std::map<Token64, float> ours;
        // Slots with weight 0 are left out, or they would add entries and upset the size
        // comparison. A byte of 255 becomes 1.0 and 128 becomes about 0.502.
        for (int i = 0; i < 4; ++i)
            if (const uint8_t weight = vertex[12 + i])
                ours[ModelTestFiles::At(m_mesh->boneBindings, vertex[16 + i])] += float(weight) / 255.0f;
        // With equal sizes, a bone missing from the import shows up below: operator[] yields 0 for
        // it, while ours is at least 1/255.
        ASSERT_EQ(imported[v].size(), ours.size()) << v;
        for (const auto& [bone, weight] : ours)
            EXPECT_NEAR(imported[v][bone], weight, kTolerance) << v;
    }
}

// The kit's local pose of the model playing the clip at time t.
void ModelPackSample(const Granny::Model* model, const Granny::Animation* animation, float t,
                     AnimTest::PoseBuffer* pose) {
    // A new instance for each call, so no control of an earlier sample blends into this one.
    AnimTest::InstancePtr instance(Granny::InstantiateModel(model));
    // The control starts at clock 0, so setting its clock to t below samples the clip at t
    // seconds.
    Granny::ControlBuilder* builder = Granny::BeginControlledAnimation(0.0f, animation);
    int32_t group = -1;
    // The lookup by the model's name works because ModelPackAnimationBlob names the group after
    // the skeleton and ModelPackModelBlob gives the model that same name. Fatal assertions need a
    // void function, hence the pose as an out parameter.
    ASSERT_TRUE(Granny::FindTrackGroupForModel(animation, model->Name.Get(), &group));
    Granny::SetTrackGroupTarget(builder, group, instance.get());
    Granny::Control* control = Granny::EndControlledAnimation(builder);
    ASSERT_NE(control, nullptr);
    Granny::SetControlClock(control, t);
    const int32_t bones = int32_t(model->Skeleton->Bones.Count());
    Granny::SampleModelAnimations(instance.get(), 0, bones, pose->pose);
}

// Assimp leaves the rate at 0 when it is unknown; ticks then count as seconds. At 1000 ticks a
// second, tick 500 is 0.5 s.
double ModelPackSeconds(double ticks, const aiAnimation* clip) {
    return ticks / (clip->mTicksPerSecond > 0 ? clip->mTicksPerSecond : 1.0);
}

TEST_F(ModelPackGltfTest, ImportedKeysMatchTheKitsSamplingOfTheClips) {
    const auto* bank = m_read->Lock<ModelFileAnimation>(MODEL_FILE_CHUNK_ANIM)->bank.Get();
    ASSERT_EQ(m_scene->mNumAnimations, bank->animations.Count());
    AnimTest::PoseBuffer pose{int32_t(BoneCount())};
    // Counts the keys compared, so that an import without channels or keys cannot pass by running
    // no comparison.
    unsigned compared = 0;
    for (unsigned a = 0; a < m_scene->mNumAnimations; ++a) {
        const aiAnimation* clip = m_scene->mAnimations[a];
        const auto& blob = bank->animations.Data()[a]->data.animation;
        // Clips are paired by position, so the bank and the scene must list them in the same
        // order.
        ASSERT_EQ(+bank->animations.Data()[a]->token, ModelPackToken(clip->mName.C_Str()));
        ASSERT_TRUE(Granny::CheckAnimation(blob.Data(), blob.Count()));
        const Granny::Animation* animation = Granny::AnimationFromBlob(blob.Data());
        for (unsigned c = 0; c < clip->mNumChannels; ++c) {
            const aiNodeAnim* channel = clip->mChannels[c];
            int32_t bone = -1;
            ASSERT_TRUE(Granny::FindBoneByName(m_skeleton, channel->mNodeName.C_Str(), &bone));
            SCOPED_TRACE(std::string(clip->mName.C_Str()) + " " + channel->mNodeName.C_Str());
            // The bone's sampled transform at a key's time.
            const auto at = [&](double ticks) {
                // Samples the whole skeleton into the shared pose buffer. The bone's transform is
                // returned by value, so the next call does not change it.
                ModelPackSample(m_model, animation, float(ModelPackSeconds(ticks, clip)), &pose);
                return *Granny::GetLocalPoseTransform(pose.pose, bone);
            };
            // Each kind of key has its own times, so positions, rotations and scales are sampled
            // separately.
            for (unsigned k = 0; k < channel->mNumPositionKeys; ++k) {
                const aiVectorKey& key = channel->mPositionKeys[k];
                const Granny::Transform t = at(key.mTime);
                EXPECT_NEAR(key.mValue.x, t.Position.x, kTolerance);
                EXPECT_NEAR(key.mValue.y, t.Position.y, kTolerance);
                EXPECT_NEAR(key.mValue.z, t.Position.z, kTolerance);
                ++compared;
            }
            for (unsigned k = 0; k < channel->mNumRotationKeys; ++k) {
                const aiQuatKey& key = channel->mRotationKeys[k];
                const Quat q = at(key.mTime).Orientation;
                // q and -q are one rotation
                const float dot = key.mValue.x * q.x + key.mValue.y * q.y + key.mValue.z * q.z + key.mValue.w * q.w;
                // For unit quaternions the dot is the cosine of half the angle between them, so
                // this bound lets through about half a degree.
                EXPECT_NEAR(std::fabs(dot), 1.0f, kTolerance);
                ++compared;
            }
            for (unsigned k = 0; k < channel->mNumScalingKeys; ++k) {
                const aiVectorKey& key = channel->mScalingKeys[k];
                const Granny::Transform t = at(key.mTime);
                for (unsigned i = 0; i < 3; ++i)
                    EXPECT_NEAR(key.mValue[i], t.ScaleShear[i][i], kTolerance);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 10u);
}

}  // namespace
