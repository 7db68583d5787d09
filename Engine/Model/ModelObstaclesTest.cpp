/*
 * Loads a small model whose text ends in six obstacle records and checks what becomes of them.
 * Four of the records make obstacles, two in each list of the effect component, and the tests
 * follow these through creation, the animate step, a change of scene and the release. Each test
 * builds its own model and releases it at the end. The fixture skips them all when there is no
 * graphics device.
 */
#include "Engine/Model/ModelEffects.h"

#include "Engine/Gr/GrObstacle.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/ModelGrResourcesTestUtil.h"
#include "Engine/Model/ModelTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace NModel {
namespace {

// obstacle BONE TYPE RADIUS, then its flags: one of each file type, one
// without a making bit and one on a bone the rig lacks.
const char* const kObstacleTestRecords =
    "obstacle Hips 0 0.5\nobstacle-flags 2\n"
    "obstacle Root 1 0.5\nobstacle-flags 4\n"
    "obstacle Thigh_L 2 0.5\nobstacle-flags 6\n"
    "obstacle Shin_L 3 0.5\nobstacle-flags 2\n"
    "obstacle Hips 0 0.5\nobstacle-flags 1\n"
    "obstacle Nowhere 0 0.5\nobstacle-flags 2\n";

class ModelObstaclesTest : public CModelTest {
protected:
    // The base class sets up first, because the device is looked at only afterwards. A skip in
    // SetUp keeps the test's body from running.
    void SetUp() override {
        CModelTest::SetUp();
        if (!m_device)
            GTEST_SKIP() << "no device";
    }
    // The records are appended to an ordinary mesh text, so obstacles are all that sets this model
    // apart from the plain one below.
    CModel* Make() {
        return Finalized(Put(u"Models/Obstacles.modl", ModelResTestFiles::MeshText(0) + kObstacleTestRecords));
    }
};

// One expected record. The shape is the GR_OBSTACLE value the obstacle reports, not the type
// number written in the file.
struct SObstacleTestCase {
    const char* bone;
    uint32_t shape;
    uint32_t flags;
};

// Compares a list with the expected records in order, so it also checks that the load keeps the
// file's order within each list.
void ObstacleTestExpect(CModel* model, const TFArray<ModelObstacleRecord>& list,
                        std::initializer_list<SObstacleTestCase> expected, const char* what) {
    // A fatal check leaves only this helper, not the calling test. It is needed before the loop,
    // which would otherwise index past a shorter list.
    ASSERT_EQ(list.Count(), expected.size()) << what;
    uint32_t i = 0;
    for (const SObstacleTestCase& c : expected) {
        const ModelObstacleRecord& record = list[i++];
        EXPECT_EQ(record.bone, Token64FromStr(c.bone)) << what << " " << c.bone;
        // The expected index comes from the model itself, so the test does not depend on how the
        // rig numbers its bones.
        EXPECT_EQ(record.boneIndex, model->GetBoneIndex(Token64FromStr(c.bone))) << what << " " << c.bone;
        EXPECT_EQ(record.obstacle->GetType(), c.shape) << what << " " << c.bone;
        // Only the low three bits are compared, which cover every flag used in the test records;
        // other bits may differ freely.
        EXPECT_EQ(record.obstacle->GetFlags() & 0x7u, c.flags) << what << " " << c.bone;
    }
}

// Flags 2 make an obstacle, 4 and 6 a scene obstacle; flags 1 and an
// unknown bone make none. File types 0-3 become shapes 2, 3, 1, 0.
TEST_F(ModelObstaclesTest, TheLoadMakesTheMarkedObstaclesWithTheirShapes) {
    // Of six records, Hips and Shin_L with flags 2 are kept out, and Root with 4 and Thigh_L with
    // 6 go to the scene. The second Hips has flags 1 and Nowhere has no bone, so both are dropped.
    CModel* model = Make();
    ASSERT_NE(model->m_effectc, nullptr);
    ObstacleTestExpect(model, model->m_effectc->m_obstacles,
                       {{"Hips", GR_OBSTACLE_PLANE, 2}, {"Shin_L", GR_OBSTACLE_CAPSULE, 2}}, "kept out");
    ObstacleTestExpect(model, model->m_effectc->m_sceneObstacles,
                       {{"Root", GR_OBSTACLE_SPHERE, 4}, {"Thigh_L", GR_OBSTACLE_CYLINDER, 6}}, "scene");
    model->Release();
}

TEST_F(ModelObstaclesTest, AFileWithoutObstaclesMakesNoComponent) {
    CModel* model = Finalized(Put(u"Models/Plain.modl", ModelResTestFiles::MeshText(0)));
    EXPECT_EQ(model->m_effectc, nullptr);
    model->Release();
}

// Every animate step places each obstacle on its bone and enables it while
// the bone shows and the model is not hidden.
TEST_F(ModelObstaclesTest, ObstaclesFollowTheirBonesAndTheirVisibility) {
    CModel* model = Make();
    ASSERT_NE(model->m_effectc, nullptr);
    Transform moved;
    MathTransformIdentity(&moved);
    // Column 3 holds the translation. Moving the model off the origin makes an obstacle left at
    // identity fail the comparison.
    moved.m[0][3] = 5;
    moved.m[2][3] = -2;
    model->SetTransform(moved);
    model->Animate();
    // Runs a check over both lists, since following the bones and switching apply to kept-out
    // obstacles as much as to scene ones.
    const auto all = [&](auto check) {
        for (const TFArray<ModelObstacleRecord>* list : {&model->m_effectc->m_obstacles, &model->m_effectc->m_sceneObstacles})
            for (const ModelObstacleRecord& record : *list)
                check(record);
    };
    all([&](const ModelObstacleRecord& record) {
        EXPECT_TRUE(record.obstacle->IsEnabled());
        Transform world;
        ASSERT_TRUE(model->GetWorldBoneMatrix(uint32_t(record.boneIndex), &world));
        const Transform placed = record.obstacle->GetData().transform;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_FLOAT_EQ(placed.m[r][c], world.m[r][c]) << "bone " << record.boneIndex;
    });

    model->m_flags |= MODEL_FLAG_HIDDEN;
    // The update is called directly, so that only the changed flag is tested and no other part of
    // an animate step can affect the result.
    ModelUpdateObstacles(model);
    all([](const ModelObstacleRecord& record) { EXPECT_FALSE(record.obstacle->IsEnabled()); });

    model->m_flags &= ~MODEL_FLAG_HIDDEN;
    const int32_t hidden = model->GetBoneIndex(Token64FromStr("Hips"));
    // The bits are rebuilt from empty with every bone set but Hips. Only the Hips obstacle may
    // then be disabled, while the other three must come back on after the hidden model.
    model->m_boneBits = TBitArray<>();
    for (uint32_t bone = 0; bone < model->GetBoneCount(); ++bone)
        if (int32_t(bone) != hidden)
            model->m_boneBits.Set(bone);
    ModelUpdateObstacles(model);
    all([&](const ModelObstacleRecord& record) { EXPECT_EQ(record.obstacle->IsEnabled(), record.boneIndex != hidden); });
    model->Release();
}

// The model's scene holds its scene obstacles and no others.
TEST_F(ModelObstaclesTest, SceneObstaclesFollowTheModelsScene) {
    CModel* model = Make();
    ASSERT_NE(model->m_effectc, nullptr);
    CIGrScene* scene = GrSceneCreate();
    model->SetScene(scene);
    model->Animate();
    TFArray<void*> found;
    GrSceneQueryObstaclesArray(scene, {-1000, -1000, -1000}, {1000, 1000, 1000}, &found, nullptr, nullptr);
    // Two of the four obstacles are expected, Root and Thigh_L. The count proves that the kept-out
    // ones are absent, and the loop then proves that the two found are the right ones.
    ASSERT_EQ(found.Count(), 2u);
    for (const ModelObstacleRecord& record : model->m_effectc->m_sceneObstacles)
        EXPECT_NE(std::find(found.begin(), found.end(), static_cast<void*>(record.obstacle)), found.end());
    // Taking the model out of its scene must take its obstacles along; the same box then finds
    // nothing, although the obstacles still exist.
    model->SetScene(nullptr);
    GrSceneQueryObstaclesArray(scene, {-1000, -1000, -1000}, {1000, 1000, 1000}, &found, nullptr, nullptr);
    EXPECT_EQ(found.Count(), 0u);
    scene->DecRef();
    model->Release();
}

// The release of a finalization's effect objects releases the obstacles and
// empties both lists.
TEST_F(ModelObstaclesTest, TheEffectReleaseReleasesTheObstacles) {
    CModel* model = Make();
    ASSERT_NE(model->m_effectc, nullptr);
    IGrObstacle* kept = model->m_effectc->m_obstacles[0].obstacle;
    IGrObstacle* scene = model->m_effectc->m_sceneObstacles[0].obstacle;
    // The extra references keep both obstacles alive past the release, so their counts can still
    // be read. A count of 1 afterwards means the lists gave up theirs.
    kept->AddRef();
    scene->AddRef();
    model->ReleaseEffectResources();
    EXPECT_EQ(model->m_effectc->m_obstacles.Count(), 0u);
    EXPECT_EQ(model->m_effectc->m_sceneObstacles.Count(), 0u);
    EXPECT_EQ(kept->GetRefCount(), 1u);
    EXPECT_EQ(scene->GetRefCount(), 1u);
    kept->Release();
    scene->Release();
    model->Release();
}

}  // namespace
}  // namespace NModel
