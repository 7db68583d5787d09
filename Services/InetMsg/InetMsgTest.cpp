/*
 * Tests the message parser by feeding it literal texts and reading the parsed fields back. The
 * cases cover start lines, paths, headers, transactions, errors and input split at any byte; later
 * tests edit headers, walk them through the interfaces and parse whole records. The parser may
 * write into its input and a body may stay there, so the texts are named strings that live while
 * the message is read. Parse refuses a completed message until Reset, so the table-driven tests
 * build a new CInetMsg for each entry.
 */
#include "Services/InetMsg/InetMsg.h"

#include "Services/InetMsg/InetMsgTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string InetTestValue(CInetMsg& msg, const char* name) {
    const CInetMsg::HeaderValue* value = msg.FindValue(name);
    return value ? std::string(value->GetText(), value->GetBytes()) : std::string("<none>");
}

// A message's parsed fields as one text, to compare parses of the same bytes.
std::string InetTestSummary(CInetMsg& msg) {
    // A null method, version or reason becomes "-", because building a std::string from a null
    // pointer is undefined. A request has no reason and a status line no method, so both kinds of
    // message pass through here.
    std::string out = std::string(msg.GetMethod() ? msg.GetMethod() : "-") + "|" + msg.GetUri() + "|" +
        (msg.GetVersion() ? msg.GetVersion() : "-") + "|" + std::to_string(msg.GetStatusCode()) + "|" +
        (msg.GetReason() ? msg.GetReason() : "-") + "|txn " + std::to_string(msg.GetTxnId()) + "/" +
        std::to_string(msg.GetTimeout()) + "/" + std::to_string(msg.GetReplyNumber()) + "|";
    for (CInetMsg::Header* header = msg.GetFirstHeader(); header; header = header->GetNext())
        out += std::string(header->GetName()) + "=" + msg.GetHeaderText(header) + ";";
    out += "|body " + std::string(reinterpret_cast<const char*>(msg.GetBody()), msg.GetBodyBytes());
    return out;
}

TEST(InetMsgParse, StatusLineCompletesWithUsedBytes) {
    CInetMsg msg;
    std::string text = "STS/1.0 200 OK\r\n\r\nnext";
    const InetFeedResult result = InetFeedWhole(&msg, text);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.complete);
    // The status line has 14 characters, and its line end and the empty line add 2 each: 14 + 2 +
    // 2 = 18. The bytes of "next" are left to the caller.
    EXPECT_EQ(result.used, 18u);
    EXPECT_EQ(msg.GetContentLength(), 0);
    EXPECT_EQ(msg.GetStatusCode(), 200u);
    EXPECT_STREQ(msg.GetReason(), "OK");
    EXPECT_FALSE(msg.IsRequest());
    EXPECT_FALSE(msg.IsHttp());
}

TEST(InetMsgParse, RequestLineAndTransaction) {
    CInetMsg msg;
    // The one-letter names are short forms: "s" carries the transaction and "l" the content
    // length. The comma inside the quotes must not split the second To value.
    std::string text = "P /Sts/Ping STS/1.0\r\ns:12;timeout=5000\r\nl:4\r\nTo: a, \"b,c\"\r\n\r\nbody";
    const InetFeedResult result = InetFeedWhole(&msg, text);
    ASSERT_TRUE(result.ok) << msg.GetError();
    EXPECT_TRUE(result.complete);
    EXPECT_STREQ(msg.GetMethod(), "P");
    // The path's two segments serve as protocol and command: "/Sts/Ping" gives "Sts" and "Ping".
    EXPECT_STREQ(msg.GetProtocol(), "Sts");
    EXPECT_STREQ(msg.GetCommand(), "Ping");
    EXPECT_STREQ(msg.GetQuery(), "");
    EXPECT_STREQ(msg.GetFragment(), "");
    EXPECT_EQ(msg.GetTxnId(), 12u);
    EXPECT_EQ(msg.GetTimeout(), 5000u);
    EXPECT_FALSE(msg.IsReply());
    EXPECT_EQ(msg.GetContentLength(), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(msg.GetBody()), msg.GetBodyBytes()), "body");
    CInetMsg::Header* to = msg.FindHeader(INET_TO);
    ASSERT_NE(to, nullptr);
    // The long name "To" is stored under its short form.
    EXPECT_STREQ(to->GetName(), "t");
    EXPECT_STREQ(to->GetFirstValue()->GetText(), "a");
    EXPECT_STREQ(to->GetLastValue()->GetText(), "b,c");
    // The text is rebuilt from the values: joined by a comma without a space, with quotes around a
    // value that itself contains a comma.
    EXPECT_STREQ(msg.GetHeaderText(to), "a,\"b,c\"");
    EXPECT_EQ(msg.FindHeader(INET_SUBJECT), nullptr);  // the transaction header is no entry
}

struct InetPathCase {
    const char* uri;
    std::vector<std::string> segments;
    const char* query;
    const char* fragment;
    const char* rebuilt;
};

TEST(InetMsgParse, PathSegmentsQueryAndFragment) {
    // Segments are resolved and decoded, and GetUri builds the path again from them. "/a/./b/../c"
    // drops "." and lets ".." remove "b", leaving "a" and "c"; a ".." with nothing before it is
    // ignored. A path that ends up with nothing keeps one empty segment and reads "/". "%2F"
    // becomes a slash inside its segment, not a separator, and so must be escaped again in the
    // rebuilt text.
    const InetPathCase cases[] = {
        {"/a/./b/../c", {"a", "c"}, "", "", "/a/c"},
        {"/", {""}, "", "", "/"},
        {"/a%2Fb", {"a/b"}, "", "", "/a%2Fb"},
        {"/a/..", {""}, "", "", "/"},
        {"/../x", {"x"}, "", "", "/x"},
        {"/a//b", {"a", "", "b"}, "", "", "/a//b"},
        {"/f.xml?x=1&y#top", {"f.xml"}, "?x=1&y", "#top", "/f.xml?x=1&y#top"},
        {"/p#frag", {"p"}, "", "#frag", "/p#frag"},
    };
    for (const InetPathCase& test : cases) {
        CInetMsg msg;
        std::string text = std::string("GET ") + test.uri + " HTTP/1.1\r\n\r\n";
        ASSERT_TRUE(InetFeedWhole(&msg, text).ok) << test.uri << ": " << msg.GetError();
        ASSERT_EQ(msg.GetPathSegmentCount(), test.segments.size()) << test.uri;
        for (unsigned i = 0; i < test.segments.size(); ++i)
            EXPECT_EQ(msg.GetPathSegment(i), test.segments[i]) << test.uri;
        // An index one past the last segment gives null instead of reading beyond the list.
        EXPECT_EQ(msg.GetPathSegment(unsigned(test.segments.size())), nullptr);
        EXPECT_STREQ(msg.GetQuery(), test.query) << test.uri;
        EXPECT_STREQ(msg.GetFragment(), test.fragment) << test.uri;
        EXPECT_STREQ(msg.GetUri(), test.rebuilt) << test.uri;
        EXPECT_EQ(msg.GetVersionMinor(), 1u);
        EXPECT_TRUE(msg.IsHttp());
    }
}

struct InetErrorCase {
    const char* text;
    unsigned check;
};

TEST(InetMsgParse, ErrorsNameTheirCheck) {
    // With its slash this path has 2,101 bytes. It is used once before a query and once before a
    // fragment, as these two places refuse a long path through different checks.
    const std::string longUri = "/" + std::string(2100, 'a');
    const std::string longStatus = "STS/1.0 200 " + std::string(200, 'r') + "\r\n\r\n";
    // Pairs of input and the number expected in the error text. Each input is meant to pass the
    // checks that come before its own, so a change to one text can make another check answer
    // first.
    const std::string cases[][2] = {
        {"STS/1.0 200 OK\r\nl:70000\r\n\r\n", "1016"},
        {"STS/1.0 200 O\x01K\r\n\r\n", "1054"},
        {"STS/1.0 200 OK\rX\n\r\n", "1062"},
        {"STS/1.0 200 OK\r\n\x01\r\n\r\n", "1085"},
        {"STS/1.0 200 OK\r\n\rX", "1096"},
        {"STS/1.0 200 OK\r\nX-A\r\n\r\n", "1324"},
        {"STS/1.0 200 OK\r\nX-A x: 1\r\n\r\n", "1328"},
        {"STS/1.0 200 OK\r\nl:1\r\nContent-Length: 1\r\n\r\nx", "1337"},
        {"STS/1.0 200 OK\r\nl: 1x\r\n\r\nx", "1341"},
        {"STS/1.0 200 OK\r\ns:7x\r\n\r\n", "1354"},
        {"STS/1.0 200 OK\r\nTo: \"ab\r\n\r\n", "1413"},
        {"STS/1.0 200 OK\r\nTo: \"ab\\\r\n\r\n", "1419"},
        {"STS/1.0 200 OK\r\nTo: a\"b\r\n\r\n", "1434"},
        {"STS/1.0200 OK\r\n\r\n", "1464"},
        {"HTTP/1.1 099 x\r\n\r\n", "1470"},
        {"STS/1.0 200OK\r\n\r\n", "1472"},
        {longStatus, "1479"},
        {"GET/ STS/1.0\r\n\r\n", "1493"},
        {"ABCDEFGHIJK / STS/1.0\r\n\r\n", "1496"},
        {"GET x STS/1.0\r\n\r\n", "1499"},
        {"GET /a%G1 STS/1.0\r\n\r\n", "1520"},
        {"GET /a\"b STS/1.0\r\n\r\n", "1525"},
        {"GET /a?b\r\n\r\n", "1568"},
        {"GET " + longUri + "?q STS/1.0\r\n\r\n", "1572"},
        {"GET /a#b\r\n\r\n", "1580"},
        {"GET " + longUri + "#f STS/1.0\r\n\r\n", "1584"},
        {"GET /a HTTP/2.0\r\n\r\n", "1591"},
        {"GET /a STS/1.0 x\r\n\r\n", "1593"},
    };
    for (const auto& test : cases) {
        CInetMsg msg;
        std::string text = test[0];
        EXPECT_FALSE(InetFeedWhole(&msg, text).ok) << test[1];
        ASSERT_NE(msg.GetError(), nullptr) << test[1];
        // The search includes the words and commas around the number, so that it can't match the
        // character offset or digits in the quoted input.
        EXPECT_NE(std::string(msg.GetError()).find(", line " + test[1] + ", "), std::string::npos)
            << test[1] << ": " << msg.GetError();
    }
}

TEST(InetMsgParse, ErrorTextNamesOffsetAndLastBytes) {
    CInetMsg msg;
    std::string text = "STS/1.0 200 OK\r\ns:7x\r\n\r\n";
    EXPECT_FALSE(InetFeedWhole(&msg, text).ok);
    // The offset counts from 0: the status line and its line end take 0 to 15, "s:7" takes 16 to
    // 18, and the "x" that fails is 19. The quoted input is escaped, with a space as "+" and the
    // line end as "%0D%0A", which keeps the error text on one line.
    EXPECT_STREQ(msg.GetError(), "InetMsg {char 19}: parsing error, line 1354, last char of {STS/1.0+200+OK%0D%0As:7x}");
}

// The same "099" after HTTP/1.1 is an error in the table of ErrorsNameTheirCheck; the lower limit
// of 100 applies to HTTP only.
TEST(InetMsgParse, StsStatusMayBeAnyNumber) {
    CInetMsg msg;
    std::string text = "STS/1.0 099 x\r\n\r\n";
    EXPECT_TRUE(InetFeedWhole(&msg, text).ok);
    EXPECT_EQ(msg.GetStatusCode(), 99u);
}

TEST(InetMsgParse, HeaderNamesValuesAndDuplicates) {
    CLogCatcher log;
    CInetMsg msg;
    // Content-Type holds one value, so the second is dropped with a logged error, while the two To
    // headers differ only in case and merge into one list. The line that starts with a space
    // continues X-A.
    std::string text =
        "STS/1.0 200 OK\r\nContent-Type:text/xml\r\nContent-Type: text/plain\r\nTo: a\r\nto: b\r\n"
        "X-A: a\r\n b\r\nl: 10\r\n\r\n0123456789";
    ASSERT_TRUE(InetFeedWhole(&msg, text).ok) << msg.GetError();
    EXPECT_EQ(InetTestValue(msg, "Content-Type"), "text/xml");
    // The short name finds the header that arrived under its long name.
    EXPECT_EQ(InetTestValue(msg, "c"), "text/xml");
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"InetMsg: duplicate header 'Content-Type'"));
    EXPECT_STREQ(msg.GetHeaderText(msg.FindHeader(INET_TO)), "a,b");
    // The carriage return and the line feed of the fold each turn into a space, and the space that
    // starts the next line stays: three in all.
    EXPECT_EQ(InetTestValue(msg, "x-a"), "a   b");
    EXPECT_EQ(msg.GetContentLength(), 10);
}

TEST(InetMsgParse, TransactionReplies) {
    const struct {
        const char* value;
        uint32_t id;
        bool reply;
        bool final;
        uint32_t number;
        uint32_t timeout;
    } cases[] = {
        {"7R3", 7, true, true, 3, 0},
        {"7r2", 7, true, false, 2, 0},
        {"9;x=1;timeout=20;y", 9, false, false, 0, 20},
        {" 5R", 5, true, true, 0, 0},
    };
    for (const auto& test : cases) {
        CInetMsg msg;
        std::string text = std::string("STS/1.0 200 OK\r\ns:") + test.value + "\r\n\r\n";
        ASSERT_TRUE(InetFeedWhole(&msg, text).ok) << test.value << msg.GetError();
        EXPECT_EQ(msg.GetTxnId(), test.id) << test.value;
        EXPECT_EQ(msg.IsReply(), test.reply) << test.value;
        EXPECT_EQ(msg.IsFinalReply(), test.final) << test.value;
        EXPECT_EQ(msg.GetReplyNumber(), test.number) << test.value;
        EXPECT_EQ(msg.GetTimeout(), test.timeout) << test.value;
    }
}

TEST(InetMsgParse, TransferEncodingZeroesHttpLengthOnly) {
    const char* head = " 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n";
    CInetMsg http;
    std::string httpText = std::string("HTTP/1.1") + head;
    ASSERT_TRUE(InetFeedWhole(&http, httpText).ok);
    // Transfer-Encoding overrides the Content-Length of 5 here, so the message completes at the
    // end of its head, and the text needs no body.
    EXPECT_EQ(http.GetContentLength(), 0);
    CInetMsg sts;
    std::string stsText = std::string("STS/1.0") + head + "12345";
    ASSERT_TRUE(InetFeedWhole(&sts, stsText).ok);
    // STS gives Transfer-Encoding no such effect, so the five body bytes are needed and counted.
    EXPECT_EQ(sts.GetContentLength(), 5);
}

TEST(InetMsgParse, EverySplitGivesTheWholeResult) {
    // Between them the messages hold a quoted comma, a folded line, bodies and an empty header
    // list, so that the splits fall inside these constructs as well.
    const std::string messages[] = {
        "P /Sts/Connect STS/1.0\r\ns:3;timeout=100\r\nTo: a, \"b,c\"\r\nX-Fold: a\r\n\tb\r\nl:11\r\n\r\n<Request/>\n",
        "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: 3\r\n\r\nabc",
        "STS/1.0 200 OK\r\n\r\n",
    };
    for (const std::string& message : messages) {
        CInetMsg whole;
        // Parsing may change the bytes, so every parse works on its own copy and the original
        // stays intact for the next one.
        std::string copy = message;
        const InetFeedResult wholeResult = InetFeedWhole(&whole, copy);
        ASSERT_TRUE(wholeResult.ok && wholeResult.complete) << whole.GetError();
        EXPECT_EQ(wholeResult.used, message.size());
        const std::string expected = InetTestSummary(whole);
        // Runs from 1 to size - 1, so that neither piece is empty. A split may part a carriage
        // return from its line feed or cut a name in two.
        for (unsigned split = 1; split < message.size(); ++split) {
            CInetMsg msg;
            std::string text = message;
            const InetFeedResult result = InetFeedSplit(&msg, text, {split});
            ASSERT_TRUE(result.ok && result.complete) << split << ": " << msg.GetError();
            EXPECT_EQ(result.used, message.size()) << split;
            EXPECT_EQ(InetTestSummary(msg), expected) << split;
        }
        // Splits at every offset, so each piece is one byte long and the parser has to keep its
        // whole state between calls.
        std::vector<unsigned> everyByte;
        for (unsigned i = 1; i < message.size(); ++i)
            everyByte.push_back(i);
        CInetMsg msg;
        std::string text = message;
        const InetFeedResult result = InetFeedSplit(&msg, text, everyByte);
        ASSERT_TRUE(result.ok && result.complete) << msg.GetError();
        EXPECT_EQ(InetTestSummary(msg), expected);
    }
}

TEST(InetMsgParse, OneByteAtATimeCompletesOnTheLastByte) {
    CInetMsg msg;
    std::string text = "STS/1.0 200 OK\r\n\r\n";
    for (unsigned i = 0; i < text.size(); ++i) {
        bool complete = false;
        unsigned used = 0;
        ASSERT_TRUE(msg.Parse(&complete, &used, reinterpret_cast<uint8_t*>(&text[i]), 1));
        EXPECT_EQ(used, 1u);
        // Only the line feed that ends the empty line completes the message, as no body is
        // announced.
        EXPECT_EQ(complete, i + 1 == text.size()) << i;
    }
}

TEST(InetMsgParse, LimitsOfSplitHeadsAndLengths) {
    // An incomplete head past 32,767 bytes.
    CInetMsg longHead;
    const std::string line = "X-A: " + std::string(1000, 'v') + "\r\n";
    std::string head = "STS/1.0 200 OK\r\n";
    // Ends at 33 header lines of 1,007 bytes: 16 + 33 * 1,007 = 33,247 bytes. The closing empty
    // line is left out, so the head never completes.
    while (head.size() < 0x7FFF)
        head += line;
    // The first 1,000 bytes are accepted as an incomplete head; the second piece carries it past
    // the limit.
    const InetFeedResult longResult = InetFeedSplit(&longHead, head, {1000});
    EXPECT_FALSE(longResult.ok);
    EXPECT_NE(std::string(longHead.GetError()).find("line 1124"), std::string::npos);
    // A content length past 4 GiB saturates and is refused.
    CInetMsg huge;
    std::string hugeText = "STS/1.0 200 OK\r\nl:99999999999999999999\r\n\r\n";
    EXPECT_FALSE(InetFeedWhole(&huge, hugeText).ok);
    EXPECT_NE(std::string(huge.GetError()).find("line 1016"), std::string::npos);
    // Feeding a completed message again is an error, not a new parse.
    CInetMsg done;
    std::string text = "STS/1.0 200 OK\r\n\r\n";
    ASSERT_TRUE(InetFeedWhole(&done, text).ok);
    EXPECT_FALSE(InetFeedWhole(&done, text).ok);
    EXPECT_NE(std::string(done.GetError()).find("line 1214"), std::string::npos);
    bool complete = false;
    unsigned used = 0;
    // ParseHead refuses a completed message by a check of its own, with a different number from
    // that of Parse.
    EXPECT_FALSE(done.ParseHead(&complete, &used, reinterpret_cast<uint8_t*>(text.data()), 4));
    EXPECT_NE(std::string(done.GetError()).find("line 1119"), std::string::npos);
    // Reset clears the error as well as the completed state, so the same object can parse again.
    done.Reset();
    EXPECT_TRUE(InetFeedWhole(&done, text).ok);
}

TEST(InetMsgParse, ValuePartsAndParameters) {
    CInetMsg msg;
    // A semicolon splits a value into parts except inside quotes, so charset keeps "a;b". A
    // backslash in quotes takes the next character as it is, and spaces around names and values
    // are dropped.
    std::string text =
        "STS/1.0 200 OK\r\nc: text/xml; charset=\"a;b\"\r\nX-B: \"q\\\"x\";n=0x10 ;flag; v = w \r\n\r\n";
    ASSERT_TRUE(InetFeedWhole(&msg, text).ok) << msg.GetError();
    CInetMsg::HeaderValue* type = msg.FindValue(INET_CONTENT_TYPE);
    // A null name asks for the first part, the one without a name.
    EXPECT_STREQ(msg.GetValuePart(type, nullptr)->GetValue(), "text/xml");
    EXPECT_STREQ(msg.GetValueParam(type, "charset"), "a;b");
    EXPECT_EQ(msg.GetValuePart(type, nullptr)->GetNext()->GetNext(), nullptr);
    CInetMsg::HeaderValue* other = msg.FindValue("X-B");
    EXPECT_STREQ(msg.GetValuePart(other, nullptr)->GetValue(), "q\"x");
    // "0x10" is read as hexadecimal, 16; the last argument is returned only when the parameter is
    // missing.
    EXPECT_EQ(msg.GetValueParamInt(other, "n", 5), 16);
    EXPECT_EQ(msg.GetValueParamInt(other, "missing", 5), 5);
    ASSERT_NE(msg.GetValuePart(other, "flag"), nullptr);
    // A part without "=" exists but has no value, so GetValueParam alone can't tell it from a
    // missing one; GetValuePart can.
    EXPECT_EQ(msg.GetValueParam(other, "flag"), nullptr);
    EXPECT_STREQ(msg.GetValueParam(other, "v"), "w");
}

TEST(InetMsgEdit, AddRemoveAndPath) {
    CInetMsg msg;
    msg.AddValue("Content-Type", "text/xml", 12, 8);
    msg.AddValue(INET_TO, "x", 1);
    // The name and the constant mean the same header, so "y" joins the existing list instead of
    // starting a second entry.
    msg.AddValue("To", "y", 2, 1);
    EXPECT_STREQ(msg.GetFirstHeader()->GetName(), "c");
    EXPECT_STREQ(msg.GetHeaderText(msg.FindHeader("To")), "x,y");
    msg.RemoveValue(INET_TO, msg.FindValue(INET_TO));
    EXPECT_STREQ(msg.GetHeaderText(msg.FindHeader("To")), "y");
    msg.RemoveValue(INET_TO, msg.FindValue(INET_TO));
    // Removing the last value removes the header too, so no entry is left without values.
    EXPECT_FALSE(msg.HasHeader(INET_TO));
    msg.RemoveHeader("content-type", 12);
    EXPECT_EQ(msg.GetFirstHeader(), nullptr);
    msg.SetPath("Ping Me", "Sts");
    // The URI escapes the space, while GetCommand returns the segment as it was set.
    EXPECT_STREQ(msg.GetUri(), "/Sts/Ping%20Me");
    EXPECT_STREQ(msg.GetCommand(), "Ping Me");
}

std::string InetTestValues(const IInetHeader* header) {
    std::string out;
    for (const IInetValue* value = header->GetFirstValue(); value; value = value->GetNext())
        out += std::string(value->GetText(), value->GetBytes()) + (value->GetNext() ? "," : "");
    return out;
}

// Uses the interface pointers, whose links must stay right in both directions when a value is
// removed.
TEST(InetMsgInterface, HeadersValuesAndPartsThroughTheInterfaces) {
    CInetMsg parsed;
    IInetMsg* msg = &parsed;
    std::string text = "STS/1.0 200 OK\r\nt: a, b, c\r\nc: text/xml; charset=utf-8\r\n\r\n";
    ASSERT_TRUE(InetFeedWhole(&parsed, text).ok) << msg->GetError();
    IInetHeader* to = msg->GetFirstHeader();
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(std::string(to->GetName(), to->GetNameBytes()), "t");
    EXPECT_EQ(to->GetNext(), msg->FindHeader(INET_CONTENT_TYPE));
    EXPECT_EQ(to->GetNext()->GetNext(), nullptr);
    EXPECT_EQ(InetTestValues(to), "a,b,c");
    EXPECT_STREQ(to->GetLastValue()->GetPrev()->GetText(), "b");
    EXPECT_EQ(to->GetFirstValue()->GetPrev(), nullptr);

    msg->RemoveValue(INET_TO, to->GetFirstValue()->GetNext());
    EXPECT_EQ(InetTestValues(to), "a,c");
    // With "b" gone, the backward link of "c" must lead to "a"; a walk by GetNext alone would not
    // notice a stale one.
    EXPECT_EQ(to->GetLastValue()->GetPrev(), to->GetFirstValue());
    EXPECT_STREQ(msg->GetHeaderText(to), "a,c");

    const IInetPart* part = msg->GetValuePart(msg->FindValue("Content-Type"), nullptr);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetName(), nullptr);
    EXPECT_EQ(std::string(part->GetValue(), part->GetValueBytes()), "text/xml");
    const IInetPart* charset = part->GetNext();
    ASSERT_NE(charset, nullptr);
    EXPECT_EQ(std::string(charset->GetName(), charset->GetNameBytes()), "charset");
    EXPECT_STREQ(charset->GetValue(), "utf-8");
    EXPECT_EQ(charset->GetNext(), nullptr);

    msg->RemoveHeader(INET_TO);
    EXPECT_EQ(msg->GetFirstHeader(), msg->FindHeader("Content-Type"));
    msg->Reset();
    EXPECT_EQ(msg->GetFirstHeader(), nullptr);
    std::string again = "STS/1.0 200 OK\r\nf: x\r\n\r\n";
    ASSERT_TRUE(InetFeedWhole(&parsed, again).ok);
    EXPECT_EQ(InetTestValues(msg->GetFirstHeader()), "x");
    // The second parse must not link to headers of the first, so the new header stands alone.
    EXPECT_EQ(msg->GetFirstHeader()->GetNext(), nullptr);
}

TEST(InetMsgWhole, ParseRecordTakesACompleteMessage) {
    CInetMsg msg;
    std::string text = "P /Sts/Ping STS/1.0\r\ns:3\r\nl:2\r\n\r\nok";
    EXPECT_TRUE(msg.ParseRecord({reinterpret_cast<uint8_t*>(text.data()), unsigned(text.size())}));
    EXPECT_STREQ(msg.GetCommand(), "Ping");
    EXPECT_EQ(msg.GetTxnId(), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(msg.GetBody()), msg.GetBodyBytes()), "ok");

    CAssertCatcher asserts;
    // Four bytes remain after a complete message. Parse would accept that, but a record must be
    // used up exactly. The object was completed before and no Reset is called, so ParseRecord has
    // to start afresh itself.
    std::string longer = text + "more";
    EXPECT_FALSE(msg.ParseRecord({reinterpret_cast<uint8_t*>(longer.data()), unsigned(longer.size())}));
    EXPECT_TRUE(asserts.Saw("complete && used == qm->dataLen"));
    // A byte between carriage return and line feed makes the parse itself fail, so the other
    // assertion is seen.
    std::string broken = "P /Sts/Ping STS/1.0\r\x01\n\r\n";
    EXPECT_FALSE(msg.ParseRecord({reinterpret_cast<uint8_t*>(broken.data()), unsigned(broken.size())}));
    EXPECT_TRUE(asserts.Saw("Parse(&complete, &used, qm->data, qm->dataLen)"));
}

}  // namespace
