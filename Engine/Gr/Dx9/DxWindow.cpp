// The game window: its class and creation, its style and place in each
// display mode, the back-buffer rectangle, the desktop mode, and the window
// commands.

#include "Engine/Gr/Dx9/DxWindow.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxStereo.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputIme.h"
#include "Kits/Win32/Win32Display.h"

#include <algorithm>

namespace {

// Makes the game window and keeps its style, place and size in step with context->devMode.
// Creation hands the context to the window procedure and records the work area and the frame's
// borders for the later steps. DxDevComputeBackBufferRect turns the current mode's metrics into a
// client rectangle and writes the result back into them; DxDevPlaceWindow reads them from there,
// so it has to run afterwards. Those metrics describe the client area, without the frame.
// Destruction relies on the window procedure to clear context->devWindow.
int32_t DxWindowWidth(const WinRect& rect) {
    return rect.right - rect.left;
}

int32_t DxWindowHeight(const WinRect& rect) {
    return rect.bottom - rect.top;
}

// Leaves *value as it was when the metric is not set, so callers load their default first. The
// cast brings back negative positions: 0xFFFFFFF6 reads as -10.
bool DxWindowMetric(uint32_t metric, int32_t* value) {
    uint32_t read = 0;
    if (!DxWindowGetMetric(metric, &read))
        return false;
    *value = int32_t(read);
    return true;
}

bool DxWindowIsWindowedFullscreen() {
    int32_t value = 0;
    return DxWindowMetric(GR_METRIC_WINDOWED_FULLSCREEN, &value) && value;
}

// The frame's widths: what the window rectangle adds to the client area.
WinRect DxWindowFrameBorders(HWND window) {
    WinRect client{};
    WinGetWindowRect(window, &client);
    const WinRect outer = WinAdjustWindowRect(client, WinGetWindowStyle(window), 0);
    // A client area of {100, 100, 500, 400} in an outer rectangle of {92, 70, 508, 408} gives {8,
    // 30, 8, 8}.
    return {client.left - outer.left, client.top - outer.top, outer.right - client.right,
            outer.bottom - client.bottom};
}

uint32_t DxWindowDestroyCommand(DxContext* context, const GrCmd&) {
    DxDevDestroyWindow(context);
    return GR_RESULT_OK;
}

uint32_t DxWindowGetCommand(DxContext* context, const GrCmd& cmd) {
    ASSERTMSG(DxBindGetD3D(), "d3d");
    *reinterpret_cast<const GrCmdGetWindow&>(cmd).window = context ? context->devWindow : nullptr;
    return GR_RESULT_OK;
}

// The UI's input-method commands run on the window's thread.
uint32_t DxWindowImeCommand(DxContext* context, const GrCmd& cmd) {
    const GrCmdIme& ime = reinterpret_cast<const GrCmdIme&>(cmd);
    if (!context || !context->devWindow)
        return GR_RESULT_OK;
    // The assertion below prints this variable's name and DxWindowTest compares that text, so
    // renaming it changes the message.
    const uint32_t command = ime.operation;
    if (command <= IME_COMMAND_COMPLETE_COMPOSITION)
        InputImeCommand(command, ime.value, ime.data);
    else
        ASSERT_SWITCH_DEFAULT(command);
    return GR_RESULT_OK;
}

uint32_t DxWindowMinimizeCommand(DxContext* context, const GrCmd&) {
    if (context && context->devWindow && !WinIsIconic(context->devWindow))
        WinShowWindow(context->devWindow, SW_SHOWMINIMIZED);
    return GR_RESULT_OK;
}

}  // namespace

bool DxWindowGetMetric(uint32_t metric, uint32_t* value) {
    uint32_t mode = GR_MODES;
    // While no mode is chosen the second call is skipped and *value stays untouched.
    return GrDevQueryMode(&mode) && GrDevGetCurrentMetric(metric, value);
}

bool DxDevCreateWindow(DxContext* context) {
    // The game draws its own cursor: the window's is invisible.
    const HCURSOR blank = WinCreateBlankCursor();
    WinGetWorkArea(&context->workArea);
    InputImeInit();
    WinRegisterClass({DX_WINDOW_CLASS, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, DxDevWndProc,
                      WIN_BACKGROUND_NONE});
    // The context travels as the creation parameter: on WM_CREATE the procedure stores it as the
    // window's user data and fills desktopMode through it. The class named here has to be
    // registered by then.
    context->devWindow = WinCreateWindow(0, DX_WINDOW_CLASS, GrDevGetTitle(), WS_OVERLAPPEDWINDOW,
                                         context->workArea, context);
    WinSetWindowCursor(context->devWindow, blank);
    // Stands before the failure check so that the cursor is released on both paths.
    WinDestroyCursor(blank);
    if (!context->devWindow)
        return false;
    InputImeAttachWindow(context->devWindow);
    InputDevicesInit(context->devWindow);
    // Measured while the window has its overlapped style, so these stay the framed window's
    // borders after full screen has taken the frame away.
    context->frameBorders = DxWindowFrameBorders(context->devWindow);
    return true;
}

// devWindow is not cleared here: the procedure does that on WM_DESTROY, where it also lowers the
// count of visible windows and shuts the input down. The assertion checks that this happened
// before WinDestroyWindow returned.
void DxDevDestroyWindow(DxContext* context) {
    if (context->devWindow)
        WinDestroyWindow(context->devWindow);
    ASSERTMSG(!context->devWindow, "!context->devWindow");
}

void DxDevUnregisterWindowClass() {
    WinUnregisterClass(DX_WINDOW_CLASS);
}

bool DxDevIsWindowMinimized(DxContext* context) {
    return WinIsIconic(context->devWindow);
}

void DxDevShowWindow(DxContext* context) {
    WinSetWindowVisible(context->devWindow, context->devMode != GR_MODE_HIDDEN);
}

void DxDevUpdateWindowTitle(DxContext* context) {
    WinSetWindowText(context->devWindow, GrDevGetTitle());
}

void DxDevSetWindowStyle(DxContext* context) {
    ASSERTMSG(context->devWindow, "context->devWindow");
    ASSERTMSG(WinIsWindow(context->devWindow), "IsWindow(context->devWindow)");
    // The style is replaced as a whole, so the visible bit is carried over; otherwise restyling a
    // shown window would drop it.
    const uint32_t visible = WinIsWindowVisible(context->devWindow) ? uint32_t(WS_VISIBLE) : 0;
    switch (context->devMode) {
        case GR_MODE_FULLSCREEN:
            WinSetWindowStyle(context->devWindow, WS_POPUP | WS_SYSMENU | visible, WIN_Z_TOPMOST);
            break;
        case GR_MODE_WINDOWED:
            // Windowed full screen gets no frame bits, so its client area can cover the whole
            // desktop.
            WinSetWindowStyle(context->devWindow,
                              (DxWindowIsWindowedFullscreen() ? 0 : uint32_t(WS_OVERLAPPEDWINDOW)) | visible,
                              WIN_Z_NOTOPMOST);
            break;
        default: break;
    }
}

void DxDevComputeBackBufferRect(DxContext* context) {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 256;
    int32_t height = 256;
    const bool fullscreen = context->devMode == GR_MODE_FULLSCREEN;
    const bool windowedFullscreen = DxWindowIsWindowedFullscreen();
    if (fullscreen) {
        width = int32_t(context->desktopMode.Width);
        height = int32_t(context->desktopMode.Height);
    } else if (context->devMode == GR_MODE_WINDOWED) {
        WinRect client{};
        WinGetWindowRect(context->devWindow, &client);
        x = client.left;
        y = client.top;
        width = DxWindowWidth(client);
        height = DxWindowHeight(client);
        // An unset metric keeps the window's present position. Full screen skips this branch, so x
        // and y stay 0, as DxDevPlaceWindow asserts.
        DxWindowMetric(GR_METRIC_WINDOW_X, &x);
        DxWindowMetric(GR_METRIC_WINDOW_Y, &y);
    }
    DxWindowMetric(GR_METRIC_BACK_BUFFER_CX, &width);
    DxWindowMetric(GR_METRIC_BACK_BUFFER_CY, &height);
    if (!fullscreen && !windowedFullscreen) {
        const WinRect& work = context->workArea;
        const WinRect& borders = context->frameBorders;
        // Position and size are clamped separately, with room for the frame. For a work area of
        // 1024 x 768 at 0, 0 and borders {8, 30, 8, 8}, x 0 becomes 8 and height 2000 becomes 730.
        x = std::max(x, work.left + borders.left);
        y = std::max(y, work.top + borders.top);
        width = std::min(width, DxWindowWidth(work) - borders.left - borders.right);
        height = std::min(height, DxWindowHeight(work) - borders.top - borders.bottom);
    } else if (!fullscreen && context->devMode == GR_MODE_WINDOWED) {
        // Overrides whatever position and size the metrics asked for.
        x = 0;
        y = 0;
        width = int32_t(context->desktopMode.Width);
        height = int32_t(context->desktopMode.Height);
    }
    context->backBufferRect = {x, y, x + width, y + height};
    // The final values replace the requested ones, because DxDevPlaceWindow reads the metrics and
    // not backBufferRect.
    uint32_t mode = GR_MODES;
    if (GrDevQueryMode(&mode)) {
        GrDevSetModeMetricRaw(mode, GR_METRIC_WINDOW_X, uint32_t(x), false);
        GrDevSetModeMetricRaw(mode, GR_METRIC_WINDOW_Y, uint32_t(y), false);
        GrDevSetModeMetricRaw(mode, GR_METRIC_BACK_BUFFER_CX, uint32_t(width), false);
        GrDevSetModeMetricRaw(mode, GR_METRIC_BACK_BUFFER_CY, uint32_t(height), false);
    }
    DxDevComputeDisplayViewport(context, uint32_t(width), uint32_t(height));
}

void DxDevPlaceWindow(DxContext* context) {
    if (context->devMode == GR_MODE_HIDDEN)
        return;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    DxWindowMetric(GR_METRIC_WINDOW_X, &x);
    DxWindowMetric(GR_METRIC_WINDOW_Y, &y);
    DxWindowMetric(GR_METRIC_BACK_BUFFER_CX, &width);
    DxWindowMetric(GR_METRIC_BACK_BUFFER_CY, &height);
    if (context->devMode == GR_MODE_FULLSCREEN) {
        ASSERT(!x);
        ASSERT(!y);
        // The size travels as width in the low word and height in the high word: 1024 x 768 is
        // 0x03000400. With SIZE_MAXIMIZED the procedure does not write it back into the metrics.
        WinSendMessage(context->devWindow, WM_SIZE, SIZE_MAXIMIZED,
                       int64_t(uint16_t(width)) | int64_t(uint16_t(height)) << 16);
    } else if (!DxWindowIsWindowedFullscreen()) {
        const WinRect& borders = context->frameBorders;
        // From the client area to the outer rectangle: 640 x 480 at 100, 50 with borders {8, 30,
        // 8, 8} becomes 656 x 518 at 92, 20.
        x -= borders.left;
        y -= borders.top;
        width += borders.left + borders.right;
        height += borders.top + borders.bottom;
    }
    WinMoveWindow(context->devWindow, {x, y, x + width, y + height}, true);
}

void DxDevRefreshDesktopMode(DxContext* context, bool publish) {
    IDirect3D9* d3d = DxBindGetD3D();
    ASSERTMSG(d3d, "d3d");
    const HRESULT result = d3d ? d3d->GetAdapterDisplayMode(context->desc.ordinal, &context->desktopMode)
                               : D3DERR_NOTAVAILABLE;
    // A lost device still leaves a usable desktop size; other failures go to DX_CHECK.
    if (result == D3DERR_DEVICELOST)
        context->desktopMode = {1024, 768, 0, D3DFMT_X8R8G8B8};
    else if (FAILED(result))
        DX_CHECK(result);
    // Publishing overwrites size and rate in all modes. Window creation asks for it; a later
    // display change does not, which keeps the sizes set since.
    if (publish) {
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CX, context->desktopMode.Width, false);
        GrDevSetMetricAllModes(GR_METRIC_BACK_BUFFER_CY, context->desktopMode.Height, false);
        GrDevSetMetricAllModes(GR_METRIC_REFRESH_RATE, context->desktopMode.RefreshRate, false);
    }
    WinGetWorkArea(&context->workArea);
}

namespace {

// The comma expression exists for its side effects: the commands are registered during static
// initialisation, and the constant itself just ends up true.
const bool s_dxWindowCommandsInstalled =
    (DxDevSetCommand(GR_CMD_DESTROY_WINDOW, DxWindowDestroyCommand),
     DxDevSetCommand(GR_CMD_GET_WINDOW, DxWindowGetCommand),
     DxDevSetCommand(GR_CMD_MINIMIZE, DxWindowMinimizeCommand),
     DxDevSetCommand(GR_CMD_IME, DxWindowImeCommand), true);

}  // namespace
