/*
 * Drives the gadget client's context through a test agent world and checks what it builds,
 * refuses, finds and announces. Most tests create and destroy agents through the fixture and then
 * look at the tables, while the refusal tests for bad ids and categories hand a fake agent
 * straight to the context. Log and assertion catchers turn reported errors into values that can be
 * compared. Table sizes are checked exactly, because the tables are indexed by agent id and one
 * large id decides how much is allocated.
 */
#include "Game/Gadget/Cli/GdCliContextInt.h"
#include "Game/Gadget/Cli/GdCliTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

namespace GadgetClient {
namespace {

using namespace GdCliTest;

using GdCliContextTest = CGdCliTestWorld;

TEST_F(GdCliContextTest, AGadgetGrowsTheTableToCoverItsIdAndNoFurther) {
    ASSERT_NE(CreateGadget(1000, GadgetClient::GADGET_TYPE_SIMPLE, GdRecord(GadgetClient::GADGET_TYPE_SIMPLE)),
              nullptr);
    // Slots are indexed by the id itself, so id 1000 needs the slots 0 to 1000, which makes 1001.
    ASSERT_EQ(Context()->GetGadgetTableCount(), 1001u);
    // The slots below the new id were added by the growth and have to read as null, not as
    // leftover memory.
    for (uint32_t id = 1; id < 1000; ++id)
        ASSERT_EQ(Context()->FindGadget(id), nullptr) << id;
    EXPECT_EQ(Context()->GetGadget(1000)->GetAgent()->GetAgentId(), 1000u);
}

// Ids past the agent world's reach come only from a faulty server: the table
// is never grown for them.
TEST_F(GdCliContextTest, AnAgentIdPastTheWorldsBoundGetsNoGadgetAndNoTable) {
    CLogCatcher log;
    // The limit itself is the first id refused. The last value is the one where id + 1 wraps to 0,
    // so a bound checked after the addition would let it pass.
    for (const uint32_t agentId : {uint32_t(GadgetClient::GADGET_AGENT_ID_LIMIT), 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        CGdFakeAgent agent(agentId, AGENT_TYPE_GADGET, AGENT_CATEGORY_KEYFRAMED);
        EXPECT_EQ(Context()->CreateGadget(&agent, GdRecord(0).Behavior()), nullptr) << agentId;
        // Thirteen bytes are enough for an attack target, so the refusal here can come from the id
        // alone.
        EXPECT_EQ(Context()->CreateAttackTarget(&agent, CGdBytes(13).Behavior()), nullptr) << agentId;
    }
    EXPECT_EQ(Context()->GetGadgetTableCount(), 0u);
    EXPECT_EQ(Context()->GetAttackTargetTableCount(), 0u);
    // Three ids, each tried as a gadget and as an attack target, give six lines.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 6u);
}

TEST_F(GdCliContextTest, AnAgentThatIsNotKeyframedGetsNoObject) {
    CLogCatcher log;
    CGdFakeAgent agent(12, AGENT_TYPE_GADGET, AGENT_CATEGORY_CHAR);
    EXPECT_EQ(Context()->CreateGadget(&agent, GdRecord(0).Behavior()), nullptr);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        u"Gadget client: gadget agent 12 is of category 0, not keyframed; no gadget"));
}

// Every create record is read only as far as it reaches: one shorter than
// its kind needs is refused with an Error line.
TEST_F(GdCliContextTest, ACreateRecordShorterThanItsKindIsRefused) {
    const struct {
        uint32_t type;
        uint32_t bytes;
    } cases[] = {
        {GadgetClient::GADGET_TYPE_SIMPLE, 49},        {GadgetClient::GADGET_TYPE_CAPTURE_POINT, 62},
        {GadgetClient::GADGET_TYPE_CONTAINER, 54},     {GadgetClient::GADGET_TYPE_CRAFTING_STATION, 50},
        {GadgetClient::GADGET_TYPE_GATE, 58},          {GadgetClient::GADGET_TYPE_LEVER, 58},
        {GadgetClient::GADGET_TYPE_METER, 53},         {GadgetClient::GADGET_TYPE_ON_OFF, 58},
        {GadgetClient::GADGET_TYPE_PROP_BOSS, 49},     {GadgetClient::GADGET_TYPE_RES_SHRINE, 49},
        {GadgetClient::GADGET_TYPE_RESOURCE_NODE, 51}, {GadgetClient::GADGET_TYPE_TURRET, 57},
    };
    uint32_t agentId = 100;
    // Each kind is tried one byte short and then at its exact size, so both sides of the limit are
    // covered. A simple gadget is refused with 48 bytes and made with 49.
    for (const auto& c : cases) {
        EXPECT_EQ(GadgetClient::GdCliGadgetRecordBytes(c.type), c.bytes) << c.type;
        // A new catcher for each case keeps the line of an earlier kind from satisfying the check.
        CLogCatcher log;
        EXPECT_EQ(CreateGadget(++agentId, c.type, CGdBytes(c.bytes - 1)), nullptr) << c.type;
        // The id in the text is that of the refused agent, so the line has to be built before
        // agentId moves on for the accepted one. The first case refuses agent 101 and accepts 102.
        const std::string line = "Gadget client: create record of a gadget for agent " + std::to_string(agentId) +
                                 " has " + std::to_string(c.bytes - 1) + " bytes, needs " + std::to_string(c.bytes) +
                                 "; refused";
        // The text is plain ASCII, so widening it character by character gives the right UTF-16.
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, std::u16string(line.begin(), line.end()))) << c.type;
        EXPECT_NE(CreateGadget(++agentId, c.type, CGdBytes(c.bytes)), nullptr) << c.type;
    }
    CLogCatcher log;
    EXPECT_NE(CreateAttackTarget(200, 0), nullptr) << "without an owner, still a target";
    CreateAgent(201, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, CGdBytes(12));
    EXPECT_EQ(Context()->GetAttackTarget(201), nullptr);
    EXPECT_TRUE(log.Saw(
        LOG_SEVERITY_ERROR,
        u"Gadget client: create record of an attack target for agent 201 has 12 bytes, needs 13; refused"));
}

TEST_F(GdCliContextTest, TheGadgetTypeChoosesTheKind) {
    const struct {
        uint32_t type;
        const char* kind;
    } cases[] = {
        {GadgetClient::GADGET_TYPE_NONE, ""},
        {GadgetClient::GADGET_TYPE_BREAKABLE, ""},
        {GadgetClient::GADGET_TYPE_CAPTURE_POINT, "capture point"},
        {GadgetClient::GADGET_TYPE_CONTAINER, "container"},
        {GadgetClient::GADGET_TYPE_CRAFTING_STATION, "crafting station"},
        {GadgetClient::GADGET_TYPE_GATE, ""},
        {GadgetClient::GADGET_TYPE_METER, "meter"},
        {GadgetClient::GADGET_TYPE_PROP_BOSS, "prop boss"},
        {GadgetClient::GADGET_TYPE_RESOURCE_NODE, "resource node"},
        {GadgetClient::GADGET_TYPE_SIMPLE, ""},
        {GadgetClient::GADGET_TYPE_TURRET, "turret"},
        {GadgetClient::GADGET_TYPE_WVW_SIEGE_SITE, ""},
    };
    uint32_t agentId = 10;
    for (const auto& c : cases) {
        CGadget* gadget = CreateGadget(++agentId, c.type, GdRecord(c.type));
        ASSERT_NE(gadget, nullptr) << c.type;
        // The names of all interfaces that answer are joined, so a gadget that answered as two
        // kinds would give a longer string and fail. An empty string means that none of the seven
        // interfaces is there, as for a gate.
        std::string kind;
        if (gadget->GetCapturePoint())
            kind += "capture point";
        if (gadget->GetContainer())
            kind += "container";
        if (gadget->GetCraftingStation())
            kind += "crafting station";
        if (gadget->GetMeter())
            kind += "meter";
        if (gadget->GetPropBoss())
            kind += "prop boss";
        if (gadget->GetResourceNode())
            kind += "resource node";
        if (gadget->GetTurret())
            kind += "turret";
        EXPECT_EQ(kind, c.kind) << c.type;
        EXPECT_EQ(gadget->GetGadgetType(), c.type);
        EXPECT_EQ(gadget->IsPropBoss(), c.type == GadgetClient::GADGET_TYPE_PROP_BOSS);
    }
}

TEST_F(GdCliContextTest, LookupsAnswerOnlyForAgentsOfTheirType) {
    ASSERT_NE(CreateGadget(5, 0, GdRecord(0)), nullptr);
    CreateGadget(6, 0, GdRecord(0, 0, 50, 100));
    ASSERT_NE(CreateAttackTarget(7, 6), nullptr);
    CreateAgent(8, AGENT_TYPE_ITEM, 0, CGdBytes());
    // Proves that the item agent exists, so the null answers for id 8 further down are due to its
    // type and not to a missing agent.
    ASSERT_NE(AgentGetById(8), nullptr);
    EXPECT_NE(Context()->GetGadget(5), nullptr);
    EXPECT_EQ(Context()->GetGadget(7), nullptr) << "an attack target";
    EXPECT_EQ(Context()->GetGadget(8), nullptr) << "an item";
    EXPECT_EQ(Context()->GetGadget(9), nullptr) << "no agent";
    EXPECT_EQ(Context()->GetAttackTarget(5), nullptr) << "a gadget";
    EXPECT_NE(Context()->GetAttackTarget(7), nullptr);
    EXPECT_EQ(GdCliGadgetOf(AgentGetById(5)), Context()->GetGadget(5));
    EXPECT_EQ(GdCliAttackTargetOf(AgentGetById(7)), Context()->GetAttackTarget(7));
    EXPECT_EQ(GdCliGadgetOf(AgentGetById(8)), nullptr);

    CAssertCatcher asserts;
    // Id 0 counts as a caller's mistake: each lookup asserts on its argument and still answers
    // null.
    EXPECT_EQ(Context()->GetGadget(0), nullptr);
    EXPECT_EQ(Context()->GetAttackTarget(0), nullptr);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"agentId", "agentId"}));
}

TEST_F(GdCliContextTest, TheWalkVisitsEachGadgetOnceInIdOrder) {
    // The higher id is created first, so the order 5, 9 can only come from the walk over the table
    // and not from the order of creation.
    CreateGadget(9, 0, GdRecord(0));
    CreateGadget(5, 0, GdRecord(0));
    uint32_t index = 0;
    GadgetClient::IGadget* first = Context()->GetNextGadget(&index);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetAgent()->GetAgentId(), 5u);
    // The index is left one past the gadget returned, which is where the next call starts looking:
    // 6 after id 5, 10 after id 9.
    EXPECT_EQ(index, 6u);
    GadgetClient::IGadget* second = Context()->GetNextGadget(&index);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetAgent()->GetAgentId(), 9u);
    EXPECT_EQ(index, 10u);
    EXPECT_EQ(Context()->GetNextGadget(&index), nullptr);

    CAssertCatcher asserts;
    EXPECT_EQ(Context()->GetNextGadget(nullptr), nullptr);
    EXPECT_TRUE(asserts.Saw("index"));
}

TEST_F(GdCliContextTest, ListenersHearAGadgetAndAnAttackTargetComeAndGo) {
    GdLog log, gadgetLog;
    CGdTestListener listener(&log), gadgetListener(&gadgetLog);
    Context()->AddNotify(&listener);
    // Adding the same listener twice keeps one entry, which is why each event shows up once in the
    // log below.
    Context()->AddNotify(&listener);
    CGadget* gadget = CreateGadget(20, 0, GdRecord(0, 0, 10, 10));
    ASSERT_NE(gadget, nullptr);
    gadget->AddNotify(&gadgetListener);
    ASSERT_NE(CreateAttackTarget(21, 20), nullptr);
    EXPECT_EQ(log, (GdLog{"GadgetCreated", "GadgetAdded", "AttackTargetCreated"}));

    log.clear();
    // The attack target goes before the gadget that owns it, and the expected log follows that
    // order.
    DestroyAgent(21);
    DestroyAgent(20);
    EXPECT_EQ(log, (GdLog{"AttackTargetDestroyed", "GadgetRemoved", "GadgetDestroyed"}));
    // This listener sits on the gadget and not on the context, so it hears the gadget's own end
    // and nothing of the attack target.
    EXPECT_EQ(gadgetLog, (GdLog{"GadgetDestroyed"}));
    EXPECT_EQ(Context()->FindGadget(20), nullptr);
    EXPECT_EQ(Context()->GetAttackTarget(21), nullptr);
    EXPECT_EQ(Context()->GetGadgetTableCount(), 21u) << "the table only grows";
    // The listener is a local object, so it has to leave before it goes out of scope and before
    // the context is destroyed.
    Context()->RemoveNotify(&listener);
}

TEST_F(GdCliContextTest, DestroyAllGadgetsKeepsGadgetsWhoseAgentsLive) {
    CreateGadget(3, 0, GdRecord(0));
    CAssertCatcher asserts;
    // With the agent still alive the call asserts and keeps the gadget, since the agent holds a
    // pointer to it for its callbacks.
    Context()->DestroyAllGadgets();
    EXPECT_TRUE(asserts.Saw("no gadget agent in the world"));
    EXPECT_NE(Context()->FindGadget(3), nullptr) << "its agent still calls it";
    DestroyAgent(3);
    Context()->DestroyAllGadgets();
    // Once no gadget is left the call gives the whole table back, unlike the destruction of a
    // single gadget, which just empties its slot.
    EXPECT_EQ(Context()->GetGadgetTableCount(), 0u);
}

}  // namespace
}  // namespace GadgetClient
