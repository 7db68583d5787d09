#include "Game/Net/GcConn.h"
#include "Game/Net/GcTrans.h"
#include "Game/Net/GcTransInt.h"

#include "Core/Common/Prop.h"
#include "Engine/Event/EvtContext.h"
#include "Tests/Peers/AuthTestServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The whole layer on a client context of the test thread. Its
// authentication server is the test's own, which takes the connection and
// stays silent: a request waits for the handshake, whatever server an
// earlier test in the process left the layer with (a closed port refuses
// the connect on a socket thread, which can fail the request at once).
class GcApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_context = EvtCreateContext(EvtContextDesc());
        EvtFrame(m_context->lastTick + 1, m_context);  // makes it the thread's context
        const std::string address = "127.0.0.1:" + std::to_string(m_server.GetPort());
        GcConnSetAuthServer(std::u16string(address.begin(), address.end()).c_str());
    }
    void TearDown() override {
        EvtDestroyContext(m_context);
        PropContextSet(nullptr);
        GcAccountReset();
    }

    CAuthTestServer m_server;
    Event::CContext* m_context = nullptr;
};

TEST_F(GcApiTest, StartingTakesTheCallersContextAndStoppingLeavesNothingBehind) {
    for (int round = 0; round < 2; ++round) {
        // A request made before the layer starts waits in the queue (a
        // request made later starts at once and may end on a socket thread's
        // news before it could be counted).
        GcAccountReceiveConfigData(nullptr, 0);
        const uint8_t data[] = {1, 2, 3};
        EXPECT_EQ(GcSetConfigData(sizeof(data), data), 1u);
        EXPECT_EQ(GcTransQueueCount(), 1u);

        GcApiInitialize(6112);
        EXPECT_EQ(GcConnGetContext(), m_context);
        EXPECT_NE(GcConnGetQueue(), nullptr);
        EXPECT_EQ(GcTransQueueCount(), 1u);

        GcApiShutdown();
        EXPECT_EQ(GcConnGetContext(), nullptr);
        EXPECT_EQ(GcConnGetQueue(), nullptr);
        EXPECT_EQ(GcTransQueueCount(), 0u);
    }
}

}  // namespace
