#include "Game/Item/Cli/ItCliContext.h"

#include "Game/Agent/AgCommands.h"
#include "Game/Agent/AgTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Item/ConstItem.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using ItemClient::CItem;
using ItemClient::IItemAgent;

const char* const s_worldItemContent = "<ItemDef Name='Sword' DataId='3' Type='Weapon' Rarity='Basic'>"
                                       "<Weapon Type='Sword' DamageType='Physical' FileModel='Models/Sword.modl'/>"
                                       "</ItemDef>";

// A thread with an agent world and the item context: the context's factory
// serves agent type 13, so an item agent the server creates binds its item.
class ItCliWorldItemTest : public testing::Test {
protected:
    void SetUp() override {
        m_world = std::make_unique<AgentTest::CAgTestWorld>();
        ContentPackSource source = ContentTestSource();
        ContentTestSetDocument(&source, u"Kx2.Common", s_worldItemContent);
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        m_context = ItCliContextGet();
        ASSERT_NE(m_context, nullptr);
    }
    // The server's item agent: its id, the item id it carries and the
    // drop time in milliseconds.
    void CreateAgent(uint32_t agentId, uint32_t itemId, uint32_t dropMs) {
        Agent::AgMsgCreateKeyframed msg;
        msg.agent.head.agentId = static_cast<uint16_t>(agentId);
        msg.agent.head.tick = m_world->world->GetTick();
        msg.agent.type = AGENT_TYPE_ITEM;
        msg.agent.creationValue = itemId;
        msg.agent.behavior.bytes = sizeof(dropMs);
        std::memcpy(msg.agent.behavior.data, &dropMs, sizeof(dropMs));
        msg.position = {3072.0f, 3072.0f, 0.0f, 0.0f};
        AgentQueueMsg(m_world->world, msg);
        for (int step = 0; step < 3; ++step)
            m_world->Step();
    }

    std::unique_ptr<AgentTest::CAgTestWorld> m_world;
    CContentTestPacks m_packs;
    ItemClient::CContext* m_context = nullptr;
};

// The agent of type 13 binds the item whose id it carries: the item lies
// in the world and the context finds its item agent by the agent's id; an
// id without an agent, or an agent of an item not in the world, answers
// none.
TEST_F(ItCliWorldItemTest, AnItemAgentOfTheServerBindsItsItem) {
    CItem* item = m_context->CreateItem(9, 3);
    ASSERT_NE(item, nullptr);
    item->CreateGeneric({9, 3, 0});
    CreateAgent(21, 9, 2500);
    ASSERT_EQ(item->GetLocationType(), ConstItem::LOCATION_AGENT);
    IItemAgent* itemAgent = m_context->GetItemAgent(21);
    ASSERT_NE(itemAgent, nullptr);
    EXPECT_EQ(itemAgent->GetItem(), item);
    EXPECT_EQ(itemAgent->GetAgent()->GetAgentId(), 21u);
    EXPECT_EQ(itemAgent->GetCreateTime(), 2.5f);
    EXPECT_EQ(m_context->GetItemAgent(22), nullptr);
    EXPECT_FALSE(item->GetModelFile().IsNull()) << "a weapon shows its weapon part's model";

    CItem* carried = m_context->CreateItem(10, 3);
    carried->CreateGeneric({10, 3, 0});
    CAssertCatcher asserts;
    CreateAgent(23, 11, 0);  // no item 11
    EXPECT_EQ(m_context->GetItemAgent(23), nullptr);
    EXPECT_EQ(carried->GetLocationType(), ConstItem::LOCATION_NONE);
}

}  // namespace
