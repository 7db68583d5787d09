/*
 * Checks the pose functions against glm and against the kit's own matrix routines, with transforms
 * drawn from seeded generators so that a failure can be repeated. Local poses are filled bone by
 * bone, built into world poses over a bone range, and the world and composite matrices compared
 * with products worked out separately. Other tests cover name lookup, calls that have to be
 * refused, and the blending and adding of one local pose onto another. Tests that expect a refusal
 * hold a CAssertCatcher, which counts the asserts while the call goes on to its error return.
 */
#include "Kits/Anim/Anim.h"
#include "Kits/Anim/AnimPose.h"
#include "Kits/Anim/AnimTestData.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Granny {

using AnimTest::MaxDifference;
using AnimTest::PoseBuffer;
using AnimTest::WorldPosePtr;
using AnimTest::RandomSkeleton;
using AnimTest::ToGlm;

namespace {

// Largest element difference allowed for matrices with entries near one; tests whose translations
// can grow multiply it by the translation's length.
constexpr float kPoseTolerance = 2e-4f;

}  // namespace

TEST(AnimTransform, IdentityHasNoFlagsAndIdentityParts) {
    Transform t;
    // Filling the bytes first makes a field that MakeIdentity failed to write show up as a wrong
    // value rather than as a lucky zero.
    std::memset(&t, 0x7F, sizeof t);
    MakeIdentity(&t);
    EXPECT_EQ(t.Flags, 0u);
    EXPECT_EQ(t.Position, (Vec3{0, 0, 0}));
    EXPECT_EQ(t.Orientation, (Quat{0, 0, 0, 1}));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(t.ScaleShear[r][c], r == c ? 1.0f : 0.0f);
}

TEST(AnimTransform, MultiplyAndInvertMatchGlm) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        const Transform a = AnimTest::RandomTransform(random, true);
        const Transform b = AnimTest::RandomTransform(random, true);
        Transform product;
        MultiplyTransforms(a, b, &product);
        Matrix ours;
        BuildTransform4x4(product, &ours);
        // MultiplyTransforms(a, b) has to match glm's a * b, in which b acts on a point first;
        // swapping the arguments would fail here.
        EXPECT_LT(MaxDifference(ours, ToGlm(a) * ToGlm(b)), kPoseTolerance);
        Transform inverse;
        ASSERT_TRUE(InvertTransform(a, &inverse));
        BuildTransform4x4(inverse, &ours);
        EXPECT_LT(MaxDifference(ours, glm::inverse(ToGlm(a))), kPoseTolerance);
    }
    Transform singular;
    MakeIdentity(&singular);
    // A zero on the diagonal of an otherwise identity scale flattens one axis, so the determinant
    // is 0 and no inverse exists.
    singular.ScaleShear[1][1] = 0.0f;
    Transform inverse;
    EXPECT_FALSE(InvertTransform(singular, &inverse));
    // The output starts uninitialised, so this also shows that a failed inversion still writes the
    // identity orientation to it.
    EXPECT_EQ(inverse.Orientation, (Quat{0, 0, 0, 1}));
}

TEST(AnimSkeleton, FindsBonesByNameIgnoringCase) {
    RandomSkeleton data(5, 1);
    struct Case {
        const char* name;
        bool found;
        int32_t index;
    };
    // "Bone" is a prefix of the stored names and "Bone44" extends "Bone4", so a comparison that
    // stopped at the shorter name would wrongly find them.
    const Case cases[] = {{"Bone0", true, 0}, {"bone3", true, 3}, {"BONE4", true, 4},
                          {"Bone", false, -1}, {"Bone44", false, -1}, {"", false, -1}};
    for (const Case& c : cases) {
        // Starting from 99, an index of -1 afterwards proves that a failed search writes its
        // result instead of leaving the caller's value.
        int32_t index = 99;
        EXPECT_EQ(FindBoneByName(data.skeleton, c.name, &index), c.found) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
}

// Case is folded from 'A' to 'Z' and nowhere else: 'Z' meets 'z', while
// '[' (just past 'Z') and '@' (just before 'A') meet only themselves.
TEST(AnimSkeleton, NamesFoldOnlyTheLettersAToZ) {
    RandomSkeleton data(3, 1);
    data.desc.bones[0].name = "Zulu";
    data.desc.bones[1].name = "Arm[";
    data.desc.bones[2].name = "@Axe";
    std::vector<uint8_t> block;
    Granny::BuildSkeleton(data.desc, &block);
    // The skeleton is read in place from the bytes of block, so block has to stay alive and
    // unresized while the pointer is used.
    const auto* skeleton = reinterpret_cast<const Granny::Skeleton*>(block.data());
    struct Case {
        const char* name;
        int32_t index;
    };
    // '[' and '{' differ only in bit 0x20, just like 'A' and 'a', and so do '@' and '`'. Folding
    // by setting that bit without a check for letters would make "ARM{" match "Arm[" and "`axe"
    // match "@Axe".
    const Case cases[] = {{"zULU", 0}, {"ZULU", 0}, {"arm[", 1}, {"ARM{", -1},
                          {"@axe", 2}, {"`axe", -1}};
    for (const Case& c : cases) {
        int32_t index = 99;
        EXPECT_EQ(FindBoneByName(skeleton, c.name, &index), c.index >= 0) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
}

TEST(AnimLocalPose, LivesInCallerMemoryAndCopies) {
    EXPECT_GT(GetLocalPoseSize(8), GetLocalPoseSize(7));
    PoseBuffer a(8), b(8);
    ASSERT_NE(a.pose, nullptr);
    // The pose header sits at the very start of the caller's memory, with no padding in front, so
    // the two addresses are equal.
    EXPECT_EQ(static_cast<void*>(a.pose), static_cast<void*>(a.memory.data()));
    EXPECT_EQ(GetLocalPoseBoneCount(a.pose), 8);
    // Every transform lies inside the block the size asked for.
    const char* begin = reinterpret_cast<const char*>(a.memory.data());
    // Bone 7 is the last of eight, so if the end of its transform fits in the block, the earlier
    // ones fit as well.
    const char* last = reinterpret_cast<const char*>(GetLocalPoseTransform(a.pose, 7));
    EXPECT_LE(last + sizeof(Transform), begin + GetLocalPoseSize(8));
    EXPECT_EQ(GetLocalPoseTransform(a.pose, 3)->Orientation, (Quat{0, 0, 0, 1}));
    std::mt19937 random(3);
    for (int i = 0; i < 8; ++i)
        *GetLocalPoseTransform(a.pose, i) = AnimTest::RandomTransform(random, true);
    // The copy is compared byte for byte, so the flags have to arrive along with the position,
    // orientation and scale.
    CopyLocalPose(a.pose, b.pose);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0, std::memcmp(GetLocalPoseTransform(a.pose, i), GetLocalPoseTransform(b.pose, i),
                                 sizeof(Transform)));
}

// Four calls, four asserts: an index equal to the count, a negative index, a negative bone count,
// and memory moved one byte off its alignment. Each must also return null.
TEST(AnimLocalPose, RejectsBadBonesAndMemory) {
    PoseBuffer a(4);
    CAssertCatcher asserts;
    EXPECT_EQ(GetLocalPoseTransform(a.pose, 4), nullptr);
    EXPECT_EQ(GetLocalPoseTransform(a.pose, -1), nullptr);
    EXPECT_EQ(NewLocalPoseInPlace(-1, a.memory.data()), nullptr);
    EXPECT_EQ(NewLocalPoseInPlace(2, reinterpret_cast<char*>(a.memory.data()) + 1), nullptr);
    EXPECT_EQ(asserts.Count(), 4u);
}

// World and composite matrices against the same products in glm, for
// skeletons of random shape with and without shear and an offset.
TEST(AnimWorldPose, MatchesGlmOnRandomSkeletons) {
    struct Case {
        int bones;
        unsigned seed;
        bool shear;
        bool offset;
    };
    const Case cases[] = {{1, 1, false, false}, {12, 2, true, true}, {64, 3, true, false},
                          {64, 4, false, true}};
    for (const Case& c : cases) {
        RandomSkeleton data(c.bones, c.seed, c.shear);
        PoseBuffer local(c.bones);
        std::mt19937 random(c.seed + 100);
        for (int i = 0; i < c.bones; ++i)
            *GetLocalPoseTransform(local.pose, i) = AnimTest::RandomTransform(random, c.shear);
        // Drawn in every case but passed on only when c.offset is set; otherwise the roots stand
        // under the identity.
        const Transform offsetTransform = AnimTest::RandomTransform(random, false);
        const glm::mat4 offsetGlm = c.offset ? ToGlm(offsetTransform) : glm::mat4(1.0f);
        Matrix offset;
        BuildTransform4x4(offsetTransform, &offset);
        WorldPosePtr world(NewWorldPose(c.bones));
        ASSERT_EQ(GetWorldPoseBoneCount(world.get()), c.bones);
        BuildWorldPose(data.skeleton, 0, c.bones, local.pose, c.offset ? &offset : nullptr,
                       world.get());
        std::vector<glm::mat4> expected(c.bones);
        for (int i = 0; i < c.bones; ++i) {
            const int parent = data.desc.bones[i].parentIndex;
            const glm::mat4 localGlm = ToGlm(*GetLocalPoseTransform(local.pose, i));
            // Parents come before their children in the skeleton, so expected[parent] is already
            // filled when a child needs it. The offset enters at the roots only and reaches the
            // other bones through their parents.
            expected[i] = (parent < 0 ? offsetGlm : expected[parent]) * localGlm;
            // Rounding error grows with the size of the numbers, so the bound grows with the
            // translation: at length 5 it is 2e-4 * 5 = 1e-3, and below length 1 it stays at 2e-4.
            const float scale = std::max(1.0f, glm::length(expected[i][3]));
            EXPECT_LT(MaxDifference(*GetWorldPose4x4(world.get(), i), expected[i]),
                      kPoseTolerance * scale)
                << c.bones << " bone " << i;
            // The composite is the world matrix times the inverse of the rest world matrix. The
            // extra inverse and product add rounding, hence a bound four times as wide.
            EXPECT_LT(MaxDifference(GetWorldPoseComposite4x4Array(world.get())[i],
                                    expected[i] * glm::inverse(data.restWorld[i])),
                      kPoseTolerance * scale * 4)
                << c.bones << " bone " << i;
        }
        EXPECT_EQ(GetWorldPose4x4Array(world.get()), GetWorldPose4x4(world.get(), 0));
    }
}

// The pose's products are those of BuildTransform4x4 and MathMatrixMultiply,
// summed in the same order, so every element is the same number.
TEST(AnimWorldPose, MatchesThePlainMatrixProducts) {
    RandomSkeleton data(40, 11);
    PoseBuffer local(40);
    std::mt19937 random(12);
    for (int i = 0; i < 40; ++i)
        *GetLocalPoseTransform(local.pose, i) = AnimTest::RandomTransform(random, true);
    Matrix offset;
    BuildTransform4x4(AnimTest::RandomTransform(random, true), &offset);
    WorldPosePtr world(NewWorldPose(40));
    BuildWorldPose(data.skeleton, 0, 40, local.pose, &offset, world.get());
    std::vector<Matrix> expected(40);
    for (int i = 0; i < 40; ++i) {
        Matrix localMatrix, composite;
        BuildTransform4x4(*GetLocalPoseTransform(local.pose, i), &localMatrix);
        const int parent = data.desc.bones[i].parentIndex;
        // The Matrix type multiplies in the reverse of glm's order: the local matrix comes first
        // and the parent's second. The composite below likewise puts the inverse rest matrix
        // before the world matrix.
        MathMatrixMultiply(&expected[i], localMatrix, parent < 0 ? offset : expected[parent]);
        MathMatrixMultiply(&composite, data.desc.bones[i].inverseWorld4x4, expected[i]);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                // Compared without a tolerance, so even regrouping the additions inside the world
                // pose build can fail this test.
                EXPECT_EQ(GetWorldPose4x4(world.get(), i)->m[r][c], expected[i].m[r][c]) << i;
                EXPECT_EQ(GetWorldPoseComposite4x4(world.get(), i)->m[r][c], composite.m[r][c]) << i;
            }
        }
    }
}

// The sampler's inline blend gives MathQuatNlerp's numbers, on both arcs.
TEST(AnimTransform, TheInlineNlerpIsMathQuatNlerp) {
    std::mt19937 random(21);
    // The range goes past 0 and 1 at both ends, so the two functions must also agree when they
    // extrapolate.
    std::uniform_real_distribution<float> share(-0.25f, 1.25f);
    for (int i = 0; i < 200; ++i) {
        const Quat a = AnimTest::RandomQuat(random), b = AnimTest::RandomQuat(random);
        // Every tenth round uses exactly 0, a value the random range would hardly ever give.
        const float t = i % 10 == 0 ? 0.0f : share(random);
        // Random pairs give dot products of either sign, which covers both the plain and the
        // negated second operand.
        const Quat expected = MathQuatNlerp(a, b, t), got = KitNlerp(a, b, t);
        EXPECT_EQ(got, expected) << i;
    }
}

TEST(AnimWorldPose, RestPoseHasIdentityComposites) {
    RandomSkeleton data(20, 9);
    WorldPosePtr world(NewWorldPose(20));
    // With the rest transforms as the pose, each world matrix equals the bone's rest world matrix,
    // so multiplying by its inverse must give the identity.
    BuildRestWorldPose(data.skeleton, 0, 20, nullptr, world.get());
    for (int i = 0; i < 20; ++i) {
        EXPECT_LT(MaxDifference(*GetWorldPose4x4(world.get(), i), data.restWorld[i]), 1e-3f);
        EXPECT_LT(MaxDifference(*GetWorldPoseComposite4x4(world.get(), i), glm::mat4(1.0f)),
                  1e-3f);
    }
}

// A range builds only its bones, on parents built before.
TEST(AnimWorldPose, BuildsOnlyTheBoneRange) {
    RandomSkeleton data(10, 5);
    WorldPosePtr full(NewWorldPose(10));
    WorldPosePtr parts(NewWorldPose(10));
    BuildRestWorldPose(data.skeleton, 0, 10, nullptr, full.get());
    // First bone 3 and count 4 cover bones 3 to 6. The others must still hold the identity that
    // NewWorldPose gave them.
    BuildRestWorldPose(data.skeleton, 3, 4, nullptr, parts.get());
    for (int i = 0; i < 10; ++i) {
        if (i < 3 || i >= 7) {
            EXPECT_LT(MaxDifference(*GetWorldPose4x4(parts.get(), i), glm::mat4(1.0f)), 1e-9f)
                << i;
        }
    }
    // The ranges must run in this order: bones from 3 on read their parents' world matrices, which
    // may belong to bones 0 to 2. The second range also rebuilds bones 3 to 6, whose parents were
    // not ready before.
    BuildRestWorldPose(data.skeleton, 0, 3, nullptr, parts.get());
    BuildRestWorldPose(data.skeleton, 3, 7, nullptr, parts.get());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(0, std::memcmp(GetWorldPose4x4(parts.get(), i), GetWorldPose4x4(full.get(), i),
                                 sizeof(Matrix)))
            << i;
}

TEST(AnimWorldPose, RejectsBadRangesAndParents) {
    RandomSkeleton data(6, 11);
    PoseBuffer small(4);
    WorldPosePtr world(NewWorldPose(6));
    struct Case {
        int32_t first;
        int32_t count;
        bool smallLocal;
    };
    // The pose has six bones, so {5, 2} would end at 7. {0, 6} is a valid range, but the local
    // pose passed with it has only four bones. With 0x7FFFFFFF, first + count overflows 32 bits,
    // so a check that simply adds them could let it through.
    const Case cases[] = {{-1, 2, false}, {0, 7, false}, {5, 2, false}, {0, -1, false},
                          {0, 6, true}, {0x7FFFFFFF, 2, false}};
    for (const Case& c : cases) {
        CAssertCatcher asserts;
        // With the small local pose the range itself is valid, so a rest build would succeed and
        // overwrite the identity matrices checked below.
        if (!c.smallLocal)
            BuildRestWorldPose(data.skeleton, c.first, c.count, nullptr, world.get());
        PoseBuffer local(6);
        BuildWorldPose(data.skeleton, c.first, c.count, c.smallLocal ? small.pose : local.pose,
                       nullptr, world.get());
        EXPECT_GE(asserts.Count(), 1u) << c.first << " " << c.count;
        for (int i = 0; i < 6; ++i)
            EXPECT_LT(MaxDifference(*GetWorldPose4x4(world.get(), i), glm::mat4(1.0f)), 1e-9f);
    }
    // A parent at or after its bone is taken as a root.
    data.Bone(2).ParentIndex = 4;
    CAssertCatcher asserts;
    BuildRestWorldPose(data.skeleton, 0, 6, nullptr, world.get());
    EXPECT_EQ(asserts.Count(), 1u);
    // Without an offset, a root's world matrix is just its local transform, which shows that the
    // bad parent index was ignored.
    EXPECT_LT(MaxDifference(*GetWorldPose4x4(world.get(), 2),
                            ToGlm(data.desc.bones[2].localTransform)),
              kPoseTolerance);
}

// The composite pose blended in by weight 0.6 times the mask: glm's mix of
// positions and normalised sum of orientations on the shorter arc.
TEST(AnimComposite, ModulationBlendsByTheMaskedWeight) {
    std::mt19937 random(41);
    PoseBuffer base(3), composite(3), before(3);
    for (int i = 0; i < 3; ++i) {
        *GetLocalPoseTransform(base.pose, i) = AnimTest::RandomTransform(random, true);
        *GetLocalPoseTransform(composite.pose, i) = AnimTest::RandomTransform(random, true);
    }
    // Bone 0's two orientations are stored with opposite signs.
    Quat& far = GetLocalPoseTransform(composite.pose, 0)->Orientation;
    // q and -q are the same rotation, so negating changes only the sign of the dot product and
    // forces the blend to flip one side.
    if (MathDot(far, GetLocalPoseTransform(base.pose, 0)->Orientation) > 0.0f)
        far = {-far.x, -far.y, -far.z, -far.w};
    CopyLocalPose(base.pose, before.pose);
    // The mask stores weights for two bones only, so bone 2 falls back to the default of 0.
    TrackMask* mask = NewTrackMask(0.0f, 2);
    SetTrackMaskBoneWeight(mask, 0, 1.0f);
    SetTrackMaskBoneWeight(mask, 1, 0.5f);
    ModulationCompositeLocalPose(base.pose, 0.6f, mask, composite.pose);
    // These are 0.6 * 1, 0.6 * 0.5 and 0.6 * 0.
    const float weights[3] = {0.6f, 0.3f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        const Transform& a = *GetLocalPoseTransform(before.pose, i);
        const Transform& b = *GetLocalPoseTransform(composite.pose, i);
        const Transform& got = *GetLocalPoseTransform(base.pose, i);
        const float t = weights[i];
        const glm::vec3 position = glm::mix(glm::vec3(a.Position.x, a.Position.y, a.Position.z),
                                            glm::vec3(b.Position.x, b.Position.y, b.Position.z), t);
        EXPECT_NEAR(got.Position.x, position.x, 1e-5f) << i;
        EXPECT_NEAR(got.Position.z, position.z, 1e-5f) << i;
        EXPECT_NEAR(got.ScaleShear[0][1], a.ScaleShear[0][1] * (1 - t) + b.ScaleShear[0][1] * t,
                    1e-5f);
        glm::quat qa = ToGlm(a.Orientation), qb = ToGlm(b.Orientation);
        if (glm::dot(qa, qb) < 0.0f)
            qb = -qb;
        const glm::quat q = glm::normalize(qa * (1.0f - t) + qb * t);
        EXPECT_NEAR(got.Orientation.x, q.x, 1e-5f) << i;
        EXPECT_NEAR(got.Orientation.w, q.w, 1e-5f) << i;
    }
    // A weight of zero must skip the bone outright; blending with 0 would still renormalise the
    // orientation and could change its last bits.
    EXPECT_EQ(0, std::memcmp(GetLocalPoseTransform(base.pose, 2),
                             GetLocalPoseTransform(before.pose, 2), sizeof(Transform)));
    FreeTrackMask(mask);
}

TEST(AnimComposite, AdditivePoseMultipliesItsNonIdentityBones) {
    std::mt19937 random(42);
    PoseBuffer pose(2), additive(2), before(2);
    for (int i = 0; i < 2; ++i)
        *GetLocalPoseTransform(pose.pose, i) = AnimTest::RandomTransform(random, true);
    *GetLocalPoseTransform(additive.pose, 0) = AnimTest::RandomTransform(random, true);
    CopyLocalPose(pose.pose, before.pose);
    ApplyAdditiveLocalPose(pose.pose, additive.pose);
    Matrix got;
    BuildTransform4x4(*GetLocalPoseTransform(pose.pose, 0), &got);
    // The additive transform is the right-hand factor, so it acts before the pose's own transform.
    EXPECT_LT(MaxDifference(got, ToGlm(*GetLocalPoseTransform(before.pose, 0)) *
                                     ToGlm(*GetLocalPoseTransform(additive.pose, 0))),
              kPoseTolerance);
    // Bone 1 of the additive pose was never set and is still the identity, so the pose's bone must
    // keep its exact bytes.
    EXPECT_EQ(0, std::memcmp(GetLocalPoseTransform(pose.pose, 1),
                             GetLocalPoseTransform(before.pose, 1), sizeof(Transform)));
    // An additive accumulation leaves bones without weight at the identity.
    RandomSkeleton data(2, 43);
    BeginLocalPoseAccumulation(additive.pose, 0, 2);
    // Nothing was accumulated after the begin, so both bones have a weight of zero here.
    EndLocalPoseAccumulation(additive.pose, 0, 2, data.skeleton, true);
    Matrix identity;
    BuildTransform4x4(*GetLocalPoseTransform(additive.pose, 1), &identity);
    EXPECT_LT(MaxDifference(identity, glm::mat4(1.0f)), 1e-9f);
    // Ending again is possible because the weights are still zero; without the additive flag such
    // bones take the skeleton's rest transform instead.
    EndLocalPoseAccumulation(additive.pose, 0, 2, data.skeleton, false);
    EXPECT_EQ(GetLocalPoseTransform(additive.pose, 1)->Position,
              data.desc.bones[1].localTransform.Position);
}

}  // namespace Granny
