// Bone matrices of a posed model: local and world queries, lookups, the
// world-matrix lock and attach points.

#include "Engine/Model/ModelBones.h"
#include "Engine/Model/ModelBonesTestUtil.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using NModel::CModel;

// The tests below rely on the rig's bones forming one chain: Root 0, Arm 1, Hand 2, Tip 3.
class ModelBonesTest : public CModelBonesTestRig {};

// Expected values are given as three rows with the translation in column 3. A tolerance of 0
// demands equal values.
void BonesTestExpectMatrix(const Transform& actual, const float (&expected)[3][4], float tolerance = 1e-5f) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected[r][c], tolerance) << "row " << r << " column " << c;
}

void BonesTestExpectVec(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Root: 90 degrees about z (x to y, y to -x) at (1, 2, 3).
constexpr float kBonesTestRootMatrix[3][4] = {{0, -1, 0, 1}, {1, 0, 0, 2}, {0, 0, 1, 3}};

// Two uses: a value such as 7 marks an output that must stay unwritten, and as an input the matrix
// is singular because its rows are equal, so SetWorldBoneMatrix takes it as invalid.
Transform BonesTestFilled(float value) {
    Transform m;
    for (auto& row : m.m)
        for (float& element : row)
            element = value;
    return m;
}

}  // namespace

// Without a skeleton every operation fails with its failure result.
TEST_F(ModelBonesTest, WithoutASkeletonEveryOperationFails) {
    // The singular matrix given to SetWorldBoneMatrix below may cause a log report, which this
    // takes in.
    CLogReportCatcher reports;
    m_model->m_skeleton = nullptr;
    Pose();
    Transform out = BonesTestFilled(7);
    Matrix* matrices = nullptr;
    uint32_t count = 0;
    Quat* orientation = nullptr;
    Vec3* position = nullptr;
    float(*scaleShear)[3][3] = nullptr;
    Granny::Transform* transform = nullptr;
    Vec3 vector = {7, 7, 7};
    EXPECT_EQ(m_model->LockWorldMatrices(&matrices, &count), 0);
    EXPECT_EQ(m_model->GetBoneRestLocalMatrix(0, &out), 0);
    EXPECT_EQ(m_model->GetBoneLocalMatrix(0, &out), 0);
    EXPECT_EQ(m_model->GetWorldBoneMatrix(0, &out), 0);
    // Kept apart from out, because SetWorldBoneMatrix turns an invalid argument into the identity
    // even when it fails, and that would spoil the check that out still holds 7.
    Transform given = BonesTestFilled(7);
    EXPECT_EQ(m_model->SetWorldBoneMatrix(0, given), 0);
    EXPECT_EQ(m_model->GetBoneParent(1), -1);
    EXPECT_EQ(m_model->GetBoneLocalTransform(0, &orientation, &position), 0);
    EXPECT_EQ(m_model->GetBoneLocalScaleShear(0, &scaleShear, &transform), 0);
    EXPECT_EQ(m_model->GetBoneIndex(Token64FromStr("Root")), -1);
    EXPECT_FALSE(m_model->IsBoneEnabled(0));
    // The position query returns its out pointer on failure too, so callers can use the result
    // directly.
    EXPECT_EQ(m_model->GetBoneWorldPosition(&vector, 0), &vector);
    EXPECT_EQ(vector, (Vec3{0, 0, 0}));
    // One check after all the failed queries: none of them may have written to the shared out.
    EXPECT_EQ(out.m[0][0], 7.0f);
    EXPECT_EQ(matrices, nullptr);
    // Created only now, since GetBoneToken is the one call here that is expected to assert.
    CAssertCatcher asserts;
    EXPECT_EQ(m_model->GetBoneToken(0), 0u);
    EXPECT_TRUE(asserts.Saw("m_skeleton && index < (unsigned)m_skeleton->BoneCount"));
}

// Indices at and past the bone count (and -1 as unsigned) fail.
TEST_F(ModelBonesTest, BadIndicesFail) {
    CLogReportCatcher reports;
    Pose();
    // Sets the bit just past the last bone, so that IsBoneEnabled can only answer false because of
    // its bone count check.
    m_model->m_boneBits.Set(kBonesTestBoneCount);
    // The first index past the end catches an off-by-one; 0xFFFFFFFF is what a failed GetBoneIndex
    // becomes once cast to unsigned.
    for (const uint32_t index : {kBonesTestBoneCount, 0xFFFFFFFFu}) {
        Transform out = BonesTestFilled(7);
        Quat* orientation = nullptr;
        Vec3* position = nullptr;
        float(*scaleShear)[3][3] = nullptr;
        Granny::Transform* transform = nullptr;
        Vec3 vector = {7, 7, 7};
        EXPECT_EQ(m_model->GetBoneRestLocalMatrix(index, &out), 0);
        EXPECT_EQ(m_model->GetBoneLocalMatrix(index, &out), 0);
        EXPECT_EQ(m_model->GetWorldBoneMatrix(index, &out), 0);
        Transform given = BonesTestFilled(7);
        EXPECT_EQ(m_model->SetWorldBoneMatrix(index, given), 0);
        EXPECT_EQ(m_model->GetBoneParent(index), -1);
        EXPECT_EQ(m_model->GetBoneLocalTransform(index, &orientation, &position), 0);
        EXPECT_EQ(m_model->GetBoneLocalScaleShear(index, &scaleShear, &transform), 0);
        EXPECT_FALSE(m_model->IsBoneEnabled(index));
        m_model->GetBoneWorldPosition(&vector, index);
        EXPECT_EQ(vector, (Vec3{0, 0, 0}));
        EXPECT_EQ(out.m[0][0], 7.0f);
        // A new catcher for each index, so the count of 1 belongs to this single GetBoneToken
        // call.
        CAssertCatcher asserts;
        EXPECT_EQ(m_model->GetBoneToken(index), 0u);
        EXPECT_EQ(asserts.Count(), 1u);
    }
}

TEST_F(ModelBonesTest, ParentsOfRootsAndChildren) {
    // The last case feeds a root's answer back in: -1 cast to unsigned is a bad index and gives -1
    // again, so a walk past the root stays ended.
    const struct {
        uint32_t index;
        int parent;
    } cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, 2}, {uint32_t(-1), -1}};
    for (const auto& c : cases)
        EXPECT_EQ(m_model->GetBoneParent(c.index), c.parent) << c.index;
}

// A token finds a bone by its whole name or the text after its first ':';
// the token of a bone is that of the text after its last ':'.
TEST_F(ModelBonesTest, BonesAreFoundByToken) {
    // Hand and Rig:Hand both lead to bone 2, and Leg stands for a name that no bone has.
    const struct {
        const char* name;
        int index;
    } cases[] = {{"Root", 0}, {"Arm", 1}, {"Hand", 2}, {"Rig:Hand", 2}, {"Tip", 3}, {"Leg", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(m_model->GetBoneIndex(Token64FromStr(c.name)), c.index) << c.name;
    // The token handed out for bone 2 is one that GetBoneIndex accepts, so index to token and back
    // gives 2 again.
    EXPECT_EQ(m_model->GetBoneToken(2), Token64FromStr("Hand"));
    EXPECT_EQ(m_model->GetBoneToken(0), Token64FromStr("Root"));
}

TEST_F(ModelBonesTest, RestAndCurrentLocalMatrices) {
    Transform rest;
    ASSERT_EQ(m_model->GetBoneRestLocalMatrix(0, &rest), 1);
    BonesTestExpectMatrix(rest, kBonesTestRootMatrix);
    Transform local;
    ASSERT_EQ(m_model->GetBoneLocalMatrix(0, &local), 1);
    // Until something moves, the local pose equals the rest pose, so both queries must give the
    // same matrix.
    BonesTestExpectMatrix(local, kBonesTestRootMatrix);
    // The local pose moves; the rest stays.
    Granny::GetLocalPoseTransform(m_localPose, 0)->Position = {4, 5, 6};
    ASSERT_EQ(m_model->GetBoneLocalMatrix(0, &local), 1);
    ASSERT_EQ(m_model->GetBoneRestLocalMatrix(0, &rest), 1);
    // Only column 3 differs from the root's rest matrix, as the rotation was left alone.
    BonesTestExpectMatrix(local, {{0, -1, 0, 4}, {1, 0, 0, 5}, {0, 0, 1, 6}});
    BonesTestExpectMatrix(rest, kBonesTestRootMatrix);
}

// Writes through the handed-out pointers land in the local pose, flagged
// as position and orientation.
TEST_F(ModelBonesTest, LocalTransformPointersWriteThePose) {
    Granny::Transform* bone = Granny::GetLocalPoseTransform(m_localPose, 1);
    // Cleared so that the flags found afterwards can only come from GetBoneLocalTransform.
    bone->Flags = 0;
    Quat* orientation = nullptr;
    Vec3* position = nullptr;
    ASSERT_EQ(m_model->GetBoneLocalTransform(1, &orientation, &position), 1);
    EXPECT_EQ(bone->Flags, Granny::TRANSFORM_HAS_POSITION | Granny::TRANSFORM_HAS_ORIENTATION);
    // The sine and cosine of 45 degrees, half the angle, as a quaternion needs for a turn of 90.
    const float h = 0.70710678f;
    *orientation = {h, 0, 0, h};  // 90 degrees about x
    *position = {0, 0, 2};
    float(*scaleShear)[3][3] = nullptr;
    Granny::Transform* transform = nullptr;
    ASSERT_EQ(m_model->GetBoneLocalScaleShear(1, &scaleShear, &transform), 1);
    // The handed-out transform must be the pose's own entry and not a copy, or the writes would be
    // lost.
    EXPECT_EQ(transform, bone);
    (*scaleShear)[0][0] = 3.0f;
    Transform local;
    ASSERT_EQ(m_model->GetBoneLocalMatrix(1, &local), 1);
    // Column 0 is x stretched to 3, column 1 shows y turned to z, column 2 shows z turned to -y,
    // and column 3 holds the new position.
    BonesTestExpectMatrix(local, {{3, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 2}});
}

// World queries answer only once a pose is built.
TEST_F(ModelBonesTest, WorldMatricesAnswerOnceAPoseIsBuilt) {
    // Fills the world pose directly, without the model marking it valid. The matrices are there,
    // yet the queries below must refuse them.
    Granny::BuildRestWorldPose(Skeleton(), 0, kBonesTestBoneCount, nullptr, m_worldPose.get());
    Transform out = BonesTestFilled(7);
    Vec3 position = {7, 7, 7};
    EXPECT_EQ(m_model->GetWorldBoneMatrix(0, &out), 0);
    EXPECT_EQ(out.m[0][0], 7.0f);
    m_model->GetBoneWorldPosition(&position, 0);
    EXPECT_EQ(position, (Vec3{0, 0, 0}));
    // The model's own placement must be part of the world matrices: the root's rest x of 1 becomes
    // 11.
    MathTransformTranslation(&m_model->m_transform, {10, 0, 0});
    Pose();
    ASSERT_EQ(m_model->GetWorldBoneMatrix(0, &out), 1);
    BonesTestExpectMatrix(out, {{0, -1, 0, 11}, {1, 0, 0, 2}, {0, 0, 1, 3}});
    // Every x includes the model's shift by 10; without it the hand and the tip would be at -0.5.
    const struct {
        const char* name;
        Vec3 position;
    } cases[] = {{"Root", {11, 2, 3}}, {"Arm", {10, 2, 3}}, {"Hand", {9.5f, 2, 3}}, {"Tip", {9.5f, 2.25f, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Token64 token = Token64FromStr(c.name);
        BonesTestExpectVec(*m_model->GetBoneWorldPositionByToken(&position, token), c.position);
        ASSERT_EQ(m_model->GetWorldBoneMatrixByToken(token, &out), 1);
        // Mapping the origin gives the matrix's translation, so the position query and the matrix
        // query must agree on each bone.
        BonesTestExpectVec(MathTransformPoint(out, {0, 0, 0}), c.position);
    }
    // Reset to a nonzero value, so that the zero below proves the failed lookup wrote it.
    position = {7, 7, 7};
    m_model->GetBoneWorldPositionByToken(&position, Token64FromStr("Leg"));
    EXPECT_EQ(position, (Vec3{0, 0, 0}));
    EXPECT_EQ(m_model->GetWorldBoneMatrixByToken(Token64FromStr("Leg"), &out), 0);
}

// A degenerate or far-away world matrix is refused, the output untouched.
TEST_F(ModelBonesTest, InvalidWorldMatricesAreRefused) {
    Pose();
    // The first case collapses the 3x3 to zeros; the second has a good rotation but a translation
    // too far out to be valid.
    const struct {
        const char* name;
        float scale;
        float translation;
    } cases[] = {{"singular", 0.0f, 0.0f}, {"far", 1.0f, 1e11f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written straight into the pose, because SetWorldBoneMatrix would have replaced these
        // matrices with the identity before they were stored.
        Matrix* world = World(1);
        MathMatrixIdentity(world);
        for (int i = 0; i < 3; ++i)
            world->m[i][i] = c.scale;
        world->m[3][0] = c.translation;
        Transform out = BonesTestFilled(7);
        EXPECT_EQ(m_model->GetWorldBoneMatrix(1, &out), 0);
        // This element would read 0 or 1 had the refused matrix been copied out.
        EXPECT_EQ(out.m[1][1], 7.0f);
    }
}

TEST_F(ModelBonesTest, EnabledBonesAreTheBitsSet) {
    m_model->m_boneBits.Set(0);
    m_model->m_boneBits.Set(2);
    // Bits 0 and 2 were set, so the gaps between them show that each bone is read from its own
    // bit.
    const bool expected[kBonesTestBoneCount] = {true, false, true, false};
    for (uint32_t i = 0; i < kBonesTestBoneCount; ++i)
        EXPECT_EQ(m_model->IsBoneEnabled(i), expected[i]) << i;
}

TEST_F(ModelBonesTest, SetWorldBoneMatrixStoresTheMatrixWithoutMovingChildren) {
    Pose();
    // A uniform scale of one half at (4, 5, 6), which is valid and differs from the posed hand in
    // scale and place.
    Transform good = {{{0.5f, 0, 0, 4}, {0, 0.5f, 0, 5}, {0, 0, 0.5f, 6}}};
    ASSERT_EQ(m_model->SetWorldBoneMatrix(2, good), 1);
    Transform out;
    ASSERT_EQ(m_model->GetWorldBoneMatrix(2, &out), 1);
    // A bytewise comparison: going to the kit's layout and back must not round or change any
    // element.
    EXPECT_EQ(std::memcmp(&out, &good, sizeof(out)), 0);
    Vec3 tip;
    // The tip hangs off the hand but stays where the pose put it, since the setter stores one
    // matrix and does not pose the children again.
    BonesTestExpectVec(*m_model->GetBoneWorldPosition(&tip, 3), {-0.5f, 2.25f, 3});
}

// An invalid matrix stores the identity, every time (only the report is
// once per process), and the caller's matrix becomes the identity too.
TEST_F(ModelBonesTest, SetWorldBoneMatrixStoresIdentityForAnInvalidMatrix) {
    CLogReportCatcher reports;
    Pose();
    const Transform singular = BonesTestFilled(1.0f);
    Transform far;
    // The rotation part is fine here; the distance alone makes the matrix invalid.
    MathTransformTranslation(&far, {1e10f, 0, 0});
    // The singular matrix comes again at the end to show that the replacement goes on after the
    // one report has been used up.
    for (const Transform& bad : {singular, far, singular}) {
        // A copy, because the call overwrites its argument.
        Transform given = bad;
        ASSERT_EQ(m_model->SetWorldBoneMatrix(1, given), 1);
        BonesTestExpectMatrix(given, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, 0.0f);
        Transform out;
        ASSERT_EQ(m_model->GetWorldBoneMatrix(1, &out), 1);
        BonesTestExpectMatrix(out, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}, 0.0f);
    }
    // Reported once per process: at most this once, in the model's log line.
    const std::vector<std::u16string> texts = reports.Texts();
    // Not exactly one: another test in the same process may already have passed an invalid matrix
    // and used up the report.
    ASSERT_LE(texts.size(), 1u);
    for (const std::u16string& text : texts) {
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(text.rfind(u"Model '", 0), 0u);
        EXPECT_NE(text.find(u"' Input: \nSetWorldBoneMatrix, \n"), std::u16string::npos);
    }
}

TEST_F(ModelBonesTest, LockHandsOutTheWorldPoseOnce) {
    Pose();
    Matrix* matrices = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(m_model->LockWorldMatrices(&matrices, &count), 1);
    // The same address as the pose's array, so edits under the lock need no copying back.
    EXPECT_EQ(matrices, Granny::GetWorldPose4x4Array(m_worldPose.get()));
    EXPECT_EQ(count, kBonesTestBoneCount);
    EXPECT_TRUE(m_model->m_flags & MODEL_FLAG_WORLD_MATRICES_LOCKED);
    Matrix* again = nullptr;
    EXPECT_EQ(m_model->LockWorldMatrices(&again, &count), 0);
    // The refused second lock must not hand out the matrices, and the first lock stays in force.
    EXPECT_EQ(again, nullptr);
    EXPECT_TRUE(m_model->m_flags & MODEL_FLAG_WORLD_MATRICES_LOCKED);
    CAssertCatcher asserts;
    // The assert comes before the test of the lock, so it fires even though the matrices are
    // locked at this point.
    EXPECT_EQ(m_model->LockWorldMatrices(nullptr, &count), 0);
    EXPECT_TRUE(asserts.Saw("numBones && dest"));
}

// Unlocking without a change leaves the palette and the renderer model's
// dirty mark alone; with a change the palette holds every bone's composite.
TEST_F(ModelBonesTest, UnlockWritesCompositesOnlyWhenChanged) {
    Pose();
    Transform* palette = nullptr;
    ASSERT_EQ(GrModelGetTransforms(m_renderer.get(), &palette), kBonesTestBoneCount);
    // A copy of the contents, since palette points at the renderer model's live transforms.
    const std::vector<Transform> before(palette, palette + kBonesTestBoneCount);
    // The unchanged pass goes first, while the palette still equals the saved copy; the changed
    // pass then locks again, which also shows that the first unlock released the flag.
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        Matrix* matrices = nullptr;
        uint32_t count = 0;
        ASSERT_EQ(m_model->LockWorldMatrices(&matrices, &count), 1);
        // Row 3 holds the translation, so this sets the hand's height from 3 to 4.
        matrices[2].m[3][2] = 4.0f;  // the hand moves up by one
        // Cleared after the edit, so a dirty mark found later can only come from the unlock.
        GrModelClearDirty(m_renderer.get());
        m_model->UnlockWorldMatrices(changed);
        EXPECT_FALSE(m_model->m_flags & MODEL_FLAG_WORLD_MATRICES_LOCKED);
        EXPECT_EQ(GrModelIsDirty(m_renderer.get()), changed);
        if (!changed) {
            EXPECT_EQ(std::memcmp(palette, before.data(), sizeof(Transform) * kBonesTestBoneCount), 0);
            continue;
        }
        // Each composite takes a rest-pose point to the bone's posed place;
        // only the hand is away from rest.
        const Vec3 points[] = {{0, 0, 0}, {1, -2, 0.5f}, {-0.5f, 2, 3}};
        // Bones at rest have a composite that leaves points alone. The hand's composite takes (1,
        // -2, 0.5) to (1, -2, 1.5), as its world matrix stands one above rest.
        for (uint32_t bone = 0; bone < kBonesTestBoneCount; ++bone)
            for (const Vec3& point : points)
                BonesTestExpectVec(MathTransformPoint(palette[bone], point),
                                   point + Vec3{0, 0, bone == 2 ? 1.0f : 0.0f});
    }
}

// A palette shorter than the skeleton takes the bones it has room for.
TEST_F(ModelBonesTest, UnlockWritesNoMoreThanThePaletteHolds) {
    // This renderer model has two transforms for the four bones of the skeleton.
    GrModelTestPtr shortModel = Make(1, m_geoset.get(), 2);
    Transform* palette = nullptr;
    ASSERT_EQ(GrModelGetTransforms(shortModel.get(), &palette), 2u);
    m_model->m_model = shortModel.get();
    Pose();
    Matrix* matrices = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(m_model->LockWorldMatrices(&matrices, &count), 1);
    // Bone 1 is the last one that fits, so its edit must still reach the palette.
    matrices[1].m[3][0] += 2.0f;
    CAssertCatcher asserts;
    m_model->UnlockWorldMatrices(true);
    EXPECT_TRUE(asserts.Saw("m_skeleton->BoneCount <= compositeBoneCount"));
    // The arm moved by 2 along x from its rest place, so its composite takes the origin to (2, 0,
    // 0).
    BonesTestExpectVec(MathTransformPoint(palette[1], {0, 0, 0}), {2, 0, 0});
    // The short renderer model goes away with this scope, so the model must stop pointing at it.
    m_model->m_model = m_renderer.get();
}

TEST_F(ModelBonesTest, UnlockWithoutARendererModelOnlyReleasesTheLock) {
    Pose();
    // Locking needs only the skeleton and the world pose, so it still succeeds; the unlock then
    // finds no palette to write.
    m_model->m_model = nullptr;
    Matrix* matrices = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(m_model->LockWorldMatrices(&matrices, &count), 1);
    CAssertCatcher asserts;
    m_model->UnlockWorldMatrices(true);
    EXPECT_TRUE(asserts.Saw("compositeTransforms"));
    // A flag left set here would block every later lock.
    EXPECT_FALSE(m_model->m_flags & MODEL_FLAG_WORLD_MATRICES_LOCKED);
}

// The palette write is the same product the kit makes for its composites.
TEST_F(ModelBonesTest, CompositePaletteMatchesTheKitComposites) {
    // The uneven scale, the tip's turn and the tilted, doubled model transform fill the matrices
    // with distinct values, so swapped factors or a missed transpose would show.
    Granny::GetLocalPoseTransform(m_localPose, 1)->ScaleShear[1][1] = 1.5f;
    Granny::GetLocalPoseTransform(m_localPose, 3)->Orientation = {0, 0.6f, 0, 0.8f};
    MathTransformFromEuler(&m_model->m_transform, {0.3f, -0.2f, 1.1f}, {5, -6, 7}, 2.0f);
    Pose();
    // One entry more than there are bones, to catch a write past the last bone.
    Transform palette[kBonesTestBoneCount + 1];
    // Every byte is the same, so all elements of an unwritten entry are equal; the pattern is a
    // finite float, which compares equal to itself as a NaN would not.
    std::memset(palette, 0x7F, sizeof(palette));
    ASSERT_EQ(NModel::ModelWriteCompositePalette(Skeleton(), m_worldPose.get(), palette, kBonesTestBoneCount + 1),
              kBonesTestBoneCount);
    for (uint32_t bone = 0; bone < kBonesTestBoneCount; ++bone) {
        Transform expected;
        ModelMatrixFromGranny(&expected, *Granny::GetWorldPoseComposite4x4(m_worldPose.get(), int32_t(bone)));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(palette[bone].m[r][c], expected.m[r][c], 1e-5f) << bone;
    }
    EXPECT_EQ(palette[kBonesTestBoneCount].m[0][0], palette[kBonesTestBoneCount].m[2][3]);  // untouched
    // With room for one entry the answer is 1, the number written and not the number of bones.
    EXPECT_EQ(NModel::ModelWriteCompositePalette(Skeleton(), m_worldPose.get(), palette, 1), 1u);
}

namespace {

// A fixed-offset record at an odd address, as a file may hold it.
struct BonesTestOffsetRecord {
    // The extra leading byte pushes the record off its natural alignment.
    uint8_t bytes[1 + sizeof(ModelFixedOffsetData)];
    const ModelFixedOffsetData* Record(const Vec3& translation) {
        std::memset(bytes, 0, sizeof(bytes));
        // Copied by bytes, as the translation inside the shifted record is not aligned for floats.
        std::memcpy(bytes + 1 + offsetof(ModelFixedOffsetData, translation), &translation, sizeof(translation));
        // The pointer leads into this object, which has to stay alive while an attach point uses
        // it.
        return reinterpret_cast<const ModelFixedOffsetData*>(bytes + 1);
    }
};

}  // namespace

// The table is sorted by unsigned token; a lookup needs both words.
TEST_F(ModelBonesTest, AttachPointsAreFoundByTheirWholeToken) {
    MathTransformTranslation(&m_model->m_transform, {10, 0, 0});
    Pose();
    BonesTestOffsetRecord records[2];
    // The two tokens differ only in the top bit. Unsigned order puts low first; a signed
    // comparison would reverse them and the search would miss.
    const Token64 low = 0x0000000500000007ull;
    const Token64 high = 0x8000000500000007ull;
    // Added in ascending token order, which the binary search depends on.
    m_model->m_attachPoints.Add({low, 0, records[0].Record({1, 0, 0}), {0, 0, 0.5f}});
    m_model->m_attachPoints.Add({high, 2, records[1].Record({0, 1, 0}), {0, 0, 0}});
    Vec3 out = {7, 7, 7};
    ASSERT_EQ(m_model->GetAttachPointOffset(low, &out), 1);
    // The record's (1, 0, 0) and the runtime offset (0, 0, 0.5) are added together.
    EXPECT_EQ(out, (Vec3{1, 0, 0.5f}));
    ASSERT_EQ(m_model->GetAttachPointWorldPosition(low, &out), 1);
    // The root stands at (11, 2, 3). Its quarter turn takes the offset (1, 0, 0.5) to (0, 1, 0.5),
    // and the sum is (11, 3, 3.5).
    BonesTestExpectVec(out, {11, 3, 3.5f});  // root: x to y
    ASSERT_EQ(m_model->GetAttachPointWorldPosition(high, &out), 1);
    // The hand stands at (9.5, 2, 3) and its offset (0, 1, 0) turns into (-1, 0, 0).
    BonesTestExpectVec(out, {8.5f, 2, 3});  // hand: y to -x
    // The first two match an entry in one 32-bit half only. The third falls just below the high
    // token, the fourth lies above every entry, so the search ends at the count, and 0 lies below
    // them all.
    for (const Token64 missing : {Token64(0x0000000500000008ull), Token64(0x0000000600000007ull),
                                  Token64(0x8000000500000006ull), Token64(0x9000000000000000ull), Token64(0)}) {
        out = {7, 7, 7};
        EXPECT_EQ(m_model->GetAttachPointOffset(missing, &out), 0) << std::hex << missing;
        EXPECT_EQ(m_model->GetAttachPointWorldPosition(missing, &out), 0) << std::hex << missing;
        EXPECT_EQ(out, (Vec3{7, 7, 7}));
    }
}

// An attach point on a bone the skeleton lacks, or before a pose, has no
// world position.
TEST_F(ModelBonesTest, AttachPointsWithoutAWorldMatrixHaveNoPosition) {
    BonesTestOffsetRecord record;
    // Bone -1 is no bone of the skeleton, so the world lookup fails although a pose is built.
    m_model->m_attachPoints.Add({5, -1, record.Record({1, 2, 3}), {0, 0, 0}});
    m_model->m_attachPoints.Add({6, 1, nullptr, {0, 0, 1}});
    Vec3 out = {7, 7, 7};
    Pose();
    EXPECT_EQ(m_model->GetAttachPointWorldPosition(5, &out), 0);
    // The matrices are still in the pose; clearing the flag alone must be enough to stop the
    // answer.
    m_model->m_flags &= ~MODEL_FLAG_WORLD_POSE_VALID;
    EXPECT_EQ(m_model->GetAttachPointWorldPosition(6, &out), 0);
    // The offset does not depend on the pose, and without a record it is the runtime offset alone.
    ASSERT_EQ(m_model->GetAttachPointOffset(6, &out), 1);
    EXPECT_EQ(out, (Vec3{0, 0, 1}));
}
