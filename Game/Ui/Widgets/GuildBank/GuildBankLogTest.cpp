// The log page over a real bank session: one row an event with the line
// of its type (the generic line, reported once a type, for the types
// without one), newest first and by the server's sequence within a second,
// refilled when the log is cleared; the line's links and bag names; the
// elapsed time.

#include "Game/Ui/Widgets/GuildBank/GuildBankLog.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Guild/GldBank.h"
#include "Game/Guild/GuildConst.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Ui/Widgets/GuildBank/GuildBankVaultTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Ui::GuildBank;

constexpr uint8_t GUILD_BANK_TEST_KNOWN = 7;
constexpr uint8_t GUILD_BANK_TEST_STRANGER = 8;

class CGuildBankTestUser final : public PortalClient::CTestUser {
public:
    CGuildBankTestUser() {
        std::memset(&m_id, 0, sizeof(m_id));
        std::memset(&m_id, GUILD_BANK_TEST_KNOWN, 1);
    }
    const char16_t* GetName() override { return u"kx2:Brannoc.4821"; }
};

// A portal that knows one user.
class CGuildBankTestPortal final : public PortalClient::CTestContext {
public:
    CGuildBankTestPortal() { PlCliContextSet(this); }
    ~CGuildBankTestPortal() { PlCliContextSet(nullptr); }
    PortalClient::IUser* FindUser(const Guid& id) override {
        return std::memcmp(&id, &user.GetId(), sizeof(id)) == 0 ? &user : nullptr;
    }

    CGuildBankTestUser user;
};

GuildCommon::CBankEvent GuildBankTestEvent(uint32_t type, uint32_t time, uint32_t sequence,
                                           uint8_t actor = GUILD_BANK_TEST_KNOWN) {
    GuildCommon::CBankEvent event;
    event.time = time;
    event.serverValue = sequence;
    event.eventType = type;
    event.userId[0] = actor;
    event.bagSlotIndex = 0;
    event.secondBagSlotIndex = 2;
    event.itemDefId = GUILD_BANK_TEST_POTION;
    event.itemQuantity = 3;
    return event;
}

class GuildBankLogTest : public CGuildBankTestBase {
protected:
    uint32_t MakeList() {
        const uint32_t list = FrameCreate(m_parent, 0, 31, GuildBankLogListProc, nullptr);
        FrameSetPosAndSize(list, {40, 40}, {600, 500});
        Advance();
        return list;
    }
    // The rows' event times and sequences, top to bottom.
    static std::vector<std::pair<uint32_t, uint32_t>> Rows(uint32_t list) {
        const uint32_t frames = FrameGetChild(list, LOG_LIST_CHILD_LIST);
        std::vector<std::pair<uint32_t, uint32_t>> rows;
        uint32_t frame = 0;
        uint32_t code = 0;
        CtlFrameListGetRelatedItem(frames, CTL_FRAME_LIST_FIRST, 0, &frame, &code);
        while (frame) {
            const GuildClient::IBankEvent* event = CtlInstanceFromFrame<Ui::GuildBank::ILogEntry>(frame)->GetEvent();
            rows.emplace_back(event->GetTime(), event->GetSequence());
            CtlFrameListGetRelatedItem(frames, CTL_FRAME_LIST_AFTER, code, &frame, &code);
        }
        return rows;
    }
    // The coded line of the session's event at the index.
    std::string Line(uint32_t index) const {
        uint32_t enumIndex = index;
        const GuildClient::IBankEvent* event = m_session->EnumEvents(&enumIndex);
        return event ? ErrorTestRender(GuildBankLogLine(*event, m_session.get())) : std::string();
    }

    CGuildBankTestPortal m_portal;
};

// Each event type has its line; the types beyond the named ones show the
// generic text, with one Warning line a type however many rows it has.
TEST_F(GuildBankLogTest, EachEventTypeHasItsLineAndOtherTypesTheGenericOne) {
    CLogCatcher log;
    const uint32_t expected[GuildConst::GUILD_INFLUENCE_ACTIVITY_TYPES] = {
        190815, 190816, 190817, 190818, 190819, 49789, 49789, 49789, 49789, 49789};
    for (uint32_t type = 0; type < GuildConst::GUILD_INFLUENCE_ACTIVITY_TYPES; ++type) {
        EXPECT_EQ(GuildBankLogTextOf(type), expected[type]) << type;
        m_session->AddEvent(GuildBankTestEvent(type, 1000 + type, 0));
    }
    m_session->AddEvent(GuildBankTestEvent(7, 2000, 0));
    const uint32_t list = MakeList();
    EXPECT_EQ(Rows(list).size(), 11u);
    for (uint32_t type = 0; type < GuildConst::GUILD_INFLUENCE_ACTIVITY_TYPES; ++type)
        EXPECT_EQ(Line(type).rfind(std::to_string(expected[type]) + "(", 0), 0u) << Line(type);
    const std::vector<std::u16string> warnings = log.Texts(LOG_SEVERITY_DEBUG);
    for (uint32_t type = 0; type < GuildConst::GUILD_INFLUENCE_ACTIVITY_TYPES; ++type) {
        const std::u16string text =
            u"Warning: guild vault log: events of type " + std::u16string(1, char16_t(u'0' + type)) +
            u" have no line of their own";
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), text), type < LOG_EVENT_TYPES_NAMED ? 0 : 1) << type;
    }
}

// Newest first; within one second the higher sequence first; an event
// added later takes its place; a cleared log fills again.
TEST_F(GuildBankLogTest, RowsAreNewestFirstAndBySequenceWithinASecond) {
    m_session->AddEvent(GuildBankTestEvent(0, 500, 1));
    m_session->AddEvent(GuildBankTestEvent(1, 900, 4));
    m_session->AddEvent(GuildBankTestEvent(2, 900, 6));
    m_session->AddEvent(GuildBankTestEvent(3, 700, 2));
    const uint32_t list = MakeList();
    using Rows_ = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(Rows(list), (Rows_{{900, 6}, {900, 4}, {700, 2}, {500, 1}}));
    m_session->AddEvent(GuildBankTestEvent(4, 900, 5));
    m_session->AddEvent(GuildBankTestEvent(0, 600, 9));
    EXPECT_EQ(Rows(list), (Rows_{{900, 6}, {900, 5}, {900, 4}, {700, 2}, {600, 9}, {500, 1}}));
    m_session->ClearEvents();
    EXPECT_TRUE(Rows(list).empty());
    m_session->AddEvent(GuildBankTestEvent(1, 50, 0));
    EXPECT_EQ(Rows(list), (Rows_{{50, 0}}));
}

// The decoded link of segment n of a rendered line ("sn=[49017(l1='...')");
// the caller releases it. Null when the segment is no link.
IDataLink* GuildBankTestLinkOf(const std::string& line, int segment) {
    const std::string head = "s" + std::to_string(segment) + "=[49017(l1='";
    const size_t at = line.find(head);
    if (at == std::string::npos)
        return nullptr;
    const size_t start = at + head.size();
    const std::string text = line.substr(start, line.find('\'', start) - start);
    return DataLinkDecodeRecord(std::u16string(text.begin(), text.end()).c_str());
}

// The actor by user link, or the unknown user's name; the item with its
// quantity, or the coins in its place; the bags by name, or the text of a
// missing bag.
TEST_F(GuildBankLogTest, TheLineNamesTheActorTheItemOrCoinsAndTheBags) {
    GuildCommon::CBankEvent coins = GuildBankTestEvent(2, 10, 0, GUILD_BANK_TEST_STRANGER);
    coins.itemDefId = 0;
    coins.itemQuantity = 0;
    coins.coins = 1250;
    coins.secondBagSlotIndex = 9;
    m_session->AddEvent(GuildBankTestEvent(0, 10, 1));
    m_session->AddEvent(coins);
    const std::string item = Line(0);
    const std::string coin = Line(1);
    SCOPED_TRACE(item + "\n" + coin);
    EXPECT_EQ(item.rfind("190815(n2=3,", 0), 0u) << "the quantity";
    EXPECT_NE(item.find(",s3=[40],s4=[41],s5=[49789])"), std::string::npos) << "the bags' names";
    EXPECT_NE(coin.find(",s3=[40],s4=[49800],s5=[49789])"), std::string::npos) << "a bag the session lacks";

    IDataLink* user = GuildBankTestLinkOf(item, 1);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->GetType(), DATA_LINK_TYPE_USER);
    EXPECT_EQ(std::u16string(user->GetUserName()), u"kx2:Brannoc.4821");
    EXPECT_EQ(user->GetUserId()[0], GUILD_BANK_TEST_KNOWN);
    user->Release();
    IDataLink* stranger = GuildBankTestLinkOf(coin, 1);
    ASSERT_NE(stranger, nullptr);
    EXPECT_NE(stranger->GetType(), DATA_LINK_TYPE_USER);
    EXPECT_NE(ErrorTestRender(stranger->GetName()).find("Unknown User (mkstr)"), std::string::npos);
    stranger->Release();

    IDataLink* potion = GuildBankTestLinkOf(item, 2);
    ASSERT_NE(potion, nullptr);
    EXPECT_EQ(potion->GetType(), DATA_LINK_TYPE_ITEM);
    EXPECT_EQ(potion->GetItemDef(), GldCliFindItemDef(GUILD_BANK_TEST_POTION));
    potion->Release();
    IDataLink* money = GuildBankTestLinkOf(coin, 2);
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->GetType(), DATA_LINK_TYPE_COINS) << "the coins take the item's place";
    EXPECT_EQ(money->GetCoins(), 1250u);
    money->Release();
}

TEST(GuildBankLogElapsedTest, ElapsedMillisecondsStayInRange) {
    struct Case {
        uint32_t eventTime, now, ms;
    };
    const Case cases[] = {
        {100, 160, 60000},
        {100, 100, 0},
        {160, 100, 0},                                    // stamped after now
        {0, 4294967u, 4294967000u},                       // the largest that fits
        {0, 4294968u, UINT32_MAX},                        // older: held at the largest
        {0, UINT32_MAX, UINT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GuildBankLogElapsedMs(c.eventTime, c.now), c.ms) << c.eventTime << " " << c.now;
}

}  // namespace
