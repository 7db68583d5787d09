/*
 * Sends built messages through the message layer into the real handlers, then checks the gadgets,
 * the context's staging and the log. The small builders write the fields in wire order, and
 * Dispatch returns whether the layer took the message, which stays true when a handler merely
 * ignores it. Listeners record what a gadget announces, while log catchers show whether a dropped
 * message was reported or passed over quietly.
 */
#include "Game/Gadget/Cli/GdCliMsg.h"
#include "Game/Gadget/Cli/GdCliTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace GadgetClient {
namespace {

using namespace GdCliTest;

// Adds the message tables to the gadget test world. SetUp runs for each test; if the tables are
// still registered from an earlier one, the call returns without adding them twice.
class GdCliMsgTest : public CGdCliTestWorld {
protected:
    void SetUp() override {
        CGdCliTestWorld::SetUp();
        GdCliMsgRegisterTables();
    }
};

// Fits the messages that share GadgetMsgByte; the caller picks which by msgId.
CGdWire GdAgentByte(uint16_t msgId, uint32_t agentId, uint8_t value) {
    CGdWire wire(msgId);
    wire.Varint(agentId).U8(value);
    return wire;
}

CGdWire GdVertex(float x, float y) {
    CGdWire wire(GADGET_MSG_CAPTURE_VERTEX);
    wire.F32(x).F32(y);
    return wire;
}

// The zero fills the byte that the handler does not read; leaving it out would shift both floats.
CGdWire GdPolygon(uint32_t agentId, float z1, float z2) {
    CGdWire wire(GADGET_MSG_CAPTURE_POLYGON);
    wire.Varint(agentId).U8(0).F32(z1).F32(z2);
    return wire;
}

// The fixed 1 and 9 become byte8 and word12, which the phase test reads back to show that the
// fields after the two VARINTs land in place.
CGdWire GdPhaseRecord(uint32_t word0, uint32_t contentId) {
    CGdWire wire(GADGET_MSG_PROP_BOSS_RECORD);
    wire.Varint(word0).Varint(contentId).U8(1).Varint(9);
    return wire;
}

TEST_F(GdCliMsgTest, AnAttitudeForNoGadgetIsSilentAndOneForAGadgetIsTold) {
    CGadget* gadget = CreateGadget(300, 0, GdRecord(0));
    ASSERT_NE(gadget, nullptr);
    GdLog log;
    CGdTestListener listener(&log);
    gadget->AddNotify(&listener);
    // The catcher starts after the gadget is made, so the exact comparison below sees only lines
    // from the three messages.
    CLogCatcher lines;
    EXPECT_TRUE(GdAgentByte(GADGET_MSG_ATTITUDE, 301, 1).Dispatch());
    EXPECT_TRUE(GdAgentByte(GADGET_MSG_ATTITUDE, 300, 1).Dispatch());
    EXPECT_TRUE(GdAgentByte(GADGET_MSG_ATTITUDE, 300, 9).Dispatch());
    // One entry from three messages: agent 301 has no gadget, and attitude 9 is refused before the
    // gadget hears of it.
    EXPECT_EQ(log, (GdLog{"AttitudeChanged 1"}));
    EXPECT_EQ(lines.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"Gadget client: message 298 gives gadget 300 attitude 9; ignored"}));
    // The listener is a local and dies before the test world is torn down, so the gadget must let
    // go of it here.
    gadget->RemoveNotify(&listener);
}

TEST_F(GdCliMsgTest, StagedVerticesBelongToTheNextPolygonWhateverItsAgent) {
    CGadget* point = CreateGadget(300, GADGET_TYPE_CAPTURE_POINT, GdRecord(GADGET_TYPE_CAPTURE_POINT));
    CGadget* other = CreateGadget(301, GADGET_TYPE_CAPTURE_POINT, GdRecord(GADGET_TYPE_CAPTURE_POINT));
    CGadget* crate = CreateGadget(302, 0, GdRecord(0));
    ASSERT_NE(point, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(crate, nullptr);
    // Stages (0, 0), (1, 2) and (2, 4), so the vertex at index 2 must have y = 4.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(GdVertex(float(i), float(2 * i)).Dispatch());
    EXPECT_TRUE(GdPolygon(300, 5, 25).Dispatch());
    ASSERT_NE(point->GetCapturePoint()->GetPolygon(), nullptr);
    EXPECT_EQ(point->GetCapturePoint()->GetPolygon()->GetVertexCount(), 3u);
    EXPECT_EQ(point->GetCapturePoint()->GetPolygon()->GetVertices()[2].y, 4.0f);
    float z1 = 0, z2 = 0;
    point->GetCapturePoint()->GetPolygon()->GetZRange(&z1, &z2);
    EXPECT_EQ(z1, 5.0f);
    EXPECT_EQ(z2, 25.0f);
    // Nothing was staged since the polygon for 300 emptied the list, so this one exists but has no
    // vertices.
    EXPECT_TRUE(GdPolygon(301, 0, 1).Dispatch());
    ASSERT_NE(other->GetCapturePoint()->GetPolygon(), nullptr);
    EXPECT_EQ(other->GetCapturePoint()->GetPolygon()->GetVertexCount(), 0u) << "nothing staged";

    // A polygon for a gadget that is no capture point still empties the
    // staging.
    GdVertex(1, 1).Dispatch();
    CLogCatcher lines;
    EXPECT_TRUE(GdPolygon(302, 0, 1).Dispatch());
    EXPECT_EQ(Context()->GetStagedCaptureVertices().Count(), 0u);
    // The 301 in this line is the message's id, not the second capture point's agent.
    EXPECT_TRUE(lines.Saw(LOG_SEVERITY_ERROR,
                          u"Gadget client: message 301 for gadget 302 of type 0, no capture point; ignored"));
}

// A capture point has one shape at a time: setting the cylinder must leave no polygon behind.
TEST_F(GdCliMsgTest, ACylinderAfterAPolygonReplacesIt) {
    CGadget* point = CreateGadget(300, GADGET_TYPE_CAPTURE_POINT, GdRecord(GADGET_TYPE_CAPTURE_POINT));
    ASSERT_NE(point, nullptr);
    GdVertex(0, 0).Dispatch();
    GdPolygon(300, 0, 1).Dispatch();
    CGdWire cylinder(GADGET_MSG_CAPTURE_CYLINDER);
    cylinder.Varint(300).F32(450).F32(10).F32(30);
    EXPECT_TRUE(cylinder.Dispatch());
    EXPECT_EQ(point->GetCapturePoint()->GetPolygon(), nullptr);
    ASSERT_NE(point->GetCapturePoint()->GetCylinder(), nullptr);
    EXPECT_EQ(point->GetCapturePoint()->GetCylinder()->GetRadius(), 450.0f);
}

// The two lists are bounded separately. Three vertices and one phase record go past the limit,
// each is dropped with its own line, and 3 + 1 gives the four lines expected.
TEST_F(GdCliMsgTest, TheStagingIsBounded) {
    CLogCatcher lines;
    for (uint32_t i = 0; i < GADGET_STAGED_LIMIT + 3; ++i)
        GdVertex(0, 0).Dispatch();
    for (uint32_t i = 0; i < GADGET_STAGED_LIMIT + 1; ++i)
        GdPhaseRecord(i, 0).Dispatch();
    EXPECT_EQ(Context()->GetStagedCaptureVertices().Count(), uint32_t(GADGET_STAGED_LIMIT));
    EXPECT_EQ(Context()->GetStagedPhaseRecords().Count(), uint32_t(GADGET_STAGED_LIMIT));
    EXPECT_EQ(lines.Texts(LOG_SEVERITY_ERROR).size(), 4u);
}

TEST_F(GdCliMsgTest, PhaseRecordsGoToTheNextPhaseMessage) {
    CGadget* boss = CreateGadget(300, GADGET_TYPE_PROP_BOSS, GdRecord(GADGET_TYPE_PROP_BOSS));
    CGadget* crate = CreateGadget(301, 0, GdRecord(0));
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(crate, nullptr);
    GdPhaseRecord(1, 0).Dispatch();
    GdPhaseRecord(2, 0).Dispatch();
    EXPECT_TRUE(GdAgentByte(GADGET_MSG_PROP_BOSS_PHASE, 300, 4).Dispatch());
    // Staged after the boss's message, so this record belongs to the crate's and must not turn up
    // among the boss's.
    GdPhaseRecord(3, 0).Dispatch();
    EXPECT_TRUE(GdAgentByte(GADGET_MSG_PROP_BOSS_PHASE, 301, 4).Dispatch());
    EXPECT_EQ(Context()->GetStagedPhaseRecords().Count(), 0u) << "emptied for a gadget of another kind";
    // The records were filed under phase 4; after this signal, which carries the same 4, they are
    // the boss's current ones.
    Signal(boss->GetAgent(), CGdBytes().U8(0, 19).U8(1, 4));
    const TFArray<PropBossPhaseRecord>* records = boss->GetPropBoss()->GetCurrentPhaseRecords();
    ASSERT_NE(records, nullptr);
    // Records 1 and 2 only, in order of arrival, so index 1 holds the second with word0 = 2.
    ASSERT_EQ(records->Count(), 2u);
    EXPECT_EQ((*records)[1].word0, 2u);
    EXPECT_EQ((*records)[1].byte8, 1u);
    EXPECT_EQ((*records)[1].word12, 9u);
}

TEST_F(GdCliMsgTest, TheDetailsKeepTheirTextsCutToFit) {
    CGadget* gadget = CreateGadget(300, 0, GdRecord(0));
    ASSERT_NE(gadget, nullptr);
    // With its terminator this is exactly 128 units, the longest text the layer accepts, and it
    // has to come back whole.
    const std::u16string longName(127, u'n');
    CGdWire details(GADGET_MSG_DETAILS);
    details.Varint(300).U8(1).F32(1).F32(2).F32(3).U8(40).Text(longName.c_str()).Text(u"Keeper");
    EXPECT_TRUE(details.Dispatch());
    char16_t buffer[GADGET_TEXT_UNITS];
    EXPECT_EQ(std::u16string(gadget->GetDisplayName(buffer)), longName);
    EXPECT_EQ(std::u16string(gadget->GetSecondText()), u"Keeper");
    EXPECT_EQ(gadget->GetLevel(), 40u);
    EXPECT_EQ(gadget->GetMissileTargetOffset().z, 3.0f);

    // A text past the layer's 128 units is refused by the layer itself.
    const std::u16string tooLong(128, u'n');
    CGdWire refused(GADGET_MSG_DETAILS);
    refused.Varint(300).U8(1).F32(1).F32(2).F32(3).U8(41).Text(tooLong.c_str()).Text(u"");
    EXPECT_FALSE(refused.Dispatch());
    // The refused message carried level 41; the old 40 shows that its handler never ran.
    EXPECT_EQ(gadget->GetLevel(), 40u);
}

TEST_F(GdCliMsgTest, KindMessagesReachOnlyTheirKind) {
    CGdBytes nodeRecord = GdRecord(GADGET_TYPE_RESOURCE_NODE, GADGET_FLAG_USABLE);
    // Both node bits start set, so clearing each in turn is a real change and is announced once.
    nodeRecord.U8(50, 0x3);
    auto* node = static_cast<CGadgetResourceNode*>(CreateGadget(300, GADGET_TYPE_RESOURCE_NODE, nodeRecord));
    // The casts come before the null checks, which is fine because a null pointer stays null
    // through static_cast.
    auto* turret = static_cast<CGadgetTurret*>(CreateGadget(301, GADGET_TYPE_TURRET, GdRecord(GADGET_TYPE_TURRET)));
    CGadget* crate = CreateGadget(302, 0, GdRecord(0));
    ASSERT_NE(node, nullptr);
    ASSERT_NE(turret, nullptr);
    ASSERT_NE(crate, nullptr);
    GdLog log;
    CGdTestListener listener(&log);
    node->AddNotify(&listener);
    CLogCatcher lines;
    EXPECT_TRUE(GdAgentByte(GADGET_MSG_NODE_BIT, 300, 0).Dispatch());
    EXPECT_FALSE(node->IsUsable());
    EXPECT_TRUE(GdAgentByte(GADGET_MSG_NODE_AVAILABLE, 300, 0).Dispatch());
    EXPECT_EQ(node->GetNodeBits(), 0u);
    EXPECT_EQ(log, (GdLog{"StateChanged", "StateChanged"}));
    // The crate is neither node nor turret; this and the text sent to it below must change nothing
    // and leave no line.
    EXPECT_TRUE(GdAgentByte(GADGET_MSG_NODE_BIT, 302, 1).Dispatch());
    CGdWire text(GADGET_MSG_TURRET_TEXT);
    text.Varint(301).Text(u"ring.dds");
    EXPECT_TRUE(text.Dispatch());
    EXPECT_EQ(std::u16string(turret->GetTurretText()), u"ring.dds");
    CGdWire crateText(GADGET_MSG_TURRET_TEXT);
    crateText.Varint(302).Text(u"x");
    EXPECT_TRUE(crateText.Dispatch());
    EXPECT_TRUE(lines.Texts(LOG_SEVERITY_ERROR).empty()) << "other kinds ignore them quietly";
    node->RemoveNotify(&listener);
}

TEST_F(GdCliMsgTest, TagOwnerAndChallengeMessages) {
    // Usable but for its owner only, so interaction is refused until the ownership message
    // arrives.
    CGadget* gadget = CreateGadget(300, 0, GdRecord(0, GADGET_FLAG_USABLE | GADGET_FLAG_OWNER_ONLY));
    ASSERT_NE(gadget, nullptr);
    CGdWire tag(GADGET_MSG_TAG);
    uint8_t bytes[GADGET_TAG_BYTES];
    // The values 1 to 16 differ from their indices, so index 15 must read 16.
    for (uint8_t i = 0; i < GADGET_TAG_BYTES; ++i)
        bytes[i] = uint8_t(i + 1);
    tag.Varint(300).Raw(bytes, sizeof(bytes));
    EXPECT_TRUE(tag.Dispatch());
    EXPECT_EQ(gadget->GetTag()[15], 16u);
    EXPECT_FALSE(gadget->CanInteract());
    EXPECT_TRUE(GdAgentByte(GADGET_MSG_PLAYER_OWNED, 300, 1).Dispatch());
    EXPECT_TRUE(gadget->CanInteract());
    CGdWire challenge(GADGET_MSG_SKILL_CHALLENGE);
    challenge.Varint(300).Varint(12);
    EXPECT_TRUE(challenge.Dispatch());
    EXPECT_EQ(gadget->GetSkillChallengeBit(), 12u);

    CLogCatcher lines;
    CGdWire missing(GADGET_MSG_SKILL_CHALLENGE);
    // Unlike the attitude message, this one reports an agent without a gadget, yet Dispatch still
    // returns true.
    missing.Varint(999).Varint(1);
    EXPECT_TRUE(missing.Dispatch());
    EXPECT_TRUE(
        lines.Saw(LOG_SEVERITY_ERROR, u"Gadget client: message 599 for agent 999, which has no gadget; ignored"));
}

}  // namespace
}  // namespace GadgetClient
