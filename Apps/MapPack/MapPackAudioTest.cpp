// The description's audio statements, the "audi" chunk written from them and
// read back by the map's audio module.

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Engine/Map/Audio/MapAudioManager.h"
#include "Engine/Map/Audio/MapAudioTestEngine.h"
#include "Engine/Map/Format/MapAudioFormat.h"
#include "Services/File3/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The first region has type 6, no points and an archive file as its day ambience. The second has
// type 1 and nine trailing numbers, which make three points. Between them the statements cover
// plain names, "-" and "file:".
constexpr const char* kMpkAudioTestText =
    "type mapc\n"
    "audioambience Sounds/Day.amsp - Sounds/Night.amsp -\n"
    "audiodep Sounds/Lowlands.bidx 1\n"
    "audioregion 6 1 0x7e5a001500000010 2 3 0.5 200 0 400 10 -20 0 - file:150404 - - -\n"
    "audioregion 1 0 77 0 0 0 1 50 0 0 0 0 Sounds/Brook.amsp - - - - 0 0 0 100 0 0 100 100 0\n"
    "audiotool the well\n";

TEST(MapPackAudio, WritesTheRegionsToolsAndDependencies) {
    SMapPackDesc desc;
    std::string error;
    ASSERT_TRUE(MapPackParse(kMpkAudioTestText, &desc, &error)) << error;
    MapPackTestFile file = MapPackTestOpen(desc);
    ASSERT_TRUE(file);
    const auto* chunk = static_cast<const PackMapAudio*>(
        PackFileLockChunkChecked(file.get(), MAP_AUDIO_FOURCC, MAP_AUDIO_VERSION, g_packMapAudioDef));
    ASSERT_TRUE(chunk);
    char16_t name[64];
    ASSERT_TRUE(NPackFile::PackReadString(chunk->filenameAmbientNightSurface, name, 64));
    EXPECT_EQ(std::u16string(name), u"Sounds/Night.amsp");
    // The "-" was stored as a null pointer, and reading such a string reports false.
    EXPECT_FALSE(NPackFile::PackReadString(chunk->filenameAmbientDayUnderwater, name, 64)) << "- is none";
    ASSERT_EQ(chunk->audioRegions.Count(), 2u);
    const PackMapAudioRegion& sphere = chunk->audioRegions.Data()[0];
    EXPECT_EQ(sphere.regionType, 6u);
    EXPECT_EQ(sphere.overrideMode, 1u);
    uint64_t guid = 0;
    memcpy(&guid, &sphere.guid, sizeof(guid));  // packed: at a 4-byte boundary
    EXPECT_EQ(guid, 0x7e5a001500000010u);
    EXPECT_EQ(sphere.flags, 2u);
    EXPECT_EQ(sphere.priority, 3u);
    EXPECT_EQ(sphere.exteriorVolume, 0.5f);
    EXPECT_EQ(sphere.fadeBand, 200.0f);
    EXPECT_EQ(sphere.radius, 400.0f);
    float position[3];
    memcpy(position, sphere.position, sizeof(position));
    EXPECT_EQ(position[0], 10.0f);
    EXPECT_EQ(position[1], -20.0f);
    ASSERT_TRUE(NPackFile::PackReadString(sphere.filenameAmbientDay, name, 64));
    // The expected path is made by the same function the writer uses, so the test checks the id
    // without fixing the form of the path.
    char16_t archived[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(150404, archived);
    EXPECT_EQ(std::u16string(name), std::u16string(archived));
    const PackMapAudioRegion& polygon = chunk->audioRegions.Data()[1];
    ASSERT_EQ(polygon.points.Count(), 3u);
    float point[3];
    // Index 2 is the third triple of the statement, 100 100 0.
    memcpy(point, polygon.points.Data()[2], sizeof(point));
    EXPECT_EQ(point[0], 100.0f);
    EXPECT_EQ(point[1], 100.0f);
    EXPECT_EQ(polygon.height, 50.0f);
    ASSERT_EQ(chunk->audioRegionTools.Count(), 1u);
    ASSERT_TRUE(NPackFile::PackReadString(chunk->audioRegionTools.Data()[0].annotation, name, 64));
    EXPECT_EQ(std::u16string(name), u"the well");
    ASSERT_EQ(chunk->audioDepArray.Count(), 1u);
    EXPECT_EQ(chunk->audioDepArray.Data()[0].flags, 1u);
    // The chunk pointers above are not used after this; the audio module below is given the file
    // itself.
    file->UnlockChunk(MAP_AUDIO_FOURCC);

    // The engine is not passed to MapAudioCreate, yet the voice bank name arrives in it, so it has
    // to be constructed before the module. The expected name is that of the only audiodep
    // statement.
    CMapAudioTestEngine engine;
    IMapModule* module = MapAudioCreate(nullptr, nullptr, file.get());
    EXPECT_EQ(engine.voiceBankIndex, u"Sounds/Lowlands.bidx");
    delete module;
}

TEST(MapPackAudio, RefusesStatementsItCannotRead) {
    // In order: a type above 6, four names where five are needed, a point with two of its three
    // coordinates, a dependency without flags, and three ambience names instead of four.
    for (const char* text : {"type mapc\naudioregion 7 1 1 0 0 0 1 0 0 0 0 0 - - - - -\n",
                             "type mapc\naudioregion 6 1 1 0 0 0 1 0 0 0 0 0 - - - -\n",
                             "type mapc\naudioregion 1 1 1 0 0 0 1 0 0 0 0 0 - - - - - 1 2\n",
                             "type mapc\naudiodep Sounds/A.bidx\n", "type mapc\naudioambience a b c\n"}) {
        // A new description for each text keeps one refused statement from affecting the next.
        SMapPackDesc desc;
        std::string error;
        EXPECT_FALSE(MapPackParse(text, &desc, &error)) << text;
    }
}

}  // namespace
