// The demo game server's story quest and dynamic event: their world
// description lines, the quest's messages on entry and as its goals
// advance, the event's on entry, at its area's edge and at each defeat up
// to its end, and the demo content's quest, event, task and markers, which
// the messages name.

#include "Apps/DemoServers/DemoAgents.h"
#include "Apps/DemoServers/DemoCombat.h"
#include "Apps/DemoServers/DemoEvent.h"
#include "Apps/DemoServers/DemoMsgTestUtil.h"
#include "Apps/DemoServers/DemoQuest.h"
#include "Apps/DemoServers/DemoWorld.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Event/Cli/EvtCliMsg.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgAlloc.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgPack.h"
#include "Tests/TestBuildPath.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The watch post's world lines, as make run has them (the event id one of the
// test's own).
const char kDemoQuestWorldLines[] =
    "quest = 2\n"
    "event = 7 1000 0 400 3\n"
    "event-creature = Thornling 1050 120 300 8 2000\n"
    "event-creature = Thornling 1100 -100 300 8 2000\n"
    "event-creature = Thornling 1150 60 300 8 2000\n";

// Gives the tests the event of the world lines above: id 7 at 1000, 0 with radius 400 and three
// creatures. The parse is checked with EXPECT because gtest's ASSERT macros need a function that
// returns void.
DemoWorldEvent DemoQuestEvent() {
    DemoWorld world;
    std::string error;
    EXPECT_TRUE(DemoWorldParse(kDemoQuestWorldLines, &world, &error)) << error;
    return world.event;
}

// Takes the result texts alone, in order, so that one compare covers a whole list: its length, its
// order and its words.
std::vector<std::string> DemoQuestResults(const DemoMsgOuts& messages) {
    std::vector<std::string> results;
    for (const DemoMsgOut& message : messages)
        results.push_back(message.result);
    return results;
}

// Returns a copy of the bytes, so a chain of writer calls on a temporary can be passed in and the
// result still be used once that writer is gone.
std::vector<uint8_t> DemoQuestBytes(const CDemoMsgWriter& message) {
    return message.Bytes();
}

// Starts an expected quest message. The player's id is written as the number 1, not as
// DEMO_PLAYER_ID, so the expected bytes do not follow a change of that constant.
CDemoMsgWriter DemoQuestPlayerMsg(uint16_t msgId) {
    CDemoMsgWriter message(msgId);
    message.Varint(1);
    return message;
}

// The coded text of a text id as the client's text functions build it.
std::u16string DemoQuestCoded(uint32_t textId) {
    // The returned string is made before this local buffer is destroyed, so it holds its own
    // characters.
    TextBuffer buffer;
    return TextBufferSetIdNoParams(&buffer, textId);
}

}  // namespace

TEST(DemoQuestTest, TheQuestAndEventLinesAreReadAndWrittenBack) {
    const struct {
        std::string lines;
        std::string reason;
    } cases[] = {
        {kDemoQuestWorldLines, ""},
        {"quest = 2\nquest = 2", "line 2: quest stands twice"},
        {"quest = 1", "line 1: quest is the data id of the demo content's quest, 2"},
        {"event = 0 1000 0 400 1\nevent-creature = T 0 0 1 1 100", "line 1: event is an id from 1 to 99999"},
        {"event = 7 1000 0 0 1\nevent-creature = T 0 0 1 1 100", "line 1: event is an id"},
        {"event = 7 7000 0 400 1\nevent-creature = T 0 0 1 1 100", "line 1: event is an id"},
        {"event = 7 1000 0 400 5", "line 1: event is an id"},
        {"event = 7 1000 0 400\nevent-creature = T 0 0 1 1 100", "line 1: event is an id"},
        {"event = 7 1000 0 400 1\nevent = 8 1000 0 400 1", "line 2: event stands twice"},
        {"event = 7 1000 0 400 3\nevent-creature = T 0 0 1 1 100",
         "line 2: the event counts 3 creatures, 1 event-creature lines stand"},
        {"event-creature = T 0 0 1 1 100", "line 1: event-creature without an event line"},
        {"event = 7 1000 0 400 1\nevent-creature = T 0 0 0 1 100", "line 2: event-creature is a creature line's"},
        {"event = 7 0 0 9 4\nevent-creature = A 0 0 1 1 100\nevent-creature = B 0 0 1 1 100\n"
         "event-creature = C 0 0 1 1 100\nevent-creature = D 0 0 1 1 100\nevent-creature = E 0 0 1 1 100",
         "line 6: event-creature stands more than 4 times"},
        {"hurt-player = 10 1000\nevent = 7 0 0 9 1\nevent-creature = A 0 0 1 1 100",
         "line 3: hurt-player and creature both hurt the player; one of them only"},
        {"event = 7 0 0 9 1\nevent-creature = A 0 0 1 1 100\nhurt-player = 10 1000",
         "line 3: hurt-player and creature both hurt the player; one of them only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // A new world and error for each case, so nothing read in one case can make the next look
        // like a line that stands twice.
        DemoWorld world;
        std::string error;
        EXPECT_EQ(DemoWorldParse(c.lines + "\n", &world, &error), c.reason.empty());
        // Only the start of the error is compared, so a case may give the first words of a longer
        // message. For the case that parses, both sides are empty and the return value above
        // decides.
        EXPECT_EQ(error.substr(0, c.reason.size()), c.reason);
    }
    DemoWorld world;
    std::string error;
    // The creatures may come before their event's line.
    ASSERT_TRUE(DemoWorldParse(std::string("event-creature = Thornling 950 120 300 8 2000\n") +
                                   "event = 7 1000.5 -20 400 1\nquest = 2\n",
                               &world, &error))
        << error;
    EXPECT_EQ(world.questId, 2u);
    // Compares the whole event at once. The values differ from the shared lines, with a fraction
    // in x and a negative y, so a lost sign or fraction would show here and again after the second
    // parse.
    EXPECT_EQ(world.event, (DemoWorldEvent{7, 1000.5f, -20.0f, 400, 1,
                                           {DemoWorldCreature{"Thornling", 950.0f, 120.0f, 300, 8, 2000}}}));
    DemoWorld again;
    // The round trip compares what was read, not the text: the formatted lines may stand in
    // another order than the input, which had the creature before its event.
    ASSERT_TRUE(DemoWorldParse(DemoWorldFormat(world), &again, &error)) << error;
    EXPECT_EQ(again.questId, world.questId);
    EXPECT_EQ(again.event, world.event);
}

// On entry the quest manager hears the state reported, the quest set and
// announced and its first goal with its step's state; the post reached
// ends that goal with its step and sets the second with both steps' states,
// the event's step tracked by the event's objective; the event's end
// completes that step. Each comes once.
TEST(DemoQuestTest, TheQuestIsSetAnnouncedAndAdvancedByThePostAndTheEvent) {
    // The objective given here comes back in the state of step 2 only, as objective 1; steps 1 and
    // 3 carry 0.
    CDemoQuest quest(DEMO_QUEST_DATA_ID, DEMO_EVENT_OBJECTIVE_ID);
    const DemoMsgOuts entry = quest.EntryMsgs();
    EXPECT_EQ(DemoMsgNames(entry), (std::vector<std::string>{"QuestReported(580)", "QuestSetActive(196)",
                                                               "QuestAnnounce(197)", "QuestSetGoal(199)",
                                                               "QuestStepState(202)"}));
    EXPECT_EQ(DemoQuestResults(entry),
              (std::vector<std::string>{"ok player 1", "ok player 1 quest 2 The Watch Post", "ok player 1",
                                        "ok player 1 goal 1 Reach The Post",
                                        "ok player 1 step 1 Reach The Watch Post flags 0 objective 0"}));
    // The bytes expected for the five entry messages, in the order of the names above. The last
    // one, for example, is message 202 with player 1, step 1, flags 0 and objective 0.
    const std::vector<std::vector<uint8_t>> entryBytes = {
        DemoQuestBytes(DemoQuestPlayerMsg(580)),
        DemoQuestBytes(DemoQuestPlayerMsg(196).Varint(2).Byte(0)),
        DemoQuestBytes(DemoQuestPlayerMsg(197)),
        DemoQuestBytes(DemoQuestPlayerMsg(199).Varint(1)),
        DemoQuestBytes(DemoQuestPlayerMsg(202).Varint(1).Byte(0).Varint(0)),
    };
    // The names were compared with EXPECT, which lets the test go on after a failure, so the loop
    // is bounded by both lists.
    for (size_t i = 0; i < entry.size() && i < entryBytes.size(); ++i)
        EXPECT_EQ(entry[i].message.Bytes(), entryBytes[i]) << entry[i].name;

    // Moves the quest from goal index 0 to 1. The rest of this test depends on that state, so the
    // order of the calls counts.
    const DemoMsgOuts reached = quest.ReachPost();
    EXPECT_EQ(DemoQuestResults(reached),
              (std::vector<std::string>{"ok player 1 step 1 Reach The Watch Post", "ok player 1 goal 2 Clear The Post",
                                        "ok player 1 step 2 Drive Off The Thornlings flags 0 objective 1",
                                        "ok player 1 step 3 Report To The Captain flags 0 objective 0"}));
    // Has to hold before the messages are indexed below; a shorter list ends the test here.
    ASSERT_EQ(reached.size(), 4u);
    EXPECT_EQ(reached[0].message.Bytes(), DemoQuestBytes(DemoQuestPlayerMsg(201).Varint(1)));
    EXPECT_EQ(reached[1].message.Bytes(), DemoQuestBytes(DemoQuestPlayerMsg(199).Varint(2)));
    EXPECT_EQ(reached[2].message.Bytes(), DemoQuestBytes(DemoQuestPlayerMsg(202).Varint(2).Byte(0).Varint(1)));
    EXPECT_TRUE(quest.ReachPost().empty()) << "the post is reached once";
    EXPECT_EQ(quest.GetGoalIndex(), 1u);
    // Index 3 is the goal's message, after 580, 196 and 197. Building entry messages changes no
    // state, so the call does not disturb the steps that follow.
    EXPECT_EQ(quest.EntryMsgs()[3].result, "ok player 1 goal 2 Clear The Post") << "a new entry names the goal held";

    // The post is already reached, so CompleteEventStep adds no messages for it and only the
    // completion of step 2 remains. In the next test the same call on a new quest gives five
    // messages.
    const DemoMsgOuts done = quest.CompleteEventStep();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].name, "QuestCompleteStep(201)");
    EXPECT_EQ(done[0].message.Bytes(), DemoQuestBytes(DemoQuestPlayerMsg(201).Varint(2)));
    EXPECT_TRUE(quest.CompleteEventStep().empty());
}

// An event that ends before the player reached the post (a creature struck
// from outside the area) reaches it first, so the step completed is one of
// the active goal's; without a quest nothing is sent.
TEST(DemoQuestTest, TheEventsStepReachesThePostFirstAndNoQuestSendsNothing) {
    CDemoQuest quest(DEMO_QUEST_DATA_ID, 0);
    // The first four are what ReachPost sends: step 1 completed, goal 2 set and the states of
    // steps 2 and 3. The last completes step 2. The two completions share a name, so their places
    // in the list tell them apart.
    EXPECT_EQ(DemoMsgNames(quest.CompleteEventStep()),
              (std::vector<std::string>{"QuestCompleteStep(201)", "QuestSetGoal(199)", "QuestStepState(202)",
                                        "QuestStepState(202)", "QuestCompleteStep(201)"}));
    // The early end of the event has already moved the quest to its second goal, so entering the
    // area later must not set that goal again.
    EXPECT_TRUE(quest.ReachPost().empty());
    // A default quest has the id 0, which each of the calls below tests before anything else.
    CDemoQuest none;
    EXPECT_FALSE(none.IsPresent());
    EXPECT_TRUE(none.EntryMsgs().empty());
    EXPECT_TRUE(none.ReachPost().empty());
    EXPECT_TRUE(none.CompleteEventStep().empty());
}

// On entry the client hears the event with its coded banner and name and
// its level, the counter from 0 to the count, the event's objective and
// its marker (DemoWorldMapTest.cpp reads the marker).
TEST(DemoQuestTest, TheEventComesWithItsCounterOnEntry) {
    // With a start point of 0, 0 the event stays at the place its world line gives, so the results
    // show 1000.00 0.00.
    const CDemoEvent event(DemoQuestEvent(), 0.0f, 0.0f, DEMO_AGENT_EVENT_CREATURE);
    const DemoMsgOuts entry = event.EntryMsgs();
    EXPECT_EQ(DemoMsgNames(entry),
              (std::vector<std::string>{"EventAdded(286)", "ObjectiveCounter(409)", "EventObjectiveAdded(294)",
                                        "PositionMarker(367)"}));
    EXPECT_EQ(DemoQuestResults(entry),
              (std::vector<std::string>{"ok event 7 Thornling Trouble level 11 at 1000.00 0.00 radius 400",
                                        "ok objective 1 counter 0 of 3", "ok event 7 objective 1",
                                        "ok marker 4 event at 1000.00 0.00"}));
    ASSERT_EQ(entry.size(), 4u);
    // The fields in their order on the wire: the event's id, the banner, the name, the level as a
    // byte, then a zero byte and a zero varint. The banner comes before the name; swapping the two
    // would still make a well-formed message, so only this compare shows it.
    EXPECT_EQ(entry[0].message.Bytes(), DemoQuestBytes(CDemoMsgWriter(286)
                                                           .Varint(7)
                                                           .String(DemoQuestCoded(61513))
                                                           .String(DemoQuestCoded(61510))
                                                           .Byte(11)
                                                           .Byte(0)
                                                           .Varint(0)));
    // The counter starts at 0 and its goal is 3, the count of the event's line. Objective 1 is the
    // id that message 294 then ties to event 7.
    EXPECT_EQ(entry[1].message.Bytes(), DemoQuestBytes(CDemoMsgWriter(409)
                                                           .Varint(1)
                                                           .String(DemoQuestCoded(61512))
                                                           .Varint(0)
                                                           .Varint(3)
                                                           .Varint(0)
                                                           .Varint(0)));
    EXPECT_EQ(entry[2].message.Bytes(), DemoQuestBytes(CDemoMsgWriter(294).Varint(7).Varint(1)));
    // Each text is a valid coded text that fits the messages' strings with
    // its terminator.
    for (const uint32_t textId : {DEMO_EVENT_TEXT_BANNER, DEMO_EVENT_TEXT_NAME, DEMO_EVENT_TEXT_COUNTER}) {
        const std::u16string coded = DemoEventCodedText(textId);
        ASSERT_FALSE(coded.empty()) << textId;
        EXPECT_TRUE(TextValidateCoded(coded.c_str()));
        EXPECT_LT(coded.size(), size_t(EVENT_MSG_TEXT_CHARS));
    }
    // An event made without a world line stays silent, as a quest without an id does.
    EXPECT_TRUE(CDemoEvent().EntryMsgs().empty());
}

// The event's messages, entry to end, are whole records of the client's
// event receive definitions.
TEST(DemoQuestTest, TheEventsMessagesAreTheClientsRecords) {
    CDemoEvent event(DemoQuestEvent(), 0.0f, 0.0f, DEMO_AGENT_EVENT_CREATURE);
    DemoMsgOuts messages = event.EntryMsgs();
    // The calls in the braces run from left to right, and each one works on the state the last one
    // left: the player enters, leaves and enters again, then the three creatures fall. The steps
    // are gathered in a list before the loop starts, so the messages are appended in that same
    // order.
    for (const DemoEventStep& step : {event.PlayerAt(1000.0f, 0.0f), event.PlayerAt(0.0f, 0.0f), event.PlayerAt(1000.0f, 0.0f),
                               event.Defeated(DEMO_AGENT_EVENT_CREATURE), event.Defeated(DEMO_AGENT_EVENT_CREATURE + 1),
                               event.Defeated(DEMO_AGENT_EVENT_CREATURE + 2)})
        messages.insert(messages.end(), step.messages.begin(), step.messages.end());
    // The client's event tables are registered before the channel is acquired and searched for
    // their entries.
    EvtCliMsgRegisterTables();
    uint32_t largest = 0;
    Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest);
    ASSERT_NE(channel, nullptr);
    unsigned events = 0;
    for (const DemoMsgOut& message : messages) {
        SCOPED_TRACE(message.name);
        const std::vector<uint8_t>& bytes = message.message.Bytes();
        uint16_t msgId = 0;
        // The first two bytes of a message are its id. They are copied out because a byte buffer
        // need not be aligned for a uint16_t.
        std::memcpy(&msgId, bytes.data(), sizeof(msgId));
        // The counter's and the marker's messages are not among the event definitions this test
        // reads, so they are passed over and not counted.
        if (msgId == OBJ_MSG_RECV_COUNTER_CREATE || msgId == OBJ_MSG_RECV_COUNTER_COUNT ||
            msgId == DEMO_WORLD_MAP_MSG_POSITION_MARKER)
            continue;
        ++events;
        const Msg::MsgRecvEntry* entry = Msg::MsgChannelFindRecv(channel, msgId);
        // Both the entry and its definition are needed below; a message without them ends the test
        // instead of following a null pointer.
        ASSERT_TRUE(entry && entry->defArray);
        // The definition is prepared before its defSize is read to size the record that the
        // message is unpacked into.
        MsgDefPrepare(entry->defArray);
        std::vector<uint8_t> record(entry->defArray->defSize);
        CMsgUnpackAllocator allocator;
        bool error = false;
        // Unpacking moves this pointer forward through the message. The later compare with the end
        // of the bytes depends on that: bytes left over would mean the server wrote more than the
        // client's definition reads.
        const uint8_t* at = bytes.data();
        EXPECT_TRUE(Msg::MsgUnpack(entry->defArray, &at, bytes.data() + bytes.size(), record.data(), &allocator, &error));
        EXPECT_FALSE(error);
        EXPECT_EQ(at, bytes.data() + bytes.size()) << "the whole message is the record";
    }
    Msg::MsgChannelRelease(channel);
    // Thirteen messages were gathered: four on entry, three for the moves, one for each of the
    // first two defeats and four for the last. Without the counter's creation, its three counts
    // and the marker, eight remain. The total also guards the loop against passing by having
    // skipped too much.
    EXPECT_EQ(events, 8u) << "286, 294, 283, 287, 283, 280, 281 and 282; 409, 408 and the marker left out";
}

// Reported positions on the ground plane against the area around the
// centre (the start point's place added): coming inside activates, going
// outside deactivates, staying on a side sends nothing; the first entry
// is told once. A position that is no number changes nothing.
TEST(DemoQuestTest, ThePlayersPositionsEnterAndLeaveTheEventsArea) {
    // The start point moves the centre to 1000 + 100 and 0 - 50, so 1100, -50, with radius 400. At
    // x 699 the distance is 401, outside; at 700 it is exactly 400, which counts as inside. At y
    // 351 it is 401, outside again, and at 349 it is 399, inside. The row with the NaN stands
    // between an inside and an outside position: if it counted as leaving, the row at 351 would
    // have nothing left to send.
    CDemoEvent event(DemoQuestEvent(), 100.0f, -50.0f, DEMO_AGENT_EVENT_CREATURE);
    const struct {
        float x, y;
        const char* sent;  // empty: nothing
        bool firstEntry;
    } steps[] = {
        {0.0f, 0.0f, "", false},
        {699.0f, -50.0f, "", false},
        {700.0f, -50.0f, "ok event 7 the player at 700.00 -50.00 inside its area", true},
        {1100.0f, 300.0f, "", false},
        {1100.0f, std::nanf(""), "", false},
        {1100.0f, 351.0f, "ok event 7 the player at 1100.00 351.00 left its area", false},
        {1100.0f, 349.0f, "ok event 7 the player at 1100.00 349.00 inside its area", false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.x) + " " + std::to_string(s.y));
        // The rows are one walk with one event, not separate cases: what a position sends depends
        // on the side the rows before it left the player on.
        const DemoEventStep step = event.PlayerAt(s.x, s.y);
        // True in one row only. The later return into the area is announced but is no first entry.
        EXPECT_EQ(step.firstEntry, s.firstEntry);
        EXPECT_FALSE(step.ended);
        if (!*s.sent) {
            EXPECT_TRUE(step.messages.empty());
            continue;
        }
        ASSERT_EQ(step.messages.size(), 1u);
        EXPECT_EQ(step.messages[0].result, s.sent);
        // The expected text also decides which message is due: 283 when it says inside, 287
        // otherwise. Both carry only the event's id.
        const bool inside = std::string(s.sent).find("inside") != std::string::npos;
        EXPECT_EQ(step.messages[0].name, inside ? "EventActivated(283)" : "EventDeactivated(287)");
        EXPECT_EQ(step.messages[0].message.Bytes(), DemoQuestBytes(CDemoMsgWriter(inside ? 283 : 287).Varint(7)));
        EXPECT_EQ(event.IsInside(), inside);
    }
}

// Each defeat of one of the event's creatures counts once; another agent
// counts nothing. The third brings the announcement, the notice and the
// end; afterwards neither defeats nor positions send anything.
TEST(DemoQuestTest, TheCreaturesDefeatsCountUpToTheEventsEnd) {
    CDemoEvent event(DemoQuestEvent(), 0.0f, 0.0f, DEMO_AGENT_EVENT_CREATURE);
    // The player is put inside the area first. Without this the check after the end, that leaving
    // sends nothing, would pass even for an event that still reported positions.
    ASSERT_EQ(event.PlayerAt(1000.0f, 0.0f).messages.size(), 1u);
    const uint32_t first = DEMO_AGENT_EVENT_CREATURE;
    // The event's creatures have the ids first to first + 2, so first - 1 and first + 3 test both
    // edges of that range. The three fall out of order, and first + 1 and first + 2 are each
    // reported twice; the count goes 1, 2, 3 and a repeat adds nothing.
    const struct {
        uint32_t agentId;
        unsigned count;  // after the defeat; 0: nothing sent
    } defeats[] = {
        {DEMO_AGENT_CREATURE, 0}, {first - 1, 0}, {first + 3, 0}, {first + 1, 1},
        {first + 1, 0},           {first, 2},     {first + 2, 3}, {first + 2, 0},
    };
    for (const auto& d : defeats) {
        SCOPED_TRACE(d.agentId);
        const DemoEventStep step = event.Defeated(d.agentId);
        if (!d.count) {
            EXPECT_TRUE(step.messages.empty());
            continue;
        }
        ASSERT_FALSE(step.messages.empty());
        EXPECT_EQ(step.messages[0].name, "ObjectiveCount(408)");
        EXPECT_EQ(step.messages[0].result, "ok objective 1 count " + std::to_string(d.count) + " of 3 (agent " +
                                               std::to_string(d.agentId) + " defeated)");
        EXPECT_EQ(step.messages[0].message.Bytes(), DemoQuestBytes(CDemoMsgWriter(408).Varint(1).Varint(d.count)));
        // The end is reported by the step whose defeat brings the count to the event's 3, not by
        // the one after it.
        EXPECT_EQ(step.ended, d.count == 3);
        EXPECT_EQ(event.GetCount(), d.count);
        // The first two defeats send the count alone. Only the third goes on to the checks of the
        // announcement, the notice and the end.
        if (d.count < 3) {
            EXPECT_EQ(step.messages.size(), 1u);
            continue;
        }
        // The names are compared before the size is asserted, so a wrong list is printed in full
        // before the test stops.
        EXPECT_EQ(DemoMsgNames(step.messages),
                  (std::vector<std::string>{"ObjectiveCount(408)", "EventAnnouncement(280)", "EventNotice(281)",
                                            "EventEnded(282)"}));
        ASSERT_EQ(step.messages.size(), 4u);
        // The same values appear in the bytes below, in this order: experience 350, coins 120 and
        // karma 40 as varints, then participation 3 and success 1 as single bytes.
        EXPECT_EQ(step.messages[1].result, "ok event 7 experience 350 coins 120 karma 40 participation 3 success");
        EXPECT_EQ(step.messages[1].message.Bytes(),
                  DemoQuestBytes(CDemoMsgWriter(280).Varint(7).Varint(350).Varint(120).Varint(40).Byte(3).Byte(1)));
        EXPECT_EQ(step.messages[2].message.Bytes(), DemoQuestBytes(CDemoMsgWriter(281).Varint(7)));
        EXPECT_EQ(step.messages[3].message.Bytes(), DemoQuestBytes(CDemoMsgWriter(282).Varint(7).Byte(1)));
    }
    EXPECT_TRUE(event.IsEnded());
    EXPECT_TRUE(event.PlayerAt(0.0f, 0.0f).messages.empty()) << "no leaving after the end";
    EXPECT_TRUE(event.PlayerAt(1000.0f, 0.0f).messages.empty());
}

// The event's creatures join the fight as agents of their own after the
// missiles'; three hits of the first weapon skill defeat one of the demo
// lines' (health 300), two do not.
TEST(DemoQuestTest, TheEventsCreaturesFightAsAgentsOfTheirOwn) {
    const DemoWorldEvent lines = DemoQuestEvent();
    // One creature of the world's own and the event's three make four. The world's creature comes
    // first under its own id; the event's follow the order of their lines from
    // DEMO_AGENT_EVENT_CREATURE on.
    CDemoCombat combat({DemoWorldCreature{"Thornback", 300.0f, 90.0f, 480, 40, 2000}}, lines.creatures);
    ASSERT_EQ(combat.GetCreatures().size(), 4u);
    EXPECT_EQ(combat.GetCreatures()[0].agentId, uint32_t(DEMO_AGENT_CREATURE));
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_NE(combat.Find(DEMO_AGENT_EVENT_CREATURE + i), nullptr) << i;
        EXPECT_EQ(combat.Find(DEMO_AGENT_EVENT_CREATURE + i)->creature, lines.creatures[i]);
    }
    // One point in time serves all the hits, so the outcome does not depend on how fast the test
    // runs, and hits at the same instant must be accepted.
    const auto now = CDemoCombat::Clock::now();
    DemoCombatHit hit;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(combat.Hit(DEMO_AGENT_EVENT_CREATURE, now, &hit));
        // Of the creature's 300 health the first two hits must leave some and the third must leave
        // none. A change of the skill's damage or of the creature's health in the world lines can
        // break this.
        EXPECT_EQ(hit.defeated, i == 2) << i;
    }
    EXPECT_FALSE(combat.Hit(DEMO_AGENT_EVENT_CREATURE, now, &hit)) << "a defeated creature takes no hits";
}

// The demo content holds the quest with the server's goals, steps, level
// and texts, the event with its level, texts, area and a counter of three,
// the watch post's task and the markers the quest manager and the event
// frames name; the texts the tracker shows are the client's strings.
TEST(DemoQuestTest, TheDemoContentHoldsTheQuestEventTaskAndMarkers) {
    // Declared before the packs, so it is destroyed after them. Both stay in scope for the whole
    // test, which reads the definitions through pointers.
    CContentTestThreadContext thread;
    const CContentTestBuiltPacks packs(KX_CONTENT_PACK_DEMO_DIR,
                                       std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/ContentKey.txt");
    ASSERT_TRUE(packs.Loaded());
    const Content::CContext* content = CnContextGet();
    // The cast is not checked at run time, so the type number passed to the lookup and the
    // interface named here have to belong together.
    const auto* quest = static_cast<const Content::IQuestDef*>(content->FindByDataId(27, DEMO_QUEST_DATA_ID));
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->GetLevel(), int32_t(DEMO_QUEST_LEVEL));
    EXPECT_EQ(quest->GetTextName(), uint32_t(DEMO_QUEST_TEXT_NAME));
    const std::vector<DemoQuestGoal>& goals = DemoQuestGoals();
    ASSERT_EQ(quest->GetGoalCount(), goals.size());
    // Gathers text ids with the words expected for them. The entries grow along the test and are
    // looked up together in the client's table at its end.
    std::vector<std::pair<uint32_t, std::string>> shown = {{DEMO_QUEST_TEXT_NAME, "The Watch Post"}};
    // Goals and steps are matched by position, so the content must list them in the order of
    // DemoQuestGoals. The counts are asserted first, which keeps the indexes within both sides.
    for (uint32_t g = 0; g < goals.size(); ++g) {
        SCOPED_TRACE(goals[g].name);
        const Content::IQuestGoal* goal = quest->GetGoal(g);
        EXPECT_EQ(goal->GetId(), int32_t(goals[g].id));
        EXPECT_EQ(goal->GetTextActive(), goals[g].textActive);
        EXPECT_EQ(goal->GetTextComplete(), goals[g].textComplete);
        ASSERT_EQ(goal->GetStepCount(), goals[g].steps.size());
        for (uint32_t s = 0; s < goals[g].steps.size(); ++s) {
            const Content::IQuestStep* step = goal->GetStep(s);
            EXPECT_EQ(step->GetId(), int32_t(goals[g].steps[s].id));
            EXPECT_EQ(step->GetTextName(), goals[g].steps[s].textName);
            EXPECT_EQ(step->GetFlags(), 0u) << "every step shown";
            const char* name = goals[g].steps[s].name;
            ASSERT_FALSE(step->GetShortName().IsNull());
            // The server's name is widened character by character, which gives the right text only
            // while the names are plain ASCII.
            EXPECT_EQ(std::u16string(step->GetShortName().GetStr()), std::u16string(name, name + strlen(name)));
        }
    }
    shown.insert(shown.end(), {{61501, "Reach the watch post on the valley road."},
                               {61503, "Reach the watch post"},
                               {61504, "Help the watch drive the thornlings off."},
                               {61506, "Drive off the thornlings"},
                               {61507, "Report to the watch captain"}});

    const auto* event = static_cast<const Content::IEventDef*>(
        content->FindTyped(70, CStrPtr::Make(u"Kx2.Common.Event.Thornling Trouble")));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetLevel(), int32_t(DEMO_EVENT_LEVEL));
    EXPECT_EQ(event->GetTextName(), uint32_t(DEMO_EVENT_TEXT_NAME));
    ASSERT_NE(event->GetLocation(), nullptr);
    const Content::ILocationSphere* area = event->GetLocation()->GetLocationSphere();
    ASSERT_NE(area, nullptr);
    const DemoWorldEvent lines = DemoQuestEvent();
    // The content's sphere must agree with the world lines: centre 1000, 0 and radius 400. Whoever
    // moves the event has to change both, or the server's area and the content's would differ. The
    // floats can be compared exactly because these are whole numbers.
    EXPECT_EQ(area->GetCenter()->v[0], lines.x);
    EXPECT_EQ(area->GetCenter()->v[1], lines.y);
    EXPECT_EQ(area->GetRadius(), float(lines.radius));
    ASSERT_EQ(event->GetEventObjectiveCount(), 1u);
    const Content::IObjectiveCounter* counter = event->GetEventObjective(0)->GetObjective()->GetObjectiveCounter();
    ASSERT_NE(counter, nullptr);
    // The goal of the content's counter is the count in the event's line, 3, which the server also
    // sends as the counter's goal on entry.
    EXPECT_EQ(counter->GetCountGoal(), int32_t(lines.count));
    EXPECT_EQ(counter->GetTextName(), uint32_t(DEMO_EVENT_TEXT_COUNTER));
    shown.insert(shown.end(), {{DEMO_EVENT_TEXT_NAME, "Thornling Trouble"},
                               {DEMO_EVENT_TEXT_BANNER, "Watch Post"},
                               {DEMO_EVENT_TEXT_COUNTER, "Thornlings driven off"}});

    const auto* task = static_cast<const Content::ITaskSubRegionCommonDef*>(content->FindByDataId(35, 1));
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetLevel(), int32_t(DEMO_EVENT_LEVEL));
    EXPECT_NE(content->FindTyped(110, CStrPtr::Make(u"Kx2.Common.Event.Watch Post Region")), nullptr);
    // The markers are looked up by their full names, so a renamed one fails here. The failure text
    // gives the name's length because a UTF-16 string cannot be written to a char stream.
    for (const char16_t* marker : {u"Kx2.Common.Marker.Marker Quest Target MAP ONLY",
                                   u"Kx2.Common.Marker.Marker Quest Redirector",
                                   u"Kx2.Common.Marker.Marker Event Escort Location",
                                   u"Kx2.Common.Marker.Marker Event Watch Post"})
        EXPECT_NE(content->FindTyped(88, CStrPtr::Make(marker)), nullptr) << std::u16string(marker).size();

    const std::vector<uint8_t> strings = TestReadFile(std::string(KX_SOURCE_DIR) + "/Apps/TextPack/Tables/Client.txt");
    const std::string text(strings.begin(), strings.end());
    for (const auto& [textId, words] : shown)
        EXPECT_NE(text.find("string\t" + std::to_string(textId) + "\ten\tplain\t" + words + "\n"), std::string::npos)
            << words;
}
