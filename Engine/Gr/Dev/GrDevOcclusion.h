#pragma once
// The device's occlusion services over the occlusion kit: counted set-up
// of the shared unit-box test model, and object placement and enabling
// that wait while visibility is being resolved and apply afterwards.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Kits/Occlusion/OcclusionKit.h"

#include <cstdint>

class CIGrScene;

// The first user makes the test model (0, 0, 0)-(1, 1, 1); the last frees it.
void GrDevOcclusionAcquire();
void GrDevOcclusionRelease();
// Null while no user holds the services.
const Umbra::Model* GrDevGetOcclusionModel();

// Resolving brackets: while open, placement and enabling are queued; the
// close applies the queue in order.
void IGrDeviceUmbraBeginResolve();
void IGrDeviceUmbraEndResolve();
bool IGrDeviceUmbraIsResolving();

// The unit box scaled by max - min per axis (each at least 1) and moved to
// min, in the scene's cell for the box (no cell without a scene).
void IGrDeviceUmbraSetObjectBox(Umbra::Object* object, CIGrScene* scene, const Vec3& min,
                                const Vec3& max);
// Sets property 0; 2 for enable, 1 for disable.
uint32_t IGrDeviceUmbraSetObjectEnabled(Umbra::Object* object, bool enable);
// Frees the object with any change still queued for it.
void IGrDeviceUmbraReleaseObject(Umbra::Object* object);
