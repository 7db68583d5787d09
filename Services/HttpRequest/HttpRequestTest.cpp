/*
 * Runs the HTTP request service against a loopback server and checks what each request's owner
 * hears: body pieces, framing flags, error codes and the end. The fixture starts the service
 * before a test and afterwards stops it and waits until its connections are gone. A test issues a
 * request, waits for OnHttpDone and compares the recorded calls with the expected body and the
 * server's counts. Callbacks and tests share the owner's records under a mutex. To change the
 * host, the service is stopped, waited on until no connection is left, and started again.
 */
#include "Services/HttpRequest/HttpRequest.h"
#include "Services/HttpRequest/HttpResponseReader.h"

#include "Core/Platform/Common/Socket.h"

#include "Tests/Peers/HttpTestServer.h"
#include "Tests/TestLoopback.h"
#include "Tests/TestWait.h"
#include "Tests/TestRequire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// One call of OnHttpData.
struct HttpTestPiece {
    std::string data;
    unsigned flags;
};

// A request owner that records what it hears.
class CHttpTestOwner : public IHttpRequestNotify {
public:
    // A buffered owner also passes its pieces to HttpResponseBufferedData and so expects one whole
    // response or a status error.
    explicit CHttpTestOwner(bool buffered = false) : m_buffered(buffered) {}

    void OnHttpResponse(CInetMsg*, CChunkedBuffer* buffer) override {
        std::string body(buffer->Bytes(), '\0');
        buffer->CopyOut(body.data(), 0, buffer->Bytes());
        std::lock_guard<std::mutex> hold(m_mutex);
        m_response = body;
        ++m_responses;
    }
    void OnHttpError(const StsError& error) override {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_errors.push_back(error.code);
    }
    void OnHttpDone() override {
        std::lock_guard<std::mutex> hold(m_mutex);
        // Counted, not just flagged, so that a test can tell a second end from the first.
        // Notifying under the lock keeps the owner alive: the waiting test cannot see the count
        // and destroy it before the lock is released.
        ++m_done;
        m_changed.notify_all();
    }
    void OnHttpData(CChunkedBuffer* buffer, CInetMsg* response, const uint8_t* data, unsigned bytes,
                    unsigned flags) override {
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_status = response->GetStatusCode();
            // Calls that carry only flags have null data; the length is then forced to 0 and an
            // empty piece is stored, so the flags are still recorded.
            m_pieces.push_back({std::string(reinterpret_cast<const char*>(data), data ? bytes : 0), flags});
        }
        // Runs after the lock is released, because the helper may call OnHttpResponse or
        // OnHttpError on this same owner, and both take the non-recursive m_mutex.
        if (m_buffered)
            HttpResponseBufferedData(this, buffer, response, data, bytes, flags);
    }

    [[nodiscard]] ::testing::AssertionResult WaitDone() {
        return TestPumpUntil("the request's end", [this] { return Done() > 0; }, [this](int ms) {
            std::unique_lock<std::mutex> hold(m_mutex);
            // The predicate reads m_done directly: wait_for runs it with m_mutex held, and Done()
            // would lock it a second time.
            m_changed.wait_for(hold, std::chrono::milliseconds(ms), [this] { return m_done > 0; });
        });
    }
    unsigned Done() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_done;
    }
    std::string Body() {
        std::lock_guard<std::mutex> hold(m_mutex);
        std::string body;
        for (const HttpTestPiece& piece : m_pieces)
            body += piece.data;
        return body;
    }
    std::vector<HttpTestPiece> Pieces() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_pieces;
    }
    std::vector<int32_t> Errors() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_errors;
    }
    unsigned Status() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_status;
    }
    std::string Response() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_response;
    }
    unsigned Responses() {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_responses;
    }

private:
    bool m_buffered;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<HttpTestPiece> m_pieces;
    std::vector<int32_t> m_errors;
    unsigned m_done = 0;
    unsigned m_status = 0;
    unsigned m_responses = 0;
    std::string m_response;
};

// A plain function is the callback and carries no context, hence a global; atomic because the
// tests poll it while the callback may be running.
std::atomic<unsigned> s_httpTestConnectFailures{0};

void HttpTestOnConnectFailed() {
    ++s_httpTestConnectFailures;
}

std::u16string HttpTestWide(const std::string& text) {
    // Widens char by char, which is right only for ASCII text such as the hosts used here.
    return std::u16string(text.begin(), text.end());
}

// Every piece of a finished response: the first flagged first, the last
// flagged last, none in between.
void HttpTestExpectFraming(const std::vector<HttpTestPiece>& pieces) {
    // front() and back() need at least one piece. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    ASSERT_FALSE(pieces.empty());
    EXPECT_TRUE(pieces.front().flags & HTTP_DATA_FIRST);
    EXPECT_TRUE(pieces.back().flags & HTTP_DATA_LAST);
    // A single piece must carry both flags and skips this loop; of three pieces only index 1 is
    // checked. Writing i + 1 avoids subtracting from an unsigned size.
    for (size_t i = 1; i + 1 < pieces.size(); ++i)
        EXPECT_EQ(pieces[i].flags, 0u) << "piece " << i;
}

class CHttpRequestTest : public ::testing::Test {
protected:
    void SetUp() override { Start(m_server.Host()); }
    void TearDown() override {
        HttpRequestStop();
        // Connections may end after the stop call has returned, so this waits for them. EXPECT
        // rather than ASSERT lets the time-out below be restored even when the wait fails.
        EXPECT_TRUE(TestWaitUntil("the connections' end", [] { return HttpRequestGetConnectionCount() == 0; }));
        // The time-out outlives a test, and a test that shortened it may have left early on a
        // failed ASSERT.
        HttpRequestSetTimeout(HTTP_DEFAULT_TIMEOUT_MS);
    }
    void Start(const std::string& host) {
        // Zeroed before the start, since a connection attempt can fail without any request being
        // made.
        s_httpTestConnectFailures = 0;
        const std::u16string wide = HttpTestWide(host);
        HttpRequestStart(wide.c_str(), HttpTestOnConnectFailed);
    }
    void Get(const std::string& uri, CHttpTestOwner* owner, uint64_t maxBody = HTTP_BODY_UNLIMITED) {
        // The host name and cookie only fill the request's headers; the connection goes to the
        // host given to Start.
        HttpRequestGet("test.example", uri.c_str(), "session=1", owner, maxBody);
    }
    // Stalls every owner's request; five reach the server.
    [[nodiscard]] ::testing::AssertionResult StallFive(std::vector<CHttpTestOwner>& owners) {
        for (CHttpTestOwner& owner : owners)
            Get("/stall", &owner);
        // Waits for a total of exactly 5, so it must come before any other request of the test.
        // With six owners the sixth request stays queued.
        return TestWaitUntil("five stalled requests", [this] { return m_server.Requests() == 5; });
    }

    // Built before SetUp and destroyed after TearDown, so the server outlives the connections made
    // to it.
    CHttpTestServer m_server;
};

TEST_F(CHttpRequestTest, BodiesArriveWhole) {
    struct Case {
        const char* uri;
        size_t bytes;
    };
    // A chunked path names the body size and then the chunk size: 100000 bytes in chunks of 777
    // make 128 full chunks and a last one of 544.
    const Case cases[] = {
        {"/bytes/100000", 100000}, {"/chunked/100000/777", 100000}, {"/chunked/10/1", 10},
        {"/trickle/600", 600},     {"/bytes/1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        CHttpTestOwner owner;
        Get(c.uri, &owner);
        ASSERT_TRUE(owner.WaitDone());
        EXPECT_EQ(owner.Body(), TestHttpBody(c.bytes));
        EXPECT_TRUE(owner.Errors().empty());
        EXPECT_EQ(owner.Status(), 200u);
        HttpTestExpectFraming(owner.Pieces());
    }
}

// A large body comes in pieces of a large receive each, not of one packet
// (1,460 bytes, the socket layer's default read), also where chunk
// boundaries fall inside a read; a buffering owner gets it whole.
TEST_F(CHttpRequestTest, LargeBodiesArriveInLargePieces) {
    const size_t bytes = 3000000;
    const std::string body = TestHttpBody(bytes);
    for (const char* uri : {"/bytes/3000000", "/chunked/3000000/100000"}) {
        for (const bool buffered : {false, true}) {
            SCOPED_TRACE(std::string(uri) + (buffered ? " buffered" : ""));
            CHttpTestOwner owner(buffered);
            Get(uri, &owner);
            ASSERT_TRUE(owner.WaitDone());
            // Compared as a bool so that a failure does not print two strings of three million
            // bytes.
            EXPECT_TRUE(owner.Body() == body);
            EXPECT_TRUE(owner.Errors().empty());
            HttpTestExpectFraming(owner.Pieces());
            size_t largest = 0;
            for (const HttpTestPiece& piece : owner.Pieces())
                largest = std::max(largest, piece.data.size());
            EXPECT_GT(largest, 1460u);
            // The reader never joins bytes of two Feed calls into one piece, so a piece cannot be
            // larger than one receive.
            EXPECT_LE(largest, size_t(SOCKET_LARGE_READ_BYTES));
            EXPECT_EQ(owner.Responses(), buffered ? 1u : 0u);
            EXPECT_TRUE(!buffered || owner.Response() == body);
        }
    }
}

TEST_F(CHttpRequestTest, EmptyBodyIsOneCall) {
    CHttpTestOwner owner;
    Get("/bytes/0", &owner);
    ASSERT_TRUE(owner.WaitDone());
    const std::vector<HttpTestPiece> pieces = owner.Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    // With a length of 0 the reader finishes straight from the head, so both flags come in the
    // same call.
    EXPECT_EQ(pieces[0].flags, HTTP_DATA_FIRST | HTTP_DATA_LAST);
}

TEST_F(CHttpRequestTest, RequestCarriesTheHeaders) {
    CHttpTestOwner owner;
    Get("/bytes/3", &owner);
    ASSERT_TRUE(owner.WaitDone());
    const std::vector<std::string> heads = m_server.RequestHeads();
    ASSERT_EQ(heads.size(), 1u);
    // Comparing the whole head pins the order and spelling of the headers, and the zero
    // Content-Length sent even with a GET.
    EXPECT_EQ(heads[0], "GET /bytes/3 HTTP/1.1\r\nHost: test.example\r\nConnection: keep-alive\r\n"
                        "Cookie: session=1\r\nContent-Length: 0\r\n\r\n");
}

TEST_F(CHttpRequestTest, KeepAliveUsesAtMostFiveConnections) {
    // Sized once and never grown: the service holds pointers to the owners, and their mutex makes
    // them impossible to move.
    std::vector<CHttpTestOwner> owners(40);
    for (size_t i = 0; i < owners.size(); ++i)
        Get("/bytes/" + std::to_string(1000 + i), &owners[i]);
    for (size_t i = 0; i < owners.size(); ++i) {
        ASSERT_TRUE(owners[i].WaitDone());
        EXPECT_EQ(owners[i].Body(), TestHttpBody(1000 + i));
    }
    EXPECT_EQ(m_server.Requests(), owners.size());
    EXPECT_GE(m_server.Connections(), 1u);
    EXPECT_LE(m_server.Connections(), 5u);
}

TEST_F(CHttpRequestTest, SixthRequestWaitsForAFreeConnectionAndStopEndsAll) {
    std::vector<CHttpTestOwner> owners(6);
    ASSERT_TRUE(StallFive(owners));
    EXPECT_EQ(m_server.Connections(), 5u);
    for (CHttpTestOwner& owner : owners)
        EXPECT_EQ(owner.Done(), 0u);
    HttpRequestStop();
    for (CHttpTestOwner& owner : owners) {
        ASSERT_TRUE(owner.WaitDone());
        EXPECT_EQ(owner.Errors(), std::vector<int32_t>{HTTP_ERROR_FAILED});
    }
    EXPECT_TRUE(TestWaitUntil("the connections' end", [] { return HttpRequestGetConnectionCount() == 0; }));
    // Checked again once the connections are gone, so that a second OnHttpDone sent while they
    // close would be caught.
    for (CHttpTestOwner& owner : owners)
        EXPECT_EQ(owner.Done(), 1u);
    // Still 5: the sixth request was failed from the queue and never reached the server.
    EXPECT_EQ(m_server.Requests(), 5u);
}

TEST_F(CHttpRequestTest, StopFailsQueuedRequestsAtOnce) {
    std::vector<CHttpTestOwner> busy(5);
    ASSERT_TRUE(StallFive(busy));
    // All five connections are held by stalled requests, so these three cannot be sent.
    std::vector<CHttpTestOwner> queued(3);
    for (CHttpTestOwner& owner : queued)
        Get("/bytes/5", &owner);
    HttpRequestStop();
    for (CHttpTestOwner& owner : queued) {
        // Deliberately without WaitDone: queued requests must have ended by the time
        // HttpRequestStop returns.
        EXPECT_EQ(owner.Done(), 1u);
        EXPECT_EQ(owner.Errors(), std::vector<int32_t>{HTTP_ERROR_FAILED});
        EXPECT_TRUE(owner.Pieces().empty());
    }
    // The stalled requests may end later than the stop, and their owners must not leave scope
    // before that.
    for (CHttpTestOwner& owner : busy)
        ASSERT_TRUE(owner.WaitDone());
}

TEST_F(CHttpRequestTest, StalledServerTimesOut) {
    HttpRequestSetTimeout(50);
    CHttpTestOwner owner;
    Get("/stall", &owner);
    ASSERT_TRUE(owner.WaitDone());
    EXPECT_EQ(owner.Errors(), std::vector<int32_t>{HTTP_ERROR_TIMEOUT});
    // Restored before the second request, which would otherwise also have just 50 ms to finish.
    HttpRequestSetTimeout(HTTP_DEFAULT_TIMEOUT_MS);
    CHttpTestOwner next;
    Get("/bytes/10", &next);
    ASSERT_TRUE(next.WaitDone());
    EXPECT_EQ(next.Body(), TestHttpBody(10));
}

TEST_F(CHttpRequestTest, DroppedConnectionFailsOnlyItsRequest) {
    CHttpTestOwner dropped;
    Get("/drop/2000", &dropped);
    ASSERT_TRUE(dropped.WaitDone());
    EXPECT_EQ(dropped.Errors(), std::vector<int32_t>{HTTP_ERROR_FAILED});
    // Pieces are handed over as they arrive, so the 1000 bytes received before the drop stay with
    // the owner although the request fails.
    EXPECT_EQ(dropped.Body(), TestHttpBody(1000));
    CHttpTestOwner next;
    Get("/bytes/10", &next);
    ASSERT_TRUE(next.WaitDone());
    EXPECT_EQ(next.Body(), TestHttpBody(10));
    EXPECT_TRUE(next.Errors().empty());
}

TEST_F(CHttpRequestTest, ConnectionCloseMovesToAnotherConnection) {
    CHttpTestOwner closing;
    // Both requests are issued before either is waited for, so the second must succeed even if it
    // was meant for the connection that closes.
    CHttpTestOwner next;
    Get("/close/100", &closing);
    Get("/bytes/100", &next);
    ASSERT_TRUE(closing.WaitDone());
    ASSERT_TRUE(next.WaitDone());
    EXPECT_EQ(closing.Body(), TestHttpBody(100));
    EXPECT_EQ(next.Body(), TestHttpBody(100));
    EXPECT_TRUE(next.Errors().empty());
    EXPECT_GE(m_server.Connections(), 2u);
}

TEST_F(CHttpRequestTest, BufferedOwnerGetsResponseOrStatusError) {
    CHttpTestOwner ok(true);
    Get("/chunked/5000/100", &ok);
    ASSERT_TRUE(ok.WaitDone());
    EXPECT_EQ(ok.Responses(), 1u);
    EXPECT_EQ(ok.Response(), TestHttpBody(5000));

    CHttpTestOwner failed(true);
    Get("/status/404", &failed);
    ASSERT_TRUE(failed.WaitDone());
    EXPECT_EQ(failed.Responses(), 0u);
    // The status is known despite the missing response, because OnHttpData has recorded it from
    // the head.
    EXPECT_EQ(failed.Status(), 404u);
    EXPECT_EQ(failed.Errors(), std::vector<int32_t>{HTTP_ERROR_STATUS});
}

// A server that cannot be reached fails the queued request at once with the
// cause, well before the time-out.
TEST_F(CHttpRequestTest, UnreachableServerFailsQueuedRequestsWithTheCause) {
    const CTestRefusingPort dead;
    struct Case {
        std::string host;
        int32_t code;
    } cases[] = {
        {"127.0.0.1:" + std::to_string(dead.Port()), HTTP_ERROR_REFUSED},
        {"no-such-host.invalid", HTTP_ERROR_NOT_RESOLVED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        // SetUp has already connected the service to the working server, so that run has to end
        // completely before the host changes.
        HttpRequestStop();
        ASSERT_TRUE(TestWaitUntil("the connections' end", [] { return HttpRequestGetConnectionCount() == 0; }));
        Start(c.host);
        // No request exists yet, so this failure comes from the service connecting on its own
        // after the start.
        ASSERT_TRUE(TestWaitUntil("the failure callback", [] { return s_httpTestConnectFailures > 0; }));
        CHttpTestOwner owner;
        Get("/bytes/5", &owner);
        ASSERT_TRUE(owner.WaitDone());
        EXPECT_EQ(owner.Errors(), std::vector<int32_t>{c.code});
        // The owner hears of the failure before the failure callback runs.
        EXPECT_TRUE(TestWaitUntil("the second failure callback", [] { return s_httpTestConnectFailures >= 2; }));
    }
}

// A body past the request's limit fails the request before the owner sees
// a byte past it, and its connection is not used again; a body of exactly
// the limit arrives.
TEST_F(CHttpRequestTest, BodyPastItsLimitFailsTheRequest) {
    // A Content-Length is checked with the head, so 100 against 99 delivers nothing. Chunks are
    // checked one at a time: 30, 60 and 90 pass, the last 10 would make 100, and 90 bytes have
    // been delivered. The endless body stops at 4096 because its next chunk would pass 5000.
    struct Case {
        const char* uri;
        uint64_t limit;
        size_t delivered;  // body bytes the owner sees
        bool fails;
    } cases[] = {
        {"/bytes/100", 100, 100, false},
        {"/bytes/100", 99, 0, true},
        {"/chunked/100/30", 100, 100, false},
        {"/chunked/100/30", 99, 90, true},
        {"/endless", 5000, 4096, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.uri) + " limit " + std::to_string(c.limit));
        CHttpTestOwner owner;
        Get(c.uri, &owner, c.limit);
        ASSERT_TRUE(owner.WaitDone());
        EXPECT_EQ(owner.Body().size(), c.delivered);
        EXPECT_EQ(owner.Errors(), c.fails ? std::vector<int32_t>{HTTP_ERROR_TOO_LARGE} : std::vector<int32_t>{});
        // The server is shared by all cases, so only the increase is compared: one new connection
        // after a failure, none after a body that fitted.
        const unsigned connections = m_server.Connections();
        CHttpTestOwner next;
        Get("/bytes/10", &next);
        ASSERT_TRUE(next.WaitDone());
        EXPECT_EQ(next.Body(), TestHttpBody(10));
        EXPECT_EQ(m_server.Connections(), connections + (c.fails ? 1u : 0u));
    }
}

// Bytes after a response that answer no request end the connection: the
// next request goes out on a new one.
TEST_F(CHttpRequestTest, BytesAnsweringNoRequestEndTheConnection) {
    CHttpTestOwner first;
    Get("/junk/10", &first);
    ASSERT_TRUE(first.WaitDone());
    EXPECT_EQ(first.Body(), TestHttpBody(10));
    EXPECT_TRUE(first.Errors().empty());
    CHttpTestOwner next;
    Get("/bytes/10", &next);
    ASSERT_TRUE(next.WaitDone());
    EXPECT_EQ(next.Body(), TestHttpBody(10));
    EXPECT_EQ(m_server.Connections(), 2u);
}

// Python's HTTP server over a temporary folder, on a port it binds itself
// and names in its first line (a port probed free and handed over could be
// taken by another test's server in between).
class CHttpPythonServer {
public:
    CHttpPythonServer() {
        // A writable array, since mkdtemp replaces the X characters in place.
        char folder[] = "/tmp/http-test-XXXXXX";
        m_folder = mkdtemp(folder);
        int out[2];
        if (pipe(out) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            // The child's standard output goes to the pipe for ReadPort; its standard error, where
            // the server logs requests, is discarded.
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(out[1], 1);
            dup2(quiet, 2);
            // Port 0 lets the system choose a free port, and -u stops Python from holding back the
            // line that names it while output goes to a pipe.
            execlp("python3", "python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
                   "--directory", m_folder.c_str(), nullptr);
            // Reached only when exec fails; _exit skips the exit handlers and buffered output
            // copied from the test process.
            _exit(127);
        }
        // While the parent kept its write end open, a child that died would never give end of
        // file, and ReadPort would sit out its whole poll.
        close(out[1]);
        m_port = ReadPort(out[0]);
        close(out[0]);
    }
    ~CHttpPythonServer() {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        std::filesystem::remove_all(m_folder);
    }
    void Write(const std::string& name, const std::string& bytes) {
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete on return.
        std::ofstream(m_folder + "/" + name, std::ios::binary) << bytes;
    }
    // 0 when the server did not say where it listens within 30 s.
    uint16_t Port() const { return m_port; }
    std::string Host() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    // "Serving HTTP on 127.0.0.1 port <port> ...", once the server listens.
    static uint16_t ReadPort(int fd) {
        std::string line;
        char byte;
        while (line.find('\n') == std::string::npos) {
            pollfd ready{fd, POLLIN, 0};
            // End of file makes read return 0, so a child that exits early gives port 0 without
            // the full wait.
            if (poll(&ready, 1, 30000) != 1 || read(fd, &byte, 1) != 1)
                return 0;
            line += byte;
        }
        const size_t at = line.find(" port ");
        // The searched text is 6 characters long, and atoi stops at the first non-digit: "port
        // 40123 (" gives 40123.
        return at == std::string::npos ? 0 : uint16_t(std::atoi(line.c_str() + at + 6));
    }

    std::string m_folder;
    uint16_t m_port = 0;
    pid_t m_pid = -1;
};

TEST_F(CHttpRequestTest, FetchesFromPythonServer) {
    TEST_REQUIRE(TestHasProgram("python3"), "python3 is not installed");
    CHttpPythonServer python;
    const std::string body = TestHttpBody(300000);
    python.Write("asset.bin", body);
    ASSERT_NE(python.Port(), 0u) << "python's server did not start";
    HttpRequestStop();
    ASSERT_TRUE(TestWaitUntil("the connections' end", [] { return HttpRequestGetConnectionCount() == 0; }));
    Start(python.Host());
    // By default this server answers in HTTP/1.0 and closes after each reply, so two requests also
    // exercise the reader's version rule in WantsClose.
    CHttpTestOwner found(true);
    CHttpTestOwner missing(true);
    Get("/asset.bin", &found);
    Get("/missing.bin", &missing);
    ASSERT_TRUE(found.WaitDone());
    ASSERT_TRUE(missing.WaitDone());
    EXPECT_EQ(found.Response(), body);
    EXPECT_TRUE(found.Errors().empty());
    EXPECT_EQ(missing.Status(), 404u);
    EXPECT_EQ(missing.Errors(), std::vector<int32_t>{HTTP_ERROR_STATUS});
}

}  // namespace
