/*
 * Runs the sign-in scene as one frame that owns a looping cinema background, the sign-in panel or
 * the demonstration's start menu, and a dialog creator. Creation builds the children with their
 * wipes held back; the background's notifications then let them wipe in. Two view broadcasts drive
 * a sign-in: a sent request brings up a cancel box and disables the other children, and a failure
 * removes the box, may show an error and enables them again. Children are looked up by child code
 * whenever needed, and the helpers accept 0 for one that does not exist.
 */
#include "Game/Ui/Scenes/ScnLogin.h"

#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinContextOverride.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Language/Language.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Scenes/ScnDialogManager.h"
#include "Game/Ui/Services/Error/Error.h"
#include "Game/Ui/UiContext.h"
#include "Game/Ui/Widgets/Account/ActLogin.h"
#include "Game/Ui/Widgets/QuickLaunch/QuickLaunchTray.h"
#include "Game/Ui/Widgets/System/DlgGameMenu.h"
#include "Game/Ui/Widgets/System/DlgNetCancel.h"
#include "Game/Ui/Widgets/System/WindowButtons.h"
#include "Game/View/ViewContext.h"
#include "Game/View/ViewSession.h"
#include "Services/File3/File.h"
#include "Services/FileUtil/FileNameTable.h"

namespace {

enum : uint32_t {
    LOGIN_DIALOG_STYLE = FRAME_STYLE_SIZE_TO_PARENT,
    LOGIN_TRAY_STYLE = FRAME_STYLE_SIZE_TO_PARENT,
    LOGIN_DRIVER_BACKGROUND = 29,
    LOGIN_DRIVER_TEXT = 47224,
    LOGIN_DRIVER_TEXT_STYLE = 3,
    LOGIN_DRIVER_TEXT_FLAGS = 8,
    LOGIN_DRIVER_COLOR = 0xFFFFFFFF,
    LOGIN_RESULT_QUIET = 1,  // a refusal that shows nothing
    LOGIN_WINDOW_STYLE = 48,
    LOGIN_DIALOG_LAYER = 0,
};

// The drivers the warning names: {vendor, reserved, low word, high word}.
struct LoginDriver {
    uint32_t vendorId;
    uint32_t reserved;
    uint32_t low;
    uint32_t high;
};
// Matched exactly, both halves of the version together, so a neighbouring driver version gives no
// warning.
constexpr LoginDriver kLoginWarnedDrivers[] = {{0x10DE, 0, 0x000C1F5A, 0x00080011}};

// Wipe timings: in, out, delay, fade, minimum opacity.
constexpr CtlDialogWipeTiming kLoginPanelAtStart = {0, 0, 60, 0, 0.6f};
constexpr CtlDialogWipeTiming kLoginDemoAtStart = {0, 0, 60, 0, 0};
constexpr CtlDialogWipeTiming kLoginPanelAfterScene = {2, 0, 4, 2, 0.6f};
constexpr CtlDialogWipeTiming kLoginDemoAfterScene = {2, 0, 4, 2, 0};

// An id of 0 is passed over, which lets ShowPanels set both the panel and the demonstration menu
// although just one of them is created.
void LoginSetWipe(uint32_t dialogId, const CtlDialogWipeTiming& timing) {
    if (dialogId)
        CtlDialogSetWipeTiming(dialogId, timing.wipeIn, timing.wipeOut, timing.delay, timing.fade,
                               timing.minOpacity);
}

// The start menu needs an e-mail parameter to sign in with: the demonstration flag without one, or
// together with the press flag, leads to the ordinary panel.
bool LoginIsDemoStart() {
    return ParamGetFlag(PARAM_FLAG_DEMO) && !ParamIsStringEmpty(PARAM_STRING_EMAIL) &&
           !ParamGetFlag(PARAM_FLAG_PRESSDEMO);
}

void LoginCreateDriverWarning(uint32_t scene) {
    CtlTextRecord record{TextGetCoded(LOGIN_DRIVER_TEXT)};
    const uint32_t dialog = CtlDialogCreate(scene, LOGIN_DIALOG_STYLE, SCN_LOGIN_CHILD_DRIVER, 0, CtlTextFrameProc,
                                            &record);
    CtlDialogSetBackground(dialog, LOGIN_DRIVER_BACKGROUND);
    // The dialog is a shell and the text frame is its page, so the background goes to the one and
    // the text settings to the other.
    const uint32_t text = CtlDialogGetPage(dialog);
    CtlTextSetStyle(text, LOGIN_DRIVER_TEXT_STYLE);
    // The colour message takes a pointer to the value, hence the local copy; the flags message
    // below carries its value in the pointer itself.
    const uint32_t color = LOGIN_DRIVER_COLOR;
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, const_cast<uint32_t*>(&color), nullptr);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FLAGS, reinterpret_cast<void*>(uintptr_t(LOGIN_DRIVER_TEXT_FLAGS)),
                 nullptr);
}

// The rectangle is the area to place in, and the flags name the edges of it the child is put
// against.
void LoginPlace(uint32_t childId, uint32_t flags, FrameRect rect) {
    if (childId)
        FrameSetMargins(childId, flags, &rect, nullptr);
}

// A child at its natural size centred on a point.
void LoginCentre(uint32_t childId, Vec2 centre) {
    if (!childId)
        return;
    // Asked for at each layout, so a child whose content has changed size is centred again with
    // the new size.
    const Vec2 size = FrameGetNativeSize(childId);
    FrameSetPosAndSize(childId, {centre.x - size.x / 2, centre.y - size.y / 2}, size);
}

}  // namespace

bool ScnLoginDriverNeedsWarning(uint32_t vendorId, uint64_t driverVersion) {
    for (const LoginDriver& driver : kLoginWarnedDrivers) {
        // The high 32 bits of the version are compared with one field and the low 32 with the
        // other: 0x00080011000C1F5A splits into 0x00080011 and 0x000C1F5A.
        if (vendorId == driver.vendorId && uint32_t(driverVersion >> 32) == driver.high &&
            uint32_t(driverVersion) == driver.low)
            return true;
    }
    return false;
}

void ScnPlaceWindowButtons(uint32_t buttonsId, float width, float height) {
    if (!buttonsId)
        return;
    // Without a graphics device the mode counts as windowed, so the buttons are shown.
    const uint32_t mode = GrDeviceIsAvailable() ? GrDevGetMode() : uint32_t(GR_MODE_WINDOWED);
    const bool hidden = mode == GR_MODE_FULLSCREEN ||
                        (GrDeviceIsAvailable() && GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOWED_FULLSCREEN));
    // Set on each call in both directions, so buttons hidden in full screen come back at the first
    // layout after a return to a window.
    FrameShow(buttonsId, !hidden);
    if (!hidden)
        LoginPlace(buttonsId, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT, {0, 0, width, height});
}

namespace Ui {

class CLoginSceneFrame final : public TCtlInstance<CLoginSceneFrame>, public Cinema::INotify {
public:
    // The scene holds this object as its INotify, so it has to be stopped and released before the
    // object goes.
    ~CLoginSceneFrame() { StopBackground(); }

    // The broadcasts come first: the panel may sign in as it is made.
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameRegisterMsg(self, VIEW_MSG_REQUEST_SENT);
        FrameRegisterMsg(self, VIEW_MSG_LOGIN_FAILED);
        // The language is set before the first child is made, so the panels are built with it in
        // place.
        if (ParamGetFlag(PARAM_FLAG_DEMO)) {
            const uint32_t language = uint32_t(UiGetDemoLanguage());
            LanguageSet(language, LANGUAGE_USE_TEXT);
            LanguageSet(language, LANGUAGE_USE_AUDIO);
        }
        // Either the start menu or the panel is made, not both, and the window buttons come with
        // the panel alone.
        if (LoginIsDemoStart()) {
            LoginSetWipe(CreateDemoStart(), kLoginDemoAtStart);
        } else {
            LoginSetWipe(CtlDialogCreate(self, LOGIN_DIALOG_STYLE, SCN_LOGIN_CHILD_PANEL, 0, ActLoginProc, nullptr),
                         kLoginPanelAtStart);
            CreateWindowButtons();
        }
        FrameCreate(self, LOGIN_TRAY_STYLE, SCN_LOGIN_CHILD_TRAY, UiQuickLaunchTray, nullptr);
        uint32_t vendor = 0;
        uint64_t driver = 0;
        // If the adapter's driver cannot be read, the check is skipped and no warning appears.
        if (GrDevGetAdapterDriver(&vendor, &driver) && ScnLoginDriverNeedsWarning(vendor, driver))
            LoginCreateDriverWarning(self);
        // Must come after the panels and their start timings. A failed load calls ShowPanels at
        // once, which would otherwise find no panel, or have its timing overwritten by the long
        // delay.
        StartBackground();
        AuPlayUiSound(SCN_LOGIN_SOUND);
        m_dialogs.Init(self, SCN_LOGIN_CHILD_DIALOGS, SCN_LOGIN_CHILD_DIALOGS_END, LOGIN_DIALOG_LAYER);
        // Follows Init, which gives the creator the scene frame it works for.
        m_dialogs.RegisterKeys();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr&, void* param, void*) {
        if (const auto* msg = static_cast<const FrameKeyMsg*>(param))
            m_dialogs.OnKey(msg->key, msg->modifiers);
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId == VIEW_MSG_REQUEST_SENT)
            OnRequestSent();
        else if (hdr.msgId == VIEW_MSG_LOGIN_FAILED && param)
            OnLoginFailed(*static_cast<const ViewLoginFailedMsg*>(param));
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (!msg)
            return;
        if (msg->childCode == SCN_LOGIN_CHILD_CANCEL && msg->notifyId == NOTIFY_CANCEL) {
            if (View::IContext* view = ViewContextGet())
                view->AbortLogin();
            // Disabled and not destroyed: a second click cannot abort again, and the box stays
            // until OnLoginFailed removes it.
            FrameEnable(msg->childId, false);
        } else if (msg->childCode == SCN_LOGIN_CHILD_DEMO && msg->notifyId == NOTIFY_DEMO_START) {
            StartDemo();
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        if (msg)
            LayOut(msg->width, msg->height);
    }

    // Cinema::INotify: the background plays once it is ready; when it ends
    // the panels wipe in again and it plays again from its start, without
    // being read again. Without it (its file could not be read) the panels
    // show at once, as after one.
    void OnSceneReady() override { PlayBackground(); }
    void OnSceneEnded() override {
        ShowPanels();
        PlayBackground();
    }
    void OnSceneLoadFailed() override { ShowPanels(); }

private:
    enum : uint32_t {
        NOTIFY_CANCEL = NET_CANCEL_NOTIFY_CANCEL,
        NOTIFY_DEMO_START = LOGIN_MENU_NOTIFY_START,
    };

    uint32_t CreateDemoStart() const {
        return CtlDialogCreate(ThisFrame(), LOGIN_DIALOG_STYLE, SCN_LOGIN_CHILD_DEMO, 0, LoginMenuDialogProc, nullptr);
    }
    void CreateWindowButtons() const {
        FrameCreate(ThisFrame(), LOGIN_WINDOW_STYLE, SCN_LOGIN_CHILD_WINDOW, WindowButtonsFrameProc, nullptr);
    }

    void StartDemo() {
        // Turns the start menu's timing around for leaving: no wipe-in or delay, a wipe-out of 2
        // and a fade of 2.
        LoginSetWipe(GetChildFrame(SCN_LOGIN_CHILD_DEMO), {0, 2, 0, 2, 0});
        if (View::IContext* view = ViewContextGet())
            view->DemoLogin();
    }

    // The first time, a line in the log says so (the end-to-end tests wait
    // for the panels' wipe-in after it).
    void ShowPanels() {
        LoginSetWipe(GetChildFrame(SCN_LOGIN_CHILD_PANEL), kLoginPanelAfterScene);
        LoginSetWipe(GetChildFrame(SCN_LOGIN_CHILD_DEMO), kLoginDemoAfterScene);
        if (!m_panelsWipingIn)
            LogMsg(LOG_SEVERITY_DEBUG, u"Login: the panels wipe in.");
        m_panelsWipingIn = true;
    }

    // A context that makes no scenes (not initialised) is a failed load.
    void StartBackground() {
        char16_t file[4];
        MakeArchiveFileIdPath(SCN_LOGIN_SCENE_FILE, file);
        // Passing this object makes it the receiver of the ready, ended and failed notifications
        // above.
        m_scene = CinemaContextInUse()->CreateSceneFromFile(FileUtilResolvePath(file), this);
        if (!m_scene)
            OnSceneLoadFailed();
    }

    void PlayBackground() const {
        if (m_scene)
            m_scene->Play(0.0f);
    }

    void StopBackground() {
        if (!m_scene)
            return;
        // Stopped first, then released; the null afterwards makes another call do nothing.
        m_scene->Stop();
        m_scene->Release();
        m_scene = nullptr;
    }

    // While a sign-in runs, everything but the cancel box is disabled, so
    // that the box still takes its click.
    void SetBusy(bool busy) const {
        // The codes run from 0 to the end of the creator's block, so dialogs opened through it are
        // disabled along with the login's own children. Codes without a child give 0 and are
        // skipped.
        for (uint32_t code = 0; code < SCN_LOGIN_CHILD_DIALOGS_END; ++code) {
            const uint32_t child = GetChildFrame(code);
            if (child && code != SCN_LOGIN_CHILD_CANCEL)
                FrameEnable(child, !busy);
        }
    }

    void OnRequestSent() {
        CreateCancelBox();
        SetBusy(true);
    }

    // A quiet refusal skips the error but still removes the cancel box and enables the scene;
    // without that the player could not try again.
    void OnLoginFailed(const ViewLoginFailedMsg& msg) {
        const uint32_t self = ThisFrame();
        if (const uint32_t cancel = GetChildFrame(SCN_LOGIN_CHILD_CANCEL))
            FrameDestroy(cancel);
        if (msg.result.code != LOGIN_RESULT_QUIET) {
            // The earlier error gives up its child code before the new one is created under it.
            if (const uint32_t old = GetChildFrame(SCN_LOGIN_CHILD_ERROR))
                FrameDestroy(old);
            // The login's own texts: the server's address, a suspension's length.
            const ErrorRecord record{.result = msg.result,
                                     .address = msg.address,
                                     .minutes = msg.values[0],
                                     .suspensionKind = msg.values[1]};
            ErrorShowForKind(self, SCN_LOGIN_CHILD_ERROR, ERROR_KIND_LOGIN, record);
        }
        // Comes before the focus is moved, since the panel is still disabled until this call.
        SetBusy(false);
        // Disabled, the panel lost the focus; the player types on in it.
        if (const uint32_t panel = GetChildFrame(SCN_LOGIN_CHILD_PANEL))
            ActLoginFocusNextField(CtlDialogGetPage(panel));
    }

    void CreateCancelBox() const {
        // Requests may follow one another without a failure in between, so an existing box is kept
        // and not doubled.
        if (!GetChildFrame(SCN_LOGIN_CHILD_CANCEL))
            NetCancelBoxCreate(ThisFrame(), SCN_LOGIN_CHILD_CANCEL);
    }

    void LayOut(float width, float height) {
        FrameRect r = {0, 0, width, height};
        if (GrDeviceIsAvailable()) {
            GrViewport viewport{};
            GrDevGetDisplayViewport(&viewport);
            // An empty or inverted viewport is ignored, and the whole frame serves as the area.
            if (viewport.x1 > viewport.x0 && viewport.y1 > viewport.y0)
                r = {viewport.x0, viewport.y0, viewport.x1, viewport.y1};
        }
        m_dialogs.Layout(r);
        LoginPlace(GetChildFrame(SCN_LOGIN_CHILD_TRAY), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT, r);
        // A quarter across and a third down the area's range: for 1920 by 1080 this is (480,
        // 356.4), so a panel of 400 by 300 starts at (280, 206.4). If the viewport spans x from
        // 240 to 1680, the centre moves to x = 600.
        const Vec2 centre = {r.x0 + 0.25f * (r.x1 - r.x0), r.y0 + 0.33f * (r.y1 - r.y0)};
        LoginCentre(GetChildFrame(SCN_LOGIN_CHILD_DEMO), centre);
        LoginCentre(GetChildFrame(SCN_LOGIN_CHILD_PANEL), centre);
        // The driver warning and the window buttons are placed in the full frame, not in the
        // display viewport the other children use.
        LoginPlace(GetChildFrame(SCN_LOGIN_CHILD_DRIVER), FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT,
                   {0, 0, width, height});
        ScnPlaceWindowButtons(GetChildFrame(SCN_LOGIN_CHILD_WINDOW), width, height);
    }

    // Null when the scene could not be created and after StopBackground; PlayBackground then does
    // nothing. Otherwise this object holds the reference it must release.
    Cinema::IScene* m_scene = nullptr;
    CDialogManager m_dialogs;
    bool m_panelsWipingIn = false;
};

}  // namespace Ui

void UiScnLoginProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::CLoginSceneFrame>::FrameProc(hdr, param, out);
}
