/*
 * Exercises the log through its public functions and reads the results back from the memory
 * buffer, Audio.log, the debug output or a callback. The fixture points the user data folder at a
 * temporary one and resets the log before and after each test, because its state outlives a single
 * test. A test that expects the start line sets the level before AudioLogInit, as a reset log has
 * level 0 and writes nothing.
 */
#include "Engine/Audio/AuLog.h"

#include "Core/Platform/Common/Env.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// A fresh log whose user data folder is a folder of the test's own.
class AudioLogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.Valid());
        PlatformGetUserDataPath(ENV_MAX_PATH, m_savedFolder);
        ASSERT_TRUE(PlatformSetUserDataPath(std::filesystem::path(m_folder.Path("")).u16string().c_str()));
        AudioLogReset();
    }
    void TearDown() override {
        // Closes the log file while its folder still exists; m_folder is destroyed only after
        // TearDown.
        AudioLogReset();
        PlatformSetUserDataPath(m_savedFolder);
    }

    // The memory buffer's lines, which it empties.
    static std::vector<std::u16string> TakeLines() {
        TFArray<char16_t, CArenaAllocator> text;
        AudioLogGetText(text);
        std::vector<std::u16string> lines;
        std::u16string line;
        // A unit of 0 ends a line, so a, 0, b, 0 gives the two lines a and b.
        for (unsigned i = 0; i < text.Count(); ++i) {
            if (text[i]) {
                line += text[i];
            } else {
                lines.push_back(line);
                line.clear();
            }
        }
        EXPECT_TRUE(line.empty()) << "a line without its terminator";
        return lines;
    }
    std::string LogFile() const { return m_folder.Path("Audio.log"); }
    std::string LogFileText() const {
        const std::vector<uint8_t> bytes = TestReadFile(LogFile());
        return std::string(bytes.begin(), bytes.end());
    }

    CTestFolder m_folder{"kx-audio-log"};
    char16_t m_savedFolder[ENV_MAX_PATH] = {};
};

TEST_F(AudioLogTest, LevelsFilterKindsAndPrefixTheirLines) {
    struct Case {
        int level;
        int kind;
        const char16_t* line;  // null: nothing written
    };
    // Level 4 silences errors too, yet kinds outside 0 to 3, such as 4 or -1, still pass there
    // without a prefix; only level 0 stops them.
    const Case cases[] = {
        {0, AUDIO_LOG_ERROR, nullptr},   {0, 9, nullptr},
        {1, AUDIO_LOG_NONE, nullptr},    {1, AUDIO_LOG_INFO, u"Info: x 7"},
        {1, AUDIO_LOG_WARNING, u"Warning: x 7"}, {1, AUDIO_LOG_ERROR, u"Error: x 7"},
        {2, AUDIO_LOG_INFO, nullptr},    {2, AUDIO_LOG_WARNING, u"Warning: x 7"},
        {2, AUDIO_LOG_ERROR, u"Error: x 7"}, {3, AUDIO_LOG_WARNING, nullptr},
        {3, AUDIO_LOG_ERROR, u"Error: x 7"}, {4, AUDIO_LOG_ERROR, nullptr},
        {4, 4, u"x 7"},                         {9, -1, u"x 7"},
    };
    AudioLogInit(AUDIO_LOG_SINK_MEMORY);
    for (const Case& c : cases) {
        AudioLogSetLevel(c.level);
        TakeLines();
        Audio::LogPrint(c.kind, u"%s %d", u"x", 7);
        const std::vector<std::u16string> lines = TakeLines();
        if (c.line)
            EXPECT_EQ(lines, std::vector<std::u16string>{c.line}) << c.level << " " << c.kind;
        else
            EXPECT_TRUE(lines.empty()) << c.level << " " << c.kind;
    }
}

TEST_F(AudioLogTest, NothingBeforeInit) {
    AudioLogSetLevel(1);
    // Dropped although the level would let it through: the log is not initialised yet, and the
    // line is not kept for later.
    Audio::LogPrint(AUDIO_LOG_ERROR, u"early");
    AudioLogInit(AUDIO_LOG_SINK_MEMORY);
    Audio::LogPrint(AUDIO_LOG_ERROR, u"late");
    EXPECT_EQ(TakeLines(), (std::vector<std::u16string>{u"Info: Initializing audio log.", u"Error: late"}));
}

TEST_F(AudioLogTest, FileAndMemorySinksGetEachLineAndTheLogOpensOnce) {
    AudioLogSetLevel(1);
    AudioLogInit(AUDIO_LOG_SINK_FILE | AUDIO_LOG_SINK_MEMORY);
    // The token's text is a temporary that lives until the end of the full statement, so it is
    // still there while LogPrint formats.
    Audio::LogPrint(AUDIO_LOG_WARNING, u"Category %s not found!", Audio::CLogTokenText(Token64FromStr("ambient")).Str());
    AudioLogShutdown();
    EXPECT_EQ(LogFileText(),
              "Info: Initializing audio log.\nWarning: Category ambient not found!\nInfo: Shutting down audio log.\n");

    // A second start keeps level and buffer but writes no file.
    std::filesystem::remove(LogFile());
    // Returns at once because the shutdown left the log initialised, so the file pointer stays
    // null and the next lines go to memory only.
    AudioLogInit(AUDIO_LOG_SINK_FILE | AUDIO_LOG_SINK_MEMORY);
    Audio::LogPrint(AUDIO_LOG_INFO, u"again");
    EXPECT_FALSE(std::filesystem::exists(LogFile()));
    EXPECT_EQ(TakeLines(), (std::vector<std::u16string>{u"Info: Initializing audio log.",
                                                        u"Warning: Category ambient not found!",
                                                        u"Info: Shutting down audio log.", u"Info: again"}));
    EXPECT_TRUE(TakeLines().empty());
}

TEST_F(AudioLogTest, WithoutTheFileSinkNoFileIsCreated) {
    AudioLogSetLevel(1);
    AudioLogInit(AUDIO_LOG_SINK_MEMORY | AUDIO_LOG_SINK_UNUSED);
    Audio::LogPrint(AUDIO_LOG_ERROR, u"kept in memory");
    AudioLogFrameHeader(1);
    AudioLogShutdown();
    EXPECT_FALSE(std::filesystem::exists(LogFile()));
    // These are the start line, the error and the shutdown line; the frame header adds none
    // without the file sink.
    EXPECT_EQ(TakeLines().size(), 3u);
}

TEST_F(AudioLogTest, FrameHeaderFollowsWrittenLinesInTheFile) {
    AudioLogSetLevel(1);
    AudioLogInit(AUDIO_LOG_SINK_FILE);
    AudioLogFrameHeader(0.5);    // frame 1, after the init line
    AudioLogFrameHeader(0.75);   // frame 2: nothing written since
    Audio::LogPrint(AUDIO_LOG_ERROR, u"boom");
    AudioLogFrameHeader(1.256);  // frame 3
    AudioLogShutdown();
    // The header's own line break and the one added to each line make the blank line after it.
    // Frame 2 is counted but not shown, hence 3 follows 1, and 1.256 is rounded to 1.26.
    EXPECT_EQ(LogFileText(),
              "Info: Initializing audio log.\n"
              "Info: === System::Update() - Frame 1, Time = 0.50 ===\n\n"
              "Error: boom\n"
              "Info: === System::Update() - Frame 3, Time = 1.26 ===\n\n"
              "Info: Shutting down audio log.\n");
}

TEST_F(AudioLogTest, FrameHeaderEmptiesAMemoryBufferPastItsLimit) {
    // Level 4 filters out the start line, which would otherwise upset the exact count of units.
    AudioLogSetLevel(4);
    AudioLogInit(AUDIO_LOG_SINK_MEMORY);
    const std::u16string chunk(AUDIO_LOG_LINE_CHARS - 1, u'a');
    // Lines of 512 units with their terminators: 64 reach the limit exactly.
    for (unsigned i = 0; i < AUDIO_LOG_MEMORY_LIMIT / AUDIO_LOG_LINE_CHARS; ++i)
        Audio::LogPrint(5, u"%s", chunk.c_str());
    // 64 lines of 512 units are 32768, which is not over the limit, so this call keeps them. Line
    // b adds 2 units, and the next call empties the buffer at 32770.
    AudioLogFrameHeader(0);
    Audio::LogPrint(5, u"b");
    AudioLogFrameHeader(0);
    Audio::LogPrint(5, u"c");
    EXPECT_EQ(TakeLines(), std::vector<std::u16string>{u"c"});
}

TEST_F(AudioLogTest, LinesAreCutTo512Units) {
    AudioLogSetLevel(1);
    AudioLogInit(AUDIO_LOG_SINK_MEMORY);
    TakeLines();
    const std::u16string longText(700, u'z');
    Audio::LogPrint(AUDIO_LOG_ERROR, u"%s", longText.c_str());
    Audio::LogPrint(7, u"%s", longText.c_str());
    const std::vector<std::u16string> lines = TakeLines();
    ASSERT_EQ(lines.size(), 2u);
    // The text is first cut to 511 units, then prefixed and cut again: the 7 units of the prefix
    // leave 504, which is 512 - 8.
    EXPECT_EQ(lines[0], u"Error: " + std::u16string(AUDIO_LOG_LINE_CHARS - 8, u'z'));
    EXPECT_EQ(lines[1], std::u16string(AUDIO_LOG_LINE_CHARS - 1, u'z'));
}

struct AudioLogCallbackLine {
    int kind;
    std::u16string text;
};
// Held outside the test because the callback is a plain function without a context argument. It
// copies the text, since the line lies in a buffer on the logging function's stack.
std::vector<AudioLogCallbackLine> s_audioLogCallbackLines;
void AudioLogTestCallback(int kind, const char16_t* text) {
    s_audioLogCallbackLines.push_back({kind, text});
}

TEST_F(AudioLogTest, CallbackTakesThePlaceOfTheDebugOutput) {
    CLogCatcher debug;
    AudioLogSetLevel(1);
    AudioLogInit(AUDIO_LOG_SINK_DEBUG);
    EXPECT_TRUE(debug.Saw(LOG_SEVERITY_DEBUG, u"Info: Initializing audio log."));

    s_audioLogCallbackLines.clear();
    AudioLogSetCallback(AudioLogTestCallback);
    // Forgets the start line, so the count below covers the warning alone; it stays 0 though the
    // debug sink is set.
    debug.Clear();
    Audio::LogPrint(AUDIO_LOG_WARNING, u"low %d", 3);
    EXPECT_EQ(debug.Count(), 0u);
    ASSERT_EQ(s_audioLogCallbackLines.size(), 1u);
    EXPECT_EQ(s_audioLogCallbackLines[0].kind, AUDIO_LOG_WARNING);
    EXPECT_EQ(s_audioLogCallbackLines[0].text, u"Warning: low 3");

    AudioLogSetCallback(nullptr);
    Audio::LogPrint(AUDIO_LOG_ERROR, u"back");
    EXPECT_TRUE(debug.Saw(LOG_SEVERITY_DEBUG, u"Error: back"));
    EXPECT_EQ(s_audioLogCallbackLines.size(), 1u);
}

// Two threads format tokens at once; each text stays its own token's.
TEST(AudioLogTokenText, EachCallHasItsOwnBuffer) {
    const Token64 tokens[2] = {Token64FromStr("firstsound01"), Token64FromStr("second")};
    const std::u16string expected[2] = {u"firstsound01", u"second"};
    bool intact[2] = {true, true};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20000; ++i) {
                // Both texts live at once, and in opposite order on the two threads, so a shared
                // buffer would show as a mismatch.
                const Audio::CLogTokenText text(tokens[t]);
                const Audio::CLogTokenText other(tokens[1 - t]);
                // Each thread writes only its own element, and the test reads them after the join,
                // so no lock is needed.
                intact[t] = intact[t] && text.Str() == expected[t] && other.Str() == expected[1 - t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(intact[0]);
    EXPECT_TRUE(intact[1]);
}

}  // namespace
