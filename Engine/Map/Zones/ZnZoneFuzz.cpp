// Arbitrary bytes as a client map's pack file through the map's chunk
// filters and the zone context: chunk "zon2" read into definitions, zones,
// pages and the zones' broadphase; a few frames of the view at points near
// and far (chunks growing and leaving the ring), collections of every kind
// over the map and over a small square, the prefetch and its progress, the
// debug switches; then the same bytes through the strip procedure into an
// empty client map file.
#include "Core/Platform/Common/Error.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapFuzzPack.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/Zones/ZnContext.h"
#include "Services/Packfile/PackFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// An assertion of the zone code is a finding (the abort keeps the input);
// the renderer's and the models', without a device, are not.
void ZnFuzzAssert(const char* expression, const char* file, unsigned line) {
    if (!std::strstr(file, "Map/Zones/"))
        return;
    fprintf(stderr, "ZnZoneFuzz: assertion \"%s\" failed at %s:%u\n", expression, file, line);
    abort();
}

// The map's rectangle: 16 x 16 chunks round the origin.
class CZnFuzzParams final : public IMapParams {
public:
    void ClearFlags(uint32_t) override {}
    uint32_t GetFlags() override { return 0; }
    const uint8_t* GetGuid() override { return m_guid; }
    const MapRect* GetRect() override { return &m_rect; }
    void SetFlags(uint32_t) override {}
    void SetRect(const MapRect&) override {}

private:
    uint8_t m_guid[16] = {};
    MapRect m_rect = {-12288.0f, -12288.0f, 12288.0f, 12288.0f};
};

const CMapModuleRegistry& ZnFuzzRegistry() {
    static CMapModuleRegistry s_registry;
    if (!s_registry.IsComplete())
        MapModuleRegistryFill(&s_registry, 0, nullptr);
    return s_registry;
}

void ZnFuzzExercise(MapZone::CIZoneContext* context) {
    context->DisableModels();
    const Vec3 eyes[] = {{0, 0, 0}, {1600, 0, 0}, {-9000, 7000, 0}, {1e6f, 0, 0}, {0, 0, 0}};
    const float ranges[] = {15360.0f, 3000.0f, 0.0f, 15360.0f, 6000.0f};
    for (size_t i = 0; i < std::size(eyes); ++i)
        context->Advance(0.25f, eyes[i], {}, ranges[i], i == 0 ? uint32_t(MapZone::ZONE_ADVANCE_END_PREFETCH) : 0u);
    for (uint32_t flags : {1u, 2u, 4u}) {
        TFArray<MapZone::PlacementInstance> out;
        context->CollectPlacements(out, {}, flags);
        context->CollectPlacements(out, {-500.0f, -500.0f, 700.0f, 900.0f}, flags);
    }
    MapPrefetchView view = {};
    view.farDistance = 8000.0f;
    context->PrefetchView(view);
    context->GetLoadProgress();
    context->CycleDebugDisplay();
    context->SetFadeByDistance(true);
    context->SetVisible(false);
    context->ApplyPrefs();
    context->Advance(0.25f, {3000, 3000, 0}, {}, 15360.0f, MapZone::ZONE_ADVANCE_END_PREFETCH);
    for (MapZone::CIZone* zone = context->NextZone(nullptr); zone; zone = context->NextZone(zone))
        context->FindZone(zone->id);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(ZnFuzzAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    if (IPackFile* file = MapFuzzOpenClientPack(data, size)) {
        NMap::CMap map(u"maps/fuzz", MAP_TYPE_CLIENT, MAP_PROJECT_MAP, &ZnFuzzRegistry());
        map.ReserveModules(MODULE_COUNT_MAX - 1);
        map.SetModule(MAP_MODULE_PARAMS, new CZnFuzzParams);
        const MapModuleCreateParams params = {};
        std::unique_ptr<IMapModule> module(MapZone::ZoneContextCreate(&map, &params, file));
        if (module)
            ZnFuzzExercise(static_cast<MapZone::CIZoneContext*>(module.get()));
        module.reset();
        IPackFile* target = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, MAP_PROJECT_MAP));
        MapZone::ZoneContextStrip(file, target, MAP_TYPE_CLIENT);
        target->Release();
        file->Release();
    }
    return 0;
}
