#pragma once
// Loading a map file over frames: read, check its map type, bring its chunks
// up to date, make the map, then its modules in dependency order within a
// time budget per call.

#include "Core/Platform/Common/Thread.h"
#include "Engine/Map/MapModule.h"

#include <cstdint>

class CIGrScene;

namespace NMap {
class IMap;
}

// States of a loader.
enum : int32_t {
    MAP_LOADER_CONSTRUCTING = 0,
    MAP_LOADER_READING = 1,
    MAP_LOADER_PARSED = 2,
    MAP_LOADER_CREATING = 3,
    MAP_LOADER_DONE = 4,
    MAP_LOADER_FAILED = 5,
};

class IMapLoader : public IRefCount {
public:
    // 1 once the loader is done or failed, else 0.
    virtual uint32_t Advance(uint32_t budgetMs) = 0;
    virtual int32_t GetState() = 0;
    // Modules made over the modules of the map type.
    virtual float GetLoadProgress() = 0;
    // Hands over the finished map; asserts there is one.
    virtual NMap::IMap* TakeMap() = 0;
};

// The view's loader: map type 1, its scene, a zero rectangle. Never null.
IMapLoader* MapLoaderCreate(const char16_t* name, uint32_t mapType, CIGrScene* scene,
                            const MapRect& rect);
