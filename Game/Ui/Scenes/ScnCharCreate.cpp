/*
 * Runs character creation as one scene frame that makes a widget for each step up front and shows
 * one at a time. Buttons and step widgets call back through the interfaces handed to them at
 * creation; those calls end in GoTo, which swaps the shown step, and UpdateStep, which brings
 * title, buttons, indicator, cut-scene and doll in line with it. The player's choices live in the
 * creation context, which the scene asks anew each time, while the scene keeps the step index and
 * its references to the doll. Submit passes the finished record on, and a view message reports a
 * failure back.
 */
#include "Game/Ui/Scenes/ScnCharCreate.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Model/IModel.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Composite.h"
#include "Game/Char/ConstChar.h"
#include "Game/CharCreate/CcContext.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Scenes/DollYawControl.h"
#include "Game/Ui/Scenes/ScnCharCreateCinema.h"
#include "Game/Ui/Scenes/ScnCharSelect.h"
#include "Game/Ui/Scenes/ScnDemoTimer.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Error/Error.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearancePortrait.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateAppearance.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateBtn.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateInt.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLib.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateName.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateProfession.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateRace.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateSex.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectModel.h"
#include "Game/Ui/Widgets/PerfOverlay/PerfOverlay.h"
#include "Game/View/ViewContext.h"
#include "Game/View/ViewSession.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

enum : uint32_t {
    SCN_CC_STEP_STYLE = 0x90,
    SCN_CC_STEP_MOUSE = 23,
    SCN_CC_BUTTON_STYLE = 0x90,
    SCN_CC_PLAIN_STYLE = 0x10,
    SCN_CC_DEMO_TIMER_STYLE = 0x110,
    SCN_CC_CONFIRM_STYLE = CTL_MESSAGE_BOX_STYLE_ICON_IMAGE1,
    SCN_CC_LAYER_STEPS = 0,
    SCN_CC_LAYER_NAV_BACKGROUND = 1,
    SCN_CC_LAYER_DOLL = 2,
    SCN_CC_LAYER_BACK = 3,
    SCN_CC_LAYER_NEXT = 4,
    SCN_CC_LAYER_SKIP = 5,
    SCN_CC_LAYER_NAV = 6,
    SCN_CC_LAYER_TITLE = 7,
    SCN_CC_LAYER_DEMO = 8,
    SCN_CC_PLACE_NAV_BACKGROUND = 0x21,
    SCN_CC_PLACE_BOTTOM_RIGHT = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT,
    SCN_CC_PLACE_BOTTOM_LEFT = 0x105,
    SCN_CC_PLACE_TOP_CENTRE = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER,
    SCN_CC_DOLL_PORTRAIT_SIZE = 512,
    SCN_CC_BUTTON_IMAGE = 32,
    SCN_CC_NAV_CHILD_TEXT = 0,
    SCN_CC_NAV_CHILD_PERF = 1,
    SCN_CC_NAV_TEXT_STYLE = 1,
    SCN_CC_NAV_TEXT_COLOR = 0xF0F0F0F0,
    SCN_CC_NAV_PERF_LAYER = 300013,
    // The two races a demo run asks about before it leaves the race step. NeedsDemoConfirm also
    // falls back to 0 without a creation context, so that case asks too.
    SCN_CC_RACE_TIBLET = 0,
    SCN_CC_RACE_FERNLING = 4,
    SCN_CC_NOTIFY_PRESSED = CTL_BTN_NOTIFY_CLICKED,
    SCN_CC_PREVIEW_HEAD = CC_PREVIEW_SHOW_HEAD,
    SCN_CC_PREVIEW_FIRST_APPEARANCE = CC_PREVIEW_OUTFIT,
    SCN_CC_PREVIEW_PROFESSION = CC_PREVIEW_LEVEL_ZERO,
    SCN_CC_EDITOR_FACE = 1,
};

// Used twice in LayOut: around the skip button and between the lower controls and the steps' area.
constexpr float kScnCcControlsGap = 12.0f;
// A share of the scene rectangle's height, by which the doll's control is raised; the width below
// is a share of the steps' area.
constexpr float kScnCcDollInset = 0.15f;
constexpr float kScnCcDollWidth = 0.3333f;
constexpr float kScnCcNavExtraWidth = 40.0f;

// The step widgets by step.
constexpr FFrameProc kScnCcStepProcs[Ui::ICharCreate::SCENES] = {
    CharCreateRaceProc,   CharCreateSexProc,    CharCreateProfessionProc, CharCreateAppearanceProc,
    CharCreateMadlibProc, CharCreateMadlibProc, CharCreateMadlibProc,     CharCreateMadlibProc,
    CharCreateMadlibProc, CharCreateNameProc,
};

// Read when a scene makes its steps, so a change reaches scenes made afterwards and not one that
// already stands.
const FFrameProc* s_scnCcStepProcs = kScnCcStepProcs;

// One row for each navigation button; the child code is also what the button reports to
// OnCharCreateBtn.
struct ScnCcButton {
    uint32_t childCode;
    uint32_t textId;
    uint32_t layer;
    bool mirrored;
};
constexpr ScnCcButton kScnCcButtons[] = {
    {SCN_CHAR_CREATE_CHILD_BACK, SCN_CHAR_CREATE_TEXT_BACK, SCN_CC_LAYER_BACK, true},
    {SCN_CHAR_CREATE_CHILD_NEXT, SCN_CHAR_CREATE_TEXT_NEXT, SCN_CC_LAYER_NEXT, false},
    {SCN_CHAR_CREATE_CHILD_SKIP, SCN_CHAR_CREATE_TEXT_SKIP, SCN_CC_LAYER_SKIP, false},
};

// The interface of a child widget; null when the frame or its object is
// missing (a widget whose creation failed).
template <class I>
I* ScnCcWidget(uint32_t frameId) {
    // The cast is unchecked: the caller must name the very interface that the child's frame
    // procedure publishes as its object.
    return frameId ? static_cast<I*>(FrameGetObject(frameId)) : nullptr;
}

bool ScnCcIsDemo() {
    return ParamGetFlag(PARAM_FLAG_DEMO) != 0;
}

bool ScnCcIsPvpDemo() {
    return ParamGetFlag(PARAM_FLAG_PVPDEMO) != 0;
}


// A hidden or missing control counts as no height, so it reserves no room below the steps.
float ScnCcHeight(uint32_t childId) {
    return childId && FrameIsShown(childId) ? FrameGetNativeSize(childId).y : 0.0f;
}

}  // namespace

namespace Ui {

// The scene: steps, buttons and the doll. The steps' stage is the
// preloaded cut-scene of the step; the cut-scenes' actor requests (the doll
// and the pet) are not answered yet, so the creation context's preview
// stands in the 3D view as a full-body portrait in the yaw control's
// rectangle.
class CCharCreate final : public TFrame<CCharCreate, ICharCreate>,
                          public ICharCreateBtnNotify,
                          public ICharCreateSceneNotify,
                          public ICharCreateDollSource {
public:
    // The doll source is withdrawn first, so that nobody asks a dying scene for its model.
    // ReleaseDoll runs in the body because m_portrait is destroyed after it: the model must leave
    // the portrait's scene while that scene still exists.
    ~CCharCreate() {
        CharCreateSetDollSource(nullptr);
        ReleaseDoll();
        CharCreateReleaseScenes();
    }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        // Read once, before the buttons and frames that depend on it are made. The PvP demo flag
        // is instead read at each Next and Back.
        m_demo = ScnCcIsDemo();
        CreateSteps();
        CreateButtons();
        CreateFrames();
        // Needed before UpdateStep, whose BuildDoll puts a new model into the portrait's scene. A
        // model set without a portrait would stay out of that scene until a different model
        // replaced it.
        m_portrait = std::make_unique<CCharAppearancePortrait>(SCN_CC_DOLL_PORTRAIT_SIZE,
                                                               SCN_CC_DOLL_PORTRAIT_SIZE);
        CharCreateSetDollSource(this);
        // Both calls look up children by code, so they come after all the children are made.
        EnterStage();
        UpdateStep();
        FrameRegisterMsg(self, VIEW_MSG_CREATE_SENT);
        FrameRegisterMsg(self, VIEW_MSG_CREATE_FAILED);
        FrameRegisterKey(self, SCN_CHAR_CREATE_KEY_LEAVE, FRAME_KEY_PRIORITY);
    }

    // Esc leaves creation unless one of the scene's message boxes asks
    // something first.
    void OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameKeyMsg*>(param);
        if (!msg || msg->key != SCN_CHAR_CREATE_KEY_LEAVE)
            return;
        // A box that exists but is hidden does not hold the key back.
        for (const uint32_t box : {SCN_CHAR_CREATE_CHILD_ERROR, SCN_CHAR_CREATE_CHILD_DEMO_CONFIRM})
            if (const uint32_t frame = GetChildFrame(box); frame && FrameIsShown(frame))
                return;
        AuPlayUiSound(SCN_CHAR_CREATE_SOUND_BACK);
        Leave();
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        switch (hdr.msgId) {
        case VIEW_MSG_CREATE_SENT:
            // The two forward buttons are disabled on their own as well as through the scene, so
            // OnCreateFailed has to undo both.
            EnableSubmit(false);
            FrameEnable(ThisFrame(), false);
            break;
        case VIEW_MSG_CREATE_FAILED:
            OnCreateFailed(param);
            break;
        default:
            break;
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (!msg)
            return;
        // Two children answer through notifications; the navigation buttons and the steps call the
        // interfaces they got as creation parameter.
        switch (msg->childCode) {
        case SCN_CHAR_CREATE_CHILD_LOGOUT:
            if (msg->notifyId == SCN_CC_NOTIFY_PRESSED)
                ViewLogout();
            break;
        case SCN_CHAR_CREATE_CHILD_DEMO_CONFIRM:
            OnDemoConfirm(msg->notifyId);
            break;
        default:
            break;
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        if (const auto* msg = static_cast<const FrameSizedMsg*>(param))
            LayOut(msg->width, msg->height);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) { AdvanceDoll(); }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        if (!paint)
            return;
        // The step's cut-scene fills the 3D view while it plays; without it
        // the scene clears the view to black under the doll.
        Cinema::IScene* stage = ActiveScene();
        if (!stage || !stage->IsPlaying())
            ScnCharSelectPaintGround(ThisFrame(), *paint);
        // The doll comes after the ground, which would otherwise clear it away.
        if (m_dollModel)
            ScnCharSelectPaintDoll(ThisFrame(), GetChildFrame(SCN_CHAR_CREATE_CHILD_DOLL), m_portrait.get());
    }

    // ICharCreate
    uint32_t GetCurrentScene() const override { return m_currentScene; }

    void Next() override {
        AuPlayUiSound(SCN_CHAR_CREATE_SOUND_NEXT);
        const bool pvpDemo = ScnCcIsPvpDemo();
        // The question holds the step back: the call ends here, and an accepted answer calls Next
        // again with m_demoConfirmed set. The flag then outlasts the step, so returning to the
        // race step and choosing the other such race does not ask again.
        if (m_demo && !pvpDemo && m_currentScene == SCN_CHAR_CREATE_CHILD_RACE && !m_demoConfirmed &&
            NeedsDemoConfirm()) {
            ShowDemoConfirm();
            return;
        }
        // The result is signed because it is either a step or the leave mark; the mark must be
        // tested before the cast to an index. Going forward it means submit, in Back it means
        // return to character select.
        const int32_t next = ScnCharCreateNextStep(m_currentScene, pvpDemo);
        if (next == SCN_CHAR_CREATE_LEAVE) {
            Submit();
            return;
        }
        GoTo(uint32_t(next));
        // Comes after GoTo, so the widget is already the shown step. Reaching this step through
        // Back does not refresh it.
        if (next == int32_t(SCN_CHAR_CREATE_CHILD_APPEARANCE))
            if (ICharCreateAppearance* appearance = Appearance())
                appearance->Refresh();
    }

    void Back() override {
        AuPlayUiSound(SCN_CHAR_CREATE_SOUND_BACK);
        const int32_t back = ScnCharCreateBackStep(m_currentScene, ScnCcIsPvpDemo());
        if (back == SCN_CHAR_CREATE_LEAVE) {
            Leave();
            return;
        }
        GoTo(uint32_t(back));
    }

    // Back to character select; the view's change ends this scene.
    void Leave() {
        // Disabled before the view is told, so that no second press arrives while the view
        // changes.
        FrameEnable(ThisFrame(), false);
        ViewLeaveCharCreate();
    }

    void SkipToName() override {
        // Goes straight to the name step, past the demo question and the appearance refresh in
        // Next. On the name step itself GoTo does nothing, though the sound still plays.
        AuPlayUiSound(SCN_CHAR_CREATE_SOUND_NEXT);
        GoTo(SCN_CHAR_CREATE_CHILD_NAME);
    }

    // ICharCreateBtnNotify
    void OnCharCreateBtn(uint32_t childCode) override {
        // The three buttons share one notify pointer, so the child code tells them apart.
        switch (childCode) {
        case SCN_CHAR_CREATE_CHILD_BACK:
            Back();
            break;
        case SCN_CHAR_CREATE_CHILD_NEXT:
            Next();
            break;
        case SCN_CHAR_CREATE_CHILD_SKIP:
            SkipToName();
            break;
        default:
            ASSERT_SWITCH_DEFAULT(childCode);
            break;
        }
    }

    // ICharCreateSceneNotify
    // A cut-scene that has not loaded (its file missing or broken) is no
    // stage: the steps then stand their choices in a row, with their names.
    Cinema::IScene* GetStage(uint32_t) override {
        Cinema::IScene* stage = ActiveScene();
        return stage && stage->IsLoaded() ? stage : nullptr;
    }
    void Next(uint32_t childCode) override {
        // A call counts while its step is the shown one: once the scene stands on step 1, a late
        // Next from step 0 is dropped instead of skipping a step.
        if (childCode == m_currentScene)
            Next();
    }
    void Back(uint32_t childCode) override {
        if (childCode == m_currentScene)
            Back();
    }
    void Advance(uint32_t childCode) override {
        // Stricter than Next by code: a call from another step asserts, and a disabled Next button
        // blocks it. A step can thus hold the player with EnableNext and still call this freely. A
        // missing button does not block.
        ASSERTMSG(childCode == m_currentScene, "childCode == m_currentScene");
        if (childCode != m_currentScene)
            return;
        const uint32_t next = GetChildFrame(SCN_CHAR_CREATE_CHILD_NEXT);
        if (next && !FrameIsEnabled(next))
            return;
        Next();
    }
    void EnableNext(uint32_t childCode, bool enable) override {
        // GoTo does not reset the button, so what one step sets here holds until another call
        // changes it.
        if (childCode == m_currentScene)
            FrameEnable(GetChildFrame(SCN_CHAR_CREATE_CHILD_NEXT), enable);
    }
    void SetOutfitShown(bool shown) override {
        // Affects the doll on the appearance step alone, where DollFlags reads it, though the doll
        // is rebuilt on whichever step is shown.
        m_outfitShown = shown;
        BuildDoll();
    }
    void SetModelOptionB(uint32_t value) override {
        m_modelOptionB = value;
        BuildDoll();
    }
    // The appearance editor follows the race and sex chosen before it and
    // the profession.
    void OnAppearanceChanged(uint32_t) override {
        BuildDoll();
        // A changed profession changes which cut-scene ActiveScene picks, so the old one has to
        // stop and the new one start.
        PlayStage();
        ICharCreateAppearance* appearance = Appearance();
        ICharCreateContext* cc = CcContextGet();
        if (!appearance || !cc)
            return;
        // The first two steps pass on race and sex, the third the profession. From the appearance
        // step on nothing is passed back, since the editor would otherwise be told of its own
        // changes.
        if (m_currentScene < SCN_CHAR_CREATE_CHILD_PROFESSION)
            appearance->SetRaceSexToken(CharGetRaceSexToken(cc->GetRace(), cc->GetSex()));
        else if (m_currentScene == SCN_CHAR_CREATE_CHILD_PROFESSION)
            appearance->SetProfession(cc->GetProfession());
    }
    // The pet is shown by the profession cut-scene.
    void RefreshPetPreview() override {}

    // ICharCreateDollSource
    IModel* TakeDollModel() override {
        if (m_currentScene < SCN_CHAR_CREATE_CHILD_PROFESSION)
            return nullptr;
        // Rebuilt first, so that the caller gets a model of the current choices. The extra
        // reference belongs to the caller, who must release it; the scene keeps its own. The
        // answer is null before the profession step or when no model could be built.
        BuildDoll();
        if (m_dollModel)
            m_dollModel->AddRef();
        return m_dollModel;
    }

private:
    ICharCreateAppearance* Appearance() const {
        const uint32_t id = GetChildFrame(SCN_CHAR_CREATE_CHILD_APPEARANCE);
        return ScnCcWidget<ICharCreateAppearance>(id);
    }
    IDollYawControl* DollYaw() const {
        const uint32_t id = GetChildFrame(SCN_CHAR_CREATE_CHILD_DOLL);
        return ScnCcWidget<IDollYawControl>(id);
    }

    void CreateSteps() {
        const uint32_t self = ThisFrame();
        // The step gets this as an untyped pointer and reads it back as this interface. With
        // several bases, the address of the whole object may differ from that of the base, so the
        // cast must happen here.
        auto* notify = static_cast<ICharCreateSceneNotify*>(this);
        for (uint32_t step = 0; step < SCENES; ++step) {
            // The step index doubles as the child code, which is how GetChildFrame(step) finds the
            // widget later. A step that fails to be created leaves a gap, and the other steps are
            // still made.
            const uint32_t id = FrameCreate(self, SCN_CC_STEP_STYLE, step, s_scnCcStepProcs[step], notify);
            if (!id)
                continue;
            FrameSetLayer(id, SCN_CC_LAYER_STEPS);
            FrameEnableMouse(id, SCN_CC_STEP_MOUSE);
            FrameShow(id, step == m_currentScene);
            if (step < SCN_CHAR_CREATE_CHILD_MADLIB_FIRST || step >= SCN_CHAR_CREATE_CHILD_NAME)
                continue;
            // Question numbers start at 0 on the first madlib step: if that is step 4, as in the
            // table of procedures, step 6 asks question 2.
            if (ICharCreateMadlib* madlib = ScnCcWidget<ICharCreateMadlib>(id))
                madlib->SetQuestionIndex(step - SCN_CHAR_CREATE_CHILD_MADLIB_FIRST);
        }
    }

    void CreateButtons() {
        const uint32_t self = ThisFrame();
        // Cast to the button interface for the same reason as in CreateSteps; the two interfaces
        // are different bases of the scene.
        auto* notify = static_cast<ICharCreateBtnNotify*>(this);
        for (const ScnCcButton& button : kScnCcButtons) {
            const uint32_t id = FrameCreate(self, SCN_CC_BUTTON_STYLE, button.childCode, CharCreateBtnProc, notify);
            if (!id)
                continue;
            FrameSetLayer(id, button.layer);
            // A demo starts with Back and Skip hidden. UpdateStep shows Back again once the race
            // step is left, while Skip stays hidden.
            if (m_demo && button.childCode != SCN_CHAR_CREATE_CHILD_NEXT)
                FrameShow(id, false);
            ICharCreateBtn* btn = ScnCcWidget<ICharCreateBtn>(id);
            if (!btn)
                continue;
            btn->SetImageSize({float(SCN_CC_BUTTON_IMAGE), float(SCN_CC_BUTTON_IMAGE)});
            btn->SetTextId(button.textId);
            btn->SetMirrored(button.mirrored);
        }
    }

    void CreateFrames() {
        const uint32_t self = ThisFrame();
        if (const uint32_t nav = FrameCreate(self, SCN_CC_PLAIN_STYLE, SCN_CHAR_CREATE_CHILD_NAV,
                                             UiScnCharCreateNavProc, nullptr))
            FrameSetLayer(nav, SCN_CC_LAYER_NAV);
        if (const uint32_t strip = FrameCreate(self, SCN_CC_PLAIN_STYLE, SCN_CHAR_CREATE_CHILD_NAV_BACKGROUND,
                                               UiSelectNavBackgroundProc, nullptr)) {
            FrameEnableMouse(strip, 0);
            FrameSetLayer(strip, SCN_CC_LAYER_NAV_BACKGROUND);
        }
        if (const uint32_t title = FrameCreate(self, SCN_CC_BUTTON_STYLE, SCN_CHAR_CREATE_CHILD_TITLE,
                                               CharCreateTitleProc, nullptr))
            FrameSetLayer(title, SCN_CC_LAYER_TITLE);
        if (const uint32_t doll = FrameCreate(self, SCN_CC_STEP_STYLE, SCN_CHAR_CREATE_CHILD_DOLL,
                                              DollYawControlProc, nullptr))
            FrameSetLayer(doll, SCN_CC_LAYER_DOLL);
        // What follows exists in a demo alone. The logout button comes with every demo; the timer
        // is left out when either of the two flags below is set.
        if (!m_demo)
            return;
        if (!ParamGetFlag(PARAM_FLAG_PRESSDEMO) && !ParamGetFlag(PARAM_FLAG_NODEMOTIMER))
            if (const uint32_t timer = FrameCreate(self, SCN_CC_DEMO_TIMER_STYLE,
                                                   SCN_CHAR_CREATE_CHILD_DEMO_TIMER, UiDemoTimerProc, nullptr))
                FrameSetLayer(timer, SCN_CC_LAYER_DEMO);
        if (const uint32_t logout = CtlBtnCreate(self, SCN_CC_PLAIN_STYLE, SCN_CHAR_CREATE_CHILD_LOGOUT,
                                                 CtlDialogButtonProc, TextGetCoded(SCN_CHAR_CREATE_TEXT_LOGOUT)))
            FrameSetLayer(logout, SCN_CC_LAYER_DEMO);
    }

    // The steps' stage hooks stand for the cut-scene's start and end of a
    // step; without the cut-scene player the steps leave them empty.
    void GoTo(uint32_t step) {
        // Going to the shown step is no move: no hooks, no sound, and the cut-scene is left alone.
        // The range test keeps m_currentScene a valid step index everywhere else.
        if (step >= SCENES || step == m_currentScene)
            return;
        // The old step hears of its end while m_currentScene still names it, so calls it makes
        // back by its own code are still accepted.
        if (ICharCreateScene* old = ScnCcWidget<ICharCreateScene>(GetChildFrame(m_currentScene)))
            old->OnStageLeave();
        FrameShow(GetChildFrame(m_currentScene), false);
        m_currentScene = step;
        FrameShow(GetChildFrame(m_currentScene), true);
        // The new step's hook runs before UpdateStep starts its cut-scene, so a stage it fetches
        // through GetStage may not be playing yet.
        EnterStage();
        UpdateStep();
    }

    void EnterStage() const {
        if (ICharCreateScene* current = ScnCcWidget<ICharCreateScene>(GetChildFrame(m_currentScene)))
            current->OnStageEnter();
    }

    // Derives all that depends on the step from m_currentScene, so it must run after each change
    // of it. It also plays the step sound, which is therefore heard when the scene opens.
    void UpdateStep() {
        if (ICharCreateTitle* title = ScnCcWidget<ICharCreateTitle>(GetChildFrame(SCN_CHAR_CREATE_CHILD_TITLE)))
            title->SetTextId(ScnCharCreateStepTitle(m_currentScene));
        FrameShow(GetChildFrame(SCN_CHAR_CREATE_CHILD_DOLL), m_currentScene >= SCN_CHAR_CREATE_CHILD_PROFESSION);
        const bool skipHidden = m_currentScene == SCN_CHAR_CREATE_CHILD_NAME || m_demo;
        FrameShow(GetChildFrame(SCN_CHAR_CREATE_CHILD_SKIP), !skipHidden);
        // A normal run keeps Back on the race step too, where it can leave creation; a demo hides
        // it there.
        if (m_demo)
            FrameShow(GetChildFrame(SCN_CHAR_CREATE_CHILD_BACK), m_currentScene != SCN_CHAR_CREATE_CHILD_RACE);
        // Sent by address: the indicator reads a 32-bit step from the pointer, so the member's
        // type must match.
        if (const uint32_t nav = GetChildFrame(SCN_CHAR_CREATE_CHILD_NAV))
            FrameSendMsg(nav, SCN_CHAR_CREATE_NAV_MSG_STEP, &m_currentScene, nullptr);
        PlayStage();
        BuildDoll();
        AuPlayUiSound(SCN_CHAR_CREATE_SOUND_STEP);
    }

    // The cut-scene of the step: the race and sex scene on the first two
    // steps, the chosen profession's scene from the profession step on.
    Cinema::IScene* ActiveScene() const {
        if (m_currentScene < SCN_CHAR_CREATE_CHILD_PROFESSION)
            return CharCreateGetRaceSexScene();
        // Without a context no profession is known and there is no scene; callers have to expect
        // null.
        ICharCreateContext* cc = CcContextGet();
        return cc ? CharCreateGetProfessionScene(cc->GetProfession()) : nullptr;
    }

    // The step's cut-scene plays from its start unless it already plays;
    // every other creation scene that plays stops.
    void PlayStage() const {
        Cinema::IScene* active = ActiveScene();
        // Slot 0 holds the race and sex scene and slots 1 and up the professions by number, hence
        // one more slot than professions. The active scene is among them and is skipped in the
        // loop below.
        Cinema::IScene* others[CHAR_CREATE_PROFESSIONS + 1] = {CharCreateGetRaceSexScene()};
        for (uint32_t profession = 1; profession <= CHAR_CREATE_PROFESSIONS; ++profession)
            others[profession] = CharCreateGetProfessionScene(profession);
        for (Cinema::IScene* scene : others)
            if (scene && scene != active && scene->IsPlaying())
                scene->Stop();
        // Moving from the profession to the appearance step keeps the same scene, which runs on
        // without a jump; moving from sex to profession stops the first scene and starts the other
        // at 0.
        if (active && !active->IsPlaying())
            active->Play(0.0f);
    }

    // The last step hands the record to the creation context, which sends
    // the request; a record it refuses to send leaves the scene usable.
    void Submit() {
        // Disabled before the request goes out, so that it cannot be sent twice. On success the
        // scene stays disabled, and OnCreateFailed opens it again if the answer is a refusal.
        FrameEnable(ThisFrame(), false);
        ICharCreateContext* cc = CcContextGet();
        if (cc && cc->Create()) {
            ViewOnCharCreateSent();
            return;
        }
        LogMsg(LOG_SEVERITY_ERROR, "Character create: the creation request was not sent.");
        FrameEnable(ThisFrame(), true);
        EnableSubmit(true);
    }

    void OnCreateFailed(const void* param) {
        FrameEnable(ThisFrame(), true);
        // Starts zeroed, so a message without data shows an error record of zeros. The bytes are
        // copied rather than cast, since the untyped pointer promises no alignment.
        StsErrorPacked result{};
        if (param)
            std::memcpy(&result, param, sizeof(result));
        ErrorShow(ThisFrame(), SCN_CHAR_CREATE_CHILD_ERROR, ErrorRecord{result});
        EnableSubmit(true);
    }

    void EnableSubmit(bool enable) const {
        FrameEnable(GetChildFrame(SCN_CHAR_CREATE_CHILD_NEXT), enable);
        FrameEnable(GetChildFrame(SCN_CHAR_CREATE_CHILD_SKIP), enable);
    }

    static bool NeedsDemoConfirm() {
        ICharCreateContext* cc = CcContextGet();
        // With no context the race counts as 0, one of the two that ask, so the demo question
        // appears rather than being passed over.
        const uint32_t race = cc ? cc->GetRace() : 0;
        return race == SCN_CC_RACE_TIBLET || race == SCN_CC_RACE_FERNLING;
    }

    void ShowDemoConfirm() const {
        // Pressing Next again while the box is open must not make a second child with the same
        // code.
        if (GetChildFrame(SCN_CHAR_CREATE_CHILD_DEMO_CONFIRM))
            return;
        CtlMessageBoxCreate2Btn(ThisFrame(), SCN_CC_CONFIRM_STYLE, SCN_CHAR_CREATE_CHILD_DEMO_CONFIRM,
                                TextGetCoded(SCN_CHAR_CREATE_TEXT_CONFIRM),
                                TextGetCoded(SCN_CHAR_CREATE_TEXT_CONFIRM_YES),
                                TextGetCoded(SCN_CHAR_CREATE_TEXT_CONFIRM_NO));
    }

    void OnDemoConfirm(uint32_t notifyId) {
        if (notifyId == CTL_MESSAGE_BOX_NOTIFY_ACCEPT) {
            // Set before Next, which would otherwise find the question still open and stop at it
            // again. Other notify ids change nothing.
            m_demoConfirmed = true;
            Next();
        } else if (notifyId == CTL_MESSAGE_BOX_NOTIFY_CANCEL) {
            m_demoConfirmed = false;
        }
    }

    // The preview flags of the step: the head shown off the appearance
    // step, the outfit on it, the plain level-zero look on the profession
    // step.
    uint32_t DollFlags() const {
        // On the appearance step with the outfit shown and option B at 0, the outfit flag alone is
        // set; a nonzero option B adds the head. The profession step gives head and level-zero
        // look, later steps the head alone.
        uint32_t flags = 0;
        if (m_currentScene != SCN_CHAR_CREATE_CHILD_APPEARANCE || m_modelOptionB)
            flags |= SCN_CC_PREVIEW_HEAD;
        if (m_currentScene == SCN_CHAR_CREATE_CHILD_APPEARANCE && m_outfitShown)
            flags |= SCN_CC_PREVIEW_FIRST_APPEARANCE;
        if (m_currentScene == SCN_CHAR_CREATE_CHILD_PROFESSION)
            flags |= SCN_CC_PREVIEW_PROFESSION;
        return flags;
    }

    void BuildDoll() {
        ICharCreateContext* cc = CcContextGet();
        // Without data the previous doll stays as it is.
        if (!cc || !cc->HasData())
            return;
        IModel* model = nullptr;
        IComposite* composite = cc->BuildPreview(&model, DollFlags(), false, false);
        // The old composite goes after the new one has been fetched: if the context returns the
        // same object, its count does not fall to zero in between.
        if (m_doll)
            m_doll->Release();
        m_doll = composite;
        if (model != m_dollModel) {
            SetDollModel(model);
        } else if (model) {
            // The build returned a reference to the model already held. It is dropped, leaving the
            // scene with its one reference, and the idle animation is not restarted.
            model->Release();
        }
        // Marked even when the model pointer is the same, because the build may have changed how
        // it looks.
        if (m_portrait)
            m_portrait->MarkDirty();
    }

    // Keeps the reference taken for the scene; the model stands in the
    // portrait's scene while shown, playing character select's idle: a
    // composite's model ignores its zero pose and stays disabled in the
    // renderer until an animation has posed it.
    void SetDollModel(IModel* model) {
        // The new model must differ from the held one, which BuildDoll checks: the old reference
        // is given up before the new pointer is stored. Null just detaches and releases.
        if (m_dollModel) {
            m_dollModel->SetScene(nullptr);
            m_dollModel->Release();
        }
        m_dollModel = model;
        if (!m_dollModel)
            return;
        if (m_portrait)
            m_dollModel->SetScene(m_portrait->GetScene());
        ModelAnimRequest idle;
        ModelAnimRequestInit(&idle);
        idle.token = CharSelectIdleAnimation();
        m_dollModel->PlayAnimations(0, 1, &idle);
    }

    void ReleaseDoll() {
        // Both pointers end up null, so a second call does nothing.
        SetDollModel(nullptr);
        if (m_doll)
            m_doll->Release();
        m_doll = nullptr;
    }

    uint32_t DollFraming() const {
        // The view closes in on the head when the appearance editor is on the face; in its other
        // modes, or if its widget is missing, the whole body stays in view.
        if (m_currentScene != SCN_CHAR_CREATE_CHILD_APPEARANCE)
            return CHAR_APPEARANCE_FRAMING_BODY;
        ICharCreateAppearance* appearance = Appearance();
        return appearance && appearance->GetEditorMode() == SCN_CC_EDITOR_FACE ? CHAR_APPEARANCE_FRAMING_HEAD
                                                                                     : CHAR_APPEARANCE_FRAMING_BODY;
    }

    void AdvanceDoll() {
        ICharCreateContext* cc = CcContextGet();
        IDollYawControl* yaw = DollYaw();
        // The yaw is passed on even before there is a doll, so the first one shown already faces
        // the way the control says.
        if (yaw && m_portrait)
            m_portrait->SetYaw(yaw->GetYaw());
        if (m_portrait && m_doll && m_dollModel && cc) {
            // The scale depends on the race, so it is looked up on each advance and follows a
            // changed choice without any notice.
            const float scale = ScnCharCreateGetRaceFraming(cc->GetRace()).scale;
            m_portrait->Update(m_dollModel, m_doll->IsReady(), DollFraming(), scale);
        }
        // Asks for a repaint on every advance, doll or not, because the cut-scene behind it moves
        // as well.
        FrameInvalidate(ThisFrame());
    }

    // The lower controls are placed first, and the steps and the doll share what is left above
    // them. Rectangles are copied before each placement, since the helpers take them by pointer
    // and may change them.
    void LayOut(float width, float height) {
        const FrameRect r = ScnCharSelectSceneRect(width, height);
        FrameRect strip = r;
        ScnCharSelectPlace(GetChildFrame(SCN_CHAR_CREATE_CHILD_NAV_BACKGROUND), SCN_CC_PLACE_NAV_BACKGROUND, &strip);
        // The skip button keeps the controls' gap from the screen's edges,
        // so that its arrow shows whole.
        FrameRect skip = r;
        FrameMarginsInset(SCN_CC_PLACE_BOTTOM_RIGHT, &skip, kScnCcControlsGap);
        ScnCharSelectPlace(GetChildFrame(SCN_CHAR_CREATE_CHILD_SKIP), SCN_CC_PLACE_BOTTOM_RIGHT, &skip);
        LayOutNav(r);
        // The taller of the two sets the limit: with Skip 32 high and the indicator 48, the area
        // begins 60 above the bottom. With Skip hidden, the indicator alone counts.
        const float lower = std::max(ScnCcHeight(GetChildFrame(SCN_CHAR_CREATE_CHILD_SKIP)),
                                     ScnCcHeight(GetChildFrame(SCN_CHAR_CREATE_CHILD_NAV)));
        FrameRect area = r;
        FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &area, lower + kScnCcControlsGap);
        for (uint32_t step = 0; step < SCENES; ++step) {
            FrameRect centred = area;
            ScnCharSelectPlace(GetChildFrame(step), FRAME_MARGINS_PLACE_CENTER, &centred);
        }
        if (const uint32_t doll = GetChildFrame(SCN_CHAR_CREATE_CHILD_DOLL)) {
            FrameRect d = area;
            // Raised by a share of the full scene height, not of the area: with a scene 800 high
            // that is 120, and an area 900 wide gives the control about 300 at its left side.
            FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &d, (r.y1 - r.y0) * kScnCcDollInset);
            FrameSetPosAndSize(doll, {d.x0, d.y0}, {(d.x1 - d.x0) * kScnCcDollWidth, d.y1 - d.y0});
        }
        // The title is placed in the whole frame, not in the scene rectangle the other children
        // use.
        FrameRect top = {0, 0, width, height};
        ScnCharSelectPlace(GetChildFrame(SCN_CHAR_CREATE_CHILD_TITLE), SCN_CC_PLACE_TOP_CENTRE, &top);
        // Unlike the steps, which each get a fresh copy, these two share one rectangle, with
        // logout placed first.
        FrameRect demo = r;
        ScnCharSelectPlace(GetChildFrame(SCN_CHAR_CREATE_CHILD_LOGOUT), SCN_CC_PLACE_BOTTOM_LEFT, &demo);
        ScnCharSelectPlace(GetChildFrame(SCN_CHAR_CREATE_CHILD_DEMO_TIMER), SCN_CC_PLACE_BOTTOM_LEFT, &demo);
    }

    // The indicator at the bottom centre, Back to its left and Next to its
    // right.
    void LayOutNav(const FrameRect& r) const {
        const uint32_t nav = GetChildFrame(SCN_CHAR_CREATE_CHILD_NAV);
        if (!nav)
            return;
        const Vec2 size = FrameGetNativeSize(nav);
        // With r from 0 to 1000 and an indicator 120 wide, x0 is 440; a Back button 60 wide then
        // goes to 380 and Next to 560. Without an indicator both buttons stay where they are.
        const float x0 = r.x0 + ((r.x1 - r.x0) - size.x) / 2;
        FrameSetPosAndSize(nav, {x0, r.y0}, size);
        for (const uint32_t code : {SCN_CHAR_CREATE_CHILD_BACK, SCN_CHAR_CREATE_CHILD_NEXT}) {
            const uint32_t button = GetChildFrame(code);
            if (!button)
                continue;
            const Vec2 b = FrameGetNativeSize(button);
            const float x = code == SCN_CHAR_CREATE_CHILD_BACK ? x0 - b.x : x0 + size.x;
            // Centred on the indicator's height: a button 32 high beside an indicator of 48 is
            // raised by 8.
            FrameSetPosAndSize(button, {x, r.y0 + (size.y - b.y) / 2}, b);
        }
    }

    // The scene holds one reference to each of these two, taken in BuildDoll and given back in
    // ReleaseDoll.
    IComposite* m_doll = nullptr;
    IModel* m_dollModel = nullptr;
    // Made after the step widgets, which can already call back into the scene; the users of it
    // therefore test for null.
    std::unique_ptr<CCharAppearancePortrait> m_portrait;
    // The index of the shown step and also its child code.
    uint32_t m_currentScene = 0;
    uint32_t m_modelOptionB = 0;
    bool m_outfitShown = true;
    bool m_demo = false;
    bool m_demoConfirmed = false;
};

// The step indicator: "step/steps" in the literal text over the strip,
// and in a normal run the performance overlay.
class ICharCreateNav {
protected:
    // Protected and not virtual, so the object cannot be deleted through this interface.
    ~ICharCreateNav() = default;
};

class CCharCreateNav final : public TFrame<CCharCreateNav, ICharCreateNav> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        // If the text cannot be made, m_text stays 0 and Show returns at once, while the rest of
        // the indicator still works.
        m_text = FrameCreate(self, SCN_CC_PLAIN_STYLE, SCN_CC_NAV_CHILD_TEXT, CtlTextFrameProc, nullptr);
        if (m_text) {
            CtlTextSetStyle(m_text, SCN_CC_NAV_TEXT_STYLE);
            if (ICtlText* text = ScnCcWidget<ICtlText>(m_text))
                text->SetTextColor(SCN_CC_NAV_TEXT_COLOR);
        }
        if (!ScnCcIsDemo() && !ParamGetFlag(PARAM_FLAG_PRESSDEMO))
            if (const uint32_t perf = FrameCreate(self, 0, SCN_CC_NAV_CHILD_PERF, UiPerfOverlay, nullptr))
                FrameSetLayer(perf, SCN_CC_NAV_PERF_LAYER);
        // Gives the text a content before the scene sends its first step, so the indicator can be
        // measured from the start.
        Show(0);
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId != SCN_CHAR_CREATE_NAV_MSG_STEP || !param)
            return;
        const uint32_t step = *static_cast<const uint32_t*>(param);
        // A step out of range is asserted and dropped, leaving the last number on show.
        ASSERTMSG(step < ICharCreate::SCENES, "scene < SCENES");
        if (step < ICharCreate::SCENES)
            Show(step);
    }

    // At least the strip's height; 40 wider than the text.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        // The measurement must come first, as it fills the answer that is then widened: a text
        // measured 60 wide gives 100.
        TCtlInstanceMeasureFromContent(hdr, param);
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] += kScnCcNavExtraWidth;
        msg->answer[1] = std::max(msg->answer[1], float(SCN_CHAR_SELECT_NAV_HEIGHT));
    }

private:
    void Show(uint32_t step) const {
        if (!m_text)
            return;
        // Room enough because the step is below SCENES: with the ten steps of the table the
        // longest text is "10/10".
        char16_t text[16];
        // Steps count from 0 inside and from 1 on screen.
        StrPrintf(text, 16, u"%u/%u", step + 1, ICharCreate::SCENES);
        CtlTextSetCodedText(m_text, TextFormat(SCN_CHAR_CREATE_TEXT_NAV, TEXT_PARAM_LITERAL1, text, TEXT_PARAM_END));
    }

    uint32_t m_text = 0;
};

}  // namespace Ui

// Returns the table in use before, so that a caller can put it back; null selects the built-in
// one. The pointer is kept, not the contents, so the table must have an entry for every step and
// outlive its use.
const FFrameProc* ScnCharCreateSetStepProcs(const FFrameProc* procs) {
    const FFrameProc* previous = s_scnCcStepProcs;
    s_scnCcStepProcs = procs ? procs : kScnCcStepProcs;
    return previous;
}

void UiScnCharCreateProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CCharCreate::FrameProc(hdr, param, out);
}

void UiScnCharCreateNavProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CCharCreateNav::FrameProc(hdr, param, out);
}
