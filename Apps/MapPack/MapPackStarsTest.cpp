/*
 * Checks the generated sky in two steps: the star generator on its own, then a whole map built
 * from its text description. The second test follows one path from text to description to built
 * files, then opens the map's environment chunk and compares the names stored there with names
 * made from the file ids. It ends by reading the built star file back through the engine's own
 * chunk reader, so writer and reader are held to the same format.
 */
#include "Apps/MapPack/MapPackStars.h"

#include "Apps/MapPack/MapPackTestUtil.h"
#include "Apps/ToolFiles.h"
#include "Engine/Map/Environment/EnvFormat.h"
#include "Services/File3/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <numbers>
#include <string>

namespace {

TEST(MapPackStarsTest, GeneratedStarsRepeatBySeedAndStayInTheUpperSky) {
    const auto stars = MapPackStarsGenerate(64, 11);
    const auto again = MapPackStarsGenerate(64, 11);
    const auto other = MapPackStarsGenerate(64, 12);
    ASSERT_EQ(stars.size(), 64u);
    // Raw bytes are compared, so the same seed must repeat every field exactly, not just closely;
    // the next check wants at least one byte to change with the seed.
    EXPECT_EQ(std::memcmp(stars.data(), again.data(), 64 * sizeof(stars[0])), 0);
    EXPECT_NE(std::memcmp(stars.data(), other.data(), 64 * sizeof(stars[0])), 0);
    for (const NMap::IEnv::PackEnvStar& star : stars) {
        EXPECT_GE(star.elevation, 0.0f);
        EXPECT_LE(star.elevation, 0.5f * std::numbers::pi_v<float>);
        EXPECT_GE(star.azimuth, 0.0f);
        EXPECT_LE(star.azimuth, 2.0f * std::numbers::pi_v<float>);
        // A width and a height of 0.5 mean that a star draws one quarter of the texture.
        EXPECT_FLOAT_EQ(star.uMax - star.uMin, 0.5f);
        EXPECT_FLOAT_EQ(star.vMax - star.vMin, 0.5f);
    }
}

// Map 15's sky: every mode names generated face textures (the alternate
// modes the normal ones'), the star file names its texture, and the eight
// files come with the map.
TEST(MapPackStarsTest, Map15HasADayAndANightSkyAndStars) {
    std::string text, error;
    SMapPackDesc desc;
    ASSERT_TRUE(ToolReadText((std::string(KX_MAP_PACK_MAPS) + "/Map15.map").c_str(), &text, &error)) << error;
    ASSERT_TRUE(MapPackParse(text, &desc, &error)) << error;
    const uint32_t first = desc.env.skyFileId;
    // A file id of 0 would mean that the map has no sky, and the ids below all count from this
    // one.
    ASSERT_NE(first, 0u);
    std::vector<SMapPackFile> built;
    ASSERT_TRUE(MapPackBuild(desc, "Map15.cvmap2", &built, &error)) << error;
    std::map<uint32_t, const SMapPackFile*> byId;
    for (const SMapPackFile& file : built)
        byId[file.fileId] = &file;
    for (uint32_t i = 0; i < MAP_PACK_SKY_FILES; ++i)
        EXPECT_TRUE(byId.count(first + i)) << i;
    // The records hold file names rather than ids, so an expected id is turned into its name
    // before comparing.
    const auto idName = [](uint32_t fileId) {
        char16_t path[ARCHIVE_FILE_ID_PATH_CHARS] = {};
        MakeArchiveFileIdPath(fileId, path);
        return std::u16string(path);
    };
    MapPackTestFile file = MapPackTestOpen(desc);
    ASSERT_TRUE(file);
    const auto* env = static_cast<const PackMapEnvironment*>(
        file->LockChunkChecked(ENV_FOURCC, ENV_VERSION, g_packMapEnvironmentDef));
    ASSERT_TRUE(env);
    const PackMapEnvDataGlobal& global = *env->dataGlobal.Get();
    ASSERT_EQ(global.skyModeTex.Count(), ENV_PACK_SKYBOX_MODES);
    char16_t name[16];
    for (uint32_t mode = 0; mode < ENV_PACK_SKYBOX_MODES; ++mode) {
        const PackMapEnvDataSkyModeTex& tex = global.skyModeTex.Data()[mode];
        // Even modes use the faces from first on, odd modes those from first + 3: mode 2 gives
        // first + 0 and mode 3 gives first + 3, the same as modes 0 and 1.
        const uint32_t faces = first + 3 * (mode % 2);
        NPackFile::PackReadString(tex.texPathNE, name, 16);
        EXPECT_EQ(std::u16string(name), idName(faces)) << mode;
        NPackFile::PackReadString(tex.texPathT, name, 16);
        EXPECT_EQ(std::u16string(name), idName(faces + 2)) << mode;
    }
    NPackFile::PackReadString(global.starFile, name, 16);
    EXPECT_EQ(std::u16string(name), idName(first + 7));
    // Unlocked only after the last name is read, as global points into the locked chunk.
    file->UnlockChunk(ENV_FOURCC);

    const std::vector<uint8_t>& starBytes = byId[first + 7]->bytes;
    IPackFile* stars = PackFileCreateDefault(0, uint32_t(starBytes.size()), starBytes.data());
    ASSERT_TRUE(stars);
    NMap::IEnv::EnvStarChunk chunk;
    NMap::IEnv::EnvStarReadChunk(stars, &chunk);
    ASSERT_TRUE(chunk.found);
    EXPECT_EQ(chunk.stars.size(), MAP_PACK_SKY_STARS);
    EXPECT_EQ(std::u16string(chunk.texture), idName(first + 6));
    stars->UnlockChunk(NMap::IEnv::ENV_STAR_FOURCC);
    stars->Release();
}

}  // namespace
