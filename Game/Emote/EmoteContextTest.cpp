/*
 * Tests the emote data from written bytes to lookup results. Each test fills s_fileBytes, mostly
 * through EmoteDataWrite, and builds its own CEmoteData on EmoteTestOpen, which turns those bytes
 * into a pack file and counts the calls. That keeps the tests off the process-wide data, whose
 * once flag would let only a first load run. The cases cover lookups, conversion of older
 * versions, repeated and concurrent loads, and files that must be refused.
 */
#include "Game/Emote/EmoteContext.h"
#include "Game/Emote/EmoteDataWrite.h"

#include "Core/Platform/Common/Mem.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Emote {
namespace {

// The ids are consecutive, so a search that stops one place off meets a different variant rather
// than a gap.
constexpr uint32_t MODEL_A = 610000;
constexpr uint32_t MODEL_B = 610001;
constexpr uint32_t MODEL_C = 610002;

// Token(1, 5) is 0x100000005: the high word decides the order before the low word does.
constexpr uint64_t Token(uint32_t high, uint32_t low) {
    return uint64_t(high) << 32 | low;
}

// The bytes the next opener hands out, and how often it was asked.
std::vector<uint8_t> s_fileBytes;
// Atomic because the threaded test may reach the opener from any of its threads.
std::atomic<int> s_opens = 0;

IPackFile* EmoteTestOpen(bool) {
    ++s_opens;
    // No bytes stand for a file that cannot be opened.
    if (s_fileBytes.empty())
        return nullptr;
    return PackFileCreate(0, uint32_t(s_fileBytes.size()), s_fileBytes.data(), MEM_ARENA_DEFAULT,
                          MEM_CATEGORY_PACKFILE);
}

EmoteWriteTiming Timing(uint32_t fileId, float blendIn, uint32_t intro = 0, uint32_t loop = 0, uint32_t outro = 0) {
    EmoteWriteTiming timing;
    timing.modelFile = EmoteFileIdPath(fileId);
    timing.blendIn = blendIn;
    // Twice the blend in, so a test can check both fields from one expected number.
    timing.blendOut = blendIn * 2;
    timing.introDuration = intro;
    timing.loopDuration = loop;
    timing.outroDuration = outro;
    return timing;
}

// Tokens with equal high words and variants given out of file id order.
std::vector<EmoteWriteAnimation> EmoteTestAnimations() {
    // Sorted by token the entries run (0, 9), (1, 2), (1, 5), (2, 0). The last has no variants,
    // which gives an empty index row.
    return {
        {Token(1, 5), {Timing(MODEL_B, 0.5f), Timing(MODEL_A, 0.1f)}},
        {Token(1, 2), {Timing(MODEL_A, 0.2f)}},
        {Token(0, 9), {Timing(MODEL_C, 0.3f), Timing(MODEL_A, 0.4f)}},
        {Token(2, 0), {}},
    };
}

// The opener's bytes and counter are globals, so the fixture resets the counter before each test
// and drops the bytes after it.
class EmoteContextTest : public ::testing::Test {
protected:
    void SetUp() override { s_opens = 0; }
    void TearDown() override { s_fileBytes.clear(); }

    // With sort false the entries keep the given order, which is how a test gets a file that the
    // loader refuses.
    void Write(const std::vector<EmoteWriteAnimation>& animations, uint32_t version, bool sort = true) {
        ASSERT_TRUE(EmoteDataWrite(animations, version, sort, &s_fileBytes));
    }
};

// Covers both searches: hits in entries whose variants were written out of id order, then misses
// on the file id and misses on the token.
TEST_F(EmoteContextTest, FindsTheVariantOfATokenForAModelFile) {
    Write(EmoteTestAnimations(), EMOTE_CHUNK_VERSION);
    CEmoteData data(EmoteTestOpen);
    ASSERT_TRUE(data.Load(true));
    // A blend in of 0 can mark a miss because no variant in the test table is written with 0.
    const struct {
        uint64_t token;
        uint32_t fileId;
        float blendIn;  // 0: none
    } cases[] = {
        {Token(1, 5), MODEL_A, 0.1f},
        {Token(1, 5), MODEL_B, 0.5f},
        {Token(1, 2), MODEL_A, 0.2f},
        {Token(0, 9), MODEL_A, 0.4f},
        {Token(0, 9), MODEL_C, 0.3f},
        // The token exists without a variant for the model file.
        {Token(1, 2), MODEL_B, 0},
        {Token(2, 0), MODEL_A, 0},
        // Tokens that are not in the table: a low word of another entry
        // under another high word, and between entries.
        {Token(0, 5), MODEL_A, 0},
        {Token(1, 3), MODEL_A, 0},
        {Token(3, 0), MODEL_A, 0},
        {0, MODEL_A, 0},
    };
    for (const auto& c : cases) {
        const PackEmoteTimingV2* timing = data.Find(c.token, c.fileId);
        SCOPED_TRACE(testing::Message() << std::hex << c.token << " " << std::dec << c.fileId);
        if (!c.blendIn) {
            EXPECT_EQ(timing, nullptr);
            continue;
        }
        ASSERT_NE(timing, nullptr);
        EXPECT_FLOAT_EQ(timing->BlendIn, c.blendIn);
        EXPECT_FLOAT_EQ(timing->BlendOut, c.blendIn * 2);
    }
}

// The writer is given all three durations each time, but a version stores only those it has.
// Version 0 therefore reads back as 700, 0, 0 and version 1 as 700, 300, 0.
TEST_F(EmoteContextTest, OlderVersionsConvertTheirDurations) {
    const struct {
        uint32_t version;
        uint32_t intro, loop, outro;
    } cases[] = {
        {0, 700, 0, 0},
        {1, 700, 300, 0},
        {2, 700, 300, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // MODEL_B is written first although its id is higher, so the lookup also passes through
        // the sorted index after a conversion.
        Write({{Token(0, 1), {Timing(MODEL_B, 0.6f, 700, 300, 90), Timing(MODEL_A, 0.7f, 5, 6, 7)}}}, c.version);
        CEmoteData data(EmoteTestOpen);
        ASSERT_TRUE(data.Load(true));
        const PackEmoteTimingV2* timing = data.Find(Token(0, 1), MODEL_B);
        ASSERT_NE(timing, nullptr);
        EXPECT_FLOAT_EQ(timing->BlendIn, 0.6f);
        EXPECT_FLOAT_EQ(timing->BlendOut, 1.2f);
        EXPECT_EQ(timing->IntroDuration, c.intro);
        EXPECT_EQ(timing->LoopDuration, c.loop);
        EXPECT_EQ(timing->OutroDuration, c.outro);
        // The second variant shows that conversion goes past the first timing of an entry. Its
        // intro of 5 is the same in every version.
        ASSERT_NE(data.Find(Token(0, 1), MODEL_A), nullptr);
        EXPECT_EQ(data.Find(Token(0, 1), MODEL_A)->IntroDuration, 5u);
    }
}

TEST_F(EmoteContextTest, LoadingTwiceOpensTheFileOnce) {
    Write(EmoteTestAnimations(), EMOTE_CHUNK_VERSION);
    CEmoteData data(EmoteTestOpen);
    EXPECT_TRUE(data.Load(true));
    // The other client value makes no difference here: the second call only returns the stored
    // result.
    EXPECT_TRUE(data.Load(false));
    EXPECT_EQ(s_opens, 1);
}

// Several threads load at once: one opens the file, every one sees it
// loaded (the load is guarded by a once flag, not by an unlocked test).
TEST_F(EmoteContextTest, ThreadsLoadingAtOnceOpenTheFileOnce) {
    Write(EmoteTestAnimations(), EMOTE_CHUNK_VERSION);
    CEmoteData data(EmoteTestOpen);
    std::atomic<int> loaded = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            // A lookup right after Load must succeed in every thread, including those that waited
            // while another thread did the loading.
            if (data.Load(true) && data.Find(Token(1, 5), MODEL_A))
                ++loaded;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(s_opens, 1);
    EXPECT_EQ(loaded, 8);
}

// Both cases fail inside the first Load, one at opening and one at the order check. The second
// Load must repeat the answer without a second open.
TEST_F(EmoteContextTest, AFileThatCannotBeReadIsReportedOnce) {
    const struct {
        const char* name;
        bool write;
        bool sorted;
    } cases[] = {
        {"missing", false, true},
        {"animations out of token order", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s_opens = 0;
        s_fileBytes.clear();
        // Token(1, 0) comes before Token(0, 1), so the keys descend from 0x100000000 to 1 and the
        // index is never built.
        if (c.write)
            Write({{Token(1, 0), {Timing(MODEL_A, 0.1f)}}, {Token(0, 1), {Timing(MODEL_A, 0.2f)}}},
                  EMOTE_CHUNK_VERSION, c.sorted);
        CLogCatcher log;
        CEmoteData data(EmoteTestOpen);
        EXPECT_FALSE(data.Load(true));
        EXPECT_FALSE(data.Load(true));
        EXPECT_EQ(s_opens, 1);
        // The last error is compared because the unordered file logs its own reason before the
        // general message.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).back(), u"Failed to load emote file");
        // Nothing was published, so Find returns before it touches the table pointer, which is
        // null by now.
        EXPECT_EQ(data.Find(Token(1, 0), MODEL_A), nullptr);
        EXPECT_EQ(data.Find(Token(0, 1), MODEL_A), nullptr);
    }
}

// The file opens as a valid pack file but has no animation chunk, so the load fails at the lock
// and not at the opener.
TEST_F(EmoteContextTest, AFileWithoutTheChunkLoadsNothing) {
    IPackFile* empty = PackFileCreateEmpty(EMOTE_FILE_TYPE);
    TFArray<uint8_t> saved;
    empty->Save(&saved);
    empty->Release();
    // The bytes are copied out because the opener reads the global, not the local array.
    s_fileBytes.assign(saved.begin(), saved.end());
    CLogCatcher log;
    CEmoteData data(EmoteTestOpen);
    EXPECT_FALSE(data.Load(true));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Failed to load emote file"));
}

}  // namespace
}  // namespace Emote
