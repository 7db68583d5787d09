/*
 * Feeds typed lines to the command processor and checks three outcomes: the return value, the
 * calls recorded by the test host and the messages caught in place of the server connection. A
 * result of 0 leaves the line to the chat, while 1 means the processor dealt with it, even if
 * nothing visible followed. Both recorders are emptied by Take, so a loop can run many lines
 * through one fixture. Further tests cover channel prefixes, the status toggle and the listener
 * list.
 */
#include "Game/Comm/CommCli.h"

#include "Game/Comm/CommCliTestUtil.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Both members install themselves globally when built and withdraw when destroyed, so every test
// starts with a fresh host and an empty message list.
class CommCliTest : public CTestPropContext {
protected:
    CCommTestHost m_host;
    CCommTestMessages m_sent;
};

TEST_F(CommCliTest, EachLineIsCarriedOutHereLeftToTheChatOrSentToTheServer) {
    // Each row gives a line, whether the account is staff, and the expected result, host calls and
    // messages. "/.lod" appears twice: without staff it goes to the server, with staff it is
    // carried out here. Unknown words, and even a bare "/", go to the server, while "/invite"
    // without a name or a selected player ends with result 1 and no call.
    const struct {
        const char16_t* line;
        bool staff;
        uint32_t result;
        Lines calls;
        Lines sent;
    } cases[] = {
        {u"hello there", false, 0, {}, {}},
        {u"/say hello", false, 0, {}, {}},
        {u"/S hello", false, 0, {}, {}},
        {u"/w Brannoc hi", false, 0, {}, {}},
        {u"/r", false, 0, {}, {}},
        {u"/age", false, 1, {}, {"76 55 /age"}},
        {u"/deaths of mine", false, 1, {}, {"76 55 /deaths of mine"}},
        {u"/nosuchword x", false, 1, {}, {"76 55 /nosuchword x"}},
        {u"/", false, 1, {}, {"76 55 /"}},
        {u"/ say", false, 1, {}, {"76 55 / say"}},
        {u"/.chatDump", false, 1, {}, {"76 55 /.chatDump"}},
        {u"/.lod", false, 1, {}, {"76 55 /.lod"}},
        {u"/.lod", true, 1, {"lod"}, {}},
        {u"/.return", true, 1, {"return"}, {}},
        {u"/bug", false, 1, {"bug report"}, {}},
        {u"/\"bug\" now", false, 1, {"bug report"}, {}},
        {u"/invite Bob", false, 1, {"invite Bob"}, {}},
        {u"/invite   Bob Two", false, 1, {"invite Bob Two"}, {}},
        {u"/join Bob", false, 1, {"join Bob"}, {}},
        {u"/invite", false, 1, {}, {}},
        {u"/leave", false, 1, {"leave"}, {}},
        {u"/kick Bob", false, 1, {}, {}},
        {u"/.shout all hands", true, 1, {"send 9 all hands"}, {}},
        {u"/.sh", true, 1, {}, {}},
        {u"/wiki", false, 1, {"open https://wiki.corvanth.com/wiki/Main_Page"}, {}},
    };
    // A value other than the default 0, so the "76 55" rows prove that the selection is sent
    // along.
    m_host.selectionAgentId = 55;
    for (const auto& c : cases) {
        m_host.staff = c.staff;
        EXPECT_EQ(CommCliProcess(c.line), c.result) << CommTestNarrow(c.line);
        // Take empties the list, so a call left over from one row can't satisfy or spoil the next.
        EXPECT_EQ(m_host.Take(), c.calls) << CommTestNarrow(c.line);
        EXPECT_EQ(m_sent.Take(), c.sent) << CommTestNarrow(c.line);
    }
}

TEST_F(CommCliTest, KickGoesToTheServerOnlyOnACompetitiveMapThatIsNoLobby) {
    // The row missing here, a lobby on a map that isn't PvP, isn't covered. No selection is set,
    // hence the agent id 0 in the sent message.
    const struct {
        bool pvpMap;
        bool lobby;
        Lines sent;
    } cases[] = {
        {false, false, {}},
        {true, true, {}},
        {true, false, {"76 0 /kick Bob"}},
    };
    for (const auto& c : cases) {
        m_host.pvpMap = c.pvpMap;
        m_host.pvpLobby = c.lobby;
        // The result is 1 in each row: a kick that isn't sent is still used up and doesn't fall
        // through to the chat.
        EXPECT_EQ(CommCliProcess(u"/kick Bob"), 1u);
        EXPECT_EQ(m_sent.Take(), c.sent) << c.pvpMap << c.lobby;
    }
}

TEST_F(CommCliTest, InviteAndJoinWithoutANameTakeTheSelectedPlayer) {
    m_host.hasSelectedPlayer = true;
    // The host writes just data1 of the id, so this one field is enough to recognise the player.
    m_host.selectedUser.data1 = 42;
    CommCliProcess(u"/invite");
    CommCliProcess(u"/join");
    EXPECT_EQ(m_host.Take(), (Lines{"invite id 42", "join id 42"}));
}

TEST_F(CommCliTest, TheWikiSearchesForTheArgument) {
    CommCliProcess(u"/wiki sun steel");
    const Lines calls = m_host.Take();
    // Stops the test before calls[0] is read from an empty list.
    ASSERT_EQ(calls.size(), 1u);
    // Looks for the joined words alone, "sun steel" having become "sun+steel", so the rest of the
    // address may change without breaking the test.
    EXPECT_NE(calls[0].find("sun+steel"), std::string::npos) << calls[0];
}

class CCommTestListener final : public ICommNotify {
public:
    void OnCommStateChanged() override { ++changes; }
    int changes = 0;
};

// The host starts with status 2, so the first command sets 3 and the second, by another name for
// the same command, sets 2 again. That works because the host stores what SetStatus gives it.
TEST_F(CommCliTest, LookingForGroupSwitchedTwiceReturnsToOnline) {
    CCommTestListener listener;
    CommAddNotify(&listener);
    CommCliProcess(u"/lfg");
    CommCliProcess(u"/lookingforgroup");
    // The listener is a local object and must leave the list before it goes out of scope.
    CommRemoveNotify(&listener);
    EXPECT_EQ(m_host.Take(), (Lines{"status 3", "status 2"}));
    // Two switches are expected to bring one notification, not two.
    EXPECT_EQ(listener.changes, 1);
    EXPECT_EQ(m_host.status, 2u);
}

TEST_F(CommCliTest, LookingForGroupWithoutAClientUserDoesNothing) {
    m_host.hasClientUser = false;
    // The command still counts as handled, so "/lfg" isn't said aloud in the chat.
    EXPECT_EQ(CommCliProcess(u"/lfg"), 1u);
    EXPECT_EQ(m_host.Take(), Lines{});
}

TEST_F(CommCliTest, AServerCommandIsCutTo200Characters) {
    // Five characters plus 300 make 305, well past the limit.
    const std::u16string line = u"/age " + std::u16string(300, u'x');
    EXPECT_EQ(CommCliProcess(line.c_str()), 1u);
    const Lines sent = m_sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    // 199 characters arrive, the 200th place being the terminator's; 0 is the default selection.
    EXPECT_EQ(sent[0], "76 0 " + CommTestNarrow(line.substr(0, 199).c_str()));
}

TEST_F(CommCliTest, AFormattedLineIsProcessedLikeATypedOne) {
    EXPECT_EQ(CommCliProcessFormat(u"/invite %s", u"Bob"), 1u);
    EXPECT_EQ(m_host.Take(), Lines{"invite Bob"});
    // Null and empty lines are both left alone with result 0, not sent to the server as a bare "/"
    // is.
    EXPECT_EQ(CommCliProcess(nullptr), 0u);
    EXPECT_EQ(CommCliProcess(u""), 0u);
}

TEST_F(CommCliTest, ChannelPicksNameTheChannelAndTheRestOfTheLine) {
    // The rest starts after the spaces that follow the word, so "/say  two words" gives "two
    // words", and it is an empty string when nothing follows. A whisper keeps the name in the
    // rest: "/tell Brannoc hi" gives "Brannoc hi". Lines that pick nothing expect a null rest.
    const struct {
        const char16_t* line;
        bool pick;
        ECommChannelPick kind;
        uint32_t channel;
        const char16_t* rest;
    } cases[] = {
        {u"/g hello", true, COMM_CHANNEL_PICK_CHANNEL, 6, u"hello"},
        {u"/say  two words", true, COMM_CHANNEL_PICK_CHANNEL, 8, u"two words"},
        {u"/party", true, COMM_CHANNEL_PICK_CHANNEL, 10, u""},
        {u"/d x", true, COMM_CHANNEL_PICK_CHANNEL, 11, u"x"},
        {u"/team x", true, COMM_CHANNEL_PICK_CHANNEL, 12, u"x"},
        {u"/reply x", true, COMM_CHANNEL_PICK_REPLY, 0, u"x"},
        {u"/tell Brannoc hi", true, COMM_CHANNEL_PICK_WHISPER, 0, u"Brannoc hi"},
        {u"/age", false, COMM_CHANNEL_PICK_NONE, 0, nullptr},
        {u"say hi", false, COMM_CHANNEL_PICK_NONE, 0, nullptr},
    };
    for (const auto& c : cases) {
        // Filled with values no row expects together, so the checks fail if a field is left
        // unwritten, also when the function returns false.
        CommChannelPick pick = {COMM_CHANNEL_PICK_WHISPER, 99, u"stale"};
        EXPECT_EQ(CommCliGetChannelPick(c.line, &pick), c.pick) << CommTestNarrow(c.line);
        EXPECT_EQ(pick.kind, c.kind) << CommTestNarrow(c.line);
        EXPECT_EQ(pick.channel, c.channel) << CommTestNarrow(c.line);
        // A null rest needs its own check, since building a string from a null pointer is
        // undefined.
        if (c.rest)
            EXPECT_EQ(std::u16string(pick.rest), c.rest) << CommTestNarrow(c.line);
        else
            EXPECT_EQ(pick.rest, nullptr);
    }
}

// After two adds a single remove must leave nothing behind, which shows that the second add was
// ignored.
TEST_F(CommCliTest, AListenerIsListedOnce) {
    CCommTestListener listener;
    CommAddNotify(&listener);
    CommAddNotify(&listener);
    EXPECT_TRUE(CommHasNotify(&listener));
    CommRemoveNotify(&listener);
    EXPECT_FALSE(CommHasNotify(&listener));
}

}  // namespace
