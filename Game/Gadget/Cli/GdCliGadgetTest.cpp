/*
 * Drives client gadgets through direct calls and through raw behaviour signals, and checks the
 * fields, events, log lines and assertions that follow. A test builds a creation record with
 * GdRecord, lets CreateGadget make the gadget for an agent id, then calls the gadget or packs a
 * signal whose byte 0 picks the case and whose later bytes are its arguments. Listeners write what
 * they hear into a GdLog as text, so content, count and order are compared in one step. Listeners
 * live on the test's stack and the gadgets in the fixture, so a listener must leave its list
 * before the test function ends.
 */
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Combat/Cli/CombatCliContext.h"
#include "Game/Marker/Cli/MkrCliTestUtil.h"
#include "Game/Gadget/Cli/GdCliTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace GadgetClient {
namespace {

using namespace GdCliTest;

using GdCliGadgetTest = CGdCliTestWorld;

TEST_F(GdCliGadgetTest, TheCreateRecordGivesTheGadgetsFields) {
    // Agent 3 has to exist before gadget 4 is created: the record below names it as the owner, and
    // GetOwner is compared with that agent.
    ASSERT_NE(CreateGadget(3, 0, GdRecord(0)), nullptr);
    CGdBytes record = GdRecord(0, 0x10080);
    record.U32(GadgetClient::GADGET_RECORD_CREATE_WORD, 0xC0FFEE)
        .U32(GadgetClient::GADGET_RECORD_OWNER_ID, 3)
        .U8(GadgetClient::GADGET_RECORD_STATE_BITS, 1)
        .F32(GadgetClient::GADGET_RECORD_CREATE_FLOAT, 2.5f)
        .Text16(GadgetClient::GADGET_RECORD_SHORT_TEXT, u"Crate");
    CGadget* gadget = CreateGadget(4, GadgetClient::GADGET_TYPE_SIMPLE, record);
    ASSERT_NE(gadget, nullptr);
    EXPECT_EQ(gadget->GetCreateWord(), 0xC0FFEEu);
    EXPECT_EQ(gadget->GetOwnerId(), 3u);
    EXPECT_EQ(gadget->GetOwner(), AgentGetById(3));
    EXPECT_TRUE(gadget->IsPlayerOwned());
    EXPECT_TRUE(gadget->IsUsable());
    EXPECT_TRUE(gadget->IsNameVisible());
    EXPECT_FALSE(gadget->IsHealthVisible());
    EXPECT_FLOAT_EQ(gadget->GetCreateFloat(), 2.5f);
    // Wrapped in a string so that the characters are compared; two bare char16_t pointers would be
    // compared by address.
    EXPECT_EQ(std::u16string(gadget->GetShortText()), u"Crate");
    EXPECT_EQ(gadget->GetName(), nullptr) << "no name text";
    // Nothing has called SetDetails yet, so attitude, level and second text still stand at
    // neutral, 1 and null.
    EXPECT_EQ(gadget->GetAttitude(), GadgetClient::GADGET_ATTITUDE_NEUTRAL);
    EXPECT_EQ(gadget->GetLevel(), 1u);
    EXPECT_EQ(gadget->GetSecondText(), nullptr);

    // The owner agent goes: the link lets go.
    DestroyAgent(3);
    EXPECT_EQ(gadget->GetOwner(), nullptr);
    // The id falls to 0 together with the pointer, so no stale id is left to name a later agent 3.
    EXPECT_EQ(gadget->GetOwnerId(), 0u);
}

TEST_F(GdCliGadgetTest, TheShortTextKeepsEightUnitsAndItsEnd) {
    CGdBytes record = GdRecord(0);
    record.Text16(GadgetClient::GADGET_RECORD_SHORT_TEXT, u"ABCDEFGH");
    CGadget* gadget = CreateGadget(4, 0, record);
    ASSERT_NE(gadget, nullptr);
    // The string constructor reads up to a zero unit, so this holds only if the gadget puts an end
    // after the eighth unit.
    EXPECT_EQ(std::u16string(gadget->GetShortText()), u"ABCDEFGH");
}

// A gadget without health is no combatant: asking its health is a caller's
// fault, answered with null.
TEST_F(GdCliGadgetTest, AGadgetWithoutHealthIsNoCombatant) {
    // Current health 10 with a maximum of 0: the maximum decides whether there is a meter. The
    // next test has the opposite case, 0 of 100, which is a combatant.
    CGadget* gadget = CreateGadget(4, 0, GdRecord(0, 0, 10, 0));
    ASSERT_NE(gadget, nullptr);
    EXPECT_FALSE(gadget->IsCombatant());
    EXPECT_FALSE(gadget->IsAlive());
    // Asked before the catcher exists: unlike the two member calls below, this function is a
    // proper way to ask a gadget that may have no health.
    EXPECT_EQ(GdCliHealthOf(gadget), nullptr);
    CAssertCatcher asserts;
    EXPECT_EQ(gadget->GetHealth(), nullptr);
    EXPECT_EQ(gadget->GetCombatant(), nullptr);
    // One assertion for each call, in call order: GetHealth gives the first text, GetCombatant the
    // second.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"IsCombatant() && m_healthMeter", "IsCombatant()"}));
    // Both start at 1 so that the zeros below prove the function wrote them.
    float current = 1, maximum = 1;
    GdCliGadgetHealth(gadget, &current, &maximum);
    EXPECT_EQ(current, 0.0f);
    EXPECT_EQ(maximum, 0.0f);
}

// Alive means at least one whole point, not merely more than zero: 0.99 of 100 is dead and 1.0 is
// alive. Being a combatant does not depend on it.
TEST_F(GdCliGadgetTest, AGadgetIsAliveFromOneHealth) {
    const struct {
        float health;
        bool alive;
    } cases[] = {{0.0f, false}, {0.99f, false}, {1.0f, true}, {40.0f, true}};
    uint32_t agentId = 10;
    for (const auto& c : cases) {
        // The increment comes first, so the cases use agents 11 to 14; earlier gadgets are still
        // there and their ids can't be used again.
        CGadget* gadget = CreateGadget(++agentId, 0, GdRecord(0, 0, c.health, 100));
        ASSERT_NE(gadget, nullptr);
        EXPECT_TRUE(gadget->IsCombatant());
        EXPECT_EQ(gadget->IsAlive(), c.alive) << c.health;
    }
}

// The combat client finds a gadget's combatant through the gadget client.
TEST_F(GdCliGadgetTest, ACombatantGadgetIsTheCombatClientsCombatant) {
    CGadget* fighter = CreateGadget(4, 0, GdRecord(0, 0, 50, 100));
    CGadget* crate = CreateGadget(5, 0, GdRecord(0));
    ASSERT_NE(fighter, nullptr);
    ASSERT_NE(crate, nullptr);
    CombatClient::ICombatant* combatant = CombatCliContextGet()->GetCombatantById(4);
    ASSERT_NE(combatant, nullptr);
    EXPECT_EQ(combatant, fighter->GetCombatant());
    EXPECT_EQ(combatant->GetCombatantType(), CombatClient::COMBATANT_TYPE_GADGET);
    EXPECT_NE(combatant->GetBuffMgr(), nullptr);
    EXPECT_EQ(combatant->GetLevel(), 1u);
    CLogCatcher log;
    // Gadget 5 exists but has no health, so the lookup gives null and also logs an error.
    EXPECT_EQ(CombatCliContextGet()->GetCombatantById(5), nullptr);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Combat client: gadget agent 5 has no combatant"));

    struct CWatcher final : CombatClient::ICombatantNotify {
        void OnBuffTypeAdded(CombatClient::ICombatant*, uint32_t type) override { types.push_back(type); }
        void OnCombatantDestroyed(CombatClient::ICombatant* gone) override {
            // Leaving from inside the call means the combatant must still answer, and its list
            // must bear a removal, while it tells its listeners of its end.
            gone->RemoveNotify(this);
            destroyed = true;
        }
        std::vector<uint32_t> types;
        bool destroyed = false;
    } watcher;
    combatant->AddNotify(&watcher);
    combatant->OnBuffTypeAdded(7);
    EXPECT_EQ(watcher.types, (std::vector<uint32_t>{7}));
    CAssertCatcher asserts;
    // The same listener a second time is asserted here; the gadget's own list takes a repeated add
    // and still tells the listener once, as a later test shows.
    combatant->AddNotify(&watcher);
    EXPECT_TRUE(asserts.Saw("added"));
    DestroyAgent(4);
    EXPECT_TRUE(watcher.destroyed);
}

TEST_F(GdCliGadgetTest, TheDisplayNameIsTheNameOfTheDetailsWhileItHasOne) {
    CGadget* gadget = CreateGadget(4, 0, GdRecord(0));
    ASSERT_NE(gadget, nullptr);
    char16_t buffer[GadgetClient::GADGET_TEXT_UNITS];
    // Without a name the result is an empty string, not null, so it can be turned into a string
    // directly.
    EXPECT_EQ(std::u16string(gadget->GetDisplayName(buffer)), u"");
    gadget->SetDetails(1, {0, 0, -50}, 12, u"Old Crate", u"Sealed");
    EXPECT_EQ(std::u16string(gadget->GetDisplayName(buffer)), u"Old Crate");
    EXPECT_EQ(std::u16string(gadget->GetSecondText()), u"Sealed");
    EXPECT_EQ(gadget->GetLevel(), 12u);
    EXPECT_EQ(gadget->GetAttitude(), 1u);
    // Empty texts undo the earlier details, but not alike: the display name becomes an empty
    // string, the second text becomes null.
    gadget->SetDetails(1, {0, 0, 0}, 12, u"", u"");
    EXPECT_EQ(std::u16string(gadget->GetDisplayName(buffer)), u"");
    EXPECT_EQ(gadget->GetSecondText(), nullptr);
}

TEST_F(GdCliGadgetTest, MissilesAimAtThePositionPlusTheOffset) {
    CGadget* gadget = CreateGadget(4, 0, GdRecord(0));
    ASSERT_NE(gadget, nullptr);
    const Vec3 at = gadget->GetAgent()->GetPosition();
    // Null is passed for both texts, so SetDetails has to take null as well as an empty string.
    gadget->SetDetails(3, {10, -20, -30}, 1, nullptr, nullptr);
    Vec3 aim;
    gadget->GetMissileTargetPoint(&aim);
    EXPECT_FLOAT_EQ(aim.x, at.x + 10);
    EXPECT_FLOAT_EQ(aim.y, at.y - 20);
    EXPECT_FLOAT_EQ(aim.z, at.z - 30);
}

// Being usable comes first; the other flags only narrow it. NPC-only refuses even a player's own
// gadget, while owner-only lets the player in just when the gadget is player owned.
TEST_F(GdCliGadgetTest, WhoMayInteractFollowsTheFlagsAndTheOwner) {
    constexpr uint32_t usable = GadgetClient::GADGET_FLAG_USABLE;
    const struct {
        uint32_t flags;
        bool playerOwned;
        bool can;
    } cases[] = {
        {0, false, false},
        {usable, false, true},
        {usable | GadgetClient::GADGET_FLAG_NPC_ONLY, true, false},
        {usable | GadgetClient::GADGET_FLAG_OWNER_ONLY, false, false},
        {usable | GadgetClient::GADGET_FLAG_OWNER_ONLY, true, true},
        // Without the mission's player flag, an instance owner's gadget is
        // not the player's.
        {usable | GadgetClient::GADGET_FLAG_INSTANCE_OWNER_ONLY, true, false},
    };
    uint32_t agentId = 10;
    for (const auto& c : cases) {
        CGadget* gadget = CreateGadget(++agentId, 0, GdRecord(0, c.flags));
        ASSERT_NE(gadget, nullptr);
        // Ownership is set by hand, so the cases need no owner agent.
        gadget->SetPlayerOwned(c.playerOwned);
        EXPECT_EQ(gadget->CanInteract(), c.can) << std::hex << c.flags << " " << c.playerOwned;
    }
}

TEST_F(GdCliGadgetTest, BehaviourSignalsBecomeEvents) {
    // Agent 3 is named by two rows below, as the new owner in signal 1 and as the source of the
    // hit in signal 6.
    CreateGadget(3, 0, GdRecord(0));
    CGadget* gadget = CreateGadget(4, 0, GdRecord(0, 0, 50, 100));
    ASSERT_NE(gadget, nullptr);
    GdLog log;
    CGdTestListener listener(&log);
    gadget->AddNotify(&listener);
    // The rows run in order on one gadget and its state carries over: signal 1 links agent 3
    // without an event, then signal 2 clears it. The hit row shows the layout: amount at byte 1,
    // source id at 9, type at 13 and two flag bytes at 14 and 15, which makes 16 bytes.
    const struct {
        CGdBytes data;
        GdLog events;
    } cases[] = {
        {CGdBytes().U8(0, 0), {"AnimationRestart"}},
        {CGdBytes().U8(0, 1).U32(1, 3), {}},
        {CGdBytes().U8(0, 2), {"OwnerCleared"}},
        {CGdBytes().U8(0, 6).F32(1, 12).U32(9, 3).U8(13, 2).U8(14, 1).U8(15, 9), {"Hit 12 from 3 type 2 flags 1 9"}},
        {CGdBytes().U8(0, 9).U8(1, 7).U8(16, 8), {"TagChanged 7 8"}},
        {CGdBytes().U8(0, 14), {"StateChanged"}},
        {CGdBytes().U8(0, 21).U32(1, 0x80), {"FlagsChanged"}},
        // A kind's signal, an attack target's and an unknown one.
        {CGdBytes().U8(0, 4).U8(1, 1), {}},
        {CGdBytes().U8(0, 20).U8(1, 1), {}},
        {CGdBytes().U8(0, 200), {}},
        {CGdBytes(), {}},
    };
    for (const auto& c : cases) {
        // Cleared in place, because the listener holds this log's address.
        log.clear();
        Signal(gadget->GetAgent(), c.data);
        // Empty data has no first byte to print, so 255, which no row uses, stands for it in the
        // message.
        EXPECT_EQ(log, c.events) << unsigned(c.data.Size() ? c.data.Data()[0] : 255);
    }
    // The state behind the events is checked too: signal 21 set flag 0x80, which shows the name,
    // and signal 9 stored the tag.
    EXPECT_TRUE(gadget->IsNameVisible());
    EXPECT_EQ(gadget->GetTag()[0], 7u);
    gadget->RemoveNotify(&listener);
}

TEST_F(GdCliGadgetTest, TheOwnerSignalLinksTheAgent) {
    CreateGadget(3, 0, GdRecord(0));
    CGadget* gadget = CreateGadget(4, 0, GdRecord(0));
    ASSERT_NE(gadget, nullptr);
    Signal(gadget->GetAgent(), CGdBytes().U8(0, 1).U32(1, 3));
    EXPECT_EQ(gadget->GetOwnerId(), 3u);
    // An id without an agent must also end the link to agent 3, not leave the former owner in
    // place.
    Signal(gadget->GetAgent(), CGdBytes().U8(0, 1).U32(1, 77));
    EXPECT_EQ(gadget->GetOwner(), nullptr) << "no such agent";
}

// Behaviour data from the server is read only as far as it reaches.
TEST_F(GdCliGadgetTest, AShortSignalIsRefusedAndAGadgetWithoutHealthIgnoresHealthSignals) {
    CGadget* gadget = CreateGadget(4, 0, GdRecord(0));
    ASSERT_NE(gadget, nullptr);
    GdLog events;
    CGdTestListener listener(&events);
    gadget->AddNotify(&listener);
    CLogCatcher log;
    // Four signals, each stopped for its own reason: 6 ends after its float at 5 bytes, 21 has one
    // byte of its four-byte flags, 11 is long enough but finds no meter, and the last 6 is resized
    // to the full 16 bytes so that its damage type 40 is what fails.
    Signal(gadget->GetAgent(), CGdBytes().U8(0, 6).F32(1, 12));
    Signal(gadget->GetAgent(), CGdBytes().U8(0, 21).U8(1, 0x80));
    Signal(gadget->GetAgent(), CGdBytes().U8(0, 11).F32(1, 5));
    Signal(gadget->GetAgent(), CGdBytes().U8(0, 6).U8(13, 40).Resize(16));
    EXPECT_TRUE(events.empty());
    // Still 0: the single byte 0x80 that did arrive was not applied in part.
    EXPECT_EQ(gadget->GetFlags(), 0u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{
                  u"Gadget client: behaviour signal 6 of a gadget for agent 4 has 5 bytes, needs 16; refused",
                  u"Gadget client: behaviour signal 21 of a gadget for agent 4 has 2 bytes, needs 5; refused",
                  u"Gadget client: health signal 11 for gadget 4, which has no health; ignored",
                  u"Gadget client: hit of gadget 4 with damage type 40; ignored",
              }));
    gadget->RemoveNotify(&listener);
}

// The signal travels through the agent world as the server's command.
TEST_F(GdCliGadgetTest, TheAgentWorldsSignalReachesTheGadget) {
    CGadget* gadget = CreateGadget(4, 0, GdRecord(0));
    ASSERT_NE(gadget, nullptr);
    Agent::AgMsgSignal signal;
    signal.head = Head(4);
    // One byte for the signal's number and four for the flags.
    signal.behavior.bytes = 5;
    const uint32_t flags = 0x80;
    signal.behavior.data[0] = 21;
    // Copied bytewise because offset 1 is not aligned for a uint32_t.
    memcpy(&signal.behavior.data[1], &flags, 4);
    Agent::AgentQueueMsg(m_world, signal);
    // Queueing only hands the message over; stepping the world delivers it. The loop stops at the
    // first step that shows the effect and gives up after ten.
    for (uint32_t step = 0; step < 10 && !gadget->IsNameVisible(); ++step)
        Steps(1);
    EXPECT_TRUE(gadget->IsNameVisible());
}

TEST_F(GdCliGadgetTest, CombatEventsAndListenersAreTold) {
    CGadget* gadget = CreateGadget(4, 0, GdRecord(0));
    ASSERT_NE(gadget, nullptr);
    GdLog log;
    CGdTestListener listener(&log);
    gadget->AddNotify(&listener);
    // Added twice on purpose: each event below must still arrive once, and one removal must be
    // enough to silence the listener.
    gadget->AddNotify(&listener);
    gadget->BroadcastCombatEvent(3, 9);
    gadget->SetAttitude(1);
    EXPECT_EQ(log, (GdLog{"CombatEvent 3 9", "AttitudeChanged 1"}));
    gadget->RemoveNotify(&listener);
    gadget->SetAttitude(0);
    EXPECT_EQ(log.size(), 2u);
}


// An open challenge of the controlled player shows the open marker in place
// of the done one; the gadget follows the player's skill manager and lets
// go of it when it goes first. Without content the skill manager reports its
// missing progress definition and answers every challenge open; no other
// assertion may come.
TEST_F(GdCliGadgetTest, ASkillChallengeFollowsTheControlledPlayersSkillManager) {
    CAssertCatcher asserts;
    CGadget* gadget = CreateGadget(40, 0, GdRecord(0));
    ASSERT_NE(gadget, nullptr);
    CMkrTestContext markers;
    IAgent* agent = gadget->GetAgent();
    using CKinds = std::vector<std::pair<IAgent*, uint32_t>>;
    // The done marker is put there beforehand, so the check after SetSkillChallenge proves that it
    // was removed and not just that the open one was added.
    markers.agentMarkers = {{agent, GADGET_MARKER_SKILL_CHALLENGE_COMPLETE}};
    // Held by pointer so that the test can delete the player while the gadget still lives.
    auto player = std::make_unique<CharClient::CPlayer>(4, u"", CharClient::PlayerGuid{}.bytes);
    {
        ChCliTest::CChCliTestControlled controlled(player.get());
        gadget->SetSkillChallenge(3);
        EXPECT_EQ(markers.agentMarkers, (CKinds{{agent, GADGET_MARKER_SKILL_CHALLENGE}}));
        // Emptied so that a marker found after the next call can only come from that call.
        markers.agentMarkers.clear();
        gadget->OnSkillChallengeCompleted(3, nullptr);
        EXPECT_EQ(markers.agentMarkers, (CKinds{{agent, GADGET_MARKER_SKILL_CHALLENGE}}))
            << "progress asks again";
    }
    markers.agentMarkers.clear();
    CharClientContext()->SetControlledCharacter(nullptr);
    // The gadget is told by hand, after the context has changed, because it looks up the
    // controlled player anew in this call.
    gadget->OnControlledCharacterChanged(nullptr);
    EXPECT_TRUE(markers.agentMarkers.empty()) << "no controlled character: no skill manager";

    ChCliTest::CChCliTestControlled again(player.get(), 2);
    gadget->OnControlledCharacterChanged(nullptr);
    EXPECT_EQ(markers.agentMarkers.size(), 1u);
    // The order is the point: the player leaves the context and is deleted first, then the gadget
    // goes, and its teardown must not reach for the skill manager that is already gone.
    CharClientContext()->SetControlledPlayer(nullptr);
    player.reset();
    DestroyAgent(40);
    for (const std::string& text : asserts.Texts())
        EXPECT_EQ(text, "progressDef") << "the gadget left the manager when it went";
}

}  // namespace
}  // namespace GadgetClient
