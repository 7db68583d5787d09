/*
 * Checks the environment and path functions of the platform layer against what the C library, the
 * kernel and std::filesystem report for the same question. The functions under test mostly take
 * and fill UTF-16 buffers, so small helpers convert to and from UTF-8 and wrap the calls that need
 * a buffer. Tests that touch the disk use a fixture with its own temporary folder. The user data
 * folder, the current directory and the environment variables belong to the whole process, so a
 * test that changes one has to put it back. Many buffers start with a marker such as "#", which
 * tells an emptied destination from an untouched one.
 */
#include "Core/Platform/Common/Env.h"

#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Common/Guid.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestEnvVar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The bytes pass through char8_t because std::filesystem::path then reads them as UTF-8 by
// definition, whatever the locale.
std::u16string EnvTestWidenUtf8(const std::string& utf8) {
    const std::u8string text(utf8.begin(), utf8.end());
    const std::filesystem::path path(text);
    return path.u16string();
}

std::string EnvTestNarrow(const std::u16string& wide) {
    const std::u8string text = std::filesystem::path(wide).u8string();
    return std::string(text.begin(), text.end());
}

std::string UserDataPath() {
    char16_t folder[ENV_MAX_PATH];
    PlatformGetUserDataPath(ENV_MAX_PATH, folder);
    return EnvTestNarrow(folder);
}

std::string ExeDirectory() {
    char16_t folder[ENV_MAX_PATH];
    PlatformGetExeDirectory(ENV_MAX_PATH, folder);
    return EnvTestNarrow(folder);
}

// A temporary folder; the user data folder goes back to the executable's
// folder afterwards.
class PosixEnv : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
        // array and not a pointer to a literal. m_root copies the result before the array goes out
        // of scope.
        char pattern[] = "/tmp/EnvTestXXXXXX";
        m_root = mkdtemp(pattern);
    }
    void TearDown() override {
        // Runs before the removal, so the process-wide setting no longer names a folder that is
        // about to disappear.
        PlatformSetUserDataPath(EnvTestWidenUtf8(ExeDirectory()).c_str());
        std::filesystem::remove_all(m_root);
    }

    std::filesystem::path m_root;
};

}  // namespace

TEST_F(PosixEnv, ExecutablePathAndFolder) {
    // The kernel's own link to the running program serves as the independent reference.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    char16_t path[ENV_MAX_PATH];
    EnvGetExePath(ENV_MAX_PATH, path);
    EXPECT_EQ(EnvTestNarrow(path), exe.string());
    EXPECT_EQ(ExeDirectory(), exe.parent_path().string());
}

TEST_F(PosixEnv, CopiesAreCutToTheDestination) {
    // Filled without a terminator, so the comparison below holds only if the call writes one
    // itself. Four units leave room for three characters: "/usr/bin" would become "/us".
    char16_t folder[4] = {u'x', u'x', u'x', u'x'};
    PlatformGetExeDirectory(4, folder);
    EXPECT_EQ(std::u16string(folder), EnvTestWidenUtf8(ExeDirectory().substr(0, 3)));
}

TEST(PosixEnvDeathTest, FreshProcessUsesTheExecutablesFolder) {
    // The comparison runs in a child process and comes back as its exit code. GoogleTest runs
    // suites whose names end in DeathTest before the others, so no fixture test has set the folder
    // by then; renaming the suite would lose that order.
    EXPECT_EXIT(_exit(UserDataPath() == ExeDirectory() ? 0 : 1), ::testing::ExitedWithCode(0),
                "");
}

TEST_F(PosixEnv, SetCreatesTheWholeTree) {
    const std::filesystem::path target = m_root / "a" / "b" / "c";
    ASSERT_TRUE(PlatformSetUserDataPath(EnvTestWidenUtf8(target.string()).c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(UserDataPath(), target.string());
    // An existing folder is accepted as it is.
    ASSERT_TRUE(PlatformSetUserDataPath(EnvTestWidenUtf8(m_root.string() + "/a/").c_str()));
    // The trailing slash of the argument is gone from the stored folder.
    EXPECT_EQ(UserDataPath(), (m_root / "a").string());
}

TEST_F(PosixEnv, RelativePathsAreMadeAbsolute) {
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(m_root);
    const bool set = PlatformSetUserDataPath(u"x/./y//z/../w");
    // Restored before the assertion, because a failing ASSERT_TRUE returns at once and would leave
    // the process inside a folder that TearDown deletes.
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(set);
    const std::filesystem::path expected = (m_root / "x/./y//z/../w").lexically_normal();
    EXPECT_EQ(UserDataPath(), expected.string());
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    // "z/.." cancels out in the text before anything is created, so x/y/w appears on disk but
    // x/y/z does not.
    EXPECT_FALSE(std::filesystem::exists(m_root / "x" / "y" / "z"));
}

TEST_F(PosixEnv, DotDotStopsAtTheRoot) {
    // Both leading ".." have nothing above the root to climb to and drop out, which leaves m_root
    // itself.
    ASSERT_TRUE(PlatformSetUserDataPath(EnvTestWidenUtf8("/../../" + m_root.string()).c_str()));
    EXPECT_EQ(UserDataPath(), m_root.string());
    ASSERT_TRUE(PlatformSetUserDataPath(u"/.."));
    EXPECT_EQ(UserDataPath(), "/");
}

TEST_F(PosixEnv, NonAsciiNamesRoundTrip) {
    // One character takes one UTF-16 unit and two UTF-8 bytes, the other a surrogate pair and four
    // bytes, so both conversions meet sequences of more than one element.
    const std::u16string name = u"caf\u00E9-\U0001F600";
    const std::u16string target = EnvTestWidenUtf8(m_root.string()) + u"/" + name;
    ASSERT_TRUE(PlatformSetUserDataPath(target.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(m_root / std::filesystem::path(name)));
    char16_t folder[ENV_MAX_PATH];
    PlatformGetUserDataPath(ENV_MAX_PATH, folder);
    EXPECT_EQ(std::u16string(folder), target);
}

TEST_F(PosixEnv, FailuresLeaveTheFolderUnchanged) {
    ASSERT_TRUE(PlatformSetUserDataPath(EnvTestWidenUtf8(m_root.string()).c_str()));
    std::ofstream(m_root / "file") << "x";
    const std::u16string root = EnvTestWidenUtf8(m_root.string());
    const std::u16string tooLong = root + u"/" + std::u16string(ENV_MAX_PATH, u'l');
    // In order: a regular file in place of a folder, a folder below a regular file, an empty path,
    // and a path longer than the path buffers. The stored folder is read back after each one, so a
    // partial update would show at the path that caused it.
    const std::u16string failing[] = {root + u"/file", root + u"/file/below", u"", tooLong};
    for (const std::u16string& path : failing) {
        EXPECT_FALSE(PlatformSetUserDataPath(path.c_str())) << EnvTestNarrow(path);
        EXPECT_EQ(UserDataPath(), m_root.string());
    }
    EXPECT_FALSE(PlatformSetUserDataPath(nullptr));
    EXPECT_EQ(UserDataPath(), m_root.string());
}

namespace {

// chars is the size told to the function, while the real buffer keeps ENV_MAX_PATH units, so chars
// must not exceed that. A result of "#" would mean that the call wrote nothing.
std::u16string Variable(const char16_t* name, unsigned chars = ENV_MAX_PATH) {
    char16_t value[ENV_MAX_PATH] = u"#";
    EnvGetVariable(name, chars, value);
    return value;
}

// Also checks on each call that the return value agrees with the buffer: true with text, false
// with an empty string.
std::u16string FullPath(const std::u16string& path, unsigned chars = ENV_MAX_PATH) {
    char16_t full[ENV_MAX_PATH] = u"#";
    const bool made = EnvGetFullPath(path.c_str(), chars, full);
    EXPECT_EQ(made, full[0] != 0) << EnvTestNarrow(path);
    return full;
}

// Returns to the current directory when the test ends.
class CEnvCurrentDirectoryScope {
public:
    CEnvCurrentDirectoryScope() : m_saved(std::filesystem::current_path()) {}
    // A local of the test body is destroyed before TearDown runs, so the process has left m_root
    // by the time it is removed. The object must be made before the directory is changed.
    ~CEnvCurrentDirectoryScope() { std::filesystem::current_path(m_saved); }

private:
    std::filesystem::path m_saved;
};

}  // namespace

TEST(PosixEnvQueries, VariablesComeFromTheEnvironment) {
    CTestEnvVar scope("KX_ENV_TEST");
    setenv("KX_ENV_TEST", "v\xC3\xA4lue", 1);
    EXPECT_EQ(Variable(u"KX_ENV_TEST"), u"v\u00E4lue");
    // A value that does not fit, and an unknown name, give an empty string.
    EXPECT_EQ(Variable(u"KX_ENV_TEST", 5), u"");
    // The value has five UTF-16 units, and the terminator makes six. In UTF-8 it has six bytes
    // before the terminator, so the limit counts units and not bytes.
    EXPECT_EQ(Variable(u"KX_ENV_TEST", 6), u"v\u00E4lue");
    unsetenv("KX_ENV_TEST");
    EXPECT_EQ(Variable(u"KX_ENV_TEST"), u"");
    EXPECT_EQ(Variable(u""), u"");
}

TEST(PosixEnvQueries, UserAndComputerNames) {
    char16_t name[ENV_MAX_PATH] = u"#";
    EnvGetUserName(ENV_MAX_PATH, name);
    // The expected name is that of the effective user in the password database, not one from an
    // environment variable.
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(EnvTestNarrow(name), entry->pw_name);

    char host[256] = {};
    // The last byte is held back and stays zero, since gethostname need not terminate a name that
    // it cuts.
    ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
    EnvGetComputerName(ENV_MAX_PATH, name);
    EXPECT_EQ(EnvTestNarrow(name), host);
    name[0] = u'#';
    // A single unit has room for the terminator alone.
    EnvGetComputerName(1, name);
    EXPECT_EQ(std::u16string(name), u"");
}

TEST_F(PosixEnv, FullPathsAgreeWithLexicalNormalisation) {
    CEnvCurrentDirectoryScope back;
    std::filesystem::current_path(m_root);
    // Read back instead of taken from m_root, because the system reports the directory with
    // symbolic links resolved.
    const std::string cwd = std::filesystem::current_path().string();
    const char* cases[] = {"x",   "x/./y//z/../w", "../..", "a/b/", "a/b/..", "./",
                           "/",   "/..",           "//tmp///x/", "/tmp/../../etc",
                           "\xE2\x82\xAC/\xF0\x9F\x98\x80"};
    for (const char* path : cases) {
        std::filesystem::path expected = std::filesystem::path(path).is_absolute()
                                             ? std::filesystem::path(path)
                                             : std::filesystem::path(cwd) / path;
        std::string text = expected.lexically_normal().string();
        if (text.size() > 1 && text.ends_with("/.."))
            text.resize(text.size() - 3);  // ".." at the root stays at the root
        // lexically_normal ends in a slash when it removes a final "..": "a/b/.." gives
        // "<cwd>/a/". The function keeps a trailing slash only where the input has one, so
        // "a/b/.." must give "<cwd>/a" and "a/b/" must give "<cwd>/a/b/".
        if (text.size() > 1 && text.ends_with("/") && !std::string(path).ends_with("/"))
            text.pop_back();
        EXPECT_EQ(EnvTestNarrow(FullPath(EnvTestWidenUtf8(path))), text) << path;
    }
}

TEST_F(PosixEnv, FullPathsTakeBackslashesAndMayOverwriteTheSource) {
    // Backslashes count as separators and come out as slashes; the one at the end survives as a
    // trailing slash.
    EXPECT_EQ(FullPath(u"\\tmp\\a\\..\\b\\"), u"/tmp/b/");
    char16_t path[ENV_MAX_PATH] = u"/x/./y";
    ASSERT_TRUE(EnvGetFullPath(path, ENV_MAX_PATH, path));
    EXPECT_EQ(std::u16string(path), u"/x/y");
    // Empty paths and results that do not fit give an empty destination.
    EXPECT_EQ(FullPath(u""), u"");
    // "/abc" needs four units and a terminator, so a size of 4 fails and 5 is the smallest that
    // works.
    EXPECT_EQ(FullPath(u"/abc", 4), u"");
    EXPECT_EQ(FullPath(u"/abc", 5), u"/abc");
    // The buffer still holds "/x/y" from above, so the empty string below shows that a null source
    // clears the destination too.
    EXPECT_FALSE(EnvGetFullPath(nullptr, ENV_MAX_PATH, path));
    EXPECT_EQ(std::u16string(path), u"");
}

// Links resolve as the file system follows them; the part that does not
// exist stays as written; a link that leads nowhere, or in a loop, cannot
// be resolved.
TEST_F(PosixEnv, ResolvedPathFollowsSymbolicLinks) {
    namespace fs = std::filesystem;
    // The expected results are compared as text, so a temporary folder that is itself reached
    // through a link must be resolved first.
    const fs::path real = fs::canonical(m_root);
    fs::create_directories(real / "a" / "b");
    std::ofstream(real / "a" / "b" / "f") << "x";
    fs::create_directory_symlink(real / "a" / "b", real / "tob");
    // A relative target counts from the folder that holds the link, so this one leads to
    // real/a/b/f.
    fs::create_symlink("a/b/f", real / "tof");
    fs::create_symlink(real / "gone", real / "dangling");
    // The link names itself and can never be followed to an end.
    fs::create_symlink("loop", real / "loop");
    const std::u16string root = EnvTestWidenUtf8(real.string());
    struct Case {
        std::u16string path;
        std::u16string resolved;  // empty: not resolved
    };
    // "tob/new/deeper" resolves its existing part to a/b and then appends the rest. For
    // "tob/../a", following the link first would give a/a; cancelling "tob/.." in the text first
    // gives a.
    const Case cases[] = {
        {root + u"/a/b/f", root + u"/a/b/f"},
        {root + u"/tob/f", root + u"/a/b/f"},
        {root + u"/tof", root + u"/a/b/f"},
        {root + u"/tob/new/deeper", root + u"/a/b/new/deeper"},
        {root + u"/tob/../a", root + u"/a"},  // ".." goes by the text, first
        {root + u"/tof/x", root + u"/a/b/f/x"},
        {root + u"/dangling", u""},
        {root + u"/dangling/x", u""},
        {root + u"/loop", u""},
        {u"/", u"/"},
    };
    for (const Case& c : cases) {
        char16_t resolved[ENV_MAX_PATH] = u"stale";
        EXPECT_EQ(EnvGetResolvedPath(c.path.c_str(), ENV_MAX_PATH, resolved), !c.resolved.empty())
            << Narrow(c.path);
        EXPECT_EQ(std::u16string(resolved), c.resolved) << Narrow(c.path);
    }
    // Seven characters and a terminator cannot hold the resolved path, although the link itself
    // can be followed. The array starts uninitialised, so the empty string has to come from the
    // call.
    char16_t small[8];
    EXPECT_FALSE(EnvGetResolvedPath((root + u"/tof").c_str(), 8, small));
    EXPECT_EQ(std::u16string(small), u"");
}

TEST_F(PosixEnv, FullPathInAnotherDirectory) {
    CEnvCurrentDirectoryScope back;
    std::filesystem::current_path(m_root);
    const std::u16string root = EnvTestWidenUtf8(m_root.string());
    char16_t full[ENV_MAX_PATH];
    // "/x/y/../c/./d" reduces to "/x/c/d". The test creates none of these folders, so the result
    // comes from the text.
    ASSERT_TRUE(EnvGetFullPathIn(u"../c/./d", ENV_MAX_PATH, full, u"/x/y"));
    EXPECT_EQ(std::u16string(full), u"/x/c/d");
    // A relative directory is taken from the current directory.
    ASSERT_TRUE(EnvGetFullPathIn(u"d", ENV_MAX_PATH, full, u"sub\\dir"));
    EXPECT_EQ(std::u16string(full), root + u"/sub/dir/d");
    // An absolute path ignores the directory.
    ASSERT_TRUE(EnvGetFullPathIn(u"/a/b", ENV_MAX_PATH, full, u"/x"));
    EXPECT_EQ(std::u16string(full), u"/a/b");
    // A null directory stands for the current directory.
    ASSERT_TRUE(EnvGetFullPathIn(u"e", ENV_MAX_PATH, full, nullptr));
    EXPECT_EQ(std::u16string(full), root + u"/e");
    // "/x/e" has four units and needs a fifth for the terminator.
    EXPECT_FALSE(EnvGetFullPathIn(u"e", 4, full, u"/x"));
    EXPECT_EQ(std::u16string(full), u"");
    // The current directory stays where it was.
    EXPECT_EQ(std::filesystem::current_path(), m_root);
}

TEST_F(PosixEnv, CurrentDirectory) {
    CEnvCurrentDirectoryScope back;
    std::filesystem::create_directory(m_root / "cur");
    const std::u16string target = EnvTestWidenUtf8((m_root / "cur").string());
    // Backslashes and ".." are accepted here as well: the path reduces to the target itself.
    ASSERT_TRUE(EnvSetCurrentDirectory((target + u"\\..\\cur").c_str()));
    EXPECT_EQ(std::filesystem::current_path(), m_root / "cur");
    char16_t current[ENV_MAX_PATH];
    EnvGetCurrentDirectory(ENV_MAX_PATH, current);
    EXPECT_EQ(std::u16string(current), target);
    EXPECT_FALSE(EnvSetCurrentDirectory((target + u"/missing").c_str()));
    EXPECT_FALSE(EnvSetCurrentDirectory(u""));
    EXPECT_EQ(std::filesystem::current_path(), m_root / "cur");
}

TEST_F(PosixEnv, CurrentDirectoryFailuresAreLogged) {
    CEnvCurrentDirectoryScope back;
    std::filesystem::create_directory(m_root / "gone");
    std::filesystem::current_path(m_root / "gone");
    CLogCatcher log;
    // A directory that does not fit is no system failure.
    char16_t current[ENV_MAX_PATH] = u"#";
    EnvGetCurrentDirectory(3, current);
    EXPECT_EQ(std::u16string(current), u"");
    EXPECT_EQ(log.Count(), 0u);
    // Linux lets a process remove the directory it stands in; from then on asking for the current
    // directory fails with ENOENT, the 0x2 in the messages below.
    std::filesystem::remove(m_root / "gone");
    current[0] = u'#';
    EnvGetCurrentDirectory(ENV_MAX_PATH, current);
    EXPECT_EQ(std::u16string(current), u"");
    // Relative paths have no current directory to start from.
    EXPECT_EQ(FullPath(u"x"), u"");
    EXPECT_FALSE(EnvGetFullPathIn(u"x", ENV_MAX_PATH, current, u"rel"));
    // An absolute directory needs no current directory, so this call succeeds even now.
    EXPECT_TRUE(EnvGetFullPathIn(u"x", ENV_MAX_PATH, current, u"/abs"));
    // Three calls fail after the removal but only two messages are expected, so a change in which
    // failures are logged shows up here.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"GetCurrentDirectory() failed 0x2",
                                           u"GetCurrentDirectory() failed 0x2"}));
}

TEST(PosixEnvQueries, TempPath) {
    CTestEnvVar scope("TMPDIR");
    char16_t path[ENV_MAX_PATH];
    setenv("TMPDIR", "/var/kx", 1);
    EnvGetTempPath(ENV_MAX_PATH, path);
    EXPECT_EQ(std::u16string(path), u"/var/kx/");
    setenv("TMPDIR", "/var/kx/", 1);
    EnvGetTempPath(ENV_MAX_PATH, path);
    // The slash is added only when missing, so it is not doubled.
    EXPECT_EQ(std::u16string(path), u"/var/kx/");
    // A folder that does not fit falls back to /tmp/.
    EnvGetTempPath(8, path);
    // "/var/kx/" needs nine units with its terminator, one more than offered, while "/tmp/" needs
    // six.
    EXPECT_EQ(std::u16string(path), u"/tmp/");
    unsetenv("TMPDIR");
    EnvGetTempPath(ENV_MAX_PATH, path);
    EXPECT_EQ(std::u16string(path), u"/tmp/");
    // A variable that is set but empty counts as unset.
    setenv("TMPDIR", "", 1);
    EnvGetTempPath(ENV_MAX_PATH, path);
    EXPECT_EQ(std::u16string(path), u"/tmp/");

    CAssertCatcher catcher;
    path[0] = u'#';
    EnvGetTempPath(0, path);
    EnvGetTempPath(ENV_MAX_PATH, nullptr);
    // One assertion for each bad call, in call order: a size of zero, then a null destination. The
    // marker checked next shows that a size of zero writes nothing, not even a terminator.
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"chars", "dest"}));
    EXPECT_EQ(path[0], u'#');
}

TEST(PosixEnvQueries, GuidsAreRandomVersionFour) {
    Guid first;
    Guid second;
    ASSERT_EQ(GuidCreate(&first), 1u);
    ASSERT_EQ(GuidCreate(&second), 1u);
    EXPECT_NE(std::memcmp(&first, &second, sizeof(Guid)), 0);
    for (const Guid& guid : {first, second}) {
        // The top four bits of data3 hold the version, and the top two bits of data4[0] hold the
        // variant, binary 10.
        EXPECT_EQ(guid.data3 >> 12, 4);
        EXPECT_EQ(guid.data4[0] >> 6, 2);
        // The text form shows the version where readers look for it.
        char16_t text[40];
        GuidToStr(guid, text, arrsize(text));
        // Eight digits, a dash, four digits and a dash come first: 8 + 1 + 4 + 1 = 14. The text
        // therefore has no opening brace.
        EXPECT_EQ(text[14], u'4');
    }
}

TEST_F(PosixEnv, SystemPaths) {
    char system[ENV_SYSTEM_PATH_BYTES];
    // The size is in bytes of UTF-8 here, not UTF-16 units. Separators are turned round, and the
    // space passes through unescaped.
    ASSERT_TRUE(EnvGetSystemPath(u"\\tmp\\a b\\\u00E9", system, sizeof(system)));
    EXPECT_EQ(std::string(system), "/tmp/a b/\xC3\xA9");
    // Eight bytes of path leave no room for the terminator, and the earlier result must be
    // cleared.
    EXPECT_FALSE(EnvGetSystemPath(u"/tmp/abc", system, 8));
    EXPECT_EQ(std::string(system), "");
    // The slash makes this ENV_MAX_PATH + 1 units long, even before a terminator.
    const std::u16string tooLong = u"/" + std::u16string(ENV_MAX_PATH, u'x');
    EXPECT_FALSE(EnvGetSystemPath(tooLong.c_str(), system, sizeof(system)));
}
