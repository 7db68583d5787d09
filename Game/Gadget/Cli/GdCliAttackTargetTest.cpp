/*
 * Drives attack targets through a test world: agents are created from hand-built records, signals
 * are sent to them, and the results are read from the target, from a listener's log or from the
 * caught error lines. Agent 4 is the owner gadget throughout, and the targets take ids from 5 up.
 * A listener is removed before its target dies, because the target's destructor asserts an empty
 * list.
 */
#include "Game/Gadget/Cli/GdCliTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

namespace GadgetClient {
namespace {

using namespace GdCliTest;

using GdCliAttackTargetTest = CGdCliTestWorld;

constexpr uint32_t kBoss = GadgetClient::GADGET_TYPE_PROP_BOSS;

TEST_F(GdCliAttackTargetTest, TheCreateRecordNamesTheOwnerTheFlagAndThePartKey) {
    GadgetClient::CGadget* boss = CreateGadget(4, kBoss, GdRecord(kBoss, 0, 80, 100));
    ASSERT_NE(boss, nullptr);
    // Agent 5, owner 4, flag 1, then the low and high halves of the part key.
    GadgetClient::IGadgetAttackTarget* target = CreateAttackTarget(5, 4, 1, 0x11, 0x22);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetOwner(), boss);
    EXPECT_TRUE(target->IsFlagSet());
    EXPECT_EQ(target->GetPartKey(), 0x0000002200000011ull);
    EXPECT_EQ(target->GetAgent(), AgentGetById(5));
    // Starts away from zero, so a call that wrote nothing would fail the checks below.
    Vec3 at = {1, 1, 1};
    target->GetVisualPosition(&at);
    EXPECT_EQ(at.x, 0.0f) << "no agent view: the zero vector";
    EXPECT_EQ(at.z, 0.0f);

    // The constructor has entered the target in the boss's list; the second call shows that it is
    // there once and alone.
    uint32_t index = 0;
    EXPECT_EQ(boss->GetPropBoss()->GetNextAttackTarget(&index), target);
    EXPECT_EQ(boss->GetPropBoss()->GetNextAttackTarget(&index), nullptr);
}

TEST_F(GdCliAttackTargetTest, TheOwnersHealthReachesTheTargetsListeners) {
    GadgetClient::CGadget* boss = CreateGadget(4, kBoss, GdRecord(kBoss, 0, 80, 100));
    GadgetClient::IGadgetAttackTarget* target = CreateAttackTarget(5, 4);
    // A second part on the same meter, so that an event can name an agent other than 5.
    CreateAttackTarget(6, 4);
    ASSERT_NE(target, nullptr);
    GdLog log;
    CGdTestListener listener(&log);
    target->AddNotify(&listener);
    // Byte 0 is the signal's number. Signals 11 and 12 carry the new health and maximum, which
    // pass through the target unfiltered.
    Signal(boss->GetAgent(), CGdBytes().U8(0, 11).F32(1, 60));
    Signal(boss->GetAgent(), CGdBytes().U8(0, 12).F32(1, 90));
    // A health event reaches only the part it names.
    Signal(boss->GetAgent(), CGdBytes().U8(0, 10).U32(1, 7).U32(13, 6));
    // Amount 8 names agent 5 and is logged; amount 7 above named agent 6, so this listener never
    // hears of it.
    Signal(boss->GetAgent(), CGdBytes().U8(0, 10).U32(1, 8).U32(13, 5));
    EXPECT_EQ(log, (GdLog{"Health 60", "MaxHealth 90", "HealthEvent 8 at 5"}));
    target->RemoveNotify(&listener);
}

TEST_F(GdCliAttackTargetTest, TheFlagSignalTellsTheContext) {
    CreateGadget(4, kBoss, GdRecord(kBoss, 0, 80, 100));
    GadgetClient::IGadgetAttackTarget* target = CreateAttackTarget(5, 4);
    ASSERT_NE(target, nullptr);
    GdLog log;
    CGdTestListener listener(&log);
    Context()->AddNotify(&listener);
    CLogCatcher lines;
    Signal(target->GetAgent(), CGdBytes().U8(0, 20).U8(1, 1));
    EXPECT_TRUE(target->IsFlagSet());
    // One byte where two are needed: the signal is refused with an error line, the flag stays set
    // and the context hears nothing.
    Signal(target->GetAgent(), CGdBytes().U8(0, 20));
    EXPECT_TRUE(target->IsFlagSet()) << "too short";
    // A number the target does not handle is dropped without an error line, so the short signal
    // accounts for the only one.
    Signal(target->GetAgent(), CGdBytes().U8(0, 11).F32(1, 1));
    Signal(target->GetAgent(), CGdBytes().U8(0, 20).U8(1, 0));
    EXPECT_FALSE(target->IsFlagSet());
    // Two events for the two complete flag signals, one setting and one clearing.
    EXPECT_EQ(log, (GdLog{"AttackTargetChanged", "AttackTargetChanged"}));
    EXPECT_EQ(lines.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    Context()->RemoveNotify(&listener);
}

TEST_F(GdCliAttackTargetTest, AnOwnerThatIsMissingOrWithoutHealthIsReported) {
    CreateGadget(4, 0, GdRecord(0));
    CLogCatcher log;
    // No gadget 9 exists, while gadget 4 exists without health; both targets are still created,
    // and only the second has an owner.
    GadgetClient::IGadgetAttackTarget* orphan = CreateAttackTarget(5, 9);
    GadgetClient::IGadgetAttackTarget* weak = CreateAttackTarget(6, 4);
    ASSERT_NE(orphan, nullptr);
    ASSERT_NE(weak, nullptr);
    EXPECT_EQ(orphan->GetOwner(), nullptr);
    EXPECT_NE(weak->GetOwner(), nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{
                  u"Gadget client: attack target 5 names gadget 9, which does not exist",
                  u"Gadget client: attack target 6 names gadget 4, which has no health",
              }));
}

// The owner going first leaves no target holding it: a target of a gadget
// that is no prop boss forgets it with the meter's end.
TEST_F(GdCliAttackTargetTest, ATargetForgetsAnOwnerThatGoesFirst) {
    // Only the prop boss keeps a list of its targets; the simple gadget reaches its target through
    // the listener lists alone.
    const uint32_t types[] = {GadgetClient::GADGET_TYPE_SIMPLE, kBoss};
    for (const uint32_t type : types) {
        CreateGadget(4, type, GdRecord(type, 0, 80, 100));
        GadgetClient::IGadgetAttackTarget* target = CreateAttackTarget(5, 4);
        ASSERT_NE(target, nullptr);
        GdLog log;
        CGdTestListener listener(&log);
        target->AddNotify(&listener);
        DestroyAgent(4);
        EXPECT_EQ(target->GetOwner(), nullptr) << type;
        // The target outlives its owner with its own listeners still listed, so this one must
        // leave before agent 5 goes.
        target->RemoveNotify(&listener);
        // Catches what the target's destructor asserts. Both agents are gone at the end of a
        // round, so the next type can reuse ids 4 and 5.
        CAssertCatcher asserts;
        DestroyAgent(5);
        EXPECT_EQ(asserts.Count(), 0u) << type;
    }
}

TEST_F(GdCliAttackTargetTest, ATargetGoingFirstLeavesThePropBossList) {
    GadgetClient::CGadget* boss = CreateGadget(4, kBoss, GdRecord(kBoss, 0, 80, 100));
    CreateAttackTarget(5, 4);
    GadgetClient::IGadgetAttackTarget* kept = CreateAttackTarget(6, 4);
    CreateAttackTarget(7, 4);
    // Takes out the first and the last of three, so the walk has to find the middle one and then
    // end.
    DestroyAgent(5);
    DestroyAgent(7);
    uint32_t index = 0;
    EXPECT_EQ(boss->GetPropBoss()->GetNextAttackTarget(&index), kept);
    EXPECT_EQ(boss->GetPropBoss()->GetNextAttackTarget(&index), nullptr);
}

}  // namespace
}  // namespace GadgetClient
