/*
 * Drives CAgents through connection, gameplay, relocation and disconnection, and checks after
 * these steps the model counts it reports and the assertions raised.
 */
#include "Game/AgentView/AvAgents.h"

#include "Game/AgentView/AvContext.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

struct AvAgentsTestCounts {
    uint32_t loaded;
    uint32_t total;
    bool operator==(const AvAgentsTestCounts&) const = default;
};

AvAgentsTestCounts AvAgentsTestGetCounts(AgentView::CAgents& agents) {
    // Neither 99 is an expected count, so a value that GetAssetCounts failed to write would show
    // up in the comparison.
    AvAgentsTestCounts counts = {99, 99};
    agents.GetAssetCounts(&counts.loaded, &counts.total);
    return counts;
}

}  // namespace

// The view's asset counts are the agent view's load-phase model counts: a
// relocation starts a phase with fresh counts, the gameplay view ends it,
// and a disconnection zeroes them.
TEST(AvAgentsTest, AssetCountsFollowTheLoadPhase) {
    AgentView::CAgents agents;
    agents.ViewInit();
    EXPECT_EQ(AvAgentsTestGetCounts(agents), (AvAgentsTestCounts{0, 0}));
    agents.ViewConnect();
    AvContextAddModelRequested(3);
    AvContextAddModelLoaded(1);
    EXPECT_EQ(AvAgentsTestGetCounts(agents), (AvAgentsTestCounts{1, 3}));

    agents.OnGameplay();
    CAssertCatcher asserts;
    AvContextAddModelRequested(1);
    // A request after the phase has ended asserts but is still counted, so the total goes from 3
    // to 4.
    EXPECT_TRUE(asserts.Saw("!m_flags.TestBits(FLAG_LOAD_PHASE_ENDED)"));
    EXPECT_EQ(AvAgentsTestGetCounts(agents), (AvAgentsTestCounts{1, 4}));

    agents.OnRelocate();
    EXPECT_EQ(AvAgentsTestGetCounts(agents), (AvAgentsTestCounts{0, 0}));
    AvContextAddModelRequested(2);
    // The one assertion is the earlier one; this request added none.
    EXPECT_EQ(asserts.Count(), 1u) << "a new phase takes requests";
    agents.ViewAdvance(0.04f);
    agents.ViewDisconnect();
    EXPECT_EQ(AvAgentsTestGetCounts(agents), (AvAgentsTestCounts{0, 0}));
    agents.ViewDisconnect();
    EXPECT_EQ(asserts.Count(), 1u) << "a second disconnection does nothing";
}
