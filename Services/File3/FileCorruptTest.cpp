/*
 * Checks corruption reports through the files they leave on disk. A fixture points the user data
 * folder at a new temporary folder, each test files one or two reports, and the log and dumps are
 * read back and compared byte for byte. The returned Xid links the two: it names the dump and ends
 * the log entry. The cases cover a single report, two in a row, a log that already exists and a
 * folder that is gone.
 */
#include "Services/File3/FileCorrupt.h"

#include "Core/Platform/Common/Env.h"
#include "Tests/TestText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Binary mode keeps the \r\n line ends and zero bytes as they are on disk. A file that cannot be
// opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string DumpName(uint32_t xid) {
    char name[32];
    std::snprintf(name, sizeof name, "Corrupt-%08x.dat", xid);
    return name;
}

// The user data folder is a fresh temporary folder during each test.
class FileCorrupt : public ::testing::Test {
protected:
    // The old folder is saved before the switch so that TearDown can put it back for later tests.
    void SetUp() override {
        PlatformGetUserDataPath(ENV_MAX_PATH, m_oldFolder);
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/FileCorruptXXXXXX";
        m_root = mkdtemp(pattern);
        ASSERT_TRUE(PlatformSetUserDataPath(TestWiden(m_root.string()).c_str()));
    }
    void TearDown() override {
        PlatformSetUserDataPath(m_oldFolder);
        std::filesystem::remove_all(m_root);
    }

    char16_t m_oldFolder[ENV_MAX_PATH] = {};
    std::filesystem::path m_root;
};

}  // namespace

TEST_F(FileCorrupt, EntryAndDumpOfOneBlock) {
    // The length is given because the text holds a zero byte: 11 + 1 + 11 = 23. Without it the
    // string would end at the zero, and the test could not show that dumps keep such bytes.
    const std::string block("block bytes\0with a zero", 23);
    const FileCorruptRecord record = {CORRUPT_REASON_DECODE, 0x1234, 2, 70000, 65536,
                                      uint32_t(block.size()), block.data(), 8, 65524};
    const uint32_t xid = FileCorruptReport(record);

    char expected[512];
    std::snprintf(expected, sizeof expected,
                  "Reason: 100\r\nFileId: 0x00001234 (2)\r\nTotalBytes: 70000\r\n"
                  "BlockOffset: 65536\r\nBlockBytes: %u\r\nDecodeOffset: 8\r\n"
                  "DecodeBytes: 65524\r\nXid: 2-0x%08x\r\n\r\n",
                  unsigned(block.size()), xid);
    EXPECT_EQ(expected, ReadAll(m_root / "CorruptArchive.log"));
    EXPECT_EQ(block, ReadAll(m_root / DumpName(xid)));
}

// Both reports may fall in the same millisecond, so this also checks that their Xids, and with
// them the dump names, differ.
TEST_F(FileCorrupt, TwoReportsAppendTwoEntriesAndTwoDumps) {
    const std::string first(65536, 'a');
    const std::string second = "xyz";
    // A random-access block: total, block and decode bytes are its size.
    const FileCorruptRecord a = {CORRUPT_REASON_RANDOM_CRC, 7, 0, 65536, 0, 65536, first.data(),
                                 0, 65536};
    const FileCorruptRecord b = {CORRUPT_REASON_CRC, 8, 1, 9, 9, 3, second.data(), 0, 0};
    const uint32_t xidA = FileCorruptReport(a);
    const uint32_t xidB = FileCorruptReport(b);
    ASSERT_NE(xidA, xidB);

    const std::string log = ReadAll(m_root / "CorruptArchive.log");
    char xidText[32];
    std::snprintf(xidText, sizeof xidText, "Xid: 2-0x%08x\r\n\r\n", xidA);
    const size_t endA = log.find(xidText);
    ASSERT_NE(std::string::npos, endA);
    std::snprintf(xidText, sizeof xidText, "Xid: 2-0x%08x\r\n\r\n", xidB);
    const size_t endB = log.find(xidText);
    ASSERT_NE(std::string::npos, endB);
    EXPECT_LT(endA, endB);
    // Position 0 shows that the first entry starts the log with nothing before it.
    EXPECT_EQ(0u, log.find("Reason: 10\r\nFileId: 0x00000007 (0)\r\nTotalBytes: 65536\r\n"
                           "BlockOffset: 0\r\nBlockBytes: 65536\r\nDecodeOffset: 0\r\n"
                           "DecodeBytes: 65536\r\n"));
    // The second entry's Xid line must be the very end of the log.
    EXPECT_EQ(log.size(), endB + std::strlen(xidText));

    EXPECT_EQ(first, ReadAll(m_root / DumpName(xidA)));
    EXPECT_EQ(second, ReadAll(m_root / DumpName(xidB)));
}

TEST_F(FileCorrupt, ExistingLogIsKept) {
    {
        // The temporary stream is closed at the end of this statement, so the older entry is on
        // disk before the report opens the log.
        std::ofstream(m_root / "CorruptArchive.log", std::ios::binary) << "older entry\r\n";
    }
    const char byte = 'q';
    const uint32_t xid = FileCorruptReport({CORRUPT_REASON_HEADER, 1, 0, 5, 5, 1, &byte, 0, 0});
    const std::string log = ReadAll(m_root / "CorruptArchive.log");
    // The new entry must follow the old text directly, which shows that it was appended at the old
    // end of the file.
    EXPECT_EQ(0u, log.find("older entry\r\nReason: 2\r\n"));
    EXPECT_EQ("q", ReadAll(m_root / DumpName(xid)));
}

TEST_F(FileCorrupt, UnwritableFolderIsIgnored) {
    // The folder vanishes: nothing can be written, and the report returns.
    std::filesystem::remove_all(m_root);
    const char byte = 'q';
    // The result is not checked: the point is that the call comes back and does not create the
    // folder again.
    FileCorruptReport({CORRUPT_REASON_CRC, 1, 0, 5, 5, 1, &byte, 0, 0});
    EXPECT_FALSE(std::filesystem::exists(m_root / "CorruptArchive.log"));
}
