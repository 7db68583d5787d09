#include "Apps/PagedImagePack/PagedImagePack.h"

#include "Engine/Services/PagedImage/PagedImageData.h"
#include "Services/File3/FileReadTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct CPagedImagePackRelease {
    void operator()(IPackFile* file) const { file->Release(); }
};
using PagedImagePackFilePtr = std::unique_ptr<IPackFile, CPagedImagePackRelease>;

// The table file of a version brought to the current one by the filter.
PagedImagePackFilePtr PagedImagePackTestFiltered(const SPagedImagePackTable& table, std::vector<uint8_t>* bytes) {
    PagedImagePackWriteTable(table, bytes);
    PagedImagePackFilePtr file(PackFileCreateDefault(0, uint32_t(bytes->size()), bytes->data()));
    EXPECT_EQ(file->GetChunkVersion(PAGED_IMAGE_TABLE_CHUNK), table.version);
    EXPECT_EQ(file->GetChunkVersion(PAGED_IMAGE_DATA_CHUNK), table.version);
    file->Filter(PAGED_IMAGE_FILTERS, PagedImageFilters, nullptr);
    return file;
}

std::u16string PagedImagePackTestName(const NPackFile::TPackPtr<const char16_t>& name) {
    return name ? std::u16string(name.Get()) : u"(null)";
}

TEST(PagedImagePackTest, EveryVersionConvertsToTheCurrentLayouts) {
    SPagedImagePackTable table;
    table.flags = PAGED_IMAGE_TABLE_FLAG_SINGLE_LEVEL;
    table.layers = {{256, 128, PAGED_IMAGE_FOURCC_DXT5}};
    SPagedImagePackPage named;
    named.x = 3;
    named.y = 4;
    named.filename = u"Maps/Page.qtex";
    named.rawData = {1, 2, 3};
    named.compressedData = {9};
    SPagedImagePackPage solid;
    solid.solid = true;
    solid.color = 0x11223344;
    table.pages = {named, solid};
    for (uint32_t version = 0; version < PAGED_IMAGE_VERSIONS; ++version) {
        SCOPED_TRACE(version);
        table.version = version;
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
        EXPECT_EQ(root->flags, version >= 2 ? 1u : 0u);  // older tables have no flags
        ASSERT_EQ(root->rawPages.Count(), 2u);
        ASSERT_EQ(root->strippedPages.Count(), 2u);
        const PagedImagePageDataV3* raw = root->rawPages.Data();
        const PagedImagePageDataV3* stripped = root->strippedPages.Data();
        EXPECT_EQ(PagedImagePackTestName(raw[0].filename), u"(null)");
        EXPECT_EQ(PagedImagePackTestName(stripped[0].filename), u"Maps/Page.qtex");
        EXPECT_EQ(PagedImagePackTestName(stripped[1].filename), u"(null)");
        for (const PagedImagePageDataV3* pages : {raw, stripped}) {
            EXPECT_EQ(pages[0].coord.x, 3u);
            EXPECT_EQ(pages[0].coord.y, 4u);
            EXPECT_EQ(pages[0].flags, 0u);
            EXPECT_EQ(pages[1].flags, uint32_t(PAGED_IMAGE_PAGE_FLAG_SOLID));
            EXPECT_EQ(NPackFile::PackReadU32(pages[1].solidColor), version ? 0x11223344u : 0u);
        }
        file->UnlockChunk(PAGED_IMAGE_TABLE_CHUNK);

        const auto* data = static_cast<const PagedImageEmbeddedPagesDataV3*>(PackFileLockChunkChecked(
            file.get(), PAGED_IMAGE_DATA_CHUNK, PAGED_IMAGE_VERSION, PagedImageDataDefs[PAGED_IMAGE_VERSION]));
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->rawPages.Count(), 2u);
        ASSERT_EQ(data->strippedPages.Count(), 2u);
        const auto& rawData = data->rawPages.Data()[0].data;
        const auto& strippedData = data->strippedPages.Data()[0].data;
        EXPECT_EQ(std::vector<uint8_t>(rawData.Data(), rawData.Data() + rawData.Count()), named.rawData);
        EXPECT_EQ(std::vector<uint8_t>(strippedData.Data(), strippedData.Data() + strippedData.Count()),
                  named.compressedData);
        EXPECT_EQ(data->strippedPages.Data()[1].data.Count(), 0u);
        EXPECT_EQ(data->rawPages.Data()[0].coord.y, 4u);
        file->UnlockChunk(PAGED_IMAGE_DATA_CHUNK);
    }
}

TEST(PagedImagePackTest, DescriptionsParseAndBadLinesAreNamed) {
    SPagedImagePackTable table;
    std::string error;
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
    for (const char* line : {"version 4", "layer 64 RGBA", "page 0 0 0 solid 123", "page 0 0 0 tiled ff000000",
                             "page -1 0 0 solid ff000000", "colour 1"}) {
        EXPECT_FALSE(PagedImagePackParse(std::string("version 0\n") + line + "\n", &table, &error)) << line;
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
}

class PagedImagePackToolTest : public FileReadTestUtil::CReadFolder {};

// The tool writes what the library builds into an archive.
TEST_F(PagedImagePackToolTest, TheToolWritesTheTableAndPageFiles) {
    const std::string description = "version 2\nflags 1\nlayer 8 8 RGBA\npage 0 0 0 file ff112233\n"
                                    "page 0 1 0 solid ff445566\npage 0 2 0 file ff778899\n";
    const std::string path = (m_root / "table.txt").string();
    std::ofstream(path) << description;
    const std::string command = std::string(KX_PAGED_IMAGE_PACK) + " " + path + " " + m_path.string() + " 0x30";
    ASSERT_EQ(std::system(command.c_str()), 0);
    SPagedImagePackTable table;
    std::vector<SPagedImagePackFile> files;
    std::string error;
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
    EXPECT_NE(std::system((command + " 2>/dev/null").c_str()), 0);
}

}  // namespace
