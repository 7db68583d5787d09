/*
 * Builds the set's two emote files in memory, loads the first through an opener callback, and
 * checks the timings found by emote token and model file id.
 */
#include "Apps/AssetContent/ContentDemo.h"

#include "Core/Platform/Common/Mem.h"
#include "Game/Emote/EmoteContext.h"
#include "Services/File3/File.h"
#include "Services/Token/Token.h"

#include <gtest/gtest.h>

namespace {

// The opener receives only a bool, so the file reaches it through this pointer. It borrows from
// the test's local vector and must be set before the loader is built.
const ContentDemoFile* s_emoteFile = nullptr;

IPackFile* ContentDemoEmotesOpen(bool) {
    return PackFileCreate(0, uint32_t(s_emoteFile->bytes.size()), s_emoteFile->bytes.data(), MEM_ARENA_DEFAULT,
                          MEM_CATEGORY_PACKFILE);
}

// Both files of the set answer the demo character's emotes for its
// skeleton's model file.
TEST(ContentDemoEmotes, TheSkeletonWavesAndDances) {
    std::vector<ContentDemoFile> files;
    ASSERT_TRUE(ContentDemoEmoteFiles(&files));
    // Stops the test here on a wrong count, before either element is indexed.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].baseId, uint32_t(Emote::EMOTE_FILE_ID_CLIENT));
    EXPECT_EQ(files[1].baseId, uint32_t(Emote::EMOTE_FILE_ID_OTHER));
    // Equal bytes let the load of the first file stand for both.
    EXPECT_EQ(files[0].bytes, files[1].bytes);
    s_emoteFile = &files[0];
    Emote::CEmoteData data(ContentDemoEmotesOpen);
    ASSERT_TRUE(data.Load(true));
    const struct {
        const char* token;
        float blendIn;
        uint32_t loop;
    } cases[] = {{"wave", 0.2f, 0}, {"dance", 0.4f, 2000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        const Emote::PackEmoteTimingV2* timing = data.Find(Token64FromStr(c.token), 610000);
        ASSERT_NE(timing, nullptr);
        EXPECT_FLOAT_EQ(timing->BlendIn, c.blendIn);
        EXPECT_EQ(timing->LoopDuration, c.loop);
    }
    // A known token with another model id finds nothing, so the token alone is not enough.
    EXPECT_EQ(data.Find(Token64FromStr("wave"), 610001), nullptr);
}

}  // namespace
