/*
 * Checks the pack library from three sides: tables written in each version and converted to the
 * current layouts, text descriptions parsed and run through the tool, and the world-map tables
 * built from a floor. Table checks share one path: write the bytes, open them as a pack file,
 * filter them to the current version, lock a chunk, read its records and unlock it. The tool test
 * builds the same description in process and compares the archive with it byte for byte. The
 * world-map tests share one small floor whose colours encode position, so a wrong texel shows
 * where it was sampled.
 */
#include "Apps/PagedImagePack/PagedImagePack.h"
#include "Apps/PagedImagePack/PagedImagePackWorldMap.h"

#include "Engine/Services/PagedImage/PagedImageData.h"
#include "Services/File3/FileReadTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct CPagedImagePackRelease {
    // A pack file is given back through Release, so the unique_ptr needs this deleter in place of
    // delete.
    void operator()(IPackFile* file) const { file->Release(); }
};
using PagedImagePackFilePtr = std::unique_ptr<IPackFile, CPagedImagePackRelease>;

// The table file of a version brought to the current one by the filter.
PagedImagePackFilePtr PagedImagePackTestFiltered(const SPagedImagePackTable& table, std::vector<uint8_t>* bytes) {
    PagedImagePackWriteTable(table, bytes);
    PagedImagePackFilePtr file(PackFileCreateDefault(0, uint32_t(bytes->size()), bytes->data()));
    // Both chunks are checked in the written version first; otherwise a writer that put out
    // current layouts would pass without a conversion having run.
    EXPECT_EQ(file->GetChunkVersion(PAGED_IMAGE_TABLE_CHUNK), table.version);
    EXPECT_EQ(file->GetChunkVersion(PAGED_IMAGE_DATA_CHUNK), table.version);
    // After this the chunks can be locked with the current version's definitions, whatever version
    // was written.
    file->Filter(PAGED_IMAGE_FILTERS, PagedImageFilters, nullptr);
    return file;
}

// A missing name is a null pointer, from which a string must not be constructed. The marker also
// keeps "no name" apart from an empty name.
std::u16string PagedImagePackTestName(const NPackFile::TPackPtr<const char16_t>& name) {
    return name ? std::u16string(name.Get()) : u"(null)";
}

TEST(PagedImagePackTest, EveryVersionConvertsToTheCurrentLayouts) {
    SPagedImagePackTable table;
    table.flags = PAGED_IMAGE_TABLE_FLAG_SINGLE_LEVEL;
    // The sides differ, so an exchange of width and height in a writer or conversion would fail
    // the checks below.
    table.layers = {{256, 128, PAGED_IMAGE_FOURCC_DXT5}};
    SPagedImagePackPage named;
    named.x = 3;
    named.y = 4;
    named.filename = u"Maps/Page.qtex";
    // The raw and compressed bytes differ in length and content, so a conversion that mixed up the
    // two page lists would be caught. The solid page has neither, which covers the empty arrays.
    named.rawData = {1, 2, 3};
    named.compressedData = {9};
    SPagedImagePackPage solid;
    solid.solid = true;
    solid.color = 0x11223344;
    table.pages = {named, solid};
    for (uint32_t version = 0; version < PAGED_IMAGE_VERSIONS; ++version) {
        SCOPED_TRACE(version);
        table.version = version;
        // Declared before the file and so destroyed after it: the buffer the pack file was created
        // from outlives the file in each pass.
        std::vector<uint8_t> bytes;
        PagedImagePackFilePtr file = PagedImagePackTestFiltered(table, &bytes);
        const auto* root = static_cast<const PagedImageTableDataV3*>(PackFileLockChunkChecked(
            file.get(), PAGED_IMAGE_TABLE_CHUNK, PAGED_IMAGE_VERSION, PagedImageTableDefs[PAGED_IMAGE_VERSION]));
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->layers.Count(), 1u);
        const PagedImageLayerDataV3& layer = root->layers.Data()[0];
        EXPECT_EQ(layer.strippedDims.x, 256u);
        EXPECT_EQ(layer.strippedDims.y, 128u);
        EXPECT_EQ(layer.rawDims.x, 256u);
        EXPECT_EQ(layer.strippedFormat, uint32_t(PAGED_IMAGE_FOURCC_DXT5));
        EXPECT_EQ(layer.rawFormat, uint32_t(PAGED_IMAGE_FOURCC_DXT5));
        EXPECT_EQ(layer.diskFormat, uint32_t(PAGED_IMAGE_FOURCC_DXT5));
        // The flag set above survives only from version 2 on; for versions 0 and 1 the conversion
        // has to yield 0.
        EXPECT_EQ(root->flags, version >= 2 ? 1u : 0u);  // older tables have no flags
        ASSERT_EQ(root->rawPages.Count(), 2u);
        ASSERT_EQ(root->strippedPages.Count(), 2u);
        const PagedImagePageDataV3* raw = root->rawPages.Data();
        const PagedImagePageDataV3* stripped = root->strippedPages.Data();
        // The name belongs to the stripped list alone. Raw page 0 has the same place and flags but
        // no name, in converted tables and in those written in the current version.
        EXPECT_EQ(PagedImagePackTestName(raw[0].filename), u"(null)");
        EXPECT_EQ(PagedImagePackTestName(stripped[0].filename), u"Maps/Page.qtex");
        EXPECT_EQ(PagedImagePackTestName(stripped[1].filename), u"(null)");
        // Apart from the name, the two lists must agree entry by entry, so the same checks run
        // over both.
        for (const PagedImagePageDataV3* pages : {raw, stripped}) {
            EXPECT_EQ(pages[0].coord.x, 3u);
            EXPECT_EQ(pages[0].coord.y, 4u);
            EXPECT_EQ(pages[0].flags, 0u);
            EXPECT_EQ(pages[1].flags, uint32_t(PAGED_IMAGE_PAGE_FLAG_SOLID));
            // Version 0 page records have no colour field, so the colour is lost on writing and
            // reads as 0. Versions 1 and later carry 0x11223344 through.
            EXPECT_EQ(NPackFile::PackReadU32(pages[1].solidColor), version ? 0x11223344u : 0u);
        }
        // Each locked chunk is unlocked before the next is taken, and the record pointers are not
        // used after that.
        file->UnlockChunk(PAGED_IMAGE_TABLE_CHUNK);

        const auto* data = static_cast<const PagedImageEmbeddedPagesDataV3*>(PackFileLockChunkChecked(
            file.get(), PAGED_IMAGE_DATA_CHUNK, PAGED_IMAGE_VERSION, PagedImageDataDefs[PAGED_IMAGE_VERSION]));
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->rawPages.Count(), 2u);
        ASSERT_EQ(data->strippedPages.Count(), 2u);
        // Index 0 is the named page in both lists: the raw list must hold its three raw bytes and
        // the stripped list its one compressed byte.
        const auto& rawData = data->rawPages.Data()[0].data;
        const auto& strippedData = data->strippedPages.Data()[0].data;
        EXPECT_EQ(std::vector<uint8_t>(rawData.Data(), rawData.Data() + rawData.Count()), named.rawData);
        EXPECT_EQ(std::vector<uint8_t>(strippedData.Data(), strippedData.Data() + strippedData.Count()),
                  named.compressedData);
        // The solid page still has an entry, with no bytes, so the embedded entries keep the same
        // indices as the table's pages.
        EXPECT_EQ(data->strippedPages.Data()[1].data.Count(), 0u);
        EXPECT_EQ(data->rawPages.Data()[0].coord.y, 4u);
        file->UnlockChunk(PAGED_IMAGE_DATA_CHUNK);
    }
}

TEST(PagedImagePackTest, DescriptionsParseAndBadLinesAreNamed) {
    SPagedImagePackTable table;
    std::string error;
    // Covers a comment on a line of its own and one after a statement. A page line gives layer, x
    // and y, then its kind: "page 0 1 2 file ff102030" is layer 0 at (1, 2), with the colour as
    // eight hex digits, alpha first.
    ASSERT_TRUE(PagedImagePackParse("# a table\n"
                                    "version 1\n"
                                    "flags 0x1\n"
                                    "layer 64 32 RGBA\n"
                                    "layer 16 16 DDS   # R 32F\n"
                                    "page 0 1 2 file ff102030\n"
                                    "page 1 0 0 solid 80ff0000\n"
                                    "page 0 0 0 name Maps/x.qtex\n",
                                    &table, &error))
        << error;
    EXPECT_EQ(table.version, 1u);
    EXPECT_EQ(table.flags, 1u);
    ASSERT_EQ(table.layers.size(), 2u);
    EXPECT_EQ(table.layers[1].fourcc, uint32_t(PAGED_IMAGE_FOURCC_R32F));
    ASSERT_EQ(table.pages.size(), 3u);
    EXPECT_TRUE(table.pages[0].writeFile);
    EXPECT_EQ(table.pages[0].color, 0xFF102030u);
    EXPECT_TRUE(table.pages[1].solid);
    EXPECT_EQ(table.pages[2].filename, u"Maps/x.qtex");
    // One fault a line: a version past the last, a layer without its second side, a colour of
    // three digits, an unknown page kind, a negative layer and an unknown keyword.
    for (const char* line : {"version 4", "layer 64 RGBA", "page 0 0 0 solid 123", "page 0 0 0 tiled ff000000",
                             "page -1 0 0 solid ff000000", "colour 1"}) {
        // The good version line in front makes the bad line the second, so the expected number
        // also proves that lines are counted from 1.
        EXPECT_FALSE(PagedImagePackParse(std::string("version 0\n") + line + "\n", &table, &error)) << line;
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // prefix test.
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
}

// The base fixture supplies the folder, the archive path and the helpers that open and read the
// archive.
class PagedImagePackToolTest : public FileReadTestUtil::CReadFolder {};

// The tool writes what the library builds into an archive.
TEST_F(PagedImagePackToolTest, TheToolWritesTheTableAndPageFiles) {
    // The solid page stands between two file pages to show that it takes no file id: the table is
    // 0x30 and the page files are 0x31 and 0x32.
    const std::string description = "version 2\nflags 1\nlayer 8 8 RGBA\npage 0 0 0 file ff112233\n"
                                    "page 0 1 0 solid ff445566\npage 0 2 0 file ff778899\n";
    const std::string path = (m_root / "table.txt").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tool starts.
    std::ofstream(path) << description;
    const std::string command = std::string(KX_PAGED_IMAGE_PACK) + " " + path + " " + m_path.string() + " 0x30";
    ASSERT_EQ(std::system(command.c_str()), 0);
    SPagedImagePackTable table;
    std::vector<SPagedImagePackFile> files;
    std::string error;
    // The first id must equal the one on the command line, because the table's bytes contain page
    // names made from the ids.
    ASSERT_TRUE(PagedImagePackParse(description, &table, &error) && PagedImagePackBuild(table, 0x30, &files, &error))
        << error;
    ASSERT_EQ(files.size(), 3u);  // the table and two page files
    IArchive* archive = Open(FILE_OPEN_READ);
    ASSERT_TRUE(archive);
    for (const SPagedImagePackFile& file : files)
        EXPECT_EQ(ReadWhole(archive, file.fileId), file.bytes) << file.fileId;
    CloseArchive(archive);
    // A bad description fails with its line.
    std::ofstream(path) << "layer 8\n";
    // The same command now reads the overwritten description. Its message is expected and dropped;
    // only the exit code is checked.
    EXPECT_NE(std::system((command + " 2>/dev/null").c_str()), 0);
}

}  // namespace

namespace {

// A floor with one map whose colour says where it was asked (u and v in
// the green and blue bytes), over a backdrop that names the column.
SPagedImagePackWorldMap PagedImagePackTestWorldMap() {
    SPagedImagePackWorldMap map;
    // 16384 is the smallest side the builder accepts: 32 pages at full detail and one page on the
    // overview.
    map.size[0] = map.size[1] = 16384;
    // The backdrop ignores y and changes at the middle column, so a sample tells which half of the
    // floor it came from.
    map.backdrop = [](float x, float) { return 0xFF000000u | (x < 8192.0f ? 0x110000u : 0x220000u); };
    map.overlay = 0xFFD8C8A0u;
    SPagedImagePackWorldMapPart part;
    // A square of 1024 pixels that starts on a page boundary at levels 0 to 3. It fills 2 x 2
    // pages at full detail, since 8192 / 512 = 16 and 9216 / 512 = 18, the end being exclusive.
    part.rect[0] = 8192;
    part.rect[1] = 8192;
    part.rect[2] = 9216;
    part.rect[3] = 9216;
    part.color = [](float u, float v) {
        // The products are cut to whole numbers, not rounded, so expected bytes are floors: u =
        // 0.9995 gives 254.
        return 0xFF000000u | uint32_t(u * 255.0f) << 8 | uint32_t(v * 255.0f);
    };
    map.parts = {part};
    return map;
}

std::u16string PagedImagePackTestIdName(uint32_t fileId) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(fileId, path);
    return path;
}

}  // namespace

// The nine tables at their ids with their page sets: A pages that the map
// touches are files after the tables (both sets one file), the others
// transparent solid pages; B pages are the overlay's solid colour; the
// overview is all file.
TEST(PagedImagePackWorldMapTest, TheNineTablesNameTheMapsPagesAndSolidPagesElsewhere) {
    const SPagedImagePackWorldMap map = PagedImagePackTestWorldMap();
    std::vector<SPagedImagePackFile> files;
    std::string error;
    ASSERT_TRUE(PagedImagePackWorldMapBuild(map, 2000, &files, &error)) << error;
    // Level 0: 2 x 2 pages of the map; 1, 2 and 3: one each; the overview one.
    const struct {
        // pagesSide is 16384 >> shift, divided by 512: 32, 16, 8 and 4 for shifts 0 to 3, and 1
        // for shift 5. The rows follow the file id order of the tables, and filePages lists where
        // an A image needs a file.
        uint32_t shift;
        bool imageA;
        uint32_t pagesSide;
        std::vector<std::pair<uint32_t, uint32_t>> filePages;
    } tables[] = {
        {0, true, 32, {{16, 16}, {17, 16}, {16, 17}, {17, 17}}},
        {1, false, 16, {}},
        {1, true, 16, {{8, 8}}},
        {2, true, 8, {{4, 4}}},
        {2, false, 8, {}},
        {3, true, 4, {{2, 2}}},
        {3, false, 4, {}},
        {5, true, 1, {{0, 0}}},
        {5, false, 1, {}},
    };
    // Holds pointers into files, so that vector must not change while the map is in use.
    std::map<uint32_t, const SPagedImagePackFile*> byId;
    for (const SPagedImagePackFile& file : files)
        byId[file.fileId] = &file;
    // Nine tables and 4 + 1 + 1 + 1 + 1 page files. A page shared by both sets counts once.
    EXPECT_EQ(files.size(), 9u + 8u);
    std::set<std::u16string> named;
    for (uint32_t i = 0; i < std::size(tables); ++i) {
        SCOPED_TRACE(i);
        const auto& expected = tables[i];
        EXPECT_EQ(PAGED_IMAGE_PACK_WORLD_MAP_IMAGES[i].shift, expected.shift);
        ASSERT_TRUE(byId.count(2000 + i));
        // The pack file gets a copy of its own to work on, since the entries reached through byId
        // are const.
        std::vector<uint8_t> bytes = byId[2000 + i]->bytes;
        PagedImagePackFilePtr file(PackFileCreateDefault(0, uint32_t(bytes.size()), bytes.data()));
        file->Filter(PAGED_IMAGE_FILTERS, PagedImageFilters, nullptr);
        const auto* root = static_cast<const PagedImageTableDataV3*>(PackFileLockChunkChecked(
            file.get(), PAGED_IMAGE_TABLE_CHUNK, PAGED_IMAGE_VERSION, PagedImageTableDefs[PAGED_IMAGE_VERSION]));
        ASSERT_NE(root, nullptr);
        const uint32_t sets = expected.imageA ? 2 : 1;
        ASSERT_EQ(root->layers.Count(), sets);
        EXPECT_EQ(root->layers.Data()[0].strippedDims.x, 512u);
        // Pages are listed for each set: the level 0 A table has 32 x 32 x 2 = 2048 and its B
        // table would have half that.
        ASSERT_EQ(root->strippedPages.Count(), expected.pagesSide * expected.pagesSide * sets);
        for (uint32_t p = 0; p < root->strippedPages.Count(); ++p) {
            const PagedImagePageDataV3& page = root->strippedPages.Data()[p];
            const bool isFile = std::count(expected.filePages.begin(), expected.filePages.end(),
                                           std::pair{page.coord.x, page.coord.y});
            // Solid and file are exclusive: a page must be one or the other, so this checks the
            // flag in both directions.
            EXPECT_EQ(page.flags == uint32_t(PAGED_IMAGE_PAGE_FLAG_SOLID), !isFile) << page.coord.x << " " << page.coord.y;
            if (!isFile) {
                // An A page that no map touches is fully transparent, colour 0, while a B page
                // carries the overlay.
                EXPECT_EQ(NPackFile::PackReadU32(page.solidColor), expected.imageA ? 0u : map.overlay);
                continue;
            }
            const std::u16string name = PagedImagePackTestName(page.filename);
            named.insert(name);
            // Both sets name one file, past the tables' ids.
            const PagedImagePageDataV3& other = root->strippedPages.Data()[p ^ 1];
            // The builder appends the two sets' entries for a place side by side, so p ^ 1 is the
            // partner: 0 with 1, 2 with 3. Only A images reach this point, so the partner exists.
            EXPECT_EQ(PagedImagePackTestName(other.filename), name);
        }
        file->UnlockChunk(PAGED_IMAGE_TABLE_CHUNK);
    }
    std::set<std::u16string> written;
    // Page files start 16 past the first table's id and run on without gaps across all the tables.
    for (uint32_t id = 2016; id < 2016 + 8; ++id) {
        EXPECT_TRUE(byId.count(id)) << id;
        written.insert(PagedImagePackTestIdName(id));
    }
    // Equality of the sets rules out both a name without a file and a file that no table names.
    EXPECT_EQ(named, written) << "every page file is named, every name written";
}

// A page's texels: the map's colour at the texel's centre where the map
// lies (u, v across it from its top-left), elsewhere the backdrop, at
// alpha 0 on the levels and opaque on the overview.
TEST(PagedImagePackWorldMapTest, APagesTexelsAreTheMapsColourOrTheBackdrop) {
    const SPagedImagePackWorldMap map = PagedImagePackTestWorldMap();
    // Texel centres are scaled to floor pixels. For {0, 16, 17, 256, 256}, x = 16 * 512 + 256.5 =
    // 8448.5, so u = 256.5 / 1024 and the green byte is 63; y = 8960.5, so v = 768.5 / 1024 and
    // the blue byte is 191. For {5, 0, 0, 270, 260}, x = 270.5 * 32 = 8656 and u = 464 / 1024,
    // which gives 115.
    const struct {
        uint32_t shift, pageX, pageY, texelX, texelY;
        uint32_t argb;
    } cases[] = {
        {0, 16, 16, 0, 0, 0xFF000000u},                                  // u, v 0.5 / 1024
        {0, 17, 17, 511, 511, 0xFF000000u | 254u << 8 | 254u},          // the map's last texel
        {0, 16, 17, 256, 256, 0xFF000000u | 63u << 8 | 191u},
        {1, 8, 8, 511, 0, 0xFF000000u | 254u << 8 | 0u},  // half detail: the map in one page
        {1, 9, 8, 0, 0, 0x220000u},                       // past the map: transparent
        {3, 2, 2, 0, 127, 0xFF000000u | 0u << 8 | 254u},
        {3, 2, 2, 200, 200, 0x220000u},
        {5, 0, 0, 0, 0, 0xFF110000u},  // the overview's backdrop
        {5, 0, 0, 270, 260, 0xFF000000u | 115u << 8 | 35u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shift) + " " + std::to_string(c.texelX) + " " + std::to_string(c.texelY));
        const std::vector<uint32_t> texels = PagedImagePackWorldMapPageTexels(map, c.shift, c.pageX, c.pageY);
        ASSERT_EQ(texels.size(), 512u * 512u);
        // Texels are stored row by row, 512 to a row.
        EXPECT_EQ(texels[c.texelY * 512 + c.texelX], c.argb);
    }
}

// A floor no level of which is whole pages, a map outside the floor or
// without a colour, and no backdrop are refused.
TEST(PagedImagePackWorldMapTest, AFloorThatIsNoWholePagesOrAMapOutsideItIsRefused) {
    // Each case breaks one rule of a valid floor. 16384 + 512 is whole pages at full detail but
    // not on the smaller levels; 16385 is one pixel past the edge; a left side of 9216 equals the
    // right side and leaves an empty rectangle.
    const struct {
        std::function<void(SPagedImagePackWorldMap*)> change;
        std::string error;
    } cases[] = {
        {[](SPagedImagePackWorldMap* map) { map->size[0] = 8192; }, "a world map floor is a multiple of 16384"},
        {[](SPagedImagePackWorldMap* map) { map->size[1] = 16384 + 512; }, "a world map floor is a multiple of 16384"},
        {[](SPagedImagePackWorldMap* map) { map->backdrop = nullptr; }, "a world map floor is a multiple"},
        {[](SPagedImagePackWorldMap* map) { map->parts[0].rect[2] = 16385; }, "a map's picture lies outside the floor"},
        {[](SPagedImagePackWorldMap* map) { map->parts[0].rect[0] = 9216; }, "a map's picture lies outside the floor"},
        {[](SPagedImagePackWorldMap* map) { map->parts[0].color = nullptr; }, "a map's picture lies outside"},
    };
    for (const auto& c : cases) {
        // A fresh map for each case, so that earlier changes do not add up.
        SPagedImagePackWorldMap map = PagedImagePackTestWorldMap();
        c.change(&map);
        // Starts with an entry in the list, so the last check proves that a refused build empties
        // it.
        std::vector<SPagedImagePackFile> files = {{1, {}}};
        std::string error;
        EXPECT_FALSE(PagedImagePackWorldMapBuild(map, 2000, &files, &error));
        // The expected texts are beginnings of the message, so only that much of it is compared.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
        EXPECT_TRUE(files.empty());
    }
}
