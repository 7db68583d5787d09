// The window buttons: the row lays its three buttons out from the right
// and carries out their presses through the view's quit and the graphics
// device's display modes.

#include "Game/Ui/Widgets/System/WindowButtons.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Event/Evt.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Services/File3/File.h"

namespace {

// The buttons fill their places and measure for the row.
constexpr uint32_t WINDOW_BUTTON_CHILD_STYLE = FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT;
// Indexed by child code. The first button has no pair bit and so draws images 0 and 1, the second
// draws 2 and 3, the third 4 and 5; see WindowButtonImage.
constexpr uint32_t WINDOW_BUTTON_STYLES[WINDOW_BUTTONS] = {
    WINDOW_BUTTON_CHILD_STYLE, WINDOW_BUTTON_CHILD_STYLE | WINDOW_BUTTON_STYLE_PAIR1,
    WINDOW_BUTTON_CHILD_STYLE | WINDOW_BUTTON_STYLE_PAIR2};
// Consuming x makes each placed button take its width off the right of the margins, which is what
// lines the row up.
constexpr uint32_t WINDOW_BUTTON_PLACE =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_X;
constexpr float WINDOW_BUTTONS_EXTRA_WIDTH = 10;
constexpr uint32_t WINDOW_BUTTON_LIST_VALUE = 23;
constexpr uint32_t WINDOW_BUTTON_NOTIFY_PRESSED = CTL_BTN_NOTIFY_CLICKED;

// One list shared by all window buttons: made when their class is set up, released when it shuts
// down, and null outside that time.
IFrame::CImgList* s_windowButtonImages = nullptr;

void WindowButtonsCreateImages() {
    const CUiArtName path(WINDOW_BUTTON_ART_FILE_ID);
    const uint32_t image[2] = {WINDOW_BUTTON_IMAGE_SIZE, WINDOW_BUTTON_IMAGE_SIZE};
    const uint32_t art[2] = {WINDOW_BUTTON_ART_WIDTH, WINDOW_BUTTON_ART_HEIGHT};
    s_windowButtonImages = FrameImgListCreate(WINDOW_BUTTON_LIST_VALUE, image, art, path.Get(), WINDOW_BUTTON_IMAGES);
}

void WindowButtonsReleaseImages() {
    if (s_windowButtonImages)
        FrameImgListRelease(s_windowButtonImages);
    // Cleared so that a later paint finds no list and a second release does nothing.
    s_windowButtonImages = nullptr;
}

// Windowed full screen off, and the normal window chosen. Without a
// device there is no window to change.
void WindowButtonsRestore() {
    if (!GrDeviceIsAvailable())
        return;
    // The full-screen metric is cleared before the mode is chosen, so that the switch already sees
    // it off.
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOWED_FULLSCREEN, 0);
    GrDevSetMode(GR_MODE_WINDOWED);
}

void WindowButtonsMinimize() {
    if (GrDeviceIsAvailable())
        GrDevMinimizeWindow();
}

}  // namespace

uint32_t WindowButtonImage(uint32_t style, bool pushed) {
    // Images come in pairs, normal then pushed. With the PAIR1 bit the pushed image is 3 and the
    // normal one 2; if both bits are set, PAIR2 wins.
    const uint32_t pushedImage = (style & WINDOW_BUTTON_STYLE_PAIR2) ? 5 : (style & WINDOW_BUTTON_STYLE_PAIR1) ? 3 : 1;
    return pushed ? pushedImage : pushedImage - 1;
}

namespace Ui {

class CWindowButtonsFrame final : public TCtlInstance<CWindowButtonsFrame> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        // The page is checked before each button, as creating one can run handlers that destroy
        // the row.
        for (uint32_t code = 0; code < WINDOW_BUTTONS && FrameIsValid(self); ++code)
            CtlBtnCreate(self, WINDOW_BUTTON_STYLES[code], code, WindowButtonProc, nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg->notifyId != WINDOW_BUTTON_NOTIFY_PRESSED)
            return;
        switch (msg->childCode) {
        case WINDOW_BUTTON_QUIT: EvtQuit(); break;
        case WINDOW_BUTTON_RESTORE: WindowButtonsRestore(); break;
        case WINDOW_BUTTON_MINIMIZE: WindowButtonsMinimize(); break;
        default: break;
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // Starts with the whole row; each button is placed at the right end of what is left. Child
        // code 0 therefore ends up rightmost.
        FrameRect margins{0, 0, sized->width, sized->height};
        for (uint32_t code = 0; code < WINDOW_BUTTONS; ++code) {
            if (const uint32_t button = GetChildFrame(code))
                FrameSetMargins(button, WINDOW_BUTTON_PLACE, &margins, nullptr);
            // The gap comes off even when the button is missing, so the loop needs no special
            // case.
            FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &margins, WINDOW_BUTTON_GAP);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // Three buttons of width w measure 10 + 3w; a missing button adds nothing.
        float width = WINDOW_BUTTONS_EXTRA_WIDTH;
        for (uint32_t code = 0; code < WINDOW_BUTTONS; ++code) {
            if (const uint32_t button = GetChildFrame(code))
                width += FrameGetNativeSize(button).x;
        }
        const uint32_t first = GetChildFrame(WINDOW_BUTTON_QUIT);
        msg->answer[0] = width;
        // The quit button's height stands for the whole row; without that button the height is 0.
        msg->answer[1] = first ? FrameGetNativeSize(first).y : 0;
    }
};

class CWindowButton final : public TCtlInstance<CWindowButton> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        // Without the shared images the button paints nothing.
        if (!s_windowButtonImages)
            return;
        const uint32_t self = ThisFrame();
        // The pair comes from the frame's style and the half of it from the pushed state, read
        // anew at each paint.
        FrameSetContentImage(self, {paint->x0, paint->y0, paint->x1, paint->y1}, s_windowButtonImages,
                             WindowButtonImage(hdr.style, CtlBtnIsPushed(self)), 0);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->answer[1] = WINDOW_BUTTON_SIZE;
    }
};

}  // namespace Ui

void WindowButtonsFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::CWindowButtonsFrame>::FrameProc(hdr, param, out);
}

void WindowButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    // Class messages are answered here and do not reach the instance below. Naming CtlBtnBaseProc
    // as the base class gives the frame its button behaviour, including the clicks the row listens
    // for, while CWindowButton adds only the picture and the size.
    if (hdr) {
        switch (hdr->msgId) {
        case FRAME_MSG_GET_BASE_CLASS:
            if (const auto* query = static_cast<const FrameClassQuery*>(param))
                *query->baseProcOut = CtlBtnBaseProc;
            return;
        case FRAME_MSG_CLASS_INIT: WindowButtonsCreateImages(); return;
        case FRAME_MSG_CLASS_SHUTDOWN: WindowButtonsReleaseImages(); return;
        default: break;
        }
    }
    TCtlInstance<Ui::CWindowButton>::FrameProc(hdr, param, out);
}
