// glTF 2.0 through Assimp's exporter: an aiScene of the description (bone
// nodes under one root, mesh nodes beside them, bones with their inverse
// bind matrices, one animation a clip), exported as "glb2" or "gltf2".

#include "Apps/ModelPack/ModelPackInt.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>

#include <memory>

namespace {

// Bones without a parent and all mesh nodes hang under this one node, as an aiScene has a single
// root node even if the skeleton has several root bones.
constexpr const char* MODEL_PACK_GLTF_ROOT = "ModelPackRoot";

// Copies the pointers, not the objects. The array must come from new[], because the Assimp object
// that receives it frees it with delete[] and the objects in it one by one.
template <class T>
T** ModelPackNewArray(const std::vector<T*>& items) {
    T** array = new T*[items.size()];
    std::copy(items.begin(), items.end(), array);
    return array;
}

// Row-vector kit matrix to Assimp's column-vector one.
aiMatrix4x4 ModelPackAiMatrix(const Matrix& m) {
    // The constructor takes its values row by row, so handing it the columns of m transposes the
    // matrix. The translation in m[3][0..2] ends up in the last column.
    return aiMatrix4x4(m.m[0][0], m.m[1][0], m.m[2][0], m.m[3][0], m.m[0][1], m.m[1][1], m.m[2][1], m.m[3][1],
                       m.m[0][2], m.m[1][2], m.m[2][2], m.m[3][2], m.m[0][3], m.m[1][3], m.m[2][3], m.m[3][3]);
}

aiMatrix4x4 ModelPackAiLocal(const SModelPackTransform& transform) {
    Matrix local;
    Granny::BuildTransform4x4(ModelPackKitTransform(transform), &local);
    return ModelPackAiMatrix(local);
}

// Sets the link to the parent only. The parent reaches and frees the node only once
// ModelPackAddChildren has put it in the parent's child array.
aiNode* ModelPackAiNode(const std::string& name, aiNode* parent) {
    aiNode* node = new aiNode(name);
    node->mParent = parent;
    return node;
}

// The array has a fixed length, so this is called once a node's children are all known.
void ModelPackAddChildren(aiNode* node, std::vector<aiNode*>& children) {
    node->mNumChildren = unsigned(children.size());
    node->mChildren = children.empty() ? nullptr : ModelPackNewArray(children);
}

// The bone nodes under the root, then one node a mesh.
aiNode* ModelPackAiHierarchy(const SModelPackDesc& desc) {
    aiNode* root = ModelPackAiNode(MODEL_PACK_GLTF_ROOT, nullptr);
    const auto& bones = desc.skeleton.bones;
    std::vector<aiNode*> nodes(bones.size());
    std::vector<std::vector<aiNode*>> children(bones.size() + 1);  // the last: the root's
    for (size_t i = 0; i < bones.size(); ++i) {
        // A parent must stand before its children in the list: for a later one nodes[] would still
        // hold null here. With A as root and B under it, children becomes {B}, {}, {A}.
        aiNode* parent = bones[i].parent < 0 ? root : nodes[size_t(bones[i].parent)];
        nodes[i] = ModelPackAiNode(bones[i].name, parent);
        nodes[i]->mTransformation = ModelPackAiLocal(bones[i].rest);
        children[bones[i].parent < 0 ? bones.size() : size_t(bones[i].parent)].push_back(nodes[i]);
    }
    for (size_t i = 0; i < bones.size(); ++i)
        ModelPackAddChildren(nodes[i], children[i]);
    for (unsigned mesh = 0; mesh < desc.meshes.size(); ++mesh) {
        // The node keeps its identity transform, so the vertices stay in model space. Its mesh
        // number is an index into the scene's mesh array, which ModelPackAiScene fills in the same
        // order.
        aiNode* node = ModelPackAiNode(desc.meshes[mesh].name, root);
        node->mNumMeshes = 1;
        node->mMeshes = new unsigned[1]{mesh};
        children.back().push_back(node);
    }
    ModelPackAddChildren(root, children.back());
    return root;
}

// The bones that vertices weigh on, each with its weights.
void ModelPackAiBones(const SModelPackDesc& desc, const std::vector<Matrix>& world, const SModelPackMesh& mesh,
                      aiMesh* out) {
    // One list for each binding, as vertices refer to bones by binding index. Weights go through
    // their byte form, so the export carries the rounded value: byte 51 becomes 0.2. Those that
    // round to 0 are left out.
    std::vector<std::vector<aiVertexWeight>> weights(mesh.boneBindings.size());
    for (unsigned v = 0; v < mesh.vertices.size(); ++v)
        for (int i = 0; i < 4; ++i)
            if (const uint8_t byte = ModelPackWeightByte(mesh.vertices[v].weights[i]))
                weights[mesh.vertices[v].bones[i]].push_back({v, float(byte) / 255.0f});
    std::vector<aiBone*> bones;
    for (size_t b = 0; b < weights.size(); ++b) {
        const int32_t index = ModelPackFindBone(desc.skeleton, mesh.boneBindings[b]);
        // A binding that no vertex weighs on, or whose name the skeleton lacks, gets no aiBone.
        if (weights[b].empty() || index < 0)
            continue;
        aiBone* bone = new aiBone;
        // Assimp ties a bone to its node by name alone, so this must equal the name that
        // ModelPackAiHierarchy gave the node.
        bone->mName = mesh.boneBindings[b];
        // The inverse of the bone's rest matrix in model space takes a vertex into the bone's
        // space. It needs no mesh transform, since the mesh nodes have none.
        bone->mOffsetMatrix = ModelPackAiMatrix(world[size_t(index)]).Inverse();
        bone->mNumWeights = unsigned(weights[b].size());
        bone->mWeights = new aiVertexWeight[weights[b].size()];
        std::copy(weights[b].begin(), weights[b].end(), bone->mWeights);
        bones.push_back(bone);
    }
    out->mNumBones = unsigned(bones.size());
    out->mBones = bones.empty() ? nullptr : ModelPackNewArray(bones);
}

aiMesh* ModelPackAiMesh(const SModelPackDesc& desc, const std::vector<Matrix>& world, const SModelPackMesh& mesh) {
    aiMesh* out = new aiMesh;
    out->mName = mesh.name;
    out->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    const unsigned count = unsigned(mesh.vertices.size());
    out->mNumVertices = count;
    out->mVertices = new aiVector3D[count];
    out->mNormals = new aiVector3D[count];
    out->mTextureCoords[0] = new aiVector3D[count];
    // The texture coordinates are stored as three-part vectors; this says that only the first two
    // count.
    out->mNumUVComponents[0] = 2;
    for (unsigned v = 0; v < count; ++v) {
        const SModelPackVertex& vertex = mesh.vertices[v];
        out->mVertices[v] = {vertex.position[0], vertex.position[1], vertex.position[2]};
        out->mNormals[v] = {vertex.normal[0], vertex.normal[1], vertex.normal[2]};
        out->mTextureCoords[0][v] = {vertex.uv[0], vertex.uv[1], 0};
    }
    // Three indices make a face, so 18 give 6.
    out->mNumFaces = unsigned(mesh.indices.size() / 3);
    out->mFaces = new aiFace[out->mNumFaces];
    for (unsigned f = 0; f < out->mNumFaces; ++f) {
        out->mFaces[f].mNumIndices = 3;
        out->mFaces[f].mIndices = new unsigned[3]{mesh.indices[3 * f], mesh.indices[3 * f + 1], mesh.indices[3 * f + 2]};
    }
    ModelPackAiBones(desc, world, mesh, out);
    return out;
}

// A kind's keys, or the rest value as one key at 0.
template <class TAiKey, int N, class FValue>
void ModelPackAiKeys(const std::vector<TModelPackKey<N>>& keys, const float (&rest)[N], FValue value, TAiKey** out,
                     unsigned* count) {
    *count = keys.empty() ? 1 : unsigned(keys.size());
    *out = new TAiKey[*count];
    if (keys.empty())
        (*out)[0] = TAiKey(0.0, value(rest));
    for (size_t k = 0; k < keys.size(); ++k)
        (*out)[k] = TAiKey(keys[k].time, value(keys[k].value));
}

aiAnimation* ModelPackAiAnimation(const SModelPackDesc& desc, const SModelPackAnimation& animation) {
    aiAnimation* out = new aiAnimation;
    out->mName = animation.name;
    out->mDuration = animation.duration;
    // One tick a second lets durations and key times pass through unchanged as seconds.
    out->mTicksPerSecond = 1;
    std::vector<aiNodeAnim*> channels;
    const auto vector = [](const float (&v)[3]) { return aiVector3D(v[0], v[1], v[2]); };
    // The description keeps w last and aiQuaternion takes it first: (0.26, 0, 0, 0.97) is passed
    // as 0.97, 0.26, 0, 0.
    const auto quat = [](const float (&q)[4]) { return aiQuaternion(q[3], q[0], q[1], q[2]); };
    for (const SModelPackBoneTrack& track : animation.tracks) {
        // A track for a bone that the skeleton lacks is left out, as it has neither a node to move
        // nor a rest pose to fall back on.
        const int32_t bone = ModelPackFindBone(desc.skeleton, track.bone);
        if (bone < 0)
            continue;
        const SModelPackTransform& rest = desc.skeleton.bones[size_t(bone)].rest;
        aiNodeAnim* channel = new aiNodeAnim;
        channel->mNodeName = track.bone;
        ModelPackAiKeys(track.position, rest.position, vector, &channel->mPositionKeys, &channel->mNumPositionKeys);
        ModelPackAiKeys(track.orientation, rest.orientation, quat, &channel->mRotationKeys,
                        &channel->mNumRotationKeys);
        ModelPackAiKeys(track.scale, rest.scale, vector, &channel->mScalingKeys, &channel->mNumScalingKeys);
        channels.push_back(channel);
    }
    out->mNumChannels = unsigned(channels.size());
    out->mChannels = channels.empty() ? nullptr : ModelPackNewArray(channels);
    return out;
}

std::unique_ptr<aiScene> ModelPackAiScene(const SModelPackDesc& desc, std::string* error) {
    std::vector<Matrix> world;
    // The check runs first, so the rest matrices and the builders below only work on a description
    // that has passed it.
    if (!ModelPackCheck(desc, error) || !ModelPackRestWorld(desc.skeleton, &world))
        return nullptr;
    // The scene owns whatever is hung on it and frees it all when the pointer goes.
    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = ModelPackAiHierarchy(desc);
    scene->mNumMaterials = 1;
    // The meshes keep material index 0, the default, and this one empty material makes that index
    // valid. The description's own materials are not exported.
    scene->mMaterials = new aiMaterial*[1]{new aiMaterial};
    std::vector<aiMesh*> meshes;
    for (const SModelPackMesh& mesh : desc.meshes)
        meshes.push_back(ModelPackAiMesh(desc, world, mesh));
    scene->mNumMeshes = unsigned(meshes.size());
    scene->mMeshes = meshes.empty() ? nullptr : ModelPackNewArray(meshes);
    std::vector<aiAnimation*> animations;
    for (const SModelPackAnimation& animation : desc.animations)
        animations.push_back(ModelPackAiAnimation(desc, animation));
    scene->mNumAnimations = unsigned(animations.size());
    scene->mAnimations = animations.empty() ? nullptr : ModelPackNewArray(animations);
    return scene;
}

// Returns false so that callers can report and leave in one expression.
bool ModelPackExportFailed(Assimp::Exporter& exporter, std::string* error) {
    *error = std::string("glTF export failed: ") + exporter.GetErrorString();
    return false;
}

}  // namespace

bool ModelPackWriteGlb(const SModelPackDesc& desc, std::vector<uint8_t>* out, std::string* error) {
    // Cleared before anything can fail, so a failed call leaves no old bytes behind.
    out->clear();
    const std::unique_ptr<aiScene> scene = ModelPackAiScene(desc, error);
    if (!scene)
        return false;
    Assimp::Exporter exporter;
    const aiExportDataBlob* blob = exporter.ExportToBlob(scene.get(), "glb2");
    if (!blob)
        return ModelPackExportFailed(exporter, error);
    const auto* bytes = static_cast<const uint8_t*>(blob->data);
    // The blob belongs to the exporter and is freed with it, so the bytes are copied out before
    // the return.
    out->assign(bytes, bytes + blob->size);
    return true;
}

bool ModelPackWriteGltfFile(const SModelPackDesc& desc, const std::string& path, std::string* error) {
    const std::unique_ptr<aiScene> scene = ModelPackAiScene(desc, error);
    if (!scene)
        return false;
    // The size test keeps the subtraction from wrapping round on short paths. The ending is
    // matched with its case: "Rig.glb" is written as binary, "Rig.GLB" as gltf2.
    const bool binary = path.size() >= 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    Assimp::Exporter exporter;
    // The right side runs only if the export did not succeed; it fills in the message and makes
    // the result false.
    return exporter.Export(scene.get(), binary ? "glb2" : "gltf2", path) == aiReturn_SUCCESS ||
           ModelPackExportFailed(exporter, error);
}
