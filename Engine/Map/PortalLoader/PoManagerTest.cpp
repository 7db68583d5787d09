// The portal loader over manifests written by the map pack writer: the
// manifest and destination reads, the per-frame requests and releases
// around a portal with their 20 s linger and the 128 cap, shared
// destination files, the player's start preload, refused paths, bad
// manifests and the bounded wait of Reset.

#include "Engine/Map/PortalLoader/PoManager.h"
#include "Engine/Map/PortalLoader/PoTestUtil.h"

#include "Core/Basics/Str.h"
#include "Engine/Model/ModelFileManager.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using PortalLoader::CPortalManager;

// Requests the model file cache holds for a preload name (0 when none).
uint32_t PoTestRequests(const std::u16string& name) {
    NModel::CModelFileManager::Preload* preload = NModel::ModelFileGetManager()->FindPreload(name.c_str());
    return preload ? preload->refCount : 0;
}

std::u16string PoTestModel(unsigned index) {
    return u"models/m" + std::u16string(1, char16_t(u'a' + index % 26)) + std::u16string(1, char16_t(u'a' + index / 26)) +
           u".modl";
}

// The statements of start token of a map with count preloaded models (and
// one that is listed only).
std::string PoTestStart(uint32_t token, const char* place, unsigned count) {
    std::string text = "portalstart " + std::to_string(token) + " " + place + "\n";
    for (unsigned i = 0; i < count; ++i) {
        const std::u16string name = PoTestModel(i);
        text += "portalmodel 1 0 " + std::string(name.begin(), name.end()) + "\n";
    }
    return text + "portalmodel 0 0 models/listed.modl\n";
}

// Map 1 has a portal of radius 100 at the origin to start 7 of map 2, whose
// manifest lists its models.
class PoManagerTest : public CPoTest {
protected:
    void SetUp() override {
        CPoTest::SetUp();
        PoTestAssets::s_hold = false;
        AddManifest(1, u"maps/one.mfst", "portalmap 1\nportalexit 2 7 0 0 0 100\n");
        AddManifest(2, u"maps/two.mfst", "portalmap 2\n" + PoTestStart(7, "0 0 0 50", 3));
    }

    // The manager on map 1 with its manifests read, far from any portal:
    // the map's manifest, then the destinations'.
    void EnterMapOne(CPortalManager* manager) {
        manager->SetMap(1);
        for (unsigned step = 0; step < 2; ++step) {
            SerialLoaderPumpNotifications(0);
            manager->UpdatePortals({20000, 20000, 0}, 0.0f);
        }
        ASSERT_TRUE(manager->IsReady());
    }
};

TEST_F(PoManagerTest, ReadyOnceTheManifestAndItsDestinationsAreRead) {
    PoTestAssets::s_hold = true;
    CPortalManager manager(&m_query);
    EXPECT_TRUE(manager.IsReady()) << "idle";
    manager.SetMap(1);
    EXPECT_FALSE(manager.IsReady()) << "manifest loading";
    manager.UpdatePortals({0, 0, 0}, 0.1f);
    EXPECT_FALSE(manager.IsReady());
    PoTestAssets::CompleteHeld();
    manager.UpdatePortals({20000, 0, 0}, 0.1f);
    EXPECT_EQ(manager.GetPortalCount(), 1u);
    EXPECT_FALSE(manager.IsReady()) << "destination loading";
    PoTestAssets::CompleteHeld();
    manager.UpdatePortals({20000, 0, 0}, 0.1f);
    EXPECT_TRUE(manager.IsReady());
    const PortalLoader::CStart& start = manager.GetPortal(0).GetStart();
    EXPECT_EQ(start.GetToken(), 7u);
    ASSERT_EQ(start.ModelCount(), 4u);
    EXPECT_EQ(std::u16string(start.Model(0).filename), PoTestModel(0));
    EXPECT_EQ(start.Model(3).preload, 0u);
    EXPECT_EQ(PoTestAssets::s_loaded, (std::vector<std::u16string>{u"maps/one.mfst", u"maps/two.mfst"}));
    manager.Reset();
    EXPECT_EQ(manager.GetPortalCount(), 0u);
    EXPECT_EQ(manager.GetDestinationFileCount(), 0u);
}

// Map 3 has no manifest path; map 4's path names no file.
TEST_F(PoManagerTest, AMapWithoutAManifestIsReadyAtOnce) {
    m_query.m_paths[4] = u"maps/missing.mfst";
    for (const uint32_t mapId : {3u, 4u}) {
        CPortalManager manager(&m_query);
        manager.SetMap(mapId);
        EXPECT_TRUE(manager.IsReady()) << mapId;
        EXPECT_TRUE(PoTestAssets::s_loaded.empty());
        manager.UpdatePortals({0, 0, 0}, 0.1f);
        EXPECT_EQ(manager.GetPortalCount(), 0u);
    }
}

// Near the portal one model is requested a frame; 1,500 units away they
// stay; 1,700 units away the timer runs out 20 s later and one is released
// a frame.
TEST_F(PoManagerTest, ModelsStayWithinReachAndLeaveTwentySecondsAfter) {
    // Reach is radius + 1,536 = 1,636 units, measured in 3-D.
    const struct {
        Vec3 away;
        bool released;
    } cases[] = {{{0, 1500, 0}, false}, {{0, 1600, 0}, false}, {{0, 1700, 0}, true}, {{0, 1000, 1300}, true}};
    for (const auto& c : cases) {
        CPortalManager manager(&m_query);
        EnterMapOne(&manager);
        for (unsigned frame = 1; frame <= 3; ++frame) {
            manager.UpdatePortals({0, 0, 0}, 1.0f);
            EXPECT_EQ(manager.GetModelRequestCount(), frame) << c.away.y;
        }
        manager.UpdatePortals({0, 0, 0}, 1.0f);
        EXPECT_EQ(manager.GetModelRequestCount(), 3u) << "the listed model is not requested";
        EXPECT_EQ(PoTestRequests(PoTestModel(2)), 1u);
        EXPECT_EQ(PoTestRequests(u"models/listed.modl"), 0u);
        for (unsigned second = 1; second < 20; ++second)
            manager.UpdatePortals(c.away, 1.0f);
        EXPECT_EQ(manager.GetModelRequestCount(), 3u) << c.away.y;
        for (unsigned frame = 1; frame <= 3; ++frame) {
            manager.UpdatePortals(c.away, 1.0f);
            EXPECT_EQ(manager.GetModelRequestCount(), c.released ? 3 - frame : 3u) << c.away.y;
        }
        EXPECT_EQ(PoTestRequests(PoTestModel(0)), c.released ? 0u : 1u) << c.away.y;
    }
    EXPECT_EQ(PoTestRequests(PoTestModel(0)), 0u) << "destroying the manager releases its requests";
}

// A destination with more models than the cap: 128 are requested, the rest
// wait; once the portal releases, the count falls to 0.
TEST_F(PoManagerTest, AtMost128RequestsAreOutstanding) {
    AddManifest(2, u"maps/two.mfst", "portalmap 2\n" + PoTestStart(7, "0 0 0 50", 130));
    CPortalManager manager(&m_query);
    EnterMapOne(&manager);
    for (unsigned frame = 0; frame < 140; ++frame)
        manager.UpdatePortals({0, 0, 0}, 0.1f);
    EXPECT_EQ(manager.GetModelRequestCount(), 128u);
    EXPECT_EQ(PoTestRequests(PoTestModel(127)), 1u);
    EXPECT_EQ(PoTestRequests(PoTestModel(128)), 0u);
    for (unsigned frame = 0; frame < 20 + 140; ++frame)
        manager.UpdatePortals({30000, 0, 0}, 1.0f);
    EXPECT_EQ(manager.GetModelRequestCount(), 0u);
    EXPECT_EQ(PoTestRequests(PoTestModel(0)), 0u);
}

// Portals to the same map read one destination file; each finds its own
// start there, and one whose start is missing has no models (and is read).
TEST_F(PoManagerTest, PortalsToOneMapShareItsFile) {
    AddManifest(1, u"maps/one.mfst", "portalmap 1\nportalexit 2 7 0 0 0 100\nportalexit 2 8 9000 0 0 100\n"
                                    "portalexit 5 1 0 9000 0 100\nportalexit 2 9 0 -9000 0 100\n");
    AddManifest(2, u"maps/two.mfst",
                "portalmap 2\n" + PoTestStart(7, "0 0 0 50", 1) + PoTestStart(8, "0 0 0 50", 2));
    CPortalManager manager(&m_query);
    EnterMapOne(&manager);
    ASSERT_EQ(manager.GetPortalCount(), 3u) << "map 5 has no manifest";
    EXPECT_EQ(manager.GetDestinationFileCount(), 1u);
    EXPECT_EQ(PoTestAssets::s_loaded, (std::vector<std::u16string>{u"maps/one.mfst", u"maps/two.mfst"}));
    EXPECT_EQ(manager.GetPortal(0).GetStart().ModelCount(), 2u);
    EXPECT_EQ(manager.GetPortal(1).GetStart().ModelCount(), 3u);
    EXPECT_EQ(manager.GetPortal(2).GetStart().ModelCount(), 0u);
    EXPECT_FALSE(manager.GetPortal(2).HoldsDestination());
}

// Destination files are told apart by their paths, not their hashes: two
// maps whose manifest paths hash alike each read their own file and find
// their own starts there.
TEST_F(PoManagerTest, DestinationPathsThatHashAlikeReadTheirOwnFiles) {
    const std::u16string first = u"maps/ctuo.mfst";
    const std::u16string second = u"maps/fmph.mfst";
    ASSERT_EQ(StrHashI(first.c_str()), StrHashI(second.c_str()));
    AddManifest(1, u"maps/one.mfst", "portalmap 1\nportalexit 2 7 0 0 0 100\nportalexit 3 8 9000 0 0 100\n");
    AddManifest(2, first, "portalmap 2\n" + PoTestStart(7, "0 0 0 50", 1));
    AddManifest(3, second, "portalmap 3\n" + PoTestStart(8, "0 0 0 50", 2));
    CPortalManager manager(&m_query);
    EnterMapOne(&manager);
    ASSERT_EQ(manager.GetPortalCount(), 2u);
    EXPECT_EQ(manager.GetDestinationFileCount(), 2u);
    EXPECT_EQ(PoTestAssets::s_loaded, (std::vector<std::u16string>{u"maps/one.mfst", first, second}));
    EXPECT_EQ(manager.GetPortal(0).GetStart().ModelCount(), 2u);
    EXPECT_EQ(manager.GetPortal(1).GetStart().ModelCount(), 3u);
}

// Paths that leave the game data are refused, with an Error line, for the
// map's own manifest and for a destination's.
TEST_F(PoManagerTest, PathsOutsideTheGameDataAreRefused) {
    const char16_t* paths[] = {u"/etc/maps/one.mfst", u"\\maps\\one.mfst", u"C:\\maps\\one.mfst", u"C:one.mfst",
                               u"maps/../../one.mfst", u"..\\one.mfst", u""};
    for (const char16_t* path : paths) {
        PoTestAssets::s_files[path] = PoTestAssets::s_files[u"maps/one.mfst"];
        for (const uint32_t mapId : {1u, 2u}) {
            CPoTestQuery query = m_query;
            query.m_paths[mapId] = path;
            PoTestAssets::s_loaded.clear();
            CLogCatcher log;
            CPortalManager manager(&query);
            EnterMapOne(&manager);
            EXPECT_EQ(manager.GetPortalCount(), 0u);
            for (const std::u16string& loaded : PoTestAssets::s_loaded)
                EXPECT_NE(loaded, path);
            EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        }
    }
}

// A manifest that is no pack file, has no "mfst", a newer "mfst", or counts
// that reach past its chunk gives an Error line, no starts and no portals.
TEST_F(PoManagerTest, ABadManifestGivesAnErrorAndNothingToPreload) {
    std::vector<uint8_t> good = PoTestAssets::s_files[u"maps/one.mfst"];
    std::vector<uint8_t> noChunk = PoTestManifest("");
    std::vector<uint8_t> newer = good;
    std::vector<uint8_t> longCount = good;
    // The chunk header follows the 12-byte file header: fourcc, size,
    // version, header size; the root record's count is the first word of
    // the data after it.
    ASSERT_GT(good.size(), 40u);
    newer[20] = 1;
    const uint32_t headerBytes = uint32_t(good[22]) | uint32_t(good[23]) << 8;
    longCount[12 + headerBytes + 1] = 0xFF;
    const std::vector<uint8_t> manifests[] = {{'n', 'o', 't', ' ', 'a', ' ', 'p', 'a', 'c', 'k'}, noChunk, newer,
                                              longCount};
    for (unsigned i = 0; i < std::size(manifests); ++i) {
        PoTestAssets::s_files[u"maps/one.mfst"] = manifests[i];
        CLogCatcher log;
        CPortalManager manager(&m_query);
        EnterMapOne(&manager);
        EXPECT_EQ(manager.GetPortalCount(), 0u);
        EXPECT_EQ(manager.GetStartCount(), 0u);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                            u"PortalLoader: the portal manifest 'maps/one.mfst' cannot be read; no models are preloaded."))
            << i;
    }
}

// The player's start: radius 50 widened by 100 holds points 140 units away
// in x and y whatever their height, not 150 or 160.
TEST_F(PoManagerTest, ThePlayersStartPreloadsItsModels) {
    AddManifest(1, u"maps/one.mfst", "portalmap 1\n" + PoTestStart(4, "1000 1000 0 50", 2));
    const struct {
        Vec3 position;
        uint32_t preloaded;
    } cases[] = {
        {{1140, 1000, -500}, 2}, {{1000, 860, 300}, 2}, {{1150, 1000, 0}, 0}, {{1000, 1160, 0}, 0}, {{0, 0, 0}, 0}};
    for (const auto& c : cases) {
        CPortalManager manager(&m_query);
        EnterMapOne(&manager);
        manager.PreloadStart(c.position);
        EXPECT_EQ(manager.ModelPreloadCount(), c.preloaded) << c.position.x << " " << c.position.y;
        EXPECT_EQ(PoTestRequests(PoTestModel(1)), c.preloaded ? 1u : 0u);
        EXPECT_EQ(PoTestRequests(u"models/listed.modl"), 0u);
        EXPECT_EQ(manager.IsPreloadComplete(), c.preloaded == 0) << "the files are still loading";
        manager.ReleasePreload();
        EXPECT_EQ(manager.ModelPreloadCount(), 0u);
        EXPECT_EQ(PoTestRequests(PoTestModel(1)), 0u);
    }
}

// A preloaded model of another type than a model is the check's failure
// and is not loaded.
TEST_F(PoManagerTest, APreloadOfAnotherTypeFailsTheCheck) {
    AddManifest(1, u"maps/one.mfst",
                "portalmap 1\nportalstart 4 0 0 0 50\nportalmodel 1 1 models/odd.modl\nportalmodel 1 0 models/ma.modl\n");
    CPortalManager manager(&m_query);
    EnterMapOne(&manager);
    CAssertCatcher asserts;
    manager.PreloadStart({0, 0, 0});
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"No valid case for switch variable 'type'"});
    EXPECT_EQ(manager.ModelPreloadCount(), 1u);
    EXPECT_EQ(PoTestRequests(u"models/odd.modl"), 0u);
}

// Reset waits for a manifest still loading by pumping the loader: a load
// that completes is taken; one that does not ends the wait at the limit.
TEST_F(PoManagerTest, ResetsWaitForALoadingManifestEnds) {
    const uint32_t before = PortalLoaderSetWaitLimit(0);
    for (const bool completes : {true, false}) {
        PoTestAssets::s_hold = !completes;
        CLogCatcher log;
        CPortalManager manager(&m_query);
        manager.SetMap(1);
        EXPECT_FALSE(manager.IsReady());
        manager.Reset();
        EXPECT_TRUE(manager.IsReady());
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), completes ? 0u : 1u);
        PoTestAssets::CompleteHeld();
    }
    PortalLoaderSetWaitLimit(before);
}

// A release with nothing outstanding is the check's failure and leaves the
// count and the model file cache alone.
TEST_F(PoManagerTest, AReleaseWithNothingRequestedChangesNothing) {
    PortalLoader::CPortalManager manager(&m_query);
    ASSERT_TRUE(manager.RequestModel(u"models/held.modl"));
    ASSERT_TRUE(manager.RequestModel(u"models/held.modl"));
    manager.ReleaseModel(u"models/held.modl");
    manager.ReleaseModel(u"models/held.modl");
    CAssertCatcher asserts;
    manager.ReleaseModel(u"models/other.modl");
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"m_modelCache > 0"});
    EXPECT_EQ(manager.GetModelRequestCount(), 0u);
    EXPECT_EQ(PoTestRequests(u"models/held.modl"), 0u);
}

}  // namespace
