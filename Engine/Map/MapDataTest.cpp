/*
 * Checks the file-type codes, the three chunk tables and the dropping of chunks whose version
 * cannot be read. The filter tests write small records into an empty pack file, run a filter, then
 * look at which chunks remain and how many Error lines were logged. The expected table sizes and
 * version numbers are written out, so adding a row or a version means changing them here too.
 */
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapModule.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes literals of four characters only; three-letter codes are packed by hand with a closing 0.
uint32_t MapDataTestCode(const char (&text)[5]) {
    return PackFourcc(text[0], text[1], text[2], text[3]);
}

TEST(MapDataTest, FileTypeCodesGiveMapTypeAndProject) {
    struct Case {
        const char* code;
        uint32_t mapType;
        int32_t project;
    };
    // "mapx" has a known stem and no map type, "abcc" the reverse: each half of a code is decoded
    // without regard to the other.
    const Case cases[] = {{"mapr", 0, 0}, {"mapc", 1, 0}, {"maps", 2, 0},
                          {"ngmc", 1, 1}, {"mapx", 3, 0}, {"abcc", 1, 2}};
    for (const Case& c : cases) {
        const uint32_t code = PackFourcc(c.code[0], c.code[1], c.code[2], c.code[3]);
        EXPECT_EQ(MapTypeFromFileType(code), c.mapType) << c.code;
        EXPECT_EQ(ProjectFromMapFileType(code), c.project) << c.code;
    }
    EXPECT_EQ(ProjectFromBlockFileType(MapDataTestCode("ngbs")), 1);
    EXPECT_EQ(ProjectFromBlockFileType(MapDataTestCode("blkc")), 0);
    // A map stem is unknown to the block function, which therefore answers 2, not 0.
    EXPECT_EQ(ProjectFromBlockFileType(MapDataTestCode("mapc")), 2);
}

TEST(MapDataTest, BlockAndMapCodesAreMadeFromTypeAndProject) {
    EXPECT_EQ(BlockFileType(1, 0), MapDataTestCode("blkc"));
    EXPECT_EQ(BlockFileType(2, 1), MapDataTestCode("ngbs"));
    EXPECT_EQ(MapFileType(0, 1), MapDataTestCode("ngmr"));
    // Has to exist before the calls with bad values, so that it sees their assertions.
    CAssertCatcher asserts;
    EXPECT_EQ(BlockFileType(3, 0), 0u);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'type'"));
    EXPECT_EQ(BlockFileType(0, 2), 0u);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'project'"));
}

// Keeps the table's order, so comparing two lists checks the order of the rows as well as their
// codes.
std::vector<uint32_t> MapDataTestCodes(uint32_t mapType) {
    unsigned count = 0;
    const PackFilter* table = MapDataGetChunkTable(mapType, &count);
    std::vector<uint32_t> codes;
    for (unsigned i = 0; i < count; ++i)
        codes.push_back(table[i].fourcc);
    return codes;
}

TEST(MapDataTest, EachMapTypeHasItsChunkTable) {
    EXPECT_EQ(MapDataTestCodes(MAP_TYPE_FULL).size(), 30u);
    const std::vector<uint32_t> client = MapDataTestCodes(MAP_TYPE_CLIENT);
    // The 30 rows of the full table less the three looked up below.
    EXPECT_EQ(client.size(), 27u);
    for (const char* absent : {"nvms", "nmex", "tlfs"})
        EXPECT_EQ(MapDataFindChunk(MAP_TYPE_CLIENT, PackFourcc(absent[0], absent[1], absent[2],
                                                               absent[3])),
                  nullptr);
    const std::vector<uint32_t> server = {
        MapDataTestCode("area"), MapDataTestCode("bloc"), MapDataTestCode("havk"),
        MapDataTestCode("nvms"), MapDataTestCode("nmex"), PackFourcc('m', 's', 'n', 0),
        MapDataTestCode("parm"), MapDataTestCode("phys"), MapDataTestCode("pnvm"),
        MapDataTestCode("surf"), PackFourcc('t', 'r', 'n', 0)};
    EXPECT_EQ(MapDataTestCodes(MAP_TYPE_SERVER), server);
    // An id without a table gives 0 rows, so the helper's loop never touches the null pointer.
    EXPECT_TRUE(MapDataTestCodes(MAP_TYPES).empty());
    // The newest version is one less than the row's count, so 74 stands for 75 versions.
    EXPECT_EQ(MapDataChunkVersion(PackFourcc('e', 'n', 'v', 0)), 74u);
    EXPECT_EQ(MapDataChunkVersion(MapDataTestCode("area")), 4u);
    EXPECT_EQ(MapDataChunkVersion(PackFourcc('m', 's', 'n', 0)), 2u);
    EXPECT_EQ(MapDataChunkVersion(MapDataTestCode("zon2")), 21u);
}

#pragma pack(push, 1)
struct MapDataTestRecord {
    uint32_t value;
};
#pragma pack(pop)

// Describes MapDataTestRecord field by field; a change to the struct needs the same change here.
const NPackFile::PackTypeDef kMapDataTestDef[] = {
    {NPackFile::PACK_TYPE_DWORD, "value", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "MapDataTestRecord", nullptr, 4},
};

TEST(MapDataTest, ChunksOfUnknownVersionsAreDroppedWithAnErrorLine) {
    IPackFile* file = PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0));
    const MapDataTestRecord record = {7};
    // "area" is known up to version 4, "msn" from version 1 to 2.
    file->WriteChunk(MapDataTestCode("area"), 5, kMapDataTestDef, &record);
    // Version 0 is older than the newest, 2, and the row of "msn" has no layouts to convert from,
    // so the pack file itself drops the chunk.
    file->WriteChunk(PackFourcc('m', 's', 'n', 0), 0, kMapDataTestDef, &record);
    // The row of "parm" has one version, so 0 is its newest and the chunk stays.
    file->WriteChunk(MapDataTestCode("parm"), 0, kMapDataTestDef, &record);
    file->WriteChunk(MapDataTestCode("tlfs"), 0, kMapDataTestDef, &record);
    CLogCatcher logs;
    MapApplyChunkFilters(file, MAP_TYPE_CLIENT, u"maps/test");
    EXPECT_EQ(file->GetChunkVersion(MapDataTestCode("area")), UINT32_MAX);
    EXPECT_EQ(file->GetChunkVersion(PackFourcc('m', 's', 'n', 0)), UINT32_MAX);
    EXPECT_EQ(file->GetChunkVersion(MapDataTestCode("parm")), 0u);
    // The client table has no row for the tool file system: it stays as it is.
    EXPECT_EQ(file->GetChunkVersion(MapDataTestCode("tlfs")), 0u);
    // One line for "area", which is too new, and one for "msn", which is too old.
    EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR).size(), 2u);
    file->Release();
}

TEST(MapDataTest, TheCollisionFilterDropsANewerCollisionChunk) {
    IPackFile* file = PackFileCreateEmpty(MapDataTestCode("cols"));
    const MapDataTestRecord record = {7};
    // Must be at or above the collision chunk's version count for the chunk to go; raise it when
    // that count passes 15.
    file->WriteChunk(MapDataTestCode("havk"), 15, kMapDataTestDef, &record);
    CLogCatcher logs;
    CollideApplyHavokFilter(file);
    EXPECT_EQ(file->GetChunkVersion(MapDataTestCode("havk")), UINT32_MAX);
    EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    file->Release();
}

}  // namespace
