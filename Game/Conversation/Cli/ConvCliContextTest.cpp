/*
 * Feeds server messages to the client's conversation context and checks the effects on both sides.
 * Records go in through ConvCliMsgDispatch or through the shared start, line and response helpers,
 * and the state is read back from the context and its current conversation. Two logs show the
 * rest: the listener's Take gives the notifications since the last Take, and TakeSent gives what
 * went out to the server, as a message id followed by its values. A log is empty again once taken,
 * so where a test takes it decides what the next check sees. Two tests also pack records for the
 * wire and read them back.
 */
#include "Game/Conversation/Cli/ConvCliTestUtil.h"

#include "Game/Mission/Mission.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgCmds.h"
#include "Services/Msg/MsgTestBytes.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ConversationClient {
namespace {

using namespace ConvCliTest;
using Strings = std::vector<std::string>;

// The listener is registered at the context for the whole test, and some tests add it to a
// conversation as well, so its log can mix both kinds of notification. Members are destroyed in
// reverse order, the listener before the context, so TearDown has to take the listener out while
// both still exist.
class ConvCliContextTest : public testing::Test {
protected:
    void SetUp() override { m_context.Get().AddNotify(&m_listener); }
    void TearDown() override { m_context.Get().RemoveNotify(&m_listener); }

    CContext& Context() { return m_context.Get(); }
    // Ask again after a start or a promotion, because another object may be current by then.
    IConversationInstance* Current() { return Context().GetConversation(); }

    CConvTestContext m_context;
    CConvTestListener m_listener;
};

// A conversation opened while another is open waits until the window has
// closed the old one (PromotePending); a third replaces the waiting one.
// Each conversation that ends says so to the server once.
TEST_F(ConvCliContextTest, ANewConversationWaitsBehindTheOpenOneAndReplacesAWaitingOne) {
    ASSERT_TRUE(ConvTestStart(1, 10, u"First"));
    EXPECT_EQ(m_listener.Take(), (Strings{"started 1"}));
    EXPECT_EQ(m_context.TakeSent(), Strings{});

    // The second start ends conversation 1 at once, with its 78 to the server, but 2 only waits:
    // no "started 2" is heard, and until PromotePending no conversation is open.
    ASSERT_TRUE(ConvTestStart(2, 20));
    EXPECT_EQ(m_listener.Take(), (Strings{"ended 1"}));
    EXPECT_EQ(m_context.TakeSent(), (Strings{"78 1"}));
    EXPECT_FALSE(Context().HasConversation());
    ASSERT_NE(Context().GetPending(), nullptr);
    EXPECT_EQ(Context().GetPending()->GetHandle(), 2u);

    // With none open any more, the newest is current at once.
    ASSERT_TRUE(ConvTestStart(3, 30));
    // Conversation 2 is replaced while it waits, so it ends without ever having started, and the
    // server still gets its 78. Conversation 3 has nothing open in front of it and starts without
    // a promotion.
    EXPECT_EQ(m_listener.Take(), (Strings{"ended 2", "started 3"}));
    EXPECT_EQ(m_context.TakeSent(), (Strings{"78 2"}));
    // With nothing waiting, promoting changes nothing: no notification, and 3 stays current.
    Context().PromotePending();
    EXPECT_EQ(m_listener.Take(), Strings{});
    ASSERT_TRUE(Context().HasConversation());
    EXPECT_EQ(Current()->GetHandle(), 3u);
    EXPECT_EQ(Current()->GetLineId(), 30u);
    EXPECT_EQ(Current()->GetKind(), 3u);
    EXPECT_EQ(Context().GetPending(), nullptr);
    EXPECT_EQ(m_context.TakeSent(), Strings{});
}

// The server's end (266) closes the conversation and is answered with 78;
// an end for a handle that is not open changes nothing.
TEST_F(ConvCliContextTest, TheServersEndIsAnsweredAndAStrangeHandleIsIgnored) {
    ASSERT_TRUE(ConvTestStart(5, 1));
    m_listener.Take();
    auto end = ConvTestRecord<ConvMsgEnd>(CONV_MSG_RECV_END);
    end.handle = 6;
    // Handle 6 is not open, yet the dispatch answers true. Only the state and the empty send log
    // show that the message had no effect.
    EXPECT_TRUE(ConvCliMsgDispatch(CONV_MSG_RECV_END, &end));
    EXPECT_TRUE(Context().HasConversation());
    EXPECT_EQ(m_context.TakeSent(), Strings{});
    end.handle = 5;
    EXPECT_TRUE(ConvCliMsgDispatch(CONV_MSG_RECV_END, &end));
    EXPECT_FALSE(Context().HasConversation());
    EXPECT_EQ(m_listener.Take(), (Strings{"ended 5"}));
    EXPECT_EQ(m_context.TakeSent(), (Strings{"78 5"}));
}

// The title and the texts are copied, cut to their arrays; an empty title
// or third text answers null.
TEST_F(ConvCliContextTest, TextsAreCutToTheirLengthsAndEmptyOnesAnswerNull) {
    ASSERT_TRUE(ConvTestStart(1, 1));
    EXPECT_EQ(Current()->GetTitle(), nullptr);
    EXPECT_EQ(Current()->GetLine(), nullptr);
    // The speaker's name has room for 64 characters with the terminator, so 63 of these 100
    // remain.
    const std::u16string longName(100, u'n');
    ASSERT_TRUE(ConvTestLine(1, 2, 1000, 0, u"Hello", longName));
    const IConversationLine* line = Current()->GetLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::u16string(line->GetText()), u"Hello");
    EXPECT_EQ(std::u16string(line->GetSpeakerName()), std::u16string(63, u'n'));
    EXPECT_EQ(line->GetThirdText(), nullptr);

    // This start ends conversation 1 and leaves 2 waiting, so it must be promoted before Current()
    // can show its title. The 80 characters are cut to 63, by the same rule as the speaker's name.
    ASSERT_TRUE(ConvTestStart(2, 1, std::u16string(80, u't')));
    Context().PromotePending();
    ASSERT_NE(Current()->GetTitle(), nullptr);
    EXPECT_EQ(std::u16string(Current()->GetTitle()), std::u16string(63, u't'));
}

// A line's timer leaves out its last 250 ms and counts down to 0; a line of
// no duration answers 0.
TEST_F(ConvCliContextTest, ALinesTimerLeavesOutItsLastQuarterSecond) {
    ASSERT_TRUE(ConvTestStart(1, 1));
    // The time left is the duration less 250, or 0 when the duration is no longer than that, while
    // the fraction divides by the full duration. For 1250 the timer starts at 1000, a tick of 500
    // leaves 500, and 500 / 1250 is 0.4. A tick of 30000 against 19750 stops at 0 instead of
    // wrapping, and a duration of 0 answers 0 without dividing.
    const struct {
        uint32_t duration;
        uint32_t timeLeft;
        uint32_t tick;
        float fraction;
    } cases[] = {
        {0, 0, 10, 0.0f},
        {250, 0, 10, 0.0f},
        {251, 1, 0, 1.0f / 251.0f},
        {1250, 1000, 500, 0.4f},
        {20000, 19750, 30000, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        ASSERT_TRUE(ConvTestLine(1, 2, c.duration, 0, u"Line"));
        EXPECT_EQ(Current()->GetLineDuration(), c.duration);
        EXPECT_EQ(Current()->GetTimeLeft(), c.timeLeft);
        EXPECT_FLOAT_EQ(Current()->Tick(c.tick), c.fraction);
    }
}

// Responses belong to the current line: a new line drops them, unless it
// keeps the text (flag bit 0); a response for another line is ignored.
TEST_F(ConvCliContextTest, ResponsesBelongToTheirLine) {
    ASSERT_TRUE(ConvTestStart(1, 1));
    ASSERT_TRUE(ConvTestLine(1, 2, 5000, 0, u"Who are you?"));
    ASSERT_TRUE(ConvTestResponse(1, 2, 100, u"A friend."));
    ASSERT_TRUE(ConvTestResponse(1, 2, 101, u"Nobody."));
    // These two are turned away, the first for its line id and the second for its handle, but the
    // helper still reports success. The count of 2 below is the real check.
    ASSERT_TRUE(ConvTestResponse(1, 1, 102, u"Stale line"));
    ASSERT_TRUE(ConvTestResponse(9, 2, 103, u"Other conversation"));
    ASSERT_EQ(Current()->GetResponseCount(), 2u);
    EXPECT_EQ(Current()->GetResponse(1)->GetId(), 101u);
    // Valid indexes are 0 and 1; the index equal to the count already answers null.
    EXPECT_EQ(Current()->GetResponse(2), nullptr);

    ASSERT_TRUE(ConvTestLine(1, 3, 5000, CONV_LINE_FLAG_NO_TEXT, u"ignored"));
    EXPECT_EQ(Current()->GetLineId(), 3u);
    EXPECT_EQ(std::u16string(Current()->GetLine()->GetText()), u"Who are you?");
    EXPECT_EQ(Current()->GetResponseCount(), 2u);
    ASSERT_TRUE(ConvTestResponse(1, 2, 104, u"Previous line"));
    EXPECT_EQ(Current()->GetResponseCount(), 2u);

    // Without the flag the text is replaced and the kept responses go, even though they came two
    // lines earlier.
    ASSERT_TRUE(ConvTestLine(1, 4, 5000, 0, u"Well then."));
    EXPECT_EQ(std::u16string(Current()->GetLine()->GetText()), u"Well then.");
    EXPECT_EQ(Current()->GetResponseCount(), 0u);
}

// Each source fills a response's values in its own way.
TEST_F(ConvCliContextTest, EachResponseSourceFillsItsValues) {
    ASSERT_TRUE(ConvTestStart(1, 1));
    ASSERT_TRUE(ConvTestLine(1, 2, 5000, 0, u"Line"));  // a 5, b 11, c 12, d 13, e 14
    ASSERT_TRUE(ConvTestResponse(1, 2, 100, u"Plain"));
    // The two passes differ only in useLineValues and give the responses 200 and 201, so any
    // difference between their expected values comes from that switch.
    for (uint32_t useLineValues : {0u, 1u}) {
        auto choice = ConvTestRecord<ConvMsgChoice>(CONV_MSG_RECV_CHOICE);
        choice.handle = 1;
        choice.lineId = 2;
        choice.responseId = 200 + useLineValues;
        choice.value4 = 31;
        choice.useLineValues = useLineValues;
        // The first character, 0x0123, lies above 0x100, which is what makes IsCodedText answer
        // true for these two.
        ConvTestText(choice.text, u"\x0123coded");
        ASSERT_TRUE(ConvCliMsgDispatch(CONV_MSG_RECV_CHOICE, &choice));
    }
    auto prompt = ConvTestRecord<ConvMsgPrompt>(CONV_MSG_RECV_PROMPT);
    prompt.handle = 1;
    prompt.lineId = 2;
    prompt.value = 41;
    prompt.selectedResponseId = 300;
    prompt.promptValue2 = 42;
    prompt.promptValue4 = 43;
    ASSERT_TRUE(ConvCliMsgDispatch(CONV_MSG_RECV_PROMPT, &prompt));
    // The three are 100, 200 and 201. The prompt response is kept apart and is not counted.
    ASSERT_EQ(Current()->GetResponseCount(), 3u);

    struct Values {
        uint32_t id;
        int32_t value, val, value2, value3, value4, b, c, d, e;
        bool coded;
        bool operator==(const Values&) const = default;
    };
    // The values are listed in the order of the struct's fields, and so are the expected rows
    // below. A field added or moved in one place has to follow in the others, or numbers are
    // compared with the wrong field.
    const auto read = [](const IConversationResponse* r) {
        return Values{r->GetId(),     r->GetValue(),  r->GetVal(),    r->GetValue2(), r->GetValue3(), r->GetValue4(),
                      r->GetValueB(), r->GetValueC(), r->GetValueD(), r->GetValueE(), r->IsCodedText()};
    };
    // The line supplies value 12 from its c, d 11 from its b and e 5 from its a. The other numbers
    // come with the response itself.
    EXPECT_TRUE(read(Current()->GetResponse(0)) == (Values{100, 12, 22, 23, 24, 21, 0, 2, 11, 5, false}));
    EXPECT_TRUE(read(Current()->GetResponse(1)) == (Values{200, 12, 0, 9, 10, 31, 0, 2, 11, 5, true}));
    // With useLineValues set, b and c are the line's d and e, 13 and 14. Without it they are 0 and
    // 2, as in the row above. Both rows carry the fixed 9 and 10 as value2 and value3.
    EXPECT_TRUE(read(Current()->GetResponse(2)) == (Values{201, 12, 0, 9, 10, 31, 13, 14, 11, 5, true}));
    // The prompt takes nothing from the line: value and d stay 0, and e is the fixed 4. The 41
    // sent as its value is handed to the listeners and not stored in the response, so it does not
    // appear here.
    EXPECT_TRUE(read(Current()->GetPromptResponse()) == (Values{300, 0, 0, 42, 10, 43, 0, 2, 0, 4, false}));
    EXPECT_EQ(Current()->GetSelectedResponse(), 300);
    // Response 100 with its val of 22 is enough; the other two have 0.
    EXPECT_TRUE(Current()->HasResponseWithVal());
}

// The conversation's listeners hear the prompt, the finished line, the
// states and the selection of their conversation; the player's choice goes
// to the server and is the selection.
TEST_F(ConvCliContextTest, TheWindowHearsItsConversationAndTheChoiceGoesOut) {
    ASSERT_TRUE(ConvTestStart(1, 1));
    ASSERT_TRUE(ConvTestLine(1, 2, 5000, 0, u"Line"));
    ASSERT_TRUE(ConvTestResponse(1, 2, 100, u"Yes"));
    m_listener.Take();
    // From here the listener hears the conversation's own events besides those of the context.
    Current()->AddNotify(&m_listener);

    auto finish = ConvTestRecord<ConvMsgFinish>(CONV_MSG_RECV_FINISH);
    finish.handle = 1;
    finish.lineId = 1;
    ASSERT_TRUE(ConvCliMsgDispatch(CONV_MSG_RECV_FINISH, &finish));
    EXPECT_FALSE(Current()->IsLineFinished()) << "an earlier line";
    finish.lineId = 2;
    ASSERT_TRUE(ConvCliMsgDispatch(CONV_MSG_RECV_FINISH, &finish));
    EXPECT_TRUE(Current()->IsLineFinished());

    auto state = ConvTestRecord<ConvMsgState>(CONV_MSG_RECV_STATE);
    state.handle = 1;
    state.lineId = 2;
    state.responseId = 100;
    state.state = 3;
    EXPECT_TRUE(ConvCliMsgDispatch(CONV_MSG_RECV_STATE, &state));
    EXPECT_EQ(Current()->GetResponse(0)->GetState(), 3u);

    auto selected = ConvTestRecord<ConvMsgSelected>(CONV_MSG_RECV_SELECTED);
    selected.handle = 1;
    selected.lineId = 2;
    selected.responseId = 100;
    EXPECT_TRUE(ConvCliMsgDispatch(CONV_MSG_RECV_SELECTED, &selected));
    EXPECT_EQ(m_listener.Take(), (Strings{"finished 1", "state 100 3 1", "selected 100 1"}));

    // No response 101 was offered; the choice is stored and sent without being looked up. It
    // raises no "selected" either, as the next Take shows.
    Current()->ChooseResponse(101);
    EXPECT_EQ(Current()->GetSelectedResponse(), 101);
    EXPECT_EQ(m_context.TakeSent(), (Strings{"77 1 101"}));

    // A new line clears both the player's choice and the finished mark.
    ASSERT_TRUE(ConvTestLine(1, 3, 5000, 0, u"Next"));
    EXPECT_EQ(Current()->GetSelectedResponse(), CONV_NO_RESPONSE);
    EXPECT_FALSE(Current()->IsLineFinished());

    Context().EndConversation(1);
    // The conversation's listeners hear "ending" before the context's listeners hear "ended".
    EXPECT_EQ(m_listener.Take(), (Strings{"ending 1", "ended 1"}));
    EXPECT_EQ(m_context.TakeSent(), (Strings{"78 1"}));
}

// Every message for a conversation that is not open (the player may have
// closed it while the server was still sending) is ignored and answers
// success, so that the game connection goes on.
TEST_F(ConvCliContextTest, MessagesForAConversationThatIsGoneAreIgnoredAndAccepted) {
    ASSERT_TRUE(ConvTestStart(1, 1));
    ASSERT_TRUE(ConvTestLine(1, 2, 5000, 0, u"Line"));
    Current()->AddNotify(&m_listener);
    m_listener.Take();
    m_context.TakeSent();
    alignas(4) uint8_t record[sizeof(ConvMsgLine)] = {};
    for (uint32_t msgId : {CONV_MSG_RECV_RESPONSE, CONV_MSG_RECV_CHOICE, CONV_MSG_RECV_PROMPT, CONV_MSG_RECV_LINE,
                           CONV_MSG_RECV_FINISH, CONV_MSG_RECV_END, CONV_MSG_RECV_STATE, CONV_MSG_RECV_SELECTED}) {
        SCOPED_TRACE(msgId);
        // Handle 8 is not open, but 2 is the line id of the open conversation, so a handler that
        // looked at the line id alone would be caught changing conversation 1.
        const uint32_t words[] = {msgId, 8, 2};
        memcpy(record, words, sizeof(words));
        EXPECT_TRUE(ConvCliMsgDispatch(msgId, record));
    }
    EXPECT_EQ(m_listener.Take(), Strings{});
    EXPECT_EQ(m_context.TakeSent(), Strings{});
    EXPECT_EQ(Current()->GetResponseCount(), 0u);
    EXPECT_EQ(std::u16string(Current()->GetLine()->GetText()), u"Line");
    // TearDown takes the listener out of the context only, so its place in the conversation is
    // given up here.
    Current()->RemoveNotify(&m_listener);
}

// A conversation that waited and whose line was finished meanwhile tells
// its listeners as it becomes current.
TEST_F(ConvCliContextTest, APromotedConversationTellsItsFinishedLine) {
    ASSERT_TRUE(ConvTestStart(1, 1));
    ASSERT_TRUE(ConvTestStart(2, 5));
    // FindConversation also finds a conversation that is still waiting. The reference it returns
    // belongs to the caller and is given back by the Release at the end.
    IConversationInstance* pending = Context().FindConversation(2);
    ASSERT_NE(pending, nullptr);
    pending->AddNotify(&m_listener);
    auto finish = ConvTestRecord<ConvMsgFinish>(CONV_MSG_RECV_FINISH);
    finish.handle = 2;
    finish.lineId = 5;
    ASSERT_TRUE(ConvCliMsgDispatch(CONV_MSG_RECV_FINISH, &finish));
    // Drops what was heard so far, including the "finished 2" raised while the conversation was
    // waiting, so the one checked below can only come from the promotion.
    m_listener.Take();
    Context().PromotePending();
    EXPECT_EQ(m_listener.Take(), (Strings{"started 2", "finished 2"}));
    pending->RemoveNotify(&m_listener);
    pending->Release();
}

// The window's reference keeps an ended conversation readable.
TEST_F(ConvCliContextTest, AReferenceOutlivesTheEnd) {
    ASSERT_TRUE(ConvTestStart(1, 1));
    ASSERT_TRUE(ConvTestLine(1, 2, 5000, 0, u"Bye"));
    IConversationInstance* held = Context().FindConversation(1);
    ASSERT_NE(held, nullptr);
    // One reference is the context's and one is this caller's.
    EXPECT_EQ(held->GetRefCount(), 2u);
    Context().EndAll();
    EXPECT_EQ(held->GetRefCount(), 1u);
    EXPECT_EQ(std::u16string(held->GetLine()->GetText()), u"Bye");
    // An ended conversation is no longer found by its handle even while someone holds it, and a
    // null answer leaves nothing to release.
    EXPECT_EQ(Context().FindConversation(1), nullptr);
    held->Release();
}

// Leaving the game ends the open and the waiting conversation, each with
// its word to the server.
TEST_F(ConvCliContextTest, LeavingTheGameEndsBothConversations) {
    ASSERT_TRUE(ConvTestStart(1, 10));
    ASSERT_TRUE(ConvTestStart(2, 20));
    m_listener.Take();
    // The second start already ended conversation 1, and its 78 is discarded here. Only
    // conversation 2, still waiting, is left for the disconnect, hence the single "78 2" below.
    m_context.TakeSent();
    MissionClientsGet()->OnGameDisconnected(MISSION_SCENE);
    EXPECT_EQ(m_context.TakeSent(), Strings{}) << "another client's disconnect";
    MissionClientsGet()->OnGameDisconnected(MISSION_CONVERSATION);
    EXPECT_EQ(m_context.TakeSent(), (Strings{"78 2"}));
    EXPECT_EQ(Context().GetPending(), nullptr);
    EXPECT_FALSE(Context().HasConversation());
}

// Adding a listener twice asserts and keeps it once.
TEST_F(ConvCliContextTest, AListenerAddedTwiceIsKeptOnce) {
    // The catcher must exist before the second add, so that the assert is recorded and the test
    // can go on.
    CAssertCatcher asserts;
    Context().AddNotify(&m_listener);
    EXPECT_TRUE(asserts.Saw("m_notifyArray[index] != notify"));
    ASSERT_TRUE(ConvTestStart(1, 1));
    // A listener kept twice would have logged "started 1" twice.
    EXPECT_EQ(m_listener.Take(), (Strings{"started 1"}));
}

// The records' layouts are those their descriptions lay out, and a record
// packed for the wire comes back as it was.
TEST(ConvCliMsgTest, RecordsMatchTheirDescriptionsAndRoundTrip) {
    const struct {
        uint32_t id;
        size_t bytes;
    } layouts[] = {
        {CONV_MSG_SEND_CHOOSE, sizeof(ConvMsgChoose)},     {CONV_MSG_SEND_END, sizeof(ConvMsgEnd)},
        {CONV_MSG_RECV_RESPONSE, sizeof(ConvMsgResponse)}, {CONV_MSG_RECV_CHOICE, sizeof(ConvMsgChoice)},
        {CONV_MSG_RECV_START, sizeof(ConvMsgStart)},       {CONV_MSG_RECV_PROMPT, sizeof(ConvMsgPrompt)},
        {CONV_MSG_RECV_LINE, sizeof(ConvMsgLine)},         {CONV_MSG_RECV_FINISH, sizeof(ConvMsgFinish)},
        {CONV_MSG_RECV_END, sizeof(ConvMsgEnd)},           {CONV_MSG_RECV_STATE, sizeof(ConvMsgState)},
        {CONV_MSG_RECV_SELECTED, sizeof(ConvMsgSelected)},
    };
    // The record size worked out from the field descriptions must equal the struct's size. A field
    // added to one and not the other shows up here.
    for (const auto& layout : layouts) {
        const ConvMsgCmds cmds = ConvCliMsgGetCmds(layout.id);
        ASSERT_NE(cmds.cmds, nullptr) << layout.id;
        EXPECT_EQ(MsgCmdsRecordBytes(cmds.cmds, cmds.count), layout.bytes) << layout.id;
    }

    auto line = ConvTestRecord<ConvMsgLine>(CONV_MSG_RECV_LINE);
    // Four different bytes, so a handle read back in the wrong byte order would not compare equal.
    line.handle = 0x01020304;
    line.lineId = 9;
    line.durationMs = 20000;
    line.valueA = 7;
    line.flags = 6;
    line.valueE = 255;
    line.valueF = 0xFFFFFFFF;
    ConvTestText(line.text, u"The road north is closed.");
    ConvTestText(line.speakerName, u"Warden Ilse");
    ConvTestText(line.thirdText, u"Gatehouse");
    const ConvMsgCmds cmds = ConvCliMsgGetCmds(CONV_MSG_RECV_LINE);
    CMsgTestStageSink sink;
    unsigned wireBytes = 0;
    ASSERT_TRUE(Msg::MsgPackCmds(cmds.cmds, cmds.count, &line, sizeof(line), &sink.Stage(), &wireBytes));
    const std::vector<uint8_t>& wire = sink.Flushed();
    ASSERT_GT(wire.size(), 2u);
    Msg::MsgCmdsRecvState state;
    Msg::MsgProcessStart(&state, cmds.cmds, cmds.count);
    // Reading starts two bytes into the packed data, which is why more than 2 bytes were required
    // above.
    const uint8_t* cursor = wire.data() + 2;
    ConvMsgLine back;
    // Filled with a pattern instead of zeros, so that a field the reader leaves unwritten does not
    // pass for a value of 0.
    memset(&back, 0xEE, sizeof(back));
    uint32_t recordBytes = 0;
    ASSERT_EQ(Msg::MsgProcess(&state, &cursor, wire.data() + wire.size(), reinterpret_cast<uint8_t*>(&back),
                              sizeof(back), &recordBytes),
              Msg::MSG_PROCESS_DONE);
    EXPECT_EQ(back.handle, line.handle);
    EXPECT_EQ(back.durationMs, line.durationMs);
    EXPECT_EQ(back.valueE, 255u);
    EXPECT_EQ(back.valueF, 0xFFFFFFFFu);
    EXPECT_EQ(std::u16string(back.text), u"The road north is closed.");
    EXPECT_EQ(std::u16string(back.speakerName), u"Warden Ilse");
    EXPECT_EQ(std::u16string(back.thirdText), u"Gatehouse");
}

// The game channel's compact tables hold the messages: a start packed for
// the wire and read back by the channel's own entry opens the conversation.
TEST_F(ConvCliContextTest, TheGameChannelReadsAConversationStartFromTheWire) {
    uint32_t largest = 0;
    Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest);
    ASSERT_NE(channel, nullptr);
    const Msg::MsgCmdsRecvEntry* entry = Msg::MsgChannelFindRecvCmds(channel, CONV_MSG_RECV_START);
    const Msg::MsgCmdsSendEntry* send = Msg::MsgChannelFindSendCmds(channel, CONV_MSG_SEND_END);
    // The largest record the channel reports has to cover at least a line. It is not compared for
    // equality, since the channel may carry bigger messages.
    EXPECT_GE(largest, uint32_t(sizeof(ConvMsgLine)));
    Msg::MsgChannelRelease(channel);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->count, ConvCliMsgGetCmds(CONV_MSG_SEND_END).count);

    auto start = ConvTestRecord<ConvMsgStart>(CONV_MSG_RECV_START);
    start.sourceId = 3;
    start.handle = 77;
    start.lineId = 5;
    start.kind = 2;
    ConvTestText(start.title, u"Ferryman");
    CMsgTestStageSink sink;
    unsigned wireBytes = 0;
    // Packs with the receiving entry's own descriptions, so the bytes are in the form that entry
    // reads.
    ASSERT_TRUE(Msg::MsgPackCmds(entry->cmds, entry->count, &start, sizeof(start), &sink.Stage(), &wireBytes));
    const std::vector<uint8_t>& wire = sink.Flushed();
    ASSERT_GT(wire.size(), 2u);
    Msg::MsgCmdsRecvState state;
    Msg::MsgProcessStart(&state, entry->cmds, entry->count);
    const uint8_t* cursor = wire.data() + 2;
    alignas(4) uint8_t record[sizeof(ConvMsgStart)] = {};
    uint32_t recordBytes = 0;
    ASSERT_EQ(Msg::MsgProcess(&state, &cursor, wire.data() + wire.size(), record, sizeof(record), &recordBytes),
              Msg::MSG_PROCESS_DONE);
    // Calls the entry's handler directly on the unpacked record. No conversation is open, so the
    // start becomes current without a promotion.
    EXPECT_TRUE(entry->dispatch(record, nullptr));
    ASSERT_TRUE(Context().HasConversation());
    EXPECT_EQ(Current()->GetHandle(), 77u);
    EXPECT_EQ(Current()->GetSourceId(), 3u);
    EXPECT_EQ(std::u16string(Current()->GetTitle()), u"Ferryman");
}

}  // namespace
}  // namespace ConversationClient
