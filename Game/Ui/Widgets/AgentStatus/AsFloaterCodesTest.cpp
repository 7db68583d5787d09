// The child codes of a floater owner's range: a pool that hands codes out
// and takes them back, the table by agent id over it, and an owner's
// floaters under the manager's frame at the table's codes.

#include "Game/Ui/Widgets/AgentStatus/AsFloaterCodes.h"

#include "Engine/Controls/CtlEditTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ui::AgentStatus::CFloaterChildren;
using Ui::AgentStatus::CFloaterCodePool;
using Ui::AgentStatus::CFloaterCodeTable;

// A code given back twice, or one of another range, is taken once only.
TEST(AsFloaterCodePoolTest, StrangeAndRepeatedGiveBacksAreIgnored) {
    CFloaterCodePool pool;
    pool.Init(10, 12);
    uint32_t a = 0, b = 0, c = 0;
    ASSERT_TRUE(pool.Take(&a) && pool.Take(&b));
    pool.GiveBack(a);
    pool.GiveBack(a);
    pool.GiveBack(5);
    pool.GiveBack(11 + 1);
    ASSERT_TRUE(pool.Take(&c));
    EXPECT_EQ(c, a);
    EXPECT_FALSE(pool.Take(&c)) << "a came back once";
    pool.Init(7, 3);
    EXPECT_FALSE(pool.Take(&c)) << "an inverted range is empty";
}

// Agents of any id get codes of the range, each keeps its own, and a code
// given back goes to the next new agent.
TEST(AsFloaterCodeTableTest, AgentsOfAnyIdGetCodesOfTheRange) {
    CFloaterCodeTable table;
    table.Init(60002, 90002);
    const uint32_t ids[] = {0, 29999, 30000, 30001, 65535, 1000000, 0xFFFFFFFF};
    std::vector<uint32_t> codes;
    for (const uint32_t id : ids) {
        uint32_t code = 0;
        ASSERT_TRUE(table.Acquire(id, &code, "test")) << id;
        EXPECT_GE(code, 60002u) << id;
        EXPECT_LT(code, 90002u) << id;
        EXPECT_TRUE(table.Owns(code)) << id;
        uint32_t again = 0, agent = 0;
        ASSERT_TRUE(table.Acquire(id, &again, "test"));
        EXPECT_EQ(again, code) << "one code an agent";
        ASSERT_TRUE(table.FindAgent(code, &agent));
        EXPECT_EQ(agent, id);
        codes.push_back(code);
    }
    EXPECT_EQ(table.Count(), 7u);
    table.Release(30000);
    uint32_t code = 0, agent = 0;
    EXPECT_FALSE(table.Find(30000, &code));
    EXPECT_FALSE(table.FindAgent(codes[2], &agent));
    table.Release(30000);  // nothing left to release
    ASSERT_TRUE(table.Acquire(12345, &code, "test"));
    EXPECT_EQ(code, codes[2]) << "the code that came back";
    EXPECT_FALSE(table.Owns(60001));
    EXPECT_FALSE(table.Owns(90002));
}

// A full range refuses a new agent with one Error line naming the owner;
// agents that hold codes keep them, and a release makes room again.
TEST(AsFloaterCodeTableTest, AFullRangeRefusesTheNewAgentWithOneErrorLine) {
    CFloaterCodeTable table;
    table.Init(0, 2);
    uint32_t code = 0;
    ASSERT_TRUE(table.Acquire(40000, &code, "test"));
    ASSERT_TRUE(table.Acquire(40001, &code, "test"));
    CLogCatcher log;
    EXPECT_FALSE(table.Acquire(40002, &code, "CBangManager"));
    ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_NE(log.Texts(LOG_SEVERITY_ERROR)[0].find(u"CBangManager"), std::u16string::npos);
    EXPECT_TRUE(table.Acquire(40001, &code, "test")) << "held codes stay";
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    table.Release(40000);
    EXPECT_TRUE(table.Acquire(40002, &code, "test"));
    EXPECT_EQ(code, 0u);
}

using AsFloaterChildrenTest = CCtlEditTest;

// Started once with the manager's frame, an owner makes an agent's floater
// once at a code of its range, finds it and tells it from the manager's
// other children; a full range makes none, and a removal takes the floater
// and gives its code to the next agent.
TEST_F(AsFloaterChildrenTest, OneFloaterAnAgentAtTheCodesOfTheRange) {
    CFloaterChildren children;
    EXPECT_EQ(children.Make(5, FrameDefProc, "test"), 0u) << "before the start";
    CAssertCatcher asserts;
    EXPECT_FALSE(children.Start(0, 100, 102));
    EXPECT_TRUE(asserts.Saw("floaterManagerFrameId"));
    const uint32_t manager = FrameCreate(m_parent, 0, 1, FrameDefProc, nullptr);
    ASSERT_TRUE(children.Start(manager, 100, 102));
    EXPECT_FALSE(children.Start(manager, 200, 202));
    EXPECT_TRUE(asserts.Saw("!m_floaterManagerFrameId"));
    EXPECT_EQ(children.ManagerFrame(), manager);

    const uint32_t first = children.Make(40000, FrameDefProc, "test");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(FrameGetParent(first), manager);
    EXPECT_EQ(FrameGetChildCode(first), 100u);
    EXPECT_EQ(children.Make(40000, FrameDefProc, "test"), first) << "the agent's own again";
    EXPECT_EQ(children.Find(40000), first);
    uint32_t agentId = 0;
    EXPECT_TRUE(children.FindAgent(first, &agentId));
    EXPECT_EQ(agentId, 40000u);
    const uint32_t second = children.Make(7, FrameDefProc, "test");
    EXPECT_EQ(FrameGetChildCode(second), 101u);
    CLogCatcher log;
    EXPECT_EQ(children.Make(8, FrameDefProc, "Owner"), 0u);
    ASSERT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_NE(log.Texts(LOG_SEVERITY_ERROR)[0].find(u"Owner"), std::u16string::npos);

    const uint32_t stranger = FrameCreate(manager, 0, 5, FrameDefProc, nullptr);
    EXPECT_TRUE(children.Owns(first));
    EXPECT_FALSE(children.Owns(stranger)) << "a code outside the range";
    EXPECT_FALSE(children.Owns(manager));
    EXPECT_FALSE(children.Owns(0));
    EXPECT_FALSE(children.FindAgent(stranger, &agentId));

    children.Remove(40000);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_EQ(children.Find(40000), 0u);
    const uint32_t third = children.Make(8, FrameDefProc, "test");
    EXPECT_EQ(FrameGetChildCode(third), 100u) << "the code came back";
    EXPECT_EQ(asserts.Count(), 2u);
    FrameDestroy(manager);
}

}  // namespace
