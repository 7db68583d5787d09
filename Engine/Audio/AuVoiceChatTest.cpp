#include "Engine/Audio/AuVoiceChat.h"

#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A stand-in for /proc with one process folder of the given file.
struct VoiceChatCase {
    const char* folder;
    const char* file;  // "comm", "cmdline" or "exe" (a link to the text)
    std::string text;
    bool running;
};

class AuVoiceChatTest : public ::testing::TestWithParam<VoiceChatCase> {};

TEST_P(AuVoiceChatTest, FindsVoiceChatProgramsByName) {
    const VoiceChatCase& c = GetParam();
    CTestFolder root("AuVoiceChat");
    ASSERT_TRUE(root.Valid());
    // A process that is no voice-chat program is always there.
    std::filesystem::create_directory(root.Path("1"));
    TestWriteFile(root.Path("1/comm"), {'b', 'a', 's', 'h', '\n'});
    std::filesystem::create_directory(root.Path(c.folder));
    const std::string file = root.Path(std::string(c.folder) + "/" + c.file);
    if (std::string(c.file) == "exe")
        ASSERT_EQ(symlink(c.text.c_str(), file.c_str()), 0);
    else
        TestWriteFile(file, std::vector<uint8_t>(c.text.begin(), c.text.end()));
    EXPECT_EQ(AudioVoiceChatRunning(root.Path("").c_str()), c.running) << c.folder << " " << c.text;
}

const VoiceChatCase s_voiceChatCases[] = {
    {"42", "comm", "mumble\n", true},
    {"42", "comm", "Mumble.exe\n", true},
    {"42", "comm", "mumbler\n", false},
    {"42", "cmdline", std::string("C:\\Program Files\\Ventrilo\\VENTRILO.EXE\0-x\0", 40), true},
    {"42", "cmdline", std::string("/usr/bin/teamspeak\0", 19), true},
    {"42", "cmdline", std::string("/usr/bin/teamspeak3\0", 20), false},
    {"42", "exe", "/opt/chat/TeamSpeak.exe", true},
    {"42", "exe", "/opt/mumble/bin/murmurd", false},
    // Only numbered folders are processes.
    {"self", "comm", "mumble\n", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, AuVoiceChatTest, ::testing::ValuesIn(s_voiceChatCases));

TEST(AuVoiceChat, MissingRootFindsNothing) {
    EXPECT_FALSE(AudioVoiceChatRunning("/nonexistent/proc"));
}

}  // namespace
