/*
 * Drives the external playlist table through the sound kit on its offline output, with small
 * playlist files written to a temporary folder. A typical test registers a file under a token,
 * runs the load pass, then looks the token up and checks the entries, the count or the log lines.
 * Registration alone reads no entries, so the load pass has to come before a lookup that expects
 * them. The table and the device outlive a single test, and the fixture therefore empties and
 * releases both in its destructor.
 */
#include "Engine/Audio/AuExternalPlaylist.h"

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuScriptTestUtil.h"
#include "Engine/Audio/AuTestOffline.h"

#include "Apps/SoundPack/SoundPack.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Audio;

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::u16string Wide(const std::string& text) {
    return std::filesystem::path(text).u16string();
}

std::u16string EntryName(const FileNameData& entry) {
    char16_t name[EXTERNAL_PLAYLIST_NAME_CHARS];
    NPackFile::PackReadString(entry.fileName, name, EXTERNAL_PLAYLIST_NAME_CHARS);
    return name;
}

// The device on the kit's offline output, a folder of generated tones and
// the log.
class CExternalPlaylistTest : public ::testing::Test {
protected:
    // The members folder and log are built before this body runs, so the tones can be written
    // here. Updates must be marked active before the first AudioDevice() call, which asserts on
    // that flag.
    CExternalPlaylistTest() {
        AudioTestUseOfflineOutput();
        AudioDeviceSetUpdateActive(true);
        EXPECT_TRUE(AudioDevice()->Init(false, false));
        for (const char* tone : {"one.wav", "two.wav", "three.wav"})
            TestWriteFile(folder.Path(tone), SoundPackToneWav(440.0, 0.25, 48000));
    }
    // Playlists go first, while the device they were loaded through still exists. The device is
    // released before the flag is cleared, because AudioDevice() asserts that it is set. The
    // default output is put back last for tests that follow in the same process.
    ~CExternalPlaylistTest() override {
        ExternalPlaylistsReleaseAll();
        AudioDevice()->Release();
        AudioDeviceSetUpdateActive(false);
        SoundKitSetDefaultOutput(FMOD_OUTPUTTYPE_AUTODETECT);
    }
    std::u16string Write(const std::string& name, const std::string& text) {
        TestWriteFile(folder.Path(name), Bytes(text));
        return Wide(folder.Path(name));
    }
    // Path("") has to end in a separator, since the expected names are formed by plain appending,
    // as in Folder() + u"one.wav".
    std::u16string Folder() const { return Wide(folder.Path("")); }

    CTestFolder folder{"kx-music-playlist"};
    CAuTestLog log;
};

struct SPlaylistFormat {
    const char* name;
    const char* file;
    const char* text;  // "@" stands for the folder
};

class CExternalPlaylistFormatTest : public CExternalPlaylistTest,
                                    public ::testing::WithParamInterface<SPlaylistFormat> {};

// Both formats must give the same three records. The pls text lists File2 before File1, so the
// expected order there is that of the numbers and not of the lines.
TEST_P(CExternalPlaylistFormatTest, ThreeEntriesOfWeightAndVolumeOneInFileOrder) {
    std::string text = GetParam().text;
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@'))
        text.replace(at, 1, folder.Path(""));
    const std::u16string file = Write(GetParam().file, text);
    ASSERT_TRUE(ExternalPlaylistCreate(file.c_str(), 0x77));
    ExternalPlaylistsLoad();
    const CExternalPlaylist* playlist = ExternalPlaylistFind(0x77);
    ASSERT_NE(playlist, nullptr);
    ASSERT_TRUE(playlist->IsLoaded());
    ASSERT_EQ(playlist->GetEntryCount(), 3u);
    const std::vector<std::u16string> expected = {Folder() + u"one.wav", Folder() + u"two.wav",
                                                  Folder() + u"three.wav"};
    for (uint32_t i = 0; i < 3; ++i) {
        const FileNameData& entry = playlist->GetEntries()[i];
        EXPECT_EQ(EntryName(entry), expected[i]) << i;
        EXPECT_EQ(float(entry.weight), 1.0f);
        EXPECT_EQ(float(entry.volume), 1.0f);
        EXPECT_EQ(int(entry.audioType), 1);
        EXPECT_EQ(uint64_t(entry.condition), 0u);
        EXPECT_EQ(uint64_t(entry.language), 0u);
    }
    // Shows that the expected name points at a tone the fixture wrote, so the comparison above is
    // not just between two equal but meaningless strings.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(expected[2])));
}

// Relative entries lie under the playlist's folder; absolute ones stand.
INSTANTIATE_TEST_SUITE_P(
    Formats, CExternalPlaylistFormatTest,
    ::testing::Values(SPlaylistFormat{"m3u", "list.m3u", "#EXTM3U\n#EXTINF:1,One\none.wav\ntwo.wav\n@three.wav\n"},
                      SPlaylistFormat{"pls", "list.pls",
                                      "[playlist]\nFile2=two.wav\nFile1=@one.wav\nFile3=three.wav\n"
                                      "NumberOfEntries=3\nVersion=2\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CExternalPlaylistTest, AnEntryTooLongForItsBufferIsSkipped) {
    // With ".wav" this makes 304 units, over the 260 of a name buffer even before the folder is
    // added.
    const std::string longName(300, 'x');
    // Fits alone, but not under the folder.
    const std::string underFolder(EXTERNAL_PLAYLIST_NAME_CHARS - 2, 'y');
    // The 258 units of underFolder plus a terminator take 259 of 260, so any folder of two units
    // or more pushes the joined name over the limit.
    const std::u16string file = Write("long.m3u", "one.wav\n" + longName + ".wav\n" + underFolder + "\ntwo.wav\n");
    ASSERT_TRUE(ExternalPlaylistCreate(file.c_str(), 0x78));
    log.Take();
    ExternalPlaylistsLoad();
    const CExternalPlaylist* playlist = ExternalPlaylistFind(0x78);
    ASSERT_NE(playlist, nullptr);
    ASSERT_EQ(playlist->GetEntryCount(), 2u);
    EXPECT_EQ(EntryName(playlist->GetEntries()[0]), Folder() + u"one.wav");
    EXPECT_EQ(EntryName(playlist->GetEntries()[1]), Folder() + u"two.wav");
    const std::vector<std::u16string> lines = log.Take();
    // Indices in the log count from 0 over the file's entries, skipped ones included: one.wav is
    // 0, the two long names are 1 and 2, and two.wav is 3 though it becomes record 1.
    for (const char16_t* index : {u"1", u"2"}) {
        const std::u16string line =
            u"Info: Playlist " + file + u": entry " + index + u" skipped, its name is empty or too long.";
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << std::string(index, index + 1);
    }
}

TEST_F(CExternalPlaylistTest, AMissingFileFailsUntilItAppears) {
    const std::u16string file = Wide(folder.Path("later.m3u"));
    ASSERT_TRUE(ExternalPlaylistCreate(file.c_str(), 0x79));
    log.Take();
    ExternalPlaylistsLoad();
    EXPECT_EQ(ExternalPlaylistFind(0x79), nullptr);
    EXPECT_EQ(ExternalPlaylistsCount(), 0u);
    EXPECT_TRUE(log.Saw(u"Info: Can't initialize playlist " + file + u".  Could not open file."));
    Write("later.m3u", "one.wav\n");
    // The failed load took the playlist out of the table, so the same token can be registered
    // again.
    ASSERT_TRUE(ExternalPlaylistCreate(file.c_str(), 0x79));
    ExternalPlaylistsLoad();
    ASSERT_NE(ExternalPlaylistFind(0x79), nullptr);
    EXPECT_EQ(ExternalPlaylistFind(0x79)->GetEntryCount(), 1u);
}

TEST_F(CExternalPlaylistTest, AnEmptyPlaylistIsLoggedAndDropped) {
    // A lone header line opens as a playlist but yields no entries, which takes a different path,
    // and log line, from a missing file.
    const std::u16string file = Write("empty.m3u", "#EXTM3U\n");
    ASSERT_TRUE(ExternalPlaylistCreate(file.c_str(), 0x7A));
    log.Take();
    ExternalPlaylistsLoad();
    EXPECT_EQ(ExternalPlaylistFind(0x7A), nullptr);
    EXPECT_TRUE(log.Saw(u"Info: Playlist " + file + u" had no files."));
}

TEST_F(CExternalPlaylistTest, ATokenIsInUseOnlyWhileItsPlaylistExists) {
    const std::u16string file = Write("list.m3u", "one.wav\n");
    ASSERT_TRUE(ExternalPlaylistCreate(file.c_str(), 0x7B));
    log.Take();
    EXPECT_FALSE(ExternalPlaylistCreate(file.c_str(), 0x7B));
    const CLogTokenText token(0x7B);
    EXPECT_TRUE(log.Saw(u"Error: Playlist " + file + u" not created.  Token " + token.Str() + u" already in use."));
    EXPECT_EQ(ExternalPlaylistsCount(), 1u);
    ExternalPlaylistsReleaseAll();
    EXPECT_TRUE(ExternalPlaylistCreate(file.c_str(), 0x7B));
}

TEST_F(CExternalPlaylistTest, ANameTooLongForTheFileBufferIsRefused) {
    // 260 units leave no room for the terminator in a buffer of 260, so this is the shortest name
    // that is refused.
    const std::u16string file(EXTERNAL_PLAYLIST_NAME_CHARS, u'z');
    EXPECT_FALSE(ExternalPlaylistCreate(file.c_str(), 0x7C));
    EXPECT_EQ(ExternalPlaylistsCount(), 0u);
}

}  // namespace
