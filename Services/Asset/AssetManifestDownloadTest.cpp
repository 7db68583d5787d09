#include "Services/Asset/AssetManifest.h"
#include "Services/Asset/AssetManifestTestUtil.h"
#include "Services/Asset/MultiArchive.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Items as {base id, source, file id, size}.
using AssetManifestDownloadItems = std::vector<std::array<uint32_t, 4>>;

// Unregisters the batch and answers what it would hand out.
AssetManifestDownloadItems AssetManifestDownloadTake(IAssetDownloadBatch* batch) {
    AssetManifestDownloadItems items;
    if (!batch)
        return items;
    AssetDownloadRemoveBatch(batch);
    AssetDownloadItem item;
    IArchiveAsync* archive = nullptr;
    while (batch->GetNext(&item, &archive)) {
        items.push_back({item.baseId, item.srcFileId, item.fileId, item.size});
        if (archive)
            archive->Release();
    }
    batch->Release();
    return items;
}

// Sub-manifests: one cached at an older version, one at a newer one, one
// never stored, one stored at its version and one stored under its base id
// alone (no version).
const RootManifestEntry kAssetManifestDownloadRoot[] = {
    {0x2001, 0x9001, 100, 0, "older"},
    {0x2002, 0x9101, 200, 0, "newer"},
    {0x2003, 0x9201, 300, 0, "absent"},
    {0x2004, 0x9301, 400, 0, "stored"},
    {0x2005, 0x9401, 500, 0, "unversioned"},
};

void AssetManifestDownloadCache(uint32_t baseId, uint32_t fileId, uint32_t size) {
    MultiArchiveLocalSetExpected(baseId, fileId, size);
    MultiArchiveLocalMarkCached(baseId, true);
}

class AssetManifestDownload : public ::testing::Test {
protected:
    void SetUp() override {
        AssetManifestPackPtr built(RootManifestCreate(
            1, kAssetManifestDownloadRoot, uint32_t(std::size(kAssetManifestDownloadRoot))));
        AssetManifestPackPtr stored = AssetManifestTestLoad(AssetManifestTestSave(built.get()));
        ASSERT_TRUE(RootManifestSet(stored.get()));
    }
    void TearDown() override {
        RootManifestRelease();
        MultiArchiveShutdown();
    }

    // Run in a child: 0 when the switch makes every item a whole download.
    static int NoDeltaChild() {
        AssetDownloadSetNoDelta();
        CacheMixed();
        IAssetDownloadBatch* batch = nullptr;
        const bool started = MultiManifestDownloadManifests(&batch);
        const AssetManifestDownloadItems expected = {{0x2001, 0, 0x9001, 100},
                                                     {0x2002, 0, 0x9101, 200},
                                                     {0x2003, 0, 0x9201, 300},
                                                     {0x2005, 0, 0x9401, 500}};
        return started && AssetManifestDownloadTake(batch) == expected ? 0 : 1;
    }

    static void CacheAll() {
        for (const RootManifestEntry& entry : kAssetManifestDownloadRoot)
            AssetManifestDownloadCache(entry.baseId, entry.fileId, entry.size);
    }
    static void CacheMixed() {
        AssetManifestDownloadCache(0x2001, 0x9000, 90);
        AssetManifestDownloadCache(0x2002, 0x9105, 250);
        AssetManifestDownloadCache(0x2004, 0x9301, 400);
        AssetManifestDownloadCache(0x2005, 0x2005, 50);
    }
};

}  // namespace

TEST_F(AssetManifestDownload, EverySubManifestStoredMeansNothingToDo) {
    CacheAll();
    IAssetDownloadBatch* batch = reinterpret_cast<IAssetDownloadBatch*>(1);
    EXPECT_FALSE(MultiManifestDownloadManifests(&batch));
    EXPECT_EQ(batch, nullptr);
    // Nothing was registered: the downloader has nothing to start.
    EXPECT_TRUE(AssetDownloadAdvance());
}

TEST_F(AssetManifestDownload, OutdatedSubManifestsAreFetchedInRootOrder) {
    ASSERT_FALSE(AssetDownloadGetNoDelta());
    CacheMixed();
    IAssetDownloadBatch* batch = nullptr;
    ASSERT_TRUE(MultiManifestDownloadManifests(&batch));
    // A delta from an older stored version; a newer, missing or unversioned
    // one whole (never a delta from "version <base id>").
    EXPECT_EQ(AssetManifestDownloadTake(batch),
              (AssetManifestDownloadItems{{0x2001, 0x9000, 0x9001, 100},
                                          {0x2002, 0, 0x9101, 200},
                                          {0x2003, 0, 0x9201, 300},
                                          {0x2005, 0, 0x9401, 500}}));
    // Each is now expected at the root's version.
    for (const RootManifestEntry& entry : kAssetManifestDownloadRoot) {
        uint32_t size = 0;
        bool current = false;
        EXPECT_TRUE(MultiArchiveLocalFind(entry.baseId, 0, &size, &current));
        EXPECT_EQ(size, entry.size);
        EXPECT_EQ(current, entry.baseId == 0x2004) << std::hex << entry.baseId;
    }
}

// The switch stays set for the process, so the child sets it.
TEST_F(AssetManifestDownload, NoDeltaFetchesOlderSubManifestsWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(NoDeltaChild()), ::testing::ExitedWithCode(0), "");
}

TEST_F(AssetManifestDownload, RootManifestStoredAtItsVersionAndSizeIsKept) {
    AssetManifestDownloadCache(ASSET_BASE_ID_ROOT_MANIFEST, 0x7001, 70);
    IAssetDownloadBatch* batch = nullptr;
    EXPECT_FALSE(MultiManifestDownloadRoot(ASSET_BASE_ID_ROOT_MANIFEST, 0x7001, 70, &batch));
    EXPECT_EQ(batch, nullptr);
    EXPECT_TRUE(AssetDownloadAdvance());
}

TEST_F(AssetManifestDownload, RootManifestIsAlwaysFetchedWhole) {
    struct Case {
        const char* name;
        uint32_t cachedFileId;  // 0: none stored
        uint32_t cachedSize;
        std::vector<std::u16string> log;
    };
    const Case cases[] = {
        {"older version stored", 0x7000, 70, {}},
        {"nothing stored", 0, 70, {}},
        {"right version, wrong size", 0x7001, 69,
         {u"[0x00007001] Existing exe in archive has size 69 (expected 70)."}},
    };
    for (const Case& c : cases) {
        MultiArchiveLocalSetExpected(ASSET_BASE_ID_ROOT_MANIFEST,
                                     c.cachedFileId ? c.cachedFileId : 0x7000, c.cachedSize);
        MultiArchiveLocalMarkCached(ASSET_BASE_ID_ROOT_MANIFEST, c.cachedFileId != 0);
        CLogCatcher log;
        IAssetDownloadBatch* batch = nullptr;
        EXPECT_TRUE(MultiManifestDownloadRoot(ASSET_BASE_ID_ROOT_MANIFEST, 0x7001, 70, &batch))
            << c.name;
        EXPECT_EQ(AssetManifestDownloadTake(batch),
                  (AssetManifestDownloadItems{{ASSET_BASE_ID_ROOT_MANIFEST, 0, 0x7001, 70}}))
            << c.name;
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), c.log) << c.name;
        uint32_t cachedFileId = 1;
        EXPECT_TRUE(MultiArchiveLocalGetCachedFileId(ASSET_BASE_ID_ROOT_MANIFEST, &cachedFileId));
        EXPECT_EQ(cachedFileId, c.cachedFileId == 0x7001 ? 0u : c.cachedFileId) << c.name;
    }
}

TEST_F(AssetManifestDownload, RootManifestMustBeRecordedFirst) {
    CAssertCatcher asserts;
    IAssetDownloadBatch* batch = nullptr;
    EXPECT_TRUE(MultiManifestDownloadRoot(ASSET_BASE_ID_ROOT_MANIFEST, 0x7001, 70, &batch));
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"rootManifestExists"});
    EXPECT_EQ(AssetManifestDownloadTake(batch),
              (AssetManifestDownloadItems{{ASSET_BASE_ID_ROOT_MANIFEST, 0, 0x7001, 70}}));
}
