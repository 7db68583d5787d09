// Cue scripts on the test's thread: statuses and loading, sub-scripts,
// cues with and without delay, trigger states, removal, stop, pause and
// fades, voice scripts with their load timer.

#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AuScriptTestEngine.h"
#include "Engine/Audio/AuScriptTestUtil.h"

#include "Engine/Audio/Audio.h"
#include "Services/File3/File.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Audio;

namespace {

// A handler's byte code: calls the test's native 0 with the number.
std::string AuTestHandler(const std::string& name, int number, int flags = 0) {
    // The number is pushed before the call because AuTestNative pops it. In these tests flags 1
    // makes the handler run at the script's start, and the default 0 leaves it to its cue.
    return "handler {\n name " + name + "\n flags " + std::to_string(flags) + "\n byteCode {\n  push number " +
           std::to_string(number) + "\n  call 0\n }\n}\n";
}

// Holds one wave file and the note range 40 to 70, so note 60 finds it and note 30 does not. Flags
// 1 starts it with the script.
std::string AuTestMetaSound(const std::string& name, int flags = 0) {
    return "metaSound {\n name " + name + "\n flags " + std::to_string(flags) +
           "\n fileName {\n  fileName Audio/Tone.wav\n  noteMin 40\n  noteMax 70\n }\n}\n";
}

// The name is what FindSubScript looks for; the file must be served to the test engine before the
// script loads.
std::string AuTestReference(const std::string& name, const std::string& file) {
    return "scriptRef {\n name " + name + "\n fileName " + file + "\n}\n";
}

// A trigger key with markers of (cue, time, type).
std::string AuTestTriggerKey(const std::string& name,
                             const std::vector<std::tuple<std::string, float, int>>& markers) {
    // In the tests below a marker of type 0 fires when the position passes its time, and one of
    // type 1 at time 0 starts its meta sound when the key begins.
    std::string text = "triggerKey {\n name " + name + "\n";
    // std::to_string writes six decimals, 0.05f as 0.050000, so differences below a millionth
    // would be lost.
    for (const auto& [cue, time, type] : markers)
        text += " triggerMarker {\n  cue " + cue + "\n  time " + std::to_string(time) + "\n  type " +
                std::to_string(type) + "\n }\n";
    return text + "}\n";
}

// The handlers' calls of native 0: the number, the script and the pass time.
struct SAuTestCall {
    float number;
    CScript* script;
    uint32_t timeMs;
};
// Shared by all tests of the file, so SetUp has to empty it.
std::vector<SAuTestCall> s_calls;

// The user pointer is read as the script whose handler runs. Each call takes exactly one number
// off the stack.
void AuTestNative(Script::IContext* context, void* user) {
    s_calls.push_back({context->PopNumber(), static_cast<CScript*>(user), AudioClockGetTimeMs()});
}

// Keeps the order of the calls, so a test can compare the result with a plain list of numbers.
std::vector<float> AuTestCalledNumbers() {
    std::vector<float> numbers;
    for (const SAuTestCall& call : s_calls)
        numbers.push_back(call.number);
    return numbers;
}

// Owns the test engine and each script a test creates. A test creates scripts through FromFile,
// FromMemory or Hold, drives them with passes, and either drops them itself or leaves them to
// TearDown.
class AuScriptTest : public ::testing::Test {
public:
    void SetUp() override {
        s_calls.clear();
        // The handlers' byte code says call 0, so this function has to have index 0 in the
        // engine's context. Registering another one before it would send the calls elsewhere.
        m_engine.Context()->AddFunction(AuTestNative);
    }
    // Runs before the fixture's members are destroyed, so the scripts are released while the
    // engine still exists.
    void TearDown() override {
        for (CScript* script : m_held)
            script->Release();
        m_held.clear();
    }
    // A script of the description served as name, held by the test.
    CScript* FromFile(const char16_t* name, const std::string& description = "volume 1") {
        // Served before the script is created, so the file is there whenever a pass comes to open
        // it.
        CAuScriptTestEngine::Serve(name, AuTestScriptBytes(description));
        return Hold(AudioScriptCreate(name, nullptr));
    }
    CScript* FromMemory(const std::string& description) {
        // These bytes are gone when the method returns, while loading takes later passes. The
        // tests therefore rely on the script not reading the caller's buffer after its creation.
        const std::vector<uint8_t> bytes = AuTestScriptBytes(description);
        return Hold(AudioScriptCreateFromMemory(bytes.data(), uint32_t(bytes.size()), nullptr));
    }
    // Takes over the reference the creation gave. The script must not be null, because TearDown
    // releases each entry.
    CScript* Hold(CScript* script) {
        m_held.push_back(script);
        return script;
    }
    // Lets the test's reference go.
    void Drop(CScript* script) {
        // Taken off the list first, so TearDown does not release it a second time. The script must
        // be in the list: erasing the end iterator is undefined.
        m_held.erase(std::find(m_held.begin(), m_held.end(), script));
        script->Release();
    }
    // Passes until the script has loaded (at most 10).
    void Load(CScript* script) {
        for (int i = 0; i < 10 && !script->IsLoaded(); ++i)
            m_engine.Pass();
        // A failed assertion leaves this method only, and the test goes on. A script in error also
        // counts as loaded, so a test that needs a ready script has to check the status itself.
        ASSERT_TRUE(script->IsLoaded());
    }
    // Loads, starts and runs the passes the start takes.
    void Start(CScript* script) {
        // Play is sent after loading, and the two passes carry it out, so handlers and meta sounds
        // of the start have run when this returns.
        Load(script);
        script->Play();
        m_engine.Passes(2);
    }

    // Declared first and so destroyed last, after the log and the list of held scripts.
    CAuScriptTestEngine m_engine;
    CAuTestLog m_log;
    std::vector<CScript*> m_held;
};

// ---- statuses and loading ----

TEST_F(AuScriptTest, LoadingEndsInReadyOrInErrorWithItsLogLine) {
    // The status has to come after exactly the given number of passes, neither earlier nor later.
    // A change in the loading steps shows up here as a changed count.
    const struct {
        const char* what;
        std::function<CScript*(AuScriptTest*)> create;
        int passes;
        EScriptStatus status;
        std::u16string line;
    } cases[] = {
        {"a file", [](AuScriptTest* t) { return t->FromFile(u"Audio/A.amsp"); }, 3, STATUS_READY,
         u"Info: Creating audio script 'Audio/A.amsp'"},
        {"memory", [](AuScriptTest* t) { return t->FromMemory("volume 1"); }, 3, STATUS_READY,
         u"Info: Creating audio script '<preview>'"},
        {"a missing file, within one pass",
         [](AuScriptTest* t) { return t->Hold(AudioScriptCreate(u"Audio/None.amsp", nullptr)); }, 1, STATUS_ERROR,
         u"Error: Could not open file Audio/None.amsp"},
        {"no name", [](AuScriptTest* t) { return t->Hold(AudioScriptCreate(u"", nullptr)); }, 0, STATUS_ERROR,
         u"Error: Can't initialize audio script.  No filename given"},
        {"no bytes", [](AuScriptTest* t) { return t->Hold(AudioScriptCreateFromMemory(nullptr, 0, nullptr)); }, 1,
         STATUS_ERROR, u"Error: Script initialization error - no valid filename or memory buffer"},
        {"bytes that are no script",
         [](AuScriptTest* t) { return t->Hold(AudioScriptCreateFromMemory("junk data", 9, nullptr)); }, 2,
         STATUS_ERROR, u"Warning: Could not create audio script.  Invalid pack file signature."},
        {"a file that is no script",
         [](AuScriptTest* t) {
             CAuScriptTestEngine::Serve(u"Audio/Junk.amsp", {1, 2, 3, 4, 5, 6, 7, 8});
             return t->Hold(AudioScriptCreate(u"Audio/Junk.amsp", nullptr));
         },
         2, STATUS_ERROR, u"Warning: Could not create audio script.  Invalid pack file signature."},
        {"a missing sub-script",
         [](AuScriptTest* t) { return t->FromMemory(AuTestReference("kid", "Audio/NoKid.amsp")); }, 3, STATUS_ERROR,
         u"Error: Could not open file Audio/NoKid.amsp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Throws away the lines of the case before, which could otherwise be taken for this one's.
        m_log.Take();
        CScript* script = c.create(this);
        bool sawLine = false;
        // The status is checked before each pass. With 3 passes it must differ after 0, 1 and 2 of
        // them and match after the third. With 0 passes the loop is skipped, and the creation
        // itself must have set it.
        for (int i = 0; i < c.passes; ++i) {
            EXPECT_NE(script->GetStatus(), c.status) << "too early, pass " << i;
            m_engine.Pass();
            const std::vector<std::u16string> lines = m_log.Take();
            sawLine = sawLine || std::find(lines.begin(), lines.end(), c.line) != lines.end();
        }
        // Catches a line logged by the creation in a case without passes, where the loop never
        // read the log.
        const std::vector<std::u16string> lines = m_log.Take();
        sawLine = sawLine || std::find(lines.begin(), lines.end(), c.line) != lines.end();
        EXPECT_EQ(script->GetStatus(), c.status);
        EXPECT_TRUE(sawLine);
        EXPECT_TRUE(script->IsLoaded()) << "a script in error counts as loaded, so its cues are dropped";
        EXPECT_FALSE(script->IsPlaying());
        // Released by its owner, it leaves the engine in the next pass (which
        // still counts it).
        Drop(script);
        m_engine.Passes(2);
        EXPECT_EQ(m_engine.LiveScripts(), 0u);
    }
}

// A sub-script reference to the script itself or to a script above it would
// nest sub-scripts for ever: it puts the script in error instead.
TEST_F(AuScriptTest, AReferenceToItselfOrAnAncestorIsAnError) {
    // The cases cover a direct loop, the same file name in other letter case, and a loop through
    // two more files, where only a check of the whole chain of parents finds it.
    const struct {
        const char* what;
        std::vector<std::pair<std::u16string, std::string>> files;
    } cases[] = {
        {"itself", {{u"Audio/Self.amsp", AuTestReference("me", "Audio/Self.amsp")}}},
        {"itself in other letters", {{u"Audio/Self.amsp", AuTestReference("me", "audio/SELF.amsp")}}},
        {"its grandparent",
         {{u"Audio/Self.amsp", AuTestReference("a", "Audio/A.amsp")},
          {u"Audio/A.amsp", AuTestReference("b", "Audio/B.amsp")},
          {u"Audio/B.amsp", AuTestReference("top", "Audio/Self.amsp")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, description] : c.files)
            CAuScriptTestEngine::Serve(name, AuTestScriptBytes(description));
        m_log.Take();
        CScript* script = Hold(AudioScriptCreate(u"Audio/Self.amsp", nullptr));
        // Each level of sub-scripts needs passes of its own to load, so the chain of three gets
        // far more than the 3 that one script takes.
        m_engine.Passes(12);
        EXPECT_EQ(script->GetStatus(), STATUS_ERROR);
        // At most one live script per file: the chain of three files may reach 3, and a fourth
        // would mean that the loop was entered again.
        EXPECT_LE(m_engine.LiveScripts(), c.files.size());
        Drop(script);
        m_engine.Passes(4);
        EXPECT_EQ(m_engine.LiveScripts(), 0u) << "every script of the chain went";
    }
}

TEST_F(AuScriptTest, ScriptsOfOneFileShareItsData) {
    CScript* first = FromFile(u"Audio/A.amsp");
    // Created by name without serving the file again, so both scripts ask for the same served
    // file.
    CScript* second = Hold(AudioScriptCreate(u"Audio/A.amsp", nullptr));
    m_engine.Passes(3);
    EXPECT_EQ(first->GetStatus(), STATUS_READY);
    EXPECT_EQ(second->GetStatus(), STATUS_READY);
    // Compares the pointers, not the contents: the second script must use the very data of the
    // first.
    EXPECT_EQ(first->GetData(), second->GetData());
    EXPECT_EQ(SAuTestScriptFiles::Get().reads, 1u);
}

TEST_F(AuScriptTest, WhileTheEngineIsStoppedAScriptIsAnErrorAndPostsNothing) {
    // Stopped before the creation, which is when the script finds out. The status is checked
    // without any pass.
    AudioEngineSetRunning(false);
    CScript* script = Hold(AudioScriptCreate(u"Audio/A.amsp", nullptr));
    EXPECT_EQ(script->GetStatus(), STATUS_ERROR);
    EXPECT_TRUE(script->IsLoaded());
    EXPECT_FALSE(script->IsPlaying());
    // A posted cue could keep the script referenced. The count of 1 checked next is the test's own
    // reference, where a live script also has the engine's.
    script->PlayCue(Token64FromStr("hit"), 0.0f);
    EXPECT_EQ(script->GetRefCount(), 1u) << "not in the live list";
    AudioEngineSetRunning(true);
    // With the engine running again, a pass must not pick the script up late.
    m_engine.Pass();
    EXPECT_EQ(m_engine.LiveScripts(), 0u);
}

// ---- starting, cues and handlers ----

// The start runs every handler and starts every meta sound flagged for it,
// pushes the snapshot and takes the data's volume as the base volume.
TEST_F(AuScriptTest, StartRunsTheAutoStartHandlersAndMetaSounds) {
    // One handler and one meta sound carry flag 1, and one of each does not, so the start can be
    // seen to choose by the flag.
    CScript* script = FromMemory("volume 0.5\nsnapshot quiet\n" + AuTestHandler("auto", 1, 1) +
                                 AuTestHandler("later", 2) + AuTestMetaSound("loop", 1) + AuTestMetaSound("step"));
    Load(script);
    // Two handlers and two meta sounds make four cues.
    EXPECT_EQ(script->GetCueCount(), 4);
    std::vector<Token64> names;
    // Asks for one index more than there are cues. The order of the first four is left open; the
    // fifth must give 0.
    for (int32_t i = 0; i < 5; ++i)
        names.push_back(script->GetCueName(i));
    for (const char* name : {"auto", "later", "loop", "step"})
        EXPECT_NE(std::find(names.begin(), names.end(), Token64FromStr(name)), names.end()) << name;
    EXPECT_EQ(names[4], 0u) << "past the end";
    script->Play();
    // Active at once, before the pass that runs the start.
    EXPECT_TRUE(script->IsActive());
    m_engine.Pass();
    EXPECT_EQ(AuTestCalledNumbers(), std::vector<float>{1.0f});
    EXPECT_EQ(s_calls[0].script, script);
    ASSERT_EQ(SAuScriptTestLinks::Get().sounds.size(), 1u);
    EXPECT_EQ(SAuScriptTestLinks::Get().sounds[0]->Name(), Token64FromStr("loop"));
    EXPECT_EQ(SAuScriptTestLinks::Get().sounds[0]->plays, 1);
    EXPECT_EQ(SAuScriptTestLinks::Get().pushedSnapshots, std::vector<Token64>{Token64FromStr("quiet")});
    EXPECT_EQ(script->GetStatus(), STATUS_PLAYING);
    // The data's volume of 0.5 alone, since no other volume was set.
    EXPECT_FLOAT_EQ(script->GetEffectiveVolume(), 0.5f);
    EXPECT_TRUE(script->IsPlaying());
    // Starting a playing script does nothing.
    script->Play();
    m_engine.Passes(2);
    EXPECT_EQ(s_calls.size(), 1u);
    EXPECT_EQ(SAuScriptTestLinks::Get().sounds.size(), 1u);
}

// A play cue runs the handler of its name; else starts the meta sound of
// its name; else goes to the sub-scripts.
TEST_F(AuScriptTest, PlayCueRunsAHandlerElseAMetaSoundElseTheSubScripts) {
    CAuScriptTestEngine::Serve(u"Audio/Kid.amsp", AuTestScriptBytes(AuTestMetaSound("kidsound")));
    // Each cue name exists in one place only, so the case shows which of the three steps answered
    // it.
    CScript* script = FromMemory(AuTestHandler("hit", 7) + AuTestMetaSound("step") +
                                 AuTestReference("kid", "Audio/Kid.amsp"));
    // Has no sub-scripts, so an unknown cue also gets tested where there is nobody to hand it to.
    CScript* alone = FromMemory(AuTestMetaSound("step"));
    Start(script);
    Start(alone);
    const struct {
        const char* cue;
        CScript* to;
        std::vector<float> calls;
        const char* sound;
    } cases[] = {
        {"hit", script, {7.0f}, nullptr},
        {"step", script, {}, "step"},
        {"kidsound", script, {}, "kidsound"},
        {"nothing", script, {}, nullptr},
        {"nothing", alone, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cue));
        s_calls.clear();
        // The list of sounds grows over the cases, so each one compares with the count before its
        // cue.
        const size_t soundsBefore = SAuScriptTestLinks::Get().sounds.size();
        c.to->PlayCue(Token64FromStr(c.cue), 0.0f);
        m_engine.Passes(2);
        EXPECT_EQ(AuTestCalledNumbers(), c.calls);
        const std::vector<CAuScriptTestSound*>& sounds = SAuScriptTestLinks::Get().sounds;
        // Must hold before back() is read, which is undefined on an empty list.
        ASSERT_EQ(sounds.size(), soundsBefore + (c.sound ? 1 : 0));
        if (c.sound) {
            EXPECT_EQ(sounds.back()->Name(), Token64FromStr(c.sound));
        }
    }
}

// A cue with a delay of 1.5 s runs in the first pass at least 1,500 ms
// after the pass before the call.
TEST_F(AuScriptTest, ADelayedCueRunsInTheFirstPassAfterItsDelay) {
    CScript* script = FromMemory(AuTestHandler("hit", 3));
    Start(script);
    // The delay counts from the last pass, whose time the clock still shows, and not from the
    // moment of the call.
    const uint32_t lastPass = AudioClockGetTimeMs();
    script->PlayCue(Token64FromStr("hit"), 1.5f);
    // Passes of 70 ms: after 21 of them 1,470 ms have gone by and the cue must wait, and after 22
    // it is 1,540 ms and it runs. The limit of 30 ends the loop when the cue never comes.
    for (int i = 0; i < 30 && s_calls.empty(); ++i)
        m_engine.Pass(70);
    ASSERT_EQ(s_calls.size(), 1u);
    // The two checks leave a window of one pass, 1,500 to 1,569 ms. An early cue fails the first,
    // and a cue one pass late the second.
    EXPECT_GE(s_calls[0].timeMs - lastPass, 1500u);
    EXPECT_LT(s_calls[0].timeMs - lastPass, 1500u + 70u);
}

// A delayed cue that comes due while the script is paused starts its meta
// sound paused; the resume lets it play with the others.
TEST_F(AuScriptTest, AMetaSoundStartedWhilePausedWaitsForTheResume) {
    CScript* script = FromMemory(AuTestMetaSound("loop", 1) + AuTestMetaSound("step"));
    Start(script);
    // Posted before the pause, so the delay is already running when the script is paused and comes
    // due during it.
    script->PlayCue(Token64FromStr("step"), 0.1f);
    script->Pause();
    m_engine.Passes(20);
    const std::vector<CAuScriptTestSound*> steps = SAuScriptTestLinks::Get().Named("step");
    // Exactly one: the sound is created during the pause rather than held back until the resume.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_TRUE(steps[0]->paused);
    script->Resume();
    m_engine.Pass();
    EXPECT_FALSE(steps[0]->paused);
    // The sound that played before the pause must come back with the one that was started during
    // it.
    EXPECT_FALSE(SAuScriptTestLinks::Get().Named("loop").at(0)->paused);
}

// Byte code that fails logs its error; the cue ends there, without trying
// the meta sound of the name.
TEST_F(AuScriptTest, AFailingHandlerLogsItsError) {
    // The pop finds an empty stack, which makes the byte code fail. A meta sound has the handler's
    // name, so a wrong fallback to it would be heard.
    CScript* script = FromMemory("handler {\n name hit\n byteCode {\n  pop\n }\n}\n" + AuTestMetaSound("hit"));
    Start(script);
    m_log.Take();
    script->ExecuteHandler(Token64FromStr("hit"));
    m_engine.Pass();
    const std::vector<std::u16string> lines = m_log.Take();
    const auto error = std::find_if(lines.begin(), lines.end(), [](const std::u16string& line) {
        // rfind with position 0 tests for the beginning of the line only. The text after the colon
        // comes from the script engine and is left open.
        return line.rfind(u"Error: Handler 'hit' script execution error: ", 0) == 0;
    });
    EXPECT_NE(error, lines.end());
    EXPECT_TRUE(SAuScriptTestLinks::Get().sounds.empty());
}

TEST_F(AuScriptTest, NotesStartTheFirstMetaSoundWhoseRangeHoldsThemAndStopThem) {
    CScript* script = FromMemory(AuTestMetaSound("piano"));
    Start(script);
    script->NoteOn(30, 0.5f);  // below the range
    script->NoteOn(60, 0.75f);
    m_engine.Pass();
    // Both notes were sent before this pass, so a single sound shows that note 30 started nothing.
    ASSERT_EQ(SAuScriptTestLinks::Get().sounds.size(), 1u);
    CAuScriptTestSound* sound = SAuScriptTestLinks::Get().sounds[0];
    EXPECT_EQ(sound->note, 60);
    // The note's velocity arrives as the sound's volume.
    EXPECT_FLOAT_EQ(sound->volume, 0.75f);
    // A note off for a note that is not playing must leave the sound of note 60 alone.
    script->NoteOff(61);
    m_engine.Pass();
    EXPECT_FALSE(sound->stopped);
    script->NoteOff(60);
    m_engine.Pass();
    EXPECT_TRUE(sound->stopped);
}

// ---- sub-scripts ----

TEST_F(AuScriptTest, SubScriptsShareTheParentsPropertiesAndEmitterAndFollowItsVolume) {
    CAuScriptTestEngine::Serve(u"Audio/Kid.amsp", AuTestScriptBytes(AuTestMetaSound("hum", 1)));
    // Built by hand instead of through FromMemory, which passes no emitter.
    const std::vector<uint8_t> bytes =
        AuTestScriptBytes(AuTestMetaSound("loop", 1) + AuTestReference("kid", "Audio/Kid.amsp"));
    // The test keeps its own reference until the end, because the emitter's pointer is compared
    // below.
    IEmitter* emitter = AudioContext()->CreateEmitter(nullptr);
    CScript* script = Hold(AudioScriptCreateFromMemory(bytes.data(), uint32_t(bytes.size()), emitter));
    Load(script);
    CScript* kid = script->FindSubScript(Token64FromStr("kid"));
    ASSERT_NE(kid, nullptr);
    EXPECT_EQ(kid->GetParent(), script);
    // One property manager for both, so the value set on the parent below is read through the
    // sub-script without any pass.
    EXPECT_EQ(kid->GetPropertyManager(), script->GetPropertyManager());
    EXPECT_EQ(kid->PeekEmitter(), emitter);
    EXPECT_EQ(kid->GetRefCount(), 3u) << "its creation's, the parent's and the engine's";
    script->SetPropertyFloat(Token64FromStr("speed"), 2.0f);
    float speed = 0.0f;
    EXPECT_TRUE(kid->GetPropertyFloat(Token64FromStr("speed"), &speed));
    EXPECT_FLOAT_EQ(speed, 2.0f);
    EXPECT_EQ(m_engine.LiveScripts(), 2u);
    EXPECT_EQ(m_engine.LiveSubScripts(), 1u);

    // A fade time of 0 sets the volume without a fade. It is set before the start, so the
    // sub-script has to receive it along with the start.
    script->SetVolume(0.25f, 0.0f);
    script->Play();
    m_engine.Passes(3);
    EXPECT_EQ(SAuScriptTestLinks::Get().Named("hum").size(), 1u) << "the start reaches the sub-script";
    // The parent's volume of 0.25 reaches the sub-script as its owner volume, a value of its own
    // that its sounds are scaled by.
    EXPECT_FLOAT_EQ(kid->GetFadeValue(SCRIPT_FADE_OWNER_VOLUME), 0.25f);
    script->Stop();
    m_engine.Pass();
    EXPECT_TRUE(kid->IsStopping());
    // Covers the sounds of both scripts, since the links keep one common list.
    for (CAuScriptTestSound* sound : SAuScriptTestLinks::Get().sounds)
        EXPECT_TRUE(sound->stopped);
    Drop(script);
    // The sub-script can only go after its parent has let it go, so the removal gets more than one
    // pass.
    m_engine.Passes(3);
    EXPECT_EQ(m_engine.LiveScripts(), 0u);
    emitter->Release();
}

// ---- trigger states ----

// Sixteen keys have states; a seventeenth is ignored, logged for every key
// of every call while the blocks are used up, and the others keep working.
TEST_F(AuScriptTest, SixteenTriggerBlocksAndTheSeventeenthKeyIgnored) {
    std::string description = AuTestMetaSound("step");
    std::vector<Token64> keys;
    // The names run from keya to keyq; keyq is the one too many.
    for (int i = 0; i < 17; ++i) {
        const std::string name = std::string("key") + char('a' + i);
        description += AuTestTriggerKey(name, {{"step", 0.0f, 1}});
        keys.push_back(Token64FromStr(name.c_str()));
    }
    CScript* script = FromMemory(description);
    Start(script);
    // The two positions differ because a call without movement is ignored.
    const std::vector<float> previous(17, 0.0f), current(17, 0.5f);
    // Each call empties the log, so it counts the warnings since the call before.
    const auto warnings = [&] {
        const std::vector<std::u16string> lines = m_log.Take();
        return std::count(lines.begin(), lines.end(), u"Warning: No available trigger state blocks!");
    };
    m_log.Take();
    script->SetTriggers(17, keys.data(), previous.data(), current.data());
    // The first sixteen keys each find a free block, which leaves one warning for the last.
    EXPECT_EQ(warnings(), 1) << "the seventeenth key found no block";
    EXPECT_EQ(script->GetActiveTriggerCount(), 16u);
    float p, c;
    EXPECT_FALSE(script->GetTriggerPositions(keys[16], &p, &c));
    m_engine.Pass();
    EXPECT_EQ(SAuScriptTestLinks::Get().sounds.size(), 16u) << "each of the sixteen starts its meta sound";
    // A sound carries its trigger key as its owner token. It must be one of the first sixteen, and
    // this is how the script can later stop the sounds of one key.
    for (CAuScriptTestSound* sound : SAuScriptTestLinks::Get().sounds)
        EXPECT_NE(std::find(keys.begin(), keys.begin() + 16, sound->owner), keys.begin() + 16);
    const std::vector<float> later(17, 0.75f);
    script->SetTriggers(17, keys.data(), current.data(), later.data());
    EXPECT_EQ(warnings(), 17) << "once per key passed while all blocks are in use";
    m_engine.Pass();
    EXPECT_EQ(SAuScriptTestLinks::Get().sounds.size(), 16u) << "kept keys do not start their sounds again";
    // A key left out of a call goes stale: its sounds stop and its block is free.
    script->SetTriggers(1, keys.data(), later.data(), current.data());
    m_engine.Pass();
    EXPECT_EQ(script->GetActiveTriggerCount(), 1u);
    for (CAuScriptTestSound* sound : SAuScriptTestLinks::Get().sounds)
        EXPECT_EQ(sound->stopped, sound->owner != keys[0]);
}

// Markers of type 0 fire when the position passes them; a position that
// wrapped fires those at or after the previous one and at or before the
// current one.
TEST_F(AuScriptTest, MarkersFireInTheTravelledRangeAlsoWhenItWraps) {
    CScript* script = FromMemory(AuTestHandler("early", 1) + AuTestHandler("middle", 2) + AuTestHandler("late", 3) +
                                 AuTestTriggerKey("walk", {{"early", 0.05f, 0}, {"middle", 0.5f, 0}, {"late", 0.9f, 0}}));
    Start(script);
    // The script and its markers serve all cases. The second one begins on 0.5 and ends on 0.9,
    // and both markers fire, so both ends of the range count.
    const struct {
        const char* what;
        float previous, current;
        std::vector<float> fired;
    } cases[] = {
        {"forward over the middle", 0.2f, 0.6f, {2.0f}},
        {"forward onto a marker", 0.5f, 0.9f, {2.0f, 3.0f}},
        {"wrapped", 0.8f, 0.1f, {1.0f, 3.0f}},
        {"forward past nothing", 0.6f, 0.8f, {}},
    };
    const Token64 walk = Token64FromStr("walk");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh state starts from 0, so the case's range needs a second call.
        script->SetTriggers(1, &walk, &c.previous, &c.previous);
        const float start = 0.0f;
        // Moves the position from 0 up to the case's start, so that the next call continues from
        // there.
        script->SetTriggers(1, &walk, &start, &c.previous);
        m_engine.Passes(2);
        // The run-up may have passed markers of its own; their calls are cleared before the range
        // under test is travelled.
        s_calls.clear();
        // For the wrapped case, 0.8 to 0.1, the marker at 0.9 is after the start and the one at
        // 0.05 before the end, so both fire and the one at 0.5 does not.
        script->SetTriggers(1, &walk, &c.previous, &c.current);
        m_engine.Passes(2);
        std::vector<float> fired = AuTestCalledNumbers();
        // Markers passed in one step may fire in any order here, so the numbers are sorted before
        // comparing.
        std::sort(fired.begin(), fired.end());
        EXPECT_EQ(fired, c.fired);
    }
}

TEST_F(AuScriptTest, TriggersAreIgnoredWithoutMovementOrKeys) {
    CScript* script = FromMemory(AuTestTriggerKey("walk", {{"x", 0.5f, 0}}));
    Start(script);
    const Token64 walk = Token64FromStr("walk");
    const float same = 0.25f;
    script->SetTriggers(1, &walk, &same, &same);
    // A count of 0 must take no block either, even though the pointers are valid.
    script->SetTriggers(0, &walk, &same, &same);
    EXPECT_EQ(script->GetActiveTriggerCount(), 0u);
    // A key the data does not know gives its block back at the next pass.
    const Token64 other = Token64FromStr("run");
    const float zero = 0.0f;
    // The block is given out by the call itself and the key is looked up in the data at the next
    // pass, so the count is 1 first and then 0.
    script->SetTriggers(1, &other, &zero, &same);
    EXPECT_EQ(script->GetActiveTriggerCount(), 1u);
    m_engine.Pass();
    EXPECT_EQ(script->GetActiveTriggerCount(), 0u);
}

// ---- removal ----

TEST_F(AuScriptTest, RemovedOnlyWhenFinishedAndHeldByTheEngineAlone) {
    CScript* script = FromMemory(AuTestMetaSound("loop", 1));
    Start(script);
    ASSERT_EQ(SAuScriptTestLinks::Get().sounds.size(), 1u);
    CAuScriptTestSound* sound = SAuScriptTestLinks::Get().sounds[0];
    EXPECT_EQ(m_engine.LiveScripts(), 1u);
    // The test's reference and the engine's. A script can be removed when only the engine's is
    // left.
    EXPECT_EQ(script->GetRefCount(), 2u);
    EXPECT_FALSE(script->IsRemovable()) << "held by its owner";
    Drop(script);
    // The test's reference is gone, but the script stays alive through the engine's for as long as
    // the loop plays.
    m_engine.Passes(2);
    EXPECT_EQ(m_engine.LiveScripts(), 1u) << "its meta sound still plays";
    // The test's sound never ends by itself, so the test ends it; the next passes see that and
    // remove the script.
    sound->finished = true;
    m_engine.Passes(2);
    EXPECT_EQ(m_engine.LiveScripts(), 0u);
    // One reference is left after the script gave up its own, so the sound can still be read here.
    EXPECT_EQ(sound->refCount, 1u) << "the script let its meta sound go";
}

// ---- stop, pause and fades ----

TEST_F(AuScriptTest, StopEndsEverythingOnceAndPauseHoldsTheFades) {
    CScript* script = FromMemory("snapshot quiet\n" + AuTestMetaSound("loop", 1));
    Start(script);
    CAuScriptTestSound* sound = SAuScriptTestLinks::Get().sounds.at(0);
    // The owner volume fades over 1 s, but not while paused.
    script->SetVolume(0.0f, 1.0f);
    // Five passes of 100 ms are half of the 1 s fade from 1 to 0, so about 0.5. The tolerance of
    // 0.11 allows for the fade starting one pass, 0.1, earlier or later.
    m_engine.Passes(5, 100);
    EXPECT_NEAR(script->GetFadeValue(SCRIPT_FADE_OWNER_VOLUME), 0.5f, 0.11f);
    script->Pause();
    m_engine.Pass(100);
    EXPECT_TRUE(sound->paused);
    // Read after the pass that carries out the pause, so that the last step of the fade is not
    // mistaken for movement during it.
    const float held = script->GetFadeValue(SCRIPT_FADE_OWNER_VOLUME);
    // Without the pause these 300 ms would take the volume down by 0.3.
    m_engine.Passes(3, 100);
    EXPECT_FLOAT_EQ(script->GetFadeValue(SCRIPT_FADE_OWNER_VOLUME), held);
    script->Resume();
    m_engine.Pass(100);
    EXPECT_FALSE(sound->paused);
    // About half of the fade is left, and 1 s is more than enough for it. The fade must stop
    // exactly at 0 and not run past it.
    m_engine.Passes(10, 100);
    EXPECT_FLOAT_EQ(script->GetFadeValue(SCRIPT_FADE_OWNER_VOLUME), 0.0f);

    script->Stop();
    m_engine.Pass();
    EXPECT_TRUE(script->IsStopping());
    EXPECT_FALSE(script->IsPlaying());
    EXPECT_TRUE(sound->stopped);
    // The snapshot pushed at the start is given back by the stop. The second stop below must leave
    // the count at 1, as releasing twice would upset the pairing with the push.
    EXPECT_EQ(SAuScriptTestLinks::Get().releasedSnapshots, 1);
    script->Stop();
    m_engine.Pass();
    EXPECT_EQ(SAuScriptTestLinks::Get().releasedSnapshots, 1) << "stopping a stopping script does nothing";
    // A new start clears the stop.
    script->PlayMetaSound(Token64FromStr("loop"));
    m_engine.Pass();
    EXPECT_FALSE(script->IsStopping());
}

TEST_F(AuScriptTest, StopAllStopsEveryLiveScript) {
    CScript* first = FromMemory(AuTestMetaSound("loop", 1));
    CScript* second = FromMemory(AuTestMetaSound("loop", 1));
    Start(first);
    Start(second);
    // No pass follows: the scripts must be stopping as soon as the call returns.
    AudioScriptsStopAll();
    EXPECT_TRUE(first->IsStopping());
    EXPECT_TRUE(second->IsStopping());
}

// ---- the demonstration set's footstep ----

// The character's footstep script steps on the walk clip's two beats, each
// time with the set's footstep sound at the skeleton's root.
TEST_F(AuScriptTest, TheDemoFootstepStepsOnTheWalkClipsBeats) {
    const std::vector<uint8_t> text =
        TestReadFile(std::string(KX_SOURCE_DIR) + "/Apps/SoundPack/Sounds/DemoFootstep.script");
    // A file that has been moved or emptied fails here and not in a confusing way further down.
    ASSERT_FALSE(text.empty());
    // The file holds a script's description as text, which FromMemory turns into script bytes like
    // any other description here.
    CScript* script = FromMemory(std::string(text.begin(), text.end()));
    Start(script);
    const Token64 walk = Token64FromStr("uwalk");
    // The clip's clock as the model sends it; a new key starts from 0.
    const struct {
        // Each beat begins where the one before ended. The steps are a running total: 1 at the
        // start, still 1 up to 0.4, 2 once 0.6 is reached, still 2 up to 0.9, and 3 after the wrap
        // to 0.05.
        float previous, current;
        size_t steps;
    } beats[] = {{0.0f, 0.02f, 1}, {0.02f, 0.4f, 1}, {0.4f, 0.6f, 2}, {0.6f, 0.9f, 2}, {0.9f, 0.05f, 3}};
    for (const auto& beat : beats) {
        script->SetTriggers(1, &walk, &beat.previous, &beat.current);
        m_engine.Passes(2);
        EXPECT_EQ(SAuScriptTestLinks::Get().Named("footstep").size(), beat.steps) << beat.previous;
    }
    const CAuScriptTestSound* step = SAuScriptTestLinks::Get().sounds.at(0);
    EXPECT_EQ(Token64(step->data->category), Token64FromStr("effects00"));
    EXPECT_EQ(Token64(step->data->offsetBone), Token64FromStr("Root"));
    // Must hold before the first file name is read below.
    ASSERT_EQ(step->data->fileName.Count(), 1u);
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(150401, path);
    char16_t stored[ARCHIVE_FILE_ID_PATH_CHARS] = {};
    // Two characters are copied into a zeroed buffer, so the string ends there at the latest and
    // can be compared with the path built from the file id.
    std::memcpy(stored, step->data->fileName.Data()[0].fileName.Get(), sizeof(char16_t) * 2);
    EXPECT_EQ(std::u16string(stored), std::u16string(path)) << "the set's footstep waveform by its file id";
}

// The character's script answers the sound component's hit cue with the
// tone at the chest; the walk clip's steps stay the only other sound.
TEST_F(AuScriptTest, TheDemoCharacterScriptPlaysTheHitCue) {
    const std::vector<uint8_t> text =
        TestReadFile(std::string(KX_SOURCE_DIR) + "/Apps/SoundPack/Sounds/DemoFootstep.script");
    ASSERT_FALSE(text.empty());
    CScript* script = FromMemory(std::string(text.begin(), text.end()));
    Start(script);
    // No trigger is sent in this test, so any footstep would have come from the cue or from the
    // start.
    script->PlayCue(Token64FromStr("hit"), 0.0f);
    m_engine.Passes(2);
    ASSERT_EQ(SAuScriptTestLinks::Get().Named("hit").size(), 1u);
    EXPECT_TRUE(SAuScriptTestLinks::Get().Named("footstep").empty());
    const CAuScriptTestSound* hit = SAuScriptTestLinks::Get().Named("hit").at(0);
    EXPECT_EQ(Token64(hit->data->offsetBone), Token64FromStr("Chest"));
    EXPECT_EQ(Token64(hit->data->category), Token64FromStr("effects00"));
}

// ---- voice scripts ----

class AuVoiceScriptTest : public AuScriptTest {
protected:
    // The base SetUp comes first, then the voice script is named and served. Its single meta sound
    // is the one a voice line is played with.
    void SetUp() override {
        AuScriptTest::SetUp();
        SAuScriptTestLinks::Get().voiceScript = u"Audio/Voice.amsp";
        CAuScriptTestEngine::Serve(u"Audio/Voice.amsp", AuTestScriptBytes(AuTestMetaSound("line")));
    }
    // The index is the lookup's fallback flag: 0 answers the search in the current language, 1 the
    // search in the base row. A bank with loaded false keeps a script waiting.
    static CAuScriptTestBank* Bank(int fallback, int32_t row, std::vector<int32_t> voices, bool loaded = true) {
        auto* bank = new CAuScriptTestBank(row, std::move(voices));
        bank->loaded = loaded;
        SAuScriptTestLinks::Get().banks[fallback] = bank;
        return bank;
    }
};

TEST_F(AuVoiceScriptTest, AVoiceScriptLoadsItsLineAndPlaysIt) {
    // The lookups are pairs of the fallback flag and the voice id, in the order they are made. A
    // second lookup is expected only when the first bank was not in row 0.
    const struct {
        const char* what;
        int32_t row;
        bool inRow;
        bool inBaseRow;
        std::vector<std::pair<bool, int32_t>> lookups;
        bool plays;
    } cases[] = {
        {"in the language's row", 2, true, false, {{false, 12}}, true},
        {"missing in row 2, found in row 0", 2, false, true, {{false, 12}, {true, 12}}, true},
        {"missing in row 2 and row 0", 2, false, false, {{false, 12}, {true, 12}}, false},
        {"missing in row 0", 0, false, true, {{false, 12}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the sounds, banks and lookups of the case before. The name of the voice script
        // is set again afterwards, since it belongs to the same links.
        SAuScriptTestLinks::Get().Clear();
        SAuScriptTestLinks::Get().voiceScript = u"Audio/Voice.amsp";
        Bank(0, c.row, c.inRow ? std::vector<int32_t>{12} : std::vector<int32_t>{});
        // In row 0 there is nothing further to fall back to, so no second bank is set up. In the
        // last case inBaseRow therefore has no effect, and the script must give up after one
        // lookup.
        if (c.row)
            Bank(1, 0, c.inBaseRow ? std::vector<int32_t>{12} : std::vector<int32_t>{});
        m_log.Take();
        CScript* script = Hold(AudioScriptCreateVoice(12, nullptr, Token64FromStr("dialog")));
        // A voice script starts out waiting for its bank, before it loads the script file.
        EXPECT_EQ(script->GetStatus(), STATUS_LOAD_VOICE);
        EXPECT_EQ(script->GetCategoryOverride(), Token64FromStr("dialog"));
        // Also right for the cases that fail: an error ends the loading, and Play must then start
        // nothing.
        Start(script);
        EXPECT_EQ(SAuScriptTestLinks::Get().bankLookups, c.lookups);
        if (!c.plays) {
            EXPECT_EQ(script->GetStatus(), STATUS_ERROR);
            Drop(script);
            continue;
        }
        EXPECT_EQ(std::u16string(script->GetFileName()), u"Audio/Voice.amsp");
        const uint8_t* bytes = nullptr;
        EXPECT_TRUE(script->GetVoiceData(&bytes));
        // The test bank's bytes carry the voice id in the fourth one, so this shows that the right
        // line was copied.
        EXPECT_EQ(bytes[3], 12);
        EXPECT_FLOAT_EQ(script->GetVoiceLength(), 1.5f);
        ASSERT_EQ(SAuScriptTestLinks::Get().sounds.size(), 1u);
        EXPECT_EQ(SAuScriptTestLinks::Get().sounds[0]->voiceId, 12);
        EXPECT_TRUE(m_log.Saw(u"Info: CScript::PlayVoice ()  Playing voice id: 12"));
        Drop(script);
    }
}

TEST_F(AuVoiceScriptTest, ABankThatDoesNotLoadWithinFiveSecondsEndsTheScript) {
    // The bank is found but never finishes loading, so only the timer can end the wait.
    Bank(0, 0, {12}, false);
    CScript* script = Hold(AudioScriptCreateVoice(12, nullptr, 0));
    m_engine.Pass(100);
    m_log.Take();
    // With the pass above, 49 passes of 100 ms, or 4.9 s.
    m_engine.Passes(48, 100);
    EXPECT_EQ(script->GetStatus(), STATUS_LOAD_VOICE) << "4.9 s: still waiting";
    EXPECT_FALSE(script->IsLoaded());
    EXPECT_TRUE(script->IsPlaying()) << "a loading script counts as playing";
    Drop(script);
    // The fiftieth pass, at 5.0 s. The test no longer holds the script, yet it must stay until its
    // loading has ended.
    m_engine.Pass(100);
    EXPECT_EQ(m_engine.LiveScripts(), 1u) << "a loading script is never removed";
    // Up to 5.2 s, which is past the limit, so the error must be logged by now. The passes after
    // it remove the script.
    m_engine.Passes(2, 100);
    EXPECT_TRUE(m_log.Saw(u"Error: Timeout error for voice Id: 12"));
    m_engine.Passes(2, 100);
    EXPECT_EQ(m_engine.LiveScripts(), 0u);
}

TEST_F(AuVoiceScriptTest, InvalidVoiceIdsAndMissingBanksAreErrors) {
    // Zero and a negative id are both refused by the creation itself, so no pass is needed.
    for (const int32_t id : {0, -3}) {
        CScript* script = Hold(AudioScriptCreateVoice(id, nullptr, 0));
        EXPECT_EQ(script->GetStatus(), STATUS_ERROR);
        EXPECT_TRUE(m_log.Saw(u"Warning: Invalid voice id: " + std::u16string(id ? u"-3" : u"0")));
    }
    // The id is valid, but no bank was set up. That is found out by the lookup in the first pass,
    // not by the creation.
    CScript* script = Hold(AudioScriptCreateVoice(12, nullptr, 0));
    m_engine.Pass();
    EXPECT_EQ(script->GetStatus(), STATUS_ERROR) << "no bank for the voice";
}

}  // namespace
