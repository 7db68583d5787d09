#include "Kits/Anim/Anim.h"
#include "Kits/Anim/AnimTestData.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace Granny {

namespace {

// Pelvis, hip, knee, foot and toe; thigh 2 long, shin 1.5.
struct Leg {
    SkeletonDesc desc;
    std::vector<uint8_t> block;
    const Skeleton* skeleton = nullptr;

    explicit Leg(bool bent, float hipTurn = 0.4f) {
        const char* names[5] = {"Pelvis", "Hip", "Knee", "Foot", "Toe"};
        const Vec3 offsets[5] = {{0, 0, 1}, {0.3f, 0, 0}, {2, 0, 0}, {1.5f, 0, 0}, {0, 0.4f, 0}};
        desc.name = "Leg";
        desc.bones.resize(5);
        for (int i = 0; i < 5; ++i) {
            BoneDesc& bone = desc.bones[i];
            bone.name = names[i];
            bone.parentIndex = i - 1;
            MakeIdentity(&bone.localTransform);
            bone.localTransform.Position = offsets[i];
            MathMatrixIdentity(&bone.inverseWorld4x4);
        }
        desc.bones[1].localTransform.Orientation = MathQuatFromAxisAngle({0, 0, 1}, hipTurn);
        if (bent)
            desc.bones[2].localTransform.Orientation = MathQuatFromAxisAngle({0, 1, 1}, 0.7f);
        BuildSkeleton(desc, &block);
        skeleton = reinterpret_cast<const Skeleton*>(block.data());
    }
};

// The offset the solver cases place the leg by.
Matrix LegOffset() {
    Transform placement;
    MakeIdentity(&placement);
    placement.Position = {0.5f, -0.2f, 0.1f};
    placement.Orientation = MathQuatFromAxisAngle({1, 0, 0}, 0.3f);
    Matrix offset;
    BuildTransform4x4(placement, &offset);
    return offset;
}

Vec3 OriginOf(WorldPose* pose, int32_t bone) {
    const Matrix& m = *GetWorldPose4x4(pose, bone);
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

// A fresh local pose at rest and its world pose.
struct LegPose {
    AnimTest::PoseBuffer local{5};
    AnimTest::WorldPosePtr world{NewWorldPose(5)};
    explicit LegPose(const Leg& leg) {
        for (int i = 0; i < 5; ++i)
            *GetLocalPoseTransform(local.pose, i) = leg.desc.bones[i].localTransform;
        BuildWorldPose(leg.skeleton, 0, 5, local.pose, nullptr, world.get());
    }
};

}  // namespace

TEST(AnimSolver, TheHyperextendedReachSlowsPastItsStart) {
    struct {
        float distance, start, scale, expected;
    } const cases[] = {{3.0f, 0.1f, 0.9f, 3.0f},   {3.15f, 0.1f, 0.9f, 3.15f}, {3.35f, 0.1f, 0.9f, 3.33f},
                       {3.5f, 0.1f, 0.5f, 3.325f}, {3.5f, 0.0f, 0.5f, 3.5f},   {3.5f, 0.1f, 2.0f, 3.5f}};
    for (const auto& c : cases)
        EXPECT_NEAR(HyperExtendedReach(c.distance, 3.5f, c.start, c.scale), c.expected, 1e-5f) << c.distance;
}

// Within the hyperextension zone the foot stops short of the target on the
// way to it.
TEST(AnimSolver, AHyperextendedLegStopsShortOfTheTarget) {
    Leg leg(true);
    LegPose pose(leg);
    const Vec3 hip = OriginOf(pose.world.get(), 1);
    const Vec3 target = hip + Vec3{0, -3.4f, 0};
    ASSERT_TRUE(SolveTwoBone(leg.skeleton, 3, target, {0, 0, 1}, nullptr, pose.local.pose, pose.world.get(),
                             0.1f, 0.5f));
    const Vec3 foot = OriginOf(pose.world.get(), 3);
    EXPECT_NEAR(MathLength(foot - hip), HyperExtendedReach(3.4f, 3.5f, 0.1f, 0.5f), 2e-3f);
    EXPECT_LT(MathLength(MathCross(foot - hip, target - hip)), 1e-2f);
}

// A straight chain bends in the plane whose normal is the hint's part across
// it: about z the knee stays at the hip's height.
TEST(AnimSolver, AStraightChainBendsAboutTheHint) {
    Leg leg(false, 0.0f);
    LegPose pose(leg);
    const Vec3 hip = OriginOf(pose.world.get(), 1);
    ASSERT_TRUE(SolveTwoBone(leg.skeleton, 3, hip + Vec3{3, 0, 0}, {0.5f, 0, 1}, nullptr, pose.local.pose,
                             pose.world.get()));
    const Vec3 knee = OriginOf(pose.world.get(), 2);
    EXPECT_NEAR(knee.z, hip.z, 1e-4f);
    EXPECT_GT(std::fabs(knee.y - hip.y), 0.5f);
    EXPECT_NEAR(MathLength(OriginOf(pose.world.get(), 3) - (hip + Vec3{3, 0, 0})), 0.0f, 2e-3f);
}

// A target exactly behind the reached end turns the chain right round.
TEST(AnimSolver, ATargetStraightBehindTurnsTheChainRound) {
    Leg leg(false, 0.0f);
    LegPose pose(leg);
    const Vec3 hip = OriginOf(pose.world.get(), 1);
    const Vec3 away = OriginOf(pose.world.get(), 3) - hip;
    const Vec3 target = hip - away * 2.0f;
    ASSERT_TRUE(SolveTwoBone(leg.skeleton, 3, target, {0, 0, 1}, nullptr, pose.local.pose, pose.world.get()));
    EXPECT_LT(MathLength(OriginOf(pose.world.get(), 3) - (hip - away)), 2e-3f);
}

// Rebuilding below the knee moves the foot and toe; the hip keeps its
// matrix even though its local transform changed.
TEST(AnimSolver, BuildingBelowABoneLeavesTheOthers) {
    Leg leg(false);
    LegPose pose(leg);
    const Vec3 hip = OriginOf(pose.world.get(), 1), toe = OriginOf(pose.world.get(), 4);
    GetLocalPoseTransform(pose.local.pose, 1)->Orientation = MathQuatFromAxisAngle({0, 0, 1}, 1.0f);
    GetLocalPoseTransform(pose.local.pose, 2)->Orientation = MathQuatFromAxisAngle({0, 0, 1}, 0.5f);
    BuildWorldPoseBelow(leg.skeleton, 2, pose.local.pose, nullptr, pose.world.get());
    EXPECT_LT(MathLength(OriginOf(pose.world.get(), 1) - hip), 1e-6f);
    EXPECT_GT(MathLength(OriginOf(pose.world.get(), 4) - toe), 0.1f);
    // The same as a whole rebuild with the hip as it was.
    AnimTest::WorldPosePtr whole(NewWorldPose(5));
    GetLocalPoseTransform(pose.local.pose, 1)->Orientation = leg.desc.bones[1].localTransform.Orientation;
    BuildWorldPose(leg.skeleton, 0, 5, pose.local.pose, nullptr, whole.get());
    for (int32_t bone : {3, 4})
        EXPECT_LT(MathLength(OriginOf(pose.world.get(), bone) - OriginOf(whole.get(), bone)), 1e-5f) << bone;
}

// The foot reaches the target, or lies on the way to it at the reach's
// limit; the bones keep their lengths and the toe follows the foot.
TEST(AnimSolver, TwoBonesReachOrPointAtTheTarget) {
    struct Case {
        bool bent;
        Vec3 target;
        bool offset;
    };
    const Case cases[] = {{false, {2, 2, 1}, false}, {true, {1, 0.5f, 3}, false},
                          {true, {2.2f, -1, 0.2f}, true}, {false, {9, 3, 1}, false},
                          {true, {0, -20, 1}, true}, {true, {0.35f, 0.1f, 1}, false}};
    for (const Case& c : cases) {
        Leg leg(c.bent);
        AnimTest::PoseBuffer local(5);
        for (int i = 0; i < 5; ++i)
            *GetLocalPoseTransform(local.pose, i) = leg.desc.bones[i].localTransform;
        AnimTest::WorldPosePtr world(NewWorldPose(5));
        const Matrix offset = LegOffset();
        const Matrix* offsetPtr = c.offset ? &offset : nullptr;
        BuildWorldPose(leg.skeleton, 0, 5, local.pose, offsetPtr, world.get());
        const Vec3 hip = OriginOf(world.get(), 1);
        const float toeToFoot = MathLength(OriginOf(world.get(), 4) - OriginOf(world.get(), 3));

        ASSERT_TRUE(SolveTwoBone(leg.skeleton, 3, c.target, {0, 0, 1}, offsetPtr, local.pose,
                                 world.get()));
        const Vec3 knee = OriginOf(world.get(), 2), foot = OriginOf(world.get(), 3);
        EXPECT_NEAR(MathLength(knee - hip), 2.0f, 1e-3f);
        EXPECT_NEAR(MathLength(foot - knee), 1.5f, 1e-3f);
        EXPECT_NEAR(MathLength(OriginOf(world.get(), 4) - foot), toeToFoot, 1e-3f);
        EXPECT_LT(MathLength(OriginOf(world.get(), 1) - hip), 1e-4f);
        const float distance = MathLength(c.target - hip);
        const float reach = MathClamp(distance, 0.5f, 3.5f);
        EXPECT_NEAR(MathLength(foot - hip), reach, 2e-3f) << c.target.x;
        // On the ray from the hip to the target.
        const Vec3 along = (c.target - hip) / distance;
        EXPECT_LT(MathLength(foot - (hip + along * reach)), 5e-3f) << c.target.x;
    }
}

// The solver builds every bone it leaves in the world pose, those before the
// chain and those below it, as its local pose builds them.
TEST(AnimSolver, LeavesTheWorldPoseOfItsLocalPose) {
    const Matrix offset = LegOffset();
    const struct {
        bool bent;
        const Matrix* offset;
    } cases[] = {{false, nullptr}, {true, nullptr}, {true, &offset}};
    for (const auto& c : cases) {
        Leg leg(c.bent);
        AnimTest::PoseBuffer local(5);
        for (int i = 0; i < 5; ++i)
            *GetLocalPoseTransform(local.pose, i) = leg.desc.bones[i].localTransform;
        AnimTest::WorldPosePtr solved(NewWorldPose(5)), rebuilt(NewWorldPose(5));
        ASSERT_TRUE(SolveTwoBone(leg.skeleton, 3, {1, 1.5f, 2}, {0, 0, 1}, c.offset, local.pose, solved.get()));
        BuildWorldPose(leg.skeleton, 0, 5, local.pose, c.offset, rebuilt.get());
        for (int32_t bone = 0; bone < 5; ++bone) {
            EXPECT_EQ(0, std::memcmp(GetWorldPose4x4(solved.get(), bone), GetWorldPose4x4(rebuilt.get(), bone),
                                     sizeof(Matrix)))
                << bone;
            EXPECT_EQ(0, std::memcmp(GetWorldPoseComposite4x4(solved.get(), bone),
                                     GetWorldPoseComposite4x4(rebuilt.get(), bone), sizeof(Matrix)))
                << bone;
        }
    }
}

TEST(AnimSolver, NeedsTwoParents) {
    Leg leg(false);
    AnimTest::PoseBuffer local(5);
    AnimTest::WorldPosePtr world(NewWorldPose(5));
    for (int32_t bone : {0, 1, 5, -1}) {
        CAssertCatcher asserts;
        EXPECT_FALSE(SolveTwoBone(leg.skeleton, bone, {1, 1, 1}, {0, 0, 1}, nullptr, local.pose,
                                  world.get()));
        EXPECT_EQ(asserts.Count(), 1u) << bone;
    }
    AnimTest::PoseBuffer small(3);
    CAssertCatcher asserts;
    EXPECT_FALSE(SolveTwoBone(leg.skeleton, 3, {1, 1, 1}, {0, 0, 1}, nullptr, small.pose,
                              world.get()));
    EXPECT_EQ(asserts.Count(), 1u);
}

}  // namespace Granny
