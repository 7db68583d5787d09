/*
 * Feeds messages as text to CInetMsg, then checks which bodies count as XML, how GetXml and NewXml
 * treat the body, and what InetMsgFormat writes. The case tables hold a head, a body or both, and
 * the tests add the blank line and the content length where needed. Many expected texts are
 * compared byte for byte, so a change in header order, spacing or line ends shows up here.
 */
#include "Services/InetMsg/InetMsgFormat.h"

#include "Services/InetMsg/InetMsgOut.h"
#include "Services/InetMsg/InetMsgTestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct InetXmlBodyCase {
    const char* head;
    bool xml;
};

TEST(InetMsgXml, WhichBodiesAreXml) {
    // The type header wins over the extension (third case), the extension over the default
    // (fifth), and only without either does the default of true show (last).
    const InetXmlBodyCase cases[] = {
        {"P /a/b.txt STS/1.0\r\nc: text/xml\r\n", true},
        {"P /a STS/1.0\r\nc: application/atom+xml; charset=utf-8\r\n", true},
        {"P /a/b.xml STS/1.0\r\nc: text/plain\r\n", false},
        {"P /a/b.XML STS/1.0\r\n", true},
        {"P /a/b.txt STS/1.0\r\n", false},
        {"STS/1.0 200 OK\r\n", true},
    };
    for (const InetXmlBodyCase& c : cases) {
        CInetMsg msg;
        std::string text = std::string(c.head) + "\r\n";
        ASSERT_TRUE(InetFeedWhole(&msg, text).ok) << msg.GetError();
        EXPECT_EQ(InetIsXmlBody(&msg, true), c.xml) << c.head;
    }
    CInetMsg plain;
    std::string text = "STS/1.0 200 OK\r\n\r\n";
    ASSERT_TRUE(InetFeedWhole(&plain, text).ok);
    EXPECT_FALSE(InetIsXmlBody(&plain, false));
}

TEST(InetMsgXml, GetXmlParsesTheBodyOnce) {
    CInetMsg msg;
    // The 22 bytes include the closing newline, without which GetXml returns null.
    std::string text = "STS/1.0 200 OK\r\nc: text/xml\r\nl:22\r\n\r\n<a x='1'><b>t</b></a>\n";
    ASSERT_TRUE(InetFeedWhole(&msg, text).ok);
    RapidXml::IXElem* root = msg.GetXml();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name(), "a");
    EXPECT_EQ(root->AttributeInt("x", 0), 1);
    EXPECT_STREQ(root->ChildValue("b"), "t");
    EXPECT_EQ(msg.GetXml(), root);
    // After the parse the tree stands for the body, so a null here is no failure.
    EXPECT_EQ(msg.GetBody(), nullptr);
    EXPECT_EQ(msg.GetError(), nullptr);
}

TEST(InetMsgXml, GetXmlKeepsHeaderStringsWhenThePoolGrows) {
    CInetMsg msg(512, 1024);
    std::string text = "STS/1.0 200 OK\r\n";
    for (int i = 0; i < 20; ++i)
        text += "X-H" + std::to_string(i) + ": value " + std::to_string(i) + "\r\n";
    std::string body = "<r>";
    // The elements take 10 * 10 + 90 * 11 + 200 * 12 = 3490 bytes, far over the 1024 given to the
    // constructor.
    for (int i = 0; i < 300; ++i)
        body += "<e n='" + std::to_string(i) + "'/>";
    body += "</r>\n";
    text += "l:" + std::to_string(body.size()) + "\r\n\r\n" + body;
    ASSERT_TRUE(InetFeedSplit(&msg, text, {10, 200}).ok) << msg.GetError();  // body copied into the heap
    ASSERT_NE(msg.GetXml(), nullptr);
    EXPECT_EQ(msg.GetXml()->LastChild()->AttributeInt("n", -1), 299);
    // Header text is read only after the parse, so storage lost or moved while the heap grew would
    // show.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(std::string(msg.FindValue(("X-H" + std::to_string(i)).c_str())->GetText()), "value " + std::to_string(i));
}

struct InetXmlFailCase {
    const char* body;
    const char* error;  // null: no error text
};

TEST(InetMsgXml, GetXmlFailures) {
    // The first two lack the closing newline, so there is no error. In the third, the mismatch is
    // found at offset 9, the '>' of </a>, and reported as 10.
    const InetXmlFailCase cases[] = {
        {"<a/>", nullptr},
        {"", nullptr},
        {"<a><b></a>\n", "Error (char 10): invalid closing tag name"},
    };
    for (const InetXmlFailCase& c : cases) {
        CInetMsg msg;
        std::string body = c.body;
        std::string text = "STS/1.0 200 OK\r\nl:" + std::to_string(body.size()) + "\r\n\r\n" + body;
        ASSERT_TRUE(InetFeedWhole(&msg, text).ok);
        EXPECT_EQ(msg.GetXml(), nullptr) << c.body;
        if (c.error) {
            EXPECT_STREQ(msg.GetError(), c.error);
            EXPECT_EQ(msg.GetBody(), nullptr);
        } else {
            EXPECT_EQ(msg.GetError(), nullptr) << c.body;
        }
    }
}

TEST(InetMsgXml, NewXmlBecomesTheBody) {
    CInetMsg msg;
    msg.SetPath("Ping", "Sts");
    RapidXml::IXElem* root = msg.NewXml("Request");
    ASSERT_NE(root, nullptr);
    root->AddChild("Id", "7");
    EXPECT_EQ(msg.GetXml(), root);
    CInetMsgOut out(&msg, 0);
    std::string text(out.Bytes(), '\0');
    out.ReadAllMessage(text.data(), unsigned(text.size()));
    // The body starts 4 bytes on, past the two line ends. It has no indentation, unlike what
    // InetMsgFormat shows, and closes with the newline that GetXml asks for.
    EXPECT_EQ(text.substr(text.find("\r\n\r\n") + 4), "<Request>\n<Id>7</Id>\n</Request>\n");
}

std::string InetArrayText(const TFArray<uint8_t>& array) {
    EXPECT_EQ(array.Ptr()[array.Count()], 0);  // terminated, the zero not counted
    return std::string(reinterpret_cast<const char*>(array.Ptr()), array.Count());
}

TEST(InetMsgFormat, CaptionAppendsAndNoCaptionReplaces) {
    CInetMsg msg;
    std::string text = "P /Sts/Ping STS/1.0\r\ns:4\r\n\r\n";
    ASSERT_TRUE(InetFeedWhole(&msg, text).ok);
    TFArray<uint8_t> array;
    array.Add(reinterpret_cast<const uint8_t*>("old"), 3);
    // The array is not empty, so a blank line follows the caption; l:0 is added by the rendering.
    InetMsgFormat(&array, &msg, "Sent");
    EXPECT_EQ(InetArrayText(array), "oldSent\r\n\r\nP /Sts/Ping STS/1.0\r\ns:4\r\nl:0\r\n\r\n");
    InetMsgFormat(&array, &msg, nullptr);
    EXPECT_EQ(InetArrayText(array), "P /Sts/Ping STS/1.0\r\ns:4\r\nl:0\r\n\r\n");
}

struct InetFormatCase {
    const char* head;
    const char* body;
    const char* shown;  // after the head's Content-Length line
};

TEST(InetMsgFormat, BodiesRawOrIndented) {
    // The second body would not parse, and its content range header n keeps it raw.
    const InetFormatCase cases[] = {
        {"STS/1.0 200 OK\r\nc: text/xml\r\n", "<a><b>t</b></a>\n", "\r\n<a>\n  <b>t</b>\n</a>\n"},
        {"STS/1.0 200 OK\r\nc: text/xml\r\nn: bytes 0-3/9\r\n", "<a>\n", "\r\n<a>\n"},
        {"STS/1.0 200 OK\r\nc: text/plain\r\n", "a<b\n", "\r\na<b\n"},
    };
    for (const InetFormatCase& c : cases) {
        CInetMsg msg;
        std::string body = c.body;
        std::string text = std::string(c.head) + "l:" + std::to_string(body.size()) + "\r\n\r\n" + body;
        ASSERT_TRUE(InetFeedWhole(&msg, text).ok);
        TFArray<uint8_t> array;
        InetMsgFormat(&array, &msg, nullptr);
        const std::string shown = InetArrayText(array);
        // Stepping 2 past the match keeps the blank line's own CR LF, with which shown begins.
        EXPECT_EQ(shown.substr(shown.find("\r\n\r\n") + 2), c.shown) << c.head;
    }
}

TEST(InetMsgFormat, BadXmlIsShownRawWithTheParserNote) {
    CInetMsg msg;
    // No closing newline is needed here, as the formatter parses a terminated copy.
    std::string text = "STS/1.0 200 OK\r\nc: text/xml\r\nl:6\r\n\r\n<a><b>";
    ASSERT_TRUE(InetFeedWhole(&msg, text).ok);
    TFArray<uint8_t> array;
    InetMsgFormat(&array, &msg, nullptr);
    const std::string shown = InetArrayText(array);
    EXPECT_EQ(shown.rfind("Error (char ", 0), 0u) << shown;
    EXPECT_NE(shown.find("\r\nSTS/1.0 200 OK\r\nc:text/xml\r\nl:6\r\n\r\n<a><b>"), std::string::npos) << shown;
}

TEST(InetMsgFormat, MessageErrorBecomesTheNote) {
    CInetMsg msg;
    std::string text = "STS/1.0 200 OK\r\nc: text/xml\r\nl:8\r\n\r\n<a></b>\n";
    ASSERT_TRUE(InetFeedWhole(&msg, text).ok);
    // This call puts the error in the message and hides the body, so the formatter takes its error
    // branch.
    EXPECT_EQ(msg.GetXml(), nullptr);
    ASSERT_NE(msg.GetError(), nullptr);
    TFArray<uint8_t> array;
    InetMsgFormat(&array, &msg, nullptr);
    const std::string shown = InetArrayText(array);
    // The first CR LF ends the note, the second sets it apart from the message.
    EXPECT_EQ(shown.rfind(std::string(msg.GetError()) + "\r\n\r\nSTS/1.0 200 OK\r\n", 0), 0u) << shown;
}

}  // namespace
