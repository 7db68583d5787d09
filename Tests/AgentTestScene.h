#pragma once
// A collision scene over the real kit (the colliders' test box, 6144 game
// units square) and dynamic colliders in it, for the agent world's tests,
// which cannot include the map's headers.

#include "Core/Basics/Math.h"
#include "Core/Basics/Point3f.h"

#include <cstdint>

class ICollider;
class ICollideScene;
class IColliderNotify;

ICollideScene* AgentTestSceneCreate();
void AgentTestSceneDestroy(ICollideScene* scene);
// One fixed step of 40 ms.
void AgentTestSceneStep(ICollideScene* scene);
// The section recorded for the object id, or -1.
int32_t AgentTestSceneObjectSection(ICollideScene* scene, uint64_t objectId);

// A box collider of the radius at the position, not yet in the scene; null
// outside the scene.
ICollider* AgentTestDynamicCreate(ICollideScene* scene, const Point3f& at, IColliderNotify* notify, float radius);
void AgentTestDynamicEnter(ICollider* collider);
void AgentTestDynamicLeave(ICollider* collider);
void AgentTestDynamicDestroy(ICollider* collider);
Vec3 AgentTestDynamicPosition(ICollider* collider);
// Whether its body is in the kit world (not held back by a batch).
bool AgentTestDynamicInKitWorld(ICollider* collider);
bool AgentTestColliderHasPhantom(ICollider* collider);
