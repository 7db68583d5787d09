// Script, conversation, cinematic, scene, emote, biography, hint and mail
// definitions read from documents through the schema's own specs: fields,
// defaults, variants, references between the records, the accessors written
// by hand and the documents that must fail.

#include "Core/Basics/StrPtr.h"
#include "Core/Common/Guid.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentValue.h"
#include "Services/Token/Token.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Content;
using namespace ContentFixture;

namespace {

// Parses small XML documents held as string constants into a pool and reads the definitions back
// through their interfaces. ScriptTestParse builds the pool, ScriptTestFind looks a definition up
// by content type and short name, and the tests then walk from it through its nested records and
// references. Several tests share one document, so a change to a document has to be checked
// against each test that parses it. Enumeration words and flag words are expected as the plain
// numbers the getters return, and fields left out of a document as their defaults. The pool stays
// in a local of the test while its definitions are in use.
const char* const s_scriptTestNs = "Kx2.Test.Script";
// Both namespaces are spelled again as wide literals where the documents are added, and the first
// also in the prefix of ScriptTestFind and in the expected error lines. A rename has to reach all
// of them, or lookups miss.
const char* const s_scriptTestSharedNs = "Kx2.Test.Shared";

// The documents of the test namespace (and, when given, of the shared one)
// parsed under the schema's specs.
std::unique_ptr<CPool> ScriptTestParse(const std::string& body, const std::string& sharedBody = "") {
    // Holds the documents until the parse below has run, since the input is drawn from it.
    CDocuments documents;
    documents.Add(u"Kx2.Test.Script", FixtureDoc(s_scriptTestNs, body));
    // With no shared body the second namespace is not added at all, so a test can parse the first
    // one alone.
    if (!sharedBody.empty())
        documents.Add(u"Kx2.Test.Shared", FixtureDoc(s_scriptTestSharedNs, sharedBody));
    ContentParseInput input = documents.Input();
    // Null specs here and for the conditions make the parse use the schema's own specs, which are
    // the subject of these tests. Specs set by the fixture would test the parser on other
    // definitions instead.
    input.specs = nullptr;
    input.conditionSpec = nullptr;
    // The parse hands back a raw pointer and the caller becomes its owner. Definitions found in
    // the pool are plain pointers into it, so the returned owner has to be kept in a variable
    // while they are read.
    return std::unique_ptr<CPool>(ContentParseRun(input));
}

// A definition of the test namespace by its short name, as its interface.
template <class T>
const T* ScriptTestFind(const CPool& pool, uint32_t type, const char* shortName) {
    // The pool is searched by full name, so "Door" becomes "Kx2.Test.Script.Door". The loop below
    // widens one char at a time, which is right for ASCII names, the kind used here. A definition
    // of the shared namespace cannot be found through this prefix.
    std::u16string full = u"Kx2.Test.Script.";
    for (const char* c = shortName; *c; ++c)
        full += char16_t(*c);
    // The cast down from IContentDef is not checked at run time, so T has to be the interface that
    // belongs to the type number passed in. A null result stays null through the cast, which is
    // why callers assert on it before reading.
    return static_cast<const T*>(FixtureFind<IContentDef>(pool, type, full.c_str()));
}

// Turns the text into a string object, so that the expectations compare characters. Comparing the
// m_str pointers would compare addresses.
std::u16string ScriptTestText(CStrPtr text) {
    return FixtureWide(text.m_str);
}

// Content types as the pool knows them, given to ScriptTestFind together with the matching
// interface. They lie in the range 0 to 117 that the schema tool accepts for a definition. Nothing
// ties a number to its interface at compile time, so a new entry must be paired by hand.
enum : uint32_t {
    SCRIPT_TEST_CINEMATIC = 2,
    SCRIPT_TEST_EMOTE = 10,
    SCRIPT_TEST_HINT = 14,
    SCRIPT_TEST_LIMITED_CINEMATIC = 18,
    SCRIPT_TEST_MAIL = 19,
    SCRIPT_TEST_ACTION = 46,
    SCRIPT_TEST_CHATTER = 56,
    SCRIPT_TEST_CONVERSATION = 60,
    SCRIPT_TEST_FUNCTION = 74,
    SCRIPT_TEST_ANIMATION = 79,
    SCRIPT_TEST_MAD_LIB = 82,
    SCRIPT_TEST_MAD_LIB_PRESET = 83,
    SCRIPT_TEST_MAP_CINEMATIC = 85,
    SCRIPT_TEST_SCENE = 100,
    SCRIPT_TEST_SCRIPT = 101,
    SCRIPT_TEST_SITUATION = 103,
};

// --- Scripts ---------------------------------------------------------------

const char* const s_scriptTestDoor =
    "<ConditionDef Name=\"IsDay\"/>"
    "<SituationDef Name=\"Opened\"><ParamDef Key=\"By\" Type=\"String\"/>"
    "<ParamDef Key=\"Count\" Type=\"Integer\"/></SituationDef>"
    "<ActionDef Name=\"Say\" Flags=\"Instant OneShot\"><ParamDef Key=\"Line\" Type=\"Integer\"/></ActionDef>"
    "<ScriptDef Name=\"Door\" Type=\"Gadget\"><ParamDef Key=\"Speed\" Type=\"Number\"/>"
    "<Handler Name=\"OnOpen\" Type=\"Function\" ResumePolicy=\"RestartAction\" Flags=\"Master InterruptsScene\">"
    "<Function Name=\"Kx2.Test.Shared.Open\"/>"
    "<HandlerInterruptDisable Name=\"OnClose\"/><HandlerInterruptDisable Name=\"OnLock\"/>"
    "<Code><Loop Count=\"2\"><Branch><Condition Name=\"IsDay\"/>"
    "<Actions Break=\"True\"><Run Flags=\"Disabled\"><Execute>"
    "<Action Name=\"Say\"><Param Key=\"Line\" Type=\"Integer\" Value=\"5\"/></Action>"
    "<Action Name=\"Say\"/></Execute><Resume/></Run></Actions>"
    "<ActionsElse/></Branch></Loop></Code></Handler>"
    "<Handler Name=\"OnTouch\" Type=\"Manual\"/>"
    "<Handler Name=\"OnOpened\" Type=\"Situation\"><Situation Name=\"Opened\">"
    "<Param Key=\"Count\" Type=\"Integer\" Value=\"3\"/></Situation></Handler>"
    "</ScriptDef>";

// The OnOpen handler of the door script refers to this function by its full name, so a test that
// parses the door document passes this one as the shared body too.
const char* const s_scriptTestShared = "<FunctionDef Name=\"Open\" Type=\"Gadget\"><ParamDef Key=\"Door\" Type=\"Integer\"/></FunctionDef>";

// Follows the door script downwards: handler, code, loop, branch, run block, execute block,
// action, parameter. Counts are asserted before several of the indexed reads, so that a short list
// ends the test instead of leading to a null dereference.
TEST(ContentScriptDef, ScriptsHoldHandlersCodeAndActions) {
    const std::unique_ptr<CPool> pool = ScriptTestParse(s_scriptTestDoor, s_scriptTestShared);
    const auto* script = ScriptTestFind<IScriptDef>(*pool, SCRIPT_TEST_SCRIPT, "Door");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetType(), 2u);
    ASSERT_EQ(script->GetParamDefCount(), 1u);
    EXPECT_EQ(ScriptTestText(script->GetParamDef(0)->GetKey()), u"Speed");
    // The Type word of a parameter, "Number", becomes the content value type, the same constant a
    // keyframe's type is compared with further down.
    EXPECT_EQ(script->GetParamDef(0)->GetType(), uint32_t(CONTENT_TYPE_NUMBER));
    ASSERT_EQ(script->GetHandlerCount(), 3u);

    const IScriptHandler* open = script->GetHandler(0);
    // A handler's name is not kept as written. The attribute holds "OnOpen", and the getter
    // answers the script's full name, a colon and that word. The parameter keys and the disabled
    // interrupts come back just as the document has them.
    EXPECT_EQ(ScriptTestText(open->GetName()), u"Kx2.Test.Script.Door:OnOpen");
    EXPECT_EQ(open->GetResumePolicy(), 1u);
    // The words of a flags attribute are combined into one mask: "Master InterruptsScene" gives 8
    // | 4 = 12. The same holds for the other flag fields, for example 1 | 0x10 for the action
    // definition's "Instant OneShot".
    EXPECT_EQ(open->GetFlags(), 8u | 4u);
    ASSERT_EQ(open->GetHandlerInterruptDisableCount(), 2u);
    // Index 1 is the second HandlerInterruptDisable element, so repeated elements keep the order
    // of the document.
    EXPECT_EQ(ScriptTestText(open->GetHandlerInterruptDisable(1)), u"OnLock");
    // The function lives in another namespace and is named in full.
    const IFunctionDef* function = open->GetFunction()->GetName();
    // On a reference record GetName returns the definition referred to, not a text. The name as
    // text is one call further, on that definition.
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(ScriptTestText(function->GetFullName()), u"Kx2.Test.Shared.Open");
    EXPECT_EQ(function->GetType(), 2u);
    EXPECT_EQ(function->GetParamDefCount(), 1u);

    // From here each step goes to the first child of its kind: the Code element has one Loop, the
    // loop one Branch, and the branch one Actions element with one Run.
    const IScriptLoopBlock* loop = open->GetCode()->GetLoop(0);
    EXPECT_EQ(loop->GetCount(), 2);
    const IScriptBranchBlock* branch = loop->GetBranch(0);
    EXPECT_EQ(branch->GetConditions()->GetConditionCount(), 1u);
    EXPECT_EQ(ScriptTestText(branch->GetConditions()->GetCondition(0)->GetConditionDef()->GetName()), u"IsDay");
    EXPECT_EQ(branch->GetActions()->GetBreak(), 1u);
    // An empty element still makes a record. ActionsElse has neither attributes nor children, yet
    // it can be called and answers break 0 and no runs. The same goes for the empty Resume below,
    // which answers with no actions.
    EXPECT_EQ(branch->GetActionsElse()->GetBreak(), 0u);
    EXPECT_EQ(branch->GetActionsElse()->GetRunCount(), 0u);
    const IScriptRunBlock* run = branch->GetActions()->GetRun(0);
    EXPECT_EQ(run->GetFlags(), 1u);
    EXPECT_EQ(run->GetResume()->GetActionCount(), 0u);
    ASSERT_EQ(run->GetExecute()->GetActionCount(), 2u);
    const IAction* say = run->GetExecute()->GetAction(0);
    const IActionDef* sayDef = ScriptTestFind<IActionDef>(*pool, SCRIPT_TEST_ACTION, "Say");
    // Compares addresses: the action refers to the very definition held in the pool. Equal names
    // on two separate objects would not pass.
    EXPECT_EQ(say->GetName(), sayDef);
    EXPECT_EQ(sayDef->GetFlags(), 1u | 0x10u);
    EXPECT_EQ(sayDef->GetParamDefCount(), 1u);
    ASSERT_EQ(say->GetParamCount(), 1u);
    EXPECT_EQ(say->GetParam(0)->GetInteger(), 5);
    // The second Say passes no parameter, and its count is 0 although the definition declares one.
    // An action lists the parameters written for it and is not filled up from the definition.
    EXPECT_EQ(run->GetExecute()->GetAction(1)->GetParamCount(), 0u);

    // The manual handler keeps the default resume policy.
    EXPECT_EQ(script->GetHandler(1)->GetResumePolicy(), 3u);
    const ISituation* situation = script->GetHandler(2)->GetSituation();
    ASSERT_NE(situation, nullptr);
    EXPECT_EQ(situation->GetName(), ScriptTestFind<ISituationDef>(*pool, SCRIPT_TEST_SITUATION, "Opened"));
    EXPECT_EQ(situation->GetName()->GetParamDefCount(), 2u);
    // Opened declares By and then Count, while the handler gives Count alone. Parameter 0 is
    // therefore Count with its 3: the index runs over the parameters given, not over those
    // declared.
    EXPECT_EQ(situation->GetParam(0)->GetInteger(), 3);
}

// A handler's type is the tag that decides which alternative it carries. The getter of the
// alternative that matches answers a record and the other one null, and a manual handler has
// neither. Callers can therefore test the pointer in place of the type.
TEST(ContentScriptDef, AHandlerAnswersOnlyTheAlternativeOfItsType) {
    const std::unique_ptr<CPool> pool = ScriptTestParse(s_scriptTestDoor, s_scriptTestShared);
    const auto* script = ScriptTestFind<IScriptDef>(*pool, SCRIPT_TEST_SCRIPT, "Door");
    ASSERT_NE(script, nullptr);
    // The rows follow the handlers in the document: OnOpen of type Function (0), OnTouch of type
    // Manual (1) and OnOpened of type Situation (2). Handler index and type number agree just
    // because the handlers happen to stand in that order.
    const struct {
        uint32_t handler;
        uint32_t type;
        bool function;
        bool situation;
    } cases[] = {{0, 0, true, false}, {1, 1, false, false}, {2, 2, false, true}};
    for (const auto& c : cases) {
        const IScriptHandler* handler = script->GetHandler(c.handler);
        EXPECT_EQ(handler->GetType(), c.type);
        // The pointer is reduced to present or absent before the comparison. What the records
        // contain is covered by the test above.
        EXPECT_EQ(handler->GetFunction() != nullptr, c.function) << c.handler;
        EXPECT_EQ(handler->GetSituation() != nullptr, c.situation) << c.handler;
    }
}

// --- Conversations ---------------------------------------------------------

const char* const s_scriptTestGuard =
    "<LocationDef Name=\"Square\" Type=\"Point\"/><MapDef Name=\"Vault\" DataId=\"16\" Type=\"Instance\"/>"
    "<InstanceEntryDef Name=\"Cave\" DataId=\"1\" BindType=\"Gadget\" Type=\"Quest\" Instance=\"Vault\" Map=\"Vault\"/>"
    "<InstanceEntryDef Name=\"Crypt\" DataId=\"2\" BindType=\"Gadget\" Type=\"Quest\" Instance=\"Vault\" Map=\"Vault\"/>"
    "<CostFunctionDef Name=\"Gold\" Type=\"Coin\"/><SituationDef Name=\"Talked\"/><ActionDef Name=\"Nod\"/>"
    "<ConversationDef Name=\"Guard\" Type=\"Shared\" Compatibility=\"Gadget\" Flags=\"MapWide\""
    " OverrideLocation=\"Square\" ParticipationMode=\"Multi\">"
    "<State Name=\"Greet\" Flags=\"Start AutoExecute\" Timeout=\"1:30\" Id=\"1\" InstanceEntry=\"Cave\""
    " RepeatableInstanceEntry=\"Crypt\" OverrideSpeaker=\"Npc.Captain\">"
    "<TextLine Id=\"11\"/><TextOverrideSpeakerName Id=\"12\"/>"
    "<QuestInstanceEntry Name=\"Cave\"/><QuestInstanceEntry Name=\"Crypt\"/>"
    "<CostFunction Name=\"Gold\"><Param Key=\"Amount\" Type=\"Integer\" Value=\"3\"/></CostFunction>"
    "<Actions><Action Name=\"Nod\"/></Actions>"
    "<Transitions>"
    "<Transition Response=\"1\" TargetState=\"2\" SuccessState=\"3\" Flags=\"Default PayCost\">"
    "<TextResponse Id=\"13\"/><Condition Name=\"IsDay\"/>"
    "<Diplomacy Type=\"Bargain\" AttributeRequirement=\"Dominant\" ExpectedLevel=\"4\"/>"
    "<Situation Name=\"Talked\"/></Transition>"
    "<Transition Response=\"2\" Icon=\"Rebuke\"><Diplomacy/></Transition>"
    "<Transition Response=\"3\"/>"
    "<Transition Response=\"4\"><Diplomacy Type=\"None\" KarmaCost=\"5\"/></Transition>"
    "<Transition Response=\"5\"><Diplomacy Type=\"Intimidate\" KarmaCost=\"0\"/></Transition>"
    "</Transitions></State>"
    "<State Name=\"Bye\" ParticipationMode=\"Solo\" Aggregation=\"Vote\"/>"
    "<Transitions><Transition Response=\"9\"/></Transitions>"
    "</ConversationDef>"
    "<ConditionDef Name=\"IsDay\"/>"
    "<ConversationDef Name=\"Bench\" Type=\"Instanced\" Compatibility=\"Creature\" ParticipationMode=\"None\">"
    "<OverrideLocation Uid=\"44\" Type=\"Point\"/></ConversationDef>";

// Reads the Guard conversation from its own fields through its states to their transitions, then
// the Bench conversation, which gives its location in another form. IsDay is defined after Guard,
// which uses it, so the test also covers a reference to a definition that comes later in the
// document.
TEST(ContentScriptDef, ConversationsHoldStatesAndTransitions) {
    const std::unique_ptr<CPool> pool = ScriptTestParse(s_scriptTestGuard);
    const auto* guard = ScriptTestFind<IConversationDef>(*pool, SCRIPT_TEST_CONVERSATION, "Guard");
    ASSERT_NE(guard, nullptr);
    // The same number can mean different things in different fields: "Shared" is 1 as a type, and
    // "Gadget" is 1 as a compatibility. As the type of the door script "Gadget" was 2.
    EXPECT_EQ(guard->GetType(), 1u);
    EXPECT_EQ(guard->GetCompatibility(), 1u);
    EXPECT_EQ(guard->GetFlags(), 2u);
    EXPECT_EQ(guard->GetParticipationMode(), 2u);
    ASSERT_NE(guard->GetOverrideLocation(), nullptr);
    EXPECT_EQ(ScriptTestText(guard->GetOverrideLocation()->GetName()), u"Square");
    // The conversation has transitions of its own beside those of its states. This list holds just
    // the one with response 9, written directly under ConversationDef. The five of the first state
    // are reached through that state.
    ASSERT_EQ(guard->GetTransitions()->GetTransitionCount(), 1u);
    EXPECT_EQ(guard->GetTransitions()->GetTransition(0)->GetResponse(), 9);
    ASSERT_EQ(guard->GetStateCount(), 2u);

    const IConversationState* greet = guard->GetState(0);
    EXPECT_EQ(ScriptTestText(greet->GetName()), u"Greet");
    EXPECT_EQ(greet->GetFlags(), 8u | 1u);
    // Times are read as minutes and seconds and held in milliseconds: "1:30" is 90 seconds, so
    // 90000.
    EXPECT_EQ(Time64Get(greet->GetTimeout()), 90000);
    EXPECT_EQ(greet->GetId(), 1);
    // Text fields are child elements, and the getter returns the Id of the element, here 11 from
    // TextLine. The wording itself does not appear in the definition.
    EXPECT_EQ(greet->GetTextLine(), 11u);
    EXPECT_EQ(greet->GetTextOverrideSpeakerName(), 12u);
    // The placed speaker is named in the document but not held.
    EXPECT_EQ(greet->GetOverrideSpeaker().m_full.m_str, nullptr);
    ASSERT_NE(greet->GetInstanceEntry(), nullptr);
    EXPECT_EQ(ScriptTestText(greet->GetInstanceEntry()->GetName()), u"Cave");
    EXPECT_EQ(ScriptTestText(greet->GetRepeatableInstanceEntry()->GetName()), u"Crypt");
    ASSERT_EQ(greet->GetQuestInstanceEntryCount(), 2u);
    // The second QuestInstanceEntry and the RepeatableInstanceEntry attribute both name Crypt, and
    // both lead to the same object. A reference reads alike whether it was written as an element
    // or as an attribute.
    EXPECT_EQ(greet->GetQuestInstanceEntry(1), greet->GetRepeatableInstanceEntry());
    // The first GetName gives the cost function definition behind the reference, the second the
    // text of that definition's name.
    EXPECT_EQ(ScriptTestText(greet->GetCostFunction()->GetName()->GetName()), u"Gold");
    EXPECT_EQ(greet->GetCostFunction()->GetParam(0)->GetInteger(), 3);
    EXPECT_EQ(ScriptTestText(greet->GetActions()->GetAction(0)->GetName()->GetName()), u"Nod");
    ASSERT_EQ(greet->GetTransitions()->GetTransitionCount(), 5u);

    const IConversationStateTransition* bargain = greet->GetTransitions()->GetTransition(0);
    EXPECT_EQ(bargain->GetTargetState(), 2);
    EXPECT_EQ(bargain->GetSuccessState(), 3);
    EXPECT_EQ(bargain->GetFlags(), 2u | 0x80u);
    EXPECT_EQ(bargain->GetTextResponse(), 13u);
    // This transition has no Icon attribute, so 24 is the default. The next one writes "Rebuke"
    // and reads 5.
    EXPECT_EQ(bargain->GetIcon(), 24u);
    EXPECT_EQ(bargain->GetConditions()->GetConditionCount(), 1u);
    EXPECT_EQ(ScriptTestText(bargain->GetSituation()->GetName()->GetName()), u"Talked");
    EXPECT_EQ(greet->GetTransitions()->GetTransition(1)->GetIcon(), 5u);
    // A missing child record is null, unlike an empty element, which gives a record filled with
    // defaults.
    EXPECT_EQ(greet->GetTransitions()->GetTransition(1)->GetSituation(), nullptr);

    // A second state takes its own participation and aggregation, the
    // defaults otherwise.
    const IConversationState* bye = guard->GetState(1);
    EXPECT_EQ(bye->GetParticipationMode(), 0u);
    EXPECT_EQ(bye->GetAggregation(), 1u);
    // Greet does not take over the conversation's "Multi", which reads 2. A state without the
    // attribute has its own default, 4, the same number that the written "None" of Bench gives
    // below.
    EXPECT_EQ(greet->GetParticipationMode(), 4u);
    EXPECT_EQ(greet->GetAggregation(), 0u);
    EXPECT_EQ(bye->GetInstanceEntry(), nullptr);
    // Bye has no Transitions element, so the list record itself is null and a caller has to check
    // it before asking for a count.
    EXPECT_EQ(bye->GetTransitions(), nullptr);

    // The inline location is built for the conversation alone.
    const auto* bench = ScriptTestFind<IConversationDef>(*pool, SCRIPT_TEST_CONVERSATION, "Bench");
    ASSERT_NE(bench, nullptr);
    ASSERT_NE(bench->GetOverrideLocation(), nullptr);
    // Guard names a location defined elsewhere in the document, while Bench writes the location
    // out as a child element. Both are read through the same getter, and the Uid shows that this
    // is the inline one.
    EXPECT_EQ(bench->GetOverrideLocation()->GetUid(), 44u);
    EXPECT_EQ(bench->GetParticipationMode(), 4u);
}

// GetDiplomacy answers null both when the record is missing and when its type is 9, the number for
// no check, so a caller has one condition to test. The empty Diplomacy element of transition 1
// does make a record, but its type keeps the default 9 and the getter hides it.
TEST(ContentScriptDef, ADiplomacyCheckOfTypeNoneCountsAsNone) {
    const std::unique_ptr<CPool> pool = ScriptTestParse(s_scriptTestGuard);
    const auto* guard = ScriptTestFind<IConversationDef>(*pool, SCRIPT_TEST_CONVERSATION, "Guard");
    ASSERT_NE(guard, nullptr);
    const IConversationStateTransitions* transitions = guard->GetState(0)->GetTransitions();
    // In the rows marked as not present the remaining numbers are placeholders and are not
    // compared.
    const struct {
        uint32_t transition;
        bool present;
        uint32_t type;
        uint32_t requirement;
        int32_t level;
        int32_t karma;
    } cases[] = {
        {0, true, 0, 1, 4, 100},   // Bargain, Dominant, the default karma cost
        {1, false, 0, 0, 0, 0},    // a record that keeps the default type None
        {2, false, 0, 0, 0, 0},    // no record
        {3, false, 0, 0, 0, 0},    // None written out
        {4, true, 6, 3, 0, 0},     // Intimidate at no karma, the default requirement
    };
    for (const auto& c : cases) {
        const IConversationStateTransitionDiplomacy* diplomacy =
            transitions->GetTransition(c.transition)->GetDiplomacy();
        // An assertion and not an expectation: if a row marked as absent or present turns out the
        // other way, the test stops here. Past the null check below, the record can be read.
        ASSERT_EQ(diplomacy != nullptr, c.present) << c.transition;
        if (!diplomacy)
            continue;
        EXPECT_EQ(diplomacy->GetType(), c.type);
        EXPECT_EQ(diplomacy->GetAttributeRequirement(), c.requirement);
        EXPECT_EQ(diplomacy->GetExpectedLevel(), c.level);
        // Row 0 leaves KarmaCost out and gets the default 100, while row 4 writes "0" and gets 0.
        // A written zero must not be mistaken for a missing field.
        EXPECT_EQ(diplomacy->GetKarmaCost(), c.karma);
    }
}

// --- Limited cinematics and sequences --------------------------------------

const char* const s_scriptTestIntro =
    "<AffinityDef Name=\"Wild\" Type=\"Intrinsic\" DefaultAttitude=\"Hostile\"/>"
    "<FamilyDef Name=\"Canines\" Affinity=\"Wild\"/>"
    "<SpeciesDef Name=\"Wolf\" DataId=\"1\" Family=\"Canines\" Habitat=\"All\" Sex=\"Male\"/>"
    "<LimitedCinematicDef Name=\"Intro\" DataId=\"7\" UsesConditions=\"True\">"
    "<LineBlock RoleId=\"2\" Condition=\"1\" MoodMusic=\"Heroic\" IsLogOnly=\"True\" AudioStartOffset=\"0.5\">"
    "<TextLineDefault Id=\"21\"/>"
    "<LimitedCinematicTextLine><Role Race=\"Krevv\" Sex=\"Female\" Id=\"3\"/><Text Id=\"22\"/>"
    "</LimitedCinematicTextLine>"
    "<LeftSideActor RoleId=\"1\" BodyEmote=\"angrya\"/><RightSideActor RoleId=\"2\"/>"
    "<Animations Duration=\"2\"><Track PropertyPath=\"Head.Yaw\">"
    "<Keyframe Start=\"0.5\" Duration=\"1\" BlendOut=\"0.5\" Type=\"Number\" Value=\"0.75\"/>"
    "</Track></Animations>"
    "<AnimationsKorean Duration=\"3\"/><AnimationsFrench Duration=\"4\"/>"
    "</LineBlock>"
    "<LineBlock/>"
    "<Role Race=\"Human\" Sex=\"Male\" Id=\"1\" Type=\"Species\" Species=\"Wolf\" VariantOverride=\"grey\""
    " Condition=\"2\"><TextName Id=\"23\"/></Role>"
    "<Role Race=\"Other\" Sex=\"None\" Type=\"Player\" PlayerType=\"MostCharming\" RemoveHeadgear=\"False\"/>"
    "<LimitedCinematicProxyRole Name=\"Friend\">"
    "<LimitedCinematicDefRole Race=\"Fernling\" Sex=\"Female\"/></LimitedCinematicProxyRole>"
    "<LimitedCinematicCondition Name=\"Owner\" Target=\"InstanceOwner\">"
    "<LimitedCinematicConditionCheck RaceFlags=\"Krevv Human\" ProfessionFlags=\"Thief Vemmaro\""
    " GenderFlags=\"Female\">"
    "<LimitedCinematicConditionMadLibCheck MadlibAnswer=\"Street\" MadlibQuestion=\"Origin\"/>"
    "<LimitedCinematicConditionProgressCheck ProgressName=\"Met\" Type=\"Complete\" LifetimeType=\"Weekly\"/>"
    "</LimitedCinematicConditionCheck></LimitedCinematicCondition>"
    "</LimitedCinematicDef>";

// Covers the nested records of one limited cinematic: line blocks, roles, proxy roles and
// conditions with their checks. The second line block and the second role leave most fields out,
// so they show the defaults next to written values.
TEST(ContentScriptDef, LimitedCinematicsHoldLinesRolesAndConditions) {
    const std::unique_ptr<CPool> pool = ScriptTestParse(s_scriptTestIntro);
    const auto* intro = ScriptTestFind<ILimitedCinematicDef>(*pool, SCRIPT_TEST_LIMITED_CINEMATIC, "Intro");
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->GetDataId(), 7u);
    EXPECT_EQ(intro->GetUsesConditions(), 1u);
    // The lookup by data id has to reach the same object as the lookup by name. The cast brings
    // both sides to the same pointer type before the addresses are compared.
    EXPECT_EQ(pool->FindByDataId(SCRIPT_TEST_LIMITED_CINEMATIC, 7), static_cast<const IContentDef*>(intro));
    ASSERT_EQ(intro->GetLineBlockCount(), 2u);

    const ILimitedCinematicDefLineBlock* block = intro->GetLineBlock(0);
    EXPECT_EQ(block->GetTextLineDefault(), 21u);
    EXPECT_EQ(block->GetRoleId(), 2);
    EXPECT_EQ(block->GetCondition(), 1);
    // "Heroic" reads 4. The block without attributes further down gives the default, 12, so zero
    // does not stand for a missing value in this field.
    EXPECT_EQ(block->GetMoodMusic(), 4u);
    EXPECT_EQ(block->GetIsLogOnly(), 1u);
    const ILimitedCinematicTextLine* line = block->GetLimitedCinematicTextLine(0);
    EXPECT_EQ(line->GetText(), 22u);
    // Races read as plain numbers here: Krevv 1, and in the roles below Human 2, Fernling 4 and
    // Other 5. The race masks of conditions and animations use the same numbers as bit positions.
    EXPECT_EQ(line->GetRole()->GetRace(), 1u);
    EXPECT_EQ(line->GetRole()->GetSex(), 1u);
    EXPECT_EQ(block->GetLeftSideActor()->GetBodyEmote(), 3u);
    // The right actor has a role but no emotes. The body emote defaults to 10 and the facial emote
    // to 0, so the two fields do not share a default.
    EXPECT_EQ(block->GetRightSideActor()->GetBodyEmote(), 10u);
    EXPECT_EQ(block->GetRightSideActor()->GetFacialEmote(), 0u);
    // A block without fields takes the defaults.
    const ILimitedCinematicDefLineBlock* bare = intro->GetLineBlock(1);
    EXPECT_EQ(bare->GetMoodMusic(), 12u);
    EXPECT_EQ(bare->GetLeftSideActor(), nullptr);
    EXPECT_EQ(bare->GetLimitedCinematicTextLineCount(), 0u);

    ASSERT_EQ(intro->GetRoleCount(), 2u);
    const ILimitedCinematicDefRole* wolf = intro->GetRole(0);
    EXPECT_EQ(wolf->GetRace(), 2u);
    EXPECT_EQ(wolf->GetSex(), 0u);
    EXPECT_EQ(wolf->GetType(), 2u);
    EXPECT_EQ(wolf->GetPlayerType(), 0u);
    // Wolf leaves RemoveHeadgear out and reads 1. The default is on, and it takes a written
    // "False", as in the second role, to turn it off.
    EXPECT_EQ(wolf->GetRemoveHeadgear(), 1u);
    EXPECT_EQ(wolf->GetTextName(), 23u);
    EXPECT_EQ(wolf->GetCondition(), 2);
    // The variant is held as a 64-bit token made from its text, so the expected value goes through
    // the same conversion. The text "grey" is not what the getter returns.
    EXPECT_EQ(wolf->GetVariantOverride(), Token64FromStr(u"grey"));
    EXPECT_EQ(ScriptTestText(wolf->GetSpecies()->GetName()), u"Wolf");
    const ILimitedCinematicDefRole* player = intro->GetRole(1);
    EXPECT_EQ(player->GetRace(), 5u);
    EXPECT_EQ(player->GetSex(), 2u);
    EXPECT_EQ(player->GetPlayerType(), 1u);
    EXPECT_EQ(player->GetRemoveHeadgear(), 0u);
    // A role of type Player names no species, and the getter answers null. Code that handles both
    // kinds of role has to check before it reads the species.
    EXPECT_EQ(player->GetSpecies(), nullptr);

    const ILimitedCinematicProxyRole* proxy = intro->GetLimitedCinematicProxyRole(0);
    EXPECT_EQ(ScriptTestText(proxy->GetName()), u"Friend");
    // The proxy role wraps complete roles of the same record type that the cinematic lists
    // directly, so they are read with the same getters.
    EXPECT_EQ(proxy->GetLimitedCinematicDefRole(0)->GetRace(), 4u);
    const ILimitedCinematicCondition* condition = intro->GetLimitedCinematicCondition(0);
    EXPECT_EQ(condition->GetTarget(), 1u);
    const ILimitedCinematicConditionCheck* check = condition->GetLimitedCinematicConditionCheck(0);
    // Each race sets the bit of its number: Krevv is 1 and gives 1 << 1 = 2, Human is 2 and gives
    // 1 << 2 = 4, together 6.
    EXPECT_EQ(check->GetRaceFlags(), 2u | 4u);
    // Professions follow the same pattern: Thief reads 5 as a single value in the hint test, and
    // as a flag it is 1 << 5 = 0x20. Vemmaro adds 0x80.
    EXPECT_EQ(check->GetProfessionFlags(), 0x20u | 0x80u);
    // Female is 1 as a role's sex and 1 << 1 = 2 as a flag. Comparing a role's number with the
    // mask directly would give wrong matches.
    EXPECT_EQ(check->GetGenderFlags(), 2u);
    ASSERT_EQ(check->GetLimitedCinematicConditionMadLibCheckCount(), 1u);
    EXPECT_EQ(ScriptTestText(check->GetLimitedCinematicConditionMadLibCheck(0)->GetMadlibAnswer()), u"Street");
    EXPECT_EQ(ScriptTestText(check->GetLimitedCinematicConditionMadLibCheck(0)->GetMadlibQuestion()), u"Origin");
    const ILimitedCinematicConditionProgressCheck* progress = check->GetLimitedCinematicConditionProgressCheck(0);
    EXPECT_EQ(ScriptTestText(progress->GetProgressName()), u"Met");
    EXPECT_EQ(progress->GetType(), 1u);
    EXPECT_EQ(progress->GetLifetimeType(), 2u);
}

// GetAnimations first picks the version for the language and then falls back to the block's common
// Animations when that version is null. The durations differ per version, so each number tells
// which sequence was returned.
TEST(ContentScriptDef, LineBlockAnimationsFallBackToTheDefaultLanguage) {
    const std::unique_ptr<CPool> pool = ScriptTestParse(s_scriptTestIntro);
    const auto* intro = ScriptTestFind<ILimitedCinematicDef>(*pool, SCRIPT_TEST_LIMITED_CINEMATIC, "Intro");
    ASSERT_NE(intro, nullptr);
    const ILimitedCinematicDefLineBlock* block = intro->GetLineBlock(0);
    // The block has the default (2 s), Korean (3 s) and French (4 s) versions.
    const struct {
        // The value 3 has a case of its own in GetAnimations, but the block has no German version,
        // so the null pointer leads to the fallback. The values 0, 4 and 0xFFFFFFFF match no case
        // and reach the same fallback through the default branch. Both ways must give the 2 second
        // sequence.
        uint32_t language;
        float duration;
    } cases[] = {{0, 2.0f}, {1, 3.0f}, {2, 4.0f}, {3, 2.0f}, {4, 2.0f}, {0xFFFFFFFFu, 2.0f}};
    for (const auto& c : cases) {
        // The language is a plain number and is not checked by the getter, so an unknown one must
        // still give usable animations.
        const ISequenceDef* animations = block->GetAnimations(c.language);
        ASSERT_NE(animations, nullptr) << c.language;
        EXPECT_EQ(animations->GetDuration(), c.duration) << c.language;
        // A block without any animations has none in every language.
        EXPECT_EQ(intro->GetLineBlock(1)->GetAnimations(c.language), nullptr) << c.language;
    }
}

// Asks for language 0 and so gets the block's common sequence, the one version in the document
// that has a track. The written fractions, such as 0.5 and 0.75, are exact in binary, which is why
// the floats can be compared for equality.
TEST(ContentScriptDef, SequencesHoldTracksOfKeyframes) {
    const std::unique_ptr<CPool> pool = ScriptTestParse(s_scriptTestIntro);
    const auto* intro = ScriptTestFind<ILimitedCinematicDef>(*pool, SCRIPT_TEST_LIMITED_CINEMATIC, "Intro");
    ASSERT_NE(intro, nullptr);
    const ISequenceDef* sequence = intro->GetLineBlock(0)->GetAnimations(0);
    // The sequence is written inside a line block and has no name to look it up by, yet it is a
    // definition with a content type of its own. That type, 117, is the last one the schema tool
    // accepts.
    EXPECT_EQ(sequence->GetContentType(), 117u);
    ASSERT_EQ(sequence->GetTrackCount(), 1u);
    const ISequenceTrack* track = sequence->GetTrack(0);
    EXPECT_EQ(ScriptTestText(track->GetPropertyPath()), u"Head.Yaw");
    ASSERT_EQ(track->GetKeyframeCount(), 1u);
    const ISequenceTrackKeyframe* keyframe = track->GetKeyframe(0);
    EXPECT_EQ(keyframe->GetStart(), 0.5f);
    EXPECT_EQ(keyframe->GetDuration(), 1.0f);
    // BlendIn is the one of these keyframe fields that the document leaves out, so 0.25 is its
    // default. BlendOut below is written as 0.5.
    EXPECT_EQ(keyframe->GetBlendIn(), 0.25f);
    EXPECT_EQ(keyframe->GetBlendOut(), 0.5f);
    // The keyframe's Type says how its Value is to be read. With "Number" the value is fetched as
    // a number in the next line, and a reader has to look at the type before choosing the
    // accessor.
    EXPECT_EQ(keyframe->GetType(), uint32_t(CONTENT_TYPE_NUMBER));
    EXPECT_EQ(ContentValueGetNumber(*keyframe->GetValue()), 0.75f);
}

// --- Scenes, emotes and animations -----------------------------------------

const char* const s_scriptTestMeet =
    "<EventDef Name=\"Festival\"><Location Type=\"Point\"/></EventDef><EffectDef Name=\"Sparkle\" Type=\"Audio\"/>"
    "<TriggerDef Name=\"Bell\"/><LocationDef Name=\"Well\" Type=\"Point\"/>"
    "<EmoteDef Name=\"Wave\" DataId=\"3\" AnimationToken=\"wave\" Flags=\"Targeted Looping\">"
    "<TextDescription Id=\"31\"/><TextDescriptionTargeted Id=\"34\"/>"
    "<Effect Name=\"Sparkle\" Duration=\"0:01\" Flags=\"Looping\"/>"
    "<Line><TextLine Id=\"32\"/></Line><Line><TextLine Id=\"33\"/></Line></EmoteDef>"
    "<SceneDef Name=\"Meet\" AssociatedEvent=\"Festival\" Flags=\"LogToChat PlayMapWide\">"
    "<Role Id=\"1\" Creature=\"Npc.Baker\"/><Role Id=\"2\"/>"
    "<Step Duration=\"0:03\" Role=\"1\" Type=\"Line\"><TextLine Id=\"41\"/>"
    "<Effect Name=\"Sparkle\" Delay=\"0:00.5\" TargetRole=\"2\"/>"
    "<Emote Name=\"Wave\" SourceRole=\"1\"/>"
    "<Facing Type=\"Location\" SourceRole=\"1\" TargetLocation=\"Well\"/>"
    "<Facing Type=\"Role\" SourceRole=\"2\" TargetRole=\"1\"/>"
    "<Trigger Name=\"Bell\" Delay=\"0:01\"/></Step>"
    "<Step Type=\"Pause\" Duration=\"0:01\"/></SceneDef>"
    "<SceneDef Name=\"Quiet\"/>"
    "<LimitedCinematicAnimationDef Name=\"Bow\" Duration=\"1.5\" Flags=\"Pose Gesture\" Options=\"Player\""
    " Race=\"Fernling Other\" Sex=\"Female\" SequenceToken=\"bow\">"
    "<LimitedCinematicAnimationDef_PlayerAnimation Name=\"Curtsey\"/>"
    "<LimitedCinematicAnimationDef_PlayerAnimation Name=\"Bow\"/></LimitedCinematicAnimationDef>"
    "<LimitedCinematicAnimationDef Name=\"Curtsey\" Sex=\"None\"/>";

// Reads a scene with two roles and two steps, where the first step carries each kind of child:
// effect, emote, facings and trigger. The scene Quiet has nothing but a name and shows that the
// event and the steps are optional.
TEST(ContentScriptDef, ScenesHoldRolesAndSteps) {
    const std::unique_ptr<CPool> pool = ScriptTestParse(s_scriptTestMeet);
    const auto* meet = ScriptTestFind<ISceneDef>(*pool, SCRIPT_TEST_SCENE, "Meet");
    ASSERT_NE(meet, nullptr);
    EXPECT_EQ(ScriptTestText(meet->GetAssociatedEvent()->GetName()), u"Festival");
    EXPECT_EQ(meet->GetFlags(), 4u | 8u);
    ASSERT_EQ(meet->GetRoleCount(), 2u);
    // GetRole of the scene counts positions from 0, while the Id is the number written in the
    // document, so Id 2 is found at index 1. The role numbers in steps, effects and facings below
    // are the written ones.
    EXPECT_EQ(meet->GetRole(1)->GetId(), 2);
    // The document names Npc.Baker for this role. GetCreature answers an empty name whatever was
    // written, so code cannot tell from it whether a creature was given.
    EXPECT_EQ(meet->GetRole(0)->GetCreature().m_short.m_str, nullptr);
    ASSERT_EQ(meet->GetStepCount(), 2u);

    const ISceneStep* line = meet->GetStep(0);
    EXPECT_EQ(Time64Get(line->GetDuration()), 3000);
    EXPECT_EQ(line->GetRole(), 1);
    EXPECT_EQ(line->GetType(), 0u);
    EXPECT_EQ(line->GetTextLine(), 41u);
    ASSERT_EQ(line->GetEffectCount(), 1u);
    EXPECT_EQ(ScriptTestText(line->GetEffect(0)->GetName()->GetName()), u"Sparkle");
    // A fraction after the seconds counts as well: "0:00.5" is half a second, so 500 milliseconds.
    EXPECT_EQ(Time64Get(line->GetEffect(0)->GetDelay()), 500);
    EXPECT_EQ(line->GetEffect(0)->GetTargetRole(), 2);
    ASSERT_EQ(line->GetEmoteCount(), 1u);
    // The step's emote leads to the definition in the pool, the same object that the lookup by
    // name finds.
    EXPECT_EQ(line->GetEmote(0)->GetName(), ScriptTestFind<IEmoteDef>(*pool, SCRIPT_TEST_EMOTE, "Wave"));
    EXPECT_EQ(line->GetEmote(0)->GetSourceRole(), 1);
    // A role number that was left out reads -1, not 0. The facing towards the well below does the
    // same.
    EXPECT_EQ(line->GetEmote(0)->GetTargetRole(), -1);
    ASSERT_EQ(line->GetFacingCount(), 2u);
    const ISceneFacing* atWell = line->GetFacing(0);
    // The two facings show both kinds of target. Type "Location" is 1 and fills the location while
    // the target role stays -1. Type "Role" gives the role number, and its location is null.
    EXPECT_EQ(atWell->GetType(), 1u);
    EXPECT_EQ(ScriptTestText(atWell->GetTargetLocation()->GetName()), u"Well");
    EXPECT_EQ(atWell->GetTargetRole(), -1);
    EXPECT_EQ(atWell->GetTargetCharacter().m_full.m_str, nullptr);
    EXPECT_EQ(line->GetFacing(1)->GetTargetRole(), 1);
    EXPECT_EQ(line->GetFacing(1)->GetTargetLocation(), nullptr);
    ASSERT_EQ(line->GetTriggerCount(), 1u);
    EXPECT_EQ(ScriptTestText(line->GetTrigger(0)->GetName()->GetName()), u"Bell");
    EXPECT_EQ(Time64Get(line->GetTrigger(0)->GetDelay()), 1000);
    EXPECT_EQ(meet->GetStep(1)->GetType(), 1u);
    // The pause step has no child elements, and its lists are empty. A count of 0 can be asked for
    // without any check on the list itself.
    EXPECT_EQ(meet->GetStep(1)->GetEffectCount(), 0u);

    const auto* quiet = ScriptTestFind<ISceneDef>(*pool, SCRIPT_TEST_SCENE, "Quiet");
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(quiet->GetAssociatedEvent(), nullptr);
    EXPECT_EQ(quiet->GetStepCount(), 0u);
}

// Takes its definitions from the scene document: the emote Wave that a scene step uses, and two
// animations that refer to each other by name.
TEST(ContentScriptDef, EmotesAndAnimationsReadTheirFields) {
    const std::unique_ptr<CPool> pool = ScriptTestParse(s_scriptTestMeet);
    const auto* wave = ScriptTestFind<IEmoteDef>(*pool, SCRIPT_TEST_EMOTE, "Wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->GetDataId(), 3u);
    // The animation is named by a 64-bit token of the word in the document, so the expected number
    // is computed from the same text.
    EXPECT_EQ(wave->GetAnimationToken(), Token64FromStr(u"wave"));
    EXPECT_EQ(wave->GetFlags(), 8u | 4u);
    EXPECT_EQ(wave->GetTextDescription(), 31u);
    EXPECT_EQ(wave->GetTextDescriptionTargeted(), 34u);
    ASSERT_EQ(wave->GetEffectCount(), 1u);
    EXPECT_EQ(ScriptTestText(wave->GetEffect(0)->GetName()->GetName()), u"Sparkle");
    EXPECT_EQ(Time64Get(wave->GetEffect(0)->GetDuration()), 1000);
    // "Looping" is bit 1 for an effect, while the emote's "Targeted Looping" gives 8 | 4, which
    // does not contain that bit. Each flags field has its own table of words, so masks cannot be
    // carried over from one field to another.
    EXPECT_EQ(wave->GetEffect(0)->GetFlags(), 1u);
    ASSERT_EQ(wave->GetLineCount(), 2u);
    EXPECT_EQ(wave->GetLine(1)->GetTextLine(), 33u);

    const auto* bow = ScriptTestFind<ILimitedCinematicAnimationDef>(*pool, SCRIPT_TEST_ANIMATION, "Bow");
    const auto* curtsey = ScriptTestFind<ILimitedCinematicAnimationDef>(*pool, SCRIPT_TEST_ANIMATION, "Curtsey");
    ASSERT_NE(bow, nullptr);
    ASSERT_NE(curtsey, nullptr);
    // This duration is a plain number held as a float, written "1.5". The durations of effects and
    // scene steps are times, written like "0:01" and held in milliseconds.
    EXPECT_EQ(bow->GetDuration(), 1.5f);
    EXPECT_EQ(bow->GetFlags(), 1u | 4u);
    EXPECT_EQ(bow->GetOptions(), 1u);
    // A mask here, not a single race: Fernling is 4 and Other is 5, which gives 1 << 4 and 1 << 5.
    EXPECT_EQ(bow->GetRace(), 0x10u | 0x20u);
    EXPECT_EQ(bow->GetSex(), 2u);
    // "None" is a bit as well: its number 2 becomes 1 << 2 = 4. It is therefore different from an
    // empty mask.
    EXPECT_EQ(curtsey->GetSex(), 4u);
    EXPECT_EQ(bow->GetSequenceToken(), Token64FromStr(u"bow"));
    ASSERT_EQ(bow->GetLimitedCinematicAnimationDef_PlayerAnimationCount(), 2u);
    // Bow refers to Curtsey, which is defined after it, and also to itself. Both references must
    // resolve, so neither the order of definitions nor a definition naming itself may matter to
    // the parse.
    EXPECT_EQ(bow->GetLimitedCinematicAnimationDef_PlayerAnimation(0), curtsey);
    EXPECT_EQ(bow->GetLimitedCinematicAnimationDef_PlayerAnimation(1), bow);
}

// --- Biography questions ---------------------------------------------------

const char* const s_scriptTestBio =
    "<TraitDef Name=\"Brave\" DataId=\"1\" Line=\"AxeMastery\" ProgressNotification=\"None\" SlotType=\"MadLib\""
    " Type=\"Display\"/>"
    "<MadLibDef Name=\"Bio\"><Question Id=\"1\" QuestionIndex=\"2\" Name=\"Origin\""
    " Flags=\"ShowKrevv ShowAllProfessions\" Guid=\"11111111-2222-3333-4444-555555555555\">"
    "<TextQuestion Id=\"51\"/><TextQuestionTitle Id=\"52\"/>"
    "<Answer Id=\"1\" Name=\"Bio:Origin:Street\" Trait=\"Brave\" Flags=\"ShowThief\"><TextAnswer Id=\"53\"/>"
    "<TextMadLib Id=\"54\"/></Answer>"
    "<Answer Id=\"2\" Name=\"Street\"/><Answer Name=\"Origin:\"/><Answer/></Question></MadLibDef>"
    "<MadLibPresetDef Name=\"Preset\" Race=\"Jotvar\"><TextName Id=\"61\"/>"
    "<Answer Name=\"Bio:Origin:Street\"/><Answer Name=\"Bio:Trade:Smith\"/></MadLibPresetDef>";

// Reads a question with its answers, then a preset that picks answers by name. The question's
// answers 1 to 3 are deliberately thin and serve the short name test below.
TEST(ContentScriptDef, BiographyQuestionsHoldAnswersAndPresets) {
    const std::unique_ptr<CPool> pool = ScriptTestParse(s_scriptTestBio);
    const auto* bio = ScriptTestFind<IMadLibDef>(*pool, SCRIPT_TEST_MAD_LIB, "Bio");
    ASSERT_NE(bio, nullptr);
    ASSERT_EQ(bio->GetQuestionCount(), 1u);
    const IMadLibQuestion* question = bio->GetQuestion(0);
    EXPECT_EQ(question->GetId(), 1);
    EXPECT_EQ(question->GetQuestionIndex(), 2);
    EXPECT_EQ(ScriptTestText(question->GetName()), u"Origin");
    EXPECT_EQ(question->GetFlags(), 2u | 0x2000u);
    // The first eight digits of the written Guid become data1, read as hexadecimal.
    EXPECT_EQ(question->GetGuid()->data1, 0x11111111u);
    EXPECT_EQ(question->GetTextQuestion(), 51u);
    EXPECT_EQ(question->GetTextQuestionTitle(), 52u);
    ASSERT_EQ(question->GetAnswerCount(), 4u);
    const IMadLibAnswer* street = question->GetAnswer(0);
    EXPECT_EQ(street->GetId(), 1);
    EXPECT_EQ(street->GetFlags(), 0x800u);
    EXPECT_EQ(street->GetTextAnswer(), 53u);
    EXPECT_EQ(street->GetTextMadLib(), 54u);
    ASSERT_NE(street->GetTrait(), nullptr);
    EXPECT_EQ(ScriptTestText(street->GetTrait()->GetName()), u"Brave");
    // Brave is a trait definition in the same document and is reached from answer 0. Answer 1
    // names no trait and gives null.
    EXPECT_EQ(question->GetAnswer(1)->GetTrait(), nullptr);

    const auto* preset = ScriptTestFind<IMadLibPresetDef>(*pool, SCRIPT_TEST_MAD_LIB_PRESET, "Preset");
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->GetRace(), 3u);
    EXPECT_EQ(preset->GetTextName(), 61u);
    ASSERT_EQ(preset->GetAnswerCount(), 2u);
    // No answer called Bio:Trade:Smith exists in this document, and the preset is still read. A
    // preset's answers are thus held as text and not resolved as references, so a reader has to
    // expect names that match nothing.
    EXPECT_EQ(ScriptTestText(preset->GetAnswer(1)->GetName()), u"Bio:Trade:Smith");
}

// GetShortName searches for the colon from the end. In "Bio:Origin:Street" the last colon is at
// index 10, so the short name begins at index 11. Without a colon the whole name is returned, and
// a colon at the very end leaves an empty text.
TEST(ContentScriptDef, AnAnswersShortNameIsThePartAfterItsLastColon) {
    const std::unique_ptr<CPool> pool = ScriptTestParse(s_scriptTestBio);
    const auto* bio = ScriptTestFind<IMadLibDef>(*pool, SCRIPT_TEST_MAD_LIB, "Bio");
    ASSERT_NE(bio, nullptr);
    const IMadLibQuestion* question = bio->GetQuestion(0);
    const struct {
        uint32_t answer;
        const char16_t* name;
        // Null in the last row is different from the empty text in the row before: there the
        // answer has no name at all, and the getter returns an empty CStrPtr before it looks for a
        // colon.
        const char16_t* shortName;
    } cases[] = {
        {0, u"Bio:Origin:Street", u"Street"},
        {1, u"Street", u"Street"},
        {2, u"Origin:", u""},
        {3, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const IMadLibAnswer* answer = question->GetAnswer(c.answer);
        EXPECT_EQ(FixtureWide(answer->GetName().m_str), FixtureWide(c.name)) << c.answer;
        const CStrPtr shortName = answer->GetShortName();
        EXPECT_EQ(FixtureWide(shortName.m_str), FixtureWide(c.shortName)) << c.answer;
        // The hash must belong to the shortened text. Carrying over the hash of
        // "Bio:Origin:Street" for "Street" would leave the characters right and the hash wrong. An
        // answer without a name has hash 0.
        EXPECT_EQ(shortName.m_hash, c.shortName ? CStrPtr::Hash(c.shortName) : 0u) << c.answer;
    }
}

// --- Hints, mail, chatter and cinematics -----------------------------------

const char* const s_scriptTestMisc =
    "<HintDef Name=\"Jump\" DataId=\"1\"/>"
    "<HintDef Name=\"Dodge\" DataId=\"4\" Category=\"Movement\" Hotkey=\"AutoRun\" Flags=\"ShowWhileDowned\""
    " PrereqLevel=\"5\" PrereqProf=\"Thief\" UiAnchorPoint=\"Compass\">"
    "<TextBody Id=\"71\"/><TextSubject Id=\"72\"/><PrereqHint Name=\"Jump\"/></HintDef>"
    "<QuestDef Name=\"Letters\" DataId=\"2\"/><RewardTableDef Name=\"Coins\"/>"
    "<MailDef Name=\"Welcome\" Coins=\"50\" Experience=\"100\" DataId=\"8\" Flags=\"HideBirds RenownReward\""
    " Level=\"3\" Quest=\"Letters\" QuestStep=\"Deliver\">"
    "<TextMessage Id=\"81\"/><TextSender Id=\"82\"/><TextSubject Id=\"83\"/>"
    "<RewardTable Count=\"2\" Name=\"Coins\"/></MailDef>"
    "<ChatterDef Name=\"Barks\"><Line Type=\"Alert\"><Text Id=\"91\"/></Line><Line/></ChatterDef>"
    "<CinematicDef Name=\"Opening\" DataId=\"9\" Flags=\"NoSkip CreatureCodec\">"
    "<CinematicLine><TextLine Id=\"95\"/></CinematicLine></CinematicDef>"
    "<TaskRegionDef Name=\"Farm\"/><LocationDef Name=\"Gate\" Type=\"Point\"/>"
    "<MapCinematicDef Name=\"Tour\"><MapCinematicGroup TaskRegion=\"Farm\"><TextDescription Id=\"96\"/>"
    "<TextDescriptionVoiced Id=\"98\"/>"
    "<MapCinematicObject Location=\"Gate\"><TextTooltip Id=\"97\"/></MapCinematicObject>"
    "</MapCinematicGroup><MapCinematicGroup/></MapCinematicDef>";

// Puts a hint with nothing but a name and a data id beside one that has each field written, so
// that one table shows the defaults and the read values.
TEST(ContentScriptDef, HintsReadTheirFieldsOrTheirDefaults) {
    const std::unique_ptr<CPool> pool = ScriptTestParse(s_scriptTestMisc);
    const auto* jump = ScriptTestFind<IHintDef>(*pool, SCRIPT_TEST_HINT, "Jump");
    const auto* dodge = ScriptTestFind<IHintDef>(*pool, SCRIPT_TEST_HINT, "Dodge");
    ASSERT_NE(jump, nullptr);
    ASSERT_NE(dodge, nullptr);
    // In the first row everything after the data id is a default. Several defaults are not zero:
    // category 9, hotkey 58, profession 10 and anchor 37. For the hotkey, 0 is a real value, the
    // "AutoRun" of the second row, so it cannot be taken to mean unset.
    const struct {
        const IHintDef* hint;
        uint32_t dataId, category, hotkey, flags;
        int32_t level;
        uint32_t profession, anchor, body, subject, prerequisites;
    } cases[] = {
        {jump, 1, 9, 58, 0, 0, 10, 37, 0, 0, 0},
        {dodge, 4, 2, 0, 2, 5, 5, 1, 71, 72, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.hint->GetDataId(), c.dataId);
        EXPECT_EQ(c.hint->GetCategory(), c.category);
        EXPECT_EQ(c.hint->GetHotkey(), c.hotkey);
        EXPECT_EQ(c.hint->GetFlags(), c.flags);
        EXPECT_EQ(c.hint->GetPrereqLevel(), c.level);
        EXPECT_EQ(c.hint->GetPrereqProf(), c.profession);
        EXPECT_EQ(c.hint->GetUiAnchorPoint(), c.anchor);
        EXPECT_EQ(c.hint->GetTextBody(), c.body);
        EXPECT_EQ(c.hint->GetTextSubject(), c.subject);
        EXPECT_EQ(c.hint->GetPrereqHintCount(), c.prerequisites);
    }
    // The prerequisite is a reference to the other hint in this document and must lead to the same
    // object.
    EXPECT_EQ(dodge->GetPrereqHint(0), jump);
}

// One document serves four kinds of definitions that have few fields each. They are looked up and
// checked one after another, and an assertion that fails in an early block also skips the later
// ones.
TEST(ContentScriptDef, MailChatterAndCinematicsReadTheirFields) {
    const std::unique_ptr<CPool> pool = ScriptTestParse(s_scriptTestMisc);
    const auto* mail = ScriptTestFind<IMailDef>(*pool, SCRIPT_TEST_MAIL, "Welcome");
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->GetCoins(), 50);
    EXPECT_EQ(mail->GetExperience(), 100);
    EXPECT_EQ(mail->GetDataId(), 8u);
    EXPECT_EQ(mail->GetFlags(), 1u | 4u);
    EXPECT_EQ(mail->GetLevel(), 3);
    EXPECT_EQ(mail->GetTextMessage(), 81u);
    EXPECT_EQ(mail->GetTextSender(), 82u);
    EXPECT_EQ(mail->GetTextSubject(), 83u);
    EXPECT_EQ(ScriptTestText(mail->GetQuest()->GetName()), u"Letters");
    // The quest is a reference and yields a definition, but the step stays a text. The quest
    // Letters is written without any step, and "Deliver" is read back all the same, so the parse
    // does not match it against the quest.
    EXPECT_EQ(ScriptTestText(mail->GetQuestStep()), u"Deliver");
    ASSERT_EQ(mail->GetRewardTableCount(), 1u);
    // The 2 is the Count attribute of the single RewardTable entry. The number of entries is the 1
    // checked in the line before.
    EXPECT_EQ(mail->GetRewardTable(0)->GetCount(), 2);
    EXPECT_EQ(ScriptTestText(mail->GetRewardTable(0)->GetName()->GetName()), u"Coins");

    const auto* barks = ScriptTestFind<IChatterDef>(*pool, SCRIPT_TEST_CHATTER, "Barks");
    ASSERT_NE(barks, nullptr);
    ASSERT_EQ(barks->GetLineCount(), 2u);
    EXPECT_EQ(barks->GetLine(0)->GetType(), 5u);
    EXPECT_EQ(barks->GetLine(0)->GetText(), 91u);
    // A chatter line without a Type reads 171, so the default has to be told apart from a written
    // type such as "Alert", which is 5.
    EXPECT_EQ(barks->GetLine(1)->GetType(), 171u);

    const auto* opening = ScriptTestFind<ICinematicDef>(*pool, SCRIPT_TEST_CINEMATIC, "Opening");
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->GetDataId(), 9u);
    EXPECT_EQ(opening->GetFlags(), 2u | 8u);
    ASSERT_EQ(opening->GetCinematicLineCount(), 1u);
    EXPECT_EQ(opening->GetCinematicLine(0)->GetTextLine(), 95u);

    const auto* tour = ScriptTestFind<IMapCinematicDef>(*pool, SCRIPT_TEST_MAP_CINEMATIC, "Tour");
    ASSERT_NE(tour, nullptr);
    ASSERT_EQ(tour->GetMapCinematicGroupCount(), 2u);
    const IMapCinematicGroup* group = tour->GetMapCinematicGroup(0);
    EXPECT_EQ(ScriptTestText(group->GetTaskRegion()->GetName()), u"Farm");
    EXPECT_EQ(group->GetTextDescription(), 96u);
    EXPECT_EQ(group->GetTextDescriptionVoiced(), 98u);
    ASSERT_EQ(group->GetMapCinematicObjectCount(), 1u);
    EXPECT_EQ(ScriptTestText(group->GetMapCinematicObject(0)->GetLocation()->GetName()), u"Gate");
    EXPECT_EQ(group->GetMapCinematicObject(0)->GetTextTooltip(), 97u);
    // The second group is an empty element. It counts as a group, and its region reference is
    // null.
    EXPECT_EQ(tour->GetMapCinematicGroup(1)->GetTaskRegion(), nullptr);
}

// --- Failures --------------------------------------------------------------

TEST(ContentScriptDef, DocumentsMissingRequiredFieldsFailTheirDefinition) {
    // The reported field is the one directly on the definition, however deep the fault lies. A
    // handler with the unknown type "Later" is reported as Handler, and the unknown icon
    // "Sparkles", inside a transition inside a state, as State. Missing fields of the definition
    // itself, such as Type or DataId, are reported by their own name.
    const struct {
        const char* body;
        uint32_t type;
        const char* name;
        // The complete log line, compared in full, so a change in the wording of the parser's
        // message shows up in each row.
        const char16_t* line;
    } cases[] = {
        {"<ScriptDef Name=\"S\"/>", SCRIPT_TEST_SCRIPT, "S", u"Content: Failure parsing ScriptDef: 'Kx2.Test.Script.S' field: Type"},
        {"<ScriptDef Name=\"S\" Type=\"Map\"><Handler Name=\"H\" Type=\"Later\"/></ScriptDef>", SCRIPT_TEST_SCRIPT,
         "S", u"Content: Failure parsing ScriptDef: 'Kx2.Test.Script.S' field: Handler"},
        {"<ConversationDef Name=\"C\" Type=\"Shared\" Compatibility=\"Creature\" ParticipationMode=\"Solo\">"
         "<State><Transitions><Transition Icon=\"Sparkles\"/></Transitions></State></ConversationDef>",
         SCRIPT_TEST_CONVERSATION, "C", u"Content: Failure parsing ConversationDef: 'Kx2.Test.Script.C' field: State"},
        {"<LimitedCinematicDef Name=\"L\" DataId=\"1\"><Role Sex=\"Male\"/></LimitedCinematicDef>",
         SCRIPT_TEST_LIMITED_CINEMATIC, "L", u"Content: Failure parsing LimitedCinematicDef: 'Kx2.Test.Script.L' field: Role"},
        {"<SceneDef Name=\"S\"><Step Duration=\"0:01\"/></SceneDef>", SCRIPT_TEST_SCENE, "S",
         u"Content: Failure parsing SceneDef: 'Kx2.Test.Script.S' field: Step"},
        {"<MadLibPresetDef Name=\"P\"/>", SCRIPT_TEST_MAD_LIB_PRESET, "P",
         u"Content: Failure parsing MadLibPresetDef: 'Kx2.Test.Script.P' field: Race"},
        {"<HintDef Name=\"H\" DataId=\"1\"><PrereqHint/></HintDef>", SCRIPT_TEST_HINT, "H",
         u"Content: Failure parsing HintDef: 'Kx2.Test.Script.H' field: PrereqHint"},
        {"<MailDef Name=\"M\"/>", SCRIPT_TEST_MAIL, "M", u"Content: Failure parsing MailDef: 'Kx2.Test.Script.M' field: DataId"},
    };
    for (const auto& c : cases) {
        // Has to exist before the parse, because the error is logged while the document is read. A
        // new one for each row keeps a message of an earlier row from satisfying a later one.
        CLogCatcher log;
        const std::unique_ptr<CPool> pool = ScriptTestParse(c.body);
        // The lookup uses the common base interface, since the rows cover different types. The
        // parse still returns a pool, and the definition that failed is simply not in it, so
        // callers learn of the fault by a null lookup.
        EXPECT_EQ(ScriptTestFind<IContentDef>(*pool, c.type, c.name), nullptr) << c.body;
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, c.line)) << c.body;
    }
}

// Joins two documents into one body, which works because their definitions do not share a name. An
// index past the end has to raise an assert and still return null or an empty value, so that code
// running on after the assert gets a defined answer.
TEST(ContentScriptDef, IndexesPastTheEndAnswerNull) {
    const std::unique_ptr<CPool> pool = ScriptTestParse(std::string(s_scriptTestDoor) + s_scriptTestIntro,
                                                        s_scriptTestShared);
    const auto* script = ScriptTestFind<IScriptDef>(*pool, SCRIPT_TEST_SCRIPT, "Door");
    const auto* intro = ScriptTestFind<ILimitedCinematicDef>(*pool, SCRIPT_TEST_LIMITED_CINEMATIC, "Intro");
    ASSERT_NE(script, nullptr);
    ASSERT_NE(intro, nullptr);
    // Created after the parse and the lookups, so the count below covers just the four getter
    // calls that follow.
    CAssertCatcher asserts;
    EXPECT_EQ(script->GetHandler(3), nullptr);
    // Handler 0 exists and has two entries, so index 2 is the first one past the end. This list
    // holds texts and not records, so the answer is an empty CStrPtr whose m_str is null.
    EXPECT_EQ(script->GetHandler(0)->GetHandlerInterruptDisable(2).m_str, nullptr);
    EXPECT_EQ(intro->GetLineBlock(2), nullptr);
    // The largest index is what -1 becomes as an unsigned number. It must be refused like an index
    // that is just one too high.
    EXPECT_EQ(intro->GetRole(0xFFFFFFFFu), nullptr);
    // One assert for each of the four calls above. Another out-of-range call in this test has to
    // raise this number as well.
    EXPECT_EQ(asserts.Count(), 4u);
}

}  // namespace
