// Arbitrary bytes as a map file through the loader: the type check, the
// chunk tables, a parameters module that needs its chunk and an areas-like
// module that reads an optional chunk, then one update of the finished map
// and its destruction.
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapLoaderInt.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"

#include "Core/Platform/Common/Thread.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

#pragma pack(push, 1)
struct MapFuzzParam {
    float rect[4];
    uint32_t flags;
    uint32_t guid[4];
};
struct MapFuzzArea {
    uint32_t type;
    float bounds[4];
};
struct MapFuzzAreas {
    NPackFile::TPackArray<MapFuzzArea> areas;
};
#pragma pack(pop)

const NPackFile::PackTypeDef kMapFuzzParamDef[] = {
    {NPackFile::PACK_TYPE_FLOAT4, "rect", nullptr, 0},
    {NPackFile::PACK_TYPE_DWORD, "flags", nullptr, 0},
    {NPackFile::PACK_TYPE_DWORD, "guid0", nullptr, 0},
    {NPackFile::PACK_TYPE_DWORD, "guid1", nullptr, 0},
    {NPackFile::PACK_TYPE_DWORD, "guid2", nullptr, 0},
    {NPackFile::PACK_TYPE_DWORD, "guid3", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "MapParam", nullptr, 36},
};
const NPackFile::PackTypeDef kMapFuzzAreaDef[] = {
    {NPackFile::PACK_TYPE_DWORD, "type", nullptr, 0},
    {NPackFile::PACK_TYPE_FLOAT4, "bounds", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "MapFuzzArea", nullptr, 20},
};
const NPackFile::PackTypeDef kMapFuzzAreasDef[] = {
    {NPackFile::PACK_TYPE_ARRAY, "areas", kMapFuzzAreaDef, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "MapFuzzAreas", nullptr, 8},
};

constexpr uint32_t kMapFuzzParm = PackFourcc('p', 'a', 'r', 'm');
constexpr uint32_t kMapFuzzArea = PackFourcc('a', 'r', 'e', 'a');

const uint8_t* s_mapFuzzData = nullptr;
uint32_t s_mapFuzzBytes = 0;

class CMapFuzzHandle final : public TRefCounted<ILoadHandle> {
public:
    bool IsReady() const override { return true; }
    bool Cancel() override { return false; }
    uint32_t GetSize() const override { return 0; }
    void* GetBuffer() const override { return nullptr; }
    void Reset() override {}
    void OnLoadFailed(const char16_t* path) override {}
    void OnComplete() override {}
};

bool MapFuzzGetInfo(const char16_t* path, uint32_t* size) {
    *size = s_mapFuzzBytes;
    return true;
}

void MapFuzzLoad(const char16_t* path, uint32_t size, void* buffer, ILoadNotify* notify,
                 ILoadHandle** handle) {
    std::memcpy(buffer, s_mapFuzzData, size);
    auto* record = new CMapFuzzHandle();
    record->AddRef();
    *handle = record;
}

class CMapFuzzParams final : public IMapParams {
public:
    void ClearFlags(uint32_t mask) override { m_flags &= ~mask; }
    uint32_t GetFlags() override { return m_flags; }
    const uint8_t* GetGuid() override { return m_guid; }
    const MapRect* GetRect() override { return &m_rect; }
    void SetFlags(uint32_t mask) override { m_flags |= mask; }
    void SetRect(const MapRect& rect) override { m_rect = rect; }

    MapRect m_rect = {};
    uint32_t m_flags = 0;
    uint8_t m_guid[16] = {};
};

class CMapFuzzAreas final : public IAreaContext {
public:
    void Advance(float dt) override {}
    float m_sum = 0.0f;
};

IMapModule* MapFuzzParamsCreate(NMap::IMap* map, const MapModuleCreateParams* params,
                                IPackFile* packFile) {
    const auto* chunk = static_cast<const MapFuzzParam*>(
        PackFileLockChunkChecked(packFile, kMapFuzzParm, 0, kMapFuzzParamDef));
    if (!chunk)
        return nullptr;
    auto* module = new CMapFuzzParams();
    module->m_rect = {chunk->rect[0], chunk->rect[1], chunk->rect[2], chunk->rect[3]};
    module->m_flags = chunk->flags;
    packFile->UnlockChunk(kMapFuzzParm);
    return module;
}

IMapModule* MapFuzzAreasCreate(NMap::IMap* map, const MapModuleCreateParams* params,
                               IPackFile* packFile) {
    auto* module = new CMapFuzzAreas();
    const auto* chunk = static_cast<const MapFuzzAreas*>(PackFileLockChunkChecked(
        packFile, kMapFuzzArea, MapDataChunkVersion(kMapFuzzArea), kMapFuzzAreasDef));
    if (!chunk)
        return module;
    const uint32_t count = chunk->areas.Count();
    const MapFuzzArea* areas = chunk->areas.Data();
    for (uint32_t i = 0; i < count; ++i) {
        const float x0 = areas[i].bounds[0];
        module->m_sum += x0;
    }
    packFile->UnlockChunk(kMapFuzzArea);
    return module;
}

const CMapModuleRegistry& MapFuzzRegistry() {
    static CMapModuleRegistry s_registry;
    if (!s_registry.IsComplete()) {
        s_registry.Register({MAP_MODULE_PARAMS, u"Params", 7, {0, 0, 0}, MapFuzzParamsCreate,
                             MapModuleDelete, nullptr});
        s_registry.Register({MAP_MODULE_AREA, u"AREA", 7,
                             {0, 1u << MAP_MODULE_PARAMS, 1u << MAP_MODULE_PARAMS},
                             MapFuzzAreasCreate, MapModuleDelete, nullptr});
        s_registry.Sort(MAP_TYPE_CLIENT);
        s_registry.SetComplete();
    }
    return s_registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    s_mapFuzzData = data;
    s_mapFuzzBytes = uint32_t(size);
    MapLoaderSetup setup;
    setup.getInfo = MapFuzzGetInfo;
    setup.load = MapFuzzLoad;
    setup.registry = &MapFuzzRegistry();
    IMapLoader* loader = MapLoaderCreateWith(u"maps/fuzz", MAP_TYPE_CLIENT, nullptr, {}, setup);
    for (int frame = 0; frame < 16 && !loader->Advance(1000); ++frame) {
    }
    if (loader->GetState() == MAP_LOADER_DONE) {
        NMap::IMap* map = loader->TakeMap();
        map->Update(0.1f, {1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {0.0f, 0.0f, -1.0f});
        map->GetAltitudeClamped({1e9f, -1e9f, 0.0f}, 0.0f);
        delete map;
    }
    loader->Release();
    return 0;
}
