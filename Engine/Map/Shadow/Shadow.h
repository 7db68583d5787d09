#pragma once
// Map module 19, "Shadow": the map's baked shadow map (chunk "shad" in the
// map pack or in the map's shadow file named by chunk "shex"), shown
// through a texture window round the camera, and the near shadow pass of
// the higher shadow qualities (docs/baked-shadows.md).

#include "Engine/Map/MapModule.h"
#include "Engine/Map/MapModuleApi.h"
#include "Core/Platform/Common/Thread.h"

class CIGrScene;
class IPackFile;

class IShadowContext : public IMapShadow, public IRefCount {
public:
    // Loads the baked shadow map; always 1 (a map without one, or with one
    // that cannot be used, draws without baked shadows).
    virtual uint32_t LoadShadows(IPackFile* packFile) = 0;
    // Writes chunk "shad" version 1 of the loaded map (nothing without
    // tiles); always 1.
    virtual uint32_t SaveShadows(IPackFile* writer) = 0;
    // The scene the near shadow camera draws.
    virtual void SetScene(CIGrScene* scene) = 0;
};

// The module's create procedure.
IMapModule* ShadowCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);
