#include "Engine/Patch/SelfPatch.h"

#include "Core/Platform/Common/Env.h"
#include "Engine/Launch/Launch.h"
#include "Engine/Launch/LaunchTestSupport.h"
#include "Services/Cmd/Cmd.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh folder with a private runtime folder for the patch lock, and a
// configured signing key.
class SelfPatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_folder.Path().empty());
        fs::create_directory(m_folder / "run");
        chmod((m_folder / "run").c_str(), 0700);
    }
    void TearDown() override { CmdSetProcessCommandLine(m_commandLine); }

    std::u16string Wide(const std::string& name) const {
        return LaunchTestWide((m_folder / name).string());
    }
    void Write(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
        LaunchTestWrite(m_folder / name, bytes, mode);
    }
    std::string Read(const std::string& name) const { return LaunchTestRead(m_folder / name); }
    bool Exists(const std::string& name) const { return fs::exists(m_folder / name); }
    // The recording script as a signed file at name.
    void WriteSignedScript(const std::string& name) const {
        Write(name, LaunchTestArgsScript(), 0755);
        Write(name + ".sig", m_key.Sign(LaunchTestArgsScript()));
    }
    static const uint8_t* Bytes(const std::string& text) {
        return reinterpret_cast<const uint8_t*>(text.data());
    }

    CLaunchTestFolder m_folder;
    CLaunchTestKey m_key;
    CTestEnvVar m_runtime{"XDG_RUNTIME_DIR", (m_folder / "run").c_str()};
    const char16_t* m_commandLine = CmdGetProcessCommandLine();
};

// A program started by the test itself; ended and reaped at the end.
class CSelfPatchTestProcess {
public:
    CSelfPatchTestProcess(const fs::path& program, const std::vector<std::string>& args) {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv.data(), environ))
            m_pid = -1;
    }
    ~CSelfPatchTestProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    CSelfPatchTestProcess(const CSelfPatchTestProcess&) = delete;
    CSelfPatchTestProcess& operator=(const CSelfPatchTestProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    // Waits for the program to end by itself.
    void Wait() {
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

struct SelfPatchNameCase {
    const char16_t* path;
    bool copy;
    const char16_t* real;
};

const SelfPatchNameCase SELF_PATCH_NAME_CASES[] = {
    {u"/opt/kx/kx", false, u"/opt/kx/kx"},
    {u"/opt/kx/kx.tmp", true, u"/opt/kx/kx"},
    {u"/opt/kx/kx.000", true, u"/opt/kx/kx"},
    {u"/opt/kx/kx.bin.917", true, u"/opt/kx/kx.bin"},
    {u"/opt/kx/kx.bin", false, u"/opt/kx/kx.bin"},
    {u"/opt/kx/kx.TMP", false, u"/opt/kx/kx.TMP"},
    {u"/opt/kx/kx.12", false, u"/opt/kx/kx.12"},
    {u"/opt/kx/kx.1234", false, u"/opt/kx/kx.1234"},
    {u"/opt/kx/kx.1a3", false, u"/opt/kx/kx.1a3"},
    {u"/opt/kx/.tmp", false, u"/opt/kx/.tmp"},
    {u"/opt/kx.tmp/kx", false, u"/opt/kx.tmp/kx"},
};

TEST_F(SelfPatchTest, CopyNamesAndTheRealName) {
    for (const SelfPatchNameCase& c : SELF_PATCH_NAME_CASES) {
        SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
        EXPECT_EQ(PatchIsCopyName(c.path), c.copy);
        char16_t real[ENV_MAX_PATH];
        PatchGetRealPath(real, c.path, ENV_MAX_PATH);
        EXPECT_EQ(std::u16string(real), c.real);
    }
    char16_t numbered[ENV_MAX_PATH];
    ASSERT_TRUE(PatchGetNumberedPath(numbered, u"/opt/kx/kx.tmp", 7, ENV_MAX_PATH));
    EXPECT_EQ(std::u16string(numbered), u"/opt/kx/kx.007");
    ASSERT_TRUE(PatchGetNumberedPath(numbered, u"/opt/kx/kx", 999, ENV_MAX_PATH));
    EXPECT_EQ(std::u16string(numbered), u"/opt/kx/kx.999");
    EXPECT_FALSE(PatchGetNumberedPath(numbered, u"/opt/kx/kx", 1, 12));
}

TEST_F(SelfPatchTest, RelaunchPassesTheArgumentsAfterTheProgramName) {
    const struct {
        const char16_t* commandLine;
        std::vector<std::string> args;
    } cases[] = {
        {u"\"/opt/kx/kx\" repair", {"repair"}},
        {u"\"/opt/kx/kx repair", {}},
        {u"\"/opt/my kx/kx\"", {}},
        {u"/opt/kx/kx \"two words\" -x", {"two words", "-x"}},
        {u"/opt/kx/kx", {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const std::string name = "kx" + std::to_string(i) + ".tmp";
        WriteSignedScript(name);
        CmdSetProcessCommandLine(cases[i].commandLine);
        const std::set<pid_t> before = LaunchTestChildren();
        ASSERT_TRUE(PatchRelaunch(Wide(name).c_str()));
        ASSERT_TRUE(LaunchTestWaitForFile(m_folder / (name + ".args")));
        EXPECT_EQ(LaunchTestRecordedArgs(m_folder / name), cases[i].args);
        LaunchTestReapNew(before);
    }
}

TEST_F(SelfPatchTest, RelaunchRefusesAnUnsignedProgram) {
    Write("kx.tmp", LaunchTestArgsScript(), 0755);
    CmdSetProcessCommandLine(u"kx repair");
    CLogCatcher log;
    const std::set<pid_t> before = LaunchTestChildren();
    EXPECT_FALSE(PatchRelaunch(Wide("kx.tmp").c_str()));
    EXPECT_EQ(LaunchTestChildren(), before);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

TEST_F(SelfPatchTest, CopyIsWrittenAsTmpWithItsSignature) {
    const std::string bytes = "new executable";
    const std::string signature = m_key.Sign(bytes);
    Write("kx.tmp", "an older and longer copy");
    char16_t copy[ENV_MAX_PATH];
    ASSERT_TRUE(PatchWriteCopy(Wide("kx").c_str(), bytes.data(), uint32_t(bytes.size()),
                               Bytes(signature), copy));
    EXPECT_EQ(std::u16string(copy), Wide("kx.tmp"));
    EXPECT_EQ(Read("kx.tmp"), bytes);
    EXPECT_EQ(Read("kx.tmp.sig"), signature);
    EXPECT_FALSE(Exists("kx.000"));
    // Written from a copy, the copies are still named after the real executable.
    ASSERT_TRUE(PatchWriteCopy(Wide("kx.004").c_str(), bytes.data(), uint32_t(bytes.size()),
                               Bytes(signature), copy));
    EXPECT_EQ(std::u16string(copy), Wide("kx.tmp"));
}

TEST_F(SelfPatchTest, NewFilesGetExecutableAndDataModes) {
    const mode_t mask = umask(022);
    const std::string bytes = "new executable";
    char16_t copy[ENV_MAX_PATH];
    const bool written = PatchWriteCopy(Wide("kx").c_str(), bytes.data(), uint32_t(bytes.size()),
                                        Bytes(m_key.Sign(bytes)), copy);
    umask(mask);
    ASSERT_TRUE(written);
    EXPECT_EQ(fs::status(m_folder / "kx.tmp").permissions(), fs::perms(0755));
    EXPECT_EQ(fs::status(m_folder / "kx.tmp.sig").permissions(), fs::perms(0644));
}

TEST_F(SelfPatchTest, BusyTmpCopyIsMovedAsideAndStillRuns) {
    Write("kx.tmp", LaunchTestRead("/bin/sleep"), 0755);
    CSelfPatchTestProcess running(m_folder / "kx.tmp", {"600"});
    ASSERT_GT(running.Pid(), 0);
    const std::string bytes = "new executable";
    char16_t copy[ENV_MAX_PATH];
    ASSERT_TRUE(PatchWriteCopy(Wide("kx").c_str(), bytes.data(), uint32_t(bytes.size()),
                               Bytes(m_key.Sign(bytes)), copy));
    EXPECT_EQ(std::u16string(copy), Wide("kx.tmp"));
    EXPECT_EQ(Read("kx.tmp"), bytes);
    EXPECT_EQ(Read("kx.000"), LaunchTestRead("/bin/sleep"));
    EXPECT_EQ(kill(running.Pid(), 0), 0);
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(running.Pid()) + "/exe"), m_folder / "kx.000");
}

TEST_F(SelfPatchTest, UnwritableNamesFallBackToNumberedCopies) {
    const struct {
        std::vector<std::string> folders;  // names taken by directories
        const char* copy;
    } cases[] = {
        {{"kx.tmp"}, "kx.000"},
        {{"kx.tmp", "kx.000", "kx.001"}, "kx.002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copy);
        for (const std::string& name : c.folders)
            fs::create_directories(m_folder / name / "inside");
        const std::string bytes = "new executable";
        const std::string signature = m_key.Sign(bytes);
        char16_t copy[ENV_MAX_PATH];
        CLogCatcher log;
        ASSERT_TRUE(PatchWriteCopy(Wide("kx").c_str(), bytes.data(), uint32_t(bytes.size()),
                                   Bytes(signature), copy));
        EXPECT_EQ(std::u16string(copy), Wide(c.copy));
        EXPECT_EQ(Read(c.copy), bytes);
        EXPECT_EQ(Read(std::string(c.copy) + ".sig"), signature);
        EXPECT_TRUE(fs::is_directory(m_folder / "kx.tmp" / "inside"));
        for (const std::string& name : c.folders)
            fs::remove_all(m_folder / name);
        fs::remove(m_folder / c.copy);
    }
}

TEST_F(SelfPatchTest, NoWritableNameAsserts) {
    const std::u16string exe = Wide("missing/kx");
    const std::string bytes = "new executable";
    char16_t copy[ENV_MAX_PATH];
    CAssertCatcher catcher;
    CLogCatcher log;
    EXPECT_FALSE(PatchWriteCopy(exe.c_str(), bytes.data(), uint32_t(bytes.size()),
                                Bytes(m_key.Sign(bytes)), copy));
    const std::string tmp = (m_folder / "missing/kx.tmp").string();
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"Unable to write patch file '" + tmp + "'"});
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"GetFileAttributes() failed for '" + LaunchTestWide(tmp) +
                                                u"' with error " + LaunchTestWide(std::to_string(ENOENT))));
}

TEST_F(SelfPatchTest, RealStartRemovesNumberedCopiesUpToTheFirstMissing) {
    const struct {
        std::vector<std::string> before;
        std::vector<std::string> removed;
        std::vector<std::string> kept;
    } cases[] = {
        {{"kx.tmp", "kx.tmp.sig", "kx.000", "kx.000.sig", "kx.001", "kx.003", "kx.003.sig"},
         {"kx.tmp.sig", "kx.000", "kx.000.sig", "kx.001"},
         {"kx.003", "kx.003.sig"}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        for (const std::string& name : c.before)
            Write(name, "copy " + name, 0755);
        PatchRemoveCopies(Wide("kx").c_str());
        EXPECT_TRUE(Exists("kx.tmp"));
        EXPECT_EQ(Read("kx.tmp"), "");
        for (const std::string& name : c.removed)
            EXPECT_FALSE(Exists(name)) << name;
        for (const std::string& name : c.kept)
            EXPECT_EQ(Read(name), "copy " + name);
        for (const std::string& name : c.kept)
            fs::remove(m_folder / name);
        fs::remove(m_folder / "kx.tmp");
    }
}

TEST_F(SelfPatchTest, CopyReplacesTheRealExecutableAndStartsIt) {
    WriteSignedScript("kx.tmp");
    Write("kx", std::string(4096, 'o'), 0755);
    Write("kx.sig", "old signature");
    CmdSetProcessCommandLine(u"\"/somewhere/kx.tmp\" repair");
    const std::set<pid_t> before = LaunchTestChildren();
    ASSERT_TRUE(PatchReplaceReal(Wide("kx.tmp").c_str()));
    ASSERT_TRUE(LaunchTestWaitForFile(m_folder / "kx.args"));
    EXPECT_EQ(LaunchTestRecordedArgs(m_folder / "kx"), std::vector<std::string>{"repair"});
    EXPECT_EQ(Read("kx"), LaunchTestArgsScript());
    EXPECT_EQ(Read("kx.sig"), m_key.Sign(LaunchTestArgsScript()));
    LaunchTestReapNew(before);
}

TEST_F(SelfPatchTest, CopyWithoutSignatureLeavesTheRealExecutable) {
    Write("kx.tmp", LaunchTestArgsScript(), 0755);
    Write("kx", "old", 0755);
    CLogCatcher log;
    const std::set<pid_t> before = LaunchTestChildren();
    EXPECT_FALSE(PatchReplaceReal(Wide("kx.tmp").c_str()));
    EXPECT_EQ(Read("kx"), "old");
    EXPECT_EQ(LaunchTestChildren(), before);
}

TEST_F(SelfPatchTest, WriteFileReplacesReadOnlyAndCutsLongerFiles) {
    Write("data", "a much longer old content", 0444);
    EXPECT_TRUE(PatchWriteFile(Wide("data").c_str(), "new", 3, 0, PATCH_MODE_DATA));
    EXPECT_EQ(Read("data"), "new");
    EXPECT_NE(fs::status(m_folder / "data").permissions() & fs::perms::owner_write, fs::perms::none);
    TFArray<uint8_t> bytes;
    ASSERT_TRUE(PatchReadFile(Wide("data").c_str(), &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");

    CLogCatcher log;
    EXPECT_FALSE(PatchReadFile(Wide("none").c_str(), &bytes));
    EXPECT_EQ(bytes.Count(), 0u);
    EXPECT_FALSE(PatchWriteFile(Wide("none/data").c_str(), "new", 3, 0, PATCH_MODE_DATA));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Patch open of '" + Wide("none/data") + u"' failed with error " +
                                          LaunchTestWide(std::to_string(ENOENT))});
}

// Whether another open of the lock file could take it now.
bool SelfPatchTestLockIsFree(const fs::path& lockFile) {
    const int file = open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
    if (file < 0)
        return false;
    const bool free = !flock(file, LOCK_EX | LOCK_NB);
    close(file);
    return free;
}

TEST_F(SelfPatchTest, LockIsAPrivateFileInTheRuntimeFolder) {
    const fs::path lockFile = m_folder / "run/CV-Mutex-OsPatch-101";
    PatchMutexAcquire();
    ASSERT_TRUE(fs::exists(lockFile));
    EXPECT_EQ(fs::status(lockFile).permissions(), fs::perms(0600));
    EXPECT_FALSE(SelfPatchTestLockIsFree(lockFile));
    PatchMutexAcquire();  // held already
    PatchMutexRelease();
    EXPECT_TRUE(SelfPatchTestLockIsFree(lockFile));
}

TEST_F(SelfPatchTest, LockWaitsForItsHolder) {
    const fs::path lockFile = m_folder / "run/CV-Mutex-OsPatch-101";
    const int holder = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    {
        CTestCall acquire("PatchMutexAcquire", [] { PatchMutexAcquire(); });
        ASSERT_TRUE(TestWaitUntil("PatchMutexAcquire to wait", [&] { return acquire.Blocked(); }));
        EXPECT_FALSE(acquire.Returned());
        close(holder);
    }
    EXPECT_FALSE(SelfPatchTestLockIsFree(lockFile));
    PatchMutexRelease();
}

TEST_F(SelfPatchTest, WithoutRuntimeFolderTheLockLivesInAPrivateTemporaryFolder) {
    CTestEnvVar runtime("XDG_RUNTIME_DIR", nullptr);
    CTestEnvVar temp("TMPDIR", m_folder.Path().c_str());
    const fs::path folder = m_folder / ("kx-runtime-" + std::to_string(geteuid()));
    PatchMutexAcquire();
    EXPECT_TRUE(fs::exists(folder / "CV-Mutex-OsPatch-101"));
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms(0700));
    PatchMutexRelease();

    // A folder that others may enter is not used.
    chmod(folder.c_str(), 0777);
    CAssertCatcher catcher;
    CLogCatcher log;
    PatchMutexAcquire();
    EXPECT_TRUE(catcher.Saw("s_mutex"));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        u"CreateMutex() failed with error " + LaunchTestWide(std::to_string(EACCES))));
    PatchMutexRelease();
}

// The update's own signature check, with the executable in the test's
// folder: a refused update takes no lock, writes nothing and starts nothing
// (the launcher's later check is not reached).
TEST_F(SelfPatchTest, RefusedUpdateTakesNoLockAndWritesNothing) {
    const std::string bytes = "new executable";
    const std::string signature = m_key.Sign("other bytes");
    Write("kx", "old", 0755);
    CLogCatcher log;
    CAssertCatcher asserts;
    const std::set<pid_t> before = LaunchTestChildren();
    EXPECT_FALSE(PatchWriteAndRunAt(Wide("kx").c_str(), bytes.data(), uint32_t(bytes.size()),
                                    Bytes(signature)));
    EXPECT_FALSE(fs::exists(m_folder / "run/CV-Mutex-OsPatch-101"));
    for (const char* name : {"kx.tmp", "kx.tmp.sig", "kx.000", "kx.000.sig"})
        EXPECT_FALSE(Exists(name)) << name;
    EXPECT_EQ(Read("kx"), "old");
    EXPECT_EQ(LaunchTestChildren(), before);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

// Real processes: the stand-in client placed as "kx" receives an update,
// and the copy and the real executable take their hops.
class SelfPatchProcessTest : public SelfPatchTest {
protected:
    void SetUp() override {
        SelfPatchTest::SetUp();
        m_program = LaunchTestRead(KX_SELF_PATCH_TEST_PROGRAM);
        ASSERT_FALSE(m_program.empty());
        Write("kx", m_program, 0755);
    }
    // Starts the old client and waits for the marker of the process that
    // ends the run.
    std::string Run(const std::vector<std::string>& args) {
        CSelfPatchTestProcess client(m_folder / "kx", args);
        EXPECT_GT(client.Pid(), 0);
        EXPECT_TRUE(LaunchTestWaitForFile(m_folder / "marker"));
        client.Wait();
        return Read("marker");
    }

    std::string m_program;
};

TEST_F(SelfPatchProcessTest, UpdateReachesTheRealExecutableWithTheSameArguments) {
    const std::string update = m_program + "\nnew build\n";
    Write("update", update);
    Write("update.sig", m_key.Sign(update));
    EXPECT_EQ(Run({"repair", "two words"}), (m_folder / "kx").string() + "\nrepair\ntwo words");
    EXPECT_EQ(Read("kx"), update);
    EXPECT_EQ(Read("kx.sig"), m_key.Sign(update));
    EXPECT_TRUE(Exists("kx.tmp"));
    EXPECT_EQ(Read("kx.tmp"), "");
    EXPECT_FALSE(Exists("kx.tmp.sig"));
    EXPECT_FALSE(Exists("kx.000"));
}

TEST_F(SelfPatchProcessTest, WronglySignedUpdateIsRefusedWithNothingWritten) {
    const std::string update = m_program + "\nnew build\n";
    Write("update", update);
    Write("update.sig", m_key.Sign(m_program));
    EXPECT_EQ(Run({"repair"}), "refused");
    EXPECT_EQ(Read("kx"), m_program);
    EXPECT_FALSE(Exists("kx.sig"));
    EXPECT_EQ(Read("kx.tmp"), "");  // the clean-up of the old client's start
    EXPECT_FALSE(Exists("kx.tmp.sig"));
    EXPECT_FALSE(Exists("kx.000"));
}

}  // namespace
