/*
 * Puts the player's controls over the cinematic that is playing: buttons to advance, continue or
 * end it, and a click anywhere that continues it. The frame registers with the cinematic when
 * created, and from then on buttons and clicks drive the cinematic while its callbacks add or
 * remove the continue button. Once the cinematic finishes or is destroyed the frame lets go of it,
 * and input does nothing more. Separately, each advance counts the time without mouse movement and
 * fades buttons and cursor out until the mouse moves again.
 */
#include "Game/Ui/Scenes/ScnCinema.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Cinematic/Cli/CinCliContext.h"
#include "Game/Cinematic/Cli/CinCliScene.h"
#include "Game/Instance/Cli/InsCliContext.h"
#include "Game/Mission/MsCli.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Widgets/PerfOverlay/PerfOverlay.h"

namespace {

enum : uint32_t {
    // Hovering, and button 0 for the click that stops the line.
    CINEMA_MOUSE_MASK = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER,
    CINEMA_BUTTON_STYLE = 304,
    CINEMA_SKIP_STYLE = 560,
    CINEMA_PERF_STYLE = FRAME_STYLE_SIZE_TO_PARENT,
    CINEMA_PERF_LAYER = 300013,
    CINEMA_TEXT_ADVANCE = 48368,
    CINEMA_TEXT_SKIP = 49003,
    CINEMA_TEXT_END = 47656,
    CINEMA_TEXT_LEAVE = 86333,
    CINEMA_BUTTON_PRESSED = CTL_BTN_NOTIFY_CLICKED,
    CINEMA_MOUSE_BUTTON_LEFT = 0,
};

constexpr float kCinemaMargin = 15.0f;
// A fade target below this counts as faded out.
constexpr float kCinemaFadedOut = 0.01f;
constexpr MathSmoothDampState kCinemaFadeAtCreation = {1.0f, 0.0f, 0.0f, 0.0f};
constexpr MathSmoothDampState kCinemaShown = {1.0f, 1.0f, 1.0f, 0.0f};
constexpr MathSmoothDampState kCinemaFadeOut = {1.0f, 1.0f, 0.0f, 0.0f};
constexpr MathSmoothDampState kCinemaFadeIn = {kCinemaFadedOut, 1.0f, 1.0f, 0.0f};

// All buttons share one look and differ in style and text; their presses reach the parent as child
// notifications.
uint32_t CinemaButton(uint32_t parent, uint32_t childCode, uint32_t style, uint32_t textId) {
    return CtlBtnCreate(parent, style, childCode, CtlDialogButtonProc, TextGetCoded(textId));
}

}  // namespace

namespace Ui {

// Does not own the cinematic. The target of m_fade also serves as the record of whether the cursor
// is hidden, so the two must change together.
class CCinemaFrame final : public TCtlInstance<CCinemaFrame>, public CinematicClient::ICinematicNotify {
public:
    ~CCinemaFrame() {
        // Unregisters first, so that the cinematic does not call into a destroyed object. The
        // cursor is then given back if the frame ends while faded out, as nothing else here would
        // show it again.
        Forget();
        if (m_fade.target < kCinemaFadedOut)
            FrameShowCursor(true);
    }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameEnableMouse(self, CINEMA_MOUSE_MASK);
        // A cinematic must already be playing. Without one the frame stays up with no buttons, and
        // the null pointer turns presses and clicks into nothing.
        m_cinematic = CinCliContextGet()->GetPlayingCinematic();
        ASSERTMSG(m_cinematic, "m_cinematic");
        if (!m_cinematic)
            return;
        m_cinematic->AddNotify(this);
        if (!ParamGetFlag(PARAM_FLAG_DEMO) && !ParamGetFlag(PARAM_FLAG_PRESSDEMO)) {
            const uint32_t perf = FrameCreate(self, CINEMA_PERF_STYLE, SCN_CINEMA_CHILD_PERF, UiPerfOverlay, nullptr);
            FrameSetLayer(perf, CINEMA_PERF_LAYER);
        }
        const bool inInstance = InsCliContextGet()->HasInstanceFlag0() && !MsCliGetPlayerFlag10();
        if (ParamIsStringEmpty(PARAM_STRING_CINEMA) && !m_cinematic->GetFlagNoPrompt() &&
            !inInstance) {
            if (m_cinematic->IsLimited())
                CinemaButton(self, SCN_CINEMA_CHILD_ADVANCE, CINEMA_BUTTON_STYLE, CINEMA_TEXT_ADVANCE);
            // The flag changes only the wording; the button ends the cinematic either way.
            const bool leave = m_cinematic->GetFlagAltPrompt();
            CinemaButton(self, SCN_CINEMA_CHILD_END, CINEMA_BUTTON_STYLE, leave ? CINEMA_TEXT_LEAVE : CINEMA_TEXT_END);
        }
        m_fade = kCinemaShown;
        m_idleTime = 0;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (!msg || msg->notifyId != CINEMA_BUTTON_PRESSED || !m_cinematic)
            return;
        switch (msg->childCode) {
        case SCN_CINEMA_CHILD_ADVANCE:
            m_cinematic->NextLine();
            break;
        case SCN_CINEMA_CHILD_SKIP:
            // The skip button only continues from the pause; it is the end button that calls Skip.
            // The button itself is removed by OnCinematicResumed.
            m_cinematic->Resume();
            break;
        case SCN_CINEMA_CHILD_END:
            m_cinematic->Skip();
            break;
        default:
            break;
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameMouseMsg*>(param);
        if (msg && msg->button == CINEMA_MOUSE_BUTTON_LEFT && m_cinematic)
            m_cinematic->Resume();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameAdvanceMsg*>(param);
        if (!msg)
            return;
        m_idleTime += msg->elapsed;
        // Testing the target makes this happen once per idle spell: after the switch the target is
        // 0 and the condition fails until the mouse moves.
        if (m_idleTime > SCN_CINEMA_IDLE_SECONDS && m_fade.target > kCinemaFadedOut) {
            m_fade = kCinemaFadeOut;
            FrameShowCursor(false);
        }
        MathSmoothDamp(&m_fade, msg->elapsed);
        // The skip button is left out, so it stays visible while the others fade.
        for (const uint32_t button : {SCN_CINEMA_CHILD_END, SCN_CINEMA_CHILD_ADVANCE}) {
            if (const uint32_t id = GetChildFrame(button))
                FrameSetOpacity(id, m_fade.value);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVED>, const FrameMsgHdr&, void*, void*) {
        m_idleTime = 0;
        // The cursor is shown only if the idle fade had hidden it, so each hide is matched by one
        // show.
        if (m_fade.target < kCinemaFadedOut) {
            m_fade = kCinemaFadeIn;
            FrameShowCursor(true);
        }
    }

    // The end button at the right, the others centred, all at the bottom.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        if (!msg)
            return;
        for (const uint32_t button : {SCN_CINEMA_CHILD_ADVANCE, SCN_CINEMA_CHILD_SKIP, SCN_CINEMA_CHILD_END}) {
            const uint32_t id = GetChildFrame(button);
            if (!id)
                continue;
            // For a width of 800 and a button 100 wide, the end button starts at 800 - 100 - 15 =
            // 685 and a centred one at 400 - 50 = 350.
            const Vec2 size = FrameGetNativeSize(id);
            const float x = button == SCN_CINEMA_CHILD_END ? msg->width - size.x - kCinemaMargin
                                                           : msg->width / 2 - size.x / 2;
            FrameSetPosAndSize(id, {x, kCinemaMargin}, size);
        }
    }

    // ICinematicNotify
    void OnCinematicResumed() override {
        if (const uint32_t skip = GetChildFrame(SCN_CINEMA_CHILD_SKIP))
            FrameDestroy(skip);
    }
    void OnCinematicDestroyed() override { Forget(); }
    void OnCinematicFinished() override { Forget(); }
    void OnCinematicPaused() override {
        // A second pause without a resume between keeps the button that is already there.
        if (!GetChildFrame(SCN_CINEMA_CHILD_SKIP))
            CinemaButton(ThisFrame(), SCN_CINEMA_CHILD_SKIP, CINEMA_SKIP_STYLE, CINEMA_TEXT_SKIP);
    }
    void OnCinematicUnused() override {}

private:
    // Can run more than once, as when the cinematic finishes and the frame is destroyed later: the
    // pointer is cleared, so the second call does nothing.
    void Forget() {
        if (m_cinematic)
            m_cinematic->RemoveNotify(this);
        m_cinematic = nullptr;
    }

    MathSmoothDampState m_fade = kCinemaFadeAtCreation;
    float m_idleTime = 0;
    // Null before creation and after the cinematic has ended, so each use checks it first.
    CinematicClient::ICinemaScene* m_cinematic = nullptr;
};

}  // namespace Ui

void UiScnCinemaProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::CCinemaFrame>::FrameProc(hdr, param, out);
}
