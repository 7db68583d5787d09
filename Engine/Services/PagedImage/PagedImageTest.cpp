/*
 * Builds page tables with the paged-image writer, stores them in a test archive, opens them as
 * images through the asset back end and checks what the images answer. Sound tables of each
 * version go in, and so do damaged ones, missing files and refused paths, which must end as a
 * ready, empty image. PagedImageTestOpen creates the image and polls once, so a read delivered at
 * once is already applied when it returns. The tests release their images themselves; the fixture
 * opens the archive before the asset back end that reads it and closes the two in the opposite
 * order.
 */
#include "Engine/Services/PagedImage/PagedImage.h"
#include "Engine/Services/PagedImage/PagedImageData.h"
#include "Engine/Services/PagedImage/PagedImageTestUtil.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tables in the test archive, without a device: nothing here loads a page.
class PagedImageTest : public testing::Test {
protected:
    // A failed ASSERT_TRUE leaves SetUp at once, so the asset back end does not start over an
    // archive that did not open.
    void SetUp() override {
        ASSERT_TRUE(m_files.Open());
        m_assets.Start();
    }
    // Stop delivers the reads still held and drains the poll queue, which may need the archive's
    // files, so the archive closes last.
    void TearDown() override {
        m_assets.Stop();
        m_files.Close();
    }

    // The table's files stored from firstId on; the table's path.
    std::u16string Store(const SPagedImagePackTable& table, uint32_t firstId) {
        // The table is stored under firstId and its page files take ids from the same run, so
        // callers keep their first ids apart, for example 0x700 and 0x710. The checks are EXPECTs
        // because gtest's ASSERT macros need a function that returns void.
        std::vector<SPagedImagePackFile> files;
        std::string error;
        EXPECT_TRUE(PagedImagePackBuild(table, firstId, &files, &error)) << error;
        for (const SPagedImagePackFile& file : files)
            m_files.Store(file.fileId, file.bytes);
        return PagedImageTestPath(firstId);
    }

    // Whether the image is ready and holds nothing, and the log has an
    // error line that contains part.
    void ExpectReadyAndEmpty(IPagedImage* image, const std::u16string& part) {
        // HasPage is asked for layer 0 although the layer count is 0: the lookup must answer false
        // without relying on the layer to exist.
        EXPECT_TRUE(image->IsReady());
        EXPECT_EQ(image->GetLayerCount(), 0u);
        EXPECT_FALSE(image->HasPage(0, {0, 0}));
        // Other error lines may come with the expected one, so one match among them is enough.
        bool seen = false;
        for (const std::u16string& line : m_logs.Texts(LOG_SEVERITY_ERROR))
            seen = seen || line.find(part) != line.npos;
        EXPECT_TRUE(seen) << std::string(part.begin(), part.end());
    }

    // The two catchers are declared first and so destroyed last: they outlive the archive and the
    // asset helper.
    CAssertCatcher m_asserts;
    CLogCatcher m_logs;
    CGrTexFileTestArchive m_files;
    CPagedImageTestAssets m_assets;
};

// Ids start at 0x100 and rise by 0x10 a version, so version 2 is stored from 0x120 on.
TEST_F(PagedImageTest, EveryTableVersionReads) {
    for (uint32_t version = 0; version < PAGED_IMAGE_VERSIONS; ++version) {
        SCOPED_TRACE(version);
        // The counter belongs to no single image, so the test compares it with its value before
        // the image was made.
        const unsigned readyBefore = PagedImageGetReadyCount();
        IPagedImage* image = PagedImageTestOpen(Store(PagedImageTestTable(version), 0x100 + version * 0x10));
        ASSERT_TRUE(image->IsReady());
        EXPECT_EQ(PagedImageGetReadyCount(), readyBefore + 1);
        // Fatal, since the queries below name layers 0 and 1.
        ASSERT_EQ(image->GetLayerCount(), 2u);
        EXPECT_EQ(image->GetLayerPageDims(0), (ImgDims{256, 256}));
        EXPECT_EQ(image->GetLayerPageDims(1), (ImgDims{128, 64}));
        EXPECT_EQ(image->GetLayerFormat(0), unsigned(GR_FORMAT_ARGB_8888));
        EXPECT_EQ(image->GetLayerFormat(1), unsigned(GR_FORMAT_DXT1));
        EXPECT_EQ(PagedImageTestPages(image, 0), (std::vector<ImgDims>{{0, 0}, {1, 0}}));
        EXPECT_EQ(PagedImageTestPages(image, 1), (std::vector<ImgDims>{{2, 3}}));
        EXPECT_TRUE(image->HasPage(1, {2, 3}));
        // This coordinate exists in layer 1 only, which shows that the layer is part of what
        // identifies a page.
        EXPECT_FALSE(image->HasPage(0, {2, 3}));
        // Version 0 has no colours: they start as zero.
        uint32_t color = 1;
        // Page (0, 0) has a texture file and so is not solid. The colour starts at 1 so that the 0
        // expected of version 0 has to come from a query.
        EXPECT_FALSE(image->GetPageSolidColor(0, {0, 0}, &color));
        EXPECT_TRUE(image->GetPageSolidColor(0, {1, 0}, &color));
        EXPECT_EQ(color, version ? 0x80FF0000u : 0u);
        // The colour is optional: with null the call just tells whether the page is solid.
        EXPECT_TRUE(image->GetPageSolidColor(1, {2, 3}, nullptr));
        EXPECT_TRUE(image->IsTexture());
        EXPECT_FALSE(image->IsWriteable());
        image->Release();
        // The release dropped the only reference, so the image no longer counts as ready.
        EXPECT_EQ(PagedImageGetReadyCount(), readyBefore);
    }
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

// Every fault leaves a ready image without layers and pages, with an
// error line.
TEST_F(PagedImageTest, TablesItCannotUseLeaveTheImageEmpty) {
    // The starting table keeps page (0, 0) but writes no file for it, since no case gets as far as
    // loading a page. Each case adds one fault to a copy.
    SPagedImagePackTable noPage = PagedImageTestTable(3);
    noPage.pages.resize(1);
    noPage.pages[0].writeFile = false;
    // The line is a part to look for in the error log; asserts is the complete list of assertions,
    // empty where the fault is only logged.
    struct Case {
        const char* what;
        SPagedImagePackTable table;
        std::u16string line;
        std::vector<std::string> asserts;
    };
    std::vector<Case> cases;
    for (uint32_t version : {0u, 3u}) {
        SPagedImagePackTable table = noPage;
        table.version = version;
        table.layers[1].width = 0;
        cases.push_back({"page width 0", table, u"layer 1 has pages of 0 x 64", {}});
        // The whole layer is replaced, so the width of 0 from the case before is gone and the
        // height is the only fault.
        table.layers[1] = {128, 0, PAGED_IMAGE_FOURCC_DXT5};
        cases.push_back({"page height 0", table, u"layer 1 has pages of 128 x 0", {}});
        table.layers[1] = {128, 64, PackFourcc('P', 'V', 'R', 'T')};
        cases.push_back({"unknown format", table, u"unknown format",
                         {"No valid case for switch variable 'format'"}});
        // A fresh copy brings back the sound layers, but also the starting version, so the version
        // has to be set again.
        table = noPage;
        table.version = version;
        // The table has layers 0 and 1, so 2 is the first index past them.
        table.pages[0].layer = 2;
        cases.push_back({"page of a missing layer", table, u"page 0 is of layer 2", {}});
    }
    // Raised before use: the eight cases take the ids 0x410 to 0x480, below those of the next
    // test.
    uint32_t fileId = 0x400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines left from the previous case could otherwise satisfy the search of this one.
        m_logs.Clear();
        m_asserts.Clear();
        IPagedImage* image = PagedImageTestOpen(Store(c.table, fileId += 0x10));
        ExpectReadyAndEmpty(image, c.line);
        EXPECT_EQ(m_asserts.Texts(), c.asserts);
        // The walk has no layer to divide by.
        uint32_t color = 7;
        // An empty image has no page to wait for, so the area counts as loaded. It is not solid,
        // though, and the colour is overwritten with 0.
        EXPECT_TRUE(image->IsAreaLoaded(1, {0, 0, 1000, 1000}, true));
        EXPECT_FALSE(image->IsAreaSolid(1, {0, 0, 1000, 1000}, &color));
        EXPECT_EQ(color, 0u);
        image->Release();
    }
}

TEST_F(PagedImageTest, DataThatAreNotATableLeaveTheImageEmpty) {
    std::vector<uint8_t> table;
    PagedImagePackWriteTable(PagedImageTestTable(3), &table);
    // The same file with the table chunk renamed, and with it labelled a
    // version this program does not know.
    std::vector<uint8_t> renamed = table;
    std::vector<uint8_t> newer = table;
    // The search reads the untouched table and edits the two copies, so an edit can neither hide a
    // match nor make one. It tries each byte offset that has four bytes left, whatever its
    // alignment.
    for (size_t at = 0; at + 4 <= table.size(); ++at) {
        if (NPackFile::PackReadU32(&table[at]) == PAGED_IMAGE_TABLE_CHUNK) {
            NPackFile::PackWriteU32(&renamed[at], PackFourcc('P', 'G', 'T', 'X'));
            newer[at + 4] = 4;  // the chunk header's version follows its fourcc
        }
    }
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"not a pack file", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'a', 'c', 'k', 0, 0, 0, 0}},
        {"no table chunk", renamed},
        {"a newer table chunk", newer},
        {"a cut file", std::vector<uint8_t>(table.begin(), table.begin() + table.size() / 2)},
    };
    uint32_t fileId = 0x500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_logs.Clear();
        // These bytes go straight into the archive, not through Store, which can only write what
        // the packer builds from a table description.
        m_files.Store(++fileId, c.bytes);
        IPagedImage* image = PagedImageTestOpen(PagedImageTestPath(fileId));
        ExpectReadyAndEmpty(image, u"holds no page table");
        image->Release();
    }
}

TEST_F(PagedImageTest, MissingAndRefusedTablePaths) {
    // "Maps/" has 5 characters, so this path has exactly PAGED_IMAGE_PATH_CHARS of them and is
    // still accepted. The case with one more "a" is refused.
    const std::u16string longest = u"Maps/" + std::u16string(PAGED_IMAGE_PATH_CHARS - 5, u'a');
    const struct {
        std::u16string path;
        const char16_t* line;  // null: missing, no error
    } cases[] = {
        {PagedImageTestPath(0x600), nullptr},
        {longest, nullptr},
        {longest + u"a", u"longer than 260 characters"},
        {u"/usr/share/table.pgtb", u"is not a file of the game's data"},
        {u"C:Maps/table.pgtb", u"is not a file of the game's data"},
        {u"Maps/../../table.pgtb", u"is not a file of the game's data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.begin() + std::min<size_t>(c.path.size(), 30)));
        m_logs.Clear();
        // Created directly and not by PagedImageTestOpen, whose poll would hide whether the image
        // was ready at once.
        IPagedImage* image = PagedImageTextureCreate(c.path.c_str(), GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        // A refused path logs an error; an allowed path whose file is missing must log none.
        if (c.line)
            ExpectReadyAndEmpty(image, c.line);
        else
            EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
        EXPECT_TRUE(image->IsReady());  // at once
        EXPECT_EQ(image->GetLayerCount(), 0u);
        EXPECT_TRUE(image->IsAreaLoaded(0, {0, 0, 4096, 4096}, true));
        image->Release();
    }
}

TEST_F(PagedImageTest, ReadsThatHaveNotArrivedStayQueuedInOrder) {
    const std::u16string first = Store(PagedImageTestTable(3), 0x700);
    const std::u16string second = Store(PagedImageTestTable(1), 0x710);
    // From here on the back end keeps the reads in held, in the order they were asked for, until
    // the test delivers them.
    GrMatTestAssetState().hold = true;
    const unsigned created = PagedImageGetCreatedCount();
    IPagedImage* a = PagedImageTestOpen(first);
    IPagedImage* b = PagedImageTestOpen(second);
    EXPECT_EQ(PagedImageGetCreatedCount(), created + 2);
    EXPECT_FALSE(a->IsReady());
    EXPECT_FALSE(b->IsReady());
    EXPECT_FALSE(a->HasPage(0, {0, 0}));  // an empty table until then
    // The caller's reference may go first: the read keeps the image.
    a->Release();
    // Index 1 is the second image's read. The extra reference keeps its record alive through the
    // poll, until the Release below.
    GrMatTestAssetState().held[1].record->AddRef();
    ASSERT_TRUE(LoadRecordBegin(GrMatTestAssetState().held[1].record));
    GrMatTestDeliver(GrMatTestAssetState().held[1].record, GrMatTestAssetState().held[1].path);
    // The first image's read is older and still waiting; the second must finish all the same.
    PagedImagePoll();
    EXPECT_TRUE(b->IsReady());
    EXPECT_EQ(b->GetLayerCount(), 2u);
    // Both images still exist: the first has lost its caller's reference, but its read has not
    // arrived.
    EXPECT_EQ(PagedImageGetCreatedCount(), created + 2);
    GrMatTestAssetState().held[1].record->Release();
    // Taken out by hand, so that GrMatTestDeliverHeld finds only the first image's read and does
    // not deliver this one twice.
    GrMatTestAssetState().held.erase(GrMatTestAssetState().held.begin() + 1);
    GrMatTestDeliverHeld();
    EXPECT_TRUE(PagedImageDrain(2000));
    // Finishing its read dropped the last reference to the first image, so only b is left.
    EXPECT_EQ(PagedImageGetCreatedCount(), created + 1);
    b->Release();
    EXPECT_EQ(PagedImageGetCreatedCount(), created);
}

TEST_F(PagedImageTest, AreasCoverThePagesTheyTouch) {
    SPagedImagePackTable table = PagedImageTestTable(3);
    for (SPagedImagePackPage& page : table.pages)
        page.writeFile = false;  // every page of layer 0 solid
    // Pages (0, 0) and (1, 0) now share 0x80FF0000; the page added at (2, 0) is solid too, but in
    // 0xFF0000FF.
    table.pages[0].solid = true;
    table.pages[0].color = table.pages[1].color;
    SPagedImagePackPage odd;
    odd.x = 2;
    odd.solid = true;
    odd.color = 0xFF0000FF;
    table.pages.push_back(odd);
    IPagedImage* image = PagedImageTestOpen(Store(table, 0x800));
    // Right and bottom edges are exclusive: x from 0 to 256 touches column 0 of the 256-wide
    // pages, 257 adds column 1, and 255 to 513 touches columns 0, 1 and 2. When the answer is
    // false, the colour is still that of the first page walked, or 0 if that page is missing or
    // the area is empty.
    const struct {
        ImgRect rect;
        bool solid;
        uint32_t color;
    } cases[] = {
        {{0, 0, 256, 256}, true, 0x80FF0000},    // page (0, 0) only
        {{0, 0, 257, 256}, true, 0x80FF0000},    // (0, 0) and (1, 0) alike
        {{255, 0, 513, 1}, false, 0x80FF0000},   // (2, 0) has another colour
        {{0, 0, 256, 257}, false, 0x80FF0000},   // (0, 1) does not exist
        {{0, 300, 256, 400}, false, 0},          // nor does (0, 1) alone
        {{768, 0, 769, 1}, false, 0},            // nor (3, 0)
        {{10, 10, 10, 20}, false, 0},            // no pages
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x0 << "," << c.rect.y0 << "," << c.rect.x1 << "," << c.rect.y1);
        // 1 is none of the expected colours, so a call that leaves it in place fails the test.
        uint32_t color = 1;
        EXPECT_EQ(image->IsAreaSolid(0, c.rect, &color), c.solid);
        EXPECT_EQ(color, c.color);
        // Every existing page is solid: loaded whatever the area.
        EXPECT_TRUE(image->IsAreaLoaded(0, c.rect, false));
    }
    image->Release();
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

TEST_F(PagedImageTest, QueriesAboutMissingPagesReturnAfterTheirAssertion) {
    IPagedImage* image = PagedImageTestOpen(Store(PagedImageTestTable(3), 0x900));
    uint32_t color = 5;
    // Unlike IsAreaSolid, this query leaves the colour alone when it finds no page: the 5 stays.
    EXPECT_FALSE(image->GetPageSolidColor(0, {7, 7}, &color));
    EXPECT_EQ(color, 5u);
    EXPECT_FALSE(image->IsPageLoaded(0, {7, 7}, true));
    image->UnloadPageAt(1, {0, 0});
    EXPECT_EQ(image->GetPageTexture(0, {7, 7}), nullptr);
    // Four calls but three assertions: GetPageTexture returns null for a missing page without one.
    EXPECT_EQ(m_asserts.Texts(), (std::vector<std::string>{"page != NULL", "page", "page"}));
    EXPECT_EQ(PagedImageTestBase(image)->GetAllocated(), 0u);
    image->Release();
}

TEST_F(PagedImageTest, TheToolsOperationsOnlyLog) {
    IPagedImage* image = PagedImageTestOpen(Store(PagedImageTestTable(3), 0xA00));
    CPagedImageBase* base = PagedImageTestBase(image);
    m_logs.Clear();
    // Both start at 5, so the -1 in each has to be written by Advance.
    int32_t next[2] = {5, 5};
    base->Advance(next);
    EXPECT_EQ(next[0], -1);
    EXPECT_EQ(next[1], -1);
    base->Rename(u"a", u"b");
    base->SetBits(0, {0, 0}, nullptr, GR_FORMAT_ARGB_8888, {256, 256}, 0);
    EXPECT_FALSE(base->SaveStripped(u"Maps/out.pgtb"));
    base->Flush();
    // Five operations were called but four lines are expected: Flush logs nothing.
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_DEBUG),
              (std::vector<std::u16string>{u"Advance function not defined for non-tool interface",
                                           u"Rename function not defined for non-tool interface",
                                           u"SetBits function not defined for non-tool interface",
                                           u"SaveStripped function not defined for non-tool interface"}));
    EXPECT_EQ(image->GetLayerCount(), 2u);
    EXPECT_EQ(image->LockPageBits(0, {0, 0}, nullptr, 0), nullptr);
    EXPECT_EQ(image->GetPageBits(0, {0, 0}), nullptr);
    EXPECT_EQ(m_asserts.Texts(), (std::vector<std::string>{"Paged Textures do not expose image bits",
                                                           "Paged Textures do not expose image bits"}));
    image->Release();
}

}  // namespace
