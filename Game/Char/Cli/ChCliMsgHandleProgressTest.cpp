// The progress counter message over the thread's real character context
// and content with one counter progress: its counts become the controlled
// player's record under the definition's full name; an unknown id is
// reported, a list past its bound is refused and a message without a
// controlled player is skipped, each changing nothing.

#include "Game/Char/Cli/ChCliMsgPlayerTestUtil.h"
#include "Game/Content/ContentContext.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CharClient {
namespace {

enum : uint32_t { PROGRESS_MSG_TEST_TIERS = 3 };

class ChCliMsgHandleProgressTest : public ChCliTest::CChCliMsgPlayerTest {
protected:
    const char* TestContent() const override {
        return "<ProgressDef Name='Trait Tiers' DataId='3' DataType='Counter' DisplayType='Combat'/>";
    }
    void SetUp() override {
        CChCliMsgPlayerTest::SetUp();
        const Content::IProgressDef* tiers = CnContextGet()->GetProgress(PROGRESS_MSG_TEST_TIERS);
        ASSERT_NE(tiers, nullptr);
        m_name = tiers->GetFullName().GetStr();
    }
    static ChMsgProgressCounter Counter(uint32_t progressId, std::vector<uint32_t> values) {
        ChMsgProgressCounter msg;
        msg.progressId = progressId;
        for (uint32_t value : values)
            msg.values.push_back({value});
        return msg;
    }
    // The record's first accessor, or nothing without a record.
    std::vector<uint32_t> Kept() const {
        const CProgress* record = m_player->GetProgressMgr()->FindByName(m_name.c_str());
        if (!record)
            return {};
        const ProgressValueSet& set = record->GetAccessor(CH_MSG_PROGRESS_COUNTER_ACCESSOR);
        return {set.values, set.values + CH_MSG_PROGRESS_COUNTER_VALUES_MAX};
    }

    std::u16string m_name;
};

TEST_F(ChCliMsgHandleProgressTest, TheCountsBecomeTheControlledPlayersRecord) {
    Control();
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

TEST_F(ChCliMsgHandleProgressTest, AMessageThatCannotApplyChangesNothing) {
    CLogCatcher log;
    Send(Counter(PROGRESS_MSG_TEST_TIERS, {3}));
    EXPECT_TRUE(Kept().empty()) << "no controlled player: skipped";
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    Control();
    Send(Counter(99, {3}));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Character message ProgressCounter(195) not applied: progressDef"});
    // Five counts: one past the list's bound.
    const std::vector<uint8_t> body = {PROGRESS_MSG_TEST_TIERS, CH_MSG_PROGRESS_COUNTER_VALUES_MAX + 1, 1, 1, 1, 1, 1};
    MsgTestDispatchBody(GC_PROTOCOL_GAME, CH_MSG_RECV_PROGRESS_COUNTER, body.data(), body.size());
    EXPECT_TRUE(Kept().empty());
}

}  // namespace
}  // namespace CharClient
