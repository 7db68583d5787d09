/*
 * Tests the recorder through its public functions, with a fake clock and a temporary folder. The
 * recorder and its clock are process-wide, so the fixture installs the clock before each test and
 * puts both back afterwards. A test enables the rings, posts events, then checks the slots, the
 * write index or the capture file on disk. Frame lengths come from moving the fake time between
 * the begin and end events, so nothing sleeps.
 */
#include "Services/PerfProfile/PerfProfile.h"

#include "Core/Platform/Common/Log.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestFiles.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

uint32_t s_ppTestNow = 0;

uint32_t PpTestClock() {
    return s_ppTestNow;
}

// Widens byte by byte, which is right only for ASCII, so the test folder's path must be ASCII.
std::u16string PpTestWide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Low byte first whatever the host's order: 0x400000 becomes 00 00 40 00.
void PpTestPut(std::vector<uint8_t>* out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out->push_back(uint8_t(value >> shift));
}

void PpTestTag(std::vector<uint8_t>* out, const char* tag, uint32_t length) {
    out->insert(out->end(), tag, tag + 4);
    PpTestPut(out, length);
}

// Subfolders are listed along with files, so an empty result means that nothing at all was
// created.
std::vector<std::string> PpTestFolderFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

class PerfProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.Valid());
        s_ppTestNow = 1000;
        PpProfileSetClock(PpTestClock);
    }
    // Runs even when a failed ASSERT leaves a test early; a recorder left enabled would make the
    // next test's enable fail.
    void TearDown() override {
        PpProfileDisable();
        PpProfileSetClock(nullptr);
    }
    std::string Root() const { return m_folder.Path(""); }

    CTestFolder m_folder{"perfprofile"};
};

TEST_F(PerfProfileTest, DisabledRecorderKeepsNothingAndWritesNothing) {
    EXPECT_FALSE(PpProfileIsEnabled());
    for (uint32_t kind = 0; kind < PP_EVENT_KINDS; ++kind) {
        // Kinds 4 and 5 are a frame's begin and end, so this step also plays a 150 ms frame.
        s_ppTestNow += 150;
        PpProfileEvent(kind, 100);
    }
    PpEvent event;
    EXPECT_FALSE(PpProfileGetEvent(0, &event));
    EXPECT_EQ(PpProfileEventWriteIndex(), 0u);
    EXPECT_TRUE(PpTestFolderFiles(Root()).empty());
}

TEST_F(PerfProfileTest, EnableRefusesEmptyRingsAndASecondEnable) {
    EXPECT_FALSE(PpProfileEnable(0, 1, u"x", 0, 10));
    EXPECT_FALSE(PpProfileEnable(1, 0, u"x", 0, 10));
    EXPECT_FALSE(PpProfileIsEnabled());
    EXPECT_TRUE(PpProfileEnable(1, 1, u"x", 0, 10));
    // Both sizes are valid here, so only the recorder being enabled already can cause the refusal.
    EXPECT_FALSE(PpProfileEnable(4, 4, u"x", 0, 10));
}

TEST_F(PerfProfileTest, CaptureIsWrittenFieldByField) {
    // Two slots for one event, so the golden file also covers an unused, all-zero record. With
    // both bounds excluded, the window 0 to 0 matches no frame length.
    ASSERT_TRUE(PpProfileEnable(2, 1, u"", 0, 0));
    PpProfileEvent(PP_EVENT_DX_BUFFER_ALLOC, 123);
    PpEvent posted;
    // The stack differs from build to build, so its addresses are read back instead of being
    // written into the golden bytes.
    ASSERT_TRUE(PpProfileGetEvent(0, &posted));
    const std::string path = m_folder.Path("sub/dir/capture.perf");
    ASSERT_TRUE(PpProfileWriteCapture(PpTestWide(path).c_str()));

    std::vector<uint8_t> golden;
    PpTestTag(&golden, "PERF", 8);
    PpTestPut(&golden, 0x400000);
    // The length counts the section's own tag and length word: 8 + 4 + 4 + 144 + 4 + 536 = 700. A
    // record is 268 bytes, three words and 64 addresses. The PERF length above stays 8 and leaves
    // out the image base that follows it.
    PpTestTag(&golden, "EVNT", 8 + 4 + 4 + 9 * 16 + 4 + 2 * 268);
    PpTestPut(&golden, 64);
    PpTestPut(&golden, 9);
    for (const char* name : {"DX_BUFFER_ALLOC", "DX_BUFFER_FREE", "DX_TEXTURE_ALLOC", "DX_TEXTURE_FREE",
                             "FRAME_BEGIN", "FRAME_END", "MEMORY_ALLOC", "MEMORY_FREE", "MEMORY_RESIZE"}) {
        // DX_TEXTURE_ALLOC fills all 16 bytes, so a name field has no guaranteed terminator.
        char field[16] = {};
        std::memcpy(field, name, std::strlen(name));
        golden.insert(golden.end(), field, field + 16);
    }
    // The ring's capacity, not the number of events posted.
    PpTestPut(&golden, 2);
    PpTestPut(&golden, 1);
    PpTestPut(&golden, PP_EVENT_DX_BUFFER_ALLOC);
    PpTestPut(&golden, 123);
    for (uint32_t address : posted.stack)
        PpTestPut(&golden, address);
    golden.insert(golden.end(), 268, 0);
    PpTestTag(&golden, "SAMP", 8 + 4 + 4 + 264);
    PpTestPut(&golden, 64);
    PpTestPut(&golden, 1);
    golden.insert(golden.end(), 264, 0);
    PpTestTag(&golden, "MMAP", 16);
    PpTestPut(&golden, 0);
    PpTestPut(&golden, 0);
    PpTestTag(&golden, "MDMP", 12);
    PpTestPut(&golden, 0);

    EXPECT_EQ(TestReadFile(path), golden);
}

TEST_F(PerfProfileTest, CaptureToAnUnopenablePathFails) {
    ASSERT_TRUE(PpProfileEnable(1, 1, u"", 0, 0));
    // A plain file stands where the capture needs a directory, so the path cannot be created.
    TestWriteFile(m_folder.Path("file"), {1});
    EXPECT_FALSE(PpProfileWriteCapture(PpTestWide(m_folder.Path("file/capture.perf")).c_str()));
}

TEST_F(PerfProfileTest, FrameInsideTheWindowWritesACaptureNamedAfterSequenceAndLength) {
    struct Case {
        uint32_t frameMs;
        const char* file;  // null: no capture
    };
    // The window is 100 to 1000 with both bounds excluded: 100 and 1000 write nothing, 101 and 999
    // do. Five allocations, the begin and the end make the end event number 7, hence "07"; each
    // enable restarts the numbering.
    const Case cases[] = {
        {1000, nullptr}, {100, nullptr}, {150, "hitch_07_150ms.perf"}, {101, "hitch_07_101ms.perf"},
        {999, "hitch_07_999ms.perf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameMs);
        CTestFolder folder("perfprofilecase");
        CLogCatcher log;
        const std::string prefix = folder.Path("hitch_");
        ASSERT_TRUE(PpProfileEnable(16, 2, PpTestWide(prefix).c_str(), 100, 1000));
        for (int i = 0; i < 5; ++i)
            PpProfileEvent(PP_EVENT_DX_TEXTURE_ALLOC, 64);
        PpProfileEvent(PP_EVENT_FRAME_BEGIN, 0);
        s_ppTestNow += c.frameMs;
        PpProfileEvent(PP_EVENT_FRAME_END, 0);
        PpEvent event;
        if (c.file) {
            EXPECT_EQ(PpTestFolderFiles(folder.Path("")), std::vector<std::string>{c.file});
            EXPECT_EQ(TestReadFile(folder.Path(c.file)).size(), 12u + (164 + 16 * 268) + (16 + 2 * 264) + 16 + 12);
            EXPECT_TRUE(log.Saw(LOG_SEVERITY_PERF, u"Hitch detected: " + PpTestWide(std::to_string(c.frameMs)) + u" ms"));
            // A hitch capture also empties the ring: the write index is back at 0 and slot 0 is
            // cleared.
            EXPECT_EQ(PpProfileEventWriteIndex(), 0u);
            ASSERT_TRUE(PpProfileGetEvent(0, &event));
            EXPECT_EQ(event.sequence, 0u);
        } else {
            EXPECT_TRUE(PpTestFolderFiles(folder.Path("")).empty());
            ASSERT_TRUE(PpProfileGetEvent(6, &event));
            EXPECT_EQ(event.sequence, 7u);
            EXPECT_EQ(event.kind, PP_EVENT_FRAME_END);
        }
        PpProfileDisable();
    }
}

TEST_F(PerfProfileTest, NameHasTwoDigitsAtLeast) {
    char16_t name[64];
    PpProfileFormatName(name, 64, u"p", 3, 5);
    EXPECT_EQ(std::u16string(name), u"p03_5ms.perf");
    PpProfileFormatName(name, 64, u"p", 123, 2000);
    EXPECT_EQ(std::u16string(name), u"p123_2000ms.perf");
}

TEST_F(PerfProfileTest, RingWrapsOverTheOldestEvent) {
    ASSERT_TRUE(PpProfileEnable(3, 1, u"", 0, 0));
    for (uint32_t value = 1; value <= 4; ++value)
        PpProfileEvent(PP_EVENT_DX_BUFFER_FREE, value * 10);
    // The fourth post overwrites slot 0, leaving the write index at 1, where the oldest event,
    // number 2, now sits.
    EXPECT_EQ(PpProfileEventWriteIndex(), 1u);
    PpEvent event;
    ASSERT_TRUE(PpProfileGetEvent(0, &event));
    EXPECT_EQ(event.sequence, 4u);
    EXPECT_EQ(event.value, 40u);
    ASSERT_TRUE(PpProfileGetEvent(1, &event));
    EXPECT_EQ(event.sequence, 2u);
    EXPECT_FALSE(PpProfileGetEvent(3, &event));
}

// Kept out of line so that it has a code range of its own for the stack check to find.
__attribute__((noinline)) void PpTestPoster() {
    PpProfileEvent(PP_EVENT_MEMORY_ALLOC, 1);
}

TEST_F(PerfProfileTest, AddressesAreImageBasePlusOffsetFromTheExecutable) {
    Dl_info info = {};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&PpTestPoster), &info), 0);
    const uintptr_t base = reinterpret_cast<uintptr_t>(info.dli_fbase);
    const uintptr_t poster = reinterpret_cast<uintptr_t>(&PpTestPoster);
    EXPECT_EQ(PpProfileCodeAddress(poster), uint32_t(0x400000 + (poster - base)));

    ASSERT_TRUE(PpProfileEnable(1, 1, u"", 0, 0));
    PpTestPoster();
    PpEvent event;
    ASSERT_TRUE(PpProfileGetEvent(0, &event));
    // The first stack entry is the entry address of PpProfileEvent itself, not a return address.
    EXPECT_EQ(event.stack[0], uint32_t(0x400000 + (reinterpret_cast<uintptr_t>(&PpProfileEvent) - base)));
    // Some frame returns into the poster.
    bool found = false;
    // A return address lies past the call, so it is above the function's start; 64 bytes is the
    // room allowed for this small body.
    for (uint32_t address : event.stack)
        found |= address > PpProfileCodeAddress(poster) && address < PpProfileCodeAddress(poster) + 64;
    EXPECT_TRUE(found);
}

}  // namespace
