/*
 * Runs the executable, manifest and archive patchers for real against a scripted local HTTP server
 * and two archives in a temporary folder. A test opens the archives, scripts the server's replies,
 * creates a patcher, polls it to a final state and deletes it, which ends its thread. It then
 * checks the state, the number of requests per path, the logged lines and the bytes read back from
 * the archives. Archive patcher tests run the manifest patcher first, since the installed root
 * manifest is what the later stage works from. The replacement routine records its arguments in
 * one global that the fixture resets before each test.
 */
#include "Engine/Patch/Patcher.h"

#include "Core/Common/Build.h"
#include "Services/Archive3/Archive.h"
#include "Services/ArchiveAsync/ArchiveAsync.h"
#include "Services/Asset/AssetHttp.h"
#include "Services/Asset/AssetManifest.h"
#include "Services/Asset/AssetWork.h"
#include "Services/Asset/MultiArchive.h"
#include "Services/AssetPatcher/AssetDownload.h"
#include "Services/File3/FileArchive.h"
#include "Services/JobManager/JobManager.h"
#include "Tests/AssertCatcher.h"
#include "Tests/AssetTestContent.h"
#include "Tests/AssetTestManifests.h"
#include "Tests/LogCatcher.h"
#include "Tests/Peers/AssetTestServer.h"
#include "Tests/TestJobManager.h"
#include "Tests/TestLoopback.h"
#include "Tests/TestText.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Also spelled out in literal paths such as "/latest/101" and in the cancel test's parameters, so
// a new value must be carried over to those.
constexpr uint32_t kPatcherTestProgram = 101;
// File ids lie above the base ids, as the content service numbers them: an
// archive names stored content by its lowest and highest id.
constexpr uint32_t kPatcherTestExeId = 50077;
// Distinct from the executable's and sub-manifests' ids, because the server keys its files by file
// id alone. The unusable-root test counts up from here, to 50100 and 50101, so those must stay
// free as well.
constexpr uint32_t kPatcherTestRootId = 50099;
// Lies above 4095, the last base id reserved for the client's own files; a lower value would have
// the sub-manifest refused. In the logs it shows as 0x00001006.
constexpr uint32_t kPatcherTestSubBase = 4102;
constexpr uint32_t kPatcherTestSubId = 50201;
constexpr uint32_t kPatcherTestOtherSubBase = 4103;
constexpr uint32_t kPatcherTestOtherSubId = 50202;

// Bytes that differ with the seed and do not compress to nothing.
std::string PatcherTestBlob(size_t bytes, uint32_t seed) {
    // The same size and seed give the same bytes on each run, so a test can compare what was
    // stored with what it made, and different seeds tell files apart.
    std::string blob(bytes, '\0');
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. A seed of 0 would
    // start at state 1, and the first step would give 1103527590.
    uint32_t state = seed * 2654435761u + 1;
    for (char& c : blob) {
        state = state * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods. State 1103527590 shifted right by 24 gives 65, the character 'A'.
        c = char(state >> 24);
    }
    return blob;
}

// Builds the body of a latest-build reply: five decimal numbers parted by single spaces. Build
// 14058 with a 5000-byte executable and a 2048-byte root manifest gives "14058 50077 5000 50099
// 2048".
std::string PatcherTestLatest(uint32_t buildId, uint32_t exeId, size_t exeSize, uint32_t rootId,
                              size_t rootSize) {
    return std::to_string(buildId) + " " + std::to_string(exeId) + " " +
           std::to_string(exeSize) + " " + std::to_string(rootId) + " " +
           std::to_string(rootSize);
}

// For file 50077 this gives "/program/101/1/0/50077/signature", which the cancel test's parameter
// list repeats as a literal.
std::string PatcherTestSignaturePath(uint32_t fileId) {
    return "/program/" + std::to_string(kPatcherTestProgram) + "/1/0/" + std::to_string(fileId) +
           "/signature";
}

// The 0 stands where the delta test passes the id of the old file, so this is the path of a whole
// file. For 50077 it gives "/program/101/1/0/50077/compressed".
std::string PatcherTestCompressedPath(uint32_t fileId) {
    return AssetTestFilePath(kPatcherTestProgram, 0, fileId) + "/compressed";
}

// Sets only the status and body; tests that need a held, cut or endless reply set those fields on
// the result.
AssetTestReply PatcherTestReply(const std::string& body, unsigned status = 200) {
    AssetTestReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

// What the replacement routine was given, and what it answers.
struct PatcherTestReplacement {
    // The routine runs on the patcher's thread. The tests read the record without the lock, but
    // only after deleting the patcher, which has joined that thread.
    std::mutex lock;
    unsigned calls = 0;
    std::string data;
    std::string signature;
    // False plays a refusal of the executable, upon which the patcher removes its stored copy and
    // fails.
    bool answer = true;
};
// Global because the callback receives only the data, the size and the signature, with no argument
// that could lead it to a fixture.
PatcherTestReplacement s_patcherTestReplacement;

bool PatcherTestReplace(const void* data, uint32_t size, const uint8_t* signature) {
    PatcherTestReplacement& r = s_patcherTestReplacement;
    std::lock_guard<std::mutex> lock(r.lock);
    ++r.calls;
    // Both arguments are copied: the patcher frees the executable's buffer and leaves the
    // signature's stack frame soon after this call returns.
    r.data.assign(static_cast<const char*>(data), size);
    // No length comes with the signature, so its size is the agreed constant. Bytes of value zero
    // are kept, since the length is given to assign.
    r.signature.assign(reinterpret_cast<const char*>(signature), ASSET_HTTP_SIGNATURE_BYTES);
    return r.answer;
}

// A file a test stores in an archive before the patchers run: base id,
// file id, contents.
struct PatcherTestStored {
    // A second name for the content: the file is written under fileId, and baseId is then
    // hard-linked to it, so both ids read the same bytes.
    uint32_t baseId;
    uint32_t fileId;
    std::string bytes;
};

// Local.dat and Kx2.dat in a temporary folder, the workers, the downloader
// and the HTTP client pointed at a scripted content server.
class PatcherTest : public ::testing::Test {
protected:
    // Leaves the archives closed. Each test opens them itself, because some need files stored in
    // them beforehand.
    void SetUp() override {
        // A writable array and not a literal pointer, because mkdtemp replaces the six X
        // characters in place.
        char pattern[] = "/tmp/PatcherTestXXXXXX";
        m_root = mkdtemp(pattern);
        TestJobManagerStart();
        AssetWorkInitialize();
        AssetDownloadConfigure(false);
        AssetHttpSetServer(TestWiden(m_server.Host()).c_str(), kPatcherTestProgram);
        {
            // The record outlives a single test, so whatever the last one left, above all an
            // answer of false, has to be cleared.
            std::lock_guard<std::mutex> lock(s_patcherTestReplacement.lock);
            s_patcherTestReplacement.calls = 0;
            s_patcherTestReplacement.data.clear();
            s_patcherTestReplacement.signature.clear();
            s_patcherTestReplacement.answer = true;
        }
    }

    // Takes things down from the users to what they use: requests and downloads stop first, then
    // the mounts and the root manifest go, then the archives close, and the workers and job
    // threads end last. The folder is deleted when nothing has its files open any more.
    void TearDown() override {
        AssetHttpShutdown();
        AssetDownloadStop();
        MultiArchiveUnmountAll();
        RootManifestRelease();
        MultiArchiveShutdown();
        CloseArchive(&m_local, &m_localAsync);
        CloseArchive(&m_main, &m_mainAsync);
        AssetWorkShutdown();
        JmShutdown();
        std::filesystem::remove_all(m_root);
    }

    // Opens both archives with the files stored first, then sets up the
    // local cache and the main archive as the start-up does.
    void OpenArchives(const std::vector<PatcherTestStored>& local = {},
                      const std::vector<PatcherTestStored>& main = {}) {
        m_local = OpenArchive("Local.dat", local, &m_localAsync);
        m_main = OpenArchive("Kx2.dat", main, &m_mainAsync);
        // Both handles are checked before either is passed on, so the process-wide archive set-up
        // does not receive a null one.
        ASSERT_TRUE(m_localAsync && m_mainAsync);
        MultiArchiveLocalInitialize(m_localAsync, MULTI_ARCHIVE_HIGHEST_LOCAL_ID);
        MultiArchiveSetMainArchive(m_mainAsync);
    }

    // Serves the root manifest listing two sub-manifests, and those; each
    // sub-manifest lists its files.
    std::string ServeManifests(const std::vector<PackAssetManifestRecordV0>& files,
                               const std::vector<PackAssetManifestRecordV0>& otherFiles = {}) {
        // The sub-manifests are built first because the root's listings take their bytes. They are
        // kept as members so that tests can compare the stored copies or build a held reply from
        // them.
        m_sub = AssetTestManifestSub(BuildGetId(), files);
        m_otherSub = AssetTestManifestSub(BuildGetId(), otherFiles);
        m_rootBytes = AssetTestManifestRoot(
            BuildGetId(), {{kPatcherTestSubBase, kPatcherTestSubId, m_sub, "Main"},
                           {kPatcherTestOtherSubBase, kPatcherTestOtherSubId, m_otherSub, "Other"}});
        AssetTestServeFile(m_server, kPatcherTestProgram, kPatcherTestRootId, m_rootBytes);
        AssetTestServeFile(m_server, kPatcherTestProgram, kPatcherTestSubId, m_sub);
        AssetTestServeFile(m_server, kPatcherTestProgram, kPatcherTestOtherSubId, m_otherSub);
        return m_rootBytes;
    }

    // The next request for path is answered with reply once the test
    // releases the held replies.
    void HoldNext(const std::string& path, AssetTestReply reply) {
        // The reply is a by-value copy, so the caller's own stays unheld. SetOnce covers one
        // request; a further one for the same path gets the standing reply.
        reply.held = true;
        m_server.SetOnce(path, reply);
    }

    // Waits for the patcher's final state and answers it.
    static uint32_t Await(IPatcher* patcher) {
        // Relies on the final states being numbered from PATCH_STATE_DONE upwards. If the wait
        // gives up, the unfinished state is returned and the caller's comparison fails too.
        EXPECT_TRUE(TestWaitUntil("the patcher's final state",
                                  [&] { return patcher->GetState() >= PATCH_STATE_DONE; }));
        return patcher->GetState();
    }

    // Runs the manifest patcher over the served root manifest.
    uint32_t RunManifestPatcher() {
        // The size comes from m_rootBytes, so ServeManifests, or the test itself, must have filled
        // that member first.
        IPatcher* patcher = ManifestPatcherCreate(ASSET_BASE_ID_ROOT_MANIFEST, kPatcherTestRootId,
                                                  uint32_t(m_rootBytes.size()));
        const uint32_t state = Await(patcher);
        // Joins the patcher's thread, so it no longer works on the archives when the caller
        // inspects them.
        delete patcher;
        return state;
    }

    // Needs an installed root manifest: each test that comes here has run the manifest patcher to
    // its end first.
    uint32_t RunArchivePatcher(bool mount) {
        IPatcher* patcher = ArchivePatcherCreate(mount);
        const uint32_t state = Await(patcher);
        delete patcher;
        return state;
    }

    // Serves each file (file id, contents) whole.
    void ServeFiles(const std::vector<std::pair<uint32_t, std::string>>& files) {
        for (const auto& [fileId, bytes] : files)
            AssetTestServeFile(m_server, kPatcherTestProgram, fileId, bytes);
    }

    // Whether a mounted sub-manifest lists the base id.
    static bool IsMounted(uint32_t baseId) {
        // The size and the current flag are only places for the call to write to; the answer alone
        // counts here.
        uint32_t size = 0;
        bool current = false;
        return MultiArchiveFileExists(baseId, &size, &current);
    }

    // The bytes of (fileId, stream 0) read back from an archive.
    static std::string ReadStored(IArchiveAsync* archive, uint32_t fileId, uint32_t size) {
        // Sized up front because the load writes straight into the string's storage, which
        // therefore must not move until the load ends. The size must be that of the expected file.
        std::string bytes(size, '\0');
        CLoadRecordFailable* record = new CLoadRecordFailable(bytes.data(), size, nullptr);
        // A reference of the test's own, so that the record can still be polled whatever the
        // archive does with its reference.
        record->AddRef();
        archive->LoadFile(fileId, 0, record);
        EXPECT_TRUE(TestWaitUntil("a load from the archive",
                                  [&] { return record->IsReady() || record->HasFailed(); }));
        // Read before the Release, after which the record may be gone. A failed load gives an
        // empty string, which is how tests check that a file is absent.
        const bool loaded = record->IsReady();
        record->Release();
        return loaded ? bytes : std::string();
    }

    // gtest builds a new fixture for each test, so every test starts with a fresh server and with
    // request counts of zero.
    CAssetTestServer m_server;
    std::filesystem::path m_root;
    IArchive* m_local = nullptr;
    IArchive* m_main = nullptr;
    IArchiveAsync* m_localAsync = nullptr;
    IArchiveAsync* m_mainAsync = nullptr;
    // What the server currently offers as the root manifest; the manifest patcher is started with
    // its length as the expected size.
    std::string m_rootBytes;
    std::string m_sub;
    std::string m_otherSub;

private:
    IArchive* OpenArchive(const char* name, const std::vector<PatcherTestStored>& files,
                          IArchiveAsync** async) {
        unsigned error = 0;
        IArchive* archive =
            ArchiveOpen(TestWiden((m_root / name).string()).c_str(), kPatcherTestProgram,
                        FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr, nullptr, 1);
        // A non-fatal check followed by a plain return, because gtest's ASSERT macros compile only
        // in functions that return void.
        EXPECT_NE(archive, nullptr) << name << ": error " << error;
        if (!archive)
            return nullptr;
        for (const PatcherTestStored& file : files) {
            // The content is written under its file id before the link is made, since the link
            // refers to that entry.
            archive->WriteFileCompressed(file.fileId, 0, uint32_t(file.bytes.size()),
                                         file.bytes.data(), 0, nullptr);
            EXPECT_TRUE(archive->CreateHardLink(file.baseId, file.fileId)) << name;
        }
        // Waits until the files are really stored; otherwise a patcher started next might find
        // them missing and download them.
        EXPECT_TRUE(TestWaitUntil("the archive's writes", [&] { return archive->IsIdle(); }));
        *async = ArchiveAsyncCreate(archive);
        return archive;
    }

    // Null handles are skipped, so TearDown also works for a test that ended before its archives
    // were open. The asynchronous wrapper goes before the archive it was made from.
    static void CloseArchive(IArchive** archive, IArchiveAsync** async) {
        if (*async)
            (*async)->Release();
        if (*archive)
            (*archive)->Release();
        *async = nullptr;
        *archive = nullptr;
    }
};

// --- Executable patcher -------------------------------------------------------------

TEST_F(PatcherTest, ExeCurrentBuildYieldsRootManifestWithoutDownload) {
    OpenArchives();
    // Names the running build, so the executable's id and size in the reply are ignored and only
    // the last two numbers are used.
    m_server.Set("/latest/101",
                 PatcherTestReply(PatcherTestLatest(BuildGetId(), kPatcherTestExeId, 5000,
                                                    kPatcherTestRootId, 2048)));
    IExePatcher* patcher = ExePatcherCreate(PatcherTestReplace);
    EXPECT_EQ(Await(patcher), uint32_t(PATCH_STATE_DONE));
    uint32_t fileId = 0, size = 0;
    // Allowed only in the done state, which the line above has established; the call asserts
    // otherwise.
    patcher->GetRootManifest(&fileId, &size);
    EXPECT_EQ(fileId, kPatcherTestRootId);
    EXPECT_EQ(size, 2048u);
    EXPECT_FALSE(patcher->WasReplaced());
    delete patcher;
    // Exactly one request also shows that a usable reply is not asked for again.
    EXPECT_EQ(m_server.Requests("/latest/101"), 1u);
    EXPECT_EQ(m_server.Requests(PatcherTestCompressedPath(kPatcherTestExeId)), 0u);
    EXPECT_EQ(m_server.Requests(PatcherTestSignaturePath(kPatcherTestExeId)), 0u);
    EXPECT_EQ(s_patcherTestReplacement.calls, 0u);
}

// Latest-build replies that cannot be used fail the patcher, which then has
// no root manifest to give.
TEST_F(PatcherTest, ExeUnusableLatestReplyFails) {
    const uint32_t build = BuildGetId();
    struct Case {
        const char* what;
        AssetTestReply reply;
        // The texts spell out 14058, the running build, and 14059, the build after it, so they
        // have to follow when the build number changes.
        const char16_t* logged;  // null: the message is the HTTP layer's
    } cases[] = {
        {"current build without root manifest id",
         PatcherTestReply(PatcherTestLatest(build, kPatcherTestExeId, 5000, 0, 2048)),
         u"Latest build 14058 names no root manifest (file id 0, size 2048)."},
        {"current build without root manifest size",
         PatcherTestReply(PatcherTestLatest(build, kPatcherTestExeId, 5000, kPatcherTestRootId, 0)),
         u"Latest build 14058 names no root manifest (file id 50099, size 0)."},
        {"new build without executable id",
         PatcherTestReply(PatcherTestLatest(build + 1, 0, 5000, kPatcherTestRootId, 2048)),
         u"Latest build 14059 names no executable (file id 0, size 5000)."},
        {"new build without executable size",
         PatcherTestReply(PatcherTestLatest(build + 1, kPatcherTestExeId, 0, kPatcherTestRootId,
                                            2048)),
         u"Latest build 14059 names no executable (file id 50077, size 0)."},
        {"no such path", PatcherTestReply("", 404), nullptr},
    };
    OpenArchives();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_server.Set("/latest/101", c.reply);
        // Made before the patcher, since the line is logged from the patcher's thread, and anew
        // for each case, so that an earlier case's line cannot satisfy this one.
        CLogCatcher log;
        IExePatcher* patcher = ExePatcherCreate(PatcherTestReplace);
        EXPECT_EQ(Await(patcher), uint32_t(PATCH_STATE_FAILED));
        EXPECT_FALSE(patcher->WasReplaced());
        {
            CAssertCatcher asserts;
            // Start at 1 so that the 0 checked below proves the call wrote its result. With the
            // assertion caught, the call carries on and hands out the fields, which stay 0 unless
            // both id and size were usable.
            uint32_t fileId = 1, size = 1;
            patcher->GetRootManifest(&fileId, &size);
            EXPECT_TRUE(asserts.Saw("Done()"));
            EXPECT_EQ(fileId, 0u);
        }
        delete patcher;
        if (c.logged) {
            EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, c.logged));
        }
    }
    // RequireFile turns the reply down before any file is requested, so this count covers all the
    // cases at once.
    EXPECT_EQ(m_server.Requests(PatcherTestCompressedPath(kPatcherTestExeId)), 0u);
    EXPECT_EQ(s_patcherTestReplacement.calls, 0u);
}

// A new build: the executable is downloaded into Local.dat, read back and
// handed over with its signature; the progress shows the download while it
// runs.
TEST_F(PatcherTest, ExeNewBuildIsDownloadedAndHandedOverWithSignature) {
    OpenArchives();
    const std::string exe = PatcherTestBlob(70000, 1);
    const std::string signature = PatcherTestBlob(ASSET_HTTP_SIGNATURE_BYTES, 2);
    m_server.Set("/latest/101",
                 PatcherTestReply(PatcherTestLatest(BuildGetId() + 1, kPatcherTestExeId,
                                                    exe.size(), kPatcherTestRootId, 2048)));
    AssetTestServeFile(m_server, kPatcherTestProgram, kPatcherTestExeId, exe);
    // Holds back the first compressed reply, so the download stands still while the progress is
    // examined.
    HoldNext(PatcherTestCompressedPath(kPatcherTestExeId),
             AssetTestFileReply(AssetTestCompress(exe), kPatcherTestExeId, exe));
    m_server.Set(PatcherTestSignaturePath(kPatcherTestExeId), PatcherTestReply(signature));

    IExePatcher* patcher = ExePatcherCreate(PatcherTestReplace);
    PatchProgress progress{};
    uint32_t phase = 0;
    // Both conditions are needed: the latest-build request already publishes a total of 1 file,
    // but in phase 0. Phase 1 is the download of the executable.
    EXPECT_TRUE(TestWaitUntil("the download's progress", [&] {
        patcher->GetProgress(&progress, &phase);
        return phase == 1 && progress.filesTotal == 1;
    }));
    EXPECT_EQ(patcher->GetState(), uint32_t(PATCH_STATE_DOWNLOADING));
    EXPECT_EQ(progress.filesDone, 0u);
    // Released only after the checks above; earlier, the patcher could finish before they ran.
    m_server.ReleaseHeld();

    EXPECT_EQ(Await(patcher), uint32_t(PATCH_STATE_DONE));
    EXPECT_TRUE(patcher->WasReplaced());
    patcher->GetProgress(&progress, &phase);
    // The numbers of the download survive the signature request, which publishes no progress. If
    // it did, it would set the count of finished files back to 0.
    EXPECT_EQ(progress.filesDone, 1u);
    delete patcher;
    EXPECT_EQ(s_patcherTestReplacement.calls, 1u);
    EXPECT_TRUE(s_patcherTestReplacement.data == exe);
    EXPECT_TRUE(s_patcherTestReplacement.signature == signature);
    // The base id leads to the new file, and a successful hand-over leaves the executable stored.
    EXPECT_EQ(ReadStored(m_localAsync, ASSET_BASE_ID_EXE, uint32_t(exe.size())), exe);
}

// An interrupted self-patch left the new executable in Local.dat: it is
// handed over without a download.
TEST_F(PatcherTest, ExeAlreadyInLocalArchiveIsHandedOverWithoutDownload) {
    const std::string exe = PatcherTestBlob(30000, 3);
    // Stored under the very file id the reply below names, so the patcher finds it current. The
    // server does not offer the file, so an attempted download would fail the test.
    OpenArchives({{ASSET_BASE_ID_EXE, kPatcherTestExeId, exe}});
    m_server.Set("/latest/101",
                 PatcherTestReply(PatcherTestLatest(BuildGetId() + 1, kPatcherTestExeId,
                                                    exe.size(), kPatcherTestRootId, 2048)));
    m_server.Set(PatcherTestSignaturePath(kPatcherTestExeId),
                 PatcherTestReply(PatcherTestBlob(ASSET_HTTP_SIGNATURE_BYTES, 4)));
    IExePatcher* patcher = ExePatcherCreate(PatcherTestReplace);
    EXPECT_EQ(Await(patcher), uint32_t(PATCH_STATE_DONE));
    EXPECT_TRUE(patcher->WasReplaced());
    delete patcher;
    // Both the compressed and the plain path are counted, so neither form of the file was
    // requested.
    EXPECT_EQ(m_server.Requests(PatcherTestCompressedPath(kPatcherTestExeId)), 0u);
    EXPECT_EQ(m_server.Requests(AssetTestFilePath(kPatcherTestProgram, 0, kPatcherTestExeId)),
              0u);
    EXPECT_EQ(s_patcherTestReplacement.calls, 1u);
    EXPECT_TRUE(s_patcherTestReplacement.data == exe);
}

// A latest-build reply that is cut, or a server error, is asked for again;
// the patch goes on.
TEST_F(PatcherTest, ExeLatestRequestIsRetriedAfterAPassingFailure) {
    AssetTestReply cut = PatcherTestReply("14058 50077 5000 50099 2048");
    // Of the 27 characters of the reply only 3 arrive. The failure does not come with a 4xx
    // status, so TryLatest counts it as one that may pass.
    cut.dropAfter = 3;
    struct Case {
        const char* what;
        AssetTestReply first;
    } cases[] = {
        {"503", PatcherTestReply("busy", 503)},
        {"500", PatcherTestReply("broken", 500)},
        {"cut", cut},
    };
    OpenArchives();
    // The standing reply is good and the bad one below is used up by the first request, so the
    // second try succeeds.
    m_server.Set("/latest/101",
                 PatcherTestReply(PatcherTestLatest(BuildGetId(), kPatcherTestExeId, 5000,
                                                    kPatcherTestRootId, 2048)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The server's counter runs on through the loop, so each case compares with its own
        // starting value.
        const unsigned before = m_server.Requests("/latest/101");
        m_server.SetOnce("/latest/101", c.first);
        IExePatcher* patcher = ExePatcherCreate(PatcherTestReplace);
        EXPECT_EQ(Await(patcher), uint32_t(PATCH_STATE_DONE));
        delete patcher;
        // The failed request and one retry. The patcher pauses for EXE_PATCHER_LATEST_RETRY_MS
        // between them, so each case takes about a second.
        EXPECT_EQ(m_server.Requests("/latest/101"), before + 2);
    }
}

// A latest-build request that keeps failing fails the patcher after its
// tries, with a line naming the content service and the cause; a client
// error (4xx) is not asked again.
TEST_F(PatcherTest, ExeLatestFailureNamesTheServiceAndTheCause) {
    AssetTestReply endless = PatcherTestReply(std::string(1000, '7'));
    // The body does not come to an end, so the client gives up on its size. Its status is below
    // 400, which makes the failure one to try again.
    endless.endless = true;
    struct Case {
        AssetTestReply reply;
        // 3 is EXE_PATCHER_LATEST_TRIES. A 404 gives 1, since TryLatest treats statuses from 400
        // to 499 as final.
        unsigned requests;
        const char* cause;
    } cases[] = {
        {PatcherTestReply("busy", 503), 3, "HTTP status 503"},
        {PatcherTestReply("gone", 404), 1, "HTTP status 404"},
        {endless, 3, "response too large"},
    };
    OpenArchives();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        const unsigned before = m_server.Requests("/latest/101");
        // Set and not SetOnce, because every try of the case has to meet the same failure.
        m_server.Set("/latest/101", c.reply);
        CLogCatcher log;
        IExePatcher* patcher = ExePatcherCreate(PatcherTestReplace);
        EXPECT_EQ(Await(patcher), uint32_t(PATCH_STATE_FAILED));
        delete patcher;
        EXPECT_EQ(m_server.Requests("/latest/101"), before + c.requests);
        // Must match the format in AwaitRequest word for word, including the full stop after the
        // cause.
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                            TestWiden("Request for the latest build to content service " +
                                      m_server.Host() + " failed: " + c.cause + ".")));
    }
}

// A service that cannot be reached fails the patcher with its cause well
// before any time-out.
TEST_F(PatcherTest, ExeUnreachableServiceFailsWithTheCause) {
    OpenArchives();
    // Lives to the end of the test, so the port keeps refusing connections for as long as the
    // patcher tries.
    const CTestRefusingPort dead;
    const std::string host = "127.0.0.1:" + std::to_string(dead.Port());
    // SetUp has already pointed the client at the scripted server; it is shut down before it is
    // given another address.
    AssetHttpShutdown();
    AssetHttpSetServer(TestWiden(host).c_str(), kPatcherTestProgram);
    CLogCatcher log;
    IExePatcher* patcher = ExePatcherCreate(PatcherTestReplace);
    EXPECT_EQ(Await(patcher), uint32_t(PATCH_STATE_FAILED));
    delete patcher;
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        TestWiden("Request for the latest build to content service " + host +
                                  " failed: connection refused.")));
}

// Without the executable's bytes and a signature that the replacement
// routine accepts, nothing is replaced and the patcher fails. An executable
// the replacement refused is removed from Local.dat; one whose signature
// could not be fetched stays for the next run.
TEST_F(PatcherTest, ExeNotReplacedWithoutVerifiedDownload) {
    const std::string exe = PatcherTestBlob(20000, 7);
    const AssetTestReply goodSignature =
        PatcherTestReply(PatcherTestBlob(ASSET_HTTP_SIGNATURE_BYTES, 5));
    struct Case {
        const char* what;
        // Whether this case adds the executable to the server. Nothing takes it away again, so the
        // case without it has to stay first.
        bool exeServed;
        AssetTestReply signature;
        bool answer;
        // Expected calls of the replacement routine: 1 only where a signature of the right length
        // arrived, since HandOver returns before the call otherwise.
        unsigned calls;
        // The ids in the texts are kPatcherTestExeId in hexadecimal: 50077 is 0xc39d. Null where
        // the patcher itself logs nothing, as after a refusal by the routine.
        const char* logged;
        bool exeKept;
    } cases[] = {
        {"executable not served", false, goodSignature, true, 0, "Failed to download exe.", false},
        {"signature refused", true, goodSignature, false, 1, nullptr, false},
        {"no signature served", true, PatcherTestReply("", 404), true, 0,
         "Failed to fetch the signature of exe 0x0000c39d.", true},
        {"signature too short", true, PatcherTestReply(PatcherTestBlob(63, 6)), true, 0,
         "Failed to fetch the signature of exe 0x0000c39d.", true},
        {"signature too long", true, PatcherTestReply(PatcherTestBlob(65, 6)), true, 0,
         "Failed to fetch the signature of exe 0x0000c39d.", true},
    };
    OpenArchives();
    m_server.Set("/latest/101",
                 PatcherTestReply(PatcherTestLatest(BuildGetId() + 1, kPatcherTestExeId,
                                                    exe.size(), kPatcherTestRootId, 2048)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.exeServed)
            AssetTestServeFile(m_server, kPatcherTestProgram, kPatcherTestExeId, exe);
        // The lengths 63 and 65 lie one to either side of the accepted size; both make the request
        // itself fail, so no body reaches RequestSignature.
        m_server.Set(PatcherTestSignaturePath(kPatcherTestExeId), c.signature);
        s_patcherTestReplacement.calls = 0;
        s_patcherTestReplacement.answer = c.answer;
        CLogCatcher log;
        IExePatcher* patcher = ExePatcherCreate(PatcherTestReplace);
        EXPECT_EQ(Await(patcher), uint32_t(PATCH_STATE_FAILED));
        EXPECT_FALSE(patcher->WasReplaced());
        delete patcher;
        EXPECT_EQ(s_patcherTestReplacement.calls, c.calls);
        if (c.logged) {
            EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, TestWiden(c.logged)));
        }
        const uint32_t size = uint32_t(exe.size());
        // The base id and the file id are checked separately because they are two names of one
        // content: removing just one would leave the bytes readable through the other.
        EXPECT_TRUE(ReadStored(m_localAsync, ASSET_BASE_ID_EXE, size) == (c.exeKept ? exe : ""));
        EXPECT_TRUE(ReadStored(m_localAsync, kPatcherTestExeId, size) == (c.exeKept ? exe : ""));
        // Clears both names whatever the outcome, so the next case starts with a download instead
        // of finding the executable of this one.
        MultiArchiveLocalRemove(ASSET_BASE_ID_EXE);
        m_localAsync->DeleteFile(kPatcherTestExeId, nullptr, nullptr);
    }
}

// A missing replacement routine is reported; the patcher then refuses the
// new executable instead of calling it.
TEST_F(PatcherTest, ExeWithoutReplacementRoutineFails) {
    const std::string exe = PatcherTestBlob(10000, 20);
    OpenArchives();
    m_server.Set("/latest/101",
                 PatcherTestReply(PatcherTestLatest(BuildGetId() + 1, kPatcherTestExeId,
                                                    exe.size(), kPatcherTestRootId, 2048)));
    // Everything else a replacement needs is in place, so the null routine is the only thing left
    // to fail the patcher.
    ServeFiles({{kPatcherTestExeId, exe}});
    m_server.Set(PatcherTestSignaturePath(kPatcherTestExeId),
                 PatcherTestReply(PatcherTestBlob(ASSET_HTTP_SIGNATURE_BYTES, 21)));
    // Has to exist before the patcher is created, as the assertion is raised inside
    // ExePatcherCreate. Once caught, creation goes on, and HandOver tests the pointer before it
    // would call it.
    CAssertCatcher asserts;
    IExePatcher* patcher = ExePatcherCreate(nullptr);
    EXPECT_TRUE(asserts.Saw("m_callback"));
    EXPECT_EQ(Await(patcher), uint32_t(PATCH_STATE_FAILED));
    EXPECT_FALSE(patcher->WasReplaced());
    delete patcher;
}

// Cancelling while a reply is outstanding ends the patcher cancelled,
// whether or not the reply was already on its way. The parameter names the
// reply that is held back.
class PatcherTestExeCancel : public PatcherTest,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(PatcherTestExeCancel, EndsCancelled) {
    const std::string exe = PatcherTestBlob(40000, 8);
    OpenArchives();
    // Keyed by path so that the reply to hold can be looked up by the test's parameter. A
    // parameter that matched no key would insert and hold an empty reply.
    std::map<std::string, AssetTestReply> replies = {
        {"/latest/101",
         PatcherTestReply(PatcherTestLatest(BuildGetId() + 1, kPatcherTestExeId, exe.size(),
                                            kPatcherTestRootId, 2048))},
        {PatcherTestCompressedPath(kPatcherTestExeId),
         AssetTestFileReply(AssetTestCompress(exe), kPatcherTestExeId, exe)},
        {PatcherTestSignaturePath(kPatcherTestExeId),
         PatcherTestReply(PatcherTestBlob(ASSET_HTTP_SIGNATURE_BYTES, 9))},
    };
    for (const auto& [path, reply] : replies)
        m_server.Set(path, reply);
    const std::string heldPath = GetParam();
    HoldNext(heldPath, replies[heldPath]);
    IExePatcher* patcher = ExePatcherCreate(PatcherTestReplace);
    // The cancel must come while the patcher waits for this very reply; without the wait it could
    // stop at an earlier step.
    EXPECT_TRUE(m_server.WaitRequests(heldPath, 1));
    patcher->Cancel();
    // Released after the cancel flag is set. AwaitRequest looks at that flag before it looks at
    // the request's outcome, so even a reply that has arrived by then is dropped.
    m_server.ReleaseHeld();
    EXPECT_EQ(Await(patcher), uint32_t(PATCH_STATE_CANCELLED));
    EXPECT_FALSE(patcher->WasReplaced());
    delete patcher;
    EXPECT_EQ(s_patcherTestReplacement.calls, 0u);
}

// One parameter for each step the patcher waits on: the latest build, the executable and the
// signature. The literals must agree with the program and file id constants.
INSTANTIATE_TEST_SUITE_P(Replies, PatcherTestExeCancel,
                         ::testing::Values("/latest/101", "/program/101/1/0/50077/compressed",
                                           "/program/101/1/0/50077/signature"));

// --- Manifest patcher ----------------------------------------------------------------

TEST_F(PatcherTest, ManifestPatcherStoresAndInstallsManifests) {
    OpenArchives();
    // A record holds a base id, a file id and a size. The listed files themselves are not served,
    // because this patcher fetches only the manifests.
    ServeManifests({{20001, 30001, 100}}, {{20002, 30002, 200}});
    EXPECT_EQ(RunManifestPatcher(), uint32_t(PATCH_STATE_DONE));

    TFArray<uint32_t> ids;
    RootManifestGetIds(&ids);
    ASSERT_EQ(ids.Count(), 2u);
    EXPECT_EQ(ids[0], kPatcherTestSubBase);
    EXPECT_EQ(ids[1], kPatcherTestOtherSubBase);
    // Checks the root and both sub-manifests: each must be present in Local.dat under its base id
    // and be at the version expected there.
    for (uint32_t baseId : {uint32_t(ASSET_BASE_ID_ROOT_MANIFEST), kPatcherTestSubBase,
                            kPatcherTestOtherSubBase}) {
        uint32_t size = 0;
        bool current = false;
        EXPECT_TRUE(MultiArchiveLocalFind(baseId, 0, &size, &current)) << baseId;
        EXPECT_TRUE(current) << baseId;
    }
    EXPECT_EQ(ReadStored(m_localAsync, kPatcherTestSubBase, uint32_t(m_sub.size())), m_sub);
}

// A root manifest cached at the expected version and size is read from
// Local.dat, not downloaded; the sub-manifests it lists are.
TEST_F(PatcherTest, ManifestPatcherUsesCachedRoot) {
    // Served before the archives are opened, because the root's bytes are needed to store it in
    // Local.dat first.
    const std::string root = ServeManifests({{20001, 30001, 100}});
    OpenArchives({{ASSET_BASE_ID_ROOT_MANIFEST, kPatcherTestRootId, root}});
    EXPECT_EQ(RunManifestPatcher(), uint32_t(PATCH_STATE_DONE));
    // The server does offer the root, so counts of zero show that the patcher chose the stored
    // copy and did not merely fail to get another.
    EXPECT_EQ(m_server.Requests(PatcherTestCompressedPath(kPatcherTestRootId)), 0u);
    EXPECT_EQ(m_server.Requests(AssetTestFilePath(kPatcherTestProgram, 0, kPatcherTestRootId)),
              0u);
    TFArray<uint32_t> ids;
    RootManifestGetIds(&ids);
    EXPECT_EQ(ids.Count(), 2u);
    EXPECT_EQ(m_server.Requests(PatcherTestCompressedPath(kPatcherTestSubId)), 1u);
}

// Root manifests that came from the network but cannot be used fail the
// patcher instead of ending the program.
TEST_F(PatcherTest, ManifestPatcherRejectsUnusableRoot) {
    struct Case {
        // The first case is stopped by the pack file type check. The second passes that check,
        // being a real pack file, and is turned down for want of the root chunk.
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not a pack file", PatcherTestBlob(300, 10)},
        {"a pack file without a root chunk",
         AssetTestManifestSub(BuildGetId(), {{20001, 30001, 100}})},
    };
    OpenArchives();
    uint32_t rootId = kPatcherTestRootId;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a file id of its own, 50100 and then 50101, so the copy stored by the
        // first case is not current for the second.
        ++rootId;
        AssetTestServeFile(m_server, kPatcherTestProgram, rootId, c.bytes);
        CLogCatcher log;
        CAssertCatcher asserts;
        IPatcher* patcher = ManifestPatcherCreate(ASSET_BASE_ID_ROOT_MANIFEST, rootId,
                                                  uint32_t(c.bytes.size()));
        EXPECT_EQ(Await(patcher), uint32_t(PATCH_STATE_FAILED));
        delete patcher;
        // Bad content has to come back as a false result and a log line; a caught assertion here
        // would mean the patcher had raised one.
        EXPECT_EQ(asserts.Count(), 0u);
        // The text takes 65 characters and the terminator, so 80 is enough. For the first case,
        // 50100, it reads 0x0000c3b4.
        char expected[80];
        snprintf(expected, sizeof(expected),
                 "Root manifest 0x%08x is not a pack file with an 'ARMF' chunk.", rootId);
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, TestWiden(expected)));
    }
}

TEST_F(PatcherTest, ManifestPatcherFailsWhenDownloadFails) {
    struct Case {
        const char* what;
        // The server keeps a file once it has it, so the case without the root has to run before
        // the one that serves it.
        bool rootServed;
        const char16_t* logged;
    } cases[] = {
        {"root manifest", false, u"Failed to download root manifest."},
        {"sub-manifest", true, u"Failed to download submanifests."},
    };
    OpenArchives();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Listed in the root but not put on the server, so the second case gets past the root
        // manifest and fails on this one.
        const std::string sub = AssetTestManifestSub(BuildGetId(), {{20001, 30001, 100}});
        m_rootBytes = AssetTestManifestRoot(
            BuildGetId(), {{kPatcherTestSubBase, kPatcherTestSubId, sub, "Main"}});
        if (c.rootServed)
            AssetTestServeFile(m_server, kPatcherTestProgram, kPatcherTestRootId, m_rootBytes);
        CLogCatcher log;
        EXPECT_EQ(RunManifestPatcher(), uint32_t(PATCH_STATE_FAILED));
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, c.logged));
    }
}

TEST_F(PatcherTest, ManifestPatcherCancelledWhileDownloadingManifests) {
    OpenArchives();
    ServeManifests({{20001, 30001, 100}});
    // Only one of the two sub-manifests is held; that is enough to keep the batch incomplete.
    HoldNext(PatcherTestCompressedPath(kPatcherTestSubId),
             AssetTestFileReply(AssetTestCompress(m_sub), kPatcherTestSubId, m_sub));
    IPatcher* patcher = ManifestPatcherCreate(ASSET_BASE_ID_ROOT_MANIFEST, kPatcherTestRootId,
                                              uint32_t(m_rootBytes.size()));
    // Once this request is seen, the root has been downloaded, loaded and installed, so the phase
    // below must be 2.
    EXPECT_TRUE(m_server.WaitRequests(PatcherTestCompressedPath(kPatcherTestSubId), 1));
    PatchProgress progress{};
    uint32_t phase = 0;
    patcher->GetProgress(&progress, &phase);
    EXPECT_EQ(phase, 2u);
    patcher->Cancel();
    // Awaited before the reply is released: the patcher has to end cancelled while its download is
    // still unanswered.
    EXPECT_EQ(Await(patcher), uint32_t(PATCH_STATE_CANCELLED));
    delete patcher;
    m_server.ReleaseHeld();
}

// --- Archive patcher -----------------------------------------------------------------

// Outdated and missing files are downloaded into the main archive and the
// sub-manifests mounted; a file already current there is left alone.
TEST_F(PatcherTest, ArchivePatcherDownloadsOutdatedFilesAndMounts) {
    const std::string current = PatcherTestBlob(900, 11);
    const std::string missing = PatcherTestBlob(5000, 12);
    const std::string oldVersion = PatcherTestBlob(3000, 13);
    const std::string newVersion = PatcherTestBlob(3100, 14);
    const std::string other = PatcherTestBlob(700, 15);
    // Against the main archive stored below, 20001 is current at 30001, 20002 is absent and 20003
    // is there as 30003 but wanted as 30004. With 20010 from the second sub-manifest, three files
    // are to be fetched.
    ServeManifests({{20001, 30001, uint32_t(current.size())},
                    {20002, 30002, uint32_t(missing.size())},
                    {20003, 30004, uint32_t(newVersion.size())}},
                   {{20010, 30010, uint32_t(other.size())}});
    OpenArchives({}, {{20001, 30001, current}, {20003, 30003, oldVersion}});
    ServeFiles({{30002, missing}, {30004, newVersion}, {30010, other}});
    // Offers the step from 30003 to 30004 as well as the whole new file, so the patcher has a
    // choice that the request count further down can check.
    AssetTestServeDelta(m_server, kPatcherTestProgram, 30003, oldVersion, 30004, newVersion);
    ASSERT_EQ(RunManifestPatcher(), uint32_t(PATCH_STATE_DONE));

    IPatcher* patcher = ArchivePatcherCreate(true);
    EXPECT_EQ(Await(patcher), uint32_t(PATCH_STATE_DONE));
    PatchProgress progress{};
    // Starts at 1 so that the 0 expected below shows GetProgress wrote it.
    uint32_t phase = 1;
    patcher->GetProgress(&progress, &phase);
    delete patcher;
    EXPECT_EQ(phase, 0u);
    // Three and not four: the file that is already current is not part of the total.
    EXPECT_EQ(progress.filesDone, 3u);
    EXPECT_EQ(progress.filesTotal, 3u);
    EXPECT_GT(progress.bytes, 0u);

    EXPECT_EQ(m_server.Requests(PatcherTestCompressedPath(30001)), 0u);
    // One request with the old and the new id in its path shows that the delta was used for the
    // outdated file.
    EXPECT_EQ(m_server.Requests(AssetTestFilePath(kPatcherTestProgram, 30003, 30004)), 1u);
    // Goes through all four files, including the untouched one, and reads each by base id from the
    // main archive, so a link still leading to an old version would show.
    for (const auto& [baseId, bytes] : std::vector<std::pair<uint32_t, std::string>>{
             {20001, current}, {20002, missing}, {20003, newVersion}, {20010, other}}) {
        uint32_t size = 0;
        bool isCurrent = false;
        EXPECT_TRUE(MultiArchiveFileExists(baseId, &size, &isCurrent)) << baseId;
        EXPECT_TRUE(isCurrent) << baseId;
        EXPECT_EQ(size, bytes.size()) << baseId;
        EXPECT_TRUE(ReadStored(m_mainAsync, baseId, uint32_t(bytes.size())) == bytes) << baseId;
    }
}

// Manifests from a content service that names what it may not: base id 0,
// the client's own files (base ids 1 to 4095), or one sub-manifest twice.
// Each such record is refused with a line; the rest patches and mounts,
// nothing asserts, and the client's own file 3 stays in Local.dat.
struct PatcherTestHostileCase {
    const char* name;
    std::vector<PackAssetManifestRecordV0> refusedRecords;  // added to "Main"
    // Lists the first sub-manifest's base id a second time under another file id, so only the base
    // id repeats.
    bool rootRepeatsMain;
    bool rootListsFile3;
    const char16_t* logged;
};

// gtest calls this to print a parameter and would otherwise show its raw bytes. It is found
// through the type's namespace, so the two must stay together.
void PrintTo(const PatcherTestHostileCase& c, std::ostream* out) {
    *out << c.name;
}

class PatcherTestHostile : public PatcherTest,
                           public ::testing::WithParamInterface<PatcherTestHostileCase> {};

TEST_P(PatcherTestHostile, RefusedRecordsLeaveTheClientFilesInLocalDat) {
    const PatcherTestHostileCase& c = GetParam();
    const std::string file = PatcherTestBlob(2000, 21);
    const std::string served = PatcherTestBlob(300, 22);
    // One good record comes first, so the log counts are one higher than the number of refused
    // ones: "1 of 2" and "3 of 4".
    std::vector<PackAssetManifestRecordV0> records = {{20001, 30001, uint32_t(file.size())}};
    for (const PackAssetManifestRecordV0& record : c.refusedRecords) {
        records.push_back(record);
        // The refused files are really on offer, so a request count of zero later means they were
        // not asked for, not that they were missing.
        ServeFiles({{record.fileId, served}});
    }
    m_sub = AssetTestManifestSub(BuildGetId(), records);
    const std::string prefsSub = AssetTestManifestSub(BuildGetId(), {});
    std::vector<AssetTestManifestListing> listed = {
        {kPatcherTestSubBase, kPatcherTestSubId, m_sub, "Main"}};
    if (c.rootRepeatsMain)
        listed.push_back({kPatcherTestSubBase, kPatcherTestOtherSubId, m_sub, "Main again"});
    if (c.rootListsFile3)
        listed.push_back({3, kPatcherTestOtherSubId + 1, prefsSub, "Prefs"});
    m_rootBytes = AssetTestManifestRoot(BuildGetId(), listed);
    // Serves the additional sub-manifests even in cases that do not list them, which does no harm
    // as nobody then asks for them.
    ServeFiles({{kPatcherTestRootId, m_rootBytes},
                {kPatcherTestSubId, m_sub},
                {kPatcherTestOtherSubId, m_sub},
                {kPatcherTestOtherSubId + 1, prefsSub},
                {30001, file}});
    OpenArchives();
    const std::string prefs = PatcherTestBlob(100, 23);
    // Puts the client's own file in place before any patcher runs; the test has to find these
    // bytes unchanged afterwards.
    ASSERT_TRUE(MultiArchiveWrite(3, 3, uint32_t(prefs.size()), prefs.data()));
    ASSERT_TRUE(MultiArchiveWaitForWrites(60000));

    // The catchers span both patchers, because the refusal may be logged by either and neither may
    // assert.
    CLogCatcher log;
    CAssertCatcher asserts;
    ASSERT_EQ(RunManifestPatcher(), uint32_t(PATCH_STATE_DONE));
    EXPECT_EQ(RunArchivePatcher(true), uint32_t(PATCH_STATE_DONE));
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, c.logged));
    // The good record beside the refused ones still has to be downloaded and mounted, so a refusal
    // must not fail its whole manifest.
    EXPECT_TRUE(ReadStored(m_mainAsync, 20001, uint32_t(file.size())) == file);
    EXPECT_TRUE(IsMounted(20001));
    EXPECT_EQ(ReadStored(m_localAsync, 3, uint32_t(prefs.size())), prefs);
    for (const PackAssetManifestRecordV0& record : c.refusedRecords) {
        EXPECT_EQ(m_server.Requests(PatcherTestCompressedPath(record.fileId)), 0u)
            << record.baseId;
    }

    // The shut-down's write of the preferences goes to Local.dat.
    const std::string saved = PatcherTestBlob(120, 24);
    // Repeated after mounting, when a manifest that had claimed base id 3 could have drawn the
    // write into the main archive.
    ASSERT_TRUE(MultiArchiveWrite(3, 3, uint32_t(saved.size()), saved.data()));
    ASSERT_TRUE(MultiArchiveWaitForWrites(60000));
    EXPECT_EQ(ReadStored(m_localAsync, 3, uint32_t(saved.size())), saved);
    // The load below is meant to fail; this takes up any line it logs.
    CLogCatcher quiet;
    EXPECT_EQ(ReadStored(m_mainAsync, 3, uint32_t(saved.size())), std::string());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PatcherTestHostile,
    ::testing::Values(
        PatcherTestHostileCase{
            "base id 0", {{0, 30900, 300}}, false, false,
            u"Manifest records with reserved base ids are ignored (1 of 2; first 0x00000000)."},
        PatcherTestHostileCase{
            "the client's own files", {{3, 30903, 300}, {1, 30901, 300}, {4095, 30995, 300}},
            false, false,
            u"Manifest records with reserved base ids are ignored (3 of 4; first 0x00000003)."},
        PatcherTestHostileCase{"a sub-manifest listed twice", {}, true, false,
                               u"Manifest 'Main again' (0x00001006) is ignored: it is listed "
                               u"twice."},
        PatcherTestHostileCase{"a sub-manifest of base id 3", {}, false, true,
                               u"Manifest 'Prefs' (0x00000003) is ignored: its base id is "
                               u"reserved."}),
    [](const ::testing::TestParamInfo<PatcherTestHostileCase>& info) {
        // Numbered because gtest allows only letters, digits and underscores in these names, while
        // the case names hold spaces and apostrophes.
        return std::to_string(info.index);
    });

// Manifest names reach the log escaped: a line break and escape codes in a
// name cannot start a line of their own.
TEST_F(PatcherTest, ManifestNamesAreLoggedEscaped) {
    m_sub = AssetTestManifestSub(BuildGetId(), {{20001, 30001, 100}});
    // The name holds a line break and an escape character. The manifest patcher must still accept
    // the manifest, as the name matters only once it is logged.
    m_rootBytes = AssetTestManifestRoot(
        BuildGetId(), {{kPatcherTestSubBase, kPatcherTestSubId, m_sub, "Main\n\x1b[1mError: forged"}});
    ServeFiles({{kPatcherTestRootId, m_rootBytes}, {kPatcherTestSubId, m_sub}});
    OpenArchives();
    ASSERT_EQ(RunManifestPatcher(), uint32_t(PATCH_STATE_DONE));
    // The stored sub-manifest is damaged, so that its preparation fails.
    const std::string damaged = PatcherTestBlob(m_sub.size(), 25);
    // Same base id, file id and length as the good copy, so the ids and size give no hint and only
    // the contents are wrong.
    ASSERT_TRUE(MultiArchiveWrite(kPatcherTestSubBase, kPatcherTestSubId, uint32_t(damaged.size()),
                                  damaged.data()));
    ASSERT_TRUE(MultiArchiveWaitForWrites(60000));
    CLogCatcher log;
    EXPECT_EQ(RunArchivePatcher(true), uint32_t(PATCH_STATE_FAILED));
    // The two bytes must appear as the visible text \x0a and \x1b; the rest of the name stays
    // readable.
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        u"Failed to prepare manifest 'Main\\x0a\\x1b[1mError: forged'."));
    // Looks at every error line of the run, not just the expected one, for a raw line break or
    // escape character.
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
        EXPECT_EQ(text.find_first_of(u"\n\x1b"), std::u16string::npos);
}

// Without mounting the files are still brought up to date; a file that
// cannot be downloaded fails the patcher, which then mounts nothing.
struct PatcherTestMountCase {
    bool mount;
    // Adds a record whose file the server does not have, so the download fails part of the way.
    bool missingFile;
    uint32_t state;
};

class PatcherTestArchiveMount : public PatcherTest,
                                public ::testing::WithParamInterface<PatcherTestMountCase> {};

TEST_P(PatcherTestArchiveMount, MountsOnlyWhenAskedAndSucceeded) {
    const PatcherTestMountCase& c = GetParam();
    const std::string file = PatcherTestBlob(4000, 16);
    std::vector<PackAssetManifestRecordV0> files = {{20001, 30001, uint32_t(file.size())}};
    if (c.missingFile)
        files.push_back({20002, 30002, 1000});
    ServeManifests(files);
    OpenArchives();
    ServeFiles({{30001, file}});
    ASSERT_EQ(RunManifestPatcher(), uint32_t(PATCH_STATE_DONE));
    EXPECT_EQ(RunArchivePatcher(c.mount), c.state);
    // Holds in both cases for different reasons: one did not ask for mounting, and the other asked
    // but failed before it.
    EXPECT_FALSE(IsMounted(20001));
    // A failure cancels the other downloads, which may or may not have
    // stored their files by then.
    if (c.state == PATCH_STATE_DONE) {
        EXPECT_TRUE(ReadStored(m_mainAsync, 20001, uint32_t(file.size())) == file);
    }
}

// The other two pairings are covered elsewhere: mounting after success has a test of its own
// above.
INSTANTIATE_TEST_SUITE_P(Cases, PatcherTestArchiveMount,
                         ::testing::Values(PatcherTestMountCase{false, false, PATCH_STATE_DONE},
                                           PatcherTestMountCase{true, true, PATCH_STATE_FAILED}));

// The progress sums the files of every sub-manifest while they download;
// cancelling then ends the patcher cancelled with nothing mounted.
TEST_F(PatcherTest, ArchivePatcherReportsProgressAndCancels) {
    const std::string first = PatcherTestBlob(3000, 18);
    const std::string second = PatcherTestBlob(2500, 19);
    ServeManifests({{20001, 30001, uint32_t(first.size())}},
                   {{20010, 30010, uint32_t(second.size())}});
    OpenArchives();
    ServeFiles({{30001, first}, {30010, second}});
    ASSERT_EQ(RunManifestPatcher(), uint32_t(PATCH_STATE_DONE));
    // With the second file held, the progress must come to rest at one of two files, a state the
    // test can wait for without racing the download.
    HoldNext(PatcherTestCompressedPath(30010),
             AssetTestFileReply(AssetTestCompress(second), 30010, second));

    IPatcher* patcher = ArchivePatcherCreate(true);
    PatchProgress progress{};
    uint32_t phase = 0;
    // A total of 2 shows that the files of both sub-manifests are summed, as each lists just one.
    EXPECT_TRUE(TestWaitUntil("one of two files done", [&] {
        patcher->GetProgress(&progress, &phase);
        return progress.filesTotal == 2 && progress.filesDone == 1;
    }));
    EXPECT_EQ(patcher->GetState(), uint32_t(PATCH_STATE_DOWNLOADING));
    EXPECT_GT(progress.bytes, 0u);
    patcher->Cancel();
    // The held reply is released only later, so the cancel has to end the patcher without that
    // download finishing.
    EXPECT_EQ(Await(patcher), uint32_t(PATCH_STATE_CANCELLED));
    delete patcher;
    m_server.ReleaseHeld();
    // The first file did arrive, yet it must not be visible, since mounting waits for the whole
    // patch to succeed.
    EXPECT_FALSE(IsMounted(20001));
}

}  // namespace
