// The progress and reward messages over the thread's real character
// context and content: the bit, bit-mask and counter messages become the
// controlled player's progress of the definition they name; an unknown id,
// a definition of another type, a list past its bound or a word count that
// does not fill whole lifetimes is reported or refused, and a message
// without a controlled player is skipped, each changing nothing. The
// dungeon rewards message hands its definition to the reward manager.

#include "Game/Char/Cli/ChCliMsgPlayerTestUtil.h"
#include "Game/Char/Cli/ChCliMsgTask.h"
#include "Game/Content/ContentContext.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CharClient {
namespace {

// These must match the DataId values in the test content below. The first three name progress
// definitions, the fourth a dungeon rewards definition.
enum : uint32_t {
    PROGRESS_MSG_TEST_SEEN = 1,
    PROGRESS_MSG_TEST_CHESTS = 2,
    PROGRESS_MSG_TEST_TIERS = 3,
    PROGRESS_MSG_TEST_REWARDS = 4,
};

// Serves both the counts of a counter message and the words of a bit mask message, as both lists
// hold the same item type.
std::vector<ChMsgVarintItem> ProgressMsgTestItems(const std::vector<uint32_t>& values) {
    std::vector<ChMsgVarintItem> items;
    for (uint32_t value : values)
        items.push_back({value});
    return items;
}

class ChCliMsgHandleProgressTest : public ChCliTest::CChCliMsgPlayerTest {
protected:
    // Chests has 40 bits: two words per lifetime.
    const char* TestContent() const override {
        // Static because the caller gets a bare pointer into the string, which has to outlive this
        // call; it is built once and then shared by the tests. The 40 bits fill one 32-bit word
        // and 8 bits of a second, and CompleteCount='2' makes a lifetime complete at two set bits.
        static const std::string s_content = [] {
            std::string bits;
            for (int bit = 0; bit < 40; ++bit)
                bits += "<Bit Name='Chest " + std::to_string(bit) + "'/>";
            return "<ProgressDef Name='Seen' DataId='1' DataType='Bit' DisplayType='Event' Lifetime='Daily Weekly'/>"
                   "<ProgressDef Name='Chests' DataId='2' DataType='BitMask' DisplayType='Gadget' "
                   "Lifetime='Daily Permanent'><BitMask CompleteCount='2'>" +
                   bits + "</BitMask></ProgressDef>" + ChCliMsgHandleProgressTest::OtherContent();
        }();
        return s_content.c_str();
    }
    static std::string OtherContent() {
        return "<ProgressDef Name='Trait Tiers' DataId='3' DataType='Counter' DisplayType='Combat' "
               "Lifetime='Daily Weekly Permanent AccountPermanent'/>"
               "<DungeonRewardsDef Name='Crypt' DataId='4' Experience='10' Gold='5'/>";
    }
    static ChMsgProgressCounter Counter(uint32_t progressId, const std::vector<uint32_t>& values) {
        ChMsgProgressCounter msg;
        msg.progressId = progressId;
        msg.values = ProgressMsgTestItems(values);
        return msg;
    }
    // Null until a message has created the progress. m_player is there before Control(), so this
    // can also show that a skipped message left nothing behind.
    IProgress* Progress(uint32_t id) const { return m_player->GetProgressMgr()->GetProgress(id); }
    // The counts of the kept lifetimes, or nothing without the progress.
    std::vector<uint32_t> Kept() const {
        // An empty result means that there is no progress at all, while a progress without counts
        // would give four zeros; the refusal test relies on the difference.
        const IProgress* progress = Progress(PROGRESS_MSG_TEST_TIERS);
        if (!progress)
            return {};
        std::vector<uint32_t> kept;
        for (uint32_t lifetime : {PROGRESS_LIFETIME_DAILY, PROGRESS_LIFETIME_WEEKLY, PROGRESS_LIFETIME_PERMANENT,
                                  PROGRESS_LIFETIME_ACCOUNT_PERMANENT})
            kept.push_back(progress->GetValue(lifetime));
        return kept;
    }
};

TEST_F(ChCliMsgHandleProgressTest, TheCountsBecomeTheControlledPlayersProgress) {
    Control();
    // The rows build on each other, so their order matters. Counts fill the definition's lifetimes
    // from the first on, and a short list leaves the rest alone: after {3, 7, 1, 9}, a lone {1}
    // changes only the daily count and gives {1, 7, 1, 9}.
    const struct {
        std::vector<uint32_t> values;
        std::vector<uint32_t> kept;
    } rows[] = {
        {{2}, {2, 0, 0, 0}},
        {{3, 7, 1, 9}, {3, 7, 1, 9}},
        {{1}, {1, 7, 1, 9}},
    };
    for (const auto& row : rows) {
        Send(Counter(PROGRESS_MSG_TEST_TIERS, row.values));
        EXPECT_EQ(Kept(), row.kept) << row.values[0];
    }
}

TEST_F(ChCliMsgHandleProgressTest, BitAndBitMaskMessagesFillTheirLifetimes) {
    Control();
    // 0x5 sets bits 0 and 2. Both of Seen's lifetimes, daily and weekly, come out set, while
    // monthly, which its definition does not list, reads 0.
    Send(ChMsgProgressBit{{PROGRESS_MSG_TEST_SEEN, 0x5}});
    const IProgress* seen = Progress(PROGRESS_MSG_TEST_SEEN);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->GetValue(PROGRESS_LIFETIME_DAILY), 1u);
    EXPECT_EQ(seen->GetValue(PROGRESS_LIFETIME_MONTHLY), 0u);
    EXPECT_TRUE(seen->IsComplete(PROGRESS_LIFETIME_WEEKLY));

    ChMsgProgressBitMask chests;
    chests.progressId = PROGRESS_MSG_TEST_CHESTS;
    // Two words for each lifetime, in the definition's order: daily gets {0x1, 0}, one bit of the
    // two needed, and permanent gets {0x3, 0}, two bits, which completes it.
    chests.words = ProgressMsgTestItems({0x1, 0, 0x3, 0});
    Send(chests);
    const IProgress* progress = Progress(PROGRESS_MSG_TEST_CHESTS);
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->IsComplete(PROGRESS_LIFETIME_DAILY));
    EXPECT_TRUE(progress->IsComplete(PROGRESS_LIFETIME_PERMANENT));
}

TEST_F(ChCliMsgHandleProgressTest, AMessageThatCannotApplyChangesNothing) {
    CLogCatcher log;
    // Without a controlled player these messages are dropped silently: no progress and no Error
    // line.
    Send(Counter(PROGRESS_MSG_TEST_TIERS, {3}));
    Send(ChMsgProgressBit{{PROGRESS_MSG_TEST_SEEN, 1}});
    EXPECT_EQ(Progress(PROGRESS_MSG_TEST_TIERS), nullptr) << "no controlled player: skipped";
    EXPECT_EQ(Progress(PROGRESS_MSG_TEST_SEEN), nullptr);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    Control();
    Send(Counter(99, {3}));
    // The id exists, but Trait Tiers is a counter, so the check on the definition's type fails
    // rather than the lookup.
    Send(ChMsgProgressBit{{PROGRESS_MSG_TEST_TIERS, 1}});
    ChMsgProgressBitMask odd;
    odd.progressId = PROGRESS_MSG_TEST_CHESTS;
    // Chests takes two words per lifetime and 3 % 2 leaves 1, so the whole list is refused; not
    // even the complete first pair is stored, as the null progress below shows.
    odd.words = ProgressMsgTestItems({1, 2, 3});
    Send(odd);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{
                  u"Character message ProgressCounter(195) not applied: progressDef",
                  u"Character message ProgressBit(193) not applied: GetProgressType() == "
                  u"Content::PROGRESS_DATA_TYPE_BIT",
                  u"Character message ProgressBitMask(194) not applied: unsignedCount == 0 || "
                  u"count % unsignedCount == 0"}));
    EXPECT_EQ(Progress(PROGRESS_MSG_TEST_CHESTS), nullptr);
    EXPECT_EQ(Progress(PROGRESS_MSG_TEST_TIERS), nullptr);
    // Five counts: one past the list's bound.
    const std::vector<uint8_t> body = {PROGRESS_MSG_TEST_TIERS, CH_MSG_PROGRESS_COUNTER_VALUES_MAX + 1, 1, 1, 1, 1, 1};
    // The body starts after the message id: progress id 3, a list length of 5, then five ones.
    // Sent as raw bytes, it meets the list's bound while the message is being read, and nothing is
    // kept although a player is now controlled.
    MsgTestDispatchBody(GC_PROTOCOL_GAME, CH_MSG_RECV_PROGRESS_COUNTER, body.data(), body.size());
    EXPECT_TRUE(Kept().empty());
}

TEST_F(ChCliMsgHandleProgressTest, TheDungeonRewardsMessageNamesTheOffer) {
    CLogCatcher log;
    // Unlike the progress messages, this one reports a missing controlled player instead of
    // skipping it.
    Send(ChMsgDungeonRewards{{PROGRESS_MSG_TEST_REWARDS}});
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Character message DungeonRewards(205) not applied: player"});
    Control();
    log.Clear();
    Send(ChMsgDungeonRewards{{PROGRESS_MSG_TEST_REWARDS}});
    EXPECT_EQ(m_player->GetRewardMgr()->GetDungeonRewards(), CnContextGet()->GetDungeonRewards(4));
    // Two nulls would pass the comparison above, so this makes sure that the content really has
    // the definition.
    EXPECT_NE(m_player->GetRewardMgr()->GetDungeonRewards(), nullptr);
    Send(ChMsgDungeonRewards{{9}});
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Character message DungeonRewards(205) not applied: rewards"});
    EXPECT_NE(m_player->GetRewardMgr()->GetDungeonRewards(), nullptr) << "the offer stays";
}

// A full name finds the progress of its definition once the server sent
// it; a name content lacks is reported.
TEST_F(ChCliMsgHandleProgressTest, ProgressIsFoundByTheFullNameOfItsDefinition) {
    Control();
    const char16_t* tiers = CnContextGet()->GetProgress(PROGRESS_MSG_TEST_TIERS)->GetFullName().GetStr();
    CProgressMgr* progressMgr = m_player->GetProgressMgr();
    // The definition is in the content already; the progress only comes into being with its first
    // message.
    EXPECT_EQ(progressMgr->GetProgressByName(tiers), nullptr) << "not sent yet";
    Send(Counter(PROGRESS_MSG_TEST_TIERS, {2}));
    EXPECT_EQ(progressMgr->GetProgressByName(tiers), Progress(PROGRESS_MSG_TEST_TIERS));
    EXPECT_NE(Progress(PROGRESS_MSG_TEST_TIERS), nullptr);
    // Set up after the earlier lookups, so it holds only the asserts of the two below. The unknown
    // name raises "progressDef"; the null name raises "progressName" and then "progressDef" as
    // well, because the lookup carries on after the first.
    CAssertCatcher asserts;
    EXPECT_EQ(progressMgr->GetProgressByName(u"Kx2.Common.Nothing"), nullptr);
    EXPECT_EQ(progressMgr->GetProgressByName(nullptr), nullptr);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"progressDef", "progressName", "progressDef"}));
}

}  // namespace
}  // namespace CharClient
