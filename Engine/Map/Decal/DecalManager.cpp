/*
 * Turns decal definitions into arguments for the engine decal manager and serves as the world that
 * this manager asks for surfaces. AddDecal builds the arguments; to place a decal, the manager
 * calls back into GatherTriangles, which takes triangles from the prop models first and then from
 * the terrain. The stored on/off states are kept apart from the live decals, so switching a decal
 * does not change the state that ReapplyDecalStates returns it to. RemoveAllDecals empties both,
 * and a load begins with it.
 */
#include "Engine/Map/Decal/DecalManager.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrTriangleCollector.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/MapPrefs.h"
#include "Engine/Map/Prop/PrApi.h"
#include "Engine/Model/IModel.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// Readiness the decals ask of a prop's first model: finalized with its
// skeleton and its bank files ready.
constexpr uint32_t MAP_DECAL_MODEL_READY = 3;

template <class T>
T* MapDecalModule(NMap::IMap* map, uint32_t id) {
    // The cast checks the module's real type, so a null map, an absent module and one of another
    // type all give null, which users of the result must test for.
    return map ? dynamic_cast<T*>(map->GetModule(id)) : nullptr;
}

// Appends a model's triangles to the decal's list.
class CMapDecalTriangles final : public ITriangleCollector {
public:
    // Borrows the vector, which must outlive the collector.
    explicit CMapDecalTriangles(std::vector<Vec3>* triangles) : m_triangles(triangles) {}
    // Returns the start of the new part for the caller to fill: with 6 positions held, a count of
    // 3 returns the address of element 6. The pointer holds only until the next append, since
    // resize may move the storage.
    Vec3* AppendPositions(uint32_t count) override {
        const size_t at = m_triangles->size();
        m_triangles->resize(at + count);
        return m_triangles->data() + at;
    }
    // Gives the whole list, including triangles that were there before this collector was made.
    Vec3* GetPositions(uint32_t* outCount) override {
        *outCount = uint32_t(m_triangles->size());
        return m_triangles->data();
    }

private:
    std::vector<Vec3>* m_triangles;
};

// The first model of each prop (null for a missing prop or one without a
// model), each with one reference that the destructor lets go.
class CMapDecalPropModels {
public:
    CMapDecalPropModels(MapPropNs::IPropContextTool* props, const uint64_t* ids, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            MapPropNs::IProp* prop = props ? props->FindProp(ids[i]) : nullptr;
            // Both vectors get one entry per id, so index i means the same prop in each. The flag
            // tells a missing prop from one found without a model, as the model is null in both
            // cases.
            m_found.push_back(prop != nullptr);
            m_models.push_back(prop ? prop->GetModel(false) : nullptr);
        }
    }
    ~CMapDecalPropModels() {
        for (IModel* model : m_models)
            if (model)
                model->Release();
    }
    // A copy would release the same models a second time.
    CMapDecalPropModels(const CMapDecalPropModels&) = delete;
    CMapDecalPropModels& operator=(const CMapDecalPropModels&) = delete;

    // Every prop ready; a missing prop counts as ready when missingReady.
    bool AllReady(bool missingReady) const {
        // No ids at all count as ready. With missingReady, a missing prop passes, but a found prop
        // without a model still fails.
        for (size_t i = 0; i < m_models.size(); ++i) {
            if (!m_found[i] && missingReady)
                continue;
            if (!m_models[i] || !m_models[i]->IsReady(MAP_DECAL_MODEL_READY))
                return false;
        }
        return true;
    }
    // Entries may be null unless AllReady(false) has answered true, and the models are held only
    // while this object lives.
    const std::vector<IModel*>& Models() const { return m_models; }

private:
    std::vector<bool> m_found;
    std::vector<IModel*> m_models;
};

// The terminator is hashed too, so "ab" feeds 6 bytes and the names "ab", "c" do not run together
// into the same bytes as "a", "bc".
void MapDecalHashText(uint32_t* hash, const std::u16string& text) {
    *hash = HashBytesContinue(*hash, text.c_str(), unsigned((text.size() + 1) * sizeof(char16_t)));
}

template <class T>
void MapDecalHashArray(uint32_t* hash, const std::vector<T>& values) {
    // Hashes the raw bytes, so T must have no padding, and floats count as equal only bit for bit:
    // 0.0 and -0.0 give different hashes.
    if (!values.empty())
        *hash = HashBytesContinue(*hash, values.data(), unsigned(values.size() * sizeof(T)));
}

// Centre, half extents and axes: the decal's x axis is the negated first
// column of its turn, its y axis the second (so z = x cross y faces down
// the unturned ground's normal).
void MapDecalSetFrame(const MapDecalDef& def, DecalArgs* args) {
    Transform rotation;
    // Zero position and unit scale leave pure rotation in the matrix, so its columns can serve as
    // axes without normalizing.
    MathTransformFromPosRotScale(&rotation, {0.0f, 0.0f, 0.0f}, 1.0f, def.rotation);
    args->centre = def.position;
    args->halfExtents = def.extents;
    // With an identity rotation x is (-1, 0, 0) and y is (0, 1, 0), whose cross product is (0, 0,
    // -1). Dropping the minus signs would turn the projection upside down.
    args->xAxis = {-rotation.m[0][0], -rotation.m[1][0], -rotation.m[2][0]};
    args->yAxis = {rotation.m[0][1], rotation.m[1][1], rotation.m[2][1]};
}

// Both texture sets and the texture animation.
void MapDecalSetTextureSets(const MapDecalDef& def, DecalArgs* args) {
    args->texScale0 = def.uv0.scale;
    args->texOffset0 = def.uv0.offset;
    args->texScale1 = def.uv1.scale;
    args->texOffset1 = def.uv1.offset;
    const MapDecalAnimation& animation = def.animation;
    args->textureAnimation = animation.enabled;
    args->scrollSpeed = animation.translation;
    // Packed as min x, max x, min y, max y: ranges {0.5, 2} and {1, 1} become 0.5, 2, 1, 1.
    args->scaleRange[0] = animation.scaleRangeX.x;
    args->scaleRange[1] = animation.scaleRangeX.y;
    args->scaleRange[2] = animation.scaleRangeY.x;
    args->scaleRange[3] = animation.scaleRangeY.y;
    args->scaleSpeed = animation.scaleSpeed;
    args->rotationSpeed = animation.rotation;
}

// The material description; textures are its names' texts, which must
// outlive the arguments.
void MapDecalSetMaterial(const MapDecalMaterial& material, const std::vector<const char16_t*>& textures,
                         DecalArgs* args) {
    // A definition need not come from the loader, so the lists may differ in length here too; only
    // complete pairs are passed on.
    const size_t constants = std::min(material.constantTokens.size(), material.constantValues.size());
    args->constantIds = constants ? material.constantTokens.data() : nullptr;
    args->constantValues = constants ? material.constantValues.data() : nullptr;
    args->constantCount = uint32_t(constants);
    // The arguments borrow this text and the constant arrays, so the material must stay unchanged
    // while they are in use. An empty name is passed as an empty string, not as null.
    args->materialFile = material.materialFile.c_str();
    args->textureFiles = textures.empty() ? nullptr : textures.data();
    args->textureCount = uint32_t(textures.size());
}

}  // namespace

uint32_t MapDecalBatchKey(const MapDecalMaterial& material, uint32_t flags) {
    // Without a material file the textures, constants and flags do not matter: all such decals
    // share one key.
    if (material.materialFile.empty())
        return MAP_DECAL_BATCH_KEY_NONE;
    uint32_t hash = HASH_VALUE_SEED;
    MapDecalHashText(&hash, material.materialFile);
    // Empty names are skipped, so the textures "a", "", "b" give the same key as "a", "b". The
    // order of the others counts.
    for (const std::u16string& texture : material.textureFiles)
        if (!texture.empty())
            MapDecalHashText(&hash, texture);
    MapDecalHashArray(&hash, material.constantTokens);
    MapDecalHashArray(&hash, material.constantValues);
    // The only flag that enters the key; decals that differ just in other flags, such as the
    // terrain or prop ones, share a key.
    const uint32_t passFlag = flags & DECAL_FLAG_PASS_FLAG1;
    return HashBytesContinue(hash, &passFlag, sizeof(passFlag));
}

// The terrain and prop modules are looked up once, here, so they must exist before this module is
// made. The decal manager receives this object as its world while the members declared after it
// are still unset, so its constructor must not call back. A null map leaves null pointers and an
// empty rectangle.
CMapDecalManager::CMapDecalManager(NMap::IMap* map)
    : m_states(TDictionary<uint64_t, uint8_t>::DEFAULT_CAPACITY, MEM_ARENA_ENVIRONMENT),
      m_decals(this, DECAL_MANAGER_MAP_CAPACITY),
      m_terrain(MapDecalModule<ITerrainClient>(map, MAP_MODULE_TERRAIN_CLIENT)),
      m_props(MapDecalModule<MapPropNs::IPropContextTool>(map, MAP_MODULE_PROP)),
      m_bounds(map && map->GetRect() ? *map->GetRect() : MapRect{}),
      m_scene(map ? map->GetScene() : nullptr) {}

// Decals are cleared in the body, while the object that serves as their world is still whole.
CMapDecalManager::~CMapDecalManager() {
    m_states.Clear();
    m_decals.Clear();
}

uint64_t CMapDecalManager::AddDecal(const MapDecalDef& def, uint64_t id) {
    // These pointers lead into the strings of def, and the arguments point at this vector, so both
    // must last until CreateDecal returns.
    std::vector<const char16_t*> textures;
    for (const std::u16string& texture : def.material.textureFiles)
        textures.push_back(texture.c_str());
    DecalArgs args;
    MapDecalSetFrame(def, &args);
    MapDecalSetTextureSets(def, &args);
    MapDecalSetMaterial(def.material, textures, &args);
    // The batch key goes in as the material index, so decals with equal material descriptions
    // carry equal numbers.
    args.materialIndex = MapDecalBatchKey(def.material, def.flags);
    // The prop ids travel as the decal's world data; null with a count of 0 means that it lies on
    // no props.
    args.worldData = def.propIds.Count() ? def.propIds.Ptr() : nullptr;
    args.worldDataCount = def.propIds.Count();
    args.sortValue = def.surfaceBias;
    args.lifeTime = def.lifeTime;
    args.flags = def.flags;
    args.projection = def.projection;
    args.type = def.type;
    return DecalIdToU64(m_decals.CreateDecal(args, DecalIdFromU64(id)));
}

// The stored state of a loaded decal stays in m_states; only ResetStates empties that table.
void CMapDecalManager::RemoveDecal(uint64_t id) {
    m_decals.RemoveDecal(DecalIdFromU64(id));
}

// Touches the live decal only. Writing m_states here as well would lose the starting state that
// ReapplyDecalStates restores.
void CMapDecalManager::SetDecalEnabled(uint64_t id, uint32_t enabled) {
    m_decals.SetDecalVisible(DecalIdFromU64(id), enabled);
}

void CMapDecalManager::RemoveDecalsInBox(const Vec3& minimum, const Vec3& maximum) {
    // Halves first, of corners within the float range: a box without end
    // (or wider than the range) still has a centre and a size.
    const auto limit = [](const Vec3& v) {
        const float m = std::numeric_limits<float>::max();
        return Vec3{std::max(std::min(v.x, m), -m), std::max(std::min(v.y, m), -m), std::max(std::min(v.z, m), -m)};
    };
    // Corners of 10 and 30 become 5 and 15, giving centre 20 and half size 10. For a box without
    // end the halves are about -1.7e38 and 1.7e38, so the size stays finite at 3.4e38, where
    // subtracting the full corners would overflow.
    const Vec3 lo = limit(minimum) * 0.5f, hi = limit(maximum) * 0.5f;
    const Vec3 centre = lo + hi;
    const Vec3 half = hi - lo;
    std::vector<DecalId> ids;
    // The ids are gathered in full before the first removal, so the search never runs over a set
    // that is being changed.
    m_decals.GetDecalsInBox(centre, half, &ids);
    for (const DecalId id : ids)
        RemoveDecal(DecalIdToU64(id));
}

void CMapDecalManager::ResetStates() {
    m_states.Clear();
    ASSERTMSG(m_states.Count() == 0, "m_count == 0");
    // The buckets go too: the next load starts from the first capacity.
    std::destroy_at(&m_states);
    // Takes the same arguments as the constructor's initializer. The table must be rebuilt right
    // after its destruction, because the manager's own destructor will use and destroy it again.
    std::construct_at(&m_states, unsigned(TDictionary<uint64_t, uint8_t>::DEFAULT_CAPACITY), unsigned(MEM_ARENA_ENVIRONMENT));
}

// Both tables go together, so no state of an old load is applied to a decal of the next one.
void CMapDecalManager::RemoveAllDecals() {
    ResetStates();
    m_decals.Clear();
}

// The region is flat: z is ignored and the full size is halved, so a size of 100 by 60 becomes
// half sizes of 50 and 30.
void CMapDecalManager::RefreshPropDecals(const Vec3& centre, const Vec3& size, uint64_t propId) {
    m_decals.InvalidateRegion({centre.x, centre.y}, {size.x * 0.5f, size.y * 0.5f}, propId);
}

void CMapDecalManager::ReapplyDecalStates() {
    // SetDecalEnabled does not write m_states, so the table stays unchanged while its buckets are
    // walked.
    ForEachDecalState([this](uint64_t id, uint8_t enabled) { SetDecalEnabled(id, enabled); });
}

void CMapDecalManager::Update(float dt, const Vec3& eye, float distance) {
    m_decals.Advance(dt, eye.x, eye.y, distance);
}

// The answer 0 means refused because a prop is not ready; 1 means done, even when no triangle was
// added.
uint32_t CMapDecalManager::GatherTriangles(const Vec3& centre, float radius, const Transform&, const uint64_t* propIds,
                                           uint32_t propCount, uint32_t decalFlags, std::vector<Vec3>* triangles) {
    // With decals switched off the answer is still 1, with an empty contribution, unless the decal
    // is marked as always shown.
    if (MapPrefGet(MAP_PREF_DECALS) == 0 && !(decalFlags & MAP_DECAL_FLAG_ALWAYS_SHOWN))
        return 1;
    // Props come before the ground, so a refusal returns before any terrain is gathered. A decal
    // without prop ids skips this step and cannot be refused.
    if (!(decalFlags & MAP_DECAL_FLAG_NO_PROPS) && propIds && propCount &&
        !AttachToProps(propIds, propCount, triangles))
        return 0;
    if (!(decalFlags & MAP_DECAL_FLAG_NO_TERRAIN))
        GatherTerrain(centre, radius, triangles);
    return 1;
}

// Less strict than placement: a missing prop does not hold a rebuild back here, whereas
// AttachToProps refuses because of it.
uint32_t CMapDecalManager::ShouldRebuild(const uint64_t* propIds, uint32_t propCount) {
    return ArePropsReady(propIds, propCount) ? 1 : 0;
}

bool CMapDecalManager::AttachToProps(const uint64_t* propIds, uint32_t propCount, std::vector<Vec3>* triangles) {
    const CMapDecalPropModels models(m_props, propIds, propCount);
    // All props are tested before any triangle is added, so one unready model among three leaves
    // the list untouched. Passing also proves every model non-null, which the loop below relies
    // on.
    if (!models.AllReady(false))
        return false;
    Transform identity;
    MathTransformIdentity(&identity);
    CMapDecalTriangles collector(triangles);
    for (IModel* model : models.Models())
        model->CollectTriangles(identity, &collector, false);
    return true;
}

bool CMapDecalManager::ArePropsReady(const uint64_t* propIds, uint32_t propCount) {
    if (!propIds)
        return true;
    // The temporary keeps its model references until AllReady has answered and releases them at
    // the end of the statement.
    return CMapDecalPropModels(m_props, propIds, propCount).AllReady(true);
}

void CMapDecalManager::GatherTerrain(const Vec3& centre, float radius, std::vector<Vec3>* triangles) {
    if (!m_terrain)
        return;
    // The sphere becomes a square in x and y: centre (1000, 500) with radius 50 reaches 242, so x
    // runs from 758 to 1242 and y from 258 to 742 before the cut to the map's bounds.
    const float reach = radius + MAP_DECAL_TERRAIN_MARGIN;
    const MapRect rect = MathRectIntersect(
        {centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach}, m_bounds);
    // Also refuses NaN corners.
    if (!(rect.x0 < rect.x1 && rect.y0 < rect.y1))
        return;
    // The terrain fills an array type of its own, so its triangles go through a temporary one and
    // are then added behind those of the props.
    TFArray<Vec3> ground(MEM_ARENA_TEMP);
    m_terrain->GetTrianglesInRect(rect, &ground);
    triangles->insert(triangles->end(), ground.begin(), ground.end());
}

// The caller takes over the module. Without a pack file, or with the no-load flag, it starts empty
// and can still be given decals through AddDecal or LoadDecals.
IMapModule* MapDecalCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile) {
    auto* module = new CMapDecalManager(map);
    if ((params && (params->flags & MAP_DECAL_CREATE_FLAG_NO_LOAD)) || !packFile)
        return static_cast<IMapDecalContext*>(module);
    if (module->LoadDecals(packFile))
        return static_cast<IMapDecalContext*>(module);
    delete module;
    return nullptr;
}
