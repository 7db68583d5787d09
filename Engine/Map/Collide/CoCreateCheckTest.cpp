// Collider creation refuses sizes out of bounds, non-finite angles and
// points outside the scene's broad-phase box instead of building bodies the
// kit cannot place.

#include "Engine/Map/Collide/CoCreateCheck.h"

#include "Engine/Map/Collide/CoCharacter.h"
#include "Engine/Map/Collide/CoDynamic.h"
#include "Engine/Map/Collide/CoKeyframed.h"
#include "Engine/Map/Collide/CoSimpleClient.h"
#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Tests/AssertCatcher.h"
#include "Tests/CollideTestMap.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

using namespace MapCollide;

namespace {

// NaN fails every ordered comparison while infinity passes a lower bound, so the cases try both.
constexpr float kCreateCheckNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kCreateCheckInf = std::numeric_limits<float>::infinity();

// Game units; the map's scene has a broad-phase box of -192 to 192 kit
// units on each axis.
struct CreateCheckCase {
    const char* name;
    Point3f position;
    float height;
    float radius;
    bool placeable;
    // A dynamic collider takes the radius alone.
    bool dynamic;
};

// Rows with a bad height still expect a dynamic collider, because that creation is not given the
// height. The largest size itself is allowed, and 3e38 is finite but far over it. In the last row
// 6200 / 32 = 193.75 kit units, just past the box's 192.
const CreateCheckCase kCreateCheckCases[] = {
    {"inside", {320, 320, -64, 0}, 96, 32, true, true},
    {"zero size", {320, 320, -64, 0}, 0, 0, true, true},
    {"largest size", {320, 320, -64, 0}, COLLIDE_MAX_COLLIDER_SIZE, COLLIDE_MAX_COLLIDER_SIZE, true, true},
    {"height over the largest", {320, 320, -64, 0}, COLLIDE_MAX_COLLIDER_SIZE * 2, 32, false, true},
    {"huge radius", {320, 320, -64, 0}, 96, 3e38f, false, false},
    {"height not a number", {320, 320, -64, 0}, kCreateCheckNan, 32, false, true},
    {"infinite radius", {320, 320, -64, 0}, 96, kCreateCheckInf, false, false},
    {"negative radius", {320, 320, -64, 0}, 96, -1, false, false},
    {"x not a number", {kCreateCheckNan, 320, -64, 0}, 96, 32, false, false},
    {"infinite z", {320, 320, kCreateCheckInf, 0}, 96, 32, false, false},
    {"past the broad phase", {6200, 320, -64, 0}, 96, 32, false, false},
};

class CoCreateCheckTest : public ::testing::Test {
protected:
    CoCreateCheckTest() {
        CollideTestMapCreate();
        // The cast gives null when there is no scene or it is of another type, so each test
        // asserts the pointer before using it.
        m_scene = dynamic_cast<CCollideScene*>(CollideSceneGet());
    }
    ~CoCreateCheckTest() override { CollideTestMapDestroy(); }

    CCollideScene* m_scene = nullptr;
    // Alive from before the map is created until after it is destroyed, since members are built
    // before the constructor's body and destroyed after the destructor's.
    CAssertCatcher m_asserts;
};

TEST_F(CoCreateCheckTest, PlaceableOnlyWithABoundedSizeInsideTheBroadPhase) {
    ASSERT_NE(m_scene, nullptr);
    for (const CreateCheckCase& c : kCreateCheckCases)
        EXPECT_EQ(CollideColliderPlaceable(*m_scene, c.position, c.height, c.radius), c.placeable) << c.name;
}

// Runs each row through four kinds of creation, so the answer of CollideColliderPlaceable and what
// the creations really do cannot drift apart. Each collider is destroyed before the next is made,
// so they do not pile up at the same position.
TEST_F(CoCreateCheckTest, EachCreationMakesAColliderExactlyWhenPlaceable) {
    ASSERT_NE(m_scene, nullptr);
    for (const CreateCheckCase& c : kCreateCheckCases) {
        CColliderCharacter* character = CollideCreateCharacter(0, c.position, c.height, c.radius, 45, nullptr);
        EXPECT_EQ(character != nullptr, c.placeable) << c.name;
        if (character)
            character->Destroy();
        CColliderCharacterSimpleClient* simple =
            CollideCreateCharacterSimpleClient(m_scene, 0, c.position, c.height, c.radius, 45, nullptr);
        EXPECT_EQ(simple != nullptr, c.placeable) << c.name;
        if (simple)
            simple->Destroy();
        // The mass is a valid 1 throughout, so only the position and radius can cause a refusal.
        IColliderDynamic* dynamic = CollideCreateDynamic(m_scene, c.position, nullptr, c.radius, 1);
        EXPECT_EQ(dynamic != nullptr, c.dynamic) << c.name;
        if (dynamic)
            dynamic->DestroyCollider();
        // The row's radius serves as the box's half width, and its angles are all zero, so only
        // the size and position decide.
        IColliderKeyframed* box =
            CollideCreateKeyframedBox(m_scene, c.position, {0, 0, 0}, 7, c.radius, c.height, 0, 0, nullptr);
        EXPECT_EQ(box != nullptr, c.placeable) << c.name;
        if (box)
            box->Destroy();
    }
}

// The position is good in each row and each refused row has one bad value, so a refusal points to
// that value. Twice the largest size stands for a finite radius that is still too big.
TEST_F(CoCreateCheckTest, ADynamicColliderNeedsAFiniteMassAndABoundedRadius) {
    ASSERT_NE(m_scene, nullptr);
    const struct {
        float radius;
        float mass;
        bool made;
    } cases[] = {
        {16, 1, true}, {16, kCreateCheckNan, false}, {16, kCreateCheckInf, false},
        {kCreateCheckNan, 1, false}, {-1, 1, false}, {COLLIDE_MAX_COLLIDER_SIZE * 2, 1, false},
    };
    for (const auto& c : cases) {
        IColliderDynamic* dynamic = CollideCreateDynamic(m_scene, {320, 320, -64, 0}, nullptr, c.radius, c.mass);
        EXPECT_EQ(dynamic != nullptr, c.made) << c.radius << " " << c.mass;
        if (dynamic)
            dynamic->DestroyCollider();
    }
}

TEST_F(CoCreateCheckTest, AKeyframedBoxNeedsFiniteAngles) {
    ASSERT_NE(m_scene, nullptr);
    // Each row spoils a different angle, so a check that skips one of the three would let a box
    // through. Size and position are valid.
    const Vec3 angles[] = {{kCreateCheckNan, 0, 0}, {0, kCreateCheckInf, 0}, {0, 0, -kCreateCheckInf}};
    for (const Vec3& turn : angles)
        EXPECT_EQ(CollideCreateKeyframedBox(m_scene, {320, 320, -64, 0}, turn, 7, 32, 32, 0, 0, nullptr), nullptr)
            << turn.x << " " << turn.y << " " << turn.z;
}

}  // namespace
