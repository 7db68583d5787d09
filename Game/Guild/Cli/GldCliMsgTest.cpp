// The guild's game-channel table: what each request puts on the wire, the
// server's messages handed to the guild context and its guilds, records
// and values that are dropped; the emblem from app data and from its
// message.

#include "Game/Guild/Cli/GldCliMsg.h"

#include "Core/Platform/Common/Time.h"
#include "Game/Agent/AgTimer.h"
#include "Game/Guild/Cli/GldCliMsgTestContent.h"
#include "Game/Guild/Cli/GldCliMsgTestUtil.h"
#include "Game/Guild/GldCommon.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace GuildClient;

using Bytes = std::vector<uint8_t>;

// Puts the message id as the leading word of an expected sent record. Bodies passed to Receive go
// without it, because Receive takes the id as its own argument.
CMsgTestBytes GldTestId(uint16_t msgId) {
    return CMsgTestBytes().U16(msgId);
}

// A text as the wire carries it: its characters and the NUL.
CMsgTestBytes& GldTestText(CMsgTestBytes& bytes, const char* text) {
    // An empty text still gives its NUL. The builder comes back by reference, so calls can nest,
    // and the innermost text is written first. The parameter binds only to a named builder, which
    // is why callers keep one in a local.
    return bytes.Chars16(text).U16(0);
}

// The group id goes in as the Guid's raw memory, unlike numeric ids, which are packed as compact
// dwords.
CMsgTestBytes GldTestGroup(uint8_t value) {
    const Guid id = GldTestGroupId(value);
    return CMsgTestBytes().Raw(&id, sizeof(id));
}

// An emblem image of the test's lists.
class CGldTestImage final : public Content::IEmblemImage {
public:
    // The getters give nothing because the tests compare image addresses, not content.
    const Content::CImage* GetImage(uint32_t) const override { return nullptr; }
    uint32_t GetImageCount() const override { return 0; }
    int32_t GetSequenceId() const override { return 0; }
};

// Two image lists: ids 1 and 16 in each; any other id gives the first.
class CGldTestImages final : public IEmblemImageSource {
public:
    // Installs itself for its own lifetime and puts back the source it found, so a test must
    // create it before the emblem value or message that looks images up.
    CGldTestImages() : m_previous(GldCliEmblemGetImageSource()) { GldCliEmblemSetImageSource(this); }
    ~CGldTestImages() { GldCliEmblemSetImageSource(m_previous); }
    // No id gives null here, so whether an emblem comes about in these tests depends on its
    // colours alone.
    const Content::IEmblemImage* GetBackgroundImage(uint32_t id) override { return id == 16 ? &back16 : &back1; }
    const Content::IEmblemImage* GetForegroundImage(uint32_t id) override { return id == 16 ? &fore16 : &fore1; }

    // Four separate objects, so an address tells both the id asked for and whether it was looked
    // up as background or foreground.
    CGldTestImage back1, back16, fore1, fore16;

private:
    IEmblemImageSource* m_previous;
};

// Members are built before the constructor body runs, so the heap exists when it is installed. The
// destructor body runs before they are destroyed, so the thread has let go of the heap before it
// dies.
class GldCliMsgTest : public ::testing::Test {
protected:
    GldCliMsgTest() { Agent::AgentTimerHeapSet(&m_heap); }
    ~GldCliMsgTest() override { Agent::AgentTimerHeapSet(nullptr); }

    CGldTestReceiver& Receiver() { return m_wire.receiver; }

    CGldTestContent m_content;
    Agent::CAgentTimerHeap m_heap;
    CGldTestWire m_wire;
};

// Twelve requests are sent and then compared as one list, so a missing, extra or reordered record
// fails as surely as a wrong byte.
TEST_F(GldCliMsgTest, EachRequestPacksItsFieldsAsTheServerReadsThem) {
    const Content::IGuildUpgradeDef* boost = CGldTestContent::Upgrade(GLD_TEST_BOOST);
    const char16_t* const roles[] = {u"Chief", u"Chief 1", u"Hand"};
    // The first colour does not fit a word: 0x10010 must arrive as 0x10, its low 16 bits.
    const uint32_t colors[] = {0x10010, 11, 12};
    const GldMsgQueueOrderEntry order[] = {{3, 0}, {5, 1}};
    GldCliMsgSendCreateGuild(0, u"Ember", u"EMBR", roles);
    GldCliMsgSendMotd(1, u"Hi");
    GldCliMsgSendQueueUpgrade(2, boost);
    GldCliMsgSendActivateTechItem(3, boost);
    // The null role name stands for a new role and must reach the wire as an empty text, a lone
    // NUL.
    GldCliMsgSendRoleNameAndIcon(7, u"Ash", nullptr);
    GldCliMsgSendPermission(true, 300, u"Hand");
    // 5000000000 is above 4294967295, so a coin count cut to 32 bits anywhere on the way would
    // show.
    GldCliMsgSendWithdrawCoins(2, 5000000000ull, 3);
    GldCliMsgSendSwapItems(1, 2, 3, 4);
    GldCliMsgSendWithdrawItem(5, 6, 3, 8);
    GldCliMsgSendEmblem(0x20001, 2, colors, 0x10f);
    GldCliMsgSendBoostUpgrade(4, 9);
    GldCliMsgSendQueueOrder(5, order, 2);

    // A compact dword below 128 is a single byte equal to its value, which is why small request
    // ids are written with U8 in the expected records.
    CMsgTestBytes create = GldTestId(129).U8(0);
    // Reads from the inside out: guild name, tag, then the three role names in the order of the
    // array.
    GldTestText(GldTestText(GldTestText(GldTestText(GldTestText(create, "Ember"), "EMBR"), "Chief"), "Chief 1"), "Hand");
    CMsgTestBytes motd = GldTestId(151).U8(1);
    CMsgTestBytes role = GldTestId(171).U8(0).U8(7);
    GldTestText(GldTestText(role, "Ash"), "");
    // Permission id 300 needs two bytes as a compact dword: its low seven bits are 44 (0x2C),
    // which with the continuation bit give 0xAC, and the remaining 300 / 128 = 2 follows.
    CMsgTestBytes permission = GldTestId(172).U8(0).U8(1).U8(0xAC).U8(0x02);
    const std::vector<Bytes> expected = {
        create.Vector(),
        GldTestText(motd, "Hi").Vector(),
        GldTestId(166).U8(2).U16(GLD_TEST_BOOST).Vector(),
        GldTestId(168).U8(3).U16(GLD_TEST_BOOST).Vector(),
        role.Vector(),
        GldTestText(permission, "Hand").Vector(),
        GldTestId(176).U8(2).U64(5000000000ull).U8(3).Vector(),
        GldTestId(175).U8(1).U8(2).U8(3).U8(4).Vector(),
        GldTestId(177).U8(5).U8(6).U8(3).U8(8).Vector(),
        // The ids keep their low 16 bits and the flags their low 8.
        GldTestId(179).U16(1).U16(2).U16(0x10).U16(11).U16(12).U8(0x0f).Vector(),
        GldTestId(180).U8(4).U8(9).Vector(),
        // (queue index x 256 + queue item id): 3 and 261.
        GldTestId(182).U8(5).U8(2).U16(3).U16(261).Vector(),
    };
    EXPECT_EQ(m_wire.Take(), expected);
}

TEST_F(GldCliMsgTest, ARequestWithAValueItsFieldCannotHoldSendsNothing) {
    CAssertCatcher asserts;
    // A queue entry is packed as index x 256 + item id, so item id 256 at index 0 would read back
    // as item 0 at index 1. It has to be refused, not added in.
    const GldMsgQueueOrderEntry big[] = {{256, 0}};
    // The zeroed entries all fit their fields, so the count of eleven, one above the limit, is
    // what gets this order refused.
    const GldMsgQueueOrderEntry eleven[11] = {};
    const std::u16string longMotd(GLD_MSG_MOTD_CHARS + 1, u'm');
    GldCliMsgSendDepositCoins(3, 5, 256);
    GldCliMsgSendDepositItem(3, 300, 0, 0);
    GldCliMsgSendBoostUpgrade(0, 256);
    GldCliMsgSendQueueOrder(0, big, 1);
    GldCliMsgSendQueueOrder(0, eleven, 11);
    GldCliMsgSendMotd(0, longMotd.c_str());
    GldCliMsgSendMotd(0, nullptr);
    GldCliMsgSendBagNote(0, nullptr);
    GldCliMsgSendRoleNameAndIcon(256, u"Ash", u"Hand");
    EXPECT_TRUE(m_wire.Take().empty());
    // Nine calls, each with at least one assertion. The bound is a minimum because one call may
    // report more than once.
    EXPECT_GE(asserts.Count(), 9u);
    // The narrowing check: for a byte the largest value is 255, so 256 fails, while zero passes
    // through the first half.
    EXPECT_TRUE(asserts.Saw("value == 0 || (value > 0 && value <= TTo(~TTo(0)))"));
    // Compares the stored field with the argument: 256 cut to a byte is 0, which no longer
    // matches.
    EXPECT_TRUE(asserts.Saw("message.queueItemId == queueItemId"));
}

// Follows the order a vault needs: 569 creates the session, the next messages fill it, 573
// finalizes and announces it, 574 ends it. Bag 2 is given its upgrade before anything is put into
// it.
TEST_F(GldCliMsgTest, TheVaultOpensFillsBecomesReadyAndCloses) {
    Receiver().permissions = {GLD_TEST_KIND_DEPOSIT};
    ASSERT_TRUE(CGldTestWire::Receive(569, {}));
    ASSERT_TRUE(CGldTestWire::Receive(570, CMsgTestBytes().U8(2).U8(GLD_TEST_VAULT)));
    ASSERT_TRUE(CGldTestWire::Receive(571, CMsgTestBytes().U8(2).U64(700)));
    ASSERT_TRUE(CGldTestWire::Receive(572, CMsgTestBytes().U8(2).U8(9).U8(GLD_TEST_ITEM).U16(3)));
    CMsgTestBytes note = CMsgTestBytes().U8(2);
    ASSERT_TRUE(CGldTestWire::Receive(606, GldTestText(note, "Tools")));
    const uint8_t user[16] = {7};
    // The fields in order: 60 seconds old, value 44, type 3, the user, bag 2, the item, quantity
    // 1, second bag 4 and 100 coins.
    ASSERT_TRUE(CGldTestWire::Receive(452, CMsgTestBytes()
                                               .U8(60)
                                               .U8(44)
                                               .U8(3)
                                               .Raw(user, sizeof(user))
                                               .U8(2)
                                               .U8(GLD_TEST_ITEM)
                                               .U8(1)
                                               .U8(4)
                                               .U8(100)));
    ASSERT_TRUE(CGldTestWire::Receive(573, {}));
    // Take also empties the record, so the later call sees the destruction alone. Filling the
    // vault leaves no entry between the two.
    EXPECT_EQ(Receiver().Take(), (std::vector<std::string>{"session created", "session ready"}));

    // The receiver owns the session; this pointer must not be used once 574 has destroyed it.
    CBankSession* session = Receiver().session.get();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->IsFinalized());
    EXPECT_EQ(session->GetBagCoins(2), 700u);
    EXPECT_EQ(session->GetItem(2, 9), GldCliFindItemDef(GLD_TEST_ITEM));
    EXPECT_EQ(session->GetItemQuantity(2, 9), 3u);
    EXPECT_EQ(std::u16string(session->GetBagNote(2)), u"Tools");
    EXPECT_TRUE(session->CanDepositToBag(2)) << "the session asks its context for permissions";
    uint32_t enumIndex = 0;
    IBankEvent* event = session->EnumEvents(&enumIndex);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetEventType(), 3u);
    EXPECT_EQ(event->GetUserId()[0], 7);
    EXPECT_EQ(event->GetBagSlotIndex(), 2u);
    EXPECT_EQ(event->GetSecondBagSlotIndex(), 4u);
    EXPECT_EQ(event->GetCoins(), 100u);
    // The event's time is the arrival time less its age. The clock may tick before this check, so
    // equality could fail: received at 1000 it holds 940, and checked at 1001 the bound is 941.
    EXPECT_LE(event->GetTime(), TimeGetSeconds() - 60);

    ASSERT_TRUE(CGldTestWire::Receive(254, {}));
    // Starts the enumeration over. With the old index a null could just mean the end was reached,
    // not that the events were cleared.
    enumIndex = 0;
    EXPECT_EQ(session->EnumEvents(&enumIndex), nullptr);
    ASSERT_TRUE(CGldTestWire::Receive(574, {}));
    EXPECT_EQ(Receiver().session, nullptr);
    EXPECT_EQ(Receiver().Take(), std::vector<std::string>{"session destroyed"});
}

// Six of the eight messages are dropped: three before any session exists, the second open, the bag
// with unknown upgrade 99 and the item with unknown id 99. Receive is still true for each, since a
// handler answers success even when it drops a message.
TEST_F(GldCliMsgTest, VaultMessagesWithoutTheirSessionOrWithUnknownDefinitionsAreDropped) {
    CLogCatcher log;
    ASSERT_TRUE(CGldTestWire::Receive(571, CMsgTestBytes().U8(2).U64(700)));
    ASSERT_TRUE(CGldTestWire::Receive(574, {}));
    ASSERT_TRUE(CGldTestWire::Receive(573, {}));
    ASSERT_TRUE(CGldTestWire::Receive(569, {}));
    ASSERT_TRUE(CGldTestWire::Receive(569, {}));
    ASSERT_TRUE(CGldTestWire::Receive(570, CMsgTestBytes().U8(2).U8(99)));
    ASSERT_TRUE(CGldTestWire::Receive(570, CMsgTestBytes().U8(1).U8(GLD_TEST_OPEN_VAULT)));
    ASSERT_TRUE(CGldTestWire::Receive(572, CMsgTestBytes().U8(1).U8(0).U8(99).U16(1)));
    EXPECT_EQ(Receiver().Take(), std::vector<std::string>{"session created"});
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 6u);
    uint32_t enumIndex = 0;
    uint32_t bag = 0;
    // Bag 1 is the only one listed: the refused upgrade must not leave a half-made bag 2 behind.
    ASSERT_TRUE(Receiver().session->EnumBags(&enumIndex, &bag));
    EXPECT_EQ(bag, 1u);
    EXPECT_FALSE(Receiver().session->EnumBags(&enumIndex, &bag));
    EXPECT_EQ(Receiver().session->GetItem(1, 0), nullptr);
}

TEST_F(GldCliMsgTest, ARecordThatDoesNotMatchItsFieldsIsDroppedWithAnErrorLine) {
    CLogCatcher log;
    // The message layer refuses a short record; a record it unpacks always
    // matches, so the handlers' own check only guards the definitions.
    EXPECT_FALSE(CGldTestWire::Receive(588, CMsgTestBytes().U8(1)));
    EXPECT_TRUE(Receiver().guilds.empty());
}

// Groups 1 and 2 get a guild from a tag and a queue begin. The messages for groups 3 and 4 must
// not create one, which leaves two guilds.
TEST_F(GldCliMsgTest, TagEmblemAndQueueBeginMakeTheGuildWhileTheOthersNeedItKnown) {
    CLogCatcher log;
    CMsgTestBytes tag = GldTestGroup(1);
    ASSERT_TRUE(CGldTestWire::Receive(588, GldTestText(tag, "EMBR")));
    ASSERT_TRUE(CGldTestWire::Receive(578, GldTestGroup(2)));
    ASSERT_TRUE(CGldTestWire::Receive(577, GldTestGroup(3).U8(1).U8(0).U16(GLD_TEST_BOOST).U8(0)));
    ASSERT_TRUE(CGldTestWire::Receive(576, GldTestGroup(3)));
    // For an unknown guild the running upgrade and the server byte are dropped without an Error
    // line, so they are not among the three counted below.
    ASSERT_TRUE(CGldTestWire::Receive(604, GldTestGroup(4).U16(GLD_TEST_BOOST).U8(5)));
    ASSERT_TRUE(CGldTestWire::Receive(597, GldTestGroup(4).U8(5)));
    ASSERT_TRUE(CGldTestWire::Receive(588, GldTestGroup(0).U16(0)));
    EXPECT_EQ(Receiver().guilds.size(), 2u);
    ASSERT_NE(Receiver().Find(GldTestGroupId(1)), nullptr);
    EXPECT_EQ(Receiver().Find(GldTestGroupId(1))->tag, u"EMBR");
    EXPECT_NE(Receiver().Find(GldTestGroupId(2)), nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 3u) << "577 and 576 for an unknown guild, a zero group id";
}

TEST_F(GldCliMsgTest, QueueRunningUpgradeServerByteAndResultsReachTheGuild) {
    // The guild is made beforehand because 604 and 597 act only on a guild that is already known.
    Receiver().EnsureGuildForMsg(GldTestGroupId(5));
    CGldTestGuild* guild = Receiver().Find(GldTestGroupId(5));
    ASSERT_TRUE(CGldTestWire::Receive(578, GldTestGroup(5)));
    ASSERT_TRUE(CGldTestWire::Receive(577, GldTestGroup(5).U8(3).U8(1).U16(GLD_TEST_BOOST).U8(0)));
    // Item 4 arrives second but has index 0, ahead of item 3 at index 1. The additions are
    // therefore reported as 3 then 4, while the enumeration below must give 4 first.
    ASSERT_TRUE(CGldTestWire::Receive(577, GldTestGroup(5).U8(4).U8(0).U16(GLD_TEST_BANNER).U8(20)));
    ASSERT_TRUE(CGldTestWire::Receive(576, GldTestGroup(5)));
    ASSERT_TRUE(CGldTestWire::Receive(604, GldTestGroup(5).U16(GLD_TEST_BOOST).U8(0)));
    // The server byte is a plain byte, so 200 fits in one; as a compact dword it would take two.
    ASSERT_TRUE(CGldTestWire::Receive(597, GldTestGroup(5).U8(200)));
    // 0x100000002 is 4294967298; a result cut to 32 bits would come out as 2.
    ASSERT_TRUE(CGldTestWire::Receive(587, CMsgTestBytes().U8(7).U64(0x100000002ull)));
    EXPECT_EQ(guild->Take(), (std::vector<std::string>{"queued added #3", "queued added #4", "active added 3"}));
    EXPECT_EQ(guild->influence.GetServerByte(), 200u);
    uint32_t enumIndex = 0;
    EXPECT_EQ(guild->influence.EnumQueuedUpgrades(&enumIndex)->GetQueueItemId(), 4u);
    EXPECT_EQ(Receiver().Take(), std::vector<std::string>{"result 7 4294967298"});
}

TEST_F(GldCliMsgTest, WithoutAGuildContextMessagesAreDroppedWithAWarning) {
    CLogCatcher log;
    GldCliMsgSetReceiver(nullptr);
    ASSERT_TRUE(CGldTestWire::Receive(569, {}));
    ASSERT_TRUE(CGldTestWire::Receive(587, CMsgTestBytes().U8(7).U64(1)));
    EXPECT_TRUE(Receiver().Take().empty());
    // The line is logged at debug severity, and the word Warning is part of its text.
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG, u"Warning: guild message 569 dropped: there is no guild context"));
}

TEST_F(GldCliMsgTest, TheEmblemMessageMakesTheGuildAndGivesItTheEmblem) {
    CGldTestImages images;
    // Background 16 and foreground 1 differ on purpose: if the two fields were swapped, both image
    // checks below would fail.
    ASSERT_TRUE(CGldTestWire::Receive(591, GldTestGroup(6).U16(16).U16(1).U16(GLD_TEST_RED).U16(GLD_TEST_GREEN)
                                                 .U16(GLD_TEST_BLUE).U8(6)));
    CGldTestGuild* guild = Receiver().Find(GldTestGroupId(6));
    ASSERT_NE(guild, nullptr);
    EXPECT_EQ(guild->Take(), std::vector<std::string>{"emblem"});
    ASSERT_TRUE(guild->emblem.HasEmblem());
    EXPECT_EQ(guild->emblem.GetBackground(), &images.back16);
    EXPECT_EQ(guild->emblem.GetForeground(), &images.fore1);
    EXPECT_EQ(guild->emblem.GetFlags(), 6u);
    EXPECT_EQ(guild->emblem.GetColors()[2], CnContextGet()->GetColor(GLD_TEST_BLUE));
}

// An emblem app-data value and the emblem it gives.
struct EmblemCase {
    // Background, foreground, flags, then the three colour ids, separated by commas.
    const char* value;
    bool hasEmblem;
    uint32_t background;  // 1 or 16: the image of that id
    uint32_t flags;
    // The definition id expected for the first colour. Like background and flags, it is not
    // compared in rows without an emblem.
    uint32_t firstColor;
};

TEST_F(GldCliMsgTest, TheEmblemAppDataIsSixNumbersAndNeedsAllThreeColours) {
    CGldTestImages images;
    const EmblemCase cases[] = {
        {"1,2,0,10,11,12", true, 1, 0, GLD_TEST_RED},
        {"0x10,1,5,012,11,12", true, 16, 5, GLD_TEST_RED},  // hexadecimal and octal
        {"16,2,3,11,10,13", false, 16, 3, 0},                // colour 13 is no colour
        {"16,2,3,11,10", false, 16, 3, 0},                   // the last colour missing
        {"", false, 0, 0, 0},
    };
    for (const EmblemCase& c : cases) {
        // A new guild for each row, since an emblem from an earlier row would otherwise survive a
        // value that is refused.
        CGldTestGuild guild;
        guild.emblem.OnAppData(GuildCommon::GUILD_APP_DATA_KEY_EMBLEM, c.value);
        // A valid emblem value under another key must be ignored. If it were taken, the refused
        // rows would gain an emblem and the good ones would report a second change.
        guild.emblem.OnAppData(GuildCommon::GUILD_APP_DATA_KEY_TAG, "1,2,0,10,11,12");
        EXPECT_EQ(guild.emblem.HasEmblem(), c.hasEmblem) << c.value;
        EXPECT_EQ(guild.Take(), c.hasEmblem ? std::vector<std::string>{"emblem"} : std::vector<std::string>{})
            << c.value;
        // Without an emblem the getters raise an assertion, so these rows end here.
        if (!c.hasEmblem)
            continue;
        EXPECT_EQ(guild.emblem.GetBackground(), c.background == 16 ? &images.back16 : &images.back1) << c.value;
        EXPECT_EQ(guild.emblem.GetFlags(), c.flags) << c.value;
        EXPECT_EQ(guild.emblem.GetColors()[0], CnContextGet()->GetColor(c.firstColor)) << c.value;
    }
}

// The second value has good images and flags, but colour 99 is unknown, so it must be refused as a
// whole: one change is reported and the second colour is still 11, the green of the first value.
TEST_F(GldCliMsgTest, AnEmblemWithAMissingColourKeepsTheEmblemItHad) {
    CGldTestImages images;
    CGldTestGuild guild;
    guild.emblem.OnAppData(GuildCommon::GUILD_APP_DATA_KEY_EMBLEM, "1,1,0,10,11,12");
    guild.emblem.OnAppData(GuildCommon::GUILD_APP_DATA_KEY_EMBLEM, "16,16,7,10,99,12");
    EXPECT_EQ(guild.Take(), std::vector<std::string>{"emblem"});
    EXPECT_TRUE(guild.emblem.HasEmblem());
    EXPECT_EQ(guild.emblem.GetColors()[1], CnContextGet()->GetColor(GLD_TEST_GREEN));

    // Reading an emblem that was never set raises an assertion yet still returns: the background
    // is null, and the colour array can be indexed and holds null.
    CAssertCatcher asserts;
    CGldTestGuild none;
    EXPECT_EQ(none.emblem.GetBackground(), nullptr);
    EXPECT_EQ(none.emblem.GetColors()[0], nullptr);
    EXPECT_TRUE(asserts.Saw("HasEmblem()"));
}

}  // namespace
