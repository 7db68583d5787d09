#include "Game/Net/GcConn.h"
#include "Game/Net/GcTrans.h"
#include "Game/Net/GcTransInt.h"

#include "Core/Common/Prop.h"
#include "Engine/Event/EvtContext.h"

#include <gtest/gtest.h>

namespace {

// The whole layer on a client context of the test thread.
class GcApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_context = EvtCreateContext(EvtContextDesc());
        EvtFrame(m_context->lastTick + 1, m_context);  // makes it the thread's context
    }
    void TearDown() override {
        EvtDestroyContext(m_context);
        PropContextSet(nullptr);
        GcAccountReset();
    }

    Event::CContext* m_context = nullptr;
};

TEST_F(GcApiTest, StartingTakesTheCallersContextAndStoppingLeavesNothingBehind) {
    for (int round = 0; round < 2; ++round) {
        GcApiInitialize(6112);
        EXPECT_EQ(GcConnGetContext(), m_context);
        EXPECT_NE(GcConnGetQueue(), nullptr);

        GcAccountReceiveConfigData(nullptr, 0);
        const uint8_t data[] = {1, 2, 3};
        EXPECT_EQ(GcSetConfigData(sizeof(data), data), 1u);
        EXPECT_EQ(GcTransQueueCount(), 1u);

        GcApiShutdown();
        EXPECT_EQ(GcConnGetContext(), nullptr);
        EXPECT_EQ(GcConnGetQueue(), nullptr);
        EXPECT_EQ(GcTransQueueCount(), 0u);
    }
}

}  // namespace
