/*
 * Supplies random animation input for tests, with glm as the reference for the kit's maths. A
 * seeded generator feeds RandomQuat and RandomTransform; RandomSkeleton turns each transform into
 * a glm matrix with ToGlm, accumulates rest world matrices down the hierarchy, stores their
 * inverses through FromGlm and has the kit build the skeleton block. MaxDifference measures how
 * far a kit matrix is from glm's, while PoseBuffer and the two pointer aliases own kit objects.
 */
#pragma once
// Random skeletons and their glm counterparts for the kit's tests.

#include "Kits/Anim/Anim.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace AnimTest {

// A local pose in a vector of the size the kit asks for.
struct PoseBuffer {
    // The kit's size is in bytes: 20 bytes give 20 / 8 + 1 = 3 words, so a remainder is covered.
    // Must stay declared before pose, whose initialiser uses this memory, and must not be resized
    // afterwards.
    std::vector<uint64_t> memory;
    Granny::LocalPose* pose;
    explicit PoseBuffer(int32_t bones)
        : memory(Granny::GetLocalPoseSize(bones) / sizeof(uint64_t) + 1),
          pose(Granny::NewLocalPoseInPlace(bones, memory.data())) {}
};

struct InstanceDeleter {
    void operator()(Granny::ModelInstance* instance) const { Granny::FreeModelInstance(instance); }
};
using InstancePtr = std::unique_ptr<Granny::ModelInstance, InstanceDeleter>;

struct WorldPoseDeleter {
    void operator()(Granny::WorldPose* pose) const { Granny::FreeWorldPose(pose); }
};
using WorldPosePtr = std::unique_ptr<Granny::WorldPose, WorldPoseDeleter>;

inline glm::quat ToGlm(const Quat& q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}

// Column-vector form: translate, rotate, then the scale-shear.
inline glm::mat4 ToGlm(const Granny::Transform& t) {
    // glm indexes columns first, so row r, column c goes to s[c][r]. ScaleShear is read whatever
    // the flags say.
    glm::mat3 s;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            s[c][r] = t.ScaleShear[r][c];
    glm::mat4 m = glm::mat4_cast(ToGlm(t.Orientation)) * glm::mat4(s);
    // Writing column 3 after the product equals multiplying by a translation on the left, so the
    // position is neither rotated nor scaled.
    m[3] = glm::vec4(t.Position.x, t.Position.y, t.Position.z, 1.0f);
    return m;
}

// Our row-vector matrix is glm's column-vector one transposed, so element
// [i][j] of both is the same number.
inline float MaxDifference(const Matrix& ours, const glm::mat4& theirs) {
    float worst = 0.0f;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            worst = std::max(worst, std::fabs(ours.m[i][j] - theirs[i][j]));
    return worst;
}

inline Matrix FromGlm(const glm::mat4& m) {
    Matrix out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.m[i][j] = m[i][j];
    return out;
}

inline Quat RandomQuat(std::mt19937& random) {
    std::normal_distribution<float> normal;
    const glm::quat q = glm::normalize(glm::quat(normal(random), normal(random), normal(random),
                                                 normal(random)));
    return {q.x, q.y, q.z, q.w};
}

inline Granny::Transform RandomTransform(std::mt19937& random, bool shear) {
    std::uniform_real_distribution<float> range(-2.0f, 2.0f);
    std::uniform_real_distribution<float> scale(0.5f, 1.5f);
    Granny::Transform t;
    Granny::MakeIdentity(&t);
    t.Flags = Granny::TRANSFORM_HAS_POSITION | Granny::TRANSFORM_HAS_ORIENTATION;
    t.Position = {range(random), range(random), range(random)};
    t.Orientation = RandomQuat(random);
    if (shear) {
        t.Flags |= Granny::TRANSFORM_HAS_SCALE_SHEAR;
        // The diagonal lies in 0.5 to 1.5 and the other elements within 0.2 * 2 = 0.4 of zero.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                t.ScaleShear[r][c] = r == c ? scale(random) : 0.2f * range(random);
    }
    return t;
}

// A stored skeleton with random parents (each below its bone) and rest
// transforms, and inverse world matrices from glm.
struct RandomSkeleton {
    Granny::SkeletonDesc desc;
    std::vector<glm::mat4> restWorld;
    std::vector<uint8_t> block;
    Granny::Skeleton* skeleton = nullptr;

    RandomSkeleton(int count, unsigned seed, bool shear = true) : restWorld(count) {
        std::mt19937 random(seed);
        desc.name = "Skeleton";
        desc.bones.resize(count);
        for (int i = 0; i < count; ++i) {
            Granny::BoneDesc& bone = desc.bones[i];
            bone.name = "Bone" + std::to_string(i);
            // Bone 3 draws from -1 to 2, so a skeleton may have several roots, and a parent's
            // restWorld is ready before its children need it.
            bone.parentIndex = i == 0 ? Granny::NO_PARENT
                                      : std::uniform_int_distribution<int>(-1, i - 1)(random);
            bone.localTransform = RandomTransform(random, shear);
            const glm::mat4 local = ToGlm(bone.localTransform);
            restWorld[i] = bone.parentIndex < 0 ? local : restWorld[bone.parentIndex] * local;
            bone.inverseWorld4x4 = FromGlm(glm::inverse(restWorld[i]));
        }
        Granny::BuildSkeleton(desc, &block);
        // Points into block, so block must not grow or be replaced while the pointer is in use.
        skeleton = reinterpret_cast<Granny::Skeleton*>(block.data());
    }

    Granny::Bone& Bone(int i) { return skeleton->Bones.Data()[i]; }
};

}  // namespace AnimTest
