/*
 * Tests a file layer that serves disk files and archive files through one handle type. The first
 * tests need no archive: they check how an archive file id and a stream number are packed into a
 * short UTF-16 string and unpacked again. The rest run on a fixture that fills an archive and
 * makes it the process-wide default, which id paths and null archive arguments then refer to. A
 * derived fixture adds a resolver that redirects some ids to a second archive. Archive work
 * finishes in the background, so tests wait for idleness or for reference counts to settle before
 * they check results, and the global settings are undone in TearDown.
 */
#include "Services/File3/File.h"
#include "Services/File3/FileReadTestUtil.h"

#include "Core/Platform/Common/Mem.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

using namespace FileReadTestUtil;

// The cases fit c0 = 256 + (id - 1) % 65280 and c1 = 256 + (id - 1) / 65280, so neither character
// is ever below 256. Id 65280 gives 256 + 65279 = 65535 and 256; id 65281 carries over to 256 and
// 257. Both characters reach 65535 at id 65280 * 65280 = 4261478400, the largest one. A nonzero
// stream adds a third character, 256 + stream, so stream 255 is 0x1FF.
TEST(FilePath, EncodesIdsAsTwoCharacters) {
    struct Case {
        uint32_t fileId;
        char16_t c0, c1;
    };
    const Case cases[] = {
        {1, 256, 256},
        {65280, 65535, 256},
        {65281, 256, 257},
        {ARCHIVE_FILE_ID_MAX, 65535, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileId);
        // Filled with nonzero values so that the string compare also proves the terminator was
        // written.
        char16_t path[ARCHIVE_FILE_ID_PATH_CHARS] = {9, 9, 9, 9};
        MakeArchiveFileIdPath(c.fileId, path);
        EXPECT_EQ(std::u16string({c.c0, c.c1}), std::u16string(path));
        // Starts at a value no case expects, so the 0 checked below must come from the call: a
        // path of two characters means stream 0.
        uint8_t stream = 99;
        EXPECT_EQ(c.fileId, ExtractArchiveFileId(path, &stream));
        EXPECT_EQ(0u, stream);
        MakeArchiveFileIdStreamPath(c.fileId, 255, path);
        EXPECT_EQ(std::u16string({c.c0, c.c1, 0x1FF}), std::u16string(path));
        EXPECT_EQ(c.fileId, ExtractArchiveFileId(path, &stream));
        EXPECT_EQ(255u, stream);
    }
}

// Packs and unpacks ids spread over the whole range, with and without a stream, and checks that
// the stream output may be null.
TEST(FilePath, RoundTripsIdsAndStreams) {
    // The step wraps around 32 bits once: after 1743392197 comes 935209302, then 2805627913, and
    // the next value, 4121916450, ends the loop. The bound also keeps each id below
    // ARCHIVE_FILE_ID_MAX, so no assertion can fire here.
    for (uint32_t fileId = 1; fileId < 4000000000u; fileId = fileId * 3 + 7) {
        for (unsigned stream : {0u, 1u, 17u}) {
            char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
            MakeArchiveFileIdStreamPath(fileId, uint8_t(stream), path);
            // Stream 0 adds no character, so the path of a plain id and that of its stream 0 are
            // the same string.
            EXPECT_EQ(stream ? 3u : 2u, std::u16string(path).size());
            uint8_t decoded = 99;
            ASSERT_EQ(fileId, ExtractArchiveFileId(path, &decoded));
            EXPECT_EQ(stream, decoded);
            EXPECT_EQ(fileId, ExtractArchiveFileId(path, nullptr));
        }
    }
}

// Only two or three characters, each 256 or above, are read as an id. Anything else gives id 0,
// which no file has, so callers can use 0 to mean an ordinary path. The strings cover a wrong
// length and a low character at each position.
TEST(FilePath, OtherStringsAreOrdinaryPaths) {
    const std::u16string paths[] = {
        u"",
        u"a",
        u"Kx2.dat",
        std::u16string({256}),
        std::u16string({255, 256}),
        std::u16string({256, 255}),
        std::u16string({256, 256, 1}),    // a third character below 256
        std::u16string({256, 256, 255}),
        std::u16string({256, 256, 256, 256}),
        std::u16string({256, 256, 256, u'x'}),
    };
    for (const std::u16string& path : paths) {
        uint8_t stream = 99;
        EXPECT_EQ(0u, ExtractArchiveFileId(path.c_str(), &stream));
        // The stream is set to 0 even when the string is not an id path, so the 99 must not
        // survive.
        EXPECT_EQ(0u, stream);
    }
    EXPECT_EQ(0u, ExtractArchiveFileId(nullptr, nullptr));
}

// The text form shows the id without its stream: 3 does not appear in the result.
TEST(FilePath, TextOfAPath) {
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdStreamPath(0x12345, 3, path);
    char16_t text[32];
    ArchiveFileIdPathToText(path, text, 32);
    EXPECT_EQ(std::u16string(u"0x12345"), text);
    ArchiveFileIdPathToText(u"Local.dat", text, 32);
    EXPECT_EQ(std::u16string(u"Local.dat"), text);
    // The size counts the terminator, so 4 leaves room for three characters and the rest is cut
    // off.
    ArchiveFileIdPathToText(u"Local.dat", text, 4);
    EXPECT_EQ(std::u16string(u"Loc"), text);
}

// The id as the C library prints "%#08x"; any other name copied whole.
TEST(FilePath, DisplayNameOfAFileReference) {
    // The width of 8 in the format includes the 0x: id 1 gives 0x000001, while 0xABCDEF12 needs
    // ten characters and is not cut. The modulo leaves that last id as it is, since it is already
    // below the maximum.
    for (uint32_t fileId : {1u, 0x12345u, 0xABCDEF12u % ARCHIVE_FILE_ID_MAX}) {
        char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
        MakeArchiveFileIdStreamPath(fileId, 2, path);
        char expected[16];
        std::snprintf(expected, sizeof(expected), "%#08x", fileId);
        char16_t* name = FileRefFormatName(path);
        // The expected text is plain ASCII, so widening it byte by byte gives the same characters
        // in UTF-16.
        EXPECT_EQ(std::u16string(expected, expected + std::strlen(expected)), name) << fileId;
        // The returned string belongs to the caller and is freed with MemFree, whichever kind of
        // name went in.
        MemFree(name);
    }
    const std::u16string longName(300, u'n');
    for (const char16_t* plain : {u"Maps/World.pimg", longName.c_str(), u""}) {
        char16_t* name = FileRefFormatName(plain);
        EXPECT_EQ(std::u16string(plain), name);
        // An ordinary name comes back as a new allocation, never as the argument itself; otherwise
        // the MemFree below would be given a literal or the string's own buffer.
        EXPECT_NE(name, plain);
        MemFree(name);
    }
    // A null path still gives an allocated empty string, so callers need no null check and free it
    // like the others.
    char16_t* none = FileRefFormatName(nullptr);
    EXPECT_EQ(std::u16string(), none);
    MemFree(none);
}

// Ids outside 1 to ARCHIVE_FILE_ID_MAX have no encoding. The catcher records the assertions so
// that the test can go on and see that the output becomes an empty string.
TEST(FilePath, IdsWithoutAPathAreAssertions) {
    CAssertCatcher catcher;
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS] = {9, 9, 9, 9};
    MakeArchiveFileIdPath(0, path);
    EXPECT_EQ(0, path[0]);
    // Made nonzero again, so that the second call has to clear it by itself.
    path[0] = 9;
    MakeArchiveFileIdStreamPath(ARCHIVE_FILE_ID_MAX + 1, 2, path);
    EXPECT_EQ(0, path[0]);
    EXPECT_EQ((std::vector<std::string>{"fileId", "fileId <= ARCHIVE_FILE_ID_MAX"}),
              catcher.Texts());
}

namespace {

// The user data folder holds disk files; the archive is the default one.
class FileHandles : public CReadFolder {
protected:
    void SetUp() override {
        CReadFolder::SetUp();
        // Text and Noise give the same bytes for the same arguments, so tests call them again to
        // get the expected contents. File 1 is 100000 bytes and file 2 is 70000; tests that need a
        // missing or new file use other ids.
        m_archive = OpenWith({{1, Text(100000, 1)}, {2, Noise(70000, 2)}});
        ASSERT_TRUE(m_archive);
        FileArchiveSetDefault(m_archive);
    }
    void TearDown() override {
        // This switch is global. Resetting it here keeps a test that stopped early from blocking
        // the writes of later tests.
        FileArchiveSetWriteDisabled(false);
        {
            CAssertCatcher catcher;  // clearing it is not an ordinary use
            FileArchiveSetDefault(nullptr);
        }
        // TearDown also runs when an assertion in SetUp failed, and then there may be no archive.
        // Background work is waited for before the fixture drops its reference.
        if (m_archive) {
            EXPECT_TRUE(WaitIdle(m_archive));
            m_archive->Release();
        }
        CReadFolder::TearDown();
    }

    // Returns a string object, so the path outlives the local buffer. The result of c_str() on the
    // temporary is good only until the end of the calling statement, which is how the tests use
    // it.
    static std::u16string IdPath(uint32_t fileId, uint8_t stream = 0) {
        char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
        MakeArchiveFileIdStreamPath(fileId, stream, path);
        return path;
    }

    std::u16string DiskPath(const char* name) const { return TestWiden((m_root / name).string()); }

    // The contents through a handle: ready, data, release.
    static std::vector<uint8_t> Contents(File::CFileHandle* handle) {
        uint32_t result = 99;
        // Polls, since contents may arrive after the open has returned. The result value is
        // checked only after the wait.
        EXPECT_TRUE(TestWaitUntil("the contents to load", [&] { return FileIsReady(handle, true, &result); }));
        EXPECT_EQ(0u, result);
        uint32_t bytes = 99;
        const auto* data = static_cast<const uint8_t*>(FileGetData(handle, &bytes));
        // Copied before the release below, because the pointer may not be used after that. Null
        // data, as an empty file may give, becomes an empty vector.
        std::vector<uint8_t> contents(data, data + (data ? bytes : 0));
        // Each FileGetData is paired with one FileReleaseData; a handle released with data still
        // taken raises an assertion, as MisuseIsAnAssertion shows.
        FileReleaseData(handle, data);
        return contents;
    }

    IArchive* m_archive = nullptr;
};

}  // namespace

// Id paths and null archive arguments both reach the default archive. A stream counts as a file of
// its own: id 1 exists, but its stream 1 does not.
TEST_F(FileHandles, DefaultArchive) {
    EXPECT_EQ(m_archive, FileArchiveGetDefault());
    EXPECT_TRUE(FileExists(IdPath(1).c_str()));
    EXPECT_FALSE(FileExists(IdPath(1, 1).c_str()));
    EXPECT_FALSE(FileExists(IdPath(3).c_str()));
    EXPECT_NE(0u, FileArchiveHasFile(nullptr, 2, 0));
    uint32_t lowest = 9, highest = 9;
    // Makes id 5 a second name for file 2, so the search from id 2 reports 2 as the lowest and 5
    // as the highest linked id.
    ASSERT_TRUE(m_archive->CreateHardLink(5, 2));
    EXPECT_TRUE(FileArchiveFindHardLinks(nullptr, 2, &lowest, &highest));
    EXPECT_EQ(2u, lowest);
    EXPECT_EQ(5u, highest);
}

// The start-up's game archive is held with a reference until it is let go.
TEST_F(FileHandles, HeldGameArchive) {
    // The set-up's writes hold references for a moment after they finish.
    ASSERT_TRUE(WaitOnlyReference(m_archive));
    // The counts below are compared with this one, so it has to be taken after the writes have let
    // go; a late release would make them wrong.
    const uint32_t refs = m_archive->GetRefCount();
    ArchiveSetOpen(m_archive);
    EXPECT_EQ(m_archive, ArchiveGetOpen());
    EXPECT_EQ(refs + 1, m_archive->GetRefCount());
    ArchiveSetOpen(m_archive);  // holding it again keeps one reference
    EXPECT_EQ(refs + 1, m_archive->GetRefCount());
    // Gives back the single reference taken, although ArchiveSetOpen was called twice.
    ArchiveReleaseOpen();
    EXPECT_EQ(nullptr, ArchiveGetOpen());
    EXPECT_EQ(refs, m_archive->GetRefCount());

    FileSetStreamArchive(u"/data/Kx2Stream.dat");
    EXPECT_EQ(std::u16string(u"/data/Kx2Stream.dat"), FileGetStreamArchive());
}

// Opens by encoded path and by plain id and expects the same behaviour from both, then goes
// through the error numbers of failed opens.
TEST_F(FileHandles, ArchiveFilesByPathAndById) {
    unsigned error = 99;
    File::CFileHandle* handle = FileOpen(IdPath(1).c_str(), FILE_OPEN_READ, &error);
    ASSERT_TRUE(handle);
    EXPECT_EQ(0u, error);
    EXPECT_EQ(Text(100000, 1), Contents(handle));
    HandleRelease(handle);
    handle = FileArchiveOpenFile(2, FILE_OPEN_READ, &error);
    ASSERT_TRUE(handle);
    EXPECT_EQ(Noise(70000, 2), Contents(handle));
    HandleRelease(handle);
    // A read open of a missing file fails; with neither flag it is error 3.
    EXPECT_EQ(nullptr, FileOpen(IdPath(3).c_str(), FILE_OPEN_READ, &error));
    EXPECT_EQ(2u, error);
    EXPECT_EQ(nullptr, FileOpen(IdPath(3).c_str(), 0, &error));
    EXPECT_EQ(3u, error);
    // With no flags an existing file still gives a handle, so such an open works as a check for
    // existence; the handle has to be released all the same.
    handle = FileOpen(IdPath(1).c_str(), 0, &error);
    ASSERT_TRUE(handle);
    HandleRelease(handle);
    EXPECT_TRUE(WaitIdle(m_archive));
}

TEST_F(FileHandles, ArchiveFilesWithCallbacks) {
    // Declared before the handle and alive until the end, because HandleRelease still calls into
    // it.
    CCollector collector;
    unsigned error = 99;
    File::CFileHandle* handle =
        FileArchiveOpen(nullptr, 2, 0, FILE_OPEN_READ, &CCollector::Read, &CCollector::Complete,
                        &collector, &error);
    ASSERT_TRUE(handle);
    ASSERT_TRUE(collector.completed.Wait(kWaitMs));
    EXPECT_EQ(Noise(70000, 2), collector.data);
    EXPECT_EQ(0u, collector.closingCalls);
    HandleRelease(handle);
    // The closing call is made by the time HandleRelease returns, not when loading completes, so a
    // callback's context must live until the release.
    EXPECT_EQ(1u, collector.closingCalls);
}

namespace {

// A layer above keeps the files of some ids elsewhere: id 0x5000 is file
// 0x2001 of another archive, id 0x6000 is in no archive, every other id is
// the default archive's.
IArchive* s_fileTestElsewhere;

// Answers with one of three results and fills the outputs only for FILE_ID_IN_ARCHIVE. It is a
// plain function with no context argument, which is why the second archive is a global.
unsigned FileTestResolve(uint32_t fileId, IArchive** archive, uint32_t* resolvedId) {
    if (fileId == 0x6000)
        return FILE_ID_MISSING;
    if (fileId != 0x5000)
        return FILE_ID_IN_DEFAULT;
    // This reference goes to the caller along with the archive. Without it, the caller's later
    // release would use up the one the fixture owns.
    s_fileTestElsewhere->AddRef();
    *archive = s_fileTestElsewhere;
    *resolvedId = 0x2001;
    return FILE_ID_IN_ARCHIVE;
}

class FileIdResolver : public FileHandles {
protected:
    // Adds the second archive with its one file and installs the resolver last, so that no lookup
    // can reach the archive before it is ready.
    void SetUp() override {
        FileHandles::SetUp();
        const std::u16string other = TestWiden((m_root / "Other.dat").string());
        s_fileTestElsewhere = ArchiveOpen(other.c_str(), kProgramId, FILE_OPEN_READ | FILE_OPEN_WRITE,
                                          nullptr, nullptr, nullptr, 1);
        ASSERT_TRUE(s_fileTestElsewhere);
        const std::vector<uint8_t> elsewhere = Text(80000, 7);
        s_fileTestElsewhere->WriteFileCompressed(0x2001, 0, uint32_t(elsewhere.size()), elsewhere.data(), 0,
                                                 nullptr);
        // Once this returns, only the fixture's reference is left. AHandleHoldsTheResolvedArchive
        // compares with an exact count and relies on that.
        ASSERT_TRUE(WaitOnlyReference(s_fileTestElsewhere));
        FileSetIdResolver(FileTestResolve);
        LogCatcherUnthrottle();
    }
    // The resolver is removed before its archive is closed, so a lookup cannot return a closed
    // one. The base class comes last, because the second archive's file lies in its folder.
    void TearDown() override {
        LogSetThrottleClock(nullptr);
        FileSetIdResolver(nullptr);
        if (s_fileTestElsewhere)
            CloseArchive(s_fileTestElsewhere);
        s_fileTestElsewhere = nullptr;
        FileHandles::TearDown();
    }
};

}  // namespace

TEST_F(FileIdResolver, ReadsGoWhereTheResolverSends) {
    EXPECT_TRUE(FileIdPathsHaveArchive());
    unsigned error = 99;
    // All three opens happen before the loop body first runs, so three handles to the same
    // resolved file are open together, and releasing one must not disturb the others.
    for (File::CFileHandle* handle : {FileOpen(IdPath(0x5000).c_str(), FILE_OPEN_READ, &error),
                                      FileArchiveOpenFile(0x5000, FILE_OPEN_READ, &error),
                                      FileArchiveOpenStream(nullptr, 0x5000, 0, FILE_OPEN_READ, &error)}) {
        ASSERT_TRUE(handle);
        EXPECT_EQ(Text(80000, 7), Contents(handle));
        HandleRelease(handle);
    }
    EXPECT_TRUE(FileExists(IdPath(0x5000).c_str()));
    EXPECT_NE(0u, FileArchiveHasFile(nullptr, 0x5000, 0));
    // The resolver is not told the stream. Only stream 0 of 0x2001 was written, so stream 1 is not
    // found.
    EXPECT_FALSE(FileExists(IdPath(0x5000, 1).c_str()));
    // The ids it leaves to the default archive read from there.
    File::CFileHandle* handle = FileOpen(IdPath(1).c_str(), FILE_OPEN_READ, &error);
    ASSERT_TRUE(handle);
    EXPECT_EQ(Text(100000, 1), Contents(handle));
    HandleRelease(handle);
    // An archive given by the caller is its own.
    EXPECT_EQ(nullptr, FileArchiveOpenFile(0x2001, FILE_OPEN_READ, &error));
    EXPECT_EQ(2u, error);
    // Naming the archive skips the resolver, so 0x5000 is looked up there under its own number and
    // is missing.
    EXPECT_EQ(0u, FileArchiveHasFile(m_archive, 0x5000, 0));
}

TEST_F(FileIdResolver, AnIdInNoArchiveIsAMissingFileWithALine) {
    CLogCatcher log;
    unsigned error = 99;
    EXPECT_EQ(nullptr, FileOpen(IdPath(0x6000).c_str(), FILE_OPEN_READ, &error));
    EXPECT_EQ(2u, error);
    // Checked before the next open, so this is exactly one line for one failed open. The id is
    // written with eight hex digits.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{u"File 0x00006000 is in no archive."});
    error = 99;
    EXPECT_EQ(nullptr, FileOpen(IdPath(0x6000).c_str(), 0, &error));
    // Error 2 even with no flags, where a file missing from the default archive gives 3: the
    // resolver's answer decides before any archive is asked.
    EXPECT_EQ(2u, error);
    EXPECT_FALSE(FileExists(IdPath(0x6000).c_str()));
    EXPECT_EQ(0u, FileArchiveHasFile(nullptr, 0x6000, 0));
    // Without the resolver the default archive answers for itself.
    FileSetIdResolver(nullptr);
    log.Clear();
    EXPECT_EQ(nullptr, FileOpen(IdPath(0x5000).c_str(), FILE_OPEN_READ, &error));
    EXPECT_EQ(2u, error);
    EXPECT_FALSE(FileExists(IdPath(0x6000).c_str()));
    // A file that the default archive merely lacks is an ordinary failure and writes no line.
    EXPECT_EQ(log.Count(), 0u);
}

// Writes and deletes stay with the default archive.
TEST_F(FileIdResolver, WritesKeepTheDefaultArchive) {
    unsigned error = 99;
    File::CFileHandle* writer = FileOpen(IdPath(0x5000).c_str(), FILE_OPEN_WRITE, &error);
    ASSERT_TRUE(writer);
    FileWrite(writer, "abc", 3, ARCHIVE_WRITE_STORE);
    HandleRelease(writer);
    ASSERT_TRUE(WaitIdle(m_archive));
    // Read from the archive directly: opening 0x5000 for reading through the file layer would be
    // sent to the other archive and would not show this write.
    EXPECT_EQ((std::vector<uint8_t>{'a', 'b', 'c'}), ReadContents(m_archive, m_path, 0x5000));
    EXPECT_EQ(0u, s_fileTestElsewhere->HasFile(0x5000, 0));
    EXPECT_TRUE(FileDelete(IdPath(0x5000).c_str()));
    ASSERT_TRUE(WaitIdle(m_archive));
    EXPECT_EQ(0u, m_archive->HasFile(0x5000, 0));
    // The delete took 0x5000 from the default archive and left alone the file that the resolver
    // maps this id to.
    EXPECT_NE(0u, s_fileTestElsewhere->HasFile(0x2001, 0));
}

// The layer above may let go of the archive while a read is open: the
// handle holds it until it is released.
TEST_F(FileIdResolver, AHandleHoldsTheResolvedArchive) {
    unsigned error = 99;
    File::CFileHandle* handle = FileOpen(IdPath(0x5000).c_str(), FILE_OPEN_READ, &error);
    ASSERT_TRUE(handle);
    EXPECT_EQ(Text(80000, 7), Contents(handle));
    // Its owner's reference, the open file's and the handle's.
    EXPECT_TRUE(TestWaitUntil("the read's references", [] { return s_fileTestElsewhere->GetRefCount() == 3; }));
    // The count should fall from 3 to 1, leaving the fixture's own reference. It is waited for
    // because the open file may let go a little after the handle does.
    HandleRelease(handle);
    EXPECT_TRUE(WaitOnlyReference(s_fileTestElsewhere));
}

// Covers writing to a stream, reading it while the writer is open, opening for both, and deleting.
TEST_F(FileHandles, WritesThroughHandles) {
    unsigned error = 99;
    const std::vector<uint8_t> data = Text(90000, 3);
    File::CFileHandle* writer = FileOpen(IdPath(7, 2).c_str(), FILE_OPEN_WRITE, &error);
    ASSERT_TRUE(writer);
    FileWrite(writer, data.data(), uint32_t(data.size()), 0);
    // A reader while the writer is still open reads what was written.
    File::CFileHandle* reader = FileOpen(IdPath(7, 2).c_str(), FILE_OPEN_READ, &error);
    ASSERT_TRUE(reader);
    EXPECT_EQ(data, Contents(reader));
    HandleRelease(reader);
    HandleRelease(writer);
    // Writes finish in the background, so the archive has to be idle before its contents are read
    // back directly.
    ASSERT_TRUE(WaitIdle(m_archive));
    EXPECT_EQ(data, ReadContents(m_archive, m_path, 7, 2));

    // Read and write: the open of a missing file still gives a handle.
    File::CFileHandle* both = FileOpen(IdPath(8).c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE,
                                       &error);
    ASSERT_TRUE(both);
    // A missing file opened for both counts as loaded, with result 0 and no bytes, rather than as
    // an error.
    EXPECT_TRUE(Contents(both).empty());
    FileWrite(both, "abc", 3, ARCHIVE_WRITE_STORE);
    HandleRelease(both);
    ASSERT_TRUE(WaitIdle(m_archive));
    EXPECT_EQ((std::vector<uint8_t>{'a', 'b', 'c'}), ReadContents(m_archive, m_path, 8));

    // Stream 5 was never written; naming it still removes stream 2, because the stream in the path
    // does not narrow a delete.
    EXPECT_TRUE(FileDelete(IdPath(7, 5).c_str()));  // every stream of the id
    ASSERT_TRUE(WaitIdle(m_archive));
    EXPECT_FALSE(FileExists(IdPath(7, 2).c_str()));
}

// With writes disabled, any open that includes the write flag fails with error 4. Asking for both
// does not fall back to reading only, and deletes return false and leave the file in place.
TEST_F(FileHandles, WritesDisabled) {
    FileArchiveSetWriteDisabled(true);
    EXPECT_TRUE(FileWritesDisallowed());
    unsigned error = 0;
    EXPECT_EQ(nullptr, FileOpen(IdPath(1).c_str(), FILE_OPEN_WRITE, &error));
    EXPECT_EQ(4u, error);
    EXPECT_EQ(nullptr, FileArchiveOpenStream(nullptr, 1, 0, FILE_OPEN_READ | FILE_OPEN_WRITE,
                                             &error));
    EXPECT_EQ(4u, error);
    EXPECT_FALSE(FileArchiveDeleteFile(nullptr, 1));
    EXPECT_FALSE(FileDelete(IdPath(1).c_str()));
    EXPECT_TRUE(FileExists(IdPath(1).c_str()));
    // Reading goes on, and disk files are not affected.
    File::CFileHandle* handle = FileOpen(IdPath(1).c_str(), FILE_OPEN_READ, &error);
    ASSERT_TRUE(handle);
    HandleRelease(handle);
    handle = FileOpen(DiskPath("disk.txt").c_str(), FILE_OPEN_WRITE, &error);
    ASSERT_TRUE(handle);
    HandleRelease(handle);
    FileArchiveSetWriteDisabled(false);
    EXPECT_FALSE(FileWritesDisallowed());
}

TEST_F(FileHandles, DiskFiles) {
    const std::string text = "some disk file contents";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the open below.
    std::ofstream(m_root / "a.txt", std::ios::binary) << text;
    unsigned error = 99;
    File::CFileHandle* handle = FileOpen(DiskPath("a.txt").c_str(), FILE_OPEN_READ, &error);
    ASSERT_TRUE(handle);
    EXPECT_EQ(0u, error);
    EXPECT_EQ(std::vector<uint8_t>(text.begin(), text.end()), Contents(handle));
    HandleRelease(handle);
    EXPECT_TRUE(FileExists(DiskPath("a.txt").c_str()));
    EXPECT_FALSE(FileExists(TestWiden(m_root.string()).c_str()));  // a folder

    EXPECT_EQ(nullptr, FileOpen(DiskPath("missing.txt").c_str(), FILE_OPEN_READ, &error));
    EXPECT_EQ(2u, error);

    // Written whole; read back through the same handle.
    handle = FileOpen(DiskPath("b.txt").c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
    ASSERT_TRUE(handle);
    FileWrite(handle, "new", 3, 0);
    EXPECT_EQ((std::vector<uint8_t>{'n', 'e', 'w'}), Contents(handle));
    HandleRelease(handle);
    // Read from disk only after the release, when the handle is done with the file.
    EXPECT_EQ("new", ReadText(m_root / "b.txt"));
    EXPECT_TRUE(FileDelete(DiskPath("b.txt").c_str()));
    EXPECT_FALSE(FileExists(DiskPath("b.txt").c_str()));
}

// The size reads 0 until the contents have arrived, then their byte count,
// for archive and disk files alike; an empty file stays at 0 once ready.
TEST_F(FileHandles, SizePolledUntilTheContentsArrive) {
    std::ofstream(m_root / "five.txt", std::ios::binary) << "12345";
    std::ofstream(m_root / "empty.txt", std::ios::binary);
    const struct {
        std::u16string path;
        uint32_t bytes;
    } cases[] = {
        {IdPath(1), 100000},
        {IdPath(2), 70000},
        {DiskPath("five.txt"), 5},
        {DiskPath("empty.txt"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        unsigned error = 99;
        File::CFileHandle* handle = FileOpen(c.path.c_str(), FILE_OPEN_READ, &error);
        ASSERT_TRUE(handle);
        // The size has to be read before readiness is checked. If the handle is still not ready
        // afterwards, it was not ready when the size was read either, so 0 is certain. In the
        // other order the contents could arrive between the two calls and fail the test by chance.
        const uint32_t size = FileGetSize(handle);
        if (!FileIsReady(handle, false, nullptr)) {
            EXPECT_EQ(0u, size);
        }
        EXPECT_TRUE(TestWaitUntil("the contents to load", [&] { return FileIsReady(handle, false, nullptr); }));
        EXPECT_EQ(c.bytes, FileGetSize(handle));
        EXPECT_EQ(c.bytes, Contents(handle).size());
        HandleRelease(handle);
    }
    EXPECT_TRUE(WaitIdle(m_archive));
}

// The value returned by the read callback decides whether the handle keeps the contents: with 0
// FileGetData gives the 5 bytes, with 1 it gives null and 0 bytes.
TEST_F(FileHandles, DiskFileReadCallback) {
    std::ofstream(m_root / "a.txt", std::ios::binary) << "12345";
    for (const unsigned answer : {0u, 1u}) {
        SCOPED_TRACE(answer);
        CCollector collector;
        collector.answer = answer;
        unsigned error;
        File::CFileHandle* handle =
            FileOpenEx(DiskPath("a.txt").c_str(), FILE_OPEN_READ, &CCollector::Read,
                       &CCollector::Complete, &collector, &error);
        ASSERT_TRUE(handle);
        uint32_t bytes = 99;
        const void* data = FileGetData(handle, &bytes);
        EXPECT_EQ(answer ? 0u : 5u, bytes);
        EXPECT_EQ(answer != 0, data == nullptr);
        FileReleaseData(handle, data);
        // The file arrives as a single piece: 5 bytes at offset 0 of a total of 5. The callback
        // has run by the time FileGetData returns, with no wait before it.
        ASSERT_EQ(1u, collector.pieces.size());
        EXPECT_EQ(5u, collector.pieces[0].bytes);
        EXPECT_EQ(0u, collector.pieces[0].offset);
        EXPECT_EQ(5u, collector.pieces[0].total);
        EXPECT_EQ(3u, collector.pieces[0].flags);
        EXPECT_EQ(0u, collector.closingCalls);
        HandleRelease(handle);
        EXPECT_EQ(1u, collector.closingCalls);
        EXPECT_EQ(0u, collector.completions);  // not used for disk files
    }
}

// Wrong calls are reported and then do nothing harmful: they return null, false or 0 bytes.
TEST_F(FileHandles, MisuseIsAnAssertion) {
    unsigned error;
    File::CFileHandle* reader = FileOpen(IdPath(1).c_str(), FILE_OPEN_READ, &error);
    File::CFileHandle* writer = FileOpen(IdPath(9).c_str(), FILE_OPEN_WRITE, &error);
    ASSERT_TRUE(reader && writer);
    {
        CAssertCatcher catcher;
        FileWrite(reader, "x", 1, 0);
        uint32_t bytes = 99;
        EXPECT_EQ(nullptr, FileGetData(writer, &bytes));
        EXPECT_EQ(0u, bytes);
        EXPECT_FALSE(FileIsReady(writer, true, nullptr));
        FileReleaseData(writer, nullptr);
        EXPECT_FALSE(FileIsReady(nullptr, true, nullptr));
        HandleRelease(nullptr);
        // One text for each of the six calls, in order: the write on the reader, the three read
        // calls on the writer, then the two calls with a null handle.
        EXPECT_EQ((std::vector<std::string>{"m_flags & FILE_OPEN_WRITE", "m_flags & FILE_OPEN_READ",
                                            "m_flags & FILE_OPEN_READ", "m_flags & FILE_OPEN_READ",
                                            "handle", "handle"}),
                  catcher.Texts());
    }
    {
        // Released with data still taken.
        CAssertCatcher catcher;
        uint32_t bytes;
        // Taken and deliberately not given back, so the lock count is still 1 when the handle is
        // released.
        FileGetData(reader, &bytes);
        File::CStreamedFile* file;
        {
            CCritSectScope lock(FileArchiveLock());
            // Looked up while the handle is still open, because the leftover data lock is given
            // back on this object once the handle is gone. Both _CS calls here are made with
            // FileArchiveLock held, and the scope drops the lock before HandleRelease.
            file = *Impl(m_archive)->FindOpenFile_CS(1, 0);
        }
        HandleRelease(reader);
        EXPECT_EQ(std::vector<std::string>{"!m_lockCount"}, catcher.Texts());
        // What the handle did not give back.
        CCritSectScope lock(FileArchiveLock());
        file->UnlockData_CS();
    }
    HandleRelease(writer);
    EXPECT_FALSE(FileExists(IdPath(9).c_str()));  // nothing was written
}

// A handle may not ask for more access than its archive was opened with. For a read-only archive
// ~GetFlags() has the write bit set, so and-ing it with FILE_OPEN_WRITE is not zero and the
// assertion fires.
TEST_F(FileHandles, FlagsBeyondTheArchivesAreAnAssertion) {
    const std::u16string other = TestWiden((m_root / "Other.dat").string());
    IArchive* archive = ArchiveOpen(other.c_str(), kProgramId, FILE_OPEN_READ | FILE_OPEN_WRITE,
                                    nullptr, nullptr, nullptr, 1);
    ASSERT_TRUE(archive);
    // File 1 is stored first, so that a missing file cannot be the reason for the failed open
    // below.
    archive->WriteFileCompressed(1, 0, 3, "abc", 0, nullptr);
    CloseArchive(archive);
    archive = ArchiveOpen(other.c_str(), kProgramId, FILE_OPEN_READ, nullptr, nullptr, nullptr, 1);
    ASSERT_TRUE(archive);
    CAssertCatcher catcher;
    unsigned error = 0;
    EXPECT_EQ(nullptr, FileArchiveOpenStream(archive, 1, 0, FILE_OPEN_WRITE, &error));
    EXPECT_EQ(std::vector<std::string>{
                  "!(~archivePtr->GetFlags() & (flags & (FILE_OPEN_READ | FILE_OPEN_WRITE)))"},
              catcher.Texts());
    archive->Release();
}
