// The conversion steps of the audio, area, decal, cube map and navigation
// mesh chunks: each step's result (rows cut short after the step) and the
// chains from every readable version to the newest, read by the modules
// that read the chunks.

#include "Engine/Map/Format/MfOldMisc.h"
#include "Engine/Map/Format/MfOldMiscTestUtil.h"

#include "Engine/Map/Area/Area.h"
#include "Engine/Map/Decal/MapDecalTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using NPackFile::PackTypeDef;

class MfOldMiscTest : public CMfOldTest {};

// The floats of a field of a byte-packed record (which may lie unaligned).
std::vector<float> MfTestFloats(const void* field, size_t count) {
    std::vector<float> values(count);
    std::memcpy(values.data(), field, count * sizeof(float));
    return values;
}

std::u16string MfTestName(const NPackFile::TPackPtr<char16_t>& field) {
    return MapPackTestText(field);
}

// --- audi ----------------------------------------------------------------------

// Version 3: the four old names become the day names, each region's names
// its day names; the night names are empty.
TEST_F(MfOldMiscTest, AudioNamesBecomeTheDayNames) {
    MapPackTestFile file = ConvertTo(Sample<void>(MAP_AUDIO_FOURCC, 2), 3);
    const auto* audio = Lock<PackMapAudioV3>(file.get(), 3, g_packMapAudioV3Def);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(MfTestName(audio->filenameAmbientDaySurface), u"ambient.cue");
    EXPECT_EQ(MfTestName(audio->filenameMusicDaySurface), u"music.cue");
    EXPECT_EQ(MfTestName(audio->filenameAmbientDayUnderwater), u"ambientUnderwater.cue");
    EXPECT_EQ(MfTestName(audio->filenameMusicDayUnderwater), u"musicUnderwater.cue");
    for (const auto* night : {&audio->filenameAmbientNightSurface, &audio->filenameMusicNightSurface,
                              &audio->filenameAmbientNightUnderwater, &audio->filenameMusicNightUnderwater})
        EXPECT_EQ(MfTestName(*night), u"(null)");
    ASSERT_EQ(audio->audioRegions.Count(), 2u);
    const PackMapAudioRegionV3& region = audio->audioRegions.Data()[0];
    EXPECT_EQ(MfTestName(region.filenameSourceDay), u"source0.cue");
    EXPECT_EQ(MfTestName(region.filenameAmbientDay), u"ambient0.cue");
    EXPECT_EQ(MfTestName(region.filenameMusicDay), u"music0.cue");
    EXPECT_EQ(MfTestName(region.filenameSourceNight), u"(null)");
    EXPECT_EQ(MfTestName(audio->audioRegions.Data()[1].filenameSourceDay), u"source1.cue");
    EXPECT_EQ(MfTestName(audio->audioRegions.Data()[1].filenameAmbientDay), u"(null)");
}

// Every readable version reaches version 8 with its regions' shapes; the
// guids are the regions' numbers + 1 from versions before 4 and kept from
// 4 on.
TEST_F(MfOldMiscTest, EveryAudioVersionReachesTheNewestWithRegionGuids) {
    for (uint32_t version = 0; version < MAP_AUDIO_VERSION; ++version) {
        SCOPED_TRACE(version);
        MapPackTestFile file = Convert(Sample<void>(MAP_AUDIO_FOURCC, version));
        const auto* audio = Lock<PackMapAudio>(file.get(), MAP_AUDIO_VERSION, g_packMapAudioDef);
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(MfTestName(audio->filenameAmbientDaySurface), version < 3 ? u"ambient.cue" : u"ambientDay.cue");
        EXPECT_EQ(MfTestName(audio->filenameAmbientNightSurface), version < 3 ? u"(null)" : u"ambientNight.cue");
        EXPECT_EQ(MfTestName(audio->filenameAmbientDayUnderwater),
                  version < 3 ? u"ambientUnderwater.cue" : u"(null)");
        ASSERT_EQ(audio->audioRegions.Count(), 2u);
        const uint64_t firstGuid = version < 4 ? 1 : 100;
        for (uint32_t i = 0; i < 2; ++i) {
            const PackMapAudioRegion& region = audio->audioRegions.Data()[i];
            EXPECT_EQ(uint64_t(region.guid), firstGuid + i);
            EXPECT_EQ(region.regionType, i ? 1u : 5u);
            EXPECT_EQ(region.overrideMode, i);
            EXPECT_EQ(region.points.Count(), i ? 3u : 0u);
            EXPECT_EQ(region.position[2], 3.0f);
            EXPECT_EQ(region.radius, 50.0f);
            EXPECT_EQ(region.fadeBand, 5.0f);
            EXPECT_EQ(MfTestName(region.filenameSourceNight), version < 3 ? u"(null)" : u"sourceNight.cue");
        }
        EXPECT_EQ(MfTestName(audio->audioRegions.Data()[0].filenameSourceDay),
                  version < 3 ? u"source0.cue" : u"sourceDay.cue");
        EXPECT_EQ(audio->audioDepArray.Count(), 0u);
    }
}

// --- area ----------------------------------------------------------------------

// Version 4 gives every area 0x40 and one without 0x2 also 0x30; the areas
// module finds them by those flags. Version 0's areas are dropped.
TEST_F(MfOldMiscTest, AreaFlagsOfVersionFourAndTheDroppedAreasOfVersionZero) {
    for (uint32_t version = 1; version < MAP_AREA_VERSION; ++version) {
        SCOPED_TRACE(version);
        MapPackTestFile file = Convert(Sample<void>(MAP_AREA_FOURCC, version));
        MapPackTestModule module(AreaCreate(nullptr, nullptr, file.get()));
        auto* context = static_cast<IAreaContext*>(module.get());
        std::vector<AreaData> areas;
        context->GetAllAreaData(&areas);
        ASSERT_EQ(areas.size(), 2u);
        EXPECT_EQ(areas[0].flags, 0x42u);
        EXPECT_EQ(areas[1].flags, 0x70u);
        EXPECT_EQ(areas[1].points.size(), 4u);
        EXPECT_EQ(context->FindAreaAt(Vec3{5, 5, 0}, 0x42, 0), 1u);
        EXPECT_EQ(context->FindAreaAt(Vec3{5, 5, 0}, 0x2, 0), AREA_ID_INVALID);
        EXPECT_EQ(context->FindAreaAt(Vec3{105, 5, 0}, 0x70, 0), 2u);
    }
    MapPackTestFile file = Convert(Sample<void>(MAP_AREA_FOURCC, 0));
    EXPECT_EQ(file->GetChunkVersion(MAP_AREA_FOURCC), MAP_AREA_VERSION);
    MapPackTestModule module(AreaCreate(nullptr, nullptr, file.get()));
    std::vector<uint64_t> tokens;
    static_cast<IAreaContext*>(module.get())->GetAllTokens(&tokens);
    EXPECT_TRUE(tokens.empty());
}

// --- dcal ----------------------------------------------------------------------

void MfTestExpectVec(const float (&actual)[3], const Vec3& expected) {
    EXPECT_NEAR(actual[0], expected.x, 1e-6f);
    EXPECT_NEAR(actual[1], expected.y, 1e-6f);
    EXPECT_NEAR(actual[2], expected.z, 1e-6f);
}

// The frame of a decal's turn: tangent -(first column), bitangent the second
// column, normal their cross product.
TEST(MfOldDecal, VertexFramesFollowTheTurn) {
    const float halfPi = 1.5707964f;
    struct Case {
        float rotation[3];
        Vec3 tangent, bitangent, normal;
    };
    const Case cases[] = {
        {{0, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {{0, 0, halfPi}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{halfPi, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
        {{0, halfPi, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation[0] << " " << c.rotation[1] << " " << c.rotation[2]);
        float tangent[3], bitangent[3], normal[3];
        MfDecalVertexFrame(c.rotation, tangent, bitangent, normal);
        MfTestExpectVec(tangent, c.tangent);
        MfTestExpectVec(bitangent, c.bitangent);
        MfTestExpectVec(normal, c.normal);
    }
}

// Version 1 to 9: both texture sets take the one scale and offset, the bias
// is 1, decal i the id i + 1 with bit 31 of the high word, and every vertex
// its decal's frame at its own position.
TEST_F(MfOldMiscTest, DecalsOfTheOldestLayoutGetTextureSetsIdsAndFrames) {
    MapPackTestFile file = Convert(Sample<void>(MAP_DECAL_FOURCC, 1));
    const auto* decals = Lock<PackMapDecals>(file.get(), MAP_DECAL_VERSION, g_packMapDecalsDef);
    ASSERT_NE(decals, nullptr);
    ASSERT_EQ(decals->decals.Count(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const PackMapDecal& decal = decals->decals.Data()[i];
        const std::vector<float> scale = {2.0f + float(i), 3.0f}, offset = {0.5f, 0.25f};
        EXPECT_EQ(MfTestFloats(decal.textureScaleUV0, 2), scale);
        EXPECT_EQ(MfTestFloats(decal.textureScaleUV1, 2), scale);
        EXPECT_EQ(MfTestFloats(decal.textureOffsetUV0, 2), offset);
        EXPECT_EQ(MfTestFloats(decal.textureOffsetUV1, 2), offset);
        EXPECT_EQ(float(decal.surfaceBias), 1.0f);
        EXPECT_EQ(uint64_t(decal.id), 0x8000000000000001ull + i);
        EXPECT_EQ(MfTestName(decal.materialFilename), u"decal.mat");
        ASSERT_EQ(decal.vertices.Count(), 3u);
        float rotation[3], tangent[3], bitangent[3], normal[3];
        std::memcpy(rotation, decal.rotation, sizeof(rotation));
        MfDecalVertexFrame(rotation, tangent, bitangent, normal);
        for (uint32_t v = 0; v < 3; ++v) {
            const PackMapDecalVertex& vertex = decal.vertices.Data()[v];
            EXPECT_EQ(vertex.position[0], v == 1 ? 1.0f : 0.0f);
            EXPECT_EQ(MfTestFloats(vertex.tangent, 3), MfTestFloats(tangent, 3));
            EXPECT_EQ(MfTestFloats(vertex.bitangent, 3), MfTestFloats(bitangent, 3));
            EXPECT_EQ(MfTestFloats(vertex.normal, 3), MfTestFloats(normal, 3));
        }
        EXPECT_EQ(MfTestArray(decal.indices), (std::vector<uint16_t>{0, 1, 2}));
    }
    EXPECT_EQ(decals->decals.Data()[0].vertices.Data()[2].normal[2], -1.0f);
}

// Later layouts keep what the steps before them gave: the bias from
// version 3, the ids from version 7.
TEST_F(MfOldMiscTest, DecalsKeepTheirBiasAndIdsOnceTheyHaveThem) {
    struct Case {
        uint32_t version;
        float bias;
        uint64_t firstId;
    };
    const Case cases[] = {{2, 1.0f, 0x8000000000000001ull}, {3, 1.5f, 0x8000000000000001ull},
                          {6, 1.5f, 0x8000000000000001ull}, {7, 1.5f, 0x50}, {8, 1.5f, 0x50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        MapPackTestFile file = Convert(Sample<void>(MAP_DECAL_FOURCC, c.version));
        const auto* decals = Lock<PackMapDecals>(file.get(), MAP_DECAL_VERSION, g_packMapDecalsDef);
        ASSERT_NE(decals, nullptr);
        EXPECT_EQ(float(decals->decals.Data()[1].surfaceBias), c.bias);
        EXPECT_EQ(uint64_t(decals->decals.Data()[1].id), c.firstId + 1);
        EXPECT_EQ(decals->decals.Data()[0].vertices.Data()[0].tangent[0], -1.0f);
    }
}

// The decal module loads the decals of a client map whose "dcal" chunk is
// at version 1, under the ids version 7 gave them.
class MfOldDecalModuleTest : public CMapDecalTest {};

TEST_F(MfOldDecalModuleTest, TheDecalModuleLoadsDecalsOfTheOldestLayout) {
    ASSERT_NE(LoadDecals("oldmisc dcal 1\n"), nullptr);
    EXPECT_NE(FindDecal(0x8000000000000001ull), nullptr);
    EXPECT_NE(FindDecal(0x8000000000000002ull), nullptr);
}

// --- cube ----------------------------------------------------------------------

// Version 1 drops the samples' images; versions 0 to 2 reach version 3
// with their positions and no file names.
TEST_F(MfOldMiscTest, CubeSamplesLoseTheirImages) {
    MapPackTestFile cut = ConvertTo(Sample<void>(CUBE_MAP_FOURCC, 0), 1);
    using CubeMapV1 = TPackMapCubeMap<PackMapCubeMapSampleV1>;
    const auto* v1 = Lock<CubeMapV1>(cut.get(), 1, g_packMapCubeMapV1Def);
    ASSERT_NE(v1, nullptr);
    ASSERT_EQ(v1->sampleArray.Count(), 2u);
    EXPECT_EQ(v1->sampleArray.Data()[1].flags, 1u);
    EXPECT_EQ(v1->sampleArray.Data()[1].dayPtr.Count(), 0u);
    EXPECT_EQ(v1->sampleArray.Data()[1].nightPtr.Count(), 0u);
    for (uint32_t version = 0; version < CUBE_MAP_VERSION; ++version) {
        SCOPED_TRACE(version);
        MapPackTestFile file = Convert(Sample<void>(CUBE_MAP_FOURCC, version));
        const auto* cubes = Lock<PackMapCubeMapV3>(file.get(), CUBE_MAP_VERSION, g_packMapCubeMapV3Def);
        ASSERT_NE(cubes, nullptr);
        ASSERT_EQ(cubes->sampleArray.Count(), 2u);
        EXPECT_EQ(cubes->sampleArray.Data()[1].position[0], 100.0f);
        EXPECT_EQ(MfTestName(cubes->sampleArray.Data()[1].filenameDayDefault), u"(null)");
    }
}

// --- nvms, nmex ----------------------------------------------------------------

std::vector<uint8_t> MfTestPrefixed(std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> prefixed(std::begin(MF_NAV_MESH_MOPP_PREFIX), std::end(MF_NAV_MESH_MOPP_PREFIX));
    prefixed.insert(prefixed.end(), bytes);
    return prefixed;
}

// Version 1 puts the four prefix bytes before every chunk's search code
// that is not empty; a chunk from version 1 on keeps its code.
TEST_F(MfOldMiscTest, NavigationMeshCodesGainTheirPrefix) {
    const std::vector<uint8_t> codes[] = {MfTestPrefixed({1, 2, 3}), {1, 2, 3}};
    for (uint32_t version = 0; version < 2; ++version) {
        SCOPED_TRACE(version);
        MapPackTestFile file = Convert(Sample<void>(MF_NAV_MESH_FOURCC, version));
        const auto* mesh = Lock<PackMapNavMesh>(file.get(), 2, g_packMapNavMeshDef);
        ASSERT_NE(mesh, nullptr);
        ASSERT_EQ(mesh->chunkArray.Count(), 2u);
        EXPECT_EQ(mesh->chunkDims[0], 2u);
        EXPECT_EQ(MfTestArray(mesh->chunkArray.Data()[0].queryMediatorMoppData), codes[version]);
        EXPECT_EQ(mesh->chunkArray.Data()[1].queryMediatorMoppData.Count(), 0u);
        EXPECT_EQ(MfTestArray(mesh->chunkArray.Data()[1].navMeshData), (std::vector<uint8_t>{1, 8}));
    }
}

// The standalone chunk record's row does the same for one record; "nmex"
// is carried as it is.
TEST_F(MfOldMiscTest, StandaloneNavigationChunksAndExternalMeshes) {
    const void* record = Sample<void>(MF_NAV_MESH_EXTERNAL_FOURCC, 0);  // one chunk record
    m_fourcc = MF_NAV_MESH_FOURCC;
    MapPackTestFile standalone = Write(record);
    standalone->Filter(1, g_mfNavMeshChunkFilter, nullptr);
    const auto* chunk = Lock<PackMapNavMeshChunk>(standalone.get(), 2, g_packMapNavMeshChunkDef);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(MfTestArray(chunk->queryMediatorMoppData), MfTestPrefixed({1, 2, 3}));

    MapPackTestFile external = Convert(Sample<void>(MF_NAV_MESH_EXTERNAL_FOURCC, 0));
    const auto* carried = Lock<PackMapNavMeshChunk>(external.get(), 2, g_packMapNavMeshChunkDef);
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(MfTestArray(carried->queryMediatorMoppData), (std::vector<uint8_t>{1, 2, 3}));
}

// --- the map pack tool's statement ------------------------------------------------

// "oldmisc" names one of these chunks and a version older than its newest
// that has a layout; the map file holds the sample at that version.
TEST(MfOldMapPack, OldChunkStatementsWriteTheSampleAtTheirVersion) {
    const MapPackTestFaultCase cases[] = {
        {"oldmisc havk\n", "oldmisc is a chunk code of four characters and a version"},
        {"oldmisc hav 7\n", "oldmisc is a chunk code of four characters and a version"},
        {"oldmisc havk 7 8\n", "oldmisc is a chunk code of four characters and a version"},
        {"oldmisc havk 14\n", "oldmisc has no sample of chunk 'havk' at version 14"},
        {"oldmisc havk 5\n", "oldmisc has no sample of chunk 'havk' at version 5"},
        {"oldmisc dcal 0\n", "oldmisc has no sample of chunk 'dcal' at version 0"},
        {"oldmisc shor 2\n", "oldmisc has no sample of chunk 'shor' at version 2"},
    };
    MapPackTestExpectFaults("type mapr\n", cases);
    MapPackTestFile file = MapPackTestOpen(MapPackTestParse("type mapr\noldmisc area 3\noldmisc nvms 0\n"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetChunkVersion(MAP_AREA_FOURCC), 3u);
    EXPECT_EQ(file->GetChunkVersion(MF_NAV_MESH_FOURCC), 0u);
}

}  // namespace
