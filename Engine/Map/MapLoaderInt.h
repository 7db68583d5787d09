#pragma once
// What a loader reads through and from where its modules come: the asset
// service, the clock and the process-wide module registry, or a test's own.

#include "Engine/Map/MapLoader.h"
#include "Services/Asset/Asset.h"

#include <cstdint>

class CMapModuleRegistry;

struct MapLoaderSetup {
    FAssetGetInfo getInfo = AssetGetInfo;
    FAssetLoad load = AssetLoad;
    // Milliseconds of a monotonic clock.
    uint64_t (*clockMs)() = nullptr;
    const CMapModuleRegistry* registry = nullptr;  // null: the process-wide one
    // How long destruction waits for a read that has not completed.
    uint32_t readWaitMs = 10000;
};

IMapLoader* MapLoaderCreateWith(const char16_t* name, uint32_t mapType, CIGrScene* scene,
                                const MapRect& rect, const MapLoaderSetup& setup);

// The create parameters' map size when a map has no parameters chunk.
inline constexpr float MAP_LOADER_DEFAULT_DIM = 6144.0f;
inline constexpr unsigned MAP_LOADER_NAME_CHARS = 260;
