// The quest step bullets: the art of each state with and without the plain
// style, the states the host sets and the completion the child reports,
// user messages passed on, and the manual step following its quest.

#include "Game/Ui/Widgets/ObjectiveList/OblBullet.h"

#include "Game/Char/Cli/ChCliQuestTestUtil.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Ui/Widgets/ObjectiveList/OblProgress.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRow.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRowTestUtil.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

using namespace Ui::ObjectiveList;

namespace {

constexpr uint32_t BULLET_STYLE = 0x30;

class OblBulletTest : public COblTest {
protected:
    void SetUp() override {
        COblTest::SetUp();
        if (IsSkipped())
            return;
        m_step.m_Id = 4;
        m_step.m_TextName = 1401;
        m_otherStep.m_Id = 5;
    }
    void TearDown() override {
        if (!IsSkipped())
            FrameDestroyChildren(m_host);
        COblTest::TearDown();
    }
    uint32_t MakeManual(uint32_t style = BULLET_STYLE) {
        OblBulletPointParams params = {};
        params.manual = {&m_quest, &m_step};
        return Make(OblBulletPointFrameProc, &params, style | OBL_BULLET_STYLE_MANUAL);
    }
    uint32_t MakeRowBullet(COblTestObjective& objective, uint32_t style = BULLET_STYLE) {
        OblBulletPointParams params = {};
        params.objective = &objective;
        params.barStyle = OBL_BAR_STYLE_QUEST;
        return Make(OblBulletPointFrameProc, &params, style);
    }
    void CompleteStep(const Content::IQuestStep* step) {
        m_quest.Notify([&](CharClient::IQuestNotify* notify) { notify->OnStepCompleted(&m_quest, step); });
    }
    size_t Bullets(uint32_t bullet) {
        Paint();
        return Drawn(bullet, 0);
    }

    CharClient::CChCliTestQuest m_quest;
    Content::CQuestStep m_step;
    Content::CQuestStep m_otherStep;
};

}  // namespace

TEST_F(OblBulletTest, TheArtOfEachState) {
    struct Case {
        uint32_t state;
        bool plainArt;
        uint32_t art;
    };
    const Case cases[] = {
        {OBL_BULLET_STATE_NEW, true, 102440},  {OBL_BULLET_STATE_NEW, false, 156971},
        {OBL_BULLET_STATE_DONE, true, 156950}, {OBL_BULLET_STATE_DONE, false, 156950},
        {OBL_BULLET_STATE_PLAIN, true, 102440}, {OBL_BULLET_STATE_PLAIN, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OblBulletArt(c.state, c.plainArt), c.art) << c.state << " " << c.plainArt;
    CAssertCatcher catcher;
    EXPECT_EQ(OblBulletArt(3, true), 0u);
    EXPECT_TRUE(catcher.Saw("No valid case for switch variable 'm_state'"));
}

// Without the plain style nothing shows until the step is new or done; the
// host's messages set the state, and new brings the attention animation.
TEST_F(OblBulletTest, TheHostSetsTheStateAndOnlyShownStatesDraw) {
    const uint32_t plain = MakeManual();
    const uint32_t styled = MakeManual(BULLET_STYLE | OBL_BULLET_STYLE_PLAIN_ART);
    EXPECT_EQ(Bullets(plain), 0u);
    EXPECT_EQ(Bullets(styled), 1u);
    FrameSendMsg(plain, OBL_BULLET_MSG_SET_NEW, nullptr, nullptr);
    EXPECT_NE(FrameGetChild(plain, OBL_BULLET_CHILD_ATTENTION), 0u);
    EXPECT_EQ(Bullets(plain), 1u);
    FrameSendMsg(plain, OBL_BULLET_MSG_SET_PLAIN, nullptr, nullptr);
    EXPECT_EQ(Bullets(plain), 0u);
    FrameSendMsg(plain, OBL_BULLET_MSG_SET_DONE, nullptr, nullptr);
    EXPECT_EQ(Bullets(plain), 1u);
}

// The manual step turns its bullet to done for its own step only; after
// the quest goes it no longer listens.
TEST_F(OblBulletTest, TheManualStepWaitsForItsOwnStep) {
    const uint32_t bullet = MakeManual();
    const uint32_t manual = FrameGetChild(bullet, OBL_BULLET_CHILD_CONTENT);
    ASSERT_NE(manual, 0u);
    EXPECT_EQ(ShownChild(manual, OBL_MANUAL_CHILD_TEXT), "1401");
    EXPECT_EQ(m_quest.notifies.size(), 1u);
    CompleteStep(&m_otherStep);
    EXPECT_EQ(Bullets(bullet), 0u);
    CompleteStep(&m_step);
    EXPECT_EQ(Bullets(bullet), 1u);
    m_quest.Notify([&](CharClient::IQuestNotify* notify) { notify->OnQuestDestroyed(&m_quest); });
    EXPECT_TRUE(m_quest.notifies.empty());
    CAssertCatcher catcher;
    FrameDestroy(bullet);
    EXPECT_EQ(catcher.Count(), 0u);
}

TEST_F(OblBulletTest, TheManualStepChecksItsParameters) {
    CAssertCatcher catcher;
    OblBulletPointParams params = {};
    params.manual = {nullptr, &m_step};
    Make(OblBulletPointFrameProc, &params, BULLET_STYLE | OBL_BULLET_STYLE_MANUAL);
    params.manual = {&m_quest, nullptr};
    Make(OblBulletPointFrameProc, &params, BULLET_STYLE | OBL_BULLET_STYLE_MANUAL);
    Make(OblBulletPointFrameProc, nullptr, BULLET_STYLE);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"createParams.quest", "createParams.step", "params"}));
    EXPECT_TRUE(m_quest.notifies.empty());
}

// A hosted row's completion makes the bullet done; other notifications
// leave it; user messages from 75 on reach the row.
TEST_F(OblBulletTest, TheHostedRowReportsCompletionAndGetsTheOtherMessages) {
    COblTestObjective objective(4);
    objective.flags = 1u << 4;  // a counter with a bar
    objective.fraction = 0.5f;
    const uint32_t bullet = MakeRowBullet(objective);
    const uint32_t row = FrameGetChild(bullet, OBL_BULLET_CHILD_CONTENT);
    ASSERT_NE(row, 0u);
    FrameNotify(row, 3, 0, nullptr);
    EXPECT_EQ(Bullets(bullet), 0u);
    objective.fraction = 1.0f;
    objective.Update();
    EXPECT_EQ(Bullets(bullet), 1u);
    // 75 goes on to the counter row, which hands it to its bar.
    FrameSendMsg(bullet, 75, nullptr, nullptr);
    FrameSendMsg(bullet, 76, nullptr, nullptr);
    EXPECT_EQ(Bullets(bullet), 1u);
}

TEST_F(OblBulletTest, TheContentSitsRightOfTheBullet) {
    const uint32_t bullet = MakeManual();
    const uint32_t manual = FrameGetChild(bullet, OBL_BULLET_CHILD_CONTENT);
    const Vec2 content = FrameGetNativeSizeFit(manual, {216, 500});
    const Vec2 native = FrameGetNativeSizeFit(bullet, {240, 500});
    EXPECT_EQ(native.x, 24 + content.x);
    EXPECT_EQ(native.y, std::max(24.0f, content.y));
    Advance();
    EXPECT_EQ(FrameGetPosition(manual).x, 24.0f);
}
