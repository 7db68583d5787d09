#pragma once
// Map module 5 "Decal" (docs/map-decals.md): owns the map's engine decal
// manager, loads the map's static decals from chunk "dcal", remembers each
// loaded decal's starting on/off state, forwards the map's decal operations
// and the frame step, and is the decals' world: it hands out the scene and
// gathers the triangles of the props and the ground a decal lies on. Map
// thread only.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Engine/Decal/DecalManager.h"
#include "Engine/Map/MapModuleApi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IPackFile;
namespace NMap {
class IMap;
}
namespace MapPropNs {
class IPropContextTool;
}

// Engine decal flags of map decals beside the decal objects' own
// (DECAL_FLAG_*), kept with the decal and read by the world.
enum : uint32_t {
    MAP_DECAL_FLAG_0 = 0x10000,
    MAP_DECAL_FLAG_ANIMATED = 0x20000,
    MAP_DECAL_FLAG_NO_TERRAIN = 0x40000,    // gathers no ground triangles
    MAP_DECAL_FLAG_NO_PROPS = 0x80000,      // gathers no prop triangles
    MAP_DECAL_FLAG_ALWAYS_SHOWN = 0x100000, // placed even while MAP_PREF_DECALS is 0
    MAP_DECAL_FLAG_10 = 0x200000,
};

// Bit of MapModuleCreateParams::flags: the module is made without loading
// its chunk.
inline constexpr uint32_t MAP_DECAL_CREATE_FLAG_NO_LOAD = 0x1;
// The ground a decal may touch lies within this margin of its sphere.
inline constexpr float MAP_DECAL_TERRAIN_MARGIN = 192.0f;
// The batch key of a decal without a material file.
inline constexpr uint32_t MAP_DECAL_BATCH_KEY_NONE = 0xFFFFFFFFu;

// The material description of a decal: an empty name stands for none.
struct MapDecalMaterial {
    std::u16string materialFile;
    std::vector<std::u16string> textureFiles;
    std::vector<uint32_t> constantTokens;
    std::vector<Vec4> constantValues;  // one a token
};

struct MapDecalUvSet {
    Vec2 scale = {1.0f, 1.0f};
    Vec2 offset = {0.0f, 0.0f};
};

struct MapDecalAnimation {
    uint32_t enabled = 0;
    Vec2 translation = {0.0f, 0.0f};  // texture widths per second
    Vec2 scaleRangeX = {1.0f, 1.0f};  // min, max
    Vec2 scaleRangeY = {1.0f, 1.0f};
    Vec2 scaleSpeed = {0.0f, 0.0f};
    float rotation = 0.0f;  // radians per second
};

// What AddDecal places.
struct MapDecalDef {
    Vec3 position = {0.0f, 0.0f, 0.0f};
    Vec3 extents = {0.0f, 0.0f, 0.0f};   // half extents
    Vec3 rotation = {0.0f, 0.0f, 0.0f};  // Euler angles in radians
    MapDecalMaterial material;
    MapDecalUvSet uv0;
    MapDecalUvSet uv1;
    MapDecalAnimation animation;
    TFArray<uint64_t> propIds;  // the props the decal lies on
    float surfaceBias = 0.0f;   // the draw order of the decal's group
    float lifeTime = 0.0f;      // 0: kept until removed
    uint32_t flags = 0;         // DECAL_FLAG_* and MAP_DECAL_FLAG_*
    uint8_t projection = 0;     // DECAL_PROJECTION_*
    uint32_t type = DECAL_TYPE_STATIC;
    uint64_t surfaceId = 0;
};

// The batch key of a definition: the byte hash of its material description
// and of flag 0x8, MAP_DECAL_BATCH_KEY_NONE without a material file.
uint32_t MapDecalBatchKey(const MapDecalMaterial& material, uint32_t flags);

// What the map and its modules ask of module 5 beyond IMapDecal (whose
// ApplyPrefs, ResetForVisit and Advance are the module's nothing,
// ReapplyDecalStates and Update).
class IMapDecalContext : public IMapDecal {
public:
    // The id the engine decal manager answers (DECAL_ID_INVALID as u64 when
    // it refused).
    virtual uint64_t AddDecal(const MapDecalDef& def, uint64_t id) = 0;
    virtual void RemoveDecal(uint64_t id) = 0;
    // Static decals only (the id's type bit set).
    virtual void SetDecalEnabled(uint64_t id, uint32_t enabled) = 0;
    virtual void RemoveDecalsInBox(const Vec3& minimum, const Vec3& maximum) = 0;
    virtual void RemoveAllDecals() = 0;
    // A prop's model has loaded: the decals refused earlier over the box
    // (centre, full size) that lie on that prop (any prop for 0) are placed
    // again when their props are ready.
    virtual void RefreshPropDecals(const Vec3& centre, const Vec3& size, uint64_t propId) = 0;
    virtual void ReapplyDecalStates() = 0;
    virtual void Update(float dt, const Vec3& eye, float distance) = 0;
    // Reads chunk "dcal"; true (a missing chunk holds no decals).
    virtual bool LoadDecals(IPackFile* packFile) = 0;
};

class CMapDecalManager final : public IMapDecalContext, public IDecalWorld {
public:
    explicit CMapDecalManager(NMap::IMap* map);
    ~CMapDecalManager() override;
    CMapDecalManager(const CMapDecalManager&) = delete;
    CMapDecalManager& operator=(const CMapDecalManager&) = delete;

    // IMapDecal
    IDecalContext* GetDecalContext() override { return &m_decals; }
    void Advance(float dt, const Vec3& eye, float range) override { Update(dt, eye, range); }
    void ApplyPrefs() override {}
    void ResetForVisit() override { ReapplyDecalStates(); }

    // IMapDecalContext
    uint64_t AddDecal(const MapDecalDef& def, uint64_t id) override;
    void RemoveDecal(uint64_t id) override;
    void SetDecalEnabled(uint64_t id, uint32_t enabled) override;
    void RemoveDecalsInBox(const Vec3& minimum, const Vec3& maximum) override;
    void RemoveAllDecals() override;
    void RefreshPropDecals(const Vec3& centre, const Vec3& size, uint64_t propId) override;
    void ReapplyDecalStates() override;
    void Update(float dt, const Vec3& eye, float distance) override;
    bool LoadDecals(IPackFile* packFile) override;

    // IDecalWorld: placement asks for the triangles of the decal's props
    // (all of them ready, or it is refused) and of the ground near it.
    uint32_t GatherTriangles(const Vec3& centre, float radius, const Transform& frame, const uint64_t* propIds,
                             uint32_t propCount, uint32_t decalFlags, std::vector<Vec3>* triangles) override;
    CIGrScene* GetScene() override { return m_scene; }
    uint32_t ShouldRebuild(const uint64_t* propIds, uint32_t propCount) override;

    // The stored on/off state of a loaded decal, or null.
    const uint8_t* FindDecalState(uint64_t id) { return m_states.Find(id); }
    unsigned GetDecalStateCount() const { return m_states.Count(); }
    // visit (id, stored flag) for every loaded decal, in bucket order.
    template <class FVisit>
    void ForEachDecalState(FVisit visit) {
        for (unsigned i = 0; i < m_states.Capacity(); ++i)
            if (m_states.IsUsed(i))
                visit(m_states.KeyAt(i), m_states.ValueAt(i));
    }

private:
    // Whether every prop is found and its first model ready; when all are,
    // their triangles are appended.
    bool AttachToProps(const uint64_t* propIds, uint32_t propCount, std::vector<Vec3>* triangles);
    // Whether every prop found has a ready first model (missing ones pass).
    bool ArePropsReady(const uint64_t* propIds, uint32_t propCount);
    // Appends the ground's triangles within the margin of the sphere.
    void GatherTerrain(const Vec3& centre, float radius, std::vector<Vec3>* triangles);
    void ResetStates();

    TDictionary<uint64_t, uint8_t> m_states;
    CDecalManager m_decals;
    ITerrainClient* m_terrain;
    MapPropNs::IPropContextTool* m_props;
    MapRect m_bounds;
    CIGrScene* m_scene;
};

// Module 5's create procedure: null when the chunk cannot be loaded.
IMapModule* MapDecalCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);
