/*
 * Checks the gadget kinds through the CGdCliTestWorld fixture. A test starts from GdRecord and
 * writes the kind's own fields at literal byte offsets, so the layout is checked apart from the
 * constants the gadget code reads with. CreateGadget makes the gadget on an agent, Signal sends
 * raw payloads whose byte 0 is the signal, and the test then reads the public queries. Where
 * events matter, a CGdTestListener writes them to a GdLog in order; it is a local, so it is
 * removed before the test ends.
 */
#include "Game/Gadget/Cli/GdCliTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GadgetClient {
namespace {

using namespace GdCliTest;

using GdCliKindsTest = CGdCliTestWorld;

// Walks the node bits against the flags. 0x3 is ready, 0x7 flips only the token, and 0x6 shows
// READY although it can't be used, so the token alone does not tell whether a node is usable. With
// 0x1 the name flag is set, but the name stays hidden because the available bit is clear.
TEST_F(GdCliKindsTest, AResourceNodesTokenAndUseFollowItsBits) {
    const struct {
        uint32_t flags;
        uint8_t bits;
        uint64_t token;
        bool usable;
        bool nameVisible;
    } cases[] = {
        {GADGET_FLAG_USABLE | GADGET_FLAG_NAME_VISIBLE, 0x3, GADGET_ANIMATION_TOKEN_READY, true, true},
        {GADGET_FLAG_USABLE | GADGET_FLAG_NAME_VISIBLE, 0x7, GADGET_ANIMATION_TOKEN_IDLE, true, true},
        {GADGET_FLAG_USABLE | GADGET_FLAG_NAME_VISIBLE, 0x1, GADGET_ANIMATION_TOKEN_IDLE, false, false},
        {GADGET_FLAG_USABLE, 0x2, GADGET_ANIMATION_TOKEN_IDLE, false, false},
        {GADGET_FLAG_USABLE, 0x6, GADGET_ANIMATION_TOKEN_READY, false, false},
        {0, 0x3, GADGET_ANIMATION_TOKEN_READY, false, false},
        // The override takes the agent's own token (no sequence yet: 0).
        {GADGET_FLAG_ANIMATION_OVERRIDE | GADGET_FLAG_USABLE, 0x3, 0, true, false},
    };
    uint32_t agentId = 10;
    for (const auto& c : cases) {
        CGdBytes record = GdRecord(GADGET_TYPE_RESOURCE_NODE, c.flags);
        record.U8(49, 1).U8(50, c.bits);
        CGadget* node = CreateGadget(++agentId, GADGET_TYPE_RESOURCE_NODE, record);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetAnimationToken(), c.token) << int(c.bits);
        EXPECT_EQ(node->IsUsable(), c.usable) << int(c.bits);
        EXPECT_EQ(node->IsNameVisible(), c.nameVisible) << int(c.bits);
        EXPECT_EQ(node->GetResourceNode()->GetGatherType(), 1u);
        EXPECT_EQ(node->GetResourceNode()->IsNodeBit3(), false);
    }
}

TEST_F(GdCliKindsTest, ClearingNodeBitZeroEndsTheUseAndTellsTheState) {
    CGdBytes record = GdRecord(GADGET_TYPE_RESOURCE_NODE, GADGET_FLAG_USABLE);
    record.U8(50, 0x3);
    auto* node = static_cast<CGadgetResourceNode*>(CreateGadget(4, GADGET_TYPE_RESOURCE_NODE, record));
    ASSERT_NE(node, nullptr);
    GdLog log;
    CGdTestListener listener(&log);
    node->AddNotify(&listener);
    // Bits 0x3 become 0x2: the usable flag is still set, but use needs both low bits.
    // SetAvailable(false) then takes 0x2 to 0.
    node->SetNodeBit0(false);
    EXPECT_FALSE(node->IsUsable());
    node->SetAvailable(false);
    EXPECT_EQ(node->GetNodeBits(), 0u);
    // The flags are the ones the record already had, and both the base's event and the node's own
    // still come, in that order.
    node->SetFlags(GADGET_FLAG_USABLE);
    EXPECT_EQ(log, (GdLog{"StateChanged", "StateChanged", "FlagsChanged", "StateChanged"}));
    node->RemoveNotify(&listener);
}

// A turret at heading h aims along (cos(2 pi - h), sin(2 pi - h), 0); the
// agent's z angle is its heading.
TEST_F(GdCliKindsTest, ATurretAimsAlongItsAgentsHeading) {
    const struct {
        float heading;
        Vec3 aim;
    } cases[] = {
        {0.0f, {1, 0, 0}},
        {1.5707964f, {0, -1, 0}},
        {3.1415927f, {-1, 0, 0}},
    };
    uint32_t agentId = 10;
    for (const auto& c : cases) {
        CGdBytes record = GdRecord(GADGET_TYPE_TURRET);
        record.U32(49, 44).F32(53, 0.5f);
        CGadget* turret = CreateGadget(++agentId, GADGET_TYPE_TURRET, record, GD_TEST_ORIGIN, c.heading);
        ASSERT_NE(turret, nullptr);
        // The aim must be there right after creation. Heading 0 can't show that OnReady ran, as
        // (1, 0, 0) is also the starting aim; the other two headings do.
        const Vec3 aim = turret->GetTurret()->GetAimDirection();
        // The angles are rounded floats, so cos(3 pi/2) comes out near 0 and not exactly 0; z is a
        // constant and is compared exactly.
        EXPECT_NEAR(aim.x, c.aim.x, 1e-3f) << c.heading;
        EXPECT_NEAR(aim.y, c.aim.y, 1e-3f) << c.heading;
        EXPECT_EQ(aim.z, 0.0f);
        EXPECT_EQ(turret->GetTurret()->GetTurretWord(), 44u);
        EXPECT_FLOAT_EQ(turret->GetTurret()->GetTurretFloat(), 0.5f);
    }
}

TEST_F(GdCliKindsTest, ATurretTellsItsTextAndValueAndNeedsLifeToInteract) {
    auto* turret = static_cast<CGadgetTurret*>(
        CreateGadget(4, GADGET_TYPE_TURRET, GdRecord(GADGET_TYPE_TURRET, GADGET_FLAG_USABLE, 0, 100)));
    ASSERT_NE(turret, nullptr);
    GdLog log;
    CGdTestListener listener(&log);
    turret->AddNotify(&listener);
    EXPECT_FALSE(turret->CanInteract()) << "no health left";
    // The turret handles no signals of its own, so this one goes to the base; its 50 ends the
    // state in which IsAlive refused the interaction.
    Signal(turret->GetAgent(), CGdBytes().U8(0, 11).F32(1, 50));
    EXPECT_TRUE(turret->CanInteract());
    // Longer than the buffer on purpose: 127 of the 300 units stay, and the listener is told of
    // the shortened text, not the one passed in.
    std::u16string longText(300, u'x');
    turret->SetText(longText.c_str());
    turret->NotifyValue(true);
    EXPECT_EQ(std::u16string(turret->GetTurretText()).size(), 127u);
    EXPECT_EQ(log, (GdLog{"TurretText 127", "TurretValue 1"}));
    turret->RemoveNotify(&listener);
}

TEST_F(GdCliKindsTest, PhaseMessagesForOnePhaseJoinInOneEntry) {
    auto* boss = static_cast<CGadgetPropBoss*>(CreateGadget(4, GADGET_TYPE_PROP_BOSS, GdRecord(GADGET_TYPE_PROP_BOSS)));
    ASSERT_NE(boss, nullptr);
    TFArray<PropBossPhaseRecord> three, two, one;
    for (uint32_t i = 0; i < 3; ++i)
        three.Add({i, 0, uint8_t(i), 30 + i});
    for (uint32_t i = 0; i < 2; ++i)
        two.Add({10 + i, 0, 0, 0});
    one.Add({99, 0, 0, 0});
    boss->AddPhaseRecords(2, three);
    // Phase 5 comes between the two messages for phase 2, so the second has to find its entry by
    // phase and not just extend the latest one.
    boss->AddPhaseRecords(5, one);
    boss->AddPhaseRecords(2, two);
    EXPECT_EQ(boss->GetPhaseCount(), 2u);
    EXPECT_EQ(boss->GetCurrentPhaseRecords(), nullptr) << "no phase yet";

    GdLog log;
    CGdTestListener listener(&log);
    boss->AddNotify(&listener);
    Signal(boss->GetAgent(), CGdBytes().U8(0, 19).U8(1, 2));
    const TFArray<PropBossPhaseRecord>* records = boss->GetCurrentPhaseRecords();
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->Count(), 5u);
    // Appending keeps the order: index 2 is the last of the first three (30 + 2 = 32), index 4 the
    // second of the later two (10 + 1 = 11).
    EXPECT_EQ((*records)[2].word12, 32u);
    EXPECT_EQ((*records)[4].word0, 11u);
    // Only phases 2 and 5 have entries, so phase 3 has no records, yet the change is still
    // announced.
    Signal(boss->GetAgent(), CGdBytes().U8(0, 19).U8(1, 3));
    EXPECT_EQ(boss->GetCurrentPhaseRecords(), nullptr) << "a phase the server did not describe";
    EXPECT_EQ(log, (GdLog{"PhaseChanged", "PhaseChanged"}));
    boss->RemoveNotify(&listener);
}

TEST_F(GdCliKindsTest, TheLastAreaReplacesTheOther) {
    CGdBytes record = GdRecord(GADGET_TYPE_CAPTURE_POINT);
    record.U32(49, 1).U8(53, 2).F32(54, 100).F32(58, 200);
    auto* point = static_cast<CGadgetCapturePoint*>(CreateGadget(4, GADGET_TYPE_CAPTURE_POINT, record));
    ASSERT_NE(point, nullptr);
    IGadgetCapturePoint* face = point->GetCapturePoint();
    EXPECT_EQ(point->GetAreaKind(), uint32_t(CAPTURE_AREA_NONE));
    EXPECT_EQ(face->GetCylinder(), nullptr);
    EXPECT_EQ(face->GetPolygon(), nullptr);
    EXPECT_EQ(face->GetOwnerTeam(), 2u);
    EXPECT_TRUE(face->IsFlagBit0());
    EXPECT_EQ(face->GetCenter().x, 100.0f);
    EXPECT_EQ(face->GetCenter().y, 200.0f);

    TFArray<CapturePointVertex> corners;
    corners.Add({0, 0});
    corners.Add({10, 0});
    corners.Add({0, 10});
    point->SetPolygon(corners, 5, 15);
    ASSERT_NE(face->GetPolygon(), nullptr);
    EXPECT_EQ(face->GetPolygon()->GetVertexCount(), 3u);
    EXPECT_EQ(face->GetPolygon()->GetVertices()[1].x, 10.0f);
    // The cylinder must drop the polygon. face stays good through the swap because it is the
    // gadget itself, while the polygon it returned before does not.
    point->SetCylinder(300, 10, 30);
    EXPECT_EQ(face->GetPolygon(), nullptr);
    ASSERT_NE(face->GetCylinder(), nullptr);
    EXPECT_EQ(face->GetCylinder()->GetRadius(), 300.0f);
    float z1 = 0, z2 = 0;
    face->GetCylinder()->GetZRange(&z1, &z2);
    EXPECT_EQ(z1, 10.0f);
    EXPECT_EQ(z2, 30.0f);
}

// A capture point carried by an agent moves with it.
TEST_F(GdCliKindsTest, ACarriedCapturePointFollowsItsCarrier) {
    const Point3f carrierAt = {GD_TEST_ORIGIN.x + 64, GD_TEST_ORIGIN.y + 32, 100, 0};
    CGadget* carrier = CreateGadget(3, 0, GdRecord(0), carrierAt);
    ASSERT_NE(carrier, nullptr);
    const Vec3 at = carrier->GetAgent()->GetPosition();
    CGdBytes record = GdRecord(GADGET_TYPE_CAPTURE_POINT);
    // The owner id names the carrier's agent, which was created first. The record's centre (1, 2)
    // differs from the carrier's place, so a GetCenter that fell back to it would fail the test.
    record.U32(GADGET_RECORD_OWNER_ID, 3).F32(54, 1).F32(58, 2);
    auto* point = static_cast<CGadgetCapturePoint*>(CreateGadget(4, GADGET_TYPE_CAPTURE_POINT, record));
    ASSERT_NE(point, nullptr);
    point->SetCylinder(50, 10, 30);
    float z1 = 0, z2 = 0;
    point->GetCylinder()->GetZRange(&z1, &z2);
    EXPECT_FLOAT_EQ(z1, at.z - 20);
    EXPECT_FLOAT_EQ(z2, at.z + 20);
    EXPECT_EQ(point->GetCenter().x, at.x);
    EXPECT_EQ(point->GetCenter().y, at.y);
}

TEST_F(GdCliKindsTest, CapturePointSignalsSetTheOwnerTeam) {
    auto* point = CreateGadget(4, GADGET_TYPE_CAPTURE_POINT, GdRecord(GADGET_TYPE_CAPTURE_POINT));
    ASSERT_NE(point, nullptr);
    GdLog log;
    CGdTestListener listener(&log);
    point->AddNotify(&listener);
    Signal(point->GetAgent(), CGdBytes().U8(0, 3));
    Signal(point->GetAgent(), CGdBytes().U8(0, 4).U8(1, 1));
    Signal(point->GetAgent(), CGdBytes().U8(0, 5).U8(1, 3));
    // Signal 14 is none of the capture point's own; the StateChanged in the log comes from the
    // base, and the team stays 3.
    Signal(point->GetAgent(), CGdBytes().U8(0, 14));
    EXPECT_EQ(log, (GdLog{"CaptureHidden", "CaptureShown 1", "CaptureOwner 3", "StateChanged"}));
    EXPECT_EQ(point->GetCapturePoint()->GetOwnerTeam(), 3u);
    point->RemoveNotify(&listener);
}

// A gate, lever or on/off switch shows the text of its state, or the
// gadget's own name for a state without one.
TEST_F(GdCliKindsTest, TwoStateGadgetsNameTheirState) {
    const struct {
        uint32_t type;
        uint8_t signal;
    } kinds[] = {{GADGET_TYPE_GATE, 8}, {GADGET_TYPE_LEVER, 15}, {GADGET_TYPE_ON_OFF, 18}};
    uint32_t agentId = 10;
    for (const auto& k : kinds) {
        CGdBytes record = GdRecord(k.type);
        record.U32(49, 0).U32(53, 0).U8(57, 1);
        auto* gadget = static_cast<CGadgetTwoState*>(CreateGadget(++agentId, k.type, record));
        ASSERT_NE(gadget, nullptr);
        EXPECT_TRUE(gadget->GetState());
        EXPECT_EQ(gadget->GetName(), nullptr) << "no texts, no name";
        Signal(gadget->GetAgent(), CGdBytes().U8(0, k.signal).U8(1, 0));
        EXPECT_FALSE(gadget->GetState()) << k.type;
        // A gate gets the lever's signal, the other two the gate's. The state byte is 1, so a kind
        // that took it by mistake would turn true again.
        Signal(gadget->GetAgent(), CGdBytes().U8(0, k.signal == 8 ? 15 : 8).U8(1, 1));
        EXPECT_FALSE(gadget->GetState()) << "another kind's signal";
    }
}

TEST_F(GdCliKindsTest, AMeterTakesItsValueFromTheRecordAndItsSignal) {
    CGdBytes record = GdRecord(GADGET_TYPE_METER);
    record.F32(49, 0.25f);
    CGadget* meter = CreateGadget(4, GADGET_TYPE_METER, record);
    ASSERT_NE(meter, nullptr);
    EXPECT_FLOAT_EQ(meter->GetMeter()->GetValue(), 0.25f);
    Signal(meter->GetAgent(), CGdBytes().U8(0, 16).F32(1, 0.75f));
    EXPECT_FLOAT_EQ(meter->GetMeter()->GetValue(), 0.75f);
    CLogCatcher log;
    // Two bytes where signal and float need five: the value from the signal before stays.
    Signal(meter->GetAgent(), CGdBytes().U8(0, 16).U8(1, 1));
    EXPECT_FLOAT_EQ(meter->GetMeter()->GetValue(), 0.75f) << "too short";
}

TEST_F(GdCliKindsTest, AShrineHidesItsNameAndHealthWhileIdle) {
    constexpr uint32_t shown = GADGET_FLAG_NAME_VISIBLE | GADGET_FLAG_HEALTH_VISIBLE;
    CGadget* shrine = CreateGadget(4, GADGET_TYPE_RES_SHRINE, GdRecord(GADGET_TYPE_RES_SHRINE, shown));
    ASSERT_NE(shrine, nullptr);
    // No sequence is set yet, so the token is not the idle one and the base rule decides.
    EXPECT_TRUE(shrine->IsNameVisible());
    EXPECT_TRUE(shrine->IsHealthVisible());
    shrine->OnSetSequence(GADGET_ANIMATION_TOKEN_IDLE, 0, 0, AgentBehavior());
    EXPECT_FALSE(shrine->IsNameVisible());
    EXPECT_FALSE(shrine->IsHealthVisible());
}

TEST_F(GdCliKindsTest, ALootBasedContainerIsUsableAndShowsItsName) {
    const struct {
        uint8_t bits;
        uint32_t flags;
        bool usable;
        bool loot;
    } cases[] = {
        {0x2, GADGET_FLAG_USABLE | GADGET_FLAG_NAME_VISIBLE, true, true},
        {0x0, GADGET_FLAG_USABLE | GADGET_FLAG_NAME_VISIBLE, false, false},
        {0x2, GADGET_FLAG_NAME_VISIBLE, false, true},
    };
    uint32_t agentId = 10;
    for (const auto& c : cases) {
        CGdBytes record = GdRecord(GADGET_TYPE_CONTAINER, c.flags);
        // The lootable-known bit 0x1 is in none of the cases. A loot-based chest is usable by its
        // flag alone; the other finds no lootable for its agent, so the flag is not enough.
        record.U8(49, c.bits).U32(50, 77);
        CGadget* chest = CreateGadget(++agentId, GADGET_TYPE_CONTAINER, record);
        ASSERT_NE(chest, nullptr);
        EXPECT_EQ(chest->IsUsable(), c.usable) << int(c.bits);
        // All cases have the name flag and none the health flag, so the name shows exactly when
        // the chest is usable.
        EXPECT_EQ(chest->IsNameVisible(), c.usable) << int(c.bits);
        EXPECT_EQ(chest->GetContainer()->IsLootBased(), c.loot);
        EXPECT_EQ(chest->GetContainer()->GetContainerContentId(), 77u);
        EXPECT_EQ(chest->GetContainer()->GetGadget(), chest);
    }
}

TEST_F(GdCliKindsTest, ACraftingStationKeepsItsDiscipline) {
    CGdBytes record = GdRecord(GADGET_TYPE_CRAFTING_STATION);
    record.U8(49, 6);
    CGadget* station = CreateGadget(4, GADGET_TYPE_CRAFTING_STATION, record);
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->GetCraftingStation()->GetDiscipline(), 6u);
    // GetGadget leads from the kind interface back to the same gadget object.
    EXPECT_EQ(station->GetCraftingStation()->GetGadget(), station);
}

}  // namespace
}  // namespace GadgetClient
