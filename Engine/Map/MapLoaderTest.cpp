/*
 * Runs the loader against an asset service, a clock and modules that all live in one
 * MapLoaderTestWorld, reached through a global pointer because the loader takes plain functions.
 * Time moves only when a pending read is polled, a module is created or a test adds to it, so
 * budgets can be checked to the millisecond. The modules write their creation and destruction to a
 * shared log, and the tests compare its order.
 */
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapLoaderInt.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapTestModules.h"
#include "Core/Platform/Common/Mem.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {


// What the test's asset service, clock and modules share.
struct MapLoaderTestWorld {
    std::map<std::u16string, std::vector<uint8_t>> files;
    // While false, polls leave the read in flight and its buffer unfilled.
    bool readsComplete = true;
    uint64_t clockMs = 0;
    uint32_t msPerModule = 40;
    // Makes the create procedure of "Last" return null.
    bool failLast = false;
    bool cancelAllowed = false;
    // Borrowed pointer: the reference belongs to the loader, so it may be used after the loader's
    // release only if the read was abandoned.
    ILoadHandle* lastHandle = nullptr;
    ILoadNotify* lastNotify = nullptr;
    MapTestLog log;
};
// Set for the length of one test by the fixture.
MapLoaderTestWorld* s_mapLoaderWorld = nullptr;

class CMapLoaderTestHandle final : public TRefCounted<ILoadHandle> {
public:
    CMapLoaderTestHandle(const std::vector<uint8_t>& data, void* buffer)
        : m_data(data), m_buffer(buffer) {}
    // Each poll of a read in flight takes 10 ms of the test's clock.
    bool IsReady() const override {
        if (!m_copied && !s_mapLoaderWorld->readsComplete)
            s_mapLoaderWorld->clockMs += 10;
        // The bytes arrive at the first poll that may complete, not when the read starts, so a
        // test can hold a read open for as long as it likes.
        if (!m_copied && s_mapLoaderWorld->readsComplete) {
            std::memcpy(m_buffer, m_data.data(), m_data.size());
            m_copied = true;
        }
        return m_copied;
    }
    // A finished read cannot be cancelled, whatever the test allows.
    bool Cancel() override { return !m_copied && s_mapLoaderWorld->cancelAllowed; }
    uint32_t GetSize() const override { return uint32_t(m_data.size()); }
    void* GetBuffer() const override { return m_buffer; }
    void Reset() override {}
    void OnLoadFailed(const char16_t* path) override {}
    void OnComplete() override {}

private:
    std::vector<uint8_t> m_data;
    void* m_buffer;
    mutable bool m_copied = false;
};

bool MapLoaderTestGetInfo(const char16_t* path, uint32_t* size) {
    auto it = s_mapLoaderWorld->files.find(path);
    if (it == s_mapLoaderWorld->files.end())
        return false;
    *size = uint32_t(it->second.size());
    return true;
}

void MapLoaderTestLoad(const char16_t* path, uint32_t size, void* buffer, ILoadNotify* notify,
                       ILoadHandle** handle) {
    auto* record = new CMapLoaderTestHandle(s_mapLoaderWorld->files[path], buffer);
    // This is the reference that the loader gives back in WaitForRead.
    record->AddRef();
    *handle = record;
    s_mapLoaderWorld->lastHandle = record;
    s_mapLoaderWorld->lastNotify = notify;
}

uint64_t MapLoaderTestClock() {
    return s_mapLoaderWorld->clockMs;
}

void MapLoaderTestSpend() {
    s_mapLoaderWorld->clockMs += s_mapLoaderWorld->msPerModule;
}

IMapModule* MapLoaderTestParamsCreate(NMap::IMap* map, const MapModuleCreateParams* params,
                                      IPackFile* packFile) {
    // The time is spent before the chunk is looked up, so a failed creation costs as much as a
    // good one.
    MapLoaderTestSpend();
    const auto* chunk = static_cast<const MapTestParamRecord*>(
        PackFileLockChunkChecked(packFile, MAP_TEST_CHUNK_PARM, 0, kMapTestParamDef));
    // A file without the chunk fails the load here, before anything is logged.
    if (!chunk)
        return nullptr;
    auto* module = new CMapTestParams(&s_mapLoaderWorld->log, "Params");
    module->rect = {chunk->rect[0], chunk->rect[1], chunk->rect[2], chunk->rect[3]};
    // The rectangle has been copied by now, so nothing points into the chunk after the unlock.
    packFile->UnlockChunk(MAP_TEST_CHUNK_PARM);
    s_mapLoaderWorld->log.push_back("Params.create");
    return module;
}

IMapModule* MapLoaderTestMissionCreate(NMap::IMap* map, const MapModuleCreateParams* params,
                                       IPackFile* packFile) {
    MapLoaderTestSpend();
    // Logs the default size, the flags and the map's right edge. The edge comes from the "Params"
    // module, so the text also proves that this module was already set in the map.
    s_mapLoaderWorld->log.push_back("Mission.create " + MapTestText({params->dimX, params->dimY}) +
                                    " " + std::to_string(params->flags) + " " +
                                    MapTestText({map->GetRect()->x1}));
    return new CMapTestAreas(&s_mapLoaderWorld->log, "Mission");
}

IMapModule* MapLoaderTestAreasCreate(NMap::IMap* map, const MapModuleCreateParams* params,
                                     IPackFile* packFile) {
    MapLoaderTestSpend();
    s_mapLoaderWorld->log.push_back("AREA.create");
    return new CMapTestAreas(&s_mapLoaderWorld->log, "AREA");
}

IMapModule* MapLoaderTestLastCreate(NMap::IMap* map, const MapModuleCreateParams* params,
                                    IPackFile* packFile) {
    MapLoaderTestSpend();
    // Logged before the failure, so the log shows that the creation was tried.
    s_mapLoaderWorld->log.push_back("Last.create");
    if (s_mapLoaderWorld->failLast)
        return nullptr;
    return new CMapTestAreas(&s_mapLoaderWorld->log, "Last");
}

constexpr uint32_t kMapLoaderTestParamsBit = 1u << MAP_MODULE_PARAMS;

// Listed out of order on purpose of the sort: "Mission" stands before "Params", on which it
// depends. "AREA" needs "Params" and "Last" needs "AREA", so the sorted list has to create them in
// that order.
const MapModuleInfo kMapLoaderTestModules[] = {
    {MAP_MODULE_MISSION, u"Mission", 7, {0, kMapLoaderTestParamsBit, 0}, MapLoaderTestMissionCreate,
     MapModuleDelete, nullptr},
    {MAP_MODULE_PARAMS, u"Params", 7, {0, 0, 0}, MapLoaderTestParamsCreate, MapModuleDelete,
     nullptr},
    // Not built into this client: passed over.
    {MAP_MODULE_TERRAIN, u"Terrain", 7, {0, kMapLoaderTestParamsBit, 0}, nullptr, nullptr, nullptr},
    {MAP_MODULE_AREA, u"AREA", 7, {0, kMapLoaderTestParamsBit, 0}, MapLoaderTestAreasCreate,
     MapModuleDelete, nullptr},
    {MAP_MODULE_AUDIO, u"Last", 3, {0, 1u << MAP_MODULE_AREA, 0}, MapLoaderTestLastCreate,
     MapModuleDelete, nullptr},
};

// Builds a pack file in memory and returns its saved bytes. The right edge of 3072 in the record
// is the number that turns up again in the log line of "Mission".
std::vector<uint8_t> MapLoaderTestFile(uint32_t fileType, bool withParams) {
    IPackFile* file = PackFileCreateEmpty(fileType);
    if (withParams) {
        const MapTestParamRecord param = {{-3072.0f, -3072.0f, 3072.0f, 6144.0f}, 0, {1, 2, 3, 4}};
        file->WriteChunk(MAP_TEST_CHUNK_PARM, 0, kMapTestParamDef, &param);
    }
    TFArray<uint8_t> image;
    file->Save(&image);
    file->Release();
    return std::vector<uint8_t>(image.begin(), image.end());
}

class MapLoaderTest : public ::testing::Test {
protected:
    // The modules are registered before the list is sorted, and the registry is marked complete
    // last. Only the client list is sorted, which is the one these tests load from.
    void SetUp() override {
        s_mapLoaderWorld = &m_world;
        for (const MapModuleInfo& info : kMapLoaderTestModules)
            m_registry.Register(info);
        m_registry.Sort(MAP_TYPE_CLIENT);
        m_registry.SetComplete();
        m_setup.getInfo = MapLoaderTestGetInfo;
        m_setup.load = MapLoaderTestLoad;
        m_setup.clockMs = MapLoaderTestClock;
        m_setup.registry = &m_registry;
        // The wait uses real sleeps, so it is kept to 20 polls.
        m_setup.readWaitMs = 20;
        m_world.files[u"maps/client"] = MapLoaderTestFile(MapFileType(MAP_TYPE_CLIENT, 0), true);
    }
    // Handles and modules reach the world through this pointer, so a test has to release its
    // loaders before it ends.
    void TearDown() override { s_mapLoaderWorld = nullptr; }

    // The loader copies m_setup, so a test has to change the setup before this call.
    IMapLoader* Create(const char16_t* name) {
        return MapLoaderCreateWith(name, MAP_TYPE_CLIENT, nullptr, {0.0f, 0.0f, 0.0f, 0.0f},
                                   m_setup);
    }

    MapLoaderTestWorld m_world;
    CMapModuleRegistry m_registry;
    MapLoaderSetup m_setup;
};

TEST_F(MapLoaderTest, AMapLoadsOverFramesWithinTheBudget) {
    IMapLoader* loader = Create(u"maps/client");
    EXPECT_EQ(loader->GetRefCount(), 1u);
    EXPECT_EQ(loader->GetState(), MAP_LOADER_READING);
    // The read is polled: no completion notice names the loader, which may
    // be released before one would be delivered.
    EXPECT_EQ(m_world.lastNotify, nullptr);
    EXPECT_EQ(loader->GetLoadProgress(), 0.0f);
    // The read could complete at its first poll, but a budget of 0 allows no poll.
    EXPECT_EQ(loader->Advance(0), 0u);
    EXPECT_EQ(loader->GetState(), MAP_LOADER_READING);
    // Each call stops when the state changes.
    EXPECT_EQ(loader->Advance(100), 0u);
    // The clock stood still during this call; the change of state alone ended it.
    EXPECT_EQ(loader->GetState(), MAP_LOADER_PARSED);
    EXPECT_EQ(loader->Advance(100), 0u);
    EXPECT_EQ(loader->GetState(), MAP_LOADER_CREATING);
    EXPECT_EQ(loader->GetLoadProgress(), 0.0f);
    // 40 ms a module: three fit before the 100 ms deadline passes (the
    // terrain has no create procedure and costs nothing).
    EXPECT_EQ(loader->Advance(100), 0u);
    EXPECT_EQ(m_world.log, (MapTestLog{"Params.create", "AREA.create", "Last.create"}));
    // Four of five entries: three modules made and the terrain passed over.
    EXPECT_EQ(loader->GetLoadProgress(), 0.8f);
    // "Mission" takes 40 ms of this budget, and the next step finds the end of the list, so
    // creation and completion fall into one call.
    EXPECT_EQ(loader->Advance(100), 1u);
    EXPECT_EQ(m_world.log.back(), "Mission.create 6144,6144 0 3072");
    EXPECT_EQ(loader->GetState(), MAP_LOADER_DONE);
    EXPECT_EQ(loader->GetLoadProgress(), 1.0f);
    // A finished loader keeps answering 1 without doing any work.
    EXPECT_EQ(loader->Advance(100), 1u);
    NMap::IMap* map = loader->TakeMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetProject(), 0);
    EXPECT_EQ(map->GetMapType(), 1);
    EXPECT_EQ(std::u16string(map->GetName()), u"maps/client");
    EXPECT_TRUE(map->HasModule(MAP_MODULE_AREA));
    EXPECT_FALSE(map->HasModule(MAP_MODULE_TERRAIN));
    CAssertCatcher asserts;
    EXPECT_EQ(loader->TakeMap(), nullptr);
    EXPECT_TRUE(asserts.Saw("m_map != NULL"));
    // The loader goes first, which shows that the taken map outlives it.
    loader->Release();
    m_world.log.clear();
    delete map;
    // Deleting the map destroys its modules in the reverse order of their creation.
    EXPECT_EQ(m_world.log, (MapTestLog{"Mission.~", "Last.~", "AREA.~", "Params.~"}));
}

// Each file fails at another point or for another reason. The missing one fails in the
// constructor, the server map and the garbage fail the type check in Parse, and the one without
// parameters gets as far as its first module. The logs stay empty because "Params" logs only a
// creation that succeeded.
TEST_F(MapLoaderTest, LoadsThatCannotSucceedEndFailed) {
    m_world.files[u"maps/server"] = MapLoaderTestFile(MapFileType(MAP_TYPE_SERVER, 0), true);
    m_world.files[u"maps/garbage"] = std::vector<uint8_t>(64, 0x5A);
    m_world.files[u"maps/noparams"] = MapLoaderTestFile(MapFileType(MAP_TYPE_CLIENT, 1), false);
    struct Case {
        const char16_t* name;
        MapTestLog log;
    };
    const Case cases[] = {
        {u"maps/missing", {}},
        {u"maps/server", {}},
        {u"maps/garbage", {}},
        {u"maps/noparams", {}},
    };
    for (const Case& c : cases) {
        m_world.log.clear();
        IMapLoader* loader = Create(c.name);
        // The limit turns a loader that never ends into a failed check instead of a hang. The
        // longest case needs three calls: parse, make the map, fail the first module.
        for (int frame = 0; frame < 10 && !loader->Advance(100); ++frame) {
        }
        EXPECT_EQ(loader->GetState(), MAP_LOADER_FAILED);
        EXPECT_EQ(m_world.log, c.log);
        loader->Release();
    }
}

// "Last" fails after "Params" and "AREA" were made, and both are destroyed exactly once. Their
// order is that of the list, unlike the reverse order when a finished map is deleted.
TEST_F(MapLoaderTest, AFailedModuleDestroysTheModulesMadeAndTheMap) {
    m_world.failLast = true;
    IMapLoader* loader = Create(u"maps/client");
    while (!loader->Advance(100)) {
    }
    EXPECT_EQ(loader->GetState(), MAP_LOADER_FAILED);
    // The modules made go in list order.
    const MapTestLog expected = {"Params.create", "AREA.create", "Last.create", "Params.~",
                                 "AREA.~"};
    EXPECT_EQ(m_world.log, expected);
    loader->Release();
}

TEST_F(MapLoaderTest, ReleasingDuringAReadWaitsForItBoundedly) {
    m_world.readsComplete = false;
    IMapLoader* loader = Create(u"maps/client");
    EXPECT_EQ(loader->Advance(0), 0u);
    EXPECT_EQ(loader->GetState(), MAP_LOADER_READING);
    // The read never ends and cannot be cancelled: the loader leaves the
    // buffer and the read's record to the read.
    loader->Release();
    // The record is still alive because the loader gave up without releasing its reference, so the
    // test now has to free both the buffer and the record.
    ILoadHandle* abandoned = m_world.lastHandle;
    EXPECT_FALSE(abandoned->IsReady());
    MemFree(abandoned->GetBuffer());
    abandoned->Release();
    // A read that can be cancelled is, and the loader frees its buffer.
    m_world.cancelAllowed = true;
    // The read stays in flight here as well. The loader first waits out its 20 polls, and then the
    // cancel succeeds.
    loader = Create(u"maps/client");
    loader->Release();
}

TEST_F(MapLoaderTest, AReadThatDoesNotEndFailsTheLoad) {
    m_world.readsComplete = false;
    // Lets the release at the end cancel the read, which is still in flight after the load has
    // failed.
    m_world.cancelAllowed = true;
    m_setup.readTimeoutMs = 1000;
    IMapLoader* loader = Create(u"maps/client");
    CLogCatcher logs;
    // The read is polled until the budget is spent.
    EXPECT_EQ(loader->Advance(100), 0u);
    EXPECT_EQ(loader->GetState(), MAP_LOADER_READING);
    // Ten polls of 10 ms bring the clock exactly to the deadline, where the loop stops.
    EXPECT_EQ(m_world.clockMs, 100u);
    m_world.clockMs += 1000;
    EXPECT_EQ(loader->Advance(100), 1u);
    EXPECT_EQ(loader->GetState(), MAP_LOADER_FAILED);
    EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    loader->Release();
}

TEST_F(MapLoaderTest, MisuseAsserts) {
    IMapLoader* loader = Create(u"maps/client");
    // Released without a single Advance: the destructor's own poll completes the read before the
    // buffer is freed.
    loader->Release();
    CAssertCatcher asserts;
    // MAP_TYPES is the first value out of range. The caller still gets a loader, in the failed
    // state, and has to release it.
    IMapLoader* bad = MapLoaderCreateWith(u"maps/client", MAP_TYPES, nullptr, {}, m_setup);
    EXPECT_EQ(bad->GetState(), MAP_LOADER_FAILED);
    EXPECT_TRUE(asserts.Saw("mapType < MAP_TYPES"));
    bad->Release();
}

}  // namespace
