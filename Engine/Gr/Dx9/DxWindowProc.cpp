// The game window's procedure: display-mode switches (maximise, Alt+Enter),
// moves and sizes written back into the display metrics, cursor clipping in
// full screen, the hardware cursor on pointer moves, the performance HUD's
// keys, the stereo screenshot key, and the hand-over of every message to
// the input layer.

#include "Engine/Gr/Dx9/DxWindow.h"

#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxHud.h"
#include "Engine/Gr/Dx9/DxStereo.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputIme.h"
#include "Kits/Win32/Win32Display.h"

namespace {

enum : int64_t { DX_WINDOW_KEY_ENTER = 13 };  // the character of Alt+Enter's system command
enum : uint32_t { DX_WINDOW_KEY_STEREO_CAPTURE = 's' };  // Alt+S, without Shift

// What the procedure did with a message.
struct DxWindowAnswer {
    bool handled;
    int64_t result;
};

int32_t DxWindowLowWord(int64_t lParam) {
    return int16_t(uint16_t(lParam));
}

int32_t DxWindowHighWord(int64_t lParam) {
    return int16_t(uint16_t(lParam >> 16));
}

// Writes a metric of the current mode, as the window's own report (no
// change is marked).
void DxWindowReport(uint32_t metric, uint32_t value) {
    uint32_t mode = GR_MODES;
    if (GrDevQueryMode(&mode))
        GrDevSetModeMetricRaw(mode, metric, value, false);
}

// The cursor stays in the client area in full screen.
void DxWindowClipInFullscreen(const DxContext& context, HWND window) {
    WinClipCursor(context.devMode == GR_MODE_FULLSCREEN ? window : nullptr);
}

bool DxWindowSwitchMode(DxContext* context, uint32_t mode) {
    GrDevSelectMode(mode, false);
    return DxDevApplyChanges(context, DX_CHANGE_DEVICE);
}

void DxWindowMaximize(DxContext* context, HWND window) {
    if (WinIsIconic(window))
        WinShowWindow(window, SW_SHOWNORMAL);
    const uint32_t previous = context->devMode;
    if (!DxWindowSwitchMode(context, GR_MODE_FULLSCREEN))
        DxWindowSwitchMode(context, previous);
}

// Alt+Enter: full screen and windowed trade places. A failed switch to full
// screen tries again at the default refresh rate before going back.
void DxWindowToggleFullscreen(DxContext* context) {
    const uint32_t previous = context->devMode;
    if (previous != GR_MODE_FULLSCREEN && previous != GR_MODE_WINDOWED)
        return;
    const uint32_t next = previous == GR_MODE_FULLSCREEN ? GR_MODE_WINDOWED : GR_MODE_FULLSCREEN;
    if (DxWindowSwitchMode(context, next))
        return;
    if (next == GR_MODE_FULLSCREEN) {
        uint32_t refreshRate = 0;
        DxWindowGetMetric(GR_METRIC_REFRESH_RATE, &refreshRate);
        GrDevSetModeMetricRaw(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, 0, false);
        if (DxDevApplyChanges(context, DX_CHANGE_DEVICE))
            return;
        GrDevSetModeMetricRaw(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, refreshRate, false);
    }
    DxWindowSwitchMode(context, previous);
}

DxWindowAnswer DxWindowSysCommand(DxContext* context, HWND window, uint64_t wParam, int64_t lParam) {
    switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE:
            if (context)
                DxWindowMaximize(context, window);
            return {true, 0};
        case SC_KEYMENU:
            // Swallowed: the system menu never opens from the keyboard.
            if (context && lParam == DX_WINDOW_KEY_ENTER)
                DxWindowToggleFullscreen(context);
            return {true, 0};
        default: return {false, 0};
    }
}

void DxWindowDestroyed(DxContext* context) {
    if (context->devMode != GR_MODE_HIDDEN) {
        context->devMode = GR_MODE_HIDDEN;
        if (--s_dxVisibleWindows == 0)
            WinPostQuitMessage(0);
    }
    context->devWindow = nullptr;
    InputDevicesShutdown();
    InputImeShutdown();
    WinClipCursor(nullptr);
}

// Tab and Shift+Tab switch the HUD's page.
void DxWindowChar(DxContext* context, uint64_t wParam) {
    if (wParam == VK_TAB && context->hud)
        DxHudNextPage(context->hud, WinIsKeyDown(VK_SHIFT));
}

// Alt with a character: the HUD's toggles; Alt+S a stereo screenshot.
void DxWindowSysChar(DxContext* context, uint64_t wParam) {
    const uint32_t character = uint32_t(wParam & 0xFF);
    if (context->hud)
        DxHudKey(context->hud, character);
    if (character == DX_WINDOW_KEY_STEREO_CAPTURE)
        DxStereoCapture(context);
}

void DxWindowActivated(DxContext* context, HWND window, bool active) {
    if (active)
        DxWindowClipInFullscreen(*context, window);
    else
        WinClipCursor(nullptr);
}

// The messages that depend on the context.
DxWindowAnswer DxWindowHandle(DxContext* context, HWND window, uint32_t message, uint64_t wParam,
                              int64_t lParam) {
    switch (message) {
        case WM_DESTROY: DxWindowDestroyed(context); return {false, 0};
        case WM_ACTIVATEAPP: DxWindowActivated(context, window, wParam != 0); return {false, 0};
        case WM_SETCURSOR:
            DxWindowClipInFullscreen(*context, window);
            return {(context->desc.compatFlags & COMPAT_WINDOW_SETS_CURSOR) != 0, 0};
        case WM_DISPLAYCHANGE:
            if (context->devMode == GR_MODE_WINDOWED && !s_dxUpdating) {
                DxDevRefreshDesktopMode(context, false);
                DxDevApplyChanges(context, GR_CHANGE_COLOR_BITS | GR_CHANGE_UNUSED_METRIC | GR_CHANGE_SIZE);
            }
            return {false, 0};
        case WM_NCHITTEST:
            return {context->devMode == GR_MODE_FULLSCREEN, HTCLIENT};
        case WM_MOUSEMOVE: DxDevShowCursor(context); return {false, 0};
        case WM_CHAR: DxWindowChar(context, wParam); return {false, 0};
        case WM_SYSCHAR: DxWindowSysChar(context, wParam); return {false, 0};
        default: return {false, 0};
    }
}

DxWindowAnswer DxWindowHandleAny(DxContext* context, HWND window, uint32_t message, uint64_t wParam,
                                 int64_t lParam) {
    switch (message) {
        case WM_CREATE:
            WinSetUserData(window, uintptr_t(context));
            DxDevRefreshDesktopMode(context, true);
            return {false, 0};
        case WM_MOVE:
            if (!s_dxUpdating && !WinIsIconic(window)) {
                DxWindowReport(GR_METRIC_WINDOW_X, uint32_t(DxWindowLowWord(lParam)));
                DxWindowReport(GR_METRIC_WINDOW_Y, uint32_t(DxWindowHighWord(lParam)));
            }
            return {false, 0};
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED && wParam != SIZE_MAXIMIZED && !s_dxUpdating) {
                DxWindowReport(GR_METRIC_BACK_BUFFER_CX, uint32_t(lParam & 0xFFFF));
                DxWindowReport(GR_METRIC_BACK_BUFFER_CY, uint32_t(lParam >> 16 & 0xFFFF));
            }
            return {false, 0};
        case WM_CLOSE: return {true, 0};
        case WM_ERASEBKGND:
        case WM_GETOBJECT: return {true, 1};
        case WM_SYSCOMMAND: return DxWindowSysCommand(context, window, wParam, lParam);
        default: return context ? DxWindowHandle(context, window, message, wParam, lParam) : DxWindowAnswer{false, 0};
    }
}

// What the system's default procedure adds for the game window: the system
// character of Alt+Enter becomes the key-menu command that switches modes.
int64_t DxWindowDefault(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
    if (message == WM_SYSKEYDOWN && wParam == VK_RETURN)
        return WinSendMessage(window, WM_SYSCOMMAND, SC_KEYMENU, DX_WINDOW_KEY_ENTER);
    return WinDefWindowProc(window, message, wParam, lParam);
}

}  // namespace

int64_t DxDevWndProc(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) {
    DxContext* context = message == WM_CREATE ? reinterpret_cast<DxContext*>(lParam)
                                              : reinterpret_cast<DxContext*>(WinGetUserData(window));
    const DxWindowAnswer answer = DxWindowHandleAny(context, window, message, wParam, lParam);
    // The input layer sees every message of a shown window, handled or not,
    // and may keep it from the default handling.
    const bool inputHandled =
        context && context->devMode != GR_MODE_HIDDEN && InputWndProcHook(window, message, wParam, lParam);
    if (answer.handled || inputHandled)
        return answer.result;
    return DxWindowDefault(window, message, wParam, lParam);
}
