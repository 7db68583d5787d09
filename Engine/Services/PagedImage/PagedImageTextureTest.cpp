/*
 * Loads page textures on a device and checks their pixels, their cost and the order in which they
 * are evicted. OpenRow and OpenTable write a table and its page files into the test archive and
 * open the image; Load then touches one page of layer 0 and pumps until its texture is ready. The
 * tests run once for each of the two backends listed at the end. They release the image and the
 * textures they take themselves, before TearDown drains the remaining reads and the base class
 * finishes.
 */
#include "Engine/Services/PagedImage/PagedImage.h"
#include "Engine/Services/PagedImage/PagedImageData.h"
#include "Engine/Services/PagedImage/PagedImageTestUtil.h"

#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrImage.h"
#include "Kits/D3d9/D3d9GlTestDevice.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Tests/TestRequire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum : uint32_t {
    PAGED_TEST_SIDE = 64,
    // 64 x 64 texels of 4 bytes are 16384 bytes, so a page costs 16 KB in the tests below.
    PAGED_TEST_PAGE_KB = PAGED_TEST_SIDE * PAGED_TEST_SIDE * 4 / 1024,  // one level of ARGB 8888
};

// Page textures on the recording backend and on the surfaceless GL one
// (skipped without EGL's OpenGL 4.5 core context).
class PagedImageTextureTest : public CGrTexFileTest, public testing::WithParamInterface<ED3dBackend> {
protected:
    void SetUp() override {
        if (GetParam() == D3D_BACKEND_GL_SURFACELESS)
            TEST_REQUIRE(D3d9GlTestEglAvailable(), "EGL gives no OpenGL 4.5 core context on Mesa's surfaceless platform");
        // Set before the base class's SetUp, which prepares the device the test runs on.
        m_deviceBackend = GetParam();
        CGrTexFileTest::SetUp();
        if (m_device)
            m_assets.Start();
    }
    void TearDown() override {
        // gtest calls TearDown even after SetUp failed or skipped the test, so there may be no
        // device and no asset back end to stop.
        if (m_device) {
            m_assets.Stop();
            // Comes after the reads have drained, since those can still make textures, and before
            // the base class's TearDown.
            GrBuildReleaseCachedTextures();
        }
        CGrTexFileTest::TearDown();
    }

    // One RGBA layer of 64 x 64 pages: files at (x, 0) in the colours given,
    // then the solid pages.
    IPagedImage* OpenRow(const std::vector<uint32_t>& fileColors, const std::vector<SPagedImagePackPage>& solids,
                         uint32_t flags = PAGED_IMAGE_TABLE_FLAG_SINGLE_LEVEL) {
        SPagedImagePackTable table;
        table.flags = flags;
        table.layers = {{PAGED_TEST_SIDE, PAGED_TEST_SIDE, PAGED_IMAGE_FOURCC_RGBA}};
        // The column is the index in fileColors, so three colours fill (0, 0) to (2, 0) and a
        // solid page placed behind them starts at 3.
        for (uint32_t x = 0; x < fileColors.size(); ++x) {
            SPagedImagePackPage page;
            page.x = x;
            page.writeFile = true;
            page.color = fileColors[x];
            table.pages.push_back(page);
        }
        table.pages.insert(table.pages.end(), solids.begin(), solids.end());
        return OpenTable(table);
    }

    IPagedImage* OpenTable(const SPagedImagePackTable& table) {
        std::vector<SPagedImagePackFile> files;
        std::string error;
        // The packer numbers the files from m_nextId, and the table is opened under that first id.
        EXPECT_TRUE(PagedImagePackBuild(table, m_nextId, &files, &error)) << error;
        for (const SPagedImagePackFile& file : files)
            Store(file.fileId, file.bytes);
        IPagedImage* image = PagedImageTestOpen(PagedImageTestPath(m_nextId));
        // Moves past this table's files, so a second table in the same test does not overwrite
        // them.
        m_nextId += 0x100;
        EXPECT_TRUE(image->IsReady());
        return image;
    }

    // Touches the page and waits until its texture is on the device.
    ::testing::AssertionResult Load(IPagedImage* image, uint32_t x) {
        // The call is made for its side effect of starting the load. The page keeps its own
        // reference, so this one can go at once; after the release only the pointer's value is
        // tested.
        CIGrTexture* texture = image->GetPageTexture(0, {x, 0});
        GrTextureRelease(texture);
        if (!texture)
            return ::testing::AssertionFailure() << "page " << x << " has no texture";
        // Asks without a request, so that the wait neither starts a load nor changes which page is
        // the oldest.
        return Pump("the page texture", [&] { return image->IsPageLoaded(0, {x, 0}, false); });
    }

    static SPagedImagePackPage Solid(uint32_t x, uint32_t color) {
        SPagedImagePackPage page;
        page.x = x;
        page.solid = true;
        page.color = color;
        return page;
    }

    CPagedImageTestAssets m_assets;
    uint32_t m_nextId = 0x1000;
};

TEST_P(PagedImageTextureTest, PageTexturesReachTheDeviceWithTheirPixels) {
    const std::vector<uint32_t> colors = {0xFF102030, 0xFF405060};
    IPagedImage* image = OpenRow(colors, {});
    EXPECT_FALSE(image->IsPageLoaded(0, {0, 0}, false));  // nothing is loaded before it is touched
    for (uint32_t x = 0; x < colors.size(); ++x) {
        SCOPED_TRACE(x);
        ASSERT_TRUE(Load(image, x));
        // Load gave its reference back, so the test takes another one here and releases it at the
        // end of the loop.
        CIGrTexture* texture = image->GetPageTexture(0, {x, 0});
        ASSERT_NE(GrTextureGetDeviceTexture(texture), nullptr);
        EXPECT_EQ(GrTexFileTestDims(texture), (ImgDims{PAGED_TEST_SIDE, PAGED_TEST_SIDE}));
        EXPECT_EQ(GrTexFileTestLevels(texture), 1u);  // the single-level flag
        EXPECT_EQ(GrTexFileTestTexel(texture, 0), colors[x]);
        GrTextureRelease(texture);
    }
    // Two pages of 16 KB with one level each: 32 KB.
    EXPECT_EQ(PagedImageTestBase(image)->GetAllocated(), 2 * PAGED_TEST_PAGE_KB);
    image->Release();
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

TEST_P(PagedImageTextureTest, TheBudgetEvictsTheLeastRecentlyUsedPage) {
    IPagedImage* image = OpenRow({0xFF000001, 0xFF000002, 0xFF000003}, {});
    CPagedImageBase* base = PagedImageTestBase(image);
    EXPECT_EQ(base->GetBudget(), uint32_t(PAGED_IMAGE_DEFAULT_BUDGET_KB));
    // Room for exactly two of the three pages, 32 KB.
    image->SetBudget(2 * PAGED_TEST_PAGE_KB);
    ASSERT_TRUE(Load(image, 0));
    ASSERT_TRUE(Load(image, 1));
    EXPECT_EQ(base->GetAllocated(), 2 * PAGED_TEST_PAGE_KB);
    ASSERT_TRUE(Load(image, 0));  // page 1 is now the oldest
    // Loading page 2 would make 48 KB. Page 0 was touched after page 1, so page 1 goes and the
    // total is back at 32 KB.
    ASSERT_TRUE(Load(image, 2));
    // These checks pass false for the request: with true, the evicted page would start to load
    // again and push out another.
    EXPECT_TRUE(image->IsPageLoaded(0, {0, 0}, false));
    EXPECT_FALSE(image->IsPageLoaded(0, {1, 0}, false));
    EXPECT_TRUE(image->IsPageLoaded(0, {2, 0}, false));
    EXPECT_EQ(base->GetAllocated(), 2 * PAGED_TEST_PAGE_KB);
    // An evicted page loads again on request (the texture module may still
    // hold its file), evicting the oldest.
    ASSERT_TRUE(Pump("page 1 again", [&] { return image->IsPageLoaded(0, {1, 0}, true); }));
    EXPECT_FALSE(image->IsPageLoaded(0, {0, 0}, false));
    // An explicit unload gives the page's 16 KB back at once, without waiting for the budget to
    // run out.
    image->UnloadPageAt(0, {1, 0});
    EXPECT_EQ(base->GetAllocated(), PAGED_TEST_PAGE_KB);
    image->Release();
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

TEST_P(PagedImageTextureTest, ABudgetBelowOnePageKeepsThePageJustLoaded) {
    IPagedImage* image = OpenRow({0xFF0000AA, 0xFF0000BB}, {});
    // 15 KB against pages of 16 KB: not even one page fits. Eviction must still spare the page
    // being loaded, or it would never become ready.
    image->SetBudget(PAGED_TEST_PAGE_KB - 1);
    ASSERT_TRUE(Load(image, 0));
    ASSERT_TRUE(Load(image, 1));  // evicts page 0, keeps itself
    EXPECT_FALSE(image->IsPageLoaded(0, {0, 0}, false));
    EXPECT_TRUE(image->IsPageLoaded(0, {1, 0}, false));
    // The total stays at 16 KB, above the budget, because the newest page is kept.
    EXPECT_EQ(PagedImageTestBase(image)->GetAllocated(), PAGED_TEST_PAGE_KB);
    image->Release();
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

// The page limit counts loaded pages whatever their size: beyond it the
// least recently used one goes, one a load.
TEST_P(PagedImageTextureTest, ThePageLimitEvictsTheLeastRecentlyUsedPage) {
    IPagedImage* image = OpenRow({0xFF000001, 0xFF000002, 0xFF000003}, {Solid(3, 0xFF00FF00)});
    CPagedImageBase* base = PagedImageTestBase(image);
    EXPECT_EQ(base->GetPageLimit(), uint32_t(PAGED_IMAGE_DEFAULT_PAGE_LIMIT));
    // The default budget is left in place here, so the number of pages is what forces the
    // eviction.
    image->SetPageLimit(2);
    ASSERT_TRUE(Load(image, 0));
    ASSERT_TRUE(Load(image, 1));
    // The solid page at (3, 0) uses a shared colour texture, so the resident count below stays at
    // 2 and no file page is evicted for it.
    CIGrTexture* solid = image->GetPageTexture(0, {3, 0});  // counts nothing
    GrTextureRelease(solid);
    EXPECT_EQ(base->GetResidentPages(), 2u);
    ASSERT_TRUE(Load(image, 0));  // page 1 is now the oldest
    // A third file page exceeds the limit of 2, and page 1, untouched since its own load, is the
    // one that goes.
    ASSERT_TRUE(Load(image, 2));
    EXPECT_EQ(base->GetResidentPages(), 2u);
    EXPECT_TRUE(image->IsPageLoaded(0, {0, 0}, false));
    EXPECT_FALSE(image->IsPageLoaded(0, {1, 0}, false));
    EXPECT_TRUE(image->IsPageLoaded(0, {2, 0}, false));
    image->UnloadPageAt(0, {2, 0});
    EXPECT_EQ(base->GetResidentPages(), 1u);
    image->Release();
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

// A table already in memory (a map's terrain image) makes an image that is
// ready at once; its pages load as those of a table file do.
TEST_P(PagedImageTextureTest, ATableInMemoryIsReadyAtOnce) {
    std::vector<uint8_t> bytes;
    // The table names its page file by path, and the helper returns that file's bytes. They must
    // be stored under the id that the path stands for, or page (0, 0) would have nothing to open.
    const SPagedImagePackTable table =
        PagedImageTestFileAndSolid(PAGED_TEST_SIDE, PagedImageTestPath(m_nextId), 0xFF405060, 0xFF102030, &bytes);
    Store(m_nextId, bytes);
    NPackFile::CRecordHeap heap(1u << 20);
    // The record is handed over directly, so there is no read and no PagedImagePoll before the
    // image is ready. The heap that holds the record lives until the end of the test, past the
    // image's release.
    IPagedImage* image = PagedImageTextureCreateFromTable(PagedImagePackTableRecord(&heap, table), u"Maps/Map.pf",
                                                          GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    EXPECT_TRUE(image->IsReady());
    EXPECT_EQ(PagedImageTestPages(image, 0).size(), 2u);
    ASSERT_TRUE(Load(image, 0));
    CIGrTexture* texture = image->GetPageTexture(0, {0, 0});
    EXPECT_EQ(GrTexFileTestTexel(texture, 0), 0xFF405060u);
    GrTextureRelease(texture);
    uint32_t color = 0;
    EXPECT_TRUE(image->GetPageSolidColor(0, {1, 0}, &color));
    EXPECT_EQ(color, 0xFF102030u);
    image->Release();
    // A null record is accepted: it gives a ready image without layers, and no assertion.
    IPagedImage* empty = PagedImageTextureCreateFromTable(nullptr, u"Maps/Map.pf", GR_TEXTURE_MEM_CATEGORY,
                                                          MEM_ARENA_DEFAULT);
    EXPECT_TRUE(empty->IsReady());
    EXPECT_EQ(empty->GetLayerCount(), 0u);
    empty->Release();
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

TEST_P(PagedImageTextureTest, PagesCountTheirWholeChainWithoutTheSingleLevelFlag) {
    IPagedImage* image = OpenRow({0xFF0000AA}, {}, 0);
    ASSERT_TRUE(Load(image, 0));
    // The levels from 64 x 64 down to 1 x 1 hold 5461 texels, or 21844 bytes. Divided by 1024 and
    // rounded down that is 21 KB, against 16 KB for the top level alone.
    const uint64_t bytes = GrImageGetBytes(GR_FORMAT_ARGB_8888, {PAGED_TEST_SIDE, PAGED_TEST_SIDE}, 0);
    EXPECT_EQ(PagedImageTestBase(image)->GetAllocated(), uint32_t(bytes / 1024));
    CIGrTexture* texture = image->GetPageTexture(0, {0, 0});
    EXPECT_GT(GrTexFileTestLevels(texture), 1u);
    GrTextureRelease(texture);
    image->Release();
}

TEST_P(PagedImageTextureTest, SolidPagesShareOneTextureAndCostNoBudget) {
    // Pages 0 and 1 have the same colour; page 2 differs from them in its alpha only and must
    // still get a texture of its own.
    IPagedImage* image = OpenRow({}, {Solid(0, 0xFF336699), Solid(1, 0xFF336699), Solid(2, 0x80336699)});
    CIGrTexture* first = image->GetPageTexture(0, {0, 0});
    CIGrTexture* second = image->GetPageTexture(0, {1, 0});
    CIGrTexture* other = image->GetPageTexture(0, {2, 0});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    // Asking by colour and format, without a page, finds the same shared texture. It too comes
    // with a reference, so four are released below.
    CIGrTexture* shared = image->GetSolidTexture(0xFF336699, GR_FORMAT_ARGB_8888);
    EXPECT_EQ(shared, first);
    EXPECT_EQ(PagedImageTestBase(image)->GetAllocated(), 0u);
    // The area is 192 texels wide and one high, so it touches the three pages.
    EXPECT_TRUE(image->IsAreaLoaded(0, {0, 0, 3 * PAGED_TEST_SIDE, 1}, true));
    for (CIGrTexture* texture : {first, second, other, shared})
        GrTextureRelease(texture);
    image->Release();
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

// Names that may not be opened fail like a file that cannot be: no texture,
// an error line and the assertion; the page still counts until evicted.
TEST_P(PagedImageTextureTest, PageNamesOutsideTheGamesDataAreNotOpened) {
    const std::u16string names[] = {u"../Secret.qtex", u"/etc/passwd", u"C:Page.qtex", u"Maps/../../x.qtex"};
    SPagedImagePackTable table;
    table.flags = PAGED_IMAGE_TABLE_FLAG_SINGLE_LEVEL;
    table.layers = {{PAGED_TEST_SIDE, PAGED_TEST_SIDE, PAGED_IMAGE_FOURCC_RGBA}};
    // No page here sets writeFile or solid: the names go into the table as they stand and are
    // first judged when the page is touched.
    for (uint32_t x = 0; x < 4; ++x) {
        SPagedImagePackPage page;
        page.x = x;
        page.filename = names[x];
        table.pages.push_back(page);
    }
    SPagedImagePackPage unnamed;
    unnamed.x = 4;
    table.pages.push_back(unnamed);
    IPagedImage* image = OpenTable(table);
    for (uint32_t x = 0; x < 5; ++x) {
        const std::u16string name = x < 4 ? names[x] : u"";
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        // Cleared for each page, so the exact comparisons below see the messages of one failed
        // open only.
        m_asserts.Clear();
        m_logs.Clear();
        // The touch tries to open the file, fails, and the null texture is passed on to the
        // caller.
        EXPECT_EQ(image->GetPageTexture(0, {x, 0}), nullptr);
        EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{"Unable to open file " + std::string(name.begin(), name.end())});
        EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR),
                  std::vector<std::u16string>{u"Paged image page '" + name + u"' is not a file of the game's data."});
        // Asked without a request, since a request would try the name again.
        EXPECT_FALSE(image->IsPageLoaded(0, {x, 0}, false));
    }
    // The five pages have no texture, yet each was joined to the loaded pages and counts its 16
    // KB: 80 KB in all.
    EXPECT_EQ(PagedImageTestBase(image)->GetAllocated(), 5 * PAGED_TEST_PAGE_KB);
    image->Release();
}

// gtest runs TEST_P bodies only for the values given here, so a backend left out of this list is
// not tested.
INSTANTIATE_TEST_SUITE_P(Backends, PagedImageTextureTest,
                         testing::Values(D3D_BACKEND_RECORD, D3D_BACKEND_GL_SURFACELESS));

}  // namespace
