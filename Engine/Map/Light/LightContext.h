#pragma once
// Map module 9 (docs/map-lights.md): owns every placed light of a map. It
// reads chunk "lght", keeps the lights by guid in load order and in a
// static broadphase, lets the lights inside a square around the focus hold
// their heavy resources, advances them once per frame and puts the file's
// colours and intensities back when the map resets.

#include "Engine/Map/Light/Light.h"
#include "Engine/Map/MapModuleApi.h"
#include "Services/Broadphase/Broadphase.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CIGrCamera;
class CIGrScene;
class IPackFile;
namespace NMap {
class IMap;
}

namespace MapLightNs {

// Half the side of the square around the focus whose lights are advanced.
inline constexpr float LIGHT_QUERY_HALF_SIZE = 15360.0f;

// The process-wide light clock: the sum of the elapsed times of every
// context's updates since the last context was made. Curves read it.
float LightGetTime();

// The tool side of the module (nothing of its own yet).
class IMapLightContextTool : public ::IMapLight {};

class IMapLightContext : public IMapLightContextTool {
public:
    // With null the first light, else the one after previous (load order);
    // null after the last.
    virtual MapLightNs::IMapLight* GetNextLight(MapLightNs::IMapLight* previous) = 0;
    virtual MapLightNs::IMapLight* FindLight(uint64_t guid) = 0;
    // Reads chunk "lght" (none: no lights); answers 1.
    virtual uint32_t Load(IPackFile* packFile) = 0;
    virtual void RestoreInitialValues() = 0;
    virtual void SetScene(CIGrScene* scene) = 0;
};

// The lights' broadphase: the static broadphase with its caching query and
// the table of lights by broadphase id (slot 0 always empty).
class CMapBroadphase {
public:
    CMapBroadphase() = default;
    ~CMapBroadphase();
    CMapBroadphase(const CMapBroadphase&) = delete;
    CMapBroadphase& operator=(const CMapBroadphase&) = delete;

    // From serialized data (empty: an empty broadphase); the table grows to
    // maxId slots. Asserts it is set up once.
    void SetUp(uint32_t bytes, const uint8_t* data, uint32_t maxId, IBroadphaseQueryNotify* notify);
    void Destroy();
    // The light at id, null for an empty slot or an id past the table.
    CBaseLight* Get(uint32_t id) const { return id < m_broadPhaseItems.size() ? m_broadPhaseItems[id] : nullptr; }
    // Stores a loaded light at its stored id: false (Error line) when the id
    // is 0 or past the table.
    bool Place(CBaseLight* light);
    // Moves a light with an id; gives one to a light without.
    void UpdateItem(CBaseLight* light);
    void SetQueryBox(const BroadphaseRect& box);
    IBroadphaseCachingQuery* GetQuery() const { return m_query; }
    uint32_t GetItemCount() const { return uint32_t(m_broadPhaseItems.size()); }

private:
    BroadphaseRect m_queryBox = {};
    IBroadphase* m_broadphase = nullptr;
    IBroadphaseCachingQuery* m_query = nullptr;
    bool m_filled = false;  // the static broadphase holds its boxes
    std::vector<CBaseLight*> m_broadPhaseItems = {nullptr};
};

class CLightContext final : public IMapLightContext, public IBroadphaseQueryNotify {
public:
    explicit CLightContext(NMap::IMap* map);
    ~CLightContext() override;
    CLightContext(const CLightContext&) = delete;
    CLightContext& operator=(const CLightContext&) = delete;

    // The map's frame step (the light update) and reset.
    void Advance(const Vec3& focus, float dt, float timeOfDay) override;
    void ResetForVisit() override { RestoreInitialValues(); }

    MapLightNs::IMapLight* GetNextLight(MapLightNs::IMapLight* previous) override;
    MapLightNs::IMapLight* FindLight(uint64_t guid) override;
    uint32_t Load(IPackFile* packFile) override;
    void RestoreInitialValues() override;
    void SetScene(CIGrScene* scene) override;

    // An item entered / left the query square.
    int TestItem(uint32_t id) override;
    void OnItemLost(uint32_t id) override;

    // Called by the lights when their position, box or points change.
    void UpdateLightBroadphase(CBaseLight* light);
    // With no chunk: an empty broadphase.
    void SetUpEmpty();

    CIGrScene* GetScene() const { return m_scene; }
    const CMapBroadphase& GetBroadphase() const { return m_broadphase; }
    uint32_t GetLightCount() const { return uint32_t(m_lights.size()); }

private:
    void DestroyLights();
    // Takes a light read from the file into the tables.
    void AddLight(std::unique_ptr<CBaseLight> light);
    void LoadChunk(const PackMapLights& chunk);

    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
    IMapModule* m_environment = nullptr;
    IMapModule* m_toolFs = nullptr;
    std::unordered_map<uint64_t, CLightInitialValues> m_initialValues;
    CMapBroadphase m_broadphase;
    std::vector<std::unique_ptr<CBaseLight>> m_lights;  // load order
    std::unordered_map<uint64_t, CBaseLight*> m_lightsByGuid;
};

}  // namespace MapLightNs

// The module table's procedures. Never fails: a map without "lght" has no
// lights.
IMapModule* LightCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);
// Copies "lght" (version 16) unchanged for full and client maps: 1 when done
// (also without the chunk), 0 for a server map.
uint32_t LightCopyChunk(IPackFile* source, IPackFile* target, uint32_t mapType);
