/*
 * Checks the drive functions on a single sphere body that is never simulated: each case resets the
 * body, makes one call and reads back the velocity and position it left. The expected speeds are
 * therefore the gap times 25, with no effect from gravity or contacts.
 */
#include "Engine/Map/Collide/CoDrive.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace MapCollide;

namespace {

// Gives each test a fresh dynamic sphere at {1, 2, 3}. The kit's memory is started before the
// shape and body are created, and both are released at the end.
class CoDriveTest : public ::testing::Test {
protected:
    CoDriveTest() {
        PhysMemoryStart();
        m_shape = PhysShapeCreateSphere(0.5f);
        PhysBodyInfo info;
        info.layer = 3;
        info.shape = m_shape;
        info.position = {1, 2, 3};
        info.mass = 1.0f;
        info.motionType = PHYS_MOTION_DYNAMIC;
        info.quality = PHYS_QUALITY_MOVING;
        m_body = CPhysBody::Create(info);
    }
    ~CoDriveTest() override {
        PhysRelease(m_body);
        PhysRelease(m_shape);
    }

    CPhysShape* m_shape;
    CPhysBody* m_body;
};

TEST_F(CoDriveTest, PositionsAreReachedInOneStepOrJumpedTo) {
    struct Case {
        Vec3 offset;
        bool driving;
        Vec3 velocity;
        Vec3 position;  // after the call, relative to the start
    };
    // Offsets are scaled by 25 per axis: -0.4 becomes -10 and 0.3 becomes 7.5, a speed of 12.5 and
    // well below the jump limit.
    const Case cases[] = {
        {{1, 0, 0}, true, {25, 0, 0}, {0, 0, 0}},
        {{0, -0.4f, 0.3f}, true, {0, -10, 7.5f}, {0, 0, 0}},
        // 32.5 units a second is above sqrt(1024.64) = 32.01: placed at once.
        {{1.3f, 0, 0}, false, {0, 0, 0}, {1.3f, 0, 0}},
        // Within 0.01 in every axis: there.
        {{0.005f, -0.009f, 0}, false, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Undoes the previous case, which may have moved the body or left it with a speed.
        m_body->SetPosition({1, 2, 3});
        m_body->SetLinearVelocity({0, 0, 0});
        const Vec3 target = {1 + c.offset.x, 2 + c.offset.y, 3 + c.offset.z};
        EXPECT_EQ(CollideDriveToPosition(m_body, target), c.driving) << c.offset.x;
        const Vec3 velocity = m_body->GetLinearVelocity();
        EXPECT_NEAR(velocity.x, c.velocity.x, 1e-4f);
        EXPECT_NEAR(velocity.y, c.velocity.y, 1e-4f);
        EXPECT_NEAR(velocity.z, c.velocity.z, 1e-4f);
        const Vec3 position = m_body->GetPosition();
        EXPECT_NEAR(position.x, 1 + c.position.x, 1e-5f);
        EXPECT_NEAR(position.y, 2 + c.position.y, 1e-5f);
    }
}

TEST_F(CoDriveTest, RotationsTurnAtTheAngleOverOneStep) {
    struct Case {
        float angle;  // about z
        bool negate;  // the same rotation as -q
        bool driving;
        float spin;   // wanted angular velocity about z
    };
    // 0.4 rad in one step is 10 rad/s, and its negated quaternion must give the same spin rather
    // than the long way round. The 0.0005 case would give 0.0125 if it were driven, more than the
    // tolerance of 1e-3, so the zero is really tested.
    const Case cases[] = {
        {0.4f, false, true, 10.0f},
        {0.4f, true, true, 10.0f},
        {-0.2f, false, true, -5.0f},
        // Below 0.001 rad: none.
        {0.0005f, false, false, 0.0f},
        {0.0f, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        m_body->SetTransform({MATH_QUAT_IDENTITY, {1, 2, 3}});
        m_body->SetAngularVelocity({0, 0, 0});
        Quat target = {0, 0, std::sin(c.angle / 2), std::cos(c.angle / 2)};
        if (c.negate)
            target = {-target.x, -target.y, -target.z, -target.w};
        EXPECT_EQ(CollideDriveToRotation(m_body, target), c.driving) << c.angle;
        const Vec3 spin = m_body->GetAngularVelocity();
        EXPECT_NEAR(spin.z, c.spin, 1e-3f) << c.angle;
        EXPECT_NEAR(spin.x, 0.0f, 1e-5f);
    }
}

} // namespace
