// The cinema's script functions driven by assembled byte code on a played
// scene: a table of calls (byte code, set-up, the values handed to the
// recorder, the effect), every function's arguments taken with and without
// a sequence, and the float-to-integer rule.

#include "Engine/Cinema/CinScriptFunctions.h"

#include "Engine/Cinema/CinScriptTestScene.h"
#include "Engine/Cinema/Content/CinContent.h"
#include "Engine/Cinema/Content/CinImage.h"
#include "Engine/Cinema/Content/CinModel.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Cinema;

namespace {

// The host: answers two questions only the game can answer.
class CCinFnHost final : public INotify {
public:
    // Writes only for "ask". For other tokens *answer keeps what the caller put there, and the
    // ResolveToken row expects that to come out as token 0.
    void ResolveToken(Token64 token, Token64* answer) override {
        if (token == Token64FromStr("ask"))
            *answer = Token64FromStr("answer");
    }
    // Like ResolveToken, leaves *answer alone for a token it does not know; the GetGameValue row
    // then expects 0.
    void GetGameValue(Token64 token, float* answer) override {
        if (token == Token64FromStr("gold"))
            *answer = 2.5f;
    }
};

// "main" plays four groups (a UI marker, two lights and a script content
// between them); "other" and "spare" wait to be started.
std::vector<uint8_t> CinFnScene() {
    // The order of main's groups matters: Opacities() lists them by index, and the
    // FadeContentsBefore and FadeContentsAfter rows count on first, lamp, keys, last. The script
    // "mark" records a 7, which shows that it ran and for which sequence. The last list ties text
    // resources to the indices 1000 and 1001 that the ClearSceneText row uses.
    return CinTestScriptScene({CinTestNamedSequence("main", {CinTestNamedGroup("first", CONTENT_UI_MARKER),
                                                             CinTestNamedGroup("lamp", CONTENT_AMBIENT_LIGHT),
                                                             CinTestNamedGroup("keys", CONTENT_SCRIPT),
                                                             CinTestNamedGroup("last", CONTENT_DIRECTIONAL_LIGHT)}),
                               CinTestNamedSequence("other", {CinTestNamedGroup("aside", CONTENT_UI_MARKER)}),
                               CinTestNamedSequence("spare", {CinTestNamedGroup("spared", CONTENT_UI_MARKER)})},
                              {{"mark", CinTestAssemble("push number 7\ncall 28")}},
                              {{Token64FromStr("line"), 1000}, {Token64FromStr("verse"), 1001}});
}

// The played scene of the table, with its host.
class CCinFnWorld {
public:
    // The test's clock stands still: only seeks move the sequences' time.
    CCinFnWorld() : m_oldClock(CinSequenceSetClock(CinTestClock)), m_played(CinFnScene(), &m_host) {}
    // The body runs before the members are destroyed, so the old clock is already back when
    // m_played makes its last update and shuts the context down.
    ~CCinFnWorld() { CinSequenceSetClock(m_oldClock); }
    // A copy would put the clock back and shut the context down a second time.
    CCinFnWorld(const CCinFnWorld&) = delete;
    CCinFnWorld& operator=(const CCinFnWorld&) = delete;

    CSequence* Main() const { return m_played.Sequence("main"); }
    // Names in the order of the scene's active list. The PlaySequence rows compare that order,
    // since it shows where a sequence was placed.
    std::vector<Token64> Active() const {
        std::vector<Token64> names;
        for (const CSequence* sequence : m_played.Scene()->GetActiveSequences())
            names.push_back(sequence->GetName());
        return names;
    }
    // One opacity for each content of main, by index, so a single comparison shows both which
    // contents faded and which were left alone.
    std::vector<float> Opacities() const {
        std::vector<float> values;
        for (uint32_t i = 0; i < Main()->GetContentCount(); ++i)
            values.push_back(Main()->GetContent(i)->OpacityFade().Value());
        return values;
    }

    // The order of these members is needed: the host exists and the test clock is set before
    // m_played loads and plays the scene, and in reverse m_played is gone before the host it was
    // given.
    CCinFnHost m_host;
    FCinClock m_oldClock;
    CCinTestPlayedScene m_played;
};

// Each TEST_F gets a new world, but the entries a test loops over share it, so what one entry
// changes is still there for the next. The rows of s_cinFnCalls get a world each instead.
class CinScriptFunctions : public testing::Test {
protected:
    CCinFnWorld m_world;
};

using FCinFnStep = std::function<void(CCinFnWorld&)>;

// A recorded value to compare with. The field that does not belong to the type stays null or 0, as
// in a fresh SCinTestValue, so all three can be compared for either type.
struct SCinFnExpected {
    uint32_t type;
    const char* token;
    float number;
};

SCinFnExpected CinFnNumber(float number) {
    return {Script::VALUE_TYPE_NUMBER, nullptr, number};
}
// A null token stands for token 0, which is how a row says that a function found no answer.
SCinFnExpected CinFnToken(const char* token) {
    return {Script::VALUE_TYPE_TOKEN, token, 0.0f};
}

struct SCinFnCase {
    const char* what;
    // One instruction per line, with the last argument pushed first so that the first argument
    // ends on top. Function 28 is the recorder: "push number 7\ncall 28" records the number 7.
    std::string code;
    // May be null, as may check; CinFnExpect then skips the step.
    FCinFnStep setUp;
    std::vector<SCinFnExpected> values;  // handed to the recorder, in order
    FCinFnStep check;
};

// Builds a new world for the row, which also clears the recorder, so neither variables, fades nor
// recorded values pass from one row to the next.
void CinFnExpect(const SCinFnCase& row) {
    SCOPED_TRACE(row.what);
    CCinFnWorld world;
    // The scene is already playing here, so a set-up can start further sequences or set texts
    // before the byte code runs.
    if (row.setUp)
        row.setUp(world);
    // A failed ASSERT leaves only this helper; the loop in EachCallHasItsEffect goes on with the
    // next row.
    ASSERT_TRUE(world.m_played.Run(row.code, world.Main()));
    // An empty stack shows that each call took exactly its arguments and that the recorder took
    // every result.
    EXPECT_EQ(world.m_played.StackSize(), 0u);
    const std::vector<SCinTestValue>& recorded = CinTestRecorded();
    // Must stop on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(recorded.size(), row.values.size());
    for (size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(recorded[i].type, row.values[i].type);
        EXPECT_EQ(recorded[i].token, row.values[i].token ? Token64FromStr(row.values[i].token) : 0);
        EXPECT_FLOAT_EQ(recorded[i].number, row.values[i].number);
    }
    if (row.check)
        row.check(world);
}

// The calls use plain numbers, which are the positions of the functions in s_cinFnArguments: "call
// 16" is FadeSequence. The lambdas capture nothing and work on the world of their own row.
const SCinFnCase s_cinFnCalls[] = {
    {"GetZero gives 0", "call 2\ncall 28", nullptr, {CinFnNumber(0.0f)}, nullptr},
    {"IsSequencePlaying: the playing one, one not started, none",
     "push token main\ncall 3\ncall 28\npush token other\ncall 3\ncall 28\npush token nosuch\ncall 3\ncall 28", nullptr,
     {CinFnNumber(1.0f), CinFnNumber(0.0f), CinFnNumber(0.0f)}, nullptr},
    {"SeekSequence moves the calling sequence", "push number 1.5\ncall 0", nullptr, {},
     [](CCinFnWorld& t) { EXPECT_FLOAT_EQ(t.Main()->GetTime(), 1.5f); }},
    {"SeekSequence to a time that is not a number is left alone", "push number 2\ncall 0\npush number nan\ncall 0",
     nullptr, {}, [](CCinFnWorld& t) { EXPECT_FLOAT_EQ(t.Main()->GetTime(), 2.0f); }},
    {"PlaySequence appends a sequence and leaves the current one",
     "push number 0\npush number 0\npush token other\ncall 1", nullptr, {},
     [](CCinFnWorld& t) {
         EXPECT_TRUE(t.m_played.Sequence("other")->IsPlaying());
         // Placement 0 puts "other" behind "main"; the make-current flag, pushed first, is 0 too,
         // so "main" stays current.
         EXPECT_EQ(t.Active(), (std::vector<Token64>{Token64FromStr("main"), Token64FromStr("other")}));
         EXPECT_EQ(t.m_played.Scene()->GetCurrentSequence(), t.Main());
     }},
    {"PlaySequence with make-current, placement truncated from 2.7 (before the current)",
     "push number 1\npush number 2.7\npush token other\ncall 1", nullptr, {},
     [](CCinFnWorld& t) {
         // The placement 2.7 becomes 2, which puts "other" in front. "main" stays active although
         // it is no longer the current sequence.
         EXPECT_EQ(t.Active(), (std::vector<Token64>{Token64FromStr("other"), Token64FromStr("main")}));
         EXPECT_EQ(t.m_played.Scene()->GetCurrentSequence(), t.m_played.Sequence("other"));
     }},
    {"PlaySequence of a playing sequence does nothing",
     "push number 1\npush number 3\npush token other\ncall 1\npush number 1\npush number 3\npush token main\ncall 1",
     [](CCinFnWorld& t) { t.m_played.Scene()->StartSequence(Token64FromStr("other"), 0, false); }, {},
     [](CCinFnWorld& t) {
         // Both calls ask for placement 3 and make-current, one for a sequence started in the
         // set-up and one for the current one. Order and current sequence must both stay as they
         // were.
         EXPECT_EQ(t.Active(), (std::vector<Token64>{Token64FromStr("main"), Token64FromStr("other")}));
         EXPECT_EQ(t.m_played.Scene()->GetCurrentSequence(), t.Main());
     }},
    {"ResolveToken: the host's answer, else token 0",
     "push token ask\ncall 6\ncall 28\npush token nosuch\ncall 6\ncall 28", nullptr,
     {CinFnToken("answer"), CinFnToken(nullptr)}, nullptr},
    {"GetGameValue: the host's answer, else 0",
     "push token gold\ncall 7\ncall 28\npush token nosuch\ncall 7\ncall 28", nullptr,
     {CinFnNumber(2.5f), CinFnNumber(0.0f)}, nullptr},
    {"SetVariable with a token, then GetVariable gives the token",
     "push token open\npush token door\ncall 12\npush token door\ncall 11\ncall 28", nullptr, {CinFnToken("open")},
     [](CCinFnWorld& t) {
         EXPECT_EQ(t.m_played.Scene()->Variable(Token64FromStr("door")).tokenValue, Token64FromStr("open"));
     }},
    {"SetVariable with a float only, then GetVariable gives the float",
     "push number 4.5\npush token door\ncall 12\npush token door\ncall 11\ncall 28", nullptr, {CinFnNumber(4.5f)},
     nullptr},
    {"a token value that is not 0 hides the float",
     "push number 4.5\npush token door\ncall 12\npush token open\npush token door\ncall 12\n"
     "push token door\ncall 11\ncall 28",
     nullptr, {CinFnToken("open")},
     [](CCinFnWorld& t) {
         // Setting the token does not erase the number: 4.5 is still stored, and only GetVariable
         // prefers the token.
         EXPECT_FLOAT_EQ(t.m_played.Scene()->Variable(Token64FromStr("door")).floatValue, 4.5f);
     }},
    {"GetVariable of a variable never set gives 0", "push token nosuch\ncall 11\ncall 28", nullptr,
     {CinFnNumber(0.0f)}, nullptr},
    {"FadeSequence without the leading token, at once",
     "push number 0\npush number 0\npush number 0.25\ncall 16", nullptr, {},
     [](CCinFnWorld& t) { EXPECT_FLOAT_EQ(t.Main()->GetFade(), 0.25f); }},
    {"FadeSequence takes a leading token and does not use it",
     "push number 0\npush number 0\npush number 0.5\npush token any\ncall 16", nullptr, {},
     [](CCinFnWorld& t) { EXPECT_FLOAT_EQ(t.Main()->GetFade(), 0.5f); }},
    {"FadeSequence over seconds starts from the present value",
     "push number 0\npush number 4\npush number 0\ncall 16", nullptr, {},
     [](CCinFnWorld& t) {
         // The arguments read value 0, 4 seconds, stop flag 0. No update follows the call, so the
         // fade still shows its starting value of 1 rather than jumping to 0.
         EXPECT_FLOAT_EQ(t.Main()->GetFade(), 1.0f);
         EXPECT_TRUE(t.Main()->IsPlaying());
     }},
    {"FadeSequence with the stop flag stops the sequence once the fade is done",
     "push number 1\npush number 0\npush number 0\ncall 16", nullptr, {},
     [](CCinFnWorld& t) {
         // The stop is looked for after an update of the context. With a fade of 0 seconds, an
         // update that adds no time is enough.
         CinemaContextGet()->Update(0.0f);
         EXPECT_TRUE(t.Main()->IsStopped());
     }},
    {"FadeContent and FadeContentIntensity fade that content only",
     "push number 0\npush number 0.5\npush token lamp\ncall 17\npush number 0\npush number 0.25\npush token last\ncall 18",
     nullptr, {},
     [](CCinFnWorld& t) {
         // Only lamp, at index 1, has a new opacity. The last content was given a new intensity,
         // and its opacity at index 3 must stay 1.
         EXPECT_EQ(t.Opacities(), (std::vector<float>{1.0f, 0.5f, 1.0f, 1.0f}));
         EXPECT_FLOAT_EQ(t.m_played.Content("main", "last")->IntensityFade().Value(), 0.25f);
         EXPECT_FLOAT_EQ(t.m_played.Content("main", "lamp")->IntensityFade().Value(), 1.0f);
     }},
    {"FadeContent of a content of another sequence does nothing",
     "push number 0\npush number 0.5\npush token o1\ncall 17", nullptr, {},
     [](CCinFnWorld& t) {
         EXPECT_FLOAT_EQ(t.m_played.Content("other", "aside")->OpacityFade().Value(), 1.0f);
     }},
    {"FadeContentsBefore the first content fades nothing",
     "push number 0\npush number 0.5\npush token first\ncall 26", nullptr, {},
     [](CCinFnWorld& t) { EXPECT_EQ(t.Opacities(), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f})); }},
    {"FadeContentsBefore the third fades the first two",
     "push number 0\npush number 0.5\npush token keys\ncall 26", nullptr, {},
     [](CCinFnWorld& t) { EXPECT_EQ(t.Opacities(), (std::vector<float>{0.5f, 0.5f, 1.0f, 1.0f})); }},
    {"FadeContentsAfter the second fades the last two",
     "push number 0\npush number 0.5\npush token lamp\ncall 27", nullptr, {},
     [](CCinFnWorld& t) { EXPECT_EQ(t.Opacities(), (std::vector<float>{1.0f, 1.0f, 0.5f, 0.5f})); }},
    {"FadeContentsAfter a content that is not there fades nothing",
     "push number 0\npush number 0.5\npush token nosuch\ncall 27", nullptr, {},
     [](CCinFnWorld& t) { EXPECT_EQ(t.Opacities(), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f})); }},
    {"RunScript on the named sequence, on the calling one when the token names none, and an unknown script",
     "push token mark\npush token other\ncall 19\npush token mark\npush token nosuch\ncall 19\n"
     "push token nosuch\npush token other\ncall 19",
     nullptr, {CinFnNumber(7.0f), CinFnNumber(7.0f)},
     [](CCinFnWorld& t) {
         // Three RunScript calls leave two records, since the unknown script runs nothing.
         ASSERT_EQ(CinTestRecorded().size(), 2u);
         // The recorder stores the sequence its run was for, which tells a run on "other" from one
         // on the caller.
         EXPECT_EQ(CinTestRecorded()[0].sequence, t.m_played.Sequence("other"));
         EXPECT_EQ(CinTestRecorded()[1].sequence, t.Main());
     }},
    {"ClearSceneText removes the text of that resource's index only", "push token line\ncall 21",
     [](CCinFnWorld&) {
         // The script names the resource "line", while texts are kept by index. The scene maps
         // "line" to 1000 and "verse" to 1001, so the second text shows that nothing else is
         // removed.
         CinemaContextGet()->SetSceneText(1000, u"Hello");
         CinemaContextGet()->SetSceneText(1001, u"There");
     },
     {},
     [](CCinFnWorld& t) {
         EXPECT_EQ(t.m_played.Scene()->GetSceneText(1000), nullptr);
         EXPECT_NE(t.m_played.Scene()->GetSceneText(1001), nullptr);
     }},
};

TEST(CinScriptFunctionsCall, EachCallHasItsEffect) {
    for (const SCinFnCase& row : s_cinFnCalls)
        CinFnExpect(row);
}

// The placement calls reach image and model content: an image takes its
// rotation in radians, a portrait model keeps its position in its own
// space, and a model's scale is the mean of the two.
TEST(CinScriptFunctionsCall, PlacementCallsReachImageAndModelContent) {
    // The bust differs from the hero only by the portrait property, so the same position call on
    // both shows what that property changes.
    CinTestGroup bust = CinTestNamedGroup("bust", CONTENT_MODEL);
    bust.properties = {{MODEL_PROP_PORTRAIT, 1, u""}};
    // There is no CCinFnWorld in this test, so the clock is exchanged by hand, before the scene is
    // loaded and played.
    const FCinClock oldClock = CinSequenceSetClock(CinTestClock);
    CCinTestPlayedScene played(
        CinTestScriptScene({CinTestNamedSequence("main", {CinTestNamedGroup("hero", CONTENT_MODEL), bust,
                                                           CinTestNamedGroup("pic", CONTENT_IMAGE)})},
                           {}, {}),
        nullptr);
    CSequence* main = played.Sequence("main");
    // Looks the model up anew and returns a copy of its placement, so each check sees the state
    // after the latest run. The cast holds for "hero" and "bust" only; "pic" is an image.
    const auto place = [&](const char* name) {
        return static_cast<CModel*>(main->FindContent(Token64FromStr(name)))->GetScriptPlace();
    };
    // The scale arguments are x = 1 and y = 3, and a model has a single scale: (1 + 3) / 2 = 2.
    ASSERT_TRUE(played.Run("push number 3\npush number 1\npush token hero\ncall 10", main));
    EXPECT_FLOAT_EQ(place("hero").scale, 2.0f);
    ASSERT_TRUE(played.Run("push number 3\npush number 2\npush number 1\npush token hero\ncall 8", main));
    EXPECT_EQ(place("hero").position, (Vec3{1, 2, 3}));
    ASSERT_TRUE(played.Run("push number 3\npush number 2\npush number 1\npush token bust\ncall 8", main));
    // The script's (1, 2, 3) is stored as (1, 3, -2): x stays, y takes the script's z, and z takes
    // the script's y negated.
    EXPECT_EQ(place("bust").position, (Vec3{1, 3, -2}));
    // Function 9 turns the model's yaw and function 25 its pitch. Different angles show that
    // neither call writes the other's field, and both are kept in degrees.
    ASSERT_TRUE(played.Run("push number 30\npush token hero\ncall 9\npush number 15\npush token hero\ncall 25", main));
    EXPECT_FLOAT_EQ(place("hero").yaw, 30.0f);
    EXPECT_FLOAT_EQ(place("hero").pitch, 15.0f);

    const auto* pic = static_cast<const CImage*>(main->FindContent(Token64FromStr("pic")));
    // Three calls in one run: rotation 90, scale (1, 3) and position (4, 5, 0).
    ASSERT_TRUE(played.Run("push number 90\npush token pic\ncall 9\npush number 3\npush number 1\npush token pic\ncall 10"
                           "\npush number 0\npush number 5\npush number 4\npush token pic\ncall 8",
                           main));
    const SImagePlacement& image = pic->GetScriptPlacement();
    EXPECT_FLOAT_EQ(image.rotation, 0.5f * 3.1415927f);
    // An image keeps both scales, where the hero above got their mean.
    EXPECT_EQ(std::vector<float>(image.scale, image.scale + 2), (std::vector<float>{1, 3}));
    // An image's placement is flat: x and y are kept, and the third argument has no place in it.
    EXPECT_EQ(std::vector<float>(image.position, image.position + 2), (std::vector<float>{4, 5}));
    CinSequenceSetClock(oldClock);
}

// What each function takes (pushed last argument first), how many values
// it gives, and whether it cannot go on without a sequence.
struct SCinFnArguments {
    // Repeats the entry's own index, so that NamesFollowTheNumbers can catch a row out of place.
    uint32_t number;
    const char* arguments;
    uint32_t results;
    // True where a run without a sequence must raise the assertion "sequence", exactly once.
    bool needsSequence;
};

// A missing row would still compile and leave a zero-filled entry at the end, whose number 0 then
// fails NamesFollowTheNumbers. The token "lamp" names a content that exists but is a light,
// neither image nor model; "nosuch" names nothing at all.
const SCinFnArguments s_cinFnArguments[CIN_SCRIPT_FN_COUNT] = {
    {CIN_SCRIPT_FN_SEEK_SEQUENCE, "push number 1", 0, false},
    {CIN_SCRIPT_FN_PLAY_SEQUENCE, "push number 1\npush number 0\npush token nosuch", 0, false},
    {CIN_SCRIPT_FN_GET_ZERO, "", 1, false},
    {CIN_SCRIPT_FN_IS_SEQUENCE_PLAYING, "push token nosuch", 1, false},
    {CIN_SCRIPT_FN_SET_MODEL_FILE, "push token f\npush token nosuch", 0, false},
    {CIN_SCRIPT_FN_SET_MODEL_APPEARANCE, "push token f\npush token nosuch", 0, false},
    {CIN_SCRIPT_FN_RESOLVE_TOKEN, "push token nosuch", 1, false},
    {CIN_SCRIPT_FN_GET_GAME_VALUE, "push token nosuch", 1, false},
    {CIN_SCRIPT_FN_SET_CONTENT_POSITION, "push number 3\npush number 2\npush number 1\npush token lamp", 0, false},
    {CIN_SCRIPT_FN_SET_CONTENT_ROTATION, "push number 1\npush token lamp", 0, false},
    {CIN_SCRIPT_FN_SET_CONTENT_SCALE, "push number 3\npush number 1\npush token lamp", 0, false},
    {CIN_SCRIPT_FN_GET_VARIABLE, "push token nosuch", 1, true},
    {CIN_SCRIPT_FN_SET_VARIABLE, "push number 1\npush token nosuch", 0, true},
    {CIN_SCRIPT_FN_GET_CONTENT_SCREEN_X, "push token lamp", 1, true},
    {CIN_SCRIPT_FN_GET_CONTENT_SCREEN_Y, "push token lamp", 1, true},
    {CIN_SCRIPT_FN_RELOAD_MODEL, "push token lamp", 0, true},
    {CIN_SCRIPT_FN_FADE_SEQUENCE, "push number 0\npush number 0\npush number 1", 0, true},
    {CIN_SCRIPT_FN_FADE_CONTENT, "push number 0\npush number 1\npush token nosuch", 0, true},
    {CIN_SCRIPT_FN_FADE_CONTENT_INTENSITY, "push number 0\npush number 1\npush token nosuch", 0, true},
    {CIN_SCRIPT_FN_RUN_SCRIPT, "push token nosuch\npush token nosuch", 0, true},
    {CIN_SCRIPT_FN_SET_TEXT,
     "push number 0.5\npush number 0\npush number 0\npush number 0\npush token font\npush token line\npush token lamp",
     0, true},
    {CIN_SCRIPT_FN_CLEAR_SCENE_TEXT, "push token nosuch", 0, true},
    {CIN_SCRIPT_FN_STOP_VOICE, "push token lamp", 0, true},
    {CIN_SCRIPT_FN_SET_ACTOR_PARAMS, "push token b\npush token a\npush number 1\npush token lamp", 0, false},
    {CIN_SCRIPT_FN_REFRESH_ATTACHMENT, "push token lamp", 0, false},
    {CIN_SCRIPT_FN_SET_MODEL_PITCH, "push number 1\npush token lamp", 0, false},
    {CIN_SCRIPT_FN_FADE_CONTENTS_BEFORE, "push number 0\npush number 1\npush token nosuch", 0, true},
    {CIN_SCRIPT_FN_FADE_CONTENTS_AFTER, "push number 0\npush number 1\npush token nosuch", 0, true},
};

// GetZero has no arguments, so its text begins with an empty line before "call 2".
std::string CinFnCall(const SCinFnArguments& entry) {
    return std::string(entry.arguments) + "\ncall " + std::to_string(entry.number);
}

// The run left the function's one result, 0, or nothing.
void CinFnExpectZeroResult(const SCinFnArguments& entry) {
    Script::IContext* context = CinemaContextGet()->GetScriptContext();
    if (entry.results) {
        // Stops here if the result is missing, so that nothing is popped from an empty stack.
        ASSERT_NE(context->GetStackSize(), 0u);
        // One check serves functions that give a number and those that give a token: a zero of
        // either kind is expected to pop as token 0.
        EXPECT_EQ(context->PopToken(), 0u);
    }
    // Anything left over would also be taken as an argument by the next entry, because the entries
    // share one context.
    EXPECT_EQ(context->GetStackSize(), 0u);
}

// Functions given a content token that names no content of their type
// (or none at all) take their arguments and give 0.
TEST_F(CinScriptFunctions, EveryFunctionTakesItsArgumentsAndGivesZeroForWhatItDoesNotFind) {
    for (const SCinFnArguments& entry : s_cinFnArguments) {
        // Names the function in a failure message, since the entries differ only in their data.
        SCOPED_TRACE(CinScriptFunctionName(entry.number));
        ASSERT_TRUE(m_world.m_played.Run(CinFnCall(entry), m_world.Main()));
        CinFnExpectZeroResult(entry);
    }
}

// Without a sequence: the functions marked for one assert "sequence" and
// do nothing, and every function gives its neutral result.
TEST_F(CinScriptFunctions, WithoutASequenceEveryFunctionTakesItsArgumentsAndGivesZero) {
    for (const SCinFnArguments& entry : s_cinFnArguments) {
        SCOPED_TRACE(CinScriptFunctionName(entry.number));
        // A new catcher for each entry, so that Saw and Count speak of this call alone.
        CAssertCatcher asserts;
        // The run must succeed even when the function asserts: a missing sequence does not end the
        // byte code.
        ASSERT_TRUE(m_world.m_played.Run(CinFnCall(entry), nullptr));
        EXPECT_EQ(asserts.Saw("sequence"), entry.needsSequence);
        // The count rules out a second assertion, and any assertion at all from the functions that
        // can do without a sequence.
        EXPECT_EQ(asserts.Count(), entry.needsSequence ? 1u : 0u);
        CinFnExpectZeroResult(entry);
    }
    EXPECT_FLOAT_EQ(m_world.Main()->GetFade(), 1.0f);
}

TEST(CinScriptFunctionTable, NamesFollowTheNumbers) {
    // The entry's index comes from its distance to the start of the array, so the loop has to go
    // by reference; a copy would have an unrelated address.
    for (const SCinFnArguments& entry : s_cinFnArguments)
        EXPECT_EQ(entry.number, uint32_t(&entry - s_cinFnArguments));
    EXPECT_STREQ(CinScriptFunctionName(CIN_SCRIPT_FN_SEEK_SEQUENCE), "SeekSequence");
    EXPECT_STREQ(CinScriptFunctionName(CIN_SCRIPT_FN_SET_TEXT), "SetText");
    EXPECT_STREQ(CinScriptFunctionName(CIN_SCRIPT_FN_FADE_CONTENTS_AFTER), "FadeContentsAfter");
    // The count is the first number past the table, and it must give null rather than a name.
    EXPECT_EQ(CinScriptFunctionName(CIN_SCRIPT_FN_COUNT), nullptr);
}

TEST(CinScriptFunctionTable, AFloatTakenAsAnIntegerIsTruncatedTowardZero) {
    // The fraction is dropped, so 2.9 gives 2 and -2.9 gives -2. 2147483520 is the largest float
    // below 2^31 and must come through whole. Values outside the int32_t range, infinity and NaN
    // give 0, because C++ leaves a direct cast of them undefined.
    const struct {
        float value;
        int32_t whole;
    } cases[] = {
        {2.9f, 2},
        {-2.9f, -2},
        {0.0f, 0},
        {2147483520.0f, 2147483520},
        {3e9f, 0},
        {-3e9f, 0},
        {std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    // The value is printed with a failure, since the rows have no names.
    for (const auto& row : cases)
        EXPECT_EQ(CinScriptWhole(row.value), row.whole) << row.value;
}

}  // namespace
