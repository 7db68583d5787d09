/*
 * Checks files opened through FileOpenSync against a real folder: what an open returns, how opens
 * of one path share a counted object, and when loaded or replaced contents can be read. Most tests
 * go through two helpers, one that opens and cross-checks the result, one that locks the contents,
 * copies them and unlocks. LockData is where a test meets the background work, since it gives the
 * contents only after a load or a Replace is through. A successful open hands over a reference
 * that has to be released; one left over would keep the old object shared by later opens of that
 * path.
 */
#include "Core/Platform/Common/File.h"

#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Posix/PosixFileTestSupport.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Opens through FileOpenSync; null (and the error) on failure.
IFile* FileSyncTestOpen(const std::u16string& path, unsigned flags, unsigned mode,
                        unsigned* error = nullptr) {
    // Both out values start as something a correct open cannot leave behind. If a failing open did
    // not write them, file would still be non-null while opened is false, and the first check
    // below would catch it.
    IFile* file = reinterpret_cast<IFile*>(1);
    unsigned result = 0xDEAD;
    const bool opened = FileOpenSync(path.c_str(), flags, mode, &file, &result);
    EXPECT_EQ(opened, file != nullptr);
    EXPECT_EQ(opened, result == FILE_SUCCESS);
    if (error)
        *error = result;
    return file;
}

// The contents as LockData gives them, checking the two zero bytes after.
std::string FileSyncTestContents(IFile* file) {
    uint32_t bytes = 0xDEAD;
    const auto* data = static_cast<const char*>(file->LockData(&bytes));
    // Null means that the object holds no contents. The marker keeps that apart from an empty
    // file, which gives a pointer and a size of 0, and so an empty string.
    if (!data)
        return "(none)";
    EXPECT_TRUE(file->IsDone());
    // These reads go past the reported size on purpose: for "hello" they look at data[5] and
    // data[6].
    EXPECT_EQ(data[bytes], 0);
    EXPECT_EQ(data[bytes + 1], 0);
    // Copied by length, so zeros inside the contents survive, and before UnlockData, after which
    // the pointer can no longer be relied on.
    std::string contents(data, bytes);
    file->UnlockData(data);
    return contents;
}

TEST(PosixFileSync, LoadsTheWholeContents) {
    CFileTestFolder folder;
    folder.Write("text", "hello");
    folder.Write("empty", "");
    IFile* text = FileSyncTestOpen(folder.Wide("text"), FILE_SYNC_LOAD, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(FileSyncTestContents(text), "hello");
    struct stat info;
    ASSERT_EQ(stat(folder.Path("text").c_str(), &info), 0);
    // The expected value is in 100 ns ticks counted from 1601, so the offset to 1970 comes first.
    // A file time of 1 s and 250 ns would add 10000000 + 2 to it, the remaining 50 ns being cut
    // off.
    EXPECT_EQ(text->GetLastWriteTime(), 116444736000000000ull +
                                            uint64_t(info.st_mtim.tv_sec) * 10000000ull +
                                            uint64_t(info.st_mtim.tv_nsec) / 100);
    text->Release();

    IFile* empty = FileSyncTestOpen(folder.Wide("empty"), FILE_SYNC_LOAD, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(FileSyncTestContents(empty), "");
    empty->Release();
}

TEST(PosixFileSync, OneObjectPerFullPath) {
    CFileTestFolder folder;
    folder.Write("one", "1");
    folder.Write("ONE", "2");
    // Without loading, so that no read holds a reference too.
    IFile* first = FileSyncTestOpen(folder.Wide("one"), 0, FILE_MODE_OPEN_EXISTING);
    // Another spelling of the same path. Objects are matched by the resolved path, so this open
    // returns the first object and raises its count from 1 to 2.
    IFile* second = FileSyncTestOpen(folder.Wide("sub/../one"), 0, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetRefCount(), 2u);
    second->Release();
    EXPECT_EQ(first->GetRefCount(), 1u);
    // The object exists already, so this open adds the load to it; the check of first further down
    // finds "1" because of that.
    IFile* loaded = FileSyncTestOpen(folder.Wide("one"), FILE_SYNC_LOAD, FILE_MODE_OPEN_EXISTING);
    EXPECT_EQ(loaded, first);
    // Names differing in case are different files here.
    IFile* upper = FileSyncTestOpen(folder.Wide("ONE"), FILE_SYNC_LOAD, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(upper, first);
    EXPECT_EQ(FileSyncTestContents(upper), "2");
    EXPECT_EQ(FileSyncTestContents(first), "1");
    upper->Release();
    loaded->Release();
    first->Release();
}

// Once its reader has the contents and lets go, the object is gone: a
// rewrite of the file and a new open read the new contents.
TEST(PosixFileSync, AFileLetGoAfterItsLoadIsReadAnewByTheNextOpen) {
    CFileTestFolder folder;
    // If an object outlived its Release, the next open would share it and give the previous text,
    // for example "version 4" in round 5. The many rounds give the end of the read and the Release
    // many chances to meet in a different order.
    for (int version = 0; version < 300; ++version) {
        const std::string contents = "version " + std::to_string(version);
        folder.Write("again", contents);
        IFile* file = FileSyncTestOpen(folder.Wide("again"), FILE_SYNC_LOAD, FILE_MODE_OPEN_EXISTING);
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(FileSyncTestContents(file), contents);
        file->Release();
    }
}

TEST(PosixFileSync, SharingAnObjectOpenedWithoutLoadingLoadsIt) {
    CFileTestFolder folder;
    folder.Write("later", "later");
    IFile* plain = FileSyncTestOpen(folder.Wide("later"), 0, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(plain, nullptr);
    // Done means that nothing is pending, not that there are contents: no load was asked for, so
    // LockData below has nothing to give.
    EXPECT_TRUE(plain->IsDone());
    {
        CAssertCatcher catcher;
        // Starts at 7 so that the 0 checked below must have been written by LockData.
        uint32_t bytes = 7;
        EXPECT_EQ(plain->LockData(&bytes), nullptr);
        EXPECT_EQ(bytes, 0u);
        EXPECT_TRUE(catcher.Saw("m_buffer"));
    }
    IFile* loaded = FileSyncTestOpen(folder.Wide("later"), FILE_SYNC_LOAD, FILE_MODE_OPEN_EXISTING);
    EXPECT_EQ(loaded, plain);
    EXPECT_EQ(FileSyncTestContents(plain), "later");
    loaded->Release();
    plain->Release();
}

TEST(PosixFileSync, ReplaceWritesTheWholeContents) {
    CFileTestFolder folder;
    folder.Write("data", "0123456789");
    IFile* file = FileSyncTestOpen(folder.Wide("data"), FILE_SYNC_LOAD | FILE_SYNC_WRITE,
                                   FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(file, nullptr);
    uint32_t oldBytes = 0;
    // This lock is held across the Replace, so the object has to keep two buffers for a while: the
    // old one for this pointer and the new one for later locks.
    const void* oldData = file->LockData(&oldBytes);
    file->Replace(3, "abc");
    // The new contents wait for their write and flush; the old stay locked.
    EXPECT_EQ(FileSyncTestContents(file), "abc");
    EXPECT_EQ(folder.Read("data"), "abc");
    EXPECT_EQ(std::string(static_cast<const char*>(oldData), oldBytes), "0123456789");
    // The pointer tells which contents are let go: the new ones have been locked and unlocked in
    // between, and the old ones still had their own lock.
    file->UnlockData(oldData);

    // Replacing with nothing is valid and empties the file. The object then has contents of size
    // 0, so the helper returns "" and not its marker for none.
    file->Replace(0, "");
    EXPECT_EQ(FileSyncTestContents(file), "");
    EXPECT_EQ(folder.Read("data"), "");
    file->Release();

    // Opened without a load, so the contents read below come from the Replace alone.
    IFile* created = FileSyncTestOpen(folder.Wide("new"), FILE_SYNC_WRITE, FILE_MODE_CREATE_NEW);
    ASSERT_NE(created, nullptr);
    created->Replace(4, "made");
    EXPECT_EQ(FileSyncTestContents(created), "made");
    created->Release();
    EXPECT_EQ(folder.Read("new"), "made");
}

TEST(PosixFileSync, OpenFailuresComeBackAsCodes) {
    CFileTestFolder folder;
    unsigned error = 0;
    EXPECT_EQ(
        FileSyncTestOpen(folder.Wide("missing"), FILE_SYNC_LOAD, FILE_MODE_OPEN_EXISTING, &error),
        nullptr);
    EXPECT_EQ(error, unsigned(FILE_ERROR_NOT_FOUND));
    // FileOpenAsync answers the same empty path with FILE_ERROR_BAD_PATH, so callers cannot expect
    // one code from both.
    EXPECT_EQ(FileSyncTestOpen(u"", 0, FILE_MODE_OPEN_EXISTING, &error), nullptr);
    EXPECT_EQ(error, unsigned(FILE_ERROR_NOT_FOUND));  // no full path
}

TEST(PosixFileSync, FallsBackToReadingWhenWritingIsRefused) {
    CFileTestFolder folder;
    folder.Write("busy", "busy");
    // A reader that does not share writing keeps writers out.
    IFileAsync* reader = FileTestOpen(folder.Wide("busy"), FILE_OPEN_READ, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(reader, nullptr);
    unsigned error = 0;
    EXPECT_EQ(
        FileSyncTestOpen(folder.Wide("busy"), FILE_SYNC_WRITE, FILE_MODE_OPEN_EXISTING, &error),
        nullptr);
    EXPECT_EQ(error, unsigned(FILE_ERROR_SHARING));

    // Asked for neither writing nor read-only, the open succeeds beside the reader. The object
    // then holds the file for reading only, which decides how the opens that follow are answered.
    IFile* file = FileSyncTestOpen(folder.Wide("busy"), FILE_SYNC_LOAD, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(FileSyncTestContents(file), "busy");
    // The shared object cannot serve a writer: its first open's error.
    EXPECT_EQ(
        FileSyncTestOpen(folder.Wide("busy"), FILE_SYNC_WRITE, FILE_MODE_OPEN_EXISTING, &error),
        nullptr);
    EXPECT_EQ(error, unsigned(FILE_ERROR_SHARING));
    IFile* again = FileSyncTestOpen(folder.Wide("busy"), 0, FILE_MODE_OPEN_EXISTING);
    EXPECT_EQ(again, file);
    again->Release();
    file->Release();
    reader->Close();
}

TEST(PosixFileSync, ObjectOpenedForReadingOnlyRefusesWriters) {
    CFileTestFolder folder;
    folder.Write("ro", "ro");
    // No other open is in the way here, so the refusal of the writer comes from how the shared
    // object itself was opened.
    IFile* file = FileSyncTestOpen(folder.Wide("ro"), FILE_SYNC_READ_ONLY, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(file, nullptr);
    unsigned error = 0;
    EXPECT_EQ(FileSyncTestOpen(folder.Wide("ro"), FILE_SYNC_WRITE, FILE_MODE_OPEN_EXISTING, &error),
              nullptr);
    EXPECT_EQ(error, unsigned(FILE_ERROR_SHARING));
    file->Release();
    // Once released, a writer gets a new object.
    IFile* writer = FileSyncTestOpen(folder.Wide("ro"), FILE_SYNC_WRITE, FILE_MODE_OPEN_EXISTING);
    ASSERT_NE(writer, nullptr);
    writer->Release();
}

TEST(PosixFileSync, MisuseAsserts) {
    CFileTestFolder folder;
    folder.Write("m", "m");
    CAssertCatcher catcher;
    // Not null, so that the check for null after the refused open shows that FileOpenSync cleared
    // it.
    IFile* file = reinterpret_cast<IFile*>(1);
    unsigned error = 0;
    EXPECT_FALSE(FileOpenSync(folder.Wide("m").c_str(), FILE_SYNC_WRITE | FILE_SYNC_READ_ONLY,
                              FILE_MODE_OPEN_EXISTING, &file, &error));
    EXPECT_TRUE(catcher.Saw("(flags & WRITE_SHARED_FLAGS) != WRITE_SHARED_FLAGS"));
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(error, unsigned(FILE_ERROR_ACCESS));

    EXPECT_FALSE(FileOpenSync(nullptr, 0, FILE_MODE_OPEN_EXISTING, &file, nullptr));
    EXPECT_TRUE(catcher.Saw("path"));
    EXPECT_FALSE(
        FileOpenSync(folder.Wide("m").c_str(), 0, FILE_MODE_OPEN_EXISTING, nullptr, nullptr));
    EXPECT_TRUE(catcher.Saw("fileDest"));
    // FILE_OPEN_MODES is one past the valid modes, the smallest value that has to be refused.
    EXPECT_FALSE(FileOpenSync(folder.Wide("m").c_str(), 0, FILE_OPEN_MODES, &file, nullptr));
    EXPECT_TRUE(catcher.Saw("openMode < FILE_OPEN_MODES"));

    // Forgets the asserts provoked so far, because the last check compares the complete list and
    // expects a single entry.
    catcher.Clear();
    ASSERT_TRUE(FileOpenSync(folder.Wide("m").c_str(), FILE_SYNC_LOAD, FILE_MODE_OPEN_EXISTING,
                             &file, nullptr));
    uint32_t bytes = 0;
    const void* data = file->LockData(&bytes);
    file->UnlockData(data);
    // The first unlock ends the only lock, so this one finds a count of zero and asserts.
    file->UnlockData(data);
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"m_lockCount"});
    file->Release();
}

TEST(PosixFileSync, ReleasingDuringTheLoadClosesWhenTheReadEnds) {
    // The open-file counter is compared with 1 and 0 outright, so no other test may have files
    // open in the process.
    FileTestInChild([] {
        CFileTestFolder folder;
        folder.Write("slow", "slow");
        CAssertCatcher catcher;
        // Hold the only File thread so that the read waits.
        CEvent gate;
        // The callback blocks the thread until the Signal below. It uses the gate by address, so
        // the gate has to outlive it.
        ThreadPoolPostCallbackTo(
            THREAD_POOL_FILE, [](void* event) { static_cast<CEvent*>(event)->Wait(); }, &gate);
        IFile* file = nullptr;
        FileOpenSync(folder.Wide("slow").c_str(), FILE_SYNC_LOAD, FILE_MODE_OPEN_EXISTING, &file,
                     nullptr);
        if (!file)
            return false;
        file->Release();
        // Taken before the Signal, while the read cannot have run. Afterwards the read may finish
        // and close the file at any moment, and the count would prove nothing.
        const bool heldByTheRead = PerfGet(PERF_FILES_ASYNC_OPEN) == 1;
        gate.Signal();
        // The read's notification releases the file, which closes from there.
        return heldByTheRead && FileTestDrainFilePool() && PerfGet(PERF_FILES_ASYNC_OPEN) == 0 &&
               catcher.Count() == 0;
    });
}

}  // namespace
