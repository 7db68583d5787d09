// The character create scene: the children it makes, walking the steps
// with Next, Back and skip (also in the pvp demonstration), what the steps'
// notifications do, leaving creation, the submission and the server's
// refusal, the step indicator's guard and the demonstration's own children.

#include "Game/Ui/Scenes/ScnCharCreate.h"
#include "Game/Ui/Scenes/ScnCharCreateCinema.h"
#include "Game/Ui/Scenes/ScnCharSelect.h"

#include "Engine/Cinema/CinContextOverride.h"
#include "Engine/Cinema/CinContextTestUtil.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Model/AnimControl.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Game/CharCreate/CcContextTestUtil.h"
#include "Game/CharCreate/CcContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Mission/MsnMsg.h"
#include "Game/Ui/UiRootTestUtil.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateAppearance.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateBtn.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLib.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectModel.h"
#include "Game/View/ViewContext.h"
#include "Game/View/ViewSession.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// A step widget that keeps the scene's notify target and what the scene
// asked of it.
class CScnCcTestStep final : public TFrame<CScnCcTestStep, Ui::ICharCreateAppearance> {
public:
    void Refresh() override { ++refreshes; }
    uint32_t GetEditorMode() override { return 0; }
    void SetProfession(uint32_t value) override { profession = value; }
    void SetRaceSexToken(uint64_t token) override { look = token; }
    void OnStageEnter() override { ++entered; }
    void OnStageLeave() override { ++left; }

    Ui::ICharCreateSceneNotify* Scene() const { return GetNotifyTarget(); }
    int refreshes = 0;
    uint32_t profession = 0;
    uint64_t look = 0;
    int entered = 0;
    int left = 0;
};

class CScnCcTestMadlib final : public TFrame<CScnCcTestMadlib, Ui::ICharCreateMadlib> {
public:
    void SetQuestionIndex(uint32_t index) override { question = index; }
    uint32_t question = 99;
};

int s_scnCcTestComposites = 0;

IComposite* ScnCcTestCompositeCreate(const CompositeParams&, uint32_t, IModel** model, uint64_t) {
    ++s_scnCcTestComposites;
    if (model)
        *model = nullptr;
    return nullptr;
}

// A composite that builds nothing and is never ready (the portrait is not
// drawn): the preview of a model that loads nothing, whose animation
// requests the test reads.
class CScnCcTestComposite final : public CCcTestCompositeBase {
public:
    explicit CScnCcTestComposite(uint64_t raceSex) : CCcTestCompositeBase(raceSex) {}
    bool IsReady() override { return false; }
};

// The last preview model made, with a reference of the test's.
NModel::CModel* s_scnCcTestModel = nullptr;

IComposite* ScnCcTestModelCompositeCreate(const CompositeParams& params, uint32_t, IModel** model, uint64_t) {
    if (s_scnCcTestModel)
        s_scnCcTestModel->Release();
    s_scnCcTestModel = NModel::ModelTestNewEmpty();
    s_scnCcTestModel->AddRef();
    *model = s_scnCcTestModel;
    return new CScnCcTestComposite(params.m_raceSexToken);
}

void ScnCcTestStepProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CScnCcTestStep::FrameProc(hdr, param, out);
}

void ScnCcTestMadlibProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CScnCcTestMadlib::FrameProc(hdr, param, out);
}

constexpr FFrameProc kScnCcTestProcs[Ui::ICharCreate::SCENES] = {
    ScnCcTestStepProc,   ScnCcTestStepProc,   ScnCcTestStepProc,   ScnCcTestStepProc,   ScnCcTestMadlibProc,
    ScnCcTestMadlibProc, ScnCcTestMadlibProc, ScnCcTestMadlibProc, ScnCcTestMadlibProc, ScnCcTestStepProc,
};

class ScnCharCreateTest : public CUiRootTestBase {
protected:
    ScnCharCreateTest() {
        m_withArchive = true;
        m_withDevice = true;
    }
    void SetUp() override {
        CUiRootTestBase::SetUp();
        m_previousProcs = ScnCharCreateSetStepProcs(kScnCcTestProcs);
    }
    void TearDown() override {
        if (FrameIsValid(m_root))
            FrameDestroy(m_root);
        ScnCharCreateSetStepProcs(m_previousProcs);
        CUiRootTestBase::TearDown();
    }

    void Show() {
        MakeRoot(VIEW_BLANK);
        FrameSetPosAndSize(m_root, {0, 0}, {1280, 800});
        ChangeScene(VIEW_CHAR_CREATE);
        AdvanceBy(0.05f);
    }
    uint32_t Scene() const { return Child(UI_ROOT_CHILD_SCENE); }
    uint32_t SceneChild(uint32_t code) const { return FrameGetChild(Scene(), code); }
    Ui::ICharCreate* Creation() const { return CtlInstanceFromFrame<Ui::ICharCreate>(Scene()); }
    CScnCcTestStep* Step(uint32_t step) const {
        return static_cast<CScnCcTestStep*>(CtlInstanceFromFrame<Ui::ICharCreateAppearance>(SceneChild(step)));
    }
    // The steps shown, which must be only the current one.
    std::vector<uint32_t> ShownSteps() const {
        std::vector<uint32_t> shown;
        for (uint32_t step = 0; step < Ui::ICharCreate::SCENES; ++step)
            if (FrameIsShown(SceneChild(step)))
                shown.push_back(step);
        return shown;
    }
    bool Shown(uint32_t code) const { return SceneChild(code) && FrameIsShown(SceneChild(code)); }
    bool Enabled(uint32_t code) const { return FrameIsEnabled(SceneChild(code)); }

    // A human male being created, with the one creation configuration the
    // preview needs.
    void BeginHuman() {
        ContentPackSource source;
        source.manifest = "<Manifest><Namespace Domain='Common' Name='Kx2.Common.CharCreateConfig'/></Manifest>";
        source.namespaces.push_back({u"Kx2.Common.CharCreateConfig", Content::CONTENT_DOMAIN_COMMON,
                                     "<Content Name='Kx2.Common.CharCreateConfig'>"
                                     "<CharCreateConfigDef Name='HumanMale'/></Content>"});
        m_packs.Write(source);
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        CcContextGet()->Begin();
        CcContextGet()->SetRace(CHAR_RACE_HUMAN);
        CcContextGet()->SetSex(CHAR_SEX_MALE);
        ASSERT_TRUE(CcContextGet()->HasData());
    }

    const FFrameProc* m_previousProcs = nullptr;
    CContentTestPacks m_packs;
};

int s_scnCcTestRequests = 0;

void ScnCcTestSender(const void*, unsigned) {
    ++s_scnCcTestRequests;
}

}  // namespace

TEST_F(ScnCharCreateTest, TheSceneMakesItsStepsAndControls) {
    Show();
    ASSERT_TRUE(Scene());
    EXPECT_EQ(Creation()->GetCurrentScene(), 0u);
    EXPECT_EQ(ShownSteps(), std::vector<uint32_t>{0});
    for (uint32_t question = 0; question < 5; ++question) {
        const auto* madlib = static_cast<CScnCcTestMadlib*>(
            CtlInstanceFromFrame<Ui::ICharCreateMadlib>(SceneChild(SCN_CHAR_CREATE_CHILD_MADLIB_FIRST + question)));
        EXPECT_EQ(madlib->question, question);
    }
    for (const uint32_t code : {SCN_CHAR_CREATE_CHILD_NAV, SCN_CHAR_CREATE_CHILD_NAV_BACKGROUND,
                                SCN_CHAR_CREATE_CHILD_BACK, SCN_CHAR_CREATE_CHILD_NEXT, SCN_CHAR_CREATE_CHILD_SKIP,
                                SCN_CHAR_CREATE_CHILD_DOLL, SCN_CHAR_CREATE_CHILD_TITLE})
        EXPECT_TRUE(SceneChild(code)) << code;
    for (const uint32_t code : {SCN_CHAR_CREATE_CHILD_DEMO_TIMER, SCN_CHAR_CREATE_CHILD_LOGOUT})
        EXPECT_FALSE(SceneChild(code)) << code;
    EXPECT_EQ(Step(0)->entered, 1);
    EXPECT_EQ(Step(0)->left, 0);
    // The yaw control turns the doll from the profession on.
    EXPECT_FALSE(Shown(SCN_CHAR_CREATE_CHILD_DOLL));
    EXPECT_TRUE(Shown(SCN_CHAR_CREATE_CHILD_SKIP));
}

// Each walk starts on the race step: N Next, B Back, S skip to the name,
// n and b the current step's own Next and Back, x those of another step
// (ignored), with the step after each action.
TEST_F(ScnCharCreateTest, NextBackAndSkipWalkTheSteps) {
    struct Case {
        std::vector<const char*> args;
        std::string actions;
        std::vector<uint32_t> steps;
    };
    const Case cases[] = {
        {{"Kx2"}, "NNNNNNNNN", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {{"Kx2"}, "NNBBN", {1, 2, 1, 0, 1}},
        {{"Kx2"}, "SBBN", {9, 8, 7, 8}},
        {{"Kx2"}, "nnxbn", {1, 2, 2, 1, 2}},
        {{"Kx2", "-demo", "-pvpdemo"}, "NNNB", {1, 2, 9, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actions);
        SetArgs(c.args);
        Show();
        Ui::ICharCreate* scene = Creation();
        ASSERT_TRUE(scene);
        for (size_t i = 0; i < c.actions.size(); ++i) {
            const uint32_t current = scene->GetCurrentScene();
            Ui::ICharCreateSceneNotify* notify = Step(0)->Scene();
            switch (c.actions[i]) {
            case 'N': scene->Next(); break;
            case 'B': scene->Back(); break;
            case 'S': scene->SkipToName(); break;
            case 'n': notify->Next(current); break;
            case 'b': notify->Back(current); break;
            default: notify->Next(current + 1); break;
            }
            EXPECT_EQ(scene->GetCurrentScene(), c.steps[i]) << "after action " << i;
            EXPECT_EQ(ShownSteps(), std::vector<uint32_t>{c.steps[i]}) << "after action " << i;
        }
        // Skip is hidden on the name step, and always in a demonstration.
        const bool demo = c.args.size() > 1;
        EXPECT_EQ(Shown(SCN_CHAR_CREATE_CHILD_SKIP), !demo && scene->GetCurrentScene() != SCN_CHAR_CREATE_CHILD_NAME);
        FrameDestroy(m_root);
    }
}

TEST_F(ScnCharCreateTest, TheButtonsReportToTheSceneAndAnUnknownCodeIsAsserted) {
    Show();
    auto* buttons = dynamic_cast<Ui::ICharCreateBtnNotify*>(Step(0)->Scene());
    ASSERT_TRUE(buttons);
    buttons->OnCharCreateBtn(SCN_CHAR_CREATE_CHILD_NEXT);
    EXPECT_EQ(Creation()->GetCurrentScene(), 1u);
    buttons->OnCharCreateBtn(SCN_CHAR_CREATE_CHILD_SKIP);
    EXPECT_EQ(Creation()->GetCurrentScene(), 9u);
    buttons->OnCharCreateBtn(SCN_CHAR_CREATE_CHILD_BACK);
    EXPECT_EQ(Creation()->GetCurrentScene(), 8u);
    CAssertCatcher catcher;
    buttons->OnCharCreateBtn(SCN_CHAR_CREATE_CHILD_TITLE);
    EXPECT_TRUE(catcher.Saw("No valid case for switch variable 'childCode'"));
    EXPECT_EQ(Creation()->GetCurrentScene(), 8u);
}

// The current step enables Next; a completed step moves on only while Next
// is enabled, and a completion from another step is asserted and ignored.
TEST_F(ScnCharCreateTest, TheCurrentStepControlsNextAndItsCompletion) {
    Show();
    Ui::ICharCreateSceneNotify* notify = Step(0)->Scene();
    notify->EnableNext(1, false);
    EXPECT_TRUE(Enabled(SCN_CHAR_CREATE_CHILD_NEXT));
    notify->EnableNext(0, false);
    EXPECT_FALSE(Enabled(SCN_CHAR_CREATE_CHILD_NEXT));
    notify->Advance(0);
    EXPECT_EQ(Creation()->GetCurrentScene(), 0u);
    notify->EnableNext(0, true);
    notify->Advance(0);
    EXPECT_EQ(Creation()->GetCurrentScene(), 1u);
    {
        CAssertCatcher catcher;
        notify->Advance(0);
        EXPECT_TRUE(catcher.Saw("childCode == m_currentScene"));
    }
    EXPECT_EQ(Creation()->GetCurrentScene(), 1u);
    // Reaching the appearance step refreshes its widget.
    notify->Next(1);
    notify->Next(2);
    EXPECT_EQ(Step(SCN_CHAR_CREATE_CHILD_APPEARANCE)->refreshes, 1);
    EXPECT_EQ(Step(SCN_CHAR_CREATE_CHILD_APPEARANCE)->entered, 1);
    EXPECT_EQ(Step(SCN_CHAR_CREATE_CHILD_PROFESSION)->left, 1);
    EXPECT_TRUE(Shown(SCN_CHAR_CREATE_CHILD_DOLL));
}

TEST_F(ScnCharCreateTest, BackFromTheRaceStepLeavesCreation) {
    Show();
    Creation()->Back();
    EXPECT_EQ(ViewGetSceneKind(), uint32_t(VIEW_CHAR_SELECT));
    EXPECT_FALSE(FrameIsEnabled(Scene()));
}

// The step buttons lie wholly on the screen; the skip button, at the
// bottom right, keeps a gap from both edges.
TEST_F(ScnCharCreateTest, TheStepButtonsStayOnTheScreen) {
    Show();
    const Vec2 size = FrameGetSize(m_root);
    const FrameRect screen = ScnCharSelectSceneRect(size.x, size.y);
    for (const uint32_t code : {SCN_CHAR_CREATE_CHILD_BACK, SCN_CHAR_CREATE_CHILD_NEXT, SCN_CHAR_CREATE_CHILD_SKIP}) {
        const FrameRect rect = FrameGetRect(SceneChild(code));
        EXPECT_GT(rect.x0, screen.x0) << code;
        EXPECT_GT(rect.y0, screen.y0) << code;
        EXPECT_LT(rect.x1, screen.x1) << code;
        EXPECT_LT(rect.y1, screen.y1) << code;
    }
}

// Esc leaves creation from every step, before a step's own key handling
// (the name step's line has the focus): character select comes back.
TEST_F(ScnCharCreateTest, EscLeavesCreationFromEveryStep) {
    for (uint32_t step = 0; step < Ui::ICharCreate::SCENES; ++step) {
        Show();
        for (uint32_t walked = 0; walked < step; ++walked)
            Creation()->Next();
        ASSERT_EQ(Creation()->GetCurrentScene(), step);
        FrameSetFocus(SceneChild(step));
        PressCode(SCN_CHAR_CREATE_KEY_LEAVE);
        EXPECT_EQ(ViewGetSceneKind(), uint32_t(VIEW_CHAR_SELECT)) << step;
        EXPECT_FALSE(FrameIsEnabled(Scene())) << step;
        FrameDestroy(m_root);
    }
}

// The request goes out: the scene and its Next and skip buttons wait; the
// server's refusal shows its error and gives them back. A record the
// creation context refuses to send leaves the scene usable at once.
TEST_F(ScnCharCreateTest, TheSubmissionWaitsForTheAnswerAndARefusalEnablesTheSceneAgain) {
    Show();
    Broadcast(VIEW_MSG_CREATE_SENT);
    EXPECT_FALSE(FrameIsEnabled(Scene()));
    EXPECT_FALSE(Enabled(SCN_CHAR_CREATE_CHILD_NEXT));
    EXPECT_FALSE(Enabled(SCN_CHAR_CREATE_CHILD_SKIP));
    Broadcast(VIEW_MSG_CREATE_FAILED, StsErrorPacked{5, 0, 0, 0});
    EXPECT_TRUE(FrameIsEnabled(Scene()));
    EXPECT_TRUE(Enabled(SCN_CHAR_CREATE_CHILD_NEXT));
    EXPECT_TRUE(Enabled(SCN_CHAR_CREATE_CHILD_SKIP));
    EXPECT_TRUE(SceneChild(SCN_CHAR_CREATE_CHILD_ERROR));

    Creation()->SkipToName();
    CLogCatcher log;
    Creation()->Next();
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Character create: the creation request was not sent."));
    EXPECT_TRUE(FrameIsEnabled(Scene()));
    EXPECT_TRUE(Enabled(SCN_CHAR_CREATE_CHILD_NEXT));
    EXPECT_EQ(Creation()->GetCurrentScene(), 9u);
}

TEST_F(ScnCharCreateTest, TheIndicatorRefusesAStepPastTheLast) {
    Show();
    uint32_t step = Ui::ICharCreate::SCENES;
    CAssertCatcher catcher;
    FrameSendMsg(SceneChild(SCN_CHAR_CREATE_CHILD_NAV), SCN_CHAR_CREATE_NAV_MSG_STEP, &step, nullptr);
    EXPECT_TRUE(catcher.Saw("scene < SCENES"));
}

// In a demonstration Back and skip are hidden on the race step, a log-out
// button is offered and the demo timer counts unless told not to.
TEST_F(ScnCharCreateTest, ADemonstrationHasItsOwnChildren) {
    struct Case {
        std::vector<const char*> args;
        bool timer;
    };
    const Case cases[] = {{{"Kx2", "-demo"}, true}, {{"Kx2", "-demo", "-nodemotimer"}, false},
                          {{"Kx2", "-demo", "-pressdemo"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        SetArgs(c.args);
        Show();
        EXPECT_EQ(SceneChild(SCN_CHAR_CREATE_CHILD_DEMO_TIMER) != 0, c.timer);
        EXPECT_TRUE(SceneChild(SCN_CHAR_CREATE_CHILD_LOGOUT));
        EXPECT_FALSE(Shown(SCN_CHAR_CREATE_CHILD_BACK));
        EXPECT_FALSE(Shown(SCN_CHAR_CREATE_CHILD_SKIP));
        Creation()->Next();
        EXPECT_TRUE(Shown(SCN_CHAR_CREATE_CHILD_BACK));
        EXPECT_FALSE(Shown(SCN_CHAR_CREATE_CHILD_SKIP));
        FrameDestroy(m_root);
    }
}

// A scene that loads or does not, and plays from Play to Stop.
class CScnCcTestScene final : public CCinTestScene {
public:
    bool IsLoaded() override { return loaded; }
    bool IsPlaying() override { return playing; }
    void Play(float from) override {
        CCinTestScene::Play(from);
        playing = true;
    }
    void Stop() override {
        CCinTestScene::Stop();
        playing = false;
    }
    bool loaded = true;
    bool playing = false;
};

// A context whose scenes the test holds, in the order they were made.
class CScnCcTestCinema final : public CCinTestContext {
public:
    Cinema::IScene* CreateSceneFromFile(const char16_t*, Cinema::INotify*) override { return &scenes.emplace_back(); }
    // Scenes of the made ones that were stopped and released once.
    unsigned LetGo(size_t from, size_t to) const {
        unsigned count = 0;
        for (size_t i = from; i < to; ++i)
            count += scenes[i].stops == 1 && scenes[i].releases == 1;
        return count;
    }
    std::deque<CScnCcTestScene> scenes;
};

class ScnCharCreateCinemaTest : public ScnCharCreateTest {
protected:
    void SetUp() override {
        ScnCharCreateTest::SetUp();
        CinemaContextOverride(&m_cinema);
    }
    void TearDown() override {
        if (FrameIsValid(m_root))
            FrameDestroy(m_root);
        CharCreateReleaseScenes();
        CinemaContextOverride(nullptr);
        ScnCharCreateTest::TearDown();
    }
    CScnCcTestCinema m_cinema;
};

// The load view starts the nine cut-scenes; a second start lets go of the
// first nine, and the end of creation lets go of the rest.
TEST_F(ScnCharCreateCinemaTest, TheCutScenesAreLetGoOfByTheNextLoadAndByTheEndOfCreation) {
    CScnCcTestCinema& cinema = m_cinema;
    MakeRoot(VIEW_BLANK);
    ChangeScene(VIEW_CHAR_SELECT_LOAD);
    ASSERT_EQ(cinema.scenes.size(), 9u);
    EXPECT_EQ(cinema.LetGo(0, 9), 0u);
    ChangeScene(VIEW_BLANK);
    ChangeScene(VIEW_CHAR_SELECT_LOAD);
    ASSERT_EQ(cinema.scenes.size(), 18u);
    EXPECT_EQ(cinema.LetGo(0, 9), 9u) << "the first start's";
    EXPECT_EQ(cinema.LetGo(9, 18), 0u);
    ChangeScene(VIEW_CHAR_CREATE);
    EXPECT_EQ(CharCreateGetRaceSexScene(), &cinema.scenes[9]);
    FrameDestroy(m_root);
    EXPECT_EQ(cinema.LetGo(9, 18), 9u) << "the end of creation";
    EXPECT_EQ(CharCreateGetRaceSexScene(), nullptr);
}

// The steps' stage is the step's cut-scene once it has loaded; one that
// did not load leaves the steps without a stage, so that their choices
// stand in a row.
TEST_F(ScnCharCreateCinemaTest, OnlyALoadedCutSceneIsTheStepsStage) {
    CScnCcTestCinema& cinema = m_cinema;
    MakeRoot(VIEW_BLANK);
    FrameSetPosAndSize(m_root, {0, 0}, {1280, 800});
    ChangeScene(VIEW_CHAR_SELECT_LOAD);
    ASSERT_EQ(cinema.scenes.size(), 9u);
    ChangeScene(VIEW_CHAR_CREATE);
    Ui::ICharCreateSceneNotify* notify = Step(0)->Scene();
    for (const bool loaded : {true, false}) {
        cinema.scenes[0].loaded = loaded;
        EXPECT_EQ(notify->GetStage(0), loaded ? &cinema.scenes[0] : nullptr) << loaded;
    }
}

// The step's cut-scene plays: the race and sex scene on the first two
// steps, the chosen profession's from the profession step on, and the one
// left stops. The scenes' host answers a profession scene's doll actor with
// the doll at scale 1; nothing on the race steps, for another actor, or
// once creation has gone.
TEST_F(ScnCharCreateCinemaTest, TheStepsCutScenePlaysAndItsDollActorIsTheDoll) {
    CScnCcTestCinema& cinema = m_cinema;
    const FCcCompositeCreate previous = CcSetCompositeCreate(ScnCcTestModelCompositeCreate);
    ASSERT_NO_FATAL_FAILURE(BeginHuman());
    MakeRoot(VIEW_BLANK);
    FrameSetPosAndSize(m_root, {0, 0}, {1280, 800});
    ChangeScene(VIEW_CHAR_SELECT_LOAD);
    ASSERT_EQ(cinema.scenes.size(), 9u);
    ChangeScene(VIEW_CHAR_CREATE);
    AdvanceBy(0.05f);
    Cinema::INotify* host = CharCreateGetCinemaHost();
    const auto ask = [host](Token64 actor, float* scale) {
        IModel* model = nullptr;
        Token64 token = actor;
        host->CreateActorModel(actor, 0, 0, 0, &model, scale, &token);
        return model;
    };
    const uint32_t profession = CcContextGet()->GetProfession();
    ASSERT_TRUE(profession >= 1 && profession <= CHAR_CREATE_PROFESSIONS);
    CScnCcTestScene& raceSex = cinema.scenes[0];
    EXPECT_TRUE(raceSex.playing);
    EXPECT_FALSE(cinema.scenes[profession].playing);
    float scale = 0.5f;
    EXPECT_EQ(ask(CHAR_CREATE_ACTOR_DOLL, &scale), nullptr) << "the race step";

    Creation()->Next();
    Creation()->Next();
    ASSERT_EQ(Creation()->GetCurrentScene(), uint32_t(SCN_CHAR_CREATE_CHILD_PROFESSION));
    EXPECT_FALSE(raceSex.playing);
    EXPECT_EQ(raceSex.stops, 1u);
    EXPECT_TRUE(cinema.scenes[profession].playing);
    IModel* doll = ask(CHAR_CREATE_ACTOR_DOLL, &scale);
    ASSERT_NE(doll, nullptr);
    EXPECT_EQ(doll, s_scnCcTestModel);
    EXPECT_FLOAT_EQ(scale, 1.0f);
    doll->Release();
    scale = 0.5f;
    EXPECT_EQ(ask(CHAR_CREATE_ACTOR_DOLL + 1, &scale), nullptr) << "another actor";
    EXPECT_FLOAT_EQ(scale, 0.5f);

    // Another profession: its scene plays instead.
    const uint32_t other = profession == 2 ? 6 : 2;
    CcContextGet()->SetProfession(other);
    Step(SCN_CHAR_CREATE_CHILD_PROFESSION)->Scene()->OnAppearanceChanged(CHAR_APPEARANCES);
    EXPECT_FALSE(cinema.scenes[profession].playing);
    EXPECT_TRUE(cinema.scenes[other].playing);

    FrameDestroy(m_root);
    EXPECT_EQ(ask(CHAR_CREATE_ACTOR_DOLL, &scale), nullptr) << "after creation";
    CcContextGet()->End();
    CcSetCompositeCreate(previous);
    if (s_scnCcTestModel)
        s_scnCcTestModel->Release();
    s_scnCcTestModel = nullptr;
}

// Create on character select shows creation's load view, which tells the
// view once that it is done; the creation game's step then shows creation.
TEST_F(ScnCharCreateTest, TheLoadViewAndTheServersStepTogetherShowCreation) {
    MakeRoot(VIEW_BLANK);
    ViewStartCharCreate();
    ASSERT_EQ(ViewGetSceneKind(), uint32_t(VIEW_CHAR_SELECT_LOAD));
    ChangeScene(VIEW_CHAR_SELECT_LOAD);
    AdvanceBy(0.2f);
    EXPECT_EQ(ViewGetSceneKind(), uint32_t(VIEW_CHAR_SELECT_LOAD));
    ViewContextGetDefault()->OnCharCreateReady();
    EXPECT_EQ(ViewGetSceneKind(), uint32_t(VIEW_CHAR_CREATE));
}

// With a record begun the doll is asked of the creation context on every
// step and after every change of the character; without a composite
// there is none to draw and the scene goes on without it.
TEST_F(ScnCharCreateTest, EveryStepAndChangeAsksForTheDoll) {
    s_scnCcTestComposites = 0;
    const FCcCompositeCreate previous = CcSetCompositeCreate(ScnCcTestCompositeCreate);
    ASSERT_NO_FATAL_FAILURE(BeginHuman());
    Show();
    EXPECT_EQ(s_scnCcTestComposites, 1);
    Ui::ICharCreateSceneNotify* scene = Step(0)->Scene();
    CScnCcTestStep* appearance = Step(SCN_CHAR_CREATE_CHILD_APPEARANCE);
    scene->OnAppearanceChanged(CHAR_APPEARANCE_RACE);
    EXPECT_EQ(appearance->look, CharGetRaceSexToken(CHAR_RACE_HUMAN, CHAR_SEX_MALE));
    Creation()->Next();
    Creation()->Next();
    scene->OnAppearanceChanged(CHAR_APPEARANCES);
    ASSERT_NE(CcContextGet()->GetProfession(), 0u);
    EXPECT_EQ(appearance->profession, CcContextGet()->GetProfession());
    EXPECT_EQ(s_scnCcTestComposites, 5);
    for (int i = 2; i < 9; ++i) {
        Creation()->Next();
        AdvanceBy(0.05f);
    }
    EXPECT_EQ(Creation()->GetCurrentScene(), 9u);
    EXPECT_EQ(s_scnCcTestComposites, 12);
    scene->OnAppearanceChanged(CHAR_APPEARANCES);
    scene->SetOutfitShown(false);
    EXPECT_EQ(s_scnCcTestComposites, 14);
    CcContextGet()->End();
    CcSetCompositeCreate(previous);
}

// The doll plays character select's idle on every step from the first: a
// composite's model that plays nothing is never posed, and its portrait
// stays empty.
TEST_F(ScnCharCreateTest, TheDollPlaysTheIdle) {
    const FCcCompositeCreate previous = CcSetCompositeCreate(ScnCcTestModelCompositeCreate);
    ASSERT_NO_FATAL_FAILURE(BeginHuman());
    Show();
    std::vector<std::vector<Token64>> played;
    for (uint32_t step = 0; step <= SCN_CHAR_CREATE_CHILD_APPEARANCE && s_scnCcTestModel; ++step) {
        TFArray<IAnimationControl*> controls;
        s_scnCcTestModel->GetControls(&controls);
        played.emplace_back();
        for (const IAnimationControl* control : controls)
            played.back().push_back(control->GetToken());
        Creation()->Next();
        AdvanceBy(0.05f);
    }
    CcContextGet()->End();
    CcSetCompositeCreate(previous);
    if (s_scnCcTestModel)
        s_scnCcTestModel->Release();
    s_scnCcTestModel = nullptr;
    ASSERT_EQ(played.size(), SCN_CHAR_CREATE_CHILD_APPEARANCE + 1u);
    for (uint32_t step = 0; step < played.size(); ++step)
        EXPECT_EQ(played[step], std::vector<Token64>{CharSelectIdleAnimation()}) << step;
}

// A complete record goes out from the name step: the view knows a request
// waits, and the mission client's broadcast before it holds the scene.
TEST_F(ScnCharCreateTest, ACompleteRecordIsSentAndTheSceneWaits) {
    ASSERT_NO_FATAL_FAILURE(BeginHuman());
    CcContextGet()->SetName(u"Ada Quill");
    s_scnCcTestRequests = 0;
    MsnMsgSetSender(ScnCcTestSender);
    Show();
    Creation()->SkipToName();
    Creation()->Next();
    MsnMsgSetSender(nullptr);
    EXPECT_EQ(s_scnCcTestRequests, 1);
    EXPECT_TRUE(ViewContextGetDefault()->GetFlags() & VIEW_FLAG_CREATE_SENT);
    EXPECT_FALSE(FrameIsEnabled(Scene()));
    EXPECT_FALSE(Enabled(SCN_CHAR_CREATE_CHILD_NEXT));
    CcContextGet()->End();
}

// In a demonstration a Tiblet asks for confirmation before the sex step:
// declining stays, confirming goes on, and the confirmation holds when the
// player comes back to the race step.
TEST_F(ScnCharCreateTest, ADemonstrationConfirmsATibletOnce) {
    ASSERT_NO_FATAL_FAILURE(BeginHuman());
    SetArgs({"Kx2", "-demo"});
    CcContextGet()->SetRace(CHAR_RACE_TIBLET);
    ASSERT_EQ(CcContextGet()->GetRace(), uint32_t(CHAR_RACE_TIBLET));
    Show();
    struct Step {
        char action;  // N Next, y confirm, n decline, B Back
        uint32_t step;
        bool box;
    };
    const Step steps[] = {{'N', 0, true}, {'n', 0, false}, {'N', 0, true}, {'y', 1, false},
                          {'B', 0, false}, {'N', 1, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action);
        const uint32_t box = SceneChild(SCN_CHAR_CREATE_CHILD_DEMO_CONFIRM);
        switch (s.action) {
        case 'N': Creation()->Next(); break;
        case 'B': Creation()->Back(); break;
        default:
            ASSERT_TRUE(box);
            FrameNotify(box, s.action == 'y' ? CTL_MESSAGE_BOX_NOTIFY_ACCEPT : CTL_MESSAGE_BOX_NOTIFY_CANCEL, 0,
                        nullptr);
            FrameDestroy(box);
            break;
        }
        EXPECT_EQ(Creation()->GetCurrentScene(), s.step);
        EXPECT_EQ(SceneChild(SCN_CHAR_CREATE_CHILD_DEMO_CONFIRM) != 0, s.box);
    }
    CcContextGet()->End();
}
