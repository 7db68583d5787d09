/*
 * Builds small sequences in memory and checks which camera becomes current and what pose results.
 * Make turns a list of groups into scene records on the fixture's heap and initializes the
 * sequence from them, which also registers its cameras and targets. The order of the groups
 * matters: it is the index that GetContent takes, and it decides which camera or target counts as
 * the first. Tests that change the selection call Update before reading the pose, since a stored
 * pose is not renewed by reading it.
 */
#include "Engine/Cinema/CinCamera.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinCoreTestUtil.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Cinema/Content/CinContent.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Cinema;
using NPackFile::CRecordHeap;

namespace {

constexpr float CIN_TEST_DEG = 3.1415927f / 180.0f;

CinTestTrack CinTestConstant(uint8_t type, float value) {
    return {type, {{0.0f, value, 0.0f, 0.0f}}, {}, {}};
}

// Angles are given in degrees, as the tracks hold them; the manager converts them to radians.
CinTestGroup CinTestCamera(uint64_t name, float x, float yaw, uint32_t flags = 0) {
    return {name, CONTENT_CAMERA, flags, {},
            {CinTestConstant(TRACK_POSITION_X, x), CinTestConstant(TRACK_YAW, yaw),
             CinTestConstant(TRACK_FIELD_OF_VIEW, 60.0f)}};
}

CinTestGroup CinTestTarget(uint64_t name, float x, float y, float weight) {
    return {name, CONTENT_CAMERA_TARGET, 0, {},
            {CinTestConstant(TRACK_POSITION_X, x), CinTestConstant(TRACK_POSITION_Y, y),
             CinTestConstant(TRACK_CAMERA_WEIGHT, weight)}};
}

class CinCameraTest : public testing::Test {
protected:
    CSequence& Make(std::vector<CinTestGroup> groups) {
        CinTestScene scene;
        scene.sequences = {{0x5, 10.0f, u"", 0, std::move(groups)}};
        const SceneDataV33* root = CinTestBuildScene(m_heap, scene);
        m_sequence.Initialize(nullptr, &root->sequence.Data()[0]);
        return m_sequence;
    }
    Token64 Current() {
        const CContent* camera = m_sequence.GetCameraManager().GetCurrentCamera();
        // 0 stands for no current camera, so the groups here use other names.
        return camera ? camera->GetName() : 0;
    }

    // Declared before the sequence and so destroyed after it: the sequence was initialized from
    // records on this heap.
    CRecordHeap m_heap;
    CSequence m_sequence;
};

TEST_F(CinCameraTest, WithoutACameraThereIsNoPose) {
    // The one group is no camera, so the manager's list is empty and Update returns before it
    // marks a pose as valid.
    Make({{0x1, CONTENT_UI_MARKER, 0, {}, {}}});
    EXPECT_FALSE(m_sequence.GetCameraManager().GetFrame(nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(m_sequence.GetCameraManager().GetPose(nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(CinCameraTest, TheFirstCameraGivesThePoseFromItsTracksInRadians) {
    Make({CinTestCamera(0xA, 100.0f, 90.0f), CinTestCamera(0xB, -5.0f, 0.0f)});
    Vec3 position, lookAt, up;
    // Pitch and roll start at 1, so the zeros expected below must have been written by GetPose.
    float fov = 0.0f, yaw = 0.0f, pitch = 1.0f, roll = 1.0f;
    ASSERT_TRUE(m_sequence.GetCameraManager().GetFrame(&position, &lookAt, &up, &fov));
    EXPECT_EQ(Current(), 0xAu);
    EXPECT_FLOAT_EQ(position.x, 100.0f);
    EXPECT_NEAR(fov, 60.0f * CIN_TEST_DEG, 1e-6f);
    // Yaw 90 degrees looks along +y, 1000 units on.
    EXPECT_NEAR(lookAt.x, 100.0f, 1e-3f);
    EXPECT_NEAR(lookAt.y, 1000.0f, 1e-3f);
    EXPECT_NEAR(up.z, -1.0f, 1e-6f);
    ASSERT_TRUE(m_sequence.GetCameraManager().GetPose(nullptr, &yaw, &pitch, &roll, nullptr));
    EXPECT_NEAR(yaw, 90.0f * CIN_TEST_DEG, 1e-6f);
    EXPECT_FLOAT_EQ(pitch, 0.0f);
    EXPECT_FLOAT_EQ(roll, 0.0f);
}

TEST_F(CinCameraTest, SelectionByTokenSkipsUnknownAndHiddenCamerasAndKeepsASoloOne) {
    Make({CinTestCamera(0xA, 1.0f, 0.0f), CinTestCamera(0xB, 2.0f, 0.0f),
          CinTestCamera(0xC, 3.0f, 0.0f, GROUP_FLAG_HIDDEN)});
    CCameraManager& cameras = m_sequence.GetCameraManager();
    // With no selection made, Update falls back to the first registered camera.
    cameras.Update();
    EXPECT_EQ(Current(), 0xAu);
    cameras.SelectCamera(0xB);
    EXPECT_EQ(Current(), 0xBu);
    cameras.SelectCamera(0x99);  // no camera of that name
    EXPECT_EQ(Current(), 0xBu);
    cameras.SelectCamera(0xC);  // hidden
    EXPECT_EQ(Current(), 0xBu);
    // GetFrame alone would still return the pose of 0xA with x = 1, because a valid pose is not
    // computed again; this Update takes x = 2 from 0xB.
    cameras.Update();
    Vec3 position;
    ASSERT_TRUE(cameras.GetFrame(&position, nullptr, nullptr, nullptr));
    EXPECT_FLOAT_EQ(position.x, 2.0f);
}

TEST_F(CinCameraTest, ASoloCameraWinsEverySelectionAndStaysCurrent) {
    Make({CinTestCamera(0xA, 1.0f, 0.0f), CinTestCamera(0xB, 2.0f, 0.0f, GROUP_FLAG_SOLO)});
    CCameraManager& cameras = m_sequence.GetCameraManager();
    // The search passes 0xA, which is neither named so nor solo, and stops at 0xB for its flag.
    cameras.SelectCamera(0x99);  // no camera of that name: the solo one answers
    EXPECT_EQ(Current(), 0xBu);
    cameras.SelectCamera(0xA);  // a current solo camera stays
    EXPECT_EQ(Current(), 0xBu);
}

TEST_F(CinCameraTest, TheSelectorCutsOnItsKeysAndOnSeeks) {
    // Cuts to 0xB at 1 s and to 0xA at 2 s, so 1.5 s lies under the first key and 2.5 s under the
    // second.
    CinTestGroup selector{0x50, CONTENT_CAMERA_SELECTOR, 0, {},
                          {{TRACK_CAMERA_CUTS, {}, {}, {CinTestTrigger(1.0f, 0, 0xB), CinTestTrigger(2.0f, 0, 0xA)}}}};
    Make({CinTestCamera(0xA, 1.0f, 0.0f), CinTestCamera(0xB, 2.0f, 0.0f), selector});
    m_sequence.Seek(1.5f);
    EXPECT_EQ(Current(), 0xBu);
    m_sequence.Seek(0.0f);  // before the first key: the first key
    EXPECT_EQ(Current(), 0xBu);
    m_sequence.Seek(2.5f);
    EXPECT_EQ(Current(), 0xAu);
    // The selector is the third group, hence index 2. 0xA is current before this call, so finding
    // 0xB shows that advancing the content cuts too, without a seek.
    m_sequence.GetContent(2)->Advance(0.5f, 1.5f);
    EXPECT_EQ(Current(), 0xBu);
}

TEST_F(CinCameraTest, TargetsAreNeverCamerasAndTheCameraAimsAtThem) {
    // The target comes first in the list, so neither its place nor the selection by its name below
    // may make it the camera.
    Make({CinTestTarget(0x70, 10.0f, 10.0f, 1.0f), CinTestCamera(0xA, 0.0f, 0.0f)});
    CCameraManager& cameras = m_sequence.GetCameraManager();
    EXPECT_EQ(cameras.GetTargetCount(), 1u);
    cameras.SelectCamera(0x70);
    cameras.Update();
    EXPECT_EQ(Current(), 0xAu);
    Vec3 lookAt, up;
    float yaw = 0.0f, pitch = 1.0f;
    ASSERT_TRUE(cameras.GetFrame(nullptr, &lookAt, &up, nullptr));
    EXPECT_FLOAT_EQ(lookAt.x, 10.0f);
    EXPECT_FLOAT_EQ(lookAt.y, 10.0f);
    ASSERT_TRUE(cameras.GetPose(nullptr, &yaw, &pitch, nullptr, nullptr));
    // From the origin to (10, 10) is 45 degrees, although the camera's own yaw track says 0.
    EXPECT_NEAR(yaw, 45.0f * CIN_TEST_DEG, 1e-6f);
    EXPECT_NEAR(pitch, 0.0f, 1e-6f);
    // The aim is level and the roll 0, so up stays straight.
    EXPECT_NEAR(up.z, -1.0f, 1e-5f);
}

TEST_F(CinCameraTest, SeveralTargetsGiveTheWeightedCentreWhenTheCameraAsks) {
    CinTestGroup camera = CinTestCamera(0xA, 0.0f, 0.0f);
    // A value other than 0 on this track asks for the centre; without it the camera would look at
    // the first target, (10, 0).
    camera.tracks.push_back({TRACK_CAMERA_LOOK_AT, {}, {{0.0f, 1.0f}}, {}});
    // The first two targets sum to (10 * 1, 30 * 0.5) = (10, 15) with a weight of 1.5. The last
    // one has weight but stands after the 0, and would pull the centre toward (99, 99) if it
    // counted.
    Make({camera, CinTestTarget(0x70, 10.0f, 0.0f, 1.0f), CinTestTarget(0x71, 0.0f, 30.0f, 0.5f),
          CinTestTarget(0x72, 0.0f, 0.0f, 0.0f), CinTestTarget(0x73, 99.0f, 99.0f, 1.0f)});
    Vec3 lookAt;
    ASSERT_TRUE(m_sequence.GetCameraManager().GetFrame(nullptr, &lookAt, nullptr, nullptr));
    // Summing stops at the first weight of 0.
    EXPECT_NEAR(lookAt.x, 10.0f / 1.5f, 1e-4f);
    EXPECT_NEAR(lookAt.y, 15.0f / 1.5f, 1e-4f);
}

TEST_F(CinCameraTest, TargetsWithoutWeightLeaveTheCameraItsOwnAngles) {
    // The weights sum to 0, so the aim is left alone: yaw 0 looks along +x, 1000 units on, and not
    // toward the target at y = 50.
    Make({CinTestCamera(0xA, 0.0f, 0.0f), CinTestTarget(0x70, 0.0f, 50.0f, 0.0f)});
    Vec3 lookAt;
    ASSERT_TRUE(m_sequence.GetCameraManager().GetFrame(nullptr, &lookAt, nullptr, nullptr));
    EXPECT_NEAR(lookAt.x, 1000.0f, 1e-3f);
    EXPECT_NEAR(lookAt.y, 0.0f, 1e-3f);
}

TEST_F(CinCameraTest, UnregisteringTheCurrentCameraClearsItAndTargetsCountDown) {
    Make({CinTestCamera(0xA, 0.0f, 0.0f), CinTestTarget(0x70, 0.0f, 50.0f, 1.0f)});
    CCameraManager& cameras = m_sequence.GetCameraManager();
    cameras.Update();
    // Unloading makes the content unregister itself from the manager, which must then drop its
    // pointer to the current camera.
    m_sequence.GetContent(0)->Unload();
    EXPECT_EQ(cameras.GetCurrentCamera(), nullptr);
    m_sequence.GetContent(1)->Unload();
    EXPECT_EQ(cameras.GetTargetCount(), 0u);
    m_sequence.GetContent(1)->Unload();  // twice: counted once
    EXPECT_EQ(cameras.GetTargetCount(), 0u);
    // Puts both contents back in the manager's lists, as Make had left them; registering alone
    // makes no camera current.
    cameras.RegisterCamera(m_sequence.GetContent(0));
    cameras.RegisterTarget(m_sequence.GetContent(1));
}

}  // namespace
