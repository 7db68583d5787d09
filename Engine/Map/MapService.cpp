// What the view asks of the map, answered by the thread's map and its
// loader.

#include "Engine/Map/Map.h"

#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Collide/CollideScene.h"
#include "Kits/Physics/Physics.h"
#include "Engine/Map/MapLoader.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/MapPerf/MapPerf.h"
#include "Engine/Map/MapPrefs.h"

#include <vector>

namespace {

// One map file loading for the view; the loaded map becomes the thread's.
class CMapServiceLoader final : public Map::ILoader {
public:
    explicit CMapServiceLoader(IMapLoader* loader) : m_loader(loader) {}
    CMapServiceLoader(const CMapServiceLoader&) = delete;
    CMapServiceLoader& operator=(const CMapServiceLoader&) = delete;

    uint32_t GetState() override { return uint32_t(m_loader->GetState()); }
    void Advance(uint32_t budget) override { m_loader->Advance(budget); }
    void SetMap() override {
        if (m_loader->GetState() == MAP_LOADER_DONE)
            MapThunkSetMap(m_loader->TakeMap());
    }
    void Release() override {
        m_loader->Release();
        delete this;
    }

private:
    ~CMapServiceLoader() = default;

    IMapLoader* m_loader;
};

class CMapService final : public Map::IService {
public:
    bool IsMapCreated() override { return MapThunkIsMapCreated(); }
    void DestroyMap() override { MapThunkDestroyMap(); }
    Vec3 GetViewPosition() override {
        Vec3 position = {};
        if (NMap::IMap* map = MapThunkGetMap())
            map->GetView(&position, nullptr, nullptr);
        return position;
    }
    const char16_t* GetFileName() override {
        NMap::IMap* map = MapThunkGetMap();
        return map ? map->GetName() : nullptr;
    }
    void ResetForReuse() override {
        if (NMap::IMap* map = MapThunkGetMap())
            map->ResetForReentry();
    }
    // The client's map draws into a render scene of its own, which its
    // modules find on the map from its creation on.
    Map::ILoader* Load(const char16_t* fileName) override {
        CIGrScene* scene = GrSceneCreate();
        IMapLoader* loader = MapLoaderCreate(fileName, MAP_TYPE_CLIENT, scene, {0.0f, 0.0f, 0.0f, 0.0f});
        scene->DecRef();
        return new CMapServiceLoader(loader);
    }
    void Prefetch(const Vec3& position, float radius, const Vec3& down) override {
        NMap::IMap* map = MapThunkGetMap();
        if (!map)
            return;
        const Vec3 target = position + down * radius;
        map->PrefetchView(position, target, down, true);
        map->PrefetchAhead(position, target, down);
    }
    float GetProgress() override {
        NMap::IMap* map = MapThunkGetMap();
        return map ? map->GetLoadProgress() : 0.0f;
    }
    void TakeDefData(const uint8_t* data, uint32_t bytes) override {
        m_values.defData.assign(data, data + (data ? bytes : 0));
    }
    void SetSceneConstants() override { m_values.sceneConstantsSet = true; }
    void SetId(uint32_t mapId) override { m_values.mapId = mapId; }
    void Start() override { m_values.started = true; }
    void BeginRuntime() override { m_values.runtime = true; }
    void SetPref(uint32_t pref, int32_t value) override { MapPrefSet(pref, uint32_t(value)); }
    void ApplyPrefs() override { MapPrefsApply(MapThunkGetMap()); }
    // The kit's memory goes to the collision arena before any kit object
    // exists; the scene of the map steps with the game.
    void ConfigureCollision() override { PhysMemoryStart(); }
    void AdvanceCollision(float gameStep) override {
        if (ICollideScene* scene = CollideSceneGet())
            scene->Advance(gameStep);
    }
    // The performance probe is the performance tool while it drives the
    // camera.
    bool ProbeIsActive() override { return MapPerfToolDrivesCamera(); }
    bool ProbeTakeCamera(Vec3* position, Vec3* target) override {
        if (!MapPerfToolDrivesCamera())
            return false;
        Vec3 up;
        float fovY;
        MapPerfToolGetView(position, target, &up, &fovY);
        return true;
    }

private:
    // What the view hands over for the map's later modules.
    struct MapServiceValues {
        std::vector<uint8_t> defData;
        uint32_t mapId = 0;
        bool sceneConstantsSet = false;
        bool started = false;
        bool runtime = false;
    };
    MapServiceValues m_values;
};

}  // namespace

Map::IService* MapServiceGet() {
    static CMapService s_mapService;
    return &s_mapService;
}
