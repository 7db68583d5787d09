/*
 * Runs tool-file extraction against a real temporary folder and checks what ends up on disk. The
 * fixture points the ArtRoot2 variable at an "art" folder inside it; the tests then fill a
 * CToolFsManager or build a pack, extract, and compare file contents, the returned value and the
 * Error lines. A result of 1 means the run went through, even if names were refused or nothing was
 * written, and 0 means it stopped early.
 */
#include "Engine/Map/ToolFs/ToolFsManager.h"
#include "Engine/Map/ToolFs/ToolFsTestUtil.h"

#include "Core/Platform/Common/Env.h"
#include "Services/FileUtil/FileUtil.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestEnvVar.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A temporary folder holding the art root "art" and nothing else.
class ToolFsExtract : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X characters, so the pattern has to be a
        // writable array.
        char pattern[] = "/tmp/ToolFsExtractXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_temp = pattern;
        fs::create_directory(m_temp / "art");
        // The variable has to be set before ArtRootReset, so that the root looked up afterwards is
        // this test's folder.
        setenv("ArtRoot2", (m_temp / "art").c_str(), 1);
        ArtRootReset();
    }
    void TearDown() override {
        ArtRootReset();
        fs::remove_all(m_temp);
    }

    fs::path Art(const std::string& name) const { return m_temp / "art" / name; }

    static std::string Contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Put(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    // Every file below the temporary folder, relative to it.
    std::vector<std::string> AllFiles() const {
        std::vector<std::string> files;
        // The walk starts one level above the art root, so a file written to "../escape.txt" would
        // show up in the list.
        for (const auto& entry : fs::recursive_directory_iterator(m_temp)) {
            if (entry.is_regular_file())
                files.push_back(fs::relative(entry.path(), m_temp).string());
        }
        // Directory iteration has no specified order; sorting lets callers compare with a fixed
        // list.
        std::sort(files.begin(), files.end());
        return files;
    }

    fs::path m_temp;
    CTestEnvVar m_artRoot{"ArtRoot2"};
};

TEST_F(ToolFsExtract, WritesFilesBelowTheArtRootMakingTheirFolders) {
    CToolFsManager files;
    // The length is passed separately because the data holds a zero byte, which would end a plain
    // C string after two bytes.
    files.Write(u"Tools/Deep/Cube.dat", "\x01\x02\x00\x03", 4);
    files.Write(u"top.txt", "top", 3);
    files.Write(u"Tools\\Back.txt", "back", 4);
    files.Write(u"empty.bin", nullptr, 0);
    EXPECT_EQ(files.Extract(0), 1u);
    EXPECT_EQ(Contents(Art("Tools/Deep/Cube.dat")), std::string("\x01\x02\x00\x03", 4));
    EXPECT_EQ(Contents(Art("top.txt")), "top");
    EXPECT_EQ(Contents(Art("Tools/Back.txt")), "back");
    EXPECT_TRUE(fs::is_regular_file(Art("empty.bin")));
    EXPECT_EQ(fs::file_size(Art("empty.bin")), 0u);
}

TEST_F(ToolFsExtract, OnlyAStoredCopyNewerThanTheDiskCopyIsWritten) {
    Put(Art("same.txt"), "disk");
    Put(Art("older.txt"), "disk");
    Put(Art("newer.txt"), "disk");
    const uint64_t diskTime = DiskFileGetWriteTime(TestWiden(Art("same.txt").string()).c_str());
    // A zero here would make the subtraction for older.txt wrap round to a huge time.
    ASSERT_NE(diskTime, 0u);
    // Only the time of same.txt is read. The other two disk files were written just after it, so
    // newer.txt needs a stored time well past diskTime to beat its own disk copy. For absent.txt,
    // 1 is the smallest time that beats the 0 of a missing file.
    IPackFile* pack = ToolFsTestPack({
        {u"same.txt", diskTime, "stored"},
        {u"older.txt", diskTime - 10'000'000, "stored"},
        {u"newer.txt", diskTime + 10'000'000, "stored"},
        {u"absent.txt", 1, "stored"},
    });
    EXPECT_EQ(ExtractToolFiles(pack, 0), 1u);
    EXPECT_EQ(Contents(Art("same.txt")), "disk");
    EXPECT_EQ(Contents(Art("older.txt")), "disk");
    EXPECT_EQ(Contents(Art("newer.txt")), "stored");
    EXPECT_EQ(Contents(Art("absent.txt")), "stored");
    pack->Release();
}

TEST_F(ToolFsExtract, ModeTwoWritesNothing) {
    CToolFsManager files;
    files.Write(u"a.txt", "a", 1);
    EXPECT_EQ(files.Extract(TOOL_FS_EXTRACT_NONE), 1u);
    EXPECT_TRUE(AllFiles().empty());
}

TEST_F(ToolFsExtract, NamesThatLeaveTheArtRootAreRefused) {
    // This name has no forbidden part and is refused for length alone: its 305 characters exceed
    // the 260 of the path buffer before the root is added.
    const std::u16string longName = u"deep/" + std::u16string(300, u'x');
    const char16_t* hostile[] = {
        u"../escape.txt", u"..\\escape.txt", u"sub/../../escape.txt", u"sub\\..\\..\\escape.txt",
        u"/tmp/escape.txt", u"\\escape.txt", u"C:\\escape.txt", u"C:escape.txt", u"sub/..",
        longName.c_str(),
    };
    for (const char16_t* name : hostile) {
        CToolFsManager files;
        files.Write(name, "evil", 4);
        // Written after the refused name, this file shows that a refusal does not end the run.
        files.Write(u"good.txt", "good", 4);
        CLogCatcher log;
        EXPECT_EQ(files.Extract(0), 1u);
        EXPECT_EQ(AllFiles(), (std::vector<std::string>{"art/good.txt"}));
        ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        // rfind with position 0 can match only at the start, so this checks the prefix and leaves
        // the name after it open.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR)[0].rfind(u"ToolFs refuses a file name outside the art root: ", 0),
                  0u);
        // The art root must be empty again for the next name, or a leftover good.txt would satisfy
        // the check without being written.
        fs::remove(Art("good.txt"));
    }
}

TEST_F(ToolFsExtract, StopsAtAFolderOrFileThatCannotBeMade) {
    // The two cases fail at different steps: "blocker" is a file, so no directory can be made
    // there, while "folder" has a valid parent but is itself a directory and cannot be opened for
    // writing.
    Put(Art("blocker"), "a file where a folder should be");
    fs::create_directory(Art("folder"));
    const struct {
        const char16_t* bad;
        const char16_t* message;
    } cases[] = {
        {u"blocker/inside.txt", u"ToolFs unable to create directory: "},
        {u"folder", u"ToolFs unable to open file for write: "},
    };
    for (const auto& c : cases) {
        CToolFsManager files;
        files.Write(u"first.txt", "first", 5);
        files.Write(c.bad, "bad", 3);
        files.Write(u"later.txt", "later", 5);
        CLogCatcher log;
        EXPECT_EQ(files.Extract(0), 0u);
        EXPECT_EQ(Contents(Art("first.txt")), "first");  // written before stays written
        EXPECT_FALSE(fs::exists(Art("later.txt")));
        ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR)[0].rfind(c.message, 0), 0u);
        // Otherwise the second case would find the first case's copy and pass without writing its
        // own.
        fs::remove(Art("first.txt"));
    }
}

}  // namespace
