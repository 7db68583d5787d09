// Map 15's ambience region through the cue script engine: the region of the
// map's description, the demonstration set's ambience script and a manager
// whose players create real scripts (the meta sounds are the script tests'
// recording fakes).

#include "Engine/Audio/AuScriptTestEngine.h"
#include "Engine/Map/Audio/MapAudioManager.h"
#include "Engine/Map/Audio/MapAudioRegionDesc.h"

#include "Apps/MapPack/MapPack.h"
#include "Apps/MapPack/MapPackTestUtil.h"
#include "Apps/ToolFiles.h"
#include "Services/File3/File.h"
#include "Tests/TestAudioContext.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace NMapAudio {
namespace {

// The scripts the players ask for, made by the script module on the test's
// engine.
class CMapAudioScriptEngine final : public CTestAudioContext {
public:
    CMapAudioScriptEngine() { MapAudioSetEngine(this); }
    ~CMapAudioScriptEngine() { MapAudioSetEngine(nullptr); }
    Audio::IScript* CreateScript(const char16_t* fileName, Audio::IEmitter* emitter) override {
        return Audio::AudioScriptCreate(fileName, emitter);
    }
};

class MapAudioDemoTest : public testing::Test {
protected:
    void SetUp() override {
        const std::vector<uint8_t> script =
            TestReadFile(std::string(KX_SOURCE_DIR) + "/Apps/SoundPack/Sounds/DemoAmbience.script");
        ASSERT_FALSE(script.empty());
        char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
        MakeArchiveFileIdPath(150404, path);
        CAuScriptTestEngine::Serve(path, AuTestScriptBytes(std::string(script.begin(), script.end())));

        std::string text, error;
        ASSERT_TRUE(ToolReadText((std::string(KX_MAP_PACK_MAPS) + "/Map15.map").c_str(), &text, &error)) << error;
        SMapPackDesc map15;
        ASSERT_TRUE(MapPackParse(text, &map15, &error)) << error;
        SMapPackDesc audioOnly;
        audioOnly.fileType = map15.fileType;
        audioOnly.audio = map15.audio;
        m_file = MapPackTestOpen(audioOnly);
        ASSERT_TRUE(m_file);
    }

    // The chunk's regions added as the game's audio context adds them.
    void AddMapRegions() {
        const auto* chunk = static_cast<const PackMapAudio*>(
            PackFileLockChunkChecked(m_file.get(), MAP_AUDIO_FOURCC, MAP_AUDIO_VERSION, g_packMapAudioDef));
        ASSERT_TRUE(chunk);
        ASSERT_EQ(chunk->audioRegions.Count(), 1u) << "map 15 has one ambience region";
        MapAudioStoredRegion region;
        MapAudioReadStoredRegion(chunk->audioRegions.Data()[0], &region);
        m_file->UnlockChunk(MAP_AUDIO_FOURCC);
        m_manager.AddRegion(region.desc, region.id);
    }

    // Frames of 0.1 s at the focus, a script pass after each.
    void Run(const Vec3& focus, int frames = 60) {
        for (int i = 0; i < frames; ++i) {
            m_manager.Update(0.1f, focus, {1, 0, 0}, {0, 0, -1}, 3000.0f, focus);
            m_scripts.Pass(100);
        }
    }
    // The ambience meta sounds that play, and their volume.
    unsigned Playing(float* volume) const {
        unsigned count = 0;
        for (CAuScriptTestSound* sound : SAuScriptTestLinks::Get().Named("ambience00"))
            if (!sound->stopped) {
                ++count;
                *volume = sound->volume;
            }
        return count;
    }

    CAuScriptTestEngine m_scripts;
    CMapAudioScriptEngine m_engine;
    MapPackTestFile m_file;
    CMapAudioManager m_manager{nullptr};
};

TEST_F(MapAudioDemoTest, TheVillageAmbienceIsHeardAtTheStartPointAndSilentOutside) {
    AddMapRegions();
    Run({0, 0, 0});
    float volume = 0.0f;
    EXPECT_EQ(Playing(&volume), 1u) << "the looping tone plays at the centre";
    EXPECT_GT(volume, 0.0f);
    const CAuScriptTestSound* sound = SAuScriptTestLinks::Get().Named("ambience00").at(0);
    EXPECT_EQ(Token64(sound->data->category), Token64FromStr("effects00"));
    EXPECT_NE(sound->data->loopMode, 0u);

    Run({2000, 0, 0});
    EXPECT_EQ(Playing(&volume), 0u) << "outside the region and its fade band";
    EXPECT_EQ(m_scripts.LiveScripts(), 0u);

    Run({0, 0, 0});
    EXPECT_EQ(Playing(&volume), 1u) << "and again on the way back";
}

}  // namespace
}  // namespace NMapAudio
