// The falloff curves of the bone constraints.

#include "Engine/Model/ModelBoneConstraint.h"

#include <gtest/gtest.h>

using namespace NModel;

namespace {

// Runs BoneConstraintFalloff over a table of types and t values. The smooth curve expects 3t^2 -
// 2t^3, so 0.25 gives 0.1875 - 0.03125 = 0.15625, and holds t outside 0 to 1 at the ends. Type 9
// expects 1, like constant.
TEST(ModelBoneConstraintTest, TheFalloffsFollowTheirCurves) {
    struct {
        uint8_t type;
        float t, expected;
    } const cases[] = {
        {BONE_CONSTRAINT_FALLOFF_LINEAR, 0.25f, 0.25f},  {BONE_CONSTRAINT_FALLOFF_CONSTANT, 0.25f, 1.0f},
        {BONE_CONSTRAINT_FALLOFF_SQRT, 0.25f, 0.5f},     {BONE_CONSTRAINT_FALLOFF_SQUARE, 0.25f, 0.0625f},
        {BONE_CONSTRAINT_FALLOFF_SMOOTH, 0.25f, 0.15625f}, {BONE_CONSTRAINT_FALLOFF_SMOOTH, 1.5f, 1.0f},
        {BONE_CONSTRAINT_FALLOFF_SMOOTH, -0.5f, 0.0f},   {9, 0.25f, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(BoneConstraintFalloff(c.type, c.t), c.expected) << int(c.type) << " " << c.t;
}

}  // namespace
