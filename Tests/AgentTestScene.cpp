// The agent world's test scene over the kit.

#include "Tests/AgentTestScene.h"

#include "Engine/Map/Collide/CoDynamic.h"
#include "Engine/Map/Collide/CollideSceneInt.h"
#include "Engine/Map/Collide/CollideTestUtil.h"
#include "Kits/Physics/Physics.h"

namespace {

// The cast is unchecked, so the scene must really be a CCollideScene, as the ones from
// AgentTestSceneCreate are; another implementation would be undefined behaviour.
MapCollide::CCollideScene* AgentTestSceneOf(ICollideScene* scene) {
    return static_cast<MapCollide::CCollideScene*>(scene);
}

// Also unchecked: pass only colliders that came from AgentTestDynamicCreate.
IColliderDynamic* AgentTestDynamicOf(ICollider* collider) {
    return static_cast<IColliderDynamic*>(collider);
}

}  // namespace

ICollideScene* AgentTestSceneCreate() {
    // Comes first because the scene created next is built over the kit.
    PhysMemoryStart();
    return MapCollide::CollideSceneNew(nullptr, CollideTest::COLLIDE_TEST_SETUP);
}

void AgentTestSceneDestroy(ICollideScene* scene) {
    // Deletes through the concrete type, so the pointer must not be used afterwards.
    delete AgentTestSceneOf(scene);
}

void AgentTestSceneStep(ICollideScene* scene) {
    scene->Advance(MapCollide::COLLIDE_STEP_SECONDS);
}

int32_t AgentTestSceneObjectSection(ICollideScene* scene, uint64_t objectId) {
    return scene->GetObjectSection(objectId);
}

ICollider* AgentTestDynamicCreate(ICollideScene* scene, const Point3f& at, IColliderNotify* notify, float radius) {
    return MapCollide::CollideCreateDynamic(AgentTestSceneOf(scene), at, notify, radius, 1.0f);
}

void AgentTestDynamicEnter(ICollider* collider) {
    AgentTestDynamicOf(collider)->EnterScene();
}

void AgentTestDynamicLeave(ICollider* collider) {
    AgentTestDynamicOf(collider)->LeaveScene();
}

void AgentTestDynamicDestroy(ICollider* collider) {
    AgentTestDynamicOf(collider)->DestroyCollider();
}

Vec3 AgentTestDynamicPosition(ICollider* collider) {
    return AgentTestDynamicOf(collider)->GetWorldPosition();
}

bool AgentTestDynamicInKitWorld(ICollider* collider) {
    // Only the last link may be null here. The collider must already have its base and its rigid
    // body, since neither is tested before it is followed.
    return collider->GetColliderBase()->GetRigidBody()->GetWorld() != nullptr;
}

bool AgentTestColliderHasPhantom(ICollider* collider) {
    // A missing phantom gives false, but a missing base is not handled.
    return collider->GetColliderBase()->GetVisibilityPhantom() != nullptr;
}
