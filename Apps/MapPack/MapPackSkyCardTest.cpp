// The sky cards of a map description: the stored cards of chunk "env" and
// the generated art files they name.

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Apps/ToolFiles.h"
#include "Engine/Map/Environment/EnvFormat.h"
#include "Services/File3/File.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The first card's day side has mostly different numbers, so that swapped fields show up; its
// night side has no art but still carries 1 to 10. The second card names file id 900 again, which
// tests that shared art is written once.
constexpr const char* kMskTestText =
    "type mapc\n"
    "envskycard 2 sun 900 -2.5 1.5 1 0.3 0.6 1 0.1 0.5 0.25 0.125 0 1 0 0.5 none 0 1 2 3 4 5 6 7 8 9 10 0 1 0 1\n"
    "envskycard 0 sun 900 0 1 1 0 0 1 0 1 1 0 0 1 0 1 moon 901 0 1 1 0 0 1 0 1 1 0 0 1 0 1\n";

// The result points into the locked chunk: the caller checks it for null and unlocks ENV_FOURCC
// when done with it.
const PackMapEnvironment* MskTestLock(IPackFile* file) {
    return static_cast<const PackMapEnvironment*>(
        PackFileLockChunkChecked(file, ENV_FOURCC, ENV_VERSION, g_packMapEnvironmentDef));
}

// Makes the expected name with the same call the writer uses, so the test holds whatever form a
// file id takes as a path.
std::u16string MskTestFileIdName(uint32_t fileId) {
    char16_t path[8] = {};
    MakeArchiveFileIdPath(fileId, path);
    return path;
}

TEST(MapPackSkyCard, StoresTheCardsSidesAndNamesTheirArt) {
    SMapPackDesc desc;
    std::string error;
    ASSERT_TRUE(MapPackParse(kMskTestText, &desc, &error)) << error;
    MapPackTestFile file = MapPackTestOpen(desc);
    ASSERT_TRUE(file);
    const PackMapEnvironment* env = MskTestLock(file.get());
    ASSERT_TRUE(env);
    const PackMapEnvDataSkyCards* cards = env->dataGlobal.Get()->common.skyCards.Get();
    ASSERT_TRUE(cards);
    ASSERT_EQ(cards->cards.Count(), 2u);
    const PackMapEnvDataSkyCard& sun = cards->cards.Data()[0];
    EXPECT_EQ(sun.flags, 2u);
    // In the order of the statement's ten numbers, closed by the last texture coordinate, v1, so
    // that index i in a failure message tells which value went wrong.
    const float day[] = {float(sun.day.azimuth),        float(sun.day.brightness), float(sun.day.density),
                         float(sun.day.hazeDensity),    float(sun.day.latitude),   float(sun.day.lightIntensity),
                         float(sun.day.minHaze),        float(sun.day.scale[0]),   float(sun.day.scale[1]),
                         float(sun.day.speed),          float(sun.day.textureUV[3])};
    const float want[] = {-2.5f, 1.5f, 1.0f, 0.3f, 0.6f, 1.0f, 0.1f, 0.5f, 0.25f, 0.125f, 0.5f};
    for (unsigned i = 0; i < std::size(want); ++i)
        EXPECT_FLOAT_EQ(day[i], want[i]) << i;
    // A side without art keeps its numbers: the tenth, its speed, is stored as given.
    EXPECT_FLOAT_EQ(float(sun.night.speed), 10.0f);
    ASSERT_TRUE(sun.day.texture.Get());
    EXPECT_EQ(std::u16string(sun.day.texture.Get()), MskTestFileIdName(900));
    // File id 0 makes no name at all, so the reference stays null and is not an empty string.
    EXPECT_FALSE(sun.night.texture.Get());
    const PackMapEnvDataSkyCard& moon = cards->cards.Data()[1];
    ASSERT_TRUE(moon.night.texture.Get());
    EXPECT_EQ(std::u16string(moon.night.texture.Get()), MskTestFileIdName(901));
    // Only here, after the last read through cards, sun and moon, which all point into the locked
    // chunk.
    file->UnlockChunk(ENV_FOURCC);

    // Each art file once, at its file id; the sun and the moon differ.
    std::vector<SMapPackFile> files;
    ASSERT_TRUE(MapPackBuild(desc, "Sky.cvmap2", &files, &error)) << error;
    std::vector<const SMapPackFile*> art;
    // Only files with a file id are gathered, which leaves the generated art and drops those known
    // by name alone.
    for (const SMapPackFile& built : files) {
        if (built.fileId)
            art.push_back(&built);
    }
    // Three sides show art but only two files come out: the second request for 900 finds that id
    // in the list already and adds nothing. The order is that of the cards, day before night,
    // hence 900 and then 901.
    ASSERT_EQ(art.size(), 2u);
    EXPECT_EQ(art[0]->fileId, 900u);
    EXPECT_EQ(art[1]->fileId, 901u);
    EXPECT_FALSE(art[0]->bytes.empty());
    EXPECT_NE(art[0]->bytes, art[1]->bytes);
}

// The refused texts are, in turn, a side cut short, an art name that is not known, a sun with file
// id 0, "none" with a file id, and one number too many at the end.
TEST(MapPackSkyCard, RefusesBadStatements) {
    const char* texts[] = {
        "envskycard 0 sun 900 1 2 3\n",  // too few numbers
        "envskycard 0 star 900 0 1 1 0 0 1 0 1 1 0 0 1 0 1 none 0 0 1 1 0 0 1 0 1 1 0 0 1 0 1\n",
        "envskycard 0 sun 0 0 1 1 0 0 1 0 1 1 0 0 1 0 1 none 0 0 1 1 0 0 1 0 1 1 0 0 1 0 1\n",
        "envskycard 0 none 5 0 1 1 0 0 1 0 1 1 0 0 1 0 1 none 0 0 1 1 0 0 1 0 1 1 0 0 1 0 1\n",
        "envskycard 0 sun 9 0 1 1 0 0 1 0 1 1 0 0 1 0 1 none 0 0 1 1 0 0 1 0 1 1 0 0 1 0 1 7\n",
    };
    for (const char* text : texts) {
        SMapPackDesc desc;
        std::string error;
        EXPECT_FALSE(MapPackParse(std::string("type mapc\n") + text, &desc, &error)) << text;
        // Only the statement's name is looked for, so the rest of the message may be reworded
        // without touching this test.
        EXPECT_NE(error.find("envskycard"), std::string::npos) << error;
    }
}

// Map 15: the sun (a sun card by day only) and the moon (by night only).
TEST(MapPackSkyCard, Map15HasASunAndAMoon) {
    std::string text, error;
    SMapPackDesc desc;
    ASSERT_TRUE(ToolReadText((std::string(KX_MAP_PACK_MAPS) + "/Map15.map").c_str(), &text, &error)) << error;
    ASSERT_TRUE(MapPackParse(text, &desc, &error)) << error;
    // Must stop the test here, since front() on an empty vector is undefined.
    ASSERT_FALSE(desc.env.records.empty());
    const std::vector<SMapPackEnvSkyCard>& cards = desc.env.records.front().skyCards;
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].card.flags, 2u);
    EXPECT_EQ(cards[0].art[0], "sun");
    EXPECT_EQ(cards[0].artFileId[1], 0u);
    EXPECT_EQ(cards[1].art[1], "moon");
    EXPECT_EQ(cards[1].artFileId[0], 0u);
    EXPECT_GT(float(cards[0].card.day.density), 0.0f);
    EXPECT_EQ(float(cards[0].card.night.density), 0.0f);
}

}  // namespace
