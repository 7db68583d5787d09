#include "Services/Path/Path.h"

#include "Core/Basics/Str.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::u16string PathTestWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::string PathTestNarrow(const char16_t* text) {
    std::string narrow;
    for (; *text; ++text)
        narrow += char(*text);
    return narrow;
}

// A fresh folder for each test, removed at the end.
class PathServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kx-path-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::u16string Wide(const std::string& relative) const {
        return PathTestWide((m_root / relative).string());
    }
    void MakeFile(const std::string& relative, const std::string& bytes) const {
        std::ofstream(m_root / relative, std::ios::binary) << bytes;
    }

    fs::path m_root;
};

struct PathCreateCase {
    const char* name;
    const char* before;  // a directory or file made first, or null
    bool beforeIsFile;
    const char* path;
    unsigned flags;
    unsigned result;
    bool isDirectory;  // whether path is a directory afterwards
};

const PathCreateCase PATH_CREATE_CASES[] = {
    {"existing, reported", "d", false, "d", PATH_CREATE_REPORT_EXISTING, DISK_DIR_ALREADY_EXISTS, true},
    {"existing, not reported", "d", false, "d", 0, DISK_DIR_CREATED, true},
    {"new", nullptr, false, "d", 0, DISK_DIR_CREATED, true},
    {"tree", nullptr, false, "a/b/c", PATH_CREATE_TREE, DISK_DIR_CREATED, true},
    {"existing tree, reported", "a", false, "a", PATH_CREATE_TREE | PATH_CREATE_REPORT_EXISTING,
     DISK_DIR_ALREADY_EXISTS, true},
    {"missing parent", nullptr, false, "a/b/c", 0, DISK_DIR_FAILED, false},
    {"name is a file", "f", true, "f", 0, DISK_DIR_FILE_EXISTS, false},
};

TEST_F(PathServiceTest, CreateDirectoryPassesResultCodes) {
    for (const PathCreateCase& c : PATH_CREATE_CASES) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_root / "a");
        fs::remove_all(m_root / "d");
        fs::remove_all(m_root / "f");
        if (c.before && c.beforeIsFile)
            MakeFile(c.before, "x");
        else if (c.before)
            fs::create_directories(m_root / c.before);
        EXPECT_EQ(PathCreateDirectory(Wide(c.path).c_str(), c.flags), c.result);
        EXPECT_EQ(fs::is_directory(m_root / c.path), c.isDirectory);
    }
}

TEST_F(PathServiceTest, RemoveDirectoryWithParentsStopsAtTheFirstThatHoldsAnotherEntry) {
    fs::create_directories(m_root / "keep/one/two/three");
    MakeFile("keep/other", "x");
    EXPECT_TRUE(PathRemoveDirectory(Wide("keep/one/two/three").c_str(), PATH_REMOVE_PARENTS));
    EXPECT_FALSE(fs::exists(m_root / "keep/one"));
    EXPECT_TRUE(fs::exists(m_root / "keep/other"));
    EXPECT_TRUE(fs::is_directory(m_root));
}

TEST_F(PathServiceTest, RemoveDirectoryTakesRelativePathsAndTrailingSeparators) {
    fs::create_directories(m_root / "keep/one/two");
    MakeFile("keep/other", "x");
    const fs::path current = fs::current_path();
    fs::current_path(m_root / "keep");
    const bool removed = PathRemoveDirectory(u"one/two/", PATH_REMOVE_PARENTS);
    fs::current_path(current);
    EXPECT_TRUE(removed);
    EXPECT_FALSE(fs::exists(m_root / "keep/one"));
    EXPECT_TRUE(fs::exists(m_root / "keep/other"));
}

TEST_F(PathServiceTest, RemoveDirectoryWithoutParentsLeavesThemAndFailsOnMissingOrFull) {
    fs::create_directories(m_root / "one/two");
    EXPECT_FALSE(PathRemoveDirectory(Wide("one").c_str(), 0));  // not empty
    EXPECT_TRUE(PathRemoveDirectory(Wide("one/two").c_str(), 0));
    EXPECT_TRUE(fs::is_directory(m_root / "one"));
    EXPECT_FALSE(PathRemoveDirectory(Wide("one/two").c_str(), PATH_REMOVE_PARENTS));
    EXPECT_TRUE(fs::is_directory(m_root / "one"));
}

TEST_F(PathServiceTest, ExePathAndFolderName) {
    char16_t exe[ENV_MAX_PATH];
    char16_t folder[ENV_MAX_PATH];
    PathGetExePath(exe, ENV_MAX_PATH);
    PathGetExeFolder(folder, ENV_MAX_PATH);
    const fs::path real = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(PathTestNarrow(exe), real.string());
    std::string expected = real.parent_path().string() + "/";
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(PathTestNarrow(folder), expected);

    const fs::path current = fs::current_path();
    fs::current_path(m_root);
    EXPECT_TRUE(PathSetCurrentToExeFolder());
    EXPECT_EQ(fs::current_path(), real.parent_path());
    fs::current_path(current);
}

TEST_F(PathServiceTest, ExePathAssertsOnNoDestination) {
    CAssertCatcher catcher;
    char16_t dest[4] = u"abc";
    PathGetExePath(nullptr, ENV_MAX_PATH);
    PathGetExeFolder(dest, 0);
    EXPECT_TRUE(catcher.Saw("dest"));
    EXPECT_TRUE(catcher.Saw("dstChars"));
    EXPECT_EQ(std::u16string(dest), u"abc");
}

TEST_F(PathServiceTest, FullPathOfARelativeName) {
    char16_t full[ENV_MAX_PATH];
    const fs::path current = fs::current_path();
    fs::current_path(m_root);
    const bool made = PathGetFullPath(full, u"a/../b", ENV_MAX_PATH);
    fs::current_path(current);
    EXPECT_TRUE(made);
    EXPECT_EQ(PathTestNarrow(full), (m_root / "b").string());
    EXPECT_FALSE(PathGetFullPath(full, u"", ENV_MAX_PATH));
}

TEST_F(PathServiceTest, FindFilesListsMatchesWithSizeAndKind) {
    MakeFile("one.dat", "12345");
    MakeFile("two.dat", "");
    MakeFile("three.txt", "abc");
    fs::create_directories(m_root / "sub.dat");
    TFArray<PathFindRecord> records;
    records.SetGrowSize(4);
    PathFindFiles(&records, Wide("*.dat").c_str(), FILE_FIND_FILES);
    EXPECT_GE(records.GrowSize(), 64u);
    std::vector<std::pair<std::string, uint64_t>> found;
    for (const PathFindRecord& record : records) {
        EXPECT_EQ(record.kind & FILE_KIND_FILE, uint32_t(FILE_KIND_FILE));
        EXPECT_NE(record.lastWriteTime, 0u);
        const std::string path = PathTestNarrow(record.path);
        found.emplace_back(path.substr(path.find_last_of("/\\") + 1), record.size);
    }
    std::sort(found.begin(), found.end());
    const std::vector<std::pair<std::string, uint64_t>> expected = {{"one.dat", 5}, {"two.dat", 0}};
    EXPECT_EQ(found, expected);
}

TEST_F(PathServiceTest, FindFilesWithNoMatchLeavesTheArrayEmpty) {
    MakeFile("one.dat", "1");
    TFArray<PathFindRecord> records;
    PathFindFiles(&records, Wide("*.none").c_str(), FILE_FIND_FILES | FILE_FIND_DIRECTORIES);
    EXPECT_EQ(records.Count(), 0u);
}

}  // namespace
