// Whole chains of chunk "env": the same environments written at every
// version from the oldest layout on, brought to the current version by the
// map's chunk table and read by the environment module.

#include "Engine/Map/Environment/EnvFormatTestUtil.h"
#include "Engine/Map/Environment/EnvImport.h"
#include "Engine/Map/Environment/EnvImportTestContext.h"
#include "Engine/Map/Format/MfOldEnvTestUtil.h"
#include "Engine/Map/MapShape.h"
#include "Services/Packfile/PackPtr.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// Definitions have to start exactly at MF_ENV_FIRST_LAYOUT; the rows below it hold null, so the
// size walk is skipped for them. The two checks after the loop pin the far end: the current
// version gives the environment module's own definition, and the first number past the table gives
// null instead of a read beyond it.
TEST(MfOldEnvFormat, EveryLayoutAddsUpToItsRecords) {
    for (uint32_t version = 0; version < MF_ENV_VERSION_COUNT; ++version) {
        SCOPED_TRACE(version);
        const NPackFile::PackTypeDef* def = MfOldEnvRootDef(version);
        EXPECT_EQ(def != nullptr, version >= MF_ENV_FIRST_LAYOUT);
        EXPECT_EQ(g_mfEnvVersions[version].skip, 0u);
        if (def) {
            std::set<const void*> seen;
            EnvFormatTestSizes(def, &seen);
        }
    }
    EXPECT_EQ(MfOldEnvRootDef(ENV_VERSION), g_packMapEnvironmentDef);
    EXPECT_EQ(MfOldEnvRootDef(MF_ENV_VERSION_COUNT), nullptr);
}

// The step of row N brings a chunk to version N, so a chunk written at 29 runs row 30 and one
// written at 30 does not. The set has 40 and 54 although no definition changes there, so a step
// does not imply a new layout.
TEST(MfOldEnvFormat, StepsAtTheirVersionsOnly) {
    const std::set<uint32_t> steps = {30, 31, 32, 35, 37, 38, 40, 41, 42, 43, 44, 49, 50, 52, 53,
                                      54, 56, 58, 59, 60, 61, 62, 63, 64, 65, 66, 68, 70, 71};
    for (uint32_t version = 0; version < MF_ENV_VERSION_COUNT; ++version)
        EXPECT_EQ(g_mfEnvVersions[version].filterFunc != nullptr, steps.count(version) != 0) << version;
    const PackFilter* row = MapDataFindChunk(MAP_TYPE_CLIENT, ENV_FOURCC);
    ASSERT_TRUE(row);
    // Compares addresses, not contents: the client's chunk table has to use this very array, or
    // the rows checked above would say nothing about the steps it applies.
    EXPECT_EQ(row->versions, g_mfEnvVersions.data());
    EXPECT_EQ(row->versionCount, MF_ENV_VERSION_COUNT);
}

// One environment's groups in whatever form the version has; a field the
// version lacks takes no value.
void MfEnvChainFill(MfEnvTestRecords& r, const CMfEnvRecord& env, const char16_t* name) {
    env.SetText("name", name, &r.heap);
    const CMfEnvRecord lighting = r.New(env, "lighting");
    const CMfEnvRecord light = r.New(lighting, "lights");
    light.SetFloat("intensity", 2.0f);
    // Layouts before 71 have no such field and drop the value; the check expects 255 from them
    // instead of 3.
    const uint8_t backlight[3] = {1, 2, 3};
    lighting.SetBytes("backlightColor", backlight, 3);
    // Before 49 there is one list of four, from 49 on two groups of four. Both forms get the
    // scales 1 to 4, so element 2 of group 1 must read 3 at the end, whether the groups were
    // written here or made on the way.
    if (env.Has("lightingChar")) {
        r.New(env, "lightingChar", 4);
        for (unsigned i = 0; i < 4; ++i)
            env.Element("lightingChar", i).SetFloat("sunScale", float(i + 1));
    } else {
        r.New(env, "lightingCharGroups", 2);
        for (unsigned g = 0; g < 2; ++g) {
            const CMfEnvRecord group = env.Element("lightingCharGroups", g);
            r.New(group, "lightingChar", 4);
            for (unsigned i = 0; i < 4; ++i)
                group.Element("lightingChar", i).SetFloat("sunScale", float(i + 1));
        }
    }
    const CMfEnvRecord layer = r.New(env.NewPointer("clouds", &r.heap), "layers");
    layer.SetFloat("altitude", 500.0f);
    layer.SetFloat("cutOut", 100.0f);
    layer.SetFloat("depth", 7.0f);
    // The depth is in the day block before 32 and in the layer itself from 32 on. It is written to
    // both places so that the check can expect 7 from any version.
    layer.Struct("day").SetFloat("depth", 7.0f);
    for (const char* side : {"day", "night"})
        layer.Struct(side).SetFloat("density", 0.5f);
    if (layer.Has("attributes")) {
        r.New(layer, "attributes", 3);
        for (unsigned i = 0; i < 3; ++i)
            layer.Element("attributes", i).SetFloat("density", 0.5f);
    }
    const CMfEnvRecord water = r.New(env, "water");
    water.SetText("bumpTexture", u"bump.dds", &r.heap);
    // From 41 on the bump texture is an entry of this list. The check looks at index 1 after
    // chains from older versions too, so both forms must end with the same name there.
    if (water.Has("textureFilenames")) {
        r.New(water, "textureFilenames", 3);
        CMfEnvRecord::StoreText(water.ElementBytes("textureFilenames", 1), u"bump.dds", &r.heap);
    }
    r.New(env, "effect").SetFloat("saturation", 0.75f);
    const uint8_t color[4] = {1, 2, 3, 4};
    const CMfEnvRecord haze = r.New(env, "haze");
    // A version before 58 takes distColor, a later one the other two. With equal bytes in all
    // three, the check can expect the same near and far colours from both forms.
    for (const char* field : {"distColor", "nearColor", "farColor"})
        haze.SetBytes(field, color, 4);
    const CMfEnvRecord field = r.New(env, "particleFields");
    field.SetFloat("speed", 3.0f, 0);
    field.SetFloat("speed", 4.0f, 1);
    field.SetUnsigned("seed", 5);
    // The frame rate is 16-bit before 70 and a float in the current record, so it is given in both
    // forms; 12 must come out either way.
    field.SetUnsigned("texFPS", 12);
    field.SetFloat("texFPS", 12.0f);
    env.NewPointer("sky", &r.heap).SetFloat("dayHazeDensity", 0.25f);
    const CMfEnvRecord spawn = r.New(r.New(env.NewPointer("spawns", &r.heap), "spawnGroups"), "spawns");
    spawn.SetText("modelFile", u"tree.model", &r.heap);
    const CMfEnvRecord wind = r.New(env, "wind");
    wind.SetUnsigned("speed", 50);
    wind.SetUnsigned("gustSpeed", 64);
    if (env.Has("nightMods")) {
        r.New(env, "nightMods", 3);
        for (unsigned i = 0; i < 3; ++i)
            *env.ElementBytes("nightMods", i) = 255;
    }
}

// A polygon local of guid 7 over heights 10 to 30 around (5, 10, 20).
void MfEnvChainPolygon(MfEnvTestRecords& r, const CMfEnvRecord& local) {
    local.SetUnsigned("guid", 7);
    local.SetUnsigned("type", 1);
    // Before 66 the placement fields belong to the local record itself, later to a shape record,
    // so the code below writes through whichever record has them.
    CMfEnvRecord place = local;
    if (local.Has("shapeArray")) {
        place = r.New(local, "shapeArray");
        place.SetUnsigned("shapeType", ENV_SHAPE_TYPE_POLYGON);
        place.SetFloat("height", 20.0f);
    }
    MfEnvTestPlace(r, place, 20.0f);
}

std::u16string MfEnvChainText(const NPackFile::TPackPtr<char16_t>& field) {
    return MfEnvTestText(field.Get());
}

// The current records of one environment after a chain from `from`.
void MfEnvChainCheck(const PackMapEnvDataCommon& env, uint32_t from, const char16_t* name) {
    // A condition from < N picks out a value set by the step to version N. A chunk written at N or
    // later does not run that step and keeps what MfEnvChainFill stored, or 0 where it stored
    // nothing.
    EXPECT_EQ(MfEnvChainText(env.name), name);
    ASSERT_EQ(env.lighting.Count(), 1u);
    const PackMapEnvDataLighting& lighting = env.lighting.Data()[0];
    ASSERT_EQ(lighting.lights.Count(), 1u);
    EXPECT_EQ(float(lighting.lights.Data()[0].Get()->intensity), 2.0f);
    const uint8_t backlight = from < 71 ? 255 : 3;
    EXPECT_EQ(unsigned(lighting.backlightColor[2]), unsigned(backlight));
    ASSERT_EQ(env.lightingCharGroups.Count(), 2u);
    ASSERT_EQ(env.lightingCharGroups.Data()[1].lightingChar.Count(), 4u);
    EXPECT_EQ(float(env.lightingCharGroups.Data()[1].lightingChar.Data()[2].sunScale), 3.0f);
    ASSERT_TRUE(env.clouds.Get());
    ASSERT_EQ(env.clouds.Get()->layers.Count(), 1u);
    const PackMapEnvDataLayer& layer = env.clouds.Get()->layers.Data()[0];
    EXPECT_EQ(float(layer.altitude), 500.0f);
    EXPECT_EQ(float(layer.cutOut), from < 30 ? 250.0f : 100.0f);
    EXPECT_EQ(float(layer.depth), 7.0f);
    ASSERT_EQ(layer.attributes.Count(), 3u);
    EXPECT_EQ(float(layer.attributes.Data()[2].density), 0.5f);
    const PackMapEnvDataWater& water = *env.water.Data()[0].Get();
    ASSERT_EQ(water.textureFilenames.Count(), 3u);
    EXPECT_EQ(MfEnvChainText(water.textureFilenames.Data()[1]), u"bump.dds");
    EXPECT_EQ(float(water.foamSpawn), from < 63 ? 0.5f : 0.0f);
    EXPECT_EQ(float(env.effect.Data()[0].Get()->saturation), 0.75f);
    EXPECT_EQ(unsigned(env.haze.Data()[0].Get()->nearColor[3]), 4u);
    EXPECT_EQ(unsigned(env.haze.Data()[0].Get()->farColor[0]), 1u);
    const PackMapEnvDataPField& field = *env.particleFields.Data()[0].Get();
    EXPECT_EQ(float(field.texFPS), 12.0f);
    // Versions 53 to 63 already have deviationSpeed, which the fill leaves unset, and still end
    // with 4, the second speed value: the step to 64 replaces the field even where it exists.
    EXPECT_EQ(float(field.deviationSpeed[1]), from < 64 ? 4.0f : 0.0f);
    EXPECT_EQ(uint32_t(field.seed), from < 52 ? 84521u : 5u);
    EXPECT_EQ(float(env.sky.Get()->dayHazeDensity), 0.25f);
    ASSERT_EQ(env.spawns.Get()->spawnGroups.Count(), 1u);
    const PackMapEnvDataSpawnList& group = env.spawns.Get()->spawnGroups.Data()[0];
    ASSERT_EQ(group.spawns.Count(), 1u);
    EXPECT_EQ(MfEnvChainText(group.spawns.Data()[0].modelFile), u"tree.model");
    EXPECT_EQ(unsigned(env.wind.Data()[0].Get()->speed), 50u);
    EXPECT_EQ(unsigned(env.wind.Data()[0].Get()->gustSpeed), from < 64 ? 128u : 64u);
    ASSERT_EQ(env.nightMods.Count(), 3u);
    EXPECT_EQ(unsigned(env.nightMods.Data()[2]), 255u);
}

// Each pass converts the chunk inside its file, compares the packed records, then imports the same
// file. The first half finds wrong values, the second finds records the module would not load or
// would place wrongly.
TEST(MfOldEnvChain, EveryVersionToTheCurrentOneAndIntoTheModule) {
    for (uint32_t from = MF_ENV_FIRST_LAYOUT; from < ENV_VERSION; ++from) {
        SCOPED_TRACE(from);
        MfEnvTestRecords records(from, 1);
        MfEnvChainFill(records, records.global, u"global");
        MfEnvChainFill(records, records.Local(0), u"local");
        MfEnvChainPolygon(records, records.Local(0));
        MfEnvTestFile file = MfEnvTestWrite(records);
        CLogCatcher logs;
        MapApplyChunkFilters(file.get(), MAP_TYPE_CLIENT, u"maps/test");
        EXPECT_TRUE(logs.Texts(LOG_SEVERITY_ERROR).empty());
        ASSERT_EQ(file->GetChunkVersion(ENV_FOURCC), ENV_VERSION);

        const auto* root = static_cast<const PackMapEnvironment*>(
            PackFileLockChunkChecked(file.get(), ENV_FOURCC, ENV_VERSION, g_packMapEnvironmentDef));
        ASSERT_TRUE(root);
        MfEnvChainCheck(root->dataGlobal.Get()->common, from, u"global");
        ASSERT_EQ(root->dataLocalArray.Count(), 1u);
        const PackMapEnvDataLocal& local = root->dataLocalArray.Data()[0];
        MfEnvChainCheck(local.common, from, u"local");
        EXPECT_EQ(uint64_t(local.guid), 7u);
        ASSERT_EQ(local.shapeArray.Count(), 1u);
        EXPECT_EQ(float(local.shapeArray.Data()[0].center[2]), 20.0f);
        file->UnlockChunk(ENV_FOURCC);

        CEnvImportTestContext context;
        ASSERT_TRUE(NMap::IEnv::EnvImport(&context, file.get()));
        ASSERT_EQ(context.Count(), 2u);
        const NMap::CMapPoly* polygon = NMap::AsPolygon(context.FindEnvironment(7)->GetShape(-1));
        ASSERT_TRUE(polygon);
        EXPECT_EQ(polygon->m_points.Count(), 3u);
        // The centre at 20 and the height of 20 give 20 - 10 and 20 + 10.
        EXPECT_FLOAT_EQ(polygon->m_zMin, 10.0f);
        EXPECT_FLOAT_EQ(polygon->m_zMax, 30.0f);
    }
}

// Below the oldest layout a chunk cannot be read: it is dropped.
TEST(MfOldEnvChain, VersionsBelowTheOldestLayoutAreDropped) {
    for (uint32_t version : {27u, 28u}) {
        // Versions 27 and 28 have no definition to write with, so records of the oldest layout are
        // stored under the lower number. The version number alone has to cause the drop, with one
        // Error line.
        MfEnvTestRecords records(MF_ENV_FIRST_LAYOUT);
        MfEnvTestFile file(PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0)));
        ASSERT_TRUE(file->WriteChunk(ENV_FOURCC, version, MfOldEnvRootDef(MF_ENV_FIRST_LAYOUT), records.root.Data()));
        CLogCatcher logs;
        MapApplyChunkFilters(file.get(), MAP_TYPE_CLIENT, u"maps/test");
        EXPECT_EQ(file->GetChunkVersion(ENV_FOURCC), UINT32_MAX) << version;
        EXPECT_EQ(logs.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    }
}

}  // namespace
