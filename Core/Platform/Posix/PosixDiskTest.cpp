/*
 * Runs the directory, copy, attribute and search calls against a real folder under /tmp and often
 * checks the outcome through std::filesystem. The base fixture makes a new folder before a test
 * and deletes it afterwards, so the tests share no files. The search fixture derives from it and
 * adds a fixed tree; a collector stores what the search reports in sorted maps, which are compared
 * with the expected names. The progress tests steer a plain callback function through two globals,
 * so each sets them before it copies. Tests that change the current directory put it back before
 * they compare results.
 */
#include "Core/Platform/Common/Env.h"

#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Time.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::u16string Wide(const fs::path& path) {
    return path.u16string();
}

// The stream is a temporary that closes at the end of the statement, so the data is in the file
// when this returns. Opening it empties a file that is already there.
void WriteFile(const fs::path& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// A file that cannot be opened reads as an empty string, so equality with non-empty text also
// shows that the file exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh temporary folder for each test.
class PosixDisk : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/DiskTestXXXXXX";
        // mkdtemp writes the unique name over the six X characters, hence a writable array and not
        // a pointer to a literal.
        m_root = mkdtemp(pattern);
    }
    // remove_all deletes a symbolic link itself and does not follow it, so links made by a test
    // need no extra care.
    void TearDown() override { fs::remove_all(m_root); }

    // The argument must not start with "/": joining an absolute path would replace m_root and lead
    // out of the temporary folder.
    std::u16string At(const std::string& relative) const { return Wide(m_root / relative); }

    fs::path m_root;
};

}  // namespace

TEST_F(PosixDisk, CreateDirectoryCodes) {
    WriteFile(m_root / "file", "x");
    struct CreateCase {
        const char* path;
        bool reportExisting;
        unsigned result;
    };
    // The order matters: the first case creates "new", and the next two find it there and differ
    // only in the flag. A file in the way is reported whatever the flag says. A missing parent
    // (ENOENT) and a file as parent (ENOTDIR) both end in the general failure code.
    const CreateCase cases[] = {
        {"new", false, DISK_DIR_CREATED},
        {"new", false, DISK_DIR_CREATED},
        {"new", true, DISK_DIR_ALREADY_EXISTS},
        {"file", false, DISK_DIR_FILE_EXISTS},
        {"file", true, DISK_DIR_FILE_EXISTS},
        {"missing/child", false, DISK_DIR_FAILED},
        {"file/child", false, DISK_DIR_FAILED},
    };
    for (const CreateCase& test : cases)
        EXPECT_EQ(DiskCreateDirectory(At(test.path).c_str(), test.reportExisting), test.result)
            << test.path << " " << test.reportExisting;
    EXPECT_TRUE(fs::is_directory(m_root / "new"));
    // An empty path has no full form, so the call fails before any mkdir.
    EXPECT_EQ(DiskCreateDirectory(u"", false), DISK_DIR_FAILED);
    // The name alone has ENV_MAX_PATH characters, so with the root before it the full path cannot
    // fit its buffer.
    const std::u16string tooLong = At(std::string(ENV_MAX_PATH, 'l'));
    EXPECT_EQ(DiskCreateDirectory(tooLong.c_str(), false), DISK_DIR_FAILED);
}

TEST_F(PosixDisk, CreateDirectoryAccessDenied) {
    if (!geteuid())
        GTEST_SKIP() << "permissions do not bind the superuser";
    fs::create_directory(m_root / "locked");
    // Without the write permission, names in the folder can be looked up but not added, which
    // makes mkdir fail with EACCES.
    fs::permissions(m_root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(DiskCreateDirectory(At("locked/x").c_str(), false), DISK_DIR_ACCESS_DENIED);
    // The tree call goes on after the denied "x" and tries "x/y", whose parent is missing. That
    // last result replaces the denial.
    EXPECT_EQ(DiskCreateDirectoryTree(At("locked/x/y").c_str(), false), DISK_DIR_FAILED);
    // Gives back the write permission, without which TearDown could not delete anything inside the
    // folder.
    fs::permissions(m_root / "locked", fs::perms::owner_all);
}

TEST_F(PosixDisk, CreateDirectoryTree) {
    // Every level is created from the outermost in; either separator works.
    const std::u16string tree = At("a") + u"\\b/c\\d";
    // The levels above "a" exist already, yet the result is "created" even with reportExisting,
    // because "d" is new and the last level decides.
    EXPECT_EQ(DiskCreateDirectoryTree(tree.c_str(), true), DISK_DIR_CREATED);
    EXPECT_TRUE(fs::is_directory(m_root / "a/b/c/d"));
    EXPECT_EQ(DiskCreateDirectoryTree(tree.c_str(), false), DISK_DIR_CREATED);
    EXPECT_EQ(DiskCreateDirectoryTree(tree.c_str(), true), DISK_DIR_ALREADY_EXISTS);
    // A trailing separator creates nothing more.
    EXPECT_EQ(DiskCreateDirectoryTree((At("e/f") + u"/").c_str(), true), DISK_DIR_CREATED);
    EXPECT_TRUE(fs::is_directory(m_root / "e/f"));
    // The result is that of the last level.
    WriteFile(m_root / "a/file", "x");
    EXPECT_EQ(DiskCreateDirectoryTree(At("a/file").c_str(), false), DISK_DIR_FILE_EXISTS);
    // "a/file" gives "file exists" first, then "below" fails with ENOTDIR, and that later code is
    // returned.
    EXPECT_EQ(DiskCreateDirectoryTree(At("a/file/below").c_str(), false), DISK_DIR_FAILED);
    // The root has no component to walk, so it goes to mkdir itself, which answers EEXIST. The
    // flag then picks the code, as for any folder that exists.
    EXPECT_EQ(DiskCreateDirectoryTree(u"/", false), DISK_DIR_CREATED);
    EXPECT_EQ(DiskCreateDirectoryTree(u"/", true), DISK_DIR_ALREADY_EXISTS);
    EXPECT_EQ(DiskCreateDirectoryTree(u"", false), DISK_DIR_FAILED);
    // Folders the program creates are the user's alone.
    for (const char* level : {"a", "a/b/c/d", "e/f"}) {
        // Owner bits are left out of the comparison: mkdir asks for 0700, and the umask may clear
        // bits of that but cannot add any.
        EXPECT_EQ(fs::status(m_root / level).permissions() & (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none)
            << level;
    }
}

TEST_F(PosixDisk, RelativePathsStartAtTheCurrentDirectory) {
    const fs::path saved = fs::current_path();
    fs::current_path(m_root);
    const unsigned created = DiskCreateDirectoryTree(u"x\\y", false);
    WriteFile(m_root / "x/y/f", "abc");
    // "." is dropped, ".." removes the first "y", and the backslash separates like a slash, which
    // leaves x/y/f with its 3 bytes.
    const uint64_t size = DiskFileGetSize(u"x/./y/../y\\f");
    // The current directory belongs to the whole process, so it is restored before the checks and
    // before TearDown deletes the folder it points to.
    fs::current_path(saved);
    EXPECT_EQ(created, DISK_DIR_CREATED);
    EXPECT_EQ(size, 3u);
}

TEST_F(PosixDisk, FilesExistDeleteAndAttributes) {
    WriteFile(m_root / "f", "12345");
    fs::create_directory(m_root / "d");
    // UTIME_OMIT leaves the access time alone. A file time counts 100 ns units from 1601, which is
    // 11644473600 s before 1970: 12644473600 s make 126444736000000000 units, and 123456789 ns add
    // 1234567, with the last 89 ns dropped.
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, (m_root / "f").c_str(), times, 0), 0);

    EXPECT_TRUE(DiskFileExists(At("f").c_str()));
    EXPECT_FALSE(DiskFileExists(At("d").c_str()));
    EXPECT_FALSE(DiskFileExists(At("none").c_str()));
    EXPECT_EQ(DiskFileGetSize(At("f").c_str()), 5u);
    // A folder and a missing path both give 0, as an empty file does, so a size of 0 does not tell
    // whether a file exists.
    EXPECT_EQ(DiskFileGetSize(At("d").c_str()), 0u);
    EXPECT_EQ(DiskFileGetSize(At("none").c_str()), 0u);
    // 2001-09-09 01:46:40.1234567 UTC as a file time.
    EXPECT_EQ(DiskFileGetWriteTime(At("f").c_str()), 126444736001234567u);
    EXPECT_EQ(DiskFileGetWriteTime(At("none").c_str()), 0u);
    const uint64_t now = TimeGetFileTime();
    const uint64_t folderTime = DiskFileGetWriteTime(At("d").c_str());
    EXPECT_LE(folderTime, now);
    // Ten minutes, 600 s of 10000000 units each, allow for a slow run and still show that both
    // times share unit and epoch.
    EXPECT_GT(folderTime, now - 600 * 10000000ull);

    // unlink does not take a folder, so "d" has to stay.
    EXPECT_FALSE(DiskFileDelete(At("d").c_str()));
    EXPECT_TRUE(DiskFileDelete(At("f").c_str()));
    EXPECT_FALSE(DiskFileExists(At("f").c_str()));
    EXPECT_FALSE(DiskFileDelete(At("f").c_str()));
}

TEST_F(PosixDisk, RemoveDirectory) {
    fs::create_directories(m_root / "full/inner");
    fs::create_directory(m_root / "target");
    fs::create_directory_symlink(m_root / "target", m_root / "link");
    WriteFile(m_root / "file", "x");
    // rmdir removes only an empty folder, so "inner" protects "full".
    EXPECT_FALSE(DiskRemoveDirectory(At("full").c_str()));
    // The call looks at the link itself through lstat, not at the folder behind it, and so refuses
    // it.
    EXPECT_FALSE(DiskRemoveDirectory(At("link").c_str()));
    EXPECT_FALSE(DiskRemoveDirectory(At("file").c_str()));
    EXPECT_FALSE(DiskRemoveDirectory(At("none").c_str()));
    EXPECT_TRUE(fs::exists(m_root / "link"));
    EXPECT_TRUE(DiskRemoveDirectory(At("full/inner/").c_str()));
    EXPECT_FALSE(fs::exists(m_root / "full/inner"));
}

TEST_F(PosixDisk, CopyReplacesTheDestination) {
    WriteFile(m_root / "src", "new data");
    // WriteFile never sets the execute bit, so equal permissions later show that the mode was also
    // applied to a file that existed, where the mode given to open has no effect.
    fs::permissions(m_root / "src", fs::perms::owner_read | fs::perms::owner_write |
                                        fs::perms::owner_exec);
    // A time in the past, so a destination that kept the moment of its own writing would not
    // match.
    const timespec times[2] = {{0, UTIME_OMIT}, {1500000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (m_root / "src").c_str(), times, 0), 0);
    // The old text has 19 characters and the new one 8; without truncation "longer data" would
    // remain at the end.
    WriteFile(m_root / "dst", "old and longer data");
    ASSERT_TRUE(DiskFileCopy(At("src").c_str(), At("dst").c_str()));
    EXPECT_EQ(ReadFile(m_root / "dst"), "new data");
    EXPECT_EQ(fs::status(m_root / "dst").permissions(), fs::status(m_root / "src").permissions());
    EXPECT_EQ(DiskFileGetWriteTime(At("dst").c_str()), DiskFileGetWriteTime(At("src").c_str()));
    ASSERT_TRUE(DiskFileCopy(At("src").c_str(), At("fresh").c_str()));
    EXPECT_EQ(ReadFile(m_root / "fresh"), "new data");
}

TEST_F(PosixDisk, CopyFailuresTouchNothing) {
    WriteFile(m_root / "src", "keep me");
    fs::create_directory(m_root / "dir");
    // Copying a file onto itself must not empty it.
    EXPECT_FALSE(DiskFileCopy(At("src").c_str(), (At("dir") + u"/../src").c_str()));
    // The destination resolves to src. The copy finds the same device and inode on both open files
    // before it truncates, so the text survives.
    EXPECT_EQ(ReadFile(m_root / "src"), "keep me");
    EXPECT_FALSE(DiskFileCopy(At("none").c_str(), At("dst").c_str()));
    // The source is opened first, so a missing one fails before an empty destination could be
    // created.
    EXPECT_FALSE(fs::exists(m_root / "dst"));
    // A folder can be opened for reading, so it is the S_ISDIR check on the open source that
    // refuses it.
    EXPECT_FALSE(DiskFileCopy(At("dir").c_str(), At("dst").c_str()));
    // Here opening the destination for writing fails, and the clean-up does not unlink what was
    // never opened.
    EXPECT_FALSE(DiskFileCopy(At("src").c_str(), At("dir").c_str()));
    EXPECT_TRUE(fs::is_directory(m_root / "dir"));
    EXPECT_FALSE(DiskFileCopy(At("src").c_str(), At("none/dst").c_str()));

    // Execution goes on after an ASSERT while the catcher is in place, so the null check behind it
    // gives the result. One text per call shows that the valid argument raised nothing.
    CAssertCatcher catcher;
    EXPECT_FALSE(DiskFileCopy(nullptr, At("dst").c_str()));
    EXPECT_FALSE(DiskFileCopyWithProgress(At("src").c_str(), nullptr, nullptr));
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"source", "dest"}));
    EXPECT_FALSE(fs::exists(m_root / "dst"));
}

namespace {

// The callback receives nothing but a byte count, so its record and its limit have to be globals.
std::vector<uint64_t> s_diskProgress;
// The number of reports at which the callback cancels; SIZE_MAX lets a copy run to its end.
size_t s_diskCancelAfter = SIZE_MAX;

// The report is stored before the comparison: with a limit of 1 the first call sees size 1, and 1
// < 1 is false, so it cancels at once.
bool DiskTestProgress(uint64_t bytes) {
    s_diskProgress.push_back(bytes);
    return s_diskProgress.size() < s_diskCancelAfter;
}

}  // namespace

TEST_F(PosixDisk, CopyWithProgressReportsEachChunk) {
    // 614417 bytes do not fit one chunk of 262144. Full reads would give 262144, 262144 and 90129.
    std::string data(600 * 1024 + 17, 0);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    WriteFile(m_root / "src", data);
    s_diskProgress.clear();
    s_diskCancelAfter = SIZE_MAX;
    ASSERT_TRUE(DiskFileCopyWithProgress(At("src").c_str(), At("dst").c_str(), DiskTestProgress));
    EXPECT_EQ(ReadFile(m_root / "dst"), data);
    // read may return less than was asked for, so the test fixes only "more than one" and the sum,
    // not the number of chunks.
    ASSERT_GT(s_diskProgress.size(), 1u);
    uint64_t total = 0;
    for (uint64_t bytes : s_diskProgress)
        total += bytes;
    EXPECT_EQ(total, data.size());
}

TEST_F(PosixDisk, CancelledCopyRemovesTheDestination) {
    WriteFile(m_root / "src", std::string(600 * 1024, 'x'));
    // The old content is lost when the copy starts, so a cancelled copy leaves no file rather than
    // a partial one.
    WriteFile(m_root / "dst", "old");
    s_diskProgress.clear();
    s_diskCancelAfter = 1;
    EXPECT_FALSE(DiskFileCopyWithProgress(At("src").c_str(), At("dst").c_str(), DiskTestProgress));
    // After the callback has answered false it is not called again, although more data is left.
    EXPECT_EQ(s_diskProgress.size(), 1u);
    EXPECT_FALSE(fs::exists(m_root / "dst"));
    EXPECT_TRUE(fs::exists(m_root / "src"));
    s_diskCancelAfter = SIZE_MAX;
}

namespace {

// Collects what a search reports, by path relative to the search root.
class CDiskFound : public IFileFindNotify {
public:
    explicit CDiskFound(const fs::path& root) : m_root(root) {}

    void OnFileFound(uint32_t kind, uint64_t size, uint64_t lastWriteTime,
                     const char16_t* path) override {
        // The search joins paths with backslashes, which std::filesystem takes for ordinary
        // characters on this platform. They are turned into slashes in a copy before the path is
        // split.
        std::u16string text = path;
        std::replace(text.begin(), text.end(), u'\\', u'/');
        const fs::path found(text);
        const std::string name =
            m_root.empty() ? found.string() : found.lexically_relative(m_root).string();
        // This has to come before the assignments, which would silently overwrite an earlier
        // report of the same name.
        EXPECT_FALSE(m_kinds.count(name)) << "reported twice: " << name;
        m_kinds[name] = kind;
        m_sizes[name] = size;
        EXPECT_NE(lastWriteTime, 0u);
        // The reported path is the directory of the search pattern joined
        // with the name.
        EXPECT_EQ(std::u16string(path).find(u'/'), std::u16string::npos);
    }

    // Map keys come out in byte order, whatever order readdir uses: ".hidden.txt", then
    // "Upper.TXT", then "a.txt". Expected lists must be written in that order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& [name, kind] : m_kinds)
            names.push_back(name);
        return names;
    }

    // Empty for a relative search, whose paths are then kept as reported.
    fs::path m_root;
    std::map<std::string, uint32_t> m_kinds;
    std::map<std::string, uint64_t> m_sizes;
};

using Names = std::vector<std::string>;

}  // namespace

class PosixDiskFind : public PosixDisk {
protected:
    void SetUp() override {
        PosixDisk::SetUp();
        // The brackets are special characters to fnmatch, so "br[1]" shows that a pattern takes
        // them literally.
        for (const char* dir : {"sub/deeper", ".hiddendir", "br[1]"})
            fs::create_directories(m_root / dir);
        for (const char* file : {"a.txt", "b.dat", ".hidden.txt", "Upper.TXT", "noext",
                                 "sub/c.txt", "sub/deeper/d.txt", ".hiddendir/e.txt",
                                 "br[1]/f[1].txt"})
            WriteFile(m_root / file, file);
        // The link leads back into the tree; a search that entered it would also report
        // "link/c.txt".
        fs::create_directory_symlink(m_root / "sub", m_root / "link");
    }

    Names Find(const std::string& pattern, unsigned flags) {
        CDiskFound found(m_root);
        FileFindFiles((m_root.u16string() + u"/" + fs::path(pattern).u16string()).c_str(), flags,
                      &found);
        return found.Names();
    }
};

TEST_F(PosixDiskFind, PatternsAndFlags) {
    struct FindCase {
        const char* pattern;
        unsigned flags;
        Names names;
    };
    const unsigned files = FILE_FIND_FILES;
    // "*.*" and "noext.*" find "noext" because a trailing ".*" may match nothing. "Upper.TXT"
    // shows that case is ignored, and "link" counts as a folder because its target is one. A
    // missing folder gives an empty result, even with recursion.
    const FindCase cases[] = {
        {"*.txt", files, {"Upper.TXT", "a.txt"}},
        {"*.txt", files | FILE_FIND_HIDDEN, {".hidden.txt", "Upper.TXT", "a.txt"}},
        {"?.*", files, {"a.txt", "b.dat"}},
        {"*.*", files, {"Upper.TXT", "a.txt", "b.dat", "noext"}},
        {"noext.*", files, {"noext"}},
        {"*", FILE_FIND_DIRECTORIES, {"br[1]", "link", "sub"}},
        {"*", FILE_FIND_DIRECTORIES | FILE_FIND_HIDDEN, {".hiddendir", "br[1]", "link", "sub"}},
        {"br[1]/f[1].txt", files, {"br[1]/f[1].txt"}},
        {"sub", files, {}},
        {"sub", FILE_FIND_DIRECTORIES | FILE_FIND_SYSTEM, {"sub"}},
        {"missing/*", files | FILE_FIND_RECURSE, {}},
        {"", files, {}},
    };
    for (const FindCase& test : cases)
        EXPECT_EQ(Find(test.pattern, test.flags), test.names) << test.pattern << " " << test.flags;
}

TEST_F(PosixDiskFind, RecursionSkipsHiddenFoldersAndLinks) {
    // "**" searches every subdirectory, as the recursion flag does.
    const Names all = {"Upper.TXT", "a.txt",      "b.dat", "br[1]/f[1].txt", "noext",
                       "sub/c.txt", "sub/deeper/d.txt"};
    // The recursion passes the name pattern down unchanged, so "**" is found again at each level
    // and needs no flag.
    EXPECT_EQ(Find("**", FILE_FIND_FILES), all);
    EXPECT_EQ(Find("*", FILE_FIND_FILES | FILE_FIND_RECURSE), all);
    EXPECT_EQ(Find("*.txt", FILE_FIND_FILES | FILE_FIND_RECURSE | FILE_FIND_HIDDEN),
              (Names{".hidden.txt", ".hiddendir/e.txt", "Upper.TXT", "a.txt", "br[1]/f[1].txt",
                     "sub/c.txt", "sub/deeper/d.txt"}));
    // "link" is reported but not entered, so there is no "link/deeper".
    EXPECT_EQ(Find("**", FILE_FIND_DIRECTORIES),
              (Names{"br[1]", "link", "sub", "sub/deeper"}));
    // A folder without a match at the top is still searched below.
    EXPECT_EQ(Find("d.txt", FILE_FIND_FILES | FILE_FIND_RECURSE), Names{"sub/deeper/d.txt"});
}

TEST_F(PosixDiskFind, KindsAndSizes) {
    CDiskFound found(m_root);
    const std::u16string pattern = m_root.u16string() + u"/*";
    FileFindFiles(pattern.c_str(), FILE_FIND_FILES | FILE_FIND_DIRECTORIES | FILE_FIND_HIDDEN,
                  &found);
    EXPECT_EQ(found.m_kinds["a.txt"], FILE_KIND_FILE);
    EXPECT_EQ(found.m_kinds["sub"], FILE_KIND_DIRECTORY);
    EXPECT_EQ(found.m_kinds["link"], FILE_KIND_DIRECTORY);
    EXPECT_EQ(found.m_kinds[".hidden.txt"], FILE_KIND_FILE | FILE_KIND_HIDDEN);
    EXPECT_EQ(found.m_kinds[".hiddendir"], FILE_KIND_DIRECTORY | FILE_KIND_HIDDEN);
    // Each file of the tree contains its own relative path, so "a.txt" is 5 bytes long.
    EXPECT_EQ(found.m_sizes["a.txt"], 5u);
    EXPECT_EQ(found.m_sizes["sub"], 0u);
    // Both names start with a dot and would pass as hidden folders with these flags, so they must
    // be dropped before the flags are applied.
    EXPECT_FALSE(found.m_kinds.count("."));
    EXPECT_FALSE(found.m_kinds.count(".."));
}

TEST_F(PosixDiskFind, RelativePatternsReportRelativePaths) {
    const fs::path saved = fs::current_path();
    fs::current_path(m_root / "sub");
    CDiskFound found("");
    // The pattern has no folder part: the current directory is listed, but the reported paths get
    // no "." in front.
    FileFindFiles(u"*.txt", FILE_FIND_FILES | FILE_FIND_RECURSE, &found);
    fs::current_path(saved);
    EXPECT_EQ(found.Names(), (Names{"c.txt", "deeper/d.txt"}));
}

TEST_F(PosixDiskFind, FailuresAreLoggedAndAsserted) {
    CLogCatcher log;
    const std::u16string tooLong = m_root.u16string() + u"/" + std::u16string(ENV_MAX_PATH, u'x');
    CDiskFound found(m_root);
    // Cleared so that the value checked below can come only from this search.
    errno = 0;
    FileFindFiles(tooLong.c_str(), FILE_FIND_FILES, &found);
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"FileFindFiles(" + tooLong + u") failed 0x24"});
    log.Clear();
    // A missing folder is an ordinary empty result, so nothing is logged for it.
    FileFindFiles((m_root.u16string() + u"/missing/*").c_str(), FILE_FIND_FILES, &found);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(found.m_kinds.empty());

    CAssertCatcher catcher;
    FileFindFiles(nullptr, FILE_FIND_FILES, &found);
    FileFindFiles(u"*", FILE_FIND_FILES, nullptr);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"pattern", "notify"}));
}
