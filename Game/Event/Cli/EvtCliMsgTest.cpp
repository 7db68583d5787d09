// The event messages through the game channel's dispatch: each message's
// effect on the event and the notices it sends, messages about events the
// client does not know, the creation flags, the dungeon marks and the
// records the message layer refuses.

#include "Game/Event/Cli/EvtCliTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EventClient {
namespace {

// Each test builds message bodies field by field, sends them through the channel's dispatch and
// compares the lines the listener wrote with the expected ones. Taking the lines also empties the
// list, so a test takes them once after its setup and again after the message it checks. What a
// message did to the event is read straight from the context, and an assertion catcher shows
// whether a handler complained. The table tests rebuild the context for each row, except the one
// on unknown events, whose rows must leave it unchanged.
enum : uint32_t {
    EVT_TEST_EVENT = 5,
    EVT_TEST_UNKNOWN = 99,
};

// A message kept as data, so that a table row or a list can hold it until it is sent. A message
// without fields has an empty body.
struct EvtTestMsg {
    uint16_t msgId;
    CEvtTestBody body;
};

class EvtCliMsgTest : public CEvtCliTest {
protected:
    // An empty context with the listener and event 5, notices taken.
    void Restart(uint8_t creationFlags = 0) {
        // Clear makes the listener write "cleared" and remove itself, so it has to be registered
        // again before the event is added. The Take at the end then drops both "cleared" and
        // "added 5". Clear does not reset the dungeon text.
        m_context->Clear();
        m_context->AddNotify(&m_notify);
        ASSERT_TRUE(EvtTestAdd(EVT_TEST_EVENT, creationFlags));
        m_notify.Take();
    }
    void SendAll(const std::vector<EvtTestMsg>& msgs) {
        // EXPECT lets the later messages go out even if one is refused, and the id printed tells
        // which one it was.
        for (const EvtTestMsg& msg : msgs)
            EXPECT_TRUE(EvtTestSend(msg.msgId, msg.body)) << msg.msgId;
    }
};

// Id returns a reference to the temporary body. Returning by value copies it before the temporary
// ends, and callers can chain further fields onto the copy.
CEvtTestBody EvtTestId(uint32_t eventId) {
    return CEvtTestBody().Id(eventId);
}

// Each message on event 5 after the messages before it: the notices in
// order, then the event's flags and state.
TEST_F(EvtCliMsgTest, EachMessageChangesTheEventAndSendsItsNotices) {
    // The byte is the scale a start hands to the event's objectives. Event 5 has none here, so the
    // 3 shows up in no notice.
    const EvtTestMsg start{EVENT_MSG_RECV_START, EvtTestId(EVT_TEST_EVENT).Byte(3)};
    const EvtTestMsg activate{EVENT_MSG_RECV_ACTIVATE, EvtTestId(EVT_TEST_EVENT)};
    const EvtTestMsg flag{EVENT_MSG_RECV_FLAG, EvtTestId(EVT_TEST_EVENT)};
    const EvtTestMsg credit{EVENT_MSG_RECV_CREDIT, EvtTestId(EVT_TEST_EVENT)};
    // The notices are those of msg alone, while flags and state are the sum of before and msg. In
    // the row "credit in state 2" the active flag comes from the earlier activation.
    const struct {
        const char* name;
        std::vector<EvtTestMsg> before;
        EvtTestMsg msg;
        std::vector<std::string> notices;
        uint32_t flags;
        uint32_t state;
    } cases[] = {
        {"start", {}, start, {"started 5"}, EVENT_FLAG_STARTED, 0},
        {"start of an active event: state 0 without a notice", {activate}, start, {"started 5"},
         EVENT_FLAG_STARTED | EVENT_FLAG_ACTIVE, 0},
        {"announcement",
         {},
         {EVENT_MSG_RECV_ANNOUNCEMENT, EvtTestId(EVT_TEST_EVENT).Id(100).Id(200000).Id(3).Byte(4).Byte(255)},
         {"announcement 5 100 200000 3 4 255"},
         0,
         0},
        {"notice", {}, {EVENT_MSG_RECV_NOTICE, EvtTestId(EVT_TEST_EVENT)}, {"notice 5"}, 0, 0},
        {"end of a started active event",
         {start, activate},
         {EVENT_MSG_RECV_END, EvtTestId(EVT_TEST_EVENT).Byte(7)},
         {"state 5 2>0", "ended 5 7"},
         0,
         0},
        {"activate", {}, activate, {"state 5 0>2", "activated 5"}, EVENT_FLAG_ACTIVE, 2},
        {"activate in state 2", {credit}, activate, {"activated 5"}, EVENT_FLAG_ACTIVE, 2},
        {"flag", {}, flag, {"flagged 5"}, EVENT_FLAG_FLAGGED, 0},
        {"hack broadcast", {}, {EVENT_MSG_RECV_HACK_BROADCAST, {}}, {"hack"}, 0, 0},
        {"deactivate",
         {activate},
         {EVENT_MSG_RECV_DEACTIVATE, EvtTestId(EVT_TEST_EVENT)},
         {"state 5 2>0", "deactivated 5"},
         0,
         0},
        {"unflag: no notice", {flag}, {EVENT_MSG_RECV_UNFLAG, EvtTestId(EVT_TEST_EVENT)}, {}, 0, 0},
        {"objective", {}, {EVENT_MSG_RECV_OBJECTIVE, EvtTestId(EVT_TEST_EVENT).Id(77)}, {"objective 5 77"}, 0, 0},
        {"status text", {}, {EVENT_MSG_RECV_STATUS_TEXT, EvtTestId(EVT_TEST_EVENT).Text("S")}, {"text 5"}, 0, 0},
        {"credit", {}, credit, {"state 5 0>2", "credit 5"}, 0, 2},
        {"credit in state 2", {activate}, credit, {"credit 5"}, EVENT_FLAG_ACTIVE, 2},
        {"dungeon text", {}, {EVENT_MSG_RECV_DUNGEON_TEXT, CEvtTestBody().Text("D")}, {"dungeon"}, 0, 0},
        {"state", {}, {EVENT_MSG_RECV_STATE, EvtTestId(EVT_TEST_EVENT).Byte(9)}, {"state 5 0>9"}, 0, 9},
        {"the same state: no notice", {}, {EVENT_MSG_RECV_STATE, EvtTestId(EVT_TEST_EVENT).Byte(0)}, {}, 0, 0},
        {"watch of an event that watches nothing", {}, {EVENT_MSG_RECV_WATCH, EvtTestId(EVT_TEST_EVENT)}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        SendAll(c.before);
        // Drops the notices of the messages in before, such as "state 5 0>2" and "activated 5"
        // ahead of a deactivation.
        m_notify.Take();
        // Created after the setup, so it counts only assertions raised from the tested message on.
        CAssertCatcher catcher;
        EXPECT_TRUE(EvtTestSend(c.msg.msgId, c.msg.body));
        EXPECT_EQ(m_notify.Take(), c.notices);
        // ASSERT ends the test here if the event is gone, since the next lines dereference it.
        ASSERT_NE(Event(EVT_TEST_EVENT), nullptr);
        EXPECT_EQ(Event(EVT_TEST_EVENT)->GetFlags(), c.flags);
        EXPECT_EQ(Event(EVT_TEST_EVENT)->GetState(), c.state);
        EXPECT_EQ(catcher.Count(), 0u);
        // The count stays 1 after an end too: ending an event clears its flags and state but
        // leaves it in the context.
        EXPECT_EQ(m_context->GetEventCount(), 1u);
    }
}

// A start sets state 0 without a notice, so the next activation reports
// 0 -> 2 even though the event was active before.
TEST_F(EvtCliMsgTest, AnActivationAfterAStartReportsTheWholeChange) {
    Restart();
    SendAll({{EVENT_MSG_RECV_ACTIVATE, EvtTestId(EVT_TEST_EVENT)},
             {EVENT_MSG_RECV_START, EvtTestId(EVT_TEST_EVENT).Byte(1)},
             {EVENT_MSG_RECV_ACTIVATE, EvtTestId(EVT_TEST_EVENT)}});
    // Restart emptied the list, so this is the whole run of three messages. Without the start
    // between them, the second activation would find state 2 and send "activated 5" alone.
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"state 5 0>2", "activated 5", "started 5", "state 5 0>2",
                                                         "activated 5"}));
}

// Message 286 keeps the texts, value and icon, and the creation flags give
// bits 1, 5, 6 and 7 only.
TEST_F(EvtCliMsgTest, AnAddedEventKeepsItsTextsAndCreationFlags) {
    // The single-bit rows tie each creation bit to its own flag. The bits without effect add up to
    // 0xca, and 0xff less 0xca is 0x35, the four that count, so the last row expects just their
    // flags.
    const struct {
        uint8_t creationFlags;
        uint32_t flags;
    } cases[] = {
        {0x00, 0},
        {0x01, EVENT_FLAG_DUNGEON},
        {0x04, EVENT_FLAG_04},
        {0x10, EVENT_FLAG_10},
        {0x20, EVENT_FLAG_WATCHER},
        {0x02 | 0x08 | 0x40 | 0x80, 0},
        {0xff, EVENT_FLAG_DUNGEON | EVENT_FLAG_04 | EVENT_FLAG_10 | EVENT_FLAG_WATCHER},
    };
    for (const auto& c : cases) {
        // The cast makes the trace print a number; a uint8_t would be streamed as a character.
        SCOPED_TRACE(int(c.creationFlags));
        // Restart would not do here: it adds event 5 and swallows the "added" notice that this
        // test checks.
        m_context->Clear();
        m_context->AddNotify(&m_notify);
        m_notify.Take();
        // The id takes three bytes as a compact dword: 300000 is sent as e0 a7 12, seven bits at a
        // time, low group first. Its texts, "B300000" and "N300000", are seven units long and so
        // just fit their bound.
        ASSERT_TRUE(EvtTestAdd(300000, c.creationFlags, 42, 16934367));
        EXPECT_EQ(m_notify.Take(), std::vector<std::string>{"added 300000"});
        const IEvent* event = m_context->GetEvent(300000);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(Event(300000)->GetFlags(), c.flags);
        // Each accessor is held against its own bit, so two accessors swapped by mistake would
        // fail in the single-bit rows.
        EXPECT_EQ(event->IsDungeonEvent(), (c.flags & EVENT_FLAG_DUNGEON) != 0);
        EXPECT_EQ(event->HasFlag04(), (c.flags & EVENT_FLAG_04) != 0);
        EXPECT_EQ(event->HasFlag10(), (c.flags & EVENT_FLAG_10) != 0);
        EXPECT_EQ(event->IsWatcherEvent(), (c.flags & EVENT_FLAG_WATCHER) != 0);
        EXPECT_FALSE(event->IsStarted());
        EXPECT_EQ(EvtTestNarrow(event->GetBannerText()), "B300000");
        EXPECT_EQ(EvtTestNarrow(event->GetName()), "N300000");
        // Null, not empty: an event has no status text until a message brings one.
        EXPECT_EQ(event->GetStatusText(), nullptr);
        EXPECT_EQ(event->GetValue(), 42);
        EXPECT_EQ(event->GetIconFileId(), 16934367u);
        EXPECT_EQ(event->GetId(), 300000u);
        EXPECT_EQ(event->GetState(), 0u);
        EXPECT_EQ(event->GetObjectiveCount(), 0u);
    }
}

// The status text replaces the last one; texts fill their bound of seven
// units and a terminator, a longer one is refused by the message layer.
TEST_F(EvtCliMsgTest, TextsKeepTheirBound) {
    Restart();
    EXPECT_TRUE(EvtTestSend(EVENT_MSG_RECV_STATUS_TEXT, EvtTestId(EVT_TEST_EVENT).Text("1234567")));
    EXPECT_EQ(EvtTestNarrow(Event(EVT_TEST_EVENT)->GetStatusText()), "1234567");
    // An empty text is stored as a text. EvtTestNarrow would give "(null)" if the pointer had been
    // reset instead.
    EXPECT_TRUE(EvtTestSend(EVENT_MSG_RECV_STATUS_TEXT, EvtTestId(EVT_TEST_EVENT).Text("")));
    EXPECT_EQ(EvtTestNarrow(Event(EVT_TEST_EVENT)->GetStatusText()), "");
    // Drops the two "text 5" notices, so the check for silence below covers only the refused
    // messages.
    m_notify.Take();
    EXPECT_FALSE(EvtTestSend(EVENT_MSG_RECV_STATUS_TEXT, EvtTestId(EVT_TEST_EVENT).Text("12345678")));
    // The rest of the record is complete, so only the eight-unit first text can be the reason for
    // the refusal.
    EXPECT_FALSE(EvtTestSend(EVENT_MSG_RECV_ADD, CEvtTestBody().Id(6).Text("12345678").Text("N").Byte(0).Byte(0).Id(0)));
    EXPECT_TRUE(m_notify.Take().empty());
    EXPECT_EQ(m_context->GetEvent(6), nullptr);
}

// A record cut short is never handed to its handler.
TEST_F(EvtCliMsgTest, ARecordCutShortChangesNothing) {
    Restart();
    // The body has 14 bytes: 1 for the id, 4 for each text, 2 single bytes and 3 for the last
    // compact dword. The loop tries lengths 0 to 13; at 12 and 13 the cut falls inside that last
    // number.
    const CEvtTestBody whole = CEvtTestBody().Id(6).Text("B").Text("N").Byte(0).Byte(0x21).Id(1234567);
    for (size_t bytes = 0; bytes < whole.Bytes().size(); ++bytes) {
        SCOPED_TRACE(bytes);
        // Calls the dispatch directly because EvtTestSend would pass the full size of the body.
        EXPECT_FALSE(MsgTestDispatchBody(GC_PROTOCOL_GAME, EVENT_MSG_RECV_ADD, whole.Bytes().data(), bytes));
    }
    EXPECT_EQ(m_context->GetEvent(6), nullptr);
    EXPECT_TRUE(m_notify.Take().empty());
}

// A message about an event the client does not know reports "eventKey"
// where the event is needed and changes nothing; some send their notice
// all the same, some do not check.
TEST_F(EvtCliMsgTest, MessagesAboutAnUnknownEventChangeNothing) {
    const struct {
        EvtTestMsg msg;
        bool asserts;
        std::vector<std::string> notices;
    } cases[] = {
        {{EVENT_MSG_RECV_START, EvtTestId(EVT_TEST_UNKNOWN).Byte(1)}, true, {}},
        {{EVENT_MSG_RECV_ANNOUNCEMENT, EvtTestId(EVT_TEST_UNKNOWN).Id(1).Id(2).Id(3).Byte(4).Byte(5)},
         true,
         {"announcement 99 1 2 3 4 5"}},
        {{EVENT_MSG_RECV_NOTICE, EvtTestId(EVT_TEST_UNKNOWN)}, false, {"notice 99"}},
        {{EVENT_MSG_RECV_END, EvtTestId(EVT_TEST_UNKNOWN).Byte(1)}, true, {}},
        {{EVENT_MSG_RECV_ACTIVATE, EvtTestId(EVT_TEST_UNKNOWN)}, true, {}},
        {{EVENT_MSG_RECV_FLAG, EvtTestId(EVT_TEST_UNKNOWN)}, true, {}},
        {{EVENT_MSG_RECV_WATCH, EvtTestId(EVT_TEST_UNKNOWN)}, true, {}},
        {{EVENT_MSG_RECV_DEACTIVATE, EvtTestId(EVT_TEST_UNKNOWN)}, true, {}},
        {{EVENT_MSG_RECV_UNFLAG, EvtTestId(EVT_TEST_UNKNOWN)}, true, {}},
        {{EVENT_MSG_RECV_OBJECTIVE, EvtTestId(EVT_TEST_UNKNOWN).Id(77)}, true, {}},
        {{EVENT_MSG_RECV_STATUS_TEXT, EvtTestId(EVT_TEST_UNKNOWN).Text("S")}, true, {}},
        {{EVENT_MSG_RECV_CREDIT, EvtTestId(EVT_TEST_UNKNOWN)}, true, {"credit 99"}},
        {{EVENT_MSG_RECV_STATE, EvtTestId(EVT_TEST_UNKNOWN).Byte(2)}, false, {}},
    };
    // One Restart serves all rows: none may change anything, and a change left by one would fail
    // the checks that follow.
    Restart();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg.msgId);
        CAssertCatcher catcher;
        // The dispatch still returns true, because the record is well formed and an unknown event
        // is no reason to refuse it.
        EXPECT_TRUE(EvtTestSend(c.msg.msgId, c.msg.body));
        EXPECT_EQ(catcher.Texts(), c.asserts ? std::vector<std::string>{"eventKey"} : std::vector<std::string>{});
        EXPECT_EQ(m_notify.Take(), c.notices);
        EXPECT_EQ(m_context->GetEventCount(), 1u);
        EXPECT_EQ(m_context->GetEvent(EVT_TEST_UNKNOWN), nullptr);
        // Event 5 is checked as well, so a handler that fell back to some other event would be
        // noticed.
        EXPECT_EQ(Event(EVT_TEST_EVENT)->GetFlags(), 0u);
        EXPECT_EQ(Event(EVT_TEST_EVENT)->GetState(), 0u);
        EXPECT_EQ(Event(EVT_TEST_EVENT)->GetObjectiveCount(), 0u);
    }
}

// Message 296 stores the dungeon text and marks the dungeon events that
// have not started; a mark stays, an event added or started later waits
// for the next 296, and a started one is never marked.
TEST_F(EvtCliMsgTest, TheDungeonTextMarksDungeonEventsNotStarted) {
    Restart(EVENT_CREATE_DUNGEON);
    // Clear keeps the text, so null here depends on the test having a context of its own.
    EXPECT_EQ(m_context->GetDungeonText(), nullptr);
    ASSERT_TRUE(EvtTestAdd(6, EVENT_CREATE_DUNGEON));
    ASSERT_TRUE(EvtTestAdd(7, 0));
    // The order matters: event 6 starts before the text arrives, event 8 is added after it, and
    // event 5 starts only once it has been marked.
    SendAll({{EVENT_MSG_RECV_START, EvtTestId(6).Byte(0)},
             {EVENT_MSG_RECV_DUNGEON_TEXT, CEvtTestBody().Text("D1")}});
    ASSERT_TRUE(EvtTestAdd(8, EVENT_CREATE_DUNGEON));
    SendAll({{EVENT_MSG_RECV_START, EvtTestId(5).Byte(0)}});
    const auto marks = [&] {
        std::vector<bool> marked;
        for (uint32_t id = 5; id <= 8; ++id)
            marked.push_back(m_context->GetEvent(id)->HasDungeonMark());
        return marked;
    };
    // Event 5 keeps the mark it got before its start, 6 had already started, 7 is no dungeon event
    // and 8 came too late.
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(EvtTestNarrow(m_context->GetDungeonText()), "D1");
    SendAll({{EVENT_MSG_RECV_DUNGEON_TEXT, CEvtTestBody().Text("D2")}});
    // The second text marks 8, which has still not started. Event 6 stays unmarked, and 5 is not
    // unmarked for having started.
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(EvtTestNarrow(m_context->GetDungeonText()), "D2");
    m_context->Clear();
    EXPECT_EQ(EvtTestNarrow(m_context->GetDungeonText()), "D2") << "Clear keeps the dungeon text";
    // Registered again, the listener hears the Clear in TearDown and removes itself there, before
    // the fixture that holds it is destroyed.
    m_context->AddNotify(&m_notify);
}

}  // namespace
}  // namespace EventClient
