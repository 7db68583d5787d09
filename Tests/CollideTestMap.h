#pragma once
// A map for the calling thread whose collision module is a scene over a
// recording world, for tests of the scene's users that cannot include the
// map's headers.

#include <cstdint>

class ICollideSceneNotify;

// Makes the map the thread's (deleting any before).
void CollideTestMapCreate();
void CollideTestMapDestroy();
// Whether the listener is registered with the map's scene, and its priority.
bool CollideTestMapFindNotify(const ICollideSceneNotify* notify, int32_t* priority);
// Advances the map's scene; answers its step counter.
uint32_t CollideTestMapAdvance(float seconds);
