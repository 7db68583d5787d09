#pragma once
// One run of arbitrary bytes as a floor's records, discovered sectors and
// paged image tables through the world-map renderer, for the fuzz program
// (WorldMapRendererFuzz.cpp) and the replay of its seeds. The input: view
// width and height (2 bytes each), floor width, height and id (4 each), the
// map's rectangle (4 floats) and continent rectangle (4 words), a sector
// count (1 byte, at most 8) and per sector a point count (1 byte, at most
// 16) and its points (float pairs, map units), two words of discovered
// bits, a zoom and a centre (3 floats), a floor to ask for (4 bytes); what
// is left is the table file every image and interior opens (the asset
// back end below serves it for any name). Missing bytes read as zero. The
// renderer advances, zooms, changes floor, converts and draws; it must keep
// its mask and chunks within their bounds, and a floor without discovered
// sectors must have an empty mask. A breach makes Run answer false.

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Services/PagedImage/PagedImage.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapCommon.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapManager.h"
#include "Services/Asset/Asset.h"
#include "Services/SerialLoader/SerialLoader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace WorldMap {

inline const uint8_t* s_worldMapFuzzTable = nullptr;
inline uint32_t s_worldMapFuzzTableSize = 0;

inline bool WorldMapFuzzGetInfo(const char16_t*, uint32_t* size) {
    *size = s_worldMapFuzzTableSize;
    return true;
}

class CWorldMapFuzzRecord final : public CLoadRecordFailable {
public:
    using CLoadRecordFailable::CLoadRecordFailable;

private:
    ~CWorldMapFuzzRecord() override = default;
};

// Delivers the table bytes at once, for any file.
inline void WorldMapFuzzLoad(const char16_t*, uint32_t size, void* buffer, ILoadNotify* notify,
                             ILoadHandle** handle) {
    auto* record = new CWorldMapFuzzRecord(buffer, size, notify);
    record->AddRef();
    *handle = record;
    LoadRecordBegin(record);
    std::memcpy(buffer, s_worldMapFuzzTable, std::min(size, s_worldMapFuzzTableSize));
    LoadRecordComplete(record);
}

class CWorldMapFuzzReader {
public:
    CWorldMapFuzzReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    template <class T>
    T Read() {
        T value{};
        const size_t bytes = std::min(sizeof(T), m_size - std::min(m_at, m_size));
        if (bytes) {
            std::memcpy(&value, m_data + m_at, bytes);
        }
        m_at += sizeof(T);
        return value;
    }
    const uint8_t* Rest() const { return m_at < m_size ? m_data + m_at : nullptr; }
    size_t RestSize() const { return m_at < m_size ? m_size - m_at : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

inline bool WorldMapFuzzRun(const uint8_t* data, size_t size) {
    CWorldMapFuzzReader in(data, size);
    const WorldMapViewSize view{in.Read<uint16_t>(), in.Read<uint16_t>()};
    WorldMapFloorRecord floors[2] = {};
    WorldMapFloorRecord& floor = floors[0];
    floor.width = in.Read<uint32_t>();
    floor.height = in.Read<uint32_t>();
    floor.floorId = in.Read<int32_t>();
    WorldMapMapRecord map{};
    map.mapRect = {in.Read<float>(), in.Read<float>(), in.Read<float>(), in.Read<float>()};
    map.continentRect = {in.Read<uint32_t>(), in.Read<uint32_t>(), in.Read<uint32_t>(), in.Read<uint32_t>()};
    map.mapId = 1;
    const uint32_t sectorCount = std::min<uint32_t>(in.Read<uint8_t>(), 8);
    std::vector<std::vector<Vec2>> polygons(sectorCount);
    std::vector<WorldMapSectorRecord> sectors(sectorCount);
    for (uint32_t s = 0; s < sectorCount; ++s) {
        const uint32_t points = std::min<uint32_t>(in.Read<uint8_t>(), 16);
        for (uint32_t p = 0; p < points; ++p) {
            polygons[s].push_back({in.Read<float>(), in.Read<float>()});
        }
        sectors[s] = {polygons[s].data(), points, {}, s * 7};  // bit indices 0, 7, ..., 49
    }
    map.sectors = sectors.data();
    map.sectorCount = sectorCount;
    WorldMapDiscoveredState state;
    state.bits.Add(in.Read<uint32_t>());
    state.bits.Add(in.Read<uint32_t>());
    state.map = &map;
    const float zoom = in.Read<float>();
    const Vec2 centre{in.Read<float>(), in.Read<float>()};
    const int32_t requested = in.Read<int32_t>();
    s_worldMapFuzzTable = in.Rest();
    s_worldMapFuzzTableSize = static_cast<uint32_t>(std::min<size_t>(in.RestSize(), 1u << 20));

    const WorldMapInteriorRecord interior{u"fuzz/interior", 5, 2.0f};
    const uint32_t w = floor.width;
    const uint32_t h = floor.height;
    for (uint32_t level = 0; level < WORLD_MAP_DETAIL_LEVELS; ++level) {
        floor.layerImages[level] = {u"fuzz/a", w >> level, h >> level, u"fuzz/b", w >> (level + 1), h >> (level + 1)};
    }
    floor.coverageImages = {u"fuzz/a", w >> 5, h >> 5, u"fuzz/b", w >> 5, h >> 5};
    floor.clampedView = {0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)};
    floor.fogImage = u"fuzz/fog";
    floor.maps = &map;
    floor.mapCount = 1;
    floor.interiors = &interior;
    floor.interiorCount = 1;
    floors[1] = floor;
    floors[1].floorId = requested;
    floors[1].maps = nullptr;
    floors[1].mapCount = 0;
    const WorldMapContinentRecord continent{floors, 2};

    bool held = true;
    {
        auto renderer = std::make_unique<CWorldMapManager>(view);
        renderer->SetContinent(&continent, floor.floorId);
        renderer->SetDiscoveredState(state);
        renderer->SetZoom(zoom, centre, true);
        renderer->ShowInterior(5, WORLD_MAP_INTERIOR_FLAG_DIM);
        for (int frame = 0; frame < 8 && held; ++frame) {
            renderer->Advance(centre, 0.05f);
            renderer->Render();
            if (frame == 2) {
                renderer->RequestFloor(requested);
                renderer->ZoomOutLevel(centre, false);
            }
            for (int32_t level = -1; level < static_cast<int32_t>(WORLD_MAP_ZOOM_LEVELS); ++level) {
                const ImgDims count = renderer->GetLevel(level)->GetChunkCount();
                held = held && count.x <= WORLD_MAP_CHUNKS_PER_AXIS_MAX && count.y <= WORLD_MAP_CHUNKS_PER_AXIS_MAX &&
                       renderer->GetLevel(level)->GetChunkTotal() <= size_t(count.x) * count.y;
            }
        }
        Vec2 out;
        renderer->MapToContinent(&out, centre, nullptr);
        renderer->ContinentToMap(&out, centre, nullptr);
        renderer->HideInterior();
        // Forgetting every sector leaves an empty mask.
        WorldMapDiscoveredState none;
        none.map = &map;
        renderer->SetDiscoveredState(none);
        const std::vector<uint8_t>* mask = renderer->GetMaskImage();
        if (mask) {
            held = held && mask->size() == size_t(WORLD_MAP_MASK_SIZE) * WORLD_MAP_MASK_SIZE &&
                   std::find(mask->begin(), mask->end(), uint8_t(255)) == mask->end();
        }
        held = held && !renderer->IsAnyDiscoveredSectorIn({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    }
    PagedImageDrain(0);
    GrTextureCheckPending();  // loads that finished after their texture went
    GrModelFlushFrees();
    return held;
}

}  // namespace WorldMap
