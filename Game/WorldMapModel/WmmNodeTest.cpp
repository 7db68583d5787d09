// Resource nodes on the map, over gadgets the agent world makes: which
// gadgets become nodes at Start and as they come and go, and the node's
// records, rotation and icon size per renderer.

#include "Game/WorldMapModel/WmmFeeds.h"
#include "Game/WorldMapModel/WmmNode.h"

#include "Game/Gadget/Cli/GdCliTestUtil.h"
#include "Game/WorldMapModel/WmmTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace WorldMapModel;
using namespace GdCliTest;

class WmmNodeTest : public CGdCliTestWorld {
protected:
    void TearDown() override {
        WmmContextGetOwn()->Stop();
        CGdCliTestWorld::TearDown();
    }
    // A node of the gather type (bits 0x7: usable).
    GadgetClient::IGadget* Node(uint32_t agentId, uint8_t gatherType) {
        CGdBytes record = GdRecord(GadgetClient::GADGET_TYPE_RESOURCE_NODE, GadgetClient::GADGET_FLAG_USABLE);
        record.U8(49, gatherType).U8(50, 0x7);
        return CreateGadget(agentId, GadgetClient::GADGET_TYPE_RESOURCE_NODE, record);
    }
    std::set<uint32_t> NodeAgents() {
        std::set<uint32_t> agents;
        for (IWorldMapModel* object : WmmContextGetOwn()->GetObjects(WORLD_MAP_MODEL_TYPE_RESOURCE_NODE))
            agents.insert(object->AsResourceNode()->GetGadget()->GetAgent()->GetAgentId());
        return agents;
    }

    // Without map layout or materials some lookups report; they are not
    // what these tests look at.
    CAssertCatcher m_quiet;
};

TEST_F(WmmNodeTest, NodesOfTheThreeGatherTypesComeAndGoWithTheirGadgets) {
    ASSERT_NE(Node(11, 0), nullptr);
    ASSERT_NE(Node(12, 2), nullptr);
    ASSERT_NE(Node(13, 3), nullptr);  // gathers nothing the map draws
    ASSERT_NE(CreateGadget(14, GadgetClient::GADGET_TYPE_SIMPLE, GdRecord(GadgetClient::GADGET_TYPE_SIMPLE)), nullptr);
    Steps(1);
    WmmContextGetOwn()->Start();
    EXPECT_EQ(NodeAgents(), (std::set<uint32_t>{11, 12}));
    ASSERT_NE(Node(15, 1), nullptr);
    Steps(1);
    EXPECT_EQ(NodeAgents(), (std::set<uint32_t>{11, 12, 15}));
    DestroyAgent(11);
    EXPECT_EQ(NodeAgents(), (std::set<uint32_t>{12, 15}));
    // A gadget destroyed while still in the world takes its node too.
    WmmFeedsGet()->OnGadgetDestroyed(Context()->FindGadget(12));
    EXPECT_EQ(NodeAgents(), (std::set<uint32_t>{15}));
}

TEST_F(WmmNodeTest, EachRendererKeepsItsRotationAndTheIconIsNotScaled) {
    GadgetClient::IGadget* gadget = Node(11, 1);
    ASSERT_NE(gadget, nullptr);
    CWmmTestRenderer first, second;
    first.scale = second.scale = 5;
    first.zoom = second.zoom = 2;
    CWorldMapResourceNode node(gadget);
    node.AddRenderer(&first, 3, 0.25f);
    node.AddRenderer(&second, 3, -1.0f);
    EXPECT_FLOAT_EQ(node.GetRotation(&first), -0.25f);
    EXPECT_FLOAT_EQ(node.GetRotation(&second), 1.0f);
    node.SetRotation(&first, 2.0f);
    EXPECT_FLOAT_EQ(node.GetRotation(&first), -2.0f);
    EXPECT_FLOAT_EQ(node.GetSize(&first).x, WMM_RESOURCE_NODE_ICON_SIZE);
    EXPECT_FLOAT_EQ(node.GetScale(&first), 1.0f);
    ASSERT_NE(node.FindRecord(&first), nullptr);
    EXPECT_NE(node.FindRecord(&first)->arrow, nullptr);
    node.RemoveRenderer(&first);
    EXPECT_EQ(node.FindRecord(&first), nullptr);
    node.RemoveRenderer(&second);
}

}  // namespace
