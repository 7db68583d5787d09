// The objective model: the base's listeners and state, each kind's values,
// setters and derived values, and the faults the kinds guard against.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentTokens.h"
#include "Game/Objective/Cli/ObCliCaptureLocation.h"
#include "Game/Objective/Cli/ObCliCounter.h"
#include "Game/Objective/Cli/ObCliEventStatus.h"
#include "Game/Objective/Cli/ObCliRepairGadgets.h"
#include "Game/Objective/Cli/ObCliWvwHold.h"
#include "Game/Objective/Cli/ObCliWvwUpgrade.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ObjectiveClient {
namespace {

// Drives the objective kinds through their public setters and getters and checks stored values,
// derived values, events and reported asserts. A test makes an objective under an owning pointer
// that ends it through Destroy, adds listeners that write one line per event into a shared log,
// calls setters and then takes the log, which empties it for the next step. Range and lookup
// faults show up as assert texts held by the fixture's catcher, so a test can go on after one. The
// timer tests install a timer heap and move its clock by hand, which makes due times exact.
struct CObjectiveTestDestroy {
    void operator()(CObjective* objective) const { objective->Destroy(); }
};
// Letting go of this pointer calls Destroy, the call that tells the listeners. A listener that is
// still registered at that moment must therefore still be alive, even at the closing brace of a
// test.
template <class T>
using TObjectiveTestOwned = std::unique_ptr<T, CObjectiveTestDestroy>;

// The arguments are forwarded with the types they have at the call. A literal 0 arrives as an int
// and can't become a null pointer on the way, so an absent text has to be passed as nullptr.
template <class T, class... A>
TObjectiveTestOwned<T> ObjectiveTestMake(A&&... args) {
    return TObjectiveTestOwned<T>(new T(std::forward<A>(args)...));
}

// Narrows each UTF-16 unit to one char, which keeps ASCII texts intact and would garble others.
// Null turns into "(null)", so an absent text and an empty one compare as different.
std::string ObjectiveTestText(const char16_t* text) {
    return text ? std::string(text, text + std::char_traits<char16_t>::length(text)) : std::string("(null)");
}

// Writes each event as one line, "<what> <unique id>".
class CObjectiveTestNotify : public IObjectiveNotify {
public:
    // The log is borrowed and must outlive the listener. Several listeners may share one log,
    // which is how a test sees the order between them; the name goes in front of the line as it
    // is, so it brings its own separator, as in "b:".
    explicit CObjectiveTestNotify(std::vector<std::string>* log, std::string name = "")
        : m_log(log), m_name(std::move(name)) {}

    // Log asks the objective for its id, so the objective has to answer calls while this event is
    // being delivered.
    void OnObjectiveDestroyed(IObjective* objective) override { Log("destroyed", objective); }
    void OnObjectiveStateChanged(IObjective* objective, uint32_t state) override {
        // The new state stands before the id: objective 5 going to state 2 writes "state 2 5".
        Log("state " + std::to_string(state), objective);
    }
    void OnObjectiveUpdated(IObjective* objective) override {
        Log("updated", objective);
        // The line is written before the hook runs, so a listener that removes itself inside the
        // hook has still left its trace. The check is needed because calling an empty
        // std::function throws.
        if (onUpdated)
            onUpdated(objective);
    }

    // Optional reaction to an update, used to change the listener list in the middle of a walk.
    // What it captures by reference must live as long as the listener stays registered.
    std::function<void(IObjective*)> onUpdated;

private:
    void Log(const std::string& what, IObjective* objective) {
        m_log->push_back(m_name + what + " " + std::to_string(objective->GetUniqueId()));
    }

    std::vector<std::string>* m_log;
    std::string m_name;
};

// Each test runs in a client context of its own, so the character and
// gadget clients the kinds ask are empty.
class ObCliObjectiveTest : public CTestPropContext {
protected:
    // Hands out the lines gathered since the last call and leaves the log empty, so an expectation
    // covers just the step before it. A step whose events don't matter still has to be taken, or
    // its lines show up in the next comparison.
    std::vector<std::string> Take() { return std::exchange(m_log, {}); }

    // Failed checks end up here as their condition texts, in the order they were raised. Tests
    // that compare the exact list clear it first when earlier steps may have reported something.
    CAssertCatcher m_asserts;
    std::vector<std::string> m_log;
    // Declared after the log it points to: members are destroyed in reverse order, so the listener
    // goes before its log.
    CObjectiveTestNotify m_notify{&m_log};
};

// --- Kinds and conversions -------------------------------------------------

// The conversions of IObjective in order; each kind answers its own only,
// the mutable conversion the same object.
const std::vector<std::function<const void*(const IObjective&)>> s_objectiveTestConversions = {
    [](const IObjective& o) -> const void* { return o.AsBreakMorale(); },
    [](const IObjective& o) -> const void* { return o.AsCaptureLocation(); },
    [](const IObjective& o) -> const void* { return o.AsCounter(); },
    [](const IObjective& o) -> const void* { return o.AsCountKillsEnemy(); },
    [](const IObjective& o) -> const void* { return o.AsCollectItems(); },
    [](const IObjective& o) -> const void* { return o.AsCull(); },
    [](const IObjective& o) -> const void* { return o.AsDefendGadgets(); },
    [](const IObjective& o) -> const void* { return o.AsEscort(); },
    [](const IObjective& o) -> const void* { return o.AsEventStatus(); },
    [](const IObjective& o) -> const void* { return o.AsInteractWithGadget(); },
    [](const IObjective& o) -> const void* { return o.AsIntimidate(); },
    [](const IObjective& o) -> const void* { return o.AsIntimidateScaled(); },
    [](const IObjective& o) -> const void* { return o.AsRepairGadgets(); },
    [](const IObjective& o) -> const void* { return o.AsTimer(); },
    [](const IObjective& o) -> const void* { return o.AsTripwire(); },
    [](const IObjective& o) -> const void* { return o.AsWvwHold(); },
    [](const IObjective& o) -> const void* { return o.AsWvwOrbResetTimer(); },
    [](const IObjective& o) -> const void* { return o.AsWvwUpgrade(); },
};
// Has to stay index for index with the list above, since the test walks both with one index
// bounded by the size of the other list. A new conversion goes into both at the same place, and
// the conversion numbers in the case table follow that place.
const std::vector<std::function<const void*(CObjective&)>> s_objectiveTestMutableConversions = {
    [](CObjective& o) -> const void* { return o.AsBreakMorale(); },
    [](CObjective& o) -> const void* { return o.AsCaptureLocation(); },
    [](CObjective& o) -> const void* { return o.AsCounter(); },
    [](CObjective& o) -> const void* { return o.AsCountKillsEnemy(); },
    [](CObjective& o) -> const void* { return o.AsCollectItems(); },
    [](CObjective& o) -> const void* { return o.AsCull(); },
    [](CObjective& o) -> const void* { return o.AsDefendGadgets(); },
    [](CObjective& o) -> const void* { return o.AsEscort(); },
    [](CObjective& o) -> const void* { return o.AsEventStatus(); },
    [](CObjective& o) -> const void* { return o.AsInteractWithGadget(); },
    [](CObjective& o) -> const void* { return o.AsIntimidate(); },
    [](CObjective& o) -> const void* { return o.AsIntimidateScaled(); },
    [](CObjective& o) -> const void* { return o.AsRepairGadgets(); },
    [](CObjective& o) -> const void* { return o.AsTimer(); },
    [](CObjective& o) -> const void* { return o.AsTripwire(); },
    [](CObjective& o) -> const void* { return o.AsWvwHold(); },
    [](CObjective& o) -> const void* { return o.AsWvwOrbResetTimer(); },
    [](CObjective& o) -> const void* { return o.AsWvwUpgrade(); },
};

// Crosses 19 ways of making an objective with the 18 conversions. The two gadget rows share
// conversion 6, because one class serves several types there; a cull must answer at index 5 and
// give null at the 17 others, in the const and in the mutable form.
TEST_F(ObCliObjectiveTest, EachKindHasItsTypeAndAnswersOnlyItsOwnConversions) {
    using namespace Content;
    const struct {
        const char* name;
        // A factory and not a finished object, so the objective is built inside the loop, under
        // the trace with its row's name, and is gone before the next row starts.
        std::function<CObjective*()> make;
        uint32_t type;
        // Position of the matching conversion in the two lists above. It is not the type value:
        // the token test below has Counter as 4, while its conversion stands at 2.
        size_t conversion;
    } cases[] = {
        {"break morale", [] { return new CObjectiveBreakMorale(1, u"t", nullptr, 0); }, OBJECTIVE_TYPE_BREAK_MORALE, 0},
        {"capture", [] { return new CObjectiveCaptureLocation(1, 0, 0, 0.0f, nullptr); },
         OBJECTIVE_TYPE_CAPTURE_LOCATION, 1},
        {"counter", [] { return new CObjectiveCounter(1, u"n", 0, 5, 0, 0); }, OBJECTIVE_TYPE_COUNTER, 2},
        {"kill count", [] { return new CObjectiveCountKillsEnemy(1, u"t", nullptr, 0); },
         OBJECTIVE_TYPE_COUNT_KILLS_ENEMY, 3},
        {"collect", [] { return new CObjectiveCollectItems(1, 0, 0, u"n"); }, OBJECTIVE_TYPE_COLLECT_ITEMS, 4},
        {"cull", [] { return new CObjectiveCull(1, u"t", 0, 10); }, OBJECTIVE_TYPE_CULL, 5},
        {"defend placed", [] { return new CObjectiveDefendGadgets(1, 6, 0, u"n", u"s"); },
         OBJECTIVE_TYPE_DEFEND_PLACED_GADGET, 6},
        {"destroy spawned", [] { return new CObjectiveDefendGadgets(1, 9, 0, u"n", u"s"); },
         OBJECTIVE_TYPE_DESTROY_SPAWNED_GADGET, 6},
        {"escort", [] { return new CObjectiveEscort(1, u"t", nullptr, 0, 1, 1); }, OBJECTIVE_TYPE_ESCORT, 7},
        {"event status", [] { return new CObjectiveEventStatus(1, 0, u"n"); }, OBJECTIVE_TYPE_EVENT_STATUS, 8},
        {"interact", [] { return new CObjectiveInteractWithGadget(1, 0, u"n"); },
         OBJECTIVE_TYPE_INTERACT_WITH_GADGET, 9},
        {"intimidate", [] { return new CObjectiveIntimidate(1, nullptr, u"s", 0, 1, 1); },
         OBJECTIVE_TYPE_INTIMIDATE, 10},
        {"intimidate scaled", [] { return new CObjectiveIntimidateScaled(1, u"t", nullptr, 0); },
         OBJECTIVE_TYPE_INTIMIDATE_SCALED, 11},
        {"repair", [] { return new CObjectiveRepairGadgets(1, 0); }, OBJECTIVE_TYPE_REPAIR_PLACED_GADGET, 12},
        {"timer", [] { return new CObjectiveTimer(1, 0, 0, nullptr); }, OBJECTIVE_TYPE_TIMER, 13},
        {"tripwire", [] { return new CObjectiveTripwire(1, u"n", u"s", 0, 0); }, OBJECTIVE_TYPE_TRIPWIRE, 14},
        {"hold", [] { return new CObjectiveWvwHold(1, 0, 0, 0); }, OBJECTIVE_TYPE_WVW_HOLD, 15},
        {"orb reset", [] { return new CObjectiveWvwOrbResetTimer(1, 0, nullptr); },
         OBJECTIVE_TYPE_WVW_ORB_RESET_TIMER, 16},
        {"upgrade", [] { return new CObjectiveWvwUpgrade(1, 0, 0, 0, 0, 0, 0); }, OBJECTIVE_TYPE_WVW_UPGRADE, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TObjectiveTestOwned<CObjective> objective(c.make());
        EXPECT_EQ(objective->GetType(), c.type);
        const IObjective& readOnly = *objective;
        for (size_t index = 0; index < s_objectiveTestConversions.size(); ++index) {
            SCOPED_TRACE(index);
            const void* converted = s_objectiveTestConversions[index](readOnly);
            const void* mutableConverted = s_objectiveTestMutableConversions[index](*objective);
            // The table stores the results as plain const void pointers because the conversions
            // return unrelated interface types. What is compared is null against not null.
            EXPECT_EQ(converted != nullptr, index == c.conversion);
            EXPECT_EQ(mutableConverted != nullptr, index == c.conversion);
        }
    }
}

// The content's token table numbers the kinds as the objectives report them.
TEST_F(ObCliObjectiveTest, TheObjectiveTypeTokensNameTheKindsValues) {
    const Content::CTokenTable* table = Content::ContentTokenTableFind(u"ObjectiveType");
    // Stops the test here, since the loop below dereferences the table.
    ASSERT_NE(table, nullptr);
    // A selection of tokens with gaps between the values. The values are fixed numbers on purpose:
    // comparing against the enum constants would let a renumbering of both sides pass unnoticed.
    const struct {
        const char16_t* token;
        uint32_t value;
    } cases[] = {
        {u"BreakMorale", 0},          {u"CaptureLocation", 1},    {u"CollectItems", 2},
        {u"CountKillsEnemy", 3},      {u"Counter", 4},            {u"Cull", 5},
        {u"DestroySpawnedGadget", 9}, {u"EventStatus", 11},       {u"LevelUp", 15},
        {u"Manual", 16},              {u"RepairPlacedGadget", 17}, {u"WvwUpgrade", 22},
    };
    for (const auto& c : cases) {
        // Cleared for each row so that a failed parse can't pass with the value of the row before.
        // For BreakMorale, whose value is 0 anyway, the check of the return value is what counts.
        uint32_t value = 0;
        EXPECT_TRUE(Content::ContentTokenParseEnum(*table, c.token, &value)) << ObjectiveTestText(c.token);
        EXPECT_EQ(value, c.value) << ObjectiveTestText(c.token);
    }
}

// --- Listeners and state ---------------------------------------------------

TEST_F(ObCliObjectiveTest, ListenersAreToldInOrderAndOnceEach) {
    auto objective = ObjectiveTestMake<CObjectiveTripwire>(5, u"n", u"s", 0, 0);
    // Declared after the objective and therefore destroyed before it. It has to be removed by
    // hand, or the objective's destroyed event would go to a dead listener.
    CObjectiveTestNotify second(&m_log, "b:");
    objective->AddNotify(&m_notify);
    objective->AddNotify(&second);
    // Adding a listener twice reports the duplicate and leaves the list as it was; the log below
    // shows one line per event from this listener and the old order.
    objective->AddNotify(&m_notify);
    EXPECT_EQ(m_asserts.Texts(), (std::vector<std::string>{"!iterator.IsValid()"}));
    objective->SetState(2);
    // The same state again is told again: SetState doesn't compare with the state it already
    // holds, which gives four state lines for two calls and two listeners.
    objective->SetState(2);
    objective->SetValue(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"state 2 5", "b:state 2 5", "state 2 5", "b:state 2 5", "updated 5",
                                                "b:updated 5"}));
    EXPECT_EQ(objective->GetState(), 2u);
    objective->RemoveNotify(&second);
    // Removing a listener that is no longer registered is reported and changes nothing else; the
    // remaining listener still gets the next update.
    objective->RemoveNotify(&second);
    EXPECT_TRUE(m_asserts.Saw("iterator.IsValid()"));
    objective->SetValue(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"updated 5"}));
    objective->RemoveNotify(&m_notify);
}

// A listener may remove itself or one after it while it is told; one
// removed before its turn is not told.
TEST_F(ObCliObjectiveTest, AListenerMayRemoveListenersDuringTheWalk) {
    auto objective = ObjectiveTestMake<CObjectiveTripwire>(5, u"n", u"s", 0, 0);
    CObjectiveTestNotify first(&m_log, "a:");
    CObjectiveTestNotify second(&m_log, "b:");
    CObjectiveTestNotify third(&m_log, "c:");
    // Removes the listener being told and one that hasn't had its turn, the two cases that would
    // upset a walk holding on to a plain position or a copy of the list.
    first.onUpdated = [&](IObjective* o) {
        o->RemoveNotify(&first);
        o->RemoveNotify(&third);
    };
    objective->AddNotify(&first);
    objective->AddNotify(&second);
    objective->AddNotify(&third);
    // The walk logs "a:", the hook takes out a and c, b is still reached although its predecessor
    // is gone, and c is skipped.
    objective->SetValue(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a:updated 5", "b:updated 5"}));
    // The hook must not run a second time. It would try to remove listeners that have already
    // gone, which is reported, and the assert count at the end would no longer be 0.
    objective->SetValue(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"b:updated 5"}));
    objective->RemoveNotify(&second);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// The destroyed event must come while the derived object still exists. Sent from a base destructor
// it would no longer reach the counter's own overrides, and a listener that converts the objective
// would get the wrong answer.
TEST_F(ObCliObjectiveTest, DestroyTellsEveryListenerInOrderWhileTheObjectIsWhole) {
    // A raw pointer, because the test ends the objective itself; an owning pointer would call
    // Destroy a second time.
    CObjective* objective = new CObjectiveCounter(8, u"n", 0, 5, 0, 0);
    CObjectiveTestNotify second(&m_log, "b:");
    std::vector<uint32_t> typesSeen;
    struct CTypeNotify : IObjectiveNotify {
        std::vector<uint32_t>* seen;
        // Asks for the conversion and the type inside the callback and records 0 if the objective
        // no longer answers as a counter.
        void OnObjectiveDestroyed(IObjective* o) override { seen->push_back(o->AsCounter() ? o->GetType() : 0); }
    } typeNotify;
    typeNotify.seen = &typesSeen;
    objective->AddNotify(&m_notify);
    objective->AddNotify(&typeNotify);
    objective->AddNotify(&second);
    objective->Destroy();
    EXPECT_EQ(Take(), (std::vector<std::string>{"destroyed 8", "b:destroyed 8"}));
    EXPECT_EQ(typesSeen, (std::vector<uint32_t>{Content::OBJECTIVE_TYPE_COUNTER}));
    // Listeners that are still registered when the objective is destroyed are not reported as a
    // fault.
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// --- Texts -----------------------------------------------------------------

TEST_F(ObCliObjectiveTest, NamesAreCutToSevenUnitsAndOptionalTextsStayAbsentWhenEmpty) {
    // Ten letters go in and the first seven come out. The empty sub name comes back as an empty
    // string and not as null, because fixed names are held in the object itself.
    auto tripwire = ObjectiveTestMake<CObjectiveTripwire>(1, u"ABCDEFGHIJ", u"", 0, 0);
    EXPECT_EQ(ObjectiveTestText(tripwire->GetName()), "ABCDEFG");
    EXPECT_EQ(ObjectiveTestText(tripwire->GetSubName()), "");
    // Five kinds carry a text and a sub text, and one of the two is required. For the intimidate
    // it is the sub text, for the other four the text, so the two flags can't be assumed from the
    // order of the parameters.
    const struct {
        const char* name;
        std::function<CObjective*(const char16_t*, const char16_t*)> make;
        std::function<const char16_t*(CObjective&)> text;
        std::function<const char16_t*(CObjective&)> subText;
        bool textRequired;
        bool subTextRequired;
    } cases[] = {
        {"break morale", [](auto t, auto s) { return new CObjectiveBreakMorale(1, t, s, 0); },
         [](CObjective& o) { return o.AsBreakMorale()->GetText(); },
         [](CObjective& o) { return o.AsBreakMorale()->GetSubText(); }, true, false},
        {"kill count", [](auto t, auto s) { return new CObjectiveCountKillsEnemy(1, t, s, 0); },
         [](CObjective& o) { return o.AsCountKillsEnemy()->GetText(); },
         [](CObjective& o) { return o.AsCountKillsEnemy()->GetSubText(); }, true, false},
        {"escort", [](auto t, auto s) { return new CObjectiveEscort(1, t, s, 0, 0, 0); },
         [](CObjective& o) { return o.AsEscort()->GetText(); },
         [](CObjective& o) { return o.AsEscort()->GetSubText(); }, true, false},
        {"intimidate", [](auto t, auto s) { return new CObjectiveIntimidate(1, t, s, 0, 0, 0); },
         [](CObjective& o) { return o.AsIntimidate()->GetText(); },
         [](CObjective& o) { return o.AsIntimidate()->GetSubText(); }, false, true},
        {"intimidate scaled", [](auto t, auto s) { return new CObjectiveIntimidateScaled(1, t, s, 0); },
         [](CObjective& o) { return o.AsIntimidateScaled()->GetText(); },
         [](CObjective& o) { return o.AsIntimidateScaled()->GetSubText(); }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TObjectiveTestOwned<CObjective> filled(c.make(u"Text", u"Sub"));
        EXPECT_EQ(ObjectiveTestText(c.text(*filled)), "Text");
        EXPECT_EQ(ObjectiveTestText(c.subText(*filled)), "Sub");
        TObjectiveTestOwned<CObjective> empty(c.make(u"", u""));
        // For the escort two empty strings give an empty text and a null sub text; for the
        // intimidate they give a null text and an empty sub text. Callers of the optional one need
        // a null check.
        EXPECT_EQ(ObjectiveTestText(c.text(*empty)), c.textRequired ? "" : "(null)");
        EXPECT_EQ(ObjectiveTestText(c.subText(*empty)), c.subTextRequired ? "" : "(null)");
    }
    // Kinds with a single text differ as well: the cull keeps an empty one as an empty string, the
    // timer answers null for it.
    auto cull = ObjectiveTestMake<CObjectiveCull>(1, u"", 0, 1);
    EXPECT_EQ(ObjectiveTestText(cull->GetText()), "");
    auto timer = ObjectiveTestMake<CObjectiveTimer>(1, 0, 0, u"");
    EXPECT_EQ(timer->GetText(), nullptr);
    auto capture = ObjectiveTestMake<CObjectiveCaptureLocation>(1, 0, 0, 0.0f, u"Here");
    EXPECT_EQ(ObjectiveTestText(capture->GetText()), "Here");
}

// --- Flags -----------------------------------------------------------------

TEST_F(ObCliObjectiveTest, FlagAccessorsAnswerTheirBits) {
    // After the row without flags each row sets one bit, so an accessor that reads a neighbouring
    // bit fails in two rows. The accessors ending in Clear are inverted: they answer 1 for flags 0
    // and drop to 0 in the row of their own bit, 0x02 for the capture location and 0x08 for the
    // kill count.
    const struct {
        uint32_t flags;
        std::vector<uint32_t> counter;  // GetFlag0, 1, 2, 4, IsScaling
        std::vector<uint32_t> capture;  // GetFlag0, 2, 3, IsFlag1Clear
        std::vector<uint32_t> kills;    // GetFlag0, 2, IsFlag3Clear
    } cases[] = {
        {0x00, {0, 0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1}},
        {0x01, {1, 0, 0, 0, 0}, {1, 0, 0, 1}, {1, 0, 1}},
        {0x02, {0, 1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1}},
        {0x04, {0, 0, 1, 0, 0}, {0, 1, 0, 1}, {0, 1, 1}},
        {0x08, {0, 0, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 0}},
        {0x10, {0, 0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // In the 0x08 row this sets the scaling bit on the constructor for counted values, which
        // reports it. The fixture catches the report, and the test looks at the bits alone.
        auto counter = ObjectiveTestMake<CObjectiveCounter>(1, u"n", c.flags, 5, 0, 0);
        EXPECT_EQ((std::vector<uint32_t>{counter->GetFlag0(), counter->GetFlag1(), counter->GetFlag2(),
                                         counter->GetFlag4(), uint32_t(counter->IsScaling())}),
                  c.counter);
        auto capture = ObjectiveTestMake<CObjectiveCaptureLocation>(1, 0, c.flags, 0.0f, nullptr);
        EXPECT_EQ((std::vector<uint32_t>{capture->GetFlag0(), capture->GetFlag2(), capture->GetFlag3(),
                                         uint32_t(capture->IsFlag1Clear())}),
                  c.capture);
        auto kills = ObjectiveTestMake<CObjectiveCountKillsEnemy>(1, u"t", nullptr, c.flags);
        EXPECT_EQ((std::vector<uint32_t>{kills->GetFlag0(), kills->GetFlag2(), uint32_t(kills->IsFlag3Clear())}),
                  c.kills);
    }
}

// --- Counter ---------------------------------------------------------------

TEST_F(ObCliObjectiveTest, ACountersPercentFollowsItsWayFromStartToTarget) {
    const uint32_t down = 1u << OBJECTIVE_COUNTER_BIT_COUNTING_DOWN;
    const uint32_t scaling = 1u << OBJECTIVE_COUNTER_BIT_SCALING;
    // Counting up, the percent is (count - start) / (target - start); counting down, (start -
    // count) / (start - target), so 10 to 2 at 6 gives 4 / 8 = 0.5. With start equal to target
    // that would be 0 / 0, and the answer is 1 once the target is reached and 0 before. A scaling
    // counter holds a fraction directly, and counting down turns 0.25 into 0.75.
    const struct {
        const char* name;
        uint32_t flags;
        uint32_t start;
        uint32_t target;
        uint32_t count;
        float fraction;
        float percent;
    } cases[] = {
        {"up from 0 to 4 at 1", 0, 0, 4, 1, 0.0f, 0.25f},
        {"up from 2 to 6 at 6", 0, 2, 6, 6, 0.0f, 1.0f},
        {"down from 10 to 2 at 6", down, 10, 2, 6, 0.0f, 0.5f},
        {"down from 10 to 0 at 4", down, 10, 0, 4, 0.0f, 0.6f},
        {"start is target, not reached", 0, 3, 3, 2, 0.0f, 0.0f},
        {"start is target, reached", 0, 3, 3, 3, 0.0f, 1.0f},
        {"start is target counting down, not reached", down, 3, 3, 4, 0.0f, 0.0f},
        {"start is target counting down, reached", down, 3, 3, 3, 0.0f, 1.0f},
        {"scaling up", scaling, 0, 0, 0, 0.25f, 0.25f},
        {"scaling down", scaling | down, 0, 0, 0, 0.25f, 0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_asserts.Clear();
        // The two constructors differ in the number of arguments: four for a scaling counter, six
        // for a counted one. The counted one takes the target before the start, the reverse of the
        // table's columns.
        auto counter = (c.flags & scaling) ? ObjectiveTestMake<CObjectiveCounter>(1, u"n", c.flags, 0)
                                           : ObjectiveTestMake<CObjectiveCounter>(1, u"n", c.flags, c.target, c.start, 0);
        if (c.flags & scaling)
            counter->SetPercent(c.fraction);
        else
            counter->SetCount(c.count);
        const float percent = counter->GetPercent();
        // A NaN would also fail the comparison below, but this names the actual trouble, a
        // division of zero by zero.
        EXPECT_FALSE(std::isnan(percent));
        EXPECT_FLOAT_EQ(percent, c.percent);
    }
}

// Values outside the range are reported but neither refused nor corrected. The rows give the exact
// list of reports, so a check that is dropped, doubled or moved shows up.
TEST_F(ObCliObjectiveTest, ACounterReportsWhatLeavesItsRangeAndKeepsIt) {
    const uint32_t down = 1u << OBJECTIVE_COUNTER_BIT_COUNTING_DOWN;
    const uint32_t scaling = 1u << OBJECTIVE_COUNTER_BIT_SCALING;
    const struct {
        const char* name;
        // Takes the pointer by reference and fills it, so that the constructor runs inside the row
        // and its own reports are part of the row's list.
        std::function<void(std::unique_ptr<CObjectiveCounter, CObjectiveTestDestroy>&)> run;
        std::vector<std::string> asserts;
    } cases[] = {
        {"counted with the scaling bit", [&](auto& c) { c.reset(new CObjectiveCounter(1, u"n", scaling, 5, 0, 0)); },
         {"!IsScaling()"}},
        {"up to 0", [&](auto& c) { c.reset(new CObjectiveCounter(1, u"n", 0, 0, 0, 0)); },
         {"IsCountingDown() || m_targetCount != 0"}},
        {"down from 0", [&](auto& c) { c.reset(new CObjectiveCounter(1, u"n", down, 0, 0, 0)); },
         {"!IsCountingDown() || m_startValue != 0"}},
        {"scaling without the bit", [&](auto& c) { c.reset(new CObjectiveCounter(1, u"n", 0, 0)); }, {"IsScaling()"}},
        {"up past the target",
         [&](auto& c) {
             // Target 5, start 2: a count of 6 lies beyond the target, and the percent is (6 - 2)
             // / 3, about 1.33, which breaks the upper bound as well.
             c.reset(new CObjectiveCounter(1, u"n", 0, 5, 2, 0));
             c->SetCount(6);
         },
         {"m_count <= m_targetCount", "percent <= 1.0f"}},
        {"up below the start",
         [&](auto& c) {
             // One below the start: (1 - 2) / 3 is about -0.33. The way has to be computed as a
             // signed or floating value here, since an unsigned 1 - 2 would wrap to a huge number.
             c.reset(new CObjectiveCounter(1, u"n", 0, 5, 2, 0));
             c->SetCount(1);
         },
         {"m_startValue <= m_count", "0.0f <= percent"}},
        {"down above the start",
         [&](auto& c) {
             // Counting down swaps the sides: start 5, target 2 and count 6 give (5 - 6) / 3,
             // below 0.
             c.reset(new CObjectiveCounter(1, u"n", down, 2, 5, 0));
             c->SetCount(6);
         },
         {"m_count <= m_startValue", "0.0f <= percent"}},
        {"down below the target",
         [&](auto& c) {
             // Four steps down on a way of three: (5 - 1) / 3 is about 1.33.
             c.reset(new CObjectiveCounter(1, u"n", down, 2, 5, 0));
             c->SetCount(1);
         },
         {"m_targetCount <= m_count", "percent <= 1.0f"}},
        {"a fraction above 1",
         [&](auto& c) {
             // Setting and reading the fraction give one report together, not one each.
             c.reset(new CObjectiveCounter(1, u"n", scaling, 0));
             c->SetPercent(1.5f);
         },
         {"m_countPercent <= 1.0f"}},
        {"a count of a scaling counter",
         [&](auto& c) {
             // Count and target mean nothing for a scaling counter, so each of the two reads
             // reports once.
             c.reset(new CObjectiveCounter(1, u"n", scaling, 0));
             c->GetCount();
             c->GetTargetCount();
         },
         {"!IsScaling()", "!IsScaling()"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CObjectiveCounter, CObjectiveTestDestroy> counter;
        // Cleared before the row runs, because some rows expect a report from the constructor.
        m_asserts.Clear();
        c.run(counter);
        // Reading the percent belongs to every row: the bounds on the percent are checked on this
        // read, and their reports are expected in the list.
        counter->GetPercent();
        EXPECT_EQ(m_asserts.Texts(), c.asserts);
    }
    // Target 5, start 2, then a count of 9: the value is stored as given and the listeners are
    // told, in spite of the report.
    auto kept = ObjectiveTestMake<CObjectiveCounter>(1, u"n", 0, 5, 2, 7);
    kept->AddNotify(&m_notify);
    kept->SetCount(9);
    EXPECT_EQ(kept->GetCount(), 9u);
    EXPECT_EQ(kept->GetTargetCount(), 5u);
    EXPECT_EQ(kept->GetStartValue(), 2u);
    EXPECT_EQ(kept->GetValueB(), 7u);
    EXPECT_EQ(Take(), (std::vector<std::string>{"updated 1"}));
    kept->RemoveNotify(&m_notify);
}

// --- Cull ------------------------------------------------------------------

TEST_F(ObCliObjectiveTest, ACullsFractionIsClampedAndNeverNaN) {
    // The fraction is done over total, held to 1, so 12 of 10 gives 1. A total of 0 never yields
    // NaN or infinity: nothing done gives 0, and 3 of 0 gives 1.
    const struct {
        uint32_t done;
        uint32_t total;
        float fraction;
    } cases[] = {{0, 10, 0.0f}, {5, 10, 0.5f}, {12, 10, 1.0f}, {0, 0, 0.0f}, {3, 0, 1.0f}};
    // Flags 3 sets bits 0 and 1, which are read back after the loop to show that SetCull leaves
    // the flags alone.
    auto cull = ObjectiveTestMake<CObjectiveCull>(4, u"t", 3, 10);
    EXPECT_EQ(cull->GetTotal(), 10u);
    cull->AddNotify(&m_notify);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + "/" + std::to_string(c.total));
        cull->SetCull(c.done, c.total);
        EXPECT_EQ(cull->GetDone(), c.done);
        EXPECT_EQ(cull->GetTotal(), c.total);
        EXPECT_FALSE(std::isnan(cull->GetFraction()));
        EXPECT_FLOAT_EQ(cull->GetFraction(), c.fraction);
    }
    // One event per call, including the calls that leave the fraction where it was or have a total
    // of 0.
    EXPECT_EQ(Take().size(), std::size(cases));
    EXPECT_EQ(cull->GetFlag0(), 1u);
    EXPECT_EQ(cull->GetFlag1(), 1u);
    cull->RemoveNotify(&m_notify);
}

// --- Scaled targets and tracked agents -------------------------------------

TEST_F(ObCliObjectiveTest, TheScaledTargetGrowsWithTheScaleUpToSixTimes) {
    // The rows fit 5 + 3 * n with n = (scale + 2) / 2 in whole numbers, held between 1 and 6.
    // Scale 9 gives n = 5 and 20, scale 10 gives n = 6 and 23, the ceiling. The sum is 32 bits
    // wide: for 0xFFFFFFFE it wraps to 0, n is raised to 1 and the target falls back to 8.
    const struct {
        uint32_t scale;
        uint32_t target;
    } cases[] = {{0, 8},   {1, 8},   {2, 11},  {3, 11},          {9, 20},         {10, 23},
                 {11, 23}, {1000, 23}, {0xFFFFFFFDu, 23}, {0xFFFFFFFEu, 8}, {0xFFFFFFFFu, 8}};
    auto escort = ObjectiveTestMake<CObjectiveEscort>(1, u"t", nullptr, 0, 5, 3);
    auto intimidate = ObjectiveTestMake<CObjectiveIntimidate>(2, nullptr, u"s", 0, 5, 3);
    EXPECT_EQ(escort->GetScaledTarget(), 8u) << "the scale starts at 1";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        escort->SetScale(c.scale);
        intimidate->SetScale(c.scale);
        EXPECT_EQ(escort->GetScaledTarget(), c.target);
        EXPECT_EQ(intimidate->GetScaledTarget(), c.target);
    }
    // With scale 2 the step counts twice: 2 * 0x80000000 wraps to 0, and adding 0xFFFFFFFF leaves
    // 0xFFFFFFFF. A wider type or a saturating sum would give another result.
    auto wrapping = ObjectiveTestMake<CObjectiveEscort>(1, u"t", nullptr, 0, 0xFFFFFFFFu, 0x80000000u);
    wrapping->SetScale(2);
    EXPECT_EQ(wrapping->GetScaledTarget(), 0xFFFFFFFFu) << "unsigned 32-bit arithmetic";
}

// Without an agent (or without its character) the fallback answers; Reset
// makes it whole for the kill count and the intimidate only, and only
// while they track no agent.
TEST_F(ObCliObjectiveTest, TrackedAgentsFallBackAndResetMakesTheFallbackWhole) {
    auto kills = ObjectiveTestMake<CObjectiveCountKillsEnemy>(1, u"t", nullptr, 0);
    auto intimidate = ObjectiveTestMake<CObjectiveIntimidate>(2, nullptr, u"s", 0, 1, 1);
    auto escort = ObjectiveTestMake<CObjectiveEscort>(3, u"t", nullptr, 0, 1, 1);
    auto gadgets = ObjectiveTestMake<CObjectiveDefendGadgets>(4, 6, 0, u"n", u"s");
    // The element type is spelled out because the four pointers have different types and a plain
    // braced list could not deduce a common one.
    for (CObjective* objective : std::initializer_list<CObjective*>{kills.get(), intimidate.get(), escort.get(),
                                                                  gadgets.get()})
        objective->AddNotify(&m_notify);
    // Agent id 0 stands for no agent, so the fraction passed along is the answer itself.
    kills->SetAgent(0, 0.25f);
    intimidate->SetAgent(0, 0.25f);
    escort->SetAgent(0, 0.25f);
    gadgets->SetGadget(0, 0.25f);
    EXPECT_FLOAT_EQ(kills->GetAgentHealthFraction(), 0.25f);
    EXPECT_FLOAT_EQ(intimidate->GetAgentHealthFraction(), 0.25f);
    EXPECT_FLOAT_EQ(escort->GetAgentHealthFraction(), 0.25f);
    EXPECT_FLOAT_EQ(gadgets->GetGadgetHealthFraction(), 0.25f);
    for (CObjective* objective : std::initializer_list<CObjective*>{kills.get(), intimidate.get(), escort.get(),
                                                                  gadgets.get()})
        objective->Reset();
    EXPECT_FLOAT_EQ(kills->GetAgentHealthFraction(), 1.0f);
    EXPECT_FLOAT_EQ(intimidate->GetAgentHealthFraction(), 1.0f);
    // The escort and the gadgets keep 0.25 through the reset, unlike the two kinds above. Moving
    // the reset into a shared base would break this difference.
    EXPECT_FLOAT_EQ(escort->GetAgentHealthFraction(), 0.25f);
    EXPECT_FLOAT_EQ(gadgets->GetGadgetHealthFraction(), 0.25f);

    // An agent the character client does not know: still the fallback.
    kills->SetAgent(77, 0.5f);
    gadgets->SetGadget(78, 0.5f);
    EXPECT_EQ(kills->GetAgentId(), 77u);
    EXPECT_EQ(gadgets->GetGadgetId(), 78u);
    EXPECT_FLOAT_EQ(kills->GetAgentHealthFraction(), 0.5f);
    EXPECT_FLOAT_EQ(gadgets->GetGadgetHealthFraction(), 0.5f);
    // With agent 77 tracked the reset leaves the fallback alone, even though the agent isn't found
    // and the fallback is what the health query answers.
    kills->Reset();
    EXPECT_FLOAT_EQ(kills->GetFallbackFraction(), 0.5f) << "an agent is tracked";
    EXPECT_TRUE(Take().empty()) << "neither agents nor resets notify";

    // The expected lines follow the order of the calls, not of the ids: kill count 1, escort 3,
    // intimidate 2, gadgets 4.
    kills->SetCount(4, 9);
    escort->SetValue(6);
    intimidate->SetValue(7);
    gadgets->SetDefend(2, 3);
    EXPECT_EQ(Take(), (std::vector<std::string>{"updated 1", "updated 3", "updated 2", "updated 4"}));
    EXPECT_EQ(kills->GetCount(), 4u);
    EXPECT_EQ(kills->GetValueB(), 9u);
    EXPECT_EQ(escort->GetValue(), 6u);
    EXPECT_EQ(intimidate->GetValue(), 7u);
    EXPECT_EQ(gadgets->GetValueB(), 2u);
    EXPECT_EQ(gadgets->GetValueC(), 3u);
    for (CObjective* objective : std::initializer_list<CObjective*>{kills.get(), intimidate.get(), escort.get(),
                                                                  gadgets.get()})
        objective->RemoveNotify(&m_notify);
}

// A character the character client knows: its health over its maximum,
// and 0 (not a division by zero) for a maximum of 0.
TEST_F(ObCliObjectiveTest, ATrackedCharactersHealthGivesTheFraction) {
    const struct {
        float current;
        float maximum;
        float fraction;
    } cases[] = {{500.0f, 1000.0f, 0.5f}, {1000.0f, 1000.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
    // Incremented before use, so the three rows take the ids 41, 42 and 43 and no row meets the
    // agent of another.
    uint32_t agentId = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maximum);
        ChCliTest::CChCliTestAgent agent(++agentId, CharClient::CHAR_KIND_MONSTER);
        CharClient::CCharacter* character = CharClientContext()->CreateCharacter(&agent);
        ASSERT_NE(character, nullptr);
        character->Finalize();
        character->CreateHealth(c.current, c.maximum, 0.0f, CharClient::CHAR_LIFE_ALIVE);
        auto escort = ObjectiveTestMake<CObjectiveEscort>(1, u"t", nullptr, 0, 1, 1);
        // The fallback 0.25 differs from the expected fractions, so an answer that came from the
        // fallback can't pass for one taken from the character's health.
        escort->SetAgent(agentId, 0.25f);
        EXPECT_FLOAT_EQ(escort->GetAgentHealthFraction(), c.fraction);
        // Removed while the agent it was made from is still in scope. The next check then shows
        // that the health is looked up on each query and not kept from the last one: the same
        // objective, still tracking the same id, answers 0.25 again.
        CharClientContext()->RemoveCharacter(character);
        EXPECT_FLOAT_EQ(escort->GetAgentHealthFraction(), 0.25f) << "gone: the fallback";
    }
}

// One class serves the types 6 to 9 and keeps the number it was given. IsDestroyType splits them:
// 6 and 7 answer false, 8 and 9 true.
TEST_F(ObCliObjectiveTest, GadgetKindsKeepTheirTypeAndDestroyIsEightAndNine) {
    for (uint32_t type = 6; type <= 9; ++type) {
        SCOPED_TRACE(type);
        auto gadgets = ObjectiveTestMake<CObjectiveDefendGadgets>(1, type, 44, u"Gate", u"Door");
        EXPECT_EQ(gadgets->GetType(), type);
        EXPECT_EQ(gadgets->IsDestroyType(), type >= 8);
        EXPECT_EQ(gadgets->GetValueA(), 44u);
        EXPECT_EQ(ObjectiveTestText(gadgets->GetSubName()), "Door");
    }
}

// --- Capture, collect and the simple setters -------------------------------

TEST_F(ObCliObjectiveTest, SettersStoreTheirValuesAndNotify) {
    auto capture = ObjectiveTestMake<CObjectiveCaptureLocation>(1, 3, 0, 0.5f, nullptr);
    auto morale = ObjectiveTestMake<CObjectiveBreakMorale>(2, u"t", nullptr, 0);
    auto interact = ObjectiveTestMake<CObjectiveInteractWithGadget>(3, 17, u"n");
    auto scaled = ObjectiveTestMake<CObjectiveIntimidateScaled>(4, u"t", nullptr, 0);
    auto hold = ObjectiveTestMake<CObjectiveWvwHold>(5, 0, 1, 2);
    auto orb = ObjectiveTestMake<CObjectiveWvwOrbResetTimer>(6, 8, u"Orb");
    auto collect = ObjectiveTestMake<CObjectiveCollectItems>(7, 0, 0, u"Pelts");
    // Listed in the order of the ids, and the setters below are called in that order too, so the
    // expected log simply counts from 1 to 7 with one update per setter.
    std::vector<CObjective*> all = {capture.get(), morale.get(), interact.get(), scaled.get(),
                                    hold.get(),    orb.get(),    collect.get()};
    for (CObjective* objective : all)
        objective->AddNotify(&m_notify);
    EXPECT_FLOAT_EQ(capture->GetProgress(), 0.5f);
    // The first two arguments name the teams by data id; with 0 for both, the team getters answer
    // null while the progress is still stored.
    capture->SetProgress(0, 0, 0.75f);
    morale->SetValue(9);
    interact->SetInteract(4);
    scaled->SetFraction(0.125f);
    hold->SetHold(10, 20);
    orb->SetValue(30);
    collect->SetCollectState(1, 2, 0.5f, 0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"updated 1", "updated 2", "updated 3", "updated 4", "updated 5",
                                                "updated 6", "updated 7"}));
    EXPECT_EQ(capture->GetTeamA(), nullptr);
    EXPECT_EQ(capture->GetTeamB(), nullptr);
    EXPECT_EQ(capture->GetTargetTeam(), nullptr);
    EXPECT_FLOAT_EQ(capture->GetProgress(), 0.75f);
    EXPECT_EQ(morale->GetValue(), 9u);
    EXPECT_EQ(interact->GetValueA(), 4u);
    // The 17 comes from the constructor and survives SetInteract, which changes the other value
    // alone.
    EXPECT_EQ(interact->GetValueB(), 17u);
    EXPECT_FLOAT_EQ(scaled->GetFraction(), 0.125f);
    EXPECT_EQ(hold->GetValueA(), 10u);
    EXPECT_EQ(hold->GetValueB(), 20u);
    EXPECT_EQ(orb->GetValue(), 30u);
    EXPECT_EQ(ObjectiveTestText(orb->GetText()), "Orb");
    EXPECT_EQ(collect->GetValueA(), 1u);
    EXPECT_EQ(collect->GetValueB(), 2u);
    EXPECT_FLOAT_EQ(collect->GetFraction(), 0.5f);
    EXPECT_EQ(collect->GetTimeLeft(), 0u);
    // Checked as a range and not as an exact number, so that time passing between the set and the
    // read does no harm. Above, a duration of 0 gives exactly 0.
    collect->SetCollectState(1, 2, 0.5f, 3600000);
    EXPECT_GT(collect->GetTimeLeft(), 0u);
    EXPECT_LE(collect->GetTimeLeft(), 3600000u);
    for (CObjective* objective : all)
        objective->RemoveNotify(&m_notify);
}

// Without content the definitions are absent, and the required ones of the
// WvW kinds report.
TEST_F(ObCliObjectiveTest, MissingRequiredDefinitionsReportAndStayAbsent) {
    // The data id 5 finds no definition here. The constructor reports that and goes on, leaving a
    // usable objective whose getter answers null, so callers have to check it.
    auto hold = ObjectiveTestMake<CObjectiveWvwHold>(1, 5, 0, 0);
    EXPECT_EQ(hold->GetWvwObjective(), nullptr);
    EXPECT_EQ(m_asserts.Texts(), (std::vector<std::string>{"m_wvwObjectiveDef"}));
    m_asserts.Clear();
    auto upgrade = ObjectiveTestMake<CObjectiveWvwUpgrade>(2, 5, 6, 0, 0, 0, 0);
    EXPECT_EQ(upgrade->GetUpgradeLine(), nullptr);
    // Two required definitions, two reports, the objective's before the upgrade line's. A failed
    // first lookup doesn't keep the second from being tried.
    EXPECT_EQ(m_asserts.Texts(), (std::vector<std::string>{"m_wvwObjectiveDef", "m_upgradeLineDef"}));
    m_asserts.Clear();
    // For the collect kind item and species are optional: the ids 5 and 6 find nothing either, yet
    // no report is made.
    auto collect = ObjectiveTestMake<CObjectiveCollectItems>(3, 5, 6, u"n");
    EXPECT_EQ(collect->GetItem(), nullptr);
    EXPECT_EQ(collect->GetSpecies(), nullptr);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// --- Timers ----------------------------------------------------------------

class ObCliObjectiveTimerTest : public ObCliObjectiveTest {
protected:
    // Installs the heap as the agent clock and moves it to 1000, so the times in these tests count
    // from there and code that mistakes a time of 0 for "not set" isn't helped by a clock at 0.
    ObCliObjectiveTimerTest() {
        Agent::AgentTimerHeapSet(&m_heap);
        m_heap.FireUntil(1000);
    }
    // The installed heap is a plain pointer to a member. It is withdrawn in the destructor's body,
    // which runs before the member is destroyed, so no later test finds a dead heap.
    ~ObCliObjectiveTimerTest() override { Agent::AgentTimerHeapSet(nullptr); }

    Agent::CAgentTimerHeap m_heap;
};

// A paused timer holds its remaining time, a running one holds an end on the agent clock.
// Switching between the two goes through SetTimer, which takes the remaining time anew and
// notifies at once.
TEST_F(ObCliObjectiveTimerTest, APausedTimerKeepsItsTimeLeftUntilItIsSetAgain) {
    auto timer = ObjectiveTestMake<CObjectiveTimer>(1, 1, 42, u"Hurry");
    EXPECT_EQ(timer->GetTimeLeft(), 0u);
    EXPECT_FALSE(timer->IsTimerScheduled());
    timer->AddNotify(&m_notify);
    timer->SetTimer(30000, true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"updated 1"}));
    EXPECT_FALSE(timer->IsTimerScheduled());
    // 49 seconds pass on the clock, from 1000 to 50000, and the paused timer still shows the full
    // 30000 and tells nobody.
    m_heap.FireUntil(50000);
    EXPECT_EQ(timer->GetTimeLeft(), 30000u);
    EXPECT_TRUE(Take().empty());
    // Started at 50000, it ends at 80000; at 60000 that leaves 20000.
    timer->SetTimer(30000, false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"updated 1"}));
    m_heap.FireUntil(60000);
    EXPECT_EQ(timer->GetTimeLeft(), 20000u);
    EXPECT_TRUE(Take().empty());
    // Exactly at the end the time left is 0 and the update is sent: the end itself counts as due.
    m_heap.FireUntil(80000);
    EXPECT_EQ(timer->GetTimeLeft(), 0u);
    EXPECT_EQ(Take(), (std::vector<std::string>{"updated 1"})) << "once when it runs out";
    m_heap.FireUntil(200000);
    EXPECT_TRUE(Take().empty()) << "it does not reschedule itself";
    EXPECT_EQ(timer->GetValue(), 42u);
    EXPECT_EQ(timer->GetFlag0(), 1u);
    // Pausing a running timer takes it out of the heap.
    timer->SetTimer(5000, false);
    timer->SetTimer(5000, true);
    // An entry left in the heap would fall due later and send an update for a timer that is
    // paused.
    EXPECT_EQ(m_heap.Count(), 0u);
    timer->RemoveNotify(&m_notify);
}

// Paused at agent time 0 is paused too (a pause time of 0 is no mark of
// a running timer).
TEST_F(ObCliObjectiveTest, ATimerPausedAtAgentTimeZeroStaysPaused) {
    Agent::CAgentTimerHeap heap;
    Agent::AgentTimerHeapSet(&heap);
    auto timer = ObjectiveTestMake<CObjectiveTimer>(1, 0, 0, nullptr);
    // The new heap's clock stands at 0, so the moment of pausing is 0 as well. If that were read
    // as "running", the time left at 10000 would be 20000 and not 30000.
    timer->SetTimer(30000, true);
    heap.FireUntil(10000);
    EXPECT_EQ(timer->GetTimeLeft(), 30000u);
    // The order matters: the timer goes while the heap is still installed, then the heap is
    // withdrawn, and the local heap itself ends last.
    timer.reset();
    Agent::AgentTimerHeapSet(nullptr);
}

TEST_F(ObCliObjectiveTimerTest, AnUpgradeIsIdleUntilItsFirstUpdateAndFallsDueOncePerUpdate) {
    auto upgrade = ObjectiveTestMake<CObjectiveWvwUpgrade>(2, 0, 0, 3, 500, 4, 1);
    m_asserts.Clear();
    EXPECT_EQ(upgrade->GetTimeLeft(), 0u);
    EXPECT_FALSE(upgrade->IsTimerScheduled());
    EXPECT_EQ(upgrade->GetDuration(), 500u);
    upgrade->AddNotify(&m_notify);
    // The first argument arrives in value B and the second in value A. The third is the time left:
    // set at 1000, the upgrade falls due at 11000.
    upgrade->SetUpgrade(7, 8, 10000);
    EXPECT_EQ(upgrade->GetValueB(), 7u);
    EXPECT_EQ(upgrade->GetValueA(), 8u);
    EXPECT_EQ(upgrade->GetTimeLeft(), 10000u);
    m_heap.FireUntil(6000);
    // Set again at 6000, it now falls due at 16000. The heap still counts one entry, so the old
    // schedule was moved and not joined by a second one.
    upgrade->SetUpgrade(7, 8, 10000);
    EXPECT_EQ(m_heap.Count(), 1u);
    EXPECT_EQ(Take(), (std::vector<std::string>{"updated 2", "updated 2"}));
    m_heap.FireUntil(11000);
    EXPECT_TRUE(Take().empty()) << "the first schedule was replaced";
    m_heap.FireUntil(16000);
    EXPECT_EQ(Take(), (std::vector<std::string>{"updated 2"}));
    EXPECT_EQ(upgrade->GetTimeLeft(), 0u);
    upgrade->SetUpgrade(0, 0, 1000);
    // Destroyed with the timer pending for 17000 and the listener still registered. The timer must
    // leave the heap with its objective, or the heap would later call into freed memory. The log
    // holds the setter's update and the destroyed line, none from the timer.
    upgrade.reset();
    EXPECT_EQ(m_heap.Count(), 0u) << "a destroyed objective leaves no timer behind";
    EXPECT_EQ(Take(), (std::vector<std::string>{"updated 2", "destroyed 2"}));
}

// --- Repair gadgets --------------------------------------------------------

std::vector<std::string> RepairTestList(const IObjectiveRepairGadgets& repair) {
    std::vector<std::string> list;
    for (uint32_t index = 0; index < repair.GetRepairGadgetCount(); ++index) {
        const ObjectiveRepairGadget& gadget = repair.GetRepairGadget(index);
        list.push_back(std::to_string(gadget.gadgetId) + " " + ObjectiveTestText(gadget.text) + " " +
                       std::to_string(int(gadget.value * 100)));
    }
    return list;
}

// A removal costs the order: from 11, 12, 13 the removal of 11 leaves 13, 12. An index is
// therefore valid only until the next removal, while the gadget id keeps naming the same entry.
TEST_F(ObCliObjectiveTest, RepairGadgetsArriveInOrderAndARemovalMovesTheLastIntoTheGap) {
    auto repair = ObjectiveTestMake<CObjectiveRepairGadgets>(9, 1);
    repair->AddNotify(&m_notify);
    repair->AddRepairGadget(11, u"Wall", 0.25f);
    repair->AddRepairGadget(12, u"Gate", 0.5f);
    // A null text is stored as an empty one, so readers of the list get a string in any case.
    repair->AddRepairGadget(13, nullptr, 0.75f);
    // Gadget 12 is already listed: its text and value stay "Gate" and 0.5, the new ones are
    // dropped and no assert is expected. A new value has to go through SetRepairGadgetValue.
    repair->AddRepairGadget(12, u"Other", 1.0f);
    EXPECT_EQ(Take().size(), 3u) << "the gadget already listed tells nobody";
    EXPECT_EQ(RepairTestList(*repair), (std::vector<std::string>{"11 Wall 25", "12 Gate 50", "13  75"}));
    repair->RemoveRepairGadget(11);
    EXPECT_EQ(RepairTestList(*repair), (std::vector<std::string>{"13  75", "12 Gate 50"}));
    repair->SetRepairGadgetValue(12, 1.0f);
    EXPECT_EQ(RepairTestList(*repair), (std::vector<std::string>{"13  75", "12 Gate 100"}));
    EXPECT_EQ(Take(), (std::vector<std::string>{"updated 9", "updated 9"}));

    // Unknown ids are reported by the removal and by the value setter; the list stays as it is and
    // the listeners hear nothing.
    repair->RemoveRepairGadget(99);
    repair->SetRepairGadgetValue(99, 0.0f);
    EXPECT_EQ(m_asserts.Texts(), (std::vector<std::string>{"currRepairGadget != termRepairGadget",
                                                           "currRepairGadget != termRepairGadget"}));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(repair->GetRepairGadgetCount(), 2u);

    repair->Reset();
    EXPECT_EQ(repair->GetRepairGadgetCount(), 0u);
    EXPECT_TRUE(Take().empty()) << "the reset tells nobody";
    EXPECT_EQ(repair->GetFlag0(), 1u);
    repair->RemoveNotify(&m_notify);
}

TEST_F(ObCliObjectiveTest, ABadRepairGadgetIndexAnswersThePlaceholder) {
    auto repair = ObjectiveTestMake<CObjectiveRepairGadgets>(9, 0);
    repair->AddRepairGadget(11, u"Wall", 0.25f);
    // With one gadget listed, 1 is the first index past the end, and 0xFFFFFFFF is what an
    // unsigned 0 - 1 gives.
    for (uint32_t index : {1u, 2u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        m_asserts.Clear();
        const ObjectiveRepairGadget& gadget = repair->GetRepairGadget(index);
        EXPECT_EQ(m_asserts.Texts(), (std::vector<std::string>{"index < m_repairGadgets.Count()"}));
        EXPECT_EQ(gadget.gadgetId, 0u);
        // The getter returns a reference and has to refer to something even for a bad index. The
        // placeholder's text is an empty string and not null, so a caller may print it without a
        // check.
        ASSERT_NE(gadget.text, nullptr);
        EXPECT_EQ(ObjectiveTestText(gadget.text), "");
        EXPECT_EQ(gadget.value, 0.0f);
    }
}

// --- Event status ----------------------------------------------------------

std::vector<std::string> EventStatusTestList(const IObjectiveEventStatus& status) {
    std::vector<std::string> list;
    for (uint32_t index = 0; index < status.GetEntryCount(); ++index)
        list.push_back(std::to_string(status.GetEntryEventId(index)) + ":" +
                       std::to_string(status.GetEntryState(index)));
    return list;
}

TEST_F(ObCliObjectiveTest, EventStatesArriveSortedAndChangeAfterFinalizing) {
    auto status = ObjectiveTestMake<CObjectiveEventStatus>(3, 2, u"Fair");
    status->AddNotify(&m_notify);
    // Until Finalize is called an unknown event id adds an entry, put in its place by event id and
    // not by arrival: 7, 3, 5 end up as 3, 5, 7.
    status->SetEventState(7, 1);
    status->SetEventState(3, 2);
    // A new entry starts in state 3, so giving it state 3 changes nothing and sends no update; the
    // entry is still added.
    status->SetEventState(5, 3);
    EXPECT_EQ(EventStatusTestList(*status), (std::vector<std::string>{"3:2", "5:3", "7:1"}));
    EXPECT_EQ(Take(), (std::vector<std::string>{"updated 3", "updated 3"})) << "state 3 is a new entry's";
    EXPECT_EQ(status->GetCountInState1(), 1u);
    EXPECT_EQ(status->GetCountInState2(), 1u);
    EXPECT_FALSE(status->IsFinalized());
    status->Finalize();
    EXPECT_TRUE(Take().empty());
    status->SetEventState(5, 2);
    // The second call finds state 2 already set and stays silent, unlike SetState of the base,
    // which tells every call.
    status->SetEventState(5, 2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"updated 3"}));
    EXPECT_EQ(EventStatusTestList(*status), (std::vector<std::string>{"3:2", "5:2", "7:1"}));
    // Events 3 and 5 are now both in state 2, so the count follows the change made after
    // finalizing.
    EXPECT_EQ(status->GetCountInState2(), 2u);
    EXPECT_EQ(m_asserts.Count(), 0u);

    // After finalizing the set of events is closed: event 4 is reported and not added, and the
    // count stays at 3. A second Finalize is reported too.
    status->SetEventState(4, 1);
    status->Finalize();
    EXPECT_EQ(m_asserts.Texts(), (std::vector<std::string>{"data", "!m_eventStatusFlags.TestBit(BIT_FINALIZED)"}));
    EXPECT_EQ(status->GetEntryCount(), 3u);
    EXPECT_TRUE(Take().empty());
    m_asserts.Clear();
    // Index 3 is one past the last of three entries. Both getters answer 0 and report once each,
    // hence the two asserts.
    EXPECT_EQ(status->GetEntryState(3), 0u);
    EXPECT_EQ(status->GetEntryEventId(3), 0u);
    EXPECT_EQ(m_asserts.Count(), 2u);
    EXPECT_EQ(ObjectiveTestText(status->GetName()), "Fair");
    EXPECT_EQ(status->GetFlag0(), 0u);
    EXPECT_EQ(status->GetFlag1(), 1u);
    status->RemoveNotify(&m_notify);
    // An empty name counts as absent here and comes back as null, unlike the fixed names of the
    // tripwire above.
    auto unnamed = ObjectiveTestMake<CObjectiveEventStatus>(4, 0, u"");
    EXPECT_EQ(unnamed->GetName(), nullptr);
}

}  // namespace
}  // namespace ObjectiveClient
