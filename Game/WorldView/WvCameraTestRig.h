#pragma once
// The rig's test fixture: a rig over the test world with the camera
// preferences it reads held at known values, and helpers that place it.

#include "Game/Pref/Pref.h"
#include "Game/WorldView/WvCamera.h"
#include "Game/WorldView/WvCameraTestWorld.h"

#include <gtest/gtest.h>

namespace WvCameraTest {

inline void WvExpectNear(const Vec3& a, const Vec3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Holds the camera preferences the rig reads at 0 while it lives.
class CWvPrefHold {
public:
    CWvPrefHold() {
        PrefInit();
        m_firstPerson = PrefGetFlag(PREF_FLAG_CAMERA_FIRST_PERSON);
        m_shake = PrefGetFlag(PREF_FLAG_CAMERA_SHAKE);
        PrefSetFlagInternal(PREF_FLAG_CAMERA_FIRST_PERSON, 0);
        PrefSetFlagInternal(PREF_FLAG_CAMERA_SHAKE, 0);
    }
    ~CWvPrefHold() {
        PrefSetFlagInternal(PREF_FLAG_CAMERA_FIRST_PERSON, m_firstPerson);
        PrefSetFlagInternal(PREF_FLAG_CAMERA_SHAKE, m_shake);
    }
    CWvPrefHold(const CWvPrefHold&) = delete;
    CWvPrefHold& operator=(const CWvPrefHold&) = delete;

private:
    int32_t m_firstPerson = 0;
    int32_t m_shake = 0;
};

class CWvRigFixture : public ::testing::Test {
protected:
    CWvRigFixture() {
        m_rig.SetWorld(&m_world);
        m_rig.Reset();
        m_rig.SetDistanceRange(1.0f, 10000.0f);
    }

    // Every value at its target after one frame: the center snaps, the
    // rates reach their targets within the second.
    void Settle(const Vec3& center, float distance, float pitch, float yaw, float roll = 0.0f) {
        m_rig.SetCenter(center);
        m_rig.ClampDistance(distance);
        m_rig.SetPitch(pitch);
        m_rig.SetYawTarget(yaw);
        m_rig.SetRollTarget(roll);
        m_rig.SetSnapDistance(0.0f);
        m_rig.Update(1.0f, 8.0f, WorldViewInt::Camera::CAMERA_FOV_DEFAULT);
    }

    CWvPrefHold m_prefs;
    CWvTestWorld m_world;
    WorldViewInt::Camera::CCamera m_rig;
};

}  // namespace WvCameraTest
