// Bones by name, rest world matrices and the checks of a description.

#include "Apps/ModelPack/ModelPackInt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Compares whole names in order, so the first of two bones with the same name is found. The result
// is -1 when there is none, also for an empty skeleton.
int32_t ModelPackFindBone(const SModelPackSkeleton& skeleton, const std::string& name) {
    for (size_t i = 0; i < skeleton.bones.size(); ++i)
        if (skeleton.bones[i].name == name)
            return int32_t(i);
    return -1;
}

// Starts from the identity and overwrites all three parts, so the result depends on the
// description's values alone.
Granny::Transform ModelPackKitTransform(const SModelPackTransform& transform) {
    Granny::Transform kit;
    Granny::MakeIdentity(&kit);
    // Marks every part as present, even one that holds identity values, so the kit does not pass
    // over any of them.
    kit.Flags = Granny::TRANSFORM_HAS_POSITION | Granny::TRANSFORM_HAS_ORIENTATION | Granny::TRANSFORM_HAS_SCALE_SHEAR;
    kit.Position = {transform.position[0], transform.position[1], transform.position[2]};
    kit.Orientation = {transform.orientation[0], transform.orientation[1], transform.orientation[2],
                       transform.orientation[3]};
    // Only the diagonal is set; the shear terms stay at the zeros of the identity.
    for (int i = 0; i < 3; ++i)
        kit.ScaleShear[i][i] = transform.scale[i];
    return kit;
}

// Works in one pass because a parent must come before its children, so its world matrix is ready
// when a child needs it. On false, world has its full size but is filled only up to the bad bone.
bool ModelPackRestWorld(const SModelPackSkeleton& skeleton, std::vector<Matrix>* world) {
    world->assign(skeleton.bones.size(), Matrix{});
    for (size_t i = 0; i < skeleton.bones.size(); ++i) {
        const SModelPackBone& bone = skeleton.bones[i];
        // The cast keeps the comparison signed; unsigned, a root's -1 would become a huge number
        // and be refused. Bone 2 may have parent -1, 0 or 1, but not 2 itself.
        if (bone.parent >= int32_t(i) || bone.parent < -1)
            return false;
        Matrix local;
        Granny::BuildTransform4x4(ModelPackKitTransform(bone.rest), &local);
        // A root's rest transform is its world matrix already. For the others the local matrix
        // comes first and the parent's world matrix second; swapping them would give a different
        // result.
        if (bone.parent < 0)
            (*world)[i] = local;
        else
            MathMatrixMultiply(&(*world)[i], local, (*world)[size_t(bone.parent)]);
    }
    return true;
}

// Clamps before scaling so the result fits a byte: -0.2 gives 0 and 1.5 gives 255. Halves round
// away from zero, so 0.5 becomes 127.5 and then 128.
uint8_t ModelPackWeightByte(float weight) {
    return uint8_t(std::lround(std::clamp(weight, 0.0f, 1.0f) * 255.0f));
}

namespace {

// Returns false so that a check can set the message and fail in one expression. error must not be
// null.
bool ModelPackFail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

bool ModelPackCheckBone(const SModelPackSkeleton& skeleton, const std::string& name, const char* what,
                        std::string* error) {
    // Without bones of its own the file names those of another file.
    return skeleton.bones.empty() || ModelPackFindBone(skeleton, name) >= 0 ||
           ModelPackFail(error, std::string(what) + " names no bone: " + name);
}

bool ModelPackCheckMesh(const SModelPackSkeleton& skeleton, const SModelPackMesh& mesh, std::string* error) {
    for (const std::string& bone : mesh.boneBindings)
        if (!ModelPackCheckBone(skeleton, bone, "a bone binding", error))
            return false;
    // Only slots with a weight above 0 are held to the bindings. With two bindings, bone index 2
    // passes at weight 0 and fails at weight 0.1.
    for (const SModelPackVertex& vertex : mesh.vertices)
        for (int i = 0; i < 4; ++i)
            if (vertex.weights[i] > 0 && vertex.bones[i] >= mesh.boneBindings.size())
                return ModelPackFail(error, "mesh " + mesh.name + ": a vertex bone index past the bindings");
    // Shared by the main index list and each list in lods, as all of them index the same vertices.
    // With 3 vertices, index 3 is refused; with none, every index is.
    const auto pastVertices = [&](const std::vector<uint16_t>& list) {
        return std::any_of(list.begin(), list.end(), [&](uint16_t index) { return index >= mesh.vertices.size(); });
    };
    if (pastVertices(mesh.indices) ||
        std::any_of(mesh.lods.begin(), mesh.lods.end(), pastVertices))
        return ModelPackFail(error, "mesh " + mesh.name + ": an index past the vertices");
    if (mesh.indices.size() % 3)
        return ModelPackFail(error, "mesh " + mesh.name + ": the triangle list is not whole triangles");
    return true;
}

// The number in the message is the mesh's place in the description, from 0. Indices are checked
// before the count, so a mesh with both faults reports the index.
bool ModelPackCheckCollisionMesh(const SModelPackCollisionMesh& mesh, size_t number, std::string* error) {
    const std::string name = "collision mesh " + std::to_string(number);
    if (std::any_of(mesh.indices.begin(), mesh.indices.end(),
                    [&](uint16_t index) { return index >= mesh.vertices.size(); }))
        return ModelPackFail(error, name + ": an index past the vertices");
    if (mesh.indices.size() % 3)
        return ModelPackFail(error, name + ": the triangle list is not whole triangles");
    return true;
}

}  // namespace

// Stops at the first fault, so the order of the checks decides which message a description with
// several faults gets.
bool ModelPackCheck(const SModelPackDesc& desc, std::string* error) {
    // Needed only as an output for ModelPackRestWorld, which runs here for its check of the
    // parents; the matrices are dropped.
    std::vector<Matrix> world;
    if (!ModelPackRestWorld(desc.skeleton, &world))
        return ModelPackFail(error, "a bone's parent is not an earlier bone");
    for (const SModelPackMesh& mesh : desc.meshes)
        if (!ModelPackCheckMesh(desc.skeleton, mesh, error))
            return false;
    for (size_t i = 0; i < desc.collisionMeshes.size(); ++i)
        if (!ModelPackCheckCollisionMesh(desc.collisionMeshes[i], i, error))
            return false;
    for (const SModelPackAnimation& animation : desc.animations)
        for (const SModelPackBoneTrack& track : animation.tracks)
            if (!ModelPackCheckBone(desc.skeleton, track.bone, "a track", error))
                return false;
    for (const SModelPackTrackMask& mask : desc.trackMasks)
        for (const SModelPackTrackMaskWeight& weight : mask.weights)
            if (!ModelPackCheckBone(desc.skeleton, weight.bone, "a track mask weight", error))
                return false;
    for (const SModelPackMirrorPair& pair : desc.mirror.pairs)
        if (!ModelPackCheckBone(desc.skeleton, pair.boneA, "a mirror pair", error) ||
            !ModelPackCheckBone(desc.skeleton, pair.boneB, "a mirror pair", error))
            return false;
    // Goes over pointers to the two lists, so both get the same check without being copied.
    for (const auto* list : {&desc.constraints, &desc.constraintOverrides})
        for (const SModelPackConstraint& constraint : *list) {
            if (!ModelPackCheckBone(desc.skeleton, constraint.bone, "a constraint", error))
                return false;
            // A constraint names bones at two levels, its own and one a link, and each must be
            // found.
            for (const SModelPackConstraintLink& link : constraint.links)
                if (!ModelPackCheckBone(desc.skeleton, link.bone, "a constraint link", error))
                    return false;
        }
    return true;
}
