// The cinematic client over its messages and the view's calls: the one
// playing cinematic, preloads, the finish notice, the server's stop, the
// limited cinematic's refusal, the chat test command, and the cinema
// scene's flags, listeners and mixer snapshot.

#include "Game/Cinematic/Cli/CinCliContextInt.h"
#include "Game/Cinematic/Cli/CinCliMsg.h"

#include "Engine/Cinema/CinContextTestUtil.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Audio/AuContext.h"
#include "Game/Cinematic/Cli/CinCliLimited.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Net/GcConn.h"
#include "Game/View/ViewTestUtil.h"
#include "Game/WorldView/WvContext.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/MsgTestBody.h"
#include "Tests/MsgTestDispatch.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace CinematicClient {
namespace {

using Records = std::vector<std::vector<uint8_t>>;

// Shared at namespace level because CinTestSend is a plain function with no object to write to.
// SetUp empties it, so records of one test don't reach the next.
Records s_cinTestSent;

void CinTestSend(const void* record, unsigned bytes) {
    const auto* begin = static_cast<const uint8_t*>(record);
    // Copies the bytes, so the expectations don't depend on the sender's buffer after the call
    // returns.
    s_cinTestSent.emplace_back(begin, begin + bytes);
}

// Message 75 as sent: the id's two bytes, then skipped.
std::vector<uint8_t> Finished(uint8_t skipped) {
    // The low byte of the id comes first: Finished(1) is {75, 0, 1}, a cinematic that was skipped,
    // and Finished(0) is one that ran to its end.
    return {uint8_t(CINEMATIC_MSG_SEND_FINISHED), 0, skipped};
}

// The chat lines the context writes (channel and coded text).
class CCinTestChat final : public ChatClient::IContext {
public:
    void AddLine(uint32_t, uint32_t, const char16_t*, const char16_t*, const uint8_t*) override {}
    uint32_t GetFilterLevel() const override { return 0; }
    void SetFilterLevel(uint32_t) override {}
    void AddNotify(ChatClient::IContextNotify*) override {}
    void RemoveNotify(ChatClient::IContextNotify*) override {}
    void AddText(uint32_t channel, const char16_t* codedText) override {
        // The channel goes in front of the text, so one string compare checks both.
        lines.push_back(std::to_string(channel) + ":" + Narrow(codedText));
    }
    // Keeps the low byte of each character, which is exact for the ASCII texts used here; a null
    // text gives an empty string.
    static std::string Narrow(const char16_t* text) {
        std::string out;
        for (; text && *text; ++text)
            out += char(*text & 0xFF);
        return out;
    }
    // The line the context writes for a literal text.
    static std::string Line(const char16_t* text) {
        // Channel 2 and text 49787 repeat constants that are local to CinCliContext.cpp. If they
        // change there, this line must follow or the chat expectations fail.
        return "2:" + Narrow(TextFormat(49787, TEXT_PARAM_LITERAL1, text, TEXT_PARAM_END));
    }

    std::vector<std::string> lines;
};

// Installs itself as the audio context for its own lifetime and puts the previous one back at the
// end. Copying is disabled because a copy's destructor would restore the previous context a second
// time.
class CCinTestAudio final : public IAuContext {
public:
    CCinTestAudio() { m_previous = AuContextSet(this); }
    ~CCinTestAudio() { AuContextSet(m_previous); }
    CCinTestAudio(const CCinTestAudio&) = delete;
    CCinTestAudio& operator=(const CCinTestAudio&) = delete;
    void PlayUiSound(uint32_t) override {}
    void ApplyMixerSnapshot(uint32_t type) override { snapshots.push_back(type); }

    std::vector<uint32_t> snapshots;

private:
    IAuContext* m_previous = nullptr;
};

// Writes each notice as a word; a listener may leave when told it finished.
class CCinTestListener final : public ICinematicNotify {
public:
    void OnCinematicResumed() override { log.push_back("resumed"); }
    void OnCinematicDestroyed() override { Leave("destroyed"); }
    void OnCinematicFinished() override { Leave("finished"); }
    void OnCinematicPaused() override { log.push_back("paused"); }
    void OnCinematicUnused() override { log.push_back("unused"); }

    ICinemaScene* leaveFrom = nullptr;
    std::vector<std::string> log;

private:
    // The notice is logged before leaving, so the last word in the log is the one that made the
    // listener leave. The pointer is cleared so that a later notice doesn't remove it again, which
    // the scene would answer with an assert.
    void Leave(const char* what) {
        log.push_back(what);
        if (leaveFrom)
            leaveFrom->RemoveNotify(this);
        leaveFrom = nullptr;
    }
};

// Cinematics 12 ("cinema/intro.cin", flags NoSkip) and 13
// ("cinema/other.cin"), limited cinematic 7 ("cinema/talk.cin"); the
// thread's context, its sends caught.
class CinCliContextTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        ContentPackSource source = ContentTestCommonSource(
            "<CinematicDef Name='Intro' DataId='12' FileCinematic='1' Flags='NoSkip'>"
            "<CinematicLine><TextLine Id='95'/></CinematicLine></CinematicDef>"
            "<CinematicDef Name='Other' DataId='13' FileCinematic='2'/>"
            "<LimitedCinematicDef Name='Talk' DataId='7' FileTheme='3'/>");
        // The definitions name their files by index into this list: FileCinematic='1' is
        // cinema/intro.cin, '2' is cinema/other.cin and FileTheme='3' is cinema/talk.cin. Index 0
        // is left empty, so inserting an entry shifts the files of the definitions above.
        source.fileRefs = {u"", u"cinema/intro.cin", u"cinema/other.cin", u"cinema/talk.cin"};
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        s_cinTestSent.clear();
        CinCliMsgSetSender(CinTestSend);
        CtCliContextSet(&m_chat);
        // The first call makes the context in the calling thread's slot, so it must follow the
        // base SetUp, which prepares the property context.
        m_context = CinCliContextOwn();
    }
    void TearDown() override {
        // The fake chat is a member of the fixture, so it is unhooked before the fixture goes
        // away. The context copes with having no chat and then writes nothing.
        CtCliContextSet(nullptr);
        CinCliMsgSetSender(nullptr);
        CTestPropContext::TearDown();
    }
    // Returns the dispatcher's verdict on the record itself. A well-formed record with an unknown
    // id still gives true, while one that is too short gives false.
    static bool Send(uint16_t msgId, const CMsgTestBody& body) {
        return MsgTestDispatchBody(GC_PROTOCOL_GAME, msgId, body.Bytes().data(), body.Bytes().size());
    }
    static bool Play(uint32_t value, uint32_t cinematicId) {
        CMsgTestBody body;
        body.Varint(value);
        body.Varint(cinematicId);
        return Send(CINEMATIC_MSG_RECV_PLAY, body);
    }
    static bool StartLimited(uint32_t value, uint32_t limitedId, uint8_t line) {
        CMsgTestBody body;
        body.Varint(value);
        body.Varint(limitedId);
        // The starting line travels as a single byte, unlike the two variable-length numbers
        // before it.
        body.Byte(line);
        return Send(CINEMATIC_MSG_RECV_START_LIMITED, body);
    }
    static bool Stop(uint32_t id) {
        CMsgTestBody body;
        body.Varint(id);
        return Send(CINEMATIC_MSG_RECV_STOP, body);
    }
    // Gives 0 both when nothing plays and when the playing scene has no definition, as after
    // PlayFile. Tests that must tell these apart ask GetPlayingScene instead.
    uint32_t PlayingId() const {
        const CCinemaScene* scene = m_context->GetPlayingScene();
        return scene && scene->GetDefinition() ? scene->GetDefinition()->GetDataId() : 0;
    }
    const Content::ICinematicDef* Cinematic(uint32_t id) const { return CnContextGet()->GetCinematic(id); }

    CContentTestPacks m_packs;
    CCinTestChat m_chat;
    CContext* m_context = nullptr;
};

TEST_F(CinCliContextTest, ANewCinematicSkipsThePlayingOneFirst) {
    ASSERT_TRUE(Play(5, 12));
    ASSERT_EQ(PlayingId(), 12u);
    CCinemaScene* first = m_context->GetPlayingScene();
    EXPECT_EQ(first->GetValue(), 5u);
    // The definition's flags word: NoSkip (bit 1) hides the prompt.
    EXPECT_TRUE(first->GetFlagNoPrompt());
    CCinTestListener listener;
    // The listener watches only the first scene, so its log follows that scene from the skip to
    // its destruction.
    first->AddNotify(&listener);
    ASSERT_TRUE(Play(6, 13));
    // The only record comes from the skipped first scene; the second is still playing and has
    // reported nothing.
    EXPECT_EQ(s_cinTestSent, Records{Finished(1)});
    EXPECT_EQ(PlayingId(), 13u);
    EXPECT_FALSE(m_context->GetPlayingScene()->GetFlagNoPrompt());
    // The skipped scene goes at the next frame step.
    EXPECT_EQ(listener.log, std::vector<std::string>{"finished"});
    // This step empties m_finished, which is where the first scene has been since it was skipped.
    m_context->Advance(0.016f);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"finished", "destroyed"}));
}

TEST_F(CinCliContextTest, APreloadedSceneIsPreparedOnceAndTakenWhenItsFilePlays) {
    m_context->Preload(12, 0);
    // The second call finds cinema/intro.cin in the list and adds nothing, so with the limited
    // cinematic below the count is 2, not 3.
    m_context->Preload(12, 0);
    m_context->Preload(7, CINEMATIC_FLAG_LIMITED);
    ASSERT_EQ(m_context->GetPreloaded().Count(), 2u);
    CCinemaScene* prepared = m_context->GetPreloaded()[0];
    EXPECT_EQ(std::u16string(prepared->GetFileName()), u"cinema/intro.cin");
    EXPECT_TRUE(m_context->GetPreloaded()[1]->IsLimited());
    m_context->PlayDef(Cinematic(12), 0.0f, 0, false, false);
    // The same object, not just the same file: Play found the prepared scene by its file name and
    // took it out of the list.
    EXPECT_EQ(m_context->GetPlayingScene(), prepared);
    ASSERT_EQ(m_context->GetPreloaded().Count(), 1u);
    // Taking the scene at index 0 leaves the limited one as the single entry, now at index 0.
    EXPECT_EQ(std::u16string(m_context->GetPreloaded()[0]->GetFileName()), u"cinema/talk.cin");
}

TEST_F(CinCliContextTest, MissingDefinitionsAssertAndChangeNothing) {
    CAssertCatcher asserts;
    CLogCatcher log;
    m_context->Preload(99, 0);
    m_context->Preload(99, CINEMATIC_FLAG_LIMITED);
    // The record is complete, so dispatch succeeds; the unknown id is found only afterwards, when
    // the handler logs the drop.
    EXPECT_TRUE(Play(0, 99));
    EXPECT_TRUE(StartLimited(0, 99, 0));
    EXPECT_TRUE(asserts.Saw("cinematicDef"));
    EXPECT_TRUE(asserts.Saw("limitedCinematicDef"));
    // A missing definition leaves Preload without a file name, so its second assert fires as well
    // before it returns.
    EXPECT_TRUE(asserts.Saw("fileName"));
    EXPECT_EQ(m_context->GetPreloaded().Count(), 0u);
    EXPECT_EQ(m_context->GetPlayingScene(), nullptr);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Cinematic message 255 dropped: no such cinematic"));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Cinematic message 256 dropped: no such limited cinematic"));
    EXPECT_TRUE(s_cinTestSent.empty());
}

TEST_F(CinCliContextTest, ShortRecordsPlayNothing) {
    CMsgTestBody shortPlay;
    // Holds the value but not the cinematic id that must follow it.
    shortPlay.Varint(5);
    EXPECT_FALSE(Send(CINEMATIC_MSG_RECV_PLAY, shortPlay));
    CMsgTestBody shortLimited;
    // Holds both numbers but lacks the final line byte.
    shortLimited.Varint(5).Varint(7);
    EXPECT_FALSE(Send(CINEMATIC_MSG_RECV_START_LIMITED, shortLimited));
    EXPECT_EQ(m_context->GetPlayingScene(), nullptr);
    EXPECT_TRUE(s_cinTestSent.empty());
}

TEST_F(CinCliContextTest, TheServersStopEndsOnlyItsOwnCinematic) {
    const struct {
        uint32_t stopId;
        bool stopped;
    } cases[] = {{13, false}, {12, true}};
    for (const auto& c : cases) {
        // Each case starts with no scene. StopAll sends no notice, and the clear below makes the
        // expected records those of the stop alone.
        m_context->StopAll();
        ASSERT_TRUE(Play(0, 12));
        s_cinTestSent.clear();
        // Stop succeeds as a message in both cases. With 12 playing, id 13 differs from the
        // definition's id and returns early, while id 12 reaches Skip.
        EXPECT_TRUE(Stop(c.stopId));
        EXPECT_EQ(PlayingId(), c.stopped ? 0u : 12u) << c.stopId;
        EXPECT_EQ(s_cinTestSent, c.stopped ? Records{Finished(1)} : Records{}) << c.stopId;
    }
    // Without a playing cinematic nothing happens.
    s_cinTestSent.clear();
    EXPECT_TRUE(Stop(12));
    EXPECT_TRUE(s_cinTestSent.empty());
}

TEST_F(CinCliContextTest, ALimitedCinematicWhileDisabledIsAnsweredAsSkipped) {
    m_context->SetEnabled(false);
    EXPECT_FALSE(m_context->IsEnabled());
    ASSERT_TRUE(StartLimited(4, 7, 0));
    EXPECT_EQ(m_context->GetPlayingScene(), nullptr);
    // The refusal answers at once with the skipped form, although no scene was ever made.
    EXPECT_EQ(s_cinTestSent, Records{Finished(1)});
    m_context->SetEnabled(true);
    s_cinTestSent.clear();
    ASSERT_TRUE(StartLimited(4, 7, 2));
    CCinemaScene* scene = m_context->GetPlayingScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->IsLimited());
    EXPECT_EQ(std::u16string(scene->GetFileName()), u"cinema/talk.cin");
    EXPECT_EQ(scene->GetValue(), 4u);
    // The cut-scene engine is not running here: the definition waits.
    m_context->Advance(0.016f);
    // Advance hands the definition over only when the cinema context is initialized, so here it
    // stays stored however many steps run.
    EXPECT_TRUE(m_context->HasDeferredLimited());
    // The server's stop of another cinematic still forgets it; the scene
    // has no definition of its own, so it is skipped.
    EXPECT_TRUE(Stop(7));
    EXPECT_FALSE(m_context->HasDeferredLimited());
    EXPECT_EQ(s_cinTestSent, Records{Finished(1)});
}

TEST_F(CinCliContextTest, TheWaitingLimitedCinematicGoesToItsSceneOnceTheEngineRuns) {
    // Gives the test a cinema engine of its own, so that scenes get an engine scene and Advance
    // sees an initialized context.
    CCinTestOwnContext engine;
    // The limited player reports the line the lineless definition lacks.
    CAssertCatcher asserts;
    ASSERT_TRUE(StartLimited(0, 7, 1));
    CCinemaScene* scene = m_context->GetPlayingScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene->GetEngineScene(), nullptr);
    // The scene already plays, but its limited player is made only by the Advance below, which
    // hands over the stored definition.
    EXPECT_EQ(scene->GetLimitedPlayer(), nullptr);
    m_context->Advance(0.016f);
    EXPECT_FALSE(m_context->HasDeferredLimited());
    ASSERT_NE(scene->GetLimitedPlayer(), nullptr);
    EXPECT_EQ(scene->GetLimitedPlayer()->GetDefinition(), CnContextGet()->GetLimitedCinematic(7));
    // The server's stop of this limited cinematic skips it.
    s_cinTestSent.clear();
    // The scene has no cinematic definition, so the id is compared with the limited player's
    // definition: 8 is not 7 and the scene stays, then 7 matches and it is skipped.
    EXPECT_TRUE(Stop(8));
    EXPECT_EQ(m_context->GetPlayingScene(), scene);
    EXPECT_TRUE(Stop(7));
    EXPECT_EQ(m_context->GetPlayingScene(), nullptr);
    EXPECT_EQ(s_cinTestSent, Records{Finished(1)});
    // The skipped scene still waits in m_finished. Deleting it here keeps its destruction within
    // the lifetime of the local engine, which is gone by the time TearDown runs.
    m_context->StopAll();
}

TEST_F(CinCliContextTest, TheTestCommandPlaysArchiveCinematicsById) {
    // The rows cover the parser's branches. "0x0d" is read as 13 and "-PERF" matches in any case;
    // "0" and "intro" both give id 0 and so the usage text. "99" is a valid number with no
    // definition behind it. "12.xml" is refused for its dot, although it begins with a known id.
    const struct {
        const char16_t* arguments;
        uint32_t playing;
        const char16_t* chat;  // null: nothing written
    } cases[] = {
        {u"12", 12, nullptr},
        {u"  0x0d   -PERF", 13, nullptr},
        {u"12 -perf", 12, nullptr},
        {u"0", 0, nullptr},
        {u"intro", 0, nullptr},
        {u"99", 0, u"Could not find requested cinematic\n"},
        // A file name from chat never plays.
        {u"cinema/intro.xml -perf", 0, nullptr},
        {u"12.xml", 0, nullptr},
        {u"", 0, nullptr},
    };
    // Repeats the context's usage text word for word, so a change to either must be made in both.
    const std::u16string usage =
        u"Cinematic test commands\n  /.cinema # [-perf]          - Play cinematic (-perf enables performance "
        u"sampling)";
    for (const auto& c : cases) {
        // Ends the cinematic of the previous row; otherwise a row that should play nothing would
        // still find it playing.
        m_context->StopAll();
        m_chat.lines.clear();
        m_context->OnTestCommand(c.arguments);
        EXPECT_EQ(PlayingId(), c.playing) << CCinTestChat::Narrow(c.arguments);
        std::vector<std::string> expected;
        // Three outcomes: the row's own text if it has one, the usage text if nothing plays, and
        // no line at all when a cinematic started.
        if (c.chat)
            expected.push_back(CCinTestChat::Line(c.chat));
        else if (!c.playing)
            expected.push_back(CCinTestChat::Line(usage.c_str()));
        EXPECT_EQ(m_chat.lines, expected) << CCinTestChat::Narrow(c.arguments);
    }
    // The test command asks for no finish notice.
    m_context->OnTestCommand(u"12");
    m_context->GetPlayingCinematic()->Skip();
    EXPECT_TRUE(s_cinTestSent.empty());
}

TEST_F(CinCliContextTest, ASceneEndingInsideTheEnginesCallbackLivesUntilTheNextStep) {
    ASSERT_TRUE(Play(0, 13));
    CCinemaScene* scene = m_context->GetPlayingScene();
    CCinTestListener listener;
    scene->AddNotify(&listener);
    // The engine tells the scene it has ended and goes on using it.
    Cinema::INotify* host = scene;
    // The scene ended by itself, so the notice below carries 0 for skipped.
    host->OnSceneEnded();
    EXPECT_EQ(m_context->GetPlayingScene(), nullptr);
    EXPECT_EQ(s_cinTestSent, Records{Finished(0)});
    // Calls into the scene after it has finished, as the engine may. This works only because
    // finishing moves the scene to m_finished instead of deleting it.
    host->ReleaseSceneMap();
    EXPECT_EQ(listener.log, std::vector<std::string>{"finished"});
    m_context->Advance(0.016f);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"finished", "destroyed"}));
}

TEST_F(CinCliContextTest, StopAllDestroysEverySceneWithoutANotice) {
    // Prepares another file than the one played next; with the same file Play would take the
    // prepared scene and leave the list empty.
    m_context->Preload(13, 0);
    ASSERT_TRUE(Play(0, 12));
    CCinTestListener playing;
    CCinTestListener prepared;
    m_context->GetPlayingScene()->AddNotify(&playing);
    m_context->GetPreloaded()[0]->AddNotify(&prepared);
    // Both listeners remove themselves from inside the destroyed notice, which checks that a
    // scene's listener list can change while it is being torn down.
    playing.leaveFrom = m_context->GetPlayingScene();
    prepared.leaveFrom = m_context->GetPreloaded()[0];
    m_context->StopAll();
    EXPECT_EQ(m_context->GetPlayingScene(), nullptr);
    EXPECT_EQ(m_context->GetPreloaded().Count(), 0u);
    // No "finished" comes before it: StopAll deletes the scenes without skipping them, which is
    // also why no record is sent.
    EXPECT_EQ(playing.log, std::vector<std::string>{"destroyed"});
    EXPECT_EQ(prepared.log, std::vector<std::string>{"destroyed"});
    EXPECT_TRUE(s_cinTestSent.empty());
}

// ---- The cinema scene ----------------------------------------------------

// A view of test modules loading a map, and the world view.
class CinCliMapLoadTest : public CinCliContextTest {
protected:
    void SetUp() override {
        CinCliContextTest::SetUp();
        WorldViewCreate();
        ViewContextCreateWith(VIEW_CONTEXT_DEFAULT, m_modules.Get());
        // The load view must be set before a cinematic is played, as it is what makes the scene
        // wait instead of starting.
        ViewContextGet()->SetView(VIEW_GAME_LOAD);
    }
    void TearDown() override {
        // Goes first, because destroying a waiting scene turns world rendering back on and needs
        // the world view and view context still in place. These are then destroyed in the reverse
        // order of their creation.
        m_context->StopAll();
        ViewContextDestroy();
        WorldViewDestroy();
        CinCliContextTest::TearDown();
    }
    // Reads the world view's own setting: 1 while a cinematic keeps the world unrendered, 0 once
    // it has let go.
    static int WorldRenderOff() { return WorldViewInt::s_context->GetDisableWorldRender(); }

    CViewTestModules m_modules;
};

TEST_F(CinCliMapLoadTest, ACinematicOfAMapLoadWaitsAndKeepsTheWorldUnrendered) {
    ASSERT_TRUE(Play(0, 13));
    CCinemaScene* scene = m_context->GetPlayingScene();
    EXPECT_TRUE(scene->GetFlags() & CINEMA_SCENE_FLAG_PENDING);
    EXPECT_EQ(WorldRenderOff(), 1);
    EXPECT_EQ(ViewContextGet()->GetView(), uint32_t(VIEW_GAME_LOAD)) << "the view did not enter the cinematic";
    // The map is there: the cinematic starts, the world stays off until
    // it ends.
    ViewContextGet()->SetView(VIEW_GAMEPLAY);
    // Clears the pending flag and enters the cinematic's load view, which the scene had not done
    // while the map was loading.
    m_context->StartPending();
    EXPECT_FALSE(scene->GetFlags() & CINEMA_SCENE_FLAG_PENDING);
    EXPECT_EQ(ViewContextGet()->GetView(), uint32_t(VIEW_GAME_CINEMA_LOAD));
    // Still 1 and not 2: the scene held the world off while waiting, and starting it doesn't add a
    // second hold that Skip would have to undo.
    EXPECT_EQ(WorldRenderOff(), 1);
    scene->Skip();
    EXPECT_EQ(WorldRenderOff(), 0);
    // The view returns to the one that was set just before the cinematic started, not to the map
    // load in which it was requested.
    EXPECT_EQ(ViewContextGet()->GetView(), uint32_t(VIEW_GAMEPLAY));
}

TEST_F(CinCliMapLoadTest, SkippingAWaitingCinematicRendersTheWorldAgain) {
    ASSERT_TRUE(Play(0, 13));
    // Skips the scene before it was ever started; it must still let go of the world and send its
    // notice.
    m_context->GetPlayingCinematic()->Skip();
    EXPECT_EQ(WorldRenderOff(), 0);
    EXPECT_EQ(s_cinTestSent, Records{Finished(1)});
    // A waiting cinematic destroyed without its end renders it again too.
    ASSERT_TRUE(Play(0, 13));
    EXPECT_EQ(WorldRenderOff(), 1);
    // Takes the path without Skip, so here the scene's destruction alone has to turn rendering
    // back on.
    m_context->StopAll();
    EXPECT_EQ(WorldRenderOff(), 0);
}

TEST_F(CinCliContextTest, TheMixerSnapshotStartsUnlessKeptOrUnpromptedAndAlwaysEnds) {
    // Snapshot 1 belongs to the start and 2 to the end. Keeping the audio or hiding the prompt
    // leaves out the 1, the alternative prompt does not, and the 2 comes in every row.
    const struct {
        uint32_t flags;
        std::vector<uint32_t> snapshots;
    } cases[] = {
        {0, {1, 2}},
        {CINEMA_START_FLAG_KEEP_AUDIO, {2}},
        {CINEMA_START_FLAG_NO_PROMPT, {2}},
        {CINEMA_START_FLAG_ALT_PROMPT, {1, 2}},
    };
    for (const auto& c : cases) {
        // Made anew for each row, so its list holds only the snapshots of that row's scene.
        CCinTestAudio audio;
        m_context->PlayFile(u"cinema/file.cin", c.flags, 0.0f, 0, false, false);
        CCinemaScene* scene = m_context->GetPlayingScene();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->GetFlagAltPrompt(), (c.flags & CINEMA_START_FLAG_ALT_PROMPT) != 0);
        // Plays the engine's part by reporting the scene as ready, since no engine runs in this
        // test.
        static_cast<Cinema::INotify*>(scene)->OnSceneReady();
        EXPECT_TRUE(scene->GetFlags() & CINEMA_SCENE_FLAG_LOADED);
        scene->Skip();
        EXPECT_EQ(audio.snapshots, c.snapshots) << c.flags;
        // No notice was asked for.
        EXPECT_TRUE(s_cinTestSent.empty());
        // Deletes the finished scene while this row's audio context is still installed.
        m_context->Advance(0.0f);
    }
}

TEST_F(CinCliContextTest, ListenersAreAddedOnceAndMayLeaveWhileTold) {
    ASSERT_TRUE(Play(0, 12));
    CCinemaScene* scene = m_context->GetPlayingScene();
    CCinTestListener leaving;
    CCinTestListener staying;
    scene->AddNotify(&leaving);
    scene->AddNotify(&staying);
    {
        CAssertCatcher asserts;
        // Adding a listener twice asserts, and so does removing one that was never added. The
        // exact list shows that each call raised one assert, in this order, and the logs below
        // show that no notice came twice.
        scene->AddNotify(&leaving);
        CCinTestListener stranger;
        scene->RemoveNotify(&stranger);
        EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"!iterator.IsValid()", "iterator.IsValid()"}));
    }
    static_cast<Cinema::INotify*>(scene)->OnScenePaused();
    scene->Resume();
    // Set only after the pause and resume, so the listener hears both and leaves at "finished". It
    // therefore misses "destroyed", while the one after it in the list still gets every notice.
    leaving.leaveFrom = scene;
    scene->Skip();
    m_context->Advance(0.0f);
    EXPECT_EQ(leaving.log, (std::vector<std::string>{"paused", "resumed", "finished"}));
    EXPECT_EQ(staying.log, (std::vector<std::string>{"paused", "resumed", "finished", "destroyed"}));
}

TEST_F(CinCliContextTest, LineOperationsOfAPlainCinematicDoNothing) {
    ASSERT_TRUE(Play(0, 12));
    CCinemaScene* scene = m_context->GetPlayingScene();
    // These calls concern the lines of a limited cinematic. This scene has no limited player, so
    // they must neither end it nor change it.
    scene->NextLine();
    scene->PreviousLine();
    scene->TogglePause();
    scene->RestartLines();
    scene->JumpToLine(3);
    EXPECT_FALSE(scene->IsLimited());
    EXPECT_EQ(scene->GetLineCount(), 0u);
    EXPECT_EQ(m_context->GetPlayingScene(), scene);
    // Tokens the scene does not know leave the answers as they were.
    Token64 token = 77;
    // Starts at a value that no answer here would give, like the token above, so that a write for
    // an unknown token would show.
    float value = 2.5f;
    static_cast<Cinema::INotify*>(scene)->ResolveToken(0x1234, &token);
    static_cast<Cinema::INotify*>(scene)->GetGameValue(0x1234, &value);
    EXPECT_EQ(token, 77u);
    EXPECT_EQ(value, 2.5f);
    // A token the scene does know: without a party the size is 1, the player alone, not 0.
    static_cast<Cinema::INotify*>(scene)->GetGameValue(CINEMA_GAME_VALUE_PARTY_SIZE, &value);
    EXPECT_EQ(value, 1.0f) << "no portal party";
}

}  // namespace
}  // namespace CinematicClient
