#include "Services/InetMsg/InetMsgOut.h"

#include "Services/InetMsg/InetChunkSize.h"
#include "Services/InetMsg/InetMsgTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string InetOutText(CInetMsgOut& out) {
    std::string text(out.Bytes(), '\0');
    EXPECT_EQ(out.ReadAllMessage(text.data(), unsigned(text.size())), text.size());
    return text;
}

TEST(InetMsgOut, RequestsOfBothFlavours) {
    CInetMsgOut sts;
    sts.SetRequest("Ping", "Sts");
    sts.EndHead();
    EXPECT_EQ(InetOutText(sts), "P /Sts/Ping STS/1.0\r\nl:0\r\n\r\n");
    CInetMsgOut http(INET_OUT_HTTP);
    http.SetRequest("Ping", "Sts");
    http.EndHead();
    EXPECT_EQ(InetOutText(http), "POST /Sts/Ping HTTP/1.1\r\nContent-Length: 0\r\n\r\n");
}

TEST(InetMsgOut, StatusLinesAndDefaultReasons) {
    const struct {
        unsigned code;
        const char* line;
    } cases[] = {{150, "STS/1.0 150 Informational\r\n"}, {204, "STS/1.0 204 OK\r\n"},
                 {301, "STS/1.0 301 Redirection\r\n"}, {404, "STS/1.0 404 Bad Request\r\n"},
                 {503, "STS/1.0 503 Server Error\r\n"}, {50, "STS/1.0 50 Informational\r\n"}};
    for (const auto& test : cases) {
        CInetMsgOut out;
        out.StartStatus(test.code);
        out.EndHead();
        EXPECT_EQ(InetOutText(out), std::string(test.line) + "l:0\r\n\r\n");
    }
    CAssertCatcher asserts;
    CInetMsgOut http(INET_OUT_HTTP);
    http.StartStatus(50);
    EXPECT_TRUE(asserts.Saw("100 <= code && code <= 999 || !IsHttp()"));
}

TEST(InetMsgOut, ValueQuotingAndLeftOutText) {
    CLogCatcher log;
    CInetMsgOut out;
    out.StartStatus(200, "OK");
    out.AddHeader(INET_TO, "a,b");
    out.AddHeader(INET_FROM, "\"x,y\"z");
    out.AddHeader(INET_REFER_TO, "a\"b");
    out.AddHeader(INET_VIA, "a\tb");
    out.BeginHeader(INET_CONTENT_TYPE);
    out.AddValue("text/xml");
    out.AddParam("charset", "a;b");
    out.EndHeader();
    out.BeginHeader(INET_CONTENT_LENGTH);
    out.EndHeader();
    out.EndHead();
    EXPECT_EQ(InetOutText(out),
              "STS/1.0 200 OK\r\nt:\"a,b\"\r\nf:\"x,y\"z\r\nr:\"a\\\"b\"\r\nv:\r\nc:text/xml;charset=\"a;b\"\r\n"
              "l:0\r\n\r\n");
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"InetMsgOut: invalid header text, a\tb"));
}

TEST(InetMsgOut, TransactionHeaderGoesBeforeTheBlankLine) {
    CInetMsgOut out;
    out.SetRequest("Ping", "Sts");
    out.PutText("<a/>\n", -1);
    out.EndHead();
    out.SetRequestTxn(7, 0);
    EXPECT_EQ(InetOutText(out), "P /Sts/Ping STS/1.0\r\nl:5\r\ns:7\r\n\r\n<a/>\n");
    out.SetRequestTxn(1234, 5000);
    EXPECT_EQ(InetOutText(out), "P /Sts/Ping STS/1.0\r\nl:5\r\ns:1234;timeout=5000\r\n\r\n<a/>\n");
    CInetMsgOut reply;
    reply.StartStatus(200);
    reply.SetReplyTxn(12, true, 0);
    reply.EndHead();
    EXPECT_EQ(InetOutText(reply), "STS/1.0 200 OK\r\ns:12R\r\nl:0\r\n\r\n");
    reply.SetReplyTxn(12, false, 2);
    EXPECT_EQ(InetOutText(reply), "STS/1.0 200 OK\r\ns:12r2\r\nl:0\r\n\r\n");
}

TEST(InetMsgOut, RoundTripThroughTheParser) {
    CInetMsgOut out(INET_OUT_HTTP);
    out.StartRequest("GET", "/files/a%20b.xml?x=1", nullptr);
    out.AddHeader("Host", "example");
    out.AddHeader(INET_TO, "a,b");
    out.SetContentRange(0, 9, 100);
    out.SetRequestTxn(5, 30);
    out.PutText("0123456789", 10);
    out.EndHead();
    std::string text = InetOutText(out);
    CInetMsg msg;
    ASSERT_TRUE(InetFeedWhole(&msg, text).ok) << msg.GetError();
    EXPECT_STREQ(msg.GetPathSegment(1), "a b.xml");
    EXPECT_STREQ(msg.GetExtension(nullptr), ".xml");
    EXPECT_STREQ(msg.GetHeaderText(msg.FindHeader(INET_TO)), "\"a,b\"");
    EXPECT_STREQ(msg.FindValue("Content-Range")->GetText(), "bytes 0-9/100");
    EXPECT_EQ(msg.GetTxnId(), 5u);
    EXPECT_EQ(msg.GetTimeout(), 30u);
    EXPECT_EQ(msg.GetBodyBytes(), 10u);
}

TEST(InetMsgOut, AnXmlBodyAfterTheHeadKeepsItsEndTags) {
    CInetMsgOut out;
    out.SetRequest("Connect", "Sts");
    out.AddHeader("Host", "example");
    out.BeginElement("Connect");
    out.ElementInt("ConnType", 400);
    out.EndElement();
    out.EndHead();
    const std::string text = InetOutText(out);
    EXPECT_NE(text.find("<Connect>\n<ConnType>400</ConnType>\n</Connect>\n"), std::string::npos) << text;
}

TEST(InetMsgOut, ForwardsOrRerendersAParsedMessage) {
    const std::string received = "P /Sts/Connect STS/1.0\r\nc:text/xml\r\ns:9\r\nl:3\r\n\r\nabc";
    {
        CInetMsg msg;
        std::string copy = received;
        ASSERT_TRUE(InetFeedWhole(&msg, copy).ok);
        CInetMsgOut out(&msg, 0);
        EXPECT_EQ(InetOutText(out), received);
        unsigned count = 0;
        out.GetFirstChunk(&count);
        EXPECT_EQ(count, 1u);
    }
    CInetMsg msg;
    std::string copy = received;
    ASSERT_TRUE(InetFeedWhole(&msg, copy).ok);
    CInetMsgOut out(&msg, INET_OUT_HTTP);
    EXPECT_EQ(InetOutText(out), "P /Sts/Connect STS/1.0\r\nContent-Type: text/xml\r\nSubject: 9\r\nContent-Length: 3\r\n\r\nabc");
}

TEST(InetMsgOut, ParseBuilderReadsEveryPiece) {
    CInetMsgOut out;
    out.SetRequest("Upload", "Sts");
    out.AddHeader(INET_CONTENT_TYPE, "application/octet-stream");
    const std::string body(6000, 'b');  // past the inline body block
    out.PutText(body.data(), int(body.size()));
    out.EndHead();
    out.SetRequestTxn(21, 0);
    unsigned count = 0;
    out.GetFirstChunk(&count);
    EXPECT_GT(count, 2u);
    CInetMsg msg;
    ASSERT_TRUE(msg.ParseBuilder(&out)) << msg.GetError();
    EXPECT_STREQ(msg.GetProtocol(), "Sts");
    EXPECT_STREQ(msg.GetCommand(), "Upload");
    EXPECT_EQ(msg.GetTxnId(), 21u);
    EXPECT_STREQ(msg.FindValue(INET_CONTENT_TYPE)->GetText(), "application/octet-stream");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(msg.GetBody()), msg.GetBodyBytes()), body);
}

TEST(InetMsgOut, PiecesLieInTheHeadBufferAndReadFromAnyOffset) {
    CInetMsgOut out;
    out.SetRequest("Upload", "Sts");
    const std::string body(7000, 'b');
    out.PutText(body.data(), int(body.size()));
    out.EndHead();
    const std::string head = "P /Sts/Upload STS/1.0\r\nl:7000\r\n\r\n";
    unsigned count = 0;
    const ChunkedBufferPiece* pieces = out.GetFirstChunk(&count);
    ASSERT_EQ(count, 3u);  // the head, the inline body block and one more
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pieces[0].data), pieces[0].length), head);
    EXPECT_EQ(pieces[1].length + pieces[2].length, 7000u);
    EXPECT_EQ(out.HeaderBytes(), head.size());  // the list took no head bytes

    const std::string whole = head + body;
    struct {
        unsigned offset, bytes;
    } const reads[] = {{0, 5}, {unsigned(head.size()) - 3, 10}, {5030, 100}, {unsigned(whole.size()) - 4, 50}};
    for (const auto& read : reads) {
        std::string part(read.bytes, '\0');
        part.resize(out.ReadMessage(part.data(), read.offset, read.bytes));
        EXPECT_EQ(part, whole.substr(read.offset, read.bytes)) << read.offset;
    }
}

TEST(InetMsgOut, CopyHeadLeavesOutTheContentLength) {
    CInetMsgOut whole;
    whole.SetRequest("Put", "Sts");
    whole.AddHeader(INET_CONTENT_TYPE, "text/plain");
    whole.PutText("abcdef", 6);
    whole.EndHead();
    whole.SetRequestTxn(5, 0);
    CInetMsgOut fragment;
    fragment.CopyHead(&whole);
    EXPECT_FALSE(fragment.HasHeader(INET_CONTENT_LENGTH));
    EXPECT_TRUE(fragment.HasHeader(INET_CONTENT_TYPE));
    fragment.PutText("cd", 2);
    fragment.SetContentRange(2, 3, 6);
    fragment.EndHead();
    fragment.SetRequestTxn(66, 0);  // the moved offset is replaced in place
    EXPECT_EQ(InetOutText(fragment),
              "P /Sts/Put STS/1.0\r\nc:text/plain\r\ns:66\r\nn:bytes 2-3/6\r\nl:2\r\n\r\ncd");
    EXPECT_EQ(InetOutText(whole), "P /Sts/Put STS/1.0\r\nc:text/plain\r\nl:6\r\ns:5\r\n\r\nabcdef");
}

TEST(InetMsgOut, CopyHeadOfAForwardingBuilder) {
    std::string received = "P /Sts/Connect STS/1.0\r\nc:text/xml\r\ns:9\r\nl:3\r\n\r\nabc";
    CInetMsg msg;
    ASSERT_TRUE(InetFeedWhole(&msg, received).ok);
    CInetMsgOut forward(&msg, 0);
    CInetMsgOut fragment;
    fragment.CopyHead(&forward);
    fragment.PutText("z", 1);
    fragment.EndHead();
    EXPECT_EQ(InetOutText(fragment), "P /Sts/Connect STS/1.0\r\nc:text/xml\r\ns:9\r\nl:1\r\n\r\nz");
}

TEST(InetMsgOut, CheckSizeLimits) {
    CInetMsgOut out;
    out.StartStatus(200);
    out.AddHeader("X-Big", std::string(30000, 'v').c_str());
    out.EndHead();
    bool near = false;
    EXPECT_TRUE(out.CheckSize(&near));
    EXPECT_TRUE(near);
    CInetMsgOut big;
    big.StartStatus(200);
    big.PutText(std::string(65536, 'b').c_str(), 65536);
    big.EndHead();
    EXPECT_FALSE(big.CheckSize(&near));
}

TEST(InetChunkSize, SizeLines) {
    const struct {
        const char* line;
        CInetChunkSizeReader::EResult result;
        uint32_t size;
    } cases[] = {
        {"5\r\n", CInetChunkSizeReader::CHUNK_SIZE_DONE, 5},
        {"1aF;ext=1\r\n", CInetChunkSizeReader::CHUNK_SIZE_DONE, 0x1AF},
        {"FFFFFFFF\r\n", CInetChunkSizeReader::CHUNK_SIZE_DONE, 0xFFFFFFFF},
        {"5x\r\n", CInetChunkSizeReader::CHUNK_SIZE_ERROR, 0},
        {"\r\n", CInetChunkSizeReader::CHUNK_SIZE_ERROR, 0},
        {"5\rx", CInetChunkSizeReader::CHUNK_SIZE_ERROR, 0},
        {"100000000\r\n", CInetChunkSizeReader::CHUNK_SIZE_ERROR, 0},
        {"FFFFFFFFFFFFFFFFF\r\n", CInetChunkSizeReader::CHUNK_SIZE_ERROR, 0},
        {"12", CInetChunkSizeReader::CHUNK_SIZE_MORE, 0},
    };
    for (const auto& test : cases) {
        const std::string line = test.line;
        CInetChunkSizeReader whole;
        unsigned used = 0;
        EXPECT_EQ(whole.Feed(reinterpret_cast<const uint8_t*>(line.data()), unsigned(line.size()), &used), test.result) << line;
        if (test.result == CInetChunkSizeReader::CHUNK_SIZE_DONE) {
            EXPECT_EQ(whole.GetSize(), test.size) << line;
        }
        CInetChunkSizeReader bytewise;
        CInetChunkSizeReader::EResult result = CInetChunkSizeReader::CHUNK_SIZE_MORE;
        for (size_t i = 0; i < line.size() && result == CInetChunkSizeReader::CHUNK_SIZE_MORE; ++i)
            result = bytewise.Feed(reinterpret_cast<const uint8_t*>(line.data()) + i, 1, &used);
        EXPECT_EQ(result, test.result) << line;
    }
    CInetChunkSizeReader reader;
    unsigned used = 0;
    const std::string bad = "5x";
    reader.Feed(reinterpret_cast<const uint8_t*>(bad.data()), 2, &used);
    EXPECT_STREQ(reader.GetError(), "HTTP - invalid chunk size");
}

}  // namespace
