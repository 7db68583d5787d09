#pragma once
// Tests without a graphics device: while a CMmTestRenderers lives, every
// render manager made draws with a renderer that draws nothing and keeps
// its zoom and floors (the world map model's test renderer).

#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"
#include "Game/WorldMapModel/WmmTestUtil.h"

class CMmTestRenderers {
public:
    CMmTestRenderers() { MmRenderManagerSetRendererCreate(Create); }
    ~CMmTestRenderers() { MmRenderManagerSetRendererCreate(nullptr); }
    CMmTestRenderers(const CMmTestRenderers&) = delete;
    CMmTestRenderers& operator=(const CMmTestRenderers&) = delete;

    static IWorldMapRenderer* Create(const WorldMapViewSize&) { return new WorldMapModel::CWmmTestRenderer; }
};
