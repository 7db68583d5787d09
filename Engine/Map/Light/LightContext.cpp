/*
 * Holds the lights of a map and, each frame, updates those whose ids the broadphase query returns
 * for a square around the focus. Load drops the previous lights, sets up the broadphase from the
 * chunk and then builds and places the new ones. The context is also the query's notify object:
 * TestItem and OnItemLost make a light acquire and release its resources. m_lights owns the
 * lights, while the guid map and the broadphase's item table hold plain pointers to them. The
 * light clock is a single static value shared by all contexts.
 */
#include "Engine/Map/Light/LightContext.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/MapObject.h"

#include <algorithm>

namespace MapLightNs {

namespace {

float s_lightTime = 0.0f;

// A light's box for the broadphase: an empty one widened by 1 each side.
BroadphaseRect LightBroadphaseBox(const CBaseLight& light) {
    BroadphaseRect box = light.GetBounds2D();
    // One flat axis is enough to widen both: x 5 to 5 with y 0 to 10 becomes x 4 to 6 with y -1 to
    // 11.
    if (box.minX >= box.maxX || box.minY >= box.maxY)
        box = {box.minX - 1.0f, box.minY - 1.0f, box.maxX + 1.0f, box.maxY + 1.0f};
    return box;
}

}  // namespace

float LightGetTime() {
    return s_lightTime;
}

// ---- CMapBroadphase ----

CMapBroadphase::~CMapBroadphase() {
    Destroy();
}

void CMapBroadphase::SetUp(uint32_t bytes, const uint8_t* data, uint32_t maxId, IBroadphaseQueryNotify* notify) {
    ASSERTMSG(!m_broadphase, "m_broadphase == NULL");
    if (m_broadphase)
        Destroy();
    if (bytes && data) {
        // Ids of the blob must lie inside the item table.
        m_broadphase = BroadphaseCreateStaticFromData(bytes, data, std::max<uint32_t>(maxId, 1));
        // A broadphase made from a blob counts as filled, so UpdateItem adds nothing to it.
        m_filled = true;
    } else {
        m_broadphase = BroadphaseCreateStatic();
    }
    m_query = m_broadphase->CreateCachingQuery(notify);
    // Slot 0 belongs to no light, so a maxId of 3 gives slots 0 to 2 and Place accepts the ids 1
    // and 2.
    if (maxId > m_broadPhaseItems.size())
        m_broadPhaseItems.resize(maxId, nullptr);
}

void CMapBroadphase::Destroy() {
    // The query goes before the broadphase that created it.
    if (m_query)
        m_query->Destroy();
    if (m_broadphase)
        m_broadphase->Destroy();
    m_query = nullptr;
    m_broadphase = nullptr;
    m_filled = false;
    // One null slot stays behind, so that the first id UpdateItem hands out is 1; 0 means that a
    // light has no id.
    m_broadPhaseItems.assign(1, nullptr);
}

// Enters a light under the id it already carries. A light with an id outside the table is set back
// to 0: it stays in the context and can be found by guid, but Advance does not reach it. Of two
// lights with the same id, the later one takes the slot.
bool CMapBroadphase::Place(CBaseLight* light) {
    const uint32_t id = light->GetBroadphaseId();
    if (id == 0 || id >= m_broadPhaseItems.size()) {
        LogMsg(LOG_SEVERITY_ERROR,
               "Light: light %llu has the broadphase id %u outside the table of %u; it is not streamed",
               (unsigned long long)light->GetGuid(), id, uint32_t(m_broadPhaseItems.size()));
        light->SetBroadphaseId(0);
        return false;
    }
    m_broadPhaseItems[id] = light;
    return true;
}

void CMapBroadphase::UpdateItem(CBaseLight* light) {
    if (!m_broadphase)
        return;
    const BroadphaseRect box = LightBroadphaseBox(*light);
    // A static broadphase keeps the boxes it was filled with, and takes one
    // batch while it is empty.
    if (light->GetBroadphaseId() || m_filled)
        return;
    // The next id is the table's current size, so the push below puts the light at the index equal
    // to its id.
    const uint32_t id = uint32_t(m_broadPhaseItems.size());
    // Tested before anything is added, as the id is narrowed to 16 bits when the light receives
    // it.
    if (id >= BROADPHASE_ID_LIMIT_16)
        return;
    m_broadPhaseItems.push_back(light);
    IBroadphaseBatch* batch = m_broadphase->CreateBatch();
    batch->AddBox(id, box);
    batch->Commit();
    m_filled = true;
    light->SetBroadphaseId(uint16_t(id));
}

void CMapBroadphase::SetQueryBox(const BroadphaseRect& box) {
    m_queryBox = box;
    if (m_query)
        m_query->SetRect(box);
}

// ---- CLightContext ----

CLightContext::CLightContext(NMap::IMap* map) {
    // Without a map the context still loads and updates lights, as the fuzz target does; only the
    // scene, camera and modules are not fetched.
    if (map) {
        m_scene = map->GetScene();
        m_camera = map->GetCamera();
        m_environment = map->GetModule(MAP_MODULE_ENVIRONMENT);
        m_toolFs = map->GetModule(MAP_MODULE_TOOL_FS);
    }
    // Restarts the clock for every context, since they share it.
    s_lightTime = 0.0f;
}

CLightContext::~CLightContext() {
    DestroyLights();
    m_broadphase.Destroy();
}

void CLightContext::DestroyLights() {
    // The guid map points into m_lights, so it is emptied before the lights are destroyed.
    m_lightsByGuid.clear();
    m_initialValues.clear();
    m_lights.clear();
}

void CLightContext::SetUpEmpty() {
    // SetUp asserts that there is no broadphase yet, so the old one has to go first.
    m_broadphase.Destroy();
    m_broadphase.SetUp(0, nullptr, 0, this);
}

uint32_t CLightContext::Load(IPackFile* packFile) {
    DestroyLights();
    // A second load starts from a new broadphase.
    m_broadphase.Destroy();
    const auto* chunk = static_cast<const PackMapLights*>(
        PackFileLockChunkChecked(packFile, MAP_LIGHT_FOURCC, MAP_LIGHT_VERSION, g_packMapLightsDef));
    // A chunk that cannot be had still counts as a successful load: the context is left without
    // lights but with a working, empty broadphase.
    if (!chunk) {
        SetUpEmpty();
        return 1;
    }
    LoadChunk(*chunk);
    // The records are read in place, so the chunk stays locked until LoadChunk is done.
    packFile->UnlockChunk(MAP_LIGHT_FOURCC);
    return 1;
}

namespace {

// Reads one array of light records into lights of class TLight; a record a
// light refuses is left out.
template <class TLight, class TRecord>
void LightLoadArray(CLightContext* context, const NPackFile::TPackArray<TRecord>& records,
                    std::vector<std::unique_ptr<CBaseLight>>* out) {
    const uint32_t count = records.Count();
    const TRecord* data = records.Data();
    // The test of data covers an array that has a count but no records.
    for (uint32_t i = 0; i < count && data; ++i) {
        auto light = std::make_unique<TLight>(context, uint64_t(data[i].guid));
        if (light->Init(data[i], &light->m_initialValues))
            out->push_back(std::move(light));
    }
}

}  // namespace

void CLightContext::LoadChunk(const PackMapLights& chunk) {
    const uint32_t bytes = chunk.broadPhase.Count();
    const uint16_t maxBroadId = chunk.maxBroadId;
    // Comes before the lights are added, because Place needs the item table at its full size.
    m_broadphase.SetUp(bytes, chunk.broadPhase.Data(), maxBroadId, this);
    std::vector<std::unique_ptr<CBaseLight>> lights;
    // The order of these four calls fixes the order in which GetNextLight walks: point, portal,
    // spot, volume.
    LightLoadArray<CPointLight>(this, chunk.pointLights, &lights);
    LightLoadArray<CPortalLight>(this, chunk.portalLights, &lights);
    LightLoadArray<CSpotLight>(this, chunk.spotLights, &lights);
    LightLoadArray<CVolumeLight>(this, chunk.volumeLights, &lights);
    for (auto& light : lights)
        AddLight(std::move(light));
}

void CLightContext::AddLight(std::unique_ptr<CBaseLight> light) {
    const uint64_t guid = light->GetGuid();
    // Equals the light's index in m_lights, which is what GetNextLight steps by.
    light->m_order = uint32_t(m_lights.size());
    // For a repeated guid, emplace keeps the first light, so FindLight returns that one; the later
    // light is still stored and walked.
    m_lightsByGuid.emplace(guid, light.get());
    // Portal lights have nothing to put back.
    if (light->GetKind() != LIGHT_KIND_PORTAL)
        m_initialValues[guid] = light->m_initialValues;
    m_broadphase.Place(light.get());
    // Moved last, since light is null afterwards and the lines above still use it.
    m_lights.push_back(std::move(light));
}

void CLightContext::UpdateLightBroadphase(CBaseLight* light) {
    m_broadphase.UpdateItem(light);
}

void CLightContext::Advance(const Vec3& focus, float dt, float timeOfDay) {
    // Moves on before the lights update, so they see this frame's time, and does so even when
    // there is no query.
    s_lightTime += dt;
    const float half = LIGHT_QUERY_HALF_SIZE;
    m_broadphase.SetQueryBox({focus.x - half, focus.y - half, focus.x + half, focus.y + half});
    IBroadphaseCachingQuery* query = m_broadphase.GetQuery();
    if (!query)
        return;
    // An id of 0 ends the loop below.
    uint32_t cursor = 0;
    // Ids the blob holds may have no light (one refused at load): those are
    // passed over, not taken for the end.
    while (const uint32_t id = query->GetNext(cursor)) {
        if (CBaseLight* light = m_broadphase.Get(id))
            light->Update(focus, dt, timeOfDay);
    }
}

MapLightNs::IMapLight* CLightContext::GetNextLight(MapLightNs::IMapLight* previous) {
    if (!previous)
        return m_lights.empty() ? nullptr : m_lights.front().get();
    // previous must belong to this context. Lights are only appended or cleared together, so the
    // stored order remains a valid index.
    const uint32_t next = static_cast<CBaseLight*>(previous)->m_order + 1;
    return next < m_lights.size() ? m_lights[next].get() : nullptr;
}

MapLightNs::IMapLight* CLightContext::FindLight(uint64_t guid) {
    const auto found = m_lightsByGuid.find(guid);
    return found == m_lightsByGuid.end() ? nullptr : found->second;
}

void CLightContext::RestoreInitialValues() {
    // Portal lights have no entry here and keep what they were last given.
    for (const auto& [guid, values] : m_initialValues) {
        if (MapLightNs::IMapLight* light = FindLight(guid))
            light->SetInitialValues(values);
    }
}

void CLightContext::SetScene(CIGrScene* scene) {
    m_scene = scene;
    for (const auto& light : m_lights)
        light->AttachToScene(scene);
}

int CLightContext::TestItem(uint32_t id) {
    // Ids without a light are ignored.
    if (CBaseLight* light = m_broadphase.Get(id))
        light->AcquireResources();
    // The answer is 1 whether or not the id has a light.
    return 1;
}

void CLightContext::OnItemLost(uint32_t id) {
    if (CBaseLight* light = m_broadphase.Get(id))
        light->ReleaseResources();
}

}  // namespace MapLightNs

IMapModule* LightCreate(NMap::IMap* map, const MapModuleCreateParams*, IPackFile* packFile) {
    auto* context = new MapLightNs::CLightContext(map);
    if (packFile) {
        context->Load(packFile);
        // Follows Load because SetScene attaches the lights that exist at that moment; before it,
        // there would be none.
        context->SetScene(map ? map->GetScene() : nullptr);
    } else {
        context->SetUpEmpty();
    }
    return context;
}

uint32_t LightCopyChunk(IPackFile* source, IPackFile* target, uint32_t mapType) {
    if (mapType == MAP_TYPE_SERVER)
        return 0;
    // A source without the chunk leaves the target as it is and still returns 1; the 0 above is
    // for server maps, which get no lights.
    if (!source || source->GetChunkVersion(MAP_LIGHT_FOURCC) == UINT32_MAX)
        return 1;
    return MapModuleCopyClientChunk(source, target, mapType, MAP_LIGHT_FOURCC, MAP_LIGHT_VERSION,
                                    g_packMapLightsDef);
}
