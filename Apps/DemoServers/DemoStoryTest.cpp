// The demo game server's story: its world description lines, the
// captain's remark, the conversation his interaction opens (each compact
// message read field by field as its layout has it), the responses' ends,
// the script trace sent once, and the map cinematic read by the client's
// own handler, with its replay after the close.

#include "Apps/DemoServers/DemoMsgTestUtil.h"
#include "Apps/DemoServers/DemoPlayer.h"
#include "Apps/DemoServers/DemoStory.h"
#include "Apps/DemoServers/DemoWorld.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/MapLayout/Cli/MlCliContextInt.h"
#include "Game/MapLayout/Cli/MlCliMsg.h"
#include "Game/Net/GcConn.h"
#include "Tests/AssertCatcher.h"
#include "Tests/MsgTestDispatch.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A parse error is reported with EXPECT, so the test carries on with whatever the world holds; the
// error text goes into the failure message.
DemoWorldStory DemoStoryTestLines(const std::string& lines) {
    DemoWorld world;
    std::string error;
    EXPECT_TRUE(DemoWorldParse(lines, &world, &error)) << error;
    return world.story;
}

// A compact message read field by field: dwords, bytes and texts (a
// length in characters, then the characters).
class CDemoStoryCompact {
public:
    // Takes its own copy of the bytes and reads the id at once, so the first Dword or Byte call of
    // a test starts at the first field. Reads must follow the order of the layout, since each one
    // moves m_at.
    explicit CDemoStoryCompact(const DemoMsgOut& out) : m_wire(out.message.Bytes()) { m_id = Take<uint16_t>(); }
    uint16_t Id() const { return m_id; }
    uint32_t Dword() { return Take<uint32_t>(); }
    uint8_t Byte() { return Take<uint8_t>(); }
    float Float() { return Take<float>(); }
    // Reads as many units as the leading count says. If the count runs past the message, the
    // missing units come back as zeros and AtEnd turns false.
    std::u16string Text() {
        const uint16_t chars = Take<uint16_t>();
        std::u16string text;
        for (uint16_t i = 0; i < chars; ++i)
            text += char16_t(Take<uint16_t>());
        return text;
    }
    // Checks both directions: bytes left over mean the message is longer than its layout, and
    // m_bad means a read went past its end.
    bool AtEnd() const { return m_at == m_wire.size() && !m_bad; }

private:
    template <class T>
    T Take() {
        T value{};
        // A read that does not fit consumes nothing, returns zero and sets m_bad for good, so a
        // later AtEnd fails even if smaller reads then reach the end exactly.
        if (m_at + sizeof(T) > m_wire.size()) {
            m_bad = true;
            return value;
        }
        std::memcpy(&value, m_wire.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }

    std::vector<uint8_t> m_wire;
    size_t m_at = 0;
    uint16_t m_id = 0;
    bool m_bad = false;
};

// The client's record of a request as its stream unpacks it.
std::vector<uint8_t> DemoStoryRecord(uint16_t msgId, const std::vector<uint32_t>& dwords) {
    // Starts with the id's two bytes and appends each dword without padding, as
    // CDemoStory::Receive expects. Two dwords give 2 + 4 + 4 = 10 bytes, with the second at offset
    // 6.
    std::vector<uint8_t> record(sizeof(msgId));
    std::memcpy(record.data(), &msgId, sizeof(msgId));
    for (const uint32_t value : dwords) {
        const size_t at = record.size();
        record.resize(at + 4);
        std::memcpy(record.data() + at, &value, 4);
    }
    return record;
}

TEST(DemoStoryWorldTest, TheLinesReadAndWriteBack) {
    const DemoWorldStory story = DemoStoryTestLines("story-npc = 150 -40\nmap-cinematic = 8000 30000\n");
    EXPECT_TRUE(story.npc.placed);
    EXPECT_EQ(story.npc.x, 150.0f);
    EXPECT_EQ(story.npc.y, -40.0f);
    EXPECT_TRUE(story.tourPlaced);
    EXPECT_EQ(story.tourMs, 8000u);
    EXPECT_EQ(story.replayMs, 30000u);
    DemoWorld world;
    world.story = story;
    DemoWorld again;
    std::string error;
    // Formats the story and parses it again, so the writer and the reader are checked against each
    // other as well as against the values above.
    ASSERT_TRUE(DemoWorldParse(DemoWorldFormat(world), &again, &error)) << error;
    EXPECT_EQ(again.story, story);
    // The second number is optional; left out, it reads as 0, which turns the replay off.
    EXPECT_EQ(DemoStoryTestLines("map-cinematic = 500\n").replayMs, 0u);
}

// Each row breaks one rule: a line given twice, a position out of range, a time too large, too
// many numbers, or a word in place of a number.
TEST(DemoStoryWorldTest, BadLinesAreRefused) {
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"story-npc = 1 2\nstory-npc = 3 4\n", "story-npc stands twice"},
        {"story-npc = 9000 0\n", "story-npc is x y from -6144 to 6144"},
        {"map-cinematic = 1\nmap-cinematic = 2\n", "map-cinematic stands twice"},
        {"map-cinematic = 100000\n", "map-cinematic is the milliseconds"},
        {"map-cinematic = 1 2 3\n", "map-cinematic is the milliseconds"},
        {"map-cinematic = soon\n", "map-cinematic is the milliseconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh world for each row, so that "stands twice" can only come from the row's own text
        // and not from an earlier one.
        DemoWorld world;
        std::string error;
        EXPECT_FALSE(DemoWorldParse(c.text, &world, &error));
        // Looks for the reason anywhere in the error, so the parser may add other words around it.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Gives each test a story on the captain's map and a fixed starting time. The story takes the time
// as a parameter, so the tests step through seconds of it without sleeping.
class DemoStoryTest : public CTestPropContext {
protected:
    // By default the captain is placed, the tour is due 1000 ms after Enter and its state 5000 ms
    // after the close. Passing a single line leaves the other part of the story out.
    CDemoStory Story(const std::string& lines = "story-npc = 150 -40\nmap-cinematic = 1000 5000\n") {
        return CDemoStory(DemoStoryTestLines(lines), DEMO_STORY_MAP);
    }
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

TEST_F(DemoStoryTest, TheInteractionOpensTheConversationAndTracesOnce) {
    CDemoStory story = Story();
    const DemoReply first = story.Interact("Signal(16)");
    // The full order matters, as later checks pick messages by index: 0 start, 1 line, 2 and 3 the
    // responses, 4 line finished, 5 the remark, then the trace.
    EXPECT_EQ(DemoMsgNames(first.answers),
              (std::vector<std::string>{"ConversationStart(262)", "ConversationLine(264)", "ConversationResponse(260)",
                                        "ConversationResponse(260)", "ConversationLineFinished(265)",
                                        "SceneSpeech(474)", "ScriptHandler(478)",
                                        "ScriptCondition(476)", "ScriptConditionBlock(477)", "ScriptText(475)",
                                        "ScriptSleep(480)", "ScriptEnd(479)"}));
    // The remark reads whole by its layout.
    static MsgFieldDef s_say[] = {
        MsgFieldMake(MP_MSGID, 474),  MsgFieldMake(MP_BYTE),       MsgFieldMake(MP_BYTE),  MsgFieldMake(MP_VARINT),
        MsgFieldMake(MP_DWORD),       MsgFieldMake(MP_VARINT),     MsgFieldMake(MP_DWORD), MsgFieldMake(MP_DWORD),
        MsgFieldMake(MP_DWORD),       MsgFieldMake(MP_STRING, 512), MsgFieldMake(MP_STRING, 64), MsgFieldMake(MP_VARINT),
        MsgFieldMake(MP_END),
    };
    // The array is static so that the lambda can name it without a capture. The three position
    // floats and the seconds are declared as dwords, since they too are four bytes each.
    DemoMsgExpectLayouts({first.answers[5]}, [](uint16_t) { return static_cast<MsgFieldDef*>(s_say); });
    CDemoStoryCompact start(first.answers[0]);
    EXPECT_EQ(start.Id(), DEMO_STORY_MSG_START);
    EXPECT_EQ(start.Dword(), uint32_t(DEMO_STORY_NPC_AGENT));
    EXPECT_EQ(start.Dword(), uint32_t(DEMO_STORY_HANDLE));
    EXPECT_EQ(start.Dword(), uint32_t(DEMO_STORY_LINE));
    EXPECT_EQ(start.Byte(), 0);
    EXPECT_FALSE(start.Text().empty());
    EXPECT_TRUE(start.AtEnd());
    CDemoStoryCompact line(first.answers[1]);
    EXPECT_EQ(line.Dword(), uint32_t(DEMO_STORY_HANDLE));
    EXPECT_EQ(line.Dword(), uint32_t(DEMO_STORY_LINE));
    EXPECT_EQ(line.Dword(), 20000u);
    // The values of this float and the byte after it are not checked; the calls are needed to move
    // on to the next field.
    line.Float();
    line.Byte();
    EXPECT_EQ(line.Dword(), 0u);  // flags: the line has its text
    // Steps over the other three zero dwords that ConversationMsgs writes before the line's text.
    for (int i = 0; i < 3; ++i)
        line.Dword();
    line.Byte();
    EXPECT_FALSE(line.Text().empty());
    line.Dword();
    EXPECT_EQ(line.Dword(), uint32_t(DEMO_STORY_NPC_AGENT)) << "the speaker, for the portrait";
    EXPECT_FALSE(line.Text().empty());  // the speaker's name
    EXPECT_TRUE(line.Text().empty());
    EXPECT_TRUE(line.AtEnd());
    // Response 1 is answer 2 and response 2 is answer 3, because the start and the line come
    // before them.
    for (const uint32_t response : {1u, 2u}) {
        CDemoStoryCompact offer(first.answers[1 + response]);
        EXPECT_EQ(offer.Dword(), uint32_t(DEMO_STORY_HANDLE));
        EXPECT_EQ(offer.Dword(), uint32_t(DEMO_STORY_LINE));
        EXPECT_EQ(offer.Dword(), response);
        // A plain answer: no skill, no icon, no personality.
        EXPECT_EQ(offer.Dword(), 0u);
        EXPECT_EQ(offer.Dword(), 24u);
        EXPECT_EQ(offer.Dword(), 0u);
        EXPECT_EQ(offer.Dword(), 9u);
        EXPECT_EQ(offer.Byte(), 10);
        EXPECT_FALSE(offer.Text().empty());
        EXPECT_TRUE(offer.AtEnd());
    }
    CDemoStoryCompact finished(first.answers[4]);
    EXPECT_EQ(finished.Id(), DEMO_STORY_MSG_LINE_FINISHED);
    EXPECT_EQ(finished.Dword(), uint32_t(DEMO_STORY_HANDLE));
    EXPECT_EQ(finished.Dword(), uint32_t(DEMO_STORY_LINE));
    EXPECT_TRUE(finished.AtEnd());
    // The same story object is used again, so its trace counts as sent and only the conversation's
    // five messages remain.
    const DemoReply second = story.Interact("Signal(16)");
    EXPECT_EQ(second.answers.size(), 5u) << "the conversation again, without the remark and trace";
    // With no story-npc line the captain is not placed, and the result must begin with "refused";
    // rfind from position 0 tests just the start of the text.
    EXPECT_EQ(Story("map-cinematic = 10\n").Interact("AgentSignal(39)").result.rfind("refused", 0), 0u);
}

// The rows cover both offered answers, a response that was not offered and a handle that does not
// match.
TEST_F(DemoStoryTest, TheChosenResponseEndsTheConversation) {
    const struct {
        uint32_t handle;
        uint32_t response;
        std::vector<std::string> answers;
        bool refused;
    } cases[] = {
        {DEMO_STORY_HANDLE, DEMO_STORY_RESPONSE_HELP, {"ConversationEnd(266)", "LimitedCinematic(256)"}, false},
        {DEMO_STORY_HANDLE, DEMO_STORY_RESPONSE_LEAVE, {"ConversationEnd(266)"}, false},
        {DEMO_STORY_HANDLE, 3, {}, true},
        {2, DEMO_STORY_RESPONSE_HELP, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.response);
        // Each row needs its own story, since an accepted choice closes the conversation and would
        // make the next row fail.
        CDemoStory story = Story();
        story.Interact("Signal(16)");
        const std::vector<uint8_t> choose = DemoStoryRecord(DEMO_STORY_REQUEST_CHOOSE, {c.handle, c.response});
        const DemoReply reply = story.Receive(DEMO_STORY_REQUEST_CHOOSE, choose.data(), m_start);
        EXPECT_EQ(DemoMsgNames(reply.answers), c.answers);
        EXPECT_EQ(reply.result.rfind("refused", 0) == 0, c.refused) << reply.result;
        // Two answers occur only for the help response, so the limited cinematic is checked in
        // that row alone.
        if (c.answers.size() == 2) {
            static MsgFieldDef s_limited[] = {MsgFieldMake(MP_MSGID, 256), MsgFieldMake(MP_VARINT),
                                              MsgFieldMake(MP_VARINT), MsgFieldMake(MP_BYTE), MsgFieldMake(MP_END)};
            DemoMsgExpectLayouts({reply.answers[1]}, [](uint16_t) { return static_cast<MsgFieldDef*>(s_limited); });
            const std::vector<uint8_t>& wire = reply.answers[1].message.Bytes();
            // Skips the 2-byte id and compares the rest. Three bytes are enough as long as the
            // player id and the cinematic id each fit a one-byte varint; the last byte is the line
            // to start from.
            EXPECT_EQ(std::vector<uint8_t>(wire.begin() + 2, wire.end()),
                      (std::vector<uint8_t>{DEMO_PLAYER_ID, DEMO_STORY_LIMITED_CINEMATIC, 0}));
            // The conversation is over: a second choice is refused.
            EXPECT_EQ(story.Receive(DEMO_STORY_REQUEST_CHOOSE, choose.data(), m_start).result.rfind("refused", 0), 0u);
        }
    }
}

// No interaction comes first: these requests are answered with a log line whether or not a
// conversation is open.
TEST_F(DemoStoryTest, TheClientsEndsAreLogged) {
    CDemoStory story = Story();
    const std::vector<uint8_t> ended = DemoStoryRecord(DEMO_STORY_REQUEST_END, {1});
    EXPECT_EQ(story.Receive(DEMO_STORY_REQUEST_END, ended.data(), m_start).result, "ok handle 1");
    // Written by hand because the field is one byte, while DemoStoryRecord appends dwords. The id
    // 75 takes two bytes, low byte first, and the 1 says skipped.
    const uint8_t skipped[] = {DEMO_STORY_REQUEST_CINEMATIC_END, 0, 1};
    EXPECT_EQ(story.Receive(DEMO_STORY_REQUEST_CINEMATIC_END, skipped, m_start).result, "ok 1 (skipped)");
    EXPECT_EQ(DemoStoryClientName(DEMO_STORY_REQUEST_MAP_CLOSED), "MapCinematicClosed(9)");
}

// Without a captain there is nobody to talk to; off map 15 no tour.
TEST_F(DemoStoryTest, WithoutTheCaptainOrMap15ThereIsNoStory) {
    EXPECT_EQ(Story("map-cinematic = 10\n").Interact("Signal(16)").result.rfind("refused", 0), 0u);
    // Captain and cinematic are both given here, so map 16 alone is what keeps the story out.
    CDemoStory elsewhere(DemoStoryTestLines("story-npc = 1 1\nmap-cinematic = 0\n"), 16);
    EXPECT_FALSE(elsewhere.HasNpc());
    elsewhere.Enter(m_start);
    // Even a delay of 0 ms arms nothing off the story's map: the wait is -1, not 0.
    EXPECT_EQ(elsewhere.GetWaitMilliseconds(m_start), -1);
}

// The map cinematic as the client's own handler reads it, then its state
// again once the client closed it, once.
TEST_F(DemoStoryTest, TheMapCinematicComesOnTimeAndOnceMoreAfterItsClose) {
    CDemoStory story = Story();
    story.Enter(m_start);
    DemoMsgOuts tour;
    // At 0 ms the wait is 1000 and nothing is due; at 1000 it is 0 and the cinematic comes; at
    // 2000 it is -1, as the tour is sent once.
    DemoExpectTimeline(story, m_start, {{0, 1000, {}}, {1000, 0, {"MapCinematic(395)"}}, {2000, -1, {}}},
                       [&](const DemoMsgOuts& due) {
                           // Keeps the batch that held the cinematic, so that an empty one does
                           // not overwrite it.
                           if (!due.empty())
                               tour = due;
                       });
    // Stops the test here if the count is wrong, because tour[0] is read below.
    ASSERT_EQ(tour.size(), 1u);
    MlCliMsgRegisterTables();
    // Copies what it needs during the callback into plain numbers, so the checks afterwards do not
    // touch the cinematic. The first group is read only when there is one.
    struct CListener final : MapLayoutClient::IContextNotify {
        void OnMapCinematic(MapLayoutClient::IMapCinematic* cinematic, uint32_t state) override {
            groups = cinematic->GetCinematicGroupCount();
            objects = groups ? cinematic->GetCinematicGroup(0)->GetMapObjectCount() : 0;
            speaker = state;
        }
        unsigned groups = 0, objects = 0;
        uint32_t speaker = 0;
    } listener;
    MapLayoutClient::MlCliContextOwn()->AddNotify(&listener);
    {
        // The block ends the catcher's life right after the dispatch, so it does not cover the
        // checks that follow.
        CAssertCatcher noContentSectors;
        const std::vector<uint8_t>& wire = tour[0].message.Bytes();
        EXPECT_TRUE(MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size()));
    }
    EXPECT_EQ(listener.groups, 2u);
    // Counts the first group only, the village with objects 1 and 2; the road's single object is
    // not included.
    EXPECT_EQ(listener.objects, 2u);
    EXPECT_EQ(listener.speaker, uint32_t(DEMO_STORY_NPC_AGENT));
    // The listener lives on this test's stack, so it must be removed before the function returns,
    // or the context would keep a pointer to a dead object.
    MapLayoutClient::MlCliContextOwn()->RemoveNotify(&listener);
    MapLayoutClient::MlCliContextOwn()->Disconnect();
    // The id 9 as two bytes, low byte first; the request has no fields.
    const uint8_t closed[] = {DEMO_STORY_REQUEST_MAP_CLOSED, 0};
    // The replay counts from the close and not from the entry: closed at 3000 ms, it is due 8000
    // ms after m_start.
    const auto closedAt = m_start + std::chrono::milliseconds(3000);
    EXPECT_EQ(story.Receive(DEMO_STORY_REQUEST_MAP_CLOSED, closed, closedAt).result,
              "ok, its state again in 5000 ms");
    // The times are offsets from the close. At 4999 ms one millisecond is left, at 5000 the state
    // comes, and after that nothing is pending.
    DemoExpectTimeline(story, closedAt,
                       {{4999, 1, {}}, {5000, 0, {"MapCinematicState(26)"}}, {6000, -1, {}}},
                       [](const DemoMsgOuts&) {});
    // Sending the state has set replayMs to 0, so a second close gets the plain ok and arms
    // nothing.
    EXPECT_EQ(story.Receive(DEMO_STORY_REQUEST_MAP_CLOSED, closed, closedAt).result, "ok");
    EXPECT_EQ(story.GetWaitMilliseconds(closedAt), -1);
}

// The demo content holds what the story's messages name: the captain's
// species, the limited cinematic (its two roles, three lines and scene
// file, archive file 155970) and the human characters' chatter sets.
TEST(DemoStoryContentTest, TheDemoContentHoldsTheStorysDefinitions) {
    CContentTestThreadContext thread;
    const CContentTestBuiltPacks packs(KX_CONTENT_PACK_DEMO_DIR,
                                       std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/ContentKey.txt");
    // Everything below reads from the packs, so the test stops here if they did not load.
    ASSERT_TRUE(packs.Loaded());
    Content::CContext* content = CnContextGet();
    const Content::ISpeciesDef* captain = content->GetSpecies(DEMO_STORY_NPC_SPECIES);
    ASSERT_NE(captain, nullptr);
    // Ties the content to the messages: the species has the same name text that ConversationMsgs
    // sends as the speaker's name.
    EXPECT_EQ(captain->GetTextName(), uint32_t(DEMO_STORY_TEXT_NPC_NAME));
    const Content::ILimitedCinematicDef* talk = content->GetLimitedCinematic(DEMO_STORY_LIMITED_CINEMATIC);
    ASSERT_NE(talk, nullptr);
    // The player (role index 0) and the captain (1, the species), who
    // speaks the first line at the right of the player.
    ASSERT_EQ(talk->GetRoleCount(), 2u);
    // Compares pointers, so the role must refer to the very definition looked up above and not to
    // one that merely looks alike.
    EXPECT_EQ(talk->GetRole(1)->GetSpecies(), captain);
    EXPECT_EQ(talk->GetLineBlock(0)->GetRoleId(), 1);
    EXPECT_EQ(talk->GetLineBlock(0)->GetLeftSideActor()->GetRoleId(), 0);
    EXPECT_EQ(talk->GetLineBlock(0)->GetRightSideActor()->GetRoleId(), 1);
    EXPECT_EQ(talk->GetLimitedCinematicConditionCount(), 1u);
    // Asserted before block 2 is read, as that is the last valid index of three.
    ASSERT_EQ(talk->GetLineBlockCount(), 3u);
    EXPECT_EQ(talk->GetLineBlock(0)->GetTextLineDefault(), 61610u);
    EXPECT_EQ(talk->GetLineBlock(2)->GetCondition(), 0);
    const char16_t* theme = talk->GetFileTheme().GetStr();
    ASSERT_NE(theme, nullptr);
    // The file number is held in two characters, remainder first, each raised by 0x100 so that
    // neither can be zero and end the string. For 155969 the remainder by 0xFF00 is 25409, stored
    // as 25665, and the quotient is 2, stored as 258.
    EXPECT_EQ(std::u16string(theme), (std::u16string{char16_t(155969 % 0xFF00 + 0x100), char16_t(155969 / 0xFF00 + 0x100)}));
    for (const char16_t* name : {u"Kx2.Common.Chatter.Player Chatter - Human Female",
                                 u"Kx2.Common.Chatter.Player Chatter - Human Male"}) {
        // A static_cast does not check the type at run time and passes null through, so the
        // assertion below must come before the definition is used.
        const auto* chatter = static_cast<const Content::IChatterDef*>(content->FindTyped(56, CStrPtr::Make(name)));
        ASSERT_NE(chatter, nullptr);
        EXPECT_EQ(chatter->GetLineCount(), 2u);
    }
}

}  // namespace
