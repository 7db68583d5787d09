// The scene over the physics kit: its layer pairs and its steps in the
// kit's own times.

#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Kits/Physics/Physics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the collision scene against the physics kit itself: first the layer table alone, then a
// scene over a kit world. The second test adds a moving, turning sphere through a batch, runs one
// frame and compares the kit's times and the sphere's poses with values worked out by hand. It
// starts the kit's memory before making the scene, and takes the sphere's body out of the world
// before giving up its own references.
TEST(CollideSceneWorldTest, TheLayerPairsCollideAndNothingElse) {
    CPhysLayerTable table;
    MapCollide::CollideSceneSetLayerPairs(&table);
    struct Case {
        unsigned a, b;
        bool collide;
    };
    // Layer 0 is left out of the disabled mask, so it keeps its collisions, even with itself. For
    // layer 9 the partner mask 0xC6 has bits 1, 2, 6 and 7, so 9 meets 6 but not 3; layer 15 is in
    // no pair.
    const Case cases[] = {
        {11, 1, true},  {12, 2, true},  {13, 8, true},  {14, 3, true},  {4, 6, true},
        {5, 7, true},   {9, 1, true},   {9, 6, true},   {9, 3, false},  {10, 2, true},
        {10, 1, false}, {3, 1, true},   {3, 2, true},   {3, 3, false},  {1, 2, false},
        {11, 12, false}, {12, 9, false}, {15, 1, false}, {0, 0, true},  {0, 17, true},
        {14, 0, true},  {6, 7, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.IsCollisionEnabled(c.a, c.b), c.collide) << c.a << " " << c.b;
        EXPECT_EQ(table.IsCollisionEnabled(c.b, c.a), c.collide) << c.b << " " << c.a;
    }
}

TEST(CollideSceneWorldTest, TheKitWorldStepsWithTheScene) {
    PhysMemoryStart();
    const MapCollide::CollideSceneSetup setup = {
        {0.0f, 0.0f, 6144.0f, 6144.0f}, {0.0f, 0.0f, 6144.0f, 6144.0f}, {0.0f, 0.0f, -10.0f},
        {192.0f, 192.0f, 10.0f}};
    std::unique_ptr<MapCollide::CCollideScene> scene(MapCollide::CollideSceneNew(nullptr, setup));
    CPhysWorld* world = scene->GetWorld()->GetKitWorld();
    // Later lines read through world, so the test stops here if there is no kit world.
    ASSERT_NE(world, nullptr);
    const Aabb box = world->GetBroadphaseAabb();
    EXPECT_FLOAT_EQ(box.min.x, -192.0f);
    EXPECT_FLOAT_EQ(box.max.z, 202.0f);

    CPhysShape* sphere = PhysShapeCreateSphere(1.0f);
    PhysBodyInfo info;
    info.layer = 3;
    info.shape = sphere;
    info.position = {10.0f, 10.0f, 0.0f};
    info.mass = 1.0f;
    info.motionType = PHYS_MOTION_DYNAMIC;
    info.quality = PHYS_QUALITY_MOVING;
    CPhysBody* body = CPhysBody::Create(info);
    body->SetLinearVelocity({1.0f, 0.0f, 0.0f});
    body->SetAngularVelocity({0.0f, 0.0f, 1.0f});
    scene->BatchBegin();
    scene->AddEntity(body);
    EXPECT_EQ(body->GetWorld(), nullptr);
    scene->BatchEnd();
    EXPECT_EQ(body->GetWorld(), world);

    scene->Advance(0.1f);
    EXPECT_NEAR(world->GetSolverTime(), 0.12f, 1e-5);
    EXPECT_NEAR(world->GetCurrentTime(), 0.1f, 1e-5);
    EXPECT_NEAR(world->GetInterpolationFactor(), scene->InterpolationFactor(), 1e-4);
    // Three steps of 0.04 s at 1 kit unit per second; the render-time pose
    // is halfway between the last two steps.
    EXPECT_NEAR(body->GetPosition().x, 10.12f, 1e-3);
    EXPECT_NEAR(scene->InterpolatedPosition(body).x, 10.10f, 1e-3);
    EXPECT_NEAR(scene->ExtrapolatePosition({1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}).x, 0.02f, 1e-4);
    // 0.08 and 0.12 rad about z, blended linearly: z = (sin 0.04 + sin 0.06) / 2.
    const Quat rotation = scene->InterpolatedRotation(body);
    EXPECT_NEAR(rotation.z, 0.049977f, 2e-4);
    // A quaternion holds half angles, so w = (cos 0.04 + cos 0.06) / 2.
    EXPECT_NEAR(rotation.w, 0.998700f, 2e-4);

    std::vector<uint8_t> text;
    scene->DumpKitMemory(&text);
    const std::string dump(text.begin(), text.end());
    // rfind from position 0 can match at the start alone, so 0 means the dump begins with this
    // text.
    EXPECT_EQ(dump.rfind("Collision memory: ", 0), 0u) << dump;
    EXPECT_EQ(dump.back(), '\n');

    scene->RemoveEntityUnbatched(body);
    EXPECT_EQ(body->GetWorld(), nullptr);
    PhysRelease(body);
    PhysRelease(sphere);
}

}  // namespace
