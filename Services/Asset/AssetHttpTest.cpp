#include "Services/Asset/AssetHttp.h"

#include "Core/Platform/Common/Mem.h"
#include "Services/Crc/Crc.h"
#include "Services/HttpRequest/HttpRequest.h"
#include "Tests/AssertCatcher.h"
#include "Tests/AssetTestContent.h"
#include "Tests/LogCatcher.h"
#include "Tests/Peers/AssetTestServer.h"
#include "Tests/TestEnvVar.h"
#include "Tests/TestRecorder.h"
#include "Tests/TestText.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kAssetHttpTestProgram = 101;
constexpr char kAssetHttpTestCookie[] =
    "dpayHiwxnk=fypsiw=/cuvljl/*!/bwgrputj/eeixzly/*!/program/*~md5=";

// What a loader heard: a completion (with the bytes it was given) or a
// failure code.
struct AssetHttpTestOutcome {
    bool complete;
    std::string data;
    int32_t code;
};

class CAssetHttpTestLoader : public IAssetHttpNotify {
public:
    // Whether the completion's data is the loader's to free.
    explicit CAssetHttpTestLoader(bool ownsData) : m_ownsData(ownsData) {}

    void OnRequestComplete(void* data, uint32_t size) override {
        m_outcomes.Add({true, std::string(static_cast<const char*>(data), data ? size : 0), 0});
        if (m_ownsData)
            MemFree(data);
    }
    void OnRequestFailed(const StsError& error) override {
        m_outcomes.Add({false, {}, error.code});
    }

    TTestRecorder<AssetHttpTestOutcome> m_outcomes;

private:
    bool m_ownsData;
};

// The client pointed at a scripted server for each test.
class AssetHttpTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override { AssetHttpShutdown(); }

    void Start() { AssetHttpSetServer(TestWiden(m_server.Host()).c_str(), kAssetHttpTestProgram); }

    // Waits until the request has left pending and the client let go of it.
    static ::testing::AssertionResult Settled(IAssetHttpRequest* request) {
        return TestWaitUntil("the request's end", [request] { return request->GetRefCount() == 1; });
    }

    static std::string Path(const std::string& tail) {
        return "/program/" + std::to_string(kAssetHttpTestProgram) + tail;
    }

    static std::string TakeBody(IAssetHttpRequest* request) {
        uint32_t size = 0;
        void* body = request->TakeData(&size);
        std::string text(static_cast<const char*>(body), body ? size : 0);
        MemFree(body);
        return text;
    }

    static int32_t ErrorCode(IAssetHttpRequest* request) {
        StsError error;
        request->GetError(&error);
        return error.code;
    }

    CAssetTestServer m_server;
};

// --- Request lines and headers ---------------------------------------------------

struct AssetHttpTestCreator {
    const char* path;
    std::function<void(IAssetHttpRequest**)> create;
};

TEST_F(AssetHttpTest, EachCreatorSendsItsPathWithHostKeepAliveAndCookie) {
    const CTestEnvVar token("KX_ASSET_ACCESS_TOKEN", "0123456789abcdef0123456789abcdef");
    Start();
    const AssetHttpTestCreator creators[] = {
        {"/latest/101", [](IAssetHttpRequest** r) { AssetHttpRequestLatest(nullptr, r); }},
        {"/manifest/program/101/14058", [](IAssetHttpRequest** r) { AssetHttpRequestManifest(14058, r); }},
        {"/program/101/1/0/77/compressed", [](IAssetHttpRequest** r) { AssetHttpRequestCompressedFile(77, 1000, r); }},
        {"/program/101/1/66/77", [](IAssetHttpRequest** r) { AssetHttpRequestDeltaPatch(66, 77, 1000, r); }},
        {"/program/101/1/0/78", [](IAssetHttpRequest** r) {
             static char buffer[4];
             AssetHttpRequestFile(78, buffer, sizeof(buffer), nullptr, r);
         }},
        {"/program/101/1/0/79/signature", [](IAssetHttpRequest** r) { AssetHttpRequestSignature(79, r); }},
    };
    for (const AssetHttpTestCreator& creator : creators) {
        SCOPED_TRACE(creator.path);
        IAssetHttpRequest* request = nullptr;
        creator.create(&request);
        ASSERT_TRUE(request);
        ASSERT_TRUE(Settled(request));
        EXPECT_TRUE(request->IsFailed());  // 404 from the server
        request->Release();
        // The client's message builder adds the empty body's length.
        const std::vector<std::string> heads = m_server.RequestHeads();
        ASSERT_FALSE(heads.empty());
        EXPECT_EQ(heads.back(), std::string("GET ") + creator.path + " HTTP/1.1\r\nHost: " +
                                    m_server.Host() +
                                    "\r\nConnection: keep-alive\r\nCookie: " + kAssetHttpTestCookie +
                                    "0123456789abcdef0123456789abcdef\r\nContent-Length: 0\r\n\r\n");
    }
}

AssetTestReply AssetHttpTestBodyReply(size_t bytes) {
    AssetTestReply reply;
    reply.body = std::string(bytes, 'c');
    return reply;
}

TEST_F(AssetHttpTest, WithoutTokenTheCookieIsThePrefixAloneAndTheGapIsLogged) {
    const CTestEnvVar token("KX_ASSET_ACCESS_TOKEN", nullptr);
    CLogCatcher log;
    Start();
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG,
                        u"KX_ASSET_ACCESS_TOKEN is not set; asset requests carry no access token."));
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    IAssetHttpRequest* request = nullptr;
    AssetHttpRequestLatest(nullptr, &request);
    ASSERT_TRUE(Settled(request));
    request->Release();
    const std::vector<std::string> heads = m_server.RequestHeads();
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_NE(heads[0].find(std::string("\r\nCookie: ") + kAssetHttpTestCookie + "\r\n"),
              std::string::npos);
}

TEST_F(AssetHttpTest, TheTokenIsNeverLogged) {
    const CTestEnvVar token("KX_ASSET_ACCESS_TOKEN", "feedfacefeedfacefeedfacefeedface");
    CLogCatcher log;
    Start();
    for (const LogCaughtLine& line : log.Lines())
        EXPECT_EQ(line.text.find(u"feedface"), std::u16string::npos);
}

// --- Generic requests ----------------------------------------------------------------

TEST_F(AssetHttpTest, ACompleteReplyGivesItsBodyAndChecksums) {
    m_server.Set("/manifest/program/101/5", AssetTestFileReply("manifest bytes", 5, "manifest bytes"));
    IAssetHttpRequest* request = nullptr;
    AssetHttpRequestManifest(5, &request);
    ASSERT_TRUE(Settled(request));
    ASSERT_TRUE(request->IsComplete());
    EXPECT_EQ(request->GetBytesReceived(), 14u);
    uint32_t raw = 0, ext = 0, wantRaw = 0, wantExt = 0;
    AssetTestChecksums("manifest bytes", 5, &wantRaw, &wantExt);
    EXPECT_TRUE(request->GetChecksums(&raw, &ext));
    EXPECT_EQ(raw, wantRaw);
    EXPECT_EQ(ext, wantExt);
    EXPECT_EQ(TakeBody(request), "manifest bytes");
    request->Release();
}

TEST_F(AssetHttpTest, TheLatestRequestHandsItsBodyToTheLoader) {
    AssetTestReply reply;
    reply.body = "14058 77 1024 99 2048";
    m_server.Set("/latest/101", reply);
    CAssetHttpTestLoader loader(true);
    AssetHttpRequestLatest(&loader, nullptr);
    ASSERT_TRUE(loader.m_outcomes.Wait(1));
    const AssetHttpTestOutcome outcome = loader.m_outcomes.Records()[0];
    EXPECT_TRUE(outcome.complete);
    EXPECT_EQ(outcome.data, reply.body);
}

TEST_F(AssetHttpTest, ErrorStatusAndDroppedReplyFail) {
    struct Case {
        const char* name;
        AssetTestReply reply;
        int32_t code;
    };
    AssetTestReply missing;
    missing.status = 404;
    missing.body = "gone";
    AssetTestReply dropped;
    dropped.body = std::string(40, 'x');
    dropped.dropAfter = 10;
    const Case cases[] = {{"404", missing, ASSET_HTTP_ERROR_UNUSABLE},
                          {"dropped mid-body", dropped, HTTP_ERROR_FAILED}};
    uint32_t buildId = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.Set("/manifest/program/101/" + std::to_string(buildId), c.reply);
        IAssetHttpRequest* request = nullptr;
        AssetHttpRequestManifest(buildId++, &request);
        ASSERT_TRUE(Settled(request));
        EXPECT_TRUE(request->IsFailed());
        EXPECT_FALSE(request->IsComplete());
        EXPECT_EQ(ErrorCode(request), c.code);
        request->Release();
    }
}

TEST_F(AssetHttpTest, ACancelledRequestIgnoresTheLateReply) {
    AssetTestReply reply;
    reply.body = "14058 77 1024 99 2048";
    reply.held = true;
    m_server.Set("/latest/101", reply);
    CAssetHttpTestLoader loader(true);
    IAssetHttpRequest* request = nullptr;
    AssetHttpRequestLatest(&loader, &request);
    ASSERT_TRUE(m_server.WaitRequests("/latest/101", 1));
    EXPECT_TRUE(request->Cancel());
    EXPECT_FALSE(request->Cancel());
    m_server.ReleaseHeld();
    ASSERT_TRUE(Settled(request));
    EXPECT_FALSE(request->IsComplete());
    EXPECT_FALSE(request->IsFailed());
    EXPECT_TRUE(loader.m_outcomes.Records().empty());
    request->Release();
}

// A shorter signature is unusable; a longer one fails as too large before
// it is read.
TEST_F(AssetHttpTest, ASignatureMustBeExactly64Bytes) {
    for (const size_t bytes : {size_t(63), size_t(64), size_t(65)}) {
        SCOPED_TRACE(bytes);
        AssetTestReply reply;
        reply.body = std::string(bytes, 's');
        m_server.Set(Path("/1/0/4098/signature"), reply);
        IAssetHttpRequest* request = nullptr;
        AssetHttpRequestSignature(4098, &request);
        ASSERT_TRUE(Settled(request));
        if (bytes == ASSET_HTTP_SIGNATURE_BYTES) {
            ASSERT_TRUE(request->IsComplete());
            EXPECT_EQ(TakeBody(request), reply.body);
        } else {
            EXPECT_TRUE(request->IsFailed());
            EXPECT_EQ(ErrorCode(request),
                      bytes < ASSET_HTTP_SIGNATURE_BYTES ? int32_t(ASSET_HTTP_ERROR_UNUSABLE) : int32_t(HTTP_ERROR_TOO_LARGE));
        }
        request->Release();
    }
}

// A compressed file or a delta is never larger than the file its manifest
// sizes: a longer reply fails before it is kept.
TEST_F(AssetHttpTest, ACompressedFileOrDeltaLongerThanTheFileFails) {
    for (const size_t bytes : {size_t(4), size_t(5)}) {
        SCOPED_TRACE(bytes);
        m_server.Set(Path("/1/0/90/compressed"), AssetHttpTestBodyReply(bytes));
        m_server.Set(Path("/1/89/90"), AssetHttpTestBodyReply(bytes));
        IAssetHttpRequest* compressed = nullptr;
        IAssetHttpRequest* delta = nullptr;
        AssetHttpRequestCompressedFile(90, 4, &compressed);
        AssetHttpRequestDeltaPatch(89, 90, 4, &delta);
        for (IAssetHttpRequest* request : {compressed, delta}) {
            ASSERT_TRUE(Settled(request));
            if (bytes == 4) {
                ASSERT_TRUE(request->IsComplete());
                EXPECT_EQ(TakeBody(request), std::string(4, 'c'));
            } else {
                EXPECT_EQ(ErrorCode(request), HTTP_ERROR_TOO_LARGE);
            }
            request->Release();
        }
    }
}

// --- Checksum headers ------------------------------------------------------------------

TEST_F(AssetHttpTest, ChecksumHeadersAreReadOnlyInPairs) {
    struct Case {
        const char* raw;  // null: header absent
        const char* ext;
        bool present;
        uint32_t crcRaw, crcExt;
    };
    const Case cases[] = {
        {"123", "456", true, 123, 456},
        {"0x1F", "0X10", true, 0x1F, 0x10},
        {"017", "0", true, 15, 0},
        {"-1", "-2147483648", true, 0xFFFFFFFF, 0x80000000},
        {"4294967295", "-3000000000", true, 0x7FFFFFFF, 0x80000000},
        {"123", nullptr, false, 0, 0},
        {nullptr, "456", false, 0, 0},
        {"", "456", false, 0, 0},
        {"123", "", false, 0, 0},
    };
    uint32_t fileId = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.raw ? c.raw : "(none)") + " / " + (c.ext ? c.ext : "(none)"));
        AssetTestReply reply;
        reply.body = "data";
        if (c.raw)
            reply.headers.emplace_back("X-Velta-Checksum-Raw", c.raw);
        if (c.ext)
            reply.headers.emplace_back("X-Velta-Checksum-Ext", c.ext);
        m_server.Set(Path("/1/0/" + std::to_string(fileId) + "/compressed"), reply);
        IAssetHttpRequest* request = nullptr;
        AssetHttpRequestCompressedFile(fileId++, 4, &request);
        ASSERT_TRUE(Settled(request));
        ASSERT_TRUE(request->IsComplete());
        uint32_t raw = 1, ext = 1;
        EXPECT_EQ(request->GetChecksums(&raw, &ext), c.present);
        EXPECT_EQ(raw, c.crcRaw);
        EXPECT_EQ(ext, c.crcExt);
        request->Release();
    }
}

TEST(AssetHttpChecksums, AcceptEitherVariantButNotAMix) {
    const std::string data = "the file's bytes";
    const uint32_t fileId = 0x01020304;
    const uint8_t id[4] = {4, 3, 2, 1};
    const uint32_t raw32c = CrcCompute32C(0, data.data(), data.size());
    const uint32_t ext32c = CrcCompute32C(raw32c, id, 4);
    const uint32_t raw32 = CrcCompute(0, data.data(), data.size());
    const uint32_t ext32 = CrcCompute(raw32, id, 4);
    struct Case {
        const char* name;
        uint32_t raw, ext;
        bool accepted;
    };
    const Case cases[] = {
        {"CRC-32C", raw32c, ext32c, true},    {"CRC-32", raw32, ext32, true},
        {"mixed", raw32c, ext32, false},      {"mixed the other way", raw32, ext32c, false},
        {"wrong ext", raw32c, ext32c ^ 1, false}, {"wrong raw", raw32c ^ 1, ext32c, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AssetChecksumsAccept(data.data(), uint32_t(data.size()), fileId, c.raw, c.ext),
                  c.accepted);
    }
    uint32_t testRaw = 0, testExt = 0;
    AssetTestChecksums(data, fileId, &testRaw, &testExt);
    EXPECT_TRUE(AssetChecksumsAccept(data.data(), uint32_t(data.size()), fileId, testRaw, testExt));
    EXPECT_FALSE(AssetChecksumsAccept(data.data(), uint32_t(data.size()), fileId + 1, testRaw, testExt));
}

// --- Latest build ------------------------------------------------------------------------

TEST(AssetHttpLatest, ParsesFiveNumbers) {
    struct Case {
        std::string body;
        AssetLatestBuild expected;
    };
    const std::string longLine = "1 2 3 4" + std::string(119, ' ') + "99";  // the second "9" is byte 128
    const Case cases[] = {
        {"14058 77 1024 99 2048", {14058, 77, 1024, 99, 2048}},
        {"14058 77 1024 99", {14058, 77, 1024, 99, 0}},
        {"14058\t77\n1024\r\n99  2048\n", {14058, 77, 1024, 99, 2048}},
        {"0x10 010 0 5 6", {16, 8, 0, 5, 6}},
        {"4294967296 1 2 3 4", {0, 1, 2, 3, 4}},
        {"4294967295 -1 2 3 99999999999999999999", {4294967295u, 0, 2, 3, 0}},
        {"not numbers", {0, 0, 0, 0, 0}},
        {longLine, {1, 2, 3, 4, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        AssetLatestBuild latest{7, 7, 7, 7, 7};
        EXPECT_TRUE(AssetParseLatest(c.body.data(), uint32_t(c.body.size()), &latest));
        EXPECT_EQ(latest.buildId, c.expected.buildId);
        EXPECT_EQ(latest.exeFileId, c.expected.exeFileId);
        EXPECT_EQ(latest.exeSize, c.expected.exeSize);
        EXPECT_EQ(latest.manifestFileId, c.expected.manifestFileId);
        EXPECT_EQ(latest.manifestSize, c.expected.manifestSize);
    }
}

TEST(AssetHttpLatest, NoBodyIsLoggedAndYieldsNothing) {
    CLogCatcher log;
    AssetLatestBuild latest{7, 7, 7, 7, 7};
    EXPECT_FALSE(AssetParseLatest(nullptr, 0, &latest));
    EXPECT_FALSE(AssetParseLatest("12", 0, &latest));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>(2, u"Exe-request returned no data."));
    EXPECT_EQ(latest.buildId, 0u);
}

// --- Single-file requests -----------------------------------------------------------------

TEST_F(AssetHttpTest, ASingleFileMustHaveTheExpectedLength) {
    struct Case {
        const char* name;
        std::string body;
        bool complete;
        const char16_t* line;
        int32_t code;
    };
    const Case cases[] = {
        {"exact", "0123456789", true, nullptr, 0},
        // A body longer than the file fails before it is read.
        {"one byte longer", "0123456789X", false, u"HTTP - response body larger than 10 bytes",
         HTTP_ERROR_TOO_LARGE},
        {"shorter", "012345678", false,
         u"HTTP request for 0x00000200 served 9 bytes but expected 10 bytes",
         ASSET_HTTP_ERROR_UNUSABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.Set(Path("/1/0/512"), AssetTestFileReply(c.body, 512, c.body));
        CLogCatcher log;
        char buffer[12];
        memset(buffer, '#', sizeof(buffer));
        CAssetHttpTestLoader loader(false);
        IAssetHttpRequest* request = nullptr;
        AssetHttpRequestFile(512, buffer, 10, &loader, &request);
        ASSERT_TRUE(loader.m_outcomes.Wait(1));
        ASSERT_TRUE(Settled(request));
        const AssetHttpTestOutcome outcome = loader.m_outcomes.Records()[0];
        EXPECT_EQ(outcome.complete, c.complete);
        EXPECT_EQ(request->IsComplete(), c.complete);
        EXPECT_EQ(buffer[10], '#');
        EXPECT_EQ(buffer[11], '#');
        if (c.complete) {
            EXPECT_EQ(outcome.data, c.body);
            uint32_t raw = 0, ext = 0;
            EXPECT_TRUE(request->GetChecksums(&raw, &ext));
            EXPECT_TRUE(AssetChecksumsAccept(buffer, 10, 512, raw, ext));
        } else {
            EXPECT_EQ(outcome.code, c.code);
            EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, c.line));
        }
        request->Release();
    }
}

TEST_F(AssetHttpTest, ASingleFileWithAnErrorStatusLogsTheReply) {
    AssetTestReply reply;
    reply.status = 503;
    reply.body = "busy";
    m_server.Set(Path("/1/0/513"), reply);
    CLogCatcher log;
    char buffer[4] = {'#', '#', '#', '#'};
    CAssetHttpTestLoader loader(false);
    AssetHttpRequestFile(513, buffer, 4, &loader, nullptr);
    ASSERT_TRUE(loader.m_outcomes.Wait(1));
    EXPECT_FALSE(loader.m_outcomes.Records()[0].complete);
    EXPECT_EQ(loader.m_outcomes.Records()[0].code, ASSET_HTTP_ERROR_UNUSABLE);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"CFileRequest::OnHttpData failed for 0x00000201: busy"));
    EXPECT_EQ(std::string(buffer, 4), "####");
}

TEST_F(AssetHttpTest, ACancelledSingleFileWritesNothing) {
    AssetTestReply reply;
    reply.body = "abcd";
    reply.held = true;
    m_server.Set(Path("/1/0/514"), reply);
    char buffer[4] = {'#', '#', '#', '#'};
    CAssetHttpTestLoader loader(false);
    IAssetHttpRequest* request = nullptr;
    AssetHttpRequestFile(514, buffer, 4, &loader, &request);
    ASSERT_TRUE(m_server.WaitRequests(Path("/1/0/514"), 1));
    EXPECT_TRUE(request->Cancel());
    m_server.ReleaseHeld();
    ASSERT_TRUE(Settled(request));
    EXPECT_EQ(std::string(buffer, 4), "####");
    EXPECT_FALSE(request->IsComplete());
    EXPECT_TRUE(loader.m_outcomes.Records().empty());
    request->Release();
}

// --- Shut-down ------------------------------------------------------------------------------

TEST_F(AssetHttpTest, ShutDownFailsWaitingRequestsAndLaterOnesAtOnce) {
    AssetTestReply stall;
    stall.stall = true;
    m_server.Set("/manifest/program/101/9", stall);
    IAssetHttpRequest* waiting = nullptr;
    AssetHttpRequestManifest(9, &waiting);
    ASSERT_TRUE(m_server.WaitRequests("/manifest/program/101/9", 1));
    AssetHttpShutdown();
    ASSERT_TRUE(Settled(waiting));
    EXPECT_TRUE(waiting->IsFailed());
    EXPECT_EQ(ErrorCode(waiting), ASSET_HTTP_ERROR_SHUTDOWN);
    waiting->Release();

    CAssetHttpTestLoader loader(false);
    char buffer[4];
    IAssetHttpRequest* late = nullptr;
    AssetHttpRequestFile(515, buffer, 4, &loader, &late);
    // Failed before the creator returned, without the network.
    EXPECT_TRUE(late->IsFailed());
    EXPECT_EQ(late->GetRefCount(), 1u);
    EXPECT_EQ(ErrorCode(late), ASSET_HTTP_ERROR_SHUTDOWN);
    ASSERT_EQ(loader.m_outcomes.Records().size(), 1u);
    EXPECT_EQ(loader.m_outcomes.Records()[0].code, ASSET_HTTP_ERROR_SHUTDOWN);
    late->Release();
    EXPECT_EQ(m_server.Requests(Path("/1/0/515")), 0u);
}

TEST_F(AssetHttpTest, TheClientStartsAgainAfterAShutDown) {
    AssetHttpShutdown();
    Start();
    m_server.Set("/manifest/program/101/3", AssetTestFileReply("again", 3, "again"));
    IAssetHttpRequest* request = nullptr;
    AssetHttpRequestManifest(3, &request);
    ASSERT_TRUE(Settled(request));
    ASSERT_TRUE(request->IsComplete());
    EXPECT_EQ(TakeBody(request), "again");
    request->Release();
}

}  // namespace
