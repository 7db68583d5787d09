// The cloud layers of a map description: the stored layers of chunk "env",
// read back by the environment import, and their generated textures.

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Engine/Map/Environment/EnvFormat.h"
#include "Engine/Map/Environment/EnvImportTestContext.h"
#include "Services/File3/File.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes a description with two cloud layers through the whole path: parse, build and open the map,
// read the stored layers, run the environment import on the same file, then build the output files
// to find the generated texture. The first layer has a different value in nearly each place, so a
// swapped word or set shows up; the second has no texture, which covers the null case. A second
// test gives the parser one faulty statement at a time.
constexpr const char* kMpcTestText =
    "type mapc\n"
    "envcloud 3000 0.2 0.4 0.5 2 1 0.8 0.1 1.5 30 -10 0.05 0.1 0.5 0.6 0.2 0.7 5 0 0.15 0.2 0.3 0.3 0.3 0.2 0 0 "
    "0.25 0.3 cloud 910\n"
    "envcloud 500 0 0 1 1 1 1 0 1 0 0 0 0 1 1 0 1 0 0 0 0 1 1 0 1 0 0 0 0\n";

// The expected name comes from the archive's own id-to-path function, so no test spells out the
// encoding. Returning a u16string copies the characters before the local buffer ends.
std::u16string MpcTestFileIdName(uint32_t fileId) {
    char16_t path[8] = {};
    MakeArchiveFileIdPath(fileId, path);
    return path;
}

TEST(MapPackEnvCloud, StoresTheLayersWithTheirThreeSetsAndTheImportReadsThem) {
    SMapPackDesc desc;
    std::string error;
    ASSERT_TRUE(MapPackParse(kMpcTestText, &desc, &error)) << error;
    MapPackTestFile file = MapPackTestOpen(desc);
    ASSERT_TRUE(file);
    const auto* env = static_cast<const PackMapEnvironment*>(
        PackFileLockChunkChecked(file.get(), ENV_FOURCC, ENV_VERSION, g_packMapEnvironmentDef));
    ASSERT_TRUE(env);
    const PackMapEnvDataClouds* clouds = env->dataGlobal.Get()->common.clouds.Get();
    ASSERT_TRUE(clouds);
    ASSERT_EQ(clouds->layers.Count(), 2u);
    const PackMapEnvDataLayer& high = clouds->layers.Data()[0];
    const float layer[] = {high.altitude, high.cutOut, high.depth, high.extent, high.scale};
    const float wantLayer[] = {3000.0f, 0.2f, 0.4f, 0.5f, 2.0f};
    for (unsigned i = 0; i < std::size(wantLayer); ++i)
        EXPECT_FLOAT_EQ(layer[i], wantLayer[i]) << i;
    // The sets are stored in statement order, day, night, water, so index 1 below is the night
    // set, words 14 to 21 of the statement's numbers.
    ASSERT_EQ(high.attributes.Count(), 3u);
    const PackMapEnvDataLayerAttributes& night = high.attributes.Data()[1];
    const float set[] = {night.brightness, night.density,     night.haze,     night.lightIntensity,
                         night.velocity[0], night.velocity[1], night.fadeWidth, night.fadeEnd};
    const float wantSet[] = {0.5f, 0.6f, 0.2f, 0.7f, 5.0f, 0.0f, 0.15f, 0.2f};
    for (unsigned i = 0; i < std::size(wantSet); ++i)
        EXPECT_FLOAT_EQ(set[i], wantSet[i]) << i;
    ASSERT_TRUE(high.texture.Get());
    // Both sides are strings, so the characters are compared and not the pointers.
    EXPECT_EQ(std::u16string(high.texture.Get()), MpcTestFileIdName(910));
    // The second statement ends after its sets, so its file id stays 0 and no name is stored.
    EXPECT_FALSE(clouds->layers.Data()[1].texture.Get());
    file->UnlockChunk(ENV_FOURCC);

    // The environment import reads them back into the global's records and
    // sets its clouds flag; each record keeps the fade of the water set.
    CEnvImportTestContext context;
    ASSERT_TRUE(NMap::IEnv::EnvImport(&context, file.get()));
    const NMap::IEnv::CIEnvironment* global = context.Global();
    EXPECT_TRUE(global->Sets(NMap::IEnv::ENV_PRESENT_CLOUDS));
    ASSERT_EQ(global->m_clouds.Count(), 2u);
    const NMap::IEnv::MapEnvCloudLayer& got = global->m_clouds[0];
    EXPECT_FLOAT_EQ(got.altitude, 3000.0f);
    EXPECT_FLOAT_EQ(got.attributes[NMap::IEnv::MAP_ENV_GROUP_DAY].velocity.x, 30.0f);
    EXPECT_FLOAT_EQ(got.attributes[NMap::IEnv::MAP_ENV_GROUP_UNDERWATER].brightness, 0.3f);
    // The seventh and eighth numbers of the water set are 0.25 and 0.3. Day would give 0.05 and
    // 0.1, night 0.15 and 0.2, so the values show which set the import kept.
    EXPECT_FLOAT_EQ(got.fadeWidth, 0.25f);
    EXPECT_FLOAT_EQ(got.fadeEnd, 0.3f);
    ASSERT_TRUE(got.texture);
    EXPECT_EQ(std::u16string(got.texture), MpcTestFileIdName(910));
    EXPECT_EQ(global->m_clouds[1].texture, nullptr);

    // The cloud texture is written once, at its file id.
    std::vector<SMapPackFile> files;
    ASSERT_TRUE(MapPackBuild(desc, "Clouds.cvmap2", &files, &error)) << error;
    std::vector<uint32_t> art;
    for (const SMapPackFile& built : files) {
        // A file id of 0 marks an output that is not archive art, such as the map itself, so it is
        // left out of the list.
        if (built.fileId)
            art.push_back(built.fileId);
    }
    // Comparing whole lists also proves that the layer without art adds no file.
    EXPECT_EQ(art, std::vector<uint32_t>{910});
}

TEST(MapPackEnvCloud, RefusesBadStatements) {
    // A full statement has 29 numbers: five for the layer and three sets of eight. The second text
    // has 28, so the last set fails.
    const char* texts[] = {
        "envcloud 3000 0 0 1 1\n",                                                              // no sets
        "envcloud 3000 0 0 1 1 1 1 0 1 0 0 0 0 1 1 0 1 0 0 0 0 1 1 0 1 0 0 0\n",                // a number short
        "envcloud 3000 0 0 1 1 1 1 0 1 0 0 0 0 1 1 0 1 0 0 0 0 1 1 0 1 0 0 0 0 sun 5\n",        // not cloud art
        "envcloud 3000 0 0 1 1 1 1 0 1 0 0 0 0 1 1 0 1 0 0 0 0 1 1 0 1 0 0 0 0 cloud 0\n",      // no file id
        "envcloud 3000 0 0 1 1 1 1 0 1 0 0 0 0 1 1 0 1 0 0 0 0 1 1 0 1 0 0 0 0 cloud 5 6\n",    // past its end
        "envcloud high 0 0 1 1 1 1 0 1 0 0 0 0 1 1 0 1 0 0 0 0 1 1 0 1 0 0 0 0\n",               // not a number
    };
    for (const char* text : texts) {
        SMapPackDesc desc;
        std::string error;
        EXPECT_FALSE(MapPackParse(std::string("type mapc\n") + text, &desc, &error)) << text;
        // The message must name the statement; its other words are left open.
        EXPECT_NE(error.find("envcloud"), std::string::npos) << error;
    }
}

}  // namespace
