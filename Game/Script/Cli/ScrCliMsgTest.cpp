/*
 * Sends hand-built message bodies through the message layer and checks which lines reach a
 * recording chat. One test covers the printed form of each trace message, the others the two ways
 * a text is refused: too long for the wire, or holding control characters. Expected lines go
 * through the same TextFormat call as the real ones, so the comparison is between coded texts.
 */
#include "Game/Script/Cli/ScrCliMsg.h"

#include "Engine/Text/Text.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Chat/Cli/CtCliTestUtil.h"
#include "Game/Net/GcConn.h"
#include "Game/Script/Cli/ScrCliContext.h"
#include "Tests/MsgTestBody.h"
#include "Tests/LogCatcher.h"
#include "Tests/MsgTestDispatch.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ScriptClient {
namespace {

// The local lines the trace adds, by channel.
class CScrTestChat final : public ChatClient::CTestContextStandIn {
public:
    void AddText(uint32_t channel, const char16_t* codedText) override {
        // A null text is recorded as an empty string, since a u16string cannot be built from null.
        lines.push_back({channel, codedText ? codedText : u""});
    }
    std::vector<std::pair<uint32_t, std::u16string>> lines;
};

// Appends the text one 16-bit unit at a time and then the terminator. It returns the body by
// reference so that a result byte can be chained on; the lambdas below return by value, so their
// local body is copied out before it goes away.
CMsgTestBody& ScrTestString(CMsgTestBody& body, const std::u16string& text) {
    for (char16_t c : text)
        body.Word(c);
    return body.Word(0);
}

class ScrCliMsgTest : public CTestPropContext {};

std::u16string ScrTestLine(const std::u16string& line) {
    return TextFormat(SCRIPT_TRACE_TEXT, TEXT_PARAM_LITERAL1, line.c_str(), TEXT_PARAM_END);
}

TEST_F(ScrCliMsgTest, EachTraceMessagePrintsItsLineInTheDeveloperChannel) {
    ASSERT_NE(ScrCliContextGet(), nullptr);
    // Exactly 244 characters, which with the terminator fill the allowed 245 units.
    const std::u16string longText(SCRIPT_MSG_TEXT_CHARS, u'x');
    // The leading Varint(9) in each body fills the compact dword that the handlers skip; the 9
    // must not show up in any expected line.
    const struct {
        const char* name;
        uint16_t id;
        CMsgTestBody body;
        std::u16string line;  // empty: none
    } cases[] = {
        {"text", SCRIPT_MSG_RECV_TEXT, [] { CMsgTestBody b; b.Varint(9); return ScrTestString(b, u"Spawn wave"); }(),
         u"    Spawn wave"},
        {"a text of the longest length", SCRIPT_MSG_RECV_TEXT,
         [&] { CMsgTestBody b; b.Varint(9); return ScrTestString(b, longText); }(), u"    " + longText},
        {"a true condition", SCRIPT_MSG_RECV_CONDITION,
         [] { CMsgTestBody b; b.Varint(9); return ScrTestString(b, u"HasItem").Byte(1); }(),
         u"        HasItem evaluated True"},
        {"a result of 2 is true", SCRIPT_MSG_RECV_CONDITION,
         [] { CMsgTestBody b; b.Varint(9); return ScrTestString(b, u"InArea").Byte(2); }(),
         u"        InArea evaluated True"},
        {"a false block", SCRIPT_MSG_RECV_BLOCK, CMsgTestBody().Varint(9).Byte(0),
         u"    Condition block evaluated False"},
        {"handler", SCRIPT_MSG_RECV_HANDLER, [] { CMsgTestBody b; b.Varint(9); return ScrTestString(b, u"OnEnter"); }(),
         u"Handler: OnEnter"},
        {"nothing to print", SCRIPT_MSG_RECV_QUIET, CMsgTestBody().Varint(9), u""},
        {"sleep", SCRIPT_MSG_RECV_SLEEP, CMsgTestBody().Varint(9).Varint(1500), u"    Sleep for 1500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new chat for each case, so its lines come from that case's message alone.
        CScrTestChat chat;
        EXPECT_TRUE(MsgTestDispatchBody(GC_PROTOCOL_GAME, c.id, c.body.Bytes().data(), c.body.Bytes().size()));
        // An empty expectation means that the message must be accepted and yet print nothing.
        if (c.line.empty()) {
            EXPECT_TRUE(chat.lines.empty());
            continue;
        }
        // Stops the test on a wrong count, because the checks below index the first line.
        ASSERT_EQ(chat.lines.size(), 1u);
        EXPECT_EQ(chat.lines[0].first, uint32_t(CHAT_CHANNEL_DEV));
        EXPECT_EQ(chat.lines[0].second, ScrTestLine(c.line));
    }
}

// A text longer than the wire allows is refused by the message layer.
TEST_F(ScrCliMsgTest, ATextPastTheLongestIsNotPrinted) {
    CScrTestChat chat;
    CMsgTestBody body;
    body.Varint(9);
    // 245 characters and the terminator make 246 units, one more than the field allows.
    ScrTestString(body, std::u16string(SCRIPT_MSG_TEXT_CHARS + 1, u'x'));
    // Here the dispatch itself fails, unlike a control character, which the handler drops while
    // still answering true.
    EXPECT_FALSE(MsgTestDispatchBody(GC_PROTOCOL_GAME, SCRIPT_MSG_RECV_TEXT, body.Bytes().data(), body.Bytes().size()));
    EXPECT_TRUE(chat.lines.empty());
}

// A text or name with a control character makes no line (an Error line
// instead): the chat takes coded text only.
TEST_F(ScrCliMsgTest, AControlCharacterDropsTheLine) {
    // The control character sits in the middle of the text, at the start of the condition's name
    // and at the end of the handler's name, so the check has to cover the whole string.
    const struct {
        const char* name;
        uint16_t id;
        CMsgTestBody body;
    } cases[] = {
        {"text", SCRIPT_MSG_RECV_TEXT, [] { CMsgTestBody b; b.Varint(9); return ScrTestString(b, u"Ha\u0005s"); }()},
        {"condition", SCRIPT_MSG_RECV_CONDITION,
         [] { CMsgTestBody b; b.Varint(9); return ScrTestString(b, u"\u0001Item").Byte(1); }()},
        {"handler", SCRIPT_MSG_RECV_HANDLER, [] { CMsgTestBody b; b.Varint(9); return ScrTestString(b, u"On\u0002"); }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScrTestChat chat;
        CLogCatcher log;
        EXPECT_TRUE(MsgTestDispatchBody(GC_PROTOCOL_GAME, c.id, c.body.Bytes().data(), c.body.Bytes().size()));
        EXPECT_TRUE(chat.lines.empty());
        // The Error line shows that the text was refused by the check and did not just vanish.
        EXPECT_FALSE(log.Texts(LOG_SEVERITY_ERROR).empty());
    }
}

}  // namespace
}  // namespace ScriptClient
