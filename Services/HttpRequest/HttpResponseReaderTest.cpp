/*
 * Feeds literal HTTP replies to CHttpResponseReader and checks its result, the bytes it takes and
 * the body calls it makes. An owner object turns each body call into a text such as "[0]hello", so
 * a test can compare flags and bytes together. FeedAll passes a reply in one call, while
 * HttpReaderRun cuts it into pieces and sums the calls up, which lets one table of replies run at
 * several split sizes. Every run builds its own fixture, so no reader state passes from one case
 * to the next.
 */
#include "Services/HttpRequest/HttpResponseReader.h"

#include "Services/InetMsg/InetMsgPool.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records the pieces as "[flags]data" texts.
class CHttpReaderOwner : public IHttpRequestNotify {
public:
    void OnHttpResponse(CInetMsg*, CChunkedBuffer*) override {}
    void OnHttpError(const StsError&) override {}
    void OnHttpDone() override {}
    void OnHttpData(CChunkedBuffer*, CInetMsg*, const uint8_t* data, unsigned bytes, unsigned flags) override {
        // A null data pointer, as a call without bytes may pass, is recorded as the flags alone,
        // for example "[2]".
        calls.push_back("[" + std::to_string(flags) + "]" +
                        (data ? std::string(reinterpret_cast<const char*>(data), bytes) : std::string()));
    }
    std::vector<std::string> calls;
};

// A reader over a fresh message, fed one whole reply.
struct CHttpReaderFixture {
    std::unique_ptr<CInetMsg> message{InetMsgCreate(4096, 16384)};
    // Members are initialised in the order they are declared, so message must stay above reader,
    // which takes its pointer here and is also destroyed before it.
    CHttpResponseReader reader{message.get()};
    CChunkedBuffer buffer{0, nullptr, 0};
    CHttpReaderOwner owner;

    // The reply is taken by value because Feed wants a pointer to writable bytes.
    CHttpResponseReader::EResult FeedAll(std::string reply, unsigned* used) {
        return reader.Feed(&owner, &buffer, reinterpret_cast<uint8_t*>(reply.data()), unsigned(reply.size()),
                           used);
    }
};

struct HttpReaderResult {
    CHttpResponseReader::EResult result;
    std::string body;
    // How many calls carried the first and the last flag; a complete reply should give 1 for both.
    unsigned first = 0;
    unsigned last = 0;
    unsigned used = 0;
};

// Feeds the reply in pieces of `split` bytes (0: whole).
HttpReaderResult HttpReaderRun(const std::string& reply, unsigned split) {
    CHttpReaderFixture fixture;
    std::string bytes = reply;
    HttpReaderResult out{CHttpResponseReader::HTTP_READ_MORE, {}};
    const unsigned step = split ? split : unsigned(bytes.size());
    // Each round starts at the first byte the reader has not yet taken, and the loop ends as soon
    // as the reader is done or fails. Bytes behind the end of the reply are therefore never
    // offered, and used shows where the reader stopped.
    for (unsigned at = 0; at < bytes.size() && out.result == CHttpResponseReader::HTTP_READ_MORE;) {
        unsigned used = 0;
        const unsigned piece = std::min<unsigned>(step, unsigned(bytes.size()) - at);
        out.result = fixture.reader.Feed(&fixture.owner, &fixture.buffer, reinterpret_cast<uint8_t*>(bytes.data()) + at, piece, &used);
        at += used;
        out.used = at;
        // A reader that wants more but leaves part of its piece could stall the loop for ever.
        // Leaving here returns HTTP_READ_MORE, which fails the caller's check instead of hanging
        // the test.
        if (used < piece && out.result == CHttpResponseReader::HTTP_READ_MORE)
            break;
    }
    for (const std::string& call : fixture.owner.calls) {
        // The first ']' ends the flags, since they are only digits, so a ']' within the data stays
        // in the body. "[0]hello" gives flags 0 and body "hello".
        const size_t close = call.find(']');
        const unsigned flags = unsigned(std::stoul(call.substr(1, close - 1)));
        out.first += (flags & HTTP_DATA_FIRST) ? 1 : 0;
        out.last += (flags & HTTP_DATA_LAST) ? 1 : 0;
        out.body += call.substr(close + 1);
    }
    return out;
}

TEST(HttpResponseReader, DecodesRepliesInAnySplit) {
    struct Case {
        const char* reply;
        const char* body;
    };
    // The chunked cases cover what may surround the data: an extension after the size, a space
    // after it ("A " is 10 bytes), an upper-case coding name and trailer lines that must not show
    // up in the body. With "gzip, chunked" only the chunk framing is removed, and the bytes "hi"
    // arrive as sent.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", "hello"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", ""},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", "hello"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: CHUNKED\r\n\r\n5;ext=1\r\nhello\r\nA \r\n0123456789\r\n0\r\n\r\n",
         "hello0123456789"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\nX-A: 1\r\nX-B: 2\r\n\r\n", "abc"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n2\r\nhi\r\n0\r\n\r\n", "hi"},
    };
    for (const Case& c : cases) {
        // Split 1 puts a boundary between every CR and its LF, and 2 and 7 cut at shifting places,
        // so the reader has to carry its state from one Feed call to the next.
        for (unsigned split : {0u, 1u, 2u, 7u}) {
            SCOPED_TRACE(std::string(c.reply) + " split " + std::to_string(split));
            const HttpReaderResult result = HttpReaderRun(c.reply, split);
            EXPECT_EQ(result.result, CHttpResponseReader::HTTP_READ_DONE);
            EXPECT_EQ(result.body, c.body);
            EXPECT_EQ(result.first, 1u);
            EXPECT_EQ(result.last, 1u);
            // The final blank line counts as part of a chunked reply, so it must be taken too.
            EXPECT_EQ(result.used, strlen(c.reply));
        }
    }
}

TEST(HttpResponseReader, EmptyBodyIsOneCallWithBothFlags) {
    CHttpReaderFixture fixture;
    // The trailing "HTTP/1.1" is 8 bytes of a following reply. The reader must leave them untaken,
    // hence the size less 8 below.
    const std::string reply = "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\nHTTP/1.1";
    unsigned used = 0;
    EXPECT_EQ(fixture.FeedAll(reply, &used), CHttpResponseReader::HTTP_READ_DONE);
    EXPECT_EQ(used, reply.size() - 8);
    EXPECT_EQ(fixture.owner.calls, std::vector<std::string>{"[3]"});
}

TEST(HttpResponseReader, ChunkedRepliesCallFirstDataLast) {
    CHttpReaderFixture fixture;
    unsigned used = 0;
    EXPECT_EQ(fixture.FeedAll("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", &used),
              CHttpResponseReader::HTTP_READ_DONE);
    // The flags come in calls of their own, with the data call between them carrying neither. The
    // extra parentheses keep the macro from splitting its arguments at the commas.
    EXPECT_EQ(fixture.owner.calls, (std::vector<std::string>{"[1]", "[0]hello", "[2]"}));
}

TEST(HttpResponseReader, MalformedRepliesFail) {
    struct Case {
        const char* reply;
        const char* log;
    };
    // In the second case the size has nine hex digits: 100000000 is 2 to the power 32, the first
    // value that does not fit in 32 bits. In the last case the escape ends after 01 because 'H' is
    // not a hex digit.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5x\r\nhello\r\n0\r\n\r\n", "HTTP - invalid chunk size"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100000000\r\n", "HTTP - invalid chunk size"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\rx", "HTTP - invalid chunk size line ending"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhelloXX", "HTTP - invalid chunk data"},
        // A chunk's data must be followed by CR and then LF.
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhelloX\n0\r\n\r\n", "HTTP - invalid chunk data"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\rX0\r\n\r\n", "HTTP - invalid chunk data"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX-A: 1\rX", "HTTP - invalid chunk trailer"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\rX", "HTTP - invalid chunk trailer"},
        {"HTTP/1.1 200 OK\r\nBad\x01Header: 1\r\n\r\n", "Invalid HTTP response from server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        CLogCatcher log;
        // Going byte by byte makes the reader find each fault from stored state, not by looking
        // ahead in the piece.
        const HttpReaderResult result = HttpReaderRun(c.reply, 1);
        EXPECT_EQ(result.result, CHttpResponseReader::HTTP_READ_ERROR);
        const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
        const std::u16string expected(c.log, c.log + strlen(c.log));
        // Only the start of a line has to match, so the message may carry more text after it, and
        // other errors may be logged beside it.
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                                [&](const std::u16string& line) { return line.find(expected) == 0; }));
    }
}

// A body past the limit is refused before its bytes reach the owner: by
// its Content-Length, or by the size of the chunk that would pass it.
TEST(HttpResponseReader, BodyPastTheLimitIsRefused) {
    struct Case {
        const char* reply;
        uint64_t limit;
        CHttpResponseReader::EResult result;
        const char* body;
    };
    // A body of exactly the limit passes. With limit 4 the chunked body delivers its first 3
    // bytes, and then the size line of 2 would bring the total to 5, so "de" never arrives.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 5, CHttpResponseReader::HTTP_READ_DONE, "hello"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 4, CHttpResponseReader::HTTP_READ_ERROR, ""},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n", 5,
         CHttpResponseReader::HTTP_READ_DONE, "abcde"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n", 4,
         CHttpResponseReader::HTTP_READ_ERROR, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reply) + " limit " + std::to_string(c.limit));
        CLogCatcher log;
        CHttpReaderFixture fixture;
        fixture.reader.SetBodyLimit(c.limit);
        unsigned used = 0;
        EXPECT_EQ(fixture.FeedAll(c.reply, &used), c.result);
        // The limit is the sole cause of failure in this table, so the two answers must agree.
        EXPECT_EQ(fixture.reader.IsTooLarge(), c.result == CHttpResponseReader::HTTP_READ_ERROR);
        std::string body;
        for (const std::string& call : fixture.owner.calls)
            body += call.substr(call.find(']') + 1);
        EXPECT_EQ(body, c.body);
        fixture.reader.Reset();
        EXPECT_FALSE(fixture.reader.IsTooLarge());
    }
}

TEST(HttpResponseReader, CloseFollowsTheReply) {
    struct Case {
        const char* reply;
        bool close;
    };
    // HTTP/1.1 keeps the connection open by default and HTTP/1.0 closes it by default; the
    // Connection header can turn either round.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false},
        {"HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 0\r\n\r\n", true},
        {"HTTP/1.1 200 OK\r\nConnection: Close\r\nContent-Length: 0\r\n\r\n", false},
        {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", true},
        {"HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 0\r\n\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        CHttpReaderFixture fixture;
        unsigned used = 0;
        ASSERT_EQ(fixture.FeedAll(c.reply, &used), CHttpResponseReader::HTTP_READ_DONE);
        EXPECT_EQ(fixture.reader.WantsClose(), c.close);
    }
}

}  // namespace
