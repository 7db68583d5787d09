// The description's environment statements and the "env" chunk written
// from them, read back through the chunk's checked lock.

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Apps/ToolFiles.h"
#include "Engine/Map/Environment/EnvFormat.h"
#include "Services/File3/File.h"

#include <gtest/gtest.h>

#include "Services/File3/File.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Each test parses a short description, builds the map and reads the "env" chunk back, or checks
// that the parser refuses a statement with the right message. The text here covers most groups at
// once: light, haze, wind and audio for the global record, then two local records with shapes and
// a bind target. Its values differ from one another so that a swapped field or variant is noticed.
// Later tests take spawns, particle fields and water one by one, and some check the content of map
// 15.
constexpr const char* kMpkEnvTestText =
    "type mapc\n"
    "envlight day 255 128 0 1.5 0 0 -1\n"
    "envlight day 10 20 30 0.25 1 0 0\n"
    "envbacklight water 0.5 1 2 3 0.75\n"
    "envchar 1 1 0.5 1 2 3 4\n"
    "envhaze night 1 2 3 4 5 6 7 8 100 900 9 10 11 12 -50 50 0.5 0 1\n"
    "envwind water 128 64 128 128 10 20 30\n"
    "envaudio 0x11 0x22\n"
    "envnightmods 1 0 1\n"
    "envlocal 0x7e 0\n"
    "envsphere 2500 0 0 1000 1500\n"
    "envcylinder 0 0 -10 200 50 60\n"
    "envpolygon -100 400 10 20 0 0 100 0 100 100\n"
    "envlocal 0x7f 3\n"
    "envbind 0x80\n";

// The version and the record definition are part of the lock, so a chunk that does not match gives
// null, which the tests assert on. The result points into the file's chunk, so the file must
// outlive it.
const PackMapEnvironment* MpkEnvTestLock(IPackFile* file) {
    return static_cast<const PackMapEnvironment*>(
        PackFileLockChunkChecked(file, ENV_FOURCC, ENV_VERSION, g_packMapEnvironmentDef));
}

// The map file of a description's text; null (the fault reported) when the
// text does not parse or the map does not build.
MapPackTestFile MpkEnvTestBuild(const std::string& text) {
    SMapPackDesc desc;
    std::string error;
    const bool parsed = MapPackParse(text, &desc, &error);
    // An EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns one. The empty file below makes the caller's own assertion end the
    // test.
    EXPECT_TRUE(parsed) << error;
    return parsed ? MapPackTestOpen(desc) : MapPackTestFile();
}

TEST(MapPackEnv, WritesTheGroupsByVariantWithColoursStoredBlueFirst) {
    MapPackTestFile file = MpkEnvTestBuild(kMpkEnvTestText);
    ASSERT_TRUE(file);
    const PackMapEnvironment* env = MpkEnvTestLock(file.get());
    ASSERT_TRUE(env);
    const PackMapEnvDataGlobal* global = env->dataGlobal.Get();
    ASSERT_TRUE(global);
    const PackMapEnvDataCommon& common = global->common;
    // The text says nothing of the sky, yet the list has its full length.
    EXPECT_EQ(global->skyModeTex.Count(), ENV_PACK_SKYBOX_MODES);

    // Day holds two lights; night only fills the gap before water.
    ASSERT_EQ(common.lighting.Count(), 3u);
    const PackMapEnvDataLighting* lighting = common.lighting.Data();
    ASSERT_EQ(lighting[0].lights.Count(), 2u);
    const PackMapEnvDataLight* light = lighting[0].lights.Data()[0].Get();
    // The statement gives red, green, blue as 255 128 0; the stored bytes run the other way, 0 128
    // 255.
    EXPECT_EQ(light->color[0], 0);
    EXPECT_EQ(light->color[1], 128);
    EXPECT_EQ(light->color[2], 255);
    EXPECT_FLOAT_EQ(float(light->direction[2]), -1.0f);
    // Lighting is an array of records and not of pointers, so the missing night variant is an
    // empty record with no lights.
    EXPECT_EQ(lighting[1].lights.Count(), 0u);
    EXPECT_FLOAT_EQ(float(lighting[2].backlightIntensity), 0.75f);
    // Of the words 0.5 1 2 3 0.75 the middle three are the colour, so blue, 3, comes first; 0.75
    // is the intensity.
    EXPECT_EQ(lighting[2].backlightColor[0], 3);

    // Both lists have a fixed length, whichever groups the text names.
    ASSERT_EQ(common.lightingCharGroups.Count(), ENV_PACK_CHAR_GROUPS);
    const PackMapEnvDataLightingCharGroup& charGroup = common.lightingCharGroups.Data()[1];
    ASSERT_EQ(charGroup.lightingChar.Count(), ENV_PACK_CHAR_GROUP_RECORDS);
    // The description keeps one set of values for each group. Record 3 of group 1 carries the
    // flags 1 and the last number 4 of that set.
    EXPECT_EQ(charGroup.lightingChar.Data()[3].flags, 1);
    EXPECT_FLOAT_EQ(float(charGroup.lightingChar.Data()[3].ambFill), 4.0f);

    ASSERT_EQ(common.haze.Count(), 2u);
    // Haze is a list of pointers, so the day variant that was not given is a null entry before
    // night.
    EXPECT_FALSE(common.haze.Data()[0].Get());
    const PackMapEnvDataHaze* haze = common.haze.Data()[1].Get();
    ASSERT_TRUE(haze);
    // The near colour was given as 1 2 3 4: blue moves to the front, while the fourth byte keeps
    // its place.
    EXPECT_EQ(haze->nearColor[0], 3);
    EXPECT_EQ(haze->nearColor[3], 4);
    EXPECT_FLOAT_EQ(float(haze->distRange[1]), 900.0f);
    ASSERT_EQ(common.wind.Count(), 3u);
    // Water is variant 2, so wind has three entries; 30 is the last of the statement's seven
    // bytes.
    EXPECT_EQ(common.wind.Data()[2].Get()->gustSpeed, 30);
    // No statement gives an effect, so the list is empty and not filled with null entries.
    EXPECT_EQ(common.effect.Count(), 0u);
    ASSERT_EQ(common.audio.Count(), 2u);
    EXPECT_EQ(uint64_t(common.audio.Data()[1].Get()->token), 0x22u);
    ASSERT_EQ(common.nightMods.Count(), 3u);

    ASSERT_EQ(env->dataLocalArray.Count(), 2u);
    const PackMapEnvDataLocal& zone = env->dataLocalArray.Data()[0];
    EXPECT_EQ(uint64_t(zone.guid), 0x7eu);
    // Shapes belong to the envlocal before them, so the sphere, cylinder and polygon all land in
    // 0x7e and none in 0x7f.
    ASSERT_EQ(zone.shapeArray.Count(), 3u);
    const PackMapEnvDataShape* shapes = zone.shapeArray.Data();
    EXPECT_EQ(shapes[0].shapeType, ENV_SHAPE_TYPE_SPHERE);
    // The sphere's words are a centre and two radii; the second, 1500, is the outer one.
    EXPECT_FLOAT_EQ(float(shapes[0].fadeHorizOuter), 1500.0f);
    EXPECT_EQ(shapes[1].shapeType, ENV_SHAPE_TYPE_CYLINDER);
    // The cylinder's height, 200, follows the three numbers of its centre.
    EXPECT_FLOAT_EQ(float(shapes[1].height), 200.0f);
    EXPECT_EQ(shapes[2].shapeType, ENV_SHAPE_TYPE_POLYGON);
    // Four numbers come before the points, so the six that remain make three vertices, the last at
    // 100, 100.
    ASSERT_EQ(shapes[2].vertexArray.Count(), 3u);
    EXPECT_FLOAT_EQ(shapes[2].vertexArray.Data()[2][1], 100.0f);
    const PackMapEnvDataLocal& script = env->dataLocalArray.Data()[1];
    // The type byte 3 makes a script record. It needs no shape, and envbind applies to it as the
    // latest envlocal.
    EXPECT_EQ(script.type, ENV_LOCAL_TYPE_SCRIPT);
    EXPECT_EQ(uint64_t(script.common.bindTarget), 0x80u);
    EXPECT_EQ(script.shapeArray.Count(), 0u);
    file->UnlockChunk(ENV_FOURCC);
}

TEST(MapPackEnv, WritesNoChunkWithoutEnvironments) {
    MapPackTestFile file = MapPackTestOpen(MapPackTestClientMap());
    ASSERT_TRUE(file);
    // UINT32_MAX is the version reported for a chunk the file does not have.
    EXPECT_EQ(file->GetChunkVersion(ENV_FOURCC), UINT32_MAX);
}

TEST(MapPackEnv, NamesTheFaultOfABadStatement) {
    // Many cases miss a limit by one: a colour of 256, spawn mode 3, spawn flags of 128 where 0x7F
    // is the highest. Others have a word too few or too many, such as the polygon whose five point
    // numbers leave half a point.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"envlight dusk 1 2 3 1 0 0 1", "envlight is a variant, a colour, an intensity and a direction"},
        {"envlight day 256 2 3 1 0 0 1", "envlight is a variant, a colour, an intensity and a direction"},
        {"envchar 2 0 1 1 1 1 1", "envchar is a group, flags and five numbers"},
        {"envsphere 0 0 0 1", "envsphere is a centre and two radii"},
        {"envpolygon 0 10 1 1 0 0 1 1", "an envpolygon has three points at least"},
        {"envpolygon 0 10 1 1 0 0 1 1 2", "an envpolygon's points are two numbers each"},
        {"envaudio 1 2 3", "envaudio is one or two tokens"},
        {"envaudio 1 x", "envaudio is one or two tokens"},
        {"envnightmods 1 1 1 1", "envnightmods is one to three bytes"},
        {"envwind day 1 2 3 4 5 6", "envwind is a variant and seven bytes"},
        {"envwater day 1 0 0 0 0 0 0 0 1 1 0 0 1 1 0 1 0 0.5 1 2 3 4 5 6 7 8 9 10 11 12 0.5 0",
         "envwater is a variant, flags and the water's numbers and colours"},
        {"envwater day 1 0 0 0 0 0 0 0 1 1 0 0 1 1 0 1 0 0.5 1 2 3 4 5 6 7 8 9 10 11 256 0.5 0 1",
         "envwater is a variant, flags and the water's numbers and colours"},
        {"envlocal 5 0\nenvglobal", "envglobal has no values and comes before the local records"},
        {"envlocal x 0", "envlocal is a guid and a type byte"},
        {"envspawn 3 Bird.model 1 0 1 1 2 3 4 1 1 0 0 16", "envspawn is a mode 0 to 2"},
        {"envspawn 0 Bird.model 1 0 1 1 2 3 4 1 1 0 0 128", "envspawn is a mode 0 to 2"},
        {"envspawn 0 0 1 0 1 1 2 3 4 1 1 0 0 16", "envspawn is a mode 0 to 2"},
        {"envspawn 0 99999999999 1 0 1 1 2 3 4 1 1 0 0 16", "envspawn is a mode 0 to 2"},
        {"envspawntargets", "envspawntargets is one or more guids"},
        {"envpfield 4 0 10 1 100 1 2 0 1 0 1 1 2 0 0 1", "envpfield is a type, flags, a count"},
        {"envpfield 0 0 10 1 0 1 2 0 1 0 1 1 2 0 0 1", "envpfield is a type, flags, a count"},
        {"envpfield 0 0 10 1 100 1 2 0 1 0 1 1 2 0 0", "envpfield is a type, flags, a count"},
        {"envpfield 0 0 10 1 100 1 2 0 1 0 1 1 2 0 0 1 mote", "envpfield is a type, flags, a count"},
        {"envpfield 0 0 10 1 100 1 2 0 1 0 1 1 2 0 0 1 mote 0", "envpfield is a type, flags, a count"},
        {"envpfield 0 0 10 1 100 1 2 0 1 0 1 1 2 0 0 1 sun 900", "envpfield is a type, flags, a count"},
        {"envpfield 0 0 10 1 100 1 2 0 1 0 1 1 2 0 0 1 mote 900 1", "envpfield is a type, flags, a count"},
    };
    for (const auto& c : cases) {
        // A new description for each case keeps one failed parse from touching the next.
        SMapPackDesc desc;
        std::string error;
        const std::string text = std::string("type mapc\n") + c.text + "\n";
        EXPECT_FALSE(MapPackParse(text, &desc, &error)) << c.text;
        // A search is used because the message starts with the line number, and because several
        // cases give only the opening of a longer message.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }
}

// Spawn records go to the group of their mode; the groups before the last
// mode given are written, empty when no record names them.
TEST(MapPackEnv, WritesSpawnGroupsByMode) {
    // The modes are given as 2, then 0, so the order of the statements cannot pass for the order
    // of the groups.
    MapPackTestFile file = MpkEnvTestBuild("type mapc\n"
                                           "envlocal 0x7e 0\n"
                                           "envsphere 0 0 0 100 200\n"
                                           "envspawn 2 Models/Bird.model 0.5 4 3 6 9 100 800 0.8 1.2 150 300 0x30\n"
                                           "envspawn 0 Models/Leaf.model 1 2 5 3 3 50 400 1 1 0 0 0x10\n"
                                           "envspawntargets 0x7e 0x7f\n");
    ASSERT_TRUE(file);
    const PackMapEnvironment* env = MpkEnvTestLock(file.get());
    ASSERT_TRUE(env);
    ASSERT_EQ(env->dataLocalArray.Count(), 1u);
    const PackMapEnvDataSpawnGroups* groups = env->dataLocalArray.Data()[0].common.spawns.Get();
    ASSERT_TRUE(groups);
    // Three groups follow from the highest mode, 2; mode 1 has no spawn and stays empty.
    ASSERT_EQ(groups->spawnGroups.Count(), 3u);
    const PackMapEnvDataSpawnList* lists = groups->spawnGroups.Data();
    EXPECT_EQ(lists[1].spawns.Count(), 0u);
    ASSERT_EQ(lists[2].spawns.Count(), 1u);
    const PackMapEnvDataSpawnModelData& bird = lists[2].spawns.Data()[0];
    EXPECT_EQ(std::u16string(bird.modelFile.Get()), u"Models/Bird.model");
    EXPECT_FLOAT_EQ(float(bird.probability), 0.5f);
    EXPECT_EQ(uint32_t(bird.maxConcurrent), 3u);
    EXPECT_EQ(uint32_t(bird.flags), 0x30u);
    uint32_t range[2];
    // The ranges are copied out as bytes, the same way the parser puts them in. The range words
    // are 100 and 800.
    std::memcpy(range, &bird.spawnRange, sizeof(range));
    EXPECT_EQ(range[1], 800u);
    float height[2];
    std::memcpy(height, &bird.heightRange, sizeof(height));
    EXPECT_FLOAT_EQ(height[0], 150.0f);
    ASSERT_EQ(lists[0].spawns.Count(), 1u);
    ASSERT_EQ(groups->targets.Count(), 2u);
    uint64_t target;
    // Each target takes 8 bytes, so the second starts at offset 8. Copying the bytes works
    // whatever the alignment of the array.
    std::memcpy(&target, reinterpret_cast<const unsigned char*>(groups->targets.Data()) + 8, sizeof(target));
    EXPECT_EQ(target, 0x7fu);
}

TEST(MapPackEnv, RefusesANinthLightOfAVariant) {
    std::string text = "type mapc\n";
    // The limit is eight lights for a variant, so the first eight statements must pass and the
    // ninth must fail.
    for (int i = 0; i < 9; ++i)
        text += "envlight night 1 1 1 1 0 0 1\n";
    SMapPackDesc desc;
    std::string error;
    EXPECT_FALSE(MapPackParse(text, &desc, &error));
    EXPECT_EQ(error, "line 10: a variant has 8 lights at most");
}

// A particle field's statement: its given values, the sway, fade and one
// atlas cell of its own, read back from the global record.
TEST(MapPackEnv, WritesParticleFields) {
    // The first field's eight range numbers are the pairs 1.5 3, 0.15 0.4, 2 4 and 6 12: scale,
    // opacity, speed and the shared period and lifetime.
    MapPackTestFile file = MpkEnvTestBuild("type mapc\nenvpfield 2 0x6 600 1501 400 1.5 3 0.15 0.4 2 4 6 12 0.2 0.1 1\n"
                                           "envpfield 0 0x40 10 7 100 1 1 1 1 0 0 1 1 0 0 1\n");
    ASSERT_TRUE(file);
    const PackMapEnvironment* env = MpkEnvTestLock(file.get());
    ASSERT_TRUE(env);
    const PackMapEnvDataCommon& global = env->dataGlobal.Get()->common;
    ASSERT_EQ(global.particleFields.Count(), 2u);
    const PackMapEnvDataPField& f = *global.particleFields.Data()[0].Get();
    EXPECT_EQ(f.type, 2);
    EXPECT_EQ(uint32_t(f.flags), 0x6u);
    EXPECT_EQ(uint32_t(f.particleCount), 600u);
    EXPECT_EQ(uint32_t(f.seed), 1501u);
    EXPECT_EQ(uint32_t(f.extent), 400u);
    // Checking the upper end in x and the lower end in y shows that the one scale range reaches
    // both axes.
    EXPECT_FLOAT_EQ(float(f.scaleX[1]), 3.0f);
    EXPECT_FLOAT_EQ(float(f.scaleY[0]), 1.5f);
    EXPECT_FLOAT_EQ(float(f.opacity[1]), 0.4f);
    EXPECT_FLOAT_EQ(float(f.speed[0]), 2.0f);
    // The upper period and the lower lifetime come from the same pair, 6 12.
    EXPECT_FLOAT_EQ(float(f.period[1]), 12.0f);
    EXPECT_FLOAT_EQ(float(f.lifetime[0]), 6.0f);
    EXPECT_FLOAT_EQ(float(f.fieldDirection[2]), 1.0f);
    // Not a word of the statement: it is the extent over 20, here 400 / 20.
    EXPECT_FLOAT_EQ(float(f.deviation), 20.0f);
    EXPECT_EQ(uint32_t(f.texColRow[0]), 1u);
    // The seed tells the two fields apart, so this also checks that they keep their order.
    EXPECT_EQ(uint32_t(global.particleFields.Data()[1].Get()->seed), 7u);
    file->UnlockChunk(ENV_FOURCC);
}

// A field's texture: none without "mote" (the field's default texture), else
// the name of the art's archive file id; each art file is written once, at
// its id, however many fields share it.
TEST(MapPackEnv, NamesAFieldsGeneratedTexture) {
    const struct {
        const char* text;
        uint32_t fileId;  // 0: no texture name
    } cases[] = {
        {"envpfield 0 0 10 1 100 1 2 0 1 0 1 1 2 0 0 1\n", 0},
        {"envpfield 0 0 10 1 100 1 2 0 1 0 1 1 2 0 0 1 mote 902\n", 902},
        {"envpfield 0 0 10 1 100 1 2 0 1 0 1 1 2 0 0 1 mote 902\nenvpfield 1 0 5 2 50 1 1 1 1 0 0 1 1 0 0 1 mote 902\n",
         902},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SMapPackDesc desc;
        std::string error;
        ASSERT_TRUE(MapPackParse(std::string("type mapc\n") + c.text, &desc, &error)) << error;
        MapPackTestFile file = MapPackTestOpen(desc);
        ASSERT_TRUE(file);
        const PackMapEnvironment* env = MpkEnvTestLock(file.get());
        ASSERT_TRUE(env);
        const PackMapEnvDataCommon& global = env->dataGlobal.Get()->common;
        // Asserted because the next line reads entry 0.
        ASSERT_GE(global.particleFields.Count(), 1u);
        const char16_t* texPath = global.particleFields.Data()[0].Get()->texPath.Get();
        if (c.fileId) {
            char16_t expected[8] = {};
            MakeArchiveFileIdPath(c.fileId, expected);
            ASSERT_NE(texPath, nullptr);
            EXPECT_EQ(std::u16string(texPath), std::u16string(expected));
        } else {
            // Without art the name must be null, not an empty string.
            EXPECT_EQ(texPath, nullptr);
        }
        file->UnlockChunk(ENV_FOURCC);

        std::vector<SMapPackFile> files;
        ASSERT_TRUE(MapPackBuild(desc, "Field.cvmap2", &files, &error)) << error;
        // The predicate returns the id itself, so any file with an id other than 0 counts as art.
        const auto art = std::count_if(files.begin(), files.end(), [](const SMapPackFile& f) { return f.fileId; });
        // The test for a nonzero id matters in the first case: its wanted id is 0, which would
        // otherwise match the map file.
        const auto mote = std::find_if(files.begin(), files.end(),
                                       [&c](const SMapPackFile& f) { return f.fileId && f.fileId == c.fileId; });
        // In the third case two fields name 902, and the count must still be 1.
        EXPECT_EQ(art, c.fileId ? 1 : 0);
        if (c.fileId) {
            ASSERT_NE(mote, files.end());
            EXPECT_FALSE(mote->bytes.empty());
        }
    }
}

// The water's statement fills its variant's record field by field, colours
// blue first as the other groups'; the variants before it stay empty.
TEST(MapPackEnv, WritesTheOpenWaterByVariant) {
    // The numbers run upwards on purpose: 1 is the flags and 2 to 18 are the 17 numbers that
    // follow, so a misplaced field shows its neighbour's value.
    MapPackTestFile file = MpkEnvTestBuild(
        "type mapc\n"
        "envwater night 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 20 21 22 23 30 31 32 33 40 41 42 43 19 24 25\n");
    ASSERT_TRUE(file);
    const PackMapEnvironment* env = MpkEnvTestLock(file.get());
    ASSERT_TRUE(env);
    const PackMapEnvDataCommon& common = env->dataGlobal.Get()->common;
    ASSERT_EQ(common.water.Count(), 2u);
    // Only night is given, so day is a null entry that keeps night at index 1.
    EXPECT_FALSE(common.water.Data()[0].Get());
    const PackMapEnvDataWater* water = common.water.Data()[1].Get();
    ASSERT_TRUE(water);
    const float floats[] = {water->animAmplitude, water->animChoppiness, water->animWind[0], water->animWind[1],
                            water->bumpAmount,    water->bumpAngle0,     water->bumpAngle1,   water->bumpScale0,
                            water->bumpScale1,    water->bumpSpeed0,     water->bumpSpeed1,   water->bumpTile0,
                            water->bumpTile1,     water->patternAngle,   water->patternTile,  water->patternSpeed,
                            water->patternEdge};
    // The array lists the fields in statement order, so entry i must hold i + 2: entry 0 is 2 and
    // entry 16 is 18.
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_FLOAT_EQ(floats[i], float(i + 2)) << i;
    EXPECT_EQ(water->waterFlags, 1u);
    // The shallow colour is given as 20 21 22 23 and stored as 22 21 20 23, so byte 0 is blue and
    // byte 3 the unchanged fourth value.
    EXPECT_EQ((std::vector<int>{water->surfaceShallowColor[0], water->surfaceShallowColor[3]}),
              (std::vector<int>{22, 23}));
    EXPECT_EQ((std::vector<int>{water->surfaceDeepColor[0], water->surfaceDeepColor[2]}), (std::vector<int>{32, 30}));
    EXPECT_EQ((std::vector<int>{water->patternColor[1], water->patternColor[3]}), (std::vector<int>{41, 43}));
    // The last three words, 19 24 25, come after the colours.
    EXPECT_FLOAT_EQ(float(water->surfaceFresnel), 19.0f);
    EXPECT_FLOAT_EQ(float(water->distortAmount), 24.0f);
    EXPECT_FLOAT_EQ(float(water->depthAttenuation), 25.0f);
    EXPECT_EQ(water->materialFilename.Get(), nullptr);  // the water module's built-in packs
    file->UnlockChunk(ENV_FOURCC);
}

// Map 15's global environment shows open water by day and by night: the
// water module draws it only with flag 1 and a pattern colour that is not
// fully transparent.
TEST(MapPackEnv, Map15ShowsOpenWaterByDayAndNight) {
    MapPackTestFile file = MapPackTestOpen(MapPackTestMap15());
    ASSERT_TRUE(file);
    const PackMapEnvironment* env = MpkEnvTestLock(file.get());
    ASSERT_TRUE(env);
    const PackMapEnvDataCommon& global = env->dataGlobal.Get()->common;
    ASSERT_GE(global.water.Count(), 2u);
    // Variants 0 and 1 are day and night; the count asserted above makes both entries readable.
    for (uint32_t variant = 0; variant < 2; ++variant) {
        const PackMapEnvDataWater* water = global.water.Data()[variant].Get();
        ASSERT_TRUE(water) << variant;
        // Only bit 0 is tested, so the map may set other water flags.
        EXPECT_EQ(water->waterFlags & 1u, 1u) << variant;
        // Byte 3 is the colour's alpha, which comes after blue, green and red.
        EXPECT_GT(water->patternColor[3], 0) << variant;
    }
    file->UnlockChunk(ENV_FOURCC);
}

// Map 15: a global environment with its sun, character light, haze and
// tint, and one sphere zone 2,500 east of the start point.
TEST(MapPackEnv, Map15HasAGlobalEnvironmentAndASphereZone) {
    MapPackTestFile file = MapPackTestOpen(MapPackTestMap15());
    ASSERT_TRUE(file);
    const PackMapEnvironment* env = MpkEnvTestLock(file.get());
    ASSERT_TRUE(env);
    const PackMapEnvDataCommon& global = env->dataGlobal.Get()->common;
    // The lower bounds let the map gain variants without breaking this test; what must stay exact
    // is compared for equality.
    EXPECT_GE(global.lighting.Count(), 1u);
    EXPECT_EQ(global.lightingCharGroups.Count(), ENV_PACK_CHAR_GROUPS);
    EXPECT_GE(global.haze.Count(), 1u);
    EXPECT_GE(global.effect.Count(), 1u);
    ASSERT_EQ(global.particleFields.Count(), 1u);
    // A name here means that the map's field uses a texture of its own and not the default one.
    EXPECT_NE(global.particleFields.Data()[0].Get()->texPath.Get(), nullptr);
    ASSERT_EQ(env->dataLocalArray.Count(), 1u);
    const PackMapEnvDataLocal& zone = env->dataLocalArray.Data()[0];
    EXPECT_EQ(zone.type, ENV_LOCAL_TYPE_SHAPE0);
    ASSERT_EQ(zone.shapeArray.Count(), 1u);
    const PackMapEnvDataShape& sphere = zone.shapeArray.Data()[0];
    EXPECT_EQ(sphere.shapeType, ENV_SHAPE_TYPE_SPHERE);
    EXPECT_FLOAT_EQ(float(sphere.center[0]), 2500.0f);
    EXPECT_FLOAT_EQ(float(sphere.center[1]), 0.0f);
    EXPECT_FLOAT_EQ(float(sphere.fadeHorizOuter), 1500.0f);
    EXPECT_GE(zone.common.haze.Count(), 1u);
    file->UnlockChunk(ENV_FOURCC);
}

}  // namespace

// A model given by a whole number is the archive file of that id; a name
// with a digit in it stays a name.
TEST(MapPackEnv, SpawnModelsGoByFileIdOrName) {
    // The wanted path is computed from the id, so the test does not depend on how the archive
    // spells it.
    char16_t byId[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(150090, byId);
    // The third case is the narrow one: a single letter after the digits is enough to make the
    // word a name.
    const struct {
        const char* word;
        std::u16string file;
        uint32_t fileId;
    } cases[] = {{"150090", byId, 150090}, {"Models/Bird2.model", u"Models/Bird2.model", 0}, {"150090x", u"150090x", 0}};
    for (const auto& c : cases) {
        MapPackTestFile file = MpkEnvTestBuild(std::string("type mapc\nenvglobal\nenvspawn 0 ") + c.word +
                                               " 1 2 3 4 5 6 7 1 1 0 0 0x30\n");
        ASSERT_TRUE(file);
        const PackMapEnvironment* env = MpkEnvTestLock(file.get());
        ASSERT_TRUE(env);
        const PackMapEnvDataGlobal* global = env->dataGlobal.Get();
        ASSERT_TRUE(global);
        const PackMapEnvDataSpawnGroups* groups = global->common.spawns.Get();
        // The conditions are tested from left to right, so a null pointer or an empty list stops
        // the check before anything is read through it. The reads below rely on this.
        ASSERT_TRUE(groups && groups->spawnGroups.Count() == 1 && groups->spawnGroups.Data()[0].spawns.Count() == 1)
            << c.word;
        const char16_t* stored = groups->spawnGroups.Data()[0].spawns.Data()[0].modelFile.Get();
        EXPECT_EQ(std::u16string(stored), c.file) << c.word;
        // Reading the id back from the stored text shows that the path is a real file id path, and
        // that a plain name gives 0.
        EXPECT_EQ(ExtractArchiveFileId(stored, nullptr), c.fileId) << c.word;
    }
}
