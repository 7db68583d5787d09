// The "env" import: a round trip through the map pack writer, the stored
// numbers' conversions, the failures, the mended limits, the script order
// and the strip.

#include "Engine/Map/Environment/EnvImport.h"
#include "Engine/Map/Environment/EnvImportTestContext.h"
#include "Engine/Map/Environment/EnvStrip.h"

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Engine/Map/Environment/EnvFormat.h"
#include "Engine/Map/MapModule.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using NMap::IEnv::CEnvScript;
using NMap::IEnv::CIEnvironment;

// Builds environment chunks, either from a text description or from records laid out by hand,
// writes them into a map pack, runs the import or the strip and checks what is left.
// SEnvImportTestChunk owns the hand-made records; a test changes them first and then passes the
// chunk to EnvImportTestRun, which writes and imports in one step. The results are read from the
// test context: its environments, scripts, interned names and call counts. Tests that expect
// complaints set up a CLogCatcher before the run. Script ordering is tested directly on script
// objects, without a pack.
SMapPackDesc EnvImportTestParse(const std::string& text) {
    SMapPackDesc desc;
    std::string error;
    EXPECT_TRUE(MapPackParse("type mapc\n" + text, &desc, &error)) << error;
    return desc;
}

// A chunk built record by record: a global record and locals, each
// changed by the test before it is written.
struct SEnvImportTestChunk {
    // Records, reference arrays and strings all come from this heap, so pointers returned by New,
    // Refs and Text last as long as the chunk and are never freed one by one.
    NPackFile::CRecordHeap heap{4u << 20};
    PackMapEnvironment* root = nullptr;
    PackMapEnvDataGlobal* global = nullptr;
    PackMapEnvDataLocal* locals = nullptr;

    // Makes the smallest chunk that imports without complaint. The locals get guids 100, 101 and
    // so on, which are distinct and not 0, and are scripts, the type that needs no shape. A test
    // then breaks or fills just the part it is about.
    explicit SEnvImportTestChunk(uint32_t localCount) {
        root = New<PackMapEnvironment>(1);
        global = New<PackMapEnvDataGlobal>(1);
        root->dataGlobal.Set(global);
        // Allocated up front so that a test can fill one mode's paths in place, as the sky texture
        // test does with entry 1.
        global->skyModeTex.Set(New<PackMapEnvDataSkyModeTex>(ENV_PACK_SKYBOX_MODES), ENV_PACK_SKYBOX_MODES);
        // Every night-water byte at its default, so that nothing is reported.
        auto* mods = New<uint8_t>(ENV_PACK_GROUP_TYPES);
        std::memset(mods, 255, ENV_PACK_GROUP_TYPES);
        global->common.nightMods.Set(mods, ENV_PACK_GROUP_TYPES);
        locals = New<PackMapEnvDataLocal>(localCount);
        for (uint32_t i = 0; i < localCount; ++i) {
            locals[i].guid = 100 + i;
            locals[i].type = ENV_LOCAL_TYPE_SCRIPT;
            // The global and the locals point to the same bytes, so writing a byte through one
            // record changes it for all of them. The count belongs to each record's own array
            // field and can be shortened separately.
            locals[i].common.nightMods.Set(mods, ENV_PACK_GROUP_TYPES);
        }
        root->dataLocalArray.Set(locals, localCount);
    }
    template <class T>
    T* New(uint32_t count) {
        // A count of 0 still allocates one T, so the pointer can be used in Set with a count of 0,
        // as happens for a chunk without locals. No field is written here; the tests set what they
        // need and count on the rest being zero.
        return static_cast<T*>(heap.Alloc(unsigned(sizeof(T) * std::max(count, 1u))));
    }
    // An array of count references to fresh records.
    template <class T>
    T* Refs(NPackFile::TPackArray<NPackFile::TPackPtr<T>>* array, uint32_t count) {
        // Two blocks are allocated: the references that the array stores and the records they
        // point to. The records lie side by side and the first is returned, so a test can index
        // them directly, while a single reference can still be changed through the array.
        auto* refs = New<NPackFile::TPackPtr<T>>(count);
        T* records = New<T>(count);
        for (uint32_t i = 0; i < count; ++i)
            refs[i].Set(&records[i]);
        array->Set(refs, count);
        return records;
    }
    char16_t* Text(const char16_t* text) { return heap.StrDup(text); }
    MapPackTestFile Write() {
        // The target is a client map that has no environment chunk yet. A failed write marks the
        // test as failed but still returns the file.
        MapPackTestFile file = MapPackTestOpen(MapPackTestClientMap());
        EXPECT_TRUE(file->WriteChunk(ENV_FOURCC, ENV_VERSION, g_packMapEnvironmentDef, root));
        return file;
    }
};

bool EnvImportTestRun(CEnvImportTestContext* context, SEnvImportTestChunk& chunk) {
    // The local file handle ends with this function, while the tests read the context afterwards.
    // Whatever they check there, names included, has to live on without the chunk.
    MapPackTestFile file = chunk.Write();
    return NMap::IEnv::EnvImport(context, file.get());
}

// Lines before the first envlocal describe the global record; lines after an envlocal belong to
// that local until the next one. The words day, night and water select slots 0, 1 and 2 of a
// group.
constexpr const char* kEnvImportTestText =
    "envlight day 255 128 0 1.5 0 0 -1\n"
    "envlight day 10 20 30 0.25 0 1 0\n"
    "envlight night 0 0 255 0.5 1 0 0\n"
    "envbacklight water 0.5 255 0 0 0.75\n"
    "envchar 0 1 0.5 1.25 0.2 0.9 0.3\n"
    "envchar 1 0 0.6 1 0 1 0\n"
    "envhaze night 255 0 0 255 0 255 0 255 100 900 0 0 255 255 -50 50 0.5 0 1\n"
    "enveffect day 255 255 255 255 0 0 0 0 255 0 0 2 0.25 0.5 0 0 0 0 1 10 20 1 2 3 4\n"
    "envwind water 128 64 128 128 128 128 128\n"
    "envaudio 0x11 0x22\n"
    "envnightmods 7 8 9\n"
    "envlocal 0x70 0\n"
    "envsphere 2500 0 0 1000 1500\n"
    "envhaze day 0 0 255 255 0 0 255 255 10 20 0 0 0 0 0 0 0 0 0\n"
    "envnightmods 0 0 0\n"
    "envlocal 0x71 1\n"
    "envcylinder 10 20 -5 200 50 60\n"
    "envlocal 0x72 2\n"
    "envpolygon -100 400 10 20 0 0 100 0 100 100\n"
    "envlocal 0x73 5\n"
    "envsphere 0 0 0 1 2\n"
    "envsphere 50 0 0 1 2\n"
    "envlocal 0x80 3\n"
    "envlocal 0x81 3\n"
    "envbind 0x80\n";

TEST(EnvImport, ReadsBackWhatTheWriterWrote) {
    MapPackTestFile file = MapPackTestOpen(EnvImportTestParse(kEnvImportTestText));
    ASSERT_TRUE(file);
    CEnvImportTestContext context;
    ASSERT_TRUE(NMap::IEnv::EnvImport(&context, file.get()));
    // UINT32_MAX is the version reported for a chunk the file does not hold, so the import has
    // taken the chunk out of the file.
    EXPECT_EQ(file->GetChunkVersion(ENV_FOURCC), UINT32_MAX);

    CIEnvironment* global = context.Global();
    // The text gives no spawns and no particle fields, yet the global has every presence bit. That
    // lets a local fall back on it for any group it lacks.
    EXPECT_EQ(global->m_present, uint32_t(NMap::IEnv::ENV_PRESENT_ALL));
    EXPECT_EQ(context.m_lightsFrom, global);
    EXPECT_EQ(context.m_skyCalls, 1);
    EXPECT_EQ(context.m_bindCalls, 1);
    const NMap::IEnv::MapEnvLighting& day = global->m_lighting[0];
    // Colour bytes are divided by 255, so 255 becomes exactly 1, and alpha is filled in as 1. Wind
    // bytes are divided by 256 instead.
    EXPECT_EQ(day.lights[0].color, (Vec4{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(day.lights[0].intensity, 1.5f);
    EXPECT_FLOAT_EQ(day.lights[1].azimuth, 90.0f);
    EXPECT_EQ(day.lights[1].enabled, 1u);
    // The text gives day two lights, which enable slots 0 and 1; the slots after them stay
    // disabled. The backlight works the same way: only water has a line for it.
    EXPECT_EQ(day.lights[2].enabled, 0u);
    EXPECT_EQ(day.backlightEnabled, 0u);
    EXPECT_EQ(global->m_lighting[1].lights[0].color, (Vec4{0.0f, 0.0f, 1.0f, 1.0f}));
    const NMap::IEnv::MapEnvLighting& water = global->m_lighting[2];
    EXPECT_EQ(water.backlightColor, (Vec4{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(water.backlightEnabled, 1u);
    EXPECT_FLOAT_EQ(water.shadowInfluence, 0.5f);
    EXPECT_EQ(global->GetLightingChar(0).flags, 1u);
    EXPECT_FLOAT_EQ(global->GetLightingChar(0).sunScale, 1.25f);
    EXPECT_EQ(global->GetLightingChar(1).flags, 0u);
    const NMap::IEnv::MapEnvHaze& haze = global->m_haze[1];
    EXPECT_EQ(haze.nearColor, (Vec4{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(haze.heightColor, (Vec4{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(haze.distRange, (Vec2{100.0f, 900.0f}));
    const NMap::IEnv::MapEnvEffect& effect = global->m_effect[0];
    EXPECT_EQ(effect.tintTargetColor, (Vec3{1.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(effect.saturation, 2.0f);
    EXPECT_EQ(effect.flatteningCharacterRange, (Vec2{3.0f, 4.0f}));
    uint64_t audio = 0;
    global->GetAudio(1, &audio);
    EXPECT_EQ(audio, 0x22u);
    EXPECT_EQ(global->m_nightMods[0], 7);
    EXPECT_EQ(global->m_nightMods[2], 9);

    // Six locals and the global, which the context counts too.
    ASSERT_EQ(context.Count(), 7u);
    CIEnvironment* sphereZone = context.FindEnvironment(0x70);
    ASSERT_TRUE(sphereZone);
    // This local also has an envnightmods line, but the mask holds the haze bit alone: night-water
    // bytes do not count as a group that the record sets.
    EXPECT_EQ(sphereZone->m_present, uint32_t(NMap::IEnv::ENV_PRESENT_HAZE));
    EXPECT_EQ(sphereZone->m_haze[0].nearColor, (Vec4{0.0f, 0.0f, 1.0f, 1.0f}));
    // The groups the record does not give are the global's.
    EXPECT_EQ(sphereZone->m_haze[1].nearColor, haze.nearColor);
    // Index -1 asks for the whole shape. For 0x73 below it gives the compound itself and not one
    // of its children.
    const auto* sphere = NMap::AsSphere(sphereZone->GetShape(-1));
    ASSERT_TRUE(sphere);
    EXPECT_EQ(sphere->m_center, (Vec3{2500.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(sphere->m_innerRadius, 1000.0f);
    EXPECT_FLOAT_EQ(sphere->m_outerRadius, 1500.0f);
    const auto* cylinder = NMap::AsCylinder(context.FindEnvironment(0x71)->GetShape(-1));
    ASSERT_TRUE(cylinder);
    EXPECT_FLOAT_EQ(cylinder->m_height, 200.0f);
    EXPECT_FLOAT_EQ(cylinder->m_outerRadius, 60.0f);
    const auto* polygon = NMap::AsPolygon(context.FindEnvironment(0x72)->GetShape(-1));
    ASSERT_TRUE(polygon);
    EXPECT_EQ(polygon->m_points.Count(), 3u);
    EXPECT_FLOAT_EQ(polygon->m_zMin, -300.0f);
    EXPECT_FLOAT_EQ(polygon->m_zMax, 100.0f);
    EXPECT_FLOAT_EQ(polygon->m_fadeHorizontal, 10.0f);
    // The polygon line ends its fades with 10 and 20. The second, an outer fade for spheres and
    // cylinders, serves a polygon as its vertical fade.
    EXPECT_FLOAT_EQ(polygon->m_fadeVertical, 20.0f);
    const auto* compound = NMap::AsCompound(context.FindEnvironment(0x73)->GetShape(-1));
    ASSERT_TRUE(compound);
    EXPECT_EQ(compound->Count(), 2u);
    ASSERT_EQ(context.m_scripts.size(), 2u);
    // The envbind line follows local 0x81 and names 0x80, so 0x81 is bound to 0x80 and has to come
    // first, although the text lists 0x80 before it.
    EXPECT_EQ(context.m_scripts[0]->GetId(), 0x81u);
    EXPECT_EQ(context.m_scripts[0]->m_bindTarget, 0x80u);
    EXPECT_EQ(context.m_scripts[1]->GetId(), 0x80u);
}

// Every byte b of a wind record stands for b / 256 of its range.
TEST(EnvImport, WindBytesSpanTheirRanges) {
    // The full ranges are 360 degrees for both angles, 2000 for gust and speed, 10 for gustFreq, 2
    // for gustSpeed and 1 for noise. Byte 128 is half of each, and 255 stays just short of the
    // end: 255 / 256 * 360 = 358.59375.
    const struct {
        uint8_t byte;
        float azimuth, gust, gustFreq, gustSpeed, noise, speed;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0},
        {128, 180.0f, 1000.0f, 5.0f, 1.0f, 0.5f, 1000.0f},
        {1, 1.40625f, 7.8125f, 10.0f / 256.0f, 2.0f / 256.0f, 1.0f / 256.0f, 7.8125f},
        {255, 358.59375f, 1992.1875f, 9.9609375f, 1.9921875f, 0.99609375f, 1992.1875f},
    };
    for (const auto& c : cases) {
        SEnvImportTestChunk chunk(0);
        PackMapEnvDataWind* wind = chunk.Refs(&chunk.global->common.wind, 1);
        // Filling the whole record gives every field the same byte, so one case checks all the
        // conversions at once.
        std::memset(wind, c.byte, sizeof(*wind));
        CEnvImportTestContext context;
        ASSERT_TRUE(EnvImportTestRun(&context, chunk));
        const NMap::IEnv::MapEnvWind& got = context.Global()->m_wind[0];
        // The byte is printed as an int because a uint8_t would show up as a character.
        EXPECT_FLOAT_EQ(got.azimuth, c.azimuth) << int(c.byte);
        EXPECT_FLOAT_EQ(got.elevation, c.azimuth) << int(c.byte);
        EXPECT_FLOAT_EQ(got.gust, c.gust) << int(c.byte);
        EXPECT_FLOAT_EQ(got.gustFreq, c.gustFreq) << int(c.byte);
        EXPECT_FLOAT_EQ(got.gustSpeed, c.gustSpeed) << int(c.byte);
        EXPECT_FLOAT_EQ(got.noise, c.noise) << int(c.byte);
        EXPECT_FLOAT_EQ(got.speed, c.speed) << int(c.byte);
    }
}

TEST(EnvImport, LightDirectionsBecomeAzimuthAndElevation) {
    // Azimuth is the angle of y against x in degrees, and elevation the angle above the horizontal
    // plane. For (1, 1, sqrt 2) the horizontal length is sqrt 2 as well, so both are 45. The
    // vector of length 2 shows that directions need not be normalized, and a vertical one has
    // azimuth 0.
    const struct {
        float direction[3];
        float azimuth, elevation;
    } cases[] = {
        {{0, 0, -1}, 0.0f, -90.0f},
        {{0, 0, 1}, 0.0f, 90.0f},
        {{1, 0, 0}, 0.0f, 0.0f},
        {{0, -2, 0}, -90.0f, 0.0f},
        {{-1, 0, 0}, 180.0f, 0.0f},
        {{1, 1, std::sqrt(2.0f)}, 45.0f, 45.0f},
    };
    for (const auto& c : cases) {
        SEnvImportTestChunk chunk(0);
        auto* lighting = chunk.New<PackMapEnvDataLighting>(1);
        chunk.global->common.lighting.Set(lighting, 1);
        PackMapEnvDataLight* light = chunk.Refs(&lighting->lights, 1);
        std::memcpy(light->direction, c.direction, sizeof(c.direction));
        CEnvImportTestContext context;
        ASSERT_TRUE(EnvImportTestRun(&context, chunk));
        const NMap::IEnv::MapEnvLight& got = context.Global()->m_lighting[0].lights[0];
        // The angles come out of float trigonometry, so they are compared with a tolerance and not
        // for equality.
        EXPECT_NEAR(got.azimuth, c.azimuth, 1e-4) << c.direction[0] << " " << c.direction[1];
        EXPECT_NEAR(got.elevation, c.elevation, 1e-4) << c.direction[2];
        EXPECT_EQ(got.enabled, 1u);
    }
}

// What makes the whole import fail.
TEST(EnvImport, FailsOnRecordsTheSettingsCannotHold) {
    // Each case damages one thing in a chunk that would otherwise import. The changes to locals go
    // to the second one, so a valid record always comes before the bad one.
    const struct {
        const char* name;
        std::function<void(SEnvImportTestChunk&)> change;
    } cases[] = {
        {"a repeated guid", [](SEnvImportTestChunk& c) { c.locals[1].guid = c.locals[0].guid; }},
        {"guid 0", [](SEnvImportTestChunk& c) { c.locals[1].guid = 0; }},
        {"type 4", [](SEnvImportTestChunk& c) { c.locals[1].type = ENV_LOCAL_TYPE_UNUSED; }},
        {"type 9", [](SEnvImportTestChunk& c) { c.locals[1].type = 9; }},
        {"four lighting records",
         [](SEnvImportTestChunk& c) {
             // Too many lighting records end the import, unlike a fourth haze record, which the
             // test of the limits below expects to be ignored.
             c.locals[1].common.lighting.Set(c.New<PackMapEnvDataLighting>(4), 4);
         }},
        {"three character-lighting groups",
         [](SEnvImportTestChunk& c) {
             c.global->common.lightingCharGroups.Set(c.New<PackMapEnvDataLightingCharGroup>(3), 3);
         }},
        {"a character-lighting group of three",
         [](SEnvImportTestChunk& c) {
             auto* groups = c.New<PackMapEnvDataLightingCharGroup>(2);
             // The group of four comes first, so that the three entries of the second group are
             // what the case is about. The number of groups is right here, which shows that the
             // size of each group is checked as well.
             groups[0].lightingChar.Set(c.New<PackMapEnvDataLightingChar>(4), 4);
             groups[1].lightingChar.Set(c.New<PackMapEnvDataLightingChar>(3), 3);
             c.global->common.lightingCharGroups.Set(groups, 2);
         }},
    };
    for (const auto& c : cases) {
        SEnvImportTestChunk chunk(2);
        c.change(chunk);
        CEnvImportTestContext context;
        // The catcher has to exist before the run, or the errors logged during the import would be
        // missed.
        CLogCatcher log;
        EXPECT_FALSE(EnvImportTestRun(&context, chunk)) << c.name;
        EXPECT_FALSE(log.Texts(LOG_SEVERITY_ERROR).empty()) << c.name;
        // The lights are set up even so; the chunk is gone.
        EXPECT_TRUE(context.m_lightsFrom) << c.name;
    }
}

TEST(EnvImport, ARepeatedGuidKeepsTheFirstEnvironment) {
    SEnvImportTestChunk chunk(3);
    // The guids are now 100, 101 and 100.
    chunk.locals[2].guid = chunk.locals[0].guid;
    CEnvImportTestContext context;
    CLogCatcher log;
    EXPECT_FALSE(EnvImportTestRun(&context, chunk));
    // The global, 100 and 101: environments made before the failure stay in the context, and the
    // second 100 adds nothing.
    EXPECT_EQ(context.Count(), 3u);
    // A failed import does not get as far as binding the scripts, even though the lights are still
    // set up.
    EXPECT_EQ(context.m_bindCalls, 0);
    EXPECT_TRUE(context.FindEnvironment(100));
    EXPECT_TRUE(context.FindEnvironment(101));
}

TEST(EnvImport, WithoutTheChunkImportsNothing) {
    MapPackTestFile file = MapPackTestOpen(MapPackTestClientMap());
    CEnvImportTestContext context;
    EXPECT_FALSE(NMap::IEnv::EnvImport(&context, file.get()));
    // A missing chunk is told apart from a bad one here: the lights are not touched at all. The
    // one environment counted below is the global, which the context has from the start.
    EXPECT_FALSE(context.m_lightsFrom);
    EXPECT_EQ(context.Count(), 1u);
}

// The counts a record gives are read only as far as the array holds and
// the settings have room: 8 lights, 2 audio tokens, 3 variants.
TEST(EnvImport, ReadsOnlyWhatTheArraysHoldWithinTheLimits) {
    SEnvImportTestChunk chunk(0);
    PackMapEnvDataCommon& global = chunk.global->common;
    auto* lighting = chunk.New<PackMapEnvDataLighting>(1);
    global.lighting.Set(lighting, 1);
    // One light more than the 8 there is room for. Intensities run from 1 to 9, so each slot shows
    // which record it was filled from.
    PackMapEnvDataLight* lights = chunk.Refs(&lighting->lights, 9);
    for (uint32_t i = 0; i < 9; ++i)
        lights[i].intensity = float(i + 1);
    PackMapEnvDataAudio* audio = chunk.Refs(&global.audio, 3);
    for (uint32_t i = 0; i < 3; ++i)
        audio[i].token = 0x50 + i;
    PackMapEnvDataHaze* haze = chunk.Refs(&global.haze, 4);
    for (uint32_t i = 0; i < 4; ++i)
        haze[i].depthCue = float(i + 1);
    // One effect record only: night and water keep their defaults.
    chunk.Refs(&global.effect, 1)->saturation = 3.0f;
    // A null reference among the wind records.
    PackMapEnvDataWind* wind = chunk.Refs(&global.wind, 3);
    wind[2].speed = 128;
    // This has to come after Refs, which points every reference at a record. The null one leaves
    // slot 1 at its default and does not shift the next: record 2 still lands in slot 2, where
    // byte 128 gives 128 / 256 * 2000 = 1000.
    global.wind.Data()[1].Set(nullptr);
    CEnvImportTestContext context;
    CLogCatcher log;
    ASSERT_TRUE(EnvImportTestRun(&context, chunk));
    const CIEnvironment& got = *context.Global();
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(got.m_lighting[0].lights[i].intensity, float(i + 1)) << i;
    uint64_t token = 0;
    got.GetAudio(1, &token);
    EXPECT_EQ(token, 0x51u);
    // Slot 2 holds the third record's value, so the fourth neither fails the import nor overwrites
    // the last slot.
    EXPECT_FLOAT_EQ(got.m_haze[2].depthCue, 3.0f);
    EXPECT_FLOAT_EQ(got.m_effect[0].saturation, 3.0f);
    const NMap::IEnv::MapEnvEffect defaults = NMap::IEnv::EnvDefaultEffect();
    EXPECT_FLOAT_EQ(got.m_effect[1].saturation, defaults.saturation);
    EXPECT_EQ(got.m_effect[2].tintColor, defaults.tintColor);
    EXPECT_FLOAT_EQ(got.m_wind[1].speed, NMap::IEnv::EnvDefaultWind().speed);
    EXPECT_FLOAT_EQ(got.m_wind[2].speed, 1000.0f);
    // Surplus records are worth an error in the log even though the import succeeds.
    EXPECT_FALSE(log.Texts(LOG_SEVERITY_ERROR).empty());
}

// Spawn groups fill the lists of their modes; a fourth group is ignored, a
// record without a model file is left out, the flags keep their low bits.
TEST(EnvImport, SpawnGroupsFillTheListsOfTheirModes) {
    SEnvImportTestChunk chunk(0);
    auto* groups = chunk.New<PackMapEnvDataSpawnGroups>(1);
    chunk.global->common.spawns.Set(groups);
    auto* lists = chunk.New<PackMapEnvDataSpawnList>(4);
    // One group more than there are spawn modes. The position in this array is the mode, which is
    // why the list of group 2 reports mode 2 further down.
    groups->spawnGroups.Set(lists, 4);
    auto* targets = chunk.New<uint64_t>(2);
    targets[0] = 0x70;
    targets[1] = 0x71;
    // The targets belong to the record as a whole and not to one group, so the list of mode 2 is
    // expected to hold both ids.
    groups->targets.Set(targets, 2);
    auto* records = chunk.New<PackMapEnvDataSpawnModelData>(4);
    for (uint32_t i = 0; i < 4; ++i) {
        PackMapEnvDataSpawnModelData& r = records[i];
        // The lower bound differs from record to record, so the check for 100 proves that the
        // first record was the one kept.
        const uint32_t spawnRange[2] = {100 + i, 900};
        const uint32_t lifeSpan[2] = {4, 6};
        const float rotZ[2] = {-1.5f, 1.5f};
        std::memcpy(&r.spawnRange, spawnRange, sizeof(spawnRange));
        std::memcpy(&r.lifeSpan, lifeSpan, sizeof(lifeSpan));
        std::memcpy(&r.rotZRange, rotZ, sizeof(rotZ));
        r.probability = 0.25f;
        r.delay = 3.0f;
        // The high byte must be gone after the import, which leaves 0x10.
        r.flags = 0xFF10;
        // All the set bits lie above the low 32, so a value cut to 32 bits on the way would come
        // out as 0.
        r.animSequence = 0xABCDull << 32;
        r.modelFile.Set(chunk.Text(i == 1 ? u"" : u"bird.mdl"));
        // Above the limit: the import is expected to bring 300 down to 100.
        r.maxConcurrent = 300;
    }
    lists[0].spawns.Set(&records[0], 2);  // the second has no model file
    // Group 1 is left without spawns on purpose, to show that an empty group is skipped and group
    // 2 keeps its own mode.
    lists[2].spawns.Set(&records[2], 1);
    lists[3].spawns.Set(&records[3], 1);
    CEnvImportTestContext context;
    CLogCatcher log;
    ASSERT_TRUE(EnvImportTestRun(&context, chunk));
    CIEnvironment& got = *context.Global();
    EXPECT_TRUE(got.Sets(NMap::IEnv::ENV_PRESENT_SPAWNS));
    EXPECT_EQ(got.GetSpawnList(1), nullptr) << "an empty group makes no list";
    NMap::IEnv::CEnvModelList* first = got.GetSpawnList(0);
    NMap::IEnv::CEnvModelList* third = got.GetSpawnList(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    ASSERT_EQ(first->GetSpawnCount(), 1u);
    EXPECT_EQ(third->GetSpawnCount(), 1u);
    EXPECT_EQ(third->GetMode(), 2u);
    NMap::IEnv::MapEnvSpawn spawn;
    first->GetSpawn(0, &spawn);
    EXPECT_EQ(spawn.spawnRange[0], 100u);
    EXPECT_EQ(spawn.spawnRange[1], 900u);
    EXPECT_EQ(spawn.lifeSpan[1], 6u);
    EXPECT_FLOAT_EQ(spawn.rotZRange[0], -1.5f);
    EXPECT_FLOAT_EQ(spawn.probability, 0.25f);
    EXPECT_FLOAT_EQ(spawn.delay, 3.0f);
    EXPECT_EQ(spawn.flags, 0x10u);
    EXPECT_EQ(spawn.animSequence, 0xABCDull << 32);
    EXPECT_EQ(spawn.maxConcurrent, 100);
    EXPECT_EQ(spawn.live, 0);
    // The pointers are compared, not the texts: interning the same name again must give the
    // address the import stored.
    EXPECT_EQ(spawn.modelFile, context.InternFileName(u"bird.mdl"));
    TFArray<uint64_t> ids;
    third->GetTargets(&ids);
    ASSERT_EQ(ids.Count(), 2u);
    EXPECT_EQ(ids[1], 0x71u);
    // Several errors may be logged in this run, so the list is searched for the one about the
    // surplus group.
    bool reported = false;
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
        reported |= text.find(u"spawn groups") != std::u16string::npos;
    EXPECT_TRUE(reported);
}

TEST(EnvImport, ReportsShortNightModsAndKeepsTheDefaultBytes) {
    SEnvImportTestChunk chunk(0);
    chunk.global->common.nightMods.Data()[0] = 5;
    // The array still has all its bytes, but the record now claims only the first, so the import
    // must go by the count.
    chunk.global->common.nightMods.SetCount(1);
    CEnvImportTestContext context;
    // Read before the run, because the import writes into this same global environment.
    const uint8_t effectDefault = context.Global()->m_nightMods[1];
    CLogCatcher log;
    ASSERT_TRUE(EnvImportTestRun(&context, chunk));
    EXPECT_EQ(context.Global()->m_nightMods[0], 5);
    EXPECT_EQ(context.Global()->m_nightMods[1], effectDefault);
    // With a count of 1 both checks fail, and each logs its own message; neither stops the import.
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Environment: src.nightModCount >= NIGHT_WATER_MOD_EFFECT_DATA"));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Environment: src.nightModCount >= NIGHT_WATER_MOD_HAZE_DATA"));
}

// A single particle field that draws nothing hides the global's fields.
TEST(EnvImport, ASingleFieldWithoutDrawBitsLeavesNoFields) {
    // Flag 0x1 alone draws nothing, so no field is kept. The type can add a bit to the flags: type
    // 2 turns 0x2 into 0x22 and type 1 turns 0x4 into 0x44, while type 3 leaves 0x82 as it is.
    const struct {
        uint16_t flags;
        uint8_t type;
        uint32_t count;
        int32_t firstFlags;
    } cases[] = {
        {0x1, 0, 0, 0},
        {0x2, 2, 1, 0x22},
        {0x4, 1, 1, 0x44},
        {0x82, 3, 1, 0x82},
    };
    for (const auto& c : cases) {
        SEnvImportTestChunk chunk(1);
        PackMapEnvDataPField* field = chunk.Refs(&chunk.locals[0].common.particleFields, 1);
        field->flags = c.flags;
        field->type = c.type;
        CEnvImportTestContext context;
        ASSERT_TRUE(EnvImportTestRun(&context, chunk));
        CIEnvironment* script = context.FindEnvironment(100);
        ASSERT_TRUE(script);
        // The presence bit is set even when no field is left. That is what makes an empty list
        // replace the global's fields and not fall back on them.
        EXPECT_TRUE(script->Sets(NMap::IEnv::ENV_PRESENT_PARTICLE_FIELDS)) << c.flags;
        ASSERT_EQ(script->m_particleFields.Count(), c.count) << c.flags;
        if (c.count) {
            EXPECT_EQ(script->m_particleFields[0].flags, c.firstFlags) << c.flags;
        }
    }
}

TEST(EnvImport, ShapesThatBuildNothing) {
    // A local of a shape type is not created when no shape can be built, but the import as a whole
    // still succeeds. A script is created in any case and its shape is ignored. Two records with
    // one bad child still give a compound, holding one.
    const struct {
        const char* name;
        uint8_t type;
        uint8_t shapeTypes[2];
        uint32_t shapeCount;
        bool created;
        size_t children;  // of a compound
    } cases[] = {
        {"a shape record without shapes", ENV_LOCAL_TYPE_SHAPE0, {}, 0, false, 0},
        {"an unknown shape type", ENV_LOCAL_TYPE_SHAPE0, {7}, 1, false, 0},
        {"a polygon without points", ENV_LOCAL_TYPE_SHAPE1, {ENV_SHAPE_TYPE_POLYGON}, 1, false, 0},
        {"a compound with one bad child", ENV_LOCAL_TYPE_SHAPE0, {ENV_SHAPE_TYPE_SPHERE, 9}, 2, true, 1},
        {"a script with a shape", ENV_LOCAL_TYPE_SCRIPT, {ENV_SHAPE_TYPE_SPHERE}, 1, true, 0},
    };
    for (const auto& c : cases) {
        SEnvImportTestChunk chunk(1);
        chunk.locals[0].type = c.type;
        auto* shapes = chunk.New<PackMapEnvDataShape>(c.shapeCount);
        for (uint32_t i = 0; i < c.shapeCount; ++i) {
            shapes[i].shapeType = c.shapeTypes[i];
            shapes[i].fadeHorizInner = 1.0f;
            shapes[i].fadeHorizOuter = 2.0f;
        }
        chunk.locals[0].shapeArray.Set(shapes, c.shapeCount);
        CEnvImportTestContext context;
        CLogCatcher log;
        ASSERT_TRUE(EnvImportTestRun(&context, chunk)) << c.name;
        CIEnvironment* environment = context.FindEnvironment(100);
        EXPECT_EQ(environment != nullptr, c.created) << c.name;
        if (c.children) {
            const auto* compound = NMap::AsCompound(environment->GetShape(-1));
            ASSERT_TRUE(compound) << c.name;
            EXPECT_EQ(compound->Count(), c.children) << c.name;
        } else if (environment) {
            // Only the script case gets here, as it is created without being a compound.
            EXPECT_FALSE(environment->GetShape(-1)) << c.name;
        }
        // A record with no shapes at all is skipped silently. Every other case logs an error,
        // including the script whose shape is otherwise valid.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).empty(), c.shapeCount == 0) << c.name;
    }
}

TEST(EnvImport, HandsTheSkyBoxTexturesAndFileNamesInterned) {
    SEnvImportTestChunk chunk(0);
    PackMapEnvDataSkyModeTex* modes = chunk.global->skyModeTex.Data();
    modes[1].texPathT.Set(chunk.Text(u"Sky/Top1.dds"));
    chunk.global->starFile.Set(chunk.Text(u"Sky/Stars.pf"));
    auto* clouds = chunk.New<PackMapEnvDataClouds>(1);
    auto* layer = chunk.New<PackMapEnvDataLayer>(1);
    layer->texture.Set(chunk.Text(u"Sky/Cloud.dds"));
    auto* attributes = chunk.New<PackMapEnvDataLayerAttributes>(3);
    // The fade end is one value for the whole layer and is taken from the third attributes record,
    // whereas density stays with its own entry. Setting them on different entries keeps the two
    // apart.
    attributes[2].fadeEnd = 7.0f;
    attributes[1].density = 0.5f;
    layer->attributes.Set(attributes, 3);
    clouds->layers.Set(layer, 1);
    chunk.global->common.clouds.Set(clouds);
    CEnvImportTestContext context;
    ASSERT_TRUE(EnvImportTestRun(&context, chunk));
    ASSERT_TRUE(context.m_skyTexture);
    EXPECT_EQ(std::u16string(context.m_skyTexture), u"Sky/Top1.dds");
    EXPECT_EQ(std::u16string(context.m_starFile), u"Sky/Stars.pf");
    ASSERT_EQ(context.Global()->m_clouds.Count(), 1u);
    const NMap::IEnv::MapEnvCloudLayer& got = context.Global()->m_clouds[0];
    // Comparing addresses shows that the layer holds the context's interned name and not a pointer
    // into the chunk.
    EXPECT_EQ(got.texture, context.m_names.find(u"Sky/Cloud.dds")->c_str());
    EXPECT_FLOAT_EQ(got.fadeEnd, 7.0f);
    EXPECT_FLOAT_EQ(got.attributes[1].density, 0.5f);
}

TEST(EnvImport, WaterConstantsPairTokensWithValues) {
    SEnvImportTestChunk chunk(0);
    PackMapEnvDataWater* water = chunk.Refs(&chunk.global->common.water, 1);
    // Every bit but the lowest is set, and the imported flags must be 0, so only the lowest bit is
    // taken over.
    water->waterFlags = 0xFFFFFFFE;
    // Byte 0 of the stored colour is blue.
    water->surfaceDeepColor[0] = 9;
    auto* tokens = chunk.New<uint32_t>(3);
    tokens[0] = 0xA;
    tokens[1] = 0xB;
    tokens[2] = 0xC;
    water->constantTokens.Set(tokens, 3);
    // Two values for three tokens: just the complete pairs are imported, so token 0xC is dropped
    // and the mismatch is logged with both counts.
    auto* values = chunk.New<float[4]>(2);
    values[1][3] = 4.0f;
    water->constantValues.Set(values, 2);
    CEnvImportTestContext context;
    CLogCatcher log;
    ASSERT_TRUE(EnvImportTestRun(&context, chunk));
    const NMap::IEnv::MapEnvWater& got = context.Global()->m_water[0];
    EXPECT_EQ(got.flags, 0u);
    EXPECT_EQ(got.surfaceDeepColor.b, 9);
    ASSERT_EQ(got.material.constantTokens.Count(), 2u);
    ASSERT_EQ(got.material.constantValues.Count(), 2u);
    EXPECT_EQ(got.material.constantTokens[1], 0xBu);
    EXPECT_FLOAT_EQ(got.material.constantValues[1].w, 4.0f);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Environment: data.constantTokenCount == data.constantValueCount (3, 2)"));
}

// Every script environment comes before the one it is bound to; the rest
// keep their order.
TEST(EnvImport, OrdersScriptsBeforeTheirTargets) {
    // In the chain, script 2 is bound to 1, 3 to 2 and 4 to 3, which reverses the list. With 1 and
    // 4 both bound to 3, script 4 moves ahead of 2 as well, not just ahead of its target. Target 9
    // is no script in the list, so it places no demand on script 1.
    const struct {
        const char* name;
        std::vector<uint64_t> targets;  // of scripts 1, 2, ... in order; 0 unbound
        std::vector<uint64_t> order;
    } cases[] = {
        {"unbound", {0, 0, 0}, {1, 2, 3}},
        {"one bound to a later one", {2, 0, 0}, {1, 2, 3}},
        {"one bound to an earlier one", {0, 0, 1}, {3, 1, 2}},
        {"a chain", {0, 1, 2, 3}, {4, 3, 2, 1}},
        {"two bound to one", {3, 0, 0, 3}, {1, 4, 2, 3}},
        {"a target outside the scripts", {9, 1}, {2, 1}},
        {"a loop", {2, 1, 0}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        // The owning list keeps its order and keeps the scripts alive while the list of plain
        // pointers is rearranged in place.
        std::vector<std::unique_ptr<CEnvScript>> owned;
        std::vector<CEnvScript*> scripts;
        for (size_t i = 0; i < c.targets.size(); ++i) {
            owned.push_back(std::make_unique<CEnvScript>());
            // Ids start at 1 because a target of 0 means unbound.
            owned.back()->SetIdAndContext(i + 1, nullptr);
            owned.back()->m_bindTarget = c.targets[i];
            scripts.push_back(owned.back().get());
        }
        NMap::IEnv::EnvOrderScripts(scripts);
        std::vector<uint64_t> order;
        for (CEnvScript* script : scripts)
            order.push_back(script->GetId());
        // Two scripts bound to each other cannot both come first, so the order has to end
        // somewhere without hanging or losing the unbound script.
        if (std::string(c.name) == "a loop") {
            // Either member of the loop may come first; the unbound one last.
            EXPECT_EQ(order.back(), 3u) << c.name;
            continue;
        }
        EXPECT_EQ(order, c.order) << c.name;
    }
}

TEST(EnvStrip, ClearsEveryNameAndMovesTheChunk) {
    SEnvImportTestChunk chunk(3);
    chunk.global->common.name.Set(chunk.Text(u"Global"));
    for (uint32_t i = 0; i < 3; ++i)
        chunk.locals[i].common.name.Set(chunk.Text(u"Local"));
    auto* cards = chunk.New<PackMapEnvDataSkyCards>(1);
    auto* card = chunk.New<PackMapEnvDataSkyCard>(1);
    card->name.Set(chunk.Text(u"Card"));
    // A value next to a cleared name, checked at the end to show that the strip removes the name
    // and nothing else of the card.
    card->flags = 5;
    cards->cards.Set(card, 1);
    chunk.locals[1].common.skyCards.Set(cards);
    auto* clouds = chunk.New<PackMapEnvDataClouds>(1);
    auto* layer = chunk.New<PackMapEnvDataLayer>(1);
    layer->name.Set(chunk.Text(u"Layer"));
    clouds->layers.Set(layer, 1);
    chunk.global->common.clouds.Set(clouds);
    MapPackTestFile source = chunk.Write();
    MapPackTestFile target = MapPackTestOpen(MapPackTestClientMap());
    ASSERT_EQ(NMap::IEnv::EnvStrip(source.get(), target.get(), MAP_TYPE_CLIENT), 1u);
    // The chunk is moved and not copied: the source no longer has it.
    EXPECT_EQ(source->GetChunkVersion(ENV_FOURCC), UINT32_MAX);
    const auto* env = static_cast<const PackMapEnvironment*>(
        PackFileLockChunkChecked(target.get(), ENV_FOURCC, ENV_VERSION, g_packMapEnvironmentDef));
    ASSERT_TRUE(env);
    const PackMapEnvDataGlobal* global = env->dataGlobal.Get();
    EXPECT_FALSE(global->common.name.Get());
    ASSERT_EQ(global->common.clouds.Get()->layers.Count(), 1u);
    EXPECT_FALSE(global->common.clouds.Get()->layers.Data()[0].name.Get());
    ASSERT_EQ(env->dataLocalArray.Count(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(env->dataLocalArray.Data()[i].common.name.Get()) << i;
        // The guids must survive in their order, since they identify the environments.
        EXPECT_EQ(uint64_t(env->dataLocalArray.Data()[i].guid), 100u + i);
    }
    const PackMapEnvDataSkyCard& stripped = env->dataLocalArray.Data()[1].common.skyCards.Get()->cards.Data()[0];
    EXPECT_FALSE(stripped.name.Get());
    EXPECT_EQ(uint32_t(stripped.flags), 5u);
    // Ends the lock taken above. The env, global and stripped pointers lead into the locked chunk,
    // so they must not be used past this point.
    target->UnlockChunk(ENV_FOURCC);
}

TEST(EnvStrip, LeavesTheChunkForAnotherMapTypeOrWithoutIt) {
    SEnvImportTestChunk chunk(1);
    MapPackTestFile source = chunk.Write();
    MapPackTestFile target = MapPackTestOpen(MapPackTestClientMap());
    CLogCatcher log;
    // The wrong map type is refused before anything is moved: the source keeps its chunk and the
    // target does not gain one.
    EXPECT_EQ(NMap::IEnv::EnvStrip(source.get(), target.get(), MAP_TYPE_SERVER), 0u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Environment: state->mapType == MAP_TYPE_CLIENT (map type 2)"));
    EXPECT_NE(source->GetChunkVersion(ENV_FOURCC), UINT32_MAX);
    EXPECT_EQ(target->GetChunkVersion(ENV_FOURCC), UINT32_MAX);
    MapPackTestFile empty = MapPackTestOpen(MapPackTestClientMap());
    // Here the map type is right but the source has no chunk, which also counts as nothing
    // stripped.
    EXPECT_EQ(NMap::IEnv::EnvStrip(empty.get(), target.get(), MAP_TYPE_CLIENT), 0u);
}

}  // namespace
