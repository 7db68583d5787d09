/*
 * Checks the leak report from both ends: by calling the notifier directly, and by destroying an
 * arena whose allocator reports a fixed list of blocks. Each test points the user data folder at a
 * fresh temporary folder, so "MemLeak.log" starts out missing and can be read back whole. Line
 * numbers run on through the life of the process, so tests read the first number from the log and
 * count from there. Expected lines are built with the C library and compared byte for byte.
 */
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/MemAllocator.h"
#include "Core/Platform/Common/MemAllocatorTracking.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct LeakTestBlock {
    uintptr_t address;
    unsigned bytes;
    // Borrowed, so the text must outlive the report.
    const char* file;
    int line;
};

// An allocator that owns nothing and reports a fixed list of blocks.
class CLeakTestAllocator final : public Platform::CBaseAllocator {
public:
    // Takes its own copy of the list, so the caller's vector need not outlive the arena.
    CLeakTestAllocator(unsigned arena, std::vector<LeakTestBlock> blocks)
        : CBaseAllocator(arena, MEM_ARENA_NONE), m_blocks(std::move(blocks)) {}

    void* Alloc(unsigned, unsigned, bool, const char*, int, unsigned, unsigned) override {
        return nullptr;
    }
    void Free(void*) override {}
    bool TryFree(void*) override { return false; }
    bool ResizeInPlace(void*, unsigned) override { return false; }
    unsigned GetSize(const void*) override { return 0; }
    bool Owns(const void*) override { return false; }
    // The one override that does any work: it hands over the blocks in list order, which fixes the
    // order of the lines in the log.
    void DumpAllocations(IMemDumpNotify* notify) override {
        for (const LeakTestBlock& block : m_blocks)
            notify->OnAllocation(reinterpret_cast<const void*>(block.address), block.bytes,
                                 block.file, block.line);
    }

private:
    std::vector<LeakTestBlock> m_blocks;
};

// A temporary user data folder for the life of the object.
class CLeakTestFolder {
public:
    CLeakTestFolder() {
        // A writable array, because mkdtemp replaces the six X's in place with the name it chose.
        char pattern[] = "/tmp/MemLeakTestXXXXXX";
        m_path = mkdtemp(pattern);
        // Widens byte by byte, which is correct because the path is plain ASCII.
        const std::u16string wide(m_path.begin(), m_path.end());
        EXPECT_TRUE(PlatformSetUserDataPath(wide.c_str()));
    }
    ~CLeakTestFolder() {
        char16_t folder[ENV_MAX_PATH];
        PlatformGetExeDirectory(ENV_MAX_PATH, folder);
        // The setting moves away from the folder before the folder is deleted, so later reports do
        // not aim at a path that is gone.
        PlatformSetUserDataPath(folder);
        std::filesystem::remove_all(m_path);
    }

    std::string LogPath() const { return m_path + "/MemLeak.log"; }
    bool LogExists() const { return std::filesystem::exists(LogPath()); }
    // Gives an empty string when the file does not exist.
    std::string ReadLog() const {
        std::ifstream file(LogPath(), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::u16string WideLogPath() const {
        // The path as the path helpers write it.
        std::u16string wide;
        // "/tmp/a" becomes "\tmp\a", the form in which the error message shows the path.
        for (char c : LogPath())
            wide += c == '/' ? u'\\' : char16_t(c);
        return wide;
    }

private:
    std::string m_path;
};

// The line the C library writes for a block, numbered from the first line.
std::string LeakTestLine(int number, const LeakTestBlock& block) {
    // Longer than the 512-byte buffer of the report, so a cut line can be compared with the start
    // of a longer one.
    char text[600];
    // Spells out the expected form of an address: 16 upper-case hex digits with leading zeros, so
    // 0x10 gives 0000000000000010.
    snprintf(text, sizeof(text), "%d offset %016" PRIXPTR " size %u %s:%d\n", number, block.address,
             block.bytes, block.file, block.line);
    return text;
}

// The number that starts the file's first line.
int LeakTestFirstNumber(const std::string& log) {
    // atoi stops at the blank after the number. An empty log gives 0.
    return atoi(log.c_str());
}

// One call is one report. The notifier closes its file on return, so the log can be read straight
// after.
void LeakTestReport(const std::vector<LeakTestBlock>& blocks) {
    Platform::CLeakCheckNotify notify;
    for (const LeakTestBlock& block : blocks)
        notify.OnAllocation(reinterpret_cast<const void*>(block.address), block.bytes, block.file,
                            block.line);
}

// Replaces arena "Effects DX" with a reporting allocator, destroys it, and
// puts the tracking arena back.
void LeakTestDestroyReportingArena(const std::vector<LeakTestBlock>& blocks) {
    // The id must be free before it can be registered again.
    MemArenaDestroy(MEM_ARENA_EFFECTS_DX);
    void* storage = MemArenaRegister(u"Leak test", MEM_ARENA_EFFECTS_DX, MEM_ARENA_NONE);
    // A failed ASSERT_NE returns from the function, which is why this helper returns void.
    ASSERT_NE(storage, nullptr);
    // The allocator is built inside the storage that the arena hands out, so it has to fit there.
    static_assert(sizeof(CLeakTestAllocator) <= MEM_ARENA_STORAGE_BYTES);
    MemArenaSetAllocator(MEM_ARENA_EFFECTS_DX,
                         new (storage) CLeakTestAllocator(MEM_ARENA_EFFECTS_DX, blocks));
    // This is the destruction under test: the leak check runs while the reporting allocator is
    // still in place.
    MemArenaDestroy(MEM_ARENA_EFFECTS_DX);
    // Later tests and other code expect the arena to exist.
    MemArenaCreateTracking(u"Effects DX", MEM_ARENA_EFFECTS_DX);
}

// The second block covers the extremes: the size is the largest 32-bit value and prints as
// 4294967295, and the line number is negative and prints as -1.
const std::vector<LeakTestBlock> LEAK_TEST_BLOCKS = {
    {0x7F00DEADBEE0, 48, "Engine/Gr/Texture.cpp", 120},
    {0x10, 0xFFFFFFFF, "Core/Platform/Common/Mem.cpp", -1},
};

TEST(MemLeakReport, WritesOneNumberedLinePerAllocation) {
    CLeakTestFolder folder;
    LeakTestReport(LEAK_TEST_BLOCKS);
    const std::string log = folder.ReadLog();
    // Earlier reports have moved the counter, so the start is read and not assumed to be 0.
    const int first = LeakTestFirstNumber(log);
    EXPECT_EQ(log, LeakTestLine(first, LEAK_TEST_BLOCKS[0]) +
                       LeakTestLine(first + 1, LEAK_TEST_BLOCKS[1]));

    // The numbering goes on across reports; a new report replaces the file.
    LeakTestReport({LEAK_TEST_BLOCKS[1]});
    // Equality with a single line shows that the two old lines are gone, while its number follows
    // them.
    EXPECT_EQ(folder.ReadLog(), LeakTestLine(first + 2, LEAK_TEST_BLOCKS[1]));
}

TEST(MemLeakReport, AReportWithoutAllocationsCreatesNoFile) {
    CLeakTestFolder folder;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // report runs.
    std::ofstream(folder.LogPath()) << "old report\n";
    LeakTestReport({});
    // The file is opened at the first allocation, so an empty report leaves even an old log
    // untouched.
    EXPECT_EQ(folder.ReadLog(), "old report\n");
    std::filesystem::remove(folder.LogPath());
    LeakTestDestroyReportingArena({});
    EXPECT_FALSE(folder.LogExists());
}

TEST(MemLeakReport, ALongLineIsCutButEndsItsLine) {
    CLeakTestFolder folder;
    // With 600 characters the name alone overflows the 512-byte line buffer.
    const std::string longName(600, 'x');
    LeakTestReport({{0x20, 16, longName.c_str(), 7}, {0x30, 32, "b.cpp", 8}});
    const std::string log = folder.ReadLog();
    const size_t firstEnd = log.find('\n');
    // The buffer holds 511 characters and a terminator. The last of them, at index 510, is
    // overwritten with the line end, so 510 characters of the real line remain.
    ASSERT_EQ(firstEnd, 510u);
    const int first = LeakTestFirstNumber(log);
    EXPECT_EQ(log.substr(0, firstEnd + 1),
              LeakTestLine(first, {0x20, 16, longName.c_str(), 7}).substr(0, 510) + "\n");
    // The next line starts right after the cut one and has the following number.
    EXPECT_EQ(log.substr(firstEnd + 1), LeakTestLine(first + 1, {0x30, 32, "b.cpp", 8}));
}

TEST(MemLeakReport, AFileThatCannotBeCreatedLogsOnceAndWritesNothing) {
    CLeakTestFolder folder;
    // A report that succeeds shows where the numbering stands before the failure.
    LeakTestReport({LEAK_TEST_BLOCKS[0]});
    const int before = LeakTestFirstNumber(folder.ReadLog());
    std::filesystem::remove(folder.LogPath());
    // A directory of the same name makes opening for writing fail with EISDIR, whatever rights the
    // user has.
    std::filesystem::create_directory(folder.LogPath());
    {
        CLogCatcher log;
        LeakTestReport(LEAK_TEST_BLOCKS);
        const std::string error = std::to_string(EISDIR);
        // Two blocks are reported but one error is expected, since the notifier remembers the
        // failure and does not try again.
        EXPECT_EQ(
            log.Texts(LOG_SEVERITY_ERROR),
            std::vector<std::u16string>{u"Unable to create file '" + folder.WideLogPath() + u"' (" +
                                        std::u16string(error.begin(), error.end()) + u")"});
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.LogPath()));

    // The failed report numbered no line.
    std::filesystem::remove(folder.LogPath());
    LeakTestReport({LEAK_TEST_BLOCKS[0]});
    // If the last good line was number n, this one is n + 1, though two allocations were reported
    // in between.
    EXPECT_EQ(LeakTestFirstNumber(folder.ReadLog()), before + 1);
}

TEST(MemLeakReport, DestroyingAnArenaReportsItsLiveAllocations) {
    CLeakTestFolder folder;
    LeakTestDestroyReportingArena(LEAK_TEST_BLOCKS);
    const std::string log = folder.ReadLog();
    const int first = LeakTestFirstNumber(log);
    EXPECT_EQ(log, LeakTestLine(first, LEAK_TEST_BLOCKS[0]) +
                       LeakTestLine(first + 1, LEAK_TEST_BLOCKS[1]));
    // Shows that the helper put the tracking arena back under its own name.
    EXPECT_EQ(std::u16string(MemArenaGetName(MEM_ARENA_EFFECTS_DX)), u"Effects DX");
}

// The standard allocators report nothing, so destroying them writes no file.
TEST(MemLeakReport, StandardArenasReportNothing) {
    CLeakTestFolder folder;
    MemArenaDestroy(MEM_ARENA_COLLISION);
    // Put back at once, because the arena is shared by the whole process.
    MemArenaCreateTlsf(u"Collision", MEM_ARENA_COLLISION, MEM_ARENA_DEFAULT, 0x1E00000);
    const void* resource = reinterpret_cast<const void*>(uintptr_t{0x2000});
    MemTrack(resource, MEM_ARENA_CHAR_DX, 64, __FILE__, __LINE__, MEM_CATEGORY_PLATFORM);
    // Called directly while the resource is still recorded, so the arena has a live record and yet
    // no file may appear.
    MemArenaLeakCheck(MEM_ARENA_CHAR_DX);
    // Removes the made-up address, so it does not stay in the arena's statistics.
    MemUntrack(resource);
    EXPECT_FALSE(folder.LogExists());
}

TEST(MemLeakReportDeathTest, NoReportWhileAFatalErrorIsReported) {
    // Runs in a child process, so the fatal flag set there does not silence reports in other
    // tests. The inner block ends before _exit, which runs no destructors, so the temporary folder
    // is still removed; the result is carried out in a variable and becomes exit code 2 or 0.
    EXPECT_EXIT(
        {
            bool written;
            {
                CLeakTestFolder folder;
                MemSetFatalFlag();
                LeakTestDestroyReportingArena(LEAK_TEST_BLOCKS);
                written = folder.LogExists();
            }
            _exit(written ? 2 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
