/*
 * Checks the files opened through FileOpenAsync on real folders: error codes, sharing between
 * opens, sizes and times, and the order in which transfers, flushes and syncs run and report. An
 * operation gets an id, runs on the File thread pool, calls its notify object and then retires;
 * the tests wait on the reports, on the ids or on both. Flush and Sync are the ordering points,
 * while plain reads and writes may overtake one another when there are several threads. Tests that
 * need a single File thread or untouched counters run in a child process, and those that end in a
 * fatal report or a shutdown are death tests matched on stderr.
 */
#include "Core/Platform/Common/File.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Core/Platform/Common/Time.h"
#include "Core/Platform/Posix/PosixFileTestSupport.h"
#include "Tests/AssertCatcher.h"
#include "Tests/ErrorReportPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A log callback for the death tests, which can match only what reaches stderr. Each unit is cut
// to one char, enough for the ASCII texts matched here.
void FileTestPrintLog(LogSeverity severity, const char16_t* text) {
    std::string narrow;
    for (const char16_t* c = text; *c; ++c)
        narrow += char(*c);
    fprintf(stderr, "log %s: %s\n", LogGetSeverityName(severity), narrow.c_str());
}

TEST(PosixFile, OpenErrorsComeBackAsCodes) {
    CFileTestFolder folder;
    folder.Write("plain", "x");
    mkdir(folder.Path("dir").c_str(), 0777);
    mkfifo(folder.Path("fifo").c_str(), 0666);
    // The limit on a name counts bytes, not characters: 90 units would pass a limit of 255, 90
    // times 3 bytes do not.
    std::u16string longName(90, u'\u20AC');  // 270 bytes in UTF-8: too long a name
    // The code depends on which part of the path fails. A missing parent is FILE_ERROR_NOT_FOUND
    // even with FILE_MODE_OPEN_ALWAYS, which can create the last name but no folders, while a
    // plain file used as a folder is FILE_ERROR_BAD_PATH. A fifo is there but counts as not found,
    // and FILE_MODE_CREATE_NEW on an existing file is an access error.
    const struct {
        std::u16string path;
        unsigned flags;
        unsigned mode;
        unsigned error;
    } cases[] = {
        {folder.Wide("missing"), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, FILE_ERROR_NOT_FOUND},
        {folder.Wide("no/such/dir"), FILE_OPEN_WRITE, FILE_MODE_OPEN_ALWAYS, FILE_ERROR_NOT_FOUND},
        {folder.Wide("dir"), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, FILE_ERROR_ACCESS},
        {folder.Wide("dir"), FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING, FILE_ERROR_ACCESS},
        {folder.Wide("fifo"), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, FILE_ERROR_NOT_FOUND},
        {folder.Wide("plain/below"), FILE_OPEN_READ, FILE_MODE_OPEN_ALWAYS, FILE_ERROR_BAD_PATH},
        {folder.Wide("plain"), FILE_OPEN_WRITE, FILE_MODE_CREATE_NEW, FILE_ERROR_ACCESS},
        {folder.Wide("plain"), FILE_OPEN_READ, FILE_OPEN_MODES, FILE_ERROR_BAD_PATH},
        {folder.Wide("") + longName, FILE_OPEN_READ, FILE_MODE_OPEN_ALWAYS, FILE_ERROR_BAD_PATH},
        {u"", FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, FILE_ERROR_BAD_PATH},
        {u"/" + std::u16string(300, u'a'), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING,
         FILE_ERROR_BAD_PATH},
    };
    for (const auto& c : cases) {
        // Preset so that an open which fails without writing its code does not match the row.
        unsigned error = 0xDEAD;
        EXPECT_EQ(FileTestOpen(c.path, c.flags, c.mode, &error), nullptr);
        EXPECT_EQ(error, c.error) << std::string(c.path.begin(), c.path.end());
    }
    // A null path has to come back as null as well, here with no place given for the error or the
    // size.
    EXPECT_EQ(FileOpenAsync(nullptr, FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, nullptr, nullptr),
              nullptr);
}

TEST(PosixFile, WritingARefusedFileIsAccessDenied) {
    CFileTestFolder folder;
    std::u16string path;
    // Permission bits do not stop the super-user, so mode 0444 can only be used by an ordinary
    // user; the other branch needs a file that the system itself refuses to open for writing.
    if (geteuid()) {
        folder.Write("locked", "x");
        chmod(folder.Path("locked").c_str(), 0444);
        path = folder.Wide("locked");
    } else if (access("/sys/kernel/notes", F_OK) == 0) {
        path = u"/sys/kernel/notes";  // refused even to the super-user
    } else {
        GTEST_SKIP() << "no file refuses writing to the super-user here";
    }
    EXPECT_EQ(FileTestOpenError(path, FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING), FILE_ERROR_ACCESS);
}

TEST(PosixFile, OpensOfOneFileInTheProcessHonourSharing) {
    CFileTestFolder folder;
    folder.Write("shared", "data");
    const unsigned READ = FILE_OPEN_READ;
    const unsigned WRITE = FILE_OPEN_WRITE;
    const unsigned SHARE_READ = FILE_OPEN_SHARE_READ;
    const unsigned SHARE_WRITE = FILE_OPEN_SHARE_WRITE;
    // A second open succeeds when each side shares what the other one does; reading beside reading
    // needs no flag. Take a reader with SHARE_WRITE: a plain writer still fails, because it does
    // not share the reading already going on, and the writer with SHARE_READ succeeds. Two writers
    // both need SHARE_WRITE, so WRITE | SHARE_READ twice is refused.
    const struct {
        unsigned first;
        unsigned second;
        unsigned error;
    } cases[] = {
        {READ, READ, FILE_SUCCESS},  // reading alone is always shared
        {READ, WRITE, FILE_ERROR_SHARING},
        {READ | SHARE_WRITE, WRITE, FILE_ERROR_SHARING},  // the writer must share reading too
        {READ | SHARE_WRITE, WRITE | SHARE_READ, FILE_SUCCESS},
        {WRITE, READ | SHARE_WRITE, FILE_ERROR_SHARING},
        {WRITE | SHARE_READ, READ, FILE_ERROR_SHARING},  // the reader must share writing
        {WRITE | SHARE_READ, READ | SHARE_WRITE, FILE_SUCCESS},
        {WRITE | SHARE_READ, WRITE | SHARE_READ, FILE_ERROR_SHARING},
        {WRITE | SHARE_READ | SHARE_WRITE, WRITE | SHARE_READ | SHARE_WRITE, FILE_SUCCESS},
        {READ | SHARE_READ, READ | SHARE_WRITE, FILE_SUCCESS},
    };
    for (const auto& c : cases) {
        IFileAsync* first = FileTestOpen(folder.Wide("shared"), c.first, FILE_MODE_OPEN_EXISTING);
        ASSERT_NE(first, nullptr);
        // The second open must not stay open after this call. A file left from the last row, for
        // instance, would make the plain writer after the loop fail.
        EXPECT_EQ(FileTestOpenError(folder.Wide("shared"), c.second, FILE_MODE_OPEN_EXISTING),
                  c.error)
            << c.first << " then " << c.second;
        first->Close();
    }
    // A refused create-always open leaves the contents alone.
    IFileAsync* writer = FileTestOpen(folder.Wide("shared"), WRITE, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(writer, nullptr);
    // Sharing has to be checked before the file is emptied. Otherwise a refused open would already
    // have destroyed the contents that the first writer works on.
    EXPECT_EQ(FileTestOpenError(folder.Wide("shared"), WRITE, FILE_MODE_CREATE_ALWAYS),
              FILE_ERROR_SHARING);
    writer->Close();
    EXPECT_EQ(folder.Read("shared"), "data");
    // Closed files no longer count.
    EXPECT_EQ(FileTestOpenError(folder.Wide("shared"), WRITE, FILE_MODE_OPEN_EXISTING), 0u);
}

TEST(PosixFile, CreationModesAndTheSizeAtOpen) {
    CFileTestFolder folder;
    const std::u16string path = folder.Wide("modes");
    // Compared as a difference, since this test shares its process and the counter with others.
    const int32_t openBefore = PerfGet(PERF_FILES_ASYNC_OPEN);
    uint64_t size = 99;
    unsigned error = 99;
    IFileAsync* file = FileTestOpen(path, FILE_OPEN_WRITE, FILE_MODE_CREATE_NEW, &error, &size);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(PerfGet(PERF_FILES_ASYNC_OPEN), openBefore + 1);
    file->Close();  // nothing outstanding: the object goes at once
    EXPECT_EQ(PerfGet(PERF_FILES_ASYNC_OPEN), openBefore);
    folder.Write("modes", "abcdef");

    // The size is the one after the mode has taken effect, so FILE_MODE_CREATE_ALWAYS reports 0
    // and not the 6 bytes it removed. That row has to stay last, because it empties the file the
    // other rows expect to be 6 bytes long.
    const struct {
        unsigned mode;
        uint64_t size;
    } cases[] = {
        {FILE_MODE_OPEN_EXISTING, 6},
        {FILE_MODE_OPEN_ALWAYS, 6},
        {FILE_MODE_CREATE_ALWAYS, 0},
    };
    for (const auto& c : cases) {
        file = FileTestOpen(path, FILE_OPEN_WRITE, c.mode, &error, &size);
        ASSERT_NE(file, nullptr) << c.mode;
        EXPECT_EQ(size, c.size) << c.mode;
        file->Close();
    }
    // FILE_MODE_OPEN_ALWAYS creates a missing file even when it is opened for reading only.
    file = FileTestOpen(folder.Wide("fresh"), FILE_OPEN_READ, FILE_MODE_OPEN_ALWAYS, &error, &size);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(size, 0u);
    file->Close();
    EXPECT_TRUE(std::filesystem::exists(folder.Path("fresh")));
    // Files the program creates are the user's alone.
    using std::filesystem::perms;
    // The mask leaves the bits of the group and of others; any one of them set fails the check.
    // The owner's bits are not looked at.
    EXPECT_EQ(std::filesystem::status(folder.Path("fresh")).permissions() &
                  (perms::group_all | perms::others_all),
              perms::none);
}

TEST(PosixFile, RelativePathsOpenFromTheCurrentDirectory) {
    CFileTestFolder folder;
    folder.Write("rel", "relative");
    const std::filesystem::path previous = std::filesystem::current_path();
    // The current directory belongs to the whole process. It is put back before the first ASSERT,
    // which would leave the test early and strand later tests in a folder that is gone.
    std::filesystem::current_path(folder.Path(""));
    uint64_t size = 0;
    IFileAsync* file =
        FileTestOpen(u"./sub/../rel", FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING, nullptr, &size);
    std::filesystem::current_path(previous);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(size, 8u);
    file->Close();
}

TEST(PosixFile, SynchronousTransfersRoundTrip) {
    CFileTestFolder folder;
    IFileAsync* file = FileTestOpen(folder.Wide("sync"), FILE_OPEN_WRITE, FILE_MODE_CREATE_NEW);
    ASSERT_NE(file, nullptr);
    // Created before the transfers, so that an assert from any of them or from Close is counted.
    CAssertCatcher catcher;
    // Writing starts at offset 3 of an empty file, so bytes 0 to 2 become a gap that reads as
    // zeros and the size is 3 + 5 = 8.
    file->WriteSync(3, 5, "hello");
    char data[9] = {};
    file->ReadSync(0, 8, data);
    // The length is given because the text begins with zeros; without it the expected string would
    // be empty.
    EXPECT_EQ(std::string(data, 8), std::string("\0\0\0hello", 8));
    file->Close();  // nothing pending: the waiters handled their operations
    EXPECT_EQ(catcher.Count(), 0u);
    EXPECT_EQ(folder.Read("sync"), std::string("\0\0\0hello", 8));
}

TEST(PosixFile, AsynchronousOperationsCompleteOnTheFilePoolInOrder) {
    CFileTestFolder folder;
    IFileAsync* file = FileTestOpen(folder.Wide("async"), FILE_OPEN_WRITE, FILE_MODE_CREATE_NEW);
    ASSERT_NE(file, nullptr);
    CFileTestNotify notify;
    uint32_t ids[4] = {};
    file->WriteAsync(0, 4, "AAAA", &notify, &ids[0]);
    file->WriteAsync(4, 4, "BBBB", &notify, &ids[1]);
    // A flush can also set the size: the two writes make 8 bytes, and this cuts them to 6, which
    // leaves "AAAABB".
    file->Flush(6, &notify, &ids[2]);
    file->Sync(&notify, &ids[3]);
    ASSERT_TRUE(notify.WaitFor(4));
    // The report comes before the operation retires, so four reports do not yet mean that the last
    // id is retired. Wait covers that remaining step before the file is used again and closed.
    ASSERT_TRUE(file->Wait(ids[3], FILE_TEST_TIMEOUT_MS));
    for (unsigned i = 1; i < 4; ++i)
        EXPECT_EQ(ids[i], ids[i - 1] + 1);
    const std::vector<FileTestEvent> events = notify.Events();
    // The writes may come in either order on several threads; the flush
    // and the sync wait for every earlier operation.
    EXPECT_EQ(events[2].kind, 'f');
    EXPECT_EQ(events[2].ioId, ids[2]);
    EXPECT_EQ(events[2].value, 6u);
    EXPECT_EQ(events[3].kind, 's');
    EXPECT_EQ(events[3].ioId, ids[3]);
    // Only the first 14 characters, the name of the pool, are compared. The number of the thread
    // follows them, and any thread of the pool may have done the work.
    for (const FileTestEvent& event : events)
        EXPECT_EQ(event.thread.substr(0, 14), u"ThreadPoolFile") << event.kind;
    char data[6];
    // Exactly the 6 bytes left after the flush; a read beyond the end is a fatal error, not a
    // short result.
    file->ReadSync(0, 6, data);
    EXPECT_EQ(std::string(data, 6), "AAAABB");
    file->Close();
    EXPECT_EQ(folder.Read("async"), "AAAABB");
}

TEST(PosixFile, OneFileThreadReportsInIssueOrder) {
    // The child has one File thread, which the exact order of the reports and the single thread
    // name below depend on.
    FileTestInChild([] {
        CFileTestFolder folder;
        IFileAsync* file =
            FileTestOpen(folder.Wide("ordered"), FILE_OPEN_WRITE, FILE_MODE_CREATE_NEW);
        if (!file)
            return false;
        CFileTestNotify notify;
        char data[8] = {};
        uint32_t lastId = 0;
        file->WriteAsync(0, 4, "AAAA", &notify, nullptr);
        file->WriteAsync(4, 4, "BBBB", &notify, nullptr);
        file->Flush(6, &notify, nullptr);
        // These bytes exist only after both writes, and a read does not wait for writes. With one
        // thread the order of issue is enough; with several this read could come too early and be
        // fatal.
        file->ReadAsync(0, 6, data, &notify, nullptr);
        file->Sync(&notify, &lastId);
        if (!notify.WaitFor(5) || !file->Wait(lastId, FILE_TEST_TIMEOUT_MS))
            return false;
        file->Close();
        bool ok = notify.Kinds() == "wwfrs" && std::string(data, 6) == "AAAABB";
        uint32_t id = 0;
        // Ids of a new file start at 1 and grow by one with each operation, so the five reports
        // must carry 1 to 5 in turn. Once ok is false the id is no longer advanced, which does no
        // harm as the result is settled.
        for (const FileTestEvent& event : notify.Events()) {
            ok = ok && event.ioId == ++id && event.thread == u"ThreadPoolFile01";
        }
        return ok;
    });
}

TEST(PosixFile, WriteIssuedWhileAFlushIsPendingFollowsIt) {
    CFileTestFolder folder;
    IFileAsync* file = FileTestOpen(folder.Wide("held"), FILE_OPEN_WRITE, FILE_MODE_CREATE_NEW);
    ASSERT_NE(file, nullptr);
    CFileTestNotify notify;
    uint32_t flushId = 0;
    uint32_t heldId = 0;
    file->WriteAsync(0, 8, "11111111", &notify, nullptr);
    file->Flush(4, &notify, &flushId);
    // This write reaches past the size that the pending flush sets, which makes the order visible.
    // Run after the flush it extends the file from 4 to 8 bytes; run before it, the flush would
    // cut it away and leave "1111".
    file->WriteAsync(6, 2, "22", &notify, &heldId);
    ASSERT_TRUE(notify.WaitFor(3));
    ASSERT_TRUE(file->Wait(heldId, FILE_TEST_TIMEOUT_MS));
    file->Close();
    EXPECT_GT(heldId, flushId);
    // The held write starts before the flush reports, so on several threads
    // the two reports may come in either order.
    std::string kinds = notify.Kinds();
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, "fww");
    // Written after the size was cut to 4: the gap reads as zeros.
    EXPECT_EQ(folder.Read("held"), std::string("1111\0\00022", 8));
}

TEST(PosixFile, WaitAnswersForRetiredAndOutstandingIds) {
    CFileTestFolder folder;
    folder.Write("wait", "0123456789");
    IFileAsync* file = FileTestOpen(folder.Wide("wait"), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(file, nullptr);
    CFileTestNotify held;
    // Set before the read is issued, because the notification can run on a pool thread as soon as
    // ReadAsync is called.
    held.m_holdReads = true;
    CFileTestNotify released;
    char first[4];
    char second[4];
    uint32_t firstId = 0;
    uint32_t secondId = 0;
    file->ReadAsync(0, 4, first, &held, &firstId);
    file->ReadAsync(4, 4, second, &released, &secondId);
    // From here on the first read is known to sit in its notification, so the two polls below
    // cannot race with it.
    ASSERT_TRUE(held.m_readEntered.Wait(FILE_TEST_TIMEOUT_MS));
    EXPECT_FALSE(file->Wait(firstId, 0));
    EXPECT_FALSE(file->Wait(secondId, 0));  // waits for the first one to retire
    // Lets the first notification return. Operations retire in order of their ids, so waiting for
    // the second then covers the first too.
    held.m_gate.Signal();
    EXPECT_TRUE(file->Wait(secondId, FILE_TEST_TIMEOUT_MS));
    EXPECT_TRUE(file->Wait(firstId, 0));
    // An id that has retired must return at once, since an infinite wait would otherwise hang the
    // test.
    EXPECT_TRUE(file->Wait(secondId, SYNC_WAIT_INFINITE));
    // A false answer to a zero timeout does not prove that the operation is pending: no such id
    // has been issued, yet the poll says false and the wait with time says true.
    EXPECT_FALSE(file->Wait(secondId + 100, 0));
    // Not outstanding counts as retired.
    EXPECT_TRUE(file->Wait(secondId + 100, FILE_TEST_TIMEOUT_MS));
    EXPECT_EQ(std::string(first, 4) + std::string(second, 4), "01234567");
    {
        CAssertCatcher catcher;
        // Zero is no valid id; it is what a refused operation stores. Waiting for it asserts but
        // still returns true, so a caller does not get stuck.
        EXPECT_TRUE(file->Wait(0, 0));
        EXPECT_TRUE(catcher.Saw("ioId"));
    }
    file->Close();
}

TEST(PosixFile, ZeroAndLargeTransfersCompleteWhole) {
    CFileTestFolder folder;
    IFileAsync* file = FileTestOpen(folder.Wide("large"), FILE_OPEN_WRITE, FILE_MODE_CREATE_NEW);
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> data(5 << 20);
    // The first term repeats after 256 bytes, the second adds one per 4096, so neighbouring blocks
    // differ: byte 0 is 0 and byte 4096 is 1. A block of the transfer that lands in its
    // neighbour's place is noticed.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7 + (i >> 12));
    std::vector<uint8_t> back(data.size());
    CFileTestNotify notify;
    uint32_t flushId = 0;
    uint32_t lastId = 0;
    // A transfer of no bytes is still a full operation with an id and a report, which is why five
    // reports are awaited below.
    file->WriteAsync(0, 0, data.data(), &notify, nullptr);
    file->WriteAsync(0, uint32_t(data.size()), data.data(), &notify, nullptr);
    file->Flush(&notify, &flushId);
    // Reads do not wait for earlier writes: reading past the end is fatal.
    ASSERT_TRUE(file->Wait(flushId, FILE_TEST_TIMEOUT_MS));
    file->ReadAsync(0, uint32_t(back.size()), back.data(), &notify, nullptr);
    file->ReadAsync(0, 0, back.data(), &notify, &lastId);
    ASSERT_TRUE(notify.WaitFor(5));
    ASSERT_TRUE(file->Wait(lastId, FILE_TEST_TIMEOUT_MS));
    file->Close();
    std::vector<uint32_t> bytes;
    // The reports may come in any order that the threads allow, so they are compared sorted. A
    // flush carries no byte count and is entered as 15, which sorts between the two zeros and the
    // two large sizes.
    for (const FileTestEvent& event : notify.Events())
        bytes.push_back(event.kind == 'f' ? 0xF : event.bytes);
    std::sort(bytes.begin(), bytes.end());
    EXPECT_EQ(bytes,
              (std::vector<uint32_t>{0, 0, 0xF, uint32_t(data.size()), uint32_t(data.size())}));
    EXPECT_EQ(back, data);
}

// Every flush reaches the disk before it is reported, with or without a
// new size; a sync only waits for the operations before it. Run in a child
// of its own, so that no other test's flush is counted.
TEST(PosixFile, EveryFlushReachesTheDisk) {
    CFileTestFolder folder;
    FileTestInChild([&] {
        IFileAsync* file = FileTestOpen(folder.Wide("synced"), FILE_OPEN_WRITE, FILE_MODE_CREATE_NEW);
        if (!file)
            return false;
        // The counter belongs to the process and is read as a difference, so flushes made before
        // this point do not matter.
        const uint32_t before = FileSyncedFlushes();
        CFileTestNotify notify;
        uint32_t lastId = 0;
        file->WriteAsync(0, 4, "abcd", &notify, nullptr);
        file->Flush(&notify, nullptr);
        file->Sync(&notify, nullptr);
        file->WriteAsync(4, 4, "efgh", &notify, nullptr);
        file->Flush(6, &notify, &lastId);
        const bool done = file->Wait(lastId, FILE_TEST_TIMEOUT_MS) && notify.WaitFor(5);
        // Two flushes and one sync were issued, so the difference must be 2; a sync that went to
        // the disk would make it 3. It is read after the last flush has retired.
        const uint32_t synced = FileSyncedFlushes() - before;
        file->Close();
        return done && notify.Kinds() == "wfswf" && synced == 2 && folder.Read("synced") == "abcdef";
    });
}

TEST(PosixFile, CloseSetsTheSizeAndCountsOperationsStillPending) {
    CFileTestFolder folder;
    folder.Write("close", "0123456789");
    IFileAsync* file = FileTestOpen(folder.Wide("close"), FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(file, nullptr);
    CFileTestNotify notify;
    notify.m_holdReads = true;
    char data[4];
    // FILE_OPEN_WRITE allows reading too. Held in its notification, this read stays unretired and
    // keeps the sync behind it from starting.
    file->ReadAsync(0, 4, data, &notify, nullptr);
    file->Sync(&notify, nullptr);  // cannot start before the read retires
    ASSERT_TRUE(notify.m_readEntered.Wait(FILE_TEST_TIMEOUT_MS));
    {
        CAssertCatcher catcher;
        // Closing with work pending is reported but still carried out: the size is set to 3. Two
        // reports are still to end, yet the assert appears once, for the file and not per
        // operation.
        file->Close(3);
        // The read in its notification is over; the sync has not started.
        EXPECT_EQ(catcher.Texts(),
                  std::vector<std::string>{"CFileAsync::Close, " + folder.Path("close")});
        // The object can still be called after its Close only because the two operations keep it
        // alive. With nothing pending the first Close would have destroyed it.
        file->Close();
        EXPECT_TRUE(catcher.Saw("m_open"));
    }
    notify.m_gate.Signal();
    // Both still report, once each; the file goes away after the last.
    ASSERT_TRUE(notify.WaitFor(2));
    EXPECT_EQ(notify.Kinds(), "rs");
    EXPECT_EQ(std::filesystem::file_size(folder.Path("close")), 3u);
}

TEST(PosixFile, ClosedFileRefusesOperations) {
    CFileTestFolder folder;
    folder.Write("closed", "c");
    IFileAsync* file =
        FileTestOpen(folder.Wide("closed"), FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(file, nullptr);
    // An outstanding read keeps the object alive past Close.
    CFileTestNotify notify;
    notify.m_holdReads = true;
    char data[1];
    file->ReadAsync(0, 1, data, &notify, nullptr);
    ASSERT_TRUE(notify.m_readEntered.Wait(FILE_TEST_TIMEOUT_MS));
    {
        CAssertCatcher catcher;
        file->Close();
        EXPECT_EQ(catcher.Count(), 0u);
        // Preset to 7 so that the 0 checked below shows that the refused read wrote its id.
        uint32_t id = 7;
        // A refused operation stores id 0 and sends no report; at the end the only report is that
        // of the read issued before the Close.
        file->ReadAsync(0, 1, data, &notify, &id);
        file->Flush(&notify, nullptr);
        file->SetLastWriteTime(0);
        EXPECT_EQ(id, 0u);
        EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"m_open", "m_open", "m_open"}));
    }
    notify.m_gate.Signal();
    ASSERT_TRUE(notify.WaitFor(1));
    EXPECT_EQ(notify.Kinds(), "r");
}

TEST(PosixFile, LastWriteTimeIsReadAtOpenAndSet) {
    CFileTestFolder folder;
    folder.Write("time", "t");
    // 2001-01-01 00:00:05.5 UTC.
    const timespec stamp[2] = {{0, UTIME_OMIT}, {978307205, 500000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.Path("time").c_str(), stamp, 0), 0);
    IFileAsync* file = FileTestOpen(folder.Wide("time"), FILE_OPEN_WRITE, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(file, nullptr);
    // TimeSecondsToFileTime counts from the start of 2001, which is 978307200 in Unix time, so the
    // stamp is 5 seconds in. The half second is 5000000 ticks of 100 ns.
    EXPECT_EQ(file->GetLastWriteTime(), TimeSecondsToFileTime(5) + 5000000);
    file->SetLastWriteTime(TimeSecondsToFileTime(100));
    EXPECT_EQ(file->GetLastWriteTime(), TimeSecondsToFileTime(100));
    file->Close();
    // Read from the file system after Close, so the time must have reached the file and survived
    // closing. 100 seconds into 2001 is 978307200 + 100.
    struct stat info;
    ASSERT_EQ(stat(folder.Path("time").c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 978307300);
    EXPECT_EQ(info.st_mtim.tv_nsec, 0);
}

// The death tests make their folder in the child and remove it before the
// end: an open file stays readable.
TEST(PosixFile, ShortTransferIsFatal) {
    // In this style the child starts the test program anew instead of going on from a fork, which
    // matters in a process that has pool threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The file has 3 bytes and the read asks for 8, so ReadSync must end the process with code 1.
    // Should it return, _exit(0) gives the wrong code and the test fails.
    EXPECT_EXIT(
        {
            TestPrintErrorReports();
            IFileAsync* file;
            {
                CFileTestFolder folder;
                folder.Write("short", "abc");
                file = FileTestOpen(folder.Wide("short"), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING);
            }
            char data[8];
            file->ReadSync(0, 8, data);
            _exit(0);
        },
        ::testing::ExitedWithCode(1),
        "Fatal report: Disk read failed \\(incomplete\\): file '.*/short'");
}

TEST(PosixFile, FailedTransferIsFatalAndLogged) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The file is open for reading, so the system refuses the write with error 9, a bad
    // descriptor. The pattern expects the log line before the fatal report. The write fails on a
    // pool thread, and WaitFor keeps the child alive until that thread ends the process.
    EXPECT_EXIT(
        {
            TestPrintErrorReports();
            LogAddCallback(FileTestPrintLog);
            IFileAsync* file;
            {
                CFileTestFolder folder;
                folder.Write("readonly", "abc");
                file =
                    FileTestOpen(folder.Wide("readonly"), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING);
            }
            CFileTestNotify notify;
            file->WriteAsync(0, 3, "xyz", &notify, nullptr);
            notify.WaitFor(1);
            _exit(0);
        },
        ::testing::ExitedWithCode(1),
        "log Error: Disk write failed 9: file '.*/readonly'.*"
        "Fatal report: Disk write failed 9: file '.*/readonly'");
}

TEST(PosixFile, ShutDownReportsAndClosesFilesStillOpen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The file is left open on purpose. The write makes 4 bytes and the flush cuts them to 2, so
    // size=2 shows that both ran before the shutdown closed the file, and open=0 that it was
    // closed. The child leaves through _exit, which runs no destructors, so it has to remove the
    // folder itself.
    EXPECT_EXIT(
        {
            LogAddCallback(FileTestPrintLog);
            CFileTestFolder folder;
            IFileAsync* file =
                FileTestOpen(folder.Wide("left"), FILE_OPEN_WRITE, FILE_MODE_CREATE_NEW);
            CFileTestNotify notify;
            file->WriteAsync(0, 4, "left", &notify, nullptr);
            file->Flush(2, &notify, nullptr);
            PlatformShutdown();
            // The pending work was done first; nothing is open any more.
            fprintf(stderr, "open=%d size=%d\n", PerfGet(PERF_FILES_ASYNC_OPEN),
                    int(std::filesystem::file_size(folder.Path("left"))));
            fflush(stderr);
            std::filesystem::remove_all(folder.Path(""));
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "log Fatal: Error: file '.*/left' still open.*open=0 size=2");
}

}  // namespace
