// The description's cube-map statements, the "cube" chunk and the cube
// files written from them.

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Map/CubeMap/CubeMapFormat.h"
#include "Services/File3/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The two samples cover both ways of naming files: Hill has file id 0, so its files are named by
// path, while Cave has 9000, so its day cube is 9000 and its night cube 9001. The four colours are
// day top, day bottom, night top, night bottom.
constexpr const char* kMpkCubeTestText =
    "type mapc\n"
    "cubemap 10 20 -30 0 Hill 0 0xFF0000FF 0xFF00FF00 0xFF000010 0xFF000020\n"
    "cubemap -5 0 0 0x77 Cave 9000 0xFFFFFFFF 0xFF000000 0xFF808080 0xFF404040\n";

// Reads the first texel of row y, which stands for the whole row because a row is written in one
// colour. side has to be the width of that level, 64 >> level, or the row offset lands elsewhere.
uint32_t MpkCubeTestTexel(const ImgCube* cube, unsigned face, unsigned level, uint32_t side, uint32_t y) {
    uint32_t texel = 0;
    memcpy(&texel, cube->faces[face][level] + 4 * size_t(y) * side, 4);
    return texel;
}

TEST(MapPackCube, WritesTheSamplesAndTheirDayAndNightCubes) {
    SMapPackDesc desc;
    std::string error;
    ASSERT_TRUE(MapPackParse(kMpkCubeTestText, &desc, &error)) << error;
    MapPackTestFile file = MapPackTestOpen(desc);
    ASSERT_TRUE(file);
    const auto* chunk = static_cast<const PackMapCubeMapV3*>(
        PackFileLockChunkChecked(file.get(), CUBE_MAP_FOURCC, CUBE_MAP_VERSION, g_packMapCubeMapV3Def));
    ASSERT_TRUE(chunk);
    ASSERT_EQ(chunk->sampleArray.Count(), 2u);
    EXPECT_EQ(chunk->paramsArray.Count(), 0u);
    // cave points into the locked chunk, so its fields are read before UnlockChunk.
    const PackMapCubeMapSampleV3& cave = chunk->sampleArray.Data()[1];
    float position[3];
    memcpy(position, cave.position, sizeof(position));
    EXPECT_EQ(position[0], -5.0f);
    uint64_t envId = 0;
    memcpy(&envId, &cave.envID, sizeof(envId));
    EXPECT_EQ(envId, 0x77u);
    char16_t name[64];
    ASSERT_TRUE(NPackFile::PackReadString(cave.filenameNightDefault, name, 64));
    // The night cube takes the id after the day cube: 9000 + 1.
    char16_t archived[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(9001, archived);
    EXPECT_EQ(std::u16string(name), std::u16string(archived));
    ASSERT_TRUE(NPackFile::PackReadString(chunk->sampleArray.Data()[0].filenameDayDefault, name, 64));
    EXPECT_EQ(std::u16string(name), u"Cube/HillDay.cube");
    // No statement sets this name; it stays null because the builder zeroes the samples first.
    EXPECT_FALSE(cave.filenameDayScript.Get());
    file->UnlockChunk(CUBE_MAP_FOURCC);

    // The second half builds the files themselves. They are looked up by name, since Cave's files
    // keep their "Cube/" names beside the ids the chunk uses.
    std::vector<SMapPackFile> files;
    ASSERT_TRUE(MapPackBuild(desc, "Cubes.cvmap2", &files, &error)) << error;
    const SMapPackFile* hillDay = nullptr;
    uint32_t caveNightId = 0;
    for (const SMapPackFile& written : files) {
        if (written.name == "Cube/HillDay.cube")
            hillDay = &written;
        if (written.name == "Cube/CaveNight.cube")
            caveNightId = written.fileId;
    }
    ASSERT_TRUE(hillDay);
    EXPECT_EQ(hillDay->fileId, 0u);
    EXPECT_EQ(caveNightId, 9001u);
    ImgCube* cube = nullptr;
    unsigned format = 0, levels = 0;
    ImgDims dims = {};
    ASSERT_TRUE(GrImageDecodeCube(uint32_t(hillDay->bytes.size()), hillDay->bytes.data(), &cube, &format, &dims,
                                  &levels, GR_IMAGE_MEM_CATEGORY));
    EXPECT_EQ(format, unsigned(GR_FORMAT_ARGB_8888));
    EXPECT_EQ(dims.x, 64u);
    EXPECT_EQ(dims.y, 64u);
    EXPECT_EQ(levels, 4u);
    // Up in the top colour, down in the bottom one, the sides fading.
    EXPECT_EQ(MpkCubeTestTexel(cube, 2, 0, 64, 40), 0xFF0000FFu);
    // Level 3 is 64 >> 3 = 8 texels wide, so row 7 is its last.
    EXPECT_EQ(MpkCubeTestTexel(cube, 3, 3, 8, 7), 0xFF00FF00u);
    // Rows are sampled at their centres, so the edges are not pure colours. Row 0 has t = 0.5 / 64
    // = 0.0078: blue is 255 - 1.99 + 0.5, cut to 253 (0xFD), and green is 1.99 + 0.5, cut to 2.
    // Row 63 mirrors this.
    EXPECT_EQ(MpkCubeTestTexel(cube, 0, 0, 64, 0), 0xFF0002FDu);
    EXPECT_EQ(MpkCubeTestTexel(cube, 5, 0, 64, 63), 0xFF00FD02u);
    GrImageFree(cube);
}

TEST(MapPackCube, StatementsWithoutTheirWordsAreRefused) {
    // After the name come the file id and four colours. The cases are three colours, a word left
    // over after the fourth, a colour one past 32 bits, and a line whose first number is taken as
    // a nonzero file id, which again leaves three colours.
    for (const char* text : {"type mapc\ncubemap 1 2 3 0 Name 0 1 2 3\n",
                             "type mapc\ncubemap 1 2 3 0 Name 0 1 2 3 4 5\n",
                             "type mapc\ncubemap 1 2 3 0 Name 0 1 2 3 0x100000000\n",
                             "type mapc\ncubemap 1 2 3 0 Name 1 2 3 4\n"}) {
        SMapPackDesc desc;
        std::string error;
        EXPECT_FALSE(MapPackParse(text, &desc, &error)) << text;
        EXPECT_NE(error.find("cubemap"), std::string::npos) << error;
    }
}

}  // namespace
