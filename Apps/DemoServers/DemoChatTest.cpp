// The game server's chat: the player's lines come back as the server's
// lines and the scripted player answers a second later; command lines,
// refused channels and the portal context's requests.

#include "Apps/DemoServers/DemoChat.h"
#include "Apps/DemoServers/DemoGame.h"
#include "Apps/DemoServers/DemoMsgClient.h"

#include "Engine/Text/Text.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// This one id is both the scripted account's user id and the sender expected in its answers, so an
// answer shown under another portal user fails the comparison.
constexpr Guid kDemoChatScriptedId = {0x3C5A9E10, 0x7B21, 0x4D4E, {0x9A, 0x0C, 0x2F, 0x6B, 0x81, 0xD4, 0xE5, 0xA7}};

// The demo account with Alda, the scripted Brannoc, and a keyed game
// connection of Alda's join.
struct DemoChatRig : DemoMsgClientWorld {
    DemoChatRig() {
        DemoGamePrepareTables();
        DemoAccount scripted;
        scripted.name = "brannoc@example.com";
        scripted.userId = kDemoChatScriptedId;
        scripted.scripted = true;
        scripted.portalName = "Brannoc.4821";
        scripted.characters.push_back(DemoCharacterMake(u"Brannoc"));
        world.accounts.push_back(scripted);
        store = std::make_unique<CDemoWorldStore>(world, std::string());
        join.character = u"Alda";
        join.mapId = 15;
        // Issue gets the join as it stands here, so the character and map are filled in first. The
        // key is then stored back into join, because the header that keys the connection in the
        // last step is built from it.
        join.joinKey = joins.Issue(join);
        server = std::make_unique<CDemoGameConnection>(
            1, DemoServiceContext{store.get(), &tokens, &log, &joins}, DemoMsgClientSink(&sent));
        client = std::make_unique<CDemoMsgClient>(server.get(), &sent);
        // This is EXPECT because gtest's fatal assertions cannot be used in a constructor. A
        // failed keying is recorded and the test body still runs.
        EXPECT_TRUE(client->Key(DemoMsgClientGameHeader(join)));
    }
    // With a wait of zero the text has to be in the log already, so these checks also hold the
    // server to logging before the call under test returns.
    bool Logged(const std::string& text) const { return log.WaitFor(text, std::chrono::milliseconds(0)); }

    // The order of these members matters: they are destroyed in reverse, so the client goes before
    // the server it points to, and both go before the sent bytes and the store whose addresses
    // they were given.
    std::unique_ptr<CDemoWorldStore> store;
    std::string sent;
    std::unique_ptr<CDemoGameConnection> server;
    std::unique_ptr<CDemoMsgClient> client;
};

// The two messages of a line as the client reads them.
std::vector<uint8_t> DemoChatExpected(uint8_t channel, const std::u16string& text, const std::u16string& name,
                                      const Guid& id) {
    // Builds the expected bytes independently of DemoChatLineMsgs. The message ids, the literal's
    // text id and the display type 17 are plain numbers here, so a changed constant in DemoChat.h
    // makes the comparisons fail.
    TextBuffer buffer;
    const char16_t* coded = TextBufferSetId(&buffer, 49787, TEXT_PARAM_LITERAL1, text.c_str(), TEXT_PARAM_END);
    EXPECT_TRUE(TextValidateCoded(coded));
    std::vector<uint8_t> bytes = CDemoMsgWriter(252).String(coded).Bytes();
    // The showing follows the text in the same byte string, so a server that sends the two
    // messages in the other order fails as well.
    const std::vector<uint8_t> show = CDemoMsgWriter(253).Byte(channel).Byte(17).String(name).Raw(&id, 16).Bytes();
    bytes.insert(bytes.end(), show.begin(), show.end());
    return bytes;
}

}  // namespace

TEST(DemoChatTest, ASayLineComesBackAtOnceAndTheScriptedPlayerAnswersASecondLater) {
    DemoChatRig rig;
    ASSERT_TRUE(rig.client->Send(CDemoMsgWriter(73).String(u"hello there").Byte(8)));
    EXPECT_EQ(rig.client->Received(), DemoChatExpected(8, u"hello there", u"Alda", rig.join.userId));
    // The log writes a space inside a field as "?", which is why the expected text reads
    // hello?there.
    EXPECT_TRUE(rig.Logged("game recv ChatLine(73) c1 ok channel 8 text=hello?there"));
    EXPECT_TRUE(rig.Logged("game send ChatShow(253) c1 ok channel 8 from Alda"));
    const int wait = rig.server->GetWaitMilliseconds();
    // The wait started at 1000 ms and has been running since the line was received. The lower
    // bound leaves a slow machine half a second before the check fails.
    EXPECT_GT(wait, 500);
    EXPECT_LE(wait, 1000);
    // This call comes early on purpose: it must succeed, send nothing and leave the answer
    // waiting.
    ASSERT_TRUE(rig.server->OnTime());
    EXPECT_TRUE(rig.client->Received().empty()) << "the answer waits its second";
    // The extra 5 ms carry the sleep past the due time even when the wait was cut down to whole
    // milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(rig.server->GetWaitMilliseconds() + 5));
    ASSERT_TRUE(rig.server->OnTime());
    EXPECT_EQ(rig.client->Received(),
              DemoChatExpected(8, u"Hello, Alda! Well met in the valley.", u"Brannoc", kDemoChatScriptedId));
    EXPECT_TRUE(rig.Logged("game send ChatText(252) c1 ok text=Hello,?Alda!?Well?met?in?the?valley."));
    // -1 shows that the answer left the queue and that the scripted player's own line did not
    // bring on another answer.
    EXPECT_EQ(rig.server->GetWaitMilliseconds(), -1);
}

TEST(DemoChatTest, LinesOffTheGameServersChannelsOrWithoutTextAreRefusedWithNothingSent) {
    const struct {
        std::u16string text;
        uint8_t channel;
        const char* logged;
    } cases[] = {
        {u"for the guild", 6, "refused: channel 6 text=for?the?guild: not a channel of the game server"},
        {u"custom", 13, "refused: channel 13"},
        {u"", 8, "refused: channel 8 text=-: no text to show"},
    };
    // A new rig for each case gives it an empty log and an empty queue, so no case can pass on
    // what an earlier one left behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        DemoChatRig rig;
        ASSERT_TRUE(rig.client->Send(CDemoMsgWriter(73).String(c.text).Byte(c.channel)));
        EXPECT_TRUE(rig.client->Received().empty());
        EXPECT_TRUE(rig.Logged(c.logged)) << ::testing::PrintToString(rig.log.Lines());
        // A refused line must not queue an answer either, even the empty one on channel 8, where a
        // line with text would get one.
        EXPECT_EQ(rig.server->GetWaitMilliseconds(), -1);
    }
    // A shout comes back without an answer.
    DemoChatRig rig;
    ASSERT_TRUE(rig.client->Send(CDemoMsgWriter(73).String(u"hear ye").Byte(9)));
    EXPECT_EQ(rig.client->Received(), DemoChatExpected(9, u"hear ye", u"Alda", rig.join.userId));
    EXPECT_EQ(rig.server->GetWaitMilliseconds(), -1);
}

TEST(DemoChatTest, CommandLinesAndThePortalContextsRequestsAreAnsweredOrLogged) {
    DemoChatRig rig;
    // The answer names only the command word: "/age now" is answered with "/age". It is expected
    // with an empty name and a zero id, since no character speaks it.
    ASSERT_TRUE(rig.client->Send(CDemoMsgWriter(76).String(u"/age now").Varint(4)));
    EXPECT_EQ(rig.client->Received(),
              DemoChatExpected(4, u"The demo server does not serve the command /age.", u"", Guid{}));
    EXPECT_TRUE(rig.Logged("game recv ServerCommand(76) c1 ok line=/age?now agent 4"));

    ASSERT_TRUE(rig.client->Send(CDemoMsgWriter(123).Varint(77)));
    std::vector<uint8_t> result = CDemoMsgWriter(446).Varint(77).Bytes();
    const std::vector<uint8_t> received = rig.client->Received();
    // The size is asserted before the bytes are looked at, because std::equal and the index below
    // would otherwise read past a shorter answer. After the echoed request number 77 come eight
    // more bytes, of which only the first, the code, is checked.
    ASSERT_EQ(received.size(), result.size() + 8);
    EXPECT_TRUE(std::equal(result.begin(), result.end(), received.begin()));
    EXPECT_EQ(received[result.size()], 3) << "the result's code: not served";

    // These four requests are logged without an answer. A true Send followed by no bytes shows
    // that each was read and did not end the connection.
    for (const CDemoMsgWriter& request :
         {CDemoMsgWriter(140).Byte(1), CDemoMsgWriter(130).Raw(&kDemoChatScriptedId, 16),
          CDemoMsgWriter(72).Varint(9).String(u"loud"),
          CDemoMsgWriter(128).Varint(5).Raw(&kDemoChatScriptedId, 16).Raw(&kDemoChatScriptedId, 16).String(u"x")}) {
        ASSERT_TRUE(rig.client->Send(request)) << "the connection stays";
        EXPECT_TRUE(rig.client->Received().empty());
    }
    EXPECT_TRUE(rig.Logged("game recv LookingForGroup(140) c1 ok looking for a group"));
    EXPECT_TRUE(rig.Logged("game recv Megaphone(72) c1 ok item 9 text=loud; the demo has no megaphone"));
    // A command line without its "/" is no command.
    ASSERT_TRUE(rig.client->Send(CDemoMsgWriter(76).String(u"age").Varint(0)));
    EXPECT_TRUE(rig.client->Received().empty());
}

TEST(DemoChatTest, TheScriptedPlayerGreetsAGreetingAndNodsToTheRest) {
    // The cases mark the edges of a greeting: leading spaces and capitals do not matter, a comma
    // may end the word, and "history" is no greeting although it starts with "hi". An empty line
    // still gets the nod.
    const struct {
        std::u16string line;
        std::u16string answer;
    } cases[] = {
        {u"hello there", u"Hello, Alda! Well met in the valley."},
        {u"  HI", u"Hello, Alda! Well met in the valley."},
        {u"hey, you", u"Hello, Alda! Well met in the valley."},
        {u"history", u"I hear you, Alda."},
        {u"", u"I hear you, Alda."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DemoScriptedAnswer(c.line, u"Alda"), c.answer) << DemoScriptedUtf8(c.line);
}

TEST(DemoChatTest, ALinesControlCharactersCannotForgeCodedWords) {
    // The second escape ends at z because z is not a hex digit. A letter from a to f in its place
    // would be read as part of the escape and change the test.
    const std::u16string coded = DemoChatCoded(u"a\x0002\x0001z");
    ASSERT_FALSE(coded.empty());
    EXPECT_TRUE(TextValidateCoded(coded.c_str()));
    // Each control character turns into one space, so two of them give the same coded text as two
    // spaces.
    EXPECT_EQ(coded, DemoChatCoded(u"a  z"));
    EXPECT_TRUE(DemoChatCoded(u"").empty());
}
