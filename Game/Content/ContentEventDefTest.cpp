// Event, objective, location, progress, task-region, trigger and timer
// definitions read from documents through the schema's own specs: fields,
// defaults, every variant and the other alternatives' null accessors, the
// accessors written by hand, the composite names of objectives and task
// sub-regions, and the documents that must fail.

#include "Core/Basics/StrPtr.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentEvent.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentQuest.h"
#include "Game/Content/ContentValue.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Content;
using namespace ContentFixture;

namespace {

// The namespace of the fixture's definitions. Inside the document they refer to each other by
// short name, Find passes this text along with the short name, and composite names begin with it,
// as in "Test.Events.Fair:Hold". SetUp writes the same name once more as narrow text for the
// document itself, so the two have to agree.
const char16_t* const s_eventTestNs = u"Test.Events";

// The definitions of other domains the events refer to, each with the
// fields its own record requires.
const char* const s_eventTestTargets =
    "<AffinityDef Name=\"Wildlife\" Type=\"Intrinsic\" DefaultAttitude=\"Hostile\"/>"
    "<FamilyDef Name=\"Beasts\" Affinity=\"Wildlife\"><TextName Id=\"71\"/></FamilyDef>"
    "<FamilyGroupDef Name=\"Wild\"><TextName Id=\"72\"/></FamilyGroupDef>"
    "<SpeciesDef Name=\"Pig\" DataId=\"1\" Family=\"Beasts\" Habitat=\"None\" Sex=\"None\"/>"
    "<SpawnDef Name=\"Boar\"><Location Type=\"Point\"/></SpawnDef>"
    "<SpawnDef Name=\"Wolf\"><Location Type=\"Point\"/></SpawnDef>"
    "<TeamDef Name=\"Red\"/><PlacedGadgetDef Name=\"Gate\"/><SpawnedGadgetDef Name=\"Cart\"/>"
    "<ItemDef Name=\"Tusk\" DataId=\"1\" Type=\"Trophy\" Rarity=\"Basic\"><Trophy/></ItemDef>"
    "<MapDef Name=\"Town\" DataId=\"5\" Type=\"Public\"/><SectorDef Name=\"Meadow\" DataId=\"3\"/>"
    "<WvwObjectiveDef Name=\"Keep\" DataId=\"1\" Map=\"Town\"/>"
    "<WvwObjectiveUpgradeLineDef Name=\"Walls\" DataId=\"1\" LineType=\"Structural\"/>"
    "<SituationDef Name=\"Seen\"><ParamDef Key=\"Count\" Type=\"Integer\"/></SituationDef>"
    "<ScriptDef Name=\"Games\" Type=\"Event\"/>";

// Triggers, tripwires, counters, timers, conditions, costs, paths and rails.
const char* const s_eventTestMachinery =
    "<TriggerDef Name=\"Bell\"/><TriggerDef Name=\"Gong\" Type=\"Edge\"/>"
    "<TripwireDef Name=\"Line\"><Location Type=\"Point\"><Point Point=\"1,2,3\"/></Location>"
    "<Script Name=\"Games\"/></TripwireDef>"
    "<CounterDef Name=\"Crowd\" Max=\"10\" Min=\"-2\" Start=\"1\">"
    "<SituationIncrement Name=\"Seen\" StepValue=\"2\"><Param Key=\"Count\" Type=\"Integer\" Value=\"4\"/>"
    "</SituationIncrement><SituationDecrement Name=\"Seen\"/><SituationReset Name=\"Seen\"/>"
    "<Trigger Name=\"Bell\" Value=\"9\"/></CounterDef>"
    "<TimerDef Name=\"Clock\" Start=\"0:10\" Stop=\"1:00\"><Trigger Name=\"Gong\" Value=\"0:30\"/></TimerDef>"
    "<TimerDef Name=\"Down\" Type=\"Countdown\"/>"
    "<ConditionDef Name=\"IsDay\"><ParamDef Key=\"Hour\" Type=\"Integer\"/></ConditionDef>"
    "<CostFunctionDef Name=\"Fee\" Type=\"Karma\"><ParamDef Key=\"Amount\" Type=\"Integer\"/></CostFunctionDef>"
    "<PathDef Name=\"Road\" Points=\"1,2,3 4,5,6\" MovingPlatform=\"Gate\"/>"
    "<RailDef Name=\"Track\" Speed=\"7\"><Point Position=\"1,2,3\" Facing=\"0,1,0\" TimeMsOverride=\"40\""
    " SpeedOverride=\"3\"/><Point/></RailDef>";

// One location of each shape.
const char* const s_eventTestLocations =
    "<LocationDef Name=\"Tower\" Type=\"Cylinder\" MovingPlatform=\"Gate\">"
    "<Cylinder Center=\"1,2,3,4\" Height=\"5\" Radius=\"6\"/></LocationDef>"
    "<LocationDef Name=\"Square\" Type=\"Multipoint\"><Multipoint Points=\"0,0,0,5 2,0,0,6 0,2,0,7 2,2,0,8\"/>"
    "</LocationDef>"
    "<LocationDef Name=\"Spot\" Type=\"Point\"><Point Point=\"7,8,9,R\"/></LocationDef>"
    "<LocationDef Name=\"Field\" Type=\"Poly\"><Poly Points=\"0,0 4,0 4,2 0,2\" ZRange=\"10,30\"/></LocationDef>"
    "<LocationDef Name=\"Dome\" Type=\"Sphere\"><Sphere Center=\"-1,-2,-3,2.5\" Radius=\"8\"/></LocationDef>"
    "<LocationDef Name=\"Nowhere\" Type=\"Multipoint\"/>"
    "<LocationDef Name=\"Flat\" Type=\"Poly\" ZRange=\"-4,-2\"/>";

// An event with every kind of member, its objectives named through the
// inline location on the name stack; a second event names its location
// and so leaves its objective without a name.
const char* const s_eventTestEvents =
    "<EventDef Name=\"Fair\" Flags=\"GroupEvent MetaEvent\" Level=\"12\" SpawnFollow=\"Wolf\""
    " ResurrectParticipation=\"3\" Team=\"Red\" LocationBroadcast=\"Square\">"
    "<SpawnBase Name=\"Boar\"/><SpawnBase Name=\"Wolf\"/><Sector Name=\"Meadow\"/><Spawn Name=\"Wolf\"/>"
    "<Location Type=\"Sphere\"><Sphere Center=\"0,0,0\" Radius=\"30\"/></Location>"
    "<MetaStatus><TextStatus Id=\"41\"/></MetaStatus><MetaStatus><TextStatus Id=\"42\"/></MetaStatus>"
    "<EventObjective Name=\"Hold\" Guid=\"11111111-0000-0000-0000-000000000001\" RequirementType=\"Required\">"
    "<Objective Type=\"Counter\"><Counter CountGoal=\"5\" Flags=\"Fail ShowAsProgressBar\">"
    "<SituationIncrement Name=\"Seen\"/></Counter></Objective>"
    "<Rewards><Reward Type=\"Karma\" Value=\"50\"/><Reward Type=\"Gold\" Value=\"2\"/></Rewards></EventObjective>"
    "<EventObjective Name=\"Ring\" Guid=\"11111111-0000-0000-0000-000000000002\""
    " RequirementType=\"OptionalHidden\"><Objective Type=\"Manual\"/></EventObjective>"
    "<Participation Points=\"10\"/><Participation Points=\"20\"/>"
    "<ResurrectSpawn Name=\"Boar\" Participation=\"4\"/>"
    "<Script Name=\"Games\"/><TextName Id=\"43\"/><TextDescription Id=\"44\"/></EventDef>"
    "<EventDef Name=\"Quiet\" Location=\"Spot\">"
    "<EventObjective Name=\"Lost\" Guid=\"11111111-0000-0000-0000-000000000003\" RequirementType=\"Required\">"
    "<Objective Type=\"Manual\"/></EventObjective></EventDef>"
    "<EventGroupDef Name=\"Week\"><Event Name=\"Fair\" Flags=\"PreparationPhase\" WarmupMin=\"0:05\""
    " WarmupMax=\"0:10\"><Condition Name=\"IsDay\"/><Evaluate>"
    "<Situation Name=\"Seen\" WarmupMin=\"0:01\" WarmupMax=\"0:02\">"
    "<Param Key=\"Count\" Type=\"Integer\" Value=\"3\"/></Situation><Situation Name=\"Seen\"/>"
    "<Trigger Name=\"$Alarm\"/><Trigger Name=\"Bell\"/><Trigger Name=\"Nothing\"/></Evaluate></Event>"
    "<Event Name=\"Quiet\"/></EventGroupDef>";

// One definition for each data type, so that the accessors can be checked against one another.
// Sighted alone names a category, which leaves the others to show the null default. In Chests the
// first bit has a Guid and no parameter, the second a parameter and no Guid, so a bit is read in
// both forms.
const char* const s_eventTestProgress =
    "<ProgressCategoryDef Name=\"Story\"><ParamDef Key=\"Chapter\" Type=\"Integer\"/></ProgressCategoryDef>"
    "<ProgressDef Name=\"Sighted\" DataId=\"1\" DataType=\"Bit\" DisplayType=\"Event\" Lifetime=\"Daily Weekly Web\""
    " Category=\"Story\"><Bit><Param Key=\"Chapter\" Type=\"Integer\" Value=\"2\"/></Bit></ProgressDef>"
    "<ProgressDef Name=\"Chests\" DataId=\"2\" DataType=\"BitMask\" DisplayType=\"Gadget\">"
    "<BitMask CompleteCount=\"2\"><Bit Name=\"First\" Guid=\"22222222-0000-0000-0000-000000000001\"/>"
    "<Bit Name=\"Second\"><Param Key=\"Chapter\" Type=\"Integer\" Value=\"1\"/></Bit></BitMask></ProgressDef>"
    "<ProgressDef Name=\"Kills\" DataId=\"3\" DataType=\"Counter\" DisplayType=\"Creature\">"
    "<Counter ValueMax=\"100\"/></ProgressDef>"
    "<ProgressDef Name=\"Best\" DataId=\"4\" DataType=\"Maximum\" DisplayType=\"Combat\">"
    "<Maximum ValueMax=\"9\"/></ProgressDef>";

// Works only as part of the joined document: the gadgets, spawns and species come from the
// targets, Field and Spot from the locations and Fair from the events. Farmer is defined nowhere,
// yet no error is expected for it. The renown values run from 5 to 8 and the text numbers differ
// too, so that an accessor which reads a neighbour's field shows up.
const char* const s_eventTestTasks =
    "<TaskSubRegionCommonDef Name=\"Farming\" DataId=\"6\" Flags=\"HideDemo\" Level=\"4\">"
    "<TextObjective Id=\"61\"/></TaskSubRegionCommonDef>"
    "<TaskRegionDef Name=\"Farm\" TaskRegionLocation=\"Field\" Hidden=\"True\"><TextScoutTalk Id=\"62\"/>"
    "<TaskSubRegion Name=\"North\" Guid=\"33333333-0000-0000-0000-000000000001\" TaskSubRegionLocation=\"Field\""
    " MarkerLocation=\"Spot\" RenownNpc=\"Farmer\" CommonSubRegion=\"Farming\">"
    "<EventOverride Name=\"Fair\" Participation=\"1\" Success=\"2\" Fail=\"3\"/>"
    "<Objective Type=\"InteractWithGadget\" Count=\"3\"><Gadget Name=\"Gate\"/></Objective>"
    "<TaskSubRegion_PlacedGadget Name=\"Gate\" Renown=\"5\"/><TaskSubRegion_Spawn Name=\"Boar\" Renown=\"6\"/>"
    "<TaskSubRegion_SpawnedGadget Name=\"Cart\" Renown=\"7\"/><TaskSubRegion_Species Name=\"Pig\" Renown=\"8\"/>"
    "<TextParticipation Id=\"63\"/></TaskSubRegion></TaskRegionDef>";

// Parses the strings above into one pool for each test. GoogleTest makes a new fixture object per
// test, so no test sees another's pool or log. The pointers that Find returns are borrowed from
// m_pool and must not be kept beyond the test.
class ContentEventDefTest : public testing::Test {
protected:
    // m_log is a member and so already listens when the parse starts. The error lines are copied
    // into m_errors right after it, which keeps anything a test body logs later out of the
    // comparison.
    void SetUp() override {
        CDocuments documents;
        // The strings have to end up in one document, because they refer to each other by short
        // name; from another namespace the full name is used, as "Test.Events.Gate" in the quest
        // steps further down. The first operand is turned into a std::string since two character
        // pointers cannot be added; the rest then append to it.
        documents.Add(s_eventTestNs, FixtureDoc("Test.Events", std::string(s_eventTestTargets) + s_eventTestMachinery +
                                                                   s_eventTestLocations + s_eventTestEvents +
                                                                   s_eventTestProgress + s_eventTestTasks));
        m_pool = FixtureParseSchema(documents);
        m_errors = m_log.Texts(LOG_SEVERITY_ERROR);
    }

    template <class T>
    const T* Find(uint32_t type, const char16_t* shortName) const {
        // The cast is unchecked, so the type number and T have to be given as a pair: 70 goes with
        // IEventDef, 80 with ILocationDef, 114 with ITriggerDef. A wrong pair compiles and reads
        // the definition through the wrong interface.
        return static_cast<const T*>(m_pool->FindTyped(type, CStrPtr::Make(s_eventTestNs), CStrPtr::Make(shortName)));
    }
    // For comparing references by identity: the tests expect an accessor to return this very
    // pointer, so a copy or a definition of the same name from elsewhere would fail.
    const IContentDef* Def(uint32_t type, const char16_t* shortName) const { return Find<IContentDef>(type, shortName); }
    const ILocationDef* Location(const char16_t* shortName) const { return Find<ILocationDef>(80, shortName); }

    CLogCatcher m_log;
    std::unique_ptr<CPool> m_pool;
    std::vector<std::u16string> m_errors;
};

std::u16string EventTestText(CStrPtr text) {
    return FixtureWide(text.m_str);
}

// Compares with GoogleTest's tolerance of 4 units in the last place, since centres come from float
// division. A failure is reported at these lines and not at the caller's, which is why the loops
// that call this add a SCOPED_TRACE with the name of the row.
void EventTestExpectPoint(const ContentFloat3& point, float x, float y, float z) {
    EXPECT_FLOAT_EQ(point.v[0], x);
    EXPECT_FLOAT_EQ(point.v[1], y);
    EXPECT_FLOAT_EQ(point.v[2], z);
}

// For failure messages only. Each char16_t is cut down to one char, so just plain ASCII comes
// through unchanged, which is all that the names in these fixtures hold.
std::string EventTestNarrow(const char16_t* text) {
    const std::u16string wide = FixtureWide(text);
    return std::string(wide.begin(), wide.end());
}

// The whole list is compared, in order, so one more line fails as surely as a missing one. That
// makes this the proof that the rest of the long document parses cleanly, which the tests after it
// build on.
TEST_F(ContentEventDefTest, TheDocumentsLoadWithOnlyTheExpectedErrors) {
    // The second event's objective has one enclosing name; the group names
    // a trigger that no document holds.
    EXPECT_EQ(m_errors, (std::vector<std::u16string>{
                            u"Content: Event objective name could not be parsed 'Quiet' 'Lost' (ns='Test.Events')",
                            u"Content: Can't find referenced object 'Nothing' (ns=Test.Events)",
                        }));
}

// --- Events ----------------------------------------------------------------

TEST_F(ContentEventDefTest, EventsHoldTheirObjectivesSpawnsAndRewards) {
    const auto* fair = Find<IEventDef>(70, u"Fair");
    ASSERT_NE(fair, nullptr);
    // The document lists GroupEvent and MetaEvent, and the value holds one bit for each word: 4 |
    // 0x20 is 0x24.
    EXPECT_EQ(fair->GetFlags(), 4u | 0x20u);
    EXPECT_EQ(fair->GetLevel(), 12);
    ASSERT_EQ(fair->GetSpawnBaseCount(), 2u);
    // Boar is written first and Wolf second, so index 1 shows that repeated elements keep their
    // document order.
    EXPECT_EQ(fair->GetSpawnBase(1), Def(105, u"Wolf"));
    EXPECT_EQ(fair->GetSectorCount(), 1u);
    EXPECT_EQ(fair->GetSector(0), Def(29, u"Meadow"));
    EXPECT_EQ(fair->GetSpawnCount(), 1u);
    EXPECT_EQ(fair->GetSpawnFollow(), Def(105, u"Wolf"));
    EXPECT_EQ(fair->GetTeam(), Def(111, u"Red"));
    EXPECT_EQ(fair->GetLocationBroadcast(), Location(u"Square"));
    // The location written in place belongs to the event alone.
    const ILocationDef* location = fair->GetLocation();
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->GetType(), uint32_t(LOCATION_TYPE_SPHERE));
    EXPECT_EQ(location->GetLocationSphere()->GetRadius(), 30.0f);
    ASSERT_EQ(fair->GetMetaStatusCount(), 2u);
    EXPECT_EQ(fair->GetMetaStatus(1)->m_TextStatus, 42u);
    ASSERT_EQ(fair->GetParticipationCount(), 2u);
    EXPECT_EQ(fair->GetParticipation(1)->GetPoints(), 20);
    ASSERT_EQ(fair->GetResurrectSpawnCount(), 1u);
    // The 4 belongs to this one spawn and the 3 below to the event as a whole. The numbers differ
    // so that neither accessor can pass by reading the other's field.
    EXPECT_EQ(fair->GetResurrectSpawn(0)->GetName(), Def(105, u"Boar"));
    EXPECT_EQ(fair->GetResurrectSpawn(0)->GetParticipation(), 4);
    EXPECT_EQ(fair->GetResurrectParticipation(), 3);
    EXPECT_EQ(fair->GetScript()->GetName(), Def(101, u"Games"));
    EXPECT_EQ(fair->GetTextName(), 43u);
    EXPECT_EQ(fair->GetTextDescription(), 44u);
    EXPECT_EQ(fair->GetPlayerScale(), 1.0f);  // the defaults
    EXPECT_EQ(fair->GetRewardMultiplier(), 1.0f);

    ASSERT_EQ(fair->GetEventObjectiveCount(), 2u);
    const IEventObjective* hold = fair->GetEventObjective(0);
    EXPECT_EQ(EventTestText(hold->GetName()), u"Test.Events.Fair:Hold");
    EXPECT_EQ(EventTestText(hold->GetShortName()), u"Hold");
    // The short name begins in the middle of the full name's text, so the hash stored with the
    // full name does not fit it. It must equal the hash that "Hold" gets when made on its own, or
    // comparing and looking up by hash would miss.
    EXPECT_EQ(hold->GetShortName().m_hash, CStrPtr::Make(u"Hold").m_hash);
    EXPECT_EQ(hold->GetRequirementType(), 3u);
    ASSERT_EQ(hold->GetRewards()->GetRewardCount(), 2u);
    // Rewards also keep their order: Karma with 50 comes first, Gold with 2 second. The type is
    // read as its number, 2 for Karma in this enumeration.
    EXPECT_EQ(hold->GetRewards()->GetReward(0)->GetType(), 2u);
    EXPECT_EQ(hold->GetRewards()->GetReward(0)->GetValue(), 50);
    const IObjectiveCounter* counter = hold->GetObjective()->GetObjectiveCounter();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetCountGoal(), 5);
    EXPECT_EQ(counter->GetFlags(), 2u | 0x10u);
    // Neither scaling attribute is in the document, so these two are defaults. A factor of 1 with
    // no random part leaves the goal of 5 as written.
    EXPECT_EQ(counter->GetCountScaleFactor(), 1.0f);
    EXPECT_EQ(counter->GetCountScaleRandom(), 0);
    ASSERT_EQ(counter->GetSituationIncrementCount(), 1u);
    EXPECT_EQ(counter->GetSituationIncrement(0)->GetName(), Def(103, u"Seen"));
    const IEventObjective* ring = fair->GetEventObjective(1);
    // Ring has no Rewards element, and a manual objective has no record of its own. Both answer
    // null rather than an empty record, so code that walks objectives has to test these pointers
    // first.
    EXPECT_EQ(ring->GetRewards(), nullptr);
    EXPECT_EQ(ring->GetObjective()->GetType(), uint32_t(OBJECTIVE_TYPE_MANUAL));
    EXPECT_EQ(ring->GetObjective()->GetObjectiveCounter(), nullptr);

    // Too few enclosing names: the name is null, and so its own part.
    const IEventObjective* lost = Find<IEventDef>(70, u"Quiet")->GetEventObjective(0);
    EXPECT_EQ(lost->GetName().m_str, nullptr);
    EXPECT_EQ(lost->GetShortName().m_str, nullptr);
}

TEST_F(ContentEventDefTest, EventGroupsEvaluateSituationsAndTriggers) {
    const auto* week = Find<IEventGroupDef>(71, u"Week");
    ASSERT_NE(week, nullptr);
    ASSERT_EQ(week->GetEventCount(), 2u);
    const IEventGroupEvent* fair = week->GetEvent(0);
    EXPECT_EQ(fair->GetName(), Def(70, u"Fair"));
    EXPECT_EQ(fair->GetFlags(), 1u);
    // The text is minutes and seconds while low holds milliseconds: "0:05" gives 5 * 1000 = 5000
    // and "0:10" gives 10000.
    EXPECT_EQ(fair->GetWarmupMin().low, 5000u);  // minutes and seconds
    EXPECT_EQ(fair->GetWarmupMax().low, 10000u);
    ASSERT_EQ(fair->GetConditions()->GetConditionCount(), 1u);
    EXPECT_EQ(fair->GetConditions()->GetCondition(0)->GetConditionDef(), Def(58, u"IsDay"));
    // Quiet is listed without an Evaluate element, and the optional record is then null, not an
    // evaluation with empty lists.
    EXPECT_EQ(week->GetEvent(1)->GetEvaluate(), nullptr);

    const IEventGroupEvaluate* evaluate = fair->GetEvaluate();
    ASSERT_NE(evaluate, nullptr);
    ASSERT_EQ(evaluate->GetSituationCount(), 2u);
    const IEventGroupSituation* seen = evaluate->GetSituation(0);
    EXPECT_EQ(seen->GetWarmupMin().low, 1000u);
    EXPECT_EQ(seen->GetWarmupMax().low, 2000u);
    // The record seen as the situation it derives from.
    const ISituation* situation = seen->GetSituation();
    ASSERT_NE(situation, nullptr);
    EXPECT_EQ(situation->GetName(), Def(103, u"Seen"));
    ASSERT_EQ(situation->GetParamCount(), 1u);
    // The value 3 comes from the Param written inside this Situation. The definition of Seen only
    // declares that Count is an integer; it gives no value.
    EXPECT_EQ(ContentValueGetInteger(*situation->GetParam(0)->GetValue()), 3);
    EXPECT_EQ(evaluate->GetSituation(1)->GetWarmupMin().low, 0u);  // the default
    // The second Seen is written without a Param and stays at 0, although its definition declares
    // Count. Declared parameters are not filled in by the reader, so code that needs one has to
    // cope with its absence.
    EXPECT_EQ(evaluate->GetSituation(1)->GetSituation()->GetParamCount(), 0u);
}

TEST_F(ContentEventDefTest, TriggersTellAVariableFromADefinition) {
    const IEventGroupEvaluate* evaluate = Find<IEventGroupDef>(71, u"Week")->GetEvent(0)->GetEvaluate();
    ASSERT_EQ(evaluate->GetTriggerCount(), 3u);
    // The rows follow the document: "$Alarm", "Bell", "Nothing". The dollar sign marks a variable
    // and is not part of the name that comes back. A definition answers with its full name,
    // namespace included. Nothing never resolved, so it is a definition reference with a null
    // target: no name, a zero hash and IsVariable 0. Only IsVariable and the name tell it from a
    // variable, as both have a null definition.
    const struct {
        uint32_t index;
        const char16_t* name;
        const IContentDef* def;
        uint32_t variable;
    } cases[] = {
        {0, u"Alarm", nullptr, 1},
        {1, u"Test.Events.Bell", Def(114, u"Bell"), 0},
        {2, nullptr, nullptr, 0},  // a definition no document holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const ITrigger* trigger = evaluate->GetTrigger(c.index);
        // A std::u16string cannot be built from a null pointer, so both sides turn null into an
        // empty string before they are compared.
        EXPECT_EQ(trigger->GetName().m_str ? std::u16string(trigger->GetName().m_str) : std::u16string(),
                  c.name ? std::u16string(c.name) : std::u16string());
        EXPECT_EQ(trigger->GetName().m_hash, c.name ? CStrPtr::Make(c.name).m_hash : 0u);
        EXPECT_EQ(trigger->GetTriggerDef(), c.def);
        EXPECT_EQ(trigger->IsVariable(), c.variable);
    }
}

// --- Locations -------------------------------------------------------------

using EventTestShape = std::function<const void*(const ILocationDef&)>;

// The index is the location type: the test below expects entry n to answer only for type n. A new
// shape needs its entry at the matching place, or the loop up to LOCATION_TYPES would run past the
// array. The results are const void* because the accessors return unrelated types and only null or
// not null matters.
const EventTestShape s_eventTestShapes[] = {
    [](const ILocationDef& l) -> const void* { return l.GetLocationCylinder(); },
    [](const ILocationDef& l) -> const void* { return l.GetLocationMultiPoint(); },
    [](const ILocationDef& l) -> const void* { return l.GetLocationPoint(); },
    [](const ILocationDef& l) -> const void* { return l.GetLocationPoly(); },
    [](const ILocationDef& l) -> const void* { return l.GetLocationSphere(); },
};

TEST_F(ContentEventDefTest, EachLocationAnswersItsShapeAndItsCentre) {
    // Square's mean is (0+2+0+2)/4 = 1 and (0+0+2+2)/4 = 1. Field's is (0+4+4+0)/4 = 2 and
    // (0+0+2+2)/4 = 1, at the height (10+30)/2 = 20. Flat has no points but a range of -4 to -2,
    // hence 0, 0, -3. Nowhere and Flat are written without a shape element and still get a shape
    // record of their type, which the accessor check below requires.
    const struct {
        const char16_t* name;
        uint32_t type;
        float x, y, z;
    } cases[] = {
        {u"Tower", LOCATION_TYPE_CYLINDER, 1, 2, 3},
        {u"Square", LOCATION_TYPE_MULTIPOINT, 1, 1, 0},  // the mean of its points
        {u"Spot", LOCATION_TYPE_POINT, 7, 8, 9},
        {u"Field", LOCATION_TYPE_POLY, 2, 1, 20},  // the mean, halfway up its height
        {u"Dome", LOCATION_TYPE_SPHERE, -1, -2, -3},
        {u"Nowhere", LOCATION_TYPE_MULTIPOINT, 0, 0, 0},  // no points: no division
        {u"Flat", LOCATION_TYPE_POLY, 0, 0, -3},
    };
    // Made before the loop and read after it. GetCenter asserts on a bad type and on a null shape,
    // so a count of 0 shows that no row, the two without points included, got its centre from
    // those fallbacks.
    CAssertCatcher asserts;
    for (const auto& c : cases) {
        SCOPED_TRACE(EventTestNarrow(c.name));
        const ILocationDef* location = Location(c.name);
        ASSERT_NE(location, nullptr);
        EXPECT_EQ(location->GetType(), c.type);
        // All the accessors are asked for every location, so one that answers for a foreign type
        // is caught, not only one that stays null for its own.
        for (uint32_t shape = 0; shape < LOCATION_TYPES; ++shape)
            EXPECT_EQ(s_eventTestShapes[shape](*location) != nullptr, shape == c.type) << "shape " << shape;
        EventTestExpectPoint(location->GetCenter(), c.x, c.y, c.z);
    }
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(Location(u"Tower")->GetMovingPlatform(), Def(75, u"Gate"));
    EXPECT_EQ(Location(u"Spot")->GetMovingPlatform(), nullptr);
}

TEST_F(ContentEventDefTest, LocationPointsKeepTheirFourthValue) {
    const ILocationCylinder* tower = Location(u"Tower")->GetLocationCylinder();
    // Center="1,2,3,4" carries a radius of its own as its fourth value, and the cylinder has a
    // separate Radius attribute. Here they are 4 and 6, so a mix-up of the two accessors cannot
    // pass.
    EXPECT_EQ(tower->GetCenterRadius(), 4.0f);
    EXPECT_EQ(tower->GetHeight(), 5.0f);
    EXPECT_EQ(tower->GetRadius(), 6.0f);
    const ILocationSphere* dome = Location(u"Dome")->GetLocationSphere();
    EXPECT_EQ(dome->GetCenterRadius(), 2.5f);
    EXPECT_EQ(dome->GetRadius(), 8.0f);
    // Read from the concrete class, which the pointer is known to be because GetLocationSphere
    // returned it. The exact comparison is fine, since the number is stored as a constant and not
    // computed. The polygon's rotation below has the same default.
    EXPECT_EQ(static_cast<const CLocationSphere*>(dome)->m_Rotation, 1e30f);  // "Random" by default
    // A radius written as "R" reads as the unbounded radius.
    EXPECT_EQ(Location(u"Spot")->GetLocationPoint()->GetPointRadius(), 1e30f);
    EXPECT_EQ(Location(u"Field")->GetLocationPoly()->GetRotation(), 1e30f);
}

TEST_F(ContentEventDefTest, MultipointsListTheirPointsAroundTheCentre) {
    const ILocationMultiPoint* square = Location(u"Square")->GetLocationMultiPoint();
    ASSERT_EQ(square->GetPointsCount(), 4u);
    // The array accessor gives the points as stored, with the fourth value, while GetPoint below
    // returns three coordinates only.
    EXPECT_EQ(square->GetPointsArray()[3].v[3], 8.0f);
    EventTestExpectPoint(square->GetPoint(1), 2, 0, 0);
    // A capacity of 5 for 4 points is allowed: only an array that is too short is reported. The
    // spare element shows that the number of points ends the writing, not the capacity.
    ContentFloat4 relative[5] = {};
    relative[4].v[0] = 99;  // past the points: untouched
    EventTestExpectPoint(square->GetRelativePoints(relative, 5), 1, 1, 0);
    // Each point less the centre (1, 1, 0): (0, 0, 0, 5) becomes (-1, -1, 0, 5) and (2, 2, 0, 8)
    // becomes (1, 1, 0, 8). The fourth column keeps 5 to 8, one number per point, which also shows
    // that the points stay in order.
    const float expected[4][4] = {{-1, -1, 0, 5}, {1, -1, 0, 6}, {-1, 1, 0, 7}, {1, 1, 0, 8}};
    for (unsigned point = 0; point < 4; ++point) {
        for (unsigned value = 0; value < 4; ++value)
            EXPECT_FLOAT_EQ(relative[point].v[value], expected[point][value]) << point << "," << value;
    }
    EXPECT_EQ(relative[4].v[0], 99.0f);

    // The caller's faults: an index past the points, an array too short.
    CAssertCatcher asserts;
    // The catcher made just above lets the code run on after an assertion, so the fallback values
    // can be checked as well. Index 4 is the first one past the four points. The assertions
    // collect in the order of the calls, which the comparison of the texts relies on.
    EventTestExpectPoint(square->GetPoint(4), 0, 0, 0);
    // The array has three elements while the call states two, so a write past the stated capacity
    // would land in the third one, where it can be seen, and not outside the array.
    ContentFloat4 two[3] = {};
    two[2].v[0] = 99;
    EventTestExpectPoint(square->GetRelativePoints(two, 2), 1, 1, 0);
    // The second point is (2, 0, 0, 6), and 2 - 1 = 1. The centre is still the mean of all four
    // points, although only two of them were written.
    EXPECT_FLOAT_EQ(two[1].v[0], 1.0f);
    EXPECT_EQ(two[2].v[0], 99.0f);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"index < m_count", "capacity >= m_count"}));
    // Null is accepted when there are no points, so the count of assertions stays at 2.
    EventTestExpectPoint(Location(u"Nowhere")->GetLocationMultiPoint()->GetRelativePoints(nullptr, 0), 0, 0, 0);
    EXPECT_EQ(asserts.Count(), 2u);
    // Here the stated capacity is sufficient, so the null array is the only fault and "points" the
    // only new assertion. The centre is returned all the same.
    EventTestExpectPoint(square->GetRelativePoints(nullptr, 4), 1, 1, 0);  // no array: nothing written
    EXPECT_EQ(asserts.Texts().back(), "points");
}

TEST_F(ContentEventDefTest, PolygonsGiveTheirHeightAndPointsAroundTheCentre) {
    const ILocationPoly* field = Location(u"Field")->GetLocationPoly();
    ASSERT_EQ(field->GetPointsCount(), 4u);
    EXPECT_EQ(field->GetPoints(2).v[0], 4.0f);
    EXPECT_EQ(field->GetPointsArray()[2].v[1], 2.0f);
    EXPECT_EQ(field->GetZRange().v[0], 10.0f);
    ContentFloat2 relative[4] = {};
    float height = 0;
    // Height and middle happen to agree for Field: 30 - 10 = 20 and (10 + 30) / 2 = 20. Flat,
    // further down, tells them apart with a height of 2 and a middle of -3, so it should not be
    // dropped as a mere edge case.
    EventTestExpectPoint(field->GetRelativePoints(relative, 4, &height), 2, 1, 20);
    EXPECT_EQ(height, 20.0f);
    // The corners less (2, 1): (0, 0) becomes (-2, -1) and (4, 2) becomes (2, 1). The points of a
    // polygon are flat, so the height range does not enter into them.
    const float expected[4][2] = {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}};
    for (unsigned point = 0; point < 4; ++point) {
        EXPECT_FLOAT_EQ(relative[point].v[0], expected[point][0]) << point;
        EXPECT_FLOAT_EQ(relative[point].v[1], expected[point][1]) << point;
    }
    float flat = 0;
    // A call for the height alone: null with a capacity of 0 is accepted because Flat has no
    // points, and the height is set regardless of that.
    EventTestExpectPoint(Location(u"Flat")->GetLocationPoly()->GetRelativePoints(nullptr, 0, &flat), 0, 0, -3);
    EXPECT_EQ(flat, 2.0f);
}

TEST(ContentEventDef, ALocationWithoutItsShapeCentresOnTheOrigin) {
    // Made by hand, because a parsed location has a shape record even when the document leaves its
    // element out, as Nowhere shows. A null shape or a type out of range therefore cannot come
    // from the documents above.
    CLocationDef location{};
    CLocationPoint point{};
    point.m_Point = {{1, 2, 3, 4}};
    // Each row has just one thing wrong. The first has a valid type and no shape; the other two
    // have a shape, so the type alone is to blame: the first value past the valid ones, then the
    // largest that fits. The point at (1, 2, 3) would show in the result if the shape were read in
    // spite of the type.
    const struct {
        uint32_t type;
        const void* shape;
        const char* assertion;
    } cases[] = {
        {LOCATION_TYPE_POINT, nullptr, "m_ptr"},
        {LOCATION_TYPES, &point, "No valid case for switch variable 'm_locationType'"},
        {0xFFFFFFFFu, &point, "No valid case for switch variable 'm_locationType'"},
    };
    for (const auto& c : cases) {
        location.m_Type = c.type;
        location.m_Shape = c.shape;
        // Made anew for each row, so that its list holds that row's assertion alone and the
        // comparison also proves that there was exactly one.
        CAssertCatcher asserts;
        EventTestExpectPoint(location.GetCenter(), 0, 0, 0);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.assertion}) << c.type;
    }
}

// --- Objectives ------------------------------------------------------------

using EventTestKind = std::function<const void*(const IObjective&)>;

// The objective kinds' accessors, in the interface's order.
const struct {
    // The type is written out in each row, so unlike the location shapes above the order does not
    // matter to the test. LEVEL_UP and MANUAL have no row because they have no record: 21 rows for
    // 23 kinds. The accessors' results are taken as const void* since the test asks only whether
    // they are null.
    uint32_t type;
    EventTestKind get;
} s_eventTestKinds[] = {
    {OBJECTIVE_TYPE_BREAK_MORALE, [](const IObjective& o) -> const void* { return o.GetObjectiveBreakMorale(); }},
    {OBJECTIVE_TYPE_CAPTURE_LOCATION, [](const IObjective& o) -> const void* { return o.GetObjectiveCaptureLocation(); }},
    {OBJECTIVE_TYPE_COLLECT_ITEMS, [](const IObjective& o) -> const void* { return o.GetObjectiveCollectItems(); }},
    {OBJECTIVE_TYPE_COUNT_KILLS_ENEMY, [](const IObjective& o) -> const void* { return o.GetObjectiveCountKillsEnemy(); }},
    {OBJECTIVE_TYPE_COUNTER, [](const IObjective& o) -> const void* { return o.GetObjectiveCounter(); }},
    {OBJECTIVE_TYPE_CULL, [](const IObjective& o) -> const void* { return o.GetObjectiveCull(); }},
    {OBJECTIVE_TYPE_DEFEND_PLACED_GADGET, [](const IObjective& o) -> const void* { return o.GetObjectiveDefendPlacedGadget(); }},
    {OBJECTIVE_TYPE_DESTROY_PLACED_GADGET, [](const IObjective& o) -> const void* { return o.GetObjectiveDestroyPlacedGadget(); }},
    {OBJECTIVE_TYPE_DEFEND_SPAWNED_GADGET, [](const IObjective& o) -> const void* { return o.GetObjectiveDefendSpawnedGadgets(); }},
    {OBJECTIVE_TYPE_DESTROY_SPAWNED_GADGET, [](const IObjective& o) -> const void* { return o.GetObjectiveDestroySpawnedGadgets(); }},
    {OBJECTIVE_TYPE_ESCORT, [](const IObjective& o) -> const void* { return o.GetObjectiveEscort(); }},
    {OBJECTIVE_TYPE_EVENT_STATUS, [](const IObjective& o) -> const void* { return o.GetObjectiveEventStatus(); }},
    {OBJECTIVE_TYPE_INTERACT_WITH_GADGET, [](const IObjective& o) -> const void* { return o.GetObjectiveInteractWithGadget(); }},
    {OBJECTIVE_TYPE_INTIMIDATE, [](const IObjective& o) -> const void* { return o.GetObjectiveIntimidate(); }},
    {OBJECTIVE_TYPE_INTIMIDATE_SCALED, [](const IObjective& o) -> const void* { return o.GetObjectiveIntimidateScaled(); }},
    {OBJECTIVE_TYPE_REPAIR_PLACED_GADGET, [](const IObjective& o) -> const void* { return o.GetObjectiveRepairPlacedGadget(); }},
    {OBJECTIVE_TYPE_TIMER, [](const IObjective& o) -> const void* { return o.GetObjectiveTimer(); }},
    {OBJECTIVE_TYPE_TRIPWIRE, [](const IObjective& o) -> const void* { return o.GetObjectiveTripwire(); }},
    {OBJECTIVE_TYPE_WVW_HOLD, [](const IObjective& o) -> const void* { return o.GetObjectiveWvwHold(); }},
    {OBJECTIVE_TYPE_WVW_ORB_RESET_TIMER, [](const IObjective& o) -> const void* { return o.GetObjectiveWvwOrbResetTimer(); }},
    {OBJECTIVE_TYPE_WVW_UPGRADE, [](const IObjective& o) -> const void* { return o.GetObjectiveWvwUpgrade(); }},
};

// One objective of each kind, as the steps of a quest goal's objectives,
// each with the least its record needs.
const char* const s_eventTestKindSteps =
    "<QuestDef Name=\"Hunt\" DataId=\"1\"/>"
    "<QuestGoalObjectivesDef Name=\"Kinds\" Quest=\"Hunt\" QuestGoal=\"Goal\">"
    "<Step QuestStep=\"BreakMorale\"><Objective Type=\"BreakMorale\"><BreakMorale Type=\"FamilyGroup\""
    " Count=\"2\"><FamilyGroup Name=\"Test.Events.Wild\"/></BreakMorale></Objective></Step>"
    "<Step QuestStep=\"CaptureLocation\"><Objective Type=\"CaptureLocation\" CapturePoint=\"Test.Events.Gate\" Team=\"Test.Events.Red\""
    " Flags=\"NoNeutral FlipProgress\"/></Step>"
    "<Step QuestStep=\"CollectItems\"><Objective Type=\"CollectItems\" Item=\"Test.Events.Tusk\" Species=\"Test.Events.Pig\""
    " TimeComplete=\"0:45\" Trigger=\"Test.Events.Bell\"/></Step>"
    "<Step QuestStep=\"CountKillsEnemy\"><Objective Type=\"CountKillsEnemy\"><CountKillsEnemy Type=\"PlayerTeam\""
    " TriggerForceComplete=\"Test.Events.Gong\"><PlayerTeam><Team Name=\"Test.Events.Red\"/><TextName Id=\"81\"/></PlayerTeam>"
    "<CarryOverSpawn Name=\"Test.Events.Boar\"/></CountKillsEnemy></Objective></Step>"
    "<Step QuestStep=\"Counter\"><Objective Type=\"Counter\"/></Step>"
    "<Step QuestStep=\"Cull\"><Objective Type=\"Cull\"><Cull><SpawnList><Spawn Name=\"Test.Events.Boar\"/>"
    "<Spawn Name=\"Test.Events.Wolf\"/><TextName Id=\"82\"/></SpawnList></Cull></Objective></Step>"
    "<Step QuestStep=\"DefendPlacedGadget\"><Objective Type=\"DefendPlacedGadget\" Flags=\"UseGadgetIcon\">"
    "<Gadget Name=\"Test.Events.Gate\"/></Objective></Step>"
    "<Step QuestStep=\"DefendSpawnedGadget\"><Objective Type=\"DefendSpawnedGadget\" Gadget=\"Test.Events.Cart\" Count=\"2\"/></Step>"
    "<Step QuestStep=\"DestroyPlacedGadget\"><Objective Type=\"DestroyPlacedGadget\"/></Step>"
    "<Step QuestStep=\"DestroySpawnedGadget\"><Objective Type=\"DestroySpawnedGadget\" Gadget=\"Test.Events.Cart\"/></Step>"
    "<Step QuestStep=\"Escort\"><Objective Type=\"Escort\"><Escort Type=\"Species\" Tripwire=\"Test.Events.Line\">"
    "<Species><Species Name=\"Test.Events.Pig\"/></Species></Escort></Objective></Step>"
    "<Step QuestStep=\"EventStatus\"><Objective Type=\"EventStatus\" Flags=\"SingleEventSuccess\">"
    "<Event Name=\"Test.Events.Fair\"/><Event Name=\"Test.Events.Quiet\"/></Objective></Step>"
    "<Step QuestStep=\"InteractWithGadget\"><Objective Type=\"InteractWithGadget\"/></Step>"
    "<Step QuestStep=\"Intimidate\"><Objective Type=\"Intimidate\" GoalType=\"Health25Percent\" Team=\"Test.Events.Red\"/></Step>"
    "<Step QuestStep=\"IntimidateScaled\"><Objective Type=\"IntimidateScaled\"/></Step>"
    "<Step QuestStep=\"LevelUp\"><Objective Type=\"LevelUp\"/></Step>"
    "<Step QuestStep=\"Manual\"><Objective Type=\"Manual\"/></Step>"
    "<Step QuestStep=\"RepairPlacedGadget\"><Objective Type=\"RepairPlacedGadget\" Flags=\"PreventRepair\"/></Step>"
    "<Step QuestStep=\"Timer\"><Objective Type=\"Timer\" Time=\"2:00\"><Trigger Name=\"Test.Events.Bell\" Time=\"0:30\"/>"
    "</Objective></Step>"
    "<Step QuestStep=\"Tripwire\"><Objective Type=\"Tripwire\"><Tripwire Type=\"Family\" Tripwire=\"Test.Events.Line\">"
    "<Family Name=\"Test.Events.Beasts\"/></Tripwire></Objective></Step>"
    "<Step QuestStep=\"WvwHold\"><Objective Type=\"WvwHold\" WvwObjective=\"Test.Events.Keep\"/></Step>"
    "<Step QuestStep=\"WvwOrbResetTimer\"><Objective Type=\"WvwOrbResetTimer\"/></Step>"
    "<Step QuestStep=\"WvwUpgrade\"><Objective Type=\"WvwUpgrade\" WvwObjective=\"Test.Events.Keep\" UpgradeLine=\"Test.Events.Walls\"/></Step>"
    "</QuestGoalObjectivesDef>";

// Adds a second pool, read on top of the base fixture's. Its document has a namespace of its own,
// Test.Kinds, and so refers to the gadgets, teams and species by their full names. This tests
// every kind of objective and at the same time references from one pool into another.
class ContentObjectiveTest : public ContentEventDefTest {
protected:
    void SetUp() override {
        // Has to come first: it fills m_pool, which the parse below takes in order to resolve
        // names such as "Test.Events.Gate".
        ContentEventDefTest::SetUp();
        CDocuments documents;
        documents.Add(u"Test.Kinds", FixtureDoc("Test.Kinds", s_eventTestKindSteps));
        // A catcher of its own, so that the two errors which the first document causes on purpose
        // do not count against this one, from which none is expected.
        CLogCatcher log;
        m_kinds = FixtureParseSchema(documents, m_pool.get());
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
        m_steps = static_cast<const IQuestGoalObjectivesDef*>(
            m_kinds->FindTyped(96, CStrPtr::Make(u"Test.Kinds"), CStrPtr::Make(u"Kinds")));
    }

    // Returns the objective of the first step whose QuestStep has this text. In the document above
    // that text equals the objective's Type, so "Timer" finds the timer. Null when there is no
    // such step or the definition was not found; the tests use the result directly, so a step that
    // is renamed has to be renamed in them too.
    const IObjective* Objective(const char16_t* step) const {
        for (uint32_t index = 0; m_steps && index < m_steps->GetStepCount(); ++index) {
            if (EventTestText(m_steps->GetStep(index)->GetQuestStep()) == step)
                return m_steps->GetStep(index)->GetObjective();
        }
        return nullptr;
    }
    // Looks in the base fixture's m_pool, where the targets are, and not in m_kinds, which holds
    // only the quest and its steps.
    const IContentDef* Common(uint32_t type, const char16_t* shortName) const { return Def(type, shortName); }

    // Refers to definitions in m_pool. As a member of the derived class it is destroyed before the
    // base's members, so the referring pool goes before the one it points into.
    std::unique_ptr<CPool> m_kinds;
    const IQuestGoalObjectivesDef* m_steps = nullptr;
};

TEST_F(ContentObjectiveTest, EachKindAnswersOnlyItsOwnRecord) {
    ASSERT_NE(m_steps, nullptr);
    // One step for each kind: a new objective type without a step in the document fails here.
    ASSERT_EQ(m_steps->GetStepCount(), uint32_t(OBJECTIVE_TYPES));
    EXPECT_EQ(EventTestText(m_steps->GetQuestGoal()), u"Goal");
    // Each of the 23 objectives goes through all 21 accessors, 483 checks in all. An accessor that
    // also answers for a related kind, say Intimidate for IntimidateScaled, is found this way.
    for (uint32_t index = 0; index < m_steps->GetStepCount(); ++index) {
        const IQuestGoalObjectivesStep* step = m_steps->GetStep(index);
        SCOPED_TRACE(EventTestNarrow(step->GetQuestStep().m_str));
        const IObjective* objective = step->GetObjective();
        ASSERT_NE(objective, nullptr);
        // LevelUp and Manual have no record: every accessor is null.
        for (const auto& kind : s_eventTestKinds)
            EXPECT_EQ(kind.get(*objective) != nullptr, kind.type == objective->GetType()) << "kind " << kind.type;
    }
    EXPECT_EQ(Objective(u"LevelUp")->GetType(), uint32_t(OBJECTIVE_TYPE_LEVEL_UP));
    EXPECT_EQ(Objective(u"Manual")->GetType(), uint32_t(OBJECTIVE_TYPE_MANUAL));
    // The count of steps above still passes when the document and the enumeration grow together,
    // even if the table of accessors was left behind. The fixed number makes a new kind fail here
    // until the table has been looked at.
    EXPECT_EQ(OBJECTIVE_TYPES, 23u);
}

TEST_F(ContentObjectiveTest, TheKindsReadTheirFieldsAndDefaults) {
    const IObjectiveCaptureLocation* capture = Objective(u"CaptureLocation")->GetObjectiveCaptureLocation();
    EXPECT_EQ(capture->GetCapturePoint(), Common(75, u"Gate"));
    EXPECT_EQ(capture->GetTeam(), Common(111, u"Red"));
    // NoNeutral and FlipProgress, one bit each: 2 | 8 is 10. The flag words are particular to the
    // kind of objective: the 2 of the placed gadget below stands for UseGadgetIcon.
    EXPECT_EQ(capture->GetFlags(), 2u | 8u);
    const IObjectiveCollectItems* collect = Objective(u"CollectItems")->GetObjectiveCollectItems();
    EXPECT_EQ(collect->GetItem(), Common(16, u"Tusk"));
    EXPECT_EQ(collect->GetSpecies(), Common(32, u"Pig"));
    // "0:45" is 45 seconds, held as 45000 milliseconds.
    EXPECT_EQ(collect->GetTimeComplete().low, 45000u);
    EXPECT_EQ(collect->GetTrigger(), Common(114, u"Bell"));
    const IObjectiveDefendPlacedGadget* defend = Objective(u"DefendPlacedGadget")->GetObjectiveDefendPlacedGadget();
    EXPECT_EQ(defend->GetFlags(), 2u);
    ASSERT_EQ(defend->GetGadgetCount(), 1u);
    EXPECT_EQ(defend->GetGadget(0), Common(75, u"Gate"));
    // The spawned gadgets are a single reference plus a count, while the placed ones are a list;
    // that is why GetGadget takes no index here but does two lines up.
    EXPECT_EQ(Objective(u"DefendSpawnedGadget")->GetObjectiveDefendSpawnedGadgets()->GetGadget(), Common(76, u"Cart"));
    EXPECT_EQ(Objective(u"DefendSpawnedGadget")->GetObjectiveDefendSpawnedGadgets()->GetCount(), 2);
    EXPECT_EQ(Objective(u"DestroySpawnedGadget")->GetObjectiveDestroySpawnedGadgets()->GetGadget(), Common(76, u"Cart"));
    // The element has no Gadget inside. The record is there all the same, with an empty list, so
    // the accessor does not return null.
    EXPECT_EQ(Objective(u"DestroyPlacedGadget")->GetObjectiveDestroyPlacedGadget()->GetGadgetCount(), 0u);
    const IObjectiveEventStatus* status = Objective(u"EventStatus")->GetObjectiveEventStatus();
    ASSERT_EQ(status->GetEventCount(), 2u);
    EXPECT_EQ(status->GetEvent(1), Common(70, u"Quiet"));
    EXPECT_EQ(status->GetFlags(), 2u);
    EXPECT_EQ(Objective(u"Intimidate")->GetObjectiveIntimidate()->GetGoalType(), 2u);
    EXPECT_EQ(Objective(u"Intimidate")->GetObjectiveIntimidate()->GetTeam(), Common(111, u"Red"));
    // An objective that names no creatures has a null list, whereas the Cull objective below has
    // one. Callers must test the pointer before they read its entries.
    EXPECT_EQ(Objective(u"Intimidate")->GetObjectiveIntimidate()->GetSpawnList(), nullptr);
    EXPECT_EQ(Objective(u"IntimidateScaled")->GetObjectiveIntimidateScaled()->GetGoalType(), 4u);  // the default
    EXPECT_EQ(Objective(u"RepairPlacedGadget")->GetObjectiveRepairPlacedGadget()->GetFlags(), 1u);
    const IObjectiveTimer* timer = Objective(u"Timer")->GetObjectiveTimer();
    // "2:00" is 2 * 60 * 1000 = 120000 milliseconds. The trigger inside has a time of its own,
    // "0:30" or 30000, separate from the objective's.
    EXPECT_EQ(timer->GetTime().low, 120000u);
    ASSERT_EQ(timer->GetTriggerCount(), 1u);
    EXPECT_EQ(timer->GetTrigger(0)->GetName(), Common(114, u"Bell"));
    EXPECT_EQ(timer->GetTrigger(0)->GetTime().low, 30000u);
    EXPECT_EQ(Objective(u"WvwHold")->GetObjectiveWvwHold()->GetWvwObjective(), Common(40, u"Keep"));
    EXPECT_EQ(Objective(u"WvwUpgrade")->GetObjectiveWvwUpgrade()->GetUpgradeLine(), Common(42, u"Walls"));
    const IObjectiveCull* cull = Objective(u"Cull")->GetObjectiveCull();
    ASSERT_NE(cull->GetSpawnList(), nullptr);
    // Asserted, because entry 1 is read on the next line. The lists are plain records with public
    // fields, so the references are compared through m_ptr and not through an accessor.
    ASSERT_EQ(cull->GetSpawnList()->m_Spawn.m_count, 2u);
    EXPECT_EQ(cull->GetSpawnList()->m_Spawn.m_data[1].m_ptr, Common(105, u"Wolf"));
    EXPECT_EQ(cull->GetSpawnList()->m_TextName, 82u);
}

// The creatures an objective counts: the record of its own Type, the other
// lists null.
TEST_F(ContentObjectiveTest, CreatureListsFollowTheObjectivesType) {
    // The Type attribute says FamilyGroup and only that list may answer. The three others have to
    // be null even though their accessors exist, since the single target is read as the class that
    // the type calls for.
    const IObjectiveBreakMorale* morale = Objective(u"BreakMorale")->GetObjectiveBreakMorale();
    EXPECT_EQ(morale->GetType(), 1u);
    EXPECT_EQ(morale->GetCount(), 2);
    ASSERT_NE(morale->GetFamilyGroup(), nullptr);
    EXPECT_EQ(morale->GetFamilyGroup()->m_Name.m_ptr, Common(73, u"Wild"));
    EXPECT_EQ(morale->GetFamily(), nullptr);
    EXPECT_EQ(morale->GetSpawnList(), nullptr);
    EXPECT_EQ(morale->GetSpeciesList(), nullptr);

    const IObjectiveCountKillsEnemy* kills = Objective(u"CountKillsEnemy")->GetObjectiveCountKillsEnemy();
    EXPECT_EQ(kills->GetType(), 4u);
    ASSERT_NE(kills->GetTeamList(), nullptr);
    ASSERT_EQ(kills->GetTeamList()->m_Team.m_count, 1u);
    EXPECT_EQ(kills->GetTeamList()->m_Team.m_data[0].m_ptr, Common(111, u"Red"));
    // The name text sits beside the teams inside the PlayerTeam element and belongs to the list,
    // not to one team in it.
    EXPECT_EQ(kills->GetTeamList()->m_TextName, 81u);
    EXPECT_EQ(kills->GetSpawnList(), nullptr);
    EXPECT_EQ(kills->GetFamily(), nullptr);
    EXPECT_EQ(kills->GetTriggerForceComplete(), Common(114, u"Gong"));
    // The spawns carried over are a list apart from the creatures chosen by Type: there is one
    // here although GetSpawnList above is null.
    ASSERT_EQ(kills->GetCarryOverSpawnCount(), 1u);
    EXPECT_EQ(kills->GetCarryOverSpawn(0), Common(105, u"Boar"));

    const IObjectiveEscort* escort = Objective(u"Escort")->GetObjectiveEscort();
    EXPECT_EQ(escort->GetTripwire(), Common(115, u"Line"));
    ASSERT_NE(escort->GetSpeciesList(), nullptr);
    // The document nests Species in Species: the outer element is the list, the inner one an entry
    // that names the definition.
    EXPECT_EQ(escort->GetSpeciesList()->m_Species.m_data[0].m_ptr, Common(32, u"Pig"));
    EXPECT_EQ(escort->GetSpawnList(), nullptr);

    const IObjectiveTripwire* tripwire = Objective(u"Tripwire")->GetObjectiveTripwire();
    EXPECT_EQ(tripwire->GetType(), uint32_t(OBJECTIVE_TRIPWIRE_TYPE_FAMILY));
    EXPECT_EQ(tripwire->GetTripwire(), Common(115, u"Line"));
    ASSERT_NE(tripwire->GetFamily(), nullptr);
    // A family record is only a reference to the definition, so the comparison goes one step
    // further, through m_Name. GetTargetTextName takes the same step to reach the text.
    EXPECT_EQ(tripwire->GetFamily()->m_Name.m_ptr, Common(72, u"Beasts"));
    EXPECT_EQ(tripwire->GetFamilyGroup(), nullptr);
}

// The display name of a tripwire's target, by its Type.
TEST(ContentEventDef, TripwiresNameTheirTarget) {
    // Four different numbers, so that a branch which reads the wrong kind of target gives a wrong
    // text instead of passing. The two lists hold the text themselves; the family and the group
    // need two objects each, the definition with the text and the record that refers to it.
    CSpawnList spawns{};
    spawns.m_TextName = 91;
    CSpeciesList species{};
    species.m_TextName = 92;
    CFamilyDef familyDef{};
    familyDef.m_TextName = 93;
    CFamilyGroupDef groupDef{};
    groupDef.m_TextName = 94;
    CFamily family{};
    family.m_Name.m_ptr = &familyDef;
    CFamilyGroup group{};
    group.m_Name.m_ptr = &groupDef;
    // The target is untyped, so a row must pair each type with an object of the class which that
    // type is cast to. The two null rows cover a list and a family, which take different paths to
    // their 0.
    const struct {
        uint32_t type;
        const void* target;
        uint32_t text;
    } cases[] = {
        {OBJECTIVE_TRIPWIRE_TYPE_SPAWN, &spawns, 91},
        {OBJECTIVE_TRIPWIRE_TYPE_SPECIES, &species, 92},
        {OBJECTIVE_TRIPWIRE_TYPE_FAMILY, &family, 93},
        {OBJECTIVE_TRIPWIRE_TYPE_FAMILY_GROUP, &group, 94},
        {OBJECTIVE_TRIPWIRE_TYPE_SPAWN, nullptr, 0},  // no list written
        {OBJECTIVE_TRIPWIRE_TYPE_FAMILY, nullptr, 0},
    };
    CAssertCatcher asserts;
    for (const auto& c : cases) {
        CObjectiveTripwire tripwire{};
        tripwire.m_Type = c.type;
        tripwire.m_Target = c.target;
        EXPECT_EQ(tripwire.GetTargetTextName(), c.text) << c.type;
    }
    // Read before the invalid type below, which adds its own assertion to the same catcher. A
    // missing target is therefore an ordinary case and not a reported one.
    EXPECT_EQ(asserts.Count(), 0u);
    CObjectiveTripwire beyond{};
    // The first value past the valid types. The target is a real list, so the 0 comes from the
    // unknown type and not from a null pointer.
    beyond.m_Type = OBJECTIVE_TRIPWIRE_TYPES;
    beyond.m_Target = &spawns;
    EXPECT_EQ(beyond.GetTargetTextName(), 0u);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"No valid case for switch variable 'm_type'"});
}

// --- Progress --------------------------------------------------------------

TEST_F(ContentEventDefTest, ProgressAnswersTheRecordOfItsDataType) {
    // Just one of the three flags is true in each row, so every accessor is also checked for
    // staying null. The last column counts only where counter is true; the zeros of the first two
    // rows are never compared.
    const struct {
        const char16_t* name;
        uint32_t dataType, displayType;
        bool bit, bitMask, counter;
        int32_t valueMax;
    } cases[] = {
        {u"Sighted", PROGRESS_DATA_TYPE_BIT, 2, true, false, false, 0},
        {u"Chests", PROGRESS_DATA_TYPE_BIT_MASK, 3, false, true, false, 0},
        {u"Kills", PROGRESS_DATA_TYPE_COUNTER, 0, false, false, true, 100},
        {u"Best", PROGRESS_DATA_TYPE_MAXIMUM, 1, false, false, true, 9},  // the counter's record
    };
    for (const auto& c : cases) {
        const auto* progress = Find<IProgressDef>(26, c.name);
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->GetDataType(), c.dataType);
        EXPECT_EQ(progress->GetDisplayType(), c.displayType);
        EXPECT_EQ(progress->GetProgressBit() != nullptr, c.bit) << c.dataType;
        EXPECT_EQ(progress->GetProgressBitMask() != nullptr, c.bitMask) << c.dataType;
        // An ASSERT where the two above are EXPECTs, since the next lines dereference the counter
        // when the row says there is one.
        ASSERT_EQ(progress->GetProgressCounter() != nullptr, c.counter) << c.dataType;
        if (c.counter) {
            EXPECT_EQ(progress->GetProgressCounter()->GetValueMax(), c.valueMax);
        }
    }
    const auto* seen = Find<IProgressDef>(26, u"Sighted");
    EXPECT_EQ(seen->GetDataId(), 1u);
    // Daily, Weekly and Web set one bit each: 1 | 4 | 0x400 is 0x405.
    EXPECT_EQ(seen->GetLifetime(), 1u | 4u | 0x400u);
    EXPECT_EQ(seen->GetCategory(), Def(91, u"Story"));
    ASSERT_EQ(seen->GetProgressBit()->GetParamCount(), 1u);
    // This array accessor gives the parameters without their class, so the entry is cast to
    // CParamValue before its integer can be read. The value 2 is the Chapter that the category
    // Story declares.
    const auto* param = static_cast<const CParamValue*>(seen->GetProgressBit()->GetParamArray()[0]);
    EXPECT_EQ(param->GetInteger(), 2);
    const IProgressBitMask* chests = Find<IProgressDef>(26, u"Chests")->GetProgressBitMask();
    EXPECT_EQ(chests->GetCompleteCount(), 2);
    ASSERT_EQ(chests->GetBitCount(), 2u);
    EXPECT_EQ(EventTestText(chests->GetBit(1)->GetName()), u"Second");
    EXPECT_EQ(chests->GetBit(1)->GetParamCount(), 1u);
    // data1 is the first group of the GUID's text, eight hexadecimal digits, so "22222222-..."
    // reads as 0x22222222. The fixtures give each family of records a first group of its own,
    // which makes this one field enough to tell them apart.
    EXPECT_EQ(chests->GetBit(0)->GetGuid()->data1, 0x22222222u);
    const auto* story = Find<IProgressCategoryDef>(91, u"Story");
    ASSERT_EQ(story->GetParamDefCount(), 1u);
    EXPECT_EQ(EventTestText(static_cast<const CParamDeclare*>(story->GetParamDefArray()[0])->GetKey()), u"Chapter");
    EXPECT_EQ(Find<IProgressDef>(26, u"Kills")->GetCategory(), nullptr);
}

// --- Task regions ----------------------------------------------------------

TEST_F(ContentEventDefTest, TaskRegionsHoldTheirSubRegions) {
    const auto* farm = Find<ITaskRegionDef>(110, u"Farm");
    ASSERT_NE(farm, nullptr);
    EXPECT_EQ(farm->GetTaskRegionLocation(), Location(u"Field"));
    EXPECT_EQ(farm->GetTextScoutTalk(), 62u);
    // The word "True" in the document reads as the number 1.
    EXPECT_EQ(farm->GetHidden(), 1u);
    ASSERT_EQ(farm->GetTaskSubRegionCount(), 1u);
    const ITaskSubRegion* north = farm->GetTaskSubRegion(0);
    // Built like an event objective's name, with the region in place of the event. The likeness
    // ends there: the last test on composite names shows that a sub-region cannot be looked up by
    // it.
    EXPECT_EQ(EventTestText(north->GetName()), u"Test.Events.Farm:North");
    EXPECT_EQ(north->GetGuid()->data1, 0x33333333u);
    // The region and the sub-region share Field, and the marker uses Spot, so taking the marker
    // for the area would be noticed.
    EXPECT_EQ(north->GetTaskSubRegionLocation(), Location(u"Field"));
    EXPECT_EQ(north->GetMarkerLocation(), Location(u"Spot"));
    EXPECT_EQ(north->GetRenownNpc().m_full.m_str, nullptr);  // a placed character: not held
    EXPECT_EQ(north->GetMailRegionComplete(), nullptr);
    EXPECT_EQ(north->GetTextParticipation(), 63u);
    ASSERT_EQ(north->GetEventOverrideCount(), 1u);
    const ITaskSubRegionEventOverride* fair = north->GetEventOverride(0);
    EXPECT_EQ(fair->GetName(), Def(70, u"Fair"));
    // Participation, success and fail are 1, 2 and 3, all different, so that swapped fields fail.
    EXPECT_EQ(fair->GetParticipation(), 1);
    EXPECT_EQ(fair->GetSuccess(), 2);
    EXPECT_EQ(fair->GetFail(), 3);
    // A sub-region holds the same kind of objective record as an event, so its details are reached
    // in the same two steps: the kind's accessor, then the field.
    EXPECT_EQ(north->GetObjective()->GetObjectiveInteractWithGadget()->GetCount(), 3);
    // Placed gadgets, spawns, spawned gadgets and species are four separate lists, each with a
    // target and its renown. One entry of each is enough to show that the elements end up in their
    // own list.
    EXPECT_EQ(north->GetTaskSubRegion_PlacedGadget(0)->GetName(), Def(75, u"Gate"));
    EXPECT_EQ(north->GetTaskSubRegion_PlacedGadget(0)->GetRenown(), 5);
    EXPECT_EQ(north->GetTaskSubRegion_Spawn(0)->GetName(), Def(105, u"Boar"));
    EXPECT_EQ(north->GetTaskSubRegion_SpawnedGadget(0)->GetName(), Def(76, u"Cart"));
    EXPECT_EQ(north->GetTaskSubRegion_Species(0)->GetRenown(), 8);
    const ITaskSubRegionCommonDef* common = north->GetCommonSubRegion();
    // Compared as a pointer: the sub-region refers to the common definition and holds no copy, so
    // the level, flags and text read below are those of the one shared record.
    ASSERT_EQ(common, Def(35, u"Farming"));
    EXPECT_EQ(common->GetDataId(), 6u);
    EXPECT_EQ(common->GetFlags(), 1u);
    EXPECT_EQ(common->GetLevel(), 4);
    EXPECT_EQ(common->GetTextObjective(), 61u);
}

// --- Triggers, tripwires, counters, timers, conditions, paths --------------

TEST_F(ContentEventDefTest, TheMachineryReadsItsFieldsAndDefaults) {
    EXPECT_EQ(Find<ITriggerDef>(114, u"Bell")->GetType(), 1u);  // Pulse by default
    EXPECT_EQ(Find<ITriggerDef>(114, u"Gong")->GetType(), 0u);
    const auto* line = Find<ITripwireDef>(115, u"Line");
    EXPECT_EQ(line->GetCamera(), nullptr);
    ASSERT_NE(line->GetLocation(), nullptr);
    // The tripwire's location is written in place and has no name to be found by, so it can be
    // reached only through the tripwire. Its centre works like that of a named location.
    EventTestExpectPoint(line->GetLocation()->GetCenter(), 1, 2, 3);
    EXPECT_EQ(line->GetScript()->GetName(), Def(101, u"Games"));

    const auto* crowd = Find<ICounterDef>(62, u"Crowd");
    EXPECT_EQ(crowd->GetMax(), 10);
    EXPECT_EQ(crowd->GetMin(), -2);
    EXPECT_EQ(crowd->GetStart(), 1);
    ASSERT_EQ(crowd->GetSituationIncrementCount(), 1u);
    EXPECT_EQ(crowd->GetSituationIncrement(0)->GetStepValue(), 2);
    EXPECT_EQ(crowd->GetSituationIncrement(0)->GetName(), Def(103, u"Seen"));
    // The parameter belongs to this one increment. The decrement and the reset name the same
    // situation and are written without one.
    EXPECT_EQ(crowd->GetSituationIncrement(0)->GetParamCount(), 1u);
    EXPECT_EQ(crowd->GetSituationDecrementCount(), 1u);
    EXPECT_EQ(crowd->GetSituationResetCount(), 1u);
    EXPECT_EQ(crowd->GetTrigger(0)->GetName(), Def(114, u"Bell"));
    // A counter's trigger has a plain number as its value, so "9" stays 9. A timer's trigger,
    // further down, has a time, so "0:30" becomes 30000. The two accessors share a name but not a
    // unit.
    EXPECT_EQ(crowd->GetTrigger(0)->GetValue(), 9);

    const auto* clock = Find<ITimerDef>(112, u"Clock");
    EXPECT_EQ(clock->GetType(), 0u);  // Countup by default
    EXPECT_EQ(clock->GetStart().low, 10000u);
    EXPECT_EQ(clock->GetStop().low, 60000u);
    EXPECT_EQ(clock->GetTrigger(0)->GetName(), Def(114, u"Gong"));
    EXPECT_EQ(clock->GetTrigger(0)->GetValue().low, 30000u);
    EXPECT_EQ(Find<ITimerDef>(112, u"Down")->GetType(), 1u);

    EXPECT_EQ(Find<IConditionDef>(58, u"IsDay")->GetParamDefCount(), 1u);
    const auto* fee = Find<ICostFunctionDef>(61, u"Fee");
    // Karma is 1 among the cost types but 2 among the reward types in the test of events. The
    // enumerations are separate, so a number from one must not be used with the other.
    EXPECT_EQ(fee->GetType(), 1u);
    EXPECT_EQ(EventTestText(fee->GetParamDef(0)->GetKey()), u"Amount");

    const auto* road = Find<IPathDef>(89, u"Road");
    ASSERT_EQ(road->GetPointsCount(), 2u);
    // In Points="1,2,3 4,5,6" commas part the values and spaces the points, so index 1 is (4, 5,
    // 6) and its last value is 6.
    EXPECT_EQ(road->GetPoints(1).v[2], 6.0f);
    EXPECT_EQ(road->GetPointsArray()[0].v[0], 1.0f);
    EXPECT_EQ(road->GetMovingPlatform(), Def(75, u"Gate"));
    const auto* track = Find<IRailDef>(98, u"Track");
    EXPECT_EQ(track->GetSpeed(), 7);
    ASSERT_EQ(track->GetPointCount(), 2u);
    EXPECT_EQ(track->GetPoint(0)->GetFacing().v[1], 1.0f);
    EXPECT_EQ(track->GetPoint(0)->GetTimeMsOverride(), 40);
    EXPECT_EQ(track->GetPoint(0)->GetSpeedOverride(), 3);
    // The second Point element is empty. It still counts as a point, and its position is read as
    // 0.
    EXPECT_EQ(track->GetPoint(1)->GetPosition().v[0], 0.0f);

    // An index past the points is the caller's fault: reported, read as the origin.
    CAssertCatcher asserts;
    // The road has two points, so 2 is the first index past them.
    EventTestExpectPoint(road->GetPoints(2), 0, 0, 0);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"index < m_count"});
}

// --- Quests ----------------------------------------------------------------

const char* const s_questTestCommon =
    "<MapDef Name=\"Town\" DataId=\"5\" Type=\"Public\"/><SectorDef Name=\"Meadow\" DataId=\"3\"/>"
    "<ItemDef Name=\"Tusk\" DataId=\"1\" Type=\"Trophy\" Rarity=\"Basic\"><Trophy/></ItemDef>"
    "<QuestDef Name=\"Hunt\" DataId=\"2\" Flags=\"LastQuest\" Level=\"7\">"
    "<ItemReward Item=\"Tusk\" Type=\"Selection\"/>"
    "<Goal Name=\"Woods\" Id=\"1\" Map=\"Town\" Guid=\"55555555-0000-0000-0000-000000000001\">"
    "<Step Name=\"Track\" Id=\"1\" Guid=\"55555555-0000-0000-0000-000000000002\"/>"
    "<Step Name=\"Grow\" Id=\"2\" Guid=\"55555555-0000-0000-0000-000000000003\" ObjectiveType=\"LevelUp\""
    " Flags=\"Hidden NoUi\" Sector=\"Meadow\"><ObjectiveLevelUp Level=\"10\" TimeMin=\"0:30\" TimeMax=\"1:00\"/>"
    "<StepTrophy Name=\"Tusk\"/></Step></Goal>"
    "<Goal Id=\"2\" Map=\"Town\"><Step Name=\"Lost\" Guid=\"55555555-0000-0000-0000-000000000004\"/></Goal></QuestDef>";

// Goes into the map pool, in a namespace of its own, so it refers to the common pool's map by the
// full name "Test.Quests.Town". Its quest, goal and step are all named, which gives the step a
// composite name that only this pool holds.
const char* const s_questTestMap =
    "<QuestDef Name=\"Errand\" DataId=\"3\"><Goal Name=\"Shop\" Map=\"Test.Quests.Town\">"
    "<Step Name=\"Buy\" Guid=\"66666666-0000-0000-0000-000000000001\"/></Goal></QuestDef>";

// A common pool and a map pool read on top of it, with one quest in each, so that lookups can be
// tried with either pool alone and with both.
class ContentQuestDefTest : public testing::Test {
protected:
    void SetUp() override {
        CDocuments common, map;
        common.Add(u"Test.Quests", FixtureDoc("Test.Quests", s_questTestCommon));
        map.Add(u"Test.Map", FixtureDoc("Test.Map", s_questTestMap));
        m_common = FixtureParseSchema(common);
        // The common pool has to be complete by now, because this parse takes it to resolve the
        // reference to Town.
        m_map = FixtureParseSchema(map, m_common.get());
        // Null if the quest is not found. SetUp does not check this, so the tests assert the
        // pointer before they use it.
        m_hunt = static_cast<const IQuestDef*>(
            m_common->FindTyped(27, CStrPtr::Make(u"Test.Quests"), CStrPtr::Make(u"Hunt")));
        m_errand = static_cast<const IQuestDef*>(
            m_map->FindTyped(27, CStrPtr::Make(u"Test.Map"), CStrPtr::Make(u"Errand")));
    }

    CLogCatcher m_log;
    // The order matters: members are destroyed in reverse, so the map pool goes before the common
    // pool that its definitions refer to.
    std::unique_ptr<CPool> m_common, m_map;
    const IQuestDef* m_hunt = nullptr;
    const IQuestDef* m_errand = nullptr;
};

// m_log listens through both parses of SetUp, so the single line expected here also shows that the
// map document gives no error.
TEST_F(ContentQuestDefTest, StepsAreNamedByTheirQuestAndGoal) {
    // A goal without a name leaves its steps one enclosing name short.
    EXPECT_EQ(m_log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Content: Quest step name could not be parsed 'Hunt' 'Lost' (ns='Test.Quests')"});
    ASSERT_NE(m_hunt, nullptr);
    EXPECT_EQ(m_hunt->GetDataId(), 2u);
    EXPECT_EQ(m_hunt->GetFlags(), 1u);
    ASSERT_EQ(m_hunt->GetItemRewardCount(), 1u);
    EXPECT_EQ(m_hunt->GetItemReward(0)->GetCount(), 1);  // the defaults
    EXPECT_EQ(m_hunt->GetItemReward(0)->GetProfession(), 10u);
    ASSERT_EQ(m_hunt->GetGoalCount(), 2u);
    const IQuestGoal* woods = m_hunt->GetGoal(0);
    EXPECT_EQ(EventTestText(woods->GetName()), u"Test.Quests.Hunt:Woods");
    // The goal refers to the definition of Town, and the function answers with that map's DataId,
    // 5, not with the goal's own Id of 1.
    EXPECT_EQ(ContentQuestGoalMapId(woods), 5u);
    EXPECT_EQ(m_hunt->GetGoal(1)->GetName().m_str, nullptr);
    // A step's name has two colons, so its own part begins after the second. The third row is the
    // step in the goal without a name: both of its names are null, while its other fields are read
    // as usual. Naming fails for the name alone and does not discard the step.
    const struct {
        uint32_t goal, step;
        const char16_t* name;
        const char16_t* own;
        uint32_t objectiveType, flags;
    } cases[] = {
        {0, 0, u"Test.Quests.Hunt:Woods:Track", u"Track", OBJECTIVE_TYPE_MANUAL, 0},  // the default kind
        {0, 1, u"Test.Quests.Hunt:Woods:Grow", u"Grow", OBJECTIVE_TYPE_LEVEL_UP, 2u | QUEST_STEP_FLAG_NO_UI},
        {1, 0, nullptr, nullptr, OBJECTIVE_TYPE_MANUAL, 0},
    };
    for (const auto& c : cases) {
        const IQuestStep* step = m_hunt->GetGoal(c.goal)->GetStep(c.step);
        EXPECT_EQ(FixtureWide(step->GetName().m_str), FixtureWide(c.name));
        EXPECT_EQ(FixtureWide(step->GetShortName().m_str), FixtureWide(c.own));
        EXPECT_EQ(step->GetObjectiveType(), c.objectiveType);
        EXPECT_EQ(step->GetFlags(), c.flags);
        // Holds for the unnamed step too, so the goal cannot have been found by way of the step's
        // name.
        EXPECT_EQ(ContentQuestStepGoal(m_hunt, step), m_hunt->GetGoal(c.goal));
    }
    const IQuestStep* grow = woods->GetStep(1);
    EXPECT_EQ(grow->GetObjectiveLevelUp()->GetLevel(), 10);
    EXPECT_EQ(grow->GetObjectiveLevelUp()->GetTimeMin().low, 30000u);
    EXPECT_EQ(grow->GetSector(), m_common->FindTyped(29, CStrPtr::Make(u"Test.Quests"), CStrPtr::Make(u"Meadow")));
    ASSERT_EQ(grow->GetStepTrophyCount(), 1u);
    EXPECT_NE(grow->GetStepTrophy(0), nullptr);
    // Track has no ObjectiveType and takes the manual default, so it has no level-up record. Only
    // a step of the matching kind may be asked for one without a null check.
    EXPECT_EQ(woods->GetStep(0)->GetObjectiveLevelUp(), nullptr);
}

// A step's composite name maps to its GUID in the pool it was read into:
// found there, and from a map pool over that common pool.
TEST_F(ContentQuestDefTest, StepsAreFoundByTheirCompositeName) {
    // Stops the test here, because the table below dereferences both quests while it is being
    // built.
    ASSERT_TRUE(m_hunt && m_errand);
    EXPECT_EQ(EventTestText(m_common->FindComposite(CStrPtr::Make(u"Test.Quests.Hunt:Woods:Grow"))),
              u"55555555-0000-0000-0000-000000000003");
    // The fourth row shows that a map pool's table holds the names of its own documents only, not
    // those of the pool beneath it, so callers have to pass both pools. The last row tries the
    // name that the step of the unnamed goal would have with an empty middle part; it was never
    // entered, so nothing is found.
    const struct {
        const CPool* common;
        const CPool* map;
        const char16_t* name;
        const IQuestStep* step;
    } cases[] = {
        {m_common.get(), nullptr, u"Test.Quests.Hunt:Woods:Track", m_hunt->GetGoal(0)->GetStep(0)},
        {m_common.get(), m_map.get(), u"Test.Quests.Hunt:Woods:Grow", m_hunt->GetGoal(0)->GetStep(1)},
        {m_common.get(), m_map.get(), u"Test.Map.Errand:Shop:Buy", m_errand->GetGoal(0)->GetStep(0)},
        {nullptr, m_map.get(), u"Test.Quests.Hunt:Woods:Track", nullptr},
        {m_common.get(), m_map.get(), u"Test.Quests.Hunt:Woods", nullptr},  // a goal: no composite
        {m_common.get(), m_map.get(), u"Test.Quests.Hunt::Lost", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContentQuestStepFind(c.common, c.map, CStrPtr::Make(c.name)), c.step) << EventTestNarrow(c.name);
    // A step's name is no event objective's.
    EXPECT_EQ(ContentEventObjectiveFind(m_common.get(), m_map.get(), CStrPtr::Make(u"Test.Map.Errand:Shop:Buy")),
              nullptr);
}

// --- Composite names -------------------------------------------------------

TEST(ContentEventDef, CompositeNamesGiveTheRecordsOwnName) {
    // With 1 the quest step gives "Goal:Step": only the leading colons are counted, and later ones
    // stay in the result. The caller thus has to know the kind of record, 1 for objectives and 2
    // for steps. A name that ends with its colon gives an empty text, and 0 gives the whole name
    // back.
    const struct {
        const char16_t* name;
        unsigned enclosing;
        const char16_t* own;
    } cases[] = {
        {u"Ns.Event:Objective", 1, u"Objective"},
        {u"Ns.Quest:Goal:Step", 2, u"Step"},
        {u"Ns.Quest:Goal:Step", 1, u"Goal:Step"},
        {u"Ns.Event:", 1, u""},
        {u"Ns.Event:Objective", 2, nullptr},  // too few colons
        {u"Ns.Event", 1, nullptr},
        {nullptr, 1, nullptr},
        {u"Ns.Event:Objective", 0, u"Ns.Event:Objective"},
    };
    for (const auto& c : cases) {
        const CStrPtr own = ContentCompositeShortName(CStrPtr::Make(c.name), c.enclosing);
        EXPECT_EQ(FixtureWide(own.m_str), FixtureWide(c.own)) << c.enclosing;
        // The result begins inside another text, so it must carry a hash of its own, the same as
        // if the short name had been made separately. A null result has the hash 0.
        EXPECT_EQ(own.m_hash, c.own ? CStrPtr::Make(c.own).m_hash : 0u);
    }
}

// An objective's composite name maps to its GUID in the pool it was read
// into: found there, and from a map pool over that common pool.
TEST_F(ContentEventDefTest, ObjectivesAreFoundByTheirCompositeName) {
    // The event writes its location in place, which gives its objective a complete name. Had it
    // named a location by attribute, as Quiet does, Win would have no composite name and could not
    // be found.
    CDocuments documents;
    documents.Add(u"Test.Map", FixtureDoc("Test.Map", "<EventDef Name=\"Local\"><Location Type=\"Point\"/>"
                                                      "<EventObjective Name=\"Win\" RequirementType=\"Required\""
                                                      " Guid=\"44444444-0000-0000-0000-000000000001\">"
                                                      "<Objective Type=\"Manual\"/></EventObjective></EventDef>"));
    CLogCatcher log;
    // Refers into m_pool. As a local it is destroyed at the end of the test, before the fixture's
    // pool.
    const std::unique_ptr<CPool> map = FixtureParseSchema(documents, m_pool.get());
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    const IEventDef* fair = Find<IEventDef>(70, u"Fair");
    const auto* local = static_cast<const IEventDef*>(map->FindTyped(70, CStrPtr::Make(u"Test.Map"), CStrPtr::Make(u"Local")));
    // Needed before the table, which dereferences local while it is built.
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(EventTestText(m_pool->FindComposite(CStrPtr::Make(u"Test.Events.Fair:Ring"))),
              u"11111111-0000-0000-0000-000000000002");
    // Either pool may be null, and a name is found only if the pool that read it is among the two.
    // So Win is found with the map pool alone, while Hold is not. The results are compared as
    // pointers, so the search has to return the event's own objective. The last three rows are
    // names of the right shape that no table maps to an objective.
    const struct {
        const CPool* common;
        const CPool* map;
        const char16_t* name;
        const IEventObjective* objective;
    } cases[] = {
        {m_pool.get(), nullptr, u"Test.Events.Fair:Hold", fair->GetEventObjective(0)},
        {m_pool.get(), nullptr, u"Test.Events.Fair:Ring", fair->GetEventObjective(1)},
        {m_pool.get(), map.get(), u"Test.Events.Fair:Ring", fair->GetEventObjective(1)},
        {m_pool.get(), map.get(), u"Test.Map.Local:Win", local->GetEventObjective(0)},
        {nullptr, map.get(), u"Test.Map.Local:Win", local->GetEventObjective(0)},
        {nullptr, map.get(), u"Test.Events.Fair:Hold", nullptr},  // the common pool not given
        {m_pool.get(), map.get(), u"Test.Events.Fair:Nothing", nullptr},
        {m_pool.get(), map.get(), u"Test.Events.Quiet:Lost", nullptr},  // never named
        {m_pool.get(), map.get(), u"Test.Events.Farm:North", nullptr},  // sub-regions map to nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ContentEventObjectiveFind(c.common, c.map, CStrPtr::Make(c.name)), c.objective)
            << EventTestNarrow(c.name);
    }
    // The same variable serves both calls: the first leaves 0x44444444 in it, and the second has
    // to clear it. A caller may therefore reuse its GUID after a failed lookup without reading a
    // stale one.
    Guid guid{};
    EXPECT_EQ(ContentCompositeOwner(m_pool.get(), map.get(), CStrPtr::Make(u"Test.Map.Local:Win"), &guid), local);
    EXPECT_EQ(guid.data1, 0x44444444u);
    EXPECT_EQ(ContentCompositeOwner(m_pool.get(), map.get(), CStrPtr{}, &guid), nullptr);
    EXPECT_EQ(guid.data1, 0u);
}

// --- The demonstration content ---------------------------------------------

// The demonstration packs load without an error line; their event, quest
// and progress records are found through the content context.
TEST(ContentEventDemo, TheDemoEventQuestAndProgressLoad) {
    // Locals are destroyed in reverse order, so the packs go first and the thread's context last.
    // The catcher is made before the packs because loading them is what it has to listen to.
    CContentTestThreadContext thread;
    CLogCatcher log;
    const CContentTestBuiltPacks packs(KX_CONTENT_PACK_DEMO_DIR,
                                       std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/ContentKey.txt");
    // Asserted, since the rest of the test works on the context that the loaded packs provide. The
    // packs stay alive to the end of the test, and so do the definitions behind the pointers taken
    // below.
    ASSERT_TRUE(packs.Loaded());
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
    const CContext* context = CnContextGet();
    ASSERT_NE(context, nullptr);
    const CPool* common = context->GetCommonPool();
    // Names may contain spaces, as here; only colons part them. The objective's name has one colon
    // and the quest step's below has two, which is what the two kinds of lookup expect.
    const IEventObjective* crowd = ContentEventObjectiveFind(
        common, context->GetMapPool(), CStrPtr::Make(u"Kx2.Common.Event.Harvest Fair:Gather The Crowd"));
    ASSERT_NE(crowd, nullptr);
    EXPECT_EQ(crowd->GetObjective()->GetObjectiveCounter()->GetCountGoal(), 10);
    const IQuestStep* level = ContentQuestStepFind(
        common, context->GetMapPool(), CStrPtr::Make(u"Kx2.Common.Event.First Steps:Meet The Village:Reach Level Two"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetObjectiveType(), uint32_t(OBJECTIVE_TYPE_LEVEL_UP));
    // Looked up by type and DataId, here quest 1, while the step above was found by name. That
    // both lead to the same record is checked by asking this quest for the step's goal.
    const auto* quest = static_cast<const IQuestDef*>(context->FindByDataId(27, 1));
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(ContentQuestStepGoal(quest, level), quest->GetGoal(0));
    EXPECT_EQ(ContentQuestGoalMapId(ContentQuestLastStepGoal(quest)), 15u);
    const auto* visits = static_cast<const IProgressDef*>(context->FindByDataId(26, 1));
    ASSERT_NE(visits, nullptr);
    ASSERT_NE(visits->GetProgressCounter(), nullptr);
    EXPECT_EQ(visits->GetProgressCounter()->GetValueMax(), 5);
    // The context takes the full name as one text, where the pool calls above take the namespace
    // and the short name as two.
    const auto* objectives = static_cast<const IQuestGoalObjectivesDef*>(
        context->FindTyped(96, CStrPtr::Make(u"Kx2.Common.Event.First Steps Objectives")));
    ASSERT_NE(objectives, nullptr);
    EXPECT_EQ(objectives->GetQuest(), quest);
    const IObjectiveEventStatus* status = objectives->GetStep(0)->GetObjective()->GetObjectiveEventStatus();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetEvent(0), context->FindTyped(70, CStrPtr::Make(u"Kx2.Common.Event.Harvest Fair")));
}

// Records whose required fields are missing fail, with the field named;
// the definitions around them stay.
TEST(ContentEventDef, MissingRequiredFieldsFailTheirDefinition) {
    // A word that is not in the enumeration, "Cube", is reported like an attribute that is absent.
    // Where a nested record lacks its field, the line names the outermost definition: the
    // objective B has no RequirementType, but the EventDef A is what fails. The same goes for the
    // Escort without a Tripwire, three levels inside its QuestGoalObjectivesDef.
    const struct {
        const char* body;
        const char16_t* line;
    } cases[] = {
        {"<LocationDef Name=\"A\"/>", u"Content: Failure parsing LocationDef: 'Test.Bad.A' field: Type"},
        {"<LocationDef Name=\"A\" Type=\"Cube\"/>", u"Content: Failure parsing LocationDef: 'Test.Bad.A' field: Type"},
        {"<EventDef Name=\"A\"/>", u"Content: Failure parsing EventDef: 'Test.Bad.A' field: Location"},
        {"<EventDef Name=\"A\"><Location Type=\"Point\"/><EventObjective Name=\"B\"><Objective Type=\"Manual\"/>"
         "</EventObjective></EventDef>",
         u"Content: Failure parsing EventDef: 'Test.Bad.A' field: RequirementType"},
        {"<ProgressDef Name=\"A\" DataId=\"1\" DisplayType=\"Item\"/>",
         u"Content: Failure parsing ProgressDef: 'Test.Bad.A' field: DataType"},
        {"<CostFunctionDef Name=\"A\"/>", u"Content: Failure parsing CostFunctionDef: 'Test.Bad.A' field: Type"},
        {"<TaskSubRegionCommonDef Name=\"A\"/>",
         u"Content: Failure parsing TaskSubRegionCommonDef: 'Test.Bad.A' field: DataId"},
        {"<QuestGoalObjectivesDef Name=\"A\" Quest=\"Q\"><Step><Objective Type=\"Escort\"><Escort Type=\"Spawn\"/></Objective></Step>"
         "</QuestGoalObjectivesDef>",
         u"Content: Failure parsing QuestGoalObjectivesDef: 'Test.Bad.A' field: Tripwire"},
        {"<QuestGoalObjectivesDef Name=\"A\" Quest=\"Q\"><Step><Objective Type=\"Sleep\"/></Step>"
         "</QuestGoalObjectivesDef>",
         u"Content: Failure parsing QuestGoalObjectivesDef: 'Test.Bad.A' field: Type"},
    };
    for (const auto& c : cases) {
        CDocuments documents;
        // The trigger after each body is valid, so finding it later shows that the reader went on
        // past the failed definition.
        documents.Add(u"Test.Bad", FixtureDoc("Test.Bad", std::string(c.body) + "<TriggerDef Name=\"Kept\"/>"));
        CLogCatcher log;
        const std::unique_ptr<CPool> pool = FixtureParseSchema(documents);
        // Looks for the line among those logged and does not compare the whole list, so further
        // lines for the same body do no harm.
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, c.line)) << c.body;
        // GetNext takes the place to continue from in the cursor, so it has to start at 0 for each
        // type, as it does again in the loop below.
        uint32_t cursor = 0;
        EXPECT_NE(pool->GetNext(114, &cursor), nullptr) << c.body;
        // The types that the bodies try to define: location, event, progress, cost function,
        // common sub-region and quest goal objectives. All six are checked for every body, and
        // none may be left in the pool even in part. A new row with another kind of definition
        // needs its number added here, or its failure is proved by the log line alone.
        for (uint32_t type : {80u, 70u, 26u, 61u, 35u, 96u}) {
            cursor = 0;
            EXPECT_EQ(pool->GetNext(type, &cursor), nullptr) << c.body << " type " << type;
        }
    }
}

}  // namespace
