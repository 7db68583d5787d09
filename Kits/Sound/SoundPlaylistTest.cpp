/*
 * Checks the playlist readers directly on text held in memory, and then through a sound system
 * that opens such text as a sound. SoundTestTags flattens a result to "NAME=value" strings, so
 * that a whole list, its order included, is compared in one step.
 */
#include "Kits/Sound/SoundPlaylist.h"

#include "Kits/Sound/SoundKitTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> SoundTestTags(const std::string& text) {
    TSoundVector<SoundPlaylistTag> tags;
    // A marker rather than an empty list, because empty text is read successfully and gives no
    // tags.
    if (!SoundPlaylistRead(text.data(), text.size(), &tags))
        return {"refused"};
    std::vector<std::string> flat;
    for (const SoundPlaylistTag& tag : tags)
        flat.push_back(tag.name + "=" + tag.value);
    return flat;
}

TEST(SoundPlaylistTest, M3uAndPlsEntriesInOrder) {
    struct {
        std::string text;
        std::vector<std::string> tags;
    } cases[] = {
        {"#EXTM3U\r\n#EXTINF:123, Ünïcode title\r\nmusic/a.ogg\r\n\r\n  b.wav  \n# comment\nc.flac",
         {"LENGTH=123", "TITLE=Ünïcode title", "FILE=music/a.ogg", "FILE=b.wav", "FILE=c.flac"}},
        {"\xEF\xBB\xBF" "a.ogg\nb.ogg", {"FILE=a.ogg", "FILE=b.ogg"}},
        {"[playlist]\nNumberOfEntries=2\nFile2=second.ogg\nTitle1=One\nFile1=first.ogg\nLength1=-1\nVersion=2",
         {"FILE=first.ogg", "TITLE=One", "LENGTH=-1", "FILE=second.ogg"}},
        {"[Playlist]\r\nfile1=x.ogg\r\nFileA=bad\r\nFile=bad\r\n", {"FILE=x.ogg"}},
        {"", {}},
        {"[other]\nFile1=x.ogg", {"refused"}},
        {std::string("a.ogg\0b.ogg", 11), {"refused"}},
    };
    // The case with a NUL passes its length, 5 + 1 + 5 = 11, since a string built from the literal
    // alone would end at the NUL and be accepted.
    for (const auto& test : cases)
        EXPECT_EQ(SoundTestTags(test.text), test.tags) << test.text;
}

TEST(SoundPlaylistTest, SniffAndNames) {
    EXPECT_TRUE(SoundPlaylistSniff("#EXTM3U\n", 8));
    EXPECT_TRUE(SoundPlaylistSniff("[PLAYLIST]", 10));
    EXPECT_FALSE(SoundPlaylistSniff("RIFF", 4));
    for (const char* name : {"a.m3u", "dir.x/B.PLS", "c.M3u8"})
        EXPECT_TRUE(SoundPlaylistNamed(name)) << name;
    // "m3u" has no dot, "a.m3ux" is one character too long and "a.pl" one too short.
    for (const char* name : {"a.wav", "m3u", "a.m3ux", "a.pl"})
        EXPECT_FALSE(SoundPlaylistNamed(name)) << name;
}

// A playlist sound answers its entries as "FILE" tags of the playlist kind,
// and cannot be played; other sounds have no such tags.
TEST(SoundPlaylistTest, PlaylistSoundHasFileTags) {
    CSoundTestSystem system;
    const std::string text = "#EXTM3U\nmusic/first.ogg\nmüsic/second.ogg\n";
    FMOD::Sound list = system.MakeSound(std::vector<uint8_t>(text.begin(), text.end()));
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    ASSERT_EQ(list.getFormat(&type, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(type, FMOD_SOUND_TYPE_PLAYLIST);
    FMOD_TAG tag{};
    // The index counts among tags of the given name, from 0, so 1 is the second file and 2 is past
    // the end.
    ASSERT_EQ(list.getTag("FILE", 1, &tag), FMOD_OK);
    EXPECT_EQ(tag.type, FMOD_TAGTYPE_PLAYLIST);
    EXPECT_EQ(tag.datatype, FMOD_TAGDATATYPE_STRING_UTF8);
    EXPECT_STREQ(static_cast<const char*>(tag.data), "müsic/second.ogg");
    EXPECT_EQ(list.getTag("FILE", 2, &tag), FMOD_ERR_TAGNOTFOUND);
    FMOD::Channel channel;
    // Any error will do here; the test does not fix which one.
    EXPECT_NE(system->playSound(FMOD_CHANNEL_FREE, list, false, &channel), FMOD_OK);
    FMOD::Sound plain = system.MakeSamples({0.0f});
    EXPECT_EQ(plain.getTag("FILE", 0, &tag), FMOD_ERR_TAGNOTFOUND);
}

}  // namespace
