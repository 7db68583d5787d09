#pragma once
// What the environment's drawn systems (sky cards, cloud layers) share:
// made when live and missing for an owner that is an environment context,
// while the environment has records and a device is available; destroyed
// when not live.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Map/Environment/EnvContext.h"

namespace NMap::IEnv {

// T has a default constructor and Init(scene, environment, context).
template <class T>
void EnvSystemSetLive(T** system, bool live, bool hasRecords, const CIEnvironment* environment, IEnvOwner* owner) {
    if (!live) {
        delete *system;
        *system = nullptr;
        return;
    }
    // Without a device (tools, servers) there is nothing to draw.
    if (*system || !hasRecords || !owner || !GrDeviceIsAvailable())
        return;
    CEnvContext* context = owner->GetEnvContext();
    if (!context)
        return;
    *system = new T();
    (*system)->Init(context->GetScene(), environment, context);
}

}  // namespace NMap::IEnv
