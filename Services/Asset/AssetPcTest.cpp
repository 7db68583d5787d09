/*
 * Exercises the back-end table with recording stubs, then the PC back end's disk functions, the
 * HTTP loader on its own, and finally complete loads over real archives. A local test server
 * supplies the downloads, and tests compare logged errors, assertion texts and request counts with
 * exact expectations. Loads finish on other threads, so tests poll for the end before they look at
 * buffers. The back-end table, the HTTP server address and the write switch are process-wide, so
 * the fixtures that change them also put them back.
 */
#include "Services/Asset/AssetPc.h"

#include "Services/Asset/MultiArchive.h"
#include "Services/Asset/MultiArchiveTestUtil.h"
#include "Services/File3/File.h"
#include "Tests/AssertCatcher.h"
#include "Tests/AssetTestContent.h"
#include "Tests/LogCatcher.h"
#include "Tests/Peers/AssetTestServer.h"
#include "Tests/TestText.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// --- Back-end table ---------------------------------------------------------------

std::vector<std::string> s_assetPcTestCalls;

bool AssetPcTestGetInfo(const char16_t*, uint32_t* size) {
    // Each stub appends its name, so one comparison shows both which function was reached and in
    // what order.
    s_assetPcTestCalls.push_back("getInfo");
    *size = 12;
    return true;
}
void AssetPcTestLoad(const char16_t*, uint32_t, void*, ILoadNotify*, ILoadHandle**) {
    s_assetPcTestCalls.push_back("load");
}
bool AssetPcTestWrite(const char16_t*, uint32_t, const void*) {
    s_assetPcTestCalls.push_back("write");
    return true;
}
bool AssetPcTestDelete(const char16_t*) {
    s_assetPcTestCalls.push_back("delete");
    return true;
}

// Each test starts and ends with an empty table.
class AssetBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // AssetSetBackend asserts on filled slots, so a table left by an earlier test would
        // disturb this one.
        AssetClearBackend();
        s_assetPcTestCalls.clear();
    }
    void TearDown() override { AssetClearBackend(); }
};

TEST_F(AssetBackendTest, CallsGoToTheInstalledFunctions) {
    AssetSetBackend(AssetPcTestGetInfo, AssetPcTestLoad, AssetPcTestWrite, AssetPcTestDelete);
    uint32_t size = 0;
    EXPECT_TRUE(AssetGetInfo(u"x", &size));
    EXPECT_EQ(size, 12u);
    AssetLoad(u"x", 12, nullptr, nullptr, nullptr);
    EXPECT_TRUE(AssetWrite(u"x", 0, nullptr));
    EXPECT_TRUE(AssetDelete(u"x"));
    // One entry per call, in call order, proves that no call reached a neighbouring slot.
    EXPECT_EQ(s_assetPcTestCalls, (std::vector<std::string>{"getInfo", "load", "write", "delete"}));
}

TEST_F(AssetBackendTest, WithoutAWriteFunctionWritesDoNothing) {
    CLogCatcher log;
    AssetSetBackend(AssetPcTestGetInfo, AssetPcTestLoad, nullptr, AssetPcTestDelete);
    // The missing function is noted once at installation, at debug level; the later write just
    // returns false without an assertion.
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG, u"No write-function provided for Asset backend."));
    CAssertCatcher asserts;
    EXPECT_FALSE(AssetWrite(u"x", 4, "data"));
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(s_assetPcTestCalls.empty());
}

TEST_F(AssetBackendTest, InstallingAgainReportsEachSlotAlreadySet) {
    AssetSetBackend(AssetPcTestGetInfo, AssetPcTestLoad, nullptr, AssetPcTestDelete);
    CAssertCatcher asserts;
    AssetSetBackend(AssetPcTestGetInfo, AssetPcTestLoad, AssetPcTestWrite, AssetPcTestDelete);
    // The write slot was null after the first installation, so filling it now is no conflict:
    // three of the four slots are reported.
    EXPECT_EQ(asserts.Texts(),
              (std::vector<std::string>{"!s_getInfoFunc", "!s_loadFunc", "!s_deleteFunc"}));
}

TEST_F(AssetBackendTest, WithoutABackEndReadsAreReported) {
    CAssertCatcher asserts;
    // The size starts at 5 and the handle at a non-null dummy so that the clearing of both is
    // visible. The dummy is never dereferenced.
    uint32_t size = 5;
    EXPECT_FALSE(AssetGetInfo(u"x", &size));
    EXPECT_EQ(size, 0u);
    ILoadHandle* handle = reinterpret_cast<ILoadHandle*>(1);
    AssetLoad(u"x", 4, nullptr, nullptr, &handle);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"s_getInfoFunc", "s_loadFunc"}));
}

// Disk files are written whole, readable by the user alone, and deleted;
// an unwritable path is logged and refused.
TEST_F(AssetBackendTest, ThePcBackEndWritesAndDeletesDiskFiles) {
    // SetUp emptied the table, so this call really installs the PC functions.
    AssetPcInitialize();
    // mkdtemp replaces the X characters in place, so the pattern must be a writable array and not
    // a literal.
    char pattern[] = "/tmp/AssetPcDiskXXXXXX";
    const std::filesystem::path root = mkdtemp(pattern);
    const std::filesystem::path file = root / "written.bin";
    const std::u16string path = TestWiden(file.string());
    // The path holds no archive file id, which sends the write to the disk branch.
    EXPECT_TRUE(AssetWrite(path.c_str(), 5, "bytes"));
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "bytes");
    using std::filesystem::perms;
    // Creation mode 0600 grants nothing to group or others, and the process umask can only take
    // further bits away.
    EXPECT_EQ(std::filesystem::status(file).permissions() & (perms::group_all | perms::others_all),
              perms::none);
    EXPECT_TRUE(AssetDelete(path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(file));

    CLogCatcher log;
    // Opening with O_CREAT creates the file but no parent folders, so the open fails before a byte
    // is written.
    const std::u16string missing = TestWiden((root / "no folder" / "x.bin").string());
    EXPECT_FALSE(AssetWrite(missing.c_str(), 5, "bytes"));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Failed to open '" + missing + u"' for write."));
    std::filesystem::remove_all(root);
}

TEST_F(AssetBackendTest, ThePcBackEndIsInstalledOnce) {
    CAssertCatcher asserts;
    AssetPcInitialize();
    // The second call finds AssetPcLoad in place and leaves the table alone; otherwise the filled
    // slots would assert.
    AssetPcInitialize();
    EXPECT_EQ(asserts.Count(), 0u);
    uint32_t size = 5;
    EXPECT_FALSE(AssetGetInfo(u"a disk file", &size));  // disk files are not reported
    EXPECT_EQ(size, 0u);
}

TEST_F(AssetBackendTest, AFileLoadWithoutAnIdIsReported) {
    AssetPcInitialize();
    CAssertCatcher asserts;
    char buffer[4];
    ILoadHandle* handle = nullptr;
    AssetLoad(u"not a numbered file", 4, buffer, nullptr, &handle);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"File-load issue failed."});
    ASSERT_TRUE(handle);
    // The load is abandoned before any read starts, yet the caller still gets a handle. The single
    // reference left is the caller's own and must be released.
    EXPECT_FALSE(handle->IsReady());
    EXPECT_EQ(handle->GetRefCount(), 1u);
    handle->Release();
}

// --- Fetching after a failed archive read ------------------------------------------

constexpr uint32_t kAssetPcTestFileId = 0x1234;

class AssetPcLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The loader queues its retries on this worker, so it must run even though no back end is
        // installed here.
        AssetWorkInitialize();
        AssetHttpSetServer(TestWiden(m_server.Host()).c_str(), 101);
        // These tests set up no archive, so a completed CAssetPcHandle must not try to write its
        // file back.
        FileArchiveSetWriteDisabled(true);
    }
    void TearDown() override {
        FileArchiveSetWriteDisabled(false);
        AssetHttpShutdown();
    }

    // The path the server sees for the test file, used both to plant replies and to count
    // requests.
    std::string FilePath() const { return AssetTestFilePath(101, 0, kAssetPcTestFileId); }

    // Answers the first `failures` requests with 404, then with the file.
    void ServeAfterFailures(CAssetTestServer& server, unsigned failures) const {
        AssetTestReply missing;
        missing.status = 404;
        // Each one-time reply answers one request before the lasting reply takes over. With 0
        // failures the loop adds none and the first request gets the file.
        for (unsigned i = 0; i < failures; ++i)
            server.SetOnce(FilePath(), missing);
        AssetTestServeFile(server, 101, kAssetPcTestFileId, m_file);
    }

    // The log lines of the failed attempts: the cause, the failure and,
    // after each of the first four, the retry.
    static std::vector<std::u16string> AttemptLines(unsigned failures, const char16_t* cause) {
        // One failure gives three lines: cause, failure and retry 1 / 5. Five failures give 5 + 5
        // + 4 = 14 lines, since the last attempt is followed by no retry.
        std::vector<std::u16string> lines;
        for (unsigned i = 1; i <= failures; ++i) {
            lines.push_back(cause);
            // A 404 and bad checksums both end in error code 4, so one text serves both tests.
            lines.push_back(u"Download failed for 0x00001234 with error 4:0:0:0");
            if (i < 5)
                lines.push_back(u"Retrying download of 0x00001234 (" + TestWiden(std::to_string(i)) + u" / 5)");
        }
        return lines;
    }

    const std::string m_file = "the fetched file";
    CAssetTestServer m_server;
};

TEST_F(AssetPcLoaderTest, UpToFiveAttemptsAreMade) {
    struct Case {
        unsigned failures;
        bool loaded;
    };
    // The cases 4 and 5 sit on either side of the limit: after four failures the fifth attempt
    // still loads the file, after five there is no sixth.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.failures);
        // A fresh server per case starts with no replies left over and a request count of zero.
        CAssetTestServer server;
        AssetHttpShutdown();  // closes the connections to the previous server
        AssetHttpSetServer(TestWiden(server.Host()).c_str(), 101);
        ServeAfterFailures(server, c.failures);
        CLogCatcher log;
        // The extra byte lies beyond the size given to the loader, so an overrun would replace its
        // '#'.
        std::string buffer(m_file.size() + 1, '#');
        auto* handle = new CLoadRecordFailable(buffer.data(), uint32_t(m_file.size()), nullptr);
        // The loader drops its own reference when it deletes itself; this one keeps the handle
        // readable for the checks below.
        handle->AddRef();
        Asset::CHttpLoader::Start(handle, kAssetPcTestFileId);
        // A final failure has to end the wait as well, so both outcomes are polled.
        ASSERT_TRUE(TestWaitUntil("the load's end",
                                  [handle] { return handle->IsReady() || handle->HasFailed(); }));
        EXPECT_EQ(handle->IsReady(), c.loaded);
        std::vector<std::u16string> expected = AttemptLines(c.failures, u"CFileRequest::OnHttpData failed for 0x00001234");
        if (c.loaded)
            EXPECT_EQ(buffer, m_file + "#");
        else
            expected.push_back(u"Failed to load file 0x00001234[0]");
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), expected);
        // Failures of 0, 1, 4 and 5 give 1, 2, 5 and 5 requests.
        EXPECT_EQ(server.Requests(FilePath()), std::min(c.failures + 1, 5u));
        handle->Release();
    }
}

TEST_F(AssetPcLoaderTest, AFileWithoutGoodChecksumsIsFetchedAgain) {
    struct Case {
        const char* name;
        bool checksums;
        uint32_t crcXor;
    };
    for (const Case c : {Case{"no checksums", false, 0}, Case{"wrong checksums", true, 1}}) {
        SCOPED_TRACE(c.name);
        // The body is correct in both cases, so the checksums alone can make the first attempt
        // fail.
        AssetTestReply bad = AssetTestFileReply(m_file, kAssetPcTestFileId, m_file);
        bad.checksums = c.checksums;
        // XOR with 1 flips the lowest bit and makes the sum wrong; XOR with 0 leaves it as it was
        // for the case that sends no checksums at all.
        bad.crcExt ^= c.crcXor;
        m_server.SetOnce(FilePath(), bad);
        AssetTestServeFile(m_server, 101, kAssetPcTestFileId, m_file);
        CLogCatcher log;
        std::string buffer(m_file.size(), '#');
        auto* handle = new CLoadRecordFailable(buffer.data(), uint32_t(m_file.size()), nullptr);
        handle->AddRef();
        Asset::CHttpLoader::Start(handle, kAssetPcTestFileId);
        ASSERT_TRUE(TestWaitUntil("the load's end",
                                  [handle] { return handle->IsReady() || handle->HasFailed(); }));
        EXPECT_TRUE(handle->IsReady());
        // One refused reply leads to one retry, and the second reply is accepted.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  AttemptLines(1, u"Download of 0x00001234 failed its checksums"));
        EXPECT_EQ(buffer, m_file);
        handle->Release();
    }
}

TEST_F(AssetPcLoaderTest, AFailedArchiveReadIsAnsweredByAFetch) {
    AssetTestServeFile(m_server, 101, kAssetPcTestFileId, m_file);
    CLogCatcher log;
    std::string buffer(m_file.size(), '#');
    auto* handle = new Asset::CAssetPcHandle(buffer.data(), uint32_t(m_file.size()), nullptr);
    handle->AddRef();
    // The two ids differ so that a mix-up shows: the server knows the file by 0x1234, while 0x99
    // stands only for the archive entry.
    handle->m_baseId = 0x99;
    handle->m_fileId = kAssetPcTestFileId;
    // Source and ids are set by hand to what AssetPcLoad would have stored before starting an
    // archive read.
    handle->m_source = Asset::ASSET_PC_SOURCE_ARCHIVE;
    // Puts the record into a started load, the state in which an archive read would report its
    // failure.
    ASSERT_TRUE(LoadRecordBegin(handle));
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(0x99, path);
    handle->OnLoadFailed(path);
    ASSERT_TRUE(TestWaitUntil("the fetch", [handle] { return handle->IsReady(); }));
    // The source has changed, so a failure of the fetch itself would have been final.
    EXPECT_EQ(handle->m_source, Asset::ASSET_PC_SOURCE_HTTP);
    EXPECT_EQ(buffer, m_file);
    // A single error line means that the first download succeeded without a retry.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Failed to load file 0x00000099:0x00001234 from archive"});
    handle->Release();
}

TEST_F(AssetPcLoaderTest, TheLastFailedFetchIsFatal) {
    CAssertCatcher asserts;
    std::string buffer(4, '#');
    auto* handle = new Asset::CAssetPcHandle(buffer.data(), 4, nullptr);
    handle->AddRef();
    // With the source already HTTP, the fifth failure goes to the base class, which raises the
    // assertion. The server has been given no file, so the attempts cannot succeed.
    handle->m_source = Asset::ASSET_PC_SOURCE_HTTP;
    handle->m_fileId = kAssetPcTestFileId;
    Asset::CHttpLoader::Start(handle, kAssetPcTestFileId);
    ASSERT_TRUE(TestWaitUntil("the assertion", [&asserts] { return asserts.Count() > 0; }));
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"Failed to load file."});
    EXPECT_EQ(m_server.Requests(FilePath()), 5u);
    // Failed replies leave the caller's buffer untouched.
    EXPECT_EQ(buffer, "####");
    handle->Release();
}

// --- The PC back end over real archives ---------------------------------------------

class AssetPcArchiveTest : public CMultiArchiveTestFolder {
protected:
    void SetUp() override {
        // The base fixture comes first because it prepares the archives that the back end reads;
        // TearDown ends with it for the same reason.
        CMultiArchiveTestFolder::SetUp();
        AssetClearBackend();
        AssetPcInitialize();
        AssetHttpSetServer(TestWiden(m_server.Host()).c_str(), 101);
    }
    void TearDown() override {
        AssetHttpShutdown();
        AssetClearBackend();
        // A test may leave writes disabled, and the switch would carry over to later tests.
        FileArchiveSetWriteDisabled(false);
        CMultiArchiveTestFolder::TearDown();
    }

    // Loads path through the asset service; the bytes once it completed.
    static std::string LoadAsset(const char16_t* path, uint32_t size) {
        // The filler makes bytes that were never loaded stand out in a comparison.
        std::string buffer(size, '#');
        ILoadHandle* handle = nullptr;
        AssetLoad(path, size, buffer.data(), nullptr, &handle);
        EXPECT_TRUE(handle);
        // ASSERT macros work only in functions that return void, so a null handle needs its own
        // exit here.
        if (!handle)
            return {};
        EXPECT_TRUE(TestWaitUntil("the load", [handle] { return handle->IsReady(); }));
        handle->Release();
        return buffer;
    }

    CAssetTestServer m_server;
};

TEST_F(AssetPcArchiveTest, AStreamPathLoadsStreamZero) {
    Store(m_local, 10, 10, "stream zero");
    // Both texts are 11 bytes long, so the size cannot tell the streams apart and only the content
    // shows which was read.
    Store(m_local, 10, 10, "stream one!", 1);
    MultiArchiveLocalInitialize(m_local, MULTI_ARCHIVE_HIGHEST_LOCAL_ID);
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdStreamPath(10, 1, path);
    uint32_t size = 0;
    ASSERT_TRUE(AssetGetInfo(path, &size));
    ASSERT_EQ(size, 11u);
    // The path names stream 1, but the back end asks the archive for stream 0.
    EXPECT_EQ(LoadAsset(path, size), "stream zero");
}

TEST_F(AssetPcArchiveTest, AFetchedFileIsWrittenBackUnlessWritesAreDisallowed) {
    const std::string file = "fetched again";
    const uint32_t size = uint32_t(file.size());
    // Listed by a mounted manifest, but not stored in its archive.
    MultiArchiveSetMainArchive(m_main);
    // The manifest supplies file ids 0x9001 and 0x9101 for the two base ids. The archive read then
    // fails, but the version is known, so a fetch can follow.
    MultiArchiveMount(0x2001, MultiArchiveTestManifest({{0x9000, 0x9001, size}, {0x9100, 0x9101, size}}),
                      m_main);
    for (const bool writesAllowed : {false, true}) {
        SCOPED_TRACE(writesAllowed);
        // Each round has a file of its own, so the one written back in the second round cannot
        // affect the first.
        const uint32_t baseId = writesAllowed ? 0x9000 : 0x9100;
        const uint32_t fileId = baseId + 1;
        FileArchiveSetWriteDisabled(!writesAllowed);
        AssetTestServeFile(m_server, 101, fileId, file);
        char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
        // The load names the base id, while the server is asked for the file id, which is one
        // higher.
        MakeArchiveFileIdPath(baseId, path);
        CLogCatcher log;
        EXPECT_EQ(LoadAsset(path, size), file);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                            u"Failed to load file 0x0000" + TestWiden(writesAllowed ? "9000" : "9100") +
                                u":0x0000" + TestWiden(writesAllowed ? "9001" : "9101") +
                                u" from archive"));
        // The write-back goes on in the background.
        if (writesAllowed) {
            // Without this wait the second load could run before the archive holds the file and
            // cause another download.
            ASSERT_TRUE(TestWaitUntil("the write-back", [&] { return Holds(m_mainFile, baseId); }));
        }
        // A file written back is read from the archive from then on.
        EXPECT_EQ(LoadAsset(path, size), file);
        // With writes allowed, the second load reads the archive and the count stays at 1; with
        // writes disallowed, both loads are fetched, which makes 2.
        EXPECT_EQ(m_server.Requests(AssetTestFilePath(101, 0, fileId)), writesAllowed ? 1u : 2u);
        EXPECT_EQ(Holds(m_mainFile, baseId), writesAllowed);
    }
}

TEST_F(AssetPcArchiveTest, AFileNoArchiveKnowsIsReported) {
    MultiArchiveLocalInitialize(m_local, MULTI_ARCHIVE_HIGHEST_LOCAL_ID);
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(0x9300, path);
    CLogCatcher log;
    CAssertCatcher asserts;
    std::string buffer(4, '#');
    ILoadHandle* handle = nullptr;
    AssetLoad(path, 4, buffer.data(), nullptr, &handle);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"Missing file."});
    // The second number is zero because no file id was found for this base id.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"File 0x00009300:0x00000000 wasn't cached."});
    ASSERT_TRUE(handle);
    EXPECT_FALSE(handle->IsReady());
    EXPECT_EQ(handle->GetRefCount(), 1u);
    // No read was started and no fetch follows: fetching answers a failed archive read, not a file
    // that is unknown.
    EXPECT_EQ(buffer, "####");
    handle->Release();
}

TEST_F(AssetPcArchiveTest, AFailedReadOfAFileWithoutVersionIsNotFetched) {
    // Expected in Local.dat, but no version of it is known.
    MultiArchiveLocalSetExpected(0x9200, 0, 4);
    MultiArchiveLocalInitialize(m_local, MULTI_ARCHIVE_HIGHEST_LOCAL_ID);
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(0x9200, path);
    CAssertCatcher asserts;
    std::string buffer(4, '#');
    ILoadHandle* handle = nullptr;
    AssetLoad(path, 4, buffer.data(), nullptr, &handle);
    // The file counts as existing, so the read is started and its failure may arrive after
    // AssetLoad has returned.
    ASSERT_TRUE(TestWaitUntil("the assertion", [&asserts] { return asserts.Count() > 0; }));
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"Failed to load file."});
    EXPECT_EQ(buffer, "####");
    // With a file id of 0 the handle goes straight to the fatal path, so the server sees no
    // request of any kind.
    EXPECT_TRUE(m_server.RequestHeads().empty());
    handle->Release();
}

}  // namespace
