/*
 * Gives controller tests a complete surrounding in which outside answers come from plain public
 * fields. A test sets fields on the world and environment, builds a controller on the fixture's
 * camera, calls it and reads the rig's targets back. The camera and the environment share one
 * CWorld, so both see the same hits and ground. SetUp must have created the tweaker before the
 * environment is asked for the field of view, and TearDown undoes the two in reverse order.
 */
#pragma once
// The camera controllers' tests: a rig over a world of set hits and heights,
// an environment whose every answer the test sets, and the tweaker.

#include "Engine/Map/Collide/CoShapeSphere.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/WorldView/WvCamera.h"
#include "Game/WorldView/WvCameraTestRig.h"
#include "Game/WorldView/WvControls.h"
#include "Game/WorldView/WvTweaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace ControlTest {

// A sphere that is never swept itself: the world answers for it.
class CSphere final : public ICollideShapeSphere {
public:
    // Reference counting does nothing because the sphere is a member of CWorld; releasing it must
    // not free it.
    void Release() override {}
    void AddRef() override {}
    uint32_t GetRefCount() const override { return 1; }
    // Always the debug cameras' radius, whatever radius CreateSphere was asked for.
    float GetRadius() override { return WorldViewInt::Camera::CONTROL_DEBUG_SPHERE_RADIUS; }
    void GetPenetrations(const Point3f& position, std::vector<MapCollide::CollidePenetration>* out) override {}
    uint32_t HasPenetration(const Point3f& position) override { return 0; }
    // The casts return 0 and leave their outputs untouched; hits come from CWorld::Sweep.
    uint32_t CastFirst(const Point3f& from, const Point3f& to, CollideHit* hit) override { return 0; }
    uint32_t CastAll(const Point3f& from, const Point3f& to, uint32_t layerMask,
                     std::vector<CollideHit>* hits) override {
        return 0;
    }
    uint32_t CastAll(const Point3f& from, const Point3f& to, std::vector<CollideHit>* hits) override { return 0; }
};

// An agent on the ground wide enough for the rig's centre sphere.
class CAgent final : public IAgent {
public:
    uint32_t GetCategory() const override { return AGENT_CATEGORY_DYNAMIC; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return 1; }
    uint32_t GetCreationValue() const override { return 0; }
    uint32_t GetType() const override { return AGENT_TYPE_GADGET; }
    float GetHeight() const override { return height; }
    Vec3 GetVelocity() override { return velocity; }
    Vec3 GetPosition() override { return position; }
    float GetRadius() const override { return 30.0f; }

    Vec3 position{0.0f, 0.0f, 0.0f};
    Vec3 velocity{0.0f, 0.0f, 0.0f};
    float height = 0.0f;
};

// A visual of that agent, shown where the agent is.
class CVisual final : public IAvAgent {
public:
    IAgent* GetAgent() override { return &agent; }
    const char16_t* GetDisplayName() override { return nullptr; }
    // The centre and target point are the agent's position itself, with no height added, so
    // expected values need no offset.
    Vec3 GetCenter() override { return agent.position; }
    Vec3 GetTargetPoint() override { return agent.position; }
    Vec3 GetForward() override { return forward; }
    // Derived from forward so that the two can't disagree: (1, 0, 0) gives 0 and (0, 1, 0) gives a
    // quarter turn.
    float GetYaw() override { return std::atan2(forward.y, forward.x); }
    Vec3 GetVelocity() override { return agent.velocity; }
    Vec3 GetPosition() override { return agent.position; }

    // Held by value, and GetAgent hands out its address, so the visual must outlive whatever keeps
    // that pointer. Tests move the visual by changing agent.position.
    CAgent agent;
    Vec3 forward{1.0f, 0.0f, 0.0f};
};

// Every sweep answers the set hits; the ground is at the set height.
class CWorld final : public WorldViewInt::Camera::ICameraWorld {
public:
    bool IsCameraAvailable() override { return true; }
    float GetHeight(const Vec3& point) override { return height; }
    // Every call hands out the same member, ignoring the radius, so the world must outlive its
    // users.
    ICollideShapeSphere* CreateSphere(float radius) override { return &sphere; }
    // Replaces the contents of the list instead of appending, and ignores the path: a second sweep
    // in another direction meets the same hits again.
    void Sweep(ICollideShapeSphere* shape, const Vec3& from, const Vec3& to, std::vector<CollideHit>* out) override {
        *out = hits;
    }
    // A test puts the sphere's centre at the hit directly into the hit's position.
    Vec3 HitCenter(const CollideHit& hit) override { return hit.position; }
    bool IsCameraPassThrough(ICollider* owner) override { return false; }
    bool GetToolView(Vec3* eye, Vec3* center, Vec3* up, float* fov) override { return false; }

    CSphere sphere;
    std::vector<CollideHit> hits;
    // Down is positive z, so infinity puts the ground endlessly far below and the minimum height
    // above it never takes effect until a test sets a value.
    float height = std::numeric_limits<float>::infinity();
};

// Questions are answered from the fields below, and commands only leave a record there: prints
// counts calls, while mapModule, viewport and pathRecording hold the last value set.
class CEnvironment final : public WorldViewInt::Camera::IControlEnvironment {
public:
    Vec3 GetControlledFacing() override { return facing; }
    Vec3 GetControlledMoveDirection() override { return move; }
    Vec2 GetRightStick() override { return stick; }
    // Bit n of prefFlags answers flag n, so prefFlags = 8 turns on flag 3 alone. Flags from 64 up
    // answer false, since shifting a 64-bit value that far is undefined.
    bool GetPrefFlag(uint32_t flag) override { return flag < 64 && (prefFlags & (uint64_t(1) << flag)) != 0; }
    uint32_t GetDebugKeys() override { return keys; }
    float GetDebugSpeed() override { return speed; }
    void PrintCamera() override { ++prints; }
    // Reads the live tweaker, so a change shows at once without smoothing. The zoom range below is
    // a separate field that tweaker changes don't reach.
    float GetSmoothedFov() override { return CameraSettings()->GetFov(); }
    Vec2 GetSmoothedZoomRange() override { return zoomRange; }
    // Writes the battle even when the answer is false, so callers have to go by the return value.
    bool GetBattle(WorldViewInt::Camera::ControlBattle* out) override {
        *out = battle;
        return hasBattle;
    }
    WorldViewInt::Camera::ICameraWorld* GetWorld() override { return world; }
    void SetDebugMapModule(bool on) override { mapModule = on; }
    void SetViewport(float x0, float y0, float x1, float y1) override { viewport = {x0, y0, x1, y1}; }
    void SetPathRecording(bool on) override { pathRecording = on; }
    IAvAgent* GetTrackedAgent() override { return nullptr; }
    // The bone and attach point queries answer false and leave their outputs untouched, so
    // controllers take their path for absent model data.
    bool GetBoneHeight(IAvAgent* agent, uint64_t token, float* height) override { return false; }
    bool GetBonePosition(IAvAgent* agent, uint64_t token, Vec3* position) override { return false; }
    bool GetAttachPosition(IAvAgent* agent, uint32_t token, uint32_t flags, Vec3* position) override {
        return false;
    }
    uint32_t GetRace(IAvAgent* agent) override { return race; }

    Vec3 facing{0.0f, 0.0f, 0.0f};
    Vec3 move{0.0f, 0.0f, 0.0f};
    Vec2 stick{0.0f, 0.0f};
    uint64_t prefFlags = 0;
    uint32_t keys = 0;
    float speed = 1.0f;
    int prints = 0;
    // Equal to the range SetUp gives the rig, so a controller that puts back the settings' zoom
    // limits ends at the starting ones.
    Vec2 zoomRange{75.0f, 450.0f};
    bool hasBattle = false;
    WorldViewInt::Camera::ControlBattle battle{};
    WorldViewInt::Camera::ICameraWorld* world = nullptr;
    bool mapModule = false;
    MathRect viewport{-1.0f, -1.0f, 1.0f, 1.0f};
    bool pathRecording = false;
    uint32_t race = 0;
};

// The camera preferences off, the tweaker at its defaults, the environment
// installed, and a rig 150 away looking along +x, 13 degrees down, within
// the default zoom range.
class CFixture : public testing::Test {
protected:
    // The range and the view are set after Reset so that they are what the test starts from.
    void SetUp() override {
        CameraTweakerCreate();
        m_previous = WorldViewInt::Camera::ControlSetEnvironment(&environment);
        environment.world = &world;
        camera.SetWorld(&world);
        camera.Reset();
        camera.SetDistanceRange(75.0f, 450.0f);
        LookFrom(0.0f, -0.2268928f, 150.0f);
    }
    // The environment goes back first because it reads the tweaker. Controllers local to a test
    // body are already destroyed by now, so their destructors still had both.
    void TearDown() override {
        WorldViewInt::Camera::ControlSetEnvironment(m_previous);
        CameraTweakerDestroy();
    }
    // The rig looks at (100, 0, -50) along a yaw and pitch from a distance.
    void LookFrom(float yaw, float pitch, float distance) {
        Vec3 center{100.0f, 0.0f, -50.0f};
        // A unit vector. Z grows downward, hence the minus: at 13 degrees down and a distance of
        // 150, the eye is at about (-46.2, 0, -83.7), above and behind the centre.
        Vec3 view{std::cos(yaw) * std::cos(pitch), std::sin(yaw) * std::cos(pitch), -std::sin(pitch)};
        camera.LookAt(center - view * distance, center, WorldViewInt::Camera::CONTROL_FIXED_FOV);
    }
    WorldViewInt::ICameraTweaker* Tweaker() { return CameraSettings(); }

    WvCameraTest::CWvPrefHold prefs;
    // Declared before the camera and so destroyed after it, because the camera and the environment
    // hold pointers to this world.
    CWorld world;
    CEnvironment environment;
    WorldViewInt::Camera::CCamera camera;

private:
    // Put back in TearDown, since the installed environment is a member that dies with the
    // fixture.
    WorldViewInt::Camera::IControlEnvironment* m_previous = nullptr;
};

}  // namespace ControlTest
