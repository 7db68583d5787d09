#pragma once
// An independent two-bone solution in Eigen (double precision), the reference
// of the kit solver's tests and benchmark, and kit chains to solve.

#include "Kits/Anim/Anim.h"

#include "Core/Basics/Math.h"

#include <Eigen/Dense>
#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

struct TwoBoneReferenceResult {
    Vec3 joint, end;
};

inline Eigen::Vector3d TwoBoneReferenceToEigen(const Vec3& v) {
    return {v.x, v.y, v.z};
}

inline Vec3 TwoBoneReferenceFromEigen(const Eigen::Vector3d& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}

// The reach aimed for: past (1 - start) of the full reach the chain stretches
// only scale times as fast as the distance grows, never past the full reach;
// start 0 or less leaves the distance.
inline double TwoBoneReferenceHyperReach(double distance, double fullReach, double start, double scale) {
    const double knee = fullReach * (1.0 - std::clamp(start, 0.0, 1.0));
    if (start <= 0.0 || distance <= knee)
        return distance;
    return std::min(fullReach, knee + (distance - knee) * scale);
}

// The chain base -> joint -> end after solving for the target: the base stays,
// the reach is the target's distance held to |upper - lower| .. upper + lower
// and then hyperextended; the joint bends in the chain's own plane, on the
// side it bends to now, to the law-of-cosines angle for that reach, and the
// chain is then turned by the shortest rotation that puts the end on the ray
// from the base to the target.
// Preconditions: the chain is bent (base, joint and end not on one line), both
// bones have length, the held reach is not 0 (bones of one length and a target
// at the base), and the target is away from the base.
inline TwoBoneReferenceResult TwoBoneReferenceSolve(const Vec3& base, const Vec3& joint, const Vec3& end,
                                                    const Vec3& target, float hyperStart, float hyperScale) {
    const Eigen::Vector3d a = TwoBoneReferenceToEigen(base);
    const Eigen::Vector3d b = TwoBoneReferenceToEigen(joint);
    const Eigen::Vector3d c = TwoBoneReferenceToEigen(end);
    const Eigen::Vector3d toTarget = TwoBoneReferenceToEigen(target) - a;
    const double upper = (b - a).norm(), lower = (c - b).norm();
    const double reach = TwoBoneReferenceHyperReach(
        std::clamp(toTarget.norm(), std::fabs(upper - lower), upper + lower), upper + lower, hyperStart, hyperScale);

    // The chain's plane: along the upper bone, and across it towards the end.
    const Eigen::Vector3d along = (b - a) / upper;
    const Eigen::Vector3d toEnd = c - a;
    const Eigen::Vector3d side = (toEnd - toEnd.dot(along) * along).normalized();
    // The angle at the base between the upper bone and the base-to-end line.
    const double cosine = std::clamp((upper * upper + reach * reach - lower * lower) / (2.0 * upper * reach), -1.0, 1.0);
    const double angle = std::acos(cosine);
    const Eigen::Vector3d bentEnd = a + reach * (std::cos(angle) * along + std::sin(angle) * side);

    const Eigen::Quaterniond turn = Eigen::Quaterniond::FromTwoVectors(bentEnd - a, toTarget);
    return {TwoBoneReferenceFromEigen(a + turn * (b - a)), TwoBoneReferenceFromEigen(a + turn * (bentEnd - a))};
}

// A kit skeleton for such a chain: root, base, joint, end and a child of the
// end; the base turned about a tilted axis, the joint bent about z by bend.
struct TwoBoneReferenceChain {
    Granny::SkeletonDesc desc;
    std::vector<uint8_t> block;
    const Granny::Skeleton* skeleton = nullptr;
    static constexpr int32_t BONES = 5, BASE = 1, JOINT = 2, END = 3;

    TwoBoneReferenceChain(float upper, float lower, float bend) {
        const Vec3 offsets[BONES] = {{0, 0, 1}, {0.3f, 0.1f, 0}, {upper, 0, 0}, {lower, 0, 0}, {0, 0.4f, 0}};
        desc.name = "Chain";
        desc.bones.resize(BONES);
        for (int32_t i = 0; i < BONES; ++i) {
            Granny::BoneDesc& bone = desc.bones[i];
            bone.name = "Bone";
            bone.parentIndex = i - 1;
            Granny::MakeIdentity(&bone.localTransform);
            bone.localTransform.Position = offsets[i];
            MathMatrixIdentity(&bone.inverseWorld4x4);
        }
        desc.bones[BASE].localTransform.Orientation = MathQuatFromAxisAngle({0.2f, 0.3f, 1}, 0.4f);
        desc.bones[JOINT].localTransform.Orientation = MathQuatFromAxisAngle({0, 0, 1}, bend);
        Granny::BuildSkeleton(desc, &block);
        skeleton = reinterpret_cast<const Granny::Skeleton*>(block.data());
    }

    // The rest pose into a local pose of BONES bones.
    void Rest(Granny::LocalPose* pose) const {
        for (int32_t i = 0; i < BONES; ++i)
            *Granny::GetLocalPoseTransform(pose, i) = desc.bones[i].localTransform;
    }
};

inline Vec3 TwoBoneReferenceOrigin(Granny::WorldPose* pose, int32_t bone) {
    const Matrix& m = *Granny::GetWorldPose4x4(pose, bone);
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}
