/*
 * Plays the demonstration settings on a test device and follows one playlist through fade-in, end
 * of song, silence and second song. The settings text is packed in memory and loaded, with 6 s
 * test sounds added under the two songs' paths. Time moves through the pass lambda, which runs the
 * engine and then updates the music stack, so durations are counted in passes of 100 ms.
 */
#include "Engine/Audio/AuMixTestUtil.h"
#include "Engine/Audio/AuMusicPlayer.h"
#include "Engine/Audio/AuMusicPlaylist.h"
#include "Engine/Audio/AuMusicStack.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AuSoundTestUtil.h"

#include "Services/File3/File.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Audio;

namespace {

std::u16string DemoSongPath(uint32_t fileId) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(fileId, path);
    return path;
}

// The demonstration set's settings play "lowlands00": its two songs in
// turn, faded in over 2 s, with 5 to 10 s of silence between them.
TEST(AuMusicDemo, LowlandsPlaysItsTwoSongsWithFadesAndSilences) {
    const std::vector<uint8_t> text =
        TestReadFile(std::string(KX_SOURCE_DIR) + "/Apps/SoundPack/Sounds/DemoSettings.script");
    ASSERT_FALSE(text.empty());
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(SoundPackWriteScript(SoundPackLines(std::string(text.begin(), text.end())), &file, &error)) << error;
    // Declared before the engine that takes its address, so it is destroyed after it.
    CAuSoundTestDevice device;
    device.channelSeconds = 6.0f;
    CAuMixTestEngine engine(&device);
    AudioCacheReset();
    CAuTestSoundFiles files;
    files.Add(DemoSongPath(150405), 6.0f);
    files.Add(DemoSongPath(150406), 6.0f);
    ASSERT_TRUE(SettingsLoadFromMemory(file.data(), uint32_t(file.size()), nullptr));
    const MusicPlaylistData* record = CMusicStack::Get().FindPlaylistData(Token64FromStr("lowlands00"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Token64(record->category), Token64FromStr("music00"));

    MusicPlayContext(Token64FromStr("lowlands00"), PRIORITY_NORMAL);
    auto pass = [&](uint32_t ms) {
        engine.Run(ms, ms);
        CMusicStack::Get().Update();
    };
    for (int i = 0; i < 10; ++i)
        pass(100);
    CMusicPlaylist* playlist = CMusicStack::Get().GetCurrent();
    ASSERT_NE(playlist, nullptr);
    CMusicPlayer* first = playlist->GetCurrentPlayer();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetState(), CMusicPlayer::STATE_PLAYING);
    EXPECT_EQ(std::u16string(first->GetFileName()), DemoSongPath(150405));
    // The fade-in of 2 s rises by half in 1 s.
    const float faded = first->GetChannelFade().GetCurrent();
    // Below 0.5, as part of the first second goes by before the fade starts. The next second is
    // therefore checked as a rise of 1 / 2 = 0.5 from here, not as a fixed level.
    EXPECT_LT(faded, 0.5f);
    for (int i = 0; i < 10; ++i)
        pass(100);
    EXPECT_NEAR(first->GetChannelFade().GetCurrent(), faded + 0.5f, 1e-4f);
    // The song ends at 6 s; the silence lasts 5 to 10 s.
    for (int i = 0; i < 60 && playlist->GetState() == CMusicPlaylist::STATE_PLAYING; ++i)
        pass(100);
    ASSERT_EQ(playlist->GetState(), CMusicPlaylist::STATE_INTERVAL_SILENCE);
    // The settings give a range, not a length, so the bounds are checked.
    const float silence = playlist->GetStateTimer().GetDuration();
    EXPECT_GE(silence, 5.0f);
    EXPECT_LE(silence, 10.0f);
    // 110 passes are 11 s, one more than the longest silence; the loop ends early once another
    // player takes over.
    for (int i = 0; i < 110 && playlist->GetCurrentPlayer() == first; ++i)
        pass(100);
    ASSERT_NE(playlist->GetCurrentPlayer(), first);
    EXPECT_EQ(std::u16string(playlist->GetCurrentPlayer()->GetFileName()), DemoSongPath(150406));
    MusicFreeContextTrackers();
    SettingsUnload();
    AudioCacheEmpty(0);
}

}  // namespace
