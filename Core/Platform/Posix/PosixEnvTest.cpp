#include "Core/Platform/Common/Env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::u16string Widen(const std::string& utf8) {
    const std::u8string text(utf8.begin(), utf8.end());
    const std::filesystem::path path(text);
    return path.u16string();
}

std::string Narrow(const std::u16string& wide) {
    const std::u8string text = std::filesystem::path(wide).u8string();
    return std::string(text.begin(), text.end());
}

std::string UserDataPath() {
    char16_t folder[ENV_MAX_PATH];
    PlatformGetUserDataPath(ENV_MAX_PATH, folder);
    return Narrow(folder);
}

std::string ExeDirectory() {
    char16_t folder[ENV_MAX_PATH];
    PlatformGetExeDirectory(ENV_MAX_PATH, folder);
    return Narrow(folder);
}

// A temporary folder; the user data folder goes back to the executable's
// folder afterwards.
class PosixEnv : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/EnvTestXXXXXX";
        m_root = mkdtemp(pattern);
    }
    void TearDown() override {
        PlatformSetUserDataPath(Widen(ExeDirectory()).c_str());
        std::filesystem::remove_all(m_root);
    }

    std::filesystem::path m_root;
};

}  // namespace

TEST_F(PosixEnv, ExecutablePathAndFolder) {
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    char16_t path[ENV_MAX_PATH];
    EnvGetExePath(ENV_MAX_PATH, path);
    EXPECT_EQ(Narrow(path), exe.string());
    EXPECT_EQ(ExeDirectory(), exe.parent_path().string());
}

TEST_F(PosixEnv, CopiesAreCutToTheDestination) {
    char16_t folder[4] = {u'x', u'x', u'x', u'x'};
    PlatformGetExeDirectory(4, folder);
    EXPECT_EQ(std::u16string(folder), Widen(ExeDirectory().substr(0, 3)));
}

TEST(PosixEnvDeathTest, FreshProcessUsesTheExecutablesFolder) {
    EXPECT_EXIT(_exit(UserDataPath() == ExeDirectory() ? 0 : 1), ::testing::ExitedWithCode(0),
                "");
}

TEST_F(PosixEnv, SetCreatesTheWholeTree) {
    const std::filesystem::path target = m_root / "a" / "b" / "c";
    ASSERT_TRUE(PlatformSetUserDataPath(Widen(target.string()).c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(UserDataPath(), target.string());
    // An existing folder is accepted as it is.
    ASSERT_TRUE(PlatformSetUserDataPath(Widen(m_root.string() + "/a/").c_str()));
    EXPECT_EQ(UserDataPath(), (m_root / "a").string());
}

TEST_F(PosixEnv, RelativePathsAreMadeAbsolute) {
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(m_root);
    const bool set = PlatformSetUserDataPath(u"x/./y//z/../w");
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(set);
    const std::filesystem::path expected = (m_root / "x/./y//z/../w").lexically_normal();
    EXPECT_EQ(UserDataPath(), expected.string());
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    EXPECT_FALSE(std::filesystem::exists(m_root / "x" / "y" / "z"));
}

TEST_F(PosixEnv, DotDotStopsAtTheRoot) {
    ASSERT_TRUE(PlatformSetUserDataPath(Widen("/../../" + m_root.string()).c_str()));
    EXPECT_EQ(UserDataPath(), m_root.string());
    ASSERT_TRUE(PlatformSetUserDataPath(u"/.."));
    EXPECT_EQ(UserDataPath(), "/");
}

TEST_F(PosixEnv, NonAsciiNamesRoundTrip) {
    const std::u16string name = u"caf\u00E9-\U0001F600";
    const std::u16string target = Widen(m_root.string()) + u"/" + name;
    ASSERT_TRUE(PlatformSetUserDataPath(target.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(m_root / std::filesystem::path(name)));
    char16_t folder[ENV_MAX_PATH];
    PlatformGetUserDataPath(ENV_MAX_PATH, folder);
    EXPECT_EQ(std::u16string(folder), target);
}

TEST_F(PosixEnv, FailuresLeaveTheFolderUnchanged) {
    ASSERT_TRUE(PlatformSetUserDataPath(Widen(m_root.string()).c_str()));
    std::ofstream(m_root / "file") << "x";
    const std::u16string root = Widen(m_root.string());
    const std::u16string tooLong = root + u"/" + std::u16string(ENV_MAX_PATH, u'l');
    const std::u16string failing[] = {root + u"/file", root + u"/file/below", u"", tooLong};
    for (const std::u16string& path : failing) {
        EXPECT_FALSE(PlatformSetUserDataPath(path.c_str())) << Narrow(path);
        EXPECT_EQ(UserDataPath(), m_root.string());
    }
    EXPECT_FALSE(PlatformSetUserDataPath(nullptr));
    EXPECT_EQ(UserDataPath(), m_root.string());
}
