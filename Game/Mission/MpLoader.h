#pragma once
// The map portal loader: the one owner of the portal loader for the client
// context thread. It creates and destroys it, tells it which portal file
// belongs to a map (from content) and feeds it the controlled agent's
// position every frame. The view's map-load steps drive it through the
// mission clients' PortalLoader* entries, which forward here:
//   PortalLoaderCreate          MpLoaderCreate(AgentsGet())
//   PortalLoaderDestroy         MpLoaderDestroy()
//   PortalLoaderAdvance         Advance
//   PortalLoaderStartMap        OpenMap
//   PortalLoaderIsManifestReady IsReady
//   PortalLoaderPreparePosition PreloadModelsAt
//   PortalLoaderAreModelsDone   AreModelsLoaded
//   PortalLoaderMapComplete     ReleaseModels
//   PortalLoaderGetPreloadCount ModelPreloadCount
// Client context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

namespace Agent {
class IAgents;
}
namespace PortalLoader {
class IPortalLoader;
}

class IMapPortalContext {
public:
    // The controlled agent's position, or (0, 0, 0) without one, and the
    // frame's elapsed time.
    virtual void Advance(float elapsed) = 0;
    // Opens the map's portal file (the map's content is loaded).
    virtual void OpenMap(uint32_t mapId) = 0;
    // Queues the models of the start point at the position; whether any
    // were queued.
    virtual bool PreloadModelsAt(const Vec3& position) = 0;
    // Every queued model has loaded.
    virtual bool AreModelsLoaded() = 0;
    virtual void ReleaseModels() = 0;
    virtual uint32_t ModelPreloadCount() = 0;
    // The portal file is read and nothing is pending.
    virtual bool IsReady() = 0;

protected:
    ~IMapPortalContext() = default;
};

// Once per process while the view runs; a second create keeps the first
// loader. agents is not owned and outlives the loader. manager, when given,
// is the portal loader driven instead of one of its own (the caller keeps
// it, and it outlives the loader).
void MpLoaderCreate(Agent::IAgents* agents, PortalLoader::IPortalLoader* manager = nullptr);
void MpLoaderDestroy();
// Null (after the assertion) while no loader exists.
IMapPortalContext* MpLoaderGet();
