// The kit's two-bone solver against the Eigen solution of the same chains.

#include "Kits/Anim/Anim.h"
#include "Kits/Anim/AnimTestData.h"

#include "Tests/TwoBoneReference.h"

#include <gtest/gtest.h>

namespace Granny {

namespace {

// Root, base, joint, end and a child of the end; the joint bends about z by
// the case's angle.
struct SolveRefChain {
    SkeletonDesc desc;
    std::vector<uint8_t> block;
    const Skeleton* skeleton = nullptr;

    SolveRefChain(float upper, float lower, float bend) {
        const Vec3 offsets[5] = {{0, 0, 1}, {0.3f, 0.1f, 0}, {upper, 0, 0}, {lower, 0, 0}, {0, 0.4f, 0}};
        desc.name = "Chain";
        desc.bones.resize(5);
        for (int i = 0; i < 5; ++i) {
            BoneDesc& bone = desc.bones[i];
            bone.name = "Bone";
            bone.parentIndex = i - 1;
            MakeIdentity(&bone.localTransform);
            bone.localTransform.Position = offsets[i];
            MathMatrixIdentity(&bone.inverseWorld4x4);
        }
        desc.bones[1].localTransform.Orientation = MathQuatFromAxisAngle({0.2f, 0.3f, 1}, 0.4f);
        desc.bones[2].localTransform.Orientation = MathQuatFromAxisAngle({0, 0, 1}, bend);
        BuildSkeleton(desc, &block);
        skeleton = reinterpret_cast<const Skeleton*>(block.data());
    }
};

Vec3 SolveRefOrigin(WorldPose* pose, int32_t bone) {
    const Matrix& m = *GetWorldPose4x4(pose, bone);
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

}  // namespace

TEST(AnimSolveReference, TheKitSolverAgreesWithTheEigenSolution) {
    struct Case {
        const char* name;
        float upper, lower, bend;
        bool offset;
        Vec3 towards;  // the target's direction from the base
        float distance;  // as a share of the full reach
        float hyperStart, hyperScale;
    };
    const Case cases[] = {
        {"within, bent one way", 2.0f, 1.5f, 0.6f, false, {0.3f, 1, -0.4f}, 0.7f, 0, 1},
        {"within, bent the other way", 2.0f, 1.5f, -0.6f, false, {0.3f, 1, -0.4f}, 0.7f, 0, 1},
        {"within, with offset", 1.2f, 1.6f, 1.1f, true, {-1, 0.2f, 0.5f}, 0.5f, 0, 1},
        {"beyond the reach", 2.0f, 1.5f, -0.9f, true, {1, -2, 0.3f}, 3.0f, 0, 1},
        {"inside the minimum", 2.0f, 1.0f, 0.8f, false, {0.2f, 0.1f, 1}, 0.1f, 0, 1},
        {"in the hyperextension zone, foot", 2.0f, 1.5f, 0.5f, false, {0, -1, 0.2f}, 0.97f, 0.1f, 0.9f},
        {"in the hyperextension zone, arm", 1.4f, 1.3f, -1.2f, true, {0.5f, 0.5f, -1}, 0.95f, 0.1f, 0.5f},
        {"below the hyperextension zone", 1.4f, 1.3f, 1.2f, false, {1, 1, 1}, 0.6f, 0.1f, 0.5f},
    };
    for (const Case& c : cases) {
        SolveRefChain chain(c.upper, c.lower, c.bend);
        AnimTest::PoseBuffer local(5);
        for (int i = 0; i < 5; ++i)
            *GetLocalPoseTransform(local.pose, i) = chain.desc.bones[i].localTransform;
        AnimTest::WorldPosePtr world(NewWorldPose(5));
        Transform offsetTransform;
        MakeIdentity(&offsetTransform);
        offsetTransform.Position = {0.5f, -0.2f, 0.1f};
        offsetTransform.Orientation = MathQuatFromAxisAngle({1, 0.5f, 0}, 0.7f);
        Matrix offset;
        BuildTransform4x4(offsetTransform, &offset);
        const Matrix* offsetPtr = c.offset ? &offset : nullptr;
        BuildWorldPose(chain.skeleton, 0, 5, local.pose, offsetPtr, world.get());
        const Vec3 base = SolveRefOrigin(world.get(), 1);
        const Vec3 joint = SolveRefOrigin(world.get(), 2);
        const Vec3 end = SolveRefOrigin(world.get(), 3);
        const Vec3 target =
            base + MathNormalizeCopy(c.towards, 0.0f) * (c.distance * (c.upper + c.lower));

        const TwoBoneReferenceResult expected =
            TwoBoneReferenceSolve(base, joint, end, target, c.hyperStart, c.hyperScale);
        ASSERT_TRUE(SolveTwoBone(chain.skeleton, 3, target, {0, 0, 1}, offsetPtr, local.pose, world.get(),
                                 c.hyperStart, c.hyperScale))
            << c.name;
        EXPECT_LT(MathLength(SolveRefOrigin(world.get(), 1) - base), 1e-5f) << c.name;
        EXPECT_LT(MathLength(SolveRefOrigin(world.get(), 2) - expected.joint), 2e-3f) << c.name;
        EXPECT_LT(MathLength(SolveRefOrigin(world.get(), 3) - expected.end), 2e-3f) << c.name;
    }
}

}  // namespace Granny
