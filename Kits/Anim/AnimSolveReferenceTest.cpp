// The kit's two-bone solver against the Eigen solution of the same chains.

#include "Kits/Anim/Anim.h"
#include "Kits/Anim/AnimTestData.h"

#include "Tests/TwoBoneReference.h"

#include <gtest/gtest.h>

namespace Granny {

TEST(AnimSolveReference, TheKitSolverAgreesWithTheEigenSolution) {
    struct Case {
        const char* name;
        // A negative bend gives the mirrored start, so both sides of the bend plane are covered.
        // No case uses zero, since a straight chain would leave the plane to the hint.
        float upper, lower, bend;
        bool offset;
        Vec3 towards;  // the target's direction from the base
        float distance;  // as a share of the full reach
        // A start of 0 makes HyperExtendedReach return the distance unchanged, whatever the scale.
        float hyperStart, hyperScale;
    };
    // For the foot case the full reach is 3.5 and the slowing starts at 3.15, so a target at 3.395
    // gives a reach of 3.15 + 0.245 * 0.9 = 3.3705. Inside the minimum, 0.3 is raised to 2 - 1 =
    // 1.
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
        const TwoBoneReferenceChain chain(c.upper, c.lower, c.bend);
        AnimTest::PoseBuffer local(chain.BONES);
        chain.Rest(local.pose);
        AnimTest::WorldPosePtr world(NewWorldPose(chain.BONES));
        Transform offsetTransform;
        MakeIdentity(&offsetTransform);
        offsetTransform.Position = {0.5f, -0.2f, 0.1f};
        offsetTransform.Orientation = MathQuatFromAxisAngle({1, 0.5f, 0}, 0.7f);
        Matrix offset;
        BuildTransform4x4(offsetTransform, &offset);
        const Matrix* offsetPtr = c.offset ? &offset : nullptr;
        // Must come before the solve, which overwrites both poses: the reference needs the three
        // origins of the chain at rest.
        BuildWorldPose(chain.skeleton, 0, chain.BONES, local.pose, offsetPtr, world.get());
        const Vec3 base = TwoBoneReferenceOrigin(world.get(), chain.BASE);
        const Vec3 joint = TwoBoneReferenceOrigin(world.get(), chain.JOINT);
        const Vec3 end = TwoBoneReferenceOrigin(world.get(), chain.END);
        const Vec3 target =
            base + MathNormalizeCopy(c.towards, 0.0f) * (c.distance * (c.upper + c.lower));

        // The reference takes no bend hint, only the rest positions.
        const TwoBoneReferenceResult expected =
            TwoBoneReferenceSolve(base, joint, end, target, c.hyperStart, c.hyperScale);
        // A failure here ends the whole test, later cases included.
        ASSERT_TRUE(SolveTwoBone(chain.skeleton, chain.END, target, {0, 0, 1}, offsetPtr, local.pose, world.get(),
                                 c.hyperStart, c.hyperScale))
            << c.name;
        EXPECT_LT(MathLength(TwoBoneReferenceOrigin(world.get(), chain.BASE) - base), 1e-5f) << c.name;
        // The end alone would not show a joint bent to the wrong side.
        EXPECT_LT(MathLength(TwoBoneReferenceOrigin(world.get(), chain.JOINT) - expected.joint), 2e-5f) << c.name;
        // Compared with the reference's end, not the target, which some cases cannot reach.
        EXPECT_LT(MathLength(TwoBoneReferenceOrigin(world.get(), chain.END) - expected.end), 2e-5f) << c.name;
    }
}

}  // namespace Granny
