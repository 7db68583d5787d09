// The objective context and its messages, fed as wire bytes through the
// game channel's dispatch: creations of every kind, updates, the state and
// the removal, the table's order, and what a bad message changes (nothing).

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Mission/Mission.h"
#include "Game/Net/GcConn.h"
#include "Game/Objective/Cli/ObCliCaptureLocation.h"
#include "Game/Objective/Cli/ObCliContextInt.h"
#include "Game/Objective/Cli/ObCliCounter.h"
#include "Game/Objective/Cli/ObCliEventStatus.h"
#include "Game/Objective/Cli/ObCliMsg.h"
#include "Game/Objective/Cli/ObCliRepairGadgets.h"
#include "Game/Objective/Cli/ObCliWvwHold.h"
#include "Game/Objective/Cli/ObCliWvwUpgrade.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/MsgTestDispatch.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

namespace ObjectiveClient {
namespace {

// A message body after its id: compact dwords, floats, bytes and texts.
class CObjTestWire {
public:
    // Each body in these tests begins with the objective's unique id, so the constructor writes
    // it; a removal or a finalize needs nothing after it.
    explicit CObjTestWire(uint32_t uniqueId) { Id(uniqueId); }

    // Seven bits to a byte, lowest first, with the high bit set while more follow. 300 leaves 0x2C
    // and then 2, so it goes out as AC 02; a value below 128 is one byte and the largest dword
    // takes five.
    CObjTestWire& Id(uint32_t value) {
        // The test is at the end so that 0 still writes its one byte; a loop testing first would
        // write none and shift all fields after it.
        do {
            const uint8_t low = value & 0x7F;
            value >>= 7;
            // The value is already shifted here, so it tells whether another byte follows: 127
            // leaves 0 and ends, 128 leaves 1 and gets the high bit.
            bytes.push_back(value ? uint8_t(low | 0x80) : low);
        } while (value);
        return *this;
    }
    // The float's bits go out lowest byte first whatever the order of the host: 0.5f is 0x3F000000
    // and becomes 00 00 00 3F.
    CObjTestWire& F32(float value) {
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        for (unsigned shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(bits >> shift));
        return *this;
    }
    CObjTestWire& U8(uint8_t value) {
        bytes.push_back(value);
        return *this;
    }
    // ASCII as UTF-16 units and the terminator.
    CObjTestWire& Text(const char* text) {
        // Each character gets a zero high byte, which is right for ASCII only: "W" becomes 57 00
        // 00 00 with its terminator, and an empty text is the two terminator bytes alone.
        for (; *text; ++text) {
            bytes.push_back(uint8_t(*text));
            bytes.push_back(0);
        }
        bytes.push_back(0);
        bytes.push_back(0);
        return *this;
    }

    // Open to the tests, which read the first byte back as the unique id; that holds only while
    // the id is below 128 and so fits one byte.
    std::vector<uint8_t> bytes;
};

// A null text becomes "(null)", so a failed comparison prints something readable instead of
// reading through null. The units are narrowed to char, so only ASCII texts compare properly.
std::string ObjTestText(const char16_t* text) {
    return text ? std::string(text, text + std::char_traits<char16_t>::length(text)) : std::string("(null)");
}

// The result says whether the message layer took the body. A message for an unknown objective
// still counts as taken; its fault shows up in the assertions, while a body too short or a text
// too long gives false.
bool ObjTestDispatch(uint16_t msgId, const CObjTestWire& wire) {
    return MsgTestDispatchBody(GC_PROTOCOL_GAME, msgId, wire.bytes.data(), wire.bytes.size());
}

// Records each call as a line of text in order of arrival. One listener serves several objectives
// at once, so each line ends with the unique id, as in "updated 4", and a call for the wrong
// objective shows.
class CObjTestNotify final : public IObjectiveNotify {
public:
    // The line is recorded before the hook runs, and the hook runs inside the call, so a test can
    // look at the table in the middle of a removal.
    void OnObjectiveDestroyed(IObjective* objective) override {
        Log("destroyed", objective);
        // Calling an empty std::function throws, and the hook is set only where a test needs it.
        if (onDestroyed)
            onDestroyed(objective);
    }
    void OnObjectiveStateChanged(IObjective* objective, uint32_t state) override {
        Log("state " + std::to_string(state), objective);
    }
    void OnObjectiveUpdated(IObjective* objective) override { Log("updated", objective); }

    // Hands the lines over and leaves the list empty, so the next expectation sees only what came
    // after this call.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    std::vector<std::string> events;
    std::function<void(IObjective*)> onDestroyed;

private:
    // The id is read from the objective during the call, so even an objective being destroyed must
    // still answer it.
    void Log(const std::string& what, IObjective* objective) {
        events.push_back(what + " " + std::to_string(objective->GetUniqueId()));
    }
};

// The messages go to the objective context of a client context of the
// test's own, with a timer heap for the timer kinds.
class ObCliMsgTest : public CTestPropContext {
protected:
    // The clock is moved to 1000 before anything is made. A time left that was taken from an
    // absolute time without subtracting the present would then be off by 1000 instead of passing
    // by luck at 0.
    void SetUp() override {
        CTestPropContext::SetUp();
        ObCliMsgRegisterTables();
        Agent::AgentTimerHeapSet(&m_heap);
        m_heap.FireUntil(1000);
    }
    // The objectives go first, while the heap their timers use is still attached and the context
    // still stands. The listener is a member of the fixture and outlives this call, so those still
    // subscribed can be told.
    void TearDown() override {
        ObCliContextOwn()->Clear();
        Agent::AgentTimerHeapSet(nullptr);
        CTestPropContext::TearDown();
    }

    // Looked up on each call and not kept, because one test makes another context current and the
    // answer has to follow it.
    static CContext* Context() { return ObCliContextOwn(); }
    // For bodies the message layer should take; a refusal fails the test and prints the message id
    // but lets it go on. Tests that expect a refusal call the dispatch directly.
    static void Send(uint16_t msgId, const CObjTestWire& wire) { EXPECT_TRUE(ObjTestDispatch(msgId, wire)) << msgId; }
    // The objective of the id with the listener subscribed.
    CObjective* Watched(uint32_t uniqueId) {
        // With two objectives of one id this finds the newer, so only that one is watched. An
        // unknown id subscribes nothing and returns null, which the caller has to check before
        // using it.
        CObjective* objective = Context()->FindObjective(uniqueId);
        if (objective)
            objective->AddNotify(&m_notify);
        return objective;
    }
    std::vector<uint32_t> TableIds() const {
        // Copied in table order with duplicates kept, so one comparison checks both the sorting
        // and that no pair was lost.
        std::vector<uint32_t> ids;
        for (uint32_t index = 0; index < Context()->GetCount(); ++index)
            ids.push_back(Context()->GetEntry(index).uniqueId);
        return ids;
    }

    // Collects the assertion texts until cleared, so a test that looks at one message of many has
    // to clear it before sending.
    CAssertCatcher m_asserts;
    CLogCatcher m_log;
    CObjTestNotify m_notify;
    // Attached by the set-up and detached by the tear-down, so nothing refers to it once the
    // fixture is destroyed.
    Agent::CAgentTimerHeap m_heap;
};

// --- Creations -------------------------------------------------------------

TEST_F(ObCliMsgTest, EachCreationMakesItsKindFromTheFields) {
    // The cases share one table and nothing is removed between them, so each has its own unique
    // id, 1 to 19. All stay below 128, as the loop needs to read them from the first byte.
    const struct {
        const char* name;
        uint16_t msgId;
        CObjTestWire wire;
        std::function<void(CObjective&)> check;
    } cases[] = {
        {"break morale", OBJ_MSG_RECV_BREAK_MORALE_CREATE, CObjTestWire(1).Text("Morale").Text("").Id(3),
         [](CObjective& o) {
             const IObjectiveBreakMorale* k = o.AsBreakMorale();
             // Inside the lambda a failed ASSERT leaves only the lambda: it keeps the null from
             // being used, and the loop goes on with the next case.
             ASSERT_NE(k, nullptr);
             EXPECT_EQ(ObjTestText(k->GetText()), "Morale");
             // An empty text on the wire is answered as null and not as an empty string; the
             // escort, intimidate and timer cases expect the same.
             EXPECT_EQ(k->GetSubText(), nullptr);
             // The 3 in the body has bits 0 and 1 set; the two flags answer 1 each and add up to
             // 2.
             EXPECT_EQ(k->GetFlag0() + k->GetFlag1(), 2u);
         }},
        {"capture", OBJ_MSG_RECV_CAPTURE_CREATE, CObjTestWire(2).Id(4).Id(5).F32(0.5f).Text("Hill"),
         [](CObjective& o) {
             const IObjectiveCaptureLocation* k = o.AsCaptureLocation();
             ASSERT_NE(k, nullptr);
             EXPECT_FLOAT_EQ(k->GetProgress(), 0.5f);
             EXPECT_EQ(ObjTestText(k->GetText()), "Hill");
             // The flags are the 5, bits 0 and 2. The 4 before it has only bit 2, so reading the
             // two fields in the wrong order would give 1.
             EXPECT_EQ(k->GetFlag0() + k->GetFlag2(), 2u);
             EXPECT_EQ(k->GetTargetTeam(), nullptr);
         }},
        {"collect", OBJ_MSG_RECV_COLLECT_CREATE, CObjTestWire(3).Id(9).Id(9).Text("Pelts"),
         [](CObjective& o) {
             const IObjectiveCollectItems* k = o.AsCollectItems();
             ASSERT_NE(k, nullptr);
             EXPECT_EQ(ObjTestText(k->GetName()), "Pelts");
             // This test loads no content, so id 9 finds no item; the objective is still made and
             // answers null. The last test of the file has ids that are found.
             EXPECT_EQ(k->GetItem(), nullptr);
         }},
        {"counter", OBJ_MSG_RECV_COUNTER_CREATE, CObjTestWire(4).Text("Wolves").Id(1).Id(3).Id(0).Id(7),
         [](CObjective& o) {
             const IObjectiveCounter* k = o.AsCounter();
             ASSERT_NE(k, nullptr);
             EXPECT_EQ(ObjTestText(k->GetName()), "Wolves");
             EXPECT_EQ(k->GetTargetCount(), 3u);
             // The last field of the body. Its 7 differs from the 1, 3 and 0 before it, so a field
             // taken from the wrong place shows.
             EXPECT_EQ(k->GetValueB(), 7u);
             EXPECT_EQ(k->GetFlag0(), 1u);
             EXPECT_FALSE(k->IsScaling());
         }},
        {"scaling counter", OBJ_MSG_RECV_COUNTER_SCALING_CREATE, CObjTestWire(5).Text("Share").Id(8).Id(2),
         [](CObjective& o) {
             const IObjectiveCounter* k = o.AsCounter();
             ASSERT_NE(k, nullptr);
             EXPECT_TRUE(k->IsScaling());
             EXPECT_EQ(k->GetValueB(), 2u);
         }},
        {"kill count", OBJ_MSG_RECV_KILL_COUNT_CREATE, CObjTestWire(6).Text("Slay").Text("Boss").Id(8),
         [](CObjective& o) {
             const IObjectiveCountKillsEnemy* k = o.AsCountKillsEnemy();
             ASSERT_NE(k, nullptr);
             EXPECT_EQ(ObjTestText(k->GetSubText()), "Boss");
             // The getter answers the opposite of the bit: the 8 in the body sets bit 3, so the
             // answer is false.
             EXPECT_FALSE(k->IsFlag3Clear());
         }},
        {"cull", OBJ_MSG_RECV_CULL_CREATE, CObjTestWire(7).Text("Cull").Id(2).Id(300),
         [](CObjective& o) {
             const IObjectiveCull* k = o.AsCull();
             ASSERT_NE(k, nullptr);
             // 300 does not fit seven bits, so this also checks that a value of two bytes is read
             // whole and the body ends where it should.
             EXPECT_EQ(k->GetTotal(), 300u);
             EXPECT_EQ(k->GetFlag1(), 1u);
         }},
        {"gadgets", OBJ_MSG_RECV_GADGETS_CREATE, CObjTestWire(8).Id(8).Id(12).Text("Gate").Text("Ram"),
         [](CObjective& o) {
             const IObjectiveDefendGadgets* k = o.AsDefendGadgets();
             ASSERT_NE(k, nullptr);
             // One message makes more than one type of objective: the first value after the unique
             // id, 8 here, is the type. The update cases below use 6 and 7.
             EXPECT_EQ(o.GetType(), 8u);
             EXPECT_TRUE(k->IsDestroyType());
             EXPECT_EQ(k->GetValueA(), 12u);
             EXPECT_EQ(ObjTestText(k->GetSubName()), "Ram");
         }},
        {"escort", OBJ_MSG_RECV_ESCORT_CREATE, CObjTestWire(9).Text("Walk").Text("").Id(1).Id(5).Id(3),
         [](CObjective& o) {
             const IObjectiveEscort* k = o.AsEscort();
             ASSERT_NE(k, nullptr);
             // The two last values of the body count together, 5 and 3 giving 8; the intimidate
             // case has 2 and 1 giving 3.
             EXPECT_EQ(k->GetScaledTarget(), 8u);
             EXPECT_EQ(k->GetSubText(), nullptr);
         }},
        {"interact", OBJ_MSG_RECV_INTERACT_CREATE, CObjTestWire(10).Id(6).Text("Lever"),
         [](CObjective& o) {
             const IObjectiveInteractWithGadget* k = o.AsInteractWithGadget();
             ASSERT_NE(k, nullptr);
             EXPECT_EQ(k->GetValueB(), 6u);
             EXPECT_EQ(ObjTestText(k->GetName()), "Lever");
         }},
        {"intimidate", OBJ_MSG_RECV_INTIMIDATE_CREATE, CObjTestWire(11).Text("").Text("Scare").Id(0).Id(2).Id(1),
         [](CObjective& o) {
             const IObjectiveIntimidate* k = o.AsIntimidate();
             ASSERT_NE(k, nullptr);
             EXPECT_EQ(k->GetText(), nullptr);
             EXPECT_EQ(ObjTestText(k->GetSubText()), "Scare");
             // The values 2 and 1 give 3, while the 0 before them is the flags and must not be
             // taken for one of them.
             EXPECT_EQ(k->GetScaledTarget(), 3u);
         }},
        {"intimidate scaled", OBJ_MSG_RECV_INTIMIDATE_SCALED_CREATE, CObjTestWire(12).Text("Fear").Text("").Id(1),
         [](CObjective& o) {
             const IObjectiveIntimidateScaled* k = o.AsIntimidateScaled();
             ASSERT_NE(k, nullptr);
             EXPECT_EQ(ObjTestText(k->GetText()), "Fear");
             EXPECT_EQ(k->GetFlag0(), 1u);
         }},
        {"repair", OBJ_MSG_RECV_REPAIR_CREATE, CObjTestWire(13).Id(1),
         [](CObjective& o) {
             const IObjectiveRepairGadgets* k = o.AsRepairGadgets();
             ASSERT_NE(k, nullptr);
             EXPECT_EQ(k->GetRepairGadgetCount(), 0u);
             EXPECT_EQ(k->GetFlag0(), 1u);
         }},
        {"timer", OBJ_MSG_RECV_TIMER_CREATE, CObjTestWire(14).Id(1).Id(99).Text(""),
         [](CObjective& o) {
             const IObjectiveTimer* k = o.AsTimer();
             ASSERT_NE(k, nullptr);
             EXPECT_EQ(k->GetValue(), 99u);
             EXPECT_EQ(k->GetText(), nullptr);
             // The 99 is a plain value and no duration: after the creation no time is left, and it
             // is the set message that starts the countdown.
             EXPECT_EQ(k->GetTimeLeft(), 0u);
         }},
        {"tripwire", OBJ_MSG_RECV_TRIPWIRE_CREATE, CObjTestWire(15).Text("Wire").Text("Trap").Id(1).Id(4),
         [](CObjective& o) {
             const IObjectiveTripwire* k = o.AsTripwire();
             ASSERT_NE(k, nullptr);
             EXPECT_EQ(ObjTestText(k->GetSubName()), "Trap");
             EXPECT_EQ(k->GetValueB(), 4u);
         }},
        {"hold", OBJ_MSG_RECV_WVW_HOLD_CREATE, CObjTestWire(16).Id(11).Id(2).Id(3),
         [](CObjective& o) {
             const IObjectiveWvwHold* k = o.AsWvwHold();
             ASSERT_NE(k, nullptr);
             // The 11 before these two values names the definition; it must not end up as the
             // first value.
             EXPECT_EQ(k->GetValueA(), 2u);
             EXPECT_EQ(k->GetValueB(), 3u);
         }},
        {"upgrade", OBJ_MSG_RECV_WVW_UPGRADE_CREATE, CObjTestWire(17).Id(11).Id(4).Id(2).Id(600).U8(5).U8(1),
         [](CObjective& o) {
             const IObjectiveWvwUpgrade* k = o.AsWvwUpgrade();
             ASSERT_NE(k, nullptr);
             EXPECT_EQ(k->GetValueA(), 2u);
             EXPECT_EQ(k->GetValueB(), 5u);
             EXPECT_EQ(k->GetFlag0(), 1u);
             // The 600 in the body does not show as time left after the creation; the update case
             // below gets its 5000 from the set message.
             EXPECT_EQ(k->GetTimeLeft(), 0u);
         }},
        {"event status", OBJ_MSG_RECV_EVENT_STATUS_CREATE, CObjTestWire(18).U8(2).Text("Fair"),
         [](CObjective& o) {
             const IObjectiveEventStatus* k = o.AsEventStatus();
             ASSERT_NE(k, nullptr);
             EXPECT_EQ(ObjTestText(k->GetName()), "Fair");
             // The flags are a single byte in this message and no compact dword; the 2 sets bit 1.
             EXPECT_EQ(k->GetFlag1(), 1u);
             EXPECT_EQ(k->GetEntryCount(), 0u);
         }},
        {"orb reset", OBJ_MSG_RECV_ORB_RESET_CREATE, CObjTestWire(19).Id(77).Text("Orb"),
         [](CObjective& o) {
             const IObjectiveWvwOrbResetTimer* k = o.AsWvwOrbResetTimer();
             ASSERT_NE(k, nullptr);
             // The value is kept as sent, 77, and unlike the timer objective this kind is not
             // asked for a time left.
             EXPECT_EQ(k->GetValue(), 77u);
             EXPECT_EQ(ObjTestText(k->GetText()), "Orb");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Send(c.msgId, c.wire);
        // The unique id is the first thing in the body and below 128, so its first byte is the id
        // itself.
        CObjective* objective = Context()->FindObjective(c.wire.bytes[0]);
        ASSERT_NE(objective, nullptr);
        c.check(*objective);
    }
    // One objective for each case: none was made twice and none pushed out another.
    EXPECT_EQ(Context()->GetCount(), std::size(cases));
    // Ids without a definition, such as the collect case's 9, must not be logged as errors.
    EXPECT_TRUE(m_log.Texts(LOG_SEVERITY_ERROR).empty());
}

// A text field holds at most 7 units and the terminator; the message
// layer refuses a longer one and nothing is made.
TEST_F(ObCliMsgTest, TextFieldsHoldSevenUnits) {
    Send(OBJ_MSG_RECV_TRIPWIRE_CREATE, CObjTestWire(1).Text("Tripwir").Text("").Id(0).Id(0));
    ASSERT_NE(Context()->FindObjective(1), nullptr);
    EXPECT_EQ(ObjTestText(Context()->FindObjective(1)->AsTripwire()->GetName()), "Tripwir");
    // "Tripwire" has 8 units, one more than "Tripwir", and needs 9 with its terminator. It goes
    // out under id 2, so the lookup after it cannot find the objective made above.
    EXPECT_FALSE(ObjTestDispatch(OBJ_MSG_RECV_TRIPWIRE_CREATE, CObjTestWire(2).Text("Tripwire").Text("").Id(0).Id(0)));
    EXPECT_EQ(Context()->FindObjective(2), nullptr);
}

TEST_F(ObCliMsgTest, TheTableStaysSortedAndADuplicateIdFindsTheNewerObjective) {
    // Sent out of order, so a table that only appended would hold 30, 10, 20. The ids arrive as
    // one before all others and one between two.
    for (uint32_t id : {30u, 10u, 20u})
        Send(OBJ_MSG_RECV_TRIPWIRE_CREATE, CObjTestWire(id).Text("W").Text("").Id(0).Id(id));
    EXPECT_EQ(TableIds(), (std::vector<uint32_t>{10, 20, 30}));
    // The lookup by id and the reading by index have to agree on the same objective.
    EXPECT_EQ(Context()->FindObjective(20), Context()->GetEntry(1).objective);
    // 25 lies between 20 and 30, so a sorted search ends at a real entry and has to compare the id
    // before it answers.
    EXPECT_EQ(Context()->FindObjective(25), nullptr);
    EXPECT_EQ(m_asserts.Count(), 0u);

    // A cull this time, so the kind tells the newer objective of id 20 from the older tripwire.
    Send(OBJ_MSG_RECV_CULL_CREATE, CObjTestWire(20).Text("C").Id(0).Id(5));
    // The duplicate is reported but not refused: the new pair goes in beside the old one, and the
    // table holds 20 twice.
    EXPECT_EQ(m_asserts.Texts(), (std::vector<std::string>{"!findResult"}));
    EXPECT_EQ(TableIds(), (std::vector<uint32_t>{10, 20, 20, 30}));
    ASSERT_NE(Context()->FindObjective(20), nullptr);
    EXPECT_NE(Context()->FindObjective(20)->AsCull(), nullptr);
    // The lookup gives the newer one, so the listener is on the cull and not on the tripwire.
    Watched(20);
    // The removal takes the objective the lookup finds, so the cull goes, its listener is told
    // once, and the tripwire can be found again under the same id.
    Send(OBJ_MSG_RECV_REMOVE, CObjTestWire(20));
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"destroyed 20"}));
    ASSERT_NE(Context()->FindObjective(20), nullptr) << "the older one is left";
    EXPECT_NE(Context()->FindObjective(20)->AsTripwire(), nullptr);
}

// --- Updates ---------------------------------------------------------------

TEST_F(ObCliMsgTest, UpdatesReachTheirKindsSetters) {
    // Each case makes an objective, sends it one update and reads the result back. The unique ids,
    // 1 to 24, differ because all objectives stay in the table until the test ends.
    const struct {
        const char* name;
        uint16_t createId;
        CObjTestWire create;
        uint16_t updateId;
        CObjTestWire update;
        // Reads what the update should have left behind. The cull case sends 12 done of 10 and
        // expects a fraction of 1, not 1.2.
        std::function<void(CObjective&)> check;
        // Whether the listener hears of the update. It does not for the four that carry an agent
        // or a gadget with a fraction, nor for the finalize; those have to be read when needed.
        bool notifies;
    } cases[] = {
        {"403 morale", OBJ_MSG_RECV_BREAK_MORALE_CREATE, CObjTestWire(1).Text("M").Text("").Id(0),
         OBJ_MSG_RECV_BREAK_MORALE_VALUE, CObjTestWire(1).U8(200),
         [](CObjective& o) { EXPECT_EQ(o.AsBreakMorale()->GetValue(), 200u); }, true},
        {"405 capture with no teams", OBJ_MSG_RECV_CAPTURE_CREATE, CObjTestWire(2).Id(0).Id(0).F32(0.0f).Text(""),
         OBJ_MSG_RECV_CAPTURE_PROGRESS, CObjTestWire(2).F32(0.25f).Id(0).Id(0),
         [](CObjective& o) {
             EXPECT_FLOAT_EQ(o.AsCaptureLocation()->GetProgress(), 0.25f);
             // A team id of 0 means no team, and the getter answers null.
             EXPECT_EQ(o.AsCaptureLocation()->GetTeamA(), nullptr);
             EXPECT_EQ(o.AsCaptureLocation()->GetTeamB(), nullptr);
         },
         true},
        {"406 collect", OBJ_MSG_RECV_COLLECT_CREATE, CObjTestWire(3).Id(0).Id(0).Text("C"),
         OBJ_MSG_RECV_COLLECT_STATE, CObjTestWire(3).Id(4).Id(5).F32(0.5f).Id(0),
         [](CObjective& o) {
             EXPECT_EQ(o.AsCollectItems()->GetValueA(), 4u);
             EXPECT_EQ(o.AsCollectItems()->GetValueB(), 5u);
             EXPECT_FLOAT_EQ(o.AsCollectItems()->GetFraction(), 0.5f);
         },
         true},
        {"408 count", OBJ_MSG_RECV_COUNTER_CREATE, CObjTestWire(4).Text("K").Id(0).Id(3).Id(0).Id(0),
         OBJ_MSG_RECV_COUNTER_COUNT, CObjTestWire(4).Id(2),
         [](CObjective& o) {
             EXPECT_EQ(o.AsCounter()->GetCount(), 2u);
             // The count of 2 is measured against the target of 3 from the creation, so the
             // percent is a fraction, about 0.67, and not a number up to 100.
             EXPECT_FLOAT_EQ(o.AsCounter()->GetPercent(), 2.0f / 3.0f);
         },
         true},
        {"410 percent", OBJ_MSG_RECV_COUNTER_SCALING_CREATE, CObjTestWire(5).Text("S").Id(8).Id(0),
         OBJ_MSG_RECV_COUNTER_PERCENT, CObjTestWire(5).F32(0.75f),
         [](CObjective& o) { EXPECT_FLOAT_EQ(o.AsCounter()->GetPercent(), 0.75f); }, true},
        {"412 kills", OBJ_MSG_RECV_KILL_COUNT_CREATE, CObjTestWire(6).Text("K").Text("").Id(0),
         OBJ_MSG_RECV_KILL_COUNT_COUNT, CObjTestWire(6).Id(3).Id(9),
         [](CObjective& o) {
             EXPECT_EQ(o.AsCountKillsEnemy()->GetCount(), 3u);
             EXPECT_EQ(o.AsCountKillsEnemy()->GetValueB(), 9u);
         },
         true},
        {"413 kill agent", OBJ_MSG_RECV_KILL_COUNT_CREATE, CObjTestWire(7).Text("K").Text("").Id(0),
         OBJ_MSG_RECV_KILL_COUNT_AGENT, CObjTestWire(7).Id(55).F32(0.5f),
         [](CObjective& o) {
             EXPECT_EQ(o.AsCountKillsEnemy()->GetAgentId(), 55u);
             // The test makes no agent 55, so the fraction has to be the 0.5 that came with the
             // message.
             EXPECT_FLOAT_EQ(o.AsCountKillsEnemy()->GetAgentHealthFraction(), 0.5f);
         },
         false},
        {"415 cull", OBJ_MSG_RECV_CULL_CREATE, CObjTestWire(8).Text("C").Id(0).Id(10), OBJ_MSG_RECV_CULL_STATE,
         CObjTestWire(8).Id(12).Id(10), [](CObjective& o) { EXPECT_FLOAT_EQ(o.AsCull()->GetFraction(), 1.0f); },
         true},
        {"417 defend", OBJ_MSG_RECV_GADGETS_CREATE, CObjTestWire(9).Id(6).Id(0).Text("G").Text(""),
         OBJ_MSG_RECV_GADGETS_DEFEND, CObjTestWire(9).Id(2).Id(3),
         [](CObjective& o) { EXPECT_EQ(o.AsDefendGadgets()->GetValueC(), 3u); }, true},
        {"418 gadget", OBJ_MSG_RECV_GADGETS_CREATE, CObjTestWire(10).Id(7).Id(0).Text("G").Text(""),
         OBJ_MSG_RECV_GADGETS_GADGET, CObjTestWire(10).Id(66).F32(0.5f),
         [](CObjective& o) {
             EXPECT_EQ(o.AsDefendGadgets()->GetGadgetId(), 66u);
             EXPECT_FLOAT_EQ(o.AsDefendGadgets()->GetGadgetHealthFraction(), 0.5f);
         },
         false},
        {"420 escort", OBJ_MSG_RECV_ESCORT_CREATE, CObjTestWire(11).Text("E").Text("").Id(0).Id(1).Id(1),
         OBJ_MSG_RECV_ESCORT_VALUE, CObjTestWire(11).Id(4),
         [](CObjective& o) { EXPECT_EQ(o.AsEscort()->GetValue(), 4u); }, true},
        {"421 escort agent", OBJ_MSG_RECV_ESCORT_CREATE, CObjTestWire(12).Text("E").Text("").Id(0).Id(1).Id(1),
         OBJ_MSG_RECV_ESCORT_AGENT, CObjTestWire(12).Id(5).F32(0.25f),
         [](CObjective& o) { EXPECT_EQ(o.AsEscort()->GetAgentId(), 5u); }, false},
        {"423 interact", OBJ_MSG_RECV_INTERACT_CREATE, CObjTestWire(13).Id(0).Text("I"),
         OBJ_MSG_RECV_INTERACT_VALUE, CObjTestWire(13).Id(8),
         [](CObjective& o) { EXPECT_EQ(o.AsInteractWithGadget()->GetValueA(), 8u); }, true},
        {"425 intimidate", OBJ_MSG_RECV_INTIMIDATE_CREATE, CObjTestWire(14).Text("").Text("S").Id(0).Id(1).Id(1),
         OBJ_MSG_RECV_INTIMIDATE_VALUE, CObjTestWire(14).Id(6),
         [](CObjective& o) { EXPECT_EQ(o.AsIntimidate()->GetValue(), 6u); }, true},
        {"426 intimidate agent", OBJ_MSG_RECV_INTIMIDATE_CREATE,
         CObjTestWire(15).Text("").Text("S").Id(0).Id(1).Id(1), OBJ_MSG_RECV_INTIMIDATE_AGENT,
         CObjTestWire(15).Id(0).F32(0.5f),
         [](CObjective& o) {
             // The reset drops the 0.5 the message brought, and the fraction is back at 1. The
             // listener's lines are taken after this check and must be empty, so the reset must
             // not notify either.
             o.Reset();
             EXPECT_FLOAT_EQ(o.AsIntimidate()->GetAgentHealthFraction(), 1.0f);
         },
         false},
        {"428 scaled", OBJ_MSG_RECV_INTIMIDATE_SCALED_CREATE, CObjTestWire(16).Text("F").Text("").Id(0),
         OBJ_MSG_RECV_INTIMIDATE_SCALED_FRACTION, CObjTestWire(16).F32(0.5f),
         [](CObjective& o) { EXPECT_FLOAT_EQ(o.AsIntimidateScaled()->GetFraction(), 0.5f); }, true},
        {"431 repair add", OBJ_MSG_RECV_REPAIR_CREATE, CObjTestWire(17).Id(0), OBJ_MSG_RECV_REPAIR_ADD,
         CObjTestWire(17).Id(40).Text("Wall").F32(0.5f),
         [](CObjective& o) {
             ASSERT_EQ(o.AsRepairGadgets()->GetRepairGadgetCount(), 1u);
             EXPECT_EQ(ObjTestText(o.AsRepairGadgets()->GetRepairGadget(0).text), "Wall");
         },
         true},
        {"435 timer", OBJ_MSG_RECV_TIMER_CREATE, CObjTestWire(18).Id(0).Id(0).Text(""), OBJ_MSG_RECV_TIMER_SET,
         CObjTestWire(18).Id(30000).U8(1), [](CObjective& o) { EXPECT_EQ(o.AsTimer()->GetTimeLeft(), 30000u); },
         true},
        {"437 tripwire", OBJ_MSG_RECV_TRIPWIRE_CREATE, CObjTestWire(19).Text("W").Text("").Id(0).Id(0),
         OBJ_MSG_RECV_TRIPWIRE_VALUE, CObjTestWire(19).Id(2),
         [](CObjective& o) { EXPECT_EQ(o.AsTripwire()->GetValue(), 2u); }, true},
        {"502 hold", OBJ_MSG_RECV_WVW_HOLD_CREATE, CObjTestWire(20).Id(0).Id(0).Id(0), OBJ_MSG_RECV_WVW_HOLD_SET,
         CObjTestWire(20).Id(3).Id(4), [](CObjective& o) { EXPECT_EQ(o.AsWvwHold()->GetValueB(), 4u); }, true},
        {"548 upgrade", OBJ_MSG_RECV_WVW_UPGRADE_CREATE, CObjTestWire(21).Id(0).Id(0).Id(0).Id(0).U8(0).U8(0),
         OBJ_MSG_RECV_WVW_UPGRADE_SET, CObjTestWire(21).Id(3).Id(5000).U8(2),
         [](CObjective& o) {
             // The full 5000 is left, because the clock does not move between the message and this
             // reading.
             EXPECT_EQ(o.AsWvwUpgrade()->GetTimeLeft(), 5000u);
             EXPECT_EQ(o.AsWvwUpgrade()->GetValueA(), 3u);
             EXPECT_EQ(o.AsWvwUpgrade()->GetValueB(), 2u);
         },
         true},
        {"552 event state", OBJ_MSG_RECV_EVENT_STATUS_CREATE, CObjTestWire(22).U8(0).Text(""),
         OBJ_MSG_RECV_EVENT_STATUS_STATE, CObjTestWire(22).Id(7).U8(1),
         [](CObjective& o) { EXPECT_EQ(o.AsEventStatus()->GetCountInState1(), 1u); }, true},
        {"554 finalize", OBJ_MSG_RECV_EVENT_STATUS_CREATE, CObjTestWire(23).U8(0).Text(""),
         OBJ_MSG_RECV_EVENT_STATUS_FINALIZE, CObjTestWire(23),
         [](CObjective& o) { EXPECT_TRUE(static_cast<CObjectiveEventStatus&>(o).IsFinalized()); }, false},
        {"620 orb", OBJ_MSG_RECV_ORB_RESET_CREATE, CObjTestWire(24).Id(0).Text(""), OBJ_MSG_RECV_ORB_RESET_VALUE,
         CObjTestWire(24).Id(9), [](CObjective& o) { EXPECT_EQ(o.AsWvwOrbResetTimer()->GetValue(), 9u); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Send(c.createId, c.create);
        // Only the update is judged below, so whatever the creation reported is dropped first.
        m_asserts.Clear();
        // Subscribed after the creation and before the update, so the listener hears exactly what
        // the update causes.
        CObjective* objective = Watched(c.create.bytes[0]);
        ASSERT_NE(objective, nullptr);
        Send(c.updateId, c.update);
        c.check(*objective);
        const std::vector<std::string> updated = {"updated " + std::to_string(c.create.bytes[0])};
        // Exactly one call or none. The objectives of earlier cases are still in the table and
        // watched, so an update that reached one of them would show here with its id.
        EXPECT_EQ(m_notify.Take(), c.notifies ? updated : std::vector<std::string>{});
        EXPECT_EQ(m_asserts.Count(), 0u);
    }
}

TEST_F(ObCliMsgTest, RepairGadgetsFollowTheirMessages) {
    Send(OBJ_MSG_RECV_REPAIR_CREATE, CObjTestWire(1).Id(0));
    Watched(1);
    for (uint32_t gadget : {40u, 41u, 42u})
        Send(OBJ_MSG_RECV_REPAIR_ADD, CObjTestWire(1).Id(gadget).Text("G").F32(0.0f));
    // 41 is already there, so this adds no entry: after three adds, this repeat and one removal,
    // two gadgets are left.
    Send(OBJ_MSG_RECV_REPAIR_ADD, CObjTestWire(1).Id(41).Text("Again").F32(1.0f));
    Send(OBJ_MSG_RECV_REPAIR_REMOVE, CObjTestWire(1).Id(40));
    Send(OBJ_MSG_RECV_REPAIR_VALUE, CObjTestWire(1).Id(41).F32(0.5f));
    const IObjectiveRepairGadgets* repair = Context()->FindObjective(1)->AsRepairGadgets();
    ASSERT_EQ(repair->GetRepairGadgetCount(), 2u);
    // The last entry takes the place of the removed one: 40, 41, 42 becomes 42, 41. The order of
    // the adds is not kept, and an index is good only until the next removal.
    EXPECT_EQ(repair->GetRepairGadget(0).gadgetId, 42u);
    EXPECT_EQ(repair->GetRepairGadget(1).gadgetId, 41u);
    EXPECT_FLOAT_EQ(repair->GetRepairGadget(1).value, 0.5f);
    // Six messages but five calls, so one of the six passes without a notice.
    EXPECT_EQ(m_notify.Take().size(), 5u);
    // Adding a gadget a second time is not reported as a fault.
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(ObCliMsgTest, TheStateReachesEveryKindAndNotifiesEachTime) {
    Send(OBJ_MSG_RECV_CULL_CREATE, CObjTestWire(1).Text("C").Id(0).Id(1));
    Send(OBJ_MSG_RECV_TIMER_CREATE, CObjTestWire(2).Id(0).Id(0).Text(""));
    Watched(1);
    Watched(2);
    Send(OBJ_MSG_RECV_STATE, CObjTestWire(1).U8(3));
    // The same state again: the listener is told again, so the new state is not compared with the
    // old.
    Send(OBJ_MSG_RECV_STATE, CObjTestWire(1).U8(3));
    Send(OBJ_MSG_RECV_STATE, CObjTestWire(2).U8(1));
    // The first number is the state and the second the objective, so "state 3 1" is state 3 of
    // objective 1.
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"state 3 1", "state 3 1", "state 1 2"}));
    EXPECT_EQ(Context()->FindObjective(1)->GetState(), 3u);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// Every update message, with a body that fits it; the kind it is for, the
// report for another kind (null: none) and whether an id of 0 reports.
struct ObjTestUpdate {
    uint16_t msgId;
    // A function of the id and not a finished body, because the tests send the same fields to an
    // unknown id, to 0 and to objectives of another kind.
    std::function<CObjTestWire(uint32_t)> wire;
    // Where true, an id of 0 gives a report of its own ahead of the one for the objective that is
    // not found.
    bool checksId;
    // Null both for messages that fit every kind and for those that pass over another kind in
    // silence, as the repair and timer messages do.
    const char* kindText;
};

const std::vector<ObjTestUpdate>& ObjTestUpdates() {
    // Built once at the first call and shared by the two tests below. It has 28 entries, the 47
    // messages less the 19 creations; an update message left out here goes unchecked by both
    // tests.
    static const std::vector<ObjTestUpdate> updates = {
        {OBJ_MSG_RECV_BREAK_MORALE_VALUE, [](uint32_t id) { return CObjTestWire(id).U8(1); }, true,
         "objectiveBreakMorale"},
        {OBJ_MSG_RECV_CAPTURE_PROGRESS, [](uint32_t id) { return CObjTestWire(id).F32(0.5f).Id(1).Id(2); }, true,
         "objectiveCapture"},
        {OBJ_MSG_RECV_COLLECT_STATE, [](uint32_t id) { return CObjTestWire(id).Id(1).Id(2).F32(0.5f).Id(3); },
         true, "objectiveCollectItems"},
        {OBJ_MSG_RECV_COUNTER_COUNT, [](uint32_t id) { return CObjTestWire(id).Id(1); }, true, "objectiveCounter"},
        {OBJ_MSG_RECV_COUNTER_PERCENT, [](uint32_t id) { return CObjTestWire(id).F32(0.5f); }, true,
         "objectiveCounter"},
        {OBJ_MSG_RECV_KILL_COUNT_COUNT, [](uint32_t id) { return CObjTestWire(id).Id(1).Id(2); }, true,
         "objectiveKillCount"},
        {OBJ_MSG_RECV_KILL_COUNT_AGENT, [](uint32_t id) { return CObjTestWire(id).Id(1).F32(0.5f); }, true,
         "objectiveKillCount"},
        {OBJ_MSG_RECV_CULL_STATE, [](uint32_t id) { return CObjTestWire(id).Id(1).Id(2); }, true, "objectiveCull"},
        {OBJ_MSG_RECV_GADGETS_DEFEND, [](uint32_t id) { return CObjTestWire(id).Id(1).Id(2); }, true,
         "objectiveDefendGadget"},
        {OBJ_MSG_RECV_GADGETS_GADGET, [](uint32_t id) { return CObjTestWire(id).Id(1).F32(0.5f); }, true,
         "objectiveDefendGadget"},
        {OBJ_MSG_RECV_ESCORT_VALUE, [](uint32_t id) { return CObjTestWire(id).Id(1); }, true, "objectiveEscort"},
        {OBJ_MSG_RECV_ESCORT_AGENT, [](uint32_t id) { return CObjTestWire(id).Id(1).F32(0.5f); }, true,
         "objectiveEscort"},
        {OBJ_MSG_RECV_INTERACT_VALUE, [](uint32_t id) { return CObjTestWire(id).Id(1); }, true,
         "objectiveInteractWithGadget"},
        {OBJ_MSG_RECV_INTIMIDATE_VALUE, [](uint32_t id) { return CObjTestWire(id).Id(1); }, false,
         "objectiveIntimidate"},
        {OBJ_MSG_RECV_INTIMIDATE_AGENT, [](uint32_t id) { return CObjTestWire(id).Id(1).F32(0.5f); }, false,
         "objectiveIntimidate"},
        {OBJ_MSG_RECV_INTIMIDATE_SCALED_FRACTION, [](uint32_t id) { return CObjTestWire(id).F32(0.5f); }, true,
         "objectiveIntimidateScaled"},
        {OBJ_MSG_RECV_STATE, [](uint32_t id) { return CObjTestWire(id).U8(1); }, false, nullptr},
        {OBJ_MSG_RECV_REPAIR_ADD, [](uint32_t id) { return CObjTestWire(id).Id(1).Text("G").F32(0.5f); }, false,
         nullptr},
        {OBJ_MSG_RECV_REPAIR_REMOVE, [](uint32_t id) { return CObjTestWire(id).Id(1); }, false, nullptr},
        {OBJ_MSG_RECV_REPAIR_VALUE, [](uint32_t id) { return CObjTestWire(id).Id(1).F32(0.5f); }, false, nullptr},
        {OBJ_MSG_RECV_TIMER_SET, [](uint32_t id) { return CObjTestWire(id).Id(1000).U8(0); }, false, nullptr},
        {OBJ_MSG_RECV_TRIPWIRE_VALUE, [](uint32_t id) { return CObjTestWire(id).Id(1); }, false, "tripwire"},
        {OBJ_MSG_RECV_REMOVE, [](uint32_t id) { return CObjTestWire(id); }, false, nullptr},
        {OBJ_MSG_RECV_WVW_HOLD_SET, [](uint32_t id) { return CObjTestWire(id).Id(1).Id(2); }, true,
         "objectiveWvwHold"},
        {OBJ_MSG_RECV_WVW_UPGRADE_SET, [](uint32_t id) { return CObjTestWire(id).Id(1).Id(1000).U8(2); }, true,
         "objectiveWvwUpgrade"},
        {OBJ_MSG_RECV_EVENT_STATUS_STATE, [](uint32_t id) { return CObjTestWire(id).Id(1).U8(2); }, true,
         "objectiveEventStatus"},
        {OBJ_MSG_RECV_EVENT_STATUS_FINALIZE, [](uint32_t id) { return CObjTestWire(id); }, true,
         "objectiveEventStatus"},
        {OBJ_MSG_RECV_ORB_RESET_VALUE, [](uint32_t id) { return CObjTestWire(id).Id(1); }, true,
         "objectiveWvwOrbResetTimer"},
    };
    return updates;
}

TEST_F(ObCliMsgTest, AnUpdateForAnIdNeverCreatedReportsAndChangesNothing) {
    // A bystander: objective 5 is watched, so an update for a missing id that landed on it would
    // be heard.
    Send(OBJ_MSG_RECV_CULL_CREATE, CObjTestWire(5).Text("C").Id(0).Id(1));
    Watched(5);
    for (const ObjTestUpdate& update : ObjTestUpdates()) {
        SCOPED_TRACE(update.msgId);
        m_asserts.Clear();
        // 6 was never created. The body is well formed, so the message layer takes it and Send
        // passes; the fault comes only as a report from the lookup.
        Send(update.msgId, update.wire(6));
        EXPECT_EQ(m_asserts.Texts(), (std::vector<std::string>{"objectiveData"}));
        m_asserts.Clear();
        // An id of 0 does not stop the messages that check it: they report the id, go on to the
        // lookup and report again, so two texts are expected in that order.
        Send(update.msgId, update.wire(0));
        const std::vector<std::string> zero =
            update.checksId ? std::vector<std::string>{"objectiveUniqueId", "objectiveData"}
                            : std::vector<std::string>{"objectiveData"};
        EXPECT_EQ(m_asserts.Texts(), zero);
    }
    EXPECT_TRUE(m_notify.Take().empty());
    EXPECT_EQ(TableIds(), (std::vector<uint32_t>{5}));
}

// An objective of another kind: the kind's text (escort's for a counter,
// for one) or no report, and nothing changes. A cull stands in for every
// kind but its own messages, which get a tripwire.
TEST_F(ObCliMsgTest, AnUpdateForAnotherKindReportsItsKindAndChangesNothing) {
    Send(OBJ_MSG_RECV_CULL_CREATE, CObjTestWire(5).Text("C").Id(0).Id(1));
    Send(OBJ_MSG_RECV_TRIPWIRE_CREATE, CObjTestWire(6).Text("W").Text("").Id(0).Id(0));
    Watched(5);
    Watched(6);
    for (const ObjTestUpdate& update : ObjTestUpdates()) {
        // These two act on any kind: the state would notify the listener, and the removal would
        // take objective 5 away from the messages after it.
        if (update.msgId == OBJ_MSG_RECV_STATE || update.msgId == OBJ_MSG_RECV_REMOVE)
            continue;
        SCOPED_TRACE(update.msgId);
        m_asserts.Clear();
        // The cull's own message goes to the tripwire, 6, and the others to the cull, 5, so each
        // message meets a kind it is not for, the tripwire's own included.
        const uint32_t other = update.msgId == OBJ_MSG_RECV_CULL_STATE ? 6 : 5;
        Send(update.msgId, update.wire(other));
        // The repair and timer messages have no text here and must give no report at all, which is
        // not the same as not being checked.
        const std::vector<std::string> expected =
            update.kindText ? std::vector<std::string>{update.kindText} : std::vector<std::string>{};
        EXPECT_EQ(m_asserts.Texts(), expected);
    }
    EXPECT_TRUE(m_notify.Take().empty());
    // The fitting bodies carry 1 for both this count and the tripwire's value, so a write to the
    // wrong kind would leave something other than 0.
    EXPECT_EQ(Context()->FindObjective(5)->AsCull()->GetDone(), 0u);
    EXPECT_EQ(Context()->FindObjective(6)->AsTripwire()->GetValue(), 0u);
}

TEST_F(ObCliMsgTest, ARecordShortOfItsFieldsChangesNothing) {
    Send(OBJ_MSG_RECV_CULL_CREATE, CObjTestWire(5).Text("C").Id(0).Id(1));
    Watched(5);
    // Each body stops early: the first lacks only its last value, the second has the id alone, the
    // third has one value of two, and the fourth misses its single byte.
    const struct {
        uint16_t msgId;
        CObjTestWire wire;
    } cases[] = {
        {OBJ_MSG_RECV_CULL_CREATE, CObjTestWire(7).Text("C").Id(0)},
        {OBJ_MSG_RECV_COUNTER_CREATE, CObjTestWire(8)},
        {OBJ_MSG_RECV_CULL_STATE, CObjTestWire(5).Id(3)},
        {OBJ_MSG_RECV_STATE, CObjTestWire(5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msgId);
        EXPECT_FALSE(ObjTestDispatch(c.msgId, c.wire));
    }
    // Sent without the wire class, which always writes an id; here even that is missing, and there
    // is nothing to remove.
    EXPECT_FALSE(MsgTestDispatchBody(GC_PROTOCOL_GAME, OBJ_MSG_RECV_REMOVE, nullptr, 0));
    EXPECT_EQ(TableIds(), (std::vector<uint32_t>{5}));
    EXPECT_TRUE(m_notify.Take().empty());
    // The short body did hold a 3 for this field, so 0 shows that nothing is applied until the
    // whole record has been read.
    EXPECT_EQ(Context()->FindObjective(5)->AsCull()->GetDone(), 0u);
    EXPECT_EQ(Context()->FindObjective(5)->GetState(), 0u);
}

// --- Removal, reset and the context's end ----------------------------------

TEST_F(ObCliMsgTest, ARemovalTellsTheListenersWhileThePairIsStillInTheTable) {
    Send(OBJ_MSG_RECV_CULL_CREATE, CObjTestWire(5).Text("C").Id(0).Id(1));
    CObjective* objective = Watched(5);
    CObjective* foundDuringCall = nullptr;
    // The lookup runs inside the destroyed call. The hook refers to a local of this test, which is
    // fine because the objective is gone before the test ends and no later call can reach it.
    m_notify.onDestroyed = [&](IObjective*) { foundDuringCall = Context()->FindObjective(5); };
    Send(OBJ_MSG_RECV_REMOVE, CObjTestWire(5));
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"destroyed 5"}));
    // Only the addresses are compared; by now the objective has been destroyed and must not be
    // used.
    EXPECT_EQ(foundDuringCall, objective);
    EXPECT_EQ(Context()->FindObjective(5), nullptr);
    EXPECT_EQ(Context()->GetCount(), 0u);
    // The id is unknown once the removal is done, so a second one is treated like any message for
    // a missing objective.
    Send(OBJ_MSG_RECV_REMOVE, CObjTestWire(5));
    // The reports were not cleared before, so this single text also shows that the first removal
    // reported nothing.
    EXPECT_EQ(m_asserts.Texts(), (std::vector<std::string>{"objectiveData"}));
}

TEST_F(ObCliMsgTest, ResetDestroysEveryObjectiveInTableOrder) {
    // Made as 3, 1, 2 and destroyed as 1, 2, 3: the order is that of the sorted table and not that
    // of the creations.
    for (uint32_t id : {3u, 1u, 2u}) {
        Send(OBJ_MSG_RECV_CULL_CREATE, CObjTestWire(id).Text("C").Id(0).Id(1));
        Watched(id);
    }
    Context()->Reset();
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"destroyed 1", "destroyed 2", "destroyed 3"}));
    for (uint32_t id : {1u, 2u, 3u})
        EXPECT_EQ(ObCliContextGet()->FindObjective(id), nullptr);
    EXPECT_EQ(Context()->GetCount(), 0u);
}

// The end of the game connection resets the thread's objectives.
TEST_F(ObCliMsgTest, TheGameConnectionsEndResetsTheObjectives) {
    Send(OBJ_MSG_RECV_CULL_CREATE, CObjTestWire(4).Text("C").Id(0).Id(1));
    Watched(4);
    // The end is announced for one mission at a time; that of another mission must leave the
    // objectives alone, so one is still there after this call.
    MissionClientsGet()->OnGameDisconnected(MISSION_EVENT);
    EXPECT_EQ(Context()->GetCount(), 1u);
    MissionClientsGet()->OnGameDisconnected(MISSION_OBJECTIVE);
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"destroyed 4"}));
    EXPECT_EQ(Context()->GetCount(), 0u);
}

// A context destroyed without a reset still tells every listener.
TEST_F(ObCliMsgTest, DestroyingAContextThatWasNotClearedClearsItFirst) {
    // A second client context beside the fixture's own. Once it is current, the message and the
    // lookup both go to it, and the fixture's context stays empty.
    PropContext* other = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContextSet(other);
    Send(OBJ_MSG_RECV_CULL_CREATE, CObjTestWire(9).Text("C").Id(0).Id(1));
    Watched(9);
    // Destroyed with the objective still in it and without a reset, so the notice expected below
    // has to come from the destruction itself.
    PropContextDestroy(other);
    // The fixture's context is made current again before anything else is asked, since the
    // tear-down clears whichever context is current.
    PropContextSet(m_context);
    EXPECT_EQ(m_notify.Take(), (std::vector<std::string>{"destroyed 9"}));
    EXPECT_EQ(Context()->GetCount(), 0u) << "the test's own context held nothing";
}

// --- Definitions by data id ------------------------------------------------

TEST(ObCliMsgContentTest, CreationsFindTheirDefinitionsByDataId) {
    // Declared before the packs and so destroyed after them. This test stands outside the fixture
    // and sets up its own thread context, catcher and heap.
    CContentTestThreadContext thread;
    CContentTestPacks packs;
    // The smallest set that resolves: the wolf needs its family, which needs an affinity, and the
    // objective needs its map. The data ids 3 to 6 all differ, so a lookup with the wrong field of
    // a message finds nothing.
    packs.Write(ContentTestCommonSource(
        "<ItemDef Name='Pelt' DataId='3' Type='CraftingMaterial' Rarity='Basic'/>"
        "<AffinityDef Name='Wild' Type='Intrinsic' DefaultAttitude='Friendly'/><FamilyDef Name='Canines' Affinity='Wild'/>"
        "<SpeciesDef Name='Wolf' DataId='4' Family='Canines' Habitat='None' Sex='None'/>"
        "<MapDef Name='Map' DataId='38' Type='WvwRedHome'/>"
        "<WvwObjectiveUpgradeLineDef Name='Walls' DataId='5' LineType='Structural'/>"
        "<WvwObjectiveDef Name='Hills' DataId='6' Map='Map' Type='Keep'/>"));
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
    ObCliMsgRegisterTables();
    CAssertCatcher asserts;
    Agent::CAgentTimerHeap heap;
    // The upgrade objective made below is one of the timer kinds, so the heap is attached before
    // any message is sent.
    Agent::AgentTimerHeapSet(&heap);
    EXPECT_TRUE(ObjTestDispatch(OBJ_MSG_RECV_COLLECT_CREATE, CObjTestWire(1).Id(3).Id(4).Text("P")));
    EXPECT_TRUE(ObjTestDispatch(OBJ_MSG_RECV_WVW_HOLD_CREATE, CObjTestWire(2).Id(6).Id(0).Id(0)));
    EXPECT_TRUE(ObjTestDispatch(OBJ_MSG_RECV_WVW_UPGRADE_CREATE, CObjTestWire(3).Id(6).Id(5).Id(0).Id(0).U8(0).U8(0)));
    // Nothing has the data id 99. The objective is made all the same, with a null item and without
    // a report.
    EXPECT_TRUE(ObjTestDispatch(OBJ_MSG_RECV_COLLECT_CREATE, CObjTestWire(4).Id(99).Id(99).Text("P")));
    const Content::CContext* content = CnContextGet();
    IContext* objectives = ObCliContextGet();
    ASSERT_NE(objectives->FindObjective(1), nullptr);
    EXPECT_EQ(objectives->FindObjective(1)->AsCollectItems()->GetItem(), content->GetItem(3));
    // Needed beside the comparison before it: if the content had no such item, both sides would be
    // null and the comparison would pass. The other three definitions are checked the same way.
    EXPECT_NE(content->GetItem(3), nullptr);
    EXPECT_EQ(objectives->FindObjective(1)->AsCollectItems()->GetSpecies(), content->GetSpecies(4));
    EXPECT_NE(content->GetSpecies(4), nullptr);
    EXPECT_EQ(objectives->FindObjective(2)->AsWvwHold()->GetWvwObjective(), content->GetWvwObjective(6));
    EXPECT_NE(content->GetWvwObjective(6), nullptr);
    EXPECT_EQ(objectives->FindObjective(3)->AsWvwUpgrade()->GetUpgradeLine(), content->GetWvwObjectiveUpgradeLine(5));
    EXPECT_NE(content->GetWvwObjectiveUpgradeLine(5), nullptr);
    EXPECT_EQ(objectives->FindObjective(4)->AsCollectItems()->GetItem(), nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
    // The objectives go while the heap is still attached, and the heap is detached before it
    // leaves scope, so the thread keeps no pointer to a local.
    objectives->Clear();
    Agent::AgentTimerHeapSet(nullptr);
}

}  // namespace
}  // namespace ObjectiveClient
