// Billboard bones: the view's billboard matrices and the bones turned to them.

#include "Engine/Model/ModelBones.h"
#include "Engine/Model/ModelBonesTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using NModel::ModelGetCurrentView;
using NModel::ModelSetView;

void BillboardTestExpectRows(const float (&actual)[3][4], const float (&expected)[3][4]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual[r][c], expected[r][c], 1e-5f) << "row " << r << " column " << c;
}

constexpr float kBillboardRoot2 = 0.70710678f;  // 1 / sqrt 2
constexpr float kBillboardRoot3 = 0.57735027f;  // 1 / sqrt 3

// Looking along (1, 1, -1): F = (-1, -1, 1) / sqrt 3, S = (-1, 1) / sqrt 2.
constexpr float kBillboardObliqueXy[3][4] = {
    {-kBillboardRoot2, -kBillboardRoot2, 0, 0}, {kBillboardRoot2, -kBillboardRoot2, 0, 0}, {0, 0, 1, 0}};
constexpr float kBillboardObliqueXyz[3][4] = {
    {-kBillboardRoot2, -kBillboardRoot3, kBillboardRoot3 * kBillboardRoot2, 0},
    {kBillboardRoot2, -kBillboardRoot3, kBillboardRoot3 * kBillboardRoot2, 0},
    {0, kBillboardRoot3, 2 * kBillboardRoot2 * kBillboardRoot3, 0}};

// Looking along -y: F = (0, 1, 0), S = (1, 0).
constexpr float kBillboardAlongYXyz[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

// The current view holds the oblique billboards and the given camera.
void BillboardTestExpectObliqueView(const Vec3& position, const Vec3& direction) {
    const NModel::ModelView& view = ModelGetCurrentView();
    BillboardTestExpectRows(view.xyBillboard, kBillboardObliqueXy);
    BillboardTestExpectRows(view.xyzBillboard, kBillboardObliqueXyz);
    Vec3 viewDirection, viewPosition;
    NModel::ModelGetViewDirection(&viewDirection);
    NModel::ModelGetViewPosition(&viewPosition);
    EXPECT_EQ(viewDirection, direction);  // as given, not normalised
    EXPECT_EQ(viewPosition, position);
}

}  // namespace

TEST(ModelBillboardViewTest, AnObliqueViewGivesBothBillboards) {
    ModelSetView({4, 5, 6}, {1, 1, -1});
    BillboardTestExpectObliqueView({4, 5, 6}, {1, 1, -1});
}

// Straight up or down there is no horizontal direction: the matrices stay.
TEST(ModelBillboardViewTest, AVerticalViewKeepsTheMatrices) {
    for (const Vec3 vertical : {Vec3{0, 0, -5}, Vec3{0, 0, 1}, Vec3{0, 0, 0}}) {
        ModelSetView({4, 5, 6}, {1, 1, -1});
        ModelSetView({0, 0, 9}, vertical);
        BillboardTestExpectObliqueView({0, 0, 9}, vertical);
    }
}

// The world matrix's rows become the billboard's columns, each column
// keeping its length; the translation stays.
TEST(ModelBillboardViewTest, TheBoneMatrixTakesTheBillboardWithItsColumnLengths) {
    Matrix world;
    MathMatrixIdentity(&world);
    world.m[0][0] = 2.0f;  // column lengths 2, 3, 4
    world.m[1][1] = 3.0f;
    world.m[2][2] = 4.0f;
    world.m[3][0] = 7.0f;
    world.m[3][1] = 8.0f;
    world.m[3][2] = 9.0f;
    NModel::ModelBillboardBoneMatrix(kBillboardObliqueXyz, &world);
    const float lengths[3] = {2, 3, 4};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(world.m[r][c], kBillboardObliqueXyz[c][r] * lengths[c], 1e-6f);
        EXPECT_EQ(world.m[r][3], 0.0f);
    }
    EXPECT_EQ(world.m[3][0], 7.0f);
    EXPECT_EQ(world.m[3][2], 9.0f);
    EXPECT_EQ(world.m[3][3], 1.0f);
}

namespace {

class ModelBillboardTest : public CModelBonesTestRig {
protected:
    // The 3x3 of a bone's world matrix as a 3x4 and its origin.
    void ExpectWorld(int32_t bone, const float (*rows)[4], const Vec3& origin) {
        SCOPED_TRACE(bone);
        Transform world;
        ModelMatrixFromGranny(&world, *World(bone));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(world.m[r][c], rows[r][c], 2e-3f) << "row " << r << " column " << c;
        const Vec3 at = MathTransformPoint(world, {0, 0, 0});
        EXPECT_NEAR(at.x, origin.x, 2e-3f);
        EXPECT_NEAR(at.y, origin.y, 2e-3f);
        EXPECT_NEAR(at.z, origin.z, 2e-3f);
    }

    std::vector<Transform> Locals() {
        std::vector<Transform> rows;
        for (uint32_t i = 0; i < kBonesTestBoneCount; ++i) {
            Transform m;
            std::memcpy(&m, Granny::GetLocalPoseTransform(m_localPose, int32_t(i)), sizeof(m));
            rows.push_back(m);
        }
        return rows;
    }

    std::vector<Matrix> Worlds() {
        const Matrix* first = World(0);
        return std::vector<Matrix>(first, first + kBonesTestBoneCount);
    }
};

bool BillboardTestSameWorlds(const std::vector<Matrix>& a, const std::vector<Matrix>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Matrix)) == 0;
}

constexpr float kBillboardRootRows[3][4] = {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}};

}  // namespace

// The arm faces the oblique camera about the vertical; the hand and tip
// follow it, the root stays, and the local pose is as it was.
TEST_F(ModelBillboardTest, AFlaggedBoneTurnsAndItsChildrenFollow) {
    ModelSetView({0, 0, 0}, {1, 1, -1});
    SetBoneFlags({0, 1, 0, 0});
    m_model->m_flags |= MODEL_FLAG_BILLBOARD_BONES;
    Pose();
    const std::vector<Transform> locals = Locals();
    m_model->ApplyBillboards();
    ExpectWorld(0, kBillboardRootRows, {1, 2, 3});
    ExpectWorld(1, kBillboardObliqueXy, {0, 2, 3});
    // The hand hangs 0.5 along the arm's second axis (-r, -r, 0), the tip
    // 0.25 along its first (-r, r, 0).
    const float r = kBillboardRoot2;
    ExpectWorld(2, kBillboardObliqueXy, {-0.5f * r, 2 - 0.5f * r, 3});
    ExpectWorld(3, kBillboardObliqueXy, {-0.75f * r, 2 - 0.25f * r, 3});
    const std::vector<Transform> after = Locals();
    EXPECT_EQ(std::memcmp(after.data(), locals.data(), after.size() * sizeof(Transform)), 0);
}

// A bone with both bits takes the xy billboard; an xyz bone under a turned
// parent still ends at the full billboard.
TEST_F(ModelBillboardTest, BothBitsTakeTheUprightBillboard) {
    ModelSetView({0, 0, 0}, {1, 1, -1});
    const struct {
        const char* name;
        std::vector<uint32_t> flags;
        const float (*armRows)[4];
        const float (*handRows)[4];
    } cases[] = {
        {"both", {0, 3, 0, 0}, kBillboardObliqueXy, kBillboardObliqueXy},
        {"xyz", {0, 2, 0, 0}, kBillboardObliqueXyz, kBillboardObliqueXyz},
        {"xy arm, xyz hand", {0, 1, 2, 0}, kBillboardObliqueXy, kBillboardObliqueXyz},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetBoneFlags(c.flags);
        m_model->m_flags |= MODEL_FLAG_BILLBOARD_BONES;
        Pose();
        m_model->ApplyBillboards();
        ExpectWorld(1, c.armRows, {0, 2, 3});
        Transform hand;
        ModelMatrixFromGranny(&hand, *World(2));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(hand.m[row][col], c.handRows[row][col], 2e-3f);
    }
}

// Under a camera along -y the full billboard is the identity basis.
TEST_F(ModelBillboardTest, AFullBillboardBoneFacesACameraAlongTheAxis) {
    ModelSetView({0, 10, 0}, {0, -1, 0});
    BillboardTestExpectRows(ModelGetCurrentView().xyzBillboard, kBillboardAlongYXyz);
    SetBoneFlags({2, 0, 0, 0});
    m_model->m_flags |= MODEL_FLAG_BILLBOARD_BONES;
    Pose();
    m_model->ApplyBillboards();
    ExpectWorld(0, kBillboardAlongYXyz, {1, 2, 3});
    ExpectWorld(1, kBillboardAlongYXyz, {1, 3, 3});
}

// Nothing moves without the model flag, without flags, without a ready
// bank file, or with flags for another bone count (asserted).
TEST_F(ModelBillboardTest, ModelsThatDoNotBillboardKeepTheirPose) {
    ModelSetView({0, 0, 0}, {1, 1, -1});
    const struct {
        const char* name;
        std::vector<uint32_t> flags;
        bool modelFlag;
        uint32_t loadStage;
        const char* assertion;
    } cases[] = {
        {"model flag clear", {0, 1, 2, 3}, false, NModel::LOAD_STAGE_LOADED, nullptr},
        {"no bone flags", {}, true, NModel::LOAD_STAGE_LOADED, nullptr},
        {"bank file loading", {0, 1, 0, 0}, true, NModel::LOAD_STAGE_FILE_OPEN, nullptr},
        {"too few flags", {0, 1, 1}, true, NModel::LOAD_STAGE_LOADED, "skeleton->boneFlagCount == dword(boneCount)"},
        {"too many flags", {0, 1, 1, 1, 1}, true, NModel::LOAD_STAGE_LOADED,
         "skeleton->boneFlagCount == dword(boneCount)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetBoneFlags(c.flags);
        m_bankFile->SetLoadStage(c.loadStage);
        m_model->m_flags = c.modelFlag ? uint64_t(MODEL_FLAG_BILLBOARD_BONES) : 0;
        Pose();
        const std::vector<Matrix> before = Worlds();
        const std::vector<Transform> locals = Locals();
        CAssertCatcher asserts;
        m_model->ApplyBillboards();
        EXPECT_TRUE(BillboardTestSameWorlds(Worlds(), before));
        const std::vector<Transform> after = Locals();
        EXPECT_EQ(std::memcmp(after.data(), locals.data(), after.size() * sizeof(Transform)), 0);
        if (c.assertion)
            EXPECT_TRUE(asserts.Saw(c.assertion));
        else
            EXPECT_EQ(asserts.Count(), 0u);
    }
}

// The flag is set when any bone has a billboard bit, and never cleared.
TEST_F(ModelBillboardTest, PrecomputeSetsTheFlagForBillboardBits) {
    const struct {
        std::vector<uint32_t> flags;
        uint64_t before;
        bool set;
    } cases[] = {
        {{0, 0, 0, 1}, 0, true},
        {{0, 2, 0, 0}, 0, true},
        {{4, 8, 0x80000000u, 0}, 0, false},
        {{}, 0, false},
        {{0, 0, 0, 0}, MODEL_FLAG_BILLBOARD_BONES, true},
    };
    for (const auto& c : cases) {
        SetBoneFlags(c.flags);
        m_model->m_flags = c.before;
        m_model->PrecomputeBillboardFlag();
        EXPECT_EQ((m_model->m_flags & MODEL_FLAG_BILLBOARD_BONES) != 0, c.set) << c.flags.size();
    }
}
