// The demonstration set's world-map artwork: the floor of the Mainland
// continent drawn from above, map 15's and map 16's terrain where the map
// layout puts them (Apps/ContentPack/Demo/Demo.txt), the sea with the
// land about the region round them on the overview.

#include "Apps/AssetContent/ContentDemo.h"

#include "Apps/MapPack/MapPack.h"
#include "Apps/PagedImagePack/PagedImagePackWorldMap.h"
#include "Apps/ToolFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// The sea, the land about the region (a rounded shore a little wider than
// the region's maps) and the overlay's parchment.
constexpr uint32_t kContentDemoSea = 0xFF2E5A86u;
constexpr uint32_t kContentDemoLand = 0xFF6E8E52u;
constexpr uint32_t kContentDemoParchment = 0xFFD8C8A0u;
constexpr float kContentDemoShoreReach = 900.0f;

uint32_t ContentDemoWorldMapBackdrop(float x, float y) {
    // The land: within reach of the maps' rectangles, its shore waved.
    const float* rect = CONTENT_DEMO_WORLD_MAP_LAND;
    const float dx = std::max({rect[0] - x, 0.0f, x - rect[2]});
    const float dy = std::max({rect[1] - y, 0.0f, y - rect[3]});
    const float wave = 120.0f * std::sin(x / 310.0f) * std::cos(y / 270.0f);
    return std::hypot(dx, dy) + wave < kContentDemoShoreReach ? kContentDemoLand : kContentDemoSea;
}

bool ContentDemoWorldMapReadMap(const std::string& path, SMapPackDesc* desc) {
    std::string text, error;
    if (ToolReadText(path.c_str(), &text, &error) && MapPackParse(text, desc, &error))
        return true;
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    return false;
}

// A map's terrain across its continent rectangle (u, v from its top-left
// corner: the map's minimum x and maximum y).
SPagedImagePackWorldMapPart ContentDemoWorldMapPart(std::shared_ptr<const SMapPackDesc> desc,
                                                    const uint32_t rect[4]) {
    SPagedImagePackWorldMapPart part;
    std::copy(rect, rect + 4, part.rect);
    part.color = [desc](float u, float v) {
        const float x = desc->rect[0] + u * (desc->rect[2] - desc->rect[0]);
        const float y = desc->rect[3] - v * (desc->rect[3] - desc->rect[1]);
        return MapPackTerrainMapColor(*desc, x, y);
    };
    return part;
}

}  // namespace

bool ContentDemoWorldMapFloor(const std::string& sourceDir, const ContentDemoSources& sources,
                              SPagedImagePackWorldMap* floor) {
    auto map15 = std::make_shared<SMapPackDesc>();
    auto map16 = std::make_shared<SMapPackDesc>();
    if (!ContentDemoWorldMapReadMap(sourceDir + "/" + sources.map15, map15.get()) ||
        !ContentDemoWorldMapReadMap(sourceDir + "/" + sources.map16, map16.get()))
        return false;
    floor->size[0] = floor->size[1] = CONTENT_DEMO_WORLD_MAP_SIDE;
    floor->backdrop = ContentDemoWorldMapBackdrop;
    floor->overlay = kContentDemoParchment;
    floor->parts = {ContentDemoWorldMapPart(map15, CONTENT_DEMO_WORLD_MAP_MAP15_RECT),
                    ContentDemoWorldMapPart(map16, CONTENT_DEMO_WORLD_MAP_MAP16_RECT)};
    return true;
}

bool ContentDemoWorldMapFiles(const std::string& sourceDir, const ContentDemoSources& sources,
                              std::vector<ContentDemoFile>* files) {
    SPagedImagePackWorldMap floor;
    if (!ContentDemoWorldMapFloor(sourceDir, sources, &floor))
        return false;
    std::vector<SPagedImagePackFile> built;
    std::string error;
    if (!PagedImagePackWorldMapBuild(floor, CONTENT_DEMO_WORLD_MAP_FILE_ID, &built, &error)) {
        std::fprintf(stderr, "world map: %s\n", error.c_str());
        return false;
    }
    for (SPagedImagePackFile& file : built) {
        const uint32_t table = file.fileId - CONTENT_DEMO_WORLD_MAP_FILE_ID;
        const std::string name = table < PAGED_IMAGE_PACK_WORLD_MAP_TABLES
                                     ? "WorldMapTable" + std::to_string(table) + ".pgtb"
                                     : "WorldMapPage" + std::to_string(table) + ".qtex";
        ContentDemoAdd(file.fileId, name, std::move(file.bytes), files);
    }
    return true;
}
