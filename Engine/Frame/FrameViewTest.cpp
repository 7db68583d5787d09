/*
 * Checks that calls made through the view's interface arrive in the frame system and the text
 * service. Each test runs between a start and a stop of the frame system, and a procedure collects
 * the broadcast values it sees.
 */
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Text/Text.h"
#include "Services/File3/File.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Shared by the procedure and the tests, so TearDown empties it.
std::vector<uint32_t> s_viewTestSeen;

void ViewTestProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_VIEW_CHANGED)
        s_viewTestSeen.push_back(*static_cast<const uint32_t*>(param));
    // Everything still goes on to the default procedure.
    FrameDefProc(hdr, param, out);
}

class FrameViewTest : public testing::Test {
protected:
    void SetUp() override { FrameSystemStart(3); }
    void TearDown() override {
        FrameSystemStop();
        s_viewTestSeen.clear();
    }
    Frame::ISystem* m_system = FrameSystemGet();
};

TEST_F(FrameViewTest, TheViewsCallsReachTheFrameSystem) {
    const uint32_t frame = FrameCreate(0, 0, 0, ViewTestProc, nullptr);
    FrameRegisterMsg(frame, FRAME_MSG_VIEW_CHANGED);
    const uint32_t view = 7;
    m_system->BroadcastMsg(FRAME_MSG_VIEW_CHANGED, &view, sizeof(view));
    EXPECT_EQ(s_viewTestSeen, std::vector<uint32_t>{7});
    m_system->SetCacheEnabled(false);
    EXPECT_FALSE(FrameIsCacheEnabled());
    m_system->SetCacheEnabled(true);
    EXPECT_TRUE(FrameIsCacheEnabled());
}

TEST_F(FrameViewTest, WithoutADeviceTheSystemIsNotInitialised) {
    FrameSystemStop();
    EXPECT_FALSE(m_system->IsInitialized());
    // Nothing to draw into: the pre-render step is skipped.
    m_system->SetViewTarget(0, 1.0f);
    // Started again because TearDown stops the system once more.
    FrameSystemStart(3);
}

TEST_F(FrameViewTest, TextTablesWithoutAnArchiveAreAnErrorLine) {
    // The test needs this state: with a default archive the load could take the other path.
    ASSERT_EQ(FileArchiveGetDefault(), nullptr);
    CLogCatcher log;
    m_system->TextLoadData(1);
    EXPECT_EQ(log.Count(), 1u);
}

}  // namespace
