/*
 * Checks the name table and the art root through their public functions. The table tests compare
 * pointers as well as text, because callers use a stored name's address as its identity. The art
 * root is one value kept for the process, so the fixture resets it around its tests, and RootWith
 * changes the variable, resets and reads, in that order. Expected roots are written with
 * backslashes even where the variable holds forward slashes.
 */
#include "Services/FileUtil/FileUtil.h"

#include "Core/Platform/Common/Env.h"
#include "Tests/TestEnvVar.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The program's form of a full path: "\" separators.
std::u16string FileUtilBackslashes(std::u16string path) {
    for (char16_t& ch : path) {
        if (ch == u'/')
            ch = u'\\';
    }
    return path;
}

// FileTableCreate leaves the table to its caller; deleting through the interface works because its
// destructor is virtual.
struct FileTableDeleter {
    void operator()(IFileTable* table) const { delete table; }
};
using FileTablePtr = std::unique_ptr<IFileTable, FileTableDeleter>;

}  // namespace

TEST(FileTable, InternKeepsTheFirstSpellingForEveryCase) {
    FileTablePtr table(FileTableCreate());
    // A writable array, so that the caller's text can be changed after the call.
    char16_t name[] = u"Maps/Miller's Ford.map";
    const char16_t* stored = table->Intern(name);
    ASSERT_NE(nullptr, stored);
    EXPECT_NE(name, stored);  // a copy, not the caller's text
    // If the table had kept the caller's pointer, the stored name would now read "Xaps/...".
    name[0] = u'X';
    EXPECT_EQ(std::u16string(u"Maps/Miller's Ford.map"), stored);
    EXPECT_EQ(stored, table->Intern(u"maps/miller's ford.MAP"));
    EXPECT_EQ(stored, table->Intern(u"Maps/Miller's Ford.map"));
    // One character shorter than the stored name: a prefix has to count as another name.
    const char16_t* other = table->Intern(u"Maps/Miller's Ford.ma");
    EXPECT_NE(stored, other);
    EXPECT_EQ(std::u16string(u"Maps/Miller's Ford.ma"), other);
    EXPECT_EQ(nullptr, table->Intern(nullptr));
    // The empty name is stored like any other: a non-null pointer to empty text, and the same
    // pointer each time.
    EXPECT_EQ(std::u16string(), table->Intern(u""));
    EXPECT_EQ(table->Intern(u""), table->Intern(u""));
}

TEST(FileTable, ManyNamesStayFoundAsTheTableGrows) {
    // Names longer than a heap block get blocks of their own; the table's
    // slots double along the way.
    FileTablePtr table(FileTableCreate());
    // The expected texts are kept beside the returned pointers, so that both can be checked once
    // the table has grown.
    std::vector<std::u16string> names;
    std::vector<const char16_t*> stored;
    for (unsigned i = 0; i < 2000; ++i) {
        std::u16string name = TestWiden("Art/Textures/T" + std::to_string(i) + ".dds");
        // Adds 100 to 149 characters to every seventh name: i = 7 adds 107, i = 49 adds 149.
        if (i % 7 == 0)
            name += std::u16string(100 + i % 50, u'x');
        names.push_back(name);
        stored.push_back(table->Intern(name.c_str()));
        ASSERT_NE(nullptr, stored.back());
    }
    // Runs after the last insertion, so a name lost or moved by any growth on the way shows here.
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(names[i], stored[i]);
        std::u16string upper = names[i];
        for (char16_t& ch : upper) {
            if (ch >= u'a' && ch <= u'z')
                ch = char16_t(ch - 32);
        }
        // The upper-case spelling must lead back to the first pointer, not to a new copy.
        EXPECT_EQ(stored[i], table->Intern(upper.c_str()));
    }
}

TEST(FileTable, ClearForgetsEveryName) {
    FileTablePtr table(FileTableCreate());
    // Several rounds, because a cleared table has to take and find names again.
    for (unsigned round = 0; round < 3; ++round) {
        const char16_t* first = table->Intern(u"A.txt");
        const char16_t* second = table->Intern(u"B.txt");
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        EXPECT_NE(first, second);
        EXPECT_EQ(first, table->Intern(u"a.TXT"));
        // From here first and second point at released names, so they are not compared with later
        // results.
        table->Clear();
        // Stored again with the spelling of the first call after the clear.
        const char16_t* again = table->Intern(u"a.txt");
        EXPECT_EQ(std::u16string(u"a.txt"), again);
        EXPECT_EQ(again, table->Intern(u"A.txt"));
        table->Clear();
    }
    // Destroyed with names in it.
    table->Intern(u"C.txt");
}

// --- Art root ----------------------------------------------------------------------

class ArtRoot : public ::testing::Test {
protected:
    // A root read by an earlier test would otherwise still answer here; the reset in TearDown
    // keeps this test's root from the next one.
    void SetUp() override { ArtRootReset(); }
    void TearDown() override { ArtRootReset(); }

    // The root read afresh with "ArtRoot2" set to value (unset for nullopt).
    static std::u16string RootWith(const std::optional<std::string>& value) {
        if (value)
            setenv("ArtRoot2", value->c_str(), 1);
        else
            unsetenv("ArtRoot2");
        // Has to follow the change of the variable and precede the read: without it ArtRootGet
        // returns the root it already holds.
        ArtRootReset();
        return ArtRootGet();
    }

    CTestEnvVar m_artRoot{"ArtRoot2"};
};

TEST_F(ArtRoot, DefaultWhenUnsetOrEmpty) {
    EXPECT_EQ(std::u16string(u"R:\\"), RootWith(std::nullopt));
    EXPECT_EQ(std::u16string(u"R:\\"), RootWith(std::string()));
}

TEST_F(ArtRoot, FolderMadeAbsoluteWithATrailingBackslash) {
    const std::u16string cwd = FileUtilBackslashes(
        TestWiden(std::filesystem::current_path().string()));
    // In the file system's top folder the path is a lone backslash already, and a second one would
    // make the expected root wrong.
    const std::u16string base = cwd == u"\\" ? cwd : cwd + u"\\";
    struct Case {
        std::string value;
        std::u16string root;
    };
    // Relative values start at the working directory. Doubled slashes, "." and ".." are resolved,
    // so "/srv//art/./x/.." ends as "\srv\art\", and a value that ends in a slash gets no second
    // separator.
    const Case cases[] = {
        {"ArtSource", base + u"ArtSource\\"},
        {"Art/Source/", base + u"Art\\Source\\"},
        {"/srv/art", u"\\srv\\art\\"},
        {"/srv//art/./x/..", u"\\srv\\art\\"},
        {"/srv/art/", u"\\srv\\art\\"},
        {"/", u"\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.root, RootWith(c.value));
    }
}

TEST_F(ArtRoot, FolderThatDoesNotFitGivesTheDefault) {
    // 259 characters: a full path that fits, but not with its backslash.
    EXPECT_EQ(std::u16string(u"R:\\"), RootWith("/" + std::string(258, 'a')));
    // 258 characters and the added backslash make 259, the longest root accepted here; one letter
    // more, as above, gives the default.
    EXPECT_EQ(std::u16string(u"\\") + std::u16string(257, u'a') + u"\\",
              RootWith("/" + std::string(257, 'a')));
    // Longer than the variable may be.
    EXPECT_EQ(std::u16string(u"R:\\"), RootWith("/" + std::string(300, 'a')));
}

TEST_F(ArtRoot, ReadOnceAndKept) {
    EXPECT_EQ(std::u16string(u"\\srv\\art\\"), RootWith("/srv/art"));
    // No reset follows this change, so the root read before must be returned.
    setenv("ArtRoot2", "/elsewhere", 1);
    EXPECT_EQ(std::u16string(u"\\srv\\art\\"), ArtRootGet());
}

TEST_F(ArtRoot, MakePathJoinsTheRoot) {
    // Called only to put the default root "R:\" in place.
    RootWith(std::nullopt);
    char16_t out[260];
    ArtRootMakePath(u"Maps/Town.map", 260, out);
    EXPECT_EQ(std::u16string(u"R:\\Maps\\Town.map"), out);
    // A leading backslash neither replaces the root nor doubles the separator.
    ArtRootMakePath(u"\\Maps\\Town.map", 260, out);
    EXPECT_EQ(std::u16string(u"R:\\Maps\\Town.map"), out);
    // The capacity counts the terminator: 8 leaves room for the seven characters of "R:\Maps".
    ArtRootMakePath(u"Maps/Town.map", 8, out);
    EXPECT_EQ(std::u16string(u"R:\\Maps"), out);
}

TEST_F(ArtRoot, StripPathRemovesTheRootWhateverItsCase) {
    RootWith(std::nullopt);
    struct Case {
        const char16_t* path;
        unsigned capacity;
        const char16_t* expected;
    };
    // "R:" lacks the root's backslash and so stays whole. A capacity of 5 leaves four characters
    // of the result, counted after the root is removed: "Maps" in one case, "C:\M" where nothing
    // is removed.
    const Case cases[] = {
        {u"r:\\maps\\town.map", 260, u"maps\\town.map"},
        {u"R:\\Maps\\Town.map", 260, u"Maps\\Town.map"},
        {u"R:/Maps/Town.map", 260, u"Maps/Town.map"},
        {u"R:\\", 260, u""},
        {u"C:\\Maps\\Town.map", 260, u"C:\\Maps\\Town.map"},
        {u"R:", 260, u"R:"},
        {u"Maps\\Town.map", 260, u"Maps\\Town.map"},
        {u"R:\\Maps\\Town.map", 5, u"Maps"},
        {u"C:\\Maps\\Town.map", 5, u"C:\\M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path, c.path + std::u16string(c.path).size()));
        // Filled beforehand, so that the empty result for "R:\" has to be written by the call.
        char16_t out[260] = u"untouched";
        ArtRootStripPath(c.path, c.capacity, out);
        EXPECT_EQ(std::u16string(c.expected), out);
    }
}

TEST_F(ArtRoot, StripPathWritesNothingWhenTheRootDoesNotFit) {
    RootWith(std::nullopt);  // "R:\", three characters
    // 3 is the edge: it holds the root's characters but not the terminator as well.
    for (const unsigned capacity : {0u, 1u, 3u}) {
        SCOPED_TRACE(capacity);
        char16_t out[8] = u"same";
        ArtRootStripPath(u"R:\\Maps", capacity, out);
        EXPECT_EQ(std::u16string(u"same"), out);
    }
    // 4 holds the root and its terminator, so the call goes ahead, and the remaining "Maps" is cut
    // to three characters.
    char16_t out[8] = u"same";
    ArtRootStripPath(u"R:\\Maps", 4, out);
    EXPECT_EQ(std::u16string(u"Map"), out);
}

TEST_F(ArtRoot, StripUndoesMakeUnderAFolderRoot) {
    const std::u16string root = RootWith("/srv/Art");
    char16_t full[260];
    ArtRootMakePath(u"maps/Town.map", 260, full);
    EXPECT_EQ(root + u"maps\\Town.map", full);
    char16_t stripped[260];
    ArtRootStripPath(full, 260, stripped);
    EXPECT_EQ(std::u16string(u"maps\\Town.map"), stripped);
    // The system's own form of the same path, in other letter case.
    ArtRootStripPath(u"/SRV/art/maps/Town.map", 260, stripped);
    // Only the root is removed; what follows keeps its forward slash.
    EXPECT_EQ(std::u16string(u"maps/Town.map"), stripped);
    // "Artwork" begins with "Art", but the root ends in a separator, which the "w" does not match.
    ArtRootStripPath(u"/srv/Artwork/x", 260, stripped);
    EXPECT_EQ(std::u16string(u"/srv/Artwork/x"), stripped);
}
