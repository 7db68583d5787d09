// The engine's script functions driven by assembled byte code: a table of
// handlers run on a script of the test engine (each row its byte code, its
// set-up, the values it gives and its effect), the functions without a
// script as a music condition runs them, and the arguments each takes.

#include "Engine/Audio/AuScriptFunctions.h"

#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AuScriptTestEngine.h"
#include "Engine/Audio/AuScriptTestUtil.h"

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuMixTestUtil.h"
#include "Engine/Audio/AuMusicStack.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuTestDevice.h"
#include "Engine/Audio/AuVolume.h"
#include "Engine/Audio/Audio.h"
#include "Services/Script/Script.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace Audio;

namespace {

// A value native 35 recorded: byte code calls it to hand a result over.
struct SAuFnValue {
    // The defaults matter to the comparison: the recorder fills just the field of the popped type,
    // so the other field must hold 0 on both sides to match.
    uint32_t type = Script::VALUE_TYPE_NONE;
    Token64 token = 0;
    float number = 0.0f;

    // Expected values are built with the unused field at 0, in the form AuFnRecord produces.
    static SAuFnValue Number(float number) { return {Script::VALUE_TYPE_NUMBER, 0, number}; }
    static SAuFnValue Token(const char* name) { return {Script::VALUE_TYPE_TOKEN, Token64FromStr(name), 0.0f}; }
};

// A global because natives are plain function pointers and cannot carry the fixture along. It
// outlives a test, so SetUp and the test bodies empty it before they count.
std::vector<SAuFnValue> s_recorded;

// The type has to be read before the pop, since popping removes it and tokens and numbers are
// popped by different calls. Whatever is not a token is read as a number.
void AuFnRecord(Script::IContext* context, void*) {
    SAuFnValue value;
    value.type = context->PeekType();
    if (value.type == Script::VALUE_TYPE_TOKEN)
        value.token = context->PopToken();
    else
        value.number = context->PopNumber();
    s_recorded.push_back(value);
}

// Native 36: the bytes on the stack where byte code calls it (the engine
// drops what a handler leaves once it ends).
uint32_t s_stackAtProbe = 0;

// Reads the size without popping or pushing, so the probe does not disturb what it measures.
void AuFnStackProbe(Script::IContext* context, void*) {
    s_stackAtProbe = context->GetStackSize();
}

void AuFnExpectValues(const std::vector<SAuFnValue>& expected) {
    // The sizes must match before the loop indexes s_recorded. The assertion leaves just this
    // helper, so the calling test goes on with its next check.
    ASSERT_EQ(s_recorded.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("value " + std::to_string(i));
        EXPECT_EQ(s_recorded[i].type, expected[i].type);
        EXPECT_EQ(s_recorded[i].token, expected[i].token);
        // Some numbers pass through decimal text and float arithmetic on their way, so they are
        // compared within a tolerance; types and tokens must match exactly.
        EXPECT_NEAR(s_recorded[i].number, expected[i].number, 1e-4f);
    }
}

// 35 equals SCRIPT_FN_COUNT, the first number after the engine's functions. A new engine function
// would move the recorder and with it the literal calls in the handlers below.
constexpr const char* AU_FN_RECORD = "call 35";

// Text of a minimal meta sound with one sound file, in the description format that
// AuTestScriptBytes turns into script data.
std::string AuFnMetaSound(const std::string& name) {
    return "metaSound {\n name " + name + "\n fileName {\n  fileName Audio/Tone.wav\n }\n}\n";
}

// Text of a handler around the given byte code, which stands one instruction to a line.
std::string AuFnHandler(const std::string& name, const std::string& code) {
    return "handler {\n name " + name + "\n byteCode {\n" + code + "\n }\n}\n";
}

// The sub-script: a meta sound and handlers of its own, and an "other"
// that records 8 (the parent's records 7).
const std::string s_kidScript = AuFnMetaSound("deep") + AuFnHandler("kidonly", "push number 9\ncall 35") +
                                AuFnHandler("other", "push number 8\ncall 35");

// The table's script: "run" is the row's byte code, followed by the stack
// probe.
std::string AuFnScript(const std::string& code) {
    // The probe call comes after the row's code, so it sees what the row failed to consume. Both
    // this script and its sub-script have a handler "other", recording 7 and 8, which lets a row
    // tell whose handler ran.
    return AuFnHandler("run", code + "\ncall 36") + AuFnHandler("other", "push number 7\ncall 35") + AuFnMetaSound("buzz") +
           AuFnMetaSound("hum") + "scriptRef {\n name kid\n fileName Audio/Kid.amsp\n}\n";
}

// Holds one test engine for a test, with the recorder and the probe registered behind the engine's
// functions. Scripts and emitters made through its helpers are collected and released in TearDown,
// while the engine member still exists.
class AuScriptFunctionsTest : public ::testing::Test {
public:
    void SetUp() override {
        s_recorded.clear();
        // The order fixes the numbers: the engine's functions take 0 to 34, then the recorder gets
        // 35 and the probe 36, as the byte code in these tests expects.
        AudioScriptFunctionsRegister(m_engine.Context());
        m_engine.Context()->AddFunction(AuFnRecord);
        m_engine.Context()->AddFunction(AuFnStackProbe);
        // The sub-script's bytes must be available under this path before a script is loaded,
        // because the scriptRef in AuFnScript names it.
        CAuScriptTestEngine::Serve(u"Audio/Kid.amsp", AuTestScriptBytes(s_kidScript));
        ResetListener();
    }
    void TearDown() override {
        // Releases the reference the test took in Ready; scripts go before the emitters that may
        // be attached to them.
        for (CScript* script : m_held)
            script->Release();
        for (IEmitter* emitter : m_emitters)
            emitter->Release();
        ResetListener();
    }
    // The listener belongs to the engine's shared context, so a changed position would leak into
    // the next row or test. It is put at the origin looking along +y, which the distance and angle
    // rows count on.
    static void ResetListener() {
        AudioContext()->SetListener({0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
        AudioContext()->SetListenerReference({0.0f, 0.0f, 0.0f});
    }

    // The script of the description, held by the test, loaded with its
    // sub-script.
    CScript* Ready(const std::string& description) {
        const std::vector<uint8_t> bytes = AuTestScriptBytes(description);
        CScript* script = AudioScriptCreateFromMemory(bytes.data(), uint32_t(bytes.size()), nullptr);
        // Held before the status is checked, so TearDown releases the script even when loading did
        // not finish.
        m_held.push_back(script);
        // Loading goes on over several passes. The limit of ten turns a script that does not
        // become ready into a failed expectation instead of an endless loop.
        for (int i = 0; i < 10 && script->GetStatus() != STATUS_READY; ++i)
            m_engine.Pass();
        EXPECT_EQ(script->GetStatus(), STATUS_READY);
        return script;
    }
    // A loaded and started script whose "run" handler is code.
    CScript* Loaded(const std::string& code) {
        CScript* script = Ready(AuFnScript(code));
        // Started and given two passes to settle, so that the row's handler is the next thing to
        // happen.
        script->Play();
        m_engine.Passes(2);
        return script;
    }
    // Runs the handler in the next pass: its functions take their arguments
    // and give their results (which it hands to the recorder).
    void Run(CScript* script, const char* handler = "run") {
        // An impossible size marks that the probe has not run. A handler that breaks off before
        // its last call leaves the marker, and the expectation below fails just as it does for a
        // leftover value.
        s_stackAtProbe = ~0u;
        // ExecuteHandler merely asks for the run; the handler's byte code is executed in the pass
        // that follows.
        script->ExecuteHandler(Token64FromStr(handler));
        m_engine.Pass();
        EXPECT_EQ(s_stackAtProbe, 0u) << "arguments or results left on the stack";
    }
    // Byte code run as a music condition runs: without a script.
    bool RunWithoutScript(const std::string& code) {
        std::vector<uint8_t> bytes;
        std::string error;
        // An EXPECT because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(SoundPackAssemble(SoundPackLines(code), &bytes, &error)) << error;
        // The null object is what the natives receive as their user pointer, as when a music
        // condition is evaluated. What the code leaves stays on the stack here, since no handler
        // end clears it.
        return m_engine.Context()->Execute(bytes.data(), uint32_t(bytes.size()), nullptr) != 0;
    }
    // The test keeps the reference from CreateEmitter and gives it back in TearDown, so a row can
    // attach the emitter without thinking about its release.
    IEmitter* Emitter(const Vec3& position) {
        IEmitter* emitter = AudioContext()->CreateEmitter(nullptr);
        emitter->SetPosition(position);
        m_emitters.push_back(emitter);
        return emitter;
    }
    // Compares whole lines, including the level in front, so a message logged at another level
    // does not count.
    bool Logged(const std::u16string& line) const {
        return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
    }
    // Gives the last sound listed under the name, or null when none was started; rows use null to
    // show that a delayed start is still waiting.
    CAuScriptTestSound* Sound(const char* name) {
        const std::vector<CAuScriptTestSound*> sounds = SAuScriptTestLinks::Get().Named(name);
        return sounds.empty() ? nullptr : sounds.back();
    }

    CAuScriptTestEngine m_engine;
    // Captures log output. Take is also called for its side effect of dropping lines from before
    // the part under test.
    CAuTestLog m_log;
    std::vector<std::u16string> m_lines;  // the log lines of the row's pass
    std::vector<CScript*> m_held;
    std::vector<IEmitter*> m_emitters;
};

using FAuFnStep = std::function<void(AuScriptFunctionsTest&, CScript*)>;

// One row of the table. The script is loaded and started, setUp prepares it, the "run" handler
// executes code, the recorded values are compared, and effect then checks what the values cannot
// show.
struct SAuFnCase {
    const char* what;
    std::string code;
    FAuFnStep setUp;  // before the handler runs (may be empty)
    std::vector<SAuFnValue> values;
    FAuFnStep effect;  // after the pass that ran it (may be empty)
};

// Lies on the listener's forward axis as ResetListener sets it, so its angle is 0.
const Vec3 s_ahead{0.0f, 10.0f, 0.0f};

FAuFnStep AuFnWithEmitterAt(Vec3 position) {
    // The position is captured by value because the step runs long after this function has
    // returned.
    return [position](AuScriptFunctionsTest& test, CScript* script) { script->SetEmitter(test.Emitter(position)); };
}

FAuFnStep AuFnStartSounds() {
    // Starts both sounds directly rather than through the natives, so rows about stopping and
    // asking do not depend on the play functions.
    return [](AuScriptFunctionsTest&, CScript* script) {
        script->StartMetaSoundAnywhere(Token64FromStr("hum"), 1.0f, 1.0f, 0.0f);
        script->StartMetaSoundAnywhere(Token64FromStr("buzz"), 1.0f, 1.0f, 0.0f);
    };
}

TEST_F(AuScriptFunctionsTest, EachFunctionOnAScript) {
    // About -6.02 dB, the level whose volume factor is one half.
    const float halfDb = 20.0f * std::log10(0.5f);
    const SAuFnCase cases[] = {
        {"0 ExecuteHandler runs the handler at once", "push token other\ncall 0\npush number 1\ncall 35", {},
         {SAuFnValue::Number(7), SAuFnValue::Number(1)}, {}},
        {"0 ExecuteHandler of a name without a handler", "push token nothing\ncall 0", {}, {}, {}},
        {"1 PlayMetaSound at volume 1 and pitch 1", "push token hum\ncall 1", {}, {},
         [](AuScriptFunctionsTest& t, CScript* script) {
             ASSERT_NE(t.Sound("hum"), nullptr);
             // The sound belongs to the script that called, in contrast to the next row.
             EXPECT_EQ(t.Sound("hum")->script, script);
             EXPECT_FLOAT_EQ(t.Sound("hum")->volume, 1.0f);
             EXPECT_FLOAT_EQ(t.Sound("hum")->pitch, 1.0f);
         }},
        {"1 PlayMetaSound finds a sub-script's meta sound", "push token deep\ncall 1", {}, {},
         [](AuScriptFunctionsTest& t, CScript* script) {
             ASSERT_NE(t.Sound("deep"), nullptr);
             // The sound belongs to the sub-script that holds its data, not to the parent whose
             // handler asked for it.
             EXPECT_EQ(t.Sound("deep")->script, script->FindSubScript(Token64FromStr("kid")));
         }},
        {"2 PlayCue plays the cue in the next pass", "push number 0\npush token other\ncall 2", {}, {},
         [](AuScriptFunctionsTest& t, CScript*) {
             // Nothing is recorded in the handler's own pass, which shows that the cue was queued
             // and not run inside the call; one more pass runs it.
             EXPECT_TRUE(s_recorded.empty());
             t.m_engine.Pass();
             AuFnExpectValues({SAuFnValue::Number(7)});
         }},
        {"2 PlayCue after its delay", "push number 0.5\npush token other\ncall 2", {}, {},
         [](AuScriptFunctionsTest& t, CScript*) {
             // Brackets the moment the cue falls due: still waiting after 45 passes, done after
             // 55. The gap leaves room for rounding in the clock without letting the delay be
             // ignored.
             t.m_engine.Passes(45);
             EXPECT_TRUE(s_recorded.empty());
             t.m_engine.Passes(10);
             AuFnExpectValues({SAuFnValue::Number(7)});
         }},
        {"6 then 4: a number property", "push number 3.5\npush token speed\ncall 6\npush token speed\ncall 4\n" +
                                            std::string(AU_FN_RECORD),
         {}, {SAuFnValue::Number(3.5f)}, {}},
        {"6 then 4: a token property", "push token calm\npush token mood\ncall 6\npush token mood\ncall 4\n" +
                                           std::string(AU_FN_RECORD),
         {}, {SAuFnValue::Token("calm")}, {}},
        {"4 an unknown property gives 0", "push token unknown\ncall 4\ncall 35", {}, {SAuFnValue::Number(0)}, {}},
        {"3 without a running engine a global property is 0", "push token speed\ncall 3\ncall 35", {},
         {SAuFnValue::Number(0)}, {}},
        {"7 Random of an empty range", "push number 0\npush number 2\npush number 2\ncall 7\ncall 35", {},
         {SAuFnValue::Number(2)}, {}},
        {"7 Random with distributions outside the known ones gives 0",
         "push number 9\npush number 3\npush number 1\ncall 7\ncall 35\n"
         "push number 1e30\npush number 3\npush number 1\ncall 7\ncall 35\n"
         "push number nan\npush number 3\npush number 1\ncall 7\ncall 35\n"
         "push number -1\npush number 3\npush number 1\ncall 7\ncall 35",
         {}, {SAuFnValue::Number(0), SAuFnValue::Number(0), SAuFnValue::Number(0), SAuFnValue::Number(0)}, {}},
        {"8 StopAllMetaSounds", "call 8", AuFnStartSounds(), {},
         [](AuScriptFunctionsTest& t, CScript*) {
             EXPECT_TRUE(t.Sound("hum")->stopped);
             EXPECT_TRUE(t.Sound("buzz")->stopped);
         }},
        {"9 StopMetaSound of a name", "push token hum\ncall 9", AuFnStartSounds(), {},
         [](AuScriptFunctionsTest& t, CScript*) {
             // Checking that "buzz" goes on playing separates stopping by name from stopping
             // everything.
             EXPECT_TRUE(t.Sound("hum")->stopped);
             EXPECT_FALSE(t.Sound("buzz")->stopped);
         }},
        {"9 StopMetaSound of token 0 stops all", "push number 0\ncall 9", AuFnStartSounds(), {},
         [](AuScriptFunctionsTest& t, CScript*) {
             // The number 0 is read as token 0, which stands for all names.
             EXPECT_TRUE(t.Sound("hum")->stopped);
             EXPECT_TRUE(t.Sound("buzz")->stopped);
         }},
        {"11 GetCategoryPlaying without settings", "push token music00\ncall 11\ncall 35", {},
         {SAuFnValue::Number(0)}, {}},
        {"12 HasMetaSound looks at the script's own data",
         "push token hum\ncall 12\ncall 35\npush token deep\ncall 12\ncall 35\npush token none\ncall 12\ncall 35", {},
         {SAuFnValue::Number(1), SAuFnValue::Number(0), SAuFnValue::Number(0)}, {}},
        {"13 IsMetaSoundActive by name and for any",
         "push token hum\ncall 13\ncall 35\npush token deep\ncall 13\ncall 35\npush number 0\ncall 13\ncall 35",
         [](AuScriptFunctionsTest&, CScript* script) {
             // One sound started: "hum" answers 1, the idle "deep" 0, and name 0 asks about all
             // names and answers 1.
             script->StartMetaSoundAnywhere(Token64FromStr("hum"), 1.0f, 1.0f, 0.0f);
         },
         {SAuFnValue::Number(1), SAuFnValue::Number(0), SAuFnValue::Number(1)}, {}},
        {"13 IsMetaSoundActive of a finished one", "push token hum\ncall 13\ncall 35",
         [](AuScriptFunctionsTest& t, CScript* script) {
             script->StartMetaSoundAnywhere(Token64FromStr("hum"), 1.0f, 1.0f, 0.0f);
             // The sound still exists but is marked as finished, so the answer must follow its
             // state and not its mere presence.
             t.Sound("hum")->finished = true;
         },
         {SAuFnValue::Number(0)}, {}},
        {"14 PlayMusic with an emitter warns and does nothing", "push number 3\npush token battle\ncall 14",
         AuFnWithEmitterAt(s_ahead), {},
         [](AuScriptFunctionsTest& t, CScript* script) {
             EXPECT_TRUE(t.Logged(u"Warning: CScript::PlayMusic()  Can't play music if an emitter is attached"));
             EXPECT_FALSE(script->GetMusicTracker()->IsOnStack());
             // The name is still 0, so the refusal came before the tracker was changed.
             EXPECT_EQ(script->GetMusicTracker()->GetName(), 0u);
         }},
        {"16 and 17 distances to the emitter", "call 16\ncall 35\ncall 17\ncall 35",
         [](AuScriptFunctionsTest& t, CScript* script) {
             // The listener stays at the origin, so its distance is the root of 9 + 16 + 144, that
             // is 13. From the reference at (0, 0, 12) the height cancels and the root of 9 + 16
             // gives 5. Two different results would expose functions that mixed up their starting
             // points.
             AudioContext()->SetListenerReference({0.0f, 0.0f, 12.0f});
             AuFnWithEmitterAt({3.0f, 4.0f, 12.0f})(t, script);
         },
         {SAuFnValue::Number(13), SAuFnValue::Number(5)}, {}},
        {"16 and 17 without an emitter", "call 16\ncall 35\ncall 17\ncall 35", {},
         {SAuFnValue::Number(0), SAuFnValue::Number(0)}, {}},
        {"18 PlayMetaSoundEx converts decibels and semitones",
         "push number 0\npush number 12\npush number " + std::to_string(halfDb) + "\npush token hum\ncall 18", {}, {},
         [](AuScriptFunctionsTest& t, CScript*) {
             // The pushes run from last argument to first: delay 0, 12 semitones, half level,
             // name. 12 semitones are one octave, hence the ratio 2.
             ASSERT_NE(t.Sound("hum"), nullptr);
             EXPECT_NEAR(t.Sound("hum")->volume, 0.5f, 1e-5f);
             EXPECT_FLOAT_EQ(t.Sound("hum")->pitch, 2.0f);
         }},
        {"18 PlayMetaSoundEx limits huge levels", "push number 0\npush number 1e30\npush number 1e30\npush token deep\n"
                                                  "call 18\npush number 0\npush number -1e30\npush number nan\n"
                                                  "push token hum\ncall 18",
         {}, {},
         [](AuScriptFunctionsTest& t, CScript*) {
             // For "deep" both values are 1e30 and are held at 40 dB and 48 semitones, giving the
             // factors 100 and 2^4 = 16. For "hum" the NaN level counts as 0 dB and gives 1, and
             // -1e30 semitones are held at -48 and give 1/16.
             ASSERT_NE(t.Sound("deep"), nullptr);
             EXPECT_FLOAT_EQ(t.Sound("deep")->volume, 100.0f);
             EXPECT_FLOAT_EQ(t.Sound("deep")->pitch, 16.0f);
             ASSERT_NE(t.Sound("hum"), nullptr);
             EXPECT_FLOAT_EQ(t.Sound("hum")->volume, 1.0f);
             EXPECT_FLOAT_EQ(t.Sound("hum")->pitch, 1.0f / 16.0f);
         }},
        {"18 PlayMetaSoundEx after its delay", "push number 0.5\npush number 12\npush number 0\npush token deep\ncall 18",
         {}, {},
         [](AuScriptFunctionsTest& t, CScript*) {
             // The same bracket as for a delayed cue. The pitch is checked after the wait to show
             // that the start keeps its arguments until it is due.
             t.m_engine.Passes(45);
             EXPECT_EQ(t.Sound("deep"), nullptr);
             t.m_engine.Passes(10);
             ASSERT_NE(t.Sound("deep"), nullptr);
             EXPECT_FLOAT_EQ(t.Sound("deep")->pitch, 2.0f);
         }},
        {"18 delayed starts wait up to their limit",
         "push number 0.5\npush number 0\npush number 0\npush token hum\ncall 18",
         [](AuScriptFunctionsTest&, CScript* script) {
             // Fills the places for delayed starts exactly, so the one the handler asks for is the
             // first too many.
             for (uint32_t i = 0; i < SCRIPT_DELAYED_STARTS_MAX; ++i)
                 script->StartMetaSoundAnywhere(Token64FromStr("buzz"), 1.0f, 1.0f, 0.5f);
         },
         {},
         [](AuScriptFunctionsTest& t, CScript*) {
             EXPECT_TRUE(t.Logged(u"Warning: CScript::PlayMetaSoundEx ()  Too many delayed starts; not playing hum"));
             // Past the delay of 0.5, the waiting starts have all gone through and the surplus one
             // has not: it was refused, not put off and not swapped for an older one.
             t.m_engine.Passes(60);
             EXPECT_EQ(SAuScriptTestLinks::Get().Named("buzz").size(), size_t(SCRIPT_DELAYED_STARTS_MAX));
             EXPECT_EQ(t.Sound("hum"), nullptr);
         }},
        {"18 a delayed start goes with a stop", "push number 0.5\npush number 0\npush number 0\npush token hum\ncall 18",
         {}, {},
         [](AuScriptFunctionsTest& t, CScript* script) {
             // Stopped while the start is still waiting; the passes then go well beyond its due
             // time.
             script->Stop();
             t.m_engine.Passes(60);
             EXPECT_EQ(t.Sound("hum"), nullptr);
         }},
        {"19 DebugOut of a token and of a number",
         "push token calm\npush number 1\ncall 19\npush number 2.5\npush number 2\ncall 19", {}, {},
         [](AuScriptFunctionsTest& t, CScript*) {
             // Level 1 prints as information and level 2 as a warning. The %f format writes six
             // decimals, so 2.5 appears as 2.500000.
             EXPECT_TRUE(t.Logged(u"Info: DebugOut: calm"));
             EXPECT_TRUE(t.Logged(u"Warning: DebugOut: 2.500000"));
         }},
        {"21 ClearCues drops play cues and keeps the others",
         "push number 0.5\npush token other\ncall 2\npush number 0.5\npush number 0\npush number 0\n"
         "push token hum\ncall 18\ncall 21",
         {}, {},
         [](AuScriptFunctionsTest& t, CScript*) {
             // The handler queued a cue and a delayed start, both at 0.5, before it cleared the
             // cues. By now both would be due, so what is missing was dropped and not merely late.
             t.m_engine.Passes(60);
             EXPECT_TRUE(s_recorded.empty()) << "the play cue went";
             EXPECT_NE(t.Sound("hum"), nullptr) << "the delayed start stayed";
         }},
        {"22 IsMetaSoundPlaying asks the meta sound's sounds",
         "push token hum\ncall 22\ncall 35\npush token buzz\ncall 22\ncall 35\npush number 0\ncall 22\ncall 35",
         [](AuScriptFunctionsTest& t, CScript* script) {
             AuFnStartSounds()(t, script);
             // Both sounds were started but just this one reports an audible sound, so the row
             // would fail if the native answered whether a meta sound is active.
             t.Sound("hum")->soundPlaying = true;
         },
         {SAuFnValue::Number(1), SAuFnValue::Number(0), SAuFnValue::Number(1)}, {}},
        {"23 ExecuteHandlerAll runs the script's own handler only", "push token other\ncall 23", {},
         {SAuFnValue::Number(7)}, {}},
        {"23 ExecuteHandlerAll reaches the sub-scripts", "push token kidonly\ncall 23", {}, {SAuFnValue::Number(9)},
         {}},
        {"24 and 25 take and give nothing", "push number 5\ncall 24\ncall 25\ncall 35", {}, {SAuFnValue::Number(5)},
         {}},
        {"29 SetSnapshot pushes the script's own", "push token loud\ncall 29", {}, {},
         [](AuScriptFunctionsTest&, CScript*) {
             // The release is counted even though no snapshot had been set, since setting one
             // first lets go of the previous one.
             EXPECT_EQ(SAuScriptTestLinks::Get().releasedSnapshots, 1);
             EXPECT_EQ(SAuScriptTestLinks::Get().pushedSnapshots, std::vector<Token64>{Token64FromStr("loud")});
         }},
        {"29 SetSnapshot 0 only releases", "push number 0\ncall 29", {}, {},
         [](AuScriptFunctionsTest&, CScript*) {
             EXPECT_EQ(SAuScriptTestLinks::Get().releasedSnapshots, 1);
             EXPECT_TRUE(SAuScriptTestLinks::Get().pushedSnapshots.empty());
         }},
        {"30 to 32 the script's fades at once",
         "push number 0\npush number " + std::to_string(halfDb) +
             "\ncall 30\npush number 0\npush number 12\ncall 31\npush number 0\npush number 0.25\ncall 32",
         {}, {},
         [](AuScriptFunctionsTest&, CScript* script) {
             // The fade times are 0, so the targets hold as soon as the handler has run. Volume
             // and pitch are stored as converted factors, while the parameter keeps its plain
             // value.
             EXPECT_NEAR(script->GetFadeValue(SCRIPT_FADE_SCRIPT_VOLUME), 0.5f, 1e-5f);
             EXPECT_FLOAT_EQ(script->GetFadeValue(SCRIPT_FADE_SCRIPT_PITCH), 2.0f);
             EXPECT_FLOAT_EQ(script->GetFadeValue(SCRIPT_FADE_SCRIPT_PARAMETER), 0.25f);
         }},
        {"30 a fade over its time, limited", "push number 1\npush number 1e30\ncall 30", AuFnStartSounds(), {},
         [](AuScriptFunctionsTest& t, CScript* script) {
             // Right after the handler the fade of length 1 still stands at its starting value.
             // After 120 passes it has reached its end, and 1e30 dB has become the factor 100 of
             // the 40 dB limit.
             EXPECT_FLOAT_EQ(script->GetFadeValue(SCRIPT_FADE_SCRIPT_VOLUME), 1.0f);
             t.m_engine.Passes(120);
             EXPECT_FLOAT_EQ(script->GetFadeValue(SCRIPT_FADE_SCRIPT_VOLUME), 100.0f);
         }},
        {"33 GetUserScale", "call 33\ncall 35", [](AuScriptFunctionsTest&, CScript* s) { s->SetUserScale(0.75f); },
         {SAuFnValue::Number(0.75f)}, {}},
        {"34 GetEmitterAngle ahead", "call 34\ncall 35", AuFnWithEmitterAt(s_ahead), {SAuFnValue::Number(0)}, {}},
        {"34 GetEmitterAngle to the side", "call 34\ncall 35", AuFnWithEmitterAt({-4.0f, 0.0f, 0.0f}),
         {SAuFnValue::Number(90)}, {}},
        {"34 GetEmitterAngle behind", "call 34\ncall 35", AuFnWithEmitterAt({0.0f, -3.0f, 0.0f}),
         {SAuFnValue::Number(180)}, {}},
        {"34 GetEmitterAngle at the listener", "call 34\ncall 35", AuFnWithEmitterAt({0.0f, 0.0f, 0.0f}),
         {SAuFnValue::Number(90)}, {}},
        {"34 GetEmitterAngle without an emitter", "call 34\ncall 35", {}, {SAuFnValue::Number(0)}, {}},
    };
    for (const SAuFnCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh script for each row, so properties, fades and trackers of one row do not reach
        // the next.
        CScript* script = Loaded(c.code);
        if (c.setUp)
            c.setUp(*this, script);
        // Recorder and log are emptied after loading and setUp, so what follows comes from the
        // handler's run alone.
        s_recorded.clear();
        m_log.Take();
        Run(script);
        // Taken once into a member because the error check below and the row's effect both read
        // the lines.
        m_lines = m_log.Take();
        for (const std::u16string& line : m_lines)
            EXPECT_NE(line.rfind(u"Error:", 0), 0u) << "the handler failed";
        AuFnExpectValues(c.values);
        // Cleared again so that an effect which lets more passes run sees just what those passes
        // record.
        s_recorded.clear();
        if (c.effect)
            c.effect(*this, script);
        // The script is stopped and given time to wind down before the records of sounds and
        // snapshots are cleared; otherwise Sound could find a sound of an earlier row.
        script->Stop();
        m_engine.Passes(3);
        SAuScriptTestLinks::Get().Clear();
        ResetListener();
    }
}

// A music condition runs without a script: the functions still take their
// arguments and give the values of a missing script.
TEST_F(AuScriptFunctionsTest, WithoutAScriptTheyTakeTheirArgumentsAndGiveTheirDefaults) {
    // There is no set-up or effect in these rows: without a script the results are the values
    // alone, and the absence of effects is checked once after the loop.
    const struct {
        const char* what;
        std::string code;
        std::vector<SAuFnValue> values;
    } cases[] = {
        {"0 ExecuteHandler", "push token other\ncall 0", {}},
        {"1 PlayMetaSound", "push token hum\ncall 1", {}},
        {"2 PlayCue", "push number 0\npush token other\ncall 2", {}},
        {"4 GetProperty gives 0", "push token speed\ncall 4\ncall 35", {SAuFnValue::Number(0)}},
        {"6 SetProperty of a number and a token", "push number 1\npush token speed\ncall 6\npush token calm\n"
                                                  "push token mood\ncall 6",
         {}},
        {"8 and 9", "call 8\npush token hum\ncall 9", {}},
        {"12, 13 and 22 give 0", "push token hum\ncall 12\ncall 35\npush token hum\ncall 13\ncall 35\n"
                                 "push token hum\ncall 22\ncall 35",
         {SAuFnValue::Number(0), SAuFnValue::Number(0), SAuFnValue::Number(0)}},
        {"14 and 15", "push number 2\npush token battle\ncall 14\ncall 15", {}},
        {"16 and 17 give 0", "call 16\ncall 35\ncall 17\ncall 35", {SAuFnValue::Number(0), SAuFnValue::Number(0)}},
        {"18 PlayMetaSoundEx", "push number 0\npush number 0\npush number 0\npush token hum\ncall 18", {}},
        {"21 and 23", "call 21\npush token other\ncall 23", {}},
        {"29 SetSnapshot", "push token loud\ncall 29", {}},
        {"30 to 32", "push number 0\npush number 1\ncall 30\npush number 0\npush number 1\ncall 31\n"
                     "push number 0\npush number 1\ncall 32",
         {}},
        {"33 GetUserScale gives 1", "call 33\ncall 35", {SAuFnValue::Number(1)}},
        {"34 GetEmitterAngle gives 1", "call 34\ncall 35", {SAuFnValue::Number(1)}},
        {"7 Random needs no script", "push number 0\npush number 4\npush number 4\ncall 7\ncall 35",
         {SAuFnValue::Number(4)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s_recorded.clear();
        EXPECT_TRUE(RunWithoutScript(c.code));
        // Code run directly does not have its leftovers dropped, so an empty stack proves that the
        // natives took all their arguments despite the missing script.
        EXPECT_EQ(m_engine.Context()->GetStackSize(), 0u);
        AuFnExpectValues(c.values);
    }
    // Covers all rows together: none of the play or snapshot calls may have found something to act
    // on.
    EXPECT_TRUE(SAuScriptTestLinks::Get().sounds.empty());
    EXPECT_TRUE(SAuScriptTestLinks::Get().pushedSnapshots.empty());
}

// The sound pack's script whose handlers call every function, run by the
// engine handler by handler.
TEST_F(AuScriptFunctionsTest, TheScriptThatCallsEveryFunctionRunsCleanly) {
    const std::vector<uint8_t> text =
        TestReadFile(std::string(KX_SOURCE_DIR) + "/Apps/SoundPack/Tests/ScriptFunctions.script");
    ASSERT_FALSE(text.empty());
    const std::string description(text.begin(), text.end());
    // A set, since the description may call one function several times and only presence matters.
    // Calls to the recorder and the probe land in it as well and are ignored by the loop over the
    // engine's numbers.
    std::set<int> called;
    const std::regex call("call ([0-9]+)");
    for (auto it = std::sregex_iterator(description.begin(), description.end(), call); it != std::sregex_iterator();
         ++it)
        called.insert(std::stoi((*it)[1]));
    for (int number = 0; number < int(SCRIPT_FN_COUNT); ++number)
        EXPECT_TRUE(called.count(number)) << "no handler calls " << AudioScriptFunctionName(uint32_t(number));

    CScript* script = Ready(description);
    // The handlers with the number of values they hand to the recorder. They run in this order on
    // one script and nothing is cleared between them but recorder and log, so later handlers see
    // the state that earlier ones left.
    const struct {
        const char* handler;
        size_t values;
    } handlers[] = {{"meta", 3}, {"props", 3}, {"cues", 2}, {"music", 3}, {"place", 5}, {"mix", 0}};
    for (const auto& h : handlers) {
        SCOPED_TRACE(h.handler);
        s_recorded.clear();
        m_log.Take();
        // Run expects the probe to have seen an empty stack, so the handlers in the file must end
        // with the probe call as well.
        Run(script, h.handler);
        EXPECT_EQ(s_recorded.size(), h.values);
        for (const std::u16string& line : m_log.Take())
            EXPECT_NE(line.rfind(u"Error:", 0), 0u) << "the handler failed";
    }
    // State after all six handlers: the sound was started with the ratio of 12 semitones and then
    // stopped, and one snapshot was set.
    ASSERT_NE(Sound("buzz"), nullptr);
    EXPECT_TRUE(Sound("buzz")->stopped);
    EXPECT_FLOAT_EQ(Sound("buzz")->pitch, 2.0f);
    EXPECT_EQ(SAuScriptTestLinks::Get().pushedSnapshots, std::vector<Token64>{Token64FromStr("loud")});
    s_recorded.clear();
    // Enough passes for a delayed cue to fall due if it had survived.
    m_engine.Passes(60);
    EXPECT_TRUE(s_recorded.empty()) << "ClearCues dropped the delayed play cue";
}

// With settings: a category whose sound group plays 3 sounds, a music
// playlist "battle" of that category, and two music conditions: "quiet"
// asks a script property, "scaled" the user scale.
class CAuFnDevice : public CAuTestDevice {
public:
    int32_t GetSoundGroupPlaying(SoundGroupHandle group) override {
        // The base class still gets the call, but its result is dropped in favour of a fixed 3
        // that a default of 0 cannot be mistaken for.
        CAuTestDevice::GetSoundGroupPlaying(group);
        return 3;
    }
};

// Adds a device, volume groups and loaded settings to the plain fixture, for the functions that
// need categories or music.
class AuScriptFunctionsSettingsTest : public AuScriptFunctionsTest {
public:
    void SetUp() override {
        AuScriptFunctionsTest::SetUp();
        // The device is in place before the volume groups are made and the settings loaded, and
        // TearDown undoes these steps in the opposite order.
        AudioDeviceSetOverride(&m_device);
        AudioDeviceSetUpdateActive(true);
        VolumeGroupsCreateDefault();
        // The file's bytes are kept in a member, so they last until after SettingsUnload. The
        // conditions consist of native calls that leave one value, which decides the outcome.
        m_settings = AuMixTestSettingsFile(
            "category {\n name music00\n maxAudible 2\n}\n"
            "musicPlaylist {\n name battle\n category music00\n fileName {\n  fileName Audio/Tone.wav\n  weight 1\n }\n}\n"
            "musicCondition {\n name quiet\n byteCode {\n  push token speed\n  call 4\n }\n}\n"
            "musicCondition {\n name scaled\n byteCode {\n  call 33\n }\n}\n");
        ASSERT_TRUE(SettingsLoadFromMemory(m_settings.data(), uint32_t(m_settings.size()), nullptr));
    }
    void TearDown() override {
        // The base goes first so that scripts and emitters are released while settings, volume
        // groups and device still exist.
        AuScriptFunctionsTest::TearDown();
        SettingsUnload();
        VolumeGroupsFree();
        AudioDeviceSetUpdateActive(false);
        AudioDeviceSetOverride(nullptr);
    }
    // Runs code as the "run" handler of a new script.
    CScript* RunOnNewScript(const std::string& code) {
        CScript* script = Loaded(code);
        // Cleared after loading, so values from starting the script are not counted with those of
        // the handler.
        s_recorded.clear();
        Run(script);
        return script;
    }

    CAuFnDevice m_device;
    std::vector<uint8_t> m_settings;
};

// A condition runs without a script: GetProperty gives 0, GetUserScale 1.
TEST_F(AuScriptFunctionsSettingsTest, MusicConditionsRunWithoutAScript) {
    // The property read without a script leaves 0, which counts as false; the user scale leaves 1,
    // which counts as true.
    EXPECT_FALSE(CMusicStack::Get().EvaluateMusicCondition(Token64FromStr("quiet")));
    EXPECT_TRUE(CMusicStack::Get().EvaluateMusicCondition(Token64FromStr("scaled")));
    // The evaluation takes the condition's result off the shared stack, so asking often does not
    // fill it.
    EXPECT_EQ(m_engine.Context()->GetStackSize(), 0u);
}

TEST_F(AuScriptFunctionsSettingsTest, GetCategoryPlayingAsksTheCategorysSoundGroup) {
    RunOnNewScript("push token music00\ncall 11\ncall 35\npush token unknown\ncall 11\ncall 35");
    // 3 comes from the test device through the category's sound group; the unknown name gives 0
    // although the device would have said 3.
    AuFnExpectValues({SAuFnValue::Number(3), SAuFnValue::Number(0)});
}

TEST_F(AuScriptFunctionsSettingsTest, PlayMusicPutsTheScriptsTrackerOnTheStackOnce) {
    // Priority below, playlist on top. 3.9 loses its fraction and becomes 3, the value of
    // PRIORITY_HIGH.
    CScript* script = RunOnNewScript("push number 3.9\npush token battle\ncall 14");
    CMusicTracker* tracker = script->GetMusicTracker();
    EXPECT_TRUE(tracker->IsOnStack());
    EXPECT_EQ(tracker->GetName(), Token64FromStr("battle"));
    EXPECT_EQ(tracker->GetPriority(), PRIORITY_HIGH) << "the priority is truncated";
    // Asked again at another priority, the tracker moves instead of doubling.
    script->ExecuteHandler(Token64FromStr("run"));
    m_engine.Pass();
    // The second run finds the tracker on the stack and takes it off before inserting it, so the
    // count stays at 1.
    EXPECT_EQ(CMusicStack::Get().GetTrackerCount(), 1u);

    // Brings the stack up to date with the inserted tracker before its current music is asked for.
    CMusicStack::Get().Update();
    s_recorded.clear();
    RunOnNewScript("call 28\ncall 35\ncall 27\ncall 35\ncall 26\ncall 35");
    // The flags are compared with the stack's own answers because the point is that the natives
    // pass them on. The check after it makes sure that at least the active flag is not 0
    // throughout.
    AuFnExpectValues({SAuFnValue::Token("battle"), SAuFnValue::Number(CMusicStack::Get().IsMusicActive() ? 1 : 0),
                      SAuFnValue::Number(CMusicStack::Get().IsMusicPlaying() ? 1 : 0)});
    EXPECT_TRUE(CMusicStack::Get().IsMusicActive());
}

TEST_F(AuScriptFunctionsSettingsTest, StopMusicAndStopAllMusicTakeTrackersOff) {
    const struct {
        const char* what;
        std::string stop;
    } cases[] = {{"15 StopMusic", "call 15"}, {"20 StopAllMusic", "call 20"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CScript* script = RunOnNewScript("push number 2\npush token battle\ncall 14");
        // An ASSERT, since the checks after the stop would pass for the wrong reason if the music
        // had not started.
        ASSERT_TRUE(script->GetMusicTracker()->IsOnStack());
        const std::vector<uint8_t> stop = [&] {
            std::vector<uint8_t> bytes;
            std::string error;
            EXPECT_TRUE(SoundPackAssemble(SoundPackLines(c.stop), &bytes, &error));
            return bytes;
        }();
        // Executed directly with the script as object, so the stop acts on the tracker that the
        // handler before put on the stack, without loading another script that could disturb it.
        EXPECT_TRUE(m_engine.Context()->Execute(stop.data(), uint32_t(stop.size()), script));
        EXPECT_FALSE(script->GetMusicTracker()->IsOnStack());
        EXPECT_EQ(CMusicStack::Get().GetTrackerCount(), 0u);
    }
}

// What a handler leaves on the shared stack goes when it ends, so that it
// never fills up; a nested handler's values stay for the code that ran it.
TEST_F(AuScriptFunctionsTest, HandlersLeaveNothingOnTheSharedStack) {
    // "run" leaves 5 and 6 behind on purpose, so it carries no probe and is started without Run,
    // which would object to the leftovers.
    CScript* script = Ready(AuFnHandler("run", "push token other\ncall 0\npush number 5\npush number 6") +
                            AuFnHandler("other", "push number 7\ncall 35"));
    for (int i = 0; i < 40; ++i) {
        script->ExecuteHandler(Token64FromStr("run"));
        m_engine.Pass();
    }
    EXPECT_EQ(m_engine.Context()->GetStackSize(), 0u);
    for (const std::u16string& line : m_log.Take())
        EXPECT_NE(line.rfind(u"Error:", 0), 0u) << "a handler failed on a full stack";
    // One value from the nested "other" for each of the 40 runs, which shows that the handlers
    // kept working to the end.
    EXPECT_EQ(s_recorded.size(), 40u);
}

TEST_F(AuScriptFunctionsTest, ANestedHandlersValuesStayForItsCaller) {
    // "give" leaves its 5 on the stack and the caller hands it to the recorder. If a nested
    // handler's values were dropped at its end as an outer one's are, call 35 would find nothing.
    const std::string script = AuFnHandler("run", "push token give\ncall 0\ncall 35") +
                               AuFnHandler("give", "push number 5");
    CScript* ready = Ready(script);
    s_recorded.clear();
    ready->ExecuteHandler(Token64FromStr("run"));
    m_engine.Pass();
    AuFnExpectValues({SAuFnValue::Number(5)});
}

// A handler that runs itself ends at the machine's depth limit.
TEST_F(AuScriptFunctionsTest, AHandlerThatRunsItselfEnds) {
    // Records a value before it calls itself, so the number of records tells how deep the nesting
    // went.
    CScript* script = Loaded("push number 1\ncall 35\npush token run\ncall 0");
    s_recorded.clear();
    m_log.Take();
    // Started without Run, whose check of the probe does not fit a handler that is meant to break
    // off with an error.
    script->ExecuteHandler(Token64FromStr("run"));
    m_engine.Pass();
    EXPECT_EQ(s_recorded.size(), size_t(Script::SCRIPT_MAX_DEPTH));
    EXPECT_TRUE(m_log.Saw(u"Error: Handler 'run' script execution error: Recursion error"));
}

// Random takes lo, then hi: distribution 1 weighs its values toward lo.
TEST_F(AuScriptFunctionsTest, RandomTakesLowThenHigh) {
    float sum = 0.0f;
    const int runs = 400;
    for (int i = 0; i < runs; ++i) {
        s_recorded.clear();
        // Pushed in reverse: distribution 1, then hi 10, then lo 0 on top.
        ASSERT_TRUE(RunWithoutScript("push number 1\npush number 10\npush number 0\ncall 7\ncall 35"));
        ASSERT_EQ(s_recorded.size(), 1u);
        EXPECT_GE(s_recorded[0].number, 0.0f);
        EXPECT_LE(s_recorded[0].number, 10.0f);
        sum += s_recorded[0].number;
    }
    // An even spread over 0 to 10 would average 5, and swapped bounds about 7.5, so a limit of 4
    // rejects both. The average of 400 draws strays from 2.5 by roughly 0.14, which leaves ample
    // room against chance failures.
    EXPECT_LT(sum / float(runs), 4.0f) << "the mean of lo + u^3 (hi - lo) is 2.5";
}

// A value of another type than the function takes is taken and does nothing
// (byte code cannot push objects: the host pushes one below the arguments).
TEST_F(AuScriptFunctionsTest, SetPropertyAndDebugOutTakeAnObjectAndDoNothing) {
    for (const char* code : {"push token speed\ncall 6", "push number 1\ncall 19"}) {
        SCOPED_TRACE(code);
        // The object goes on the stack before the code runs, so it lies under the name or log
        // level that the code pushes, in the place of the value.
        m_engine.Context()->PushObject(nullptr);
        m_log.Take();
        EXPECT_TRUE(RunWithoutScript(code));
        // Empty means that the object was popped too and not just the argument above it.
        EXPECT_EQ(m_engine.Context()->GetStackSize(), 0u);
        EXPECT_TRUE(m_log.Take().empty());
    }
}

// Byte code reaches the functions by their numbers: the names in the order
// the table registers them.
TEST(AuScriptFunctions, TheTableOrderGivesTheNumbers) {
    // Names at the start, in the middle and at the end of the table are compared with their
    // numbers, so a missing or additional row shows up as a shift.
    EXPECT_STREQ(AudioScriptFunctionName(SCRIPT_FN_EXECUTE_HANDLER), "ExecuteHandler");
    EXPECT_STREQ(AudioScriptFunctionName(SCRIPT_FN_PLAY_META_SOUND_EX), "PlayMetaSoundEx");
    EXPECT_STREQ(AudioScriptFunctionName(SCRIPT_FN_RESERVED_25), "Reserved");
    EXPECT_STREQ(AudioScriptFunctionName(SCRIPT_FN_GET_EMITTER_ANGLE), "GetEmitterAngle");
    EXPECT_EQ(AudioScriptFunctionName(SCRIPT_FN_COUNT), nullptr);
    // A context of its own without recorder and probe, so that number 35 is really unassigned
    // here.
    Script::IContext* context = ScriptContextCreate();
    AudioScriptFunctionsRegister(context);
    const uint8_t callPastTheTable[] = {Script::OP_CALL, SCRIPT_FN_COUNT, 0};
    // A call to a number without a function fails the run instead of being skipped.
    EXPECT_FALSE(context->Execute(callPastTheTable, sizeof(callPastTheTable), nullptr));
    const uint8_t callTheLast[] = {Script::OP_CALL, SCRIPT_FN_GET_EMITTER_ANGLE, 0};
    EXPECT_TRUE(context->Execute(callTheLast, sizeof(callTheLast), nullptr));
    // Directly executed code leaves its result on the stack, where the test pops it. The value 1
    // is the native's answer for a missing script and so confirms that the last number reaches the
    // right function.
    EXPECT_FLOAT_EQ(context->PopNumber(), 1.0f) << "GetEmitterAngle without a script";
    context->Release();
}

}  // namespace
