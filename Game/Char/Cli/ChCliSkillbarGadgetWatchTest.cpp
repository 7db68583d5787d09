/*
 * Drives the watch in the gadget client's test world: agents are created, watched and destroyed,
 * and GetWatched is read after each step. The owner is null, so these tests cover the listening
 * and not the report to a bar.
 */
#include "Game/Char/Cli/ChCliSkillbarGadgetWatch.h"
#include "Game/Gadget/Cli/GdCliTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace CharClient {
namespace {

using namespace GdCliTest;

using ChCliSkillbarGadgetWatchTest = CGdCliTestWorld;

// The watch leaves the gadget, or the gadget client, as its target goes:
// no listener is left behind on a gadget that is destroyed.
TEST_F(ChCliSkillbarGadgetWatchTest, TheWatchEndsWithItsGadgetOrAttackTarget) {
    CreateGadget(4, GadgetClient::GADGET_TYPE_PROP_BOSS, GdRecord(GadgetClient::GADGET_TYPE_PROP_BOSS, 0, 50, 100));
    ASSERT_NE(CreateAttackTarget(5, 4), nullptr);
    CreateGadget(6, 0, GdRecord(0));
    CSkillbarGadgetWatch watch(nullptr);

    watch.Watch(AgentGetById(5), true);
    EXPECT_EQ(watch.GetWatched(), AgentGetById(5));
    // Agent 6 is a gadget that nobody watches; its end must leave the watch on attack target 5
    // alone.
    DestroyAgent(6);
    EXPECT_EQ(watch.GetWatched(), AgentGetById(5)) << "another gadget went";
    DestroyAgent(5);
    EXPECT_EQ(watch.GetWatched(), nullptr);

    watch.Watch(AgentGetById(4), true);
    EXPECT_EQ(watch.GetWatched(), AgentGetById(4));
    CAssertCatcher asserts;
    DestroyAgent(4);
    EXPECT_EQ(watch.GetWatched(), nullptr);
    EXPECT_EQ(asserts.Count(), 0u) << "the gadget's listeners were gone";
}

TEST_F(ChCliSkillbarGadgetWatchTest, OnlyGadgetsAndAttackTargetsAreWatched) {
    CreateGadget(4, 0, GdRecord(0));
    CreateAgent(7, AGENT_TYPE_ITEM, 0, CGdBytes());
    CSkillbarGadgetWatch watch(nullptr);
    watch.Watch(AgentGetById(7), true);
    EXPECT_EQ(watch.GetWatched(), nullptr);
    watch.Watch(AgentGetById(4), true);
    // Ending a watch takes effect only for the agent being watched: 7 is not 4, so the watch on 4
    // goes on.
    watch.Watch(AgentGetById(7), false);
    EXPECT_EQ(watch.GetWatched(), AgentGetById(4)) << "another agent's end of watch";
    watch.Watch(AgentGetById(4), false);
    EXPECT_EQ(watch.GetWatched(), nullptr);
}

}  // namespace
}  // namespace CharClient
