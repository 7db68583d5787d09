// The task messages over the thread's real character context and content
// with two task definitions: each reaches the controlled player's task
// manager as its operation; a message naming a region that is not active,
// or a sub-region content lacks, is logged with its check and changes
// nothing, as does one without a controlled player (the progress message
// quietly).

#include "Game/Char/Cli/ChCliMsgPlayerTestUtil.h"
#include "Game/Char/Cli/ChCliMsgTask.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CharClient {
namespace {

// Sends task messages to a real player and checks the outcome in three places: the task manager's
// state, the notifications recorded by a listener, and the error lines caught from the log. The
// fixture supplies two sub-region definitions and builders for the longer messages. Messages meant
// to apply need Control() first, then a region, then its sub-regions, and only then flags,
// progress or completion. The refusal test breaks that order on purpose.
class CTaskMsgTestListener final : public ITaskMgrNotify {
public:
    // Writes region, sub-region and value in that order, for example "progress 7 3 600".
    void OnTaskProgress(ITaskMgr*, ITaskRegion* region, ITaskSubRegion* subRegion, uint32_t value) override {
        log.push_back("progress " + std::to_string(region->GetRegionId()) + " " +
                      std::to_string(subRegion->GetSubRegionDataId()) + " " + std::to_string(value));
    }
    void OnTaskRegionsCleared(ITaskMgr*) override { log.push_back("cleared"); }
    void OnSubRegionCompleted(ITaskMgr*, uint32_t subRegionDataId) override {
        log.push_back("completed " + std::to_string(subRegionDataId));
    }
    // One list for the three kinds of event, so a test can also check their order.
    std::vector<std::string> log;
};

class ChCliMsgHandleTaskTest : public ChCliTest::CChCliMsgPlayerTest {
protected:
    // Only data ids 3 and 4 exist in the content; the tests use 9 as an id it lacks.
    const char* TestContent() const override {
        return "<TaskSubRegionCommonDef Name='Well' DataId='3' Level='5'/>"
               "<TaskSubRegionCommonDef Name='Mill' DataId='4' Level='6'/>";
    }
    // The manager holds a pointer to m_listener, so it is removed before the base class tears
    // down, while m_player can still be asked for its manager.
    void TearDown() override {
        if (m_listening)
            Tasks()->RemoveNotify(&m_listener);
        CChCliMsgPlayerTest::TearDown();
    }
    // Also works before Control(), which lets a test check that a message without a controlled
    // player changed nothing.
    CTaskMgr* Tasks() const { return m_player->GetTaskMgr(); }
    // Call at most once per test, since TearDown removes the listener once.
    void Listen() {
        Tasks()->AddNotify(&m_listener);
        m_listening = true;
    }
    // The value 11 and the long text are read back in the first test, so change them together.
    static ChMsgTaskSubRegionAdd SubRegion(uint32_t regionId, uint16_t dataId) {
        ChMsgTaskSubRegionAdd msg;
        msg.regionId = regionId;
        msg.value = 11;
        msg.ids = {{1}, {2}};
        msg.shortText = u"W";
        msg.longText = u"The well";
        msg.subRegionDataId = dataId;
        return msg;
    }
    static std::vector<ChMsgVarintItem> Words(std::vector<uint32_t> values) {
        std::vector<ChMsgVarintItem> words;
        for (uint32_t value : values)
            words.push_back({value});
        return words;
    }

    CTaskMsgTestListener m_listener;
    bool m_listening = false;
};

TEST_F(ChCliMsgHandleTaskTest, EachMessageFeedsItsOperation) {
    Control();
    Listen();
    // Created after Control() and Listen(), so it catches only lines logged from here on.
    CLogCatcher log;
    ChMsgTaskState state;
    state.headerValue = 5;
    state.completedCount = 2;
    // 0x10 has bit 4 set, which marks sub-region 4 as completed.
    state.completedWords = Words({0x10});
    Send(state);
    ChMsgTaskKnown known;
    // Bit 1 of the second word is 32 + 1 = 33. The first word is zero, so sub-region 3 is not
    // known from this message.
    known.words = Words({0x0, 0x2});
    Send(known);
    // Must come before the sub-regions, which are refused while region 7 is not active.
    Send(ChMsgTaskRegionAdd{{7, 3}});
    Send(SubRegion(7, 3));
    Send(SubRegion(7, 4));
    Send(ChMsgTaskSubRegionFlagSet{{7, 4}});
    Send(ChMsgTaskProgress{{7, 3, 600, 9}});
    ITaskRegion* region = Tasks()->GetActiveTaskRegion(7);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetRegionValue(), 3u);
    ASSERT_EQ(region->GetSubRegionCount(), 2u);
    EXPECT_EQ(std::u16string(region->GetSubRegionAt(0)->GetLongText()), u"The well");
    EXPECT_EQ(region->GetSubRegionAt(0)->GetValue(), 11u);
    // Index 1 is sub-region 4, the second one added and the one flagged above.
    EXPECT_TRUE(region->GetSubRegionAt(1)->IsFlagged());
    Send(ChMsgTaskSubRegionFlagClear{{7, 4}});
    EXPECT_FALSE(region->GetSubRegionAt(1)->IsFlagged());
    EXPECT_EQ(Tasks()->GetHeaderValue(), 5u);
    EXPECT_TRUE(Tasks()->IsSubRegionCompleted(4));
    EXPECT_TRUE(Tasks()->IsSubRegionKnown(33));
    EXPECT_TRUE(Tasks()->IsSubRegionKnown(3)) << "an added sub-region is known";
    // The last two numbers are region 7 and sub-region 3; the first three are handed to the
    // manager as they are.
    Send(ChMsgTaskSubRegionComplete{{1, 2, 3, 7, 3}});
    EXPECT_EQ(region->GetSubRegionCount(), 1u);
    // The state message set 2, and this completion adds one.
    EXPECT_EQ(Tasks()->GetCompletedCount(), 3u);
    // Comes last because the region pointer must not be used once the regions are cleared.
    Send(ChMsgTaskRegionsClear{});
    EXPECT_EQ(Tasks()->GetActiveTaskRegionCount(), 0u);
    EXPECT_EQ(m_listener.log, (std::vector<std::string>{"progress 7 3 600", "completed 3", "cleared"}));
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
}

TEST_F(ChCliMsgHandleTaskTest, AMessageNamingNothingIsLoggedAndNotApplied) {
    CLogCatcher log;
    Send(ChMsgTaskProgress{{7, 3, 1, 0}});
    Send(ChMsgTaskRegionAdd{{7, 3}});
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Character message TaskRegionAdd(229) not applied: player"})
        << "without a controlled player: the progress quietly";
    EXPECT_EQ(Tasks()->GetActiveTaskRegionCount(), 0u);
    // Drops the line above so that the next comparison starts from an empty list.
    log.Clear();
    Control();
    // Refused because region 7 is only added by the next message.
    Send(SubRegion(7, 3));
    Send(ChMsgTaskRegionAdd{{7, 3}});
    // A duplicate of region 7 with another value, to show that the first value 3 stays.
    Send(ChMsgTaskRegionAdd{{7, 4}});
    Send(SubRegion(7, 9));
    Send(ChMsgTaskSubRegionFlagSet{{8, 3}});
    Send(ChMsgTaskSubRegionComplete{{0, 0, 0, 8, 3}});
    // Region 7 is active by now, but its sub-region 3 was refused earlier, so the failed check is
    // "subRegion" and not "taskRegion".
    Send(ChMsgTaskProgress{{7, 3, 1, 0}});
    // Compares the whole list, so the one accepted message, the first add of region 7, must log no
    // error.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{
                  u"Character message TaskSubRegionAdd(234) not applied: activeTaskRegion",
                  u"Character message TaskRegionAdd(229) not applied: !GetActiveTaskRegion(regionId)",
                  u"Character message TaskSubRegionAdd(234) not applied: m_subRegionCommonDef",
                  u"Character message TaskSubRegionFlagSet(232) not applied: taskRegion",
                  u"Character message TaskSubRegionComplete(231) not applied: taskRegion",
                  u"Character message TaskProgress(226) not applied: subRegion"}));
    ITaskRegion* region = Tasks()->GetActiveTaskRegion(7);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetRegionValue(), 3u);
    EXPECT_EQ(region->GetSubRegionCount(), 0u);
    EXPECT_FALSE(Tasks()->IsSubRegionCompleted(3));
    // A refused add must not mark the sub-region as known, unlike a successful one.
    EXPECT_FALSE(Tasks()->IsSubRegionKnown(9));
    EXPECT_EQ(Tasks()->GetCompletedCount(), 0u);
}

// Lists past their bounds are refused by the message layer.
TEST_F(ChCliMsgHandleTaskTest, AListPastItsBoundIsRefused) {
    Control();
    // Makes region 7 active, so a missing region cannot be why no sub-region appears.
    Send(ChMsgTaskRegionAdd{{7, 3}});
    // Region 7, value 0, then an id count one above the limit; the ids themselves follow.
    std::vector<uint8_t> body = {7, 0, CH_MSG_TASK_SUB_REGION_IDS_MAX + 1};
    body.insert(body.end(), CH_MSG_TASK_SUB_REGION_IDS_MAX + 1, 1);
    MsgTestDispatchBody(GC_PROTOCOL_GAME, CH_MSG_RECV_TASK_SUB_REGION_ADD, body.data(), body.size());
    EXPECT_EQ(Tasks()->GetActiveTaskRegion(7)->GetSubRegionCount(), 0u);
}

}  // namespace
}  // namespace CharClient
